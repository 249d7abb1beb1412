/*
 * Carries out the style commands on a document: creating, editing, deleting, importing, rebasing,
 * applying and selecting by style. Edits are made in a working copy of the style list, which is
 * then installed as one operation; leaving before that point drops the copy. The style a command
 * works on is normally the highlighted one, remembered per document by name and looked up again
 * each time. The executor at the end connects command ids to these functions, first deciding
 * whether a command is allowed and then running it.
 */
#include "ui/dialogs/styles/StyleCommands.h"

#include "engine/model/document/BulletPictures.h"
#include "engine/model/document/Doc.h"
#include "engine/operations/formatting/ListNumbering.h"
#include "engine/operations/formatting/ListOperations.h"
#include "engine/model/formats/Style.h"
#include "engine/operations/formatting/StyleOperations.h"
#include "engine/operations/selection/SelectionModel.h"
#include "engine/operations/selection/SelectionQueries.h"
#include "engine/operations/tables/TableQueries.h"
#include "engine/operations/text/TextEditing.h"
#include "engine/operations/undo/OperationDispatcher.h"
#include "engine/operations/undo/SubOperation.h"
#include "foundation/forms/MessageDialogs.h"
#include "platform/Unicode.h"
#include "ui/dialogs/styles/ApplyTemplateDialog.h"
#include "ui/dialogs/styles/ImportStylesDialog.h"
#include "ui/dialogs/styles/StyleEditor.h"
#include "ui/dialogs/styles/StyleListDialog.h"
#include "ui/dialogs/styles/StyleTree.h"
#include "ui/document/commands/DocCommandSupport.h"
#include "ui/document/files/DocDispatcher.h"
#include "ui/document/window/DocForm.h"
#include "ui/commands/CommandManager.h"
#include "ui/commands/HotKeyManager.h"
#include "ui/commands/ExecutorLayers.h"

#include <algorithm>
#include <map>

namespace qlx {

namespace {

// The panel's highlighted style of each open document, by name: indices move when styles
// are added or deleted, names stay.
std::map<const TDoc*, String>& HighlightedStyleNames() {
  static std::map<const TDoc*, String> names;
  return names;
}


// Installs the working list as one step; the changed styles are re-applied to the text.
void InstallEditedStyles(TDoc& doc, std::unique_ptr<TFormatStyleListInfo> info) {
  // The working list is moved into the operation, so callers read what they still need from it,
  // such as a style's name, before they call this.
  TFormatDocumentStylesArgs args;
  args.Info = std::move(info);
  PerformOperation(doc, OpCode::FormatDocumentStyles, args);
}

// Whether every paragraph of the cell that `par` ends has the style.
bool WholeCellHasStyle(TDoc& doc, int32_t par, int32_t style) {
  // Walks back from the cell's last paragraph to the end of the cell before. With 3 ending one
  // cell and 6 the next, paragraphs 6, 5 and 4 are compared and the walk stops at 3. The test
  // skips `par` itself, which is a cell end too.
  for (int32_t p = par; p >= 0; --p) {
    if (p != par && (IsCellEndParagraph(doc, p) || IsRowEndParagraph(doc, p) || !IsTableParagraph(doc, p))) break;
    if (GetParFormatField(doc.Paragraph(p).Format, TParProp::Style) != style) return false;
  }
  return true;
}

// A list definition the style editor changed in place (a style-controlled list the style
// is associated with): the definition it got.
struct TChangedListDefinition {
  TObjHandle List = kNoObject;
  std::shared_ptr<const TAutoList> Definition;
};

// The definitions that differ from their copies taken before the editor ran, each put back
// as it was: the step then changes them where Undo sees it.
std::vector<TChangedListDefinition> TakeBackChangedLists(TDoc& doc, const std::vector<std::unique_ptr<TAutoList>>& before) {
  std::vector<TChangedListDefinition> changed;
  for (std::size_t i = 0; i < before.size(); ++i) {
    // Copies are stored from index 0 while handles start at 1, so copy 0 belongs to list 1.
    // Handles beyond the copies are not compared.
    TAutoList* list = doc.List(static_cast<TObjHandle>(i + 1));
    if (!list || !before[i] || list->IsEqualTo(*before[i], 0, BulletPicturesEqualIn(doc))) continue;
    // The edited definition is cloned before the next line overwrites the list with its earlier
    // state.
    changed.push_back({static_cast<TObjHandle>(i + 1), CloneAutoList(*list)});
    list->Assign(*before[i]);
  }
  return changed;
}

}  // namespace

int32_t HighlightedStyle(TDoc& doc) {
  const auto remembered = HighlightedStyleNames().find(&doc);
  if (remembered != HighlightedStyleNames().end()) {
    const int32_t index = doc.Styles.IndexOfStyleName(remembered->second);
    // A style that was deleted or renamed since is no longer found by name; the choice then falls
    // to the style at the caret, then to style 0, and to -1 in an empty list.
    if (index >= 0) return index;
  }
  const int32_t caretStyle = GetParFormatField(doc.Paragraph(doc.Caret.Par).Format, TParProp::Style);
  return doc.Styles.At(caretStyle) ? caretStyle : (doc.Styles.Count() > 0 ? 0 : -1);
}

void HighlightStyle(TDoc& doc, const String& name) { HighlightedStyleNames()[&doc] = name; }

// Removes a style from the working list, with the styles based on it if the user agrees, and
// leaves the document alone until the caller installs the list. `highlighted` is set only when the
// result is true.
bool DeleteStyleWithQuestion(TFormatStyleListInfo& info, int32_t index, bool silent, int32_t& highlighted) {
  TStyleList& styles = info.Styles;
  const TStyle* style = styles.At(index);
  if (!style) return false;
  // The style with id 0 is never deleted; in silent mode the refusal is reported by the result
  // alone.
  if (style->StyleId == 0) {
    if (!silent) ShowWarning("This style cannot be deleted.");
    return false;
  }
  std::vector<int32_t> doomed = {index};
  const std::vector<int32_t> derived = styles.CollectDerivedStyles(index, true);
  if (!derived.empty()) {
    // Silent mode acts as if Yes had been answered, so the derived styles go as well.
    int answer = ModalResult::Yes;
    if (!silent) {
      std::string names;
      for (auto at = derived.rbegin(); at != derived.rend(); ++at)
        names += (names.empty() ? "" : ", ") + StyleRowName(styles[*at]);
      const std::string name = StyleRowName(*style);
      const std::string question = FillStyleMessage(
          "The following styles are based on the \"%s\" style:\r\r\r%s\r\r\rClick \"Yes\" to delete \"%s\" with all its "
          "derivatives.\r\rClick \"No\" to delete \"%s\" alone.",
          {name, names, name, name});
      answer = MessageDlg(question, TMsgDlgType::Confirm, MsgDlgButtons::Yes | MsgDlgButtons::No | MsgDlgButtons::Cancel);
    }
    if (answer == ModalResult::Cancel) return false;
    if (answer == ModalResult::Yes) doomed.insert(doomed.end(), derived.begin(), derived.end());
  }
  // Sorted so that the loop below can delete from the highest index down: for 2, 5 and 7 it takes
  // 7, 5, 2, and no deletion shifts an index still to come.
  std::sort(doomed.begin(), doomed.end());
  // Read now, because `style` points into the list and is no longer valid once the style is
  // deleted.
  const int32_t base = style->BasedOn;
  int32_t newHighlight = base >= 0 ? base : 0;
  int32_t toApply = info.StyleToApply;
  for (auto at = doomed.rbegin(); at != doomed.rend(); ++at) {
    // Noted before the deletion, while the index still means this style.
    info.AddChangedStyle(*at);
    styles.DeleteStyle(*at);
    // Follows the base as lower styles disappear: with the base at 4 and styles 6 and 2 deleted, 6
    // leaves it at 4 and 2 moves it to 3.
    if (newHighlight > *at) --newHighlight;
    // A style waiting to be applied is dropped if it is deleted itself, and otherwise shifted in
    // the same way.
    if (toApply == *at) toApply = -1;
    else if (toApply > *at) --toApply;
  }
  info.StyleToApply = toApply;
  highlighted = newHighlight;
  return true;
}

bool EditStyleInDocument(TDoc& doc, bool isNew, int32_t style) {
  auto info = std::make_unique<TFormatStyleListInfo>(&doc);
  TStyleList& styles = info->Styles;
  // A negative `style` means the highlighted one; for a new style the index is replaced below.
  int32_t index = style >= 0 ? style : HighlightedStyle(doc);
  if (isNew) {
    auto style = std::make_unique<TStyle>(&styles);
    style->Name = style->DisplayName = styles.MakeUniqueStyleName();
    style->BasedOn = styles.Count() > 0 ? 0 : kNoStyle;
    // The new style enters the working list only, so cancelling the editor leaves no trace of it
    // in the document's styles.
    index = styles.AddStyle(std::move(style));
    RecognizeBuiltInStyles(styles);
  }
  if (!styles.At(index)) return false;
  std::unique_ptr<TStyle> copy = TStyle::CreateCopy(&styles, styles[index]);
  // The editor gets the document itself and can change its lists in place, so their state is kept
  // for comparison.
  std::vector<std::unique_ptr<TAutoList>> listsBefore = CopyAutoLists(doc);
  if (!ExecuteEditStyleDialog(doc, *copy, isNew)) return false;
  // Comes before the install, so the lists are back in their earlier state when the operations
  // below record the changes.
  std::vector<TChangedListDefinition> changedLists = TakeBackChangedLists(doc, listsBefore);
  styles[index].Assign(*copy);
  RecognizeBuiltInStyles(styles);
  info->AddChangedStyle(index);
  // Taken after the edited copy is assigned, so a style renamed in the editor is highlighted under
  // its new name.
  const String name = styles[index].Name;
  InstallEditedStyles(doc, std::move(info));
  for (TChangedListDefinition& changed : changedLists) {
    TFormatAutoListArgs args;
    args.List = changed.List;
    args.Definition = std::move(changed.Definition);
    // Chained after the style step and given the same undo name, so the list changes appear as
    // part of the style edit.
    PerformChained(doc, OpCode::FormatAutoList, args, DefaultUndoNameOfCode(OpCode::FormatDocumentStyles));
  }
  HighlightStyle(doc, name);
  RefreshFormAfterCommand(doc);
  return true;
}

bool DeleteHighlightedStyle(TDoc& doc) {
  auto info = std::make_unique<TFormatStyleListInfo>(&doc);
  int32_t highlighted = -1;
  if (!DeleteStyleWithQuestion(*info, HighlightedStyle(doc), false, highlighted)) return false;
  const TStyle* next = info->Styles.At(highlighted);
  // Looked up before the install moves the list away; there is no next style when the last one was
  // deleted.
  const String name = next ? next->Name : String();
  InstallEditedStyles(doc, std::move(info));
  HighlightStyle(doc, name);
  RefreshFormAfterCommand(doc);
  return true;
}

bool ImportStylesIntoDocument(TDoc& doc) {
  auto info = std::make_unique<TFormatStyleListInfo>(&doc);
  const int32_t first = ImportStylesIntoList(doc, *info);
  if (first < 0) return false;
  // The first imported style becomes the highlighted one.
  const String name = info->Styles[first].Name;
  InstallEditedStyles(doc, std::move(info));
  HighlightStyle(doc, name);
  RefreshFormAfterCommand(doc);
  return true;
}

bool RunStyleDialog(TDoc& doc) {
  std::unique_ptr<TFormatStyleListInfo> info = ExecuteStyleListDialog(doc);
  // An empty list with no style to apply holds nothing to install, so the document is left
  // untouched.
  if (!info || (info->Styles.Count() == 0 && info->StyleToApply < 0)) return false;
  InstallEditedStyles(doc, std::move(info));
  RefreshFormAfterCommand(doc);
  return true;
}

// Counts the paragraphs that have the style and, when `out` is given, gathers their ranges in it.
// The search covers the header or footer being edited, or else the body and notes. The count is of
// paragraphs, whatever number of ranges `out` ends up with.
int32_t CollectParagraphsOfStyle(TDoc& doc, int32_t style, TCompoundFragment* out) {
  TDocRange scope{};
  if (!GetEditedHeaderFooterRange(doc, scope)) scope = GetBodyAndNotesRange(doc);
  if (out) out->SetCount(0);
  int32_t count = 0;
  for (int32_t par = scope.Start.Par; par <= scope.End.Par && par < doc.ParagraphCount(); ++par) {
    // Paragraphs that end a table row are not counted even if they carry the style.
    if (GetParFormatField(doc.Paragraph(par).Format, TParProp::Style) != style || IsRowEndParagraph(doc, par)) continue;
    ++count;
    if (!out) continue;
    // Shortened below for the last paragraph of a cell with mixed styles: an end offset of 12
    // becomes 11, and 0 stays 0.
    TDocRange range = GetParagraphRange(doc, par);
    // A cell's mark belongs to the cell: it is taken only with the whole cell.
    if (IsCellEndParagraph(doc, par) && !WholeCellHasStyle(doc, par, style)) range.End.Offset = std::max(0, range.End.Offset - 1);
    out->AppendRange(range);
  }
  if (out && count > 0) {
    NormalizeFragment(doc, *out);
    ExtendRangesOverCollapsedText(doc, *out);
  }
  return count;
}

int32_t SelectParagraphsOfStyle(TDoc& doc, bool countOnly) {
  const int32_t style = HighlightedStyle(doc);
  // Counting alone changes neither selection nor focus, which lets the command check call it.
  if (countOnly) return CollectParagraphsOfStyle(doc, style, nullptr);
  TCompoundFragment found;
  const int32_t count = CollectParagraphsOfStyle(doc, style, &found);
  // With no match the user's present selection is kept.
  if (count == 0) return 0;
  doc.Selection() = found;
  // The caret goes to the start of the first range found, and listeners are told after both
  // selection and caret are set.
  doc.Caret = found.GetRange(0).Start;
  NotifySelectionChanged(doc);
  RefreshFormAfterCommand(doc);
  if (TDocDispatcher* dispatcher = GetDocDispatcher())
    if (TDocForm* form = dispatcher->FormOf(doc)) form->SetFocus();
  return count;
}

bool CanRebaseStyle(const TDoc& doc, int32_t style, int32_t base) {
  // Style 0 cannot be given another base. The base must exist before the list is asked whether it
  // is a valid one for this style.
  return style != 0 && doc.Styles.At(base) && doc.Styles.IsValidNewBase(style, base);
}

bool RebaseStyle(TDoc& doc, int32_t style, int32_t base) {
  if (!CanRebaseStyle(doc, style, base)) return false;
  auto info = std::make_unique<TFormatStyleListInfo>(&doc);
  // The document's index holds in the working list too, as nothing has been added or removed
  // there.
  info->Styles[style].BasedOn = base;
  info->AddChangedStyle(style);
  const String name = info->Styles[style].Name;
  InstallEditedStyles(doc, std::move(info));
  HighlightStyle(doc, name);
  RefreshFormAfterCommand(doc);
  return true;
}

bool ApplyStyleByHotKey(TDoc& doc, uint32_t key) {
  // Key 0 stands for no hot key, so it is never looked up and cannot match a style that has none.
  const int32_t index = key != 0 ? doc.Styles.IndexOfHotKey(key) : -1;
  if (index < 0) return false;
  TApplyStyleArgs args;
  args.StyleIndex = index;
  args.Reset = true;
  PerformOperation(doc, OpCode::ApplyStyle, args);
  RefreshFormAfterCommand(doc);
  return true;
}

namespace {

// Puts the style commands in front of the executor that already serves the paragraph range. Claims
// picks the ids handled here, Allowed decides on their availability, and Run carries them out on
// the target document.
class TStyleCommands final : public TFrontExecutor {
 public:
  using TFrontExecutor::TFrontExecutor;

 protected:
  bool Claims(int32_t id) const override {
    return id == StyleCmd::NewStyle || id == StyleCmd::ModifyStyle || id == StyleCmd::DeleteStyle ||
           id == StyleCmd::ApplyStyle || id == StyleCmd::SelectParagraphs || id == StyleCmd::ImportStyles ||
           id == StyleCmd::StyleDialog || id == StyleCmd::UpdateStyle;
  }

  bool Allowed(int32_t id) override {
    TDoc* doc = GetCommandTargetDoc();
    if (!doc) {
      RefuseCommand(Reason::NoActiveDocument);
      return false;
    }
    // These three work without a highlighted style, so they stay available even when the style
    // list is empty.
    if (id == StyleCmd::NewStyle || id == StyleCmd::ImportStyles || id == StyleCmd::StyleDialog) return true;
    const int32_t style = HighlightedStyle(*doc);
    if (style < 0) {
      RefuseCommand(Reason::NoObjectAtSelection);
      return false;
    }
    // The same rule as in DeleteStyleWithQuestion, applied early so that the command is refused
    // before its warning could appear.
    if (id == StyleCmd::DeleteStyle && doc->Styles[style].StyleId == 0) {
      RefuseCommand(Reason::NoObjectAtSelection);
      return false;
    }
    // Goes through the document's paragraphs to count them, so this check takes longer in a long
    // document.
    if (id == StyleCmd::SelectParagraphs && SelectParagraphsOfStyle(*doc, true) == 0) {
      RefuseCommand(Reason::NoObjectAtSelection);
      return false;
    }
    return true;
  }

  void Run(int32_t id, const TVarCommandParam*) override {
    TDoc* doc = GetCommandTargetDoc();
    // The document is fetched anew, since Run receives only the command id.
    if (!doc) return;
    switch (id) {
      case StyleCmd::NewStyle: EditStyleInDocument(*doc, true); break;
      case StyleCmd::ModifyStyle: EditStyleInDocument(*doc, false); break;
      case StyleCmd::DeleteStyle: DeleteHighlightedStyle(*doc); break;
      case StyleCmd::ImportStyles: ImportStylesIntoDocument(*doc); break;
      case StyleCmd::StyleDialog: RunStyleDialog(*doc); break;
      case StyleCmd::SelectParagraphs: SelectParagraphsOfStyle(*doc, false); break;
      case StyleCmd::UpdateStyle: {
        TUpdateStyleArgs args;
        // Safe to pass on only because Allowed has refused the command when no style is
        // highlighted.
        args.StyleIndex = HighlightedStyle(*doc);
        PerformOperation(*doc, OpCode::UpdateStyleFromSelection, args);
        RefreshFormAfterCommand(*doc);
        break;
      }
      case StyleCmd::ApplyStyle: {
        TApplyStyleArgs args;
        args.StyleIndex = HighlightedStyle(*doc);
        args.Reset = true;
        PerformOperation(*doc, OpCode::ApplyStyle, args);
        RefreshFormAfterCommand(*doc);
        break;
      }
      default: break;
    }
  }
};

}  // namespace

void InstallStyleCommands(TCommandManager& manager) {
  PutExecutorInFront<TStyleCommands>(manager, TCommandRange::Paragraph);
  if (THotKeyManager* keys = GetHotKeyManager())
    keys->OnStyleHotKey = [](THotKeyCode code) {
      // Looked up at each key press, so the key acts on the document active at that moment. The
      // result is false when there is none or no style has the key.
      TDoc* doc = GetActiveDoc();
      return doc && ApplyStyleByHotKey(*doc, code);
    };

  // This command is not among the ids TStyleCommands claims, so it gets an entry of its own; it
  // needs a target document and no highlighted style.
  PutCommandInFront(
      manager, CommandRangeOf(StyleCmd::ApplyTemplate), StyleCmd::ApplyTemplate, [] { return GetCommandTargetDoc() != nullptr; },
      [] {
        if (TDoc* doc = GetCommandTargetDoc()) RunApplyTemplateDialog(*doc);
      });
}

}  // namespace qlx

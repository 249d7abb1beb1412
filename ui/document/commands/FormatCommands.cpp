/*
 * Carries out the paragraph, list, font and style box commands on the document that commands
 * currently target. A property command reads what the selection has in common, fills a request
 * whose other fields are undefined, drops the values already present and dispatches one operation.
 * List commands start from the selection's list or the one highlighted in the Lists panel, and let
 * a dialog change a copy before a definition is applied. The copied formats, the mouse tool's
 * brush and the number of the running paragraph command are shared by all documents.
 */
#include "ui/document/commands/FormatCommands.h"

#include "ui/dialogs/numbering/BulletChoices.h"
#include "ui/dialogs/numbering/ListForm.h"
#include "ui/dialogs/numbering/ListGallery.h"
#include "ui/panels/lists/ListsPanel.h"

#include "engine/model/formats/AutoList.h"
#include "engine/model/document/Doc.h"
#include "engine/model/formats/Style.h"
#include "engine/operations/formatting/FormatStepOperations.h"
#include "engine/operations/formatting/FormattingOperations.h"
#include "engine/operations/formatting/InsertionFormat.h"
#include "engine/operations/formatting/ListOperations.h"
#include "engine/operations/undo/OperationDispatcher.h"
#include "engine/operations/selection/SelectionModel.h"
#include "engine/operations/selection/SelectionQueries.h"
#include "engine/operations/formatting/StyleOperations.h"
#include "engine/operations/objects/ShapeEditing.h"
#include "engine/model/paragraphs/Par.h"
#include "foundation/text/LangManager.h"
#include "foundation/forms/MessageDialogs.h"
#include "ui/document/commands/DocCommandSupport.h"
#include "platform/Unicode.h"
#include "ui/dialogs/format/ScaleFontDialog.h"
#include "ui/dialogs/styles/StyleCommands.h"
#include "ui/commands/CommandHints.h"
#include "ui/commands/CommandCheckStates.h"
#include "ui/commands/ExecutorLayers.h"
#include "ui/document/window/RefreshRequest.h"
#include "ui/sounds/SoundEvents.h"

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>

namespace qlx {
namespace {

bool IdIn(int32_t id, std::initializer_list<int32_t> ids) { return std::find(ids.begin(), ids.end(), id) != ids.end(); }

// ---- paragraph commands ----

// No earlier list of the story continues into the selection's one.
constexpr uint8_t kNoListToResume = 44;
// The selection's list items draw no picture as their bullet.
constexpr uint8_t kNoPictureBullet = 41;
constexpr int32_t kCopyToClipboardCommand = 3340;

// The copied paragraph and font formats (Copy/Paste Paragraph Format, Copy/Paste Font Format).
struct TCopiedFormats {
  TParFormat Par{};
  // Tells "nothing copied yet" from a copied format; pasting is refused until Copy Paragraph
  // Format has set it. CharFilled does the same for fonts.
  bool ParFilled = false;
  TCharFormat Char{};
  bool CharFilled = false;
};
// One instance for the whole program, made on the first use, so the copy does not belong to the
// document it was taken from.
TCopiedFormats& CopiedFormats() {
  static TCopiedFormats formats;
  return formats;
}

// Commands that work through a dialog or panel not in this version.
bool IsParagraphDialogCommand(int32_t id) { return IdIn(id, {9000, 9001, 9002, 9280, 9285, 9301, 9302}); }

// 9500-9521 are the List dialog's own gallery buttons: they act on the gallery item highlighted
// in the open dialog, which handles them itself.
bool IsListGalleryButton(int32_t id) { return id >= 9500 && id <= 9521; }

// The executor claims ids by this list and RunParagraphCommand acts on them, so a new command
// needs both an entry here and a case there. An id listed here without a case would be claimed and
// do nothing.
bool IsParagraphCommandBuilt(int32_t id) {
  return (id >= 9080 && id <= 9083) ||
         IdIn(id, {9020, 9040, 9100, 9120, 9140, 9160, 9170, 9180, 9200, 9220, 9240, 9243, 9246, 9250, 9251, 9255,
                   9256, 9260, 9270, 9271, 9272, 9273, 9274, 9310, 9315, 9320, 9321, 9322, 9340, 9341, 9342, 9343, 9350, 9351,
                   9330, 9331, 9332, 9333, 9334, 9335, 9370, 9371, 9372, 9373, 9380, 9381, 9530, 9531, 9532, 9535, 9536, 9560, 9561, 9562, 9563, 9564, 9565});
}


// Runs a paragraph request on the selection, without the properties it already has, so an
// unchanged value records no step.
void ApplyParagraphRequest(TDoc& doc, TParFormat request) {
  // The request is passed by value because command 9040 hands in the stored copied format, which
  // must keep its values for the next paste. Centring an already centred paragraph leaves the
  // request with no defined field, and the function ends before dispatching.
  UndefineEqualParProps(request, SelectionParFormat(doc));
  if (IsParFormatUndefined(request)) return;
  TFormatParagraphsArgs args;
  args.Format = request;
  PerformOperation(doc, OpCode::FormatParagraphs, args);
}

// Unlike ApplyParagraphRequest this reads no common value first, so a selection with differing
// indents is stepped as well. Kinds for which the command has no amount of its own are called with
// 0.
void StepParagraph(TDoc& doc, uint8_t kind, int32_t step) {
  TStepParagraphArgs args;
  args.Kind = kind;
  args.Step = step;
  PerformOperation(doc, OpCode::StepParagraphProperty, args);
}

// An on/off property: mixed becomes on, else it flips.
int32_t ToggledFlag(int32_t current) { return current == kUndefined32 ? 1 : (current != 0 ? 0 : 1); }

void SetParagraphSpacing(TDoc& doc, int32_t id, TParFormat& request) {
  const TParFormat current = SelectionParFormat(doc);
  const auto toggled240 = [&](TParProp prop) {
    // Only an exact 240 is switched off. Spacing of 120, or spacing that differs within the
    // selection, becomes 240 first and 0 on the next use.
    return GetParFormatField(current, prop) == 240 ? 0 : 240;
  };
  if (id == 9240) SetParFormatField(request, TParProp::SpaceBefore, toggled240(TParProp::SpaceBefore));
  if (id == 9243) SetParFormatField(request, TParProp::SpaceAfter, toggled240(TParProp::SpaceAfter));
  if (id == 9246) {
    // Both sides move together: 240 before and 0 after becomes 240 on both sides, and only when
    // both are 240 already do they go to 0.
    const bool both = GetParFormatField(current, TParProp::SpaceBefore) == 240 &&
                      GetParFormatField(current, TParProp::SpaceAfter) == 240;
    SetParFormatField(request, TParProp::SpaceBefore, both ? 0 : 240);
    SetParFormatField(request, TParProp::SpaceAfter, both ? 0 : 240);
  }
}

// The list of the selection: its handle and level, or kNoObject when not in one list.
struct TSelectionList {
  bool Mixed = false;
  TObjHandle Handle = kNoObject;
  int32_t Level = 0;
};
TSelectionList SelectionList(TDoc& doc) {
  const TParFormat current = SelectionParFormat(doc);
  TSelectionList list;
  const int32_t handle = GetParFormatField(current, TParProp::List);
  if (handle == kUndefined32) {
    // Mixed leaves Handle at kNoObject, so a caller that tests only the handle treats a selection
    // of several lists like one without a list.
    list.Mixed = true;
    return list;
  }
  list.Handle = handle > 0 ? handle : kNoObject;
  const int32_t level = GetParFormatField(current, TParProp::ListLevel);
  // Level is -1 when the paragraphs share a list but not a level. It must be clamped or refused
  // before it is used as an index.
  list.Level = level == kUndefined32 ? -1 : level;
  return list;
}

void RemoveListFormattingOfSelection(TDoc& doc) { PerformOperation(doc, OpCode::RemoveListFormatting); }

// Bullets, Numbering and Outline: a second click on a list of that kind removes it.
void ApplyListGalleryItem(TDoc& doc, int kind) {
  if (!CanFormatListDirectly(doc)) return;
  const TSelectionList current = SelectionList(doc);
  // A selection that mixes lists, or listed and plain paragraphs, is cleared first, whichever of
  // the three commands was chosen; the next click then applies the new list.
  bool remove = current.Mixed;
  if (!remove && current.Handle != kNoObject) {
    const TAutoList* list = doc.List(current.Handle);
    if (list) {
      // The level is tested first so that -1 is not passed on as a level. A selection over several
      // levels of one list counts as being of the clicked kind and loses its list.
      if (kind == 0) remove = current.Level < 0 || list->IsBulletLevel(current.Level);
      if (kind == 1) remove = current.Level < 0 || list->IsNumberedLevel(current.Level);
      // Outline is judged by the kind of the whole list, not by the level the selection is on.
      if (kind == 2) remove = list->GetListKind() == TListKind::MultiLevel;
    }
  }
  if (remove) {
    RemoveListFormattingOfSelection(doc);
    return;
  }
  // The gallery's entry is copied for this document, and ListForDefinition turns the copy into a
  // list handle of the document, which is what the operation takes.
  const std::unique_ptr<TAutoList> definition = GalleryEntryCopyFor(DefaultGalleryEntry(kind), doc);
  TListArgs args;
  args.List = ListForDefinition(doc, *definition);
  PerformOperation(doc, OpCode::ApplyList, args);
  if (kind == 0) PlaySoundEvent(4100);
}

// Runs a list operation on the list of the selection; nothing when the selection is in none.
void PerformOnCurrentList(TDoc& doc, uint8_t code) {
  const TSelectionList current = SelectionList(doc);
  if (current.Handle == kNoObject) return;
  TListArgs args;
  args.List = current.Handle;
  PerformOperation(doc, code, args);
}

// The "List" command: the dialog opens on the selection's list showing the indents its
// paragraphs share at each level; what the user chose is applied as one step.
void EditSelectionListInDialog(TDoc& doc) {
  if (!CanFormatListDirectly(doc)) return;
  const TSelectionList current = SelectionList(doc);
  const TAutoList* list = current.Handle != kNoObject ? doc.List(current.Handle) : nullptr;
  // The request holds a plain pointer to this copy, so it is declared out here to outlive the
  // dialog.
  std::unique_ptr<TAutoList> shown;
  TListDialogRequest request;
  request.Flags = ListDialogFlag::ShowGallery | ListDialogFlag::GalleryNoListItem | ListDialogFlag::ShowScope;
  request.Subject = current.Mixed ? TListDialogSubject::Mixed : TListDialogSubject::NoList;
  request.HasSelection = HasSelection(doc);
  if (list) {
    // The indents below are written into a clone, so the document's list stays unchanged if the
    // user cancels.
    shown = CloneAutoList(*list);
    const TListLevelFormats used = CollectListLevelFormats(doc, current.Handle);
    for (size_t level = 0; level < shown->Levels.size(); ++level) {
      // A level that no paragraph uses keeps the indents of its definition.
      if (!used.Found[level]) continue;
      for (TParProp prop : {TParProp::FirstIndent, TParProp::LeftIndent}) {
        const int32_t indent = GetParFormatField(used.Pars[level], prop);
        // An indent is taken over only where the paragraphs of the level agree. If they share a
        // left indent of 720 but differ in the first indent, the dialog shows 720 and the
        // definition's own first indent.
        if (indent != kUndefined32) SetParFormatField(shown->Levels[level].LevelFormat, prop, indent);
      }
    }
    request.Subject = TListDialogSubject::List;
    request.List = shown.get();
    // Paragraphs on several levels give -1, and the dialog then opens on level 0.
    request.Level = std::max(current.Level, 0);
    request.ListUsedByStyle = IsListUsedByStyle(doc, current.Handle);
    request.ListFullySelected = IsListFullySelected(doc, current.Handle, kUndefined32);
  }
  TListDialogResult result;
  if (!ExecuteListDialog(request, doc, result)) return;
  // OK without a list means the user wants none. The removal is dispatched only if the selection
  // had a list or a mixture of them.
  if (!result.List) {
    if (list || current.Mixed) RemoveListFormattingOfSelection(doc);
    return;
  }
  // For the whole list the definition changes under its existing handle, so paragraphs outside the
  // selection follow. Otherwise the selection is given the list found or made for the new
  // definition, and the old list keeps its format.
  if (list && result.Scope == TListApplyScope::WholeList) {
    TFormatAutoListArgs args;
    args.List = current.Handle;
    // Ownership passes to the operation's arguments here, and result.List is empty afterwards.
    args.Definition = std::shared_ptr<const TAutoList>(std::move(result.List));
    PerformOperation(doc, OpCode::FormatAutoList, args);
    return;
  }
  TListArgs args;
  args.List = ListForDefinition(doc, *result.List);
  PerformOperation(doc, OpCode::ApplyList, args);
}

// Choose Bullet Symbol and Choose Bullet Picture: the caret's level of the selection's list
// takes the chosen symbol or picture; the list itself changes when every paragraph of it at
// that level is selected, else the selection becomes a new list with the new bullet.
void ChangeBulletOfSelection(TDoc& doc, const std::function<bool(TListLevel&)>& choose) {
  if (!CanFormatListDirectly(doc)) return;
  const TSelectionList current = SelectionList(doc);
  const TAutoList* list = current.Handle != kNoObject ? doc.List(current.Handle) : nullptr;
  if (!list) return;
  // A single-level list has its format at level 0, whatever level its paragraphs carry. In other
  // lists a selection over several levels changes level 0.
  const int32_t level = list->IsSingleLevel() ? 0 : std::max(current.Level, 0);
  std::unique_ptr<TAutoList> changed = CloneAutoList(*list);
  // The chooser edits the clone, so when it returns false the clone is dropped and the document
  // has not been touched.
  if (!choose(changed->Levels[static_cast<size_t>(level)])) return;
  // The test uses the same level that was changed. If other paragraphs at that level lie outside
  // the selection, changing the definition in place would change their bullets too, so the
  // selection gets its own list below.
  if (IsListFullySelected(doc, current.Handle, level)) {
    TFormatAutoListArgs args;
    args.List = current.Handle;
    args.Definition = std::shared_ptr<const TAutoList>(std::move(changed));
    PerformOperation(doc, OpCode::FormatAutoList, args);
    return;
  }
  TListArgs args;
  args.List = ListForDefinition(doc, *changed);
  PerformOperation(doc, OpCode::ApplyList, args);
}

// The picture the selection's level draws as its bullet, or kNoObject: no list, several
// levels, or a level that draws a character.
TObjHandle SelectionBulletPicture(TDoc& doc) {
  const TSelectionList current = SelectionList(doc);
  const TAutoList* list = current.Handle != kNoObject ? doc.List(current.Handle) : nullptr;
  // A level of -1 must not reach the cast to size_t, where it would become a huge index.
  if (!list || current.Level < 0) return kNoObject;
  const size_t level = list->IsSingleLevel() ? 0 : static_cast<size_t>(current.Level);
  // The level comes from the paragraphs and the levels from the list, so the index is checked
  // against the list before it is used.
  if (level >= list->Levels.size()) return kNoObject;
  const TObjHandle shape = list->Levels[level].PictureBullet;
  // A handle whose shape the document no longer has counts as no picture, which also makes
  // ParagraphCommandAllowed refuse the copy command.
  return shape != kNoObject && doc.ShapeOf(shape) ? shape : kNoObject;
}

// Copy Picture Bullet: a scratch document takes a copy of the picture as its one object
// character, selected, and the ordinary Copy puts it on the clipboard in every form a picture
// selected in a document goes in; the scratch document goes with the command.
void CopyBulletPictureToClipboard(TDoc& doc) {
  TShape* bullet = doc.ShapeOf(SelectionBulletPicture(doc));
  if (!bullet) return;
  std::unique_ptr<TDoc> scratch = NewDoc();
  // A handle belongs to one document, so the shape is copied into the scratch document and the tag
  // below refers to the copy's handle there.
  const TObjHandle copy = CopyShapeInto(*scratch, *bullet);
  if (copy == kNoObject) return;
  TPar& par = scratch->Paragraph(0);
  par.AppendTag(TTagKind::InlineObject, copy);
  // The tag adds a character to the paragraph, so the length is recounted before the selection
  // from 0 to 1 covers it.
  par.RecountLength();
  scratch->Selection().SetSingleRange(0, 0, 0, 1);
  // While the scratch document is pushed, Copy works on it instead of the user's document. The
  // stack is given a plain pointer, so the pop has to come before `scratch` is destroyed at the
  // end of the function.
  PushCommandTargetDoc(scratch.get());
  ExecuteCommand(kCopyToClipboardCommand);
  PopCommandTargetDoc();
}

constexpr const char* kListWithoutParagraphs =
    "This list actually includes no paragraphs, or such paragraphs are part of currently unavailable portions of this "
    "document.";
constexpr const char* kStyleListNotIncluded =
    "Sorry but you cannot include the document selection in a style-controlled list.";

// Select List in Document: the highlighted list's paragraphs become the selection.
void SelectPanelListParagraphs(TDoc& doc) {
  TCompoundFragment paragraphs = ListParagraphs(doc, HighlightedPanelList(doc), ListScope::MainAndNotes);
  if (paragraphs.GetCount() == 0) {
    ShowInformation(kListWithoutParagraphs);
    return;
  }
  // The ranges are normalised before they become the selection. The empty case has returned above,
  // so the caret can be placed at the start of range 0.
  NormalizeFragment(doc, paragraphs);
  doc.Selection() = paragraphs;
  doc.Caret = paragraphs.GetRange(0).Start;
  NotifySelectionChanged(doc);
}

// The List dialog from the panel: New List Format starts from the gallery's default of the
// filtered kind (of the highlighted list's kind with all kinds shown) and applies the result
// to the selection; Edit List Format changes the highlighted list's definition.
void PanelListDialog(TDoc& doc, bool edit) {
  const TObjHandle highlighted = HighlightedPanelList(doc);
  const TAutoList* list = highlighted != kNoObject ? doc.List(highlighted) : nullptr;
  // Past this point editing has a list, which the clone below relies on when it dereferences the
  // pointer. A new list format needs no highlighted list.
  if (edit && !list) return;
  int kind = ListsPanelFilter();
  // A filter of 3 means that all kinds are shown and names no gallery page, so the highlighted
  // list decides, or kind 0 if none is highlighted.
  if (kind == 3) kind = list ? static_cast<int>(list->GetListKind()) : 0;
  std::unique_ptr<TAutoList> shown = edit ? CloneAutoList(*list) : GalleryEntryCopyFor(DefaultGalleryEntry(kind), doc);
  if (edit) {
    const TListLevelFormats used = CollectListLevelFormats(doc, highlighted);
    // As in EditSelectionListInDialog, the clone shows the indents that the list's paragraphs
    // really share, level by level, and keeps the definition's where they differ or where the
    // level is unused.
    for (size_t level = 0; level < shown->Levels.size(); ++level) {
      if (!used.Found[level]) continue;
      for (TParProp prop : {TParProp::FirstIndent, TParProp::LeftIndent}) {
        const int32_t indent = GetParFormatField(used.Pars[level], prop);
        if (indent != kUndefined32) SetParFormatField(shown->Levels[level].LevelFormat, prop, indent);
      }
    }
  }
  TListDialogRequest request;
  request.Subject = TListDialogSubject::List;
  request.List = shown.get();
  request.Caption = edit ? "Edit List Format" : "New List Format";
  // With the panel filtered to one kind the dialog is held to that kind as well; with all kinds
  // shown the user may change it.
  request.Flags = ListDialogFlag::ShowGallery | (ListsPanelFilter() == 3 ? 0 : ListDialogFlag::OnlyGivenKind);
  TListDialogResult result;
  // OK without a list is treated like Cancel here, whereas the dialog for the selection's list
  // takes it as a request to remove the list.
  if (!ExecuteListDialog(request, doc, result) || !result.List) return;
  if (edit) {
    TFormatAutoListArgs args;
    args.List = highlighted;
    args.Definition = std::shared_ptr<const TAutoList>(std::move(result.List));
    PerformOperation(doc, OpCode::FormatAutoList, args);
    return;
  }
  TListArgs args;
  // The result is added to the document as a list of its own, without going through
  // ListForDefinition, and the document takes ownership of it.
  args.List = doc.AddList(std::move(result.List));
  PerformOperation(doc, OpCode::ApplyList, args);
}

void RunPanelListCommand(TDoc& doc, int32_t id) {
  TListArgs args;
  // ParagraphCommandAllowed refuses these commands without a highlighted list, except 9332, which
  // does not use this handle.
  args.List = HighlightedPanelList(doc);
  switch (id) {
    case 9330: SelectPanelListParagraphs(doc); return;
    case 9331:
      // A list that a style controls is not applied directly to the selection; the user is told so
      // and nothing changes.
      if (IsListUsedByStyle(doc, args.List)) {
        ShowInformation(kStyleListNotIncluded);
        return;
      }
      PerformOperation(doc, OpCode::ApplyList, args);
      return;
    case 9332: PanelListDialog(doc, false); return;
    case 9333: PerformOperation(doc, OpCode::RestartList, args); return;
    case 9334: PanelListDialog(doc, true); return;
    case 9335: PerformOperation(doc, OpCode::RemoveList, args); return;
    default: return;
  }
}

// The list of the nearest earlier paragraph of the story that is another list, equal to the
// selection's one apart from its start numbers; none when there is no such paragraph.
TObjHandle PreviousEqualList(TDoc& doc, TObjHandle current) {
  const TAutoList* list = doc.List(current);
  if (!list) return kNoObject;
  const TDocRange story = GetCurrentStoryRange(doc);
  // The walk goes upwards from the paragraph before the selection and stops at the start of the
  // story, so the nearest match wins and a note does not continue a list of the main text. With
  // list A on paragraphs 0 to 2, plain text on 3 and an equal list B from 4 on, a caret in 4 finds
  // A at paragraph 2.
  for (int32_t par = GetSelectionStartOrCaret(doc).Par - 1; par >= story.Start.Par && par >= 0; --par) {
    const int32_t handle = GetParFormatField(doc.Paragraph(par).Format, TParProp::List);
    // Paragraphs without a list and those of the current list are passed over, since the selection
    // may start in the middle of its own list.
    if (handle <= 0 || handle == kUndefined32 || handle == current) continue;
    const TAutoList* other = doc.List(handle);
    if (other && other->IsEqualTo(*list, kListCompareIgnoreStart)) return handle;
  }
  return kNoObject;
}

// Resume Previous List: the selection's paragraphs, or with a single paragraph every
// paragraph of its list in the story, join the earlier list, so the numbers continue.
void ResumePreviousList(TDoc& doc) {
  const TObjHandle current = SelectionList(doc).Handle;
  const TObjHandle previous = PreviousEqualList(doc, current);
  if (previous == kNoObject) return;
  TFormatParagraphsArgs args;
  SetParFormatField(args.Format, TParProp::List, previous);
  // The arguments keep a pointer to this fragment, so it is declared outside the branch that fills
  // it and lives until the operation is done.
  TCompoundFragment paragraphs;
  // A caret, or one range within a single paragraph, stands for the whole list; a wider selection
  // moves only its own paragraphs to the earlier list.
  const bool oneParagraph = !HasSelection(doc) || (doc.Selection().GetCount() == 1 &&
                                                    doc.Selection().GetRange(0).Start.Par == doc.Selection().GetRange(0).End.Par);
  if (!oneParagraph) {
    args.Target.Fragment = &doc.Selection();
  } else {
    const TDocRange story = GetCurrentStoryRange(doc);
    // Paragraphs are gathered by their list handle, each as a range over its full length, even
    // when other text lies between them.
    for (int32_t par = story.Start.Par; par <= story.End.Par && par < doc.ParagraphCount(); ++par)
      if (GetParFormatField(doc.Paragraph(par).Format, TParProp::List) == current)
        paragraphs.AppendRange({{par, 0}, {par, doc.Paragraph(par).Length}});
    if (paragraphs.GetCount() == 0) return;
    args.Target.Fragment = &paragraphs;
  }
  PerformOperation(doc, OpCode::FormatParagraphs, args);
}

void ChangeListLabelSize(TDoc& doc, bool grow) {
  TListLabelSizeArgs args;
  args.Grow = grow;
  PerformOperation(doc, OpCode::ChangeListLabelSize, args);
}

void SelectListParagraphs(TDoc& doc, bool levelOnly) {
  const TSelectionList current = SelectionList(doc);
  if (current.Handle == kNoObject) return;
  const TDocRange story = GetCurrentStoryRange(doc);
  int32_t first = -1, last = -1;
  for (int32_t par = story.Start.Par; par <= story.End.Par; ++par) {
    const TParFormat& format = doc.Paragraph(par).Format;
    // Only the first and last matching paragraphs are remembered, and the selection runs from one
    // to the other. A list on paragraphs 2, 3 and 6 selects 2 to 6, including the text between.
    if (GetParFormatField(format, TParProp::List) != current.Handle) continue;
    // If the selection covers several levels, current.Level is -1, which matches no level, and the
    // function ends without changing the selection.
    if (levelOnly && GetParFormatField(format, TParProp::ListLevel) != current.Level) continue;
    if (first < 0) first = par;
    last = par;
  }
  if (first < 0) return;
  SetSelection(doc, first, 0, 0, doc.Paragraph(last).Length, last);
}

// Cases leave the switch in two ways. Those that break have filled in `request`, which
// ApplyParagraphRequest then applies; those that return have dispatched their own operation or
// needed none. A case that breaks without setting a field changes nothing, because an undefined
// request is dropped.
void RunParagraphCommand(TDoc& doc, int32_t id) {
  TParFormat request = UndefinedParRequest();
  const TParFormat current = SelectionParFormat(doc);
  switch (id) {
    case 9020:
      CopiedFormats().Par = current;
      CopiedFormats().ParFilled = true;
      return;
    case 9040: ApplyParagraphRequest(doc, CopiedFormats().Par); return;
    case 9080:
    case 9081:
    case 9082:
    case 9083:
      // The four ids follow the order of the alignment values, so 9080 gives 0 and 9083 gives 3.
      // The sounds run in the same order, from 4000 to 4003.
      SetParFormatField(request, TParProp::Alignment, id - 9080);
      PlaySoundEvent(id - 5080);
      break;
    case 9100: StepParagraph(doc, ParagraphStep::LeftIndent, 360); return;
    case 9120: StepParagraph(doc, ParagraphStep::LeftIndent, -360); return;
    case 9140: StepParagraph(doc, ParagraphStep::LeftIndentKeepFirst, 360); return;
    case 9160: StepParagraph(doc, ParagraphStep::LeftIndentKeepFirst, -360); return;
    case 9170: {
      const int32_t first = GetParFormatField(current, TParProp::FirstIndent);
      // A positive first indent is cleared; one that is zero, negative or different within the
      // selection becomes 720.
      SetParFormatField(request, TParProp::FirstIndent, first == kUndefined32 || first < 1 ? 720 : 0);
      break;
    }
    case 9180:
    case 9200:
    case 9220:
      SetParFormatField(request, TParProp::LineSpacingMultiple, 1);
      // With the multiple flag set, the values stand in the ratio of one, one and a half and two
      // lines: 240, 360 and 480.
      SetParFormatField(request, TParProp::LineSpacing, id == 9180 ? 240 : id == 9200 ? 360 : 480);
      break;
    case 9240:
    case 9243:
    case 9246: SetParagraphSpacing(doc, id, request); break;
    case 9250: StepParagraph(doc, ParagraphStep::LessSpaceBefore, 0); return;
    case 9251: StepParagraph(doc, ParagraphStep::MoreSpaceBefore, 0); return;
    case 9255: StepParagraph(doc, ParagraphStep::LessSpaceAfter, 0); return;
    case 9256: StepParagraph(doc, ParagraphStep::MoreSpaceAfter, 0); return;
    case 9260: {
      TResetFormattingArgs args;
      args.Kind = 0;
      PerformOperation(doc, OpCode::ResetFormatting, args);
      return;
    }
    case 9270:
    case 9271:
    case 9272:
    case 9273:
    case 9274: {
      // The order has to match the ids 9270 to 9274, since the id's distance from 9270 is the
      // index: 9272 is PageBreakBefore and 9273 is WidowControl.
      constexpr TParProp kKeepProps[] = {TParProp::KeepWithNext, TParProp::KeepTogether, TParProp::PageBreakBefore,
                                         TParProp::WidowControl, TParProp::NoSpaceBetweenSameStyle};
      const TParProp prop = kKeepProps[id - 9270];
      SetParFormatField(request, prop, ToggledFlag(GetParFormatField(current, prop)));
      break;
    }
    case 9310: {
      TUpdateStyleArgs args;
      PerformOperation(doc, OpCode::UpdateStyleFromSelection, args);
      return;
    }
    case 9320:
    case 9321:
    case 9322: ApplyListGalleryItem(doc, id - 9320); return;
    case 9315:
    case 9560:
    case 9561: EditSelectionListInDialog(doc); return;
    case 9530: ChangeBulletOfSelection(doc, [](TListLevel& level) { return ChooseBulletSymbol(level); }); return;
    case 9531:
      ChangeBulletOfSelection(doc, [&doc](TListLevel& level) { return ChooseBulletPicture(level, doc); });
      return;
    case 9532: CopyBulletPictureToClipboard(doc); return;
    case 9330:
    case 9331:
    case 9332:
    case 9333:
    case 9334:
    case 9335: RunPanelListCommand(doc, id); return;
    case 9340:
    case 9342: StepParagraph(doc, ParagraphStep::ListLevelUp, 0); return;
    case 9341:
    case 9343: StepParagraph(doc, ParagraphStep::ListLevelDown, 0); return;
    case 9350: PerformOnCurrentList(doc, OpCode::RestartList); return;
    case 9351: ResumePreviousList(doc); return;
    case 9370:
    case 9372: ChangeListLabelSize(doc, false); return;
    case 9371:
    case 9373: ChangeListLabelSize(doc, true); return;
    case 9380:
    case 9381: PerformOnCurrentList(doc, OpCode::ConvertListNumbersToText); return;
    case 9535:
    case 9536: RemoveListFormattingOfSelection(doc); return;
    case 9562:
    case 9563: SelectListParagraphs(doc, false); return;
    case 9564:
    case 9565: SelectListParagraphs(doc, true); return;
    default: return;
  }
  ApplyParagraphRequest(doc, request);
}

// The checks that depend on the id alone come first, so an unavailable command gives its own
// reason even when no document is open. Those after them read the selection or the panel and need
// a document.
bool ParagraphCommandAllowed(int32_t id) {
  if (IsListGalleryButton(id)) {
    RefuseCommand(Reason::OnlyInsideItsDialog);
    return false;
  }
  if (IsParagraphDialogCommand(id)) {
    RefuseCommand(Reason::DialogNotAvailable);
    return false;
  }
  if (!IsParagraphCommandBuilt(id)) {
    RefuseCommand(Reason::AreaNotAvailable);
    return false;
  }
  TDoc* doc = GetCommandTargetDoc();
  if (!doc) return false;  // reason 0: no document
  if (id == 9040 && !CopiedFormats().ParFilled) {
    RefuseCommand(Reason::NoObjectAtSelection);
    return false;
  }
  // These commands change or select an existing list. The gallery commands 9320 to 9322 and the
  // List dialog 9315 are left out because they can give a list to plain paragraphs. Mixed lists
  // have no handle either, so they are refused too.
  const bool listCommand = (id >= 9340 && id <= 9381) || id == 9530 || id == 9531 || (id >= 9535 && id <= 9565);
  if (listCommand && SelectionList(*doc).Handle == kNoObject) {
    RefuseCommand(Reason::NoObjectAtSelection);
    return false;
  }
  if (id == 9532 && SelectionBulletPicture(*doc) == kNoObject) {
    RefuseCommand(kNoPictureBullet);
    return false;
  }
  // New List Format, 9332, is the one panel command that works without a highlighted list.
  if (id >= 9330 && id <= 9335 && id != 9332 && HighlightedPanelList(*doc) == kNoObject) {
    RefuseCommand(Reason::NoObjectAtSelection);
    return false;
  }
  // The same search that ResumePreviousList makes is run here in advance, so the command is
  // offered only when there is a list to join.
  if (id == 9351 && PreviousEqualList(*doc, SelectionList(*doc).Handle) == kNoObject) {
    RefuseCommand(kNoListToResume);
    return false;
  }
  return true;
}

// The paragraph command being carried out: the question about a style's list names it.
int32_t gRunningParagraphCommand = 0;

constexpr const char* kStyleListQuestion =
    "The \"%s\" command formats lists directly. Accordingly, it cannot be used on the selected bullets/numbers "
    "because these are style-controlled. In Quillora, direct list formatting cannot be used to override the list "
    "formatting characteristics of a style.\n\nIf you want to change the list formatting characteristics of the "
    "selected paragraphs, please open the \"Format | Style...\" dialog, select the associated \"%n\" style, click "
    "\"Modify > List\", and adjust the list formatting characteristics of this style to your liking.\n\nWould you "
    "like to adjust the list formatting characteristics of the \"%n\" style right now?";

std::string StyleListQuestionText(const std::string& command, const std::string& style) {
  std::string text = kStyleListQuestion;
  const size_t at = text.find("%s");
  text.replace(at, 2, command);
  // The search goes on after the inserted name, not inside it, so a style whose name contains "%n"
  // does not make the loop replace its own result forever.
  for (size_t name = text.find("%n"); name != std::string::npos; name = text.find("%n", name + style.size()))
    text.replace(name, 2, style);
  return text;
}

// Paragraphs whose list their style gives are formatted through the style: the command says
// so, and Yes opens the style's editor, where its List button changes the list.
void AskAboutStyleControlledList(TDoc& doc, int32_t styleIndex) {
  const TStyle* style = doc.Styles.At(styleIndex);
  if (!style) return;
  // The number is set only while TParagraphCommands::Run is at work; at other times it is 0 and
  // the question speaks of the "List" command.
  const std::string command = gRunningParagraphCommand ? GetCommandHint(gRunningParagraphCommand) : std::string("List");
  const std::string text = StyleListQuestionText(command, platform::Utf16ToUtf8(style->DisplayName));
  if (MessageDlg(text, TMsgDlgType::Confirm, MsgDlgButtons::Yes | MsgDlgButtons::No) != ModalResult::Yes) return;
  // Only the style's editor is opened. The command that led to the question is not repeated
  // afterwards.
  EditStyleInDocument(doc, false, styleIndex);
}

class TParagraphCommands final : public TFrontExecutor {
 public:
  using TFrontExecutor::TFrontExecutor;

 protected:
  bool Claims(int32_t id) const override {
    return IsParagraphCommandBuilt(id) || IsParagraphDialogCommand(id) || IsListGalleryButton(id);
  }
  bool Allowed(int32_t id) override { return ParagraphCommandAllowed(id); }
  void Run(int32_t id, const TVarCommandParam*) override {
    TDoc* doc = GetCommandTargetDoc();
    if (!doc) return;
    // The outer number is kept and put back instead of being reset to 0, so a paragraph command
    // run from within another does not take the name away from the outer one.
    const int32_t outer = std::exchange(gRunningParagraphCommand, id);
    RunParagraphCommand(*doc, id);
    gRunningParagraphCommand = outer;
    RefreshFormAfterCommand(*doc);
  }
  int State(int32_t id) override {
    // The three gallery buttons get their state from the selection's list; the other ids use the
    // shell's stored state, or 0 if it has none.
    if (id < 9320 || id > 9322) return ShellCheckState(id).value_or(0);
    TDoc* doc = GetCommandTargetDoc();
    if (!doc) return 0;
    const TSelectionList current = SelectionList(*doc);
    // A state of 2 stands for a mixed selection, beside 1 for on and 0 for off.
    if (current.Mixed) return 2;
    const TAutoList* list = current.Handle != kNoObject ? doc->List(current.Handle) : nullptr;
    if (!list) return 0;
    if (id == 9320) return list->IsBulletLevel(std::max(current.Level, 0)) ? 1 : 0;
    if (id == 9321) return list->IsNumberedLevel(std::max(current.Level, 0)) ? 1 : 0;
    return list->GetListKind() == TListKind::MultiLevel ? 1 : 0;
  }
};

// ---- font commands ----

bool IsFontDialogCommand(int32_t id) {
  return IdIn(id, {12000, 12001, 12002, 12440, 12441, 12442, 12445});
}

// As with the paragraph ids, this list decides what is claimed and RunFontCommand what is done, so
// the two have to be extended together. Ids 12160 to 12169 are the underline kinds.
bool IsFontCommandBuilt(int32_t id) {
  return (id >= 12160 && id <= 12169) ||
         IdIn(id, {12020, 12040, 12120, 12140, 12170, 12171, 12180, 12200, 12210, 12215, 12220, 12240, 12260, 12280,
                   12285, 12300, 12310, 12320, 12340, 12360, 12380, 12400, 12500, 12520});
}

bool BrushIsOn() { return MouseToolState().Tool == TMouseTool::FormatBrush; }

// An on/off character property. Switching one on clears its partner.
void ToggleCharProperty(int32_t id, const TCharFormat& current, TCharFormat& request, bool brush) {
  // The partner's first value is only a placeholder; it is read only when hasPartner is true.
  TCharProp prop = TCharProp::Bold, partner = TCharProp::Bold;
  bool hasPartner = true;
  switch (id) {
    case 12120: prop = TCharProp::Bold; hasPartner = false; break;
    case 12140: prop = TCharProp::Italic; hasPartner = false; break;
    case 12170: prop = TCharProp::Strike; partner = TCharProp::DoubleStrike; break;
    case 12171: prop = TCharProp::DoubleStrike; partner = TCharProp::Strike; break;
    case 12210: prop = TCharProp::SmallCaps; partner = TCharProp::AllCaps; break;
    case 12215: prop = TCharProp::AllCaps; partner = TCharProp::SmallCaps; break;
    default: prop = TCharProp::Shadow; hasPartner = false; break;
  }
  const int32_t now = current[prop];
  int32_t value;
  // On the selection the value flips between 0 and 1, and a mixed one becomes 1. With the brush
  // there is a third state, as the brush may leave a property alone: clicking Bold again and again
  // goes from undefined to 1, then 0, then undefined.
  if (now == kUndefined32)
    value = 1;
  else if (brush && now == 0)
    value = kUndefined32;
  else
    value = now != 0 ? 0 : 1;
  request[prop] = value;
  // The partner is cleared only when the property goes on: turning on small capitals turns off all
  // capitals, while turning them off leaves the partner as it was. Shadow has two opponents, so
  // they are cleared separately.
  if (value == 1) {
    if (hasPartner) request[partner] = 0;
    if (prop == TCharProp::Shadow) {
      request[TCharProp::Emboss] = 0;
      request[TCharProp::Engrave] = 0;
    }
  }
  if (id == 12120) PlaySoundEvent(4200);
  if (id == 12140) PlaySoundEvent(4220);
}

void SetUnderline(int32_t id, const TCharFormat& current, TCharFormat& request, bool brush) {
  const int32_t kind = UnderlineKindOfCommand(id);
  const int32_t now = current[TCharProp::Underline];
  // Choosing the kind that is already there removes the underline, and another kind replaces it:
  // kind 2 over kind 1 gives 2, and a second click gives 0. The brush goes from 0 to undefined
  // first, so its next click sets the kind again.
  if (now == kUndefined32)
    request[TCharProp::Underline] = kind;
  else if (brush && now == 0)
    request[TCharProp::Underline] = kUndefined32;
  else
    request[TCharProp::Underline] = now == kind ? 0 : kind;
  PlaySoundEvent(4240);
}

void SetScript(int32_t id, const TCharFormat& current, TCharFormat& request, bool brush) {
  // The two commands share one property with the values 1 and 2, so setting one replaces the
  // other. A mixed selection equals neither value and takes the chosen one without a branch of its
  // own.
  const int32_t mine = id == 12180 ? 1 : 2;
  const int32_t now = current[TCharProp::Script];
  if (brush && now == 0)
    request[TCharProp::Script] = kUndefined32;
  else
    request[TCharProp::Script] = now == mine ? 0 : mine;
}

void StepFont(TDoc& doc, TCharProp prop, int32_t step) {
  TStepFontArgs args;
  args.Property = static_cast<int32_t>(prop);
  args.Step = step;
  PerformOperation(doc, OpCode::StepFontProperty, args);
}

// Highlight and font colour take the colour last chosen on the toolbar, or clear it when the
// selection already has that colour.
void SetToolbarColour(int32_t id, const TCharFormat& current, TCharFormat& request) {
  const TMouseToolState& tool = MouseToolState();
  const TCharProp prop = id == 12500 ? TCharProp::Highlight : TCharProp::Color;
  const int32_t colour = static_cast<int32_t>(id == 12500 ? tool.HighlightColor : tool.FontColor);
  // Character properties are signed 32-bit values, so the colours are cast before they are
  // compared and stored. A selection of several colours does not match and takes the toolbar's
  // colour.
  request[prop] = current[prop] == colour ? static_cast<int32_t>(0xFF000000) : colour;
}

void RunFontCommand(TDoc& doc, int32_t id) {
  // With the format brush active, the toggles, underlines and scripts below 12220 set up the brush
  // instead of the text. Copying and pasting formats, and ids from 12220 on, such as sizes and
  // colours, act on the document even then.
  const bool brush = BrushIsOn() && id != 12020 && id != 12040 && id < 12220;
  TMouseToolState& tool = MouseToolState();
  const TCharFormat current = brush ? tool.Brush : GetCommonCharFormat(doc, &doc.Selection(), nullptr);
  // The brush's request starts as the brush itself, so the other properties it carries survive the
  // change of one. For the selection it starts undefined, so only the property that is set can be
  // applied.
  TCharFormat request = brush ? tool.Brush : UndefinedCharRequest();
  switch (id) {
    case 12020:
      CopiedFormats().Char = current;
      CopiedFormats().CharFilled = true;
      RequestUIUpdate();
      return;
    case 12040: request = CopiedFormats().Char; break;
    case 12120:
    case 12140:
    case 12170:
    case 12171:
    case 12210:
    case 12215:
    case 12285: ToggleCharProperty(id, current, request, brush); break;
    case 12180:
    case 12200: SetScript(id, current, request, brush); break;
    // Cases that step a size, spacing or offset return at once, because the step operation does
    // the work and no common value has to be compared.
    case 12220: StepFont(doc, TCharProp::Size, -2); return;
    case 12240: StepFont(doc, TCharProp::Size, 2); return;
    case 12260: StepFont(doc, TCharProp::Size, kFontSizeStepDown); return;
    case 12280: StepFont(doc, TCharProp::Size, kFontSizeStepUp); return;
    case 12300: ScaleFontsWithDialog(doc); return;
    case 12310: PerformOperation(doc, OpCode::ShrinkPageCount); return;
    case 12320: {
      TResetFormattingArgs args;
      args.Kind = 1;
      PerformOperation(doc, OpCode::ResetFormatting, args);
      return;
    }
    case 12340: StepFont(doc, TCharProp::Spacing, -2); return;
    case 12360: StepFont(doc, TCharProp::Spacing, 2); return;
    case 12380: StepFont(doc, TCharProp::Offset, 1); return;
    case 12400: StepFont(doc, TCharProp::Offset, -1); return;
    case 12500:
    case 12520: SetToolbarColour(id, current, request); break;
    default:
      if (id >= 12160 && id <= 12169) SetUnderline(id, current, request, brush);
      break;
  }
  if (brush) {
    // The brush is only reloaded here; no operation is dispatched and the document stays as it is.
    tool.Brush = request;
    RequestUIUpdate();
    return;
  }
  UndefineEqualCharProps(request, current);
  // Language is left out so that pasting a copied font format does not change the language of the
  // text. This comes before the test for an empty request, so a format that differs in language
  // alone records no step.
  request[TCharProp::Language] = kUndefined32;
  if (IsCharFormatUndefined(request)) return;
  TFormatFontArgs args;
  args.Format = request;
  if (id == 12500 || (id == 12520 && !HasSelection(doc))) args.Options = 1;
  PerformOperation(doc, OpCode::FormatFont, args);
}

constexpr int32_t kClearLanguageHistory = 12600;

class TFontCommands final : public TFrontExecutor {
 public:
  using TFrontExecutor::TFrontExecutor;

 protected:
  bool Claims(int32_t id) const override {
    return IsFontCommandBuilt(id) || IsFontDialogCommand(id) || id == kClearLanguageHistory;
  }
  bool Allowed(int32_t id) override {
    if (IsFontDialogCommand(id)) {
      RefuseCommand(Reason::DialogNotAvailable);
      return false;
    }
    // The recently used languages are the program's, not a document's.
    if (id == kClearLanguageHistory) return true;
    if (!GetCommandTargetDoc()) return false;  // reason 0: no document
    // Until a font format has been copied there is nothing to paste, and the stored format would
    // hold only its initial values.
    if (id == 12040 && !CopiedFormats().CharFilled) {
      RefuseCommand(Reason::NoObjectAtSelection);
      return false;
    }
    return true;
  }
  void Run(int32_t id, const TVarCommandParam*) override {
    if (id == kClearLanguageHistory) {
      GetLangManager().ClearRecentLanguages();
      RequestUIUpdate();
      return;
    }
    TDoc* doc = GetCommandTargetDoc();
    if (!doc) return;
    RunFontCommand(*doc, id);
    RefreshFormAfterCommand(*doc);
  }
  int State(int32_t id) override { return ShellCheckState(id).value_or(0); }
};

// ---- the style box (209050): a style by name ----

constexpr const char* kAbsentStyleQuestion =
    "Style with name \"%s\" is absent from the document style list.\rAdd as new style to the document style list "
    "using the formatting of the selected text?";

// Whether a paragraph outside the selection (the caret's paragraph without one) is in the list.
bool ListUsedOutsideSelection(TDoc& doc, int32_t list) {
  // Starting from the caret's paragraph gives the right span when there is no selection, and keeps
  // that paragraph inside when there is one.
  int32_t first = doc.Caret.Par, last = doc.Caret.Par;
  if (HasSelection(doc)) {
    const TCompoundFragment& selection = doc.Selection();
    for (int32_t n = 0; n < selection.GetCount(); ++n) {
      // Both ends of each range are compared, so the direction of a range does not matter. The
      // result is one span: with ranges in paragraphs 2 to 3 and 7 to 8 and the caret in 8,
      // paragraph 5 counts as inside.
      first = std::min({first, selection.GetRange(n).Start.Par, selection.GetRange(n).End.Par});
      last = std::max({last, selection.GetRange(n).Start.Par, selection.GetRange(n).End.Par});
    }
  }
  for (int32_t par = 0; par < doc.ParagraphCount(); ++par)
    if ((par < first || par > last) && GetParFormatField(doc.Paragraph(par).Format, TParProp::List) == list) return true;
  return false;
}

// The list a style made from the selection carries: the selection's own, or a copy of it when
// other paragraphs use that list too, so that restyling the new style's paragraphs later
// leaves theirs as they are. No list (0) for a selection without one or of mixed lists.
int32_t ListForNewStyle(TDoc& doc, const TParFormat& selection) {
  const int32_t list = GetParFormatField(selection, TParProp::List);
  if (list == kUndefined32 || list <= 0) return 0;
  const TAutoList* used = doc.List(list);
  if (!used) return 0;
  // With no other user the style takes over the selection's handle. Otherwise a clone is added to
  // the document and its new handle returned, so this call may change the document's lists.
  return ListUsedOutsideSelection(doc, list) ? doc.AddList(CloneAutoList(*used)) : list;
}

// A name the document does not know becomes a new style, when the user agrees, made from the
// selection's formats and based on its style, then applied to the selection as one step.
void AddStyleFromSelection(TDoc& doc, const String& name) {
  if (MessageDlgFmtW(kAbsentStyleQuestion, name, TMsgDlgType::Confirm, MsgDlgButtons::Yes | MsgDlgButtons::No) !=
      ModalResult::Yes)
    return;
  // The new style is added to the style list inside `info`, and the operation receives that list
  // as a whole, together with the style to apply.
  auto info = std::make_unique<TFormatStyleListInfo>(&doc);
  const TParFormat par = SelectionParFormat(doc);
  const int32_t current = GetParFormatField(par, TParProp::Style);
  auto style = std::make_unique<TStyle>(&info->Styles);
  style->Name = name;
  style->DisplayName = name;
  style->CharFormat = GetCommonCharFormat(doc, &doc.Selection(), nullptr);
  style->ParFormat = par;
  // Paragraphs of different styles have no common style to build on, so the new style then has no
  // base.
  style->BasedOn = current != kUndefined32 && current >= 0 ? current : kNoStyle;
  // The index is taken before the style is added, because its paragraph format has to name the
  // style itself. With 12 styles in the list the new one gets 12, which relies on AddStyle
  // appending at the end.
  const int32_t index = info->Styles.Count();
  SetParFormatField(style->ParFormat, TParProp::Style, index);
  SetParFormatField(style->ParFormat, TParProp::List, ListForNewStyle(doc, par));
  info->StyleToApply = info->Styles.AddStyle(std::move(style));
  TFormatDocumentStylesArgs args;
  // The arguments take ownership of `info`, so StyleToApply has to be set before this line.
  args.Info = std::move(info);
  PerformOperation(doc, OpCode::FormatDocumentStyles, args);
}

class TStyleNameCommand final : public TFrontExecutor {
 public:
  using TFrontExecutor::TFrontExecutor;

 protected:
  bool Claims(int32_t id) const override { return id == 209050; }
  bool Allowed(int32_t) override { return GetCommandTargetDoc() != nullptr; }
  void Run(int32_t, const TVarCommandParam* param) override {
    TDoc* doc = GetCommandTargetDoc();
    if (!doc || !param) return;
    // A blank name is refused before the lookup, which would otherwise lead to the offer of adding
    // a nameless style.
    if (param->Value.empty()) {
      ShowWarning("This value cannot be blank.");
      return;
    }
    const int32_t index = doc->Styles.IndexOfName(param->Value);
    // A negative index means that the document has no style of that name. The style is then made
    // and applied by one operation in AddStyleFromSelection, while a known one is applied here.
    if (index < 0) {
      AddStyleFromSelection(*doc, param->Value);
    } else {
      TApplyStyleArgs args;
      args.StyleIndex = index;
      args.Reset = true;
      PerformOperation(*doc, OpCode::ApplyStyle, args);
    }
    RefreshFormAfterCommand(*doc);
  }
};

}  // namespace

std::unique_ptr<TAutoList> MakeGalleryList(int kind) {
  // The caller owns this clone, so clearing its picture handles leaves the gallery's own entry as
  // it was.
  std::unique_ptr<TAutoList> list = CloneAutoList(DefaultGalleryEntry(kind));
  // A picture bullet's shape belongs to the gallery's document, not to the one the list goes to.
  for (TListLevel& level : list->Levels) level.PictureBullet = 0;
  return list;
}

void InstallFormatCommands(TCommandManager& manager) {
  PutExecutorInFront<TParagraphCommands>(manager, TCommandRange::Paragraph);
  // The question reads gRunningParagraphCommand, so it is registered together with the executor
  // that sets that number.
  SetStyleListQuestion(AskAboutStyleControlledList);
  PutExecutorInFront<TFontCommands>(manager, TCommandRange::Font);
  PutExecutorInFront<TStyleNameCommand>(manager, TCommandRange::Argument);
}

}  // namespace qlx

/*
 * Runs the commands that create, go to, rename, delete and link to bookmarks, and holds the name
 * checks their editors use. The executor at the end decides whether a command may run from the
 * document, its selection and what is chosen in the bookmark panel, then hands over to one
 * function per command. Those functions change the document through PerformOperation, leave the
 * panel a name to choose at its next update and request that update. Since the panel's names and
 * choice are read by index, a pending update is run before a panel command starts. Rename and
 * delete finish by looking for links that now lead nowhere.
 */
#include "ui/panels/bookmarks/BookmarkCommands.h"

#include "engine/model/document/Doc.h"
#include "engine/model/fields/BookmarkNames.h"
#include "engine/model/fields/Field.h"
#include "engine/model/fields/FieldCodes.h"
#include "engine/operations/objects/BookmarkOperations.h"
#include "engine/operations/objects/FieldEvaluation.h"
#include "engine/operations/objects/HyperlinkOperations.h"
#include "engine/operations/objects/RangeObjects.h"
#include "engine/operations/selection/SelectionModel.h"
#include "engine/operations/selection/SelectionQueries.h"
#include "engine/operations/selection/ViewStates.h"
#include "engine/operations/undo/Operation.h"
#include "engine/operations/undo/OperationDispatcher.h"
#include "foundation/forms/MessageDialogs.h"
#include "foundation/settings/OptionalMessages.h"
#include "foundation/text/WordChars.h"
#include "platform/Locale.h"
#include "ui/dialogs/lists/StrEditDialogs.h"
#include "ui/document/commands/DocCommandSupport.h"
#include "ui/document/files/DocDispatcher.h"
#include "ui/document/window/DocForm.h"
#include "ui/panels/board/BoardPanels.h"
#include "ui/panels/board/ControlBoard.h"
#include "ui/panels/bookmarks/BookmarkPanel.h"
#include "ui/shell/commands/CommandAvailability.h"
#include "ui/commands/CommandManager.h"
#include "ui/commands/ExecutorLayers.h"
#include "ui/document/window/RefreshRequest.h"

#include <array>

namespace qlx {
namespace {

constexpr int32_t kGoToPanelBookmark = 4530, kNewBookmark = 4531, kRenamePanelBookmark = 4532,
                  kDeletePanelBookmarks = 4533, kLinkSelectionToPanelBookmark = 4536, kPanelNewBookmark = 4537,
                  kShowBookmarks = 4538;
// Given to the one-line editor through StrEditMaxLength right before it opens, for a new name and
// for a rename alike.
constexpr int32_t kBookmarkNameMaxLength = 40;
constexpr uint8_t kFormatBookmarksUndoName = 42, kFormatHyperlinksUndoName = 43;
constexpr uint8_t kHyperlinkFieldType = 88;
// The optional messages that offer to carry links over to a renamed bookmark, and to select
// the links left leading to no bookmark.
constexpr uint8_t kRetargetLinksMessage = 38, kSelectBrokenLinksMessage = 31;
// Its check state tells whether header and footer editing is on; running it while checked switches
// that off.
constexpr int32_t kHeaderFooterEditingCommand = 7200;
// "multiple bookmarks are selected in the Control Board above", "no bookmark selected in ..."
constexpr uint8_t kManyBookmarksChosenReason = 91, kNoBookmarkChosenReason = 99;

// Compared without regard to letter case, so "_picturebullets" is refused too. A name added here
// is covered by every check that goes through IsReservedBookmarkName.
constexpr std::array<const char16_t*, 1> kReservedBookmarkNames = {u"_PictureBullets"};
constexpr const char* kBlankName = "This value cannot be blank.";
constexpr const char* kReservedName = "\"%s\" is a reserved bookmark name. Please choose another name.";
constexpr const char* kBadCharacters =
    "A bookmark name can contain only letters, digits, and underscores, and cannot begin with a digit.";
// The name is passed once and shown twice: "%0:s" takes the first argument again.
constexpr const char* kDuplicateName =
    "Bookmark \"%s\" already exists.\rWould you like to delete the existing bookmark \"%0:s\" first?";

// RequestUIUpdate only marks that a refresh is due. This runs it at once for code that needs the
// panel up to date before its next step, and does nothing when no refresh is pending.
void RunPendingUIUpdateForBookmarks() {
  if (UIUpdateRequested()) UpdateUI();
}

// Names that differ only in letter case count as the same bookmark, so "Intro" clashes with
// "intro". The duplicate checks, the reserved names and the search for links rely on this one
// comparison.
bool SameBookmarkName(StringView a, StringView b) { return platform::CompareStrings(a, b, true) == 0; }

bool AgreesToReplaceBookmark(const String& name) {
  return MessageDlgFmtW(kDuplicateName, name, TMsgDlgType::Confirm, MsgDlgButtons::Yes | MsgDlgButtons::No) == ModalResult::Yes;
}

// What the rules forbid becomes "_", whatever an editor handed back.
String WithForbiddenCharactersReplaced(String name) {
  SanitizeBookmarkName(name);
  return name;
}

// The choice takes effect when the panel next updates, because a bookmark just added is not in its
// list yet. The refresh is requested even when the panel has not been made.
void ChoosePanelBookmarkAfterUpdate(const String& name) {
  if (TBookmarkPanel* panel = BookmarkPanelIfMade()) panel->ChooseAfterUpdate(name);
  RequestUIUpdate();
}

// New bookmark: the one-line editor offers a name from the selected text; a name already
// taken is shown in the panel before the user is asked whether it may go.
void NewBookmarkWithEditor(TDoc& doc) {
  // With nothing selected, the suggestion is asked for an empty range at the caret; with several
  // ranges selected, only the first one counts.
  TDocRange range{doc.Caret, doc.Caret};
  if (HasSelection(doc)) range = doc.Selection().GetRange(0);
  String name = SuggestBookmarkName(doc, range);
  StrEditMaxLength() = kBookmarkNameMaxLength;
  constexpr uint32_t kBookmarksHelp = 218125;
  // The name goes in as the suggestion and comes out as the typed text. The check turns a name
  // down when it breaks the rules, or when it is taken and the user answers No.
  const bool accepted = ExecuteStrEditDialog(name, "New bookmark", [&doc](const String& text) {
    if (!BookmarkNameFollowsRules(text)) return false;
    for (const String& existing : BookmarkNameList(doc))
      if (SameBookmarkName(existing, text)) {
        ChoosePanelBookmarkAfterUpdate(existing);
        // Without this the existing bookmark would be chosen only at a later refresh, after the
        // question about it had been answered.
        RunPendingUIUpdateForBookmarks();
        return AgreesToReplaceBookmark(text);
      }
    return true;
  }, kBookmarksHelp);
  if (!accepted) return;
  TBookmarkNameArgs args;
  args.Name = WithForbiddenCharactersReplaced(name);
  PerformOperation(doc, OpCode::InsertBookmark, args);
  ChoosePanelBookmarkAfterUpdate(args.Name);
}

void GoToPanelBookmark(TDoc& doc, TBookmarkPanel& panel) {
  const String name = panel.CurrentName();
  // While the panel's items are not valid its current name may not match the document, so nothing
  // is done.
  if (!panel.ItemsValid() || name.empty()) return;
  GoToBookmark(doc, name, false);
  RefreshFormAfterCommand(doc);
  panel.ChooseAfterUpdate(name);
  // The focus moves from the panel to the document's own window, so that typing goes on at the
  // bookmark.
  if (TDocDispatcher* dispatcher = GetDocDispatcher())
    if (TDocForm* form = dispatcher->FormOf(doc)) form->SetFocus();
  RequestUIUpdate();
}

// The links of the document that lead to the bookmark of this name in this document.
std::vector<TField*> LinksToBookmark(TDoc& doc, StringView name) {
  UpdateRangeObjects(doc);
  std::vector<TField*> links;
  for (TObjHandle handle : RangeBook(doc).RangeList) {
    TField* field = doc.RangeObjectOf(handle);
    if (!field || field->Kind != TRangeKind::Field || field->Type != kHyperlinkFieldType) continue;
    // An empty target with a bookmark name means a link inside this document. A link that has a
    // target is passed over even if its bookmark has the same name.
    const THyperlink link = ParseHyperlinkFieldCode(field->Code);
    if (link.Target.empty() && SameBookmarkName(link.Bookmark, name)) links.push_back(field);
  }
  return links;
}

// The links to the old name, when the user agrees, lead to the new one: one step for Undo.
void OfferToRetargetLinks(TDoc& doc, const String& oldName, const String& newName) {
  const std::vector<TField*> links = LinksToBookmark(doc, oldName);
  if (links.empty()) return;
  if (OptionalMessageDlg(OptionalMessageText(kRetargetLinksMessage), TMsgDlgType::Confirm, kRetargetLinksMessage) != ModalResult::Yes) return;
  // Handles and new codes are all gathered before the first operation, so the loop that changes
  // the document no longer touches the field pointers. Each link keeps its tooltip.
  std::vector<TSetFieldCodeArgs> changes;
  for (TField* link : links) {
    TSetFieldCodeArgs args;
    args.Object = doc.HandleOf(link);
    args.Text = BuildHyperlinkFieldCode({}, newName, ParseHyperlinkFieldCode(link->Code).Tooltip);
    changes.push_back(std::move(args));
  }
  // The mark is taken after the rename has been performed, so only the link changes are chained
  // together and the rename stays outside that step.
  const uint32_t before = LastOperationId(doc);
  for (const TSetFieldCodeArgs& args : changes) PerformOperation(doc, OpCode::SetFieldCode, args);
  NameAndChainStepsAfter(doc, before, kFormatHyperlinksUndoName);
}

// The links outside the headers and footers that lead to a bookmark the document no longer has.
std::vector<TDocRange> LinksToMissingBookmarks(TDoc& doc) {
  UpdateRangeObjects(doc);
  std::vector<std::pair<String, TDocRange>> links;
  for (TObjHandle handle : RangeBook(doc).RangeList) {
    const TField* field = doc.RangeObjectOf(handle);
    if (!field || field->Kind != TRangeKind::Field || field->Type != kHyperlinkFieldType) continue;
    // Links in headers and footers are left out because the selection offered later is made in the
    // text outside them.
    if (doc.GetStoryOfParagraph(field->Range.Start.Par) == TStory::HeadersFooters) continue;
    THyperlink link = ParseHyperlinkFieldCode(field->Code);
    if (link.Target.empty() && !link.Bookmark.empty()) links.emplace_back(std::move(link.Bookmark), field->Range);
  }
  // The lookups wait until the walk over the range list is over, and work on copied names and
  // ranges instead of field pointers.
  std::vector<TDocRange> broken;
  for (const auto& [bookmark, range] : links)
    if (!FindBookmarkByName(doc, bookmark)) broken.push_back(range);
  return broken;
}

// After bookmarks went or changed their names: when links are left leading nowhere, the user
// may have them all selected at once, to deal with them together.
void OfferToSelectBrokenHyperlinks(TDoc& doc) {
  const std::vector<TDocRange> links = LinksToMissingBookmarks(doc);
  if (links.empty()) return;
  if (OptionalMessageDlg(OptionalMessageText(kSelectBrokenLinksMessage), TMsgDlgType::Confirm, kSelectBrokenLinksMessage) !=
      ModalResult::Yes)
    return;
  // The links found all lie outside the headers and footers, so editing there is ended before they
  // are selected.
  if (TCommandManager* manager = GetCommandManager(); manager && manager->GetCheckState(kHeaderFooterEditingCommand) != 0)
    ExecuteCommand(kHeaderFooterEditingCommand);
  TCompoundFragment selection;
  for (const TDocRange& range : links) selection.AppendRange(range);
  NormalizeFragment(doc, selection);
  // When normalizing leaves no range, the user's selection and caret stay as they were.
  if (selection.GetCount() == 0) return;
  doc.Selection() = selection;
  NotifySelectionChanged(doc);
  doc.Caret = selection.GetRange(0).Start;
}

void RenamePanelBookmark(TDoc& doc, TBookmarkPanel& panel) {
  const int32_t renamed = panel.CurrentItem();
  if (renamed < 0) return;
  const String oldName = panel.Names()[static_cast<std::size_t>(renamed)];
  TField* bookmark = FindBookmarkByName(doc, oldName);
  if (!bookmark) return;
  // The operation names its object by handle, which is taken before the dialog opens.
  const TObjHandle handle = doc.HandleOf(bookmark);
  String name = oldName;
  StrEditMaxLength() = kBookmarkNameMaxLength;
  const bool accepted = ExecuteStrEditDialog(name, "Rename bookmark", [&panel, renamed](const String& text) {
    if (!BookmarkNameFollowsRules(text)) return false;
    // The bookmark being renamed may take its own name in other letters' case.
    const std::vector<String>& names = panel.Names();
    // Only the other items are compared. Changing "intro" to "Intro" therefore raises no question,
    // and since the comparison with the old name below is exact, it still counts as a rename.
    for (int32_t i = static_cast<int32_t>(names.size()) - 1; i >= 0; --i)
      if (i != renamed && SameBookmarkName(names[static_cast<std::size_t>(i)], text)) return AgreesToReplaceBookmark(text);
    return true;
  });
  if (!accepted || name == oldName) return;
  name = WithForbiddenCharactersReplaced(name);
  // A bookmark is a field whose code is its name, so setting the code renames it.
  TSetFieldCodeArgs args;
  args.Object = handle;
  args.Text = name;
  SetPendingUndoName(doc, kFormatBookmarksUndoName);
  PerformOperation(doc, OpCode::SetFieldCode, args);
  panel.ChooseAfterUpdate(name);
  // This must come before the search for broken links: links carried over to the new name no
  // longer lead to the old one, and only those left behind are offered for selection.
  OfferToRetargetLinks(doc, oldName, name);
  OfferToSelectBrokenHyperlinks(doc);
  RefreshFormAfterCommand(doc);
  RequestUIUpdate();
}

// Every chosen bookmark goes in one step for Undo; the first unchosen one after the current
// item (or before it, at the end of the list) stays chosen.
void DeletePanelBookmarks(TDoc& doc, TBookmarkPanel& panel) {
  const std::vector<int32_t> chosen = panel.ChosenItems();
  if (chosen.empty()) return;
  const std::vector<String>& names = panel.Names();
  std::vector<bool> isChosen(names.size(), false);
  for (int32_t i : chosen) isChosen[static_cast<std::size_t>(i)] = true;
  String kept;
  const int32_t count = static_cast<int32_t>(names.size());
  // Take A, B, C, D with B and C chosen and C current: the search starts at C and keeps D. With C
  // and D chosen and D current it finds nothing, and the loop below, going back from the end,
  // keeps B. When all are chosen the name stays empty. A current item of -1 starts the search at
  // the first name.
  for (int32_t i = std::max(0, panel.CurrentItem()); i < count && kept.empty(); ++i)
    if (!isChosen[static_cast<std::size_t>(i)]) kept = names[static_cast<std::size_t>(i)];
  for (int32_t i = count - 1; i >= 0 && kept.empty(); --i)
    if (!isChosen[static_cast<std::size_t>(i)]) kept = names[static_cast<std::size_t>(i)];
  // The names are copied because the list belongs to the panel and the indexes hold only for its
  // present state.
  std::vector<String> doomed;
  for (int32_t i : chosen) doomed.push_back(names[static_cast<std::size_t>(i)]);
  const uint32_t before = LastOperationId(doc);
  for (const String& name : doomed) {
    TBookmarkNameArgs args;
    args.Name = name;
    PerformOperation(doc, OpCode::RemoveBookmark, args);
  }
  NameAndChainStepsAfter(doc, before, kFormatBookmarksUndoName);
  panel.ChooseAfterUpdate(kept);
  OfferToSelectBrokenHyperlinks(doc);
  RefreshFormAfterCommand(doc);
  RequestUIUpdate();
}

// The selection becomes one link to the bookmark; links it held before give way, as one
// step for Undo.
void LinkSelectionToPanelBookmark(TDoc& doc, TBookmarkPanel& panel) {
  const String name = panel.CurrentName();
  if (name.empty()) return;
  const uint32_t before = LastOperationId(doc);
  // The old links are removed before the new one goes in. Both operations come after the mark, so
  // one Undo brings the old links back.
  PerformOperation(doc, OpCode::DeactivateSelectedHyperlinks);
  TInsertHyperlinkArgs args;
  args.Code = BuildHyperlinkFieldCode({}, name, {});
  PerformOperation(doc, OpCode::InsertHyperlink, args);
  NameAndChainStepsAfter(doc, before, kFormatHyperlinksUndoName);
  panel.ChooseAfterUpdate(name);
  RefreshFormAfterCommand(doc);
  RequestUIUpdate();
}

// These commands act on what is chosen in the panel, so they need the panel to exist and a
// bookmark to be chosen.
bool IsPanelBookmarkCommand(int32_t id) {
  return id == kGoToPanelBookmark || id == kRenamePanelBookmark || id == kDeletePanelBookmarks ||
         id == kLinkSelectionToPanelBookmark;
}

class TBookmarkCommands final : public TFrontExecutor {
 public:
  using TFrontExecutor::TFrontExecutor;

 protected:
  // A new command id has to be added here, and handled in Allowed and Run as well.
  bool Claims(int32_t id) const override {
    return IsPanelBookmarkCommand(id) || id == kNewBookmark || id == kPanelNewBookmark || id == kShowBookmarks;
  }
  // The order of the tests decides which reason the user gets: no bookmarks at all comes before a
  // missing selection, and that before the choice in the panel. A panel not made yet counts as
  // nothing chosen. With three bookmarks chosen, delete is allowed, while go to, rename and link
  // are refused with reason 91.
  bool Allowed(int32_t id) override {
    TDoc* doc = GetCommandTargetDoc();
    if (!doc) return false;  // reason 0: no document
    if (id == kNewBookmark || id == kPanelNewBookmark) return true;
    if (BookmarkNamesInOrder(*doc).empty()) return Refuse(Reason::NoBookmarks);
    if (id == kShowBookmarks) return true;
    if (id == kLinkSelectionToPanelBookmark) {
      if (AreObjectsSelected()) return Refuse(Reason::ObjectsSelected);
      if (!HasSelection(*doc)) return Refuse(Reason::NothingSelected);
    }
    TBookmarkPanel* panel = BookmarkPanelIfMade();
    const std::size_t chosen = panel ? panel->ChosenItems().size() : 0;
    if (chosen == 0) return Refuse(kNoBookmarkChosenReason);
    if (chosen > 1 && id != kDeletePanelBookmarks) return Refuse(kManyBookmarksChosenReason);
    return true;
  }
  void Run(int32_t id, const TVarCommandParam*) override {
    if (id == kShowBookmarks) {
      ShowControlBoardPanel(BoardPanel::Bookmarks);
      return;
    }
    TDoc* doc = GetCommandTargetDoc();
    if (!doc) return;
    if (id == kNewBookmark || id == kPanelNewBookmark) {
      NewBookmarkWithEditor(*doc);
      return;
    }
    TBookmarkPanel* panel = BookmarkPanelIfMade();
    if (!panel) return;
    // Must come before the panel is read, as a choice left by an earlier command may still be
    // waiting for its update.
    RunPendingUIUpdateForBookmarks();
    // A bookmark previewed under the pointer stands as the selection: the user's own comes
    // back before anything changes (going to a bookmark keeps the place the preview shows).
    if (id == kGoToPanelBookmark) CommitHoverPreview(*doc, false);
    else EndHoverPreview(*doc);
    switch (id) {
      case kGoToPanelBookmark: GoToPanelBookmark(*doc, *panel); return;
      case kRenamePanelBookmark: RenamePanelBookmark(*doc, *panel); return;
      case kDeletePanelBookmarks: DeletePanelBookmarks(*doc, *panel); return;
      case kLinkSelectionToPanelBookmark: LinkSelectionToPanelBookmark(*doc, *panel); return;
      default: return;
    }
  }

 private:
  // Records the reason and returns false, so that Allowed can refuse in a single return.
  static bool Refuse(uint8_t reason) {
    RefuseCommand(reason);
    return false;
  }
};

}  // namespace

bool IsReservedBookmarkName(StringView name) {
  for (const char16_t* reserved : kReservedBookmarkNames)
    if (SameBookmarkName(name, reserved)) {
      ShowInformationFmtW(kReservedName, reserved);
      return true;
    }
  return false;
}

// The tests stop at the first failure, so the user sees one message at most. Duplicates are left
// to the caller, which knows whether a bookmark is being added or renamed.
bool BookmarkNameFollowsRules(const String& name) {
  if (name.empty()) {
    ShowInformation(kBlankName);
    return false;
  }
  if (IsReservedBookmarkName(name)) return false;
  // SanitizeBookmarkName changes the string it is given and reports whether it had to. Working on
  // a copy leaves the typed name alone: "my name" is refused with a message, not quietly turned
  // into "my_name".
  String copy = name;
  if (SanitizeBookmarkName(copy)) {
    ShowInformation(kBadCharacters);
    return false;
  }
  return true;
}

void InstallBookmarkCommands(TCommandManager& manager) {
  PutExecutorInFront<TBookmarkCommands>(manager, TCommandRange::EditInsert);
}

}  // namespace qlx

/*
 * Decides whether a command can be used now, and records why not. IsEnabledInRange sends ids from
 * 200000 up to the argument rules and the others to the rule function of their range. Those
 * functions chain small tests on the target document with &&, so the first test that fails stops
 * the chain and leaves its reason in the command manager. The order of the tests therefore decides
 * which reason the user gets, and a document test has to stand before any code that dereferences
 * the document.
 */
#include "ui/shell/commands/CommandAvailability.h"

#include "engine/layout/view/DocView.h"
#include "engine/model/document/Doc.h"
#include "engine/model/fields/Field.h"
#include "engine/model/paragraphs/Par.h"
#include "engine/operations/statistics/EditingTime.h"
#include "engine/operations/formatting/InsertionFormat.h"
#include "engine/operations/undo/Operation.h"
#include "engine/operations/selection/SelectionQueries.h"
#include "engine/operations/text/TextBoundaries.h"
#include "engine/operations/selection/ViewStates.h"
#include "foundation/settings/OptionRecords.h"
#include "engine/operations/tables/TableQueries.h"
#include "engine/operations/tables/TableSelection.h"
#include "engine/model/shapes/DocGraphic.h"
#include "engine/model/shapes/Shape.h"
#include "engine/operations/objects/BookmarkOperations.h"
#include "engine/operations/objects/RangeObjects.h"
#include "platform/Application.h"
#include "platform/Screens.h"
#include "engine/writers/saving/SaveDispatcher.h"
#include "ui/dialogs/format/FontFormatDialog.h"
#include "ui/dialogs/format/ParFormatDialog.h"
#include "ui/document/clipboard/ClipboardManager.h"
#include "ui/document/files/DocDispatcher.h"
#include "ui/document/keys/DocEditCommands.h"
#include "ui/document/window/DocForm.h"
#include "ui/document/mouse/HeaderFooterEditing.h"
#include "ui/document/clipboard/ScrapoBank.h"
#include "ui/document/files/SelectedDocuments.h"
#include "ui/commands/CommandManager.h"
#include "ui/shell/window/DocBar.h"
#include "ui/document/window/FullScreenElements.h"
#include "ui/shell/window/MainForm.h"

#include <algorithm>
#include <initializer_list>

namespace qlx {
namespace {

// Plain-text codes of the break characters.
constexpr char16_t kPageBreakChar = 3, kColumnBreakChar = 6, kSectionBreakChar = 8;

// Returns false so that a rule can record its reason and refuse in one return statement. Without a
// command manager the refusal still holds, but no reason is kept.
bool RefuseByRule(uint8_t reason) {
  if (TCommandManager* manager = GetCommandManager()) manager->SetUnavailableReason(reason);
  return false;
}

// The reason is written just when the condition fails. The condition itself is worked out before
// the call, so anything it dereferences must be checked earlier in the && chain.
bool PassOrRefuse(bool ok, uint8_t reason) { return ok || RefuseByRule(reason); }

bool IsOneOf(int32_t id, std::initializer_list<int32_t> ids) { return std::find(ids.begin(), ids.end(), id) != ids.end(); }
bool IsBetween(int32_t id, int32_t first, int32_t last) { return id >= first && id <= last; }

TDocForm* DocFormOf(TDoc& doc) {
  TDocDispatcher* dispatcher = GetDocDispatcher();
  return dispatcher ? dispatcher->FormOf(doc) : nullptr;
}

// Without a dispatcher the count is 0, so rules that ask for two documents, or for the one with a
// given number, refuse.
size_t OpenDocumentCount() {
  TDocDispatcher* dispatcher = GetDocDispatcher();
  return dispatcher ? dispatcher->Documents().size() : 0;
}

size_t DocBarSelectionCount() {
  TMainForm* form = GetMainForm();
  return form ? form->DocBar().Selected().size() : 0;
}

bool IsScrapoBankDoc(const TDoc& doc) { return CurrentSaveHost().IsScrapoBank(doc); }

// The table paste variants need cells copied by this program (their selection kind travels
// with the copy), no selection and the caret in a table; new columns come only from a column
// block or a whole table.
bool CanPasteIntoTableAtCaret(int32_t id, TDoc& doc) {
  TClipboardManager* clipboard = GetClipboardManager();
  // A missing clipboard manager is treated like cells of unknown kind, and both are refused on the
  // next line.
  const uint8_t kind = clipboard ? clipboard->TableClipboardKind() : TClipboardManager::kUnknownTableKind;
  if (!PassOrRefuse(kind != TClipboardManager::kUnknownTableKind, Reason::NoClipboardData)) return false;
  if (HasSelection(doc)) return RefuseByRule(Reason::NoActiveDocument);
  if (!PassOrRefuse(IsTableParagraph(doc, doc.Caret.Par), Reason::NoTableSelected)) return false;
  const bool columns = kind == static_cast<uint8_t>(TTableSelectionKind::ColumnBlock) ||
                       kind == static_cast<uint8_t>(TTableSelectionKind::WholeTable);
  // The kind of the copied cells matters to 3382 alone; the other table pastes have passed by now.
  return id != 3382 || PassOrRefuse(columns, Reason::NoClipboardData);
}

// The common tests on the command target document; each records its reason when it fails.
class TRuleTests {
 public:
  // A null document is allowed here, and the tests treat it differently. NoObjects,
  // NotOnlyRowEnds, NotInNotes, SingleRange and NotNotesSpanning pass without one, while
  // Selection, PrintLayout and NotDraftWrapped refuse. A rule that needs a document must therefore
  // ask Document() itself and not count on the other tests.
  explicit TRuleTests(TDoc* doc) : Doc(doc) {}

  TDoc* Doc;

  bool Document() const { return PassOrRefuse(Doc != nullptr, Reason::NoActiveDocument); }
  bool NoObjects() const { return PassOrRefuse(!Doc || Doc->SelectedShapes.empty(), Reason::ObjectsSelected); }
  bool Selection() const { return PassOrRefuse(Doc && HasSelection(*Doc), Reason::NothingSelected); }
  bool NotOnlyRowEnds() const { return PassOrRefuse(!Doc || !OnlyRowEndsAtSelection(*Doc), Reason::OnlyRowEnds); }
  bool NotHeaderFooter() const { return PassOrRefuse(!EditingHeaderFooter(), Reason::HeaderFooterEdited); }
  bool NotInNotes() const { return PassOrRefuse(!Doc || !IsSelectionInNotes(*Doc), Reason::NotesSelected); }
  bool NotFormatBrush() const { return PassOrRefuse(MouseToolState().Tool != TMouseTool::FormatBrush, Reason::FormatBrushOn); }
  bool SingleRange() const { return PassOrRefuse(!Doc || IsSelectionContiguous(*Doc), Reason::MultipleSelection); }
  // View mode 0 is the one accepted here, whereas NotDraftWrapped below turns down mode 2 and
  // accepts the rest.
  bool PrintLayout() const { return PassOrRefuse(Doc && Doc->ViewMode == 0, Reason::NotPrintLayout); }
  bool NotPrintPreview() const { return PassOrRefuse(!InPrintPreview(), Reason::PrintPreviewOn); }
  bool NotNotesSpanning() const { return PassOrRefuse(!Doc || !SelectionSpansNotes(*Doc), Reason::MultipleNotesSelected); }
  bool NotDraftWrapped() const { return PassOrRefuse(Doc && Doc->ViewMode != 2, Reason::DraftWrapToWindow); }
  // Text selected, or else shapes selected as objects.
  bool SelectionOrShapes() const {
    // Selected text takes precedence: shapes are not looked at then, and the answer depends on
    // whether the text is more than row end marks.
    if (Doc && HasSelection(*Doc)) return NotOnlyRowEnds();
    return PassOrRefuse(Doc && !Doc->SelectedShapes.empty(), Reason::NothingSelected);
  }

  bool EditingHeaderFooter() const {
    TDocRange range;
    // The range is filled in but not used; just the success of the lookup counts.
    return Doc && GetEditedHeaderFooterRange(*Doc, range);
  }
  // A header or footer is edited on a page of a section after the first.
  bool EditedPageHasPreviousSection() const {
    TDocForm* form = Doc ? DocFormOf(*Doc) : nullptr;
    // The qualifier is needed because the member of the same name would hide the free function
    // that takes a form.
    return form && qlx::EditedPageHasPreviousSection(*form);
  }
  bool InPrintPreview() const {
    // A document without a form counts as not being in print preview, so NotPrintPreview passes
    // for it.
    TDocForm* form = Doc ? DocFormOf(*Doc) : nullptr;
    return form && form->View().PrintPreview();
  }
};

bool AnyDocumentNeedsSaving() {
  // One document with something to save is enough. The ScrapoBank is asked last, and it can enable
  // the command even when no document is open.
  if (TDocDispatcher* dispatcher = GetDocDispatcher())
    for (const TDoc* doc : dispatcher->Documents())
      if (doc->IsSaveEnabled()) return true;
  TClipboardManager* clipboard = GetClipboardManager();
  // The bank is fetched after ScrapoBankExists has confirmed it, here and in the paste rules.
  return clipboard && clipboard->ScrapoBankExists() && clipboard->GetScrapoBank().IsModified();
}

bool AnyWritingTimeToReset() {
  // Times held in the memory count as well as those of open documents, so the command can be
  // available with no document open.
  if (!EditingTimeMemory().empty()) return true;
  if (TDocDispatcher* dispatcher = GetDocDispatcher())
    for (TDoc* doc : dispatcher->Documents())
      if (EditingTimeOf(*doc).Milliseconds != 0) return true;
  return false;
}

// Several paragraphs in the selection, all in one story.
bool SpansParagraphs(TDoc& doc) {
  if (!HasSelection(doc)) return false;
  // Looks at the first range alone, which is why the callers test SingleRange first. A selection
  // within one paragraph gives equal numbers and so false.
  const TDocRange& range = doc.Selection().GetRange(0);
  return range.End.Par > range.Start.Par;
}

bool HasBookmarks(const TDoc& doc) {
  const auto& objects = doc.RangeObjects();
  // Entries of the object list can be null, so each is checked before its kind is read.
  return std::any_of(objects.begin(), objects.end(),
                     [](const std::unique_ptr<TField>& f) { return f && f->Kind == TRangeKind::Bookmark; });
}

bool HasLockedRanges(TDoc& doc) {
  // The range objects are updated before the lock list is read, so asking for the state also does
  // work on the document.
  UpdateRangeObjects(doc);
  return !RangeBook(doc).LockList.empty();
}

bool SelectionTouchesTable(TDoc& doc) {
  // With nothing selected the caret serves as an empty range, so the loop tests exactly the
  // caret's paragraph. The end paragraph is included, and one table paragraph is enough.
  const TDocRange range = HasSelection(doc) ? doc.Selection().GetRange(0) : TDocRange{doc.Caret, doc.Caret};
  for (int32_t par = range.Start.Par; par <= range.End.Par && par < doc.ParagraphCount(); ++par)
    if (IsTableParagraph(doc, par)) return true;
  return false;
}

bool FirstSelectedParagraphStartsWithText(TDoc& doc) {
  const int32_t par = HasSelection(doc) ? doc.Selection().GetRange(0).Start.Par : doc.Caret.Par;
  // A first character up to and including the space counts as blank. That covers a tab and the
  // break codes 3, 6 and 8 as well as the space itself.
  return par >= 0 && par < doc.ParagraphCount() && doc.Paragraph(par).GetChar(0) > u' ';
}

// The zoom follows the window's width (page width or text width): there is nothing to
// scroll sideways.
bool ZoomFitsWidth(const TDoc& doc) { return doc.ZoomKind == 1 || doc.ZoomKind == 3 || doc.ZoomKind == 4; }

// Pictures are selected (as objects or inside the text selection) and one of them has more
// distinct colours than the reduction would keep.
bool PicturesHaveMoreColors(TDoc& doc, int32_t colours) {
  std::vector<TObjHandle> shapes;
  CollectSelectedObjects(doc, &shapes, nullptr, CollectFlag::Pictures);
  // Shapes selected as objects are added to those collected from the selection, and the search
  // keeps a shape found both ways from being listed twice.
  for (TObjHandle h : doc.SelectedShapes)
    if (std::find(shapes.begin(), shapes.end(), h) == shapes.end()) shapes.push_back(h);
  // Handles without a shape or without picture data are dropped here. The colour count below
  // dereferences ShapeOf without a check and relies on this.
  std::erase_if(shapes, [&](TObjHandle h) {
    const TShape* shape = doc.ShapeOf(h);
    return !shape || !shape->Graphic().HasData();
  });
  if (!PassOrRefuse(!shapes.empty(), Reason::NoPictureSelected)) return false;
  // The comparison is strict: a picture with exactly 16 colours does not qualify for a reduction
  // to 16, one with 17 does. One such picture among several is enough.
  const bool reducible = std::any_of(shapes.begin(), shapes.end(),
                                     [&](TObjHandle h) { return doc.ShapeOf(h)->Graphic().GetColorCount() > colours; });
  return PassOrRefuse(reducible, Reason::TooFewPictureColors);
}

// --- 100-2999 ---
bool IsFileCommandEnabled(int32_t id, const TRuleTests& t) {
  // These ids are enabled whatever the state, even with no document open. An id added here no
  // longer reaches the switch, so its case there would have no effect.
  if (IsOneOf(id, {100, 105, 120, 122, 123, 125, 233, 340, 831, 343, 345, 346, 351, 352, 355, 620, 660, 1200, 1245, 1250, 1270}) ||
      IsBetween(id, 640, 647) || IsBetween(id, 1000, 1099) || IsBetween(id, 1310, 1312) || IsBetween(id, 1500, 1506))
    return true;
  switch (id) {
    // 170 asks about the target document, while 1429 asks about the documents selected in the
    // document bar. Both need at least one that may be deleted.
    case 170: return PassOrRefuse(!GetDeletableDocuments(false).empty(), Reason::NoDocumentsSelectedForDelete);
    case 1429: return PassOrRefuse(!GetDeletableDocuments(true).empty(), Reason::NoDocumentsSelectedForDelete);
    // The document test comes first because the next one dereferences the document.
    case 180: return t.Document() && PassOrRefuse(t.Doc->IsSaveEnabled(), Reason::NotSaveRequired);
    case 220: return PassOrRefuse(AnyDocumentNeedsSaving(), Reason::NoDocumentNeedsSaving);
    // Closing the program under an open dialog would pull the window from under it.
    case 360: return !platform::ModalWindowOpen();
    case 702: case 704: case 705: case 800: case 850: case 860: case 863: case 870: case 880: case 890:
      return t.Document() && t.NoObjects();
    case 706: return t.NotFormatBrush();
    case 810: case 811: return false;
    // The two commands share their tests, and 845 alone is also refused in print preview.
    case 816: case 845: return t.Document() && t.NoObjects() && (id != 845 || t.NotPrintPreview());
    case 828: return true;  // the proofing area answers for the checker itself
    case 864: return t.Document() && t.NoObjects() && t.Selection();
    case 1260:
      // Being the ScrapoBank is tested before being untitled, so a document that is both gets the
      // ScrapoBank reason.
      return t.Document() && PassOrRefuse(!IsScrapoBankDoc(*t.Doc), Reason::ActiveIsScrapoBank) &&
             PassOrRefuse(!t.Doc->ModeFlag(DocMode::Untitled), Reason::NewlyCreated);
    // No reason of its own exists for a time that is already zero: the refusal keeps the
    // range's first reason.
    case 1400: return t.Document() && PassOrRefuse(EditingTimeOf(*t.Doc).Milliseconds != 0, Reason::NoActiveDocument);
    case 1401: return AnyWritingTimeToReset();
    case 1420: return PassOrRefuse(OpenDocumentCount() > 1, Reason::FewerThanTwoDocuments);
    default:
      // These commands act on a choice of documents, so two must be selected in the document bar;
      // having two open is not enough. 1429 has its own case above and accepts a single one.
      if (IsBetween(id, 1421, 1428)) return PassOrRefuse(DocBarSelectionCount() > 1, Reason::FewerThanTwoDocuments);
      return t.Document();
  }
}

// --- 3000-5999 ---
bool IsEditCommandEnabled(int32_t id, const TRuleTests& t) {
  if (IsOneOf(id, {3370, 3485, 3486, 3669, 3670, 3671, 3672, 3675, 3676, 3678, 3679, 3682, 4227, 4548, 5105, 5215, 5260}) ||
      IsBetween(id, 4230, 4242))
    return true;
  // Stands before the document test, because this command depends on the contents of the
  // ScrapoBank and not on an open document.
  if (id == 3460) {
    TClipboardManager* clipboard = GetClipboardManager();
    return PassOrRefuse(clipboard && clipboard->ScrapoBankExists() && !clipboard->GetScrapoBank().IsEmpty(),
                 Reason::ScrapoBankEmpty);
  }
  // From here on a document exists, which the reference on the next line depends on.
  if (!t.Document()) return false;
  TDoc& doc = *t.Doc;
  switch (id) {
    case 3002: case 3022: case 3080: case 3081: case 3082: case 3083: case 3805: case 3810:
      // 3805 needs print layout on top of the tests it shares with the others.
      return t.NotHeaderFooter() && t.NotInNotes() && t.NoObjects() && (id != 3805 || t.PrintLayout());
    case 3200: case 3640: case 3641: case 3740: return true;
    case 3340: case 3420: case 3680: case 5250: return t.SelectionOrShapes();
    case 3360: case 3380: case 3400: return t.NotOnlyRowEnds();
    // The row end test runs before the table paste test, so its reason is the one recorded when
    // both would refuse.
    case 3381: case 3382: case 3383: case 3384: return t.NotOnlyRowEnds() && CanPasteIntoTableAtCaret(id, doc);
    case 3440: case 3445:
      return PassOrRefuse(!IsScrapoBankDoc(doc), Reason::ActiveIsScrapoBank) && t.SelectionOrShapes();
    case 3480: {
      // The ScrapoBank cannot be pasted into itself, so the target document is checked before the
      // contents of the bank.
      if (!PassOrRefuse(!IsScrapoBankDoc(doc), Reason::ActiveIsScrapoBank)) return false;
      TClipboardManager* clipboard = GetClipboardManager();
      return PassOrRefuse(clipboard && clipboard->ScrapoBankExists() && !clipboard->GetScrapoBank().IsEmpty(),
                   Reason::ScrapoBankEmpty) &&
             t.NotOnlyRowEnds() && t.NoObjects();
    }
    case 3500:
      return t.NoObjects() && t.Selection() && PassOrRefuse(!SelectionHasNoteEndMark(doc), Reason::NoteLastMarkSelected) &&
             t.NotOnlyRowEnds();
    case 3510: return t.NotFormatBrush() && t.NoObjects();
    case 3511:
      // Either a copied font format or a copied paragraph format will do. The narrower commands
      // 9040 and 12040 each ask for their own kind.
      return t.NotFormatBrush() &&
             PassOrRefuse(FontFormatClipboard().Filled || ParFormatClipboard().Filled, Reason::NoFormatCopied) && t.NoObjects();
    case 3595:
      return t.NotHeaderFooter() && PassOrRefuse(!SelectionTouchesTable(doc), Reason::SelectionHasTables) && t.NotInNotes() &&
             PassOrRefuse(FirstSelectedParagraphStartsWithText(doc), Reason::FirstParagraphBlank) && t.NoObjects();
    case 3840: case 3880: return PassOrRefuse(CanUndo(doc), Reason::NothingToUndo);
    case 3860: case 3900: return PassOrRefuse(CanRedo(doc), Reason::NothingToRedo);
    case 3920:
      // A selection and a single range are established before SpansParagraphs, which reads the
      // first range alone.
      return t.Selection() && t.SingleRange() && PassOrRefuse(SpansParagraphs(doc), Reason::SingleParagraph) &&
             t.NotNotesSpanning() && t.NoObjects();
    case 3925: return t.SingleRange() && t.NoObjects();
    case 3930: case 3931:
      return t.Selection() && t.SingleRange() && PassOrRefuse(SpansParagraphs(doc), Reason::SingleParagraph) &&
             PassOrRefuse(!SelectionTouchesTable(doc), Reason::SelectionHasTables) && t.NotInNotes() &&
             PassOrRefuse(!SelectionHasBreakCharacters(doc), Reason::BreaksSelected) && t.NoObjects();
    case 3980: case 4000: case 4020: case 4025: case 4030: case 4040:
      // With nothing selected the word at the caret stands in for the selection, so the command is
      // refused just when there is no word there either.
      return t.NoObjects() && (HasSelection(doc) || PassOrRefuse(GetWordAtPos(doc, doc.Caret).Length > 0, Reason::NothingSelected));
    case 4510: case 4511: return t.NotHeaderFooter() && t.NoObjects() && PassOrRefuse(HasBookmarks(doc), Reason::NoBookmarks);
    case 4531: case 4537: case 4600: case 5295: case 5300: case 5301: case 5303:
      // The first three tests hold for the whole group. Each later line has the form "not this id,
      // or the extra test passes", so 5300 skips both, 4531 gets the notes test and 4600 gets the
      // table test.
      return t.NotOnlyRowEnds() && t.NotHeaderFooter() && t.NoObjects() &&
             (!IsOneOf(id, {4531, 4537}) || t.NotNotesSpanning()) &&
             (!IsOneOf(id, {4600, 5295}) ||
              // A table of contents or an index is paragraphs of the text: set in a cell, it
              // would split the row it stands in.
              (t.NotInNotes() && PassOrRefuse(!SelectionTouchesTable(doc), Reason::SelectionHasTables)));
    case 4540: return t.NotNotesSpanning();
    case 5050: case 5051: case 5052: case 5074: return t.NotHeaderFooter() && t.NoObjects();
    case 5350: return t.NoObjects() && t.NotHeaderFooter();
    case 5351:
      // Checks that there is a selection before working out which of its ranges can still be
      // locked; an empty result means that all of it is locked already.
      return t.NotHeaderFooter() && PassOrRefuse(HasLockedRanges(doc), Reason::NoLockedSelection) && t.NoObjects() &&
             PassOrRefuse(HasSelection(doc), Reason::NothingSelected) &&
             PassOrRefuse(!SelectedRangesToLock(doc).empty(), Reason::SelectionAlreadyLocked);
    // The locked fragments lie in the body: exclude and delete wait until a header is left.
    case 5352: case 5353: return t.NotHeaderFooter();
    default:
      // Rows whose state lives in the side panels and the find window are answered by their
      // executors; everything else of the range needs the text, not shapes, selected.
      if (IsOneOf(id, {3669, 3670, 3678, 3679, 3700, 4225, 4226, 4541, 4545, 4546, 4547, 4550, 4555, 4560, 4561, 4565}) ||
          IsBetween(id, 4530, 4538) || IsBetween(id, 4601, 4655) || IsBetween(id, 5055, 5086) || IsBetween(id, 5200, 5213) ||
          IsBetween(id, 5305, 5335) || IsBetween(id, 5351, 5355) || IsBetween(id, 5810, 5813))
        return true;
      return t.NoObjects();
  }
}

// --- 6000-8999 ---
bool IsViewCommandEnabled(int32_t id, const TRuleTests& t) {
  // These ids need neither a document nor a particular view. What is listed here does not reach
  // the switch or the ranges in its default branch.
  if (IsOneOf(id, {6400, 6501, 6502, 7000, 8121}) || IsBetween(id, 6420, 6479) || IsBetween(id, 8140, 8143)) return true;
  switch (id) {
    case 6000: return t.Document() && t.NotPrintPreview();
    // In print preview the preview reason is given, even if the view is not print layout either.
    case 6020: return t.Document() && t.NotPrintPreview() && t.PrintLayout();
    case 6060: case 6065:
      // Both commands need the rulers to be shown in full screen, and 6065 needs print layout as
      // well.
      return t.Document() && t.NotDraftWrapped() &&
             PassOrRefuse(FullScreenShows(FullScreenKeeps::Rulers), Reason::HiddenInFullScreen) &&
             (id != 6065 || t.PrintLayout());
    case 6070: case 6071: case 6072:
      // No document is asked for: these commands depend just on whether full screen keeps the
      // toolbars.
      return PassOrRefuse(FullScreenShows(FullScreenKeeps::Toolbars), Reason::HiddenInFullScreen);
    case 6080:
      return t.Document() && PassOrRefuse(FullScreenShows(FullScreenKeeps::ScrollBars), Reason::HiddenInFullScreen) &&
             PassOrRefuse(!ZoomFitsWidth(*t.Doc), Reason::NoActiveDocument) && t.NotDraftWrapped();
    case 6081: return t.Document() && PassOrRefuse(FullScreenShows(FullScreenKeeps::ScrollBars), Reason::HiddenInFullScreen);
    case 6100: return t.Document() && PassOrRefuse(FullScreenShows(FullScreenKeeps::DocBar), Reason::HiddenInFullScreen);
    case 6120: case 6121: case 6122: case 6123: case 6124: case 6125:
    case 6131: case 6132: case 6133: case 6134: case 6135:
      // The bar's place and options: only while it is switched on, each option where it applies.
      return t.Document() && PassOrRefuse(FullScreenShows(FullScreenKeeps::DocBar), Reason::HiddenInFullScreen) &&
             ViewOptions().DocBar[0] != 0 && DocBarOptionApplies(id);
    case 6140: return PassOrRefuse(FullScreenShows(FullScreenKeeps::StatusBar), Reason::HiddenInFullScreen);
    case 6170: case 6172: case 6173: return t.Document() && t.PrintLayout();
    case 6171: return t.Document() && t.NotDraftWrapped();
    case 6500:
      return t.Document() && t.NotPrintPreview() &&
             PassOrRefuse(FullScreenShows(FullScreenKeeps::ControlBoard), Reason::HiddenInFullScreen);
    case 8100: case 8101: case 8102: case 8120: return t.Document() && t.NotPrintPreview();
    case 8110: return t.Document() && t.NotPrintPreview() && t.PrintLayout();
    case 8122: return t.Document() && PassOrRefuse(SpotlightOn(*t.Doc), Reason::SpotlightOff);
    // Following the desktop needs a desktop that tells its light or dark choice.
    case 8139: return platform::SystemDarkMode().has_value();
    default:
      // 7340 lies inside the range tested next, so it has to be caught first to get its additional
      // test for a previous section.
      if (id == 7340)
        return t.Document() && PassOrRefuse(t.EditingHeaderFooter(), Reason::NoHeaderFooterSelected) &&
               PassOrRefuse(t.EditedPageHasPreviousSection(), Reason::FirstSection);
      if (IsBetween(id, 7300, 8000))
        return t.Document() && PassOrRefuse(t.EditingHeaderFooter(), Reason::NoHeaderFooterSelected);
      if (IsBetween(id, 8126, 8133)) return t.Document() && PassOrRefuse(SplitViewOf(*t.Doc).Split, Reason::SplitViewOff);
      // The toolbar and document-bar options and the side-panel commands depend on state
      // their own executors hold.
      if (IsBetween(id, 6073, 6079) || IsBetween(id, 6120, 6135) || IsBetween(id, 6505, 6583) || id == 8050)
        return true;
      return t.Document();
  }
}

// --- 9000-11999 ---
bool IsParagraphCommandEnabled(int32_t id, const TRuleTests& t) {
  if (!t.Document()) return false;
  // The two lists are exceptions from the common tests. 9625 is in both and needs only a document,
  // 9610 skips the object test but not the row end test, and 9600 does the reverse.
  if (!IsOneOf(id, {9330, 9334, 9335, 9601, 9610, 9620, 9625}) && !t.NoObjects()) return false;
  if (!IsOneOf(id, {9600, 9625}) && !t.NotOnlyRowEnds()) return false;
  // These commands are refused while the Format Brush is on. An id that is in neither this list
  // nor the next test is enabled once the common tests pass.
  if (IsOneOf(id, {9020, 9100, 9120, 9140, 9160, 9170, 9235, 9240, 9243, 9246, 9250, 9251, 9255, 9256, 9260, 9280, 9300,
              9310, 9315, 9320, 9321, 9322}))
    return t.NotFormatBrush();
  if (id == 9040) return t.NotFormatBrush() && PassOrRefuse(ParFormatClipboard().Filled, Reason::NoParFormatCopied);
  return true;
}

// --- 12000-14999 ---
bool IsFontCommandEnabled(int32_t id, const TRuleTests& t) {
  // Enabled before the document test, so it works with no document open; the other font commands
  // need text as their target.
  if (id == 12600) return true;
  if (!t.Document() || !t.NoObjects() || !t.NotOnlyRowEnds()) return false;
  if (IsOneOf(id, {12020, 12220, 12240, 12260, 12280, 12300, 12320, 12340, 12360, 12380, 12400})) return t.NotFormatBrush();
  // Needs a copied font format; a copied paragraph format does not count here.
  if (id == 12040) return t.NotFormatBrush() && PassOrRefuse(FontFormatClipboard().Filled, Reason::NoFontFormatCopied);
  if (id == 12310) return t.PrintLayout();
  return true;
}

// --- 15000-17999 ---
// The section-break commands change or remove the break that ends the caret's paragraph.
bool CaretParagraphEndsSection(TDoc& doc) {
  const int32_t par = doc.Caret.Par;
  // The index is checked before the paragraph is fetched, so a caret outside the text gives false.
  return par >= 0 && par < doc.ParagraphCount() && doc.Paragraph(par).GetSectionBreak() != 0;
}

bool IsObjectCommandEnabled(int32_t id, const TRuleTests& t) {
  // The ids up to the document test are answered without a document. Several of them depend on the
  // Format Brush alone.
  if (id == 15800) return t.NotFormatBrush();
  if (id == 16119) return true;
  if (IsOneOf(id, {15810, 15820, 15825, 15835})) return t.NotFormatBrush();
  if (id == 15830) return true;
  if (!t.Document()) return false;
  TDoc& doc = *t.Doc;
  switch (id) {
    case 15500: return t.NotHeaderFooter();
    case 15600: case 15670: return t.NotHeaderFooter() && t.NoObjects();
    case 15900: return t.NoObjects() && PassOrRefuse(!SelectionTouchesTable(doc), Reason::SelectionHasTables);
    case 15910: case 15911: case 15920: case 15921: case 15930: case 15940: case 15950: case 15951: case 15952:
    case 15953: case 15954: case 16000: case 16112: case 16155: case 16156: case 16160: case 16170: case 16190:
      return t.NoObjects() && PassOrRefuse(IsSelectionInOneTable(doc), Reason::NoTableSelected);
    case 16100: return t.NotPrintPreview();
    case 16110: {
      if (!t.NoObjects()) return false;
      const TMergeCellsInfo merge = CanMergeCells(doc);
      // The merge check supplies the reason itself, so the user learns which condition failed and
      // not merely that merging is impossible.
      return merge.Mergeable || RefuseByRule(static_cast<uint8_t>(merge.Reason));
    }
    case 16111: case 16150: case 16180: return t.NoObjects();
    case 17000: case 17001: case 17002: return t.NoObjects() && t.NotOnlyRowEnds();
    default:
      if (IsBetween(id, 16120, 16128)) return t.NoObjects() && PassOrRefuse(IsSelectionInOneTable(doc), Reason::NoTableSelected);
      // Both groups need a section break at the end of the caret's own paragraph; one further down
      // the text does not count.
      if (IsBetween(id, 15640, 15643) || IsBetween(id, 15650, 15653))
        return t.NoObjects() && PassOrRefuse(CaretParagraphEndsSection(doc), Reason::NoSectionBreak);
      // The id gives the number of colours as a power of two: 15050 gives 1 << 1 = 2, 15053 gives
      // 16 and 15057 gives 256.
      if (IsBetween(id, 15050, 15057)) return PicturesHaveMoreColors(doc, 1 << (id - 15049));
      return true;
  }
}

// --- 90000-92999 ---
bool IsWindowCommandEnabled(int32_t id, const TRuleTests& t) {
  if (IsOneOf(id, {90060, 90080})) return true;  // the window executor knows the minimised windows
  if (IsBetween(id, 90105, 90113))
    return PassOrRefuse(OpenDocumentCount() >= static_cast<size_t>(id - 90104), Reason::NoDocumentWithNumber);
  if (id == 90400) return PassOrRefuse(OpenDocumentCount() > 1, Reason::FewerThanTwoDocuments);
  return t.Document();
}

}  // namespace

// A true answer also records the reason, so a caller that refuses because of it need not set one.
// False records nothing, with or without a document.
bool AreObjectsSelected() {
  TDoc* doc = GetCommandTargetDoc();
  if (!doc || doc->SelectedShapes.empty()) return false;
  RefuseByRule(Reason::ObjectsSelected);
  return true;
}

std::vector<TDoc*> GetDeletableDocuments(bool fromDocBar) {
  std::vector<TDoc*> documents;
  if (fromDocBar) {
    if (TMainForm* form = GetMainForm()) documents = form->DocBar().Selected();
  } else if (TDoc* doc = GetCommandTargetDoc()) {
    // Without the document bar there is at most one candidate. DeletableAmong then filters either
    // list, and an empty result means that there is nothing to delete.
    documents.push_back(doc);
  }
  return DeletableAmong(std::move(documents));
}

bool OnlyRowEndsAtSelection(TDoc& doc) {
  // With a selection all of it must be row end marks; without one the position of the caret
  // decides.
  return HasSelection(doc) ? IsSelectionOnlyRowEndMarks(doc) : IsAtTableRowEnd(doc);
}

bool SelectionHasBreakCharacters(TDoc& doc) {
  if (!HasSelection(doc)) return false;
  // These starting values form an empty span, so the loop over paragraphs does not run if the
  // selection has no ranges.
  int32_t first = doc.ParagraphCount(), last = -1;
  const TCompoundFragment& selection = doc.Selection();
  for (int32_t i = 0; i < selection.GetCount(); ++i) {
    first = std::min(first, selection.GetRange(i).Start.Par);
    last = std::max(last, selection.GetRange(i).End.Par);
  }
  // Covers whole paragraphs from the lowest start to the highest end over the ranges. A break
  // character in the first or last paragraph therefore counts even if it stands outside the
  // selected part.
  for (int32_t par = std::max(first, 0); par <= last && par < doc.ParagraphCount(); ++par) {
    const String text = doc.Paragraph(par).PlainText();
    if (text.find_first_of(std::u16string_view(u"\x03\x06\x08", 3)) != String::npos) return true;
  }
  // Ties the three codes written out in the search string to the named constants: changing a
  // constant stops the build until the string is changed too.
  static_assert(kPageBreakChar == 3 && kColumnBreakChar == 6 && kSectionBreakChar == 8);
  return false;
}

bool IsEnabledInRange(int32_t id) {
  // Argument ids are taken out before the range lookup, because they have rules of their own.
  if (id >= 200000) return IsArgumentCommandEnabled(id);
  // The target document is looked up once, so the tests of one query all speak about the same
  // document.
  const TRuleTests tests(GetCommandTargetDoc());
  switch (CommandRangeOf(id)) {
    case TCommandRange::FileTools: return IsFileCommandEnabled(id, tests);
    case TCommandRange::EditInsert: return IsEditCommandEnabled(id, tests);
    case TCommandRange::View: return IsViewCommandEnabled(id, tests);
    case TCommandRange::Paragraph: return IsParagraphCommandEnabled(id, tests);
    case TCommandRange::Font: return IsFontCommandEnabled(id, tests);
    case TCommandRange::Object: return IsObjectCommandEnabled(id, tests);
    case TCommandRange::Window: return IsWindowCommandEnabled(id, tests);
    case TCommandRange::Help: return true;
    default: return true;
  }
}

bool IsArgumentCommandEnabled(int32_t id) {
  const TRuleTests t(GetCommandTargetDoc());
  // The bounds rise, so each line covers the ids from the previous bound up to its own. 207000,
  // for example, passes the first two and needs only a document. The order of these lines must be
  // kept.
  if (id < 203000) return true;
  if (id < 206000) return t.Document() && t.NoObjects();
  if (id < 209000) return t.Document();
  // The Format Brush matters to 209150 alone. 212100 needs a document, no selected objects and
  // more than row end marks.
  if (id < 215000) return t.Document() && t.NoObjects() && t.NotOnlyRowEnds() && (id != 209150 || t.NotFormatBrush());
  if (id < 218000) return t.Document() && t.NoObjects();
  return true;
}

}  // namespace qlx

/*
 * Runs the commands that choose a mouse tool and those that step through a document from one
 * object to the next. Two executors claim the command numbers. Mouse modes end in SetMouseMode,
 * which changes the shared tool state; browse commands either set the kind to step by or search
 * for the next target and move the caret there. The searches change neither caret nor selection:
 * they return a hit, and GoToBrowseHit applies it. The kind is one value for all documents, so it
 * stays the same when another document becomes the target.
 */
#include "ui/document/mouse/MouseBrowseCommands.h"

#include "engine/layout/pagination/Box.h"
#include "engine/layout/pagination/DocLayout.h"
#include "engine/layout/pagination/LayoutFieldPages.h"
#include "engine/layout/lines/Line.h"
#include "engine/layout/pagination/Pagination.h"
#include "engine/model/document/Doc.h"
#include "engine/model/paragraphs/Par.h"
#include "engine/model/sections/Section.h"
#include "engine/model/formats/Style.h"
#include "engine/operations/formatting/FormattingOperations.h"
#include "engine/operations/formatting/InsertionFormat.h"
#include "engine/operations/selection/SelectionModel.h"
#include "engine/operations/selection/SelectionQueries.h"
#include "engine/operations/tables/BrushedRowFormats.h"
#include "engine/operations/tables/TableQueries.h"
#include "ui/document/clipboard/FormatClipboards.h"
#include "platform/PopupMenu.h"
#include "ui/document/commands/BrowseTargets.h"
#include "ui/document/commands/DocCommandSupport.h"
#include "ui/document/commands/DocumentDialogs.h"
#include "ui/document/files/DocDispatcher.h"
#include "ui/document/window/DocForm.h"
#include "ui/document/mouse/HeaderFooterEditing.h"
#include "ui/commands/AvailabilityReasons.h"
#include "ui/commands/CommandHints.h"
#include "ui/commands/ExecutorLayers.h"
#include "ui/document/window/RefreshRequest.h"

namespace qlx {
namespace {

// A command number less 700 is the mode number that ToolOfMode takes, so 702 is mode 2, the brush.
constexpr int32_t kNormalMode = 700, kBrushMode = 702, kHighlightMode = 704, kFontColorMode = 705;
// The kind that next and previous step by, stored as a command number less 4230.
uint8_t gBrowseObject = 0;
constexpr int32_t kFirstBrowseKindCommand = 4230;

constexpr uint8_t kBrowseHeading = BrowseKind::Heading, kBrowseSection = BrowseKind::Section,
                  kBrowseTable = BrowseKind::Table;
// Numbers without a tool, 0 among them, give None, which is how a tool is switched off.
TMouseTool ToolOfMode(int32_t mode) {
  switch (mode) {
    case 1: return TMouseTool::Hand;
    case 2: return TMouseTool::FormatBrush;
    case 3: return TMouseTool::Magnifier;
    case 4: return TMouseTool::Highlighter;
    case 5: return TMouseTool::FontColorBrush;
    case 6: return kFormatPickerTool;
    default: return TMouseTool::None;
  }
}

// The enum's own value is used as the mode number. The values of TMouseTool must therefore agree
// with the cases of ToolOfMode, or the checked state and the switching off by a second command
// would go wrong.
int32_t CurrentMouseMode() { return static_cast<int32_t>(MouseToolState().Tool); }

bool IsHeadingParagraph(TDoc& doc, int32_t par) {
  const TStyle* style = doc.StyleAt(GetParFormatField(doc.Paragraph(par).Format, TParProp::Style));
  return style && style->IsHeading();
}

// The first paragraph of the table that holds par.
int32_t TableStartOf(TDoc& doc, int32_t par) { return TableRangeOfParagraph(doc, par).Start.Par; }

// The paragraph a browse step goes to, or -1 when there is none in that direction.
int32_t BrowseTarget(TDoc& doc, uint8_t kind, bool forward) {
  const TDocRange range = GetBodyAndNotesRange(doc);
  // With a selection, the step starts from its beginning, not from the caret.
  const int32_t caret = GetSelectionStartOrCaret(doc).Par;
  const int32_t step = forward ? 1 : -1;
  if (kind == kBrowseSection) {
    // Paragraphs after the main text, such as notes, have no section to step from.
    if (caret >= doc.MainParagraphCount()) return -1;
    const TSection* section = doc.GetSectionOfParagraph(caret);
    if (!section) return -1;
    // Backward goes to the start of the section before, not of the current one. In a section of
    // paragraphs 3 to 7, back looks up the section that holds paragraph 2 and forward gives 8.
    if (!forward && section->FirstPar > 0) return doc.GetSectionOfParagraph(section->FirstPar - 1)->FirstPar;
    if (forward && section->LastPar < doc.MainParagraphCount() - 1) return section->LastPar + 1;
    // In the first or last section with nowhere further to go, the own paragraph is returned. That
    // counts as a hit, so the caret moves to the paragraph's start.
    return caret;
  }
  int32_t par = caret;
  // Inside a table the walk starts from its edge, or the next paragraph of the same table would be
  // found. In a table of paragraphs 4 to 9, forward looks from 10 and back from 3.
  if (kind == kBrowseTable && IsTableParagraph(doc, par))
    par = forward ? TableRangeOfParagraph(doc, par).End.Par : TableStartOf(doc, par);
  for (par += step; par >= range.Start.Par && par <= range.End.Par; par += step) {
    if (kind == kBrowseHeading && IsHeadingParagraph(doc, par)) return par;
    // Going backward a table is met at its last paragraph, so the hit is moved to its first.
    if (kind == kBrowseTable && IsTableParagraph(doc, par)) return TableStartOf(doc, par);
  }
  return -1;
}

// Moves the caret (and selection) to a browse target and scrolls it into view.
void GoToBrowseHit(TDoc& doc, const TBrowseHit& hit) {
  // The old text and shape selections are both dropped first, so a hit without a range leaves just
  // the caret or the shape.
  ClearSelection(doc, 0);
  doc.SelectedShapes.clear();
  if (hit.Shape != 0) doc.SelectedShapes.push_back(hit.Shape);
  if (hit.HasRange)
    SetSelection(doc, hit.Range.Start.Par, hit.Range.Start.Offset, 0, hit.Range.End.Offset, hit.Range.End.Par);
  // Set after the selection, so the hit's own caret has the last word on where it stands.
  doc.Caret = hit.Caret;
  RefreshFormAfterCommand(doc);
}

// The first line of a page's text and note areas; nullptr on a blank page.
const TLine* FirstLineOfPage(TDoc& doc, int32_t page) {
  const TPage* box = DocLayout(doc).Page(page);
  if (!box || box->IsEmpty()) return nullptr;
  return box->FindFirstLine({0, 1, 2});
}

int32_t ParagraphIndexOf(TDoc& doc, const TPar* par) {
  if (!par) return -1;
  const int32_t index = par->GetIndex();
  // The paragraph at that index must be the very same object. Otherwise the answer is -1, not the
  // index of some other paragraph.
  return index >= 0 && index < doc.ParagraphCount() && &doc.Paragraph(index) == par ? index : -1;
}

bool LeaveHeaderFooterOf(TDoc& doc) {
  TDocForm* form = GetDocDispatcher() ? GetDocDispatcher()->FormOf(doc) : nullptr;
  return form && LeaveHeaderFooterEditing(*form);
}

// The kinds as a small palette under the document window's bottom right corner, where its
// scroll bar ends; each entry says what it steps to, and the current kind is ticked.
void ShowBrowsePalette() {
  std::vector<platform::TMenuItem> items;
  // Relies on the kinds being consecutive from Find to Table and on their commands following the
  // same order from 4230.
  for (uint8_t kind = BrowseKind::Find; kind <= BrowseKind::Table; ++kind) {
    platform::TMenuItem item;
    item.Command = kFirstBrowseKindCommand + kind;
    item.Caption = GetCommandHint(item.Command);
    item.Checked = kind == gBrowseObject;
    items.push_back(std::move(item));
  }
  // Without a document window the menu opens at the screen origin and has no owner.
  TPoint at{0, 0};
  TDocForm* form = nullptr;
  if (TDoc* doc = GetCommandTargetDoc()) form = GetDocDispatcher() ? GetDocDispatcher()->FormOf(*doc) : nullptr;
  if (form) {
    const TSize size = form->ClientSize();
    at = form->ClientToScreen({size.Width, size.Height});
  }
  const int32_t chosen = platform::TrackPopupMenu(items, at, form);
  // A smaller result means no kind was chosen. The choice runs as an ordinary command, so the kind
  // is set in TBrowseCommands::Run.
  if (chosen >= kFirstBrowseKindCommand) ExecuteCommand(chosen);
}

TBrowseHit ParagraphHit(int32_t par) {
  TBrowseHit hit;
  // Turns the -1 of a failed search into a hit that is not found.
  hit.Found = par >= 0;
  hit.Caret = TDocPos{par, 0};
  return hit;
}

// The first line of the next or previous page, skipping one blank page on the way.
TBrowseHit PageTarget(TDoc& doc, bool forward) {
  TBrowseHit hit;
  if (doc.ViewMode != 0) return hit;
  // All pages must be laid out first, or the last page number would be too low and the step would
  // stop early.
  PaginateToEnd(doc);
  const int32_t last = DocLayout(doc).PageCount() - 1;
  TLayoutPageInfo pages(doc);
  const int32_t current = pages.PageOfPos(doc.Caret);
  if (last < 0 || current < 0) return hit;
  const int32_t step = forward ? 1 : -1;
  // At either end the step stays on the current page and leads to its first line.
  int32_t page = std::clamp(current + step, 0, last);
  // From page 3 of 0 to 5, with page 4 blank, forward gives 5. If the second page is blank too,
  // nothing is found.
  if (FirstLineOfPage(doc, page) == nullptr) page = std::clamp(page + step, 0, last);
  if (const TLine* line = FirstLineOfPage(doc, page)) {
    const int32_t par = ParagraphIndexOf(doc, line->Par);
    if (par >= 0) {
      hit.Found = true;
      // A page may begin in the middle of a paragraph, so the offset is the line's start, not 0.
      hit.Caret = TDocPos{par, line->Start};
    }
  }
  return hit;
}

TBrowseHit FindBrowseHit(TDoc& doc, uint8_t kind, bool forward) {
  switch (kind) {
    case BrowseKind::Heading:
    case BrowseKind::Section:
    case BrowseKind::Table: return ParagraphHit(BrowseTarget(doc, kind, forward));
    case BrowseKind::Page: return PageTarget(doc, forward);
    case BrowseKind::Graphic: return FindGraphicTarget(doc, forward);
    case BrowseKind::Footnote:
    case BrowseKind::Endnote:
      // With the caret inside a note of this kind, the step goes through note texts; elsewhere it
      // goes through the marks.
      if (CaretInNoteStoryOf(doc, kind)) return FindNoteTextTarget(doc, forward);
      return FindMarkTarget(doc, kind, forward);
    default: return FindMarkTarget(doc, kind, forward);
  }
}

void BrowseToNextObject(TDoc& doc, bool forward) {
  const uint8_t kind = gBrowseObject;
  if (kind == BrowseKind::Find) {
    // The step repeats the search quietly in its direction (the Find window opens while
    // there is nothing to look for).
    if (DocumentDialogs().BrowseByFind) DocumentDialogs().BrowseByFind(forward);
    return;
  }
  // Repetitions and overlong sentences step as the overused-words window's buttons do.
  if (kind == BrowseKind::Repetition) {
    if (DocumentDialogs().BrowseToRepetition) DocumentDialogs().BrowseToRepetition(doc, forward);
    return;
  }
  if (kind == BrowseKind::OverlongSentence) {
    if (DocumentDialogs().BrowseToOverlongSentence) DocumentDialogs().BrowseToOverlongSentence(doc, forward);
    return;
  }
  // Everything but the search and the proofing kinds works on the main text.
  LeaveHeaderFooterOf(doc);
  // Searched after the header or footer has been left, because the search starts from the caret,
  // which is then back in the body.
  const TBrowseHit hit = FindBrowseHit(doc, kind, forward);
  if (hit.Found) GoToBrowseHit(doc, hit);
  else if (hit.Stay) RefreshFormAfterCommand(doc);
}

// 4225 steps back, 4226 forward, 4227 opens the palette, and 4230 to 4242 choose the kind.
bool IsBrowseCommand(int32_t id) { return id == 4225 || id == 4226 || id == 4227 || (id >= 4230 && id <= 4242); }

// Claims the tool commands 700 to 706. Returning to the normal mouse works without a document, the
// tools need one, and the checked state is read from the shared tool state.
class TMouseModeCommands final : public TFrontExecutor {
 public:
  using TFrontExecutor::TFrontExecutor;

 protected:
  bool Claims(int32_t id) const override { return id >= 700 && id <= 706; }
  bool Allowed(int32_t id) override {
    return id == kNormalMode || GetCommandTargetDoc() != nullptr;
  }
  void Run(int32_t id, const TVarCommandParam*) override { SetMouseMode(id); }
  int State(int32_t id) override { return CurrentMouseMode() == id - kNormalMode ? 1 : 0; }
};

// Claims the browse commands. Opening the palette and choosing a kind need no document; stepping
// does, and stepping by page is refused with a reason outside Print Layout.
class TBrowseCommands final : public TFrontExecutor {
 public:
  using TFrontExecutor::TFrontExecutor;

 protected:
  bool Claims(int32_t id) const override { return IsBrowseCommand(id); }
  bool Allowed(int32_t id) override {
    if (id == 4227) return true;
    if (id >= 4230) return true;
    TDoc* doc = GetCommandTargetDoc();
    if (!doc) return false;  // reason 0: no document
    if (gBrowseObject == BrowseKind::Page && doc->ViewMode != 0) {
      RefuseCommand(Reason::NotPrintLayout);
      return false;
    }
    return true;
  }
  void Run(int32_t id, const TVarCommandParam*) override {
    if (id == 4227) {
      ShowBrowsePalette();
      return;
    }
    if (id >= 4230) {
      gBrowseObject = static_cast<uint8_t>(id - 4230);
      // Asks for an update so that the checked kind follows the new choice.
      RequestUIUpdate();
      return;
    }
    if (TDoc* doc = GetCommandTargetDoc()) BrowseToNextObject(*doc, id == 4226);
  }
  int State(int32_t id) override { return id >= 4230 && id - 4230 == gBrowseObject ? 1 : 0; }
};

}  // namespace

bool SelectionSpansParagraphs(TDoc& doc) {
  if (!HasSelection(doc)) return false;
  const TCompoundFragment& selection = doc.Selection();
  for (int32_t n = selection.GetCount() - 1; n >= 0; --n) {
    const TDocRange& range = selection.GetRange(n);
    if (range.End.Par != range.Start.Par) return true;
    if (range.End.Par < 0 || range.End.Par >= doc.ParagraphCount()) continue;
    // Reaching the paragraph's Length counts as well, even within one paragraph: with a Length of
    // 12, a range from 0 to 12 counts and one from 0 to 11 does not.
    if (range.End.Offset >= doc.Paragraph(range.End.Par).Length) return true;
  }
  return false;
}

void CaptureBrushParagraphFormat(TDoc& doc) {
  // An empty range at the caret stands in for the selection, so the format is that of the caret's
  // paragraph.
  const TDocRange caret{doc.Caret, doc.Caret};
  const TParFormat format = HasSelection(doc) ? GetCommonParagraphFormat(doc, &doc.Selection(), nullptr)
                                              : GetCommonParagraphFormat(doc, nullptr, &caret);
  // Text inside one paragraph carries character formatting only: brushing a word over
  // another must not change the paragraph around it.
  CopyToParFormatClipboard(SelectionSpansParagraphs(doc) ? format : UndefinedParRequest(), {});
}

void SetMouseMode(int32_t id) {
  TMouseToolState& tool = MouseToolState();
  const int32_t wanted = id - kNormalMode;
  // While the brush is on, Highlight and Font Color take their colour out of what it carries.
  if (tool.Tool == TMouseTool::FormatBrush && (id == kHighlightMode || id == kFontColorMode)) {
    const TCharProp prop = id == kHighlightMode ? TCharProp::Highlight : TCharProp::Color;
    // The property is already out of the brush, so a second command changes nothing. Either way
    // the brush stays the active tool.
    if (tool.Brush[prop] == kUndefined32) return;
    tool.Brush[prop] = kUndefined32;
    UpdateUI();
    return;
  }
  // Choosing the active tool again gives mode 0 and switches it off.
  const int32_t mode = CurrentMouseMode() == wanted ? 0 : wanted;
  TDoc* doc = GetCommandTargetDoc();
  if (mode == 2 && doc) {
    // The brush carries the typing format; properties it leaves undefined stay as they are.
    UpdateInsertionFormat(*doc, GetSelectionStartOrCaret(*doc), false);
    // Taken after the insertion format has been updated. The character, paragraph and row formats
    // are picked up together, so the brush doesn't mix two sources.
    tool.Brush = GetCommonCharFormat(*doc, &doc->Selection(), nullptr);
    CaptureBrushParagraphFormat(*doc);
    tool.BrushRows = PickUpBrushedRows(*doc);
  }
  // With text selected, Highlight and Font Color act on it at once through a command and no tool
  // is left on. Without a selection they become the tool.
  if ((mode == 4 || mode == 5) && doc && HasSelection(*doc)) {
    tool.Tool = TMouseTool::None;
    ExecuteCommand(mode == 4 ? 12500 : 12520);
    RequestUIUpdate();
    return;
  }
  tool.Tool = ToolOfMode(mode);
  RequestUIUpdate();
}

uint8_t BrowseObject() { return gBrowseObject; }

// Puts each executor in front of a command range: the mouse modes in FileTools, the browse
// commands in EditInsert.
void InstallMouseBrowseCommands(TCommandManager& manager) {
  PutExecutorInFront<TMouseModeCommands>(manager, TCommandRange::FileTools);
  PutExecutorInFront<TBrowseCommands>(manager, TCommandRange::EditInsert);
}

}  // namespace qlx

/*
 * Handles two groups of commands: those that choose what the mouse does (brush, highlighter, font
 * color and so on) and those that step the caret to the next or previous heading, section or
 * table. Each group has an executor placed in front of the existing one, which says which ids it
 * claims, whether they may run and whether they show as checked. The mouse tool lives in the
 * shared tool state, the chosen browse kind in a global here, and stepping depends on that kind
 * having been picked first.
 */
#include "ui/document/MouseBrowseCommands.h"

#include "engine/model/Doc.h"
#include "engine/model/Par.h"
#include "engine/model/Section.h"
#include "engine/model/Style.h"
#include "engine/operations/FormattingOperations.h"
#include "engine/operations/InsertionFormat.h"
#include "engine/operations/SelectionModel.h"
#include "engine/operations/SelectionQueries.h"
#include "engine/operations/TableQueries.h"
#include "ui/dialogs/ParFormatDialog.h"
#include "ui/document/DocCommandSupport.h"
#include "ui/shell/ExecutorLayers.h"
#include "ui/shell/MainForm.h"

namespace qlx {
namespace {

constexpr int32_t kNormalMode = 700, kBrushMode = 702, kHighlightMode = 704, kFontColorMode = 705;
// Zero is not one of the kinds that can be stepped, so the step commands are refused until a kind
// has been chosen.
uint8_t gBrowseObject = 0;

// The browse kinds stepped here: Heading, Section and Table.
constexpr uint8_t kBrowseHeading = 2, kBrowseSection = 3, kBrowseTable = 12;
bool BrowseKindStepped(uint8_t kind) { return kind == kBrowseHeading || kind == kBrowseSection || kind == kBrowseTable; }

// A mode number is the command id less 700, so 702 gives 2, the format brush. CurrentMouseMode
// casts the enum straight back to a number, so the values of TMouseTool have to agree with these
// cases.
TMouseTool ToolOfMode(int32_t mode) {
  switch (mode) {
    case 1: return TMouseTool::Hand;
    case 2: return TMouseTool::FormatBrush;
    case 3: return TMouseTool::Magnifier;
    case 4: return TMouseTool::Highlighter;
    case 5: return TMouseTool::FontColorBrush;
    default: return TMouseTool::None;
  }
}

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
  const int32_t caret = GetSelectionStartOrCaret(doc).Par;
  const int32_t step = forward ? 1 : -1;
  if (kind == kBrowseSection) {
    // Sections belong to the main text; with the caret in the notes there is no section to step
    // from.
    if (caret >= doc.MainParagraphCount()) return -1;
    const TSection* section = doc.GetSectionOfParagraph(caret);
    if (!section) return -1;
    // With sections over paragraphs 0 to 9 and 10 to 19 and the caret in 12, a step back goes to
    // 0, the start of the section before, not to 10.
    if (!forward && section->FirstPar > 0) return doc.GetSectionOfParagraph(section->FirstPar - 1)->FirstPar;
    if (forward && section->LastPar < doc.MainParagraphCount() - 1) return section->LastPar + 1;
    // At the first or last section the target is the caret's own paragraph, so the step merely
    // goes to that paragraph's start.
    return caret;
  }
  int32_t par = caret;
  // From inside a table the search sets out from the table's edge, otherwise it would find the
  // same table again.
  if (kind == kBrowseTable && IsTableParagraph(doc, par))
    par = forward ? TableRangeOfParagraph(doc, par).End.Par : TableStartOf(doc, par);
  for (par += step; par >= range.Start.Par && par <= range.End.Par; par += step) {
    if (kind == kBrowseHeading && IsHeadingParagraph(doc, par)) return par;
    // Going back, a table is met at its last paragraph, so the start is looked up to land in the
    // same place from both directions.
    if (kind == kBrowseTable && IsTableParagraph(doc, par)) return TableStartOf(doc, par);
  }
  return -1;
}

void BrowseToNextObject(TDoc& doc, bool forward) {
  const int32_t target = BrowseTarget(doc, gBrowseObject, forward);
  if (target < 0) return;
  ClearSelection(doc, 0);
  doc.Caret = TDocPos{target, 0};
  RefreshFormAfterCommand(doc);
}

bool IsBrowseCommand(int32_t id) { return id == 4225 || id == 4226 || id == 4227 || (id >= 4230 && id <= 4242); }

class TMouseModeCommands final : public TFrontExecutor {
 public:
  using TFrontExecutor::TFrontExecutor;

 protected:
  // 706 is claimed too, so that it is refused here and does not fall through to the executor
  // behind.
  bool Claims(int32_t id) const override { return id >= 700 && id <= 706; }
  bool Allowed(int32_t id) override {
    // Picking a format needs the Format Palette, which the program does not have yet.
    if (id == 706) {
      RefuseCommand(Reason::AreaNotAvailable);
      return false;
    }
    // Returning to the normal mode must work even after the last document has closed.
    return id == kNormalMode || GetCommandTargetDoc() != nullptr;
  }
  void Run(int32_t id, const TVarCommandParam*) override { SetMouseMode(id); }
  // The normal mode shows as checked while no tool is on, since both sides are then 0.
  int State(int32_t id) override { return CurrentMouseMode() == id - kNormalMode ? 1 : 0; }
};

class TBrowseCommands final : public TFrontExecutor {
 public:
  using TFrontExecutor::TFrontExecutor;

 protected:
  bool Claims(int32_t id) const override { return IsBrowseCommand(id); }
  bool Allowed(int32_t id) override {
    if (id == 4227) {
      RefuseCommand(Reason::DialogNotAvailable);
      return false;
    }
    if (id >= 4230) {
      // The kind is the id less 4230: 4232 chooses headings, 4233 sections and 4242 tables.
      // Choosing needs no document.
      if (BrowseKindStepped(static_cast<uint8_t>(id - 4230))) return true;
      RefuseCommand(Reason::AreaNotAvailable);
      return false;
    }
    if (!GetCommandTargetDoc()) return false;  // reason 0: no document
    if (BrowseKindStepped(gBrowseObject)) return true;
    RefuseCommand(Reason::AreaNotAvailable);
    return false;
  }
  void Run(int32_t id, const TVarCommandParam*) override {
    if (id >= 4230) {
      gBrowseObject = static_cast<uint8_t>(id - 4230);
      RequestUIUpdate();
      return;
    }
    // 4226 steps forward; 4225, the other id that reaches this line, steps back.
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
    // A range within one paragraph still counts when it reaches the paragraph's end: with Length
    // 10, offsets 3 to 9 do not count and 3 to 10 do.
    if (range.End.Offset >= doc.Paragraph(range.End.Par).Length) return true;
  }
  return false;
}

void CaptureBrushParagraphFormat(TDoc& doc) {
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
    // Nothing left to take out, so the brush stays on unchanged.
    if (tool.Brush[prop] == kUndefined32) return;
    tool.Brush[prop] = kUndefined32;
    UpdateUI();
    return;
  }
  // Choosing the mode that is already on turns it off.
  const int32_t mode = CurrentMouseMode() == wanted ? 0 : wanted;
  TDoc* doc = GetCommandTargetDoc();
  if (mode == 2 && doc) {
    // The brush carries the typing format; properties it leaves undefined stay as they are.
    UpdateInsertionFormat(*doc, GetSelectionStartOrCaret(*doc), false);
    tool.Brush = GetCommonCharFormat(*doc, &doc->Selection(), nullptr);
    CaptureBrushParagraphFormat(*doc);
  }
  // With text selected the color goes on at once and no tool is left active; without a selection
  // the tool waits for the mouse.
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

void InstallMouseBrowseCommands(TCommandManager& manager) {
  PutExecutorInFront<TMouseModeCommands>(manager, TCommandRange::FileTools);
  PutExecutorInFront<TBrowseCommands>(manager, TCommandRange::EditInsert);
}

}  // namespace qlx

/*
 * Carries out commands whose parameter holds the value to apply. The executor at the end checks
 * that a command can run, unpacks its parameter and passes it to a helper. The outline and shading
 * helpers share one way of turning the selection into paragraphs, collect what has to change and
 * hand it over as a single operation. Zoom and links take paths of their own, with no operation
 * and no form refresh here.
 */
#include "ui/document/commands/ArgumentDocCommands.h"

#include "engine/model/document/Doc.h"
#include "engine/model/formats/Style.h"
#include "engine/operations/formatting/FormattingOperations.h"
#include "engine/operations/selection/SelectionQueries.h"
#include "engine/operations/tables/TableQueries.h"
#include "engine/operations/tables/TableRowFormats.h"
#include "foundation/environment/LinkLaunching.h"
#include "ui/document/commands/DocCommandSupport.h"
#include "ui/commands/ExecutorLayers.h"
#include "ui/document/window/RefreshRequest.h"

#include <algorithm>
#include <map>
#include <set>

namespace qlx {
namespace {

constexpr int32_t kOutlineLevelCommand = 209150, kCellShadingCommand = 215100, kZoomStepCommand = 206200,
                  kOpenLinkCommand = 202500;
// Both the fallback when no level is set and the highest level SetOutlineLevel accepts, so valid
// arguments run from 0 to 9.
constexpr int32_t kBodyTextLevel = 9;

// Every paragraph the selection touches (the caret's without a selection), in order, once.
std::vector<int32_t> SelectedParagraphs(TDoc& doc) {
  // A set, because ranges may overlap or come out of order; SetOutlineLevel needs the ascending
  // order to join neighbours.
  std::set<int32_t> pars;
  if (HasSelection(doc)) {
    const TCompoundFragment& selection = doc.Selection();
    for (int32_t n = 0; n < selection.GetCount(); ++n) {
      const TDocRange& range = selection.GetRange(n);
      // A range may run backwards: a start in paragraph 7 and an end in 4 gives 4 to 7. Clamping
      // keeps both within the document.
      const int32_t first = std::clamp(std::min(range.Start.Par, range.End.Par), 0, doc.ParagraphCount() - 1);
      const int32_t last = std::clamp(std::max(range.Start.Par, range.End.Par), 0, doc.ParagraphCount() - 1);
      for (int32_t par = first; par <= last; ++par) pars.insert(par);
    }
  } else {
    pars.insert(std::clamp(doc.Caret.Par, 0, doc.ParagraphCount() - 1));
  }
  return {pars.begin(), pars.end()};
}

// kUndefined32 means that a format does not set the field, so the search goes from the paragraph
// to its style and then to 9. A paragraph whose style is not found also ends at 9. The result is
// therefore a real level, which SelectionOutlineLevel relies on.
int32_t OutlineLevelOfParagraph(TDoc& doc, int32_t par) {
  const TParFormat& format = doc.Paragraph(par).Format;
  const int32_t own = GetParFormatField(format, TParProp::OutlineLevel);
  if (own != kUndefined32) return own;
  const TStyle* style = doc.Styles.At(GetParFormatField(format, TParProp::Style));
  const int32_t styled = style ? GetParFormatField(style->ParFormat, TParProp::OutlineLevel) : kUndefined32;
  return styled == kUndefined32 ? kBodyTextLevel : styled;
}

// One step over the whole selection; paragraphs that have the level already are left out,
// so a selection that needs nothing records nothing.
void SetOutlineLevel(TDoc& doc, int32_t level) {
  if (level < 0 || level > kBodyTextLevel) return;
  TCompoundFragment changed;
  changed.Clear();
  for (int32_t par : SelectedParagraphs(doc)) {
    if (OutlineLevelOfParagraph(doc, par) == level) continue;
    TDocRange range{{par, 0}, {par, doc.Paragraph(par).Length}};
    const int32_t count = changed.GetCount();
    // Adjacent paragraphs share one range: if 3, 4 and 6 need the change, the fragment holds 3-4
    // and 6.
    if (count > 0 && changed.GetRange(count - 1).End.Par == par - 1)
      changed.GetRange(count - 1).End = range.End;
    else
      changed.AppendRange(range);
  }
  if (changed.GetCount() == 0) return;
  TFormatParagraphsArgs args;
  args.Target.Fragment = &changed;
  SetParFormatField(args.Format, TParProp::OutlineLevel, level);
  PerformOperation(doc, OpCode::FormatParagraphs, args);
}

// Every cell that the selection touches (the caret's cell without one) gets the shading, all
// rows in one step.
void ShadeSelectedCells(TDoc& doc, uint32_t colour) {
  std::map<TObjHandle, std::set<int32_t>> cellsByRow;
  // The map sorts by handle, so this list keeps the rows in the order the selection meets them.
  std::vector<TObjHandle> rowOrder;
  int32_t tablePar = -1;
  for (int32_t par : SelectedParagraphs(doc)) {
    // A row's end paragraph is skipped, as it is not the content of a cell to be shaded.
    if (!IsTableParagraph(doc, par) || IsRowEndParagraph(doc, par)) continue;
    TTableRow* row = TableRowOfParagraph(doc, par);
    if (!row) continue;
    const TObjHandle handle = doc.HandleOf(row);
    if (!cellsByRow.count(handle)) rowOrder.push_back(handle);
    // A cell with several selected paragraphs is entered once, since the indexes form a set.
    cellsByRow[handle].insert(CellIndexOfParagraph(doc, par));
    if (tablePar < 0) tablePar = par;
  }
  if (rowOrder.empty()) return;
  TRowFormatRequest request;
  request.TablePar = tablePar;
  for (TObjHandle handle : rowOrder) {
    const TTableRow* row = doc.TableRowOf(handle);
    if (!row) continue;
    // A copy, so the row itself stays unchanged until the operation runs, and cells outside the
    // selection keep their shading.
    TTableRowFormat format = row->Format;
    for (int32_t cell : cellsByRow[handle])
      if (cell >= 0 && cell < format.Count()) format.Cells[size_t(cell)].Shading = colour;
    // Rows and Formats run in parallel: entry n of one belongs to entry n of the other, so both
    // are filled together.
    request.Rows.push_back(handle);
    request.Formats.push_back(format);
  }
  PerformOperation(doc, OpCode::FormatTableRows, request);
}

// A link's relative file name is read from the folder of the document that holds it; the
// opener itself decides what may be launched and asks before handing over other files.
void OpenLinkOfDocument(const TDoc* doc, const String& target) {
  String folder;
  // "/home/docs/a.rtf" gives "/home/docs/". A name without a slash gives an empty folder, because
  // npos + 1 wraps to 0.
  if (doc && !doc->FileName.empty()) folder = doc->FileName.substr(0, doc->FileName.find_last_of(u'/') + 1);
  OpenHyperlinkTarget(target, folder);
}

class TArgumentDocCommands final : public TFrontExecutor {
 public:
  using TFrontExecutor::TFrontExecutor;

 protected:
  bool Claims(int32_t id) const override {
    return id == kOutlineLevelCommand || id == kCellShadingCommand || id == kZoomStepCommand || id == kOpenLinkCommand;
  }
  bool Allowed(int32_t id) override {
    // A link can be followed without a document; its folder is then empty.
    if (id == kOpenLinkCommand) return true;
    TDoc* doc = GetCommandTargetDoc();
    if (!doc) {
      RefuseCommand(Reason::NoActiveDocument);
      return false;
    }
    // Only the selection's start is tested here; ShadeSelectedCells leaves out any later
    // paragraphs that lie outside a table.
    if (id == kCellShadingCommand && !IsTableParagraph(*doc, GetSelectionStartOrCaret(*doc).Par)) {
      RefuseCommand(Reason::NoObjectAtSelection);
      return false;
    }
    return true;
  }
  void Run(int32_t id, const TVarCommandParam* param) override {
    if (id == kOpenLinkCommand && param) {
      OpenLinkOfDocument(GetCommandTargetDoc(), param->Value);
      return;
    }
    TDoc* doc = GetCommandTargetDoc();
    if (!doc || !param) return;
    switch (id) {
      case kOutlineLevelCommand: SetOutlineLevel(*doc, param->Number); break;
      case kCellShadingCommand: ShadeSelectedCells(*doc, uint32_t(param->Number)); break;
      case kZoomStepCommand: {
        const int32_t zoom = SteppedZoom(doc->Zoom(), param->Number);
        // At a limit a further step changes nothing, so the zoom kind is kept and no update is
        // requested.
        if (zoom == doc->Zoom()) return;
        doc->ZoomKind = 0;
        doc->SetZoom(zoom);
        UpdateUI();
        return;
      }
      default: return;
    }
    // Reached after the outline level and shading commands only; the zoom case has already updated
    // the interface and returned.
    RefreshFormAfterCommand(*doc);
  }
};

}  // namespace

// From 490, a step of 20 stops at 500; from 15, a step of -10 stops at 10.
int32_t SteppedZoom(int32_t current, int32_t step) { return std::clamp(current + step, 10, 500); }

int32_t SelectionOutlineLevel(TDoc& doc) {
  // Inside the loop this value means that no paragraph has been read yet; as a result it means
  // mixed levels. Levels 1, 1, 2 return it at the third paragraph.
  int32_t level = kUndefined32;
  for (int32_t par : SelectedParagraphs(doc)) {
    const int32_t own = OutlineLevelOfParagraph(doc, par);
    if (level != kUndefined32 && own != level) return kUndefined32;
    level = own;
  }
  return level;
}

void InstallArgumentDocCommands(TCommandManager& manager) {
  PutExecutorInFront<TArgumentDocCommands>(manager, TCommandRange::Argument);
}

}  // namespace qlx

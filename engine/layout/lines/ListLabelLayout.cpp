#include "engine/layout/lines/ListLabelLayout.h"

#include "engine/layout/lines/Line.h"
#include "engine/layout/lines/ParagraphLines.h"
#include "engine/model/document/Doc.h"
#include "engine/model/paragraphs/Par.h"
#include "engine/model/shapes/Shape.h"
#include "engine/model/tables/TableRow.h"
#include "engine/operations/tables/TableQueries.h"
#include "foundation/units/LayoutUnits.h"

#include <algorithm>

namespace qlx {

namespace {

// Labels never wrap: they are laid out in a width no label reaches.
constexpr int32_t kLabelWidth = 31680;
// Positions of lines laid out are sixteenths of a pixel.
constexpr int32_t kUnitsPerPixel = 16;

// The text's width, the tab after it left out: a tab's width depends on where it starts.
int32_t MeasuredLabelWidth(const TPar& label, bool tabSeparator) {
  if (label.Lines.empty()) return 0;
  const TLine& line = *label.Lines.front();
  if (line.Positions.size() < 2) return 0;
  std::size_t end = line.Positions.size() - 1;
  if (tabSeparator && line.Count > 0 && line.CharAt(line.Count - 1) == SpecialChar::Tab) --end;
  return SixteenthsToWhole(line.Positions[end] - line.Positions.front());
}

}  // namespace

int32_t TLayoutListLabels::LabelShift(TPar& label, uint8_t alignment, bool tabSeparator) {
  if (alignment != 1 && alignment != 2) return 0;
  label.NormalizeTags();
  BuildLabelLines(label, kLabelWidth);
  const int32_t width = MeasuredLabelWidth(label, tabSeparator);
  // Measured only: the owner's next layout lays the label out again and moves it, so the
  // measuring lines go back to the pool rather than stay with a label that may be freed
  // while no line releaser is installed.
  ResetLines(label, false, 0);
  return alignment == 1 ? width / 2 : width;
}

int32_t TLayoutListLabels::PictureHeight(TDoc& doc, int32_t shape) {
  // The label's scale applies to the picture's natural size (the line formatter scales that),
  // so the shape's own scale has no part in it.
  const TShape* s = doc.ShapeOf(shape);
  return s ? s->GetPictureSize().Height : 0;
}

bool TLayoutListLabels::IsContinuationCell(const TPar& par) {
  TDoc* doc = par.Doc();
  const int32_t index = doc ? par.GetIndex() : -1;
  if (index < 0 || index >= doc->ParagraphCount() || IsRowEndParagraph(*doc, index)) return false;
  const TTableRow* row = TableRowOfParagraph(*doc, index);
  const int32_t cell = row ? CellIndexOfParagraph(*doc, index) : -1;
  return cell >= 0 && cell < row->Format.Count() && row->Format.Cell(cell).IsContinuation();
}

void BuildLabelLines(TPar& label, int32_t width) {
  // The label's alignment is carried out by its shift; laid out aligned as well, the number
  // would move twice.
  const int32_t alignment = GetParFormatField(label.Format, TParProp::Alignment);
  SetParFormatField(label.Format, TParProp::Alignment, 0);
  BuildLines(label, 0, width, nullptr);
  SetParFormatField(label.Format, TParProp::Alignment, alignment);
  for (TLine* line : label.Lines) ApplyLabelShift(label, *line);
  label.Flags |= ParFlag::LaidOut;
}

TLayoutListLabels& LayoutListLabels() {
  static TLayoutListLabels labels;
  return labels;
}

void ApplyLabelShift(const TPar& label, TLine& line) {
  const int64_t units = static_cast<int64_t>(label.LabelShift) * kUnitsPerPixel;
  if (units == 0 || line.Positions.empty()) return;
  // A tab after the number still ends at its stop: it takes up the room the number left.
  std::size_t count = line.Positions.size();
  if (line.Count > 0 && count > 1 && line.CharAt(line.Count - 1) == SpecialChar::Tab) --count;
  for (std::size_t i = 0; i < count; ++i)
    line.Positions[i] = static_cast<int32_t>(std::clamp<int64_t>(line.Positions[i] - units, INT32_MIN, INT32_MAX));
}

}  // namespace qlx

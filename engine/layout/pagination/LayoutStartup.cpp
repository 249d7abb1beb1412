#include "engine/layout/pagination/LayoutStartup.h"

#include "engine/layout/pagination/DocLayout.h"
#include "engine/model/document/Doc.h"
#include "engine/layout/lines/InlinePictures.h"
#include "engine/layout/lines/Line.h"
#include "engine/layout/painting/LinePainter.h"
#include "engine/layout/lines/ListLabelLayout.h"
#include "engine/layout/pagination/ModelTableSource.h"
#include "engine/layout/pagination/PageList.h"
#include "engine/layout/lines/ParagraphLineBuilder.h"
#include "engine/layout/lines/ParagraphLines.h"
#include "engine/layout/shapes/ShapeLayoutSource.h"
#include "engine/layout/shapes/ShapePainter.h"
#include "engine/layout/pagination/Pagination.h"
#include "engine/model/paragraphs/Par.h"
#include "engine/operations/undo/Operation.h"
#include "engine/operations/formatting/ParagraphCommands.h"
#include "engine/operations/text/ColumnBlockPaste.h"

#include <algorithm>

namespace qlx {

namespace {

void BuildWithDefaultBuilder(TPar& par, int32_t from, int32_t width) {
  DefaultParagraphLineBuilder().BuildLines(par, from, width, TLineExclusions{});
}

// A column block's lines: the paragraph paginated when it is not yet, each line as its
// characters and their x.
class TLaidOutColumnBlockLines final : public IColumnBlockLines {
 public:
  std::vector<TColumnBlockLine> LinesOf(TDoc& doc, int32_t par) override {
    EnsureParagraphPaginated(doc, par);
    std::vector<TColumnBlockLine> lines;
    for (const TLine* line : doc.Paragraph(par).Lines) {
      if (line == nullptr) lines.push_back(TColumnBlockLine{false});
      else lines.push_back(TColumnBlockLine{true, line->Start, line->Count, line->Positions});
    }
    return lines;
  }
  int32_t LineOfOffset(TDoc& doc, int32_t par, int32_t offset) override {
    EnsureParagraphPaginated(doc, par);
    const auto& lines = doc.Paragraph(par).Lines;
    const TLine* found = FindLineOfOffset(doc.Paragraph(par), offset, 0, false);
    if (found == nullptr) return -1;
    return static_cast<int32_t>(std::find(lines.begin(), lines.end(), found) - lines.begin());
  }
};

}  // namespace

// The start offsets of a paragraph's lines after the first, once pagination reached it.
std::vector<int32_t> LaidOutLineStarts(TDoc& doc, int32_t par) {
  std::vector<int32_t> starts;
  if (par < 0 || par >= doc.ParagraphCount()) return starts;
  PaginateToEnd(doc);
  const TPar& p = doc.Paragraph(par);
  for (std::size_t i = 1; i < p.Lines.size(); ++i)
    if (p.Lines[i] != nullptr) starts.push_back(p.Lines[i]->Start);
  return starts;
}

void InitLayout() {
  InitLineRecords();
  InitParagraphLines();
  // Paragraph re-layout (ResetLines) and pagination build lines through the same builder.
  SetParLineBuilder(BuildWithDefaultBuilder);
  InstallLayoutSpacing();
  SetDefaultLineBuilder(&DefaultParagraphLineBuilder());
  // Every document lays out over its own shapes; inline pictures size their lines.
  SetFloatingShapesFactory(MakeDocFloatingShapes);
  // Automatic hyphenation asks the proofing tools' patterns, which their start-up installs.
  if (!LineLayoutServices().InlineObjects) LineLayoutServices().InlineObjects = &DocInlineObjects();
  SetInlineObjectPainter(PaintInlineObject);
  SetDefaultTableSource(&ModelTableSource());
  SetPostActionsHandler(&LayoutPostActionsHandler());
  SetListLabelLayout(&LayoutListLabels());
  SetLineStartsProvider(LaidOutLineStarts);
  static TLaidOutColumnBlockLines columnBlockLines;
  SetColumnBlockLines(&columnBlockLines);
}

}  // namespace qlx

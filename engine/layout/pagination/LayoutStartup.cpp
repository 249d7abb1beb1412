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
#include "engine/operations/undo/Operation.h"
#include "engine/operations/formatting/ParagraphCommands.h"

namespace qlx {

namespace {

void BuildWithDefaultBuilder(TPar& par, int32_t from, int32_t width) {
  DefaultParagraphLineBuilder().BuildLines(par, from, width, TLineExclusions{});
}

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
}

}  // namespace qlx

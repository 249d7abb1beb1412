#include "engine/layout/LayoutStartup.h"

#include "engine/layout/DocLayout.h"
#include "engine/layout/InlinePictures.h"
#include "engine/layout/Line.h"
#include "engine/layout/LinePainter.h"
#include "engine/layout/ListLabelLayout.h"
#include "engine/layout/ModelTableSource.h"
#include "engine/layout/PageList.h"
#include "engine/layout/ParagraphLineBuilder.h"
#include "engine/layout/ParagraphLines.h"
#include "engine/layout/ShapeLayoutSource.h"
#include "engine/layout/ShapePainter.h"
#include "engine/operations/Operation.h"

namespace qlx {

namespace {

void BuildWithDefaultBuilder(TPar& par, int32_t from, int32_t width) {
  DefaultParagraphLineBuilder().BuildLines(par, from, width, TLineExclusions{});
}

}  // namespace

void InitLayout() {
  InitLineRecords();
  InitParagraphLines();
  // Paragraph re-layout (ResetLines) and pagination build lines through the same builder.
  SetParLineBuilder(BuildWithDefaultBuilder);
  InstallLayoutSpacing();
  SetDefaultLineBuilder(&DefaultParagraphLineBuilder());
  // Every document lays out over its own shapes; inline pictures size their lines.
  SetFloatingShapesFactory(MakeDocFloatingShapes);
  if (!LineLayoutServices().InlineObjects) LineLayoutServices().InlineObjects = &DocInlineObjects();
  SetInlineObjectPainter(PaintInlineObject);
  SetDefaultTableSource(&ModelTableSource());
  SetPostActionsHandler(&LayoutPostActionsHandler());
  SetListLabelLayout(&LayoutListLabels());
}

}  // namespace qlx

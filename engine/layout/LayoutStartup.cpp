#include "engine/layout/LayoutStartup.h"

#include "engine/layout/DocLayout.h"
#include "engine/layout/FloatingShapeSource.h"
#include "engine/layout/Line.h"
#include "engine/layout/ListLabelLayout.h"
#include "engine/layout/ModelTableSource.h"
#include "engine/layout/PageList.h"
#include "engine/layout/ParagraphLineBuilder.h"
#include "engine/layout/ParagraphLines.h"
#include "engine/operations/Operation.h"

namespace qlx {

namespace {

// Until the shapes unit provides placements, documents lay out as if they held no floating
// shape: text takes the whole column.
class TNoFloatingShapes final : public IFloatingShapes {
 public:
  bool HasShapes() const override { return false; }
  std::vector<int32_t> AnchoredIn(const TPar&, int32_t, int32_t) override { return {}; }
  TRect Place(int32_t, const TPage&, int32_t, int32_t) override { return {}; }
  bool WrapsText(int32_t) const override { return false; }
};

void BuildWithDefaultBuilder(TPar& par, int32_t from, int32_t width) {
  DefaultParagraphLineBuilder().BuildLines(par, from, width, TLineExclusions{});
}

}  // namespace

void InitLayout() {
  static TNoFloatingShapes noShapes;
  InitLineRecords();
  InitParagraphLines();
  // Paragraph re-layout (ResetLines) and pagination build lines through the same builder.
  SetParLineBuilder(BuildWithDefaultBuilder);
  InstallLayoutSpacing();
  SetDefaultLineBuilder(&DefaultParagraphLineBuilder());
  SetDefaultFloatingShapes(&noShapes);
  SetDefaultTableSource(&ModelTableSource());
  SetPostActionsHandler(&LayoutPostActionsHandler());
  SetListLabelLayout(&LayoutListLabels());
}

}  // namespace qlx

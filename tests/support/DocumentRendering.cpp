#include "tests/support/DocumentRendering.h"

#include "engine/EngineServices.h"
#include "engine/layout/pagination/Box.h"
#include "engine/layout/pagination/DocLayout.h"
#include "engine/layout/pagination/LayoutFieldPages.h"
#include "engine/layout/lines/Line.h"
#include "engine/layout/painting/PagePainter.h"
#include "engine/layout/shapes/PageShapeHook.h"
#include "engine/layout/pagination/Pagination.h"
#include "engine/model/document/Doc.h"
#include "engine/model/shapes/DocGraphic.h"
#include "engine/model/document/DocumentLoading.h"
#include "engine/model/document/EngineGlobals.h"
#include "engine/model/fonts/FontRegistry.h"
#include "engine/operations/objects/FieldEvaluation.h"
#include "foundation/startup/GlobalManagers.h"
#include "platform/TempFiles.h"
#include "platform/Unicode.h"

#include <memory>

namespace qlx::test {

void StartEngineForTool() {
  StartEngine();
  InitEngineGlobals(0x0409);
  // Managers made before the engine's hooks were registered hold no font registry.
  if (GlobalManagersExist() && !GetFontManager()) FreeGlobalManagers();
  if (!GlobalManagersExist()) CreateGlobalManagers();
}

namespace {

bool PaintPageInto(TPage& page, const TDocumentRenderOptions& options, platform::TSurface& surface) {
  TPageTarget target;
  target.DpiX = target.DpiY = options.Dpi;
  target.Zoom = options.Zoom;
  target.Screen = false;
  const TSize size = PagePixelSize(page, target);
  if (size.Width <= 0 || size.Height <= 0 || !surface.Allocate(size.Width, size.Height)) return false;
  target.Canvas = &surface.Canvas();
  TPagePaintOptions paint;
  paint.Shapes = &DocPageShapePainter();
  PaintPage(page, *GetFontManager(), target, 0, 0, paint);
  surface.Flush();
  return true;
}

// The document with its lines and boxes: everything goes back to the pools, and the pools
// are emptied, when the rendering ends.
void FreeDocument(std::unique_ptr<TDoc>& doc) {
  for (int32_t i = 0; i < doc->ParagraphCount(); ++i) ResetLines(doc->Paragraph(i), false, 0);
  doc.reset();
  ReleaseBoxPools();
  ReleaseLinePool();
}

// As the document window does after pagination: page counts are cached for the header and
// footer fields, and each page's own number is filled in while the page is laid out.
bool PaintPages(TDoc& doc, const TDocumentRenderOptions& options, const TPageSink& sink, std::string& error) {
  TLayoutFieldContext fields(doc);
  PaginateToEnd(doc);
  doc.SetModeFlag(FieldMode::NeedsFieldUpdate, true);
  AutoUpdateFields(doc, true, fields.Context);
  TDocLayout& layout = DocLayout(doc);
  for (int32_t i = 0; i < layout.PageCount(); ++i) {
    platform::TSurface surface;
    if (!layout.Page(i) || !PaintPageInto(*layout.Page(i), options, surface)) {
      error = "cannot paint page " + std::to_string(i + 1);
      return false;
    }
    if (!sink(i, surface, doc)) {
      error = "cannot write page " + std::to_string(i + 1);
      return false;
    }
  }
  return true;
}

}  // namespace

bool RenderDocumentPages(const std::string& file, const TDocumentRenderOptions& options, const TPageSink& sink,
                         std::string& error) {
  StartEngineForTool();
  // Pictures are spooled to a folder of this run's own.
  if (const auto folder = platform::CreateTempSubfolder()) SetPictureFolder(*folder);
  std::unique_ptr<TDoc> doc = NewDoc();
  doc->SetModeFlag(DocMode::CompleteDocument, true);
  TDocOpeningOptions opening;
  opening.FileName = platform::Utf8ToUtf16(file);
  bool done = false;
  if (!LoadDocument(*doc, opening))
    error = "cannot load " + file;
  else
    done = PaintPages(*doc, options, sink, error);
  FreeDocument(doc);
  return done;
}

}  // namespace qlx::test

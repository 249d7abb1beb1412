// Loads arbitrary bytes as an RTF document through the document loader (with its post-load
// fix-ups), lays out at most the first pages and paints the first and the last laid-out page
// with floating shapes into a small surface at a low zoom. Nothing may crash, hang or leak,
// whatever the file says about tables, sections, notes, pictures or shapes. The engine is set
// up once as the program does, with the pinned test fonts when they are found.
#include "engine/layout/pagination/Box.h"
#include "engine/layout/pagination/DocLayout.h"
#include "engine/layout/pagination/LayoutStartup.h"
#include "engine/layout/lines/Line.h"
#include "engine/layout/lines/LineFormatter.h"
#include "engine/layout/painting/PagePainter.h"
#include "engine/layout/shapes/PageShapeHook.h"
#include "engine/layout/pagination/Pagination.h"
#include "engine/model/document/Doc.h"
#include "engine/model/document/DocumentLoading.h"
#include "engine/model/document/EngineGlobals.h"
#include "engine/model/document/EngineStartup.h"
#include "engine/model/fonts/FontRegistry.h"
#include "engine/model/formats/StyleManager.h"
#include "engine/readers/loader/DocumentLoader.h"
#include "foundation/startup/GlobalManagers.h"
#include "fuzz/FuzzEngineStartup.h"
#include "platform/Application.h"
#include "platform/Surface.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {

using namespace qlx;

constexpr std::size_t kMaxInput = 64 * 1024;
// Pages laid out per input: enough for sections, notes and headers to interact, bounded so
// that a document of a million empty pages stays quick.
constexpr int32_t kMaxPages = 20;
// The surface pages are painted into: small, since painting is clipped to it anyway.
constexpr int32_t kSurfaceSide = 256;

// The engine's registries as the program sets them up, the real layout and the headless
// application that text painting needs. Once per process; stopped at exit so the toolkit
// never outlives its arguments.
bool StartOnce() {
  static char name[] = "rtflayout_fuzzer";
  return fuzz::StartFuzzEngine(name);
}

void PaintInto(TPage& page, platform::TSurface& surface) {
  TPageTarget target;
  target.Canvas = &surface.Canvas();
  target.Zoom = 10;
  target.Screen = false;
  TPagePaintOptions options;
  options.Shapes = &DocPageShapePainter();
  PaintPage(page, *GetFontManager(), target, 0, 0, options);
  surface.Flush();
}

// Lines and boxes go back to their pools with the document, and the pools are emptied, so
// nothing of one input outlives its run.
void FreeDocument(std::unique_ptr<TDoc>& doc) {
  for (int32_t i = 0; i < doc->ParagraphCount(); ++i) ResetLines(doc->Paragraph(i), false, 0);
  doc.reset();
  ReleaseBoxPools();
  ReleaseLinePool();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool started = StartOnce();
  (void)started;
  if (size > kMaxInput) return 0;
  std::unique_ptr<TDoc> doc = NewDoc();
  doc->SetModeFlag(DocMode::CompleteDocument, true);
  TDocOpeningOptions opening;
  InitMemoryOpeningOptions(opening, data, size);
  if (LoadDocument(*doc, opening)) {
    Paginate(*doc, 0, kMaxPages - 1);
    TDocLayout& layout = DocLayout(*doc);
    platform::TSurface surface(kSurfaceSide, kSurfaceSide);
    if (layout.PageCount() > 0 && layout.Page(0)) PaintInto(*layout.Page(0), surface);
    const int32_t last = std::min(layout.PageCount(), kMaxPages) - 1;
    if (last > 0 && layout.Page(last)) PaintInto(*layout.Page(last), surface);
  }
  FreeDocument(doc);
  return 0;
}

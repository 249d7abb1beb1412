// Developer tool for checking layout by eye: loads a document through the program's own
// loader, lays it out with the real layout and writes every page as a PNG image
// (page-001.png, page-002.png ...) into a folder. It measures with the system's fonts unless
// --test-fonts asks for the pinned fonts the tests use.
//
//   quillora_render <file.rtf> <out-folder> [--zoom N] [--dpi N] [--test-fonts]
#include "engine/layout/Box.h"
#include "engine/layout/DocLayout.h"
#include "engine/layout/LayoutStartup.h"
#include "engine/layout/Line.h"
#include "engine/layout/LineFormatter.h"
#include "engine/layout/PagePainter.h"
#include "engine/layout/PageShapeHook.h"
#include "engine/layout/Pagination.h"
#include "engine/model/Doc.h"
#include "engine/model/DocGraphic.h"
#include "engine/model/DocumentLoading.h"
#include "engine/model/EngineGlobals.h"
#include "engine/model/EngineStartup.h"
#include "engine/model/FontRegistry.h"
#include "engine/model/StyleManager.h"
#include "engine/readers/DocumentLoader.h"
#include "foundation/GlobalManagers.h"
#include "platform/Application.h"
#include "platform/Bitmap.h"
#include "platform/Surface.h"
#include "platform/TempFiles.h"
#include "platform/Unicode.h"
#include "tests/support/SurfacePng.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

using namespace qlx;

struct TOptions {
  std::string Input;
  std::string Output;
  int32_t Zoom = 100;
  int32_t Dpi = 96;
  bool TestFonts = false;
};

int Usage() {
  std::fprintf(stderr, "usage: quillora_render <file.rtf> <out-folder> [--zoom N] [--dpi N] [--test-fonts]\n");
  return 2;
}

// A whole number within [low, high], or false.
bool ParseNumber(const char* text, int32_t low, int32_t high, int32_t& out) {
  char* end = nullptr;
  const long value = std::strtol(text, &end, 10);
  if (end == text || *end != '\0' || value < low || value > high) return false;
  out = static_cast<int32_t>(value);
  return true;
}

bool ParseOptions(int argc, char** argv, TOptions& options) {
  int positional = 0;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--zoom" || arg == "--dpi") {
      if (i + 1 >= argc) return false;
      int32_t& target = arg == "--zoom" ? options.Zoom : options.Dpi;
      // Zoom in percent and resolution in dots per inch, within what a page image can hold.
      if (!ParseNumber(argv[++i], arg == "--zoom" ? 10 : 24, arg == "--zoom" ? 800 : 1200, target)) return false;
    } else if (arg == "--test-fonts") {
      options.TestFonts = true;
    } else if (!arg.empty() && arg[0] == '-') {
      return false;
    } else if (positional == 0) {
      options.Input = arg;
      ++positional;
    } else if (positional == 1) {
      options.Output = arg;
      ++positional;
    } else {
      return false;
    }
  }
  return positional == 2;
}

// The engine's registries as the program sets them up, and the real layout.
void StartEngine() {
  InitEngineGlobals(0x0409);
  RegisterEngineStartupSteps();
  if (!GlobalManagersExist()) CreateGlobalManagers();
  const TFontManager* fonts = GetFontManager();
  InstallStyleManager(std::make_unique<TStyleManager>(fonts ? fonts->ArialFont() : kNoFont));
  InstallDocumentLoader();
  InitLayout();
}

bool RenderPageToFile(TPage& page, const TOptions& options, const std::string& path) {
  TPageTarget target;
  target.DpiX = target.DpiY = options.Dpi;
  target.Zoom = options.Zoom;
  target.Screen = false;
  const TSize size = PagePixelSize(page, target);
  platform::TSurface surface;
  if (size.Width <= 0 || size.Height <= 0 || !surface.Allocate(size.Width, size.Height)) return false;
  target.Canvas = &surface.Canvas();
  TPagePaintOptions paint;
  paint.Shapes = &DocPageShapePainter();
  PaintPage(page, *GetFontManager(), target, 0, 0, paint);
  surface.Flush();
  return test::WriteSurfacePng(surface, path);
}

// The document with its lines and boxes: everything goes back to the pools, and the pools
// are emptied, when the run ends.
void FreeDocument(std::unique_ptr<TDoc>& doc) {
  for (int32_t i = 0; i < doc->ParagraphCount(); ++i) ResetLines(doc->Paragraph(i), false, 0);
  doc.reset();
  ReleaseBoxPools();
  ReleaseLinePool();
}

int RenderPages(TDoc& doc, const TOptions& options) {
  PaginateToEnd(doc);
  std::error_code error;
  std::filesystem::create_directories(options.Output, error);
  if (error) {
    std::fprintf(stderr, "quillora_render: cannot create %s\n", options.Output.c_str());
    return 1;
  }
  TDocLayout& layout = DocLayout(doc);
  for (int32_t i = 0; i < layout.PageCount(); ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "page-%03d.png", i + 1);
    const std::string path = (std::filesystem::path(options.Output) / name).string();
    if (!layout.Page(i) || !RenderPageToFile(*layout.Page(i), options, path)) {
      std::fprintf(stderr, "quillora_render: cannot write %s\n", path.c_str());
      return 1;
    }
    std::printf("%s\n", path.c_str());
  }
  return 0;
}

int Run(const TOptions& options) {
  StartEngine();
  // Pictures are spooled to a folder of this run's own.
  if (const auto folder = platform::CreateTempSubfolder()) SetPictureFolder(*folder);
  std::unique_ptr<TDoc> doc = NewDoc();
  doc->SetModeFlag(DocMode::CompleteDocument, true);
  TDocOpeningOptions opening;
  opening.FileName = platform::Utf8ToUtf16(options.Input);
  if (!LoadDocument(*doc, opening)) {
    std::fprintf(stderr, "quillora_render: cannot load %s\n", options.Input.c_str());
    FreeDocument(doc);
    return 1;
  }
  const int result = RenderPages(*doc, options);
  FreeDocument(doc);
  return result;
}

int gArgc = 0;  // the toolkit keeps a reference to the argument count

}  // namespace

int main(int argc, char** argv) {
  TOptions options;
  if (!ParseOptions(argc, argv, options)) return Usage();
  // Fontconfig reads its configuration once, so the pinned fonts are chosen before it starts.
  if (options.TestFonts) ::setenv("FONTCONFIG_FILE", QLX_TEST_FONTS_CONFIG, 1);
  gArgc = argc;
  platform::StartApplication(gArgc, argv, platform::ApplicationMode::Headless);
  const int result = Run(options);
  platform::StopApplication();
  return result;
}

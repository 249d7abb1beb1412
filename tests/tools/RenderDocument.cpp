// Developer tool for checking layout by eye: loads a document through the program's own
// loader, lays it out with the real layout and writes every page as a PNG image
// (page-001.png, page-002.png ...) into a folder. It measures with the system's fonts unless
// --test-fonts asks for the pinned fonts the tests use.
//
//   quillora_render <file.rtf> <out-folder> [--zoom N] [--dpi N] [--test-fonts]
#include "platform/Application.h"
#include "platform/Surface.h"
#include "tests/support/DocumentRendering.h"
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

int Run(const TOptions& options) {
  std::error_code created;
  std::filesystem::create_directories(options.Output, created);
  if (created) {
    std::fprintf(stderr, "quillora_render: cannot create %s\n", options.Output.c_str());
    return 1;
  }
  test::TDocumentRenderOptions render;
  render.Zoom = options.Zoom;
  render.Dpi = options.Dpi;
  std::string error;
  const bool done = test::RenderDocumentPages(options.Input, render, [&](int32_t page, platform::TSurface& image, const TDoc&) {
    char name[32];
    std::snprintf(name, sizeof name, "page-%03d.png", page + 1);
    const std::string path = (std::filesystem::path(options.Output) / name).string();
    if (!test::WriteSurfacePng(image, path)) return false;
    std::printf("%s\n", path.c_str());
    return true;
  }, error);
  if (!done) std::fprintf(stderr, "quillora_render: %s\n", error.c_str());
  return done ? 0 : 1;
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

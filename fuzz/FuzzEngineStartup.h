// The engine as the program starts it, for fuzz targets that load whole documents: the
// pinned test fonts (when the build names them), the headless application that text
// measuring needs, the one engine start-up with the layout, the registries and a style
// manager. Once per process; the toolkit is stopped at exit so it never outlives its
// arguments.
#pragma once

#include "engine/EngineServices.h"
#include "engine/model/document/EngineGlobals.h"
#include "engine/model/fonts/FontRegistry.h"
#include "engine/model/formats/StyleManager.h"
#include "foundation/startup/GlobalManagers.h"
#include "platform/Application.h"

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <system_error>

namespace qlx::fuzz {

// fontconfig reads its configuration once, so the fonts are chosen before the application
// starts: widths then never depend on the machine.
inline void PinTestFonts() {
#ifdef QLX_TEST_FONTS_CONFIG
  std::error_code error;
  if (std::filesystem::exists(QLX_TEST_FONTS_CONFIG, error)) ::setenv("FONTCONFIG_FILE", QLX_TEST_FONTS_CONFIG, 1);
#endif
}

inline bool StartFuzzEngine(char* programName) {
  PinTestFonts();
  static int argc = 1;
  static char* argv[] = {programName, nullptr};
  platform::StartApplication(argc, argv, platform::ApplicationMode::Headless);
  std::atexit([] { platform::StopApplication(); });
  StartEngine();
  InitEngineGlobals(0x0409);
  if (!GlobalManagersExist()) CreateGlobalManagers();
  const TFontManager* fonts = GetFontManager();
  InstallStyleManager(std::make_unique<TStyleManager>(fonts ? fonts->ArialFont() : kNoFont));
  return true;
}

}  // namespace qlx::fuzz

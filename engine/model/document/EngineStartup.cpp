#include "engine/model/document/EngineStartup.h"

#include "engine/model/document/EngineGlobals.h"
#include "engine/model/fonts/FontRegistry.h"
#include "engine/model/formats/StyleManager.h"
#include "foundation/environment/AppEnvironment.h"
#include "foundation/startup/GlobalManagers.h"
#include "foundation/pictures/ServiceBitmap.h"
#include "foundation/startup/StartupTable.h"

#include <memory>

namespace qlx {

namespace {

// Whenever the surface is made anew, the font registry measures on its new canvas.
void ConnectMeasuringContext() {
  TServiceBitmap* bitmap = GetServiceBitmap();
  if (!bitmap) return;
  bitmap->SetMeasuringContextHook([](platform::TCanvas& canvas) {
    if (TFontManager* fonts = GetFontManager()) fonts->SetMeasuringCanvas(&canvas);
  });
}

void DisconnectMeasuringContext() {
  if (TFontManager* fonts = GetFontManager()) fonts->SetMeasuringCanvas(nullptr);
  if (TServiceBitmap* bitmap = GetServiceBitmap()) bitmap->SetMeasuringContextHook(nullptr);
}

// A portable copy brings font files in its program folder, visible to this process only.
void CreateFontManager() {
  const String portableFolder = ProgramPaths.Portable ? ProgramPaths.ProgramFolder : String();
  InstallFontManager(std::make_unique<TFontManager>(TFontRegistryOptions{}, portableFolder));
  // The surface was allocated before the registry existed, so it is told once here.
  if (TServiceBitmap* bitmap = GetServiceBitmap()) GetFontManager()->SetMeasuringCanvas(&bitmap->MeasuringCanvas());
}

void FreeFontManager() { InstallFontManager(nullptr); }

// The default styles name the registry's "Arial" as the face of "Normal"; the registry is
// created before the styles, so it is there unless its hook was taken out.
void CreateStyleManager() {
  const TFontManager* fonts = GetFontManager();
  InstallStyleManager(std::make_unique<TStyleManager>(fonts ? fonts->ArialFont() : kNoFont));
}

void FreeStyleManager() { InstallStyleManager(nullptr); }

}  // namespace

void RegisterEngineStartupSteps() {
  SetGlobalManagerHooks(TGlobalManager::MeasuringContext, {ConnectMeasuringContext, DisconnectMeasuringContext});
  SetGlobalManagerHooks(TGlobalManager::Fonts, {CreateFontManager, FreeFontManager});
  SetGlobalManagerHooks(TGlobalManager::Styles, {CreateStyleManager, FreeStyleManager});
  GetStartupTable().Register({TStartupSlot::InitEngineGlobals, "InitEngineGlobals", InitEngineGlobalsForUser,
                              ReleaseEnginePools});
}

}  // namespace qlx

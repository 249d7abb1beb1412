/*
 * Supplies the options code with a services object at any time, the installed one or a headless
 * stand-by, and holds the writers that higher layers register for component sections. During a
 * save, SaveComponent runs the registered writer of a section first and then writes the values the
 * holder kept from loading.
 */
#include "foundation/settings/OptionsServices.h"
#include "platform/HookRegistry.h"

namespace qlx {

namespace {
THook<TOptionsServices*> gInstalled{"options: the services of windows, documents and managers", THookFiller::Program};
}  // namespace

// Takes the screen as one rectangle from the origin. Touching an edge is not enough: on a width of
// 1920 a Left of 1919 meets it, 1920 does not.
bool TOptionsServices::MeetsMonitor(const TRect& rect) {
  const TSize screen = ScreenSize();
  return rect.Left < screen.Width && rect.Right > 0 && rect.Top < screen.Height && rect.Bottom > 0 &&
         !rect.IsEmpty();
}

TOptionsServices& OptionsServices() {
  // One static instance serves all calls, so what loading stored in it is still there at the save.
  static TOptionsServices headless;
  return gInstalled ? *gInstalled : headless;
}

void InstallOptionsServices(TOptionsServices* services) { gInstalled = services; }

}  // namespace qlx

#include "foundation/settings/IniFile.h"
#include "foundation/settings/OptionsHolder.h"

#include <map>

namespace qlx {

namespace {
std::map<TComponentSection, std::function<void(TSettingsStorage&)>>& ComponentSavers() {
  static std::map<TComponentSection, std::function<void(TSettingsStorage&)>> savers;
  return savers;
}
}  // namespace

void SetComponentSaver(TComponentSection section, std::function<void(TSettingsStorage& ini)> saver) {
  if (saver) ComponentSavers()[section] = std::move(saver);
  else ComponentSavers().erase(section);
}

void TOptionsServices::SaveComponent(TComponentSection section, TIniFile& ini, TSettingsStorage&) {
  const auto saver = ComponentSavers().find(section);
  if (saver != ComponentSavers().end()) saver->second(ini);
  const TComponentValues& kept = GetOptionsHolder().Components;
  switch (section) {
    case TComponentSection::HotKeys:
      ini.WriteStringIfNonEmpty("HotKeyOverridesEx", kept.HotKeyOverridesEx);
      for (int i = 0; i < 4; ++i)
        ini.WriteStringIfNonEmpty("ComplexCmdHotKeys" + std::to_string(i), kept.ComplexCmdHotKeys[i]);
      ini.WriteStringIfNonEmpty("SymbolHotKeys", kept.SymbolHotKeys);
      break;
    case TComponentSection::FormatPalette:
      ini.WriteStringIfNonEmpty("FormatPalette", kept.FormatPalette);
      break;
    case TComponentSection::Toolbars:
      ini.WriteStringIfNonEmpty("Toolbars", kept.Toolbars);
      ini.WriteStringIfNonEmpty("ToolbarsClassic", kept.ToolbarsClassic);
      break;
    // Other sections have no kept values here, so only a registered writer adds anything.
    default:
      break;
  }
}

}  // namespace qlx

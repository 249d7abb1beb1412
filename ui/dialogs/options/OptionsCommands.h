// The settings commands: "Change settings" opens the Options dialog on the page shown last,
// the spelling options and colour settings open it on their pages; "Customize status bar" and
// "Factory settings" open their own dialogs, and so do "Hot keys", "Customize toolbars",
// "Document formats & templates" and, for the document, "Show Zoom dialog".
#pragma once

#include <cstdint>

namespace qlx {

class TCommandManager;

namespace OptionsCmd {
inline constexpr int32_t ChangeSettings = 640;
inline constexpr int32_t SpellingOptions = 831;
inline constexpr int32_t ColorSettings = 8143;
inline constexpr int32_t HotKeys = 642;
inline constexpr int32_t DocumentFormats = 643;
inline constexpr int32_t CustomizeStatusBar = 644;
inline constexpr int32_t CustomizeToolbars = 645;
inline constexpr int32_t CustomizeToolbarsAgain = 646;
inline constexpr int32_t FactorySettings = 647;
inline constexpr int32_t Zoom = 6200;
}  // namespace OptionsCmd

// Puts the commands in front of the file and view areas installed before.
void InstallOptionsCommands(TCommandManager& manager);

}  // namespace qlx

// The commands that open the Options dialog: "Change settings" on the page shown last, the
// spelling options on the Spellcheck page and the colour settings on the Colors page.
#pragma once

#include <cstdint>

namespace qlx {

class TCommandManager;

namespace OptionsCmd {
inline constexpr int32_t ChangeSettings = 640;
inline constexpr int32_t SpellingOptions = 831;
inline constexpr int32_t ColorSettings = 8143;
}  // namespace OptionsCmd

// Puts the commands in front of the file and view areas installed before.
void InstallOptionsCommands(TCommandManager& manager);

}  // namespace qlx

// The two program-wide settings versions. `SettingsVersion` is the version of the program
// that last wrote the settings being read (0 when none is recorded); `EffectiveSettingsVersion`
// is that version, or this program's own when none is recorded. Readers test them to find
// keys that older versions kept elsewhere or encoded differently.
#pragma once

#include <cstdint>

namespace qlx {

class TSettingsStorage;

// Versions are a*10^7 + b*10^5 + c*10^3 + d. Every save records this one as "LastRunVer".
inline constexpr int32_t kProgramSettingsVersion = 40309003;

// Thresholds at which the stored forms changed.
inline constexpr int32_t kVersionUtf8Strings = 40200000;      // wide strings as UTF-8
inline constexpr int32_t kVersionNewSections = 40200004;      // sections renamed, long values whole
inline constexpr int32_t kVersionAutocorrectSections = 40201002;
inline constexpr int32_t kVersionColorModes = 40307000;

int32_t SettingsVersion();
int32_t EffectiveSettingsVersion();
void SetSettingsVersion(int32_t version);

// Reads "LastRunVer" of section "General", else of section "Internal", else 0, and makes it
// the settings version. Leaves the store's current section unspecified.
int32_t ReadSettingsVersion(TSettingsStorage& store);

}  // namespace qlx

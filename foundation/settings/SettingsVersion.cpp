/*
 * Keeps one settings version for the whole process: ReadSettingsVersion fills it from a store, and
 * until then the getters answer 0 or the program's own version.
 */
#include "foundation/settings/SettingsVersion.h"

#include "foundation/settings/SettingsStorage.h"

namespace qlx {

namespace {
int32_t gSettingsVersion = 0;
}  // namespace

int32_t SettingsVersion() { return gSettingsVersion; }

int32_t EffectiveSettingsVersion() { return gSettingsVersion != 0 ? gSettingsVersion : kProgramSettingsVersion; }

void SetSettingsVersion(int32_t version) { gSettingsVersion = version; }

int32_t ReadSettingsVersion(TSettingsStorage& store) {
  int32_t version = 0;
  // The section was called "Internal" before the sections were renamed.
  for (const char* section : {"General", "Internal"}) {
    if (!store.KeyExists(section)) continue;
    store.OpenKey(section);
    version = store.ReadIntegerOrZero("LastRunVer");
    // A section without a version, or with 0, doesn't end the search.
    if (version != 0) break;
  }
  SetSettingsVersion(version);
  return version;
}

}  // namespace qlx

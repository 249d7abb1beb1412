// The user's sound choices: a sound scheme file, events that never sound, and wave files of
// the user's own for single events. They are read from the settings store at start and
// written with the other options at exit; the sound dialog edits them in place and keeps a
// copy to put back on Cancel.
#pragma once

#include "platform/Types.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace qlx {

class TSettingsStorage;

class TSoundSettings {
 public:
  String SchemeFile;  // empty: no scheme
  std::vector<int32_t> DisabledEvents;
  std::vector<std::pair<int32_t, String>> CustomSounds;  // event, wave file

  void Load(TSettingsStorage& store);
  void Save(TSettingsStorage& store) const;

  bool IsDisabled(int32_t event) const;
  void SetDisabled(int32_t event, bool disabled);
  // The custom wave of an event, with the families that share one: every keystroke event
  // (12000-12450) takes the keystroke's, the double click takes the click's. Empty when none.
  String GetCustomSound(int32_t event) const;
  // The entry of exactly this event (the dialog shows and edits these).
  const String* CustomSoundOf(int32_t event) const;
  void SetCustomSound(int32_t event, const String& path);  // empty removes it
};

}  // namespace qlx

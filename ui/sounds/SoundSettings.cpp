#include "ui/sounds/SoundSettings.h"

#include "foundation/settings/SettingsStorage.h"

#include <algorithm>
#include <string>

namespace qlx {
namespace {

constexpr int32_t kKeystrokeEvent = 12000, kLastKeystrokeEvent = 12450;
constexpr int32_t kMouseClickEvent = 13000, kDoubleClickEvent = 13100;

int32_t CustomSoundFamily(int32_t event) {
  if (event == kDoubleClickEvent) return kMouseClickEvent;
  if (event >= kKeystrokeEvent && event <= kLastKeystrokeEvent) return kKeystrokeEvent;
  return event;
}

}  // namespace

void TSoundSettings::Load(TSettingsStorage& store) {
  store.OpenKey("Sounds\\General Settings");
  SchemeFile = store.ReadWideStringOrEmpty("SoundScheme");
  DisabledEvents.clear();
  store.OpenKey("Sounds\\Disabled Events");
  for (int i = 0;; ++i) {
    const int32_t event = store.ReadIntegerDef(std::to_string(i), -1);
    if (event < 0) break;
    DisabledEvents.push_back(event);
  }
  CustomSounds.clear();
  store.OpenKey("Sounds\\Overrides");
  for (int i = 0;; ++i) {
    const int32_t event = store.ReadIntegerDef(std::to_string(i), -1);
    if (event < 0) break;
    const String path = store.ReadWideStringOrEmpty("Wav" + std::to_string(i));
    if (!path.empty()) CustomSounds.emplace_back(event, path);
  }
}

void TSoundSettings::Save(TSettingsStorage& store) const {
  store.OpenKey("Sounds\\General Settings");
  store.WriteWideString("SoundScheme", SchemeFile);
  store.OpenKey("Sounds\\Disabled Events");
  for (size_t i = 0; i < DisabledEvents.size(); ++i) store.WriteInteger(std::to_string(i), DisabledEvents[i]);
  store.OpenKey("Sounds\\Overrides");
  for (size_t i = 0; i < CustomSounds.size(); ++i) {
    store.WriteInteger(std::to_string(i), CustomSounds[i].first);
    store.WriteWideString("Wav" + std::to_string(i), CustomSounds[i].second);
  }
}

bool TSoundSettings::IsDisabled(int32_t event) const {
  return std::find(DisabledEvents.begin(), DisabledEvents.end(), event) != DisabledEvents.end();
}

void TSoundSettings::SetDisabled(int32_t event, bool disabled) {
  std::erase(DisabledEvents, event);
  if (disabled) DisabledEvents.push_back(event);
}

const String* TSoundSettings::CustomSoundOf(int32_t event) const {
  const auto found =
      std::find_if(CustomSounds.begin(), CustomSounds.end(), [&](const auto& entry) { return entry.first == event; });
  return found == CustomSounds.end() ? nullptr : &found->second;
}

String TSoundSettings::GetCustomSound(int32_t event) const {
  const String* path = CustomSoundOf(CustomSoundFamily(event));
  return path ? *path : String();
}

void TSoundSettings::SetCustomSound(int32_t event, const String& path) {
  std::erase_if(CustomSounds, [&](const auto& entry) { return entry.first == event; });
  if (!path.empty()) CustomSounds.emplace_back(event, path);
}

}  // namespace qlx

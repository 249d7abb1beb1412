// Every user action that can make a sound reports a sound event; the sound manager decides
// from the settings whether anything is heard and hands it to the output, which may be
// silent. Scheme files name the events, so the names are looked up here.
#pragma once

#include "platform/SoundOutput.h"
#include "ui/sounds/SoundSettings.h"
#include "ui/sounds/SoundScheme.h"
#include "ui/sounds/WaveImage.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

namespace qlx {

namespace SoundEvent {
inline constexpr int32_t ProgramStart = 200, ProgramExit = 220;
inline constexpr int32_t MessageBase = 1000;  // + the message dialog's type
inline constexpr int32_t OpenDocument = 2020;
inline constexpr int32_t SafeCopiesFound = 2070, SafeCopiesRestored = 2075;
inline constexpr int32_t Keystroke = 12000;
inline constexpr int32_t Help = 8300, About = 9000;
}  // namespace SoundEvent

// The identifier of a scheme name (exact, case-sensitive), or -1.
int32_t LookupSoundEvent(std::string_view name);
// Every scheme name of the event table, in byte order.
std::vector<std::string_view> SoundEventSchemeNames();

// The events the sound dialog lists, with their texts, in ascending order.
struct TSoundEventText {
  int32_t Event;
  const char* Text;
};
std::span<const TSoundEventText> SoundDialogEvents();

// Where sounds go: the desktop's sound service in the program, a recorder in tests.
class ISoundOutput {
 public:
  virtual ~ISoundOutput() = default;
  // Starts the wave; null when it cannot play (no sound service, a format it refuses).
  virtual std::unique_ptr<platform::TPcmVoice> Start(const TWaveImage& wave) = 0;
  // The desktop's alert, for a message box without a sound of the program's.
  virtual void Alert() = 0;
};

// Plays the events' sounds from the user's settings and scheme. Several sounds overlap; at
// most six at once, except for a few events that must be heard (a safe copy, a misspelling,
// word completion, AutoCorrect, the margin bell). When the sound service fails once, the
// program stays silent for the rest of the run rather than trying again with every key.
class TSoundManager {
 public:
  explicit TSoundManager(std::unique_ptr<ISoundOutput> output = {});
  ~TSoundManager();
  TSoundManager(const TSoundManager&) = delete;
  TSoundManager& operator=(const TSoundManager&) = delete;

  void Play(int32_t event);
  // A wave file or a wave in memory for an event (0 from the sound dialog); false when
  // nothing started.
  bool PlayWaveFile(const String& path, int32_t event);
  bool PlayWaveImage(std::string_view image, int32_t event);
  // Bursts of actions are bracketed; the calls nest.
  void Mute() { ++MuteCount; }
  void Unmute() {
    if (MuteCount > 0) --MuteCount;
  }
  bool Muted() const { return MuteCount > 0; }
  // Off: a sound plays to its end before Play returns (the exit sound).
  void SetAsync(bool async) { Async = async; }
  // The next play of this event starts nothing while a sound of it still plays (a key held
  // down repeats its command without stacking copies of its sound).
  void SetNoRestartEvent(int32_t event) { NoRestartEvent = event; }

  // Whether the event would sound of its own, by the settings (not by the mute count).
  bool HasSound(int32_t event);
  // Whether typed keys sound: the keystroke event is not switched off.
  bool TypingSoundsEnabled() const;

  TSoundSettings& Settings() { return Settings_; }
  // The scheme of the settings, loaded first when it is not (a damaged file is asked about).
  TSoundScheme& Scheme();
  bool SchemeLoaded() const { return Scheme_ != nullptr; }
  void LoadScheme();
  void UnloadScheme();
  // Sounds started and not yet ended.
  size_t PlayingCount();

 private:
  void ReapFinished();
  bool StartWave(std::string_view bytes, int32_t event);

  struct TVoice {
    int32_t Event;
    std::unique_ptr<platform::TPcmVoice> Voice;
  };
  std::unique_ptr<ISoundOutput> Output;
  TSoundSettings Settings_;
  std::unique_ptr<TSoundScheme> Scheme_;
  std::vector<TVoice> Voices;
  int MuteCount = 0;
  int32_t NoRestartEvent = 0;
  bool Async = true;
  bool ServiceFailed = false;
};

// The program's manager, created early in the start-up and freed late in the shutdown.
// Creating it reads the sound settings from the settings store and registers their writer.
void CreateSoundManager(std::unique_ptr<ISoundOutput> output = {});
void FreeSoundManager();
TSoundManager* GetSoundManager();
// The one entry point for every caller; nothing happens without a manager.
void PlaySoundEvent(int32_t event);
// Whether the active document window's key is held down (the document windows install it):
// the deletion, copy, paste and break commands of a repeating key do not stack their sounds.
void SetKeyRepeatProbe(std::function<bool()> repeating);

}  // namespace qlx

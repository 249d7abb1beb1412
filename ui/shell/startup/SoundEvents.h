// Every user action that can make a sound reports a sound event; the sound manager decides
// from the settings whether anything is heard and hands it to the output, which may be
// silent. Scheme files name the events, so the names are looked up here.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

namespace qlx {

namespace SoundEvent {
inline constexpr int32_t ProgramStart = 200, ProgramExit = 220;
inline constexpr int32_t MessageBase = 1000;  // + the message dialog's type
inline constexpr int32_t OpenDocument = 2020;
inline constexpr int32_t SafeCopiesFound = 2070, SafeCopiesRestored = 2075;
}  // namespace SoundEvent

// The identifier of a scheme name (exact, case-sensitive), or -1.
int32_t LookupSoundEvent(std::string_view name);

// Where sounds go. Without a sound scheme or device nothing is heard.
class ISoundOutput {
 public:
  virtual ~ISoundOutput() = default;
  // `wait`: return only when the sound has ended (the exit sound).
  virtual void Play(int32_t event, bool wait) = 0;
};

class TSoundManager {
 public:
  explicit TSoundManager(std::unique_ptr<ISoundOutput> output);
  void Play(int32_t event);
  // Bursts of actions are bracketed; the calls nest.
  void Mute() { ++MuteCount; }
  void Unmute() {
    if (MuteCount > 0) --MuteCount;
  }
  bool Muted() const { return MuteCount > 0; }
  // Off: Play returns only after the sound has ended.
  void SetAsync(bool async) { Async = async; }
  // Whether the event would sound of its own: only with a loaded scheme, which this build
  // does not read yet.
  bool HasSound(int32_t event) const;
  // Whether typed keys sound (off until the user turns it on).
  bool TypingSoundOn() const { return TypingSound; }
  void SetTypingSoundOn(bool on) { TypingSound = on; }

 private:
  std::unique_ptr<ISoundOutput> Output;
  int MuteCount = 0;
  bool Async = true;
  bool TypingSound = false;
};

// The program's manager, created early in the start-up and freed late in the shutdown.
void CreateSoundManager(std::unique_ptr<ISoundOutput> output = {});
void FreeSoundManager();
TSoundManager* GetSoundManager();
// The one entry point for every caller; nothing happens without a manager.
void PlaySoundEvent(int32_t event);

}  // namespace qlx

/*
 * Checks the sound manager, the scheme reader and the sound settings by what gets started, not by
 * what is heard. The fixture installs a manager over a fresh three-sound scheme with a recording
 * output in place of a real one. That output writes into a log the fixture owns, so results can
 * still be read after the manager is freed. Voices count as playing until a test or a wait ends
 * them, which keeps the checks on simultaneous sounds independent of timing. The lookup, scheme
 * and settings tests run without a manager.
 */
#include "ui/sounds/SoundEvents.h"

#include "foundation/interface/Resources.h"
#include "foundation/settings/IniFile.h"
#include "platform/Files.h"
#include "platform/Unicode.h"
#include "tests/support/ScriptedBoxes.h"
#include "tests/support/TestEnvironment.h"
#include "tests/ui/sounds/SoundTestWaves.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

namespace qlx {
namespace {

// Records every started sound; each voice plays until the test ends it.
class TRecordingOutput final : public ISoundOutput {
 public:
  struct TStarted {
    size_t Bytes;
    // Shared with the voice: a test ends the sound by clearing it, and the flag survives whichever
    // of the log entry and the voice goes first.
    std::shared_ptr<bool> Playing;
    bool Waited = false;
  };
  struct TLog {
    std::vector<TStarted> Started;
    int Alerts = 0;
    bool Refuse = false;  // the sound service is gone
  };
  explicit TRecordingOutput(TLog* log) : Log(log) {}

  std::unique_ptr<platform::TPcmVoice> Start(const TWaveImage& wave) override {
    // Returns before logging, so a refused start leaves no trace in Started.
    if (Log->Refuse) return nullptr;
    // The entry has to exist before the voice is built, because TVoice's constructor reads its
    // flag through the index.
    Log->Started.push_back({wave.Samples.size(), std::make_shared<bool>(true)});
    return std::make_unique<TVoice>(Log->Started.size() - 1, Log);
  }
  void Alert() override { ++Log->Alerts; }

 private:
  class TVoice final : public platform::TPcmVoice {
   public:
    TVoice(size_t index, TLog* log) : Index(index), Log(log), Playing_(log->Started[index].Playing) {}
    bool Playing() const override { return *Playing_; }
    // Does not block, since nothing else would end the sound meanwhile: it notes the wait and ends
    // the sound at once.
    void Wait() override {
      Log->Started[Index].Waited = true;
      *Playing_ = false;
    }

   private:
    // An index and not a pointer to the entry, as later starts grow the vector and may move its
    // entries.
    size_t Index;
    TLog* Log;
    std::shared_ptr<bool> Playing_;
  };
  TLog* Log;
};

// A scheme with sounds for the keystroke, AutoCorrect and the program start, of distinct
// lengths so the tests tell which one played.
String WriteTestScheme() {
  const String path = platform::Utf8ToUtf16(test::MakeScratchFolder() + "/Test.qsn");
  platform::ReplaceFileAtomically(path, test::SchemeFile({test::SchemeSound("TYPE_DEFAULTKEY", test::SilentWave(1)),
                                                          test::SchemeSound("AUTOCORRECT", test::SilentWave(2)),
                                                          test::SchemeSound("START", test::SilentWave(3))}));
  return path;
}

class SoundManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CreateSoundManager(std::make_unique<TRecordingOutput>(&Log));
    // Only the path is set. Most tests play without calling LoadScheme, so they rely on the
    // manager loading the scheme itself.
    Sounds().Settings().SchemeFile = WriteTestScheme();
  }
  // Frees the manager while Log, which its output points to, is still alive. The muting test has
  // already freed it by now, so the call must also work without one.
  void TearDown() override { FreeSoundManager(); }
  TSoundManager& Sounds() { return *GetSoundManager(); }
  // Converts bytes back to frames: the test waves are mono 16-bit, so SilentWave(7) is logged as
  // 14 bytes and listed as 7.
  std::vector<size_t> PlayedSizes() const {
    std::vector<size_t> sizes;
    for (const auto& s : Log.Started) sizes.push_back(s.Bytes / 2);
    return sizes;
  }
  void EndAllSounds() {
    for (auto& s : Log.Started) *s.Playing = false;
  }
  TRecordingOutput::TLog Log;
};

// Unknown names give -1. "start" and "TYPE_KEY_" show that neither another case nor a bare prefix
// matches. Letter keys are numbered from 12100, so Z is 12100 + 25 = 12125.
TEST(SoundEventsTest, SchemeNamesAreLookedUpExactly) {
  const struct {
    const char* Name;
    int32_t Event;
  } cases[] = {{"START", 200},         {"EXIT", 220},          {"TYPE_CAPSLOCK", 12420},
               {"TYPE_KEY_0", 12200},  {"TYPE_KEY_Z", 12125},  {"ABOUT", 9000},
               {"start", -1},          {"TYPE_KEY_", -1},      {"", -1}, {"ZZZ", -1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(LookupSoundEvent(c.Name), c.Event);
  }
  EXPECT_EQ(SoundDialogEvents().size(), 67u);
  EXPECT_TRUE(std::is_sorted(SoundDialogEvents().begin(), SoundDialogEvents().end(),
                             [](const auto& a, const auto& b) { return a.Event < b.Event; }));
}

// The mute count goes 0, 2, 1 (the second play is dropped), 0, and stays 0 on the extra Unmute, so
// the third play starts. Only that one, played after SetAsync(false), is waited for; the first is
// still playing when the manager is freed and is not.
TEST_F(SoundManagerTest, MutingNestsAndTheExitSoundPlaysToItsEnd) {
  PlaySoundEvent(200);
  Sounds().Mute();
  Sounds().Mute();
  Sounds().Unmute();
  PlaySoundEvent(200);  // still muted once
  Sounds().Unmute();
  Sounds().Unmute();  // an extra unmute does not make the count negative
  Sounds().SetAsync(false);
  PlaySoundEvent(200);
  FreeSoundManager();
  PlaySoundEvent(200);  // no manager: nothing
  // Stops the test on a wrong count, because the next lines index both entries.
  ASSERT_EQ(Log.Started.size(), 2u);
  EXPECT_FALSE(Log.Started[0].Waited);
  EXPECT_TRUE(Log.Started[1].Waited);
}

TEST_F(SoundManagerTest, CustomSoundsServeTheirFamiliesAndDisabledEventsAreSilent) {
  const String custom = platform::Utf8ToUtf16(test::MakeScratchFolder() + "/key.wav");
  platform::ReplaceFileAtomically(custom, test::SilentWave(7));
  TSoundSettings& settings = Sounds().Settings();
  // 12000 stands for the whole keystroke family: 12105 and 12300 get no file of their own here and
  // fall back to this one, ahead of the scheme's one-frame keystroke sound.
  settings.SetCustomSound(12000, custom);
  PlaySoundEvent(12105);  // the letter F: the keystroke's custom sound
  PlaySoundEvent(2200);   // AutoCorrect: the scheme's
  settings.SetDisabled(2200, true);
  PlaySoundEvent(2200);
  EXPECT_FALSE(Sounds().HasSound(2200));
  EXPECT_TRUE(Sounds().HasSound(12300));  // the space key shares the custom keystroke sound
  settings.SetDisabled(12000, true);
  EXPECT_FALSE(Sounds().TypingSoundsEnabled());
  platform::DeleteFileAt(custom);
  settings.SetDisabled(12000, false);
  EXPECT_FALSE(Sounds().PlayWaveFile(custom, 0));  // a deleted custom file plays nothing
  PlaySoundEvent(1001);                              // an error box without a sound: the desktop's alert
  PlaySoundEvent(1004);                              // a custom box: nothing
  // 7 is the custom file played for 12105 and 2 the scheme's AutoCorrect sound. The disabled
  // event, the deleted file and both box events add no entry.
  EXPECT_EQ(PlayedSizes(), (std::vector<size_t>{7, 2}));
  EXPECT_EQ(Log.Alerts, 1);
}

TEST_F(SoundManagerTest, SixSoundsAtMostExceptThoseThatMustBeHeard) {
  for (int i = 0; i < 6; ++i) PlaySoundEvent(200);
  PlaySoundEvent(12000);  // dropped
  PlaySoundEvent(2200);   // AutoCorrect still starts
  // Six program starts plus AutoCorrect; the keystroke in between met the limit and was not queued
  // for later.
  EXPECT_EQ(Log.Started.size(), 7u);
  EndAllSounds();
  PlaySoundEvent(12000);
  // Sounds that have ended no longer count, which is also why this keystroke could start.
  EXPECT_EQ(Sounds().PlayingCount(), 1u);
  // A held key repeats its command: its sound is not stacked while it plays.
  Sounds().SetNoRestartEvent(12000);
  PlaySoundEvent(12000);
  EXPECT_EQ(Log.Started.size(), 8u);
  *Log.Started.back().Playing = false;
  // Marked again, now with the earlier sound ended: the mark holds a sound back only while one of
  // its event is playing.
  Sounds().SetNoRestartEvent(12000);
  PlaySoundEvent(12000);
  EXPECT_EQ(Log.Started.size(), 9u);
  // Delete held down: its sound is not stacked while it plays; pressed again, it is.
  *Log.Started.back().Playing = false;
  bool repeating = true;
  SetKeyRepeatProbe([&] { return repeating; });
  const String deletion = platform::Utf8ToUtf16(test::MakeScratchFolder() + "/delete.wav");
  platform::ReplaceFileAtomically(deletion, test::SilentWave(6));
  Sounds().Settings().SetCustomSound(2300, deletion);
  PlaySoundEvent(2300);
  PlaySoundEvent(2300);
  repeating = false;
  PlaySoundEvent(2300);
  // Nine so far, plus two of the three deletions. The first starts although the key repeats, as
  // none is playing yet; the second is held back; the third starts because the probe now reports a
  // fresh press.
  EXPECT_EQ(Log.Started.size(), 11u);
  // The probe captures a local of this test by reference, so it must be removed before the test
  // returns.
  SetKeyRepeatProbe({});
  // Two safe copies in quick succession: one sound.
  const String wave = platform::Utf8ToUtf16(test::MakeScratchFolder() + "/safe.wav");
  platform::ReplaceFileAtomically(wave, test::SilentWave(5));
  Sounds().Settings().SetCustomSound(2065, wave);
  PlaySoundEvent(2065);
  PlaySoundEvent(2065);
  // Only three sounds are playing at this point, so the second copy is dropped for following too
  // closely and not by the limit of six.
  EXPECT_EQ(Log.Started.size(), 12u);
}

// One refused start is enough: the second play stays silent although the output would accept it by
// then.
TEST_F(SoundManagerTest, AFailedSoundServiceLeavesTheRunSilent) {
  Log.Refuse = true;
  PlaySoundEvent(200);
  Log.Refuse = false;
  PlaySoundEvent(200);
  EXPECT_TRUE(Log.Started.empty());
}

TEST_F(SoundManagerTest, ADamagedSchemeIsAskedAboutAndForgottenOnNo) {
  const String damaged = platform::Utf8ToUtf16(test::MakeScratchFolder() + "/Damaged.qsn");
  // The outer element is well formed, but its content is too short to hold even the four-byte size
  // of an inner element.
  platform::ReplaceFileAtomically(damaged, test::SchemeFile({test::SchemeElement("SOUND", "\x7F\x00")}));
  test::TScriptedBoxes boxes;
  for (const int answer : {ModalResult::Yes, ModalResult::No}) {
    SCOPED_TRACE(answer);
    // Cleared on each round, so the count of one below covers this round's box alone.
    boxes.Boxes->Shown.clear();
    boxes.Boxes->Script = {answer};
    Sounds().Settings().SchemeFile = damaged;
    Sounds().LoadScheme();
    // Yes keeps the path and No empties it; in both cases no sound is available afterwards.
    EXPECT_EQ(Sounds().Settings().SchemeFile, answer == ModalResult::Yes ? damaged : String());
    EXPECT_FALSE(Sounds().HasSound(200));
    ASSERT_EQ(boxes.Boxes->Shown.size(), 1u);
    EXPECT_NE(boxes.Boxes->Shown[0].Text.find("is corrupted, or is not a valid data plugin"), std::string::npos);
  }
}

TEST(SoundSchemeTest, UnknownEventsAreIgnoredAndTheBuiltInSchemeCoversTheCommonEvents) {
  auto scheme = TSoundScheme::OpenBytes(u"mem", test::SchemeFile({test::SchemeSound("start", test::SilentWave(1)),
                                                                   test::SchemeSound("HELP", test::SilentWave(4)),
                                                                   test::SchemeElement("OTHER", "x")}));
  ASSERT_TRUE(scheme);
  EXPECT_FALSE(scheme->HasSample(200));  // names are compared exactly
  ASSERT_TRUE(scheme->GetWave(8300));
  // The container holds the wave deflated, so this size shows it was inflated again: 12 + 24 + 16
  // = 52 bytes for four frames.
  EXPECT_EQ(scheme->GetWave(8300)->size(), test::SilentWave(4).size());

  const auto builtIn = FindResource("SOUNDSCHEME", "BASIC");
  ASSERT_TRUE(builtIn);
  auto basic = TSoundScheme::OpenBytes(u"Basic.qsn", Bytes(*builtIn));
  ASSERT_TRUE(basic);
  for (const int32_t event : {200, 220, 1000, 1001, 1002, 1003, 2200, 12000, 12300, 12400, 12500}) {
    SCOPED_TRACE(event);
    const auto wave = basic->GetWave(event);
    ASSERT_TRUE(wave);
    const auto parsed = ParseWaveImage(*wave);
    ASSERT_TRUE(parsed);
    EXPECT_GT(parsed->Samples.size(), 100u);
  }
}

// The shipped scheme has a sound for every event of the table, so the Sounds dialog plays a
// sound for each event it lists (but "Overtyping text", which no scheme can name).
TEST(SoundSchemeTest, TheBuiltInSchemeHasASoundForEveryEvent) {
  const auto builtIn = FindResource("SOUNDSCHEME", "BASIC");
  ASSERT_TRUE(builtIn);
  auto basic = TSoundScheme::OpenBytes(u"Basic.qsn", Bytes(*builtIn));
  ASSERT_TRUE(basic);
  const std::vector<std::string_view> names = SoundEventSchemeNames();
  EXPECT_EQ(names.size(), 107u);
  for (const std::string_view name : names) {
    SCOPED_TRACE(std::string(name));
    const int32_t event = LookupSoundEvent(name);
    // An unknown name would give -1, so this proves that each listed name leads back to an event.
    ASSERT_GT(event, 0);
    const auto wave = basic->GetWave(event);
    ASSERT_TRUE(wave);
    const auto parsed = ParseWaveImage(*wave);
    ASSERT_TRUE(parsed);
    EXPECT_GT(parsed->Samples.size(), 100u);
  }
  // The dialog lists 67 events against 107 scheme names, so the loop above does not by itself show
  // that the dialog's events are covered.
  for (const TSoundEventText& listed : SoundDialogEvents())
    if (listed.Event != 12460) { EXPECT_TRUE(basic->HasSample(listed.Event)) << listed.Text; }
}

TEST(SoundSettingsTest, SettingsSurviveTheSettingsFile) {
  const String file = platform::Utf8ToUtf16(test::MakeScratchFolder() + "/settings.ini");
  TSoundSettings written;
  written.SchemeFile = u"/home/user/Basic.qsn";
  written.DisabledEvents = {12000, 2200};
  written.CustomSounds = {{13000, u"/home/user/click.wav"}, {2060, u"/home/user/s\u00e4ve.wav"}};
  {
    // The inner scope destroys the writer before the same file is opened for reading.
    TIniFile ini(file, false, TIniFile::Mode::Write);
    written.Save(ini);
  }
  TIniFile ini(file, false, TIniFile::Mode::Read);
  TSoundSettings read;
  read.Load(ini);
  EXPECT_EQ(read.SchemeFile, written.SchemeFile);
  EXPECT_EQ(read.DisabledEvents, written.DisabledEvents);
  EXPECT_EQ(read.CustomSounds, written.CustomSounds);
  EXPECT_EQ(read.GetCustomSound(13100), u"/home/user/click.wav");  // the double click takes the click's
}

}  // namespace
}  // namespace qlx

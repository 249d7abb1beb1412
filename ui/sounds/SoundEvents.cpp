/*
 * Turns event numbers into audible sounds. PlaySoundEvent passes an event to the one manager,
 * whose Play picks a source: the user's own wave file, else the scheme's sample, else the desktop
 * alert for message events. Both wave sources end in StartWave, which parses the bytes, limits
 * overlapping sounds and keeps the started voices until a later call finds them finished. The
 * scheme is loaded when first needed, and the mute count silences Play but not the direct wave
 * calls. CreateSoundManager has to come first; without a manager PlaySoundEvent does nothing.
 */
#include "ui/sounds/SoundEvents.h"

#include "foundation/forms/MessageDialogs.h"
#include "foundation/settings/OptionsHolder.h"
#include "foundation/settings/OptionsServices.h"
#include "platform/Files.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace qlx {
namespace {

struct TSoundEventName {
  std::string_view Name;
  int32_t Event;
};

// Sorted by name in byte order, for the binary search.
constexpr TSoundEventName kSoundEvents[] = {
    {"ABOUT", 9000},
    {"ACTIVATEDOC", 4400},
    {"AUTOCORRECT", 2200},
    {"AUTOSAVE", 2065},
    {"AUTOSAVEDDOCSFOUND", 2070},
    {"AUTOSAVEDDOCSRESTORED", 2075},
    {"BOLD", 4200},
    {"BULLET", 4100},
    {"CALCULATE", 2660},
    {"CENTER", 4001},
    {"CLICK_URL", 10140},
    {"CLOSEDOC", 2040},
    {"CONFIRMATIONMSG", 1003},
    {"COPY", 2320},
    {"CUT", 2360},
    {"DATETIME", 2460},
    {"DELETE", 2300},
    {"DRAGDROP", 10020},
    {"EMAILDOC", 2120},
    {"ERRORMSG", 1001},
    {"EXIT", 220},
    {"FORMATBYTEMPLATE", 10080},
    {"HANDCAPTURE", 10040},
    {"HANDRELEASE", 10060},
    {"HELP", 8300},
    {"HIDEALL", 3020},
    {"INFORMATIONMSG", 1002},
    {"INS", 2520},
    {"ITALIC", 4220},
    {"JUSTIFY", 4003},
    {"LEFT", 4000},
    {"MAGNGLASS_ENLARGE", 10120},
    {"MAGNGLASS_SHRINK", 10100},
    {"MISSPELLEDWORD", 2180},
    {"MOUSE_CLICK", 13000},
    {"MOUSE_DOUBLECLICK", 13100},
    {"NEWDOC", 2000},
    {"OPENDOC", 2020},
    {"PASTE", 2340},
    {"PRINTDOC", 2080},
    {"PRINTPREVIEW", 2100},
    {"REDO", 2560},
    {"RIGHT", 4002},
    {"RULER_CHANGEMARGIN", 11020},
    {"RULER_DRAGBOX", 11040},
    {"RULER_DRAGTABSTOP", 11080},
    {"RULER_PLACETABSTOP", 11060},
    {"SAVEDOC", 2060},
    {"SCRAPOBANK_APPEND", 2380},
    {"SCRAPOBANK_CLEAR", 2400},
    {"SCRAPOBANK_CUT", 2385},
    {"SCRAPOBANK_PASTE", 2420},
    {"START", 200},
    {"STARTDRAG", 10000},
    {"STATISTICS", 2160},
    {"TAB_SWITCH", 11000},
    {"TEXTFOUND", 2500},
    {"TOOLBAR_COMBOBOX_LISTDROP", 410},
    {"TOOLBAR_DROPDOWNMENU_DROP", 400},
    {"TYPE_BREAK", 12400},
    {"TYPE_CAPSLOCK", 12420},
    {"TYPE_CAPS_NUM_LOCK_WARNING", 12470},
    {"TYPE_DEFAULTKEY", 12000},
    {"TYPE_ENDOFLINE_WARNING", 12500},
    {"TYPE_KEY_0", 12200},
    {"TYPE_KEY_1", 12201},
    {"TYPE_KEY_2", 12202},
    {"TYPE_KEY_3", 12203},
    {"TYPE_KEY_4", 12204},
    {"TYPE_KEY_5", 12205},
    {"TYPE_KEY_6", 12206},
    {"TYPE_KEY_7", 12207},
    {"TYPE_KEY_8", 12208},
    {"TYPE_KEY_9", 12209},
    {"TYPE_KEY_A", 12100},
    {"TYPE_KEY_B", 12101},
    {"TYPE_KEY_C", 12102},
    {"TYPE_KEY_D", 12103},
    {"TYPE_KEY_E", 12104},
    {"TYPE_KEY_F", 12105},
    {"TYPE_KEY_G", 12106},
    {"TYPE_KEY_H", 12107},
    {"TYPE_KEY_I", 12108},
    {"TYPE_KEY_J", 12109},
    {"TYPE_KEY_K", 12110},
    {"TYPE_KEY_L", 12111},
    {"TYPE_KEY_M", 12112},
    {"TYPE_KEY_N", 12113},
    {"TYPE_KEY_O", 12114},
    {"TYPE_KEY_P", 12115},
    {"TYPE_KEY_Q", 12116},
    {"TYPE_KEY_R", 12117},
    {"TYPE_KEY_S", 12118},
    {"TYPE_KEY_T", 12119},
    {"TYPE_KEY_U", 12120},
    {"TYPE_KEY_V", 12121},
    {"TYPE_KEY_W", 12122},
    {"TYPE_KEY_X", 12123},
    {"TYPE_KEY_Y", 12124},
    {"TYPE_KEY_Z", 12125},
    {"TYPE_NUMLOCK", 12430},
    {"TYPE_SPACE", 12300},
    {"UNDERLINE", 4240},
    {"UNDO", 2540},
    {"VURADURAR", 2190},
    {"WARNINGMSG", 1000},
    {"WRITINGTARGET", 15000},
};

// The texts of the events the sound dialog lists, in ascending order of identifiers.
constexpr TSoundEventText kSoundEventTexts[] = {
    {200, "Program start"},
    {220, "Program exit"},
    {400, "Drop of a toolbar menu"},
    {410, "Drop of a toolbar list box"},
    {1000, "Warning message"},
    {1001, "Error message"},
    {1002, "Information dialog"},
    {1003, "Confirmation message"},
    {2000, "Creating a new document"},
    {2020, "Opening a document"},
    {2040, "Closing a document"},
    {2060, "Saving a document"},
    {2065, "Safeguard of a document"},
    {2070, "Found safeguarded documents"},
    {2075, "Restored safeguarded documents"},
    {2080, "Print document command"},
    {2100, "Toggling Preview mode"},
    {2120, "Send document by email"},
    {2160, "Word count command"},
    {2180, "Possible misspelling"},
    {2190, "Vurad Urar suggestion"},
    {2200, "AutoCorrect"},
    {2300, "Deletion"},
    {2320, "Copy of a selection"},
    {2340, "Pasting from the clipboard"},
    {2360, "Cutting to the clipboard"},
    {2380, "Appending to Scrapo Bank"},
    {2385, "Cutting to Scrapo Bank"},
    {2400, "Clearing the Scrapo Bank"},
    {2420, "Pasting from Scrapo Bank"},
    {2460, "Inserting date / time"},
    {2500, "Found text"},
    {2520, "Toggling Insert/Overwrite mode"},
    {2540, "Undo last action"},
    {2560, "Redo last action"},
    {2660, "Calculate command"},
    {3020, "Toggling Full Screen mode"},
    {4000, "Left alignment command"},
    {4001, "Centered alignment command"},
    {4002, "Right alignment command"},
    {4003, "Justified alignment command"},
    {4100, "Adding bullets to a selection"},
    {4200, "Applying the bold attribute"},
    {4220, "Applying italics"},
    {4240, "Applying underline"},
    {4400, "Document window activation"},
    {8300, "Showing Help"},
    {9000, "Displaying the About dialog"},
    {10000, "Start of a dragging operation"},
    {10020, "Drop after a dragging operation"},
    {10040, "Rava Riza capture"},
    {10060, "Rava Riza release"},
    {10080, "Application of the Format Brush"},
    {10100, "Magnifying Glass - Shrink"},
    {10120, "Magnifying Glass - Enlarge"},
    {10140, "Clicking of a hyperlink"},
    {11000, "Ruler - clicking the tab switch"},
    {11020, "Ruler - resizing the margin"},
    {11040, "Ruler - moving the drag box"},
    {11060, "Ruler - placing a tab stop"},
    {11080, "Ruler - dragging a tab stop"},
    {12000, "Keystroke"},
    {12460, "Overtyping text"},
    {12470, "Caps & Num Lock warning"},
    {12500, "Margin bell"},
    {13000, "Mouse click"},
    {15000, "Writing target reached"},
};

// Sounds that must be heard even when six others are playing.
bool IsPrivilegedSoundEvent(int32_t event) {
  return event == 2065 || event == 2180 || event == 2190 || event == 2200 || event == 12500;
}
constexpr size_t kMaxPlayingSounds = 6;
constexpr int32_t kSafeCopySoundEvent = 2065;
// Wave files of the user's own are read whole; no event sound comes near this size.
constexpr uint64_t kMaxCustomWaveBytes = uint64_t(32) << 20;

class TDesktopSoundOutput final : public ISoundOutput {
 public:
  std::unique_ptr<platform::TPcmVoice> Start(const TWaveImage& wave) override {
    return platform::StartPcmVoice(wave.Format, Bytes(wave.Samples));
  }
  void Alert() override { platform::SystemAlertSound(); }
};

std::unique_ptr<TSoundManager> gSounds;

// The static lives inside the function, so it is built on first use and is ready whatever the
// order in which other globals are set up.
std::function<bool()>& KeyRepeatProbe() {
  static std::function<bool()> probe;
  return probe;
}

}  // namespace

// The binary search stops at the first row not below the name, so that row still has to be
// compared: INS gives 2520, while INSERT lands on ITALIC and gives -1.
int32_t LookupSoundEvent(std::string_view name) {
  const auto it = std::lower_bound(std::begin(kSoundEvents), std::end(kSoundEvents), name,
                                   [](const TSoundEventName& row, std::string_view key) { return row.Name < key; });
  return it != std::end(kSoundEvents) && it->Name == name ? it->Event : -1;
}

std::span<const TSoundEventText> SoundDialogEvents() { return kSoundEventTexts; }

std::vector<std::string_view> SoundEventSchemeNames() {
  std::vector<std::string_view> names;
  for (const TSoundEventName& row : kSoundEvents) names.push_back(row.Name);
  return names;
}

TSoundManager::TSoundManager(std::unique_ptr<ISoundOutput> output)
    : Output(output ? std::move(output) : std::make_unique<TDesktopSoundOutput>()) {}

TSoundManager::~TSoundManager() { Voices.clear(); }

void TSoundManager::Play(int32_t event) {
  if (event == 0 || Muted() || Settings_.IsDisabled(event)) return;
  // Taken before the source is chosen, so the first event that passes the tests above loads the
  // scheme, and may bring up LoadScheme's question, even when a wave of the user's own is played.
  TSoundScheme& scheme = Scheme();
  const String custom = Settings_.GetCustomSound(event);
  // A custom file replaces the sample altogether: when it cannot be read or parsed, nothing else
  // is tried.
  if (!custom.empty()) {
    PlayWaveFile(custom, event);
  } else if (const auto wave = scheme.GetWave(event)) {
    PlayWaveImage(*wave, event);
  } else if (event >= SoundEvent::MessageBase && event <= SoundEvent::MessageBase + 3) {
    // Covers 1000 to 1003, the four message events; other events without a wave stay silent.
    Output->Alert();
  }
}

bool TSoundManager::PlayWaveFile(const String& path, int32_t event) {
  const auto size = platform::FileSizeOf(path);
  if (!size || *size > kMaxCustomWaveBytes) return false;
  const auto bytes = platform::ReadWholeFile(path);
  return bytes && StartWave(*bytes, event);
}

bool TSoundManager::PlayWaveImage(std::string_view image, int32_t event) { return StartWave(image, event); }

void TSoundManager::ReapFinished() {
  std::erase_if(Voices, [](const TVoice& v) { return !v.Voice->Playing(); });
}

size_t TSoundManager::PlayingCount() {
  ReapFinished();
  return Voices.size();
}

bool TSoundManager::StartWave(std::string_view bytes, int32_t event) {
  const auto wave = ParseWaveImage(bytes);
  if (!wave || ServiceFailed) return false;
  ReapFinished();
  // Read and reset in one step, so a request serves the first start that gets this far and does
  // not hold back later ones.
  const int32_t noRestart = std::exchange(NoRestartEvent, 0);
  if (noRestart != 0 &&
      std::any_of(Voices.begin(), Voices.end(), [&](const TVoice& v) { return v.Event == noRestart; }))
    return true;
  // With six voices playing, a seventh is refused unless its event is privileged; a privileged one
  // is added beyond six and counts against later sounds until it ends.
  if (Voices.size() >= kMaxPlayingSounds && !IsPrivilegedSoundEvent(event)) return false;
  std::unique_ptr<platform::TPcmVoice> voice = Output->Start(*wave);
  if (!voice) {
    // Nothing resets this flag, so one failed start ends wave playback for as long as this manager
    // exists; the alert does not depend on it.
    ServiceFailed = true;
    return false;
  }
  // Blocks until the sound has ended; the finished voice is stored all the same and dropped by the
  // next ReapFinished.
  if (!Async) voice->Wait();
  Voices.push_back({event, std::move(voice)});
  return true;
}

// Follows the order of tests in Play without starting anything. It can load the scheme, and it
// asks only whether a sample is listed, so true does not promise that the wave decompresses; the
// alert of message events does not count.
bool TSoundManager::HasSound(int32_t event) {
  if (Settings_.IsDisabled(event)) return false;
  if (!Settings_.GetCustomSound(event).empty()) return true;
  return Scheme().HasSample(event);
}

bool TSoundManager::TypingSoundsEnabled() const { return !Settings_.IsDisabled(SoundEvent::Keystroke); }

// LoadScheme leaves at least an empty scheme behind, which is why the pointer can be dereferenced.
// The reference is good until the next UnloadScheme or LoadScheme.
TSoundScheme& TSoundManager::Scheme() {
  if (!Scheme_) LoadScheme();
  return *Scheme_;
}

void TSoundManager::UnloadScheme() { Scheme_.reset(); }

void TSoundManager::LoadScheme() {
  UnloadScheme();
  // The question below may itself report a sound event. Muted, Play returns before it reaches
  // Scheme, which would otherwise find no scheme yet and start loading again from inside this
  // load.
  Mute();
  if (!Settings_.SchemeFile.empty()) Scheme_ = TSoundScheme::Open(Settings_.SchemeFile);
  if (!Scheme_) {
    // Yes keeps the file name, so a later load tries it again; any other answer clears it. An
    // empty name skips both the opening and the question.
    if (!Settings_.SchemeFile.empty() &&
        MessageDlgFmtW("File \"%s\" is corrupted, or is not a valid data plugin.\rDo you wish to retain this data "
                       "plugin and make another attempt later?",
                       Settings_.SchemeFile, TMsgDlgType::Confirm, MsgDlgButtons::Yes | MsgDlgButtons::No) !=
            ModalResult::Yes)
      Settings_.SchemeFile.clear();
    // The empty scheme also stops the question from returning with each event, since Scheme now
    // finds one loaded.
    Scheme_ = std::make_unique<TSoundScheme>();
  }
  Unmute();
}

void CreateSoundManager(std::unique_ptr<ISoundOutput> output) {
  gSounds = std::make_unique<TSoundManager>(std::move(output));
  if (OptionsHolderCreated()) gSounds->Settings().Load(GetOptionsHolder().GetStorage());
  // The saver looks the manager up when it runs rather than holding on to it, so a call without a
  // manager writes nothing.
  SetComponentSaver(TComponentSection::Sounds, [](TSettingsStorage& ini) {
    if (gSounds) gSounds->Settings().Save(ini);
  });
}

// Settings to be kept must be saved before this call, since the saver finds nothing to write once
// the manager is gone. The probe is dropped too, along with whatever it captured.
void FreeSoundManager() {
  gSounds.reset();
  KeyRepeatProbe() = nullptr;
  SetComponentSaver(TComponentSection::Sounds, nullptr);
}
TSoundManager* GetSoundManager() { return gSounds.get(); }

void SetKeyRepeatProbe(std::function<bool()> repeating) { KeyRepeatProbe() = std::move(repeating); }

void PlaySoundEvent(int32_t event) {
  if (!gSounds) return;
  // Safe copies written in quick succession do not stack their sound; nor do the commands a
  // held key repeats.
  const bool repeatable = event == 2300 || event == 2320 || event == 2340 || event == 12400;
  // Set right before Play. Holding the delete key plays 2300 once; repeats add nothing while that
  // sound lasts, and the first one after its end starts it again. The probe may be unset, so it is
  // tested before it is called; a safe copy needs no held key.
  if (event == kSafeCopySoundEvent || (repeatable && KeyRepeatProbe() && KeyRepeatProbe()()))
    gSounds->SetNoRestartEvent(event);
  gSounds->Play(event);
}

}  // namespace qlx

// The personalisation wizard: nine steps through the most visible settings (toolbar style and
// buttons, document bar, toolbar autohide, Control Board, colours, rulers, the font of new
// documents with typing sounds, backup files). Every choice acts at once on the real main
// window while the element a step talks about blinks in a red frame; Finish keeps the
// settings, Cancel puts everything back. It is offered on the first run and opened by a command.
#pragma once

#include "foundation/forms/FormBase.h"
#include "foundation/settings/OptionRecords.h"
#include "ui/shell/bars/ToolbarSettings.h"
#include "ui/sounds/SoundSettings.h"

#include <chrono>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace qlx {

class TCommandManager;
class TDoc;
class TPersonalizePaintBox;
class TGuiColorPalComboBox;

inline constexpr int kPersonalizeStepCount = 9;

struct TPersonalizeStep {
  const char* Title;
  uint32_t HelpTopic;  // 0: "More Info..." hidden
};
const TPersonalizeStep& PersonalizeStep(int step);

// What the wizard puts back after Cancel, and partly after Finish.
struct TPersonalizeBackup {
  TGeneralOptions General;
  TViewOptions View;
  TEditOptions Edit;
  TLoadSaveOptions LoadSave;
  TColorSchemeValues Colors;
  uint8_t DefaultViewMode = 0;
  int32_t NewDocIndex = 1;  // the number of the next untitled document
  TToolbarSettings BandSettings{TToolbarStyle::Bands};
  TToolbarSettings ClassicSettings{TToolbarStyle::Classic};
  TToolbarStyle Style = TToolbarStyle::Bands;
  TSoundSettings Sounds;
  bool HorizontalRuler = false, VerticalRuler = false;
};

class TPersonalizeForm : public TFormEx {
 public:
  explicit TPersonalizeForm(bool firstRun);
  ~TPersonalizeForm() override;

  int Step() const { return Step_; }
  void ShowStep(int step);
  // The 50 ms tick: blinking and the typing demonstration.
  void Tick();
  const std::vector<TDoc*>& CreatedDocuments() const { return Created; }
  // Puts things back (after Cancel) or keeps them (after Finish); runs once.
  void End(bool finished);

 private:
  void Prepare();
  void Arrange();
  void LoadTemplateFont();
  void ControlChange(const std::string& name);
  void ControlClick(const std::string& name) override;
  bool ConfirmCancel();
  void Next();
  void OpenDemoDocuments(size_t wanted);
  void ApplySampleFont();
  void ClearHighlights();
  uint8_t BlinkingBit() const;
  void TypeNextDemoCharacter();
  void RepaintHighlighted(uint8_t bits);
  void UpdateColorControls();

  bool FirstRun;
  int Step_ = -1;
  bool Ended = false;
  bool Filling = false;  // controls are being set from the settings: no change handling
  TPersonalizeBackup Backup;
  std::vector<TDoc*> Created;
  int32_t ActiveViewBefore = -1;  // the view command to restore the active document with
  bool WasMaximized = false;
  String TemplateFace, ChosenFace;
  int32_t TemplateSize = 24, ChosenSize = 24;  // half points
  std::unique_ptr<TPersonalizePaintBox> SidePanel, TitleBar;
  std::unique_ptr<TGuiColorPalComboBox> MainColorBox;
  std::chrono::steady_clock::time_point LastBlink;
  std::chrono::steady_clock::time_point NextKey;
  size_t TypedCount = 0;
  std::mt19937 Random{std::random_device{}()};
};

// Runs the wizard modally; true after Finish.
bool ExecuteQuickPersonalization(bool firstRun);
// The first-run question, with the wizard on Yes; the start-up calls it once the program is up
// when the stored run count is 0 or the general option asks for it again.
void OfferFirstRunPersonalization();
bool FirstRunOfferDue();
// Command 620 opens the wizard.
void InstallPersonalizeCommand(TCommandManager& manager);

}  // namespace qlx

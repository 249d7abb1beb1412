// The program's form base classes on top of the toolkit's declarative forms. TFormEx adds
// what every dialog shares: a help topic behind F1 and the title-bar help button, a modal
// result that handlers may set and withdraw, close-box and Esc routed through the dialog's
// Cancel logic, and validation of value edits before OK. TStdDlgForm adds the standard
// OK/Apply/Cancel row (TDlgButtons) whose clicks all reach one overridable ButtonClick.
#pragma once

#include "platform/Forms.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace qlx {

class TDlgButtons;

enum class TDlgButtonKind : uint8_t { OK = 0, Apply = 1, Cancel = 2 };
inline constexpr uint8_t kDlgButtonKindCount = 3;
inline constexpr uint8_t kNoDlgButton = 255;  // LastClicked before any click

// The set of row buttons: bit 1 << kind (the same bits as platform::FormButtons).
namespace DlgButtonSet {
inline constexpr uint8_t OK = 0x01;
inline constexpr uint8_t Apply = 0x02;
inline constexpr uint8_t Cancel = 0x04;
}  // namespace DlgButtonSet

// One button of the row: its kind and the control name tests and handlers reach it by.
struct TDlgButton {
  TDlgButtonKind Kind = TDlgButtonKind::OK;
  std::string Name;
};

// Where F1 and the title-bar help button send a form's help topic; the help manager installs
// it at start-up. Until then help requests are dropped. Null removes it.
using THelpTopicViewer = std::function<void(uint32_t topic)>;
void SetHelpTopicViewer(THelpTopicViewer viewer);
// Opens a help topic outside a form (a panel's help button); dropped without a viewer.
void ShowHelpTopic(uint32_t topic);

class TFormEx;
// Called from inside each modal loop of a TFormEx, once the form runs: scripted sessions
// and tests drive the dialog that is open through it. Null removes it.
using TModalFormObserver = std::function<void(TFormEx& form)>;
void SetModalFormObserver(TModalFormObserver observer);

class TFormEx {
 public:
  explicit TFormEx(const platform::TFormSpec& spec, platform::TWindow* owner = nullptr);
  virtual ~TFormEx();
  TFormEx(const TFormEx&) = delete;
  TFormEx& operator=(const TFormEx&) = delete;

  platform::TForm& Form() { return *Native; }
  const platform::TForm& Form() const { return *Native; }

  // 0 = no help; any other topic also shows the title bar's help button.
  uint32_t HelpTopic() const { return Topic; }
  void SetHelpTopic(uint32_t topic);
  // What F1 does: opens the help topic, if the form has one.
  void ShowHelp();

  // The result the form will end with. Handlers set it; setting it back to 0 inside a click
  // keeps the form open. A non-zero result left after a click ends a running form.
  int ModalResult() const { return Result; }
  void SetModalResult(int result) { Result = result; }

  // Centres the form on the work area of the main window's monitor. A form without an owner
  // does so when it is shown; one with an owner is centred over it by the toolkit.
  void CenterOnWorkArea();

  // Runs the form modally; returns its modal result.
  int ShowModal();
  // Shows the form without a loop of its own (tests and non-modal use).
  void Open();
  bool IsOpen() const { return Native->IsOpen(); }

  // Value edits register their check here in tab order; the check focuses its edit and
  // warns when it fails.
  void AddValEdit(std::function<bool()> validateAndFocus);
  // Runs the registered checks in order and stops at the first failure.
  virtual bool ValidateValEdits();

  // The close box and Esc: when the form is being cancelled and has a row with a Cancel
  // button that was not the last one clicked, that button is clicked as a user would, and
  // the close is refused when the dialog's handling withdrew the result.
  bool FormCloseQuery();

 protected:
  // Clicks of controls that are not row buttons.
  virtual void ControlClick(const std::string& /*name*/) {}

 private:
  friend class TDlgButtons;
  void Clicked(const std::string& name);
  bool CloseRequested();

  std::unique_ptr<platform::TForm> Native;
  bool Owned = false;
  uint32_t Topic = 0;
  int Result = platform::FormResult::None;
  std::vector<std::function<bool()>> ValEdits;
  std::vector<TDlgButtons*> Rows;  // registered by the rows themselves, in creation order
  std::shared_ptr<bool> Alive = std::make_shared<bool>(true);  // false once destroyed
};

// The OK/Apply/Cancel row at the bottom right of a form. Its buttons must be declared in the
// form's description (DeclareButtons); CreateButtons shows the present kinds and places them
// from the form's current client size.
class TDlgButtons {
 public:
  explicit TDlgButtons(TFormEx& form);
  ~TDlgButtons();
  TDlgButtons(const TDlgButtons&) = delete;
  TDlgButtons& operator=(const TDlgButtons&) = delete;

  // Adds the three row buttons (hidden until CreateButtons) to a description.
  static void DeclareButtons(platform::TFormSpec& spec);
  static const char* ButtonName(TDlgButtonKind kind);
  static int ButtonModalResult(TDlgButtonKind kind);

  // Design values until ScaleAndCreate scales them.
  int32_t ButtonWidth = 74;
  int32_t ButtonHeight = 22;
  int32_t RightMargin = 8;
  int32_t BottomMargin = 8;
  int32_t Gap = 6;
  uint8_t Buttons = DlgButtonSet::OK | DlgButtonSet::Cancel;
  std::function<void(const TDlgButton& button, TDlgButtonKind kind)> OnClick;
  uint8_t LastClicked = kNoDlgButton;

  void ScaleAndCreate();
  // Builds the row again; dialogs call it after changing Buttons, the sizes or the client
  // size. Captions come from the shared button-caption table unless replaced.
  void CreateButtons();
  // The button of a kind, null when the kind is not in the row.
  const TDlgButton* Button(TDlgButtonKind kind) const;
  // Replaces a button's caption (a dialog whose changes cannot be undone calls its Cancel
  // "Close"); kept through later CreateButtons.
  void SetCaption(TDlgButtonKind kind, const std::string& caption);

  // A row button's click: notes the kind and calls OnClick.
  void ButtonClick(TDlgButtonKind kind);
  // Clicks a button as the user would: the form's modal result becomes the button's, then
  // ButtonClick. False when the kind is not in the row.
  bool PerformClick(TDlgButtonKind kind);

 private:
  TFormEx& Owner;
  TDlgButton Created[kDlgButtonKindCount];
  bool Present[kDlgButtonKindCount] = {};
  std::string Captions[kDlgButtonKindCount];  // empty: from the shared table
};

// The standard dialog: a TFormEx with the button row. Its description's Buttons bits choose
// the row's kinds; a description without a client height gets room for the row.
class TStdDlgForm : public TFormEx {
 public:
  explicit TStdDlgForm(const platform::TFormSpec& spec, platform::TWindow* owner = nullptr);
  ~TStdDlgForm() override;

  TDlgButtons& DlgButtons() { return *Row; }

  // Every row click comes here after the button has set the modal result. A click that does
  // not come from a row button (button null, e.g. a double click that confirms) sets OK.
  // Overrides call the base, then set the result back to 0 when their checks fail.
  virtual void ButtonClick(const TDlgButton* button, TDlgButtonKind kind);

  // Confirms the dialog as a double click in a list does: ButtonClick with no button, then
  // the form ends when the result stands.
  void Confirm();

 private:
  static platform::TFormSpec WithButtonRow(platform::TFormSpec spec);
  std::unique_ptr<TDlgButtons> Row;
};

// The top-left corner that centres a size on an area (on its top-left corner when larger).
TPoint CenteredPosition(TSize size, const TRect& area);

// Creates a form of the class, runs it modally and frees it; true when it ended with OK.
template <class TFormClass, class... TArgs>
bool RunModalForm(TArgs&&... args) {
  TFormClass form(std::forward<TArgs>(args)...);
  return form.ShowModal() == platform::FormResult::OK;
}

}  // namespace qlx

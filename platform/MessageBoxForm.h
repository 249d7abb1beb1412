// The modal window behind the program's message boxes: an icon, the text, a row of buttons,
// and for questions the user may switch off a check box with an explanation shown while it is
// ticked. The message-box service decides every caption, result and rectangle; this unit only
// places them, measures what the service needs measured, and reports how the box was closed.
#pragma once

#include "platform/Forms.h"

#include <memory>
#include <string>
#include <vector>

namespace qlx::platform {

enum class TMessageBoxIcon : uint8_t { None, Warning, Error, Information, Question };

struct TMessageBoxButton {
  std::string Caption;  // UTF-8 with "&" access keys
  int Result = 0;       // 0: the button does not close the box (Help)
  TRect Bounds;         // client pixels
};

// Every rectangle is in client pixels, already scaled: the form places them as they stand.
struct TMessageBoxLayout {
  std::string Caption;
  std::string Text;  // UTF-8, shown as plain text; line breaks are kept, long lines wrap
  TMessageBoxIcon Icon = TMessageBoxIcon::None;
  TSize ClientSize;
  TPoint Position;           // the window's top-left on the screen
  bool HasPosition = false;  // false: the window system places it
  TRect IconBounds;
  TRect TextBounds;
  std::vector<TMessageBoxButton> Buttons;  // left to right
  int DefaultButton = -1;  // index into Buttons: Enter presses it and it has the focus; -1 none
  int EscButton = -1;      // index of the button Esc stands for; -1 none
  int CancelResult = FormResult::Cancel;  // what Esc and the close box answer
  bool HasCheckBox = false;
  std::string CheckBoxCaption;
  TRect CheckBoxBounds;
  // Shown below the buttons while the check box is ticked; the box then grows to
  // TickedClientHeight and moves its top to TickedTop. Empty: nothing is shown.
  std::string Explanation;
  TRect ExplanationBounds;
  int32_t TickedClientHeight = 0;
  int32_t TickedTop = 0;
};

// How the box was closed. Button is the index of the button that closed it (-1 for the close
// box); ByDialogKey is set when Enter or Esc pressed it rather than a click.
struct TMessageBoxFormAnswer {
  int Result = FormResult::None;
  int Button = -1;
  bool Ticked = false;
  bool ByDialogKey = false;
};

// The names of the parts, for tests: the text label, the buttons "Button0", "Button1"..., the
// check box and the explanation.
inline constexpr const char* kMessageTextName = "MessageText";
inline constexpr const char* kMessageCheckBoxName = "DontAskAgain";
inline constexpr const char* kMessageExplanationName = "Explanation";
std::string MessageButtonName(size_t index);

// What the service measures before it lays a box out, in pixels of the interface font.
TRect MessageBoxMonitor();  // the primary screen's available area
TSize MeasureMessageText(const std::string& text, int32_t widthLimit);
TSize MeasureMessageCheckBox(const std::string& caption);
int32_t MessageBoxIconSize();

enum class TDialogKey : uint8_t { Enter, Escape };

class TMessageBoxForm {
 public:
  explicit TMessageBoxForm(const TMessageBoxLayout& layout);
  ~TMessageBoxForm();
  TMessageBoxForm(const TMessageBoxForm&) = delete;
  TMessageBoxForm& operator=(const TMessageBoxForm&) = delete;

  TForm& Form() { return *Form_; }
  // Runs the modal loop; returns how the box was closed.
  TMessageBoxFormAnswer ShowModal();
  TMessageBoxFormAnswer Answer() const;
  // Sends the key to the focused control as the keyboard would (tests drive the box with it).
  void PressKey(TDialogKey key);
  // The box whose modal loop runs (the innermost), or null: lets tests reach a box that a
  // service opened.
  static TMessageBoxForm* Showing();

  struct TState;

 private:
  std::unique_ptr<TForm> Form_;
  std::unique_ptr<TState> State;
};

// Shows the box modally and returns how it was closed.
TMessageBoxFormAnswer ShowMessageBoxForm(const TMessageBoxLayout& layout);

}  // namespace qlx::platform

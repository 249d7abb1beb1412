// Dialog forms described as data: a control table (names, kinds, captions with "&" access
// keys, items, positions or simple rows in design pixels) that the toolkit builds, scaled to
// the interface font. Every control is reached by its name, by the dialog's handlers and by
// tests alike. Modal forms close with OK or Cancel (the close box and Esc are Cancel), may
// offer Apply, and send F1 to a help handler.
#pragma once

#include "platform/Types.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace qlx::platform {

class TSurface;
class TWindow;
class TFormDialog;

enum class TControlKind : uint8_t {
  Label, Button, CheckBox, RadioButton, Edit, NumericEdit, ListBox, ComboBox, GroupBox,
  PageControl, Page, Tree, ScrollBar,
  Custom,  // owner-drawn: a program window attached with TForm::AttachWindow fills it
};

// What a form asks of an owner-drawn control for the calls by name (Value, Text, items).
class ICustomControl {
 public:
  virtual ~ICustomControl() = default;
  virtual int32_t ControlValue() const = 0;
  virtual void SetControlValue(int32_t value) = 0;
  virtual std::string ControlText() const { return {}; }
  virtual int32_t ControlItemCount() const { return 0; }
  virtual void SetControlItems(const std::vector<std::string>& /*items*/) {}
};

// The results a modal form ends with; the same numbers as the message boxes' results.
namespace FormResult {
inline constexpr int None = 0;
inline constexpr int OK = 1;
inline constexpr int Cancel = 2;
}  // namespace FormResult

// The standard buttons of the row at the bottom right.
namespace FormButtons {
inline constexpr uint8_t OK = 0x01;
inline constexpr uint8_t Apply = 0x02;
inline constexpr uint8_t Cancel = 0x04;
inline constexpr uint8_t Help = 0x08;
}  // namespace FormButtons

// The names of the standard buttons.
inline constexpr const char* kOKButton = "OKBtn";
inline constexpr const char* kApplyButton = "ApplyBtn";
inline constexpr const char* kCancelButton = "CancelBtn";
inline constexpr const char* kHelpButton = "HelpBtn";

// One control of a form. Sizes and positions are design pixels (for a 13-pixel font).
struct TControlSpec {
  std::string Name;
  TControlKind Kind = TControlKind::Label;
  std::string Caption;             // UTF-8; "&" marks the access key, "&&" is an ampersand
  std::vector<std::string> Items;  // lists and combos; tree items indent by leading spaces
  std::string Parent;              // the group box or page holding it; empty: the form
  TRect Bounds;                    // inside the parent; empty: placed on the next row
  int32_t Width = 0;               // row placement: 0 takes the kind's width or the full row
  int32_t Height = 0;              // row placement: 0 takes the kind's height
  bool SameRow = false;            // row placement: right of the previous control
  int32_t Min = 0;                 // numeric edit and scroll bar range
  int32_t Max = 100;
  int32_t MaxLength = 0;           // edit: 0 for no limit
  bool Editable = false;           // combo box: the user may type
  bool Password = false;           // edit
  bool MultiLine = false;          // edit: several lines with a vertical scroll bar
  bool ReadOnly = false;           // edit: shows its text, which the user may select but not change
  bool MultiSelect = false;        // list: Ctrl and Shift clicks and Ctrl+A choose several items
  int ModalResult = FormResult::None;  // button: ends the modal form with this result
  bool Default = false;            // button: Enter presses it
  bool Toggle = false;             // button: stays down once pressed, until pressed again (Value 1 while down)
  bool WordWrap = false;           // label, radio button, check box: long lines wrap at the control's width
  bool ArrowsOpenList = false;     // combo box: Up and Down open the closed list
  bool ListKeys = false;           // edit: the list keys go to TForm::OnListKey, not the edit
};

// The keys an edit with ListKeys hands to the list it is linked to.
enum class TListKey : uint8_t { Up, Down, PageUp, PageDown, First, Last };

struct TFormSpec {
  std::string Name;
  std::string Caption;
  // Design pixels. Without a height the form is as tall as its rows and the button row; rows
  // without a width span 320 design pixels.
  TSize ClientSize;
  uint8_t Buttons = FormButtons::OK | FormButtons::Cancel;
  int32_t HelpContext = 0;
  int CancelResult = FormResult::Cancel;  // what Esc and the close box answer
  std::vector<TControlSpec> Controls;
};

// Design pixels to pixels. The platform layer knows nothing of the interface font, so the
// layer that does installs its scaling (ScaleDesignPixels) at start-up; until then design
// pixels are pixels. Null restores that.
using TDesignScale = int32_t (*)(int32_t designPixels);
void SetFormDesignScale(TDesignScale scale);

// F1 in a form that sets no OnHelp opens its HelpContext's topic here: the layer that holds
// the help installs it at start-up. Empty: such a form has no help.
void SetFormTopicHelp(std::function<void(int32_t helpContext)> show);

class TForm;
// Called from inside each modal loop once the form runs, for every form whoever shows it:
// where no user is there to answer (scripted sessions, tests), it answers the dialog that is
// open. Null removes it.
using TModalFormHook = std::function<void(TForm& form)>;
void SetModalFormHook(TModalFormHook hook);
// Every form open now, in a window of its own or embedded in a panel, in no set order: what a
// check of every layout a user can see walks.
std::vector<TForm*> OpenForms();
// How many forms the process has built so far, shown or not: what a check that a path of the
// program builds no dialog (and loads none of the toolkit's controls for one) compares.
uint64_t FormsBuilt();

class TForm {
 public:
  explicit TForm(const TFormSpec& spec, TWindow* owner = nullptr);
  ~TForm();
  TForm(const TForm&) = delete;
  TForm& operator=(const TForm&) = delete;

  // Runs the modal loop (timers, posted tasks and the idle hook keep running) and returns
  // the result the form ended with.
  int ShowModal();
  // Shows the form without a loop of its own; it ends as a modal one would (IsOpen, Result).
  void Open();
  // Shows the form without a loop of its own while the other windows take no input: the
  // caller goes on with its work and lets events through (WaitForEvents) for an answer.
  void OpenBlockingOthers();
  // Brings an open form to the front and gives it the keyboard, as a click on it would.
  void Activate();
  // Makes the form a frameless part of another window (a docked panel): it fills the host's
  // client area from its top-left corner and shows with it. It stays open until ended.
  void EmbedIn(TWindow& host);
  // Whether the form is part of another window (EmbedIn) rather than a window of its own.
  bool Embedded() const;
  void EndModal(int result);
  bool IsOpen() const;
  int Result() const;
  // What the close box does: Cancel, unless a handler vetoes the close.
  void CloseBox();
  // What F1 does: the form's OnHelp, else the topic of its HelpContext opens through the
  // help set by SetFormTopicHelp.
  void Help();
  // The title the form shows (UTF-8), and the width the title bar needs to show it whole with
  // the window's buttons beside it (pixels).
  std::string Caption() const;
  int32_t CaptionBarWidth() const;

  // Controls by name. Value means: check box 0 unchecked, 1 checked, 2 grey; radio button
  // 0 or 1; list, combo and tree the selected item (-1 none; tree items count in table order);
  // numeric edit and scroll bar the number; page control the page index. Text is UTF-8.
  bool HasControl(const std::string& name) const;
  // Every control of the form (the standard buttons too) by name, with its kind: what a check
  // of the whole layout walks.
  std::vector<std::pair<std::string, TControlKind>> ControlList() const;
  // Whether the control shows when the form does: it is shown, and so is every group and page
  // holding it (a page behind another is not).
  bool ShownWithForm(const std::string& name) const;
  int32_t Value(const std::string& name) const;
  void SetValue(const std::string& name, int32_t value);
  std::string Text(const std::string& name) const;
  void SetText(const std::string& name, const std::string& text);
  void SetItems(const std::string& name, const std::vector<std::string>& items);
  // Edits and editable combo boxes: puts text at the caret in place of what is selected, as
  // typing it would.
  void InsertText(const std::string& name, const std::string& text);
  // Edits and editable combo boxes: selects all their text (what typing then replaces).
  void SelectAllText(const std::string& name);
  // Edits: selects `length` UTF-16 units from `start`.
  void SelectTextRange(const std::string& name, int32_t start, int32_t length);
  // Combo boxes and lists: a picture per item, drawn by the program and shown before the
  // item's text at the first picture's size (fewer pictures than items leave the rest bare).
  void SetItemPictures(const std::string& name, const std::vector<TSurface>& pictures);
  // Buttons: a picture drawn by the program in place of the caption; and any control's hint,
  // shown while the mouse rests on it.
  void SetButtonPicture(const std::string& name, const TSurface& picture);
  void SetHint(const std::string& name, const std::string& hint);
  std::string Hint(const std::string& name) const;
  int32_t ItemCount(const std::string& name) const;
  // Lists: the items chosen, in list order (a list of single choice gives its current item);
  // choosing items makes the first of them current and scrolls it into view.
  std::vector<int32_t> SelectedItems(const std::string& name) const;
  void SetSelectedItems(const std::string& name, const std::vector<int32_t>& items);
  // Scroll bars and numeric edits: the range of the value.
  void SetRange(const std::string& name, int32_t min, int32_t max);
  // Scroll bar: the part of the range one view shows (the thumb's proportion); 0 elsewhere.
  int32_t ScrollPage(const std::string& name) const;
  void SetScrollPage(const std::string& name, int32_t page);
  // Acts as a mouse click: presses a button, toggles a check box, selects a radio button.
  // False for a control that cannot be clicked or is disabled.
  bool Click(const std::string& name);
  // Check boxes: whether a click may also make the box grey (the third state).
  void SetAllowGrey(const std::string& name, bool allow);
  bool Enabled(const std::string& name) const;
  void SetEnabled(const std::string& name, bool enabled);
  bool Visible(const std::string& name) const;
  void SetVisible(const std::string& name, bool visible);
  // Edits: read-only ones take the button face's colour, as a box the user cannot type in.
  bool ReadOnly(const std::string& name) const;
  void SetReadOnly(const std::string& name, bool readOnly);
  // The size the toolkit finds right for the control's caption or content (pixels): what a
  // dialog lays its controls out from. A control that wraps its text answers for the width
  // it has now.
  TSize PreferredSize(const std::string& name) const;
  // The least size that shows the control's caption whole: its text, picture and frame, without
  // the widths a style adds only for looks (a style's least button width). What a check of cut
  // captions compares with.
  TSize CaptionSize(const std::string& name) const;
  // The height a word-wrapping label needs at a width (its preferred height otherwise).
  int32_t PreferredHeightForWidth(const std::string& name, int32_t width) const;
  // Password edits: whether the text shows masked or as typed.
  bool TextMasked(const std::string& name) const;
  void SetTextMasked(const std::string& name, bool masked);
  void FocusControl(const std::string& name);
  std::string FocusedControl() const;
  // The control's rectangle in form client pixels.
  TRect ControlBounds(const std::string& name) const;
  TSize ClientSize() const;
  // Moves a control to a rectangle in form client pixels (already scaled).
  void SetControlBounds(const std::string& name, const TRect& bounds);
  // Resizes the form's client area (pixels); controls keep their places, but the standard
  // buttons of the description line up at its bottom right again, as wide as their captions.
  void SetClientSize(TSize size);
  // Makes a button the one Enter presses (or no longer).
  void SetDefaultButton(const std::string& name, bool isDefault);
  // The form's top-left corner on the desktop, and moving it there.
  TPoint ScreenPosition() const;
  void MoveTo(TPoint screenPosition);
  // Where a control lies on the desktop: below the title bar and inside the frame, which
  // the form's own position does not include.
  TRect ControlScreenBounds(const std::string& name) const;
  // The title bar's help button, where the desktop draws one.
  void SetHelpButton(bool shown);
  bool HasHelpButton() const;
  // Owner-drawn controls: the window (made without a parent) moves into the control's area
  // and follows its bounds, visibility, enabling and focus; the caller keeps owning it, and
  // destroying it empties the area. `model` answers Value, Text and the items by name.
  void AttachWindow(const std::string& name, TWindow& window, ICustomControl* model = nullptr);
  // Combo boxes: whether the list is open, opening or closing it, the item highlighted in the
  // open list (-1 none), and the open list's width in pixels (never below the box's).
  bool DroppedDown(const std::string& name) const;
  void ShowDropDown(const std::string& name, bool show);
  int32_t HighlightedItem(const std::string& name) const;
  void SetDroppedWidth(const std::string& name, int32_t width);
  // Controls with a menu of the dialog's own: a right click (or the menu key) on the control
  // calls OnContextMenu with the point where the menu belongs, instead of the toolkit's menu.
  void SetContextMenu(const std::string& name, bool own);
  // What the menu key does on a control with its own menu: OnContextMenu at its centre.
  bool RequestContextMenu(const std::string& name);
  // An owner-drawn control reports what the user did, as the toolkit's controls do.
  void NotifyChange(const std::string& name);
  void NotifyClick(const std::string& name);
  void NotifyDoubleClick(const std::string& name);

  // The form's current picture, re-allocating the surface to the form's size.
  bool Grab(TSurface& into) const;

  // OK and Apply ask this first; false keeps the form open (the handler focuses the culprit).
  std::function<bool()> OnValidate;
  std::function<void()> OnApply;
  std::function<void(int32_t helpContext)> OnHelp;
  std::function<void(const std::string& name)> OnClick;
  std::function<void(const std::string& name)> OnChange;
  std::function<void(const std::string& name)> OnDoubleClick;
  // Up, Down, Page Up, Page Down, Ctrl+Home and Ctrl+End typed in an edit with ListKeys.
  std::function<void(const std::string& name, TListKey key)> OnListKey;
  std::function<void(const std::string& name, TPoint screenPoint)> OnContextMenu;
  // A combo box's list is about to open, and has closed.
  std::function<void(const std::string& name)> OnDropDown;
  std::function<void(const std::string& name)> OnCloseUp;
  // The form became the active window: when it is shown, and whenever the user comes back to
  // it from another window or program.
  std::function<void()> OnActivate;
  // The form stopped being the active window (another window or program took it, or it was
  // hidden).
  std::function<void()> OnDeactivate;
  // Asked before the form closes with Cancel by close box or Esc; false keeps it open.
  std::function<bool()> OnCloseQuery;

  // The backend's dialog, for backend code that adds what a description cannot say.
  TFormDialog& Native() { return *Dialog; }

 private:
  friend class TFormDialog;
  std::unique_ptr<TFormDialog> Dialog;
};

}  // namespace qlx::platform

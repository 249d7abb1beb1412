// The X server's input (TXServerInput) aimed at the controls of this process's dialogs by
// their object names, for tests whose dialogs run their own loops: the strokes that open a
// menu or a dialog are queued in the server together with the ones that act in it, and the
// program reads them afterwards, as it reads a fast typist's keys.
#pragma once

#include "platform/Types.h"
#include "tests/platform/screenshots/OwnWindowsOnScreen.h"

#include <string>
#include <vector>

namespace qlx::test {

// Whether the modal dialog (or, with none, a shown tool window) has this object name,
// without waiting for it.
bool DialogIsUp(const std::string& objectName);

// The items of the modal dialog's list or combo box of this object name, as the user reads
// them (none without such a dialog or list).
std::vector<std::string> ModalDialogListItems(const std::string& listName);
// Whether the modal dialog's control of this object name takes input (false without it).
bool ModalDialogControlEnabled(const std::string& name);
// Whether the modal dialog's control of this object name is shown (false without it).
bool ModalDialogControlVisible(const std::string& name);
// The face the modal dialog's control of this object name draws its text in, as the
// toolkit resolved it (empty without it).
std::string ModalDialogControlFace(const std::string& name);
// The text the modal dialog's edit, label or button (check box, radio button) of this object
// name shows (empty without it).
std::string ModalDialogText(const std::string& editName);
// The modal dialog's caption (empty without one).
std::string ModalDialogCaption();
// The hint the modal dialog's control of this object name shows (empty without it).
std::string ModalDialogHint(const std::string& name);

// The middle of item `row` of the shown tree of this object name (the modal dialog's, else a
// shown window's), scrolled into view; items count depth first, as a form's Value counts
// them. {-1, -1} without such a tree or item.
TPoint TreeItemOnScreen(const std::string& treeName, int row);

// The screen rectangle of item `row` of the modal dialog's list of this object name (the
// part the list shows of it), scrolled into view; empty without such a list or item.
TRect ListItemOnScreen(const std::string& listName, int row);

// How many rows of the modal dialog's list of this object name show whole in its height, at
// the height of its first row (0 without such a list or an item).
int ModalDialogListWholeRows(const std::string& listName);

// The text of the tooltip shown now (empty when none shows).
std::string ShownToolTip();

// One key stroke with the modifiers held around it.
struct TKeyStroke {
  uint32_t Keysym;
  unsigned Modifiers = XModifier::None;
};

class TDialogInput {
 public:
  TDialogInput();
  // The server offers the extension and the connection stands.
  bool Ok() const { return X.Ok(); }

  void MoveTo(TPoint screen);
  // The top-level window under the pointer takes the keyboard, as clicking it would give it
  // under a click-to-focus window manager (a click does this itself).
  void FocusUnderPointer();
  void Click(TPoint screen);
  // A click as a click-to-focus window manager orders it: the window under the pointer takes
  // the keyboard at the press, so a window the click opens keeps the keyboard it takes.
  void ClickFocusingFirst(TPoint screen);
  void DoubleClick(TPoint screen);
  // The left button pressed at `from`, moved in steps to `to` and released there.
  void Drag(TPoint from, TPoint to);
  void Key(uint32_t keysym, unsigned modifiers = XModifier::None);
  // Strokes sent to the server together, before the program reads any.
  void Keys(const std::vector<TKeyStroke>& strokes);
  // Each character as the key that types it (Shift where the map needs it).
  void Type(const std::string& text);

  // Controls of the active modal dialog (else of a shown tool window), by object name: a
  // click at the middle (a check box's or radio button's at its box), and typing after
  // selecting what an edit holds. False when there is no such visible control.
  bool ClickChild(const std::string& name);
  bool DoubleClickChild(const std::string& name);
  bool DoubleClickChildItem(const std::string& name, int row);
  bool TypeIntoChild(const std::string& name, const std::string& text);
  // A list's or combo box's item by keys: the control is focused with a click, then Home
  // and Down as often as the row says (and Enter in a combo box's open list).
  bool ChooseItem(const std::string& name, int row);
  // A page of a page control, by a click on its tab.
  bool ClickTab(const std::string& pageControl, int index);

 private:
  TXServerInput X;
};

}  // namespace qlx::test

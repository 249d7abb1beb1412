// A user's steps through the X server against this process's own windows: the steps run on a
// thread with a connection of their own while this thread keeps handling the program's events,
// since a menu or a drag they start runs its loop inside this thread's event handling.
#pragma once

#include "engine/model/document/Doc.h"
#include "platform/Types.h"
#include "tests/platform/screenshots/DialogInput.h"
#include "tests/platform/screenshots/OwnWindowsOnScreen.h"
#include "tests/platform/screenshots/ScreenTesting.h"
#include "tests/support/XServerInput.h"
#include "ui/document/files/DocDispatcher.h"
#include "ui/document/window/DocForm.h"
#include "ui/shell/window/MainForm.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

namespace qlx::test {

// The keyboard given to a window of the main window (a document window), as a click on it
// gives it: the main window made active and the window focused, asked again until the window
// system grants it, which comes moments late on a busy machine; a minute at most against a
// hang. True when the window has the keyboard.
inline bool FocusInMainWindow(platform::TWindow& window) {
  const auto guard = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  while (!window.HasFocus() && std::chrono::steady_clock::now() < guard) {
    GetMainForm()->Activate();
    window.SetFocus();
    SettleEvents();
  }
  return window.HasFocus();
}

// The steps with the main window given the keyboard first; each step waits until this thread
// has handled its input, and so does the end.
inline void RunAsUser(const std::function<void(TXServerInput&)>& steps) {
  std::atomic<bool> done{false};
  const uint32_t main = TopLevelWindowOf(*GetMainForm());
  std::thread user([&] {
    TXServerInput input;
    input.AfterInput = [&input, main] { input.WaitForInputHandled(main); };
    input.Focus(main);
    steps(input);
    done = true;
  });
  while (!done.load()) RunEventsFor(20);
  user.join();
  TXServerInput after;
  HandleOwnInput(after);
}

// The document the start-up made (Ctrl+N makes one where it made none) given the keyboard as a
// user's click in its text gives it: the pointer moved onto it, its window focused (no window
// manager runs under Xvfb), a click. Keys sent through `x` then reach its text.
inline TDoc* ClickIntoActiveDocument(TXServerInput& x, TDialogInput& input) {
  EXPECT_TRUE(x.Ok());
  x.AfterInput = [&x] { HandleOwnInput(x); };
  SettleEvents();
  if (!GetActiveDoc()) x.Key('n', XModifier::Ctrl);
  TDoc* doc = GetActiveDoc();
  if (!doc) {
    ADD_FAILURE() << "no document to type into";
    return nullptr;
  }
  TDocForm& window = *GetDocDispatcher()->FormOf(*doc);
  EXPECT_TRUE(WaitExposed(window));
  const TPoint inside = window.ClientToScreen({window.ClientSize().Width / 2, window.ClientSize().Height / 3});
  input.MoveTo(inside);
  input.FocusUnderPointer();
  x.Click(inside);
  return doc;
}

// Handles events until `done` holds or the time is up; the last answer of `done`. The time only
// guards against a hang: a busy machine may take long, so it is a minute at least.
inline bool HandleEventsUntil(const std::function<bool()>& done, int milliseconds = 60000) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  while (!done() && std::chrono::steady_clock::now() < until) RunEventsFor(20);
  return done();
}

inline TPoint CentreOfRect(const TRect& r) { return {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2}; }

// A screen point over the character at `offset` of paragraph `par` of the window's document.
inline TPoint ScreenPointOnCharacter(TDocForm& form, int32_t par, int32_t offset) {
  TDocPos hit;
  for (int32_t y = 2; y < form.ClientSize().Height; y += 2)
    for (int32_t x = 2; x < form.ClientSize().Width; x += 2)
      if (form.HitTest({x, y}, hit) && hit.Par == par && hit.Offset == offset) return form.ClientToScreen({x + 3, y});
  ADD_FAILURE() << "no point on character " << offset << " of paragraph " << par;
  return {};
}

}  // namespace qlx::test

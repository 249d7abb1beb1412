/*
 * Checks how a key press becomes a packed hot-key value and its display text, first through the
 * free functions and then through a THotKey box driven by direct KeyDown and KeyUp calls. Each
 * call passes the shift state as it stands after the event, and KeyDown also passes the text the
 * key typed; HotKey() and Text() give the result. A box keeps its state from one press to the
 * next, so the order of steps within a test matters.
 */
#include "foundation/controls/HotKeyEdit.h"

#include <gtest/gtest.h>

namespace qlx {
namespace {

namespace Vk = platform::Vk;
using platform::ShiftState::Alt;
using platform::ShiftState::Ctrl;
using platform::ShiftState::Shift;

TEST(HotKeyEdit, ValuesAndNames) {
  struct Case { THotKeyValue Value; std::string Text; };
  // Function keys and numpad digits are reached by offset: Vk::F1 + 4 is F5. The text names
  // modifiers in the order Ctrl, Shift, Alt, whatever order the flags are combined in.
  const Case cases[] = {
      {0, ""},
      {MakeHotKeyValue(Ctrl | Shift, Vk::F1 + 4), "Ctrl+Shift+F5"},
      {MakeHotKeyValue(Alt | Shift | Ctrl, 'A'), "Ctrl+Shift+Alt+A"},
      {MakeHotKeyValue(0, Vk::Delete), "Del"},
      {MakeHotKeyValue(Ctrl, Vk::Space), "Ctrl+Space"},
      {MakeHotKeyValue(Ctrl, 'K', 'B'), "Ctrl+K, B"},
      {MakeHotKeyValue(Alt, Vk::Numpad0 + 5), "Alt+Num 5"},
      {MakeHotKeyValue(Ctrl, Vk::Prior), "Ctrl+PgUp"},
      {MakeHotKeyValue(Ctrl, Vk::OemComma), "Ctrl+,"},
      {MakeHotKeyValue(0, Vk::F1 + 23), "F24"},
      {MakeHotKeyValue(Alt, '='), "Alt+="},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Text);
    EXPECT_EQ(HotKeyToText(c.Value), c.Text);
  }
  // Byte 0 shift, byte 1 key, byte 2 chord key; mouse bits do not enter the value.
  THotKeyValue value = MakeHotKeyValue(Ctrl | Shift | platform::ShiftState::Left, Vk::F1, 'B');
  // 0x42 is 'B', 0x70 is F1 and 0x05 is Ctrl | Shift; Left has added nothing.
  EXPECT_EQ(value, 0x00427005u);
  EXPECT_EQ(HotKeyShiftState(value), Ctrl | Shift);
  EXPECT_EQ(HotKeyKey(value), Vk::F1);
  EXPECT_EQ(HotKeyChordKey(value), 'B');
}

TEST(HotKeyEdit, PrintableKeysAsTable) {
  struct Case { const char* What; uint16_t Key; platform::TShiftState Shift; std::string Typed; bool Printable; };
  // The typed text must be one character, not one byte: the accented letter takes two UTF-8 bytes
  // and passes, while the two quotes of the dead key fail. Space with Ctrl is a combination, but
  // with Ctrl and Shift it counts as typing.
  const Case cases[] = {
      {"a", 'A', 0, "a", true},
      {"shift a", 'A', Shift, "A", true},
      {"accented", 'E', 0, "\xC3\xA9", true},
      {"space", Vk::Space, 0, " ", true},
      {"ctrl space", Vk::Space, Ctrl, " ", false},
      {"ctrl shift space", Vk::Space, Ctrl | Shift, " ", true},
      {"alt a", 'A', Alt, "a", false},
      {"ctrl a", 'A', Ctrl, "\x01", false},
      {"f5", Vk::F1 + 4, 0, "", false},
      {"dead key pair", Vk::Oem7, 0, "''", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    EXPECT_EQ(KeyTypesPrintableChar(c.Key, c.Shift, c.Typed), c.Printable);
  }
}

TEST(HotKeyEdit, BoxTurnsPressesIntoCombinations) {
  THotKey box;
  EXPECT_EQ(box.Text(), "(None)");
  box.KeyDown(Vk::Control, Ctrl, "");
  EXPECT_EQ(box.Text(), "Ctrl+");
  box.KeyDown(Vk::Shift, Ctrl | Shift, "");
  EXPECT_EQ(box.Text(), "Ctrl+Shift+");
  box.KeyUp(Vk::Shift, Ctrl);
  EXPECT_EQ(box.Text(), "Ctrl+");
  box.KeyUp(Vk::Control, 0);
  EXPECT_EQ(box.Text(), "(None)");
  // Held modifiers show in the text only; the value stays 0 until a real key arrives.
  EXPECT_EQ(box.HotKey(), 0u);

  box.KeyDown(Vk::F1 + 4, Ctrl | Shift, "");
  EXPECT_EQ(box.Text(), "Ctrl+Shift+F5");
  box.KeyUp(Vk::Shift, Ctrl);  // releasing keeps the combination
  EXPECT_EQ(box.Text(), "Ctrl+Shift+F5");
  box.KeyDown('A', 0, "a");  // a plain key only types
  EXPECT_EQ(box.HotKey(), MakeHotKeyValue(Ctrl | Shift, Vk::F1 + 4));

  box.KeyDown(Vk::Space, 0, " ");
  EXPECT_EQ(box.Text(), "Ctrl+Shift+F5");
  box.KeyDown(Vk::Space, Ctrl, " ");
  EXPECT_EQ(box.Text(), "Ctrl+Space");
  // Clear with Ctrl is stored as numpad 5, but with Alt it stays Clear.
  box.KeyDown(Vk::Clear, Ctrl, "");
  EXPECT_EQ(box.HotKey(), MakeHotKeyValue(Ctrl, Vk::Numpad0 + 5));
  box.KeyDown(Vk::Clear, Alt, "");
  EXPECT_EQ(box.HotKey(), MakeHotKeyValue(Alt, Vk::Clear));
}

TEST(HotKeyEdit, RefusedKeysGiveNone) {
  for (uint16_t key : {Vk::Capital, Vk::NumLock, Vk::Scroll, Vk::Escape}) {
    SCOPED_TRACE(key);
    THotKey box;
    // Start from a stored combination, so that a 0 afterwards proves the key cleared it.
    box.KeyDown(Vk::F1, Ctrl, "");
    box.KeyDown(key, 0, key == Vk::Escape ? "\x1B" : "");
    EXPECT_EQ(box.HotKey(), 0u);
    EXPECT_EQ(box.Text(), "(None)");
  }
}

TEST(HotKeyEdit, Chords) {
  THotKey box;
  box.IsChordPrefix = [](THotKeyValue value) { return value == MakeHotKeyValue(Ctrl, 'K'); };
  box.KeyDown('K', Ctrl, "\x0B");
  EXPECT_TRUE(box.ChordPending());
  EXPECT_EQ(box.Text(), "Ctrl+K, ");
  box.KeyDown(Vk::Shift, Shift, "");  // modifiers wait
  EXPECT_EQ(box.Text(), "Ctrl+K, ");
  // Shift held during the second press is not stored; only the key 'B' joins the value.
  box.KeyDown('B', Shift, "B");
  EXPECT_FALSE(box.ChordPending());
  EXPECT_EQ(box.HotKey(), MakeHotKeyValue(Ctrl, 'K', 'B'));
  EXPECT_EQ(box.Text(), "Ctrl+K, B");

  // Losing focus halfway through a chord drops the first half too, rather than keeping a plain
  // Ctrl+K.
  box.KeyDown('K', Ctrl, "\x0B");
  box.FocusLost();
  EXPECT_EQ(box.HotKey(), 0u);
  EXPECT_EQ(box.Text(), "(None)");

  box.AllowChords = false;
  // The prefix test still matches Ctrl+K, so with chords off the press is refused instead of
  // stored as a single combination.
  box.KeyDown('K', Ctrl, "\x0B");
  EXPECT_FALSE(box.ChordPending());
  EXPECT_EQ(box.HotKey(), 0u);
  EXPECT_EQ(box.Text(), "(None)");

  // Modifiers shown while held are cleared by leaving the box.
  box.KeyDown(Vk::Control, Ctrl, "");
  box.FocusLost();
  EXPECT_EQ(box.Text(), "(None)");
}

}  // namespace
}  // namespace qlx

#include "ui/commands/HotKeyManager.h"

#include "foundation/controls/HotKeyEdit.h"
#include "foundation/forms/MessageDialogs.h"
#include "ui/commands/CommandManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace qlx {
namespace {

using platform::TMappedKey;
namespace Vk = platform::Vk;
namespace SS = platform::ShiftState;

class TRecorder final : public ICommandExecutor {
 public:
  std::vector<int32_t>* Log = nullptr;
  std::vector<TVarCommandParam>* Params = nullptr;
  bool Enabled = true;
  void Execute(int32_t id, const TVarCommandParam* param) override {
    Log->push_back(id);
    if (param) Params->push_back(*param);
  }
  bool IsEnabled(int32_t) override {
    if (!Enabled) GetCommandManager()->SetUnavailableReason(7);
    return Enabled;
  }
};

class HotKeyManagerTest : public testing::Test {
 protected:
  void SetUp() override {
    CreateCommandManager();
    for (TCommandRange range : {TCommandRange::FileTools, TCommandRange::EditInsert, TCommandRange::View,
                                TCommandRange::Paragraph, TCommandRange::Font, TCommandRange::Argument}) {
      auto recorder = std::make_unique<TRecorder>();
      recorder->Log = &Executed;
      recorder->Params = &Params;
      Recorders.push_back(recorder.get());
      GetCommandManager()->SetExecutor(range, std::move(recorder));
    }
    auto boxes = std::make_unique<THeadlessMessageBoxes>();
    Boxes = boxes.get();
    OldBoxes = InstallMessageBoxBackend(std::move(boxes));
  }
  void TearDown() override {
    InstallMessageBoxBackend(std::move(OldBoxes));
    FreeCommandManager();
  }
  bool Press(platform::TShiftState shift, platform::TVirtualKey key, bool keypad = false) {
    return Keys.HandleKey(shift, TMappedKey{key, key, keypad});
  }

  THotKeyManager Keys;
  std::vector<int32_t> Executed;
  std::vector<TVarCommandParam> Params;
  std::vector<TRecorder*> Recorders;
  THeadlessMessageBoxes* Boxes = nullptr;
  std::unique_ptr<IMessageBoxBackend> OldBoxes;
};

TEST_F(HotKeyManagerTest, KeysAndChordsRunTheirCommands) {
  EXPECT_TRUE(Press(SS::Ctrl, 'N'));                  // 100
  EXPECT_TRUE(Press(SS::Ctrl, 'K'));                  // chord prefix: waits
  EXPECT_TRUE(Keys.ChordPending());
  EXPECT_TRUE(Press(SS::Ctrl, 'Y'));                  // Ctrl held on the second stroke: Ctrl+K, Y
  EXPECT_FALSE(Keys.ChordPending());
  EXPECT_TRUE(Press(SS::Ctrl, 'K'));
  EXPECT_TRUE(Press(0, 'Q'));                         // bound to nothing, but consumed
  EXPECT_TRUE(Press(SS::Ctrl, 'K'));
  EXPECT_TRUE(Press(SS::Ctrl, 'K'));                  // Ctrl+K, K: nothing, and the chord ends
  EXPECT_FALSE(Keys.ChordPending());
  EXPECT_TRUE(Press(SS::Ctrl | SS::Shift, 'K'));
  EXPECT_TRUE(Press(0, '1'));                         // Ctrl+Shift+K, 1: 6172
  EXPECT_TRUE(Press(SS::Ctrl, Vk::Numpad0 + 5, true)); // Ctrl+5 on the keypad: select all
  EXPECT_TRUE(Press(SS::Ctrl, Vk::Clear, true));      // the same key without Num Lock
  EXPECT_TRUE(Press(SS::Ctrl, '5'));                  // the main 5: 1.5 line spacing
  EXPECT_FALSE(Press(0, 'Q'));                        // plain typing is not a hot key
  EXPECT_FALSE(Press(SS::Ctrl, Vk::Control));         // a modifier alone
  EXPECT_EQ(Executed, (std::vector<int32_t>{100, 3280, 6172, 3740, 3740, 9200}));
  EXPECT_TRUE(Boxes->Shown.empty());
}

TEST_F(HotKeyManagerTest, OverridesReplaceACommandsKeysAsAWhole) {
  Keys.RemoveCommandHotKey(180, 0x5304);  // Save loses Ctrl+S, keeps F2
  EXPECT_EQ(Keys.GetCommandHotKeys(180), std::vector<THotKeyCode>{0x7100});
  EXPECT_EQ(Keys.FindCommand(0x5304), -1);
  EXPECT_EQ(Keys.FindCommand(0x7100), 180);
  Keys.SetCommandHotKeys(3340, {});       // a record without keys silences every default
  EXPECT_EQ(Keys.FindCommand(0x4304), -1);
  Keys.AddCommandHotKey(3340, 0x5304);    // Ctrl+S now copies
  EXPECT_EQ(Keys.FindCommand(0x5304), 3340);
  // The stored buffer: the latest record first, then the terminator.
  const std::vector<uint8_t> expected = {0x0C, 0x0D, 0, 0, 1, 0, 0, 0, 0x04, 0x53, 0, 0,
                                         0xB4, 0, 0, 0, 1, 0, 0, 0, 0x00, 0x71, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(Keys.Overrides(), expected);
  Keys.DeleteOverride(180);
  Keys.DeleteOverride(3340);
  EXPECT_EQ(Keys.FindCommand(0x5304), 180);
  EXPECT_EQ(Keys.Overrides(), (std::vector<uint8_t>{0, 0, 0, 0}));
}

TEST_F(HotKeyManagerTest, DamagedStoredOverridesAreDropped) {
  const std::vector<std::vector<uint8_t>> damaged = {
      {},                                                  // empty
      {0xB4, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x7F, 0, 0, 0, 0},  // a count far beyond the bytes
      {0xB4, 0, 0, 0, 1, 0, 0, 0, 0x00, 0x71, 0, 0},        // no terminator
      {0xB4, 0, 0, 0, 1, 0, 0, 0, 0x00, 0x71, 0, 0, 0, 0},  // a cut terminator
  };
  for (const auto& bytes : damaged) {
    SCOPED_TRACE(bytes.size());
    EXPECT_FALSE(Keys.SetOverrides(bytes));
    EXPECT_EQ(Keys.Overrides(), (std::vector<uint8_t>{0, 0, 0, 0}));
    EXPECT_EQ(Keys.FindCommand(0x5304), 180);
  }
  EXPECT_TRUE(Keys.SetOverrides({0xB4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(Keys.FindCommand(0x7100), -1);
}

TEST_F(HotKeyManagerTest, ARefusedCommandSaysWhyUnlessItStaysSilent) {
  for (TRecorder* recorder : Recorders) recorder->Enabled = false;
  EXPECT_TRUE(Press(SS::Ctrl, 'B'));  // Bold
  ASSERT_EQ(Boxes->Shown.size(), 1u);
  EXPECT_EQ(Boxes->Shown[0].Text,
            "This command is currently unavailable because nothing is selected in the active document.");
  EXPECT_TRUE(Press(SS::Ctrl, 'S'));  // Save stays silent
  EXPECT_TRUE(Press(SS::Ctrl, 'Z'));  // so does Undo
  EXPECT_EQ(Boxes->Shown.size(), 1u);
  EXPECT_TRUE(Executed.empty());
}

// A key resolves to a command first, then to the active document's style, then to a symbol:
// a symbol bound to Ctrl+N inserts only once New no longer has the key, and a style with the
// key wins over it; binding the key to another symbol takes it from the first; the stored list
// keeps only sound items.
TEST_F(HotKeyManagerTest, SymbolHotKeysInsertTheirSymbolsAndAreStoredAsText) {
  std::vector<std::pair<String, uint16_t>> inserted;
  Keys.OnSymbolHotKey = [&](const String& font, uint16_t code) { inserted.emplace_back(font, code); };
  bool styleHasKey = false;
  Keys.OnStyleHotKey = [&](THotKeyCode) { return styleHasKey; };
  const THotKeyCode ctrlN = MakeHotKey(4, 'N');
  Keys.SetSymbolHotKey(u"DejaVu Sans", 0x263A, ctrlN);
  EXPECT_TRUE(Press(SS::Ctrl, 'N'));  // New keeps its key
  Keys.RemoveCommandHotKey(100, ctrlN);
  EXPECT_TRUE(Press(SS::Ctrl, 'N'));
  styleHasKey = true;
  EXPECT_TRUE(Press(SS::Ctrl, 'N'));  // the style's
  styleHasKey = false;
  Keys.SetSymbolHotKey(u"Liberation Serif", 0x2020, ctrlN);
  EXPECT_EQ(Keys.SymbolHotKey(u"DejaVu Sans", 0x263A), 0u);
  EXPECT_TRUE(Press(SS::Ctrl, 'N'));
  Keys.SetSymbolHotKey(u"Liberation Serif", 0x2020, 0);
  EXPECT_FALSE(Press(SS::Ctrl, 'N'));  // nobody's now
  EXPECT_EQ(inserted, (std::vector<std::pair<String, uint16_t>>{{u"DejaVu Sans", 0x263A}, {u"Liberation Serif", 0x2020}}));
  EXPECT_EQ(Executed, (std::vector<int32_t>{100}));

  const std::vector<TSymbolHotKey> keys = {{u"Symbol", 65, 0x4E04}, {u"Wingdings", 74, 0x594B04}};
  EXPECT_EQ(SymbolHotKeysToText(keys), "Symbol\t65\t19972||Wingdings\t74\t5851908");
  EXPECT_EQ(SymbolHotKeysFromText(SymbolHotKeysToText(keys)), keys);
  // No font, a code out of range, no key, a missing field, letters in a number: skipped.
  EXPECT_EQ(SymbolHotKeysFromText("\t65\t1||Symbol\t31\t1||Symbol\t65\t0||Symbol\t65||Symbol\t6x\t1||Symbol\t66\t1"),
            (std::vector<TSymbolHotKey>{{u"Symbol", 66, 1}}));
}

// A font or size bound to a key runs its combo box's command with the value; damaged stored
// lines bind nothing; a second key for a value replaces its first; the unused keys offered
// leave out bound, reserved and value keys, and chords come only when asked for.
TEST_F(HotKeyManagerTest, ValueKeysRunTheirValueAndLeaveTheFreeList) {
  constexpr THotKeyCode kCtrlShiftJ = 0x4A05, kCtrlShiftL = 0x4C05, kF4 = 0x7300, kCtrlF4 = 0x7304;
  Keys.SetValueList(0, {"Arial\t" + std::to_string(kCtrlShiftJ), "\t123", "Arial\tx", "Arial", "Serif\t0"});
  Keys.SetValueList(1, {"48\t" + std::to_string(kF4)});
  EXPECT_EQ(Keys.FindComplexHotKey(0, "Arial"), kCtrlShiftJ);
  Keys.AddComplexHotKey(0, "Arial", kCtrlShiftL);
  EXPECT_EQ(Keys.FindComplexHotKey(0, "Arial"), kCtrlShiftL);
  EXPECT_EQ(Keys.FindComplexCommand(kCtrlShiftJ, nullptr, nullptr), -1) << "the first key is gone";

  EXPECT_TRUE(Press(SS::Ctrl | SS::Shift, 'L'));
  EXPECT_TRUE(Press(0, Vk::F1 + 3));
  EXPECT_EQ(Executed, (std::vector<int32_t>{212100, 212200}));
  ASSERT_EQ(Params.size(), 2u);
  EXPECT_EQ(Params[0].Value, u"Arial");
  EXPECT_EQ(Params[1].Number, 48);

  const std::vector<THotKeyCode> plain = Keys.ListFreeHotKeys(false), chords = Keys.ListFreeHotKeys(true);
  const auto offers = [](const std::vector<THotKeyCode>& list, THotKeyCode code) {
    return std::find(list.begin(), list.end(), code) != list.end();
  };
  for (THotKeyCode taken : {kF4, kCtrlShiftL, kCtrlF4, THotKeyCode(0x7000), THotKeyCode(0x4101)})
    EXPECT_FALSE(offers(chords, taken)) << std::hex << taken;
  EXPECT_TRUE(offers(plain, 0x7A00));      // F11
  EXPECT_TRUE(offers(plain, kCtrlShiftJ));  // given up by Arial
  EXPECT_FALSE(offers(plain, 0x514B04));
  EXPECT_TRUE(offers(chords, 0x514B04));    // Ctrl+K, Q
  EXPECT_FALSE(offers(chords, 0x594B04));   // Ctrl+K, Y deletes the line
}

// A style's key is looked at after the commands' and before value bindings and Format
// Palette items: a command keeps its key, a style takes one that a value or an item also has.
TEST_F(HotKeyManagerTest, AStylesKeyComesAfterCommandsAndBeforeValuesAndPaletteItems) {
  constexpr THotKeyCode kCtrlN = 0x4E04, kCtrlShiftJ = 0x4A05, kF11 = 0x7A00, kCtrlF11 = 0x7A04;
  std::vector<THotKeyCode> styled, paletted;
  const std::vector<THotKeyCode> styleKeys = {kCtrlN, kCtrlShiftJ, kF11};
  Keys.OnStyleHotKey = [&](THotKeyCode code) {
    if (std::find(styleKeys.begin(), styleKeys.end(), code) == styleKeys.end()) return false;
    styled.push_back(code);
    return true;
  };
  Keys.OnPaletteHotKey = [&](THotKeyCode code) {
    paletted.push_back(code);
    return code == kF11 || code == kCtrlF11;
  };
  Keys.SetValueList(0, {"Arial\t" + std::to_string(kCtrlShiftJ)});
  const struct {
    platform::TShiftState Shift;
    platform::TVirtualKey Key;
    std::vector<int32_t> Commands;
    std::vector<THotKeyCode> Styled, Paletted;
  } cases[] = {
      {SS::Ctrl, 'N', {100}, {}, {}},                   // File > New keeps Ctrl+N
      {SS::Ctrl | SS::Shift, 'J', {}, {kCtrlShiftJ}, {}}, // the style before the font value
      {0, Vk::F1 + 10, {}, {kF11}, {}},                   // the style before the palette item
      {SS::Ctrl, Vk::F1 + 10, {}, {}, {kCtrlF11}},        // no style: the palette item
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(HotKeyToText(MakeHotKeyValue(c.Shift, uint16_t(c.Key))));
    Executed.clear();
    styled.clear();
    paletted.clear();
    EXPECT_TRUE(Press(c.Shift, c.Key));
    EXPECT_EQ(Executed, c.Commands);
    EXPECT_EQ(styled, c.Styled);
    EXPECT_EQ(paletted, c.Paletted);
  }
}

TEST(HotKeyCodesTest, ReservedKeysAndNames) {
  const struct {
    THotKeyCode Code;
    bool Reserved;
  } cases[] = {{0x734B04, true}, {0x1B01, true}, {0x214B04, false}, {0x2102, false}, {0x7302, true}, {0x4E04, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Code);
    EXPECT_EQ(IsReservedHotKey(c.Code), c.Reserved);
  }
  // The codes are the ones the hot-key boxes make and name.
  EXPECT_EQ(MakeHotKey(HotKeyModifiers(SS::Ctrl), 'K', 'Y'), 0x594B04u);
  EXPECT_EQ(MakeHotKeyValue(SS::Ctrl, 'K', 'Y'), 0x594B04u);
  EXPECT_EQ(HotKeyToText(0x594B04), "Ctrl+K, Y");
}

}  // namespace
}  // namespace qlx

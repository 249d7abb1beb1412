// Turns key strokes into commands. A hot key is a code: the modifier bits in byte 0 (1 Shift,
// 2 Alt, 4 Ctrl), the virtual key in byte 1 and, for a two-stroke chord (Ctrl+K then a key),
// the second key in byte 2. The built-in table binds codes to commands; the user's changes
// are override records that replace a command's keys as a whole.
#pragma once

#include "platform/Keys.h"
#include "platform/Types.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qlx {

using THotKeyCode = uint32_t;

constexpr THotKeyCode MakeHotKey(uint8_t modifiers, platform::TVirtualKey key, platform::TVirtualKey second = 0) {
  return modifiers | (THotKeyCode(key & 0xFF) << 8) | (THotKeyCode(second & 0xFF) << 16);
}
// The modifier bits of a code from the shift state of a key event (the same layout as the
// hot-key boxes use, foundation/controls/HotKeyEdit.h, which also names codes for menus).
uint8_t HotKeyModifiers(platform::TShiftState shift);

// Keys the system and the document windows keep for themselves.
bool IsReservedHotKey(THotKeyCode code);

// A symbol of the Insert Symbol window bound to a hot key.
struct TSymbolHotKey {
  String Font;
  uint16_t Code = 0;
  THotKeyCode Key = 0;
  friend bool operator==(const TSymbolHotKey&, const TSymbolHotKey&) = default;
};
// The stored list: "font<TAB>code<TAB>hot key" items (decimal numbers) joined with "||".
// Items without a font, with a code outside 32-65535 or without a key are skipped.
std::vector<TSymbolHotKey> SymbolHotKeysFromText(std::string_view text);
std::string SymbolHotKeysToText(const std::vector<TSymbolHotKey>& keys);

class THotKeyManager {
 public:
  THotKeyManager();

  // The entry for every key the windows do not handle themselves; true when consumed.
  bool HandleKey(platform::TShiftState shift, const platform::TMappedKey& key);
  bool ExecuteHotKey(THotKeyCode code);
  // Forgets a chord prefix typed last (the application was deactivated).
  void ForgetPendingChord() { CurrentCode = 0; }
  bool ChordPending() const { return IsChordPrefix(CurrentCode); }

  bool IsChordPrefix(THotKeyCode code) const;
  // The command bound to the code, or -1.
  int32_t FindCommand(THotKeyCode code) const;
  // The command's keys now in force (its override record, else its defaults), first the one
  // menus show.
  std::vector<THotKeyCode> GetCommandHotKeys(int32_t command) const;
  std::vector<THotKeyCode> GetDefaultHotKeys(int32_t command) const;
  // Every command that has a key now (built in or the user's), in ascending order.
  std::vector<int32_t> CommandsWithHotKeys() const;
  void SetCommandHotKeys(int32_t command, const std::vector<THotKeyCode>& codes);
  void AddCommandHotKey(int32_t command, THotKeyCode code);
  void RemoveCommandHotKey(int32_t command, THotKeyCode code);
  void DeleteOverride(int32_t command);

  // The override records as stored: {command, count, codes...}* then a 0 terminator, all
  // little-endian 32-bit. Taking a buffer checks every record; a damaged buffer is dropped.
  const std::vector<uint8_t>& Overrides() const { return OverrideBytes; }
  bool SetOverrides(std::vector<uint8_t> bytes);

  // Symbols bound to hot keys: a key no command and no style of the active document has
  // inserts its symbol through OnSymbolHotKey. The hot-key dialogs keep a key with one owner.
  THotKeyCode SymbolHotKey(StringView font, uint16_t code) const;
  // Binds the symbol to the key (0 unbinds it); the key leaves any other symbol that had it.
  void SetSymbolHotKey(const String& font, uint16_t code, THotKeyCode key);
  const std::vector<TSymbolHotKey>& SymbolHotKeys() const { return Symbols; }
  void SetSymbolHotKeys(std::vector<TSymbolHotKey> keys) { Symbols = std::move(keys); }
  std::function<void(const String& font, uint16_t code)> OnSymbolHotKey;
  // A key no command has: the active document's style that has it is applied; answers whether
  // one took the key. Looked at before symbols, value bindings and palette items.
  std::function<bool(THotKeyCode code)> OnStyleHotKey;
  // Ctrl with a digit goes first to the place fast navigation keeps under the digit; false
  // (no place) leaves the key to its hot key.
  std::function<bool(int32_t digit)> OnCtrlDigit;
  // A key neither a command nor a value binding has: the Format Palette item that has it is
  // used; answers whether one took the key.
  std::function<bool(THotKeyCode code)> OnPaletteHotKey;
  // Hot keys bound to values of the font, font size, font colour and highlight colour
  // commands: per list, lines of the value, a tab and the decimal code. A value has at most one.
  static constexpr int kValueListCount = 4;
  const std::vector<std::string>& ValueList(int list) const { return ValueLists.at(size_t(list)); }
  void SetValueList(int list, std::vector<std::string> lines);
  // The line of the list bound to the code (-1 none), searched from the last line of each list.
  int32_t FindComplexCommand(THotKeyCode code, int* list, std::string* value) const;
  // The code bound to the value (0 none); `line` gets its line (-1 none).
  THotKeyCode FindComplexHotKey(int list, const std::string& value, int32_t* line = nullptr) const;
  // Binds the code to the value in place of any code it had.
  void AddComplexHotKey(int list, const std::string& value, THotKeyCode code);
  void DeleteComplexLine(int list, int32_t line);
  // The unbound combinations a user may pick: plain, Ctrl, Shift ... groups, then the chords.
  std::vector<THotKeyCode> ListFreeHotKeys(bool withChords) const;

  // Runs after every change of the keys, so that menus and tooltips show the new ones.
  std::function<void()> OnChanged;

  // What the last key did, for the character handlers that follow the key-down.
  bool LastKeyConsumed() const { return KeyConsumed; }

  // System-wide hot keys: every command of the list has its first hot key taken on the whole
  // display under the command's number, so that it runs while another program (or the
  // program's own popup menu) has the keyboard. A chord cannot be taken this way. What the
  // manager took before goes back first. A key another program holds is said once a run per
  // command and key; the key then works only inside the program.
  void RegisterGlobalHotKeys(const std::vector<int32_t>& commands);
  void UnregisterGlobalHotKeys();
  const std::vector<int32_t>& RegisteredGlobalHotKeys() const { return GlobalIds; }

 private:
  struct TRecord {
    int32_t Command;
    std::vector<THotKeyCode> Codes;
  };
  std::vector<TRecord> Records;  // most recently changed first
  std::vector<TSymbolHotKey> Symbols;
  std::vector<uint8_t> OverrideBytes;
  std::array<std::vector<std::string>, kValueListCount> ValueLists;
  THotKeyCode CurrentCode = 0;
  bool KeyConsumed = false;
  std::vector<int32_t> GlobalIds;
  std::vector<std::pair<int32_t, THotKeyCode>> GlobalRefusalsSaid;
  bool RunSymbolHotKey(THotKeyCode code);
  const TRecord* FindRecord(int32_t command) const;
  void RunValueHotKey(int list, const std::string& value);
  void StoreRecords();
};

void CreateHotKeyManager();
void FreeHotKeyManager();
THotKeyManager* GetHotKeyManager();

// A colour hot key applies its colour as a click on the palette of the command's button
// (704 highlight, 705 font colour) would; the bars that own those palettes install it.
void SetPaletteColourRunner(void (*applyColour)(int32_t command, uint32_t colour));

// Commands whose refusal by a hot key stays silent.
bool IsSilentWhenUnavailable(int32_t command);
// Splits a value-list line into its value and code; false for a damaged line.
bool ParseValueHotKeyLine(const std::string& line, std::string* value, THotKeyCode* code);
// The optional message that says why a hot key did nothing.
inline constexpr uint8_t kUnavailableMessageId = 43;

// The commands whose hot key works system-wide: Show Next Misspelling, so that it also
// reaches the program while the misspelling menu or another program has the keyboard.
const std::vector<int32_t>& SystemWideHotKeyCommands();
inline constexpr const char* kGlobalHotKeyHeldMessage =
    "The \"%k\" hot key is in use by another program, so the \"%c\" command cannot be run with it "
    "while you work in another program. It still works in Quillora; to use it everywhere, "
    "assign another hot key to the command in the \"Hot Keys\" dialog.";

}  // namespace qlx

/*
 * Turns key strokes into commands and keeps the bindings that decide what runs. HandleKey builds a
 * code, holding the first half of a chord in CurrentCode between calls, and ExecuteHotKey offers
 * it in turn to command keys, the style hook, symbol keys, value lists and the palette hook.
 * Command keys come from a built-in table overlaid by Records, where a record replaces all default
 * keys of its command. Edits to the bindings call OnChanged, and Records are also mirrored in
 * OverrideBytes, the form SetOverrides reads back.
 */
#include "ui/commands/HotKeyManager.h"

#include "foundation/controls/HotKeyEdit.h"
#include "foundation/forms/MessageDialogs.h"
#include "platform/GlobalHotKeys.h"
#include "platform/HookRegistry.h"
#include "platform/Unicode.h"
#include "ui/commands/CommandHints.h"
#include "ui/commands/CommandManager.h"

#include <algorithm>
#include <charconv>
#include <memory>

namespace qlx {
namespace {

// Belongs to the program and not to a manager, so it outlasts FreeHotKeyManager; RunValueHotKey
// tests it before each call.
THook<void (*)(int32_t command, uint32_t colour)> gPaletteColourRunner{
    "hot keys: a colour applied as its button's palette does", THookFiller::Program};

// A code holds the modifiers in its low byte, the key in the next and a chord's second key in the
// third: 0x594B04 is Ctrl (04) with K (4B), then Y (59).
struct TDefaultHotKey {
  THotKeyCode Code;
  int32_t Command;
};

// The built-in hot keys, in ascending command order; a command's keys in the order menus
// list them. The first three are the chord prefixes, bound to no command.
constexpr TDefaultHotKey kDefaultHotKeys[] = {
    {0x4B04, 0},
    {0x4B05, 0},
    {0x4B03, 0},
    {0x4E04, 100},
    {0x4F04, 120},
    {0x5704, 140},
    {0x5304, 180},
    {0x7100, 180},
    {0x7B00, 200},
    {0x5004, 280},
    {0x7104, 290},
    {0x7600, 800},
    {0x7601, 880},
    {0xD00, 3000},
    {0xD01, 3001},
    {0xD04, 3002},
    {0x900, 3003},
    {0x905, 3003},
    {0x2005, 3007},
    {0xBD05, 3008},
    {0xBD03, 3009},
    {0xBD06, 3011},
    {0xBD04, 3012},
    {0xD05, 3022},
    {0x2E00, 3200},
    {0x800, 3220},
    {0x801, 3220},
    {0x804, 3240},
    {0x2E04, 3260},
    {0x594B04, 3280},
    {0x84B04, 3300},
    {0x2E4B04, 3320},
    {0x4304, 3340},
    {0x2D04, 3340},
    {0x5604, 3360},
    {0x2D01, 3360},
    {0x2D06, 3380},
    {0x5804, 3420},
    {0x2E01, 3420},
    {0x7704, 3440},
    {0x7703, 3445},
    {0x7706, 3460},
    {0x7701, 3480},
    {0x434B04, 3500},
    {0x434B03, 3510},
    {0x564B03, 3511},
    {0x4403, 3540},
    {0x5403, 3560},
    {0x5003, 3570},
    {0x4604, 3640},
    {0x4804, 3641},
    {0x7200, 3645},
    {0x7401, 3645},
    {0x7405, 3646},
    {0x7407, 3647},
    {0x7403, 3648},
    {0x5906, 3648},
    {0x7B05, 3680},
    {0x7B07, 3700},
    {0x2D00, 3720},
    {0x4104, 3740},
    {0x6504, 3740},
    {0x414B04, 3745},
    {0x544B04, 3760},
    {0x4C4B04, 3780},
    {0x454B04, 3785},
    {0x504B04, 3800},
    {0x474B04, 3805},
    {0x494B04, 3810},
    {0x7400, 3820},
    {0x5A04, 3840},
    {0x802, 3840},
    {0x5904, 3860},
    {0x5A05, 3860},
    {0x803, 3860},
    {0x5505, 3920},
    {0x554B05, 3925},
    {0x414B05, 3930},
    {0x5A4B05, 3931},
    {0x2603, 3935},
    {0x2803, 3936},
    {0x7201, 3980},
    {0x7204, 4000},
    {0x7205, 4020},
    {0x3D02, 4120},
    {0xBB02, 4120},
    {0xC02, 4220},
    {0x2104, 4225},
    {0x2204, 4226},
    {0x4704, 4500},
    {0x6F04, 4510},
    {0x6A04, 4511},
    {0x4203, 4531},
    {0x2502, 4546},
    {0x2702, 4547},
    {0x7801, 5000},
    {0x4606, 5051},
    {0x4406, 5052},
    {0x5803, 5300},
    {0x3805, 6000},
    {0x5A4B04, 6160},
    {0x504B05, 6170},
    {0x544B05, 6171},
    {0x314B05, 6172},
    {0x324B05, 6173},
    {0x304B05, 6174},
    {0x2807, 6195},
    {0x6D04, 6195},
    {0x2607, 6196},
    {0x6B04, 6196},
    {0x7700, 6400},
    {0x7500, 6500},
    {0x7800, 7000},
    {0x4705, 9000},
    {0x4303, 9020},
    {0x5603, 9040},
    {0x5305, 9060},
    {0x4C04, 9080},
    {0x4504, 9081},
    {0x5204, 9082},
    {0x4A04, 9083},
    {0x4D04, 9100},
    {0x4D05, 9120},
    {0x5404, 9140},
    {0x5405, 9160},
    {0x4D03, 9170},
    {0x3104, 9180},
    {0x3504, 9200},
    {0x3204, 9220},
    {0x3004, 9240},
    {0x3005, 9243},
    {0x3003, 9246},
    {0x5104, 9260},
    {0x4205, 9320},
    {0x4404, 12000},
    {0x4305, 12020},
    {0x5605, 12040},
    {0x4605, 12060},
    {0x5005, 12080},
    {0x4204, 12120},
    {0x4904, 12140},
    {0x5504, 12160},
    {0x5705, 12161},
    {0x534B04, 12170},
    {0xBB05, 12180},
    {0xBB04, 12200},
    {0xDB04, 12220},
    {0xDD04, 12240},
    {0xBC05, 12260},
    {0xBE05, 12280},
    {0x5303, 12300},
    {0x2004, 12320},
    {0x2506, 12340},
    {0x2706, 12360},
    {0x2606, 12380},
    {0x2806, 12400},
    {0x3002, 90100},
    {0x3102, 90105},
    {0x3202, 90106},
    {0x3302, 90107},
    {0x3402, 90108},
    {0x3502, 90109},
    {0x3602, 90110},
    {0x3702, 90111},
    {0x3802, 90112},
    {0x3902, 90113},
    {0x7000, 100000},
    {0x7001, 100070},
};
// IsChordPrefix and ListFreeHotKeys read this many rows from the top of the table, so a new prefix
// must go among the first rows and be counted here.
constexpr size_t kChordPrefixCount = 3;

// The bits add up within a code's low byte: Ctrl+Shift is 5, as in 0x5305.
constexpr uint8_t kShift = 1, kAlt = 2, kCtrl = 4;

std::unique_ptr<THotKeyManager> gHotKeys;

// Writes the low byte first, whatever the machine's byte order: 3840 (0xF00) becomes 00 0F 00 00.
void PutInt32(std::vector<uint8_t>& bytes, uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<uint8_t>(value >> shift));
}

// Does no bounds check; the caller must know that four bytes are left from `at`.
uint32_t GetInt32(const std::vector<uint8_t>& bytes, size_t at) {
  return bytes[at] | (uint32_t(bytes[at + 1]) << 8) | (uint32_t(bytes[at + 2]) << 16) | (uint32_t(bytes[at + 3]) << 24);
}

}  // namespace

// Other bits of the shift state are dropped, so they cannot make a stroke miss its binding.
uint8_t HotKeyModifiers(platform::TShiftState shift) {
  return static_cast<uint8_t>(((shift & platform::ShiftState::Shift) ? kShift : 0) |
                              ((shift & platform::ShiftState::Alt) ? kAlt : 0) |
                              ((shift & platform::ShiftState::Ctrl) ? kCtrl : 0));
}

// Tells which codes ListFreeHotKeys must not offer. FindCommand does not ask it, so a built-in key
// such as 0x2104 runs its command although it counts as reserved.
bool IsReservedHotKey(THotKeyCode code) {
  const uint8_t modifiers = code & 0xFF;
  const uint32_t key = (code >> 8) & 0xFF;
  // Escape and the keys from Prior to Down are reserved with any modifiers that do not include
  // Alt.
  if (!(modifiers & kAlt) && (key == platform::Vk::Escape || (key >= platform::Vk::Prior && key <= platform::Vk::Down)))
    return true;
  // A chord is also judged by its second key joined to the prefix's modifiers: 0x734B04 is looked
  // up as 0x7304 and so is reserved.
  if (const uint32_t second = (code >> 16) & 0xFF) code = modifiers | (second << 8);
  static constexpr THotKeyCode kReserved[] = {0x7901, 0x7504, 0x7304, 0x2002, 0x7302};
  return std::find(std::begin(kReserved), std::end(kReserved), code) != std::end(kReserved);
}

THotKeyManager::THotKeyManager() { StoreRecords(); }

bool THotKeyManager::IsChordPrefix(THotKeyCode code) const {
  if (code == 0) return false;
  for (size_t i = 0; i < kChordPrefixCount; ++i)
    if (kDefaultHotKeys[i].Code == code) return true;
  return false;
}

// Null means the command has no override and its defaults apply; a record with no codes is a
// different answer, a command stripped of its keys.
const THotKeyManager::TRecord* THotKeyManager::FindRecord(int32_t command) const {
  for (const TRecord& record : Records)
    if (record.Command == command) return &record;
  return nullptr;
}

// Gathers the commands of both sources, then drops those whose override left them without keys.
// Sorting must come first, since unique only removes neighbouring duplicates.
std::vector<int32_t> THotKeyManager::CommandsWithHotKeys() const {
  std::vector<int32_t> commands;
  // Skips the chord prefixes, which stand under command 0.
  for (const TDefaultHotKey& entry : kDefaultHotKeys)
    if (entry.Command > 0) commands.push_back(entry.Command);
  for (const TRecord& record : Records) commands.push_back(record.Command);
  std::sort(commands.begin(), commands.end());
  commands.erase(std::unique(commands.begin(), commands.end()), commands.end());
  std::erase_if(commands, [this](int32_t command) { return GetCommandHotKeys(command).empty(); });
  return commands;
}

std::vector<THotKeyCode> THotKeyManager::GetDefaultHotKeys(int32_t command) const {
  std::vector<THotKeyCode> codes;
  // The binary search relies on the table's ascending command order; a row out of place could hide
  // a command's default keys.
  const auto first = std::lower_bound(std::begin(kDefaultHotKeys), std::end(kDefaultHotKeys), command,
                                      [](const TDefaultHotKey& entry, int32_t id) { return entry.Command < id; });
  for (auto it = first; it != std::end(kDefaultHotKeys) && it->Command == command; ++it) codes.push_back(it->Code);
  return codes;
}

std::vector<THotKeyCode> THotKeyManager::GetCommandHotKeys(int32_t command) const {
  // The record is the whole answer and is not merged with the defaults, even when its list is
  // empty.
  if (const TRecord* record = FindRecord(command)) return record->Codes;
  return GetDefaultHotKeys(command);
}

// Overrides are searched before defaults, so a key given to a new command leaves its built-in
// owner. A chord prefix yields 0, not -1, which keeps ListFreeHotKeys from offering it as free.
int32_t THotKeyManager::FindCommand(THotKeyCode code) const {
  if (code == 0) return -1;
  for (const TRecord& record : Records)
    if (std::find(record.Codes.begin(), record.Codes.end(), code) != record.Codes.end()) return record.Command;
  for (const TDefaultHotKey& entry : kDefaultHotKeys) {
    // The first row with this code decides. If command 180 is overridden with 0x5304 alone, its
    // other default 0x7100 is found here but yields -1.
    if (entry.Code != code) continue;
    // A default counts only while its command still has it.
    const auto current = GetCommandHotKeys(entry.Command);
    return std::find(current.begin(), current.end(), code) != current.end() ? entry.Command : -1;
  }
  return -1;
}

// Replaces the command's keys as a whole; an empty list unbinds it, while DeleteOverride brings
// the defaults back. Other commands' records are left as they are.
void THotKeyManager::SetCommandHotKeys(int32_t command, const std::vector<THotKeyCode>& codes) {
  std::erase_if(Records, [command](const TRecord& record) { return record.Command == command; });
  // The newest record goes to the front because FindCommand takes the first record that has the
  // key, so the latest assignment wins.
  Records.insert(Records.begin(), TRecord{command, codes});
  StoreRecords();
}

void THotKeyManager::AddCommandHotKey(int32_t command, THotKeyCode code) {
  // Starts from the keys in force, so the first addition copies the defaults into the override
  // instead of losing them.
  auto codes = GetCommandHotKeys(command);
  codes.push_back(code);
  SetCommandHotKeys(command, codes);
}

// Taking away the last key leaves an empty override: command 100 without 0x4E04 has no key at all.
// A record is written even when the code was not among the command's keys.
void THotKeyManager::RemoveCommandHotKey(int32_t command, THotKeyCode code) {
  auto codes = GetCommandHotKeys(command);
  if (const auto it = std::find(codes.begin(), codes.end(), code); it != codes.end()) codes.erase(it);
  SetCommandHotKeys(command, codes);
}

void THotKeyManager::DeleteOverride(int32_t command) {
  std::erase_if(Records, [command](const TRecord& record) { return record.Command == command; });
  StoreRecords();
}

// Must run after every change to Records so that the bytes match them. Each record is written as
// command, count and codes, four bytes each, and a zero ends the list; with no records that zero
// is the whole buffer.
void THotKeyManager::StoreRecords() {
  OverrideBytes.clear();
  for (const TRecord& record : Records) {
    PutInt32(OverrideBytes, static_cast<uint32_t>(record.Command));
    PutInt32(OverrideBytes, static_cast<uint32_t>(record.Codes.size()));
    for (THotKeyCode code : record.Codes) PutInt32(OverrideBytes, code);
  }
  PutInt32(OverrideBytes, 0);
  if (OnChanged) OnChanged();
}

// Stored settings may be damaged: every count is checked against the bytes that are left,
// and a buffer that does not end where its records do is not taken at all.
bool THotKeyManager::SetOverrides(std::vector<uint8_t> bytes) {
  std::vector<TRecord> records;
  // Even an empty list has its four-byte end mark, so anything shorter is refused; this also keeps
  // at + 4 within the buffer in the final test.
  bool sound = bytes.size() >= 4;
  size_t at = 0;
  // Runs while more than the end mark is left. The length decides and not a zero command, so
  // command 0 can have a record too.
  while (sound && at + 4 < bytes.size()) {
    // The smallest rest is 12 bytes: command, count and end mark.
    if (bytes.size() - at < 12) {
      sound = false;
      break;
    }
    TRecord record{static_cast<int32_t>(GetInt32(bytes, at)), {}};
    const uint32_t count = GetInt32(bytes, at + 4);
    at += 8;
    // Dividing the room left avoids the overflow that multiplying a huge count could cause. One
    // record with two codes takes 20 bytes: at is 8 here, and (20 - 8 - 4) / 4 allows exactly 2.
    if (count > (bytes.size() - at - 4) / 4) {
      sound = false;
      break;
    }
    for (uint32_t i = 0; i < count; ++i, at += 4) record.Codes.push_back(GetInt32(bytes, at));
    records.push_back(std::move(record));
  }
  sound = sound && at + 4 == bytes.size() && GetInt32(bytes, at) == 0;
  // A refused buffer also drops the overrides held before, so the defaults apply. Storing then
  // rewrites the bytes and reports the change in either case.
  Records = sound ? std::move(records) : std::vector<TRecord>{};
  StoreRecords();
  return sound;
}

// Returns whether the stroke was used up. For Ctrl+K, then Y, the first call leaves 0x4B04 in
// CurrentCode and returns true; the second makes it 0x594B04, which runs command 3280.
bool THotKeyManager::HandleKey(platform::TShiftState shift, const platform::TMappedKey& mapped) {
  platform::TVirtualKey key = mapped.Key;
  // A modifier pressed alone leaves CurrentCode untouched, so a waiting chord survives letting go
  // of Ctrl and pressing it again.
  if (key == 0 || key == platform::Vk::Shift || key == platform::Vk::Control || key == platform::Vk::Menu) return false;
  const uint8_t modifiers = HotKeyModifiers(shift);
  // The keypad 5 without Num Lock is the keypad 5, except in Alt codes.
  if (key == platform::Vk::Clear && modifiers != kAlt) key = platform::Vk::Numpad0 + 5;
  // The digit hook comes before the bindings but not during a chord, where the digit is the second
  // key. When it declines, the digit goes on as an ordinary hot key.
  if (!IsChordPrefix(CurrentCode) && modifiers == kCtrl && key >= platform::Vk::Key0 && key <= platform::Vk::Key0 + 9 &&
      OnCtrlDigit && OnCtrlDigit(key - platform::Vk::Key0)) {
    CurrentCode = 0;
    return true;
  }
  if (IsChordPrefix(CurrentCode))
    CurrentCode |= THotKeyCode(key & 0xFF) << 16;  // the second stroke's modifiers do not count
  else
    CurrentCode = MakeHotKey(modifiers, key);
  const bool consumed = ExecuteHotKey(CurrentCode);
  // Only a prefix is kept for the next stroke; a completed or mistyped chord starts afresh.
  if (!IsChordPrefix(CurrentCode)) CurrentCode = 0;
  return consumed;
}

// The first taker wins, so a command's key hides the same key bound to a style, symbol, value or
// palette colour.
bool THotKeyManager::ExecuteHotKey(THotKeyCode code) {
  KeyConsumed = false;
  if (code == 0) return false;
  // Must come before the lookup, because FindCommand would answer a prefix with command 0.
  if (IsChordPrefix(code)) {
    KeyConsumed = true;
    return true;
  }
  bool consumed = false;
  const int32_t command = FindCommand(code);
  int valueList = 0;
  std::string value;
  if (command >= 0) {
    // Set before the command runs, so code that the command calls already sees the key as
    // consumed. The key counts as consumed even if the command is unavailable.
    KeyConsumed = consumed = true;
    TCommandManager* manager = GetCommandManager();
    if (manager && manager->IsEnabled(command)) {
      manager->Execute(command);
    } else if (manager && !IsSilentWhenUnavailable(command)) {
      OptionalMessageDlg(manager->GetUnavailableReasonText(), TMsgDlgType::Information, kUnavailableMessageId);
    }
  } else if (OnStyleHotKey && OnStyleHotKey(code)) {
    KeyConsumed = consumed = true;
  } else if (RunSymbolHotKey(code)) {
    KeyConsumed = consumed = true;
  } else if (FindComplexCommand(code, &valueList, &value) >= 0) {
    KeyConsumed = consumed = true;
    RunValueHotKey(valueList, value);
  } else if (OnPaletteHotKey && OnPaletteHotKey(code)) {
    KeyConsumed = consumed = true;
  } else if ((code >> 16) & 0xFF) {
    consumed = true;  // a mistyped chord does nothing, and nothing else sees its keys
  }
  return consumed;
}

// The newest binding of a key wins: the list is scanned from its end.
bool THotKeyManager::RunSymbolHotKey(THotKeyCode code) {
  if (!OnSymbolHotKey) return false;
  for (auto symbol = Symbols.rbegin(); symbol != Symbols.rend(); ++symbol)
    if (symbol->Key == code) {
      // A copy: inserting may run code that rebinds the list.
      const TSymbolHotKey bound = *symbol;
      OnSymbolHotKey(bound.Font, bound.Code);
      return true;
    }
  return false;
}

// Gives the key to show beside a symbol, 0 when it has none; the same code in another font is
// another symbol.
THotKeyCode THotKeyManager::SymbolHotKey(StringView font, uint16_t code) const {
  for (const TSymbolHotKey& symbol : Symbols)
    if (symbol.Code == code && symbol.Font == font) return symbol.Key;
  return 0;
}

void THotKeyManager::SetSymbolHotKey(const String& font, uint16_t code, THotKeyCode key) {
  // Keeps one key for a symbol and one symbol for a key by removing both the symbol's old key and
  // the key's old symbol. With key 0 the symbol is only unbound.
  std::erase_if(Symbols, [&](const TSymbolHotKey& symbol) {
    return (symbol.Code == code && symbol.Font == font) || (key != 0 && symbol.Key == key);
  });
  if (key != 0) Symbols.push_back({font, code, key});
  if (OnChanged) OnChanged();
}

// Reads items split by "||", each a font, a character code and a key split by tabs: "F", 183 and
// 20742 bind character 183 of F to 0x5106. A bad item is skipped and the others are kept.
std::vector<TSymbolHotKey> SymbolHotKeysFromText(std::string_view text) {
  std::vector<TSymbolHotKey> keys;
  auto number = [](std::string_view digits, uint32_t& value) {
    // Ten digits are enough for 4294967295 and cannot overflow the 64-bit sum; 4294967296 also has
    // ten and is refused by the range test below.
    if (digits.empty() || digits.size() > 10) return false;
    uint64_t parsed = 0;
    for (const char c : digits) {
      if (c < '0' || c > '9') return false;
      parsed = parsed * 10 + uint64_t(c - '0');
    }
    if (parsed > 0xFFFFFFFF) return false;
    value = uint32_t(parsed);
    return true;
  };
  size_t start = 0;
  // The last item sets start to two past the end, which stops the loop. Empty text gives one empty
  // item, skipped because it has no tabs.
  while (start <= text.size()) {
    size_t end = text.find("||", start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view item = text.substr(start, end - start);
    start = end + 2;
    const size_t tab1 = item.find('\t');
    const size_t tab2 = tab1 == std::string_view::npos ? tab1 : item.find('\t', tab1 + 1);
    if (tab2 == std::string_view::npos || tab1 == 0) continue;
    uint32_t code = 0, key = 0;
    if (!number(item.substr(tab1 + 1, tab2 - tab1 - 1), code) || !number(item.substr(tab2 + 1), key)) continue;
    if (code < 32 || code > 65535 || key == 0) continue;
    keys.push_back({platform::Utf8ToUtf16(item.substr(0, tab1)), uint16_t(code), key});
  }
  return keys;
}

// Keeps the list's order, which matters because RunSymbolHotKey prefers later entries.
std::string SymbolHotKeysToText(const std::vector<TSymbolHotKey>& keys) {
  std::string text;
  for (const TSymbolHotKey& symbol : keys) {
    if (!text.empty()) text += "||";
    text += platform::Utf16ToUtf8(symbol.Font) + "\t" + std::to_string(symbol.Code) + "\t" + std::to_string(symbol.Key);
  }
  return text;
}

// Lines are stored unparsed, and the searches pass over those that do not parse. A list number out
// of range throws.
void THotKeyManager::SetValueList(int list, std::vector<std::string> lines) {
  ValueLists.at(size_t(list)) = std::move(lines);
  if (OnChanged) OnChanged();
}

// Returns the line's index within its list, not a command, or -1. Lower lists come first, and
// within a list the last line wins; the outputs are optional and stay untouched without a match.
int32_t THotKeyManager::FindComplexCommand(THotKeyCode code, int* list, std::string* value) const {
  if (code == 0) return -1;
  for (int index = 0; index < kValueListCount; ++index) {
    const std::vector<std::string>& lines = ValueLists[size_t(index)];
    for (int32_t line = int32_t(lines.size()) - 1; line >= 0; --line) {
      std::string lineValue;
      THotKeyCode lineCode = 0;
      if (!ParseValueHotKeyLine(lines[size_t(line)], &lineValue, &lineCode) || lineCode != code) continue;
      if (list) *list = index;
      if (value) *value = lineValue;
      return line;
    }
  }
  return -1;
}

// The reverse lookup, from value to key. The value is compared as text, so "12" and "12.0" differ.
THotKeyCode THotKeyManager::FindComplexHotKey(int list, const std::string& value, int32_t* line) const {
  const std::vector<std::string>& lines = ValueLists.at(size_t(list));
  for (int32_t at = int32_t(lines.size()) - 1; at >= 0; --at) {
    std::string lineValue;
    THotKeyCode code = 0;
    if (ParseValueHotKeyLine(lines[size_t(at)], &lineValue, &code) && lineValue == value) {
      if (line) *line = at;
      return code;
    }
  }
  if (line) *line = -1;
  return 0;
}

void THotKeyManager::AddComplexHotKey(int list, const std::string& value, THotKeyCode code) {
  std::vector<std::string>& lines = ValueLists.at(size_t(list));
  // Drops the value's earlier lines so that it has one key. Another value with the same code keeps
  // its line, but the appended one is found first.
  std::erase_if(lines, [&](const std::string& line) {
    std::string lineValue;
    THotKeyCode lineCode = 0;
    return ParseValueHotKeyLine(line, &lineValue, &lineCode) && lineValue == value;
  });
  lines.push_back(value + "\t" + std::to_string(code));
  if (OnChanged) OnChanged();
}

void THotKeyManager::DeleteComplexLine(int list, int32_t line) {
  std::vector<std::string>& lines = ValueLists.at(size_t(list));
  // Ignores the -1 that the searches return for no match.
  if (line < 0 || line >= int32_t(lines.size())) return;
  lines.erase(lines.begin() + line);
  if (OnChanged) OnChanged();
}

// Offers each candidate and keeps those neither reserved nor bound to a command, value or symbol.
// Without chords there are 7 * 12 function keys, 4 * 26 letters and 10 digits, 198 candidates in
// all.
std::vector<THotKeyCode> THotKeyManager::ListFreeHotKeys(bool withChords) const {
  struct TGroup {
    THotKeyCode Prefix;  // a chord prefix's code, else the modifiers
    bool Chord;
  };
  std::vector<TGroup> groups = {{0, false},           {kCtrl, false},         {kShift, false},
                                {kCtrl | kShift, false}, {kCtrl | kAlt, false}, {kShift | kAlt, false},
                                {kCtrl | kShift | kAlt, false}};
  if (withChords)
    for (size_t i = 0; i < kChordPrefixCount; ++i) groups.push_back({kDefaultHotKeys[i].Code, true});
  std::vector<THotKeyCode> free;
  const auto offer = [&](const TGroup& group, uint32_t key) {
    // A chord puts the key in the third byte: prefix 0x4B04 with B (0x42) gives 0x424B04, free by
    // default although Ctrl+B itself (0x4204) is taken.
    const THotKeyCode code = group.Chord ? group.Prefix | (key << 16) : group.Prefix | (key << 8);
    if (!IsReservedHotKey(code) && FindCommand(code) < 0 && FindComplexCommand(code, nullptr, nullptr) < 0 &&
        std::none_of(Symbols.begin(), Symbols.end(), [code](const TSymbolHotKey& symbol) { return symbol.Key == code; }))
      free.push_back(code);
  };
  for (const TGroup& group : groups) {
    const THotKeyCode mods = group.Chord ? 0 : group.Prefix;
    // Bare and shifted letters are ordinary typing, so those groups offer function keys only, as
    // does Ctrl+Alt.
    const bool letters = group.Chord || (mods != 0 && mods != kShift && mods != (kCtrl | kAlt));
    const bool digits = group.Chord || mods == kCtrl;
    if (letters)
      for (uint32_t key = 'A'; key <= 'Z'; ++key) offer(group, key);
    if (digits)
      for (uint32_t key = '0'; key <= '9'; ++key) offer(group, key);
    for (uint32_t key = platform::Vk::F1; key < platform::Vk::F1 + 12u; ++key) offer(group, key);
  }
  return free;
}

// A font or a size goes through its combo box's command; a colour becomes the current one
// of its button and is applied as a click on the button's palette would.
void THotKeyManager::RunValueHotKey(int list, const std::string& value) {
  // List 0 passes its value as text and list 1 as a whole number; the lists after them hold
  // colours.
  if (list <= 1) {
    TVarCommandParam param;
    if (list == 0) param.Value = platform::Utf8ToUtf16(value);
    else param.Number = std::atoi(value.c_str());
    ExecuteCommandWithParam(list == 0 ? 212100 : 212200, param);
    return;
  }
  uint32_t colour = 0;
  // A value that does not start with a number leaves the colour at 0.
  std::from_chars(value.data(), value.data() + value.size(), colour);
  if (gPaletteColourRunner) gPaletteColourRunner(list == 2 ? 705 : 704, colour);
}

void SetPaletteColourRunner(void (*applyColour)(int32_t command, uint32_t colour)) {
  gPaletteColourRunner = applyColour;
}

// Splits at the last tab, so the value may itself contain tabs. The outputs are written only on
// success; an empty value, a zero code or anything after the digits fails.
bool ParseValueHotKeyLine(const std::string& line, std::string* value, THotKeyCode* code) {
  const size_t tab = line.rfind('\t');
  if (tab == std::string::npos || tab == 0) return false;
  uint32_t parsed = 0;
  const char* end = line.data() + line.size();
  const auto [at, error] = std::from_chars(line.data() + tab + 1, end, parsed);
  if (error != std::errc() || at != end || parsed == 0) return false;
  *value = line.substr(0, tab);
  *code = parsed;
  return true;
}

// Affects only the message: the key of such a command is still consumed when the command is
// unavailable.
bool IsSilentWhenUnavailable(int32_t command) {
  static constexpr int32_t kSilent[] = {140, 180, 220, 3840, 3860, 4225, 4226};
  return std::find(std::begin(kSilent), std::end(kSilent), command) != std::end(kSilent);
}

const std::vector<int32_t>& SystemWideHotKeyCommands() {
  // Command 845 has no row in the built-in table, so it gets a system-wide key only through an
  // override.
  static const std::vector<int32_t> commands = {845};
  return commands;
}

void THotKeyManager::RegisterGlobalHotKeys(const std::vector<int32_t>& commands) {
  // Lets go of the earlier keys first, so this can be called again after bindings change.
  UnregisterGlobalHotKeys();
  for (int32_t command : commands) {
    const std::vector<THotKeyCode> codes = GetCommandHotKeys(command);
    // Only a command's first key is registered, and a chord is passed over because the platform
    // call takes a single key with modifiers.
    if (codes.empty() || codes.front() == 0 || (codes.front() >> 16) != 0) continue;
    const THotKeyCode code = codes.front();
    const platform::TShiftState modifiers = platform::TShiftState(code & 0xFF);
    const platform::TVirtualKey key = platform::TVirtualKey((code >> 8) & 0xFF);
    // Noted before the attempt, so the release also covers a command whose key was refused.
    GlobalIds.push_back(command);
    if (platform::TakeGlobalHotKey(command, modifiers, key) != platform::TGlobalKeyResult::HeldElsewhere) continue;
    const std::pair<int32_t, THotKeyCode> refusal{command, code};
    // Each pair of command and key is reported once in the manager's life; registering again stays
    // quiet, while a different key that is refused is reported anew.
    if (std::find(GlobalRefusalsSaid.begin(), GlobalRefusalsSaid.end(), refusal) != GlobalRefusalsSaid.end()) continue;
    GlobalRefusalsSaid.push_back(refusal);
    std::string text = kGlobalHotKeyHeldMessage;
    // The message must contain both marks, since replacing at a position that was not found
    // throws.
    text.replace(text.find("%k"), 2, HotKeyToText(code));
    text.replace(text.find("%c"), 2, GetCommandHint(command, 2));
    ShowInformation(text);
  }
}

void THotKeyManager::UnregisterGlobalHotKeys() {
  for (int32_t command : GlobalIds) platform::ReleaseGlobalHotKey(command);
  GlobalIds.clear();
}

void CreateHotKeyManager() { gHotKeys = std::make_unique<THotKeyManager>(); }
void FreeHotKeyManager() {
  // The list of registered keys dies with the manager, so they must be released before the reset.
  if (gHotKeys) gHotKeys->UnregisterGlobalHotKeys();
  gHotKeys.reset();
}
// Null before CreateHotKeyManager and after FreeHotKeyManager, so callers must test it.
THotKeyManager* GetHotKeyManager() { return gHotKeys.get(); }

}  // namespace qlx

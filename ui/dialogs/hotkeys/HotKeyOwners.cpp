/*
 * Turns hot-key bindings into the names that messages show, and settles who gives up a key when a
 * new owner wants it. OwnerOfHotKey searches the commands, the value lists, the Format Palette and
 * the symbols in that order and returns the first holder, with a closure that releases the key.
 * TakeHotKeyFor refuses reserved keys, asks the user and runs that closure on Yes. It does not
 * bind the key to the new owner; the caller does so after a true result.
 */
#include "ui/dialogs/hotkeys/HotKeyOwners.h"

#include "engine/model/formats/Style.h"
#include "foundation/colors/ColorManager.h"
#include "foundation/controls/HotKeyEdit.h"
#include "foundation/forms/MessageDialogs.h"
#include "platform/Unicode.h"
#include "ui/dialogs/options/FontSizesDialog.h"
#include "ui/dialogs/format/FormatPalette.h"
#include "ui/commands/CommandHints.h"

#include <cstdlib>

namespace qlx {

namespace {

constexpr uint32_t kAutoColourValue = 0xFF000000u;

// The format must contain "%s"; without it find gives npos and replace throws.
std::string FormatOne(const char* format, const std::string& value) {
  std::string text = format;
  text.replace(text.find("%s"), 2, value);
  return text;
}

}  // namespace

std::string HotKeyValueText(int list, const std::string& value) {
  switch (list) {
    case HotKeyValueList::FontSizes: return FontSizeText(std::atoi(value.c_str())) + " pt";
    case HotKeyValueList::FontColors:
    case HotKeyValueList::HighlightColors: {
      // The colour is kept as decimal text. The automatic value reads "4278190080", which is
      // beyond a signed 32-bit integer, hence strtoul and not atoi.
      const uint32_t colour = uint32_t(std::strtoul(value.c_str(), nullptr, 10));
      if (colour == kAutoColourValue) return list == HotKeyValueList::FontColors ? "Auto" : "(None)";
      return platform::Utf16ToUtf8(TColorManager::GetColorName(colour));
    }
    default: return value;
  }
}

std::string HotKeyValueOwnerName(int list, const std::string& value) {
  static const char* const kFormats[] = {"Font (%s)", "Font size (%s)", "Font color (%s)", "Highlight color (%s)"};
  // The list number indexes kFormats, so the order there must follow HotKeyValueList.
  if (list < 0 || list > 3) return value;
  return FormatOne(kFormats[list], HotKeyValueText(list, value));
}

std::string HotKeyCommandName(int32_t command) {
  std::string name = GetCommandHint(command, HintFlag::EmptyWhenUnknown);
  return name.empty() ? GetCommandName(command) : name;
}

std::string SymbolOwnerName(const TSymbolHotKey& symbol) {
  return "'" + platform::Utf16ToUtf8(symbol.Font) + "' symbol #" + std::to_string(symbol.Code);
}

// The closures hold the manager or the palette by reference and a line or item by its index. Run
// GiveUp before anything adds or removes entries, or the index may mean another binding.
std::optional<THotKeyOwner> OwnerOfHotKey(THotKeyManager& hotKeys, THotKeyCode code) {
  if (const int32_t command = hotKeys.FindCommand(code); command >= 0)
    return THotKeyOwner{HotKeyCommandName(command), [&hotKeys, command, code] { hotKeys.RemoveCommandHotKey(command, code); }};
  int list = 0;
  std::string value;
  if (const int32_t line = hotKeys.FindComplexCommand(code, &list, &value); line >= 0)
    return THotKeyOwner{HotKeyValueOwnerName(list, value), [&hotKeys, list, line] { hotKeys.DeleteComplexLine(list, line); }};
  TFormatPalette& palette = FormatPalette();
  if (const int32_t item = palette.IndexOfHotKey(code); item >= 0)
    return THotKeyOwner{"Format Palette item (" + platform::Utf16ToUtf8(palette.ItemLabel(item, false)) + ")",
                        [&palette, item] {
                          if (TStyle* style = palette.Item(item)) style->HotKey = 0;
                          palette.MarkModified();
                        }};
  for (const TSymbolHotKey& symbol : hotKeys.SymbolHotKeys())
    if (symbol.Key == code)
      return THotKeyOwner{SymbolOwnerName(symbol), [&hotKeys, symbol] { hotKeys.SetSymbolHotKey(symbol.Font, symbol.Code, 0); }};
  return std::nullopt;
}

bool TakeHotKeyFor(THotKeyCode code, const std::string& newOwner) {
  THotKeyManager* hotKeys = GetHotKeyManager();
  // Code 0 means no key, so there is nothing to take from anyone.
  if (code == 0 || !hotKeys) return true;
  const std::string keyText = HotKeyToText(code);
  if (IsReservedHotKey(code)) {
    ShowInformation(FormatOne("The \"%s\" hot key is reserved. Please choose another hot key.", keyText));
    return false;
  }
  const std::optional<THotKeyOwner> owner = OwnerOfHotKey(*hotKeys, code);
  if (!owner) return true;
  std::string question =
      "The \"%1\" hot key is already assigned to the \"%2\" command.\rWould you like to reassign this hot key to the "
      "\"%3\" command?";
  question.replace(question.find("%1"), 2, keyText);
  question.replace(question.find("%2"), 2, owner->Name);
  question.replace(question.find("%3"), 2, newOwner);
  if (MessageDlg(question, TMsgDlgType::Confirm, MsgDlgButtons::Yes | MsgDlgButtons::No) != ModalResult::Yes)
    return false;
  // Reached on Yes alone; any other answer has returned with the owner's key untouched.
  owner->GiveUp();
  return true;
}

}  // namespace qlx

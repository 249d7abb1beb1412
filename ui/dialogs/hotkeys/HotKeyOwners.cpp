#include "ui/dialogs/hotkeys/HotKeyOwners.h"

#include "foundation/colors/ColorManager.h"
#include "foundation/controls/HotKeyEdit.h"
#include "foundation/forms/MessageDialogs.h"
#include "platform/Unicode.h"
#include "ui/dialogs/options/FontSizesDialog.h"
#include "ui/shell/commands/CommandHints.h"

#include <cstdlib>

namespace qlx {

namespace {

constexpr uint32_t kAutoColourValue = 0xFF000000u;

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
      const uint32_t colour = uint32_t(std::strtoul(value.c_str(), nullptr, 10));
      if (colour == kAutoColourValue) return list == HotKeyValueList::FontColors ? "Auto" : "(None)";
      return platform::Utf16ToUtf8(TColorManager::GetColorName(colour));
    }
    default: return value;
  }
}

std::string HotKeyValueOwnerName(int list, const std::string& value) {
  static const char* const kFormats[] = {"Font (%s)", "Font size (%s)", "Font color (%s)", "Highlight color (%s)"};
  if (list < 0 || list > 3) return value;
  return FormatOne(kFormats[list], HotKeyValueText(list, value));
}

std::string HotKeyCommandName(int32_t command) {
  std::string name = GetCommandHint(command, HintFlag::EmptyWhenUnknown);
  return name.empty() ? GetCommandName(command) : name;
}

bool TakeHotKeyFor(THotKeyCode code, const std::string& newOwner) {
  THotKeyManager* hotKeys = GetHotKeyManager();
  if (code == 0 || !hotKeys) return true;
  const std::string keyText = HotKeyToText(code);
  if (IsReservedHotKey(code)) {
    ShowInformation(FormatOne("The \"%s\" hot key is reserved. Please choose another hot key.", keyText));
    return false;
  }
  const int32_t command = hotKeys->FindCommand(code);
  int list = 0;
  std::string value;
  const int32_t line = command >= 0 ? -1 : hotKeys->FindComplexCommand(code, &list, &value);
  if (command < 0 && line < 0) return true;
  const std::string owner = command >= 0 ? HotKeyCommandName(command) : HotKeyValueOwnerName(list, value);
  std::string question =
      "The \"%1\" hot key is already assigned to the \"%2\" command.\rWould you like to reassign this hot key to the "
      "\"%3\" command?";
  question.replace(question.find("%1"), 2, keyText);
  question.replace(question.find("%2"), 2, owner);
  question.replace(question.find("%3"), 2, newOwner);
  if (MessageDlg(question, TMsgDlgType::Confirm, MsgDlgButtons::Yes | MsgDlgButtons::No) != ModalResult::Yes)
    return false;
  if (command >= 0)
    hotKeys->RemoveCommandHotKey(command, code);
  else
    hotKeys->DeleteComplexLine(list, line);
  return true;
}

}  // namespace qlx

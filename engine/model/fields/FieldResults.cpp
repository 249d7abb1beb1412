#include "engine/model/fields/FieldResults.h"

#include "engine/model/fields/FieldCodes.h"
#include "foundation/text/DateTimeFormats.h"
#include "foundation/text/NumberTexts.h"
#include "foundation/settings/OptionsHolder.h"
#include "platform/CharClass.h"
#include "platform/Locale.h"
#include "platform/Unicode.h"

#include <algorithm>
#include <string>

namespace qlx {

namespace {

String Decimal(int32_t n) {
  const std::string digits = std::to_string(n);
  return String(digits.begin(), digits.end());
}

// NumberToLetters without building millions of letters for a huge number.
String Letters(int32_t n, bool upper) {
  if (n <= 0) return {};
  const auto count = std::min<std::size_t>(static_cast<std::size_t>((n - 1) / 26) + 1, kMaxNumberTextLength);
  const auto letter = static_cast<char16_t>((upper ? u'A' : u'a') + (n - 1) % 26);
  return String(count, letter);
}

// IntToRoman, cut at the field result length (one "M" per thousand grows without bound).
String Roman(int32_t n, bool upper) {
  if (n <= 0) return {};
  String text;
  if (static_cast<std::size_t>(n / 1000) >= kMaxNumberTextLength)
    text.assign(kMaxNumberTextLength, u'M');
  else
    text = platform::Widen(IntToRoman(n)).substr(0, kMaxNumberTextLength);
  if (!upper)
    for (char16_t& c : text) c = static_cast<char16_t>(c + (u'a' - u'A'));
  return text;
}

// Upper-cases the character at i (both units of a surrogate pair); returns its new length.
std::size_t UpperCharAt(String& text, std::size_t i) {
  const bool pair = i + 1 < text.size() && text[i] >= 0xD800 && text[i] <= 0xDBFF && text[i + 1] >= 0xDC00 &&
                    text[i + 1] <= 0xDFFF;
  const std::size_t length = pair ? 2 : 1;
  const String upper = platform::ToUpper(StringView(text).substr(i, length));
  text.replace(i, length, upper);
  return upper.size();
}


}  // namespace

String FormatNumber(int32_t n, int style) {
  switch (style) {
    case FieldNumberStyle::LowerLetters: return Letters(n, false);
    case FieldNumberStyle::UpperLetters: return Letters(n, true);
    case FieldNumberStyle::LowerRoman: return Roman(n, false);
    case FieldNumberStyle::UpperRoman: return Roman(n, true);
    default: return Decimal(n);
  }
}

String FormatNumberByNumbering(int32_t n, int32_t format) {
  switch (format) {
    case 0: return Decimal(n);
    case 1: return Roman(n, true);
    case 2: return Roman(n, false);
    case 3: return Letters(n, true);
    case 4: return Letters(n, false);
    default: break;
  }
  if (n <= 0) return {};
  static constexpr char16_t kSymbols[] = {u'*', 0x2020, 0x2021, 0x00A7};
  const auto count = std::min<std::size_t>(static_cast<std::size_t>((n - 1) / 4) + 1, kMaxNumberTextLength);
  return String(count, kSymbols[(n - 1) % 4]);
}

String ApplyCaseSwitch(StringView text, TCaseSwitch kind) {
  switch (kind) {
    case TCaseSwitch::Upper: return platform::ToUpper(text);
    case TCaseSwitch::Lower: return platform::ToLower(text);
    case TCaseSwitch::FirstCap: {
      String out = platform::ToLower(text);
      if (!out.empty()) UpperCharAt(out, 0);
      return out;
    }
    case TCaseSwitch::Caps: {
      String out = platform::ToLower(text);
      bool inWord = false;
      for (std::size_t i = 0; i < out.size();) {
        const bool alphaNumeric = platform::IsCharAlphaNumeric(out[i]);
        if (alphaNumeric && !inWord) {
          i += UpperCharAt(out, i);
          inWord = true;
          continue;
        }
        inWord = alphaNumeric;
        ++i;
      }
      return out;
    }
    default: return String(text);
  }
}

namespace {

// The first format of a kind in the language's list as the user left it in the options: the
// options are read at every call, so a change made in the options dialog shows at the next
// field update. The language's short date opens only the user's own language's list.
String FirstFormatFromOptions(uint16_t language, uint32_t kinds) {
  const TDateTimeLanguage* chosen = nullptr;
  // A settings file may hold a language twice; the last entry is the one that counts.
  for (const TDateTimeLanguage& entry : GetOptionsHolder().DateTime.Languages)
    if (entry.Lang == language) chosen = &entry;
  const TLangDateTimeFormatInfo info(language, chosen ? chosen->Overrides : std::vector<String>{}, -1,
                                     chosen ? chosen->DefTimeFmt : -1, chosen ? chosen->DefDateFmt : -1,
                                     platform::UserDefaultLanguageId());
  const std::vector<TDateTimeFormatEntry> list = info.GetFormatList(kinds, false);
  return list.empty() ? String() : list.front().Text;
}

}  // namespace

String TFieldDateFormats::FirstDateFormat(uint16_t language) const {
  return FirstFormatFromOptions(language, DateTimeKinds::Dates);
}

String TFieldDateFormats::FirstTimeFormat(uint16_t language) const {
  return FirstFormatFromOptions(language, DateTimeKinds::Times);
}

namespace {
std::unique_ptr<TFieldDateFormats>& InstalledDateFormats() {
  static std::unique_ptr<TFieldDateFormats> formats = std::make_unique<TFieldDateFormats>();
  return formats;
}
}  // namespace

const TFieldDateFormats& FieldDateFormats() { return *InstalledDateFormats(); }

void SetFieldDateFormats(std::unique_ptr<TFieldDateFormats> formats) {
  InstalledDateFormats() = formats ? std::move(formats) : std::make_unique<TFieldDateFormats>();
}

}  // namespace qlx

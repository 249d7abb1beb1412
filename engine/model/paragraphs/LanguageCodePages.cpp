#include "engine/model/paragraphs/LanguageCodePages.h"

#include "platform/CodePages.h"

#include <array>
#include <map>
#include <memory>
#include <string>

namespace qlx {

namespace {

constexpr int kPrimaryMask = 0x3FF;

int CodePageOfPrimary(int primary, uint16_t language) {
  switch (primary) {
    case 0x04:  // Chinese: Taiwan, Hong Kong and Macau use the traditional code page
      return (language == 0x0404 || language == 0x0C04 || language == 0x1404) ? 950 : 936;
    case 0x11: return 932;   // Japanese
    case 0x12: return 949;   // Korean
    case 0x1E: return 874;   // Thai
    case 0x05: case 0x0E: case 0x15: case 0x18: case 0x1B: case 0x1C: case 0x24:
      return 1250;           // Czech, Hungarian, Polish, Romanian, Slovak, Albanian, Slovenian
    case 0x1A:               // Croatian and Serbian Latin; Serbian and Bosnian Cyrillic
      return (language == 0x0C1A || language == 0x1C1A || language == 0x201A) ? 1251 : 1250;
    case 0x02: case 0x19: case 0x22: case 0x23: case 0x2F: case 0x3F: case 0x40: case 0x44: case 0x50:
      return 1251;           // Bulgarian, Russian, Ukrainian, Belarusian, Macedonian, Kazakh, ...
    case 0x08: return 1253;  // Greek
    case 0x1F: return 1254;  // Turkish
    case 0x2C: case 0x43:    // Azeri and Uzbek: Latin or Cyrillic
      return (language == 0x082C || language == 0x0843) ? 1251 : 1254;
    case 0x0D: return 1255;  // Hebrew
    case 0x01: case 0x20: case 0x29: return 1256;  // Arabic, Urdu, Farsi
    case 0x25: case 0x26: case 0x27: return 1257;  // Estonian, Latvian, Lithuanian
    case 0x2A: return 1258;  // Vietnamese
    case 0x00: return 0;
    default: return 1252;
  }
}

// Unit -> byte for one code page, built once from decoding its 256 single bytes.
using TReverseTable = std::array<char, 65536>;

const TReverseTable& ReverseTable(int codePage) {
  static std::map<int, std::unique_ptr<TReverseTable>> tables;
  auto& slot = tables[codePage];
  if (slot) return *slot;
  slot = std::make_unique<TReverseTable>();
  slot->fill('?');
  for (int b = 0x7F; b >= 0; --b) (*slot)[static_cast<std::size_t>(b)] = static_cast<char>(b);
  if (platform::IsSupportedCodePage(codePage)) {
    // High bytes from the highest down, so that where two bytes decode alike the lower wins.
    for (int b = 0xFF; b >= 0x80; --b) {
      const std::string byte(1, static_cast<char>(b));
      bool bad = false;
      const String decoded = platform::DecodeCodePage(codePage, byte, &bad);
      if (bad || decoded.size() != 1 || decoded[0] == 0xFFFD) continue;
      (*slot)[decoded[0]] = static_cast<char>(b);
    }
  }
  return *slot;
}

}  // namespace

int AnsiCodePageOfLanguage(uint16_t language) {
  const int cp = CodePageOfPrimary(language & kPrimaryMask, language);
  return cp != 0 ? cp : platform::SystemAnsiCodePage();
}

char ToAnsiByte(char16_t c, int codePage) {
  if (c < 0x80) return static_cast<char>(c);
  return ReverseTable(codePage)[c];
}

}  // namespace qlx

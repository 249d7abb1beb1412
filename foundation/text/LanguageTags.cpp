/*
 * Translates between language tags and numeric identifiers by way of two constant tables. A tag is
 * looked up whole among the culture names first; failing that, its two-letter primary code is
 * combined with the default sublanguage. An identifier without a culture name is written as a
 * decimal number, which the reading side accepts in place of a tag. Both tables are searched by
 * bisection, so a new entry has to go in at its sorted place, and each table has its own order.
 */
#include "foundation/text/LanguageTags.h"

#include <algorithm>
#include <charconv>

namespace qlx {

// Strict byte order, which the binary search relies on: "ko-KR" sorts before "kok-IN" because a
// hyphen sorts before every letter.
const std::array<TCultureName, 175> CultureNames = {{
    {"af-ZA", 0x0436}, {"am-ET", 0x045E}, {"ar-AE", 0x3801}, {"ar-BH", 0x3C01}, {"ar-DZ", 0x1401},
    {"ar-EG", 0x0C01}, {"ar-IQ", 0x0801}, {"ar-JO", 0x2C01}, {"ar-KW", 0x3401}, {"ar-LB", 0x3001},
    {"ar-LY", 0x1001}, {"ar-MA", 0x1801}, {"ar-OM", 0x2001}, {"ar-QA", 0x4001}, {"ar-SA", 0x0401},
    {"ar-SY", 0x2801}, {"ar-TN", 0x1C01}, {"ar-YE", 0x2401}, {"as-IN", 0x044D},
    {"az-AZ-Cyrl", 0x082C}, {"az-AZ-Latn", 0x042C}, {"be-BY", 0x0423}, {"ber-DZ", 0x085F},
    {"bg-BG", 0x0402}, {"bn-IN", 0x0445}, {"bo-BT", 0x0851}, {"bo-CN", 0x0451}, {"ca-AD", 0x0403},
    {"cs-CZ", 0x0405}, {"cy-GB", 0x0452}, {"da-DK", 0x0406}, {"de-AT", 0x0C07}, {"de-CH", 0x0807},
    {"de-DE", 0x0407}, {"de-LI", 0x1407}, {"de-LU", 0x1007}, {"div-MV", 0x0465}, {"el-GR", 0x0408},
    {"en-AU", 0x0C09}, {"en-BZ", 0x2809}, {"en-CA", 0x1009}, {"en-CB", 0x2409}, {"en-GB", 0x0809},
    {"en-IE", 0x1809}, {"en-IN", 0x4009}, {"en-JA", 0x2009}, {"en-MY", 0x4409}, {"en-NZ", 0x1409},
    {"en-PH", 0x3409}, {"en-SG", 0x4809}, {"en-TT", 0x2C09}, {"en-US", 0x0409}, {"en-ZA", 0x1C09},
    {"en-ZW", 0x3009}, {"es-AR", 0x2C0A}, {"es-BO", 0x400A}, {"es-CL", 0x340A}, {"es-CO", 0x240A},
    {"es-CR", 0x140A}, {"es-DO", 0x1C0A}, {"es-EC", 0x300A}, {"es-ES", 0x0C0A},
    {"es-ES-ts", 0x040A}, {"es-GT", 0x100A}, {"es-HN", 0x480A}, {"es-MX", 0x080A},
    {"es-NI", 0x4C0A}, {"es-PA", 0x180A}, {"es-PE", 0x280A}, {"es-PR", 0x500A}, {"es-PY", 0x3C0A},
    {"es-SV", 0x440A}, {"es-UR", 0x380A}, {"es-US", 0x540A}, {"es-VE", 0x200A}, {"et-EE", 0x0425},
    {"eu-ES", 0x042D}, {"fa-IR", 0x0429}, {"fi-FI", 0x040B}, {"fil-PH", 0x0464}, {"fo-FO", 0x0438},
    {"fr-BE", 0x080C}, {"fr-CA", 0x0C0C}, {"fr-CH", 0x100C}, {"fr-FR", 0x040C}, {"fr-LU", 0x140C},
    {"fr-MC", 0x180C}, {"fy-NL", 0x0462}, {"ga-IE", 0x083C}, {"gl-ES", 0x0456}, {"gu-IN", 0x0447},
    {"ha-NG-Latn", 0x0468}, {"he-IL", 0x040D}, {"hi-IN", 0x0439}, {"hr-BA", 0x101A},
    {"hr-HR", 0x041A}, {"hu-HU", 0x040E}, {"hy-AM", 0x042B}, {"id-ID", 0x0421}, {"ii-CN", 0x0478},
    {"is-IS", 0x040F}, {"it-CH", 0x0810}, {"it-IT", 0x0410}, {"iu-CA-Cans", 0x045D},
    {"ja-JP", 0x0411}, {"ka-GE", 0x0437}, {"kk-KZ", 0x043F}, {"km-KH", 0x0453}, {"kn-IN", 0x044B},
    {"ko-KR", 0x0412}, {"kok-IN", 0x0457}, {"ky-KG", 0x0440}, {"la-Latn", 0x0476},
    {"lo-LA", 0x0454}, {"lt-LT", 0x0427}, {"lv-LV", 0x0426}, {"mi-NZ", 0x0481}, {"mk-MK", 0x042F},
    {"ml-IN", 0x044C}, {"mn-MN", 0x0450}, {"mr-IN", 0x044E}, {"ms-BN", 0x083E}, {"ms-MY", 0x043E},
    {"mt-MT", 0x043A}, {"nb-NO", 0x0414}, {"ne-NP", 0x0461}, {"nl-BE", 0x0813}, {"nl-NL", 0x0413},
    {"nn-NO", 0x0814}, {"or-IN", 0x0448}, {"pa-IN", 0x0446}, {"pl-PL", 0x0415}, {"ps-AF", 0x0463},
    {"pt-BR", 0x0416}, {"pt-PT", 0x0816}, {"quz-BO", 0x046B}, {"quz-EC", 0x086B},
    {"quz-PE", 0x0C6B}, {"ro-RO", 0x0418}, {"ru-RU", 0x0419}, {"sa-IN", 0x044F}, {"se-SE", 0x083B},
    {"si-LK", 0x045B}, {"sk-SK", 0x041B}, {"sl-SI", 0x0424}, {"sq-AL", 0x041C},
    {"sr-SP-Cyrl", 0x0C1A}, {"sr-SP-Latn", 0x081A}, {"sv-FI", 0x081D}, {"sv-SE", 0x041D},
    {"sw-KE", 0x0441}, {"syr-SY", 0x045A}, {"ta-IN", 0x0449}, {"te-IN", 0x044A},
    {"tg-TJ-Cyrl", 0x0428}, {"th-TH", 0x041E}, {"tk-TM", 0x0442}, {"tn-ZA", 0x0432},
    {"tr-IN", 0x0820}, {"tr-TR", 0x041F}, {"tt-RU", 0x0444}, {"ug-CN", 0x0480}, {"uk-UA", 0x0422},
    {"ur-PK", 0x0420}, {"uz-UZ-Cyrl", 0x0843}, {"uz-UZ-Latn", 0x0443}, {"vi-VN", 0x042A},
    {"xh-ZA", 0x0434}, {"yo-NG", 0x046A}, {"zh-CN", 0x0804}, {"zh-HK", 0x0C04}, {"zh-MO", 0x1404},
    {"zh-SG", 0x1004}, {"zh-TW", 0x0404}, {"zu-ZA", 0x0435},
}};

// Sorted by PrimaryCodeKey, which gives the second letter more weight than the first: "id"
// (0x6469) comes before "be" (0x6562). An entry placed alphabetically could be missed by the
// search. Two codes may share a number, as "sh" and "hr" do with 0x1A.
const std::array<TPrimaryLanguageCode, 71> PrimaryLanguageCodes = {{
    {"ca", 0x03}, {"da", 0x06}, {"fa", 0x29}, {"ja", 0x11}, {"ka", 0x37}, {"la", 0x76},
    {"sa", 0x4F}, {"ta", 0x49}, {"id", 0x21}, {"sd", 0x59}, {"be", 0x23}, {"de", 0x07},
    {"he", 0x0D}, {"ne", 0x61}, {"te", 0x4A}, {"af", 0x36}, {"bg", 0x02}, {"sh", 0x1A},
    {"th", 0x1E}, {"zh", 0x04}, {"fi", 0x0B}, {"hi", 0x39}, {"vi", 0x2A}, {"kk", 0x3F},
    {"mk", 0x2F}, {"sk", 0x1B}, {"uk", 0x22}, {"el", 0x08}, {"gl", 0x56}, {"ml", 0x4C},
    {"nl", 0x13}, {"pl", 0x15}, {"sl", 0x24}, {"bn", 0x45}, {"en", 0x09}, {"kn", 0x4B},
    {"mn", 0x50}, {"fo", 0x38}, {"ko", 0x12}, {"no", 0x14}, {"ro", 0x18}, {"sq", 0x1C},
    {"ar", 0x01}, {"fr", 0x0C}, {"hr", 0x1A}, {"mr", 0x4E}, {"or", 0x48}, {"tr", 0x1F},
    {"ur", 0x20}, {"as", 0x4D}, {"cs", 0x05}, {"es", 0x0A}, {"is", 0x0F}, {"ks", 0x60},
    {"ms", 0x3E}, {"et", 0x25}, {"it", 0x10}, {"lt", 0x27}, {"pt", 0x16}, {"tt", 0x44},
    {"eu", 0x2D}, {"gu", 0x47}, {"hu", 0x0E}, {"ru", 0x19}, {"lv", 0x26}, {"sv", 0x1D},
    {"sw", 0x41}, {"hy", 0x2B}, {"ky", 0x40}, {"az", 0x2C}, {"uz", 0x43},
}};

namespace {

// Sublanguage 1, placed above the ten bits of the primary language: 0x07 + 0x400 gives 0x0407.
constexpr int32_t kSublanguageDefault = 0x400;

// The sort key of a primary code: its first two bytes as a little-endian 16-bit number.
uint16_t PrimaryCodeKey(std::string_view code) {
  // Needs at least two bytes, which LanguageFromTag ensures by asking for a hyphen at index 2. The
  // casts to uint8_t stop a byte above 0x7F from spreading its sign over the other half of the
  // key. For "ca" the key is 0x6163.
  return static_cast<uint16_t>(static_cast<uint8_t>(code[0]) | static_cast<uint8_t>(code[1]) << 8);
}

// Reads the leading decimal digits; a number too large for an identifier is no language.
int32_t ParseDecimal(std::string_view text) {
  int32_t value = 0;
  const char* end = text.data() + text.size();
  const char* digitsEnd = std::find_if(text.data(), end, [](char c) { return c < '0' || c > '9'; });
  auto [ptr, error] = std::from_chars(text.data(), digitsEnd, value);
  // Text after the digits is ignored, so "1033x" gives 1033. Only a number that overflows int32_t
  // gives 0; a smaller one is returned as it is, even above 0xFFFF.
  return error == std::errc() ? value : 0;
}

}  // namespace

// Gives 0 when the tag names no language known here. Letter case counts in both lookups: "de-at"
// misses the culture "de-AT" (0x0C07) and falls back to 0x0407 through "de", while "DE-AT" finds
// nothing and gives 0.
int32_t LanguageFromTag(std::string_view tag) {
  if (tag.empty()) return 0;
  if (tag[0] >= '0' && tag[0] <= '9') return ParseDecimal(tag);

  // Positions are 0-based here: a hyphen at index 2 follows a two-letter code.
  const size_t hyphen = tag.find('-');
  // A bare code such as "en" has no hyphen and gives 0; the primary table is reached only by tags
  // with something after the code.
  if (hyphen == std::string_view::npos || hyphen < 2) return 0;

  auto culture = std::lower_bound(CultureNames.begin(), CultureNames.end(), tag,
                                  [](const TCultureName& entry, std::string_view name) { return entry.Name < name; });
  // lower_bound gives the first name not less than the tag, which may be a different one, so
  // equality still has to be checked.
  if (culture != CultureNames.end() && culture->Name == tag) return culture->Language;

  // The primary table holds two-letter codes only, so a three-letter code such as "kok" is known
  // just through its full culture names.
  if (hyphen != 2) return 0;
  const uint16_t key = PrimaryCodeKey(tag);
  auto primary = std::lower_bound(
      PrimaryLanguageCodes.begin(), PrimaryLanguageCodes.end(), key,
      [](const TPrimaryLanguageCode& entry, uint16_t wanted) { return PrimaryCodeKey(entry.Code) < wanted; });
  if (primary != PrimaryLanguageCodes.end() && PrimaryCodeKey(primary->Code) == key) {
    // An unlisted region gets the default sublanguage, whichever country that stands for: "pt-AO"
    // becomes 0x0416, the identifier of "pt-BR". "ks-IN" becomes 0x0460, which has no culture name
    // at all.
    return primary->PrimaryLanguage + kSublanguageDefault;
  }
  return 0;
}

std::string LanguageToTag(int32_t language) {
  // Scanned from the front, because the table is ordered by name and not by identifier.
  for (const TCultureName& entry : CultureNames) {
    if (entry.Language == language) return std::string(entry.Name);
  }
  // Keeps an unlisted identifier readable by LanguageFromTag: 0x0460 is written as "1120", whose
  // leading digit sends it to ParseDecimal and back to 1120. This holds from 0 upwards; a negative
  // number starts with a hyphen and reads back as 0.
  return std::to_string(language);
}

}  // namespace qlx

#include "platform/Locale.h"

#include "platform/Unicode.h"
#include "platform/posix/LocaleEnvironment.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iconv.h>
#include <langinfo.h>
#include <locale.h>

namespace qlx::platform {

namespace {

struct TLanguageEntry {
  uint16_t Id;
  const char* Tag;
};

// Windows language identifiers of common locales. The first entry of a language is the one
// a locale name without a known country takes; later duplicates of an identifier are
// aliases that only serve the way from names to identifiers.
constexpr TLanguageEntry kLanguages[] = {
    {0x0409, "en-US"}, {0x0809, "en-GB"}, {0x0C09, "en-AU"}, {0x1009, "en-CA"}, {0x1409, "en-NZ"},
    {0x1809, "en-IE"}, {0x1C09, "en-ZA"}, {0x4009, "en-IN"}, {0x4809, "en-SG"},
    {0x0407, "de-DE"}, {0x0C07, "de-AT"}, {0x0807, "de-CH"}, {0x1007, "de-LU"}, {0x1407, "de-LI"},
    {0x040C, "fr-FR"}, {0x080C, "fr-BE"}, {0x0C0C, "fr-CA"}, {0x100C, "fr-CH"}, {0x140C, "fr-LU"},
    {0x0C0A, "es-ES"}, {0x080A, "es-MX"}, {0x2C0A, "es-AR"}, {0x340A, "es-CL"}, {0x240A, "es-CO"},
    {0x280A, "es-PE"}, {0x200A, "es-VE"}, {0x540A, "es-US"},
    {0x0410, "it-IT"}, {0x0810, "it-CH"},
    {0x0416, "pt-BR"}, {0x0816, "pt-PT"},
    {0x0413, "nl-NL"}, {0x0813, "nl-BE"},
    {0x041D, "sv-SE"}, {0x081D, "sv-FI"},
    {0x0406, "da-DK"}, {0x0414, "nb-NO"}, {0x0414, "no-NO"}, {0x0814, "nn-NO"},
    {0x040B, "fi-FI"}, {0x040F, "is-IS"},
    {0x0415, "pl-PL"}, {0x0405, "cs-CZ"}, {0x041B, "sk-SK"}, {0x040E, "hu-HU"}, {0x0424, "sl-SI"},
    {0x041A, "hr-HR"}, {0x281A, "sr-Cyrl-RS"}, {0x241A, "sr-Latn-RS"}, {0x141A, "bs-Latn-BA"},
    {0x0418, "ro-RO"}, {0x0402, "bg-BG"}, {0x042F, "mk-MK"}, {0x041C, "sq-AL"},
    {0x0419, "ru-RU"}, {0x0422, "uk-UA"}, {0x0423, "be-BY"},
    {0x0425, "et-EE"}, {0x0426, "lv-LV"}, {0x0427, "lt-LT"},
    {0x0408, "el-GR"}, {0x041F, "tr-TR"}, {0x040D, "he-IL"},
    {0x0401, "ar-SA"}, {0x0C01, "ar-EG"}, {0x1401, "ar-DZ"}, {0x1801, "ar-MA"}, {0x3801, "ar-AE"},
    {0x0429, "fa-IR"}, {0x041E, "th-TH"}, {0x042A, "vi-VN"},
    {0x0411, "ja-JP"}, {0x0412, "ko-KR"},
    {0x0804, "zh-CN"}, {0x0404, "zh-TW"}, {0x0C04, "zh-HK"}, {0x1004, "zh-SG"},
    {0x0439, "hi-IN"}, {0x0445, "bn-IN"}, {0x0449, "ta-IN"}, {0x0421, "id-ID"}, {0x043E, "ms-MY"},
    {0x0464, "fil-PH"}, {0x0403, "ca-ES"}, {0x042D, "eu-ES"}, {0x0456, "gl-ES"},
    {0x0436, "af-ZA"}, {0x0441, "sw-KE"}, {0x0452, "cy-GB"}, {0x083C, "ga-IE"},
    {0x0437, "ka-GE"}, {0x042B, "hy-AM"}, {0x043F, "kk-KZ"}, {0x0443, "uz-Latn-UZ"},
};

constexpr uint16_t kEnglishUs = 0x0409;

}  // namespace

std::vector<uint16_t> KnownLanguageIds() {
  std::vector<uint16_t> ids;
  for (const TLanguageEntry& entry : kLanguages)
    if (std::find(ids.begin(), ids.end(), entry.Id) == ids.end()) ids.push_back(entry.Id);
  return ids;
}

namespace {

std::string_view LanguageOf(std::string_view tag) { return tag.substr(0, tag.find('-')); }

// Text from the locale's own character set, which is UTF-8 on any current system.
String FromLocaleCharset(const char* text, const char* codeset) {
  if (!text) return {};
  if (!codeset || std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "ANSI_X3.4-1968") == 0)
    return Utf8ToUtf16(text);
  iconv_t cd = ::iconv_open("UTF-8", codeset);
  if (cd == reinterpret_cast<iconv_t>(-1)) return Utf8ToUtf16(text);
  std::string in(text), out(in.size() * 4 + 4, '\0');
  char* inPtr = in.data();
  char* outPtr = out.data();
  size_t inLeft = in.size(), outLeft = out.size();
  const size_t result = ::iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
  ::iconv_close(cd);
  if (result == static_cast<size_t>(-1)) return {};
  out.resize(out.size() - outLeft);
  return Utf8ToUtf16(out);
}

struct TNumberFormat {
  char16_t Decimal = u'.';
  char16_t Thousand = u',';
  char16_t List = u',';
  bool Metric = true;
};

TNumberFormat ReadNumberFormat() {
  TNumberFormat format;
  // A locale object of its own, so that the process locale (which the toolkit and other
  // threads rely on) never changes.
  locale_t locale = ::newlocale(LC_CTYPE_MASK | LC_NUMERIC_MASK | LC_MEASUREMENT_MASK, "", static_cast<locale_t>(0));
  if (!locale) locale = ::newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
  if (!locale) return format;
  const char* codeset = ::nl_langinfo_l(CODESET, locale);
  const String decimal = FromLocaleCharset(::nl_langinfo_l(RADIXCHAR, locale), codeset);
  const String thousand = FromLocaleCharset(::nl_langinfo_l(THOUSEP, locale), codeset);
  // The answer points into the locale's own data: read it before the locale is freed.
  const char* measurement = ::nl_langinfo_l(_NL_MEASUREMENT_MEASUREMENT, locale);
  const bool imperial = measurement && measurement[0] == 2;
  ::freelocale(locale);

  if (!decimal.empty()) format.Decimal = decimal.front();
  // Locales without digit grouping (C among them) still need a separator for the program's
  // grouped numbers: the one that cannot be mistaken for the decimal separator.
  if (!thousand.empty())
    format.Thousand = thousand.front();
  else
    format.Thousand = format.Decimal == u',' ? u'.' : u',';
  format.List = format.Decimal == u',' ? u';' : u',';
  format.Metric = !imperial;
  return format;
}

// The format of the environment as it stands; read again only when the variables change.
const TNumberFormat& CurrentNumberFormat() {
  thread_local std::string cachedKey = "\x01";
  thread_local TNumberFormat cached;
  std::string key = posix::LocaleNameFor("LC_NUMERIC") + "|" + posix::LocaleNameFor("LC_MEASUREMENT") + "|" +
                    posix::LocaleNameFor("LC_CTYPE");
  if (key != cachedKey) {
    cached = ReadNumberFormat();
    cachedKey = std::move(key);
  }
  return cached;
}

}  // namespace

namespace posix {

std::string LocaleNameFor(const char* categoryVariable) {
  for (const char* name : {"LC_ALL", categoryVariable, "LANG"}) {
    const char* value = std::getenv(name);
    if (value && *value) return value;
  }
  return "C";
}

std::string LocaleNameToTag(std::string_view localeName) {
  std::string_view modifier;
  const size_t at = localeName.find('@');
  if (at != std::string_view::npos) {
    modifier = localeName.substr(at + 1);
    localeName = localeName.substr(0, at);
  }
  localeName = localeName.substr(0, localeName.find('.'));
  if (localeName.empty() || localeName == "C" || localeName == "POSIX") return {};
  const size_t underscore = localeName.find('_');
  std::string tag(localeName.substr(0, underscore));
  if (modifier == "latin") tag += "-Latn";
  if (modifier == "cyrillic") tag += "-Cyrl";
  if (underscore != std::string_view::npos) {
    tag += '-';
    tag += localeName.substr(underscore + 1);
  }
  return tag;
}

}  // namespace posix

uint16_t LanguageIdFromLocaleName(std::string_view localeName) {
  const std::string tag = posix::LocaleNameToTag(localeName);
  if (tag.empty()) {
    const std::string_view base = localeName.substr(0, localeName.find('.'));
    return base == "C" || base == "POSIX" ? kEnglishUs : 0;
  }
  for (const TLanguageEntry& entry : kLanguages)
    if (tag == entry.Tag) return entry.Id;
  // A country the table lacks, or none: the language's main entry. For a name with a script
  // ("sr-Latn-RS") an entry of the same script is preferred.
  const std::string_view language = LanguageOf(tag);
  const bool hasScript = tag.find("-Latn") != std::string::npos || tag.find("-Cyrl") != std::string::npos;
  const std::string script = hasScript ? tag.substr(language.size(), 5) : std::string();
  uint16_t first = 0;
  for (const TLanguageEntry& entry : kLanguages) {
    if (LanguageOf(entry.Tag) != language) continue;
    if (!first) first = entry.Id;
    if (!script.empty() && std::string_view(entry.Tag).find(script) != std::string_view::npos) return entry.Id;
  }
  return first;
}

String LanguageTagFromId(uint16_t languageId) {
  for (const TLanguageEntry& entry : kLanguages)
    if (entry.Id == languageId) return Widen(entry.Tag);
  return {};
}

uint16_t UserDefaultLanguageId() {
  const uint16_t id = LanguageIdFromLocaleName(posix::LocaleNameFor("LC_MESSAGES"));
  return id ? id : kEnglishUs;
}

char16_t DecimalSeparator() { return CurrentNumberFormat().Decimal; }
char16_t ThousandSeparator() { return CurrentNumberFormat().Thousand; }
char16_t ListSeparator() { return CurrentNumberFormat().List; }
bool IsMetricSystem() { return CurrentNumberFormat().Metric; }

}  // namespace qlx::platform

#include "foundation/text/NumberWords.h"

#include "platform/Locale.h"

#include <array>
#include <string>

namespace qlx {

namespace {

// The word tables are the program's own texts and keep their spellings.
constexpr std::array<const char16_t*, 20> kEnglishSmall = {
    u"zero",    u"one",     u"two",       u"three",    u"four",     u"five",    u"six",
    u"seven",   u"eight",   u"nine",      u"ten",      u"eleven",   u"twelve",  u"thirteen",
    u"fourteen", u"fifteen", u"sixteen",  u"seventeen", u"eighteen", u"nineteen"};
constexpr std::array<const char16_t*, 8> kEnglishTens = {u"twenty", u"thirty",  u"fourty", u"fifty",
                                                         u"sixty",  u"seventy", u"eighty", u"ninety"};

constexpr std::array<const char16_t*, 20> kGermanSmall = {
    u"null",     u"eins",     u"zwei",      u"drei",      u"vier",     u"f\u00FCnf",    u"sechs",
    u"sieben",   u"acht",     u"neun",      u"zehn",      u"elf",      u"zw\u00F6lf",   u"dreizehn",
    u"vierzehn", u"f\u00FCnfzehn", u"sechzehn", u"sibzehn", u"achtzehn", u"neunzehn"};
constexpr std::array<const char16_t*, 8> kGermanTens = {u"zwanzig", u"drei\u00DFig", u"vierzig", u"f\u00FCnfzig",
                                                        u"sechzig", u"siebzig",      u"achtzig", u"neunzig"};

constexpr std::array<const char16_t*, 30> kSpanishSmall = {
    u"cero",         u"uno",          u"dos",           u"tres",         u"cuatro",      u"cinco",
    u"seis",         u"siete",        u"ocho",          u"nueve",        u"diez",        u"once",
    u"doce",         u"trece",        u"catorce",       u"quince",       u"diecis\u00E9is", u"diecisiete",
    u"dieciocho",    u"diecinueve",   u"veinte",        u"veintiuno",    u"veintid\u00F3s", u"veintitr\u00E9s",
    u"veinticuatro", u"veinticinco",  u"veintis\u00E9is", u"veintisiete", u"veintiocho",  u"veintinueve"};
constexpr std::array<const char16_t*, 7> kSpanishTens = {u"treinta", u"cuarenta", u"cincuenta", u"sesenta",
                                                         u"setenta", u"ochenta",  u"noventa"};

constexpr std::array<const char16_t*, 20> kFrenchSmall = {
    u"z\u00E9ro", u"un",      u"deux",  u"trois",    u"quatre",   u"cinq",     u"six",
    u"sept",      u"huit",    u"neuf",  u"dix",      u"onze",     u"douze",    u"treize",
    u"quatorze",  u"quinze",  u"seize", u"dix-sept", u"dix-huit", u"dix-neuf"};
constexpr std::array<const char16_t*, 4> kFrenchTens = {u"vingt", u"trente", u"quarante", u"cinquante"};

String Digits(int64_t n) {
  const std::string digits = std::to_string(n);
  return String(digits.begin(), digits.end());
}

// ---- English

String EnglishGroup(int32_t n) {  // 1-999
  String text;
  const int32_t hundreds = n / 100;
  const int32_t rest = n % 100;
  if (hundreds > 0) text = String(kEnglishSmall[hundreds]) + u" hundred";
  if (rest == 0 && hundreds > 0) return text;
  if (!text.empty()) text += u' ';
  if (rest < 20) return text + kEnglishSmall[rest];
  text += kEnglishTens[rest / 10 - 2];
  if (rest % 10 != 0) text += String(u"-") + kEnglishSmall[rest % 10];
  return text;
}

String EnglishCardinal(int64_t n) {
  if (n == 0) return kEnglishSmall[0];
  struct TGroup {
    int64_t Size;
    const char16_t* Name;
  };
  constexpr std::array<TGroup, 4> groups = {{{1000000000, u" billion"}, {1000000, u" million"}, {1000, u" thousand"}, {1, u""}}};
  String text;
  for (const TGroup& g : groups) {
    // Billions go beyond 999 only for numbers past the 32-bit range; they are written in digits.
    const int64_t part = g.Size == 1000000000 ? n / g.Size : n / g.Size % 1000;
    if (part == 0) continue;
    if (!text.empty()) text += u' ';
    text += part > 999 ? Digits(part) : EnglishGroup(static_cast<int32_t>(part));
    text += g.Name;
  }
  return text;
}

String EnglishOrdinal(int64_t n) {
  String text = EnglishCardinal(n);
  struct TReplace {
    const char16_t* Word;
    const char16_t* Ordinal;
  };
  constexpr std::array<TReplace, 15> table = {{{u"one", u"first"},       {u"two", u"second"},
                                               {u"three", u"third"},     {u"five", u"fifth"},
                                               {u"eight", u"eighth"},    {u"nine", u"ninth"},
                                               {u"twelve", u"twelfth"},  {u"twenty", u"twentieth"},
                                               {u"thirty", u"thirtieth"}, {u"fourty", u"fourtieth"},
                                               {u"fifty", u"fiftieth"},  {u"sixty", u"sixtieth"},
                                               {u"seventy", u"seventieth"}, {u"eighty", u"eightieth"},
                                               {u"ninety", u"ninetieth"}}};
  const std::size_t cut = text.find_last_of(u" -");
  const std::size_t wordStart = cut == String::npos ? 0 : cut + 1;
  const StringView last = StringView(text).substr(wordStart);
  for (const TReplace& r : table)
    if (last == r.Word) return text.substr(0, wordStart) + r.Ordinal;
  return text + u"th";
}

// ---- German

String GermanTwoDigits(int32_t r) {  // 1-99
  if (r < 20) return kGermanSmall[r];
  if (r % 10 == 0) return kGermanTens[r / 10 - 2];
  return String(kGermanSmall[r % 10]) + u"und" + kGermanTens[r / 10 - 2];
}

String GermanCardinal(int64_t n) {
  if (n == 0) return kGermanSmall[0];
  const auto value = static_cast<int32_t>(n);
  String text;
  if (value % 100 != 0) text = GermanTwoDigits(value % 100);
  if (const int32_t h = value / 100 % 10; h != 0) {
    text = u"hundert" + text;
    if (value / 100 > 1) text = kGermanSmall[h] + text;
  }
  if (const int32_t t = value / 1000; t != 0) text = GermanTwoDigits(t) + u"tausend" + text;
  return text;
}

String GermanOrdinal(int64_t n) {
  String text = GermanCardinal(n);
  struct TEnding {
    const char16_t* From;
    const char16_t* To;
  };
  constexpr std::array<TEnding, 7> endings = {{{u"null", u"nullste"},
                                               {u"eins", u"erste"},
                                               {u"drei", u"dritte"},
                                               {u"acht", u"achte"},
                                               {u"ig", u"igste"},
                                               {u"hundert", u"hundertste"},
                                               {u"tausend", u"tausendste"}}};
  for (const TEnding& e : endings) {
    const StringView from(e.From);
    if (text.size() >= from.size() && StringView(text).substr(text.size() - from.size()) == from)
      return text.substr(0, text.size() - from.size()) + e.To;
  }
  return text + u"te";
}

// ---- Spanish

String SpanishTwoDigits(int32_t r) {  // 1-99
  if (r < 30) return kSpanishSmall[r];
  String text = kSpanishTens[r / 10 - 3];
  if (r % 10 != 0) text += String(u" y ") + kSpanishSmall[r % 10];
  return text;
}

String SpanishCardinal(int64_t n) {
  if (n == 0) return kSpanishSmall[0];
  const auto value = static_cast<int32_t>(n);
  String text;
  if (value % 100 != 0) text = SpanishTwoDigits(value % 100);
  if (const int32_t h = value / 100 % 10; h != 0) {
    if (!text.empty()) text = u' ' + text;
    text = (value / 100 == 1 ? String(u"ciento") : String(kSpanishSmall[h]) + u"cientos") + text;
  }
  if (const int32_t t = value / 1000; t != 0) {
    if (!text.empty()) text = u' ' + text;
    text = u"mil" + text;
    if (t > 1) text = SpanishTwoDigits(t) + u' ' + text;
  }
  return text;
}

// ---- French

String FrenchJoined(const char16_t* tens, int32_t unit) {
  if (unit == 0) return tens;
  if (unit == 1 || unit == 11) return String(tens) + u" et " + kFrenchSmall[unit];
  return String(tens) + u"-" + kFrenchSmall[unit];
}

String FrenchBelowHundred(int32_t r) {  // 1-99
  if (r < 20) return kFrenchSmall[r];
  if (r < 60) return FrenchJoined(kFrenchTens[r / 10 - 2], r % 10);
  if (r < 80) return FrenchJoined(u"soixante", r - 60);
  if (r == 80) return u"quatre-vingts";
  return String(u"quatre-vingt-") + kFrenchSmall[r - 80];
}

String FrenchHundreds(int32_t n) {  // 1-999
  String text;
  const int32_t h = n / 100;
  const int32_t r = n % 100;
  if (h == 1) text = u"cent";
  else if (h > 1) text = String(kFrenchSmall[h]) + u" cent";
  if (r == 0) return text;
  if (!text.empty()) text += u' ';
  return text + FrenchBelowHundred(r);
}

String FrenchCardinal(int64_t n) {
  if (n == 0) return kFrenchSmall[0];
  const auto value = static_cast<int32_t>(n);
  if (value < 1000) return FrenchHundreds(value);
  String text;
  if (value / 1000 != 1) text = FrenchHundreds(value / 1000) + u' ';
  text += u"mille";
  if (value % 1000 != 0) text += u' ' + FrenchHundreds(value % 1000);
  return text;
}

String FirstUpper(String text) {
  if (!text.empty()) text.replace(0, 1, platform::ToUpper(StringView(text).substr(0, 1)));
  return text;
}

}  // namespace

String NumberToWords(int64_t n, uint16_t primaryLanguage) {
  if (n < 0) return Digits(n);
  switch (primaryLanguage) {
    case WordsLanguage::German: return FirstUpper(n <= 99999 ? GermanCardinal(n) : Digits(n));
    case WordsLanguage::Spanish: return FirstUpper(n <= 99999 ? SpanishCardinal(n) : Digits(n));
    case WordsLanguage::French: return FirstUpper(n <= 999999 ? FrenchCardinal(n) : Digits(n));
    default: return FirstUpper(EnglishCardinal(n));
  }
}

String OrdinalToWords(int64_t n, uint16_t primaryLanguage) {
  if (n < 0) return Digits(n);
  if (primaryLanguage == WordsLanguage::German) return FirstUpper(n <= 99999 ? GermanOrdinal(n) : Digits(n));
  return FirstUpper(EnglishOrdinal(n));
}

}  // namespace qlx

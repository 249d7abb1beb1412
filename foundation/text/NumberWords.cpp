/*
 * Spells a number by splitting it into groups of digits, wording the groups with helpers of the
 * chosen language and joining the parts highest first. The public functions check the range, fall
 * back to English for other languages, and upper-case the first letter only once the phrase is
 * complete. Zero is answered before any splitting and zero groups are skipped, so the group
 * helpers may count on at least 1. English, German and French ordinals rework the end of the
 * finished cardinal, whereas Spanish ones draw on ordinal tables. The word tables are constants,
 * so calls share no changing state.
 */
#include "foundation/text/NumberWords.h"

#include "platform/Locale.h"

#include <array>
#include <string>

namespace qlx {

namespace {

// ---- shared

String Digits(int64_t n) {
  // The decimal text is plain ASCII, a minus sign included, so copying it character by character
  // is enough to widen it.
  const std::string digits = std::to_string(n);
  return String(digits.begin(), digits.end());
}

bool EndsWith(StringView text, StringView tail) {
  // The size test must come first: for a text shorter than the tail the unsigned subtraction would
  // wrap to a huge offset.
  return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

// Joins two parts with a blank, leaving out an empty one.
String JoinWords(String left, StringView right) {
  // Callers can start from an empty text and add parts in a loop, because no blank is written
  // before the first part or after a missing one.
  if (right.empty()) return left;
  if (!left.empty()) left += u' ';
  return left.append(right);
}

// Touches the first letter alone, so a noun further on keeps its own capital: "eine Million"
// becomes "Eine Million".
String FirstUpper(String text) {
  if (!text.empty()) text.replace(0, 1, platform::ToUpper(StringView(text).substr(0, 1)));
  return text;
}

String FirstLower(String text) {
  if (!text.empty()) text.replace(0, 1, platform::ToLower(StringView(text).substr(0, 1)));
  return text;
}

// Replaces a tail of the text when the text ends with it; true when it did.
bool ReplaceTail(String& text, StringView from, StringView to) {
  if (!EndsWith(text, from)) return false;
  text.replace(text.size() - from.size(), from.size(), to);
  return true;
}

// ---- English

constexpr std::array<const char16_t*, 20> kEnglishSmall = {
    u"zero",     u"one",     u"two",     u"three",     u"four",     u"five",    u"six",
    u"seven",    u"eight",   u"nine",    u"ten",       u"eleven",   u"twelve",  u"thirteen",
    u"fourteen", u"fifteen", u"sixteen", u"seventeen", u"eighteen", u"nineteen"};
// Starts at twenty, so the index is the tens digit less 2; ten to nineteen are whole words in the
// table of small numbers.
constexpr std::array<const char16_t*, 8> kEnglishTens = {u"twenty", u"thirty",  u"forty",  u"fifty",
                                                         u"sixty",  u"seventy", u"eighty", u"ninety"};

// Hundreds and the remainder are worded apart and joined with a blank, without "and": 345 gives
// "three hundred" and "forty-five".
String EnglishGroup(int32_t n) {  // 1-999
  String text;
  const int32_t hundreds = n / 100;
  const int32_t rest = n % 100;
  if (hundreds > 0) text = String(kEnglishSmall[hundreds]) + u" hundred";
  if (rest == 0) return text;
  if (rest < 20) return JoinWords(text, kEnglishSmall[rest]);
  // For a rest of 45 the index is 45 / 10 - 2 = 2, "forty", and the unit 5 follows after a hyphen.
  // EnglishOrdinal relies on that hyphen to find the last word.
  String tens = kEnglishTens[rest / 10 - 2];
  if (rest % 10 != 0) tens += String(u"-") + kEnglishSmall[rest % 10];
  return JoinWords(text, tens);
}

String EnglishCardinal(int64_t n) {
  if (n == 0) return kEnglishSmall[0];
  struct TGroup {
    int64_t Size;
    const char16_t* Name;
  };
  // Ordered from the largest size down, since the loop appends in this order.
  constexpr std::array<TGroup, 4> groups = {{{1000000000, u" billion"}, {1000000, u" million"}, {1000, u" thousand"}, {1, u""}}};
  String text;
  for (const TGroup& g : groups) {
    // Dividing drops the lower groups and the remainder by 1000 drops the higher ones: 1,002,003
    // yields 1, 2 and 3, so "one million two thousand three". The billions stay below 1000 because
    // the public functions cap n.
    const int32_t part = static_cast<int32_t>(n / g.Size % 1000);
    if (part != 0) text = JoinWords(std::move(text), EnglishGroup(part) + g.Name);
  }
  return text;
}

// Only the last word of an English number changes, so the cardinal is built first and its final
// word is exchanged or given "th".
String EnglishOrdinal(int64_t n) {
  String text = EnglishCardinal(n);
  struct TReplace {
    const char16_t* Word;
    const char16_t* Ordinal;
  };
  // Holds the words whose ordinal is more than the word plus "th". A final word that is absent
  // here, such as "four", "eleven" or "hundred", takes the plain ending.
  constexpr std::array<TReplace, 15> table = {{{u"one", u"first"},         {u"two", u"second"},
                                               {u"three", u"third"},       {u"five", u"fifth"},
                                               {u"eight", u"eighth"},      {u"nine", u"ninth"},
                                               {u"twelve", u"twelfth"},    {u"twenty", u"twentieth"},
                                               {u"thirty", u"thirtieth"},  {u"forty", u"fortieth"},
                                               {u"fifty", u"fiftieth"},    {u"sixty", u"sixtieth"},
                                               {u"seventy", u"seventieth"}, {u"eighty", u"eightieth"},
                                               {u"ninety", u"ninetieth"}}};
  // A blank or a hyphen can precede the last word. In "one hundred twenty-one" the cut falls on
  // the hyphen, "one" is looked up, and the result is "one hundred twenty-first". Without either
  // mark the whole text is the word.
  const std::size_t cut = text.find_last_of(u" -");
  const std::size_t wordStart = cut == String::npos ? 0 : cut + 1;
  const StringView last = StringView(text).substr(wordStart);
  for (const TReplace& r : table)
    if (last == r.Word) return text.substr(0, wordStart) + r.Ordinal;
  return text + u"th";
}

// ---- German: the words of a number below a million run together; "Million" and "Milliarde"
// are nouns and stand apart. "eins" is the word only at the end of the number; inside it is
// "ein" (einundzwanzig, eintausend), before "Million" "eine".

constexpr std::array<const char16_t*, 20> kGermanSmall = {
    u"null",     u"eins",          u"zwei",     u"drei",     u"vier",     u"f\u00FCnf",  u"sechs",
    u"sieben",   u"acht",          u"neun",     u"zehn",     u"elf",      u"zw\u00F6lf", u"dreizehn",
    u"vierzehn", u"f\u00FCnfzehn", u"sechzehn", u"siebzehn", u"achtzehn", u"neunzehn"};
constexpr std::array<const char16_t*, 8> kGermanTens = {u"zwanzig", u"drei\u00DFig", u"vierzig", u"f\u00FCnfzig",
                                                        u"sechzig", u"siebzig",      u"achtzig", u"neunzig"};

// A unit word inside a compound: "ein" for one.
String GermanUnitInside(int32_t unit) { return unit == 1 ? String(u"ein") : String(kGermanSmall[unit]); }

// `last` matters for a bare 1 only; from 21 on the unit stands before "und" and is always the
// inside form. 21 gives "ein" + "und" + "zwanzig", and 45 "fünfundvierzig".
String GermanTwoDigits(int32_t r, bool last) {  // 1-99
  if (r == 1) return last ? u"eins" : u"ein";
  if (r < 20) return kGermanSmall[r];
  if (r % 10 == 0) return kGermanTens[r / 10 - 2];
  return GermanUnitInside(r % 10) + u"und" + kGermanTens[r / 10 - 2];
}

// 1-999. A leading hundred alone is "hundert" (hunderteins); after a higher part it is
// "einhundert" (eintausendeinhundert).
String GermanBelowThousand(int32_t n, bool leading, bool last) {
  String text;
  // Only a single hundred at the very front loses its "ein"; 200 is "zweihundert" wherever it
  // stands.
  if (const int32_t h = n / 100; h != 0) text = (h == 1 && leading ? String() : GermanUnitInside(h)) + u"hundert";
  if (n % 100 != 0) text += GermanTwoDigits(n % 100, last);
  return text;
}

String GermanBelowMillion(int32_t n, bool leading) {  // 1-999,999
  String text;
  // The thousands count is followed by "tausend", so it is never the end of the number: passing
  // false for `last` gives "eintausend" and not "einstausend".
  if (const int32_t t = n / 1000; t != 0) text = GermanBelowThousand(t, leading, false) + u"tausend";
  // The lower part leads only if no thousands were written: 100 is "hundert", while 1,100 is
  // "eintausendeinhundert". It does end the number, so 1,001 closes with "eins".
  if (n % 1000 != 0) text += GermanBelowThousand(n % 1000, leading && text.empty(), true);
  return text;
}

// "eine Million", "zwei Millionen"; the count is written as a word before the noun.
String GermanNounGroup(int32_t count, const char16_t* one, const char16_t* many) {
  // One needs the feminine "eine" and the singular noun, neither of which the general path would
  // produce.
  if (count == 1) return String(u"eine ") + one;
  return GermanBelowMillion(count, true) + u' ' + many;
}

String GermanCardinal(int64_t n) {
  if (n == 0) return kGermanSmall[0];
  String text;
  if (const int64_t billions = n / 1000000000; billions != 0)
    text = GermanNounGroup(static_cast<int32_t>(billions), u"Milliarde", u"Milliarden");
  // The remainder by 1000 removes the billions already written, so 2,003,000,000 adds "drei
  // Millionen" here.
  if (const int32_t millions = static_cast<int32_t>(n / 1000000 % 1000); millions != 0)
    text = JoinWords(std::move(text), GermanNounGroup(millions, u"Million", u"Millionen"));
  if (const int32_t rest = static_cast<int32_t>(n % 1000000); rest != 0)
    text = JoinWords(std::move(text), GermanBelowMillion(rest, text.empty()));
  return text;
}

String GermanOrdinal(int64_t n) {
  String text = FirstLower(GermanCardinal(n));
  struct TEnding {
    const char16_t* From;
    const char16_t* To;
  };
  // The nouns take "ste" on their singular: zwei Millionen -> zwei Millionste.
  constexpr std::array<TEnding, 12> endings = {{{u"null", u"nullte"},
                                                {u"eins", u"erste"},
                                                {u"drei", u"dritte"},
                                                {u"acht", u"achte"},
                                                {u"sieben", u"siebte"},
                                                {u"ig", u"igste"},
                                                {u"hundert", u"hundertste"},
                                                {u"tausend", u"tausendste"},
                                                {u"Millionen", u"Millionste"},
                                                {u"Million", u"Millionste"},
                                                {u"Milliarden", u"Milliardste"},
                                                {u"Milliarde", u"Milliardste"}}};
  // Only the tail counts: 28, "achtundzwanzig", matches "ig" and becomes "achtundzwanzigste", and
  // 103 becomes "hundertdritte". No entry is itself the tail of another, so one match settles the
  // ending.
  for (const TEnding& e : endings)
    if (ReplaceTail(text, e.From, e.To)) return text;
  // What remains takes a plain "te", as in "vierte", "zwölfte" and "neunzehnte".
  return text + u"te";
}

// ---- Spanish: one is "uno" at the end of a number and "un" before a noun or "mil"
// (veintiún mil, un millón).

constexpr std::array<const char16_t*, 30> kSpanishSmall = {
    u"cero",         u"uno",         u"dos",            u"tres",           u"cuatro",      u"cinco",
    u"seis",         u"siete",       u"ocho",           u"nueve",          u"diez",        u"once",
    u"doce",         u"trece",       u"catorce",        u"quince",         u"diecis\u00E9is", u"diecisiete",
    u"dieciocho",    u"diecinueve",  u"veinte",         u"veintiuno",      u"veintid\u00F3s", u"veintitr\u00E9s",
    u"veinticuatro", u"veinticinco", u"veintis\u00E9is", u"veintisiete",    u"veintiocho",  u"veintinueve"};
// Starts at thirty, because the numbers up to 29 are single words in the table above; the index is
// the tens digit less 3.
constexpr std::array<const char16_t*, 7> kSpanishTens = {u"treinta", u"cuarenta", u"cincuenta", u"sesenta",
                                                         u"setenta", u"ochenta",  u"noventa"};
// Indexed by the hundreds digit. Forms such as "quinientos" and "novecientos" cannot be put
// together from the unit word, so they are listed whole.
constexpr std::array<const char16_t*, 10> kSpanishHundreds = {
    u"",           u"ciento",    u"doscientos", u"trescientos", u"cuatrocientos", u"quinientos",
    u"seiscientos", u"setecientos", u"ochocientos", u"novecientos"};

// The shortened "un" is needed at 1, at 21 with its accent, and at 31, 41 and so on: 31 is
// "treinta y uno" alone but "treinta y un" before "mil" or "millones".
String SpanishTwoDigits(int32_t r, bool beforeNoun) {  // 1-99
  if (beforeNoun && r == 1) return u"un";
  if (beforeNoun && r == 21) return u"veinti\u00FAn";
  if (r < 30) return kSpanishSmall[r];
  String text = kSpanishTens[r / 10 - 3];
  if (r % 10 != 0) text += String(u" y ") + (beforeNoun && r % 10 == 1 ? u"un" : kSpanishSmall[r % 10]);
  return text;
}

String SpanishBelowThousand(int32_t n, bool beforeNoun) {  // 1-999
  // An exact hundred is "cien", also as a count (100,000 is "cien mil"); with anything after it
  // the table's "ciento" applies, so 101 is "ciento uno".
  if (n == 100) return u"cien";
  String text = kSpanishHundreds[n / 100];
  if (n % 100 != 0) text = JoinWords(std::move(text), SpanishTwoDigits(n % 100, beforeNoun));
  return text;
}

String SpanishBelowMillion(int32_t n, bool beforeNoun) {  // 1-999,999
  String text;
  // One thousand is a bare "mil" without a count. Larger counts stand before "mil" and so use the
  // shortened form whatever `beforeNoun` says, which governs the last three digits alone.
  if (const int32_t t = n / 1000; t == 1) text = u"mil";
  else if (t > 1) text = SpanishBelowThousand(t, true) + u" mil";
  if (n % 1000 != 0) text = JoinWords(std::move(text), SpanishBelowThousand(n % 1000, beforeNoun));
  return text;
}

// Spanish counts millions up to a million of them: mil millones, not a word of its own.
String SpanishMillions(int64_t millions) {
  if (millions == 1) return u"un mill\u00F3n";
  // The count can reach 999,999, so it goes through the thousands again: 2,000 millions become
  // "dos mil millones". The cap on n keeps the cast in range.
  return SpanishBelowMillion(static_cast<int32_t>(millions), true) + u" millones";
}

String SpanishCardinal(int64_t n) {
  if (n == 0) return kSpanishSmall[0];
  String text;
  if (const int64_t millions = n / 1000000; millions != 0) text = SpanishMillions(millions);
  if (const int32_t rest = static_cast<int32_t>(n % 1000000); rest != 0)
    text = JoinWords(std::move(text), SpanishBelowMillion(rest, false));
  return text;
}

constexpr std::array<const char16_t*, 10> kSpanishOrdinalUnits = {
    u"",      u"primero", u"segundo", u"tercero",         u"cuarto",
    u"quinto", u"sexto",  u"s\u00E9ptimo", u"octavo", u"noveno"};
constexpr std::array<const char16_t*, 10> kSpanishOrdinalTens = {
    u"",                   u"d\u00E9cimo",        u"vig\u00E9simo",     u"trig\u00E9simo",
    u"cuadrag\u00E9simo", u"quincuag\u00E9simo", u"sexag\u00E9simo",  u"septuag\u00E9simo",
    u"octog\u00E9simo",   u"nonag\u00E9simo"};
constexpr std::array<const char16_t*, 10> kSpanishOrdinalHundreds = {
    u"",                        u"cent\u00E9simo",       u"ducent\u00E9simo",    u"tricent\u00E9simo",
    u"cuadringent\u00E9simo",  u"quingent\u00E9simo",  u"sexcent\u00E9simo",   u"septingent\u00E9simo",
    u"octingent\u00E9simo",    u"noningent\u00E9simo"};

// From 20 on, tens and unit stay separate words: 21 is "vigésimo primero". The special case for 18
// avoids the double "o" that "decimo" plus "octavo" would give.
String SpanishOrdinalBelowHundred(int32_t r) {  // 1-99
  const int32_t tens = r / 10;
  const int32_t unit = r % 10;
  // 11-19 run together: decimotercero, decimoctavo.
  if (tens == 1 && unit != 0)
    return unit == 8 ? String(u"decimoctavo") : String(u"decimo") + kSpanishOrdinalUnits[unit];
  String text = kSpanishOrdinalTens[tens];
  if (unit != 0) text = JoinWords(std::move(text), kSpanishOrdinalUnits[unit]);
  return text;
}

// Hundreds, tens and units each take their ordinal form, so 123 is "centésimo vigésimo tercero".
String SpanishOrdinalBelowThousand(int32_t n) {  // 1-999
  String text = kSpanishOrdinalHundreds[n / 100];
  if (n % 100 != 0) text = JoinWords(std::move(text), SpanishOrdinalBelowHundred(n % 100));
  return text;
}

// The count before "milésimo" and "millonésimo" stays a cardinal: dos milésimo, un millonésimo.
String SpanishOrdinal(int64_t n) {
  // Zero keeps its cardinal word, since the steps below would leave the text empty.
  if (n == 0) return kSpanishSmall[0];
  String text;
  if (const int64_t millions = n / 1000000; millions != 0)
    text = (millions == 1 ? String(u"un") : SpanishBelowMillion(static_cast<int32_t>(millions), true)) +
           u" millon\u00E9simo";
  // The millions are already written, hence the remainder by 1000. A single thousand has no count
  // before it: 2,001,003 gives "dos millonésimo milésimo tercero".
  if (const int32_t t = static_cast<int32_t>(n / 1000 % 1000); t != 0)
    text = JoinWords(std::move(text), (t == 1 ? String() : SpanishBelowThousand(t, true) + u' ') + u"mil\u00E9simo");
  if (const int32_t rest = static_cast<int32_t>(n % 1000); rest != 0)
    text = JoinWords(std::move(text), SpanishOrdinalBelowThousand(rest));
  return text;
}

// ---- French: "vingt" and "cent" take an "s" when multiplied and nothing follows them but a
// noun (quatre-vingts, deux cents, deux cents millions); "mille" never does.

constexpr std::array<const char16_t*, 20> kFrenchSmall = {
    u"z\u00E9ro", u"un",     u"deux",  u"trois",    u"quatre",   u"cinq",     u"six",
    u"sept",      u"huit",   u"neuf",  u"dix",      u"onze",     u"douze",    u"treize",
    u"quatorze",  u"quinze", u"seize", u"dix-sept", u"dix-huit", u"dix-neuf"};
// Ends at fifty: 60 to 79 are counted on from "soixante" and 80 to 99 from "quatre-vingt", so
// those tens need no entries.
constexpr std::array<const char16_t*, 4> kFrenchTens = {u"vingt", u"trente", u"quarante", u"cinquante"};

String FrenchJoined(const char16_t* tens, int32_t unit) {
  if (unit == 0) return tens;
  // 11 occurs only after "soixante": 71 is "soixante et onze", while 72 takes the hyphen,
  // "soixante-douze".
  if (unit == 1 || unit == 11) return String(tens) + u" et " + kFrenchSmall[unit];
  return String(tens) + u"-" + kFrenchSmall[unit];
}

String FrenchBelowHundred(int32_t r, bool plural) {  // 1-99
  if (r < 20) return kFrenchSmall[r];
  if (r < 60) return FrenchJoined(kFrenchTens[r / 10 - 2], r % 10);
  // Passing r - 60 lets the unit run from 0 to 19, so 75 becomes "soixante-quinze".
  if (r < 80) return FrenchJoined(u"soixante", r - 60);
  if (r == 80) return plural ? u"quatre-vingts" : u"quatre-vingt";
  // 81 and 91 take a hyphen and no "et", which is why FrenchJoined is not used: "quatre-vingt-un",
  // "quatre-vingt-onze".
  return String(u"quatre-vingt-") + kFrenchSmall[r - 80];
}

// 1-999; `plural` when nothing but a noun follows (the end of the number, millions).
String FrenchBelowThousand(int32_t n, bool plural) {
  String text;
  const int32_t h = n / 100;
  const int32_t r = n % 100;
  // The "s" needs both a multiplied hundred and no remainder: 200 is "deux cents", 201 "deux cent
  // un". The remainder gets `plural` too, so 280 ends in "quatre-vingts".
  if (h == 1) text = u"cent";
  else if (h > 1) text = String(kFrenchSmall[h]) + (r == 0 && plural ? u" cents" : u" cent");
  if (r != 0) text = JoinWords(std::move(text), FrenchBelowHundred(r, plural));
  return text;
}

String FrenchBelowMillion(int32_t n, bool plural) {  // 1-999,999
  String text;
  // "mille" is not a noun, so the count before it is built without the plural "s": 80,000 is
  // "quatre-vingt mille". One thousand is "mille" with no count.
  if (const int32_t t = n / 1000; t != 0) text = (t == 1 ? String() : FrenchBelowThousand(t, false) + u' ') + u"mille";
  if (n % 1000 != 0) text = JoinWords(std::move(text), FrenchBelowThousand(n % 1000, plural));
  return text;
}

String FrenchNounGroup(int32_t count, const char16_t* one, const char16_t* many) {
  if (count == 1) return String(u"un ") + one;
  // "million" and "milliard" are nouns, so the count keeps its "s": "deux cents millions".
  return FrenchBelowMillion(count, true) + u' ' + many;
}

String FrenchCardinal(int64_t n) {
  if (n == 0) return kFrenchSmall[0];
  String text;
  if (const int64_t billions = n / 1000000000; billions != 0)
    text = FrenchNounGroup(static_cast<int32_t>(billions), u"milliard", u"milliards");
  if (const int32_t millions = static_cast<int32_t>(n / 1000000 % 1000); millions != 0)
    text = JoinWords(std::move(text), FrenchNounGroup(millions, u"million", u"millions"));
  if (const int32_t rest = static_cast<int32_t>(n % 1000000); rest != 0)
    text = JoinWords(std::move(text), FrenchBelowMillion(rest, true));
  return text;
}

String FrenchOrdinal(int64_t n) {
  if (n == 0) return kFrenchSmall[0];
  // Only 1 itself is "premier"; in a compound the regular ending applies, so 21 is "vingt et
  // unième".
  if (n == 1) return u"premier";
  String text = FrenchCardinal(n);
  // The plural "s" of the last word goes (deux centième, deux millionième); "trois" and
  // "six" keep theirs.
  for (const char16_t* plural : {u"cents", u"vingts", u"millions", u"milliards"})
    if (ReplaceTail(text, plural, StringView(plural).substr(0, StringView(plural).size() - 1))) break;
  // Fits the last letter to the ending: "quatre" gives "quatrième", "neuf" "neuvième" and "cinq"
  // "cinquième". The text cannot be empty here, since n is at least 2.
  switch (text.back()) {
    case u'e': text.pop_back(); break;
    case u'f': text.back() = u'v'; break;
    case u'q': text += u'u'; break;
    default: break;
  }
  return text + u"i\u00E8me";
}

}  // namespace

String NumberToWords(int64_t n, uint16_t primaryLanguage) {
  // This limit also protects the narrowing casts in the helpers: at the maximum there are 999
  // billions, or 999,999 millions in Spanish.
  if (n < 0 || n > kMaxNumberInWords) return Digits(n);
  switch (primaryLanguage) {
    case WordsLanguage::German: return FirstUpper(GermanCardinal(n));
    case WordsLanguage::Spanish: return FirstUpper(SpanishCardinal(n));
    case WordsLanguage::French: return FirstUpper(FrenchCardinal(n));
    default: return FirstUpper(EnglishCardinal(n));
  }
}

String OrdinalToWords(int64_t n, uint16_t primaryLanguage) {
  // Digits come back without any ordinal ending.
  if (n < 0 || n > kMaxNumberInWords) return Digits(n);
  switch (primaryLanguage) {
    case WordsLanguage::German: return FirstUpper(GermanOrdinal(n));
    case WordsLanguage::Spanish: return FirstUpper(SpanishOrdinal(n));
    case WordsLanguage::French: return FirstUpper(FrenchOrdinal(n));
    default: return FirstUpper(EnglishOrdinal(n));
  }
}

}  // namespace qlx

/*
 * Guesses the encoding of 8-bit plain text by scoring it against letter weights for the Windows
 * code pages 1250 to 1257. On first use the weights become one table per page that maps a byte
 * straight to its weight; GuessCodePage averages these over a text, and GuessTextEncoding compares
 * the averages, with the caller's default and then 1252 winning ties. A separate walk over lead
 * bytes tells whether a text can be UTF-8. Text encodings are consecutive numbers in code page
 * order, and their distance from the first one is the index into the tables by page.
 */
#include "engine/readers/PlainTextEncoding.h"

#include "platform/CodePages.h"

#include <array>
#include <mutex>
#include <span>

namespace qlx {

namespace {

constexpr int kFirstCodePage = 1250;

// A character in none of a page's entries weighs 0, yet its byte still counts in the average, so
// letters foreign to the page lower its score. Were a character listed twice, the first entry
// would win.
struct TLetterWeight {
  std::u16string_view Letters;  // the forms that share the weight, usually upper and lower case
  uint16_t Weight;
};

// Weights follow letter frequencies of the languages written in each code page, scaled so
// that the most frequent letter weighs 10,000-20,000.
constexpr TLetterWeight kWeights1250[] = {
    {u"Aa", 11270}, {u"Ii", 10040}, {u"Oo", 9010}, {u"Ee", 8900}, {u"Nn", 6500}, {u"Zz", 5200}, {u"Rr", 5000},
    {u"Ss", 4800}, {u"Tt", 4600}, {u"Cc", 3500}, {u"Kk", 3400}, {u"Dd", 3300}, {u"Yy", 3200}, {u"Ww", 3100},
    {u"Pp", 2900}, {u"Mm", 2900}, {u"Ll", 2900}, {u"Uu", 2800}, {u"Vv", 2500}, {u"Jj", 2200}, {u"Bb", 1600},
    {u"Łł", 2000}, {u"Gg", 1400}, {u"Áá", 2600}, {u"Hh", 1300}, {u"Éé", 1400}, {u"Íí", 2400}, {u"Ęę", 1200},
    {u"Ąą", 1100}, {u"Óó", 1000}, {u"Šš", 1000}, {u"Ěě", 1400}, {u"Ff", 700}, {u"Żż", 1000}, {u"Čč", 1100},
    {u"Žž", 1200}, {u"Ýý", 1200}, {u"Śś", 800}, {u"Řř", 1400}, {u"Ăă", 400}, {u"Öö", 400}, {u"Őő", 300},
    {u"Üü", 300}, {u"Ćć", 300}, {u"Ůů", 700}, {u"Şş", 300}, {u"Ţţ", 300}, {u"Ńń", 200}, {u"Ââ", 200},
    {u"Îî", 200}, {u"Űű", 100}, {u"Źź", 100}, {u"Ľľ", 100}, {u"Đđ", 100}, {u"Ďď", 50}, {u"Ťť", 50},
    {u"Ňň", 50}, {u"Ôô", 50}, {u"Ää", 50}, {u"Xx", 50}, {u"Ĺĺ", 20}, {u"Ŕŕ", 20}, {u"Qq", 10}};

// The entries must hold Cyrillic code points. A Latin look-alike such as "A" would match no byte
// from the threshold up, and its letter would silently weigh 0.
constexpr TLetterWeight kWeights1251[] = {
    {u"Аа", 16380}, {u"Оо", 11180}, {u"Ее", 9800}, {u"Ии", 9000}, {u"Нн", 8200}, {u"Тт", 7600}, {u"Сс", 6800},
    {u"Рр", 6000}, {u"Вв", 5800}, {u"Лл", 5500}, {u"Кк", 4400}, {u"Мм", 4000}, {u"Дд", 3800}, {u"Пп", 3400},
    {u"Уу", 3300}, {u"Яя", 2500}, {u"Ыы", 2300}, {u"Ьь", 2200}, {u"Гг", 2100}, {u"Зз", 2000}, {u"Бб", 2000},
    {u"Чч", 1800}, {u"Йй", 1500}, {u"Іі", 1500}, {u"Хх", 1200}, {u"Жж", 1100}, {u"Шш", 900}, {u"Юю", 800},
    {u"Цц", 600}, {u"Щщ", 450}, {u"Ээ", 400}, {u"Фф", 300}, {u"Її", 300}, {u"Єє", 300}, {u"Јј", 200},
    {u"Њњ", 150}, {u"Ъъ", 100}, {u"Ёё", 100}, {u"Љљ", 100}, {u"Ћћ", 100}, {u"Ўў", 100}, {u"Ґґ", 50},
    {u"Ђђ", 50}, {u"Џџ", 50}};

// The sharp s stands alone because the code page has no capital form of it.
constexpr TLetterWeight kWeights1252[] = {
    {u"Ee", 19310}, {u"Aa", 12210}, {u"Nn", 10530}, {u"Ii", 8000}, {u"Ss", 7600}, {u"Rr", 7200}, {u"Tt", 7400},
    {u"Oo", 7200}, {u"Ll", 5000}, {u"Dd", 4500}, {u"Uu", 4000}, {u"Hh", 3000}, {u"Cc", 3300}, {u"Mm", 2800},
    {u"Gg", 2200}, {u"Pp", 2100}, {u"Bb", 1500}, {u"Vv", 1200}, {u"Ff", 1300}, {u"Éé", 1500}, {u"Kk", 900},
    {u"Ww", 800}, {u"Yy", 800}, {u"Zz", 500}, {u"Ää", 500}, {u"Jj", 300}, {u"Qq", 300}, {u"Àà", 400},
    {u"Üü", 400}, {u"Xx", 250}, {u"Èè", 300}, {u"Öö", 300}, {u"Áá", 300}, {u"Óó", 300}, {u"Åå", 300},
    {u"Íí", 250}, {u"Ññ", 200}, {u"Ãã", 200}, {u"Øø", 200}, {u"Çç", 150}, {u"Êê", 150}, {u"ß", 150},
    {u"Úú", 100}, {u"Ææ", 100}, {u"Õõ", 50}, {u"Ââ", 50}, {u"Ôô", 50}, {u"Îî", 50}, {u"Ùù", 30},
    {u"Ïï", 30}, {u"Ëë", 30}, {u"Ÿÿ", 5}};

// The final sigma has an entry of its own, since it does not share the weight of the other two
// forms.
constexpr TLetterWeight kWeights1253[] = {
    {u"Αα", 10750}, {u"Οο", 9200}, {u"Ιι", 8500}, {u"Εε", 8000}, {u"Ττ", 7890}, {u"Νν", 6800}, {u"Ρρ", 4500},
    {u"Σσ", 4300}, {u"Υυ", 4200}, {u"Ηη", 4000}, {u"Ππ", 4000}, {u"Κκ", 4000}, {u"Μμ", 3300}, {u"ς", 2800},
    {u"Λλ", 2800}, {u"Άά", 2000}, {u"Ωω", 1800}, {u"Όό", 1800}, {u"Δδ", 1700}, {u"Ίί", 1700}, {u"Γγ", 1600},
    {u"Έέ", 1600}, {u"Χχ", 1200}, {u"Θθ", 1200}, {u"Ήή", 1200}, {u"Ύύ", 1000}, {u"Φφ", 800}, {u"Ώώ", 600},
    {u"Ξξ", 500}, {u"Ββ", 500}, {u"Ζζ", 400}, {u"Ψψ", 150}, {u"Ϊϊ", 50}, {u"Ϋϋ", 20}, {u"ΐ", 10}, {u"ΰ", 5}};

// Turkish: the dotted capital I and the dotless small i are letters of their own.
constexpr TLetterWeight kWeights1254[] = {
    {u"Aa", 11560}, {u"Ee", 9390}, {u"İi", 8610}, {u"Nn", 7200}, {u"Rr", 6900}, {u"Ll", 5900}, {u"Iı", 5100},
    {u"Kk", 4700}, {u"Dd", 4700}, {u"Mm", 3700}, {u"Yy", 3300}, {u"Uu", 3200}, {u"Tt", 3100}, {u"Ss", 3000},
    {u"Bb", 2800}, {u"Oo", 2500}, {u"Üü", 1900}, {u"Şş", 1800}, {u"Zz", 1500}, {u"Gg", 1300}, {u"Çç", 1150},
    {u"Ğğ", 1100}, {u"Hh", 1100}, {u"Vv", 1000}, {u"Cc", 1000}, {u"Öö", 800}, {u"Pp", 800}, {u"Ff", 450},
    {u"Ââ", 50}, {u"Jj", 30}, {u"Îî", 20}, {u"Ûû", 20}, {u"Ww", 10}, {u"Xx", 10}, {u"Qq", 5}};

// Hebrew has no case, so an entry holds one letter; the final forms are separate characters with
// their own bytes and weights.
constexpr TLetterWeight kWeights1255[] = {
    {u"י", 11060}, {u"ה", 10870}, {u"ו", 10380}, {u"ל", 7400}, {u"א", 6300}, {u"ר", 5600}, {u"ת", 5300},
    {u"מ", 5000}, {u"ב", 4800}, {u"ש", 4300}, {u"ע", 3100}, {u"נ", 3000}, {u"ד", 2600}, {u"ם", 2500},
    {u"ח", 2300}, {u"ק", 1900}, {u"כ", 1500}, {u"פ", 1300}, {u"ן", 1200}, {u"ס", 1100}, {u"ג", 1000},
    {u"ט", 900}, {u"צ", 700}, {u"ז", 700}, {u"ך", 300}, {u"ף", 200}, {u"ץ", 150}};

constexpr TLetterWeight kWeights1256[] = {
    {u"ا", 12500}, {u"ل", 12000}, {u"ي", 9000}, {u"ن", 6400}, {u"م", 6200}, {u"و", 6000}, {u"ر", 4800},
    {u"ب", 4200}, {u"ه", 4000}, {u"ع", 3900}, {u"ت", 3600}, {u"د", 3400}, {u"ة", 3000}, {u"ف", 3000},
    {u"ك", 2800}, {u"ق", 2600}, {u"أ", 2500}, {u"س", 2400}, {u"ح", 2100}, {u"ج", 1500}, {u"إ", 1500},
    {u"ى", 1300}, {u"ص", 1200}, {u"ش", 1000}, {u"ذ", 900}, {u"خ", 900}, {u"ط", 800}, {u"ض", 600},
    {u"ز", 600}, {u"ث", 600}, {u"غ", 400}, {u"ء", 400}, {u"آ", 300}, {u"ئ", 300}, {u"ؤ", 200}, {u"ظ", 200}};

constexpr TLetterWeight kWeights1257[] = {
    {u"Aa", 12770}, {u"Ee", 10820}, {u"Ii", 9530}, {u"Ss", 8000}, {u"Tt", 6200}, {u"Rr", 5500}, {u"Nn", 5300},
    {u"Uu", 5000}, {u"Oo", 5000}, {u"Ll", 4200}, {u"Kk", 4000}, {u"Mm", 3300}, {u"Dd", 2800}, {u"Pp", 2600},
    {u"Vv", 2500}, {u"Jj", 2100}, {u"Āā", 1900}, {u"Gg", 1600}, {u"Bb", 1400}, {u"Īī", 1200}, {u"Zz", 1000},
    {u"Šš", 1000}, {u"Ėė", 1000}, {u"Ēē", 900}, {u"Ää", 900}, {u"Žž", 700}, {u"Yy", 600}, {u"Įį", 600},
    {u"Ąą", 600}, {u"Cc", 500}, {u"Hh", 500}, {u"Ūū", 500}, {u"Ųų", 500}, {u"Čč", 400}, {u"Õõ", 400},
    {u"Ņņ", 300}, {u"Ļļ", 300}, {u"Üü", 300}, {u"Ff", 200}, {u"Ęę", 200}, {u"Ķķ", 200}, {u"Ģģ", 100},
    {u"Öö", 100}};

// Threshold is the lowest byte value that can carry a weight in the page.
struct TCodePageWeights {
  int Threshold;
  std::span<const TLetterWeight> Letters;
};

// The position in this array is the code page minus 1250, so the order must not change. Pages
// whose tables hold Latin letters start at 65, "A"; the other four start above ASCII, so purely
// English text scores 0 in them.
constexpr std::array<TCodePageWeights, 8> kCodePageWeights = {{
    {65, kWeights1250}, {129, kWeights1251}, {65, kWeights1252}, {162, kWeights1253},
    {65, kWeights1254}, {224, kWeights1255}, {193, kWeights1256}, {65, kWeights1257},
}};

using TByteWeights = std::array<uint16_t, 256>;

// The weight of every byte value at or above the threshold, found by decoding the byte in
// the code page and looking its character up among the letters.
TByteWeights BuildByteWeights(int index) {
  TByteWeights weights{};
  const TCodePageWeights& page = kCodePageWeights[static_cast<size_t>(index)];
  for (int b = page.Threshold; b < 256; ++b) {
    const char byte = static_cast<char>(b);
    const String decoded = platform::DecodeCodePage(kFirstCodePage + index, std::string_view(&byte, 1));
    // A byte that does not decode to exactly one character keeps weight 0.
    if (decoded.size() != 1) continue;
    for (const TLetterWeight& letter : page.Letters) {
      if (letter.Letters.find(decoded[0]) != std::u16string_view::npos) {
        weights[static_cast<size_t>(b)] = letter.Weight;
        break;
      }
    }
  }
  return weights;
}

// Builds the tables of all eight pages together on the first call; call_once makes concurrent
// first calls wait for the finished tables. They are static, so the returned reference stays
// valid.
const TByteWeights& ByteWeights(int index) {
  static std::array<TByteWeights, 8> tables;
  static std::once_flag built;
  std::call_once(built, [] {
    for (int i = 0; i < 8; ++i) tables[static_cast<size_t>(i)] = BuildByteWeights(i);
  });
  return tables[static_cast<size_t>(index)];
}

}  // namespace

// Returns 0 for an encoding that is not one of the code pages; the first one gives 1250.
int CodePageOfTextEncoding(int encoding) {
  if (encoding < kTextEncodingFirstCodePage || encoding > kTextEncodingLastCodePage) return 0;
  return encoding + (kFirstCodePage - kTextEncodingFirstCodePage);
}

// The inverse of CodePageOfTextEncoding, but with -1 for a code page outside 1250 to 1257, because
// 0 could be an encoding.
int TextEncodingOfCodePage(int codePage) {
  if (codePage < kFirstCodePage || codePage > kFirstCodePage + 7) return -1;
  return codePage - (kFirstCodePage - kTextEncodingFirstCodePage);
}

// Steps from lead byte to lead byte by the length each one announces, without looking at the bytes
// between: C3 A9 is one step of two, while A9 in lead position fits no pattern and ends the walk.
// A sequence cut off by the end of the input passes, as the step just leaves the loop. Pure ASCII
// leaves HighBytes unset, so callers can tell it from text that really uses UTF-8 sequences.
TUtf8Check IsPlausibleUtf8(std::string_view bytes) {
  TUtf8Check check;
  size_t i = 0;
  while (i < bytes.size()) {
    const auto b = static_cast<uint8_t>(bytes[i]);
    if (b < 0x80) {
      ++i;
      continue;
    }
    check.HighBytes = true;
    if ((b & 0xE0) == 0xC0) {
      i += 2;
    } else if ((b & 0xF0) == 0xE0) {
      i += 3;
    } else if (b >= 0xF0 && b <= 0xF4) {
      // Characters beyond the basic plane: without this a UTF-8 file holding one would be
      // taken for 8-bit text.
      i += 4;
    } else {
      check.Plausible = false;
      break;
    }
  }
  return check;
}

// Returns a score, not a code page: the average weight of the bytes from 65 up, rounded down. "An"
// scores (12210 + 10530) / 2 = 11370 for 1252 and 0 for 1251. An encoding outside the range and a
// text without such bytes both give 0.
int GuessCodePage(int encoding, std::string_view bytes) {
  if (encoding < kTextEncodingFirstCodePage || encoding > kTextEncodingLastCodePage) return 0;
  const int index = encoding - kTextEncodingFirstCodePage;
  const int threshold = kCodePageWeights[static_cast<size_t>(index)].Threshold;
  const TByteWeights& weights = ByteWeights(index);
  uint64_t sum = 0;
  uint64_t count = 0;
  for (const char c : bytes) {
    const auto b = static_cast<uint8_t>(c);
    // Spaces, digits and the punctuation below "A" say nothing about the language and would only
    // dilute the average.
    if (b < 65) continue;
    // Counted before the threshold test, so Latin letters pull down the pages that give them no
    // weight: one Cyrillic "а" (16380) and one Latin letter average 8190 in 1251.
    ++count;
    if (b >= threshold) sum += weights[b];
  }
  return count == 0 ? 0 : static_cast<int>(sum / count);
}

int GuessTextEncoding(std::string_view bytes, int defaultEncoding) {
  // One slot per encoding from the first to the last; the two constants must not span more than
  // eight values, here and in kCodePageWeights.
  std::array<int, 8> scores{};
  // Below the lowest possible score, so the first encoding tried always replaces it, even when it
  // scores 0.
  int best = -1;
  int bestEncoding = kTextEncodingLastCodePage;
  for (int encoding = kTextEncodingLastCodePage; encoding >= kTextEncodingFirstCodePage; --encoding) {
    const int score = GuessCodePage(encoding, bytes);
    scores[static_cast<size_t>(encoding - kTextEncodingFirstCodePage)] = score;
    if (score > best) {
      best = score;
      bestEncoding = encoding;
    }
  }
  // Ties are settled here rather than in the loop, which keeps the highest-numbered of equal
  // encodings. An empty text scores 0 everywhere and so gives the caller's default, or 1252 when
  // that default is not a code page encoding.
  auto scoreOf = [&](int encoding) { return scores[static_cast<size_t>(encoding - kTextEncodingFirstCodePage)]; };
  if (defaultEncoding >= kTextEncodingFirstCodePage && defaultEncoding <= kTextEncodingLastCodePage &&
      scoreOf(defaultEncoding) == best) {
    return defaultEncoding;
  }
  const int ansi = TextEncodingOfCodePage(1252);
  if (scoreOf(ansi) == best) return ansi;
  return bestEncoding;
}

// A system code page outside 1250 to 1257, such as 932 or 65001, falls back to 1252.
int DefaultTextEncoding() {
  const int encoding = TextEncodingOfCodePage(platform::SystemAnsiCodePage());
  return encoding >= 0 ? encoding : TextEncodingOfCodePage(1252);
}

}  // namespace qlx

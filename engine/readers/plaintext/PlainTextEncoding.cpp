#include "engine/readers/plaintext/PlainTextEncoding.h"

#include "platform/CodePages.h"

#include <array>
#include <cmath>
#include <limits>
#include <mutex>
#include <span>

namespace qlx {

namespace {

constexpr int kFirstCodePage = 1250;

struct TLetterWeight {
  std::u16string_view Letters;  // the forms that share the weight, usually upper and lower case
  uint16_t Weight;
};

// Weights follow letter frequencies of the languages written in each code page (a more
// frequent letter never weighs less), the most frequent letter weighing 10,000-20,000. The
// Latin pages (1250, 1252, 1254, 1257) share most letters, and weights merely proportional to
// frequency let 1252, whose E weighs most, win for Polish, Czech or Estonian text; so within
// that order their weights are set from sample texts of each page's languages until the
// average weight tells the pages apart.
constexpr TLetterWeight kWeights1250[] = {
    {u"Aa", 11270}, {u"Ii", 10040}, {u"Oo", 9010}, {u"Ee", 9010}, {u"Nn", 9010}, {u"Zz", 9010}, {u"Rr", 6500},
    {u"Ss", 6500}, {u"Tt", 4751}, {u"Cc", 4719}, {u"Kk", 4719}, {u"Dd", 3223}, {u"Yy", 3223}, {u"Ww", 3223},
    {u"Pp", 3223}, {u"Mm", 3223}, {u"Ll", 3223}, {u"Uu", 3223}, {u"Áá", 3223}, {u"Vv", 3223}, {u"Íí", 3223},
    {u"Jj", 3223}, {u"Łł", 3223}, {u"Bb", 3223}, {u"Gg", 2423}, {u"Éé", 2423}, {u"Ěě", 1237}, {u"Řř", 1237},
    {u"Hh", 1237}, {u"Ęę", 1237}, {u"Žž", 1237}, {u"Ýý", 1237}, {u"Ąą", 1237}, {u"Čč", 1237}, {u"Óó", 1237},
    {u"Šš", 1237}, {u"Żż", 1237}, {u"Śś", 1237}, {u"Ff", 1237}, {u"Ůů", 1237}, {u"Ăă", 1237}, {u"Öö", 1237},
    {u"Őő", 1237}, {u"Üü", 1237}, {u"Ćć", 268}, {u"Şş", 268}, {u"Ţţ", 206}, {u"Ńń", 206}, {u"Ââ", 206}, {u"Îî", 206},
    {u"Űű", 122}, {u"Źź", 122}, {u"Ľľ", 122}, {u"Đđ", 74}, {u"Ďď", 74}, {u"Ťť", 74}, {u"Ňň", 5}, {u"Ôô", 5},
    {u"Ää", 5}, {u"Xx", 5}, {u"Ĺĺ", 5}, {u"Ŕŕ", 5}, {u"Qq", 5}};

constexpr TLetterWeight kWeights1251[] = {
    {u"Аа", 16380}, {u"Оо", 11180}, {u"Ее", 9800}, {u"Ии", 9000}, {u"Нн", 8200}, {u"Тт", 7600}, {u"Сс", 6800},
    {u"Рр", 6000}, {u"Вв", 5800}, {u"Лл", 5500}, {u"Кк", 4400}, {u"Мм", 4000}, {u"Дд", 3800}, {u"Пп", 3400},
    {u"Уу", 3300}, {u"Яя", 2500}, {u"Ыы", 2300}, {u"Ьь", 2200}, {u"Гг", 2100}, {u"Зз", 2000}, {u"Бб", 2000},
    {u"Чч", 1800}, {u"Йй", 1500}, {u"Іі", 1500}, {u"Хх", 1200}, {u"Жж", 1100}, {u"Шш", 900}, {u"Юю", 800},
    {u"Цц", 600}, {u"Щщ", 450}, {u"Ээ", 400}, {u"Фф", 300}, {u"Її", 300}, {u"Єє", 300}, {u"Јј", 200},
    {u"Њњ", 150}, {u"Ъъ", 100}, {u"Ёё", 100}, {u"Љљ", 100}, {u"Ћћ", 100}, {u"Ўў", 100}, {u"Ґґ", 50},
    {u"Ђђ", 50}, {u"Џџ", 50}};

constexpr TLetterWeight kWeights1252[] = {
    {u"Ee", 19310}, {u"Aa", 12210}, {u"Nn", 10530}, {u"Ii", 6864}, {u"Ss", 5407}, {u"Tt", 5407}, {u"Rr", 5046},
    {u"Oo", 5046}, {u"Ll", 3043}, {u"Dd", 3043}, {u"Uu", 2999}, {u"Cc", 2999}, {u"Hh", 2999}, {u"Mm", 1530},
    {u"Gg", 1530}, {u"Pp", 1530}, {u"Bb", 820}, {u"Éé", 820}, {u"Ff", 820}, {u"Vv", 820}, {u"Kk", 818}, {u"Ww", 818},
    {u"Yy", 300}, {u"Zz", 300}, {u"Ää", 300}, {u"Àà", 300}, {u"Üü", 289}, {u"Jj", 289}, {u"Qq", 289}, {u"Èè", 289},
    {u"Öö", 250}, {u"Áá", 250}, {u"Óó", 250}, {u"Åå", 250}, {u"Xx", 250}, {u"Íí", 173}, {u"Ññ", 173}, {u"Ãã", 173},
    {u"Øø", 173}, {u"Çç", 173}, {u"Êê", 173}, {u"ß", 101}, {u"Úú", 43}, {u"Ææ", 43}, {u"Õõ", 43}, {u"Ââ", 43},
    {u"Ôô", 43}, {u"Îî", 5}, {u"Ùù", 5}, {u"Ïï", 5}, {u"Ëë", 5}, {u"Ÿÿ", 5}};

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
    {u"Aa", 12770}, {u"Ee", 10820}, {u"Ii", 9530}, {u"Ss", 9525}, {u"Tt", 7004}, {u"Rr", 5163}, {u"Nn", 5163},
    {u"Uu", 5163}, {u"Oo", 5163}, {u"Ll", 5163}, {u"Kk", 5163}, {u"Mm", 5110}, {u"Dd", 2800}, {u"Pp", 2800},
    {u"Vv", 2800}, {u"Jj", 2800}, {u"Āā", 2800}, {u"Gg", 2800}, {u"Bb", 1898}, {u"Īī", 1898}, {u"Zz", 1280},
    {u"Šš", 1280}, {u"Ėė", 1280}, {u"Ēē", 1280}, {u"Ää", 1280}, {u"Žž", 1280}, {u"Yy", 1280}, {u"Įį", 944},
    {u"Ąą", 944}, {u"Cc", 568}, {u"Hh", 568}, {u"Ūū", 568}, {u"Ųų", 568}, {u"Čč", 500}, {u"Õõ", 500}, {u"Ņņ", 500},
    {u"Ļļ", 305}, {u"Üü", 305}, {u"Ff", 109}, {u"Ęę", 109}, {u"Ķķ", 109}, {u"Ģģ", 109}, {u"Öö", 109}};

struct TCodePageWeights {
  int Threshold;
  std::span<const TLetterWeight> Letters;
};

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

// One table per code page, each built once on first use.
template <typename TTable, TTable (*Build)(int)>
const TTable& CodePageTable(int index) {
  static std::array<TTable, 8> tables;
  static std::once_flag built;
  std::call_once(built, [] {
    for (int i = 0; i < 8; ++i) tables[static_cast<size_t>(i)] = Build(i);
  });
  return tables[static_cast<size_t>(index)];
}

const TByteWeights& ByteWeights(int index) { return CodePageTable<TByteWeights, BuildByteWeights>(index); }

// The natural logarithm of each byte's share of the letters of a page: its weight over the
// page's total weight. Latin letters below a non-Latin page's threshold occur in its texts
// too, at a modest share; everything else (marks, digits, symbols, letters the page's
// languages do not use) shares one small floor, the same in every page.
using TByteLogShares = std::array<double, 256>;

constexpr double kLatinShareInOtherPages = 0.004;
constexpr double kFloorShare = 2e-6;

bool IsAsciiLetterByte(int b) { return (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z'); }

TByteLogShares BuildByteLogShares(int index) {
  const TCodePageWeights& page = kCodePageWeights[static_cast<size_t>(index)];
  double total = 0;
  for (const TLetterWeight& letter : page.Letters) total += letter.Weight;
  const TByteWeights& weights = ByteWeights(index);
  TByteLogShares shares{};
  for (int b = 0; b < 256; ++b) {
    double share = kFloorShare;
    if (b >= page.Threshold && weights[static_cast<size_t>(b)] > 0) share = weights[static_cast<size_t>(b)] / total;
    else if (b < page.Threshold && IsAsciiLetterByte(b)) share = kLatinShareInOtherPages;
    shares[static_cast<size_t>(b)] = std::log(share);
  }
  return shares;
}

const TByteLogShares& ByteLogShares(int index) { return CodePageTable<TByteLogShares, BuildByteLogShares>(index); }

// The log-likelihood of the bytes from 65 up under the page's letter shares.
double CodePageLikelihood(int index, std::string_view bytes) {
  const TByteLogShares& shares = ByteLogShares(index);
  double sum = 0;
  for (const char c : bytes)
    if (static_cast<uint8_t>(c) >= 65) sum += shares[static_cast<uint8_t>(c)];
  return sum;
}

}  // namespace

int CodePageOfTextEncoding(int encoding) {
  if (encoding < kTextEncodingFirstCodePage || encoding > kTextEncodingLastCodePage) return 0;
  return encoding + (kFirstCodePage - kTextEncodingFirstCodePage);
}

int TextEncodingOfCodePage(int codePage) {
  if (codePage < kFirstCodePage || codePage > kFirstCodePage + 7) return -1;
  return codePage - (kFirstCodePage - kTextEncodingFirstCodePage);
}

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
    const size_t length = Utf8SequenceLength(b);
    // Letters of 8-bit code pages (KOI8-R, Windows-1256...) are lead bytes too, but are
    // seldom followed by continuation bytes, so these decide. A sequence cut off by the end
    // of the bytes looked at still counts: the bytes may be only the file's first block.
    bool continued = length > 0;
    for (size_t k = 1; continued && k < length && i + k < bytes.size(); ++k)
      continued = IsUtf8Continuation(static_cast<uint8_t>(bytes[i + k]));
    if (!continued) {
      check.Plausible = false;
      break;
    }
    i += length;
  }
  return check;
}

int GuessCodePage(int encoding, std::string_view bytes) {
  if (encoding < kTextEncodingFirstCodePage || encoding > kTextEncodingLastCodePage) return 0;
  const int index = encoding - kTextEncodingFirstCodePage;
  const int threshold = kCodePageWeights[static_cast<size_t>(index)].Threshold;
  const TByteWeights& weights = ByteWeights(index);
  uint64_t sum = 0;
  uint64_t count = 0;
  for (const char c : bytes) {
    const auto b = static_cast<uint8_t>(c);
    if (b < 65) continue;
    ++count;
    if (b >= threshold) sum += weights[b];
  }
  return count == 0 ? 0 : static_cast<int>(sum / count);
}

int GuessTextEncoding(std::string_view bytes, int defaultEncoding) {
  std::array<double, 8> scores{};
  double best = -std::numeric_limits<double>::infinity();
  int bestEncoding = kTextEncodingLastCodePage;
  for (int encoding = kTextEncodingLastCodePage; encoding >= kTextEncodingFirstCodePage; --encoding) {
    const double score = CodePageLikelihood(encoding - kTextEncodingFirstCodePage, bytes);
    scores[static_cast<size_t>(encoding - kTextEncodingFirstCodePage)] = score;
    if (score > best) {
      best = score;
      bestEncoding = encoding;
    }
  }
  // Bytes that only the shared floor explains score alike in every page: exact ties.
  auto scoreOf = [&](int encoding) { return scores[static_cast<size_t>(encoding - kTextEncodingFirstCodePage)]; };
  if (defaultEncoding >= kTextEncodingFirstCodePage && defaultEncoding <= kTextEncodingLastCodePage &&
      scoreOf(defaultEncoding) == best) {
    return defaultEncoding;
  }
  const int ansi = TextEncodingOfCodePage(1252);
  if (scoreOf(ansi) == best) return ansi;
  return bestEncoding;
}

namespace {

// High bytes of the blocks below the private-use area: Latin, Greek, Cyrillic ... up to the
// ideographs, and Hangul; and the halfwidth and fullwidth forms.
bool IsUtf16ScriptHighByte(uint8_t b) { return b <= 0x9F || (b >= 0xAC && b <= 0xD7) || b == 0xFF; }

}  // namespace

int Utf16ByZeroBytes(std::string_view bytes) {
  // Zeros on each side, and those of them that a character of that byte order explains on
  // the other side: the low byte of U+4E00 is zero, its high byte that of the ideographs.
  std::array<size_t, 2> zeros{}, explained{};
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] != '\0') continue;
    const size_t side = i % 2;
    ++zeros[side];
    const size_t partner = side == 0 ? i + 1 : i - 1;
    if (partner < bytes.size() && bytes[partner] != '\0' && IsUtf16ScriptHighByte(static_cast<uint8_t>(bytes[partner])))
      ++explained[side];
  }
  const size_t even = zeros[0], odd = zeros[1];
  const size_t all = even + odd;
  // Japanese text has zeros only at its line ends, spaces and digits: a few per hundred
  // characters, nearly all of them on the same side.
  if (all < 4 || all * 200 < bytes.size()) return kTextEncodingUndecided;
  if (odd * 20 >= all * 19) return kTextEncodingUtf16Le;
  if (even * 20 >= all * 19) return kTextEncodingUtf16Be;
  // The few zeros on the other side are the zero low bytes of characters such as U+4E00.
  if (odd >= 2 * even && explained[0] == even) return kTextEncodingUtf16Le;
  if (even >= 2 * odd && explained[1] == odd) return kTextEncodingUtf16Be;
  return kTextEncodingUndecided;
}

int Utf16ByHighBytes(std::string_view bytes) {
  if (bytes.size() < 16) return kTextEncodingUndecided;
  std::array<std::array<bool, 256>, 2> seen{};
  std::array<size_t, 2> distinct{}, inBlocks{}, count{};
  for (size_t i = 0; i < bytes.size(); ++i) {
    const auto b = static_cast<uint8_t>(bytes[i]);
    const size_t side = i % 2;
    ++count[side];
    if (!seen[side][b]) {
      seen[side][b] = true;
      ++distinct[side];
    }
    if (IsUtf16ScriptHighByte(b)) ++inBlocks[side];
  }
  for (const size_t high : {size_t{1}, size_t{0}}) {
    const size_t low = 1 - high;
    if (distinct[high] * 3 <= distinct[low] && inBlocks[high] * 20 >= count[high] * 19)
      return high == 1 ? kTextEncodingUtf16Le : kTextEncodingUtf16Be;
  }
  return kTextEncodingUndecided;
}

bool IsMostlyUtf8(std::string_view bytes) {
  size_t valid = 0, stray = 0;
  size_t i = 0;
  while (i < bytes.size()) {
    const auto b = static_cast<uint8_t>(bytes[i]);
    if (b < 0x80) {
      ++i;
      continue;
    }
    const size_t length = Utf8SequenceLength(b);
    bool complete = length > 1 && i + length <= bytes.size();
    for (size_t k = 1; complete && k < length; ++k) complete = IsUtf8Continuation(static_cast<uint8_t>(bytes[i + k]));
    if (complete) {
      ++valid;
      i += length;
    } else {
      ++stray;
      ++i;
    }
  }
  // 8-bit text makes a valid sequence by chance now and then; UTF-8 with a stray byte
  // pasted in has its valid sequences many times over.
  return valid >= 3 && valid >= 8 * stray;
}

int DefaultTextEncoding() {
  const int encoding = TextEncodingOfCodePage(platform::SystemAnsiCodePage());
  return encoding >= 0 ? encoding : TextEncodingOfCodePage(1252);
}

}  // namespace qlx

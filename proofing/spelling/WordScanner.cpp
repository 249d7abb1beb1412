// Which word lies at a document position, and in which language, as spelling sees it: the
// document's own word boundaries refined by asking the language's checker which reading it
// accepts (hyphens, dots, apostrophes and quotes kept or trimmed, compounds split or kept
// whole, abbreviations, initialisms, ellipses, elisions, words glued to punctuation), and
// words inside fields, note marks and web or file addresses excluded.
#include "proofing/spelling/SpellcheckManager.h"

#include "engine/model/document/Doc.h"
#include "engine/model/fields/Field.h"
#include "engine/model/paragraphs/TaggedText.h"
#include "engine/operations/formatting/InsertionFormat.h"
#include "engine/operations/objects/RangeObjects.h"
#include "engine/operations/text/TextBoundaries.h"
#include "foundation/text/NumberTexts.h"
#include "foundation/settings/OptionRecords.h"
#include "proofing/words/ScopedWordChars.h"

#include <algorithm>
#include <optional>

namespace qlx {

namespace {

constexpr char16_t kOptionalHyphen = 15;
constexpr char16_t kNonBreakingHyphen = 12;

bool IsScannerQuote(uint8_t b) {
  switch (b) {
    case 34: case 39: case 96: case 132: case 145: case 146: case 147: case 148: case 171: case 187: return true;
    default: return false;
  }
}
bool IsCountedApostrophe(uint8_t b) { return b == 39 || b == 96 || b == 145 || b == 146; }

bool IsGluePunctuation(char16_t c) {
  switch (c) {
    case u'!': case u'"': case u'\'': case u'(': case u')': case u',': case u'.': case u':': case u';': case u'?':
    case u'`': case 0x00AB: case 0x00BB: case 0x2018: case 0x2019: case 0x201C: case 0x201D: case 0x201E:
      return true;
    default: return false;
  }
}

// Field types whose text is a page or section number (a Roman numeral there is no word).
bool IsNumberFieldType(uint8_t type) {
  switch (type) {
    case 26: case 27: case 28: case 33: case 37: case 65: case 66: case 69: case 72: return true;
    default: return false;
  }
}

// While it lives, chosen spelling options are off (the compound test's probe).
class TScopedSpellOptionsOff {
 public:
  explicit TScopedSpellOptionsOff(uint16_t bits) : Saved(GeneralOptions().SCFlags) {
    GeneralOptions().SCFlags = static_cast<uint16_t>(Saved & ~bits);
  }
  ~TScopedSpellOptionsOff() { GeneralOptions().SCFlags = Saved; }

 private:
  uint16_t Saved;
};

// One parse of the word at a position in one language.
class TWordParse {
 public:
  TWordParse(TSpellcheckManager& manager, TDoc& doc, const TDocPos& pos, int32_t language)
      : Manager(manager), Doc(doc), Pos(pos), Language(language), Text(manager.ParagraphText(doc, pos.Par)) {}

  void Run();
  int32_t Start = 0, End = 0;
  bool Extended = false;
  int32_t UnextendedStart = 0, UnextendedEnd = 0;
  bool Reparsed = false;  // the ellipsis rule read the word again and needs no finishing

 private:
  // The span's text in the checker's code page: optional hyphens dropped, non-breaking ones "-".
  std::string SpanText(int32_t from, int32_t to) const;
  std::string Word() const { return SpanText(Start, End); }
  void TrimFront() {
    ++Start;
    while (Start < End && Text[static_cast<std::size_t>(Start)] == kOptionalHyphen) ++Start;
  }
  void TrimBack() {
    --End;
    while (End > Start && Text[static_cast<std::size_t>(End - 1)] == kOptionalHyphen) --End;
  }
  // The first and last byte of Word(), from the one character that gives it: the edge loops
  // ask for them once or more per word, and converting the whole word each time cost more
  // than the rest of the scan.
  uint8_t FirstByte() const {
    for (int32_t i = Start; i < End; ++i)
      if (Text[static_cast<std::size_t>(i)] != kOptionalHyphen) return EdgeByte(i, true);
    return 0;
  }
  uint8_t LastByte() const {
    for (int32_t i = End; i-- > Start;)
      if (Text[static_cast<std::size_t>(i)] != kOptionalHyphen) return EdgeByte(i, false);
    return 0;
  }
  uint8_t EdgeByte(int32_t at, bool first) const {
    const std::string t = SpanText(at, at + 1);
    return t.empty() ? 0 : static_cast<uint8_t>(first ? t.front() : t.back());
  }
  void TrimBackDotsAndQuotes() {
    while (Start < End && (LastByte() == '-' || LastByte() == '.' || IsScannerQuote(LastByte()))) TrimBack();
  }
  void TrimFrontDotsAndQuotes() {
    while (Start < End && (FirstByte() == '-' || FirstByte() == '.' || IsScannerQuote(FirstByte()))) TrimFront();
  }
  bool PositionInside() const { return Start <= Pos.Offset && Pos.Offset <= End; }
  bool IsCorrect(const std::string& t) const {
    return !t.empty() && Checker->CheckWord(t, nullptr, true, nullptr, Language) == SpellResult::Correct;
  }
  bool EveryPartCorrect(const std::string& t) const;
  bool KeepsCompoundWhole(const std::string& t);
  bool IsInitialism(std::string t) const;
  void SplitAt(bool apostrophes, int count);
  bool HandleHyphensAndDots();
  void Finish();
  bool IsNumberText(const std::string& t) const {
    return !t.empty() && std::all_of(t.begin(), t.end(), [](char c) { return (c >= '0' && c <= '9') || c == '.' || c == ','; });
  }
  bool IsParenthesisedSuffix(int32_t from, int32_t to) const;

  TSpellcheckManager& Manager;
  TDoc& Doc;
  TDocPos Pos;
  int32_t Language;
  StringView Text;
  TSpellchecker* Checker = nullptr;
};

std::string TWordParse::SpanText(int32_t from, int32_t to) const {
  const auto first = std::min(static_cast<std::size_t>(std::max(from, 0)), Text.size());
  const StringView span = Text.substr(first, static_cast<std::size_t>(std::max(to - from, 0)));
  const bool plain = std::none_of(span.begin(), span.end(), [](char16_t c) { return c == kOptionalHyphen || c == kNonBreakingHyphen; });
  // Most words hold neither hyphen: their text converts as it stands, without a copy first.
  if (plain) {
    std::string t = TSpellingCharset::ForLanguage(static_cast<uint16_t>(Language)).ToAnsi(span);
    if (IsApostropheInLanguage(180, Language)) std::replace(t.begin(), t.end(), static_cast<char>(180), '\'');
    return t;
  }
  String w;
  for (int32_t i = from; i < to; ++i) {
    const char16_t c = Text[static_cast<std::size_t>(i)];
    if (c == kOptionalHyphen) continue;
    w += c == kNonBreakingHyphen ? u'-' : c;
  }
  std::string t = TSpellingCharset::ForLanguage(static_cast<uint16_t>(Language)).ToAnsi(w);
  if (IsApostropheInLanguage(180, Language)) std::replace(t.begin(), t.end(), static_cast<char>(180), '\'');
  return t;
}

bool TWordParse::EveryPartCorrect(const std::string& t) const {
  std::size_t start = 0;
  while (true) {
    const std::size_t dash = t.find('-', start);
    if (!IsCorrect(t.substr(start, dash == std::string::npos ? std::string::npos : dash - start))) return false;
    if (dash == std::string::npos) return true;
    start = dash + 1;
  }
}

bool TWordParse::KeepsCompoundWhole(const std::string& t) {
  if (t.size() < 3) return IsCorrect(t);
  if (Checker->AcceptedCompounds.count(t)) return true;
  if (Checker->RejectedCompounds.count(t)) return false;
  if (Manager.ForcedSpellchecker && Manager.ForcedSpellchecker->UsesHunspell) return false;
  const TSpellingCharset& charset = Checker->Charset();
  bool result = false;
  {
    const TScopedSpellOptionsOff off(SpellOption::IgnoreCapitalized | SpellOption::IgnoreAllCaps |
                                     SpellOption::IgnoreWithNumbers | SpellOption::IgnoreMixedCase |
                                     SpellOption::CaseStrict);
    TCandidateList& scratch = SuggestionScratch();
    if (Checker->CheckWord(t, nullptr, false, &scratch, Language) == SpellResult::Correct) {
      result = true;
    } else {
      std::vector<std::string>& suggestions = scratch.Words;
      const bool english = (Language & 0x3FF) == 9;
      const std::string upper = charset.Upper(t);
      if ((english && t.size() > 5 && upper.compare(upper.size() - 5, 5, "-LIKE") == 0) || (Language & 0x3FF) == 12) {
        if (EveryPartCorrect(t)) suggestions.clear();
      } else {
        std::string joined = t;
        std::erase(joined, '-');
        auto plain = std::find(suggestions.begin(), suggestions.end(), joined);
        if (english && plain != suggestions.end()) {
          if (EveryPartCorrect(t)) suggestions.erase(plain);
        } else {
          for (std::size_t i = suggestions.size(); i-- > 0;) {
            std::string s = suggestions[i];
            if (s.size() != t.size()) continue;
            for (std::size_t k = 0; k < t.size(); ++k) {
              if (t[k] == '-') s[k] = '-';
            }
            if (charset.Lower(s) == charset.Lower(t) && EveryPartCorrect(t)) suggestions.erase(suggestions.begin() + static_cast<std::ptrdiff_t>(i));
          }
        }
      }
      result = !suggestions.empty();
    }
  }
  if (!result && !t.empty() && t.back() != '.') {
    int wrongParts = 0;
    std::size_t start = 0;
    while (true) {
      const std::size_t dash = t.find('-', start);
      const std::string part = t.substr(start, dash == std::string::npos ? std::string::npos : dash - start);
      if (!part.empty() && !IsCorrect(part)) ++wrongParts;
      if (dash == std::string::npos) break;
      start = dash + 1;
    }
    if (wrongParts >= 2) result = true;
  }
  (result ? Checker->AcceptedCompounds : Checker->RejectedCompounds).insert(t);
  return result;
}

bool TWordParse::IsInitialism(std::string t) const {
  auto edge = [](char c) { return c == '-' || c == '.'; };
  while (!t.empty() && (edge(t.front()) || IsScannerQuote(static_cast<uint8_t>(t.front())))) t.erase(t.begin());
  while (!t.empty() && (t.back() == '-' || IsScannerQuote(static_cast<uint8_t>(t.back())))) t.pop_back();
  if (t.empty() || t.back() != '.') return false;
  bool expectLetter = true;
  for (std::size_t i = 0; i < t.size(); ++i) {
    if (expectLetter) {
      if (edge(t[i])) return false;
      expectLetter = false;
    } else if (edge(t[i])) {
      while (i + 1 < t.size() && edge(t[i + 1])) ++i;
      expectLetter = true;
    } else {
      return false;
    }
  }
  return true;
}

// The part of the compound that holds the position remains the word.
void TWordParse::SplitAt(bool apostrophes, int count) {
  int cuts = 0;
  for (int32_t i = Start; i < End && cuts < count; ++i) {
    const char16_t c = Text[static_cast<std::size_t>(i)];
    const bool separator = apostrophes ? (c == u'\'' || c == u'`' || c == 0x2018 || c == 0x2019)
                                       : (c == u'-' || c == kNonBreakingHyphen);
    if (!separator) continue;
    if (i >= Pos.Offset) {
      End = i;
      return;
    }
    Start = i + 1;
    ++cuts;
  }
}

bool TWordParse::IsParenthesisedSuffix(int32_t from, int32_t to) const {
  // Only a word between parentheses can be one; the paragraph's text is at hand to tell,
  // without the word's 8-bit text and a copy of the paragraph per word.
  if (from < 1 || to >= static_cast<int32_t>(Text.size()) || Text[static_cast<std::size_t>(from - 1)] != u'(' ||
      Text[static_cast<std::size_t>(to)] != u')')
    return false;
  TDocRange range;
  MakeRangeInPar(Pos.Par, from, to, range);
  return IsParenthesisedEnding(Doc, range, SpanText(from, to), Language);
}

void TWordParse::Run() {
  Checker = Manager.GetSpellchecker(Language, true);
  if (!Checker) {
    const TTextSpan span = GetWordAtPos(Doc, Pos, Text);
    Start = span.Offset;
    End = span.Offset + span.Length;
    return;
  }
  {
    const TScopedWordChars joined({u'-', u'.', kNonBreakingHyphen}, TWordCharClass::Word);
    const TTextSpan span = GetWordAtPos(Doc, Pos, Text);
    Start = span.Offset;
    End = span.Offset + span.Length;
  }
  if (Start >= End) return;
  std::string t = Word();
  if (t.find_first_not_of("-.") == std::string::npos) {
    End = Start;
    return;
  }
  if (IsCorrect(t)) return Finish();
  const std::string upperT = Checker->Charset().Upper(t);
  const auto lastByte = static_cast<uint8_t>(t.back());
  const bool endsInQuote = lastByte == 34 || IsCountedApostrophe(lastByte);
  if ((Language & 0x3FF) == 9 && t.size() > 1 && endsInQuote && upperT.substr(0, upperT.size() - 1) == "O") {
    return Finish();
  }
  const int32_t untrimmedStart = Start, untrimmedEnd = End;
  while (Start < End && (FirstByte() == '-' || FirstByte() == '.' || IsScannerQuote(FirstByte()))) TrimFront();
  while (Start < End && (LastByte() == '-' || IsScannerQuote(LastByte()))) TrimBack();
  t = Word();
  const bool trimmed = Start != untrimmedStart || End != untrimmedEnd;
  if (t.empty() || !PositionInside() || (trimmed && IsCorrect(t))) return Finish();
  if (IsCorrect(t + ".") && End < static_cast<int32_t>(Text.size()) && Text[static_cast<std::size_t>(End)] == u'.') {
    ++End;  // an abbreviation whose dot the boundaries cut off
    return Finish();
  }
  if (HandleHyphensAndDots()) Finish();
}

// The counting rules of hyphens, dots and apostrophes; false when the word was read again
// and must not be finished.
bool TWordParse::HandleHyphensAndDots() {
  std::string t = Word();
  const auto dots = static_cast<int>(std::count(t.begin(), t.end(), '.'));
  const auto hyphens = static_cast<int>(std::count(t.begin(), t.end(), '-'));
  const auto apostrophes = static_cast<int>(std::count_if(t.begin(), t.end(), [](char c) { return IsCountedApostrophe(static_cast<uint8_t>(c)); }));
  if (apostrophes > 0 && IsElisionLanguage(Language)) {
    if (dots >= 1 && t.back() == '.') {
      const int32_t s = Start, e = End;
      TrimBackDotsAndQuotes();
      t = Word();
      if (!t.empty() && ((t.find('-') == std::string::npos && IsCorrect(t)) ||
                         (t.find('-') != std::string::npos && KeepsCompoundWhole(t)))) {
        return true;
      }
      Start = s;
      End = e;
    } else if (hyphens > 0 && KeepsCompoundWhole(t)) {
      return true;
    }
    SplitAt(true, apostrophes);
    return true;
  }
  if (dots == 0 && hyphens == 0) return true;
  if (hyphens > 0) {
    bool done = false;
    if (dots >= 1 && t.back() == '.') {
      const int32_t s = Start, e = End;
      TrimBackDotsAndQuotes();
      const std::string trimmed = Word();
      if (!trimmed.empty() && trimmed.find('-') != std::string::npos && KeepsCompoundWhole(trimmed)) done = true;
      else {
        Start = s;
        End = e;
      }
    } else if (KeepsCompoundWhole(t)) {
      done = true;
    }
    if (done) return true;
    SplitAt(false, hyphens);
  }
  t = Word();
  const auto remainingDots = static_cast<int>(std::count(t.begin(), t.end(), '.'));
  if (remainingDots > 0) {
    if (remainingDots == 1 && t.back() == '.' && !IsCorrect(t)) {
      TrimBackDotsAndQuotes();  // a sentence-ending dot
    } else if (remainingDots > 1 && !IsCorrect(t)) {
      if (remainingDots > 2 && t.find("...") != std::string::npos) {
        // Two words joined by an ellipsis: read again with the dot as a separator.
        const bool elision = IsElisionLanguage(Language);
        const TScopedWordChars hyphens2({u'-', kNonBreakingHyphen}, TWordCharClass::Word);
        const TScopedWordChars dot({u'.'}, TWordCharClass::Separator);
        const TScopedWordChars quotes({u'\'', u'`', 0x2018, 0x2019},
                                      elision ? TWordCharClass::Separator : TWordCharClass::Word);
        const TTextSpan span = GetWordAtPos(Doc, Pos, Text);
        Start = span.Offset;
        End = span.Offset + span.Length;
        const std::string again = Word();
        if (again.size() == 1 && IsScannerQuote(static_cast<uint8_t>(again[0]))) End = Start;
        Reparsed = true;
        return false;
      }
      const int32_t s = Start, e = End;
      TrimBackDotsAndQuotes();
      const std::string trimmed = Word();
      if (trimmed.empty() || (!IsCorrect(trimmed) && IsInitialism(t))) {
        Start = s;  // an initialism such as U.S.A. keeps its dots
        End = e;
      }
    }
    TrimFrontDotsAndQuotes();
  }
  return true;
}

// Words glued to punctuation without a blank ("word,word") are checked as one.
void TWordParse::Finish() {
  const std::string word = Word();
  if (word.empty() || IsNumberText(word)) return;
  UnextendedStart = Start;
  UnextendedEnd = End;
  if (IsParenthesisedSuffix(Start, End)) return;
  const auto length = static_cast<int32_t>(Text.size());
  if (IsElisionLanguage(Language) && End < length) {
    const char16_t next = Text[static_cast<std::size_t>(End)];
    if (next == u'\'' || next == u'`' || next == 0x2018 || next == 0x2019 || next == 0x00B4) return;
  }
  auto startsApostropheLike = [&](const std::string& w) {
    return !w.empty() && (IsCountedApostrophe(static_cast<uint8_t>(w[0])) || IsApostropheInLanguage(static_cast<uint8_t>(w[0]), Language));
  };
  int32_t at = End;
  while (at < length - 2 && IsGluePunctuation(Text[static_cast<std::size_t>(at)])) {
    ++at;
    const TTextSpan next = GetWordAtPos(Doc, TDocPos{Pos.Par, at}, Text);
    if (next.Length == 0 || next.Offset != at) continue;
    const std::string w = SpanText(next.Offset, next.Offset + next.Length);
    if (w.empty() || IsNumberText(w) || startsApostropheLike(w)) break;
    if (IsParenthesisedSuffix(next.Offset, next.Offset + next.Length)) break;
    End = next.Offset + next.Length;
    at = End;
  }
  at = Start;
  while (at > 1 && IsGluePunctuation(Text[static_cast<std::size_t>(at - 1)])) {
    --at;
    const TTextSpan prev = GetWordAtPos(Doc, TDocPos{Pos.Par, at - 1 >= 0 ? at - 1 : 0}, Text);
    if (prev.Length == 0 || prev.Offset + prev.Length != at) continue;
    const std::string w = SpanText(prev.Offset, prev.Offset + prev.Length);
    if (w.empty() || IsNumberText(w) || startsApostropheLike(w)) break;
    if (IsParenthesisedSuffix(prev.Offset, prev.Offset + prev.Length)) break;
    if (IsElisionLanguage(Language) && (IsCountedApostrophe(static_cast<uint8_t>(w.back())) || static_cast<uint8_t>(w.back()) == 180)) break;
    Start = prev.Offset;
    at = Start;
  }
  Extended = Start != UnextendedStart || End != UnextendedEnd;
}

}  // namespace

StringView TSpellcheckManager::ParagraphText(const TDoc& doc, int32_t par) {
  const TPar& paragraph = doc.Paragraph(par);
  if (!HoldingParagraphTexts || TextPar != &paragraph) {
    TextOfPar = paragraph.PlainText();
    TextPar = HoldingParagraphTexts ? &paragraph : nullptr;
  }
  return TextOfPar;
}

const std::vector<TField*>& TSpellcheckManager::RangeObjectsAround(TDoc& doc, const TDocPos& position) {
  const TPar& paragraph = doc.Paragraph(position.Par);
  if (HoldingParagraphTexts && ObjectsPar == &paragraph) return ObjectsOfPar;
  // The innermost look-ups keep only the objects that hold the position: the objects that
  // reach into any part of the paragraph serve every position in it.
  const TDocRange range = HoldingParagraphTexts ? TDocRange{{position.Par, 0}, {position.Par, paragraph.Length}}
                                                : TDocRange{position, position};
  ObjectsOfPar = CollectRangeObjectsAround(doc, range);
  ObjectsPar = HoldingParagraphTexts ? &paragraph : nullptr;
  return ObjectsOfPar;
}

int32_t TSpellcheckManager::LanguageAt(TDoc& doc, int32_t par, int32_t offset) {
  // A drop cap moves the edge rule to another character: that case keeps the full look-up.
  if (!HoldingParagraphTexts || par < 0 || par >= doc.ParagraphCount() ||
      (doc.Paragraph(par).Flags & ParFlag::StartsWithDropCap))
    return GetLanguageAt(doc, par, offset);
  const TPar& paragraph = doc.Paragraph(par);
  if (LanguagePar != &paragraph) {
    // The same walk as the format of one character, done once for all: a character takes the
    // language tags before the text run that holds it, or before the first object tag at or
    // after it.
    LanguageStretches.clear();
    int32_t language = DefaultCharFormat()[TCharProp::Language];
    int32_t covered = 0;
    auto stretchTo = [&](int32_t end) {
      if (end <= covered) return;
      LanguageStretches.push_back({end, language});
      covered = end;
    };
    ForEachTextItem(
        paragraph.Text.Data(), paragraph.Text.Size(),
        [&](std::size_t, std::size_t run, int32_t pos) {
          stretchTo(pos + static_cast<int32_t>(run));
          return true;
        },
        [&](std::size_t, const TTag& tag, int32_t pos) {
          if (IsObjectTag(tag.Kind)) stretchTo(pos + 1);
          else if (tag.Kind == static_cast<uint8_t>(TCharProp::Language)) language = tag.Value;
          return true;
        });
    LanguageStretches.push_back({INT32_MAX, language});
    LanguagePar = &paragraph;
  }
  const int32_t character = std::clamp(std::clamp(offset, 0, paragraph.Length) - 1, 0, std::max(paragraph.Length - 1, 0));
  const auto stretch = std::upper_bound(LanguageStretches.begin(), LanguageStretches.end(), character,
                                        [](int32_t c, const TLanguageStretch& s) { return c < s.End; });
  return stretch->Language;
}

void TSpellcheckManager::GetNextWord(TDoc& doc, const TDocPos& position, TSpellWord& word, int32_t& language) {
  word = TSpellWord{};
  word.Word.Par = position.Par;
  word.Word.Offset = position.Offset;
  if (position.Par < 0 || position.Par >= doc.ParagraphCount()) return;
  // The word's parses and its checks below read one text of the paragraph.
  const TParagraphTextHold hold(*this);
  if (SpellingOptions() & SpellOption::IgnoreAddresses) {
    TTextSpan address = GetUrlAtPos(doc, position);
    if (address.Length == 0) address = GetFilePathAtPos(doc, position);
    if (address.Length > 0) {
      word.Word = {address.Par, address.Offset, 0, 0, address.Length};
      word.IsUrl = true;
      language = LanguageAt(doc, position.Par, position.Offset);
      return;
    }
  }
  // The document's word boundaries keep addresses whole when that option is on; spelling
  // reads the words inside them.
  const bool addressesAsWords = TextBoundaryServices().TreatAddressesAsWords;
  TextBoundaryServices().TreatAddressesAsWords = false;
  language = ForcedSpellchecker ? ForcedSpellchecker->Language : LanguageAt(doc, position.Par, position.Offset);
  // Two parses at most, the second in the language of the word's first character: they live
  // here rather than on the heap, once for every word a pass reads.
  std::optional<TWordParse> parse(std::in_place, *this, doc, position, language);
  parse->Run();
  if (parse->End > parse->Start && !ForcedSpellchecker) {
    const int32_t first = LanguageAt(doc, position.Par, parse->Start + 1);
    if (first != language) {
      language = first;
      parse.emplace(*this, doc, position, language);
      parse->Run();
    }
  }
  TextBoundaryServices().TreatAddressesAsWords = addressesAsWords;
  int32_t start = parse->Start, end = parse->End;
  if (end <= start || position.Offset < start || position.Offset > end) return;
  TDocPos startPos;
  MakePos(position.Par, start, startPos);
  // A Roman numeral that is a page or section number is no word. A word with a plain ASCII
  // character that is no Roman digit in either case is none (its code page and upper case
  // keep such a character what it is), so only the others are converted to tell.
  const StringView span = ParagraphText(doc, position.Par).substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start));
  const bool mayBeRoman = std::none_of(span.begin(), span.end(), [](char16_t c) {
    return c < 0x80 && StringView(u"IVXLCDMivxlcdm").find(c) == StringView::npos;
  });
  const TSpellingCharset& charset = TSpellingCharset::ForLanguage(static_cast<uint16_t>(language));
  if (mayBeRoman && RomanToInt(charset.Upper(charset.ToAnsi(span)), -1) > 0) {
    const TField* field = FindInnermostField(doc, startPos, nullptr, nullptr, 255, static_cast<uint8_t>(TRangeKind::Field));
    if (field && IsNumberFieldType(field->Type)) return;
  }
  // A word glued to a note mark or a field is cut at it.
  TDocPos last;
  MakePos(position.Par, end - 1, last);
  const bool inNote = doc.GetStoryOfParagraph(position.Par) == TStory::Footnotes ||
                      doc.GetStoryOfParagraph(position.Par) == TStory::Endnotes;
  TDocRange objectRange{};
  const TField* object = nullptr;
  // One collection of the objects around serves the look-ups of the three kinds.
  const std::vector<TField*>& around = RangeObjectsAround(doc, last);
  if (!around.empty()) {
    auto innermost = [&](TRangeKind kind) {
      return FindInnermostFieldAmong(doc, around, last, &objectRange, nullptr, 255, static_cast<uint8_t>(kind));
    };
    object = innermost(TRangeKind::NoteReference);
    if (!object && inNote) object = innermost(TRangeKind::NoteOwnMark);
    if (!object) object = innermost(TRangeKind::Field);
  }
  if (object) {
    if (parse->Extended) {
      start = parse->UnextendedStart;
      end = parse->UnextendedEnd;
    }
    if (objectRange.Start.Par == position.Par && objectRange.Start.Offset > start) end = std::min(end, objectRange.Start.Offset);
    else return;
  }
  if (end <= start) return;
  word.Word = {position.Par, start, 0, 0, end - start};
}

}  // namespace qlx

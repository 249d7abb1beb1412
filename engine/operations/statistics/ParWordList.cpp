/*
 * Splits a paragraph's plain text into words and separators, gathers them sentence by sentence,
 * and turns each sentence into entries for its single words and for the phrases that can be formed
 * from them. The builder walks the text once: TakeCharacter grows a pending word or separator,
 * EndWord moves a finished word into the current sentence, and CloseSentence writes the entries.
 * BuildWordList keeps the result in the paragraph and rebuilds it only when the paragraph's flag
 * says it is not current.
 */
#include "engine/operations/statistics/ParWordList.h"

#include "engine/model/document/Doc.h"
#include "engine/model/paragraphs/Par.h"
#include "engine/operations/text/TextBoundaries.h"
#include "foundation/text/WordChars.h"

#include <algorithm>

namespace qlx {
namespace {

constexpr uint16_t kPrimaryFrench = 0x0C;
constexpr uint16_t kPrimaryItalian = 0x10;

bool IsAsciiDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

bool IsApostropheLike(char16_t c) { return c == u'\'' || c == u'`' || c == 0x2018 || c == 0x2019; }

// These are all turned into a plain double quote before they reach a separator, so
// IsPhraseBreaking needs to test only that one.
bool IsWordListQuotationMark(char16_t c) { return c == 0x201E || c == 0x201C || c == 0x201D || c == 0xAB || c == 0xBB; }

// Characters that stand for a hyphen between two parts of one word.
bool IsHyphenObject(char16_t c) { return c == 15 || c == 0x00AD || c == 0x2011 || c == 30 || c == 31; }

bool IsPhraseBreaking(char16_t c) {
  return c == u'"' || c == u'(' || c == u')' || c == u'[' || c == u']' || c == u'{' || c == u'}';
}

bool IsInteger(const String& word) {
  return !word.empty() && std::all_of(word.begin(), word.end(), IsAsciiDigit);
}

// The word being collected. Start is -1 while no word is open, and Language is the one at its
// first character.
struct TPendingWord {
  String Text;
  int32_t Start = -1;
  uint16_t Language = 0;
};

struct TSentenceWord {
  String Text;
  int32_t Start = 0;
  int32_t End = 0;
  bool NumberOrAbbreviation = false;
  String SeparatorBefore;  // the text between the previous word and this one
};

class TWordListBuilder {
 public:
  TWordListBuilder(TDoc& doc, int32_t parIndex, TParWordList& list) : Doc(doc), ParIndex(parIndex), List(list) {}

  void Build() {
    TPar& par = Doc.Paragraph(ParIndex);
    List.Entries.clear();
    List.Separators.clear();
    // Length includes the paragraph mark, so a length of 1 means there is no text. The loop below
    // stops before the mark for the same reason.
    if (par.Length <= 1) return;
    const String text = par.PlainText();
    const std::vector<int32_t> symbols = par.GetSymbolPositions();
    const std::vector<uint16_t> languages = LanguagesOf(par);
    int32_t sentenceEnd = SentenceEndFrom(0);
    for (int32_t i = 0; i + 1 < par.Length && i < static_cast<int32_t>(text.size()); ++i) {
      if (i >= sentenceEnd) {
        CloseSentence();
        // At least one character is taken before the next sentence check, even if the range found
        // ends at or before i.
        sentenceEnd = std::max(SentenceEndFrom(i), i + 1);
      }
      const bool symbol = std::binary_search(symbols.begin(), symbols.end(), i);
      TakeCharacter(text, i, symbol, languages[static_cast<std::size_t>(i)]);
    }
    CloseSentence();
    // Phrases are appended after all single words of their sentence, so sorting is needed to bring
    // them to their place. Stability keeps the word before the phrases that start with it, and
    // shorter phrases before longer ones.
    std::stable_sort(List.Entries.begin(), List.Entries.end(), [](const TWordListEntry& a, const TWordListEntry& b) {
      return a.Sentence != b.Sentence ? a.Sentence < b.Sentence : a.Start < b.Start;
    });
  }

 private:
  TDoc& Doc;
  int32_t ParIndex;
  TParWordList& List;
  TPendingWord Word;
  String PendingSeparator;
  std::vector<TSentenceWord> Sentence;
  int32_t SentenceNumber = 0;

  // The language in force at every character, read in one walk of the tagged text.
  static std::vector<uint16_t> LanguagesOf(const TPar& par) {
    // One element per position, so the caller can index it with any offset below Length. Text
    // before the first language tag has the default format's language.
    std::vector<uint16_t> languages(static_cast<std::size_t>(std::max(par.Length, 0)), 0);
    uint16_t language = static_cast<uint16_t>(DefaultCharFormat()[TCharProp::Language]);
    ForEachTextItem(
        par.Text.Data(), par.Text.Size(),
        [&](std::size_t, std::size_t run, int32_t pos) {
          for (std::size_t k = 0; k < run && pos + static_cast<int32_t>(k) < par.Length; ++k)
            languages[static_cast<std::size_t>(pos) + k] = language;
          return true;
        },
        [&](std::size_t, const TTag& tag, int32_t pos) {
          if (tag.Kind == static_cast<uint8_t>(TCharProp::Language)) language = static_cast<uint16_t>(tag.Value);
          // An object takes up a position of its own but belongs to no text run, so its language
          // is filled in here.
          if (IsObjectTag(tag.Kind) && pos < par.Length) languages[static_cast<std::size_t>(pos)] = language;
          return true;
        });
    return languages;
  }

  int32_t SentenceEndFrom(int32_t offset) {
    TDocPos pos{};
    pos.Par = ParIndex;
    pos.Offset = offset;
    const TDocRange sentence = GetSentenceRange(Doc, pos);
    // A sentence that ends in another paragraph is cut at the end of this one.
    if (sentence.End.Par != ParIndex) return Doc.Paragraph(ParIndex).Length;
    return sentence.End.Offset;
  }

  void TakeCharacter(const String& text, int32_t i, bool symbol, uint16_t language) {
    char16_t c = text[static_cast<std::size_t>(i)];
    // Objects and symbols end the word and leave a space in the separator, while the hyphen
    // characters leave a "-", which AddPhrases later reads as a join.
    if (ObjectChars().Contains(c) || IsHyphenObject(c)) {
      EndWord(i);
      PendingSeparator += IsHyphenObject(c) ? u'-' : u' ';
      return;
    }
    if (symbol) {
      EndWord(i);
      PendingSeparator += u' ';
      return;
    }
    // Folding apostrophes and quotation marks lets the same word typed with straight or curly
    // marks give the same text. It replaces one character by one, so offsets are not disturbed.
    if (IsApostropheLike(c)) c = u'\'';
    else if (IsWordListQuotationMark(c)) c = u'"';
    // The low ten bits hold the primary language, so regional variants are treated alike: 0x040C
    // and 0x080C both give 0x0C. In French "l'homme" becomes "l" and "homme" with "'" between
    // them; in English "don't" stays whole.
    const uint16_t primary = language & 0x3FF;
    const bool apostropheSeparates = c == u'\'' && (primary == kPrimaryFrench || primary == kPrimaryItalian);
    if ((IsWordSeparator(c) != 0 && c != u'\'') || apostropheSeparates) {
      if (KeepsNumberTogether(text, i, c)) {
        Word.Text += c;
        return;
      }
      EndWord(i);
      // These signs end a word but are not recorded, so "cost $5" has a plain space as its
      // separator.
      if (c != u'#' && c != u'$' && c != 0x20AC) PendingSeparator += c;
      return;
    }
    if (Word.Start < 0) {
      Word.Start = i;
      Word.Language = language;
    }
    Word.Text += c;
  }

  // "1,000.5" and "12:30" stay one word: the mark stands between two digits.
  bool KeepsNumberTogether(const String& text, int32_t i, char16_t c) const {
    if (c != u',' && c != u'.' && c != u'/' && c != u':') return false;
    if (Word.Start < 0 || Word.Text.empty() || !IsAsciiDigit(Word.Text.back())) return false;
    const std::size_t next = static_cast<std::size_t>(i) + 1;
    return next < text.size() && IsAsciiDigit(text[next]);
  }

  // Takes the pending word, whose end offset is exclusive, into the sentence. A word dropped on
  // the way leaves PendingSeparator as it is, so the separators on both sides of it run together
  // before the next word kept.
  void EndWord(int32_t end) {
    if (Word.Start < 0) return;
    TPendingWord word = std::move(Word);
    Word = TPendingWord{};
    TDocPos at{};
    at.Par = ParIndex;
    at.Offset = word.Start;
    // Addresses and paths are not words of the text.
    if (GetUrlOrPathAtPos(Doc, at).Length > 0) return;
    int32_t start = word.Start;
    bool flagged = false;
    if (word.Language != kNoProofingLanguage) {
      // Leading apostrophes would go only when a spelling checker accepts the word without
      // them; with none installed they stay.
      if (!word.Text.empty() && word.Text.back() == u'\'') {
        word.Text.pop_back();
        --end;
      }
      if (word.Text == u"&") return;
      // Only words made entirely of digits are flagged: "2024" is, "1,000" is not. Words in the
      // never-proofed language skip this whole block.
      flagged = IsInteger(word.Text);
    }
    if (word.Text.empty()) return;
    // The first word of a sentence gets a separator in the list only if something stood before it.
    if (!Sentence.empty() || !PendingSeparator.empty()) List.Separators.push_back(TakeSeparator());
    TSentenceWord entry;
    entry.Text = std::move(word.Text);
    entry.Start = start;
    entry.End = end;
    entry.NumberOrAbbreviation = flagged;
    // The first word of a sentence has an empty SeparatorBefore, since no phrase reaches back over
    // a sentence boundary.
    entry.SeparatorBefore = List.Separators.empty() || Sentence.empty() ? String() : List.Separators.back();
    Sentence.push_back(std::move(entry));
  }

  // Shortens each run of spaces to one and empties the pending text. If nothing was recorded, as
  // between "a" and "b" in "a#b", a single space stands in, so phrase words never run together.
  String TakeSeparator() {
    String separator;
    for (char16_t c : PendingSeparator)
      if (!(c == u' ' && !separator.empty() && separator.back() == u' ')) separator += c;
    PendingSeparator.clear();
    return separator.empty() ? String(u" ") : separator;
  }

  void CloseSentence() {
    // The open word must end first, because EndWord uses up the separator that stood before it.
    // What is left after that is trailing and must not leak into the next sentence.
    if (Word.Start >= 0) EndWord(CurrentWordEnd());
    if (!PendingSeparator.empty()) List.Separators.push_back(TakeSeparator());
    // A stretch without words is no sentence of its own: the numbers stay consecutive.
    if (Sentence.empty()) return;
    for (const TSentenceWord& word : Sentence) AddEntry(word.Text, word.Start, word.End, word.NumberOrAbbreviation, false);
    AddPhrases();
    Sentence.clear();
    ++SentenceNumber;
  }

  // Holds because every character taken after Start adds exactly one character to Text, including
  // marks kept inside numbers.
  int32_t CurrentWordEnd() const { return Word.Start + static_cast<int32_t>(Word.Text.size()); }

  // A separator that begins with "-" joins two halves of one hyphenated word: no phrase ends
  // before it nor starts after it.
  static bool IsHyphenJoin(const String& separator) { return !separator.empty() && separator[0] == u'-'; }

  static bool BreaksPhrase(const String& separator) {
    return std::any_of(separator.begin(), separator.end(), IsPhraseBreaking);
  }

  // Adds a phrase for each run of two or more words that neither starts nor ends inside a
  // hyphenated word. With "well", "known", "fact" separated by "-" and " ", it adds "well-known"
  // and "well-known fact", but not "known fact". The text is extended word by word, so each longer
  // phrase reuses the shorter one.
  void AddPhrases() {
    const std::size_t count = Sentence.size();
    for (std::size_t first = 0; first < count; ++first) {
      if (first > 0 && IsHyphenJoin(Sentence[first].SeparatorBefore)) continue;
      String phrase = Sentence[first].Text;
      const std::size_t last = std::min(count - 1, first + kMaxPhraseFollowers);
      for (std::size_t next = first + 1; next <= last; ++next) {
        const String& separator = Sentence[next].SeparatorBefore;
        // Longer phrases from the same first word would contain this separator too, so the search
        // for this start ends here.
        if (BreaksPhrase(separator)) break;
        phrase += separator;
        phrase += Sentence[next].Text;
        // The next word is the other half of this one, so the phrase is extended without being
        // recorded yet.
        if (next + 1 < count && IsHyphenJoin(Sentence[next + 1].SeparatorBefore)) continue;
        AddEntry(phrase, Sentence[first].Start, Sentence[next].End, false, true);
      }
    }
  }

  void AddEntry(const String& text, int32_t start, int32_t end, bool flagged, bool phrase) {
    TWordListEntry entry;
    entry.Text = text;
    entry.Sentence = SentenceNumber;
    entry.Par = ParIndex;
    entry.Start = start;
    entry.End = end;
    entry.NumberOrAbbreviation = flagged;
    entry.Phrase = phrase;
    List.Entries.push_back(std::move(entry));
  }
};

}  // namespace

const TParWordList& BuildWordList(TDoc& doc, int32_t parIndex) {
  TPar& par = doc.Paragraph(parIndex);
  par.NormalizeTags();
  TParWordList& list = par.WordList();
  if (!(par.Flags & ParFlag::WordListCurrent)) {
    TWordListBuilder(doc, parIndex, list).Build();
    par.Flags |= ParFlag::WordListCurrent;
  }
  // Done even for a list that was already current, since the paragraph may have a different index
  // than when the list was built.
  for (TWordListEntry& entry : list.Entries) entry.Par = parIndex;
  return list;
}

}  // namespace qlx

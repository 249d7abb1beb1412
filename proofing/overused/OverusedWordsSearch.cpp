/*
 * Searches the document for words or phrases repeated close together and for sentences with too
 * many words. Each search first lists the words of the body and the notes in reading order, then
 * works on positions in that list. FindRepetition picks a starting word, compares it with the
 * words that follow within the allowed distance, and lets TPhraseGrower extend a match to a
 * phrase. IsRepetition decides what counts as the same word, and IsIgnoredPair drops the pairs the
 * user does not want reported. FindOverlongSentence derives the sentences from the word list and
 * counts their words one sentence at a time.
 */
#include "proofing/overused/OverusedWordsSearch.h"

#include "engine/model/document/Doc.h"
#include "engine/model/paragraphs/LanguageCodePages.h"
#include "engine/model/paragraphs/Par.h"
#include "engine/operations/formatting/InsertionFormat.h"
#include "engine/operations/selection/CollapsedHeadings.h"
#include "engine/operations/selection/SelectionQueries.h"
#include "engine/operations/statistics/DocumentStatistics.h"
#include "engine/operations/statistics/ParWordList.h"
#include "engine/operations/text/TextBoundaries.h"
#include "foundation/text/WordChars.h"
#include "platform/CodePages.h"
#include "platform/Locale.h"
#include "proofing/overused/OverusedWordsData.h"
#include "proofing/words/WordForms.h"

#include <algorithm>

namespace qlx {
namespace {

// Start and End are offsets in the paragraph, End being just past the last character. Text comes
// from the word list and may differ from the paragraph's characters there, for instance in its
// quotes.
struct TSearchWord {
  int32_t Par = 0;
  int32_t Start = 0;
  int32_t End = 0;
  String Text;
};

// The words of the text and the notes in reading order, paragraphs under collapsed headings
// left out; the paragraphs' word lists already hold them with quotes normalised and the
// apostrophes at their ends trimmed.
std::vector<TSearchWord> SearchableWords(TDoc& doc) {
  std::vector<TSearchWord> words;
  const TDocRange range = GetBodyAndNotesRange(doc);
  for (int32_t par = range.Start.Par; par <= range.End.Par && par < doc.ParagraphCount(); ++par) {
    if (IsParagraphHidden(doc, par)) continue;
    const std::size_t first = words.size();
    for (const TWordListEntry& entry : BuildWordList(doc, par).Entries)
      if (!entry.Phrase) words.push_back({par, entry.Start, entry.End, entry.Text});
    // The list runs sentence by sentence; within a paragraph that is already reading order,
    // but the sort keeps it so should sentences ever come out of order.
    std::stable_sort(words.begin() + static_cast<std::ptrdiff_t>(first), words.end(),
                     [](const TSearchWord& a, const TSearchWord& b) { return a.Start < b.Start; });
  }
  return words;
}

// Digits 0 to 9 only: "1984" is a number word, while "3rd" and "3.5" are not, nor is an empty
// text.
bool IsNumberWord(StringView text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char16_t c) { return c >= u'0' && c <= u'9'; });
}

// The language at the word's first character stands for the whole word.
int32_t WordLanguage(TDoc& doc, const TSearchWord& word) {
  return static_cast<int32_t>(GetCharFormatAtPos(doc, TDocPos{word.Par, word.Start})[TCharProp::Language]);
}

// The language data holds words in the language's 8-bit code page.
std::string OverusedBytes(StringView text, int32_t language) {
  const Bytes bytes = platform::EncodeCodePage(AnsiCodePageOfLanguage(static_cast<uint16_t>(language)), text);
  return std::string(bytes.begin(), bytes.end());
}

// Only blanks, hyphens and quotes between two words let a repeated phrase run on over them.
bool IsPhraseGlue(TDoc& doc, const TSearchWord& before, const TSearchWord& after) {
  if (before.Par != after.Par) return false;
  const String text = doc.Paragraph(before.Par).PlainText();
  // Words that touch have nothing between them and pass. A comma or full stop ends the phrase, as
  // does a paragraph change above.
  for (int32_t i = before.End; i < after.Start && i < static_cast<int32_t>(text.size()); ++i) {
    const char16_t c = text[static_cast<std::size_t>(i)];
    const bool blank = c == u' ' || c == 0xA0;
    const bool hyphen = c == u'-' || c == 0x2010 || c == 0x2011 || c == 0xAD || c == 30 || c == 31;
    if (!blank && !hyphen && !QuoteChars().Contains(c)) return false;
  }
  return true;
}

// Both ends are inclusive, and both occurrences hold the same number of words. FirstHi stays below
// SecondLo, so they do not overlap.
struct TPairSpan {
  std::size_t FirstLo, FirstHi, SecondLo, SecondHi;  // word indexes of both occurrences
};

// Keeps references to the document and the word list, so it must not outlive them; FindRepetition
// uses it as a temporary.
class TPhraseGrower {
 public:
  TPhraseGrower(TDoc& doc, const std::vector<TSearchWord>& words, int32_t language, uint8_t flags)
      : Doc(doc), Words(words), Language(language), Flags(flags) {}

  // Grows the pair word by word while both occurrences have a repeating neighbour; a run of
  // number or ignored pairs at the outer end is given back, so a phrase never ends in one.
  bool Grow(TPairSpan& span) {
    const TPairSpan start = span;
    GrowOneWay(span, true);
    GrowOneWay(span, false);
    // Both occurrences grow in step, so looking at the first is enough to tell whether anything
    // was added.
    return span.FirstLo != start.FirstLo || span.FirstHi != start.FirstHi;
  }

 private:
  bool Pairable(std::size_t a, std::size_t b) const {
    return WordLanguage(Doc, Words[a]) != kNoProofingLanguage && WordLanguage(Doc, Words[b]) != kNoProofingLanguage &&
           IsRepetition(Words[a].Text, Words[b].Text, Language, Flags);
  }
  // Such pairs may stand inside a phrase but not at its outer end. In "out of order ... out of
  // order" the "of" stays, because "order" follows it.
  bool Provisional(std::size_t a, std::size_t b) const {
    return IsNumberWord(Words[a].Text) || IsIgnoredPair(Words[a].Text, Words[b].Text, Language);
  }

  // One direction: backward takes the words before both occurrences (the second may not
  // reach the first), forward the words after them (the first may not reach the second).
  void GrowOneWay(TPairSpan& span, bool backward) {
    // kept is the span before the current run of provisional pairs, and open tells whether such a
    // run is at the edge. In English "the big dog the big dog", growing back from "big" takes in
    // "the", an ignored pair by default. Nothing follows it, so the span returns to "big"; growing
    // forward then adds "dog".
    TPairSpan kept = span;
    bool open = false;
    // Going forward, testing the second occurrence is enough, since the first always ends before
    // it.
    while (backward ? span.FirstLo > 0 && span.SecondLo > 0 : span.SecondHi + 1 < Words.size()) {
      const std::size_t a = backward ? span.FirstLo - 1 : span.FirstHi + 1;
      const std::size_t b = backward ? span.SecondLo - 1 : span.SecondHi + 1;
      const std::size_t edgeA = backward ? span.FirstLo : span.FirstHi, edgeB = backward ? span.SecondLo : span.SecondHi;
      // Stops the occurrences from running into each other: in "no no no", the pair of words 0 and
      // 1 cannot grow forward, because word 1 already belongs to the second.
      const bool crosses = backward ? b <= span.FirstHi : a >= span.SecondLo;
      // The glue test wants its words in reading order, and the new word lies before or after the
      // edge depending on the direction; min and max put them right.
      if (crosses || !IsPhraseGlue(Doc, Words[std::min(a, edgeA)], Words[std::max(a, edgeA)]) ||
          !IsPhraseGlue(Doc, Words[std::min(b, edgeB)], Words[std::max(b, edgeB)]) || !Pairable(a, b))
        break;
      const bool provisional = Provisional(a, b);
      // Only the first provisional pair of a run saves the span, so a run of several is given back
      // as a whole.
      if (provisional && !open) kept = span;
      open = provisional;
      (backward ? span.FirstLo : span.FirstHi) = a;
      (backward ? span.SecondLo : span.SecondHi) = b;
    }
    if (open) span = kept;
  }

  TDoc& Doc;
  const std::vector<TSearchWord>& Words;
  int32_t Language;
  uint8_t Flags;
};

TDocRange WordsRange(const std::vector<TSearchWord>& words, std::size_t lo, std::size_t hi) {
  return {TDocPos{words[lo].Par, words[lo].Start}, TDocPos{words[hi].Par, words[hi].End}};
}

// The index of the first word to try, walking from the search's position.
std::ptrdiff_t FirstCandidate(const std::vector<TSearchWord>& words, const TRepetitionSearch& search) {
  const TDocPos& from = search.From;
  auto before = [&](const TSearchWord& w) { return ComparePos(TDocPos{w.Par, w.Start}, from) < 0; };
  const auto at = std::find_if(words.begin(), words.end(), [&](const TSearchWord& w) {
    return w.Par == from.Par && w.Start <= from.Offset && from.Offset <= w.End;
  });
  // Take words at 0-2, 3-7 and 8-12 and a position at 5. Forward gives word 2, as word 1 has
  // already begun; from exactly 3 it would give word 1. Backward gives word 0, or word 1 when the
  // search starts from a selected pair. A result of -1 or the word count means there is nothing to
  // try.
  if (search.Forward) {
    if (at != words.end()) return (at - words.begin()) + (at->Start == from.Offset ? 0 : 1);
    return std::find_if_not(words.begin(), words.end(), before) - words.begin();
  }
  if (at != words.end() && !search.FromSelectedPair) return (at - words.begin()) - 1;
  return (std::find_if_not(words.begin(), words.end(), before) - words.begin()) - 1;
}

}  // namespace

// Equality ignoring case is tested on the Unicode text, before any encoding, and holds whatever
// the flags are. Inflected forms and homophones count only when their flag is set.
bool IsRepetition(StringView a, StringView b, int32_t language, uint8_t flags) {
  if (platform::ToLower(a) == platform::ToLower(b)) return true;
  if (!(flags & (OverusedFlag::InflectedForms | OverusedFlag::Homophones))) return false;
  const std::string x = OverusedBytes(a, language), y = OverusedBytes(b, language);
  if ((flags & OverusedFlag::InflectedForms) && AreFormsOfSameWord(x, y, language)) return true;
  if (flags & OverusedFlag::Homophones) {
    const TOverusedWords_LangData& data = GetOverusedWordsData(language);
    return AreInSameGroup(x, y, data.HomophoneIndex) || AreInSameGroup(x, y, data.CustomHomophoneIndex);
  }
  return false;
}

// The order of the pair does not matter: "an" and "a" match the line "a,an". Whole phrases can be
// passed as well, and FindRepetition does so after growing.
bool IsIgnoredPair(StringView a, StringView b, int32_t language) {
  const TOverusedWords_LangData& data = GetOverusedWordsData(language);
  if (data.IgnoredPairs.empty()) return false;
  const std::string x = TWordGroupIndex::Fold(OverusedBytes(a, language));
  const std::string y = TWordGroupIndex::Fold(OverusedBytes(b, language));
  const std::string forward = x + "," + y, backward = y + "," + x;
  return std::any_of(data.IgnoredPairs.begin(), data.IgnoredPairs.end(), [&](const std::string& line) {
    const std::string folded = TWordGroupIndex::Fold(line);
    return folded == forward || folded == backward;
  });
}

std::optional<TRepetition> FindRepetition(TDoc& doc, const TRepetitionSearch& search) {
  const std::vector<TSearchWord> words = SearchableWords(doc);
  const std::ptrdiff_t count = static_cast<std::ptrdiff_t>(words.size());
  const std::ptrdiff_t step = search.Forward ? 1 : -1;
  // At least the next word is compared, even for a distance of 0. With 3, word 10 is compared with
  // words 11, 12 and 13.
  const std::ptrdiff_t reach = std::max(1, search.MinDistance);
  for (std::ptrdiff_t i = FirstCandidate(words, search); i >= 0 && i < count; i += step) {
    const TSearchWord& first = words[static_cast<std::size_t>(i)];
    // A number does not start a repetition, but it can still become part of a phrase grown from
    // another word.
    if (IsNumberWord(first.Text)) continue;
    const int32_t language = WordLanguage(doc, first);
    if (language == kNoProofingLanguage) continue;
    for (std::ptrdiff_t j = i + 1; j < count && j <= i + reach; ++j) {
      const TSearchWord& second = words[static_cast<std::size_t>(j)];
      if (!IsRepetition(first.Text, second.Text, language, search.Flags) ||
          IsIgnoredPair(first.Text, second.Text, language))
        continue;
      TPairSpan span{static_cast<std::size_t>(i), static_cast<std::size_t>(i), static_cast<std::size_t>(j),
                     static_cast<std::size_t>(j)};
      TRepetition found{WordsRange(words, span.FirstLo, span.FirstHi), WordsRange(words, span.SecondLo, span.SecondHi)};
      if (TPhraseGrower(doc, words, language, search.Flags).Grow(span)) {
        found = {WordsRange(words, span.FirstLo, span.FirstHi), WordsRange(words, span.SecondLo, span.SecondHi)};
        // The grown phrase may be ignored although its single words are not, so it is tested
        // again. The search then goes on with the next starting word instead of a farther partner
        // of this one.
        if (IsIgnoredPair(GetRangeText(doc, found.First, 0), GetRangeText(doc, found.Second, 0), language)) break;
      }
      return found;
    }
  }
  return std::nullopt;
}

std::optional<TOverlongSentence> FindOverlongSentence(TDoc& doc, const TDocPos& from, bool forward, bool hasSelection,
                                                      int32_t minWords) {
  const TDocRange around = GetSentenceRange(doc, from);
  // A bare position at the very start of a sentence includes that sentence in a forward search.
  // From inside it, or with a selection, the search begins after it, so repeated calls move on.
  const bool takeAround = forward && !hasSelection && ComparePos(around.Start, from) >= 0;
  const TDocPos start = takeAround ? from : forward ? around.End : around.Start;
  // Every sentence of the searchable text by the position of its first word, in reading order.
  std::vector<TDocRange> sentences;
  const std::vector<TSearchWord> words = SearchableWords(doc);
  for (const TSearchWord& word : words) {
    const TDocPos at{word.Par, word.Start};
    // A word starting before the end of the last sentence belongs to it, so each sentence is
    // listed once. Sentences without words are not listed.
    if (!sentences.empty() && ComparePos(at, sentences.back().End) < 0) continue;
    sentences.push_back(GetSentenceRange(doc, at));
  }
  // The limit itself counts as too long: with minWords 30, a sentence of 29 words is passed over
  // and one of 30 is returned. Counting happens only as far as the first hit.
  auto worth = [&](const TDocRange& range) -> std::optional<TOverlongSentence> {
    const int32_t count = ComputeStatistics(doc, {range}, TStatisticsMode::Quick).Words;
    if (count < minWords) return std::nullopt;
    return TOverlongSentence{range, count};
  };
  if (forward) {
    for (const TDocRange& range : sentences)
      if (ComparePos(range.Start, start) >= 0)
        if (auto found = worth(range)) return found;
  } else {
    // Starting strictly before the current sentence's start leaves that sentence out, so a
    // backward search moves to an earlier one.
    for (auto it = sentences.rbegin(); it != sentences.rend(); ++it)
      if (ComparePos(it->Start, start) < 0)
        if (auto found = worth(*it)) return found;
  }
  return std::nullopt;
}

}  // namespace qlx

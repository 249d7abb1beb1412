/*
 * Builds the ranked list of completions for the text before the caret and gathers the counts that
 * the ranking reads. BuildCompletionCandidates checks that completing applies at the caret, then
 * TCandidateBuilder::Build finds a matching prefix, prunes and inflects the matches, weighs, sorts
 * and trims them. Those steps share List_, Prefix_ and PrefixStart_, so FindPrefix has to succeed
 * before the others run. In the other direction, NoteFinishedWord records a finished word and its
 * contexts, and NoteChosenCompletion counts a completion that was taken.
 */
#include "proofing/completion/CompletionCandidates.h"

#include "engine/model/document/Doc.h"
#include "engine/model/paragraphs/Par.h"
#include "engine/operations/formatting/InsertionFormat.h"
#include "engine/operations/selection/SelectionQueries.h"
#include "engine/operations/text/Typing.h"
#include "foundation/settings/OptionRecords.h"
#include "foundation/text/WordChars.h"
#include "proofing/completion/WordCache.h"
#include "proofing/spelling/SpellcheckManager.h"
#include "proofing/spelling/Spellchecker.h"

#include <algorithm>
#include <chrono>

namespace qlx {

namespace {

// The prefix is sought in at most the 63 characters before the caret, which bounds the number of
// lookups for each keystroke.
constexpr int32_t kPrefixWindow = 63;
constexpr std::size_t kLongestPhrase = 62;
// Applied twice: a caret offset below 3 ends the request early, and CollectPrefixMatches finds
// nothing for a shorter prefix.
constexpr int32_t kShortestPrefix = 3;
// Primary language ids, compared with the low ten bits of a language id: 0x0409 and 0x0809 both
// give 9.
constexpr int32_t kFrenchPrimary = 12, kEnglishPrimary = 9;
// Checked between paragraphs only, so a paragraph once begun is scanned to its end.
constexpr auto kNearbyScanBudget = std::chrono::milliseconds(50);
// The nearby text read for each keystroke: this many paragraphs on each side of the caret,
// about a page, so that ranking costs a fraction of a keystroke in any document.
constexpr int32_t kNearbyParagraphs = 24;

// Text may differ from the stored entry in case or number, while Source still points at that entry
// so that its typed count can be read. The index holds only as long as TypedWords does not change.
struct TCandidate {
  std::string Text;
  int32_t Source = -1;  // index in the typed words
  int32_t Weight = 0;
};

// Word characters of completion: letters and digits of the paragraph, never a mark.
bool IsCompletionWordChar(char16_t c) { return c > 10 && c != 0xA0 && IsWordSeparator(c) == 0; }
// FindPrefix skips these before the first word of its window, and CaretWordIsCompletable ends a
// word at them.
bool IsQuoteChar(char16_t c) {
  return c == u'"' || c == u'\'' || c == 0x60 || c == 0xAB || c == 0xBB || (c >= 0x2018 && c <= 0x201E);
}

// Apostrophes separate words for the second pass of elision languages (l'ami: "ami").
class TApostrophesAsSeparators {
 public:
  explicit TApostrophesAsSeparators(bool on) : On_(on) {
    if (On_) SetApostropheClass(TApostropheMode::Separator);
  }
  // The apostrophe class is state outside this object. Restoring it here covers each way out of
  // the second pass in Build, early returns included, so later word tests do not inherit the
  // separator setting.
  ~TApostrophesAsSeparators() {
    if (On_) SetApostropheClass(TApostropheMode::FromOptions);
  }

 private:
  bool On_;
};

// -1, 0, 1: the entry before, starting with, or after the prefix in the list's order; an
// entry shorter than the prefix counts as before it when it equals the prefix's start.
int ComparePrefix(const TWordList& list, std::string_view entry, std::string_view prefix) {
  const std::size_t n = std::min(entry.size(), prefix.size());
  // Equality here is that of the list's Compare, which need not be equality of bytes. AsTyped
  // deals with entries whose start differs from the typed prefix.
  const int c = list.Compare(entry.substr(0, n), prefix.substr(0, n));
  if (c != 0) return c < 0 ? -1 : 1;
  return entry.size() < prefix.size() ? -1 : 0;
}

// The range of entries of the list that start with the prefix.
std::pair<std::size_t, std::size_t> PrefixRange(const TWordList& list, std::string_view prefix) {
  // A binary search for the first entry not before the prefix. It relies on the list being sorted
  // by the same Compare that ComparePrefix uses.
  std::size_t lo = 0, hi = list.Count();
  while (lo < hi) {
    const std::size_t mid = (lo + hi) / 2;
    if (ComparePrefix(list, list.Word(mid), prefix) < 0)
      lo = mid + 1;
    else
      hi = mid;
  }
  // Matches lie next to each other in the sorted list, so a walk forward finds the end. With no
  // match both ends are equal and the range is empty.
  std::size_t end = lo;
  while (end < list.Count() && ComparePrefix(list, list.Word(end), prefix) == 0) ++end;
  return {lo, end};
}

// A missing word and a word stored with count 0 both give 0, so callers can add the result without
// a test.
int32_t CountOf(const TWordList& list, std::string_view word) {
  const std::ptrdiff_t at = list.Find(word);
  return at < 0 ? 0 : list.Object(static_cast<std::size_t>(at));
}

// Serves a single request and keeps references to the document and checker, so it must not outlive
// them. Plain_ and Text_ are indexed with the same offsets, which works only while each character
// takes one byte; Build turns down other text.
class TCandidateBuilder {
 public:
  TCandidateBuilder(TDoc& doc, TSpellchecker& checker, int32_t language)
      : Doc_(doc), S_(checker), Charset_(checker.Charset()), Language_(language), Primary_(language & 0x3FF) {}

  bool Build(TCompletionCandidates& out);

 private:
  bool FindPrefix();
  void CollectPrefixMatches(std::string_view prefix);
  std::string AsTyped(std::string_view entry, std::string_view prefix) const;
  void PrunePhrases();
  void AgreeInNumber();
  void WeighByContext();
  void WeighByNearbyUse();
  void Sort();
  void DropTooShort();
  void DropPhrasesOfListedWords();
  bool HasTypedCapitals(const TCandidate& candidate) const;
  bool IsListed(std::string_view text) const;

  TDoc& Doc_;
  TSpellchecker& S_;
  const TSpellingCharset& Charset_;
  int32_t Language_, Primary_;
  String Plain_;
  std::string Text_;
  int32_t Caret_ = 0;
  // An offset in the caret's paragraph, set only when FindPrefix succeeds.
  int32_t PrefixStart_ = 0;
  // Holds the text after NormalizeQuotes, so it may differ from the characters in the document.
  std::string Prefix_;
  bool SentenceStart_ = false;
  std::vector<TCandidate> List_;
};

// Fits a stored entry to the capitals of the prefix. For the entry "house", "hou" keeps it, "HOU"
// gives "HOUSE" and "Hou" gives "House". An entry with capitals of its own is left alone unless
// the prefix is all capitals.
std::string TCandidateBuilder::AsTyped(std::string_view entry, std::string_view prefix) const {
  if (entry.substr(0, prefix.size()) == prefix) return std::string(entry);
  // HasUpper keeps a prefix without a capital letter, such as digits alone, from turning the whole
  // entry into capitals.
  if (Charset_.IsAllUpper(prefix) && Charset_.HasUpper(prefix)) return Charset_.Upper(entry);
  if (Charset_.StartsUpper(prefix) && Charset_.IsAllLower(entry)) return Charset_.UpperFirst(entry);
  return std::string(entry);
}

// Replaces List_ with the matches for this prefix. An empty List_ afterwards is the signal on
// which FindPrefix moves on to a shorter prefix.
void TCandidateBuilder::CollectPrefixMatches(std::string_view prefix) {
  List_.clear();
  if (static_cast<int32_t>(prefix.size()) < kShortestPrefix) return;
  const auto [first, last] = PrefixRange(S_.TypedWords, prefix);
  for (std::size_t i = first; i < last; ++i) {
    const std::string& entry = S_.TypedWords.Word(i);
    if (entry.size() >= prefix.size()) List_.push_back({AsTyped(entry, prefix), static_cast<int32_t>(i), 0});
  }
}

bool TCandidateBuilder::FindPrefix() {
  int32_t start = std::max(0, Caret_ - kPrefixWindow);
  auto at = [&](int32_t i) { return Plain_[static_cast<std::size_t>(i)]; };
  // A window that starts inside a word starts after it.
  if (start > 0 && IsCompletionWordChar(at(start - 1)) && IsCompletionWordChar(at(start)))
    while (start < Caret_ && IsCompletionWordChar(at(start))) ++start;
  while (start < Caret_ && (!IsCompletionWordChar(at(start)) || IsQuoteChar(at(start)))) ++start;
  while (start < Caret_) {
    std::string prefix = Text_.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(Caret_ - start));
    // Quotes are brought to one form before the lookup, as CollectWordContexts does before it
    // counts contexts.
    NormalizeQuotes(prefix, Language_);
    CollectPrefixMatches(prefix);
    if (!List_.empty()) {
      PrefixStart_ = start;
      Prefix_ = std::move(prefix);
      return true;
    }
    // The longest typed phrase that matches wins: drop the first word and try again.
    while (start < Caret_ && IsCompletionWordChar(at(start))) ++start;
    while (start < Caret_ && !IsCompletionWordChar(at(start))) ++start;
  }
  return false;
}

// At a sentence start a capital may be owed to the position alone, so the answer there is false.
// PrunePhrases and DropPhrasesOfListedWords both keep a phrase for which this holds.
bool TCandidateBuilder::HasTypedCapitals(const TCandidate& c) const {
  return !Charset_.IsAllLower(c.Text) && c.Text.compare(0, Prefix_.size(), Prefix_) == 0 && !SentenceStart_;
}

bool TCandidateBuilder::IsListed(std::string_view text) const {
  return std::any_of(List_.begin(), List_.end(), [&](const TCandidate& c) { return c.Text == text; });
}

// Drops a phrase when a chosen entry with the same prefix goes another way and has a higher count.
// For the prefix "goo", "good morning" typed twice goes if "good night" was chosen five times, but
// stays if that was chosen twice.
void TCandidateBuilder::PrunePhrases() {
  const auto [first, last] = PrefixRange(S_.ChosenWords, Prefix_);
  std::erase_if(List_, [&, first = first, last = last](const TCandidate& c) {
    if (c.Text.find(' ') == std::string::npos || c.Text.size() <= Prefix_.size() || HasTypedCapitals(c)) return false;
    const int32_t typedCount = c.Source >= 0 ? S_.TypedWords.Object(static_cast<std::size_t>(c.Source)) : 0;
    for (std::size_t i = first; i < last; ++i) {
      const std::string& other = S_.ChosenWords.Word(i);
      const std::size_t n = std::min(other.size(), c.Text.size());
      // Comparing over the shorter length means that an entry which merely begins or extends the
      // phrase is no rival: "good" against "good morning" compares only "good".
      if (other.size() > Prefix_.size() && S_.ChosenWords.Compare(other.substr(0, n), c.Text.substr(0, n)) != 0 &&
          S_.ChosenWords.Object(i) > typedCount)
        return true;
    }
    return false;
  });
}

// Fits the candidates to the number of the word or two words before the prefix. New forms keep the
// Source and Weight of the entry they came from, so they still rank by its typed count.
void TCandidateBuilder::AgreeInNumber() {
  if (Primary_ != kEnglishPrimary && Primary_ != kFrenchPrimary) return;
  // The word before the prefix, and the two words before it, in lower case.
  int32_t end = PrefixStart_;
  while (end > 0 && !IsCompletionWordChar(Plain_[static_cast<std::size_t>(end - 1)])) --end;
  int32_t start = end;
  while (start > 0 && IsCompletionWordChar(Plain_[static_cast<std::size_t>(start - 1)])) --start;
  if (start == end) return;
  const std::string one = Charset_.Lower(Text_.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start)));
  // Only blanks may join the two words. A comma or another mark before the last word leaves the
  // pair empty, and the lookup then uses the last word alone.
  int32_t start2 = start;
  while (start2 > 0 && Plain_[static_cast<std::size_t>(start2 - 1)] == u' ') --start2;
  const int32_t end2 = start2;
  while (start2 > 0 && IsCompletionWordChar(Plain_[static_cast<std::size_t>(start2 - 1)])) --start2;
  const std::string two =
      start2 < end2 ? Charset_.Lower(Text_.substr(static_cast<std::size_t>(start2), static_cast<std::size_t>(end - start2))) : "";
  auto in = [&](const TWordList& list) { return list.Find(one) >= 0 || (!two.empty() && list.Find(two) >= 0); };
  // Singular is settled first, so text found in both determiner lists is treated as singular.
  const bool singular = in(S_.SingularDeterminers);
  auto correct = [&](const std::string& w) { return S_.CheckWord(w, nullptr, true, nullptr, Language_) == 0; };
  if (!singular && in(S_.PluralDeterminers)) {
    // The result is built apart from List_, because IsListed must still see the whole old list and
    // growing List_ would break the loop over it.
    std::vector<TCandidate> result;
    for (TCandidate& c : List_) {
      const char lastChar = c.Text.empty() ? 0 : c.Text.back();
      // A final "s" is taken as a plural already, without asking the checker, so "glass" passes
      // through unchanged.
      if (lastChar == 's' || lastChar == 'S') {
        result.push_back(c);
        continue;
      }
      const std::string plural = c.Text + (Charset_.IsAllUpper(c.Text) ? "S" : "s");
      // A plural that the checker rejects is not offered; the candidate stays as it was.
      if (!correct(plural)) {
        result.push_back(c);
        continue;
      }
      // English offers both forms, "apple" followed by "apples". French offers the plural alone;
      // if that is already listed, the singular is dropped and the listed plural remains through
      // the branch for a final "s".
      if (Primary_ == kEnglishPrimary) {
        result.push_back(c);
        if (!IsListed(plural)) result.push_back({plural, c.Source, c.Weight});
      } else if (!IsListed(plural)) {
        result.push_back({plural, c.Source, c.Weight});
      }
    }
    List_ = std::move(result);
  } else if (singular) {
    std::vector<TCandidate> result;
    for (TCandidate& c : List_) {
      const char lastChar = c.Text.empty() ? 0 : c.Text.back();
      const std::string stem = c.Text.substr(0, c.Text.empty() ? 0 : c.Text.size() - 1);
      // The length test stops the singular from being shorter than what was typed: with the prefix
      // "cars", "cars" is not cut to "car". The checker keeps words such as "bus", whose shortened
      // form is no word.
      if ((lastChar == 's' || lastChar == 'S') && stem.size() >= Prefix_.size() && correct(stem)) {
        if (!IsListed(stem)) result.push_back({stem, c.Source, c.Weight});
      } else {
        result.push_back(c);
      }
    }
    List_ = std::move(result);
  }
}

// Weighs each candidate by how often it was counted after the same words. For "the last yea" and
// "year", a count of 1 for "the last year" and 3 for "last year" gives 60 + 60 = 120. Separators
// belong to the key, so a second blank makes a different context.
void TCandidateBuilder::WeighByContext() {
  // C1: the last word before the prefix with the separators after it; C2: the two last.
  auto wordStartBefore = [&](int32_t pos) {
    while (pos > 0 && !IsCompletionWordChar(Plain_[static_cast<std::size_t>(pos - 1)])) --pos;
    while (pos > 0 && IsCompletionWordChar(Plain_[static_cast<std::size_t>(pos - 1)])) --pos;
    return pos;
  };
  const int32_t c1Start = wordStartBefore(PrefixStart_);
  const int32_t c2Start = c1Start > 0 ? wordStartBefore(c1Start) : c1Start;
  const std::string c1 = Text_.substr(static_cast<std::size_t>(c1Start), static_cast<std::size_t>(PrefixStart_ - c1Start));
  const std::string c2 = Text_.substr(static_cast<std::size_t>(c2Start), static_cast<std::size_t>(PrefixStart_ - c2Start));
  bool any = false;
  for (TCandidate& c : List_) {
    c.Weight = 0;
    if (!c2.empty() && c2 != c1) c.Weight += 60 * CountOf(S_.ChosenWords, c2 + c.Text);
    // With a single word before the prefix C1 equals C2. The pair is then counted once at 20, and
    // the test above leaves out the 60.
    if (!c1.empty() && c1.size() < c2.size() + (c2 == c1 ? 1 : 0)) c.Weight += 20 * CountOf(S_.ChosenWords, c1 + c.Text);
    any = any || c.Weight > 0;
  }
  // Typed counts step in only when no candidate has a known context, so the two scales never mix
  // in one list. The added 1 gives entries stored with count 0 a weight above zero.
  if (!any)
    for (TCandidate& c : List_)
      c.Weight = (c.Source >= 0 ? S_.TypedWords.Object(static_cast<std::size_t>(c.Source)) : 0) + 1;
}

// Adds to the context weights, so it must follow WeighByContext, which resets them. A nearby use
// of a candidate word adds 3 and one of a phrase adds 1.
void TCandidateBuilder::WeighByNearbyUse() {
  const auto deadline = std::chrono::steady_clock::now() + kNearbyScanBudget;
  const int32_t caretPar = Doc_.Caret.Par;
  const int32_t count = Doc_.ParagraphCount();
  // Candidates and words meet in lower case, byte for byte: no collation per word.
  std::vector<std::string> lowered;
  // Runs parallel to List_: an index found here is used there, so List_ must not be reordered or
  // resized during the scan.
  for (const TCandidate& c : List_) lowered.push_back(Charset_.Lower(c.Text));
  auto candidateIndex = [&](std::string_view text) -> int {
    for (std::size_t i = 0; i < lowered.size(); ++i)
      if (lowered[i].size() == text.size() && lowered[i] == text) return static_cast<int>(i);
    return -1;
  };
  for (int32_t step = 0; step < 2 * kNearbyParagraphs; ++step) {
    if (std::chrono::steady_clock::now() > deadline) break;
    // Steps 0, 1, 2, 3 give the offsets 0, -1, 1, -2, so the nearest paragraphs are read first and
    // a spent budget costs only the farther ones.
    const int32_t par = caretPar + ((step % 2 == 0) ? step / 2 : -(step / 2 + 1));
    if (par < 0 || par >= count) continue;
    const String plain = Doc_.Paragraph(par).PlainText();
    std::string text = Charset_.Lower(S_.ToAnsi(plain));
    NormalizeQuotes(text, Language_);
    auto wordChar = [&](std::size_t i) { return IsCompletionWordChar(plain[i]); };
    for (std::size_t i = 0; i < plain.size();) {
      if (!wordChar(i)) {
        ++i;
        continue;
      }
      std::size_t end = i;
      while (end < plain.size() && wordChar(end)) ++end;
      // The word that ends at the caret is the one being typed and must not count as a use of
      // itself.
      const bool atCaret = par == caretPar && static_cast<int32_t>(end) == Caret_;
      if (!atCaret) {
        int shorter = candidateIndex(std::string_view(text).substr(i, end - i));
        if (shorter >= 0) List_[static_cast<std::size_t>(shorter)].Weight += 3;
        // Phrases: the word extended word by word over single blanks ("-" joins words here).
        std::size_t phraseEnd = end;
        while (phraseEnd + 1 < plain.size() && plain[phraseEnd] == u' ' && wordChar(phraseEnd + 1)) {
          std::size_t next = phraseEnd + 1;
          while (next < plain.size() && (wordChar(next) || plain[next] == u'-')) ++next;
          if (next - i > kLongestPhrase) break;
          phraseEnd = next;
          const int phrase = candidateIndex(std::string_view(text).substr(i, phraseEnd - i));
          if (phrase >= 0) {
            List_[static_cast<std::size_t>(phrase)].Weight += 1;
            // The phrase takes over the use credited to its shorter start. If "good" and "good
            // morning" are both listed, the text "good morning" gives "good" 3 and takes them
            // back, and gives the phrase 1.
            if (shorter >= 0) List_[static_cast<std::size_t>(shorter)].Weight -= 3;
            shorter = phrase;
          }
        }
      }
      // Goes on after the first word, not after the phrase, so words and phrases that begin inside
      // the phrase are counted too.
      i = end;
    }
  }
}

// Higher weight comes first, then the higher typed count, then the shorter text. The stable sort
// keeps the earlier order for full ties.
void TCandidateBuilder::Sort() {
  auto better = [&](const TCandidate& a, const TCandidate& b) {
    if (a.Weight != b.Weight) return a.Weight > b.Weight;
    const int32_t ca = a.Source >= 0 ? S_.TypedWords.Object(static_cast<std::size_t>(a.Source)) : 0;
    const int32_t cb = b.Source >= 0 ? S_.TypedWords.Object(static_cast<std::size_t>(b.Source)) : 0;
    if (ca != cb) return ca > cb;
    return a.Text.size() < b.Text.size();
  };
  std::stable_sort(List_.begin(), List_.end(), better);
}

// Removes candidates that add fewer characters than the option asks for. The clamp demands at
// least one, so a candidate no longer than the prefix goes as well.
void TCandidateBuilder::DropTooShort() {
  const auto wanted = static_cast<std::size_t>(Prefix_.size()) +
                      static_cast<std::size_t>(std::clamp(EditOptions().VuradUrar_SuggAddedLength, 1, 20));
  for (std::size_t i = List_.size(); i-- > 0;) {
    if (List_[i].Text.size() >= wanted) continue;
    // Weaker candidates right behind a dropped one go with it. A dropped weight of 10 gives (500 +
    // 50) / 100 = 5, so followers below 5 are erased up to the first that reaches 5.
    const int32_t half = (List_[i].Weight * 50 + 50) / 100;
    List_.erase(List_.begin() + static_cast<std::ptrdiff_t>(i));
    while (i < List_.size() && List_[i].Weight < half) List_.erase(List_.begin() + static_cast<std::ptrdiff_t>(i));
  }
}

// Drops a phrase when its first word is listed above it, as typing can go on from that word.
// Phrases with typed capitals, or whose first word has a capital, stay unless a sentence starts
// here.
void TCandidateBuilder::DropPhrasesOfListedWords() {
  for (std::size_t i = List_.size(); i-- > 1;) {
    const std::string& phrase = List_[i].Text;
    const std::size_t blank = phrase.find(' ');
    if (blank == std::string::npos) continue;
    const std::string firstWord = phrase.substr(0, blank);
    for (std::size_t j = 0; j < i; ++j) {
      if (S_.TypedWords.Compare(List_[j].Text, firstWord) != 0) continue;
      if (SentenceStart_ || (Charset_.IsAllLower(firstWord) && !HasTypedCapitals(List_[i]))) {
        List_.erase(List_.begin() + static_cast<std::ptrdiff_t>(i));
        // The erase ends the life of the phrase reference and shifts later entries, so the inner
        // loop must stop at once.
        break;
      }
    }
  }
}

bool TCandidateBuilder::Build(TCompletionCandidates& out) {
  Caret_ = Doc_.Caret.Offset;
  Plain_ = Doc_.Paragraph(Doc_.Caret.Par).PlainText();
  // Later steps use one offset for both Plain_ and Text_. In UTF-8 a letter such as "é" takes two
  // bytes and would shift each position after it.
  if (Charset_.IsUtf8() || Caret_ > static_cast<int32_t>(Plain_.size())) return false;
  Text_ = S_.ToAnsi(Plain_);
  if (Text_.size() != Plain_.size()) return false;
  const std::size_t limit = Primary_ == kFrenchPrimary ? 10 : 6;
  for (int pass = 0; pass < 2; ++pass) {
    // The second pass also runs when the first found matches but the later steps dropped them all.
    if (pass == 1 && !(List_.empty() && IsElisionLanguage(Language_))) break;
    TApostrophesAsSeparators apostrophes(pass == 1);
    List_.clear();
    if (!FindPrefix()) continue;
    // Text directly after a period, as in "name.ext", gets no completion, and the second pass is
    // not tried either.
    if (PrefixStart_ > 0 && Plain_[static_cast<std::size_t>(PrefixStart_ - 1)] == u'.') return false;
    // Must be set before PrunePhrases, which reads it through HasTypedCapitals.
    SentenceStart_ = IsSentenceStart(Doc_, TDocPos{Doc_.Caret.Par, PrefixStart_});
    PrunePhrases();
    AgreeInNumber();
    if (List_.size() > 1) {
      WeighByContext();
      WeighByNearbyUse();
      Sort();
    }
    DropTooShort();
    DropPhrasesOfListedWords();
    if (List_.size() > limit) List_.resize(limit);
  }
  if (List_.empty()) return false;
  // The length comes from document offsets, not from Prefix_, because the span names the text in
  // the document that is to be replaced.
  out.Prefix = TTextSpan{Doc_.Caret.Par, PrefixStart_, Caret_ - PrefixStart_};
  out.Checker = &S_;
  for (const TCandidate& c : List_) {
    out.Candidates.push_back(S_.ToWide(c.Text));
    out.Weights.push_back(c.Weight);
  }
  return true;
}

// A word character follows the caret: completing is worth it only when the word as it
// stands is wrong and what follows the caret is a word (or a word typed before).
bool CaretWordIsCompletable(TSpellchecker& checker, const String& plain, int32_t caret, int32_t language) {
  auto wordChar = [&](int32_t i) {
    return i >= 0 && i < static_cast<int32_t>(plain.size()) && IsCompletionWordChar(plain[static_cast<std::size_t>(i)]) &&
           !IsQuoteChar(plain[static_cast<std::size_t>(i)]);
  };
  int32_t end = caret, start = caret;
  while (wordChar(end)) ++end;
  // The caller comes here only when a word character follows the caret, so an empty rest means
  // that this character is a quote. The typed word ends there and can be completed.
  if (end == caret) return true;
  while (wordChar(start - 1)) --start;
  const std::string rest = checker.ToAnsi(StringView(plain).substr(static_cast<std::size_t>(caret), static_cast<std::size_t>(end - caret)));
  const std::string whole = checker.ToAnsi(StringView(plain).substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start)));
  // The flags belong to the general options that other code shares. Their low four bits are
  // cleared for these two checks only, so no return may come between here and the restoring line.
  const uint16_t saved = GeneralOptions().SCFlags;
  GeneralOptions().SCFlags &= ~0x000Fu;
  const bool wholeCorrect = checker.CheckWord(whole, nullptr, true, nullptr, language) == 0;
  const bool restCorrect = !wholeCorrect && checker.CheckWord(rest, nullptr, true, nullptr, language) == 0;
  GeneralOptions().SCFlags = saved;
  if (wholeCorrect) return false;
  // With the caret after "gre" in "grehouse", the whole is wrong but "house" is a word, so "gre"
  // counts as a new word typed in front of it.
  return restCorrect || checker.TypedWords.Find(rest) >= 0;
}

}  // namespace

bool WordCompletionEnabled() { return (GeneralOptions().Flags & kGeneralFlagsWordCompletion) != 0; }

TCompletionCandidates BuildCompletionCandidates(TDoc& doc) {
  TCompletionCandidates result;
  if (!WordCompletionEnabled() || HasSelection(doc) || doc.Caret.Offset < kShortestPrefix || OvertypeState() == 1)
    return result;
  if (!SpellcheckManagerExists() || doc.Caret.Par < 0 || doc.Caret.Par >= doc.ParagraphCount()) return result;
  const int32_t language = GetLanguageAt(doc, doc.Caret.Par, doc.Caret.Offset);
  TSpellchecker* checker = GetSpellcheckManager().GetSpellchecker(language, true);
  // While the word cache is loading nothing is offered, so that a keystroke does not wait for it.
  if (!checker || IsWordCacheLoading(*checker) || checker->TypedWords.Empty()) return result;
  const String plain = doc.Paragraph(doc.Caret.Par).PlainText();
  const int32_t caret = doc.Caret.Offset;
  // The offset is at least 3 by now, so the index before the caret cannot be negative.
  if (caret > static_cast<int32_t>(plain.size()) || !IsCompletionWordChar(plain[static_cast<std::size_t>(caret - 1)]))
    return result;
  // The 2 stands in for a missing character at the end of the paragraph; IsCompletionWordChar
  // accepts nothing up to 10.
  const char16_t after = caret < static_cast<int32_t>(plain.size()) ? plain[static_cast<std::size_t>(caret)] : 2;
  if (IsCompletionWordChar(after) && !CaretWordIsCompletable(*checker, plain, caret, language)) return result;
  TCandidateBuilder builder(doc, *checker, language);
  if (!builder.Build(result)) return {};
  return result;
}

// Walks back from the word one word at a time and counts the text from there to the word's end.
// For "the last year" and the word "year" it counts "last year", then "the last year".
void CollectWordContexts(TDoc& doc, const TTextSpan& word, TSpellchecker& checker) {
  if (word.Length <= 2) return;
  const String plain = doc.Paragraph(word.Par).PlainText();
  if (word.Offset + word.Length > static_cast<int32_t>(plain.size())) return;
  std::string text = checker.ToAnsi(StringView(plain).substr(0, static_cast<std::size_t>(word.Offset + word.Length)));
  NormalizeQuotes(text, checker.Language);
  auto isWord = [&](int32_t i) { return IsCompletionWordChar(plain[static_cast<std::size_t>(i)]); };
  int32_t start = word.Offset;
  for (int context = 0; context < 2; ++context) {
    int32_t s = start;
    while (s > 0 && !isWord(s - 1) && plain[static_cast<std::size_t>(s - 1)] > 10) --s;
    // Stops at the paragraph start or at a control character, as there is no earlier word to join.
    if (s == start || s == 0 || !isWord(s - 1)) return;
    while (s > 0 && isWord(s - 1)) --s;
    start = s;
    CountChosenWord(checker, std::string_view(text).substr(static_cast<std::size_t>(start)));
    // Another context needs at least one letter and one separator before this point.
    if (start < 2) return;
  }
}

void NoteFinishedWord(TDoc& doc) {
  if (!SpellcheckManagerExists() || !DocumentKeepsTypedWords(doc)) return;
  if ((GeneralOptions().Flags & kGeneralFlagsCompletionSkipsEncrypted) && !doc.ScrambledPassword.empty()) return;
  const TDocPos caret = doc.Caret;
  if (caret.Offset < 2 || caret.Par < 0 || caret.Par >= doc.ParagraphCount()) return;
  // The position before the caret is that of the separator, which is where the finished word ends.
  // After "cats " the caret is at 5, and the word has offset 0 and length 4.
  const TTextSpan word = GetWordAtPos(doc, TDocPos{caret.Par, caret.Offset - 1});
  // The word ends right before the separator just typed.
  if (word.Length < 3 || word.Par != caret.Par || word.Offset + word.Length != caret.Offset - 1) return;
  const int32_t language = GetLanguageAt(doc, word.Par, word.Offset + 1);
  TSpellchecker* checker = GetSpellcheckManager().GetSpellchecker(language, true);
  if (!checker || !checker->VuradUrarCollectsWords) return;
  const String plain = doc.Paragraph(word.Par).PlainText();
  const std::string text =
      checker->ToAnsi(StringView(plain).substr(static_cast<std::size_t>(word.Offset), static_cast<std::size_t>(word.Length)));
  // Words that the checker rejects are not collected, so misspellings do not come back as
  // completions.
  if (checker->CheckWord(text, nullptr, true, nullptr, language) != 0) return;
  // The lexicon's form is remembered: a capital that only a sentence start gave goes.
  const std::string lower = checker->Charset().Lower(text);
  // "House" is stored as "house" when the checker accepts that form; a name whose lower-case form
  // it rejects keeps its capital.
  const bool lowerIsWord = lower != text && checker->CheckWord(lower, nullptr, true, nullptr, language) == 0;
  CollectTypedWord(*checker, lowerIsWord ? lower : text);
  // The contexts are read from the document again, so they keep the capitals as typed.
  CollectWordContexts(doc, word, *checker);
}

void NoteChosenCompletion(TSpellchecker& checker, const String& candidate) {
  CountChosenWord(checker, checker.ToAnsi(candidate));
  checker.SettingsModified = true;
}

}  // namespace qlx

/*
 * Decides whether a word is spelt correctly and gathers suggestions when it is not. CheckWord
 * normalizes the word, asks the caches and the skip options, then passes it to LookupAndSuggest,
 * which tries the Change All pairs, the forbidden forms and the checker's lexicons through a
 * TWordLookup. A failed English or Dutch word is tried again without its clitic ending, and the
 * suggestions for the stem get the ending back. The checker owns the lexicons, caches and
 * autocorrect pairs, while a TWordLookup holds the state of one lookup, and its mode flags decide
 * whether a match is accepted, collected or searched by wildcard.
 */
#include "proofing/spelling/WordLookup.h"

#include "foundation/text/NumberTexts.h"
#include "platform/SpellEngine.h"
#include "platform/Unicode.h"
#include "proofing/spelling/AutocorrectSource.h"
#include "proofing/spelling/SpellcheckManager.h"
#include "proofing/words/WordCase.h"

#include <algorithm>

namespace qlx {

namespace {

// Stands for the one unknown character of a pattern; SearchPattern cuts the pattern at the first
// one.
constexpr char kWildcard = '\x01';
constexpr int32_t kLargestRomanNumeral = 2500;
// Used as a rule language: its low ten bits are 12, as for 1036, so the primary language alone
// cannot tell the two apart.
constexpr int32_t kFrenchCanadian = 3084;
constexpr int32_t kSwissGerman = 2055;
// A cache of misspellings that grows past this many words starts again (a document of
// random letters must not fill the memory).
constexpr std::size_t kMisspeltCacheMostWords = 65536;

// Compares as many bytes as the ending has, in lower case, so "JOHN'S" ends with "'s".
bool EndsWithIgnoringCase(std::string_view word, std::string_view ending, const TSpellingCharset& charset) {
  if (word.size() < ending.size()) return false;
  return charset.Lower(word.substr(word.size() - ending.size())) == charset.Lower(ending);
}

// The clitic endings of English (and, for Dutch, only the last but one), in the order tried.
const std::vector<std::string_view>& CliticEndings(int32_t primary) {
  // No two of these can end the same word, so the order does not change which one is found.
  static const std::vector<std::string_view> english = {"'", "'d", "'ll", "'re", "'s", "'ve"};
  static const std::vector<std::string_view> dutch = {"'s"};
  return primary == 19 ? dutch : english;
}

// Capitals only: "MMD" (2500) passes, "MMDI" (2501) and "iv" do not.
bool IsRomanNumeralWord(std::string_view word) {
  if (word.empty()) return false;
  for (const char c : word) {
    if (std::string_view("CDILMVX").find(c) == std::string_view::npos) return false;
  }
  const int32_t value = RomanToInt(word, -1);
  return value > 0 && value <= kLargestRomanNumeral;
}

// Whether the entry is the pattern with its wildcard replaced by one character of the
// alphabet: the same number of characters, the parts around the wildcard equal to the
// pattern's (without regard to case), and the character in between one the search may try.
// The bisection only narrows the entries down; this is the test that admits one.
bool EntryFitsPattern(std::string_view entry, std::string_view head, std::string_view tail, std::size_t patternChars,
                      const std::vector<std::string>& alphabet, const TLexiconCollation& order) {
  const TSpellingCharset& charset = order.Charset();
  // Tested first because the walk below steps over as many characters as the head has and then one
  // more; an equal count keeps it inside the entry.
  if (charset.CharCount(entry) != patternChars) return false;
  const std::size_t headChars = charset.CharCount(head);
  std::size_t at = 0;
  // The position is found by characters, not by the head's byte length, since the same letters in
  // another case may take a different number of bytes.
  for (std::size_t c = 0; c < headChars; ++c) at += charset.CharLength(entry, at);
  const std::size_t middle = charset.CharLength(entry, at);
  if (!order.Equal(entry.substr(0, at), head) || !order.Equal(entry.substr(at + middle), tail)) return false;
  const std::string_view filled = entry.substr(at, middle);
  // Needs the alphabet sorted by this same order, as does the bisection in SearchPattern.
  return std::binary_search(alphabet.begin(), alphabet.end(), filled,
                            [&order](std::string_view a, std::string_view b) { return order.Compare(a, b) < 0; });
}

}  // namespace

// --- text helpers ---

bool IsApostropheInLanguage(uint8_t b, int32_t language) {
  if (b == 39 || b == 96 || b == 145 || b == 146) return true;
  // Byte 180 counts as an apostrophe only where the code page maps it to the acute accent and back
  // again; with a UTF-8 charset the answer is no.
  if (b != 180) return false;
  // Asked for every byte of every word checked: the answer, fixed by the language's code page,
  // is worked out once for the language last asked about.
  thread_local int32_t answeredLanguage = -1;
  thread_local bool answer = false;
  // The remembered pair belongs to the thread, so no lock is needed. Text that switches between
  // two languages recomputes the answer at each switch.
  if (language != answeredLanguage) {
    const TSpellingCharset& charset = TSpellingCharset::ForLanguage(static_cast<uint16_t>(language));
    const std::string byte(1, static_cast<char>(180));
    answer = !charset.IsUtf8() && charset.ToAnsi(charset.ToWide(byte)) == byte && charset.ToWide(byte) == u"\u00B4";
    answeredLanguage = language;
  }
  return answer;
}

// Works byte by byte and in place, so the length stays the same. LookupInWordList uses it to offer
// autocorrect replacements with straight quotes.
void NormalizeQuotes(std::string& text, int32_t language) {
  for (char& c : text) {
    const auto b = static_cast<uint8_t>(c);
    if (b == 132 || b == 147 || b == 148 || b == 171 || b == 187) {
      c = '"';
    } else if (IsApostropheInLanguage(b, language)) {
      c = '\'';
    }
  }
}

// The low ten bits of a language id are its primary language: 1036 and 3084 both give 12, French;
// 16 is Italian.
bool IsElisionLanguage(int32_t language) {
  const int32_t primary = language & 0x3FF;
  return primary == 12 || primary == 16;
}

// Returns whether something was replaced. CheckWord remembers that, so that its suggestions can
// get their ligatures back.
bool ExpandLigatures(std::string& text, const TSpellingCharset& charset) {
  if (charset.CodePage() != 1252) return false;
  // Asked for every word checked, and nearly no word holds a ligature: the copy is made only
  // for one that does.
  const auto isLigature = [](char c) {
    const auto b = static_cast<uint8_t>(c);
    return b == 156 || b == 230 || b == 140 || b == 198;
  };
  if (std::none_of(text.begin(), text.end(), isLigature)) return false;
  // Decides how a leading capital ligature is spelt out: byte 140 before "uvre" gives "Oeuvre",
  // before "UVRE" it gives "OEUVRE". Standing alone it gives "Oe".
  const bool restLower = text.size() < 2 || !charset.HasUpper(std::string_view(text).substr(1));
  std::string out;
  // An expansion adds one byte, so room for four of them avoids growing the string in ordinary
  // words.
  out.reserve(text.size() + 4);
  bool changed = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto b = static_cast<uint8_t>(text[i]);
    switch (b) {
      case 156: out += "oe"; changed = true; break;
      case 230: out += "ae"; changed = true; break;
      case 140: out += (i == 0 && restLower) ? "Oe" : "OE"; changed = true; break;
      case 198: out += (i == 0 && restLower) ? "Ae" : "AE"; changed = true; break;
      default: out += text[i];
    }
  }
  if (changed) text = std::move(out);
  return changed;
}

// The way back from ExpandLigatures, for suggestions. It works from letter pairs alone, so words
// that keep the two letters apart must be listed; every form beginning with "coexist" is covered
// by the prefix test.
std::string ApplyLigatures(std::string_view text, const TSpellingCharset& charset) {
  if (charset.CodePage() != 1252) return std::string(text);
  // Words whose o and e (or a and e) belong to different parts keep them apart.
  static const std::vector<std::string> kApart = {"AUTOEXTINGUIBLE", "BOER", "BOERS", "COENZYME", "COENZYMES",
                                                  "COERCITION", "COERCITIONS", "COEXISTER", "COEXISTENCE",
                                                  "COEXISTENCES", "PAELLA", "PAELLAS", "REGGAE", "ROENTGEN",
                                                  "ROENTGENS", "LOESS", "LOESSIQUE"};
  std::string word(text);
  const std::string upper = charset.Upper(word);
  if (std::find(kApart.begin(), kApart.end(), upper) != kApart.end() || upper.rfind("COEXIST", 0) == 0) return word;
  // Runs from the end down to index 1, so that shortening the word leaves the positions still to
  // be visited unchanged and the letter before can be read. "coeur" becomes c, byte 156, "ur".
  for (std::size_t i = word.size(); i-- > 1;) {
    if (word[i] != 'e' && word[i] != 'E') continue;
    const char before = word[i - 1];
    if (before == 'a' || before == 'A') {
      // The ligature takes the case of its first letter: "Ae" gives the capital, "aE" the small
      // one.
      word.replace(i - 1, 2, 1, before == 'a' ? static_cast<char>(230) : static_cast<char>(198));
    } else if (before == 'o' || before == 'O') {
      // "oe" before a doubled consonant (L F T S N M) is two sounds, as in "oesson".
      const bool doubled = i + 2 < word.size() && std::tolower(word[i + 1]) == std::tolower(word[i + 2]) &&
                           std::string_view("lftsnm").find(static_cast<char>(std::tolower(word[i + 1]))) !=
                               std::string_view::npos;
      if (!doubled) word.replace(i - 1, 2, 1, before == 'o' ? static_cast<char>(156) : static_cast<char>(140));
    }
  }
  return word;
}

// Gives the form under which user and ignored words are stored. Its apostrophe, hyphen and
// ligature rules match those of CheckWord, so that a stored word and a checked one compare equal.
std::string NormalizeWordAnsi(std::string_view text, int32_t language, bool stripClitics) {
  std::string word(text);
  for (char& c : word) {
    const auto b = static_cast<uint8_t>(c);
    if (b == 12) c = '-';
    else if (IsApostropheInLanguage(b, language)) c = '\'';
  }
  const int32_t primary = language & 0x3FF;
  const TSpellingCharset& charset = TSpellingCharset::ForLanguage(static_cast<uint16_t>(language));
  // More than two bytes are required, so "'s" alone is left as it is.
  if (stripClitics && (primary == 9 || primary == 19) && word.size() > 2) {
    // English drops a final apostrophe, so "dogs'" becomes "dogs". Otherwise at most one ending is
    // removed, and the size test in the loop leaves a stem of at least one byte.
    if (primary == 9 && word.back() == '\'') {
      word.pop_back();
    } else {
      for (const std::string_view ending : CliticEndings(primary)) {
        if (ending.size() < word.size() && EndsWithIgnoringCase(word, ending, charset)) {
          word.resize(word.size() - ending.size());
          break;
        }
      }
    }
  }
  if (primary == 9 || primary == 12) ExpandLigatures(word, charset);
  return word;
}

// Digits, hyphens and points alone make a number whatever the options, so "12-3.5" passes, and so
// does "-". "B52" passes only with IgnoreWithNumbers set. An empty word is no number.
bool IsNumberLike(std::string_view word, uint16_t options) {
  bool onlyNumber = !word.empty();
  bool hasDigit = false;
  for (const char c : word) {
    const bool digit = c >= '0' && c <= '9';
    hasDigit = hasDigit || digit;
    if (!digit && c != '-' && c != '.') onlyNumber = false;
  }
  return onlyNumber || (hasDigit && (options & SpellOption::IgnoreWithNumbers));
}

std::string JoinChars(const std::vector<std::string_view>& chars) {
  std::string out;
  for (const std::string_view c : chars) out.append(c);
  return out;
}

// --- the checker's entry points ---

int TSpellchecker::CheckWord(std::string_view word, const TDocPos* position, bool useCache, TCandidateList* list,
                             int32_t language) {
  // Works on a copy with plain apostrophes and hyphens. The apostrophe as typed is remembered, the
  // last one if there are several, so that suggestions can be written with the same character.
  std::string w(word);
  char apostrophe = '\'';
  for (char& c : w) {
    const auto b = static_cast<uint8_t>(c);
    if (b == 12) {
      c = '-';
    } else if (IsApostropheInLanguage(b, Language)) {
      apostrophe = c;
      c = '\'';
    }
  }
  TSpellcheckManager& manager = GetSpellcheckManager();
  // The flag describes the word being checked, so what an earlier check left is cleared first.
  manager.Flags &= static_cast<uint8_t>(~SpellManagerFlag::LigaturesExpanded);
  const int32_t primary = Language & 0x3FF;
  if ((primary == 9 || primary == 12) && ExpandLigatures(w, *Charset_)) {
    manager.Flags |= SpellManagerFlag::LigaturesExpanded;
  }
  // Copied to a local because the recursive call for a clitic stem clears the flag in the manager.
  const bool ligaturesExpanded = (manager.Flags & SpellManagerFlag::LigaturesExpanded) != 0;
  // A cached word returns before the list is touched, so the list keeps whatever it held.
  if (useCache && CorrectWordCache.count(w)) return SpellResult::Correct;
  const uint16_t options = SpellingOptions();
  // A caller that wants suggestions needs the full lookup, as this cache remembers the verdict
  // alone.
  const bool misspeltCacheServes = useCache && !list;
  if (misspeltCacheServes) {
    // A misspelling stays one only while these stay the same. A new Change All pair raises the
    // count, which empties the cache, so a word cached as misspelt can now come back as ChangeAll.
    const TMisspeltCacheKey key{options, AutocorrectRevision, ChangeAllLexicon ? ChangeAllLexicon->List.Count() : 0};
    if (key != MisspeltCacheKey) {
      MisspeltWordCache.clear();
      MisspeltCacheKey = key;
    } else if (MisspeltWordCache.count(w)) {
      return SpellResult::Misspelt;
    }
  }
  // Words skipped by an option return here, before the insertion into CorrectWordCache, whose
  // entries are served without asking the options.
  if (((options & SpellOption::IgnoreCapitalized) && Charset_->StartsUpper(w)) ||
      ((options & SpellOption::IgnoreAllCaps) && Charset_->IsAllUpper(w)) || IsNumberLike(w, options) ||
      ((options & SpellOption::IgnoreMixedCase) && HasMixedCasePart(w, *Charset_))) {
    return SpellResult::Correct;
  }
  // French rules follow the autocorrect data: 3084 when it is marked Canadian, else 1036. Other
  // languages pass the caller's value on.
  int32_t ruleLanguage = language;
  if (primary == 12) {
    const TAutocorrectLanguageData* data = AutocorrectDataFor(language);
    ruleLanguage = data && data->FrenchCanadian ? kFrenchCanadian : 1036;
  }
  int result = LookupAndSuggest(w, position, list, ruleLanguage);
  // A scratch list gets its words without the finishing touches below: no ligatures and no typed
  // apostrophe.
  const bool realList = list && !list->Scratch;
  if (result != SpellResult::Correct && (primary == 9 || primary == 19)) {
    // "O'" keeps its apostrophe and is not reduced to the single letter O.
    const bool possessiveO = primary == 9 && !w.empty() && w.back() == '\'' &&
                             Charset_->Upper(std::string_view(w).substr(0, w.size() - 1)) == "O";
    // Points into w, which must therefore stay unchanged until the stem and the letters have been
    // copied.
    std::string_view ending;
    if (!possessiveO) {
      for (const std::string_view e : CliticEndings(primary)) {
        if (e.size() < w.size() && EndsWithIgnoringCase(w, e, *Charset_)) {
          ending = std::string_view(w).substr(w.size() - e.size());
          break;
        }
      }
    }
    if (!ending.empty()) {
      const std::string stem = w.substr(0, w.size() - ending.size());
      const std::string letters(ending.substr(1));
      const bool lettersUpper = !letters.empty() && Charset_->IsAllUpper(letters) && Charset_->HasUpper(letters);
      // The stem goes through the whole check again, with its own cache entries. For "Jonh's" the
      // list then holds suggestions for "Jonh", and the loop below turns "John" into "John's".
      result = CheckWord(stem, nullptr, useCache, list, ruleLanguage);
      if (result == SpellResult::Correct && ending.size() >= 2 && !Charset_->IsAllUpper(stem) && lettersUpper) {
        // John'S: the stem is right but the ending's capitals are not.
        result = SpellResult::Misspelt;
        if (realList) list->Words.insert(list->Words.begin(), stem + apostrophe + Charset_->Lower(letters));
      } else if (result != SpellResult::Correct && list) {
        for (std::string& candidate : list->Words) {
          // Capital ending letters suit a candidate in capitals alone: for "JONH'S" the candidate
          // "JOHN" gets "'S", but "John" gets "'s".
          const bool lower = lettersUpper && !Charset_->IsAllUpper(candidate);
          candidate += "'" + (lower ? Charset_->Lower(letters) : letters);
        }
      }
    }
  }
  if (result != SpellResult::Correct && realList) {
    // French suggestions get ligatures in any case, English ones only if the checked word was
    // written with one.
    if (primary == 12 || ligaturesExpanded) {
      for (std::string& candidate : list->Words) candidate = ApplyLigatures(candidate, *Charset_);
    }
    // Comes last, since the endings above were added with a plain apostrophe.
    for (std::string& candidate : list->Words) std::replace(candidate.begin(), candidate.end(), '\'', apostrophe);
  }
  // The key is the normalized word, so all ways of typing its apostrophe share one entry.
  if (result == SpellResult::Correct && useCache) CorrectWordCache.insert(w);
  // The key is read again: the lookup may have brought the autocorrect data up to date.
  if (result == SpellResult::Misspelt && misspeltCacheServes &&
      MisspeltCacheKey == TMisspeltCacheKey{options, AutocorrectRevision, ChangeAllLexicon ? ChangeAllLexicon->List.Count() : 0}) {
    if (MisspeltWordCache.size() >= kMisspeltCacheMostWords) MisspeltWordCache.clear();
    MisspeltWordCache.insert(w);
  }
  return result;
}

// Adds the autocorrect exceptions of the language to their lexicon. Entries with other signs are
// left out: "a.m." is taken, "and/or" is not. Without data for the language nothing is added.
void TSpellchecker::FillAutocorrectExceptions() {
  const TAutocorrectLanguageData* data = AutocorrectDataFor(Language);
  if (!data) return;
  for (const String& entry : data->Exceptions) {
    if (entry.empty()) continue;
    const std::string bytes = Charset_->ToAnsi(entry);
    const bool wordLike = std::all_of(entry.begin(), entry.end(), [](char16_t c) {
      return c == u'-' || c == u'.' || c == u'\'' || platform::IsLetterChar(c) || (c >= u'0' && c <= u'9');
    });
    if (wordLike) AutocorrectExceptionLexicon->List.Add(bytes);
  }
}

// Tries the sources in order of precedence: a Change All pair ends the search at once, a forbidden
// form rules out acceptance, and then the lexicons are asked. Suggestions are made only for a
// misspelt word with a list to fill, which is emptied first.
int TSpellchecker::LookupAndSuggest(std::string_view word, const TDocPos* position, TCandidateList* list,
                                    int32_t language) {
  (void)position;  // typed words are collected for completion by the word cache, not built here
  if (list) list->Words.clear();
  if (const std::ptrdiff_t at = ChangeAllLexicon->List.Find(word); at >= 0) {
    if (list) {
      const auto index = static_cast<std::size_t>(ChangeAllLexicon->List.Object(static_cast<std::size_t>(at)));
      if (index < ChangeAllLexicon->ReplacementList.size()) list->Words.push_back(ChangeAllLexicon->ReplacementList[index]);
    }
    return SpellResult::ChangeAll;
  }
  // A word list forbids a word by holding it with a leading hyphen: "-foo" makes "foo" misspelt
  // even if a dictionary knows it. A word that already starts with a hyphen is looked up as it
  // stands.
  bool forbidden = false;
  // The forbidden form, made once for all the word lists.
  std::string probe;
  for (auto it = Lexicons.rbegin(); it != Lexicons.rend() && !forbidden; ++it) {
    if ((*it)->Kind != TLexiconKind::WordList) continue;
    if (probe.empty()) probe = !word.empty() && word[0] == '-' ? std::string(word) : "-" + std::string(word);
    forbidden = (*it)->List.Find(probe) >= 0;
  }
  int result = SpellResult::Misspelt;
  TWordLookup lookup(*this, list, language);
  if (!forbidden) {
    const TAutocorrectLanguageData* data = AutocorrectDataFor(Language);
    // Rebuilt when the data carries another revision. The number stored with each wrong text is
    // its place in AutocorrectPairs, so the lexicon and the pairs must be filled together; pairs
    // skipped here enter neither.
    if (data && data->Revision != AutocorrectRevision) {
      AutocorrectReplacementLexicon = std::make_unique<TSpellcheckLexicon>(TLexiconKind::WordList,
                                                                           static_cast<uint16_t>(Language));
      AutocorrectPairs.clear();
      for (const auto& [wrong, right] : data->Replacements) {
        if (right.empty() || right.find(u'^') != String::npos) continue;
        AutocorrectReplacementLexicon->List.Add(Charset_->ToAnsi(wrong), static_cast<int32_t>(AutocorrectPairs.size()));
        AutocorrectPairs.emplace_back(Charset_->ToAnsi(wrong), Charset_->ToAnsi(right));
      }
      AutocorrectRevision = data->Revision;
    }
    // Joins the lexicons for this one lookup. Being last, it is reached outside CollectMode only
    // if no other lexicon accepted the text. It must be removed again before leaving, so nothing
    // may return in between.
    Lexicons.push_back(AutocorrectReplacementLexicon.get());
    lookup.OfferAutocorrect = true;
    const bool found = lookup.LookupWithVariants(word);
    lookup.OfferAutocorrect = false;
    Lexicons.pop_back();
    result = found ? SpellResult::Correct : SpellResult::Misspelt;
    // Stands inside the test for forbidden words, so a word list can still forbid a numeral.
    if (result != SpellResult::Correct && (IsRomanNumeralWord(word) || word == "&")) result = SpellResult::Correct;
  }
  if (result == SpellResult::Misspelt && list) {
    // The same lookup object goes on, so its count of direct entries includes an autocorrect
    // replacement already added.
    lookup.GenerateSuggestions(word);
    if (forbidden) {
      const std::string plain(word), minus = "-" + std::string(word);
      // The dictionaries may well know the forbidden word, and the word list holds it with its
      // hyphen, so both forms could turn up as suggestions, in whatever case.
      std::erase_if(list->Words, [&](const std::string& c) {
        return Charset_->Lower(c) == Charset_->Lower(plain) || Charset_->Lower(c) == Charset_->Lower(minus);
      });
    }
  }
  return result;
}

// --- the lookup ---

TWordLookup::TWordLookup(TSpellchecker& checker, TCandidateList* list, int32_t ruleLanguage)
    : CaseStrict((SpellingOptions() & SpellOption::CaseStrict) != 0),
      Checker(checker),
      Charset(checker.Charset()),
      List(list),
      RuleLanguage(ruleLanguage) {}

void TWordLookup::AddCandidate(std::string word) {
  if (List) List->Words.push_back(std::move(word));
}

// Besides adding the word it counts it, as AddReplacement does in its own counter; AddCandidate
// does not. Without a list nothing is counted.
void TWordLookup::AddDirect(std::string word) {
  if (!List) return;
  List->Words.push_back(std::move(word));
  ++Direct;
}

void TWordLookup::AddReplacement(std::string word) {
  if (!List) return;
  List->Words.push_back(std::move(word));
  ++Replacements;
}

// Used for guesses: a word is offered if the lexicons take it whole, or take its stem and the
// clitic ending fits.
bool TWordLookup::AddIfFound(const std::string& word) {
  if (!LookupWord(word) && !FoundWithClitic(word)) return false;
  AddCandidate(word);
  return true;
}

bool TWordLookup::FoundWithClitic(const std::string& word) {
  const int32_t primary = Checker.Language & 0x3FF;
  // In these two modes a lookup adds what it matches to the list, so looking up the stem would
  // offer the stem itself.
  if (PatternMode || CollectMode || (primary != 9 && primary != 19)) return false;
  for (const std::string_view ending : CliticEndings(primary)) {
    if (ending.size() < word.size() && EndsWithIgnoringCase(word, ending, Charset)) {
      const std::string letters(ending.substr(1));
      // John'S is no form of John: the ending's capitals must suit the stem.
      const std::string_view written = std::string_view(word).substr(word.size() - letters.size());
      if (!letters.empty() && Charset.IsAllUpper(written) && Charset.HasUpper(written) &&
          !Charset.IsAllUpper(std::string_view(word).substr(0, word.size() - ending.size()))) {
        return false;
      }
      // The first matching ending settles the answer.
      return LookupWord(std::string_view(word).substr(0, word.size() - ending.size()));
    }
  }
  return false;
}

bool TWordLookup::LookupWord(std::string_view word) {
  return PatternMode ? LookupPattern(word) : LookupInLexicons(word);
}

// Relaxes the case rule for one lookup and puts the caller's setting back.
bool TWordLookup::LookupIgnoringCase(std::string_view word) {
  const bool strict = CaseStrict;
  CaseStrict = false;
  const bool found = LookupWord(word);
  CaseStrict = strict;
  return found;
}

// Stops at the first lexicon that accepts the word, except in CollectMode, where all of them must
// add their matches.
bool TWordLookup::LookupInLexicons(std::string_view word) {
  bool found = false;
  for (TSpellcheckLexicon* lexicon : Checker.Lexicons) {
    bool accepted = false;
    if (lexicon->Kind == TLexiconKind::WordList) {
      accepted = LookupInWordList(*lexicon, word);
    } else if (Checker.Engine) {
      // A system dictionary holds single words (a blank ends an entry there), so a phrase
      // of the context check is never in it: asking the engine for each one cost more than
      // all the rest of the scan.
      accepted = !CollectMode && word.find(' ') == std::string_view::npos && LookupWithEngine(word);
    } else {
      accepted = LookupInCompressed(*lexicon, word);
    }
    if (accepted && !CollectMode) return true;
    found = found || accepted;
  }
  return found;
}

// Words equal in the list's order lie side by side, so a range is found first and the case is
// judged within it.
bool TWordLookup::LookupInWordList(TSpellcheckLexicon& lexicon, std::string_view word) {
  const auto [first, last] = lexicon.List.EqualRange(word);
  if (first == last) return false;
  if (&lexicon == Checker.AutocorrectReplacementLexicon.get()) {
    // A wrong text of the autocorrect table is a misspelling whose replacement comes first.
    if (!OfferAutocorrect || !List) return false;
    // The stored number leads to the pair; if several entries are equal, the first one counts.
    const auto pair = static_cast<std::size_t>(lexicon.List.Object(first));
    if (pair >= Checker.AutocorrectPairs.size()) return false;
    const auto& [wrong, right] = Checker.AutocorrectPairs[pair];
    std::string replacement = right;
    NormalizeQuotes(replacement, Checker.Language);
    // Carries the typed case over: for a pair "teh" and "the", "Teh" offers "The" and "TEH" offers
    // "THE". A pair that differs in case alone is left as written, since the case is its whole
    // point.
    if (word != wrong && Charset.Lower(replacement) != Charset.Lower(wrong)) {
      if (Charset.IsAllUpper(word)) replacement = Charset.Upper(replacement);
      else if (Charset.StartsUpper(word)) replacement = Charset.UpperFirst(replacement);
    }
    AddDirect(std::move(replacement));
    // The text was a misspelling, so it is refused even though it was found.
    return false;
  }
  if (CollectMode) {
    for (std::size_t i = first; i < last; ++i) AddDirect(lexicon.List.Word(i));
    return true;
  }
  if (!CaseStrict) return true;
  for (std::size_t i = first; i < last; ++i) {
    if (IsCaseCompatible(word, lexicon.List.Word(i), Charset)) return true;
  }
  return false;
}

bool TWordLookup::LookupInCompressed(TSpellcheckLexicon& lexicon, std::string_view word) {
  if (word.empty()) return false;
  const auto lead = static_cast<uint8_t>(word[0]);
  // The index by first byte gives the range to search; a byte that starts no entry ends the lookup
  // here. The upper end is made exclusive for the bisection.
  int32_t lo = lexicon.FirstIndex(lead);
  if (lo == kNoWordIndex) return false;
  int32_t hi = lexicon.LastIndex(lead) + 1;
  const TLexiconCollation& order = lexicon.Order();
  // The first entry not below the word; entries equal to it (the, The) follow one another.
  while (lo < hi) {
    const int32_t mid = lo + (hi - lo) / 2;
    if (order.Compare(lexicon.Word(mid), word) < 0) lo = mid + 1;
    else hi = mid;
  }
  bool found = false;
  // Bounded by the word count because the bisection has moved hi down to lo.
  for (int32_t i = lo; i < lexicon.WordCount() && order.Compare(lexicon.Word(i), word) == 0; ++i) {
    // An entry with pieces is a known misspelling, and the pieces are its replacements;
    // CollectMode offers them in place of the entry.
    const bool pieces = lexicon.HasPieces(i);
    if (CollectMode) {
      if (pieces) {
        for (const std::string_view piece : lexicon.Pieces(i)) AddReplacement(std::string(piece));
      } else {
        AddDirect(std::string(lexicon.Word(i)));
      }
      found = true;
      continue;
    }
    // A known misspelling is never accepted; an entry of another case may still be.
    if (pieces) continue;
    if (!CaseStrict || IsCaseCompatible(word, lexicon.Word(i), Charset)) return true;
  }
  return found;
}

// Relies on the caller having tested that there is an engine. The word is converted only if the
// dictionary is in UTF-8; otherwise its bytes go in as they are.
bool TWordLookup::LookupWithEngine(std::string_view word) {
  const std::string engineWord = Checker.EngineUsesUtf8 ? platform::Utf16ToUtf8(Charset.ToWide(word)) : std::string(word);
  return Checker.Engine->Spell(engineWord);
}

// Tries capital vowels with and without accents, from left to right. For "ETE" it changes the last
// E through its four forms, then the first one, until both carry the acute accent. On success the
// word keeps the form found.
bool TWordLookup::TryCanadianVowels(std::string& word, std::size_t from, int changed) {
  static const std::vector<std::vector<uint8_t>> kSeries = {
      {'A', 0xC0, 0xC1, 0xC2}, {'E', 0xC8, 0xC9, 0xCA}, {'I', 0xCC, 0xCD, 0xCE}, {'O', 0xD2, 0xD3, 0xD4},
      {'U', 0xD9, 0xDA, 0xDB}};
  for (std::size_t i = from; i < word.size(); ++i) {
    const auto b = static_cast<uint8_t>(word[i]);
    for (const auto& series : kSeries) {
      if (std::find(series.begin(), series.end(), b) == series.end()) continue;
      // At most four vowels are varied, which bounds the search at 4 + 16 + 64 + 256 = 340
      // lookups; later vowels stay as written.
      if (changed >= 4) return false;
      for (const uint8_t form : series) {
        word[i] = static_cast<char>(form);
        if (LookupWord(word) || TryCanadianVowels(word, i + 1, changed + 1)) return true;
      }
      // The recursive calls have covered the vowels further on, so the loop need not continue; the
      // byte is restored for the caller's next form.
      word[i] = static_cast<char>(b);
      return false;
    }
  }
  return false;
}

// Asks for the word as written first, then for forms the rule language or a name prefix allows. A
// variant that is found makes the word itself correct.
bool TWordLookup::LookupWithVariants(std::string_view word) {
  if (LookupWord(word)) return true;
  if (RuleLanguage == kSwissGerman && Charset.CodePage() == 1252) {
    std::string variant(word);
    bool replaced = false;
    // Starts at 1, so "ss" at the beginning of a word is kept. All other pairs are replaced before
    // the single lookup: "Strasse" is looked up with byte 0xDF in place of its "ss".
    for (std::size_t at = variant.find("ss", 1); at != std::string::npos; at = variant.find("ss", at + 1)) {
      variant.replace(at, 2, 1, static_cast<char>(0xDF));
      replaced = true;
    }
    if (replaced && LookupWord(variant)) return true;
  }
  // Canadian French may leave the accents off capitals, so a word with capitals is tried with
  // them.
  if (RuleLanguage == kFrenchCanadian && Charset.HasUpper(word) && Charset.CodePage() == 1252) {
    std::string variant(word);
    if (TryCanadianVowels(variant, 0, 0)) return true;
  }
  if (word.size() > 4 && word[0] == 'M') {
    for (const std::string_view prefix : {std::string_view("Mc"), std::string_view("Mac")}) {
      if (word.substr(0, prefix.size()) != prefix) continue;
      const std::string_view rest = word.substr(prefix.size());
      if (rest.empty() || !Charset.IsAllUpper(rest)) continue;
      const std::string_view first = Charset.FirstChar(rest);
      // Lowers all but the first letter after the prefix: "McDONALD" is looked up as "McDonald"
      // and "MacDONALD" as "MacDonald".
      const std::string variant = std::string(prefix) + std::string(first) + Charset.Lower(rest.substr(first.size()));
      if (LookupWord(variant)) return true;
    }
  }
  return false;
}

// --- the wildcard search ---

bool TWordLookup::LookupPattern(std::string_view pattern) {
  // Visits all the lexicons without stopping at a match, since each fitting entry is a suggestion
  // of its own. The pattern must not be empty. The autocorrect lexicon is passed over because its
  // entries are wrong texts.
  bool found = false;
  for (const TSpellcheckLexicon* lexicon : Checker.Lexicons) {
    if (lexicon == Checker.AutocorrectReplacementLexicon.get()) continue;
    if (lexicon->Kind == TLexiconKind::WordList) {
      // An empty list gives an upper end of -1, which SearchPattern drops as an empty range.
      SearchPattern(*lexicon, true, pattern, Checker.WordCharacters, 0, static_cast<int32_t>(lexicon->List.Count()) - 1,
                    found);
      continue;
    }
    // With an engine loaded, only the word lists take part in the wildcard search.
    if (Checker.Engine || lexicon->WordCount() == 0) continue;
    int32_t lo = 0, hi = lexicon->WordCount() - 1;
    // A known first byte narrows the range through the index; a leading wildcard needs the whole
    // lexicon.
    if (pattern[0] != kWildcard) {
      lo = lexicon->FirstIndex(static_cast<uint8_t>(pattern[0]));
      hi = lexicon->LastIndex(static_cast<uint8_t>(pattern[0]));
      if (lo == kNoWordIndex) continue;
    }
    SearchPattern(*lexicon, false, pattern, lexicon->Alphabet(), lo, hi, found);
  }
  return found;
}

// Bisects the sorted words and the sorted alphabet together: the pattern completed with a
// character grows with the character, so the middle word splits the alphabet into the part
// that can only match words before it, the part that matches it, and the part that can only
// match words after it.
void TWordLookup::SearchPattern(const TSpellcheckLexicon& lexicon, bool wordList, std::string_view pattern,
                                const std::vector<std::string>& alphabet, int32_t lo, int32_t hi, bool& found) {
  // The pattern must hold a wildcard: head and tail are the text on either side of it.
  const std::size_t wild = pattern.find(kWildcard);
  const std::string head(pattern.substr(0, wild)), tail(pattern.substr(wild + 1));
  const TLexiconCollation& order = wordList ? lexicon.List.Order() : lexicon.Order();
  const std::size_t patternChars = Charset.CharCount(head) + 1 + Charset.CharCount(tail);
  auto wordAt = [&](int32_t i) -> std::string_view {
    return wordList ? std::string_view(lexicon.List.Word(static_cast<std::size_t>(i))) : lexicon.Word(i);
  };
  auto completed = [&](int32_t c) { return head + alphabet[static_cast<std::size_t>(c)] + tail; };
  auto accept = [&](int32_t i) {
    const std::string_view w = wordAt(i);
    // Known misspellings of a compressed lexicon are not offered as suggestions.
    if (!wordList && lexicon.HasPieces(i)) return;
    if (!EntryFitsPattern(w, head, tail, patternChars, alphabet, order)) return;
    AddCandidate(std::string(w));
    found = true;
  };
  struct TRange {
    int32_t Lo, Hi, ALo, AHi;
  };
  // A stack of ranges takes the place of recursion. The part pushed last is handled first, so
  // candidates do not arrive in sorted order.
  std::vector<TRange> pending = {{lo, hi, 0, static_cast<int32_t>(alphabet.size()) - 1}};
  while (!pending.empty()) {
    const TRange r = pending.back();
    pending.pop_back();
    // Either range running empty ends a branch: no words left, or no characters that could match
    // them.
    if (r.Lo > r.Hi || r.ALo > r.AHi) continue;
    const int32_t mid = r.Lo + (r.Hi - r.Lo) / 2;
    const std::string_view midWord = wordAt(mid);
    // First character whose completion is not below the middle word, and first above it.
    int32_t a = r.ALo, b = r.AHi + 1;
    while (a < b) {
      const int32_t m = a + (b - a) / 2;
      if (order.Compare(completed(m), midWord) < 0) a = m + 1;
      else b = m;
    }
    // For "c?t" with the letters a to z and the middle word "cot", this is 14 (the o) and
    // firstAbove becomes 15. For "cow" both are 15, so no letter fits and the word is not
    // considered.
    const int32_t firstEqual = a;
    // The second search starts where the first ended and needs the full upper end again.
    b = r.AHi + 1;
    while (a < b) {
      const int32_t m = a + (b - a) / 2;
      if (order.Compare(completed(m), midWord) <= 0) a = m + 1;
      else b = m;
    }
    const int32_t firstAbove = a;
    if (firstEqual < firstAbove) accept(mid);
    // Letters that match the middle word go to both halves, because entries equal to it in another
    // case may lie on either side. For "cot" the lower half gets letters 0 to 14 and the upper
    // half 14 to 25.
    pending.push_back({r.Lo, mid - 1, r.ALo, firstAbove - 1});
    pending.push_back({mid + 1, r.Hi, firstEqual, r.AHi});
  }
}

}  // namespace qlx

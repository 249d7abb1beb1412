// The suggestion generators of the word lookup and the ranking of what they found.
#include "proofing/spelling/WordLookup.h"

#include "engine/model/document/Doc.h"
#include "foundation/text/NumberTexts.h"
#include "platform/SpellEngine.h"
#include "platform/Unicode.h"
#include "proofing/completion/WordCache.h"
#include "proofing/spelling/AutocorrectSource.h"
#include "proofing/spelling/SpellcheckManager.h"
#include "proofing/words/WordCase.h"

#include <algorithm>

namespace qlx {

namespace {

// Put into a word by SuggestWildcards where a character may be missing or wrong, while PatternMode
// is on.
constexpr char kSuggestWildcard = '\x01';
constexpr int32_t kSuggestFrenchCanadian = 3084;

// Accented vowels and multi-byte characters answer false.
bool IsVowelChar(std::string_view ch) { return ch.size() == 1 && std::string_view("AEIOUaeiou").find(ch[0]) != std::string_view::npos; }

// The case of `from` given to `ch` (single characters of the checker's text).
std::string WithCaseOf(std::string_view ch, std::string_view from, const TSpellingCharset& charset) {
  if (charset.IsUpperChar(from)) return charset.Upper(ch);
  if (charset.IsLowerChar(from)) return charset.Lower(ch);
  // A position holding a digit, hyphen or other caseless character leaves `ch` as it was.
  return std::string(ch);
}

// One prefix that may be set apart from the rest of an English word; SuggestPrefixSplits reads the
// table.
struct TPrefixSplit {
  // ASCII capitals, because it is compared with the upper-cased word.
  const char* Prefix;
  // 2 offers the hyphenated form outright. 1 offers it too, except in language 1033 with an
  // ordinary rest, where it falls back to 0. 0 offers it only where the prefix's last letter and
  // the rest's first are the same vowel.
  int Rule;
  // Also offers the prefix and the rest with a blank between them.
  bool Spaced;
};

// Ordered by first letter: the search stops at the first prefix whose first letter is past
// the word's.
constexpr TPrefixSplit kPrefixSplits[] = {
    {"AGRO", 1, false},  {"ALL", 2, true},     {"ANTI", 1, false},  {"AUTO", 2, false},    {"BACK", 2, true},
    {"BIO", 1, false},   {"CON", 0, false},    {"COUNTER", 1, true}, {"CO", 2, false},     {"DE", 1, false},
    {"ECO", 2, false},   {"EX", 2, false},     {"FORE", 0, false},  {"HALF", 2, true},     {"INTER", 1, false},
    {"KILO", 0, false},  {"MICRO", 1, false},  {"MID", 1, false},   {"MINI", 1, false},    {"MONO", 1, false},
    {"MULTI", 1, false}, {"NEO", 1, false},    {"NEURO", 1, false}, {"NON", 1, false},     {"OFF", 2, true},
    {"OUT", 2, true},    {"OVER", 1, true},    {"PRE", 1, false},   {"PROTO", 2, false},   {"PRO", 1, false},
    {"PSEUDO", 1, false}, {"QUARTER", 2, true}, {"QUASI", 2, false}, {"RE", 1, false},     {"SELF", 2, true},
    {"SEMI", 1, false},  {"SUB", 1, false},    {"SUPER", 1, false}, {"TRANS", 1, false},   {"ULTRA", 1, false},
    {"UN", 0, false}};

// No entry is the beginning of another, so a word matches at most one; SuggestNegativePrefixes
// returns after its first match on that ground.
const char* const kNegativePrefixes[] = {"AB", "DIS", "IL", "IM", "IN", "IR", "NON", "UN"};

// The punctuation a missing blank may follow or precede.
bool IsGluePunctuationByte(uint8_t b) {
  // The values are bytes of the checker's text; those above 127 are quotation marks in code page
  // 1252. The period is left out because SuggestPeriodBlank handles it.
  switch (b) {
    case 33: case 34: case 40: case 41: case 44: case 58: case 59: case 63: case 132: case 147: case 148: case 171:
    case 187:
      return true;
    default: return false;
  }
}

// Whether the word stands inside straight quotes in its paragraph: the nearest quote to its
// left, else to its right, is the straight one.
bool IsInsideStraightQuotes() {
  TSpellcheckManager& manager = GetSpellcheckManager();
  if (!manager.LookupRange || !manager.LookupDoc) return false;
  TDoc& doc = *manager.LookupDoc;
  if (manager.LookupRange->Start.Par < 0 || manager.LookupRange->Start.Par >= doc.ParagraphCount()) return false;
  const String text = doc.Paragraph(manager.LookupRange->Start.Par).PlainText();
  auto isQuote = [](char16_t c) {
    return c == 34 || c == 132 || c == 171 || c == 187 || c == 0x201C || c == 0x201D || c == 0x201E;
  };
  // Looks from the character before the word back to the paragraph start. The first quote of any
  // kind decides, so a typographic quote nearer than a straight one gives false.
  for (int32_t i = std::min<int32_t>(manager.LookupRange->Start.Offset, static_cast<int32_t>(text.size())); i-- > 0;) {
    if (isQuote(text[static_cast<std::size_t>(i)])) return text[static_cast<std::size_t>(i)] == 34;
  }
  for (auto i = static_cast<std::size_t>(std::max(0, manager.LookupRange->End.Offset)); i < text.size(); ++i) {
    if (isQuote(text[i])) return text[i] == 34;
  }
  return false;
}

}  // namespace

// Fills List in a fixed order: engine suggestions, words collected by the plain lookup, edits,
// splits, then ranking. The order matters, because RankSuggestions addresses the front of the list
// by the counts Direct and Replacements, and its stable sort lets earlier finds win among equal
// weights.
void TWordLookup::GenerateSuggestions(std::string_view word) {
  if (!List) return;
  if (Checker.Engine) {
    const std::string engineWord =
        Checker.EngineUsesUtf8 ? platform::Utf16ToUtf8(Charset.ToWide(word)) : std::string(word);
    for (const std::string& s : Checker.Engine->Suggest(engineWord)) {
      AddDirect(Checker.EngineUsesUtf8 ? Charset.ToAnsi(platform::Utf8ToUtf16(s)) : s);
    }
  }
  std::vector<std::string_view> chars;
  Charset.SplitChars(word, chars);
  std::size_t n = chars.size();
  // Only the first n characters are edited. A final period or anything past kLongestEditedWord
  // stays in `chars` and returns with each joined candidate: "teh." is edited as three characters
  // and still ends in its period.
  if (n > 0 && chars.back() == ".") --n;
  n = std::min<std::size_t>(n, kLongestEditedWord);
  const int32_t primary = Checker.Language & 0x3FF;

  const std::size_t collectStart = List->Words.size();
  const int32_t replacementsBefore = Replacements;
  // While this is set, the lookups add the words they find to List; the entries from collectStart
  // on are those finds.
  CollectMode = true;
  LookupWord(word);
  // Finds are capitalised to match the typed word: "Adress" turns a collected "address" into
  // "Address". A scratch list keeps the spelling as found.
  if (!List->Scratch && Charset.StartsUpper(word)) {
    for (std::size_t i = collectStart; i < List->Words.size(); ++i) {
      if (Charset.IsAllLower(List->Words[i])) List->Words[i] = Charset.UpperFirst(List->Words[i]);
    }
  }
  // Has to run before CollectMode is cleared, since it ignores the lookup results and works on the
  // entries they add to List.
  if (primary == 12) SuggestFrenchAccents(word);
  CollectMode = false;
  const bool collectedReplacements = Replacements > replacementsBefore;

  if (primary == 9 && n >= 6) {
    SuggestNegativePrefixes(word, chars);
    SuggestEnglishEndings(word);
  }
  SuggestTranspositions(chars, n);
  if (n > 2) SuggestDeletions(chars, n);
  SuggestWildcards(chars, n);
  SuggestPh(chars, n);
  if (primary == 9 && n > 3) SuggestYIe(word, n);
  if (n > 2) SuggestPermutations(chars, n);
  const bool hasApostropheOrHyphen = word.find('\'') != std::string_view::npos || word.find('-') != std::string_view::npos;
  // A replacement found for the whole word makes splitting it pointless, and a word with an
  // apostrophe or hyphen is not split here either.
  if (!collectedReplacements && !hasApostropheOrHyphen) {
    // The reserved position keeps SuggestSplits from offering again the split that the prefix
    // rules have already judged.
    const std::size_t reserved = primary == 9 ? SuggestPrefixSplits(word) : 0;
    SuggestSplits(chars, n, reserved);
  }
  if (n > 4) SuggestPeriodBlank(chars, n);
  if (n > 2) SuggestPunctuationBlank(chars, n);
  if (!Charset.IsAllUpper(word)) {
    const std::string upper = Charset.Upper(word);
    // "xiv" gives 14 and adds "XIV". The upper limit and the letter check keep out other results,
    // and a word already without lower-case letters is skipped.
    const int32_t value = RomanToInt(upper, -1);
    if (value > 0 && value <= 2500 && upper.find_first_not_of("CDILMVX") == std::string::npos) AddCandidate(upper);
  }
  if (!List->Scratch) RankSuggestions(word);
}

// Exchanges one negative prefix for each of the others: "inlegal" leaves "legal", and "il" in
// front of it gives "illegal".
void TWordLookup::SuggestNegativePrefixes(std::string_view word, const std::vector<std::string_view>& chars) {
  const std::string upper = Charset.Upper(word);
  for (const char* prefix : kNegativePrefixes) {
    const std::string_view p(prefix);
    // At least four characters must remain after the prefix.
    if (upper.compare(0, p.size(), p) != 0 || chars.size() < p.size() + 4) continue;
    const std::string rest(word.substr(p.size()));
    const bool firstUpper = Charset.IsUpperChar(chars[0]);
    const bool secondUpper = chars.size() > 1 && Charset.IsUpperChar(chars[1]);
    for (const char* other : kNegativePrefixes) {
      if (std::string_view(other) == p) continue;
      std::string replacement = Charset.Lower(other);
      // Two leading capitals give "IL", one gives "Il", none gives "il".
      if (firstUpper && secondUpper) replacement = other;
      else if (firstUpper) replacement = Charset.UpperFirst(replacement);
      AddIfFound(replacement + rest);
    }
    return;
  }
}

// Tries at most one repaired ending: "basicly" gives "basically", a final "y" becomes "ics", and
// "candys" gives "candies". The "cly" test comes first because such words also end in "y" and
// would otherwise take the second branch.
void TWordLookup::SuggestEnglishEndings(std::string_view word) {
  const bool allUpper = Charset.IsAllUpper(word);
  const std::string upper = Charset.Upper(word);
  std::string candidate;
  if (upper.size() >= 3 && upper.compare(upper.size() - 3, 3, "CLY") == 0) {
    candidate = std::string(word.substr(0, word.size() - 2)) + (allUpper ? "AL" : "al") + std::string(word.substr(word.size() - 2));
  } else if (!word.empty() && word.back() == 'y') {
    candidate = std::string(word.substr(0, word.size() - 1)) + "ics";
  } else if (upper.size() >= 2 && upper.compare(upper.size() - 2, 2, "YS") == 0) {
    candidate = std::string(word.substr(0, word.size() - 2)) + (allUpper ? "IES" : "ies");
  }
  if (!candidate.empty()) AddIfFound(candidate);
}

void TWordLookup::SuggestTranspositions(const std::vector<std::string_view>& chars, std::size_t n) {
  for (std::size_t i = 0; i + 1 < n; ++i) {
    // Swapping equal neighbours would only give the word back.
    if (chars[i] == chars[i + 1]) continue;
    std::vector<std::string_view> swapped = chars;
    // Each position keeps its case: only the letters move.
    const std::string a = WithCaseOf(chars[i + 1], chars[i], Charset);
    const std::string b = WithCaseOf(chars[i], chars[i + 1], Charset);
    // `swapped` holds views, so `a` and `b` must live until JoinChars has built the string.
    swapped[i] = a;
    swapped[i + 1] = b;
    AddIfFound(JoinChars(swapped));
  }
}

// Drops one character at a time. Where the plain deletion is not found and the dropped character
// is an apostrophe or hyphen, a second form with adjusted case is tried.
void TWordLookup::SuggestDeletions(const std::vector<std::string_view>& chars, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    std::vector<std::string_view> shorter = chars;
    shorter.erase(shorter.begin() + static_cast<std::ptrdiff_t>(i));
    if (AddIfFound(JoinChars(shorter))) continue;
    // "O-neil" or "can'T": after the apostrophe or hyphen between two letters goes, the
    // letter after it takes the case of the letter before it.
    const std::size_t pos = i + 1;  // 1-based
    // The mark needs a neighbour on both sides within the first n characters, which also keeps the
    // i - 1 and i + 1 below in range.
    if ((chars[i] != "'" && chars[i] != "-") || pos < 2 || pos > n - 1) continue;
    if (!Charset.IsLetterChar(chars[i - 1]) || !Charset.IsLetterChar(chars[i + 1])) continue;
    // With more letters after the mark, the second one must match the case of the letter before
    // it. In "wor-King" both "i" and "r" are lower case, so "K" becomes "k" and "working" is
    // tried. In "can'T" the "T" is the last letter and needs no such check.
    if (pos != n - 1) {
      if (i + 2 >= chars.size() || !Charset.IsLetterChar(chars[i + 2])) continue;
      if (Charset.IsUpperChar(chars[i + 2]) != Charset.IsUpperChar(chars[i - 1])) continue;
    }
    const std::string recased = WithCaseOf(chars[i + 1], chars[i - 1], Charset);
    // After the erase, index i holds the letter that followed the mark.
    shorter[i] = recased;
    AddIfFound(JoinChars(shorter));
  }
}

// Looks up patterns with the wildcard put between characters, for a missing letter, and then in
// place of each one, for a wrong letter. "cat" makes 4 + 3 = 7 patterns. The results are not read
// here, so the matches have to reach List through the lookup itself.
void TWordLookup::SuggestWildcards(const std::vector<std::string_view>& chars, std::size_t n) {
  PatternMode = true;
  GetSpellcheckManager().Flags |= SpellManagerFlag::PatternMode;
  const std::string_view wildcard(&kSuggestWildcard, 1);
  // i == n puts the wildcard after the last edited character but before a final period.
  for (std::size_t i = 0; i <= n; ++i) {
    std::vector<std::string_view> inserted = chars;
    inserted.insert(inserted.begin() + static_cast<std::ptrdiff_t>(i), wildcard);
    LookupWord(JoinChars(inserted));
  }
  // For a single character the replaced pattern would keep none of the word's letters.
  if (n > 1) {
    for (std::size_t i = 0; i < n; ++i) {
      std::vector<std::string_view> replaced = chars;
      replaced[i] = wildcard;
      LookupWord(JoinChars(replaced));
    }
  }
  // Both the member and the manager's flag must be cleared, or the lookups of the generators that
  // follow would still run in pattern mode.
  PatternMode = false;
  GetSpellcheckManager().Flags &= static_cast<uint8_t>(~SpellManagerFlag::PatternMode);
}

void TWordLookup::SuggestPh(const std::vector<std::string_view>& chars, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    if (chars[i] != "f" && chars[i] != "F") continue;
    std::vector<std::string_view> replaced = chars;
    // Lower case even for "F", which is why the lookup ignores case. "Fone" becomes "phone", and
    // RankSuggestions makes it "Phone".
    replaced[i] = "ph";
    const std::string candidate = JoinChars(replaced);
    if (LookupIgnoringCase(candidate)) AddCandidate(candidate);
  }
}

// Exchanges a final "y" and "ie": "cooky" has 5 characters and gives "cookie", "puppie" has 6 and
// gives "puppy". Shorter words are left alone, and a final period prevents both matches.
void TWordLookup::SuggestYIe(std::string_view word, std::size_t n) {
  const std::string lower = Charset.Lower(word);
  std::string candidate;
  if (n > 4 && lower.size() >= 1 && lower.back() == 'y') {
    candidate = std::string(word.substr(0, word.size() - 1)) + "ie";
  } else if (n > 5 && lower.size() >= 2 && lower.compare(lower.size() - 2, 2, "ie") == 0) {
    candidate = std::string(word.substr(0, word.size() - 2)) + "y";
  }
  if (!candidate.empty() && LookupIgnoringCase(candidate)) AddCandidate(candidate);
}

// Reorders each run of three characters: "eth" read as b, c, a gives "the". Of the other three
// orders one is the word itself and two are swaps of neighbours, which SuggestTranspositions
// covers.
void TWordLookup::SuggestPermutations(const std::vector<std::string_view>& chars, std::size_t n) {
  for (std::size_t i = 0; i + 2 < n; ++i) {
    const std::string_view a = chars[i], b = chars[i + 1], c = chars[i + 2];
    // c b a, b c a, c a b; each position keeps its case.
    for (const auto& order : {std::array<std::string_view, 3>{c, b, a}, std::array<std::string_view, 3>{b, c, a},
                              std::array<std::string_view, 3>{c, a, b}}) {
      std::vector<std::string_view> permuted = chars;
      // Owns the recased characters that `permuted` points to, so it must outlast the JoinChars
      // call.
      std::array<std::string, 3> cased;
      for (std::size_t k = 0; k < 3; ++k) {
        cased[k] = WithCaseOf(order[k], chars[i + k], Charset);
        permuted[i + k] = cased[k];
      }
      AddIfFound(JoinChars(permuted));
    }
  }
}

// p is the 1-based position where the right part begins, so the left part has p - 1 characters:
// "alot" at p = 2 gives "a lot". Both parts must be accepted by the lookup.
void TWordLookup::SuggestSplits(const std::vector<std::string_view>& chars, std::size_t n, std::size_t reserved) {
  for (std::size_t p = 2; p <= n; ++p) {
    if (p == reserved) continue;
    const std::string left = JoinChars(std::vector<std::string_view>(chars.begin(), chars.begin() + static_cast<std::ptrdiff_t>(p - 1)));
    const std::string right = JoinChars(std::vector<std::string_view>(chars.begin() + static_cast<std::ptrdiff_t>(p - 1), chars.end()));
    if (right.empty()) continue;
    // Right parts listed in SplitSuffixes are not offered as words of their own. The comparison
    // uses the lower-cased part, so the entries must be lower case.
    if (std::find(Checker.SplitSuffixes.begin(), Checker.SplitSuffixes.end(), Charset.Lower(right)) != Checker.SplitSuffixes.end()) continue;
    if (LookupWord(left) && LookupWord(right)) AddCandidate(left + " " + right);
  }
}

// Judges the first table prefix that fits and returns the split position SuggestSplits must skip,
// even when it offers nothing. 0 means no prefix fitted, and since split positions start at 2 it
// skips none.
std::size_t TWordLookup::SuggestPrefixSplits(std::string_view word) {
  const std::string upper = Charset.Upper(word);
  const std::size_t length = Charset.CharCount(word);
  for (const TPrefixSplit& entry : kPrefixSplits) {
    const std::string_view prefix(entry.Prefix);
    if (!upper.empty() && prefix[0] > upper[0]) break;
    // At least three characters must follow the prefix. The first fit ends the search, so a longer
    // prefix has to stand before its own beginning in the table: COUNTER before CO, PROTO before
    // PRO.
    if (upper.compare(0, prefix.size(), prefix) != 0 || prefix.size() + 3 > length) continue;
    const std::size_t reserved = prefix.size() + 1;
    const std::string spelled(word.substr(0, prefix.size()));
    std::string rest(word.substr(prefix.size()));
    // The rest as the lexicons spell it, unless the word's own spelling is acceptable.
    TCandidateList forms{{}, true};
    TCandidateList* saved = List;
    // List points to the local scratch list during this lookup, so the forms of the rest do not
    // show up as suggestions for the whole word.
    List = &forms;
    // Both counters describe the real list; they are put back so that the scratch lookup cannot
    // shift the ranges RankSuggestions works out from them.
    const int32_t direct = Direct, replacements = Replacements;
    CollectMode = true;
    const bool found = LookupWord(rest);
    CollectMode = false;
    List = saved;
    Direct = direct;
    Replacements = replacements;
    if (!found || forms.Words.empty()) return reserved;
    // The typed spelling stays if the lookup accepts it, otherwise the first collected form
    // replaces it, which can bring in a capital.
    if (!LookupWord(rest)) rest = forms.Words.front();
    const std::string hyphenated = spelled + "-" + rest;
    int rule = entry.Rule;
    if (rule == 1) {
      const bool restCapitalised = HasCapitalisedPart(rest, Charset) && !Charset.IsAllLower(rest);
      const bool restUpperOnly = Charset.IsAllUpper(rest) && !LookupWord(Charset.Lower(rest));
      // "antiwar" gets "anti-war" outside 1033. In 1033 it drops to rule 0, where "w" is no vowel,
      // so nothing is offered.
      if (Checker.Language != 1033 || restCapitalised || restUpperOnly) AddCandidate(hyphenated);
      else rule = 0;
    }
    if (rule == 2) AddCandidate(hyphenated);
    if (rule == 0) {
      static const std::vector<std::string_view> kJoined = {"CO", "DE", "PRE", "PRO", "RE"};
      const std::string_view restFirst = Charset.FirstChar(rest);
      const bool sameVowel = IsVowelChar(restFirst) && Charset.Upper(restFirst) == std::string(1, prefix.back());
      // "antiinflation" has "i" on both sides and gets "anti-inflation". "reenter" has a double
      // "e", but RE is in kJoined, so no hyphen is offered.
      if (sameVowel && std::find(kJoined.begin(), kJoined.end(), prefix) == kJoined.end()) AddCandidate(hyphenated);
    }
    if (entry.Spaced) AddCandidate(spelled + " " + rest);
    return reserved;
  }
  return 0;
}

// Handles a blank missing after a sentence: "end.the" gives "end. The".
void TWordLookup::SuggestPeriodBlank(const std::vector<std::string_view>& chars, std::size_t n) {
  std::size_t dots = 0, at = 0;
  for (std::size_t i = 0; i < n; ++i) {
    if (chars[i] == ".") {
      ++dots;
      at = i + 1;
    }
  }
  // `at` is 1-based. Exactly one period is allowed, with at least two characters before it and two
  // after it among the first n.
  if (dots != 1 || at <= 2 || at >= n - 1) return;
  const std::string left = JoinChars(std::vector<std::string_view>(chars.begin(), chars.begin() + static_cast<std::ptrdiff_t>(at - 1)));
  std::string right = JoinChars(std::vector<std::string_view>(chars.begin() + static_cast<std::ptrdiff_t>(at), chars.end()));
  if (!LookupWord(left) || !LookupWord(right)) return;
  if (Charset.IsAllLower(right)) right = Charset.UpperFirst(right);
  AddCandidate(left + ". " + right);
}

// Handles a blank missing beside a single punctuation mark; the kind of mark decides on which side
// the blank goes.
void TWordLookup::SuggestPunctuationBlank(const std::vector<std::string_view>& chars, std::size_t n) {
  std::size_t marks = 0, at = 0;
  for (std::size_t i = 0; i < n; ++i) {
    if (chars[i].size() == 1 && IsGluePunctuationByte(static_cast<uint8_t>(chars[i][0]))) {
      ++marks;
      at = i;
    }
  }
  // `at` is 0-based here; the mark may be neither the first nor the last character.
  if (marks != 1 || at == 0 || at + 1 >= chars.size()) return;
  const std::string left = JoinChars(std::vector<std::string_view>(chars.begin(), chars.begin() + static_cast<std::ptrdiff_t>(at)));
  std::string right = JoinChars(std::vector<std::string_view>(chars.begin() + static_cast<std::ptrdiff_t>(at) + 1, chars.end()));
  if (!LookupWord(left) || !LookupWord(right)) return;
  const auto mark = static_cast<uint8_t>(chars[at][0]);
  const std::string m(chars[at]);
  switch (mark) {
    case 33: case 63:
      // These marks end a sentence, so a lower-case right part gets a capital: "stop!now" gives
      // "stop! Now".
      if (Charset.IsAllLower(right)) right = Charset.UpperFirst(right);
      AddCandidate(left + m + " " + right);
      break;
    // Opening marks take the blank before them: "word(see" gives "word (see".
    case 40: case 132: case 147: case 171: AddCandidate(left + " " + m + right); break;
    // A straight quote may open or close, so both readings are offered, with the blank before it
    // and with the blank after it. Typographic marks replace it only if the language data asks for
    // that and the word is not already inside straight quotes.
    case 34: {
      std::string opening = m, closing = m;
      const TAutocorrectLanguageData* data = AutocorrectDataFor(Checker.Language);
      if (data && data->ReplaceStraightQuotes && !IsInsideStraightQuotes()) {
        static const uint8_t kQuotePairs[4][2] = {{147, 148}, {171, 187}, {132, 147}, {187, 171}};
        // The clamp keeps the style within the four rows of the table.
        const int style = std::clamp(data->QuoteStyle, 0, 3);
        opening = std::string(1, static_cast<char>(kQuotePairs[style][0]));
        closing = std::string(1, static_cast<char>(kQuotePairs[style][1]));
      }
      AddCandidate(left + " " + opening + right);
      AddCandidate(left + closing + " " + right);
      break;
    }
    // The remaining marks belong to the left part, so the blank follows them.
    default: AddCandidate(left + m + " " + right);
  }
}

void TWordLookup::SuggestFrenchAccents(std::string_view word) {
  // The accented letters below are written as bytes of code page 1252 and would mean other
  // characters elsewhere.
  if (Charset.CodePage() != 1252) return;
  // Each series starts with the plain letter, followed by its accented forms.
  static const std::vector<std::string> kSeries[] = {
      {"a", "\xE0", "\xE2"}, {"e", "\xE8", "\xE9", "\xEA", "\xEB"}, {"i", "\xEE", "\xEF"}, {"o", "\xF4"},
      {"u", "\xF9", "\xFB", "\xFC"}};
  const std::size_t start = List->Words.size();
  std::string lower = Charset.Lower(word);
  // From the last character to the first, at most seven positions varied at once.
  auto vary = [&](auto& self, std::size_t end, int varied) -> void {
    for (std::size_t i = end; i-- > 0;) {
      for (const auto& series : kSeries) {
        if (lower[i] != series[0][0]) continue;
        if (varied >= 7) return;
        for (std::size_t k = 1; k < series.size(); ++k) {
          lower[i] = series[k][0];
          LookupWord(lower);
          // The recursion varies only positions before i, so each combination is looked up once.
          // "ete" has two varying places with four accented forms each: 5 × 5 - 1 = 24 lookups,
          // the plain spelling being left out.
          self(self, i, varied + 1);
        }
        // The plain letter must return before the loop moves left, or later combinations would
        // keep this accent.
        lower[i] = series[0][0];
      }
    }
  };
  vary(vary, lower.size(), 0);
  for (std::size_t i = start; i < List->Words.size(); ++i) {
    std::string& c = List->Words[i];
    // The lookups ran in lower case, so the new entries are brought back to the case of the typed
    // word.
    if (Charset.IsAllUpper(word)) c = Charset.Upper(c);
    else if (Charset.StartsUpper(word) && Charset.IsAllLower(c)) c = Charset.UpperFirst(c);
  }
}

// Works on three ranges: the first Direct entries, then Replacements entries, then everything
// else. It pushes unlikely capitalised forms back, sorts by use, adapts case, adds unaccented
// forms for Canadian French, and finally removes duplicates and cuts the list to length.
void TWordLookup::RankSuggestions(std::string_view word) {
  std::vector<std::string>& items = List->Words;
  const auto d = static_cast<std::size_t>(Direct);
  const auto r = static_cast<std::size_t>(Replacements);
  if (!items.empty() && items.front().empty()) items.erase(items.begin());
  const bool wordLower = Charset.IsAllLower(word);
  const bool wordUpper = Charset.IsAllUpper(word);
  if (items.size() >= 2) {
    // Capitalised forms for a lower-case word, and capitals for a word that is not all
    // capitals, go last.
    for (std::size_t i = items.size() - 1; i-- > d + r && i < items.size();) {
      const std::string& c = items[i];
      // A form that differs from the word only in case is probably the wanted one, so "Paris" for
      // "paris" keeps its place.
      if (Charset.Lower(c) == Charset.Lower(word)) continue;
      const bool unwanted = (wordLower && HasCapitalisedPart(c, Charset) && !Charset.IsAllLower(c)) ||
                            (!wordUpper && Charset.IsAllUpper(c) && Charset.HasUpper(c));
      if (!unwanted) continue;
      std::string moved = std::move(items[i]);
      items.erase(items.begin() + static_cast<std::ptrdiff_t>(i));
      items.push_back(std::move(moved));
    }
  }
  if (items.size() > d + 1) {
    // Wait before the typed and chosen word lists are read for the weights.
    WaitForWordCache(Checker);
    // Adds the numbers stored for typed and chosen words, plus 5 for a priority word: 3 typed and
    // 2 chosen with priority give 10.
    auto weight = [this](const std::string& c) {
      int w = 0;
      if (const std::ptrdiff_t t = Checker.TypedWords.Find(c); t >= 0) w += Checker.TypedWords.Object(static_cast<std::size_t>(t));
      if (const std::ptrdiff_t h = Checker.ChosenWords.Find(c); h >= 0) w += Checker.ChosenWords.Object(static_cast<std::size_t>(h));
      if (Checker.PriorityWords.Find(c) >= 0) w += 5;
      return w;
    };
    auto sortByWeight = [&](std::size_t from, std::size_t to) {
      if (from >= to || to > items.size()) return;
      std::vector<std::pair<int, std::string>> weighted;
      // std::move is only a cast here, so weight still reads the intact string, whichever argument
      // is evaluated first.
      for (std::size_t i = from; i < to; ++i) weighted.emplace_back(weight(items[i]), std::move(items[i]));
      // Stable, so entries of equal weight keep the order the generators and the loop above gave
      // them.
      std::stable_sort(weighted.begin(), weighted.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
      for (std::size_t i = from; i < to; ++i) items[i] = std::move(weighted[i - from].second);
    };
    // The two ranges are sorted apart, so a heavily used ordinary find cannot overtake a
    // replacement, and the direct entries are not sorted at all.
    sortByWeight(std::min(d + r, items.size()), items.size());
    if (r > 1) sortByWeight(d, std::min(d + r, items.size()));
  }
  for (std::size_t i = d; i < items.size(); ++i) {
    // HasUpper is needed as well, because a word of digits alone also counts as all upper.
    if (wordUpper && Charset.HasUpper(word)) items[i] = Charset.Upper(items[i]);
    else if (Charset.StartsUpper(word) && Charset.IsAllLower(items[i])) items[i] = Charset.UpperFirst(items[i]);
  }
  if (RuleLanguage == kSuggestFrenchCanadian && Charset.CodePage() == 1252) {
    for (std::size_t i = 0; i < items.size(); ++i) {
      std::string plain = items[i];
      bool changed = false;
      for (char& c : plain) {
        const auto b = static_cast<uint8_t>(c);
        const char* const kAccented = "\xC0\xC1\xC2\xC8\xC9\xCA\xCC\xCD\xCE\xD2\xD3\xD4\xD9\xDA\xDB";
        const char* const kBase = "AAAEEEIIIOOOUUU";
        // The two strings run in parallel: 0xC9 is the fifth byte and gives the fifth letter, "E".
        for (int k = 0; k < 15; ++k) {
          if (b == static_cast<uint8_t>(kAccented[k])) {
            c = kBase[k];
            changed = true;
          }
        }
      }
      if (changed && std::find(items.begin(), items.end(), plain) == items.end()) {
        // The unaccented form goes right behind its accented one, and the extra step of i keeps it
        // from being visited in turn.
        items.insert(items.begin() + static_cast<std::ptrdiff_t>(i) + 1, plain);
        ++i;
      }
    }
  }
  // Recasing can make two entries equal, so duplicates are removed only now. The first one stays,
  // which keeps the better rank.
  std::vector<std::string> unique;
  for (std::string& c : items) {
    if (std::find(unique.begin(), unique.end(), c) == unique.end()) unique.push_back(std::move(c));
  }
  // Cut last, so that duplicates do not use up places.
  if (unique.size() > static_cast<std::size_t>(kMaxSuggestions)) unique.resize(kMaxSuggestions);
  items = std::move(unique);
}

}  // namespace qlx

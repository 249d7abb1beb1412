/*
 * Finds words related to a given word and decides whether two words are forms of one another.
 * Inflection groups, custom and built-in, are consulted first; where the built-in ones don't know
 * the word, English affix rules or a plain final "s" rule propose base forms, which are guesses
 * and not checked against a dictionary. Two words belong together when their collected forms
 * overlap, after a test on the case of their canonical spellings. Groups and pair results are kept
 * per primary language, canonical spellings per spelling checker.
 */
#include "proofing/words/WordForms.h"

#include "proofing/spelling/SpellcheckManager.h"
#include "proofing/words/WordCase.h"

#include <algorithm>

namespace qlx {

// When set, English words keep their prefixes in GetBaseForms(); endings are still removed.
bool BaseFormsWithoutPrefixes = false;

namespace {

// English prefixes, by first letter.
const std::vector<std::string_view> kFormPrefixes = {
    "anti", "counter", "de",   "dis",   "dys",   "extra", "fore",  "hyper", "im",    "in",    "inter", "ir",
    "mega", "micro",   "mid",  "mini",  "mis",   "mono",  "multi", "non",   "out",   "over",  "post",  "pre",
    "pro",  "re",      "semi", "sub",   "super", "tele",  "trans", "ultra", "un",    "under"};

// English endings grouped by their last letter (the order within a group is kept).
const std::vector<std::string_view> kFormSuffixes = {
    // '
    "'", "s'",
    // c
    "ic", "istic", "etic", "atic", "ific",
    // d
    "'d", "ed", "anced", "enced", "ified", "ioned", "ered", "ised", "ized", "ated", "ied", "ened", "ished", "ured",
    "ited",
    // e
    "able", "ible", "age", "ance", "ence", "ate", "ive", "ative", "itive", "ise", "ize", "ure", "ee", "esque", "ette",
    "ile", "ine", "ite", "some", "like", "wise", "ade", "ide", "ule", "ore", "ence", "iance", "ience", "ude",
    // h
    "ish", "th", "ship", "worth",
    // l
    "al", "ial", "ical", "ual", "ful", "ional", "ational", "ental", "ial", "'ll", "ol",
    // m
    "ism", "dom", "ium", "um",
    // n
    "an", "ian", "ean", "en", "ion", "tion", "ation", "ition", "sion", "ization", "isation", "ification", "ication",
    "ction", "ssion", "man", "in",
    // r
    "er", "ier", "eer", "ier", "or", "ator", "ar", "ier", "ster", "izer", "iser", "ifier", "ioner", "ener", "ular",
    "iour", "our",
    // s
    "s", "es", "ies", "'s", "ness", "iness", "less", "lessness", "fulness", "ousness", "iveness", "ishness",
    "ness", "ous", "ious", "eous", "uous", "itous", "ics", "ments", "ings", "ers", "ors", "ists", "isms", "ities",
    "ations", "ions", "ences", "ances", "ants", "ents", "ates", "izes", "ises", "ifies", "ages", "ures", "ships",
    "hoods", "doms", "lings", "lets", "ettes", "ees", "esses", "ess", "ess", "ards", "wards",
    // t
    "est", "iest", "ist", "ment", "ement", "ant", "ent", "ient", "ant", "let", "ast",
    // e (ve)
    "'ve",
    // e (re)
    "'re",
    // g
    "ing", "ling", "ening", "izing", "ising", "ating", "ifying", "ering",
    // y
    "y", "ly", "ily", "ally", "ically", "fully", "ously", "ively", "ingly", "edly", "ably", "ibly", "ary", "ery", "ory",
    "ry", "ty", "cy", "ancy", "ency", "ify", "ity", "icity", "ality", "entiality", "inality", "ability", "isability",
    "izability", "ibility", "arity", "ivity", "alty", "ishly", "ward"};

// The table's entries whose last letter is the given one, in stored order.
const std::vector<std::string_view>& SuffixesEndingIn(char last) {
  // Built once, on first use. Grouping goes by the real last letter and not by the position in the
  // table, so "ward", listed among the "y" endings, is found under "d"; repeated endings such as
  // "ier" are kept once.
  static const std::map<char, std::vector<std::string_view>> byLast = [] {
    std::map<char, std::vector<std::string_view>> m;
    for (const std::string_view s : kFormSuffixes) {
      if (s.empty() || static_cast<unsigned char>(s.back()) >= 0x80) continue;
      auto& group = m[s.back()];
      if (std::find(group.begin(), group.end(), s) == group.end()) group.push_back(s);
    }
    return m;
  }();
  static const std::vector<std::string_view> none;
  auto it = byLast.find(last);
  return it == byLast.end() ? none : it->second;
}

struct TEndingReplacement {
  std::string_view Ending, Replacement;
};
// The endings finish in different letters, so a word matches at most one of them.
constexpr TEndingReplacement kEndingReplacements[] = {
    {"phobiacs", "phobe"}, {"phobiac", "phobe"}, {"phobia", "phobe"}, {"men", "man"}};

// "y" counts as a vowel here and is missing from the consonants below; both tests know lower-case
// ASCII letters only.
bool IsFormVowel(char c) { return std::string_view("aeiouy").find(c) != std::string_view::npos; }
bool IsFormConsonant(char c) { return std::string_view("bcdfghjklmnpqrstvwxz").find(c) != std::string_view::npos; }
bool EndsWith(std::string_view w, std::string_view e) { return w.size() >= e.size() && w.substr(w.size() - e.size()) == e; }

void AddSuffixBaseForms(const std::string& e, std::string_view s, bool english, std::vector<std::string>& temp) {
  // At least three bytes must remain, which also makes stem.back() and the shortened `d` valid
  // below.
  if (!EndsWith(e, s) || e.size() <= s.size() + 2) return;
  const std::string stem = e.substr(0, e.size() - s.size());
  temp.push_back(stem);
  if (!english) return;
  const char c = stem.back();
  const std::string d = stem.substr(0, stem.size() - 1);
  if (!s.empty() && IsFormVowel(s[0])) {
    if (IsFormConsonant(c) && !d.empty() && d.back() == c) temp.push_back(d);  // running -> run
    else if (!d.empty() && d.back() == 'c' && c == 'k') temp.push_back(d);     // picnicking -> picnic
    // "happiest" without "est" leaves "happi", which gives "happy".
    if (c == 'i') temp.push_back(d + "y");
    // The ending may have replaced a final "e" or "y", so both are tried: "making" gives "mak",
    // then "make" and "maky".
    if (IsFormConsonant(c)) {
      temp.push_back(stem + "e");
      temp.push_back(stem + "y");
    }
    // "agreed" leaves "agre", which needs its second "e" back.
    if (s == "ed" && c == 'e') temp.push_back(stem + "e");
    // "wolves" leaves "wolv" and gives "wolf" and "wolfe"; "knives" gets its "knife" from the
    // second form.
    if (s == "es" && c == 'v') {
      temp.push_back(d + "f");
      temp.push_back(d + "fe");
    }
  }
  if (s.substr(0, 4) == "tion" && c == 'i') temp.push_back(stem + "sh");  // abolition -> abolish
}

void CollectGroupForms(const TInflectionGroups& groups, const std::string& word, std::vector<std::string>& out) {
  const int32_t line = groups.LineOf(word);
  if (line < 0) return;
  for (const std::string& form : groups.Lines[static_cast<std::size_t>(line)]) out.push_back(form);
}

bool ShareGroup(const TInflectionGroups& groups, const std::string& a, const std::string& b) {
  const int32_t la = groups.LineOf(a), lb = groups.LineOf(b);
  // Without the first test two unknown words, both -1, would seem to share a group.
  return la >= 0 && la == lb;
}

}  // namespace

void TInflectionGroups::AddLine(std::vector<std::string> forms) {
  const auto line = static_cast<int32_t>(Lines.size());
  // emplace keeps the first line of a form that occurs in several, so LineOf() leads to the
  // earliest group.
  for (const std::string& f : forms) Index.emplace(f, line);
  Lines.push_back(std::move(forms));
}

int32_t TInflectionGroups::LineOf(const std::string& form) const {
  auto it = Index.find(form);
  return it == Index.end() ? -1 : it->second;
}

TWordFormsData& WordFormsData(int32_t primaryLanguage) {
  static std::map<int32_t, TWordFormsData> data;
  // Creates empty data for a language on first use. References stay valid as other languages are
  // added, since map nodes do not move.
  return data[primaryLanguage & 0x3FF];
}

// Appends the lower-cased word and then candidates for its base form; what `result` held before is
// left alone, and duplicates may occur. In English "unhappier" first gives "happier" by its
// prefix, and then "er" leaves "happi", which gives "happy".
void GetBaseForms(std::string_view word, int32_t language, std::vector<std::string>& result) {
  const TSpellingCharset& charset = TSpellingCharset::ForLanguage(static_cast<uint16_t>(language));
  const int32_t primary = language & 0x3FF;
  const bool english = primary == 9;
  const std::string w = charset.Lower(word);
  const std::size_t firstNew = result.size();
  result.push_back(w);
  std::vector<std::string> temp = {w};
  if (english && w.size() > 6 && w.back() == 'e') temp.push_back(w.substr(0, w.size() - 1));
  if (english && !BaseFormsWithoutPrefixes) {
    for (const std::string_view prefix : kFormPrefixes) {
      // The stem keeps at least four bytes: "unable" gives "able", but "undo" is left whole.
      // Several prefixes can apply, so "international" gives both "ternational" and "national".
      if (prefix.size() + 3 >= w.size() || w.compare(0, prefix.size(), prefix) != 0) continue;
      const std::string stem = w.substr(prefix.size());
      temp.push_back(stem);
      if (stem.size() > 6 && stem.back() == 'e') temp.push_back(stem.substr(0, stem.size() - 1));
      for (const auto& r : kEndingReplacements) {
        if (r.Ending.size() + 3 <= stem.size() && EndsWith(stem, r.Ending)) {
          result.push_back(stem.substr(0, stem.size() - r.Ending.size()) + std::string(r.Replacement));
        }
      }
    }
  }
  if (english || primary == 12) {
    // Fixed before the loop, so candidates added below are not stripped again: one ending at most
    // comes off each starting form.
    const std::size_t visited = temp.size();
    for (std::size_t k = visited; k-- > 0;) {
      // A copy is needed, because the pushes below can reallocate temp while `e` is still in use.
      const std::string e = temp[k];
      if (e.empty()) continue;
      if (english) {
        for (const std::string_view s : SuffixesEndingIn(e.back())) AddSuffixBaseForms(e, s, true, temp);
      } else {
        AddSuffixBaseForms(e, "s", false, temp);
      }
      if (!english) continue;
      const auto n = e.size();
      if (n > 4 && e.back() == 'y' && IsFormConsonant(e[n - 2])) {
        temp.push_back(e.substr(0, n - 1));
        temp.push_back(e.substr(0, n - 1) + "e");
      }
      if (n > 5 && EndsWith(e, "ie") && IsFormConsonant(e[n - 3])) {
        const std::string base = e.substr(0, n - 2);
        temp.insert(temp.end(), {base, base + "e", base + "y"});
      }
      if (n > 6) {
        // "parties" has "t" before "ies" and gives "part", "parte" and "party".
        if (EndsWith(e, "ies") && IsFormConsonant(e[n - 4])) {
          const std::string base = e.substr(0, n - 3);
          temp.insert(temp.end(), {base, base + "e", base + "y"});
        }
        // "chemistry" gives "chemist"; the "tries" rule below does the same for "chemistries".
        if (EndsWith(e, "try")) temp.push_back(e.substr(0, n - 2));
        // Tries the spelling with "f", as "sulphur" to "sulfur".
        if (e.find("ph") != std::string::npos) {
          std::string f = e;
          for (std::size_t at = f.find("ph"); at != std::string::npos; at = f.find("ph", at + 1)) f.replace(at, 2, "f");
          temp.push_back(f);
        }
      }
      if (n > 8 && EndsWith(e, "tries")) temp.push_back(e.substr(0, n - 4));
    }
  }
  result.insert(result.end(), temp.begin(), temp.end());
  if (english) {
    for (const auto& r : kEndingReplacements) {
      if (r.Ending.size() + 3 <= w.size() && EndsWith(w, r.Ending)) {
        result.push_back(w.substr(0, w.size() - r.Ending.size()) + std::string(r.Replacement));
      }
    }
  }
  const TInflectionGroups& builtIn = WordFormsData(primary).BuiltIn;
  // Drops candidates of fewer than four characters and those that have a built-in group of their
  // own. Going backwards keeps the indexes still to be visited valid under erase, and the bound
  // spares the lower-cased word at firstNew.
  for (std::size_t i = result.size(); i-- > firstNew + 1;) {
    if (charset.CharCount(result[i]) < 4 || builtIn.LineOf(result[i]) >= 0) {
      result.erase(result.begin() + static_cast<std::ptrdiff_t>(i));
    }
  }
}

// Adds the forms of `word` to `result`, then the word itself, so the list is never empty. Forms
// already there are not added again, but the word at the end is not checked and may occur twice.
void CollectWordForms(std::string_view word, std::vector<std::string>& result, int32_t language) {
  const TWordFormsData& data = WordFormsData(language);
  const std::string w(word);
  std::vector<std::string> temp;
  CollectGroupForms(data.Custom, w, temp);
  const std::size_t fromUser = temp.size();
  CollectGroupForms(data.BuiltIn, w, temp);
  // Rules are tried only if the built-in groups gave nothing; custom forms do not prevent it.
  if (temp.size() == fromUser) GetBaseForms(word, language, temp);
  for (std::size_t i = temp.size(); i-- > 0;) {
    if (temp[i] == w || std::find(result.begin(), result.end(), temp[i]) != result.end()) continue;
    result.push_back(temp[i]);
    // Custom forms, at the front of temp, are followed further through their own groups. Each is
    // put in `result` before the call, and that ends the recursion when groups refer to each
    // other.
    if (i < fromUser) CollectWordForms(temp[i], result, language);
  }
  result.push_back(w);
}

bool AreFormsOfSameWord(std::string_view word1, std::string_view word2, int32_t language) {
  TWordFormsData& data = WordFormsData(language);
  const std::string a(word1), b(word2);
  // The order of the words is part of the key, so the reversed pair is worked out and stored
  // separately.
  const std::string key = a + "/" + b;
  if (auto cached = data.PairCache.find(key); cached != data.PairCache.end()) return cached->second;
  bool result = true;
  if (TSpellchecker* checker = GetSpellcheckManager().GetSpellchecker(language, true)) {
    const TSpellingCharset& charset = checker->Charset();
    // Words whose canonical spellings differ in case kind are rejected unless a built-in or custom
    // group holds both. Without a checker this test is skipped.
    if (GetCaseKind(checker->GetCanonicalForm(a), charset) != GetCaseKind(checker->GetCanonicalForm(b), charset) &&
        !ShareGroup(data.BuiltIn, a, b)) {
      result = ShareGroup(data.Custom, a, b);
    }
  }
  // When no group holds any of these words, "walked" and "walking" both lead to "walk" and so
  // match.
  if (result) {
    std::vector<std::string> formsA, formsB;
    CollectWordForms(a, formsA, language);
    CollectWordForms(b, formsB, language);
    std::sort(formsA.begin(), formsA.end());
    result = std::any_of(formsB.begin(), formsB.end(),
                         [&](const std::string& f) { return std::binary_search(formsA.begin(), formsA.end(), f); });
  }
  data.PairCache[key] = result;
  return result;
}

// Returns the spelling that stands for all case variants of a word and remembers it until the
// manager's generation changes. Entries stored with 0 were settled by the dictionary; those with 1
// are unknown words whose spelling may still be replaced.
std::string TSpellchecker::GetCanonicalForm(std::string_view word) {
  TSpellcheckManager& manager = GetSpellcheckManager();
  if (manager.Generation() != CanonicalGeneration) {
    CanonicalForms.Clear();
    CanonicalGeneration = manager.Generation();
  }
  const std::ptrdiff_t at = CanonicalForms.Find(word);
  if (at < 0) {
    const std::string lower = Charset_->Lower(word);
    TCandidateList& scratch = SuggestionScratch();
    const int result = CheckWord(lower, nullptr, true, &scratch, Language);
    if (result == SpellResult::Correct) {
      CanonicalForms.Add(lower, 0);
      return lower;
    }
    // A first suggestion that differs from the word in case alone is taken as the proper spelling,
    // as "Paris" would be for "paris".
    if (!scratch.Words.empty() && Charset_->Lower(scratch.Words.front()) == lower) {
      CanonicalForms.Add(scratch.Words.front(), 0);
      return scratch.Words.front();
    }
    CanonicalForms.Add(std::string(word), 1);
    return std::string(word);
  }
  const auto index = static_cast<std::size_t>(at);
  const std::string stored = CanonicalForms.Word(index);
  if (CanonicalForms.Object(index) == 0 || stored == word) return stored;
  auto upperCount = [this](std::string_view w) {
    std::vector<std::string_view> chars;
    Charset_->SplitChars(w, chars);
    return std::count_if(chars.begin(), chars.end(), [this](std::string_view c) { return Charset_->IsUpperChar(c); });
  };
  // For an unknown word the spelling with fewer capitals wins: after "FOO", a later "Foo" replaces
  // it, while "FOO" after "Foo" returns "Foo". On a tie the newer spelling is stored.
  if (upperCount(stored) < upperCount(word)) return stored;
  CanonicalForms.Delete(index);
  CanonicalForms.Add(std::string(word), 1);
  return std::string(word);
}

}  // namespace qlx

/*
 * Loads, edits, searches and saves the AutoCorrect options of one language at a time, and keeps
 * the loaded languages in a map owned by one manager. A language's object fills itself from the
 * settings section and the built-in lists on first request. Later edits change the object in
 * memory only, until SaveAll writes it out as differences from the defaults. Loading and saving
 * must therefore use the same default functions and the same case rules. The lookups are binary
 * searches, so the lists and character sets have to stay in the order the constructor gives them.
 */
#include "proofing/autocorrect/AutocorrectOptions.h"

#include "foundation/settings/IniFile.h"
#include "foundation/settings/OptionsHolder.h"
#include "foundation/settings/SettingsVersion.h"
#include "foundation/text/NumberTexts.h"
#include "platform/Locale.h"
#include "platform/Unicode.h"
#include "proofing/autocorrect/AutocorrectLists.h"
#include "proofing/autocorrect/AutocorrectText.h"

#include <algorithm>
#include <array>

namespace qlx {

namespace {

// The last section number that SaveAll visits; its loops include it.
constexpr int32_t kHighestPrimaryLanguage = 146;

// Used while no options holder exists. 0x1BFF sets each named AcFlag bit except
// ChangeAllAddsPairs: 0x1FFF without 0x0400.
uint16_t gFlagsWithoutHolder = 0x1BFF;
std::unique_ptr<TAutocorrectManager> gManager;

// Built on the first call and unchanged afterwards. SpecificRules holds an index into this table,
// so the order of the rows decides what that index means.
const std::array<TLanguageRules, 2>& LanguageRuleTable() {
  static const std::array<TLanguageRules, 2> table = {{
      {AcLanguage::French,
       {u"Replace \"ae\" with \"\u00E6\", \"oe\" with \"\u0153\"", u"Separate thousands with spaces",
        u"Accept unaccented UPPERCASE characters (EDITION)"}},
      {AcLanguage::Spanish,
       {u"Replace \"a\" and \"o\" in ordinals with \"\u00AA\" and \"\u00BA\" (\"1o\" >> \"1\u00BA\")",
        u"Replace ! and ? at the beginning of sentences with \u00A1 and \u00BF"}},
  }};
  return table;
}

// The spaces of the smart-space sets: controls 2-9, 11, 12, the blanks and Unicode spaces.
void AddSpaceMembers(std::vector<char16_t>& set) {
  for (char16_t c = 2; c <= 9; ++c) set.push_back(c);
  for (char16_t c : {u'\x0B', u'\x0C', u' ', u'\u00A0', u'\u1680', u'\u2011', u'\u202F', u'\u205F', u'\u3000',
                     u'\uFEFF'})
    set.push_back(c);
  for (char16_t c = 0x2000; c <= 0x200B; ++c) set.push_back(c);
}

// The sets are searched by bisection, which needs the order. Duplicates must go too, because
// ApplyCharSetDifferences erases a single occurrence and a second copy would keep the character a
// member.
std::vector<char16_t> SortedSet(std::vector<char16_t> set) {
  std::sort(set.begin(), set.end());
  set.erase(std::unique(set.begin(), set.end()), set.end());
  return set;
}

// Asks for the user's default language, not the language being loaded. The French defaults thus
// depend on the user's system, and the stored set differences are relative to whichever defaults
// apply there.
bool FrenchSpacingRules() { return platform::UserDefaultLanguageId() != 3084; }

bool SortedHas(const std::vector<char16_t>& set, char16_t c) { return std::binary_search(set.begin(), set.end(), c); }

// Sorts only: entries that are equal when case is ignored all stay, in their earlier order.
// IsAutocorrectException walks over such a run of variants.
void SortUniqueCaseInsensitive(std::vector<String>& list) {
  std::stable_sort(list.begin(), list.end(), [](const String& a, const String& b) { return CompareFolded(a, b) < 0; });
}

// The list must already be in CompareFolded order; in another order the bisection can miss a word
// that is present.
bool FindInSortedCaseInsensitive(const std::vector<String>& list, StringView word) {
  auto it = std::lower_bound(list.begin(), list.end(), word,
                             [](const String& entry, StringView w) { return CompareFolded(entry, w) < 0; });
  return it != list.end() && CompareFolded(*it, word) == 0;
}

// An entry without a tab is its own key. The result is a view into the entry, so it must not
// outlive the entry or a change to it.
StringView KeyOfEntry(const String& entry) {
  const std::size_t tab = entry.find(u'\t');
  return tab == String::npos ? StringView(entry) : StringView(entry).substr(0, tab);
}

// The replacement list's order: keys compared with a tab after them (so "ab" sorts before
// "ab c"), case-insensitively, then exactly.
int CompareReplacementEntries(const String& a, const String& b) {
  const String ka = String(KeyOfEntry(a)) + u'\t', kb = String(KeyOfEntry(b)) + u'\t';
  const int folded = CompareFolded(ka, kb);
  // Entries whose keys tie are ordered by the whole entry, value included. Keys that differ only
  // in case still end up side by side, which FindKey and FindExactKey rely on.
  return folded != 0 ? folded : CompareFoldedThenExact(a, b);
}

// The part after the backslash is the decimal language number, so language 12 is kept in section
// Autocorrect\12.
std::string SectionName(int32_t language) { return "Autocorrect\\" + std::to_string(language); }

}  // namespace

// The place is chosen anew at each call. Flags set while there is no holder are not carried over
// here when a holder appears later.
uint16_t AutocorrectFlags() {
  return OptionsHolderCreated() ? GetOptionsHolder().Autocorrect.Flags : gFlagsWithoutHolder;
}

void SetAutocorrectFlags(uint16_t flags) {
  if (OptionsHolderCreated())
    GetOptionsHolder().Autocorrect.Flags = flags;
  else
    gFlagsWithoutHolder = flags;
}

// Masks the identifier itself, so a full language identifier works as well as a primary one. The
// pointer refers to the static table and stays valid; the constructor subtracts the table's start
// from it to get SpecificRules.
const TLanguageRules* LanguageRulesOf(int32_t primaryLanguage) {
  for (const TLanguageRules& rules : LanguageRuleTable())
    if (rules.Language == (primaryLanguage & 0x3FF)) return &rules;
  return nullptr;
}

// French starts with bit 1 clear, the others with all 31 low bits set. The argument is compared
// unmasked, so pass a primary language.
int32_t DefaultLanguageRuleFlags(int32_t primaryLanguage) {
  return primaryLanguage == AcLanguage::French ? 0x7FFFFFFD : 0x7FFFFFFF;
}

uint8_t DefaultQuoteStyle(int32_t primaryLanguage) {
  return primaryLanguage == AcLanguage::German ? 2 : primaryLanguage == AcLanguage::French ? 1 : 0;
}

std::vector<char16_t> DefaultNoSpaceAfter(int32_t primaryLanguage) {
  std::vector<char16_t> set;
  AddSpaceMembers(set);
  for (char16_t c : StringView(u"#$(*+-/@[^_{~\u00A1\u00A3\u00AB\u00B0\u00BF\u201C\u201E\u20AC")) set.push_back(c);
  // With French spacing a space may follow these three, for example after an opening angle quote,
  // so they leave the set.
  if (primaryLanguage == AcLanguage::French && FrenchSpacingRules())
    std::erase_if(set, [](char16_t c) { return c == u'$' || c == u'\u00AB' || c == u'\u20AC'; });
  return SortedSet(std::move(set));
}

std::vector<char16_t> DefaultNoSpaceBefore(int32_t primaryLanguage) {
  std::vector<char16_t> set;
  AddSpaceMembers(set);
  set.push_back(0x10);
  for (char16_t c : StringView(u"!%)*+,-./:;?@]^_}~\u00B0\u00BB\u201D")) set.push_back(c);
  if (primaryLanguage == AcLanguage::French && FrenchSpacingRules()) {
    // French spacing allows a space before these marks, as in "Quoi ?", so they must not count as
    // characters that refuse one.
    std::erase_if(set, [](char16_t c) { return StringView(u"!%:;?\u00B0\u00BB").find(c) != StringView::npos; });
    set.push_back(u'\u2026');
  }
  return SortedSet(std::move(set));
}

// Blanks, control characters, letters and digits are refused. ApplyCharSetDifferences uses this as
// its filter, so stored settings cannot change the membership of the blanks.
bool IsDisplayableRuleChar(char16_t c) {
  static const StringView kUniverse =
      u"!#$%&'()*+,-./:;<=>?@[\\]^_`{|}~\u00A1\u00A3\u00A7\u00AB\u00B0\u00B7\u00BB\u00BF\u2013\u2014\u2018\u2019"
      u"\u201A\u201C\u201D\u201E\u2026\u2030\u2039\u203A\u20AC\u2122\u00A9\u00AE\u00B1\u00D7\u00F7";
  return c >= 0x20 && c != u'"' && !IsSpaceUnit(c) && kUniverse.find(c) != StringView::npos;
}

// Both sets must be sorted. With defaults {#, $} and the set {#, %} the result is "$%": first the
// default that is gone, then the member that was added.
String CharSetDifferences(const std::vector<char16_t>& set, const std::vector<char16_t>& defaults) {
  String stored;
  for (char16_t c : defaults)
    if (!SortedHas(set, c)) stored += c;
  for (char16_t c : set)
    if (!SortedHas(defaults, c)) stored += c;
  return stored;
}

// Each stored character toggles its membership, so one string serves for removals and additions.
// Applying "$%" to {#, $} inserts % and erases $, which gives {#, %} again. A character stored
// twice cancels itself out.
std::vector<char16_t> ApplyCharSetDifferences(std::vector<char16_t> set, StringView stored) {
  for (std::size_t i = stored.size(); i-- > 0;) {
    const char16_t c = stored[i];
    if (!IsDisplayableRuleChar(c)) continue;
    // One search serves both cases: it finds the member to erase or the place where an insertion
    // keeps the set sorted.
    auto it = std::lower_bound(set.begin(), set.end(), c);
    if (it != set.end() && *it == c)
      set.erase(it);
    else
      set.insert(it, c);
  }
  return set;
}

TAutocorrectLangOptions::TAutocorrectLangOptions(int32_t primaryLanguage, TSettingsStorage& store)
    : Language(primaryLanguage & 0x3FF) {
  if (const TLanguageRules* rules = LanguageRulesOf(Language))
    SpecificRules = static_cast<int32_t>(rules - LanguageRuleTable().data());
  // The reads below work on the current section, so it has to be opened first. ReadStoredEntries
  // makes it current again after each list.
  store.OpenKey(SectionName(Language));
  Flags = store.ReadIntegerDef("Flags", DefaultLanguageRuleFlags(Language));
  AllowQuotes = store.ReadBool("AllowQuotes", true);
  Quotes = static_cast<uint8_t>(store.ReadInteger("Quotes", 0, 3, DefaultQuoteStyle(Language)));
  NoSpaceAfter = ApplyCharSetDifferences(DefaultNoSpaceAfter(Language), store.ReadWideStringOrEmpty("SL"));
  NoSpaceBefore = ApplyCharSetDifferences(DefaultNoSpaceBefore(Language), store.ReadWideStringOrEmpty("SR"));
  TwoSentSpcs = store.ReadBool("TwoSentSpcs", true);
  NonbrSpcs = store.ReadBool("NonbrSpcs", true);

  // The case rule given here has to match the one Save passes for the same key. Otherwise entries
  // that differ only in case would be treated one way when loading and another when saving.
  auto loadList = [&](const std::string& key, TBuiltInList list, TListCase caseRule, bool hex) {
    std::vector<String> added = ReadStoredEntries(store, SectionName(Language), key, hex);
    std::vector<String> removed = ReadStoredEntries(store, SectionName(Language), key + "_Rmv", hex);
    return MergeListWithDifferences(std::move(added), LoadBuiltInList(list, Language), removed, caseRule);
  };
  // Version 0 is not treated as old. Only the replacement list is decoded this way; the other
  // lists pass false.
  const bool oldHexValues = SettingsVersion() != 0 && SettingsVersion() < kVersionAutocorrectSections;
  CapSentEx = loadList("CapSentEx", TBuiltInList::Abbreviations, TListCase::Insensitive, false);
  SortUniqueCaseInsensitive(CapSentEx);
  OtherEx = loadList("OtherEx", TBuiltInList::OtherExceptions, TListCase::Insensitive, false);
  SortUniqueCaseInsensitive(OtherEx);
  RplcTxt = loadList("RplcTxt", TBuiltInList::Replacements, TListCase::Sensitive, oldHexValues);
  // FindKey bisects this list, so it has to be in the order of CompareReplacementEntries before
  // the first lookup.
  std::stable_sort(RplcTxt.begin(), RplcTxt.end(),
                   [](const String& a, const String& b) { return CompareReplacementEntries(a, b) < 0; });
  // Also raises Revision from its initial 1 to 2, so a freshly loaded object already counts as
  // changed.
  UpdateMaxKeyLength();

  Ordinals = LoadBuiltInList(TBuiltInList::Ordinals, Language);
  // The settings are consulted only when the language has no built-in ordinals. The flag then
  // tells Save to write the list back; built-in ordinals are not stored.
  if (Ordinals.empty()) {
    Ordinals = ReadStoredEntries(store, SectionName(Language), "Ordinals", false);
    OrdinalsFromSettings = true;
  }
  // Sorting waits until FindOrdinalSuffix first needs it.
  OrdinalsSorted = false;
}

// Writes a simple option only when it differs from its default, so an absent value reads back as
// the default. The section must be opened before the writes, as in the constructor.
void TAutocorrectLangOptions::Save(TIniFile& ini) const {
  ini.OpenKey(SectionName(Language));
  if (Flags != DefaultLanguageRuleFlags(Language)) ini.WriteInteger("Flags", Flags);
  if (!AllowQuotes) ini.WriteBool("AllowQuotes", false);
  if (Quotes != DefaultQuoteStyle(Language)) ini.WriteInteger("Quotes", Quotes);
  ini.WriteWideStringIfNonEmpty("SL", CharSetDifferences(NoSpaceAfter, DefaultNoSpaceAfter(Language)));
  ini.WriteWideStringIfNonEmpty("SR", CharSetDifferences(NoSpaceBefore, DefaultNoSpaceBefore(Language)));
  if (!TwoSentSpcs) ini.WriteBool("TwoSentSpcs", false);
  if (!NonbrSpcs) ini.WriteBool("NonbrSpcs", false);
  SaveListDifferences(ini, "CapSentEx", CapSentEx, LoadBuiltInList(TBuiltInList::Abbreviations, Language),
                      TListCase::Insensitive);
  SaveListDifferences(ini, "OtherEx", OtherEx, LoadBuiltInList(TBuiltInList::OtherExceptions, Language),
                      TListCase::Insensitive);
  SaveListDifferences(ini, "RplcTxt", RplcTxt, LoadBuiltInList(TBuiltInList::Replacements, Language),
                      TListCase::Sensitive);
  if (OrdinalsFromSettings && !Ordinals.empty()) ini.WriteWideString("Ordinals", JoinStoredEntries(Ordinals));
}

// The index is not checked and must be below RplcTxt.size(). The split is at the first tab:
// "teh\tthe" gives "teh" and "the", and further tabs stay in the value. Without a tab the value is
// empty.
TReplacePair TAutocorrectLangOptions::GetPair(std::size_t index) const {
  const String& entry = RplcTxt[index];
  const std::size_t tab = entry.find(u'\t');
  if (tab == String::npos) return {entry, {}};
  return {entry.substr(0, tab), entry.substr(tab + 1)};
}

// Bisects for the first entry not below the key, comparing with a tab appended just as the sort
// does. With the keys "ab", "ab c", "b" and the search "ab c", the middle entry 1 is not below it,
// entry 0 is, and the result is 1.
int32_t TAutocorrectLangOptions::FindKey(StringView key) const {
  const String wanted = String(key) + u'\t';
  std::size_t lo = 0, hi = RplcTxt.size();
  while (lo < hi) {
    const std::size_t mid = (lo + hi) / 2;
    const String probe = String(KeyOfEntry(RplcTxt[mid])) + u'\t';
    if (CompareFolded(probe, wanted) < 0)
      lo = mid + 1;
    else
      hi = mid;
  }
  // The search ends at an insertion point, which may be the end of the list or a different key, so
  // equality still has to be tested.
  if (lo < RplcTxt.size() && CompareFolded(KeyOfEntry(RplcTxt[lo]), key) == 0) return static_cast<int32_t>(lo);
  return -1;
}

// Starts at the first case variant and walks through the run of variants, stopping at the first
// key that differs by more than case. A result of -1 from FindKey skips the loop.
int32_t TAutocorrectLangOptions::FindExactKey(StringView key) const {
  for (int32_t i = FindKey(key); i >= 0 && i < static_cast<int32_t>(RplcTxt.size()); ++i) {
    const StringView k = KeyOfEntry(RplcTxt[static_cast<std::size_t>(i)]);
    if (CompareFolded(k, key) != 0) break;
    if (k == key) return i;
  }
  return -1;
}

// Replaces the entry with exactly this key, while case variants of it stay as separate entries.
// The old entry is erased before the search, because the value takes part in the order and erasing
// would invalidate the iterator.
void TAutocorrectLangOptions::SetPair(const String& key, const String& value) {
  const String entry = key + u'\t' + value;
  const int32_t at = FindExactKey(key);
  if (at >= 0) RplcTxt.erase(RplcTxt.begin() + at);
  auto it = std::lower_bound(RplcTxt.begin(), RplcTxt.end(), entry,
                             [](const String& a, const String& b) { return CompareReplacementEntries(a, b) < 0; });
  RplcTxt.insert(it, entry);
  UpdateMaxKeyLength();
}

void TAutocorrectLangOptions::DeletePair(std::size_t index) {
  if (index >= RplcTxt.size()) return;
  RplcTxt.erase(RplcTxt.begin() + static_cast<std::ptrdiff_t>(index));
  // The deleted key may have been the longest, so the maximum is computed again.
  UpdateMaxKeyLength();
}

void TAutocorrectLangOptions::ReplaceAllPairs(std::vector<String> entries) {
  // Drops entries without a key, those that are empty or begin with the tab. Duplicate keys are
  // kept.
  std::erase_if(entries, [](const String& e) { return e.empty() || e[0] == u'\t'; });
  std::stable_sort(entries.begin(), entries.end(),
                   [](const String& a, const String& b) { return CompareReplacementEntries(a, b) < 0; });
  RplcTxt = std::move(entries);
  UpdateMaxKeyLength();
}

// The methods here that change RplcTxt end with this call. Code that edits the public list
// directly has to call it too, or MaxKeyLength goes stale and the change is not signalled by
// ReplacementsChanged and Revision. The length counts UTF-16 units.
void TAutocorrectLangOptions::UpdateMaxKeyLength() {
  MaxKeyLength = 0;
  for (const String& entry : RplcTxt)
    MaxKeyLength = std::max(MaxKeyLength, static_cast<int32_t>(KeyOfEntry(entry).size()));
  ReplacementsChanged = true;
  ++Revision;
}

void TAutocorrectLangOptions::SortCaseInsensitive(std::vector<String>& list) { SortUniqueCaseInsensitive(list); }

// Relies on the folded order made at loading. Whoever changes CapSentEx or OtherEx from outside
// must restore it with SortCaseInsensitive.
bool TAutocorrectLangOptions::IsAbbreviation(StringView word) const {
  return FindInSortedCaseInsensitive(CapSentEx, word);
}

bool TAutocorrectLangOptions::IsOtherException(StringView word) const {
  return FindInSortedCaseInsensitive(OtherEx, word);
}

bool TAutocorrectLangOptions::NoSpaceAfterHas(char16_t c) const { return SortedHas(NoSpaceAfter, c); }
bool TAutocorrectLangOptions::NoSpaceBeforeHas(char16_t c) const { return SortedHas(NoSpaceBefore, c); }

bool SplitOrdinal(StringView word, bool allowRoman, String& number, String& suffix, bool& roman) {
  number.clear();
  suffix.clear();
  roman = false;
  std::size_t end = 0;
  // Only capitals count as Roman digits, and the longest run of them is taken: "XXIe" gives the
  // number "21" and the suffix "e".
  if (allowRoman && !word.empty() && StringView(u"CDILMVX").find(word[0]) != StringView::npos) {
    while (end < word.size() && StringView(u"CDILMVX").find(word[end]) != StringView::npos) ++end;
    const int32_t value = RomanToInt(platform::Narrow(word.substr(0, end)), 0);
    if (value > 0) {
      number = platform::Widen(std::to_string(value));
      roman = true;
    } else {
      // The number stays empty and the whole word becomes the suffix, so the function returns
      // false.
      end = 0;
    }
  } else {
    while (end < word.size() && IsDigitUnit(word[end])) ++end;
    number = String(word.substr(0, end));
  }
  suffix = String(word.substr(end));
  return !number.empty() && !suffix.empty();
}

// Puts entries with more leading digits first, so "11th" comes before "1st". FindOrdinalSuffix
// depends on this to let the longer number win.
void TAutocorrectLangOptions::SortOrdinals() {
  if (OrdinalsSorted) return;
  auto numberLength = [](const String& entry) {
    std::size_t n = 0;
    while (n < entry.size() && IsDigitUnit(entry[n])) ++n;
    return n;
  };
  std::stable_sort(Ordinals.begin(), Ordinals.end(), [&](const String& a, const String& b) {
    const std::size_t la = numberLength(a), lb = numberLength(b);
    if (la != lb) return la > lb;
    return CompareFolded(a, b) < 0;
  });
  OrdinalsSorted = true;
}

TAutocorrectLangOptions::TSuffixSpan TAutocorrectLangOptions::FindOrdinalSuffix(StringView word) {
  if (Ordinals.empty()) return {};
  SortOrdinals();
  String number, suffix;
  bool roman = false;
  if (!SplitOrdinal(word, Language == AcLanguage::English || Language == AcLanguage::French, number, suffix, roman)) return {};
  if (roman) {
    // Keeps ordinary words that begin with Roman capitals from passing as ordinals: "Dans" would
    // be 500 with the suffix "ans". std::stoi runs only for Roman values, which came from an
    // int32_t, so a long string of digits cannot make it throw.
    if (HasUpperUnit(suffix) || std::stoi(platform::Narrow(number)) > 30) return {};
    static constexpr StringView kFrenchArticles[] = {u"le", u"les", u"ce", u"ces", u"cet", u"cette",
                                                     u"de", u"des", u"me", u"mes"};
    if (Language == AcLanguage::French)
      for (StringView article : kFrenchArticles)
        if (CompareFolded(word, article) == 0) return {};
  }
  std::size_t longestMatched = 0;
  for (const String& entry : Ordinals) {
    String entryNumber, entrySuffix;
    bool entryRoman = false;
    if (!SplitOrdinal(entry, true, entryNumber, entrySuffix, entryRoman)) continue;
    // The entry's number has to be the end of the word's number, so the entry "1st" also serves
    // "21st".
    if (entryNumber.size() > number.size() ||
        number.compare(number.size() - entryNumber.size(), entryNumber.size(), entryNumber) != 0)
      continue;
    // A longer number has already matched with another suffix, and shorter ones must not overrule
    // it. For "11st", the entry "11th" sets the length to 2, then "1st" with length 1 ends the
    // search and the word is no ordinal.
    if (entryNumber.size() < longestMatched) break;
    // In French the suffix must also agree in case, so the entry "1er" does not match "1ER".
    const bool same = CompareFolded(entrySuffix, suffix) == 0 && (Language != AcLanguage::French || entrySuffix == suffix);
    // The span is measured in the word, not in the decimal number: for "XXIe" it starts at 3 and
    // has length 1.
    if (same && !IsOtherException(word))
      return {static_cast<int32_t>(word.size() - suffix.size()), static_cast<int32_t>(suffix.size())};
    longestMatched = entryNumber.size();
  }
  return {};
}

// The map owns each object through a pointer and nothing here removes one, so the reference stays
// valid while the manager lives.
TAutocorrectLangOptions& TAutocorrectManager::GetLangOptions(int32_t language) {
  const int32_t primary = language & 0x3FF;
  auto it = Languages_.find(primary);
  if (it != Languages_.end()) return *it->second;
  // Without an options holder the language is loaded from an empty store. The result is cached
  // like any other and is not loaded again once a holder exists.
  TSettingsStorage nullStore;
  TSettingsStorage& store = OptionsHolderCreated() ? GetOptionsHolder().GetStorage() : nullStore;
  auto options = std::make_unique<TAutocorrectLangOptions>(primary, store);
  return *Languages_.emplace(primary, std::move(options)).first->second;
}

void TAutocorrectManager::SaveAll(TIniFile& ini, TSettingsStorage& current) {
  if (SettingsVersion() != 0 && SettingsVersion() < kVersionAutocorrectSections) {
    // Settings of older versions are converted whole: every stored language is loaded once.
    for (int32_t n = 0; n <= kHighestPrimaryLanguage; ++n)
      if (current.KeyExists(SectionName(n))) GetLangOptions(n);
    // This also writes languages that were loaded without having a stored section.
    for (auto& [language, options] : Languages_) options->Save(ini);
    return;
  }
  // Only an ini file can be copied section by section. With another kind of store, languages that
  // are not loaded are left out.
  auto* stored = dynamic_cast<TIniFile*>(&current);
  for (int32_t n = 0; n <= kHighestPrimaryLanguage; ++n) {
    auto it = Languages_.find(n);
    if (it != Languages_.end()) {
      it->second->Save(ini);
    } else if (stored && stored->KeyExists(SectionName(n))) {
      // The raw values are copied as they are, which spares loading the word lists of a language
      // nobody used in this run.
      ini.OpenKey(SectionName(n));
      for (const auto& [name, value] : stored->SectionValues(SectionName(n))) ini.WriteString(name, value);
    }
  }
}

void TAutocorrectManager::EndDocumentRun() {
  for (auto& [language, options] : Languages_) options->Decisions.clear();
}

TAutocorrectManager* GetAutocorrectManager() { return gManager.get(); }
// A second call destroys the former manager with its loaded options, so references obtained from
// GetLangOptions end there.
void CreateAutocorrectManager() { gManager = std::make_unique<TAutocorrectManager>(); }
void FreeAutocorrectManager() { gManager.reset(); }

TAutocorrectLangOptions& AutocorrectOptionsFor(int32_t language) {
  if (!gManager) CreateAutocorrectManager();
  return gManager->GetLangOptions(language);
}

}  // namespace qlx

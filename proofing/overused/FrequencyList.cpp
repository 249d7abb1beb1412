/*
 * Turns a table of counted words and phrases into list entries: it filters the items by flags,
 * marks unwanted words, joins inflected forms on request, sorts, and can write the result as text.
 * BuildFrequencyEntries runs the steps in that order, so that grouping sees just the kept items
 * and sorting sees the joined counts. A joined entry's text holds its forms with a separator
 * between them, and FrequencyEntryParts takes such a text apart again. Word data are looked up in
 * bytes of the language's code page, so text is converted on the way in and out.
 */
#include "proofing/overused/FrequencyList.h"

#include "engine/model/paragraphs/LanguageCodePages.h"
#include "foundation/text/NumberTexts.h"
#include "platform/CodePages.h"
#include "platform/Locale.h"
#include "platform/Unicode.h"
#include "proofing/overused/OverusedWordsData.h"
#include "proofing/overused/OverusedWordsSearch.h"
#include "proofing/words/WordForms.h"

#include <algorithm>
#include <map>

namespace qlx {
namespace {

// Limits the forms named in a joined entry, not its occurrences, which are kept from all members.
constexpr std::size_t kMostGroupedForms = 256;
constexpr char16_t kFormSeparator[] = u" / ";

int FrequencyCodePage(int32_t language) { return AnsiCodePageOfLanguage(static_cast<uint16_t>(language)); }

std::string FrequencyBytes(StringView text, int32_t language) {
  const Bytes bytes = platform::EncodeCodePage(FrequencyCodePage(language), text);
  return std::string(bytes.begin(), bytes.end());
}

String FrequencyText(const std::string& bytes, int32_t language) {
  return platform::DecodeCodePage(FrequencyCodePage(language), bytes);
}

bool IsNumeralItem(StringView text) {
  // ASCII digits alone count: "2024" is a numeral, "12,5" and an empty text are not.
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char16_t c) { return c >= u'0' && c <= u'9'; });
}

bool CompareOccurrencePlaces(const TWordOccurrence& a, const TWordOccurrence& b) {
  return a.Par != b.Par ? a.Par < b.Par : a.Start < b.Start;
}

// A first character without case, such as a digit, counts as lower case because folding leaves it
// unchanged.
bool StartsLowerCase(StringView text) { return !text.empty() && platform::ToLower(text.substr(0, 1)) == text.substr(0, 1); }

// Members that stand in no line of the word: those with the shortest member's first letter
// first, shorter before longer among one first letter, then alphabetically.
void OrderLooseForms(std::vector<String>& forms) {
  if (forms.empty()) return;
  const String& shortest = *std::min_element(forms.begin(), forms.end(),
                                             [](const String& a, const String& b) { return a.size() < b.size(); });
  // The lead is copied out here, since the sort moves the strings that shortest refers to. "went",
  // "goes", "go" have the lead "g" and become "go", "goes", "went". Each form must be non-empty,
  // as front() is taken.
  const char16_t lead = platform::ToLower(shortest.substr(0, 1)).front();
  std::stable_sort(forms.begin(), forms.end(), [lead](const String& a, const String& b) {
    const char16_t fa = platform::ToLower(a.substr(0, 1)).front(), fb = platform::ToLower(b.substr(0, 1)).front();
    if ((fa == lead) != (fb == lead)) return fa == lead;
    if (fa == fb && a.size() != b.size()) return a.size() < b.size();
    return platform::ToLower(a) < platform::ToLower(b);
  });
}

// Joins entries that are forms of one word. ByFolded holds positions in Entries, so the vector
// must not be reordered or shrunk until Group's last step; after that the positions are out of
// date, and a grouper serves for one call.
class TInflectionGrouper {
 public:
  TInflectionGrouper(std::vector<TFrequencyEntry>& entries, int32_t language)
      : Entries(entries), Language(language), Data(GetOverusedWordsData(language)) {
    for (std::size_t i = 0; i < Entries.size(); ++i)
      if (!Entries[i].Phrase) ByFolded[platform::ToLower(Entries[i].Text)] = i;
  }

  void Group() {
    std::vector<bool> absorbed(Entries.size(), false);
    // Absorbed entries are just flagged in this loop and dropped after it, because erasing them
    // here would shift the positions in ByFolded.
    for (std::size_t i = Entries.size(); i-- > 0;) {
      if (absorbed[i] || Entries[i].Phrase) continue;
      const std::string word = FrequencyBytes(Entries[i].Text, Language);
      std::vector<std::pair<std::string, int32_t>> builtIn, custom;
      CollectForms(word, 0, builtIn, Data.InflectionIndex, Data.InflectionLines);
      CollectForms(word, 0, custom, Data.CustomInflectionIndex, Data.CustomInflectionLines);
      std::vector<std::string> ruleForms;
      // The rules are a fallback: they are asked if the built-in data yield no forms for the word,
      // whatever the custom data hold.
      if (builtIn.empty()) GetBaseForms(word, Language, ruleForms);
      std::vector<std::size_t> members{i};
      auto take = [&](const std::string& form, bool byRule) {
        const auto found = ByFolded.find(platform::ToLower(FrequencyText(form, Language)));
        if (found == ByFolded.end() || absorbed[found->second] || found->second == i) return;
        // A form found only by the rules must look like the word: both capitalised or neither.
        if (byRule && StartsLowerCase(Entries[found->second].Text) != StartsLowerCase(Entries[i].Text)) return;
        // The lists may name the same form more than once, but a member must be added once or its
        // occurrences would be counted again.
        if (std::find(members.begin(), members.end(), found->second) == members.end()) members.push_back(found->second);
      };
      for (const auto& form : builtIn) take(form.first, false);
      for (const auto& form : custom) take(form.first, false);
      for (const std::string& form : ruleForms) take(form, true);
      if (members.size() < 2) continue;
      Merge(i, members, builtIn, custom);
      for (std::size_t m : members)
        if (m != i) absorbed[m] = true;
    }
    std::vector<TFrequencyEntry> kept;
    for (std::size_t i = 0; i < Entries.size(); ++i)
      if (!absorbed[i]) kept.push_back(std::move(Entries[i]));
    Entries = std::move(kept);
  }

 private:
  // Orders the names by the built-in line, then the custom line, then the loose forms, and gathers
  // the occurrences in the target. "go" with 3 and "goes" with 2 occurrences become "go / goes"
  // with 5, if the line names "go" first.
  void Merge(std::size_t target, const std::vector<std::size_t>& members,
             const std::vector<std::pair<std::string, int32_t>>& builtIn,
             const std::vector<std::pair<std::string, int32_t>>& custom) {
    std::vector<String> named, loose;
    std::vector<bool> placed(members.size(), false);
    auto placeLine = [&](const std::vector<std::pair<std::string, int32_t>>& line) {
      for (const auto& form : line) {
        const String folded = platform::ToLower(FrequencyText(form.first, Language));
        for (std::size_t k = 0; k < members.size(); ++k)
          if (!placed[k] && platform::ToLower(Entries[members[k]].Text) == folded) {
            placed[k] = true;
            named.push_back(Entries[members[k]].Text);
          }
      }
    };
    placeLine(builtIn);
    placeLine(custom);
    for (std::size_t k = 0; k < members.size(); ++k)
      if (!placed[k]) loose.push_back(Entries[members[k]].Text);
    OrderLooseForms(loose);
    named.insert(named.end(), loose.begin(), loose.end());
    if (named.size() > kMostGroupedForms) named.resize(kMostGroupedForms);

    TFrequencyEntry& entry = Entries[target];
    for (std::size_t m : members) {
      // The target already holds its own occurrences; taking them in again would count them twice.
      if (m == target) continue;
      entry.Occurrences.insert(entry.Occurrences.end(), Entries[m].Occurrences.begin(), Entries[m].Occurrences.end());
      entry.Unwanted = entry.Unwanted || Entries[m].Unwanted;
    }
    // Appending left the places grouped by member; sorting puts them back into text order.
    std::sort(entry.Occurrences.begin(), entry.Occurrences.end(), CompareOccurrencePlaces);
    String text;
    for (const String& form : named) {
      if (!text.empty()) text += kFormSeparator;
      text += form;
    }
    entry.Text = std::move(text);
  }

  std::vector<TFrequencyEntry>& Entries;
  int32_t Language;
  const TOverusedWords_LangData& Data;
  std::map<String, std::size_t> ByFolded;
};

}  // namespace

std::vector<String> FrequencyEntryParts(StringView text) {
  std::vector<String> parts;
  const StringView separator(kFormSeparator);
  std::size_t start = 0;
  while (true) {
    // For "go / goes" the separator is found at 2, so the next part starts at 5. A text without a
    // separator comes back as one part, even when empty.
    const std::size_t at = text.find(separator, start);
    parts.emplace_back(text.substr(start, at == StringView::npos ? StringView::npos : at - start));
    if (at == StringView::npos) break;
    start = at + separator.size();
  }
  return parts;
}

bool IsUnwantedItem(StringView text, int32_t language) {
  const TOverusedWords_LangData& data = GetOverusedWordsData(language);
  if (data.UnwantedWords.empty()) return false;
  // One unwanted form is enough to mark a joined entry.
  for (const String& part : FrequencyEntryParts(text)) {
    const std::string folded = TWordGroupIndex::Fold(FrequencyBytes(part, language));
    for (const std::string& word : data.UnwantedWords)
      if (TWordGroupIndex::Fold(word) == folded) return true;
  }
  return false;
}

std::vector<TFrequencyEntry> BuildFrequencyEntries(const TWordFrequencies& table, uint8_t flags) {
  std::vector<TFrequencyEntry> entries;
  for (const TWordFrequency& item : table.Items) {
    if (item.Occurrences.empty()) continue;
    TFrequencyEntry entry;
    entry.Text = item.Item;
    entry.Occurrences = item.Occurrences;
    // The first occurrence decides for the item, which is why items without occurrences must be
    // skipped above.
    entry.Phrase = item.Occurrences.front().Phrase;
    entry.Numeral = IsNumeralItem(item.Item);
    if (entry.Numeral && !(flags & OverusedFlag::Numerals)) continue;
    if (entry.Phrase && !(flags & OverusedFlag::Phrases)) continue;
    // Marked before grouping; Merge carries the mark over to the joined entry.
    entry.Unwanted = IsUnwantedItem(entry.Text, table.Language);
    entries.push_back(std::move(entry));
  }
  if (flags & OverusedFlag::GroupInflected) TInflectionGrouper(entries, table.Language).Group();
  SortFrequencyEntries(entries, flags);
  return entries;
}

void SortFrequencyEntries(std::vector<TFrequencyEntry>& entries, uint8_t flags) {
  if (flags & OverusedFlag::Alphabetical) {
    std::stable_sort(entries.begin(), entries.end(), [](const TFrequencyEntry& a, const TFrequencyEntry& b) {
      return platform::CompareStrings(a.Text, b.Text, false) < 0;
    });
  } else {
    std::stable_sort(entries.begin(), entries.end(), [](const TFrequencyEntry& a, const TFrequencyEntry& b) {
      if (a.Occurrences.size() != b.Occurrences.size()) return a.Occurrences.size() > b.Occurrences.size();
      return platform::CompareStrings(a.Text, b.Text, true) < 0;
    });
  }
  // Runs after the sort and is stable, so both the unwanted and the other entries keep the order
  // just made.
  if (flags & OverusedFlag::UnwantedOnTop)
    std::stable_partition(entries.begin(), entries.end(), [](const TFrequencyEntry& e) { return e.Unwanted; });
}

String FrequencyListClipboardText(const std::vector<TFrequencyEntry>& entries) {
  String text;
  for (const TFrequencyEntry& entry : entries) {
    // The line break goes before each entry but the first, so the text does not end in one.
    if (!text.empty()) text += u"\r\n";
    text += entry.Text;
    text += u'\t';
    text += platform::Utf8ToUtf16(IntToGroupedStr(static_cast<int64_t>(entry.Occurrences.size())));
  }
  return text;
}

}  // namespace qlx

/*
 * Turns a looked-up word into what the thesaurus window shows: nearby entries as indexes, and the
 * word's meanings as marked-up text. Both rest on TThesData's folded order, so the indexes and
 * link ids belong to the one data object they came from and mean nothing for another.
 */
#include "proofing/thesaurus/ThesaurusLookup.h"

#include "foundation/controls/HyperBox.h"
#include "platform/Unicode.h"

#include <algorithm>

namespace qlx {

namespace {

StringView TrimThesaurusBlanks(StringView text) {
  while (!text.empty() && text.front() == u' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == u' ') text.remove_suffix(1);
  return text;
}

// One synonym field: its words (a link when they name another entry), then any remark in
// parentheses as it stands.
void AppendThesaurusSynonym(const TThesData& data, StringView field, const String& foldedLookup, String& out) {
  std::size_t open = 0;
  while (open < field.size() && field[open] != u'(') ++open;
  const StringView words = field.substr(0, open);
  // The search needs the bare words, while the output keeps their blanks: "large (size)" looks up
  // "large" but writes "large " and then "(size)".
  const StringView trimmed = TrimThesaurusBlanks(words);
  const int32_t entry = data.Find(trimmed);
  // A synonym equal to the looked-up word stays plain text, as its link would lead back to the
  // same page.
  if (entry >= 0 && ThesaurusFold(trimmed) != foldedLookup) out += FormatHyperBoxLinkId(entry + 1, words);
  else out += words;
  out += field.substr(open);
}

}  // namespace

std::vector<std::size_t> ThesaurusSuggestions(const TThesData& data, StringView lookupWord) {
  std::vector<std::size_t> chosen;
  const String key(TrimThesaurusBlanks(lookupWord));
  const String folded = ThesaurusFold(key);
  const String foldedLookup = ThesaurusFold(lookupWord);
  // For "cats" the prefixes are "cats", "cat" and "ca", so the closest matches come first. The
  // second bound stops before the prefix gets empty, which would match every entry.
  for (std::size_t dropped = 0; dropped < 3 && dropped < folded.size(); ++dropped) {
    const StringView prefix = StringView(folded).substr(0, folded.size() - dropped);
    for (std::size_t i = data.LowerBound(prefix); data.StartsWith(i, prefix); ++i) {
      if (ThesaurusFold(data.Word(i)) == foldedLookup) continue;
      // A shorter prefix covers the entries of the longer ones again, so those already chosen are
      // skipped.
      if (std::find(chosen.begin(), chosen.end(), i) != chosen.end()) continue;
      chosen.push_back(i);
      if (chosen.size() == kMaxThesaurusSuggestions) return chosen;
    }
  }
  return chosen;
}

String ThesaurusDefinitionsText(const TThesData& data, StringView lookupWord, bool canGoBack) {
  const StringView key = TrimThesaurusBlanks(lookupWord);
  const int32_t index = key.empty() ? -1 : data.Find(key);
  if (index < 0) {
    if (key.empty()) return u"Specify text to lookup.";
    return u"No definitions for \"" + String(lookupWord) + u"\".";
  }
  String out;
  if (canGoBack) {
    out += HyperCode::Bold;
    out += FormatHyperBoxLinkId(kThesaurusBackLink, u"<-- Go back");
    out += HyperCode::Bold;
    out += u"\r\r";
  }
  const String foldedLookup = ThesaurusFold(lookupWord);
  const std::vector<TThesMeaning> meanings = data.Meanings(static_cast<std::size_t>(index));
  for (std::size_t m = 0; m < meanings.size(); ++m) {
    // A single meaning gets no number.
    if (meanings.size() > 1) {
      out += HyperCode::Bold;
      out += platform::Widen(std::to_string(m + 1) + ". ");
      out += HyperCode::Bold;
    }
    out += meanings[m].PartOfSpeech + u" ";
    for (std::size_t s = 0; s < meanings[m].Synonyms.size(); ++s) {
      if (s > 0) out += u", ";
      AppendThesaurusSynonym(data, meanings[m].Synonyms[s], foldedLookup, out);
    }
    out += u"\r\r";
  }
  return out;
}

}  // namespace qlx

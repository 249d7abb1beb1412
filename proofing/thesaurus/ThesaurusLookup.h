// What the thesaurus shows for a looked-up word: the entries offered beside it (those sharing
// its first characters, up to two dropped from its end) and its meanings as rich text whose
// synonyms that are entries themselves become links.
#pragma once

#include "proofing/thesaurus/ThesData.h"

namespace qlx {

inline constexpr std::size_t kMaxThesaurusSuggestions = 128;
// The link of "<-- Go back"; a synonym's link carries its entry index + 1.
inline constexpr int32_t kThesaurusBackLink = 0;

// Entry indexes in the entries' order, at most 128, none equal to the word (ignoring case).
std::vector<std::size_t> ThesaurusSuggestions(const TThesData& data, StringView lookupWord);

// The definitions text for the rich-text box.
String ThesaurusDefinitionsText(const TThesData& data, StringView lookupWord, bool canGoBack);

}  // namespace qlx

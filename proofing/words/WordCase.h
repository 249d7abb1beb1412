// The case classes of words that the spelling lookup and the word forms use. A word is cut
// into parts at blanks, apostrophes and "-"; a capitalised part begins with a character that
// is not lower case and continues in lower case; a mixed-case part holds both cases and
// begins in lower case or holds more than one capital (iPhone, McDonald; not Paris).
#pragma once

#include "proofing/spelling/SpellingCharset.h"

#include <string_view>

namespace qlx {

bool HasMixedCasePart(std::string_view word, const TSpellingCharset& charset);
bool HasCapitalisedPart(std::string_view word, const TSpellingCharset& charset);
// Whether a lexicon entry accepts the checked word: identical, or the word has no
// mixed-case part and either the entry is all lower case or the word all upper case. So the
// entry "the" accepts the, The and THE; "Paris" accepts Paris and PARIS but not paris.
bool IsCaseCompatible(std::string_view word, std::string_view entry, const TSpellingCharset& charset);
// 0 all lower, 3 all upper, 1 a capitalised part, 2 anything else.
int GetCaseKind(std::string_view word, const TSpellingCharset& charset);

}  // namespace qlx

// The priority words of a language: its most common words, which weigh more when spelling
// suggestions are ranked. Shipped beside the lexicons as "PRIORITYWORDS_<primary>.txt", a
// zlib stream of a front-coded list in UTF-8, one word per line.
#pragma once

#include "proofing/spelling/SpellingCharset.h"

#include <string>
#include <vector>

namespace qlx {

// The words in the checker's text; empty when the language ships none or the file is damaged.
std::vector<std::string> LoadPriorityWords(int primaryLanguage, const TSpellingCharset& charset);

}  // namespace qlx

// Builds a paragraph's word list: its words, sentence by sentence, each with its place, and
// every phrase of up to 33 words that does not cross quotation marks, parentheses, brackets
// or braces. The overused-words analysis and the word frequencies read these lists.
#pragma once

#include "engine/model/paragraphs/ParProofing.h"

#include <cstdint>

namespace qlx {

class TDoc;

// Up to this many words follow a phrase's first word.
inline constexpr int kMaxPhraseFollowers = 32;
// The language that is never proofed.
inline constexpr uint16_t kNoProofingLanguage = 1024;

// Builds the list when it is not current, then stamps parIndex into every entry. A paragraph
// of its mark alone has an empty list.
const TParWordList& BuildWordList(TDoc& doc, int32_t parIndex);

}  // namespace qlx

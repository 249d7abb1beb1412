// The offer to relabel a document whose text seems to be in another language than it says:
// once a background scan ends with many marks and another installed checker could fit, every
// checker checks the whole document in idle 10 ms slices; when one finds far fewer problems,
// the user is asked whether the document is in that checker's language, and Yes gives the
// text and the document that language as one undoable step.
#pragma once

#include <cstdint>

namespace qlx {

class TDoc;

// Whether the pass should run after the scan completed (up to paragraph `last`): asked once
// per document, fewer than 32768 paragraphs, enough checkers and at least 10 marks.
bool ShouldStartLanguageGuess(TDoc& doc, int32_t last);
// One idle slice of the pass, and the question at its end.
void LanguageGuessingStep(TDoc& doc);

// The numbers the question depends on: the marks under the document's own languages, the
// best checker's marks and the characters checked.
bool LanguageGuessWarrantsQuestion(int64_t ownMarks, int64_t bestMarks, int64_t characters);

inline constexpr uint32_t kLanguageGuessIdleMs = 5000;

}  // namespace qlx

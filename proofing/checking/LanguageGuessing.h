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
// The pass compares every installed checker, each opened in an idle period of its own, so
// that opening large lexicons never stalls the user's typing. Reading a checker's settings
// and lexicons still takes longer than a tick may: the settings are read in a tick of their
// own, the lexicons a slice per tick, and the checker is opened in the tick after the last
// slice, which ends the idle period's work. Returns false (with the pass's cursor at the
// last paragraph) once every checker is open.
bool OpenNextGuessingChecker(TDoc& doc);

// Starts the pass over its sample (OpenNextGuessingChecker does once every checker is open):
// every so many paragraphs from the last up, about 20,000 characters in all, which every
// checker checks until its marks rule it out as the answer.
void BeginLanguageGuessSample(TDoc& doc);
// A checker's marks over the document's characters, from those over the characters it checked.
int64_t ExtrapolatedGuessMarks(int64_t marks, int64_t checked, int64_t documentCharacters);

// The language the pass would ask about once it has passed the first paragraph (0: none): the
// checker with the fewest marks, counted over the whole document, when they are far fewer.
int32_t LanguageGuessChoice(const TDoc& doc);

// The numbers the question depends on: the marks under the document's own languages, the
// best checker's marks and the characters checked.
bool LanguageGuessWarrantsQuestion(int64_t ownMarks, int64_t bestMarks, int64_t characters);

inline constexpr uint32_t kLanguageGuessIdleMs = 5000;

}  // namespace qlx

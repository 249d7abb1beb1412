// Word completion: after each typed character, the words and phrases of the typing language's
// word cache that complete the text before the caret, ranked by the contexts they were chosen
// in, by their use nearby and by how often they were typed; and, when a typed word ends, the
// counts that feed that ranking.
#pragma once

#include "engine/operations/text/TextBoundaries.h"
#include "platform/Types.h"

#include <cstdint>
#include <string>
#include <vector>

namespace qlx {

class TDoc;
class TSpellchecker;

// Option bits of the general options' flags word.
inline constexpr uint32_t kGeneralFlagsWordCompletion = 0x1000;
inline constexpr uint32_t kGeneralFlagsCompletionSkipsEncrypted = 0x4000;
bool WordCompletionEnabled();

struct TCompletionCandidates {
  std::vector<String> Candidates;  // best first
  std::vector<int32_t> Weights;
  TTextSpan Prefix;                // the typed text a chosen candidate replaces
  TSpellchecker* Checker = nullptr;
  bool Empty() const { return Candidates.empty(); }
};

// The candidates for the caret of the document (empty when there are none to offer).
TCompletionCandidates BuildCompletionCandidates(TDoc& doc);

// A typed word ended (the caret stands after the separator that ended it): when its checker
// accepts it, it is counted into the typed words with the contexts it stands in, unless the
// document is encrypted or the checker does not collect.
void NoteFinishedWord(TDoc& doc);
// The two- and three-word contexts of a checked word, counted into the chosen words.
void CollectWordContexts(TDoc& doc, const TTextSpan& word, TSpellchecker& checker);
// The candidate the user took: counted, so that it ranks higher next time.
void NoteChosenCompletion(TSpellchecker& checker, const String& candidate);

}  // namespace qlx

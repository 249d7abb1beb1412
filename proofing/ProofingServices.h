// What the proofing layer asks of the windows above it: the question that settles the case of
// a word added to a dictionary, the string-list editor for a dictionary, and the repaint of the
// active document's spelling marks. The user interface installs them at start-up; without
// them a word is added as typed, the editor is not offered and nothing is repainted. Each
// registers itself as a seam, so the start-up test sees one left empty.
#pragma once

#include "platform/HookRegistry.h"
#include "platform/Types.h"

#include <functional>
#include <string>
#include <vector>

namespace qlx {

class TSpellchecker;

struct TProofingServices {
  // May change the word's capitalisation; false when the user cancels.
  THook<std::function<bool(TSpellchecker& checker, std::string& word)>> AskWordCase{
      "proofing: the case of a word added to a dictionary", THookFiller::NotYetBuilt};
  // Edits the words in place; true when the user confirms.
  THook<std::function<bool(std::vector<String>& words, const String& caption, const String& label)>> EditWordList{
      "proofing: the word-list editor of a dictionary", THookFiller::Program};
  THook<std::function<void()>> RepaintSpellingMarks{"proofing: the repaint of the spelling marks",
                                                    THookFiller::NotYetBuilt};
};

TProofingServices& ProofingServices();

}  // namespace qlx

// What the proofing layer asks of the windows above it: the question that settles the case of
// a word added to a dictionary, the string-list editor for a dictionary, the spellcheck
// dialog and the language chooser of the runs, the open documents and their repaints, the
// status bar's progress display, scrolling to the caret and the commands a run drives. The
// user interface installs them at start-up; without them a word is added as typed, the
// editor and dialogs are not offered (an interactive run stops at its first problem),
// nothing is repainted and documents are checked only when asked. Each registers itself as
// a seam, so the start-up test sees one left empty.
#pragma once

#include "platform/HookRegistry.h"
#include "platform/Types.h"

#include <functional>
#include <string>
#include <vector>

namespace qlx {

class TDoc;
class TSpellchecker;
struct TSpellcheckDialogRequest;

struct TProofingServices {
  // May change the word's capitalisation; false when the user cancels.
  THook<std::function<bool(TSpellchecker& checker, std::string& word)>> AskWordCase{
      "proofing: the case of a word added to a dictionary", THookFiller::Program};
  // Edits the words in place, the entry box starting with `entry`; true when the user confirms.
  THook<std::function<bool(std::vector<String>& words, const String& caption, const String& label, const String& entry)>>
      EditWordList{
      "proofing: the word-list editor of a dictionary", THookFiller::Program};
  // Repaints the active document's view.
  THook<std::function<void()>> RepaintSpellingMarks{"proofing: the repaint of the spelling marks", THookFiller::Program};

  // The spellcheck dialog for one word: 0 leave it, 1 replace it, 3 stop the run.
  THook<std::function<int(TSpellcheckDialogRequest& request)>> ShowSpellcheckDialog{
      "proofing: the spellcheck dialog of a run", THookFiller::Program};
  // The language chooser: true when a language was chosen (flag bit 2: also when unchanged).
  THook<std::function<bool(int32_t& language, uint32_t flags, const std::string& caption, int32_t helpContext)>>
      ChooseLanguage{"proofing: the language chooser of a run", THookFiller::Program};

  // The documents that have windows, in the order they were opened, and the active one.
  THook<std::function<std::vector<TDoc*>()>> OpenDocuments{"proofing: the documents open in windows", THookFiller::Program};
  THook<std::function<TDoc*()>> ActiveDocument{"proofing: the active document", THookFiller::Program};
  // Repaints a document's view, or the stretch of it from one position to another.
  THook<std::function<void(TDoc& doc)>> RepaintDocument{"proofing: a document's view repainted", THookFiller::Program};
  THook<std::function<void(TDoc& doc, int32_t firstPar, int32_t firstOffset, int32_t lastPar, int32_t lastOffset)>>
      RepaintDocumentRange{"proofing: a stretch of a document's view repainted", THookFiller::Program};
  // The caret or selection moved: the window scrolls it into view and shows it.
  THook<std::function<void(TDoc& doc)>> ScrollToCaret{"proofing: the view scrolled to the caret", THookFiller::Program};
  // Asks for the refresh pass (command states, the status bar's spelling panel).
  THook<std::function<void()>> RequestUIUpdate{"proofing: the refresh pass requested", THookFiller::Program};
  // The status bar's progress display.
  THook<std::function<void(const std::string& text, int32_t total)>> BeginProgress{
      "proofing: the status bar's progress begun", THookFiller::Program};
  THook<std::function<void(int32_t position)>> SetProgress{"proofing: the status bar's progress", THookFiller::Program};
  THook<std::function<void(bool complete)>> EndProgress{"proofing: the status bar's progress ended", THookFiller::Program};
  // Runs a command on the document (header and footer editing for the runs).
  THook<std::function<bool(TDoc& doc, int32_t command)>> RunCommand{"proofing: a command run on a document",
                                                                     THookFiller::Program};
};

TProofingServices& ProofingServices();

}  // namespace qlx

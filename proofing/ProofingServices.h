// What the proofing layer asks of the windows above it: the question that settles the case of
// a word added to a dictionary, the string-list editor for a dictionary, the spellcheck
// dialog and the language chooser of the runs, the open documents and their repaints, the
// status bar's progress display, scrolling to the caret and the commands a run drives. The
// user interface installs them at start-up; without them a word is added as typed, the
// editor and dialogs are not offered (an interactive run stops at its first problem),
// nothing is repainted and documents are checked only when asked.
#pragma once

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
  std::function<bool(TSpellchecker& checker, std::string& word)> AskWordCase;
  // Edits the words in place; true when the user confirms.
  std::function<bool(std::vector<String>& words, const String& caption, const String& label)> EditWordList;
  // Repaints the active document's view.
  std::function<void()> RepaintSpellingMarks;

  // The spellcheck dialog for one word: 0 leave it, 1 replace it, 3 stop the run.
  std::function<int(TSpellcheckDialogRequest& request)> ShowSpellcheckDialog;
  // The language chooser: true when a language was chosen (flag bit 2: also when unchanged).
  std::function<bool(int32_t& language, uint32_t flags, const std::string& caption, int32_t helpContext)>
      ChooseLanguage;

  // The documents that have windows, in the order they were opened, and the active one.
  std::function<std::vector<TDoc*>()> OpenDocuments;
  std::function<TDoc*()> ActiveDocument;
  // Repaints a document's view, or the stretch of it from one position to another.
  std::function<void(TDoc& doc)> RepaintDocument;
  std::function<void(TDoc& doc, int32_t firstPar, int32_t firstOffset, int32_t lastPar, int32_t lastOffset)>
      RepaintDocumentRange;
  // The caret or selection moved: the window scrolls it into view and shows it.
  std::function<void(TDoc& doc)> ScrollToCaret;
  // Asks for the refresh pass (command states, the status bar's spelling panel).
  std::function<void()> RequestUIUpdate;
  // The status bar's progress display.
  std::function<void(const std::string& text, int32_t total)> BeginProgress;
  std::function<void(int32_t position)> SetProgress;
  std::function<void(bool complete)> EndProgress;
  // Runs a command on the document (header and footer editing for the runs).
  std::function<bool(TDoc& doc, int32_t command)> RunCommand;
};

TProofingServices& ProofingServices();

}  // namespace qlx

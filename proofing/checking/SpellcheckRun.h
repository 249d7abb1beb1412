// Spelling runs over a document: the interactive spellcheck that shows the spellcheck dialog
// for each misspelt or doubled word, the background slices and given ranges that mark words
// in the paragraphs, the searches for the next misspelling or the next word without a
// checker, and the replacement of the caret word by a suggestion. One entry point,
// SpellcheckDocument, takes the mode; the run walks its ranges word by word through the word
// scanner and the checker of each word's language.
#pragma once

#include "engine/model/document/CompoundFragment.h"
#include "engine/model/document/DocPos.h"
#include "proofing/spelling/SpellcheckManager.h"

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace qlx {

class TDoc;

enum class TSpellRunMode : uint8_t {
  Interactive = 0,      // the Spellcheck command: the dialog for every problem
  BackgroundSlice = 1,  // the background tick: 32-character slices for up to 10 ms
  Range = 2,            // a given range: a painted line, the typed word, language guessing
  NextMisspelling = 3,  // the caret goes after the next misspelt word
  NextNoChecker = 4,    // the caret goes to the next word of a language without a checker
  Replace = 5,          // the selection becomes the given text (a pop-up menu suggestion)
};

// What a run did, for its caller.
struct TSpellRunResult {
  int32_t Changes = 0;  // words replaced (interactive) or marks made (background modes)
  bool Found = false;   // a search mode found its word
  bool Cancelled = false;
  int32_t WordCount = 0;
};

// The argument of a run: the range of mode 2 (its end may grow to a word's end when a checker
// is forced), or the replacement text of mode 5 (8-bit, in the caret word checker's code page).
struct TSpellRunArgument {
  TDocRange Range{};
  std::string Text;
};

TSpellRunResult SpellcheckDocument(TDoc& doc, TSpellRunMode mode, TSpellRunArgument* argument = nullptr);

// What the spellcheck dialog is shown for; it answers 0 (leave the word), 1 (replace it with
// Replacement) or 3 (stop the run). The dialog itself records Change All, Ignore All and the
// dictionary additions in the checker.
struct TSpellcheckDialogRequest {
  TSpellchecker* Checker = nullptr;
  int32_t Language = 0;
  std::string Word;         // the misspelt word, or the doubled phrase
  bool Doubled = false;
  std::string Replacement;  // in: the proposed replacement; out: the chosen one
  std::vector<std::string> Suggestions;
};
inline constexpr int kDialogLeave = 0, kDialogReplace = 1, kDialogStop = 3;

// Program-wide state of the runs.
struct TSpellRunState {
  bool RunActive = false;  // a run is in progress anywhere: the background tick waits
  // Languages reported as having no checker in the current run (cleared at its start).
  std::vector<int32_t> ReportedLanguages;
  // The run started from the spelling pop-up menu checks only the selected word.
  bool SingleWordRun = false;
  // A background tick's share of checking: the tick stops at the first word that starts past
  // it and the next tick resumes there (a test gives none, to resume after every word).
  std::chrono::microseconds BackgroundBudget = std::chrono::milliseconds(9);
};
TSpellRunState& SpellRunState();

// Widens every range of the fragment to whole words, then merges ranges that meet and drops
// empty ones while more than one remains.
void ExpandRangesToWholeWords(TDoc& doc, TCompoundFragment& fragment);

// A hand-typed list label at the word: at the paragraph's start or after a control character,
// a single letter, a number or a Roman numeral followed by ")" or ".".
bool IsListLabelAt(TDoc& doc, const TPosLenRecord& word);

// A number followed by an ordinal ending of the language ("21st", "2e"): such words are no
// misspellings.
bool IsOrdinalNumberWord(std::string_view text, int32_t language);

}  // namespace qlx

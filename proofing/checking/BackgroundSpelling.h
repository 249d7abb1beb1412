// Checking the active document's spelling in the background while the user works: the scan
// that a 10 ms timer tick advances in 32-character slices (skipping checked paragraphs in
// bulk), the lines the painter checks just before it draws them, and the word being typed,
// which is left alone until the caret leaves it. What was checked and found is stored per
// paragraph; the document's spelling state tells the status bar how far the scan is.
#pragma once

#include "engine/model/document/DocPos.h"

#include <cstdint>

namespace qlx {

class TDoc;
class TLine;

// Installs the restarter the editing code calls and the marks the screen painter asks for
// (the proofing layer's start-up).
void InstallBackgroundSpelling();

// Whether spelling as you type is on (or only suspended while a message box is open) and
// misspellings are underlined.
bool SpellingMarksShown();

// Starts the scan again at the paragraph of the caret (after an edit, the edited one), to go
// on from the top up to it once at the end; a header or footer being edited from its top.
// Nothing for an excluded document or one without a window; a first start also repaints the
// marks once the tick ran.
void RestartBackgroundSpellcheckNow(TDoc& doc);
// Where the current leg of the scan ends: the end of the body and notes, or, once the scan
// wrapped to the top, the start of the paragraph it started from.
TDocPos BackgroundScanLegEnd(TDoc& doc);
// Repaints the document's view unless its scan has not started.
void RepaintSpellingMarks(TDoc& doc);

// Records the word at the caret as the word being typed (spelling as you type only).
void NoteTypedWord(TDoc& doc, bool repaint);
// Checks the recorded word, once the caret has left it or on demand, then restarts the scan.
void CheckTypedWord(TDoc& doc, bool repaint);
// Whether the caret has left the pending typed word (a selection, another paragraph, or a
// place before or after it).
bool CaretLeftTypedWord(TDoc& doc);

// The first word typed is checked at once, and opening its language's checker reads the
// lexicons (tens of milliseconds, the first keystroke's whole budget several times over): the
// idle pass opens the checker of the language at the caret beforehand, once per language.
// Returns whether it opened one in this call.
bool OpenCaretCheckerWhenIdle(TDoc& doc);

// What the window knows that the tick needs; the tick does nothing when any holds.
struct TTickConditions {
  bool ModalWindowOpen = false;
  bool PrintPreview = false;
};
// One step of background work on the active document: checking that stops at the first word
// past about 9 ms, or a bulk skip over checked paragraphs. Returns whether the document's
// state changed (the status bar's panel follows).
bool BackgroundSpellcheckTick(TDoc* active, const TTickConditions& conditions);
inline constexpr uint32_t kBackgroundTickInterval = 10;
inline constexpr uint32_t kTypedWordDelayMs = 5000;

// The painter's question for each line: checks the line first when it is not checked yet.
// Returns whether the paragraph has marks to draw.
bool SpellcheckLineBeforePaint(TLine& line, bool inPageBox);

}  // namespace qlx

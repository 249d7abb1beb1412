// The document window's spelling pop-up menu: opened by a right click on a marked word (or by
// "Show next misspelling"), it offers the word's suggestions, ignoring and the dictionaries,
// the word's language and the spelling options, and then what the ordinary context menu
// offers at that place. Choosing a suggestion replaces the word as one undo step.
#pragma once

#include "engine/model/document/DocPos.h"
#include "foundation/interface/MenuResources.h"

#include <cstdint>
#include <string>

namespace qlx {

class TDoc;
class TDocForm;

// Whether the selection is exactly a word the checker marks (misspelt, doubled, or of a
// language without a checker); the caret is put back when not.
bool IsCaretOnMisspelling(TDocForm& form);
// Whether the position lies inside a word the background checker marked as misspelt.
bool IsInsideMarkedWord(TDoc& doc, const TDocPos& position);

// Builds the menu for the caret word the spellcheck manager holds (CheckWordAtCaret ran):
// the template, the suggestions, the dictionaries, the languages, the editing commands when
// the document has a selection. Tests read it without showing it.
void BuildSpellingMenu(TDoc& doc, TMenuNode& menu);
// Shows the menu for the word at the caret below the word, never over its line.
void ShowSpellingMenu(TDocForm& form);

// Moves to the next misspelling (or word without a checker) of the active document and
// opens the menu there; false when there is none (or the scan must run first).
bool GoToNextSpellingProblem();
// "Show next misspelling" asks for it; the idle pass serves the request.
void RequestGoToNextSpelling();
void RunGoToNextSpellingStep();

// The replacement of the caret word by a suggestion, as the menu's suggestion items do it.
void ReplaceCaretWordWith(TDoc& doc, const std::string& suggestion);

}  // namespace qlx

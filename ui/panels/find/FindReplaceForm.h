// The Find and Replace window: a floating tool window over the main window, with a Find tab
// and a Replace tab, that shows and edits the program's one search state (the find session):
// Find what and Replace with with their histories, the options, the two format patterns and
// the More state. Its buttons run Find Next, Find & Select All, Replace and Replace All on
// the active document. Made once and kept; closing it only hides it.
#pragma once

#include "platform/Forms.h"

#include <cstdint>
#include <memory>
#include <string>

namespace qlx {

class TDoc;
class TFindSession;

// Bits of the edit options' flags: the window opens on the word at the caret, and Ctrl+F
// opens the find panel instead of the window.
inline constexpr uint32_t kEditFlagFindWordAtCursor = 0x8;
inline constexpr uint32_t kEditFlagFindPanelIsSearchTool = 0x200000;

namespace FindPage {
inline constexpr int32_t Find = 0;
inline constexpr int32_t Replace = 1;
}  // namespace FindPage

class TFindReplaceForm {
 public:
  TFindReplaceForm();
  ~TFindReplaceForm();
  TFindReplaceForm(const TFindReplaceForm&) = delete;
  TFindReplaceForm& operator=(const TFindReplaceForm&) = delete;

  platform::TForm& Form() { return *Form_; }
  bool Visible() const { return Form_->IsOpen(); }
  int32_t Page() const;
  // Shows the window on a page with Find what focused and its text selected.
  void Show(int32_t page);
  void Hide();

  // The controls from the session (texts, histories, options, formats), and the layout for
  // the page and the More state; with resizing the window's height follows.
  void ReadSession();
  void UpdateLayout(bool resize);
  // "Searching selection", "Searching document remainder", or the choice between the
  // selection and the whole document, for the active document.
  void UpdateScopeLabel();
  // Whether the scope choice shows, and whether "whole document" is chosen.
  bool ScopeChoiceShown(bool& wholeDocument) const;
  void FocusBox(bool replaceBox);
  // The texts typed into the boxes go to the session (before a search reads them).
  void WriteTexts();
  // The More state toggled, as the More/Less button does (the find panel's button too).
  void ToggleMore();

 private:
  void OnClick(const std::string& name);
  void OnChange(const std::string& name);
  void RunAction(const std::string& button);
  void ShowSpecialSymbolMenu(bool replaceBox);
  void ShowFormatMenu(bool replaceBox);

  std::unique_ptr<platform::TForm> Form_;
  bool Updating = false;
};

// The program's window (made on first use by the find commands).
TFindReplaceForm& FindReplaceWindow();
TFindReplaceForm* FindReplaceWindowIfMade();
void FreeFindReplaceWindow();

// The Find (page 0) and Replace (page 1) commands: the window, or the find panel when the
// user chose it as the search tool.
void ShowFindReplace(int32_t page);
// The repeat commands: 0 Find next, 1 Replace next, 2 Redo last, 3 Replace all next.
void RunSearchCommand(int32_t kind);

// Tabs typed into a box become "^t".
std::string TabsToCaretCodes(const std::string& text);

}  // namespace qlx

// "Overused Words": a tool window, made once and kept, that analyses the active document on
// three tabs: repetitions of a word within a few words (stepping to the previous or next one),
// every word and phrase with its number of occurrences (walking or selecting them, marking
// unwanted words; Esc stops the count and Resume starts it again), and overlong sentences.
// The browse commands step through repetitions and overlong sentences through the same searches.
#pragma once

#include "proofing/overused/FrequencyList.h"
#include "platform/Forms.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace qlx {

class TDoc;
class TFrequencyListBox;

class TOverusedWordsForm {
 public:
  TOverusedWordsForm();
  ~TOverusedWordsForm();
  platform::TForm& Form() { return *Form_; }

  // Check boxes, buttons and the list's panel from the options and the active document.
  void RefreshControls();
  // Builds the frequency list again when the document or the options changed since (only
  // while the Frequencies tab shows); a re-sort keeps the computed entries.
  void RefreshFrequencies(bool resortOnly = false);
  const std::vector<TFrequencyEntry>& Entries() const { return Entries_; }
  bool Aborted() const { return Aborted_; }
  TFrequencyListBox& FrequencyList() { return *List; }

  // The buttons: Previous and Next of each tab (browse commands pass fromBrowse, which
  // keeps the "nothing found" boxes away).
  bool FindRepetition(bool forward, bool fromBrowse);
  bool FindSentence(bool forward, bool fromBrowse);
  void WalkOccurrence(bool forward);
  void SelectAllOccurrences();

 private:
  void Arrange();
  void Clicked(const std::string& name);
  void Changed(const std::string& name);
  void BarToggled(const std::string& name);
  void IgnoreSelectedPair();
  void AddRemoveUnwanted(bool add);
  void SendListToClipboard();
  // The list editors of the Custom... and Words to Ignore... buttons, and of the unwanted words.
  void EditWordList(const std::string& button);
  void EditUnwantedWords();
  void FillList(const String& keepText);
  bool ReadDistance(const char* edit, int32_t low, int32_t high, int32_t& value);
  const TFrequencyEntry* SelectedEntry() const;

  std::unique_ptr<platform::TForm> Form_;
  std::unique_ptr<TFrequencyListBox> List;
  std::vector<TFrequencyEntry> Entries_;
  bool Updating = false;
  bool Aborted_ = false;
  // What the list was computed from: the document, its table and the list-shaping flags.
  uint32_t CachedDoc = 0;
  const void* CachedTable = nullptr;
  uint32_t CachedOperation = 0;
  uint8_t CachedFlags = 0xFF;
};

// Shows the window (made on first use) floating over the main window and focuses it.
void ShowOverusedWordsWindow();
// The window while it exists (tests drive it by its controls' names).
TOverusedWordsForm* OverusedWordsWindow();
// Frees the window (at shutdown, before the documents go).
void FreeOverusedWordsWindow();

// The browse commands' steps: the next or previous repetition or overlong sentence of the
// document with the window's options, whether the window is open or not.
bool BrowseToRepetition(TDoc& doc, bool forward);
bool BrowseToOverlongSentence(TDoc& doc, bool forward);

}  // namespace qlx

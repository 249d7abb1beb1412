// Saved searches and batches in the user interface: saving the current search under a name,
// applying a saved one, the saved-search editor (rename, delete, or choose one), the batch
// editor (named ordered lists of saved searches), and the batch run, which applies each
// search of a batch as a quiet Replace All to every document of the find panel's scope, one
// Undo per document taking the whole batch back.
#pragma once

#include "engine/find/SavedSearches.h"
#include "foundation/forms/FormBase.h"
#include "platform/Types.h"

#include <cstdint>
#include <string>
#include <vector>

namespace qlx {

// The window and the panel show the session again (after its search changed); the window's
// height follows its layout when `resizeWindow`.
void RefreshFindViews(bool resizeWindow);
// The session's search as a saved search (the More state decides the replace part).
TSavedSearch CaptureCurrentSearch();
// Makes the saved search the session's (the direction stays).
void ApplySavedSearch(const TSavedSearch& search);
// The options menu's saved-search item: applies it and starts the panel's results anew.
void SavedSearchClick(std::size_t index);
// "Save Current Search..." (command 3678).
void SaveCurrentSearchAs();

namespace SavedSearchMode {
inline constexpr int32_t Edit = 0;
inline constexpr int32_t Choose = 1;
}  // namespace SavedSearchMode

class TEditSavedSearchForm final : public TStdDlgForm {
 public:
  explicit TEditSavedSearchForm(int32_t mode);
  // The list sorted and shown, the named search selected (the first when absent).
  void Refresh(const String& name);
  int32_t SelectedIndex() const;
  bool ValidateName(const String& name);

 protected:
  void ControlClick(const std::string& name) override;

 private:
  void Arrange();
  void Rename();
  void Delete();
  int32_t Mode;
  bool Updating = false;
};

// Mode 0 edits the list (OK keeps the changes, Cancel gives the old list back); mode 1
// chooses a search, whose index comes back in `index`. True on OK.
bool ExecuteSavedSearchesDialog(int32_t mode, int32_t& index);

// The batches: "Name|Search|Search..." lines, sorted, kept in the settings.
class TBFRForm final : public TStdDlgForm {
 public:
  TBFRForm(std::vector<String> batches, const String& select, int32_t searchIndex);
  const std::vector<String>& Batches() const { return Lines; }
  void Refresh();
  bool ValidateName(const String& name, int32_t renamed);
  void ButtonClick(const TDlgButton* button, TDlgButtonKind kind) override;

 protected:
  void ControlClick(const std::string& name) override;

 private:
  int32_t Current() const;
  std::vector<String> SearchesOf(int32_t batch) const;
  void Arrange();
  void SetSearches(int32_t batch, const std::vector<String>& searches);
  void SelectBatch(const String& name);
  std::vector<String> Lines;
  String CurrentName;
  int32_t SearchIndex = 0;
  bool Updating = false;
};

// Edits the batch list with the batch and its included search selected; OK stores it.
void ExecuteBatchFindReplaceDialog(const String& batch, int32_t searchIndex);
// Runs one batch line; false when Esc cancelled or the batch could not run.
bool RunBatchFindReplace(const String& line);

// The batch line's name (before the first pipe sign) and its searches.
String BatchName(const String& line);
std::vector<String> BatchSearches(const String& line);

}  // namespace qlx

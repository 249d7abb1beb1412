// The editor of the program's word lists (AutoCorrect exceptions and ordinals, the typed words
// of word completion, user dictionaries, the overused-words lists, the favourite fonts): an
// entry box linked to the sorted list (or a drop-down list of predefined choices), Add, Delete
// and Delete All, and optionally loading from and saving to text files.
// The caller's entry check decides what may be added; a caller may add a help text under the
// list and option controls of its own, and veto OK.
#pragma once

#include "foundation/forms/FormBase.h"
#include "platform/Types.h"

#include <functional>
#include <string>
#include <vector>

namespace qlx {

class TStrLstEditForm;

// A control a caller adds: at the top above the list's label, or below the list (indented,
// or on the row of the control before it).
struct TStrListExtraControl {
  platform::TControlSpec Spec;
  bool AtTop = false;
  int32_t Indent = 0;  // design pixels
};

struct TStrListEditRequest {
  std::vector<String>* List = nullptr;  // edited in place on OK (sorted)
  // Predefined choices: when given, entries are picked from this drop-down list, never typed.
  std::vector<String> Choices;
  std::string Caption;
  std::string Label;
  std::string HelpText;  // under the list; lines break at "\n"
  std::function<bool(const String& entry)> EntryCheck;  // none: every non-empty text
  bool LoadSave = false;
  uint32_t HelpTopic = 0;
  int32_t MaxLength = 0;  // of the entry box; 0 for no limit
  String InitialText;
  std::vector<TStrListExtraControl> Extras;
  // Run once the form is built and before it shows; the caller sets its controls and handlers.
  std::function<void(TStrLstEditForm& form)> OnBuild;
  // Clicks and changes of the extra controls.
  std::function<void(TStrLstEditForm& form, const std::string& name)> OnExtraChange;
  // Asked before OK closes the form; false keeps it open.
  std::function<bool(TStrLstEditForm& form)> OnOk;
};

class TStrLstEditForm : public TStdDlgForm {
 public:
  explicit TStrLstEditForm(TStrListEditRequest& request);

  const std::vector<String>& Entries() const { return Entries_; }
  // Sets Add, Delete and Delete All from the entry box and the list.
  void UpdateControls();
  void ButtonClick(const TDlgButton* button, TDlgButtonKind kind) override;

 protected:
  void ControlClick(const std::string& name) override;

 private:
  void Arrange();
  void FillList();
  void ListClicked();
  void AddEntry();
  void DeleteEntry();
  void DeleteAll();
  void LoadFromFile();
  void SaveToFile();
  void SelectEntry(int32_t index);
  int32_t IndexOf(const String& text) const;
  bool CanAdd(const String& text) const;
  String EntryText() const;
  bool HasChoices() const { return !Request_.Choices.empty(); }

  TStrListEditRequest& Request_;
  std::vector<String> Entries_;
  bool Updating_ = false;
  bool ListClick_ = false;
};

// Runs the editor; on OK the request's list takes the edited entries. True on OK.
bool ExecuteStrListEditDialog(TStrListEditRequest& request);

// The item a list key moves a list's selection to (one step, a page of 8 rows, the ends),
// kept inside the list of `count` items.
int32_t ListKeyTarget(int32_t current, int32_t count, platform::TListKey key);

// The order of the edited lists: case-insensitive, then exact; duplicates dropped.
void SortStringListEntries(std::vector<String>& entries);
// The file a list's "Load From File..." (save false) or "Save To File..." works on, asked with
// the desktop's dialog; empty when cancelled. Save proposes the caption as the file's name.
String ChooseListFile(bool save, const std::string& caption);
// Tests answer in place of the desktop's dialog; null puts the dialog back.
using TListFileChooser = std::function<String(bool save, const String& proposedName)>;
void SetListFileChooser(TListFileChooser chooser);
// The lines of a text file for a list (UTF-8, any line ends); false when it cannot be read.
bool ReadListFile(const String& path, std::vector<String>& lines);
bool WriteListFile(const String& path, const std::vector<String>& lines);
// The name a list's Save proposes: the caption without the characters file names cannot hold.
String ListFileNameFromCaption(const std::string& caption);

}  // namespace qlx

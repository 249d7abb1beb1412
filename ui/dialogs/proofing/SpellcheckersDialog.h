// "Spellcheckers & Dictionaries": the installed spelling checkers with their main and user
// dictionaries; a checker can be uninstalled and user dictionaries added, created, removed
// and edited. Changes act on the files at once, so every file the checkers use is first
// copied into a private temporary folder, and Cancel (of this dialog, or of the options
// around it) copies them back.
#pragma once

#include "foundation/forms/FormBase.h"
#include "platform/Types.h"

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace qlx {

class TSpellchecker;

// The copy of the checkers' files that Cancel restores.
struct TSpellcheckBackup {
  bool Active = false;
  String Folder;
  std::vector<std::pair<String, String>> Files;  // source path, backup path
};
TSpellcheckBackup& SpellcheckBackup();
// Closes the checkers (writing changed settings and dictionaries) and copies their files.
void BackupSpellcheckFiles();
// Copies the files back and scans the checkers again; the backup stays active.
void RestoreSpellcheckFiles();
// Deletes the copy and makes every document's spelling stale.
void DiscardSpellcheckBackup();

class TSpellcheckEditForm final : public TStdDlgForm {
 public:
  TSpellcheckEditForm();
  ~TSpellcheckEditForm() override;

  void Refresh();
  int32_t CheckerIndex() const { return Checker; }
  void ShowChecker(int32_t index);
  void SelectUserDictionary(int32_t index);
  // The buttons' work, on the shown checker.
  void Uninstall();
  // Adds (or creates, with create) the user dictionary at the path; a path outside the
  // proofing folder is refused with the folder named. True when added.
  bool AddUserDictionary(const String& path, bool create);
  void RemoveUserDictionary();
  void EditUserDictionary();

 protected:
  void ControlClick(const std::string& name) override;

 private:
  void Arrange();
  TSpellchecker* Shown() const;
  void SetItemsWhenChanged(const std::string& name, const std::vector<std::string>& items);
  bool Updating = false;
  std::map<std::string, std::vector<std::string>> GivenItems;  // by list name
  int32_t Checker = 0;
  int32_t SelectedUserDictionary = 0;
};

// Where "Add..." and "New..." ask for a file; the desktop's file dialog unless a test
// installs its own (save: the "New..." dialog). Empty: cancelled.
using TDictionaryFileChooser = std::function<String(bool save, const String& proposed)>;
void SetDictionaryFileChooser(TDictionaryFileChooser chooser);

// Runs the dialog with its backup: Cancel restores every file. Inside an options dialog the
// backup stays for that dialog's Cancel (opened twice, the first one is kept); standalone it
// is discarded when the dialog closes.
bool ShowSpellcheckersDialog(bool insideOptionsDialog);

}  // namespace qlx

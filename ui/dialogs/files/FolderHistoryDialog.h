// "Edit Folder History List": the folders the file dialogs offer, edited by hand: add a
// folder, remove the selected one, and lock the list so that nothing is added or trimmed.
#pragma once

#include "platform/Forms.h"
#include "platform/Types.h"

#include <functional>
#include <memory>
#include <vector>

namespace qlx {

class TFileList;

class TFolderHistoryForm {
 public:
  TFolderHistoryForm(const std::vector<String>& folders, bool locked);
  platform::TForm& Form() { return *Form_; }
  // Adds a folder (a trailing "/" is added), or selects it when the list holds it.
  void AddFolder(const String& folder);
  void RemoveSelected();
  const std::vector<String>& Folders() const { return Items; }
  bool Locked() const;
  static platform::TFormSpec Spec();

 private:
  void Refill(int32_t selected);
  std::unique_ptr<platform::TForm> Form_;
  std::vector<String> Items;
};

// Where "&Add..." asks for a folder; the desktop's folder dialog unless a test installs one.
using TFolderChooser = std::function<String()>;
void SetFolderChooser(TFolderChooser chooser);

// The dialog on the list; on OK the list takes the entries and the lock. True when confirmed.
bool EditFolderHistory(TFileList& list);

}  // namespace qlx

// The program's string-list editor: a sorted working copy of a word list with an entry box,
// Add, Delete and Delete All, and optionally loading from and saving to a text file. Callers
// give a caption, a label and a check of the entries they accept; OK hands back the list.
#pragma once

#include "foundation/forms/FormBase.h"
#include "platform/Types.h"

#include <functional>
#include <string>
#include <vector>

namespace qlx {

struct TStrListEditOptions {
  std::string Caption;
  std::string Label;
  uint32_t HelpTopic = 0;
  bool LoadAndSave = false;
  // Whether an entry may be added (and which lines of a loaded file are kept).
  std::function<bool(const String& entry)> AcceptEntry;
};

class TStrLstEditForm final : public TStdDlgForm {
 public:
  TStrLstEditForm(const std::vector<String>& items, const TStrListEditOptions& options);
  ~TStrLstEditForm() override;

  const std::vector<String>& Items() const { return Working; }
  void AddEntry();
  void DeleteEntry();
  // Replaces the list with the file's lines: sorted, blanks, refused lines and repeats dropped.
  void LoadLines(const String& text);

  void ButtonClick(const TDlgButton* button, TDlgButtonKind kind) override;

 protected:
  void ControlClick(const std::string& name) override;

 private:
  void Arrange();
  void Refill(int32_t selected);
  void UpdateControls();
  String EntryText() const;
  int32_t IndexOf(const String& entry) const;

  TStrListEditOptions Options;
  std::vector<String> Working;
  bool Updating = false;
};

// A one-shot text the next editor starts its entry box with (the word a dictionary is opened
// for); the editor clears it.
void SetStrListEditInitialText(const String& text);

// Runs the editor; true on OK with the list replaced by the edited, sorted copy.
bool ExecuteStrListEditDialog(std::vector<String>& items, const TStrListEditOptions& options);

}  // namespace qlx

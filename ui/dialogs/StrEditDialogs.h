// Two generic editors many features reuse: a one-line string editor (names of saved searches,
// batches, format palette items, bookmarks) and a string-list editor (word lists, file
// extensions, option lists) with a sorted working copy, optional predefined choices, and
// loading from and saving to text files. The caller's checks come as callbacks, so each
// caller's rules hold in the same dialogs.
#pragma once

#include "foundation/forms/FormBase.h"
#include "platform/Types.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace qlx {

// Checks the text on OK; false keeps the editor open (the check shows its own message).
using TStrValidator = std::function<bool(const String& text)>;

// A one-shot maximum length for the next string editor (0: none); the editor resets it.
int32_t& StrEditMaxLength();

class TStrEditForm final : public TStdDlgForm {
 public:
  TStrEditForm(const String& text, const std::string& caption, TStrValidator validator);
  String Text() const;
  void ButtonClick(const TDlgButton* button, TDlgButtonKind kind) override;

 private:
  TStrValidator Validator;
};

// True on OK with the text replaced.
bool ExecuteStrEditDialog(String& text, const std::string& caption, TStrValidator validator = {});

// A one-shot starting text for the next list editor's edit; the editor clears it.
String& StrListEditInitialText();

class TStrLstEditForm;
struct TStrListEditRequest {
  std::string Caption;
  std::string Label;
  std::vector<String> Predefined;  // empty: free text in an edit
  // Called once before the dialog shows.
  std::function<void(TStrLstEditForm& form)> OnInit;
  // May veto OK.
  std::function<bool()> OnOK;
  // Whether a text may be added (also filters loaded files).
  std::function<bool(const String& text)> ValidateItem;
  bool LoadAndSave = false;
  uint32_t HelpContext = 0;
};

class TStrLstEditForm final : public TStdDlgForm {
 public:
  TStrLstEditForm(const std::vector<String>& list, TStrListEditRequest request);
  const std::vector<String>& List() const { return Items; }
  void ButtonClick(const TDlgButton* button, TDlgButtonKind kind) override;
  // The Add, Delete and Delete All states and the list's scroll position for the text.
  void UpdateControls();

 protected:
  void ControlClick(const std::string& name) override;

 private:
  String EnteredText() const;
  void FillList(int32_t select);
  void ListClicked();
  void AddEntered();
  void DeleteSelected();
  void LoadFromFile();
  void SaveToFile();
  bool Predefined() const { return !Request.Predefined.empty(); }

  TStrListEditRequest Request;
  std::vector<String> Items;
  bool Updating = false;
  bool InListClick = false;
};

// True on OK with the list replaced by the working copy (sorted).
bool ExecuteStrListEditDialog(std::vector<String>& list, TStrListEditRequest request);

}  // namespace qlx

// "Customize Hyphenation": the language's user patterns, the words the user hyphenated by
// hand ("com-bi-na-tion", or "draught" never to be broken), edited as a list kept in key order,
// loaded from or saved to a text file. OK makes the list the language's.
#pragma once

#include "foundation/forms/FormBase.h"
#include "proofing/hyphenation/LangHyphData.h"

#include <vector>

namespace qlx {

class TCustomizeHyphForm : public TStdDlgForm {
 public:
  TCustomizeHyphForm(TLangHyphData& data, const String& initialPattern);
  ~TCustomizeHyphForm() override;

  // The edit's text as a pattern: no blanks, soft hyphens as "-", no doubled or outer "-".
  String PatternText() const;
  const std::vector<TUserPattern>& Patterns() const { return Working; }

  void ButtonClick(const TDlgButton* button, TDlgButtonKind kind) override;

 protected:
  void ControlClick(const std::string& name) override;

 private:
  void Arrange();
  void FillList();
  void UpdateButtons(bool fromList);
  int32_t SelectedIndex() const;
  void AddOrReplace();
  void DeleteSelected();
  void LoadFromFile();
  void SaveToFile();

  TLangHyphData& Data;
  std::vector<TUserPattern> Working;
  bool Updating = false;
};

// Runs the dialog on the language's data; true when confirmed, the data then holding the
// edited patterns.
bool ExecuteCustomizeHyphenationDialog(TLangHyphData& data, const String& initialPattern = {});

// Turns typed text into a pattern as the dialog does.
String NormalizeHyphenationPattern(StringView text);

}  // namespace qlx

// The "Style" name dialog: the user types or picks the name of one of the active document's
// paragraph styles, or clears the box for none; the style typed is described under the list.
// The find and replace formats take their style from it.
#pragma once

#include "foundation/forms/FormBase.h"
#include "platform/Types.h"

#include <vector>

namespace qlx {

class TDoc;

class TStyleNameForm : public TStdDlgForm {
 public:
  TStyleNameForm(const TDoc* doc, const String& name);
  void ButtonClick(const TDlgButton* button, TDlgButtonKind kind) override;
  String Name() const;

 private:
  void Arrange();
  void NameTyped();
  void ShowDescription(int32_t item);

  const TDoc* Doc;
  std::vector<int32_t> Indices;  // the style of each list item
  bool Updating = false;
};

// True on OK; `name` then holds the box's text (empty for no style).
bool ExecuteStyleNameDialog(String& name);

}  // namespace qlx

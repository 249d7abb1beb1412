// The one-line string editor many features reuse (names of saved searches, batches, format
// palette items, bookmarks). The caller's check comes as a callback, so each caller's rules
// hold in the same dialog. The string-list editor is ui/dialogs/lists/StringListEditor.h.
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

// True on OK with the text replaced. F1 opens the help topic the caller names (0: none).
bool ExecuteStrEditDialog(String& text, const std::string& caption, TStrValidator validator = {},
                          uint32_t helpTopic = 0);

}  // namespace qlx

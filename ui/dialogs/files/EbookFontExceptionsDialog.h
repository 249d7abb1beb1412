// "Font Embedding Exceptions" of the eBook export: a check list of the fonts (favourites
// first, then every installed one, plus any stored exception no longer installed), the
// checked ones never embedded. OK stores the checked names joined with "||"; Cancel keeps
// the old list.
#pragma once

#include "foundation/controls/ListBoxControl.h"
#include "platform/Forms.h"
#include "platform/Types.h"

#include <functional>
#include <memory>
#include <vector>

namespace qlx {

class TEbookEmbedForm {
 public:
  TEbookEmbedForm();
  platform::TForm& Form() { return *Form_; }
  TCheckListBoxControl& List() { return *List_; }
  const std::vector<String>& Names() const { return Names_; }
  // The checked names in list order, as the setting keeps them.
  String CheckedText();

 private:
  std::vector<String> Names_;
  std::unique_ptr<platform::TForm> Form_;
  std::unique_ptr<TCheckListBoxControl> List_;
};

using TEbookEmbedRunner = std::function<bool(TEbookEmbedForm& form)>;
void SetEbookEmbedRunner(TEbookEmbedRunner runner);

// Runs the dialog; on OK the setting takes the checked names.
bool EditEbookFontExceptions();

}  // namespace qlx

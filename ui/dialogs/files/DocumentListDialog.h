// The document list: one open document picked from a list of their window captions, for
// "Activate Window" and "View Side by Side With ...". The list leaves out the document it
// was opened for, starts on the active document and takes a double click as OK.
#pragma once

#include "platform/Forms.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace qlx {

class TDoc;

class TDocumentListForm {
 public:
  TDocumentListForm(const std::string& caption, const TDoc* excluded, int32_t helpTopic);
  platform::TForm& Form() { return *Form_; }
  // The listed documents in row order, and the one of the selected row (nil when none).
  const std::vector<TDoc*>& Documents() const { return Rows; }
  TDoc* Chosen() const;
  const std::string& Caption() const { return Caption_; }

 private:
  std::string Caption_;
  std::unique_ptr<platform::TForm> Form_;
  std::vector<TDoc*> Rows;
};

// What shows the form modally; tests install a runner that plays the user's part and
// returns whether the form ended with OK.
using TDocumentListRunner = std::function<bool(TDocumentListForm&)>;
void SetDocumentListRunner(TDocumentListRunner runner);

// The chosen document, or nil on Cancel or when there is nothing to choose from.
TDoc* ExecuteDocumentListDialog(const std::string& caption, const TDoc* excluded, int32_t helpTopic);

}  // namespace qlx

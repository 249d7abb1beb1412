// The "Document Properties" dialog: the eight texts a user gives a document (title, subject,
// author, manager, company, category, keywords, comments), and the document's whole editing
// time ("hh:mm:ss"), which the file keeps and the user only reads. The Properties command runs it
// on a copy and applies the result as one undoable step; the save commands run it on the
// document's own texts before a first save.
#pragma once

#include "engine/operations/undo/ObjectSubOperations.h"
#include "platform/Forms.h"

#include <functional>
#include <memory>
#include <string>

namespace qlx {

class TDoc;

// Every text holds at most this many characters.
inline constexpr int32_t kDocPropertyMaxLength = 2048;

class TDocPropertiesForm {
 public:
  explicit TDocPropertiesForm(const TDocProps& props, platform::TWindow* owner = nullptr,
                              const std::string& editingTime = {});
  platform::TForm& Form() { return *Form_; }
  // The texts as the form holds them now (comments with their line breaks).
  TDocProps Texts() const;

  static platform::TFormSpec Spec();

 private:
  std::unique_ptr<platform::TForm> Form_;
};

// Shows the texts; on OK writes all eight back and returns true, on Cancel leaves them.
bool ExecuteDocPropertiesDialog(TDocProps& props, const std::string& editingTime = {});

// Tests answer the dialog instead of showing it; null restores the window.
using TDocPropertiesRunner = std::function<bool(TDocProps& props)>;
void SetDocPropertiesRunner(TDocPropertiesRunner runner);

// The Properties command: the dialog on a copy of the document's texts, applied on OK as
// the undoable "change document properties". False when cancelled or nothing changed.
bool EditDocumentProperties(TDoc& doc);

}  // namespace qlx

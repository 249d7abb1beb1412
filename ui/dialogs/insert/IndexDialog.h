// The "Index" dialog: the options of an index (indented or run-in, right-aligned page numbers
// with a tab leader, columns, language, letter headings, the entry identifier and bookmark
// that limit the entries), read from an INDEX code and written back as one, with a live
// preview: a sample document of index entries laid out and painted by the document's own
// painters with the options chosen.
#pragma once

#include "foundation/forms/FormValEdits.h"
#include "foundation/controls/ValEdit.h"
#include "platform/Forms.h"
#include "platform/Types.h"
#include "ui/dialogs/format/FormatPreview.h"
#include "ui/dialogs/insert/LanguageChoices.h"

#include <memory>
#include <string>
#include <vector>

namespace qlx {

class TDoc;

class TIndexForm {
 public:
  // `doc`: the document the index goes into; `columnsAllowed`: whether the columns may be set.
  TIndexForm(TDoc& doc, const String& code, bool columnsAllowed);
  ~TIndexForm();
  platform::TForm& Form() { return *Form_; }
  static platform::TFormSpec Spec();
  // The code the controls stand for; for the preview, automatic columns are those of the
  // caret's section; the remembered default leaves the identifier and bookmark out.
  String BuildIndexCode(bool forPreview, bool forDefault) const;
  // Lays out and paints the preview with the code the controls stand for.
  void RenderPreview();
  const platform::TSurface& PreviewImage() { return Preview.Bitmap(); }

 private:
  void ShowOptions(const String& code);
  void ControlChange(const std::string& name);
  bool OkAllowed();
  int32_t ChosenLanguage() const;

  std::unique_ptr<platform::TForm> Form_;
  TDoc& Doc;
  bool ColumnsAllowed;
  TValEdit ColumnsEdit;
  TFormValEdits Bound;
  TLanguageChoices Languages;
  TPreviewBox Preview;
  bool Updating = false;
};

// Runs the dialog on the code; true on OK with the code replaced by the new INDEX code.
// `newIndex`: the remembered default code follows the dialog's options.
bool ExecuteIndexDialog(TDoc& doc, String& code, bool columnsAllowed, bool newIndex);

// The Index and Modify Index commands: the dialog on the index at the caret, the document's
// index (asked first) or a new one, then the index generated as one undo step.
bool EditIndexWithDialog(TDoc& doc, bool modify);

}  // namespace qlx

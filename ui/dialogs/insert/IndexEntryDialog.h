// The "Mark Index Entry" / "Modify Index Entry" dialog: one XE code edited as its parts (the
// entry text with colon-separated subentries, the identifier, whether the entry refers to
// its own page, to another entry or to the pages of a bookmark, bold or italic page numbers)
// and written back as a code. In mark mode it offers Mark and Mark All; in modify mode OK.
#pragma once

#include "engine/model/fields/FieldCodes.h"
#include "foundation/forms/FormBase.h"
#include "platform/Types.h"

#include <string>
#include <vector>

namespace qlx {

class TDoc;

// What the dialog ends with: the modal results of its buttons.
namespace XEResult {
inline constexpr int Mark = 1;  // also OK in modify mode
inline constexpr int Cancel = 2;
inline constexpr int MarkAll = 8;
}  // namespace XEResult

// The XE code of the options, parts in a fixed order: the entry as typed, the identifier
// (trimmed) when there is one, the cross-reference or else the page-range bookmark, bold,
// italic; every quoted part escaped.
String BuildXEFieldCode(const TXEOptions& options);
// The distinct identifiers (entry types) the document's index entries use, sorted without
// regard to case: the items of the dialogs' identifier boxes.
std::vector<std::string> IndexEntryIdentifiers(TDoc& doc);

class TXEForm final : public TFormEx {
 public:
  // `doc` gives the identifiers its entries use and its bookmark names.
  TXEForm(TDoc& doc, const String& code, bool modify);
  // The code the controls stand for.
  String BuildCode() const;

 protected:
  void ControlClick(const std::string& name) override;

 private:
  void ShowCode(const String& code);
  void Arrange();
  // The checks of Mark, Mark All and OK in their order; false after telling the user.
  bool EntryAccepted(bool markAll);
  int ReferenceKind() const;  // 0 current page, 1 cross-reference, 2 page range

  TDoc& Doc;
  bool Modify;
};

// Runs the dialog on the code; unless cancelled, the code becomes the one the dialog built.
// Returns the XEResult the dialog ended with.
int ExecuteXEDialog(TDoc& doc, String& code, bool modify);

}  // namespace qlx

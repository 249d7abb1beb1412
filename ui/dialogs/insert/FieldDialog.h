// The "Field" dialog: one field kind of the catalogue with the options it takes (letter case,
// number format, date or time picture, style and search direction, bookmark, note), turned
// into the field's code. It inserts one field at the caret or edits the selected fields of one
// kind; the document changes only through the caller's operation, except that a note chosen
// for a note reference gets a hidden "_Ref" bookmark when it has none.
#pragma once

#include "platform/Forms.h"
#include "platform/Types.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qlx {

class TDoc;
class TField;
class TLangDateTimeFormatInfo;
struct TFieldChoices;

class TFieldForm {
 public:
  explicit TFieldForm(TDoc& doc);
  ~TFieldForm();
  platform::TForm& Form() { return *Form_; }
  static platform::TFormSpec Spec();
  // Presets the dialog from the whole codes of the fields being edited (all of one type).
  void LoadFieldCodes(uint8_t type, const std::vector<String>& codes);
  // After OK: the chosen type, and each code's new arguments (the keyword left out). Choosing
  // a note makes its bookmark first.
  uint8_t ChosenType() const;
  std::vector<String> BuildCodes(const std::vector<String>& codes);

 private:
  struct TNoteItem {
    TField* Reference;
    std::string Text;
  };
  void Fill();
  void FillNotes();
  void RowChosen();
  void RenderDates();
  void UpdateOk();
  int Row() const;
  bool IsNoteRow() const;
  bool FootnotesShown() const;
  const std::vector<TNoteItem>& ShownNotes() const;
  TFieldChoices Choices();

  std::unique_ptr<platform::TForm> Form_;
  TDoc& Doc;
  int32_t Language;
  TLangDateTimeFormatInfo* Formats;
  std::vector<int32_t> DateFormatIndexes, TimeFormatIndexes;
  std::vector<std::string> StyleNames, BookmarkNames;
  std::vector<TNoteItem> Footnotes, Endnotes;
  size_t EditedCount = 0;
  bool NumberListClicked = false;
  bool Updating = false;
};

// Runs the dialog. On entry `type` is the edited fields' type (0 when inserting) and `codes`
// holds their whole codes (one empty string when inserting); on OK the type is the chosen
// one and each code is replaced by its new arguments. True on OK.
bool ExecuteFieldDialog(TDoc& doc, uint8_t& type, std::vector<String>& codes);

// The bookmark over a note reference: the one that covers it, else a new hidden "_Ref%d"
// bookmark made as a step of its own.
String GetNoteRefBookmark(TDoc& doc, TField& noteReference);

// Insert field: the dialog, then the field at the caret as one undo step. True when inserted.
bool InsertFieldWithDialog(TDoc& doc);
// Modify properties of the selected fields of the first one's kind as one undo step.
bool EditFieldsWithDialog(TDoc& doc);

}  // namespace qlx

// "Insert Table" and "Convert Text to Table": the columns and rows of a new table, or of the
// table the selected text becomes together with the character that separates its cells
// (guessed from the text, and the counts following each choice), and the way to the default
// properties that new tables take. The command runs the result as one undoable step.
#pragma once

#include "foundation/controls/ValEdit.h"
#include "foundation/forms/FormBase.h"
#include "foundation/forms/FormValEdits.h"
#include "platform/Types.h"
#include "ui/dialogs/tables/TableSeparatorChoice.h"

#include <cstdint>
#include <string>
#include <vector>

namespace qlx {

class TDoc;

// The help topic of the dialogs that make, split and undo tables (the page on creating tables).
constexpr int32_t kCreatingTablesHelp = 218150;

// The text of each selected paragraph (the first from the selection's start, the last up to
// its end; a last paragraph the selection only touches at its start is left out), as Convert
// Text to Table makes rows of them.
std::vector<String> SelectedParagraphTexts(TDoc& doc);
// The separator the texts suggest: tab, comma or hyphen, the first that every paragraph holds
// equally often (and at least once); paragraph marks when none does.
int32_t DetectTextSeparator(const std::vector<String>& texts);
// The columns the texts make with a separator: the fewest cells any paragraph makes, 1 for
// paragraph marks, at most 63.
int32_t ColumnsForSeparator(const std::vector<String>& texts, int32_t separator);

enum class TInsertTableMode : uint8_t { InsertTable = 0, ConvertText = 1 };

class TInsTableForm : public TStdDlgForm {
 public:
  // `texts`: the selected paragraphs when converting. `defaultsEnabled`: false in the
  // default-table document itself.
  TInsTableForm(TInsertTableMode mode, int32_t columns, int32_t rows, std::vector<String> texts, bool defaultsEnabled);

  int32_t Columns() const { return FColumns.Value(); }
  int32_t Rows() const { return FRows.Value(); }
  // Convert mode: 9 tabs, 44 commas, 2 paragraph marks, else the character of "Other".
  int32_t Separator() const;
  // "Edit" of the default properties was chosen: the dialog closed as cancelled.
  bool EditDefaultsChosen() const { return FEditDefaults; }

  void ButtonClick(const TDlgButton* button, TDlgButtonKind kind) override;

 protected:
  void ControlClick(const std::string& name) override;

 private:
  void Arrange();
  void ControlChange(const std::string& name);
  void ShowLiveCounts(bool columnsTyped);
  void ShowDefaultsMenu();

  TInsertTableMode FMode;
  std::vector<String> FTexts;
  TValEdit FColumns, FRows;
  TFormValEdits FBound;
  TSeparatorChoice FSeparator;
  bool FEditDefaults = false;
  bool FUpdating = false;
};

// The Insert Table command: refuses a selection of several fragments or one that holds
// bookmarks or fields, runs the dialog, and inserts the table (the counts remembered) or
// converts the selection. True when the document changed.
bool InsertTableWithDialog(TDoc& doc);

}  // namespace qlx

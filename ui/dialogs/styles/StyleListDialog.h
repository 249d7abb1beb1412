// The Style dialog: the document's paragraph styles as a tree by base style or as a flat
// list, with New, Modify, Delete and Import, and Apply of the highlighted style to the
// selected paragraphs. Everything happens on a working copy of the style list; the caller
// installs the result as one undoable step, or nothing on Cancel.
#pragma once

#include "foundation/forms/FormBase.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace qlx {

class TDoc;
class TFormatStyleListInfo;
struct TStyleRow;

// The Style dialog's view: the flat list instead of the tree ("Flags" of the general settings).
inline constexpr uint32_t kGeneralFlagsStyleDialogList = 0x8000;

class TEditStyleListForm : public TStdDlgForm {
 public:
  TEditStyleListForm(TDoc& doc, TFormatStyleListInfo& info, int32_t highlighted);
  ~TEditStyleListForm() override;

  int32_t Highlighted() const { return FHighlighted; }
  void ButtonClick(const TDlgButton* button, TDlgButtonKind kind) override;

 protected:
  void ControlClick(const std::string& name) override;

 private:
  void Arrange();
  void Rebuild();
  void UpdateControls();
  void NewStyle();
  void ModifyStyle();
  void DeleteStyle();
  void ImportStyles();

  TDoc& Doc;
  TFormatStyleListInfo& Info;
  int32_t FHighlighted;
  std::vector<TStyleRow> Rows;
  bool Updating = false;
};

// Runs the dialog on the document; the info to install (an empty style list when only a
// style is to be applied), or null on Cancel.
std::unique_ptr<TFormatStyleListInfo> ExecuteStyleListDialog(TDoc& doc);

}  // namespace qlx

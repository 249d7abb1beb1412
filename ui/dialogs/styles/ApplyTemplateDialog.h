// Apply Document Template: the styles and page settings of a template or of another open
// document go into the active document as one undoable step. With the preview on, each
// source clicked is applied at once in place of the one before, so the document shows the
// result while the dialog is open; Cancel takes the preview away and leaves nothing to redo.
#pragma once

#include "foundation/forms/FormBase.h"
#include "platform/Types.h"

#include <memory>
#include <string>
#include <vector>

namespace qlx {

class TDoc;

// The settings bit of "Enable preview" ("Flags" of the general settings).
inline constexpr uint32_t kGeneralFlagsTemplatePreview = 0x100;

// The source's styles (replacing those of the same name) and its first section's page
// settings applied to the whole document as one step named "apply document template".
bool ApplyTemplateToDocument(TDoc& doc, TDoc& source);

class TApplyTemplateForm : public TStdDlgForm {
 public:
  explicit TApplyTemplateForm(TDoc& doc);
  ~TApplyTemplateForm() override;

  void ButtonClick(const TDlgButton* button, TDlgButtonKind kind) override;
  bool Applied() const { return FApplied; }

 protected:
  void ControlClick(const std::string& name) override;

 private:
  void Arrange();
  void PreviewChosen();
  void ApplyChosen();
  void RemovePreview();

  TDoc& Doc;
  std::vector<String> Paths;
  std::unique_ptr<TDoc> Owned;
  int32_t AppliedItem = -1;
  bool FApplied = false;
};

// The command: runs the dialog on the active document.
bool RunApplyTemplateDialog(TDoc& doc);

}  // namespace qlx

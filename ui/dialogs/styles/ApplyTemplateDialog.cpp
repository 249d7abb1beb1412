/*
 * Applies another document's page settings and styles to the active document and drives the dialog
 * that previews them. A change in the list, a click on the preview box and the constructor all
 * lead to PreviewChosen, which applies the chosen source or takes the preview back, depending on
 * the stored setting. FApplied and AppliedItem record whether a step of this dialog stands in the
 * document and which entry it came from. An earlier step is undone before another source is
 * applied, so the sources do not pile up.
 */
#include "ui/dialogs/styles/ApplyTemplateDialog.h"

#include "engine/model/document/Doc.h"
#include "engine/model/formats/Style.h"
#include "engine/operations/formatting/SectionOperations.h"
#include "engine/operations/formatting/StyleOperations.h"
#include "engine/operations/selection/SelectionQueries.h"
#include "engine/operations/undo/Operation.h"
#include "engine/operations/undo/OperationDispatcher.h"
#include "engine/operations/undo/SubOperation.h"
#include "foundation/settings/OptionRecords.h"
#include "foundation/units/Scaling.h"
#include "platform/FormControls.h"
#include "ui/dialogs/layout/MeasuredLayout.h"
#include "ui/dialogs/styles/ImportStylesDialog.h"
#include "ui/document/commands/DocCommandSupport.h"

#include <algorithm>

namespace qlx {

namespace {

using platform::TControlKind;

// The undo name is passed as an index, so it is searched for by its text; index 0 is used when no
// entry matches.
uint8_t ApplyTemplateUndoName() {
  for (uint8_t i = 0; i < kUndoNameCount; ++i)
    if (UndoNameText(i) == "apply document template") return i;
  return 0;
}

bool TemplatePreviewOn() { return (GeneralOptions().Flags & kGeneralFlagsTemplatePreview) != 0; }

platform::TFormSpec ApplyTemplateSpec() {
  platform::TFormSpec spec;
  spec.Name = "ApplyTemplateForm";
  spec.Caption = "Apply Document Template";
  spec.HelpContext = 201000;  // the page on document templates
  spec.ClientSize = {400, 300};
  auto control = [](const char* name, TControlKind kind, const char* caption) {
    return platform::FormControl(name, kind, caption, {});
  };
  spec.Controls = {
      control("LstLbl", TControlKind::Label,
              "Choose the &document whose styles and page settings you wish to apply to the active document:"),
      control("LstBx", TControlKind::ListBox, ""),
      control("PreviewChkBx", TControlKind::CheckBox, "Enable &preview"),
  };
  for (platform::TControlSpec& c : spec.Controls)
    if (c.Name == "LstLbl") c.WordWrap = true;
  return spec;
}

}  // namespace

bool ApplyTemplateToDocument(TDoc& doc, TDoc& source) {
  // Page settings and styles change inside one edit step, so a single undo takes back both. A
  // source without a section 0 gives its styles alone.
  return PerformEditStep(doc, ApplyTemplateUndoName(), [&source](TDoc& target) {
    if (const TSection* first = source.GetPageFormatSection(0)) {
      TPageFormat request = first->PageFormat;
      // Computed from the rest by the layout.
      request.TextHeight = kUndefined32;
      request.TextWidth = kUndefined32;
      ChangePageSettings(target, request, GetMainTextRange(target));
    }
    auto info = std::make_unique<TFormatStyleListInfo>(&target);
    // When nothing was imported the style step is left out, while page settings changed above
    // stay.
    if (ImportAllStyles(*info, source, target)) FormatDocumentStyles(target, TFormatTarget{}, std::move(info));
  });
}

TApplyTemplateForm::TApplyTemplateForm(TDoc& doc)
    : TStdDlgForm(ApplyTemplateSpec()), Doc(doc), Paths(StyleSourceCandidates(&doc)) {
  platform::TForm& f = Form();
  std::vector<std::string> captions;
  for (const String& path : Paths) captions.push_back(StyleSourceCaption(path));
  f.SetItems("LstBx", captions);
  // With no candidates the value is -1, which ApplyChosen treats as nothing to do.
  f.SetValue("LstBx", Paths.empty() ? -1 : 0);
  f.OnChange = [this](const std::string& name) {
    if (name == "LstBx") PreviewChosen();
  };
  f.OnDoubleClick = [this](const std::string& name) {
    if (name == "LstBx") Confirm();
  };
  Arrange();
  // Needs the list value set above: with the preview on, the first entry is applied to the
  // document before the dialog is shown.
  PreviewChosen();
  f.FocusControl("LstBx");
}

TApplyTemplateForm::~TApplyTemplateForm() = default;

void TApplyTemplateForm::Arrange() {
  platform::TForm& f = Form();
  TMeasuredLayout layout(f);
  const int32_t m = layout.Margin(), gap = layout.Gap(), h = layout.ButtonHeight();
  const int32_t width = ScaleDesignPixels(340);
  int32_t y = layout.PlaceWrapped("LstLbl", m, m, width).Bottom + gap;
  y = layout.Place("LstBx", m, y, width, ScaleDesignPixels(160)).Bottom + gap;
  y = layout.Place("PreviewChkBx", m, y, width).Bottom + 2 * gap;
  f.SetClientSize({width + 2 * m, y + h + m});
  DlgButtons().CreateButtons();
}

// The box follows the setting, and with preview on the chosen source shows at once.
void TApplyTemplateForm::PreviewChosen() {
  Form().SetValue("PreviewChkBx", TemplatePreviewOn() ? 1 : 0);
  if (TemplatePreviewOn()) ApplyChosen();
  else RemovePreview();
}

void TApplyTemplateForm::ApplyChosen() {
  const int32_t item = Form().Value("LstBx");
  // Keeps OK from applying a previewed source twice: with entry 2 previewed, OK on entry 2 returns
  // here and the preview step becomes the result, while entry 3 goes on to replace it.
  if (item < 0 || std::size_t(item) >= Paths.size() || (FApplied && item == AppliedItem)) return;
  // Comes before the load, so a source that cannot be read leaves the document without any
  // preview.
  RemovePreview();
  TDoc* source = LoadStyleSource(Paths[std::size_t(item)], Owned);
  if (!source) return;
  FApplied = ApplyTemplateToDocument(Doc, *source);
  AppliedItem = FApplied ? item : -1;
  RefreshFormAfterCommand(Doc);
}

void TApplyTemplateForm::RemovePreview() {
  // Without this guard the undo below would take back a step the user made before opening the
  // dialog.
  if (!FApplied) return;
  UndoStep(Doc, true);
  ClearRedoHistory(Doc);
  FApplied = false;
  AppliedItem = -1;
  RefreshFormAfterCommand(Doc);
}

void TApplyTemplateForm::ButtonClick(const TDlgButton* button, TDlgButtonKind kind) {
  // The base class handles the button first, because the result read below is its outcome.
  TStdDlgForm::ButtonClick(button, kind);
  if (ModalResult() == platform::FormResult::OK) ApplyChosen();
  else RemovePreview();
}

void TApplyTemplateForm::ControlClick(const std::string& name) {
  if (name != "PreviewChkBx") return;
  // The choice is stored at once.
  uint32_t& flags = GeneralOptions().Flags;
  flags = Form().Value("PreviewChkBx") ? flags | kGeneralFlagsTemplatePreview : flags & ~kGeneralFlagsTemplatePreview;
  PreviewChosen();
}

bool RunApplyTemplateDialog(TDoc& doc) {
  TApplyTemplateForm form(doc);
  // OK alone is not enough: with an empty list or an unreadable source nothing was applied and the
  // answer is false.
  return form.ShowModal() == platform::FormResult::OK && form.Applied();
}

}  // namespace qlx

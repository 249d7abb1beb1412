/*
 * Edits a copy of the default template settings: one template per format slot and the format for
 * new documents. The list box and the combo box are filled from the same vector of savable format
 * codes, so a row in either is an index into it. Selecting a format shows its template, and
 * choosing a file stores the new name in that format's slot and shows it again. The caller's
 * settings are replaced only when the dialog ends with OK.
 */
#include "ui/dialogs/options/DocFormatsDialog.h"

#include "foundation/environment/DocTemplates.h"
#include "foundation/environment/FileTypes.h"
#include "foundation/environment/FormatCodes.h"
#include "foundation/forms/MessageDialogs.h"
#include "foundation/interface/UiTexts.h"
#include "foundation/units/Scaling.h"
#include "platform/FileDialog.h"
#include "platform/Files.h"
#include "platform/FormControls.h"
#include "platform/Unicode.h"
#include "ui/dialogs/layout/MeasuredLayout.h"

#include <algorithm>

namespace qlx {

namespace {

using platform::TControlKind;

constexpr uint32_t kDocFormatsHelpTopic = 2500;

// The template slot of a savable format: RTF, DOC, DOCX, encrypted, plain text.
int TemplateSlotOf(int32_t format) {
  // The result indexes the template array without a further check. Formats without a case of their
  // own share slot 0 with RTF, so changing the template for one changes it for the others.
  switch (format) {
    case kFormatDoc: return 1;
    case kFormatDocx: return 2;
    case kFormatCod: return 3;
    case kFormatTxt: return 4;
    default: return 0;
  }
}

platform::TFormSpec DocFormatsSpec() {
  platform::TFormSpec spec;
  spec.Name = "DocFormatsForm";
  spec.Caption = "Document Formats & Templates";
  spec.Controls = {
      platform::FormControl("FormatsLbl", TControlKind::Label, "Document &formats:", {}),
      platform::FormControl("FormatsLstBx", TControlKind::ListBox, "", {}),
      platform::FormControl("TemplateLbl", TControlKind::Label, "&Template:", {}),
      platform::FormControl("TemplateEdt", TControlKind::Edit, "", {}),
      platform::FormControl("ChangeBtn", TControlKind::Button, "&Change Template...", {}),
      platform::FormControl("DefaultLbl", TControlKind::Label, "&Default format for new documents:", {}),
      platform::FormControl("DefaultCmbBx", TControlKind::ComboBox, "", {}),
  };
  return spec;
}

}  // namespace

// Fills and selects the controls before OnChange is assigned, so setting them up cannot alter the
// copied settings. For the same reason the first template has to be shown by an explicit call at
// the end.
TDocFormatsForm::TDocFormatsForm(const TDefDocTemplates& templates)
    : TStdDlgForm(DocFormatsSpec()), Templates(templates) {
  SetHelpTopic(kDocFormatsHelpTopic);
  std::vector<std::string> names;
  // Formats that cannot be saved are skipped, so a row is not a format code: if only codes 0 and 2
  // were savable, row 1 would stand for code 2.
  for (int32_t code = 0; code < kFormatCount; ++code)
    if (IsSavableFormat(code)) {
      Formats.push_back(code);
      names.emplace_back(DocFormatNames[size_t(code)]);
    }
  platform::TForm& f = Form();
  f.SetItems("FormatsLstBx", names);
  f.SetItems("DefaultCmbBx", names);
  f.SetReadOnly("TemplateEdt", true);
  // A default format that is not in the list shows as the first row, but the stored value stays
  // until the user picks another.
  const auto current = std::find(Formats.begin(), Formats.end(), Templates.DefDocFmt);
  f.SetValue("DefaultCmbBx", current == Formats.end() ? 0 : int32_t(current - Formats.begin()));
  f.SetValue("FormatsLstBx", 0);
  // Each choice goes into the copy at once, so OK has nothing left to collect. A combo box without
  // a selection is ignored, as its negative value would be no index.
  f.OnChange = [this](const std::string& name) {
    if (name == "FormatsLstBx") ShowTemplate();
    else if (name == "DefaultCmbBx" && Form().Value("DefaultCmbBx") >= 0)
      Templates.DefDocFmt = Formats[size_t(Form().Value("DefaultCmbBx"))];
  };
  Arrange();
  ShowTemplate();
}

void TDocFormatsForm::Arrange() {
  platform::TForm& f = Form();
  TMeasuredLayout layout(f);
  const int32_t m = layout.Margin(), gap = layout.Gap(), h = layout.ButtonHeight();
  const int32_t width = std::max({ScaleDesignPixels(300), layout.Width("DefaultLbl"), layout.Width("FormatsLbl")});
  int32_t y = layout.PlaceLabel("FormatsLbl", m, m, width);
  y = layout.Place("FormatsLstBx", m, y, width, 5 * layout.EditHeight()).Bottom + 2 * gap;
  y = layout.PlaceLabel("TemplateLbl", m, y, width);
  // The button and the edit share one row: the button takes its own width at the right, and the
  // edit gets the rest less a gap.
  const int32_t change = layout.ButtonWidth({"ChangeBtn"});
  layout.Place("TemplateEdt", m, y, width - change - gap, layout.EditHeight());
  y = layout.Place("ChangeBtn", m + width - change, y, change, layout.EditHeight()).Bottom + 2 * gap;
  y = layout.PlaceLabel("DefaultLbl", m, y, width);
  y = layout.Place("DefaultCmbBx", m, y, width).Bottom;
  f.SetClientSize({width + 2 * m, y + 3 * gap + h + m});
  DlgButtons().CreateButtons();
}

// Without a valid row the answer is RTF, so callers get a usable format even when nothing is
// selected.
int32_t TDocFormatsForm::SelectedFormat() const {
  const int32_t row = Form().Value("FormatsLstBx");
  return row >= 0 && row < int32_t(Formats.size()) ? Formats[size_t(row)] : kFormatRtf;
}

// Runs on every selection and after every change, so the message about a missing file comes up
// each time that template is shown. The name is kept all the same.
void TDocFormatsForm::ShowTemplate() {
  const String& name = Templates.Templates[size_t(TemplateSlotOf(SelectedFormat()))];
  Form().SetText("TemplateEdt", platform::Utf16ToUtf8(name));
  const String path = TemplatePathOfName(name);
  // A missing standard template is made again from the program's own text: only another
  // missing file is worth telling.
  if (!platform::FileExists(path) && BuiltInTemplateForPath(path).empty())
    ShowErrorFmtW("Cannot open file \"%s\".", path);
}

void TDocFormatsForm::SetTemplateOfSelected(const String& path) {
  // The path is turned into a template name relative to the templates folder, the form that
  // ShowTemplate resolves back through TemplatePathOfName.
  Templates.Templates[size_t(TemplateSlotOf(SelectedFormat()))] = TemplateNameRelativeToFolder(path);
  ShowTemplate();
}

void TDocFormatsForm::ControlClick(const std::string& name) {
  if (name != "ChangeBtn") return;
  platform::TFileDialogSpec spec;
  spec.Title = "Change Template";
  spec.Filter = "Templates|*.rtf;*.doc;*.docx;*.cod;*.txt|All files|*";
  spec.Folder = GetTemplatesFolder();
  spec.ShowPreview = false;
  const platform::TFileDialogResult chosen = platform::RunFileDialog(spec, nullptr);
  // A cancelled dialog leaves the template as it was, and only the first file chosen counts.
  if (chosen.Accepted && !chosen.Files.empty()) SetTemplateOfSelected(chosen.Files.front());
}

// On any result but OK the caller's settings stay untouched, because the form worked on its own
// copy.
bool ExecuteDocFormatsDialog(TDefDocTemplates& templates) {
  TDocFormatsForm form(templates);
  if (form.ShowModal() != platform::FormResult::OK) return false;
  templates = form.Edited();
  return true;
}

}  // namespace qlx

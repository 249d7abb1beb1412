#include "ui/dialogs/styles/ImportStylesDialog.h"

#include "engine/model/document/Doc.h"
#include "engine/model/formats/Style.h"
#include "engine/operations/formatting/StyleOperations.h"
#include "engine/operations/undo/SubOperation.h"
#include "foundation/environment/DocTemplates.h"
#include "foundation/forms/MessageDialogs.h"
#include "foundation/units/Scaling.h"
#include "platform/FormControls.h"
#include "platform/Paths.h"
#include "platform/Unicode.h"
#include "ui/dialogs/DialogMeasure.h"
#include "ui/dialogs/MeasuredLayout.h"
#include "ui/dialogs/styles/StyleTree.h"
#include "ui/document/files/DocDispatcher.h"

#include <algorithm>

namespace qlx {

namespace {

using platform::TControlKind;

// The path chosen last in the Import Styles dialog, while the program runs.
String& LastImportSourcePath() {
  static String path;
  return path;
}

platform::TFormSpec ImportStylesSpec() {
  platform::TFormSpec spec;
  spec.Name = "ImportStylesForm";
  spec.Caption = "Import Styles";
  spec.ClientSize = {520, 320};
  auto control = [](const char* name, TControlKind kind, const char* caption) {
    return platform::FormControl(name, kind, caption, {});
  };
  spec.Controls = {
      control("DocLbl", TControlKind::Label, "&Documents && templates to import from:"),
      control("DocLstBx", TControlKind::ListBox, ""),
      control("StyleLbl", TControlKind::Label, "&Styles to import:"),
      control("StyleLstBx", TControlKind::Custom, ""),
      control("SelAllChkBx", TControlKind::CheckBox, "Select &all"),
  };
  return spec;
}

// Imported styles that name a list definition of the source document would point at a list
// the target does not hold: they come without it.
void DropForeignListReferences(TStyleList& styles, const std::vector<int32_t>& imported) {
  for (int32_t index : imported) {
    TStyle* style = styles.At(index);
    if (!style) continue;
    const int32_t list = GetParFormatField(style->ParFormat, TParProp::List);
    if (list != kUndefined32 && list != 0) {
      SetParFormatField(style->ParFormat, TParProp::List, kUndefined32);
      SetParFormatField(style->ParFormat, TParProp::ListLevel, kUndefined32);
    }
  }
}

}  // namespace

TDoc* LoadStyleSource(const String& path, std::unique_ptr<TDoc>& owned) {
  owned.reset();
  TDoc* open = nullptr;
  owned = OpenTemplateDoc(path, &open);
  return open ? open : owned.get();
}

std::vector<String> StyleSourceCandidates(const TDoc* target) {
  std::vector<String> open;
  if (TDocDispatcher* dispatcher = GetDocDispatcher())
    for (const TDoc* doc : dispatcher->Documents())
      if (doc != target && !doc->FileName.empty()) open.push_back(doc->FileName);
  std::vector<String> paths = ListTemplatesAndOpenDocuments(open);
  if (target && !target->FileName.empty()) std::erase(paths, target->FileName);
  return paths;
}

std::string StyleSourceCaption(const String& path) {
  if (IsInTemplatesFolder(path) || IsStandardTemplatePath(path))
    return "Template \"" + platform::Utf16ToUtf8(TemplateNameRelativeToFolder(path)) + "\"";
  return platform::Utf16ToUtf8(platform::NamePart(path));
}

TImportStylesForm::TImportStylesForm(const TDoc& target, TImportStylesInfo& info)
    : TStdDlgForm(ImportStylesSpec()), Info(info), Paths(StyleSourceCandidates(&target)) {
  platform::TForm& f = Form();
  TDialogMeasure measure;
  Styles = std::make_unique<TCheckListBoxControl>(measure.LineHeight() + 3);
  Styles->Attach(f, "StyleLstBx");
  Arrange();
  Styles->AttachSelectAllBox("SelAllChkBx");
  std::vector<std::string> captions;
  for (const String& path : Paths) captions.push_back(StyleSourceCaption(path));
  f.SetItems("DocLstBx", captions);
  f.OnChange = [this](const std::string& name) {
    if (name == "DocLstBx") ChooseSource(Form().Value("DocLstBx"));
  };
  const auto last = std::find(Paths.begin(), Paths.end(), LastImportSourcePath());
  const int32_t first = Paths.empty() ? -1 : (last == Paths.end() ? 0 : int32_t(last - Paths.begin()));
  f.SetValue("DocLstBx", first);
  ChooseSource(first);
  f.FocusControl("DocLstBx");
}

TImportStylesForm::~TImportStylesForm() = default;

void TImportStylesForm::Arrange() {
  platform::TForm& f = Form();
  TMeasuredLayout layout(f);
  const int32_t m = layout.Margin(), gap = layout.Gap(), h = layout.ButtonHeight();
  const int32_t width = std::max({ScaleDesignPixels(240), layout.Width("DocLbl"), layout.Width("StyleLbl")});
  const int32_t height = ScaleDesignPixels(220);
  const int32_t right = m + width + 2 * gap;
  layout.PlaceLabel("StyleLbl", right, m, width);
  const int32_t y = layout.PlaceLabel("DocLbl", m, m, width);
  layout.Place("DocLstBx", m, y, width, height);
  layout.Place("StyleLstBx", right, y, width, height);
  // The select-all box goes under the style list when it is attached.
  const int32_t bottom = y + height + gap + layout.Height("SelAllChkBx") + 2 * gap;
  layout.Place("SelAllChkBx", right, y + height + gap, width);
  f.SetClientSize({right + width + m, bottom + h + m});
  DlgButtons().CreateButtons();
}

void TImportStylesForm::ChooseSource(int32_t item) {
  FSource = nullptr;
  std::vector<std::string> names;
  if (item >= 0 && std::size_t(item) < Paths.size()) FSource = LoadStyleSource(Paths[std::size_t(item)], Owned);
  if (FSource)
    for (int32_t i = 0; i < FSource->Styles.Count(); ++i) names.push_back(StyleRowName(FSource->Styles[i]));
  Form().SetItems("StyleLstBx", names);
  for (int32_t i = 0; i < int32_t(names.size()); ++i) Styles->Checks().SetState(i, CheckState::Unchecked);
  Styles->Checks().UpdateSelectAllBox();
}

void TImportStylesForm::ButtonClick(const TDlgButton* button, TDlgButtonKind kind) {
  TStdDlgForm::ButtonClick(button, kind);
  if (ModalResult() != platform::FormResult::OK) return;
  Info.Queue.clear();
  if (FSource)
    for (int32_t i = 0; i < FSource->Styles.Count(); ++i)
      if (Styles->Checks().GetState(i) == CheckState::Checked) Info.Queue.push_back(i);
  if (Info.Queue.empty()) {
    ShowWarning("Please select the styles to be imported.");
    SetModalResult(platform::FormResult::None);
    return;
  }
  Info.Source = &FSource->Styles;
  LastImportSourcePath() = Paths[std::size_t(Form().Value("DocLstBx"))];
}

bool ImportAllStyles(TFormatStyleListInfo& info, const TDoc& source) {
  TImportStylesInfo import;
  import.Options = kImportReplaceSameName;
  import.Source = &source.Styles;
  for (int32_t i = 0; i < source.Styles.Count(); ++i) import.Queue.push_back(i);
  TStyleStepSink sink(info);
  if (!info.Styles.ImportStyles(import, &sink, false) || import.Result.empty()) return false;
  DropForeignListReferences(info.Styles, import.Result);
  return true;
}

int32_t ImportStylesIntoList(TDoc& doc, TFormatStyleListInfo& info) {
  TImportStylesInfo import;
  import.Options = kImportReplaceSameName;
  TImportStylesForm form(doc, import);
  if (form.ShowModal() != platform::FormResult::OK || !import.Source) return -1;
  TStyleStepSink sink(info);
  if (!info.Styles.ImportStyles(import, &sink, true) || import.Result.empty()) return -1;
  DropForeignListReferences(info.Styles, import.Result);
  return import.Result.front();
}

}  // namespace qlx

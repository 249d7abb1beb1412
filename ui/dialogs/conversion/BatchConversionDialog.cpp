/*
 * Builds the modal batch conversion form from a control list, sizes it by measured texts and turns
 * a confirmed form into one conversion run. RunBatchConversion shows the form; ButtonClick
 * collects the matching files while it is still up, and OK stands only if that list holds
 * something. After that the settings are stored and the files converted. Controls are reached by
 * name, so the spec, Arrange and the handlers must agree on the names. Folders and checked types
 * outlive a form in a static record, the subfolder switch and target format in the load/save
 * options.
 */
#include "ui/dialogs/conversion/BatchConversionDialog.h"

#include "foundation/forms/MessageDialogs.h"
#include "foundation/settings/OptionRecords.h"
#include "foundation/units/Scaling.h"
#include "platform/FolderDialog.h"
#include "platform/FormControls.h"
#include "platform/Files.h"
#include "platform/Unicode.h"
#include "ui/dialogs/layout/MeasuredLayout.h"
#include "ui/document/conversion/BatchConversion.h"
#include "ui/document/files/SaveCommands.h"
#include "ui/commands/ExecutorLayers.h"
#include "ui/document/window/DocumentFrame.h"
#include "ui/document/window/RefreshRequest.h"

#include <algorithm>
#include <array>

namespace qlx {

namespace {

using platform::TControlKind;

constexpr uint32_t kBatchConversionHelpTopic = 37620;
constexpr int32_t kBatchConversionCommand = 233;
// Runs in step with kBatchSourceTypes: box i takes its caption and its file extension from entry i
// there. A type added here also needs an entry there and a place in the Types array of the memory
// below.
constexpr std::array<const char*, 6> kTypeBoxes = {"RTFChkBx", "DOCChkBx", "DOCXChkBx", "ODTChkBx", "CODChkBx", "TXTChkBx"};

// What the dialog keeps between its showings in one program run.
struct TBatchDialogMemory {
  // Both stay empty until a button of the form is first pressed; ExistingOrDocumentFolder then
  // supplies the folder to show.
  String SourceFolder, TargetFolder;
  std::array<bool, 6> Types = {true, false, false, false, false, false};
};
// Handed out by reference, so what Remember writes is what the next form's constructor reads.
TBatchDialogMemory& BatchDialogMemory() {
  static TBatchDialogMemory memory;
  return memory;
}

// A folder that is gone gives way to the folder the program remembers for documents.
String ExistingOrDocumentFolder(const String& folder) {
  // The empty case is settled before the file system is asked.
  if (!folder.empty() && platform::DirectoryExists(folder)) return folder;
  return ProposedSaveFolder();
}

platform::TFormSpec BatchConversionSpec() {
  platform::TFormSpec spec;
  spec.Name = "BatConvForm";
  spec.Caption = "Batch Conversion";
  spec.HelpContext = kBatchConversionHelpTopic;
  // Every control starts with an empty rectangle; Arrange gives it a place once the form exists
  // and its text can be measured.
  auto control = [](const char* name, TControlKind kind, const char* caption) {
    return platform::FormControl(name, kind, caption, {});
  };
  platform::TControlSpec formats = control("DestFmtCmbBx", TControlKind::ComboBox, "");
  // The items follow the order of BatchTargetFormats, which lets RunBatchConversion use the
  // selected position directly as an index into that table.
  for (const TBatchTargetFormat& format : BatchTargetFormats()) formats.Items.push_back(format.Name);
  spec.Controls = {control("TypesLbl", TControlKind::Label, "Convert all documents of the following types:")};
  for (std::size_t i = 0; i < kTypeBoxes.size(); ++i)
    spec.Controls.push_back(control(kTypeBoxes[i], TControlKind::CheckBox, kBatchSourceTypes[i]));
  // The braces copy the combo box spec, so its items have to be filled in before this point.
  spec.Controls.insert(spec.Controls.end(),
                       {control("SrcPathLbl", TControlKind::Label, "&from folder:"),
                        control("SrcPathEdt", TControlKind::Edit, ""),
                        control("SrcBrowseBtn", TControlKind::Button, "&Browse..."),
                        control("SubFoldChkBx", TControlKind::CheckBox, "include &subfolders"),
                        control("ToTheLbl", TControlKind::Label, "to the"), formats,
                        control("FormatLbl", TControlKind::Label, "format, and put converted files"),
                        control("DestPathLbl", TControlKind::Label, "&to folder:"),
                        control("DestPathEdt", TControlKind::Edit, ""),
                        control("DestBrowseBtn", TControlKind::Button, "B&rowse...")});
  return spec;
}

}  // namespace

TBatConvForm::TBatConvForm() : TStdDlgForm(BatchConversionSpec()) {
  SetHelpTopic(kBatchConversionHelpTopic);
  platform::TForm& f = Form();
  Arrange();
  const TBatchDialogMemory& memory = BatchDialogMemory();
  for (std::size_t i = 0; i < kTypeBoxes.size(); ++i) f.SetValue(kTypeBoxes[i], memory.Types[i] ? 1 : 0);
  f.SetText("SrcPathEdt", platform::Utf16ToUtf8(ExistingOrDocumentFolder(memory.SourceFolder)));
  f.SetText("DestPathEdt", platform::Utf16ToUtf8(ExistingOrDocumentFolder(memory.TargetFolder)));
  f.SetValue("SubFoldChkBx", (LoadSaveOptions().Flags & kLoadSaveBatchSubfolders) ? 1 : 0);
  // The settings hold the format by its name, while the combo box works with a position.
  f.SetValue("DestFmtCmbBx", BatchTargetFormatIndex(LoadSaveOptions().BatConv_DestFmt));
}

// Works in two passes: the widest row fixes the width of the whole form, then y moves down as each
// row is placed. A new row has to enter the width calculation as well as the placing.
void TBatConvForm::Arrange() {
  platform::TForm& f = Form();
  TMeasuredLayout layout(f);
  const int32_t m = layout.Margin(), gap = layout.Gap(), labelGap = layout.LabelGap();
  // The six types stand in one row, each as wide as the widest.
  int32_t boxWidth = 0;
  for (const char* box : kTypeBoxes) boxWidth = std::max(boxWidth, layout.Width(box));
  // Six boxes with five gaps between them: at a box width of 60 and a gap of 8 this is 6 * 60 + 5
  // * 8 = 400.
  const int32_t typesWidth = int32_t(kTypeBoxes.size()) * boxWidth + int32_t(kTypeBoxes.size() - 1) * gap;
  const int32_t browseWidth = layout.ButtonWidth({"SrcBrowseBtn", "DestBrowseBtn"});
  const int32_t folderLabelWidth = layout.WidestOf({"SrcPathLbl", "DestPathLbl"});
  const int32_t comboWidth = layout.Width("DestFmtCmbBx");
  const int32_t formatRowWidth = layout.Width("ToTheLbl") + comboWidth + layout.Width("FormatLbl") + 2 * labelGap;
  const int32_t width = std::max({layout.Width("TypesLbl"), typesWidth, formatRowWidth,
                                  folderLabelWidth + labelGap + ScaleDesignPixels(240) + gap + browseWidth});
  // The folder edits take what the other columns leave. Since width covers a folder row with 240
  // design pixels for the edit, this can't fall below that, and it grows when another row is the
  // widest.
  const int32_t editWidth = width - folderLabelWidth - labelGap - gap - browseWidth;
  const int32_t row = std::max(layout.EditHeight(), layout.ButtonHeight());

  int32_t y = layout.PlaceLabel("TypesLbl", m, m, width);
  for (std::size_t i = 0; i < kTypeBoxes.size(); ++i)
    layout.Place(kTypeBoxes[i], m + int32_t(i) * (boxWidth + gap), y, boxWidth);
  y += layout.Height(kTypeBoxes[0]) + 2 * gap;
  // Captures y by reference and moves it to the next row, so the order of the calls is the order
  // on the form. The edit is centred in the row: 21 high in a row of 25, it starts 2 lower.
  auto folderRow = [&](const char* label, const char* edit, const char* browse) {
    layout.PlaceLabelled(label, edit, m, y + (row - layout.EditHeight()) / 2, folderLabelWidth, editWidth);
    layout.Place(browse, m + width - browseWidth, y, browseWidth, layout.ButtonHeight());
    y += row + gap;
  };
  folderRow("SrcPathLbl", "SrcPathEdt", "SrcBrowseBtn");
  layout.Place("SubFoldChkBx", m + folderLabelWidth + labelGap, y, layout.Width("SubFoldChkBx"));
  y += layout.Height("SubFoldChkBx") + 2 * gap;
  const int32_t comboHeight = layout.Height("DestFmtCmbBx");
  int32_t x = m;
  // Each piece of the sentence starts where the one before ended; the labels are centred against
  // the taller or shorter combo box.
  x = layout.Place("ToTheLbl", x, y + (comboHeight - layout.Height("ToTheLbl")) / 2, layout.Width("ToTheLbl")).Right +
      labelGap;
  x = layout.Place("DestFmtCmbBx", x, y, comboWidth).Right + labelGap;
  layout.Place("FormatLbl", x, y + (comboHeight - layout.Height("FormatLbl")) / 2, layout.Width("FormatLbl"));
  y += comboHeight + 2 * gap;
  folderRow("DestPathLbl", "DestPathEdt", "DestBrowseBtn");
  // The last folder row has already added one gap to y; the second one here sets the button row
  // apart.
  f.SetClientSize({width + 2 * m, y + gap + layout.ButtonHeight() + m});
  DlgButtons().CreateButtons();
}

// The text that captions a box serves as the extension to look for. The result is empty when no
// box is checked, which ButtonClick turns into a warning.
std::vector<String> TBatConvForm::CheckedExtensions() const {
  std::vector<String> extensions;
  for (std::size_t i = 0; i < kTypeBoxes.size(); ++i)
    if (Form().Value(kTypeBoxes[i]) == 1) extensions.push_back(platform::Utf8ToUtf16(kBatchSourceTypes[i]));
  return extensions;
}

void TBatConvForm::ControlClick(const std::string& name) {
  const bool source = name == "SrcBrowseBtn";
  if (!source && name != "DestBrowseBtn") return;
  const std::string edit = source ? "SrcPathEdt" : "DestPathEdt";
  // The variable carries the field's present text into the folder picker and the chosen folder out
  // of it. If the picker is cancelled, the field keeps its text.
  String folder = platform::Utf8ToUtf16(Form().Text(edit));
  if (platform::BrowseForFolder(source ? u"Choose a folder with documents to convert:"
                                       : u"Choose a folder to save converted documents to:",
                                folder))
    Form().SetText(edit, platform::Utf16ToUtf8(folder));
}

void TBatConvForm::Remember() {
  TBatchDialogMemory& memory = BatchDialogMemory();
  for (std::size_t i = 0; i < kTypeBoxes.size(); ++i) memory.Types[i] = Form().Value(kTypeBoxes[i]) == 1;
  memory.SourceFolder = platform::Utf8ToUtf16(Form().Text("SrcPathEdt"));
  memory.TargetFolder = platform::Utf8ToUtf16(Form().Text("DestPathEdt"));
}

// The base handler runs first, so that a None set further down has the last word on the modal
// result. Remember comes before the test for OK, which keeps folders and checked types after
// Cancel too.
void TBatConvForm::ButtonClick(const TDlgButton* button, TDlgButtonKind kind) {
  TStdDlgForm::ButtonClick(button, kind);
  Remember();
  if (kind != TDlgButtonKind::OK) return;
  const std::vector<String> extensions = CheckedExtensions();
  if (extensions.empty()) {
    ShowWarning("Please choose at least one document type to convert.");
    // Takes OK back so that the user can correct the choice in the same form.
    SetModalResult(platform::FormResult::None);
    return;
  }
  // Assigned anew at each OK, so files found in an earlier, refused attempt don't add up.
  FileList = CollectBatchFiles(platform::Utf8ToUtf16(Form().Text("SrcPathEdt")), extensions,
                               Form().Value("SubFoldChkBx") == 1);
  if (FileList.empty()) {
    ShowWarning("The specified source folder doesn't contain document files of the requested type.");
    SetModalResult(platform::FormResult::None);
  }
}

void RunBatchConversion() {
  TBatConvForm form;
  // The form object lives on after it closes; the control values and the file list are read from
  // it below.
  if (form.ShowModal() != platform::FormResult::OK) return;
  const platform::TForm& f = form.Form();
  TLoadSaveOptions& options = LoadSaveOptions();
  // Only the subfolder bit changes; the other flags in the same word belong to other settings.
  options.Flags = f.Value("SubFoldChkBx") == 1 ? options.Flags | kLoadSaveBatchSubfolders
                                               : options.Flags & ~kLoadSaveBatchSubfolders;
  // A combo box without a selection reports a negative value, which becomes the first format here.
  const int32_t format = std::max(0, f.Value("DestFmtCmbBx"));
  options.BatConv_DestFmt = BatchTargetFormats()[std::size_t(format)].Name;
  TBatchRequest request;
  request.SourceFolder = platform::Utf8ToUtf16(f.Text("SrcPathEdt"));
  request.TargetFolder = platform::Utf8ToUtf16(f.Text("DestPathEdt"));
  request.TargetFormat = format;
  // Converts the list gathered at OK; the source folder isn't searched again here.
  ConvertBatch(request, form.Files());
  RequestUIUpdate();
}

void InstallBatchConversionCommand(TCommandManager& manager) {
  // The first function is the command's condition, a document host being present; the second is
  // its action.
  PutCommandInFront(manager, TCommandRange::FileTools, kBatchConversionCommand, [] { return GetDocumentHost() != nullptr; },
                    RunBatchConversion);
}

}  // namespace qlx

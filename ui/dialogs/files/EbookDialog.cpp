/*
 * Collects what an eBook is saved with: the book's texts, a cover, and the settings for margins,
 * fonts and notes. The texts stay in the edits until GetOptions reads them, and the chosen cover
 * reaches the document only through ApplyCoverChoice. The other settings go into the shared
 * LoadSaveOptions as soon as a control changes, so Cancel does not take them back. Covers_ and
 * Thumbnails run parallel to the rows of the cover box, with "(None)" first and the entry that
 * loads a file last. ControlChange receives the clicks and changes, and Ready holds it off while
 * the form changes its own controls.
 */
#include "ui/dialogs/files/EbookDialog.h"

#include "engine/model/document/Doc.h"
#include "engine/model/shapes/DocGraphic.h"
#include "engine/model/shapes/Shape.h"
#include "engine/operations/objects/PictureFiles.h"
#include "engine/operations/undo/Operation.h"
#include "foundation/colors/ControlTheme.h"
#include "foundation/forms/MessageDialogs.h"
#include "foundation/settings/OptionRecords.h"
#include "foundation/units/Scaling.h"
#include "platform/Canvas.h"
#include "platform/DesktopOpen.h"
#include "platform/FormControls.h"
#include "platform/Process.h"
#include "platform/Screens.h"
#include "platform/TempFiles.h"
#include "platform/Unicode.h"
#include "ui/dialogs/layout/DialogMeasure.h"
#include "ui/dialogs/files/EbookFontExceptionsDialog.h"
#include "ui/dialogs/files/EbookMarginsDialog.h"
#include "ui/document/files/EbookCommands.h"
#include "ui/document/files/PictureFileDialog.h"

#include <algorithm>
#include <array>

namespace qlx {
namespace {

using platform::TControlKind;

// Edit is the control's name, by which its text is set and read; with "Lbl" added it also names
// the label.
struct TEbookTextRow {
  const char* Caption;
  const char* Edit;
  const char* Hint;
};
// In the order of TSaveDocAsEbook_Options' fields.
constexpr std::array<TEbookTextRow, TSaveDocAsEbook_Options::kFieldCount> kEbookTextRows = {{
    {"Book &title:", "TitleEdt", ""},
    {"&Author:", "AuthorEdt", ""},
    {"&Subject:", "SubjectEdt", ""},
    {"&Description:", "DescEdt", ""},
    {"&Publisher:", "PubEdt", ""},
    {"Ide&ntifier:", "IdEdt", "A unique identifier for the book, such as an ISBN"},
    {"&Coverage:", "CoverageEdt", "Scope of the publication"},
    {"&Rights:", "RightsEdt", "A statement about rights"},
    {"Pr&ice:", "PriceEdt", "Example: USD 2.99"},
    {"Publication dat&e:", "DateEdt", "Date as YYYY, YYYY-MM, or YYYY-MM-DD.\n\nExamples:\n1995\n2002-05\n2012-07-31"},
}};

constexpr const char* kHeader =
    "Please specify basic information about your eBook.\nAll fields are optional except for the \"Book title\".";
// These captions are constants because EbookSpec measures the same text that it shows; a control
// given another caption would no longer fit its computed width.
constexpr const char* kCoverCaption = "Co&ver image:";
constexpr const char* kMarginsCaption = "Save page mar&gins";
constexpr const char* kSetupCaption = "Set&up...";
constexpr const char* kFontsCaption = "&Fonts:";
constexpr const char* kExceptionsCaption = "E&xceptions...";
constexpr const char* kPreviewCaption = "Previe&w in eBook Reader...";
// TextThumbnail draws each part between the line breaks as a line of its own, here three.
constexpr const char* kLoadFromFile = "Load\nfrom\nfile...";
constexpr const char* kNoCover = "(None)";
// The position of a choice is the value kept in EbookFntSave, so the order must stay: 2, the last,
// is the one that embeds fonts and shows the exceptions button.
const std::vector<std::string> kFontChoices = {"Don't save", "Save, but don't embed", "Save and embed"};

// Ties a check box to its bit in TLoadSaveOptions::Flags; layout, filling and storing all loop
// over the table, so a new switch needs only a row with a bit of its own.
struct TEbookSwitch {
  const char* Name;
  const char* Caption;
  uint32_t Flag;
};
constexpr std::array<TEbookSwitch, 4> kEbookSwitches = {{
    {"NoteContNumChkBx", "Nu&mber notes continuously", kLoadSaveEbookContinuousNotes},
    {"EncloseNoteRefChkBx", "Enclose note references in curly &brackets", kLoadSaveEbookNoteBrackets},
    {"ManLstChkBx", "Save manual &lists", kLoadSaveEbookManualLists},
    {"Limit300ChkBx", "Limit topic file si&ze to 300 KB", kLoadSaveEbookLimitSize},
}};

TEbookFormRunner& FormRunner() {
  static TEbookFormRunner runner;
  return runner;
}
TEbookPictureChooser& PictureChooser() {
  static TEbookPictureChooser chooser;
  return chooser;
}
TEbookReaderLauncher& ReaderLauncher() {
  static TEbookReaderLauncher launcher;
  return launcher;
}

// The dialog's rows, each as tall as a line of its text needs and the columns as wide as
// their widest caption.
platform::TFormSpec EbookSpec(int32_t thumbnail) {
  // Works out the column widths first, since each control's bounds depend on them, then places the
  // rows from top to bottom with y as the running position. The thumbnail size comes in design
  // pixels.
  TDialogMeasure measure;
  constexpr int32_t kMargin = 8, kGap = 6;
  const int32_t row = measure.RowHeight();
  const int32_t line = measure.LineHeight();
  int32_t labelWidth = measure.Width(kCoverCaption);
  for (const TEbookTextRow& r : kEbookTextRows) labelWidth = std::max(labelWidth, measure.Width(r.Caption));
  labelWidth += kGap;
  int32_t fieldWidth = 260;
  // This row starts at the left margin and not at the field column, so only the part beyond the
  // label column counts. With labels 100 wide, a row of 380 needs a field of 280.
  fieldWidth = std::max(fieldWidth, measure.CheckWidth(kMarginsCaption) + kGap + measure.ButtonWidth(kSetupCaption) - labelWidth);
  fieldWidth = std::max(fieldWidth, measure.ButtonWidth(kPreviewCaption) - labelWidth);
  int32_t widestFont = 0;
  for (const std::string& choice : kFontChoices) widestFont = std::max(widestFont, measure.Width(choice));
  const int32_t fontBox = widestFont + 32;
  // Counted from the field column, though the row starts right after its own label; there is room
  // as long as that label is no wider than the label column.
  fieldWidth = std::max(fieldWidth, fontBox + kGap + measure.ButtonWidth(kExceptionsCaption));
  for (const TEbookSwitch& s : kEbookSwitches) fieldWidth = std::max(fieldWidth, measure.CheckWidth(s.Caption) - labelWidth);
  const int32_t width = labelWidth + fieldWidth;
  const int32_t right = kMargin + width;
  const int32_t field = kMargin + labelWidth;

  platform::TFormSpec spec;
  spec.Name = "EbookForm";
  spec.Caption = "Save As eBook";
  spec.HelpContext = 37610;
  spec.ClientSize = {width + 2 * kMargin, 0};
  int32_t y = kMargin;
  spec.Controls.push_back(platform::FormControl("HeaderLbl", TControlKind::Label, kHeader, {kMargin, y, right, y + 2 * line + 2}));
  spec.Controls.back().WordWrap = true;
  y += 2 * line + 10;
  // Adds a label and its control as one row and moves y below it. The control's bounds are set
  // here, so callers pass them empty. The label is centred on one text row and not on the
  // control's height, which keeps it beside the top of the tall cover box.
  const auto labelled = [&](const char* caption, const std::string& labelName, platform::TControlSpec control, int32_t height) {
    spec.Controls.push_back(platform::FormControl(labelName.c_str(), TControlKind::Label, caption,
                                                  {kMargin, y + (row - line) / 2, field - 2, y + (row - line) / 2 + line}));
    control.Bounds = {field, y, right, y + height};
    spec.Controls.push_back(std::move(control));
    y += height + 4;
  };
  for (const TEbookTextRow& r : kEbookTextRows) {
    platform::TControlSpec edit = platform::FormControl(r.Edit, TControlKind::Edit, "", {});
    edit.MaxLength = 1024;
    labelled(r.Caption, std::string(r.Edit) + "Lbl", edit, row);
  }
  // The box must hold a thumbnail with 6 pixels to spare, but is never lower than a text row.
  labelled(kCoverCaption, "CoverLbl", platform::FormControl("CoverCmbBx", TControlKind::ComboBox, "", {}),
           std::max(row, thumbnail + 6));
  y += 6;
  const int32_t marginsWidth = measure.CheckWidth(kMarginsCaption);
  spec.Controls.push_back(platform::FormControl("MargChkBx", TControlKind::CheckBox, kMarginsCaption,
                                                {kMargin, y, kMargin + marginsWidth, y + row}));
  spec.Controls.push_back(platform::FormControl("MargSetupBtn", TControlKind::Button, kSetupCaption,
                                                {kMargin + marginsWidth + kGap, y,
                                                 kMargin + marginsWidth + kGap + measure.ButtonWidth(kSetupCaption), y + row + 2}));
  y += row + 8;
  const int32_t fontsLabel = measure.Width(kFontsCaption) + kGap;
  spec.Controls.push_back(platform::FormControl("FntLbl", TControlKind::Label, kFontsCaption,
                                                {kMargin, y + (row - line) / 2, kMargin + fontsLabel, y + (row - line) / 2 + line}));
  platform::TControlSpec fonts = platform::FormControl("FntCmbBx", TControlKind::ComboBox, "",
                                                       {kMargin + fontsLabel, y, kMargin + fontsLabel + fontBox, y + row});
  fonts.Items = kFontChoices;
  spec.Controls.push_back(fonts);
  const int32_t exceptionsLeft = kMargin + fontsLabel + fontBox + kGap;
  spec.Controls.push_back(platform::FormControl("EmbedExBtn", TControlKind::Button, kExceptionsCaption,
                                                {exceptionsLeft, y, exceptionsLeft + measure.ButtonWidth(kExceptionsCaption), y + row + 2}));
  y += row + 8;
  for (const TEbookSwitch& s : kEbookSwitches) {
    spec.Controls.push_back(platform::FormControl(s.Name, TControlKind::CheckBox, s.Caption,
                                                  {kMargin, y, kMargin + measure.CheckWidth(s.Caption), y + row}));
    y += row + 2;
  }
  y += 6;
  spec.Controls.push_back(platform::FormControl("PreviewBtn", TControlKind::Button, kPreviewCaption,
                                                {kMargin, y, kMargin + measure.ButtonWidth(kPreviewCaption), y + row + 4}));
  return spec;
}

}  // namespace

TEbookForm::TEbookForm(TDoc& doc, const TSaveDocAsEbook_Options& texts) : Doc(doc) {
  // ThumbnailSize is in screen pixels, while the spec takes design pixels. At 150% it is 99 - 4 =
  // 95, which goes to the spec as 95 * 100 / 150 = 63.
  ThumbnailSize = ScaleDesignPixels(66) - 4;
  Form_ = std::make_unique<platform::TForm>(EbookSpec(ThumbnailSize * 100 / std::max(1, ScaleDesignPixels(100))));
  Form_->SetText(platform::kOKButton, "Save");
  for (size_t i = 0; i < kEbookTextRows.size(); ++i) {
    Form_->SetText(kEbookTextRows[i].Edit, platform::Utf16ToUtf8(texts.Field(static_cast<int>(i))));
    if (*kEbookTextRows[i].Hint) Form_->SetHint(kEbookTextRows[i].Edit, kEbookTextRows[i].Hint);
  }
  FillCoverComboBox();
  const TLoadSaveOptions& o = LoadSaveOptions();
  Form_->SetValue("MargChkBx", (o.Flags & kLoadSaveEbookSaveMargins) ? 1 : 0);
  // A stored value above 2 shows as the last choice, as the box has only three.
  Form_->SetValue("FntCmbBx", std::min<int32_t>(o.EbookFntSave, 2));
  for (const TEbookSwitch& s : kEbookSwitches) Form_->SetValue(s.Name, (o.Flags & s.Flag) ? 1 : 0);
  Form_->OnClick = [this](const std::string& name) { ControlChange(name); };
  Form_->OnChange = [this](const std::string& name) { ControlChange(name); };
  Form_->OnValidate = [this] { return ValidateInput(); };
  Ready = true;
  // The sender is empty, so no button or cover action runs; the call only brings the enabled and
  // visible states in line with the values just set. Ready must be true by now, or it would return
  // at once.
  ControlChange(std::string());
  Form_->FocusControl("TitleEdt");
}

// Returns size * size pixels, row after row, whatever happens: a missing shape or one that gives
// no bitmap yields a plain square in the window colour.
std::vector<uint32_t> TEbookForm::PictureThumbnail(TObjHandle handle) {
  const int32_t size = ThumbnailSize;
  std::vector<uint32_t> pixels(static_cast<size_t>(size) * size, ControlTheme().Window);
  TShape* shape = Doc.ShapeOf(handle);
  platform::TBitmap bitmap;
  if (!shape || !shape->Graphic().CreateBitmap(bitmap) || bitmap.IsEmpty()) return pixels;
  // Fitted into the square less a border of two pixels, its proportions kept, centred.
  const int32_t room = std::max(1, size - 4);
  // The smaller ratio makes both sides fit. For a square of 62 the room is 58, so a picture of 116
  // by 58 gets the scale 0.5, becomes 58 by 29 and stands at left 2, top 16. Smaller pictures are
  // enlarged the same way.
  const double scale = std::min(double(room) / bitmap.Width(), double(room) / bitmap.Height());
  const int32_t w = std::max(1, int32_t(bitmap.Width() * scale)), h = std::max(1, int32_t(bitmap.Height() * scale));
  const int32_t left = (size - w) / 2, top = (size - h) / 2;
  // Each thumbnail pixel takes the one source pixel its position maps back to. The min calls keep
  // rounding from reading past the last row or column.
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x)
      pixels[static_cast<size_t>(top + y) * size + static_cast<size_t>(left + x)] =
          bitmap.GetPixel(std::min(bitmap.Width() - 1, int32_t(x / scale)), std::min(bitmap.Height() - 1, int32_t(y / scale)));
  return pixels;
}

std::vector<uint32_t> TEbookForm::TextThumbnail(const std::string& text) {
  const int32_t size = ThumbnailSize;
  platform::TSurface surface;
  // Without a surface the entry is a blank square, so the caller still gets a full set of pixels.
  if (!surface.Allocate(size, size)) return std::vector<uint32_t>(static_cast<size_t>(size) * size, ControlTheme().Window);
  platform::TCanvas& canvas = surface.Canvas();
  canvas.FillRect(surface.Bounds(), ControlTheme().Window);
  TControlText font;
  std::vector<String> lines;
  size_t start = 0;
  // Runs one step past the end so that the last line, which has no break after it, is added too.
  for (size_t i = 0; i <= text.size(); ++i)
    if (i == text.size() || text[i] == '\n') {
      lines.push_back(platform::Utf8ToUtf16(text.substr(start, i - start)));
      start = i + 1;
    }
  // The lines are centred as a block: three lines of 13 in a square of 62 take 39 and start at 11,
  // 24 and 37.
  const int32_t height = font.Height() * static_cast<int32_t>(lines.size());
  for (size_t i = 0; i < lines.size(); ++i)
    font.Draw(canvas, (size - font.Width(lines[i])) / 2, (size - height) / 2 + static_cast<int32_t>(i) * font.Height(), lines[i],
              ControlTheme().Text);
  // The pixels are read straight from the surface below, so the drawing has to be finished first.
  surface.Flush();
  std::vector<uint32_t> pixels;
  for (int32_t y = 0; y < size; ++y) pixels.insert(pixels.end(), surface.Row(y), surface.Row(y) + size);
  return pixels;
}

// Rebuilds the whole box from Covers_ and Thumbnails, which must have the same length, and selects
// the chosen row last, once the items are there. Only the first and last rows carry text; the rows
// between them show just their picture.
void TEbookForm::ShowCoverItems(int32_t chosen) {
  std::vector<std::string> items;
  for (size_t i = 0; i < Covers_.size(); ++i)
    items.push_back(i == 0 ? std::string(kNoCover) : i + 1 == Covers_.size() ? std::string("Load from file...") : std::string());
  Form_->SetItems("CoverCmbBx", items);
  std::vector<platform::TSurface> pictures(Thumbnails.size());
  for (size_t i = 0; i < Thumbnails.size(); ++i) {
    if (!pictures[i].Allocate(ThumbnailSize, ThumbnailSize)) return;
    for (int32_t y = 0; y < ThumbnailSize; ++y)
      std::copy_n(Thumbnails[i].data() + static_cast<size_t>(y) * ThumbnailSize, ThumbnailSize, pictures[i].Row(y));
  }
  Form_->SetItemPictures("CoverCmbBx", pictures);
  Form_->SetValue("CoverCmbBx", chosen);
}

void TEbookForm::FillCoverComboBox() {
  Covers_.clear();
  Covers_.push_back({});  // "(None)"
  for (TAvailableCover& cover : GetAvailableCovers(Doc)) Covers_.push_back(std::move(cover));
  Covers_.push_back({});  // "Load from file..."
  // "(None)" is the current choice unless a picture is (the last one marked).
  int32_t current = 0;
  // The decrement in the condition makes the body run from size - 2 down to 1, which leaves out
  // both fixed entries. With four entries it visits 2 and then 1; with only the two fixed ones it
  // does not run.
  for (size_t i = Covers_.size() - 1; i-- > 1;)
    if (Covers_[i].Selected) {
      current = static_cast<int32_t>(i);
      break;
    }
  if (current == 0) Covers_.front().Selected = true;
  Thumbnails.clear();
  for (size_t i = 0; i < Covers_.size(); ++i) {
    const bool last = i + 1 == Covers_.size();
    // The first and last entries stand for no picture, so their thumbnails are drawn from text.
    Thumbnails.push_back(i == 0 ? TextThumbnail(kNoCover) : last ? TextThumbnail(kLoadFromFile) : PictureThumbnail(Covers_[i].Shape));
  }
  ShowCoverItems(current);
}

int32_t TEbookForm::ChosenCover() const { return Form_->Value("CoverCmbBx"); }

void TEbookForm::LoadCoverFromFile() {
  // The box shows the current choice again while the picture is chosen.
  int32_t current = 0;
  // The last marked entry wins, as in FillCoverComboBox, and the load entry itself is left out.
  for (size_t i = 0; i + 1 < Covers_.size(); ++i)
    if (Covers_[i].Selected) current = static_cast<int32_t>(i);
  Form_->SetValue("CoverCmbBx", current);
  const std::optional<String> file = PictureChooser() ? PictureChooser()()
                                                      : RunOpenPictureDialog("Open Picture", String(), kPictureFileFilter);
  if (!file) return;
  // The picture lives in the document only while its thumbnail is drawn.
  const TObjHandle shape = CreatePictureShapeFromFile(Doc, *file, 6, 0);
  // No shape could be made from the file, so both lists stay as they are and the box keeps the row
  // set above.
  if (shape == kNoObject) return;
  // The thumbnail is drawn before the shape is deleted, because PictureThumbnail finds the shape
  // by its handle.
  std::vector<uint32_t> thumbnail = PictureThumbnail(shape);
  Doc.DeleteShape(shape);
  // The slot is the index of the load entry. If the entry before it already has a file name, the
  // new file replaces it; otherwise one is inserted. With four entries the slot is 3: the new
  // cover goes to 3, the load entry moves to 4, and 5 - 2 = 3 is selected. The test for a slot
  // above 1 protects "(None)".
  const size_t slot = Covers_.size() - 1;
  if (slot > 1 && !Covers_[slot - 1].FileName.empty()) {
    Covers_[slot - 1].FileName = *file;
    Thumbnails[slot - 1] = std::move(thumbnail);
  } else {
    TAvailableCover loaded;
    loaded.FileName = *file;
    Covers_.insert(Covers_.begin() + static_cast<std::ptrdiff_t>(slot), loaded);
    Thumbnails.insert(Thumbnails.begin() + static_cast<std::ptrdiff_t>(slot), std::move(thumbnail));
  }
  ShowCoverItems(static_cast<int32_t>(Covers_.size()) - 2);
}

// Reads the setting controls again on each event and stores them all; the sender only decides
// which extra action runs.
void TEbookForm::ControlChange(const std::string& sender) {
  if (!Ready) return;
  if (sender == "CoverCmbBx" && ChosenCover() == static_cast<int32_t>(Covers_.size()) - 1) {
    Ready = false;  // the box's own changes below are no user's
    LoadCoverFromFile();
    Ready = true;
    return;
  }
  TLoadSaveOptions& o = LoadSaveOptions();
  // Sets or clears one bit and keeps the others, as Flags also holds settings that this dialog
  // does not show.
  const auto flag = [&](uint32_t bit, bool on) { o.Flags = on ? (o.Flags | bit) : (o.Flags & ~bit); };
  const bool margins = Form_->Value("MargChkBx") == 1;
  flag(kLoadSaveEbookSaveMargins, margins);
  Form_->SetEnabled("MargSetupBtn", margins);
  if (sender == "MargSetupBtn") EditEbookPageMargins();
  // A box without a selection, -1, is stored as 0, "Don't save".
  o.EbookFntSave = static_cast<uint8_t>(std::clamp(Form_->Value("FntCmbBx"), 0, 2));
  Form_->SetVisible("EmbedExBtn", o.EbookFntSave == 2);
  if (sender == "EmbedExBtn") EditEbookFontExceptions();
  for (const TEbookSwitch& s : kEbookSwitches) flag(s.Flag, Form_->Value(s.Name) == 1);
  // Comes last, so that the settings shown in the dialog are already stored when the preview
  // exports the book.
  if (sender == "PreviewBtn" && ValidateInput()) Preview();
}

// Reads only the texts; the cover and the settings travel by their own ways.
TSaveDocAsEbook_Options TEbookForm::GetOptions() const {
  TSaveDocAsEbook_Options texts;
  for (size_t i = 0; i < kEbookTextRows.size(); ++i)
    texts.Field(static_cast<int>(i)) = platform::Utf8ToUtf16(Form_->Text(kEbookTextRows[i].Edit));
  return texts;
}

// Stops at the first problem, with the focus moved to the edit at fault for the title and the
// date. The form calls it through OnValidate, the preview before it exports, and
// ExecuteEbookDialog after a runner.
bool TEbookForm::ValidateInput() {
  if (Form_->Text("TitleEdt").empty()) {
    Form_->FocusControl("TitleEdt");
    ShowInformation("This value cannot be blank.");
    return false;
  }
  const std::string date = Form_->Text("DateEdt");
  if (!date.empty() && !IsValidPublicationDate(platform::Utf8ToUtf16(date))) {
    Form_->FocusControl("DateEdt");
    ShowInformation("Publication date must be in the form YYYY, YYYY-MM, or YYYY-MM-DD.");
    return false;
  }
  const int32_t chosen = ChosenCover();
  if (chosen >= 0 && chosen < static_cast<int32_t>(Covers_.size())) {
    // Only a cover loaded from disk has a file name here to check; the file may have been moved or
    // deleted since it was picked.
    const String& file = Covers_[static_cast<size_t>(chosen)].FileName;
    if (!file.empty() && !platform::FileExists(file)) {
      ShowErrorFmtW("Cannot open file \"%s\".", file);
      return false;
    }
  }
  return true;
}

// False when nothing is selected or the load entry is, as neither is a cover. Otherwise the result
// says whether the document was changed, which Preview needs to know.
bool TEbookForm::ApplyCoverChoice() {
  const int32_t chosen = ChosenCover();
  if (chosen < 0 || chosen + 1 >= static_cast<int32_t>(Covers_.size())) return false;
  return ApplyEbookCoverChoice(Doc, Covers_[static_cast<size_t>(chosen)]);
}

void TEbookForm::Preview() {
  const std::optional<String> file = platform::CreateTempFile(u".epub");
  if (!file) return;
  // The export takes the cover from the document, so the choice is applied first and taken back
  // afterwards. The undo depends on this result: without a change it would revert the user's own
  // last step.
  const bool changed = ApplyCoverChoice();
  const TEbookExportResult result = ExportShownEbook(Doc, *file, GetOptions());
  if (changed) {
    // The preview leaves the document's cover as it was.
    UndoStep(Doc, true);
    // Without this the cover change just undone would remain as a step the user could redo.
    ClearRedoHistory(Doc);
  }
  // Tested only after the undo, so a failed export also leaves the document with its old cover.
  if (!result.Written) return;
  // An installed launcher takes the place of the desktop's own way to open the file, and its
  // result is treated the same.
  const bool opened = ReaderLauncher() ? ReaderLauncher()(*file) : platform::OpenWithDesktopApplication(*file, "application/epub+zip");
  if (!opened) ShowInformation("There is no EPUB reader in your system, or there are problems with running it.");
}

void SetEbookFormRunner(TEbookFormRunner runner) { FormRunner() = std::move(runner); }
void SetEbookPictureChooser(TEbookPictureChooser chooser) { PictureChooser() = std::move(chooser); }
void SetEbookReaderLauncher(TEbookReaderLauncher launcher) { ReaderLauncher() = std::move(launcher); }

bool ExecuteEbookDialog(TDoc& doc, TSaveDocAsEbook_Options& texts) {
  TEbookForm form(doc, texts);
  // A runner bypasses the form's own OnValidate, so the check is made here; a runner's OK with a
  // blank title therefore counts as not accepted.
  const bool accepted = FormRunner() ? FormRunner()(form) && form.ValidateInput()
                                     : form.Form().ShowModal() == platform::FormResult::OK;
  if (!accepted) return false;
  // Applied only after acceptance, so a cancelled dialog leaves both the document's cover and the
  // caller's texts as they were.
  form.ApplyCoverChoice();
  texts = form.GetOptions();
  return true;
}

}  // namespace qlx

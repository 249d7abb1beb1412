/*
 * Builds the Print dialog's form from a specification and keeps its controls consistent while the
 * user works. The opening choices go from the model into the controls; on OK the controls are read
 * back into one choices record, and the model checks it and makes the result. Click and change
 * handlers keep dependent controls in step, and two flags, Initialising and Updating, stop them
 * from reacting to changes the dialog makes itself. An input that confirms itself goes straight to
 * the model without a form. The printer properties form at the end is built from the printer's
 * option list and read back by row number.
 */
#include "ui/document/printing/PrintDialog.h"

#include "foundation/units/PaperSizes.h"
#include "platform/FormControls.h"
#include "platform/Forms.h"
#include "platform/Printers.h"
#include "platform/Unicode.h"

#include <algorithm>

namespace qlx {

using platform::FormControl;
using platform::TControlKind;
using platform::TControlSpec;

namespace {

// Turns a position and a size into a rectangle's edges: (62, 18, 318, 22) gives right 380 and
// bottom 40. Controls with a group name are placed relative to that group.
TRect PrintAt(int32_t x, int32_t y, int32_t w, int32_t h) { return {x, y, x + w, y + h}; }

// The position in this list is the pages-per-sheet index the model receives, from 0 for 1 page to
// 5 for 16 pages, so reordering it changes the meaning of the result.
const std::vector<std::string> kAllPagesPerSheet = {"1 page", "2 pages", "4 pages", "6 pages", "8 pages", "16 pages"};
// The booklet choices and the full-list index each stands for.
const std::vector<std::string> kBookletPagesPerSheet = {"2 pages", "4 pages", "8 pages", "16 pages"};
// Runs parallel to the list above: booklet item 2, "8 pages", is index 4 of the full list. Indexes
// 0 and 3 (1 and 6 pages) have no booklet counterpart.
constexpr int32_t kBookletPagesPerSheetIndex[] = {1, 2, 4, 5};

// Sixteen sizes at items 0 to 15, then "Max" at item 16. The model converts between item and size
// by arithmetic, so a change to the steps or the end must be made there as well.
std::vector<std::string> BookletSizeItems() {
  std::vector<std::string> items;
  for (int32_t size = 4; size <= 64; size += 4) items.push_back(std::to_string(size));
  items.push_back("Max");
  return items;
}

// Item 0 stands for the document's own page size, which shifts the rest by one: paper size i is
// item i + 1. The custom size and anything after it are left out.
std::vector<std::string> PaperItems() {
  std::vector<std::string> items{"Same as document page size"};
  for (int32_t i = 0; i < kCustomPaperSize; ++i) items.push_back(GetPaperSizeName(i, false));
  return items;
}

// Lays out the form without choosing anything; ShowChoices fills in the values afterwards. The
// control names are the keys by which the other methods find the controls, so a renamed control
// must be renamed there too.
platform::TFormSpec PrintDialogSpec(const TPrintDialogInput& input) {
  platform::TFormSpec spec;
  spec.Name = "PrintDlg";
  spec.Caption = "Print";
  spec.ClientSize = {528, 418};
  spec.HelpContext = 4100;
  spec.Buttons = platform::FormButtons::OK | platform::FormButtons::Cancel;
  // Envelope pages are not counted in "All pages": 10 pages with 2 envelope pages show as 8.
  const int32_t printable = input.PageCount - input.EnvelopePages;
  std::vector<std::string> printers;
  for (const String& name : input.Printers) printers.push_back(platform::Utf16ToUtf8(name));
  TControlSpec printer = FormControl("PrinterCmb", TControlKind::ComboBox, "", PrintAt(62, 18, 318, 22), "PrinterGrp");
  printer.Items = printers;
  TControlSpec filter = FormControl("FilterCmb", TControlKind::ComboBox, "", PrintAt(8, 150, 228, 22), "RangeGrp");
  filter.Items = {"All pages in range", "Odd pages only", "Even pages only"};
  TControlSpec booklet = FormControl("BookletSizeCmb", TControlKind::ComboBox, "",
                                     PrintAt(26, 68, 56, 22), "TwoSidedGrp");
  booklet.Items = BookletSizeItems();
  TControlSpec perSheet = FormControl("PagesPerSheetCmb", TControlKind::ComboBox, "",
                                      PrintAt(150, 18, 110, 22), "ZoomGrp");
  perSheet.Items = kAllPagesPerSheet;
  TControlSpec paper = FormControl("PaperCmb", TControlKind::ComboBox, "", PrintAt(150, 46, 356, 22), "ZoomGrp");
  paper.Items = PaperItems();
  TControlSpec copies = FormControl("CopiesEdt", TControlKind::Edit, "1", PrintAt(130, 18, 60, 22), "CopiesGrp");
  copies.MaxLength = 8;
  TControlSpec pages = FormControl("PagesEdt", TControlKind::Edit, "", PrintAt(76, 74, 160, 22), "RangeGrp");
  pages.MaxLength = 1024;
  TControlSpec hint = FormControl("RangeHintLbl", TControlKind::Label,
                                   "Enter page numbers and/or page ranges separated by commas. For example, 1,3,7-14",
                                   PrintAt(8, 100, 228, 46), "RangeGrp");
  hint.WordWrap = true;
  const std::string allPages = "&All pages (" + std::to_string(printable) + ")";
  // Pages are counted from zero inside the program and from one on screen.
  const std::string currentPage = "Curr&ent page (" + std::to_string(input.CurrentPage + 1) + ")";
  spec.Controls = {
      FormControl("PrinterGrp", TControlKind::GroupBox, "Printer", PrintAt(8, 6, 512, 96)),
      FormControl("NameLbl", TControlKind::Label, "&Name:", PrintAt(10, 22, 50, 16), "PrinterGrp"),
      printer,
      FormControl("PropertiesBtn", TControlKind::Button, "&Properties...", PrintAt(392, 17, 108, 24), "PrinterGrp"),
      FormControl("StatusLbl", TControlKind::Label, "Status:", PrintAt(10, 46, 60, 16), "PrinterGrp"),
      FormControl("StatusValLbl", TControlKind::Label, "Ready", PrintAt(76, 46, 300, 16), "PrinterGrp"),
      FormControl("WhereLbl", TControlKind::Label, "Where:", PrintAt(10, 64, 60, 16), "PrinterGrp"),
      FormControl("WhereValLbl", TControlKind::Label, "", PrintAt(76, 64, 300, 16), "PrinterGrp"),
      FormControl("PrintToFileChk", TControlKind::CheckBox, "Print to fi&le", PrintAt(392, 68, 108, 18), "PrinterGrp"),
      FormControl("RangeGrp", TControlKind::GroupBox, "Page range", PrintAt(8, 106, 248, 206)),
      FormControl("AllRad", TControlKind::RadioButton, allPages.c_str(), PrintAt(8, 18, 228, 18), "RangeGrp"),
      FormControl("CurrentRad", TControlKind::RadioButton, currentPage.c_str(), PrintAt(8, 36, 228, 18), "RangeGrp"),
      FormControl("SelectionRad", TControlKind::RadioButton, "&Selection", PrintAt(8, 54, 228, 18), "RangeGrp"),
      FormControl("PagesRad", TControlKind::RadioButton, "Pa&ges:", PrintAt(8, 76, 66, 18), "RangeGrp"),
      pages,
      hint,
      filter,
      FormControl("ReverseChk", TControlKind::CheckBox, "Re&verse page order (... 3, 2, 1)", PrintAt(8, 178, 228, 18),
                   "RangeGrp"),
      FormControl("TwoSidedGrp", TControlKind::GroupBox, "Two-sided printing", PrintAt(264, 106, 256, 126)),
      FormControl("TwoSidedChk", TControlKind::CheckBox, "T&wo-sided printing", PrintAt(8, 18, 146, 20), "TwoSidedGrp"),
      FormControl("OptionsBtn", TControlKind::Button, "Op&tions...", PrintAt(158, 16, 86, 24), "TwoSidedGrp"),
      FormControl("BookletChk", TControlKind::CheckBox, "Print &booklets:", PrintAt(8, 45, 236, 20), "TwoSidedGrp"),
      FormControl("BookletLbl", TControlKind::Label, "pages per boo&klet", PrintAt(88, 72, 156, 16), "TwoSidedGrp"),
      booklet,
      FormControl("CutLinesChk", TControlKind::CheckBox, "Print c&ut lines", PrintAt(8, 98, 236, 18), "TwoSidedGrp"),
      FormControl("CopiesGrp", TControlKind::GroupBox, "Copies", PrintAt(264, 236, 256, 76)),
      FormControl("CopiesLbl", TControlKind::Label, "Number of &copies:", PrintAt(8, 22, 118, 16), "CopiesGrp"),
      copies,
      FormControl("CollateChk", TControlKind::CheckBox, "C&ollate", PrintAt(8, 48, 120, 18), "CopiesGrp"),
      FormControl("ZoomGrp", TControlKind::GroupBox, "Zoom", PrintAt(8, 318, 512, 78)),
      FormControl("PagesPerSheetLbl", TControlKind::Label, "Pages per s&heet:", PrintAt(10, 22, 136, 16), "ZoomGrp"),
      perSheet,
      FormControl("PaperLbl", TControlKind::Label, "Actual paper si&ze:", PrintAt(10, 50, 136, 16), "ZoomGrp"),
      paper,
  };
  return spec;
}

// Falls back to the "All pages" button for a value outside the enumeration, so one button of the
// group is always named.
const char* RangeRadioOf(TPrintRangeChoice range) {
  switch (range) {
    case TPrintRangeChoice::CurrentPage: return "CurrentRad";
    case TPrintRangeChoice::Selection: return "SelectionRad";
    case TPrintRangeChoice::Pages: return "PagesRad";
    case TPrintRangeChoice::AllPages: break;
  }
  return "AllRad";
}

}  // namespace

// Input refers to what the model holds, so Model has to stay declared before it. The choices are
// shown before the handlers are attached and while Initialising is still true; otherwise filling
// the page text could switch the range to "Pages" through ControlChanged.
TPrintDialog::TPrintDialog(const TPrintDialogInput& input, TPrintOptions& options)
    : Model(input, options), Input(Model.Input()), Form_(std::make_unique<platform::TForm>(PrintDialogSpec(input))) {
  ShowChoices(Model.OpeningChoices());
  platform::TForm& f = *Form_;
  f.OnClick = [this](const std::string& name) { ControlClicked(name); };
  f.OnChange = [this](const std::string& name) { ControlChanged(name); };
  f.OnValidate = [this] { return Confirm(); };
  Initialising = false;
}

void TPrintDialog::ShowChoices(const TPrintDialogChoices& choices) {
  platform::TForm& f = *Form_;
  // A printer that is not in the list selects the first entry. The location and the Properties
  // button are refreshed after this because both read the printer's name back from the combo box.
  const auto printer = std::find(Input.Printers.begin(), Input.Printers.end(), choices.Printer);
  f.SetValue("PrinterCmb", printer == Input.Printers.end() ? 0 : int32_t(printer - Input.Printers.begin()));
  UpdatePrinterLocation();
  UpdatePropertiesButton();
  f.SetValue(RangeRadioOf(choices.Range), 1);
  f.SetText("PagesEdt", platform::Utf16ToUtf8(choices.PagesText));
  f.SetEnabled("SelectionRad", Input.HasSelection);
  // The current page can be chosen only if it comes before the envelope pages at the end: with 10
  // pages and 2 envelope pages, pages 0 to 7 qualify.
  f.SetEnabled("CurrentRad", Input.CurrentPage < Input.PageCount - Input.EnvelopePages);
  f.SetValue("FilterCmb", choices.FilterItem);
  f.SetValue("ReverseChk", choices.Reverse ? 1 : 0);
  f.SetValue("TwoSidedChk", choices.TwoSided ? 1 : 0);
  f.SetValue("CutLinesChk", choices.CutLines ? 1 : 0);
  f.SetValue("BookletSizeCmb", choices.BookletSizeItem);
  // The booklet box is not set here, so the dialog opens with booklets off, and the two controls
  // that depend on it start disabled to match.
  f.SetEnabled("BookletSizeCmb", false);
  f.SetEnabled("CutLinesChk", false);
  f.SetValue("PagesPerSheetCmb", choices.PagesPerSheetIndex);
  f.SetValue("PaperCmb", choices.PaperItem);
  f.SetText("CopiesEdt", choices.CopiesText);
  f.SetValue("CollateChk", choices.Collate ? 1 : 0);
  f.SetEnabled("CollateChk", Input.PageCount - Input.EnvelopePages > 1);
  // Seeds the value that UpdateCollateForPagesPerSheet gives back when the user returns to one
  // page per sheet.
  SavedCollate = choices.Collate;
  UpdatePagesPerSheetLabel();
}

// Collects the state of the controls without checking it; validation is left to the model. If none
// of the other three range buttons is set, the range is all pages.
TPrintDialogChoices TPrintDialog::ChoicesShown() const {
  const platform::TForm& f = *Form_;
  TPrintDialogChoices choices;
  choices.Printer = platform::Utf8ToUtf16(f.Text("PrinterCmb"));
  choices.Range = f.Value("CurrentRad") == 1     ? TPrintRangeChoice::CurrentPage
                  : f.Value("SelectionRad") == 1 ? TPrintRangeChoice::Selection
                  : f.Value("PagesRad") == 1     ? TPrintRangeChoice::Pages
                                                 : TPrintRangeChoice::AllPages;
  choices.PagesText = platform::Utf8ToUtf16(f.Text("PagesEdt"));
  choices.FilterItem = f.Value("FilterCmb");
  choices.Reverse = f.Value("ReverseChk") == 1;
  choices.TwoSided = f.Value("TwoSidedChk") == 1;
  choices.Booklet = f.Value("BookletChk") == 1;
  choices.BookletSizeItem = f.Value("BookletSizeCmb");
  choices.CutLines = f.Value("CutLinesChk") == 1;
  choices.CopiesText = f.Text("CopiesEdt");
  choices.Collate = f.Value("CollateChk") == 1;
  // Goes through the translation to the full-list index, because the raw item number means
  // something else while the booklet list is shown.
  choices.PagesPerSheetIndex = SelectedPagesPerSheetIndex();
  choices.PaperItem = f.Value("PaperCmb");
  // Choices made for another printer do not carry over to this one.
  if (OptionsPrinter == choices.Printer) choices.PrinterOptions = ChosenOptions;
  return choices;
}

TPrintDialog::~TPrintDialog() = default;

// Reads the printer from the combo box, so it must run after the selection has changed.
void TPrintDialog::UpdatePrinterLocation() {
  Form_->SetText("WhereValLbl",
                 platform::Utf16ToUtf8(platform::PrinterLocation(platform::Utf8ToUtf16(Form_->Text("PrinterCmb")))));
}

// With two-sided printing each side carries the chosen number of pages, hence the different
// wording. Called after a click on the two-sided box and also when booklets force that box.
void TPrintDialog::UpdatePagesPerSheetLabel() {
  Form_->SetText("PagesPerSheetLbl", Form_->Value("TwoSidedChk") == 1 ? "Pages per s&heet side:" : "Pages per s&heet:");
}

// Gives the full-list index whichever list is shown: item 2 is index 4 (8 pages) for booklets and
// index 2 (4 pages) otherwise. A negative item, meaning nothing is selected, counts as 0, and the
// upper limits keep the item inside the list.
int32_t TPrintDialog::SelectedPagesPerSheetIndex() const {
  const int32_t item = std::max(0, Form_->Value("PagesPerSheetCmb"));
  return BookletChoices ? kBookletPagesPerSheetIndex[std::min(item, 3)] : std::min(item, 5);
}

// The flag and the items must change together, since SelectedPagesPerSheetIndex uses the flag to
// interpret the item number. The caller sets the selection afterwards.
void TPrintDialog::FillPagesPerSheet(bool bookletChoices) {
  BookletChoices = bookletChoices;
  Form_->SetItems("PagesPerSheetCmb", bookletChoices ? kBookletPagesPerSheet : kAllPagesPerSheet);
}

// Several pages per sheet always print collated; one page per sheet gets the user's choice back.
void TPrintDialog::UpdateCollateForPagesPerSheet() {
  platform::TForm& f = *Form_;
  if (SelectedPagesPerSheetIndex() > 0) {
    // The user's choice is saved only while the box is still enabled. Going from 2 to 4 pages per
    // sheet would otherwise save the forced tick over it, and returning to 1 page could not bring
    // the choice back.
    if (f.Enabled("CollateChk")) SavedCollate = f.Value("CollateChk") == 1;
    f.SetValue("CollateChk", 1);
    f.SetEnabled("CollateChk", false);
  } else {
    f.SetValue("CollateChk", SavedCollate ? 1 : 0);
    // With a single printable page there is nothing to collate, so the box stays disabled.
    f.SetEnabled("CollateChk", Input.PageCount - Input.EnvelopePages > 1);
  }
}

// Switches between the ordinary and the booklet set-up. Updating silences the handlers while the
// list is swapped and boxes are forced, so the label and the collate box are brought up to date
// explicitly at the end.
void TPrintDialog::BookletChanged() {
  platform::TForm& f = *Form_;
  Updating = true;
  const bool booklet = f.Value("BookletChk") == 1;
  f.SetEnabled("BookletSizeCmb", booklet);
  f.SetEnabled("CutLinesChk", booklet);
  if (booklet) {
    // Must be read before the list is replaced, while the item number still belongs to the full
    // list.
    SavedPagesPerSheetIndex = SelectedPagesPerSheetIndex();
    SavedTwoSided = f.Value("TwoSidedChk") == 1;
    FillPagesPerSheet(true);
    // Carries the current choice over where booklets offer it: index 4 (8 pages) becomes booklet
    // item 2. Index 0 or 3 (1 or 6 pages) is not found and becomes item 0, 2 pages.
    const auto* kept = std::find(std::begin(kBookletPagesPerSheetIndex), std::end(kBookletPagesPerSheetIndex),
                                 SavedPagesPerSheetIndex);
    f.SetValue("PagesPerSheetCmb",
               kept == std::end(kBookletPagesPerSheetIndex) ? 0 : int32_t(kept - std::begin(kBookletPagesPerSheetIndex)));
    // A booklet needs both sides of the sheet, so the box is ticked and locked; the user's own
    // setting waits in SavedTwoSided.
    f.SetValue("TwoSidedChk", 1);
    f.SetEnabled("TwoSidedChk", false);
  } else {
    FillPagesPerSheet(false);
    // Restores the index from before booklets were switched on; a pages-per-sheet choice made in
    // booklet mode is dropped.
    f.SetValue("PagesPerSheetCmb", SavedPagesPerSheetIndex);
    f.SetValue("TwoSidedChk", SavedTwoSided ? 1 : 0);
    f.SetEnabled("TwoSidedChk", true);
  }
  UpdatePagesPerSheetLabel();
  UpdateCollateForPagesPerSheet();
  Updating = false;
}

void TPrintDialog::ControlClicked(const std::string& name) {
  // Ignores clicks that result from the dialog setting its own boxes; without this BookletChanged
  // could be disturbed halfway.
  if (Initialising || Updating) return;
  platform::TForm& f = *Form_;
  if (name == "PagesRad") f.FocusControl("PagesEdt");
  else if (name == "TwoSidedChk") UpdatePagesPerSheetLabel();
  else if (name == "BookletChk") BookletChanged();
  else if (name == "OptionsBtn") EditPrinterTwoSidedOptions();
  else if (name == "PropertiesBtn") EditPrinterProperties();
}

// A printer without options of its own (the PDF printer, or none at all) has no properties.
void TPrintDialog::UpdatePropertiesButton() {
  // An empty option list disables the button; EditPrinterProperties makes the same test before it
  // opens a form.
  const String printer = platform::Utf8ToUtf16(Form_->Text("PrinterCmb"));
  Form_->SetEnabled("PropertiesBtn", !platform::PrinterOptions(printer).empty());
}

void TPrintDialog::EditPrinterProperties() {
  const String printer = platform::Utf8ToUtf16(Form_->Text("PrinterCmb"));
  // Works on a copy, so cancelling leaves the earlier choices alone. Reopening the properties for
  // the same printer starts from what was chosen last time, and another printer starts from its
  // own current options.
  platform::TPrinterOptions options =
      OptionsPrinter == printer && !ChosenOptions.empty() ? ChosenOptions : platform::PrinterOptions(printer);
  if (options.empty()) return;
  // An editor supplied with the input takes the place of the built-in form.
  const bool confirmed = Input.EditPrinterOptions ? Input.EditPrinterOptions(options, printer)
                                                  : ExecutePrinterPropertiesForm(options, printer);
  if (!confirmed) return;
  // Choices are kept for one printer at a time: confirming the properties of a second printer
  // replaces those of the first. The name stored with them lets ChoicesShown leave them out when a
  // different printer is selected.
  OptionsPrinter = printer;
  ChosenOptions = std::move(options);
}

// Changes the dialog makes itself (refilled lists, forced check boxes) are not the user's.
void TPrintDialog::ControlChanged(const std::string& name) {
  if (Initialising || Updating) return;
  // A new printer changes the location and whether there are properties to edit. Typing in the
  // page box selects the "Pages" button, so the typed text takes effect without a separate click.
  if (name == "PrinterCmb") {
    UpdatePrinterLocation();
    UpdatePropertiesButton();
  }
  else if (name == "PagesEdt" && Form_->Value("PagesRad") != 1) Form_->SetValue("PagesRad", 1);
  else if (name == "PagesPerSheetCmb") UpdateCollateForPagesPerSheet();
}

// The wizard's outcome needs no handling here: the model changes its own list only on success, and
// that list reaches the stored options when the dialog is confirmed.
void TPrintDialog::EditPrinterTwoSidedOptions() {
  Model.EditTwoSidedOptions(platform::Utf8ToUtf16(Form_->Text("PrinterCmb")));
}

// Runs as the form's validation on OK. When the model wants something corrected, focus goes to the
// control concerned; for the paper size the list is also dropped down.
bool TPrintDialog::Confirm() {
  switch (Model.Confirm(ChoicesShown())) {
    case TPrintConfirmation::Confirmed: return true;
    case TPrintConfirmation::Refused: return false;
    case TPrintConfirmation::InvalidPages: Form_->FocusControl("PagesEdt"); return false;
    case TPrintConfirmation::PaperToChoose:
      Form_->FocusControl("PaperCmb");
      Form_->ShowDropDown("PaperCmb", true);
      return false;
  }
  return false;
}

// By the time the form closes with OK, Confirm has succeeded and filled the model's result. Any
// other way of closing gives no result.
std::optional<TPrintDialogResult> TPrintDialog::Execute() {
  if (Form_->ShowModal() != platform::FormResult::OK) return std::nullopt;
  return Model.Result();
}

std::optional<TPrintDialogResult> ExecutePrintDialog(const TPrintDialogInput& input, TPrintOptions& options) {
  if (!input.AutoConfirm) return TPrintDialog(input, options).Execute();
  // Nobody sees a dialog that confirms itself: its form and its controls are never made.
  TPrintDialogModel model(input, options);
  // The model's checks still apply and may still show messages, for example when two-sided
  // printing is on but not yet set up for the printer. Anything short of a confirmation means no
  // print job.
  if (model.Confirm(model.OpeningChoices()) != TPrintConfirmation::Confirmed) return std::nullopt;
  return model.Result();
}

// Makes one row, a label and a list, for each option. The row number ends the control names, and
// TakePrinterPropertiesChoices relies on it to match lists to options.
std::unique_ptr<platform::TForm> MakePrinterPropertiesForm(const platform::TPrinterOptions& options,
                                                           StringView printer) {
  platform::TFormSpec spec;
  spec.Name = "PrinterPropertiesFrm";
  spec.Caption = "\"" + platform::Utf16ToUtf8(printer) + "\" Properties";
  spec.Buttons = platform::FormButtons::OK | platform::FormButtons::Cancel;
  constexpr int32_t kRowHeight = 30;
  // The height grows with the options: three of them give 20 + 90 + 44 = 154.
  spec.ClientSize = {360, 20 + kRowHeight * int32_t(options.size()) + 44};
  for (size_t i = 0; i < options.size(); ++i) {
    const int32_t y = 12 + kRowHeight * int32_t(i);
    const std::string row = std::to_string(i);
    const std::string caption = platform::Utf16ToUtf8(options[i].Caption);
    spec.Controls.push_back(
        FormControl(("OptionLbl" + row).c_str(), TControlKind::Label, caption.c_str(), PrintAt(12, y + 3, 110, 16)));
    TControlSpec values =
        FormControl(("OptionCmb" + row).c_str(), TControlKind::ComboBox, "", PrintAt(128, y, 220, 22));
    for (const String& value : options[i].Values) values.Items.push_back(platform::Utf16ToUtf8(value));
    spec.Controls.push_back(std::move(values));
  }
  auto form = std::make_unique<platform::TForm>(spec);
  // The selections are set on the finished form, once its lists have their items.
  for (size_t i = 0; i < options.size(); ++i) form->SetValue("OptionCmb" + std::to_string(i), options[i].Chosen);
  return form;
}

// Expects the same options, in the same order, that the form was made from. A list with no valid
// selection leaves that option's earlier choice in place.
void TakePrinterPropertiesChoices(const platform::TForm& form, platform::TPrinterOptions& options) {
  for (size_t i = 0; i < options.size(); ++i) {
    const int32_t chosen = form.Value("OptionCmb" + std::to_string(i));
    if (chosen >= 0 && chosen < int32_t(options[i].Values.size())) options[i].Chosen = chosen;
  }
}

// The options are touched only after OK, so a cancelled form leaves them as they were.
bool ExecutePrinterPropertiesForm(platform::TPrinterOptions& options, StringView printer) {
  const std::unique_ptr<platform::TForm> form = MakePrinterPropertiesForm(options, printer);
  if (form->ShowModal() != platform::FormResult::OK) return false;
  TakePrinterPropertiesChoices(*form, options);
  return true;
}

}  // namespace qlx

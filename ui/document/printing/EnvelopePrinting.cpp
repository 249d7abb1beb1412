/*
 * Turns the dialog's choices into a print job for envelope pages. ExecuteEnvelopePrintDialog
 * yields printer, copies and collation, while the feed method, face and output file keep their
 * defaults until the caller sets them. PrintEnvelopePages lays out the document, opens the device
 * and hands the pages one by one to TEnvelopeRun, which chooses paper, computes the offset and
 * paints. Page and paper sizes are in twips, the printer's paper list in tenths of a millimetre,
 * and offsets in device pixels.
 */
#include "ui/document/printing/EnvelopePrinting.h"

#include "engine/layout/pagination/Box.h"
#include "engine/layout/pagination/DocLayout.h"
#include "engine/layout/painting/PagePainter.h"
#include "engine/layout/shapes/PageShapeHook.h"
#include "engine/layout/pagination/Pagination.h"
#include "engine/model/document/Doc.h"
#include "engine/model/fonts/FontRegistry.h"
#include "engine/model/sections/Section.h"
#include "foundation/forms/MessageDialogs.h"
#include "platform/Canvas.h"
#include "platform/FormControls.h"
#include "platform/Forms.h"
#include "platform/Printers.h"
#include "platform/Unicode.h"

#include <algorithm>
#include <climits>

namespace qlx {

namespace {

constexpr int32_t kEnvelopeTwipsPerInch = 1440;
constexpr int32_t kEnvelopeMaxCopies = 9999;
// A printer's paper may be this much smaller than the envelope (tenths of a millimetre).
constexpr int32_t kEnvelopePaperSlack = 10;
constexpr int32_t kEnvelopePrintHelp = 36000;

// An inch is 1440 twips or 254 tenths of a millimetre, hence 127/720. Both conversions truncate,
// so a round trip can lose a unit: 2100 tenths become 11905 twips, which come back as 2099. The
// product is taken in 64 bits so that it cannot overflow.
int32_t TwipsToTenthsMmForEnvelope(int32_t twips) { return int32_t(int64_t(twips) * 127 / 720); }
int32_t TenthsMmToTwipsForEnvelope(int32_t tenths) { return int32_t(int64_t(tenths) * 720 / 127); }

// The printer last confirmed in the envelope dialog, for this run of the program.
String& LastEnvelopePrinter() {
  static String printer;
  return printer;
}

TEnvelopePrintFormRunner& EnvelopePrintRunner() {
  static TEnvelopePrintFormRunner runner;
  return runner;
}

// Bounds of a control inside a group count from the group's corner, which is why "CopiesLbl" has
// top 22 in a group that starts at 68. The form's constructor and Read look the controls up by
// these names.
platform::TFormSpec EnvelopePrintSpec() {
  using platform::TControlKind;
  platform::TFormSpec spec;
  spec.Name = "PrintEnvDlg";
  spec.Caption = "Print Envelopes";
  spec.ClientSize = {360, 150};
  spec.HelpContext = kEnvelopePrintHelp;
  spec.Controls = {
      platform::FormControl("PrinterGrp", TControlKind::GroupBox, "Printer", {8, 6, 352, 62}),
      platform::FormControl("PrinterLbl", TControlKind::Label, "&Name:", {10, 24, 70, 40}, "PrinterGrp"),
      platform::FormControl("PrinterCmb", TControlKind::ComboBox, "", {74, 20, 334, 42}, "PrinterGrp"),
      platform::FormControl("CopiesGrp", TControlKind::GroupBox, "Copies", {8, 68, 352, 112}),
      platform::FormControl("CopiesLbl", TControlKind::Label, "Number of &copies:", {10, 22, 130, 38}, "CopiesGrp"),
      platform::FormControl("CopiesEdt", TControlKind::Edit, "1", {134, 18, 194, 40}, "CopiesGrp"),
      platform::FormControl("CollateChk", TControlKind::CheckBox, "C&ollate", {214, 20, 334, 38}, "CopiesGrp"),
  };
  return spec;
}

}  // namespace

// This split must agree with the cases of PlaceEnvelopeOnSheet: the paper is chosen and turned by
// this answer, the offset by that one.
bool EnvelopeFeedIsLandscape(uint8_t feedMethod) { return feedMethod >= 3; }

// Methods 0 to 2 shift the envelope across an upright sheet, the others shift it down a turned
// one. An envelope 2000 wide on a sheet 2400 wide gets X 0, 200 or 400. The face matters just for
// method 3 and the default case, which swap top and bottom with it.
TEnvelopeSheetPlace PlaceEnvelopeOnSheet(uint8_t feedMethod, bool faceUp, TSize envelope, TSize sheet) {
  const int32_t w = envelope.Width, h = envelope.Height, pw = sheet.Width, ph = sheet.Height;
  switch (feedMethod) {
    case 0: return {false, 0, 0};
    case 1: return {false, (pw - w) / 2, 0};
    case 2: return {false, pw - w, 0};
    case 3: return {true, 0, faceUp ? ph - h : 0};
    case 4: return {true, 0, (ph - h) / 2};
    default: return {true, 0, faceUp ? 0 : ph - h};
  }
}

TSize ChooseEnvelopePaper(StringView printer, int32_t widthTwips, int32_t heightTwips, bool portraitFeed) {
  // The upright sheet needed: the envelope itself, or as wide as the envelope is long.
  const int32_t sheetLong = std::max(widthTwips, heightTwips);
  // An envelope of 13680 x 5940 twips on a portrait feed needs 13680 both ways, that is 2413
  // tenths: Letter, 2159 wide, is too narrow, while A3 at 2970 x 4200 will do. On a landscape feed
  // the need is 5940 x 13680.
  const int32_t sheetShort = portraitFeed ? sheetLong : std::min(widthTwips, heightTwips);
  if (platform::IsPdfPrinter(printer) && !portraitFeed) return {sheetShort, sheetLong};
  const int32_t wantW = TwipsToTenthsMmForEnvelope(sheetShort), wantH = TwipsToTenthsMmForEnvelope(sheetLong);
  // The list outlives the search: the best paper is kept by address.
  const std::vector<platform::TPrinterPaper> papers = platform::PrinterPapers(printer);
  const platform::TPrinterPaper* best = nullptr;
  for (const platform::TPrinterPaper& paper : papers) {
    if (paper.Width < wantW - kEnvelopePaperSlack || paper.Height < wantH - kEnvelopePaperSlack) continue;
    // Width plus height measures the size, and the strict comparison keeps the earlier of two
    // equal papers.
    if (!best || paper.Width + paper.Height < best->Width + best->Height) best = &paper;
  }
  if (!best) return {sheetShort, sheetLong};
  // A paper within a millimetre of the size needed is that size.
  if (best->Width <= wantW + kEnvelopePaperSlack && best->Height <= wantH + kEnvelopePaperSlack)
    return {sheetShort, sheetLong};
  return {TenthsMmToTwipsForEnvelope(best->Width), TenthsMmToTwipsForEnvelope(best->Height)};
}

namespace {

// One envelope job on an open device: each page's paper set when its size differs from the
// page before, the page placed by the feed method and painted at the printer's resolution.
class TEnvelopeRun {
 public:
  // The document, settings and device are held by reference and must outlive the run.
  TEnvelopeRun(TDoc& doc, const TEnvelopePrintSettings& settings, platform::TPrintJobDevice& device)
      : Doc(doc), Settings(settings), Device(device) {}

  void PrintPage(TPage& page) {
    const TSection* section = page.Section ? page.Section : Doc.GetSectionOfPage(page.PageIndex);
    if (!section) return;
    const TPageFormat& format = section->PageFormat;
    const bool landscape = EnvelopeFeedIsLandscape(Settings.FeedMethod);
    // Consecutive pages of one size share a single SetPaper call. PaperSet forces the call for the
    // first page, and Paper keeps the choice for the pages that follow.
    if (!PaperSet || format.PageWidth != LastWidth || format.PageHeight != LastHeight) {
      Paper = ChooseEnvelopePaper(Settings.Printer, format.PageWidth, format.PageHeight, !landscape);
      Device.SetPaper(Paper.Width, Paper.Height, landscape, platform::TDuplexMode::Simplex);
      LastWidth = format.PageWidth;
      LastHeight = format.PageHeight;
      PaperSet = true;
    }
    const int32_t dpi = Device.Dpi();
    auto pixels = [dpi](int32_t twips) { return int32_t(int64_t(twips) * dpi / kEnvelopeTwipsPerInch); };
    // Paper is kept upright, so a landscape feed takes its long side as the width. At 600 dpi,
    // paper of 5940 x 13680 twips becomes a sheet of 5700 x 2475 pixels, matching an envelope of
    // 13680 x 5940 exactly.
    const int32_t across = landscape ? std::max(Paper.Width, Paper.Height) : std::min(Paper.Width, Paper.Height);
    const int32_t down = landscape ? std::min(Paper.Width, Paper.Height) : std::max(Paper.Width, Paper.Height);
    const TEnvelopeSheetPlace place =
        PlaceEnvelopeOnSheet(Settings.FeedMethod, Settings.FaceUp, {pixels(format.PageWidth), pixels(format.PageHeight)},
                             {pixels(across), pixels(down)});
    // A sheet that did not start is neither painted nor ended.
    if (!Device.StartSheet()) return;
    TPageTarget target;
    target.Canvas = &Device.SheetCanvas();
    target.DpiX = target.DpiY = dpi;
    target.Zoom = 100;
    target.Screen = false;
    TPagePaintOptions options;
    options.Shapes = &DocPageShapePainter();
    PaintPage(page, *GetFontManager(), target, place.X, place.Y, options);
    Device.EndSheet();
  }

 private:
  TDoc& Doc;
  const TEnvelopePrintSettings& Settings;
  platform::TPrintJobDevice& Device;
  bool PaperSet = false;
  int32_t LastWidth = 0, LastHeight = 0;
  TSize Paper;
};

}  // namespace

TPrintResult PrintEnvelopePages(TDoc& doc, const std::vector<int32_t>& pages, const TEnvelopePrintSettings& settings) {
  TPrintResult result;
  // The page indices refer to the finished layout, so pagination has to be complete before pages
  // are looked up.
  PaginateToEnd(doc);
  TDocLayout& layout = DocLayout(doc);
  platform::TPrintJobSetup setup;
  setup.Printer = settings.Printer;
  setup.OutputFile = settings.OutputFile;
  setup.Title = u"Quillora - Envelopes";
  std::unique_ptr<platform::TPrintJobDevice> device = platform::TPrintJobDevice::Open(setup, &result.Error);
  if (!device) {
    if (result.Error.empty()) result.Error = u"Cannot initialize printer.";
    return result;
  }
  TEnvelopeRun run(doc, settings, *device);
  // The settings may come from elsewhere than the dialog, so its limits are applied again: 0
  // copies print as 1.
  const int32_t copies = std::clamp(settings.Copies, 1, kEnvelopeMaxCopies);
  auto printIndex = [&](int32_t index) {
    if (TPage* page = layout.Page(index)) run.PrintPage(*page);
  };
  // Pages 4 and 5 in two copies come out as 4, 5, 4, 5 when collated, otherwise as 4, 4, 5, 5.
  if (settings.Collate) {
    for (int32_t copy = 0; copy < copies; ++copy)
      for (int32_t index : pages) printIndex(index);
  } else {
    for (int32_t index : pages)
      for (int32_t copy = 0; copy < copies; ++copy) printIndex(index);
  }
  result.Sheets = device->SheetCount();
  result.Outcome = device->Finish(&result.Error) ? TPrintOutcome::Printed : TPrintOutcome::Failed;
  return result;
}

TEnvelopePrintForm::TEnvelopePrintForm(const std::vector<String>& printers, const String& printer)
    : Form_(std::make_unique<platform::TForm>(EnvelopePrintSpec())), Printers(printers) {
  std::vector<std::string> names;
  int32_t chosen = 0;
  for (size_t i = 0; i < Printers.size(); ++i) {
    names.push_back(platform::Utf16ToUtf8(Printers[i]));
    if (Printers[i] == printer) chosen = int32_t(i);
  }
  Form_->SetItems("PrinterCmb", names);
  // The value is an index into Printers, so the names must be added in the same order. An unknown
  // printer selects the first; an empty list selects none, and Read then refuses.
  Form_->SetValue("PrinterCmb", Printers.empty() ? -1 : chosen);
  Form_->SetText("CopiesEdt", "1");
  Form_->SetValue("CollateChk", 1);
  // The handler captures this, so the object must stay where it is. The unique_ptr and the
  // declared destructor already make the class neither copyable nor movable.
  Form_->OnValidate = [this] {
    TEnvelopePrintSettings ignored;
    return Read(ignored, true);
  };
}

// Defined here because the header only declares TForm, and the unique_ptr needs the complete type
// to delete it.
TEnvelopePrintForm::~TEnvelopePrintForm() = default;

bool TEnvelopePrintForm::Read(TEnvelopePrintSettings& settings, bool warn) {
  const int32_t chosen = Form_->Value("PrinterCmb");
  if (chosen < 0 || chosen >= int32_t(Printers.size())) return false;
  settings.Printer = Printers[size_t(chosen)];
  const std::string text = Form_->Text("CopiesEdt");
  int64_t copies = 0;
  bool digits = !text.empty() && text.size() <= 8;
  for (char c : text) {
    if (c < '0' || c > '9') digits = false;
    else copies = copies * 10 + (c - '0');
  }
  // Signs and spaces are refused, while leading zeros pass: "0005" gives 5. The printer has
  // already been stored by now, so after a false result the settings may be partly filled.
  if (!digits || copies < 1 || copies > kEnvelopeMaxCopies) {
    if (warn) {
      ShowWarning("The number must be between 1 and " + std::to_string(kEnvelopeMaxCopies) + ".");
      Form_->FocusControl("CopiesEdt");
    }
    return false;
  }
  settings.Copies = int32_t(copies);
  settings.Collate = Form_->Value("CollateChk") == 1;
  return true;
}

// An empty function brings back the real dialog, since the runner is tested before it is called.
void SetEnvelopePrintFormRunner(TEnvelopePrintFormRunner runner) { EnvelopePrintRunner() = std::move(runner); }

std::optional<TEnvelopePrintSettings> ExecuteEnvelopePrintDialog() {
  const platform::TPrinterList printers = platform::PrintersAndDefault();
  String& last = LastEnvelopePrinter();
  // A remembered printer that is gone falls back to the default one.
  const bool known = std::find(printers.Names.begin(), printers.Names.end(), last) != printers.Names.end();
  TEnvelopePrintForm form(printers.Names, known ? last : printers.Default);
  const bool accepted = EnvelopePrintRunner() ? EnvelopePrintRunner()(form)
                                              : form.Form().ShowModal() == platform::FormResult::OK;
  TEnvelopePrintSettings settings;
  // The form is read again because OnValidate discarded what it read, and a runner may answer
  // without any validation. The printer is remembered only after both checks succeed.
  if (!accepted || !form.Read(settings, false)) return std::nullopt;
  last = settings.Printer;
  return settings;
}

}  // namespace qlx

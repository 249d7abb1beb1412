/*
 * Lets the user edit the caret settings on a private copy of the edit options. The form's
 * constructor lays out the controls, and Load fills them from the copy. From then on a change in a
 * control runs Collect, which reads the controls back into the copy and hands the result to the
 * preview. The preview builds both carets with BuildCaret from those options and blinks them on a
 * timer. ExecuteTextCursorDialog copies the caret fields back to the caller's record on OK.
 */
#include "ui/dialogs/options/TextCursorDialog.h"

#include "foundation/colors/ColorPalComboBox.h"
#include "foundation/colors/ControlTheme.h"
#include "foundation/units/Scaling.h"
#include "platform/Canvas.h"
#include "platform/FormControls.h"
#include "platform/SystemMetrics.h"
#include "platform/Unicode.h"
#include "platform/Window.h"
#include "ui/dialogs/layout/MeasuredLayout.h"

#include <algorithm>
#include <string>

namespace qlx {

namespace {

using platform::TControlKind;

constexpr TColor kWhite = 0xFFFFFF, kPreviewFrame = 0x808080;
constexpr int32_t kThickestCursor = 20, kLargestIndicator = 9;
constexpr uint32_t kBlinkTimer = 1;
constexpr const char* kStandardCaption = "Standard text cursor";
constexpr const char* kOverwriteCaption = "'Overwrite' text cursor";

// The thickness lists hold "Auto" at index 0 and the number n at index n, so Load and Collect can
// use the list index as the stored thickness without converting it. Another entry put in front
// would shift every stored value.
platform::TFormSpec TextCursorSpec() {
  std::vector<std::string> thicknesses = {"Auto"};
  for (int i = 1; i <= kThickestCursor; ++i) thicknesses.push_back(std::to_string(i));
  platform::TFormSpec spec;
  spec.Name = "TextCursorForm";
  spec.Caption = "Text Cursor Options";
  spec.HelpContext = 24007;  // the page of the Options dialog it opens from
  const auto combo = [&](const char* name) {
    platform::TControlSpec c = platform::FormControl(name, TControlKind::ComboBox, "", {});
    c.Items = thicknesses;
    return c;
  };
  // The controls start without bounds; Arrange finds them by these names and places them, so a
  // renamed control must be renamed there and in Load and Collect too. The mnemonic letters all
  // differ: T, C, h, o, i, S and l.
  spec.Controls = {
      platform::FormControl("StdLbl", TControlKind::Label, kStandardCaption, {}),
      platform::FormControl("StdThickLbl", TControlKind::Label, "&Thickness:", {}),
      combo("StdThickCmbBx"),
      platform::FormControl("StdColorLbl", TControlKind::Label, "&Color:", {}),
      platform::FormControl("StdColorBox", TControlKind::Custom, "", {}),
      platform::FormControl("OvrLbl", TControlKind::Label, kOverwriteCaption, {}),
      platform::FormControl("OvrThickLbl", TControlKind::Label, "T&hickness:", {}),
      combo("OvrThickCmbBx"),
      platform::FormControl("OvrColorLbl", TControlKind::Label, "C&olor:", {}),
      platform::FormControl("OvrColorBox", TControlKind::Custom, "", {}),
      platform::FormControl("IndChkBx", TControlKind::CheckBox, "Text cursor &indicator", {}),
      platform::FormControl("IndSizeLbl", TControlKind::Label, "&Size:", {}),
      platform::FormControl("IndSizeBar", TControlKind::ScrollBar, "", {}),
      platform::FormControl("IndColorLbl", TControlKind::Label, "Co&lor:", {}),
      platform::FormControl("IndColorBox", TControlKind::Custom, "", {}),
      platform::FormControl("PreviewBox", TControlKind::Custom, "", {}),
  };
  return spec;
}

// White cannot be told from the page: choosing it keeps black, the inverting cursor.
int32_t StorableCursorColour(TColor colour) { return colour == kWhite ? 0 : int32_t(colour & 0xFFFFFF); }

}  // namespace

// Both cursors as the document windows draw them, each after the last blank of its line,
// blinking at the desktop's rate.
class TCaretPreview final : public platform::TWindow {
 public:
  TCaretPreview() : TWindow(nullptr, platform::TWindowKind::Child) {
    const int32_t blink = platform::GetSystemMetric(platform::TSystemMetric::CaretBlinkTime);
    // The system metric can be zero or negative, which is no usable timer interval, so 500 stands
    // in for it.
    SetTimer(kBlinkTimer, uint32_t(blink > 0 ? blink : 500));
  }
  // Starts with the caret visible, so a changed setting shows at once even if the blink was in its
  // dark half.
  void Show(const TCaretOptions& options) {
    Options = options;
    BlinkOn = true;
    Invalidate();
  }
  void OnTimer(uint32_t) override {
    BlinkOn = !BlinkOn;
    Invalidate();
  }
  // Everything is drawn into Picture first and copied to the window in one step, so the blinking
  // does not flicker. With an empty client area, or when the surface cannot be allocated, nothing
  // is painted.
  void OnPaint(platform::TCanvas& canvas, const TRect&) override {
    const TSize size = ClientSize();
    if (size.Width <= 0 || size.Height <= 0 || !Picture.Allocate(size.Width, size.Height)) return;
    platform::TCanvas& c = Picture.Canvas();
    c.FillRect({0, 0, size.Width, size.Height}, kWhite);
    c.FrameRect({0, 0, size.Width, size.Height}, kPreviewFrame);
    const int32_t left = ScaleDesignPixels(20), half = size.Height / 2;
    const char* const captions[] = {kStandardCaption, kOverwriteCaption};
    for (int line = 0; line < 2; ++line) {
      const String text = platform::Utf8ToUtf16(std::string(captions[line]) + " ");
      // Centres each line in its half of the box: with a height of 100 and text 16 high, half is
      // 50 and the tops are 17 and 67.
      const int32_t top = line * half + (half - Text.Height()) / 2;
      Text.Draw(c, left, top, text, 0);
      if (!BlinkOn) continue;
      TCaretFont font;
      // The caret needs an ascent and a descent, which are split here from the text height: 15
      // gives 12 and 3. The descent is the remainder, so the two add up to the height whatever the
      // rounding.
      font.Ascent = Text.Height() * 4 / 5;
      font.Descent = Text.Height() - font.Ascent;
      platform::TSurface bitmap;
      const TCaretGeometry g = BuildCaret(Options, font, CaretFlag::Draw | (line ? CaretFlag::Overtype : 0),
                                          TCaretEnvironment{}, &bitmap);
      // The caret bitmap has its own reference point, HotX and HotY; subtracting it puts that
      // point at the end of the text and the top of the line.
      const int32_t x = left + Text.Width(text) - g.HotX, y = top - g.HotY;
      // Xor combines the caret with the pixels already there, so the text has to be drawn before
      // it.
      c.CopyFrom({x, y, x + g.Width, y + g.Height}, bitmap, {0, 0}, platform::TRasterOp::Xor);
    }
    canvas.CopyFrom({0, 0, size.Width, size.Height}, Picture, {0, 0});
  }

 private:
  TCaretOptions Options;
  bool BlinkOn = true;
  TControlText Text;
  platform::TSurface Picture;
};

// The form's OnChange is set only after Load, so filling the controls does not collect a
// half-loaded dialog through it; Load calls Collect itself once at the end.
TTextCursorForm::TTextCursorForm(const TEditOptions& edit)
    : TStdDlgForm(TextCursorSpec()),
      Edit(edit),
      StdColorBox(std::make_unique<TColorPalComboBox>()),
      OvrColorBox(std::make_unique<TColorPalComboBox>()),
      IndColorBox(std::make_unique<TColorPalComboBox>()),
      Preview(std::make_unique<TCaretPreview>()) {
  platform::TForm& f = Form();
  for (TColorPalComboBox* box : {StdColorBox.get(), OvrColorBox.get(), IndColorBox.get()}) {
    box->Palette().BuildButtons();
    box->OnChange = [this] { Collect(); };
  }
  StdColorBox->Attach(f, "StdColorBox");
  OvrColorBox->Attach(f, "OvrColorBox");
  IndColorBox->Attach(f, "IndColorBox");
  f.AttachWindow("PreviewBox", *Preview);
  f.SetRange("IndSizeBar", 1, kLargestIndicator);
  // Without the grey state the box is either on or off, which lets Collect test for 1 alone.
  f.SetAllowGrey("IndChkBx", false);
  Arrange();
  Load();
  f.OnChange = [this](const std::string&) { Collect(); };
}

void TTextCursorForm::ControlClick(const std::string& name) {
  if (name == "IndChkBx") Collect();
}

// Defined here because the header only forward-declares the preview and colour box classes, and
// unique_ptr needs the complete types to delete them.
TTextCursorForm::~TTextCursorForm() = default;

void TTextCursorForm::Arrange() {
  platform::TForm& f = Form();
  TMeasuredLayout layout(f);
  const int32_t m = layout.Margin(), gap = layout.Gap(), h = layout.ButtonHeight();
  const int32_t labels = layout.WidestOf({"StdThickLbl", "StdColorLbl", "OvrThickLbl", "OvrColorLbl", "IndSizeLbl",
                                          "IndColorLbl"});
  const int32_t control = ScaleDesignPixels(120), indent = ScaleDesignPixels(16);
  const int32_t width = std::max({indent + labels + gap + control, layout.Width("StdLbl"), layout.Width("OvrLbl"),
                                  layout.Width("IndChkBx")});
  int32_t y = m;
  // Places a label with its control and moves y below them, so the order of the calls is the order
  // on the screen.
  const auto row = [&](const char* label, const char* name) {
    y = layout.PlaceLabelled(label, name, m + indent, y, labels, control);
  };
  y = layout.PlaceLabel("StdLbl", m, y, width);
  row("StdThickLbl", "StdThickCmbBx");
  row("StdColorLbl", "StdColorBox");
  y = layout.PlaceLabel("OvrLbl", m, y + gap, width);
  row("OvrThickLbl", "OvrThickCmbBx");
  row("OvrColorLbl", "OvrColorBox");
  y = layout.Place("IndChkBx", m, y + gap, width).Bottom + gap;
  row("IndSizeLbl", "IndSizeBar");
  row("IndColorLbl", "IndColorBox");
  const int32_t previewLeft = m + width + 2 * gap;
  const int32_t previewWidth = ScaleDesignPixels(230);
  // The preview runs from the top margin down to the end of the last row, so it has to be placed
  // after the rows have fixed y.
  layout.Place("PreviewBox", previewLeft, m, previewWidth, y - m);
  f.SetClientSize({previewLeft + previewWidth + m, y + 2 * gap + h + m});
  DlgButtons().CreateButtons();
}

// The values come from a local snapshot, so nothing that writes to Edit while the controls are
// being filled can alter what is loaded. The closing Collect sets the enabled states, brings the
// values into range and draws the first preview.
void TTextCursorForm::Load() {
  platform::TForm& f = Form();
  const TCaretOptions options = CaretOptionsOf(Edit);
  f.SetValue("StdThickCmbBx", options.StdThickness);
  f.SetValue("OvrThickCmbBx", options.OvrThickness);
  StdColorBox->SetColor(options.StdColour);
  OvrColorBox->SetColor(options.OvrColour);
  IndColorBox->SetColor(options.IndicatorColour);
  f.SetValue("IndChkBx", options.IndicatorOn ? 1 : 0);
  f.SetValue("IndSizeBar", options.IndicatorSize);
  Collect();
}

void TTextCursorForm::Collect() {
  platform::TForm& f = Form();
  const bool indicator = f.Value("IndChkBx") == 1;
  // Switching the indicator off disables its size and colour, but both are still collected below
  // and so are kept for the next time it is switched on.
  for (const char* name : {"IndSizeLbl", "IndSizeBar", "IndColorLbl", "IndColorBox"}) f.SetEnabled(name, indicator);
  Edit.CaretFlags0 = indicator ? (Edit.CaretFlags0 | CaretSettingFlag::Indicator)
                               : (Edit.CaretFlags0 & ~CaretSettingFlag::Indicator);
  // A list value below 0 becomes 0, which is "Auto"; the indicator size has no such entry and
  // starts at 1.
  Edit.CaretFlags1 = std::clamp(f.Value("StdThickCmbBx"), 0, kThickestCursor);
  Edit.CaretFlags2 = std::clamp(f.Value("OvrThickCmbBx"), 0, kThickestCursor);
  Edit.CaretFlags3 = std::clamp(f.Value("IndSizeBar"), 1, kLargestIndicator);
  Edit.CaretCol = StorableCursorColour(StdColorBox->Color());
  Edit.CaretOvrCol = StorableCursorColour(OvrColorBox->Color());
  // The indicator colour does not go through StorableCursorColour, so white stays white here.
  Edit.CaretIndCol = int32_t(IndColorBox->Color() & 0xFFFFFF);
  // The preview is fed from the collected record and not from the controls, so it shows the
  // clamped sizes and white already turned into 0.
  Preview->Show(CaretOptionsOf(Edit));
}

// Copies the caret fields one by one, so the rest of the caller's record stays as it is. A caret
// field added to Collect must be added here too, or OK would drop it.
bool ExecuteTextCursorDialog(TEditOptions& edit) {
  TTextCursorForm form(edit);
  if (form.ShowModal() != platform::FormResult::OK) return false;
  const TEditOptions& edited = form.Edited();
  edit.CaretFlags0 = edited.CaretFlags0;
  edit.CaretFlags1 = edited.CaretFlags1;
  edit.CaretFlags2 = edited.CaretFlags2;
  edit.CaretFlags3 = edited.CaretFlags3;
  edit.CaretCol = edited.CaretCol;
  edit.CaretOvrCol = edited.CaretOvrCol;
  edit.CaretIndCol = edited.CaretIndCol;
  return true;
}

}  // namespace qlx

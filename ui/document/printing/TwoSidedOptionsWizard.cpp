/*
 * Builds and runs a modal wizard that collects a printer's two-sided settings. Constant tables
 * name the controls of the four pages and pair each choice with its picture; the form is created
 * from them, then measured and placed once in the constructor. A click on a choice or its picture
 * changes only the edited copy, Next and Back change the current page, and UpdateControls then
 * rewrites the visible state from those two, so the controls are never read back. The caller's
 * record is overwritten only when the form ends with OK.
 */
#include "ui/document/printing/TwoSidedOptionsWizard.h"

#include "foundation/forms/MessageDialogs.h"
#include "foundation/units/Scaling.h"
#include "platform/Forms.h"
#include "platform/Unicode.h"
#include "ui/dialogs/format/FormatPreview.h"
#include "ui/dialogs/layout/MeasuredLayout.h"
#include "ui/document/printing/TwoSidedIllustrations.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace qlx {

using platform::TControlKind;
using platform::TControlSpec;

namespace {

constexpr const char* kWizardIntro =
    "In order to print the document pages in the correct order, Quillora requires the following information about "
    "your printer (please click on the appropriate radio button below).";
constexpr const char* kWizardDuplexIntro =
    "Duplex printers allow to print double-sided documents in two ways. Please select the appropriate radio button "
    "below.";
constexpr const char* kTrayTestHelp =
    "To determine which way your printer works, you might want to conduct this little printing test:\r\r1) place a "
    "sheet of paper in the input tray of your printer. Pencil a cross or any mark on the upper surface of that "
    "sheet.\r2) create a new document in Quillora, and type a few words.\r3) call the Quillora Print dialog up (File "
    "| Print...)\r4) print the document.\r\rNow take a look at the resulting page.\r\ra) Did the document text get "
    "printed on the same side as the pencilled cross or mark? Then this printer prints on the front side of sheets "
    "from the input tray.\r\rb) Did the document text get printed on the blank side of the sheet (no pencilled cross "
    "or mark)? This printer prints on the reverse side of sheets from the input tray.";

// The wizard's pages, each with its two choices, in the order of TTwoSidedOptionsWizard::TPage.
struct TWizardPage {
  const char* Name;
  const char* FirstChoice;
  const char* SecondChoice;
};
// UpdateControls shows the page whose row number equals the numeric value of Current, so a row
// moved here without its enumerator would show the wrong page. NonDuplexInput has the value 1,
// hence row 1 holds the two choices about the input tray.
constexpr std::array<TWizardPage, 4> kWizardPages{{
    {"MainTabSheet", "NonDuplexRadBtn", "DuplexRadBtn"},
    {"NonDuplexTabSheet1", "PrintsToTopRadBtn", "PrintsToBtmRadBtn"},
    {"NonDuplexTabSheet2", "OutputTopPrintedRadBtn", "OutputTopBlankRadBtn"},
    {"DuplexTabSheet", "BookRadBtn", "TabletRadBtn"},
}};

// The picture beside each choice: what it shows, and the choice a click on it makes.
struct TWizardPicture {
  const char* Name;
  const char* Choice;
  bool Binding;    // a binding picture (Tablet says which), else a printer picture of Mask
  bool Tablet;
  // A union of DuplexPicture bits, read only when Binding is false; the binding rows leave it 0.
  uint32_t Mask;
};
// The row number is also the index into Pictures, so the two arrays must keep the same length.
// Each choice named in kWizardPages needs a row here, because Arrange relies on finding its
// picture.
constexpr std::array<TWizardPicture, 8> kWizardPictures{{
    {"NonDuplexImg", "NonDuplexRadBtn", false, false, DuplexPicture::PrintsFront},
    {"DuplexImg", "DuplexRadBtn", false, false, DuplexPicture::PrintsFront | DuplexPicture::PrintsReverse},
    {"PrintsToTopImg", "PrintsToTopRadBtn", false, false, DuplexPicture::PrintsFront},
    {"PrintsToBtmImg", "PrintsToBtmRadBtn", false, false, DuplexPicture::PrintsReverse},
    {"OutputTopPrintedImg", "OutputTopPrintedRadBtn", false, false, DuplexPicture::OutputFaceUp | DuplexPicture::OutputSheet},
    {"OutputTopBlankImg", "OutputTopBlankRadBtn", false, false, DuplexPicture::OutputSheet},
    {"BookImg", "BookRadBtn", true, false, 0},
    {"TabletImg", "TabletRadBtn", true, true, 0},
}};
// Unscaled sizes; Arrange passes them through ScaleDesignPixels before use.
constexpr int32_t kWizardPictureWidth = 72, kWizardPictureHeight = 54;

// Taking a string_view makes the comparison look at the characters; comparing two plain char
// pointers would compare addresses. The result is null for a name without a row, which the form
// description takes to mean a choice without a picture.
const TWizardPicture* WizardPictureOfChoice(std::string_view choice) {
  for (const TWizardPicture& picture : kWizardPictures)
    if (choice == picture.Choice) return &picture;
  return nullptr;
}
constexpr const char* kTrayHelpButton = "TrayHelpBtn";
// Arrange places the buttons from left to right in this order. The third name has to equal
// platform::kCancelButton, under which the form description creates that button.
constexpr const char* kWizardButtons[] = {"BackBtn", "NextBtn", "CancelBtn"};

// Fills in what the wizard's controls have in common. Only labels and radio buttons wrap, the
// kinds whose height Arrange measures with PlaceWrapped. A caller that needs more, such as Default
// or ModalResult, sets it on the returned value.
TControlSpec WizardControl(const char* name, TControlKind kind, const char* caption, const char* parent = "") {
  TControlSpec c;
  c.Name = name;
  c.Kind = kind;
  c.Caption = caption;
  c.Parent = parent;
  c.WordWrap = kind == TControlKind::Label || kind == TControlKind::RadioButton;
  return c;
}

// Describes the controls without any positions: wrapped heights can be measured only once the form
// exists, so Arrange sets them afterwards. The pages are listed before the choices that name them
// as parent.
platform::TFormSpec TwoSidedWizardSpec(StringView printer) {
  platform::TFormSpec spec;
  spec.Name = "TwoSidePrnOptFrm";
  spec.Caption = "Two-sided Printing Options for \"" + platform::Utf16ToUtf8(printer) + "\"";
  spec.Buttons = 0;  // its own row: Back, Next and Cancel
  spec.HelpContext = 4100;  // the page of the Print dialog
  spec.Controls.push_back(WizardControl("IntroLbl", TControlKind::Label, kWizardIntro));
  for (const TWizardPage& page : kWizardPages) spec.Controls.push_back(WizardControl(page.Name, TControlKind::Page, ""));
  // Adds the radio button and right after it the picture paired with it, both on the same page.
  // This gives the constructor a control to attach each preview box to.
  auto choice = [&spec](const char* name, const char* caption, const char* page) {
    spec.Controls.push_back(WizardControl(name, TControlKind::RadioButton, caption, page));
    if (const TWizardPicture* picture = WizardPictureOfChoice(name))
      spec.Controls.push_back(WizardControl(picture->Name, TControlKind::Custom, "", page));
  };
  choice("NonDuplexRadBtn",
         "This is not a duplex printer, ie it cannot print on both sides of a paper sheet automatically.\nOr this is a "
         "duplex printer but you want to print in single-sided mode.",
         "MainTabSheet");
  choice("DuplexRadBtn",
         "This is a duplex printer, ie it has full support for automatic double-sided printing (please check in your "
         "printer's manual).",
         "MainTabSheet");
  choice("PrintsToTopRadBtn", "This printer prints on the front side of sheets from the input tray",
         "NonDuplexTabSheet1");
  choice("PrintsToBtmRadBtn", "This printer prints on the reverse side of sheets from the input tray",
         "NonDuplexTabSheet1");
  spec.Controls.push_back(WizardControl(kTrayHelpButton, TControlKind::Button, "&Help...", "NonDuplexTabSheet1"));
  choice("OutputTopPrintedRadBtn", "This printer sends sheets to the output tray with the printed side facing UP",
         "NonDuplexTabSheet2");
  choice("OutputTopBlankRadBtn", "This printer sends sheets to the output tray with the printed side facing DOWN",
         "NonDuplexTabSheet2");
  choice("BookRadBtn",
         "Binding or stapling can be done either along the short or long edge of pages. With Quillora, the choice of "
         "short or long-edge book binding is actually determined by the page orientation.",
         "DuplexTabSheet");
  choice("TabletRadBtn",
         "You want to print tablets with the binding along the short edge of the pages. This option reverses the back "
         "side of the page so that the pages can be read calendar-style.",
         "DuplexTabSheet");
  spec.Controls.push_back(WizardControl("BackBtn", TControlKind::Button, "< &Back"));
  TControlSpec next = WizardControl("NextBtn", TControlKind::Button, "&Next >");
  // Next stays the default button on the last pages too, where its caption turns into OK.
  next.Default = true;
  spec.Controls.push_back(next);
  TControlSpec cancel = WizardControl(platform::kCancelButton, TControlKind::Button, "Cancel");
  // Cancel ends the form through its own modal result. Next gets none, since Next() must first
  // decide whether to turn the page or to finish.
  cancel.ModalResult = platform::FormResult::Cancel;
  spec.Controls.push_back(cancel);
  return spec;
}

}  // namespace

// The boxes are attached and their handlers set before Arrange, so OnSized is already in place
// when the layout gives each box its size. OnClick is connected last, so nothing that is set
// during construction can reach that handler.
TTwoSidedOptionsWizard::TTwoSidedOptionsWizard(const TTwoSidedPrinterInfo& info, StringView printer)
    : Edited(info), Form_(std::make_unique<platform::TForm>(TwoSidedWizardSpec(printer))) {
  for (size_t i = 0; i < kWizardPictures.size(); ++i) {
    Pictures[i] = std::make_unique<TPreviewBox>();
    Form_->AttachWindow(kWizardPictures[i].Name, *Pictures[i]);
    // The index is captured by value, as the loop variable is gone when a press arrives. A press
    // on a picture does not pass through OnClick, so it must call UpdateControls itself for the
    // matching radio button to light up.
    Pictures[i]->OnPress = [this, i](platform::TMouseButton, TPoint) {
      TakeChoice(kWizardPictures[i].Choice);
      UpdateControls();
    };
    Pictures[i]->OnSized = [this, i] { PaintPicture(i); };
  }
  Arrange();
  UpdateControls();
  Form_->OnClick = [this](const std::string& name) { OnClick(name); };
}

// Defined here because the header only declares TForm and TPreviewBox, and unique_ptr needs the
// complete types to delete them.
TTwoSidedOptionsWizard::~TTwoSidedOptionsWizard() = default;

bool TTwoSidedOptionsWizard::Execute() { return Form_->ShowModal() == platform::FormResult::OK; }

// Every page shares one place, as tall as the tallest; the texts wrap at one column width and
// take the height their lines need, so no choice is cut whatever the interface font.
void TTwoSidedOptionsWizard::Arrange() {
  platform::TForm& f = *Form_;
  TMeasuredLayout layout(f);
  const int32_t margin = layout.Margin(), gap = layout.Gap();
  const int32_t column = ScaleDesignPixels(440);
  const int32_t pictureWidth = ScaleDesignPixels(kWizardPictureWidth);
  const int32_t pictureHeight = ScaleDesignPixels(kWizardPictureHeight);

  // The introduction changes with the page: it keeps the room of its longer text.
  int32_t introHeight = 0;
  // Each text is set and measured in turn and the greater height kept. This order leaves
  // kWizardIntro in the label, the text of the first page.
  for (const char* text : {kWizardDuplexIntro, kWizardIntro}) {
    f.SetText("IntroLbl", text);
    introHeight = std::max(introHeight, layout.PlaceWrapped("IntroLbl", margin, margin, column).Height());
  }
  // Placed once more at the kept height, because the last PlaceWrapped sized the label for one
  // text only.
  const TRect intro = layout.Place("IntroLbl", margin, margin, column, introHeight);

  int32_t pageHeight = 0;
  // Each page is laid out in its own coordinates, which is why the pictures start at x 0 and y
  // starts again at one gap. The greatest final y becomes the common page height.
  for (size_t i = 0; i < kWizardPages.size(); ++i) {
    int32_t y = gap;
    for (const char* choice : {kWizardPages[i].FirstChoice, kWizardPages[i].SecondChoice}) {
      // The picture on the left, the choice's text beside it, centred on each other.
      const TRect text = layout.PlaceWrapped(choice, pictureWidth + 2 * gap, y, column - pictureWidth - 2 * gap);
      // The taller of the two sets the row. With a picture 54 high and a text 90 high the row is
      // 90, the text stays at y and the picture moves down (90 - 54) / 2 = 18. With a text 30 high
      // the row is 54 and the text moves down 12 instead.
      const int32_t rowHeight = std::max(text.Height(), pictureHeight);
      layout.Place(choice, text.Left, y + (rowHeight - text.Height()) / 2, text.Width(), text.Height());
      layout.Place(WizardPictureOfChoice(choice)->Name, 0, y + (rowHeight - pictureHeight) / 2, pictureWidth,
                   pictureHeight);
      y += rowHeight + 2 * gap;
    }
    // Only this page has the help button. It goes below both rows and counts towards the page
    // height, so it is not cut off.
    if (i == size_t(TPage::NonDuplexInput))
      y = layout.Place(kTrayHelpButton, 0, y, layout.ButtonWidth({kTrayHelpButton})).Bottom + gap;
    pageHeight = std::max(pageHeight, y);
  }
  const int32_t pageTop = intro.Bottom + 2 * gap;
  for (const TWizardPage& page : kWizardPages) layout.Place(page.Name, margin, pageTop, column, pageHeight);

  const int32_t clientWidth = column + 2 * margin;
  const int32_t buttonWidth = layout.ButtonWidth({"BackBtn", "NextBtn", "CancelBtn"});
  const int32_t buttonTop = pageTop + pageHeight + margin;
  // Three buttons and the two gaps between them end at the right margin. For a client width of
  // 460, margin 10, buttons 80 wide and a gap of 6, the row starts at 460 - 10 - 240 - 12 = 198
  // and ends at 450.
  int32_t x = clientWidth - margin - 3 * buttonWidth - 2 * gap;
  for (const char* button : kWizardButtons) {
    layout.Place(button, x, buttonTop, buttonWidth, layout.ButtonHeight());
    x += buttonWidth + gap;
  }
  f.SetClientSize({clientWidth, buttonTop + layout.ButtonHeight() + margin});
}

// FitBitmap comes before the drawing, so that the bounds handed to the illustration are those of
// the box's present size.
void TTwoSidedOptionsWizard::PaintPicture(size_t index) {
  TPreviewBox& box = *Pictures[index];
  box.FitBitmap();
  platform::TSurface& bitmap = box.Bitmap();
  // Without a bitmap there is nothing to draw on; the next OnSized tries again.
  if (!bitmap.IsAllocated()) return;
  const TWizardPicture& picture = kWizardPictures[index];
  if (picture.Binding) DrawBindingIllustration(bitmap.Canvas(), bitmap.Bounds(), picture.Tablet);
  else DrawDuplexIllustration(bitmap.Canvas(), bitmap.Bounds(), picture.Mask);
  bitmap.Flush();
  box.Invalidate();
}

// Names other than Next, Back and the help button fall through to TakeChoice, which ignores those
// it does not know, such as CancelBtn. UpdateControls follows in each case, so page, captions and
// radio buttons match the new state.
void TTwoSidedOptionsWizard::OnClick(const std::string& name) {
  if (name == "NextBtn") Next();
  else if (name == "BackBtn") Back();
  else if (name == kTrayHelpButton) ShowInformation(kTrayTestHelp);
  else TakeChoice(name);
  UpdateControls();
}

// Each choice touches only its own field or bit, so answers on other pages survive going back and
// taking the other branch. In PrinterFlags the value 1 stands for printing on the front of input
// sheets and 2 for sheets leaving with the printed side up. From flags 3, OutputTopBlankRadBtn
// leaves 1 and so keeps the input answer.
void TTwoSidedOptionsWizard::TakeChoice(const std::string& name) {
  if (name == "NonDuplexRadBtn") Edited.Duplex = 0;
  else if (name == "DuplexRadBtn") Edited.Duplex = 1;
  else if (name == "BookRadBtn") Edited.Binding = 0;
  else if (name == "TabletRadBtn") Edited.Binding = 1;
  else if (name == "PrintsToTopRadBtn") Edited.PrinterFlags |= 1;
  else if (name == "PrintsToBtmRadBtn") Edited.PrinterFlags &= uint8_t(~1u);
  else if (name == "OutputTopPrintedRadBtn") Edited.PrinterFlags |= 2;
  else if (name == "OutputTopBlankRadBtn") Edited.PrinterFlags &= uint8_t(~2u);
}

// The branch is chosen only on leaving Main, from the answer held at that moment. A duplex printer
// takes one further page, any other printer two.
void TTwoSidedOptionsWizard::Next() {
  switch (Current) {
    case TPage::Main: Current = Edited.Duplex == 1 ? TPage::Duplex : TPage::NonDuplexInput; break;
    case TPage::NonDuplexInput: Current = TPage::NonDuplexOutput; break;
    case TPage::NonDuplexOutput:
    case TPage::Duplex: Form_->EndModal(platform::FormResult::OK); break;
  }
}

// Only the output page has a predecessor other than Main; the input page and the duplex page both
// return there. On Main the call changes nothing.
void TTwoSidedOptionsWizard::Back() {
  Current = Current == TPage::NonDuplexOutput ? TPage::NonDuplexInput : TPage::Main;
}

// Derives the visible state from Edited and Current alone, so it can be repeated after any change.
// Only the button to be switched on is set in each pair; the radio group is relied on to clear the
// other.
void TTwoSidedOptionsWizard::UpdateControls() {
  platform::TForm& f = *Form_;
  f.SetValue(Edited.Duplex ? "DuplexRadBtn" : "NonDuplexRadBtn", 1);
  f.SetValue(Edited.Binding ? "TabletRadBtn" : "BookRadBtn", 1);
  f.SetValue((Edited.PrinterFlags & 1) ? "PrintsToTopRadBtn" : "PrintsToBtmRadBtn", 1);
  f.SetValue((Edited.PrinterFlags & 2) ? "OutputTopPrintedRadBtn" : "OutputTopBlankRadBtn", 1);
  for (size_t i = 0; i < kWizardPages.size(); ++i) f.SetVisible(kWizardPages[i].Name, i == size_t(Current));
  f.SetEnabled("BackBtn", Current != TPage::Main);
  // Follows the same split as Next(): the two pages that lead on say Next, the two that end the
  // form say OK.
  f.SetText("NextBtn", Current == TPage::Main || Current == TPage::NonDuplexInput ? "&Next >" : "OK");
  f.SetText("IntroLbl", Current == TPage::Duplex ? kWizardDuplexIntro : kWizardIntro);
}

bool ExecuteTwoSidedOptionsWizard(TTwoSidedPrinterInfo& info, StringView printer) {
  TTwoSidedOptionsWizard wizard(info, printer);
  if (!wizard.Execute()) return false;
  // Info() refers to the wizard's own copy, so the record is copied out before the wizard is
  // destroyed.
  info = wizard.Info();
  return true;
}

}  // namespace qlx

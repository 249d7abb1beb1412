/*
 * Shows the page number dialog and turns its answer into an insertion request. The command starts
 * from the three-byte choice kept in the general options, lets the form edit it, stores the
 * accepted choice back and then inserts the numbers, unless existing headers or footers block
 * that. The form reads its state from the controls whenever it needs it, so the preview and the
 * final answer both come from the same Choice call.
 */
#include "ui/dialogs/page/PageNumbersDialog.h"

#include "engine/layout/painting/PageSample.h"
#include "engine/model/document/Doc.h"
#include "engine/operations/formatting/HeaderFooterOperations.h"
#include "foundation/colors/ControlTheme.h"
#include "foundation/forms/MessageDialogs.h"
#include "foundation/settings/OptionRecords.h"
#include "platform/Canvas.h"
#include "platform/FormControls.h"
#include "ui/dialogs/page/PageNumberFormatDialog.h"

#include <algorithm>
#include <utility>

namespace qlx {
namespace {

using platform::TControlKind;

// The highest item indexes of the two combo boxes. They must follow the item lists in Spec: a
// stored alignment of 9 is cut to 4, which selects "Outside".
constexpr uint8_t kMaxPosition = 1, kMaxAlignment = 4;
constexpr const char* kPageNumFormatButton = "FormatBtn";

// Holds the replacement for the modal loop. It starts as an empty function, which tests as false,
// so the form is shown normally until a runner is set.
TPageNumFormRunner& PageNumRunner() {
  static TPageNumFormRunner runner;
  return runner;
}

}  // namespace

platform::TFormSpec TPageNumForm::Spec() {
  platform::TFormSpec spec;
  spec.Name = "PageNumForm";
  spec.Caption = "Insert Page Numbers";
  // The OK and Cancel row goes under the preview, never over its frame.
  spec.ClientSize = {385, 168};
  spec.HelpContext = 21000;
  platform::TControlSpec position = platform::FormControl("PosCmbBx", TControlKind::ComboBox, "", {12, 28, 196, 49});
  position.Items = {"Top of page (Header)", "Bottom of page (Footer)"};
  platform::TControlSpec align = platform::FormControl("AlignCmbBx", TControlKind::ComboBox, "", {12, 78, 196, 99});
  align.Items = {"Left", "Center", "Right", "Inside", "Outside"};
  spec.Controls = {
      platform::FormControl("PosLbl", TControlKind::Label, "&Position:", {12, 10, 196, 26}),
      position,
      platform::FormControl("AlignLbl", TControlKind::Label, "&Alignment:", {12, 60, 196, 76}),
      align,
      platform::FormControl("FirstPageChkBx", TControlKind::CheckBox, "&Show number on first page", {12, 104, 210, 124}),
      platform::FormControl(kPageNumFormatButton, TControlKind::Button, "&Format...", {12, 128, 98, 150}),
      platform::FormControl("PreviewGrpBx", TControlKind::GroupBox, "Preview", {218, 4, 373, 132}),
      platform::FormControl("PreviewImg", TControlKind::Custom, "", {230, 22, 361, 124}),
  };
  return spec;
}

// The handlers are attached after the stored values are in the controls, and the explicit paint at
// the end draws the first picture from them.
TPageNumForm::TPageNumForm(const TPageFormat& page, const TPageNumberChoice& choice, TPageNumberFormatRunner runFormat)
    : Form_(std::make_unique<platform::TForm>(Spec())), Page(page), RunFormat(std::move(runFormat)) {
  // An empty runner converts to false, so a caller that passes none gets a disabled Format button.
  Form_->SetEnabled(kPageNumFormatButton, bool(RunFormat));
  Form_->AttachWindow("PreviewImg", Preview);
  Form_->SetValue("PosCmbBx", std::min(choice[0], kMaxPosition));
  Form_->SetValue("AlignCmbBx", std::min(choice[1], kMaxAlignment));
  Form_->SetValue("FirstPageChkBx", choice[2] != 0 ? 1 : 0);
  Form_->OnChange = [this](const std::string&) { PaintPreview(); };
  Form_->OnClick = [this](const std::string& name) {
    if (name == kPageNumFormatButton) FormatClicked();
    else PaintPreview();
  };
  PaintPreview();
}

// Reads the controls afresh. A combo box without a selection may give a negative index, and the
// clamp turns that into 0 before the cast, where -1 would become 255.
TPageNumberChoice TPageNumForm::Choice() const {
  return {static_cast<uint8_t>(std::clamp(Form_->Value("PosCmbBx"), 0, int32_t(kMaxPosition))),
          static_cast<uint8_t>(std::clamp(Form_->Value("AlignCmbBx"), 0, int32_t(kMaxAlignment))),
          static_cast<uint8_t>(Form_->Value("FirstPageChkBx") == 1 ? 1 : 0)};
}

void TPageNumForm::PaintPreview() {
  Preview.FitBitmap();
  platform::TSurface& bitmap = Preview.Bitmap();
  // A preview without a bitmap has nothing to draw on; a later change or click tries again.
  if (!bitmap.IsAllocated()) return;
  const TColor face = ControlTheme().ButtonFace;
  bitmap.Canvas().FillRect(bitmap.Bounds(), face);
  const TPageNumberChoice choice = Choice();
  TPageNumberPlacement placement;
  placement.Vertical = choice[0];
  placement.Alignment = choice[1];
  TPageSampleStyle style;
  style.Background = face;
  // The sample reaches 10 pixels above the image, as the page's shadow frame leaves room there.
  TRect area = bitmap.Bounds();
  area.Top -= 10;
  DrawPageSample(bitmap.Canvas(), area, Page, PageSampleKind::Frame, 0, &placement, nullptr, style);
  bitmap.Flush();
  Preview.Invalidate();
}

void TPageNumForm::FormatClicked() {
  // The format is changed in the document at once; Cancel can no longer take that back, so
  // it says "Close".
  if (RunFormat && RunFormat()) Form_->SetText(platform::kCancelButton, "Close");
}

void SetPageNumFormRunner(TPageNumFormRunner runner) { PageNumRunner() = std::move(runner); }

bool ExecutePageNumbersDialog(const TPageFormat& page, TPageNumberChoice& choice, TPageNumberFormatRunner runFormat) {
  TPageNumForm form(page, choice, std::move(runFormat));
  // A runner that is set decides the result itself, and ShowModal is then not called.
  const bool accepted =
      PageNumRunner() ? PageNumRunner()(form) : form.Form().ShowModal() == platform::FormResult::OK;
  // On refusal the caller's choice keeps its old value.
  if (!accepted) return false;
  choice = form.Choice();
  return true;
}

bool InsertPageNumbersWithDialog(TDoc& doc) {
  TPageFormat page;
  doc.GetCurrentPageFormat(page);
  TPageNumberChoice choice = GeneralOptions().InsPgNum;
  if (!ExecutePageNumbersDialog(page, choice, [&doc] { return RunPageNumberFormatDialog(doc); })) return false;
  // Stored before the check for blocking headers, so the accepted choice is remembered even when
  // no numbers can be inserted.
  GeneralOptions().InsPgNum = choice;
  TPageNumberRequest args;
  args.Bottom = choice[0] == 1;
  // The cast relies on the enumerators having the same order as the alignment items; Choice has
  // already limited the value to 0 to 4.
  args.Align = static_cast<TPageNumberAlign>(choice[1]);
  args.OnFirstPage = choice[2] != 0;
  if (HeadersBlockPageNumbers(doc, args.Bottom)) {
    ShowInformation(kPageNumbersBlockedText);
    return false;
  }
  return InsertPageNumbers(doc, args);
}

}  // namespace qlx

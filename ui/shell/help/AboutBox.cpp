/*
 * Builds the About box from a fixed control list, fills in the picture and the credits, and sizes
 * the window around them. The text has to be set before the layout runs, because the layout
 * measures the label to find the window's width and height. The box lives only for the length of
 * one modal call.
 */
#include "ui/shell/help/AboutBox.h"

#include "foundation/units/Scaling.h"
#include "platform/FormControls.h"
#include "ui/dialogs/layout/MeasuredLayout.h"
#include "ui/shell/help/ResourcePicture.h"

#include <algorithm>

namespace qlx {

namespace {

using platform::TControlKind;

constexpr char kProductName[] = "Quillora Word Processor";
constexpr char kProductVersion[] = "4.3.9.3";

platform::TFormSpec AboutSpec() {
  platform::TFormSpec spec;
  spec.Name = "AboutForm";
  spec.Caption = "About Quillora Word Processor";
  spec.ClientSize = {424, 319};
  spec.Buttons = 0;
  // The box has no Cancel button, so a cancelled box reports the same result as its OK button.
  spec.CancelResult = platform::FormResult::OK;
  spec.Controls = {
      platform::FormControl("PictureBx", TControlKind::Custom, "", {}),
      platform::FormControl("Lbl", TControlKind::Label, "", {}),
      platform::FormControl("AboutOKBtn", TControlKind::Button, "OK", {}),
  };
  // Index 2 is AboutOKBtn in the list above; a control inserted before it would shift the index.
  spec.Controls[2].ModalResult = platform::FormResult::OK;
  spec.Controls[2].Default = true;
  return spec;
}

}  // namespace

std::string TAboutForm::AboutText() {
  // The credits name the libraries whose code the program carries, as their licences ask.
  return std::string(kProductName) + " (version " + kProductVersion + ")\r" +
         "Written by the Quillora developers\r"
         "\r"
         "PC1 128-256 bits encryption algorithm\r"
         "by Alexander Pukall\r"
         "\r"
         "JPEG compression support by\r"
         "the Independent JPEG Group and the libjpeg-turbo Project\r"
         "\r"
         "zlib data compression library\r"
         "(C) Jean-loup Gailly and Mark Adler";
}

TAboutForm::TAboutForm() : TFormEx(AboutSpec()), Picture(std::make_unique<TResourcePicture>("ABOUT")) {
  platform::TForm& f = Form();
  f.AttachWindow("PictureBx", *Picture);
  std::string text = AboutText();
  // The credits separate lines with a carriage return, while the label is given line feeds.
  std::replace(text.begin(), text.end(), '\r', '\n');
  f.SetText("Lbl", text);
  Arrange();
  f.FocusControl("AboutOKBtn");
}

// Defined here, where TResourcePicture is complete; the header only declares it, and unique_ptr
// needs the full type to delete it.
TAboutForm::~TAboutForm() = default;

// Picture on the left, text beside it, button below the taller of the two. With margin 10, gap 5,
// a picture of 100 by 200 and a text of 250 by 150, the text starts at 120, the window is 380 wide
// and the button's top is at 210 + 10 = 220.
void TAboutForm::Arrange() {
  platform::TForm& f = Form();
  TMeasuredLayout layout(f);
  const int32_t m = layout.Margin(), gap = layout.Gap();
  const TSize picture = Picture->ScaledSize();
  layout.Place("PictureBx", m, m, picture.Width, picture.Height);
  const int32_t textLeft = m + picture.Width + 2 * gap;
  const TSize text = layout.Need("Lbl");
  layout.Place("Lbl", textLeft, m, text.Width, text.Height);
  const int32_t width = textLeft + text.Width + m;
  const int32_t buttonWidth = layout.ButtonWidth({"AboutOKBtn"});
  const int32_t buttonTop = std::max(m + picture.Height, m + text.Height) + 2 * gap;
  layout.Place("AboutOKBtn", width - m - buttonWidth, buttonTop, buttonWidth, layout.ButtonHeight());
  f.SetClientSize({width, buttonTop + layout.ButtonHeight() + m});
}

void ShowAboutBox() {
  TAboutForm form;
  form.ShowModal();
}

}  // namespace qlx

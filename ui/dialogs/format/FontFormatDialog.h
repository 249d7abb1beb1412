// The "Font Format" dialog: edits one character format, either a concrete one (every property
// set) or a pattern in which any property may stay undefined ("mixed", shown as blank edits,
// grey check boxes and combos without a choice). It draws a live sample of the format on a
// hidden document and copies and pastes whole character formats through a clipboard of its
// own that the Copy and Paste Font Format commands share.
#pragma once

#include "engine/model/formats/CharFormat.h"
#include "foundation/controls/AdvComboBox.h"
#include "foundation/colors/ColorPalComboBox.h"
#include "foundation/forms/FormBase.h"
#include "foundation/forms/FormValEdits.h"
#include "foundation/controls/ValEdit.h"
#include "platform/Types.h"
#include "ui/document/clipboard/FormatClipboards.h"
#include "ui/dialogs/format/FormatPreview.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace qlx {
namespace platform {
class TSystemFont;
}

namespace FontDialogFlag {
inline constexpr int32_t AllowUndefined = 1;
inline constexpr int32_t NoHighlight = 4;
inline constexpr int32_t AnyHighlight = 8;  // the highlight box offers "(Any)"
}  // namespace FontDialogFlag

inline constexpr int32_t kAnyHighlight = int32_t(0xFE000000u);

// A one-shot sample text a caller may set just before opening the dialog; cleared on close.
String& FontDialogPreviewText();

// Runs the dialog modally on `format`. On OK the result is copied back with the language
// undefined and true is returned; Cancel leaves `format` alone.
bool ExecuteFontFormatDialog(TCharFormat& format, int32_t flags, uint32_t helpContext);

class TFontFormatForm : public TStdDlgForm {
 public:
  TFontFormatForm(const TCharFormat& format, int32_t flags, uint32_t helpContext);
  ~TFontFormatForm() override;

  const TCharFormat& Working() const { return FWorking; }
  const String& TypedName() const { return FTypedName; }
  // What "Clear" does on the control: its property becomes undefined.
  void ClearProperty(const std::string& control);
  const platform::TSurface& PreviewBitmap() { return FPreview.Bitmap(); }
  TFormAdvComboBox& UnderlineBox() { return *FUnderlineRules; }
  // The index of the page shown when the dialog was last confirmed.
  static int32_t& RememberedPage();

  void ButtonClick(const TDlgButton* button, TDlgButtonKind kind) override;
  bool ValidateValEdits() override;

 protected:
  void ControlClick(const std::string& name) override;

 private:
  void ControlChange(const std::string& name);
  void MoveFontList(platform::TListKey key);
  void CheckBoxClick(const std::string& name);
  void UpdateControls(const std::string& source);
  void PaintPreview();
  void SetColorBoxes();
  bool AllowsUndefined() const { return (FFlags & FontDialogFlag::AllowUndefined) != 0; }

  TCharFormat FWorking{};
  int32_t FFlags = 0;
  String FTypedName;
  bool FUpdating = false;
  std::vector<String> FFontNames;
  std::vector<int32_t> FSizes;  // half-points of the size list's rows
  TValEdit FSizeEdt, FScaleEdt, FSpacingEdt, FOffsetEdt, FKernEdt;
  TFormValEdits FBound;
  TColorPalComboBox FColorBox, FHiliteBox, FUColorBox;
  TPreviewBox FPreview;
  // The underline box shows the highlighted kind's sample line beside its open list.
  std::unique_ptr<platform::TSystemFont> FSampleFont;
  std::unique_ptr<TFormAdvComboBox> FUnderlineRules;
};

}  // namespace qlx

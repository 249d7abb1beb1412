// "Spotlight Settings": how the Spotlight greys the text around the current line or
// paragraph (blurring, the dimming level), whether it centres itself, its minimum height and
// whether the text cursor hides. The working choice is shown at once on a sample document of
// three paragraphs, laid out and painted by the document painters with the Spotlight effect
// itself, its text cursor blinking as the system's does.
#pragma once

#include "ui/dialogs/format/FormatPreview.h"
#include "platform/Forms.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace qlx {

// The bits of the "Spotlight" view option.
namespace SpotlightBit {
inline constexpr uint16_t Blur = 0x0001;
inline constexpr uint16_t DimmingLevels = 0x001E;  // bits 1 (light) to 4 (heavy), at most one set
inline constexpr uint16_t Paragraph = 0x0020;      // clear: the current line
inline constexpr uint16_t Centre = 0x0040;
inline constexpr uint16_t NotSetUp = 0x0080;       // the user has not chosen the settings yet
inline constexpr uint16_t HideCaret = 0x0100;
}  // namespace SpotlightBit

inline constexpr int32_t kSpotlightMinHeight = 16;
inline constexpr int32_t kSpotlightDefaultDesignHeight = 72;

// The sample's box: it blinks the sample's text cursor at the system's blink rate.
class TSpotlightPreviewBox : public TPreviewBox {
 public:
  std::function<void()> OnBlink;
  void StartBlinking();
  void OnTimer(uint32_t id) override;
};

class TSpotlightForm {
 public:
  // `maxHeight`: the screen height, the edit's upper bound.
  TSpotlightForm(uint16_t flags, int32_t height, int32_t maxHeight);
  platform::TForm& Form() { return *Form_; }
  static platform::TFormSpec Spec();
  uint16_t Flags() const { return Working; }
  int32_t Height() const { return WorkingHeight; }
  // With "must be at least" checked the height must lie in range; otherwise the message,
  // focus on the edit.
  bool Validate();
  const platform::TSurface& PreviewBitmap() { return Preview.Bitmap(); }

 private:
  std::unique_ptr<platform::TForm> Form_;
  TSpotlightPreviewBox Preview;
  uint16_t Working;
  bool CursorTextShown = true;
  int32_t WorkingHeight;
  int32_t MaxHeight;
  bool Updating = false;
  // Places the controls from their captions' measured sizes.
  void Arrange();
  void Changed(const std::string& name);
  // Shows the working values in the controls and paints the sample again.
  void Reload();
  void PaintPreview();
  // The sample's cursor text between "|" and nothing, unless the cursor is hidden.
  void BlinkCursor();
  bool HeightTyped(int32_t& value) const;
};

// Tests answer the dialog instead of showing it: true for OK.
using TSpotlightFormRunner = std::function<bool(TSpotlightForm& form)>;
void SetSpotlightFormRunner(TSpotlightFormRunner runner);

// True while the dialog is open: the document views leave the effect out meanwhile.
bool SpotlightSettingsOpen();

// Runs the dialog on the flags and height. When the settings were never chosen it first says
// so; the not-set-up bit is cleared whether the user confirms or not. `onOpen` runs once the
// dialog counts as open (the windows paint again without the effect). True on OK, when the
// choice is written back.
bool ExecuteSpotlightSettingsDialog(uint16_t& flags, int32_t& height, int32_t maxHeight,
                                   const std::function<void()>& onOpen = {});

}  // namespace qlx

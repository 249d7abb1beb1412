// The samples the format dialogs show, drawn by the document painters themselves: a hidden
// document is built with the format under edit, laid out and its page painted into a bitmap,
// so a preview looks exactly as the text will. TPreviewBox shows such a bitmap on a form and
// reports mouse input over it.
#pragma once

#include "engine/model/formats/BorderSets.h"
#include "engine/model/formats/CharFormat.h"
#include "foundation/colors/ColorManager.h"
#include "platform/Surface.h"
#include "platform/Types.h"
#include "platform/Window.h"

#include <array>
#include <functional>
#include <memory>

namespace qlx {

class TDoc;
struct TPageSettingsArgs;

// A colour of the active colour scheme (its default when no colour manager runs).
TColor DialogSchemeColor(TPaletteEntry entry);

// The page request of a preview document: page width and height and the four margins
// (left, top, right, bottom of the rectangle) over the whole document, all else kept.
TPageSettingsArgs PreviewPageRequest(TDoc& doc, int32_t width, int32_t height, const TRect& margins);
// A new empty hidden document with the page set up (twips; the same margin on every side).
std::unique_ptr<TDoc> NewPreviewDocument(int32_t pageWidth, int32_t pageHeight, int32_t margin);
// Paints the first page of a laid-out preview document at (x, y) of the bitmap, in the
// scheme's text and page colours, the bitmap's own background behind it.
void PaintPreviewPage(TDoc& doc, platform::TSurface& bitmap, int32_t x, int32_t y);

// The font sample: "_______   sample   _______" centred on the bitmap, with the format on the
// sample only, so the underscores in the default format show the baseline.
void PaintFontSample(platform::TSurface& bitmap, const TCharFormat& format, const String& sample);

// The border sample: two paragraphs with the border set (mixed borders drawn as none) and the
// shading, 25 pixels in from every side. `zones` receives the click zones of the left, top,
// right, bottom and between borders in bitmap pixels.
void PaintBorderSample(platform::TSurface& bitmap, const TBorderSet& borders, int32_t shading,
                       std::array<TRect, 5>& zones);

// A bitmap on a form: fills an owner-drawn control and paints the surface it is given. A
// bitmap taller than the box shows from a row the form's scroll bar picks.
class TPreviewBox : public platform::TWindow {
 public:
  platform::TSurface& Bitmap() { return FBitmap; }
  // Sizes the bitmap to the box's client area.
  void FitBitmap();
  int32_t ImageTop() const { return FImageTop; }
  void SetImageTop(int32_t top);

  std::function<void(platform::TMouseButton, TPoint)> OnPress;
  std::function<void(platform::TMouseButton, TPoint)> OnRelease;
  std::function<void(TPoint)> OnMove;
  std::function<void(TPoint)> OnDoublePress;  // the left button
  // The box took a new size (a form placing its controls, or showing): a picture drawn to
  // the box's size is drawn again.
  std::function<void()> OnSized;

  void OnPaint(platform::TCanvas& canvas, const TRect& updateRect) override;
  void OnResize(TSize clientSize) override;
  void OnMouseDown(platform::TMouseButton button, platform::TShiftState shift, TPoint point) override;
  void OnDoubleClick(platform::TMouseButton button, platform::TShiftState shift, TPoint point) override;
  void OnMouseUp(platform::TMouseButton button, platform::TShiftState shift, TPoint point) override;
  void OnMouseMove(platform::TShiftState shift, TPoint point) override;

 private:
  platform::TSurface FBitmap;
  int32_t FImageTop = 0;
};

}  // namespace qlx

// A borderless pop-up for picking one string of a list with the mouse or the keyboard: rows
// that follow the pointer, type-ahead with a caret, and, when the list is taller than three
// quarters of the monitor, navigation bars above and below the rows (top, page up, line up;
// line down, page down, bottom) that repeat while held. It reopens where it was left when the
// list is unchanged. TBrowseStrList holds the rules and paints; TBrowseStrListForm is its
// pop-up window, made by ShowStringListBrowser.
#pragma once

#include "foundation/colors/ControlTheme.h"
#include "platform/Keys.h"
#include "platform/Window.h"

#include <array>
#include <climits>
#include <functional>
#include <memory>
#include <vector>

namespace qlx {

namespace BrowsePart {
inline constexpr uint8_t Top = 0, PageUp = 1, LineUp = 2, LineDown = 3, PageDown = 4, Bottom = 5;
inline constexpr uint8_t None = 6;
}  // namespace BrowsePart

// Where the last pop-up was left, program-wide.
struct TBrowseMemory {
  int32_t TopIndex = -1;
  String TopText;
  int32_t CurrentIndex = -1;
  String CurrentText;
};
TBrowseMemory& LastStringListBrowse();

// A point whose x is this value asks for the pop-up centred on the main window.
inline constexpr int32_t kCentreOnMainWindow = INT_MIN;

class TBrowseStrList {
 public:
  // Lays the pop-up out for the strings (at least one) at the point, kept on the monitor;
  // `mainWindow` is what a centred pop-up centres on.
  TBrowseStrList(std::vector<String> strings, TPoint at, const TRect& monitor, const TRect& mainWindow);

  const TRect& Bounds() const { return FBounds; }  // on the screen
  int32_t RowHeight() const { return FRowHeight; }
  int32_t VisibleRows() const { return FVisibleRows; }
  int32_t TopIndex() const { return FTopIndex; }
  int32_t CurrentIndex() const { return FCurrentIndex; }
  bool Scrolling() const { return FScrolling; }
  const TRect& TextArea() const { return FTextArea; }
  const TRect& PartRect(uint8_t part) const { return FParts.at(part); }
  uint8_t PressedPart() const { return FPressedPart; }
  const String& Prefix() const { return FPrefix; }
  int32_t Count() const { return int32_t(FStrings.size()); }

  bool CanStep(uint8_t part) const;
  void Step(uint8_t part);
  void SelectItem(int32_t index);
  // The caret's place in the client (x, y) and its height; set when the pop-up has the focus.
  TRect CaretRect();

  // Input in client coordinates. Returns whether the pop-up is done (picked or dismissed).
  void MouseDown(TPoint point);
  void MouseMove(TPoint point);
  bool MouseUp(TPoint point);
  void RepeatTick(TPoint pointer);
  void Wheel(int32_t delta, int32_t linesPerNotch, bool modifierHeld);
  bool KeyDown(platform::TVirtualKey key);
  void Char(char16_t unit);

  // Remembers the top and current rows for the next pop-up on the same list.
  void Remember() const;

  void Paint(platform::TCanvas& canvas);

  std::function<void(int32_t index)> OnPick;
  std::function<void()> OnInvalidate;
  std::function<void(bool capture)> OnCapture;

 private:
  int32_t RowAt(TPoint point) const;
  uint8_t PartAt(TPoint point) const;
  void Invalidate() const;
  void DrawGlyph(platform::TCanvas& canvas, uint8_t part, TColor color) const;

  std::vector<String> FStrings;
  TControlText FText;
  TRect FBounds;
  int32_t FRowHeight = 0;
  int32_t FVisibleRows = 0;
  int32_t FTopIndex = 0;
  int32_t FCurrentIndex = 0;
  bool FScrolling = false;
  TRect FTextArea;
  std::array<TRect, 6> FParts{};
  uint8_t FPressedPart = BrowsePart::None;
  bool FPressed = false;
  int32_t FRepeatCount = 0;
  String FPrefix;
};

// The pop-up window of the browser. Its owner (ShowStringListBrowser's caller) keeps it until
// it reports done.
class TBrowseStrListForm : public platform::TWindow {
 public:
  TBrowseStrListForm(std::vector<String> strings, TPoint at, const TRect& monitor, const TRect& mainWindow,
                     std::function<void(int32_t index)> onPick);
  ~TBrowseStrListForm() override;

  TBrowseStrList& Browser() { return FBrowser; }
  bool Done() const { return FDone; }
  // The main window's timer tick while a navigation part is held.
  void RepeatTick();

  void OnPaint(platform::TCanvas& canvas, const TRect& updateRect) override;
  void OnMouseDown(platform::TMouseButton button, platform::TShiftState shift, TPoint point) override;
  void OnDoubleClick(platform::TMouseButton button, platform::TShiftState shift, TPoint point) override;
  void OnMouseMove(platform::TShiftState shift, TPoint point) override;
  void OnMouseUp(platform::TMouseButton button, platform::TShiftState shift, TPoint point) override;
  void OnMouseWheel(int32_t delta, int32_t linesPerNotch, platform::TShiftState shift, TPoint point) override;
  bool OnKeyDown(const platform::TMappedKey& key, platform::TShiftState shift, bool autoRepeat) override;
  void OnChar(char16_t unit) override;
  void OnActivate(bool active) override;
  void OnFocus(bool focused) override;
  void OnTimer(uint32_t id) override;

 private:
  void Release();
  void ReleaseAndReportPick();
  TBrowseStrList FBrowser;
  std::function<void(int32_t index)> FOnPick;
  int32_t FPicked = -1;
  TPoint FPointer;
  bool FDone = false;
};

// Opens the pop-up for a non-empty list (nothing for an empty one) at the point's left and top,
// or centred on the main window for kCentreOnMainWindow; onPick gets the chosen index.
std::unique_ptr<TBrowseStrListForm> ShowStringListBrowser(const std::vector<String>& strings, TPoint at,
                                                          std::function<void(int32_t index)> onPick);
// Whether a browse pop-up is open now.
bool StringListBrowserOpen();

}  // namespace qlx

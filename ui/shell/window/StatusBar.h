// The status bar at the bottom of the main window: up to twenty panels about the active
// document (position, modified state, insert mode, language, spelling, counts, view buttons, a
// zoom slider, the zoom and the colour mode), each switched on or off by the user, dropped
// from panel 13 down when the bar is too narrow; clicks run their commands and every panel
// has a hint. While the program reports progress or a message, the bar shows that instead.
#pragma once

#include "platform/Window.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qlx {

class TControlText;
class TDoc;
class TStatusContextPanel;

inline constexpr int kStatusPanelCount = 20;
inline constexpr uint8_t kNoPanel = 255;
namespace StatusPanel {
inline constexpr int Position = 0, Line = 1, Modified = 2, InsertMode = 3, Icons = 4, Language = 5, Spelling = 6,
                     CharsNoSpaces = 7, CharsWithSpaces = 8, Words = 9, FileSize = 10, WritingTime = 11,
                     WritingSpeed = 12, WritingTarget = 13, Draft = 14, DraftWrapped = 15, PrintLayout = 16,
                     ZoomSlider = 17, Zoom = 18, ColorMode = 19;
}
// The design widths of the panels (96 DPI).
extern const std::array<int32_t, kStatusPanelCount> kStatusPanelDesignWidths;

// Panel rectangles (empty for panels not shown) for the panels' widths and the bar's width:
// panels 13 down to 0 are dropped while they do not fit; 14-19 stay at the right edge.
struct TStatusLayout {
  std::array<TRect, kStatusPanelCount> Rects{};
  uint32_t Dropped = 0;
};
TStatusLayout LayoutStatusPanels(const std::array<int32_t, kStatusPanelCount>& widths, uint32_t shown,
                                 int32_t barWidth, int32_t height, int32_t separator);

// The zoom slider of a panel rectangle: its four parts and the zoom a track position means.
struct TZoomSlider {
  TRect Minus, Track, Thumb, Plus;
  int32_t Half = 0;  // half the track's length
};
TZoomSlider ZoomSliderGeometry(const TRect& panel, int32_t zoom, int32_t textHeight);
int32_t ZoomFromPosition(const TZoomSlider& slider, int32_t x);

class TStatusBar final : public platform::TWindow {
 public:
  explicit TStatusBar(platform::TWindow& parent);
  ~TStatusBar() override;

  int32_t BarHeight();
  // The context panel in the bar's row (the count of the selected text's instances, made on
  // first use) and its text as last refreshed (empty while it is hidden).
  TStatusContextPanel* ContextPanelIfMade() { return ContextPanel.get(); }
  const String& ContextText() const;
  // The refresh pass: new texts from the active document (none: every panel empty).
  void UpdatePanels(TDoc* doc);
  const std::string& PanelText(int panel) const { return Texts[size_t(panel)]; }
  TRect GetPanelRect(int panel);
  uint8_t PanelAt(TPoint point);
  std::string PanelHint(int panel, TPoint point);

  // The message area: 0 none, 1 progress, 2 a text.
  void SetStatusText(int kind, const std::string& text);
  const std::string& StatusText() const { return MessageText; }
  void SetProgress(int32_t position, int32_t minimum = 0, int32_t maximum = 100);
  // The message area as it stands, to put back after a window that may write there.
  struct TMessageState {
    int Kind = 0;
    std::string Text;
    int32_t Minimum = 0, Maximum = 100, Position = 0;
  };
  TMessageState MessageState() const { return {MessageKind, MessageText, ProgressMin, ProgressMax, ProgressPos}; }
  void RestoreMessageState(const TMessageState& state);

 protected:
  void OnPaint(platform::TCanvas& canvas, const TRect& updateRect) override;
  void OnMouseDown(platform::TMouseButton button, platform::TShiftState shift, TPoint point) override;
  void OnMouseUp(platform::TMouseButton button, platform::TShiftState shift, TPoint point) override;
  void OnMouseMove(platform::TShiftState shift, TPoint point) override;
  void OnMouseLeave() override;
  void OnResize(TSize clientSize) override;

 private:
  std::unique_ptr<TControlText> Text;
  std::array<std::string, kStatusPanelCount> Texts;
  std::array<int32_t, kStatusPanelCount> Widths{};
  bool HasDocument = false;
  int32_t Zoom = 100;
  int32_t ViewMode = 0;
  int32_t LastViewMode = -1;
  bool Modified = false;
  int32_t SpellingPanel = 0;  // 0 automatic spelling off, else the document's spelling state
  int32_t SpellingFrame = 0;
  bool SpellingInPreview = false;
  uint8_t HotPanel = kNoPanel;
  uint8_t PressedPanel = kNoPanel;
  int MessageKind = 0;
  std::string MessageText;
  int32_t ProgressMin = 0, ProgressMax = 100, ProgressPos = 0;
  TStatusLayout Layout();
  static constexpr int32_t kProgressBoxes = 20;
  int32_t ProgressBoxes() const;
  // The picture of the panels as last refreshed (none before the first refresh).
  struct TShownPanels {
    TStatusLayout Layout;
    std::array<std::string, kStatusPanelCount> Texts;
    bool HasDocument = false;
    int MessageKind = 0;
    int32_t Width = 0, Zoom = 0, ViewMode = 0, SpellingPanel = 0, SpellingFrame = 0;
    bool SpellingInPreview = false;
  };
  std::optional<TShownPanels> Shown;
  TShownPanels ShownPanels();
  static bool PanelDiffers(const TShownPanels& a, const TShownPanels& b, int panel);
  void InvalidateChangedPanels();
  std::unique_ptr<TStatusContextPanel> ContextPanel;
  void UpdateContextPanel(TDoc* doc);
  void PlaceContextPanel();
  void ClickPanel(int panel, TPoint point);
  bool ShowBookmarkMenu(TPoint point);
  int32_t GoToKindOfClick(int panel, TPoint point);
};

}  // namespace qlx

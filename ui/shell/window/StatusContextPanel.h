// The status bar's context panel: a framed rich label in the bar's row that tells how often
// the selected text occurs in the document, with its links. The number selects all the
// highlighted instances (and, while the pointer rests on it, previews them unless the
// option says no); "[...]" opens the options of the instances' highlight below the label;
// "[?]" opens their help page; "[X]" ends the count and the highlight. The panel takes the
// room between the bar's left and right groups of panels, and covers panels when its text
// needs more.
#pragma once

#include "platform/Window.h"
#include "ui/shell/window/StatusBar.h"

#include <memory>
#include <string>

namespace qlx {

class TDoc;
class THyperBoxWindow;
struct THyperBoxHLink;

// The panel's place in the bar's row (`top` to `bottom`) for the width its text needs: the gap
// between the last shown panel of 0-13 and the first of 14-19; when that is too narrow, it
// reaches left over panels 13 down to 0 until the text fits, then right over 14 to 19, and at
// last it takes the whole bar.
TRect PlaceStatusContextPanel(const TStatusLayout& layout, int32_t barWidth, int32_t top, int32_t bottom,
                              int32_t needed);

class TStatusContextPanel final : public platform::TWindow {
 public:
  explicit TStatusContextPanel(platform::TWindow& bar);
  ~TStatusContextPanel() override;

  // New text in the rich label's markup; nothing happens when it is the shown text.
  void SetText(const String& text);
  const String& Text() const;
  // The width the text needs on one line, frame included: tried from 128 design pixels up
  // in steps of 4.
  int32_t NeededWidth() const { return Needed; }
  THyperBoxWindow& Label() { return *Label_; }

 protected:
  void OnPaint(platform::TCanvas& canvas, const TRect& updateRect) override;
  void OnResize(TSize clientSize) override;

 private:
  void LinkClicked(const THyperBoxHLink& link, TPoint point);
  bool LinkHint(const THyperBoxHLink& link, std::string& text) const;
  void HotLinkChanged();
  void EndInstancesPreview();
  int32_t MeasureNeededWidth() const;

  std::unique_ptr<THyperBoxWindow> Label_;
  int32_t Needed = 0;
  // The document whose instances the pointer on the number previews (none: no preview).
  TDoc* PreviewedDoc = nullptr;
};

}  // namespace qlx

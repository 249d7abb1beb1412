// The window the typing pop-ups share (word completion, clip names): a small list by the caret
// that never takes the focus. The document window hands it Enter, which accepts the
// highlighted line, Esc, which dismisses it, and the arrow and page keys, which move the
// highlight; a click highlights a line and a double click accepts it as Enter does.
#pragma once

#include "platform/Keys.h"
#include "platform/Window.h"

#include <memory>

namespace qlx {

class TControlText;
class TDocForm;

class TTypingListPopup : public platform::TWindow {
 public:
  ~TTypingListPopup() override;

  bool Shown() const { return Shown_; }
  int32_t Highlight() const { return Highlight_; }
  void HideList();

  // Keys of the document window while the list shows: true when the list took the key.
  bool HandleKey(TDocForm& form, platform::TVirtualKey key);
  // What Enter and a double click do with the highlighted line.
  virtual void Accept(TDocForm& form) = 0;

 protected:
  TTypingListPopup();

  virtual int32_t Count() const = 0;
  virtual int32_t ItemHeight() const = 0;
  // Where the first row stands in the window.
  virtual int32_t ListTop() const;
  virtual void DrawItem(platform::TCanvas& canvas, int32_t index, const TRect& rect, bool highlighted) = 0;
  virtual TColor BackColor() const;
  // What stands above the rows (nothing for a plain list).
  virtual void DrawHeader(platform::TCanvas&) {}
  // Esc: hides the list.
  virtual void Dismiss(TDocForm&) { HideList(); }
  // Drops what the list showed once it is hidden.
  virtual void Forget() {}

  // min(2/5 of the work area's height in rows, the number of lines).
  int32_t VisibleRows() const;
  void ScrollToHighlight();
  // Places the window and shows it without taking the focus.
  void ShowWithBounds(TDocForm& form, const TRect& bounds);
  TControlText& Text() const { return *Text_; }
  int32_t ItemMargin() const;

  TDocForm* Form_ = nullptr;
  int32_t Highlight_ = 0;
  int32_t TopRow_ = 0;

  void OnPaint(platform::TCanvas& canvas, const TRect& updateRect) override;
  void OnMouseDown(platform::TMouseButton button, platform::TShiftState shift, TPoint at) override;
  void OnDoubleClick(platform::TMouseButton button, platform::TShiftState shift, TPoint at) override;

 private:
  std::unique_ptr<TControlText> Text_;
  bool Shown_ = false;
};

// The work area of the monitor that holds the point; the first monitor's without a match.
TRect TypingPopupWorkAreaAt(TPoint point);

}  // namespace qlx

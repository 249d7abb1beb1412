// The mouse tools of the document window: the hand, which holds the page so that a drag
// scrolls it, the magnifier, which zooms in at a left click and out at a right click, and the
// format picker, whose click on text adds the character format there to the Format Palette.
#include "engine/layout/view/DocView.h"
#include "engine/model/document/Doc.h"
#include "engine/model/paragraphs/Par.h"
#include "engine/operations/formatting/InsertionFormat.h"
#include "foundation/settings/OptionRecords.h"
#include "ui/document/window/DocCursors.h"
#include "ui/document/window/DocForm.h"
#include "ui/document/mouse/DocMouse.h"
#include "ui/document/mouse/MouseBrowseCommands.h"
#include "ui/panels/palette/FormatPalettePanel.h"
#include "ui/sounds/SoundEvents.h"
#include "ui/document/window/RefreshRequest.h"

#include <algorithm>

namespace qlx {
namespace {

constexpr int32_t kHandGrabSound = 10040;
constexpr int32_t kHandReleaseSound = 10060;
constexpr int32_t kZoomOutSound = 10100;
constexpr int32_t kZoomInSound = 10120;
constexpr int32_t kMagnifierStep = 25;
constexpr int32_t kLeastZoom = 10, kMostZoom = 500;
constexpr int32_t kNormalMouseModeCommand = 700;

TMouseTool ActiveMouseTool() { return MouseToolState().Tool; }

}  // namespace

bool TDocMouse::ToolPress(TPoint at) {
  if (ActiveMouseTool() == kFormatPickerTool) {
    PickFormatAt(at);
    return true;
  }
  switch (ActiveMouseTool()) {
    case TMouseTool::Hand:
      // The page follows the pointer from the scroll position at the grab.
      HandScrollStart = Form.View().Scroll;
      HandPressPoint = at;
      Form.FormFlags |= DocFormFlag::HandDragging;
      ApplyDocCursor(Form, DocCursor::Fist);
      Form.SetCapture();
      PlaySoundEvent(kHandGrabSound);
      return true;
    case TMouseTool::Magnifier:
      ZoomAt(at, true);
      return true;
    default:
      return false;
  }
}

// The format of the character under the point (or before the nearest boundary beside the
// text) becomes a new palette item, and the picker has done its one job.
void TDocMouse::PickFormatAt(TPoint at) {
  const TMouseHit hit = HitAt(at);
  if (!hit.HasPos) return;
  TDoc& doc = Form.Document();
  const TCharFormat picked = hit.InText ? GetCharFormatInParagraph(doc, hit.CharUnder.Par, hit.CharUnder.Offset + 1)
                                        : GetCharFormatAtPos(doc, hit.Pos);
  AddPickedFormatToPalette(picked);
  SetMouseMode(kNormalMouseModeCommand);
  HoverCursor(0, at);
}

bool TDocMouse::ToolRightPress(TPoint at) {
  if (ActiveMouseTool() == TMouseTool::Magnifier) {
    ZoomAt(at, false);
    return true;
  }
  if (ActiveMouseTool() != kFormatPickerTool) return false;
  SetMouseMode(kNormalMouseModeCommand);
  HoverCursor(0, at);
  return true;
}

bool TDocMouse::ToolDoubleClick(TPoint at) {
  switch (ActiveMouseTool()) {
    case TMouseTool::Magnifier:
      ZoomAt(at, true);
      return true;
    case TMouseTool::Hand:
      return true;
    default:
      return false;
  }
}

// The view scrolls by what the pointer moved since the grab; the view's own clamping keeps
// it inside the document, so dragging past an edge stops there.
void TDocMouse::TrackHand(TPoint at) {
  if (!(Form.FormFlags & DocFormFlag::HandDragging)) return;
  TDocView& view = Form.View();
  const TPoint to{HandScrollStart.X + HandPressPoint.X - at.X, HandScrollStart.Y + HandPressPoint.Y - at.Y};
  Form.ScrollViewTo(view.ClampScroll(to));
  ApplyDocCursor(Form, DocCursor::Fist);
}

void TDocMouse::ReleaseHand() {
  PlaySoundEvent(kHandReleaseSound);
  ApplyDocCursor(Form, DocCursor::Hand);
}

bool TDocMouse::ToolCursor(int32_t& cursor) const {
  if (ActiveMouseTool() == kFormatPickerTool) {
    cursor = DocCursor::FormatPick;
    return true;
  }
  switch (ActiveMouseTool()) {
    case TMouseTool::Hand:
      cursor = (Form.FormFlags & DocFormFlag::HandDragging) ? DocCursor::Fist : DocCursor::Hand;
      return true;
    case TMouseTool::Magnifier:
      cursor = DocCursor::MagnGlass;
      return true;
    default:
      return false;
  }
}

int32_t TDocMouse::CaretFamilyCursor(const TMouseHit& hit) const {
  int32_t caret = DocCursor::IBeam;
  switch (ActiveMouseTool()) {
    case TMouseTool::FormatBrush: caret = DocCursor::BrushCaret; break;
    case TMouseTool::Highlighter: caret = DocCursor::HighlightCaret; break;
    case TMouseTool::FontColorBrush: caret = DocCursor::FontColorCaret; break;
    default: break;
  }
  if (!(GeneralOptions().FlagsDOn & kFlagsDOnItalicCursors) || !hit.HasPos) return caret;
  const TDoc& doc = Form.Document();
  const TDocPos at = hit.CharUnder;
  if (at.Par < 0 || at.Par >= doc.ParagraphCount()) return caret;
  const TPar& par = doc.Paragraph(at.Par);
  if (at.Offset < 0 || at.Offset >= par.Length) return caret;
  const bool italic = (par.CharFormatAt(at.Offset)[TCharProp::Italic] & 0xFF) != 0;
  return italic ? caret + 1 : caret;
}

int32_t TDocMouse::SelectionBarCursor() const {
  switch (ActiveMouseTool()) {
    case TMouseTool::FormatBrush: return DocCursor::BrushSelLine;
    case TMouseTool::Highlighter: return DocCursor::HighlightSelLine;
    case TMouseTool::FontColorBrush: return DocCursor::FontColorSelLine;
    default: return DocCursor::SelLine;
  }
}

void TDocMouse::ZoomAt(TPoint at, bool zoomIn) {
  TDoc& doc = Form.Document();
  const int32_t now = doc.Zoom() > 0 ? doc.Zoom() : 100;
  const int32_t next = std::clamp(now + (zoomIn ? kMagnifierStep : -kMagnifierStep), kLeastZoom, kMostZoom);
  if (next == now) return;
  TDocView& view = Form.View();
  view.ZoomMode = ZoomFit::Percent;
  doc.ZoomKind = 0;
  const TPoint anchor = Form.WindowToDocPoint(at);
  view.SetZoomAnchored(next, &anchor);
  PlaySoundEvent(zoomIn ? kZoomInSound : kZoomOutSound);
  Form.RepaintView();
  Form.RebuildCaret();
  Form.SyncScrollBars();
  Form.RefreshRulers();
  UpdateUI();
}

}  // namespace qlx

/*
 * Runs the framed label in the status bar's row and carries out its links. SetText measures the
 * width a new text needs on one line, and PlaceStatusContextPanel turns a needed width into a
 * rectangle among the bar's panels. The label's callbacks lead to LinkClicked, LinkHint and
 * HotLinkChanged. They share PreviewedDoc, which names the document whose hover preview still has
 * to be ended and is checked against the open documents before that is done.
 */
#include "ui/shell/window/StatusContextPanel.h"

#include "engine/operations/selection/ViewStates.h"
#include "foundation/forms/FormBase.h"
#include "foundation/settings/OptionRecords.h"
#include "foundation/units/Scaling.h"
#include "platform/Application.h"
#include "platform/Canvas.h"
#include "ui/commands/CommandHints.h"
#include "ui/commands/CommandManager.h"
#include "ui/commands/CommandMenus.h"
#include "ui/document/commands/HeadingHighlightCommands.h"
#include "ui/document/files/DocDispatcher.h"
#include "ui/document/keys/DocContextKeys.h"
#include "ui/document/window/DocForm.h"
#include "ui/panels/HyperBoxWindow.h"
#include "ui/shell/bars/MenuBar.h"
#include "ui/shell/idle/SelectedTextCounter.h"

#include <algorithm>

namespace qlx {
namespace {

constexpr TColor kContextFrameColor = 0x8080D0;
constexpr TColor kContextBackColor = 0xC0FFFF;
constexpr uint32_t kInstancesHelpTopic = 234000;
constexpr int32_t kHelpCommand = 100000;

// Looks the pointer up by address and never dereferences it, so a pointer kept after its document
// was closed can be passed; null, or no dispatcher, gives false.
bool DocumentIsOpen(const TDoc* doc) {
  const TDocDispatcher* dispatcher = GetDocDispatcher();
  if (!doc || !dispatcher) return false;
  const std::vector<TDoc*>& open = dispatcher->Documents();
  return std::find(open.begin(), open.end(), doc) != open.end();
}

}  // namespace

// With panel 13 at 300 to 400 and panel 14 starting at 500, the gap runs from 401 to 500. A need
// of 150 exceeds those 99 pixels, so the left edge moves to 300 and the result is 300 to 500.
TRect PlaceStatusContextPanel(const TStatusLayout& layout, int32_t barWidth, int32_t top, int32_t bottom,
                              int32_t needed) {
  const auto shown = [&layout](int panel) {
    const TRect& r = layout.Rects[size_t(panel)];
    return r.Right > r.Left;
  };
  int32_t left = 0, right = barWidth;
  for (int panel = StatusPanel::WritingTarget; panel >= 0; --panel)
    if (shown(panel)) {
      left = layout.Rects[size_t(panel)].Right + 1;  // past the panel's separator
      break;
    }
  for (int panel = StatusPanel::Draft; panel < kStatusPanelCount; ++panel)
    if (shown(panel)) {
      right = layout.Rects[size_t(panel)].Left;
      break;
    }
  // Hidden panels have empty rectangles and are skipped; the test against left keeps the edge from
  // moving inwards.
  for (int panel = StatusPanel::WritingTarget; panel >= 0 && right - left < needed; --panel)
    if (shown(panel) && layout.Rects[size_t(panel)].Left < left) left = layout.Rects[size_t(panel)].Left;
  for (int panel = StatusPanel::Draft; panel < kStatusPanelCount && right - left < needed; ++panel)
    if (shown(panel) && layout.Rects[size_t(panel)].Right > right) right = layout.Rects[size_t(panel)].Right;
  if (right - left < needed) left = 0, right = barWidth;
  // The right edge is clamped against the left one, so the width cannot turn negative even if the
  // layout reaches past the bar.
  left = std::clamp(left, 0, barWidth);
  right = std::clamp(right, left, barWidth);
  return {left, top, right, bottom};
}

TStatusContextPanel::TStatusContextPanel(platform::TWindow& bar)
    : TWindow(&bar, platform::TWindowKind::Child), Label_(std::make_unique<THyperBoxWindow>(this)) {
  SetTakesFocus(false);
  Label_->SetTakesFocus(false);
  THyperBox& box = Label_->Box();
  box.Border = false;
  box.BackColor = kContextBackColor;
  // The callbacks hold this, which the label cannot outlive, being owned by the panel.
  box.OnLinkClick = [this](const THyperBoxHLink& link, TPoint point, bool doubleClick) {
    if (!doubleClick) LinkClicked(link, point);
  };
  box.OnLinkHint = [this](const THyperBoxHLink& link, std::string& text) { return LinkHint(link, text); };
  box.OnHotLinkChange = [this] {
    Label_->Invalidate();
    HotLinkChanged();
  };
  Hide();
}

TStatusContextPanel::~TStatusContextPanel() {
  if (DocumentIsOpen(PreviewedDoc)) EndHoverPreview(*PreviewedDoc);
}

const String& TStatusContextPanel::Text() const { return Label_->Text(); }

void TStatusContextPanel::SetText(const String& text) {
  if (text == Label_->Text()) return;
  Label_->SetText(text, 0);
  Needed = MeasureNeededWidth();
}

// Lays the text out in a box of its own, so the search leaves the label's layout alone. Where a
// design pixel is one screen pixel it tries 128, 132, 136 and so on; a text that first fits at 140
// gives 142, the 2 being the frame's left and right pixels that OnResize keeps free.
int32_t TStatusContextPanel::MeasureNeededWidth() const {
  THyperBox measure;
  measure.Border = false;
  measure.Text = Label_->Text();
  // At least 1, since a step of 0 would never end the loop.
  const int32_t step = std::max(1, ScaleDesignPixels(4));
  // A text no bar could hold on one line stops the search at a width no screen has.
  const int32_t widest = ScaleDesignPixels(8000);
  int32_t width = ScaleDesignPixels(128);
  for (; width < widest; width += step) {
    measure.LayoutText(width);
    if (measure.Lines().size() <= 1) break;
  }
  return width + 2;
}

void TStatusContextPanel::OnPaint(platform::TCanvas& canvas, const TRect&) {
  const TSize size = ClientSize();
  canvas.FrameRect({0, 0, size.Width, size.Height}, kContextFrameColor);
}

// The label's one line sits in the middle of the frame.
void TStatusContextPanel::OnResize(TSize size) {
  const int32_t inner = std::max(1, size.Height - 2);
  Label_->Box().TopMargin = std::max(0, (inner - Label_->Box().GetLineHeight()) / 2);
  Label_->SetBounds({1, 1, std::max(2, size.Width - 1), 1 + inner});
  Invalidate();
}

void TStatusContextPanel::LinkClicked(const THyperBoxHLink& link, TPoint point) {
  TDoc* doc = GetCommandTargetDoc();
  if (!doc) return;
  switch (link.Id) {
    // Forgetting the document without ending its preview keeps HotLinkChanged from taking the new
    // selection back when the pointer leaves the number.
    case SelectedTextCountLink::SelectAll:
      // The preview of the instances becomes the selection.
      PreviewedDoc = nullptr;
      if (TDocDispatcher* dispatcher = GetDocDispatcher())
        if (TDocForm* form = dispatcher->FormOf(*doc)) SelectShownInstances(*form);
      break;
    case SelectedTextCountLink::Options: {
      TMenuNode menu;
      menu.IsPopupRoot = true;
      LoadMenuResource(menu, "SELINSTANCES");
      BindMenu(&menu);
      PopupMenuNode(menu, Label_->ClientToScreen({point.X, Label_->ClientSize().Height}), this);
      break;
    }
    case SelectedTextCountLink::Help: ShowHelpTopic(kInstancesHelpTopic); break;
    case SelectedTextCountLink::Close:
      EndInstancesPreview();
      StopSelectedTextCount(*doc);
      break;
    default: break;
  }
  RequestUIUpdate();
}

bool TStatusContextPanel::LinkHint(const THyperBoxHLink& link, std::string& text) const {
  switch (link.Id) {
    case SelectedTextCountLink::SelectAll:
      text = "Click to select all the highlighted instances.";
      if (EditOptions().Flags & kEnterSelectsInstancesBit) text += "\r\rAlternatively, press the Enter key.";
      return true;
    case SelectedTextCountLink::Options: text = "Options"; return true;
    case SelectedTextCountLink::Help: text = GetCommandHint(kHelpCommand); return !text.empty();
    case SelectedTextCountLink::Close: text = "Close"; return true;
    default: return false;
  }
}

// Resting on the number previews every instance as the selection; leaving it, or the option
// switched off, gives the selection back.
void TStatusContextPanel::HotLinkChanged() {
  const THyperBoxHLink* hot = Label_->Box().HotLink();
  TDoc* doc = GetCommandTargetDoc();
  const bool wanted = doc && hot && hot->Id == SelectedTextCountLink::SelectAll && InstancePreviewsOn() &&
                      platform::ApplicationActive();
  if (!wanted) {
    EndInstancesPreview();
    return;
  }
  if (PreviewedDoc == doc) return;
  EndInstancesPreview();
  PreviewHighlightedMatches(*doc);
  // Remembered only when a preview really came about, so that EndInstancesPreview has nothing to
  // undo in a document without one.
  if (HoverPreviewState(*doc) != 0) PreviewedDoc = doc;
}

void TStatusContextPanel::EndInstancesPreview() {
  TDoc* doc = PreviewedDoc;
  // Cleared before the preview ends, so a call that leads back here finds nothing left to end.
  PreviewedDoc = nullptr;
  if (DocumentIsOpen(doc)) EndHoverPreview(*doc);
}

}  // namespace qlx

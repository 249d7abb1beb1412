/*
 * Shows the open documents as a bar of buttons and turns mouse actions on them into activating,
 * selecting, reordering and closing. LayOutTopDocBar is a plain calculation from sizes and counts
 * to rectangles; TDocBar keeps its result in Placed, which painting and hit testing both read.
 * Placed.Buttons must stay as long as Docs, so a new document list goes through Rebuild, which
 * lays the bar out again. The menu's commands travel through the command manager and come back to
 * RunBarCommand.
 */
#include "ui/shell/DocBar.h"

#include "engine/model/Doc.h"
#include "foundation/ControlTheme.h"
#include "foundation/Scaling.h"
#include "platform/Canvas.h"
#include "platform/PopupMenu.h"
#include "ui/document/DocDispatcher.h"
#include "ui/document/DocForm.h"
#include "ui/document/SelectedDocuments.h"
#include "ui/shell/CommandManager.h"
#include "ui/shell/ExecutorLayers.h"
#include "ui/shell/MainForm.h"
#include "ui/shell/ToolbarColors.h"

#include <algorithm>
#include <cstdlib>

namespace qlx {
namespace {

constexpr TColor kModifiedCaption = 0x0000FF;  // red (BGR)
constexpr TColor kPlainCaption = 0x000000;
constexpr TColor kPressedFace = 0xE0C8B0;
constexpr TColor kSelectedFrame = 0xC07030;

// How far a pressed button must move before the press becomes a drag.
constexpr int32_t kDocBarDragDistance = 4;
constexpr int32_t kCloseActiveDocumentCommand = 140;

// Right and bottom edges are outside, so touching buttons never both claim a point, and the empty
// rectangle of a button scrolled out of view contains none.
bool PointInDocBarRect(const TRect& r, TPoint at) {
  return at.X >= r.Left && at.X < r.Right && at.Y >= r.Top && at.Y < r.Bottom;
}

// A scale of 96 is design size, and fractions are dropped: at 120, 4 design pixels give 5 and 3
// give 3.
int32_t DocBarPixels(int32_t designPixels, int32_t scale) { return designPixels * scale / 96; }

void DrawDocBarArrow(platform::TCanvas& canvas, const TRect& r, bool forward, bool enabled, TColor face) {
  canvas.FillRect(r, face);
  canvas.FrameRect(r, 0x808080);
  const int32_t cx = (r.Left + r.Right) / 2, cy = (r.Top + r.Bottom) / 2;
  const TColor ink = enabled ? 0x000000 : 0xA0A0A0;
  for (int32_t i = 0; i < 5; ++i) {
    // Five one-pixel columns with heights 9, 7, 5, 3 and 1 form the triangle; counting x upwards
    // puts the point on the right, counting it down on the left.
    const int32_t x = forward ? cx - 2 + i : cx + 2 - i;
    canvas.FillRect({x, cy - (4 - i), x + 1, cy + (4 - i) + 1}, ink);
  }
}

}  // namespace

TDocBarLayout LayOutTopDocBar(const TDocBarLayoutInput& in) {
  using namespace DocBarMetric;
  const int32_t s = in.Scale;
  const int32_t e = DocBarPixels(Margin, s), b = DocBarPixels(Frame, s), rowHeight = DocBarPixels(RowHeight, s);
  const int32_t arrow = DocBarPixels(ArrowWidth, s);
  TDocBarLayout out;
  const int32_t n = in.Count, rows = std::max(1, in.Rows);
  // One rectangle per document, so indexes match the document list and those not shown stay empty.
  // This comes before the early return because callers index by document even when nothing could
  // be placed.
  out.Buttons.assign(static_cast<size_t>(std::max(0, n)), TRect{});
  if (n <= 0 || in.Width <= 0) return out;
  // Rounds up: 7 documents in 2 rows need 4 per row.
  const int32_t perRowNeeded = std::max(1, (n + rows - 1) / rows);
  const int32_t avail = in.Width - b;
  int32_t buttonWidth = 0, offset = 0;
  if (perRowNeeded * DocBarPixels(NormalWidth, s) < avail) {
    // The cap on the width can leave room for more buttons per row than needed, and they are then
    // stretched to fill it. With 1000 pixels, 4 documents in 2 rows and a widest button of 300, 2
    // per row are needed but 3 fit, and each becomes 333 wide.
    buttonWidth = std::min(DocBarPixels(WidestButton, s), avail / perRowNeeded);
    out.PerRow = std::max(1, std::min(n, avail / buttonWidth));
    if (out.PerRow < n)
      buttonWidth = avail / out.PerRow;
    else if (in.Centered && rows == 1)
      offset = std::max(0, (avail - n * buttonWidth) / 2);
    out.Shown = n;
  } else {
    // Integer division puts the threshold at three window widths: a row needing 2.9 times the
    // width still gets normal buttons, one needing 3 times gets narrow ones.
    const int32_t base = (perRowNeeded * DocBarPixels(NormalWidth, s) + b) / in.Width < 3 ? DocBarPixels(NormalWidth, s)
                                                                                          : DocBarPixels(NarrowWidth, s);
    const int32_t between = in.Width - 2 * (e + arrow);
    out.PerRow = std::max(1, between / base);
    out.Shown = std::min(n, out.PerRow * rows);
    out.PerRow = std::max(1, out.Shown / rows);
    buttonWidth = between / out.PerRow;
    out.FirstVisible = std::clamp(in.FirstVisible, 0, n - out.Shown);
    // Moves the view just far enough. With 5 shown from 0 and document 7 active, the first becomes
    // 7 - 5 + 1 = 3 and the view covers 3 to 7.
    if (in.EnsureActiveVisible && in.Active >= 0) {
      if (in.Active < out.FirstVisible) out.FirstVisible = in.Active;
      if (in.Active >= out.FirstVisible + out.Shown) out.FirstVisible = in.Active - out.Shown + 1;
    }
    out.Arrows = true;
    const int32_t top = e + in.BaseLine;
    out.Back = {e, top, e + arrow, top + rows * rowHeight};
    out.Forward = {in.Width - e - arrow, top, in.Width - e, top + rows * rowHeight};
    out.BackEnabled = out.FirstVisible > 0;
    out.ForwardEnabled = out.FirstVisible + out.Shown < n;
  }
  // Unused rows are left at the top, so the buttons stand in the lowest ones. With 3 rows of 4 and
  // 6 documents, (12 - 6) / 4 = 1 row stays empty.
  const int32_t emptyRows = std::max(0, rows * out.PerRow - n) / out.PerRow;
  for (int32_t k = 0; k < out.Shown; ++k) {
    const int32_t x = e + (out.Arrows ? arrow : 0) + offset + (k % out.PerRow) * buttonWidth;
    const int32_t y = e + in.BaseLine + (k / out.PerRow + emptyRows) * rowHeight;
    out.Buttons[static_cast<size_t>(out.FirstVisible + k)] = {x, y, x + buttonWidth, y + rowHeight};
  }
  return out;
}

// Shortens the name from its end until it fits together with the dots. When even the dots are too
// wide, the loop stops at an empty name and the dots alone are returned.
String FitDocBarCaption(TControlText& text, StringView name, int32_t buttonWidth) {
  const int32_t room = buttonWidth - ScaleDesignPixels(DocBarMetric::CaptionReserve);
  if (text.Width(name) <= room) return String(name);
  String cut(name);
  while (!cut.empty() && text.Width(cut + u"...") > room) cut.pop_back();
  return cut + u"...";
}

TDocBar::TDocBar(platform::TWindow& parent)
    : TWindow(&parent, platform::TWindowKind::Child), Text(std::make_unique<TControlText>()) {}

TDocBar::~TDocBar() = default;

int32_t TDocBar::BarHeight() const {
  return ScaleDesignPixels(DocBarMetric::RowHeight) + 2 * ScaleDesignPixels(DocBarMetric::Margin) + 1;
}

// Must run when a document closes, since painting reads through the stored pointers, which the bar
// does not own. The old selection is compared by address alone, so its pointers to closed
// documents are not followed.
void TDocBar::Rebuild(const std::vector<TDoc*>& documents, TDoc* active) {
  Docs = documents;
  Active = active;
  // A document that closed leaves the selection; the rest keep the bar's order.
  std::vector<TDoc*> kept;
  for (TDoc* doc : Docs)
    if (std::find(SelectedDocs.begin(), SelectedDocs.end(), doc) != SelectedDocs.end()) kept.push_back(doc);
  SelectedDocs = kept;
  Relayout(true);
}

void TDocBar::SelectAll() {
  SelectedDocs = Docs;
  Invalidate();
}

void TDocBar::DeselectAll() {
  SelectedDocs.clear();
  Invalidate();
}

// ensureActiveVisible is false for arrow scrolling, where pulling the active document back into
// view would undo the scroll.
void TDocBar::Relayout(bool ensureActiveVisible) {
  TDocBarLayoutInput input;
  input.Count = static_cast<int32_t>(Docs.size());
  input.Width = ClientSize().Width;
  const auto active = std::find(Docs.begin(), Docs.end(), Active);
  input.Active = active == Docs.end() ? -1 : static_cast<int32_t>(active - Docs.begin());
  input.FirstVisible = FirstVisible;
  input.Centered = Centered;
  input.EnsureActiveVisible = ensureActiveVisible;
  input.Scale = ScaleDesignPixels(96);
  Placed = LayOutTopDocBar(input);
  // The layout may have corrected the first button, and the next scroll step has to start from the
  // corrected value.
  FirstVisible = Placed.FirstVisible;
  Invalidate();
}

String TDocBar::ShownName(const TDoc& doc) const {
  const size_t slash = doc.FileName.find_last_of(u'/');
  String name = slash == String::npos ? doc.FileName : doc.FileName.substr(slash + 1);
  // A dot in first place does not count, so .notes keeps its name, while report.v2.txt becomes
  // report.v2.
  if (!ShowExtensions)
    if (const size_t dot = name.find_last_of(u'.'); dot != String::npos && dot > 0) name.resize(dot);
  return name;
}

void TDocBar::OnResize(TSize) { Relayout(true); }

void TDocBar::OnPaint(platform::TCanvas& canvas, const TRect&) {
  const TToolbarColors& colors = ToolbarColors();
  const TSize size = ClientSize();
  canvas.FillRect({0, 0, size.Width, size.Height}, colors.Base);
  canvas.FillRect({0, 0, size.Width, 1}, colors.Separator);
  const int32_t margin = (ScaleDesignPixels(DocBarMetric::RowHeight) - Text->Height()) / 2;
  for (size_t i = 0; i < Docs.size(); ++i) {
    const TRect r = Placed.Buttons[i];
    if (r.Right <= r.Left) continue;
    const TDoc& doc = *Docs[i];
    const bool selected = std::find(SelectedDocs.begin(), SelectedDocs.end(), &doc) != SelectedDocs.end();
    canvas.FillRect(r, &doc == Active ? kPressedFace : colors.Face);
    canvas.FrameRect(r, selected ? kSelectedFrame : colors.Separator);
    if (selected) canvas.FrameRect({r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1}, kSelectedFrame);
    // A small page stands for the document's icon.
    const int32_t icon = ScaleDesignPixels(16), iconMargin = (r.Height() - icon) / 2;
    const TRect page{r.Left + iconMargin + icon / 8, r.Top + iconMargin, r.Left + iconMargin + icon - icon / 8,
                     r.Top + iconMargin + icon};
    canvas.FillRect(page, 0xFFFFFF);
    canvas.FrameRect(page, 0x606060);
    const String caption = FitDocBarCaption(*Text, ShownName(doc), r.Width());
    Text->Draw(canvas, r.Left + icon + 2 * iconMargin, r.Top + margin, caption,
               doc.Modified() ? kModifiedCaption : kPlainCaption);
  }
  if (Placed.Arrows) {
    DrawDocBarArrow(canvas, Placed.Back, false, Placed.BackEnabled, colors.Face);
    DrawDocBarArrow(canvas, Placed.Forward, true, Placed.ForwardEnabled, colors.Face);
  }
}

void TDocBar::OnMouseDown(platform::TMouseButton button, platform::TShiftState, TPoint at) {
  if (button != platform::TMouseButton::Left) return;
  PressedIndex = -1;
  Dragging = false;
  for (size_t i = 0; i < Docs.size(); ++i)
    if (PointInDocBarRect(Placed.Buttons[i], at)) PressedIndex = static_cast<int32_t>(i);
  PressPoint = at;
  // Capture keeps move and release events coming when the pointer leaves the bar, which dragging a
  // document off it depends on. A press on an arrow or empty space takes none and is handled on
  // release.
  if (PressedIndex >= 0) SetCapture();
}

void TDocBar::OnMouseMove(platform::TShiftState, TPoint at) {
  if (PressedIndex < 0 || Dragging) return;
  if (std::abs(at.X - PressPoint.X) >= kDocBarDragDistance || std::abs(at.Y - PressPoint.Y) >= kDocBarDragDistance) {
    Dragging = true;
    SetCursor(platform::TCursorShape::DragMove);
  }
}

void TDocBar::OnCancelMode() {
  if (HasCapture()) ReleaseCapture();
  PressedIndex = -1;
  Dragging = false;
  SetCursor(platform::TCursorShape::Arrow);
  Invalidate();
}

// Returns the index before which a dropped button would go, or -1 outside the bar or when no
// button is placed. With buttons at 0-100, 100-200 and 200-300, a drop at 120 gives 1, at 160
// gives 2 and at 290 gives 3.
int32_t TDocBar::DropSlotAt(TPoint at) const {
  const TSize size = ClientSize();
  if (at.X < 0 || at.Y < 0 || at.X >= size.Width || at.Y >= size.Height) return -1;
  int32_t last = -1;
  for (size_t i = 0; i < Docs.size(); ++i) {
    const TRect& r = Placed.Buttons[i];
    if (r.Right <= r.Left) continue;
    last = static_cast<int32_t>(i);
    // On the pointer's row, the first button whose middle lies right of the pointer.
    if (at.Y >= r.Top && at.Y < r.Bottom && (r.Left + r.Right) / 2 > at.X) return static_cast<int32_t>(i);
  }
  return last < 0 ? -1 : last + 1;
}

void TDocBar::EndButtonDrag(TPoint at) {
  // Relies on OnMouseUp having checked PressedIndex against Docs, because a rebuild during the
  // drag can shorten the list.
  TDoc& dragged = *Docs[static_cast<size_t>(PressedIndex)];
  const int32_t slot = DropSlotAt(at);
  TDocDispatcher* documents = GetDocDispatcher();
  if (!documents) return;
  if (slot >= 0) {
    // Its own place (before or after itself) changes nothing.
    if (slot == PressedIndex || slot == PressedIndex + 1) return;
    // Taking the button out moves those after it down by one: button 1 dropped at slot 4 ends at
    // index 3, while button 3 dropped at slot 1 ends at 1.
    documents->MoveDocument(dragged, slot > PressedIndex ? slot - 1 : slot);
    if (TMainForm* main = GetMainForm()) main->RefreshDocBar();
    RequestUIUpdate();
    return;
  }
  // Far enough off the bar, the drag closes the document.
  const TSize size = ClientSize();
  // A release up to 8 pixels outside the bar does nothing, so a small overshoot does not close a
  // document.
  const int32_t margin = 2 * kDocBarDragDistance;
  const bool near = at.X >= -margin && at.Y >= -margin && at.X < size.Width + margin && at.Y < size.Height + margin;
  if (near) return;
  // The close command is given no document, so the dragged one is made active first.
  if (TDocForm* form = documents->FormOf(dragged)) form->Activate();
  documents->SetActiveDoc(&dragged);
  ExecuteCommand(kCloseActiveDocumentCommand);
}

void TDocBar::OnMouseUp(platform::TMouseButton button, platform::TShiftState shift, TPoint at) {
  if (button == platform::TMouseButton::Right) {
    RunBarMenu(ClientToScreen(at));
    return;
  }
  if (button != platform::TMouseButton::Left) return;
  if (HasCapture()) ReleaseCapture();
  const bool dragged = Dragging && PressedIndex >= 0 && PressedIndex < static_cast<int32_t>(Docs.size());
  // Kept aside because the press state is cleared first; EndButtonDrag reads PressedIndex, which
  // is put back just for that call.
  const int32_t pressed = PressedIndex;
  Dragging = false;
  PressedIndex = -1;
  if (dragged) {
    SetCursor(platform::TCursorShape::Arrow);
    PressedIndex = pressed;
    EndButtonDrag(at);
    PressedIndex = -1;
    return;
  }
  const auto inside = [&](const TRect& r) { return at.X >= r.Left && at.X < r.Right && at.Y >= r.Top && at.Y < r.Bottom; };
  if (Placed.Arrows && (inside(Placed.Back) || inside(Placed.Forward))) {
    // One button less than a row, so in a single row one button of the old view stays visible:
    // with 5 per row the step is 4. It is at least 1, or a single button could not scroll.
    const int32_t step = std::max(1, Placed.PerRow - 1) * (inside(Placed.Back) ? -1 : 1);
    const int32_t last = std::max(0, static_cast<int32_t>(Docs.size()) - Placed.Shown);
    FirstVisible = std::clamp(FirstVisible + step, 0, last);
    Relayout(false);
    return;
  }
  for (size_t i = 0; i < Docs.size(); ++i)
    if (inside(Placed.Buttons[i])) {
      ClickDocument(*Docs[i], shift);
      return;
    }
}

// Shift adds the run from the active document to this one; Ctrl toggles this one (the
// active one joining first); a selection of one is no selection. Then the click activates.
void TDocBar::ClickDocument(TDoc& doc, platform::TShiftState shift) {
  // Gives Docs.size() for a document not on the bar, null included; the Shift branch tests for
  // that before it uses the active one as an index.
  const auto indexOf = [&](const TDoc* d) { return std::find(Docs.begin(), Docs.end(), d) - Docs.begin(); };
  if (shift & platform::ShiftState::Shift) {
    const auto from = indexOf(Active), to = indexOf(&doc);
    if (from < static_cast<std::ptrdiff_t>(Docs.size()))
      for (auto i = std::min(from, to); i <= std::max(from, to); ++i)
        if (std::find(SelectedDocs.begin(), SelectedDocs.end(), Docs[static_cast<size_t>(i)]) == SelectedDocs.end())
          SelectedDocs.push_back(Docs[static_cast<size_t>(i)]);
  } else if (shift & platform::ShiftState::Ctrl) {
    if (SelectedDocs.empty() && Active && Active != &doc) SelectedDocs.push_back(Active);
    const auto found = std::find(SelectedDocs.begin(), SelectedDocs.end(), &doc);
    if (found == SelectedDocs.end())
      SelectedDocs.push_back(&doc);
    else
      SelectedDocs.erase(found);
  }
  // A plain click gets here without having changed the selection, so a selection of several
  // documents survives it.
  if (SelectedDocs.size() == 1) SelectedDocs.clear();
  std::stable_sort(SelectedDocs.begin(), SelectedDocs.end(),
                   [&](const TDoc* a, const TDoc* b) { return indexOf(a) < indexOf(b); });
  if (TDocDispatcher* documents = GetDocDispatcher()) {
    documents->SetActiveDoc(&doc);
    if (TDocForm* form = documents->FormOf(doc)) form->Activate();
  }
  Active = &doc;
  Relayout(true);
  RequestUIUpdate();
}

void TDocBar::RunBarMenu(TPoint screenPoint) {
  const bool several = SelectedDocs.size() > 1;
  const std::vector<platform::TMenuItem> items = {
      {DocBarCommand::SelectAll, "Sele&ct All Documents"},
      {DocBarCommand::DeselectAll, "&Deselect All Documents", false, several},
      {0, ""},
      {DocBarCommand::WordCount, "&Word Count...", false, several},
  };
  // Through the command manager, so the menu and the program's other callers of these
  // commands meet the same availability rules.
  ExecuteCommand(platform::TrackPopupMenu(items, screenPoint, this));
}

void TDocBar::RunBarCommand(int32_t command) {
  switch (command) {
    case DocBarCommand::SelectAll: SelectAll(); break;
    case DocBarCommand::DeselectAll: DeselectAll(); break;
    case DocBarCommand::WordCount: ShowSelectedDocumentsStatistics(SelectedDocs); break;
    default: break;
  }
}

namespace {

// The bar's commands on the selected documents, as the command manager runs them.
class TDocBarSelectionCommands final : public TFrontExecutor {
 public:
  using TFrontExecutor::TFrontExecutor;

 protected:
  bool Claims(int32_t id) const override {
    return id == DocBarCommand::SelectAll || id == DocBarCommand::DeselectAll || id == DocBarCommand::WordCount;
  }
  void Run(int32_t id, const TVarCommandParam*) override {
    if (TMainForm* form = GetMainForm()) form->DocBar().RunBarCommand(id);
  }
  // How many documents are open or selected is a rule of the whole program.
  bool Allowed(int32_t) override { return GetMainForm() != nullptr; }
};

}  // namespace

// The manager picks an executor by number, so the three identifiers must lie in the FileTools
// range, 100 to 2999, to arrive here.
void InstallDocBarCommands(TCommandManager& manager) {
  PutExecutorInFront<TDocBarSelectionCommands>(manager, TCommandRange::FileTools);
}

}  // namespace qlx

/*
 * Lays out, paints and operates the bar with one button per open document. The free layout
 * functions turn counts and sizes into rectangles without touching a window; Relayout picks one of
 * them by the bar's place and stores the result in Placed, which painting and hit testing then
 * read by the same index as Docs. An embedded bar passes the documents it has no room for to a
 * second bar object, which sends clicks and menus back to the main one. Mouse actions and menu
 * commands change the view options or the dispatcher's document order, after which the main window
 * refreshes the bar.
 */
#include "ui/shell/window/DocBar.h"

#include "ui/shell/window/PersonalizeHighlight.h"
#include "ui/shell/commands/CommandAvailability.h"

#include "engine/model/document/Doc.h"
#include "foundation/colors/ControlTheme.h"
#include "foundation/settings/OptionRecords.h"
#include "foundation/units/Scaling.h"
#include "platform/Canvas.h"
#include "platform/DragDrop.h"
#include "platform/Locale.h"
#include "platform/Pointer.h"
#include "platform/PopupMenu.h"
#include "platform/Screens.h"
#include "platform/Surface.h"
#include "ui/document/files/DocDispatcher.h"
#include "ui/document/window/DocForm.h"
#include "ui/document/files/MailDocuments.h"
#include "ui/document/files/SelectedDocuments.h"
#include "ui/commands/CommandManager.h"
#include "ui/shell/window/DocBarDrops.h"
#include "ui/commands/ExecutorLayers.h"
#include "ui/document/window/FullScreenElements.h"
#include "ui/shell/window/MainForm.h"
#include "ui/shell/bars/ToolbarColors.h"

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
constexpr int32_t kActivateDocumentCommand = 90100;
constexpr const char16_t* kMoreDocuments = u"More...";

// The close mark on the button under the pointer: a small cross in the top-right corner.
void DrawDocBarCloseMark(platform::TCanvas& canvas, const TRect& button) {
  const int32_t side = ScaleDesignPixels(9), inset = ScaleDesignPixels(DocBarMetric::Margin + 1);
  const TRect box{button.Right - inset - side, button.Top + inset, button.Right - inset, button.Top + inset + side};
  canvas.FillRect(box, 0xFFFFFF);
  canvas.FrameRect(box, 0x606060);
  // The cross keeps at least two pixels of distance from its frame: a side of 9 gives 9 / 4 = 2, a
  // side of 18 gives 4.
  const int32_t pad = std::max(2, side / 4);
  canvas.DrawLine({box.Left + pad, box.Top + pad}, {box.Right - pad, box.Bottom - pad}, 0x000000);
  canvas.DrawLine({box.Right - pad - 1, box.Top + pad}, {box.Left + pad - 1, box.Bottom - pad}, 0x000000);
}

// Right and bottom edges are outside, so a point on the border of two adjoining buttons belongs to
// one of them, and an empty rectangle contains no point.
bool PointInDocBarRect(const TRect& r, TPoint at) {
  return at.X >= r.Left && at.X < r.Right && at.Y >= r.Top && at.Y < r.Bottom;
}

// The scale is in pixels per 96 design pixels, and the division drops the fraction: 9 design
// pixels at a scale of 144 give 1296 / 96 = 13.
int32_t DocBarPixels(int32_t designPixels, int32_t scale) { return designPixels * scale / 96; }

bool AtSideOf(int32_t place) { return place == DocBarPlace::Left || place == DocBarPlace::Right; }

// A triangle pointing right or left, or down or up for a side bar's arrows.
void DrawDocBarArrow(platform::TCanvas& canvas, const TRect& r, bool forward, bool vertical, bool enabled,
                     TColor face) {
  canvas.FillRect(r, face);
  canvas.FrameRect(r, 0x808080);
  const int32_t cx = (r.Left + r.Right) / 2, cy = (r.Top + r.Bottom) / 2;
  const TColor ink = enabled ? 0x000000 : 0xA0A0A0;
  // Five slices make the triangle, each two pixels shorter than the one before. Forward, the first
  // lies at -2 from the centre and is 9 pixels long, the last lies at +2 and is 1 pixel, the tip;
  // backward, the offsets run the other way.
  for (int32_t i = 0; i < 5; ++i) {
    const int32_t at = forward ? -2 + i : 2 - i;
    if (vertical)
      canvas.FillRect({cx - (4 - i), cy + at, cx + (4 - i) + 1, cy + at + 1}, ink);
    else
      canvas.FillRect({cx + at, cy - (4 - i), cx + at + 1, cy + (4 - i) + 1}, ink);
  }
}

// The first monitor's height bounds the overflow bar (headless: a small screen's).
int32_t DocBarScreenHeight() {
  const std::vector<platform::TMonitor> monitors = platform::Monitors();
  return monitors.empty() ? 768 : monitors.front().Bounds.Height();
}

// Stored settings are limited on reading, so a value out of range in the options still gives a
// usable place or row count.
int32_t DocBarSetting(size_t index, int32_t low, int32_t high) {
  return std::clamp(static_cast<int32_t>(ViewOptions().DocBar[index]), low, high);
}

// The name after the folder, which the bar shows and sorts by.
StringView DocBarFileName(const TDoc& doc) {
  // Without a slash the whole name is the file name. The result is a view into the document's
  // FileName and must not outlive it or a change to it.
  const size_t slash = doc.FileName.find_last_of(u'/');
  return slash == String::npos ? StringView(doc.FileName) : StringView(doc.FileName).substr(slash + 1);
}

// A side bar at most a third of the screen wide (headless: of a small screen).
int32_t DocBarWidestSide() {
  const std::vector<platform::TMonitor> monitors = platform::Monitors();
  return (monitors.empty() ? 1024 : monitors.front().Bounds.Width()) / 3;
}

// Rows of buttons that fit in the embedded bar's height, at least one.
int32_t EmbeddedRows(int32_t height) {
  // Even a bar lower than one row counts as one row, so the callers have at least one row of
  // places to fill.
  return std::max(1, height / ScaleDesignPixels(DocBarMetric::RowHeight));
}

// Swaps the axes and moves the result sideways by the shift: {10, 2, 110, 24} with a shift of -1
// becomes {1, 10, 23, 110}. Empty rectangles are returned as they are, since they mark buttons
// that are not shown.
TRect TransposedDocBarRect(const TRect& r, int32_t shift) {
  if (r.Right <= r.Left) return r;
  return {r.Top + shift, r.Left, r.Bottom + shift, r.Right};
}

}  // namespace

TDocBarOptions DocBarOptions() {
  const uint32_t flags = ViewOptions().Flags;
  TDocBarOptions options;
  options.Extensions = flags & DocBarFlag::Extensions;
  options.Sorted = flags & DocBarFlag::Sorted;
  // This flag is stored the other way round: set, it means no vertical buttons, so options with no
  // flags at all have them on.
  options.VerticalButtons = !(flags & DocBarFlag::NoVerticalButtons);
  options.Centered = flags & DocBarFlag::Centered;
  options.MaximumWidth = flags & DocBarFlag::MaximumWidth;
  options.HideForSingle = flags & DocBarFlag::HideForSingle;
  return options;
}

// Zero means that the command is no option of the bar; RunDocBarViewCommand and
// IsDocBarViewCommand use the result as that test as well as for the flag itself.
uint32_t DocBarOptionFlag(int32_t command) {
  switch (command) {
    case DocBarCommand::FileExtensions: return DocBarFlag::Extensions;
    case DocBarCommand::SortButtons: return DocBarFlag::Sorted;
    case DocBarCommand::VerticalButtons: return DocBarFlag::NoVerticalButtons;
    case DocBarCommand::CenteredButtons: return DocBarFlag::Centered;
    case DocBarCommand::MaximumWidth: return DocBarFlag::MaximumWidth;
    default: return 0;
  }
}

bool DocBarOptionChecked(int32_t command) {
  const uint32_t flag = DocBarOptionFlag(command);
  const bool set = (ViewOptions().Flags & flag) != 0;
  // The vertical buttons' flag says "no", so the check mark shows when it is clear.
  return command == DocBarCommand::VerticalButtons ? !set : set;
}

bool DocBarOptionApplies(int32_t command) {
  const int32_t place = DocBarPosition();
  const bool side = AtSideOf(place), topOrBottom = place == DocBarPlace::Top || place == DocBarPlace::Bottom;
  switch (command) {
    case DocBarCommand::VerticalButtons: return side;
    // Centring needs one row: of a top or bottom bar, or one column of turned buttons.
    case DocBarCommand::CenteredButtons:
      return DocBarRows() == 1 && (topOrBottom || (side && DocBarOptions().VerticalButtons));
    case DocBarCommand::MaximumWidth: return topOrBottom;
    default: return true;
  }
}

bool DocBarWanted() {
  const TDocDispatcher* documents = GetDocDispatcher();
  // The first byte of the bar's settings is its on and off switch; without an active document the
  // bar is not wanted whatever the settings say.
  if (!documents || !documents->ActiveDoc() || ViewOptions().DocBar[0] == 0) return false;
  // Embedded, the bar needs the toolbars shown.
  if (DocBarPosition() == DocBarPlace::Embedded && ViewOptions().Toolbars[0] == 0) return false;
  // At an edge of its own, Full Screen mode may hide it; in the band it goes with the band.
  if (DocBarPosition() != DocBarPlace::Embedded && !FullScreenShows(FullScreenKeeps::DocBar)) return false;
  // With several documents the bar shows in any case; the option to hide it matters just for a
  // single one.
  return documents->Documents().size() > 1 || !DocBarOptions().HideForSingle;
}

void SortDocumentsByFileName() {
  TDocDispatcher* documents = GetDocDispatcher();
  if (!documents) return;
  // The order is worked out on a copy, because MoveDocument rearranges the dispatcher's own list
  // while the loop below still needs the target order. The sort is stable, so equal names from
  // different folders keep their present order.
  std::vector<TDoc*> sorted = documents->Documents();
  std::stable_sort(sorted.begin(), sorted.end(), [](const TDoc* a, const TDoc* b) {
    return platform::CompareStrings(DocBarFileName(*a), DocBarFileName(*b), true) < 0;
  });
  // A list already in order causes no moves at all.
  if (sorted == documents->Documents()) return;
  for (size_t i = 0; i < sorted.size(); ++i) documents->MoveDocument(*sorted[i], static_cast<int32_t>(i));
}

// Places the buttons in rows. If the needed buttons per row fit at normal width, all are shown,
// widened up to the widest size; otherwise the bar gets arrows and shows a window of buttons
// starting at FirstVisible. Buttons has one entry per document in either case, and those out of
// sight stay empty rectangles. The caller has to take back FirstVisible, as it may have been
// limited or moved here.
TDocBarLayout LayOutTopDocBar(const TDocBarLayoutInput& in) {
  using namespace DocBarMetric;
  const int32_t s = in.Scale;
  const int32_t e = DocBarPixels(Margin, s), b = DocBarPixels(Frame, s), rowHeight = DocBarPixels(RowHeight, s);
  const int32_t arrow = DocBarPixels(ArrowWidth, s);
  TDocBarLayout out;
  const int32_t n = in.Count, rows = std::max(1, in.Rows);
  out.Buttons.assign(static_cast<size_t>(std::max(0, n)), TRect{});
  if (n <= 0 || in.Width <= 0) return out;
  // Rounded up, so that the last row may be short: 7 documents in 2 rows need (7 + 1) / 2 = 4 per
  // row.
  const int32_t perRowNeeded = std::max(1, (n + rows - 1) / rows);
  const int32_t avail = in.Width - b;
  int32_t buttonWidth = 0, offset = 0;
  if (perRowNeeded * DocBarPixels(NormalWidth, s) < avail) {
    // When the widest size limits the buttons, more may fit in a row than were needed. With 1000
    // pixels available, 3 documents, one row and a widest size of 200, the width is 200, PerRow is
    // 3, and centring moves the row by (1000 - 600) / 2 = 200. If the documents need more than one
    // row, the width is stretched instead to fill it.
    buttonWidth = std::min(DocBarPixels(WidestButton, s), avail / perRowNeeded);
    out.PerRow = std::max(1, std::min(n, avail / buttonWidth));
    if (out.PerRow < n)
      buttonWidth = avail / out.PerRow;
    else if (in.Centered && rows == 1)
      offset = std::max(0, (avail - n * buttonWidth) / 2);
    out.Shown = n;
  } else {
    // The division drops the fraction, so buttons keep their normal width until they would need
    // three times the bar's width; from there on they are narrow, which shows more of them at
    // once.
    const int32_t base = (perRowNeeded * DocBarPixels(NormalWidth, s) + b) / in.Width < 3 ? DocBarPixels(NormalWidth, s)
                                                                                          : DocBarPixels(NarrowWidth, s);
    const int32_t between = in.Width - 2 * (e + arrow);
    out.PerRow = std::max(1, between / base);
    out.Shown = std::min(n, out.PerRow * rows);
    out.PerRow = std::max(1, out.Shown / rows);
    // The width is worked out again from the final count, so the buttons spread over the room
    // between the arrows; what the division leaves over stays empty before the forward arrow.
    buttonWidth = between / out.PerRow;
    // The former scroll position may be too far right after documents closed or the bar grew; the
    // limit keeps the window of buttons full.
    out.FirstVisible = std::clamp(in.FirstVisible, 0, n - out.Shown);
    // Moves the window by no more than it takes to include the active button. With 5 shown from
    // index 2 and the active one at 9, 9 >= 2 + 5, so the first becomes 9 - 5 + 1 = 5 and 5 to 9
    // are shown.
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
  // Rows that stay empty are left at the top, so the buttons stand at the lower edge. With 2 rows,
  // 3 documents and 3 per row, (6 - 3) / 3 = 1 row is skipped.
  const int32_t emptyRows = std::max(0, rows * out.PerRow - n) / out.PerRow;
  for (int32_t k = 0; k < out.Shown; ++k) {
    const int32_t x = e + (out.Arrows ? arrow : 0) + offset + (k % out.PerRow) * buttonWidth;
    const int32_t y = e + in.BaseLine + (k / out.PerRow + emptyRows) * rowHeight;
    // The index is that of the document, not of the place on the bar, so that Buttons and the
    // document list can be walked together.
    out.Buttons[static_cast<size_t>(out.FirstVisible + k)] = {x, y, x + buttonWidth, y + rowHeight};
  }
  return out;
}

// A column of turned buttons is a top bar with its axes swapped: the input's Width is the length
// of the column, and its rows become columns. The top layout has added BaseLine to the vertical
// positions, which are now horizontal; a left bar takes it off again, since its separating line is
// on the right.
TDocBarLayout LayOutVerticalDocBar(const TDocBarLayoutInput& input, bool left) {
  TDocBarLayout out = LayOutTopDocBar(input);
  const int32_t shift = left ? -input.BaseLine : 0;
  for (TRect& r : out.Buttons) r = TransposedDocBarRect(r, shift);
  out.Back = TransposedDocBarRect(out.Back, shift);
  out.Forward = TransposedDocBarRect(out.Forward, shift);
  return out;
}

int32_t DocBarRowsForExtent(int32_t extent, int32_t scale) {
  const int32_t rowHeight = DocBarPixels(DocBarMetric::RowHeight, scale);
  // Half a row is added to round to the nearest row. With rows of 22 and a frame of 4 pixels, an
  // extent of 60 gives (60 - 4 + 11) / 22 = 3.
  const int32_t rows = (extent - DocBarPixels(DocBarMetric::Frame, scale) + rowHeight / 2) / rowHeight;
  return std::clamp(rows, 1, 5);
}

// One column of upright buttons, with arrows above and below when they do not all fit. PerRow here
// holds the number of buttons in the column, and FirstVisible follows the same rules as in the top
// layout.
TDocBarLayout LayOutSideDocBar(const TDocBarSideInput& in) {
  using namespace DocBarMetric;
  const int32_t s = in.Scale;
  const int32_t e = DocBarPixels(Margin, s), b = DocBarPixels(Frame, s), rowHeight = DocBarPixels(RowHeight, s);
  const int32_t arrow = DocBarPixels(ArrowWidth, s);
  TDocBarLayout out;
  const int32_t n = in.Count;
  out.Buttons.assign(static_cast<size_t>(std::max(0, n)), TRect{});
  if (n <= 0 || in.Width <= 0 || in.Height <= 0) return out;
  // A left bar gives up one more pixel for the separating line on its right edge.
  const int32_t buttonWidth = in.Width - b - (in.Left ? 1 : 0);
  int32_t top = e;
  if (n * rowHeight <= in.Height - b) {
    out.PerRow = n;
    out.Shown = n;
  } else {
    // The rows that fit between the arrows; the up arrow takes half of what is left over.
    const int32_t between = in.Height - b - 2 * arrow;
    out.PerRow = std::max(1, between / rowHeight);
    out.Shown = std::min(n, out.PerRow);
    const int32_t spare = std::max(0, between - out.PerRow * rowHeight);
    out.FirstVisible = std::clamp(in.FirstVisible, 0, n - out.Shown);
    if (in.EnsureActiveVisible && in.Active >= 0) {
      if (in.Active < out.FirstVisible) out.FirstVisible = in.Active;
      if (in.Active >= out.FirstVisible + out.Shown) out.FirstVisible = in.Active - out.Shown + 1;
    }
    out.Arrows = true;
    out.Back = {e, e, e + buttonWidth, e + arrow + spare / 2};
    // The buttons begin where the enlarged up arrow ends and the down arrow follows the last one,
    // so no gap opens between arrows and buttons.
    top = out.Back.Bottom;
    out.Forward = {e, top + out.Shown * rowHeight, e + buttonWidth, top + out.Shown * rowHeight + arrow};
    out.BackEnabled = out.FirstVisible > 0;
    out.ForwardEnabled = out.FirstVisible + out.Shown < n;
  }
  for (int32_t k = 0; k < out.Shown; ++k) {
    const int32_t y = top + k * rowHeight;
    out.Buttons[static_cast<size_t>(out.FirstVisible + k)] = {e, y, e + buttonWidth, y + rowHeight};
  }
  return out;
}

// This layout does not scroll: it places Count buttons, however many rows that takes, so the
// caller must first limit the count to what has room. The bar's height is no input.
TDocBarLayout LayOutEmbeddedDocBar(const TDocBarEmbeddedInput& in) {
  using namespace DocBarMetric;
  const int32_t e = DocBarPixels(Margin, in.Scale), rowHeight = DocBarPixels(RowHeight, in.Scale);
  TDocBarLayout out;
  out.Buttons.assign(static_cast<size_t>(std::max(0, in.Count)), TRect{});
  if (in.Width <= 0) return out;
  out.PerRow = std::max(1, in.PerRow);
  out.Shown = std::max(0, in.Count);
  const int32_t buttonWidth = std::max(1, (in.Width - 2 * e) / out.PerRow);
  for (int32_t k = 0; k < out.Shown; ++k) {
    const int32_t x = e + (k % out.PerRow) * buttonWidth, y = e + (k / out.PerRow) * rowHeight;
    out.Buttons[static_cast<size_t>(k)] = {x, y, x + buttonWidth, y + rowHeight};
  }
  if (in.More) {
    // The "More" button takes a row of its own across the width, below the last row even if that
    // is short: 7 buttons at 3 per row fill (7 + 2) / 3 = 3 rows, so it stands in the fourth.
    const int32_t y = e + (out.Shown + out.PerRow - 1) / out.PerRow * rowHeight;
    out.More = {e, y, in.Width - e, y + rowHeight};
  }
  return out;
}

// Each button gets about 120 design pixels or more: a width of 500 at a scale of 96 holds 4. A
// narrower bar still has one per row.
int32_t EmbeddedDocBarPerRow(int32_t width, int32_t scale) { return std::max(1, width / DocBarPixels(120, scale)); }

int32_t OverflowDocBarCapacity(int32_t perRow, int32_t screenHeight, int32_t scale) {
  // The overflow bar may take about half the screen, but no more than 15 rows. With rows of 22
  // pixels, a screen of 768 gives 384 / 22 = 17, limited to 15.
  const int32_t rows = std::clamp(screenHeight / 2 / DocBarPixels(DocBarMetric::RowHeight, scale), 1, 15);
  return rows * std::max(1, perRow);
}

int32_t DocBarPosition() { return DocBarSetting(1, DocBarPlace::Embedded, DocBarPlace::Right); }
int32_t DocBarRows() { return DocBarSetting(2, 1, 5); }
int32_t DocBarSideWidth() {
  const int32_t smallest = ScaleDesignPixels(60);
  // A stored width of zero means that none was chosen, and the default applies; a very small one
  // is raised to the same minimum that resizing by mouse keeps.
  const int32_t width = ViewOptions().DocBarWidth > 0 ? ViewOptions().DocBarWidth : ScaleDesignPixels(120);
  return std::max(smallest, width);
}

String FitDocBarCaption(TControlText& text, StringView name, int32_t buttonWidth) {
  const int32_t room = buttonWidth - ScaleDesignPixels(DocBarMetric::CaptionReserve);
  if (text.Width(name) <= room) return String(name);
  // Characters go from the end until the rest fits together with the dots. If nothing fits, the
  // dots alone come back, even where they are wider than the room.
  String cut(name);
  while (!cut.empty() && text.Width(cut + u"...") > room) cut.pop_back();
  return cut + u"...";
}

// A main bar given here makes this object that bar's overflow bar: many methods test MainBar to
// pass the work on or to refuse it. The bar takes no focus, so a click on it leaves the keyboard
// where it was.
TDocBar::TDocBar(platform::TWindow& parent, TDocBar* mainBar)
    : TWindow(&parent, platform::TWindowKind::Child),
      Text(std::make_unique<TControlText>()),
      MainBar(mainBar),
      Parent(parent) {
  if (MainBar) Place = DocBarPlace::Embedded;
  SetTakesFocus(false);
  DropTarget = std::make_unique<TDocBarDropTarget>(*this);
  platform::AcceptDataDrops(*this, DropTarget.get());
}

// The window is taken off the drop registration while the drop target still exists, as the members
// are destroyed after this body.
TDocBar::~TDocBar() { platform::AcceptDataDrops(*this, nullptr); }

int32_t TDocBar::BarHeight() const {
  // The rows, a margin above and below them, and one pixel for the separating line.
  return Rows * ScaleDesignPixels(DocBarMetric::RowHeight) + 2 * ScaleDesignPixels(DocBarMetric::Margin) + 1;
}

// Turned buttons make the side bar as wide as its columns, like a top bar's height.
int32_t TDocBar::BarWidth() const { return TurnedButtons() ? BarHeight() : SideWidth; }

void TDocBar::SetPlace(int32_t position, int32_t rows, int32_t sideWidth) {
  const TDocBarOptions options = DocBarOptions();
  const int32_t place = std::clamp(position, DocBarPlace::Embedded, DocBarPlace::Right);
  const bool turned = AtSideOf(place) && options.VerticalButtons;
  // Just top and bottom bars and turned side bars have several rows or columns; the others count
  // as one, so a change of the stored rows does not make them lay out again.
  const int32_t shownRows = place == DocBarPlace::Embedded || (AtSideOf(place) && !turned) ? 1 : std::clamp(rows, 1, 5);
  // The comparison must come before the fields are overwritten below, because it and TurnedButtons
  // look at the state the bar has had until now.
  const bool same = place == Place && shownRows == Rows && sideWidth == SideWidth && turned == TurnedButtons() &&
                    options.Centered == Centered && options.Extensions == ShowExtensions && options.Sorted == Sorted;
  Centered = options.Centered;
  ShowExtensions = options.Extensions;
  Sorted = options.Sorted;
  MaximumWidth = options.MaximumWidth;
  if (same) return;
  Place = place;
  Rows = shownRows;
  SideWidth = sideWidth;
  VerticalButtons = options.VerticalButtons;
  if (Place != DocBarPlace::Embedded && Overflow) Overflow->Hide();
  // Another place or size can push the active button out of sight, so it is brought back into
  // view.
  Relayout(true);
}

// How high the overflow bar must be for this width, or zero if it is not needed; the overflow bar
// itself also answers zero. With 20 documents, 4 per row and 2 embedded rows, 12 are left over,
// which take 3 rows. If the capacity were 8, they would take 2 rows and a third for "More".
int32_t TDocBar::OverflowHeight(int32_t width) const {
  if (Place != DocBarPlace::Embedded || MainBar) return 0;
  // Scaling 96 design pixels yields the scale that DocBarPixels divides by 96; the layouts below
  // receive it in the same way.
  const int32_t scale = ScaleDesignPixels(96);
  const int32_t perRow = EmbeddedDocBarPerRow(width, scale);
  const int32_t rest = static_cast<int32_t>(Docs.size()) - perRow * EmbeddedRows(EmbeddedSlot.Height());
  if (rest <= 0) return 0;
  const int32_t capacity = OverflowDocBarCapacity(perRow, DocBarScreenHeight(), scale);
  const int32_t rows = (std::min(rest, capacity) + perRow - 1) / perRow + (rest > capacity ? 1 : 0);
  return rows * DocBarPixels(DocBarMetric::RowHeight, scale) + 2 * DocBarPixels(DocBarMetric::Margin, scale);
}

void TDocBar::FillOverflow(const std::vector<TDoc*>& documents, int32_t perRow) {
  const int32_t capacity = OverflowDocBarCapacity(perRow, DocBarScreenHeight(), ScaleDesignPixels(96));
  // Documents beyond the capacity get no button here and are reached through "More". The smaller
  // of the two counts keeps the end of the range within the list.
  Docs.assign(documents.begin(), documents.begin() + std::min<ptrdiff_t>(capacity, std::ssize(documents)));
  TDocBarEmbeddedInput input;
  input.Count = static_cast<int32_t>(Docs.size());
  // The overflow bar runs across the window below the band; its buttons stand right below
  // the embedded bar's, as wide as those.
  const int32_t shift = MainBar ? MainBar->Bounds().Left - Bounds().Left : 0;
  input.Width = MainBar ? MainBar->ClientSize().Width : ClientSize().Width;
  input.PerRow = perRow;
  input.More = std::ssize(documents) > capacity;
  input.Scale = ScaleDesignPixels(96);
  Placed = LayOutEmbeddedDocBar(input);
  const auto moved = [shift](TRect& r) {
    if (r.Right > r.Left) r = {r.Left + shift, r.Top, r.Right + shift, r.Bottom};
  };
  for (TRect& r : Placed.Buttons) moved(r);
  moved(Placed.More);
  Invalidate();
}

void TDocBar::Rebuild(const std::vector<TDoc*>& documents, TDoc* active) {
  // Only a newly active document is scrolled into view: a refresh pass must not undo the
  // user's scrolling.
  const bool activeChanged = active != Active || documents.size() != Docs.size();
  Docs = documents;
  Active = active;
  // A document that closed leaves the selection; the rest keep the bar's order.
  std::vector<TDoc*> kept;
  // Walking Docs and not the old selection gives the bar's order and drops closed documents in one
  // go. Pointers are just compared here, so one that belongs to a closed document is not followed.
  for (TDoc* doc : Docs)
    if (std::find(SelectedDocs.begin(), SelectedDocs.end(), doc) != SelectedDocs.end()) kept.push_back(doc);
  SelectedDocs = kept;
  Relayout(activeChanged);
}

void TDocBar::SelectAll() {
  SelectedDocs = Docs;
  Invalidate();
  if (Overflow) Overflow->Invalidate();
}

void TDocBar::DeselectAll() {
  SelectedDocs.clear();
  Invalidate();
  if (Overflow) Overflow->Invalidate();
}

// Every change of documents, size, place or scroll position comes through here. The layout that
// fits the place is computed, the possibly corrected FirstVisible is taken back, and the window is
// marked for painting. With ensureActiveVisible false, the active button may stay out of sight.
void TDocBar::Relayout(bool ensureActiveVisible) {
  const auto active = std::find(Docs.begin(), Docs.end(), Active);
  // An active document that is not in the list gives -1, and the layouts then leave the scroll
  // position alone.
  const int32_t activeIndex = active == Docs.end() ? -1 : static_cast<int32_t>(active - Docs.begin());
  if (Place == DocBarPlace::Embedded) {
    // The main bar decides what its overflow bar shows.
    if (MainBar) {
      // The main bar fills this one through FillOverflow, which does not call Relayout, so the two
      // do not call each other in a circle.
      MainBar->Relayout(false);
      return;
    }
    const int32_t n = static_cast<int32_t>(Docs.size());
    TDocBarEmbeddedInput input;
    input.Width = ClientSize().Width;
    input.PerRow = EmbeddedDocBarPerRow(input.Width, ScaleDesignPixels(96));
    // As many rows as the band's height holds; the rest go to the overflow bar.
    const int32_t here = input.PerRow * EmbeddedRows(ClientSize().Height);
    input.Count = std::min(n, here);
    input.Scale = ScaleDesignPixels(96);
    Placed = LayOutEmbeddedDocBar(input);
    // Entries without a place are added as empty rectangles, because painting and hit testing
    // index Buttons for every document in Docs.
    Placed.Buttons.resize(Docs.size());
    FirstVisible = 0;
    Invalidate();
    if (n > here) {
      if (!Overflow) Overflow = std::make_unique<TDocBar>(Parent, this);
      Overflow->FillOverflow(std::vector<TDoc*>(Docs.begin() + here, Docs.end()), input.PerRow);
    } else if (Overflow) {
      // The overflow bar is kept for later use but emptied. Both lists go together, as one is
      // indexed by the other.
      Overflow->Docs.clear();
      Overflow->Placed = {};
    }
    return;
  }
  if (TurnedButtons()) {
    TDocBarLayoutInput input;
    input.Count = static_cast<int32_t>(Docs.size());
    input.Rows = Rows;
    // The column runs down the bar, so the bar's height is the length that the buttons share.
    input.Width = ClientSize().Height;
    input.Active = activeIndex;
    input.FirstVisible = FirstVisible;
    input.Centered = Centered;
    input.EnsureActiveVisible = ensureActiveVisible;
    input.Scale = ScaleDesignPixels(96);
    Placed = LayOutVerticalDocBar(input, Place == DocBarPlace::Left);
    FirstVisible = Placed.FirstVisible;
    Invalidate();
    return;
  }
  if (AtSide()) {
    TDocBarSideInput side;
    side.Count = static_cast<int32_t>(Docs.size());
    side.Width = ClientSize().Width;
    side.Height = ClientSize().Height;
    side.Left = Place == DocBarPlace::Left;
    side.Active = activeIndex;
    side.FirstVisible = FirstVisible;
    side.EnsureActiveVisible = ensureActiveVisible;
    side.Scale = ScaleDesignPixels(96);
    Placed = LayOutSideDocBar(side);
    FirstVisible = Placed.FirstVisible;
    Invalidate();
    return;
  }
  TDocBarLayoutInput input;
  input.Count = static_cast<int32_t>(Docs.size());
  input.Rows = Rows;
  input.Width = ClientSize().Width;
  input.Active = activeIndex;
  input.FirstVisible = FirstVisible;
  input.Centered = Centered;
  input.EnsureActiveVisible = ensureActiveVisible;
  input.Scale = ScaleDesignPixels(96);
  Placed = LayOutTopDocBar(input);
  FirstVisible = Placed.FirstVisible;
  Invalidate();
}

String TDocBar::ShownName(const TDoc& doc) const {
  String name(DocBarFileName(doc));
  if (!ShowExtensions)
    if (const size_t dot = name.find_last_of(u'.'); dot != String::npos && dot > 0) name.resize(dot);
  return name;
}

void TDocBar::OnResize(TSize) { Relayout(true); }

void TDocBar::OnPaint(platform::TCanvas& canvas, const TRect&) {
  const TToolbarColors& colors = ToolbarColors();
  const TSize size = ClientSize();
  canvas.FillRect({0, 0, size.Width, size.Height}, colors.Base);
  // The line towards the document area.
  switch (Place) {
    case DocBarPlace::Bottom: canvas.FillRect({0, 0, size.Width, 1}, colors.Separator); break;
    case DocBarPlace::Left: canvas.FillRect({size.Width - 1, 0, size.Width, size.Height}, colors.Separator); break;
    case DocBarPlace::Right: canvas.FillRect({0, 0, 1, size.Height}, colors.Separator); break;
    default: canvas.FillRect({0, 0, size.Width, 1}, colors.Separator); break;
  }
  // Centres the text in a row's height. The same distance serves the turned buttons, which are
  // drawn lying with that height.
  const int32_t margin = (ScaleDesignPixels(DocBarMetric::RowHeight) - Text->Height()) / 2;
  for (size_t i = 0; i < Docs.size(); ++i) {
    const TRect r = Placed.Buttons[i];
    // An empty rectangle is a document scrolled out of sight or shown by the overflow bar.
    if (r.Right <= r.Left) continue;
    if (!TurnedButtons()) {
      PaintButton(canvas, i, r, r.Top + margin);
      if (static_cast<int32_t>(i) == HoverIndex) DrawDocBarCloseMark(canvas, r);
      continue;
    }
    // A turned button is drawn lying down, then turned a quarter clockwise pixel by pixel.
    platform::TSurface lying, standing;
    // The lying surface has the button's width and height exchanged. If either surface cannot be
    // allocated, this button is left out of the painting and the rest go on.
    if (!lying.Allocate(r.Height(), r.Width()) || !standing.Allocate(r.Width(), r.Height())) continue;
    PaintButton(lying.Canvas(), i, lying.Bounds(), margin);
    // The drawing must have reached the pixels before they are read one by one below.
    lying.Flush();
    // The lying top row ends up at the right edge and the lying left end at the top, so captions
    // read downwards: in a button 22 wide, column 21 takes row 0.
    for (int32_t y = 0; y < standing.Height(); ++y)
      for (int32_t x = 0; x < standing.Width(); ++x) standing.Row(y)[x] = lying.Row(standing.Width() - 1 - x)[y];
    canvas.CopyFrom(r, standing, {0, 0});
    // The mark is drawn after the turning, straight on the bar, so it stands in the top-right
    // corner here too.
    if (static_cast<int32_t>(i) == HoverIndex) DrawDocBarCloseMark(canvas, r);
  }
  if (Placed.Arrows) {
    DrawDocBarArrow(canvas, Placed.Back, false, AtSide(), Placed.BackEnabled, colors.Face);
    DrawDocBarArrow(canvas, Placed.Forward, true, AtSide(), Placed.ForwardEnabled, colors.Face);
  }
  if (Placed.More.Right > Placed.More.Left) {
    const TRect& r = Placed.More;
    canvas.FillRect(r, colors.Face);
    canvas.FrameRect(r, colors.Separator);
    Text->Draw(canvas, r.Left + (r.Width() - Text->Width(kMoreDocuments)) / 2, r.Top + margin, kMoreDocuments,
               kPlainCaption);
  }
  if (PersonalizeHighlighted(PersonalizeBit::DocBar)) DrawPersonalizeHighlight(canvas, size);
}

// The rectangle is in the coordinates of the given canvas, which is the bar itself or the surface
// of a turned button, so nothing here may use the button's entry in Placed.
void TDocBar::PaintButton(platform::TCanvas& canvas, size_t index, const TRect& r, int32_t textTop) {
  const TToolbarColors& colors = ToolbarColors();
  const TDoc& doc = *Docs[index];
  const std::vector<TDoc*>& chosen = SelectionList();
  const bool selected = std::find(chosen.begin(), chosen.end(), &doc) != chosen.end();
  canvas.FillRect(r, &doc == ActiveOfBar() ? kPressedFace : colors.Face);
  canvas.FrameRect(r, selected ? kSelectedFrame : colors.Separator);
  // A second frame one pixel further in makes the selected button's border two pixels wide.
  if (selected) canvas.FrameRect({r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1}, kSelectedFrame);
  // A small page stands for the document's icon.
  const int32_t icon = ScaleDesignPixels(16), iconMargin = (r.Height() - icon) / 2;
  // The page is narrower than high: an icon of 16 loses 2 pixels on each side and is drawn 12
  // wide.
  const TRect page{r.Left + iconMargin + icon / 8, r.Top + iconMargin, r.Left + iconMargin + icon - icon / 8,
                   r.Top + iconMargin + icon};
  canvas.FillRect(page, 0xFFFFFF);
  canvas.FrameRect(page, 0x606060);
  const String caption = FitDocBarCaption(*Text, ShownName(doc), r.Width());
  Text->Draw(canvas, r.Left + icon + 2 * iconMargin, textTop, caption, doc.Modified() ? kModifiedCaption : kPlainCaption);
}

// The edge that can be dragged is the one towards the document area, as the opposite edge is fixed
// to the window's side. Embedded and overflow bars have none; their size follows from the
// documents and the band.
bool TDocBar::OnSizingEdge(TPoint at) const {
  if (MainBar || Place == DocBarPlace::Embedded) return false;
  const TSize size = ClientSize();
  const int32_t e = ScaleDesignPixels(DocBarMetric::Margin);
  switch (Place) {
    case DocBarPlace::Top: return at.Y >= size.Height - e;
    case DocBarPlace::Bottom: return at.Y < e;
    case DocBarPlace::Left: return at.X >= size.Width - e;
    default: return at.X < e;
  }
}

// The pointer's distance from the outer edge sets the rows, the columns of turned buttons,
// or a side bar's width; the main window lays itself out again for the new size.
void TDocBar::ResizeTo(TPoint at) {
  // Measured on the screen, because the bar's own origin moves while a bottom or right bar is
  // resized. With the outer edge at 900 and the pointer at 850, the extent is 50.
  const TPoint screen = ClientToScreen(at);
  const int32_t extent = std::abs((AtSide() ? screen.X : screen.Y) - OuterEdge);
  TViewOptions& view = ViewOptions();
  if (AtSide() && !TurnedButtons()) {
    // The inner maximum keeps the upper limit from falling below the lower one on a narrow screen,
    // which std::clamp does not permit.
    const int32_t width = std::clamp(extent, ScaleDesignPixels(60), std::max(ScaleDesignPixels(60), DocBarWidestSide()));
    if (width == view.DocBarWidth) return;
    view.DocBarWidth = width;
  } else {
    const int32_t rows = DocBarRowsForExtent(extent, ScaleDesignPixels(96));
    // Many moves within the same row change nothing and must not make the whole window lay itself
    // out again.
    if (rows == view.DocBar[2]) return;
    view.DocBar[2] = static_cast<uint8_t>(rows);
  }
  if (TMainForm* main = GetMainForm()) main->RefreshDocBar();
  RequestUIUpdate();
}

void TDocBar::OnMouseDown(platform::TMouseButton button, platform::TShiftState, TPoint at) {
  if (button != platform::TMouseButton::Left) return;
  // What an earlier press may have left is cleared first; an index of -1 means that no document
  // button is held, as for a press on an arrow.
  PressedIndex = -1;
  Dragging = false;
  if (OnSizingEdge(at)) {
    Resizing = true;
    const TSize size = ClientSize();
    // The outer edge is fixed once at the press, in screen coordinates: the far side for a right
    // or bottom bar, the near side for a left or top one. ResizeTo measures from it.
    const TPoint outer = ClientToScreen({Place == DocBarPlace::Right ? size.Width : 0,
                                         Place == DocBarPlace::Bottom ? size.Height : 0});
    OuterEdge = AtSide() ? outer.X : outer.Y;
    SetCapture();
    return;
  }
  for (size_t i = 0; i < Docs.size(); ++i)
    if (PointInDocBarRect(Placed.Buttons[i], at)) PressedIndex = static_cast<int32_t>(i);
  PressPoint = at;
  // Capture brings the moves and the release to the bar even outside its window, which dragging a
  // document off the bar depends on.
  if (PressedIndex >= 0) SetCapture();
}

int32_t TDocBar::ButtonIndexAt(TPoint at) const {
  // Both lengths are tested, so a layout with fewer rectangles than documents is not read past its
  // end.
  for (size_t i = 0; i < Docs.size() && i < Placed.Buttons.size(); ++i)
    if (Placed.Buttons[i].Right > Placed.Buttons[i].Left && PointInDocBarRect(Placed.Buttons[i], at))
      return static_cast<int32_t>(i);
  return -1;
}

TDoc* TDocBar::DocumentAt(TPoint at) const {
  const int32_t index = ButtonIndexAt(at);
  return index < 0 ? nullptr : Docs[static_cast<size_t>(index)];
}

TDoc* TDocBar::HoveredDocument() const {
  // The index may be left over from a longer list of documents, hence the upper bound.
  return HoverIndex >= 0 && HoverIndex < static_cast<int32_t>(Docs.size()) ? Docs[static_cast<size_t>(HoverIndex)]
                                                                           : nullptr;
}

void TDocBar::SetHoverIndex(int32_t index) {
  if (index == HoverIndex) return;
  HoverIndex = index;
  Invalidate();
}

// Asks where the pointer really is, and takes the close mark away if it is no longer over the same
// button, or if the bar is hidden. A leave message alone does not clear the mark.
void TDocBar::CheckHover() {
  if (Overflow) Overflow->CheckHover();
  if (HoverIndex < 0) return;
  const std::optional<TPoint> pointer = platform::PointerScreenPosition();
  const TRect client = platform::ClientScreenRect(*this);
  const bool stillOver = pointer && IsVisible() &&
                         ButtonIndexAt({pointer->X - client.Left, pointer->Y - client.Top}) == HoverIndex;
  if (!stillOver) SetHoverIndex(-1);
}

void TDocBar::OnMouseLeave() { CheckHover(); }

platform::IDropTarget& TDocBar::DataDropTarget() { return *DropTarget; }

void TDocBar::OnMouseMove(platform::TShiftState shift, TPoint at) {
  // The close mark follows the pointer just while no button is held and no press or resizing is
  // under way.
  if (!(shift & (platform::ShiftState::Left | platform::ShiftState::Right)) && PressedIndex < 0 && !Resizing)
    SetHoverIndex(ButtonIndexAt(at));
  if (Resizing) {
    ResizeTo(at);
    return;
  }
  if (PressedIndex < 0) {
    SetCursor(!OnSizingEdge(at) ? platform::TCursorShape::Arrow
              : AtSide()        ? platform::TCursorShape::SizeWE
                                : platform::TCursorShape::SizeNS);
    return;
  }
  // The overflow bar's buttons are clicked, not dragged.
  if (Dragging || MainBar) return;
  // Movement along one axis is enough: 3 pixels both ways is still a click, 4 pixels one way is a
  // drag.
  if (std::abs(at.X - PressPoint.X) >= kDocBarDragDistance || std::abs(at.Y - PressPoint.Y) >= kDocBarDragDistance) {
    Dragging = true;
    // Sorted buttons keep the order of their names: a drag can only close a document.
    SetCursor(Sorted ? platform::TCursorShape::No : platform::TCursorShape::DragMove);
  }
}

// Ends a press, a drag or a resizing without carrying out what the release would have done. Sizes
// that the resizing has already stored remain.
void TDocBar::OnCancelMode() {
  if (HasCapture()) ReleaseCapture();
  PressedIndex = -1;
  Dragging = false;
  Resizing = false;
  SetCursor(platform::TCursorShape::Arrow);
  Invalidate();
}

// The result is a gap between buttons, counted as the index of the button after it; -1 means
// outside the bar or no shown button. With three buttons 100 wide in one row, the middles are 50,
// 150 and 250, so 160 gives slot 2, and beyond 250 it is 3.
int32_t TDocBar::DropSlotAt(TPoint at) const {
  const TSize size = ClientSize();
  if (at.X < 0 || at.Y < 0 || at.X >= size.Width || at.Y >= size.Height) return -1;
  int32_t last = -1;
  for (size_t i = 0; i < Docs.size(); ++i) {
    const TRect& r = Placed.Buttons[i];
    if (r.Right <= r.Left) continue;
    last = static_cast<int32_t>(i);
    // A side bar: the first button whose middle lies below the pointer.
    if (AtSide()) {
      if ((r.Top + r.Bottom) / 2 > at.Y) return static_cast<int32_t>(i);
      continue;
    }
    // On the pointer's row, the first button whose middle lies right of the pointer.
    if (at.Y >= r.Top && at.Y < r.Bottom && (r.Left + r.Right) / 2 > at.X) return static_cast<int32_t>(i);
  }
  return last < 0 ? -1 : last + 1;
}

// Reads PressedIndex, which must still name a document in Docs. A release on the bar moves the
// document, one well away from it closes the document, and one just beside it does nothing.
void TDocBar::EndButtonDrag(TPoint at) {
  TDoc& dragged = *Docs[static_cast<size_t>(PressedIndex)];
  const int32_t slot = DropSlotAt(at);
  TDocDispatcher* documents = GetDocDispatcher();
  if (!documents) return;
  if (slot >= 0) {
    // Its own place (before or after itself) changes nothing; sorted buttons keep their order.
    if (Sorted || slot == PressedIndex || slot == PressedIndex + 1) return;
    // Taking the document out moves the later ones down by one, so a slot behind it is reduced:
    // from index 1 to slot 4 the new index is 3.
    documents->MoveDocument(dragged, slot > PressedIndex ? slot - 1 : slot);
    if (TMainForm* main = GetMainForm()) main->RefreshDocBar();
    RequestUIUpdate();
    return;
  }
  // Far enough off the bar, the drag closes the document.
  const TSize size = ClientSize();
  // Twice the drag distance, 8 pixels, forms a border around the bar in which a release is
  // ignored, so a small slip does not close a document.
  const int32_t margin = 2 * kDocBarDragDistance;
  const bool near = at.X >= -margin && at.Y >= -margin && at.X < size.Width + margin && at.Y < size.Height + margin;
  if (near) return;
  // The close command works on the active document, so the dragged one must be activated first.
  documents->ActivateDocument(dragged);
  ExecuteCommand(kCloseActiveDocumentCommand);
}

void TDocBar::OnMouseUp(platform::TMouseButton button, platform::TShiftState shift, TPoint at) {
  if (Resizing) {
    // Whichever button ends the resizing, it opens no menu.
    Resizing = false;
    if (HasCapture()) ReleaseCapture();
    SetCursor(platform::TCursorShape::Arrow);
    return;
  }
  if (button == platform::TMouseButton::Right) {
    if (MainBar)
      MainBar->RunBarMenu(ClientToScreen(at));
    else
      RunBarMenu(ClientToScreen(at));
    return;
  }
  if (button != platform::TMouseButton::Left) return;
  if (HasCapture()) ReleaseCapture();
  // The documents may have changed while the button was held, so the index is checked again before
  // it is used.
  const bool dragged = Dragging && PressedIndex >= 0 && PressedIndex < static_cast<int32_t>(Docs.size());
  const int32_t pressed = PressedIndex;
  Dragging = false;
  PressedIndex = -1;
  if (dragged) {
    SetCursor(platform::TCursorShape::Arrow);
    // The state was cleared above for every way out of this method; the index is put back just for
    // the call that needs it.
    PressedIndex = pressed;
    EndButtonDrag(at);
    PressedIndex = -1;
    return;
  }
  const auto inside = [&](const TRect& r) { return at.X >= r.Left && at.X < r.Right && at.Y >= r.Top && at.Y < r.Bottom; };
  if (Placed.Arrows && (inside(Placed.Back) || inside(Placed.Forward))) {
    // A page of buttons less one, so the last one seen stays in sight.
    const int32_t step = std::max(1, Placed.Shown - 1) * (inside(Placed.Back) ? -1 : 1);
    const int32_t last = std::max(0, static_cast<int32_t>(Docs.size()) - Placed.Shown);
    FirstVisible = std::clamp(FirstVisible + step, 0, last);
    // Passing true would scroll straight back to the active document.
    Relayout(false);
    return;
  }
  if (inside(Placed.More)) {
    ExecuteCommand(kActivateDocumentCommand);
    return;
  }
  for (size_t i = 0; i < Docs.size(); ++i)
    if (inside(Placed.Buttons[i])) {
      // The main bar has the whole document list and the selection; this bar holds just its own
      // share, in which a run from the active document could not be found.
      if (MainBar)
        MainBar->ClickDocument(*Docs[i], shift);
      else
        ClickDocument(*Docs[i], shift);
      return;
    }
}

// Shift adds the run from the active document to this one; Ctrl toggles this one (the
// active one joining first); a selection of one is no selection. Then the click activates.
void TDocBar::ClickDocument(TDoc& doc, platform::TShiftState shift) {
  // A document that is not in the bar gives the size of Docs, which the check for Shift uses to
  // leave out a run without a start.
  const auto indexOf = [&](const TDoc* d) { return std::find(Docs.begin(), Docs.end(), d) - Docs.begin(); };
  if (shift & platform::ShiftState::Shift) {
    const auto from = indexOf(Active), to = indexOf(&doc);
    if (from < static_cast<std::ptrdiff_t>(Docs.size()))
      for (auto i = std::min(from, to); i <= std::max(from, to); ++i)
        if (std::find(SelectedDocs.begin(), SelectedDocs.end(), Docs[static_cast<size_t>(i)]) == SelectedDocs.end())
          SelectedDocs.push_back(Docs[static_cast<size_t>(i)]);
  } else if (shift & platform::ShiftState::Ctrl) {
    // With A active and nothing selected, Ctrl on C selects A and C; Ctrl on C again leaves A
    // alone, and the selection is cleared below.
    if (SelectedDocs.empty() && Active && Active != &doc) SelectedDocs.push_back(Active);
    const auto found = std::find(SelectedDocs.begin(), SelectedDocs.end(), &doc);
    if (found == SelectedDocs.end())
      SelectedDocs.push_back(&doc);
    else
      SelectedDocs.erase(found);
  }
  if (SelectedDocs.size() == 1) SelectedDocs.clear();
  // Clicks add documents in any order; sorting gives the commands on the selection the order of
  // the bar.
  std::stable_sort(SelectedDocs.begin(), SelectedDocs.end(),
                   [&](const TDoc* a, const TDoc* b) { return indexOf(a) < indexOf(b); });
  if (TDocDispatcher* documents = GetDocDispatcher()) documents->ActivateDocument(doc);
  Active = &doc;
  Relayout(true);
  RequestUIUpdate();
}

void TDocBar::RunBarMenu(TPoint screenPoint) {
  // The commands that need a selection are enabled from two documents on.
  const bool several = SelectedDocs.size() > 1;
  const int32_t place = DocBarPosition();
  std::vector<platform::TMenuItem> items = {
      {DocBarCommand::ShowHide, "&Hide Document Bar"},
      {0, ""},
      {DocBarCommand::PlaceFirst, "&Embedded in Toolbars", place == DocBarPlace::Embedded},
      {DocBarCommand::PlaceFirst + 1, "&Top", place == DocBarPlace::Top},
      {DocBarCommand::PlaceFirst + 2, "&Bottom", place == DocBarPlace::Bottom},
      {DocBarCommand::PlaceFirst + 3, "&Left", place == DocBarPlace::Left},
      {DocBarCommand::PlaceFirst + 4, "&Right", place == DocBarPlace::Right},
      {0, ""},
      {DocBarCommand::FileExtensions, "File &Extensions", DocBarOptionChecked(DocBarCommand::FileExtensions)},
      {DocBarCommand::SortButtons, "&Sort Buttons", DocBarOptionChecked(DocBarCommand::SortButtons)},
      {0, ""},
      {DocBarCommand::SelectAll, "Sele&ct All Documents"},
      {DocBarCommand::DeselectAll, "&Deselect All Documents", false, several},
      {0, ""},
      {DocBarCommand::SaveAsProject, "Save As Document &Project...", false, several},
      {DocBarCommand::Combine, "Co&mbine Into One Document", false, several},
      {DocBarCommand::WordCount, "&Word Count...", false, several},
  };
  // The options that do not apply to the bar where it stands are left out of the menu.
  const std::pair<int32_t, const char*> placeOptions[] = {{DocBarCommand::VerticalButtons, "&Vertical Buttons"},
                                                          {DocBarCommand::CenteredButtons, "Ce&ntered Buttons"},
                                                          {DocBarCommand::MaximumWidth, "&Maximum Width"}};
  // Position 10 is right behind the sort item and before the separator, so this number depends on
  // the list above. Each insertion can move the vector's storage, which is why the position is
  // taken anew from its result.
  auto at = items.begin() + 10;
  for (const auto& [command, caption] : placeOptions)
    if (DocBarOptionApplies(command)) at = items.insert(at, {command, caption, DocBarOptionChecked(command)}) + 1;
  // Through the command manager, so the menu and the program's other callers of these
  // commands meet the same availability rules.
  ExecuteCommand(platform::TrackPopupMenu(items, screenPoint, this));
}

void TDocBar::RunBarCommand(int32_t command) {
  switch (command) {
    case DocBarCommand::SelectAll: SelectAll(); break;
    case DocBarCommand::DeselectAll: DeselectAll(); break;
    case DocBarCommand::WordCount: ShowSelectedDocumentsStatistics(SelectedDocs); break;
    // Here and in most cases below a copy is passed, because the command may open or close
    // documents, and a Rebuild during it replaces SelectedDocs.
    case DocBarCommand::Combine: CombineSelectedDocuments(std::vector<TDoc*>(SelectedDocs)); break;
    case DocBarCommand::SaveAsProject: SaveSelectedAsDocumentProject(std::vector<TDoc*>(SelectedDocs)); break;
    case DocBarCommand::SaveAsZip: SaveDocumentsAsZipCommand(std::vector<TDoc*>(SelectedDocs)); break;
    case DocBarCommand::SendByMail: SendDocumentsByMail(std::vector<TDoc*>(SelectedDocs)); break;
    case DocBarCommand::SendByMailZipped: SendDocumentsByMailZipped(std::vector<TDoc*>(SelectedDocs)); break;
    case DocBarCommand::CloseAndDelete: CloseAndDeleteDocuments(GetDeletableDocuments(true)); break;
    case DocBarCommand::Close: CloseSelectedDocuments(std::vector<TDoc*>(SelectedDocs)); break;
    default: break;
  }
}

namespace {

// Shows or hides the bar, or puts it at another edge; the main window lays itself out again.
void RunDocBarViewCommand(int32_t id) {
  // An id that is neither the switch nor an option is taken as a place, PlaceFirst + 3 giving 3,
  // so callers must have tested it with IsDocBarViewCommand.
  TViewOptions& view = ViewOptions();
  if (id == DocBarCommand::ShowHide)
    view.DocBar[0] = view.DocBar[0] ? 0 : 1;
  else if (const uint32_t flag = DocBarOptionFlag(id))
    view.Flags ^= flag;
  else
    view.DocBar[1] = static_cast<uint8_t>(id - DocBarCommand::PlaceFirst);
  if (TMainForm* form = GetMainForm()) form->RefreshDocBar();
  RequestUIUpdate();
}

bool IsDocBarViewCommand(int32_t id) {
  return id == DocBarCommand::ShowHide || (id >= DocBarCommand::PlaceFirst && id <= DocBarCommand::PlaceLast) ||
         DocBarOptionFlag(id) != 0;
}

// The bar's commands on the selected documents, as the command manager runs them.
class TDocBarSelectionCommands final : public TFrontExecutor {
 public:
  using TFrontExecutor::TFrontExecutor;

 protected:
  bool Claims(int32_t id) const override {
    // The test is by range, so the selection commands' numbers must stay together from SelectAll
    // to CloseAndDelete.
    return (id >= DocBarCommand::SelectAll && id <= DocBarCommand::CloseAndDelete) || IsDocBarViewCommand(id);
  }
  void Run(int32_t id, const TVarCommandParam*) override {
    if (IsDocBarViewCommand(id)) {
      RunDocBarViewCommand(id);
      return;
    }
    if (TMainForm* form = GetMainForm()) form->DocBar().RunBarCommand(id);
  }
  // How many documents are open or selected is a rule of the whole program.
  bool Allowed(int32_t) override { return GetMainForm() != nullptr; }
};

}  // namespace

void InstallDocBarCommands(TCommandManager& manager) {
  // The same executor goes into two chains, since it claims both selection and view commands and
  // Run tells them apart.
  PutExecutorInFront<TDocBarSelectionCommands>(manager, TCommandRange::FileTools);
  // The place and visibility commands are view commands: their range has its own chain.
  PutExecutorInFront<TDocBarSelectionCommands>(manager, TCommandRange::View);
}

}  // namespace qlx

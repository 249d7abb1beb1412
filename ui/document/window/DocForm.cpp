#include "ui/document/window/DocForm.h"

#include "ui/document/mouse/HeaderFooterEditing.h"
#include "proofing/checking/BackgroundSpelling.h"
#include "ui/document/commands/ViewOptionCommands.h"

#include "engine/operations/statistics/EditingTime.h"
#include "engine/layout/view/CaretPlacement.h"
#include "engine/writers/saving/SafeCopies.h"
#include "engine/layout/pagination/DocLayout.h"
#include "engine/layout/pagination/Pagination.h"
#include "engine/layout/view/ViewPagePainter.h"
#include "engine/layout/view/ViewPainter.h"
#include "engine/layout/view/ViewScrolling.h"
#include "engine/model/document/Doc.h"
#include "engine/model/fonts/FontRegistry.h"
#include "engine/operations/undo/Operation.h"
#include "engine/operations/undo/OperationDispatcher.h"
#include "engine/operations/selection/SelectionModel.h"
#include "engine/operations/selection/SelectionQueries.h"
#include "engine/operations/selection/ViewStates.h"
#include "engine/operations/text/Typing.h"
#include "foundation/settings/OptionRecords.h"
#include "engine/operations/formatting/InsertionFormat.h"
#include "engine/writers/saving/SaveDispatcher.h"
#include "ui/document/files/SaveCommands.h"
#include "foundation/startup/GlobalManagers.h"
#include "foundation/controls/ScrollBarEx.h"
#include "foundation/forms/MessageDialogs.h"
#include "foundation/units/Scaling.h"
#include "platform/Process.h"
#include "platform/Canvas.h"
#include "platform/CharClass.h"
#include "platform/FileDrop.h"
#include "platform/Paths.h"
#include "platform/Screens.h"
#include "platform/SystemColors.h"
#include "platform/SystemMetrics.h"
#include "ui/document/keys/CharacterCodes.h"
#include "ui/document/keys/TypedCharFollowUps.h"
#include "ui/document/keys/DocContextKeys.h"
#include "ui/document/keys/FastNavigation.h"
#include "ui/document/files/DocDispatcher.h"
#include "ui/document/mouse/DocDragDrop.h"
#include "ui/document/mouse/DocMouse.h"
#include "ui/document/files/DroppedFiles.h"
#include "ui/document/window/SplitWindow.h"
#include "ui/document/window/SpotlightMode.h"
#include "ui/document/window/Ruler.h"
#include "ui/document/window/ScrollHint.h"
#include "ui/document/window/SideBySideView.h"
#include "ui/document/window/ViewPaletteColours.h"
#include "ui/document/window/WhiteSpaceView.h"
#include "ui/document/window/RefreshRequest.h"
#include "ui/shell/bars/MenuBar.h"
#include "ui/document/window/FullScreenElements.h"
#include "ui/commands/CommandManager.h"
#include "ui/commands/HotKeyManager.h"
#include "ui/sounds/SoundEvents.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <optional>

namespace qlx {
namespace {

uint32_t gCaretBlinkInterval = 530;

constexpr int32_t kPagesPerIdleStep = 4;
constexpr uint32_t kPaginationInterval = 20;
// While pages come in the background the scroll bars follow a few times a second: following
// every step would redraw them all through the typing that follows an edit.
constexpr uint32_t kPaginationBarsInterval = 250;
constexpr int32_t kFilesDroppedSound = 10020;
constexpr int32_t kWheelLineStep = 16;  // pixels of one wheel line at 100 %
constexpr uint8_t kKeepTypingLanguageFlag = 47;

// The document window's own title strip (the document area's windows have no frame).
constexpr int32_t kSplitBoxDesignHeight = 7;
constexpr TColor kTitleStripColour = 0x9C6A3A;  // BGR
constexpr TColor kScrollCornerColour = 0xF0F0F0;

constexpr const char* kSaveChangesFormat = "Document \"%s\" has been modified. Save changes?";

TRect UnionOfRects(const TRect& a, const TRect& b) {
  if (a.IsEmpty()) return b;
  if (b.IsEmpty()) return a;
  return {std::min(a.Left, b.Left), std::min(a.Top, b.Top), std::max(a.Right, b.Right), std::max(a.Bottom, b.Bottom)};
}

TRect IntersectOfRects(const TRect& a, const TRect& b) {
  const TRect r{std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right), std::min(a.Bottom, b.Bottom)};
  return r.IsEmpty() ? TRect{} : r;
}

bool IsNavigationKey(platform::TVirtualKey key) { return key >= platform::Vk::Prior && key <= platform::Vk::Down; }

bool IsModifierKey(platform::TVirtualKey key) {
  return key == platform::Vk::Shift || key == platform::Vk::Control || key == platform::Vk::Menu;
}

}  // namespace

void SetCaretBlinkInterval(uint32_t milliseconds) { gCaretBlinkInterval = milliseconds; }
uint32_t CaretBlinkInterval() { return gCaretBlinkInterval; }

namespace {
bool gHorizontalRulerShown = true;
bool gVerticalRulerShown = true;
}  // namespace

void SetHorizontalRulerShown(bool shown) { gHorizontalRulerShown = shown; }
bool HorizontalRulerShown() { return gHorizontalRulerShown; }
void SetVerticalRulerShown(bool shown) { gVerticalRulerShown = shown; }
bool VerticalRulerShown() { return gVerticalRulerShown; }

TDocForm::TDocForm(platform::TWindow& area, TDoc& doc) : TDocumentFrame(area, doc.FileName), Doc(doc) {
  View_ = std::make_unique<TDocView>(doc, this);
  Pages = std::make_unique<TViewPagePainter>(*GetFontManager(), View_.get());
  Painter_ = std::make_unique<TViewPainter>(*View_, *Pages);
  TakeViewPaletteColours(doc, false, Painter_->Colours, Pages->Options);
  Navigator = std::make_unique<TCaretNavigator>(*View_);
  Mouse_ = std::make_unique<TDocMouse>(*this);
  Split_ = std::make_unique<TSplitWindow>(*this);
  DropTarget = std::make_unique<TDocDropTarget>(*this);
  platform::AcceptDataDrops(*this, DropTarget.get());
  VScroll = std::make_unique<TScrollBarExControl>(this, true);
  HScroll = std::make_unique<TScrollBarExControl>(this, false);
  HRuler = std::make_unique<TRuler>(this, *View_, false);
  VRuler = std::make_unique<TRuler>(this, *View_, true);
  HRuler->OnEdited = [this] {
    AfterEdit();
    RefreshRulers();
  };
  HRuler->OnGuide = [this](int32_t x) { Mouse_->ShowRulerGuide(x < 0 ? -1 : x + HRuler->Bounds().Left); };
  VRuler->OnEdited = HRuler->OnEdited;
  VRuler->OnGuide = [this](int32_t y) { Mouse_->ShowRulerGuideRow(y < 0 ? -1 : y + VRuler->Bounds().Top); };
  VScroll->Bar().OnScroll = [this] { ScrollBarChanged(true, VScroll->Bar().Position()); };
  HScroll->Bar().OnScroll = [this] { ScrollBarChanged(false, HScroll->Bar().Position()); };
  VScroll->Bar().OnThumbTrack = [this] { ShowScrollHint(VScroll->Bar().Position()); };
  VScroll->Bar().OnScrollEnd = [this] { HideScrollHint(); };
  HasUnsavedChanges = [this] { return Doc.Modified(); };
  OnCloseButton = [this] { CloseDocumentWindow(); };
  FileName = [this] { return Doc.FileName; };
  SetWantTabs(true);
  SetCursor(platform::TCursorShape::IBeam);
  platform::AcceptFileDropsAt(*this, [this](const platform::TFileDrop& drop) { DropFiles(drop.Paths, drop.At, drop.Ctrl); });
  UpdateTitle();
  ArrangeViewControls();
  if (WhiteSpaceHiddenOption()) ApplyWhiteSpaceOption(*this);
  // Only the pages in view are laid out now; the rest follows a few pages at a time.
  SetTimer(DocFormTimer::Pagination, kPaginationInterval);
}

TDocForm::~TDocForm() {
  Closing = true;
  platform::AcceptFileDropsAt(*this, nullptr);
  KillTimer(DocFormTimer::CaretBlink);
  KillTimer(DocFormTimer::Pagination);
  KillTimer(DocFormTimer::AutoScroll);
  if (HasCapture()) ReleaseCapture();
  platform::AcceptDataDrops(*this, nullptr);
  DropTarget.reset();
  Mouse_.reset();
  Split_.reset();
  HRuler.reset();
  VRuler.reset();
  VScroll.reset();
  HScroll.reset();
  Painter_.reset();
  Pages.reset();
  Navigator.reset();
  View_.reset();
}

bool TDocForm::IsUsable() const {
  if (Closing) return false;
  TDocDispatcher* dispatcher = GetDocDispatcher();
  return !dispatcher || dispatcher->FormOf(Doc) == this || dispatcher->FormOf(Doc) == nullptr;
}

// --- layout and coordinates ---

// The title strip on top, the vertical bar at the right, the horizontal bar at the bottom
// only when the pages are wider than the view; the view area takes the rest.
void TDocForm::ArrangeViewControls() {
  const TSize client = ClientSize();
  TDocView& view = *View_;
  const int32_t strip = CaptionHeight();
  // The view switches (scroll bars, marks, boundaries, gridlines) are read on every arrangement.
  // Full Screen mode may hide the scroll bars and the rulers of every document window.
  const uint8_t bars = FullScreenShows(FullScreenKeeps::ScrollBars) ? ViewSwitches().ScrollBars : 0;
  const bool rulers = FullScreenShows(FullScreenKeeps::Rulers);
  if (Pages) ApplyViewSwitches(Pages->Options);
  const bool verticalBar = bars & ScrollBarBit::Vertical;
  const int32_t barWidth = verticalBar ? platform::GetSystemMetric(platform::TSystemMetric::VScrollWidth) : 0;
  const int32_t barHeight = platform::GetSystemMetric(platform::TSystemMetric::HScrollHeight);
  const int32_t viewRight = std::max(0, client.Width - barWidth);
  // The horizontal ruler sits under the title strip across the view's width; a view that
  // wraps its text to the window has no page edges to show.
  const bool ruler = rulers && HorizontalRulerShown() && Doc.ViewMode != 2;
  const int32_t rulerHeight = ruler ? std::min(client.Height - strip, ScaleDesignPixels(RulerMetric::Height)) : 0;
  const int32_t top = strip + rulerHeight;
  // The vertical ruler runs down the left under the horizontal one, in Print Layout only.
  const bool verRuler = rulers && VerticalRulerShown() && Doc.ViewMode == 0;
  const int32_t left = verRuler ? std::min(viewRight, ScaleDesignPixels(RulerMetric::Height)) : 0;
  const int32_t width = viewRight - left;
  view.Area = {left, top, width, std::max(0, client.Height - top)};
  // A fitted zoom follows the window's size.
  if (view.ZoomMode != ZoomFit::Percent) view.SetZoom(Doc.Zoom());
  view.Rearrange();
  const bool horizontal = (bars & ScrollBarBit::Horizontal) && view.Arrangement().TotalWidth > width;
  if (horizontal) {
    view.Area.Height = std::max(0, view.Area.Height - barHeight);
    view.Rearrange();
  }
  if (Split_ && Split_->On()) {
    // A split window gives the view the live pane only.
    const TRect whole{view.Area.Left, view.Area.Top, view.Area.Left + view.Area.Width, view.Area.Top + view.Area.Height};
    const TRect live = Split_->Arrange(whole);
    view.Area = {live.Left, live.Top, live.Width(), live.Height()};
    view.Rearrange();
  }
  view.ScrollTo(view.Scroll);
  const int32_t bottom = client.Height - (horizontal ? barHeight : 0);
  if (ruler) {
    HRuler->SetBounds({0, strip, viewRight, top});
    HRuler->Show();
  } else {
    HRuler->Hide();
  }
  if (verRuler) {
    VRuler->SetBounds({0, top, left, std::max(top, bottom)});
    VRuler->Show();
  } else {
    VRuler->Hide();
  }
  // An unsplit window keeps the split box above its vertical scroll bar.
  const int32_t box = Split_ && !Split_->On() ? std::min(std::max(0, bottom - strip), ScaleDesignPixels(kSplitBoxDesignHeight)) : 0;
  if (Split_) Split_->SetSplitBox(box > 0 ? TRect{viewRight, strip, client.Width, strip + box} : TRect{});
  VScroll->SetBounds({viewRight, strip + box, client.Width, std::max(strip + box, bottom)});
  if (verticalBar) VScroll->Show(); else VScroll->Hide();
  if (horizontal) {
    HScroll->SetBounds({0, bottom, viewRight, client.Height});
    HScroll->Show();
  } else {
    HScroll->Hide();
  }
  SyncScrollBars();
  RefreshRulers();
}

void TDocForm::RefreshRulers() {
  if (!HRuler || !VRuler || !IsUsable()) return;
  HRuler->Refresh();
  VRuler->Refresh();
}

// Ranges run over document pixels: Max is the last pixel, the page the view's extent.
void TDocForm::SyncScrollBars() {
  if (!VScroll || !HScroll) return;
  FormFlags |= DocFormFlag::ScrollEventsOff;
  const TPageArrangement& arranged = View_->Arrangement();
  const auto sync = [](TScrollBarExControl& control, int32_t total, int32_t page, int32_t position, int32_t line) {
    TScrollBarEx& bar = control.Bar();
    const int32_t before = bar.Position();
    bar.SaveRange();
    bar.SmallChange = line;
    bar.LargeChange = std::max(1, page);
    bar.SetRange(0, std::max(0, total - 1), std::max(0, page), std::max(0, position));
    if (!bar.ApplyRange() && before != position) bar.RelayOut();
  };
  sync(*VScroll, arranged.TotalHeight, View_->Area.Height, View_->Scroll.Y, Doc.ScaleByZoom(kWheelLineStep));
  sync(*HScroll, arranged.TotalWidth, View_->Area.Width, View_->Scroll.X, Doc.ScaleByZoom(kWheelLineStep));
  FormFlags &= ~DocFormFlag::ScrollEventsOff;
}

// Dragging near the end of a long document lays out a quarter more pages at a time, so the
// thumb keeps answering while pagination catches up.
void TDocForm::ScrollBarChanged(bool vertical, int32_t position) {
  if ((FormFlags & DocFormFlag::ScrollEventsOff) || !IsUsable()) return;
  if (!vertical) {
    ScrollViewTo({position, View_->Scroll.Y});
    return;
  }
  TDocLayout& layout = DocLayout(Doc);
  if (int64_t(VScroll->Bar().Max) * 9 / 10 < position && !layout.Complete) {
    const int32_t pages = layout.PageCount();
    Paginate(Doc, pages, pages + pages / 4);
    View_->SyncArrangement();
  }
  ScrollViewTo({View_->Scroll.X, position});
}

int32_t TDocForm::PageNearestMiddle(int32_t y) const {
  const TPageArrangement& arranged = View_->Arrangement();
  const int32_t count = static_cast<int32_t>(arranged.PageRects.size());
  if (count == 0) return -1;
  const int32_t middle = y + View_->Area.Height / 2;
  const int32_t step = std::max(1, arranged.PagesPerRow);
  int32_t best = 0;
  int64_t bestDistance = INT64_MAX;
  for (int32_t i = 0; i < count; i += step) {
    const TRect& r = arranged.PageRects[static_cast<size_t>(i)];
    const int64_t distance = std::abs(int64_t(r.Top + r.Bottom) / 2 - middle);
    if (distance >= bestDistance) break;
    bestDistance = distance;
    best = i;
  }
  return std::min(best, count - 1);
}

void TDocForm::ShowScrollHint(int32_t position) {
  if (DocLayout(Doc).PageCount() <= 1) return;
  FormFlags |= DocFormFlag::ScrollHintShown;
  const int32_t page = PageNearestMiddle(position);
  const bool printLayout = Doc.ViewMode == ViewMode::PrintLayout;
  if (page < 0 || (printLayout && page == HintPage)) return;
  HintPage = page;
  // The body text's paragraphs on the page, and those whose line starts above the middle.
  const int32_t middle = position + View_->Area.Height / 2;
  std::vector<int32_t> onPage, aboveMiddle;
  for (const TLinePlace& place : PageLines(*View_, page, {BoxArea::Body})) {
    const int32_t par = place.Line->Par->GetIndex();
    if (onPage.empty() || onPage.back() != par) onPage.push_back(par);
    if (place.Rect.Top < middle && (aboveMiddle.empty() || aboveMiddle.back() != par)) aboveMiddle.push_back(par);
  }
  const int32_t heading = ScrollHintHeading(Doc, onPage, aboveMiddle, printLayout);
  const TScrollHintPath path =
      heading >= 0 ? ScrollHintHeadingPath(Doc, heading, onPage.empty() ? heading : onPage.back()) : TScrollHintPath{};
  const TRect work = platform::WorkAreaOf(*this);
  const int32_t workWidth = platform::Monitors().empty() ? 1024 : work.Width();  // headless: a small screen's
  const String text = ScrollHintText(page, printLayout, path, workWidth * 2 / 5 - 6,
                                     [](StringView line) { return platform::MeasureUITextWidth(line); });
  if (text == HintText) return;
  HintText = text;
  // The hint keeps the widest width it reached during the drag, its right edge at the view's.
  int32_t widest = 0;
  for (size_t start = 0; start <= text.size();) {
    size_t end = text.find(u'\n', start);
    if (end == String::npos) end = text.size();
    widest = std::max(widest, platform::MeasureUITextWidth(StringView(text).substr(start, end - start)));
    start = end + 1;
  }
  HintWidth = std::max(HintWidth, std::min(widest, workWidth / 2) + 4);
  ShowHint({std::max(0, View_->Area.Left + View_->Area.Width - HintWidth), View_->Area.Top}, text);
}

void TDocForm::HideScrollHint() {
  if (!(FormFlags & DocFormFlag::ScrollHintShown)) return;
  FormFlags &= ~DocFormFlag::ScrollHintShown;
  HintPage = -1;
  HintText.clear();
  HintWidth = 0;
  ShowHint({}, u"");
}

TRect TDocForm::GetViewRect() const {
  const TViewArea& a = View_->Area;
  return {a.Left, a.Top, a.Left + a.Width, a.Top + a.Height};
}

TRect TDocForm::ViewRectInWindow() const { return GetViewRect(); }

TPoint TDocForm::WindowToDocPoint(TPoint window) const {
  const TDocView& v = *View_;
  return {window.X + v.Scroll.X - v.Area.Left, window.Y + v.Scroll.Y - v.Area.Top};
}

TPoint TDocForm::DocToWindowPoint(TPoint document) const {
  const TDocView& v = *View_;
  return {document.X - v.Scroll.X + v.Area.Left, document.Y - v.Scroll.Y + v.Area.Top};
}

// --- caret ---

bool TDocForm::CaretShouldShow() const {
  // While text is dragged over the window the caret shows the drop point, beside the selection.
  if (FormFlags & DocFormFlag::DropCaretShown) return true;
  if (SpotlightHidesCaret(const_cast<TDocForm&>(*this))) return false;
  const bool caretOwner = HasFocus() || (FormFlags & DocFormFlag::InactiveCaretShown);
  return caretOwner && !HasSelection(Doc) && !(FormFlags & DocFormFlag::DragSelecting);
}

void TDocForm::SetInactiveCaretShown(bool shown) {
  if (shown == ((FormFlags & DocFormFlag::InactiveCaretShown) != 0)) return;
  if (shown)
    FormFlags |= DocFormFlag::InactiveCaretShown;
  else
    FormFlags &= ~DocFormFlag::InactiveCaretShown;
  if (!IsUsable()) return;
  if (shown)
    RebuildCaret();
  else if (!HasFocus())
    HideTextCaret();
}

bool TDocForm::UpdateCaretState() {
  const bool wanted = CaretShouldShow();
  if (wanted)
    FormFlags |= DocFormFlag::CaretWanted;
  else
    FormFlags &= ~DocFormFlag::CaretWanted;
  return wanted;
}

TRect TDocForm::CaretBoundsOnScreen() const { return CaretPainter.OnScreen() ? CaretPainter.Bounds() : TRect{}; }

void TDocForm::ShowCaretChange(const TRect& before) {
  const TRect changed = UnionOfRects(before, CaretPainter.Bounds());
  if (!changed.IsEmpty()) ShowBackingChanges(changed);
}

void TDocForm::HideTextCaret() {
  if (!(FormFlags & DocFormFlag::CaretShown) && !CaretPainter.Enabled()) return;
  const TRect before = CaretBoundsOnScreen();
  CaretPainter.Hide(Backing());
  FormFlags &= ~DocFormFlag::CaretShown;
  KillTimer(DocFormTimer::CaretBlink);
  ShowCaretChange(before);
}

void TDocForm::ShowTextCaret() {
  // A caret outside the view area would be drawn over whatever lies there.
  const TRect inside = IntersectOfRects(CaretPainter.Bounds(), ViewRectInWindow());
  if (inside.IsEmpty() || !(inside == CaretPainter.Bounds())) {
    HideTextCaret();
    return;
  }
  const TRect before = CaretBoundsOnScreen();
  CaretPainter.Show(Backing());
  FormFlags &= ~DocFormFlag::CaretWanted;
  FormFlags |= DocFormFlag::CaretShown;
  if (gCaretBlinkInterval > 0) SetTimer(DocFormTimer::CaretBlink, gCaretBlinkInterval);
  ShowCaretChange(before);
}

void TDocForm::RebuildCaret() {
  if (!IsUsable() || Doc.ModeFlag(ViewFlag::PaintingSuspended)) return;
  TDocPos pos = Doc.Caret;
  TCaretPoint point;
  if (!PosToPoint(*View_, pos, point)) {
    HideTextCaret();
    return;
  }
  const TRect before = CaretBoundsOnScreen();
  TCaretFont font;
  font.Ascent = std::max(1, point.Baseline - point.Top);
  font.Descent = std::max(0, point.Bottom - point.Baseline);
  font.Italic = GetCharFormatAtPos(Doc, pos)[TCharProp::Italic] != 0;
  TCaretOptions options = CaretOptionsOf(EditOptions());
  options.ItalicCursor = (GeneralOptions().FlagsDOn & kFlagsDOnItalicCursors) != 0;
  const uint32_t flags = CaretFlag::Draw | (OvertypeState() ? CaretFlag::Overtype : 0);
  const TCaretGeometry geometry = BuildCaret(options, font, flags, TCaretEnvironment{}, &CaretBitmap);
  platform::TSurface& backing = Backing();
  CaretPainter.SetShape(geometry, CaretBitmap, backing);
  const TPoint at = DocToWindowPoint({point.X, point.Top});
  CaretPainter.MoveTo(at.X, at.Y, backing);
  // Input-method candidates show next to the caret.
  SetImeCursorRect(CaretPainter.Bounds());
  ShowCaretChange(before);
  if (UpdateCaretState())
    ShowTextCaret();
  else
    HideTextCaret();
}

// --- painting and scrolling ---

void TDocForm::RepaintView() {
  if (!IsUsable()) return;
  if (Doc.ModeFlag(ViewFlag::PaintingSuspended)) {
    Doc.SetModeFlag(ViewFlag::RepaintPending, true);
    return;
  }
  SyncSpotlight(*this);
  View_->EnsureVisiblePages();
  // A whole repaint follows every change of the colour mode: the colours are taken here.
  TakeViewPaletteColours(Doc, View_->PrintPreview(), Painter_->Colours, Pages->Options);
  Painter_->Paint(nullptr);
  PaintedScroll = View_->Scroll;
  PaintedOnce = true;
  PaintedSelection = Doc.Selection();
  PaintedView = CurrentView();
  Invalidate(ViewRectInWindow());
  SyncScrollBars();
  RefreshRulers();
}

TDocForm::TPaintedView TDocForm::CurrentView() const {
  TPaintedView now;
  now.EditedHeaderFooter = View_->EditedHeaderFooter();
  now.ViewMode = Doc.ViewMode;
  now.Zoom = Doc.Zoom();
  now.PrintPreview = View_->PrintPreview();
  now.HideWhiteSpace = Doc.Layout && Doc.Layout->HideWhiteSpace;
  now.Extent = {View_->Arrangement().TotalWidth, View_->Arrangement().TotalHeight};
  now.SelectedShapes = Doc.SelectedShapes;
  return now;
}

// A part of the view can be painted alone when the surface shows the view as it stands, and
// nothing drawn over the whole of it follows the lines: the Spotlight greys everything around
// its range, and a split view pictures the other pane.
bool TDocForm::PartRepaintWorks() const {
  const platform::TSurface& offscreen = Painter_->Surface();
  return PaintedOnce && PaintedScroll.X == View_->Scroll.X && PaintedScroll.Y == View_->Scroll.Y &&
         offscreen.Width() == View_->Area.Width && offscreen.Height() == View_->Area.Height && !SpotlightOn(Doc) &&
         !Split_->On() && PaintedView == CurrentView();
}

// The rows the painter just drew go to the screen, and no more.
void TDocForm::ShowPaintedPart() {
  const TRect view = ViewRectInWindow();
  for (const TRect& r : Painter_->LastPainted().Rects())
    Invalidate({view.Left + r.Left, view.Top + r.Top, view.Left + r.Right, view.Top + r.Bottom});
}

void TDocForm::RepaintLines(const TCompoundFragment& lines) {
  if (!IsUsable()) return;
  if (Doc.ModeFlag(ViewFlag::PaintingSuspended)) {
    Doc.SetModeFlag(ViewFlag::RepaintPending, true);
    return;
  }
  if (!PartRepaintWorks()) {
    RepaintView();
    return;
  }
  // The selection's tint leaves the lines it covered and comes to the lines it covers now; a
  // collapsed range (a caret) covers nothing.
  TCompoundFragment rows;
  rows.SetCount(0);
  const auto add = [&rows](const TCompoundFragment& ranges) {
    for (int32_t i = 0; i < ranges.GetCount(); ++i)
      if (!IsRangeEmpty(ranges.GetRange(i))) rows.AppendRange(ranges.GetRange(i));
  };
  add(lines);
  add(PaintedSelection);
  add(Doc.Selection());
  PaintedSelection = Doc.Selection();
  if (rows.GetCount() == 0) return;
  View_->EnsureVisiblePages();
  Painter_->Paint(nullptr, &rows);
  ShowPaintedPart();
}

void TDocForm::OnPaint(platform::TCanvas& canvas, const TRect& updateRect) {
  if (!IsUsable()) return;
  if (Doc.ModeFlag(ViewFlag::PaintingSuspended)) {
    Doc.SetModeFlag(ViewFlag::RepaintPending, true);
    return;
  }
  platform::TSurface& offscreen = Painter_->Surface();
  if (!PaintedOnce || offscreen.Width() != View_->Area.Width || offscreen.Height() != View_->Area.Height) {
    SyncSpotlight(*this);
    View_->EnsureVisiblePages();
    Painter_->Paint(nullptr);
    PaintedScroll = View_->Scroll;
    PaintedOnce = true;
    PaintedSelection = Doc.Selection();
    PaintedView = CurrentView();
  }
  // The caret is XOR-ed onto the window: it leaves before the pixels under it change and
  // comes back after, whole, even where it reaches out of the region being painted.
  canvas.SaveClip();
  canvas.ResetClip();
  CaretPainter.HideForPainting(Backing());
  Mouse_->InvertShownFeedback();
  canvas.RestoreClip();
  const TRect view = ViewRectInWindow();
  PaintCaption(canvas, updateRect);
  // Below the caption, what the rulers leave of the band above the view.
  const TRect band = IntersectOfRects(updateRect, {0, CaptionHeight(), ClientSize().Width, view.Top});
  if (!band.IsEmpty()) canvas.FillRect(band, kTitleStripColour);
  // The corner where the two scroll bars meet.
  const TSize client = ClientSize();
  const TRect corner = IntersectOfRects(updateRect, {view.Right, view.Bottom, client.Width, client.Height});
  if (!corner.IsEmpty()) canvas.FillRect(corner, kScrollCornerColour);
  const TRect copied = IntersectOfRects(updateRect, view);
  if (!copied.IsEmpty())
    canvas.CopyFrom(copied, offscreen, {copied.Left - view.Left, copied.Top - view.Top});
  canvas.SaveClip();
  canvas.IntersectClipRect(view);
  Mouse_->PaintTableHandles(canvas);
  Mouse_->PaintMarkers(canvas);
  canvas.RestoreClip();
  Split_->Paint(canvas, updateRect);
  canvas.SaveClip();
  canvas.ResetClip();
  Mouse_->InvertShownFeedback();
  CaretPainter.ShowAfterPainting(Backing());
  canvas.RestoreClip();
}

bool TDocForm::ScrollViewTo(TPoint origin) {
  if (!IsUsable() || InScroll) return false;
  InScroll = true;
  const TPoint old = PaintedOnce ? PaintedScroll : View_->Scroll;
  View_->Scroll = old;
  const TRect caretBefore = CaretBoundsOnScreen();
  platform::TSurface& backing = Backing();
  CaretPainter.HideForPainting(backing);
  const platform::TRegion painted = Painter_->ScrollTo(origin, nullptr);
  const TPoint now = View_->Scroll;
  const int32_t dx = now.X - old.X, dy = now.Y - old.Y;
  bool changed = dx != 0 || dy != 0;
  if (changed) {
    const TRect view = ViewRectInWindow();
    const bool whole = painted.Bounds().Width() >= view.Width() && painted.Bounds().Height() >= view.Height();
    if (whole || !PaintedOnce) {
      Invalidate(view);
    } else {
      // The window's own pixels move with the view; only the uncovered strip is copied
      // again from the off-screen surface, which painted just that strip.
      ScrollContents(-dx, -dy, view);
    }
    PaintedScroll = now;
    PaintedOnce = true;
    const TPoint at = CaretPainter.Position();
    CaretPainter.MoveTo(at.X - dx, at.Y - dy, backing);
  }
  CaretPainter.ShowAfterPainting(backing);
  ShowCaretChange(caretBefore);
  InScroll = false;
  SyncScrollBars();
  if (changed) {
    RebuildCaret();
    RefreshRulers();
    SideBySideView().Scrolled(Doc);
  }
  return changed;
}

void TDocForm::ScrollByPixels(int32_t dy) { ScrollViewTo({View_->Scroll.X, View_->Scroll.Y + dy}); }

void TDocForm::ViewScrolled() {
  // The view moved its origin itself (the caret was brought into view): the pixels follow.
  if (InScroll || !PaintedOnce) return;
  const TPoint wanted = View_->Scroll;
  if (wanted.X == PaintedScroll.X && wanted.Y == PaintedScroll.Y) return;
  ScrollViewTo(wanted);
}

void TDocForm::ViewModeChanged() {
  ArrangeViewControls();
  RepaintView();
  // The text moved with the view area (a ruler or scroll bar came or went): so does the caret.
  RebuildCaret();
  RequestUIUpdate();
}

void TDocForm::RepaintRequested() { RepaintView(); }

// --- editing ---

String TDocForm::DocumentName() const {
  const size_t slash = Doc.FileName.find_last_of(u'/');
  return slash == String::npos ? Doc.FileName : Doc.FileName.substr(slash + 1);
}

String TDocForm::CaptionText() const {
  String caption = DocumentName();
  // Restored changes show where they came from until they are saved.
  if (IsRestoredDocument(Doc) && Doc.Modified()) caption += u" (restored)";
  return Doc.Modified() ? caption + u" *" : caption;
}

void TDocForm::UpdateTitle() {
  const String caption = CaptionText();
  SetCaption(caption);
  SetTitle(caption);
}

void TDocForm::AfterEdit() {
  if (!IsUsable()) return;
  // Every edit, its undo and its redo count as editing time.
  AddEditingTime(Doc, platform::TickCount());
  // A step that only laid its paragraph out again in place (typing inside a line) leaves
  // every other line where it was: only that paragraph's lines that changed are painted
  // again.
  std::optional<TDocRange> relaid = TakeRelaidInPlace(Doc);
  // An undo that took the edited header or footer away ends its editing before anything
  // is laid out around it; the page then shows the body text again, all of it.
  if (EndHeaderFooterEditingLeftBehind(*this)) relaid.reset();
  View_->SyncArrangement();
  // The tinted instances of the selected text stood where the text was before the edit: they
  // go, and the selection's instances are looked for again after the pause.
  const bool instancesShown = IsMatchHighlightShown(Doc);
  StartMatchHighlight(Doc);
  if (instancesShown) relaid.reset();
  // The caret's line and page changed with the text: locate it again and bring it into view.
  const TDocPos caret = Doc.Caret;
  SetCaretAtParChar(*View_, caret.Par, caret.Offset, CaretSet::NoLineEndAdjust, caret.Line);
  SpotlightCaretMoved(*this);
  if (relaid) {
    TCompoundFragment lines;
    lines.SetCount(0);
    lines.AppendRange(*relaid);
    RepaintLines(lines);
    RefreshRulers();
  } else {
    RepaintView();
  }
  RebuildCaret();
  UpdateTitle();
  RequestUIUpdate();
  // Pagination goes on only while pages are still to come.
  const TDocLayout& layout = DocLayout(Doc);
  if (!layout.Complete && !layout.Stalled) SetTimer(DocFormTimer::Pagination, kPaginationInterval);
}

void TDocForm::AfterCaretMove() {
  if (!IsUsable()) return;
  // The word being typed is checked once the caret has left it.
  if (CaretLeftTypedWord(Doc)) CheckTypedWord(Doc, true);
  SpotlightCaretMoved(*this);
  // The text stands as it was: only the selection's tint may have moved.
  TCompoundFragment none;
  none.SetCount(0);
  RepaintLines(none);
  SyncScrollBars();
  RefreshRulers();
  RebuildCaret();
  RequestUIUpdate();
}

void TDocForm::TypeChar(char16_t unit) {
  if (!IsUsable() || unit < 32) return;
  const bool refreshPendingBefore = UIUpdateRequested();
  // The key's code when a key typed it, else the character's own (a code typed by number).
  const uint32_t soundKey = LastKeyCode >= 32 && LastKeyCode <= 255 ? LastKeyCode : (unit > 127 ? 65u : unit);
  TypingWarningSound(unit);
  FormFlags &= ~(DocFormFlag::CapsLockPressed | DocFormFlag::NumLockPressed);
  const uint32_t before = LastOperationId(Doc);
  TTypeTextArgs args;
  args.Text = String(1, unit);
  const bool letter = platform::IsCharAlphaNumeric(unit);
  if (!letter) Doc.PushModeFlagOn(kKeepTypingLanguageFlag);
  {
    // Typing leaves the background scan where it is: the word being typed waits.
    const TSpellingExclusion typing(Doc.Spelling);
    PerformOperation(Doc, OpCode::TypeText, args);
  }
  if (!letter) Doc.PopModeFlag();
  // Typing steps merge by these bits when undone word by word.
  if (LastOperationId(Doc) != before) {
    TUndoHistory& history = History(Doc);
    if (history.Current >= 0 && history.Current < static_cast<int32_t>(history.List.size()))
      history.List[history.Current]->Flags |= unit == u' ' ? OpFlag::TypedSpace : OpFlag::TypedChar;
  }
  KeystrokeSound(soundKey);
  const bool changed = LastOperationId(Doc) != before;
  const bool corrected = changed && AutocorrectTypedCharacter(Doc, unit);
  // The word just ended is judged as AutoCorrect left it.
  NoteTypedCharacterForSpelling(letter);
  LastKeyCode = 0;
  AfterEdit();
  if (changed) UpdateTypingPopups(*this, unit, corrected);
  // A refresh asked for by this character alone may leave the command bars for the pause
  // after the typing; one asked for before it (or by AutoCorrect's change) may not.
  if (!refreshPendingBefore && !corrected) MarkUIUpdateForTyping();
}

// A word character makes the word at the caret the word being typed; a separator after a
// pending word has it checked at once (and the scan started again).
void TDocForm::NoteTypedCharacterForSpelling(bool wordCharacter) {
  if (wordCharacter) {
    NoteTypedWord(Doc, true);
    return;
  }
  if (!Doc.Spelling.TypedWordPending || Doc.Caret.Offset == 0) return;
  const TDocPos caret = Doc.Caret;
  --Doc.Caret.Offset;
  NoteTypedWord(Doc, false);
  Doc.Caret = caret;
  {
    const TSpellingExclusion checking(Doc.Spelling);
    CheckTypedWord(Doc, false);
  }
  RestartBackgroundSpellcheck(Doc);
}

// Caps Lock or Num Lock pressed since the last character is worth a warning before a letter
// or a digit is typed under it, when the scheme has that sound.
void TDocForm::TypingWarningSound(char16_t unit) {
  TSoundManager* sounds = GetSoundManager();
  if (!sounds) return;
  const bool caps = (FormFlags & DocFormFlag::CapsLockPressed) && unit > 31;
  const bool num = (FormFlags & DocFormFlag::NumLockPressed) && unit >= u'0' && unit <= u'9';
  if ((caps || num) && sounds->HasSound(kCapsNumLockWarningSound)) PlaySoundEvent(kCapsNumLockWarningSound);
}

// Each typed key sounds as itself when the scheme has its sound, else as the default key.
void TDocForm::KeystrokeSound(uint32_t keyCode) {
  TSoundManager* sounds = GetSoundManager();
  if (!sounds || !sounds->TypingSoundsEnabled()) return;
  const int32_t event = KeystrokeSoundEvent(keyCode);
  const int32_t played = event != 0 && sounds->HasSound(event) ? event : kDefaultKeySound;
  // A key held down does not stack copies of its sound.
  if (KeyRepeating()) sounds->SetNoRestartEvent(played);
  PlaySoundEvent(played);
}

void TDocForm::InsertCharByCode(const std::string& code) {
  if (!IsUsable()) return;
  if (code == "X") {
    ConvertAtCaret();
    return;
  }
  const std::optional<char16_t> unit = CharacterFromCode(code);
  if (unit) TypeChar(*unit);
}

// Alt+X: hexadecimal digits before the caret (or selected) become their character; a
// character becomes its four hexadecimal digits.
void TDocForm::ConvertAtCaret() {
  const TAltXConversion conversion = ConvertForAltX(Doc);
  if (conversion.Text.empty()) return;
  SetSelection(Doc, conversion.Range.Start.Par, conversion.Range.Start.Offset, SelectFlag::NoUiRefresh,
               conversion.Range.End.Offset, conversion.Range.End.Par);
  TTypeTextArgs args;
  args.Text = conversion.Text;
  PerformOperation(Doc, OpCode::TypeText, args);
  AfterEdit();
}

// --- keys ---

bool TDocForm::OnKeyDown(const platform::TMappedKey& mapped, platform::TShiftState shift, bool autoRepeat) {
  if (!IsUsable()) return false;
  const platform::TVirtualKey key = mapped.Key;
  // Escape ends a mouse action (a drag, a resize) and leaves the document as it was.
  if (key == platform::Vk::Escape && Mouse_->InAction()) {
    Mouse_->CancelMode();
    return true;
  }
  if (!IsModifierKey(key)) ++KeyDownCount;
  if (key != platform::Vk::Control) ResetFastNavigationTaps();
  LastKeyCode = key;
  if (TypingPopupKey(*this, key, shift)) return true;
  // A dead key waits for the key that completes its character.
  if (mapped.Dead) {
    PendingDeadChar = 1;
    return false;
  }
  if (key == platform::Vk::Capital || key == platform::Vk::NumLock) {
    const bool caps = key == platform::Vk::Capital;
    FormFlags |= caps ? DocFormFlag::CapsLockPressed : DocFormFlag::NumLockPressed;
    TSoundManager* sounds = GetSoundManager();
    if (!autoRepeat && sounds && sounds->TypingSoundsEnabled()) PlaySoundEvent(caps ? kCapsLockSound : kNumLockSound);
  }
  const bool alt = shift & platform::ShiftState::Alt;
  const bool ctrl = shift & platform::ShiftState::Ctrl;
  // Alt+X converts between a character and its code at the caret; Alt+Shift+X is a hot key
  // of its own (New index entry).
  if (alt && !ctrl && !(shift & platform::ShiftState::Shift) && key == platform::Vk::KeyA + ('X' - 'A')) {
    InsertCharByCode("X");
    return true;
  }
  if (HandleContextKey(*this, key, shift)) return true;
  if (PendingDeadChar != 0) {
    // Enter must not overtake the character the dead key is still composing: it is offered
    // to the hot keys at its release, after that character.
    if (key == platform::Vk::Return) {
      DeferredEnter = true;
      DeferredEnterShift = shift;
    }
  } else if (THotKeyManager* hotKeys = GetHotKeyManager()) {
    if (hotKeys->HandleKey(shift, mapped)) return true;
  }
  if (key == platform::Vk::Escape) return EscapeKey();
  if (IsNavigationKey(key)) return NavigateKey(key, shift);
  // Alt with a letter or digit that no hot key took drops down the menu of that access key,
  // as it does where no document has the keyboard, instead of typing the letter.
  const bool letterOrDigit = (key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9');
  if (alt && !ctrl && !(shift & platform::ShiftState::Shift) && letterOrDigit)
    if (TDocumentHost* host = GetDocumentHost(); host && host->OpenMenuByAccessKey(char16_t(key))) return true;
  return false;
}

// Escape that no hot key took leaves the first mode that applies: full screen, then print
// preview; in every case it ends typing into a multiple selection.
bool TDocForm::EscapeKey() {
  TDocumentHost* host = GetDocumentHost();
  constexpr int32_t kFullScreenCommand = 7000, kPrintPreviewCommand = 290;
  if (host && host->FullScreen()) ExecuteCommand(kFullScreenCommand);
  else if (View_->PrintPreview()) ExecuteCommand(kPrintPreviewCommand);
  if (!IsUsable()) return true;
  if (Doc.OvertypeMulSelection) DeactivateOvertypeMulSelection(Doc);
  UpdateCaretState();
  return true;
}

bool TDocForm::OnKeyUp(const platform::TMappedKey& mapped, platform::TShiftState shift) {
  KeyDownCount = 0;
  // Three quick taps of Ctrl open the fast-navigation window.
  if (IsUsable() && !View_->EditingHeaderFooter() && !HasCapture() &&
      CountFastNavigationTap(mapped.Key, shift, platform::TickCount()))
    ShowFastNavigationWindow();
  if (!IsUsable() || !DeferredEnter) return false;
  DeferredEnter = false;
  if (THotKeyManager* hotKeys = GetHotKeyManager())
    hotKeys->HandleKey(DeferredEnterShift, platform::TMappedKey{platform::Vk::Return, platform::Vk::Return, false});
  return true;
}

bool TDocForm::NavigateKey(platform::TVirtualKey key, platform::TShiftState shift) {
  const bool ctrl = shift & platform::ShiftState::Ctrl;
  // Alt with the arrows does nothing here (its commands are hot keys).
  if (shift & platform::ShiftState::Alt) return true;
  const bool extend = shift & platform::ShiftState::Shift;
  if (extend)
    FormFlags |= DocFormFlag::KeyExtendingSelection;
  else
    FormFlags &= ~DocFormFlag::KeyExtendingSelection;
  const TMoveMode mode = extend ? TMoveMode::Extend : TMoveMode::Move;
  // With a selection and no Shift, Left, Up, Home and PgUp start from the selection's start,
  // the others from its end; plain Left and Right stop right there.
  if (!extend && HasSelection(Doc)) {
    const TCompoundFragment& selection = Doc.Selection();
    const bool towardsStart = key == platform::Vk::Left || key == platform::Vk::Up || key == platform::Vk::Home ||
                              key == platform::Vk::Prior;
    const TDocPos edge = towardsStart ? selection.GetRange(0).Start : selection.GetRange(selection.GetCount() - 1).End;
    Navigator->SetCaret(edge);
    ClearSelection(Doc, SelectFlag::NoUiRefresh);
    if ((key == platform::Vk::Left || key == platform::Vk::Right) && !ctrl) {
      AfterCaretMove();
      FormFlags &= ~DocFormFlag::KeyExtendingSelection;
      return true;
    }
  }
  if ((key == platform::Vk::Prior || key == platform::Vk::Next) && !ctrl) {
    PageKey(key == platform::Vk::Next, mode);
    FormFlags &= ~DocFormFlag::KeyExtendingSelection;
    AfterCaretMove();
    return true;
  }
  TCaretMove move = TCaretMove::CharLeft;
  switch (key) {
    case platform::Vk::Left: move = ctrl ? TCaretMove::WordLeft : TCaretMove::CharLeft; break;
    case platform::Vk::Right: move = ctrl ? TCaretMove::WordRight : TCaretMove::CharRight; break;
    case platform::Vk::Up: move = TCaretMove::LineUp; break;
    case platform::Vk::Down: move = TCaretMove::LineDown; break;
    case platform::Vk::Prior: move = TCaretMove::PageUp; break;
    case platform::Vk::Next: move = TCaretMove::PageDown; break;
    case platform::Vk::Home: move = ctrl ? TCaretMove::StoryStart : TCaretMove::LineStart; break;
    case platform::Vk::End: move = ctrl ? TCaretMove::StoryEnd : TCaretMove::LineEnd; break;
    default: return false;
  }
  Navigator->Move(move, mode);
  FormFlags &= ~DocFormFlag::KeyExtendingSelection;
  AfterCaretMove();
  return true;
}

// PgUp and PgDn move the view by nine tenths of its height and the caret with it, so that it
// keeps its height on the screen; at the top (bottom) of the view they go to the story's
// start (end).
void TDocForm::PageKey(bool down, TMoveMode mode) {
  TDocView& view = *View_;
  const int32_t height = view.Area.Height;
  const int32_t scroll = view.Scroll.Y;
  const int32_t bottom = view.Arrangement().TotalHeight - height;
  if (down ? scroll >= bottom : scroll <= 0) {
    Doc.PushModeFlagOn(ViewFlag::NoScrollToCaret);
    Navigator->Move(down ? TCaretMove::StoryEnd : TCaretMove::StoryStart, mode);
    Doc.PopModeFlag();
    return;
  }
  TDocPos caret = Doc.Caret;
  TCaretPoint point;
  if (!PosToPoint(view, caret, point)) return;
  const int32_t distance = down ? height * 90 / 100 : std::min(height * 90 / 100, scroll);
  const int32_t moved = down ? distance : -distance;
  ScrollViewTo({view.Scroll.X, scroll + moved});
  TDocPos target;
  const TPoint aim{point.X, (point.Top + point.Bottom) / 2 + moved};
  if (PointToPos(view, aim, target, TAreaSet{AreaOfStory(Doc, caret.Par)})) Navigator->MoveTo(target, mode);
}

void TDocForm::OnChar(char16_t unit) {
  PendingDeadChar = 0;
  if (!IsUsable() || unit < 32) return;
  THotKeyManager* hotKeys = GetHotKeyManager();
  if (hotKeys && hotKeys->LastKeyConsumed()) return;
  TypeChar(unit);
  ++EditingTimeOf(Doc).TypedCharacters;
}

// Committed input-method text arrives one UTF-16 unit at a time, each as a Unicode code.
bool TDocForm::OnImeCommit(StringView text) {
  if (!IsUsable()) return true;
  for (char16_t unit : text) InsertCharByCode("00" + std::to_string(static_cast<unsigned>(unit)));
  return true;
}

// --- mouse ---

bool TDocForm::HitTest(TPoint window, TDocPos& out) {
  return PointToPos(*View_, WindowToDocPoint(window), out, HitAreas(*View_));
}

void TDocForm::DropFiles(const std::vector<String>& paths, TPoint at, bool links) {
  if (!IsUsable()) return;
  TDocPos pos;
  if (HitTest(at, pos)) {
    Navigator->SetCaret(pos);
    ClearSelection(Doc, SelectFlag::NoUiRefresh);
    MouseAnchor = Doc.Caret;
  }
  if (links) InsertDroppedFileLinks(Doc, paths);
  else InsertDroppedFileContents(Doc, paths);
  PlaySoundEvent(kFilesDroppedSound);
  AfterEdit();
}

void TDocForm::ExtendSelectionTo(const TDocPos& pos) {
  TDocPos to = pos;
  int32_t endPar = to.Par, endOffset = to.Offset;
  if (to.Offset == 0 && to.Par > MouseAnchor.Par) {
    endPar = to.Par - 1;
    endOffset = kParagraphEnd;
  }
  SetSelection(Doc, MouseAnchor.Par, MouseAnchor.Offset, SelectFlag::NoUiRefresh, endOffset, endPar);
  SetCaretPos(*View_, to, CaretSet::RefreshOnChange);
}

void TDocForm::OnMouseDown(platform::TMouseButton button, platform::TShiftState shift, TPoint at) {
  if (!IsUsable() || CaptionMouseDown(button, at)) return;
  HideTypingPopups();
  if (button != platform::TMouseButton::Middle && Split_->MouseDown(button == platform::TMouseButton::Left, at)) return;
  if (button == platform::TMouseButton::Left) Mouse_->LeftDown(shift, at);
  else if (button == platform::TMouseButton::Right) Mouse_->RightDown(shift, at);
  else Mouse_->MiddleDown(at);
}

void TDocForm::OnDoubleClick(platform::TMouseButton button, platform::TShiftState shift, TPoint at) {
  if (!IsUsable() || CaptionDoubleClick(button, at)) return;
  // A second press that is no double click of the left button acts as a press.
  if (button == platform::TMouseButton::Left && Split_->DoubleClick(at)) return;
  if (button == platform::TMouseButton::Left) Mouse_->DoubleClick(shift, at);
  else OnMouseDown(button, shift, at);
}

void TDocForm::OnMouseMove(platform::TShiftState shift, TPoint at) {
  if (IsUsable() && !Split_->MouseMove(at)) Mouse_->Move(shift, at);
}

void TDocForm::OnMouseUp(platform::TMouseButton button, platform::TShiftState shift, TPoint at) {
  if (!IsUsable()) return;
  if (button == platform::TMouseButton::Left && Split_->MouseUp(at)) return;
  if (button == platform::TMouseButton::Left) Mouse_->LeftUp(shift, at);
  else if (button == platform::TMouseButton::Right) Mouse_->RightUp();
  else Mouse_->MiddleUp();
}

void TDocForm::OnCancelMode() {
  if (!IsUsable()) return;
  Split_->CancelDrag();
  Mouse_->CancelMode();
}

void TDocForm::OnMouseWheel(int32_t delta, int32_t linesPerNotch, platform::TShiftState shift, TPoint at) {
  if (!IsUsable()) return;
  // Over the pictured pane the wheel first makes it live, then scrolls it.
  Split_->Wheel(at);
  if (shift & platform::ShiftState::Ctrl) {
    ExecuteCommand(delta > 0 ? 6196 : 6195);
    return;
  }
  const int32_t direction = delta > 0 ? -1 : 1;
  const int32_t lineStep = Doc.ScaleByZoom(kWheelLineStep);
  const int32_t pageStep = View_->Area.Height;
  for (int32_t notch = std::abs(delta); notch >= 120; notch -= 120) {
    if (linesPerNotch < 0 || linesPerNotch * lineStep >= pageStep)
      ScrollByPixels(direction * pageStep);
    else
      ScrollByPixels(direction * lineStep * std::max(1, linesPerNotch));
  }
}

// --- window events ---

void TDocForm::FrameChanged() {
  if (!IsUsable()) return;
  ArrangeViewControls();
  PaintedOnce = false;
  Invalidate();
}

void TDocForm::OnResize(TSize) {
  if (!IsUsable()) return;
  ArrangeViewControls();
  PaintedOnce = false;
  Invalidate();
  RebuildCaret();
}

void TDocForm::OnActivate(bool active) {
  if (!active || !IsUsable()) return;
  // Every document window inside the main window hears that the main window became active;
  // only the active document's takes the keyboard, or the last one asked would quietly take
  // both the keys and the commands from the document the view shows.
  TDoc* current = GetActiveDoc();
  if (current && current != &Doc) return;
  if (TDocDispatcher* dispatcher = GetDocDispatcher()) dispatcher->SetActiveDoc(&Doc);
  SetFocus();
  RequestUIUpdate();
}

void TDocForm::OnFocus(bool focused) {
  if (!IsUsable()) return;
  if (focused) {
    if (TDocDispatcher* dispatcher = GetDocDispatcher()) dispatcher->SetActiveDoc(&Doc);
    if (TDocumentHost* host = GetDocumentHost()) host->FrameActivated(*this);
    RebuildCaret();
    RequestUIUpdate();
  } else {
    if (!(FormFlags & DocFormFlag::InactiveCaretShown)) HideTextCaret();
    HideTypingPopups();
    if (FormFlags & DocFormFlag::DragSelecting) Mouse_->CancelMode();
  }
}

void TDocForm::OnTimer(uint32_t id) {
  if (!IsUsable()) return;
  if (id == DocFormTimer::CaretBlink) {
    CaretPainter.Blink(Backing());
    ShowBackingChanges(CaretPainter.Bounds());
  } else if (id == DocFormTimer::Pagination) {
    PaginateInIdle();
  } else {
    Mouse_->Timer(id);
  }
}

// A few pages at a time, so that the window keeps answering while a long document is laid
// out; the scroll range grows as pages come.
void TDocForm::PaginateInIdle() {
  TDocLayout& layout = DocLayout(Doc);
  if (!layout.Complete && !layout.Stalled) {
    const int32_t count = layout.PageCount();
    Paginate(Doc, count, count + kPagesPerIdleStep - 1);
    if (layout.PageCount() != count && !layout.Complete) {
      View_->SyncArrangement();
      const uint32_t now = platform::TickCount();
      if (now - PaginationBarsTick >= kPaginationBarsInterval) {
        PaginationBarsTick = now;
        SyncScrollBars();
      }
      return;
    }
  }
  // Pagination has ended: the room kept for pages still to come goes, and the bars show the
  // document's real extent.
  KillTimer(DocFormTimer::Pagination);
  const TPoint before = View_->Scroll;
  View_->Rearrange();
  View_->ScrollTo(View_->Scroll);
  SyncScrollBars();
  if (View_->Scroll.X != before.X || View_->Scroll.Y != before.Y) RepaintView();
}

// --- closing ---

bool TDocForm::OnCloseQuery() {
  // The Scrapo Bank keeps its own content: its window closes without asking.
  if (!Doc.Modified() || CurrentSaveHost().IsScrapoBank(Doc)) return true;
  Activate();
  const int answer = MessageDlgFmtW(kSaveChangesFormat, DocumentName(), TMsgDlgType::Confirm,
                                    MsgDlgButtons::Yes | MsgDlgButtons::No | MsgDlgButtons::Cancel);
  if (answer == ModalResult::No) return true;
  if (answer != ModalResult::Yes) return false;
  return SaveDocument(Doc) == TSaveResult::Saved;
}

bool TDocForm::CloseDocumentWindow() {
  if (!OnCloseQuery()) return false;
  Closing = true;
  if (TDocDispatcher* dispatcher = GetDocDispatcher()) dispatcher->CloseDocument(Doc);  // frees this window
  return true;
}

void ShowInactiveCaret() {
  TDocDispatcher* dispatcher = GetDocDispatcher();
  TDoc* doc = GetActiveDoc();
  if (TDocForm* form = dispatcher && doc ? dispatcher->FormOf(*doc) : nullptr) form->SetInactiveCaretShown(true);
}

void HideInactiveCaret() {
  TDocDispatcher* dispatcher = GetDocDispatcher();
  if (!dispatcher) return;
  for (TDoc* doc : dispatcher->Documents())
    if (TDocForm* form = dispatcher->FormOf(*doc)) form->SetInactiveCaretShown(false);
}

}  // namespace qlx

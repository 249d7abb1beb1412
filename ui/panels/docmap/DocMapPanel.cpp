/*
 * Shows the active document's headings as a list, drives it with the mouse and runs the map's
 * commands. UpdateContent refreshes the heading list and hands it to the control, whose UpdateView
 * derives rows, widths, scroll positions and selection from it; clicks and drops go back through
 * the model's functions and then ask for a UI update. The control only borrows its document and
 * list, so its paint, mouse button, mouse move and timer handlers first let go of a closed
 * document. Rows translates a row number into a heading index, and these two kinds of number must
 * not be mixed. The command executor finds the list through the document and also works when no
 * panel was made.
 */
#include "ui/panels/docmap/DocMapPanel.h"

#include "engine/model/document/Doc.h"
#include "engine/operations/selection/CollapsedHeadings.h"
#include "engine/operations/selection/SelectionModel.h"
#include "engine/operations/selection/ViewStates.h"
#include "foundation/colors/ControlTheme.h"
#include "foundation/controls/ListBoxControl.h"
#include "foundation/controls/ScrollBarEx.h"
#include "foundation/interface/MenuResources.h"
#include "foundation/settings/OptionRecords.h"
#include "foundation/units/Scaling.h"
#include "platform/Canvas.h"
#include "platform/Keys.h"
#include "platform/Pointer.h"
#include "platform/Screens.h"
#include "platform/SystemMetrics.h"
#include "platform/Unicode.h"
#include "ui/document/clipboard/ClipboardManager.h"
#include "ui/document/commands/DocCommandSupport.h"
#include "ui/document/files/DocDispatcher.h"
#include "ui/document/mouse/HeaderFooterEditing.h"
#include "ui/document/window/DocForm.h"
#include "ui/panels/board/BoardChoiceList.h"
#include "foundation/controls/ListRowHint.h"
#include "ui/panels/board/ControlBoard.h"
#include "ui/panels/docmap/DocMapModel.h"
#include "ui/shell/bars/MenuBar.h"
#include "ui/shell/bars/ToolbarColors.h"
#include "ui/commands/CommandManager.h"
#include "ui/commands/CommandMenus.h"
#include "ui/commands/ExecutorLayers.h"
#include "ui/sounds/SoundEvents.h"
#include "ui/document/window/RefreshRequest.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>

namespace qlx {

namespace {

namespace DocMapCommand {
// A level command's distance from ShowLevelsFirst is the level limit it sets: 6520 gives 0 and
// 6528 gives 8, the deepest level.
inline constexpr int32_t ShowLevelsFirst = 6520, ShowLevelsLast = 6528, ExpandAll = 6550, CollapseAll = 6551,
                         DeleteHeadings = 6570, DeleteWithText = 6571, ToBodyText = 6575, Select = 6580,
                         SelectWithText = 6581, Promote = 6582, Demote = 6583, CopyAsText = 6585;
}
constexpr int32_t kCopySoundEvent = 2320;
// The map's own timers, apart from the list's that repeats a held scroll-bar arrow.
constexpr uint32_t kDocMapScrollTimer = TListBoxControl::kScrollRepeatTimer + 1;
// The hint over a cut-off heading is asked for again after this many milliseconds.
constexpr uint32_t kDocMapHintTimer = TListBoxControl::kScrollRepeatTimer + 2, kDocMapHintRecheck = 100;
// "some of the selected headings are of level 1, and can't be promoted even further" and "the
// document contains no paragraphs associated with the "Heading 1" (or "Heading 2") style".
constexpr uint8_t kReasonLevelOneHeading = 58, kReasonNoHeadingOne = 55;

// The stored option is clamped at each reading, so a value out of range never reaches the level
// comparisons. The limit is inclusive and counts from 0.
int32_t DocMapLevelLimit() { return std::clamp(ViewOptions().DocMapLvls, 0, kDocMapDeepestLevel); }
int32_t DocMapIndent() { return ScaleDesignPixels(22); }
int32_t DocMapMargin() { return ScaleDesignPixels(3); }
// Used both to draw the expand box in DrawRow and to find a click on it in Click, so the two agree
// at every scale.
int32_t DocMapBoxSize() { return ScaleDesignPixels(9); }

bool DocMapHoverPreviewsOn() { return (ViewOptions().Flags & kViewFlagHoverPreviews) != 0; }

TDocForm* DocMapFormOf(TDoc& doc) {
  TDocDispatcher* dispatcher = GetDocDispatcher();
  return dispatcher ? dispatcher->FormOf(doc) : nullptr;
}

}  // namespace

// The map itself: a list whose rows are the shown headings, painted with their levels'
// indents, expand boxes and the map's selection, and driven by the map's own mouse rules.
class TDocMapControl final : public TListBoxControl {
 public:
  TDocMapControl() : TListBoxControl(ScaleDesignPixels(18)) {
    // The last argument of the callback is ignored: which rows look selected comes from the marks
    // on the heading paragraphs and not from the list box.
    List().OnDrawItem = [this](platform::TCanvas& canvas, int32_t row, const TRect& rect, bool) { DrawRow(canvas, row, rect); };
    SidewaysBar = std::make_unique<TScrollBarExControl>(this, false);
    SidewaysBar->Hide();
    // A finished scroll and a thumb still being dragged share one handler, so the rows follow the
    // thumb.
    SidewaysBar->Bar().OnScroll = [this] { ScrolledSideways(); };
    SidewaysBar->Bar().OnThumbTrack = [this] { ScrolledSideways(); };
    // After a click or a drag the map holds the focus: Ctrl+Z and the other hot keys still
    // reach the program.
    MakeBoardList(*this);
  }

  // Doc and Items are borrowed and belong together: UpdateContent sets or clears both, and
  // LetGoOfClosedDocument clears both.
  TDoc* Doc = nullptr;
  TDocMapItems* Items = nullptr;
  // The heading index of each row. It stays empty when no heading is listed, although the list box
  // then has one row with the placeholder text.
  std::vector<int32_t> Rows;
  // Set only while UpdateContent calls UpdateView, to tell a caret that moved from a click in the
  // map.
  bool FollowingCaret = false;

  // Recomputes the rows with the heading as current, scrolls it into view and repaints.
  // A document closed since the last refresh takes its heading list with it: the map shows
  // nothing of it (the next refresh finds the active document), so no row reaches freed text.
  void LetGoOfClosedDocument() {
    if (!Doc) return;
    // The document is looked for by address and not followed. Without a dispatcher nothing vouches
    // for it, so it is let go as well.
    if (TDocDispatcher* dispatcher = GetDocDispatcher()) {
      const std::vector<TDoc*> open = dispatcher->Documents();
      if (std::find(open.begin(), open.end(), Doc) != open.end()) return;
    }
    Doc = nullptr;
    Items = nullptr;
    UpdateView(-1);
  }

  // `current` is a heading index, with -1 for none. The order counts: the rows give the width, the
  // width decides on the bars, and the bars decide how many rows are visible for the scroll
  // position.
  void UpdateView(int32_t current) {
    if (!Items) {
      Rows.clear();
      List().SetItems({});
      ContentWidth = 0;
      LayOutBars();
      Invalidate();
      return;
    }
    TDocMapItems& items = *Items;
    const int32_t limit = DocMapLevelLimit();
    // The caller's index may come from a longer list; an empty list brings it to -1.
    current = std::min(current, items.Count() - 1);
    // A current heading inside a collapsed branch gives way to the collapsed ancestor that has a
    // row.
    if (current >= 0) current = ShownHeadingFor(items, current);
    items.CurrentIndex = current;
    Rows = DocMapRows(items, limit);
    std::vector<TListItem> rows;
    rows.reserve(Rows.size());
    for (int32_t i : Rows) rows.push_back({items[i].Text, i});
    if (rows.empty()) rows.push_back({NoHeadingText(), -1});
    List().SetItems(std::move(rows));
    // HeadingTextChanged subtracts the same margin and 2 pixels to get the widest row back, so
    // both places must change together.
    ContentWidth = WidestRow() + DocMapMargin() + 2;
    LayOutBars();
    const int32_t row = RowOfHeading(current);
    const int32_t visible = std::max(1, List().VisibleRows());
    // Starts from where the user last scrolled and moves only as far as needed. With 30 rows and
    // 10 visible the top lies within 0 to 20; if it is 10 and the heading is in row 25, it becomes
    // 16.
    int32_t first = std::clamp(items.FirstVisibleRow, 0, std::max(0, static_cast<int32_t>(Rows.size()) - visible));
    if (row >= 0 && row < first) first = row;
    if (row >= first + visible) first = row - visible + 1;
    items.FirstVisibleRow = first;
    // A single selected heading follows the caret: its mark is dropped here and the next line
    // marks the new current one. Several selected headings are a choice made by the user and stay.
    if (items.CountSelected() > 0 && FollowingCaret && items.CountSelected() == 1) items.ClearSelection();
    // Keeps a heading marked whenever there is a current one. Click relies on this after a plain
    // click, where it only clears the old marks.
    if (items.CountSelected() == 0 && current >= 0) items.SetSelected(current, true);
    List().SetTopIndex(first);
    Invalidate();
  }

  // Typing in a heading changes its text alone: its row is drawn again with the new text, and
  // the rest of the map stands unless the widest row's width changed.
  void HeadingTextChanged(int32_t index) {
    const int32_t row = RowOfHeading(index);
    if (!Items || row < 0 || row >= List().Count()) return;
    const TDocMapItem& item = (*Items)[index];
    // The item already holds the new text, so the old width has to come from the list box before
    // its row is overwritten.
    const int32_t before = RowWidth(List().Items()[size_t(row)].Text, item.Level);
    const int32_t after = RowWidth(item.Text, item.Level);
    List().SetItemText(row, item.Text);
    const int32_t widest = ContentWidth - DocMapMargin() - 2;
    // With a widest row of 200, one that grows from 150 to 160 changes nothing, while one that
    // shrinks from 200 to 190 may hand the first place to another row.
    if (after > widest || (before == widest && after < widest)) {
      // A wider or narrower map moves the rows only when the sideways bar comes or goes or
      // its position had to change; otherwise the bar alone shows the new width.
      const bool barBefore = SidewaysBar->IsShown();
      const int32_t scrollBefore = SidewaysScroll();
      const TSize rowsBefore = List().Size();
      // A heading grown past the widest row is the widest one now: only a heading that was
      // the widest and got narrower makes the map measure every row again.
      ContentWidth = (after > widest ? after : WidestRow()) + DocMapMargin() + 2;
      LayOutBars();
      if (barBefore != SidewaysBar->IsShown() || scrollBefore != SidewaysScroll() || rowsBefore != List().Size())
        Invalidate();
    }
  }

  // Gives -1 for a heading without a row, one hidden by the limit or by a collapsed branch.
  int32_t RowOfHeading(int32_t index) const {
    const auto it = std::find(Rows.begin(), Rows.end(), index);
    return it == Rows.end() ? -1 : static_cast<int32_t>(it - Rows.begin());
  }

  // The text's box of a row in client pixels, as scrolled sideways.
  TRect RowTextRect(int32_t row) {
    // The empty rectangle has no width, so OnText finds no point in it.
    if (!Items || row < 0 || row >= static_cast<int32_t>(Rows.size())) return {};
    const TDocMapItem& item = (*Items)[Rows[static_cast<std::size_t>(row)]];
    const TRect rect = List().ItemRect(row);
    // During a sideways drag the rows are placed by the level they would get, which is what makes
    // the drag visible.
    const int32_t level = LevelDrag ? item.NewLevel : item.Level;
    // With an indent of 22 and a margin of 3, level 0 starts at 14 and level 1 at 36 when nothing
    // is scrolled. RowWidth repeats this reckoning without margin and scroll, so change both
    // together.
    const int32_t left = rect.Left + (level + 1) * DocMapIndent() - DocMapIndent() / 2 + DocMapMargin() - SidewaysScroll();
    return {left, rect.Top, left + Text.Width(item.Text) + 4, rect.Bottom};
  }

  // The box of the text "<No heading in document>" stands in, on the first row.
  TRect NoHeadingTextRect() {
    const TRect rect = List().ItemRect(0);
    const int32_t left = rect.Left + DocMapMargin() - SidewaysScroll();
    return {left, rect.Top, left + Text.Width(NoHeadingText()) + 4, rect.Bottom};
  }

  // While the bar is hidden the rows are drawn unscrolled, whatever position the list still
  // remembers.
  int32_t SidewaysScroll() const { return Items && SidewaysBar->IsShown() ? Items->HorizontalScroll : 0; }
  bool SidewaysBarShown() const { return SidewaysBar->IsShown(); }
  TScrollBarExControl& SidewaysScrollBar() { return *SidewaysBar; }
  // The hint over a cut-off heading, when it shows.
  TListRowHint* ShownHeadingHint() const { return HeadingHint && HeadingHint->IsVisible() ? HeadingHint.get() : nullptr; }

  void OnResize(TSize size) override {
    TListBoxControl::OnResize(size);
    LayOutBars();
  }

  void OnPaint(platform::TCanvas& canvas, const TRect& updateRect) override {
    LetGoOfClosedDocument();
    TListBoxControl::OnPaint(canvas, updateRect);
    if (!MoveDrag || InsertIndex == kDocMapNone) return;
    // The line the moved headings will go before.
    const int32_t y = (InsertIndex - List().TopIndex()) * List().ItemHeight() + 1;
    canvas.InvertRect({1, std::max(0, y - 1), ClientSize().Width - 1, std::max(0, y - 1) + 2});
  }

  void OnMouseDown(platform::TMouseButton button, platform::TShiftState shift, TPoint point) override {
    LetGoOfClosedDocument();
    HideHeadingHint();
    // A left press on the scroll bar goes to the list box, other buttons do nothing yet. The
    // scroll position is taken over afterwards, because the press may have moved the rows.
    if (OnScrollBar(point) || button != platform::TMouseButton::Left) {
      if (button == platform::TMouseButton::Left) TListBoxControl::OnMouseDown(button, shift, point);
      KeepUserScroll();
      return;
    }
    SetFocus();
    IgnoreNextRelease = false;
    const int32_t row = List().ItemAtPoint(point);
    // A press only prepares: whether it was a click or a drag shows at the release or once the
    // pointer has moved far enough. A press beside the text is not recorded, yet its release still
    // reaches Click, which handles the expand box.
    if (row >= 0 && OnText(row, point)) {
      PressPoint = point;
      PressedRow = row;
      Pressed = true;
      SetCapture();
    }
  }

  void OnMouseMove(platform::TShiftState shift, TPoint point) override {
    LetGoOfClosedDocument();
    if (!Pressed) {
      TListBoxControl::OnMouseMove(shift, point);
      KeepUserScroll();
      Hover(point);
      return;
    }
    // The move that starts a drag also feeds it, so the first shift or insert line appears without
    // waiting for another one.
    if (!LevelDrag && !MoveDrag) StartDragIfFar(point);
    if (LevelDrag) DragSideways(point);
    if (MoveDrag) DragToRow(point);
  }

  void OnMouseUp(platform::TMouseButton button, platform::TShiftState shift, TPoint point) override {
    LetGoOfClosedDocument();
    if (button == platform::TMouseButton::Right) {
      ShowMapMenu(point);
      return;
    }
    if (button != platform::TMouseButton::Left) return;
    // A cancelled press still gets its release, which must not count as a click.
    if (IgnoreNextRelease) {
      IgnoreNextRelease = false;
      return;
    }
    if (!Pressed && OnScrollBar(point)) {
      TListBoxControl::OnMouseUp(button, shift, point);
      KeepUserScroll();
      return;
    }
    // Both results are worked out before EndDrag, which resets the offset and the insert row. A
    // sideways drag brought back to its start is no drop and ends as a click.
    const bool levelDrop = LevelDrag && LevelOffset != 0 && LevelOffset != kDocMapNone;
    const bool moveDrop = MoveDrag && InsertIndex != kDocMapNone;
    const bool wasPressed = Pressed;
    if (levelDrop) DropLevels();
    else if (moveDrop) DropMove();
    EndDrag();
    if (!levelDrop && !moveDrop && (wasPressed || !OnScrollBar(point))) Click(point, shift, false);
  }

  void OnDoubleClick(platform::TMouseButton button, platform::TShiftState shift, TPoint point) override {
    LetGoOfClosedDocument();
    if (button != platform::TMouseButton::Left || OnScrollBar(point)) {
      TListBoxControl::OnDoubleClick(button, shift, point);
      return;
    }
    Click(point, shift, true);
  }

  void OnMouseLeave() override {
    TListBoxControl::OnMouseLeave();
    HideHeadingHint();
    EndPreview();
  }

  // Where the user scrolled the list (its bar, the wheel) is where the rows stand when they are
  // built again: a click that moves the caret must not find the rows moved under it.
  void KeepUserScroll() {
    if (Items) Items->FirstVisibleRow = List().TopIndex();
  }

  void OnMouseWheel(int32_t delta, int32_t linesPerNotch, platform::TShiftState shift, TPoint point) override {
    HideHeadingHint();
    TListBoxControl::OnMouseWheel(delta, linesPerNotch, shift, point);
    KeepUserScroll();
  }

  bool OnKeyDown(const platform::TMappedKey& key, platform::TShiftState shift, bool autoRepeat) override {
    HideHeadingHint();
    return TListBoxControl::OnKeyDown(key, shift, autoRepeat);
  }

  void OnFocus(bool focused) override {
    TListBoxControl::OnFocus(focused);
    if (!focused) HideHeadingHint();
  }

  void OnCancelMode() override {
    TListBoxControl::OnCancelMode();
    const bool shown = MoveDrag && InsertIndex != kDocMapNone;
    EndDrag();
    // The button can still be down when the mode is cancelled; OnMouseUp swallows the release that
    // follows, and a new press on the rows clears the mark again.
    IgnoreNextRelease = true;
    if (shown) Invalidate();
  }

  void OnTimer(uint32_t id) override {
    LetGoOfClosedDocument();
    if (id == kDocMapHintTimer) {
      // The timer runs once each time. UpdateHeadingHint starts it again only while the hint still
      // applies, so it ends by itself after the pointer has left the text.
      KillTimer(kDocMapHintTimer);
      const TPoint origin = ClientToScreen({0, 0});
      if (const std::optional<TPoint> pointer = platform::PointerScreenPosition(); pointer && HeadingHint && HeadingHint->IsVisible())
        UpdateHeadingHint({pointer->X - origin.X, pointer->Y - origin.Y});
      return;
    }
    // Other timers belong to the list box, such as the one that repeats a held scroll-bar arrow.
    if (id != kDocMapScrollTimer) {
      TListBoxControl::OnTimer(id);
      return;
    }
    if (!MoveDrag || ScrollStep == 0) {
      KillTimer(kDocMapScrollTimer);
      return;
    }
    // The position is read back after setting it, so FirstVisibleRow holds what the list box
    // really took.
    List().SetTopIndex(List().TopIndex() + ScrollStep);
    if (Items) Items->FirstVisibleRow = List().TopIndex();
    Invalidate();
  }

  // The headings a sideways drag shifts: the selected ones with their hidden branches.
  std::vector<int32_t> DraggedHeadings() const {
    return Items ? SelectedHeadingsWithBranches(*Items, DocMapLevelLimit()) : std::vector<int32_t>{};
  }

 private:
  bool OnScrollBar(TPoint point) { return List().ScrollBarShown() && List().ScrollBarRect().Contains(point); }
  // Compares only the horizontal position; the caller has already found the row from the point.
  bool OnText(int32_t row, TPoint point) {
    const TRect text = RowTextRect(row);
    return point.X >= text.Left && point.X < text.Right;
  }

  void DrawRow(platform::TCanvas& canvas, int32_t row, const TRect& rect) {
    const TControlThemeColors& theme = ControlTheme();
    canvas.FillRect(rect, theme.Window);
    // Covers both a map without a document and a document without listed headings. The placeholder
    // is greyed and stands on the first row only.
    if (!Items || Rows.empty()) {
      if (row == 0) Text.Draw(canvas, NoHeadingTextRect().Left + 2, rect.Top + (rect.Height() - Text.Height()) / 2, NoHeadingText(), theme.Disabled);
      return;
    }
    if (row < 0 || row >= static_cast<int32_t>(Rows.size())) return;
    const int32_t index = Rows[static_cast<std::size_t>(row)];
    const TDocMapItem& item = (*Items)[index];
    const TRect text = RowTextRect(row);
    const int32_t middle = rect.Top + rect.Height() / 2;
    if (HasListedSubHeadings(*Items, index, DocMapLevelLimit())) {
      const int32_t box = DocMapBoxSize();
      // The box ends 2 pixels before the text: with a size of 9, text at 14 and the row's middle
      // at 9, it spans 3 to 12 across and 5 to 14 down. Click tests the same horizontal range.
      const TRect frame{text.Left - box - 2, middle - box / 2, text.Left - 2, middle - box / 2 + box};
      canvas.FillRect(frame, theme.Window);
      canvas.FrameRect(frame, theme.Frame);
      // The horizontal stroke alone is the minus of an open branch; a collapsed one gets the
      // vertical stroke too and shows a plus.
      canvas.DrawLine({frame.Left + 2, middle}, {frame.Right - 2, middle}, theme.Text);
      if (Items->Collapsed(index))
        canvas.DrawLine({frame.Left + box / 2, frame.Top + 2}, {frame.Left + box / 2, frame.Bottom - 2}, theme.Text);
    }
    // Marks decide as soon as a heading is selected, and only without them does the current
    // heading stand in. After a Ctrl+click the current heading can be unselected, which is why its
    // frame is drawn separately.
    const bool highlighted = Items->CountSelected() > 0 ? Items->Selected(index) : index == Items->CurrentIndex;
    canvas.FillRect(text, highlighted ? theme.Selection : theme.Window);
    Text.Draw(canvas, text.Left + 2, rect.Top + (rect.Height() - Text.Height()) / 2, item.Text,
              highlighted ? theme.SelectionText : theme.Text);
    if (index == Items->CurrentIndex) canvas.FrameRect(text, theme.Secondary);
  }

  void Click(TPoint point, platform::TShiftState shift, bool doubleClick) {
    TDoc* doc = GetActiveDoc();
    // The rows belong to the document the map was last filled for. If another one has become
    // active since, their paragraph indices mean nothing there.
    if (!doc || !Items || doc != Doc) return;
    // Any hover preview is settled before the click sets a caret of its own.
    if (HoverPreviewState(*doc) != 0) CommitHoverPreview(*doc, false);
    const int32_t row = List().ItemAtPoint(point);
    if (row < 0 || row >= static_cast<int32_t>(Rows.size())) return;
    TDocMapItems& items = *Items;
    const int32_t index = Rows[static_cast<std::size_t>(row)];
    const TRect text = RowTextRect(row);
    if (!OnText(row, point)) {
      const bool onBox = point.X >= text.Left - DocMapBoxSize() - 2 && point.X < text.Left - 2;
      // Beside the text only a single click on the box counts. The box of a heading without listed
      // sub-headings is not drawn and does not react either.
      if (doubleClick || !onBox || !HasListedSubHeadings(items, index, DocMapLevelLimit())) return;
      ToggleBranch(index);
      RequestUIUpdate();
      return;
    }
    if (doubleClick) {
      ToggleBranch(index);
      return;
    }
    if (shift & platform::ShiftState::Ctrl) {
      items.SetSelected(index, !items.Selected(index));
    } else if (shift & platform::ShiftState::Shift) {
      // Takes the rows between the current heading and the clicked one in either direction: from
      // row 2 to row 5 selects 2, 3, 4 and 5. Earlier marks stay, and a current heading without a
      // row counts as row 0.
      const int32_t from = std::max(0, RowOfHeading(items.CurrentIndex));
      for (int32_t r = std::min(from, row); r <= std::max(from, row); ++r) items.SetSelected(Rows[static_cast<std::size_t>(r)], true);
    } else {
      items.ClearSelection();
    }
    // Marks the clicked heading if nothing is selected by now. That completes a plain click, and
    // it means that Ctrl+click on the only selected heading leaves it selected.
    UpdateView(index);
    GoToHeading(*doc, items[index].ParagraphIndex);
  }

  void ToggleBranch(int32_t index) {
    TDocMapItems& items = *Items;
    items.SetCollapsed(index, !items.Collapsed(index));
    // If the collapse hid the current heading, UpdateView passes its place to the collapsed
    // ancestor.
    UpdateView(items.CurrentIndex);
    // A collapse that hid the only selected heading leaves the current one selected.
    if (items.CountSelected() == 1) {
      for (int32_t i = 0; i < items.Count(); ++i)
        if (items.Selected(i) && RowOfHeading(i) < 0) {
          // With the marks gone, the second UpdateView finds nothing selected and marks the
          // current heading, which has a row.
          items.ClearSelection();
          UpdateView(items.CurrentIndex);
          break;
        }
    }
  }

  static void GoToHeading(TDoc& doc, int32_t par) {
    // The headings stand in the main text, so an open header or footer is left before the caret
    // goes there.
    if (TDocForm* form = DocMapFormOf(doc)) LeaveHeaderFooterEditing(*form);
    // A list older than the last edit can name a paragraph past the end of the main text.
    if (par >= doc.MainParagraphCount()) return;
    ClearSelection(doc, 0);
    doc.Caret = VisiblePosFor(doc, TDocPos{par, 0, 0, 0});
    RefreshFormAfterCommand(doc);
    RequestUIUpdate();
  }

  void Hover(TPoint point) {
    UpdateHeadingHint(point);
    const int32_t row = List().ItemAtPoint(point);
    const bool onText = !OnScrollBar(point) && row >= 0 && row < static_cast<int32_t>(Rows.size()) && OnText(row, point);
    SetCursor(onText ? platform::TCursorShape::Hand : platform::TCursorShape::Arrow);
    TDoc* doc = GetActiveDoc();
    if (!doc || doc != Doc || !Items) return;
    // A held button with capture means a press or a scroll in progress, and no preview starts
    // during it. Leaving the text ends a running one.
    if (!onText || !DocMapHoverPreviewsOn() || HasCapture()) {
      EndPreview();
      return;
    }
    const int32_t par = (*Items)[Rows[static_cast<std::size_t>(row)]].ParagraphIndex;
    if (par >= doc->MainParagraphCount()) return;
    // The caret already stands in this heading, so there is nothing to preview.
    if (doc->Caret.Par == par) {
      EndPreview();
      return;
    }
    BeginHoverPreview(*doc, nullptr, TDocRange{TDocPos{par, 0, 0, 0}, TDocPos{par, doc->Paragraph(par).Length, 0, 0}}, true);
  }

  void EndPreview() {
    if (TDoc* doc = GetActiveDoc(); doc && HoverPreviewState(*doc) != 0) EndHoverPreview(*doc);
  }

  void StartDragIfFar(TPoint point) {
    if (!platform::IsBeyondDragDistance(PressPoint, point) || !Items) return;
    TDocMapItems& items = *Items;
    const int32_t index = PressedRow < static_cast<int32_t>(Rows.size()) ? Rows[static_cast<std::size_t>(PressedRow)] : -1;
    if (index < 0) return;
    // Dragging an unselected heading first acts as a click on it, so the drag carries that heading
    // and not the ones selected before.
    if (!items.Selected(index)) Click(PressPoint, {}, false);
    const int32_t distance = std::max(1, platform::GetSystemMetric(platform::TSystemMetric::DragDistance));
    const int32_t dx = std::abs(point.X - PressPoint.X), dy = std::abs(point.Y - PressPoint.Y);
    const int32_t limit = DocMapLevelLimit();
    // Sideways wins only while the vertical way is still short, or when there are fewer than two
    // rows and so nothing to reorder. With limit 0 there is no other level to drag to.
    if ((dy < distance || Rows.size() < 2) && dx >= distance && limit > 0) {
      // Click did this already if the pressed heading was unselected; a drag of selected headings
      // has to settle the preview itself.
      if (TDoc* doc = GetActiveDoc(); doc && HoverPreviewState(*doc) != 0) CommitHoverPreview(*doc, false);
      for (TDocMapItem& item : items.Items) item.NewLevel = item.Level;
      const std::vector<int32_t> dragged = DraggedHeadings();
      LowestLevel = kDocMapDeepestLevel;
      Room = kDocMapDeepestLevel;
      SameLevel = true;
      for (int32_t i : dragged) {
        // LowestLevel is how many steps the group can go left and Room how many it can go right.
        // With limit 4 and dragged levels 1 and 3 both are 1, since the 3 may only reach 4.
        LowestLevel = std::min(LowestLevel, items[i].Level);
        // A heading already deeper than the limit has no row and is bounded by the deepest level
        // instead.
        Room = std::min(Room, items[i].Level > limit ? kDocMapDeepestLevel - items[i].Level : limit - items[i].Level);
        // Only headings with a row count here. If they differ in level, no single "Level n" hint
        // could be true for them, and DragSideways shows none.
        if (RowOfHeading(i) >= 0 && items[i].Level != items[dragged.front()].Level) SameLevel = false;
      }
      LevelDrag = true;
      LevelOffset = 0;
      // The pointer is held on the pressed row, between the indents the headings can reach.
      const TPoint press = ClientToScreen(PressPoint);
      const int32_t indent = DocMapIndent();
      // With the press at 100, an indent of 22 and one step free on each side, the pointer can go
      // from 78 to 122.
      PointerStrip = {press.X - LowestLevel * indent, press.Y, press.X + Room * indent, press.Y + 1};
      SetCursor(platform::TCursorShape::SizeWE);
    } else if (dy >= distance && Rows.size() >= 2) {
      MoveDrag = true;
      // No insert row yet: a release before DragToRow has set one moves nothing.
      InsertIndex = kDocMapNone;
      SetCursor(platform::TCursorShape::DragMove);
    }
  }

  // A pointer that strays off the strip is put back on it, where the drag goes on.
  TPoint HoldPointerOnStrip(TPoint point) {
    const TPoint screen = ClientToScreen(point);
    const TPoint held{std::clamp(screen.X, PointerStrip.Left, PointerStrip.Right), PointerStrip.Top};
    if (held.X == screen.X && held.Y == screen.Y) return point;
    platform::MovePointerTo(held);
    // Answers with the place the pointer was put back to, so this move is already reckoned from
    // the held position and not from where the pointer strayed.
    return {point.X + held.X - screen.X, point.Y + held.Y - screen.Y};
  }

  // The offset in whole indents, kept within the room the headings have.
  void DragSideways(TPoint point) {
    point = HoldPointerOnStrip(point);
    const int32_t indent = DocMapIndent();
    const int32_t dx = point.X - PressPoint.X;
    // Rounds to the nearest indent, halves away from zero: with an indent of 22, 10 pixels give 0
    // steps, 11 give 1 and -30 give -1.
    int32_t steps = static_cast<int32_t>(std::lround(static_cast<double>(dx) / indent));
    steps = std::clamp(steps, -LowestLevel, Room);
    // LevelOffset is kept in pixels, as a whole number of indents, so moves within the same step
    // cause no repaint.
    if (steps * indent == LevelOffset) return;
    LevelOffset = steps * indent;
    const std::vector<int32_t> dragged = DraggedHeadings();
    // Reckoned from Level and not from the last NewLevel, so repeated moves do not add up.
    for (int32_t i : dragged) (*Items)[i].NewLevel = (*Items)[i].Level + steps;
    if (SameLevel && !dragged.empty()) {
      const TRect text = RowTextRect(PressedRow);
      ShowHint({text.Left, text.Bottom}, platform::Utf8ToUtf16("Level " + std::to_string((*Items)[dragged.front()].NewLevel + 1)));
    }
    Invalidate();
  }

  void DragToRow(TPoint point) {
    const int32_t height = List().ItemHeight();
    const int32_t rows = static_cast<int32_t>(Rows.size());
    // The nearest row border, from 0 to the number of rows, where the last value means behind all
    // of them. With a row height of 18 and the list at its top, a pointer at 30 gives 29 / 18,
    // about 1.6, and so border 2.
    const int32_t index = std::clamp(static_cast<int32_t>(std::lround(static_cast<double>(point.Y - 1) / height)) + List().TopIndex(), 0, rows);
    if (index != InsertIndex) {
      InsertIndex = index;
      Invalidate();
    }
    const int32_t step = point.Y < 0 ? -1 : (point.Y > List().Size().Height ? 1 : 0);
    // The timer is touched only when the direction changes. Starting it at each move would put its
    // next tick off for as long as the pointer keeps moving.
    if (step != ScrollStep) {
      ScrollStep = step;
      if (step != 0 && List().ScrollBarShown()) SetTimer(kDocMapScrollTimer, 200);
      else KillTimer(kDocMapScrollTimer);
    }
  }

  void DropLevels() {
    TDoc* doc = GetActiveDoc();
    const std::vector<int32_t> dragged = DraggedHeadings();
    if (!doc || doc != Doc || dragged.empty()) return;
    // The dragged headings share one offset, so the first of them tells whether anything changed.
    if ((*Items)[dragged.front()].NewLevel == (*Items)[dragged.front()].Level) return;
    // Has to run before EndDrag, which sets each NewLevel back to Level and would leave nothing to
    // apply.
    ApplyNewLevels(*doc, *Items, dragged);
    RequestUIUpdate();
  }

  void DropMove() {
    TDoc* doc = GetActiveDoc();
    if (!doc || doc != Doc) return;
    // InsertIndex is a row number from the current Rows, so it is used before anything rebuilds
    // them.
    if (MoveSelectedHeadings(*doc, *Items, DocMapLevelLimit(), InsertIndex)) RequestUIUpdate();
  }

  // Can be called when nothing is being dragged, as the right-button menu does: the state is then
  // only set to its idle values again.
  void EndDrag() {
    if (Pressed) ReleaseCapture();
    Pressed = false;
    // After a drop the list still holds the old levels until it is refreshed, and after a
    // cancelled drag the rows must fall back to them.
    if (LevelDrag && Items)
      for (TDocMapItem& item : Items->Items) item.NewLevel = item.Level;
    if (LevelDrag) ShowHint({}, {});
    const bool repaint = LevelDrag || MoveDrag;
    LevelDrag = MoveDrag = false;
    InsertIndex = LevelOffset = kDocMapNone;
    ScrollStep = 0;
    KillTimer(kDocMapScrollTimer);
    SetCursor(platform::TCursorShape::Arrow);
    if (repaint) Invalidate();
  }

  // The widest row: its text box and the indent of its level (or "<No heading in document>").
  int32_t WidestRow() {
    if (!Items || Rows.empty()) return Text.Width(NoHeadingText()) + 4;
    int32_t widest = 0;
    for (int32_t i : Rows) {
      const TDocMapItem& item = (*Items)[i];
      widest = std::max(widest, RowWidth(item.Text, item.Level));
    }
    return widest;
  }

  // The text's width, 4 pixels around it and the level's indent: 50 pixels of text at level 1 with
  // an indent of 22 make 87. It must match the left edge reckoned in RowTextRect.
  int32_t RowWidth(const String& text, int32_t level) {
    return Text.Width(text) + (level + 1) * DocMapIndent() - DocMapIndent() / 2 + 4;
  }

  // The bar along the bottom shows while the widest row does not fit beside the rows' bar;
  // the rows then end above it, which may bring their own bar, so the width is tested again.
  void LayOutBars() {
    const TSize size = ClientSize();
    const int32_t barHeight = SidewaysBar->Bar().ButtonSize();
    // A function and not a value, because each change of the rows' height can bring or remove
    // their own bar and so change the width left for text.
    const auto page = [this, &size] { return size.Width - 2 - (List().ScrollBarShown() ? List().ScrollBarRect().Width() : 0); };
    bool across = ContentWidth > size.Width - 2;
    // The rows are repainted only when their area changes.
    const auto fit = [this](TSize rows) {
      if (List().Size() != rows) List().SetSize(rows);
    };
    fit({size.Width, std::max(0, size.Height - (across ? barHeight : 0))});
    // A width of 190 fits a client width of 200 at first, but not once a 17-pixel bar leaves 181.
    // The rows are then shortened after all.
    if (!across && ContentWidth > page()) {
      across = true;
      fit({size.Width, std::max(0, size.Height - barHeight)});
    }
    if (!across) {
      // Everything fits, so a position left from a wider map is dropped and the rows start at the
      // left when the bar comes back.
      if (Items) Items->HorizontalScroll = 0;
      SidewaysBar->Hide();
      return;
    }
    const int32_t shown = std::max(1, page());
    // With a content of 300 and 180 shown, the position lies within 0 to 120. The clamped value is
    // stored, because RowTextRect reads it from the list.
    const int32_t position = std::clamp(Items ? Items->HorizontalScroll : 0, 0, std::max(0, ContentWidth - shown));
    if (Items) Items->HorizontalScroll = position;
    TScrollBarEx& bar = SidewaysBar->Bar();
    bar.SmallChange = DocMapIndent();
    // A page is nine tenths of what is shown, so a strip of the old view stays in sight.
    bar.LargeChange = std::max(1, shown * 9 / 10);
    bar.SetRange(0, ContentWidth - 1, shown, position);
    const bool shownBefore = SidewaysBar->IsShown();
    SidewaysBar->SetBounds({0, size.Height - barHeight, size.Width, size.Height});
    // A heading growing by a letter rarely moves the thumb: the bar is drawn when it does.
    if (shownBefore) {
      bar.RelayOut();
    } else {
      bar.CalcLayout();
      SidewaysBar->Invalidate();
    }
    SidewaysBar->Show();
  }

  void ScrolledSideways() {
    if (Items) Items->HorizontalScroll = SidewaysBar->Bar().Position();
    // The hint lies over its text and would be left standing while the text moves away.
    HideHeadingHint();
    Invalidate();
  }

  // The whole text of a heading the map cuts off, laid over its row while the pointer rests
  // on the text (on the empty map, "<No heading in document>").
  void UpdateHeadingHint(TPoint point) {
    const std::optional<THeadingHint> hint = HeadingHintAt(point);
    if (!hint) {
      HideHeadingHint();
      return;
    }
    const TRect screen = platform::WorkAreaOf(*this);
    // Shortened to the work area's width less two indents, so even a very long heading gives a
    // hint that fits the screen.
    const String text = Text.Ellipsised(hint->Text, std::max(1, screen.Width() - 2 * DocMapIndent()));
    const TRect bounds = RowHintBoundsOverText(ClientToScreen({hint->Box.Left, hint->Box.Top}), Text.Width(text),
                                               hint->Box.Height(), screen);
    if (!HeadingHint) HeadingHint = std::make_unique<TListRowHint>(false);
    // Runs at each mouse move and at each tick of the hint timer, so the hint is shown again only
    // if its text or place changed.
    if (HeadingHint->Text() != text || !HeadingHint->IsVisible() || HeadingHint->Bounds() != bounds)
      HeadingHint->ShowOver(bounds, kRowHintTextLeftOverText, text);
    SetTimer(kDocMapHintTimer, kDocMapHintRecheck);
  }

  struct THeadingHint {
    TRect Box;  // the text's box in client pixels
    String Text;
  };
  std::optional<THeadingHint> HeadingHintAt(TPoint point) {
    const TSize size = ClientSize();
    const TRect inside{2, DocMapMargin(), size.Width - 2, size.Height - 2};
    // The points over either scroll bar belong to the bar, even where a row would lie below.
    if (!inside.Contains(point) || OnScrollBar(point) || (SidewaysBar->IsShown() && point.Y >= List().Size().Height)) return {};
    const int32_t row = List().ItemAtPoint(point);
    if (row < 0) return {};
    const bool empty = !Items || Rows.empty();
    if (!empty && row >= static_cast<int32_t>(Rows.size())) return {};
    // On an empty map only the first row carries text; for the others the empty rectangle fails
    // the test on the next line.
    const TRect box = empty ? (row == 0 ? NoHeadingTextRect() : TRect{}) : RowTextRect(row);
    if (point.X < box.Left || point.X >= box.Right) return {};
    const TRect rowRect = List().ItemRect(row);
    // Top and bottom are those of the whole list and not of the row, so a last row cut by the
    // lower edge is noticed.
    const TRect visible{rowRect.Left, 1, rowRect.Right, List().Size().Height - 1};
    if (!DocMapHeadingCutOff(box, visible, ClientToScreen({0, 0}).X, Text.Height())) return {};
    return THeadingHint{box, empty ? NoHeadingText() : (*Items)[Rows[static_cast<std::size_t>(row)]].Text};
  }

  void HideHeadingHint() {
    if (HeadingHint) HeadingHint->HideHint();
    KillTimer(kDocMapHintTimer);
  }

  void ShowMapMenu(TPoint point) {
    // The right button can be released during a left-button drag, which is then dropped without
    // being carried out.
    EndDrag();
    TMenuNode menu;
    menu.IsPopupRoot = true;
    LoadMenuResource(menu, "DOCMAP");
    BindMenu(&menu);
    PopupMenuNode(menu, ClientToScreen(point), this);
    RequestUIUpdate();
  }

  TControlText Text;
  std::unique_ptr<TScrollBarExControl> SidewaysBar;
  std::unique_ptr<TListRowHint> HeadingHint;
  int32_t ContentWidth = 0;  // the widest row with the margins
  // In client pixels and, like PressedRow, set only by a press on a row's text.
  TPoint PressPoint{};
  int32_t PressedRow = -1;
  // True while a press on a row's text holds the mouse capture, so EndDrag releases the capture
  // only then.
  bool Pressed = false;
  // LevelDrag and MoveDrag are never both set: StartDragIfFar picks one and is not asked again
  // until EndDrag has cleared them.
  bool LevelDrag = false;
  bool MoveDrag = false;
  bool SameLevel = false;
  bool IgnoreNextRelease = false;
  // A border between rows, from 0 to the number of rows, and not a heading index.
  int32_t InsertIndex = kDocMapNone;
  int32_t LevelOffset = kDocMapNone;
  // LowestLevel and Room are the steps a sideways drag may take to the left and to the right.
  int32_t LowestLevel = 0;
  int32_t Room = 0;
  // Where a sideways drag holds the pointer (screen pixels, one pixel high; Right inclusive).
  TRect PointerStrip{};
  // -1, 0 or 1: the rows scrolled at each tick while a dragged row is held above or below the
  // list.
  int32_t ScrollStep = 0;
};

TDocMapPanel::TDocMapPanel(platform::TWindow& host) : platform::TWindow(&host, platform::TWindowKind::Child) {
  Map_ = std::make_unique<TDocMapControl>();
  Map_->SetParentWindow(*this);
}

// Defined here because destroying the owned control needs its complete class, which exists only
// above in these lines.
TDocMapPanel::~TDocMapPanel() = default;

TListBoxControl& TDocMapPanel::List() { return *Map_; }

void TDocMapPanel::OnResize(TSize size) {
  const int32_t margin = ScaleDesignPixels(4);
  // In a panel smaller than its margins the lower bound gives an empty rectangle instead of a
  // reversed one.
  Map_->SetBounds({margin, margin, std::max(margin, size.Width - margin), std::max(margin, size.Height - margin)});
  // Another height shows another number of rows, so the current heading is scrolled into view
  // again.
  if (Map_->Items) Map_->UpdateView(Map_->Items->CurrentIndex);
}

void TDocMapPanel::OnPaint(platform::TCanvas& canvas, const TRect&) {
  const TSize size = ClientSize();
  canvas.FillRect({0, 0, size.Width, size.Height}, ToolbarColors().Face);
}

void TDocMapPanel::UpdateContent() {
  TDoc* doc = GetActiveDoc();
  TDocMapControl& map = *Map_;
  if (!doc) {
    if (map.Doc) {
      map.Doc = nullptr;
      map.Items = nullptr;
      map.UpdateView(-1);
    }
    return;
  }
  // During a hover preview the map stays as it is, so its rows do not change under the resting
  // pointer.
  if (HoverPreviewState(*doc) != 0) return;
  // This can free the list map.Items still points to. Until it is set again below, the pointer is
  // only compared.
  if (TDocDispatcher* dispatcher = GetDocDispatcher()) ForgetHeadingListsExcept(dispatcher->Documents());
  int32_t retakenText = -1;
  const bool changed = RefreshHeadingList(*doc, &retakenText);
  TDocMapItems& items = HeadingListOf(*doc);
  const int32_t heading = FindHeadingAtParagraph(items, MapReferenceParagraph(*doc), DocMapLevelLimit());
  const bool sameMap = map.Doc == doc && map.Items == &items;
  // While typing in a heading only its row needs drawing. That holds as long as the map already
  // shows this list and the caret still belongs to the same current heading.
  if (changed && retakenText >= 0 && sameMap && ShownHeadingFor(items, heading) == items.CurrentIndex) {
    map.HeadingTextChanged(retakenText);
    return;
  }
  if (changed || !sameMap) {
    map.Doc = doc;
    map.Items = &items;
  } else if (ShownHeadingFor(items, heading) == items.CurrentIndex) {
    return;
  }
  map.FollowingCaret = true;
  map.UpdateView(heading);
  map.FollowingCaret = false;
}

// This and the next three functions do not make the panel: without one they answer with an empty
// or null result.
std::vector<int32_t> DocMapShownRows() {
  TDocMapPanel* panel = DocMapPanelIfMade();
  return panel ? panel->Map().Rows : std::vector<int32_t>{};
}

TRect DocMapRowTextRect(int32_t row) {
  TDocMapPanel* panel = DocMapPanelIfMade();
  return panel ? panel->Map().RowTextRect(row) : TRect{};
}

TScrollBarExControl* DocMapSidewaysBar() {
  TDocMapPanel* panel = DocMapPanelIfMade();
  return panel && panel->Map().SidewaysBarShown() ? &panel->Map().SidewaysScrollBar() : nullptr;
}

TListRowHint* DocMapHeadingHint() {
  TDocMapPanel* panel = DocMapPanelIfMade();
  return panel ? panel->Map().ShownHeadingHint() : nullptr;
}

// The cast relies on RegisterDocMapPanel having registered this class for the same board panel; a
// null result passes through unchanged.
TDocMapPanel* DocMapPanelIfMade() { return static_cast<TDocMapPanel*>(BoardPanelObject(BoardPanel::DocumentMap)); }

namespace {

// The map's commands: its menu's and those of the board's bar while the map is shown.
class TDocMapCommands final : public TFrontExecutor {
 public:
  using TFrontExecutor::TFrontExecutor;

 protected:
  bool Claims(int32_t id) const override {
    using namespace DocMapCommand;
    return (id >= ShowLevelsFirst && id <= ShowLevelsLast) || id == ExpandAll || id == CollapseAll || id == DeleteHeadings ||
           id == DeleteWithText || id == ToBodyText || id == Select || id == SelectWithText || id == Promote ||
           id == Demote || id == CopyAsText;
  }
  bool Allowed(int32_t id) override {
    using namespace DocMapCommand;
    // The level limit is a view option and not a document's property, so these commands need no
    // open document.
    if (id >= ShowLevelsFirst && id <= ShowLevelsLast) return true;
    TDoc* doc = GetCommandTargetDoc();
    if (!doc) return false;
    TDocMapItems& items = HeadingListOf(*doc);
    // These work on the whole list and so need a document but no selected heading.
    if (id == CopyAsText || id == ExpandAll || id == CollapseAll) return true;
    if (items.CountSelected() == 0) {
      // With limit 0 this is reason 55 and with a higher limit 56, the text that names "Heading 2"
      // as well. It is given only when the document has no headings at all; a mere lack of
      // selection refuses without a reason.
      if (items.Count() == 0) RefuseCommand(kReasonNoHeadingOne + std::min(DocMapLevelLimit(), 1));
      return false;
    }
    if (id == Promote || id == Demote) {
      const bool can = CanShiftHeadingLevels(items, DocMapLevelLimit(), id == Promote ? -1 : 1);
      // Only promoting has a reason to show; a demotion beyond the limit is refused silently.
      if (!can && id == Promote) RefuseCommand(kReasonLevelOneHeading);
      return can;
    }
    return true;
  }
  int State(int32_t id) override {
    if (id >= DocMapCommand::ShowLevelsFirst && id <= DocMapCommand::ShowLevelsLast)
      return DocMapLevelLimit() == id - DocMapCommand::ShowLevelsFirst ? 1 : 0;
    return 0;
  }
  void Run(int32_t id, const TVarCommandParam*) override {
    using namespace DocMapCommand;
    if (id >= ShowLevelsFirst && id <= ShowLevelsLast) {
      ShowLevels(id - ShowLevelsFirst);
      return;
    }
    TDoc* doc = GetCommandTargetDoc();
    if (!doc) return;
    TDocMapItems& items = HeadingListOf(*doc);
    const int32_t limit = DocMapLevelLimit();
    switch (id) {
      case ExpandAll:
      case CollapseAll:
        for (int32_t i = 0; i < items.Count(); ++i) {
          // Goes over every heading in the list, also those below the limit, so a later higher
          // limit finds them in the same state.
          items.SetCollapsed(i, id == CollapseAll);
          // Collapsing hides most headings that could be selected, so all marks go, and UpdateView
          // then selects the heading that stands for the current one.
          if (id == CollapseAll) items.SetSelected(i, false);
        }
        // The panel may show another document's list or not exist; the marks on the paragraphs are
        // then enough for when it shows this one.
        if (TDocMapPanel* panel = DocMapPanelIfMade(); panel && panel->Map().Items == &items) panel->Map().UpdateView(items.CurrentIndex);
        break;
      case DeleteHeadings:
      // The editing commands do not touch the panel. It follows through the UI update requested at
      // the end.
      case DeleteWithText: DeleteSelectedHeadings(*doc, items, limit, id == DeleteWithText); break;
      case ToBodyText: ConvertHeadingsToBodyText(*doc, items, limit); break;
      case Select:
      case SelectWithText:
        SelectHeadingsInDocument(*doc, items, limit, id == SelectWithText);
        RefreshFormAfterCommand(*doc);
        break;
      case Promote:
      case Demote: ShiftHeadingLevels(*doc, items, limit, id == Promote ? -1 : 1); break;
      case CopyAsText:
        // The sound is played only if the clipboard took the text.
        if (TClipboardManager* clipboard = GetClipboardManager(); clipboard && clipboard->SetUnicodeText(DocMapAsText(items, limit)))
          PlaySoundEvent(kCopySoundEvent);
        break;
      default: break;
    }
    RequestUIUpdate();
  }

 private:
  // The selection of every open document's map is cleared; the map is built anew.
  static void ShowLevels(int32_t limit) {
    ViewOptions().DocMapLvls = limit;
    // A heading selected under the old limit may have no row under the new one and would still be
    // moved or deleted with the rest, so the marks of all open documents go.
    if (TDocDispatcher* dispatcher = GetDocDispatcher())
      for (TDoc* doc : dispatcher->Documents()) HeadingListOf(*doc).ClearSelection();
    // Rebuilding the rows also selects the current heading again, as nothing is marked by now.
    // Maps of other documents get their rows when they are next shown.
    if (TDocMapPanel* panel = DocMapPanelIfMade(); panel && panel->Map().Items) panel->Map().UpdateView(panel->Map().Items->CurrentIndex);
    RequestUIUpdate();
  }
};

}  // namespace

void RegisterDocMapPanel() {
  RegisterListBoardPanel<TDocMapPanel>(BoardPanel::DocumentMap);
  // Without a command manager the panel is still registered, but its commands are not.
  if (TCommandManager* manager = GetCommandManager()) PutExecutorInFront<TDocMapCommands>(*manager, TCommandRange::View);
}

}  // namespace qlx

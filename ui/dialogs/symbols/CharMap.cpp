/*
 * Puts a TCharGrid on the screen as a child window with a scroll bar and a pop-up magnifier over
 * the selected cell. Keys and mouse presses end in SelectIndex, which lets FGrid settle the cell
 * and the scrolling, tells the owner of a changed selection, then repaints and moves the
 * magnifier. The wheel and the scroll bar move only the view and hide the magnifier. The selection
 * and the top row live in FGrid alone, and painting reads them from there. LoadFont and
 * SetFavourites replace the cells and then set the scroll range anew.
 */
#include "ui/dialogs/symbols/CharMap.h"

#include "engine/model/fonts/FontCodePoints.h"
#include "foundation/colors/ControlTheme.h"
#include "foundation/interface/UiPanelTexts.h"
#include "foundation/pictures/DrawingPrimitives.h"
#include "foundation/units/Scaling.h"
#include "platform/Canvas.h"
#include "platform/Fonts.h"
#include "platform/Process.h"
#include "platform/Surface.h"
#include "platform/SystemMetrics.h"
#include "platform/Unicode.h"

#include <algorithm>
#include <cstdio>

namespace qlx {

namespace {

constexpr int32_t kCellDesignWidth = 30;
constexpr int32_t kCellDesignHeight = 32;
constexpr int32_t kCellPoints = 16;
// About five thirds of the cell's 16 points, the same factor by which UpdateMagnifier enlarges the
// cell.
constexpr int32_t kMagnifierPoints = 27;
constexpr uint32_t kAutoScrollTimer = 1;
constexpr uint32_t kAutoScrollInterval = 60;
constexpr TColor kCellFrameColor = 0x000000;

std::unique_ptr<platform::TSystemFont> MakeCharMapFont(const String& name, int32_t points) {
  platform::TFontDescription description;
  description.FaceName = name;
  // The height is asked for in half-points, so 16 points are passed as 32.
  description.Height = HalfPointsToFontHeight(points * 2);
  return platform::TSystemFont::Create(description);
}

platform::TCanvasFont CharMapCanvasFont(const platform::TSystemFont& font) {
  platform::TCanvasFont canvasFont = CanvasFontOfSystemFont(font);
  // A stand-in for a symbol font shows the symbol font's byte codes at their Unicode places.
  canvasFont.SymbolCodes = font.MapsSymbolCodes();
  return canvasFont;
}

// Draws one character centred in the rectangle, as the grid and the magnifier show it.
void DrawCentredCharacter(platform::TCanvas& canvas, const TRect& rect, platform::TSystemFont* font, uint16_t code,
                          TColor color) {
  // Code 0 draws nothing; it is also what SelectedCode gives for an empty grid.
  if (!font || code == 0) return;
  const auto abc = font->CharAbcWidth(code);
  const int32_t width = abc ? abc->Advance() : 0;
  // Centred on the font's line height (the height a text "A" takes), so that characters of
  // one font stand on one baseline from cell to cell.
  const platform::TTextMetric& metric = font->TextMetric();
  // In a rectangle 29 wide, a character 11 wide starts (29 - 11 - 1) / 2 = 8 pixels from the left.
  const int32_t x = rect.Left + (rect.Width() - width - 1) / 2;
  const int32_t y = rect.Top + (rect.Height() - metric.Height - 1) / 2;
  const String text(1, char16_t(code));
  const int32_t advance[] = {width};
  // The clip keeps a glyph larger than its cell from running into the neighbours, and is restored
  // for the cells painted next.
  canvas.SaveClip();
  canvas.IntersectClipRect(rect);
  canvas.SetFont(CharMapCanvasFont(*font));
  canvas.SetTextAlign(platform::TTextAlign::Top);
  canvas.SetTextColor(color);
  canvas.DrawText(x, y, text, advance);
  canvas.RestoreClip();
}

}  // namespace

// The magnifier: a borderless pop-up over the selected cell, 5/3 of its size, that never
// takes the keyboard; its clicks go to the grid under it, as if they had landed there.
class TSymbolLargePreviewForm : public platform::TWindow {
 public:
  explicit TSymbolLargePreviewForm(TCharMap& grid) : TWindow(nullptr, platform::TWindowKind::Popup), Grid(grid) {}

  void OnPaint(platform::TCanvas& canvas, const TRect&) override {
    const TControlThemeColors& theme = ControlTheme();
    const TSize size = ClientSize();
    const TRect all{0, 0, size.Width, size.Height};
    canvas.FillRect(all, theme.Selection);
    canvas.FrameRect(all, kCellFrameColor);
    // The cell and its code are read from the grid at each paint, so after a move the window only
    // needs to be invalidated.
    DrawCentredCharacter(canvas, all, Grid.CellFont(Grid.FGrid.Selected(), true), Grid.SelectedCode(),
                         theme.SelectionText);
  }
  void OnMouseDown(platform::TMouseButton button, platform::TShiftState shift, TPoint point) override {
    if (button != platform::TMouseButton::Left) return;
    const TPoint inGrid = ToGrid(point);
    // A second press soon after the grid's last one, on the cell the magnifier covers, is
    // the double click the user meant on that cell.
    const uint32_t doubleTime = uint32_t(platform::GetSystemMetric(platform::TSystemMetric::DoubleClickTime));
    const TSize cell = Grid.CellSize();
    const TSize size = ClientSize();
    // Only the middle of the magnifier lies over the selected cell; the rim covers its neighbours.
    // With a cell 30 wide and a magnifier 50 wide, the middle runs from 10 to 40.
    const TRect centre{(size.Width - cell.Width) / 2, (size.Height - cell.Height) / 2,
                       (size.Width + cell.Width) / 2, (size.Height + cell.Height) / 2};
    // The first press went to the grid window and the second lands here, so the two are matched by
    // time through FLastPressTime.
    if (platform::TickCount() - Grid.FLastPressTime <= doubleTime && centre.Contains(point))
      Grid.OnDoubleClick(button, shift, inGrid);
    else
      Grid.OnMouseDown(button, shift, inGrid);
  }
  void OnMouseUp(platform::TMouseButton button, platform::TShiftState shift, TPoint point) override {
    Grid.OnMouseUp(button, shift, ToGrid(point));
  }
  void OnDoubleClick(platform::TMouseButton button, platform::TShiftState shift, TPoint point) override {
    Grid.OnDoubleClick(button, shift, ToGrid(point));
  }
  void OnMouseMove(platform::TShiftState shift, TPoint point) override { Grid.OnMouseMove(shift, ToGrid(point)); }

 private:
  // The magnifier is a pop-up with its own origin, so points are converted by way of the screen.
  TPoint ToGrid(TPoint point) const {
    const TPoint screen = ClientToScreen(point);
    const TPoint origin = Grid.ClientToScreen({0, 0});
    return {screen.X - origin.X, screen.Y - origin.Y};
  }
  TCharMap& Grid;
};

TCharMap::TCharMap(ICharMapOwner& owner, int32_t visibleRows, bool favourites)
    : TWindow(nullptr, platform::TWindowKind::Child),
      Owner(owner),
      FGrid(visibleRows),
      FFavourites(favourites),
      FCellWidth(ScaleDesignPixels(kCellDesignWidth)),
      FCellHeight(ScaleDesignPixels(kCellDesignHeight)) {
  SetWantTabs(false);
  FScrollBar = std::make_unique<TScrollBarExControl>(this, true);
  // The bar has already moved when this runs. The magnifier is hidden because the cell under it
  // has scrolled away.
  FScrollBar->Bar().OnScroll = [this] {
    if (FGrid.SetTopRow(FScrollBar->Bar().Position())) {
      HideMagnifier();
      Invalidate();
    }
  };
  // Copies the handler, so it must follow the assignment above; the grid then scrolls while the
  // thumb is dragged.
  FScrollBar->Bar().OnThumbTrack = FScrollBar->Bar().OnScroll;
  FScrollBar->Show();
  FMagnifier = std::make_unique<TSymbolLargePreviewForm>(*this);
  ApplyScrollRange();
}

// Defined here, after the magnifier's class, because deleting the magnifier needs its complete
// type.
TCharMap::~TCharMap() = default;

TSize TCharMap::PreferredSize(int32_t visibleRows) {
  const int32_t bar = platform::GetSystemMetric(platform::TSystemMetric::VScrollWidth);
  // Neighbouring cells share a frame line, so the height needs one extra pixel for the last one:
  // unscaled, 5 rows take 5 * 32 + 1 = 161.
  return {TCharGrid::kColumns * ScaleDesignPixels(kCellDesignWidth) + bar + 3,
          visibleRows * ScaleDesignPixels(kCellDesignHeight) + 1};
}

// The form and the name are kept for OnDoubleClick, which notifies the form under this name; a
// grid that was not attached notifies nobody.
void TCharMap::Attach(platform::TForm& form, const std::string& name) {
  Form = &form;
  Name = name;
  form.AttachWindow(name, *this, this);
}

// Fonts are made at both sizes on first use and kept by name. LoadFont empties this store, so a
// pointer from CellFont must not be held across that call.
TCharMap::TSizedFonts& TCharMap::FontsFor(const String& name) {
  for (TSizedFonts& fonts : FFonts)
    if (fonts.Name == name) return fonts;
  FFonts.push_back({name, MakeCharMapFont(name, kCellPoints), MakeCharMapFont(name, kMagnifierPoints)});
  return FFonts.back();
}

platform::TSystemFont* TCharMap::CellFont(int32_t index, bool magnified) {
  // An index without a font of its own, such as a blank cell past the last favourite, falls back
  // to FFontName.
  const bool ownFont = FFavourites && index >= 0 && index < int32_t(FGrid.Fonts().size());
  TSizedFonts& fonts = FontsFor(ownFont ? FGrid.Fonts()[size_t(index)] : FFontName);
  return magnified ? fonts.Large.get() : fonts.Cell.get();
}

String TCharMap::SelectedFont() const { return FFavourites ? FGrid.SelectedFont() : FFontName; }

void TCharMap::LoadFont() {
  const uint16_t keep = FGrid.SelectedCode();
  // Tells a real selection from the 0 that SelectedCode returns for an empty grid, so that 0 is
  // not searched for below.
  const bool hadCells = !FGrid.Empty();
  FFonts.clear();
  std::vector<uint16_t> codes;
  // A restriction replaces the font's own list of codes, so the font is not asked for its code
  // points.
  if (!FRestriction.empty()) {
    codes = FRestriction;
    FHasUnicodeMap = true;
  } else {
    GetFontCodePoints(FontsFor(FFontName).Cell.get(), codes, FHasUnicodeMap);
  }
  FGrid.SetCells(std::move(codes));
  // The subsets in the order the codes meet them; codes of no block gather under "Specials".
  FSubsets.clear();
  bool specials = false;
  // No block has this number, so the first one found is entered. Codes of one block in a row make
  // one entry: blocks 0, 0, 3 give 0 and 3.
  int32_t lastBlock = -2;
  for (const uint16_t code : FGrid.Codes()) {
    const int32_t block = FindUnicodeBlock(code);
    if (block < 0 || block >= int32_t(UnicodeBlocks.size())) {
      specials = true;
      continue;
    }
    if (block == lastBlock) continue;
    lastBlock = block;
    FSubsets.push_back({std::string(UnicodeBlocks[size_t(block)].Name), block});
  }
  if (specials) FSubsets.push_back({"Specials", -1});
  ApplyScrollRange();
  // SetCells has put the selection back to the first cell, so the former code is looked up among
  // the new ones; if the new font lacks it, the first cell stays selected.
  const int32_t kept = hadCells ? FGrid.IndexOf(keep) : -1;
  FGrid.Select(std::max(0, kept));
  HideMagnifier();
  Invalidate();
  Owner.CharMapSelectionChanged(*this);
}

void TCharMap::SetFavourites(std::vector<uint16_t> codes, std::vector<String> fonts) {
  FGrid.SetCells(std::move(codes), std::move(fonts));
  ApplyScrollRange();
  HideMagnifier();
  Invalidate();
  // The owner is told even when the first favourite equals the former selection, since the list
  // behind it is new.
  Owner.CharMapSelectionChanged(*this);
}

void TCharMap::ApplyScrollRange() {
  TScrollBarEx& bar = FScrollBar->Bar();
  const int32_t visible = FGrid.VisibleRows();
  bar.SmallChange = 1;
  bar.LargeChange = std::max(1, visible - 1);
  // With 13 rows of which 5 are visible, the range is 0 to 12 with a page of 5, and the grid's
  // furthest top row is 8.
  bar.SetRange(0, FGrid.TotalRows() - 1, visible, FGrid.TopRow());
  bar.CalcLayout();
  // When all rows fit, the bar stays in place but is disabled.
  FScrollBar->SetEnabled(FGrid.TotalRows() > visible);
  FScrollBar->Invalidate();
}

void TCharMap::OnResize(TSize clientSize) {
  const int32_t barWidth = platform::GetSystemMetric(platform::TSystemMetric::VScrollWidth);
  FScrollBar->SetBounds({clientSize.Width - barWidth, 0, clientSize.Width, clientSize.Height});
  ApplyScrollRange();
}

void TCharMap::SelectCode(uint16_t code, const String& font, int32_t scrollHint, bool magnify) {
  if (FGrid.Empty()) return;
  const int32_t index = FGrid.IndexOf(code, FFavourites ? StringView(font) : StringView());
  // A code the grid does not hold selects the first cell. Outside the favourites the font is
  // ignored, as the cells all share one.
  SelectIndex(std::max(0, index), scrollHint, magnify);
}

void TCharMap::SelectIndex(int32_t index, int32_t scrollHint, bool magnify) {
  if (FGrid.Empty()) return;
  const int32_t old = FGrid.Selected();
  const uint16_t oldCode = FGrid.SelectedCode();
  const String oldFont = FGrid.SelectedFont();
  // Nothing would change, so neither the owner nor the screen is troubled. A scroll hint still
  // goes on, because the view may have to move around the same cell.
  if (index == old && scrollHint < 0 && magnify == MagnifierShown()) return;
  const bool scrolled = FGrid.Select(index, scrollHint);
  // A mere scroll or a change of the magnifier is not reported. The owner hears of a new selection
  // before the repaint, because PaintCell asks it for the typed code.
  if (FGrid.SelectedCode() != oldCode || FGrid.SelectedFont() != oldFont || index != old)
    Owner.CharMapSelectionChanged(*this);
  ShowSelection(scrolled, old, magnify);
}

void TCharMap::ShowSelection(bool scrolled, int32_t oldIndex, bool magnify) {
  if (scrolled) {
    FScrollBar->Bar().SetPosition(FGrid.TopRow());
    Invalidate();
  } else {
    // Only the rows of the old and the new cell change.
    const TSize size = ClientSize();
    for (const int32_t index : {oldIndex, FGrid.Selected()}) {
      const TRect cell = CellRect(index);
      Invalidate({0, cell.Top, size.Width, cell.Bottom + 1});
    }
  }
  UpdateMagnifier(magnify);
}

TRect TCharMap::CellRect(int32_t index) const {
  const int32_t column = index % TCharGrid::kColumns;
  // The row counts from the top of the view, so hidden cells get a rectangle outside it. With
  // cells of 30 by 32 and top row 1, index 35 gives left 90, top 32, right 121, bottom 65; the
  // extra pixel is the frame line shared with the next cell.
  const int32_t row = index / TCharGrid::kColumns - FGrid.TopRow();
  return {column * FCellWidth, row * FCellHeight, (column + 1) * FCellWidth + 1, (row + 1) * FCellHeight + 1};
}

bool TCharMap::MagnifierShown() const { return FMagnifier && FMagnifier->IsVisible(); }

void TCharMap::HideMagnifier() {
  if (MagnifierShown()) FMagnifier->Hide();
  // Repaints even if the magnifier was already hidden, since callers also use this after the view
  // has moved.
  Invalidate();
}

void TCharMap::UpdateMagnifier(bool show) {
  const int32_t row = FGrid.Selected() / TCharGrid::kColumns;
  const bool visible = row >= FGrid.TopRow() && row < FGrid.TopRow() + FGrid.VisibleRows();
  // The magnifier needs a selected cell within the view; one scrolled out of sight would put it
  // over something else.
  if (!show || FGrid.Empty() || !visible || !IsVisible()) {
    if (MagnifierShown()) FMagnifier->Hide();
    return;
  }
  const TRect cell = CellRect(FGrid.Selected());
  const int32_t width = FCellWidth * 5 / 3, height = FCellHeight * 5 / 3;
  // Moving back by a third of a cell centres it: a cell of 30 by 32 gets a magnifier of 50 by 53,
  // set 10 pixels to the left and 10 up.
  const TPoint at = ClientToScreen({cell.Left - FCellWidth / 3, cell.Top - FCellHeight / 3});
  FMagnifier->SetBounds({at.X, at.Y, at.X + width, at.Y + height});
  FMagnifier->Invalidate();
  if (!FMagnifier->IsVisible()) FMagnifier->Show();
}

void TCharMap::PaintCell(platform::TCanvas& canvas, int32_t index) {
  const TControlThemeColors& theme = ControlTheme();
  const TRect rect = CellRect(index);
  const TRect inside{rect.Left + 1, rect.Top + 1, rect.Right - 1, rect.Bottom - 1};
  TColor back = theme.Window, text = theme.Text;
  // An empty grid still reports cell 0 as selected, so it is excluded here.
  if (index == FGrid.Selected() && !FGrid.Empty()) {
    // The highlight says "this is what Insert takes": the current grid's cell, while the
    // typed code is its code; otherwise the selection is only remembered.
    if (Owner.IsCurrentCharMap(*this) && Owner.TypedCode() == FGrid.SelectedCode()) {
      back = theme.Selection;
      text = theme.SelectionText;
    } else {
      back = theme.Secondary;
      text = theme.Text;
    }
  }
  canvas.FillRect(inside, back);
  canvas.FrameRect(rect, kCellFrameColor);
  if (index < FGrid.Count()) DrawCentredCharacter(canvas, inside, CellFont(index, false), FGrid.Codes()[size_t(index)], text);
  // The inner focus frame appears only when neither the magnifier nor a drag already marks the
  // cell.
  if (index == FGrid.Selected() && HasFocus() && !MagnifierShown() && !HasCapture())
    canvas.FrameRect({inside.Left + 1, inside.Top + 1, inside.Right - 1, inside.Bottom - 1}, text);
}

void TCharMap::OnPaint(platform::TCanvas& canvas, const TRect&) {
  const TSize size = ClientSize();
  // Fills the whole window first, as the cells leave a strip uncovered beside the scroll bar.
  canvas.FillRect({0, 0, size.Width, size.Height}, ControlTheme().ButtonFace);
  const int32_t first = FGrid.TopRow() * TCharGrid::kColumns;
  const int32_t cells = FGrid.VisibleRows() * TCharGrid::kColumns;
  // Cells past the last character are drawn blank, so the grid keeps its lines.
  for (int32_t i = 0; i < cells; ++i) PaintCell(canvas, first + i);
}

bool TCharMap::OnKeyDown(const platform::TMappedKey& key, platform::TShiftState shift, bool) {
  // Combinations with Ctrl or Alt are left to the dialog.
  if (shift & (platform::ShiftState::Ctrl | platform::ShiftState::Alt)) return false;
  TCharGrid::TMove move;
  if (!FGrid.MoveForKey(key.Key, move)) {
    // Keys of the grid that lead nowhere are still the grid's: the dialog must not take them.
    return key.Key >= platform::Vk::Prior && key.Key <= platform::Vk::Down;
  }
  SelectIndex(move.Index, move.ScrollHint, true);
  return true;
}

void TCharMap::OnFocus(bool focused) {
  if (focused) {
    Owner.CharMapFocused(*this);
  } else {
    // Stops the scrolling of a drag, which must not go on once the keyboard is elsewhere.
    KillTimer(kAutoScrollTimer);
    if (MagnifierShown()) FMagnifier->Hide();
  }
  Invalidate();
}

void TCharMap::SelectUnderMouse(TPoint point) {
  if (FGrid.Empty()) return;
  const int32_t column = std::clamp(point.X / std::max(1, FCellWidth), 0, TCharGrid::kColumns - 1);
  // A point outside the view counts as its nearest edge row, so the mouse alone selects only among
  // visible rows; OnTimer brings in the hidden ones.
  const int32_t visibleRow = std::clamp(point.Y / std::max(1, FCellHeight), 0, FGrid.VisibleRows() - 1);
  const int32_t index = FGrid.CellAt(column, FGrid.TopRow() + visibleRow);
  if (index >= 0) SelectIndex(index, -1, true);
}

void TCharMap::OnMouseDown(platform::TMouseButton button, platform::TShiftState, TPoint point) {
  if (button != platform::TMouseButton::Left) return;
  // Focus comes before the selection, so the owner hears which grid is in use before it hears of
  // the new character.
  SetFocus();
  FLastPressTime = platform::TickCount();
  FDragging = true;
  FLastMouse = point;
  SetCapture();
  SelectUnderMouse(point);
  SetTimer(kAutoScrollTimer, kAutoScrollInterval);
}

void TCharMap::OnMouseMove(platform::TShiftState, TPoint point) {
  // The point is stored unclamped, because OnTimer must see whether the mouse is above or below
  // the grid.
  FLastMouse = point;
  if (FDragging) {
    const int32_t gridWidth = TCharGrid::kColumns * FCellWidth;
    SelectUnderMouse({std::clamp(point.X, 0, gridWidth - 1), point.Y});
  } else {
    UpdateHint(point);
  }
}

void TCharMap::OnMouseUp(platform::TMouseButton button, platform::TShiftState, TPoint) {
  if (button == platform::TMouseButton::Left) EndDrag();
}

void TCharMap::OnCancelMode() { EndDrag(); }

void TCharMap::EndDrag() {
  if (!FDragging) return;
  // Cleared before the capture is released, so a call of EndDrag that comes back during the
  // release returns at once.
  FDragging = false;
  KillTimer(kAutoScrollTimer);
  if (HasCapture()) ReleaseCapture();
  // The focus frame is withheld during capture, so the cell has to be painted again.
  Invalidate();
}

void TCharMap::OnTimer(uint32_t id) {
  if (id != kAutoScrollTimer || !FDragging) return;
  // Held above or below the grid, the selection walks one row per tick into the rows the
  // view hides.
  const int32_t selected = FGrid.Selected();
  const int32_t height = FGrid.VisibleRows() * FCellHeight;
  // Going up a whole row keeps the column: with top row 3, cell 50 becomes cell 34 in row 2, and
  // selecting it scrolls the view to row 2.
  if (FLastMouse.Y < 0 && FGrid.TopRow() > 0 && selected >= TCharGrid::kColumns)
    SelectIndex(selected - TCharGrid::kColumns, -1, true);
  else if (FLastMouse.Y >= height && FGrid.TopRow() + FGrid.VisibleRows() < FGrid.TotalRows())
    SelectIndex(std::min(FGrid.Count() - 1, selected + TCharGrid::kColumns), -1, true);
}

void TCharMap::OnDoubleClick(platform::TMouseButton button, platform::TShiftState, TPoint point) {
  if (button != platform::TMouseButton::Left) return;
  // The drag begun by the press ends first, so that its capture and timer do not outlast the
  // double click.
  EndDrag();
  SelectUnderMouse(point);
  // SelectUnderMouse has just asked for the magnifier; it is hidden before the form is notified
  // and acts on the choice.
  UpdateMagnifier(false);
  Invalidate();
  if (Form) Form->NotifyDoubleClick(Name);
}

void TCharMap::OnMouseWheel(int32_t delta, int32_t, platform::TShiftState, TPoint) {
  // A delta of 120 is one row and a positive one goes up: 240 at top row 5 leads to row 3. The
  // selection stays where it is.
  if (FGrid.SetTopRow(FGrid.TopRow() - delta / 120)) {
    FScrollBar->Bar().SetPosition(FGrid.TopRow());
    HideMagnifier();
  }
}

void TCharMap::UpdateHint(TPoint point) {
  if (!FFavourites) return;
  const int32_t column = point.X / std::max(1, FCellWidth);
  const int32_t index = (FGrid.TopRow() + point.Y / std::max(1, FCellHeight)) * TCharGrid::kColumns + column;
  String hint;
  // Beside the columns or past the last favourite the hint stays empty, which removes the one
  // shown before.
  if (column < TCharGrid::kColumns && point.Y >= 0 && index < FGrid.Count()) {
    char code[16];
    // Code 65 in the font Arial gives "Arial (65)", or "Arial (41)" when the owner shows
    // hexadecimal codes.
    std::snprintf(code, sizeof code, Owner.ShowsHexCodes() ? "%x" : "%d", unsigned(FGrid.Codes()[size_t(index)]));
    hint = FGrid.Fonts()[size_t(index)] + u" (" + platform::Utf8ToUtf16(code) + u")";
  }
  if (hint != Hint()) SetHint(hint);
}

}  // namespace qlx

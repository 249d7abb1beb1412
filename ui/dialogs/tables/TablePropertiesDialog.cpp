/*
 * Runs the Table Properties dialog, whose six pages edit the row formats of one table in place.
 * User events arrive in ControlChange and ControlClick, which write into the formats; Refresh then
 * reads the pages back from them, with FUpdating set so that filling controls does not count as
 * editing. Typed widths are the exception: they wait in FPendingWidth until FlushPendingWidth
 * applies them. The chosen rows, columns and cells are asked from the document's selection each
 * time, while FBefore holds the formats as they were at the start, for the grey check box states.
 * The copied borders and the last page and scopes outlive the form in static objects.
 */
#include "ui/dialogs/tables/TablePropertiesDialog.h"

#include "engine/model/document/Doc.h"
#include "engine/model/document/ModelConstants.h"
#include "engine/model/sections/Section.h"
#include "engine/operations/selection/SelectionQueries.h"
#include "engine/operations/tables/TableSelection.h"
#include "foundation/colors/ColorManager.h"
#include "foundation/colors/ControlTheme.h"
#include "foundation/interface/UiTables.h"
#include "foundation/units/MeasurementUnits.h"
#include "foundation/units/Scaling.h"
#include "platform/Canvas.h"
#include "platform/PopupMenu.h"
#include "platform/Process.h"
#include "platform/Unicode.h"
#include "ui/dialogs/format/BorderDialog.h"
#include "ui/dialogs/layout/DialogMeasure.h"
#include "ui/dialogs/layout/MeasuredLayout.h"
#include "ui/dialogs/tables/DefaultTableProperties.h"

#include <algorithm>
#include <numeric>
#include <optional>
#include <set>

namespace qlx {

namespace {

using platform::TControlKind;

constexpr uint32_t kTablePropsHelp = 37630;
// In twips, 1440 to the inch: 31680 is 22 inches, and the narrowest table below is an eighth of an
// inch.
constexpr int32_t kTableTwipsLimit = 31680;
constexpr int32_t kNarrowestTable = 180;
// So a table may take from 5.0 to 200.0 percent of the available width, and a cell, below, from
// 1.0 to 100.0 percent of the table.
constexpr int32_t kWideTablePercent = 2000, kNarrowTablePercent = 50;  // tenths of a percent
constexpr int32_t kWideCellPercent = 1000, kNarrowCellPercent = 10;
// PreferredWidth counts fiftieths of a percent while the edits count tenths: 25.0 percent is 250
// in the edit and 250 * 5 = 1250 in the row.
constexpr int32_t kFiftiethsPerTenth = 5;
constexpr int32_t kPainterMargin = 12, kStripHalf = 4;

// The order is the page index that the memory and the "Pages" control hold; kRowPage and
// kColumnPage, and the captions in TablePropsSpec, have to follow it.
constexpr const char* kTablePropsPages[] = {"TablePage", "RowPage", "ColumnPage", "CellPage", "BordersPage", "ShadingPage"};
constexpr int32_t kColumnPage = 2, kRowPage = 1;
// Left, top, right, bottom: the position in these two lists is also the index into DefaultMargins
// and Margins, so the order cannot change on its own.
constexpr const char* kDefMarginEdits[] = {"DefLMarginEdt", "DefTMarginEdt", "DefRMarginEdt", "DefBMarginEdt"};
constexpr const char* kCellMarginEdits[] = {"CellLMarginEdt", "CellTMarginEdt", "CellRMarginEdt", "CellBMarginEdt"};
// The position of a button is the preset number that ApplyPreset takes.
constexpr const char* kPresetButtons[] = {"NoBordersBtn", "InsideBordersBtn", "OutsideBordersBtn", "AllBordersBtn"};

namespace TableBorderMenu {
inline constexpr int32_t CopyBorder = 1, CopyAll = 2, PasteBorder = 4, PasteAll = 5;
}

// What the Borders page copied, kept while the program runs: one border (record 0) or all six.
struct TTableBorderClipboard {
  TBorderSlots Slots;
  bool HoldsAll = false;
  TTableBorderClipboard() {
    // Style -1 marks a record that was never filled; BorderMenu tests for it, so the paste items
    // stay grey until something has been copied.
    for (TBorder& b : Slots) b.Style = -1;
  }
};
TTableBorderClipboard& TableBorderClipboard() {
  static TTableBorderClipboard clipboard;
  return clipboard;
}

// Choices kept while the program runs.
struct TTablePropsMemory {
  int32_t Page = 0;
  // Scopes are list indexes, not meanings: 0 is the cells item when that is offered and "whole
  // table" when it is the only item.
  int32_t BorderScope = 0;
  int32_t ShadingScope = 0;
};
TTablePropsMemory& TablePropsMemory() {
  static TTablePropsMemory memory;
  return memory;
}

std::string UnitName() { return std::string(MeasurementUnitNames[size_t(CurrentMeasurementUnit())]); }

platform::TFormSpec TablePropsSpec() {
  platform::TFormSpec spec;
  spec.Name = "TablePropsForm";
  spec.Caption = "Table Properties";
  spec.HelpContext = int32_t(kTablePropsHelp);
  auto& c = spec.Controls;
  const auto add = [&c](const char* name, TControlKind kind, const char* caption, const char* parent,
                        std::vector<std::string> items = {}) {
    // The bounds are placeholders; Arrange gives the real places once the captions can be
    // measured.
    c.push_back({.Name = name, .Kind = kind, .Caption = caption, .Items = std::move(items), .Parent = parent,
                 .Bounds = {0, 0, 1, 1}});
  };
  // Index 0 is percent and 1 the measurement unit; the refresh and change code compares with these
  // numbers.
  const std::vector<std::string> widthModes = {"Percent", UnitName()};
  c.push_back({.Name = "Pages", .Kind = TControlKind::PageControl, .Bounds = {8, 8, 300, 260}});
  const char* captions[] = {"Table", "Row", "Column", "Cell", "Borders", "Shading"};
  for (size_t i = 0; i < std::size(kTablePropsPages); ++i) add(kTablePropsPages[i], TControlKind::Page, captions[i], "Pages");

  add("TableWidthLbl", TControlKind::Label, "&Width:", "TablePage");
  add("TableWidthEdt", TControlKind::Edit, "", "TablePage");
  add("TableWidthCmbBx", TControlKind::ComboBox, "", "TablePage", widthModes);
  add("AlignGrpBx", TControlKind::GroupBox, "Alignment", "TablePage");
  add("TableLAlignRadBtn", TControlKind::RadioButton, "&Left", "AlignGrpBx");
  add("TableCAlignRadBtn", TControlKind::RadioButton, "&Center", "AlignGrpBx");
  add("TableRAlignRadBtn", TControlKind::RadioButton, "&Right", "AlignGrpBx");
  add("LeftIndentLbl", TControlKind::Label, "&Indent from left:", "AlignGrpBx");
  add("LeftIndentEdt", TControlKind::Edit, "", "AlignGrpBx");
  add("DefMarginGrpBx", TControlKind::GroupBox, "Default cell margins", "TablePage");
  const char* sides[] = {"Left:", "Top:", "Right:", "Bottom:"};
  const char* defLabels[] = {"DefLMarginLbl", "DefTMarginLbl", "DefRMarginLbl", "DefBMarginLbl"};
  for (size_t i = 0; i < 4; ++i) {
    add(defLabels[i], TControlKind::Label, sides[i], "DefMarginGrpBx");
    add(kDefMarginEdits[i], TControlKind::Edit, "", "DefMarginGrpBx");
  }

  add("PrevRowBtn", TControlKind::Button, "<< &Previous", "RowPage");
  // A sample text that stands until Refresh writes the real rows. Arrange runs before that and
  // measures it, so it keeps room for two-digit numbers.
  add("RowLbl", TControlKind::Label, "Rows 10-10", "RowPage");
  add("NextRowBtn", TControlKind::Button, "&Next >>", "RowPage");
  add("RowHeightChkBx", TControlKind::CheckBox, "Specify &height:", "RowPage");
  // Index 0 gives a positive stored height and 1 a negative one, which is how a row tells "at
  // least" from "exactly".
  add("RowHeightCmbBx", TControlKind::ComboBox, "", "RowPage", {"at least", "exactly"});
  add("RowHeightEdt", TControlKind::Edit, "", "RowPage");
  // The name and the caption are opposites: a checked box allows the break and so means
  // CannotSplit 0. RefreshRowPage and SetRowFlag both turn the value round.
  add("CantSplitChkBx", TControlKind::CheckBox, "Allow row to &break across pages", "RowPage");
  add("HeaderRowChkBx", TControlKind::CheckBox, "&Repeat as header row at the top of each page", "RowPage");

  add("PrevColBtn", TControlKind::Button, "<< &Previous", "ColumnPage");
  add("ColLbl", TControlKind::Label, "Columns 10-10", "ColumnPage");
  add("NextColBtn", TControlKind::Button, "&Next >>", "ColumnPage");
  add("ColWidthLbl", TControlKind::Label, "&Width:", "ColumnPage");
  add("ColWidthEdt", TControlKind::Edit, "", "ColumnPage");
  add("ColWidthCmbBx", TControlKind::ComboBox, "", "ColumnPage", widthModes);

  add("CellWidthLbl", TControlKind::Label, "&Width:", "CellPage");
  add("CellWidthEdt", TControlKind::Edit, "", "CellPage");
  add("CellWidthCmbBx", TControlKind::ComboBox, "", "CellPage", widthModes);
  add("VAlignGrpBx", TControlKind::GroupBox, "Vertical alignment", "CellPage");
  add("CellTAlignRadBtn", TControlKind::RadioButton, "&Top", "VAlignGrpBx");
  add("CellCAlignRadBtn", TControlKind::RadioButton, "&Center", "VAlignGrpBx");
  add("CellBAlignRadBtn", TControlKind::RadioButton, "&Bottom", "VAlignGrpBx");
  add("CellMarginGrpBx", TControlKind::GroupBox, "Cell margins", "CellPage");
  add("SameAsTableChkBx", TControlKind::CheckBox, "&Same as the whole table", "CellMarginGrpBx");
  const char* cellLabels[] = {"CellLMarginLbl", "CellTMarginLbl", "CellRMarginLbl", "CellBMarginLbl"};
  for (size_t i = 0; i < 4; ++i) {
    add(cellLabels[i], TControlKind::Label, sides[i], "CellMarginGrpBx");
    add(kCellMarginEdits[i], TControlKind::Edit, "", "CellMarginGrpBx");
  }

  add("BorderLbl", TControlKind::Label, "&Modify borders of:", "BordersPage");
  add("BorderCmbBx", TControlKind::ComboBox, "", "BordersPage");
  add("BorderWidthLbl", TControlKind::Label, "Border &width to apply:", "BordersPage");
  add("BorderWidthCmbBx", TControlKind::Custom, "", "BordersPage");
  add("BorderColorLbl", TControlKind::Label, "Border &color to apply:", "BordersPage");
  add("BorderColorCmbBx", TControlKind::Custom, "", "BordersPage");
  add("BorderPaintLbl", TControlKind::Label, "Click below to apply borders:", "BordersPage");
  add("BorderPaintBox", TControlKind::Custom, "", "BordersPage");
  const char* presetCaptions[] = {"None", "Inside", "Outside", "All"};
  for (size_t i = 0; i < 4; ++i) add(kPresetButtons[i], TControlKind::Button, presetCaptions[i], "BordersPage");

  add("ShadingLbl", TControlKind::Label, "&Modify shading of:", "ShadingPage");
  add("ShadingCmbBx", TControlKind::ComboBox, "", "ShadingPage");
  add("ShadingColorLbl", TControlKind::Label, "Shading &color:", "ShadingPage");
  add("ShadingColorCmbBx", TControlKind::Custom, "", "ShadingPage");
  add("DefBtn", TControlKind::Button, "Default...", "");
  return spec;
}

// One value shared by every item, or nothing when two differ (or there are none).
template <class TItems, class TGet>
auto CommonValue(const TItems& items, TGet get) -> std::optional<decltype(get(*items.begin()))> {
  // Heights 240 and 240 give 240, heights 240 and 300 give nothing. No items also give nothing, so
  // callers treat an empty selection as a mixed one. They must test the optional before its value,
  // since a shared 0 or false is a real answer.
  std::optional<decltype(get(*items.begin()))> common;
  for (const auto& item : items) {
    const auto value = get(item);
    if (!common) common = value;
    else if (*common != value) return std::nullopt;
  }
  return common;
}

// The line a painter edge is drawn with: its width on screen (at least a pixel) and colour.
void DrawTableBorderEdge(platform::TCanvas& canvas, TPoint from, TPoint to, const TBorder& border) {
  // A mixed slot still carries the width and colour of the first side that filled it, so it must
  // not reach the solid drawing below. The text colour sets its dots apart from the fainter ones
  // of an edge without a line.
  if (border.Style == kUndefined32) {
    canvas.DrawLine(from, to, ControlTheme().Text, platform::TPenStyle::Dotted);
    return;
  }
  if (IsNoBorder(border)) {
    canvas.DrawLine(from, to, ControlTheme().Disabled, platform::TPenStyle::Dotted);
    return;
  }
  const TColor color = uint32_t(border.Color) == kColorAuto ? ControlTheme().Text : TColor(border.Color);
  // Twips to pixels at 96 to the inch, rounded down: 30 twips give 2 pixels, while 10 twips give
  // 0, which the maximum lifts to 1 so that a thin line stays visible.
  const int32_t thickness = std::max(1, ScaleDesignPixels(border.Width * 96 / 1440));
  const bool horizontal = from.Y == to.Y;
  const int32_t half = thickness / 2;
  // Both end points belong to the line, hence the 1 added to the far end. Across, a thickness of 3
  // at Y 50 runs from 49 to 52, which centres it on the edge.
  const TRect bar = horizontal ? TRect{from.X, from.Y - half, to.X + 1, from.Y - half + thickness}
                               : TRect{from.X - half, from.Y, from.X - half + thickness, to.Y + 1};
  canvas.FillRect(bar, color);
}

}  // namespace

// FBefore is a copy taken before anything is edited. The order of the body matters: the edits are
// bound and the scope lists filled before values are chosen from them, the change handler is
// hooked after that, and the full Refresh comes last.
TTablePropsForm::TTablePropsForm(TDoc& doc, TTablePropsEdit& edit)
    : TStdDlgForm(TablePropsSpec()), FDoc(doc), FEdit(edit), FRows(edit.Formats), FBefore(edit.Formats), FBound(Form()) {
  SetHelpTopic(kTablePropsHelp);
  platform::TForm& f = Form();
  if (const TSection* section = doc.GetSectionOfParagraph(edit.TablePar)) {
    const TPageFormat& page = section->PageFormat;
    // The width that 100 percent stands for. Without a text width it is the page less its margins:
    // 12240 - 1440 - 1440 = 9360 twips.
    FAvailableWidth = page.TextWidth > 0 ? page.TextWidth : page.PageWidth - page.LeftMargin - page.RightMargin;
  }
  // With no section or no usable width the table is measured against itself and shows as 100
  // percent, which also keeps a zero width away from the percent sums.
  if (FAvailableWidth <= 0) FAvailableWidth = FRows.TableWidth();

  // The limits are given in twips but stored as hundredths of the user's unit, the scale the edit
  // counts in. RefreshTablePage and RefreshWidthEdit set them anew whenever a width goes back from
  // percent to the unit.
  const auto bindTwips = [this](const char* name, TValEdit& e, int32_t least, int32_t most) {
    e.UseMeasurementUnitTail();
    e.Min = TwipsToUnitHundredths(least);
    e.Max = TwipsToUnitHundredths(most);
    FBound.Bind(name, e);
  };
  bindTwips("TableWidthEdt", FTableWidth, kNarrowestTable, kTableTwipsLimit);
  // The lower limit is negative, so a table may start to the left of the margin.
  bindTwips("LeftIndentEdt", FLeftIndent, -kTableTwipsLimit, kTableTwipsLimit);
  bindTwips("RowHeightEdt", FRowHeight, 0, kTableTwipsLimit);
  bindTwips("ColWidthEdt", FColWidth, kNarrowestCell, kTableTwipsLimit);
  bindTwips("CellWidthEdt", FCellWidth, kNarrowestCell, kTableTwipsLimit);
  for (size_t i = 0; i < 4; ++i) {
    bindTwips(kDefMarginEdits[i], FDefMargins[i], 0, kTableTwipsLimit);
    bindTwips(kCellMarginEdits[i], FCellMargins[i], 0, kTableTwipsLimit);
  }

  // The same automatic colour is offered in both boxes, but as shading it means that the cell has
  // no colour of its own, hence the other label and the page background as its sample.
  FBorderColor.Palette().Specials[0] = {true, kColorAuto, DialogSchemeColor(TPaletteEntry::AutoText), u"Auto"};
  FShadingColor.Palette().Specials[0] = {true, kColorAuto, DialogSchemeColor(TPaletteEntry::PageBackground), u"(None)"};
  for (TColorPalComboBox* box : {&FBorderColor, &FShadingColor}) box->Palette().BuildButtons();
  FBorderColor.Attach(f, "BorderColorCmbBx");
  FShadingColor.Attach(f, "ShadingColorCmbBx");
  FBorderWidths.Attach(f, "BorderWidthCmbBx");
  FBorderWidths.SetControlItems(std::vector<std::string>(kBorderWidthLabels.begin(), kBorderWidthLabels.end()));
  FBorderWidths.List().OnDrawItem = DrawBorderWidthItem;
  f.AttachWindow("BorderPaintBox", FPainter);
  // The default-table document cannot be its own default.
  f.SetEnabled("DefBtn", !IsDefaultTableDocument(FDoc));
  for (size_t i = 0; i < 4; ++i) f.SetHint(kPresetButtons[i], kBorderPresetHints[i]);
  FPainter.OnPress = [this](platform::TMouseButton button, TPoint) {
    // The press only notes its time; the action follows on release, where the time held decides
    // between applying the chosen line and picking up the one shown.
    if (button == platform::TMouseButton::Left) FPressTime = platform::TickCount();
  };
  FPainter.OnRelease = [this](platform::TMouseButton button, TPoint point) {
    if (button == platform::TMouseButton::Right) {
      BorderMenu(point);
      return;
    }
    if (button != platform::TMouseButton::Left) return;
    // Strips overlap at the corners, and the first slot that holds the point wins: the top left
    // corner counts as left, the top right one as top. OnMove searches in the same order, so a
    // click hits the edge that is tinted. Empty strips belong to inside edges that the picture
    // does not have.
    for (int32_t s = 0; s < kBorderSlotCount; ++s)
      if (!FStrips[size_t(s)].IsEmpty() && FStrips[size_t(s)].Contains(point)) {
        ClickBorderSlot(s, FPressTime != 0 && platform::TickCount() - FPressTime > kBorderPickUpPressMs);
        return;
      }
  };
  FPainter.OnMove = [this](TPoint point) {
    int32_t hot = -1;
    for (int32_t s = 0; s < kBorderSlotCount && hot < 0; ++s)
      if (!FStrips[size_t(s)].IsEmpty() && FStrips[size_t(s)].Contains(point)) hot = s;
    // Mouse moves along the same edge end here, without a new hint or another repaint.
    if (hot == FHotSlot) return;
    // Applying a waiting width refreshes FSlots, so this comes before the hint reads the slot.
    FlushPendingWidth();
    FHotSlot = hot;
    const TBorder& b = hot >= 0 ? FSlots[size_t(hot)] : TBorder{};
    const std::string hint = hot < 0 ? std::string()
                             : b.Style == kUndefined32 ? "Mix of different border types"
                             : IsNoBorder(b)           ? "No border"
                                                       : "Width: " + FormatBorderWidth(b.Width) + " pt\nColor: " +
                                                   platform::Utf16ToUtf8(TColorManager::GetColorName(TColor(b.Color)));
    Form().SetHint("BorderPaintBox", hint);
    PaintBorderPainter();
  };

  // The first page: the remembered one, or the Column or Row page for a column or row selection.
  TTablePropsMemory& memory = TablePropsMemory();
  // Cells selected on purpose beat the remembered scope: 0 is the cells item whenever the list
  // offers one.
  if (IsCellSelection(doc, doc.Selection())) memory.BorderScope = memory.ShadingScope = 0;
  int32_t page = std::clamp(memory.Page, 0, int32_t(std::size(kTablePropsPages)) - 1);
  // Only the first three pages give way to the selection. When Cell, Borders or Shading was the
  // last page, the dialog returns to it even for a column or row selection.
  if (page < 3) {
    const TTableSelectionKind kind = TableSelectionType(doc);
    if (kind == TTableSelectionKind::ColumnBlock) page = kColumnPage;
    else if (kind == TTableSelectionKind::WholeRows) page = kRowPage;
  }
  // The grey states are offered only where the rows differed before the dialog.
  const std::vector<int32_t> rows = SelectedRows();
  // Asks the copy from the opening, not the edited rows. Otherwise the grey state would vanish
  // after the first click, when the rows agree, and the user could not go back to the differing
  // values.
  const auto differ = [&](auto get) { return !CommonValue(rows, [&](int32_t r) { return get(FBefore[size_t(r)]); }); };
  // Heights are compared with their sign, so "at least" and "exactly" of the same size count as
  // different.
  f.SetAllowGrey("RowHeightChkBx", differ([](const TTableRowFormat& r) { return r.Height; }));
  f.SetAllowGrey("CantSplitChkBx", differ([](const TTableRowFormat& r) { return r.CannotSplit != 0; }));
  f.SetAllowGrey("HeaderRowChkBx", differ([](const TTableRowFormat& r) { return r.HeaderRow != 0; }));
  const auto heights = CommonValue(rows, [&](int32_t r) { return FBefore[size_t(r)].Height; });
  // 2 is mixed, 1 a given height, 0 none. The state is kept apart from the rows because a box that
  // is checked while the edit is still blank leaves height 0 in them, and reading that back would
  // uncheck it.
  FRowHeightState = !heights ? 2 : *heights != 0 ? 1 : 0;
  RefreshScopeList("BorderCmbBx");
  RefreshScopeList("ShadingCmbBx");
  // A remembered 1 becomes 0 when the list holds nothing but "whole table". The lists have to be
  // filled first for the count to be right.
  f.SetValue("BorderCmbBx", std::min(memory.BorderScope, f.ItemCount("BorderCmbBx") - 1));
  f.SetValue("ShadingCmbBx", std::min(memory.ShadingScope, f.ItemCount("ShadingCmbBx") - 1));
  // The width and colour to apply start from the first real border of the chosen cells.
  FSlots = DisplayedBorderSlots(FRows, ScopeCells("BorderCmbBx"));
  // Styles 1 to 254 count as lines that can be drawn, which leaves out style 0 and the mixed
  // marker. ClickBorderSlot uses the same range when it picks up a line.
  const auto real = std::find_if(FSlots.begin(), FSlots.end(), [](const TBorder& b) {
    return b.Style >= 1 && b.Style <= 254;
  });
  const auto width = real == FSlots.end() ? kBorderWidths.end() : std::find(kBorderWidths.begin(), kBorderWidths.end(), real->Width);
  // A width that is not in the list falls back to the second entry, as ChosenBorderWidth does.
  f.SetValue("BorderWidthCmbBx", width == kBorderWidths.end() ? 1 : int32_t(width - kBorderWidths.begin()));
  FBorderColor.SetColor(real == FSlots.end() ? kColorAuto : TColor(real->Color));

  // The picture is drawn at the box's size, which is final only once its page shows.
  FPainter.OnSized = [this] { PaintBorderPainter(); };
  Arrange();
  // Hooked only now, so that the starting values set above do not run through ControlChange as if
  // the user had made them.
  f.OnChange = [this](const std::string& name) { ControlChange(name); };
  f.SetValue("Pages", page);
  Refresh();
}

// Places follow the measured captions: each page's labels share the width of its widest,
// edits hold the widest measurement, and the pages share the size of the fullest.
void TTablePropsForm::Arrange() {
  platform::TForm& f = Form();
  TMeasuredLayout layout(f);
  TDialogMeasure measure;
  const int32_t m = layout.Margin(), gap = layout.Gap(), row = layout.EditHeight();
  // Places inside a group box count from the box's own corner; this leaves room for its caption.
  const int32_t groupTop = measure.LineHeight() + gap;
  // Measured with the largest width the dialog accepts, written in the current unit, so that typed
  // values fit the edit.
  const int32_t editWidth = measure.Width(FormatMeasurement(kTableTwipsLimit)) + 3 * gap;
  const int32_t listWidth = std::max(layout.Width("TableWidthCmbBx"), measure.Widest({"Percent", "Centimeters", "Millimeters"}) + 2 * row);
  const auto placeRow = [&](const char* label, const char* control, int32_t left, int32_t top, int32_t labelWidth,
                            int32_t width) { return layout.PlaceLabelled(label, control, left, top, labelWidth, width); };
  TSize content{0, 0};
  // Every page starts at its own top left corner, so the pages share the larger of each direction:
  // needs of 300 by 200 and 260 by 240 give 300 by 240.
  const auto grow = [&content](int32_t right, int32_t bottom) {
    content.Width = std::max(content.Width, right);
    content.Height = std::max(content.Height, bottom);
  };

  // Table: width and its unit, the alignment group with the indent, the default margins.
  int32_t labelWidth = layout.Width("TableWidthLbl");
  int32_t y = placeRow("TableWidthLbl", "TableWidthEdt", m, m, labelWidth, editWidth);
  layout.Place("TableWidthCmbBx", m + labelWidth + gap + editWidth + gap, m, listWidth, row);
  grow(m + labelWidth + 2 * gap + editWidth + listWidth, y);
  int32_t x = m;
  for (const char* radio : {"TableLAlignRadBtn", "TableCAlignRadBtn", "TableRAlignRadBtn"})
    x = layout.Place(radio, x, groupTop, layout.Width(radio)).Right + 2 * gap;
  const int32_t indentLabel = layout.Width("LeftIndentLbl");
  int32_t gy = placeRow("LeftIndentLbl", "LeftIndentEdt", m, groupTop + row + gap, indentLabel, editWidth);
  // The loop above leaves a gap of two units after the last radio button, which is taken off here
  // before the margin is added.
  const int32_t alignWidth = std::max({x - 2 * gap, indentLabel + gap + editWidth, layout.Width("AlignGrpBx")}) + m;
  y = layout.Place("AlignGrpBx", m, y + gap, alignWidth, gy + m).Bottom + gap;
  grow(m + alignWidth, y);
  const int32_t marginLabel = layout.WidestOf({"DefLMarginLbl", "DefTMarginLbl", "DefRMarginLbl", "DefBMarginLbl"});
  const char* defLabels[] = {"DefLMarginLbl", "DefTMarginLbl", "DefRMarginLbl", "DefBMarginLbl"};
  const int32_t pair = marginLabel + gap + editWidth;
  // Two by two: left and top stand in the first row, right and bottom in the second. Index 3 gives
  // column 3 % 2 = 1 and row 3 / 2 = 1.
  for (size_t i = 0; i < 4; ++i)
    placeRow(defLabels[i], kDefMarginEdits[i], m + int32_t(i % 2) * (pair + 2 * gap), groupTop + int32_t(i / 2) * (row + gap),
             marginLabel, editWidth);
  const int32_t marginsWidth = std::max(2 * pair + 2 * gap, layout.Width("DefMarginGrpBx")) + 2 * m;
  y = layout.Place("DefMarginGrpBx", m, y, marginsWidth, groupTop + 2 * (row + gap) + m).Bottom + m;
  grow(m + marginsWidth, y);

  // Row: the stepping row, the height, the two flags.
  const auto placeStepper = [&](const char* prev, const char* label, const char* next) {
    const int32_t buttonWidth = layout.ButtonWidth({prev, next});
    // Room for the longest text of either stepper, so the Next button stays in place under the
    // pointer while the numbers change.
    const int32_t labelSpace = std::max(layout.Width(label), measure.Width("Columns 63-63")) + 2 * gap;
    layout.Place(prev, m, m, buttonWidth, layout.ButtonHeight());
    layout.Place(label, m + buttonWidth + gap, m + (layout.ButtonHeight() - layout.Height(label)) / 2, labelSpace);
    layout.Place(next, m + buttonWidth + 2 * gap + labelSpace, m, buttonWidth, layout.ButtonHeight());
    grow(m + 2 * buttonWidth + 2 * gap + labelSpace, m + layout.ButtonHeight());
    return m + layout.ButtonHeight() + 2 * gap;
  };
  y = placeStepper("PrevRowBtn", "RowLbl", "NextRowBtn");
  const int32_t heightCheck = layout.Width("RowHeightChkBx");
  layout.Place("RowHeightChkBx", m, y + (row - layout.Height("RowHeightChkBx")) / 2, heightCheck);
  const int32_t heightList = std::max(layout.Width("RowHeightCmbBx"), measure.Widest({"at least", "exactly"}) + 2 * row);
  layout.Place("RowHeightCmbBx", m + heightCheck + gap, y, heightList, row);
  layout.Place("RowHeightEdt", m + heightCheck + heightList + 2 * gap, y, editWidth, row);
  grow(m + heightCheck + heightList + 2 * gap + editWidth, y + row);
  y += row + 2 * gap;
  y = layout.Place("CantSplitChkBx", m, y, layout.Width("CantSplitChkBx")).Bottom + gap;
  y = layout.Place("HeaderRowChkBx", m, y, layout.Width("HeaderRowChkBx")).Bottom + m;
  grow(m + std::max(layout.Width("CantSplitChkBx"), layout.Width("HeaderRowChkBx")), y);

  // Column and Cell: a width with its unit.
  y = placeStepper("PrevColBtn", "ColLbl", "NextColBtn");
  // The Column and Cell pages share one label width, so their edits stand at the same place when
  // the user changes pages.
  labelWidth = layout.WidestOf({"ColWidthLbl", "CellWidthLbl"});
  placeRow("ColWidthLbl", "ColWidthEdt", m, y, labelWidth, editWidth);
  layout.Place("ColWidthCmbBx", m + labelWidth + gap + editWidth + gap, y, listWidth, row);
  y = placeRow("CellWidthLbl", "CellWidthEdt", m, m, labelWidth, editWidth) + gap;
  layout.Place("CellWidthCmbBx", m + labelWidth + gap + editWidth + gap, m, listWidth, row);
  x = m;
  for (const char* radio : {"CellTAlignRadBtn", "CellCAlignRadBtn", "CellBAlignRadBtn"})
    x = layout.Place(radio, x, groupTop, layout.Width(radio)).Right + 2 * gap;
  const int32_t vWidth = std::max(x - 2 * gap, layout.Width("VAlignGrpBx")) + m;
  y = layout.Place("VAlignGrpBx", m, y, vWidth, groupTop + row + m).Bottom + gap;
  // Counted inside the group box: the four margins below start under this check box, not at the
  // top of the group.
  gy = layout.Place("SameAsTableChkBx", m, groupTop, layout.Width("SameAsTableChkBx")).Bottom + gap;
  const char* cellLabels[] = {"CellLMarginLbl", "CellTMarginLbl", "CellRMarginLbl", "CellBMarginLbl"};
  for (size_t i = 0; i < 4; ++i)
    placeRow(cellLabels[i], kCellMarginEdits[i], m + int32_t(i % 2) * (pair + 2 * gap), gy + int32_t(i / 2) * (row + gap),
             marginLabel, editWidth);
  const int32_t cellMarginsWidth = std::max({2 * pair + 2 * gap, layout.Width("CellMarginGrpBx"), layout.Width("SameAsTableChkBx")}) + 2 * m;
  y = layout.Place("CellMarginGrpBx", m, y, cellMarginsWidth, gy + 2 * (row + gap) + m).Bottom + m;
  grow(m + std::max(cellMarginsWidth, vWidth), y);

  // Borders: the scope, the width list and colour on the left, the painter and its buttons right.
  const int32_t leftColumn = std::max({layout.WidestOf({"BorderLbl", "BorderWidthLbl", "BorderColorLbl"}),
                                       measure.Widest({"selected cells", "whole table"}) + 2 * row, measure.Width("4 1/2 pt") * 3});
  y = layout.PlaceLabel("BorderLbl", m, m, leftColumn);
  y = layout.Place("BorderCmbBx", m, y, leftColumn, row).Bottom + gap;
  y = layout.PlaceLabel("BorderWidthLbl", m, y, leftColumn);
  const int32_t widthsBottom = layout.Place("BorderWidthCmbBx", m, y, leftColumn, ScaleDesignPixels(18) * 9 + 4).Bottom + gap;
  y = layout.PlaceLabel("BorderColorLbl", m, widthsBottom, leftColumn);
  y = layout.Place("BorderColorCmbBx", m, y, leftColumn, row).Bottom + m;
  const int32_t painterLeft = m + leftColumn + 2 * gap;
  const int32_t presetWidth = layout.ButtonWidth({}) * 2 / 3;
  const int32_t painterWidth = std::max(layout.Width("BorderPaintLbl"), 4 * presetWidth + 3 * gap);
  gy = layout.PlaceLabel("BorderPaintLbl", painterLeft, m, painterWidth);
  // Chosen so that the preset buttons end level with the width list at the left: painter, gap and
  // button height add up to widthsBottom less one gap, which is the bottom of that list.
  const int32_t painterHeight = widthsBottom - gy - layout.ButtonHeight() - 2 * gap;
  layout.Place("BorderPaintBox", painterLeft, gy, painterWidth, painterHeight);
  for (size_t i = 0; i < 4; ++i)
    layout.Place(kPresetButtons[i], painterLeft + int32_t(i) * (presetWidth + gap), gy + painterHeight + gap, presetWidth,
                 layout.ButtonHeight());
  grow(painterLeft + painterWidth + m, y);

  // Shading: the scope and the colour.
  y = layout.PlaceLabel("ShadingLbl", m, m, leftColumn);
  y = layout.Place("ShadingCmbBx", m, y, leftColumn, row).Bottom + gap;
  y = layout.PlaceLabel("ShadingColorLbl", m, y, leftColumn);
  layout.Place("ShadingColorCmbBx", m, y, leftColumn, row);

  const TSize chrome = layout.Need("Pages");
  // An estimate of the tab row: six tabs as wide as the widest caption, with two letters M of
  // padding for each.
  const int32_t tabsWidth = measure.Widest({"Borders", "Shading", "Column"}) * 6 + 12 * measure.Width("M");
  const TRect pages = layout.Place("Pages", m, m, std::max(content.Width + 2 * gap, tabsWidth),
                                   content.Height + std::max(chrome.Height, 2 * row));
  // "Default..." stands at the left of the OK and Cancel row.
  const int32_t defaultWidth = layout.ButtonWidth({"DefBtn"});
  const int32_t buttonTop = pages.Bottom + 2 * gap;
  layout.Place("DefBtn", m, buttonTop, defaultWidth, layout.ButtonHeight());
  const int32_t rowButtons = 2 * ScaleDesignPixels(DlgButtons().ButtonWidth) + ScaleDesignPixels(DlgButtons().Gap);
  // The form is as wide as the pages or as the row of Default, OK and Cancel, whichever needs
  // more. The standard buttons are created after this, when the client size is final.
  f.SetClientSize({std::max(pages.Right + m, defaultWidth + 2 * gap + rowButtons + 2 * m), buttonTop + layout.ButtonHeight() + m});
  DlgButtons().CreateButtons();
}

std::vector<int32_t> TTablePropsForm::SelectedRows() const { return SelectedTableRows(FDoc, FEdit.TablePar); }
std::vector<TCellRef> TTablePropsForm::SelectedCells() const { return SelectedTableCells(FDoc, FEdit.TablePar); }

// The set drops repeats and sorts, which StepColumns relies on when it takes the first and last
// column. Cells for which ColumnOfCell finds no column are left out.
std::vector<int32_t> TTablePropsForm::SelectedColumns() const {
  std::set<int32_t> columns;
  for (const TCellRef& cell : SelectedCells())
    if (const int32_t c = FRows.ColumnOfCell(cell); c >= 0) columns.insert(c);
  return {columns.begin(), columns.end()};
}

std::vector<TCellRef> TTablePropsForm::CellsOfSelectedColumns() const {
  std::vector<TCellRef> cells;
  for (int32_t column : SelectedColumns())
    for (const TCellRef& cell : FRows.CellsOfColumn(column)) cells.push_back(cell);
  // The cells were gathered column by column and are put in reading order here; ApplyWidth takes
  // the first one to learn how widths are kept.
  std::sort(cells.begin(), cells.end(), [](const TCellRef& a, const TCellRef& b) {
    return a.Row != b.Row ? a.Row < b.Row : a.Cell < b.Cell;
  });
  return FRows.WithoutContinuations(cells);
}

std::vector<TCellRef> TTablePropsForm::CellPageCells() const {
  // With no chosen cells the Cell page stands for the whole table, so its edits never go to an
  // empty list unless the table itself is empty.
  const std::vector<TCellRef> chosen = SelectedCells();
  return FRows.WithoutContinuations(chosen.empty() ? FRows.AllCells(false) : chosen);
}

// "whole table" is the last item, alone or after the cells item, so the position tells the scope
// without comparing texts.
bool TTablePropsForm::ScopeIsWholeTable(const std::string& list) const {
  const int32_t index = Form().Value(list);
  return Form().ItemCount(list) == 1 || index == Form().ItemCount(list) - 1;
}

// Continuations of vertical merges are included, unlike on the Cell page, so that borders and
// shading reach every row a merged cell covers.
std::vector<TCellRef> TTablePropsForm::ScopeCells(const std::string& list) const {
  const std::vector<TCellRef> chosen = ScopeIsWholeTable(list) ? std::vector<TCellRef>{} : SelectedCells();
  return chosen.empty() ? FRows.AllCells(true) : FRows.WithContinuations(chosen);
}

// The cells item names what it stands for, and is left out where it would be the whole
// table or nothing at all.
void TTablePropsForm::RefreshScopeList(const std::string& name) {
  platform::TForm& f = Form();
  const bool selected = HasSelection(FDoc);
  const bool whole = TableSelectionType(FDoc) == TTableSelectionKind::WholeTable;
  const bool cellsOffered = !whole && !SelectedCells().empty();
  const int32_t chosen = f.Value(name);
  // Has to be read before SetItems, because it judges the old index by the old item count.
  const bool wasWhole = f.ItemCount(name) > 0 && ScopeIsWholeTable(name);
  std::vector<std::string> items;
  if (cellsOffered) items.push_back(selected ? "selected cells" : "current cell");
  items.push_back("whole table");
  // The flag is cleared at the end, not put back to what it was, so this method must not be called
  // from inside Refresh: the rest of the refresh would then count as user edits.
  FUpdating = true;
  f.SetItems(name, items);
  // A first fill, a list without the cells item and an earlier choice of the whole table all end
  // on the last item; otherwise the cells item stays chosen.
  f.SetValue(name, chosen < 0 || !cellsOffered || wasWhole ? int32_t(items.size()) - 1 : 0);
  FUpdating = false;
}

// The first row speaks for the table, which works because the dialog writes PreferredWidth to all
// rows together.
bool TTablePropsForm::TablePercentMode() const { return !FEdit.Formats.empty() && FEdit.Formats.front().PreferredWidth > 0; }

// `cause` names the edit the user is typing in. Its text is left alone, since rewriting it at each
// keystroke would reformat a half-typed number; the other controls are filled from the formats.
void TTablePropsForm::Refresh(const std::string& cause) {
  FUpdating = true;
  RefreshTablePage(cause);
  RefreshRowPage(cause);
  Form().SetText("ColLbl", DescribeTableRun(SelectedColumns(), "Column", "Columns"));
  const bool columns = FRows.Columns().size() > 1;
  Form().SetEnabled("PrevColBtn", columns);
  Form().SetEnabled("NextColBtn", columns);
  RefreshWidthEdit("ColWidthEdt", "ColWidthCmbBx", CellsOfSelectedColumns(), cause);
  RefreshWidthEdit("CellWidthEdt", "CellWidthCmbBx", CellPageCells(), cause);
  RefreshCellPage(cause);
  RefreshBordersPage();
  RefreshShading();
  FUpdating = false;
}

void TTablePropsForm::RefreshTablePage(const std::string& cause) {
  platform::TForm& f = Form();
  const bool percent = TablePercentMode();
  f.SetValue("TableWidthCmbBx", percent ? 0 : 1);
  if (cause != "TableWidthEdt") {
    if (percent) {
      FTableWidth.SetTailString("%");
      FTableWidth.SetSepDigits(1);
      FTableWidth.Min = kNarrowTablePercent;
      FTableWidth.Max = kWideTablePercent;
      // In tenths of a percent: a table of 4680 twips in 9360 available gives 500, shown with one
      // decimal as 50.0%.
      FTableWidth.SetValue(int32_t(int64_t(FRows.TableWidth()) * 1000 / std::max(1, FAvailableWidth)));
    } else {
      FTableWidth.UseMeasurementUnitTail();
      FTableWidth.Min = TwipsToUnitHundredths(kNarrowestTable);
      FTableWidth.Max = TwipsToUnitHundredths(kTableTwipsLimit);
      FTableWidth.SetValueTwips(FRows.TableWidth());
    }
  }
  const auto alignment = CommonValue(FEdit.Formats, [](const TTableRowFormat& r) { return r.Alignment; });
  const char* radios[] = {"TableLAlignRadBtn", "TableCAlignRadBtn", "TableRAlignRadBtn"};
  // Rows with different alignments leave all three buttons off, and the indent is then disabled as
  // well, since it is offered only when every row is aligned left.
  for (int32_t i = 0; i < 3; ++i) f.SetValue(radios[i], alignment && *alignment == i ? 1 : 0);
  const bool left = alignment && *alignment == 0;
  f.SetEnabled("LeftIndentEdt", left);
  f.SetEnabled("LeftIndentLbl", left);
  if (cause != "LeftIndentEdt") FLeftIndent.SetValueTwips(FRows.TableLeft());
  for (size_t i = 0; i < 4; ++i) {
    if (cause == kDefMarginEdits[i]) continue;
    const auto margin = CommonValue(FEdit.Formats, [i](const TTableRowFormat& r) { return r.DefaultMargins[i]; });
    // Differing margins show as blank, and ControlChange skips blank edits, so the rows keep their
    // own values until a number is typed.
    FDefMargins[i].SetBlank(!margin);
    if (margin) FDefMargins[i].SetValueTwips(*margin);
  }
}

void TTablePropsForm::RefreshRowPage(const std::string& cause) {
  platform::TForm& f = Form();
  const std::vector<int32_t> rows = SelectedRows();
  f.SetText("RowLbl", DescribeTableRun(rows, "Row", "Rows"));
  f.SetEnabled("PrevRowBtn", FRows.RowCount() > 1);
  f.SetEnabled("NextRowBtn", FRows.RowCount() > 1);
  const auto rowValue = [&](auto get) { return CommonValue(rows, [&](int32_t r) { return get(FRows.Row(r)); }); };
  // Taken from the remembered state and not from the heights, which cannot show a box that is
  // checked but has no number yet.
  f.SetValue("RowHeightChkBx", FRowHeightState);
  const bool given = FRowHeightState == 1;
  f.SetEnabled("RowHeightCmbBx", given);
  f.SetEnabled("RowHeightEdt", given);
  const auto height = rowValue([](const TTableRowFormat& r) { return r.Height; });
  if (cause != "RowHeightEdt") {
    // The edit is blank for rows without a height or with different ones. The sign is dropped for
    // display, because the list beside it shows it as "exactly".
    FRowHeight.SetBlank(!given || !height || *height == 0);
    if (given && height && *height != 0) FRowHeight.SetValueTwips(std::abs(*height));
  }
  // With no height yet the list keeps the kind the user chose for the one to come.
  if (!given) f.SetValue("RowHeightCmbBx", -1);
  else if (height && *height != 0) f.SetValue("RowHeightCmbBx", *height < 0 ? 1 : 0);
  const auto cannotSplit = rowValue([](const TTableRowFormat& r) { return r.CannotSplit != 0; });
  // Turned round to match the caption: a shared true unchecks the box, a shared false checks it,
  // and 2 is the grey state.
  f.SetValue("CantSplitChkBx", !cannotSplit ? 2 : *cannotSplit ? 0 : 1);
  const auto header = rowValue([](const TTableRowFormat& r) { return r.HeaderRow != 0; });
  f.SetValue("HeaderRowChkBx", !header ? 2 : *header ? 1 : 0);
  // Only a run of rows at the top, or under header rows, can repeat as a header.
  const bool contiguous = !rows.empty() && rows.back() - rows.front() + 1 == int32_t(rows.size());
  f.SetEnabled("HeaderRowChkBx", contiguous && (rows.front() == 0 || FRows.Row(rows.front() - 1).HeaderRow != 0));
}

// Serves the Column and the Cell page alike. RelativeWidth decides between percent of the table
// and the measurement unit; cells that differ in it leave the list without a choice and the edit
// disabled.
void TTablePropsForm::RefreshWidthEdit(const std::string& edit, const std::string& list, const std::vector<TCellRef>& cells,
                                       const std::string& cause) {
  platform::TForm& f = Form();
  TValEdit& value = edit == "ColWidthEdt" ? FColWidth : FCellWidth;
  const auto relative = CommonValue(cells, [&](const TCellRef& c) { return FRows.Cell(c).RelativeWidth != 0; });
  const auto width = CommonValue(cells, [&](const TCellRef& c) { return FRows.CellWidth(c); });
  f.SetValue(list, !relative ? -1 : *relative ? 0 : 1);
  f.SetEnabled(edit, relative.has_value());
  if (cause == edit) return;
  if (relative && *relative) {
    value.SetTailString("%");
    value.SetSepDigits(1);
    value.Min = kNarrowCellPercent;
    value.Max = kWideCellPercent;
    // Tenths of a percent of the table: 2340 of 9360 twips give 250, shown as 25.0%. Without a
    // common width the least value is only a stand-by, hidden by the blank set at the end.
    value.SetValue(width ? int32_t(int64_t(*width) * 1000 / std::max(1, FRows.TableWidth())) : kNarrowCellPercent);
  } else {
    value.UseMeasurementUnitTail();
    value.Min = TwipsToUnitHundredths(kNarrowestCell);
    value.Max = TwipsToUnitHundredths(kTableTwipsLimit);
    value.SetValueTwips(width ? *width : kNarrowestCell);
  }
  // Comes after the value is set, so that differing widths end up blank. ApplyWidth ignores a
  // blank edit and leaves those cells alone.
  value.SetBlank(!relative || !width);
}

void TTablePropsForm::RefreshCellPage(const std::string& cause) {
  platform::TForm& f = Form();
  const std::vector<TCellRef> cells = CellPageCells();
  const auto align = CommonValue(cells, [&](const TCellRef& c) { return int32_t(FRows.Cell(c).VerticalAlign); });
  const char* radios[] = {"CellTAlignRadBtn", "CellCAlignRadBtn", "CellBAlignRadBtn"};
  for (int32_t i = 0; i < 3; ++i) f.SetValue(radios[i], align && *align == i ? 1 : 0);
  // A margin of kUndefined32 follows the table's default. The box is checked when that holds for
  // all four sides of the cells, and grey when the cells disagree on any side.
  bool allDefault = true, mixed = false;
  std::array<std::optional<int32_t>, 4> margins;
  for (size_t i = 0; i < 4; ++i) {
    margins[i] = CommonValue(cells, [&](const TCellRef& c) { return FRows.Cell(c).Margins[i]; });
    mixed = mixed || !margins[i];
    allDefault = allDefault && margins[i] && *margins[i] == kUndefined32;
  }
  f.SetAllowGrey("SameAsTableChkBx", mixed);
  f.SetValue("SameAsTableChkBx", mixed ? 2 : allDefault ? 1 : 0);
  // With one side set and the others undefined, all four edits are enabled, but the undefined
  // sides stay blank.
  const bool own = !mixed && !allDefault;
  for (size_t i = 0; i < 4; ++i) {
    f.SetEnabled(kCellMarginEdits[i], own);
    if (cause == kCellMarginEdits[i]) continue;
    const bool shown = own && margins[i] && *margins[i] != kUndefined32;
    FCellMargins[i].SetBlank(!shown);
    if (shown) FCellMargins[i].SetValueTwips(*margins[i]);
  }
}

void TTablePropsForm::RefreshBordersPage() {
  const std::vector<TCellRef> cells = ScopeCells("BorderCmbBx");
  FSlots = DisplayedBorderSlots(FRows, cells);
  // Continuations are left out, so one cell merged over two rows is drawn as a single cell and not
  // as two rows.
  const int32_t layout = BorderPainterLayout(FRows, FRows.WithoutContinuations(cells));
  // Inside and outside differ only where the picture has inside edges.
  Form().SetVisible("InsideBordersBtn", layout != 0);
  Form().SetVisible("OutsideBordersBtn", layout != 0);
  PaintBorderPainter();
}

void TTablePropsForm::RefreshShading() {
  const std::vector<TCellRef> cells = ScopeCells("ShadingCmbBx");
  // Compares the colour that is seen: the cell's own, or its row's when it has none. Cells
  // coloured directly and cells coloured through their row can therefore agree.
  const auto colour = CommonValue(cells, [&](const TCellRef& c) {
    const uint32_t own = FRows.Cell(c).Shading;
    return own != kColorAuto ? own : FRows.Row(c.Row).Shading;
  });
  // Differing colours show as "(None)". That is display only and does not clear them, as the cells
  // are written in ApplyShading alone.
  FShadingColor.SetColor(colour ? TColor(*colour) : kColorAuto);
}

// The picture: one cell, or two rows, two columns or two by two cells as the chosen cells
// make up, every edge drawn as its slot holds it; the hovered edge is tinted.
void TTablePropsForm::PaintBorderPainter() {
  // Redraws the whole picture into the bitmap and notes where each edge can be clicked. It needs
  // FSlots and FHotSlot to be current, which is why the hover and refresh code sets them before
  // calling it.
  FPainter.FitBitmap();
  platform::TSurface& bitmap = FPainter.Bitmap();
  // There is no bitmap to draw on yet; OnSized calls this again when the box gets its size.
  if (!bitmap.IsAllocated()) return;
  const int32_t layout = BorderPainterLayout(FRows, FRows.WithoutContinuations(ScopeCells("BorderCmbBx")));
  const TRect all = bitmap.Bounds();
  platform::TCanvas& canvas = bitmap.Canvas();
  canvas.FillRect(all, ControlTheme().ButtonFace);
  const int32_t margin = ScaleDesignPixels(kPainterMargin);
  const TRect box{all.Left + margin, all.Top + margin, all.Right - margin, all.Bottom - margin};
  canvas.FillRect(box, ControlTheme().Window);
  const int32_t midX = (box.Left + box.Right) / 2, midY = (box.Top + box.Bottom) / 2;
  const int32_t strip = ScaleDesignPixels(kStripHalf);
  // Cleared each time, so that an inside edge which has gone from the picture leaves no strip to
  // click.
  FStrips = {};
  const auto edge = [&](int32_t slot, TPoint from, TPoint to) {
    // Wider than the line, to be easy to hit: a half strip of 4 around Y 50 reaches from 46 to 55,
    // nine pixels.
    const TRect hit = from.Y == to.Y ? TRect{from.X, from.Y - strip, to.X, from.Y + strip + 1}
                                     : TRect{from.X - strip, from.Y, from.X + strip + 1, to.Y};
    FStrips[size_t(slot)] = hit;
    // The tint goes down first so that the line stays visible on top of it.
    if (slot == FHotSlot) canvas.FillRect(hit, DialogSchemeColor(TPaletteEntry::Selection));
    DrawTableBorderEdge(canvas, from, to, FSlots[size_t(slot)]);
  };
  edge(kSlotLeft, {box.Left, box.Top}, {box.Left, box.Bottom - 1});
  edge(kSlotTop, {box.Left, box.Top}, {box.Right - 1, box.Top});
  edge(kSlotRight, {box.Right - 1, box.Top}, {box.Right - 1, box.Bottom - 1});
  edge(kSlotBottom, {box.Left, box.Bottom - 1}, {box.Right - 1, box.Bottom - 1});
  // The layout works as two bits: 1 adds the line between rows, 2 the line between columns, and 3
  // both.
  if (layout & 1) edge(kSlotInsideH, {box.Left, midY}, {box.Right - 1, midY});
  if (layout & 2) edge(kSlotInsideV, {midX, box.Top}, {midX, box.Bottom - 1});
  canvas.FrameRect(all, ControlTheme().Disabled);
  bitmap.Flush();
  FPainter.Invalidate();
}

// Takes typing in the bound edits first, then choices in the lists. Most changes are written to
// the formats and followed by a Refresh; choosing a border width or colour changes nothing until
// it is applied to an edge.
void TTablePropsForm::ControlChange(const std::string& name) {
  if (FUpdating) return;
  platform::TForm& f = Form();
  if (FBound.Changed(name)) {
    if (name == "TableWidthEdt" || name == "ColWidthEdt" || name == "CellWidthEdt") {
      // A width applies once the user has gone on, not at every keystroke.
      if (FPendingWidth != name) FlushPendingWidth();
      // Typing on in the same edit only renews the name. Moving to another width edit applies the
      // earlier one first, so at most one width is ever waiting.
      FPendingWidth = name;
      return;
    }
    FlushPendingWidth();
    const std::vector<int32_t> rows = SelectedRows();
    for (size_t i = 0; i < 4; ++i) {
      // Margins, unlike widths, apply at every keystroke. An invalid or blank text is passed over,
      // and the rows keep the last good value.
      if (name == kDefMarginEdits[i] && FDefMargins[i].IsValid() && !FDefMargins[i].Blank())
        for (TTableRowFormat& r : FEdit.Formats) r.DefaultMargins[i] = FDefMargins[i].GetValueTwips();
      if (name == kCellMarginEdits[i] && FCellMargins[i].IsValid() && !FCellMargins[i].Blank())
        for (const TCellRef& c : CellPageCells()) FRows.Cell(c).Margins[i] = FCellMargins[i].GetValueTwips();
    }
    if (name == "LeftIndentEdt" && FLeftIndent.IsValid() && !FLeftIndent.Blank()) FRows.SetLeftIndent(FLeftIndent.GetValueTwips());
    if (name == "RowHeightEdt") ApplyRowHeight();
    // Passing the name keeps Refresh from rewriting the text under the caret.
    Refresh(name);
    return;
  }
  FlushPendingWidth();
  if (name == "TableWidthCmbBx") {
    // The list only says how the width is kept: none, or the current width in percent.
    const int32_t fiftieths = f.Value(name) == 0 ? int32_t(int64_t(FRows.TableWidth()) * 5000 / std::max(1, FAvailableWidth)) : 0;
    // The width in fiftieths of a percent, 4680 of 9360 twips giving 2500 for 50 percent, goes to
    // all rows. 0 stands for a table that is not kept in percent, which is what TablePercentMode
    // tests.
    for (TTableRowFormat& r : FEdit.Formats) r.PreferredWidth = fiftieths;
  } else if (name == "ColWidthCmbBx" || name == "CellWidthCmbBx") {
    // Only the way the width is kept changes; the cells stay as wide as they are, and Refresh
    // shows that width in the other unit.
    const uint8_t relative = f.Value(name) == 0 ? 1 : 0;
    for (const TCellRef& c : name == "ColWidthCmbBx" ? CellsOfSelectedColumns() : CellPageCells())
      FRows.Cell(c).RelativeWidth = relative;
  } else if (name == "RowHeightCmbBx") {
    ApplyRowHeight();
    Refresh(name);
    return;
  } else if (name == "BorderWidthCmbBx" || name == "BorderColorCmbBx") {
    // These two only prepare the line that the next click on an edge or preset button applies.
    return;
  } else if (name == "ShadingColorCmbBx") {
    ApplyShading();
  } else if (name != "BorderCmbBx" && name != "ShadingCmbBx") {
    // Other controls, such as the page tabs, change nothing in the formats. The two scope lists
    // pass this test and need just the Refresh, which reads the cells of the new scope.
    return;
  }
  Refresh();
}

void TTablePropsForm::FlushPendingWidth() {
  if (FPendingWidth.empty()) return;
  const std::string name = std::move(FPendingWidth);
  // A moved-from string may hold anything, so it is emptied explicitly. This happens before the
  // width is applied, so that a flush started from there finds nothing waiting.
  FPendingWidth.clear();
  TValEdit& edit = name == "TableWidthEdt" ? FTableWidth : name == "ColWidthEdt" ? FColWidth : FCellWidth;
  // An unreadable width stays as typed, for OK to point at.
  if (!edit.IsValid()) return;
  ApplyWidth(name);
  Refresh();
}

void TTablePropsForm::ApplyWidth(const std::string& name) {
  TValEdit& edit = name == "TableWidthEdt" ? FTableWidth : name == "ColWidthEdt" ? FColWidth : FCellWidth;
  if (!edit.IsValid() || edit.Blank()) return;
  if (name == "TableWidthEdt") {
    if (!TablePercentMode()) {
      // Outside percent mode the table takes the typed width directly, and the preferred
      // percentage is kept at 0 in every row.
      FRows.SetTableWidth(edit.GetValueTwips());
      for (TTableRowFormat& r : FEdit.Formats) r.PreferredWidth = 0;
      return;
    }
    // The same sum as in RefreshTablePage, so a percentage left as it was shown compares equal and
    // rounding cannot shift the table a little each time.
    const int32_t current = int32_t(int64_t(FRows.TableWidth()) * 1000 / std::max(1, FAvailableWidth));
    if (edit.Value() == current || current <= 0) return;  // the same percent again changes nothing
    // Scales from the percentage shown: a table of 4680 twips at 500, typed over with 750, becomes
    // 4680 * 750 / 500 = 7020, and the rows then store 750 * 5 = 3750.
    FRows.SetTableWidth(int32_t(std::lround(double(FRows.TableWidth()) * edit.Value() / current)));
    for (TTableRowFormat& r : FEdit.Formats) r.PreferredWidth = edit.Value() * kFiftiethsPerTenth;
    return;
  }
  const std::vector<TCellRef> cells = name == "ColWidthEdt" ? CellsOfSelectedColumns() : CellPageCells();
  // The first cell can speak for all of them, because the edit is disabled while the cells differ
  // in how their width is kept.
  if (!cells.empty() && FRows.Cell(cells.front()).RelativeWidth != 0) FRows.SetCellPercentWidth(cells, edit.Value());
  else FRows.SetCellWidth(cells, std::max(kNarrowestCell, edit.GetValueTwips()));
}

void TTablePropsForm::ApplyRowHeight() {
  const std::vector<int32_t> rows = SelectedRows();
  // Back to grey means back to the start: each row gets its own earlier height, found by its row
  // index, instead of one shared value.
  if (FRowHeightState == 2) {
    for (int32_t r : rows) FRows.Row(r).Height = FBefore[size_t(r)].Height;
    return;
  }
  int32_t height = 0;
  // An unreadable or blank edit gives 0, no height, though the box stays checked. A height of 240
  // with "exactly" chosen is stored as -240.
  if (FRowHeightState == 1 && FRowHeight.IsValid() && !FRowHeight.Blank())
    height = FRowHeight.GetValueTwips() * (Form().Value("RowHeightCmbBx") == 1 ? -1 : 1);
  for (int32_t r : rows) FRows.Row(r).Height = height;
}

void TTablePropsForm::SetRowFlag(const std::string& name, int32_t state) {
  for (int32_t r : SelectedRows()) {
    TTableRowFormat& row = FRows.Row(r);
    // In the grey state 2 each row takes back the flag it had when the dialog opened. For this box
    // state 0, unchecked, forbids the break and stores 1; for the header box the stored flag
    // equals the state.
    if (name == "CantSplitChkBx")
      row.CannotSplit = state == 2 ? FBefore[size_t(r)].CannotSplit : state == 0 ? 1 : 0;
    else
      row.HeaderRow = state == 2 ? FBefore[size_t(r)].HeaderRow : state == 1 ? 1 : 0;
  }
}

void TTablePropsForm::StepRows(int32_t step) {
  const std::vector<int32_t> rows = SelectedRows();
  const int32_t count = FRows.RowCount();
  if (rows.empty() || count < 2) return;
  // Only the sign of the step counts, and a block of rows is left from its near end. With five
  // rows, stepping back from row 0 gives (-1 + 5) % 5 = 4, and stepping on from row 4 gives (5 +
  // 5) % 5 = 0.
  const int32_t next = ((step < 0 ? rows.front() - 1 : rows.back() + 1) + count) % count;
  // The step moves the document's own selection, and the pages find the new row through
  // SelectedRows when they refresh.
  SelectTableRow(FDoc, FEdit.TablePar, next);
  // The row's own height state follows it.
  const int32_t height = FRows.Row(next).Height;
  // One row is selected now, so the mixed state 2 cannot arise.
  FRowHeightState = height != 0 ? 1 : 0;
}

void TTablePropsForm::StepColumns(int32_t step) {
  const std::vector<int32_t> columns = SelectedColumns();
  const int32_t count = int32_t(FRows.Columns().size());
  if (columns.empty() || count < 2) return;
  // Wraps round at both ends as StepRows does, so with three columns the step on from column 2
  // leads to column 0.
  const int32_t next = ((step < 0 ? columns.front() - 1 : columns.back() + 1) + count) % count;
  SelectTableCells(FDoc, FEdit.TablePar, FRows.CellsOfColumn(next));
}

void TTablePropsForm::ControlClick(const std::string& name) {
  if (FUpdating) return;
  FlushPendingWidth();
  platform::TForm& f = Form();
  const char* tableRadios[] = {"TableLAlignRadBtn", "TableCAlignRadBtn", "TableRAlignRadBtn"};
  const char* cellRadios[] = {"CellTAlignRadBtn", "CellCAlignRadBtn", "CellBAlignRadBtn"};
  // The position in the list is the stored value: 0 left, 1 center, 2 right for rows, and 0 top, 1
  // center, 2 bottom for cells.
  for (int32_t i = 0; i < 3; ++i) {
    if (name == tableRadios[i])
      for (TTableRowFormat& r : FEdit.Formats) r.Alignment = i;
    if (name == cellRadios[i])
      for (const TCellRef& c : CellPageCells()) FRows.Cell(c).VerticalAlign = uint8_t(i);
  }
  if (name == "DefBtn") {
    // Saves the formats as edited so far, whether or not the dialog is later closed with OK; an
    // edit that does not validate stops it. Nothing shown changes, so there is no refresh.
    if (FBound.ValidateValEdits()) SaveAsDefaultTableProperties(FEdit.Formats, CellStartCharFormats(FDoc, FEdit.TablePar));
    return;
  }
  if (name == "PrevRowBtn" || name == "NextRowBtn") {
    StepRows(name == "PrevRowBtn" ? -1 : 1);
  } else if (name == "PrevColBtn" || name == "NextColBtn") {
    StepColumns(name == "PrevColBtn" ? -1 : 1);
  } else if (name == "RowHeightChkBx") {
    FRowHeightState = f.Value(name);
    // A height needs a kind before it can be stored, so an empty list starts with "at least".
    if (FRowHeightState == 1 && f.Value("RowHeightCmbBx") < 0) f.SetValue("RowHeightCmbBx", 0);
    ApplyRowHeight();
  } else if (name == "CantSplitChkBx" || name == "HeaderRowChkBx") {
    SetRowFlag(name, f.Value(name));
  } else if (name == "SameAsTableChkBx") {
    const bool same = f.Value(name) != 0;
    // Unchecking copies the row's default margins into the cells as their own: the cells look the
    // same, but their edits now have numbers to change.
    for (const TCellRef& c : CellPageCells())
      for (size_t i = 0; i < 4; ++i) FRows.Cell(c).Margins[i] = same ? kUndefined32 : FRows.Row(c.Row).DefaultMargins[i];
  } else if (name == "NoBordersBtn" || name == "InsideBordersBtn" || name == "OutsideBordersBtn" || name == "AllBordersBtn") {
    ApplyPreset(int32_t(std::find(std::begin(kPresetButtons), std::end(kPresetButtons), name) - std::begin(kPresetButtons)));
  } else if (std::none_of(std::begin(tableRadios), std::end(tableRadios), [&](const char* r) { return name == r; }) &&
             std::none_of(std::begin(cellRadios), std::end(cellRadios), [&](const char* r) { return name == r; })) {
    // Reached by names that none of the branches handle. The radio buttons were dealt with in the
    // loop above and go on to the refresh.
    return;
  }
  // Stepping moves the selection, which can turn "selected cells" into "current cell" or take the
  // item away, so the lists are rebuilt before Refresh asks them for the scope.
  RefreshScopeList("BorderCmbBx");
  RefreshScopeList("ShadingCmbBx");
  Refresh();
}

int32_t TTablePropsForm::ChosenBorderWidth() const {
  const int32_t row = Form().Value("BorderWidthCmbBx");
  return row >= 0 && row < int32_t(kBorderWidths.size()) ? kBorderWidths[size_t(row)] : kBorderWidths[1];
}

// An empty slot is left as it is in the table; to remove a line, a slot must hold the border of
// NoTableBorder.
void TTablePropsForm::ApplySlots(const std::array<std::optional<TBorder>, kBorderSlotCount>& slots) {
  ApplyBorderSlots(FRows, ScopeCells("BorderCmbBx"), ScopeIsWholeTable("BorderCmbBx"), slots);
}

// 0 removes all six, 1 sets the inside edges and removes the outside, 2 the reverse, 3 sets all.
void TTablePropsForm::ApplyPreset(int32_t preset) {
  const TBorder line = SingleTableBorder(ChosenBorderWidth(), ChosenBorderColor());
  std::array<std::optional<TBorder>, kBorderSlotCount> slots;
  for (int32_t s = 0; s < kBorderSlotCount; ++s) {
    // Relies on the slot order, in which the two inside edges come after the four outer ones.
    const bool inside = s >= kSlotInsideH;
    const bool set = preset == 3 || (preset == 1 && inside) || (preset == 2 && !inside);
    // Slots outside the preset get an explicit "no line" instead of staying empty, so "Inside"
    // really takes the outer borders away. The refresh is left to ControlClick.
    slots[size_t(s)] = set ? line : NoTableBorder();
  }
  ApplySlots(slots);
}

// A short click applies the chosen line to one edge or takes it off again; a long one goes the
// other way and copies the edge's line into the width and colour choices.
void TTablePropsForm::ClickBorderSlot(int32_t slot, bool longPress) {
  if (slot < 0 || slot >= kBorderSlotCount) return;
  FlushPendingWidth();
  const TBorder& shown = FSlots[size_t(slot)];
  if (longPress) {
    // A long press only picks the line up as the one to apply.
    if (shown.Style >= 1 && shown.Style <= 254) {
      FBorderColor.SetColor(TColor(shown.Color));
      // A width that the list does not offer leaves the width choice alone, and only the colour is
      // taken over.
      const auto it = std::find(kBorderWidths.begin(), kBorderWidths.end(), shown.Width);
      if (it != kBorderWidths.end()) Form().SetValue("BorderWidthCmbBx", int32_t(it - kBorderWidths.begin()));
    }
    return;
  }
  // An edge that already shows exactly the chosen line is cleared, so a second click undoes the
  // first. A mixed edge never matches, so its first click gives all its cells the same line.
  const bool same = shown.Style == kBorderStyleSingle && shown.Width == ChosenBorderWidth() && shown.Color == ChosenBorderColor();
  std::array<std::optional<TBorder>, kBorderSlotCount> slots;
  // The other five slots stay empty, so just this edge is written.
  slots[size_t(slot)] = same ? NoTableBorder() : SingleTableBorder(ChosenBorderWidth(), ChosenBorderColor());
  ApplySlots(slots);
  Refresh();
}

void TTablePropsForm::BorderMenu(TPoint point) {
  TTableBorderClipboard& clip = TableBorderClipboard();
  const bool hot = FHotSlot >= 0;
  // True for a record that can be pasted. "No line" counts as one, and pasting it removes the
  // border; never filled and mixed records do not.
  const auto holds = [](const TBorder& b) { return b.Style >= 0 && b.Style != kUndefined32; };
  std::vector<platform::TMenuItem> items(5);
  items[0] = {.Command = TableBorderMenu::CopyBorder, .Caption = "Copy Border"};
  items[0].Enabled = hot && FSlots[size_t(FHotSlot)].Style != kUndefined32;
  items[1] = {.Command = TableBorderMenu::CopyAll, .Caption = "Copy All Borders"};
  // items[2] stays a separator.
  items[3] = {.Command = TableBorderMenu::PasteBorder, .Caption = "Paste Border"};
  // HoldsAll decides which of the two paste items is offered, so a single copied border cannot be
  // pasted as a set, nor the other way round.
  items[3].Enabled = !clip.HoldsAll && hot && holds(clip.Slots[0]);
  items[4] = {.Command = TableBorderMenu::PasteAll, .Caption = "Paste All Borders"};
  items[4].Enabled = clip.HoldsAll && std::any_of(clip.Slots.begin(), clip.Slots.end(), holds);
  std::array<std::optional<TBorder>, kBorderSlotCount> slots;
  switch (platform::TrackPopupMenu(items, FPainter.ClientToScreen(point), &FPainter)) {
    case TableBorderMenu::CopyBorder:
      if (!hot) return;
      // Only record 0 is replaced. The others may still hold an earlier set, but with HoldsAll
      // false nothing reads them.
      clip.Slots[0] = FSlots[size_t(FHotSlot)];
      clip.HoldsAll = false;
      return;
    case TableBorderMenu::CopyAll:
      // Mixed slots are copied too; pasting skips them, so those edges of the target keep their
      // lines.
      clip.Slots = FSlots;
      clip.HoldsAll = true;
      return;
    case TableBorderMenu::PasteBorder:
      if (hot && holds(clip.Slots[0])) slots[size_t(FHotSlot)] = clip.Slots[0];
      break;
    case TableBorderMenu::PasteAll:
      for (int32_t s = 0; s < kBorderSlotCount; ++s)
        if (holds(clip.Slots[size_t(s)])) slots[size_t(s)] = clip.Slots[size_t(s)];
      break;
    default: return;
  }
  ApplySlots(slots);
  Refresh();
}

// Cells without shading of their own first take their row's, which is then cleared, so the
// colour given to the chosen cells leaves the others as they looked.
void TTablePropsForm::ApplyShading() {
  // An example with a blue row of three cells, where red goes to the first: all three take blue,
  // the row loses its colour, and then the first turns red while the others still look blue.
  const std::vector<TCellRef> cells = ScopeCells("ShadingCmbBx");
  const uint32_t colour = uint32_t(FShadingColor.Color());
  std::set<int32_t> rows;
  // The set names each row once, however many of its cells are chosen.
  for (const TCellRef& c : cells) rows.insert(c.Row);
  for (int32_t r : rows) {
    TTableRowFormat& row = FRows.Row(r);
    if (row.Shading == kColorAuto) continue;
    for (int32_t c = 0; c < row.Count(); ++c)
      if (row.Cell(c).Shading == kColorAuto) row.Cell(c).Shading = row.Shading;
    row.Shading = kColorAuto;
  }
  // Has to follow the loop above. Choosing "(None)" stores the automatic colour, and if the row
  // still had its shading, that would show through the cell.
  for (const TCellRef& c : cells) FRows.Cell(c).Shading = colour;
}

void TTablePropsForm::ButtonClick(const TDlgButton* button, TDlgButtonKind kind) {
  TStdDlgForm::ButtonClick(button, kind);
  if (ModalResult() != platform::FormResult::OK) return;
  // A width typed just before OK has not been applied yet. This comes before the check, which then
  // refuses a text that could not be applied.
  FlushPendingWidth();
  if (!FBound.ValidateValEdits()) {
    // Keeps the dialog open, with the edits as typed.
    SetModalResult(platform::FormResult::None);
    return;
  }
  TTablePropsMemory& memory = TablePropsMemory();
  // Reached only when OK goes through, so a cancelled dialog leaves the remembered page and scopes
  // as they were.
  memory.Page = Form().Value("Pages");
  memory.BorderScope = Form().Value("BorderCmbBx");
  memory.ShadingScope = Form().Value("ShadingCmbBx");
}

namespace {

class TTablePropertiesDialog final : public ITablePropertiesDialog {
 public:
  // The form works directly on edit.Formats, so after a cancel they may already hold changes; the
  // caller has to go by the result before using them.
  bool Run(TDoc& doc, TTablePropsEdit& edit) override {
    TTablePropsForm form(doc, edit);
    return form.ShowModal() == platform::FormResult::OK;
  }
};

}  // namespace

void InstallTablePropertiesDialog() {
  // Static, because the registered pointer is kept beyond this call. The form itself is created
  // anew for every run.
  static TTablePropertiesDialog dialog;
  SetTablePropertiesDialog(&dialog);
}

}  // namespace qlx

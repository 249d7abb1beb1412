/*
 * Edits the column settings of sections in a working block and applies them to the document on OK.
 * Clicks on a pattern, typed numbers and ticks change FWorking, after which Refresh rewrites the
 * controls from it and redraws the preview; the control being typed in is left alone. FUpdating
 * stops Refresh from triggering the handlers again. A value on which the selected sections differ
 * is held as kUndefined32 and shown blank or grey. ExecuteColumnsDialog reads the block from the
 * selection, runs the form and writes the result back for the chosen scope.
 */
#include "ui/dialogs/page/ColumnsDialog.h"

#include "engine/layout/pagination/SectionColumns.h"
#include "engine/layout/view/DocView.h"
#include "engine/layout/view/ViewGeometry.h"
#include "engine/model/document/Doc.h"
#include "engine/model/document/ModelConstants.h"
#include "engine/model/sections/SectionFormatting.h"
#include "foundation/colors/ControlTheme.h"
#include "foundation/units/MeasurementUnits.h"
#include "foundation/units/Scaling.h"
#include "platform/Canvas.h"
#include "ui/dialogs/layout/DialogMeasure.h"
#include "ui/dialogs/layout/MeasuredLayout.h"
#include "ui/dialogs/page/PageSettingsDialog.h"
#include "ui/document/files/DocDispatcher.h"
#include "ui/document/window/DocForm.h"
#include "ui/shell/bars/DropDownPickers.h"

#include <algorithm>
#include <string>
#include <utility>

namespace qlx {
namespace {

using platform::TControlKind;
using platform::TControlSpec;

constexpr uint32_t kColumnsHelp = 15100;
constexpr int32_t kColumnsPatternHeight = 36;  // design pixels
constexpr const char* kColumnsCount = "ColCountEdt";
constexpr const char* kColumnsLine = "LineBetweenChkBx";
constexpr const char* kColumnsEqual = "EqualWidthChkBx";
constexpr const char* kColumnsScroll = "ScrlBar";
constexpr const char* kColumnsApply = "ApplyToCmbBx";
// These arrays and kColumnsPickerIndex run in parallel: the index is the pattern number that
// PatternSpans draws and LoadPattern loads, so their order must change together.
constexpr const char* kColumnsPatternBoxes[] = {"Preset1Bx", "Preset2Bx", "Preset3Bx", "PresetLBx", "PresetRBx"};
constexpr const char* kColumnsPatternLabels[] = {"Preset1Lbl", "Preset2Lbl", "Preset3Lbl", "PresetLLbl", "PresetRLbl"};
constexpr const char* kColumnsPatternCaptions[] = {"&One", "T&wo", "&Three", "&Left", "&Right"};
constexpr const char* kColumnsRowLabels[] = {"ColNo1Lbl", "ColNo2Lbl", "ColNo3Lbl"};
constexpr const char* kColumnsWidthEdits[] = {"Width1Edt", "Width2Edt", "Width3Edt"};
constexpr const char* kColumnsSpacingEdits[] = {"Spacing1Edt", "Spacing2Edt", "Spacing3Edt"};
// The dialog has three rows of edits for up to kMaxSectionColumns columns; FFirst is the
// zero-based column shown in the first row.
constexpr int kColumnsRows = 3;
// The drop-down picker's patterns in the order the dialog shows them.
constexpr int kColumnsPickerIndex[] = {0, 4, 1, 3, 7};

platform::TFormSpec ColumnsSpec() {
  platform::TFormSpec spec;
  spec.Name = "ColumnEditForm";
  spec.Caption = "Columns";
  spec.ClientSize = {396, 306};
  spec.HelpContext = kColumnsHelp;
  // The bounds are placeholders until Arrange runs. A control with a parent is placed relative to
  // that group box.
  auto control = [&spec](const char* name, TControlKind kind, const char* caption, const char* parent) {
    spec.Controls.push_back({.Name = name, .Kind = kind, .Caption = caption, .Parent = parent, .Bounds = {0, 0, 1, 1}});
  };
  control("PatternsGrpBx", TControlKind::GroupBox, "Patterns", "");
  for (size_t i = 0; i < std::size(kColumnsPatternBoxes); ++i) {
    control(kColumnsPatternBoxes[i], TControlKind::Custom, "", "PatternsGrpBx");
    control(kColumnsPatternLabels[i], TControlKind::Label, kColumnsPatternCaptions[i], "PatternsGrpBx");
  }
  control("ColCountLbl", TControlKind::Label, "&Number of columns:", "");
  control(kColumnsCount, TControlKind::Edit, "", "");
  control(kColumnsLine, TControlKind::CheckBox, "Line &between", "");
  control("WidthGrpBx", TControlKind::GroupBox, "Width and spacing", "");
  control("ColNoLbl", TControlKind::Label, "Col #:", "WidthGrpBx");
  control("ColWidthLbl", TControlKind::Label, "W&idth:", "WidthGrpBx");
  control("ColSpacingLbl", TControlKind::Label, "&Spacing:", "WidthGrpBx");
  for (int i = 0; i < kColumnsRows; ++i) {
    control(kColumnsRowLabels[i], TControlKind::Label, "", "WidthGrpBx");
    control(kColumnsWidthEdits[i], TControlKind::Edit, "", "WidthGrpBx");
    control(kColumnsSpacingEdits[i], TControlKind::Edit, "", "WidthGrpBx");
  }
  control(kColumnsScroll, TControlKind::ScrollBar, "", "WidthGrpBx");
  control(kColumnsEqual, TControlKind::CheckBox, "&Equal column width", "");
  control("PreviewGrpBx", TControlKind::GroupBox, "Preview", "");
  control("PreviewImg", TControlKind::Custom, "", "PreviewGrpBx");
  control("ApplyToLbl", TControlKind::Label, "&Apply to:", "");
  control(kColumnsApply, TControlKind::ComboBox, "", "");
  return spec;
}

// The page format with its text width worked out, as the column geometry reads it.
TPageFormat WithTextWidth(TPageFormat page) {
  // Margins wider than the page give a text width of 0 and not a negative one. A page of 12240
  // with margins of 1440 on both sides gives 9360.
  page.TextWidth = std::max(0, page.PageWidth - page.LeftMargin - page.RightMargin);
  return page;
}

// The spans [left, right) of a pattern's columns between the inner edges a and b, g apart.
std::vector<std::pair<int32_t, int32_t>> PatternSpans(int pattern, int32_t a, int32_t b, int32_t g) {
  // With a = 0, b = 100 and g = 4, pattern 1 gives 0-48 and 52-100, and pattern 2 gives 0-30,
  // 34-64 and 68-100. The last span runs to b, so it takes up the rounding remainder. Pattern 3
  // gives 0-32 and 36-100; pattern 4 mirrors it with 0-64 and 68-100.
  switch (pattern) {
    case 0: return {{a, b}};
    case 1: {
      const int32_t middle = (a + b - g) / 2;
      return {{a, middle}, {middle + g, b}};
    }
    case 2: {
      const int32_t c = (b - a - 2 * g) / 3;
      return {{a, a + c}, {a + c + g, a + 2 * c + g}, {a + 2 * c + 2 * g, b}};
    }
    default: {
      const int32_t c = (b - a - g) / 3;
      if (pattern == 3) return {{a, a + c}, {a + c + g, b}};
      return {{a, b - c - g}, {b - c, b}};
    }
  }
}

}  // namespace

// Tells whether two blocks describe the same layout. The separator line and the kind of break are
// left out, because LoadPattern keeps them from the working block and a pattern has no say in
// them.
bool ColumnBlocksMatch(const TSectColumns& a, const TSectColumns& b) {
  if (a.ColumnCount != b.ColumnCount || a.EqualColumns != b.EqualColumns || a.ColumnSpacing != b.ColumnSpacing)
    return false;
  // For equal columns the count and the spacing settle the widths, so the stored ones need no
  // comparison.
  if (a.EqualColumns == 1) return true;
  // The clamp keeps the loop inside the array whatever the count holds, the undefined value
  // included.
  const int32_t count = std::clamp(a.ColumnCount, 0, kMaxSectionColumns);
  for (int32_t i = 0; i < count; ++i)
    if (a.Columns[size_t(i)].Width != b.Columns[size_t(i)].Width || a.Columns[size_t(i)].Gap != b.Columns[size_t(i)].Gap)
      return false;
  return true;
}

// Fills in the widths and gaps that equal columns would have, leaving the block's own EqualColumns
// and ColumnSpacing as they are. An undefined count leaves the block untouched. Columns beyond the
// count are cleared, and the last column has no gap after it.
void FillEqualColumnGeometry(TSectColumns& block, int32_t textWidth) {
  if (block.ColumnCount == kUndefined32) return;
  // The geometry is computed from this copy, because the loop clears the block's own columns as it
  // goes.
  TSectColumns equal = block;
  equal.EqualColumns = 1;
  TPageFormat page{};
  page.TextWidth = textWidth;
  const int32_t count = std::clamp(block.ColumnCount, 1, kMaxSectionColumns);
  // Only the settings (width and space after) are stored; positions are the layout's.
  for (int32_t i = 0; i < kMaxSectionColumns; ++i) {
    TColumnGeometry& column = block.Columns[size_t(i)];
    column = TColumnGeometry{};
    if (i >= count) continue;
    TColumnGeometry computed;
    CalcColumnGeometry(equal, page, i, computed);
    column.Width = count == 1 ? textWidth : computed.Width;
    column.Gap = i + 1 < count ? computed.Gap : 0;
  }
}

std::array<TSectColumns, 5> ColumnPatterns(int32_t textWidth) {
  std::array<TSectColumns, 5> patterns;
  for (size_t i = 0; i < patterns.size(); ++i) {
    patterns[i] = ColumnPreset(kColumnsPickerIndex[i], textWidth);
    // A pattern is a layout: the positions the picker fills are not part of it.
    for (TColumnGeometry& c : patterns[i].Columns) c = {0, c.Width, c.Gap, 0, 0};
    // Equal patterns get their widths written out too, so a block loaded from one already holds
    // usable widths if the user then unticks "Equal column width".
    if (patterns[i].EqualColumns == 1) FillEqualColumnGeometry(patterns[i], textWidth);
  }
  return patterns;
}

// Draws lines of text in the shape of the pattern, with a frame when the pattern is the current
// one. With u = 1 the lines are 1 high and start every 2 pixels; in a box 36 high they run from y
// = 5 to y = 29, which makes 13 lines.
void TColumnPatternBox::OnPaint(platform::TCanvas& canvas, const TRect& /*updateRect*/) {
  const TSize size = ClientSize();
  const int32_t u = ScaledUILineThickness(), g = 2 * u;
  TRect r{0, 0, size.Width, size.Height};
  canvas.FillRect(r, ControlTheme().Window);
  r = {r.Left + u, r.Top + u, r.Right - u, r.Bottom - u};
  if (IsCurrent && IsCurrent()) {
    // The frame is built from u nested one-step frames, so it thickens with the scaling.
    for (int32_t i = 0; i < u; ++i)
      canvas.FrameRect({r.Left + i, r.Top + i, r.Right - i, r.Bottom - i}, ControlTheme().Selection);
  }
  r = {r.Left + 2 * g, r.Top + 2 * g, r.Right - 2 * g, r.Bottom - 2 * g};
  for (int32_t y = r.Top; y + u <= r.Bottom - u; y += g)
    for (const auto& [left, right] : PatternSpans(Pattern, r.Left, r.Right, g))
      canvas.FillRect({left, y, right, y + u}, ControlTheme().Text);
}

void TColumnPatternBox::OnMouseDown(platform::TMouseButton button, platform::TShiftState, TPoint) {
  if (button == platform::TMouseButton::Left && OnChoose) OnChoose(Pattern);
}

void TColumnPatternBox::OnDoubleClick(platform::TMouseButton button, platform::TShiftState, TPoint) {
  if (button != platform::TMouseButton::Left) return;
  // The pattern is chosen before it is confirmed, so the confirmation works on a block that
  // already holds it.
  if (OnChoose) OnChoose(Pattern);
  if (OnConfirm) OnConfirm(Pattern);
}

// FPage has to be initialised before FPatterns, since the patterns are computed from its text
// width. The change handler is attached only after Arrange, and the Refresh that follows gives the
// controls their first values.
TColumnEditForm::TColumnEditForm(const TSectColumns& block, const TPageFormat& page, const TApplyScopeChoice& scopes)
    : TStdDlgForm(ColumnsSpec()),
      FWorking(block),
      FPage(WithTextWidth(page)),
      FPatterns(ColumnPatterns(FPage.TextWidth)),
      FScopes(scopes.Scopes),
      FBound(Form()) {
  SetHelpTopic(kColumnsHelp);
  platform::TForm& f = Form();
  FCountEdit.SetSepDigits(0);
  FCountEdit.Min = 1;
  FCountEdit.Max = kMaxSectionColumns;
  FBound.Bind(kColumnsCount, FCountEdit);
  for (int i = 0; i < kColumnsRows; ++i) {
    for (auto [edit, name] : {std::pair{&FWidthEdits[size_t(i)], kColumnsWidthEdits[i]},
                              std::pair{&FSpacingEdits[size_t(i)], kColumnsSpacingEdits[i]}}) {
      edit->UseMeasurementUnitTail();
      // The edits count in hundredths of the current measurement unit, so the limits are converted
      // from twips: from nothing up to the full text width.
      edit->Min = TwipsToUnitHundredths(0);
      edit->Max = TwipsToUnitHundredths(FPage.TextWidth);
      FBound.Bind(name, *edit);
    }
  }
  // Grey ("as each section has it") is offered only where the sections differ at opening.
  f.SetAllowGrey(kColumnsLine, FWorking.SeparatorLine == kUndefined32);
  f.SetAllowGrey(kColumnsEqual, FWorking.EqualColumns == kUndefined32);
  for (size_t i = 0; i < FPatternBoxes.size(); ++i) {
    // Whether a box is current is worked out when it paints, by comparing its pattern with
    // FWorking. No selected pattern is stored, so Refresh only has to invalidate the boxes, and
    // widths typed to match a pattern mark it as well.
    FPatternBoxes[i] = std::make_unique<TColumnPatternBox>(
        int(i), [this, i] { return ColumnBlocksMatch(FPatterns[i], FWorking); });
    FPatternBoxes[i]->OnChoose = [this](int pattern) {
      LoadPattern(pattern);
      Refresh();
    };
    FPatternBoxes[i]->OnConfirm = [this](int) { Confirm(); };
    f.AttachWindow(kColumnsPatternBoxes[i], *FPatternBoxes[i]);
  }
  FillApplyToBox(f, kColumnsApply, scopes);
  f.AttachWindow("PreviewImg", FPreview);
  // The miniature is drawn at the box's size, which is final only once the dialog shows.
  FPreview.OnSized = [this] { PaintPreview(); };
  Arrange();
  f.OnChange = [this](const std::string& name) { ControlChange(name); };
  Refresh();
  f.FocusControl(kColumnsCount);
}

// Every place follows from the measured captions: the patterns side by side under their
// captions, the count and its line box, the three rows of widths and spacings with their
// scroll bar, and the preview beside them as tall as the left side.
void TColumnEditForm::Arrange() {
  platform::TForm& f = Form();
  TMeasuredLayout layout(f);
  TDialogMeasure measure;
  const int32_t m = layout.Margin(), gap = layout.Gap(), row = layout.EditHeight();
  const int32_t groupTop = measure.LineHeight() + gap;
  // The edits are sized from a formatted sample measurement, so their width follows the unit and
  // the font.
  const int32_t editWidth = measure.Width(FormatMeasurement(31680)) + 3 * gap;

  // The patterns: boxes as wide as the widest caption, at least as wide as they are high.
  const int32_t boxHeight = ScaleDesignPixels(kColumnsPatternHeight);
  int32_t boxWidth = boxHeight;
  for (const char* label : kColumnsPatternLabels) boxWidth = std::max(boxWidth, layout.Width(label) + gap);
  // Positions inside a group start again from its own corner, which is why x begins at the margin
  // although the group itself is placed at the margin too.
  int32_t x = m;
  for (size_t i = 0; i < std::size(kColumnsPatternBoxes); ++i) {
    layout.Place(kColumnsPatternBoxes[i], x, groupTop, boxWidth, boxHeight);
    // The caption centred under its box, with room for the last letter's overhang.
    const int32_t captionWidth = std::min(boxWidth, layout.Width(kColumnsPatternLabels[i]) + gap);
    layout.Place(kColumnsPatternLabels[i], x + (boxWidth - captionWidth) / 2, groupTop + boxHeight + gap, captionWidth);
    x += boxWidth + 2 * gap;
  }
  // Takes off the space added after the last box and adds the right margin instead.
  const int32_t patternsWidth = x - 2 * gap + m;
  const int32_t labelsBottom = groupTop + boxHeight + gap + layout.Height(kColumnsPatternLabels[0]);
  int32_t y = layout.Place("PatternsGrpBx", m, m, patternsWidth, labelsBottom + m).Bottom + 2 * gap;

  // The count and the line box on one row.
  const int32_t countLabel = layout.Width("ColCountLbl");
  const int32_t countWidth = measure.Width("6444") + 3 * gap;
  layout.Place("ColCountLbl", m, y + (row - layout.Height("ColCountLbl")) / 2, countLabel);
  const TRect count = layout.Place(kColumnsCount, m + countLabel + gap, y, countWidth, row);
  layout.Place(kColumnsLine, count.Right + 3 * gap, y + (row - layout.Height(kColumnsLine)) / 2, layout.Width(kColumnsLine));
  int32_t leftWidth = std::max(patternsWidth, count.Right + 3 * gap + layout.Width(kColumnsLine) - m);
  y += row + 2 * gap;

  // Width and spacing: a column of numbers, a column of widths and one of spacings.
  const int32_t numberWidth = std::max(layout.Width("ColNoLbl"), measure.Width("64"));
  const int32_t widthLeft = m + numberWidth + 2 * gap;
  const int32_t spacingLeft = widthLeft + editWidth + 2 * gap;
  const int32_t columnWidth = std::max(editWidth, layout.WidestOf({"ColWidthLbl", "ColSpacingLbl"}));
  layout.Place("ColNoLbl", m, groupTop, numberWidth);
  layout.Place("ColWidthLbl", widthLeft, groupTop, columnWidth);
  layout.Place("ColSpacingLbl", spacingLeft, groupTop, columnWidth);
  int32_t gy = groupTop + layout.Height("ColNoLbl") + gap;
  // Remembered so that the scroll bar can span exactly the three rows: from here to gy, less the
  // gap added after the last one.
  const int32_t rowsTop = gy;
  for (int i = 0; i < kColumnsRows; ++i) {
    layout.Place(kColumnsRowLabels[i], m, gy + (row - layout.Height("ColNoLbl")) / 2, numberWidth);
    layout.Place(kColumnsWidthEdits[i], widthLeft, gy, editWidth, row);
    layout.Place(kColumnsSpacingEdits[i], spacingLeft, gy, editWidth, row);
    gy += row + gap;
  }
  // A scroll bar that reports no width of its own gets the width of two capital letters.
  const int32_t scrollWidth = layout.Width(kColumnsScroll) > 0 ? layout.Width(kColumnsScroll) : measure.Width("MM");
  layout.Place(kColumnsScroll, spacingLeft + columnWidth + gap, rowsTop, scrollWidth, gy - gap - rowsTop);
  const int32_t groupWidth = std::max(spacingLeft + columnWidth + gap + scrollWidth + m, layout.Width("WidthGrpBx") + 2 * m);
  leftWidth = std::max(leftWidth, groupWidth);
  y = layout.Place("WidthGrpBx", m, y, leftWidth, gy + m - gap).Bottom + gap;
  y = layout.Place(kColumnsEqual, m, y, layout.Width(kColumnsEqual)).Bottom;

  // The preview beside, with the scope under it.
  const int32_t previewLeft = m + leftWidth + 3 * gap;
  const int32_t previewWidth = std::max(y * 2 / 3, measure.Widest({"Selected sections", "Whole document"}) + 2 * row);
  // Leaves room under the preview for the scope row. That row then starts at y - row and ends at
  // y, level with the "Equal column width" box on the left.
  const int32_t previewHeight = y - m - 2 * gap - row;
  layout.Place("PreviewGrpBx", previewLeft, m, previewWidth, previewHeight);
  layout.Place("PreviewImg", m, groupTop, previewWidth - 2 * m, previewHeight - groupTop - m);
  const int32_t applyTop = m + previewHeight + 2 * gap;
  layout.Place("ApplyToLbl", previewLeft, applyTop + (row - layout.Height("ApplyToLbl")) / 2, layout.Width("ApplyToLbl"));
  const int32_t applyLeft = previewLeft + layout.Width("ApplyToLbl") + gap;
  layout.Place(kColumnsApply, applyLeft, applyTop, previewLeft + previewWidth - applyLeft, row);

  const int32_t rowButtons = 2 * ScaleDesignPixels(DlgButtons().ButtonWidth) + ScaleDesignPixels(DlgButtons().Gap);
  // The window is never narrower than two buttons with their gap and the margins.
  const int32_t clientWidth = std::max(previewLeft + previewWidth + m, rowButtons + 2 * m);
  f.SetClientSize({clientWidth, y + 2 * gap + layout.ButtonHeight() + m});
  DlgButtons().CreateButtons();
}

TApplyScope TColumnEditForm::Scope() const { return ChosenApplyScope(Form(), kColumnsApply, FScopes); }

// Replaces the whole layout but keeps the separator line and the kind of break, which a pattern
// does not set.
void TColumnEditForm::LoadPattern(int pattern) {
  const int32_t line = FWorking.SeparatorLine;
  const int32_t breakKind = FWorking.BreakKind;
  FWorking = FPatterns[size_t(pattern)];
  FWorking.SeparatorLine = line;
  FWorking.BreakKind = breakKind;
}

// Bound edits are handled first: CountTyped or RowTyped updates FWorking, and Refresh gets the
// name so that it does not rewrite the text under the user's hands. Changes made by Refresh itself
// are turned away by FUpdating.
void TColumnEditForm::ControlChange(const std::string& name) {
  if (FUpdating) return;
  if (FBound.Changed(name)) {
    if (name == kColumnsCount) {
      CountTyped();
    } else {
      for (int i = 0; i < kColumnsRows; ++i) {
        if (name == kColumnsWidthEdits[i]) RowTyped(i, true);
        if (name == kColumnsSpacingEdits[i]) RowTyped(i, false);
      }
    }
    Refresh(name);
    return;
  }
  if (name == kColumnsScroll) {
    // With equal columns the first row is the one that takes input, so the view stays at column 1.
    FFirst = EqualMode() ? 0 : std::max(0, Form().Value(kColumnsScroll));
    Refresh();
  } else if (name == kColumnsApply) {
    // The scope is no part of the block, but the miniature is drawn for it, so a new choice needs
    // a repaint and no Refresh.
    PaintPreview();
  }
}

void TColumnEditForm::CountTyped() {
  // A number that cannot be read yet, or a blank one, is ignored until it is corrected.
  if (FCountEdit.Blank() || !FCountEdit.IsValid()) return;
  const int32_t count = FCountEdit.Value();
  // A single column is the first pattern, which also resets the spacing and the equal setting to
  // that pattern's values.
  if (count == 1) {
    LoadPattern(0);
    return;
  }
  const int32_t before = FWorking.ColumnCount;
  FWorking.ColumnCount = count;
  // More columns than before get the widths equal columns of that count would have; fewer
  // only drop the last ones.
  if (before == kUndefined32 || count > before) FillEqualColumnGeometry(FWorking, FPage.TextWidth);
}

// Takes one typed width or spacing into the block. Input that is blank or invalid, or an undefined
// count, leaves the block as it was.
void TColumnEditForm::RowTyped(int row, bool width) {
  TValEdit& edit = width ? FWidthEdits[size_t(row)] : FSpacingEdits[size_t(row)];
  if (edit.Blank() || !edit.IsValid() || FWorking.ColumnCount == kUndefined32) return;
  const int32_t twips = edit.GetValueTwips();
  const int32_t count = FWorking.ColumnCount;
  const size_t column = size_t(FFirst + row);
  if (EqualMode()) {
    // Equal columns: a width leaves the rest of the text width to the gaps between them.
    FWorking.ColumnSpacing = width ? std::max(0, FPage.TextWidth - twips * count) / std::max(1, count - 1) : twips;
    FillEqualColumnGeometry(FWorking, FPage.TextWidth);
  } else if (column < size_t(kMaxSectionColumns)) {
    (width ? FWorking.Columns[column].Width : FWorking.Columns[column].Gap) = twips;
  }
}

void TColumnEditForm::ControlClick(const std::string& name) {
  if (FUpdating || (name != kColumnsLine && name != kColumnsEqual)) return;
  const int32_t state = Form().Value(name);
  // The box's third state, grey, becomes the undefined value, which stands for each section
  // keeping its own setting.
  const int32_t value = state == 1 ? 1 : state == 0 ? 0 : kUndefined32;
  if (name == kColumnsLine) {
    FWorking.SeparatorLine = value;
  } else if (name == kColumnsEqual) {
    FWorking.EqualColumns = value;
    // The widths are refilled whichever way the box goes: ticking replaces individual widths, and
    // unticking starts the individual ones from the equal layout.
    FillEqualColumnGeometry(FWorking, FPage.TextWidth);
    if (EqualMode()) FFirst = 0;
  }
  Refresh();
}

// Works on a copy, so showing undefined equal widths as individual ones does not change the
// setting in FWorking.
TColumnGeometry TColumnEditForm::ShownGeometry(int column) const {
  TColumnGeometry g;
  TSectColumns block = FWorking;
  // Undefined equal widths show as individual ones: each section keeps its own.
  if (block.EqualColumns != 1) block.EqualColumns = 0;
  CalcColumnGeometry(block, FPage, column, g);
  return g;
}

// Brings the controls into line with FWorking; typing names the edit the user is in, or is empty
// to rewrite them all. FUpdating must be set before the first control changes and cleared after
// the last.
void TColumnEditForm::Refresh(const std::string& typing) {
  platform::TForm& f = Form();
  FUpdating = true;
  for (auto& box : FPatternBoxes) box->Invalidate();
  const int32_t count = FWorking.ColumnCount;
  const bool known = count != kUndefined32;
  if (typing != kColumnsCount) {
    if (known) FCountEdit.SetValue(count);
    else FCountEdit.SetBlank(true);
  }
  // Keeps the last row from running past the last column: with 5 columns FFirst is at most 2,
  // showing columns 3 to 5, and with 3 or fewer it is 0.
  if (known) FFirst = std::min(FFirst, std::max(0, count - kColumnsRows));
  const auto state = [](int32_t v) { return v == kUndefined32 ? 2 : v != 0 ? 1 : 0; };
  f.SetValue(kColumnsLine, state(FWorking.SeparatorLine));
  f.SetValue(kColumnsEqual, state(FWorking.EqualColumns));
  // A single column has no line between and nothing to make equal, so both boxes go; with an
  // undefined count they stay.
  f.SetVisible(kColumnsLine, count != 1);
  f.SetVisible(kColumnsEqual, count != 1);
  f.SetVisible("ColNoLbl", known);
  f.SetVisible("ColWidthLbl", known);
  f.SetVisible("ColSpacingLbl", known && count > 1);
  const bool scrolls = known && count > kColumnsRows;
  f.SetVisible(kColumnsScroll, scrolls);
  if (scrolls) {
    // The range is set before the value, so that FFirst is within it when it is assigned.
    f.SetRange(kColumnsScroll, 0, count - kColumnsRows);
    f.SetScrollPage(kColumnsScroll, 1);
    f.SetValue(kColumnsScroll, FFirst);
    f.SetEnabled(kColumnsScroll, !EqualMode());
  }
  RefreshRows(typing);
  FUpdating = false;
  PaintPreview();
}

void TColumnEditForm::RefreshRows(const std::string& typing) {
  platform::TForm& f = Form();
  const int32_t count = FWorking.ColumnCount;
  for (int i = 0; i < kColumnsRows; ++i) {
    const int column = FFirst + i + 1;  // numbered from 1
    const bool shown = count != kUndefined32 && column <= count;
    // Spacing belongs to the gap after a column, so the last column has none.
    const bool hasSpacing = shown && column < count;
    f.SetVisible(kColumnsRowLabels[i], shown);
    f.SetVisible(kColumnsWidthEdits[i], shown);
    f.SetVisible(kColumnsSpacingEdits[i], hasSpacing);
    if (!shown) continue;
    f.SetText(kColumnsRowLabels[i], std::to_string(column) + ":");
    // One column fills the text width; equal columns are typed in through the first row.
    const bool widthEditable = count > 1 && (!EqualMode() || i + FFirst == 0);
    f.SetEnabled(kColumnsWidthEdits[i], widthEditable);
    f.SetReadOnly(kColumnsWidthEdits[i], !widthEditable);
    const TColumnGeometry g = ShownGeometry(column - 1);
    // The edit being typed in keeps its text; rewriting it would reformat a half-typed number.
    if (typing != kColumnsWidthEdits[i]) FWidthEdits[size_t(i)].SetValueTwips(count == 1 ? FPage.TextWidth : g.Width);
    if (!hasSpacing) continue;
    f.SetEnabled(kColumnsSpacingEdits[i], !EqualMode() || i + FFirst == 0);
    if (typing != kColumnsSpacingEdits[i]) FSpacingEdits[size_t(i)].SetValueTwips(g.Gap);
  }
}

void TColumnEditForm::PaintPreview() {
  // Draws from a copy in which undefined settings are settled: the widths count as individual and
  // the line as absent. FWorking keeps its undefined values for the sections.
  TSectColumns drawn = FWorking;
  // Sections that differ draw as one column: the miniature cannot show them all.
  if (drawn.ColumnCount == kUndefined32) drawn = FPatterns[0];
  if (drawn.EqualColumns != 1) drawn.EqualColumns = 0;
  drawn.SeparatorLine = drawn.SeparatorLine == 1 ? 1 : 0;
  PaintPageMiniature(FPreview, FPage, int(Scope()), &drawn);
}

// Checks the edits in view before OK is accepted and focuses the first bad one. Rows scrolled out
// of view need no check here, since RowTyped takes in only valid numbers.
bool TColumnEditForm::ValidateValEdits() {
  // A blank count keeps each section's own; anything typed must be a valid number.
  if (!Form().Text(kColumnsCount).empty() && !FCountEdit.ValidateAndFocus()) return false;
  const int32_t count = FWorking.ColumnCount;
  if (count == kUndefined32) return true;
  for (int i = 0; i < kColumnsRows; ++i) {
    const int column = FFirst + i + 1;
    if (column > count) break;
    // Disabled edits show computed values the user cannot correct, so they are passed over.
    if (Form().Enabled(kColumnsWidthEdits[i]) && !FWidthEdits[size_t(i)].ValidateAndFocus()) return false;
    if (column < count && Form().Enabled(kColumnsSpacingEdits[i]) && !FSpacingEdits[size_t(i)].ValidateAndFocus())
      return false;
  }
  return true;
}

void TColumnEditForm::ButtonClick(const TDlgButton* button, TDlgButtonKind kind) {
  TStdDlgForm::ButtonClick(button, kind);
  // Tests the modal result and not the button, so it has to follow the base class, which handles
  // the click first. Setting None keeps the dialog open.
  if (ModalResult() == platform::FormResult::OK && !ValidateValEdits()) SetModalResult(platform::FormResult::None);
}

namespace {
bool& ColumnsForSectionsPanelFlag() {
  static bool on = false;
  return on;
}
}  // namespace

// Stores the previous state and switches the flag on; the destructor puts the old state back.
// Nested objects therefore work: when the inner one ends, the flag is still on for the outer one.
TColumnsForSectionsPanel::TColumnsForSectionsPanel() : Was(std::exchange(ColumnsForSectionsPanelFlag(), true)) {}
TColumnsForSectionsPanel::~TColumnsForSectionsPanel() { ColumnsForSectionsPanelFlag() = Was; }
bool TColumnsForSectionsPanel::Active() { return ColumnsForSectionsPanelFlag(); }

bool ExecuteColumnsDialog(TDoc& doc) {
  // Starts from the defaults, which the selection's own settings are then read into.
  TSectColumns block = DefaultSectColumns();
  doc.GetSelectionSectionFormat(block);
  TPageFormat page;
  doc.GetCurrentPageFormat(page);
  page = WithTextWidth(page);
  // While a TColumnsForSectionsPanel object is alive, the scope is fixed to this section;
  // otherwise the document offers the scopes that suit it.
  const TApplyScopeChoice scopes = TColumnsForSectionsPanel::Active()
                                       ? TApplyScopeChoice{{TApplyScope::ThisSection}, TApplyScope::ThisSection}
                                       : doc.FillApplyToList(kColumnsScopes);
  TColumnEditForm form(block, page, scopes);
  if (form.ShowModal() != platform::FormResult::OK) return false;
  // A copy is changed from here on, so the adjustments below do not touch the form's block.
  TSectColumns request = form.Working();
  // Columns show only in Print Layout.
  if (TDocDispatcher* dispatcher = GetDocDispatcher())
    if (TDocForm* window = dispatcher->FormOf(doc); window && doc.ViewMode != ViewMode::PrintLayout) {
      window->View().SetViewMode(ViewMode::PrintLayout);
      window->AfterEdit();
    }
  // Each section keeps its own kind of break; individual widths fill the text width.
  request.BreakKind = 255;
  // Uses the page whose text width was worked out above, the same width the dialog computed its
  // columns with.
  ScaleColumnWidthsToText(request, page);
  doc.ApplySectionFormat(form.Scope(), nullptr, &request, nullptr, TSectionApplyMode::SectionSettings);
  return true;
}

}  // namespace qlx

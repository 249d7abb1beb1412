/*
 * Asks for the size of a new table, or for the way to split selected text into one, and then runs
 * the matching operation on the document. InsertTableWithDialog picks the mode from the selection,
 * shows the form, copies its answers out and acts on them once the form is destroyed. While
 * converting, the selected paragraphs' texts are held by the form, and the separator chosen and
 * the column count drive the counts shown. FUpdating keeps the form's own writes to the edits from
 * being taken for typing.
 */
#include "ui/dialogs/tables/InsertTableDialog.h"

#include "engine/model/document/Doc.h"
#include "engine/model/document/ModelConstants.h"
#include "engine/model/paragraphs/Par.h"
#include "engine/operations/objects/RangeObjects.h"
#include "engine/operations/selection/SelectionModel.h"
#include "engine/operations/selection/SelectionQueries.h"
#include "engine/operations/tables/TableBuilding.h"
#include "engine/operations/undo/OperationDispatcher.h"
#include "foundation/forms/MessageDialogs.h"
#include "foundation/settings/OptionRecords.h"
#include "foundation/units/Scaling.h"
#include "platform/FormControls.h"
#include "platform/PopupMenu.h"
#include "ui/dialogs/layout/DialogMeasure.h"
#include "ui/dialogs/layout/MeasuredLayout.h"
#include "ui/dialogs/tables/DefaultTableProperties.h"

#include <algorithm>
#include <utility>

namespace qlx {

namespace {

using platform::TControlKind;

constexpr int32_t kInsertTableMaxColumns = 63;
constexpr int32_t kInsertTableMaxRows = 16384;
// Converted text makes as many rows as it has paragraphs: the edit shows them, unbounded.
constexpr int32_t kConvertedRowsLimit = 0x7FFFFFFF;
constexpr int32_t kEditDefaultsItem = 1, kRestoreDefaultsItem = 2;
constexpr const char* kInsertTableSeparatorOrder[] = {kSeparatorTabButton, kSeparatorCommaButton,
                                                      kSeparatorOtherButton, kSeparatorParagraphsButton};

constexpr const char* kNonContiguousSelectionText =
    "Currently, a number of non-contiguous fragments are selected in this document. This operation cannot be "
    "applied to such a multiple selection.\r\rPlease, select a single fragment and try again.";
constexpr const char* kSelectionHoldsObjectsText =
    "This operation cannot be applied to the current selection because of the contained bookmarks or fields.";

// The rectangles are mere placeholders, as Arrange places the controls. The names matter: binding,
// layout and the event handlers find the controls by them. The separator controls are made in both
// modes and hidden when a table is only inserted.
platform::TFormSpec InsertTableSpec(TInsertTableMode mode) {
  platform::TFormSpec spec;
  spec.Name = "InsTableForm";
  spec.Caption = mode == TInsertTableMode::InsertTable ? "Insert Table" : "Convert Text to Table";
  spec.HelpContext = kCreatingTablesHelp;
  auto& c = spec.Controls;
  c.push_back(platform::FormControl("SizeGrpBx", TControlKind::GroupBox, "Table size", {0, 0, 1, 1}));
  c.push_back(platform::FormControl("ColLbl", TControlKind::Label, "Number of &columns:", {0, 0, 1, 1}, "SizeGrpBx"));
  c.push_back(platform::FormControl("ColEdt", TControlKind::Edit, "", {0, 0, 1, 1}, "SizeGrpBx"));
  c.push_back(platform::FormControl("RowLbl", TControlKind::Label, "Number of &rows:", {0, 0, 1, 1}, "SizeGrpBx"));
  c.push_back(platform::FormControl("RowEdt", TControlKind::Edit, "", {0, 0, 1, 1}, "SizeGrpBx"));
  c.push_back(platform::FormControl("SepGrpBx", TControlKind::GroupBox, "Separate text at", {0, 0, 1, 1}));
  AddSeparatorControls(c, "SepGrpBx", {std::begin(kInsertTableSeparatorOrder), std::end(kInsertTableSeparatorOrder)},
                       {"&Paragraph end marks", "&Tab characters", "Co&mmas", "&Other:"});
  c.push_back(platform::FormControl("DefBtn", TControlKind::Button, "Default Properties", {0, 0, 1, 1}));
  return spec;
}

int32_t CountTableSeparators(const String& text, int32_t separator) {
  return static_cast<int32_t>(
      std::count_if(text.begin(), text.end(), [separator](char16_t c) { return IsTableTextSeparator(c, separator); }));
}

// Neither a selection of several fragments nor one holding bookmarks or fields can become a
// table; the user is told why.
bool SelectionConvertibleToTable(TDoc& doc) {
  // Works on a copy, so normalizing leaves the document's selection as the user made it; the
  // fragments are counted only after that.
  TCompoundFragment fragment = doc.Selection();
  NormalizeFragment(doc, fragment);
  if (fragment.GetCount() > 1) {
    ShowInformation(kNonContiguousSelectionText);
    return false;
  }
  TDocRange bounds;
  fragment.GetBoundingRange(bounds);
  std::vector<TField*> objects;
  // Fields and bookmarks are gathered in one list, so a single object of either kind is enough to
  // refuse.
  for (TRangeKind kind : {TRangeKind::Field, TRangeKind::Bookmark})
    CollectFieldsInRange(doc, &fragment, bounds, objects, 255, static_cast<int>(kind));
  if (!objects.empty()) {
    ShowInformation(kSelectionHoldsObjectsText);
    return false;
  }
  return true;
}

}  // namespace

// Gives one string per selected paragraph, with the first and last cut to the selection. The
// result is empty when nothing is selected.
std::vector<String> SelectedParagraphTexts(TDoc& doc) {
  std::vector<String> texts;
  if (doc.Selection().GetCount() == 0) return texts;
  TDocRange sel;
  doc.Selection().GetBoundingRange(sel);
  if (IsRangeEmpty(sel)) return texts;
  // A selection that ends at offset 0 of a later paragraph takes nothing from it: from paragraph 2
  // to the start of paragraph 5, only 2, 3 and 4 are read.
  const int32_t last = sel.End.Offset == 0 && sel.End.Par > sel.Start.Par ? sel.End.Par - 1 : sel.End.Par;
  for (int32_t p = sel.Start.Par; p <= last && p < doc.ParagraphCount(); ++p) {
    const String plain = doc.Paragraph(p).PlainText();
    // The final mark is no part of a cell's text.
    const int32_t length = std::max<int32_t>(0, static_cast<int32_t>(plain.size()) - 1);
    // Clamping keeps the cut inside the text without its mark, and the end never before the start.
    // With "abcdef" selected from offset 2 to 4, the piece is "cd".
    const int32_t from = p == sel.Start.Par ? std::clamp(sel.Start.Offset, 0, length) : 0;
    const int32_t to = p == sel.End.Par ? std::clamp(sel.End.Offset, from, length) : length;
    texts.push_back(plain.substr(static_cast<std::size_t>(from), static_cast<std::size_t>(to - from)));
  }
  return texts;
}

// A candidate is taken only if it occurs in the first text and equally often in all the others;
// tab is tried before comma, and comma before hyphen. "a,b,c" with "d,e,f" gives the comma, while
// "a,b" with "c" falls back to paragraphs.
int32_t DetectTextSeparator(const std::vector<String>& texts) {
  if (texts.empty()) return kTableSeparatorParagraphs;
  for (int32_t candidate : {kTableSeparatorTab, kTableSeparatorComma, int32_t{'-'}}) {
    const int32_t count = CountTableSeparators(texts.front(), candidate);
    if (count > 0 && std::all_of(texts.begin(), texts.end(), [&](const String& text) {
          return CountTableSeparators(text, candidate) == count;
        }))
      return candidate;
  }
  return kTableSeparatorParagraphs;
}

// The text with the fewest separators decides. Texts with 3 tabs and 1 tab have 4 and 2 pieces, so
// 2 columns are proposed. When paragraphs are the separator, or there is no text, the answer is 1.
int32_t ColumnsForSeparator(const std::vector<String>& texts, int32_t separator) {
  if (separator == kTableSeparatorParagraphs || texts.empty()) return 1;
  int32_t fewest = kInsertTableMaxColumns;
  for (const String& text : texts) fewest = std::min(fewest, 1 + CountTableSeparators(text, separator));
  return std::clamp(fewest, 1, kInsertTableMaxColumns);
}

TInsTableForm::TInsTableForm(TInsertTableMode mode, int32_t columns, int32_t rows, std::vector<String> texts,
                             bool defaultsEnabled)
    : TStdDlgForm(InsertTableSpec(mode)),
      FMode(mode),
      FTexts(std::move(texts)),
      FBound(Form()),
      FSeparator(Form(), {std::begin(kInsertTableSeparatorOrder), std::end(kInsertTableSeparatorOrder)}) {
  platform::TForm& f = Form();
  const bool converting = mode == TInsertTableMode::ConvertText;
  // Both counts are whole tables' dimensions, so neither may go below 1.
  for (TValEdit* edit : {&FColumns, &FRows}) {
    edit->SetSepDigits(0);
    edit->Min = 1;
  }
  FColumns.Max = kInsertTableMaxColumns;
  FRows.Max = converting ? kConvertedRowsLimit : kInsertTableMaxRows;
  FBound.Bind("ColEdt", FColumns);
  FBound.Bind("RowEdt", FRows);
  FColumns.SetValue(std::clamp(columns, 1, kInsertTableMaxColumns));
  // Remembered counts may lie outside the limits, so they are clamped before they are shown. While
  // converting, the row count set here is replaced by ShowLiveCounts below.
  FRows.SetValue(std::clamp(rows, 1, kInsertTableMaxRows));
  f.SetEnabled("RowEdt", !converting);
  f.SetEnabled("DefBtn", defaultsEnabled);
  if (converting) {
    // The separator has to be shown first, because ShowLiveCounts reads the choice back from the
    // buttons.
    FSeparator.Show(DetectTextSeparator(FTexts));
    ShowLiveCounts(false);
  }
  Arrange();
  // Attached only after the first values are in place, so that filling the edits does not run
  // ControlChange.
  f.OnChange = [this](const std::string& name) { ControlChange(name); };
  f.FocusControl("ColEdt");
}

void TInsTableForm::Arrange() {
  platform::TForm& f = Form();
  TMeasuredLayout layout(f);
  TDialogMeasure measure;
  const int32_t m = layout.Margin(), gap = layout.Gap();
  const int32_t groupTop = measure.LineHeight() + gap;  // below a group box's caption
  const int32_t labelWidth = layout.WidestOf({"ColLbl", "RowLbl"});
  // Six digits' width holds the largest row count that can be typed, 16384, with room to spare.
  const int32_t editWidth = measure.Width("000000") + 3 * gap;
  int32_t y = layout.PlaceLabelled("ColLbl", "ColEdt", m, groupTop, labelWidth, editWidth);
  y = layout.PlaceLabelled("RowLbl", "RowEdt", m, y, labelWidth, editWidth);
  const int32_t sizeWidth = std::max(labelWidth + gap + editWidth, layout.Width("SizeGrpBx")) + 2 * m;
  // The position after the last row already includes a gap, which is replaced here by the group's
  // bottom margin.
  const int32_t sizeHeight = y - gap + m;
  const bool converting = FMode == TInsertTableMode::ConvertText;
  int32_t contentWidth = sizeWidth, contentHeight = sizeHeight;
  int32_t sepWidth = 0;
  if (converting) {
    const TSize choice = FSeparator.Arrange(layout, m, groupTop);
    sepWidth = std::max(choice.Width, layout.Width("SepGrpBx")) + 2 * m;
    // The separator group is never lower than the size group, which lets the two share a bottom
    // edge.
    contentHeight = std::max(groupTop + choice.Height + m, sizeHeight);
    layout.Place("SepGrpBx", m, m, sepWidth, contentHeight);
    contentWidth = sepWidth + 2 * gap + sizeWidth;
  }
  f.SetVisible("SepGrpBx", converting);

  const int32_t buttonTop = m + contentHeight + 2 * gap;
  const int32_t defaultsWidth = layout.ButtonWidth({"DefBtn"});
  const int32_t rowButtons = 2 * ScaleDesignPixels(DlgButtons().ButtonWidth) + ScaleDesignPixels(DlgButtons().Gap);
  // The window is as wide as the wider of two things: the groups with their margins, or the button
  // row, with the defaults button at the left and room for two standard buttons beside it.
  const int32_t clientWidth = std::max(contentWidth + 2 * m, m + defaultsWidth + 2 * gap + rowButtons + m);
  // Alone, the size panel stands in the middle; beside the separators it ends where they do.
  const int32_t sizeLeft = converting ? m + sepWidth + 2 * gap : (clientWidth - sizeWidth) / 2;
  // The top is worked out from the bottom edge. With a margin of 10, a content height of 120 and a
  // size group 80 high, it starts at 50 and ends at 130, level with the separators. When
  // inserting, both heights are equal and the top is simply the margin.
  layout.Place("SizeGrpBx", sizeLeft, m + contentHeight - sizeHeight, sizeWidth, sizeHeight);
  layout.Place("DefBtn", m, buttonTop, defaultsWidth, layout.ButtonHeight());
  f.SetClientSize({clientWidth, buttonTop + layout.ButtonHeight() + m});
  DlgButtons().CreateButtons();
}

// The limit of 32 is the space, which is still accepted. It applies to the "Other" choice alone,
// so the code behind the Tab button passes unchanged.
int32_t TInsTableForm::Separator() const {
  const int32_t separator = FSeparator.Chosen(kTableSeparatorParagraphs);
  // A control character typed as "Other" cannot separate anything: paragraphs are rows.
  return FSeparator.OtherChosen() && separator < 32 ? kTableSeparatorParagraphs : separator;
}

void TInsTableForm::ControlChange(const std::string& name) {
  if (FUpdating) return;
  // A typed column count can alter the rows of a conversion; a change in the row edit has no
  // effect on other controls.
  if (FBound.Changed(name)) {
    if (name == "ColEdt") ShowLiveCounts(true);
    return;
  }
  // Another character in the "Other" box splits the text differently, so the columns are counted
  // afresh.
  if (name == kSeparatorOtherBox) ShowLiveCounts(false);
}

void TInsTableForm::ControlClick(const std::string& name) {
  if (FUpdating) return;
  if (FSeparator.IsButton(name)) {
    // The choice must be updated before the counts, which depend on it.
    FSeparator.Clicked(name);
    ShowLiveCounts(false);
  } else if (name == "DefBtn") {
    ShowDefaultsMenu();
  }
}

// Brings the counts of a conversion in line with the text. After a change of separator both
// columns and rows are set; after typing in the column edit only the rows are, so the user's
// number is not overwritten.
void TInsTableForm::ShowLiveCounts(bool columnsTyped) {
  if (FMode != TInsertTableMode::ConvertText) return;
  // A column count that cannot be read yet changes nothing until it is corrected.
  if (columnsTyped && !FColumns.IsValid()) return;
  const int32_t separator = FSeparator.Chosen(kTableSeparatorParagraphs);
  // SetValue can raise change events; the flag makes ControlChange ignore them until both edits
  // are set.
  FUpdating = true;
  if (!columnsTyped) FColumns.SetValue(ColumnsForSeparator(FTexts, separator));
  int32_t rows = std::max<int32_t>(1, static_cast<int32_t>(FTexts.size()));
  // With paragraphs as separator each paragraph fills one cell, so the rows are the paragraphs
  // divided by the columns, rounded up: 10 paragraphs in 3 columns give (10 + 3 - 1) / 3 = 4 rows.
  // With other separators each paragraph stays one row, whatever the column count.
  if (columnsTyped && separator == kTableSeparatorParagraphs) {
    const int32_t columns = std::max(1, FColumns.Value());
    rows = (rows + columns - 1) / columns;
  }
  FRows.SetValue(rows);
  FUpdating = false;
}

void TInsTableForm::ShowDefaultsMenu() {
  const TRect button = Form().ControlScreenBounds("DefBtn");
  std::vector<platform::TMenuItem> items(2);
  items[0].Command = kEditDefaultsItem;
  items[0].Caption = "Edit";
  items[1].Command = kRestoreDefaultsItem;
  items[1].Caption = "Restore";
  // Without a file the built-in properties are already in force, so there is nothing to restore.
  items[1].Enabled = DefaultTableFileExists();
  switch (platform::TrackPopupMenu(items, {button.Left, button.Bottom})) {
    case kEditDefaultsItem:
      // Nothing is opened from here: the flag is set and the dialog closes as cancelled, and
      // InsertTableWithDialog reads the flag before it looks at the result. Restoring, in
      // contrast, leaves the dialog open.
      FEditDefaults = true;
      SetModalResult(platform::FormResult::Cancel);
      return;
    case kRestoreDefaultsItem: RestoreDefaultTableProperties(); return;
    default: return;
  }
}

void TInsTableForm::ButtonClick(const TDlgButton* button, TDlgButtonKind kind) {
  // The base class runs first because it sets the modal result that is examined next.
  TStdDlgForm::ButtonClick(button, kind);
  if (ModalResult() != platform::FormResult::OK) return;
  const bool separatorOk = FMode != TInsertTableMode::ConvertText || FSeparator.OtherIsFilled();
  // Taking the result back to None keeps the dialog open until the counts are valid and, when
  // converting, the "Other" box is filled if it needs to be.
  if (!FBound.ValidateValEdits() || !separatorOk) SetModalResult(platform::FormResult::None);
}

// Returns true only when the operation on the document succeeded; a refused selection, a cancelled
// dialog and the choice to edit the defaults all give false.
bool InsertTableWithDialog(TDoc& doc) {
  const bool convert = HasSelection(doc);
  if (convert && !SelectionConvertibleToTable(doc)) return false;
  TGeneralOptions& options = GeneralOptions();
  // Declared outside the block below because the form, and its edits with it, is destroyed at the
  // block's end.
  int32_t columns = 0, rows = 0, separator = kTableSeparatorParagraphs;
  bool ok = false, editDefaults = false;
  {
    TInsTableForm form(convert ? TInsertTableMode::ConvertText : TInsertTableMode::InsertTable, options.TblData0,
                       options.InsTableRows, convert ? SelectedParagraphTexts(doc) : std::vector<String>{},
                       !IsDefaultTableDocument(doc));
    ok = form.ShowModal() == platform::FormResult::OK;
    editDefaults = form.EditDefaultsChosen();
    columns = form.Columns();
    rows = form.Rows();
    separator = form.Separator();
  }
  // The dialog is gone before the default-table document opens in a window of its own.
  if (editDefaults) {
    EditDefaultTableProperties();
    return false;
  }
  if (!ok) return false;
  if (convert) {
    // The counts of a conversion follow the text; they are not remembered.
    TConvertTextToTableArgs args;
    args.Columns = columns;
    args.Rows = rows;
    args.Separator = separator;
    return PerformOperation(doc, OpCode::ConvertTextToTable, args);
  }
  // Remembered only after OK on a plain insertion, as the proposal for the next one; TblData0
  // holds the columns.
  options.TblData0 = columns;
  options.InsTableRows = rows;
  TInsertTableArgs args;
  args.Rows = rows;
  args.Columns = columns;
  return PerformOperation(doc, OpCode::InsertTable, args);
}

}  // namespace qlx

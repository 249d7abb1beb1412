/*
 * Lets the user pick columns of a parsed CSV file, arrange them as boxes on address lines, and
 * turn the records into addresses. The form owns the table and the selection, and the area window
 * reads both through its Owner reference, so a change of FSelection has to be followed by
 * UpdateLayout, which rebuilds the boxes, the scroll bar, the sample and the state of OK. Ticks
 * reach the selection through TicksChanged, drags through Dropped. LoadCsvFile must succeed before
 * the form is shown, and the addresses are made when OK is accepted.
 */
#include "ui/dialogs/addresses/CsvImportDialog.h"

#include "foundation/colors/ControlTheme.h"
#include "foundation/pictures/DrawingPrimitives.h"
#include "foundation/controls/ListBoxControl.h"
#include "foundation/forms/MessageDialogs.h"
#include "foundation/settings/OptionRecords.h"
#include "foundation/settings/OptionsHolder.h"
#include "foundation/units/Scaling.h"
#include "platform/Canvas.h"
#include "platform/FormControls.h"
#include "platform/Locale.h"
#include "platform/Unicode.h"
#include "platform/Window.h"
#include "ui/dialogs/layout/MeasuredLayout.h"

#include <algorithm>

namespace qlx {

// The arrangement area: the chosen columns as boxes on their lines, dragged with the mouse to
// another place; while a box is dragged, a bar marks where it would go.
class TCsvLayoutArea final : public platform::TWindow {
 public:
  explicit TCsvLayoutArea(TImportCSVForm& owner) : Owner(owner) {}

  TCsvBoxMetrics Metrics() { return {Text.Height()}; }
  // The boxes of the selection in area pixels (without the scroll offset).
  void Rebuild() {
    std::vector<int32_t> widths;
    for (const String& name : CsvSelectionNames(Owner.FTable, Owner.FSelection)) widths.push_back(Text.Width(name));
    Boxes = CsvItemBoxes(Owner.FSelection, widths, Metrics());
    // The index belongs to the old boxes, so it is dropped rather than left pointing at another
    // column.
    Dragged = -1;
    Invalidate();
  }
  const std::vector<TRect>& ItemBoxes() const { return Boxes; }
  // The area's content reaches this far to the right.
  int32_t ContentRight() const {
    // Without boxes the result is the bare margin of 10; a rightmost box ending at 390 gives 400.
    int32_t right = 0;
    for (const TRect& box : Boxes) right = std::max(right, box.Right);
    return right + 10;
  }
  void SetScroll(int32_t offset) {
    Scroll = offset;
    Invalidate();
  }
  int32_t Scrolled() const { return Scroll; }
  int32_t DraggedItem() const { return Dragged; }

  void OnPaint(platform::TCanvas& canvas, const TRect&) override {
    const TControlThemeColors& theme = ControlTheme();
    const TSize size = ClientSize();
    const TRect all{0, 0, size.Width, size.Height};
    canvas.FillRect(all, theme.ButtonFace);
    const std::vector<String> names = CsvSelectionNames(Owner.FTable, Owner.FSelection);
    // Both sizes bound the loop because the names are read from the selection now, while the boxes
    // date from the last Rebuild.
    for (size_t i = 0; i < Boxes.size() && i < names.size(); ++i) {
      const TRect box{Boxes[i].Left - Scroll, Boxes[i].Top, Boxes[i].Right - Scroll, Boxes[i].Bottom};
      const bool dragged = int32_t(i) == Dragged;
      canvas.FillRect(box, dragged ? theme.Selection : theme.Window);
      canvas.FrameRect(box, theme.ButtonShadow);
      Text.Draw(canvas, box.Left + 2, box.Top + 1, names[i], dragged ? theme.SelectionText : theme.Text);
    }
    // The mark is in content pixels like the boxes, so it is shifted by Scroll too. It shows while
    // the pointer is inside the area, the case in which a release would drop.
    if (Dragged >= 0 && Over) {
      const TRect mark = Target.Mark;
      canvas.InvertRect({mark.Left - Scroll, mark.Top, mark.Right - Scroll, mark.Bottom});
    }
    // The frames come last so that boxes scrolled past the edge do not paint over them.
    DrawBevelFrame(canvas, all, theme.ButtonShadow, theme.Window);
    DrawBevelFrame(canvas, {1, 1, size.Width - 1, size.Height - 1}, theme.DarkShadow, theme.ButtonFace);
  }

  void OnMouseDown(platform::TMouseButton button, platform::TShiftState, TPoint point) override {
    if (button != platform::TMouseButton::Left) return;
    // The boxes are stored unscrolled, so the point is moved into their coordinates: with Scroll
    // at 40, a click at x 30 tests x 70.
    const TPoint at{point.X + Scroll, point.Y};
    for (size_t i = 0; i < Boxes.size(); ++i) {
      const TRect& box = Boxes[i];
      if (at.X < box.Left || at.X >= box.Right || at.Y < box.Top || at.Y >= box.Bottom) continue;
      Dragged = int32_t(i);
      Over = false;
      // Capture keeps the moves coming once the pointer has left the area, which is how Over can
      // turn false there.
      SetCapture();
      Invalidate();
      return;
    }
  }

  void OnMouseMove(platform::TShiftState, TPoint point) override {
    if (Dragged < 0) return;
    const TSize size = ClientSize();
    // Over is judged in window pixels, since it asks about the visible area; the target below
    // needs content pixels.
    Over = point.X >= 0 && point.Y >= 0 && point.X < size.Width && point.Y < size.Height;
    Target = CsvDropTargetAt(Owner.FSelection, Boxes, {point.X + Scroll, point.Y}, Metrics());
    Invalidate();
  }

  void OnMouseUp(platform::TMouseButton button, platform::TShiftState shift, TPoint point) override {
    if (button != platform::TMouseButton::Left || Dragged < 0) return;
    // Brings Over and Target up to the release point, which may differ from the last move seen.
    OnMouseMove(shift, point);
    const int32_t item = Dragged;
    const bool drop = Over;
    // EndDrag clears Dragged and Over, hence the two copies above. Target survives it, and the
    // drag is finished before Dropped rebuilds the boxes.
    EndDrag();
    if (drop) Owner.Dropped(size_t(item), Target);
  }

  // An interrupted drag ends without a call of Dropped, so the arrangement stays as it was.
  void OnCancelMode() override { EndDrag(); }

 private:
  void EndDrag() {
    Dragged = -1;
    Over = false;
    if (HasCapture()) ReleaseCapture();
    Invalidate();
  }

  TImportCSVForm& Owner;
  TControlText Text;
  std::vector<TRect> Boxes;
  int32_t Scroll = 0;
  int32_t Dragged = -1;
  bool Over = false;
  TCsvDropTarget Target;
};

namespace {

using platform::TControlKind;

platform::TFormSpec CsvImportSpec() {
  platform::TFormSpec spec;
  spec.Name = "ImportCSVForm";
  spec.Caption = "Import Addresses from CSV File";
  spec.HelpContext = 218130;  // the page on address books
  spec.ClientSize = {560, 330};
  spec.Controls = {
      platform::FormControl("ValNameLbl", TControlKind::Label, "&Select items to import:", {}),
      platform::FormControl("ValNameLstBx", TControlKind::Custom, "", {}),
      platform::FormControl("PaintLbl", TControlKind::Label, "Specify import order:", {}),
      platform::FormControl("PaintBx", TControlKind::Custom, "", {}),
      platform::FormControl("PaintScrl", TControlKind::ScrollBar, "", {}),
      platform::FormControl("NoteLbl", TControlKind::Label, "Note: use Drag && Drop to reorder items above.", {}),
      platform::FormControl("SampleLbl", TControlKind::Label, "Sa&mple imported address:", {}),
      platform::FormControl("SampleMemo", TControlKind::Edit, "", {}),
  };
  // Index 4 is PaintScrl and the last entry is SampleMemo; both lines depend on the order of the
  // list above.
  spec.Controls[4].Bounds = {0, 0, 100, 17};  // a horizontal bar
  spec.Controls.back().MultiLine = spec.Controls.back().ReadOnly = true;
  return spec;
}

}  // namespace

// Area gets a reference to a form still being built. Its constructor just stores it, and Arrange
// asks it for text metrics alone, so the table and selection are not touched before they exist.
TImportCSVForm::TImportCSVForm()
    : TStdDlgForm(CsvImportSpec()),
      Names(std::make_unique<TCheckListBoxControl>(ScaledListItemHeight())),
      Area(std::make_unique<TCsvLayoutArea>(*this)) {
  platform::TForm& f = Form();
  Names->Attach(f, "ValNameLstBx");
  f.AttachWindow("PaintBx", *Area);
  f.OnChange = [this](const std::string& name) {
    // Set while the form itself fills the list or the scroll bar, so that those changes are not
    // taken for the user's.
    if (Updating) return;
    if (name == "ValNameLstBx") TicksChanged();
    if (name == "PaintScrl") Area->SetScroll(Form().Value("PaintScrl"));
  };
  Arrange();
}

TImportCSVForm::~TImportCSVForm() {
  // The form's handlers must not reach the windows while they go.
  Form().OnChange = nullptr;
}

void TImportCSVForm::Arrange() {
  platform::TForm& f = Form();
  TMeasuredLayout layout(f);
  const int32_t m = layout.Margin(), gap = layout.Gap();
  const int32_t listWidth = std::max(ScaleDesignPixels(180), layout.Width("ValNameLbl"));
  const int32_t areaWidth = std::max({ScaleDesignPixels(330), layout.Width("NoteLbl"), layout.Width("PaintLbl")});
  const TCsvBoxMetrics metrics = Area->Metrics();
  // The area is made high enough for the full number of address lines, however few of them are in
  // use.
  const int32_t areaHeight = metrics.LineTop(kCsvAddressLines) + 6;
  const int32_t right = m + listWidth + 2 * gap;
  int32_t y = layout.PlaceLabel("PaintLbl", right, m, areaWidth);
  layout.Place("PaintBx", right, y, areaWidth, areaHeight);
  y += areaHeight;
  const int32_t barHeight = ScaleDesignPixels(17);
  layout.Place("PaintScrl", right, y, areaWidth, barHeight);
  y += barHeight + layout.LabelGap();
  y = layout.Place("NoteLbl", right, y, areaWidth).Bottom + 2 * gap;
  y = layout.PlaceLabel("SampleLbl", right, y, areaWidth);
  const int32_t sampleHeight = ScaleDesignPixels(96);
  y = layout.Place("SampleMemo", right, y, areaWidth, sampleHeight).Bottom;
  const int32_t listTop = layout.PlaceLabel("ValNameLbl", m, m, listWidth);
  // The list stretches from below its label to the bottom of the sample box, so both columns end
  // on one line.
  layout.Place("ValNameLstBx", m, listTop, listWidth, y - listTop);
  f.SetClientSize({right + areaWidth + m, y + 2 * gap + layout.ButtonHeight() + m});
  DlgButtons().CreateButtons();
}

// Both checks come before the first assignment, so a refused file leaves the table, the selection
// and the controls as they were.
bool TImportCSVForm::LoadCsvFile(const String& file) {
  const TAddressFileLines lines = ReadAddressFileLines(file, CsvFileLimits());
  if (!lines.Ok()) {
    ShowError(AddressFileErrorMessage(lines, file, CsvFileLimits()));
    return false;
  }
  TCsvRead read = ParseCsvAddressFile(lines, file, platform::ListSeparator());
  if (!read.Ok()) {
    ShowInformation(read.Error);
    return false;
  }
  FTable = std::move(read.Table);
  const TEnvelopeOptions& options = GetOptionsHolder().Envelope;
  // The arrangement starts from the column names and line template that ButtonClick stored at the
  // last OK.
  FSelection = InitialCsvSelection(FTable, options.CSVNames, options.CSVTemplate);
  std::vector<std::string> columns;
  for (const String& name : FTable.Columns) columns.push_back(platform::Utf16ToUtf8(name));
  // Without the guard, a reported tick could run TicksChanged with part of the columns ticked and
  // replace the restored arrangement.
  Updating = true;
  Form().SetItems("ValNameLstBx", columns);
  for (const int32_t column : FSelection.Columns) Names->Checks().SetState(column, CheckState::Checked);
  Updating = false;
  UpdateLayout();
  return true;
}

void TImportCSVForm::TicksChanged() {
  std::vector<int32_t> ticked;
  for (int32_t i = 0; i < int32_t(FTable.Columns.size()); ++i)
    if (Names->Checks().GetState(i) == CheckState::Checked) ticked.push_back(i);
  std::vector<int32_t> chosen = FSelection.Columns;
  // The ticks are gathered in ascending order, so the arranged columns are sorted for comparison:
  // columns 2, 0 match ticks 0, 2.
  std::sort(chosen.begin(), chosen.end());
  // Moving through the list changes no tick: the arrangement stays.
  if (chosen == ticked) return;
  // A real change of ticks builds a new selection from the ticks alone, so places given by
  // dragging are not carried over.
  FSelection = SelectionOfTickedColumns(ticked);
  UpdateLayout();
}

void TImportCSVForm::Dropped(size_t item, const TCsvDropTarget& target) {
  FSelection = MoveCsvItem(FSelection, item, target.Line, target.Position);
  UpdateLayout();
}

void TImportCSVForm::UpdateLayout() {
  platform::TForm& f = Form();
  Area->Rebuild();
  const int32_t visible = f.ControlBounds("PaintBx").Width();
  const int32_t needed = Area->ContentRight();
  // The bar scrolls over the part of the boxes beyond the area, back at the start.
  Updating = true;
  f.SetVisible("PaintScrl", needed > visible);
  // With boxes needing 400 pixels in an area of 330, the range is 0 to 70; when they fit it is 0
  // to 0 and the bar is hidden.
  f.SetRange("PaintScrl", 0, std::max(0, needed - visible));
  f.SetScrollPage("PaintScrl", visible);
  f.SetValue("PaintScrl", 0);
  Updating = false;
  Area->SetScroll(0);
  f.SetText("SampleMemo", FTable.Records.empty() || FSelection.Columns.empty()
                              ? std::string()
                              : AddressTextForBox(FormatCsvRecord(FTable, CsvSampleRecord(FTable, FSelection), FSelection)));
  // Without a chosen column there is nothing to import, so OK is disabled.
  if (const TDlgButton* ok = DlgButtons().Button(TDlgButtonKind::OK)) f.SetEnabled(ok->Name, !FSelection.Columns.empty());
}

std::vector<TRect> TImportCSVForm::ItemBoxes() const {
  std::vector<TRect> shown = Area->ItemBoxes();
  for (TRect& box : shown) {
    box.Left -= Area->Scrolled();
    box.Right -= Area->Scrolled();
  }
  return shown;
}

void TImportCSVForm::ButtonClick(const TDlgButton* button, TDlgButtonKind kind) {
  // The base class decides the modal result, so it runs first; other results leave the stored
  // options untouched.
  TStdDlgForm::ButtonClick(button, kind);
  if (ModalResult() != platform::FormResult::OK) return;
  FImported = CsvAddresses(FTable, FSelection);
  TEnvelopeOptions& options = GetOptionsHolder().Envelope;
  options.CSVNames = CsvSelectionNames(FTable, FSelection);
  options.CSVTemplate = FSelection.Lines;
}

std::optional<TAddressList> ImportCsvAddresses(const String& file) {
  // The form lives in this function, so the addresses are returned by value.
  TImportCSVForm form;
  if (!form.LoadCsvFile(file)) return std::nullopt;
  if (form.ShowModal() != platform::FormResult::OK) return std::nullopt;
  return form.Imported();
}

}  // namespace qlx

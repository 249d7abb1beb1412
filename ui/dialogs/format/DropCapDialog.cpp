/*
 * Builds and runs the drop cap dialog and turns its result into one document operation. Inserting
 * starts from the saved 8-byte settings and formatting from the selected drop caps; both go
 * through ExecuteDropCapDialog and end in ApplyDropCapChoice. While the dialog is up, the form's
 * Working record holds position, lines and distance: the picture boxes change it through Choose,
 * the edits through OnChange, and EditsValid turns blank edits into the mixed markers before OK.
 * The font is kept only in the combo box and is read from it after the dialog closes.
 */
#include "ui/dialogs/format/DropCapDialog.h"

#include "ui/dialogs/layout/DialogMeasure.h"

#include "engine/model/document/Doc.h"
#include "engine/model/fields/Field.h"
#include "engine/model/fonts/FontRegistry.h"
#include "engine/operations/formatting/DropCapOperations.h"
#include "engine/operations/undo/OperationDispatcher.h"
#include "foundation/colors/ControlTheme.h"
#include "foundation/controls/RichTextFonts.h"
#include "foundation/settings/OptionRecords.h"
#include "foundation/startup/GlobalManagers.h"
#include "foundation/units/MeasurementUnits.h"
#include "foundation/units/Scaling.h"
#include "platform/Canvas.h"
#include "platform/FormControls.h"
#include "platform/Unicode.h"

#include <algorithm>
#include <cstring>

namespace qlx {

namespace {

using platform::TControlKind;

constexpr int32_t kDropCapHelp = 219500;
constexpr int32_t kDropCapClientWidth = 324;
constexpr int32_t kDropCapBoxTop = 35;
// In twips, 22 inches (22 * 1440). It must stay within int16_t, the type of
// TDropCapProps::Distance, because OnChange clamps to it before narrowing.
constexpr int32_t kMaxDropCapDistance = 31680;
constexpr const char* kCurrentFont = "(current font)";
constexpr std::array<const char*, 3> kPositionCaptions = {"&None", "&Dropped", "In &margin"};
constexpr std::array<const char*, 3> kPositionBoxes = {"NoneBox", "DroppedBox", "MarginBox"};
constexpr std::array<const char*, 3> kPositionLabels = {"NoneLbl", "DroppedLbl", "MarginLbl"};
constexpr TColor kTextBarColor = 0xE0E0E0;
constexpr TColor kChosenFrameColor = 0xFF0000;  // 0x00BBGGRR: blue

// The distance is copied from bytes 2 and 3 in the machine's own byte order: on a little-endian
// machine 0x68 0x01 gives 360 twips. BytesFromProps must keep the same layout.
TDropCapProps PropsFromBytes(const std::array<uint8_t, 8>& bytes) {
  TDropCapProps props;
  props.Position = bytes[0];
  props.Lines = bytes[1];
  std::memcpy(&props.Distance, &bytes[2], sizeof props.Distance);
  std::copy(bytes.begin() + 4, bytes.end(), props.Carried.begin());
  return props;
}

// The inverse of PropsFromBytes. The Carried bytes go back where they came from, so a round trip
// through the dialog leaves them as they were.
std::array<uint8_t, 8> BytesFromProps(const TDropCapProps& props) {
  std::array<uint8_t, 8> bytes{props.Position, props.Lines};
  std::memcpy(&bytes[2], &props.Distance, sizeof props.Distance);
  std::copy(props.Carried.begin(), props.Carried.end(), bytes.begin() + 4);
  return bytes;
}

// The operation's settings: what the dialog leaves mixed keeps each drop cap's own.
TDropCapSettings SettingsOf(const TDropCapProps& props) {
  // Only lines and distance can be mixed; the position is passed on as it is.
  TDropCapSettings settings;
  settings.Position = props.Position;
  settings.Lines = props.Lines == kMixedDropCapLines ? kUndefinedDropCapByte : props.Lines;
  settings.Distance = props.Distance == kMixedDropCapDistance ? INT16_MIN : props.Distance;
  return settings;
}

// An empty object list is what insertion passes; formatting passes the selected drop caps. The
// result is that of the operation.
bool ApplyDropCapChoice(TDoc& doc, const TDropCapProps& props, const String& fontName,
                        const std::vector<TObjHandle>& objects) {
  TFormatDropCapsArgs args;
  args.Objects = objects;
  // "None" takes the drop caps away.
  if (props.Position != 0) {
    // For position 0 these are skipped, so the settings and font keep the defaults of
    // TFormatDropCapsArgs, and that is how the operation is told to remove.
    args.Settings = SettingsOf(props);
    args.FontName = fontName;
  }
  return PerformOperation(doc, OpCode::FormatDropCaps, args);
}

}  // namespace

void PaintDropCapPosition(platform::TCanvas& canvas, TSize size, uint8_t position, bool chosen) {
  const TRect box{0, 0, size.Width, size.Height};
  canvas.FillRect(box, 0xFFFFFF);
  // Five bars and the four equal spaces between them take nine bar heights. For a height of 81 the
  // bar is 7 and the margin (81 - 63) / 2 = 9, so the bars start at 9, 23, 37, 51 and 65.
  const int32_t bar = std::max(1, size.Height / 11);
  const int32_t margin = std::max(0, (size.Height - 9 * bar) / 2);
  const bool large = position != 0;
  // At a height of 81 the large letter gets size 49, a little more than the 35 pixels from the top
  // of the first bar to the bottom of the third, and the ordinary letter gets 13.
  TRichTextFonts letters({u"Times New Roman", -std::max(4, large ? size.Height * 11 / 18 : size.Height / 6), 0, 0,
                          platform::kFontWeightBold});
  const TRichFontStyle bold{true, false, false};
  const int32_t letterWidth = letters.TextWidth(u"A", bold);
  const int32_t gap = std::max(2, margin / 3);
  for (int32_t i = 0; i < 5; ++i) {
    const int32_t top = margin + 2 * i * bar;
    // A dropped letter pushes only the first three bars aside and the last two run under it; in
    // the margin position all five keep clear of the letter's column.
    const bool besideLetter = (position == 1 && i < 3) || position == 2;
    const int32_t left = besideLetter ? margin + letterWidth + gap : margin;
    canvas.FillRect({left, top, size.Width - margin, top + bar}, kTextBarColor);
  }
  const int32_t advance[] = {letterWidth};
  canvas.SetFont(letters.CanvasFont(bold));
  canvas.SetTextColor(0x000000);
  canvas.SetTextAlign(platform::TTextAlign::Top);
  // The small letter starts a third of a margin lower, which brings it nearer the middle of the
  // first bar.
  canvas.DrawText(margin, large ? margin : margin + margin / 3, u"A", advance);
  if (chosen) {
    canvas.FrameRect(box, kChosenFrameColor);
    // A second frame one pixel further in makes the outline thicker.
    canvas.FrameRect({1, 1, size.Width - 1, size.Height - 1}, kChosenFrameColor);
  }
}

void TDropCapPositionBox::OnPaint(platform::TCanvas& canvas, const TRect&) {
  PaintDropCapPosition(canvas, ClientSize(), Position, Chosen);
}

// Whichever button is pressed chooses the position; the button, shift state and point are ignored.
void TDropCapPositionBox::OnMouseDown(platform::TMouseButton, platform::TShiftState, TPoint) {
  if (OnChoose) OnChoose();
}

void TDropCapPositionBox::OnDoubleClick(platform::TMouseButton, platform::TShiftState, TPoint) {
  if (OnDoubleChoose) OnDoubleChoose();
}

// Tabbing into a position chooses it.
void TDropCapPositionBox::OnFocus(bool focused) {
  if (focused && OnChoose) OnChoose();
}

// The control names given here are the keys by which the constructor, UpdateControls, EditsValid
// and FontName reach the controls, so a rename has to be made in all of them.
platform::TFormSpec TDropCapForm::Spec() {
  platform::TFormSpec spec;
  spec.Name = "DropCapForm";
  spec.Caption = "Drop Cap";
  spec.HelpContext = kDropCapHelp;
  // Three squares a quarter of the width wide, with equal gaps around them.
  const int32_t side = kDropCapClientWidth / 4;
  // With a width of 324 the side is 81 and the gap (324 - 243) / 4 = 20, which puts the boxes at
  // 20, 121 and 222.
  const int32_t gap = (kDropCapClientWidth - 3 * side) / 4;
  spec.ClientSize = {kDropCapClientWidth, kDropCapBoxTop + side + 150};
  spec.Controls.push_back(platform::FormControl("PositionLbl", TControlKind::Label, "Position", {gap, 12, 200, 26}));
  // Each caption is centred under its box by its measured width (in design pixels).
  TDialogMeasure measure;
  for (int32_t i = 0; i < 3; ++i) {
    const int32_t left = gap + i * (side + gap);
    const char* caption = kPositionCaptions[static_cast<size_t>(i)];
    // The extra 16 pixels leave 8 on each side of the text. A caption wider than its box stays
    // centred, since captionLeft then falls left of the box.
    const int32_t width = measure.Width(caption) + 16;
    const int32_t captionLeft = left + (side - width) / 2;
    spec.Controls.push_back(platform::FormControl(kPositionBoxes[static_cast<size_t>(i)], TControlKind::Custom, "",
                                                  {left, kDropCapBoxTop, left + side, kDropCapBoxTop + side}));
    spec.Controls.push_back(platform::FormControl(kPositionLabels[static_cast<size_t>(i)], TControlKind::Label, caption,
                                                  {captionLeft, kDropCapBoxTop + side + 4, captionLeft + width,
                                                   kDropCapBoxTop + side + 18}));
  }
  // The three rows below the pictures are 28 pixels apart; y is the top of the first edit, and
  // each label sits 4 pixels lower to line up with the text in it.
  const int32_t y = kDropCapBoxTop + side + 28;
  const auto c = [](const char* name, TControlKind kind, const char* caption, TRect bounds) {
    return platform::FormControl(name, kind, caption, bounds);
  };
  spec.Controls.push_back(c("LineLbl", TControlKind::Label, "&Lines to drop:", {gap, y + 4, 150, y + 18}));
  spec.Controls.push_back(c("LineEdt", TControlKind::Edit, "", {154, y, 230, y + 21}));
  spec.Controls.push_back(c("DistLbl", TControlKind::Label, "Dis&tance from text:", {gap, y + 32, 150, y + 46}));
  spec.Controls.push_back(c("DistEdt", TControlKind::Edit, "", {154, y + 28, 230, y + 49}));
  spec.Controls.push_back(c("FntLbl", TControlKind::Label, "&Font:", {gap, y + 60, 150, y + 74}));
  spec.Controls.push_back(c("FntBx", TControlKind::ComboBox, "", {154, y + 56, kDropCapClientWidth - gap, y + 77}));
  return spec;
}

// Bound is built from *Form_, so Form_ has to stay declared before it in the class. The handlers
// set below capture this, so the object must not move while the form is in use.
TDropCapForm::TDropCapForm(const TDropCapProps& props, const String& fontName)
    : Form_(std::make_unique<platform::TForm>(Spec())), Working(props), Bound(*Form_) {
  platform::TForm& f = *Form_;
  Updating = true;
  for (size_t i = 0; i < Boxes.size(); ++i) {
    Boxes[i].Position = static_cast<uint8_t>(i);
    Boxes[i].OnChoose = [this, i] { Choose(static_cast<uint8_t>(i)); };
    // A double click acts as choosing the position and pressing OK. EndModal is called here
    // directly, so the edits are checked first, and a bad value keeps the dialog open.
    Boxes[i].OnDoubleChoose = [this, i] {
      Choose(static_cast<uint8_t>(i));
      if (EditsValid()) Form_->EndModal(platform::FormResult::OK);
    };
    f.AttachWindow(kPositionBoxes[i], Boxes[i]);
  }
  LinesEdit.SetSepDigits(0);
  LinesEdit.Min = 1;
  LinesEdit.Max = 10;
  DistanceEdit.UseMeasurementUnitTail();
  DistanceEdit.Min = 0;
  // The edit's limits are in hundredths of the current measurement unit, while its value is
  // exchanged in twips, hence the conversion.
  DistanceEdit.Max = TwipsToUnitHundredths(kMaxDropCapDistance);
  if (Working.Lines == kMixedDropCapLines) LinesEdit.SetBlank(true);
  else LinesEdit.SetValue(Working.Lines);
  if (Working.Distance == kMixedDropCapDistance) DistanceEdit.SetBlank(true);
  else DistanceEdit.SetValueTwips(Working.Distance);
  Bound.Bind("LineEdt", LinesEdit);
  Bound.Bind("DistEdt", DistanceEdit);
  // Fonts and items run in parallel: entry 0 is the empty name shown as "(current font)", and each
  // registered font is added to both. FontName relies on this when it uses the combo index on
  // Fonts.
  std::vector<std::string> items{kCurrentFont};
  Fonts.push_back(String());
  if (TFontManager* registry = GetFontManager()) {
    std::vector<TFontListItem> list;
    registry->FillFontList(list);
    for (const TFontListItem& item : list) {
      Fonts.push_back(item.Name);
      items.push_back(platform::Utf16ToUtf8(item.Name));
    }
  }
  f.SetItems("FntBx", items);
  // An empty name matches entry 0. A name that is not in the list also falls back to 0, and
  // FontName then returns an empty string.
  const auto chosen = std::find(Fonts.begin(), Fonts.end(), fontName);
  f.SetValue("FntBx", chosen == Fonts.end() ? 0 : static_cast<int32_t>(chosen - Fonts.begin()));
  Updating = false;
  f.OnChange = [this](const std::string& name) {
    if (Updating || !Bound.Changed(name)) return;
    // Input that is not valid leaves the last good number in Working, so half-typed text does no
    // harm; EditsValid deals with what is in the edits at OK.
    if (name == "LineEdt" && LinesEdit.IsValid()) Working.Lines = static_cast<uint8_t>(LinesEdit.Value());
    if (name == "DistEdt" && DistanceEdit.IsValid())
      Working.Distance = static_cast<int16_t>(std::clamp(DistanceEdit.GetValueTwips(), 0, kMaxDropCapDistance));
  };
  f.OnValidate = [this] { return EditsValid(); };
  UpdateControls();
}

void TDropCapForm::Choose(uint8_t position) {
  // A click can reach here twice, once through the focus change and once through the mouse press;
  // the second call finds the position already set and repaints nothing.
  if (Working.Position == position) return;
  Working.Position = position;
  UpdateControls();
}

// The lines, distance and font matter only for a drop cap; they keep their values meanwhile.
void TDropCapForm::UpdateControls() {
  for (TDropCapPositionBox& box : Boxes) {
    box.Chosen = box.Position == Working.Position;
    box.Invalidate();
  }
  const bool dropped = Working.Position != 0;
  for (const char* name : {"LineLbl", "LineEdt", "DistLbl", "DistEdt", "FntLbl", "FntBx"})
    Form_->SetEnabled(name, dropped);
}

// Each edit may be blank (keeping what the drop caps have) or valid.
bool TDropCapForm::EditsValid() {
  // With no drop cap wanted the edits are disabled, so their contents must not hold up OK.
  if (Working.Position == 0) return true;
  for (auto [name, edit] : {std::pair{"LineEdt", &LinesEdit}, std::pair{"DistEdt", &DistanceEdit}})
    if (!Form_->Text(name).empty() && !edit->ValidateAndFocus()) return false;
  // OnChange stores only valid numbers, so after an edit is cleared Working still has the old one.
  // Here it becomes the mixed marker, which SettingsOf passes on as undefined.
  if (Form_->Text("LineEdt").empty()) Working.Lines = kMixedDropCapLines;
  if (Form_->Text("DistEdt").empty()) Working.Distance = kMixedDropCapDistance;
  return true;
}

String TDropCapForm::FontName() const {
  // Item 0 and a negative index, meaning no selection, both give the empty name.
  const int32_t item = Form_->Value("FntBx");
  return item > 0 && item < static_cast<int32_t>(Fonts.size()) ? Fonts[static_cast<size_t>(item)] : String();
}

// Both arguments are start values and results; on anything but OK they are left untouched.
bool ExecuteDropCapDialog(TDropCapProps& props, String& fontName) {
  TDropCapForm form(props, fontName);
  if (form.Form().ShowModal() != platform::FormResult::OK) return false;
  props = form.Props();
  fontName = form.FontName();
  return true;
}

bool InsertDropCapWithDialog(TDoc& doc) {
  TGeneralOptions& options = GeneralOptions();
  TDropCapProps props = PropsFromBytes(options.DropCapProps);
  String font = options.DropCapFont;
  if (!ExecuteDropCapDialog(props, font)) return false;
  // "None" is not remembered, so the next insertion starts from the last real drop cap. The choice
  // is stored before the operation runs and stays stored even if that returns false.
  if (props.Position != 0) {
    options.DropCapProps = BytesFromProps(props);
    options.DropCapFont = font;
  }
  return ApplyDropCapChoice(doc, props, font, {});
}

bool FormatDropCapsWithDialog(TDoc& doc) {
  const std::vector<TObjHandle> dropCaps = SelectedDropCaps(doc);
  if (dropCaps.empty()) return false;
  // If none of the handles leads to a drop cap, the record's defaults are shown: dropped, 3 lines,
  // distance 0.
  TDropCapProps props;
  bool first = true;
  for (TObjHandle handle : dropCaps) {
    const TField* field = doc.RangeObjectOf(handle);
    if (!field || !field->DropCap) continue;
    const TDropCap& cap = *field->DropCap;
    // The first drop cap supplies all the start values, and its position stands for the whole
    // selection, as there is no mixed position.
    if (first) {
      props.Position = cap.Position;
      props.Lines = cap.Lines;
      props.Distance = cap.Distance;
      first = false;
      continue;
    }
    if (cap.Lines != props.Lines) props.Lines = kMixedDropCapLines;
    if (cap.Distance != props.Distance) props.Distance = kMixedDropCapDistance;
  }
  // The drop caps' own fonts are not read; the list starts at "(current font)".
  String font;
  if (!ExecuteDropCapDialog(props, font)) return false;
  return ApplyDropCapChoice(doc, props, font, dropCaps);
}

}  // namespace qlx

/*
 * Gathers the formatting of a horizontal line as shape properties and applies it to the document
 * through the operation dispatcher. The form writes each accepted control change straight into the
 * property set it was given, then redraws its controls from that set, so the properties are the
 * one state the controls share. ExecuteHorizontalLineDialog hands the form a copy and copies it
 * back only on OK. A new line is then written as a small RTF text and pasted, while selected lines
 * get the values merged into their own properties. InitHorizontalLineProps has to run before the
 * dialog in both cases, so that the form starts from a complete line.
 */
#include "ui/dialogs/insert/HorizontalLineDialog.h"

#include "engine/model/document/Doc.h"
#include "engine/model/sections/Section.h"
#include "engine/model/shapes/Shape.h"
#include "engine/operations/objects/ShapeOperations.h"
#include "engine/operations/selection/SelectionQueries.h"
#include "engine/operations/text/PasteEngine.h"
#include "engine/operations/undo/OperationDispatcher.h"
#include "foundation/forms/MessageDialogs.h"
#include "foundation/settings/OptionRecords.h"
#include "foundation/text/Memory.h"
#include "foundation/units/MeasurementUnits.h"
#include "platform/FormControls.h"

#include <algorithm>
#include <array>

namespace qlx {

namespace {

using platform::TControlKind;

// Lengths here are in twips, 20 to the point. This limit serves both widths and heights, and 31680
// times 5 gives the 158400 hundredths of a point that the height edit accepts at most.
constexpr int32_t kMaxLineTwips = 31680;
constexpr int32_t kMinLineWidth = 316;
constexpr uint8_t kHorizontalLineUndoName = 65;
// Picked by the numeric value of CurrentMeasurementUnit(), so the order must follow those values.
constexpr std::array<const char*, 5> kUnitNames = {"Centimeters", "Inches", "Points", "Picas", "Millimeters"};
// The index of a button is the AlignHR value it stands for: 0 left, 1 center, 2 right.
// UpdateControls and ControlChange both rely on this order.
constexpr std::array<const char*, 3> kAlignButtons = {"LBtn", "CBtn", "RBtn"};
constexpr const char* kOmitNotice =
    "From now on Quillora will not display dialogs when creating horizontal lines. The current default formatting "
    "will automatically be used to create horizontal lines.\r\rTo re-enable the dialog displayed to create horizontal "
    "lines, double-click any horizontal line in a document, then uncheck the relevant option in the \"Horizontal "
    "Line\" dialog.";
constexpr const char* kDefaultQuestion = "Do you want the current horizontal line formatting to become default?";

bool LinesWithoutDialog() { return (GeneralOptions().FlagsDOff & kFlagsDOffHorizontalLinesWithoutDialog) != 0; }

// Rounds halves up for values that are not negative: 152 / 5 gives 154 / 5 = 30, and 153 / 5 gives
// 155 / 5 = 31. The 64-bit numerator lets callers multiply before they divide; a zero denominator
// gives 0.
int32_t RoundedDivision(int64_t numerator, int64_t denominator) {
  return denominator == 0 ? 0 : static_cast<int32_t>((numerator + denominator / 2) / denominator);
}

// The widest text of the sections the selection meets, or of the caret's section.
int32_t AvailableLineWidth(TDoc& doc) {
  std::vector<TSection*> sections;
  if (doc.Selection().GetCount() > 0) sections = doc.GetSectionsInFragment(doc.Selection());
  if (sections.empty())
    if (TSection* s = doc.GetSectionOfParagraph(doc.Caret.Par)) sections.push_back(s);
  int32_t widest = 0;
  for (const TSection* s : sections) widest = std::max(widest, s->PageFormat.TextWidth);
  // With no section, or none with a positive text width, 9360 twips (6.5 inches) stands in, so the
  // result is above zero.
  return widest > 0 ? widest : 9360;
}

}  // namespace

void InitHorizontalLineProps(TShapeProps& props) {
  // shapeType comes first among the properties by its key; any other value is replaced.
  props.SetProp(ShapeProp::ShapeType, 1);
  // A height of zero or less becomes 30 twips, which is 1.5 pt; a positive height stays.
  if (props.GetProp(ShapeProp::HeightHR) <= 0) props.SetProp(ShapeProp::HeightHR, 30);
  props.SetProp(ShapeProp::Filled, 1);
  props.SetProp(ShapeProp::Line, 0);
  props.SetProp(ShapeProp::StandardHR, 1);
  props.SetProp(ShapeProp::NoShadeHR, 1);
  props.SetProp(ShapeProp::HorizRule, 1);
}

// Properties that are not set are left out of the text instead of being written with a made-up
// value. MakeDefault stores this text in the options and InsertHorizontalLine loads it again, so
// the syntax must stay readable by LoadPicProps.
std::string HorizontalLineDefaultText(const TShapeProps& props) {
  std::string text;
  for (int32_t key : {ShapeProp::FillColor, ShapeProp::PctHR, ShapeProp::AlignHR, ShapeProp::HeightHR, ShapeProp::WidthHR})
    if (props.HasProp(key))
      text += std::string("{\\sp{\\sn ") + ShapePropNameOfKey(key) + "}{\\sv " + FormatShapePropValue(props.GetProp(key)) +
              "}}";
  return text;
}

platform::TFormSpec THRForm::Spec() {
  platform::TFormSpec spec;
  spec.Name = "HRForm";
  spec.Caption = "Horizontal Line";
  spec.HelpContext = 226100;  // the page on paragraph borders, which tells of the line too
  spec.ClientSize = {360, 214};
  const auto c = [](const char* name, TControlKind kind, const char* caption, TRect bounds) {
    return platform::FormControl(name, kind, caption, bounds);
  };
  spec.Controls = {
      c("WLbl", TControlKind::Label, "&Width:", {8, 12, 70, 26}),
      c("WEdt", TControlKind::Edit, "", {74, 8, 170, 29}),
      c("WCmbBxLbl", TControlKind::Label, "&Measure in:", {180, 12, 250, 26}),
      c("WCmbBx", TControlKind::ComboBox, "", {254, 8, 352, 29}),
      c("HLbl", TControlKind::Label, "&Height:", {8, 40, 70, 54}),
      c("HEdt", TControlKind::Edit, "", {74, 36, 170, 57}),
      c("ColorLbl", TControlKind::Label, "C&olor:", {180, 40, 250, 54}),
      c("ColorBox", TControlKind::Custom, "", {254, 36, 352, 57}),
      c("AlignGrp", TControlKind::GroupBox, "Alignment", {8, 66, 352, 110}),
      c("LBtn", TControlKind::RadioButton, "&left", {12, 20, 110, 38}),
      c("CBtn", TControlKind::RadioButton, "&center", {118, 20, 220, 38}),
      c("RBtn", TControlKind::RadioButton, "&right", {228, 20, 330, 38}),
      c("OmitBox", TControlKind::CheckBox,
        "Do&n't display this dialog to create horizontal lines.\nAutomatically use the default formatting.",
        {8, 118, 352, 150}),
      c("DefBtn", TControlKind::Button, "&Default...", {8, 184, 100, 206}),
  };
  // The radio buttons belong to the group box, and their bounds, such as 12, 20, are counted from
  // its corner and not from the form's.
  for (platform::TControlSpec& control : spec.Controls)
    if (control.Name == "LBtn" || control.Name == "CBtn" || control.Name == "RBtn") control.Parent = "AlignGrp";
  return spec;
}

// Holds a reference to the caller's properties, which must outlive the form. The available width
// is raised to at least 316 twips, so the width edit's minimum cannot pass its maximum and the
// percent conversion has no zero divisor. Updating is set while the controls are prepared, which
// makes ControlChange ignore what they report, and the form's own handlers are attached only after
// the first UpdateControls.
THRForm::THRForm(TShapeProps& props, int32_t availableWidth)
    : Form_(std::make_unique<platform::TForm>(Spec())),
      Props(props),
      AvailableWidth(std::max(kMinLineWidth, availableWidth)),
      Bound(*Form_) {
  platform::TForm& f = *Form_;
  Updating = true;
  ColorBox.Palette().BuildButtons();
  ColorBox.Attach(f, "ColorBox");
  ColorBox.OnChange = [this] { ControlChange("ColorBox"); };
  HeightEdit.SetSepDigits(2);
  HeightEdit.SetTailString(" pt");
  // The edit counts hundredths of a point: 10 is 0.10 pt or 2 twips, and 158400 is 1584 pt.
  HeightEdit.Min = 10;
  HeightEdit.Max = 158400;
  Bound.Bind("WEdt", WidthEdit);
  Bound.Bind("HEdt", HeightEdit);
  // Item 0 must stay Percent and item 1 the unit, since the box's value is read and set by these
  // indexes.
  f.SetItems("WCmbBx", {"Percent", kUnitNames[static_cast<size_t>(CurrentMeasurementUnit())]});
  Updating = false;
  UpdateControls();
  f.OnChange = [this](const std::string& name) { ControlChange(name); };
  f.OnClick = [this](const std::string& name) { ControlChange(name); };
  f.OnValidate = [this] { return Bound.ValidateValEdits(); };
}

// Repairs the width properties, then shows the whole set. `typing` names the edit the user is
// typing in; its text is not rewritten, so a half-entered number is left alone while the other
// controls follow.
void THRForm::UpdateControls(const std::string& typing) {
  platform::TForm& f = *Form_;
  Updating = true;
  const int32_t percent = Props.GetProp(ShapeProp::PctHR);
  const int32_t width = Props.GetProp(ShapeProp::WidthHR);
  // PctHR counts tenths of a percent, so 10 to 1000 means 1% to 100%. Outside that range an
  // absolute width of 1 to 31680 twips is used, cut to the available width: 12000 becomes 9360
  // when 9360 are available. PctHR is then set to 0 because PercentMode tests only for a value
  // above zero. With no usable width either, the line gets 100%.
  if (percent < 10 || percent > 1000) {
    if (width >= 1 && width <= kMaxLineTwips) {
      Props.SetProp(ShapeProp::PctHR, 0);
      Props.SetProp(ShapeProp::WidthHR, std::min(AvailableWidth, width));
    } else {
      Props.SetProp(ShapeProp::PctHR, 1000);
    }
  }
  if (typing != "WEdt") {
    if (PercentMode()) {
      WidthEdit.SetSepDigits(2);
      WidthEdit.SetTailString("%");
      WidthEdit.Min = 100;
      WidthEdit.Max = 10000;
      // Tenths of a percent become the edit's hundredths: 500 is shown as 50.00%.
      WidthEdit.SetValue(Props.GetProp(ShapeProp::PctHR) * 10);
    } else {
      WidthEdit.UseMeasurementUnitTail();
      WidthEdit.Min = TwipsToUnitHundredths(kMinLineWidth);
      WidthEdit.Max = TwipsToUnitHundredths(AvailableWidth);
      WidthEdit.SetValueTwips(Props.GetProp(ShapeProp::WidthHR));
    }
  }
  f.SetValue("WCmbBx", PercentMode() ? 0 : 1);
  if (typing != "HEdt") {
    const int32_t height = Props.GetProp(ShapeProp::HeightHR);
    // One twip is 5 hundredths of a point, so 30 twips show as 1.50 pt. A height outside 2 to
    // 31680 twips is shown as 1.50 pt too.
    HeightEdit.SetValue(height >= 2 && height <= kMaxLineTwips ? height * 5 : 150);
  }
  ColorBox.SetColor(static_cast<TColor>(Props.GetProp(ShapeProp::FillColor)));
  // An alignment other than 1 or 2 is shown as left.
  const int32_t align = Props.GetProp(ShapeProp::AlignHR);
  for (size_t i = 0; i < kAlignButtons.size(); ++i)
    f.SetValue(kAlignButtons[i], (align == 1 || align == 2 ? static_cast<size_t>(align) : 0) == i ? 1 : 0);
  f.SetValue("OmitBox", LinesWithoutDialog() ? 1 : 0);
  Updating = false;
}

// The single entry for edits, buttons and the color box. Changes that UpdateControls causes itself
// are dropped by the Updating test; without it, refreshing a control would write back into the
// properties.
void THRForm::ControlChange(const std::string& name) {
  if (Updating) return;
  platform::TForm& f = *Form_;
  if (Bound.Changed(name)) {
    // An edit writes its property only while its content is valid, so the last good value survives
    // half-typed input. In percent mode 50.00% arrives as 5000 and is stored as 500.
    if (name == "WEdt" && WidthEdit.IsValid()) {
      if (PercentMode()) Props.SetProp(ShapeProp::PctHR, WidthEdit.Value() / 10);
      else Props.SetProp(ShapeProp::WidthHR, WidthEdit.GetValueTwips());
    }
    if (name == "HEdt" && HeightEdit.IsValid()) Props.SetProp(ShapeProp::HeightHR, RoundedDivision(HeightEdit.Value(), 5));
    UpdateControls(name);
    return;
  }
  if (name == "WCmbBx") {
    const bool toPercent = f.Value("WCmbBx") == 0;
    // Choosing the mode already in force must not convert again.
    if (toPercent == PercentMode()) return;
    if (toPercent) {
      const int32_t width = std::min(Props.GetProp(ShapeProp::WidthHR), AvailableWidth);
      // Keeps the visible width when the mode changes: 4680 of 9360 twips gives 500, which is 50%,
      // and the way back gives 9360 * 500 / 1000 = 4680. On the way back WidthHR has to be
      // computed before PctHR is cleared.
      Props.SetProp(ShapeProp::PctHR, RoundedDivision(int64_t{width} * 1000, AvailableWidth));
    } else {
      Props.SetProp(ShapeProp::WidthHR,
                    RoundedDivision(int64_t{AvailableWidth} * Props.GetProp(ShapeProp::PctHR), 1000));
      Props.SetProp(ShapeProp::PctHR, 0);
    }
  } else if (name == "ColorBox") {
    Props.SetProp(ShapeProp::FillColor, static_cast<int32_t>(ColorBox.Color()));
  } else if (const auto* button = std::find(kAlignButtons.begin(), kAlignButtons.end(), name);
             button != kAlignButtons.end()) {
    // Only the button that is now on sets the alignment; a report from one that is off changes
    // nothing.
    if (f.Value(name) == 1) Props.SetProp(ShapeProp::AlignHR, static_cast<int32_t>(button - kAlignButtons.begin()));
  } else if (name == "OmitBox") {
    // The option changes at once, so it stays changed even when the dialog is cancelled.
    if (f.Value("OmitBox") == 1) {
      GeneralOptions().FlagsDOff |= kFlagsDOffHorizontalLinesWithoutDialog;
      ShowInformation(kOmitNotice);
    } else {
      GeneralOptions().FlagsDOff &= ~kFlagsDOffHorizontalLinesWithoutDialog;
    }
  } else if (name == "DefBtn") {
    MakeDefault();
  } else {
    return;
  }
  UpdateControls();
}

// Stops on an invalid edit or any answer but Yes. The default is stored at once and does not
// depend on how the dialog is closed later.
void THRForm::MakeDefault() {
  if (!Bound.ValidateValEdits()) return;
  if (MessageDlg(kDefaultQuestion, TMsgDlgType::Confirm, MsgDlgButtons::Yes | MsgDlgButtons::No) != ModalResult::Yes)
    return;
  GeneralOptions().HRProps = HorizontalLineDefaultText(Props);
}

bool ExecuteHorizontalLineDialog(TShapeProps& props, int32_t availableWidth) {
  TShapeProps working = props;
  THRForm form(working, availableWidth);
  if (form.Form().ShowModal() != platform::FormResult::OK) return false;
  props = working;
  return true;
}

bool InsertHorizontalLine(TDoc& doc) {
  TShapeProps props;
  // The stored default holds no fHorizRule, so it is added here. When the stored text cannot be
  // loaded, the built-in default takes its place.
  const std::string stored = GeneralOptions().HRProps + "{\\sp{\\sn fHorizRule}{\\sv 1}}";
  if (!props.LoadPicProps(stored)) props.LoadPicProps(std::string(kDefaultHRProps) + "{\\sp{\\sn fHorizRule}{\\sv 1}}");
  InitHorizontalLineProps(props);
  if (!LinesWithoutDialog() && !ExecuteHorizontalLineDialog(props, AvailableLineWidth(doc))) return false;
  // The line is a paragraph of its own: breaks go before and after it unless the caret
  // already stands at the start or before the mark of its paragraph.
  std::string before, after;
  // The paragraph's length counts its mark. For three letters and the mark (length 4), a caret at
  // 1 gets breaks on both sides, at 3 only before and at 0 only after. An empty paragraph gets
  // none, and neither does a selection.
  if (!HasSelection(doc)) {
    const int32_t length = doc.Paragraph(doc.Caret.Par).Length;
    if (doc.Caret.Offset > 0) before = "\\par ";
    if (doc.Caret.Offset < length - 1) after = "\\par\\par ";
  }
  std::string pictureProps;
  props.WriteRtfProps(pictureProps);
  const std::string rtf = "{\\rtf1\\ansi" + before + "{\\pict{\\*\\picprop" + pictureProps + "}}" + after + "}";
  TMemory data;
  data.Append(rtf.data(), rtf.size());
  TPasteArgs args;
  args.Data.SourceKind = PasteSource::RtfBuffer;
  args.Data.Command = PasteMode::Paste;
  args.Data.Flags = PasteFlag::OwnTerms;
  // The arguments only point to the buffer, so `data` has to live until PerformOperation returns.
  args.Data.Data = &data;
  SetPendingUndoName(doc, kHorizontalLineUndoName);
  return PerformOperation(doc, OpCode::PasteDocument, args);
}

bool FormatHorizontalLinesWithDialog(TDoc& doc) {
  std::vector<TObjHandle> lines;
  CollectSelectedObjects(doc, &lines, nullptr, CollectFlag::HorizontalRules);
  if (lines.empty()) return false;
  TShape* first = doc.ShapeOf(lines.front());
  if (!first) return false;
  TShapeProps props = first->Props;
  InitHorizontalLineProps(props);
  // The first line presets the dialog. When OK leaves everything equal to that line's stored
  // properties, no operation runs and no undo step appears.
  if (!ExecuteHorizontalLineDialog(props, AvailableLineWidth(doc)) || props == first->Props) return false;
  TFormatShapeArgs args;
  args.Shapes = lines;
  for (TObjHandle handle : lines) {
    // Each line takes the dialog's line properties and keeps its own size and place.
    TShapeProps changed = doc.ShapeOf(handle)->Props;
    for (int32_t key : {ShapeProp::FillColor, ShapeProp::PctHR, ShapeProp::AlignHR, ShapeProp::HeightHR,
                        ShapeProp::WidthHR, ShapeProp::ShapeType, ShapeProp::Filled, ShapeProp::Line,
                        ShapeProp::StandardHR, ShapeProp::NoShadeHR, ShapeProp::HorizRule})
      changed.SetProp(key, props.HasProp(key) ? props.GetProp(key) : kPropNone);
    // Props runs parallel to Shapes: one entry for each handle, in the same order.
    args.Props.push_back(changed);
  }
  SetPendingUndoName(doc, kHorizontalLineUndoName);
  return PerformOperation(doc, OpCode::FormatShape, args);
}

}  // namespace qlx

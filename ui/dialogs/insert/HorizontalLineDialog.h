// "Horizontal Line": the width (in percent of the text width or in the measurement unit), the
// height, colour and alignment of a horizontal line, which can become the default of new
// lines. Insert Horizontal Line puts a new line in (asking here unless the user chose to use
// the default formatting), Horizontal Line Format changes the selected lines; each is one
// undo step.
#pragma once

#include "engine/model/shapes/ShapeProps.h"
#include "foundation/colors/ColorPalComboBox.h"
#include "foundation/controls/ValEdit.h"
#include "foundation/forms/FormValEdits.h"
#include "platform/Forms.h"

#include <cstdint>
#include <memory>
#include <string>

namespace qlx {

class TDoc;

// Makes the properties those of a horizontal line: shapeType 1 first, a height of 30 twips
// when it has none, filled, no outline, and the three horizontal-rule flags.
void InitHorizontalLineProps(TShapeProps& props);
// The RTF shape-property text of the properties that a default keeps (colour, width in
// percent, alignment, height, absolute width), "{\sp{\sn name}{\sv value}}" each.
std::string HorizontalLineDefaultText(const TShapeProps& props);

class THRForm {
 public:
  // The properties change as the controls change; the caller edits a copy.
  THRForm(TShapeProps& props, int32_t availableWidth);
  platform::TForm& Form() { return *Form_; }
  static platform::TFormSpec Spec();

 private:
  bool PercentMode() const { return Props.GetProp(ShapeProp::PctHR) > 0; }
  void UpdateControls(const std::string& typing = {});
  void ControlChange(const std::string& name);
  void MakeDefault();

  std::unique_ptr<platform::TForm> Form_;
  TShapeProps& Props;
  int32_t AvailableWidth;
  TValEdit WidthEdit, HeightEdit;
  TFormValEdits Bound;
  TColorPalComboBox ColorBox;
  bool Updating = false;
};

// Runs the dialog on the properties (changed in place); true on OK.
bool ExecuteHorizontalLineDialog(TShapeProps& props, int32_t availableWidth);

// Insert Horizontal Line and Horizontal Line Format. True when the document changed.
bool InsertHorizontalLine(TDoc& doc);
bool FormatHorizontalLinesWithDialog(TDoc& doc);

}  // namespace qlx

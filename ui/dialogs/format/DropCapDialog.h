// "Drop Cap": where the first letters of a paragraph stand (not dropped, dropped into the
// text, or in the margin, each shown as a small picture), over how many lines they drop, how
// far from the text, and in which font. Insert Drop Cap starts from the remembered choices,
// Drop Cap Format from the selected drop caps (what they do not share blank); OK applies the
// choice, or removes the drop caps for "None", as one undo step.
#pragma once

#include "foundation/controls/ValEdit.h"
#include "foundation/forms/FormValEdits.h"
#include "platform/Forms.h"
#include "platform/Types.h"
#include "platform/Window.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace qlx {

class TDoc;

// The dialog's record, 8 bytes as the settings keep it: position 0 none, 1 dropped, 2 in the
// margin; lines (0x80 mixed); distance in twips (0x8000 mixed); 4 bytes carried unchanged.
struct TDropCapProps {
  uint8_t Position = 1;
  uint8_t Lines = 3;
  int16_t Distance = 0;
  std::array<uint8_t, 4> Carried{};
  friend bool operator==(const TDropCapProps&, const TDropCapProps&) = default;
};
inline constexpr uint8_t kMixedDropCapLines = 0x80;
inline constexpr int16_t kMixedDropCapDistance = static_cast<int16_t>(0x8000);

// One of the three pictures of a position: lines of text and a letter "A" standing as the
// position puts it; the chosen one framed in blue.
class TDropCapPositionBox : public platform::TWindow {
 public:
  uint8_t Position = 0;
  bool Chosen = false;
  std::function<void()> OnChoose;
  std::function<void()> OnDoubleChoose;
  void OnPaint(platform::TCanvas& canvas, const TRect& updateRect) override;
  void OnMouseDown(platform::TMouseButton button, platform::TShiftState shift, TPoint point) override;
  void OnDoubleClick(platform::TMouseButton button, platform::TShiftState shift, TPoint point) override;
  void OnFocus(bool focused) override;
};
// Paints a position picture (also for tests without a window).
void PaintDropCapPosition(platform::TCanvas& canvas, TSize size, uint8_t position, bool chosen);

class TDropCapForm {
 public:
  TDropCapForm(const TDropCapProps& props, const String& fontName);
  platform::TForm& Form() { return *Form_; }
  static platform::TFormSpec Spec();
  const TDropCapProps& Props() const { return Working; }
  // Empty for "(current font)".
  String FontName() const;

 private:
  void Choose(uint8_t position);
  void UpdateControls();
  bool EditsValid();

  std::unique_ptr<platform::TForm> Form_;
  TDropCapProps Working;
  std::array<TDropCapPositionBox, 3> Boxes;
  std::vector<String> Fonts;
  TValEdit LinesEdit, DistanceEdit;
  TFormValEdits Bound;
  bool Updating = false;
};

bool ExecuteDropCapDialog(TDropCapProps& props, String& fontName);

// Insert Drop Cap (3595) and Drop Cap Format (15130). True when the document changed.
bool InsertDropCapWithDialog(TDoc& doc);
bool FormatDropCapsWithDialog(TDoc& doc);

}  // namespace qlx

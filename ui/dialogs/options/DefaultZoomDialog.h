// "Default Zoom": whether documents open with their own zoom or with one chosen here, a
// percentage (10 to 500) or a fit to the page width, the text width, whole pages or two pages.
#pragma once

#include "foundation/controls/ValEdit.h"
#include "foundation/forms/FormBase.h"
#include "foundation/forms/FormValEdits.h"

#include <array>
#include <cstdint>

namespace qlx {

// The stored values of the fits: page width, text width, whole pages, two pages.
inline constexpr int32_t kZoomPageWidth = -1, kZoomTextWidth = -2, kZoomWholePages = -3, kZoomTwoPages = -4;
inline constexpr int32_t kSmallestZoom = 10, kLargestZoom = 500;

// The seven buttons of the zoom dialogs: three percentages, then the four fits (a fit's
// value is minus its fit mode).
struct TZoomChoice {
  const char* Name;
  const char* Caption;
  int32_t Value;
};
inline constexpr std::array<TZoomChoice, 7> kZoomChoices = {{
    {"Zoom200RadBtn", "&200%", 200},
    {"Zoom100RadBtn", "&100%", 100},
    {"Zoom75RadBtn", "&75%", 75},
    {"PageWidthRadBtn", "&Page width", kZoomPageWidth},
    {"TextWidthRadBtn", "&Text width", kZoomTextWidth},
    {"WholePagesRadBtn", "&Whole pages", kZoomWholePages},
    {"TwoPagesRadBtn", "Tw&o pages", kZoomTwoPages},
}};
// The percentage edit and the seven buttons below it, as both zoom dialogs have them; and
// laying them out under `top`, returning the bottom and widening `width` to what they need.
void AddZoomChoiceControls(platform::TFormSpec& spec);
// The percentage edit's rules (whole percents, 10 to 500, shown with "%"), bound to its control.
void BindZoomPercentEdit(TFormValEdits& bound, TValEdit& edit);
int32_t PlaceZoomChoiceControls(platform::TForm& form, int32_t top, int32_t indent, int32_t& width);

class TDefaultZoomForm final : public TStdDlgForm {
 public:
  explicit TDefaultZoomForm(int32_t zoom);
  // 0 for the documents' own zoom, a percentage, or a fit.
  int32_t Zoom() const { return Zoom_; }
  void ButtonClick(const TDlgButton* button, TDlgButtonKind kind) override;

 protected:
  void ControlClick(const std::string& name) override;

 private:
  void Arrange();
  void Reload(bool typing = false);
  int32_t Zoom_;
  bool Updating = false;
  TValEdit PercentEdit;
  TFormValEdits Bound;
};

// Runs the dialog on the default zoom; true on OK.
bool ExecuteDefaultZoomDialog(int32_t& zoom);

}  // namespace qlx

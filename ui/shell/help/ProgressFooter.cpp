#include "ui/shell/help/ProgressFooter.h"

namespace qlx {

void PlaceProgressFooter(TStdDlgForm& dialog, TMeasuredLayout& layout, int32_t top, int32_t width,
                         std::initializer_list<const char*> nextButtons) {
  platform::TForm& f = dialog.Form();
  const int32_t m = layout.Margin(), gap = layout.Gap(), inner = width - 2 * m;
  int32_t y = top;
  if (f.Visible("StatusLbl")) {
    y = layout.PlaceWrapped("StatusLbl", m, y, inner).Bottom + gap;
    y = layout.Place("ProgressBx", m, y, inner, layout.EditHeight()).Bottom + 2 * gap;
  }
  f.SetClientSize({width, y + layout.ButtonHeight() + m});
  dialog.DlgButtons().CreateButtons();
  const TRect cancel = f.ControlBounds(TDlgButtons::ButtonName(TDlgButtonKind::Cancel));
  int32_t buttonWidth = layout.ButtonWidth({TDlgButtons::ButtonName(TDlgButtonKind::Cancel)});
  for (const char* next : nextButtons) buttonWidth = std::max(buttonWidth, layout.ButtonWidth({next}));
  for (const char* next : nextButtons) {
    layout.Place(next, cancel.Left - gap - buttonWidth, cancel.Top, buttonWidth, cancel.Bottom - cancel.Top);
    // Enter presses the page's next step. The toolkit lets the default button made last win,
    // and the row's hidden OK is made after the dialog's own buttons, so each page claims it.
    if (f.Visible(next)) f.SetDefaultButton(next, true);
  }
}

}  // namespace qlx

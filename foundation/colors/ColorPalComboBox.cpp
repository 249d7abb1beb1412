/*
 * Puts the toolkit-free palette into real windows: the popup hands its paint and mouse events to a
 * TColorPal and turns the palette's callbacks into resizing, repainting and focus changes, while
 * the box owns the popup and handles the keys. The chosen colour lives in one place, the palette's
 * CurrentColor, which the box reads for its painting, value and text. Opening lays the buttons out
 * first, because the popup takes its size from them. A choice comes back through OnColorSelected.
 */
#include "foundation/colors/ColorPalComboBox.h"

#include "foundation/colors/ColorComboFace.h"
#include "platform/Unicode.h"

#include <algorithm>

namespace qlx {

TColorPalForm::TColorPalForm(platform::TWindow* owner) : TWindow(owner, platform::TWindowKind::Popup) {
  FPalette.OnPaletteResize = [this] { SetClientSize(FPalette.Size()); };
  FPalette.OnInvalidate = [this] { Invalidate(); };
  // The handler is looked up at each call, since the box assigns it only after this constructor
  // has run.
  FPalette.OnRestoreFocus = [this] {
    if (OnRestoreFocus) OnRestoreFocus();
  };
}

void TColorPalForm::OnPaint(platform::TCanvas& canvas, const TRect&) { FPalette.Paint(canvas); }

void TColorPalForm::OnMouseDown(platform::TMouseButton button, platform::TShiftState, TPoint point) {
  if (button == platform::TMouseButton::Left) FPalette.MouseDown(point);
}

void TColorPalForm::OnMouseUp(platform::TMouseButton button, platform::TShiftState, TPoint point) {
  if (button == platform::TMouseButton::Left) FPalette.MouseUp(point);
}

void TColorPalForm::OnMouseMove(platform::TShiftState, TPoint point) {
  FPalette.MouseMove(point);
  // Read after MouseMove, which may have changed the hot button; with none (-1) the hint is
  // emptied.
  const int32_t hot = FPalette.HotButton();
  SetHint(hot >= 0 ? StringView(FPalette.Buttons()[size_t(hot)].Hint) : StringView());
}

// Leaving counts as a move to a point outside the client area, so the hot button is dropped along
// the same path as any other move.
void TColorPalForm::OnMouseLeave() { FPalette.MouseMove({-1, -1}); }

bool TColorPalForm::OnKeyDown(const platform::TMappedKey& key, platform::TShiftState, bool) {
  if (key.Key != platform::Vk::Escape) return false;
  Hide();
  return true;
}

// ---- the combo box ----

TColorPalComboBox::TColorPalComboBox()
    : TWindow(nullptr, platform::TWindowKind::Child), FForm(std::make_unique<TColorPalForm>(this)) {
  SetWantTabs(false);
  FForm->OnRestoreFocus = [this] { SetFocus(); };
  // The popup is hidden before anyone is told, so a handler already sees DroppedDown() as false.
  // Form stays null until Attach, and then only OnChange fires.
  FForm->Palette().OnColorSelected = [this] {
    CloseUp();
    Invalidate();
    if (OnChange) OnChange();
    if (Form) Form->NotifyChange(Name);
  };
}

TColorPalComboBox::~TColorPalComboBox() = default;

void TColorPalComboBox::Attach(platform::TForm& form, const std::string& name) {
  Form = &form;
  Name = name;
  form.AttachWindow(name, *this, this);
}

void TColorPalComboBox::SetColor(TColor color) {
  // Setting the colour from code reports no change; OnChange and the form hear only of choices
  // made in the palette.
  FForm->Palette().CurrentColor = color;
  Invalidate();
}

std::string TColorPalComboBox::ControlText() const {
  return platform::Utf16ToUtf8(TColorManager::GetColorName(Color()));
}

void TColorPalComboBox::DropDown() {
  const TPoint corner = ClientToScreen({0, ClientSize().Height});
  // The order matters: the highlight is picked among the buttons just built, and Size() below is
  // that of the new layout. With the corner at (100, 220) and a palette of 180 by 200 the bounds
  // are 100, 220, 280, 420.
  FForm->Palette().BuildButtons();
  FForm->Palette().HighlightCurrent();
  FForm->SetBounds({corner.X, corner.Y, corner.X + FForm->Palette().Size().Width,
                    corner.Y + FForm->Palette().Size().Height});
  // A window that belongs to another may be given a frame's worth more: the palette's size
  // is its client size.
  FForm->SetClientSize(FForm->Palette().Size());
  FForm->Show();
  // The box looks different while open: PaintBox then draws the focus mark even without the focus.
  Invalidate();
}

bool TColorPalComboBox::DroppedDown() const { return FForm->IsVisible(); }

void TColorPalComboBox::CloseUp() {
  FForm->Hide();
  Invalidate();
}

void TColorPalComboBox::PaintBox(platform::TCanvas& canvas, TSize size, bool focused) {
  const TControlThemeColors& theme = ControlTheme();
  const TColorPal& pal = FForm->Palette();
  const TRect edit = PaintColorComboFrame(canvas, size);
  const TColor color = pal.CurrentColor;
  // A shown special entry wins over the plain colour, so its caption is drawn even when its value
  // is also a palette colour. If both specials match, the second is taken.
  int special = -1;
  for (int i = 0; i < 2; ++i)
    if (pal.Specials[i].Shown && pal.Specials[i].Value == color) special = i;
  if (special >= 0) {
    const TColorPalSpecial& s = pal.Specials[special];
    int32_t textLeft = edit.Left;
    if (s.Swatch != kNoSwatch) {
      // The swatch is a square as wide as the edit area is high. For an edit area from 3 to 103
      // across and 16 high it spans 3 to 19, the text starts at 26 and has 77 left.
      const TRect sw{edit.Left, edit.Top, edit.Left + edit.Height(), edit.Bottom};
      canvas.FillRect(sw, s.Swatch & 0xFFFFFF);
      canvas.FrameRect(sw, theme.ButtonShadow);
      textLeft = sw.Right;
    }
    FText.Draw(canvas, textLeft + 7, edit.Top + (edit.Height() - FText.Height()) / 2, s.Caption, theme.Text,
               edit.Right - textLeft - 7);
  } else if (color != kNoColor) {
    // Auto has no colour of its own to fill with and shows as the theme's text colour; kNoColor
    // leaves the area as the frame painted it.
    canvas.FillRect(edit, color == kAutoColor ? theme.Text : color & 0xFFFFFF);
  }
  if (focused || DroppedDown()) PaintColorComboFocus(canvas, edit);
}

void TColorPalComboBox::OnPaint(platform::TCanvas& canvas, const TRect&) { PaintBox(canvas, ClientSize(), HasFocus()); }

void TColorPalComboBox::OnMouseDown(platform::TMouseButton button, platform::TShiftState, TPoint) {
  ToggleColorComboOnClick(*this, button);
}

bool TColorPalComboBox::OnKeyDown(const platform::TMappedKey& key, platform::TShiftState shift, bool) {
  return PaletteKey(key, shift) || ColorComboKey(*this, key, shift);
}

bool TColorPalComboBox::PaletteKey(const platform::TMappedKey& key, platform::TShiftState shift) {
  // Alt and Ctrl combinations fall through to ColorComboKey, so Alt+Down is not taken for a step
  // of the highlight.
  if (!DroppedDown() || (shift & (platform::ShiftState::Alt | platform::ShiftState::Ctrl))) return false;
  TColorPal& palette = FForm->Palette();
  switch (key.Key) {
    case platform::Vk::Left: palette.MoveHighlight(-1, 0); return true;
    case platform::Vk::Right: palette.MoveHighlight(1, 0); return true;
    case platform::Vk::Up: palette.MoveHighlight(0, -1); return true;
    case platform::Vk::Down: palette.MoveHighlight(0, 1); return true;
    case platform::Vk::Home: palette.HighlightEdge(false); return true;
    case platform::Vk::End: palette.HighlightEdge(true); return true;
    case platform::Vk::Return:
    case platform::Vk::Space: palette.ChooseHighlighted(); return true;
    default: return false;
  }
}

void TColorPalComboBox::OnFocus(bool focused) {
  // The palette never holds the focus itself: it goes when its box loses it.
  if (!focused) CloseUp();
  Invalidate();
}

}  // namespace qlx

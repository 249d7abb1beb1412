/*
 * Checks a form's layout from the bounds, captions and text sizes the form reports, and returns
 * each problem as a line of text. WholeFormLayoutFaults makes the list of controls from the form
 * itself and passes it to FormLayoutFaults, which looks at the controls one at a time and then in
 * pairs. TLargerInterfaceFont stands apart: while it lives, the application font and the interface
 * font height differ from what it found, so layouts measured inside its scope are judged at that
 * size.
 */
#include "tests/platform/screenshots/FormLayoutCheck.h"

#include "foundation/units/Scaling.h"
#include "platform/Forms.h"
#include "platform/Region.h"
#include "platform/SystemMetrics.h"

#include <QApplication>
#include <QFont>

#include <algorithm>

namespace qlx::test {

namespace {

std::string LaidOutRectText(const TRect& r) {
  return "(" + std::to_string(r.Left) + "," + std::to_string(r.Top) + ")-(" + std::to_string(r.Right) + "," +
         std::to_string(r.Bottom) + ")";
}

// Edges may coincide: a rectangle lies inside itself, and a control flush with its group's border
// is still held by it.
bool LaidOutInside(const TRect& inner, const TRect& outer) {
  return inner.Left >= outer.Left && inner.Top >= outer.Top && inner.Right <= outer.Right && inner.Bottom <= outer.Bottom;
}

}  // namespace

namespace {

TLaidOutKind LaidOutKindOf(platform::TControlKind kind) {
  using platform::TControlKind;
  switch (kind) {
    case TControlKind::Label:
    case TControlKind::Button:
    case TControlKind::CheckBox:
    case TControlKind::RadioButton:
      return TLaidOutKind::Caption;
    case TControlKind::GroupBox:
    case TControlKind::PageControl:
    case TControlKind::Page:
      return TLaidOutKind::Group;
    // A kind not listed above is judged as a box, so its text is not measured; it must only stay
    // on the form and clear of the others.
    default:
      return TLaidOutKind::Box;
  }
}

}  // namespace

std::vector<std::string> WholeFormLayoutFaults(const platform::TForm& form) {
  std::vector<TLaidOutControl> shown;
  for (const auto& [name, kind] : form.ControlList())
    if (form.ShownWithForm(name)) shown.push_back({name, LaidOutKindOf(kind)});
  std::vector<std::string> faults = FormLayoutFaults(form, shown);
  // A form embedded in a panel shows no title bar of its own.
  const int32_t title = form.Embedded() ? 0 : form.CaptionBarWidth();
  if (form.ClientSize().Width < title)
    faults.push_back("the title \"" + form.Caption() + "\" is cut (the form is " + std::to_string(form.ClientSize().Width) +
                     " wide, its title bar needs " + std::to_string(title) + ")");
  return faults;
}

std::vector<std::string> FormLayoutFaults(const platform::TForm& form, const std::vector<TLaidOutControl>& controls) {
  std::vector<std::string> faults;
  const TSize client = form.ClientSize();
  const TRect all{0, 0, client.Width, client.Height};
  // A hidden group hides the controls it holds, whatever their own state.
  std::vector<TRect> hiddenGroups;
  // Hidden groups are gathered before a control is judged, because a group may stand later in the
  // list than the controls it holds. A hidden group that is not in `controls` hides nothing here.
  for (const TLaidOutControl& c : controls)
    if (c.Kind == TLaidOutKind::Group && form.HasControl(c.Name) && !form.Visible(c.Name))
      hiddenGroups.push_back(form.ControlBounds(c.Name));
  const auto inHiddenGroup = [&](const TRect& r) {
    return std::any_of(hiddenGroups.begin(), hiddenGroups.end(), [&](const TRect& g) { return LaidOutInside(r, g); });
  };
  std::vector<const TLaidOutControl*> shown;
  for (const TLaidOutControl& c : controls) {
    if (!form.HasControl(c.Name)) {
      faults.push_back(c.Name + " is not on the form");
      continue;
    }
    if (!form.Visible(c.Name) || inHiddenGroup(form.ControlBounds(c.Name))) continue;
    // A control of no area shows nothing: a form's unseen default button, kept shown only so
    // that Enter presses it.
    if (form.ControlBounds(c.Name).IsEmpty() && form.Text(c.Name).empty()) continue;
    // Kept before the checks below, so that a control already found at fault still takes part in
    // the overlap check.
    shown.push_back(&c);
    const TRect r = form.ControlBounds(c.Name);
    if (!LaidOutInside(r, all)) faults.push_back(c.Name + " " + LaidOutRectText(r) + " leaves the form");
    if (c.Kind != TLaidOutKind::Caption) continue;
    const TSize need = form.CaptionSize(c.Name);
    // A caption that wraps needs the height of its lines at the width it has; a button, the
    // height of its caption.
    const int32_t needHeight = std::min(need.Height, form.PreferredHeightForWidth(c.Name, r.Width()));
    // A line of text may lose a pixel or two of height: the toolkit's line height holds some
    // empty leading above and below the letters.
    constexpr int32_t kLeading = 2;
    // The width has no slack, the height has two pixels: text needing 40 x 15 passes in a control
    // of 40 x 13 and fails in one of 40 x 12.
    if (r.Width() < need.Width || r.Height() + kLeading < needHeight)
      faults.push_back(c.Name + " " + LaidOutRectText(r) + " cuts its text (it needs " + std::to_string(need.Width) +
                       " x " + std::to_string(needHeight) + ")");
  }
  for (size_t i = 0; i < shown.size(); ++i) {
    // Starting after i reports a pair once and never sets a control against itself.
    for (size_t j = i + 1; j < shown.size(); ++j) {
      const TRect a = form.ControlBounds(shown[i]->Name), b = form.ControlBounds(shown[j]->Name);
      if (platform::IntersectRects(a, b).IsEmpty()) continue;
      // A group excuses only what lies wholly inside it; a control across its border is reported.
      // Both orders are tried, since either of the pair may be the group.
      if (shown[i]->Kind == TLaidOutKind::Group && LaidOutInside(b, a)) continue;
      if (shown[j]->Kind == TLaidOutKind::Group && LaidOutInside(a, b)) continue;
      faults.push_back(shown[i]->Name + " " + LaidOutRectText(a) + " overlaps " + shown[j]->Name + " " +
                       LaidOutRectText(b));
    }
  }
  return faults;
}

// DesignHeight is read in the initializer, before the font changes. Qt gives -1 for the size a
// font was not set by, so the sign of PointSize chooses the unit: at 150 percent 9 points become
// 13.5, and 13 pixels become 19, the fraction dropped.
TLargerInterfaceFont::TLargerInterfaceFont(int32_t percent) : DesignHeight(UIFontHeight()) {
  QFont font = QApplication::font();
  PointSize = font.pointSizeF();
  PixelSize = font.pixelSize();
  if (PointSize > 0) font.setPointSizeF(PointSize * percent / 100);
  else font.setPixelSize(PixelSize * percent / 100);
  QApplication::setFont(font);
  SetUIFontHeight(platform::MeasureUIFontHeight());
}

// Only the size is put back, in the unit it was saved in. The saved height is restored, not
// measured again. Nested scopes must end in reverse order.
TLargerInterfaceFont::~TLargerInterfaceFont() {
  QFont font = QApplication::font();
  if (PointSize > 0) font.setPointSizeF(PointSize);
  else font.setPixelSize(PixelSize);
  QApplication::setFont(font);
  SetUIFontHeight(DesignHeight);
}

std::string JoinedFaults(const std::vector<std::string>& faults) {
  std::string text;
  for (const std::string& fault : faults) text += fault + "\n";
  return text;
}

}  // namespace qlx::test

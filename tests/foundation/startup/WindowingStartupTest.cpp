#include "foundation/startup/WindowingStartup.h"

#include "foundation/units/Scaling.h"
#include "platform/Forms.h"

#include <gtest/gtest.h>

namespace qlx {
namespace {

// Forms follow the interface font once the windowing start-up has run: a 26-pixel font
// doubles every design size.
TEST(WindowingStartupTest, FormsScaleWithTheInterfaceFont) {
  platform::TFormSpec spec;
  spec.ClientSize = {200, 100};
  spec.Buttons = platform::FormButtons::OK;
  spec.Controls.push_back({.Name = "NameEdt", .Kind = platform::TControlKind::Edit,
                           .Bounds = {10, 20, 110, 41}});
  StartWindowing(TWindowingMode::Headless);
  SetUIFontHeight(26);
  platform::TForm form(spec);
  SetUIFontHeight(kDesignFontHeight);
  EXPECT_EQ(form.ControlBounds("NameEdt"), (TRect{20, 40, 220, 82}));
  EXPECT_EQ(form.ClientSize(), (TSize{400, 200}));
  platform::TForm unscaled(spec);
  EXPECT_EQ(unscaled.ControlBounds("NameEdt"), (TRect{10, 20, 110, 41}));
}

}  // namespace
}  // namespace qlx

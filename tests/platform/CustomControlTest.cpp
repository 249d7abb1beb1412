#include "platform/Forms.h"

#include "platform/Canvas.h"
#include "platform/Surface.h"
#include "platform/Window.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace qlx::platform {
namespace {

// An owner-drawn control as a program would write one: a window that paints itself and
// answers the form's calls by name.
class TCounter : public TWindow, public ICustomControl {
 public:
  TCounter() : TWindow(nullptr, TWindowKind::Child) {}
  int32_t ControlValue() const override { return Count; }
  void SetControlValue(int32_t value) override { Count = value; }
  std::string ControlText() const override { return "count " + std::to_string(Count); }
  int32_t ControlItemCount() const override { return int32_t(Items.size()); }
  void SetControlItems(const std::vector<std::string>& items) override { Items = items; }
  void OnPaint(TCanvas& canvas, const TRect&) override {
    canvas.FillRect({0, 0, ClientSize().Width, ClientSize().Height}, 0x0000FF);
  }
  int32_t Count = 0;
  std::vector<std::string> Items;
};

TFormSpec CounterForm() {
  TFormSpec spec;
  spec.Name = "CounterFrm";
  spec.Controls = {
      {.Name = "CountLbl", .Kind = TControlKind::Label, .Caption = "&Count:"},
      {.Name = "Counter", .Kind = TControlKind::Custom, .Height = 40},
  };
  return spec;
}

TEST(CustomControlTest, AttachedWindowFillsTheControlAndAnswersByName) {
  TForm form(CounterForm());
  TCounter counter;
  form.AttachWindow("Counter", counter, &counter);
  form.Open();
  const TRect bounds = form.ControlBounds("Counter");
  EXPECT_EQ(counter.ClientSize(), (TSize{bounds.Width(), bounds.Height()}));
  form.SetValue("Counter", 7);
  EXPECT_EQ(counter.Count, 7);
  EXPECT_EQ(form.Value("Counter"), 7);
  EXPECT_EQ(form.Text("Counter"), "count 7");
  form.SetItems("Counter", {"a", "b"});
  EXPECT_EQ(form.ItemCount("Counter"), 2);
  // The control's bounds, focus and visibility carry the window along.
  form.SetControlBounds("Counter", {10, 10, 110, 30});
  EXPECT_EQ(counter.ClientSize(), (TSize{100, 20}));
  form.FocusControl("Counter");
  EXPECT_EQ(form.FocusedControl(), "Counter");
  form.SetVisible("Counter", false);
  EXPECT_FALSE(counter.IsVisible());
  form.SetVisible("Counter", true);
  // What the window paints is what the form shows.
  counter.Invalidate();
  counter.Update();
  TSurface shot;
  ASSERT_TRUE(form.Grab(shot));
  shot.Flush();
  EXPECT_EQ(shot.PixelAt(50, 20), ColorToPixel(0x0000FF));
}

TEST(CustomControlTest, NotificationsReachTheFormsHandlersAndAGoneWindowIsForgotten) {
  TForm form(CounterForm());
  std::vector<std::string> log;
  form.OnChange = [&](const std::string& name) { log.push_back("change " + name); };
  form.OnClick = [&](const std::string& name) { log.push_back("click " + name); };
  form.OnDoubleClick = [&](const std::string& name) { log.push_back("double " + name); };
  auto counter = std::make_unique<TCounter>();
  form.AttachWindow("Counter", *counter, counter.get());
  // Only owner-drawn controls take a window.
  TCounter stray;
  form.AttachWindow("CountLbl", stray, &stray);
  EXPECT_EQ(form.Text("CountLbl"), "&Count:");
  form.NotifyChange("Counter");
  form.NotifyClick("Counter");
  form.NotifyDoubleClick("Counter");
  EXPECT_EQ(log, (std::vector<std::string>{"change Counter", "click Counter", "double Counter"}));
  counter->Count = 3;
  EXPECT_EQ(form.Value("Counter"), 3);
  counter.reset();
  EXPECT_EQ(form.Value("Counter"), 0);  // the model went with its window
  EXPECT_TRUE(form.HasControl("Counter"));
}

TEST(CustomControlTest, FormMayGoBeforeItsAttachedWindow) {
  TCounter counter;
  {
    TForm form(CounterForm());
    form.AttachWindow("Counter", counter, &counter);
  }
  // The window's widget went with the form; the window itself is still safe to use.
  counter.Invalidate();
  EXPECT_FALSE(counter.IsVisible());
}

}  // namespace
}  // namespace qlx::platform

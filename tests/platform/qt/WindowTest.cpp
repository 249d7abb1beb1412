/*
 * Drives a TWindow through its Qt widget and checks what comes out: pixels in the widget and in
 * the backing, and a text log of the events. TLoggingWindow overrides the window's event methods
 * to write one string per event, and the tests compare that log with expected strings. Mouse, key
 * and input method events are built by hand and sent straight to the widget, so they are handled
 * before sendEvent returns; posted messages, timers and activation need the event loop, run by
 * ProcessPendingEvents or RunUntil. Tests of partial painting grab the widget first, so that the
 * first full paint is over before they clear Painted.
 */
#include "platform/Window.h"

#include "platform/Application.h"
#include "platform/Canvas.h"
#include "platform/Surface.h"
#include "platform/qt/WindowWidget.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QEventLoop>
#include <QImage>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>
#include <string>
#include <vector>

namespace qlx::platform {
namespace {

// Red sits in the low byte here, while PixelOf and PixelAt give 0x00RRGGBB. The expected pixels
// therefore look swapped against these constants: a kRed fill reads back as 0xFF0000.
constexpr TColor kRed = 0x0000FF;   // 0x00BBGGRR
constexpr TColor kBlue = 0xFF0000;

// A window that writes down every event it receives.
class TLoggingWindow : public TWindow {
 public:
  using TWindow::TWindow;
  // One entry per event in order of arrival. The tests compare whole strings, so a change of
  // wording in the methods below has to be made in the expectations too.
  std::vector<std::string> Log;
  std::vector<TRect> Painted;
  bool AllowClose = true;
  // What OnKeyDown returns: true says the key has been used, and then no "char" entry may follow
  // its "key" entry.
  bool HandleKeys = false;
  // Read at the time of painting. A test that changes it between two paints can tell repainted
  // pixels from old ones by their colour.
  TColor Fill = kRed;

  QWidget& Widget() { return *Private().Widget; }

 protected:
  // The fill keeps to the update rectangle, but the frame is drawn at its fixed place whatever
  // part was asked for.
  void OnPaint(TCanvas& canvas, const TRect& updateRect) override {
    Painted.push_back(updateRect);
    canvas.FillRect(updateRect, Fill);
    canvas.FrameRect({2, 2, 8, 6}, kBlue);
  }
  bool OnCloseQuery() override { return AllowClose; }
  void OnMouseDown(TMouseButton b, TShiftState s, TPoint p) override {
    Log.push_back("down " + std::to_string(int(b)) + " " + std::to_string(s) + " " + At(p));
  }
  void OnMouseUp(TMouseButton b, TShiftState, TPoint p) override {
    Log.push_back("up " + std::to_string(int(b)) + " " + At(p));
  }
  void OnDoubleClick(TMouseButton b, TShiftState s, TPoint p) override {
    Log.push_back("dbl " + std::to_string(int(b)) + " " + std::to_string(s) + " " + At(p));
  }
  void OnMouseWheel(int32_t delta, int32_t lines, TShiftState s, TPoint p) override {
    Log.push_back("wheel " + std::to_string(delta) + " lines " + std::to_string(lines) + " " +
                  std::to_string(s) + " " + At(p));
  }
  void OnCancelMode() override { Log.push_back("cancelmode"); }
  void OnMouseMove(TShiftState, TPoint p) override { Log.push_back("move " + At(p)); }
  void OnMouseLeave() override { Log.push_back("leave"); }
  void OnMouseHover(TShiftState, TPoint p) override { Log.push_back("hover " + At(p)); }
  void OnActivate(bool active) override { Log.push_back(active ? "activate" : "deactivate"); }
  void OnFocus(bool focused) override { Log.push_back(focused ? "focus" : "unfocus"); }
  bool OnKeyDown(const TMappedKey& key, TShiftState s, bool) override {
    Log.push_back("key " + std::to_string(key.Key) + " " + std::to_string(s));
    return HandleKeys;
  }
  // Logged as the number of the UTF-16 unit, so that a tab (9) or a character outside ASCII can be
  // read in a failure message.
  void OnChar(char16_t unit) override { Log.push_back("char " + std::to_string(int(unit))); }
  void OnImeComposition(StringView text, int32_t cursor) override {
    Log.push_back("compose " + std::to_string(text.size()) + " at " + std::to_string(cursor));
  }
  void OnTimer(uint32_t id) override { Log.push_back("timer " + std::to_string(id)); }
  void OnMessage(uint32_t m, int64_t w, int64_t l) override {
    Log.push_back("msg " + std::to_string(m) + " " + std::to_string(w) + " " + std::to_string(l));
  }

 private:
  static std::string At(TPoint p) { return std::to_string(p.X) + "," + std::to_string(p.Y); }
};

// The log without activation and focus entries, which showing a window brings at the
// platform's own pace.
std::vector<std::string> InputOnly(std::vector<std::string> log) {
  // The log came in by value, so the window's own copy keeps its activation and focus entries.
  std::erase_if(log, [](const std::string& e) {
    return e == "activate" || e == "deactivate" || e == "focus" || e == "unfocus";
  });
  return log;
}

// The top byte of a QImage pixel is alpha, 0xFF when opaque; without the mask no opaque pixel
// would equal a plain 0x00RRGGBB value.
uint32_t PixelOf(const QImage& image, int x, int y) { return image.pixel(x, y) & 0x00FFFFFFu; }

TEST(WindowTest, PaintsThroughTheCanvasIntoWhatTheToolkitShows) {
  TLoggingWindow window;
  window.SetClientSize({40, 30});
  window.Show();
  const QImage image = window.Widget().grab().toImage();
  // A grab is measured in device pixels, so this stops the test where the screen is scaled and the
  // coordinates below would point at other pixels.
  ASSERT_EQ(image.width(), 40);
  EXPECT_EQ(PixelOf(image, 0, 0), 0xFF0000u);   // red fill, as 0x00RRGGBB
  EXPECT_EQ(PixelOf(image, 2, 2), 0x0000FFu);   // the blue frame's corner
  // Right and bottom are exclusive: the frame {2, 2, 8, 6} has its last column at 7 and its last
  // row at 5.
  EXPECT_EQ(PixelOf(image, 7, 5), 0x0000FFu);
  EXPECT_EQ(PixelOf(image, 4, 4), 0xFF0000u);   // inside the frame
  EXPECT_EQ(PixelOf(image, 39, 29), 0xFF0000u);
  EXPECT_EQ(window.Backing().PixelAt(3, 2), 0x0000FFu);
}

TEST(WindowTest, PaintsOnlyWhatWasInvalidated) {
  TLoggingWindow window;
  window.SetClientSize({40, 30});
  window.Show();
  (void)window.Widget().grab();
  // The grab above has used up the paint that showing the window brings, so whatever is recorded
  // from here on comes from the invalidation.
  window.Painted.clear();
  window.Fill = 0x00FF00;  // green
  window.Invalidate({10, 10, 20, 15});
  // Paints the invalid part at once; the test looks at Painted right afterwards without running
  // the loop.
  window.Update();
  ASSERT_EQ(window.Painted.size(), 1u);
  EXPECT_EQ(window.Painted[0], (TRect{10, 10, 20, 15}));
  const QImage image = window.Widget().grab().toImage();
  EXPECT_EQ(PixelOf(image, 10, 10), 0x00FF00u);
  // The last pixel inside {10, 10, 20, 15} is 19,14; column 20 is the first one left out.
  EXPECT_EQ(PixelOf(image, 19, 14), 0x00FF00u);
  EXPECT_EQ(PixelOf(image, 20, 14), 0xFF0000u);  // outside stays as it was
  // An expose without invalidation shows the backing without painting.
  window.Painted.clear();
  (void)window.Widget().grab();
  EXPECT_TRUE(window.Painted.empty());
}

TEST(WindowTest, AResizedWindowIsPaintedWholeAtItsNewSize) {
  TLoggingWindow window;
  window.SetClientSize({40, 30});
  window.Show();
  (void)window.Widget().grab();
  window.Painted.clear();
  // Two sizes in a row with no paint between them: the height goes 30, 20, 35. One paint at the
  // final 60 by 35 is expected, and none at 50 by 20.
  window.SetClientSize({50, 20});
  window.SetClientSize({60, 35});
  // Drawing straight into the backing before the next paint finds it at the new size, black.
  EXPECT_EQ(window.Backing().Width(), 60);
  EXPECT_EQ(window.Backing().Height(), 35);
  EXPECT_EQ(window.Backing().PixelAt(59, 34), 0u);
  // This pixel was red before the resize, so black shows that the old picture isn't carried over
  // into the new backing.
  EXPECT_EQ(window.Backing().PixelAt(0, 0), 0u);
  window.Fill = 0x00FF00;  // green
  window.Update();
  ASSERT_EQ(window.Painted.size(), 1u);
  EXPECT_EQ(window.Painted[0], (TRect{0, 0, 60, 35}));
  const QImage image = window.Widget().grab().toImage();
  EXPECT_EQ(PixelOf(image, 59, 34), 0x00FF00u);
  EXPECT_EQ(PixelOf(image, 3, 2), 0x0000FFu);  // the frame, painted again
}

TEST(WindowTest, ScrollingMovesPixelsAndPaintsTheUncoveredStrip) {
  class TStripes : public TLoggingWindow {
   protected:
    // Each row gets a colour made from its own number plus Shift, so a pixel tells which row of
    // the content it belongs to.
    void OnPaint(TCanvas& canvas, const TRect& r) override {
      Painted.push_back(r);
      for (int32_t y = r.Top; y < r.Bottom; ++y) canvas.FillRect({r.Left, y, r.Right, y + 1}, TColor(y + Shift));
    }
   public:
    int32_t Shift = 0;
  } window;
  window.SetClientSize({20, 20});
  window.Show();
  (void)window.Widget().grab();
  window.Painted.clear();
  // Must be set before the scroll, since the uncovered rows are painted with it. Row 0 takes over
  // old row 5, painted as 5 + 0; row 15 is painted anew as 15 + 5. Both ways row y ends up as y +
  // 5.
  window.Shift = 5;  // the content after scrolling up by 5 rows
  window.ScrollContents(0, -5);
  (void)window.Widget().grab();
  ASSERT_EQ(window.Painted.size(), 1u);
  // A repaint of the whole window would give the same pixels, so this rectangle is what proves
  // that the other 15 rows were moved and not painted.
  EXPECT_EQ(window.Painted[0], (TRect{0, 15, 20, 20}));
  for (int32_t y = 0; y < 20; ++y) {
    SCOPED_TRACE(y);
    EXPECT_EQ(window.Backing().PixelAt(7, y), ColorToPixel(TColor(y + 5)));
  }
}

TEST(WindowTest, PostedMessagesArriveInOrder) {
  TLoggingWindow window;
  // The index goes into both parameters, negated in the second, so a wrong order, swapped
  // parameters or a lost sign all show in the string.
  for (int i = 0; i < 5; ++i) window.PostMessage(3024, i, -i);
  EXPECT_TRUE(window.Log.empty());  // nothing arrives before the loop runs
  ProcessPendingEvents();
  ASSERT_EQ(window.Log.size(), 5u);
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(window.Log[size_t(i)], "msg 3024 " + std::to_string(i) + " " + std::to_string(-i));
}

// Runs the loop until the condition holds; a generous cap keeps a broken timer from hanging.
template <typename TCondition>
bool RunUntil(TCondition condition) {
  // A nested loop runs the program's events while a timer tests the condition every millisecond.
  // The condition is asked once more at the end, so running into the cap gives false, not a hang.
  QEventLoop loop;
  QTimer check;
  QObject::connect(&check, &QTimer::timeout, [&] {
    if (condition()) loop.quit();
  });
  check.start(1);
  // With the loop as its receiver the shot dies with it, and can't call quit on a destroyed loop
  // if the condition was met early.
  QTimer::singleShot(10000, &loop, &QEventLoop::quit);
  loop.exec();
  return condition();
}

TEST(WindowTest, TimersFireWithTheirIdsUntilKilled) {
  TLoggingWindow window;
  // Both timers have the same interval, so the ids alone tell them apart in the log.
  window.SetTimer(13, 1);
  window.SetTimer(3, 1);
  ASSERT_TRUE(RunUntil([&] {
    const auto count = [&](const char* s) { return std::count(window.Log.begin(), window.Log.end(), s); };
    // Two firings of each are awaited, because a timer that fires once and stops would pass a
    // check for one.
    return count("timer 13") >= 2 && count("timer 3") >= 2;
  }));
  window.KillTimer(13);
  window.KillTimer(3);
  // Cleared after the kills, so an entry found below would be a timeout delivered for a timer
  // already killed.
  window.Log.clear();
  ProcessPendingEvents();
  EXPECT_TRUE(window.Log.empty());
}

TEST(WindowTest, IdleHookRunsWhenTheQueueEmpties) {
  std::vector<std::string> order;
  PostTask([&] { order.push_back("task"); });
  SetIdleHook([&] {
    order.push_back("idle");
    // The hook quits with 0 and the cap with 1, so the loop's result tells which of them ended it.
    QuitMessageLoop(0);
  });
  QTimer::singleShot(10000, [] { QuitMessageLoop(1); });  // a cap, should the hook never run
  EXPECT_EQ(RunMessageLoop(), 0);
  // The hook holds a reference to the local `order`; left in place, it would write into a dead
  // vector when a later test runs the loop.
  SetIdleHook({});
  ASSERT_GE(order.size(), 2u);
  EXPECT_EQ(order[0], "task");  // queued work first, then idle
  EXPECT_EQ(order[1], "idle");
}

TEST(WindowTest, IdleHookRunsOncePerBurstNotInALoop) {
  int idle = 0;
  SetIdleHook([&] { ++idle; });
  // Nothing happens for a while but one timer: a hook that re-armed itself would run
  // thousands of times here.
  QTimer::singleShot(200, [] { QuitMessageLoop(0); });
  RunMessageLoop();
  SetIdleHook({});
  EXPECT_GE(idle, 1);
  // The bound is loose because the platform's own events may bring further bursts within the 200
  // ms, each with its idle run.
  EXPECT_LT(idle, 50);
}

TEST(WindowTest, ChildWindowsPaintInsideTheirParent) {
  // Both windows are on the heap so that the parent can be destroyed before the child further
  // down.
  auto parent = std::make_unique<TLoggingWindow>();
  parent->SetClientSize({60, 40});
  auto child = std::make_unique<TLoggingWindow>(parent.get(), TWindowKind::Child);
  child->Fill = kBlue;
  // Given in the parent's coordinates with right and bottom exclusive: 20 by 20 pixels, the last
  // of them at 29,24.
  child->SetBounds({10, 5, 30, 25});
  // Shown while the parent is still hidden; the child appears together with the parent.
  child->Show();
  parent->Show();
  EXPECT_EQ(child->Bounds(), (TRect{10, 5, 30, 25}));
  EXPECT_EQ(child->ClientSize(), (TSize{20, 20}));
  const QImage image = parent->Widget().grab().toImage();
  EXPECT_EQ(PixelOf(image, 9, 5), 0xFF0000u);    // the parent's red
  EXPECT_EQ(PixelOf(image, 10, 5), 0x0000FFu);   // the child's blue
  EXPECT_EQ(PixelOf(image, 29, 24), 0x0000FFu);
  EXPECT_EQ(PixelOf(image, 30, 24), 0xFF0000u);
  // The parent may go first; the child then has no window left, and nothing breaks.
  child->PostMessage(kFirstPrivateMessage, 1, 2);
  // The toolkit deletes a widget's children with it, so the child object outlives its own widget.
  // The message posted above is still in the queue at this moment.
  parent.reset();
  ProcessPendingEvents();
  EXPECT_FALSE(child->IsVisible());
  // There is no widget left to invalidate or to carry a timer; the calls have to return without
  // touching one.
  child->Invalidate();
  child->SetTimer(1, 10);
  // A message posted to a window that is gone is dropped, not delivered to freed memory.
  EXPECT_EQ(std::count(child->Log.begin(), child->Log.end(), "msg 1024 1 2"), 0);
}

TEST(WindowTest, KeysComeAsVirtualKeysThenCharacters) {
  TLoggingWindow window;
  QKeyEvent a(QEvent::KeyPress, Qt::Key_A, Qt::ShiftModifier, 38, 0, 0, "A");
  QCoreApplication::sendEvent(&window.Widget(), &a);
  // The toolkit gives Delete the text 0x7F. It mustn't be typed, so the expected log has "key 46
  // 0" with no "char" after it.
  QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier, 119, 0, 0, QString(QChar(0x7F)));
  QCoreApplication::sendEvent(&window.Widget(), &del);
  QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier, "\t");
  QCoreApplication::sendEvent(&window.Widget(), &tab);
  const std::vector<std::string> expected = {"key 65 1", "char 65", "key 46 0", "key 9 0", "char 9"};
  EXPECT_EQ(window.Log, expected);
  window.Log.clear();
  window.SetWantTabs(false);  // Tab now moves the focus instead
  QCoreApplication::sendEvent(&window.Widget(), &tab);
  EXPECT_TRUE(window.Log.empty());
  window.HandleKeys = true;  // a handled key types nothing
  QCoreApplication::sendEvent(&window.Widget(), &a);
  EXPECT_EQ(window.Log, std::vector<std::string>{"key 65 1"});
}

TEST(WindowTest, InputMethodCompositionAndCommit) {
  TLoggingWindow window;
  window.SetImeCursorRect({5, 6, 7, 20});
  // The cursor attribute puts the caret at 1 within the two characters, which the log shows as
  // "compose 2 at 1".
  QInputMethodEvent compose("ka", {{QInputMethodEvent::Cursor, 1, 1, QVariant()}});
  QCoreApplication::sendEvent(&window.Widget(), &compose);
  QInputMethodEvent commit;
  // Three bytes of UTF-8 make one UTF-16 unit, hence a single "char" entry.
  commit.setCommitString(QString::fromUtf8("\xE3\x81\x8B"));
  QCoreApplication::sendEvent(&window.Widget(), &commit);
  // The committed text is typed first; then an empty composition tells the window that nothing is
  // being composed any more.
  const std::vector<std::string> expected = {"compose 2 at 1", "char 12363", "compose 0 at 0"};
  EXPECT_EQ(window.Log, expected);
  // The rectangle was set as left, top, right, bottom, while QRect takes width and height: 7 - 5 =
  // 2 and 20 - 6 = 14.
  EXPECT_EQ(window.Widget().inputMethodQuery(Qt::ImCursorRectangle).toRect(), QRect(5, 6, 2, 14));
}

TEST(WindowTest, MouseButtonsDoubleClickAndWheel) {
  TLoggingWindow window;
  window.SetClientSize({50, 50});
  QWidget& w = window.Widget();
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(3, 4), QPointF(3, 4), Qt::LeftButton,
                    Qt::LeftButton, Qt::ControlModifier);
  QCoreApplication::sendEvent(&w, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, QPointF(3, 4), QPointF(3, 4), Qt::LeftButton,
                      Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(&w, &release);
  QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(3, 4), QPointF(3, 4), Qt::RightButton,
                  Qt::RightButton, Qt::NoModifier);
  QCoreApplication::sendEvent(&w, &dbl);
  // An angle of 120 is one notch of a common wheel, so -240 is two notches towards the user. The
  // delta has to arrive unchanged.
  QWheelEvent wheel(QPointF(10, 11), QPointF(10, 11), QPoint(), QPoint(0, -240), Qt::NoButton,
                    Qt::ShiftModifier, Qt::NoScrollPhase, false);
  QCoreApplication::sendEvent(&w, &wheel);
  // The lines per notch are a setting of the desktop, so the expectation asks for them instead of
  // fixing a number.
  const std::string lines = std::to_string(QApplication::wheelScrollLines());
  const std::vector<std::string> expected = {
      "down 0 " + std::to_string(ShiftState::Ctrl | ShiftState::Left) + " 3,4", "up 0 3,4",
      "dbl 1 " + std::to_string(ShiftState::Right | ShiftState::Double) + " 3,4",
      "wheel -240 lines " + lines + " 1 10,11"};
  EXPECT_EQ(window.Log, expected);
}

// A window with no use for double clicks (a toolbar's button) hears the second press as a press.
TEST(WindowTest, TheSecondPressOfADoubleClickIsAPressWhereDoubleClicksMeanNothing) {
  class TPressWindow : public TWindow {
   public:
    using TWindow::TWindow;
    int Presses = 0;
   protected:
    void OnMouseDown(TMouseButton, TShiftState, TPoint) override { ++Presses; }
  } window(nullptr);
  window.SetClientSize({50, 50});
  // The toolkit reports the second press as a double click event. This class doesn't override
  // OnDoubleClick, so the base class has to pass that event on to OnMouseDown to make the count 2.
  for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonDblClick}) {
    QMouseEvent event(type, QPointF(3, 4), QPointF(3, 4), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window.Private().Widget, &event);
  }
  EXPECT_EQ(window.Presses, 2);
}

TEST(WindowTest, CaptureTakenByAnotherWindowCancelsTheMode) {
  TLoggingWindow first;
  TLoggingWindow second;
  first.Show();
  second.Show();
  first.SetCapture();
  EXPECT_TRUE(first.HasCapture());
  second.SetCapture();
  EXPECT_FALSE(first.HasCapture());
  // Compared whole, without InputOnly: the loop doesn't run in this test, so no activation entries
  // are expected between.
  EXPECT_EQ(first.Log, std::vector<std::string>{"cancelmode"});
  second.ReleaseCapture();
  EXPECT_FALSE(second.HasCapture());
  EXPECT_TRUE(second.Log.empty());  // giving it up oneself is no cancel
}

TEST(WindowTest, HoverAfterRestingAndLeave) {
  TLoggingWindow window;
  window.SetClientSize({50, 50});
  window.Show();
  QMouseEvent move(QEvent::MouseMove, QPointF(7, 8), QPointF(7, 8), Qt::NoButton, Qt::NoButton,
                   Qt::NoModifier);
  QCoreApplication::sendEvent(&window.Widget(), &move);
  // The hover comes from a real delay, so the loop has to run. The test for an empty log comes
  // first because back() needs an entry.
  ASSERT_TRUE(RunUntil([&] { return !window.Log.empty() && window.Log.back() == "hover 7,8"; }));
  QEvent leave(QEvent::Leave);
  QCoreApplication::sendEvent(&window.Widget(), &leave);
  EXPECT_EQ(InputOnly(window.Log), (std::vector<std::string>{"move 7,8", "hover 7,8", "leave"}));
}

TEST(WindowTest, ActivationAndFocusEvents) {
  TLoggingWindow first;
  TLoggingWindow second;
  first.Show();
  second.Show();
  first.Activate();
  // The window system grants activation in its own time, so the test waits for it and doesn't
  // expect it right after the call.
  ASSERT_TRUE(RunUntil([&] { return first.IsActive(); }));
  first.SetFocus();
  ProcessPendingEvents();
  EXPECT_NE(std::find(first.Log.begin(), first.Log.end(), "activate"), first.Log.end());
  EXPECT_TRUE(first.HasFocus());
  // A window that loses activation while holding the mouse gives the capture up.
  first.SetCapture();
  // Cleared so that the entries found below stem from the other window's activation and not from
  // the steps before.
  first.Log.clear();
  second.Activate();
  ASSERT_TRUE(RunUntil([&] { return second.IsActive(); }));
  EXPECT_FALSE(first.HasCapture());
  EXPECT_NE(std::find(first.Log.begin(), first.Log.end(), "cancelmode"), first.Log.end());
  EXPECT_NE(std::find(first.Log.begin(), first.Log.end(), "deactivate"), first.Log.end());
}

TEST(WindowTest, CloseQueryCanVetoTheClose) {
  TLoggingWindow window;
  window.Show();
  window.AllowClose = false;
  // Close returns the answer of OnCloseQuery, and on false the window stays as it was.
  EXPECT_FALSE(window.Close());
  EXPECT_TRUE(window.IsVisible());
  window.AllowClose = true;
  EXPECT_TRUE(window.Close());
  EXPECT_FALSE(window.IsVisible());
}

TEST(WindowTest, EscapeReachesALongOperation) {
  TLoggingWindow window;
  window.Show();
  // Holds input back for as long as it lives, so it has to exist before the keys are sent.
  TEscapeWatch watch;
  EXPECT_FALSE(watch.EscapePressed());
  // Input meant for the windows is held back while the operation runs; Esc is noted.
  QKeyEvent a(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
  QCoreApplication::sendEvent(&window.Widget(), &a);
  EXPECT_FALSE(watch.EscapePressed());
  QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QCoreApplication::sendEvent(&window.Widget(), &esc);
  EXPECT_TRUE(watch.EscapePressed());
  // Neither the letter nor Esc itself reached the window. InputOnly drops what showing it may have
  // logged.
  EXPECT_TRUE(InputOnly(window.Log).empty());
}

}  // namespace
}  // namespace qlx::platform

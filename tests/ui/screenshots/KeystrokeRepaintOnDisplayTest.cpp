// Typing into the real window on a real display (Xvfb), the keys going in through the X
// server (XTest): a letter typed inside a line paints that line's rows again and nothing
// else, a caret move paints nothing, and after typing, deleting and saving the window shows
// exactly what a fresh open of the saved file shows, so no part repaint left a stale line.
#include "engine/model/document/Doc.h"
#include "engine/model/paragraphs/Par.h"
#include "engine/layout/view/DocView.h"
#include "engine/layout/view/ViewPainter.h"
#include "foundation/forms/MessageDialogs.h"
#include "foundation/settings/OptionRecords.h"
#include "platform/Surface.h"
#include "proofing/spelling/Spellchecker.h"
#include "tests/ui/support/BoardOnDisplay.h"
#include "tests/platform/screenshots/ScreenTesting.h"
#include "tests/support/DisplayDriver.h"
#include "tests/support/FakeHome.h"
#include "tests/support/TestEnvironment.h"
#include "tests/ui/support/ShellTestSupport.h"
#include "tests/ui/support/UserOnDisplay.h"
#include "ui/document/files/DocDispatcher.h"
#include "ui/document/window/DocForm.h"
#include "ui/shell/window/MainForm.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>

namespace qlx {
namespace {

using platform::TSurface;

constexpr uint32_t kKeyRight = 0xFF53, kKeyDown = 0xFF54, kKeyBackspace = 0xFF08;
constexpr TSize kClient{425, 295};

// Handles the program's events until the condition holds (the key went through the X server
// and the program handled it), then until the painting it posted is done.
bool Until(const std::function<bool()>& done) {
  if (!test::SettleUntil(done)) return false;
  test::WaitForIdle();
  return done();
}

TDocForm& FormOfActive() { return *GetDocDispatcher()->FormOf(*GetActiveDoc()); }

// The document window with the keyboard focus, as big as the other runs of the test.
void ShowFocused(TDocForm& form, test::TDisplayDriver& display) {
  form.SetClientSize(kClient);
  test::SettleEvents();
  ASSERT_TRUE(test::WaitExposed(form));
  ASSERT_TRUE(display.FocusLargestWindow());
  test::FocusInMainWindow(form);
  ASSERT_TRUE(form.HasFocus());
}

// The view area's pixels without the caret.
bool ViewPixels(TDocForm& form, TSurface& view) {
  form.HideTextCaret();
  test::SettleEvents();
  TSurface shot;
  const TViewArea& area = form.View().Area;
  if (!test::CaptureFromScreen(form, shot) || !view.Allocate(area.Width, area.Height)) return false;
  for (int32_t y = 0; y < area.Height; ++y)
    for (int32_t x = 0; x < area.Width; ++x) view.Row(y)[x] = shot.PixelAt(area.Left + x, area.Top + y);
  return true;
}

TEST(KeystrokeRepaintOnDisplayTest, TypingPaintsItsLinesAndLeavesWhatAFreshOpenShows) {
  test::TFakeHome home;
  const String file = test::PrivateFixtureCopy("data/rtf/typing_window.rtf");
  auto session = test::StartTestShell({u"-dss", file}, platform::ApplicationMode::Windowed);
  test::CloseControlBoardAtStart();  // the documents need the room
  InstallMessageBoxBackend(std::make_unique<THeadlessMessageBoxes>());
  // A document just opened shows no spelling marks until it is edited, while the typed one
  // underlines its typed slip: the comparison with a fresh open is about the text's pixels.
  const uint16_t spellingOptions = GeneralOptions().SCFlags;
  GeneralOptions().SCFlags &= uint16_t(~SpellOption::AsYouType);
  test::SettleEvents();
  ASSERT_NE(GetActiveDoc(), nullptr);
  TDoc& doc = *GetActiveDoc();
  TDocForm& form = FormOfActive();
  test::TDisplayDriver display;
  ASSERT_TRUE(display.IsReady());
  ShowFocused(form, display);

  // Into "Second paragraph here." after its first word.
  display.Tap(kKeyDown);
  ASSERT_TRUE(Until([&] { return doc.Caret.Par == 1; }));
  display.Tap(kKeyRight, true);
  ASSERT_TRUE(Until([&] { return doc.Caret.Offset == 7; }));
  display.Tap('x');
  ASSERT_TRUE(Until([&] { return doc.Paragraph(1).PlainText().starts_with(u"Second xparagraph"); }));
  const TRect typed = form.Painter().LastPainted().Bounds();
  EXPECT_GT(typed.Height(), 0);
  EXPECT_LT(typed.Height(), form.View().Area.Height / 4) << "the typed line's rows, not the whole view";
  EXPECT_EQ(typed.Top, form.Painter().LastPainted().Bounds().Top);

  display.Tap(kKeyRight);
  ASSERT_TRUE(Until([&] { return doc.Caret.Offset == 9; }));
  EXPECT_EQ(form.Painter().LastPainted().Bounds(), typed) << "a caret move paints nothing";

  // More letters, a deletion and a word that wraps the line (which lays the page out again).
  for (const char c : std::string("yz")) display.Tap(static_cast<uint32_t>(c));
  display.Tap(kKeyBackspace);
  ASSERT_TRUE(Until([&] { return doc.Paragraph(1).PlainText().starts_with(u"Second xpyaragraph"); }));
  for (const char c : std::string(" and many more words than the line holds")) display.Tap(c == ' ' ? 0x20u : uint32_t(c));
  ASSERT_TRUE(Until([&] { return doc.Paragraph(1).PlainText().find(u"line holds") != String::npos; }));
  display.Tap('s', true);
  ASSERT_TRUE(Until([&] { return !doc.Modified(); })) << "Ctrl+S saved the document";
  const TPoint typedScroll = form.View().Scroll;
  TSurface afterTyping, freshOpen;
  ASSERT_TRUE(ViewPixels(form, afterTyping));

  GetDocDispatcher()->CloseDocument(doc);
  ASSERT_TRUE(GetDocDispatcher()->OpenDocument(file));
  TDocForm& fresh = FormOfActive();
  ShowFocused(fresh, display);
  ASSERT_EQ(fresh.View().Scroll.X, typedScroll.X);
  ASSERT_EQ(fresh.View().Scroll.Y, typedScroll.Y);
  ASSERT_TRUE(ViewPixels(fresh, freshOpen));
  ASSERT_EQ(freshOpen.Width(), afterTyping.Width());
  ASSERT_EQ(freshOpen.Height(), afterTyping.Height());
  int32_t differing = 0;
  for (int32_t y = 0; y < freshOpen.Height(); ++y)
    for (int32_t x = 0; x < freshOpen.Width(); ++x)
      if ((freshOpen.PixelAt(x, y) & 0xFFFFFF) != (afterTyping.PixelAt(x, y) & 0xFFFFFF)) ++differing;
  platform::SaveSurfaceAsPng(afterTyping, std::string(QLX_SCREENSHOT_OUTPUT) + "/keystroke_typed.png");
  platform::SaveSurfaceAsPng(freshOpen, std::string(QLX_SCREENSHOT_OUTPUT) + "/keystroke_fresh_open.png");
  EXPECT_EQ(differing, 0) << "the typed window differs from a fresh open of the saved file";
  test::StopTestShell(std::move(session));
  GeneralOptions().SCFlags = spellingOptions;
}

}  // namespace
}  // namespace qlx

// The document window on a real display (Xvfb), driven by key events through the toolkit's
// key path: a document is opened, typed into, moved through with the navigation keys,
// selected with Shift and undone and redone. The document is compared with an expected
// model dump and the window with an expected image, backed by pixel checks of their own
// (where the caret stands, where the selection tint lies).
#include "engine/layout/view/CaretPlacement.h"
#include "engine/layout/view/DocView.h"
#include "engine/layout/view/ViewPainter.h"
#include "engine/model/document/Doc.h"
#include "engine/model/paragraphs/Par.h"
#include "engine/operations/selection/SelectionQueries.h"
#include "foundation/startup/GlobalManagers.h"
#include "foundation/forms/MessageDialogs.h"
#include "foundation/startup/StartupTable.h"
#include "platform/Surface.h"
#include "platform/Unicode.h"
#include "proofing/autocorrect/AutocorrectOptions.h"
#include "tests/ui/support/BoardOnDisplay.h"
#include "tests/platform/screenshots/ScreenTesting.h"
#include "tests/ui/support/ShellTestSupport.h"
#include "tests/support/FakeHome.h"
#include "tests/support/ModelDump.h"
#include "tests/support/TestEnvironment.h"
#include "tests/ui/support/UserOnDisplay.h"
#include "ui/document/files/DocDispatcher.h"
#include "ui/document/window/DocForm.h"
#include "foundation/controls/ScrollBarEx.h"
#include "ui/shell/window/MainForm.h"
#include "ui/shell/startup/ShellStartup.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace qlx {
namespace {

using platform::TSurface;
using test::DisplayModifier::Ctrl;
using test::DisplayModifier::Shift;
using test::TDisplayKey;

// A paragraph's text without its mark.
String TextOf(TDoc& doc, int32_t par) {
  String text = doc.Paragraph(par).PlainText();
  if (!text.empty()) text.pop_back();
  return text;
}

bool IsDark(uint32_t pixel) { return (pixel & 0xFF) + ((pixel >> 8) & 0xFF) + ((pixel >> 16) & 0xFF) < 3 * 96; }

class DocumentWindowOnDisplayTest : public testing::Test {
 protected:
  void SetUp() override {
    SetCaretBlinkInterval(0);  // a steady caret, so the screen shows it at capture time
    const String file = test::PrivateFixtureCopy("data/rtf/typing_window.rtf");
    Session = test::StartTestShell({u"-dss", file}, platform::ApplicationMode::Windowed);
    InstallMessageBoxBackend(std::make_unique<THeadlessMessageBoxes>());
    test::SettleEvents();
    test::CloseControlBoardAtStart();  // the document window needs the room
    // The window keeps one size whatever the bars above the document area take, so the
    // page keys and the expected image do not change with them.
    if (TDoc* doc = GetActiveDoc()) GetDocDispatcher()->FormOf(*doc)->SetClientSize({425, 295});
    test::SettleEvents();
  }
  void TearDown() override {
    test::StopTestShell(std::move(Session));
    SetCaretBlinkInterval(530);
  }
  TDocForm& Form() { return *GetDocDispatcher()->FormOf(*GetActiveDoc()); }
  TDoc& Doc() { return *GetActiveDoc(); }
  // A key, then the program's events until its loop ran empty: the edit a key posts (typing
  // is gathered and laid out after the key) is done before the test looks.
  void Key(TDisplayKey key, unsigned modifiers, uint32_t xKeyCode) {
    test::SendKey(Form(), key, modifiers, xKeyCode);
    test::WaitForIdle();
  }
  void Type(const std::u16string& text) {
    test::TypeText(Form(), text);
    test::WaitForIdle();
  }

  test::TFakeHome Home;
  std::unique_ptr<TShellSession> Session;
};

// X key codes of the keys pressed.
constexpr uint32_t kXLeft = 113, kXRight = 114, kXUp = 111, kXDown = 116, kXHome = 110, kXEnd = 115;
constexpr uint32_t kXPrior = 112, kXNext = 117, kXReturn = 36, kXBackspace = 22, kXZ = 52, kXY = 29;

TEST_F(DocumentWindowOnDisplayTest, TypeMoveSelectUndoAndRedo) {
  ASSERT_NE(GetActiveDoc(), nullptr);
  TDocForm& form = Form();
  ASSERT_TRUE(test::WaitExposed(form));
  // The display may take a moment to hand the keyboard to the window.
  GetMainForm()->Activate();
  form.SetFocus();
  ASSERT_TRUE(test::SettleUntil([&] { return form.HasFocus(); })) << "the document window never took the keyboard";
  TDoc& doc = Doc();

  // Typing at the start, a new paragraph with Enter, and a mistake taken back with Backspace.
  Type(u"New texx");
  ASSERT_TRUE(test::SettleUntil([&] { return TextOf(doc, 0).starts_with(u"New texx"); })) << "the typed keys never arrived";
  Key(TDisplayKey::Backspace, 0, kXBackspace);
  Type(u"t.");
  ASSERT_TRUE(test::SettleUntil([&] { return TextOf(doc, 0).starts_with(u"New text."); })) << "the typed keys never arrived";
  Key(TDisplayKey::Return, 0, kXReturn);
  ASSERT_TRUE(test::SettleUntil([&] { return doc.Caret.Par == 1; })) << "Enter never made its paragraph";
  EXPECT_EQ(TextOf(doc, 0), u"New text.");
  EXPECT_TRUE(doc.Modified());
  EXPECT_EQ(doc.Caret.Par, 1);
  EXPECT_EQ(doc.Caret.Offset, 0);

  // The navigation keys, each with where it leaves the caret (paragraph, offset).
  const struct {
    TDisplayKey Key;
    unsigned Modifiers;
    uint32_t XCode;
    int32_t Par, Offset;
  } moves[] = {
      {TDisplayKey::End, 0, kXEnd, 1, 19},         // "First line of text." before its mark
      {TDisplayKey::Home, 0, kXHome, 1, 0},
      {TDisplayKey::Right, Ctrl, kXRight, 1, 6},   // after "First "
      {TDisplayKey::Right, 0, kXRight, 1, 7},
      {TDisplayKey::Left, Ctrl, kXLeft, 1, 6},
      {TDisplayKey::Down, 0, kXDown, 2, 4},         // "Seco" is as wide as "First "
      {TDisplayKey::Up, 0, kXUp, 1, 6},
      {TDisplayKey::End, Ctrl, kXEnd, 3, 10},      // end of "Third one."
      {TDisplayKey::Home, Ctrl, kXHome, 0, 0},
      // The page is taller than the view: PgDn moves the view by nine tenths of its height
      // and the caret with it, onto the last line; PgUp with the view at its top goes to the
      // story's start, and PgDn at the bottom to the story's end.
      {TDisplayKey::PageDown, 0, kXNext, 3, 0},
      {TDisplayKey::PageDown, 0, kXNext, 3, 10},
      {TDisplayKey::PageUp, 0, kXPrior, -1, -1},
      {TDisplayKey::PageUp, 0, kXPrior, 0, 0},
      {TDisplayKey::Down, 0, kXDown, 1, 0},
  };
  for (const auto& move : moves) {
    SCOPED_TRACE(testing::Message() << "key " << static_cast<int>(move.Key) << " modifiers " << move.Modifiers);
    Key(move.Key, move.Modifiers, move.XCode);
    if (move.Par < 0) continue;
    test::SettleUntil([&] { return doc.Caret.Par == move.Par && doc.Caret.Offset == move.Offset; });
    EXPECT_EQ(doc.Caret.Par, move.Par);
    EXPECT_EQ(doc.Caret.Offset, move.Offset);
  }

  // Shift+Ctrl+Right twice selects "First line ".
  Key(TDisplayKey::Right, Ctrl | Shift, kXRight);
  Key(TDisplayKey::Right, Ctrl | Shift, kXRight);
  test::SettleUntil([&] { return HasSelection(doc) && doc.Selection().GetRange(0).End.Offset == 11; });
  ASSERT_TRUE(HasSelection(doc));
  EXPECT_EQ(doc.Selection().GetRange(0).Start.Offset, 0);
  EXPECT_EQ(doc.Selection().GetRange(0).End.Offset, 11);

  // Undo takes the Enter and the typing back; Redo brings them again.
  Key(TDisplayKey::Z, Ctrl, kXZ);
  test::SettleUntil([&] { return TextOf(doc, 0) == u"New text.First line of text."; });
  EXPECT_EQ(TextOf(doc, 0), u"New text.First line of text.");
  Key(TDisplayKey::Y, Ctrl, kXY);
  test::SettleUntil([&] { return TextOf(doc, 0) == u"New text."; });
  EXPECT_EQ(TextOf(doc, 0), u"New text.");
  test::ExpectMatchesDumpFile(test::DumpModel(doc), "ui/screenshots/expected/typed_document.txt");

  // Select "Second" for the picture: its tint must lie over that word only; the caret after
  // Home on the last paragraph stands at the page's left margin.
  Key(TDisplayKey::Down, 0, kXDown);
  Key(TDisplayKey::Home, 0, kXHome);
  TSurface caretShot;
  ASSERT_TRUE(test::CaptureFromScreen(form, caretShot));
  platform::SaveSurfaceAsPng(caretShot, std::string(QLX_SCREENSHOT_OUTPUT) + "/document_window_caret.png");
  const TDocView& view = form.View();
  const int32_t pageLeft = view.PageRect(0).Left - view.Scroll.X + view.Area.Left;
  const int32_t margin = 360 * 96 / 1440;  // \margl360 at 96 pixels per inch and 100 %
  TDocPos caret = doc.Caret;
  TCaretPoint point;
  ASSERT_TRUE(PosToPoint(form.View(), caret, point));
  const int32_t middleY = (point.Top + point.Bottom) / 2 - view.Scroll.Y + view.Area.Top;
  const int32_t caretX = pageLeft + margin;
  EXPECT_TRUE(IsDark(caretShot.PixelAt(caretX, middleY)) || IsDark(caretShot.PixelAt(caretX - 1, middleY)))
      << "no caret at x " << caretX << " caret " << doc.Caret.Par << "," << doc.Caret.Offset << " drawn at "
      << form.Caret().Bounds().Left << "," << form.Caret().Bounds().Top << " shown " << form.Caret().OnScreen();
  EXPECT_FALSE(IsDark(caretShot.PixelAt(caretX - 6, middleY)));

  Key(TDisplayKey::Up, 0, kXUp);
  Key(TDisplayKey::Home, 0, kXHome);
  Key(TDisplayKey::Right, Ctrl | Shift, kXRight);
  TSurface shot;
  ASSERT_TRUE(test::CaptureFromScreen(form, shot));
  TDocPos start = doc.Selection().GetRange(0).Start, end = doc.Selection().GetRange(0).End;
  TCaretPoint a, b;
  ASSERT_TRUE(PosToPoint(form.View(), start, a));
  ASSERT_TRUE(PosToPoint(form.View(), end, b));
  const int32_t rowY = a.Top + 2 - view.Scroll.Y + view.Area.Top;
  const int32_t tintedX = (a.X + b.X) / 2 - view.Scroll.X + view.Area.Left;
  const int32_t plainX = b.X + 40 - view.Scroll.X + view.Area.Left;
  EXPECT_NE(shot.PixelAt(tintedX, rowY), 0xFFFFFFu) << "no selection tint over the word";
  EXPECT_EQ(shot.PixelAt(plainX, rowY), 0xFFFFFFu) << "tint beyond the selection";
  EXPECT_TRUE(test::MatchesExpectedImage(shot, "ui/screenshots/expected", "document_window"));
}

// Alt+X turns the hexadecimal digits before the caret into their character and back; an
// input method's text arrives unit by unit, a character outside the first plane included.
TEST_F(DocumentWindowOnDisplayTest, CharacterCodesAndInputMethodText) {
  TDocForm& form = Form();
  ASSERT_TRUE(test::WaitExposed(form));
  ASSERT_TRUE(test::FocusInMainWindow(form));
  // The space typed below would have AutoCorrect capitalise "a263a"; this is about the codes.
  SetAutocorrectFlags(AutocorrectFlags() & ~AcFlag::AsYouType);
  TDoc& doc = Doc();
  const uint32_t kXX = 53;
  const struct {
    std::u16string Typed;
    bool AltX;
    std::u16string Expected;  // the start of the first paragraph afterwards
  } steps[] = {
      {u"a263a", true, u"a\u263A"},
      {u"", true, u"a263a"},
      {u" ", true, u"a263a0020"},  // a space becomes its code
      {u"", true, u"a263a "},     // six digits: the last four, 0020, name the space
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(testing::Message() << "step with " << step.Expected.size() << " units expected");
    test::TypeText(form, step.Typed);
    if (step.AltX) test::SendKey(form, TDisplayKey::X, test::DisplayModifier::Alt, kXX);
    EXPECT_EQ(TextOf(doc, 0).substr(0, step.Expected.size()), step.Expected)
        << "caret " << doc.Caret.Offset << " selected " << HasSelection(doc) << " from "
        << (HasSelection(doc) ? doc.Selection().GetRange(0).Start.Offset : -1) << " to "
        << (HasSelection(doc) ? doc.Selection().GetRange(0).End.Offset : -1);
  }
  test::CommitInputMethodText(form, u"\u00E9\U0001F600");
  EXPECT_EQ(TextOf(doc, 0).substr(0, 9), u"a263a \u00E9\U0001F600");
  EXPECT_EQ(doc.Caret.Offset, 9);
}

// A click puts the caret at the nearest character boundary; Shift+click selects from the
// caret to the clicked place.
TEST_F(DocumentWindowOnDisplayTest, ClicksPlaceTheCaretAndShiftClicksSelect) {
  TDocForm& form = Form();
  ASSERT_TRUE(test::WaitExposed(form));
  TDoc& doc = Doc();
  const TDocView& view = form.View();
  // Window points of text positions, from the layout: the middle of the character cell.
  auto pointOf = [&](int32_t par, int32_t offset) {
    TDocPos pos{par, offset, 0, 0};
    TCaretPoint p;
    EXPECT_TRUE(PosToPoint(form.View(), pos, p));
    return TPoint{p.X - view.Scroll.X + view.Area.Left, (p.Top + p.Bottom) / 2 - view.Scroll.Y + view.Area.Top};
  };
  const TPoint third = pointOf(2, 0);     // "Third one." starts
  const TPoint second = pointOf(1, 7);    // "Second |paragraph"
  test::ClickAt(form, second.X + 1, second.Y);
  EXPECT_EQ(doc.Caret.Par, 1);
  EXPECT_EQ(doc.Caret.Offset, 7);
  EXPECT_FALSE(HasSelection(doc));
  test::ClickAt(form, third.X + 1, third.Y, Shift);
  ASSERT_TRUE(HasSelection(doc));
  const TDocRange selected = doc.Selection().GetRange(0);
  EXPECT_EQ(selected.Start.Par, 1);
  EXPECT_EQ(selected.Start.Offset, 7);
  EXPECT_EQ(selected.End.Par, 1) << "up to the second paragraph's end, mark included";
  EXPECT_EQ(doc.Caret.Par, 2);
  EXPECT_EQ(doc.Caret.Offset, 0);
  // A click far left of the text, on the page, lands on the line's start.
  test::ClickAt(form, view.Area.Left + 12, second.Y);
  EXPECT_FALSE(HasSelection(doc));
  EXPECT_EQ(doc.Caret.Par, 1);
  EXPECT_EQ(doc.Caret.Offset, 0);
}

// The vertical bar's arrow scrolls the view by one line step: the window's pixels move and
// only the strip that came into view is painted; the caret moves with its text.
TEST_F(DocumentWindowOnDisplayTest, TheScrollBarMovesPixelsAndPaintsOnlyTheNewStrip) {
  TDocForm& form = Form();
  ASSERT_TRUE(test::WaitExposed(form));
  ASSERT_TRUE(test::FocusInMainWindow(form));
  TScrollBarExControl& control = form.VerticalScrollBar();
  TScrollBarEx& bar = control.Bar();
  ASSERT_TRUE(control.IsVisible());
  const int32_t last = form.View().ClampScroll({0, 1 << 30}).Y;  // the last origin
  EXPECT_EQ(bar.Max - bar.PageSize + 1, last) << "the bar's range is the view's";
  ASSERT_GT(last, 0) << "the page must be taller than the view";
  TSurface before;
  ASSERT_TRUE(test::CaptureFromScreen(form, before));
  const int32_t caretTop = form.Caret().Bounds().Top;
  const TSize size = control.ClientSize();
  test::ClickAt(control, size.Width / 2, size.Height - 3);
  const int32_t step = bar.SmallChange;
  EXPECT_EQ(form.View().Scroll.Y, step);
  EXPECT_EQ(bar.Position(), step);
  EXPECT_EQ(form.Painter().LastPainted().Bounds().Height(), step);
  EXPECT_EQ(form.Caret().Bounds().Top, caretTop - step);
  // On the screen the text moved up by the step.
  TSurface after;
  ASSERT_TRUE(test::CaptureFromScreen(form, after));
  const TViewArea& area = form.View().Area;
  int64_t differing = 0;
  for (int32_t y = area.Top; y + step < area.Top + area.Height - step; ++y)
    for (int32_t x = area.Left; x < area.Left + area.Width; ++x)
      if (after.PixelAt(x, y) != before.PixelAt(x, y + step)) ++differing;
  // Only the caret, which moved with the text, may differ.
  EXPECT_LT(differing, 60);

  // The wheel scrolls by lines (three per notch here, clamped at the document's end) and back.
  test::WheelAt(form, area.Left + 50, area.Top + 50, 1);
  EXPECT_EQ(form.View().Scroll.Y, std::min(last, step * 4));
  EXPECT_EQ(bar.Position(), form.View().Scroll.Y);
  test::WheelAt(form, area.Left + 50, area.Top + 50, -1);
  EXPECT_EQ(form.View().Scroll.Y, std::max(0, std::min(last, step * 4) - 3 * step));
}

// A document with lists opened from the command line shows every label left of its item's
// text: the numbers and bullets live in label paragraphs the loader must build, since the
// file's own label text is not kept.
TEST(OpenedListsOnDisplayTest, EveryItemShowsItsLabel) {
  test::TFakeHome home;
  const String file = test::PrivateFixtureCopy("data/rtf/list_labels.rtf");
  std::unique_ptr<TShellSession> session = test::StartTestShell({u"-dss", file}, platform::ApplicationMode::Windowed);
  InstallMessageBoxBackend(std::make_unique<THeadlessMessageBoxes>());
  test::SettleEvents();
  ASSERT_NE(GetActiveDoc(), nullptr);
  TDoc& doc = *GetActiveDoc();
  TDocForm& form = *GetDocDispatcher()->FormOf(doc);
  form.SetClientSize({500, 420});  // the whole list in view
  test::SettleEvents();
  ASSERT_TRUE(test::WaitExposed(form));
  TSurface shot;
  ASSERT_TRUE(test::CaptureFromScreen(form, shot));
  platform::SaveSurfaceAsPng(shot, std::string(QLX_SCREENSHOT_OUTPUT) + "/opened_list_labels.png");
  int32_t items = 0;
  for (int32_t par = 0; par <= doc.GetStoryEnd(TStory::Main); ++par) {
    if (GetParFormatField(doc.Paragraph(par).Format, TParProp::List) <= 0) continue;
    ++items;
    SCOPED_TRACE(par);
    TDocPos pos{par, 0, 0, 0};
    TCaretPoint caret;
    ASSERT_TRUE(PosToPoint(form.View(), pos, caret));
    const TPoint top = form.DocToWindowPoint({caret.X, caret.Top});
    const TPoint bottom = form.DocToWindowPoint({caret.X, caret.Bottom});
    // The label stands in the quarter inch before the text.
    int32_t ink = 0;
    for (int32_t y = top.Y; y < bottom.Y; ++y)
      for (int32_t x = top.X - 24; x < top.X - 1; ++x)
        if (x >= 0 && y >= 0 && x < shot.Width() && y < shot.Height() && IsDark(shot.PixelAt(x, y))) ++ink;
    EXPECT_GT(ink, 2) << "no label left of the item's text";
  }
  EXPECT_EQ(items, 5);
  test::StopTestShell(std::move(session));
}

}  // namespace
}  // namespace qlx

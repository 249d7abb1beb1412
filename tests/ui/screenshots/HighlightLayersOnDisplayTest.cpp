// The document window's highlight layers on a real display (Xvfb). Selecting "lantern" and
// letting the idle pass count it tints the other places that hold the word (in the body and
// in a table cell) in a checkerboard, and only while the option to highlight the instances
// is on; a new selection takes the tint away. A locked selection shows in diagonal stripes
// in Print Layout and Draft, in a table cell too, and Undo takes the stripes away. Every
// check compares the pixels on the screen before and after.
#include "engine/layout/view/ViewPainter.h"
#include "engine/model/document/CompoundFragment.h"
#include "engine/model/document/Doc.h"
#include "engine/model/paragraphs/Par.h"
#include "engine/operations/objects/RangeObjects.h"
#include "engine/operations/selection/SelectionModel.h"
#include "foundation/settings/OptionRecords.h"
#include "platform/Surface.h"
#include "tests/platform/screenshots/ScreenTesting.h"
#include "tests/support/FakeHome.h"
#include "tests/support/SurfacePng.h"
#include "tests/support/TestEnvironment.h"
#include "tests/ui/support/ShellTestSupport.h"
#include "ui/document/files/DocDispatcher.h"
#include "ui/document/keys/DocEditCommands.h"
#include "ui/document/window/DocForm.h"
#include "ui/commands/CommandManager.h"
#include "ui/shell/window/MainForm.h"
#include "ui/shell/idle/SelectedTextCounter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace qlx {
namespace {

using platform::TSurface;

constexpr uint32_t kInstanceHighlightOffBit = 0x10000;
constexpr int32_t kLockSelection = 5350, kDraftView = 8100, kPrintLayoutView = 8101;

// The nth place (0 first) that holds `word`, searched paragraph by paragraph.
TDocRange NthPlaceOf(TDoc& doc, const char16_t* word, int nth) {
  const String wanted(word);
  for (int32_t par = 0; par < doc.ParagraphCount(); ++par) {
    const String text = doc.Paragraph(par).PlainText();
    for (size_t at = text.find(wanted); at != String::npos; at = text.find(wanted, at + 1))
      if (nth-- == 0) {
        const auto start = static_cast<int32_t>(at);
        return TDocRange{TDocPos{par, start}, TDocPos{par, start + static_cast<int32_t>(wanted.size())}};
      }
  }
  ADD_FAILURE() << "no such place";
  return {};
}

// The share of the pixels inside the range's rectangles (window pixels) that differ between
// the two captures; -1 when the range shows nowhere.
double ChangedShare(TDocForm& form, const TDocRange& range, const TSurface& before, const TSurface& after) {
  TCompoundFragment fragment;
  fragment.SetCount(0);
  fragment.AppendRange(range);
  const TViewArea& area = form.ViewArea();
  int64_t changed = 0, total = 0;
  for (const TRect& r : form.Painter().HighlightRects(fragment))
    for (int32_t y = r.Top + area.Top; y < r.Bottom + area.Top; ++y)
      for (int32_t x = r.Left + area.Left; x < r.Right + area.Left; ++x) {
        if (x < 0 || y < 0 || x >= before.Width() || y >= before.Height() || x >= after.Width() || y >= after.Height())
          continue;
        ++total;
        if ((before.PixelAt(x, y) & 0xFFFFFF) != (after.PixelAt(x, y) & 0xFFFFFF)) ++changed;
      }
  return total == 0 ? -1.0 : double(changed) / double(total);
}

void SaveShot(const TSurface& shot, const std::string& name) {
  std::filesystem::create_directories(QLX_SCREENSHOT_OUTPUT);
  test::WriteSurfacePng(shot, std::string(QLX_SCREENSHOT_OUTPUT) + "/" + name + ".png");
}

class HighlightLayersOnDisplayTest : public testing::Test {
 protected:
  void SetUp() override {
    FlagsBefore = EditOptions().Flags;
    EditOptions().Flags &= ~kInstanceHighlightOffBit;
    Session = test::StartTestShell({u"-dss", test::PrivateFixtureCopy("data/rtf/highlight_layers.rtf")},
                                   platform::ApplicationMode::Windowed);
    test::SettleEvents();
    ASSERT_TRUE(test::WaitExposed(*GetMainForm()));
    test::ResizeFromOutside(*GetMainForm(), 900, 700);
    test::SettleEvents();
    Form().SetClientSize({760, 480});
    test::SettleEvents();
  }
  void TearDown() override {
    test::StopTestShell(std::move(Session));
    EditOptions().Flags = FlagsBefore;
  }
  TDocForm& Form() { return *GetDocDispatcher()->FormOf(*GetActiveDoc()); }
  TDoc& Doc() { return *GetActiveDoc(); }
  void Select(const TDocRange& r) { SetSelection(Doc(), r.Start.Par, r.Start.Offset, 0, r.End.Offset, r.End.Par); }
  // A selection as the mouse or the keyboard makes it: the window repaints after it.
  void SelectAndShow(const TDocRange& r) {
    Select(r);
    Form().RepaintView();
  }
  // The idle pass runs to the end of the count, as the program's own loop would run it.
  void CountToTheEnd() {
    RunIdlePass();  // sees the new selection: a count that ended before may still stand
    test::IdleUntil([] { return SelectedTextCounter().Cursor == SelectedTextCount::Finished; },
                    "the end of the selected text's count");
    ASSERT_EQ(SelectedTextCounter().Cursor, SelectedTextCount::Finished);
    test::WaitForIdle();
  }
  // What the window shows once the idle pass has done the repaints it scheduled.
  void Shot(TSurface& out) {
    RunIdlePass();
    test::WaitForIdle();
    EXPECT_TRUE(test::CaptureFromScreen(Form(), out));
  }

  test::TFakeHome Home;
  std::unique_ptr<TShellSession> Session;
  uint32_t FlagsBefore = 0;
};

// The other instances light up in a checkerboard: about half their pixels change; the
// selected one and a word that is no instance are not touched by that layer.
TEST_F(HighlightLayersOnDisplayTest, OtherInstancesOfTheSelectedWordAreTintedWhileTheOptionIsOn) {
  TDoc& doc = Doc();
  const TDocRange selected = NthPlaceOf(doc, u"lantern", 0);
  const TDocRange others[] = {NthPlaceOf(doc, u"lantern", 1), NthPlaceOf(doc, u"lantern", 2),
                              NthPlaceOf(doc, u"lantern", 3)};
  ASSERT_GT(others[2].Start.Par, others[1].Start.Par) << "the third instance lies in the table cell";
  const TDocRange plain = NthPlaceOf(doc, u"plain", 0);

  for (const bool optionOn : {true, false}) {
    SCOPED_TRACE(optionOn ? "option on" : "option off");
    // The picture before: the word selected while the option is off, so nothing is counted.
    EditOptions().Flags |= kInstanceHighlightOffBit;
    SelectAndShow(selected);
    TSurface before;
    Shot(before);
    if (optionOn) EditOptions().Flags &= ~kInstanceHighlightOffBit;
    if (optionOn) {
      CountToTheEnd();
    } else {
      for (int pass = 0; pass < 20; ++pass) RunIdlePass();
      EXPECT_EQ(SelectedTextCounter().Cursor, SelectedTextCount::Off) << "nothing is counted";
    }
    TSurface after;
    Shot(after);
    if (optionOn) SaveShot(after, "selected_text_instances");
    for (const TDocRange& other : others) {
      const double share = ChangedShare(Form(), other, before, after);
      ASSERT_GE(share, 0.0) << "the instance is on the screen";
      if (optionOn) {
        EXPECT_GT(share, 0.3) << "paragraph " << other.Start.Par;
      } else {
        EXPECT_EQ(share, 0.0) << "paragraph " << other.Start.Par;
      }
    }
    EXPECT_EQ(ChangedShare(Form(), plain, before, after), 0.0);
    EXPECT_EQ(ChangedShare(Form(), selected, before, after), 0.0) << "the selection keeps its own tint";
    if (!optionOn) continue;
    // A selection elsewhere stops the highlight, which repaints: the former instances lose
    // their tint.
    Select(plain);
    TSurface moved;
    Shot(moved);
    for (const TDocRange& other : others) EXPECT_EQ(ChangedShare(Form(), other, before, moved), 0.0);
    Select(selected);
    CountToTheEnd();
    TSurface again;
    Shot(again);
    EXPECT_GT(ChangedShare(Form(), others[0], before, again), 0.3) << "the next count brings it back";
  }
}

// A locked selection shows in diagonal stripes (a third of its pixels) once the selection has
// moved away, in both views and in a table cell; Undo removes the lock and its stripes.
TEST_F(HighlightLayersOnDisplayTest, ALockedSelectionIsStripedUntilUndone) {
  const struct {
    const char* Name;
    int32_t ViewCommand;
    int Nth;  // which "Guarded words": 0 in the table cell, 1 in the body
  } cases[] = {
      {"print layout, body", kPrintLayoutView, 1},
      {"draft, table cell", kDraftView, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    ASSERT_TRUE(ExecuteCommand(c.ViewCommand));
    TDoc& doc = Doc();
    const TDocRange guarded = c.Nth == 0 ? NthPlaceOf(doc, u"guarded cell words", 0) : NthPlaceOf(doc, u"Guarded words", 0);
    const TDocRange away = NthPlaceOf(doc, u"plain", 0);
    SelectAndShow(away);
    TSurface before;
    Shot(before);
    Select(guarded);
    ASSERT_TRUE(ExecuteCommand(kLockSelection)) << GetCommandManager()->GetUnavailableReasonText();
    ASSERT_FALSE(IsRangeEmpty(LockedRanges(doc).GetRange(0)));
    SelectAndShow(away);
    TSurface locked;
    Shot(locked);
    SaveShot(locked, std::string("locked_selection_") + (c.ViewCommand == kDraftView ? "draft" : "print_layout"));
    const double share = ChangedShare(Form(), guarded, before, locked);
    EXPECT_GT(share, 0.2);
    EXPECT_LT(share, 0.5) << "stripes, not the selection's full tint";
    EXPECT_EQ(ChangedShare(Form(), NthPlaceOf(doc, u"line.", 0), before, locked), 0.0)
        << "the text after the lock stays drawn where it was";

    ASSERT_TRUE(ExecuteCommand(EditCmd::Undo));
    SelectAndShow(away);
    TSurface undone;
    Shot(undone);
    EXPECT_EQ(ChangedShare(Form(), guarded, before, undone), 0.0);
  }
}

}  // namespace
}  // namespace qlx

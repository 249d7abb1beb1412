// Unsaved work on a real display (Xvfb): documents typed into through the toolkit's key
// path, the main window closed through the toolkit's close path, and the document bar
// captured from the screen.
#include "engine/model/document/Doc.h"
#include "foundation/forms/MessageDialogs.h"
#include "platform/Application.h"
#include "platform/Surface.h"
#include "platform/Unicode.h"
#include "tests/ui/support/BoardOnDisplay.h"
#include "tests/platform/screenshots/ScreenTesting.h"
#include "tests/support/FakeHome.h"
#include "tests/support/TestEnvironment.h"
#include "tests/ui/support/ShellTestSupport.h"
#include "ui/document/files/DocDispatcher.h"
#include "ui/document/window/DocForm.h"
#include "ui/shell/window/DocBar.h"
#include "ui/shell/window/MainForm.h"
#include "ui/shell/startup/ShellStartup.h"
#include "tests/support/ScriptedBoxes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qlx {
namespace {

class WorkSafetyOnDisplayTest : public testing::Test {
 protected:
  void Start(const std::vector<std::string>& fixtures) {
    std::vector<String> arguments = {u"-dss"};
    for (const std::string& fixture : fixtures) arguments.push_back(test::PrivateFixtureCopy(fixture));
    Session = test::StartTestShell(arguments, platform::ApplicationMode::Windowed);
    Boxes = test::InstallHeadlessBoxes();
    ASSERT_TRUE(test::WaitExposed(*GetMainForm()));
    test::SettleEvents();
    // The board a new user finds open is closed, so the image shows the bars and documents alone.
    test::CloseControlBoardAtStart();
  }
  void TearDown() override {
    test::StopTestShell(std::move(Session));
  }

  // Activates the document's window and types into it as the keyboard does.
  void TypeInto(TDoc& doc, const std::u16string& text) {
    TDocForm& form = *Session->Documents->FormOf(doc);
    form.Activate();
    test::SettleEvents();
    test::TypeText(form, text);
    test::SettleEvents();
  }

  test::TFakeHome Home;
  std::unique_ptr<TShellSession> Session;
  THeadlessMessageBoxes* Boxes = nullptr;
};

// Two modified documents: closing the main window asks about each, the last opened first;
// Cancel on the second keeps the program (and both documents) open; "No" to both ends it.
TEST_F(WorkSafetyOnDisplayTest, ClosingTheMainWindowAsksForEachModifiedDocument) {
  Start({"data/rtf/char_format.rtf", "data/rtf/small_text.rtf"});
  const std::vector<TDoc*> docs = Session->Documents->Documents();
  ASSERT_EQ(docs.size(), 2u);
  TypeInto(*docs[0], u"ab");
  TypeInto(*docs[1], u"cd");
  ASSERT_TRUE(docs[0]->Modified() && docs[1]->Modified());
  const std::vector<std::string> questions = {"Save changes to \"" + platform::Utf16ToUtf8(docs[1]->FileName) + "\"?",
                                              "Save changes to \"" + platform::Utf16ToUtf8(docs[0]->FileName) + "\"?"};

  Boxes->Script = {ModalResult::No, ModalResult::Cancel};
  test::CloseFromOutside(*GetMainForm());
  test::SettleEvents();
  ASSERT_EQ(Boxes->Shown.size(), 2u);
  EXPECT_EQ(Boxes->Shown[0].Text, questions[0]);
  EXPECT_EQ(Boxes->Shown[1].Text, questions[1]);
  EXPECT_TRUE(GetMainForm()->IsVisible());
  EXPECT_EQ(Session->Documents->Documents().size(), 2u);

  Boxes->Shown.clear();
  Boxes->Script = {ModalResult::No, ModalResult::No};
  bool safetyFired = false;
  test::TOneShotTimer safety(5000, [&] {
    safetyFired = true;
    platform::QuitMessageLoop(1);
  });
  platform::PostTask([] { test::CloseFromOutside(*GetMainForm()); });
  EXPECT_EQ(platform::RunMessageLoop(), 0);
  EXPECT_FALSE(safetyFired);
  ASSERT_EQ(Boxes->Shown.size(), 2u);
  EXPECT_EQ(Boxes->Shown[0].Text, questions[0]);
  EXPECT_EQ(Boxes->Shown[1].Text, questions[1]);
  EXPECT_FALSE(GetMainForm()->IsVisible());
}

// Four documents, two of them modified: one button each, in opening order, the modified
// names in red; a click on a button activates its document, Ctrl-clicks select documents.
TEST_F(WorkSafetyOnDisplayTest, TheDocumentBarShowsEveryDocumentAndItsState) {
  Start({"data/rtf/char_format.rtf", "data/rtf/small_text.rtf", "data/rtf/notes.rtf", "data/rtf/fields.rtf"});
  const std::vector<TDoc*> docs = Session->Documents->Documents();
  ASSERT_EQ(docs.size(), 4u);
  TypeInto(*docs[1], u"x");
  TypeInto(*docs[3], u"y");
  UpdateUI();
  test::SettleEvents();
  TMainForm& form = *GetMainForm();
  TDocBar& bar = form.DocBar();
  ASSERT_TRUE(bar.IsVisible());
  ASSERT_EQ(bar.Documents(), docs);

  // Ctrl-clicks on the first and third buttons select both (the active fourth joins first).
  const auto centre = [&](size_t i) {
    const TRect r = bar.Layout().Buttons[i];
    return TPoint{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
  };
  test::ClickAt(bar, centre(0).X, centre(0).Y, test::DisplayModifier::Ctrl);
  test::SettleEvents();
  EXPECT_EQ(Session->Documents->ActiveDoc(), docs[0]);
  EXPECT_EQ(bar.Selected(), (std::vector<TDoc*>{docs[0], docs[3]}));
  test::ClickAt(bar, centre(2).X, centre(2).Y, test::DisplayModifier::Ctrl);
  UpdateUI();
  test::SettleEvents();
  EXPECT_EQ(bar.Selected(), (std::vector<TDoc*>{docs[0], docs[2], docs[3]}));

  platform::TSurface shot;
  ASSERT_TRUE(test::CaptureFromScreen(form, shot));
  const TRect barBounds = bar.Bounds();
  // Red caption pixels lie only on the buttons of the modified documents.
  for (size_t i = 0; i < docs.size(); ++i) {
    SCOPED_TRACE(i);
    TRect r = bar.Layout().Buttons[i];
    int red = 0;
    for (int32_t y = r.Top; y < r.Bottom; ++y)
      for (int32_t x = r.Left; x < r.Right; ++x) {
        const uint32_t p = shot.PixelAt(barBounds.Left + x, barBounds.Top + y);
        if (((p >> 16) & 0xFF) > 180 && ((p >> 8) & 0xFF) < 90 && (p & 0xFF) < 90) ++red;
      }
    EXPECT_EQ(red > 0, docs[i]->Modified());
  }
  EXPECT_TRUE(test::MatchesExpectedImage(shot, "ui/screenshots/expected", "document_bar"));
}

}  // namespace
}  // namespace qlx

// Two documents open in the real program, the Control Board shown as a new user finds it:
// whichever way the user brings a document forward (its button on the document bar, its
// entry in the Window menu, a click into its window), what is typed, the editing commands,
// Undo and Redo all go to the document the view shows. Each saved file holds exactly its
// own edits, and the screen shows what a fresh open of the saved files shows.
#include "tests/support/ProgramOnDisplay.h"
#include "tests/support/SurfacePng.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace qlx {
namespace {

using namespace std::chrono_literals;
using test::TProgramOnDisplay;

// Window points of the default layout on a 1280 x 800 screen with two documents open: the
// document bar's buttons at the bottom of the document area (in the order of opening), and
// the part of the document area that shows the page (below the ruler, left of the scroll
// bar, above the document bar).
constexpr int32_t kBarY = 743, kBarButtonX[2] = {85, 258};
constexpr TRect kPageView{262, 160, 1262, 722};
// The two windows tiled side by side: their points in the text, and the part of the area that
// shows their pages (below their captions and rulers, above their scroll bars).
constexpr int32_t kTiledTextX[2] = {500, 1020}, kTiledTextY = 380;
constexpr TRect kTiledViews{262, 185, 1262, 700};
// A stretch of the first tiled window's caption strip (dark), where the untiled window shows
// the light strip above its ruler.
constexpr TRect kTiledCaption{600, 130, 640, 131};

std::string FileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void SaveShot(const platform::TSurface& shot, const std::string& name) {
  std::filesystem::create_directories(QLX_SCREENSHOT_OUTPUT);
  test::WriteSurfacePng(shot, std::string(QLX_SCREENSHOT_OUTPUT) + "/" + name + ".png");
}

// The page part of the main window as the screen shows it.
bool GrabPageView(TProgramOnDisplay& program, const TRect& view, platform::TSurface& out) {
  platform::TSurface whole;
  if (!program.Grab(program.MainWindow(), whole)) return false;
  if (!out.Allocate(view.Width(), view.Height())) return false;
  for (int32_t y = 0; y < view.Height(); ++y)
    for (int32_t x = 0; x < view.Width(); ++x) out.Row(y)[x] = whole.PixelAt(view.Left + x, view.Top + y);
  return true;
}

int32_t DifferingPixels(const platform::TSurface& a, const platform::TSurface& b) {
  int32_t differing = 0;
  for (int32_t y = 0; y < a.Height(); ++y)
    for (int32_t x = 0; x < a.Width(); ++x) differing += (a.Row(y)[x] & 0xFFFFFF) != (b.Row(y)[x] & 0xFFFFFF);
  return differing;
}

// The fresh program shows the pages of the edited one once it has painted them: the caret may
// blink on in one picture and off in the other, nothing else may differ.
void ExpectTheSamePages(TProgramOnDisplay& fresh, const TRect& view, const platform::TSurface& edited,
                        const std::string& name) {
  constexpr int32_t kCaretPixels = 40;
  platform::TSurface reopened;
  const bool same = test::WaitUntil(
      [&] { return GrabPageView(fresh, view, reopened) && DifferingPixels(edited, reopened) <= kCaretPixels; }, 20s);
  EXPECT_TRUE(same) << "the fresh open of the saved files shows other pages";
  if (!same) {
    SaveShot(edited, name + "_edited");
    SaveShot(reopened, name + "_reopened");
  }
}

bool HasPopup(const std::vector<test::TProgramWindow>& windows) {
  return std::any_of(windows.begin(), windows.end(), [](const test::TProgramWindow& w) { return w.Popup; });
}

// The Window menu opened by its access key, and the item of the key chosen once the menu is
// up (a key sent before would go to the document); then a wait until the menu has gone.
void ChooseFromWindowMenu(TProgramOnDisplay& program, const std::string& item) {
  program.Keys("alt+w");
  EXPECT_TRUE(program.WaitForWindows(HasPopup)) << "Alt+W opened no menu";
  program.Keys(item);
  EXPECT_TRUE(program.WaitForWindows([](const auto& windows) { return !HasPopup(windows); })) << "the menu stayed";
}

// Window > Tile Vertically, and a wait until the first window's caption strip shows where the
// page's ruler was.
void TileWindows(TProgramOnDisplay& program) {
  ChooseFromWindowMenu(program, "v");
  const bool tiled = test::WaitUntil([&] {
    platform::TSurface whole;
    if (!program.Grab(program.MainWindow(), whole)) return false;
    for (int32_t x = kTiledCaption.Left; x < kTiledCaption.Right; ++x) {
      const uint32_t p = whole.PixelAt(x, kTiledCaption.Top);
      if (((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF) > 3 * 150) return false;
    }
    return true;
  }, 20s);
  EXPECT_TRUE(tiled) << "the windows were not tiled";
}

// The ways a user brings the first or the second document forward.
enum class TSwitch { DocumentBar, WindowMenu, Click };

class DocumentSwitchOnDisplayTest : public testing::Test {
 protected:
  void SetUp() override {
    Folder = test::MakeScratchFolder();
    Paths[0] = Folder + "/a.rtf";
    Paths[1] = Folder + "/b.rtf";
    std::ofstream(Paths[0]) << "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs24 Alpha text\\par}";
    std::ofstream(Paths[1]) << "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs24 Bravo text\\par}";
  }
  void TearDown() override {
    if (HasFailure() && Program) {
      platform::TSurface screen;
      if (Program->GrabScreen(screen)) SaveShot(screen, testing::UnitTest::GetInstance()->current_test_info()->name());
      std::printf("%s\n", Program->Output().c_str());
    }
  }
  TProgramOnDisplay& Start() {
    Program = std::make_unique<TProgramOnDisplay>(test::TProgramStart{.Arguments = {Paths[0], Paths[1]}});
    EXPECT_TRUE(Program->WaitForMainWindow()) << Program->Output();
    EXPECT_TRUE(Program->WaitForTitle("b.rtf")) << Program->Title(Program->MainWindow());
    return *Program;
  }
  // Brings document 0 (a) or 1 (b) forward; the caption names it.
  void Bring(TSwitch way, int index) {
    TProgramOnDisplay& program = *Program;
    switch (way) {
      case TSwitch::DocumentBar: program.Click(program.MainWindow(), kBarButtonX[index], kBarY); break;
      case TSwitch::WindowMenu: ChooseFromWindowMenu(program, std::to_string(index + 1)); break;
      case TSwitch::Click: program.Click(program.MainWindow(), kTiledTextX[index], kTiledTextY); break;
    }
    EXPECT_TRUE(program.WaitForTitle(index == 0 ? "a.rtf" : "b.rtf")) << program.Title(program.MainWindow());
  }
  // A word typed at the end, made upper case (Shift+F3), that undone (Ctrl+Z) and done again
  // (Ctrl+Y): the word stays, in capitals.
  void EditWord(const std::string& word) {
    TProgramOnDisplay& program = *Program;
    program.Keys("ctrl+End");
    program.Type(" " + word);
    program.Keys("ctrl+shift+Left shift+F3 ctrl+z ctrl+y End");
  }
  void SaveBoth() {
    for (int index = 0; index < 2; ++index) {
      const auto before = std::filesystem::last_write_time(Paths[index]);
      Bring(TSwitch::WindowMenu, index);
      Program->Keys("ctrl+s");
      EXPECT_TRUE(test::WaitUntil([&] { return std::filesystem::last_write_time(Paths[index]) != before; }, 20s))
          << "the save of " << Paths[index] << " did not come";
    }
  }
  std::string Folder;
  std::string Paths[2];
  std::unique_ptr<TProgramOnDisplay> Program;
};

// The document bar and the Window menu bring each document forward in turn; the edits of
// each go to it alone, and the page shown is the page a fresh open of the saved files shows.
TEST_F(DocumentSwitchOnDisplayTest, TheBarAndTheWindowMenuSendEveryEditToTheShownDocument) {
  TProgramOnDisplay& program = Start();
  for (const TSwitch way : {TSwitch::DocumentBar, TSwitch::WindowMenu})
    for (const int index : {0, 1}) {
      SCOPED_TRACE(testing::Message() << "way " << static_cast<int>(way) << ", document " << index);
      Bring(way, index);
      EditWord(way == TSwitch::DocumentBar ? "bar" : "menu");
    }
  SaveBoth();
  EXPECT_NE(FileText(Paths[0]).find("Alpha text BAR MENU"), std::string::npos) << FileText(Paths[0]);
  EXPECT_NE(FileText(Paths[1]).find("Bravo text BAR MENU"), std::string::npos) << FileText(Paths[1]);

  // The bar brings the first document forward; the page shows its text from the top.
  Bring(TSwitch::DocumentBar, 0);
  program.Keys("ctrl+Home");
  platform::TSurface edited;
  ASSERT_TRUE(GrabPageView(program, kPageView, edited));

  // A fresh start with the saved files, the first one brought forward by the Window menu.
  TProgramOnDisplay& fresh = Start();
  Bring(TSwitch::WindowMenu, 0);
  ExpectTheSamePages(fresh, kPageView, edited, "document_switch");
}

// Tiled side by side, a click into a window brings its document forward as the bar and the
// Window menu do; each window shows what a fresh open of its saved file shows.
TEST_F(DocumentSwitchOnDisplayTest, AClickIntoATiledWindowSendsEveryEditToItsDocument) {
  TProgramOnDisplay& program = Start();
  TileWindows(program);
  for (const TSwitch way : {TSwitch::Click, TSwitch::DocumentBar, TSwitch::WindowMenu})
    for (const int index : {0, 1}) {
      SCOPED_TRACE(testing::Message() << "way " << static_cast<int>(way) << ", document " << index);
      Bring(way, index);
      EditWord(way == TSwitch::Click ? "click" : way == TSwitch::DocumentBar ? "bar" : "menu");
    }
  SaveBoth();
  EXPECT_NE(FileText(Paths[0]).find("Alpha text CLICK BAR MENU"), std::string::npos) << FileText(Paths[0]);
  EXPECT_NE(FileText(Paths[1]).find("Bravo text CLICK BAR MENU"), std::string::npos) << FileText(Paths[1]);

  for (const int index : {0, 1}) {
    Bring(TSwitch::WindowMenu, index);
    program.Keys("ctrl+Home");
  }
  platform::TSurface edited;
  ASSERT_TRUE(GrabPageView(program, kTiledViews, edited));

  TProgramOnDisplay& fresh = Start();
  TileWindows(fresh);
  Bring(TSwitch::WindowMenu, 0);
  Bring(TSwitch::WindowMenu, 1);
  ExpectTheSamePages(fresh, kTiledViews, edited, "document_switch_tiled");
}

}  // namespace
}  // namespace qlx

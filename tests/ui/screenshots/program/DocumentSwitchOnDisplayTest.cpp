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

// The saved file without what every save changes: the time of the save (the revision time,
// to the minute) and the count of saves (the version).
std::string WithoutSaveTime(std::string text) {
  for (const char* group : {"{\\revtim", "{\\version"}) {
    const size_t at = text.find(group);
    if (at != std::string::npos) text.erase(at, text.find('}', at) + 1 - at);
  }
  return text;
}

size_t Occurrences(const std::string& text, const std::string& part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
  return count;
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

// A menu of the menu bar opened by its access key ("alt+w"), and the item of the key chosen
// once the menu is up (a key sent before would go to the document); then a wait until the
// menu has gone.
void ChooseFromMenu(TProgramOnDisplay& program, const std::string& menu, const std::string& item) {
  program.Keys(menu);
  EXPECT_TRUE(program.WaitForWindows(HasPopup)) << menu << " opened no menu";
  program.Keys(item);
  EXPECT_TRUE(program.WaitForWindows([](const auto& windows) { return !HasPopup(windows); }))
      << "the menu stayed after " << menu << " " << item;
}

void ChooseFromWindowMenu(TProgramOnDisplay& program, const std::string& item) {
  ChooseFromMenu(program, "alt+w", item);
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

// Zoom Whole Page (Ctrl+Shift+K, 1) in the shown window, and a wait until the tiled windows
// show it: the window's picture changes whole.
void ZoomWholePage(TProgramOnDisplay& program) {
  constexpr int32_t kZoomChangesPixels = 2000;
  platform::TSurface before, after;
  ASSERT_TRUE(GrabPageView(program, kTiledViews, before));
  program.Keys("ctrl+shift+k 1");
  EXPECT_TRUE(test::WaitUntil(
      [&] { return GrabPageView(program, kTiledViews, after) && DifferingPixels(before, after) > kZoomChangesPixels; },
      20s))
      << "the window was not zoomed to the whole page";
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
  // Ctrl+S on the shown document (index); waits for the file to be written and the caption
  // to lose its mark of unsaved changes, and gives the saved file without its save time.
  std::string SaveShown(int index) {
    const auto before = std::filesystem::last_write_time(Paths[index]);
    Program->Keys("ctrl+s");
    EXPECT_TRUE(test::WaitUntil([&] { return std::filesystem::last_write_time(Paths[index]) != before; }, 20s))
        << "the save of " << Paths[index] << " did not come";
    EXPECT_TRUE(Program->WaitForTitle(std::string(index == 0 ? "a.rtf" : "b.rtf") + " - "))
        << Program->Title(Program->MainWindow());
    return WithoutSaveTime(FileText(Paths[index]));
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

// An editing command as a user gives it: a word typed at the end of the shown document (and
// keys that select it or set the caret), then the command by its hot keys or from a menu of
// the menu bar. The command's effect shows in the saved file: a text found more often after
// it (Grows) or less often (Shrinks); a command whose text depends on the day only changes
// the file.
struct TEditingCommand {
  const char* Name;
  const char* Word;
  const char* Setup;
  const char* Menu;  // the menu bar's access key, or empty for a hot key
  const char* Keys;
  const char* Grows;
  const char* Shrinks;
};

constexpr TEditingCommand kEditingCommands[] = {
    {"Bold", "bold", "ctrl+shift+Left", "", "ctrl+b", "\\b", ""},
    {"Format > Italic", "italic", "ctrl+shift+Left", "alt+o", "i", "\\i", ""},
    {"Delete", "xdelete", "ctrl+Left", "", "Delete", "", "xdelete"},
    {"Backspace", "backspacex", "", "", "BackSpace", "", "backspacex"},
    {"Enter", "enterline", "Left Left Left Left", "", "Return", "", "enterline"},
    {"Tab", "tabbed", "ctrl+Left", "", "Tab", "\\tab", ""},
    {"Cut", "scissors", "ctrl+shift+Left", "", "ctrl+x", "", "scissors"},
    {"Paste", "pasted ", "", "", "ctrl+v", "scissors", ""},
    {"Insert > Line Break", "broken", "", "alt+i", "r", "\\line", ""},
    {"Format > Center", "centre", "", "alt+o", "c", "\\qc", ""},
    {"Insert Date", "dated ", "", "", "alt+shift+d", "", ""},
    {"Uppercase", "upper", "ctrl+shift+Left", "", "shift+F3", "UPPER", ""},
};

// With the windows tiled, each command goes to the first or the second document, brought
// forward in turn by the document bar, the Window menu and a click into its window. The
// command changes the shown document's saved file as it should and nothing else: the other
// document keeps no unsaved change and its file stays byte for byte. Undo (Ctrl+Z or Edit >
// Undo) gives back the file saved before the command, Redo (Ctrl+Y or Edit > Redo) the file
// saved after it; at the end each window shows what a fresh open of its saved file shows.
TEST_F(DocumentSwitchOnDisplayTest, EveryEditingCommandUndoAndRedoActOnTheShownDocument) {
  TProgramOnDisplay& program = Start();
  TileWindows(program);
  std::string saved[2] = {FileText(Paths[0]), FileText(Paths[1])};
  constexpr TSwitch kWays[] = {TSwitch::DocumentBar, TSwitch::WindowMenu, TSwitch::Click};
  int step = 0;
  for (const TEditingCommand& command : kEditingCommands) {
    const int index = step % 2, other = 1 - index;
    const TSwitch way = kWays[step % 3];
    const bool byMenu = step % 2 == 1;
    ++step;
    SCOPED_TRACE(testing::Message() << command.Name << " in document " << index << ", brought forward by way "
                                    << static_cast<int>(way));
    Bring(way, index);
    // The document comes forward without unsaved changes: the last command on the other one
    // did not reach it.
    EXPECT_TRUE(program.WaitForTitle(std::string(index == 0 ? "a.rtf" : "b.rtf") + " - "))
        << program.Title(program.MainWindow());
    program.Keys("ctrl+End");
    program.Type(std::string(" ") + command.Word);
    if (*command.Setup) program.Keys(command.Setup);
    const std::string before = SaveShown(index);
    if (*command.Menu)
      ChooseFromMenu(program, command.Menu, command.Keys);
    else
      program.Keys(command.Keys);
    const std::string after = SaveShown(index);
    EXPECT_NE(after, before) << "the command changed nothing";
    if (*command.Grows) {
      EXPECT_GT(Occurrences(after, command.Grows), Occurrences(before, command.Grows)) << after;
    }
    if (*command.Shrinks) {
      EXPECT_LT(Occurrences(after, command.Shrinks), Occurrences(before, command.Shrinks)) << after;
    }
    EXPECT_EQ(WithoutSaveTime(FileText(Paths[other])), WithoutSaveTime(saved[other]))
        << "the other document's file changed";

    if (byMenu)
      ChooseFromMenu(program, "alt+e", "u");
    else
      program.Keys("ctrl+z");
    EXPECT_EQ(SaveShown(index), before) << "Undo did not give back the file saved before the command";
    if (byMenu)
      ChooseFromMenu(program, "alt+e", "r");
    else
      program.Keys("ctrl+y");
    EXPECT_EQ(SaveShown(index), after) << "Redo did not give back the file saved after the command";
    saved[index] = FileText(Paths[index]);
  }

  // Both windows zoomed to the whole page, so that how far the typing scrolled the narrow
  // windows sideways does not count; the caret then goes to the start.
  for (const int index : {0, 1}) {
    Bring(TSwitch::WindowMenu, index);
    EXPECT_TRUE(program.WaitForTitle(std::string(index == 0 ? "a.rtf" : "b.rtf") + " - "))
        << "a command left an unsaved change in document " << index;
    ZoomWholePage(program);
    program.Keys("ctrl+Home");
  }
  platform::TSurface edited;
  ASSERT_TRUE(GrabPageView(program, kTiledViews, edited));
  TProgramOnDisplay& fresh = Start();
  TileWindows(fresh);
  for (const int index : {0, 1}) {
    Bring(TSwitch::WindowMenu, index);
    ZoomWholePage(fresh);
    fresh.Keys("ctrl+Home");
  }
  ExpectTheSamePages(fresh, kTiledViews, edited, "document_switch_commands");
}

}  // namespace
}  // namespace qlx

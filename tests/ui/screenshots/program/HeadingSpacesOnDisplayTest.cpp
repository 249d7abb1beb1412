// The wide spaces (Insert Em Space, Insert En Space, Insert 1/4 Em Space) given by their hot
// keys in the real program at the start of a bold heading: Undo gives back the file saved
// before, and Redo the file saved right after the insertion, byte for byte, so the space keeps
// the face the insertion chose for it. The keys are the user's own, stored as the Hot Keys
// dialog stores them.
#include "tests/support/ProgramOnDisplay.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace qlx {
namespace {

using namespace std::chrono_literals;
using test::TProgramOnDisplay;

// Insert Em Space (3025) on Ctrl+Shift+F9, Insert En Space (3026) on Ctrl+Shift+F10 and
// Insert 1/4 Em Space (3027) on Ctrl+Shift+F11: override records {command, 1, key} and the
// terminator, little-endian.
constexpr char kSpaceHotKeys[] =
    "[General]\r\nHotKeyOverridesEx="
    "d10b00000100000005780000d20b00000100000005790000d30b000001000000057a000000000000\r\n";

std::string HeadingFileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The file without its information group: each save writes the save count and the time anew.
std::string WithoutSaveInformation(std::string text) {
  const size_t start = text.find("{\\info");
  const size_t end = start == std::string::npos ? start : text.find("}}", start);
  if (end != std::string::npos) text.erase(start, end + 2 - start);
  return text;
}

// Ctrl+S, and a wait until the file has been written anew and the caption has lost its mark of
// unsaved changes.
std::string SaveHeadingFile(TProgramOnDisplay& program, const std::string& path) {
  const auto written = std::filesystem::last_write_time(path);
  program.Keys("ctrl+s");
  EXPECT_TRUE(test::WaitUntil([&] { return std::filesystem::last_write_time(path) != written; }, 60s))
      << "the save did not come";
  EXPECT_TRUE(program.WaitForTitle("heading.rtf - ")) << program.Title(program.MainWindow());
  return WithoutSaveInformation(HeadingFileText(path));
}

TEST(HeadingSpacesOnDisplayTest, RedoOfAWideSpaceAtTheStartOfAHeadingGivesTheInsertedFileBack) {
  const std::string path = test::MakeScratchFolder() + "/heading.rtf";
  std::ofstream(path, std::ios::binary)
      << "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Times New Roman;}{\\f1 Arial;}}"
         "{\\stylesheet{\\s0 Normal;}{\\s1\\f1\\fs32\\b\\sbasedon0 heading 1;}}"
         "\\pard\\plain\\s1\\f1\\fs32\\b A heading\\par"
         "\\pard\\plain\\f0\\fs24 Body text.\\par}";
  TProgramOnDisplay program(test::TProgramStart{.Arguments = {path}, .Settings = kSpaceHotKeys});
  ASSERT_TRUE(program.WaitForMainWindow()) << program.Output();
  ASSERT_TRUE(program.WaitForTitle("heading.rtf"));
  // Saved once as the program writes it, so that every later file compares with its own kind.
  program.Keys("ctrl+End");
  program.Type("x");
  program.Keys("BackSpace");
  std::string saved = SaveHeadingFile(program, path);

  const struct {
    const char* Name;
    const char* Key;
    const char* Character;  // as the file writes it
  } spaces[] = {
      {"Insert Em Space", "ctrl+shift+F9", "\\u8195"},
      {"Insert En Space", "ctrl+shift+F10", "\\u8194"},
      {"Insert 1/4 Em Space", "ctrl+shift+F11", "\\u8197"},
  };
  for (const auto& space : spaces) {
    SCOPED_TRACE(space.Name);
    program.Keys(std::string("ctrl+Home ") + space.Key);
    const std::string inserted = SaveHeadingFile(program, path);
    ASSERT_NE(inserted, saved) << "the key inserted nothing";
    EXPECT_NE(inserted.find(space.Character), std::string::npos) << inserted;
    program.Keys("ctrl+z");
    EXPECT_EQ(SaveHeadingFile(program, path), saved) << "Undo";
    program.Keys("ctrl+y");
    EXPECT_EQ(SaveHeadingFile(program, path), inserted) << "Redo";
    saved = inserted;
  }
}

}  // namespace
}  // namespace qlx

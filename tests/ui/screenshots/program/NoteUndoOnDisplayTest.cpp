// Enter pressed in the real program in a document whose footnote holds two paragraphs in
// fonts of their own: Undo gives back the saved file byte for byte, and Redo gives back the
// file the Enter made, the note's fonts included.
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

std::string NoteFileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The file without its information group: each save writes the save count and the time anew.
std::string WithoutInfo(std::string text) {
  const size_t start = text.find("{\\info");
  const size_t end = start == std::string::npos ? start : text.find("}}", start);
  if (end != std::string::npos) text.erase(start, end + 2 - start);
  return text;
}

// Ctrl+S, and a wait until the file has been written anew; the file without its information.
std::string SaveAndRead(TProgramOnDisplay& program, const std::string& path) {
  const auto written = std::filesystem::last_write_time(path);
  program.Keys("ctrl+s");
  EXPECT_TRUE(test::WaitUntil([&] { return std::filesystem::last_write_time(path) != written; }, 60s))
      << "the save did not come";
  EXPECT_TRUE(program.Settle());
  return WithoutInfo(NoteFileText(path));
}

TEST(NoteUndoOnDisplayTest, RedoOfEnterKeepsTheFontsOfATwoParagraphNote) {
  const std::string path = test::MakeScratchFolder() + "/note.rtf";
  std::ofstream(path, std::ios::binary)
      << "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Times New Roman;}{\\f1 Arial;}}"
         "\\pard\\plain\\f1\\fs24 Text with a note{\\super\\chftn{\\footnote\\pard\\plain\\f0\\fs20{\\super\\chftn} "
         "First note paragraph.\\par\\pard\\plain\\f1\\fs20 Second note paragraph.}} and more.\\par"
         "\\pard\\plain\\f1\\fs24 The end.\\par}";
  TProgramOnDisplay program(test::TProgramStart{.Arguments = {path}});
  ASSERT_TRUE(program.WaitForMainWindow()) << program.Output();
  ASSERT_TRUE(program.WaitForTitle("note.rtf"));
  // Saved once as the program writes it, so that every later file compares with its own kind.
  program.Keys("ctrl+Home");
  program.Type("x");
  program.Keys("BackSpace");
  const std::string saved = SaveAndRead(program, path);

  program.Keys("ctrl+Home Right Right Right Right Return");
  const std::string entered = SaveAndRead(program, path);
  ASSERT_NE(entered, saved);
  program.Keys("ctrl+z");
  EXPECT_EQ(SaveAndRead(program, path), saved) << "Undo of Enter";
  program.Keys("ctrl+y");
  const std::string redone = SaveAndRead(program, path);
  EXPECT_EQ(redone, entered) << "Redo of Enter";
  EXPECT_NE(redone.find("\\f1"), std::string::npos) << redone;
}

}  // namespace
}  // namespace qlx

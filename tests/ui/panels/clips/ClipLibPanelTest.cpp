// The names Rename Clip accepts for a clip in its folder: none blank, too long, with a
// character names cannot hold, hidden by a leading dot, or that of another clip there
// (ignoring case, since the other clip would look the same in the list).
#include "ui/panels/clips/ClipLibPanel.h"

#include "platform/Unicode.h"
#include "tests/support/TestEnvironment.h"
#include "ui/document/clipboard/ClipLibraryTree.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace qlx {
namespace {

namespace fs = std::filesystem;

TEST(ClipLibPanelTest, RenameRefusesNamesAClipCannotTake) {
  const fs::path root = fs::path(test::MakeScratchFolder()) / "Clip Library";
  fs::create_directories(root / "Letters");
  for (const char* name : {"Regards.rtf", "Thanks.rtf", "Thanks.png"}) std::ofstream(root / "Letters" / name) << "x";
  TClipLibrary library(platform::Utf8ToUtf16(root.string()));
  library.Rescan();
  const TClipLibFolder& letters = *library.Root()->Folders()[1];
  const String clip = letters.Path() + u"Regards.rtf";
  struct TCase {
    String Name;
    const char* Problem;  // nullptr: accepted
  };
  const std::vector<TCase> cases = {
      {u"Best wishes", nullptr},
      {u"regards", nullptr},  // the clip itself in another case
      {u"Thanks.png", nullptr},  // becomes "Thanks.png.rtf"
      {u"", "This value cannot be blank."},
      {String(129, u'a'), "The clip name is too long."},
      {String(128, u'a'), nullptr},
      {u"a/b", "The clip name contains invalid character: \"/\""},
      {u"what?", "The clip name contains invalid character: \"?\""},
      {u"tab\there", "The clip name contains invalid character: \"\t\""},
      {u".hidden", "The clip name contains invalid character: \".\""},
      {u"thanks", "A clip with same name (\"thanks.rtf\") is already present in the current clip folder. "
                  "Please choose a different name."},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(platform::Utf16ToUtf8(c.Name));
    const std::optional<std::string> problem = ClipNameProblem(c.Name, clip, letters);
    if (c.Problem) {
      EXPECT_EQ(problem, std::optional<std::string>(c.Problem));
    } else {
      EXPECT_EQ(problem, std::nullopt);
    }
  }
}

}  // namespace
}  // namespace qlx

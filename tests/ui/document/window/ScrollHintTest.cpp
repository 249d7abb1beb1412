// The scroll hint's heading path on a document of three heading levels: paragraphs 0
// "Before any heading", 1 "Chapter One" (level 1), 2 body, 3 "Section A<tab>of one" (level 2),
// 4 body, 5 "Detail" (level 3), 6 body, 7 "Section B" (level 2), 8 a long "Chapter Two"
// (level 1), 9 body.
#include "ui/document/window/ScrollHint.h"

#include "engine/model/document/Doc.h"
#include "foundation/forms/MessageDialogs.h"
#include "tests/support/FakeHome.h"
#include "tests/support/TestEnvironment.h"
#include "tests/ui/support/ShellTestSupport.h"
#include "ui/document/files/DocDispatcher.h"
#include "ui/shell/startup/ShellStartup.h"

#include <gtest/gtest.h>

namespace qlx {
namespace {

// Seven pixels a character, as a plain stand-in for the hint font.
int32_t SevenPixelsEach(StringView text) { return int32_t(text.size()) * 7; }

std::string Utf8Of(const String& text) { return std::string(text.begin(), text.end()); }

class ScrollHintTest : public testing::Test {
 protected:
  void SetUp() override {
    Session = test::StartTestShell({u"-dss", test::PrivateFixtureCopy("data/rtf/scroll_hint_headings.rtf")});
    ASSERT_NE(GetActiveDoc(), nullptr);
  }
  void TearDown() override { test::StopTestShell(std::move(Session)); }
  TDoc& Doc() { return *GetActiveDoc(); }

  test::TFakeHome Home;
  std::unique_ptr<TShellSession> Session;
};

TEST_F(ScrollHintTest, ThePathHoldsTheParentsAndTheDeeperHeadingsThatFollow) {
  struct {
    const char* Name;
    int32_t Heading, PageLast;
    std::vector<std::string> Path;  // levels 1, 2, 3
  } cases[] = {
      {"a level-3 heading: its parents", 5, 5, {"Chapter One", "Section A of one", "Detail"}},
      {"a chapter: what follows on its page, deeper each time", 1, 9, {"Chapter One", "Section A of one", "Detail"}},
      {"a section: the following section at its own level ends the path", 7, 9, {"Chapter One", "Section B", ""}},
      {"the page ends before the deeper heading", 1, 4, {"Chapter One", "Section A of one", ""}},
      {"no heading", 2, 9, {"", "", ""}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const TScrollHintPath path = ScrollHintHeadingPath(Doc(), c.Heading, c.PageLast);
    for (size_t level = 0; level < c.Path.size(); ++level) EXPECT_EQ(Utf8Of(path[level]), c.Path[level]) << level;
    for (size_t level = c.Path.size(); level < path.size(); ++level) EXPECT_TRUE(path[level].empty());
  }
}

TEST_F(ScrollHintTest, TheHeadingOfAPlace) {
  // Print Layout: the page's first heading; Draft: the last one above the view's middle.
  EXPECT_EQ(ScrollHintHeading(Doc(), {4, 5, 6, 7}, {4, 5}, true), 5);
  EXPECT_EQ(ScrollHintHeading(Doc(), {4, 5, 6, 7}, {4, 5, 6, 7}, false), 7);
  // A page without headings, or a draft view whose upper half has none: the nearest before.
  EXPECT_EQ(ScrollHintHeading(Doc(), {2}, {2}, true), 1);
  EXPECT_EQ(ScrollHintHeading(Doc(), {6, 7}, {6}, false), 5);
  EXPECT_EQ(ScrollHintHeading(Doc(), {0}, {0}, true), -1);
}

TEST_F(ScrollHintTest, TheTextIndentsEachLevelAndCutsLongHeadings) {
  TScrollHintPath path;
  path[0] = u"Chapter Two with a title far too long for the hint to show it whole";
  path[1] = u"Section";
  path[3] = u"Deep";
  EXPECT_EQ(Utf8Of(ScrollHintText(11, true, path, 140, SevenPixelsEach)),
            "Page 12\nChapter Two with...\n       Section\n              Deep");
  EXPECT_EQ(Utf8Of(ScrollHintText(11, false, path, 140, SevenPixelsEach)),
            "Chapter Two with...\n       Section\n              Deep");
  EXPECT_EQ(Utf8Of(ScrollHintText(0, true, {}, 140, SevenPixelsEach)), "Page 1");
}

}  // namespace
}  // namespace qlx

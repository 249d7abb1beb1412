// The list commands that act on "the current list" after the program's real start-up: with
// only a caret, the current list is the caret paragraph's, never the first paragraph's.
#include "engine/model/document/Doc.h"
#include "engine/model/paragraphs/Par.h"
#include "engine/operations/selection/SelectionModel.h"
#include "tests/support/FakeHome.h"
#include "tests/support/ModelDump.h"
#include "tests/support/ScriptedBoxes.h"
#include "tests/support/TestEnvironment.h"
#include "tests/ui/support/ShellTestSupport.h"
#include "ui/document/files/DocDispatcher.h"
#include "ui/shell/commands/CommandManager.h"

#include <gtest/gtest.h>

namespace qlx {
namespace {

class ListCommandsTest : public testing::Test {
 protected:
  void SetUp() override {
    Session = test::StartTestShell({u"-dss", test::PrivateFixtureCopy("data/rtf/sweep/lists.rtf")});
    test::InstallHeadlessBoxes();
    ASSERT_NE(GetActiveDoc(), nullptr);
  }
  void TearDown() override { test::StopTestShell(std::move(Session)); }
  TDoc& Doc() { return *GetActiveDoc(); }
  void CaretAt(int32_t par, int32_t offset) {
    SetSelection(Doc(), par, offset, 0, offset, par);
    Doc().Caret = TDocPos{par, offset};
  }

  test::TFakeHome Home;
  std::unique_ptr<TShellSession> Session;
};

// Paragraph 0 is the heading "First heading" (no list); 1 "One", 2 "One a" and 3 "Two" are the
// numbered list; 5 "Bullet" and 6 "Sub bullet" the bulleted one.
TEST_F(ListCommandsTest, WithACaretTheCurrentListIsTheCaretParagraphs) {
  // Converting the numbers to text puts them into the list's paragraphs and leaves the
  // heading alone.
  CaretAt(3, 1);
  const std::string heading = test::DumpTaggedText(Doc().Paragraph(0));
  ASSERT_TRUE(ExecuteCommand(9381));
  EXPECT_EQ(test::DumpTaggedText(Doc().Paragraph(0)), heading) << "the first paragraph changed";
  EXPECT_EQ(Doc().Paragraph(3).PlainText().substr(0, 2), u"2.") << test::DumpTaggedText(Doc().Paragraph(3));
  EXPECT_EQ(GetParFormatField(Doc().Paragraph(3).Format, TParProp::List), 0);
  EXPECT_GT(GetParFormatField(Doc().Paragraph(5).Format, TParProp::List), 0) << "another list went too";
  // Restarting numbering at a bulleted item gives its list a copy, not the heading one.
  CaretAt(6, 1);
  const int32_t bullets = GetParFormatField(Doc().Paragraph(6).Format, TParProp::List);
  ASSERT_TRUE(ExecuteCommand(9350));
  EXPECT_NE(GetParFormatField(Doc().Paragraph(6).Format, TParProp::List), bullets);
  EXPECT_EQ(GetParFormatField(Doc().Paragraph(0).Format, TParProp::List), 0);
}

}  // namespace
}  // namespace qlx

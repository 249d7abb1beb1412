// The writing target on a document opened by the program's own start-up (headless): the
// target counts from the size the document had when it was set, only a change of kind
// starts over, removed text gives a negative progress that the panel shows as 0, a reached
// target stays reached, and the dialog starts from the target or the last choice.
#include "ui/dialogs/writing/WritingTargetDialog.h"

#include "engine/model/document/Doc.h"
#include "engine/operations/undo/OperationDispatcher.h"
#include "engine/operations/text/Typing.h"
#include "foundation/forms/MessageDialogs.h"
#include "foundation/settings/OptionRecords.h"
#include "tests/support/FakeHome.h"
#include "tests/support/TestEnvironment.h"
#include "tests/ui/support/ShellTestSupport.h"
#include "platform/Files.h"
#include "ui/document/files/DocDispatcher.h"
#include "ui/document/files/SaveCommands.h"
#include "ui/shell/startup/ShellStartup.h"
#include "tests/support/ScriptedBoxes.h"

#include <gtest/gtest.h>

namespace qlx {
namespace {

class WritingTargetTest : public testing::Test {
 protected:
  void SetUp() override {
    Session = test::StartTestShell({u"-dss"});
    Boxes = test::InstallHeadlessBoxes();
    ASSERT_TRUE(GetDocDispatcher()->OpenDocument(test::PrivateFixtureCopy("data/rtf/small_text.rtf")));
    Doc = GetActiveDoc();
  }
  void TearDown() override {
    SetTargetFormRunner(nullptr);
    test::StopTestShell(std::move(Session));
  }
  void Type(const std::u16string& text) {
    TTypeTextArgs typing;
    typing.Text = text;
    ASSERT_TRUE(PerformOperation(*Doc, OpCode::TypeText, typing));
  }
  TCountTotals WithWords(int32_t words) {
    TCountTotals totals;
    totals.Words = words;
    totals.CharsWithoutSpaces = totals.CharsWithSpaces = 5 * words;
    return totals;
  }

  test::TFakeHome Home;
  std::unique_ptr<TShellSession> Session;
  THeadlessMessageBoxes* Boxes = nullptr;
  TDoc* Doc = nullptr;
};

TEST_F(WritingTargetTest, TheTargetCountsFromTheSizeWhenItWasSet) {
  const int32_t startWords = CountWholeDocument(*Doc, WritingTargetKind::Words);
  ASSERT_GT(startWords, 0);
  ApplyWritingTarget(*Doc, true, 500, WritingTargetKind::Words);
  EXPECT_EQ(WritingTargetOf(*Doc).Start, startWords);
  EXPECT_EQ(GeneralOptions().WritingTarget, 500);

  // Typed words count from the start, whatever the document held before.
  Type(u"one two three ");
  EXPECT_EQ(CountWholeDocument(*Doc, WritingTargetKind::Words), startWords + 3);

  struct TStep {
    const char* Name;
    int32_t Amount, Kind, Words;  // the choice applied, then the document's words measured
    int32_t Progress;
    const char* Panel;
    bool ReachedNow;
  };
  const int32_t s = startWords;
  const TStep steps[] = {
      {"200 added", 500, 2, s + 200, 200, "200 of 500 words", false},
      {"amount lowered keeps the start", 300, 2, s + 200, 200, "200 of 300 words", false},
      {"more removed than added", 300, 2, s - 40, -40, "0 of 300 words", false},
      {"reached at start plus amount, not at the amount", 300, 2, s + 300, kWritingTargetReached, "300 of 300 words",
       true},
      {"a reached target is not measured again", 300, 2, s + 10, kWritingTargetReached, "300 of 300 words", false},
  };
  for (const TStep& step : steps) {
    SCOPED_TRACE(step.Name);
    ApplyWritingTarget(*Doc, true, step.Amount, step.Kind);
    EXPECT_EQ(WritingTargetOf(*Doc).Start, startWords);
    EXPECT_EQ(MeasureWritingTarget(*Doc, WithWords(step.Words)), step.ReachedNow);
    EXPECT_EQ(WritingTargetProgress(*Doc), step.Progress);
    EXPECT_EQ(WritingTargetPanelText(*Doc), step.Panel);
  }

  // Another kind starts from the document's size in that kind; unchecking clears all.
  ApplyWritingTarget(*Doc, true, 1000, WritingTargetKind::CharsWithSpaces);
  EXPECT_EQ(WritingTargetOf(*Doc).Start, CountWholeDocument(*Doc, WritingTargetKind::CharsWithSpaces));
  EXPECT_EQ(WritingTargetProgress(*Doc), 0);
  ApplyWritingTarget(*Doc, false, 0, 0);
  EXPECT_EQ(WritingTargetOf(*Doc).Amount, 0);
  EXPECT_EQ(Doc->WritingTarget, (std::array<int32_t, 3>{}));
  EXPECT_EQ(WritingTargetPanelText(*Doc), "");
}

// The target, its kind and its start are kept in the saved file while the target is not yet
// reached: the document opened again measures its progress from the same start. A reached
// target is left out, so the file does not announce it again.
TEST_F(WritingTargetTest, TheSavedFileKeepsATargetUntilItIsReached) {
  const String path = Doc->FileName;
  const int32_t startWords = CountWholeDocument(*Doc, WritingTargetKind::Words);
  ApplyWritingTarget(*Doc, true, 40, WritingTargetKind::Words);
  Type(u"one two three ");
  ASSERT_EQ(SaveDocument(*Doc), TSaveResult::Saved);
  const auto fileText = [&] {
    const std::optional<Bytes> bytes = platform::ReadWholeFile(path);
    EXPECT_TRUE(bytes.has_value());
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
  };
  const std::string saved = fileText();
  EXPECT_NE(saved.find("\\wrttargtype2"), std::string::npos);
  EXPECT_NE(saved.find("\\wrttarg40"), std::string::npos);
  EXPECT_NE(saved.find("\\wrttargrelto" + std::to_string(startWords)), std::string::npos);

  GetDocDispatcher()->CloseDocument(*Doc);
  ASSERT_TRUE(GetDocDispatcher()->OpenDocument(path));
  Doc = GetActiveDoc();
  EXPECT_EQ(WritingTargetOf(*Doc).Amount, 40);
  EXPECT_EQ(WritingTargetOf(*Doc).Start, startWords);
  const int32_t words = CountWholeDocument(*Doc, WritingTargetKind::Words);
  EXPECT_EQ(words, startWords + 3);
  TCountTotals totals;
  totals.Words = words;
  EXPECT_FALSE(MeasureWritingTarget(*Doc, totals));
  EXPECT_EQ(WritingTargetProgress(*Doc), 3) << "the progress made before saving counts again";

  totals.Words = startWords + 40;
  EXPECT_TRUE(MeasureWritingTarget(*Doc, totals));
  Type(u"four ");
  ASSERT_EQ(SaveDocument(*Doc), TSaveResult::Saved);
  EXPECT_EQ(fileText().find("\\wrttarg"), std::string::npos) << "a reached target is not kept";
}

TEST_F(WritingTargetTest, TheDialogStartsFromTheTargetOrTheLastChoice) {
  GeneralOptions().WritingTarget = 750;
  GeneralOptions().WritingTargetType = WritingTargetKind::CharsWithoutSpaces;
  {
    TTargetForm form(*Doc);
    EXPECT_EQ(form.Form().Value("ChkBx"), 0);
    EXPECT_FALSE(form.Form().Enabled("Edt"));
    EXPECT_FALSE(form.Form().Enabled("CmbBx"));
    EXPECT_EQ(form.Form().Value("Edt"), 750);
    EXPECT_EQ(form.Form().Value("CmbBx"), WritingTargetKind::CharsWithoutSpaces);
    form.Form().Click("ChkBx");
    EXPECT_TRUE(form.Form().Enabled("Edt"));
  }
  SetTargetFormRunner([](TTargetForm& form) {
    form.Form().Click("ChkBx");
    form.Form().SetValue("Edt", 1200);
    form.Form().SetValue("CmbBx", WritingTargetKind::Words);
    return true;
  });
  ASSERT_TRUE(ExecuteWritingTargetDialog(*Doc));
  EXPECT_EQ(WritingTargetOf(*Doc).Amount, 1200);
  EXPECT_EQ(WritingTargetOf(*Doc).Kind, WritingTargetKind::Words);
  TTargetForm again(*Doc);
  EXPECT_EQ(again.Form().Value("ChkBx"), 1);
  EXPECT_EQ(again.Form().Value("Edt"), 1200);
}

}  // namespace
}  // namespace qlx

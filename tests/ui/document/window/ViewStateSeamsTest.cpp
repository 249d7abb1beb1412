// The document window fills the view states' seams: a hover preview scrolls the window to the
// previewed text and back to where it was, and the style-controlled list question is asked
// (and named after the command) when a list command meets a list its style gives.
#include "engine/layout/view/DocView.h"
#include "engine/model/document/Doc.h"
#include "engine/model/paragraphs/Par.h"
#include "engine/operations/selection/SelectionModel.h"
#include "engine/operations/selection/ViewStates.h"
#include "foundation/forms/MessageDialogs.h"
#include "tests/support/FakeHome.h"
#include "tests/support/TestEnvironment.h"
#include "tests/ui/support/ShellTestSupport.h"
#include "ui/document/files/DocDispatcher.h"
#include "ui/document/window/DocForm.h"
#include "ui/commands/CommandManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace qlx {
namespace {

// Each test opens its own document in a fresh shell, so starting the session is the test body's
// job and only the shutdown is shared. One test drives a hover preview through begin, tick and
// end, comparing the view's scroll position along the way. The other scripts the answer to a
// message box, runs a list command and reads back what the box said.
class ViewStateSeamsTest : public testing::Test {
 protected:
  void TearDown() override {
    // Runs after a failed ASSERT too; the pointer is still null if no session was stored.
    if (Session) test::StopTestShell(std::move(Session));
  }
  test::TFakeHome Home;
  std::unique_ptr<TShellSession> Session;
};

TEST_F(ViewStateSeamsTest, AHoverPreviewShowsTheFarTextAndScrollsBack) {
  Session = test::StartTestShell({u"-dss", test::PrivateFixtureCopy("data/rtf/document_map_sixty_chapters.rtf")});
  TDoc* doc = GetActiveDoc();
  ASSERT_NE(doc, nullptr);
  TDocView& view = GetDocDispatcher()->FormOf(*doc)->View();
  // A copy, because view is a reference whose Scroll changes during the preview.
  const TPoint before = view.Scroll;
  const int32_t last = doc->GetStoryEnd(TStory::Main);
  BeginHoverPreview(*doc, nullptr, TDocRange{{last, 0}, {last, 1}}, false);
  HoverPreviewTick(*doc);
  // Moving by more than one view height means nothing visible at the start is still on screen.
  EXPECT_GT(view.Scroll.Y, before.Y + view.Area.Height) << "the previewed end of the document is not shown";
  EndHoverPreview(*doc);
  EXPECT_EQ(view.Scroll.Y, before.Y);
  EXPECT_EQ(view.Scroll.X, before.X);
}

TEST_F(ViewStateSeamsTest, AListCommandOnAStyleControlledListAsksAboutTheStyle) {
  Session = test::StartTestShell({u"-dss", test::PrivateFixtureCopy("data/rtf/style_lists.rtf")});
  auto boxes = std::make_unique<THeadlessMessageBoxes>();
  // Taken before the move below, which leaves boxes empty; the installed backend then owns the
  // object.
  THeadlessMessageBoxes& answers = *boxes;
  InstallMessageBoxBackend(std::move(boxes));
  TDoc* doc = GetActiveDoc();
  ASSERT_NE(doc, nullptr);
  SetSelection(*doc, 0, 0, 0, 3, 0);
  const std::u16string text = doc->Paragraph(0).PlainText();
  // The answer must be queued first, since the question comes up inside ExecuteCommand.
  answers.Script = {ModalResult::No};
  ASSERT_TRUE(ExecuteCommand(9560)) << GetCommandManager()->GetUnavailableReasonText();
  // Stops here when no box was shown, because back() on an empty list is undefined.
  ASSERT_EQ(answers.Shown.size(), 1u) << "the command did nothing and said nothing";
  const std::string& shown = answers.Shown.back().Text;
  EXPECT_NE(shown.find("\"Edit list format\" command formats lists directly"), std::string::npos) << shown;
  EXPECT_NE(shown.find("\"Steps\" style right now?"), std::string::npos) << shown;
  EXPECT_EQ(doc->Paragraph(0).PlainText(), text);
}

}  // namespace
}  // namespace qlx

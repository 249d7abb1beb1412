// The highlight of the selected text's other instances on the display (Xvfb), driven through
// the X server: a word typed four times in different capitals and then selected with the keys
// lights up its instances; with "Exact Match" on only those with the same capitals light up,
// and with "The Enter Key Selects Highlighted Instances" on, Enter selects the lit instances
// as one multiple selection instead of typing a paragraph end.
#include "engine/model/document/CompoundFragment.h"
#include "engine/model/document/Doc.h"
#include "engine/model/paragraphs/Par.h"
#include "engine/operations/selection/ViewStates.h"
#include "tests/support/XServerInput.h"
#include "tests/ui/support/DialogsOnDisplayTest.h"
#include "tests/ui/support/UserOnDisplay.h"
#include "ui/commands/CommandManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qlx {
namespace {

namespace XModifier = test::XModifier;
namespace XKey = test::XKey;

constexpr int32_t kExactInstances = 5801, kEnterSelectsInstances = 5802;
// A lead word takes the capital that AutoCorrect may give a sentence's first word.
constexpr std::u16string_view kLead = u"The ", kTyped = u"quokka Quokka quokka QUOKKA ";

class InstanceHighlightOnDisplayTest : public test::TDialogsOnDisplayTest {
 protected:
  InstanceHighlightOnDisplayTest() : TDialogsOnDisplayTest("data/rtf/mouse_window.rtf") {}
  void TearDown() override {
    // The options last for the run: the next test starts with them as a new user finds them.
    if (MatchHighlightExact()) ExecuteCommand(kExactInstances);
    if (GetCommandManager()->GetCheckState(kEnterSelectsInstances) == 1) ExecuteCommand(kEnterSelectsInstances);
    TDialogsOnDisplayTest::TearDown();
  }

  // The typed words at the start of the first paragraph, the first of them selected by keys.
  void TypeAndSelectTheFirstWord() {
    PlaceCaret(0);
    test::RunAsUser([](test::TXServerInput& user) {
      user.Type(std::u16string(kLead) + std::u16string(kTyped));
      user.Key(XKey::Home);
      for (size_t i = 0; i < kLead.size(); ++i) user.Key(XKey::Right);
      for (int i = 0; i < 6; ++i) user.Key(XKey::Right, XModifier::Shift);
    });
  }
  // The texts of the lit instances once the background search has shown `count` of them.
  std::vector<std::u16string> ShownInstances(size_t count) {
    const bool shown = test::HandleEventsUntil(
        [&] { return IsMatchHighlightShown(Doc()) && size_t(MatchHighlightMatches(Doc()).GetCount()) == count; });
    EXPECT_TRUE(shown) << "waited for " << count << " highlighted instances";
    return TextsOf(MatchHighlightMatches(Doc()));
  }
  std::vector<std::u16string> TextsOf(const TCompoundFragment& fragment) {
    std::vector<std::u16string> texts;
    for (int32_t i = 0; i < fragment.GetCount(); ++i) {
      const TDocRange& r = fragment.GetRange(i);
      if (r.Start.Par != r.End.Par) {
        texts.push_back(u"(across paragraphs)");
        continue;
      }
      texts.push_back(Doc().Paragraph(r.Start.Par).PlainText().substr(r.Start.Offset, r.End.Offset - r.Start.Offset));
    }
    return texts;
  }
};

TEST_F(InstanceHighlightOnDisplayTest, ExactMatchLightsOnlyTheSameCapitals) {
  TypeAndSelectTheFirstWord();
  EXPECT_EQ(ShownInstances(4), (std::vector<std::u16string>{u"quokka", u"Quokka", u"quokka", u"QUOKKA"}));
  ASSERT_TRUE(ExecuteCommand(kExactInstances));
  EXPECT_EQ(GetCommandManager()->GetCheckState(kExactInstances), 1);
  EXPECT_EQ(ShownInstances(2), (std::vector<std::u16string>{u"quokka", u"quokka"}));
  // Off again, the capitals are ignored once more.
  ASSERT_TRUE(ExecuteCommand(kExactInstances));
  EXPECT_EQ(ShownInstances(4).size(), 4u);
}

TEST_F(InstanceHighlightOnDisplayTest, EnterSelectsTheLitInstancesWhenTheOptionIsOn) {
  const int32_t paragraphs = Doc().ParagraphCount();
  ASSERT_TRUE(ExecuteCommand(kEnterSelectsInstances));
  ASSERT_EQ(GetCommandManager()->GetCheckState(kEnterSelectsInstances), 1);
  ASSERT_TRUE(ExecuteCommand(kExactInstances));
  TypeAndSelectTheFirstWord();
  ShownInstances(2);
  test::RunAsUser([](test::TXServerInput& user) { user.Key(XKey::Return); });
  EXPECT_EQ(Doc().ParagraphCount(), paragraphs) << "Enter typed no paragraph end";
  EXPECT_EQ(TextsOf(Doc().Selection()), (std::vector<std::u16string>{u"quokka", u"quokka"}));
  EXPECT_EQ(Doc().Paragraph(0).PlainText().substr(kLead.size(), kTyped.size()), kTyped) << "the text stays as typed";
  EXPECT_FALSE(IsMatchHighlightShown(Doc()));

  // With the option off, Enter types the paragraph end over the selected word as ever (the
  // words typed twice now: four lowercase instances).
  ASSERT_TRUE(ExecuteCommand(kEnterSelectsInstances));
  TypeAndSelectTheFirstWord();
  ShownInstances(4);
  test::RunAsUser([](test::TXServerInput& user) { user.Key(XKey::Return); });
  EXPECT_EQ(Doc().ParagraphCount(), paragraphs + 1);
}

}  // namespace
}  // namespace qlx

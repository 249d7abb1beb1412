// The manual hyphenation and thesaurus dialogs on their own: which break the word control
// chooses first and where a click lands, what the Hyphenate button allows; the thesaurus
// following links and going back, and when Insert is possible.
#include "ui/dialogs/proofing/ManualHyphenationDialog.h"
#include "ui/dialogs/proofing/ThesaurusDialog.h"

#include "foundation/forms/FormBase.h"
#include "tests/support/ScriptedBoxes.h"
#include "tests/ui/support/ShellTestSupport.h"

#include <gtest/gtest.h>

namespace qlx {
namespace {

class ProofingDialogsTest : public test::THeadlessShellTest {};

// "extraordinary" with breaks after 2, 5, 7 and 9 characters; a break leaves more than one
// character before it and at least three after it.
TEST_F(ProofingDialogsTest, TheWordControlChoosesWithinTheLimits) {
  const struct {
    const char* Name;
    std::vector<int32_t> Suggested;
    int32_t Initial;
  } cases[] = {
      {"the last suggestion that fits", {2, 5, 7, 9, 11}, 9},
      {"no suggestion inside the limits selects nothing", {1, 11}, -1},
      {"no suggestions at all", {}, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TManualHyphForm form(u"extraordinary", 1033, c.Suggested, 3, 1);
    EXPECT_EQ(form.Box().Selected(), c.Initial);
    EXPECT_EQ(form.Form().Enabled("YesBtn"), c.Initial >= 0);
    EXPECT_EQ(form.Form().Visible("Lbl2"), !c.Suggested.empty());
  }
  TManualHyphForm form(u"extraordinary", 1033, {2, 5, 7, 9}, 3, 1);
  THyphenationBox& box = form.Box();
  // A click left of the allowed zone takes the first allowed boundary; far right the last.
  box.SelectBreak(box.BreakAtX(0));
  EXPECT_EQ(box.Selected(), 2);
  box.SelectBreak(box.BreakAtX(box.CharPositions().back() + 20));
  EXPECT_EQ(box.Selected(), 10);
  // A click lands on the boundary nearest to it.
  const int32_t between = 4 + (box.CharPositions()[5] + box.CharPositions()[6]) / 2;
  box.SelectBreak(box.BreakAtX(between - 1));
  EXPECT_EQ(box.Selected(), 5);
  box.SelectBreak(box.BreakAtX(between + 2));
  EXPECT_EQ(box.Selected(), 6);
  EXPECT_EQ(box.ControlText(), "extrao-rdinary");
  box.SelectBreak(-1);
  EXPECT_FALSE(form.Form().Enabled("YesBtn"));
}

constexpr std::string_view kSmallThesaurus =
    "\xEF\xBB\xBF"
    "glad|1\n(adj)|happy|pleased (similar term)\n"
    "happy|2\n(adj)|glad|content\n(adj)|felicitous\n"
    "happiness|1\n(noun)|felicity\n"
    "pleased|1\n(adj)|glad\n";

TEST_F(ProofingDialogsTest, TheThesaurusFollowsLinksAndGoesBack) {
  TThesData data(u"small.thes", kSmallThesaurus);
  ASSERT_TRUE(data.Valid());
  TThesForm form(data, u"happy", 1033);
  const std::string insert = TDlgButtons::ButtonName(TDlgButtonKind::OK);
  EXPECT_FALSE(form.Form().Enabled(insert)) << "the word the dialog started with";
  EXPECT_EQ(form.Form().ItemCount("LookupBx"), 1);  // "happiness"
  const int32_t glad = data.Find(u"glad");
  ASSERT_GE(glad, 0);
  form.FollowLink(glad + 1);
  EXPECT_EQ(form.LookupWord(), u"glad");
  EXPECT_TRUE(form.Form().Enabled(insert));
  form.FollowLink(data.Find(u"pleased") + 1);
  EXPECT_EQ(form.History(), (std::vector<String>{u"happy", u"glad"}));
  form.FollowLink(0);  // "<-- Go back"
  EXPECT_EQ(form.LookupWord(), u"glad");
  form.FollowLink(0);
  EXPECT_EQ(form.LookupWord(), u"happy");
  EXPECT_TRUE(form.History().empty());
  EXPECT_EQ(form.Definitions().Box().Text.find(u"Go back"), String::npos);
  // Typing a word no entry has: the entries sharing its start are offered.
  form.Form().SetText("LookupEdt", "happx");
  EXPECT_EQ(form.LookupWord(), u"happx");
  EXPECT_EQ(form.Form().ItemCount("LookupBx"), 2);
  EXPECT_NE(form.Definitions().Box().Text.find(u"No definitions for \"happx\"."), String::npos);
}

}  // namespace
}  // namespace qlx

// What Convert Text to Table guesses from the selected text: the separator that every line
// holds equally often, the columns it makes, and the rows that follow when the user picks
// paragraph marks and a column count; and the refusals of OK that keep the dialog open.
#include "foundation/forms/MessageDialogs.h"
#include "platform/Forms.h"
#include "tests/support/ScriptedBoxes.h"
#include "ui/dialogs/tables/InsertTableDialog.h"

#include <gtest/gtest.h>

namespace qlx {
namespace {

TEST(InsertTableDialogTest, TheSeparatorAndTheColumnsComeFromTheText) {
  struct TCase {
    const char* Name;
    std::vector<String> Texts;
    int32_t Separator;
    int32_t Columns;
  };
  const TCase cases[] = {
      {"commas, three a line", {u"a,b,c", u"d,e,f"}, 44, 3},
      {"commas, unequal", {u"a,b", u"c,d,e"}, 2, 1},
      {"tabs before commas", {u"a\tb,c", u"d\te,f"}, 9, 2},
      {"dashes of every kind count as hyphens", {u"a-b", u"c\u2013d", u"e\u2014f"}, 45, 2},
      {"no separator at all", {u"one", u"two"}, 2, 1},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(DetectTextSeparator(c.Texts), c.Separator);
    EXPECT_EQ(ColumnsForSeparator(c.Texts, c.Separator), c.Columns);
  }
  // Tabs chosen for lines without any: one column.
  EXPECT_EQ(ColumnsForSeparator({u"a,b", u"c,d"}, 9), 1);
}

TEST(InsertTableDialogTest, CountsFollowTheChoices) {
  const std::vector<String> lines = {u"a,b,c", u"d,e,f", u"g", u"h", u"i"};
  TInsTableForm form(TInsertTableMode::ConvertText, 5, 5, lines, true);
  platform::TForm& f = form.Form();
  form.Open();
  EXPECT_EQ(f.Value(kSeparatorParagraphsButton), 1) << "the lines differ, so each is a cell";
  EXPECT_EQ(form.Rows(), 5);
  EXPECT_FALSE(f.Enabled("RowEdt"));
  // Paragraph marks and two columns: five paragraphs fill three rows.
  f.SetText("ColEdt", "2");
  f.NotifyChange("ColEdt");
  EXPECT_EQ(form.Rows(), 3);
  // Commas: the fewest cells a line makes.
  f.SetValue(kSeparatorParagraphsButton, 0);
  f.SetValue(kSeparatorCommaButton, 1);
  f.NotifyClick(kSeparatorCommaButton);
  EXPECT_EQ(form.Columns(), 1);
  EXPECT_EQ(form.Rows(), 5);
  EXPECT_FALSE(f.Enabled(kSeparatorOtherBox));
  // "Other" with an empty box is refused on OK; with a character it is the separator.
  f.SetValue(kSeparatorCommaButton, 0);
  f.SetValue(kSeparatorOtherButton, 1);
  f.NotifyClick(kSeparatorOtherButton);
  EXPECT_TRUE(f.Enabled(kSeparatorOtherBox));
  test::TScriptedBoxes boxes;
  form.DlgButtons().PerformClick(TDlgButtonKind::OK);
  ASSERT_EQ(boxes.Boxes->Shown.size(), 1u);
  EXPECT_EQ(boxes.Boxes->Shown[0].Text, "This value cannot be blank.");
  EXPECT_NE(form.ModalResult(), platform::FormResult::OK);
  f.SetText(kSeparatorOtherBox, ";");
  f.NotifyChange(kSeparatorOtherBox);
  form.DlgButtons().PerformClick(TDlgButtonKind::OK);
  EXPECT_EQ(form.ModalResult(), platform::FormResult::OK);
  EXPECT_EQ(form.Separator(), ';');
}

// Inserting a table: the row edit goes to 16384, and a count beyond it keeps the dialog open.
TEST(InsertTableDialogTest, InsertModeChecksTheCounts) {
  TInsTableForm form(TInsertTableMode::InsertTable, 0, 99999, {}, false);
  platform::TForm& f = form.Form();
  form.Open();
  EXPECT_EQ(form.Columns(), 1);
  EXPECT_EQ(form.Rows(), 16384);
  EXPECT_FALSE(f.Visible("SepGrpBx"));
  EXPECT_FALSE(f.Enabled("DefBtn")) << "the default-table document itself";
  f.SetText("RowEdt", "16385");
  f.NotifyChange("RowEdt");
  test::TScriptedBoxes boxes;
  form.DlgButtons().PerformClick(TDlgButtonKind::OK);
  ASSERT_EQ(boxes.Boxes->Shown.size(), 1u);
  EXPECT_NE(form.ModalResult(), platform::FormResult::OK);
}

}  // namespace
}  // namespace qlx

// The Columns dialog's rules: what one column shows, how a raised count and a width typed in
// equal mode reshape the columns, which columns the three rows show, and sections that
// differ. The display test opens the dialog from its menu and prints the result.
#include "engine/model/document/ModelConstants.h"
#include "engine/model/sections/PageFormat.h"
#include "engine/model/sections/Section.h"
#include "foundation/units/MeasurementUnits.h"
#include "platform/Forms.h"
#include "ui/dialogs/page/ColumnsDialog.h"

#include <gtest/gtest.h>

namespace qlx {
namespace {

constexpr int32_t kTextWidth = 9360;  // letter paper less two inches

TPageFormat LetterPage() {
  TPageFormat f;
  SetDefaultPageFormat(f);
  f.PageWidth = 12240;
  f.LeftMargin = f.RightMargin = 1440;
  return f;
}

TSectColumns IndividualColumns(std::initializer_list<std::pair<int32_t, int32_t>> widthsAndGaps) {
  TSectColumns c = DefaultSectColumns();
  c.EqualColumns = 0;
  c.ColumnCount = int32_t(widthsAndGaps.size());
  size_t i = 0;
  for (auto [width, gap] : widthsAndGaps) c.Columns[i].Width = width, c.Columns[i++].Gap = gap;
  return c;
}

TApplyScopeChoice WholeDocumentOnly() {
  TApplyScopeChoice scopes;
  scopes.Scopes = {TApplyScope::WholeDocument};
  return scopes;
}

TEST(ColumnsDialogTest, OneColumnShowsTheTextWidthAndNothingToSpace) {
  TColumnEditForm form(DefaultSectColumns(), LetterPage(), WholeDocumentOnly());
  platform::TForm& f = form.Form();
  EXPECT_EQ(f.Text("ColCountEdt"), "1");
  EXPECT_FALSE(f.Visible("LineBetweenChkBx"));
  EXPECT_FALSE(f.Visible("EqualWidthChkBx"));
  EXPECT_EQ(f.Text("Width1Edt"), FormatMeasurement(kTextWidth));
  EXPECT_FALSE(f.Enabled("Width1Edt"));
  EXPECT_FALSE(f.Visible("Spacing1Edt"));
  EXPECT_FALSE(f.Visible("ColSpacingLbl"));
  EXPECT_FALSE(f.Visible("Width2Edt"));
}

TEST(ColumnsDialogTest, ACountAndWidthsReshapeTheColumns) {
  // Two individual columns raised to four: the widths of four equal columns, still
  // individual.
  {
    TColumnEditForm form(IndividualColumns({{3000, 720}, {5640, 0}}), LetterPage(), WholeDocumentOnly());
    form.Form().SetText("ColCountEdt", "4");
    const TSectColumns& c = form.Working();
    EXPECT_EQ(c.ColumnCount, 4);
    EXPECT_EQ(c.EqualColumns, 0);
    for (int i = 0; i < 4; ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(c.Columns[size_t(i)].Width, (kTextWidth - 3 * 720) / 4);
      EXPECT_EQ(c.Columns[size_t(i)].Gap, i < 3 ? 720 : 0);
    }
    // Fewer columns keep the widths they had.
    form.Form().SetText("ColCountEdt", "2");
    EXPECT_EQ(form.Working().Columns[0].Width, (kTextWidth - 3 * 720) / 4);
  }
  // Equal mode, three columns: a width typed in the first row leaves the rest to the two
  // gaps, never less than nothing.
  struct TCase {
    int32_t Width;
    int32_t Spacing;
  };
  for (const TCase& c : {TCase{2880, (kTextWidth - 3 * 2880) / 2}, TCase{3600, 0}}) {
    SCOPED_TRACE(c.Width);
    TSectColumns equal = DefaultSectColumns();
    equal.ColumnCount = 3;
    equal.EqualColumns = 1;
    equal.ColumnSpacing = 720;
    TColumnEditForm form(equal, LetterPage(), WholeDocumentOnly());
    EXPECT_FALSE(form.Form().Enabled("Width2Edt"));
    form.Form().SetText("Width1Edt", FormatMeasurement(c.Width));
    EXPECT_EQ(form.Working().ColumnSpacing, c.Spacing);
  }
}

// Five individual columns: the scroll bar brings columns 4 and 5 into the rows; in equal mode
// it stands still and the rows show the first three.
TEST(ColumnsDialogTest, TheRowsFollowTheScrollBar) {
  TColumnEditForm form(IndividualColumns({{1000, 100}, {1100, 200}, {1200, 300}, {1300, 400}, {1400, 0}}), LetterPage(),
                       WholeDocumentOnly());
  platform::TForm& f = form.Form();
  ASSERT_TRUE(f.Visible("ScrlBar"));
  EXPECT_TRUE(f.Enabled("ScrlBar"));
  f.SetValue("ScrlBar", 2);
  EXPECT_EQ(f.Text("ColNo1Lbl"), "3:");
  EXPECT_EQ(f.Text("ColNo3Lbl"), "5:");
  EXPECT_EQ(f.Text("Width3Edt"), FormatMeasurement(1400));
  EXPECT_EQ(f.Text("Spacing2Edt"), FormatMeasurement(400));
  EXPECT_FALSE(f.Visible("Spacing3Edt")) << "the last column has no space after";
  f.Click("EqualWidthChkBx");
  EXPECT_EQ(form.Working().EqualColumns, 1);
  EXPECT_FALSE(f.Enabled("ScrlBar"));
  EXPECT_EQ(f.Text("ColNo1Lbl"), "1:");
}

// Sections with different counts: the count is blank and the rows hidden; OK keeps the count
// undefined (each section its own) while the line between them is set for all.
TEST(ColumnsDialogTest, SectionsThatDifferKeepTheirOwnCount) {
  TSectColumns common = IndividualColumns({{4000, 720}, {4640, 0}});
  MergeSectColumns(common, DefaultSectColumns());
  ASSERT_EQ(common.ColumnCount, kUndefined32);
  TColumnEditForm form(common, LetterPage(), WholeDocumentOnly());
  platform::TForm& f = form.Form();
  EXPECT_EQ(f.Text("ColCountEdt"), "");
  EXPECT_FALSE(f.Visible("Width1Edt"));
  EXPECT_FALSE(f.Visible("ColWidthLbl"));
  f.Click("LineBetweenChkBx");
  form.Open();
  form.DlgButtons().PerformClick(TDlgButtonKind::OK);
  EXPECT_EQ(form.ModalResult(), platform::FormResult::OK);
  EXPECT_EQ(form.Working().ColumnCount, kUndefined32);
  EXPECT_EQ(form.Working().SeparatorLine, 1);
}

}  // namespace
}  // namespace qlx

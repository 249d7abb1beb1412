// The Page Settings dialog's rules that the display cannot show: margins outside a printer's
// printable area (the PDF printer of the display tests has none), the question they raise and
// its three answers, the paper box following the size, and the common format of sections
// that differ.
#include "engine/model/document/Doc.h"
#include "engine/model/document/ModelConstants.h"
#include "engine/model/sections/PageFormat.h"
#include "engine/operations/selection/SelectionModel.h"
#include "foundation/forms/MessageDialogs.h"
#include "platform/Forms.h"
#include "tests/support/ScriptedBoxes.h"
#include "tests/support/TestEnvironment.h"
#include "tests/ui/support/ShellTestSupport.h"
#include "ui/dialogs/page/PageSettingsDialog.h"
#include "ui/document/files/DocDispatcher.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace qlx {
namespace {

TPageFormat DefaultSettingsPage() {
  TPageFormat f;
  SetDefaultPageFormat(f);
  return f;
}

TEST(PageSettingsDialogTest, MarginsOutsideThePrintableArea) {
  const TRect minimum{360, 400, 360, 500};
  struct TCase {
    const char* Name;
    int32_t TPageFormat::*Field;
    int32_t Value;
    bool HeadersShown;
    bool Printable;
  };
  const TCase cases[] = {
      {"left below", &TPageFormat::LeftMargin, 200, false, false},
      {"bottom at the minimum", &TPageFormat::BottomMargin, 500, false, true},
      {"undefined margin", &TPageFormat::TopMargin, kUndefined32, false, true},
      // Distances count only when pages show headers or footers.
      {"header close, no headers", &TPageFormat::HeaderDistance, 100, false, true},
      {"header close, headers shown", &TPageFormat::HeaderDistance, 100, true, false},
      {"footer close, headers shown", &TPageFormat::FooterDistance, 499, true, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TPageFormat f = DefaultSettingsPage();
    f.*c.Field = c.Value;
    const TPrintableArea area{minimum, c.HeadersShown};
    EXPECT_EQ(MarginsPrintable(f, area), c.Printable);
    RaiseMarginsToPrintable(f, area);
    EXPECT_TRUE(MarginsPrintable(f, area));
    if (c.Printable) { EXPECT_EQ(f.*c.Field, c.Value) << "what was printable stays"; }
  }
}

// OK on a margin the printer cannot print asks; Yes raises it and keeps the dialog open, No
// closes with the margin as typed, Cancel keeps both.
TEST(PageSettingsDialogTest, OkAsksAboutUnprintableMargins) {
  struct TCase {
    int Answer;
    bool Closes;
    int32_t TopAfter;
  };
  const TCase cases[] = {{ModalResult::Yes, false, 720}, {ModalResult::No, true, 100}, {ModalResult::Cancel, false, 100}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Answer);
    test::TScriptedBoxes boxes;
    boxes.Boxes->Script.push_back(c.Answer);
    TPageFormat f = DefaultSettingsPage();
    f.TopMargin = 100;
    TApplyScopeChoice scopes;
    scopes.Scopes = {TApplyScope::WholeDocument};
    TPageFormatForm form(f, f, scopes, {{0, 720, 0, 0}, false});
    form.Form().SetValue("Pages", 2);
    form.Open();
    form.DlgButtons().PerformClick(TDlgButtonKind::OK);
    ASSERT_EQ(boxes.Boxes->Shown.size(), 1u);
    EXPECT_EQ(form.ModalResult() == platform::FormResult::OK, c.Closes);
    EXPECT_EQ(form.Working().TopMargin, c.TopAfter);
    EXPECT_EQ(form.Form().Value("Pages"), 0) << "the Margins page is shown with the question";
  }
}

TEST(PageSettingsDialogTest, ThePaperBoxFollowsTheSize) {
  struct TCase {
    int32_t Width, Height;
    int32_t Item;
    int32_t Items;
  };
  const TCase cases[] = {
      {12240, 15840, 0, 35}, {15840, 12240, 0, 35}, {12250, 15830, 0, 35},
      {12300, 15840, 35, 36},  // "custom" joins the list while no paper matches
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Width);
    TPageFormat f = DefaultSettingsPage();
    f.PageWidth = c.Width, f.PageHeight = c.Height;
    TApplyScopeChoice scopes;
    TPageFormatForm form(f, f, scopes, {});
    EXPECT_EQ(form.Form().Value("SizeBx"), c.Item);
    EXPECT_EQ(form.Form().ItemCount("SizeBx"), c.Items);
  }
  // Sections of different widths: the width is blank and no paper is chosen.
  TPageFormat common = DefaultSettingsPage();
  TPageFormat other = DefaultSettingsPage();
  other.PageWidth = 11905;
  MergePageFormat(common, other);
  EXPECT_EQ(common.PageWidth, kUndefined32);
  EXPECT_EQ(common.PageHeight, 15840);
  TPageFormatForm form(common, DefaultSettingsPage(), {}, {});
  EXPECT_EQ(form.Form().Text("WEdt"), "");
  EXPECT_EQ(form.Form().Value("SizeBx"), -1);
  EXPECT_FALSE(form.Form().Enabled("PasteBtn")) << "nothing copied yet";
}

// OK asks for the printable area only then, for the paper chosen in the dialog and the scope
// chosen in it: a printer's border differs from one paper to another.
TEST(PageSettingsDialogTest, OkAsksThePrintableAreaOfThePaperChosenInTheDialog) {
  test::TScriptedBoxes boxes;
  TPageFormat f = DefaultSettingsPage();
  TApplyScopeChoice scopes;
  scopes.Scopes = {TApplyScope::WholeDocument, TApplyScope::ThisSection};
  scopes.Default = TApplyScope::WholeDocument;
  TPageFormatForm form(f, f, scopes, TPrintableArea{});
  std::vector<std::pair<int32_t, TApplyScope>> asked;
  form.AskPrintableArea([&](const TPageFormat& working, TApplyScope scope) {
    asked.emplace_back(working.PageWidth, scope);
    return TPrintableArea{};
  });
  form.Open();
  form.Form().SetValue("SizeBx", 9);  // A4
  form.Form().NotifyChange("SizeBx");
  form.Form().SetValue("ApplyBx", 1);
  form.Form().NotifyChange("ApplyBx");
  ASSERT_NE(form.Working().PageWidth, f.PageWidth) << "another paper chosen";
  EXPECT_TRUE(asked.empty()) << "nothing is asked before OK";
  form.DlgButtons().PerformClick(TDlgButtonKind::OK);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].first, form.Working().PageWidth);
  EXPECT_EQ(asked[0].second, TApplyScope::ThisSection);
  EXPECT_TRUE(boxes.Boxes->Shown.empty());
}

// Two sections, a header only in the second: the pages of the first show none, so settings for
// the first section alone need no header distance inside the printable area; the second's
// pages, and the whole document's, do.
class PageSettingsHeadersTest : public test::THeadlessShellTest {
 protected:
  void SetUp() override {
    Session = test::StartTestShell({u"-dss", test::PrivateFixtureCopy("data/rtf/header_in_second_section.rtf")});
    Boxes = test::InstallHeadlessBoxes();
  }
};

TEST_F(PageSettingsHeadersTest, HeadersCountForTheSectionsTheScopeReaches) {
  TDoc& doc = *GetActiveDoc();
  ASSERT_EQ(doc.SectionsInOrder().size(), 2u);
  ClearSelection(doc, 0);
  doc.Caret = TDocPos{0, 0};
  EXPECT_FALSE(PagesShowHeadersOrFooters(doc, TApplyScope::ThisSection)) << "the first section's pages";
  EXPECT_TRUE(PagesShowHeadersOrFooters(doc, TApplyScope::WholeDocument));
  EXPECT_TRUE(PagesShowHeadersOrFooters(doc, TApplyScope::ThisPointForward));
  doc.Caret = TDocPos{doc.SectionsInOrder()[1]->FirstPar, 0};
  EXPECT_TRUE(PagesShowHeadersOrFooters(doc, TApplyScope::ThisSection)) << "the second section's pages";
}

}  // namespace
}  // namespace qlx

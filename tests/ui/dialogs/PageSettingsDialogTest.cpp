// The Page Settings dialog's rules that the display cannot show: margins outside a printer's
// printable area (the PDF printer of the display tests has none), the question they raise and
// its three answers, the paper box following the size, and the common format of sections
// that differ.
#include "engine/model/document/ModelConstants.h"
#include "engine/model/sections/PageFormat.h"
#include "foundation/forms/MessageDialogs.h"
#include "platform/Forms.h"
#include "tests/support/ScriptedBoxes.h"
#include "ui/dialogs/PageSettingsDialog.h"

#include <gtest/gtest.h>

namespace qlx {
namespace {

TPageFormat LetterPage() {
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
    TPageFormat f = LetterPage();
    f.*c.Field = c.Value;
    const TPrintableArea area{minimum, c.HeadersShown};
    EXPECT_EQ(MarginsPrintable(f, area), c.Printable);
    RaiseMarginsToPrintable(f, area);
    EXPECT_TRUE(MarginsPrintable(f, area));
    if (c.Printable) EXPECT_EQ(f.*c.Field, c.Value) << "what was printable stays";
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
    TPageFormat f = LetterPage();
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
    TPageFormat f = LetterPage();
    f.PageWidth = c.Width, f.PageHeight = c.Height;
    TApplyScopeChoice scopes;
    TPageFormatForm form(f, f, scopes, {});
    EXPECT_EQ(form.Form().Value("SizeBx"), c.Item);
    EXPECT_EQ(form.Form().ItemCount("SizeBx"), c.Items);
  }
  // Sections of different widths: the width is blank and no paper is chosen.
  TPageFormat common = LetterPage();
  TPageFormat other = LetterPage();
  other.PageWidth = 11905;
  MergePageFormat(common, other);
  EXPECT_EQ(common.PageWidth, kUndefined32);
  EXPECT_EQ(common.PageHeight, 15840);
  TPageFormatForm form(common, LetterPage(), {}, {});
  EXPECT_EQ(form.Form().Text("WEdt"), "");
  EXPECT_EQ(form.Form().Value("SizeBx"), -1);
  EXPECT_FALSE(form.Form().Enabled("PasteBtn")) << "nothing copied yet";
}

}  // namespace
}  // namespace qlx

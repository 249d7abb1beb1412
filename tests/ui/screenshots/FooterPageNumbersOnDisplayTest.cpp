// Page numbers in footers as the screen shows them: each page's footer shows that page's own
// number, as the printed pages do. A document whose footer holds a page-number field is
// saved and opened afresh, and each of its pages' footers is compared with the same page of a
// document whose sections spell the numbers out.
#include "engine/layout/view/DocView.h"
#include "platform/Unicode.h"
#include "tests/support/SurfacePng.h"
#include "tests/ui/support/DialogsOnDisplayTest.h"
#include "tests/ui/support/DocumentRtf.h"
#include "tests/ui/support/FreshOpenComparison.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace qlx {
namespace {

constexpr int32_t kFooterTestPages = 3;
constexpr const char* kFooterTestRtfStart = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\paperw11906\\paperh16838\\f0\\fs24 ";

// Three pages of the same text; the footer says "Page " and the page-number field.
std::string FieldFooterRtf() {
  std::string rtf = kFooterTestRtfStart;
  rtf += "{\\footer\\pard\\qc Page {\\field{\\*\\fldinst PAGE}{\\fldrslt 1}}\\par}";
  for (int page = 0; page < kFooterTestPages; ++page) rtf += page + 1 < kFooterTestPages ? "Same text\\par\\page " : "Same text\\par}";
  return rtf;
}

// The same pages as sections, each with a footer that spells its number out.
std::string SpelledFooterRtf() {
  std::string rtf = kFooterTestRtfStart;
  for (int page = 0; page < kFooterTestPages; ++page) {
    rtf += "\\sectd\\sbkpage{\\footer\\pard\\qc Page " + std::to_string(page + 1) + "\\par}Same text\\par";
    rtf += page + 1 < kFooterTestPages ? "\\sect " : "}";
  }
  return rtf;
}

TDocForm& OpenFooterTestDocument(const std::string& path) {
  EXPECT_TRUE(GetDocDispatcher()->OpenDocument(platform::Utf8ToUtf16(path)));
  return *GetDocDispatcher()->FormOf(*GetActiveDoc());
}

// The bottom of the page as the screen shows it, with the page's bottom edge this many pixels
// above the bottom of the view.
constexpr int32_t kBelowPage = 40;
bool CapturePageBottom(TDocForm& form, int32_t page, platform::TSurface& out) {
  GetDocDispatcher()->ActivateDocument(form.View().Doc);
  test::SettleEvents();
  TDocView& view = form.View();
  view.EnsureVisiblePages();
  const TRect rect = view.PageRect(page);
  if (rect.IsEmpty()) return false;
  view.ScrollToY(rect.Bottom - view.Area.Height + kBelowPage);
  form.RepaintView();
  test::SettleEvents();
  platform::TSurface whole;
  if (!test::CaptureDocumentView(form, whole)) return false;
  // The page's left part, from the page's left edge at the view's left: the windows of the
  // documents may differ in width by a scroll bar.
  // The rows below the page are left out: the document bar may come to lie over them.
  const int32_t height = std::min(100, whole.Height() - kBelowPage), width = std::min(480, whole.Width());
  if (height <= 0 || !out.Allocate(width, height)) return false;
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x) out.Row(y)[x] = whole.PixelAt(x, whole.Height() - kBelowPage - height + y);
  return true;
}

class FooterPageNumbersOnDisplayTest : public test::TDialogsOnDisplayTest {
 protected:
  FooterPageNumbersOnDisplayTest() : TDialogsOnDisplayTest("data/rtf/page_dialogs.rtf") {}
};

TEST_F(FooterPageNumbersOnDisplayTest, EachPageFooterShowsItsOwnNumber) {
  const std::string folder = test::MakeScratchFolder();
  std::ofstream(folder + "/field.rtf") << FieldFooterRtf();
  std::ofstream(folder + "/spelled.rtf") << SpelledFooterRtf();
  TDocForm& edited = OpenFooterTestDocument(folder + "/field.rtf");
  // The document is paginated and painted, then saved and opened afresh.
  platform::TSurface shot;
  ASSERT_TRUE(CapturePageBottom(edited, kFooterTestPages - 1, shot));
  std::ofstream(folder + "/saved.rtf", std::ios::binary) << test::SavedRtfOf(edited.View().Doc);
  TDocForm& reopened = OpenFooterTestDocument(folder + "/saved.rtf");
  TDocForm& spelled = OpenFooterTestDocument(folder + "/spelled.rtf");
  ASSERT_NE(&reopened, &spelled);
  for (int32_t page = 0; page < kFooterTestPages; ++page) {
    SCOPED_TRACE(testing::Message() << "page " << page + 1);
    for (TDocForm* form : {&edited, &reopened}) {
      platform::TSurface shown, wanted;
      ASSERT_TRUE(CapturePageBottom(*form, page, shown));
      ASSERT_TRUE(CapturePageBottom(spelled, page, wanted));
      ASSERT_EQ(shown.Height(), wanted.Height());
      const int32_t differing = test::PixelsDiffering(shown, wanted);
      EXPECT_EQ(differing, 0);
      if (differing != 0) {
        const std::string name = std::string(QLX_SCREENSHOT_OUTPUT) + "/footer_page" + std::to_string(page + 1);
        test::WriteSurfacePng(shown, name + "_shown.png");
        test::WriteSurfacePng(wanted, name + "_wanted.png");
      }
    }
  }
}

}  // namespace
}  // namespace qlx

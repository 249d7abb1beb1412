// Documents read from RTF fixtures through the document loader, laid out by the real layout
// (line builder, floating shapes, inline pictures, list labels, tables, headers) and painted
// page by page through the page painter with the shape hook, compared with expected images.
#include "engine/layout/Box.h"
#include "engine/layout/DocLayout.h"
#include "engine/layout/LayoutStartup.h"
#include "engine/layout/Line.h"
#include "engine/layout/LineFormatter.h"
#include "engine/layout/PageShapeHook.h"
#include "engine/layout/Pagination.h"
#include "engine/model/DocGraphic.h"
#include "platform/TempFiles.h"
#include "platform/Unicode.h"
#include "tests/engine/readers/RtfReaderTestSupport.h"
#include "tests/support/RenderToPng.h"

namespace qlx::test {
namespace {

class LoadedPagesTest : public RtfReaderTest {
 public:
  static void SetUpTestSuite() {
    RtfReaderTest::SetUpTestSuite();
    InitLayout();
  }

 protected:
  void SetUp() override {
    // The application's registries (fonts and tabs of the pinned test fonts) lay the text
    // out, as they are what the reader registered the document's fonts in.
    Saved = LineLayoutServices();
    LineLayoutServices().Fonts = nullptr;
    LineLayoutServices().Tabs = nullptr;
    LineLayoutServices().DecimalSeparator = u'.';
    // Pictures are spooled to a private scratch folder.
    const String folder = platform::Utf8ToUtf16(MakeScratchFolder()) + u"/pictures";
    ASSERT_TRUE(platform::MakePrivateFolder(folder));
    SetPictureFolder(folder);
  }

  void TearDown() override {
    // Lines and boxes go back to their pools with the document; the pools are emptied so
    // nothing of the layout outlives the test.
    if (Loaded.Doc)
      for (int32_t i = 0; i < Loaded.Doc->ParagraphCount(); ++i) ResetLines(Loaded.Doc->Paragraph(i), false, 0);
    Loaded.Doc.reset();
    ReleaseBoxPools();
    ReleaseLinePool();
    SetPictureFolder({});
    LineLayoutServices() = Saved;
  }

  // Loads the fixture and lays the whole document out.
  TDocLayout& LoadAndLayOut(const std::string& name) {
    Loaded = LoadFixture(name);
    EXPECT_TRUE(Loaded.Result.Ok) << name;
    PaginateToEnd(*Loaded.Doc);
    return DocLayout(*Loaded.Doc);
  }

  // Paints the page (0-based) at 96 dpi, 100 % and compares it with the expected image.
  void ExpectPage(int32_t index, const std::string& golden) {
    SCOPED_TRACE(golden);
    TPage* page = DocLayout(*Loaded.Doc).Page(index);
    ASSERT_NE(page, nullptr) << "page " << index + 1 << " missing";
    TPageRenderRequest request;
    request.Options.Shapes = &DocPageShapePainter();
    platform::TSurface surface;
    RenderPage(*GetFontManager(), *page, request, surface);
    EXPECT_TRUE(MatchesExpectedPng(surface, golden));
  }

  TLoaded Loaded;
  TLineLayoutServices Saved;
};

TEST_F(LoadedPagesTest, InlinePicturesOfEveryFormatPaintInTheirLines) {
  // PNG, JPEG (scaled and cropped), EMF, WMF and a DIB, each in a paragraph of its own. The
  // fixture's metafiles hold no drawing records, so their lines keep only the room.
  const TDocLayout& layout = LoadAndLayOut("pictures_inline");
  ASSERT_GE(layout.PageCount(), 1);
  ExpectPage(0, "loaded_pictures_inline_p1");
}

TEST_F(LoadedPagesTest, FloatingShapesOfEachWrapKindPaintWithTextAroundThem) {
  // Top-and-bottom, square, tight, through, behind and in front of the text, one per paragraph.
  const TDocLayout& layout = LoadAndLayOut("shapes_wrap");
  // All of it fits on one page: the square-wrapped picture pushes the following lines right,
  // the one in front of the text covers the last word, the header's picture shows pale.
  ASSERT_EQ(layout.PageCount(), 1);
  ExpectPage(0, "loaded_shapes_wrap_p1");
}

TEST_F(LoadedPagesTest, HeadersAndFootersPaintOnTheirPages) {
  const TDocLayout& layout = LoadAndLayOut("headers_footers");
  ASSERT_GE(layout.PageCount(), 1);
  ExpectPage(0, "loaded_headers_footers_p1");
  // The second section opens a page with its own header.
  ASSERT_GE(layout.PageCount(), 2);
  ExpectPage(1, "loaded_headers_footers_p2");
}

TEST_F(LoadedPagesTest, MergedTableCellsPaintAsOne) {
  const TDocLayout& layout = LoadAndLayOut("table_merged");
  ASSERT_GE(layout.PageCount(), 1);
  ExpectPage(0, "loaded_table_merged_p1");
}

}  // namespace
}  // namespace qlx::test

#include "engine/EngineServices.h"
#include "platform/HookRegistry.h"

#include "engine/layout/pagination/Box.h"
#include "engine/layout/lines/Line.h"
#include "engine/operations/statistics/EditingTime.h"
#include "engine/model/tables/DefaultTableTemplate.h"
#include "engine/model/document/Doc.h"
#include "engine/model/document/EngineStartup.h"
#include "engine/model/paragraphs/Par.h"
#include "engine/model/sections/SectionFormatting.h"
#include "engine/model/tables/TableRow.h"
#include "engine/operations/formatting/FormatStepOperations.h"
#include "engine/operations/formatting/FormattingOperations.h"
#include "engine/operations/formatting/ListNumbering.h"
#include "engine/operations/undo/Operation.h"
#include "engine/operations/undo/OperationDispatcher.h"
#include "engine/operations/text/PasteEngine.h"
#include "engine/operations/undo/SubOperation.h"
#include "engine/operations/tables/TableQueries.h"
#include "engine/operations/tables/TableRowFormats.h"
#include "engine/readers/rtf/RtfReader.h"
#include "engine/writers/rtf/RtfWriter.h"
#include "engine/writers/saving/SaveDispatcher.h"
#include "foundation/startup/FoundationStartup.h"
#include "foundation/startup/GlobalManagers.h"
#include "foundation/forms/MessageDialogs.h"
#include "foundation/settings/OptionsHolder.h"
#include "platform/Files.h"
#include "platform/Unicode.h"
#include "foundation/startup/StartupTable.h"
#include "tests/engine/readers/RtfReaderTestSupport.h"
#include "tests/engine/writers/RtfSaveSupport.h"
#include "tests/support/DocumentRendering.h"
#include "tests/support/FakeHome.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>

namespace qlx {
namespace {

// Takes out what StartEngine put in, so the tests after these see the bare hooks they expect,
// and empties the layout's pools, which hold the lines and boxes of the documents laid out.
void TakeOutEngineServices() {
  SetListLabelLayout(nullptr);
  SetParLineBuilder(nullptr);
  ReleaseBoxPools();
  ReleaseLinePool();
  for (uint8_t code = 0; code < kOperationCodeCount; ++code) UnregisterOperation(code);
  SetRtfDocumentInfoSource(nullptr);
  SetPageCounter(nullptr);
  SetTableRowMeasurer(nullptr);
  SetDefaultTableTemplate(nullptr);
  SetListRenumberer(nullptr);
  SetStyleApplier(nullptr);
  SetStyleReapplier(nullptr);
  SetPasteClipboard(nullptr);
  SetSectionEditing(nullptr);
  RegisterFormatWriter(TWriterKind::Rtf, {});
  RegisterFormatWriter(TWriterKind::Html, {});
  RegisterFormatWriter(TWriterKind::Docx, {});
  RegisterFormatWriter(TWriterKind::WordBinary, {});
  RegisterFormatWriter(TWriterKind::Html, {});
}

// The program's start-up, headless, under a scratch home.
TEST(EngineServicesTest, TheRealStartUpLeavesNoHookAtItsEmptyDefault) {
  test::TFakeHome home;
  auto oldBoxes = InstallMessageBoxBackend(std::make_unique<THeadlessMessageBoxes>());
  StartEngine();
  StartFoundation({});
  // Every seam the engine fills, as each declared itself (platform/HookRegistry.h).
  int engineSeams = 0;
  for (const THookBase* hook : RegisteredHooks()) {
    if (hook->Filler() != THookFiller::Engine) continue;
    ++engineSeams;
    EXPECT_TRUE(hook->Installed()) << hook->Name() << " is not installed";
  }
  EXPECT_GT(engineSeams, 0);
  StopFoundation();
  SetGlobalManagerHooks(TGlobalManager::Fonts, {});
  SetGlobalManagerHooks(TGlobalManager::MeasuringContext, {});
  SetGlobalManagerHooks(TGlobalManager::Styles, {});
  GetStartupTable().Unregister("InitEngineGlobals");
  InstallMessageBoxBackend(std::move(oldBoxes));
  TakeOutEngineServices();
}

// Documents loaded and saved after the engine's start-up.
class EngineRoundTripTest : public test::RtfReaderTest {
 protected:
  void SetUp() override { StartEngine(); }
  void TearDown() override { TakeOutEngineServices(); }

  // Loaded, saved and loaded again.
  static std::unique_ptr<TDoc> LoadSaveLoad(std::string_view rtf, std::string* saved = nullptr) {
    TLoaded first = Load(rtf);
    EXPECT_TRUE(first.Result.Ok);
    const std::string written = test::SaveRtfToMemory(*first.Doc);
    RegisterRtfWriter();  // the save helper takes the writer out again
    if (saved) *saved = written;
    TLoaded second = Load(written);
    EXPECT_TRUE(second.Result.Ok);
    return std::move(second.Doc);
  }
};

TEST_F(EngineRoundTripTest, FileSettingsSurviveLoadSaveLoad) {
  struct TCase {
    const char* Words;
    std::function<void(const TDoc&)> Check;
  };
  const TCase cases[] = {
      {"\\viewscale150", [](const TDoc& d) { EXPECT_EQ(d.Zoom(), 150); }},
      {"\\viewzk1", [](const TDoc& d) { EXPECT_EQ(d.ZoomKind, 3); }},
      {"\\viewzk2", [](const TDoc& d) { EXPECT_EQ(d.ZoomKind, 1); }},
      {"\\viewzk3", [](const TDoc& d) { EXPECT_EQ(d.ZoomKind, 2); }},
      {"{\\info\\wrttargtype2\\wrttarg500\\wrttargrelto1}",
       [](const TDoc& d) { EXPECT_EQ(d.WritingTarget, (std::array<int32_t, 3>{2, 500, 1})); }},
      {"\\deflangcoding1031", [](const TDoc& d) { EXPECT_EQ(d.DefaultLanguage, 1031); }},
      {"{\\info\\tblseltype2}", [](const TDoc& d) { EXPECT_EQ(d.TableSelectionKind, 2); }},
      {"\\shpsel", [](const TDoc& d) { EXPECT_TRUE(d.ShapeSelected); }},
      {"{\\info{\\version7}{\\nofpages12}}", [](const TDoc& d) {
         EXPECT_EQ(d.SaveCount, 7);
         EXPECT_EQ(d.FileStatistics.Pages, 12);  // not laid out: the file's count goes back
       }},
      {"{\\info{\\edmins95}}", [](const TDoc& d) { EXPECT_EQ(FileEditingMinutes(d), 95); }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Words);
    const auto doc = LoadSaveLoad(std::string("{\\rtf1\\ansi") + c.Words + " Text\\par}");
    c.Check(*doc);
  }
}

TEST_F(EngineRoundTripTest, PropertiesAndNoteSeparatorsReachTheSavedFile) {
  std::string saved;
  const auto doc = LoadSaveLoad(
      "{\\rtf1\\ansi{\\info{\\title Annual}{\\subject Money}{\\*\\company Firm}{\\keywords k1}{\\doccomm Notes}}"
      "{\\*\\ftnsep \\chftnsep\\par}{\\*\\aftnsep \\pard\\par}"
      "One two three\\par}",
      &saved);
  EXPECT_EQ(doc->Title, u"Annual");
  EXPECT_EQ(doc->Subject, u"Money");
  EXPECT_EQ(doc->Company, u"Firm");
  EXPECT_EQ(doc->Keywords, u"k1");
  EXPECT_EQ(doc->Comments, u"Notes");
  // The counts are the saved document's own.
  EXPECT_NE(saved.find("{\\nofwords3}"), std::string::npos) << saved;
  // The footnote bar stays, the endnote bar stays off.
  EXPECT_EQ(doc->NoteSeparator, 1);
  EXPECT_NE(saved.find("{\\*\\ftnsep\\pard\\plain\\chftnsep"), std::string::npos) << saved;
  EXPECT_EQ(saved.find("{\\*\\aftnsep\\pard\\plain\\chftnsep"), std::string::npos) << saved;
}

TEST_F(EngineRoundTripTest, ANewDocumentKeepsBothNoteSeparators) {
  auto doc = NewDoc();
  EXPECT_EQ(doc->NoteSeparator, 3);
}

// Operations that need the laid-out document get it from the layout.
TEST_F(EngineRoundTripTest, ShrinkPageCountCountsTheLaidOutPages) {
  // Sixty lines of 12-point text fill more than one page.
  std::string rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Times New Roman;}}\\f0\\fs24 ";
  for (int i = 0; i < 60; ++i) rtf += "Line " + std::to_string(i) + "\\par ";
  rtf += "}";
  TLoaded loaded = Load(rtf);
  ASSERT_TRUE(loaded.Result.Ok);
  TDoc& doc = *loaded.Doc;
  SetDocumentHasWindow(doc, true);
  ASSERT_EQ(PageCounter()(doc), 2);
  EXPECT_TRUE(PerformOperation(doc, OpCode::ShrinkPageCount));
  EXPECT_EQ(PageCounter()(doc), 1);
  EXPECT_LT(doc.Paragraph(0).CharFormatAt(0)[TCharProp::Size], 24);
}

TEST_F(EngineRoundTripTest, DistributeRowsEvenlyMeasuresTheLaidOutRows) {
  // The middle row holds three lines, the others one.
  TLoaded loaded = Load(
      "{\\rtf1\\ansi{\\fonttbl{\\f0 Times New Roman;}}\\f0\\fs24 "
      "\\trowd\\cellx3000\\pard\\intbl a\\cell\\row"
      "\\trowd\\cellx3000\\pard\\intbl b\\line b\\line b\\cell\\row"
      "\\trowd\\cellx3000\\pard\\intbl c\\cell\\row\\pard After\\par}");
  ASSERT_TRUE(loaded.Result.Ok);
  TDoc& doc = *loaded.Doc;
  SetDocumentHasWindow(doc, true);
  doc.Caret = TDocPos{0, 0};
  std::vector<TTableRow*> rows;
  TableRowsOfParagraph(doc, 0, &rows);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_TRUE(PerformOperation(doc, OpCode::DistributeRowsEvenly));
  // One height for all: at least the three lines of the middle row (each over 12 points).
  EXPECT_GT(rows[0]->Format.Height, 3 * 240);
  EXPECT_EQ(rows[1]->Format.Height, rows[0]->Format.Height);
  EXPECT_EQ(rows[2]->Format.Height, rows[0]->Format.Height);
}

// New tables start from the first table of the user's "Default Table.rtf".
TEST_F(EngineRoundTripTest, DefaultTableRowsComeFromTheUsersFile) {
  const std::string folder = test::MakeScratchFolder() + "/";
  const String keptFolder = GetOptionsHolder().UserFolder();
  GetOptionsHolder().SetUserFolder(platform::Utf8ToUtf16(folder));
  ASSERT_TRUE(platform::ReplaceFileAtomically(
      GetDefaultTableFilePath(),
      "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\pard Before\\par"
      "\\trowd\\cellx2000\\cellx5000\\pard\\intbl\\b Head\\b0\\cell Two\\cell\\row"
      "\\trowd\\cellx2500\\cellx5000\\pard\\intbl a\\cell b\\cell\\row\\pard After\\par}"));
  std::vector<std::unique_ptr<TTableRowFormat>> rows;
  std::vector<TCellStartFormat> formats;
  LoadDefaultTableRows(rows, &formats);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0]->Count(), 2);
  EXPECT_EQ(rows[0]->Cell(0).Right, 2000);
  EXPECT_EQ(rows[1]->Cell(0).Right, 2500);
  ASSERT_EQ(formats.size(), 4u);
  const TCellStartFormat& head = formats[static_cast<std::size_t>(rows[0]->Cell(0).Scratch)];
  const TCellStartFormat& two = formats[static_cast<std::size_t>(rows[0]->Cell(1).Scratch)];
  EXPECT_EQ(head.Char[TCharProp::Bold], 1);
  EXPECT_NE(two.Char[TCharProp::Bold], 1);
  GetOptionsHolder().SetUserFolder(keptFolder);
}

// The page-rendering tool starts the engine as the program does: each painted page shows its
// own number and the page count in its footer.
TEST(DocumentRenderingTest, EachPageShowsItsOwnNumber) {
  const std::string file = test::MakeScratchFolder() + "/pages.rtf";
  ASSERT_TRUE(platform::ReplaceFileAtomically(
      platform::Utf8ToUtf16(file),
      "{\\rtf1\\ansi{\\fonttbl{\\f0 Times New Roman;}}"
      "{\\footer\\pard Page {\\field{\\*\\fldinst PAGE}{\\fldrslt 1}} of "
      "{\\field{\\*\\fldinst NUMPAGES}{\\fldrslt 1}}\\par}"
      "\\pard One\\page Two\\page Three\\par}"));
  std::vector<std::string> footers;
  std::vector<std::vector<uint32_t>> footerPixels;
  std::string error;
  const bool rendered = test::RenderDocumentPages(
      file, {}, [&](int32_t, platform::TSurface& image, const TDoc& doc) {
        std::string text;
        for (int32_t i = doc.GetStoryStart(TStory::HeadersFooters); i <= doc.GetStoryEnd(TStory::HeadersFooters); ++i)
          for (char16_t c : doc.Paragraph(i).PlainText())
            if (c >= u' ') text += static_cast<char>(c);
        footers.push_back(text);
        // The bottom eighth of the page, where the footer is painted.
        std::vector<uint32_t> pixels;
        for (int32_t y = image.Height() * 7 / 8; y < image.Height(); ++y)
          for (int32_t x = 0; x < image.Width(); ++x) pixels.push_back(image.PixelAt(x, y));
        footerPixels.push_back(std::move(pixels));
        return true;
      },
      error);
  TakeOutEngineServices();
  ASSERT_TRUE(rendered) << error;
  EXPECT_EQ(footers, (std::vector<std::string>{"Page 1 of 3", "Page 2 of 3", "Page 3 of 3"}));
  ASSERT_EQ(footerPixels.size(), 3u);
  EXPECT_NE(footerPixels[0], footerPixels[1]);
  EXPECT_NE(footerPixels[1], footerPixels[2]);
}

// Where a laid-out line stands on its page, in pixels at 100 % and 96 dots per inch: its
// flow box's origin plus the box's left inset and the line's top.
TRect LinePixelsOnPage(const TLine& line) {
  int32_t left = line.Box->Insets.Left, top = line.Top;
  for (const TBox* box = line.Box; box != nullptr && box->Kind != TBoxKind::Page; box = box->Parent) {
    left += box->Bounds.Left;
    top += box->Bounds.Top;
  }
  const auto px = [](int32_t twips) { return twips * 96 / 1440; };
  return TRect{px(left), px(top), px(left) + (line.Positions.empty() ? 0 : line.Positions.front() / 16),
               px(top + line.Height)};
}

// Dark pixels in a rectangle of a page image.
int32_t InkIn(const platform::TSurface& image, TRect r) {
  int32_t ink = 0;
  for (int32_t y = std::max(r.Top, 0); y < std::min(r.Bottom, image.Height()); ++y)
    for (int32_t x = std::max(r.Left, 0); x < std::min(r.Right, image.Width()); ++x)
      if ((image.PixelAt(x, y) & 0xFF) < 0x80) ++ink;
  return ink;
}

// Lists read from a file show their labels on the page, not only in the model: each listed
// paragraph's first line carries its label, and the strip left of the line's text has ink.
TEST(DocumentRenderingTest, LoadedListsDrawTheirLabels) {
  struct TCase {
    const char* Fixture;
    std::vector<std::string> Labels;  // of the listed paragraphs in order, without what follows
  };
  const TCase cases[] = {
      {"data/rtf/list_labels.rtf", {"\xC2\xB7", "\xC2\xB7", "1.", "a)", "2."}},
      {"data/docx/numbering.docx", {"1.", "2.", "2.a)", "3.", "5.", "6.", "-"}},
      {"data/odt/lists.odt", {"1.", "1.b)", "-", "1.c)", "2.", "3."}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Fixture);
    std::vector<std::string> labels;
    std::string error;
    const bool rendered = test::RenderDocumentPages(
        test::TestsFolder() + "/" + c.Fixture, {}, [&](int32_t page, platform::TSurface& image, const TDoc& doc) {
          if (page > 0) return true;
          for (int32_t i = doc.GetStoryStart(TStory::Main); i <= doc.GetStoryEnd(TStory::Main); ++i) {
            const TPar& par = doc.Paragraph(i);
            if (!par.HasListLabel() || par.Lines.empty()) continue;
            std::string label;
            for (char16_t u : par.Label()->PlainText())
              if (u > u' ') label += platform::Utf16ToUtf8(String(1, u));
            labels.push_back(label);
            const TLine& first = *par.Lines.front();
            EXPECT_TRUE(first.HasListLabel()) << label;
            EXPECT_GT(InkIn(image, LinePixelsOnPage(first)), 0) << label << " is not drawn";
          }
          return true;
        },
        error);
    ASSERT_TRUE(rendered) << error;
    EXPECT_EQ(labels, c.Labels);
  }
  TakeOutEngineServices();
}

}  // namespace
}  // namespace qlx

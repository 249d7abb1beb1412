// Envelope printing: the feed methods' places on the sheet, and an envelope made in the
// Envelopes dialog printed to the PDF printer, checked with poppler's readers: the page is
// the envelope's size in landscape (pdfinfo) and the delivery address starts at its
// percentage of the width and the height (pdftotext -bbox).
#include "ui/document/printing/EnvelopePrinting.h"

#include "engine/layout/pagination/DocLayout.h"
#include "engine/layout/pagination/Pagination.h"

#include "foundation/settings/OptionRecords.h"
#include "foundation/settings/OptionsHolder.h"
#include "platform/Forms.h"
#include "platform/Printers.h"
#include "platform/Unicode.h"
#include "tests/support/FakeHome.h"
#include "tests/support/ScriptedBoxes.h"
#include "tests/support/TestEnvironment.h"
#include "tests/ui/support/ShellTestSupport.h"
#include "ui/dialogs/addresses/EnvelopeDialog.h"
#include "engine/model/document/Doc.h"
#include "foundation/forms/MessageDialogs.h"
#include "ui/document/files/DocDispatcher.h"
#include "ui/document/printing/PrintCommands.h"
#include "ui/document/printing/PrintJob.h"
#include "ui/commands/CommandManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <sstream>

namespace qlx {
namespace {

TEST(EnvelopeFeedTest, EachMethodTurnsAndPlacesTheEnvelopeOnTheSheet) {
  // A 468 x 261 envelope; portrait methods on a 595 x 842 sheet, landscape ones on 842 x 595
  // (an A4 printer page turned).
  const TSize envelope{468, 261};
  const TSize portrait{595, 842}, landscape{842, 595};
  struct TCase {
    uint8_t Method;
    bool FaceUp;
    bool Landscape;
    int32_t X, Y;
  };
  const TCase cases[] = {
      {0, false, false, 0, 0},         {1, false, false, (595 - 468) / 2, 0}, {2, true, false, 595 - 468, 0},
      {3, true, true, 0, 595 - 261},   {3, false, true, 0, 0},                {4, false, true, 0, (595 - 261) / 2},
      {4, true, true, 0, (595 - 261) / 2}, {5, false, true, 0, 595 - 261},    {5, true, true, 0, 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "method " << int(c.Method) << (c.FaceUp ? " face up" : " face down"));
    EXPECT_EQ(EnvelopeFeedIsLandscape(c.Method), c.Landscape);
    const TEnvelopeSheetPlace place = PlaceEnvelopeOnSheet(c.Method, c.FaceUp, envelope, c.Landscape ? landscape : portrait);
    EXPECT_EQ(place.Landscape, c.Landscape);
    EXPECT_EQ(place.X, c.X);
    EXPECT_EQ(place.Y, c.Y);
  }
}

std::string EnvelopeToolOutput(const std::string& command) {
  std::string output;
  EXPECT_EQ(test::RunTool(command, &output), 0) << command << "\n" << output;
  return output;
}

class EnvelopePrintToPdfTest : public testing::Test {
 protected:
  void SetUp() override {
    Session = test::StartTestShell({u"-dss"});
    Boxes = test::InstallHeadlessBoxes();
    GetOptionsHolder().Envelope = TEnvelopeOptions{};
  }
  void TearDown() override {
    SetEnvelopeFormRunner(nullptr);
    SetEnvelopePrintFormRunner(nullptr);
    test::StopTestShell(std::move(Session));
  }

  test::TFakeHome Home;
  std::unique_ptr<TShellSession> Session;
  THeadlessMessageBoxes* Boxes = nullptr;
};

TEST_F(EnvelopePrintToPdfTest, APrintedEnvelopeIsALandscapePageWithTheAddressAtItsPlace) {
  const String file = test::PrivateFixtureCopy("data/rtf/small_text.rtf");
  ASSERT_TRUE(GetDocDispatcher()->OpenDocument(file));
  const std::string pdf = platform::Utf16ToUtf8(file.substr(0, file.size() - 4)) + " - Envelopes.pdf";
  SetEnvelopeFormRunner([](TEnvelopeForm& form) {
    form.Form().SetText("DelivAddrMemo", "Jane Roe\n1 Main Street");
    form.Form().SetText("RetAddrMemo", "Sender");
    EXPECT_TRUE(form.Form().Click("PrintBtn"));
    return form.ModalResult();
  });
  SetEnvelopePrintFormRunner([](TEnvelopePrintForm& form) {
    const std::vector<String> printers = platform::PrinterNames();
    const auto pdfPrinter = std::find(printers.begin(), printers.end(), String(platform::kPdfPrinterName));
    EXPECT_NE(pdfPrinter, printers.end());
    form.Form().SetValue("PrinterCmb", int32_t(pdfPrinter - printers.begin()));
    EXPECT_EQ(form.Form().Text("CopiesEdt"), "1");
    return true;
  });
  ASSERT_TRUE(ExecuteCommand(1200));
  ASSERT_TRUE(std::filesystem::exists(pdf)) << pdf;
  // After the job, the offer to keep the delivery address in a book (no book has it).
  ASSERT_EQ(Boxes->Shown.size(), 1u);
  EXPECT_EQ(Boxes->Shown[0].OptionalMsgId, 9);

  // The default envelope, 9360 x 5220 twips, is 468 x 261 points, wider than high.
  const std::string info = EnvelopeToolOutput("pdfinfo '" + pdf + "'");
  std::smatch pages, size;
  ASSERT_TRUE(std::regex_search(info, pages, std::regex(R"(Pages:\s+([0-9]+))"))) << info;
  EXPECT_EQ(pages[1], "1");
  ASSERT_TRUE(std::regex_search(info, size, std::regex(R"(Page size:\s+([0-9.]+) x ([0-9.]+) pts)"))) << info;
  EXPECT_NEAR(std::stod(size[1]), 468.0, 1.0);
  EXPECT_NEAR(std::stod(size[2]), 261.0, 1.0);

  // The delivery address starts at 40 % of the width and below 50 % of the height, the
  // return address at 10 % of both.
  const std::string boxes = EnvelopeToolOutput("pdftotext -bbox '" + pdf + "' -");
  const auto wordAt = [&](const std::string& text, double& x, double& y) {
    const std::regex word("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\"[^>]*>" + text + "</word>");
    std::smatch m;
    if (!std::regex_search(boxes, m, word)) return false;
    x = std::stod(m[1]);
    y = std::stod(m[2]);
    return true;
  };
  double x = 0, y = 0;
  ASSERT_TRUE(wordAt("Jane", x, y)) << boxes;
  EXPECT_NEAR(x, 468.0 * 0.40, 2.0);
  EXPECT_GE(y, 261.0 * 0.50 - 2.0);
  EXPECT_LE(y, 261.0 * 0.50 + 8.0);
  ASSERT_TRUE(wordAt("Sender", x, y)) << boxes;
  EXPECT_NEAR(x, 468.0 * 0.10, 2.0);
  EXPECT_GE(y, 261.0 * 0.10 - 2.0);
  EXPECT_LE(y, 261.0 * 0.10 + 8.0);
}

// The words of each page of a PDF as pdftotext places them (points from the top left).
struct TPdfPageWords {
  double Width = 0, Height = 0;
  std::vector<std::pair<std::string, std::pair<double, double>>> Words;
  bool Find(const std::string& word, double& x, double& y) const {
    for (const auto& [text, at] : Words)
      if (text == word) {
        x = at.first;
        y = at.second;
        return true;
      }
    return false;
  }
};

std::vector<TPdfPageWords> PdfWordsByPage(const std::string& pdf) {
  const std::string boxes = EnvelopeToolOutput("pdftotext -bbox '" + pdf + "' -");
  std::vector<TPdfPageWords> pages;
  const std::regex item(
      R"re(<page width="([0-9.]+)" height="([0-9.]+)">|<word xMin="([0-9.]+)" yMin="([0-9.]+)"[^>]*>([^<]*)</word>)re");
  for (auto it = std::sregex_iterator(boxes.begin(), boxes.end(), item); it != std::sregex_iterator(); ++it) {
    const std::smatch& m = *it;
    if (m[1].matched) pages.push_back({std::stod(m[1]), std::stod(m[2]), {}});
    else if (!pages.empty()) pages.back().Words.push_back({m[5], {std::stod(m[3]), std::stod(m[4])}});
  }
  return pages;
}

// Three addressees on the PDF printer by every feed method: a landscape feed prints each
// envelope on a sheet of its own size; a portrait feed lays it across an upright sheet at
// least as wide as the envelope, at the left, in the middle or at the right. On every page
// the delivery address starts at 40 % of the envelope's width and 50 % of its height, the
// return address at 10 % of both, moved by where the feed puts the envelope.
TEST_F(EnvelopePrintToPdfTest, ThreeAddresseesArePlacedOnTheSheetByEachFeedMethod) {
  TEnvelopeContent content;
  content.Deliveries = {u"Ann Able\r\n1 First Road", u"Bob Baker\r\n2 Second Road", u"Cy Cole\r\n3 Third Road"};
  content.HasReturn = true;
  content.Return = u"Sender\r\n9 Home Lane";
  std::unique_ptr<TDoc> doc = NewDoc();
  doc->InitAsNewDocument();
  ASSERT_TRUE(AddEnvelopesToDocument(*doc, content, true));
  PaginateToEnd(*doc);
  ASSERT_EQ(DocLayout(*doc).PageCount(), 3);
  const double envelopeW = 468.0, envelopeH = 261.0;  // 9360 x 5220 twips
  struct TCase {
    uint8_t Method;
    bool FaceUp;
  };
  const TCase cases[] = {{0, false}, {1, false}, {2, true}, {3, false}, {3, true}, {4, false}, {5, false}, {5, true}};
  const std::string folder = test::MakeScratchFolder();
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "method " << int(c.Method) << (c.FaceUp ? " face up" : " face down"));
    TEnvelopePrintSettings settings;
    settings.Printer = platform::kPdfPrinterName;
    settings.OutputFile = platform::Utf8ToUtf16(folder + "/method" + std::to_string(c.Method) + ".pdf");
    settings.FeedMethod = c.Method;
    settings.FaceUp = c.FaceUp;
    ASSERT_EQ(PrintEnvelopePages(*doc, {0, 1, 2}, settings).Outcome, TPrintOutcome::Printed);
    const std::vector<TPdfPageWords> pages = PdfWordsByPage(platform::Utf16ToUtf8(settings.OutputFile));
    ASSERT_EQ(pages.size(), 3u);
    const bool landscape = c.Method >= 3;
    // The sheet: the envelope itself when turned; upright and at least as wide when not.
    if (landscape) {
      EXPECT_NEAR(pages[0].Width, envelopeW, 1.0);
      EXPECT_NEAR(pages[0].Height, envelopeH, 1.0);
    } else {
      EXPECT_GE(pages[0].Width, envelopeW - 3.0);
      EXPECT_GT(pages[0].Height, pages[0].Width);
    }
    const double sheetW = pages[0].Width, sheetH = pages[0].Height;
    double left = 0, top = 0;
    if (c.Method == 1) left = (sheetW - envelopeW) / 2;
    if (c.Method == 2) left = sheetW - envelopeW;
    if (c.Method == 3 && c.FaceUp) top = sheetH - envelopeH;
    if (c.Method == 4) top = (sheetH - envelopeH) / 2;
    if (c.Method == 5 && !c.FaceUp) top = sheetH - envelopeH;
    const char* first[] = {"Ann", "Bob", "Cy"};
    for (size_t p = 0; p < 3; ++p) {
      SCOPED_TRACE(first[p]);
      double x = 0, y = 0;
      ASSERT_TRUE(pages[p].Find(first[p], x, y));
      EXPECT_NEAR(x, left + envelopeW * 0.40, 2.0);
      EXPECT_GE(y, top + envelopeH * 0.50 - 2.0);
      EXPECT_LE(y, top + envelopeH * 0.50 + 8.0);
      ASSERT_TRUE(pages[p].Find("Sender", x, y));
      EXPECT_NEAR(x, left + envelopeW * 0.10, 2.0);
      EXPECT_GE(y, top + envelopeH * 0.10 - 2.0);
      EXPECT_LE(y, top + envelopeH * 0.10 + 8.0);
    }
  }
}

// After a print job, the envelopes attached to the document are offered; Yes opens the
// Envelopes dialog on them (the third choice), and they print on envelope pages of their own.
TEST_F(EnvelopePrintToPdfTest, APrintJobOffersTheAttachedEnvelopes) {
  const String file = test::PrivateFixtureCopy("data/rtf/small_text.rtf");
  ASSERT_TRUE(GetDocDispatcher()->OpenDocument(file));
  TDoc& doc = *GetActiveDoc();
  TEnvelopeContent content;
  content.Deliveries = {u"Jane Roe", u"John Doe"};
  doc.Selection().Clear();
  const int32_t last = doc.GetStoryEnd(TStory::Main);
  doc.Caret = TDocPos{last, doc.Paragraph(last).Length - 1};
  ASSERT_TRUE(AddEnvelopesToDocument(doc, content, false));
  doc.Caret = TDocPos{0, 0};

  bool offered = false;
  SetEnvelopeFormRunner([&](TEnvelopeForm& form) {
    offered = true;
    EXPECT_EQ(form.Addressee(), TEnvelopeAddressee::SelectedInDocument);
    EXPECT_TRUE(form.Form().Click("PrintBtn"));
    return form.ModalResult();
  });
  SetEnvelopePrintFormRunner([](TEnvelopePrintForm& form) {
    const std::vector<String> printers = platform::PrinterNames();
    const auto pdfPrinter = std::find(printers.begin(), printers.end(), String(platform::kPdfPrinterName));
    form.Form().SetValue("PrinterCmb", int32_t(pdfPrinter - printers.begin()));
    return true;
  });
  Boxes->Script.push_back(ModalResult::Yes);
  PrintDocument(doc);  // no display: the Print dialog takes its defaults, the PDF printer
  ASSERT_TRUE(offered);
  ASSERT_FALSE(Boxes->Shown.empty());
  EXPECT_EQ(Boxes->Shown[0].OptionalMsgId, 13);
  EXPECT_NE(Boxes->Shown[0].Text.find("envelope(s) attached"), std::string::npos);
  // The document's own pages, then both envelopes.
  const std::string documentPdf = platform::Utf16ToUtf8(PdfFileBesideDocument(doc));
  const std::string envelopesPdf = documentPdf.substr(0, documentPdf.size() - 4) + " - Envelopes.pdf";
  std::smatch m;
  const std::string printed = EnvelopeToolOutput("pdfinfo '" + documentPdf + "'");
  ASSERT_TRUE(std::regex_search(printed, m, std::regex(R"(Pages:\s+([0-9]+))"))) << printed;
  EXPECT_EQ(m[1], "1");
  const std::string envelopes = EnvelopeToolOutput("pdfinfo '" + envelopesPdf + "'");
  ASSERT_TRUE(std::regex_search(envelopes, m, std::regex(R"(Pages:\s+([0-9]+))"))) << envelopes;
  EXPECT_EQ(m[1], "2");
  ASSERT_TRUE(std::regex_search(envelopes, m, std::regex(R"(Page size:\s+([0-9.]+) x ([0-9.]+) pts)")));
  EXPECT_NEAR(std::stod(m[1]), 468.0, 1.0);
  const std::string text = EnvelopeToolOutput("pdftotext '" + envelopesPdf + "' -");
  EXPECT_LT(text.find("Jane Roe"), text.find("John Doe")) << text;
  EXPECT_EQ(doc.Caret.Par, doc.GetStoryEnd(TStory::Main));
}

}  // namespace
}  // namespace qlx

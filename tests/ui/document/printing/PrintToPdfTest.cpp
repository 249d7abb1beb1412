// Printing to the PDF printer, checked with poppler's own readers: the page count and size
// (pdfinfo), the text in reading order (pdftotext), the fonts embedded (pdffonts), and where
// each page's text lies on the sheets of 2-up and booklet prints (pdftotext -bbox).
#include "ui/document/printing/PrintJob.h"

#include "engine/layout/pagination/DocLayout.h"
#include "engine/layout/pagination/EnvelopePages.h"
#include "engine/layout/pagination/PageList.h"
#include "engine/layout/pagination/Pagination.h"
#include "engine/model/document/Doc.h"
#include "engine/model/paragraphs/Par.h"
#include "engine/operations/formatting/EnvelopeOperations.h"
#include "engine/operations/undo/Operation.h"
#include "engine/operations/undo/OperationDispatcher.h"
#include "engine/operations/statistics/DocumentStatistics.h"
#include "foundation/settings/DataFile.h"
#include "foundation/settings/OptionRecords.h"
#include "foundation/forms/MessageDialogs.h"
#include "platform/Forms.h"
#include "platform/Printers.h"
#include "platform/Unicode.h"
#include "proofing/spelling/SpellcheckManager.h"
#include "tests/support/EnvelopeAtEnd.h"
#include "tests/support/FakeHome.h"
#include "tests/support/TestEnvironment.h"
#include "tests/ui/support/ShellTestSupport.h"
#include "ui/document/files/DocDispatcher.h"
#include "ui/document/printing/PrintCommands.h"
#include "ui/document/window/WhiteSpaceView.h"
#include "ui/shell/window/MainForm.h"
#include "ui/shell/startup/ShellStartup.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <sstream>

namespace qlx {
namespace {

int gPrintArgc = 1;
char gPrintProgram[] = "quillora";
char* gPrintArgv[] = {gPrintProgram, nullptr};

const char* const kFixtureWords[] = {"Alpha", "Bravo", "Charlie", "Delta", "Echo", "Foxtrot", "Golf", "Hotel"};

std::string ToolOutput(const std::string& command) {
  std::string output;
  EXPECT_EQ(test::RunTool(command, &output), 0) << command << "\n" << output;
  return output;
}

std::string ShellQuoted(const std::string& path) { return "'" + path + "'"; }

// A word of the text layer: the sheet it lies on and where, in points.
struct TPdfWord {
  int32_t Sheet = 0;
  double X = 0, Y = 0;
  std::string Text;
};

struct TPdfLayout {
  double Width = 0, Height = 0;  // of the first sheet
  std::vector<TPdfWord> Words;
};

TPdfLayout ReadWordBoxes(const std::string& pdf) {
  const std::string html = ToolOutput("pdftotext -bbox " + ShellQuoted(pdf) + " -");
  TPdfLayout layout;
  const std::regex page(R"re(<page width="([0-9.]+)" height="([0-9.]+)">)re");
  const std::regex word(R"re(<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="[0-9.]+" yMax="[0-9.]+">([^<]*)</word>)re");
  int32_t sheet = -1;
  std::istringstream lines(html);
  for (std::string line; std::getline(lines, line);) {
    std::smatch m;
    if (std::regex_search(line, m, page)) {
      if (++sheet == 0) {
        layout.Width = std::stod(m[1]);
        layout.Height = std::stod(m[2]);
      }
    } else if (std::regex_search(line, m, word)) {
      layout.Words.push_back({sheet, std::stod(m[1]), std::stod(m[2]), m[3]});
    }
  }
  return layout;
}

const TPdfWord* FindWord(const TPdfLayout& layout, const std::string& text) {
  for (const TPdfWord& w : layout.Words)
    if (w.Text == text) return &w;
  return nullptr;
}

// The PDF printed as the pages were laid out ("as-laid-out.pdf" in the folder) and the one
// printed from the whole layout ("whole.pdf") both have `sheets` pages, as pdfinfo counts them,
// and the same text, as pdftotext reads it; returns that text.
std::string ExpectSameSheets(const std::string& folder, size_t sheets) {
  const std::regex pageCount(R"(Pages:\s+([0-9]+))");
  for (const char* name : {"/as-laid-out.pdf", "/whole.pdf"}) {
    const std::string info = ToolOutput("pdfinfo " + ShellQuoted(folder + name));
    std::smatch pages;
    EXPECT_TRUE(std::regex_search(info, pages, pageCount)) << info;
    if (pages.size() > 1) { EXPECT_EQ(pages[1], std::to_string(sheets)) << name; }
  }
  const std::string text = ToolOutput("pdftotext " + ShellQuoted(folder + "/as-laid-out.pdf") + " -");
  EXPECT_EQ(text, ToolOutput("pdftotext " + ShellQuoted(folder + "/whole.pdf") + " -"));
  return text;
}

class PrintToPdfTest : public testing::Test {
 protected:
  std::unique_ptr<TShellSession> Start(std::vector<String> arguments) {
    TShellOptions options;
    options.Mode = platform::ApplicationMode::Headless;
    options.OwnsToolkit = false;
    options.RestorePlacement = false;
    return StartShell(gPrintArgc, gPrintArgv, std::move(arguments), options);
  }
  void Stop(std::unique_ptr<TShellSession> session) {
    TShellOptions options;
    options.OwnsToolkit = false;
    options.RestorePlacement = false;
    StopShell(std::move(session), options);
  }
  void TearDown() override { test::ForgetShellStartup(); }

  test::TFakeHome Home;
};

TEST_F(PrintToPdfTest, PrintToThePdfPrinterWritesTheDocumentBesideIt) {
  const String file = test::PrivateFixtureCopy("data/rtf/print_pages.rtf");
  const std::string pdf = platform::Utf16ToUtf8(file.substr(0, file.size() - 4)) + ".pdf";
  // An old file of that name is replaced whole.
  test::RunTool("echo stale > " + ShellQuoted(pdf));
  auto session = Start({u"-dss", u"-pt", file, platform::kPdfPrinterName});
  // The printing copy never shows its main window.
  ASSERT_NE(GetMainForm(), nullptr);
  EXPECT_FALSE(GetMainForm()->IsVisible());
  Stop(std::move(session));
  ASSERT_TRUE(std::filesystem::exists(pdf));

  const std::string info = ToolOutput("pdfinfo " + ShellQuoted(pdf));
  std::smatch pages, size;
  ASSERT_TRUE(std::regex_search(info, pages, std::regex(R"(Pages:\s+([0-9]+))"))) << info;
  EXPECT_EQ(pages[1], "8");
  // A4 in points, as the document's page.
  ASSERT_TRUE(std::regex_search(info, size, std::regex(R"(Page size:\s+([0-9.]+) x ([0-9.]+) pts)"))) << info;
  EXPECT_NEAR(std::stod(size[1]), 595.3, 1.0);  // the toolkit writes whole points
  EXPECT_NEAR(std::stod(size[2]), 841.9, 1.0);

  // The text in reading order, one page after another.
  const std::string text = ToolOutput("pdftotext " + ShellQuoted(pdf) + " -");
  size_t at = 0;
  for (const char* word : kFixtureWords) {
    const size_t found = text.find(std::string(word) + " marks page", at);
    ASSERT_NE(found, std::string::npos) << word << "\n" << text;
    at = found + 1;
  }
  // Every font is embedded (the table's "emb" column).
  const std::string fonts = ToolOutput("pdffonts " + ShellQuoted(pdf));
  std::istringstream rows(fonts);
  int32_t fontRows = 0;
  for (std::string row; std::getline(rows, row);) {
    if (row.rfind("name", 0) == 0 || row.rfind("----", 0) == 0 || row.empty()) continue;
    ++fontRows;
    EXPECT_NE(row.find(" yes "), std::string::npos) << row;
  }
  EXPECT_GT(fontRows, 0) << fonts;

  // Each word sits near the top-left corner of its own page, inside the one-inch margins.
  const TPdfLayout layout = ReadWordBoxes(pdf);
  for (int32_t page = 0; page < 8; ++page) {
    SCOPED_TRACE(kFixtureWords[page]);
    const TPdfWord* word = FindWord(layout, kFixtureWords[page]);
    ASSERT_NE(word, nullptr);
    EXPECT_EQ(word->Sheet, page);
    EXPECT_NEAR(word->X, 72.0, 2.0);
    EXPECT_NEAR(word->Y, 72.0, 8.0);
  }
}

// Japanese text in runs that name a Western monospaced face: the characters that face lacks
// print with the installed Japanese face (embedded, the text extractable), and the layout
// leaves them the room they are drawn in.
TEST_F(PrintToPdfTest, CharactersTheRunsFontLacksPrintWithAFaceThatHasThem) {
  const String file = test::PrivateFixtureCopy("data/rtf/print_japanese_in_courier.rtf");
  const std::string pdf = platform::Utf16ToUtf8(file.substr(0, file.size() - 4)) + ".pdf";
  auto session = Start({u"-dss", u"-pt", file, platform::kPdfPrinterName});
  Stop(std::move(session));
  ASSERT_TRUE(std::filesystem::exists(pdf));

  const std::string text = ToolOutput("pdftotext " + ShellQuoted(pdf) + " -");
  EXPECT_NE(text.find("Before \u65e5\u672c\u8a9e\u306e\u6587\u66f8 after."), std::string::npos) << text;
  const std::string fonts = ToolOutput("pdffonts " + ShellQuoted(pdf));
  bool western = false, japanese = false;
  std::istringstream rows(fonts);
  for (std::string row; std::getline(rows, row);) {
    const bool embedded = row.find(" yes ") != std::string::npos;
    western = western || (row.find("LiberationMono") != std::string::npos && embedded);
    japanese = japanese || (row.find("VL-Gothic") != std::string::npos && embedded);
  }
  EXPECT_TRUE(western) << fonts;
  EXPECT_TRUE(japanese) << fonts;

  // Twelve points of Liberation Mono advance 7.2 points a character; the Japanese face's
  // characters are a whole em wide. "after." begins where six of them and a space end.
  const TPdfLayout layout = ReadWordBoxes(pdf);
  const TPdfWord* before = FindWord(layout, "Before");
  const TPdfWord* after = FindWord(layout, "after.");
  ASSERT_TRUE(before && after) << fonts;
  EXPECT_NEAR(after->X - before->X, 7 * 7.2 + 6 * 12.0 + 7.2, 1.0);
}

TEST_F(PrintToPdfTest, WithoutSystemPrintersPrintingWithoutTheDialogWritesThePdf) {
  // On a machine with printers this would print on paper: only the printer-less case runs.
  if (platform::DefaultPrinterName() != platform::kPdfPrinterName) GTEST_SKIP() << "a system printer is installed";
  const String file = test::PrivateFixtureCopy("data/rtf/print_pages.rtf");
  const std::string pdf = platform::Utf16ToUtf8(file.substr(0, file.size() - 4)) + ".pdf";
  Stop(Start({u"-dss", u"-p", u"-npd", file}));
  const std::string text = ToolOutput("pdftotext " + ShellQuoted(pdf) + " -");
  EXPECT_NE(text.find("Hotel marks page 8"), std::string::npos) << text;
}

// A run that only prints its files checks no spelling: the checkers (word lists, collation
// tables) stay unloaded while it prints, and the document still prints whole.
TEST_F(PrintToPdfTest, ARunThatOnlyPrintsLoadsNoSpellingCheckers) {
  const String file = test::PrivateFixtureCopy("data/rtf/print_pages.rtf");
  const std::string pdf = platform::Utf16ToUtf8(file.substr(0, file.size() - 4)) + ".pdf";
  std::vector<std::vector<String>> commandLines = {{u"-dss", u"-pt", file, platform::kPdfPrinterName}};
  // On a machine with printers the dialog's default would print on paper.
  if (platform::DefaultPrinterName() == platform::kPdfPrinterName) commandLines.push_back({u"-dss", u"-p", u"-npd", file});
  for (const std::vector<String>& arguments : commandLines) {
    SCOPED_TRACE(platform::Utf16ToUtf8(arguments[1]));
    std::filesystem::remove(pdf);
    auto session = Start(arguments);
    EXPECT_FALSE(SpellcheckManagerExists());
    Stop(std::move(session));
    const std::string text = ToolOutput("pdftotext " + ShellQuoted(pdf) + " -");
    EXPECT_NE(text.find("Alpha marks page 1"), std::string::npos) << text;
    EXPECT_NE(text.find("Hotel marks page 8"), std::string::npos) << text;
  }
}

// Printing that does not wait for the user (here for want of a display, as with "-npd" from
// the command line) takes the Print dialog's opening choices without building the dialog: no
// form is made for it, nor its controls' code brought in, and every page still prints.
TEST_F(PrintToPdfTest, PrintingThatConfirmsItselfBuildsNoDialog) {
  const String file = test::PrivateFixtureCopy("data/rtf/print_pages.rtf");
  auto session = Start({u"-dss", file});
  TDoc& doc = *GetActiveDoc();
  const std::string pdf = platform::Utf16ToUtf8(PdfFileBesideDocument(doc));
  std::filesystem::remove(pdf);
  const uint64_t formsBefore = platform::FormsBuilt();
  PrintDocument(doc);
  EXPECT_EQ(platform::FormsBuilt(), formsBefore);
  Stop(std::move(session));
  const std::string text = ToolOutput("pdftotext " + ShellQuoted(pdf) + " -");
  EXPECT_NE(text.find("Alpha marks page 1"), std::string::npos) << text;
  EXPECT_NE(text.find("Hotel marks page 8"), std::string::npos) << text;
}

// The first paragraph's NUMPAGES field was saved without a result: printing with "Update fields
// on print" gives it the page count, as one undoable step; without the option it stays empty.
TEST_F(PrintToPdfTest, FieldsAreUpdatedBeforePrintingOnlyWhenAsked) {
  for (const bool update : {true, false}) {
    SCOPED_TRACE(update ? "update fields on print" : "fields as they are");
    const String file = test::PrivateFixtureCopy("data/rtf/fields.rtf");
    auto session = Start({u"-dss", file});
    TDoc& doc = *GetActiveDoc();
    uint32_t& flags = GeneralOptions().Flags;
    const uint32_t before = flags;
    flags = update ? (flags | 0x20000000u) : (flags & ~0x20000000u);
    ASSERT_FALSE(CanUndo(doc));
    PrintDocument(doc);  // no display: the dialog takes its defaults, the PDF printer
    flags = before;
    EXPECT_TRUE(std::filesystem::exists(platform::Utf16ToUtf8(PdfFileBesideDocument(doc))));
    const std::string first = platform::Utf16ToUtf8(doc.Paragraph(0).PlainText());
    EXPECT_EQ(first.find("of 1") != std::string::npos, update) << first;
    EXPECT_EQ(CanUndo(doc), update);
    Stop(std::move(session));
  }
}

// Every page printed as it is laid out, its layout given back before the next pages, comes
// out as a print of the whole laid-out document: the same pages with the same text (pages
// of their own sizes, notes, tables, shapes, headers and footers with their fields), and the
// document is laid out whole again afterwards.
TEST_F(PrintToPdfTest, PagesPrintedAsTheyAreLaidOutMatchAPrintOfTheWholeLayout) {
  for (const char* fixture : {"data/rtf/print_pages.rtf", "data/rtf/print_mixed.rtf", "data/rtf/notes.rtf",
                              "data/rtf/headers_footers.rtf", "data/rtf/sections.rtf", "data/rtf/table_merged.rtf",
                              "data/rtf/shapes_wrap.rtf"}) {
    SCOPED_TRACE(fixture);
    auto session = Start({u"-dss", test::PrivateFixtureCopy(fixture)});
    TDoc& doc = *GetActiveDoc();
    const std::string folder = test::MakeScratchFolder();
    TPrintSettings asLaidOut;
    asLaidOut.Printer = platform::kPdfPrinterName;
    asLaidOut.OutputFile = platform::Utf8ToUtf16(folder + "/as-laid-out.pdf");
    asLaidOut.EveryPageInOrder = true;
    ASSERT_EQ(RunPrintJob(doc, asLaidOut, ProgramPrintQuestions()).Outcome, TPrintOutcome::Printed);

    PaginateToEnd(doc);
    const int32_t pages = DocLayout(doc).PageCount();
    TPrintSettings whole;
    whole.Printer = platform::kPdfPrinterName;
    whole.OutputFile = platform::Utf8ToUtf16(folder + "/whole.pdf");
    for (int32_t page = 0; page < pages; ++page) whole.Pages.push_back(page);
    ASSERT_EQ(RunPrintJob(doc, whole, ProgramPrintQuestions()).Outcome, TPrintOutcome::Printed);
    Stop(std::move(session));

    const std::string text = ExpectSameSheets(folder, size_t(pages));
    EXPECT_GT(text.size(), size_t(pages)) << "some text on the pages";
  }
}

// A list of pages in document order, printed while the document is not laid out whole, is
// printed as pagination makes the pages, each few giving back its layout: the same sheets
// with the same text as the list printed from the whole layout.
TEST_F(PrintToPdfTest, ListedPagesPrintedAsTheyAreLaidOutMatchAPrintOfTheWholeLayout) {
  struct TCase {
    const char* Name;
    std::vector<int32_t> Pages;
    int32_t Copies;
    bool Collate;
  } cases[] = {
      {"pages 2-4 and 7", {1, 2, 3, 6}, 1, true},
      {"odd pages", {0, 2, 4, 6}, 1, true},
      {"the last page alone", {7}, 1, true},
      {"two copies of each page in a row", {0, 1, 2, 3, 4, 5, 6, 7}, 2, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    auto session = Start({u"-dss", test::PrivateFixtureCopy("data/rtf/print_pages.rtf")});
    TDoc& doc = *GetActiveDoc();
    const std::string folder = test::MakeScratchFolder();
    TPrintSettings settings;
    settings.Printer = platform::kPdfPrinterName;
    settings.Pages = c.Pages;
    settings.Copies = c.Copies;
    settings.Collate = c.Collate;
    FreeLayout(doc);
    ASSERT_FALSE(DocLayout(doc).Complete);
    settings.OutputFile = platform::Utf8ToUtf16(folder + "/as-laid-out.pdf");
    ASSERT_EQ(RunPrintJob(doc, settings, ProgramPrintQuestions()).Outcome, TPrintOutcome::Printed);

    PaginateToEnd(doc);
    settings.OutputFile = platform::Utf8ToUtf16(folder + "/whole.pdf");
    ASSERT_EQ(RunPrintJob(doc, settings, ProgramPrintQuestions()).Outcome, TPrintOutcome::Printed);
    Stop(std::move(session));

    const std::string text = ExpectSameSheets(folder, c.Pages.size() * size_t(c.Copies));
    EXPECT_NE(text.find(kFixtureWords[c.Pages.back()]), std::string::npos) << text;
  }
}

// The Print dialog's page count and attached envelope pages, counted as the pages are laid
// out and given back, are those of the whole layout.
TEST_F(PrintToPdfTest, PagesCountedForPrintingAsTheyAreLaidOutMatchTheWholeLayout) {
  for (const int32_t envelopes : {0, 1, 2}) {
    SCOPED_TRACE(std::to_string(envelopes) + " envelope(s)");
    auto session = Start({u"-dss", test::PrivateFixtureCopy("data/rtf/print_pages.rtf")});
    TDoc& doc = *GetActiveDoc();
    for (int32_t e = 0; e < envelopes; ++e) ASSERT_NO_FATAL_FAILURE(test::AddEnvelopeAtEnd(doc));
    FreeLayout(doc);
    TPrintPageCount counted;
    {
      const TWhiteSpaceShownForPrint wholePages(doc);
      counted = CountPagesForPrinting(doc);
    }
    PaginateToEnd(doc);
    EXPECT_EQ(counted.Pages, DocLayout(doc).PageCount());
    EXPECT_EQ(counted.Pages, 8 + envelopes);
    EXPECT_EQ(counted.EnvelopePages, CountTrailingEnvelopePages(doc));
    EXPECT_EQ(counted.EnvelopePages, envelopes);
    Stop(std::move(session));
  }
}

TEST_F(PrintToPdfTest, AnUnknownPrinterIsReportedAndNothingIsWritten) {
  const String file = test::PrivateFixtureCopy("data/rtf/print_pages.rtf");
  const std::string pdf = platform::Utf16ToUtf8(file.substr(0, file.size() - 4)) + ".pdf";
  testing::internal::CaptureStdout();
  Stop(Start({u"-dss", u"-pt", file, u"No Such Printer"}));
  const std::string said = testing::internal::GetCapturedStdout();
  EXPECT_NE(said.find("Cannot initialize printer."), std::string::npos) << said;
  EXPECT_FALSE(std::filesystem::exists(pdf));
}

// The document remembers when it was printed, and the statistics show it; a job that fails
// leaves the earlier time.
TEST_F(PrintToPdfTest, APrintedDocumentKeepsTheTimeOfItsPrinting) {
  auto session = Start({u"-dss", test::PrivateFixtureCopy("data/rtf/print_pages.rtf")});
  TDoc& doc = *GetActiveDoc();
  ASSERT_EQ(doc.PrintTime, 0.0);
  TDocStatistics stats;
  EXPECT_EQ(BuildStatisticsMessage(doc, stats, 0).Text.find("Last printed:"), std::string::npos);

  struct TCase {
    const char* Name;
    String Printer;
    bool Printed;
  } cases[] = {{"the PDF printer", platform::kPdfPrinterName, true}, {"an unknown printer", u"No Such Printer", false}};
  double printedAt = 0;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TPrintSettings settings;
    settings.Printer = c.Printer;
    settings.OutputFile = platform::Utf8ToUtf16(test::MakeScratchFolder() + "/out.pdf");
    settings.Pages = {0};
    const double before = CurrentLocalDateTime();
    const TPrintResult result = RunPrintJob(doc, settings, ProgramPrintQuestions());
    const double after = CurrentLocalDateTime();
    ASSERT_EQ(result.Outcome == TPrintOutcome::Printed, c.Printed) << platform::Utf16ToUtf8(result.Error);
    if (c.Printed) {
      EXPECT_GE(doc.PrintTime, before);
      EXPECT_LE(doc.PrintTime, after);
      printedAt = doc.PrintTime;
    } else {
      EXPECT_EQ(doc.PrintTime, printedAt);
    }
    const std::string text = BuildStatisticsMessage(doc, stats, 0).Text;
    EXPECT_NE(text.find("\rLast printed: "), std::string::npos) << text;
  }
  Stop(std::move(session));
}

TEST_F(PrintToPdfTest, EveryPageGoesOnPaperOfItsOwnSizeAndOrientation) {
  const String file = test::PrivateFixtureCopy("data/rtf/print_mixed.rtf");
  const std::string pdf = platform::Utf16ToUtf8(file.substr(0, file.size() - 4)) + ".pdf";
  Stop(Start({u"-dss", u"-pt", file, platform::kPdfPrinterName}));
  const std::string info = ToolOutput("pdfinfo -f 1 -l 2 " + ShellQuoted(pdf));
  const std::regex pageSize(R"re(Page\s+([0-9]+) size:\s+([0-9.]+) x ([0-9.]+) pts)re");
  std::vector<std::pair<double, double>> sizes;
  for (auto it = std::sregex_iterator(info.begin(), info.end(), pageSize); it != std::sregex_iterator(); ++it)
    sizes.emplace_back(std::stod((*it)[2]), std::stod((*it)[3]));
  ASSERT_EQ(sizes.size(), 2u) << info;
  EXPECT_NEAR(sizes[0].first, 595.3, 1.0);  // A4 portrait
  EXPECT_NEAR(sizes[0].second, 841.9, 1.0);
  EXPECT_NEAR(sizes[1].first, 792.0, 1.0);  // Letter landscape
  EXPECT_NEAR(sizes[1].second, 612.0, 1.0);
  const TPdfLayout layout = ReadWordBoxes(pdf);
  const TPdfWord* landscape = FindWord(layout, "Landscape");
  ASSERT_NE(landscape, nullptr);
  EXPECT_EQ(landscape->Sheet, 1);
  EXPECT_NEAR(landscape->X, 72.0, 2.0);
}

class PrintLayoutToPdfTest : public PrintToPdfTest {
 protected:
  // Prints the fixture's eight pages with the settings and reads the sheets back.
  TPdfLayout PrintFixture(TPrintSettings settings, int32_t& sheets, const std::string& fixture = "data/rtf/print_pages.rtf",
                          int32_t pages = 8, IPrintQuestions* questions = nullptr) {
    const String file = test::PrivateFixtureCopy(fixture);
    auto session = Start({u"-dss", file});
    TDoc* doc = GetActiveDoc();
    EXPECT_NE(doc, nullptr);
    const std::string pdf = test::MakeScratchFolder() + "/sheets.pdf";
    settings.Printer = platform::kPdfPrinterName;
    settings.OutputFile = platform::Utf8ToUtf16(pdf);
    settings.Pages.clear();
    for (int32_t page = 0; page < pages; ++page) settings.Pages.push_back(page);
    const TPrintResult result = RunPrintJob(*doc, settings, questions ? *questions : ProgramPrintQuestions());
    EXPECT_EQ(result.Outcome, TPrintOutcome::Printed) << platform::Utf16ToUtf8(result.Error);
    Stop(std::move(session));
    const std::string info = ToolOutput("pdfinfo " + ShellQuoted(pdf));
    const std::smatch m = [&info] {
      std::smatch found;
      std::regex_search(info, found, std::regex(R"(Pages:\s+([0-9]+))"));
      return found;
    }();
    sheets = m.empty() ? -1 : std::stoi(m[1]);
    Images = ToolOutput("pdfimages -list " + ShellQuoted(pdf));
    return ReadWordBoxes(pdf);
  }

  std::string Images;  // pdfimages' list of the last print
};

// Answers every question with yes and writes down the two-sided prompts.
class TRecordedPrintQuestions : public IPrintQuestions {
 public:
  int AskMarginsTooSmall(int32_t) override { return ModalResult::Yes; }
  bool ConfirmTwoSidedPass(StringView, int32_t sheets, int32_t step, bool) override {
    Prompts.emplace_back(step, sheets);
    return true;
  }
  void RefuseLandscapeBooklet() override {}
  std::vector<std::pair<int32_t, int32_t>> Prompts;
};

TEST_F(PrintLayoutToPdfTest, ManualTwoSidedPrintsFrontsThenBacksWithABlankSheet) {
  TPrintSettings settings;
  settings.TwoSided = true;
  settings.TwoSidedInfo = {0, 0, 1};  // prints on the front side, output face down
  TRecordedPrintQuestions questions;
  int32_t sheets = 0;
  const TPdfLayout layout = PrintFixture(settings, sheets, "data/rtf/print_pages.rtf", 5, &questions);
  EXPECT_EQ(questions.Prompts, (std::vector<std::pair<int32_t, int32_t>>{{0, 3}, {1, 3}}));
  // First pass pages 1, 3, 5 and a blank sheet; second pass 4, 2: one file with six sides.
  EXPECT_EQ(sheets, 6);
  const std::pair<const char*, int32_t> placed[] = {{"Alpha", 0}, {"Charlie", 1}, {"Echo", 2}, {"Delta", 4}, {"Bravo", 5}};
  for (const auto& [word, sheet] : placed) {
    SCOPED_TRACE(word);
    const TPdfWord* found = FindWord(layout, word);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->Sheet, sheet);
  }
  for (const TPdfWord& word : layout.Words) EXPECT_NE(word.Sheet, 3) << word.Text;
}

TEST_F(PrintLayoutToPdfTest, ASideOfOnlyBlankSlotsIsStillASheetSide) {
  // One page as a booklet, four to a side: the back side holds no page at all, and leaving
  // it out would put every later front on a back.
  TPrintSettings settings;
  settings.PagesPerSheetIndex = 2;
  settings.Booklet = true;
  settings.TwoSided = true;
  settings.TwoSidedInfo = {1, 0, 0};
  int32_t sheets = 0;
  const TPdfLayout layout = PrintFixture(settings, sheets, "data/rtf/print_pages.rtf", 1);
  EXPECT_EQ(sheets, 2);
  const TPdfWord* alpha = FindWord(layout, "Alpha");
  ASSERT_NE(alpha, nullptr);
  EXPECT_EQ(alpha->Sheet, 0);
}

TEST_F(PrintLayoutToPdfTest, ALandscapePageAmongPortraitPagesIsTurnedOntoTheSheet) {
  TPrintSettings settings;
  settings.PagesPerSheetIndex = 1;
  int32_t sheets = 0;
  const TPdfLayout layout = PrintFixture(settings, sheets, "data/rtf/print_mixed.rtf", 2);
  EXPECT_EQ(sheets, 1);
  // The portrait page stays text on the left; the landscape page comes as a picture of
  // itself turned a quarter, so its words are no text of the sheet.
  const TPdfWord* portrait = FindWord(layout, "Portrait");
  ASSERT_NE(portrait, nullptr);
  EXPECT_LT(portrait->X, layout.Width / 2);
  EXPECT_EQ(FindWord(layout, "Landscape"), nullptr);
  const std::regex image(R"re(\n\s+1\s+0\s+image\s+([0-9]+)\s+([0-9]+))re");
  std::smatch m;
  ASSERT_TRUE(std::regex_search(Images, m, image)) << Images;
  EXPECT_LT(std::stoi(m[1]), std::stoi(m[2]));  // taller than wide: turned upright
}

TEST_F(PrintLayoutToPdfTest, TwoPagesPerSheetSitSideBySideOnLandscapeSheets) {
  TPrintSettings settings;
  settings.PagesPerSheetIndex = 1;
  int32_t sheets = 0;
  const TPdfLayout layout = PrintFixture(settings, sheets);
  EXPECT_EQ(sheets, 4);
  EXPECT_NEAR(layout.Width, 841.9, 1.0);
  EXPECT_NEAR(layout.Height, 595.3, 1.0);
  for (int32_t page = 0; page < 8; ++page) {
    SCOPED_TRACE(kFixtureWords[page]);
    const TPdfWord* word = FindWord(layout, kFixtureWords[page]);
    ASSERT_NE(word, nullptr);
    EXPECT_EQ(word->Sheet, page / 2);
    // Odd page numbers on the left half, even on the right, each at its margin scaled by
    // 1/sqrt(2): 72 pt from the cell's edge becomes about 51.
    const double cellLeft = page % 2 == 0 ? 0.0 : layout.Width / 2;
    EXPECT_NEAR(word->X - cellLeft, 72.0 * 0.7071, 2.0);
  }
}

TEST_F(PrintLayoutToPdfTest, BookletSidesCarrySpreadsInFoldingOrder) {
  TPrintSettings settings;
  settings.PagesPerSheetIndex = 1;
  settings.Booklet = true;
  settings.TwoSided = true;
  settings.TwoSidedInfo = {1, 0, 0};  // a duplex printer: one pass
  int32_t sheets = 0;
  const TPdfLayout layout = PrintFixture(settings, sheets);
  EXPECT_EQ(sheets, 4);
  // Sides 8|1, 2|7, 6|3, 4|5: (left page, right page) per side.
  const int32_t spreads[4][2] = {{8, 1}, {2, 7}, {6, 3}, {4, 5}};
  for (int32_t side = 0; side < 4; ++side) {
    for (int32_t half = 0; half < 2; ++half) {
      const int32_t page = spreads[side][half];
      SCOPED_TRACE(kFixtureWords[page - 1]);
      const TPdfWord* word = FindWord(layout, kFixtureWords[page - 1]);
      ASSERT_NE(word, nullptr);
      EXPECT_EQ(word->Sheet, side);
      EXPECT_EQ(word->X < layout.Width / 2, half == 0);
    }
  }
}

}  // namespace
}  // namespace qlx

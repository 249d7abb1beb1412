// The PDF printer's file as poppler's readers see it. The printer gathers the toolkit's
// output into blocks before writing, so a job whose pieces run past the block (a picture
// larger than a block, text runs that fill block after block) must still come out whole:
// every sheet, every word in order, the picture intact.
#include "platform/Printers.h"

#include "platform/Canvas.h"
#include "platform/Surface.h"
#include "platform/Unicode.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace qlx::platform {
namespace {

const char* const kPdfTestSans = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";

std::string PdfToolOutput(const std::string& command) {
  std::string output;
  EXPECT_EQ(test::RunTool(command, &output), 0) << command << "\n" << output;
  return output;
}

TEST(PdfPrinter, AJobFarLargerThanTheWriteBlockComesOutWhole) {
  ASSERT_TRUE(std::filesystem::exists(kPdfTestSans)) << "missing pinned font " << kPdfTestSans;
  const std::string pdf = test::MakeScratchFolder() + "/large.pdf";
  TPrintJobSetup setup;
  setup.Printer = kPdfPrinterName;
  setup.OutputFile = Utf8ToUtf16(pdf);
  setup.Title = u"large";
  String error;
  std::unique_ptr<TPrintJobDevice> job = TPrintJobDevice::Open(setup, &error);
  ASSERT_TRUE(job) << Utf16ToUtf8(error);

  // Noise does not compress: each picture is one piece several blocks long. Every copy is
  // new noise, as the same pixels drawn again would be written only once.
  TSurface picture;
  ASSERT_TRUE(picture.Allocate(700, 700));
  std::mt19937 random(7);

  TCanvasFont font;
  font.FilePath = kPdfTestSans;
  font.EmHeight = 40;
  font.CellAscent = 36;
  constexpr int kSheets = 9;
  constexpr int kLines = 40;
  for (int sheet = 0; sheet < kSheets; ++sheet) {
    job->SetPaper(12240, 15840, false, TDuplexMode::Simplex);
    ASSERT_TRUE(job->StartSheet());
    TCanvas& canvas = job->SheetCanvas();
    if (sheet % 3 == 1) {
      for (int32_t y = 0; y < picture.Height(); ++y)
        for (int32_t x = 0; x < picture.Width(); ++x) picture.Row(y)[x] = random() & 0xFFFFFF;
      canvas.StretchFrom(TRect{600, 600, 4200, 4200}, picture, picture.Bounds(), TStretchMode::Plain);
    }
    canvas.SetFont(font);
    canvas.SetTextColor(0);
    canvas.SetTextAlign(TTextAlign::Baseline);
    for (int line = 0; line < kLines; ++line) {
      const String word = Utf8ToUtf16("s" + std::to_string(sheet) + "w" + std::to_string(line));
      const std::vector<int32_t> advances(word.size(), 24);
      ASSERT_TRUE(canvas.DrawText(600, 4400 + line * 50, word, advances));
    }
    job->EndSheet();
  }
  ASSERT_TRUE(job->Finish(&error)) << Utf16ToUtf8(error);
  EXPECT_EQ(job->SheetCount(), kSheets);

  EXPECT_GT(std::filesystem::file_size(pdf), 4u * 256u * 1024u) << "the job must run past the write block";
  EXPECT_NE(PdfToolOutput("pdfinfo '" + pdf + "'").find("Pages:           " + std::to_string(kSheets)),
            std::string::npos);
  // Every word once, sheet by sheet, in order (the gaps between letters are left to the reader).
  std::string expected;
  for (int sheet = 0; sheet < kSheets; ++sheet)
    for (int line = 0; line < kLines; ++line) expected += "s" + std::to_string(sheet) + "w" + std::to_string(line);
  std::string letters;
  for (const char c : PdfToolOutput("pdftotext '" + pdf + "' -"))
    if (!std::isspace(static_cast<unsigned char>(c))) letters += c;
  EXPECT_EQ(letters, expected);
  // Three copies of the picture, each decoded whole at its own size.
  const std::string images = PdfToolOutput("pdfimages -list '" + pdf + "'");
  size_t count = 0;
  for (size_t at = images.find(" 700   700 "); at != std::string::npos; at = images.find(" 700   700 ", at + 1)) ++count;
  EXPECT_EQ(count, 3u) << images;
}

}  // namespace
}  // namespace qlx::platform

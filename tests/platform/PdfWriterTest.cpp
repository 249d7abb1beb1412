// The PDF file printer's own writer, through a print job's canvas and read back with
// poppler: text in TrueType, OpenType (PostScript outlines) and CJK faces stays text with its
// fonts embedded and subset, a face that cannot be embedded is still drawn, and fills,
// polygons, pictures and the clip land on the page's pixels where the canvas put them.
#include "platform/Printers.h"

#include "platform/Canvas.h"
#include "platform/Surface.h"
#include "platform/Unicode.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace qlx::platform {
namespace {

const char* const kSans = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";
const char* const kPostScriptOutlines = "/usr/share/fonts/opentype/urw-base35/NimbusSans-Regular.otf";
const char* const kJapanese = "/usr/share/fonts/truetype/vlgothic/VL-Gothic-Regular.ttf";
const char* const kTypeOne = "/usr/share/fonts/type1/urw-base35/NimbusSans-Regular.t1";

std::string Tool(const std::string& command) {
  std::string output;
  EXPECT_EQ(test::RunTool(command, &output), 0) << command << "\n" << output;
  return output;
}

// A page rendered by poppler at 60 dpi: one pixel for every ten device pixels of a sheet
// printed at 600 dpi.
struct TRendered {
  int32_t Width = 0, Height = 0;
  std::vector<uint8_t> Rgb;
  uint32_t At(int32_t devX, int32_t devY) const {
    const size_t i = (size_t(devY / 10) * size_t(Width) + size_t(devX / 10)) * 3;
    return i + 2 < Rgb.size() ? (uint32_t(Rgb[i]) << 16) | (uint32_t(Rgb[i + 1]) << 8) | Rgb[i + 2] : 0xDEAD;
  }
  // Whether anything darker than light grey lies in the device rectangle.
  bool Inked(const TRect& r) const {
    for (int32_t y = r.Top; y < r.Bottom; y += 10)
      for (int32_t x = r.Left; x < r.Right; x += 10) {
        const uint32_t p = At(x, y);
        if (((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF) < 3 * 160) return true;
      }
    return false;
  }
};

TRendered Render(const std::string& pdf, int page) {
  const std::string stem = pdf + ".page";
  Tool("pdftoppm -r 60 -singlefile -f " + std::to_string(page) + " -l " + std::to_string(page) + " '" + pdf +
       "' '" + stem + "'");
  std::ifstream in(stem + ".ppm", std::ios::binary);
  std::string magic;
  int max = 0;
  TRendered out;
  in >> magic >> out.Width >> out.Height >> max;
  in.get();
  out.Rgb.assign(std::istreambuf_iterator<char>(in), {});
  EXPECT_EQ(magic, "P6");
  EXPECT_EQ(out.Rgb.size(), size_t(out.Width) * size_t(out.Height) * 3);
  return out;
}

class PdfWriterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* font : {kSans, kPostScriptOutlines, kJapanese, kTypeOne})
      ASSERT_TRUE(std::filesystem::exists(font)) << "missing pinned font " << font;
    Pdf = test::MakeScratchFolder() + "/out.pdf";
    TPrintJobSetup setup;
    setup.Printer = kPdfPrinterName;
    setup.OutputFile = Utf8ToUtf16(Pdf);
    setup.Title = u"Writer";
    String error;
    Job = TPrintJobDevice::Open(setup, &error);
    ASSERT_TRUE(Job) << Utf16ToUtf8(error);
  }

  // A run drawn on the baseline, every character the same advance.
  static void Text(TCanvas& canvas, const char* file, const std::string& utf8, int32_t x, int32_t y,
                   bool bold = false, bool italic = false, bool underline = false, int32_t escapement = 0) {
    TCanvasFont font;
    font.FilePath = file;
    font.EmHeight = 100;
    font.Escapement = escapement;
    font.Bold = bold;
    font.Italic = italic;
    font.Underline = underline;
    canvas.SetFont(font);
    canvas.SetTextColor(0);
    canvas.SetTextAlign(TTextAlign::Baseline);
    ASSERT_TRUE(canvas.DrawTextEqualAdvances(x, y, Utf8ToUtf16(utf8), 100)) << utf8;
  }

  std::string Pdf;
  std::unique_ptr<TPrintJobDevice> Job;
};

TEST_F(PdfWriterTest, TextOfEveryKindOfFaceIsEmbeddedExtractableAndDrawn) {
  Job->SetPaper(12240, 15840, false, TDuplexMode::Simplex);
  ASSERT_TRUE(Job->StartSheet());
  TCanvas& canvas = Job->SheetCanvas();
  EXPECT_EQ(Job->SheetPixels().Width, 5100);
  Text(canvas, kSans, "Plain \u00c5land", 600, 600);  // a composite glyph: its parts must come along
  Text(canvas, kSans, "Styled", 600, 900, true, true, true);
  Text(canvas, kPostScriptOutlines, "Curves", 600, 1200);
  Text(canvas, kJapanese, "\u65e5\u672c\u8a9e", 600, 1500);
  Text(canvas, kTypeOne, "Outlines", 600, 1800);
  Text(canvas, kSans, "Rotated", 3000, 3000, false, false, false, 900);  // read from the bottom up
  Job->EndSheet();
  // A second sheet turned to landscape keeps its own size.
  Job->SetPaper(12240, 15840, true, TDuplexMode::Simplex);
  ASSERT_TRUE(Job->StartSheet());
  Text(Job->SheetCanvas(), kSans, "Second", 600, 600);
  Job->EndSheet();
  String error;
  ASSERT_TRUE(Job->Finish(&error)) << Utf16ToUtf8(error);

  const std::string info = Tool("pdfinfo -f 1 -l 2 '" + Pdf + "'");
  EXPECT_NE(info.find("Pages:           2"), std::string::npos) << info;
  const auto sizeOf = [&info](const std::string& page) {
    const size_t at = info.find("Page    " + page + " size:");
    return at == std::string::npos ? std::string() : info.substr(at, info.find(" pts", at) - at);
  };
  EXPECT_NE(sizeOf("1").find(" 612 x 792"), std::string::npos) << info;
  EXPECT_NE(sizeOf("2").find(" 792 x 612"), std::string::npos) << info;

  // The runs are spaced wider than their faces, so the reader puts gaps between letters.
  std::string text;
  for (const char c : Tool("pdftotext '" + Pdf + "' -"))
    if (c != ' ' && c != '\n') text += c;
  for (const char* expected : {"Plain", "\u00c5land", "Styled", "Curves", "\u65e5\u672c\u8a9e", "Second", "Rotated"})
    EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
  // The face that cannot be embedded is drawn as shapes, not as text.
  EXPECT_EQ(text.find("Outlines"), std::string::npos) << text;

  const std::string fonts = Tool("pdffonts '" + Pdf + "'");
  for (const char* name : {"+LiberationSans ", "+NimbusSans-Regular ", "+VL-Gothic-Regular "}) {
    const size_t row = fonts.find(name);
    ASSERT_NE(row, std::string::npos) << name << "\n" << fonts;
    const std::string line = fonts.substr(row, fonts.find('\n', row) - row);
    EXPECT_NE(line.find("Identity-H       yes yes yes"), std::string::npos) << line;
  }
  // Only the glyphs used are embedded: the whole Japanese face is several megabytes.
  EXPECT_LT(std::filesystem::file_size(Pdf), std::filesystem::file_size(kJapanese) / 20);

  // Readers rebuild a damaged cross-reference table without a word, so it is checked here:
  // every entry points at its own object.
  std::ifstream in(Pdf, std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(in), {}};
  const size_t startxref = bytes.rfind("startxref\n");
  ASSERT_NE(startxref, std::string::npos);
  const size_t table = std::stoul(bytes.substr(startxref + 10));
  ASSERT_EQ(bytes.compare(table, 7, "xref\n0 "), 0);
  const size_t objects = std::stoul(bytes.substr(table + 7));
  const size_t entries = bytes.find('\n', table + 7) + 1;
  ASSERT_GT(objects, 10u);
  for (size_t object = 1; object < objects; ++object) {
    const std::string entry = bytes.substr(entries + object * 20, 20);
    ASSERT_EQ(entry.substr(10), " 00000 n \n") << object;
    EXPECT_EQ(bytes.compare(std::stoul(entry.substr(0, 10)), std::to_string(object).size() + 6,
                            std::to_string(object) + " 0 obj"),
              0)
        << object;
  }

  const TRendered page = Render(Pdf, 1);
  ASSERT_EQ(page.Width, 510);
  EXPECT_TRUE(page.Inked({600, 530, 1100, 600})) << "plain text";
  EXPECT_TRUE(page.Inked({1200, 470, 1300, 525})) << "the ring above the capital";
  EXPECT_TRUE(page.Inked({600, 1130, 1100, 1200})) << "PostScript outlines";
  EXPECT_TRUE(page.Inked({600, 1420, 900, 1500})) << "Japanese";
  EXPECT_TRUE(page.Inked({600, 1730, 1100, 1800})) << "Type 1 outlines";
  EXPECT_TRUE(page.Inked({600, 900, 1200, 940})) << "underline";
  EXPECT_TRUE(page.Inked({2930, 2300, 3000, 3000})) << "the turned run, left of its baseline";
  EXPECT_FALSE(page.Inked({3000, 2000, 3100, 3100})) << "nothing right of the turned baseline";
  EXPECT_FALSE(page.Inked({600, 3100, 4000, 6000})) << "nothing else";
}

TEST_F(PdfWriterTest, FillsPolygonsPicturesAndTheClipLandOnTheirPixels) {
  Job->SetPaper(12240, 15840, false, TDuplexMode::Simplex);
  ASSERT_TRUE(Job->StartSheet());
  TCanvas& canvas = Job->SheetCanvas();
  constexpr TColor kRed = 0x0000FF, kBlue = 0xFF0000;
  // A fill clipped to its left half.
  canvas.SetClipRect({0, 0, 1000, 6600});
  canvas.FillRect({500, 500, 1500, 1000}, kRed);
  canvas.ResetClip();
  // A five-pointed star drawn in one stroke: its middle is outside under the even-odd rule
  // and inside under the winding rule.
  const auto star = [](int32_t cx, int32_t cy) {
    std::vector<TPoint> points;
    for (int k = 0; k < 5; ++k) {
      const double angle = -1.5707963 + k * 2.5132741;  // every second corner of a pentagon
      points.push_back({cx + int32_t(600 * std::cos(angle)), cy + int32_t(600 * std::sin(angle))});
    }
    return points;
  };
  canvas.FillPolygon(star(1200, 2200), kBlue, TFillMode::Alternate);
  canvas.FillPolygon(star(3200, 2200), kBlue, TFillMode::Winding);
  // A picture of four coloured quarters, stretched to 1000 device pixels, drawn twice.
  TSurface picture;
  ASSERT_TRUE(picture.Allocate(2, 2));
  picture.Row(0)[0] = 0xFF0000;
  picture.Row(0)[1] = 0x00FF00;
  picture.Row(1)[0] = 0x0000FF;
  picture.Row(1)[1] = 0x000000;
  canvas.StretchFrom({500, 3500, 1500, 4500}, picture, picture.Bounds(), TStretchMode::Plain);
  canvas.StretchFrom({2500, 3500, 3500, 4500}, picture, picture.Bounds(), TStretchMode::Plain);
  // A photograph-like picture (a colour ramp with grain) goes out as JPEG.
  TSurface photo;
  ASSERT_TRUE(photo.Allocate(300, 300));
  std::mt19937 grain(3);
  for (int32_t y = 0; y < 300; ++y)
    for (int32_t x = 0; x < 300; ++x) {
      const auto channel = [&grain](int32_t value) { return uint32_t(std::clamp<int32_t>(value + int32_t(grain() % 17) - 8, 0, 255)); };
      photo.Row(y)[x] = (channel(x * 255 / 300) << 16) | (channel(y * 255 / 300) << 8) | channel(128);
    }
  canvas.StretchFrom({3000, 5000, 4500, 6500}, photo, photo.Bounds(), TStretchMode::Plain);
  // Lines one device pixel wide still show at a low resolution.
  const TPoint line[] = {{500, 5000}, {4500, 5000}};
  canvas.Polyline(line, 0, TPenStyle::Solid);
  Job->EndSheet();
  String error;
  ASSERT_TRUE(Job->Finish(&error)) << Utf16ToUtf8(error);

  const TRendered page = Render(Pdf, 1);
  EXPECT_EQ(page.At(700, 700), 0xFF0000u) << "inside the clip";
  EXPECT_EQ(page.At(1300, 700), 0xFFFFFFu) << "clipped away";
  EXPECT_EQ(page.At(1200, 2200), 0xFFFFFFu) << "even-odd middle";
  EXPECT_EQ(page.At(3200, 2200), 0x0000FFu) << "winding middle";
  EXPECT_EQ(page.At(1200, 1800), 0x0000FFu) << "a point of the star";
  for (int32_t left : {500, 2500}) {
    SCOPED_TRACE(left);
    EXPECT_EQ(page.At(left + 200, 3700), 0xFF0000u);
    EXPECT_EQ(page.At(left + 800, 3700), 0x00FF00u);
    EXPECT_EQ(page.At(left + 200, 4300), 0x0000FFu);
    EXPECT_EQ(page.At(left + 800, 4300), 0x000000u);
  }
  EXPECT_TRUE(page.Inked({2000, 4990, 2100, 5010}));
  // Its colours survive the lossy encoding closely.
  const uint32_t ramp = page.At(3750, 5750);
  EXPECT_NEAR(double(ramp >> 16), 127, 24);
  EXPECT_NEAR(double((ramp >> 8) & 0xFF), 127, 24);
  EXPECT_NEAR(double(ramp & 0xFF), 128, 24);
  // The four-pixel picture went into the file once, losslessly, and was drawn twice.
  const std::string images = Tool("pdfimages -list '" + Pdf + "'");
  std::vector<std::string> listed;  // size, colour, encoding and object of every picture drawn
  std::istringstream rows(images);
  for (std::string row; std::getline(rows, row);) {
    std::istringstream fields(row);
    std::vector<std::string> cells{std::istream_iterator<std::string>(fields), {}};
    if (cells.size() < 12 || cells[2] != "image") continue;
    listed.push_back(cells[3] + "x" + cells[4] + " " + cells[5] + " " + cells[8] + " " + cells[10]);
  }
  ASSERT_EQ(listed.size(), 3u) << images;
  EXPECT_EQ(listed[0].substr(0, 14), "2x2 rgb image ") << images;
  EXPECT_EQ(listed[1], listed[0]) << images;
  EXPECT_EQ(listed[2].substr(0, 17), "300x300 rgb jpeg ") << images;
}

}  // namespace
}  // namespace qlx::platform

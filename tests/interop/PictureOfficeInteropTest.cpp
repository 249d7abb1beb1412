// The picture files Save Picture As writes, read by the office suite: a bitmap recorded as an
// enhanced and as a placeable Windows metafile, and reduced to a GIF, each shown on a page
// the suite turns into a PDF; the picture the PDF holds, taken out by the PDF tools, keeps
// the size and the colours left and right of the middle.
#include "foundation/pictures/ColorReduction.h"
#include "foundation/pictures/GifImage.h"
#include "platform/Bitmap.h"
#include "platform/Metafile.h"
#include "platform/ProgramRun.h"
#include "platform/Surface.h"
#include "tests/interop/OfficeInteropSupport.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace qlx::test {
namespace {

constexpr platform::TRgb kPictureLeft = 0xE02020, kPictureRight = 0x2040E0;

platform::TBitmap TwoColourPicture() {
  platform::TBitmap bitmap;
  EXPECT_TRUE(bitmap.Create(64, 48, 32));
  for (int32_t y = 0; y < 48; ++y)
    for (int32_t x = 0; x < 64; ++x) bitmap.SetPixel(x, y, x < 32 ? kPictureLeft : kPictureRight);
  return bitmap;
}

// Near enough: the PDF may hold the picture recompressed.
bool NearColour(uint32_t pixel, platform::TRgb wanted) {
  for (int shift : {0, 8, 16})
    if (std::abs(static_cast<int>((pixel >> shift) & 0xFF) - static_cast<int>((wanted >> shift) & 0xFF)) > 24)
      return false;
  return true;
}

TEST(PictureOfficeInterop, TheSuiteReadsOurMetafilesAndGif) {
  if (FindOfficeSuite().empty()) GTEST_SKIP() << "no office suite (soffice) on PATH; scripts/install-deps installs one";
  const std::string folder = MakeScratchFolder();
  const platform::TBitmap picture = TwoColourPicture();
  platform::TBitmap reduced = picture;
  ReduceBitmapColorDepth(reduced);
  TGIFImage gif;
  gif.AddFrame(reduced);
  const struct {
    const char* Name;
    Bytes Data;
  } files[] = {{"picture_emf.emf", platform::RecordBitmapMetafile(picture)},
               {"picture_wmf.wmf", platform::RecordBitmapWindowsMetafile(picture)},
               {"picture_gif.gif", gif.SaveToStream()}};
  if (RunTool("pdfimages -v") != 0) GTEST_SKIP() << "no pdfimages (poppler-utils)";
  std::vector<String> arguments = {u"-env:UserInstallation=file://" + platform::Utf8ToUtf16(folder + "/profile"),
                                   u"--headless", u"--norestore", u"--infilter=HTML (StarWriter)",
                                   u"--convert-to", u"pdf:writer_pdf_Export", u"--outdir",
                                   platform::Utf8ToUtf16(folder + "/out")};
  for (const auto& file : files) {
    ASSERT_FALSE(file.Data.empty()) << file.Name;
    WriteFile(folder + "/" + file.Name, file.Data);
    const std::string page = folder + "/page_" + file.Name + ".html";
    WriteFile(page, std::string("<html><body><p><img src=\"") + file.Name + "\"></p></body></html>");
    arguments.push_back(platform::Utf8ToUtf16(page));
  }
  const platform::TProgramRun run = platform::RunProgram(FindOfficeSuite(), arguments, kConversionTimeoutMs);
  ASSERT_TRUE(run.Started);
  ASSERT_FALSE(run.TimedOut) << run.Output;
  ASSERT_EQ(run.ExitCode, 0) << run.Output;
  for (const auto& file : files) {
    SCOPED_TRACE(file.Name);
    const std::string pdf = folder + "/out/page_" + file.Name + ".pdf";
    const std::string image = folder + "/image_" + file.Name;
    ASSERT_EQ(RunTool("pdfimages -png '" + pdf + "' '" + image + "'"), 0);
    platform::TSurface surface;
    ASSERT_TRUE(platform::LoadSurfaceFromPng(surface, image + "-000.png")) << run.Output;
    EXPECT_EQ(surface.Width(), 64);
    EXPECT_EQ(surface.Height(), 48);
    for (const auto& [x, colour] : {std::pair{8, kPictureLeft}, std::pair{56, kPictureRight}}) {
      const uint32_t pixel = surface.PixelAt(x, 24);
      EXPECT_TRUE(NearColour(pixel, colour)) << x << ": " << std::hex << pixel;
    }
  }
}

}  // namespace
}  // namespace qlx::test

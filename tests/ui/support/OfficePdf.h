// What the office suite prints of a saved document: the file converted to PDF headless, with
// a private profile, and the first page's size and words read back by pdftotext -bbox (pdfinfo
// must read the file too), so a test judges where a writer's output puts things by another
// program's layout.
#pragma once

#include "platform/ProgramRun.h"
#include "platform/Unicode.h"
#include "tests/interop/OfficeInteropSupport.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

namespace qlx::test {

struct TPdfWord {
  std::string Text;
  double XMin = 0, YMin = 0, XMax = 0, YMax = 0;  // points from the page's top left
};

// A picture the page shows, as pdfimages lists it: its pixels, their encoding ("image" for
// losslessly stored bitmaps, "jpeg") and how densely they are printed, so that its printed
// size is the pixels over the resolution.
struct TPdfImage {
  int Width = 0, Height = 0;
  std::string Encoding;
  double XPpi = 0, YPpi = 0;
  double PrintedWidthPoints() const { return XPpi > 0 ? Width * 72.0 / XPpi : 0; }
  double PrintedHeightPoints() const { return YPpi > 0 ? Height * 72.0 / YPpi : 0; }
};

struct TPdfPage {
  double Width = 0, Height = 0;
  std::vector<TPdfWord> Words;
  std::vector<TPdfImage> Images;
  // The first word of that text, null when the page has none.
  const TPdfWord* Find(const std::string& text) const {
    for (const TPdfWord& word : Words)
      if (word.Text == text) return &word;
    return nullptr;
  }
};

inline TPdfPage OfficePdfFirstPage(const String& saved) {
  const std::string folder = MakeScratchFolder();
  const std::string document = folder + "/saved.rtf";
  std::filesystem::copy_file(platform::Utf16ToUtf8(saved), document);
  const String soffice = FindOfficeSuite();
  EXPECT_FALSE(soffice.empty()) << "scripts/install-deps installs the office suite";
  if (soffice.empty()) return {};
  const std::vector<String> arguments = {
      u"-env:UserInstallation=file://" + platform::Utf8ToUtf16(folder + "/profile"), u"--headless", u"--norestore",
      u"--convert-to", u"pdf:writer_pdf_Export", u"--outdir", platform::Utf8ToUtf16(folder + "/out"),
      platform::Utf8ToUtf16(document)};
  const platform::TProgramRun run = platform::RunProgram(soffice, arguments, kConversionTimeoutMs);
  EXPECT_TRUE(run.Started && !run.TimedOut && run.ExitCode == 0) << run.Output;
  std::string boxes;
  EXPECT_EQ(RunTool("pdftotext -f 1 -l 1 -bbox '" + folder + "/out/saved.pdf' -", &boxes), 0) << boxes;
  TPdfPage page;
  const std::regex pageSize(R"re(<page width="([0-9.]+)" height="([0-9.]+)">)re");
  const std::regex word(R"re(<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="([0-9.]+)" yMax="([0-9.]+)">([^<]*)</word>)re");
  std::smatch m;
  if (std::regex_search(boxes, m, pageSize)) page.Width = std::stod(m[1]), page.Height = std::stod(m[2]);
  for (auto it = std::sregex_iterator(boxes.begin(), boxes.end(), word); it != std::sregex_iterator(); ++it)
    page.Words.push_back({(*it)[5], std::stod((*it)[1]), std::stod((*it)[2]), std::stod((*it)[3]), std::stod((*it)[4])});
  std::string info;
  EXPECT_EQ(RunTool("pdfinfo '" + folder + "/out/saved.pdf'", &info), 0) << info;
  EXPECT_NE(info.find("Page size:"), std::string::npos) << info;
  // "page num type width height color comp bpc enc interp object ID x-ppi y-ppi size ratio"
  std::string images;
  EXPECT_EQ(RunTool("pdfimages -f 1 -l 1 -list '" + folder + "/out/saved.pdf'", &images), 0) << images;
  const std::regex image(R"re(\s*1\s+\d+\s+image\s+(\d+)\s+(\d+)\s+\S+\s+\d+\s+\d+\s+(\S+)\s+\S+\s+\d+\s+\d+\s+(\d+)\s+(\d+))re");
  for (auto it = std::sregex_iterator(images.begin(), images.end(), image); it != std::sregex_iterator(); ++it)
    page.Images.push_back({std::stoi((*it)[1]), std::stoi((*it)[2]), (*it)[3], std::stod((*it)[4]), std::stod((*it)[5])});
  return page;
}

}  // namespace qlx::test

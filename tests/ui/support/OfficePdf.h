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

#include <algorithm>
#include <filesystem>
#include <regex>
#include <string>
#include <utility>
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

// The saved file converted to PDF by the office suite; the PDF's path (empty on failure).
inline std::string OfficePdfOf(const String& saved) {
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
  return folder + "/out/saved.pdf";
}

// The pages of pdftotext -bbox output, each with its size and words.
inline std::vector<TPdfPage> ParsePdfBoxes(const std::string& boxes) {
  std::vector<TPdfPage> pages;
  const std::regex pageSize(R"re(<page width="([0-9.]+)" height="([0-9.]+)">)re");
  const std::regex word(R"re(<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="([0-9.]+)" yMax="([0-9.]+)">([^<]*)</word>)re");
  for (auto p = std::sregex_iterator(boxes.begin(), boxes.end(), pageSize); p != std::sregex_iterator(); ++p) {
    TPdfPage page;
    page.Width = std::stod((*p)[1]), page.Height = std::stod((*p)[2]);
    const std::size_t from = static_cast<std::size_t>(p->position()) + static_cast<std::size_t>(p->length());
    const std::size_t to = std::min(boxes.find("</page>", from), boxes.size());
    const std::string body = boxes.substr(from, to - from);
    for (auto it = std::sregex_iterator(body.begin(), body.end(), word); it != std::sregex_iterator(); ++it)
      page.Words.push_back({(*it)[5], std::stod((*it)[1]), std::stod((*it)[2]), std::stod((*it)[3]), std::stod((*it)[4])});
    pages.push_back(std::move(page));
  }
  return pages;
}

// Every page of a PDF: its size and its words, as pdftotext reads them.
inline std::vector<TPdfPage> PdfPagesOf(const std::string& pdf) {
  std::string boxes;
  EXPECT_EQ(RunTool("pdftotext -bbox '" + pdf + "' -", &boxes), 0) << boxes;
  return ParsePdfBoxes(boxes);
}

// The size of each page of a PDF in points, as pdfinfo reports them.
inline std::vector<std::pair<double, double>> PdfInfoPageSizes(const std::string& pdf) {
  std::string info;
  EXPECT_EQ(RunTool("pdfinfo -f 1 -l 9999 '" + pdf + "'", &info), 0) << info;
  std::vector<std::pair<double, double>> sizes;
  const std::regex size(R"re(Page\s+\d+\s+size:\s+([0-9.]+) x ([0-9.]+))re");
  for (auto it = std::sregex_iterator(info.begin(), info.end(), size); it != std::sregex_iterator(); ++it)
    sizes.emplace_back(std::stod((*it)[1]), std::stod((*it)[2]));
  return sizes;
}

inline TPdfPage OfficePdfFirstPage(const String& saved) {
  const std::string pdf = OfficePdfOf(saved);
  const std::string folder = std::filesystem::path(pdf).parent_path().parent_path().string();
  std::string boxes;
  EXPECT_EQ(RunTool("pdftotext -f 1 -l 1 -bbox '" + folder + "/out/saved.pdf' -", &boxes), 0) << boxes;
  const std::vector<TPdfPage> pages = ParsePdfBoxes(boxes);
  TPdfPage page = pages.empty() ? TPdfPage{} : pages.front();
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

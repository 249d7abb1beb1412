// What a hostile zip package costs before it is refused, against what ordinary packages cost
// to open: each package is written to a scratch file and opened by the engine's own loader in
// a process of its own (the package load runner, started by the peak runner), which reports
// the load's wall time and the process's peak resident memory. The hostile packages are zip
// bombs made of valid XML, deflated about 137 to 1: one part of 260 MB in 1.9 MB, inside a
// DOCX and an ODT; one part a little under the size any part may reach whatever it holds;
// and packages of several such parts. The ordinary ones: a small DOCX (the process's floor),
// the thousand-page document as our DOCX writer makes it, and a DOCX holding a large picture
// stored as it is. Counters: load_ms, peak_rss_mib, refused (1 or 0), inflated_mib (the
// parts' sizes together), compressed_mib and ratio (inflated over compressed).
#include "bench/SameDocumentFormats.h"
#include "bench/ThousandPageRtf.h"
#include "foundation/packages/ZipFile.h"
#include "platform/Unicode.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <random>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct THostilePart {
  std::string Name;
  std::string Bytes;
  bool Stored = false;
};

// Text that deflates about 137 to 1: long runs of one letter, each closed by numbers that
// differ from line to line, so the stream cannot simply repeat one match.
std::string BombFiller(size_t size) {
  std::string text;
  text.reserve(size + 4096);
  const std::string run(1450, 'a');
  for (int64_t line = 0; text.size() < size; ++line)
    text += run + std::to_string(line * 7919 % 100003) + " " + std::to_string(line * 104729 % 999983) + "\n";
  text.resize(size);
  return text;
}

constexpr char kWordNamespaces[] =
    "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"";
constexpr char kOdtNamespaces[] =
    "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
    "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" office:version=\"1.2\"";

std::string DocxParagraphs(const std::string& text) { return "<w:p><w:r><w:t>" + text + "</w:t></w:r></w:p>"; }

// A DOCX whose body holds `body` as the text of one paragraph, with one section per header
// text, each header a part of its own.
std::vector<THostilePart> DocxPackage(const std::string& body, const std::vector<std::string>& headers,
                                      const std::string& picture = std::string()) {
  std::string types = "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                      "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
                      "<Default Extension=\"png\" ContentType=\"image/png\"/>"
                      "<Override PartName=\"/word/document.xml\" ContentType=\"application/vnd.openxmlformats-"
                      "officedocument.wordprocessingml.document.main+xml\"/>";
  std::string rels = "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
  std::string document = std::string("<w:document ") + kWordNamespaces + "><w:body>" + DocxParagraphs(body);
  std::vector<THostilePart> parts;
  for (size_t n = 0; n < headers.size(); ++n) {
    const std::string name = "header" + std::to_string(n + 1) + ".xml";
    types += "<Override PartName=\"/word/" + name +
             "\" ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.header+xml\"/>";
    rels += "<Relationship Id=\"rIdH" + std::to_string(n) +
            "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/header\" Target=\"" + name +
            "\"/>";
    document += "<w:p><w:pPr><w:sectPr><w:headerReference w:type=\"default\" r:id=\"rIdH" + std::to_string(n) +
                "\"/></w:sectPr></w:pPr><w:r><w:t>Section " + std::to_string(n + 1) + "</w:t></w:r></w:p>";
    parts.push_back({"word/" + name, std::string("<w:hdr ") + kWordNamespaces + ">" + DocxParagraphs(headers[n]) + "</w:hdr>"});
  }
  if (!picture.empty()) {
    rels += "<Relationship Id=\"rIdP\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/image\" "
            "Target=\"media/picture.png\"/>";
    document += "<w:p><w:r><w:drawing><wp:inline xmlns:wp=\"http://schemas.openxmlformats.org/drawingml/2006/"
                "wordprocessingDrawing\"><wp:extent cx=\"914400\" cy=\"914400\"/><a:graphic xmlns:a=\"http://schemas."
                "openxmlformats.org/drawingml/2006/main\"><a:graphicData><pic:pic xmlns:pic=\"http://schemas."
                "openxmlformats.org/drawingml/2006/picture\"><pic:blipFill><a:blip r:embed=\"rIdP\"/></pic:blipFill>"
                "</pic:pic></a:graphicData></a:graphic></wp:inline></w:drawing></w:r></w:p>";
    parts.push_back({"word/media/picture.png", picture, true});
  }
  document += "</w:body></w:document>";
  parts.insert(parts.begin(), {{"[Content_Types].xml", types + "</Types>"},
                               {"_rels/.rels", "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/"
                                               "relationships\"><Relationship Id=\"rId1\" Type=\"http://schemas."
                                               "openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
                                               "Target=\"word/document.xml\"/></Relationships>"},
                               {"word/document.xml", document},
                               {"word/_rels/document.xml.rels", rels + "</Relationships>"}});
  return parts;
}

// An ODT whose content, styles, settings and meta parts each hold the text given for them.
std::vector<THostilePart> OdtPackage(const std::string& content, const std::string& styles, const std::string& settings,
                                     const std::string& meta) {
  const std::string ns = kOdtNamespaces;
  return {{"mimetype", "application/vnd.oasis.opendocument.text", true},
          {"content.xml", "<office:document-content " + ns + "><office:body><office:text><text:p>" + content +
                              "</text:p></office:text></office:body></office:document-content>"},
          {"styles.xml", "<office:document-styles " + ns + "><office:styles><text:p>" + styles +
                             "</text:p></office:styles></office:document-styles>"},
          {"settings.xml", "<office:document-settings " + ns + "><office:settings><text:p>" + settings +
                               "</text:p></office:settings></office:document-settings>"},
          {"meta.xml", "<office:document-meta " + ns + "><office:meta><text:p>" + meta +
                           "</text:p></office:meta></office:document-meta>"},
          {"META-INF/manifest.xml", "<manifest:manifest xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:"
                                    "manifest:1.0\"><manifest:file-entry manifest:full-path=\"/\" manifest:media-type="
                                    "\"application/vnd.oasis.opendocument.text\"/></manifest:manifest>"}};
}

struct TPackageFile {
  std::string Bytes;
  double InflatedMib = 0;
  double CompressedMib = 0;
};

TPackageFile ZipParts(const std::vector<THostilePart>& parts) {
  qlx::TZipFile zip;
  zip.CreateInMemory();
  TPackageFile file;
  for (const THostilePart& part : parts) {
    zip.Store = part.Stored;
    zip.AddData(part.Bytes, qlx::platform::Utf8ToUtf16(part.Name));
    file.InflatedMib += double(part.Bytes.size()) / (1 << 20);
  }
  if (!zip.CloseArchive()) return {};
  file.Bytes = zip.TakeArchive();
  file.CompressedMib = double(file.Bytes.size()) / (1 << 20);
  return file;
}

struct TLoadRun {
  bool Ran = false;
  bool Loaded = false;
  double LoadMs = 0;
  double PeakMib = 0;
};

// One load of the file in a process of its own, through the peak runner.
TLoadRun LoadInOwnProcess(const fs::path& file) {
  std::string runner = QLX_PEAK_RUNNER_PATH;
  std::string loader = QLX_PACKAGE_LOAD_RUNNER_PATH;
  std::string path = file.string();
  std::vector<char*> argv = {runner.data(), loader.data(), path.data(), nullptr};
  int report[2], output[2];
  if (pipe(report) != 0) return {};
  if (pipe(output) != 0) {
    close(report[0]);
    close(report[1]);
    return {};
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addclose(&actions, report[0]);
  posix_spawn_file_actions_addclose(&actions, output[0]);
  posix_spawn_file_actions_adddup2(&actions, output[1], 1);
  posix_spawn_file_actions_adddup2(&actions, report[1], 3);
  if (output[1] != 1) posix_spawn_file_actions_addclose(&actions, output[1]);
  if (report[1] != 3) posix_spawn_file_actions_addclose(&actions, report[1]);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, runner.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(report[1]);
  close(output[1]);
  TLoadRun run;
  char verdict[16] = {};
  FILE* said = fdopen(output[0], "r");
  if (said && std::fscanf(said, "%15s %lf", verdict, &run.LoadMs) == 2) run.Ran = true;
  if (said) std::fclose(said);
  int programStatus = -1;
  long peakKib = 0;
  FILE* peak = fdopen(report[0], "r");
  if (!peak || std::fscanf(peak, "%d %ld", &programStatus, &peakKib) != 2) run.Ran = false;
  if (peak) std::fclose(peak);
  int status = 0;
  if (spawned != 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) run.Ran = false;
  run.Loaded = std::string(verdict) == "loaded";
  run.PeakMib = double(peakKib) / 1024.0;
  return run;
}

void LoadPackage(benchmark::State& state, const TPackageFile& package, const char* extension) {
  if (package.Bytes.empty()) {
    state.SkipWithError("the package could not be made");
    return;
  }
  const fs::path folder = fs::temp_directory_path() / ("quillora-hostile-package-" + std::to_string(getpid()));
  fs::create_directories(folder);
  const fs::path file = folder / (std::string("package.") + extension);
  std::ofstream(file, std::ios::binary) << package.Bytes;
  double ms = 0, peak = 0;
  bool loaded = false;
  int runs = 0;
  for (auto _ : state) {
    const TLoadRun run = LoadInOwnProcess(file);
    if (!run.Ran) {
      state.SkipWithError("the load runner did not report");
      break;
    }
    ms += run.LoadMs;
    peak = std::max(peak, run.PeakMib);
    loaded = run.Loaded;
    ++runs;
  }
  if (runs > 0) {
    state.counters["load_ms"] = ms / runs;
    state.counters["peak_rss_mib"] = peak;
    state.counters["refused"] = loaded ? 0 : 1;
    state.counters["inflated_mib"] = package.InflatedMib;
    state.counters["compressed_mib"] = package.CompressedMib;
    state.counters["ratio"] = package.InflatedMib / package.CompressedMib;
  }
  fs::remove_all(folder);
}

// A part a little under the size any part may reach whatever it holds.
constexpr size_t kJustUnderPartFloor = (32u << 20) - (64u << 10);
constexpr size_t kIssueBombSize = 260u << 20;

void BM_SmallDocxLoadProcess(benchmark::State& state) {
  LoadPackage(state, ZipParts(DocxPackage("A few words of an ordinary document.", {})), "docx");
}
BENCHMARK(BM_SmallDocxLoadProcess)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_DocxBombPartLoadProcess(benchmark::State& state) {
  LoadPackage(state, ZipParts(DocxPackage(BombFiller(kIssueBombSize), {})), "docx");
}
BENCHMARK(BM_DocxBombPartLoadProcess)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_OdtBombPartLoadProcess(benchmark::State& state) {
  LoadPackage(state, ZipParts(OdtPackage(BombFiller(kIssueBombSize), "", "", "")), "odt");
}
BENCHMARK(BM_OdtBombPartLoadProcess)->Unit(benchmark::kMillisecond)->Iterations(3);

// One bomb part just under the floor: the most a single part may inflate to, whatever it holds.
void BM_DocxBombPartUnderTheFloorLoadProcess(benchmark::State& state) {
  LoadPackage(state, ZipParts(DocxPackage(BombFiller(kJustUnderPartFloor), {})), "docx");
}
BENCHMARK(BM_DocxBombPartUnderTheFloorLoadProcess)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_OdtBombPartUnderTheFloorLoadProcess(benchmark::State& state) {
  LoadPackage(state, ZipParts(OdtPackage(BombFiller(kJustUnderPartFloor), "", "", "")), "odt");
}
BENCHMARK(BM_OdtBombPartUnderTheFloorLoadProcess)->Unit(benchmark::kMillisecond)->Iterations(3);

// Eight headers, each a bomb part just under the floor.
void BM_DocxManyBombPartsLoadProcess(benchmark::State& state) {
  const std::string filler = BombFiller(kJustUnderPartFloor);
  LoadPackage(state, ZipParts(DocxPackage("Body", std::vector<std::string>(8, filler))), "docx");
}
BENCHMARK(BM_DocxManyBombPartsLoadProcess)->Unit(benchmark::kMillisecond)->Iterations(3);

// Content, styles, settings and meta, each a bomb part just under the floor.
void BM_OdtManyBombPartsLoadProcess(benchmark::State& state) {
  const std::string filler = BombFiller(kJustUnderPartFloor);
  LoadPackage(state, ZipParts(OdtPackage(filler, filler, filler, filler)), "odt");
}
BENCHMARK(BM_OdtManyBombPartsLoadProcess)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ThousandPageDocxLoadProcess(benchmark::State& state) {
  qlx::bench::SetUpSameDocumentEngine();
  auto doc = qlx::bench::LoadFromMemory(qlx::bench::GeneratedDocument(), qlx::kFormatRtf);
  TPackageFile package;
  package.Bytes = doc ? qlx::bench::SaveAsDocx(*doc) : std::string();
  package.CompressedMib = double(package.Bytes.size()) / (1 << 20);
  package.InflatedMib = 0;
  {
    // The parts' sizes as the package declares them.
    const std::string& b = package.Bytes;
    for (size_t at = 0; at + 46 <= b.size(); ++at) {
      if (b.compare(at, 4, "PK\x01\x02") != 0) continue;
      uint32_t size = 0;
      for (int i = 3; i >= 0; --i) size = size << 8 | static_cast<uint8_t>(b[at + 24 + i]);
      package.InflatedMib += double(size) / (1 << 20);
    }
  }
  LoadPackage(state, package, "docx");
}
BENCHMARK(BM_ThousandPageDocxLoadProcess)->Unit(benchmark::kMillisecond)->Iterations(3);

// A picture of 40 MB that no deflate can shrink, stored as it is.
void BM_DocxLargeStoredPictureLoadProcess(benchmark::State& state) {
  std::string picture(40u << 20, '\0');
  std::mt19937 random(7);
  for (char& c : picture) c = static_cast<char>(random());
  picture.replace(0, 8, "\x89PNG\r\n\x1a\n");
  LoadPackage(state, ZipParts(DocxPackage("A document with a large picture.", {}, picture)), "docx");
}
BENCHMARK(BM_DocxLargeStoredPictureLoadProcess)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

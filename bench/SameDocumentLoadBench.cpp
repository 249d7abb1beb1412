// Loading one document in each of the formats the program reads it from: the shared
// thousand-page RTF document, and a table-heavy document of about two hundred pages (a table
// of six rows on every page), each as RTF, as the DOCX package our writer makes of it and as
// the ODT package the office suite converts that DOCX into (and, for the table-heavy one, the
// DOCX package the suite writes of it), made once per run in the set-up and skipped where the
// suite is not installed. Times the load alone, from memory through the document loader with
// its fix-ups, and the heap it takes at its peak: the readers are compared on the same
// content.
#include "bench/HeapPeakSampler.h"
#include "bench/SameDocumentFormats.h"
#include "bench/ThousandPageRtf.h"
#include "engine/EngineServices.h"
#include "engine/model/document/Doc.h"
#include "engine/model/document/DocumentLoading.h"
#include "engine/model/document/EngineGlobals.h"
#include "engine/writers/plaintext/PlainTextDocSource.h"
#include "engine/writers/saving/SaveDispatcher.h"
#include "foundation/environment/FormatCodes.h"
#include "foundation/startup/GlobalManagers.h"
#include "foundation/text/Memory.h"
#include "platform/Files.h"
#include "platform/ProgramRun.h"
#include "platform/TempFiles.h"
#include "platform/Unicode.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace {

using namespace qlx;

using bench::LoadFromMemory;
using bench::SaveAsDocx;
using bench::SetUpSameDocumentEngine;

// Two hundred pages, each a heading, a paragraph and a table of six rows of four cells.
const std::string& TableHeavyRtf() {
  static const std::string rtf = [] {
    std::string s = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\froman Times New Roman;}{\\f1\\fswiss Arial;}}"
                    "{\\stylesheet{\\s0\\f0\\fs24 Normal;}{\\s1\\sb240\\sa60\\keepn\\b\\f1\\fs32\\sbasedon0 heading 1;}}\n";
    for (int page = 0; page < 200; ++page) {
      s += "\\pard\\plain\\s1\\sb240\\sa60\\keepn\\b\\f1\\fs32 Table " + std::to_string(page) + "\\par\n";
      s += "\\pard\\plain\\f0\\fs24 " + std::string(bench::BodyParagraph(page, 0).substr(0, 400)) + "\\par\n";
      for (int row = 0; row < 6; ++row) {
        s += "\\trowd\\trgaph108\\trleft0";
        for (int cell = 1; cell <= 4; ++cell)
          s += "\\clbrdrt\\brdrs\\brdrw10\\clbrdrb\\brdrs\\brdrw10\\cellx" + std::to_string(cell * 2250);
        s += "\n";
        for (int cell = 0; cell < 4; ++cell)
          s += "\\pard\\plain\\intbl\\f0\\fs22 Row " + std::to_string(row) + " cell " + std::to_string(cell) +
               " of table " + std::to_string(page) + " holds a few words\\cell ";
        s += "\\row\n";
      }
      s += "\\pard\\plain\\page\\par\n";
    }
    return s + "}";
  }();
  return rtf;
}

// The suite's conversion of a DOCX package into `to` ("odt", or "docx": the package as the
// suite writes it), made in a scratch folder with a private profile; empty when the suite is
// missing or the conversion fails.
std::string SuiteConversionOf(const std::string& docx, const std::string& name, const std::string& to) {
  const char* path = std::getenv("PATH");
  String suite;
  for (std::string_view rest = path ? path : "/usr/bin"; !rest.empty();) {
    const size_t colon = rest.find(':');
    const std::string folder(rest.substr(0, colon));
    rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
    if (!folder.empty() && platform::FileExists(platform::Utf8ToUtf16(folder + "/soffice"))) {
      suite = platform::Utf8ToUtf16(folder + "/soffice");
      break;
    }
  }
  const String temp = platform::PrivateTempFolder();
  if (suite.empty() || temp.empty()) return {};
  const String folder = temp + u"/samedoc-bench";
  if (!platform::CreateDirectories(folder)) return {};
  const String input = folder + u"/" + platform::Utf8ToUtf16(name) + u".docx";
  if (!platform::ReplaceFileAtomically(input, docx)) return {};
  // The suite does not write over its input: a DOCX goes to a folder of its own.
  const String output = folder + u"/" + platform::Utf8ToUtf16(to);
  if (!platform::CreateDirectories(output)) return {};
  const platform::TProgramRun run = platform::RunProgram(
      suite, {u"-env:UserInstallation=file://" + folder + u"/profile", u"--headless", u"--norestore", u"--convert-to",
              platform::Utf8ToUtf16(to), u"--outdir", output, input},
      600'000);
  if (!run.Started || run.TimedOut || run.ExitCode != 0) return {};
  return platform::ReadWholeFile(output + u"/" + platform::Utf8ToUtf16(name + "." + to)).value_or(Bytes());
}

struct TSameDocument {
  std::string Rtf, Docx, Odt, SuiteDocx;
};

// The document in the three formats, made once per run.
const TSameDocument& SameDocument(bool tableHeavy) {
  static std::map<bool, TSameDocument> made;
  auto found = made.find(tableHeavy);
  if (found != made.end()) return found->second;
  TSameDocument document;
  document.Rtf = tableHeavy ? TableHeavyRtf() : bench::GeneratedDocument();
  if (auto doc = LoadFromMemory(document.Rtf, kFormatRtf)) document.Docx = SaveAsDocx(*doc);
  if (!document.Docx.empty()) {
    document.Odt = SuiteConversionOf(document.Docx, tableHeavy ? "tables" : "thousand", "odt");
    if (tableHeavy) document.SuiteDocx = SuiteConversionOf(document.Docx, "tables", "docx");
  }
  return made.emplace(tableHeavy, std::move(document)).first->second;
}

// The package the office suite writes, read as DOCX.
constexpr int32_t kSuiteDocx = -1;

void LoadEach(benchmark::State& state, bool tableHeavy, int32_t format) {
  SetUpSameDocumentEngine();
  const TSameDocument& document = SameDocument(tableHeavy);
  const std::string& bytes = format == kFormatRtf ? document.Rtf : format == kFormatDocx ? document.Docx
                             : format == kSuiteDocx ? document.SuiteDocx : document.Odt;
  if (format == kSuiteDocx) format = kFormatDocx;
  if (bytes.empty()) {
    state.SkipWithError("the document could not be made in this format (is the office suite installed?)");
    return;
  }
  int32_t paragraphs = 0;
  std::size_t peak = 0;
  for (auto _ : state) {
    const std::size_t before = platform::HeapBytesInUse();
    bench::THeapPeakSampler sampler;
    auto doc = LoadFromMemory(bytes, format);
    state.PauseTiming();
    const std::size_t highest = sampler.Stop();
    peak = std::max(peak, highest - std::min(before, highest));
    if (!doc) {
      state.SkipWithError("the document did not load");
      break;
    }
    paragraphs = doc->MainParagraphCount();
    doc.reset();
    state.ResumeTiming();
  }
  state.counters["MB"] = static_cast<double>(bytes.size()) / 1e6;
  // The heap the load took at its highest, above what was in use before it.
  state.counters["heap_peak_MiB"] = static_cast<double>(peak) / (1024.0 * 1024.0);
  state.counters["paragraphs"] = paragraphs;
}

void BM_ThousandPagesLoadRtf(benchmark::State& state) { LoadEach(state, false, kFormatRtf); }
void BM_ThousandPagesLoadDocx(benchmark::State& state) { LoadEach(state, false, kFormatDocx); }
void BM_ThousandPagesLoadOdt(benchmark::State& state) { LoadEach(state, false, kFormatOdt); }
void BM_TableHeavyLoadRtf(benchmark::State& state) { LoadEach(state, true, kFormatRtf); }
void BM_TableHeavyLoadDocx(benchmark::State& state) { LoadEach(state, true, kFormatDocx); }
void BM_TableHeavyLoadOdt(benchmark::State& state) { LoadEach(state, true, kFormatOdt); }
void BM_TableHeavyLoadSuiteDocx(benchmark::State& state) { LoadEach(state, true, kSuiteDocx); }
BENCHMARK(BM_ThousandPagesLoadRtf)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ThousandPagesLoadDocx)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ThousandPagesLoadOdt)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TableHeavyLoadRtf)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TableHeavyLoadDocx)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TableHeavyLoadOdt)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TableHeavyLoadSuiteDocx)->Unit(benchmark::kMillisecond);

}  // namespace

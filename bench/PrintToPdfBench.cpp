// Printing the thousand-page RTF document to the PDF printer as a whole process: the real
// program started off-screen with "-pt file.rtf "Print to PDF"", which starts up, loads and
// lays out the document, prints every page to file.pdf beside it and quits; and the same
// through the Print command's dialog ("-p -npd file.rtf": the page count first, then the
// dialog's defaults, the PDF printer where the system has no printer); and the DOCX package
// our writer makes of the same document, printed the first way. Reports the wall time and the
// peak resident memory of the program's process, measured apart from the benchmark's own.
#include "bench/SameDocumentFormats.h"
#include "bench/ScratchHomeEnvironment.h"
#include "bench/ThousandPageRtf.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

struct TPrintRun {
  double WallMs = 0;
  double PeakMiB = 0;
  uintmax_t PdfBytes = 0;
};

// The program's arguments after its name, the document's path in place of "{file}". The
// program is started by the peak runner, which reports the program's own peak memory.
bool PrintOnce(const std::filesystem::path& home, const std::filesystem::path& rtf,
               const std::vector<std::string>& switches, TPrintRun& run) {
  std::vector<std::string> environment = qlx::bench::ScratchHomeEnvironment(home.string());
  std::vector<char*> envp;
  for (std::string& value : environment) envp.push_back(value.data());
  envp.push_back(nullptr);
  std::string runner = QLX_PEAK_RUNNER_PATH;
  std::string program = QLX_PROGRAM_PATH;
  std::vector<std::string> arguments = switches;
  for (std::string& argument : arguments)
    if (argument == "{file}") argument = rtf.string();
  std::vector<char*> argv = {runner.data(), program.data()};
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  int report[2];
  if (pipe(report) != 0) return false;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  // The reading end closes first: it may hold descriptor 3 itself.
  posix_spawn_file_actions_addclose(&actions, report[0]);
  posix_spawn_file_actions_adddup2(&actions, report[1], 3);
  if (report[1] != 3) posix_spawn_file_actions_addclose(&actions, report[1]);
  const auto started = std::chrono::steady_clock::now();
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, runner.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  close(report[1]);
  int programStatus = -1;
  long peakKib = 0;
  if (spawned == 0) {
    FILE* lines = fdopen(report[0], "r");
    if (!lines || std::fscanf(lines, "%d %ld", &programStatus, &peakKib) != 2) programStatus = -1;
    if (lines) std::fclose(lines);
  } else {
    close(report[0]);
    return false;
  }
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return false;
  run.WallMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
  run.PeakMiB = double(peakKib) / 1024.0;  // kilobytes on Linux
  std::filesystem::path pdf = rtf;
  pdf.replace_extension(".pdf");
  std::error_code error;
  run.PdfBytes = std::filesystem::file_size(pdf, error);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 && WIFEXITED(programStatus) &&
         WEXITSTATUS(programStatus) == 0 && !error && run.PdfBytes > 0;
}

// The thousand-page document as the DOCX package our writer makes of it, made once per run.
const std::string& ThousandPageDocx() {
  static const std::string docx = [] {
    qlx::bench::SetUpSameDocumentEngine();
    auto doc = qlx::bench::LoadFromMemory(qlx::bench::GeneratedDocument(), qlx::kFormatRtf);
    return doc ? qlx::bench::SaveAsDocx(*doc) : std::string();
  }();
  return docx;
}

void PrintThousandPagesToPdf(benchmark::State& state, const std::vector<std::string>& switches,
                             bool docx = false) {
  const std::filesystem::path home = std::filesystem::temp_directory_path() / "quillora-print-bench";
  std::filesystem::create_directories(home);
  const std::filesystem::path rtf = home / (docx ? "long-document.docx" : "long-document.rtf");
  if (docx && ThousandPageDocx().empty()) {
    state.SkipWithError("the DOCX package could not be made");
    return;
  }
  std::ofstream(rtf, std::ios::binary) << (docx ? ThousandPageDocx() : qlx::bench::GeneratedDocument());
  double wall = 0, peak = 0;
  uintmax_t bytes = 0;
  int runs = 0;
  for (auto _ : state) {
    TPrintRun run;
    if (!PrintOnce(home, rtf, switches, run)) {
      state.SkipWithError("the program did not print the document and end cleanly");
      break;
    }
    wall += run.WallMs;
    peak = std::max(peak, run.PeakMiB);
    bytes = run.PdfBytes;
    ++runs;
  }
  if (runs > 0) {
    state.counters["process_wall_ms"] = wall / runs;
    state.counters["peak_rss_mib"] = peak;
    state.counters["pdf_kib"] = double(bytes) / 1024.0;
  }
  std::filesystem::remove_all(home);
}
void BM_PrintThousandPagesToPdfProcess(benchmark::State& state) {
  PrintThousandPagesToPdf(state, {"-dss", "-pt", "{file}", "Print to PDF"});
}
BENCHMARK(BM_PrintThousandPagesToPdfProcess)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_PrintThousandPagesDocxToPdfProcess(benchmark::State& state) {
  PrintThousandPagesToPdf(state, {"-dss", "-pt", "{file}", "Print to PDF"}, true);
}
BENCHMARK(BM_PrintThousandPagesDocxToPdfProcess)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_PrintThousandPagesThroughPrintDialogProcess(benchmark::State& state) {
  PrintThousandPagesToPdf(state, {"-dss", "-p", "-npd", "{file}"});
}
BENCHMARK(BM_PrintThousandPagesThroughPrintDialogProcess)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

// Scanning a clip library of 5,000 clips (documents and pictures in 50 folders, some nested):
// the first scan, which builds the whole snapshot, and a rescan of an unchanged library,
// which the clip library panel runs on every refresh and which must stay well under a second.
#include "ui/document/clipboard/ClipLibraryTree.h"

#include "platform/Unicode.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace {

using namespace qlx;
namespace fs = std::filesystem;

constexpr int kLibraryFolders = 50;
constexpr int kClipsPerFolder = 100;

// Built once per run in the temporary folder and removed at exit.
const fs::path& GeneratedClipLibrary() {
  static const fs::path root = [] {
    const fs::path base = fs::temp_directory_path() / ("qlx-clip-bench-" + std::to_string(getpid()));
    const fs::path library = base / "Clip Library";
    for (int f = 0; f < kLibraryFolders; ++f) {
      // Every fifth folder lies inside the one before it, as users group clips.
      const fs::path folder = f % 5 == 0 ? library / ("Group " + std::to_string(f))
                                         : library / ("Group " + std::to_string(f - f % 5)) / ("Topic " + std::to_string(f));
      fs::create_directories(folder);
      for (int c = 0; c < kClipsPerFolder; ++c) {
        const bool picture = c % 4 == 0;
        std::ofstream(folder / ("Clip " + std::to_string(c) + (picture ? ".png" : ".rtf"))) << "{\\rtf1 clip}";
      }
    }
    std::atexit([] {
      std::error_code ignored;
      fs::remove_all(fs::temp_directory_path() / ("qlx-clip-bench-" + std::to_string(getpid())), ignored);
    });
    return library;
  }();
  return root;
}

int64_t ClipsInSnapshot(const TClipLibFolder& folder) {
  int64_t count = int64_t(folder.Files().size());
  for (const auto& child : folder.Folders()) count += ClipsInSnapshot(*child);
  return count;
}

void BM_ClipLibraryFirstScan(benchmark::State& state) {
  const String folder = platform::Utf8ToUtf16(GeneratedClipLibrary().string());
  int64_t clips = 0;
  for (auto _ : state) {
    TClipLibrary library(folder);
    benchmark::DoNotOptimize(library.Rescan());
    clips = ClipsInSnapshot(*library.Root());
  }
  state.counters["clips"] = double(clips);
}
BENCHMARK(BM_ClipLibraryFirstScan)->Unit(benchmark::kMillisecond);

void BM_ClipLibraryRescanUnchanged(benchmark::State& state) {
  TClipLibrary library(platform::Utf8ToUtf16(GeneratedClipLibrary().string()));
  library.Rescan();
  for (auto _ : state)
    if (library.Rescan() != TClipRescan::Unchanged) state.SkipWithError("the library changed while measured");
}
BENCHMARK(BM_ClipLibraryRescanUnchanged)->Unit(benchmark::kMillisecond);

}  // namespace

// Loads one document file through the engine's own loader, as the program opens a file, and
// says on its output whether it loaded and how long the load took. The package benchmarks
// start it through the peak runner, so the peak memory they report is that of one load and
// the engine around it, without the window, the toolkit or the benchmark's own data.
//
// Usage: package_load_runner FILE. Prints "loaded MS PARAGRAPHS" or "refused MS" and exits 0.
#include "engine/EngineServices.h"
#include "engine/model/document/Doc.h"
#include "engine/model/document/DocumentLoading.h"
#include "engine/model/document/EngineGlobals.h"
#include "foundation/startup/GlobalManagers.h"
#include "platform/Unicode.h"

#include <chrono>
#include <cstdio>

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  qlx::StartEngine();
  qlx::InitEngineGlobals(0x0409);
  if (!qlx::GlobalManagersExist()) qlx::CreateGlobalManagers();
  auto doc = qlx::NewDoc();
  doc->SetModeFlag(qlx::DocMode::CompleteDocument, true);
  qlx::TDocOpeningOptions options;
  options.FileName = qlx::platform::Utf8ToUtf16(argv[1]);
  const auto started = std::chrono::steady_clock::now();
  const bool loaded = qlx::LoadDocument(*doc, options);
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
  if (loaded)
    std::printf("loaded %.1f %d\n", ms, static_cast<int>(doc->ParagraphCount()));
  else
    std::printf("refused %.1f\n", ms);
  return 0;
}

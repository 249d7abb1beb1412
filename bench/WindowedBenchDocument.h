// Benchmark tool: a thousand-page document set up as a document window has it. Text is drawn
// and measured with the toolkit's glyph rendering, which needs the application object: it is
// started once per run and stopped before the toolkit's own exit handlers run. The engine's
// line layout takes the document's fonts and tabs, and the document is marked as shown.
#pragma once

#include "bench/ThousandPageDocument.h"
#include "engine/EngineServices.h"
#include "engine/layout/lines/LineFormatter.h"
#include "engine/operations/undo/Operation.h"
#include "platform/Application.h"

#include <cstdlib>

namespace qlx::bench {

inline void BuildWindowedBenchDocument(TBenchDoc& bench, int32_t rounds) {
  static int argc = 1;
  static char name[] = "quillora_bench";
  static char* argv[] = {name, nullptr};
  static const bool started = [] {
    platform::StartApplication(argc, argv, platform::ApplicationMode::Headless);
    std::atexit([] { platform::StopApplication(); });
    return true;
  }();
  (void)started;
  StartEngine();
  TLineLayoutServices& services = LineLayoutServices();
  services.Fonts = &bench.Fonts;
  services.Tabs = &bench.Tabs;
  services.DecimalSeparator = u'.';
  bench.Build(rounds);
  SetDocumentHasWindow(*bench.Doc, true);
}

}  // namespace qlx::bench

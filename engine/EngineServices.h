// The engine's one start-up: every entry point (the program, the page-rendering tool, the
// benchmarks and the tests that boot the program's start-up) calls StartEngine once before
// the foundation's start-up table runs, so that what a tool shows is what the program shows.
// It registers the engine's start-up steps, the document loader and its readers, the editing
// operations, the layout and the writers, and installs every service a lower unit leaves as
// a hook for a higher one (each such seam registers itself with its filler, platform/HookRegistry.h).
#pragma once


namespace qlx {

void StartEngine();

}  // namespace qlx

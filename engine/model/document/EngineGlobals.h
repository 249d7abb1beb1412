// The document engine's engine-wide state: the constant formats, the border-set table with
// its empty entry, and the pools and scratch buffers (fragments, the text-buffer stack).
// One start-up procedure sets it up before any document exists; shutdown releases it.
#pragma once

#include <cstdint>

namespace qlx {

// Builds the constant formats (new text takes defaultLanguage, the user's default language),
// makes sure the border-set table holds its empty entry 0, and records that the engine is up.
void InitEngineGlobals(uint16_t defaultLanguage);
// InitEngineGlobals with the user's default language from the locale.
void InitEngineGlobalsForUser();
bool EngineGlobalsReady();

// Frees the pooled fragments and the scratch text buffers. Pools that later layers add
// (lines, layout boxes) register their release here, so shutdown stays one call.
void ReleaseEnginePools();
using TPoolReleaser = void (*)();
void AddEnginePoolReleaser(TPoolReleaser releaser);

}  // namespace qlx

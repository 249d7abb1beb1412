#include "engine/model/document/EngineGlobals.h"

#include "engine/model/formats/BorderSets.h"
#include "engine/model/document/CompoundFragment.h"
#include "engine/model/formats/ParFormat.h"
#include "engine/model/paragraphs/TextBufferStack.h"
#include "platform/Locale.h"

#include <algorithm>
#include <vector>

namespace qlx {

namespace {
bool gReady = false;

std::vector<TPoolReleaser>& Releasers() {
  static std::vector<TPoolReleaser> releasers;
  return releasers;
}
}  // namespace

void InitEngineGlobals(uint16_t defaultLanguage) {
  InitFormatConstants(defaultLanguage);
  // The table makes its empty entry when first reached; reach it now, before any reader
  // interns a set, so index 0 always means "no borders".
  (void)BorderSets();
  gReady = true;
}

void InitEngineGlobalsForUser() { InitEngineGlobals(platform::UserDefaultLanguageId()); }

bool EngineGlobalsReady() { return gReady; }

void AddEnginePoolReleaser(TPoolReleaser releaser) {
  auto& list = Releasers();
  if (releaser && std::find(list.begin(), list.end(), releaser) == list.end()) list.push_back(releaser);
}

void ReleaseEnginePools() {
  for (TPoolReleaser release : Releasers()) release();
  ReleaseFragmentPool();
  // Scratch text still handed out (a depth above 0) must stay where its user reads it.
  if (TextBufferDepth() == 0) FreeTextBuffers();
  ClearParPlainTextCache();
  ClearParAnsiTextCache();
}

}  // namespace qlx

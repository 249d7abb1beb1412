/*
 * Keeps one restarter for the whole process and passes each restart request to it; installing
 * another replaces the first.
 */
#include "engine/model/document/DocSpellingState.h"

namespace qlx {

namespace {
TSpellingRestarter gSpellingRestarter = nullptr;
}  // namespace

void SetSpellingRestarter(TSpellingRestarter restarter) { gSpellingRestarter = restarter; }

bool SpellingRestarterInstalled() { return gSpellingRestarter != nullptr; }

void RestartBackgroundSpellcheck(TDoc& doc) {
  if (gSpellingRestarter) gSpellingRestarter(doc);
}

}  // namespace qlx

// Deferred work of the idle pass that other code asks for with a flag: laying every document
// view out again after the colours changed, and following the desktop's light or dark choice
// after its settings may have changed. Each flag is consumed by the pass that sees it. Also the
// trimming of the font cache.
#pragma once

namespace qlx {

// Asked by the colour registry whenever the palette changed.
void RequestRelayoutAllDocumentViews();
bool RelayoutAllPending();
// The desktop's settings may have changed (the program was in the background meanwhile).
void NoteSystemSettingsChanged();
bool SystemSettingsChangePending();

// The idle pass's steps, in the order the pass runs them.
void RunRelayoutAllStep();
void RunSystemSettingsStep();

// The shared measuring fonts are cut back to the most used ones, at most every ten seconds
// while there are more than the cache keeps.
void TrimFontCacheWhenIdle();

// Connects the colour registry to the relayout request (start-up).
void InstallIdleStepHooks();
void RunOverusedWordsLoadStep();

}  // namespace qlx

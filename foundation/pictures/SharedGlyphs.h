// The small interface glyphs that lists, status panels and rich labels draw: names for the
// cells of the shared glyph strip (the "SHAREDGLYPHS" picture resource) and a cut-out of one
// glyph that finds the strip by itself. The strip loads on first use and stays for the run.
#pragma once

#include "platform/Bitmap.h"
#include "platform/Surface.h"
#include "platform/Types.h"

namespace qlx {

// Cells of the strip. 0-22 are 16 x 16 pixels, the spelling states from 23 on are 21 x 16.
enum TSharedGlyph : int {
  sgFolderClosed = 0,
  sgFolderOpen = 1,
  // The drive list stores these numbers as its items' kinds.
  sgFixedDrive = 2,
  sgRemovableDrive = 3,
  sgNetworkDrive = 4,
  // Sound event states s = 0-4 of the sound scheme list are drawn as glyph s + 5.
  sgSoundDisabledNoSound = 5,
  sgSchemeSound = 6,
  sgSchemeSoundDisabled = 7,
  sgCustomSound = 8,
  sgCustomSoundDisabled = 9,
  // Status bar icons of the document.
  sgSafeCopyCreated = 10,
  sgRestoredFromSafeCopy = 11,
  sgEncrypted = 12,
  // A spelling checker exists for the language: in language lists, and in rich labels.
  sgSpellcheckerInList = 13,
  sgSpellcheckerInLabel = 14,
  // Action icons of the rich labels of the formatting and find panels.
  sgRemoveDirectFormatting = 15,
  sgChangeRangeFormat = 16,
  sgDeleteStyle = 17,
  sgIncludeIntoStyle = 18,
  sgExpandFragments = 19,
  sgCollapseFragments = 20,
  sgReplaceMatch = 21,
  sgColorMode = 22,
  // Spelling states 0-4 (0 = spelling as you type off) of the status bar...
  sgSpellingState = 23,
  // ...and the six animation frames shown while checking runs (state 5).
  sgSpellingRunning = 28,
  sgSharedGlyphCount = 34,
};

inline constexpr int kSpellingRunningFrames = 6;

// The glyph of a document's spelling state (0-5) and, while checking runs, its frame.
constexpr int SpellingStateGlyph(int state, int frame) {
  if (state == 5) return sgSpellingRunning + ((frame % kSpellingRunningFrames) + kSpellingRunningFrames) % kSpellingRunningFrames;
  return sgSpellingState + (state >= 0 && state < 5 ? state : 0);
}

// The strip, decoded from its resource on first use; empty when the resource is missing or
// does not decode (callers then get empty glyphs rather than a failure).
const platform::TBitmap& SharedGlyphStrip();

// Glyph n of the shared strip over `background` (a 0x00BBGGRR colour), scaled to screenPpi.
platform::TBitmap GetSharedGlyph(int n, TColor background, int screenPpi = 96);

// The same glyph as a surface, the form that canvases and list item pictures take; false
// (and `out` left empty) for a cell the strip does not have.
bool SharedGlyphSurface(int n, TColor background, platform::TSurface& out);

}  // namespace qlx

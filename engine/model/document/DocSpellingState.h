// What a document keeps for checking its spelling in the background: where the scan stands,
// what it found, the word being typed that waits until the caret leaves it, and the state of
// the language-guessing pass. The proofing layer does the checking; the engine only tells it,
// through the restart hook, that an edit may have changed what was checked.
#pragma once

#include "engine/model/document/DocPos.h"

#include <cstdint>
#include <vector>

namespace qlx {

class TDoc;

// The document's spelling state, which the status bar shows.
namespace SpellState {
inline constexpr uint8_t NotStarted = 1;
inline constexpr uint8_t Clean = 2;           // complete, nothing to report
inline constexpr uint8_t NoCheckerWords = 3;  // complete, words without a language or a checker
inline constexpr uint8_t Misspelt = 4;        // complete, misspellings found
inline constexpr uint8_t Running = 5;
}  // namespace SpellState

inline constexpr int32_t kGuessCursorNotOpened = 0x7FFFFFFF;

struct TDocSpellingState {
  uint8_t State = SpellState::NotStarted;
  bool MisspellingsSeen = false;
  bool NoCheckerSeen = false;
  int32_t ScanPar = 0;
  int32_t ScanOffset = 0;
  // The word being typed: left alone until the caret leaves it, or 5 seconds pass.
  bool TypedWordPending = false;
  TPosLenRecord TypedWord{};
  uint64_t TypedWordTick = 0;
  // A typed word character is being inserted: the word holding the caret is not judged.
  bool TypingWord = false;
  bool TypedWordCheckRunning = false;
  bool RepaintPending = false;
  bool RunActive = false;
  // While above 0 a restart does nothing: loads, text input and the typing path's own check
  // of the typed word must not start the scan again (see TSpellingExclusion).
  int32_t ExcludedDepth = 0;
  bool LanguageGuessAsked = false;
  bool LanguageGuessRunning = false;
  int32_t LanguageGuessCursor = kGuessCursorNotOpened;
  // The pass checks a sample: every LanguageGuessStride-th paragraph from the last up, whose
  // characters add up to LanguageGuessSampleCharacters. Per checker: the marks it made and
  // the characters it checked so far, and whether it can no longer be the answer.
  int32_t LanguageGuessStride = 1;
  int64_t LanguageGuessSampleCharacters = 0;
  int64_t LanguageGuessDocumentCharacters = 0;
  int64_t LanguageGuessOwnMarks = 0;
  std::vector<int64_t> LanguageGuessMarks;
  std::vector<int64_t> LanguageGuessChecked;
  std::vector<bool> LanguageGuessRuledOut;
};

// Keeps a document out of background restarts for the scope's length.
class TSpellingExclusion {
 public:
  explicit TSpellingExclusion(TDocSpellingState& state) : State(state) { ++State.ExcludedDepth; }
  ~TSpellingExclusion() { --State.ExcludedDepth; }
  TSpellingExclusion(const TSpellingExclusion&) = delete;
  TSpellingExclusion& operator=(const TSpellingExclusion&) = delete;

 private:
  TDocSpellingState& State;
};

// Starts the document's background scan again from the top: after every step's post-actions,
// undo and redo, and whenever what was checked may no longer hold. The proofing layer installs
// the restarter; without it nothing happens.
using TSpellingRestarter = void (*)(TDoc& doc);
void SetSpellingRestarter(TSpellingRestarter restarter);
bool SpellingRestarterInstalled();
void RestartBackgroundSpellcheck(TDoc& doc);

}  // namespace qlx

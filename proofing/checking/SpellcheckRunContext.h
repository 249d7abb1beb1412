// The state one spelling run shares between its passes and its steps: the ranges to check, the
// checker and language of the word at hand, the replacement, the counts, the word before the
// current one (for doubled words) and the caret as the run found it.
#pragma once

#include "engine/model/document/CompoundFragment.h"
#include "engine/model/document/ModelConstants.h"
#include "proofing/checking/SpellcheckRun.h"

#include <chrono>
#include <string>

namespace qlx {

struct TSpellRunContext {
  TSpellRunContext(TDoc& doc, TSpellRunMode mode, TSpellRunArgument& argument)
      : Doc(doc), Mode(mode), Argument(&argument), Fragment(AcquirePooledFragment()) {}

  TDoc& Doc;
  TSpellRunMode Mode;
  TSpellRunArgument* Argument;
  TPooledFragment Fragment;
  TSpellchecker* Checker = nullptr;
  int32_t Language = 0;
  std::string ReplacementText;
  TCandidateList Suggestions;
  TSpellRunResult Result;
  int32_t UnlabelledCount = 0;
  bool Cancelled = false;
  TSpellWord Word;
  TDocPos Position{};
  int32_t RangeIndex = 0;
  // The last word handled (after a replacement, the replacement) and the one before it.
  TPosLenRecord LastWord{};
  std::string LastWordText;
  TPosLenRecord PreviousWord{};
  std::string PreviousWordText;
  int32_t ProgressCount = 0;
  int32_t LastCountedPar = -1;
  TDocPos CaretBefore{};
  TStory StartStory = TStory::Main;
  std::chrono::steady_clock::time_point Started;
  // From the second replacement on, each step is chained to the one before: one Undo.
  bool Chained = false;
  // Where the scan stood when a background slice was taken, and whether the slice ran out of
  // its tick's budget before its end.
  TDocPos SliceFrom{};
  bool Stopped = false;
};

// Walks every range of the fragment, one step at a time.
void SpellcheckRunOverFragment(TSpellRunContext& run);
// Handles the word at the current position and moves on.
void SpellcheckRunStep(TSpellRunContext& run);
// Ends a background slice at the position: what was checked ends there, and the scan resumes
// there on the next tick.
void StopSliceAt(TSpellRunContext& run, const TDocPos& position);
// Replaces the selection with the 8-bit text (one undo step, chained within the run).
void ReplaceRunWord(TSpellRunContext& run, const std::string& text);

}  // namespace qlx

// The searches of the overused-words window and of the browse commands: the next or previous
// repetition (a word, its inflected form or homophone recurring within a few words, grown to
// the longest repeated phrase around it) and the next or previous sentence with too many words.
// They read the paragraphs' word lists and the language's word groups and change nothing.
#pragma once

#include "engine/model/document/DocPos.h"
#include "platform/Types.h"

#include <cstdint>
#include <optional>

namespace qlx {

class TDoc;

// The bits of the option "Flags" of the overused-words settings.
namespace OverusedFlag {
inline constexpr uint8_t InflectedForms = 0x01;
inline constexpr uint8_t Homophones = 0x02;
inline constexpr uint8_t Alphabetical = 0x04;
inline constexpr uint8_t UnwantedOnTop = 0x08;
inline constexpr uint8_t GroupInflected = 0x10;
inline constexpr uint8_t Numerals = 0x20;
inline constexpr uint8_t Phrases = 0x40;
}  // namespace OverusedFlag

struct TRepetitionSearch {
  TDocPos From;             // the caret (or the start of the selected pair for a step back)
  bool Forward = true;
  bool FromSelectedPair = false;  // From is the first range of the pair found last
  int32_t MinDistance = 15;  // words after the first that may repeat it
  uint8_t Flags = 0;
};

struct TRepetition {
  TDocRange First;
  TDocRange Second;
};

std::optional<TRepetition> FindRepetition(TDoc& doc, const TRepetitionSearch& search);

struct TOverlongSentence {
  TDocRange Range;
  int32_t Words = 0;
};

// The first sentence after (or last before) the one around `from` with at least minWords
// words. Without a selection a forward search takes the sentence that starts at `from`.
std::optional<TOverlongSentence> FindOverlongSentence(TDoc& doc, const TDocPos& from, bool forward,
                                                      bool hasSelection, int32_t minWords);

// Whether two words count as a repetition in the language under the flags, and whether the
// pair is one of the language's pairs to ignore.
bool IsRepetition(StringView a, StringView b, int32_t language, uint8_t flags);
bool IsIgnoredPair(StringView a, StringView b, int32_t language);

}  // namespace qlx

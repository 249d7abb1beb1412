// Smart spacing: after an insertion or deletion brings two pieces of text together, one
// space goes between words that now touch, and a run of surplus spaces shrinks to one (two
// after a sentence when the language wants that). Characters are classed as white space,
// opening (wants a space before it), closing (wants one after it), other separator or word
// character, by the autocorrect sets of the language at the position.
#pragma once

#include "engine/model/document/DocPos.h"
#include "foundation/text/WordChars.h"
#include "platform/Types.h"

#include <cstdint>

namespace qlx {

class TDoc;

namespace SpacingClass {
inline constexpr uint8_t White = 0;
inline constexpr uint8_t Opening = 1;
inline constexpr uint8_t Closing = 2;
inline constexpr uint8_t Separator = 3;
inline constexpr uint8_t Word = 4;
}  // namespace SpacingClass

// What the autocorrect rules of a language say about spacing; the autocorrect manager
// provides them per language, the defaults stand in until then.
struct TSpacingOptions {
  TCharSetW Opening;         // characters that want a space before them
  TCharSetW Closing;         // characters that want a space after them
  TCharSetW ExtraWordChars;  // count as word characters besides letters and digits
  char16_t TimeSeparator = u':';
  bool TwoSpacesAfterSentence = false;
};
const TSpacingOptions& DefaultSpacingOptions();
using TSpacingOptionsProvider = const TSpacingOptions& (*)(TDoc& doc, const TDocPos& pos);
void SetSpacingOptionsProvider(TSpacingOptionsProvider provider);

// The classes of the characters before and after an offset of a paragraph's plain text,
// and three tests on the character after it.
struct TSpacingClasses {
  uint8_t Before = SpacingClass::Opening;
  uint8_t After = SpacingClass::Closing;
  bool AfterIsOpening = false;
  bool AfterIsEndOrClosing = false;
  bool AfterIsNeither = false;
};
TSpacingClasses ClassifySpacingAt(StringView text, int32_t offset, const TSpacingOptions& options);

// Whether a range-object begin or end mark stands at the offset, right after the character
// before it.
bool IsAfterFieldMark(const TDoc& doc, int32_t par, int32_t offset);

// Word characters stand on both sides of the position (by the spacing rules of its language).
bool IsInsideWord(TDoc& doc, const TDocPos& pos);

struct TSpacingFix {
  int32_t RemovedBefore = 0;  // spaces removed before the position
  int32_t RemovedAfter = 0;   // spaces removed after it
  int32_t Inserted = 0;       // 1 when a space was inserted
};
// Tidies the spacing at a position as one or two recorded text changes; the caret to
// restore goes to the position (moved by what was removed before it).
TSpacingFix FixSpacingAt(TDoc& doc, const TDocPos& pos);

}  // namespace qlx

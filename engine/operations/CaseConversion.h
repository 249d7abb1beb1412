// Operation code 23: the characters of the selected text rewritten in place: upper case,
// lower case, inverted case, sentence case and heading case (and, where the desktop offers
// at least two keyboard layouts, text typed in the wrong layout). Formatting and range
// objects stay as they are; each paragraph's change is one same-length replacement.
#pragma once

#include "engine/operations/FormattingOperations.h"
#include "engine/operations/OperationDispatcher.h"

#include <cstdint>

namespace qlx {

class TDoc;

namespace CaseMode {
inline constexpr uint8_t KeyboardLayouts = 0;
inline constexpr uint8_t Upper = 1;
inline constexpr uint8_t Lower = 2;
inline constexpr uint8_t Invert = 3;
inline constexpr uint8_t Sentence = 4;
inline constexpr uint8_t Heading = 5;
}  // namespace CaseMode

struct TConvertTextArgs final : TOperationArgs {
  TFormatTarget Target;  // the selection, or an explicit range
  uint8_t Mode = CaseMode::Upper;
  int32_t Options = 0;   // bit 1: restore the selection afterwards
};

void ConvertSelectedText(TDoc& doc, const TConvertTextArgs& args);

// Registers code 23 (start-up).
void RegisterCaseConversionOperations();

}  // namespace qlx

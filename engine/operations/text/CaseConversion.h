// Operation code 23: the characters of the selected text rewritten in place: upper case,
// lower case, inverted case, sentence case and heading case, or text typed with the wrong
// keyboard layout turned into what the same keys give in another (which also gives the
// text that layout's language). Formatting and range objects stay as they are; each
// paragraph's change is one same-length replacement.
#pragma once

#include "engine/operations/formatting/FormattingOperations.h"
#include "engine/operations/undo/OperationDispatcher.h"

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

// Which keyboard layouts mode 0 converts between (indexes into the layout manager's list).
namespace LayoutRequestKind {
inline constexpr int32_t CurrentToPrevious = 0;  // the current layout to the one before it
inline constexpr int32_t FromTypingLanguage = 1; // the same, from the typing language's layout
inline constexpr int32_t Explicit = 2;           // Source and Target as given
}  // namespace LayoutRequestKind
struct TLayoutRequest {
  int32_t Kind = LayoutRequestKind::CurrentToPrevious;
  int32_t Source = 0;
  int32_t Target = 0;
};

struct TConvertTextArgs final : TOperationArgs {
  TFormatTarget Target;  // the selection, or an explicit range
  uint8_t Mode = CaseMode::Upper;
  int32_t Options = 0;   // bit 1: restore the selection afterwards
  TLayoutRequest Layouts;  // mode 0
};

// Where the user confirms or changes the two layouts of a FromTypingLanguage request (the
// dialog installs itself); false cancels. Without one the proposed pair is taken.
using TKeyboardLayoutChooser = bool (*)(int32_t& source, int32_t& target);
void SetKeyboardLayoutChooser(TKeyboardLayoutChooser chooser);

void ConvertSelectedText(TDoc& doc, const TConvertTextArgs& args);

// Registers code 23 (start-up).
void RegisterCaseConversionOperations();

}  // namespace qlx

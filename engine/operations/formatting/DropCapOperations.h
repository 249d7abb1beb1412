// Drop caps as the user applies them (operation code 86): the first letters of a paragraph
// grow until they fill the number of lines they drop over, measured on the glyph outlines of
// the layout's fonts, and a drop-cap object over them tells the layout to set them apart.
// Without settings the code removes the drop caps of the selection.
#pragma once

#include "engine/model/document/DocObjectTable.h"
#include "engine/operations/undo/OperationDispatcher.h"
#include "platform/Types.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace qlx {

class TDoc;

// What the Drop Cap dialog asks for. Undefined values (kUndefinedDropCapByte, kUndefined16)
// keep what an existing drop cap has.
inline constexpr uint8_t kUndefinedDropCapByte = 0xFF;
struct TDropCapSettings {
  uint8_t Position = kUndefinedDropCapByte;
  uint8_t Lines = kUndefinedDropCapByte;
  int16_t Distance = INT16_MIN;
};

// Argument record of code 86. Objects: the drop caps whose paragraphs are formatted (empty:
// the first paragraph of each selected range, or the caret's).
struct TFormatDropCapsArgs final : TOperationArgs {
  std::vector<TObjHandle> Objects;
  std::optional<TDropCapSettings> Settings;  // none: remove the selection's drop caps
  std::optional<String> FontName;
};
void FormatDropCaps(TDoc& doc, const TFormatDropCapsArgs& args);

// The drop caps at the selection: those inside its ranges and those of the paragraphs its
// ranges start in (the caret's paragraph without a selection).
std::vector<TObjHandle> SelectedDropCaps(TDoc& doc);

// Takes a drop cap away; its letters get the format of the text after them.
void RemoveDropCap(TDoc& doc, TObjHandle dropCap);

// Registers code 86 (start-up).
void RegisterDropCapOperations();

}  // namespace qlx

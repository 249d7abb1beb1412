// Inserting a symbol character in a given font (code 46, through the paste engine) and
// setting the page numbering of the selected sections (code 47).
#pragma once

#include "engine/operations/undo/OperationDispatcher.h"
#include "platform/Types.h"

#include <cstdint>
#include <vector>

namespace qlx {

class TDoc;
class TSection;

struct TInsertSymbolArgs final : TOperationArgs {
  int32_t Character = 0;
  String FontName;  // empty: the typing font
};
struct TPageNumbersArgs final : TOperationArgs {
  uint8_t Format = 0;   // PageNumberStyle
  int32_t Start = -1;   // -1 continues from the previous section
  // A section's handle: that section alone (the page whose header or footer is edited);
  // 0: the sections of the selection.
  int32_t Section = 0;
};

void InsertSymbol(TDoc& doc, int32_t character, const String& fontName);
// Each section of the selection (the caret's without one) takes the page numbering.
// A given section (its handle, non-zero) takes it alone.
void SetPageNumbers(TDoc& doc, uint8_t format, int32_t start, int32_t section = 0);
// The given sections take the page numbering, one recorded step; nothing when all have it.
void SetPageNumbersOfSections(TDoc& doc, const std::vector<TSection*>& sections, uint8_t format, int32_t start);

// Registers codes 46 and 47 (start-up).
void RegisterSymbolOperations();

}  // namespace qlx

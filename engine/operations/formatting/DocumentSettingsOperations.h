// The operations that change one document-wide setting each: the default language (code
// 24), the kind of a section break (43), the hyphenation settings (49), the note
// separator (82) and the document properties the user types (79). Each records one
// exchange sub-operation and keeps the caret where it is.
#pragma once

#include "engine/operations/undo/ObjectSubOperations.h"
#include "engine/operations/undo/OperationDispatcher.h"

#include <cstdint>

namespace qlx {

struct TDefaultLanguageArgs final : TOperationArgs {
  int32_t Language = 0;
};
struct TSectionBreakArgs final : TOperationArgs {
  int32_t Par = 0;   // the paragraph that carries the break
  uint8_t Kind = 0;  // SectionBreak
};
struct THyphenationArgs final : TOperationArgs {
  int32_t Auto = 0;
  int32_t Capitals = 0;
  int32_t Zone = 0;
  int32_t Limit = 0;
};
struct TNoteSeparatorArgs final : TOperationArgs {
  uint8_t Separator = 0;
};

struct TDocPropertiesArgs final : TOperationArgs {
  TDocProps Props;
};

void ChangeDefaultLanguage(TDoc& doc, const TDefaultLanguageArgs& args);
void ChangeDocumentProperties(TDoc& doc, const TDocPropertiesArgs& args);
void ChangeSectionBreak(TDoc& doc, const TSectionBreakArgs& args);
void ChangeHyphenationOptions(TDoc& doc, const THyphenationArgs& args);
void SetNoteSeparator(TDoc& doc, const TNoteSeparatorArgs& args);

// Registers the five codes with the dispatcher (start-up).
void RegisterDocumentSettingsOperations();

}  // namespace qlx

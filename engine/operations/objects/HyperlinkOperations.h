// Hyperlinks as the user edits them (fields of type HYPERLINK over ordinary text): inserting
// one over the selection or with text of its own (code 35), deactivating the one at the
// caret (33) or those of the selection (34), and showing their addresses as their text (36).
#pragma once

#include "engine/model/formats/CharFormat.h"
#include "engine/model/document/DocObjectTable.h"
#include "engine/operations/undo/OperationDispatcher.h"
#include "platform/Types.h"

#include <optional>

namespace qlx {

class TDoc;

// The format hyperlink text takes; the command layer fills it from the options.
struct THyperlinkSettings {
  TCharFormat Format;  // undefined properties stay as they are
};
THyperlinkSettings& HyperlinkSettings();

struct TInsertHyperlinkArgs final : TOperationArgs {
  String Code;                    // the field code text
  std::optional<String> Display;  // the text to show; none: the selection is the link's text
};

void InsertHyperlink(TDoc& doc, StringView code, const String* display);
// The link goes, its text stays and loses the link's underline and colour.
void DeactivateHyperlink(TDoc& doc, TObjHandle field);
void DeactivateSelectedHyperlinks(TDoc& doc);
void ShowHyperlinkAddresses(TDoc& doc);

// Registers codes 33-36 (start-up).
void RegisterHyperlinkOperations();

}  // namespace qlx

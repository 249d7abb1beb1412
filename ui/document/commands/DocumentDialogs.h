// The dialogs and windows the document's commands open. They live in the rooms above the
// documents (dialogs, panels), so the commands reach them through these seams, which the
// program's start-up fills with the real dialogs.
#pragma once

#include "platform/HookRegistry.h"
#include "platform/Types.h"

#include <cstdint>

namespace qlx {

class TDoc;
struct TSaveDocAsEbook_Options;

struct TDocumentDialogs {
  // Paste Special: true on OK with the chosen clipboard format.
  THook<bool (*)(int32_t& format)> PasteSpecial{"document dialogs: Paste Special", THookFiller::Program};
  // Insert Field and Insert Symbol.
  THook<bool (*)(TDoc& doc)> InsertField{"document dialogs: Insert Field", THookFiller::Program};
  THook<void (*)()> InsertSymbol{"document dialogs: Insert Symbol", THookFiller::Program};
  // The e-book's texts before it is written: true on OK.
  THook<bool (*)(TDoc& doc, TSaveDocAsEbook_Options& texts)> EbookOptions{"document dialogs: Save as E-book",
                                                                          THookFiller::Program};
  // The AutoCorrect options of a language, the word in the Replace box.
  THook<bool (*)(int32_t language, const String& word)> AutocorrectOptions{"document dialogs: AutoCorrect options",
                                                                           THookFiller::Program};
  // The Language command's choice for the selection (recent languages first): true on OK.
  THook<bool (*)(int32_t& language)> SelectionLanguage{"document dialogs: the selection's language",
                                                       THookFiller::Program};
  THook<bool (*)(TDoc& doc)> DefaultLanguage{"document dialogs: the default language", THookFiller::Program};
  // Browsing steps that belong to other windows: the Find window's search repeated quietly,
  // and the overused-words window's repetitions and overlong sentences.
  THook<void (*)(bool forward)> BrowseByFind{"document dialogs: browsing by Find", THookFiller::Program};
  THook<bool (*)(TDoc& doc, bool forward)> BrowseToRepetition{"document dialogs: browsing to repetitions",
                                                              THookFiller::Program};
  THook<bool (*)(TDoc& doc, bool forward)> BrowseToOverlongSentence{
      "document dialogs: browsing to overlong sentences", THookFiller::Program};
};

TDocumentDialogs& DocumentDialogs();

}  // namespace qlx

// Tables of contents and indexes: fields whose results this unit generates. A table of
// contents is a TOC field over one paragraph per heading, each a hyperlink to a bookmark on
// its heading and, with page numbers, ending in a PAGEREF field that the field update fills
// from the pagination; an index is an INDEX field over paragraphs in the Index styles built
// from the XE entries, sorted by the index language's collation, with the pages the entries
// lie on. Both are regenerated in place when the caret stands in an existing one.
#pragma once

#include "engine/operations/objects/FieldEvaluation.h"
#include "engine/operations/undo/OperationDispatcher.h"
#include "platform/Types.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace qlx {

class TDoc;
class TPar;
struct TFieldContext;

// Code 37. Code empty: the table at the caret with its own code, else the default table
// (three levels, right-aligned page numbers with dot leaders); a code given replaces a
// table's own. Context: the pages the PAGEREF update that follows reads (required for numbers).
// FormatsTemplate: a template whose TOC styles replace the document's own (a new table only).
struct TTableOfContentsArgs final : TOperationArgs {
  String Code;
  TFieldContext* Context = nullptr;
  String FormatsTemplate;
};

// Where the styles of generated tables come from before the program's defaults: `use` is
// called with the named template document (an empty name: the template of the document's
// format) when it can be had. The document layer installs it; an empty function removes it.
using TTemplateStyleSource =
    std::function<void(TDoc& doc, const String& templateName, const std::function<void(const TDoc&)>& use)>;
void SetTemplateStyleSource(TTemplateStyleSource source);
// The TOC title style and the TOC styles of levels 1 to `levels`: imported from the formats
// template (unless regenerating), then the missing ones from the template of the document's
// format, the rest made from the program's defaults, each TOC level indented 240 twips more
// than the one above it. Every import and the creation are one style step each.
void EnsureTocStyles(TDoc& doc, const String& formatsTemplate, int32_t levels, bool regenerate);
// Code 80: the INDEX code text and the pages the entries lie on.
struct TIndexArgs final : TOperationArgs {
  String Code;
  TFieldContext* Context = nullptr;
};

// Code 30: an XE field with the code at the start of each selected range (or the caret).
struct TMarkIndexEntryArgs final : TOperationArgs {
  String Code;
};
// Code 31: for each pair, the first whole-word occurrence of the text in every paragraph gets
// an XE field with the code.
struct TMarkAllIndexEntriesArgs final : TOperationArgs {
  std::vector<String> Texts;
  std::vector<String> Codes;
};

inline constexpr char16_t kDefaultTocCode[] = u"TOC \\o \"1-3\" \\h \\u \\r2";

void GenerateTableOfContents(TDoc& doc, StringView code, const String& formatsTemplate = String());
// Removes the TOC field at the caret and every PAGEREF and HYPERLINK field inside it; the
// text stays. False when the caret is in no table of contents.
bool DeactivateTableOfContents(TDoc& doc);
// The outline level of paragraphs first..last: 0-8 heading levels 1-9, 9 body text.
void SetParagraphOutlineLevel(TDoc& doc, int32_t first, int32_t last, int32_t level);
// The outline level a paragraph has (0-8, 9 body text): its own, else its style's or the
// level a style it is based on gives.
int32_t ParagraphOutlineLevel(const TDoc& doc, const TPar& par);
void GenerateIndex(TDoc& doc, StringView code, TFieldContext& context);
// Two index entry fields' codes in the order the index lists their keys: level by level in
// the language's collation.
int CompareIndexEntryCodes(uint16_t language, StringView a, StringView b);
// The language the document's index entries sort in when no index names one.
uint16_t IndexSortLanguage(const TDoc& doc);
void MarkIndexEntry(TDoc& doc, StringView code);
void MarkAllIndexEntries(TDoc& doc, const std::vector<String>& texts, const std::vector<String>& codes);

// Registers codes 30, 31, 37, 38 and 80 (start-up).
void RegisterContentsAndIndexOperations();

}  // namespace qlx

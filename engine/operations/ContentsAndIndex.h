// Tables of contents and indexes: fields whose results this unit generates. A table of
// contents is a TOC field over one paragraph per heading, each a hyperlink to a bookmark on
// its heading and, with page numbers, ending in a PAGEREF field that the field update fills
// from the pagination; an index is an INDEX field over paragraphs in the Index styles built
// from the XE entries, sorted by the index language's collation, with the pages the entries
// lie on. Both are regenerated in place when the caret stands in an existing one.
#pragma once

#include "engine/operations/FieldEvaluation.h"
#include "engine/operations/OperationDispatcher.h"
#include "platform/Types.h"

#include <cstdint>
#include <vector>

namespace qlx {

class TDoc;
struct TFieldContext;

// Code 37. Code empty: the default table (three levels, right-aligned page numbers with dot
// leaders). Context: the pages the PAGEREF update that follows reads (required for numbers).
struct TTableOfContentsArgs final : TOperationArgs {
  String Code;
  TFieldContext* Context = nullptr;
};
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

void GenerateTableOfContents(TDoc& doc, StringView code);
// Removes the TOC field at the caret and every PAGEREF and HYPERLINK field inside it; the
// text stays. False when the caret is in no table of contents.
bool DeactivateTableOfContents(TDoc& doc);
// The outline level of paragraphs first..last: 0-8 heading levels 1-9, 9 body text.
void SetParagraphOutlineLevel(TDoc& doc, int32_t first, int32_t last, int32_t level);
void GenerateIndex(TDoc& doc, StringView code, TFieldContext& context);
void MarkIndexEntry(TDoc& doc, StringView code);
void MarkAllIndexEntries(TDoc& doc, const std::vector<String>& texts, const std::vector<String>& codes);

// Registers codes 30, 31, 37, 38 and 80 (start-up).
void RegisterContentsAndIndexOperations();

}  // namespace qlx

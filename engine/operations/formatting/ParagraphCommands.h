// Commands that rearrange whole paragraphs: join paragraphs (blank ones stay as separators),
// sort paragraphs (each table cell among itself, cell-end marks staying at the cells' ends,
// list numbers recomputed) and move paragraphs or table rows up and down. Each is one
// operation code recorded through text, sort and move sub-operations.
#pragma once

#include "engine/operations/undo/OperationDispatcher.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace qlx {

class TDoc;

// Codes 19 and 20: paragraphs First..Last.
struct TParagraphSpanArgs final : TOperationArgs {
  int32_t First = 0;
  int32_t Last = 0;
};
// Code 21. Descending sorts from Z to A. Sorted (optional) learns whether anything moved.
struct TSortParagraphsArgs final : TOperationArgs {
  int32_t First = 0;
  int32_t Last = 0;
  bool Descending = false;
  bool* Sorted = nullptr;
};
// Code 22: negative moves up, positive down.
struct TMoveParagraphsArgs final : TOperationArgs {
  int32_t Direction = 0;
};

// What the layout tells the split: the start offsets of a paragraph's laid-out lines after
// the first, pagination carried through the paragraph first; empty when it has no lines.
using TLineStartsProvider = std::function<std::vector<int32_t>(TDoc& doc, int32_t par)>;
void SetLineStartsProvider(TLineStartsProvider provider);

// Empty, or only white space before its mark.
bool IsBlankParagraph(const TDoc& doc, int32_t par);

void JoinParagraphs(TDoc& doc, int32_t first, int32_t last);
// Breaks paragraphs at their line breaks: each laid-out line becomes a paragraph.
void SplitParagraphs(TDoc& doc, int32_t first, int32_t last);
bool SortParagraphs(TDoc& doc, int32_t first, int32_t last, bool descending);
void MoveParagraphs(TDoc& doc, int32_t direction);

// Registers codes 19-22 (start-up).
void RegisterParagraphCommands();

}  // namespace qlx

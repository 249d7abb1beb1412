// Commands that rearrange whole paragraphs: join paragraphs (blank ones stay as separators),
// sort paragraphs (each table cell among itself, cell-end marks staying at the cells' ends,
// list numbers recomputed) and move paragraphs or table rows up and down. Each is one
// operation code recorded through text, sort and move sub-operations.
#pragma once

#include "engine/operations/OperationDispatcher.h"

#include <cstdint>

namespace qlx {

class TDoc;

// Code 19: paragraphs First..Last.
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

// Empty, or only white space before its mark.
bool IsBlankParagraph(const TDoc& doc, int32_t par);

void JoinParagraphs(TDoc& doc, int32_t first, int32_t last);
bool SortParagraphs(TDoc& doc, int32_t first, int32_t last, bool descending);
void MoveParagraphs(TDoc& doc, int32_t direction);

// Registers codes 19, 21 and 22 (start-up).
void RegisterParagraphCommands();

}  // namespace qlx

// TInsDelOperation: puts a run of tagged text into the document or takes it out, within one
// paragraph or across paragraphs (splitting and joining them). It keeps positions and a copy
// of the text in the fragment form (paragraphs ended by 0x1D, 0x1E and their format), never
// pointers, so every application is the exact inverse of the one before.
#pragma once

#include "engine/model/DocPos.h"
#include "engine/operations/SubOperation.h"
#include "foundation/Memory.h"

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace qlx {

class TInsDelOperation final : public TSubOperation {
 public:
  using TSubOperation::TSubOperation;
  // State 1 deletes Start..End and holds the text; state 0 inserts the held text at Start
  // and sets End. The state toggles after each application.
  void Undo() override;

  // Where the recent-edit position goes after an application: the end of inserted text or
  // the start of deleted text.
  TDocPos EditPosition() const { return State == 0 ? Start : End; }

  uint8_t State = 1;
  TDocPos Start{};
  TDocPos End{};
  int32_t Breaks = 0;  // paragraph breaks in the text; 0 = within one paragraph
  TMemory Held;        // the text while it is out of the document

 private:
  void Delete();
  void Insert();
  void AfterChange(int32_t fromPar);
  // Byte offsets of the edges in their paragraphs, valid while the text is in the document;
  // -1 until the first application works them out from the character positions. Tags at an
  // edge make a character position ambiguous, so the bytes keep the edges exact.
  int64_t StartByte = -1;
  int64_t EndByte = -1;
};

// Reorders the paragraphs First..Last by their plain texts. The first application sorts and
// records every exchange as a pair of indexes; later ones replay the pairs, and after each
// application the list is reversed so the next one replays the inverse.
class TSortParsOperation final : public TSubOperation {
 public:
  using TSubOperation::TSubOperation;
  void Undo() override;
  int32_t First = 0;
  int32_t Last = 0;
  bool Descending = false;
  std::vector<std::pair<int32_t, int32_t>> Exchanges;

 private:
  void Exchange(int32_t a, int32_t b);
  void Sort(int32_t lo, int32_t hi, std::vector<String>& texts);
  bool Sorted = false;
};

// Moves a block of Length paragraphs from Start to before Dest, then keeps the block's new
// start and its old place, so the next application moves it back. Only moves within one
// story are handled here.
class TMoveParsOperation final : public TSubOperation {
 public:
  using TSubOperation::TSubOperation;
  void Undo() override;
  int32_t Start = 0;
  int32_t Length = 0;
  int32_t Dest = 0;
};

}  // namespace qlx

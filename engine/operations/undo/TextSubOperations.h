// TInsDelOperation: puts a run of tagged text into the document or takes it out, within one
// paragraph or across paragraphs (splitting and joining them). It keeps positions and a copy
// of the text in the fragment form (paragraphs ended by 0x1D, 0x1E and their format), never
// pointers, so every application is the exact inverse of the one before.
#pragma once

#include "engine/model/document/DocPos.h"
#include "engine/model/paragraphs/TaggedText.h"
#include "engine/operations/undo/SubOperation.h"
#include "foundation/text/Memory.h"

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace qlx {

class TInsDelOperation final : public TSubOperation {
 public:
  using TSubOperation::TSubOperation;
  // Frees the objects that only the held text still names (when it owns them).
  ~TInsDelOperation() override;
  // State 1 deletes Start..End and holds the text; state 0 inserts the held text at Start
  // and sets End. The state toggles after each application.
  void Undo() override;

  // Where the recent-edit position goes after an application: the end of inserted text or
  // the start of deleted text.
  TDocPos EditPosition() const { return State == 0 ? Start : End; }
  // An insertion at a paragraph's start goes in before the format tags standing there, so
  // that whole paragraphs put in front leave the paragraph's own format with its text.
  void InsertBeforeStartTags() { StartTags = 0; }

  uint8_t State = 1;
  TDocPos Start{};
  TDocPos End{};
  int32_t Breaks = 0;  // paragraph breaks in the text; 0 = within one paragraph
  TMemory Held;        // the text while it is out of the document
  // Objects inside the held text (range objects, shapes) are freed with this record when
  // it holds them; a move leaves them to the caller.
  bool OwnsObjects = true;
  // The story the paragraphs belong to; -1 = the story of the start paragraph. Text that
  // ends the story starts one past its last paragraph, so the story cannot be read there.
  int8_t StoryIndex = -1;

 private:
  void Delete();
  void Insert();
  void DeleteWholeParagraphs(TStory story);
  void InsertWholeParagraphs(TStory story, std::vector<TFragmentPiece>& pieces);
  void AfterChange(int32_t fromPar);
  void MarkObjects(bool deleted);
  TStory StoryOf() const;
  // The edges as character positions plus the place inside the run of tags that stands at
  // that position (-1 = not worked out yet). Tags make a character position ambiguous, and
  // a byte offset would not survive the tag clean-up a later rescan does; a place in the
  // run keeps an edge between whole tags whatever happens to the run.
  int32_t StartTags = -1;
  int32_t EndTags = -1;
  // A deletion writes tags at the deletion point so the text after it keeps its format;
  // they are taken out again before the text goes back.
  bool Applied = false;
  // Set while the held text came out of the document: its range objects are held for it.
  bool HoldsRangeObjects = false;
  // The text of the last application carried range-object marks (they entered or left).
  bool MovedRangeMarks = false;
  TMemory EdgeTags;
  // An insertion that splits a paragraph writes tags after the inserted text, at the start of
  // the text that moved into the new paragraph, so that text keeps its format; they are taken
  // out again with the insertion.
  TMemory TailTags;
};

// One paragraph's tagged text exchanged whole for the held one: an edit of that paragraph
// alone that keeps its paragraph mark and moves no range-object mark (the plain-text
// replacements Replace All makes in one paragraph). Each application swaps the two texts, so
// Undo gives the paragraph back byte for byte; the paragraph is laid out again in place and
// the range objects in it follow its new positions.
class TExchangeParTextOperation final : public TSubOperation {
 public:
  using TSubOperation::TSubOperation;
  void Undo() override;

  int32_t Par = 0;
  TMemory Held;
  // Where the edit is remembered as a place to come back to after the next application, and
  // after the one following it.
  TDocPos EditedAt{};
  TDocPos OtherEditedAt{};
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
// start and its old place, so the next application moves it back. A block may move into
// another story (note texts): StoryChange is set, FromStory holds the block's story and
// ToStory the destination's, and the two change places after every application. A place
// between two stories belongs to either, so the story numbers say which is meant.
class TMoveParsOperation final : public TSubOperation {
 public:
  using TSubOperation::TSubOperation;
  void Undo() override;
  int32_t Start = 0;
  int32_t Length = 0;
  int32_t Dest = 0;
  bool StoryChange = false;
  uint8_t FromStory = 0;
  uint8_t ToStory = 0;

 private:
  void MoveAcrossStories();
};

}  // namespace qlx

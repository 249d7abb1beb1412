#include "engine/operations/undo/EditFixups.h"

#include "engine/model/document/Doc.h"
#include "engine/model/fields/Field.h"
#include "engine/model/paragraphs/Par.h"
#include "engine/operations/objects/RangeObjects.h"
#include "engine/operations/undo/SubOperation.h"
#include "engine/operations/undo/TextSubOperations.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace qlx {

namespace {

// Breaks and object characters end a drop cap's letters: codes below 9 and 10-13.
bool IsDropCapBreaker(char16_t c) { return c < 9 || (c >= 10 && c <= 13); }

bool DropCapFits(TDoc& doc, const TDocRange& r, int32_t par) {
  const TPar& p = doc.Paragraph(par);
  if (r.Start.Par != par || r.End.Par != par || r.Start.Offset != 0) return false;
  // The paragraph's final mark is not text a drop cap could leave behind.
  if (r.End.Offset >= p.Length - 1) return false;
  if (doc.GetStoryOfParagraph(par) != TStory::Main) return false;
  if (GetParFormatField(p.Format, TParProp::TableLevel) > 0) return false;
  for (int32_t i = r.Start.Offset; i < r.End.Offset; ++i)
    if (IsDropCapBreaker(p.GetChar(i))) return false;
  return true;
}

// The objects whose marks are in the text: an object that only an undo record holds keeps
// the range it had when its marks went, which no longer describes the text. Handles are
// small and dense, so a flag per handle answers faster than a hash set (every keystroke asks
// for every note of the document).
class TObjectsInText {
 public:
  explicit TObjectsInText(TDoc& doc) {
    UpdateRangeObjects(doc);
    for (TObjHandle h : RangeBook(doc).RangeList) {
      if (h <= 0) continue;
      const auto at = static_cast<std::size_t>(h);
      if (at >= Flags_.size()) Flags_.resize(at + 1, false);
      Flags_[at] = true;
    }
  }
  bool contains(TObjHandle h) const { return h > 0 && static_cast<std::size_t>(h) < Flags_.size() && Flags_[static_cast<std::size_t>(h)]; }

 private:
  std::vector<bool> Flags_;
};

struct TNoteBlock {
  TObjHandle Container = kNoObject;
  TDocPos Reference{};
};

// The note containers of a story with the positions of their references.
std::vector<TNoteBlock> NotesOfStory(TDoc& doc, TStory story) {
  std::vector<TNoteBlock> notes;
  if (doc.StorySize(story) == 0) return notes;
  const TObjectsInText inText(doc);
  for (const auto& f : doc.RangeObjects()) {
    if (f->Kind != TRangeKind::NoteContainer || f->Linked() == nullptr) continue;
    if (doc.GetStoryOfParagraph(f->Range.Start.Par) != story) continue;
    if (!inText.contains(doc.HandleOf(f.get())) || !inText.contains(doc.HandleOf(f->Linked()))) continue;
    notes.push_back({doc.HandleOf(f.get()), f->Linked()->Range.Start});
  }
  std::stable_sort(notes.begin(), notes.end(), [](const TNoteBlock& a, const TNoteBlock& b) {
    return CompareNoteReferences(a.Reference, b.Reference) < 0;
  });
  return notes;
}

void ReorderStory(TDoc& doc, TStory story) {
  UpdateRangeObjects(doc);
  const std::vector<TNoteBlock> notes = NotesOfStory(doc, story);
  if (notes.size() < 2) return;
  // The notes' texts fill the story from the first note text on; each note in reference
  // order is moved up to the next place unless it is there already.
  int32_t place = INT32_MAX;
  for (const TNoteBlock& n : notes) place = std::min(place, doc.RangeObjectOf(n.Container)->Range.Start.Par);
  for (const TNoteBlock& n : notes) {
    UpdateRangeObjects(doc);
    const TField* note = doc.RangeObjectOf(n.Container);
    if (note == nullptr) continue;
    const int32_t first = note->Range.Start.Par;
    const int32_t length = note->Range.End.Par - first + 1;
    if (length <= 0) continue;
    if (first > place) {
      auto move = std::make_unique<TMoveParsOperation>(doc);
      move->Start = first;
      move->Length = length;
      move->Dest = place;
      Execute(std::move(move));
    }
    place += length;
  }
}

}  // namespace

void ValidateDropCaps(TDoc& doc, int32_t par) {
  if (par < 0 || par >= doc.ParagraphCount()) return;
  UpdateRangeObjects(doc);
  if (!doc.RangeObjectKinds().DropCaps) return;
  std::vector<TObjHandle> drop;
  bool seenOne = false;
  std::vector<const TField*> caps;
  for (const auto& f : doc.RangeObjects())
    if (f->Kind == TRangeKind::DropCap && f->Range.Start.Par == par) caps.push_back(f.get());
  if (caps.empty()) return;
  const TObjectsInText inText(doc);
  std::erase_if(caps, [&](const TField* f) { return !inText.contains(doc.HandleOf(f)); });
  std::stable_sort(caps.begin(), caps.end(),
                   [](const TField* a, const TField* b) { return ComparePos(a->Range.Start, b->Range.Start) < 0; });
  for (const TField* cap : caps) {
    // Only the first drop cap of a paragraph can stand.
    if (seenOne || !DropCapFits(doc, cap->Range, par)) drop.push_back(doc.HandleOf(cap));
    seenOne = true;
  }
  for (TObjHandle h : drop) RemoveField(doc, h);
}

int CompareNoteReferences(const TDocPos& a, const TDocPos& b) { return ComparePos(a, b); }

void ReorderNotes(TDoc& doc) {
  if (doc.ModeFlag(kNoNoteReorderingFlag) != 0 || !RangeBook(doc).Pending.empty()) return;
  ReorderStory(doc, TStory::Footnotes);
  ReorderStory(doc, TStory::Endnotes);
}

void MoveParagraphBlock(TDoc& doc, int32_t first, int32_t last, int32_t target) {
  if (first < 0 || last < first || last >= doc.ParagraphCount()) return;
  auto move = std::make_unique<TMoveParsOperation>(doc);
  move->Start = first;
  move->Length = last - first + 1;
  move->Dest = target;
  Execute(std::move(move));
  ReorderNotes(doc);
}

void RecordFastReplace(TDoc& doc, int32_t par, int32_t offset, uint8_t code) {
  auto sub = std::make_unique<TFastReplaceTextOperation2>(doc);
  sub->Par = par;
  sub->Char = offset;
  sub->SetCode(code);
  Execute(std::move(sub));
}

}  // namespace qlx

#include "engine/operations/undo/InPlaceEdits.h"

#include "engine/model/document/Doc.h"
#include "engine/model/document/ModelConstants.h"
#include "engine/model/paragraphs/Par.h"
#include "engine/operations/objects/ContentsAndIndex.h"
#include "engine/model/document/PostActions.h"
#include "engine/operations/undo/Operation.h"

#include <algorithm>
#include <unordered_map>

namespace qlx {

namespace {

struct TInPlaceNote {
  int32_t Par = kUndefined32;
  int32_t From = 0;  // the first offset changed, over every edit of the paragraph
  bool Other = false;
};

// One note per post-actions record that has requests pending; taken when they are applied.
std::unordered_map<const TPostActions*, TInPlaceNote>& Notes() {
  static std::unordered_map<const TPostActions*, TInPlaceNote> notes;
  return notes;
}

// Per document: the heading paragraph an in-place edit changed since the map last looked.
std::unordered_map<const TDoc*, int32_t>& InPlaceHeadingEdits() {
  static std::unordered_map<const TDoc*, int32_t> edits;
  return edits;
}

int32_t NotedInPlaceHeadingEdit(const TDoc& doc) {
  const auto it = InPlaceHeadingEdits().find(&doc);
  return it == InPlaceHeadingEdits().end() ? kUndefined32 : it->second;
}

// A paragraph the document map lists: one of the main text with an outline level.
bool IsHeadingParagraph(TDoc& doc, int32_t par) {
  if (par < 0 || par >= doc.MainParagraphCount()) return false;
  return ParagraphOutlineLevel(doc, doc.Paragraph(par)) != 9;
}

}  // namespace

void MarkTextChangedInPlace(TDoc& doc, int32_t par, int32_t from) {
  TPostActions& actions = CurrentPostActions(doc);
  // The request itself, without counting as another kind.
  const bool other = Notes()[&actions].Other;
  // Typing inside body text leaves the headings as they were, so the document map is not
  // built again after every keystroke.
  const bool headingsChanged = doc.ModeFlag(kHeadingsChangedModeFlag) != 0;
  const int32_t notedHeading = headingsChanged ? NotedInPlaceHeadingEdit(doc) : kUndefined32;
  MarkRelayoutFrom(doc, par);
  // Typing into one heading changes only that heading's text: the map takes it again alone.
  // Edits in place in body text since then keep that so.
  const bool heading = IsHeadingParagraph(doc, par);
  if (!headingsChanged && !heading) doc.SetModeFlag(kHeadingsChangedModeFlag, false);
  const int32_t stillOnlyHeading = !heading ? notedHeading : !headingsChanged || notedHeading == par ? par : kUndefined32;
  if (stillOnlyHeading != kUndefined32) InPlaceHeadingEdits()[&doc] = stillOnlyHeading;
  TInPlaceNote& note = Notes()[&actions];
  note.Other = other;
  from = std::max(from, 0);
  if (note.Par == kUndefined32) {
    note.Par = par;
    note.From = from;
  } else if (note.Par != par) {
    note.Other = true;
  } else {
    note.From = std::min(note.From, from);
  }
}

int32_t TakeHeadingEditedInPlace(const TDoc& doc) {
  const int32_t par = NotedInPlaceHeadingEdit(doc);
  InPlaceHeadingEdits().erase(&doc);
  return par;
}

void ForgetHeadingEditedInPlace(const TDoc* doc) { InPlaceHeadingEdits().erase(doc); }

void NoteOtherRelayout(const TPostActions& actions) { Notes()[&actions].Other = true; }

int32_t TakeInPlaceEdit(const TPostActions& actions, int32_t* from) {
  if (from) *from = 0;
  const auto it = Notes().find(&actions);
  if (it == Notes().end()) return kUndefined32;
  const TInPlaceNote note = it->second;
  Notes().erase(it);
  if (note.Other) return kUndefined32;
  if (from) *from = note.From;
  return note.Par;
}

}  // namespace qlx

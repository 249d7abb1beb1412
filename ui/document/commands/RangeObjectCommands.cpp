/*
 * Runs the commands for hyperlinks, tables of contents, fields, indexes, notes and locked
 * fragments. TRangeObjectCommands claims the ids, tests them with RangeObjectCommandAllowed and
 * carries them out with RunRangeObjectCommand, then refreshes the form. Rule and action each
 * collect the objects at the selection or caret anew, and actions that take the first object need
 * the rule to have passed. Changes to the text and its objects go through operations, which
 * receive handles or the selection instead of object pointers. The link history and the sort order
 * of index entries are plain state outside those operations.
 */
#include "ui/document/commands/RangeObjectCommands.h"

#include "engine/layout/pagination/LayoutFieldPages.h"
#include "engine/layout/pagination/Pagination.h"
#include "engine/model/document/Doc.h"
#include "engine/model/fields/Field.h"
#include "engine/operations/objects/BookmarkOperations.h"
#include "engine/operations/objects/ContentsAndIndex.h"
#include "engine/operations/objects/FieldEvaluation.h"
#include "engine/operations/objects/NoteOperations.h"
#include "engine/operations/undo/Operation.h"
#include "engine/operations/undo/OperationDispatcher.h"
#include "engine/operations/objects/RangeObjects.h"
#include "engine/operations/selection/SelectionModel.h"
#include "engine/operations/selection/SelectionQueries.h"
#include "engine/operations/text/TextEditing.h"
#include "foundation/environment/LinkLaunching.h"
#include "foundation/forms/MessageDialogs.h"
#include "ui/document/commands/DocCommandSupport.h"
#include "ui/document/files/DocDispatcher.h"
#include "ui/document/window/DocForm.h"
#include "ui/document/window/SplitWindow.h"
#include "ui/commands/AvailabilityReasons.h"
#include "ui/commands/ExecutorLayers.h"
#include "ui/document/window/RefreshRequest.h"

#include <algorithm>

namespace qlx {

// Kind and type both filter the result. Empty ranges are dropped as long as one range holds text;
// if none does, the search is made once, with an empty range at the caret. A command therefore
// works on an object the caret merely stands in or at, without a selection.
std::vector<TField*> ObjectsAtSelection(TDoc& doc, int kind, uint8_t type) {
  UpdateRangeObjects(doc);
  std::vector<TField*> found;
  std::vector<TDocRange> ranges;
  for (const TDocRange& r : SelectedRangesOrCaret(doc))
    if (!IsRangeEmpty(r)) ranges.push_back(r);
  if (ranges.empty()) ranges.push_back(TDocRange{doc.Caret, doc.Caret});
  for (const TDocRange& r : ranges) CollectFieldsInRange(doc, nullptr, r, found, type, kind);
  return found;
}

std::vector<TField*> FieldsAtSelection(TDoc& doc, uint8_t type) {
  return ObjectsAtSelection(doc, static_cast<int>(TRangeKind::Field), type);
}

namespace {

constexpr uint8_t kDeleteTextUndoName = 20;
constexpr uint8_t kNoRepaintMode = 17;
// Passed as the type where the kind alone decides, as for note references and locks, or where
// fields of every type are wanted.
constexpr uint8_t kAnyType = 255;
constexpr uint8_t kHyperlinkType = static_cast<uint8_t>(TFieldType::Hyperlink);
constexpr uint8_t kTocType = static_cast<uint8_t>(TFieldType::Toc);
constexpr uint8_t kIndexType = static_cast<uint8_t>(TFieldType::Index);
constexpr uint8_t kPageRefType = static_cast<uint8_t>(TFieldType::PageRef);

// Reasons of the range-object rules.
constexpr uint8_t kNoLaterLink = 28, kMultipleHyperlinks = 30, kNoFootnote = 77, kNoEndnote = 78, kNoNote = 79,
                  kNoIndexEntries = 92, kNoTableOfContents = 94, kNoPageReferences = 54, kNoIndex = 95;

constexpr uint8_t kOpenManyLinksMessageId = 42;
constexpr const char* kOpenManyLinksQuestion =
    "Opening multiple hyperlinks at once may take a long time and cause your computer to respond slowly.\r\r"
    "Do you want to proceed?";
constexpr const char* kNoteLastMarkRefusal =
    "The last paragraph mark of a footnote/endnote cannot be deleted.\rTo remove a whole footnote/endnote, you must "
    "delete the corresponding footnote/endnote reference mark in the document main text. The note itself will be "
    "removed automatically.";

// One setting for the whole program, not for each document. SortIndexEntriesByName() hands it out
// by reference, so callers can read and change it.
bool gSortIndexEntriesByName = true;

// Note containers of the kind (-1 both) whose reference lies in the selection or whose text
// holds it.
std::vector<TField*> NotesAtSelection(TDoc& doc, int noteKind) {
  std::vector<TField*> notes;
  const auto add = [&](TField* container) {
    if (!container || container->Kind != TRangeKind::NoteContainer) return;
    if (noteKind >= 0 && container->NoteKind != noteKind) return;
    // Two selected ranges inside one note lead to the same container. Counted twice, it would make
    // the commands that demand exactly one note refuse.
    if (std::find(notes.begin(), notes.end(), container) == notes.end()) notes.push_back(container);
  };
  for (TField* reference : ObjectsAtSelection(doc, static_cast<int>(TRangeKind::NoteReference), kAnyType))
    add(reference->Linked());
  // Inside note text there may be no reference in the selection, so the container is looked up
  // from the position. A range counts for the note that holds its start.
  for (const TDocRange& r : SelectedRangesOrCaret(doc))
    if (doc.IsInNoteStory(r.Start.Par))
      add(FindFieldOfClassAt(doc, r.Start, static_cast<uint8_t>(TRangeKind::NoteContainer)));
  return notes;
}

// Handles are taken while the pointers are still good. An operation or a followed link may change
// the objects, and a handle can be looked up again afterwards.
std::vector<TObjHandle> HandlesOf(TDoc& doc, const std::vector<TField*>& objects) {
  std::vector<TObjHandle> handles;
  for (const TField* f : objects) handles.push_back(doc.HandleOf(f));
  return handles;
}

// The selection becomes one range per object, sorted and merged; the caret stays inside it.
void SelectRangeObjects(TDoc& doc, const std::vector<TField*>& objects) {
  // Without objects the present selection and caret stay as they are; they are not cleared.
  // Callers that go on to delete the selection must therefore not come here with an empty list.
  if (objects.empty()) return;
  TCompoundFragment fragment;
  for (const TField* f : objects) fragment.AppendRange(FieldRange(doc, doc.HandleOf(f)));
  fragment.Normalize();
  doc.Selection() = fragment;
  NotifySelectionChanged(doc);
  TDocRange bounds;
  fragment.GetBoundingRange(bounds);
  // Inside means within the bounds of all the objects together, both ends included, so the caret
  // may stay in a gap between two of them. From outside it moves to the start of the first.
  if (ComparePos(doc.Caret, bounds.Start) < 0 || ComparePos(doc.Caret, bounds.End) > 0) doc.Caret = bounds.Start;
}

void CopyRangeObjects(TDoc& doc, const std::vector<TField*>& objects) {
  CopyWithSelectionKept(doc, [&] { SelectRangeObjects(doc, objects); });
}

// Deletes the selection as the step after a removal of objects, chained to it when the
// removal recorded one, so one Undo brings back both.
void DeleteSelectionAfter(TDoc& doc, uint32_t before) {
  TDeleteTextArgs args;
  args.Fragment = &doc.Selection();
  // The caller reads the last operation id before the removal, and a different id now shows that a
  // step was recorded. If none was, chaining would tie the delete to some older, unrelated step,
  // and one Undo would take back both.
  if (LastOperationId(doc) != before) {
    PerformChained(doc, OpCode::DeleteText, args, kDeleteTextUndoName);
  } else {
    SetPendingUndoName(doc, kDeleteTextUndoName);
    PerformOperation(doc, OpCode::DeleteText, args);
  }
}

// The objects lose their marks and then their text.
void DeleteRangeObjects(TDoc& doc, const std::vector<TField*>& objects) {
  // Needs at least one object, which the command rules see to. With an empty list the user's own
  // selection would remain and its text would be deleted.
  const std::vector<TObjHandle> handles = HandlesOf(doc, objects);
  doc.PushModeFlagOn(kNoRepaintMode);
  // The ranges are read from the objects, so the selection has to be set before RemoveFields takes
  // the objects away. Repainting is held back, as this selection is just a step on the way.
  SelectRangeObjects(doc, objects);
  doc.PopModeFlag();
  // Tested before anything is removed, so a refusal leaves both the marks and the text in place,
  // with the objects selected.
  if (SelectionHasNoteEndMark(doc)) {
    ShowInformation(kNoteLastMarkRefusal);
    return;
  }
  const uint32_t before = LastOperationId(doc);
  TRemoveFieldsArgs remove;
  remove.Objects = handles;
  // Removing the marks is named as a text deletion too, since to the user both steps are one
  // command.
  SetPendingUndoName(doc, kDeleteTextUndoName);
  PerformOperation(doc, OpCode::RemoveFields, remove);
  DeleteSelectionAfter(doc, before);
}

// No delete follows here, so the text the objects covered stays in the document as ordinary text.
void RemoveObjectMarks(TDoc& doc, const std::vector<TField*>& objects) {
  TRemoveFieldsArgs args;
  args.Objects = HandlesOf(doc, objects);
  PerformOperation(doc, OpCode::RemoveFields, args);
}

void PlaceCaretAtObject(TDoc& doc, const TDocPos& pos) {
  // The selection is cleared first and the caret set last, so the new position is the one that
  // stands.
  ClearSelection(doc, SelectFlag::NoUiRefresh);
  doc.Caret = pos;
}

// --- hyperlinks ---

// An address inside the document goes to its bookmark and is remembered for Back; any other
// goes to the desktop (which never starts programs from a link).
void FollowHyperlink(TDoc& doc, TField& link) {
  // A link has three forms. With a bookmark alone it leads to a place in this document; with
  // neither target nor bookmark nothing happens; with a target it is opened outside, and a
  // bookmark is then passed along.
  const THyperlink parts = ParseHyperlinkFieldCode(link.Code);
  if (parts.Target.empty() && !parts.Bookmark.empty()) {
    PushLinkHistory(doc, doc.HandleOf(&link));
    // Followed into the other pane, the link's own place stays in view in the pane it was in.
    if (FollowLinksIntoNextPaneOption())
      if (TDocForm* form = GetDocDispatcher() ? GetDocDispatcher()->FormOf(doc) : nullptr; form && form->Split().On())
        form->Split().Swap();
    GoToBookmark(doc, parts.Bookmark, false);
    return;
  }
  if (parts.Target.empty()) return;
  // A relative file name is read from the folder of the document that holds the link.
  String folder;
  // For "/docs/a.rtf" the folder is "/docs/". A name without a slash gives an empty folder,
  // because npos + 1 wraps to 0. A document that has no file name yet also passes an empty folder.
  if (!doc.FileName.empty()) folder = doc.FileName.substr(0, doc.FileName.find_last_of(u'/') + 1);
  // Target "b.docx" with bookmark "part2" is opened as "b.docx#part2".
  OpenHyperlinkTarget(parts.Bookmark.empty() ? parts.Target : parts.Target + u"#" + parts.Bookmark, folder);
}

void OpenHyperlinks(TDoc& doc) {
  const std::vector<TField*> links = FieldsAtSelection(doc, kHyperlinkType);
  // A single link opens without a question. With two or more, any answer other than Yes opens none
  // of them.
  if (links.size() > 1 &&
      OptionalMessageDlg(kOpenManyLinksQuestion, TMsgDlgType::Confirm, kOpenManyLinksMessageId) != ModalResult::Yes)
    return;
  const std::vector<TObjHandle> handles = HandlesOf(doc, links);
  // Following one link can change the document's objects, so each handle is looked up just before
  // its turn, and a link that no longer exists is passed over.
  for (TObjHandle handle : handles)
    if (TField* link = doc.RangeObjectOf(handle)) FollowHyperlink(doc, *link);
}

// The next link of the history that still exists; -1 when there is none.
int32_t NextLiveLinkEntry(TDoc& doc) {
  TLinkHistory& history = LinkHistoryOf(doc);
  UpdateRangeObjects(doc);
  const std::vector<TObjHandle>& live = RangeBook(doc).RangeList;
  // Entries whose link was deleted stay in the history and are stepped over. With Current = 1 and
  // entry 2 gone, the result is 3 if that link still exists. After the history was cleared Current
  // is -1, so the search starts at entry 0.
  for (int32_t i = history.Current + 1; i < static_cast<int32_t>(history.Entries.size()); ++i)
    if (std::find(live.begin(), live.end(), history.Entries[static_cast<size_t>(i)]) != live.end()) return i;
  return -1;
}

// Forward follows again the link that Back went back before.
void LinkHistoryForward(TDoc& doc) {
  const int32_t next = NextLiveLinkEntry(doc);
  if (next < 0) return;
  TLinkHistory& history = LinkHistoryOf(doc);
  // Current moves on before the link is followed, so the entry counts as visited even if following
  // it leads nowhere.
  history.Current = next;
  TField* link = doc.RangeObjectOf(history.Entries[static_cast<size_t>(next)]);
  if (!link) return;
  // FollowHyperlink adds to the history as for any link. Moving is set just around this call, so a
  // step through the history can be told from a newly followed link.
  history.Moving = true;
  FollowHyperlink(doc, *link);
  history.Moving = false;
}

// --- tables of contents, fields and indexes ---

void UpdateTableOfContents(TDoc& doc) {
  // The arguments hold a pointer into this context, so it has to live until PerformOperation has
  // returned.
  TLayoutFieldContext fields(doc);
  TTableOfContentsArgs args;
  args.Context = &fields.Context;
  PerformOperation(doc, OpCode::GenerateTableOfContents, args);
}

bool ContainsPageReferences(TDoc& doc, TField& toc) {
  // The page numbers of a table of contents are PageRef fields inside its range. A table without
  // them has no numbers to update, and command 4630 is refused.
  std::vector<TField*> inside;
  CollectFieldsInRange(doc, nullptr, FieldRange(doc, doc.HandleOf(&toc)), inside, kPageRefType,
                       static_cast<int>(TRangeKind::Field));
  return !inside.empty();
}

void UpdateFieldsOfType(TDoc& doc, uint8_t type, const TDocRange* range) {
  TLayoutFieldContext fields(doc);
  // The value of these types depends on where pages break, so the whole document is laid out
  // first. Other types are spared that work.
  if (PageDependentSet().Has(type)) PaginateToEnd(doc);
  TUpdateFieldsArgs args;
  args.Types = TFieldTypeSet::Of({type});
  args.Context = &fields.Context;
  // A given range limits the update to that stretch of text; null means the whole selection, with
  // all its ranges.
  if (range)
    args.Range = *range;
  else
    args.Fragment = &doc.Selection();
  PerformOperation(doc, OpCode::UpdateFields, args);
}

void UpdateTocPageNumbers(TDoc& doc, TField& toc) {
  // Unlike a rebuild of the table, this leaves the entries as they are and renews just their page
  // numbers. A heading added since the last rebuild does not appear.
  PaginateToEnd(doc);
  const TDocRange range = FieldRange(doc, doc.HandleOf(&toc));
  UpdateFieldsOfType(doc, kPageRefType, &range);
}

void UpdateFirstFieldType(TDoc& doc) {
  const std::vector<TField*> fields = FieldsAtSelection(doc, kAnyType);
  if (fields.empty()) return;
  // The first field found decides the type. If it is a PageRef, all PageRef fields of the
  // selection are updated and a hyperlink further on is left alone. Without a selection just the
  // field at the caret is updated, as there is no fragment to work on.
  if (HasSelection(doc)) {
    UpdateFieldsOfType(doc, fields.front()->Type, nullptr);
    return;
  }
  const TDocRange range = FieldRange(doc, doc.HandleOf(fields.front()));
  UpdateFieldsOfType(doc, fields.front()->Type, &range);
}

// Deactivating the table of contents keeps its text; the delete that follows takes the text.
void DeleteTablesOfContents(TDoc& doc, const std::vector<TField*>& tocs) {
  doc.PushModeFlagOn(kNoRepaintMode);
  // As in DeleteRangeObjects, the text is selected while the tables still exist as objects. The
  // operation id is then read after selecting and before deactivating, so that the delete can be
  // chained to the deactivation.
  SelectRangeObjects(doc, tocs);
  doc.PopModeFlag();
  const uint32_t before = LastOperationId(doc);
  SetPendingUndoName(doc, kDeleteTextUndoName);
  PerformOperation(doc, OpCode::DeactivateTableOfContents);
  DeleteSelectionAfter(doc, before);
}

// The index is built again from its own code where it stands.
void UpdateIndex(TDoc& doc, TField& index) {
  const TDocRange range = FieldRange(doc, doc.HandleOf(&index));
  // The arguments name no index, so the caret marks the one to build. One position past the start
  // puts it inside the index and not at its edge: a start at offset 0 gives offset 1.
  PlaceCaretAtObject(doc, TDocPos{range.Start.Par, range.Start.Offset + 1});
  TLayoutFieldContext fields(doc);
  // An empty code keeps the index's own.
  TIndexArgs args;
  args.Context = &fields.Context;
  PerformOperation(doc, OpCode::GenerateIndex, args);
}

// --- notes ---

std::vector<TField*> ReferencesOf(const std::vector<TField*>& notes) {
  // Linked() leads both ways: from a reference to its note container, and from a container back to
  // its reference. A note without a reference is left out, so the result can be shorter than the
  // input.
  std::vector<TField*> references;
  for (TField* note : notes)
    if (note->Linked()) references.push_back(note->Linked());
  return references;
}

void DeleteNotes(TDoc& doc, const std::vector<TField*>& notes) {
  const std::vector<TField*> references = ReferencesOf(notes);
  // This return is needed: SelectRangeObjects would leave the selection as it was, and the delete
  // below would then take the user's own text.
  if (references.empty()) return;
  // Just the reference marks in the main text are deleted; the notes go along with them. Selecting
  // the note text itself would run into its last paragraph mark, which may not be deleted.
  SelectRangeObjects(doc, references);
  TDeleteTextArgs args;
  args.Fragment = &doc.Selection();
  PerformOperation(doc, OpCode::DeleteText, args);
}

void ConvertNotesAtSelection(TDoc& doc) {
  TConvertNotesArgs args;
  // All three convert commands can ask for both kinds, because NotesRuleAllows has already settled
  // it: 5057 gets here with endnotes alone, 5058 with footnotes alone, and 5059 with either or
  // both.
  args.Containers = HandlesOf(doc, NotesAtSelection(doc, -1));
  PerformOperation(doc, OpCode::ConvertNotes, args);
}

// The note containers of a kind in document order.
std::vector<TField*> NotesOfKind(TDoc& doc, uint8_t noteKind) {
  UpdateRangeObjects(doc);
  return GetNotesOfStory(doc, noteKind == kFootnote ? TStory::Footnotes : TStory::Endnotes);
}

TDocPos ReferenceStart(TDoc& doc, TField& note) {
  return note.Linked() ? FieldRange(doc, doc.HandleOf(note.Linked())).Start : TDocPos{};
}

struct TNoteNeighbours {
  TField* Previous = nullptr;
  TField* Current = nullptr;
  TField* Next = nullptr;
};

// The note the caret is in or at, and the notes before and after it; in the main text the
// notes are ordered by their references.
TNoteNeighbours FindNeighbourNotes(TDoc& doc, uint8_t noteKind, bool goToNoteCommand) {
  TNoteNeighbours n;
  const std::vector<TField*> notes = NotesOfKind(doc, noteKind);
  if (notes.empty()) return n;
  const TStory story = noteKind == kFootnote ? TStory::Footnotes : TStory::Endnotes;
  const int32_t count = static_cast<int32_t>(notes.size());
  // In the note text the neighbours are those in the list, held at its ends: the first note is its
  // own Previous and the last its own Next, so stepping does not wrap around.
  if (doc.GetStoryOfParagraph(doc.Caret.Par) == story) {
    TField* holder = FindFieldOfClassAt(doc, doc.Caret, static_cast<uint8_t>(TRangeKind::NoteContainer));
    const auto it = std::find(notes.begin(), notes.end(), holder);
    // The caret is in none of these notes. All three members stay null, and GoToNote then does
    // nothing.
    if (it == notes.end()) return n;
    const int32_t i = static_cast<int32_t>(it - notes.begin());
    n.Current = notes[static_cast<size_t>(i)];
    n.Previous = notes[static_cast<size_t>(std::max(i - 1, 0))];
    n.Next = notes[static_cast<size_t>(std::min(i + 1, count - 1))];
    return n;
  }
  // Relies on the notes being in the order of their references. With references at offsets 10, 20
  // and 30 of one paragraph, a caret at 20 gives previous 0, atCaret 1 and next 2; a caret at 25
  // gives previous 1 and next 2, with none at the caret.
  int32_t previous = -1, next = -1, atCaret = -1;
  for (int32_t i = 0; i < count; ++i) {
    const int c = ComparePos(ReferenceStart(doc, *notes[static_cast<size_t>(i)]), doc.Caret);
    if (c < 0) previous = i;
    if (c == 0 && atCaret < 0) atCaret = i;
    if (c > 0 && next < 0) next = i;
  }
  // With no reference before the caret the first note stands in, and with none after it the last
  // one does, so all three members are set whenever there are notes. Away from a reference,
  // Current is the next note.
  n.Previous = notes[static_cast<size_t>(std::max(previous, 0))];
  n.Next = notes[static_cast<size_t>(next >= 0 ? next : count - 1)];
  n.Current = atCaret >= 0 ? notes[static_cast<size_t>(atCaret)] : n.Next;
  // Go To Note right after a reference mark means that note.
  if (goToNoteCommand && atCaret < 0 && previous >= 0 && n.Previous->Linked() &&
      SamePos(FieldRange(doc, doc.HandleOf(n.Previous->Linked())).End, doc.Caret))
    n.Current = n.Previous;
  return n;
}

void GoToNote(TDoc& doc, int32_t id) {
  // Ids 5065 and 5066 go to the note, 5067 and 5069 to the previous one, 5068 and 5070 to the
  // next. In each pair the first id is for footnotes and the second for endnotes.
  const uint8_t noteKind = (id == 5065 || id == 5067 || id == 5068) ? kFootnote : kEndnote;
  const bool goToCommand = id == 5065 || id == 5066;
  TNoteNeighbours n = FindNeighbourNotes(doc, noteKind, goToCommand);
  if (!n.Current) return;
  if (id == 5067 || id == 5069) n.Current = n.Previous;
  if (id == 5068 || id == 5070) n.Current = n.Next;
  const TStory story = noteKind == kFootnote ? TStory::Footnotes : TStory::Endnotes;
  const bool inStory = doc.GetStoryOfParagraph(doc.Caret.Par) == story;
  // Go To crosses over, while previous and next stay on their side. Go To in the main text leads
  // to the note, and in the note to its reference. Next in the main text leads to the next
  // reference (both flags false), and in the note text to the next note.
  if (goToCommand == inStory)
    PlaceCaretAtObject(doc, ReferenceStart(doc, *n.Current));
  else
    PlaceCaretAtObject(doc, FieldRange(doc, doc.HandleOf(n.Current)).Start);
}

// From the text to the note, from the note back to its reference.
void GoToNoteOrReference(TDoc& doc, uint8_t noteKind) {
  // Works from the notes at the selection, not from neighbours, so nothing happens when the
  // selection touches no note. The rule has made sure that there is exactly one of this kind.
  const std::vector<TField*> notes = NotesAtSelection(doc, noteKind);
  if (notes.empty()) return;
  TField& note = *notes.front();
  if (doc.IsInNoteStory(doc.Caret.Par))
    PlaceCaretAtObject(doc, ReferenceStart(doc, note));
  else
    PlaceCaretAtObject(doc, FieldRange(doc, doc.HandleOf(&note)).Start);
}

// --- locked fragments ---

void ToggleLockedSelection(TDoc& doc) {
  UpdateRangeObjects(doc);
  TLockSelectionArgs args;
  // The locks of the whole document count, wherever the selection is. If there are some, all of
  // them are released; only a document without locks gets the selection locked.
  if (!RangeBook(doc).LockList.empty()) {
    args.Unlock = true;
    args.Locks = RangeBook(doc).LockList;
  }
  PerformOperation(doc, OpCode::LockSelection, args);
}

bool LockedFragmentAtCaret(TDoc& doc) {
  UpdateRangeObjects(doc);
  return FindFieldOfClassAt(doc, doc.Caret, static_cast<uint8_t>(TRangeKind::Locked)) != nullptr;
}

// RunRangeObjectCommand sends each id it has no case for to GoToNote, which is meant for 5065 to
// 5070. A new id added to this list therefore needs its own case there, and a rule in
// RangeObjectCommandAllowed, which otherwise allows it.
bool IsRangeObjectCommand(int32_t id) {
  switch (id) {
    case 4545: case 4547: case 4548: case 4550: case 4555: case 4565:
    case 4620: case 4630: case 4640: case 4645: case 4655:
    case 4900: case 4910: case 4915: case 4920: case 4925:
    case 5057: case 5058: case 5059: case 5062: case 5063: case 5064:
    case 5065: case 5066: case 5067: case 5068: case 5069: case 5070:
    case 5075: case 5076: case 5080: case 5081: case 5085: case 5086:
    case 5315: case 5316: case 5331: case 5332: case 5333: case 5335: case 5350: return true;
    default: return false;
  }
}

// Returns false after giving the reason, so a rule can refuse within a single return expression.
bool RefuseRangeCommand(uint8_t reason) {
  RefuseCommand(reason);
  return false;
}

bool NotesRuleAllows(TDoc& doc, int32_t id) {
  // Commands for one kind need notes of that kind and none of the other. A footnote and an endnote
  // selected together are thus refused by 5063 and 5064 alike, while 5059 and 5062 accept them.
  const bool footnotes = !NotesAtSelection(doc, kFootnote).empty();
  const bool endnotes = !NotesAtSelection(doc, kEndnote).empty();
  switch (id) {
    case 5057: case 5064: case 5081: case 5086:
      return endnotes && !footnotes ? true : RefuseRangeCommand(kNoEndnote);
    case 5058: case 5063: case 5080: case 5085:
      return footnotes && !endnotes ? true : RefuseRangeCommand(kNoFootnote);
    case 5059: case 5062: return footnotes || endnotes ? true : RefuseRangeCommand(kNoNote);
    case 5075:
    case 5076: {
      // Here the other kind does not matter: one footnote and one endnote still allow 5075. Two
      // footnotes do not, as there would be two places to go to.
      const size_t count = NotesAtSelection(doc, id == 5075 ? kFootnote : kEndnote).size();
      if (count == 0) return RefuseRangeCommand(id == 5075 ? kNoFootnote : kNoEndnote);
      return count == 1 ? true : RefuseRangeCommand(Reason::MultipleNotesSelected);
    }
    default: return true;  // going to notes: nothing happens when there are none
  }
}

bool RangeObjectCommandAllowed(TDoc& doc, int32_t id) {
  if (id >= 4545 && id <= 4565) {
    // Clearing the link history needs no link at the selection, so it is let through before the
    // hyperlink test.
    if (id == 4548) return true;
    if (id == 4547) return NextLiveLinkEntry(doc) >= 0 ? true : RefuseRangeCommand(kNoLaterLink);
    return !FieldsAtSelection(doc, kHyperlinkType).empty() ? true : RefuseRangeCommand(Reason::NoObjectAtSelection);
  }
  if (id >= 4620 && id <= 4655) {
    const std::vector<TField*> tocs = FieldsAtSelection(doc, kTocType);
    if (tocs.empty()) return RefuseRangeCommand(kNoTableOfContents);
    if (id == 4620 && IsSelectionInNotes(doc)) return RefuseRangeCommand(Reason::NotesSelected);
    // Tests the first table of contents, the same one that the command then updates.
    if (id == 4630 && !ContainsPageReferences(doc, *tocs.front())) return RefuseRangeCommand(kNoPageReferences);
    return true;
  }
  if (id >= 4900 && id <= 4925) return !FieldsAtSelection(doc, kAnyType).empty() ? true : RefuseRangeCommand(Reason::NoObjectAtSelection);
  if (id >= 5057 && id <= 5086) return NotesRuleAllows(doc, id);
  if (id == 5315 || id == 5316) return !CollectIndexEntries(doc, false).empty() ? true : RefuseRangeCommand(kNoIndexEntries);
  // Has to stand before the next test, which returns for 5331 as well.
  if (id == 5331 && IsSelectionInNotes(doc)) return RefuseRangeCommand(Reason::NotesSelected);
  if (id >= 5331 && id <= 5335) return !FieldsAtSelection(doc, kIndexType).empty() ? true : RefuseRangeCommand(kNoIndex);
  // A caret inside a locked fragment is enough, so a lock can be released without selecting
  // anything.
  if (id == 5350) return HasSelection(doc) || LockedFragmentAtCaret(doc) ? true : RefuseRangeCommand(Reason::NothingSelected);
  return true;
}

void RunRangeObjectCommand(TDoc& doc, int32_t id) {
  switch (id) {
    case 4545: OpenHyperlinks(doc); return;
    case 4547: LinkHistoryForward(doc); return;
    case 4548:
      LinkHistoryOf(doc).Entries.clear();
      // Current goes back to -1 together with the entries, so that it does not point past the end
      // of the emptied list.
      LinkHistoryOf(doc).Current = -1;
      RequestUIUpdate();
      return;
    case 4550: SelectRangeObjects(doc, FieldsAtSelection(doc, kHyperlinkType)); return;
    case 4555: CopyRangeObjects(doc, FieldsAtSelection(doc, kHyperlinkType)); return;
    case 4565: DeleteRangeObjects(doc, FieldsAtSelection(doc, kHyperlinkType)); return;
    case 4620: UpdateTableOfContents(doc); return;
    case 4630: UpdateTocPageNumbers(doc, *FieldsAtSelection(doc, kTocType).front()); return;
    case 4640: SelectRangeObjects(doc, FieldsAtSelection(doc, kTocType)); return;
    case 4645: CopyRangeObjects(doc, FieldsAtSelection(doc, kTocType)); return;
    case 4655: DeleteTablesOfContents(doc, FieldsAtSelection(doc, kTocType)); return;
    case 4900: UpdateFirstFieldType(doc); return;
    case 4910: SelectRangeObjects(doc, FieldsAtSelection(doc, kAnyType)); return;
    case 4915: CopyRangeObjects(doc, FieldsAtSelection(doc, kAnyType)); return;
    case 4920: RemoveObjectMarks(doc, FieldsAtSelection(doc, kAnyType)); return;
    case 4925: DeleteRangeObjects(doc, FieldsAtSelection(doc, kAnyType)); return;
    case 5057: case 5058: case 5059: ConvertNotesAtSelection(doc); return;
    case 5062: DeleteNotes(doc, NotesAtSelection(doc, -1)); return;
    case 5063: DeleteNotes(doc, NotesAtSelection(doc, kFootnote)); return;
    case 5064: DeleteNotes(doc, NotesAtSelection(doc, kEndnote)); return;
    case 5075: GoToNoteOrReference(doc, kFootnote); return;
    case 5076: GoToNoteOrReference(doc, kEndnote); return;
    case 5080: SelectRangeObjects(doc, ReferencesOf(NotesAtSelection(doc, kFootnote))); return;
    case 5081: SelectRangeObjects(doc, ReferencesOf(NotesAtSelection(doc, kEndnote))); return;
    case 5085: SelectRangeObjects(doc, NotesAtSelection(doc, kFootnote)); return;
    case 5086: SelectRangeObjects(doc, NotesAtSelection(doc, kEndnote)); return;
    case 5315:
    case 5316:
      // The comparison is the value itself: 5315 stores true and 5316 false. The document is not
      // changed, so there is nothing to undo, and the interface is asked to show the new order.
      SortIndexEntriesByName() = id == 5315;
      RequestUIUpdate();
      return;
    case 5331: UpdateIndex(doc, *FieldsAtSelection(doc, kIndexType).front()); return;
    case 5332: SelectRangeObjects(doc, FieldsAtSelection(doc, kIndexType)); return;
    case 5333: CopyRangeObjects(doc, FieldsAtSelection(doc, kIndexType)); return;
    case 5335: DeleteRangeObjects(doc, FieldsAtSelection(doc, kIndexType)); return;
    case 5350: ToggleLockedSelection(doc); return;
    default: GoToNote(doc, id); return;
  }
}

class TRangeObjectCommands final : public TFrontExecutor {
 public:
  using TFrontExecutor::TFrontExecutor;

 protected:
  bool Claims(int32_t id) const override { return IsRangeObjectCommand(id); }
  bool Allowed(int32_t id) override {
    TDoc* doc = GetCommandTargetDoc();
    if (!doc) return false;  // reason 0: no document
    return RangeObjectCommandAllowed(*doc, id);
  }
  void Run(int32_t id, const TVarCommandParam*) override {
    TDoc* doc = GetCommandTargetDoc();
    if (!doc) return;
    doc->OvertypeMulSelection = false;
    RunRangeObjectCommand(*doc, id);
    RefreshFormAfterCommand(*doc);
  }
  int State(int32_t id) override {
    // 5315 and 5316 mirror each other, so exactly one of them is checked, even without a document.
    if (id == 5315) return SortIndexEntriesByName() ? 1 : 0;
    if (id == 5316) return SortIndexEntriesByName() ? 0 : 1;
    if (id == 5350) {
      TDoc* doc = GetCommandTargetDoc();
      // Checked when a locked fragment lies at the selection or the caret; a lock elsewhere in the
      // document does not show here.
      return doc && !ObjectsAtSelection(*doc, static_cast<int>(TRangeKind::Locked), kAnyType).empty() ? 1 : 0;
    }
    return 0;
  }
};

}  // namespace

bool& SortIndexEntriesByName() { return gSortIndexEntriesByName; }

void InstallRangeObjectCommands(TCommandManager& manager) {
  PutExecutorInFront<TRangeObjectCommands>(manager, TCommandRange::EditInsert);
}

}  // namespace qlx

/*
 * Turns typed or tagged text into document changes: it settles what the selection means for the
 * insertion, picks the character format and language of typed text, and hands the edit to the
 * insert, delete and replace primitives. Both kinds of text go through the same preparation; a
 * first range that still holds text is then replaced, otherwise the text goes in at the caret.
 * Typing in several places and fast navigation leave hidden bookmarks in the document, told apart
 * by their flags. Overtype state, language source, list remover and navigation slots are shared by
 * all documents; the pending format and the selection belong to each document.
 */
#include "engine/operations/text/Typing.h"
#include "platform/HookRegistry.h"

#include "engine/model/formats/CharFormat.h"
#include "engine/model/document/Doc.h"
#include "engine/model/fields/Field.h"
#include "engine/model/paragraphs/LanguageCodePages.h"
#include "engine/model/paragraphs/Par.h"
#include "engine/model/document/PostActions.h"
#include "engine/model/formats/Style.h"
#include "engine/operations/tables/CellNavigation.h"
#include "engine/operations/formatting/CharFormatRuns.h"
#include "engine/operations/formatting/FormattingOperations.h"
#include "engine/operations/undo/Operation.h"
#include "engine/operations/objects/RangeObjects.h"
#include "engine/operations/undo/SubOperation.h"
#include "engine/operations/tables/TableQueries.h"
#include "engine/operations/tables/TableSelection.h"
#include "engine/operations/text/TextEditing.h"

#include <algorithm>
#include <array>
#include <memory>
#include <string>

namespace qlx {

namespace {

constexpr uint8_t kTextInputUndoName = 15;
constexpr uint8_t kFastNavigationUndoName = 66;
constexpr int kLatinCodePage = 1252;
constexpr uint8_t kTypingMarkFlags = FieldFlag::InternalBookmark | FieldFlag::TypingMark;          // 6
constexpr uint8_t kNavigationMarkFlags = FieldFlag::InternalBookmark | FieldFlag::NavigationMark;  // 10

// TypeText compares this with 1 exactly, so every other value behaves as overtype off.
int32_t gOvertype = 0;
TStandInTypingEnvironment gStandInEnvironment;
THook<ITypingEnvironment*> gEnvironment{"typing: the keyboard's and the clipboard's languages", THookFiller::Program};
THook<TListFormattingRemover> gListRemover{"typing: an empty list item ends the list", THookFiller::Engine};

ITypingEnvironment& Environment() { return gEnvironment != nullptr ? *gEnvironment : gStandInEnvironment; }

// One array for the whole program, built on first use. A slot is tied to its document only by
// OwnerSerial, so compare that before using the handles in Marks.
std::array<TFastNavigationSlot, kFastNavigationSlotCount>& Slots() {
  static std::array<TFastNavigationSlot, kFastNavigationSlotCount> slots;
  return slots;
}

int32_t ParagraphLengthAt(const TDoc& doc, int32_t par) { return doc.Paragraph(par).Length; }

bool ValidPar(const TDoc& doc, int32_t par) { return par >= 0 && par < doc.ParagraphCount(); }

// The first range when the selection holds any text, else nothing.
bool FirstSelectedRange(TDoc& doc, TDocRange& out) {
  // Only range 0 is looked at, and it is put in order because a selection may run backwards. For
  // an empty range out is written although the answer is false, so read it only after true.
  TCompoundFragment& sel = doc.Selection();
  if (sel.GetCount() == 0) return false;
  out = sel.GetRange(0);
  if (ComparePos(out.End, out.Start) < 0) std::swap(out.Start, out.End);
  return !IsRangeEmpty(out);
}

// A primary language alone (below 0x400) gets the default sub-language.
int32_t CompleteLanguage(int32_t language) { return language > 0 && language < 0x400 ? language + 0x400 : language; }

bool IsLatinLanguage(int32_t language) {
  return AnsiCodePageOfLanguage(static_cast<uint16_t>(language)) == kLatinCodePage;
}

// Whether the range reaches the final mark of the note whose text it starts in.
bool TakesNoteFinalMark(TDoc& doc, const TDocRange& r) {
  // A note's own extent decides when its container is found; without one the end of the whole
  // story stands in. In both cases the range must also reach past the last character of its end
  // paragraph, so a range that stops just before the final mark does not count.
  const TStory story = doc.GetStoryOfParagraph(r.Start.Par);
  if (story != TStory::Footnotes && story != TStory::Endnotes) return false;
  TField* note = FindFieldOfClassAt(doc, r.Start, static_cast<uint8_t>(TRangeKind::NoteContainer));
  if (note == nullptr) return r.End.Par >= doc.GetStoryEnd(story) && r.End.Offset >= ParagraphLengthAt(doc, r.End.Par);
  const TDocRange extent = FieldRange(doc, doc.HandleOf(note));
  return ComparePos(r.End, extent.End) >= 0 && r.End.Offset >= ParagraphLengthAt(doc, r.End.Par);
}

// The paragraph that ends the cell holding the paragraph (a cell-end mark), or -1.
int32_t CellEndParOf(const TDoc& doc, int32_t par) {
  // Walks forward from the paragraph until a cell end turns up. Leaving the table, meeting a row
  // end or running out of paragraphs gives -1, so a row-end paragraph has no cell of its own here.
  for (int32_t p = par; ValidPar(doc, p) && IsTableParagraph(doc, p) && !IsRowEndParagraph(doc, p); ++p)
    if (IsCellEndParagraph(doc, p)) return p;
  return -1;
}

// A cell begins at offset 0 of a table paragraph whose predecessor is outside the table, ends
// another cell or ends a row. A later paragraph of the same cell fails this test.
bool IsCellStartPos(const TDoc& doc, const TDocPos& pos) {
  if (pos.Offset != 0 || !IsTableParagraph(doc, pos.Par)) return false;
  return pos.Par == 0 || !IsTableParagraph(doc, pos.Par - 1) || IsCellEndParagraph(doc, pos.Par - 1) ||
         IsRowEndParagraph(doc, pos.Par - 1);
}

// A caret on a row's end mark goes into the paragraph after the row.
void LeaveRowEnd(TDoc& doc) {
  if (ValidPar(doc, doc.Caret.Par) && IsRowEndParagraph(doc, doc.Caret.Par)) SkipMergedCellsAfterRowEnd(doc);
}

void SetCaretAndClearSelection(TDoc& doc, const TDocPos& caret) {
  doc.Caret = caret;
  doc.Selection().Clear();
}

// The stand-in of the list operations' remover.
void RemoveListFormattingPlain(TDoc& doc, int32_t first, int32_t last) {
  // All paragraphs go into one operation, so the list removal is recorded as a single change.
  // Paragraph numbers outside the document are skipped.
  auto op = std::make_unique<TFormatParsOperation>(doc);
  for (int32_t p = std::max(first, 0); p <= last && ValidPar(doc, p); ++p) {
    const TParFormat& f = doc.Paragraph(p).Format;
    TFormatParsOperation::TEntry entry;
    entry.Par = p;
    auto set = [&](TParProp prop, int32_t v) {
      // Only values that differ are recorded; a paragraph already without list and with the
      // style's indents adds no entry.
      if (GetParFormatField(f, prop) != v) entry.Items.push_back({static_cast<uint8_t>(prop), v});
    };
    set(TParProp::List, 0);
    set(TParProp::ListLevel, 0);
    // The indents the list gave go back to the style's.
    const TStyle* style = doc.Styles.At(GetParFormatField(f, TParProp::Style));
    // An indent the style leaves undefined, or a missing style, gives 0.
    for (TParProp prop : {TParProp::FirstIndent, TParProp::LeftIndent}) {
      int32_t v = 0;
      if (style != nullptr && !IsParFormatFieldUndefined(style->ParFormat, static_cast<int>(prop)))
        v = GetParFormatField(style->ParFormat, prop);
      set(prop, v);
    }
    if (!entry.Items.empty()) op->Entries.push_back(std::move(entry));
  }
  // With nothing to change no operation is executed, so none is recorded.
  if (!op->Entries.empty()) Execute(std::move(op));
}

// Enter typed at the end of a paragraph: the new paragraph takes the next style, and an
// empty list item ends the list instead of adding another item.
void FinishEnter(TDoc& doc) {
  // The caret is already in the new paragraph here. Length counts the final mark, so 1 means an
  // empty paragraph; after Enter in the middle of text the new paragraph is longer and keeps its
  // style.
  const int32_t par = doc.Caret.Par;
  if (!ValidPar(doc, par) || ParagraphLengthAt(doc, par) != 1) return;
  const int32_t styleIndex = GetParFormatField(doc.Paragraph(par).Format, TParProp::Style);
  const TStyle* style = doc.Styles.At(styleIndex);
  if (style != nullptr && style->Next != styleIndex && doc.Styles.At(style->Next) != nullptr)
    ApplyStyleToTarget(doc, TFormatTarget::OfRange(par, 0, par, 0), style->Next, false);
  const int32_t before = par - 1;
  // The paragraph before must lie in the same story and be empty as well: Enter was then pressed
  // on an empty item. After an item with text the list goes on.
  if (before < doc.GetStoryStart(doc.GetStoryOfParagraph(par)) || ParagraphLengthAt(doc, before) != 1) return;
  if (GetParFormatField(doc.Paragraph(before).Format, TParProp::List) <= 0) return;
  // An installed remover may work from the selection, so both paragraphs are selected for the
  // call. The selection, and the one held in the post actions, are cleared afterwards so that this
  // helper range does not stay selected.
  doc.Selection().SetSingleRange(before, 0, par, ParagraphLengthAt(doc, par));
  RemoveListFormattingOf(doc, before, par);
  doc.Selection().Clear();
  CurrentPostActions(doc).Selection->Clear();
}

// "__fastnav<n>" with the first n from 1 that no bookmark of the document has yet.
String NextFastNavigationName(TDoc& doc) {
  UpdateRangeObjects(doc);
  std::vector<String> taken;
  for (TObjHandle h : RangeBook(doc).RangeList)
    if (const TField* f = doc.RangeObjectOf(h); f != nullptr && f->Kind == TRangeKind::Bookmark) taken.push_back(f->Code);
  // The lowest free number wins: with 1 and 3 taken the name ends in 2, and the next one in 4.
  for (int32_t n = 1;; ++n) {
    const std::string ascii = "__fastnav" + std::to_string(n);
    const String name(ascii.begin(), ascii.end());
    if (std::find(taken.begin(), taken.end(), name) == taken.end()) return name;
  }
}

// Finds the marks by flag and not by name, so navigation marks and ordinary bookmarks are left
// out. Each handle returned resolved to a range object during the scan.
std::vector<TObjHandle> TypingMarks(TDoc& doc) {
  UpdateRangeObjects(doc);
  std::vector<TObjHandle> marks;
  for (TObjHandle h : RangeBook(doc).RangeList)
    if (const TField* f = doc.RangeObjectOf(h);
        f != nullptr && f->Kind == TRangeKind::Bookmark && (f->Flags & FieldFlag::TypingMark) != 0)
      marks.push_back(h);
  return marks;
}

TObjHandle AddHiddenBookmark(TDoc& doc, StringView name, uint8_t flags) {
  std::unique_ptr<TField> mark = NewBookmark(name);
  mark->Flags = flags;
  return doc.AddRangeObject(std::move(mark));
}

}  // namespace

int32_t OvertypeState() { return gOvertype; }
void SetOvertypeState(int32_t state) { gOvertype = state; }

void SetTypingEnvironment(ITypingEnvironment* environment) { gEnvironment = environment; }

void SetListFormattingRemover(TListFormattingRemover remover) { gListRemover = remover; }

// The installed remover has precedence; setting it to nullptr brings the plain version back.
void RemoveListFormattingOf(TDoc& doc, int32_t firstPar, int32_t lastPar) {
  if (gListRemover != nullptr) gListRemover(doc, firstPar, lastPar);
  else RemoveListFormattingPlain(doc, firstPar, lastPar);
}

// Call this before reading the selection for an insertion, since it may shrink it or replace it by
// a caret. It changes only caret and selection, never text.
void PrepareSelectionForTyping(TDoc& doc) {
  TCompoundFragment& sel = doc.Selection();
  if (sel.GetCount() == 0) return;
  TDocRange first = sel.GetRange(0);
  if (ComparePos(first.End, first.Start) < 0) std::swap(first.Start, first.End);
  // A stale selection is left to the primitives, which clamp what they are given.
  if (!ValidPar(doc, first.Start.Par) || !ValidPar(doc, first.End.Par)) return;
  // Several ranges cannot be replaced by one text, and a note has to keep its final mark. In both
  // cases nothing is deleted and the text goes in at the end of the first range.
  if (sel.GetCount() > 1 || TakesNoteFinalMark(doc, first)) {
    SetCaretAndClearSelection(doc, first.End);
    return;
  }
  if (doc.ModeFlag(EditMode::CellMarksDeletable) || IsRangeEmpty(first)) return;
  // One whole cell, its mark included: typing replaces the cell's text, not the cell.
  if (!IsCellStartPos(doc, first.Start)) return;
  const int32_t cellEnd = CellEndParOf(doc, first.Start.Par);
  if (cellEnd < 0) return;
  // A whole cell can be selected in two ways: up to the end of its last paragraph, or up to offset
  // 0 of the next one. For a cell in paragraph 5 with length 4, these are 5:4 and 6:0.
  const bool wholeCell = (first.End.Par == cellEnd && first.End.Offset >= ParagraphLengthAt(doc, cellEnd)) ||
                         (first.End.Par == cellEnd + 1 && first.End.Offset == 0);
  if (!wholeCell) return;
  TDocPos end;
  // The cell mark is the last character, so the new end stops before it: 5:4 becomes 5:3. In an
  // empty cell that equals the start, and a caret is all that remains.
  MakePos(cellEnd, ParagraphLengthAt(doc, cellEnd) - 1, end);
  if (SamePos(end, first.Start)) {
    SetCaretAndClearSelection(doc, first.Start);
    return;
  }
  // The last paragraph holds only the cell mark, so the end moves back to just before the final
  // mark of the paragraph above. That paragraph end is then kept too.
  if (end.Offset == 0 && end.Par > first.Start.Par) MakePos(end.Par - 1, ParagraphLengthAt(doc, end.Par - 1), end);
  sel.SetSingleRange(first.Start.Par, first.Start.Offset, end.Par, end.Offset);
}

int32_t TypedTextLanguage(TDoc& doc) {
  const int32_t typing = doc.TypingFormat[TCharProp::Language];
  if (typing != kUndefined32 && typing > 0) return typing;
  return LanguageAtCaret(doc);
}

int32_t LanguageAtCaret(TDoc& doc) {
  constexpr auto kLanguage = TCharProp::Language;
  TDocRange first;
  // Without selected text the typing format for the caret answers. The result can be kUndefined32,
  // so callers have to test for it.
  if (!FirstSelectedRange(doc, first)) return TypingFormatAt(doc)[kLanguage];
  std::vector<TDocRange> ranges;
  for (int32_t i = 0; i < doc.Selection().GetCount(); ++i) ranges.push_back(doc.Selection().GetRange(i));
  // All ranges count, not just the first; only when their languages differ does the first
  // character of the first range decide.
  const std::optional<TCharFormat> common = CommonCharFormat(doc, ranges);
  if (common && (*common)[kLanguage] != kUndefined32) return (*common)[kLanguage];
  if (!ValidPar(doc, first.Start.Par)) return kUndefined32;
  return doc.Paragraph(first.Start.Par).CharFormatAt(first.Start.Offset)[kLanguage];
}

void GetTypingLanguage(TDoc& doc) {
  if (doc.ModeFlag(TypingMode::KeepTypingLanguage)) return;
  int32_t language = 0;
  // The sources are tried in order: clipboard, remembered language, then keyboard against text. A
  // clipboard language of 9 is completed to 0x409; 0 means it has none and the next source is
  // asked.
  const int32_t clipboard = doc.ModeFlag(TypingMode::ClipboardLanguage) ? CompleteLanguage(Environment().ClipboardLanguage()) : 0;
  if (clipboard != 0) {
    language = clipboard;
  } else if (doc.ModeFlag(TypingMode::RememberedLanguage)) {
    language = doc.RememberedLanguage;
  } else {
    // The text's language stands unless the keyboard says otherwise: a layout for another
    // script (its code page is not the Latin one) means the user writes that language now.
    const int32_t keyboard = Environment().KeyboardLayoutLanguage();
    const int32_t text = LanguageAtCaret(doc);
    // With text in 0x409 (English) and a keyboard in 0x407 (German), both Latin, the text's
    // language stays. A 0x419 (Russian) keyboard takes over. A keyboard answer of 0 never replaces
    // the text's language, as the next line requires a positive one.
    const bool useKeyboard = text == kUndefined32 || text <= 0 || doc.ModeFlag(TypingMode::KeyboardLanguageOnly) ||
                             !IsLatinLanguage(text) || !IsLatinLanguage(keyboard);
    language = useKeyboard && keyboard > 0 ? keyboard : text;
  }
  // A forced language overrides whatever was chosen above. If the outcome is still undefined or
  // not positive, the typing format keeps the language it had.
  if (doc.ForcedTypingLanguage != 0) language = doc.ForcedTypingLanguage;
  if (language > 0 && language != kUndefined32) doc.TypingFormat[TCharProp::Language] = language;
}

// The order matters: the first line replaces the whole typing format, language included, so the
// language has to be set after it.
void RecomputeInsertionFormat(TDoc& doc) {
  doc.TypingFormat = TypingFormatAt(doc);
  GetTypingLanguage(doc);
}

// The selection is prepared first, then either replaced or, if no text is selected, the text is
// inserted at the caret. Overtype and the Enter handling belong to the second path only.
void TypeText(TDoc& doc, StringView text, uint32_t flags) {
  PrepareSelectionForTyping(doc);
  TDocRange first;
  if (FirstSelectedRange(doc, first)) {
    // The text takes the format of the first character it replaces, in the typing language.
    if (ValidPar(doc, first.Start.Par)) doc.TypingFormat = doc.Paragraph(first.Start.Par).CharFormatAt(first.Start.Offset);
    GetTypingLanguage(doc);
    ReplaceTextRange(doc, first.Start, first.End, text, flags, &doc.TypingFormat);
    // The typed text took the selected text's place: what was selected is gone, and a range
    // left behind would point at text that is not the selection any more.
    SetCaretAndClearSelection(doc, doc.Caret);
    return;
  }
  // The caret must be off the row's end mark before the format is computed, because the format is
  // taken from the caret's place.
  LeaveRowEnd(doc);
  RecomputeInsertionFormat(doc);
  InsertPlainText(doc, text, doc.Caret, flags, &doc.TypingFormat);
  const TDocPos caret = doc.Caret;
  if (!ValidPar(doc, caret.Par)) return;
  // Overtype takes the character after the one typed, never the paragraph's final mark.
  const bool overtypeChar = text.size() == 1 && (text[0] == u'\t' || text[0] >= 32);
  // The insertion has already moved the caret past the new character. Typing X at offset 1 of
  // "abc" gives "aXbc" with length 5 and caret 2; 2 is below 4, so "b" goes. At the end of the
  // paragraph the caret is 4 and nothing is deleted.
  if (gOvertype == 1 && overtypeChar && caret.Offset < ParagraphLengthAt(doc, caret.Par) - 1 &&
      !doc.ModeFlag(TypingMode::PasteInProgress)) {
    TDocPos next;
    MakePos(caret.Par, caret.Offset + 1, next);
    DeleteText(doc, nullptr, caret, next, flags);
  }
  // Only a lone carriage return counts as Enter; longer text that contains line ends does not
  // change styles or lists.
  if (text == u"\r") FinishEnter(doc);
}

// Takes the same path as TypeText but leaves the typing format alone, because tagged text carries
// its own formats.
void InsertFormattedText(TDoc& doc, const TMemory& text, int32_t parCount, uint32_t flags) {
  PrepareSelectionForTyping(doc);
  TDocRange first;
  if (FirstSelectedRange(doc, first)) {
    ReplaceRangeByTaggedText(doc, first.Start, first.End, text, parCount, flags);
    return;
  }
  LeaveRowEnd(doc);
  if (!ValidPar(doc, doc.Caret.Par)) return;
  InsertTextAt(doc, text, doc.Caret, flags, doc.GetStoryOfParagraph(doc.Caret.Par), parCount);
}

void BeginOvertypeMulSelection(TDoc& doc) {
  TPooledFragment ranges = AcquirePooledFragment();
  const bool cells = doc.Selection().GetCount() > 0 && TableSelectionType(doc) != TTableSelectionKind::None;
  // A table selection is cut into rows and then cells, so each cell becomes a range with a mark of
  // its own. Either branch pushes the mode flag once, which the single pop at the end undoes.
  if (cells) {
    ranges = SplitFragmentByRows(doc, doc.Selection());
    SplitFragmentByCells(doc, *ranges);
    doc.PushModeFlagOn(EditMode::WholeCellDeletion);
  } else {
    *ranges = doc.Selection();
    doc.PushModeFlagOff(EditMode::WholeCellDeletion);
  }
  if (ranges->GetCount() > 0) {
    // Marks from an earlier round have to go first; their indexes would otherwise mix with the new
    // ones when the positions are read back.
    for (TObjHandle old : TypingMarks(doc)) RemoveField(doc, old);
    for (int32_t i = ranges->GetCount() - 1; i >= 0; --i) {
      const std::string index = std::to_string(i);
      // The name is the character 1 followed by the range's index in decimal, which
      // MultipleSelectionMarkPositions parses: range 12 is stored as that character and "12".
      String name(1, u'\x01');
      name.append(index.begin(), index.end());
      const TObjHandle mark = AddHiddenBookmark(doc, name, kTypingMarkFlags);
      TDocRange r = ranges->GetRange(i);
      if (ComparePos(r.End, r.Start) < 0) std::swap(r.Start, r.End);
      InsertRangeObject(doc, mark, r.Start, r.Start);
    }
    // The marks are set before this deletion, while the range starts are still valid positions.
    // Start and end are ignored because a fragment is given.
    DeleteText(doc, &*ranges, TDocPos{}, TDocPos{}, 0);
    Execute(std::make_unique<TDeactivate_OvertypeMulSelection_Operation>(doc));
  }
  doc.PopModeFlag();
}

void DeactivateOvertypeMulSelection(TDoc& doc) {
  if (!doc.OvertypeMulSelection) return;
  doc.OvertypeMulSelection = false;
  // The window repaints when it sees the flag change; the view carries no typing marks.
}

std::vector<TDocPos> MultipleSelectionMarkPositions(TDoc& doc) {
  std::vector<std::pair<int32_t, TDocPos>> found;
  for (TObjHandle h : TypingMarks(doc)) {
    // No null check is needed, since TypingMarks returns only handles that resolve.
    const TField* f = doc.RangeObjectOf(h);
    if (f->Code.size() < 2 || f->Code[0] != u'\x01') continue;
    int32_t index = 0;
    // Reading stops once the index reaches a million, so a long name cannot overflow the integer.
    // The characters after the first are taken to be digits.
    for (std::size_t i = 1; i < f->Code.size() && index < 1000000; ++i) index = index * 10 + (f->Code[i] - u'0');
    found.emplace_back(index, FieldRange(doc, h).Start);
  }
  // Sorting by number restores the order of the ranges; sorting by name would put 10 before 2.
  std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<TDocPos> out;
  for (const auto& [index, pos] : found) out.push_back(pos);
  return out;
}

TFastNavigationSlot* FastNavigationSlot(int32_t slot) {
  if (slot < 0 || slot >= kFastNavigationSlotCount) return nullptr;
  return &Slots()[static_cast<std::size_t>(slot)];
}

void ClearFastNavigationSlots() { Slots().fill(TFastNavigationSlot{}); }

void SetFastNavigationMarks(TDoc& doc, int32_t slot) {
  TFastNavigationSlot* entry = FastNavigationSlot(slot);
  if (entry == nullptr) return;
  // The slot check comes before this push, so each push is matched by the pop at the end.
  doc.PushModeFlagOn(TypingMode::StructuralFixups);
  entry->OwnerSerial = doc.SerialNumber();
  // This empties the slot's list of handles only; it does not remove the bookmarks from the
  // document.
  entry->Marks.clear();
  std::vector<TDocRange> places;
  for (int32_t i = 0; i < doc.Selection().GetCount(); ++i) {
    TDocRange r = doc.Selection().GetRange(i);
    if (ComparePos(r.End, r.Start) < 0) std::swap(r.Start, r.End);
    if (!IsRangeEmpty(r)) places.push_back(r);
  }
  // Empty ranges are dropped, and when none is left the caret is marked as a place of zero length.
  // A valid slot therefore always gets at least one mark.
  if (places.empty()) places.push_back(TDocRange{doc.Caret, doc.Caret});
  for (const TDocRange& r : places) {
    // The name is looked up anew for each place, after the previous mark went in, so that two
    // places do not share one.
    const TObjHandle mark = AddHiddenBookmark(doc, NextFastNavigationName(doc), kNavigationMarkFlags);
    InsertRangeObject(doc, mark, r.Start, r.End);
    entry->Marks.push_back(mark);
  }
  // The caret and selection as they stand are handed to the post actions, since setting marks is
  // not meant to move either.
  TPostActions& pa = CurrentPostActions(doc);
  pa.Caret = doc.Caret;
  pa.Selection->Assign(doc.Selection());
  doc.PopModeFlag();
}

void RegisterTypingOperations() {
  RegisterOperation<TInsertFormattedTextArgs>(OpCode::InsertFormattedText, [](TDoc& doc, const TInsertFormattedTextArgs& a) {
    InsertFormattedText(doc, a.Text, a.ParCount, a.Flags);
  });
  RegisterOperation<TTypeTextArgs>(OpCode::TypeText,
                                   [](TDoc& doc, const TTypeTextArgs& a) { TypeText(doc, a.Text, a.Flags); });
  RegisterOperation<TNoArgs>(
      OpCode::BeginOvertypeMulSelection, [](TDoc& doc, const TNoArgs&) { BeginOvertypeMulSelection(doc); },
      [](const TNoArgs&) { return kTextInputUndoName; });
  RegisterOperation<TFastNavigationArgs>(
      OpCode::SetFastNavigationMarks, [](TDoc& doc, const TFastNavigationArgs& a) { SetFastNavigationMarks(doc, a.Slot); },
      [](const TFastNavigationArgs&) { return kFastNavigationUndoName; });
  // The list operations register the full command; until they do, the selected paragraphs
  // leave their lists through the remover.
  if (!IsOperationRegistered(OpCode::RemoveListFormatting)) {
    RegisterOperation<TNoArgs>(OpCode::RemoveListFormatting, [](TDoc& doc, const TNoArgs&) {
      std::vector<TDocRange> ranges = TargetParagraphRanges(doc, TFormatTarget{});
      for (const TDocRange& r : ranges) RemoveListFormattingOf(doc, r.Start.Par, r.End.Par);
    });
  }
}

}  // namespace qlx

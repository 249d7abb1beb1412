#include "engine/operations/text/TextEditing.h"

#include "engine/operations/tables/TableNormalization.h"
#include "engine/operations/tables/TableQueries.h"

#include "engine/model/document/Doc.h"
#include "engine/model/fields/FieldCodes.h"
#include "engine/model/fonts/FontRegistry.h"
#include "engine/model/paragraphs/Par.h"
#include "engine/model/document/PostActions.h"
#include "engine/model/paragraphs/TaggedText.h"
#include "engine/operations/undo/EditFixups.h"
#include "engine/operations/undo/EditedObjects.h"
#include "engine/operations/undo/ObjectSubOperations.h"
#include "engine/operations/undo/Operation.h"
#include "engine/operations/objects/RangeObjects.h"
#include "engine/operations/selection/SelectionModel.h"
#include "engine/operations/selection/SelectionQueries.h"
#include "engine/operations/text/SmartSpacing.h"
#include "engine/operations/undo/SubOperation.h"
#include "engine/operations/undo/TextSubOperations.h"
#include "engine/operations/text/Typing.h"
#include "foundation/text/WordChars.h"
#include "platform/Unicode.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <span>
#include <utility>

namespace qlx {

namespace {


int32_t Len(const TDoc& doc, int32_t par) { return doc.Paragraph(par).Length; }

// Before the final mark of a paragraph.
int32_t BeforeMark(const TDoc& doc, int32_t par) { return std::max(0, Len(doc, par) - 1); }

TCharFormat FormatAt(const TDoc& doc, const TDocPos& pos) {
  if (pos.Par < 0 || pos.Par >= doc.ParagraphCount()) return DefaultCharFormat();
  return doc.Paragraph(pos.Par).CharFormatAt(pos.Offset);
}

void SetCaret(TDoc& doc, const TDocPos& pos) {
  doc.Caret = pos;
  CurrentPostActions(doc).Caret = pos;
}

bool IsFirstOfSection(TDoc& doc, int32_t par) {
  const TSection* s = doc.GetSectionOfParagraph(par);
  return s != nullptr && s->FirstPar == par;
}

int32_t SectionCountInOrder(TDoc& doc) { return static_cast<int32_t>(doc.SectionsInOrder().size()); }

// The table that holds the paragraph started before it (the paragraph is not its first).
bool TableStartsBefore(const TDoc& doc, int32_t par) { return par > 0 && IsTableParagraph(doc, par - 1); }

// Whole cells of a range inside one table: [first, last] paragraph pairs, in order.
std::vector<std::pair<int32_t, int32_t>> CellsOf(const TDoc& doc, int32_t from, int32_t to) {
  std::vector<std::pair<int32_t, int32_t>> cells;
  int32_t cellStart = from;
  for (int32_t p = from; p <= to; ++p) {
    if (IsRowEndParagraph(doc, p)) {
      cellStart = p + 1;
    } else if (IsCellEndParagraph(doc, p)) {
      cells.emplace_back(cellStart, p);
      cellStart = p + 1;
    }
  }
  return cells;
}

bool IsCellStart(const TDoc& doc, const TDocPos& pos) {
  return pos.Offset == 0 && (pos.Par == 0 || !IsTableParagraph(doc, pos.Par - 1) || IsCellEndParagraph(doc, pos.Par - 1) ||
                             IsRowEndParagraph(doc, pos.Par - 1));
}

bool IsCellEnd(const TDoc& doc, const TDocPos& pos) {
  return IsCellEndParagraph(doc, pos.Par) && pos.Offset >= BeforeMark(doc, pos.Par);
}

bool AllInTable(const TDoc& doc, int32_t from, int32_t to) {
  for (int32_t p = from; p <= to; ++p)
    if (!IsTableParagraph(doc, p)) return false;
  return true;
}

// The joined paragraph keeps the start paragraph's format: the end paragraph, whose mark
// survives the join, takes it first.
void GiveFormat(TDoc& doc, int32_t from, int32_t to) {
  const TParFormat& src = doc.Paragraph(from).Format;
  const TParFormat& dst = doc.Paragraph(to).Format;
  auto op = std::make_unique<TFormatParsOperation>(doc);
  TFormatParsOperation::TEntry entry;
  entry.Par = to;
  for (int n = 0; n < kParPropCount; ++n) {
    const int32_t v = GetParFormatField(src, n);
    if (v != GetParFormatField(dst, n)) entry.Items.push_back({static_cast<uint8_t>(n), v});
  }
  if (entry.Items.empty()) return;
  op->Entries.push_back(std::move(entry));
  Execute(std::move(op));
}

void AppendSpecial(TMemory& buffer, char16_t code) { AppendFormatTag(buffer, TTagKind::Special, code); }

void AppendDefinedDifferences(TMemory& buffer, const TCharFormat& format, const TCharFormat& base) {
  for (int k = 0; k < kCharPropCount; ++k)
    if (format[k] != kUndefined32 && format[k] != base[k]) AppendFormatTag(buffer, static_cast<uint8_t>(k), format[k]);
}

// The format at the end of a fragment's last paragraph, starting from `base` (the format at
// the insertion point when the fragment has no paragraph end, else the default).
TCharFormat FormatAtFragmentEnd(const TMemory& text, const TCharFormat& base, int32_t parCount) {
  TCharFormat end = parCount > 0 ? DefaultCharFormat() : base;
  std::span<const uint8_t> last;
  SplitTextFragment({text.Data(), text.Size()}, [&](const TFragmentPiece& piece) { last = piece.Text; });
  ForEachTextItem(
      last.data(), last.size(), [](std::size_t, std::size_t, int32_t) { return true; },
      [&](std::size_t, const TTag& tag, int32_t) {
        if (IsPropertyTag(tag.Kind)) end[tag.Kind] = tag.Value;
        return true;
      });
  return end;
}

// A list item passes the format of its mark on with its paragraph format.
void GiveMarkFormat(TDoc& doc, int32_t from, int32_t to) {
  auto op = std::make_unique<TFormatFontOperation>(doc);
  op->NewValues = doc.Paragraph(from).CharFormatAt(BeforeMark(doc, from));
  MakeRangeInPar(to, BeforeMark(doc, to), Len(doc, to), op->Range);
  Execute(std::move(op));
}

}  // namespace

// A new section ends at a section break typed into the main text: it copies the section
// that held the insertion point, which goes on after the break. The first break of a text
// also takes that section's headers and footers, and the section after it then shows them
// as the same as the previous one.
TObjHandle AppendSectionBreak(TDoc& doc, TMemory& buffer, int32_t par, int32_t kind, bool first) {
  TSection* holder = doc.GetSectionOfParagraph(par);
  const TObjHandle handle = doc.AddSectionBeforeLast();
  TSection& added = *doc.SectionOf(handle);
  if (holder) SetSectFormatting(added, GetSectFormatting(*holder));
  added.HeaderFooter.fill(0);
  added.Columns.BreakKind = kind;
  if (first && holder) {
    added.HeaderFooter = holder->HeaderFooter;
    if (std::any_of(holder->HeaderFooter.begin(), holder->HeaderFooter.end(), [](int32_t h) { return h != 0; })) {
      auto op = std::make_unique<TChangeSectHeadersOperation>(doc);
      op->Section = doc.HandleOf(holder);
      op->HeaderFooter.fill(0);
      Execute(std::move(op));
    }
  }
  AppendFormatTag(buffer, TTagKind::SectionBreak, handle);
  return handle;
}

char16_t PlainTextSpecialCode(char16_t c) {
  switch (c) {
    case 9: return SpecialChar::Tab;
    case 11: return SpecialChar::LineBreak;
    case 12: return SpecialChar::PageBreak;
    case 15: return SpecialChar::ColumnBreak;
    case 16: case 0x2011: return SpecialChar::NonBreakingHyphen;
    case 31: case 0x00AD: return SpecialChar::OptionalHyphen;
    case 0x00A0: return SpecialChar::NonBreakingSpace;
    default: return 0;
  }
}

bool IsCellEndParagraph(const TDoc& doc, int32_t par) {
  return par >= 0 && par < doc.ParagraphCount() && doc.Paragraph(par).GetLastChar() == SpecialChar::CellEnd;
}

namespace {

// Whether tagged text is letters and format tags only: inserting it within a paragraph moves
// no note reference past another, so the note texts keep their order.
bool HoldsOnlyLettersAndFormats(const TMemory& text) {
  bool only = true;
  ForEachTextItem(
      text.Data(), text.Size(), [](std::size_t, std::size_t, int32_t) { return true; },
      [&only](std::size_t, const TTag& tag, int32_t) {
        only = IsPropertyTag(tag.Kind);
        return only;
      });
  return only;
}

}  // namespace

TDocPos InsertTextAt(TDoc& doc, const TMemory& text, const TDocPos& posIn, uint32_t flags, TStory story, int32_t parCount) {
  // Text goes into an existing paragraph, or (whole paragraphs) right after a story's last.
  if (posIn.Par < 0 || posIn.Par > doc.ParagraphCount()) return posIn;
  TDocPos pos = posIn;
  // Nothing may follow a paragraph's final mark.
  if (pos.Par < doc.ParagraphCount()) pos.Offset = std::clamp(pos.Offset, 0, BeforeMark(doc, pos.Par));
  std::vector<TKeptHyperlink> hyperlinks;
  if (parCount == 0 && pos.Par < doc.ParagraphCount()) {
    TDocRange around;
    MakeCharRange(pos.Par, pos.Offset, around);
    hyperlinks = CollectKeptHyperlinks(doc, around, true);
  }
  const bool bracket = !doc.ModeFlag(EditMode::EnclosingBracketsInsert);
  if (bracket) {
    if (parCount > 0) doc.PushModeFlagOn(EditMode::MultiParagraphInsert);
    DetachMarksBeforeEdit(doc, pos, pos, true);
    if (parCount > 0) doc.PopModeFlag();
  }
  auto op = std::make_unique<TInsDelOperation>(doc);
  op->State = 0;
  op->Start = pos;
  op->StoryIndex = static_cast<int8_t>(story);
  op->OwnsObjects = (flags & InsertFlag::CallerOwnsObjects) == 0;
  // Pasted paragraphs put in front of a paragraph go in before the format tags at its start:
  // those belong to the paragraph's own text, which moves down with them. After them the
  // tags would be overridden by the pasted text's own, dropped by the tag clean-up, and an
  // Undo would find the edge of the pasted text one tag off.
  if (parCount > 0 && pos.Offset == 0 && doc.ModeFlag(TypingMode::PasteInProgress)) op->InsertBeforeStartTags();
  op->Held.Append(text.Data(), text.Size());
  if (!(flags & InsertFlag::FormatRestored)) {
    // The text after the insertion point keeps the format it had: whatever the inserted text
    // changed is set back at its end.
    const TCharFormat after = FormatAt(doc, pos);
    const TCharFormat atEnd = FormatAtFragmentEnd(op->Held, after, parCount);
    for (int k = 0; k < kCharPropCount; ++k)
      if (atEnd[k] != after[k]) AppendFormatTag(op->Held, static_cast<uint8_t>(k), after[k]);
  }
  // Applied here rather than through Execute: the end of the text is read back from it.
  op->Redo();
  const TDocPos end = op->End;
  AddSubOperation(doc, std::move(op));
  if (bracket) ReattachMarksAfterEdit(doc, end, end);
  TDocPos caret = end;
  TDocPos selectedFrom = pos;
  int32_t spaceAtEnd = 0;
  if (flags & InsertFlag::SmartSpacing) {
    // The end first, so the start's position still holds; the caret follows both changes
    // when they are in its paragraph.
    const TSpacingFix atEnd = FixSpacingAt(doc, end);
    caret.Offset += atEnd.Inserted - atEnd.RemovedBefore;
    spaceAtEnd = atEnd.Inserted;
    if (parCount > 0 || ComparePos(pos, end) < 0) {
      const TSpacingFix atStart = FixSpacingAt(doc, pos);
      if (parCount == 0) caret.Offset += atStart.Inserted - atStart.RemovedBefore - atStart.RemovedAfter;
      selectedFrom.Offset += atStart.Inserted - atStart.RemovedBefore;
    }
  }
  SetCaret(doc, caret);
  TPostActions& pa = CurrentPostActions(doc);
  if (flags & InsertFlag::SelectInserted)
    pa.Selection->SetSingleRange(selectedFrom.Par, selectedFrom.Offset, caret.Par, caret.Offset - spaceAtEnd);
  else
    pa.Selection->Clear();
  KeepHyperlinksInStep(doc, hyperlinks);
  if (pos.Par < doc.ParagraphCount()) ValidateDropCaps(doc, pos.Par);
  if (caret.Par != pos.Par) ValidateDropCaps(doc, caret.Par);
  // Typing must not walk every note of the document for each key.
  if (parCount > 0 || !HoldsOnlyLettersAndFormats(text)) ReorderNotes(doc);
  return caret;
}

TDocPos InsertPlainText(TDoc& doc, StringView text, const TDocPos& posIn, uint32_t flags, const TCharFormat* typingFormat) {
  if (posIn.Par < 0 || posIn.Par >= doc.ParagraphCount()) return posIn;
  TDocPos pos = posIn;
  pos.Offset = std::clamp(pos.Offset, 0, BeforeMark(doc, pos.Par));
  const TCharFormat base = FormatAt(doc, pos);
  const TCharFormat typing = typingFormat ? *typingFormat : base;
  const bool inTable = IsTableParagraph(doc, pos.Par) && !(flags & InsertFlag::KeepBreaksInTables);
  const TParFormat parFormat = doc.Paragraph(pos.Par).Format;
  TMemory buffer;
  AppendDefinedDifferences(buffer, typing, base);
  int32_t breaks = 0;
  bool produced = false;
  // Characters the typing font cannot show get a face that can, until one it shows again.
  const TStory story = doc.GetStoryOfParagraph(pos.Par);
  int32_t sectionBreaks = 0;
  TFontManager* fonts = (flags & InsertFlag::AnyFontCovers) ? nullptr : GetFontManager();
  const int32_t typingFont = typing[TCharProp::Font] != kUndefined32 ? typing[TCharProp::Font] : base[TCharProp::Font];
  int32_t currentFont = typingFont;
  bool fellBack = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char16_t c = text[i];
    if (c == u'\r' || c == u'\n') {
      // A CR LF or LF CR pair is one line end.
      if (i + 1 < text.size() && (text[i + 1] == u'\r' || text[i + 1] == u'\n') && text[i + 1] != c) ++i;
      AppendSpecial(buffer, SpecialChar::ParagraphMark);
      AppendParagraphBreak(buffer, parFormat);
      ++breaks;
      // Every paragraph starts from the default format.
      AppendDefinedDifferences(buffer, typing, DefaultCharFormat());
      currentFont = typingFont;
      fellBack = false;
      produced = true;
      continue;
    }
    if (c == 12 && i + 2 < text.size() && text[i + 1] == 0) {
      // A page break followed by a zero unit and a break kind is a section break; inside a
      // table (and outside the main text) it stays a page break, which a table turns into
      // a line break.
      const auto kind = static_cast<int32_t>(text[i + 2] & 0xFF);
      i += 2;
      if (!inTable && story == TStory::Main) {
        AppendSectionBreak(doc, buffer, pos.Par, kind, sectionBreaks == 0);
        AppendParagraphBreak(buffer, parFormat);
        ++breaks;
        ++sectionBreaks;
        AppendDefinedDifferences(buffer, typing, DefaultCharFormat());
        currentFont = typingFont;
        fellBack = false;
        produced = true;
        continue;
      }
    }
    if (char16_t code = PlainTextSpecialCode(c)) {
      if (inTable && (code == SpecialChar::PageBreak || code == SpecialChar::ColumnBreak)) code = SpecialChar::LineBreak;
      AppendSpecial(buffer, code);
      produced = true;
      continue;
    }
    if (c < 32) continue;
    // A surrogate pair is one character: its font is chosen once, and no tag may come
    // between its halves.
    const bool pair = platform::IsHighSurrogate(c) && i + 1 < text.size() && platform::IsLowSurrogate(text[i + 1]);
    char32_t code = pair ? platform::SurrogatePairCode(c, text[i + 1]) : c;
    if (fonts) {
      constexpr auto kFontTag = static_cast<uint8_t>(TCharProp::Font);
      char32_t probe = code;
      if (fellBack && FontCovers(*fonts, typingFont, probe)) {
        code = probe;
        AppendFormatTag(buffer, kFontTag, typingFont);
        currentFont = typingFont;
        fellBack = false;
      } else if (probe = code; FontCovers(*fonts, currentFont, probe)) {
        code = probe;
      } else {
        // A tag goes in even when no face shows it, so the run of such characters stands apart.
        const String face = FindFontForCharacter(doc, code, currentFont);
        if (!face.empty()) currentFont = fonts->FindOrAddFont(face, 1);
        AppendFormatTag(buffer, kFontTag, currentFont);
        fellBack = true;
      }
    }
    if (pair) {
      const char16_t units[2] = {c, text[i + 1]};
      AppendTextUnits(buffer, StringView(units, 2));
      ++i;
    } else {
      c = static_cast<char16_t>(code);
      AppendTextUnits(buffer, StringView(&c, 1));
    }
    produced = true;
  }
  if (!produced) {
    SetCaret(doc, pos);
    return pos;
  }
  return InsertTextAt(doc, buffer, pos, flags & ~InsertFlag::FormatRestored, doc.GetStoryOfParagraph(pos.Par), breaks);
}

bool DeleteRange(TDoc& doc, TDocPos s, TDocPos e, uint32_t flags, TDeleteState& state) {
  const int32_t count = doc.ParagraphCount();
  if (count == 0) return false;
  if (ComparePos(e, s) < 0) std::swap(s, e);
  s.Par = std::clamp(s.Par, 0, count - 1);
  if (e.Par < s.Par) e = s;
  const TStory story = doc.GetStoryOfParagraph(s.Par);
  const int32_t storyStart = doc.GetStoryStart(story);
  const int32_t storyEnd = doc.GetStoryEnd(story);
  // An end past the story becomes the end of its last paragraph.
  if (e.Par > storyEnd) MakePos(storyEnd, Len(doc, storyEnd), e);
  s.Offset = std::clamp(s.Offset, 0, Len(doc, s.Par));
  e.Offset = std::clamp(e.Offset, 0, Len(doc, e.Par));
  // A start after a paragraph's final mark is the start of the next paragraph: joining from
  // there would leave the mark inside the text.
  if (s.Offset >= Len(doc, s.Par) && s.Par < storyEnd) MakeParStartPos(s.Par + 1, s);
  if (ComparePos(e, s) < 0) e = s;

  // Text outside a table may not swallow the start of one.
  if (s.Offset > 0 && !IsTableParagraph(doc, s.Par) && IsTableParagraph(doc, e.Par)) {
    state.Refused = true;
    return false;
  }

  // Whole cells: only their contents go, the table keeps its structure.
  if (doc.ModeFlag(EditMode::WholeCellDeletion) && AllInTable(doc, s.Par, e.Par) && IsCellStart(doc, s)) {
    TDocPos cellEnd = e;
    if (cellEnd.Offset == 0 && IsCellEndParagraph(doc, cellEnd.Par - 1)) MakePos(cellEnd.Par - 1, BeforeMark(doc, cellEnd.Par - 1), cellEnd);
    if (IsCellEnd(doc, cellEnd)) {
      bool any = false;
      const auto cells = CellsOf(doc, s.Par, cellEnd.Par);
      doc.PushModeFlagOff(EditMode::WholeCellDeletion);
      for (auto it = cells.rbegin(); it != cells.rend(); ++it) {
        TDocPos a, b;
        MakeParStartPos(it->first, a);
        MakePos(it->second, BeforeMark(doc, it->second), b);
        if (ComparePos(a, b) < 0) any = DeleteRange(doc, a, b, flags | DeleteFlag::EndAsGiven, state) || any;
      }
      doc.PopModeFlag();
      return any;
    }
  }

  // The mark that ends a cell stays unless table operations allow otherwise.
  if (!doc.ModeFlag(EditMode::CellMarksDeletable) && IsCellEndParagraph(doc, s.Par) && e.Par == s.Par + 1 && e.Offset == 0) {
    state.Refused = true;
    return false;
  }

  // Nor does the mark that ends a row, which holds the row's record: Backspace at the start
  // of the paragraph after a table would join that paragraph into the row's end.
  if (!doc.ModeFlag(EditMode::CellMarksDeletable) && IsRowEndParagraph(doc, s.Par) && e.Par == s.Par + 1 &&
      e.Offset == 0) {
    state.Refused = true;
    return false;
  }

  // The paragraph mark at the end of the range.
  if (!(flags & DeleteFlag::EndAsGiven) && e.Offset >= Len(doc, e.Par)) {
    if (s.Offset > 0 && !IsTableParagraph(doc, e.Par) && e.Par < storyEnd && IsTableParagraph(doc, e.Par + 1)) {
      e.Offset = BeforeMark(doc, e.Par);  // the mark before a table stays
    } else if (e.Par < storyEnd) {
      MakeParStartPos(e.Par + 1, e);  // the mark goes with the text
    } else if (!(flags & DeleteFlag::MayTakeLastMark) || story != TStory::Main) {
      e.Offset = BeforeMark(doc, e.Par);  // every story keeps its final mark
    } else {
      const bool stepBack =
          s.Par == storyStart || s.Offset > 0 ||
          (!IsTableParagraph(doc, e.Par) &&
           ((IsTableParagraph(doc, s.Par) && TableStartsBefore(doc, s.Par)) || IsTableParagraph(doc, s.Par - 1))) ||
          (SectionCountInOrder(doc) >= 2 && IsFirstOfSection(doc, s.Par));
      if (stepBack) e.Offset = BeforeMark(doc, e.Par);
      else MakeParStartPos(storyEnd + 1, e);  // the whole final paragraph goes
    }
  }
  if (ComparePos(e, s) < 0) e = s;

  if (s.Offset == 0 && e.Par > s.Par) RemoveAnchoredShapesFromZOrder(doc, s.Par, e.Par - 1);

  // Joining paragraphs: the result keeps the first paragraph's format when the range starts
  // inside it.
  const bool listItem = GetParFormatField(doc.Paragraph(s.Par).Format, TParProp::List) > 0;
  if (!(flags & DeleteFlag::NoJoinFormat) && s.Par != e.Par && e.Par <= storyEnd &&
      (s.Offset > 0 || ((flags & DeleteFlag::ListItemFormat) && listItem))) {
    GiveFormat(doc, s.Par, e.Par);
    if (listItem) GiveMarkFormat(doc, s.Par, e.Par);
  }

  if (SamePos(s, e)) {
    state.DeletedFirst = state.DeletedFollow = FormatAt(doc, s);
    return false;
  }

  if (story == TStory::Main && !(flags & DeleteFlag::KeepSections) && e.Par <= storyEnd)
    PassHeaderFooterSlots(doc, s.Par, e.Par);
  std::vector<TObjHandle> leavingHeadersFooters;
  if (story == TStory::Main && !(flags & DeleteFlag::KeepNotes))
    for (const TSection* section : SectionsEndingIn(doc, s.Par, std::min(e.Par, storyEnd + 1)))
      for (int32_t slot : section->HeaderFooter)
        if (slot != 0) leavingHeadersFooters.push_back(slot);
  TDocRange deleted;
  MakeRangeFromPositions(s, e.Par <= storyEnd ? e : TDocPos{storyEnd, Len(doc, storyEnd)}, deleted);
  const std::vector<TKeptHyperlink> hyperlinks = CollectKeptHyperlinks(doc, deleted, false);
  const std::vector<TObjHandle> notes =
      story == TStory::Main && !(flags & DeleteFlag::KeepNotes) ? NotesReferencedIn(doc, deleted) : std::vector<TObjHandle>{};
  const bool bracket = !doc.ModeFlag(EditMode::EnclosingBracketsDelete);
  if (bracket) DetachMarksBeforeEdit(doc, (flags & DeleteFlag::BracketFromEnd) ? e : s, e, false);

  // A range from inside the first section to the end of the main text leaves one section,
  // the one that ended the document; it takes the first section's columns and page.
  TObjHandle firstSection = kNoObject;
  if (story == TStory::Main && !(flags & DeleteFlag::KeepSections) &&
      (e.Par > storyEnd || (e.Par == storyEnd && e.Offset >= BeforeMark(doc, storyEnd)))) {
    const std::vector<TSection*>& sections = doc.SectionsInOrder();
    if (sections.size() > 1 && sections.front()->LastPar >= s.Par) firstSection = doc.HandleOf(sections.front());
  }
  state.DeletedFirst = FormatAt(doc, s);
  state.DeletedFollow = e.Par <= storyEnd ? FormatAt(doc, e) : state.DeletedFirst;
  const bool crossedTable = IsTableParagraph(doc, s.Par) != IsTableParagraph(doc, std::min(e.Par, storyEnd)) ||
                            IsTableParagraph(doc, s.Par);
  auto op = std::make_unique<TInsDelOperation>(doc);
  op->State = 1;
  op->Start = s;
  op->End = e;
  op->StoryIndex = static_cast<int8_t>(story);
  op->OwnsObjects = (flags & DeleteFlag::CallerOwnsObjects) == 0;
  Execute(std::move(op));

  // The caret goes to the start, or to the mark before it when the start paragraph went.
  TDocPos caret = s;
  if (s.Par > doc.GetStoryEnd(story)) MakePos(s.Par - 1, BeforeMark(doc, s.Par - 1), caret);
  SetCaret(doc, caret);
  if (bracket) ReattachMarksAfterEdit(doc, caret, caret);
  if (firstSection != kNoObject) TakeFirstSectionFormat(doc, firstSection);
  // Words the deletion brought together get their space; whole paragraphs leave none to fix.
  const bool wholeParagraphs = s.Offset == 0 && e.Offset == 0 && e.Par > s.Par;
  if ((flags & DeleteFlag::SmartSpacing) && SamePos(caret, s) && !wholeParagraphs) {
    const TSpacingFix fix = FixSpacingAt(doc, caret);
    caret.Offset -= fix.RemovedBefore;
    SetCaret(doc, caret);
  }
  DeleteContainerTexts(doc, notes, {TStory::Endnotes, TStory::Footnotes}, flags | DeleteFlag::KeepNotes, state);
  DeleteContainerTexts(doc, OrphanedHeadersFooters(doc, leavingHeadersFooters), {TStory::HeadersFooters},
                       flags | DeleteFlag::KeepNotes | DeleteFlag::BracketFromEnd, state);
  KeepHyperlinksInStep(doc, hyperlinks);
  if (!(flags & DeleteFlag::CallerOwnsObjects)) ValidateDropCaps(doc, caret.Par);
  ++state.Deleted;
  if (crossedTable || IsTableParagraph(doc, caret.Par - 1)) state.TablePars.push_back(caret.Par);
  return true;
}

bool DeleteText(TDoc& doc, const TCompoundFragment* fragment, const TDocPos& start, const TDocPos& end, uint32_t flags,
                bool* refused) {
  TDeleteState state;
  bool any = false;
  if ((flags & DeleteFlag::SelectedShapes) && ShapeEditing()) DeleteSelectedShapes(doc, flags);
  const TStory story = doc.GetStoryOfParagraph(std::clamp(start.Par, 0, std::max(0, doc.ParagraphCount() - 1)));
  doc.PushModeFlagOn(EditMode::TableNormalizationSuspended);
  if (fragment != nullptr) {
    TCompoundFragment ranges(*fragment);
    ranges.Normalize();
    for (int32_t i = ranges.GetCount() - 1; i >= 0; --i) {
      TDocRange r = ranges.GetRange(i);
      if (any && ComparePos(r.End, doc.Caret) > 0) r.End = doc.Caret;
      if (ComparePos(r.Start, r.End) >= 0) continue;
      uint32_t rangeFlags = flags;
      if (flags & DeleteFlag::SmartSpacingPerRange)
        rangeFlags = IsWholeWordRange(doc, r) ? (flags | DeleteFlag::SmartSpacing) : (flags & ~DeleteFlag::SmartSpacing);
      any = DeleteRange(doc, r.Start, r.End, rangeFlags, state) || any;
    }
  } else {
    any = DeleteRange(doc, start, end, flags, state);
  }
  doc.PopModeFlag();
  // A table operation around this one normalises once at its own end.
  if (!doc.ModeFlag(EditMode::TableNormalizationSuspended)) {
    // Every table that holds or touches the edited paragraphs, each once; the range looks
    // one paragraph past either end, so a row cut off at the edit point is found too.
    if (!state.TablePars.empty()) {
      const auto [lo, hi] = std::minmax_element(state.TablePars.begin(), state.TablePars.end());
      NormalizeTablesInRange(doc, *lo, *hi);
    }
  }
  if (any || doc.ModeFlag(EditMode::WholeStory)) {
    // FIXME: the format of what is left of a story deleted whole (style 0, or its paragraph
    // format reset) joins with the formatting operations.
    if (doc.ModeFlag(EditMode::WholeStory)) RemoveObjectsAtStoryStart(doc, story);
    CurrentPostActions(doc).Selection->Clear();
    // The deleted text took the selection with it: what is left is a caret at the deletion
    // point. A selection left standing would cover the text that moved up into its place,
    // and the next keystroke would destroy it.
    ClearSelection(doc, SelectFlag::NoUiRefresh);
  }
  if (refused) *refused = state.Refused && !any;
  return any;
}

namespace {

// The shared steps of the two replacements; insert puts the new text in at a position and
// returns its end.
template <class TInsert>
void Replace(TDoc& doc, const TDocPos& startIn, TDocPos end, uint32_t flags, TInsert&& insert) {
  if (startIn.Par < 0 || startIn.Par >= doc.ParagraphCount()) return;
  TDocPos start = startIn;
  start.Offset = std::clamp(start.Offset, 0, BeforeMark(doc, start.Par));
  const TStory story = doc.GetStoryOfParagraph(start.Par);
  const int32_t storyEnd = doc.GetStoryEnd(story);
  if (ComparePos(end, start) < 0) end = start;
  if (end.Par > storyEnd) MakePos(storyEnd, Len(doc, storyEnd), end);
  end.Offset = std::clamp(end.Offset, 0, Len(doc, end.Par));
  if (end.Par == storyEnd && end.Offset >= Len(doc, storyEnd)) {
    const bool takeMark = (flags & DeleteFlag::MayTakeLastMark) && start.Par != doc.GetStoryStart(story) &&
                          start.Offset == 0 && !(SectionCountInOrder(doc) >= 2 && IsFirstOfSection(doc, start.Par));
    if (!takeMark) end.Offset = BeforeMark(doc, storyEnd);
  }
  doc.PushModeFlagOn(EditMode::EnclosingBracketsDelete);
  const bool bracket = !doc.ModeFlag(EditMode::CallerBrackets);
  if (bracket) DetachMarksBeforeEdit(doc, start, end, false);
  DeleteText(doc, nullptr, start, end, flags & ~DeleteFlag::SmartSpacing);
  const TDocPos at = start.Par <= doc.GetStoryEnd(story) ? start : doc.Caret;
  doc.PushModeFlagOn(EditMode::EnclosingBracketsInsert);
  const TDocPos caret = insert(at);
  doc.PopModeFlag();
  doc.PopModeFlag();
  if (bracket) ReattachMarksAfterEdit(doc, at, caret);
  SetCaret(doc, caret);
  if (!(flags & InsertFlag::SelectInserted)) CurrentPostActions(doc).Selection->Clear();
}

}  // namespace

void ReplaceRangeByTaggedText(TDoc& doc, const TDocPos& start, const TDocPos& end, const TMemory& text, int32_t parCount,
                              uint32_t flags) {
  Replace(doc, start, end, flags, [&](const TDocPos& at) {
    return InsertTextAt(doc, text, at, flags, doc.GetStoryOfParagraph(at.Par), parCount);
  });
}

void ReplaceTextRange(TDoc& doc, const TDocPos& start, const TDocPos& end, StringView text, uint32_t flags,
                      const TCharFormat* typingFormat) {
  // Replacing exactly a hyperlink's shown text replaces the text, not the link: the link
  // goes first (its text stays until the replacement takes it).
  if (!doc.ModeFlag(EditMode::KeepReplacedHyperlink) && HasHyperlinks(doc)) {
    TDocRange range;
    MakeRangeFromPositions(start, end, range);
    std::vector<TField*> found;
    CollectFieldsInRange(doc, nullptr, range, found, static_cast<uint8_t>(TFieldType::Hyperlink), 0);
    for (TField* f : found)
      if (RangesEqual(f->Range, range)) RemoveField(doc, doc.HandleOf(f));
  }
  // The new text takes the format of the first character it replaces.
  const TCharFormat typing = typingFormat != nullptr ? *typingFormat : FormatAt(doc, start);
  Replace(doc, start, end, flags, [&](const TDocPos& at) {
    return InsertPlainText(doc, text, at, flags, &typing);
  });
}

void RegisterTextEditingOperations() {
  RegisterOperation<TDeleteTextArgs>(OpCode::DeleteText, [](TDoc& doc, const TDeleteTextArgs& a) {
    // The Delete command empties whole selected cells instead of taking the table apart.
    doc.PushModeFlagOn(EditMode::WholeCellDeletion);
    bool refused = false;
    DeleteText(doc, a.Fragment, a.Start, a.End, a.Flags, &refused);
    doc.PopModeFlag();
    if (refused) RefuseOperation(doc);
  });
  RegisterOperation<TReplaceTextArgs>(OpCode::ReplaceTextRange, [](TDoc& doc, const TReplaceTextArgs& a) {
    ReplaceTextRange(doc, a.Start, a.End, a.Text, a.Flags);
  });
}

}  // namespace qlx

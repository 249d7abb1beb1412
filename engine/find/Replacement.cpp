/*
 * Rewrites one found part of a document in place. ApplyReplacement lets TReplacement cut the match
 * into segments and walk the compiled replace pattern, with the caret moving forward through the
 * text as pieces are typed, pasted, kept or moved. Each text edit shifts what lies behind it, so
 * the ranges of waiting segments and placed texts are corrected straight after it and the edit is
 * recorded. When the walk is done, the recorded edits are replayed in the same order on the
 * document's search state, and the replace format is laid over the resulting range.
 */
#include "engine/find/Replacement.h"

#include "engine/find/CaretCodes.h"
#include "engine/find/FindSession.h"
#include "engine/find/PatternMatcher.h"
#include "engine/find/SearchScope.h"
#include "engine/model/document/CompoundFragment.h"
#include "engine/model/document/Doc.h"
#include "engine/model/document/DocSearchState.h"
#include "engine/model/paragraphs/Par.h"
#include "engine/operations/formatting/FormattingOperations.h"
#include "engine/operations/text/FragmentCopyMove.h"
#include "engine/operations/formatting/InsertionFormat.h"
#include "engine/operations/undo/Operation.h"
#include "engine/operations/formatting/RevealedFormatting.h"
#include "engine/operations/selection/SelectionModel.h"
#include "engine/operations/undo/SubOperation.h"
#include "engine/operations/text/PasteEngine.h"
#include "engine/operations/text/TextEditing.h"

#include <algorithm>
#include <vector>

namespace qlx {

// Codes without a case come back unchanged, so ordinary letters can go through the same call as
// pattern codes.
char16_t ReplacementCharacter(char16_t code) {
  switch (code) {
    case PatternCode::ParagraphMark: return u'\r';
    case PatternCode::ColumnBreak: return 0x000F;
    case PatternCode::LineBreak: return 0x000B;
    case PatternCode::PageBreak: return 0x000C;
    case PatternCode::Tab: return 0x0009;
    case PatternCode::NonBreakingSpace: return 0x00A0;
    case PatternCode::NonBreakingHyphen: return 0x0010;
    case PatternCode::OptionalHyphen: return 0x001F;
    default: return code;
  }
}

// Suppose offsets 3 to 7 are replaced by text spanning 3 to 5. Offset 10 becomes 5 + 10 - 7 = 8,
// offset 5 lay inside the removed text and goes to 5, and offset 3 stays with `stayBefore` but
// goes to 5 without it.
TDocPos ShiftForEdit(const TDocPos& pos, const TDocRange& removed, const TDocRange& inserted, bool stayBefore) {
  const int start = ComparePos(pos, removed.Start);
  if (start < 0 || (start == 0 && stayBefore)) return pos;
  if (ComparePos(pos, removed.End) < 0) return inserted.End;
  // Only positions in the paragraph where the removal ended change their offset; later paragraphs
  // just change their index. Deleting from paragraph 2, offset 4 to paragraph 3, offset 6 turns
  // paragraph 3, offset 9 into paragraph 2, offset 7, and paragraph 5, offset 1 into paragraph 4,
  // offset 1.
  if (pos.Par == removed.End.Par) return TDocPos{inserted.End.Par, inserted.End.Offset + pos.Offset - removed.End.Offset};
  return TDocPos{pos.Par + inserted.End.Par - removed.End.Par, pos.Offset};
}

namespace {

// A piece of the found part: an element of the find pattern that matched text there, a
// group of it (by number), or the whole found text for "^&".
inline constexpr int32_t kPlainReplacementSegment = -2;

struct TSegment {
  int32_t Source = kPlainReplacementSegment;
  TDocRange Range{};
  // Set when the replace pattern names this group or the whole found text; typed text must then
  // not overwrite the segment before its reference has been reached.
  bool Referenced = false;
};

// Where a group's text (or the whole found text) already stands in its final place.
struct TPlacedText {
  // Becomes true at the first reference that puts the text in place; later references to the same
  // source copy from Range instead of moving anything.
  bool Placed = false;
  TDocRange Range{};
};

// Serves one match and one call of Run. It keeps references to the session, the document and the
// match, so all three must outlive it.
class TReplacement {
 public:
  TReplacement(TFindSession& session, TDoc& doc, const TPatternMatch& match)
      : Session(session), Doc(doc), Match(match), Placements(match.Groups.size() + 1) {}

  TDocRange Run(const TDocRange& found) {
    // The common format has to be read before the first edit, while the match's text is still
    // there to be asked.
    CommonFormat = GetCommonCharFormat(Doc, nullptr, &Match.Whole);
    // This must come before BuildSegments, which reads both results: whether the whole found text
    // is named and which groups are.
    NoteReferences();
    BuildSegments(found);
    TDocPos caret = found.Start;
    if (caret.Offset >= Doc.Paragraph(caret.Par).Length && caret.Par + 1 < Doc.ParagraphCount()) caret = TDocPos{caret.Par + 1, 0};
    ClearSelection(Doc, SelectFlag::Silent);
    Doc.Caret = caret;
    WalkReplacePattern();
    return TDocRange{found.Start, Doc.Caret};
  }

  // Every edit moves what is still to come.
  void Shift(const TDocRange& removed, const TDocRange& inserted) {
    // Segments before the cursor are dealt with and need no further correction.
    for (std::size_t i = Cursor; i < Segments.size(); ++i) {
      TSegment& s = Segments[i];
      // Start moves past text inserted exactly at it, End does not, so new text at either edge
      // stays outside the range. Three characters put in at offset 4 turn 4..8 into 7..11; put in
      // at offset 8 they leave 4..8 alone.
      s.Range.Start = ShiftForEdit(s.Range.Start, removed, inserted, false);
      s.Range.End = ShiftForEdit(s.Range.End, removed, inserted, true);
    }
    for (TPlacedText& placed : Placements)
      if (placed.Placed) {
        placed.Range.Start = ShiftForEdit(placed.Range.Start, removed, inserted, false);
        placed.Range.End = ShiftForEdit(placed.Range.End, removed, inserted, true);
      }
    // Each edit is given in positions of the document as it stood after the edits before it, so
    // the list only makes sense when replayed in order.
    Edits.push_back({removed, inserted});
  }

  std::vector<std::pair<TDocRange, TDocRange>> Edits;

 private:
  bool IsGroup(int32_t source) const { return source >= 0 && source < static_cast<int32_t>(Match.Groups.size()); }

  // The placement of a group, or of the whole found text; nullptr for a plain element.
  TPlacedText* PlacementOf(int32_t source) {
    if (source == kWholeFoundText) return &Placements.back();
    return IsGroup(source) ? &Placements[static_cast<std::size_t>(source)] : nullptr;
  }

  bool IsPlaced(int32_t source) {
    const TPlacedText* placed = PlacementOf(source);
    return placed != nullptr && placed->Placed;
  }

  // Which groups the replace pattern names, and whether it names the whole found text.
  void NoteReferences() {
    ReferencedGroups.assign(Match.Groups.size(), false);
    for (const auto& item : Session.ReplaceRoot.Items) {
      if (item->Kind != TTokenKind::BackReference) continue;
      if (item->GroupIndex == kWholeFoundText) UsesFoundText = true;
      else if (IsGroup(item->GroupIndex)) ReferencedGroups[static_cast<std::size_t>(item->GroupIndex)] = true;
    }
  }

  void BuildSegments(const TDocRange& found) {
    if (UsesFoundText) {
      Segments.push_back({kWholeFoundText, found, true});
      return;
    }
    const auto count = static_cast<int32_t>(Match.Elements.size());
    // A pipe in the find pattern limits the found part to some of the elements; without one the
    // bounds fall back to the first and last element.
    const int32_t first = Match.FoundFirst != kNoPipe ? std::max(Match.FoundFirst, 0) : 0;
    const int32_t after = Match.FoundAfter != kNoPipe ? std::min(Match.FoundAfter, count) : count;
    for (int32_t i = first; i < after; ++i) {
      const TMatchedElement& element = Match.Elements[static_cast<std::size_t>(i)];
      TDocRange range = element.Range;
      if (ComparePos(range.Start, range.End) >= 0) continue;
      // The found part leaves out optional hyphens at its edges; so do its segments.
      if (ComparePos(range.Start, found.Start) < 0) range.Start = found.Start;
      if (ComparePos(range.End, found.End) > 0) range.End = found.End;
      // Tested again because clipping can empty a range: an element at 0..2 with a found part
      // starting at 3 becomes 3..2 and is dropped.
      if (ComparePos(range.Start, range.End) >= 0) continue;
      const bool group = IsGroup(element.Group);
      Segments.push_back({group ? element.Group : kPlainReplacementSegment, range,
                          group && ReferencedGroups[static_cast<std::size_t>(element.Group)]});
    }
  }

  // Once the reference has been placed, the emptied segment that a move leaves behind no longer
  // holds typed text back.
  bool WaitingForReference(const TSegment& s) { return s.Referenced && !IsPlaced(s.Source); }

  // Take found text "cat" at 0..3 and the pattern "<^&>". The "<" goes in at 0 and shifts the
  // segment to 1..4, the reference leaves "cat" untouched and sets the caret to 4, and ">" goes in
  // there, giving 0..5. Found text left over when the pattern ends is deleted, which for an empty
  // pattern is all of it.
  void WalkReplacePattern() {
    const auto& items = Session.ReplaceRoot.Items;
    std::size_t i = 0;
    while (true) {
      if (i >= items.size()) {
        if (Cursor < Segments.size()) DeleteRemainingSegments();
        return;
      }
      const TToken& element = *items[i];
      if (element.Kind == TTokenKind::Char && element.Code != PatternCode::Clipboard) {
        // Neighbouring characters are gathered into one string, so they reach the document as a
        // single edit; a clipboard code ends the run.
        String text;
        while (i < items.size() && items[i]->Kind == TTokenKind::Char && items[i]->Code != PatternCode::Clipboard)
          text += ReplacementCharacter(items[i++]->Code);
        PutText(text);
        continue;
      }
      // The index moves on before the element is looked at, so a reference to a group the match
      // does not have is passed over and puts nothing in.
      ++i;
      if (element.Kind == TTokenKind::Char) {
        PasteClipboard();
      } else if (element.Kind == TTokenKind::BackReference && PlacementOf(element.GroupIndex) != nullptr) {
        PlaceReference(element.GroupIndex);
      }
    }
  }

  void DeleteRemainingSegments() {
    const TDocPos start = Segments[Cursor].Range.Start;
    TDocPos end = start;
    // Placed sources do not count towards the end, as their text has to survive; if only such
    // segments are left, the range is empty and nothing is deleted.
    for (std::size_t k = Cursor; k < Segments.size(); ++k)
      if (!IsPlaced(Segments[k].Source) && ComparePos(Segments[k].Range.End, end) > 0) end = Segments[k].Range.End;
    if (ComparePos(start, end) >= 0) return;
    DeleteText(Doc, nullptr, start, end, 0);
    // The cursor goes to the end before the shift, so the deleted segments are not moved any more.
    Cursor = Segments.size();
    Shift(TDocRange{start, end}, TDocRange{start, start});
    Doc.Caret = start;
  }

  // Typed text takes over the segments from the cursor up to the first one waiting for a
  // reference. With "cat" at 0..3 and the text "tiger", all three characters are replaced in one
  // edit and the new text spans 0..5. If a waiting segment comes first, the text is a plain
  // insertion before it.
  void PutText(const String& text) {
    const TDocPos at = Doc.Caret;
    TDocPos targetEnd = at;
    while (Cursor < Segments.size() && !WaitingForReference(Segments[Cursor])) {
      const TSegment& s = Segments[Cursor++];
      // Starting from the caret and only ever growing, the target end cannot fall before the
      // caret.
      if (!IsPlaced(s.Source) && ComparePos(s.Range.End, targetEnd) > 0) targetEnd = s.Range.End;
    }
    TDocPos end;
    if (SamePos(at, targetEnd)) {
      // New text continues the format of the text before it, as typing there would.
      UpdateInsertionFormat(Doc, at, true);
      const TCharFormat typing = SelectionStateOf(Doc).Insertion.Format;
      end = InsertPlainText(Doc, text, at, 0, &typing);
    } else {
      ReplaceTextRange(Doc, at, targetEnd, text, 0);
      end = Doc.Caret;
    }
    Shift(TDocRange{at, targetEnd}, TDocRange{at, end});
    Doc.Caret = end;
    TDocPos formatEnd = end;
    // New text that ends with a paragraph mark puts the caret at the start of the next paragraph.
    // Formatting then stops one position before the end of the paragraph above: with the end at
    // paragraph 4, offset 0 and a length of 6 in paragraph 3, it stops at offset 5. The lower
    // bound of 0 covers an empty paragraph.
    if (formatEnd.Offset == 0 && formatEnd.Par > at.Par)
      formatEnd = TDocPos{formatEnd.Par - 1, std::max(0, Doc.Paragraph(formatEnd.Par - 1).Length - 1)};
    if (ComparePos(at, formatEnd) < 0) FormatFont(Doc, TFormatTarget::OfRange(TDocRange{at, formatEnd}), CommonFormat, 0);
    Doc.Caret = end;
  }

  // "^c": what the Paste command would paste, at the caret, without spacing its ends.
  void PasteClipboard() {
    const TDocPos at = Doc.Caret;
    Doc.Selection().Clear();
    TPasteData data;
    data.SourceKind = PasteSource::Clipboard;
    data.Command = PasteMode::Paste;
    data.Flags = PasteFlag::AtCaret | PasteFlag::NotWholeWords;
    PasteDocument(Doc, data);
    // No segment is used up here; found text behind the paste stays until later typed text or the
    // end of the walk removes it. A paste that did not move the caret forward records no edit.
    if (ComparePos(Doc.Caret, at) > 0) Shift(TDocRange{at, at}, TDocRange{at, Doc.Caret});
  }

  // A position at a paragraph's end stands for the start of the next paragraph.
  TDocPos AfterText(const TDocPos& pos) {
    if (pos.Offset >= Doc.Paragraph(pos.Par).Length && pos.Par + 1 < Doc.ParagraphCount()) return TDocPos{pos.Par + 1, 0};
    return pos;
  }

  // A group (or "^&", the whole found text) named by the replace pattern goes to the caret.
  void PlaceReference(int32_t source) {
    // The walk calls this only after checking that the source has a placement, so the pointer is
    // not null here.
    TPlacedText& placement = *PlacementOf(source);
    if (placement.Placed) {
      // Its text stands in its final place already: a copy of it goes to the caret.
      const TDocPos at = Doc.Caret;
      // Taken by value, because the shift below may move placement.Range itself.
      const TDocRange copied = placement.Range;
      if (IsRangeEmpty(copied)) return;
      CopyOrMoveFragment(Doc, nullptr, copied.Start, copied.End, at, CopyMoveFlag::NoSmartSpacing);
      Shift(TDocRange{at, at}, TDocRange{at, Doc.Caret});
      return;
    }
    std::size_t index = Cursor;
    while (index < Segments.size() && Segments[index].Source != source) ++index;
    // A group that matched no text has no segment, and its reference leaves the caret where it is.
    if (index >= Segments.size() || IsRangeEmpty(Segments[index].Range)) return;
    TSegment& segment = Segments[index];
    if (index == Cursor) {
      // Already where it belongs: the text stays as it is.
      Doc.Caret = AfterText(segment.Range.End);
      placement = {true, segment.Range};
      ++Cursor;
      return;
    }
    // Take "ab" at 0..2 and "cd" at 2..4 with the references swapped. "cd" moves to 0..2, the
    // segment of "ab" shifts to 2..4, and the next reference finds "ab" at the cursor and keeps it
    // there, so only one piece of text moves. The cursor stays put, as the segments jumped over
    // are still to be handled.
    const TDocPos target = Doc.Caret;
    const TDocRange moved = segment.Range;
    CopyOrMoveFragment(Doc, nullptr, moved.Start, moved.End, target, CopyMoveFlag::Move | CopyMoveFlag::NoSmartSpacing);
    const TDocPos pastedEnd = Doc.Caret;
    // The source went first (the target lies before it), then the copy came in at the target.
    segment.Range = TDocRange{moved.Start, moved.Start};
    Shift(moved, TDocRange{moved.Start, moved.Start});
    Shift(TDocRange{target, target}, TDocRange{target, pastedEnd});
    // Set only after both shifts, which would otherwise push the new range on as if it were older
    // text.
    placement = {true, TDocRange{target, pastedEnd}};
    Doc.Caret = pastedEnd;
  }

  TFindSession& Session;
  TDoc& Doc;
  const TPatternMatch& Match;
  TCharFormat CommonFormat{};
  std::vector<bool> ReferencedGroups;
  bool UsesFoundText = false;
  // By group number, the whole found text last.
  std::vector<TPlacedText> Placements;
  std::vector<TSegment> Segments;
  // The first segment not yet dealt with; it never moves back.
  std::size_t Cursor = 0;
};

}  // namespace

// Call it once the document has been changed, since the limits below are read from the document as
// it then stands.
void FollowEditInSearchState(TDoc& doc, const TDocRange& removed, const TDocRange& inserted) {
  TDocSearchState& state = SearchStateOf(doc);
  state.SearchFragment.AdjustForReplace(removed, inserted);
  state.SearchFragment.Normalize();
  if (state.SearchFragment.GetCount() > 0) {
    TDocRange& last = state.SearchFragment.LastRange();
    const TDocRange body = SearchRangeOf(doc);
    // The last range may not reach past the searchable body nor past the end of its own paragraph
    // after text has gone.
    if (ComparePos(last.End, body.End) > 0) last.End = body.End;
    if (last.End.Par < doc.ParagraphCount()) last.End.Offset = std::min(last.End.Offset, doc.Paragraph(last.End.Par).Length);
  }
  TSelectionState& selection = SelectionStateOf(doc);
  if (selection.FindStart.Start.Par != kUndefined32) {
    // A find start exactly at the edit stays in front of the new text, and the range is reduced to
    // that single point.
    selection.FindStart.Start = ShiftForEdit(selection.FindStart.Start, removed, inserted, true);
    selection.FindStart.End = selection.FindStart.Start;
  }
}

TDocRange ApplyReplacement(TFindSession& session, TDoc& doc, const TDocRange& found, const TPatternMatch& match) {
  doc.BeginGuardedOperation();
  TOperation* open = History(doc).OpenOperation();
  // Compared with the count at the end to tell whether this replacement recorded anything.
  const int32_t subsBefore = open != nullptr ? open->Count() : 0;
  TDocRange result = found;
  const TFindFormat& replaceFormat = session.ActiveReplaceFormat();
  // An empty replace pattern together with a replace format means formatting only, so the found
  // text is left alone. With neither of them the walk runs and deletes it.
  if (!session.ReplaceRoot.Items.empty() || IsFindFormatEmpty(replaceFormat)) {
    TReplacement replacement(session, doc, match);
    result = replacement.Run(found);
    for (const auto& [removed, inserted] : replacement.Edits) FollowEditInSearchState(doc, removed, inserted);
  }
  if (!IsFindFormatEmpty(replaceFormat) && !IsRangeEmpty(result)) {
    const TFormatTarget target = TFormatTarget::OfRange(result);
    // The named style goes on first, so that the paragraph and character formats given beside it
    // are applied on top. A name the document does not know is ignored.
    if (!replaceFormat.StyleName.empty()) {
      const int32_t style = doc.Styles.IndexOfDisplayName(replaceFormat.StyleName);
      if (style >= 0) ApplyStyleToTarget(doc, target, style, false);
    }
    TParFormat paragraphs = replaceFormat.ParFormat;
    if (!IsParFormatUndefined(paragraphs)) FormatParagraphs(doc, target, paragraphs);
    if (!IsCharFormatUndefined(replaceFormat.CharFormat)) FormatFont(doc, target, replaceFormat.CharFormat, 0);
    // Needed above all when only the format was applied, since no walk has set the caret then.
    doc.Caret = result.End;
  }
  // Gives the open operation an entry even when the replacement changed nothing.
  if (open != nullptr && open->Count() == subsBefore) AddSubOperation(doc, std::make_unique<TNullOperation>(doc));
  TPostActions& post = CurrentPostActions(doc);
  post.Selection->Clear();
  post.Caret = doc.Caret;
  doc.EndGuardedOperation();
  return result;
}

}  // namespace qlx

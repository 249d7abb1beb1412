/*
 * Works out where a step forward or back from the caret lands and returns it as a hit, leaving the
 * caret and selection to the caller. For marks and graphics it gathers the possible stops, sorts
 * them by position and searches from the caret or the current item. Note texts are stepped from
 * one container to its neighbour instead. Each search first updates the range objects, because its
 * stops and lookups depend on them. A hit with Stay but not Found means the step began on an item
 * and there was no further one to reach.
 */
#include "ui/document/commands/BrowseTargets.h"

#include "engine/model/document/Doc.h"
#include "engine/model/fields/Field.h"
#include "engine/model/paragraphs/Par.h"
#include "engine/model/paragraphs/TaggedText.h"
#include "engine/operations/selection/CollapsedHeadings.h"
#include "engine/operations/objects/RangeObjects.h"
#include "engine/operations/selection/SelectionQueries.h"

#include <algorithm>
#include <vector>

namespace qlx {
namespace {

// One place a browse step may stop at: a range object's begin or end mark, or a graphic.
struct TBrowseStop {
  TDocPos Pos{};
  // Set for mark stops and null for graphics. It points at an object the document owns, so a stop
  // must not outlive the search that collected it.
  const TField* Field = nullptr;
  TObjHandle Shape = 0;
  bool Floating = false;
};

bool StopBefore(const TBrowseStop& a, const TBrowseStop& b) { return ComparePos(a.Pos, b.Pos) < 0; }

// Paragraphs that are hidden offer no stops, even inside the range.
bool InBrowseRange(TDoc& doc, const TDocRange& range, int32_t par) {
  return par >= range.Start.Par && par <= range.End.Par && !IsParagraphHidden(doc, par);
}

// The smallest range holding every selected range; the caret alone when nothing is selected.
TDocRange SelectionBounds(TDoc& doc) {
  // Normalised on a copy, so the user's selection keeps its own ranges and order.
  TCompoundFragment selection(doc.Selection());
  selection.Normalize();
  if (selection.GetCount() == 0) return TDocRange{doc.Caret, doc.Caret};
  return TDocRange{selection.GetRange(0).Start, selection.GetRange(selection.GetCount() - 1).End};
}

bool SameRange(const TDocRange& a, const TDocRange& b) { return SamePos(a.Start, b.Start) && SamePos(a.End, b.End); }

// A linked object's note kind takes precedence; the mark's own kind counts only when nothing is
// linked.
uint8_t NoteKindOfMark(const TField& mark) { return mark.Linked() ? mark.Linked()->NoteKind : mark.NoteKind; }

bool MarkMatchesKind(const TField& f, uint8_t kind) {
  switch (kind) {
    case BrowseKind::Field:
    case BrowseKind::Hyperlink: {
      if (f.Kind != TRangeKind::Field || IsRangeEmpty(f.Range)) return false;
      const TFieldType type = f.FieldType();
      if (type == TFieldType::IndexEntry || type == TFieldType::Symbol) return false;
      // True when both sides agree: a hyperlink matches only the hyperlink kind, and the remaining
      // types match only the field kind.
      return (type == TFieldType::Hyperlink) == (kind == BrowseKind::Hyperlink);
    }
    case BrowseKind::Bookmark:
      // Bookmarks flagged as internal are passed over.
      return f.Kind == TRangeKind::Bookmark && !(f.Flags & FieldFlag::InternalBookmark);
    case BrowseKind::Footnote:
    case BrowseKind::Endnote:
      return f.Kind == TRangeKind::NoteReference && NoteKindOfMark(f) == (kind == BrowseKind::Footnote ? kFootnote : kEndnote);
    default:
      return false;
  }
}

// Fields are met at both marks, so a step from inside a field's result reaches that field;
// the other kinds are reached at their start.
std::vector<TBrowseStop> CollectMarkStops(TDoc& doc, uint8_t kind) {
  const TDocRange body = GetBodyAndNotesRange(doc);
  std::vector<TBrowseStop> stops;
  const bool bothEnds = kind == BrowseKind::Field || kind == BrowseKind::Hyperlink;
  for (const auto& field : doc.RangeObjects()) {
    if (!MarkMatchesKind(*field, kind)) continue;
    if (InBrowseRange(doc, body, field->Range.Start.Par)) stops.push_back({field->Range.Start, field.get()});
    if (bothEnds && InBrowseRange(doc, body, field->Range.End.Par)) stops.push_back({field->Range.End, field.get()});
  }
  // Marks at the same position keep the order in which they were collected.
  std::stable_sort(stops.begin(), stops.end(), StopBefore);
  return stops;
}

// Mirrors what HitOfMark returns: a bookmark is current when the caret stands at its start, the
// other kinds when the selection covers exactly their range.
bool IsCurrentMark(TDoc& doc, const TField& f, uint8_t kind) {
  if (kind == BrowseKind::Bookmark) return SamePos(f.Range.Start, doc.Caret);
  return SameRange(f.Range, SelectionBounds(doc));
}

// Whichever mark of a field was met, the hit covers the whole field with the caret at its end. A
// bookmark gives only a caret position.
TBrowseHit HitOfMark(const TBrowseStop& stop, uint8_t kind) {
  TBrowseHit hit;
  hit.Found = true;
  hit.Caret = stop.Pos;
  if (kind != BrowseKind::Bookmark) {
    hit.HasRange = true;
    hit.Range = stop.Field->Range;
    hit.Caret = stop.Field->Range.End;
  }
  return hit;
}

// The inline pictures and floating-shape anchors of the browsed paragraphs, in text order.
std::vector<TBrowseStop> CollectGraphicStops(TDoc& doc) {
  const TDocRange body = GetBodyAndNotesRange(doc);
  std::vector<TBrowseStop> stops;
  for (int32_t p = body.Start.Par; p <= body.End.Par; ++p) {
    if (IsParagraphHidden(doc, p)) continue;
    const TPar& par = doc.Paragraph(p);
    // Plain text is passed over and tags are examined; both callbacks return true, so the scan
    // covers the whole paragraph. Horizontal rules are inline objects too, but are not offered as
    // stops.
    ForEachTextItem(
        par.Text.Data(), par.Text.Size(), [](std::size_t, std::size_t, int32_t) { return true; },
        [&](std::size_t, const TTag& tag, int32_t pos) {
          if (tag.Kind == static_cast<uint8_t>(TTagKind::InlineObject) && doc.ShapeOf(tag.Value) &&
              !doc.IsHorizontalRule(tag.Value))
            stops.push_back({TDocPos{p, pos}, nullptr, tag.Value, false});
          return true;
        });
  }
  for (const auto& field : doc.RangeObjects())
    if (field->Kind == TRangeKind::ShapeAnchor && field->Shape != kNoShape && doc.ShapeOf(field->Shape) &&
        InBrowseRange(doc, body, field->Range.Start.Par))
      stops.push_back({field->Range.Start, nullptr, field->Shape, true});
  std::stable_sort(stops.begin(), stops.end(), StopBefore);
  return stops;
}

// The selected picture: one selected floating shape with no text selected, or a selection of
// exactly one inline object character.
TObjHandle CurrentGraphic(TDoc& doc) {
  const bool textSelected = doc.Selection().GetCount() > 0 && !IsRangeEmpty(SelectionBounds(doc));
  if (doc.SelectedShapes.size() == 1 && !textSelected) return doc.SelectedShapes.front();
  // Shapes selected together with text, or several shapes at once, give no single current graphic.
  if (!doc.SelectedShapes.empty() || !textSelected) return 0;
  const TDocRange r = SelectionBounds(doc);
  // An inline object fills one character, so only a selection such as offsets 5 to 6 within one
  // paragraph can be one.
  if (r.Start.Par != r.End.Par || r.End.Offset != r.Start.Offset + 1) return 0;
  const TPar& par = doc.Paragraph(r.Start.Par);
  TObjHandle shape = 0;
  // The scan ends once it has passed the selected position or found the object.
  ForEachTextItem(
      par.Text.Data(), par.Text.Size(), [&](std::size_t, std::size_t, int32_t pos) { return pos <= r.Start.Offset; },
      [&](std::size_t, const TTag& tag, int32_t pos) {
        if (pos == r.Start.Offset && tag.Kind == static_cast<uint8_t>(TTagKind::InlineObject)) shape = tag.Value;
        return pos <= r.Start.Offset && shape == 0;
      });
  return shape;
}

// A floating shape is reported by its handle with the caret at its anchor. An inline picture at
// offset 5 becomes the range 5-6 with the caret at 6, the form CurrentGraphic recognises on the
// next step.
TBrowseHit HitOfGraphic(const TBrowseStop& stop) {
  TBrowseHit hit;
  hit.Found = true;
  hit.Caret = stop.Pos;
  if (stop.Floating) {
    hit.Shape = stop.Shape;
  } else {
    hit.HasRange = true;
    hit.Range = TDocRange{stop.Pos, TDocPos{stop.Pos.Par, stop.Pos.Offset + 1}};
    hit.Caret = hit.Range.End;
  }
  return hit;
}

}  // namespace

TBrowseHit FindMarkTarget(TDoc& doc, uint8_t kind, bool forward) {
  UpdateRangeObjects(doc);
  const std::vector<TBrowseStop> stops = CollectMarkStops(doc, kind);
  TBrowseHit none;
  const TDocPos caret = doc.Caret;
  if (forward) {
    for (const TBrowseStop& stop : stops) {
      // A stop exactly at the caret still counts. With a field at 10-20 selected and the caret at
      // 20, its end mark is met first, recognised as current and skipped, and the search goes on
      // to the next stop.
      if (ComparePos(stop.Pos, caret) < 0) continue;
      if (IsCurrentMark(doc, *stop.Field, kind)) {
        // Stay is set on the empty result only, so it is dropped as soon as another stop is found.
        none.Stay = true;
        continue;
      }
      return HitOfMark(stop, kind);
    }
    return none;
  }
  for (auto it = stops.rbegin(); it != stops.rend(); ++it) {
    // Going back, a stop must lie before the caret. A bookmark at the caret is let through only so
    // that the next test sees it as current and sets Stay; without that, stepping back from the
    // first bookmark would look like finding none.
    if (ComparePos(it->Pos, caret) >= 0 && !(kind == BrowseKind::Bookmark && SamePos(it->Pos, caret))) continue;
    if (IsCurrentMark(doc, *it->Field, kind)) {
      none.Stay = true;
      continue;
    }
    return HitOfMark(*it, kind);
  }
  return none;
}

bool CaretInNoteStoryOf(TDoc& doc, uint8_t kind) {
  const int32_t par = doc.Caret.Par;
  if (par < 0 || par >= doc.ParagraphCount()) return false;
  const TStory story = doc.GetStoryOfParagraph(par);
  return (kind == BrowseKind::Footnote && story == TStory::Footnotes) ||
         (kind == BrowseKind::Endnote && story == TStory::Endnotes);
}

TBrowseHit FindNoteTextTarget(TDoc& doc, bool forward) {
  UpdateRangeObjects(doc);
  TBrowseHit hit;
  // The caret's paragraph must exist here; CaretInNoteStoryOf makes that check.
  const TStory story = doc.GetStoryOfParagraph(doc.Caret.Par);
  const int32_t first = doc.GetStoryStart(story), last = doc.GetStoryEnd(story);
  const auto container = static_cast<uint8_t>(TRangeKind::NoteContainer);
  const TField* note = FindFieldOfClassAt(doc, doc.Caret, container);
  // Outside a note container, neither Found nor Stay is set.
  if (!note) return hit;
  // In a story of paragraphs 40 to 45, a note at 42-43 steps forward to paragraph 44, while one at
  // 44-45 is at the edge and stays.
  const bool atEdge = forward ? note->Range.End.Par >= last : note->Range.Start.Par <= first;
  if (atEdge) {
    hit.Stay = true;
    return hit;
  }
  const int32_t neighbour = forward ? note->Range.End.Par + 1 : note->Range.Start.Par - 1;
  const TField* other = FindFieldOfClassAt(doc, TDocPos{neighbour, 0}, container);
  if (!other) return hit;
  hit.Found = true;
  // Stepping back enters the previous note at its last paragraph, so the caret is taken from the
  // container's start and not from the neighbouring paragraph.
  hit.Caret = TDocPos{other->Range.Start.Par, 0};
  return hit;
}

TBrowseHit FindGraphicTarget(TDoc& doc, bool forward) {
  UpdateRangeObjects(doc);
  const std::vector<TBrowseStop> stops = CollectGraphicStops(doc);
  TBrowseHit none;
  const TObjHandle current = CurrentGraphic(doc);
  none.Stay = current != 0;
  // With a graphic selected, the step goes by its place in the list, not by the caret, so several
  // graphics at one position are each reached in turn.
  const auto at = std::find_if(stops.begin(), stops.end(), [&](const TBrowseStop& s) { return current != 0 && s.Shape == current; });
  if (at != stops.end()) {
    if (forward && at + 1 != stops.end()) return HitOfGraphic(*(at + 1));
    if (!forward && at != stops.begin()) return HitOfGraphic(*(at - 1));
    return none;
  }
  // Reached when no graphic is selected or the selected one is not among the stops, such as a
  // horizontal rule.
  const TDocPos caret = doc.Caret;
  if (forward) {
    for (const TBrowseStop& stop : stops)
      if (ComparePos(stop.Pos, caret) >= 0) return HitOfGraphic(stop);
    return none;
  }
  // Only stops strictly before the caret count here, while the forward search also accepts one at
  // the caret.
  for (auto it = stops.rbegin(); it != stops.rend(); ++it)
    if (ComparePos(it->Pos, caret) < 0) return HitOfGraphic(*it);
  return none;
}

}  // namespace qlx

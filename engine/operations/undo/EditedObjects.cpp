#include "engine/operations/undo/EditedObjects.h"

#include "engine/model/document/Doc.h"
#include "engine/model/fields/FieldCodes.h"
#include "engine/model/paragraphs/Par.h"
#include "engine/model/document/PostActions.h"
#include "engine/model/paragraphs/TaggedText.h"
#include "engine/operations/undo/ObjectSubOperations.h"
#include "engine/operations/undo/Operation.h"
#include "engine/operations/objects/RangeObjects.h"
#include "engine/operations/undo/SubOperation.h"
#include "engine/operations/text/TextEditing.h"

#include <algorithm>
#include <memory>
#include <utility>

namespace qlx {

namespace {

int32_t Len(const TDoc& doc, int32_t par) { return doc.Paragraph(par).Length; }

void SetCaret(TDoc& doc, const TDocPos& pos) {
  doc.Caret = pos;
  CurrentPostActions(doc).Caret = pos;
}

String HyperlinkTarget(const TField& f) {
  const THyperlink h = ParseHyperlinkFieldCode(f.Code);
  return h.Bookmark.empty() ? h.Target : h.Target + u"#" + h.Bookmark;
}

String ShownText(TDoc& doc, const TDocRange& r) {
  if (r.Start.Par != r.End.Par || r.Start.Par < 0 || r.Start.Par >= doc.ParagraphCount()) return {};
  const String plain = doc.Paragraph(r.Start.Par).PlainText();
  const auto from = static_cast<std::size_t>(std::clamp<int32_t>(r.Start.Offset, 0, static_cast<int32_t>(plain.size())));
  const auto to = static_cast<std::size_t>(std::clamp<int32_t>(r.End.Offset, 0, static_cast<int32_t>(plain.size())));
  return to > from ? plain.substr(from, to - from) : String();
}

void RecordShapeSelection(TDoc& doc, std::vector<TObjHandle> shapes) {
  auto op = std::make_unique<TSelShapesOperation>(doc);
  op->Shapes = std::move(shapes);
  Execute(std::move(op));
}

}  // namespace

// Deleting the breaks between two sections leaves the section of the range's end: a
// break names the section it ends, and that section leaves the document with it. The
// header/footer slots the surviving section lacks and the start's section has pass to it,
// so the merged text loses no header or footer.
void PassHeaderFooterSlots(TDoc& doc, int32_t startPar, int32_t endPar) {
  TSection* b = doc.GetSectionOfParagraph(startPar);  // leaves with its break
  TSection* a = doc.GetSectionOfParagraph(endPar);    // survives
  if (!a || !b || a == b) return;
  auto gain = a->HeaderFooter;
  auto lose = b->HeaderFooter;
  bool any = false;
  for (std::size_t i = 0; i < gain.size(); ++i) {
    if (gain[i] == 0 && lose[i] != 0) {
      gain[i] = lose[i];
      lose[i] = 0;
      any = true;
    }
  }
  if (!any) return;
  auto toSurvivor = std::make_unique<TChangeSectHeadersOperation>(doc);
  toSurvivor->Section = doc.HandleOf(a);
  toSurvivor->HeaderFooter = gain;
  Execute(std::move(toSurvivor));
  auto fromLeaving = std::make_unique<TChangeSectHeadersOperation>(doc);
  fromLeaving->Section = doc.HandleOf(b);
  fromLeaving->HeaderFooter = lose;
  Execute(std::move(fromLeaving));
}

// Shapes anchored in paragraphs that go whole leave the drawing order.
void RemoveAnchoredShapesFromZOrder(TDoc& doc, int32_t from, int32_t to) {
  if (!ShapeEditing()) return;
  for (int32_t p = from; p <= to && p < doc.ParagraphCount(); ++p) {
    const TPar& par = doc.Paragraph(p);
    ForEachTextItem(
        par.Text.Data(), par.Text.Size(), [](std::size_t, std::size_t, int32_t) { return true; },
        [&](std::size_t, const TTag& tag, int32_t) {
          if (tag.Kind != static_cast<uint8_t>(TTagKind::RangeBegin)) return true;
          const TField* f = doc.RangeObjectOf(tag.Value);
          if (f && f->Kind == TRangeKind::ShapeAnchor && f->Shape != kNoShape) {
            auto op = std::make_unique<TRemoveShapeFromZOrderOperation>(doc);
            op->Shape = f->Shape;
            Execute(std::move(op));
          }
          return true;
        });
  }
}

// Range objects of the story that reach its start, other than note and header/footer
// containers: what is left of a story deleted whole must not carry them.
void RemoveObjectsAtStoryStart(TDoc& doc, TStory story) {
  TDocPos start;
  MakeParStartPos(doc.GetStoryStart(story), start);
  std::vector<TObjHandle> doomed;
  UpdateRangeObjects(doc);
  for (TObjHandle h : RangeBook(doc).RangeList) {
    const TField* f = doc.RangeObjectOf(h);
    if (!f || f->Kind == TRangeKind::NoteContainer || f->Kind == TRangeKind::HeaderFooter) continue;
    if (IsPosInRangeInclusive(start, f->Range)) doomed.push_back(h);
  }
  for (TObjHandle h : doomed) RemoveField(doc, h);
}



bool HasHyperlinks(const TDoc& doc) { return doc.RangeObjectKinds().Hyperlinks; }

// An insertion passes the one-character range at its position (which is not itself the
// hyperlink), a deletion its whole range.
std::vector<TKeptHyperlink> CollectKeptHyperlinks(TDoc& doc, const TDocRange& range, bool insertion) {
  std::vector<TKeptHyperlink> kept;
  if (!HasHyperlinks(doc)) return kept;
  std::vector<TField*> found;
  CollectFieldsInRange(doc, nullptr, range, found, static_cast<uint8_t>(TFieldType::Hyperlink), 0);
  for (TField* f : found) {
    if (f->Range.Start.Par != f->Range.End.Par) continue;
    if (insertion && RangesEqual(f->Range, range)) continue;
    String target = HyperlinkTarget(*f);
    if (target.empty() || ShownText(doc, f->Range) != target) continue;
    kept.push_back({doc.HandleOf(f), std::move(target)});
  }
  return kept;
}

void KeepHyperlinksInStep(TDoc& doc, const std::vector<TKeptHyperlink>& kept) {
  if (kept.empty()) return;
  UpdateRangeObjects(doc);
  const std::vector<TObjHandle>& inText = RangeBook(doc).RangeList;
  for (const TKeptHyperlink& k : kept) {
    const TField* f = doc.RangeObjectOf(k.Field);
    // A hyperlink the edit took out of the text has nothing to follow.
    if (!f || std::find(inText.begin(), inText.end(), k.Field) == inText.end()) continue;
    const TDocRange r = FieldRange(doc, k.Field);
    if (r.Start.Par != r.End.Par || IsRangeEmpty(r)) continue;
    const String shown = ShownText(doc, r);
    if (shown == k.Target) continue;
    const std::size_t hash = shown.find(u'#');
    const String address = hash == String::npos ? shown : shown.substr(0, hash);
    const String sub = hash == String::npos ? String() : shown.substr(hash + 1);
    String tip = ParseHyperlinkFieldCode(f->Code).Tooltip;
    if (tip == k.Target) tip = shown;
    auto op = std::make_unique<TChangeFieldPropsOperation>(doc);
    op->Field = k.Field;
    op->Type = static_cast<uint8_t>(TFieldType::Hyperlink);
    op->Text = BuildHyperlinkFieldCode(address, sub, tip);
    Execute(std::move(op));
  }
}

// The note containers whose reference marks lie wholly inside a range of the main text.
std::vector<TObjHandle> NotesReferencedIn(TDoc& doc, const TDocRange& range) {
  std::vector<TObjHandle> notes;
  if (!doc.RangeObjectKinds().NoteReferences) return notes;
  std::vector<TField*> found;
  CollectFieldsInRange(doc, nullptr, range, found, kAnyFieldType, static_cast<int>(TRangeKind::NoteReference));
  for (TField* f : found) {
    if (ComparePos(f->Range.Start, range.Start) < 0 || ComparePos(f->Range.End, range.End) > 0) continue;
    if (const TField* container = f->Linked()) notes.push_back(doc.HandleOf(container));
  }
  return notes;
}

// Deletes the texts of note or header/footer containers whose owners went: story by story
// in the given order, each container last to first so the positions of the ones before
// stay valid. The containers' paragraphs go whole; a story keeps its final mark.
void DeleteContainerTexts(TDoc& doc, const std::vector<TObjHandle>& containers, std::initializer_list<TStory> stories,
                          uint32_t flags, TDeleteState& state) {
  if (containers.empty()) return;
  const TDocPos caret = doc.Caret;
  doc.PushModeFlagOff(EditMode::EnclosingBracketsDelete);
  for (TStory story : stories) {
    UpdateRangeObjects(doc);
    std::vector<TDocRange> ranges;
    const std::vector<TObjHandle>& inText = RangeBook(doc).RangeList;
    for (TObjHandle h : containers) {
      if (std::find(inText.begin(), inText.end(), h) == inText.end()) continue;
      const TDocRange r = FieldRange(doc, h);
      if (doc.GetStoryOfParagraph(r.Start.Par) == story) ranges.push_back(r);
    }
    std::sort(ranges.begin(), ranges.end(), [](const TDocRange& a, const TDocRange& b) { return ComparePos(a.Start, b.Start) > 0; });
    for (const TDocRange& r : ranges) {
      TDocPos from, to;
      MakeParStartPos(r.Start.Par, from);
      MakePos(r.End.Par, Len(doc, r.End.Par), to);
      DeleteRange(doc, from, to, flags & ~DeleteFlag::MayTakeLastMark, state);
    }
  }
  doc.PopModeFlag();
  SetCaret(doc, caret);
}

// The sections whose breaks lie in a range of the main text: they leave the document with
// their breaks (the last section has none).
std::vector<TSection*> SectionsEndingIn(TDoc& doc, int32_t fromPar, int32_t toPar) {
  std::vector<TSection*> out;
  const std::vector<TSection*>& sections = doc.SectionsInOrder();
  for (std::size_t i = 0; i + 1 < sections.size(); ++i)
    if (sections[i]->LastPar >= fromPar && sections[i]->LastPar < toPar) out.push_back(sections[i]);
  return out;
}

// Header/footer containers that sections leaving the document held and no remaining
// section names any more.
std::vector<TObjHandle> OrphanedHeadersFooters(TDoc& doc, const std::vector<TObjHandle>& held) {
  std::vector<TObjHandle> orphans;
  for (TObjHandle h : held) {
    bool named = false;
    for (const TSection* s : doc.SectionsInOrder())
      for (int32_t slot : s->HeaderFooter) named = named || slot == h;
    if (!named && std::find(orphans.begin(), orphans.end(), h) == orphans.end()) orphans.push_back(h);
  }
  return orphans;
}

void TakeFirstSectionFormat(TDoc& doc, TObjHandle first) {
  const TSection* source = doc.SectionOf(first);
  const std::vector<TSection*>& sections = doc.SectionsInOrder();
  if (!source || sections.empty()) return;
  TSection* target = sections.back();
  if (target == source) return;
  auto op = std::make_unique<TExchangeSectFormattingOperation>(doc);
  op->Section = doc.HandleOf(target);
  op->Held = GetSectFormatting(*target);
  op->Held.Columns = source->Columns;
  op->Held.PageFormat = source->PageFormat;
  Execute(std::move(op));
}

// The selected floating shapes go with their anchors. The selection is recorded before and
// after, so undoing brings the shapes back selected.
void DeleteSelectedShapes(TDoc& doc, uint32_t flags) {
  IShapeEditing& shapes = *ShapeEditing();
  const std::vector<TObjHandle> selected = shapes.SelectedShapes(doc);
  if (selected.empty()) return;
  RecordShapeSelection(doc, selected);
  if (flags & DeleteFlag::CallerOwnsObjects) return;
  std::vector<TObjHandle> anchors;
  for (const auto& f : doc.RangeObjects())
    if (f->Kind == TRangeKind::ShapeAnchor && std::find(selected.begin(), selected.end(), f->Shape) != selected.end())
      anchors.push_back(doc.HandleOf(f.get()));
  UpdateRangeObjects(doc);
  const std::vector<TObjHandle> inText = RangeBook(doc).RangeList;
  for (TObjHandle a : anchors)
    if (std::find(inText.begin(), inText.end(), a) != inText.end()) RemoveField(doc, a);
  RecordShapeSelection(doc, {});
}


}  // namespace qlx

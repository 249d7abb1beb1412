#include "engine/operations/undo/TextSubOperations.h"

#include "engine/model/document/Doc.h"
#include "engine/operations/undo/OperationModes.h"
#include "engine/operations/selection/RecentEditPositions.h"
#include "platform/Process.h"
#include "engine/model/paragraphs/Par.h"
#include "engine/model/paragraphs/TaggedText.h"
#include "engine/operations/undo/InPlaceEdits.h"
#include "engine/operations/undo/ObjectSubOperations.h"
#include "engine/operations/undo/Operation.h"
#include "engine/operations/objects/RangeObjects.h"
#include "platform/Locale.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstring>

#include <memory>
#include <vector>

namespace qlx {

namespace {

void Changed(TPar& par) {
  par.TextChanged();
  par.RecountLength();
  par.Flags &= static_cast<uint16_t>(~ParFlag::LaidOut);
}

constexpr int32_t kAfterAllTags = INT32_MAX;

// An edit inside one paragraph that moved no range-object mark: the paragraph is laid out
// again in place, and a clean book of range objects is brought up to date for it at once,
// so such edits never cost a rescan of the whole document.
void FollowInPlaceEdit(TDoc& doc, int32_t par, int32_t from) {
  MarkTextChangedInPlace(doc, par, from);
  TRangeObjectBook& book = RangeBook(doc);
  const bool wasClean = !book.Dirty;
  book.Request(par, par);
  if (wasClean) UpdateRangeObjects(doc);
}

// The byte offset of an edge: the k-th place in the run of property and range tags that
// stands before character pos (a k past the run is the character itself, or the end).
std::size_t EdgeByte(const TMemory& text, int32_t pos, int32_t k) {
  std::size_t result = text.Size();
  int32_t seen = 0;
  ForEachTextItem(
      text.Data(), text.Size(),
      [&](std::size_t o, std::size_t run, int32_t p) {
        if (p + static_cast<int32_t>(run) <= pos) return true;
        result = o + 2 * static_cast<std::size_t>(std::max(0, pos - p));
        return false;
      },
      [&](std::size_t o, const TTag& tag, int32_t p) {
        if (p < pos) return true;
        if (p > pos || IsObjectTag(tag.Kind) || seen == k) {
          result = o;
          return false;
        }
        ++seen;
        return true;
      });
  return result;
}

// The edge of a byte offset that lies between whole items: its character position and how
// many tags of the run at that position stand before it.
void EdgeOf(const TMemory& text, std::size_t byte, int32_t& pos, int32_t& k) {
  int32_t seen = 0;
  int32_t endPos = 0;
  bool found = false;
  ForEachTextItem(
      text.Data(), text.Size(),
      [&](std::size_t o, std::size_t run, int32_t p) {
        if (byte < o + 2 * run) {
          pos = p + static_cast<int32_t>((byte - std::min(byte, o)) / 2);
          k = byte <= o ? seen : 0;
          found = true;
          return false;
        }
        seen = 0;
        endPos = p + static_cast<int32_t>(run);
        return true;
      },
      [&](std::size_t o, const TTag& tag, int32_t p) {
        if (byte <= o) {
          pos = p;
          k = seen;
          found = true;
          return false;
        }
        if (IsObjectTag(tag.Kind)) {
          seen = 0;
          endPos = p + 1;
        } else {
          ++seen;
          endPos = p;
        }
        return true;
      });
  if (!found) {
    pos = endPos;
    k = seen;
  }
}

// The character format in force just before a byte offset of a paragraph's text.
TCharFormat FormatBefore(const TMemory& text, std::size_t byte) {
  TCharFormat format = DefaultCharFormat();
  ForEachTextItem(
      text.Data(), text.Size(), [&](std::size_t o, std::size_t, int32_t) { return o < byte; },
      [&](std::size_t o, const TTag& tag, int32_t) {
        if (o >= byte) return false;
        if (IsPropertyTag(tag.Kind)) format[tag.Kind] = tag.Value;
        return true;
      });
  return format;
}

// The format with the property tags that stand at a byte offset, before the next character.
// An object tag (a note number, a picture, a special character) is that character: the tags
// after it format the text that follows it, not it.
TCharFormat WithLeadingTags(TCharFormat format, const TMemory& text, std::size_t byte) {
  const uint8_t* d = text.Data();
  for (std::size_t o = byte; IsTagAt(d, text.Size(), o); o += kTagSize) {
    const TTag tag = ReadTagAt(d, o);
    if (IsObjectTag(tag.Kind)) break;
    if (IsPropertyTag(tag.Kind)) format[tag.Kind] = tag.Value;
  }
  return format;
}

// Drops the property tags that stand before a byte offset in the run of tags at character
// position pos and that the text about to go in there sets again before its first
// character: they format nothing, and a later clean-up would take them out and shift the
// run under the edge the record keeps. Gives the offset after the drops.
std::size_t DropTagsOverriddenAt(TMemory& text, int32_t pos, std::size_t byte, const TMemory& incoming) {
  std::array<bool, kCharPropCount> set{};
  bool any = false;
  for (std::size_t o = 0; IsTagAt(incoming.Data(), incoming.Size(), o); o += kTagSize) {
    const TTag tag = ReadTagAt(incoming.Data(), o);
    if (IsObjectTag(tag.Kind)) break;
    if (IsPropertyTag(tag.Kind)) any = set[tag.Kind] = true;
  }
  if (!any) return byte;
  std::vector<std::size_t> dead;
  ForEachTextItem(
      text.Data(), text.Size(), [&](std::size_t o, std::size_t, int32_t) { return o < byte; },
      [&](std::size_t o, const TTag& tag, int32_t p) {
        if (o >= byte) return false;
        if (p == pos && IsPropertyTag(tag.Kind) && set[tag.Kind]) dead.push_back(o);
        return true;
      });
  for (auto it = dead.rbegin(); it != dead.rend(); ++it) text.Delete(*it, kTagSize);
  return byte - dead.size() * kTagSize;
}

// Every tag of a text fragment, paragraph by paragraph: the paragraph formats between the
// pieces are bytes, not text, so the fragment cannot be walked as one run.
template <class Fn>
void ForEachFragmentTag(const TMemory& fragment, Fn&& fn) {
  SplitTextFragment({fragment.Data(), fragment.Size()}, [&](const TFragmentPiece& piece) {
    ForEachTextItem(
        piece.Text.data(), piece.Text.size(), [](std::size_t, std::size_t, int32_t) { return true; },
        [&](std::size_t, const TTag& tag, int32_t) {
          fn(tag);
          return true;
        });
  });
}

}  // namespace

TInsDelOperation::~TInsDelOperation() {
  std::vector<TObjHandle> fields;
  std::vector<TObjHandle> shapes;
  ForEachFragmentTag(Held, [&](const TTag& tag) {
    if (tag.Kind == static_cast<uint8_t>(TTagKind::RangeBegin)) fields.push_back(tag.Value);
    if (tag.Kind == static_cast<uint8_t>(TTagKind::InlineObject)) shapes.push_back(tag.Value);
  });
  // An object another record can still put back (its mark records) stays for that record.
  std::vector<TObjHandle> unheld;
  for (TObjHandle h : fields)
    if (!HoldsRangeObjects || ReleaseRangeObject(Doc, h) == 0) unheld.push_back(h);
  if (!OwnsObjects || State != 0 || Held.Size() == 0) return;
  // The held text is the only place these objects still stand (the history is strictly
  // ordered, so what this record holds is out of the document), so they go with it.
  IShapeEditing* shapeEditing = ShapeEditing();
  for (TObjHandle h : unheld) {
    const TField* f = Doc.RangeObjectOf(h);
    if (!f) continue;
    if (f->Kind == TRangeKind::ShapeAnchor && f->Shape != kNoShape && shapeEditing) shapeEditing->DeleteShape(Doc, f->Shape);
    Doc.DeleteRangeObject(h);
  }
  if (shapeEditing)
    for (TObjHandle h : shapes) shapeEditing->DeleteShape(Doc, h);
  if (!unheld.empty()) RangeBook(Doc).Request(kRescanWholeDocument, kRescanToEnd);
}

void TInsDelOperation::Undo() {
  if (State == 1) {
    Delete();
    State = 0;
  } else {
    Insert();
    State = 1;
  }
  Applied = true;
  // A change the user made (not a document being built) is a place to come back to.
  if (Doc.ModeFlag(OpMode::TextBeingChanged)) RememberEditPosition(Doc, EditPosition(), platform::TickCount());
}

TStory TInsDelOperation::StoryOf() const {
  if (StoryIndex >= 0 && StoryIndex < kStoryCount) return static_cast<TStory>(StoryIndex);
  return Doc.GetStoryOfParagraph(Start.Par);
}

// Shapes whose object character or anchor leaves the text are flagged deleted, and back.
void TInsDelOperation::MarkObjects(bool deleted) {
  // Range objects in text taken out are held until the text goes back or this record goes.
  MovedRangeMarks = false;
  const bool hold = deleted != HoldsRangeObjects;
  ForEachFragmentTag(Held, [&](const TTag& tag) {
    if (IsRangeTag(tag.Kind)) MovedRangeMarks = true;
    // Objects that leave with the text are no part of the document while it is out.
    if (tag.Kind == static_cast<uint8_t>(TTagKind::RangeBegin)) Doc.SetRangeObjectHeld(tag.Value, deleted);
    if (!hold || tag.Kind != static_cast<uint8_t>(TTagKind::RangeBegin)) return;
    if (deleted) HoldRangeObject(Doc, tag.Value);
    else ReleaseRangeObject(Doc, tag.Value);
  });
  HoldsRangeObjects = deleted;
  IShapeEditing* shapes = ShapeEditing();
  if (!shapes) return;
  ForEachFragmentTag(Held, [&](const TTag& tag) {
    if (tag.Kind == static_cast<uint8_t>(TTagKind::InlineObject)) shapes->SetDeleted(Doc, tag.Value, deleted);
    if (tag.Kind == static_cast<uint8_t>(TTagKind::RangeBegin))
      if (const TField* f = Doc.RangeObjectOf(tag.Value); f && f->Kind == TRangeKind::ShapeAnchor && f->Shape != kNoShape)
        shapes->SetDeleted(Doc, f->Shape, deleted);
  });
}

void TInsDelOperation::Delete() {
  const TStory story = StoryOf();
  if (StoryIndex < 0) StoryIndex = static_cast<int8_t>(story);
  const int32_t storyStart = Doc.GetStoryStart(story);
  const int32_t storyEnd = Doc.GetStoryEnd(story);
  // Whole paragraphs up to the end of the story: nothing is left to join them to. A note or
  // header/footer story may lose every paragraph; the main story always keeps one.
  const bool mayEmpty = story != TStory::Main && Start.Par == storyStart;
  if (Start.Offset == 0 && End.Offset == 0 && End.Par == storyEnd + 1 && (Start.Par > storyStart || mayEmpty) &&
      Start.Par <= storyEnd) {
    DeleteWholeParagraphs(story);
    return;
  }
  if (Start.Par < storyStart || End.Par < Start.Par || End.Par > storyEnd) return;
  TPar& first = Doc.Paragraph(Start.Par);
  TPar& last = Doc.Paragraph(End.Par);
  if (StartTags < 0) StartTags = 0;
  if (EndTags < 0) EndTags = kAfterAllTags;
  const std::size_t a = EdgeByte(first.Text, Start.Offset, StartTags);
  const std::size_t b = EdgeByte(last.Text, End.Offset, EndTags);
  if (Start.Par == End.Par && b < a) return;
  // The format the text after the span had, and the one it would have without the span.
  const TCharFormat follow = FormatBefore(last.Text, b);
  const TCharFormat join = FormatBefore(first.Text, a);
  const TCharFormat kept = WithLeadingTags(follow, last.Text, b);
  // The tags an insertion wrote after itself go with it: at the join they would only repeat
  // the format the text there has.
  if (Start.Par != End.Par && TailTags.Size() > 0 && b + TailTags.Size() <= last.Text.Size() &&
      std::memcmp(last.Text.Data() + b, TailTags.Data(), TailTags.Size()) == 0)
    last.Text.Delete(b, TailTags.Size());
  TailTags.Clear();
  // Properties the text after the span sets itself before its first character need no tag at
  // the join: one there would only be overridden.
  const TCharFormat joined = WithLeadingTags(join, last.Text, b);
  Held.Clear();
  Breaks = End.Par - Start.Par;
  if (Breaks == 0) {
    Held.Append(first.Text.Data() + a, b - a);
    first.Text.Delete(a, b - a);
  } else {
    // The start paragraph's tail with its break, the middle paragraphs whole, the end
    // paragraph's head; the start paragraph then takes the end paragraph's rest and format.
    Held.Append(first.Text.Data() + a, first.Text.Size() - a);
    AppendParagraphBreak(Held, first.Format);
    for (int32_t i = Start.Par + 1; i < End.Par; ++i) {
      const TPar& mid = Doc.Paragraph(i);
      Held.Append(mid.Text.Data(), mid.Text.Size());
      AppendParagraphBreak(Held, mid.Format);
    }
    Held.Append(last.Text.Data(), b);
    first.Text.SetSize(a);
    first.Text.Append(last.Text.Data() + b, last.Text.Size() - b);
    first.Format = last.Format;
  }
  EdgeTags.Clear();
  // The text after the span keeps the format it has. Taking back an insertion needs this
  // too: the clean-up after the insertion may have merged a tag that stood at the insertion
  // point with the one the inserted text ended with.
  for (int k = 0; k < kCharPropCount; ++k)
    if (joined[k] != kept[k]) AppendFormatTag(EdgeTags, static_cast<uint8_t>(k), kept[k]);
  if (EdgeTags.Size() > 0) first.Text.Insert(a, EdgeTags.Data(), EdgeTags.Size());
  int32_t pos = 0;
  EdgeOf(first.Text, a, pos, StartTags);
  Changed(first);
  for (int32_t i = End.Par; i > Start.Par; --i) Doc.RemoveParagraph(i);
  MarkObjects(true);
  AfterChange(Start.Par);
}

void TInsDelOperation::DeleteWholeParagraphs(TStory story) {
  Held.Clear();
  Breaks = End.Par - Start.Par;
  for (int32_t i = Start.Par; i < End.Par; ++i) {
    const TPar& par = Doc.Paragraph(i);
    Held.Append(par.Text.Data(), par.Text.Size());
    AppendParagraphBreak(Held, par.Format);
  }
  for (int32_t i = End.Par - 1; i >= Start.Par; --i) Doc.RemoveParagraph(i);
  (void)story;
  MarkObjects(true);
  AfterChange(Start.Par - 1);
}

void TInsDelOperation::InsertWholeParagraphs(TStory story, std::vector<TFragmentPiece>& pieces) {
  // Every paragraph of the text ended inside it; the empty piece after the last break is
  // not a paragraph.
  Breaks = static_cast<int32_t>(pieces.size()) - 1;
  for (int32_t i = 0; i < Breaks; ++i) {
    const TFragmentPiece& p = pieces[static_cast<std::size_t>(i)];
    std::unique_ptr<TPar> par = Doc.CreatePar();
    par->Text.Append(p.Text.data(), p.Text.size());
    if (p.Format != nullptr) par->Format = *p.Format;
    Changed(*par);
    Doc.InsertParagraph(story, Start.Par + i, std::move(par));
  }
  MakePos(Start.Par + Breaks, 0, End);
  MarkObjects(false);
  Held.Clear();
  AfterChange(Start.Par - 1);
}

void TInsDelOperation::Insert() {
  const TStory story = StoryOf();
  if (StoryIndex < 0) StoryIndex = static_cast<int8_t>(story);
  const int32_t storyStart = Doc.GetStoryStart(story);
  const int32_t storyEnd = Doc.GetStoryEnd(story);
  // Whole paragraphs after the last one of the story; an empty note or header/footer story
  // takes its first paragraphs this way.
  const bool append = Start.Offset == 0 && Start.Par == storyEnd + 1 &&
                      (Start.Par > storyStart || (story != TStory::Main && Doc.StorySize(story) == 0));
  if (!append && (Start.Par < storyStart || Start.Par > storyEnd)) return;
  // The pieces are collected whole first, so a damaged fragment changes nothing.
  std::vector<TFragmentPiece> pieces;
  if (!SplitTextFragment({Held.Data(), Held.Size()}, [&](const TFragmentPiece& p) {
        TFragmentPiece copy;
        copy.Text = p.Text;
        if (p.Format != nullptr) {
          copy.FormatStorage = *p.Format;
          copy.Format = &copy.FormatStorage;  // re-pointed below, once the vector stops moving
        }
        pieces.push_back(copy);
      }))
    return;
  if (pieces.empty()) return;
  for (TFragmentPiece& p : pieces)
    if (p.Format != nullptr) p.Format = &p.FormatStorage;
  if (append) {
    if (pieces.size() < 2 || !pieces.back().Text.empty()) return;
    InsertWholeParagraphs(story, pieces);
    return;
  }
  TPar& first = Doc.Paragraph(Start.Par);
  if (StartTags < 0) StartTags = kAfterAllTags;
  std::size_t a = EdgeByte(first.Text, Start.Offset, StartTags);
  // The format the text after the insertion point has now, the tags a deletion wrote there
  // included.
  TCharFormat tailFormat = FormatBefore(first.Text, a);
  // The tags a deletion wrote at this point go before the text comes back; when a clean-up
  // has changed them since, they stay, which keeps the text whole.
  if (EdgeTags.Size() > 0 && a + EdgeTags.Size() <= first.Text.Size() &&
      std::memcmp(first.Text.Data() + a, EdgeTags.Data(), EdgeTags.Size()) == 0) {
    tailFormat = WithLeadingTags(tailFormat, EdgeTags, 0);
    first.Text.Delete(a, EdgeTags.Size());
  }
  EdgeTags.Clear();
  TailTags.Clear();
  a = DropTagsOverriddenAt(first.Text, Start.Offset, a, Held);
  int32_t startPos = 0;
  EdgeOf(first.Text, a, startPos, StartTags);
  Breaks = static_cast<int32_t>(pieces.size()) - 1;
  TPar* lastPar = &first;
  std::size_t endByte = 0;
  if (Breaks == 0) {
    first.Text.Insert(a, Held.Data(), Held.Size());
    endByte = a + Held.Size();
    Changed(first);
  } else {
    TMemory tail;
    tail.Append(first.Text.Data() + a, first.Text.Size() - a);
    // Every paragraph's text starts from the default format: the text after the split point
    // takes the tags of the format it had there into its new paragraph, after the inserted
    // text's last piece.
    TMemory lastPiece;
    lastPiece.Append(pieces.back().Text.data(), pieces.back().Text.size());
    const TCharFormat pieceEnd = FormatBefore(lastPiece, lastPiece.Size());
    for (int k = 0; k < kCharPropCount; ++k)
      if (pieceEnd[k] != tailFormat[k]) AppendFormatTag(TailTags, static_cast<uint8_t>(k), tailFormat[k]);
    const TParFormat firstFormat = first.Format;
    first.Text.SetSize(a);
    first.Text.Append(pieces[0].Text.data(), pieces[0].Text.size());
    if (pieces[0].Format != nullptr) first.Format = *pieces[0].Format;
    Changed(first);
    for (int32_t i = 1; i <= Breaks; ++i) {
      const TFragmentPiece& p = pieces[static_cast<std::size_t>(i)];
      std::unique_ptr<TPar> par = Doc.CreatePar();
      if (i < Breaks) {
        par->Text.Append(p.Text.data(), p.Text.size());
        if (p.Format != nullptr) par->Format = *p.Format;
      } else {
        par->Text.Append(lastPiece.Data(), lastPiece.Size());
        par->Text.Append(TailTags.Data(), TailTags.Size());
        par->Text.Append(tail.Data(), tail.Size());
        par->Format = firstFormat;
      }
      Changed(*par);
      TPar& added = Doc.InsertParagraph(story, Start.Par + i, std::move(par));
      if (i == Breaks) lastPar = &added;
    }
    endByte = pieces.back().Text.size();
  }
  int32_t endPos = 0;
  EdgeOf(lastPar->Text, endByte, endPos, EndTags);
  MakePos(Start.Par + Breaks, endPos, End);
  MarkObjects(false);
  Held.Clear();
  AfterChange(Start.Par);
}

void TInsDelOperation::AfterChange(int32_t fromPar) {
  if (Breaks == 0 && fromPar >= 0 && fromPar < Doc.ParagraphCount() && !MovedRangeMarks) {
    // The text before the edit's start stands as it was.
    FollowInPlaceEdit(Doc, fromPar, fromPar == Start.Par ? Start.Offset : 0);
    return;
  }
  if (Breaks == 0 && fromPar >= 0)
    MarkTextChangedInPlace(Doc, fromPar);
  else
    MarkRelayoutFrom(Doc, std::max(0, fromPar));
  if (Breaks != 0) {
    Doc.MarkSectionBoundsStale();
    // Paragraph breaks in the main text can end or join sections: the section that holds
    // the edit is laid out again from its start.
    if (StoryOf() == TStory::Main && fromPar >= 0 && fromPar < Doc.ParagraphCount())
      if (const TSection* section = Doc.GetSectionOfParagraph(fromPar))
        MarkRelayoutFrom(Doc, std::max(0, section->FirstPar));
    // Paragraphs that carry a list change the numbering of the ones after them.
    if (Doc.ListCount() > 0) RequestListRenumbering(Doc);
  }
  // Marks that left or entered the text change the list of objects: a whole rescan. (An edit
  // within one paragraph that moved no mark was followed in place above, so typing never
  // costs a rescan of the whole document.)
  RangeBook(Doc).Request(kRescanWholeDocument, kRescanToEnd);
}

void TExchangeParTextOperation::Undo() {
  if (Par < 0 || Par >= Doc.ParagraphCount()) return;
  TPar& par = Doc.Paragraph(Par);
  std::swap(par.Text, Held);
  Changed(par);
  FollowInPlaceEdit(Doc, Par, 0);
  if (Doc.ModeFlag(OpMode::TextBeingChanged)) RememberEditPosition(Doc, EditedAt, platform::TickCount());
  std::swap(EditedAt, OtherEditedAt);
}

void TSortParsOperation::Exchange(int32_t a, int32_t b) {
  if (a == b) return;
  if (a > b) std::swap(a, b);
  const TStory story = Doc.GetStoryOfParagraph(a);
  std::unique_ptr<TPar> pb = Doc.RemoveParagraph(b);
  std::unique_ptr<TPar> pa = Doc.RemoveParagraph(a);
  Doc.InsertParagraph(story, a, std::move(pb));
  Doc.InsertParagraph(story, b, std::move(pa));
}

// An in-place quicksort around the middle element; every exchange is performed at once and
// recorded, so later applications need no comparison at all.
void TSortParsOperation::Sort(int32_t lo, int32_t hi, std::vector<String>& texts) {
  while (lo < hi) {
    const String pivot = texts[static_cast<std::size_t>((lo + hi) / 2)];
    auto less = [&](const String& x, const String& y) {
      const int c = platform::CompareStrings(x, y, false);
      return Descending ? c > 0 : c < 0;
    };
    int32_t i = lo;
    int32_t j = hi;
    while (i <= j) {
      while (less(texts[static_cast<std::size_t>(i)], pivot)) ++i;
      while (less(pivot, texts[static_cast<std::size_t>(j)])) --j;
      if (i <= j) {
        if (i != j) {
          std::swap(texts[static_cast<std::size_t>(i)], texts[static_cast<std::size_t>(j)]);
          Exchange(First + i, First + j);
          Exchanges.emplace_back(First + i, First + j);
        }
        ++i;
        --j;
      }
    }
    // Recurse into the smaller side, loop on the larger: the depth stays logarithmic.
    if (j - lo < hi - i) {
      Sort(lo, j, texts);
      lo = i;
    } else {
      Sort(i, hi, texts);
      hi = j;
    }
  }
}

void TSortParsOperation::Undo() {
  if (First < 0 || Last < First || Last >= Doc.ParagraphCount()) return;
  if (Doc.GetStoryOfParagraph(First) != Doc.GetStoryOfParagraph(Last)) return;
  if (!Sorted) {
    Sorted = true;
    std::vector<String> texts;
    for (int32_t i = First; i <= Last; ++i) texts.push_back(Doc.Paragraph(i).PlainText());
    Sort(0, Last - First, texts);
  } else {
    for (const auto& [a, b] : Exchanges) Exchange(a, b);
  }
  if (Exchanges.empty()) return;
  std::reverse(Exchanges.begin(), Exchanges.end());
  MarkRelayoutFrom(Doc, First);
  if (Doc.ListCount() > 0) RequestListRenumbering(Doc);
  Doc.MarkSectionBoundsStale();
  TRangeObjectBook& book = RangeBook(Doc);
  book.Dirty = true;
  book.Request(kRescanWholeDocument, kRescanToEnd);
}

void TMoveParsOperation::Undo() {
  const int32_t count = Doc.ParagraphCount();
  if (Length <= 0 || Start < 0 || Start + Length > count || Dest < 0 || Dest > count) return;
  // Onto itself nothing moves, unless the block changes story: the last paragraphs of one
  // story become the first of the next without changing place in the list.
  if (!StoryChange && Dest >= Start && Dest <= Start + Length) return;
  if (StoryChange) {
    MoveAcrossStories();
    return;
  }
  const TStory story = Doc.GetStoryOfParagraph(Start);
  if (Doc.GetStoryOfParagraph(Start + Length - 1) != story) return;
  if (Doc.GetStoryOfParagraph(Dest < count ? Dest : count - 1) != story && Dest != Doc.GetStoryEnd(story) + 1)
    return;
  std::vector<std::unique_ptr<TPar>> block;
  for (int32_t i = 0; i < Length; ++i) block.push_back(Doc.RemoveParagraph(Start));
  const int32_t at = Dest < Start ? Dest : Dest - Length;
  for (int32_t i = 0; i < Length; ++i) Doc.InsertParagraph(story, at + i, std::move(block[static_cast<std::size_t>(i)]));
  const int32_t oldStart = Start;
  Dest = Dest < Start ? Start + Length : Start;
  Start = at;
  MarkRelayoutFrom(Doc, std::min(oldStart, Start));
  // List items that changed places change their numbers.
  if (Doc.ListCount() > 0) RequestListRenumbering(Doc);
  Doc.MarkSectionBoundsStale();
  TRangeObjectBook& book = RangeBook(Doc);
  book.Dirty = true;
  book.Request(kRescanWholeDocument, kRescanToEnd);
}

void TMoveParsOperation::MoveAcrossStories() {
  if (FromStory >= kStoryCount || ToStory >= kStoryCount || FromStory == ToStory) return;
  const auto from = static_cast<TStory>(FromStory);
  const auto to = static_cast<TStory>(ToStory);
  // The block lies in its story, which keeps at least one paragraph of its own when it is
  // the main story.
  if (Start < Doc.GetStoryStart(from) || Start + Length - 1 > Doc.GetStoryEnd(from)) return;
  if (from == TStory::Main && Length >= Doc.StorySize(from)) return;
  // A destination at the block's own start is the end of the story before it.
  const int32_t at = Dest <= Start ? Dest : Dest - Length;
  // Where the destination story will lie once the block is out of the list.
  int32_t toStart = Doc.GetStoryStart(to);
  if (FromStory < ToStory) toStart -= Length;
  if (at < toStart || at > toStart + Doc.StorySize(to)) return;
  std::vector<std::unique_ptr<TPar>> block;
  for (int32_t i = 0; i < Length; ++i) block.push_back(Doc.RemoveParagraph(Start));
  for (int32_t i = 0; i < Length; ++i) Doc.InsertParagraph(to, at + i, std::move(block[static_cast<std::size_t>(i)]));
  const int32_t oldStart = Start;
  Dest = Dest <= Start ? Start + Length : Start;
  Start = at;
  std::swap(FromStory, ToStory);
  MarkRelayoutFrom(Doc, std::min(oldStart, Start));
  // List items that changed places change their numbers.
  if (Doc.ListCount() > 0) RequestListRenumbering(Doc);
  Doc.MarkSectionBoundsStale();
  RangeBook(Doc).Request(kRescanWholeDocument, kRescanToEnd);
}

}  // namespace qlx

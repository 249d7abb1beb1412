/*
 * Carries out the reversible steps that text, sort and move commands are recorded as. Each class
 * has a single entry, Undo, which both performs and reverses the change: every application
 * rewrites the operation's own fields so that the next one does the opposite. The steps work on
 * paragraph indexes, so they must be applied in strict order, with the document as the previous
 * application left it. After a change they mark the layout from the first affected paragraph and
 * ask the range-object book for a rescan.
 */
#include "engine/operations/TextSubOperations.h"

#include "engine/model/Doc.h"
#include "engine/model/Par.h"
#include "engine/model/TaggedText.h"
#include "engine/operations/Operation.h"
#include "engine/operations/RangeObjects.h"
#include "platform/Locale.h"

#include <algorithm>

#include <memory>
#include <vector>

namespace qlx {

namespace {

// Plain-text characters in a span of tagged text: literal units and object tags.
int32_t CountChars(const uint8_t* data, std::size_t size) {
  // Formatting tags take up bytes but no character position, while an object tag counts as one.
  // Two letters, a formatting tag and an object tag therefore give 3.
  int32_t count = 0;
  ForEachTextItem(
      data, size,
      [&](std::size_t, std::size_t run, int32_t) {
        count += static_cast<int32_t>(run);
        return true;
      },
      [&](std::size_t, const TTag& tag, int32_t) {
        if (IsObjectTag(tag.Kind)) ++count;
        return true;
      });
  return count;
}

// Must follow each direct edit of a paragraph's Text, because the character length is kept apart
// from the bytes and the old layout no longer fits them.
void Changed(TPar& par) {
  par.TextChanged();
  par.RecountLength();
  par.Flags &= static_cast<uint16_t>(~ParFlag::LaidOut);
}

}  // namespace

void TInsDelOperation::Undo() {
  if (State == 1) {
    Delete();
    State = 0;
  } else {
    Insert();
    State = 1;
  }
}

// Takes Start..End out into Held. With Start {3, 2} and End {5, 4}, Held receives paragraph 3 from
// character 2, paragraph 4 whole and the first 4 characters of paragraph 5, with two breaks
// between; paragraph 3 keeps its first 2 characters, gains the rest of paragraph 5, and paragraphs
// 4 and 5 go.
void TInsDelOperation::Delete() {
  const int32_t count = Doc.ParagraphCount();
  if (Start.Par < 0 || End.Par < Start.Par || End.Par >= count) return;
  // Joining paragraphs of two stories would leave both stories' counts wrong.
  if (Doc.GetStoryOfParagraph(Start.Par) != Doc.GetStoryOfParagraph(End.Par)) return;
  TPar& first = Doc.Paragraph(Start.Par);
  TPar& last = Doc.Paragraph(End.Par);
  if (StartByte < 0) StartByte = static_cast<int64_t>(first.BufferOffsetOfChar(Start.Offset));
  if (EndByte < 0) EndByte = static_cast<int64_t>(last.BufferOffsetOfChar(End.Offset));
  const auto a = static_cast<std::size_t>(StartByte);
  const auto b = static_cast<std::size_t>(EndByte);
  if (a > first.Text.Size() || b > last.Text.Size() || (Start.Par == End.Par && b < a)) return;
  Held.Clear();
  Breaks = End.Par - Start.Par;
  if (Breaks == 0) {
    Held.Append(first.Text.Data() + a, b - a);
    first.Text.Delete(a, b - a);
    Changed(first);
    AfterChange(Start.Par);
    return;
  }
  // The start paragraph's tail with its break, the middle paragraphs whole, the end
  // paragraph's head; the start paragraph then takes the end paragraph's rest and format.
  Held.Append(first.Text.Data() + a, first.Text.Size() - a);
  // The break stores the start paragraph's own format, which is overwritten below; Insert reads it
  // back from here when it splits the paragraphs again.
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
  Changed(first);
  // Runs only after the end paragraph's rest and format are copied, since this destroys it. Going
  // from the end down keeps the remaining indexes valid.
  for (int32_t i = End.Par; i > Start.Par; --i) Doc.RemoveParagraph(i);
  AfterChange(Start.Par);
}

// Puts Held back at Start and works out End anew. In the multi-paragraph case the start paragraph
// is cut at the insertion point, and its tail goes behind the last piece.
void TInsDelOperation::Insert() {
  if (Start.Par < 0 || Start.Par >= Doc.ParagraphCount()) return;
  TPar& first = Doc.Paragraph(Start.Par);
  if (StartByte < 0) StartByte = static_cast<int64_t>(first.BufferOffsetOfChar(Start.Offset));
  const auto a = static_cast<std::size_t>(StartByte);
  if (a > first.Text.Size()) return;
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
  // Growing the vector moves its elements, so a pointer taken during collection could refer to an
  // old element's storage.
  for (TFragmentPiece& p : pieces)
    if (p.Format != nullptr) p.Format = &p.FormatStorage;
  Breaks = static_cast<int32_t>(pieces.size()) - 1;
  if (Breaks == 0) {
    first.Text.Insert(a, Held.Data(), Held.Size());
    End = {Start.Par, Start.Offset + CountChars(Held.Data(), Held.Size())};
    EndByte = static_cast<int64_t>(a + Held.Size());
    Changed(first);
  } else {
    TMemory tail;
    tail.Append(first.Text.Data() + a, first.Text.Size() - a);
    // The paragraph being split gives its format to the last new one, which receives its tail, and
    // takes the first piece's format itself. This mirrors the join in Delete.
    const TParFormat firstFormat = first.Format;
    const TStory story = Doc.GetStoryOfParagraph(Start.Par);
    first.Text.SetSize(a);
    first.Text.Append(pieces[0].Text.data(), pieces[0].Text.size());
    if (pieces[0].Format != nullptr) first.Format = *pieces[0].Format;
    Changed(first);
    for (int32_t i = 1; i <= Breaks; ++i) {
      const TFragmentPiece& p = pieces[static_cast<std::size_t>(i)];
      std::unique_ptr<TPar> par = Doc.CreatePar();
      par->Text.Append(p.Text.data(), p.Text.size());
      if (i < Breaks) {
        if (p.Format != nullptr) par->Format = *p.Format;
      } else {
        par->Text.Append(tail.Data(), tail.Size());
        par->Format = firstFormat;
      }
      Changed(*par);
      Doc.InsertParagraph(story, Start.Par + i, std::move(par));
    }
    const TFragmentPiece& lastPiece = pieces.back();
    // The last piece opens its paragraph, so the end offset counts from 0 and not from
    // Start.Offset.
    End = {Start.Par + Breaks, CountChars(lastPiece.Text.data(), lastPiece.Text.size())};
    EndByte = static_cast<int64_t>(lastPiece.Text.size());
  }
  // Emptied last, because the text inserted above comes out of this buffer.
  Held.Clear();
  AfterChange(Start.Par);
}

// Breaks must already be set: section bounds go stale only when the number of paragraphs changed.
void TInsDelOperation::AfterChange(int32_t fromPar) {
  MarkRelayoutFrom(Doc, fromPar);
  if (Breaks != 0) Doc.MarkSectionBoundsStale();
  TRangeObjectBook& book = RangeBook(Doc);
  book.Dirty = true;
  book.Request(kRescanWholeDocument, kRescanToEnd);
}

// Swaps two paragraphs of one story. The higher index is taken out first and put back last: with 2
// and 5, removing 5 leaves 2 in place, and reinserting at 2 makes index 5 right again.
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
  // texts[k] always belongs to paragraph First + k, so each swap is made in both. The pivot is a
  // copy because swaps may move its element. Equal texts can change their order.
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
      // For "b", "a", "a" with First 10 the pivot is "a": positions 0 and 2 are swapped, (10, 12)
      // is recorded, and the middle element meets itself without an entry.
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
  // Each swap is its own inverse, so replaying backwards restores the order: after (1,3), (2,3)
  // the next application runs (2,3), (1,3).
  std::reverse(Exchanges.begin(), Exchanges.end());
  MarkRelayoutFrom(Doc, First);
  Doc.MarkSectionBoundsStale();
  TRangeObjectBook& book = RangeBook(Doc);
  book.Dirty = true;
  book.Request(kRescanWholeDocument, kRescanToEnd);
}

void TMoveParsOperation::Undo() {
  const int32_t count = Doc.ParagraphCount();
  if (Length <= 0 || Start < 0 || Start + Length > count || Dest < 0 || Dest > count) return;
  if (Dest >= Start && Dest <= Start + Length) return;  // onto itself: nothing moves
  const TStory story = Doc.GetStoryOfParagraph(Start);
  if (Doc.GetStoryOfParagraph(Start + Length - 1) != story) return;
  // Dest may also be the index just past the story's last paragraph, which means moving to its
  // end.
  if (Doc.GetStoryOfParagraph(Dest < count ? Dest : count - 1) != story && Dest != Doc.GetStoryEnd(story) + 1)
    return;
  std::vector<std::unique_ptr<TPar>> block;
  for (int32_t i = 0; i < Length; ++i) block.push_back(Doc.RemoveParagraph(Start));
  // Dest counts paragraphs before the block was removed. Start 2, Length 3, Dest 8 gives 5; the
  // fields then become Start 5, Dest 2, and the next application turns them back into 2 and 8.
  const int32_t at = Dest < Start ? Dest : Dest - Length;
  for (int32_t i = 0; i < Length; ++i) Doc.InsertParagraph(story, at + i, std::move(block[static_cast<std::size_t>(i)]));
  const int32_t oldStart = Start;
  Dest = Dest < Start ? Start + Length : Start;
  Start = at;
  MarkRelayoutFrom(Doc, std::min(oldStart, Start));
  Doc.MarkSectionBoundsStale();
  TRangeObjectBook& book = RangeBook(Doc);
  book.Dirty = true;
  book.Request(kRescanWholeDocument, kRescanToEnd);
}

}  // namespace qlx

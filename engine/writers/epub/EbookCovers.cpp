/*
 * Finds the pictures that can serve as a book's cover and writes the user's choice among them back
 * into the document. The list is built by scanning the main text and then marking one entry, by
 * the cover bookmark if there is one and by position otherwise. Applying a choice uses the same
 * two signals: a picture already in the document, or no cover at all, is recorded as a bookmark,
 * while a picture file becomes the first paragraph and any earlier bookmark goes. Range objects
 * are updated before each bookmark lookup.
 */
#include "engine/writers/epub/EbookCovers.h"

#include "engine/model/document/Doc.h"
#include "engine/model/fields/Field.h"
#include "engine/model/shapes/Shape.h"
#include "engine/model/paragraphs/TaggedText.h"
#include "engine/model/sections/Section.h"
#include "engine/operations/objects/BookmarkOperations.h"
#include "engine/operations/objects/PictureFiles.h"
#include "engine/operations/objects/RangeObjects.h"
#include "engine/operations/selection/SelectionModel.h"
#include "engine/operations/text/Typing.h"
#include "engine/operations/undo/Operation.h"
#include "engine/operations/undo/OperationDispatcher.h"

#include <algorithm>

namespace qlx {

namespace {

// Scale is in percent and the result is cut down to whole pixels: 3000 twips at 100 percent give
// 200, 2999 give 199. The 64-bit parameter keeps the products from overflowing.
int32_t CoverPixels(int64_t twips, int32_t scale) { return static_cast<int32_t>(twips * scale / 100 * 96 / 1440); }

}  // namespace

bool IsCoverCandidate(const TShape& shape) {
  // A horizontal rule is refused even when it carries the cover flag; for other pictures the flag
  // overrides the size test.
  if (shape.IsHorizontalRule()) return false;
  if (shape.Props.Cover) return true;
  return CoverPixels(shape.Props.NaturalWidth, shape.Props.ScaleX) > 199 &&
         CoverPixels(shape.Props.NaturalHeight, shape.Props.ScaleY) > 199;
}

std::vector<TAvailableCover> GetAvailableCovers(TDoc& doc) {
  std::vector<TAvailableCover> covers;
  const int32_t last = doc.GetStoryEnd(TStory::Main);
  for (int32_t p = 0; p <= last && covers.size() < 10; ++p) {
    const TPar& par = doc.Paragraph(p);
    const int32_t table = GetParFormatField(par.Format, TParProp::TableLevel);
    if (table != kUndefined32 && table > 0) continue;
    ForEachTextItem(
        par.Text.Data(), par.Text.Size(), [](size_t, size_t, int32_t) { return true; },
        [&](size_t, const TTag& tag, int32_t position) {
          if (tag.Kind != static_cast<uint8_t>(TTagKind::InlineObject)) return true;
          const TShape* shape = doc.ShapeOf(tag.Value);
          if (shape && !shape->Deleted && IsCoverCandidate(*shape)) covers.push_back({false, tag.Value, p, position, {}});
          // Stops the scan inside a paragraph at the tenth cover; the loop condition then ends the
          // outer scan.
          return covers.size() < 10;
        });
  }
  UpdateRangeObjects(doc);
  const TField* bookmark = FindBookmarkByName(doc, kEbookCoverBookmark);
  if (!bookmark) {
    if (!covers.empty()) covers.front().Selected = true;
    return covers;
  }
  const TDocRange range = bookmark->Range;
  if (range.Start.Par == range.End.Par && range.Start.Offset == range.End.Offset) return covers;  // no cover
  if (range.Start.Par < 0 || range.Start.Par >= doc.ParagraphCount()) return covers;
  const TPar& par = doc.Paragraph(range.Start.Par);
  TObjHandle shape = 0;
  // Walks the text only up to the bookmark's start and takes the picture tag at exactly that
  // position; the scan stops once it is found or passed.
  ForEachTextItem(
      par.Text.Data(), par.Text.Size(), [&](size_t, size_t, int32_t position) { return position <= range.Start.Offset; },
      [&](size_t, const TTag& tag, int32_t position) {
        if (position == range.Start.Offset && tag.Kind == static_cast<uint8_t>(TTagKind::InlineObject)) shape = tag.Value;
        return position <= range.Start.Offset && shape == 0;
      });
  if (shape == 0 || !doc.ShapeOf(shape)) return covers;
  for (TAvailableCover& cover : covers)
    if (cover.Shape == shape) {
      cover.Selected = true;
      return covers;
    }
  // The bookmarked picture may be too small, inside a table or after the tenth candidate, yet it
  // is still the current cover, so it joins the list already selected.
  covers.push_back({true, shape, range.Start.Par, range.Start.Offset, {}});
  return covers;
}

bool ApplyEbookCoverChoice(TDoc& doc, const TAvailableCover& choice) {
  if (choice.Selected) return false;
  constexpr uint8_t kCoverUndoName = 35;
  TObjHandle picture = kNoObject;
  if (!choice.FileName.empty()) {
    picture = CreatePictureShapeFromFile(doc, choice.FileName, 6, 0);
    TShape* shape = doc.ShapeOf(picture);
    if (!shape) return false;
    // Shrunk to the text area of the first page, never enlarged.
    shape->Props.Cover = true;
    if (const TSection* section = doc.GetPageFormatSection(0)) {
      const TPageFormat& page = section->PageFormat;
      const int64_t width = std::max(1, page.PageWidth - page.LeftMargin - page.RightMargin);
      const int64_t height = std::max(1, page.PageHeight - page.TopMargin - page.BottomMargin);
      int64_t scale = 100;
      // The tighter side decides for both: an area of 9000 by 12000 twips and a picture of 12000
      // by 24000 give 75, then 50 percent. A natural size of zero is skipped to avoid dividing by
      // it.
      if (shape->Props.NaturalWidth > 0) scale = std::min<int64_t>(scale, width * 100 / shape->Props.NaturalWidth);
      if (shape->Props.NaturalHeight > 0) scale = std::min<int64_t>(scale, height * 100 / shape->Props.NaturalHeight);
      shape->Props.ScaleX = shape->Props.ScaleY = static_cast<int32_t>(std::max<int64_t>(1, scale));
    }
  }
  const TCompoundFragment selection = doc.Selection();
  const TDocPos caret = doc.Caret;
  bool first = true;
  // The steps are chained into one: a single Undo takes the whole choice back.
  const auto step = [&](uint8_t code, const TOperationArgs& args) {
    const bool ran = first ? (SetPendingUndoName(doc, kCoverUndoName), PerformOperation(doc, code, args))
                           : PerformChained(doc, code, args, kCoverUndoName);
    SetPendingUndoName(doc, kNoPendingUndoName);
    first = first && !ran;
    return ran;
  };
  UpdateRangeObjects(doc);
  if (!choice.FileName.empty()) {
    // A remaining bookmark would outrank the new picture, which counts as the cover by being the
    // first candidate.
    if (FindBookmarkByName(doc, kEbookCoverBookmark)) {
      TBookmarkNameArgs remove;
      remove.Name = kEbookCoverBookmark;
      step(OpCode::RemoveBookmark, remove);
    }
    // A new first paragraph in the first style, centred, holding the picture.
    ClearSelection(doc, 0);
    doc.Caret = TDocPos{0, 0, 0, 0};
    TInsertFormattedTextArgs insert;
    AppendFormatTag(insert.Text, TTagKind::InlineObject, picture);
    TParFormat format = doc.Paragraph(0).Format;
    SetParFormatField(format, TParProp::Style, 0);
    SetParFormatField(format, TParProp::Alignment, 1);
    for (const TParProp p : {TParProp::FirstIndent, TParProp::LeftIndent, TParProp::RightIndent})
      SetParFormatField(format, p, 0);
    AppendFormatTag(insert.Text, TTagKind::Special, SpecialChar::ParagraphMark);
    AppendParagraphBreak(insert.Text, format);
    insert.ParCount = 1;
    if (!step(OpCode::InsertFormattedText, insert)) {
      doc.DeleteShape(picture);
      return false;
    }
  } else {
    // The bookmark replaces an earlier one of the name: around the picture, or empty at the start.
    if (choice.Shape != kNoObject && choice.ParIndex >= 0 && choice.ParIndex < doc.ParagraphCount())
      SetSelection(doc, choice.ParIndex, choice.CharIndex, 0, choice.CharIndex + 1, choice.ParIndex);
    else
      ClearSelection(doc, 0), doc.Caret = TDocPos{0, 0, 0, 0};
    // The picture is one character, so the selection from CharIndex to CharIndex + 1 encloses it;
    // the collapsed caret of the other branch yields the empty bookmark.
    TBookmarkNameArgs add;
    add.Name = kEbookCoverBookmark;
    step(OpCode::InsertBookmark, add);
  }
  // A bookmark leaves the text where it was, so the selection comes back; a new first
  // paragraph moved everything down, so the caret stays after the cover.
  if (choice.FileName.empty()) {
    doc.Selection().Assign(selection);
    doc.Caret = caret;
  }
  return !first;
}

}  // namespace qlx

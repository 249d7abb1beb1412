#include "engine/writers/epub/EbookCovers.h"

#include "engine/model/document/Doc.h"
#include "engine/model/fields/Field.h"
#include "engine/model/shapes/Shape.h"
#include "engine/model/paragraphs/TaggedText.h"
#include "engine/operations/objects/RangeObjects.h"

namespace qlx {

namespace {

int32_t CoverPixels(int64_t twips, int32_t scale) { return static_cast<int32_t>(twips * scale / 100 * 96 / 1440); }

}  // namespace

bool IsCoverCandidate(const TShape& shape) {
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
  covers.push_back({true, shape, range.Start.Par, range.Start.Offset, {}});
  return covers;
}

}  // namespace qlx

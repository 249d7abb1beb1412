/*
 * Tells when two picture bullets show the same image and frees bullet shapes that nothing uses any
 * more.
 */
#include "engine/model/document/BulletPictures.h"

#include "engine/model/document/Doc.h"
#include "engine/model/shapes/Shape.h"

#include <algorithm>

namespace qlx {

bool DocumentListNamesPicture(const TDoc& doc, TObjHandle shape) {
  // Handles run from 1 up to and including the count; a handle with no list in the document is
  // skipped.
  for (int32_t h = 1; h <= doc.ListHandleCount(); ++h)
    if (const TAutoList* list = doc.ListInDocument(h))
      for (const TListLevel& level : list->Levels)
        if (level.PictureBullet == shape) return true;
  return false;
}

bool BulletPicturesAlike(const TDoc& doc, TObjHandle a, TObjHandle b) {
  if (a == b) return true;
  const TShape* first = doc.ShapeOf(a);
  const TShape* second = doc.ShapeOf(b);
  if (!first || !second) return false;
  const TDocGraphic& one = first->Graphic();
  const TDocGraphic& other = second->Graphic();
  // Kind and size are compared first, so the stored bytes are read only for pictures that can
  // still match.
  if (!one.HasData() || !other.HasData() || one.Kind() != other.Kind() || one.StoredSize() != other.StoredSize())
    return false;
  const std::optional<Bytes> bytes = one.ReadStoredBytes();
  // The first test matters: two failed reads would otherwise compare equal as empty optionals.
  return bytes && bytes == other.ReadStoredBytes();
}

TBulletPicturesEqual BulletPicturesEqualIn(const TDoc& doc) {
  // The comparer holds the document by reference and must not outlive it.
  return [&doc](int32_t a, int32_t b) { return BulletPicturesAlike(doc, a, b); };
}

void FreeUnnamedBulletPictures(TDoc& doc, const std::vector<TObjHandle>& shapes) {
  for (const TObjHandle shape : shapes) {
    const TShape* picture = doc.ShapeOf(shape);
    if (!picture || picture->AnchorPar || DocumentListNamesPicture(doc, shape)) continue;
    // Deselected before it is freed, or the selection would keep a dead handle.
    std::erase(doc.SelectedShapes, shape);
    doc.DeleteShape(shape);
  }
}

std::vector<TObjHandle> BulletPicturesOf(const TAutoList& list) {
  std::vector<TObjHandle> pictures;
  for (const TListLevel& level : list.Levels)
    if (level.PictureBullet != kNoObject) pictures.push_back(level.PictureBullet);
  return pictures;
}

}  // namespace qlx

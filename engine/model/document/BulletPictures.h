// The pictures of picture bullets in one document: a list definition names its bullets by
// shape handle, so two definitions made from the same picture file name different shapes.
// These tell when two such shapes show the same picture, and free the shapes a definition
// made for nothing (an equal list already in the document, a cancelled dialog) left behind.
#pragma once

#include "engine/model/document/DocObjectTable.h"
#include "engine/model/formats/AutoList.h"

#include <vector>

namespace qlx {

class TDoc;

// Whether a list of the document names the shape as a bullet.
bool DocumentListNamesPicture(const TDoc& doc, TObjHandle shape);
// Whether two bullet shapes of the document show the same picture: the same shape, or
// pictures of the same kind with the same stored bytes.
bool BulletPicturesAlike(const TDoc& doc, TObjHandle a, TObjHandle b);
// The comparer TAutoList::IsEqualTo takes for two definitions of the document.
TBulletPicturesEqual BulletPicturesEqualIn(const TDoc& doc);
// The bullet shapes among `shapes` that no list of the document names and that stand
// nowhere in the text are freed.
void FreeUnnamedBulletPictures(TDoc& doc, const std::vector<TObjHandle>& shapes);
// The bullet shapes of a definition's levels.
std::vector<TObjHandle> BulletPicturesOf(const TAutoList& list);

}  // namespace qlx

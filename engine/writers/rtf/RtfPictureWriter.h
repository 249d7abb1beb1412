// Pictures and floating shapes in RTF output: inline pictures as \pict groups in their own
// stored format (PNG, JPEG, enhanced or Windows metafile) with their sizes, scales and
// picture properties, and floating shapes as \shp groups with their rectangle, wrapping,
// stacking order, named properties, picture and wrap polygon. The RTF reader reads all of
// it back to the same pictures and properties.
#pragma once

#include <string>

namespace qlx {

class TDoc;
class TShape;

// Makes the shape writer below the RTF writer's picture writer (once; later calls keep it).
void InstallShapeRtfPictureWriter();

// The "{\pict ...}" group of a shape's picture; empty when its bytes cannot be read back.
// `withPictureProps` adds the shape's properties as "{\*\picprop ...}" (inline pictures).
std::string RtfPictureGroup(const TShape& shape, bool withPictureProps);
// The "{\shp ...}" group of a floating shape; `inHeaderFooter` when its anchor lies there.
std::string RtfShapeGroup(const TShape& shape, bool inHeaderFooter);

}  // namespace qlx

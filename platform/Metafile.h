// Vector pictures as documents carry them: enhanced metafiles (EMF) and Windows metafiles
// (WMF, with or without the placeable header). The player draws the records documents
// really use (lines, shapes, paths, text, bitmaps, mapping modes and world transforms) onto
// a 32-bit bitmap; every record's size and counts are checked, and a damaged file stops
// playing at the bad record without drawing anything outside its records. The recorder
// makes a metafile that shows one bitmap.
#pragma once

#include "platform/Bitmap.h"
#include "platform/Types.h"

#include <optional>
#include <string>
#include <string_view>

namespace qlx::platform {

enum class TMetafileKind { Enhanced, Windows };

struct TMetafileHeader {
  TMetafileKind Kind = TMetafileKind::Enhanced;
  // The picture frame in hundredths of a millimetre (EMF frame; for a placeable WMF, its
  // bounding box converted by its units per inch). Empty when the file does not say.
  TRect FrameHundredthsMm;
  // The reference device: its size in pixels and in millimetres (EMF); a placeable WMF is
  // taken to have been made at 96 pixels per inch.
  TSize ReferencePixels;
  TSize ReferenceMillimetres;
  uint32_t RecordCount = 0;
};

// Reads and checks the header. Nullopt, with `error`, when the data is neither kind.
std::optional<TMetafileHeader> ReadMetafileHeader(std::string_view data, std::string* error = nullptr);

// The frame in pixels of the reference device (each side at least 1).
TSize MetafileFramePixels(const TMetafileHeader& header);

// Plays the metafile into `destination` (pixels of `target`, which must be 32 bits per
// pixel): the picture frame is stretched to fill it. False when the data is refused or a
// record is malformed; what was drawn before that record stays.
bool PlayMetafile(std::string_view data, TBitmap& target, const TRect& destination, std::string* error = nullptr);

// An enhanced metafile of the bitmap's size (at 96 pixels per inch) that draws the bitmap
// at (0, 0). A transparent bitmap is recorded with its transparent colour made white.
Bytes RecordBitmapMetafile(const TBitmap& bitmap);
// The same as a placeable Windows metafile (a window of the bitmap's size, one STRETCHDIB
// record); empty when a side exceeds the format's 32767.
Bytes RecordBitmapWindowsMetafile(const TBitmap& bitmap);

}  // namespace qlx::platform

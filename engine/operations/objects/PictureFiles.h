// Pictures from files and memory as new shapes of a document: the type is settled by the
// picture's first bytes before its name, each type is tried until one decodes, and what no
// type can read gives the user the picture error and leaves the document as it was. Also
// the largest size an object may take at the caret.
#pragma once

#include "engine/model/document/DocObjectTable.h"
#include "platform/Types.h"

#include <cstdint>
#include <string_view>

namespace qlx {

class TDoc;
class TShape;

// Picture types of the loader.
namespace PictureType {
inline constexpr uint8_t Bmp = 0;
inline constexpr uint8_t Emf = 1;
inline constexpr uint8_t Wmf = 2;
inline constexpr uint8_t Jpeg = 3;
inline constexpr uint8_t Gif = 4;
inline constexpr uint8_t Png = 5;
inline constexpr uint8_t Detect = 6;  // 7 detects as well
}  // namespace PictureType

// Flags of CreatePictureShapeFromFile.
namespace PictureFlag {
inline constexpr uint32_t Silent = 1;          // no error message
inline constexpr uint32_t KeepUndecoded = 2;   // a PNG or JPEG stays in its file, not decoded
inline constexpr uint32_t NoAspectLock = 4;    // the aspect ratio is not locked
}  // namespace PictureFlag

inline constexpr const char* kErrorOpeningPicture = "Error opening picture \"%s\".";

// The type the first 24 bytes show (PNG, GIF, JPEG), else the type of the name's extension,
// else a BMP or metafile header; kNoPictureType (FileTypes.h) when none tells.
uint8_t DetectPictureType(std::string_view bytes, StringView name);

// Reads one type into the shape's picture and sets its natural size. False, with the shape's
// picture left without data, when the bytes are not a picture of that type.
bool LoadPictureOfType(TShape& shape, std::string_view bytes, uint8_t type, uint32_t flags);
// The given type first, then every other type 0-5 in turn, until one reads.
bool LoadPictureFile(TShape& shape, std::string_view bytes, uint8_t type, uint32_t flags);

// A new inline picture shape added to the document (not yet in its text), or kNoObject:
// the file is missing, unreadable or no picture, and unless silent the user is told with
// the file's name. Nothing is added on failure.
TObjHandle CreatePictureShapeFromFile(TDoc& doc, const String& fileName, uint8_t type, uint32_t flags);
// The same for picture bytes in memory; `name` gives the extension to fall back on and the
// name in the message.
TObjHandle CreatePictureShapeFromBytes(TDoc& doc, std::string_view bytes, StringView name, uint8_t type,
                                       uint32_t flags);

// The room an object has at the caret (twips): the caret page's height between its top and
// bottom margins, and its text width.
TSize MaxObjectSizeAtCaret(TDoc& doc);

}  // namespace qlx

/*
 * Builds a list of family names and a parallel list of file entries from raw font files, the names
 * pointing into the entries by index. Each file is mapped, its fonts are located, and the table
 * directory of each leads to its names, style and embedding bits. Bounds are checked before bytes
 * are used, so a damaged font is dropped while the scan goes on. Once every file is in, the faces
 * are sorted and grouped by name, and missing styles are filled with copies of existing entries.
 */
#include "engine/model/fonts/FontFileScan.h"

#include "platform/CodePages.h"
#include "platform/Fonts.h"
#include "platform/Locale.h"
#include "platform/MappedFile.h"

#include <algorithm>
#include <array>
#include <unordered_set>

namespace qlx {

namespace {

// Big-endian reads that fail, rather than read past the end, when the field is not there.
bool ReadU16(std::string_view data, size_t offset, uint32_t& value) {
  // The offset is compared first because the sizes are unsigned: with an offset past the end, the
  // subtraction would wrap to a huge number and pass the check.
  if (offset > data.size() || data.size() - offset < 2) return false;
  value = (uint32_t(uint8_t(data[offset])) << 8) | uint8_t(data[offset + 1]);
  return true;
}
bool ReadU32(std::string_view data, size_t offset, uint32_t& value) {
  uint32_t high = 0, low = 0;
  if (!ReadU16(data, offset, high) || !ReadU16(data, offset + 2, low)) return false;
  value = (high << 16) | low;
  return true;
}

bool HasFontSignature(std::string_view data, size_t offset) {
  if (offset > data.size() || data.size() - offset < 4) return false;
  const std::string_view tag = data.substr(offset, 4);
  return tag == std::string_view("\x00\x01\x00\x00", 4) || tag == "OTTO";
}

// The table with this tag in the directory at `offset`, checked to lie inside the file.
std::string_view FindTable(std::string_view data, size_t offset, std::string_view tag) {
  uint32_t count = 0;
  if (!ReadU16(data, offset + 4, count)) return {};
  for (uint32_t i = 0; i < count; ++i) {
    // The directory has a 12-byte header and 16-byte records, so record 2 starts 44 bytes after
    // `offset`.
    const size_t record = offset + 12 + size_t(i) * 16;
    if (record > data.size() || data.size() - record < 16) return {};
    if (data.substr(record, 4) != tag) continue;
    uint32_t start = 0, length = 0;
    // These two reads cannot fail, since the whole record was checked above. The start counts from
    // the beginning of the file, not from the directory, so `data` must be the whole file even for
    // a font inside a collection.
    ReadU32(data, record + 8, start);
    ReadU32(data, record + 12, length);
    if (start > data.size() || data.size() - start < length) return {};
    return data.substr(start, length);
  }
  return {};
}

String DecodeName(std::string_view bytes, uint32_t platformId, uint32_t encodingId) {
  // Names of the Unicode and Windows platforms are UTF-16 big-endian whatever the encoding
  // id says (symbol fonts use id 0); only the old Macintosh names are single-byte text.
  if (platformId == 0 || platformId == 3 || encodingId == 1) {
    String text;
    // Bytes are taken in pairs and an odd last byte is dropped: five bytes give two characters.
    for (size_t i = 0; i + 1 < bytes.size(); i += 2)
      text += char16_t((uint8_t(bytes[i]) << 8) | uint8_t(bytes[i + 1]));
    return text;
  }
  return platform::DecodeCodePage(platform::SystemAnsiCodePage(), bytes);
}

// Strips control characters as well as blanks, so a name made only of these becomes empty and the
// caller skips it.
String Trim(StringView text) {
  size_t first = 0, last = text.size();
  while (first < last && text[first] <= u' ') ++first;
  while (last > first && text[last - 1] <= u' ') --last;
  return String(text.substr(first, last - first));
}

bool SameName(StringView a, StringView b) { return platform::ToLower(a) == platform::ToLower(b); }

}  // namespace

void AddFontFileFaces(std::string_view data, const String& path, std::vector<TFontFileFace>& faces,
                      std::vector<TFontFileEntry>& files) {
  // Where each font starts, with its index in the file.
  std::vector<std::pair<size_t, int32_t>> fonts;
  if (HasFontSignature(data, 0)) {
    fonts.push_back({0, 0});
  } else if (data.substr(0, 4) == "ttcf") {
    uint32_t count = 0;
    if (!ReadU32(data, 8, count)) return;
    std::unordered_set<uint32_t> seen;
    for (uint32_t i = 0; i < count; ++i) {
      uint32_t offset = 0;
      if (!ReadU32(data, 12 + size_t(i) * 4, offset)) break;  // the count is larger than the file
      // A damaged count reads font bytes as offsets; one font is never listed twice.
      if (seen.insert(offset).second) fonts.push_back({offset, int32_t(i)});
    }
  }
  for (const auto& [offset, index] : fonts) {
    // Offsets from a collection header are unchecked until here. A skipped font does not shift the
    // others, as `index` is the position in the header.
    if (!HasFontSignature(data, offset)) continue;
    std::vector<String> names;
    uint8_t style = 0;
    if (!ReadFontFileNames(data, offset, names, style)) continue;
    const uint16_t embedding = ReadFontEmbeddingBits(data, offset);
    for (String& name : names) {
      // The face must be added before its entry: the size of `files` at this moment is the index
      // the entry is about to get.
      faces.push_back({std::move(name), int32_t(files.size())});
      files.push_back({path, index, style, embedding, false});
    }
  }
}

namespace {

// Sorts the faces and gives every name all four styles: a missing style repeats the file of
// the lowest style the name has.
void CompleteStyles(std::vector<TFontFileFace>& faces, std::vector<TFontFileEntry>& files) {
  auto byName = [](const TFontFileFace& a, const TFontFileFace& b) {
    return platform::ToLower(a.Name) < platform::ToLower(b.Name);
  };
  // Equal names must end up adjacent for the grouping below. A stable sort also keeps them in scan
  // order, which decides between files of the same style.
  std::stable_sort(faces.begin(), faces.end(), byName);
  std::vector<TFontFileFace> complete;
  for (size_t first = 0; first < faces.size();) {
    size_t end = first + 1;
    while (end < faces.size() && SameName(faces[end].Name, faces[first].Name)) ++end;
    std::array<bool, 4> present{};
    int32_t lowest = faces[first].File;
    for (size_t i = first; i < end; ++i) {
      const uint8_t style = files[size_t(faces[i].File)].Style;
      // The style is a safe index here because ReadFontFileNames masks it to 0-3.
      present[style] = true;
      // Strictly lower, so the first file scanned wins a tie. With only bold (1) and bold italic
      // (3) present, regular and italic both repeat the bold file.
      if (style < files[size_t(lowest)].Style) lowest = faces[i].File;
      complete.push_back(faces[i]);
    }
    for (uint8_t style = 0; style < 4; ++style) {
      if (present[style]) continue;
      TFontFileEntry copy = files[size_t(lowest)];
      copy.Style = style;
      copy.StandIn = true;
      complete.push_back({faces[first].Name, int32_t(files.size())});
      files.push_back(std::move(copy));
    }
    first = end;
  }
  faces = std::move(complete);
}

}  // namespace

uint16_t ReadFontEmbeddingBits(std::string_view data, size_t offset) {
  const std::string_view os2 = FindTable(data, offset, "OS/2");
  uint32_t bits = 0;
  // A missing or short table makes the read fail, which gives 0.
  return ReadU16(os2, 8, bits) ? uint16_t(bits) : uint16_t(0);
}

bool ReadFontFileNames(std::string_view data, size_t offset, std::vector<String>& names, uint8_t& style) {
  names.clear();
  const std::string_view name = FindTable(data, offset, "name");
  uint32_t count = 0, stringOffset = 0;
  if (!ReadU16(name, 2, count) || !ReadU16(name, 4, stringOffset)) return false;
  for (uint32_t i = 0; i < count; ++i) {
    const size_t record = 6 + size_t(i) * 12;
    uint32_t platformId = 0, encodingId = 0, nameId = 0, length = 0, start = 0;
    // The last field of the 12-byte record is read first: if it is there, so is the rest, and the
    // four reads below need no check.
    if (!ReadU16(name, record + 10, start)) break;
    ReadU16(name, record, platformId);
    ReadU16(name, record + 2, encodingId);
    ReadU16(name, record + 6, nameId);
    ReadU16(name, record + 8, length);
    if (nameId != 1 || length == 0) continue;
    // String positions count from the storage area, which itself starts `stringOffset` bytes into
    // the table.
    const size_t at = size_t(stringOffset) + start;
    if (at > name.size() || name.size() - at < length) continue;
    String text = Trim(DecodeName(name.substr(at, length), platformId, encodingId));
    if (text.empty()) continue;
    // A font usually repeats its family name for several platforms and languages; without this
    // check each repeat would become a face of its own.
    if (std::none_of(names.begin(), names.end(), [&](const String& known) { return SameName(known, text); }))
      names.push_back(std::move(text));
  }
  if (names.empty()) return false;
  const std::string_view head = FindTable(data, offset, "head");
  uint32_t macStyle = 0;
  if (head.size() < 46 || !ReadU16(head, 44, macStyle)) return false;
  // Bit 0 is bold and bit 1 italic, so the two low bits match the FontFileStyle values: 3 is bold
  // italic.
  style = uint8_t(macStyle & 3);
  return true;
}

void ScanFontFileList(const std::vector<String>& paths, std::vector<TFontFileFace>& faces,
                      std::vector<TFontFileEntry>& files) {
  faces.clear();
  files.clear();
  for (const String& path : paths) {
    platform::TMappedFile file = platform::TMappedFile::Open(path);
    if (file.IsOpen()) AddFontFileFaces(file.View(), path, faces, files);
  }
  // Runs once, after the last file, because a style one file lacks may come from a later one.
  CompleteStyles(faces, files);
}

void ScanFontFiles(std::vector<TFontFileFace>& faces, std::vector<TFontFileEntry>& files) {
  ScanFontFileList(platform::ListFontFiles(), faces, files);
}

}  // namespace qlx

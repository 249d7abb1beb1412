// The font files behind the installed faces, for exporters that embed fonts: every family
// name each file declares, with the style of the file, and for each face the four styles
// (regular, bold, italic, bold italic), the missing ones standing in with the face's most
// regular file. Font files are read defensively: whatever does not check out is skipped.
#pragma once

#include "platform/Types.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace qlx {

namespace FontFileStyle {
inline constexpr uint8_t Regular = 0;
inline constexpr uint8_t Bold = 1;
inline constexpr uint8_t Italic = 2;
inline constexpr uint8_t BoldItalic = 3;
}  // namespace FontFileStyle

struct TFontFileEntry {
  String Path;
  int32_t FaceIndex = 0;  // the font within a collection file
  uint8_t Style = FontFileStyle::Regular;
  // The licence's embedding bits (OS/2 fsType; 0 when the table is missing).
  uint16_t EmbeddingBits = 0;
  // A style the family lacks, standing in with another style's file.
  bool StandIn = false;
  friend bool operator==(const TFontFileEntry&, const TFontFileEntry&) = default;
};

struct TFontFileFace {
  String Name;       // a family name the file declares
  int32_t File = 0;  // index into the file list
  friend bool operator==(const TFontFileFace&, const TFontFileFace&) = default;
};

// Scans every installed font file (see platform::ListFontFiles).
void ScanFontFiles(std::vector<TFontFileFace>& faces, std::vector<TFontFileEntry>& files);
// The same for given files. Faces come out sorted by name without regard to case, each name
// with one face of every style.
void ScanFontFileList(const std::vector<String>& paths, std::vector<TFontFileFace>& faces,
                      std::vector<TFontFileEntry>& files);

// Appends the faces of one file's bytes (a single font or each font of a collection), one
// file entry per name, unsorted and without the missing styles.
void AddFontFileFaces(std::string_view data, const String& path, std::vector<TFontFileFace>& faces,
                      std::vector<TFontFileEntry>& files);

// Whether the licence bits let a document carry the font's outlines: not with a restricted
// licence (0x0002) nor with bitmap-only embedding (0x0200).
inline bool FontEmbeddingAllowed(uint16_t bits) { return (bits & 0x0202) == 0; }
// The OS/2 fsType of the font whose table directory starts at `offset`; 0 without the table.
uint16_t ReadFontEmbeddingBits(std::string_view data, size_t offset);

// The family names (name id 1, trimmed, each once) and the style of the font whose table
// directory starts at `offset` in a font file; false when the font cannot be read.
bool ReadFontFileNames(std::string_view data, size_t offset, std::vector<String>& names, uint8_t& style);

}  // namespace qlx

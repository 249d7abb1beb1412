// What the font catalog and the font objects share inside the backend: the per-thread
// FreeType library, an owned face, and the reading of a face's name, character sets and
// pitch-and-family from its own tables. Internal to platform/posix.
#pragma once

#include "platform/Fonts.h"
#include "platform/MappedFile.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <memory>
#include <string>

namespace qlx::platform::fontbackend {

// One FreeType library per thread (fonts are a GUI-thread service). Faces keep a share of
// it, so the library outlives every face made from it. The hinter keeps FreeType's default
// mode, which hints only vertically: advances stay the rounded design widths, which is
// what the metric-compatible faces were built to match, and what the toolkit draws with.
std::shared_ptr<FT_LibraryRec_> ThreadLibrary();

// The facts of a face that enumeration reports and the text metrics repeat.
struct TFaceTraits {
  String FamilyName;  // the legacy family name (name id 1), at most 31 characters
  std::vector<uint8_t> CharSets;
  bool IsSymbol = false;
  bool FixedPitch = false;
  uint8_t Family = FontFamily::DontCare;
  bool TrueTypeOutlines = false;
  int32_t Weight = kFontWeightNormal;
  bool Italic = false;

  uint8_t PitchAndFamily() const;            // description form
  uint8_t TextMetricPitchAndFamily() const;  // text-metric form
};

// An opened face and the library it came from.
class TFace {
 public:
  // nullptr when the file cannot be opened, is not a font, or is not scalable.
  static std::unique_ptr<TFace> Open(const std::string& utf8Path, int32_t index);
  // The same, shared with every live font of that file and face: opening a face parses its
  // tables, which costs far more than a new size of a face already open. Each font keeps
  // its own size object.
  static std::shared_ptr<TFace> OpenShared(const std::string& utf8Path, int32_t index);
  // Forgets the shared faces (fonts keep theirs), after font files changed.
  static void ForgetShared();
  ~TFace();
  TFace(const TFace&) = delete;
  TFace& operator=(const TFace&) = delete;

  FT_Face Get() const { return Face; }
  // The raw bytes of a table (tag 0: the whole file); nullopt when absent or unreadable.
  std::optional<Bytes> Table(uint32_t tag) const;
  bool HasTable(uint32_t tag) const;
  // Read on first use.
  const TFaceTraits& Traits() const;

 private:
  TFace(std::shared_ptr<FT_LibraryRec_> library, std::shared_ptr<const TMappedFile> file, FT_Face face);
  std::shared_ptr<FT_LibraryRec_> Library;
  // The face reads its file from this mapping, shared with the other readers of the file.
  std::shared_ptr<const TMappedFile> File;
  FT_Face Face = nullptr;
  mutable std::unique_ptr<TFaceTraits> CachedTraits;
};

TFaceTraits ReadFaceTraits(const TFace& face);
// A face name as the classic system keeps it: trailing blanks dropped, at most 31 characters.
String CutFaceName(String name);

// Forgets the kerning pairs read from font files (after the installed fonts changed).
void ClearKerningCache();

// Case-insensitive comparison of face names, as the classic system compares them.
bool SameFaceName(StringView a, StringView b);
bool FaceNameLess(StringView a, StringView b);

// Round-to-nearest a * b / c with halves away from zero; 0 when c is 0.
int32_t MulDivRound(int64_t a, int64_t b, int64_t c);

}  // namespace qlx::platform::fontbackend

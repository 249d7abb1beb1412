/*
 * Opens scalable font faces with FreeType and derives their family name, character sets, pitch,
 * family class, weight and slant. OpenShared looks in a cache and falls back to Open, which joins
 * the thread's library with a shared file mapping; Traits reads the derived properties on first
 * use. The library and both caches are kept per thread. Each face holds its own reference to the
 * library and the mapping, so it can outlive its cache entry. The name comparisons and the scaling
 * at the end use none of this state.
 */
#include "platform/posix/FontBackend.h"

#include "platform/Unicode.h"
#include "platform/posix/SfntTables.h"

#include FT_SFNT_NAMES_H
#include FT_TRUETYPE_IDS_H
#include FT_TRUETYPE_TABLES_H

#include <unicode/uchar.h>

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <limits>
#include <map>

namespace qlx::platform::fontbackend {

// The initializer runs once per thread, so a failed start leaves null for the rest of that thread
// and Open then returns null each time. The library is shut down when the thread's reference and
// those of all its faces are gone.
std::shared_ptr<FT_LibraryRec_> ThreadLibrary() {
  thread_local std::shared_ptr<FT_LibraryRec_> library = [] {
    FT_Library raw = nullptr;
    if (FT_Init_FreeType(&raw) != 0) return std::shared_ptr<FT_LibraryRec_>();
    return std::shared_ptr<FT_LibraryRec_>(raw, [](FT_Library l) { FT_Done_FreeType(l); });
  }();
  return library;
}

// --- TFace ------------------------------------------------------------------------------

namespace {
// Weak pointers let a face close once nobody uses it. The index is part of the key because one
// collection file can hold several faces.
std::map<std::pair<std::string, int32_t>, std::weak_ptr<TFace>>& SharedFaces() {
  thread_local std::map<std::pair<std::string, int32_t>, std::weak_ptr<TFace>> faces;
  return faces;
}

// The faces opened last stay open even while no font uses them: layout drops and makes
// fonts of the same few faces all the time.
constexpr size_t kKeptFaces = 8;
// Ordered by opening, not by last use: a cache hit in OpenShared does not move a face to the back.
std::deque<std::shared_ptr<TFace>>& RecentFaces() {
  thread_local std::deque<std::shared_ptr<TFace>> faces;
  return faces;
}
}  // namespace

TFace::TFace(std::shared_ptr<FT_LibraryRec_> library, std::shared_ptr<const TMappedFile> file, FT_Face face)
    : Library(std::move(library)), File(std::move(file)), Face(face) {}

TFace::~TFace() {
  // This runs before the members are destroyed, so the library and the mapped bytes that FreeType
  // reads from are still there.
  if (Face) FT_Done_Face(Face);
}

std::unique_ptr<TFace> TFace::Open(const std::string& utf8Path, int32_t index) {
  auto library = ThreadLibrary();
  // FreeType gives other meanings to indexes outside this range: a negative one only asks for the
  // number of faces, and the bits from 16 up select a named instance of a variable font.
  if (!library || index < 0 || index > 0xFFFF) return nullptr;
  std::shared_ptr<const TMappedFile> file = TMappedFile::Shared(Utf8ToUtf16(utf8Path));
  if (!file || file->Size() > size_t(std::numeric_limits<FT_Long>::max())) return nullptr;
  FT_Face face = nullptr;
  if (FT_New_Memory_Face(library.get(), file->Data(), FT_Long(file->Size()), index, &face) != 0) return nullptr;
  // From here on `owned` closes the face on the early return below.
  auto owned = std::unique_ptr<TFace>(new TFace(std::move(library), std::move(file), face));
  // Bitmap faces cannot be scaled to the sizes layout measures at.
  if (!FT_IS_SCALABLE(face) || face->units_per_EM == 0 || face->num_glyphs <= 0) return nullptr;
  // FreeType selects a Unicode map by itself when it opens a face, so null means that it found
  // none. Without a symbol map either, the first map is taken.
  if (!face->charmap && face->num_charmaps > 0) {
    // No Unicode map: symbol faces map their characters at U+F020-U+F0FF.
    if (FT_Select_Charmap(face, FT_ENCODING_MS_SYMBOL) != 0) FT_Set_Charmap(face, face->charmaps[0]);
  }
  return owned;
}

std::shared_ptr<TFace> TFace::OpenShared(const std::string& utf8Path, int32_t index) {
  auto& cache = SharedFaces();
  const auto key = std::pair(utf8Path, index);
  if (auto found = cache.find(key); found != cache.end()) {
    // An entry whose face has closed cannot be locked and is treated like a missing one.
    if (auto face = found->second.lock()) return face;
  }
  std::shared_ptr<TFace> face = Open(utf8Path, index);
  // A failure is not remembered, so the next request tries the file again.
  if (!face) return nullptr;
  auto& recent = RecentFaces();
  recent.push_back(face);
  // The ninth face opened pushes out the first, which closes here unless a font still holds it.
  // The sweep comes afterwards so that it also removes the entry of a face closed just now.
  if (recent.size() > kKeptFaces) recent.pop_front();
  std::erase_if(cache, [](const auto& entry) { return entry.second.expired(); });
  cache[key] = face;
  return face;
}

// Faces still in use stay valid through their holders, but the next request opens the file anew.
// Only the calling thread's caches are emptied.
void TFace::ForgetShared() {
  SharedFaces().clear();
  RecentFaces().clear();
}

const TFaceTraits& TFace::Traits() const {
  // ReadFaceTraits must not call Traits on the same face, or the two would recurse without end.
  if (!CachedTraits) CachedTraits = std::make_unique<TFaceTraits>(ReadFaceTraits(*this));
  return *CachedTraits;
}

// With no buffer the first call only asks for the length; the second fetches the data. A missing
// table gives nullopt, a table of length 0 gives empty bytes.
std::optional<Bytes> TFace::Table(uint32_t tag) const {
  FT_ULong length = 0;
  if (FT_Load_Sfnt_Table(Face, tag, 0, nullptr, &length) != 0) return std::nullopt;
  // A table directory can claim more than the file holds; never allocate for that.
  if (Face->stream && length > Face->stream->size) return std::nullopt;
  Bytes bytes(length, '\0');
  if (length > 0 &&
      FT_Load_Sfnt_Table(Face, tag, 0, reinterpret_cast<FT_Byte*>(bytes.data()), &length) != 0)
    return std::nullopt;
  return bytes;
}

bool TFace::HasTable(uint32_t tag) const {
  FT_ULong length = 0;
  return FT_Load_Sfnt_Table(Face, tag, 0, nullptr, &length) == 0;
}

// --- names ------------------------------------------------------------------------------

constexpr size_t kMaxFaceName = 31;

String CutFaceName(String name) {
  while (!name.empty() && (name.back() == u' ' || name.back() == 0)) name.pop_back();
  if (name.size() > kMaxFaceName) {
    name.resize(kMaxFaceName);
    // The cut may fall inside a surrogate pair. If its first half is the 31st unit, that half is
    // dropped and 30 units remain.
    if (name.back() >= 0xD800 && name.back() <= 0xDBFF) name.pop_back();
  }
  return name;
}

namespace {

String DecodeUtf16Be(const FT_Byte* data, FT_UInt length) {
  String text;
  // The bytes 0x00 0x41 become "A"; an odd byte at the end is ignored.
  for (FT_UInt i = 0; i + 1 < length; i += 2) text.push_back(char16_t((data[i] << 8) | data[i + 1]));
  return text;
}

// The legacy family name (name id 1) the classic system groups faces by: the Windows
// record in US English first, then any Windows record, then the Mac Roman one.
String ReadFamilyName(FT_Face face) {
  int bestScore = -1;
  String best;
  const FT_UInt count = FT_Get_Sfnt_Name_Count(face);
  for (FT_UInt i = 0; i < count; ++i) {
    FT_SfntName name;
    if (FT_Get_Sfnt_Name(face, i, &name) != 0 || name.name_id != TT_NAME_ID_FONT_FAMILY ||
        name.string_len == 0)
      continue;
    // Records of other platforms keep this score and so can never win.
    int score = -1;
    String text;
    if (name.platform_id == TT_PLATFORM_MICROSOFT) {
      score = name.language_id == TT_MS_LANGID_ENGLISH_UNITED_STATES ? 3 : 2;
      text = DecodeUtf16Be(name.string, name.string_len);
    } else if (name.platform_id == TT_PLATFORM_MACINTOSH && name.encoding_id == TT_MAC_ID_ROMAN) {
      score = 1;
      text = Widen(std::string_view(reinterpret_cast<const char*>(name.string), name.string_len));
    } else if (name.platform_id == TT_PLATFORM_APPLE_UNICODE) {
      score = 1;
      text = DecodeUtf16Be(name.string, name.string_len);
    }
    // A strict comparison keeps the first of equal records: a second Windows record scoring 2 does
    // not replace the first, while the US English one with 3 does.
    if (score > bestScore && !text.empty()) {
      bestScore = score;
      best = std::move(text);
    }
  }
  // FreeType's own family name serves when no record was usable.
  if (best.empty() && face->family_name) best = Utf8ToUtf16(face->family_name);
  return CutFaceName(std::move(best));
}

// --- character sets and families ----------------------------------------------------------

struct TCodePageBit {
  // Position in the first code page word of the OS/2 table.
  int Bit;
  uint8_t CharSet;
};
// The order here is the order of the result: a face with bits 0 and 2 set lists Ansi before
// Russian.
constexpr TCodePageBit kCodePageBits[] = {
    {0, FontCharSet::Ansi},     {1, FontCharSet::EastEurope}, {2, FontCharSet::Russian},
    {3, FontCharSet::Greek},    {4, FontCharSet::Turkish},    {5, FontCharSet::Hebrew},
    {6, FontCharSet::Arabic},   {7, FontCharSet::Baltic},     {8, FontCharSet::Vietnamese},
    {16, FontCharSet::Thai},    {17, FontCharSet::ShiftJis},  {18, FontCharSet::Gb2312},
    {19, FontCharSet::Hangul},  {20, FontCharSet::ChineseBig5}, {21, FontCharSet::Johab},
};

const TT_OS2* Os2Table(FT_Face face) {
  auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
  // FreeType marks an absent OS/2 table with version 0xFFFF, so a pointer alone does not prove
  // that there is one.
  return os2 && os2->version != 0xFFFF ? os2 : nullptr;
}

// A face that maps its characters only at U+F020-U+F0FF is a symbol face even when its
// map is labelled Unicode.
bool CoversOnlySymbolArea(FT_Face face) {
  if (!face->charmap || face->charmap->encoding != FT_ENCODING_UNICODE) return false;
  FT_UInt glyph = 0;
  bool any = false;
  // Glyph 0 marks the end of the map. Codes up to the blank are skipped, as they say nothing about
  // the kind of face, and the first other code outside the symbol area ends the walk, which keeps
  // it short for ordinary text faces.
  for (FT_ULong code = FT_Get_First_Char(face, &glyph); glyph != 0;
       code = FT_Get_Next_Char(face, code, &glyph)) {
    if (code <= 0x20) continue;
    if (code < 0xF020 || code > 0xF0FF) return false;
    any = true;
  }
  return any;
}

bool IsSymbolFace(const TFace& face) {
  // FreeType has already read the encoding records; no need to load the whole table.
  std::vector<sfnt::TCmapEncoding> encodings;
  FT_Face ft = face.Get();
  for (FT_Int i = 0; i < ft->num_charmaps; ++i)
    encodings.push_back({ft->charmaps[i]->platform_id, ft->charmaps[i]->encoding_id, 0});
  // The encoding records are tested first because walking the character map costs more.
  return sfnt::HasOnlySymbolCmap(encodings) || CoversOnlySymbolArea(ft);
}

// The family class from the PANOSE classification, else from the IBM family class.
uint8_t ReadFamily(const TT_OS2* os2, bool fixedPitch, bool symbol) {
  // Fixed pitch outranks any classification in the tables.
  if (fixedPitch) return FontFamily::Modern;
  if (os2) {
    const uint8_t kind = os2->panose[0];
    const uint8_t serif = os2->panose[1];
    if (kind == 3) return FontFamily::Script;
    if (kind == 4 || kind == 5) return FontFamily::Decorative;
    // A serif value of 0 or 1 names no style, so such a face goes on to the IBM class below.
    if (kind == 2) {
      if (serif >= 11 && serif <= 15) return FontFamily::Swiss;  // sans, flared, rounded
      if (serif >= 2 && serif <= 10) return FontFamily::Roman;
    }
    // The high byte is the class and the low byte the subclass: 0x0802 gives 8, Swiss.
    switch (os2->sFamilyClass >> 8) {
      case 1: case 2: case 3: case 4: case 5: case 7: return FontFamily::Roman;
      case 8: return FontFamily::Swiss;
      case 9: case 12: return FontFamily::Decorative;
      case 10: return FontFamily::Script;
      default: break;
    }
  }
  return symbol ? FontFamily::Decorative : FontFamily::DontCare;
}

}  // namespace

uint8_t TFaceTraits::PitchAndFamily() const {
  return uint8_t((FixedPitch ? FontPitch::Fixed : FontPitch::Variable) | Family);
}

uint8_t TFaceTraits::TextMetricPitchAndFamily() const {
  uint8_t value = TextMetricPitch::Vector | Family;
  // The bit is set for faces whose pitch is not fixed.
  if (!FixedPitch) value |= TextMetricPitch::VariablePitch;
  value |= TrueTypeOutlines ? TextMetricPitch::TrueType : TextMetricPitch::Device;
  return value;
}

TFaceTraits ReadFaceTraits(const TFace& face) {
  FT_Face ft = face.Get();
  const TT_OS2* os2 = Os2Table(ft);
  const auto* post = static_cast<const TT_Postscript*>(FT_Get_Sfnt_Table(ft, FT_SFNT_POST));
  TFaceTraits traits;
  // IsSymbol and FixedPitch must be set before Family, which is derived from both.
  traits.FamilyName = ReadFamilyName(ft);
  traits.IsSymbol = IsSymbolFace(face);
  // Any one of three sources is enough. The PANOSE digit 9 means monospaced only for kind 2, Latin
  // text; in other kinds that position has another meaning.
  traits.FixedPitch = FT_IS_FIXED_WIDTH(ft) || (post && post->isFixedPitch != 0) ||
                      (os2 && os2->panose[0] == 2 && os2->panose[3] == 9);
  traits.Family = ReadFamily(os2, traits.FixedPitch, traits.IsSymbol);
  traits.TrueTypeOutlines = FT_IS_SFNT(ft) && face.HasTable(FontTableTag('g', 'l', 'y', 'f'));
  if (traits.IsSymbol) {
    traits.CharSets.push_back(FontCharSet::Symbol);
  } else {
    // The code page bits exist only from version 1 of the table on; older tables end up with Ansi,
    // so the list is never empty.
    if (os2 && os2->version >= 1) {
      for (const TCodePageBit& entry : kCodePageBits)
        if (os2->ulCodePageRange1 & (1UL << entry.Bit)) traits.CharSets.push_back(entry.CharSet);
    }
    if (traits.CharSets.empty()) traits.CharSets.push_back(FontCharSet::Ansi);
  }
  // A weight of 0 or above 1000 is ignored, and the style flag then decides between bold and
  // normal.
  if (os2 && os2->usWeightClass >= 1 && os2->usWeightClass <= 1000) traits.Weight = os2->usWeightClass;
  else traits.Weight = (ft->style_flags & FT_STYLE_FLAG_BOLD) ? kFontWeightBold : kFontWeightNormal;
  traits.Italic = (ft->style_flags & FT_STYLE_FLAG_ITALIC) != 0;
  return traits;
}

// --- comparison and arithmetic -------------------------------------------------------------

namespace {
// Folds one UTF-16 unit to one unit, so lengths never change. Surrogates stay as they are, which
// means characters outside the basic plane are compared exactly.
char16_t Fold(char16_t c) { return static_cast<char16_t>(u_foldCase(c, U_FOLD_CASE_DEFAULT)); }
}  // namespace

bool SameFaceName(StringView a, StringView b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (Fold(a[i]) != Fold(b[i])) return false;
  return true;
}

// Folds like SameFaceName, so two names that are equal there are never less than each other here.
// A name that begins another sorts first: "Arial" comes before "Arial Black".
bool FaceNameLess(StringView a, StringView b) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    const char16_t x = Fold(a[i]);
    const char16_t y = Fold(b[i]);
    if (x != y) return x < y;
  }
  return a.size() < b.size();
}

// Rounds halves away from zero: 7 * 1 / 2 gives (7 + 1) / 2 = 4, and -7 * 1 / 2 gives -4. A
// divisor of 0 gives 0. Callers must keep the product within 64 bits and the result within 32.
int32_t MulDivRound(int64_t a, int64_t b, int64_t c) {
  if (c == 0) return 0;
  const int64_t product = a * b;
  // The sign is set aside because adding half the divisor rounds correctly only for magnitudes.
  const bool negative = (product < 0) != (c < 0);
  const int64_t magnitude = (std::llabs(product) + std::llabs(c) / 2) / std::llabs(c);
  return static_cast<int32_t>(negative ? -magnitude : magnitude);
}

}  // namespace qlx::platform::fontbackend

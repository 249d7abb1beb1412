// The installed faces, found through fontconfig's cache and grouped by the legacy family
// name (so "DejaVu Sans Condensed" is its own face, as the classic system shows it), and the
// resolution of a face name to a file. Listing opens no font file: start-up would otherwise
// read the tables of every installed face; a face's character sets and class are read from
// its file when first asked for.
#include "platform/Fonts.h"

#include "platform/Unicode.h"
#include "platform/posix/FontBackend.h"
#include "platform/posix/FontFallback.h"
#include "platform/posix/GlyphCache.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <mutex>
#include <optional>
#include <string_view>
#include <sys/stat.h>
#include <tuple>

namespace qlx::platform {

using fontbackend::FaceNameLess;
using fontbackend::SameFaceName;

namespace {

struct TStyleFile {
  String Path;
  int32_t Index = 0;
  int32_t Weight = kFontWeightNormal;
  bool Italic = false;
  // An OpenType or TrueType file, whose tables give the line metrics and the font embedded in
  // printed files; a family installed in that form and as Type 1 is read from the former.
  bool Sfnt = true;
};

struct TCatalog {
  std::vector<TFontFace> Faces;               // sorted by name without regard to case
  std::vector<std::vector<TStyleFile>> Styles;  // parallel to Faces

  // The index of the face with this name, or -1.
  ptrdiff_t Find(StringView name) const {
    auto found = std::lower_bound(Faces.begin(), Faces.end(), name,
                                  [](const TFontFace& f, StringView n) { return FaceNameLess(f.Name, n); });
    if (found == Faces.end() || !SameFaceName(found->Name, name)) return -1;
    return found - Faces.begin();
  }

  // The index of the face that owns this file, or -1.
  ptrdiff_t FindFile(const String& path, int32_t index) const {
    for (size_t f = 0; f < Styles.size(); ++f)
      for (const TStyleFile& style : Styles[f])
        if (style.Path == path && style.Index == index) return static_cast<ptrdiff_t>(f);
    return -1;
  }
};

std::mutex gCatalogMutex;
std::shared_ptr<const TCatalog> gCatalog;

bool FontconfigReady() {
  static const bool ready = FcInit() == FcTrue;
  return ready;
}

struct TListedFile {
  String Path;
  int32_t Index = 0;
  int FcWeight = FC_WEIGHT_REGULAR;
  int FcSlant = FC_SLANT_ROMAN;
  String Family;  // the legacy family name
  bool Symbol = false;
  bool Mono = false;
  bool Sfnt = true;
};

// Fontconfig lists the typographic family (name id 16 or 21) before the legacy one (name id
// 1) that the classic system groups faces by, so the last English family is the legacy one.
String LegacyFamilyOf(FcPattern* font) {
  FcChar8* family = nullptr;
  FcChar8* lang = nullptr;
  String chosen;
  bool chosenEnglish = false;
  for (int n = 0; FcPatternGetString(font, FC_FAMILY, n, &family) == FcResultMatch; ++n) {
    const bool english = FcPatternGetString(font, FC_FAMILYLANG, n, &lang) == FcResultMatch &&
                         std::string_view(reinterpret_cast<const char*>(lang)).starts_with("en");
    if (english || !chosenEnglish) {
      chosen = Utf8ToUtf16(reinterpret_cast<const char*>(family));
      chosenEnglish = chosenEnglish || english;
    }
  }
  return fontbackend::CutFaceName(std::move(chosen));
}

// A face whose map is labelled Unicode but holds only U+F020-U+F0FF (besides controls and
// the space) is a symbol face as much as one with a symbol map.
bool ListedOnlyInSymbolArea(FcPattern* font) {
  FcCharSet* chars = nullptr;
  if (FcPatternGetCharSet(font, FC_CHARSET, 0, &chars) != FcResultMatch || !chars) return false;
  FcChar32 low = 0, inArea = 0;
  for (FcChar32 c = 0; c <= 0x20; ++c) low += FcCharSetHasChar(chars, c) ? 1 : 0;
  for (FcChar32 c = 0xF020; c <= 0xF0FF; ++c) inArea += FcCharSetHasChar(chars, c) ? 1 : 0;
  return inArea > 0 && FcCharSetCount(chars) - low == inArea;
}

// Every outline face fontconfig knows, regular styles first, so that the first face seen
// of a family (which fixes its reported character set and pitch) is its regular one.
std::vector<TListedFile> ListOutlineFiles() {
  std::vector<TListedFile> files;
  if (!FontconfigReady()) return files;
  FcPattern* pattern = FcPatternCreate();
  FcObjectSet* objects = FcObjectSetBuild(FC_FILE, FC_INDEX, FC_OUTLINE, FC_SCALABLE, FC_WEIGHT, FC_SLANT,
                                          FC_FAMILY, FC_FAMILYLANG, FC_SYMBOL, FC_SPACING, FC_CHARSET,
                                          FC_FONTFORMAT, nullptr);
  FcFontSet* set = FcFontList(nullptr, pattern, objects);
  FcObjectSetDestroy(objects);
  FcPatternDestroy(pattern);
  if (!set) return files;
  for (int i = 0; i < set->nfont; ++i) {
    FcPattern* font = set->fonts[i];
    FcChar8* file = nullptr;
    FcBool outline = FcFalse;
    FcBool scalable = FcFalse;
    TListedFile listed;
    int index = 0;
    if (FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch) continue;
    FcPatternGetBool(font, FC_OUTLINE, 0, &outline);
    FcPatternGetBool(font, FC_SCALABLE, 0, &scalable);
    if (!outline || !scalable) continue;
    FcPatternGetInteger(font, FC_INDEX, 0, &index);
    // Named instances of variable fonts carry the instance in the high bits; the default
    // instance stands for the file.
    if (index < 0 || (index >> 16) != 0) continue;
    FcPatternGetInteger(font, FC_WEIGHT, 0, &listed.FcWeight);
    FcPatternGetInteger(font, FC_SLANT, 0, &listed.FcSlant);
    listed.Path = Utf8ToUtf16(reinterpret_cast<const char*>(file));
    listed.Index = index;
    listed.Family = LegacyFamilyOf(font);
    FcBool symbol = FcFalse;
    FcPatternGetBool(font, FC_SYMBOL, 0, &symbol);
    listed.Symbol = symbol == FcTrue || ListedOnlyInSymbolArea(font);
    int spacing = FC_PROPORTIONAL;
    FcPatternGetInteger(font, FC_SPACING, 0, &spacing);
    listed.Mono = spacing == FC_MONO || spacing == FC_CHARCELL;
    FcChar8* format = nullptr;
    if (FcPatternGetString(font, FC_FONTFORMAT, 0, &format) == FcResultMatch && format) {
      const std::string_view named = reinterpret_cast<const char*>(format);
      listed.Sfnt = named == "TrueType" || named == "CFF";
    }
    files.push_back(std::move(listed));
  }
  FcFontSetDestroy(set);
  std::sort(files.begin(), files.end(), [](const TListedFile& a, const TListedFile& b) {
    return std::tuple(std::abs(a.FcWeight - FC_WEIGHT_REGULAR), a.FcSlant, !a.Sfnt, a.Path, a.Index) <
           std::tuple(std::abs(b.FcWeight - FC_WEIGHT_REGULAR), b.FcSlant, !b.Sfnt, b.Path, b.Index);
  });
  return files;
}

// What a face's own tables say, kept across refreshes while its file is unchanged: listing
// the fonts again after a font change then opens only the files that are new or changed.
struct TKnownFace {
  bool Read = false;
  int64_t ModifiedNs = 0;
  int64_t Size = 0;
  std::optional<fontbackend::TFaceTraits> Traits;  // nullopt: not a usable face
};

std::optional<fontbackend::TFaceTraits> FaceTraits(const String& filePath, int32_t faceIndex) {
  static std::mutex knownMutex;
  static std::map<std::pair<String, int32_t>, TKnownFace> known;
  std::lock_guard lock(knownMutex);
  const Bytes path = Utf16ToUtf8(filePath);
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return std::nullopt;
  const int64_t modified = int64_t(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
  TKnownFace& entry = known[{filePath, faceIndex}];
  if (entry.Read && entry.ModifiedNs == modified && entry.Size == info.st_size) return entry.Traits;
  entry.Read = true;
  entry.ModifiedNs = modified;
  entry.Size = info.st_size;
  auto face = fontbackend::TFace::Open(path, faceIndex);
  entry.Traits = face ? std::optional(fontbackend::ReadFaceTraits(*face)) : std::nullopt;
  return entry.Traits;
}

std::shared_ptr<const TCatalog> BuildCatalog() {
  auto catalog = std::make_shared<TCatalog>();
  std::map<String, size_t, bool (*)(StringView, StringView)> byName(
      [](StringView a, StringView b) { return FaceNameLess(a, b); });
  std::vector<TFontFace> faces;
  std::vector<std::vector<TStyleFile>> styles;
  for (const TListedFile& listed : ListOutlineFiles()) {
    // Vertical faces ("@" names) are not for documents.
    if (listed.Family.empty() || listed.Family[0] == u'@') continue;
    auto [at, added] = byName.try_emplace(listed.Family, faces.size());
    if (added) {
      TFontFace entry;
      entry.Name = listed.Family;
      entry.IsSymbol = listed.Symbol;
      entry.FixedPitch = listed.Mono;
      entry.FilePath = listed.Path;
      entry.FaceIndex = listed.Index;
      faces.push_back(std::move(entry));
      styles.emplace_back();
    }
    styles[at->second].push_back({listed.Path, listed.Index, FcWeightToOpenType(listed.FcWeight),
                                  listed.FcSlant != FC_SLANT_ROMAN, listed.Sfnt});
  }
  for (const auto& [name, index] : byName) {
    catalog->Faces.push_back(std::move(faces[index]));
    catalog->Styles.push_back(std::move(styles[index]));
  }
  return catalog;
}

std::shared_ptr<const TCatalog> Catalog() {
  std::lock_guard lock(gCatalogMutex);
  if (!gCatalog) gCatalog = BuildCatalog();
  return gCatalog;
}

void ForgetCatalog() {
  {
    std::lock_guard lock(gCatalogMutex);
    gCatalog.reset();
  }
  fontbackend::ClearKerningCache();
  fontbackend::TFace::ForgetShared();
  glyphcache::TGlyphSet::ForgetAll();
  fontfallback::ForgetFallbacks();
}

// Faces that documents name and Linux rarely has, with the installed faces that stand in
// for them, best first, where fontconfig's rules name no substitute. The first group keeps the metrics of the named face exactly.
struct TStandIn {
  const char16_t* Name;
  std::vector<const char16_t*> Candidates;
};
const std::vector<TStandIn>& StandIns() {
  static const std::vector<TStandIn> table = {
      {u"Arial", {u"Liberation Sans", u"Arimo", u"DejaVu Sans"}},
      {u"Helvetica", {u"Liberation Sans", u"Arimo", u"DejaVu Sans"}},
      {u"Arial Narrow", {u"Liberation Sans Narrow", u"Liberation Sans", u"DejaVu Sans Condensed"}},
      {u"Times New Roman", {u"Liberation Serif", u"Tinos", u"DejaVu Serif"}},
      {u"Times", {u"Liberation Serif", u"Tinos", u"DejaVu Serif"}},
      {u"Courier New", {u"Liberation Mono", u"Cousine", u"DejaVu Sans Mono"}},
      {u"Courier", {u"Liberation Mono", u"Cousine", u"DejaVu Sans Mono"}},
      {u"Calibri", {u"Carlito", u"Liberation Sans", u"DejaVu Sans"}},
      {u"Cambria", {u"Caladea", u"Liberation Serif", u"DejaVu Serif"}},
      {u"Arial Unicode MS", {u"DejaVu Sans", u"Liberation Sans"}},
      {u"MS Sans Serif", {u"Liberation Sans", u"DejaVu Sans"}},
      {u"Microsoft Sans Serif", {u"Liberation Sans", u"DejaVu Sans"}},
      {u"MS Serif", {u"Liberation Serif", u"DejaVu Serif"}},
      {u"Verdana", {u"DejaVu Sans", u"Liberation Sans"}},
      {u"Tahoma", {u"DejaVu Sans", u"Liberation Sans"}},
      {u"Segoe UI", {u"DejaVu Sans", u"Liberation Sans"}},
      {u"Trebuchet MS", {u"DejaVu Sans", u"Liberation Sans"}},
      {u"Georgia", {u"Gelasio", u"DejaVu Serif", u"Liberation Serif"}},
      {u"Garamond", {u"EB Garamond", u"Liberation Serif", u"DejaVu Serif"}},
      {u"Book Antiqua", {u"TeX Gyre Pagella", u"P052", u"Liberation Serif"}},
      {u"Palatino Linotype", {u"TeX Gyre Pagella", u"P052", u"Liberation Serif"}},
      {u"Century Gothic", {u"TeX Gyre Adventor", u"URW Gothic", u"DejaVu Sans"}},
      {u"Comic Sans MS", {u"Comic Neue", u"DejaVu Sans"}},
      {u"Lucida Console", {u"DejaVu Sans Mono", u"Liberation Mono"}},
      {u"Consolas", {u"DejaVu Sans Mono", u"Liberation Mono"}},
      // Symbol faces: a face with the common symbols at their Unicode places; the caller
      // maps the private-use codes of symbol documents to those places.
      {u"Symbol", {u"OpenSymbol", u"Standard Symbols PS", u"DejaVu Sans"}},
      {u"Wingdings", {u"OpenSymbol", u"DejaVu Sans"}},
      {u"Wingdings 2", {u"OpenSymbol", u"DejaVu Sans"}},
      {u"Wingdings 3", {u"OpenSymbol", u"DejaVu Sans"}},
      {u"Webdings", {u"OpenSymbol", u"DejaVu Sans"}},
      {u"Marlett", {u"OpenSymbol", u"DejaVu Sans"}},
  };
  return table;
}

// The last resort when nothing else matched: a plain face every Linux desktop has.
const std::vector<const char16_t*> kLastResort = {u"Liberation Sans", u"DejaVu Sans", u"Arimo"};

ptrdiff_t FindStandIn(const TCatalog& catalog, StringView name) {
  for (const TStandIn& entry : StandIns()) {
    if (!SameFaceName(entry.Name, name)) continue;
    for (const char16_t* candidate : entry.Candidates)
      if (ptrdiff_t found = catalog.Find(candidate); found >= 0) return found;
  }
  return -1;
}

// What fontconfig's own rules choose for the name, as a face of the catalog.
ptrdiff_t FindThroughFontconfig(const TCatalog& catalog, StringView name, int32_t weight, bool italic) {
  if (!FontconfigReady() || name.empty()) return -1;
  FcPattern* pattern = FcPatternCreate();
  const Bytes family = Utf16ToUtf8(name);
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcPatternAddInteger(pattern, FC_WEIGHT, FcWeightFromOpenType(std::clamp(weight, 1, 1000)));
  FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  FcPatternDestroy(pattern);
  if (!match) return -1;
  ptrdiff_t found = -1;
  FcChar8* file = nullptr;
  int index = 0;
  if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
    FcPatternGetInteger(match, FC_INDEX, 0, &index);
    found = catalog.FindFile(Utf8ToUtf16(reinterpret_cast<const char*>(file)), index);
  }
  FcPatternDestroy(match);
  return found;
}

// The families fontconfig's rules put in place of `name` (its aliases, such as the
// metric-compatible faces of common document faces), in the order it prefers them, up to the
// generic families that every name falls back on.
std::vector<String> FontconfigAliasFamilies(StringView name) {
  std::vector<String> families;
  FcPattern* pattern = FcPatternCreate();
  const Bytes family = Utf16ToUtf8(name);
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcChar8* value = nullptr;
  for (int i = 0; FcPatternGetString(pattern, FC_FAMILY, i, &value) == FcResultMatch; ++i) {
    const String alias = Utf8ToUtf16(reinterpret_cast<const char*>(value));
    if (SameFaceName(alias, u"sans-serif") || SameFaceName(alias, u"serif") || SameFaceName(alias, u"monospace") ||
        SameFaceName(alias, u"cursive") || SameFaceName(alias, u"fantasy"))
      break;
    if (!SameFaceName(alias, name)) families.push_back(alias);
  }
  FcPatternDestroy(pattern);
  return families;
}

// The installed face fontconfig's own rules choose for a face that is not installed, when
// they name a substitute for it; -1 when they know only their general fallbacks (as under the
// pinned fonts of the tests, which carry no such rules), and the table of stand-ins decides.
ptrdiff_t FindFontconfigAlias(const TCatalog& catalog, StringView name, int32_t weight, bool italic) {
  if (!FontconfigReady() || name.empty()) return -1;
  const ptrdiff_t chosen = FindThroughFontconfig(catalog, name, weight, italic);
  if (chosen < 0) return -1;
  for (const String& alias : FontconfigAliasFamilies(name))
    if (SameFaceName(alias, catalog.Faces[size_t(chosen)].Name)) return chosen;
  return -1;
}

// The file of a face closest to the asked style: the right slant first, then the nearest
// weight, then an OpenType or TrueType file before a Type 1 one. What the face lacks is made up when drawing (synthetic bold or italic).
void ChooseStyle(const std::vector<TStyleFile>& styles, int32_t weight, bool italic,
                 TFontResolution& resolution) {
  bool haveSlant = std::any_of(styles.begin(), styles.end(),
                               [&](const TStyleFile& s) { return s.Italic == italic; });
  const TStyleFile* best = nullptr;
  for (const TStyleFile& style : styles) {
    if (haveSlant && style.Italic != italic) continue;
    if (!best || std::abs(style.Weight - weight) < std::abs(best->Weight - weight) ||
        (std::abs(style.Weight - weight) == std::abs(best->Weight - weight) &&
         std::tuple(!style.Sfnt, style.Path, style.Index) < std::tuple(!best->Sfnt, best->Path, best->Index)))
      best = &style;
  }
  if (!best) return;
  resolution.Found = true;
  resolution.FilePath = best->Path;
  resolution.FaceIndex = best->Index;
  resolution.SyntheticItalic = italic && !best->Italic;
  resolution.SyntheticBold = weight >= 600 && best->Weight < 600;
}

}  // namespace

TFontFaceClass FontFaceClass(const TFontFace& face) {
  TFontFaceClass result;
  if (const std::optional<fontbackend::TFaceTraits> traits = FaceTraits(face.FilePath, face.FaceIndex)) {
    result.CharSets = traits->CharSets;
    result.PitchAndFamily = traits->PitchAndFamily();
    result.TextMetricPitchAndFamily = traits->TextMetricPitchAndFamily();
  } else {
    fontbackend::TFaceTraits listed;
    listed.FixedPitch = face.FixedPitch;
    result.PitchAndFamily = listed.PitchAndFamily();
    result.TextMetricPitchAndFamily = listed.TextMetricPitchAndFamily();
  }
  // The listing decided whether the face is a symbol face; the tables give the rest.
  if (face.IsSymbol) result.CharSets = {FontCharSet::Symbol};
  else std::erase(result.CharSets, FontCharSet::Symbol);
  if (result.CharSets.empty()) result.CharSets.push_back(FontCharSet::Ansi);
  result.CharSet = result.CharSets.front();
  return result;
}

const std::vector<TFontFace>& EnumerateFontFaces() {
  // The catalog stays alive while it is the current one; RefreshFontList documents that it
  // ends the list's life.
  static thread_local std::shared_ptr<const TCatalog> held;
  held = Catalog();
  return held->Faces;
}

std::vector<String> ListFontFiles() {
  std::vector<String> files;
  for (TListedFile& listed : ListOutlineFiles()) files.push_back(std::move(listed.Path));
  std::sort(files.begin(), files.end());
  files.erase(std::unique(files.begin(), files.end()), files.end());
  return files;
}

namespace {

// The files RegisterFontFile added, so that they survive fontconfig reloading its
// configuration (which starts a configuration without them).
std::vector<Bytes>& RegisteredFiles() {
  static std::vector<Bytes> files;
  return files;
}

bool AddApplicationFont(const Bytes& file) {
  return FcConfigAppFontAddFile(nullptr, reinterpret_cast<const FcChar8*>(file.c_str())) == FcTrue;
}

}  // namespace

void RefreshFontList() {
  if (FontconfigReady()) {
    FcConfig* before = FcConfigGetCurrent();
    FcInitBringUptoDate();
    if (FcConfigGetCurrent() != before)
      for (const Bytes& file : RegisteredFiles()) AddApplicationFont(file);
  }
  ForgetCatalog();
}

bool RegisterFontFile(const String& path) {
  if (!FontconfigReady()) return false;
  const Bytes file = Utf16ToUtf8(path);
  if (!AddApplicationFont(file)) return false;
  RegisteredFiles().push_back(file);
  ForgetCatalog();
  return true;
}

void UnregisterFontFiles() {
  if (!FontconfigReady()) return;
  FcConfigAppFontClear(nullptr);
  RegisteredFiles().clear();
  ForgetCatalog();
}

TFontResolution ResolveFontFace(StringView faceName, int32_t weight, bool italic) {
  auto catalog = Catalog();
  TFontResolution resolution;
  ptrdiff_t face = catalog->Find(faceName);
  resolution.Installed = face >= 0;
  if (face < 0) face = FindFontconfigAlias(*catalog, faceName, weight, italic);
  if (face < 0) face = FindStandIn(*catalog, faceName);
  if (face < 0) face = FindThroughFontconfig(*catalog, faceName, weight, italic);
  for (size_t i = 0; face < 0 && i < kLastResort.size(); ++i) face = catalog->Find(kLastResort[i]);
  if (face < 0 && !catalog->Faces.empty()) face = 0;
  if (face < 0) return resolution;
  resolution.FaceName = catalog->Faces[size_t(face)].Name;
  ChooseStyle(catalog->Styles[size_t(face)], weight, italic, resolution);
  return resolution;
}

}  // namespace qlx::platform

#include "platform/posix/FontFallback.h"

#include "platform/posix/FontBackend.h"

#include <fontconfig/fontconfig.h>

#include <bitset>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

namespace qlx::platform::fontfallback {

namespace {

// The code points below this are answered from a bitmap: the scripts of most documents.
constexpr char32_t kBitmapCodes = 0x3000;

bool NeverFallsBack(char32_t code) {
  return code < 0x20 || (code >= 0x7F && code < 0xA0) || (code >= 0xD800 && code < 0xE000) || code > 0x10FFFF;
}

// The families and style fontconfig lists for a face of a file; empty when it lists none.
struct TListedStyle {
  std::vector<std::string> Families;
  std::vector<std::pair<const char*, int>> Style;
};

TListedStyle ListedStyleOf(const std::string& path, int32_t index) {
  TListedStyle listed;
  FcPattern* wanted = FcPatternBuild(nullptr, FC_FILE, FcTypeString, path.c_str(), FC_INDEX, FcTypeInteger, index,
                                     static_cast<char*>(nullptr));
  FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, FC_WEIGHT, FC_SLANT, FC_WIDTH, FC_SPACING, nullptr);
  FcFontSet* set = wanted && objects ? FcFontList(nullptr, wanted, objects) : nullptr;
  if (set && set->nfont > 0) {
    FcPattern* face = set->fonts[0];
    FcChar8* family = nullptr;
    for (int n = 0; FcPatternGetString(face, FC_FAMILY, n, &family) == FcResultMatch; ++n)
      listed.Families.emplace_back(reinterpret_cast<const char*>(family));
    for (const char* object : {FC_WEIGHT, FC_SLANT, FC_WIDTH, FC_SPACING}) {
      int value = 0;
      if (FcPatternGetInteger(face, object, 0, &value) == FcResultMatch) listed.Style.emplace_back(object, value);
    }
  }
  if (set) FcFontSetDestroy(set);
  if (objects) FcObjectSetDestroy(objects);
  if (wanted) FcPatternDestroy(wanted);
  return listed;
}

}  // namespace

struct TFaceCoverage::TImpl {
  std::string Path;
  int32_t Index = 0;
  bool Known = false;   // the face could be read
  bool Symbol = false;  // a symbol face: its codes are its own business
  std::shared_ptr<fontbackend::TFace> Face;
  std::bitset<kBitmapCodes> Low;
  std::vector<std::string> Families;
  std::vector<std::pair<const char*, int>> Style;
  FcFontSet* Order = nullptr;    // fontconfig's fallback order for it, sorted on first need
  bool Sorted = false;
  std::unordered_map<char32_t, const TFallbackFace*> Chosen;  // nullptr: no face has it
  std::map<std::pair<std::string, int32_t>, std::unique_ptr<TFallbackFace>> Faces;  // each chosen face once

  void Read() {
    // Coverage comes from the face's own character map, as the glyph measuring and drawing
    // look up, so that a character falls back in both or in neither.
    Face = fontbackend::TFace::OpenShared(Path, Index);
    if (!Face) return;
    Known = true;
    Symbol = Face->Traits().IsSymbol;
    for (char32_t c = 0; c < kBitmapCodes; ++c) Low[c] = FT_Get_Char_Index(Face->Get(), c) != 0;
    if (FcInit() != FcTrue) return;
    // What the fallback order is sorted for: the face's families and style, as a request for
    // it would have named them; a file outside the configuration by its own family name.
    // Kept as plain values: a pattern keeps its parts at offsets, which a leak checker
    // cannot follow.
    TListedStyle listed = ListedStyleOf(Path, Index);
    Families = std::move(listed.Families);
    Style = std::move(listed.Style);
    if (Families.empty() && Face->Get()->family_name) Families.emplace_back(Face->Get()->family_name);
  }

  void Sort() {
    Sorted = true;
    if (!Known || FcInit() != FcTrue) return;
    FcPattern* request = FcPatternCreate();
    for (const std::string& family : Families)
      FcPatternAddString(request, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    for (const auto& [object, value] : Style) FcPatternAddInteger(request, object, value);
    FcPatternAddBool(request, FC_SCALABLE, FcTrue);
    FcConfigSubstitute(nullptr, request, FcMatchPattern);
    FcDefaultSubstitute(request);
    FcResult result = FcResultNoMatch;
    // Trimmed: a face that adds nothing to the faces before it can never be the first to
    // have a character.
    Order = FcFontSort(nullptr, request, FcTrue, nullptr, &result);
    FcPatternDestroy(request);
  }

  const TFallbackFace* Find(char32_t code) {
    if (!Sorted) Sort();
    if (!Order) return nullptr;
    for (int i = 0; i < Order->nfont; ++i) {
      FcPattern* font = Order->fonts[i];
      FcCharSet* chars = nullptr;
      FcBool outline = FcFalse;
      FcChar8* file = nullptr;
      int index = 0;
      if (FcPatternGetCharSet(font, FC_CHARSET, 0, &chars) != FcResultMatch || !chars ||
          FcCharSetHasChar(chars, code) != FcTrue)
        continue;
      if (FcPatternGetBool(font, FC_OUTLINE, 0, &outline) != FcResultMatch || outline != FcTrue) continue;
      if (FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch) continue;
      FcPatternGetInteger(font, FC_INDEX, 0, &index);
      if (index < 0 || (index >> 16) != 0) continue;  // a named instance of a variable font
      const std::string path(reinterpret_cast<const char*>(file));
      if (path == Path && index == Index) continue;
      std::unique_ptr<TFallbackFace>& record = Faces[{path, index}];
      if (!record) record = std::make_unique<TFallbackFace>(TFallbackFace{path, index});
      return Chosen[code] = record.get();
    }
    return Chosen[code] = nullptr;
  }

  void Forget() {
    Chosen.clear();
    Faces.clear();
    if (Order) FcFontSetDestroy(Order);
    Order = nullptr;
    Sorted = false;
  }
};

namespace {

std::map<std::pair<std::string, int32_t>, std::unique_ptr<TFaceCoverage>>& Coverages() {
  // Kept for the process: canvases hold references to the coverage of their font.
  static auto* coverages = new std::map<std::pair<std::string, int32_t>, std::unique_ptr<TFaceCoverage>>;
  return *coverages;
}

}  // namespace

TFaceCoverage& TFaceCoverage::For(const std::string& utf8Path, int32_t faceIndex) {
  std::unique_ptr<TFaceCoverage>& coverage = Coverages()[{utf8Path, faceIndex}];
  if (!coverage) {
    auto* impl = new TImpl;
    impl->Path = utf8Path;
    impl->Index = faceIndex;
    impl->Read();
    coverage = std::make_unique<TFaceCoverage>(impl);
  }
  return *coverage;
}

bool TFaceCoverage::Covers(char32_t code) const {
  if (code < kBitmapCodes && Impl->Low[code]) return true;
  if (!Impl->Known || Impl->Symbol || NeverFallsBack(code)) return true;
  return code >= kBitmapCodes && FT_Get_Char_Index(Impl->Face->Get(), code) != 0;
}

const TFallbackFace* TFaceCoverage::FallbackFor(char32_t code) {
  if (Covers(code)) return nullptr;
  if (auto found = Impl->Chosen.find(code); found != Impl->Chosen.end()) return found->second;
  return Impl->Find(code);
}

void TFaceCoverage::Forget() { Impl->Forget(); }

void ForgetFallbacks() {
  for (auto& [key, coverage] : Coverages()) coverage->Forget();
}

}  // namespace qlx::platform::fontfallback

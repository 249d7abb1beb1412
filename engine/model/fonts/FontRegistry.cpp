#include "engine/model/fonts/FontRegistry.h"

#include "engine/model/fonts/FontCodePoints.h"
#include "foundation/units/LayoutUnits.h"
#include "foundation/forms/MessageDialogs.h"
#include "foundation/units/Scaling.h"
#include "platform/DirectoryWalk.h"
#include "platform/Locale.h"

#include <algorithm>
#include <array>

namespace qlx {

String UnicodeFallbackFace;

namespace {

std::unique_ptr<TFontManager> gFontManager;

// Face names are compared without regard to case; the folded form is kept per entry, so a
// lookup folds only the name it looks for.
String FoldName(StringView name) { return platform::ToLower(name); }

// Faces documents name that are symbol fonts wherever they are installed. When this machine
// lacks one, its new entry is still a symbol face, so that documents keep addressing its
// characters by byte code.
constexpr std::array<std::u16string_view, 6> kKnownSymbolFaces = {u"Symbol",    u"Wingdings", u"Wingdings 2",
                                                                  u"Wingdings 3", u"Webdings",  u"Marlett"};

bool IsKnownSymbolFace(StringView name) {
  const String folded = FoldName(name);
  return std::any_of(kKnownSymbolFaces.begin(), kKnownSymbolFaces.end(),
                     [&](std::u16string_view face) { return FoldName(face) == folded; });
}

// The script suffixes older documents append to a face name ("Arial CE"), in the order
// they are tried.
constexpr std::array<std::u16string_view, 5> kScriptSuffixes = {u" baltic", u" tur", u" greek", u" cyr", u" ce"};

// The length of the name without its script suffix, or 0 when it has none. The last word is
// the run of characters 33-128 at the end; it counts only after a blank with something
// before it.
size_t LengthWithoutScriptSuffix(StringView name) {
  size_t start = name.size();
  while (start > 0 && name[start - 1] >= 33 && name[start - 1] <= 128) --start;
  if (start < 2 || start == name.size() || name[start - 1] != u' ') return 0;
  const String suffix = FoldName(name.substr(start - 1));
  for (std::u16string_view candidate : kScriptSuffixes)
    if (suffix == candidate) return start - 1;
  return 0;
}

// Face names as the system reports them are at most 31 characters.
constexpr size_t kMaxFaceName = 31;

}  // namespace

int32_t LayoutFontHeight(int32_t halfPoints) { return HalfPointsToFontHeight(ApplyZoomY(halfPoints, nullptr)); }

TFontManager::TFontManager(const TFontRegistryOptions& options, const String& portableFontFolder)
    : Options_(options) {
  if (!portableFontFolder.empty()) {
    for (StringView mask : {u"*.otf", u"*.ttc", u"*.ttf"})
      for (const String& file : platform::FindFilesRecursive(portableFontFolder, mask, platform::EmptyFolders::Omit))
        PortableFonts = platform::RegisterFontFile(file) || PortableFonts;
  }
  EnumerateFonts();
  const TRegFont* unicodeFace = Font(FindFont(u"Arial Unicode MS"));
  UnicodeFallbackFace = unicodeFace && unicodeFace->Installed ? u"Arial Unicode MS" : u"Arial";
  Arial = FindOrAddFont(u"Arial", platform::FontCharSet::Default);
  TimesNewRoman = FindOrAddFont(u"Times New Roman", platform::FontCharSet::Default);
  Symbol = FindOrAddFont(u"Symbol", platform::FontCharSet::Default);
  Wingdings = FindOrAddFont(u"Wingdings", platform::FontCharSet::Default);
}

TFontManager::~TFontManager() {
  FreeSharedFonts();
  if (PortableFonts) platform::UnregisterFontFiles();
}

// --- faces -----------------------------------------------------------------------------------

std::vector<int32_t>::const_iterator TFontManager::LowerBound(const String& folded) const {
  return std::lower_bound(Sorted.begin(), Sorted.end(), folded,
                          [this](int32_t handle, const String& key) { return FoldedNames[size_t(handle - 1)] < key; });
}

int32_t TFontManager::FindFont(StringView name) const {
  const String folded = FoldName(name);
  auto at = LowerBound(folded);
  if (at == Sorted.end() || FoldedNames[size_t(*at - 1)] != folded) return kNoFont;
  return *at;
}

int32_t TFontManager::AddEntry(StringView name, uint8_t charSet) {
  auto entry = std::make_unique<TRegFont>();
  entry->Handle = static_cast<int32_t>(Entries.size() + 1);
  entry->Name = String(name);
  entry->CharSet = charSet;
  entry->IsSymbol = charSet == platform::FontCharSet::Symbol;
  String folded = FoldName(name);
  const auto position = LowerBound(folded) - Sorted.begin();
  Sorted.insert(Sorted.begin() + position, entry->Handle);
  FoldedNames.push_back(std::move(folded));
  Entries.push_back(std::move(entry));
  return Entries.back()->Handle;
}

int32_t TFontManager::FindOrAddFont(StringView name, uint8_t charSet) {
  if (int32_t found = FindFont(name); found != kNoFont) return found;
  if (size_t length = LengthWithoutScriptSuffix(name); length > 0)
    if (int32_t found = FindFont(name.substr(0, length)); found != kNoFont) return found;
  if (charSet != platform::FontCharSet::Symbol && IsKnownSymbolFace(name)) charSet = platform::FontCharSet::Symbol;
  return AddEntry(name, charSet);
}

const TRegFont* TFontManager::Font(int32_t handle) const {
  if (handle < 1 || size_t(handle) > Entries.size()) return nullptr;
  return Entries[size_t(handle - 1)].get();
}

const TRegFont& TFontManager::FontOrDefault(int32_t handle) const {
  const TRegFont* entry = Font(handle);
  return entry ? *entry : *Entries[size_t(TimesNewRoman - 1)];
}

void TFontManager::EnumerateFonts() { AddEnumeratedFaces(platform::EnumerateFontFaces()); }

void TFontManager::AddEnumeratedFaces(const std::vector<platform::TFontFace>& faces) {
  for (const platform::TFontFace& face : faces) {
    // "@" names are the vertical forms.
    if (face.Name.empty() || face.Name[0] == u'@') continue;
    const StringView name = StringView(face.Name).substr(0, kMaxFaceName);
    int32_t handle = FindFont(name);
    if (handle == kNoFont) handle = AddEntry(name, face.IsSymbol ? platform::FontCharSet::Symbol : platform::FontCharSet::Default);
    TRegFont& entry = *Entries[size_t(handle - 1)];
    // The first report of a face fixes its character set.
    if (entry.Installed) continue;
    entry.Listed = face;
    entry.IsSymbol = face.IsSymbol;
    entry.CharSet = face.IsSymbol ? platform::FontCharSet::Symbol : platform::FontCharSet::Default;
    entry.ClassPending = true;
    entry.Installed = true;
  }
}

namespace {

void ReadPendingFaceClass(const TRegFont& entry) {
  if (!entry.ClassPending) return;
  const platform::TFontFaceClass read = platform::FontFaceClass(entry.Listed);
  entry.CharSet = read.CharSet;
  entry.PitchAndFamily = read.TextMetricPitchAndFamily;
  entry.ClassPending = false;
}

}  // namespace

uint8_t TFontManager::CharSetOf(int32_t handle) const {
  const TRegFont* entry = Font(handle);
  if (!entry) return platform::FontCharSet::Default;
  ReadPendingFaceClass(*entry);
  return entry->CharSet;
}

uint8_t TFontManager::PitchAndFamilyOf(int32_t handle) const {
  const TRegFont* entry = Font(handle);
  if (!entry) return 0;
  ReadPendingFaceClass(*entry);
  return entry->PitchAndFamily;
}

bool TFontManager::CheckFontName(int32_t& entry, StringView text, const std::function<void()>& focus) {
  if (text.empty()) {
    if (entry == kUndefined32) return true;  // a mixed selection stays mixed
    if (focus) focus();
    ShowInformation("This value cannot be blank.");
    return false;
  }
  if (FindFont(text) == kNoFont) {
    if (focus) focus();
    // FIXME: becomes optional message 7 (with its "do not ask again" box) once the message
    // family offers optional messages.
    if (MessageDlgFmtW("The \"%s\" font is unavailable on this system. Use this font anyway?", text,
                       TMsgDlgType::Warning, MsgDlgButtons::Yes | MsgDlgButtons::No) != ModalResult::Yes)
      return false;
  }
  entry = FindOrAddFont(text, platform::FontCharSet::Ansi);
  return true;
}

void TFontManager::FillFontList(std::vector<TFontListItem>& list) const {
  list.clear();
  std::vector<int32_t> favorites;
  for (const String& name : FavoriteFonts) {
    const int32_t handle = FindFont(name);
    if (handle == kNoFont || std::find(favorites.begin(), favorites.end(), handle) != favorites.end()) continue;
    favorites.push_back(handle);
    list.push_back({Font(handle)->Name, handle});
  }
  if (Options_.ShowFavoriteFontsOnly) return;
  for (int32_t handle : Sorted) {
    const TRegFont& entry = *Font(handle);
    if (entry.Installed && std::find(favorites.begin(), favorites.end(), handle) == favorites.end())
      list.push_back({entry.Name, handle});
  }
}

const std::vector<uint16_t>& TFontManager::CodePointsOf(int32_t handle) {
  const int32_t face = Font(handle) ? handle : TimesNewRoman;
  TRegFont& entry = *Entries[size_t(face - 1)];
  if (!entry.CodePoints) {
    platform::TFontDescription description;
    description.FaceName = entry.Name;
    auto font = platform::TSystemFont::Create(description);
    entry.CodePoints = std::make_unique<std::vector<uint16_t>>();
    bool hasTable = false;
    GetFontCodePoints(font.get(), *entry.CodePoints, hasTable);
  }
  return *entry.CodePoints;
}

bool TFontManager::CoversCodePoint(int32_t handle, char32_t code) {
  if (code <= 0xFFFF) {
    const std::vector<uint16_t>& codes = CodePointsOf(handle);
    return std::binary_search(codes.begin(), codes.end(), static_cast<uint16_t>(code));
  }
  const int32_t face = Font(handle) ? handle : TimesNewRoman;
  TRegFont& entry = *Entries[size_t(face - 1)];
  for (const auto& [asked, covered] : entry.OtherPlanes)
    if (asked == code) return covered;
  platform::TFontDescription description;
  description.FaceName = entry.Name;
  const auto font = platform::TSystemFont::Create(description);
  const bool covered = font && font->GlyphIndex(code) != 0;
  entry.OtherPlanes.emplace_back(code, covered);
  return covered;
}

bool TFontManager::FontHasChar(StringView face, uint32_t code) {
  // A font of its own, made at the default size, so the measuring canvas and the current
  // shared font are left as they are.
  platform::TFontDescription description;
  description.FaceName = String(face);
  auto font = platform::TSystemFont::Create(description);
  std::vector<uint16_t> codes;
  bool hasTable = false;
  GetFontCodePoints(font.get(), codes, hasTable);
  return code <= 0xFFFF && std::binary_search(codes.begin(), codes.end(), uint16_t(code));
}

// --- shared measuring fonts ---------------------------------------------------------------

std::unique_ptr<TSharedFont> TFontManager::MakeSharedFont(const TCharFormat& format, int32_t height) {
  const TRegFont& face = FontOrDefault(format[TCharProp::Font]);
  return std::make_unique<TSharedFont>(*this, format, height, face.Name, CharSetOf(face.Handle), Options_.RenderingMode);
}

TSharedFont& TFontManager::SelectSharedFont(const TCharFormat& format, int32_t height, bool select,
                                            platform::TCanvas* canvas) {
  if (Current && SameFontKey(Current->Key(), format, height)) {
    if (select && canvas != CurrentCanvas) {
      if (canvas) canvas->SetFont(Current->CanvasFont());
      CurrentCanvas = canvas;
    }
  } else {
    auto found = std::find_if(SharedFonts.begin(), SharedFonts.end(), [&](const std::unique_ptr<TSharedFont>& font) {
      return font.get() != Current && SameFontKey(font->Key(), format, height);
    });
    if (found == SharedFonts.end()) {
      auto font = MakeSharedFont(format, height);
      // A new font is selected into the canvas it was asked for, as making it selects it.
      if (canvas) canvas->SetFont(font->CanvasFont());
      font->UseCount = 1;
      Current = font.get();
      CurrentCanvas = canvas;
      SharedFonts.insert(SharedFonts.begin(), std::move(font));
      return *Current;
    }
    Current = found->get();
    if (select) {
      if (canvas) canvas->SetFont(Current->CanvasFont());
      CurrentCanvas = canvas;
    } else {
      CurrentCanvas = nullptr;
    }
  }
  ++Current->UseCount;
  return *Current;
}

void TFontManager::SetMeasuringCanvas(platform::TCanvas* canvas) {
  // The canvas may be a new one at the old address: nothing is selected into it yet.
  if (CurrentCanvas == Measuring) CurrentCanvas = nullptr;
  Measuring = canvas;
}

void TFontManager::KeepMeasuringSelection(const TSharedFont& font) {
  if (&font != Current || CurrentCanvas == Measuring || !Measuring) return;
  Measuring->SetFont(font.CanvasFont());
  CurrentCanvas = Measuring;
}

void TFontManager::FreeSharedFonts() {
  SharedFonts.clear();
  Current = nullptr;
  CurrentCanvas = nullptr;
}

void TFontManager::TrimSharedFonts(size_t keep) {
  std::stable_sort(SharedFonts.begin(), SharedFonts.end(),
                   [](const std::unique_ptr<TSharedFont>& a, const std::unique_ptr<TSharedFont>& b) {
                     return a->UseCount > b->UseCount;
                   });
  if (SharedFonts.size() <= keep) return;
  // The current font survives wherever it ranks: callers are measuring with it.
  auto tail = std::stable_partition(SharedFonts.begin() + ptrdiff_t(keep), SharedFonts.end(),
                                    [this](const std::unique_ptr<TSharedFont>& font) { return font.get() == Current; });
  SharedFonts.erase(tail, SharedFonts.end());
}

void TFontManager::SetRenderingMode(int32_t mode) {
  if (mode == Options_.RenderingMode) return;
  Options_.RenderingMode = mode;
  FreeSharedFonts();
}

// --- kerning ------------------------------------------------------------------------------

const TKerningPairs& TFontManager::GetKerningPairs(const TCharFormat& format, int32_t height) {
  if (LastKerning && SameFontKey(LastKerning->Key, format, height)) return *LastKerning;
  for (auto table = KerningTables.rbegin(); table != KerningTables.rend(); ++table) {
    if (SameFontKey((*table)->Key, format, height)) {
      LastKerning = table->get();
      return *LastKerning;
    }
  }
  auto table = std::make_unique<TKerningPairs>();
  table->Key = format;
  table->Key[TCharProp::Size] = height;
  // The pairs come from the shared font of the key when there is one; else from a font
  // made for the purpose, which leaves the shared fonts and the selection alone.
  auto shared = std::find_if(SharedFonts.begin(), SharedFonts.end(), [&](const std::unique_ptr<TSharedFont>& font) {
    return SameFontKey(font->Key(), format, height);
  });
  std::unique_ptr<TSharedFont> temporary;
  const TSharedFont* font = nullptr;
  if (shared != SharedFonts.end()) {
    font = shared->get();
  } else {
    temporary = MakeSharedFont(format, height);
    font = temporary.get();
  }
  if (font->SystemFont()) table->Pairs = font->SystemFont()->KerningPairs();
  KerningTables.push_back(std::move(table));
  LastKerning = KerningTables.back().get();
  return *LastKerning;
}

// --- changes of the installed fonts -------------------------------------------------------

void TFontManager::Refresh() {
  for (auto& entry : Entries) {
    entry->Installed = false;
    entry->CodePoints.reset();
    entry->OtherPlanes.clear();
  }
  platform::RefreshFontList();
  EnumerateFonts();
  FreeSharedFonts();
  KerningTables.clear();
  LastKerning = nullptr;
  if (FontsChanged) FontsChanged();
}

TFontManager* GetFontManager() { return gFontManager.get(); }
void InstallFontManager(std::unique_ptr<TFontManager> manager) { gFontManager = std::move(manager); }

void SetDefaultSansCharFormat(TCharFormat& f) {
  SetDefaultCharFormat(f);
  if (gFontManager) f[TCharProp::Font] = gFontManager->ArialFont();
}

void SetDefaultSansBoldCharFormat(TCharFormat& f) {
  SetDefaultSansCharFormat(f);
  f[TCharProp::Bold] = 1;
}

}  // namespace qlx

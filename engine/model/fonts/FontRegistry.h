// The application-wide font registry. It interns every face name that the system lists or a
// document names as a TRegFont with a stable 32-bit handle (what property 0 of a character
// format holds; entries live for the whole run), and hands out one shared measuring font per
// format-and-height key to every document and view, with its width cache and kerning pairs.
#pragma once

#include "platform/HookRegistry.h"
#include "engine/model/formats/CharFormat.h"
#include "engine/model/fonts/KerningPairs.h"
#include "engine/model/fonts/SharedFont.h"
#include "platform/Canvas.h"
#include "platform/Fonts.h"
#include "platform/Types.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace qlx {

// One face name, installed or merely named by a document.
struct TRegFont {
  int32_t Handle = kNoFont;  // what character formats store; never changes
  String Name;
  // The character set and the text-metric pitch and family (0 for unknown faces). A name a
  // document gives keeps the set first given; an installed face's values come from its own
  // tables, read when first asked for (TFontManager::CharSetOf, PitchAndFamilyOf), since
  // reading them opens the font file.
  mutable uint8_t CharSet = platform::FontCharSet::Default;
  mutable uint8_t PitchAndFamily = 0;
  mutable bool ClassPending = false;
  platform::TFontFace Listed;  // installed: the first report of the face
  bool Installed = false;  // listed by the last enumeration
  bool IsSymbol = false;   // the symbol set: given by a document or by the listing
  // Covered characters, read when first asked for (CodePointsOf) and dropped on Refresh.
  std::unique_ptr<std::vector<uint16_t>> CodePoints;
  // Characters beyond the basic plane asked about (CoversCodePoint), with the answer; the
  // character map read for CodePoints holds the basic plane only. Dropped on Refresh.
  std::vector<std::pair<char32_t, bool>> OtherPlanes;
};

// The options the registry reads (the options object sets them).
struct TFontRegistryOptions {
  int32_t RenderingMode = 0;  // 0 default, 1 no smoothing, 2 subpixel, 3-4 hardware paths
  bool ShowFavoriteFontsOnly = false;
};

// One row of a font list box: the face name and its handle.
struct TFontListItem {
  String Name;
  int32_t Font = kNoFont;
  friend bool operator==(const TFontListItem&, const TFontListItem&) = default;
};

// The face for characters the document's font lacks: "Arial Unicode MS" when installed,
// else "Arial". Set when the registry is made.
extern String UnicodeFallbackFace;

// The font height layout measures with for a size in half-points: fonts 16 times the screen
// size, so that widths come out in sixteenths of a pixel.
int32_t LayoutFontHeight(int32_t halfPoints);

class TFontManager {
 public:
  // portableFontFolder: for a portable copy, the program folder, whose font files (every
  // "*.otf", then "*.ttc", then "*.ttf", subfolders included) are made visible to this
  // process while the registry lives. Empty otherwise.
  explicit TFontManager(const TFontRegistryOptions& options = {}, const String& portableFontFolder = {});
  ~TFontManager();
  TFontManager(const TFontManager&) = delete;
  TFontManager& operator=(const TFontManager&) = delete;

  // --- faces ---
  // The handle of the face name (without regard to case). A name with a script suffix
  // (" CE", " Cyr", " Greek", " Tur", " Baltic") is the face without it when that is known.
  // An unknown name becomes a new, uninstalled entry with the given character set; the
  // character set of an existing entry never changes here.
  int32_t FindOrAddFont(StringView name, uint8_t charSet);
  // The handle of exactly this name (without regard to case); kNoFont when absent.
  int32_t FindFont(StringView name) const;
  // The entry of a handle; nullptr for kNoFont, kUndefined32 and handles never given out.
  const TRegFont* Font(int32_t handle) const;
  // The face a format draws with: its own, or the engine's default face when it has none.
  const TRegFont& FontOrDefault(int32_t handle) const;
  size_t FontCount() const { return Entries.size(); }
  // Every handle, in name order.
  const std::vector<int32_t>& SortedFonts() const { return Sorted; }

  // Registered at creation and kept for the whole run.
  int32_t ArialFont() const { return Arial; }
  int32_t TimesNewRomanFont() const { return TimesNewRoman; }  // the default face
  int32_t SymbolFont() const { return Symbol; }
  int32_t WingdingsFont() const { return Wingdings; }

  // The character set and text-metric pitch and family of an entry (Default and 0 for
  // kNoFont), read from an installed face's file the first time.
  uint8_t CharSetOf(int32_t handle) const;
  uint8_t PitchAndFamilyOf(int32_t handle) const;

  // Takes the faces a listing reports: new names become entries; an entry not yet marked
  // installed takes this report (its character set and pitch follow from it) and becomes
  // installed.
  void AddEnumeratedFaces(const std::vector<platform::TFontFace>& faces);

  // Checks a face name typed in a dialog and on success stores its handle in `entry`. An
  // empty text keeps a mixed selection (entry kUndefined32); otherwise it is refused with a
  // notice. A name the registry lacks is accepted only when the user says so. `focus`
  // moves the focus to the control that holds the text.
  bool CheckFontName(int32_t& entry, StringView text, const std::function<void()>& focus);

  // The rows of a font list box: the favourites the registry knows, in their order, then
  // (unless only favourites are shown) every other installed face in name order.
  void FillFontList(std::vector<TFontListItem>& list) const;
  std::vector<String> FavoriteFonts;  // loaded and saved with the options

  // The characters a face covers (its stand-in's, for a face the machine lacks).
  const std::vector<uint16_t>& CodePointsOf(int32_t handle);
  // Whether the face shows the code point, any plane.
  bool CoversCodePoint(int32_t handle, char32_t code);
  bool FontHasChar(StringView face, uint32_t code);

  // --- shared measuring fonts ---
  // Makes the font of (format, height) current, creating it on first use. With `select`,
  // it is also made the font of `canvas` (painters pass their canvas; nullptr is allowed).
  TSharedFont& SelectSharedFont(const TCharFormat& format, int32_t height, bool select, platform::TCanvas* canvas);
  TSharedFont* CurrentFont() const { return Current; }
  platform::TCanvas* SelectedCanvas() const { return CurrentCanvas; }
  size_t SharedFontCount() const { return SharedFonts.size(); }

  // The canvas fonts are measured on (the shared off-screen surface's). Setting it again
  // after the surface was made anew forgets what was selected into it.
  void SetMeasuringCanvas(platform::TCanvas* canvas);
  platform::TCanvas* MeasuringCanvas() const { return Measuring; }
  // Called by a shared font before it measures: the measuring canvas holds the current font.
  void KeepMeasuringSelection(const TSharedFont& font);

  // Keeps the `keep` most used shared fonts (and the current one); the cache timer calls it.
  void TrimSharedFonts(size_t keep = 128);
  // The rendering option changed: every font is made again with the new quality.
  void SetRenderingMode(int32_t mode);
  const TFontRegistryOptions& Options() const { return Options_; }
  void SetShowFavoriteFontsOnly(bool on) { Options_.ShowFavoriteFontsOnly = on; }

  // --- kerning ---
  // The kerning pairs of (format, height), read on first use and then kept.
  const TKerningPairs& GetKerningPairs(const TCharFormat& format, int32_t height);
  const TKerningPairs* LastKerningPairs() const { return LastKerning; }

  // --- changes of the installed fonts ---
  // After fonts were installed or removed: lists the faces again (entries stay, handles stay
  // valid), drops every shared font and kerning table, then tells the documents.
  void Refresh();
  // What re-lays out the open documents and refreshes the symbol window after Refresh.
  void SetFontsChangedHook(std::function<void()> hook) { FontsChanged = std::move(hook); }

 private:
  void EnumerateFonts();
  int32_t AddEntry(StringView name, uint8_t charSet);
  // Position in Sorted where `folded` is or would go.
  std::vector<int32_t>::const_iterator LowerBound(const String& folded) const;
  void FreeSharedFonts();
  std::unique_ptr<TSharedFont> MakeSharedFont(const TCharFormat& format, int32_t height);

  TFontRegistryOptions Options_;
  bool PortableFonts = false;  // font files of a portable copy are registered
  std::vector<std::unique_ptr<TRegFont>> Entries;  // index = handle - 1
  std::vector<String> FoldedNames;                 // Entries' names case-folded, same index
  std::vector<int32_t> Sorted;                     // handles by folded name
  int32_t Arial = kNoFont;
  int32_t TimesNewRoman = kNoFont;
  int32_t Symbol = kNoFont;
  int32_t Wingdings = kNoFont;

  std::vector<std::unique_ptr<TSharedFont>> SharedFonts;  // most recently made first
  TSharedFont* Current = nullptr;
  platform::TCanvas* CurrentCanvas = nullptr;  // where Current was last selected
  platform::TCanvas* Measuring = nullptr;

  std::vector<std::unique_ptr<TKerningPairs>> KerningTables;
  TKerningPairs* LastKerning = nullptr;

  THook<std::function<void()>> FontsChanged{"fonts: the installed fonts changed (lists and menus)",
                                            THookFiller::Program};
};

// The application-wide registry: installed once at start-up (after the off-screen surface),
// freed at shutdown.
TFontManager* GetFontManager();
void InstallFontManager(std::unique_ptr<TFontManager> manager);

// DefaultCharFormat with the registry's "Arial" (the face of labels the painters draw);
// without a registry the font stays kNoFont, which draws with the default face. The bold
// form sets bold as well.
void SetDefaultSansCharFormat(TCharFormat& f);
void SetDefaultSansBoldCharFormat(TCharFormat& f);

}  // namespace qlx

// What the options holder needs from the windows and managers above the foundation while it
// loads and saves: screen facts, the main window's placement, the open documents, and the
// components that keep settings of their own. The shell installs its implementation at
// start-up; the base class answers for a headless run and keeps what loading handed it, so
// that a save writes back what was read.
#pragma once

#include "platform/Types.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace qlx {

class TIniFile;
struct TGeneralOptions;
class TSettingsStorage;

enum class TWindowStateSwitch { None, Maximized, Restored };

// The documents the open-documents manager reopens at start-up.
struct TReloadDocuments {
  String DocsToReload;          // ";"-separated relocatable paths
  String ReloadDoc_ToActivate;  // a path
  Bytes DocWndPlacement;        // per document: path and four integers, each ended by "||"
};

// Components that write their own values or sections during a save, at fixed points.
enum class TComponentSection {
  HotKeys,           // in "General", after "OptMsg"
  FormatPalette,     // in "General", after "WritingData"
  Toolbars,          // in "General", last
  LanguageRegistry,  // in "Print", after "BookletSize"
  Autocorrect,       // its per-language sections, after section "Autocorrect"
  Hyphenation,       // after "DateTime"
  Sounds,            // after "Hyphenation"
  OverusedWords,     // packs its custom data again just before section "OverusedWords" is written
};

class TOptionsServices {
 public:
  virtual ~TOptionsServices() = default;

  // Screen and scaling facts.
  virtual TSize ScreenSize() { return {1920, 1080}; }
  virtual int ScreenPixelsPerInch() { return 96; }
  virtual int ScaleDesignPixels(int pixels) { return pixels; }
  virtual TSize MinimumWindowSize() { return {320, 240}; }
  virtual int MinimumTabBarWidth() { return 100; }
  // Whether a rectangle in screen coordinates meets a display monitor.
  virtual bool MeetsMonitor(const TRect& rect);
  virtual TWindowStateSwitch WindowStateSwitch() { return TWindowStateSwitch::None; }

  // The main window: given its state and normal rectangle at load, asked for them at save.
  virtual void ApplyMainWindow(uint8_t state, const TRect& normal) { MainState_ = state, MainNormal_ = normal; }
  virtual void QueryMainWindow(uint8_t* state, TRect* normal) { *state = MainState_, *normal = MainNormal_; }

  // Control Board panels: identifiers as stored, indexes (0-10) in memory.
  virtual int ControlBoardPanelIndex(int identifier) { return identifier >= 0 && identifier <= 10 ? identifier : 0; }
  virtual int ControlBoardPanelIdentifier(int index) { return index; }

  // The checked state of the command that View "Flags" bit 0x10 mirrors at save.
  virtual std::optional<bool> IsShowHiddenTextChecked() { return std::nullopt; }
  // Whether the active document's window is split one way (true) or the other; none when
  // no document is open or its window is not split.
  virtual std::optional<bool> ActiveDocumentSplitOneWay() { return std::nullopt; }
  // While the program prints from the command line the open documents are not recorded.
  virtual bool IsPrintingFromCommandLine() { return false; }

  // Before section "General" is written: the Insert Symbol window, when it exists, puts its
  // current font and character and its favourite symbols into the options.
  virtual void UpdateGeneralOptionsBeforeSave(TGeneralOptions& general) {}
  // The list gallery as RTF when its document is loaded; none keeps the stored value.
  virtual std::optional<Bytes> ListGalleryRtf() { return std::nullopt; }
  // The clipboard history keeps at most `max` entries (0 empties it).
  virtual void TrimClipboardHistory(int max) {}
  // The recent-documents list changed length; the main window refreshes its menu.
  virtual void RecentDocumentsChanged() {}

  // The open-documents manager.
  virtual void SetDocumentsToReload(const TReloadDocuments& documents) { Reload_ = documents; }
  virtual TReloadDocuments DocumentsToReload() { return Reload_; }

  // A component writes its values into the ini file being saved; `current` is the store the
  // settings were read from (some components copy old values from it).
  // The base class writes back the values the holder kept from loading.
  virtual void SaveComponent(TComponentSection section, TIniFile& ini, TSettingsStorage& current);

 private:
  uint8_t MainState_ = 2;
  TRect MainNormal_;
  TReloadDocuments Reload_;
};

// A component of a higher layer that keeps a section of its own (the proofing tools' user
// hyphenation patterns) registers its writer here at start-up; SaveComponent calls it for
// that section, before anything the base class writes. An empty function removes it.
void SetComponentSaver(TComponentSection section, std::function<void(TSettingsStorage& ini)> saver);

// The services in use: the installed ones, else a headless instance.
TOptionsServices& OptionsServices();
void InstallOptionsServices(TOptionsServices* services);

}  // namespace qlx

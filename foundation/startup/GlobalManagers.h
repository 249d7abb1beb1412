// The registries and scratch objects that documents and views share: created once, in a
// fixed order, when the program starts and freed when it ends. Registries that live above
// the foundation (fonts, styles, keyboard layouts) and the connection of the measuring
// context are put in by their layers as hooks, so the order stays here.
#pragma once

#include "foundation/text/Memory.h"
#include "foundation/pictures/PngImage.h"
#include "foundation/text/TabTables.h"
#include "platform/Bitmap.h"
#include "platform/Types.h"

#include <functional>

namespace qlx {

// The shared objects in the order they are created.
enum class TGlobalManager : int {
  WorkBuffer,
  Surface,           // the off-screen surface (foundation/pictures/ServiceBitmap.h)
  MeasuringContext,  // the surface's canvas made the context fonts are measured on
  PlainTextCode,
  SharedBitmap,
  Fonts,
  Colors,
  Styles,
  Tabs,
  KeyboardLayouts,
  GlyphStrip,
};

// What a higher layer does to create and free one of the shared objects. Either may be
// empty. Hooks stay installed across start-ups.
struct TGlobalManagerHooks {
  std::function<void()> Create;
  std::function<void()> Free;
};
// Only Fonts, Styles, KeyboardLayouts and MeasuringContext take hooks; the foundation makes
// the others itself, and hooks given for them are ignored.
void SetGlobalManagerHooks(TGlobalManager which, TGlobalManagerHooks hooks);

// Creates everything in the enum's order. The surface is a little larger than the monitor.
void CreateGlobalManagers();
// Frees, in order: the measuring context is let go, then the surface, the shared bitmap, the
// colour registry, the font registry, the glyph strip; last the style, tab and layout
// registries and the work buffer, which nothing uses once the documents are gone.
void FreeGlobalManagers();
bool GlobalManagersExist();

// The monitor size the surface is made for. FIXME: the windowing layer sets it from the
// screen the main window opens on; until then a full-HD monitor is assumed.
void SetPrimaryMonitorSize(TSize size);
TSize PrimaryMonitorSize();

// Scratch space of the text utilities (1024 bytes).
TMemory* GetWorkBuffer();
// The plain-text reader's default encoding: 6, or 4-11 for the ANSI code pages 1250-1257.
int32_t DefaultPlainTextCode();
int32_t PlainTextCodeForAnsiCodePage(int codePage);
// A 32-bit scratch bitmap (the caret is drawn in it).
platform::TBitmap* GetSharedBitmap32();
TTabManager* GetTabManager();

// The strip of small interface glyphs; empty when the resource is missing.
const TPNGImage* GetGlyphStrip();
inline constexpr char kGlyphStripResource[] = "SHAREDGLYPHS";

}  // namespace qlx

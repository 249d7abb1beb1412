#include "foundation/startup/GlobalManagers.h"

#include "foundation/colors/ColorContrast.h"
#include "foundation/colors/ColorManager.h"
#include "foundation/interface/Resources.h"
#include "foundation/pictures/ServiceBitmap.h"
#include "platform/CodePages.h"

#include <array>
#include <memory>

namespace qlx {

namespace {

constexpr size_t kWorkBufferSize = 1024;
constexpr int32_t kDefaultPlainTextCode = 6;
constexpr size_t kManagerCount = static_cast<size_t>(TGlobalManager::GlyphStrip) + 1;

std::array<TGlobalManagerHooks, kManagerCount> gHooks;
TSize gMonitorSize{1920, 1080};
bool gExist = false;

std::unique_ptr<TMemory> gWorkBuffer;
int32_t gPlainTextCode = kDefaultPlainTextCode;
std::unique_ptr<platform::TBitmap> gSharedBitmap;
std::unique_ptr<TTabManager> gTabManager;
std::unique_ptr<TPNGImage> gGlyphStrip;

bool TakesHooks(TGlobalManager which) {
  return which == TGlobalManager::Fonts || which == TGlobalManager::Styles ||
         which == TGlobalManager::KeyboardLayouts || which == TGlobalManager::MeasuringContext;
}

void CreateHooked(TGlobalManager which) {
  if (const auto& create = gHooks[static_cast<size_t>(which)].Create) create();
}
void FreeHooked(TGlobalManager which) {
  if (const auto& free = gHooks[static_cast<size_t>(which)].Free) free();
}

// The pixels come with the first drawing: fonts measure on the canvas without them, and a
// run that only prints never draws here. Without memory then, the surface stays empty and
// draws nothing; the program still runs.
void CreateSurface() {
  auto bitmap = std::make_unique<TServiceBitmap>(gMonitorSize);
  bitmap->AllocateOnFirstUse();
  InstallServiceBitmap(std::move(bitmap));
}

void CreateColorManager() {
  InstallColorManager(std::make_unique<TColorManager>());
  // Views are laid out again by the document layer, which installs its own hooks later.
  GetColorManager()->SetHooks({.RelayoutAllDocumentViews = {}, .MapColorToBackground = MapColorToBackground});
}

// A missing or unreadable strip leaves it empty: the glyphs are then blank, nothing fails.
// FIXME: the strip's picture is being added to resources/png/; until it is there the strip
// stays empty in every run.
void LoadGlyphStrip() {
  gGlyphStrip = std::make_unique<TPNGImage>();
  if (const auto data = FindResource("PNG", kGlyphStripResource)) {
    if (!gGlyphStrip->LoadFromStream(*data).Ok()) gGlyphStrip->Clear();
  }
}

}  // namespace

void SetGlobalManagerHooks(TGlobalManager which, TGlobalManagerHooks hooks) {
  if (TakesHooks(which)) gHooks[static_cast<size_t>(which)] = std::move(hooks);
}

int32_t PlainTextCodeForAnsiCodePage(int codePage) {
  return codePage >= 1250 && codePage <= 1257 ? codePage - 1246 : kDefaultPlainTextCode;
}

void CreateGlobalManagers() {
  // A second start-up in one process (the tests do that) begins afresh.
  if (gExist) FreeGlobalManagers();
  gExist = true;
  gWorkBuffer = std::make_unique<TMemory>();
  gWorkBuffer->SetSize(kWorkBufferSize);
  CreateSurface();
  CreateHooked(TGlobalManager::MeasuringContext);
  gPlainTextCode = PlainTextCodeForAnsiCodePage(platform::SystemAnsiCodePage());
  gSharedBitmap = std::make_unique<platform::TBitmap>();
  gSharedBitmap->Create(1, 1, 32);
  CreateHooked(TGlobalManager::Fonts);
  CreateColorManager();
  CreateHooked(TGlobalManager::Styles);
  gTabManager = std::make_unique<TTabManager>();
  // FIXME: the keyboard-layout registry does not exist yet; its layer puts it in by hook.
  CreateHooked(TGlobalManager::KeyboardLayouts);
  LoadGlyphStrip();
}

void FreeGlobalManagers() {
  if (!gExist) return;
  gExist = false;
  // The font registry must not keep measuring on a canvas that is about to go.
  FreeHooked(TGlobalManager::MeasuringContext);
  InstallServiceBitmap(nullptr);
  gSharedBitmap.reset();
  InstallColorManager(nullptr);
  FreeHooked(TGlobalManager::Fonts);
  gGlyphStrip.reset();
  // These would otherwise live until the process ends; freeing them here lets a later
  // start-up in the same process begin with empty registries.
  FreeHooked(TGlobalManager::Styles);
  gTabManager.reset();
  FreeHooked(TGlobalManager::KeyboardLayouts);
  gPlainTextCode = kDefaultPlainTextCode;
  gWorkBuffer.reset();
}

bool GlobalManagersExist() { return gExist; }

void SetPrimaryMonitorSize(TSize size) {
  if (size.Width > 0 && size.Height > 0) gMonitorSize = size;
}
TSize PrimaryMonitorSize() { return gMonitorSize; }

TMemory* GetWorkBuffer() { return gWorkBuffer.get(); }
int32_t DefaultPlainTextCode() { return gPlainTextCode; }
platform::TBitmap* GetSharedBitmap32() { return gSharedBitmap.get(); }
TTabManager* GetTabManager() { return gTabManager.get(); }
const TPNGImage* GetGlyphStrip() { return gGlyphStrip.get(); }

}  // namespace qlx

// The page-rendering tool's work as a unit the tests share: the engine started as the
// program starts it, a document loaded through the real loader, laid out, its header and
// footer fields given each page's values, and every page painted onto a surface.
#pragma once

#include "platform/Surface.h"

#include <cstdint>
#include <functional>
#include <string>

namespace qlx {
class TDoc;
}

namespace qlx::test {

// The engine's start-up for the tool: StartEngine, the engine's defaults and the shared
// registries (the tool reads no settings). Harmless to call again.
void StartEngineForTool();

struct TDocumentRenderOptions {
  int32_t Zoom = 100;
  int32_t Dpi = 96;
};

// Called once per painted page (0-based) with the page's image and the document as the page
// left it (its header and footer fields hold that page's values); false stops the rendering.
using TPageSink = std::function<bool(int32_t page, platform::TSurface& image, const TDoc& doc)>;

// Loads and paints the document; false with `error` set when it cannot be loaded, a page
// cannot be painted or the sink refuses a page.
bool RenderDocumentPages(const std::string& file, const TDocumentRenderOptions& options, const TPageSink& sink,
                         std::string& error);

}  // namespace qlx::test

// A picture from the program's PNG resources shown in a window of a dialog, scaled to the
// user interface: the About box's picture, the update window's logo.
#pragma once

#include "platform/Surface.h"
#include "platform/Window.h"

#include <string_view>

namespace qlx {

// The PNG resource as a surface of its own size; false when the program has none of the name.
bool LoadResourceSurface(std::string_view name, platform::TSurface& picture);

class TResourcePicture final : public platform::TWindow {
 public:
  explicit TResourcePicture(std::string_view name);
  // The picture's size scaled to the interface (0 x 0 when the resource is missing).
  TSize ScaledSize() const;

 protected:
  void OnPaint(platform::TCanvas& canvas, const TRect&) override;

 private:
  platform::TSurface Picture;
};

}  // namespace qlx

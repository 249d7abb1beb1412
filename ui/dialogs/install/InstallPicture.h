// The picture at the left of the window that installs a copy: on a white card, where the
// copy comes from on top, an arrow, and where it goes below it (the computer above the
// removable drive when a portable copy is made, the drive above the computer when a copy is
// installed from it). The card stays white in dark mode too, so its pictures read the same.
#pragma once

#include "foundation/environment/InstallCopy.h"
#include "platform/Surface.h"
#include "platform/Window.h"

#include <array>

namespace qlx {

class TInstallPicture final : public platform::TWindow {
 public:
  explicit TInstallPicture(TInstallDirection direction);
  // The card's size at the interface's scale.
  TSize CardSize() const;
  // Where each picture stands on the card, top first: the source, the arrow, the target.
  std::array<TRect, 3> PicturePlaces() const;
  // The pictures' resource names in that order.
  std::array<const char*, 3> PictureNames() const;

 protected:
  void OnPaint(platform::TCanvas& canvas, const TRect&) override;

 private:
  TInstallDirection Direction;
  std::array<platform::TSurface, 3> Pictures;
};

}  // namespace qlx

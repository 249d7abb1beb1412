// The small icons the clip library lists beside its clips: the icon of the file's type (from
// the type icons drawn at build time from the system's icon theme), made once per extension
// and per background; an ".ico" clip shows its own picture instead. Icons are 16 pixels
// square at 96 dots per inch, scaled with the screen resolution.
#pragma once

#include "platform/Surface.h"
#include "platform/Types.h"

#include <map>
#include <memory>
#include <utility>

namespace qlx {

class TClipIconCache {
 public:
  // The icon of the file at `path` laid on `background` (owned by the cache).
  const platform::TSurface& GetIcon(const String& path, TColor background);
  // The cell of the type icons an extension (lower case, without the dot) shows; 0 is the
  // icon of any other file.
  static int32_t TypeIconCell(const String& extension);
  int32_t IconSize() const;
  // The icons are made again, e.g. for new theme colours or another screen resolution.
  void Clear() { Icons.clear(); }

 private:
  // Keyed by the lower-case extension (the full lower-case path for ".ico" files) and the
  // background.
  std::map<std::pair<String, TColor>, std::unique_ptr<platform::TSurface>> Icons;
};

}  // namespace qlx

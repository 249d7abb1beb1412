// The 40 x 40 thumbnails of clips that the clip library panel and the clip-name pop-up draw:
// a picture clip scaled to fit (30 pixels of room in a "Symbols" folder), a document clip as
// its first character at 18 points in that character's own font, style and colour. Each
// thumbnail is made once and kept until its file changes or the colour mode does.
#pragma once

#include "platform/Files.h"
#include "platform/Surface.h"
#include "platform/Types.h"

#include <memory>
#include <unordered_map>

namespace qlx {

class TClipLibFolder;

inline constexpr int32_t kClipThumbnailSize = 40;

class TInlinePreviewCache {
 public:
  // The clip's thumbnail (owned by the cache). A clip that cannot be loaded, or a document
  // whose first paragraph is empty, gives an empty thumbnail that is not kept, so the next
  // draw tries again.
  const platform::TSurface& GetPreview(const String& path, const TClipLibFolder& folder);
  // "name.ext\rSize: WxH pixels" for a cached picture clip; empty otherwise.
  String GetPictureHint(const String& path) const;
  // Drops the thumbnails of the library's files whose write time or size changed since they
  // were made (files that are gone stay); returns the paths dropped.
  std::vector<String> InvalidateChanged(const TClipLibFolder& root);
  void Clear() { Entries.clear(); }
  bool Holds(const String& path) const { return Entries.count(path) != 0; }

 private:
  struct TEntry {
    TSize Natural;  // a picture's own size; empty for a document clip
    platform::FileTime WriteTime = 0;
    uint64_t Size = 0;
    std::unique_ptr<platform::TSurface> Thumbnail = std::make_unique<platform::TSurface>();
  };
  std::unordered_map<String, TEntry> Entries;
  platform::TSurface Blank;
};

// The program's cache (made by the start-up, told of every rescan that found changes).
TInlinePreviewCache& InlinePreviewCache();

// The thumbnails themselves, into a 40 x 40 surface: false when the clip gives none.
bool PaintPictureThumbnail(const String& path, int32_t room, platform::TSurface& out, TSize& natural);
bool PaintDocumentThumbnail(const String& path, platform::TSurface& out);

}  // namespace qlx

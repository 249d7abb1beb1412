/*
 * Paints clip thumbnails and keeps them in a map keyed by the clip's full path. On a miss,
 * GetPreview notes the file's write time and size, chooses the picture or the document painter by
 * file name and stores the result. InvalidateChanged compares those notes with a scanned folder
 * tree and drops entries that differ, so the next GetPreview paints them again. A clip that fails
 * to paint gets one shared blank surface and leaves no entry.
 */
#include "ui/document/clipboard/ClipThumbnails.h"

#include "engine/model/document/Doc.h"
#include "engine/model/formats/CharFormat.h"
#include "engine/model/paragraphs/Par.h"
#include "engine/operations/formatting/FormattingOperations.h"
#include "engine/operations/text/Typing.h"
#include "engine/operations/undo/Operation.h"
#include "foundation/environment/FileTypes.h"
#include "foundation/environment/FormatCodes.h"
#include "platform/Canvas.h"
#include "platform/Unicode.h"
#include "ui/document/clipboard/ClipLibraryTree.h"
#include "ui/document/files/DocPreviewer.h"

#include <algorithm>

namespace qlx {
namespace {

constexpr int32_t kSymbolThumbnailRoom = kClipThumbnailSize - 10;
constexpr int32_t kThumbnailCharHalfPoints = 36;

// A path without a slash comes back whole: find_last_of gives npos, and npos + 1 wraps to 0.
String ClipFileNameOf(const String& path) { return path.substr(path.find_last_of(u'/') + 1); }

bool IsPictureClip(const String& path) { return PictureTypeFromFileName(path) != kNoPictureType; }

// The smallest rectangle holding every pixel that differs from the background.
TRect InkBoundsOf(const platform::TSurface& surface, TColor background) {
  // Only the low 24 bits are compared, so a difference in the top byte alone does not count as
  // ink.
  const platform::TPixel paper = platform::ColorToPixel(background) & 0xFFFFFF;
  // The box starts inside out, so the first ink pixel sets all four sides: one pixel at (12, 20)
  // gives {12, 20, 13, 21}, with right and bottom exclusive. If no ink is found, Left stays at the
  // width and Right at 0, which callers must test before using the box.
  TRect box{surface.Width(), surface.Height(), 0, 0};
  for (int32_t y = 0; y < surface.Height(); ++y) {
    const platform::TPixel* row = surface.Row(y);
    for (int32_t x = 0; x < surface.Width(); ++x) {
      if ((row[x] & 0xFFFFFF) == paper) continue;
      box = {std::min(box.Left, x), std::min(box.Top, y), std::max(box.Right, x + 1), std::max(box.Bottom, y + 1)};
    }
  }
  return box;
}

}  // namespace

bool PaintPictureThumbnail(const String& path, int32_t room, platform::TSurface& out, TSize& natural) {
  platform::TSurface picture;
  if (!platform::LoadPictureForDisplay(path, {room, room}, picture, natural)) return false;
  if (!out.Allocate(kClipThumbnailSize, kClipThumbnailSize)) return false;
  platform::TCanvas& canvas = out.Canvas();
  canvas.FillRect(out.Bounds(), 0xFFFFFF);
  // Centres the scaled picture: one of 30 x 20 lands at (5, 10), and the white fill shows around
  // it.
  const TPoint at{(kClipThumbnailSize - picture.Width()) / 2, (kClipThumbnailSize - picture.Height()) / 2};
  canvas.CopyFrom({at.X, at.Y, at.X + picture.Width(), at.Y + picture.Height()}, picture, {0, 0});
  out.Flush();
  return true;
}

// The first character of the first paragraph is typed into a page of its own with its format
// at 18 points, painted by the page painter (so it looks as in the document), and its ink
// centred in the thumbnail.
bool PaintDocumentThumbnail(const String& path, platform::TSurface& out) {
  TPreviewDoc clip = LoadPreviewDoc(path, kFormatDetect);
  if (!clip || clip->ParagraphCount() == 0) return false;
  const TPar& first = clip->Paragraph(0);
  // The paragraph's last unit is its mark.
  if (first.Length <= 1) return false;
  // The character and its format are copied out because the next step frees the clip; `first`
  // refers into that document and must not be used after the reset.
  const char16_t character = first.GetChar(0);
  TCharFormat format = first.CharFormatAt(0);
  clip.reset();

  TPreviewDoc sample(NewDoc().release());
  sample->InitAsNewDocument();
  TTypeTextArgs typed;
  // A control character is replaced by a space, which leaves no ink, so the thumbnail is plain
  // background and still counts as made.
  typed.Text = String(1, character < 0x20 ? u' ' : character);
  PerformOperation(*sample, OpCode::TypeText, typed);
  TFormatFontArgs font;
  font.Target = TFormatTarget::OfRange(0, 0, 0, 1);
  font.Format = format;
  font.Format[TCharProp::Size] = kThumbnailCharHalfPoints;
  font.Format[TCharProp::Language] = kUndefined32;
  PerformOperation(*sample, OpCode::FormatFont, font);

  // The same colour serves as paper for the ink search and as fill for the thumbnail, so the
  // copied rectangle blends into its surroundings.
  const TColor background = PaletteColorOr(TPaletteEntry::PageBackground, 0xFFFFFF);
  platform::TSurface page;
  if (!PaintFirstPage(*sample, 100, page)) return false;
  const TRect ink = InkBoundsOf(page, background);
  if (!out.Allocate(kClipThumbnailSize, kClipThumbnailSize)) return false;
  platform::TCanvas& canvas = out.Canvas();
  canvas.FillRect(out.Bounds(), background);
  if (ink.Left < ink.Right) {
    const TPoint at{(kClipThumbnailSize - ink.Width()) / 2, (kClipThumbnailSize - ink.Height()) / 2};
    canvas.CopyFrom({at.X, at.Y, at.X + ink.Width(), at.Y + ink.Height()}, page, {ink.Left, ink.Top});
  }
  out.Flush();
  return true;
}

const platform::TSurface& TInlinePreviewCache::GetPreview(const String& path, const TClipLibFolder& folder) {
  // The returned reference lasts until the entry is dropped by InvalidateChanged or Clear; other
  // insertions do not move the surface, since each entry holds it through a pointer.
  if (auto hit = Entries.find(path); hit != Entries.end()) return *hit->second.Thumbnail;
  const std::optional<platform::TFileInfo> info = platform::GetFileInfo(path);
  TEntry entry;
  bool made = false;
  if (info && !info->IsDirectory) {
    // Time and size are taken before painting. If the file is rewritten meanwhile, the entry
    // carries the old values and the next InvalidateChanged drops it.
    entry.WriteTime = info->WriteTime;
    entry.Size = info->Size;
    made = IsPictureClip(path)
               ? PaintPictureThumbnail(path, folder.IsInSymbolsFolder() ? kSymbolThumbnailRoom : kClipThumbnailSize,
                                       *entry.Thumbnail, entry.Natural)
               : PaintDocumentThumbnail(path, *entry.Thumbnail);
  }
  if (!made) {
    if (!Blank.IsAllocated()) Blank.Allocate(kClipThumbnailSize, kClipThumbnailSize);
    // The blank is refilled on each failure, because Clear does not touch it and the page colour
    // may have changed since. All failed clips share this surface.
    Blank.Canvas().FillRect(Blank.Bounds(), PaletteColorOr(TPaletteEntry::PageBackground, 0xFFFFFF));
    Blank.Flush();
    return Blank;
  }
  return *Entries.emplace(path, std::move(entry)).first->second.Thumbnail;
}

String TInlinePreviewCache::GetPictureHint(const String& path) const {
  const auto hit = Entries.find(path);
  // Looks only at what is cached, so a picture not yet drawn has no hint. Document clips are
  // stopped by the width test, as their painter sets no natural size.
  if (hit == Entries.end() || hit->second.Natural.Width <= 0) return {};
  const TSize size = hit->second.Natural;
  return ClipFileNameOf(path) + u"\rSize: " + platform::Utf8ToUtf16(std::to_string(size.Width)) + u"x" +
         platform::Utf8ToUtf16(std::to_string(size.Height)) + u" pixels";
}

std::vector<String> TInlinePreviewCache::InvalidateChanged(const TClipLibFolder& root) {
  std::vector<String> dropped;
  // The lambda receives itself as `self` in order to recurse. It walks the tree and not the map,
  // so erasing an entry does not disturb the loops.
  const auto walk = [&](const auto& self, const TClipLibFolder& folder) -> void {
    for (const auto& child : folder.Folders()) self(self, *child);
    for (const TClipFile& file : folder.Files()) {
      // This must spell the path exactly as the caller of GetPreview did, since it is the map key.
      const String path = folder.Path() + file.Name;
      const auto hit = Entries.find(path);
      if (hit == Entries.end() || (hit->second.WriteTime == file.WriteTime && hit->second.Size == file.Size)) continue;
      Entries.erase(hit);
      dropped.push_back(path);
    }
  };
  walk(walk, root);
  return dropped;
}

TInlinePreviewCache& InlinePreviewCache() {
  static TInlinePreviewCache cache;
  return cache;
}

}  // namespace qlx

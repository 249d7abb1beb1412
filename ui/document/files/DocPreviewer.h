// Turning a document file into a picture: the file is loaded into a private document that
// never joins the open documents and never asks the user anything, laid out, and its first
// page painted into a bitmap at its natural size or scaled to fit a given one. The file
// dialogs' previews, the clip library's previews and its pop-ups share it.
#pragma once

#include "engine/model/document/Doc.h"
#include "engine/model/document/DocumentLoading.h"
#include "foundation/colors/ColorManager.h"
#include "platform/Surface.h"
#include "platform/Types.h"

#include <memory>

namespace qlx {

// A preview document and its lines go back to the pools when the preview is done.
struct TPreviewDocFree {
  void operator()(TDoc* doc) const;
};
using TPreviewDoc = std::unique_ptr<TDoc, TPreviewDocFree>;

// Loads quietly: a file an open document holds is read from a copy, a file that is not of
// the given format is simply not loaded, and what it links to is never fetched. nullptr when
// it cannot be loaded.
TPreviewDoc LoadPreviewDoc(const String& path, int32_t format);
TPreviewDoc LoadPreviewDocFrom(const struct TDocOpeningOptions& options);

// A colour of the active palette (the fallback without a colour manager).
TColor PaletteColorOr(TPaletteEntry entry, TColor fallback);

// The first page at the zoom (per cent), with `inset` pixels of paper on its left and right,
// into a bitmap of exactly its size. False when there is no page to paint.
bool PaintFirstPage(TDoc& doc, int32_t zoom, platform::TSurface& out, int32_t inset = 0);

// The smallest rectangle of the picture holding every pixel that is not the background, with
// up to `band` pixels of background around it; empty when the picture is all background.
TRect TrimToContent(const platform::TSurface& picture, TColor background, int32_t band);

enum class TPreviewFit : uint8_t { NaturalSize, FitBitmap };

class TDocPreviewer {
 public:
  TDocPreviewer() = default;
  TDocPreviewer(const TDocPreviewer&) = delete;
  TDocPreviewer& operator=(const TDocPreviewer&) = delete;
  ~TDocPreviewer() { Clear(); }

  // Loads the file (format code 7 detects it), freeing the document loaded before. The
  // status bar's message is the same afterwards.
  bool LoadFile(const String& path, int32_t format);
  // For callers that build the preview document themselves.
  void Assign(TPreviewDoc doc) { Doc_ = std::move(doc); }
  TDoc* Document() const { return Doc_.get(); }
  bool Loaded() const { return Doc_ != nullptr; }
  void Clear();

  // NaturalSize: the bitmap becomes the first page at 100 % plus 10 pixels of background on
  // every side, cut to the screen's work area; FitBitmap: the whole first page is scaled into
  // the bitmap as it is and centred. The background is the palette's page background, so a
  // caller can trim the picture to its ink. False without a loaded document or a page.
  bool PaintToBitmap(platform::TSurface& bitmap, TPreviewFit fit);

 private:
  TPreviewDoc Doc_;
};

}  // namespace qlx

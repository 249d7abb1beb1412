// The program's GIF codec: reads GIF87a and GIF89a files with all their frames (interlaced
// or not, global and local colour tables), decodes a frame into a palette bitmap on demand,
// and writes GIF87a files whose frames are LZW-encoded from bitmaps. Frames keep their
// compressed data as read, so a loaded picture is saved without re-encoding.
#pragma once

#include "foundation/pictures/DecodeResult.h"
#include "platform/Bitmap.h"

#include <array>
#include <memory>
#include <string_view>
#include <vector>

namespace qlx {

struct TGIFColorTable {
  int Bits = 0;   // bits per entry, 1-8; 0 without a table
  int Count = 0;  // 2^Bits entries, 0 without a table
  std::array<platform::TRgb, 256> Colors{};
};

struct TGIFExtension {
  enum class TKind { GraphicControl, PlainText, Application, Comment } Kind;
  Bytes FirstBlock;  // as read: 6 bytes of a graphic control extension, 13 or 12 of the others
};

// A frame's compressed data and its geometry, shared between copies of a picture.
struct TGIFItem {
  Bytes Data;  // the minimum code size byte, the sub-blocks with their lengths, the terminator
  int Width = 0;
  int Height = 0;
  uint8_t Packed = 0;
  TGIFColorTable Table;  // the local table, or a copy of the global one
};

class TGIFFrame {
 public:
  int Left = 0;
  int Top = 0;
  bool Interlaced = false;
  bool HasLocalTable = false;
  std::shared_ptr<TGIFItem> Item;  // none for a frame made from a bitmap and not yet encoded
  std::vector<TGIFExtension> Extensions;

  // The frame as a 1-, 4- or 8-bit bitmap, decoded on first use; nullptr when the data is
  // refused (the reason goes to `result`). Data that ends early leaves the rest zero.
  const platform::TBitmap* DecodedBitmap(TDecodeResult* result = nullptr, int64_t maxPixels = platform::kMaxBitmapPixels);
  void SetBitmap(std::unique_ptr<platform::TBitmap> bitmap) { Bitmap_ = std::move(bitmap); }
  // A copy sharing the compressed data, with its own copy of the decoded bitmap.
  std::unique_ptr<TGIFFrame> Clone() const;

 private:
  std::unique_ptr<platform::TBitmap> Bitmap_;
};

class TGIFImage {
 public:
  // Reads a GIF. A damaged file keeps the frames read before the damage; the first frame is
  // decoded at once, and when that fails it is dropped and the error returned.
  TDecodeResult LoadFromStream(std::string_view data, int64_t maxPixels = platform::kMaxBitmapPixels);
  // Writes GIF87a: frames made from bitmaps are encoded first, loaded frames are copied.
  Bytes SaveToStream();
  // Appends a frame made from the bitmap and makes it current; returns its index.
  int AddFrame(const platform::TBitmap& bitmap);
  void Clear();
  // Makes this image a copy of `source`: the global table and each frame's compressed data
  // are shared, decoded bitmaps copied.
  void Assign(const TGIFImage& source);

  bool Empty() const { return Frames_.empty(); }
  int FrameCount() const { return static_cast<int>(Frames_.size()); }
  TGIFFrame& Frame(int index) { return *Frames_[static_cast<size_t>(index)]; }
  int CurrentIndex() const { return Current_; }
  void SetCurrentIndex(int index) { Current_ = index; }
  // The current frame's bitmap (frame 0 when the index is out of range); nullptr without
  // frames or when it cannot be decoded.
  const platform::TBitmap* CurrentBitmap();
  int Width();
  int Height();
  int ScreenWidth() const { return ScreenWidth_; }
  int ScreenHeight() const { return ScreenHeight_; }
  const TGIFColorTable& GlobalTable() const { return *Global_; }

 private:
  void EncodeFrame(TGIFFrame& frame);
  std::shared_ptr<TGIFColorTable> Global_ = std::make_shared<TGIFColorTable>();
  std::vector<std::unique_ptr<TGIFFrame>> Frames_;
  int Current_ = -1;
  int ScreenWidth_ = 0;
  int ScreenHeight_ = 0;
  int64_t MaxPixels_ = platform::kMaxBitmapPixels;
};

}  // namespace qlx

// TDocGraphic: the picture of one shape. Its bytes live in a private temporary file of their
// own and are decoded only while the picture is drawn or converted; an engine-wide budget of
// decoded picture memory unloads the least-drawn pictures again, so a document may hold
// thousands of large pictures. Also the sniffing of picture formats from their bytes.
#pragma once

#include "platform/Bitmap.h"
#include "platform/Types.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace qlx {

class TShape;
class TPNGImage;

// What a shape's picture is stored as. Other formats are converted to PNG when stored.
enum class TPictureKind : int8_t { None = -1, Metafile = 0, Png = 1, Jpeg = 2 };

// Formats recognised from the first bytes of a picture.
enum class TPictureFormat : uint8_t { Unknown, Png, Jpeg, Gif, Emf, Wmf, Bmp, Dib };

TPictureFormat DetectPictureFormat(std::string_view bytes);
// A GIF (its first frame), BMP or packed DIB as PNG; nullopt for other formats and for bytes
// that do not decode.
std::optional<Bytes> BitmapPictureToPng(std::string_view bytes);

class TDocGraphic;

// The decoded-picture memory of all documents. Memory counts as high above the budget
// (256 MiB unless a test or a setting asks for less).
class TPictureMemory {
 public:
  static constexpr int64_t kDefaultBudget = 0x10000000;

  int64_t Loaded() const { return Loaded_; }
  int64_t Budget() const { return Budget_; }
  void SetBudget(int64_t bytes) { Budget_ = bytes; }
  bool IsHigh() const { return Loaded_ > Budget_; }
  std::size_t LoadedCount() const { return LoadedPictures.size(); }

  // Unloads loaded pictures other than `keep`, the least drawn first (the earliest loaded
  // among equals), until memory is no longer high. False when it is still high, that is
  // when `keep` alone is over the budget: the caller then unloads `keep` after its use.
  bool MakeRoomFor(const TDocGraphic* keep);

 private:
  friend class TDocGraphic;
  void NoteLoaded(TDocGraphic* graphic, int64_t bytes);
  void NoteUnloaded(TDocGraphic* graphic, int64_t bytes);

  int64_t Loaded_ = 0;
  int64_t Budget_ = kDefaultBudget;
  std::vector<TDocGraphic*> LoadedPictures;  // in load order; few, since memory is bounded
};

TPictureMemory& PictureMemory();
inline bool IsPictureMemoryHigh() { return PictureMemory().IsHigh(); }

// The folder picture files are made in: the program's private temporary folder unless a
// test names another (which must already be private). Empty restores the default.
void SetPictureFolder(const String& folder);
String PictureFolder();

class TDocGraphic {
 public:
  explicit TDocGraphic(const TShape* owner = nullptr);
  ~TDocGraphic();
  TDocGraphic(const TDocGraphic&) = delete;
  TDocGraphic& operator=(const TDocGraphic&) = delete;

  // Keeps the bytes in a new picture file (made exclusively, mode 0600). A picture already
  // stored is unloaded and its old file deleted first. False when nothing could be written;
  // the picture then has no data. The caller sets the kind.
  bool StoreData(std::string_view bytes);
  // Copies an existing file into a new picture file.
  bool StoreFile(const String& existingFile);
  // Takes over a temporary file the caller made: it becomes the picture file and is deleted
  // with the picture. Only a regular file in the picture folder is taken over; any other
  // file is copied instead, so a picture never deletes a file that is not its own.
  bool AdoptFile(const String& path);
  // Detects the format, converts a GIF, BMP or DIB to PNG, stores and sets the kind. False
  // for bytes that are no picture (or do not decode, for the converted formats).
  bool StorePicture(std::string_view bytes);

  TPictureKind Kind() const { return Kind_; }
  void SetKind(TPictureKind kind);
  bool HasData() const { return !FileName_.empty(); }
  const String& FileName() const { return FileName_; }
  uint64_t StoredSize() const { return StoredSize_; }
  // The stored bytes as they are on disk; nullopt when the file is gone or was changed.
  std::optional<Bytes> ReadStoredBytes() const;

  // Load (false) or unload (true); nothing when the state already matches. A failed load
  // leaves the picture unloaded. True when the picture is in the asked state afterwards.
  bool SetUnloaded(bool unload);
  bool Load() { return SetUnloaded(false); }
  bool IsLoaded() const { return !Unloaded_; }
  int64_t MemorySize() const { return MemorySize_; }

  // Kind 1 and 2: the decoded bitmap; kind 0: the metafile bytes. Only while loaded.
  const platform::TBitmap* LoadedBitmap() const;
  std::string_view LoadedMetafile() const;

  // The picture's own size in pixels (a metafile's frame on its reference device, else the
  // bitmap's size); 1440 x 1440 when it cannot be loaded. Loads, and unloads again when
  // picture memory is high.
  TSize NaturalPixelSize();

  // What a painter calls after drawing the picture: counts the draw and makes room in the
  // picture memory, unloading this picture at once when nothing else can go.
  void NoteDrawn();
  uint32_t DrawCount() const { return DrawCount_; }

  // The picture as a bitmap at its natural size (a metafile at the shape's pixel size on
  // white). False when it cannot be loaded. The picture is unloaded afterwards when picture
  // memory is high.
  bool CreateBitmap(platform::TBitmap& out);
  // PNG bytes of the picture, made once and cached for the writers while the picture stays
  // loaded. Empty when it cannot be loaded. Handed out as a copy, so that the picture can
  // be unloaded at once when memory is high.
  Bytes GetPngData();
  // Distinct colours of the picture (kept once counted); 0 when it cannot be loaded.
  int32_t GetColorCount();
  // A polygon around the picture's visible pixels in the 0..21600 range of wrap polygons;
  // the default square when nothing can be traced.
  std::vector<TPoint> TraceWrapPolygon();

  const TShape* Owner() const { return Owner_; }

 private:
  bool LoadNow();
  void UnloadNow();
  void DropFile();
  bool BeginStore();
  void UnloadIfMemoryHigh();

  const TShape* Owner_ = nullptr;
  String FileName_;
  uint64_t StoredSize_ = 0;
  TPictureKind Kind_ = TPictureKind::None;
  bool Unloaded_ = true;
  Bytes Metafile_;
  std::unique_ptr<platform::TBitmap> Bitmap_;
  int64_t MemorySize_ = 0;
  Bytes PngCache_;
  int32_t ColorCount_ = 0;
  uint32_t DrawCount_ = 0;
};

}  // namespace qlx

/*
 * Keeps a picture as a file on disk and holds its decoded form in memory only while it is loaded.
 * Storing writes a new file, or adopts one, and records its size, which ReadStoredBytes checks
 * before the content is used. LoadNow picks the decoder from the kind, so the kind must be set
 * before a load; StorePicture takes care of both. Loaded pictures register with the shared
 * TPictureMemory, which unloads the least drawn ones when the total is high, and they can be read
 * back from their files.
 */
#include "engine/model/shapes/DocGraphic.h"

#include "engine/model/shapes/Shape.h"
#include "engine/model/shapes/WrapTrace.h"
#include "foundation/environment/AppEnvironment.h"
#include "foundation/pictures/ColorReduction.h"
#include "foundation/pictures/GifImage.h"
#include "foundation/pictures/GraphicsUtilities.h"
#include "foundation/pictures/JpegImage.h"
#include "foundation/pictures/PngImage.h"
#include "platform/FileHandle.h"
#include "platform/Files.h"
#include "platform/Metafile.h"
#include "platform/TempFiles.h"

#include <algorithm>
#include <cstring>

namespace qlx {

namespace {

// Neither reader checks bounds, so callers test the size first. The bytes 28 00 00 00 (hex) give
// 40.
uint32_t ReadLe32(std::string_view b, std::size_t at) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<uint8_t>(b[at + static_cast<std::size_t>(i)]);
  return v;
}
uint16_t ReadLe16(std::string_view b, std::size_t at) {
  return static_cast<uint16_t>(static_cast<uint8_t>(b[at]) | (static_cast<uint8_t>(b[at + 1]) << 8));
}

// A packed DIB has no signature, so a known header size and a plane count of 1 must do. The core
// header has 16-bit width and height, which puts the planes at 8; the longer headers have 32-bit
// ones, which puts them at 12.
bool LooksLikeDib(std::string_view b) {
  if (b.size() < 16) return false;
  const uint32_t header = ReadLe32(b, 0);
  if (header == 12) return ReadLe16(b, 8) == 1;  // core header: planes at 8
  if (header == 40 || header == 52 || header == 56 || header == 64 || header == 108 || header == 124)
    return ReadLe16(b, 12) == 1;
  return false;
}

String& PictureFolderOverride() {
  static String folder;
  return folder;
}

}  // namespace

TPictureFormat DetectPictureFormat(std::string_view b) {
  // Formats with a firm signature are tried first and the DIB last, since its test is the weakest.
  // Only 8 bytes are compared, without the literal's closing zero.
  static constexpr char kPng[] = "\x89PNG\r\n\x1A\n";
  if (b.size() >= 8 && std::memcmp(b.data(), kPng, 8) == 0) return TPictureFormat::Png;
  if (b.size() >= 3 && static_cast<uint8_t>(b[0]) == 0xFF && static_cast<uint8_t>(b[1]) == 0xD8 &&
      static_cast<uint8_t>(b[2]) == 0xFF)
    return TPictureFormat::Jpeg;
  if (b.size() >= 6 && (b.substr(0, 6) == "GIF87a" || b.substr(0, 6) == "GIF89a")) return TPictureFormat::Gif;
  if (b.size() >= 14 && b[0] == 'B' && b[1] == 'M') return TPictureFormat::Bmp;
  // A metafile is only called one when its header reads as one, so that a DIB whose first
  // bytes happen to match a record type is not taken for a metafile.
  if (b.size() >= 44 && ReadLe32(b, 0) == 1 && ReadLe32(b, 40) == 0x464D4520) {
    if (platform::ReadMetafileHeader(b)) return TPictureFormat::Emf;
  }
  // This key opens a placeable WMF, whose two headers need 22 and 18 bytes. The test below it
  // takes a plain WMF: type 1 or 2, then a header size of 9 words, which is 18 bytes.
  if (b.size() >= 22 && ReadLe32(b, 0) == 0x9AC6CDD7) {
    if (platform::ReadMetafileHeader(b)) return TPictureFormat::Wmf;
  }
  if (b.size() >= 18 && (ReadLe16(b, 0) == 1 || ReadLe16(b, 0) == 2) && ReadLe16(b, 2) == 9) {
    if (platform::ReadMetafileHeader(b)) return TPictureFormat::Wmf;
  }
  if (LooksLikeDib(b)) return TPictureFormat::Dib;
  return TPictureFormat::Unknown;
}

// --- picture memory ---

TPictureMemory& PictureMemory() {
  static TPictureMemory memory;
  return memory;
}

void TPictureMemory::NoteLoaded(TDocGraphic* graphic, int64_t bytes) {
  Loaded_ += bytes;
  LoadedPictures.push_back(graphic);
}

void TPictureMemory::NoteUnloaded(TDocGraphic* graphic, int64_t bytes) {
  // The bytes must be the number given to NoteLoaded, or the total drifts; UnloadNow passes the
  // stored MemorySize_ for this reason.
  Loaded_ -= bytes;
  const auto found = std::find(LoadedPictures.begin(), LoadedPictures.end(), graphic);
  if (found != LoadedPictures.end()) LoadedPictures.erase(found);
}

bool TPictureMemory::MakeRoomFor(const TDocGraphic* keep) {
  while (IsHigh()) {
    // Least drawn first; the vector is in load order, so among equals the earliest loaded
    // goes, which keeps a picture being scrolled past from evicting itself.
    TDocGraphic* victim = nullptr;
    for (TDocGraphic* g : LoadedPictures)
      if (g != keep && (!victim || g->DrawCount() < victim->DrawCount())) victim = g;
    // Only the picture to keep is left, or none at all, and memory is still high; the caller
    // decides what to do with its own picture.
    if (!victim) return false;
    // This reaches NoteUnloaded, which erases the victim from LoadedPictures. The search through
    // the vector is over by then, and the shrinking list makes the outer loop end.
    victim->SetUnloaded(true);
  }
  return true;
}

void SetPictureFolder(const String& folder) { PictureFolderOverride() = folder; }

String PictureFolder() {
  if (!PictureFolderOverride().empty()) return PictureFolderOverride();
  // Trailing slashes are cut, but the size test keeps a bare "/" from becoming empty.
  String folder = GetTempFolder();
  while (folder.size() > 1 && folder.back() == u'/') folder.pop_back();
  return folder;
}

// --- storing ---

TDocGraphic::TDocGraphic(const TShape* owner) : Owner_(owner) {}

TDocGraphic::~TDocGraphic() {
  // Unloading also removes this object's pointer from the shared picture memory, which would
  // otherwise outlive it.
  UnloadNow();
  DropFile();
}

void TDocGraphic::DropFile() {
  // The picture owns its file, so the file goes with it. Data already in memory is not touched
  // here, which is why callers unload first.
  if (!FileName_.empty()) platform::DeleteFileAt(FileName_);
  FileName_.clear();
  StoredSize_ = 0;
  ColorCount_ = 0;
}

bool TDocGraphic::BeginStore() {
  // The old picture is given up before the new file exists, so a store that fails from here on
  // leaves no stored picture rather than the old one.
  UnloadNow();
  DropFile();
  const auto path = platform::CreateTempFileIn(PictureFolder(), u"~Qor", u".pic");
  if (!path) return false;
  FileName_ = *path;
  return true;
}

bool TDocGraphic::StoreData(std::string_view bytes) {
  if (!BeginStore()) return false;
  // The name was just created exclusively in the private folder, so it is ours to write.
  platform::TFileHandle file = platform::TFileHandle::Open(FileName_, platform::FileAccess::ReadWrite,
                                                           platform::FileShare::DenyNone);
  // The handle is closed before DropFile deletes the path, so the file is not removed while still
  // open here.
  if (!file.IsOpen() || !file.WriteAt(0, bytes)) {
    file.Close();
    DropFile();
    return false;
  }
  StoredSize_ = bytes.size();
  return true;
}

bool TDocGraphic::StoreFile(const String& existingFile) {
  if (!BeginStore()) return false;
  // Replace is needed because BeginStore has already created the target as a file.
  if (!platform::CopyFileTo(existingFile, FileName_, platform::ExistingTarget::Replace)) {
    DropFile();
    return false;
  }
  // The size is taken from the copy, since that is the file ReadStoredBytes will later compare
  // with it.
  const auto size = platform::FileSizeOf(FileName_);
  if (!size) {
    DropFile();
    return false;
  }
  StoredSize_ = *size;
  return true;
}

bool TDocGraphic::AdoptFile(const String& path) {
  const auto slash = path.rfind(u'/');
  // A file directly under the root, such as "/a.pic", has its slash at 0 and is therefore copied,
  // not adopted.
  const bool inPictureFolder = slash != String::npos && slash > 0 &&
                               platform::IsSameFileOrFolder(path.substr(0, slash), PictureFolder());
  const auto info = platform::GetFileInfo(path, platform::LinkRule::DontFollow);
  // Only a plain file inside the picture folder is taken over, and DropFile will delete it later.
  // Anything else is copied, and the original stays where it is. Links are examined without being
  // followed, so a link never counts as such a file.
  if (!inPictureFolder || !info || info->IsLink || info->IsDirectory) return StoreFile(path);
  UnloadNow();
  DropFile();
  FileName_ = path;
  StoredSize_ = info->Size;
  return true;
}

std::optional<Bytes> BitmapPictureToPng(std::string_view bytes) {
  // Documents keep only metafiles, PNG and JPEG; the other formats become PNG once.
  const TPictureFormat format = DetectPictureFormat(bytes);
  std::optional<platform::TBitmap> bitmap;
  if (format == TPictureFormat::Gif) {
    TGIFImage gif;
    if (!gif.LoadFromStream(bytes).Ok() || gif.Empty()) return std::nullopt;
    const platform::TBitmap* first = gif.CurrentBitmap();
    if (!first || first->IsEmpty()) return std::nullopt;
    // Copied, because the frame belongs to gif, which ends with this block. Only the current frame
    // of an animation is kept.
    bitmap = *first;
  } else if (format == TPictureFormat::Bmp) {
    bitmap = platform::ReadBmp(bytes);
  } else if (format == TPictureFormat::Dib) {
    bitmap = platform::ReadPackedDib(bytes);
  }
  // Metafile, PNG, JPEG and unknown input also ends here, since no branch above fills the bitmap.
  if (!bitmap || bitmap->IsEmpty()) return std::nullopt;
  return EncodePng(*bitmap);
}

bool TDocGraphic::StorePicture(std::string_view bytes) {
  // The content decides the kind, which is set only after the bytes are stored. Unknown data and a
  // failed conversion return before BeginStore and so leave the previous picture in place.
  const TPictureFormat format = DetectPictureFormat(bytes);
  switch (format) {
    case TPictureFormat::Emf:
    case TPictureFormat::Wmf:
      if (!StoreData(bytes)) return false;
      SetKind(TPictureKind::Metafile);
      return true;
    case TPictureFormat::Png:
      if (!StoreData(bytes)) return false;
      SetKind(TPictureKind::Png);
      return true;
    case TPictureFormat::Jpeg:
      if (!StoreData(bytes)) return false;
      SetKind(TPictureKind::Jpeg);
      return true;
    case TPictureFormat::Gif:
    case TPictureFormat::Bmp:
    case TPictureFormat::Dib: {
      const std::optional<Bytes> png = BitmapPictureToPng(bytes);
      if (!png || !StoreData(*png)) return false;
      SetKind(TPictureKind::Png);
      return true;
    }
    case TPictureFormat::Unknown:
      break;
  }
  return false;
}

void TDocGraphic::SetKind(TPictureKind kind) {
  if (kind == Kind_) return;
  // The loaded form depends on the kind, so it can't be kept across a change; the next load
  // decodes the file anew.
  UnloadNow();
  Kind_ = kind;
  ColorCount_ = 0;
}

std::optional<Bytes> TDocGraphic::ReadStoredBytes() const {
  if (FileName_.empty()) return std::nullopt;
  const platform::TFileHandle file =
      platform::TFileHandle::Open(FileName_, platform::FileAccess::Read, platform::FileShare::DenyNone);
  if (!file.IsOpen()) return std::nullopt;
  // A file whose size is not what was stored was changed behind our back: refuse it rather
  // than decode something else.
  const auto size = file.Size();
  if (!size || *size != StoredSize_) return std::nullopt;
  auto bytes = file.ReadAll();
  // Checked a second time because the file may change between the size query and the read.
  if (!bytes || bytes->size() != StoredSize_) return std::nullopt;
  return bytes;
}

// --- loading ---

bool TDocGraphic::SetUnloaded(bool unload) {
  // Asking for the present state succeeds without work, so a loaded picture is not counted twice
  // in the shared total.
  if (unload == Unloaded_) return true;
  if (unload) {
    UnloadNow();
    return true;
  }
  // Whether room could be made afterwards does not affect the result: the picture stays loaded,
  // and the conversions drop it through UnloadIfMemoryHigh when they are done.
  if (!LoadNow()) return false;
  // Every load, not only a draw, makes room: conversions load pictures too, and memory must
  // stay bounded however the pictures are reached.
  PictureMemory().MakeRoomFor(this);
  return true;
}

bool TDocGraphic::LoadNow() {
  // Members are set only once the data has passed its checks, so a failed load leaves the picture
  // unloaded and unregistered.
  auto bytes = ReadStoredBytes();
  if (!bytes) return false;
  int64_t memory = 0;
  switch (Kind_) {
    case TPictureKind::Metafile:
      if (!platform::ReadMetafileHeader(*bytes)) return false;
      Metafile_ = std::move(*bytes);
      memory = static_cast<int64_t>(Metafile_.size());
      break;
    case TPictureKind::Png: {
      auto png = CreatePNGImage();
      // Any status other than Bad is accepted as long as there is an image to show.
      if (png->LoadFromStream(*bytes).Status == TDecodeStatus::Bad || png->IsEmpty()) return false;
      Bitmap_ = std::move(png);
      break;
    }
    case TPictureKind::Jpeg: {
      auto bitmap = std::make_unique<platform::TBitmap>();
      if (DecodeJpeg(*bytes, *bitmap).Status == TDecodeStatus::Bad || bitmap->IsEmpty()) return false;
      Bitmap_ = std::move(bitmap);
      break;
    }
    case TPictureKind::None:
      return false;
  }
  // Counts three bytes a pixel: 1000 by 800 gives 2,400,000. The first factor is 64 bits wide, so
  // a large picture can't overflow the product.
  if (Bitmap_) memory = int64_t{Bitmap_->Width()} * Bitmap_->Height() * 3;
  MemorySize_ = memory;
  Unloaded_ = false;
  PictureMemory().NoteLoaded(this, memory);
  return true;
}

void TDocGraphic::UnloadNow() {
  if (Unloaded_) return;
  Metafile_.clear();
  // Clearing alone would keep the capacity, and the point of unloading is to give the memory back.
  Metafile_.shrink_to_fit();
  Bitmap_.reset();
  PngCache_.clear();
  PngCache_.shrink_to_fit();
  // Must come before MemorySize_ is zeroed, as the total is reduced by that amount.
  PictureMemory().NoteUnloaded(this, MemorySize_);
  MemorySize_ = 0;
  Unloaded_ = true;
}

void TDocGraphic::UnloadIfMemoryHigh() {
  if (IsPictureMemoryHigh()) SetUnloaded(true);
}

// The pointer, like the view below, refers to data inside this object and ends with the next
// unload. Loading another picture can cause one through MakeRoomFor.
const platform::TBitmap* TDocGraphic::LoadedBitmap() const { return Unloaded_ ? nullptr : Bitmap_.get(); }

std::string_view TDocGraphic::LoadedMetafile() const {
  return Unloaded_ ? std::string_view() : std::string_view(Metafile_);
}

TSize TDocGraphic::NaturalPixelSize() {
  // This size is also the answer when the picture can't be loaded or its metafile header can't be
  // read.
  TSize size{1440, 1440};
  if (!Load()) return size;
  if (Kind_ == TPictureKind::Metafile) {
    if (const auto header = platform::ReadMetafileHeader(Metafile_)) size = platform::MetafileFramePixels(*header);
  } else if (Bitmap_) {
    size = {Bitmap_->Width(), Bitmap_->Height()};
  }
  UnloadIfMemoryHigh();
  return size;
}

void TDocGraphic::NoteDrawn() {
  ++DrawCount_;
  // When unloading all the others is not enough, the picture just drawn goes too and is loaded
  // again for its next draw.
  if (!PictureMemory().MakeRoomFor(this)) SetUnloaded(true);
}

// --- conversions ---

bool TDocGraphic::CreateBitmap(platform::TBitmap& out) {
  out.Clear();
  if (!Load()) return false;
  bool made = false;
  if (Kind_ == TPictureKind::Metafile) {
    const TSize size = Owner_ ? Owner_->GetPictureSize() : TSize{};
    made = MetafileToBitmap(Metafile_, out, size);
    if (!made) out.Clear();
  } else if (Bitmap_) {
    // A full copy, so the result stays valid when the picture is unloaded below.
    out = *Bitmap_;
    made = true;
  }
  UnloadIfMemoryHigh();
  return made;
}

Bytes TDocGraphic::GetPngData() {
  if (PngCache_.empty() || Unloaded_) {
    PngCache_.clear();
    Bytes png;
    if (Kind_ == TPictureKind::Png) {
      // The stored file already is the PNG the writers want.
      if (auto bytes = ReadStoredBytes()) png = std::move(*bytes);
    } else {
      platform::TBitmap bitmap;
      if (CreateBitmap(bitmap)) png = EncodePng(bitmap);
    }
    // A failure is not cached, so the next call tries again.
    if (png.empty()) return png;
    // The cache lives with the loaded picture, so unloading frees it too.
    if (!Load() || IsPictureMemoryHigh()) {
      // Under memory pressure the PNG is handed out uncached and built afresh on the next call.
      UnloadIfMemoryHigh();
      return png;
    }
    PngCache_ = std::move(png);
  }
  return PngCache_;
}

int32_t TDocGraphic::GetColorCount() {
  // Zero means not counted yet. It also remains after a failed conversion, so a later call repeats
  // the attempt.
  if (ColorCount_ == 0) {
    platform::TBitmap bitmap;
    if (CreateBitmap(bitmap)) {
      std::vector<platform::TRgb> colours;
      CountBitmapColors(bitmap, colours);
      ColorCount_ = static_cast<int32_t>(colours.size());
    }
    UnloadIfMemoryHigh();
  }
  return ColorCount_;
}

std::vector<TPoint> TDocGraphic::TraceWrapPolygon() {
  platform::TBitmap bitmap;
  // Tracing works on pixels, so a metafile is rendered first; a picture that yields no bitmap gets
  // the default outline.
  if (!CreateBitmap(bitmap)) return DefaultWrapPolygon();
  return TraceWrapPolygonOf(bitmap);
}

}  // namespace qlx

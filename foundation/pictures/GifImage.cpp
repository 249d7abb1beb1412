/*
 * Reads GIF data into frames, decodes their LZW pixels on demand and writes the frames back as one
 * GIF stream. Loading walks the data once and keeps each frame's compressed bytes and colour table
 * in an item; only the first frame is decoded straight away, the others when their bitmap is asked
 * for, and the bitmap is then cached. Added bitmaps go the other way: they have no item until
 * saving encodes them, and the first table made becomes the global one if there is none. Copies of
 * an image share items and global table, so these are replaced, not changed, once shared.
 */
#include "foundation/pictures/GifImage.h"

#include "foundation/pictures/ColorReduction.h"

#include <algorithm>
#include <optional>

namespace qlx {

using platform::MakeRgb;
using platform::TBitmap;
using platform::TRgb;

namespace {

constexpr int kMaxCodes = 4096;
// Each frame keeps its own colour table, so a file of many empty frames would cost far more
// memory than its size; frames past this many are not read.
constexpr size_t kMaxFrames = 10000;
// Far above the 4096 codes a table can hold, so a probe in the encoder's hash table always meets a
// free slot and ends.
constexpr int kHashSize = 17777;

// Reads the file front to back; every read says whether the bytes were there.
class TCursor {
 public:
  explicit TCursor(std::string_view data) : Data_(data) {}
  bool AtEnd() const { return At_ >= Data_.size(); }
  std::optional<uint8_t> Byte() {
    if (AtEnd()) return std::nullopt;
    return static_cast<uint8_t>(Data_[At_++]);
  }
  // At_ never passes the size, so the subtraction cannot wrap. A failed read leaves the position
  // where it was.
  std::optional<std::string_view> Take(size_t n) {
    if (n > Data_.size() - At_) return std::nullopt;
    const std::string_view part = Data_.substr(At_, n);
    At_ += n;
    return part;
  }
  std::optional<uint16_t> U16() {
    auto part = Take(2);
    if (!part) return std::nullopt;
    // Low byte first: the bytes 2C 01 give 0x012C = 300.
    return static_cast<uint16_t>(static_cast<uint8_t>((*part)[0]) | static_cast<uint8_t>((*part)[1]) << 8);
  }
  // Skips data sub-blocks up to and including the terminator.
  bool SkipSubBlocks() {
    while (auto length = Byte()) {
      if (*length == 0) return true;
      if (!Take(*length)) return false;
    }
    return false;
  }

 private:
  std::string_view Data_;
  size_t At_ = 0;
};

bool ReadTable(TCursor& in, int bits, TGIFColorTable& table) {
  // Three bytes per entry: 8 bits mean 256 entries and 768 bytes. The table stays as it was when
  // they are not all there.
  auto bytes = in.Take(size_t{3} << bits);
  if (!bytes) return false;
  table.Bits = bits;
  table.Count = 1 << bits;
  for (int i = 0; i < table.Count; ++i)
    table.Colors[static_cast<size_t>(i)] = MakeRgb(static_cast<uint8_t>((*bytes)[i * 3]), static_cast<uint8_t>((*bytes)[i * 3 + 1]),
                                                   static_cast<uint8_t>((*bytes)[i * 3 + 2]));
  return true;
}

void PutU16(Bytes& out, int v) {
  out.push_back(static_cast<char>(v & 0xFF));
  out.push_back(static_cast<char>((v >> 8) & 0xFF));
}

// Entries past the table's own count are written as black, since a GIF table always has a power of
// two entries.
void PutTable(Bytes& out, const TGIFColorTable& table, int count) {
  for (int i = 0; i < count; ++i) {
    const TRgb c = i < table.Count ? table.Colors[static_cast<size_t>(i)] : 0;
    out += {static_cast<char>(platform::RedOf(c)), static_cast<char>(platform::GreenOf(c)), static_cast<char>(platform::BlueOf(c))};
  }
}

int BitsFor(int entries) {
  int bits = 1;
  while ((1 << bits) < entries) ++bits;
  return bits;
}

// Writes pixels into the bitmap in the frame's row order.
class TPixelSink {
 public:
  TPixelSink(TBitmap& bitmap, bool interlaced) : Bitmap_(bitmap), Interlaced_(interlaced) {}
  bool Full() const { return Y_ >= Bitmap_.Height(); }
  void Put(uint32_t index) {
    if (Full()) return;
    Bitmap_.SetIndex(X_, Y_, index);
    if (++X_ < Bitmap_.Width()) return;
    X_ = 0;
    if (!Interlaced_) {
      ++Y_;
      return;
    }
    static constexpr int kStart[] = {0, 4, 2, 1}, kStep[] = {8, 8, 4, 2};
    // Ten interlaced rows arrive as 0 8, 4, 2 6, 1 3 5 7 9: after row 8 the step leads to 16,
    // which is past the end, so the second pass starts at 4.
    Y_ += kStep[Pass_];
    // A pass that starts below the last row is skipped.
    while (Y_ >= Bitmap_.Height() && ++Pass_ < 4) Y_ = kStart[Pass_];
    if (Pass_ >= 4) Y_ = Bitmap_.Height();
  }

 private:
  TBitmap& Bitmap_;
  bool Interlaced_;
  int32_t X_ = 0, Y_ = 0;
  int Pass_ = 0;
};

// Variable-width codes, least significant bit first, from the concatenated sub-blocks.
class TCodeReader {
 public:
  TCodeReader(std::string_view blocks) : Blocks_(blocks) {}
  // Codes can straddle bytes and sub-blocks. A size of at most 12 leaves at most 11 bits before a
  // byte is added, so the 32-bit buffer never overflows. Nothing is returned when the bytes run
  // out, even if some bits of the code were there.
  std::optional<int> Read(int size) {
    while (Bits_ < size) {
      if (Left_ == 0) {
        if (At_ >= Blocks_.size()) return std::nullopt;
        Left_ = static_cast<uint8_t>(Blocks_[At_++]);
        if (Left_ == 0) return std::nullopt;  // the terminator: no more data
      }
      if (At_ >= Blocks_.size()) return std::nullopt;
      Buffer_ |= static_cast<uint32_t>(static_cast<uint8_t>(Blocks_[At_++])) << Bits_;
      Bits_ += 8;
      --Left_;
    }
    const int code = static_cast<int>(Buffer_ & ((1u << size) - 1));
    Buffer_ >>= size;
    Bits_ -= size;
    return code;
  }

 private:
  std::string_view Blocks_;
  size_t At_ = 0;
  size_t Left_ = 0;
  uint32_t Buffer_ = 0;
  int Bits_ = 0;
};

// Decodes the LZW data into the sink. Every code is checked against the table before it is
// followed, so hostile data can only stop decoding early.
void DecodeLzw(std::string_view data, int colourBits, TPixelSink& sink) {
  if (data.empty()) return;
  int minimum = static_cast<uint8_t>(data[0]);
  bool bad = false;
  if (minimum < 2 || minimum > 9) {
    minimum = std::clamp(minimum, 2, 9);
    bad = true;
  }
  const int clear = 1 << minimum, end = clear + 1;
  // Codes can name colours beyond the table, as the code size and the table size are stored
  // separately; the mask folds them in: with 3 bits, 9 becomes 1.
  const uint32_t colourMask = (1u << colourBits) - 1;
  // Each code stands for the string of its prefix code followed by its suffix colour; `first`
  // keeps the string's first colour, so the chain need not be walked to find it.
  std::vector<uint16_t> prefix(kMaxCodes), first(kMaxCodes);
  std::vector<uint8_t> suffix(kMaxCodes);
  for (int c = 0; c < clear; ++c) prefix[static_cast<size_t>(c)] = 0, suffix[static_cast<size_t>(c)] = static_cast<uint8_t>(c), first[static_cast<size_t>(c)] = static_cast<uint16_t>(c);
  std::vector<uint8_t> stack;
  stack.reserve(kMaxCodes + 1);
  TCodeReader codes(data.substr(1));
  // With a minimum of 2, clear is 4, end is 5, the first free code is 6 and codes start 3 bits
  // wide.
  int size = minimum + 1, next = clear + 2, previous = -1;
  bool afterClear = true;  // the start counts as a clear: the first code adds no entry

  auto output = [&](int code) {
    stack.clear();
    // The chain runs from the last colour to the first, so it is stacked and put out in reverse.
    // Each prefix is a lower code than its entry, so the walk ends at a plain colour.
    for (int c = code; ; c = prefix[static_cast<size_t>(c)]) {
      stack.push_back(suffix[static_cast<size_t>(c)]);
      if (c < clear || stack.size() > kMaxCodes) break;
    }
    for (auto it = stack.rbegin(); it != stack.rend(); ++it) sink.Put(*it & colourMask);
  };

  while (!sink.Full()) {
    const auto read = codes.Read(size);
    if (!read || *read == end) return;
    const int code = *read;
    if (code == clear) {
      size = minimum + 1;
      next = clear + 2;
      previous = -1;
      afterClear = true;
      continue;
    }
    // With a size byte outside 2 to 9, only the first colour after each clear is drawn; the next
    // code other than a clear ends decoding.
    if (bad && !afterClear) return;
    if (previous < 0) {
      if (code >= clear) return;  // only a colour can start a string
      output(code);
      previous = code;
      afterClear = false;
      continue;
    }
    afterClear = false;
    // A code past the next free one names nothing yet; the next free one itself is the
    // previous string plus its own first colour.
    if (code > next || (code == next && next >= kMaxCodes)) return;
    // After code 1, with 6 next free, a code 6 names itself: its string is 1 followed by its own
    // first colour, 1 1. The entry has to be made before it is put out.
    const uint16_t firstColour = code < next ? first[static_cast<size_t>(code)] : first[static_cast<size_t>(previous)];
    if (next < kMaxCodes) {
      prefix[static_cast<size_t>(next)] = static_cast<uint16_t>(previous);
      suffix[static_cast<size_t>(next)] = static_cast<uint8_t>(firstColour);
      first[static_cast<size_t>(next)] = first[static_cast<size_t>(previous)];
      ++next;
      // Once next reaches 8, 3 bits no longer reach the next code, so reading goes on with 4. At
      // 12 bits the width stays, and a full table is used unchanged until a clear code.
      if (next == (1 << size) && size < 12) ++size;
    }
    output(code);
    previous = code;
  }
}

// Packs codes least significant bit first into 255-byte sub-blocks.
class TCodeWriter {
 public:
  explicit TCodeWriter(Bytes& out) : Out_(out) {}
  void Write(int code, int size) {
    Buffer_ |= static_cast<uint32_t>(code) << Bits_;
    Bits_ += size;
    while (Bits_ >= 8) {
      Block_.push_back(static_cast<char>(Buffer_ & 0xFF));
      Buffer_ >>= 8;
      Bits_ -= 8;
      if (Block_.size() == 255) Flush();
    }
  }
  void Finish() {
    if (Bits_ > 0) Block_.push_back(static_cast<char>(Buffer_ & 0xFF));
    Bits_ = 0;
    Flush();
    Out_.push_back('\0');
  }

 private:
  void Flush() {
    // A zero length byte would read as the terminator, so an empty block is not written.
    if (Block_.empty()) return;
    Out_.push_back(static_cast<char>(Block_.size()));
    Out_ += Block_;
    Block_.clear();
  }
  Bytes& Out_;
  Bytes Block_;
  uint32_t Buffer_ = 0;
  int Bits_ = 0;
};

// LZW-encodes the bitmap's palette indexes, rows from the top.
Bytes EncodeLzw(const TBitmap& bitmap, int minimum) {
  // The data starts with the code size byte, just as the loader keeps it, so encoded and loaded
  // items can be decoded and saved alike.
  Bytes out(1, static_cast<char>(minimum));
  TCodeWriter writer(out);
  const int clear = 1 << minimum, end = clear + 1;
  struct TSlot {
    int Prefix = -1, Colour = 0, Code = 0;
  };
  std::vector<TSlot> table(kHashSize);
  int size = minimum + 1, next = clear + 2;
  writer.Write(clear, size);
  int current = -1;  // code of the current string; -1 when none
  int hash = 0, length = 0;
  for (int32_t y = 0; y < bitmap.Height(); ++y) {
    for (int32_t x = 0; x < bitmap.Width(); ++x) {
      const int c = static_cast<int>(bitmap.GetIndex(x, y));
      if (current < 0) {
        current = c;
        hash = (c * 301 + 903) % kHashSize;
        length = 1;
        continue;
      }
      // The hash of a longer string comes from the shorter string's hash, the colour and the
      // length, so the same string always starts probing at the same slot. `hash` keeps that
      // start, not the slot where the probe ended.
      const int start = static_cast<int>((static_cast<int64_t>(c + length + 1 + 4) * hash) % kHashSize);
      int slot = start;
      while (table[static_cast<size_t>(slot)].Prefix >= 0 &&
             !(table[static_cast<size_t>(slot)].Prefix == current && table[static_cast<size_t>(slot)].Colour == c))
        slot = (slot + 1) % kHashSize;
      if (table[static_cast<size_t>(slot)].Prefix >= 0) {
        current = table[static_cast<size_t>(slot)].Code;
        hash = start;
        ++length;
        continue;
      }
      writer.Write(current, size);
      const int assigned = next++;
      table[static_cast<size_t>(slot)] = {current, c, assigned};
      // The encoder is one entry ahead of the decoder, which adds an entry only after reading the
      // next code. Widening when code 8 is assigned, not 7, therefore puts both on 4 bits at the
      // same code.
      if (assigned == (1 << size)) {
        ++size;
      } else if (assigned == kMaxCodes - 2) {
        // The table is full: the colour goes out as a code of its own and a clear code
        // starts a fresh table; the next pixel begins a new string.
        writer.Write(c, size);
        writer.Write(clear, size);
        size = minimum + 1;
        next = clear + 2;
        std::fill(table.begin(), table.end(), TSlot{});
        current = -1;
        continue;
      }
      current = c;
      hash = (c * 301 + 903) % kHashSize;
      length = 1;
    }
  }
  if (current >= 0) writer.Write(current, size);
  writer.Write(end, size);
  writer.Finish();
  return out;
}

}  // namespace

// Returns the cached bitmap or decodes it now. `result` is left untouched when the cache answers,
// so the caller has to give it a starting value. Data that ends early still gives a bitmap, which
// is cached and reported as Incomplete; null means refused, and nothing is cached then.
const TBitmap* TGIFFrame::DecodedBitmap(TDecodeResult* result, int64_t maxPixels) {
  auto refuse = [&](const std::string& why) -> const TBitmap* {
    if (result) *result = TDecodeResult::Refused(why);
    return nullptr;
  };
  if (Bitmap_) return Bitmap_.get();
  if (!Item) return refuse("frame has no data");
  const TGIFColorTable& table = Item->Table;
  if (table.Bits < 1 || table.Bits > 8) return refuse("frame has no colour table");
  if (!platform::IsAcceptableBitmapSize(Item->Width, Item->Height, maxPixels))
    return refuse("frame size " + std::to_string(Item->Width) + "x" + std::to_string(Item->Height) + " refused");
  // A table of 2 to 4 bits takes a 4-bit bitmap and one of 5 to 8 bits takes an 8-bit one.
  const int depth = table.Bits == 1 ? 1 : table.Bits <= 4 ? 4 : 8;
  auto bitmap = std::make_unique<TBitmap>();
  if (!bitmap->Create(Item->Width, Item->Height, depth)) return refuse("frame too large");
  // Entries past the frame's own table are grey, as the format leaves them undefined.
  std::vector<TRgb> palette(size_t{1} << depth, 0x808080);
  std::copy_n(table.Colors.begin(), table.Count, palette.begin());
  bitmap->SetPalette(palette);
  TPixelSink sink(*bitmap, Interlaced);
  DecodeLzw(Item->Data, table.Bits, sink);
  if (result) *result = sink.Full() ? TDecodeResult::Fine() : TDecodeResult::Truncated("frame data ends early");
  Bitmap_ = std::move(bitmap);
  return Bitmap_.get();
}

// The compressed item is shared with the copy, while the decoded bitmap is duplicated.
std::unique_ptr<TGIFFrame> TGIFFrame::Clone() const {
  auto copy = std::make_unique<TGIFFrame>();
  copy->Left = Left;
  copy->Top = Top;
  copy->Interlaced = Interlaced;
  copy->HasLocalTable = HasLocalTable;
  copy->Item = Item;
  copy->Extensions = Extensions;
  if (Bitmap_) copy->Bitmap_ = std::make_unique<TBitmap>(*Bitmap_);
  return copy;
}

void TGIFImage::Assign(const TGIFImage& source) {
  if (&source == this) return;
  Clear();
  Global_ = source.Global_;
  for (const auto& frame : source.Frames_) Frames_.push_back(frame->Clone());
  Current_ = source.Current_;
  ScreenWidth_ = source.ScreenWidth_;
  ScreenHeight_ = source.ScreenHeight_;
  MaxPixels_ = source.MaxPixels_;
}

void TGIFImage::Clear() {
  // A new table object rather than an emptied one, because copies made by Assign may still share
  // the old one and loading fills the table in place.
  Global_ = std::make_shared<TGIFColorTable>();
  Frames_.clear();
  Current_ = -1;
  ScreenWidth_ = ScreenHeight_ = 0;
}

TDecodeResult TGIFImage::LoadFromStream(std::string_view data, int64_t maxPixels) {
  Clear();
  MaxPixels_ = maxPixels;
  if (data.empty()) return TDecodeResult::Fine();
  TCursor in(data);
  const auto signature = in.Take(6);
  if (!signature || (signature->substr(0, 3) != "GIF" && signature->substr(0, 3) != "gif"))
    return TDecodeResult::Refused("not a GIF file");
  const auto width = in.U16(), height = in.U16();
  const auto packed = in.Byte();
  // The two bytes skipped are the background colour index and the pixel aspect ratio.
  if (!width || !height || !packed || !in.Take(2)) return TDecodeResult::Refused("logical screen is truncated");
  ScreenWidth_ = *width;
  ScreenHeight_ = *height;
  // Bit 7 says that a table follows, and the low three bits give its size: 0xF7 means 8 bits, 256
  // entries.
  if ((*packed & 0x80) && !ReadTable(in, (*packed & 7) + 1, *Global_)) return TDecodeResult::Refused("global colour table is truncated");

  bool cutShort = false;
  std::vector<TGIFExtension> extensions;
  auto byte = in.Byte();
  while (byte && *byte != 0 && *byte != ';') {
    bool failed = false;
    while (byte && *byte == '!' && !failed) {
      const auto label = in.Byte();
      TGIFExtension extension{};
      // The count covers the length byte, the fixed fields and, for a graphic control, its
      // terminator: 1 + 4 + 1 = 6. Of the other kinds only this first block is kept; their
      // sub-blocks are skipped. A comment has no fixed block, so its kept block is empty.
      size_t firstBlock = 0;
      bool subBlocks = true;
      if (!label) failed = true;
      else if (*label == 0xF9) extension.Kind = TGIFExtension::TKind::GraphicControl, firstBlock = 6, subBlocks = false;
      else if (*label == 0x01) extension.Kind = TGIFExtension::TKind::PlainText, firstBlock = 13;
      else if (*label == 0xFF) extension.Kind = TGIFExtension::TKind::Application, firstBlock = 12;
      else if (*label == 0xFE) extension.Kind = TGIFExtension::TKind::Comment;
      else failed = true;
      if (failed) break;
      const auto block = in.Take(firstBlock);
      if (!block || (subBlocks && !in.SkipSubBlocks())) {
        failed = true;
        break;
      }
      extension.FirstBlock = Bytes(*block);
      extensions.push_back(std::move(extension));
      byte = in.Byte();
    }
    if (failed || !byte) {
      cutShort = true;
      break;
    }
    if (*byte == ',' && Frames_.size() >= kMaxFrames) {
      cutShort = true;
      break;
    }
    if (*byte == ',') {
      auto frame = std::make_unique<TGIFFrame>();
      auto item = std::make_shared<TGIFItem>();
      frame->Extensions = std::move(extensions);
      extensions.clear();
      const auto left = in.U16(), top = in.U16(), w = in.U16(), h = in.U16();
      const auto framePacked = in.Byte();
      if (!left || !top || !w || !h || !framePacked) {
        cutShort = true;
        break;
      }
      frame->Left = *left;
      frame->Top = *top;
      frame->Interlaced = (*framePacked & 0x40) != 0;
      frame->HasLocalTable = (*framePacked & 0x80) != 0;
      if (!frame->HasLocalTable) {
        item->Table = *Global_;
      } else if (!ReadTable(in, (*framePacked & 7) + 1, item->Table)) {
        cutShort = true;
        break;
      }
      item->Width = *w ? *w : ScreenWidth_;
      item->Height = *h ? *h : ScreenHeight_;
      item->Packed = *framePacked;
      // The data is kept as read; a sub-block cut off by the end of the file keeps what is
      // there, so a truncated picture still shows its first rows.
      if (const auto minimum = in.Byte()) item->Data.push_back(static_cast<char>(*minimum));
      bool complete = false;
      while (const auto length = in.Byte()) {
        item->Data.push_back(static_cast<char>(*length));
        if (*length == 0) {
          complete = true;
          break;
        }
        const auto block = in.Take(*length);
        if (!block) break;
        item->Data += *block;
      }
      // The first graphic control extension that marks a transparent entry makes it white.
      for (const auto& extension : frame->Extensions) {
        // Byte 0 is the block length, byte 1 holds the flags with the transparency bit lowest, and
        // byte 4 is the transparent index. The item has its own copy of the table, so the global
        // one stays as read.
        if (extension.Kind != TGIFExtension::TKind::GraphicControl || !(extension.FirstBlock[1] & 1)) continue;
        const int index = static_cast<uint8_t>(extension.FirstBlock[4]);
        if (index < item->Table.Count) {
          item->Table.Colors[static_cast<size_t>(index)] = 0xFFFFFF;
          break;
        }
      }
      frame->Item = std::move(item);
      Frames_.push_back(std::move(frame));
      if (!complete) {
        cutShort = true;
        break;
      }
    } else {
      extensions.clear();
    }
    // Stray zero bytes between blocks are skipped. Data that simply ends here, without a trailer,
    // does not count as cut short.
    do byte = in.Byte();
    while (byte && *byte == 0);
    if (!byte) break;
    if (*byte != '!' && *byte != ',' && *byte != ';') break;
  }
  if (Frames_.empty()) return cutShort ? TDecodeResult::Truncated("no frame before the data ends") : TDecodeResult::Fine();
  Current_ = 0;
  TDecodeResult first;
  // The first frame is decoded at once to learn whether the picture is usable. If it is refused it
  // is removed, and its reason is returned even though later frames stay loaded.
  if (!Frames_[0]->DecodedBitmap(&first, MaxPixels_)) {
    Frames_.erase(Frames_.begin());
    Current_ = Frames_.empty() ? -1 : 0;
    return first;
  }
  if (cutShort && first.Ok()) return TDecodeResult::Truncated("file ends early");
  return first;
}

const TBitmap* TGIFImage::CurrentBitmap() {
  if (Frames_.empty()) return nullptr;
  const size_t index = Current_ >= 0 && Current_ < FrameCount() ? static_cast<size_t>(Current_) : 0;
  return Frames_[index]->DecodedBitmap(nullptr, MaxPixels_);
}

int TGIFImage::Width() {
  const TBitmap* bitmap = Current_ >= 0 ? CurrentBitmap() : nullptr;
  return bitmap ? bitmap->Width() : 0;
}

int TGIFImage::Height() {
  const TBitmap* bitmap = Current_ >= 0 ? CurrentBitmap() : nullptr;
  return bitmap ? bitmap->Height() : 0;
}

int TGIFImage::AddFrame(const TBitmap& bitmap) {
  auto frame = std::make_unique<TGIFFrame>();
  // The frame gets its own copy of the bitmap and has no item yet, which is what makes
  // SaveToStream encode it.
  frame->SetBitmap(std::make_unique<TBitmap>(bitmap));
  Frames_.push_back(std::move(frame));
  Current_ = FrameCount() - 1;
  return Current_;
}

void TGIFImage::EncodeFrame(TGIFFrame& frame) {
  const TBitmap* source = frame.DecodedBitmap();
  if (!source) return;
  TBitmap saved = *source;
  if (!saved.IsIndexed()) {
    TBitmap copy = saved;
    saved = ReduceBitmapColors(copy, 7, nullptr, TDithering::Never);
  }
  std::vector<TRgb> colours;
  CountBitmapColors(saved, colours);
  // The table must also reach the highest index in use, or pixels would name entries the
  // file does not hold.
  uint32_t highest = 0;
  for (int32_t y = 0; y < saved.Height(); ++y)
    for (int32_t x = 0; x < saved.Width(); ++x) highest = std::max(highest, saved.GetIndex(x, y));
  // Three colours with highest index 4 need 5 entries, so 3 bits and a table of 8.
  const int needed = std::max<int>(static_cast<int>(std::min<size_t>(colours.size(), 256)), static_cast<int>(highest) + 1);
  const int bits = colours.size() > 256 ? 8 : BitsFor(std::max(needed, 2));
  auto item = std::make_shared<TGIFItem>();
  item->Table.Bits = bits;
  item->Table.Count = 1 << bits;
  for (int i = 0; i < item->Table.Count && i < static_cast<int>(saved.Palette().size()); ++i)
    item->Table.Colors[static_cast<size_t>(i)] = saved.Palette()[static_cast<size_t>(i)];
  item->Width = saved.Width();
  item->Height = saved.Height();
  // The code size follows the bitmap's depth, so every index lies below the clear code; GIF allows
  // no size under 2, even for 1-bit pictures.
  item->Data = EncodeLzw(saved, std::max(2, saved.BitsPerPixel()));
  if (Global_->Count == 0) {
    // A new table object: copies of this image may share the old one.
    Global_ = std::make_shared<TGIFColorTable>(item->Table);
    frame.HasLocalTable = false;
  } else {
    frame.HasLocalTable = true;
  }
  frame.Interlaced = false;
  frame.Item = std::move(item);
}

Bytes TGIFImage::SaveToStream() {
  // Encoding comes first, as it can set the global table and gives the frame sizes that the header
  // needs.
  for (auto& frame : Frames_)
    if (!frame->Item) EncodeFrame(*frame);
  int width = 0, height = 0;
  for (const auto& frame : Frames_) {
    if (!frame->Item) continue;
    width = std::max(width, frame->Left + frame->Item->Width);
    height = std::max(height, frame->Top + frame->Item->Height);
  }
  ScreenWidth_ = std::min(width, 0xFFFF);
  ScreenHeight_ = std::min(height, 0xFFFF);
  Bytes out = "GIF87a";
  PutU16(out, ScreenWidth_);
  PutU16(out, ScreenHeight_);
  const int globalBits = Global_->Count ? BitsFor(Global_->Count) : 0;
  // For 8 bits this is 0x80 + 7 * 16 + 7 = 0xF7: table present, colour resolution and table size.
  out.push_back(static_cast<char>(globalBits ? 0x80 + (globalBits - 1) * 16 + (globalBits - 1) : 0));
  out += {'\0', '\0'};
  if (globalBits) PutTable(out, *Global_, 1 << globalBits);
  for (const auto& frame : Frames_) {
    if (!frame->Item || frame->Item->Data.empty()) continue;
    const TGIFItem& item = *frame->Item;
    out.push_back(',');
    PutU16(out, frame->Left);
    PutU16(out, frame->Top);
    PutU16(out, item.Width);
    PutU16(out, item.Height);
    const int bits = frame->HasLocalTable ? BitsFor(item.Table.Count) : 0;
    // Interlaced data keeps its mark, or a reader would show its rows out of order.
    out.push_back(static_cast<char>((bits ? 0x80 + (bits - 1) : 0) | (frame->Interlaced ? 0x40 : 0)));
    if (bits) PutTable(out, item.Table, 1 << bits);
    out += item.Data;
    // Data cut short when read still gets its terminator.
    if (out.back() != '\0') out.push_back('\0');
  }
  out.push_back(';');
  return out;
}

}  // namespace qlx

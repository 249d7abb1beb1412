/*
 * Reads PNG data into a bitmap and writes bitmaps as PNG, leaving the deflate work to zlib or a
 * replaceable compressor. Loading gathers the chunks, checks the header, sets up the palette and
 * then takes one filtered row at a time from the inflater, undoes its filter and stores its
 * pixels. Alpha is blended against white while loading, so the bitmap holds opaque colours. Saving
 * goes the other way, choosing a filter for each row by counting runs of equal bytes. Each row's
 * filter depends on the unfiltered row before it, so rows must be handled in order in both
 * directions.
 */
#include "foundation/pictures/PngImage.h"

#include "foundation/packages/Crc32.h"

#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>
#include <zlib.h>

namespace qlx {

using platform::MakeRgb;
using platform::TBitmap;
using platform::TRgb;

namespace {

// The array also has a terminating zero, so its users pass the length 8 explicitly.
constexpr char kSignature[] = "\x89PNG\r\n\x1A\n";

// The caller must make sure that four bytes exist at `at`. The casts through uint8_t stop bytes
// from 0x80 up from being sign-extended into the higher bits.
uint32_t BigU32(std::string_view d, size_t at) {
  return static_cast<uint32_t>(static_cast<uint8_t>(d[at])) << 24 |
         static_cast<uint32_t>(static_cast<uint8_t>(d[at + 1])) << 16 |
         static_cast<uint32_t>(static_cast<uint8_t>(d[at + 2])) << 8 | static_cast<uint8_t>(d[at + 3]);
}
void PutBigU32(Bytes& out, uint32_t v) {
  for (int i = 3; i >= 0; --i) out.push_back(static_cast<char>(v >> (8 * i)));
}

struct THeader {
  uint32_t Width = 0, Height = 0;
  int Depth = 0, ColourType = 0;
  bool Interlaced = false;
  // Grey (0) and palette (3) pixels have a single sample, as the final 1 says.
  int Channels() const { return ColourType == 2 ? 3 : ColourType == 4 ? 2 : ColourType == 6 ? 4 : 1; }
  // Rounds up to whole bytes, as rows start on a byte: 10 pixels of 1 bit take 17 / 8 = 2 bytes.
  // The 64-bit width keeps the product from overflowing before the size check has limited it.
  size_t RowBytes(uint64_t width) const { return static_cast<size_t>((width * Channels() * Depth + 7) / 8); }
  // Bytes from a sample to the same one in the pixel to the left, at least 1 for packed pixels: 8
  // for 16-bit RGBA, 1 for 1-bit grey.
  size_t FilterDistance() const { return static_cast<size_t>(std::max(1, Channels() * Depth / 8)); }
};

// The depth and colour-type pairs the standard allows; anything else is refused rather than
// guessed at, so no row is ever read with a layout its buffer was not sized for.
bool IsAllowedCombination(int type, int depth) {
  switch (type) {
    case 0: return depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
    case 3: return depth == 1 || depth == 2 || depth == 4 || depth == 8;
    case 2:
    case 4:
    case 6: return depth == 8 || depth == 16;
    default: return false;
  }
}

// Lays the channel over white: alpha 255 returns it unchanged, alpha 0 gives 255, and black at
// alpha 128 gives 127.
uint8_t Blend(uint32_t channel, uint32_t alpha) {
  return static_cast<uint8_t>((alpha * channel + 255 * (255 - alpha)) / 255);
}

// Picks the neighbour closest to a + b − c, where a is left, b above and c above left. The order
// of the tests settles ties as a, b, c, and the encoder and decoder must agree on it. For 10, 20
// and 15 the estimate is 15, so c is returned.
int Paeth(int a, int b, int c) {
  const int p = a + b - c;
  const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  if (pa <= pb && pa <= pc) return a;
  return pb <= pc ? b : c;
}

// Pulls bytes out of the concatenated IDAT stream on demand.
class TInflater {
 public:
  // Only points into the data, so the caller's buffer must outlive the inflater.
  explicit TInflater(std::string_view data) {
    Ready_ = inflateInit(&Stream_) == Z_OK;
    Stream_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    Stream_.avail_in = static_cast<uInt>(data.size());
  }
  ~TInflater() {
    // inflateEnd may only follow a successful inflateInit.
    if (Ready_) inflateEnd(&Stream_);
  }
  // Fills `out` completely or says why not: Truncated when the data ran out, Refused on a
  // damaged stream.
  std::optional<TDecodeResult> Read(uint8_t* out, size_t size) {
    if (!Ready_) return TDecodeResult::Refused("cannot start inflating");
    Stream_.next_out = out;
    Stream_.avail_out = static_cast<uInt>(size);
    while (Stream_.avail_out > 0) {
      // Tested only while output is still wanted: a stream that ends exactly with the requested
      // bytes counts as success, and only the next Read reports the end.
      if (Ended_) return TDecodeResult::Truncated("image data ends early");
      const int status = inflate(&Stream_, Z_NO_FLUSH);
      if (status == Z_STREAM_END) {
        Ended_ = true;
      } else if (status == Z_BUF_ERROR || (status == Z_OK && Stream_.avail_in == 0 && Stream_.avail_out > 0)) {
        // With the input used up and the row unfinished, nothing more can come. That counts as
        // truncated, not damaged, so the caller keeps the rows it already has.
        if (Stream_.avail_in == 0) return TDecodeResult::Truncated("image data ends early");
      } else if (status != Z_OK) {
        return TDecodeResult::Refused("damaged image data");
      }
    }
    return std::nullopt;
  }

 private:
  z_stream Stream_{};
  bool Ready_ = false;
  bool Ended_ = false;
};

struct TChunks {
  Bytes Ihdr, Gama, Plte, Idat, Trns;
  bool CutShort = false;
};

// Walks the chunks from just behind the signature until IEND or until no full chunk header is
// left; a missing IEND is no error. `at` never passes data.size(), which keeps the subtractions
// below from wrapping around. Types not listed are skipped.
std::optional<TChunks> ReadChunks(std::string_view data, std::string& error) {
  TChunks chunks;
  size_t at = 8;
  while (at + 8 <= data.size()) {
    const uint32_t length = BigU32(data, at);
    const std::string_view type = data.substr(at + 4, 4);
    if (length > 0x7FFFFFFFu) {
      error = "chunk length out of range";
      return std::nullopt;
    }
    at += 8;
    if (type == "IEND") break;
    // A chunk that runs past the end of the data contributes the part that is there, so a cut IDAT
    // can still be decoded as far as it goes.
    const size_t available = std::min<size_t>(length, data.size() - at);
    if (available < length) chunks.CutShort = true;
    const std::string_view body = data.substr(at, available);
    // Repeated chunks are appended, so IDAT pieces form one stream.
    if (type == "IHDR") chunks.Ihdr += body;
    else if (type == "gAMA") chunks.Gama += body;
    else if (type == "PLTE") chunks.Plte += body;
    else if (type == "IDAT") chunks.Idat += body;
    else if (type == "tRNS") chunks.Trns += body;
    at += available;
    at += std::min<size_t>(4, data.size() - at);  // the CRC, not checked
  }
  return chunks;
}

// The stored gamma is in units of 1/100000 and is corrected for a display gamma of 2.2. A value of
// 45455 leaves the table practically unchanged; 100000 gives the exponent 1 / 2.2, which lifts 64
// to 136.
std::array<uint8_t, 256> GammaTable(const Bytes& gama) {
  std::array<uint8_t, 256> table;
  const uint32_t g = gama.size() >= 4 ? BigU32(gama, 0) : 0;
  for (int i = 0; i < 256; ++i) {
    // A zero gamma would divide by zero; it is treated as no gamma at all.
    table[i] = g == 0 ? static_cast<uint8_t>(i)
                      : static_cast<uint8_t>(std::nearbyint(255.0 * std::pow(i / 255.0, 1.0 / (g * 0.00001 * 2.2))));
  }
  return table;
}

// Writes one unfiltered pass row into the bitmap: pixel i goes to column start + i * step.
void StoreRow(TBitmap& bitmap, const THeader& h, const uint8_t* row, uint32_t y, uint32_t passWidth,
              uint32_t start, uint32_t step, const std::array<uint8_t, 256>& gamma) {
  const int d = h.Depth;
  auto sample = [&](uint32_t i, int channel) -> uint32_t {
    if (d < 8) {
      const size_t bit = static_cast<size_t>(i) * d;
      // Packed samples start at the high bits: for depth 2 and i = 1, the shift is 8 − 2 − 2 = 4,
      // which takes bits 5 and 4.
      return (row[bit / 8] >> (8 - d - bit % 8)) & ((1u << d) - 1);
    }
    const size_t index = static_cast<size_t>(i) * h.Channels() + channel;
    return d == 8 ? row[index] : row[index * 2];  // the high byte of a 16-bit sample
  };
  for (uint32_t i = 0; i < passWidth; ++i) {
    const int32_t x = static_cast<int32_t>(start + i * step);
    const int32_t yy = static_cast<int32_t>(y);
    switch (h.ColourType) {
      case 0:
      case 3:
        // 2-bit samples land in a 4-bit bitmap whose palette repeats the four entries.
        bitmap.SetIndex(x, yy, d == 2 ? sample(i, 0) * 5 : sample(i, 0));
        break;
      case 4:
        // The blended grey serves as a palette index, and gamma comes in through the grey palette,
        // so here it acts after blending. The RGB branch below applies it before.
        bitmap.SetIndex(x, yy, Blend(sample(i, 0), sample(i, 1)));
        break;
      default: {
        // Colour types 2 and 6 come only with depth 8 or 16, so each sample is a byte and fits the
        // 256-entry table.
        uint32_t r = gamma[sample(i, 0)], g = gamma[sample(i, 1)], b = gamma[sample(i, 2)];
        if (h.ColourType == 6) {
          const uint32_t a = sample(i, 3);
          r = Blend(r, a), g = Blend(g, a), b = Blend(b, a);
        }
        bitmap.SetPixel(x, yy, MakeRgb(r, g, b));
      }
    }
  }
}

// Undoes the filter in place from left to right, so row[j − distance] already holds its final
// value when it is needed. Neighbours left of the row count as zero. An unknown filter is refused
// at the first byte, before the row is changed.
bool Unfilter(uint8_t filter, uint8_t* row, const uint8_t* previous, size_t length, size_t distance) {
  for (size_t j = 0; j < length; ++j) {
    const int a = j >= distance ? row[j - distance] : 0;
    const int b = previous[j];
    const int c = j >= distance ? previous[j - distance] : 0;
    int add;
    switch (filter) {
      case 0: return true;
      case 1: add = a; break;
      case 2: add = b; break;
      case 3: add = (a + b) / 2; break;
      case 4: add = Paeth(a, b, c); break;
      default: return false;
    }
    // The cast keeps the sum modulo 256, as the filters are defined: 200 + 100 gives 44.
    row[j] = static_cast<uint8_t>(row[j] + add);
  }
  return filter <= 4;
}

// Decodes straight into the bitmap, which must already be created at the header's size. When it
// stops early, the rows stored so far remain in place.
TDecodeResult DecodePixels(TBitmap& bitmap, const THeader& h, const Bytes& idat, const std::array<uint8_t, 256>& gamma) {
  struct TPass {
    uint32_t Row, RowStep, Col, ColStep;
  };
  // The seven Adam7 passes, each a coarse grid of rows and columns; together they cover each pixel
  // once. A picture that isn't interlaced is one pass with steps of 1.
  static constexpr TPass kAdam7[] = {{0, 8, 0, 8}, {0, 8, 4, 8}, {4, 8, 0, 4}, {0, 4, 2, 4},
                                     {2, 4, 0, 2}, {0, 2, 1, 2}, {1, 2, 0, 1}};
  static constexpr TPass kWhole[] = {{0, 1, 0, 1}};
  TInflater inflater(idat);
  const size_t distance = h.FilterDistance();
  const auto passes = h.Interlaced ? std::basic_string_view<TPass>(kAdam7, 7) : std::basic_string_view<TPass>(kWhole, 1);
  // Sized for a full-width row plus its filter byte; the narrower passes use just the front part.
  std::vector<uint8_t> current(h.RowBytes(h.Width) + 1), previous(current.size());
  for (const TPass& pass : passes) {
    // The number of pass columns, rounded up: width 13 with first column 4 and step 8 gives (9 +
    // 7) / 8 = 2, columns 4 and 12. The comparison avoids an unsigned wrap when the picture is
    // narrower than the first column.
    const uint32_t width = h.Width > pass.Col ? (h.Width - pass.Col + pass.ColStep - 1) / pass.ColStep : 0;
    if (width == 0) continue;  // a pass without columns has no rows in the data
    const size_t length = h.RowBytes(width);
    // Each pass is filtered as a picture of its own, so its first row must see zeros above it, not
    // the last row of the pass before.
    std::fill(previous.begin(), previous.end(), 0);
    for (uint32_t y = pass.Row; y < h.Height; y += pass.RowStep) {
      if (auto failure = inflater.Read(current.data(), length + 1)) return *failure;
      if (!Unfilter(current[0], current.data() + 1, previous.data() + 1, length, distance))
        return TDecodeResult::Refused("unknown filter type " + std::to_string(current[0]));
      StoreRow(bitmap, h, current.data() + 1, y, width, pass.Col, pass.ColStep, gamma);
      // The unfiltered row becomes the one above for the next round; the old buffer is overwritten
      // by the next Read.
      std::swap(current, previous);
    }
  }
  return TDecodeResult::Fine();
}

// The run-counting score of a candidate row: positions whose byte equals each of the four
// before it.
int RunScore(const std::vector<uint8_t>& row) {
  // A run of n equal bytes scores n − 4, so ten in a row give 6 and runs of up to four give
  // nothing.
  int score = 0;
  for (size_t j = 4; j < row.size(); ++j)
    if (row[j] == row[j - 1] && row[j] == row[j - 2] && row[j] == row[j - 3] && row[j] == row[j - 4]) ++score;
  return score;
}

void WriteChunk(Bytes& out, const char* type, std::string_view data) {
  PutBigU32(out, static_cast<uint32_t>(data.size()));
  // The CRC covers the type and the data but not the length, so those two are joined first. `type`
  // must have four characters.
  const Bytes body = std::string(type, 4) + std::string(data);
  out += body;
  PutBigU32(out, Crc32(body));
}

}  // namespace

TDecodeResult TPNGImage::LoadFromStream(std::string_view data, int64_t maxPixels) {
  // The old picture goes first, so a refusal at one of the checks below leaves the bitmap empty.
  Clear();
  if (data.size() < 8 || data.substr(0, 8) != std::string_view(kSignature, 8))
    return TDecodeResult::Refused("not a PNG file");
  std::string error;
  const auto chunks = ReadChunks(data, error);
  if (!chunks) return TDecodeResult::Refused(error);
  if (chunks->Ihdr.size() < 13 || chunks->Idat.empty()) return TDecodeResult::Refused("IHDR or IDAT missing");

  const std::string_view ihdr = chunks->Ihdr;
  THeader h;
  h.Width = BigU32(ihdr, 0);
  h.Height = BigU32(ihdr, 4);
  h.Depth = static_cast<uint8_t>(ihdr[8]);
  h.ColourType = static_cast<uint8_t>(ihdr[9]);
  const int interlace = static_cast<uint8_t>(ihdr[12]);
  h.Interlaced = interlace == 1;
  if (!IsAllowedCombination(h.ColourType, h.Depth))
    return TDecodeResult::Refused("colour type " + std::to_string(h.ColourType) + " with depth " +
                                  std::to_string(h.Depth) + " is not allowed");
  if (ihdr[10] != 0 || ihdr[11] != 0 || interlace > 1)
    return TDecodeResult::Refused("unknown compression, filter or interlace method");
  // Must stay ahead of Create and the row buffers, whose sizes follow from these header values.
  if (!platform::IsAcceptableBitmapSize(h.Width, h.Height, maxPixels))
    return TDecodeResult::Refused("picture size " + std::to_string(h.Width) + "x" + std::to_string(h.Height) + " refused");

  const auto gamma = GammaTable(chunks->Gama);
  std::vector<TRgb> palette;
  if (h.ColourType == 3) {
    const Bytes& plte = chunks->Plte;
    if (plte.empty() || plte.size() % 3 != 0 || plte.size() / 3 > 256)
      return TDecodeResult::Refused("missing or malformed palette");
    for (size_t i = 0; i < plte.size() / 3; ++i) {
      uint32_t c[3];
      for (int k = 0; k < 3; ++k) c[k] = gamma[static_cast<uint8_t>(plte[i * 3 + k])];
      // tRNS holds one alpha per palette entry and may be shorter than the palette; entries beyond
      // its end stay opaque.
      if (i < chunks->Trns.size()) {
        const uint32_t alpha = static_cast<uint8_t>(chunks->Trns[i]);
        for (uint32_t& v : c) v = Blend(v, alpha);
      }
      palette.push_back(MakeRgb(c[0], c[1], c[2]));
    }
  } else if (h.ColourType == 0 || h.ColourType == 4) {
    const uint32_t entries = h.Depth >= 8 ? 256 : 1u << h.Depth;
    for (uint32_t i = 0; i < entries; ++i) {
      // Spreads the grey levels evenly over 0–255 with rounding: at depth 4, level 1 becomes (255
      // + 7) / 15 = 17.
      const uint8_t grey = gamma[(i * 255 + (entries - 1) / 2) / (entries - 1)];
      palette.push_back(MakeRgb(grey, grey, grey));
    }
  }
  const int bits = (h.ColourType == 2 || h.ColourType == 6) ? 24 : h.Depth == 1 ? 1 : h.Depth <= 4 ? 4 : 8;
  // StoreRow multiplies 2-bit samples by 5, so sample 2 becomes index 10. With the four entries
  // repeated to sixteen, entry 10 equals entry 2. The resize first brings a shorter or longer
  // palette to exactly four entries.
  if (h.Depth == 2) {
    palette.resize(4, 0);
    for (int copy = 1; copy < 4; ++copy)
      for (int i = 0; i < 4; ++i) palette.push_back(palette[i]);
  }
  if (!Create(static_cast<int32_t>(h.Width), static_cast<int32_t>(h.Height), bits))
    return TDecodeResult::Refused("picture too large");
  SetPalette(palette);

  TDecodeResult result = DecodePixels(*this, h, chunks->Idat, gamma);
  // Only the status Bad discards the picture; after a truncated read, the rows decoded so far are
  // kept.
  if (result.Status == TDecodeStatus::Bad) Clear();
  return result;
}

namespace {

bool CompressWithZlib(std::string_view raw, Bytes& packed) {
  // compressBound gives the worst-case size, so the buffer can't be too small. compress2 then
  // replaces packedSize by the length used, to which the buffer is trimmed.
  uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
  packed.assign(packedSize, '\0');
  if (compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize, reinterpret_cast<const Bytef*>(raw.data()),
                static_cast<uLong>(raw.size()), 9) != Z_OK)
    return false;
  packed.resize(packedSize);
  return true;
}

// One setting for the whole process, used by each EncodePng call.
TPngCompressor gCompressor = &CompressWithZlib;

}  // namespace

// Passing null brings back the zlib compressor.
void SetPngCompressor(TPngCompressor compressor) { gCompressor = compressor ? compressor : &CompressWithZlib; }

Bytes EncodePng(const TBitmap& source) {
  TBitmap converted;
  const TBitmap* bitmap = &source;
  const int sourceBits = source.BitsPerPixel();
  // Depths other than 1, 4 and 8 are converted to 24 bits in a copy, so the caller's bitmap stays
  // as it is.
  if (sourceBits != 1 && sourceBits != 4 && sourceBits != 8) {
    converted = source;
    converted.ConvertTo(24);
    bitmap = &converted;
  }
  const int bits = bitmap->BitsPerPixel();
  Bytes out(kSignature, 8);
  Bytes ihdr;
  PutBigU32(ihdr, static_cast<uint32_t>(bitmap->Width()));
  PutBigU32(ihdr, static_cast<uint32_t>(bitmap->Height()));
  // 24-bit bitmaps become depth 8 with colour type 2 (RGB); the others keep their depth with
  // colour type 3 (palette).
  ihdr.push_back(static_cast<char>(bits == 24 ? 8 : bits));
  ihdr.push_back(static_cast<char>(bits == 24 ? 2 : 3));
  // Three zeros: deflate compression, the standard filter method and no interlacing.
  ihdr.append(3, '\0');
  WriteChunk(out, "IHDR", ihdr);
  if (bits <= 8) {
    Bytes plte;
    for (TRgb c : bitmap->Palette()) {
      plte.push_back(static_cast<char>(platform::RedOf(c)));
      plte.push_back(static_cast<char>(platform::GreenOf(c)));
      plte.push_back(static_cast<char>(platform::BlueOf(c)));
    }
    WriteChunk(out, "PLTE", plte);
  }

  // Counts only the bytes that hold pixels, so whatever follows them in a bitmap row isn't
  // written.
  const size_t length = (static_cast<size_t>(bitmap->Width()) * bits + 7) / 8;
  const size_t distance = bits == 24 ? 3 : 1;
  std::vector<uint8_t> raw(length), previous(length, 0);
  std::vector<std::vector<uint8_t>> candidates(4, std::vector<uint8_t>(length));
  Bytes filtered;
  filtered.reserve((length + 1) * static_cast<size_t>(bitmap->Height()));
  for (int32_t y = 0; y < bitmap->Height(); ++y) {
    const uint8_t* row = bitmap->Row(y);
    if (bits == 24) {
      // The bitmap stores blue, green, red, while PNG wants red first. The row is copied, so the
      // source isn't changed.
      for (size_t j = 0; j < length; j += 3) raw[j] = row[j + 2], raw[j + 1] = row[j + 1], raw[j + 2] = row[j];
    } else {
      std::memcpy(raw.data(), row, length);
    }
    // Candidates in filter order None, Sub, Average, Paeth; Up is never tried.
    for (size_t j = 0; j < length; ++j) {
      // The neighbours come from the unfiltered rows, since that is what Unfilter has at hand when
      // it reverses the step.
      const int a = j >= distance ? raw[j - distance] : 0;
      const int b = previous[j];
      const int c = j >= distance ? previous[j - distance] : 0;
      candidates[0][j] = raw[j];
      candidates[1][j] = static_cast<uint8_t>(raw[j] - a);
      candidates[2][j] = static_cast<uint8_t>(raw[j] - (a + b) / 2);
      candidates[3][j] = static_cast<uint8_t>(raw[j] - Paeth(a, b, c));
    }
    // Maps the candidate's position to the PNG filter number, which differs because Up (2) is left
    // out: candidate 2 is written as 3.
    static constexpr uint8_t kFilterOf[] = {0, 1, 3, 4};
    int best = 0, bestScore = RunScore(candidates[0]);
    for (int k = 1; k < 4; ++k) {
      const int score = RunScore(candidates[k]);
      // The strict comparison lets the earlier candidate win a tie, so a row where no filter gains
      // a run is stored unfiltered.
      if (score > bestScore) best = k, bestScore = score;
    }
    filtered.push_back(static_cast<char>(kFilterOf[best]));
    filtered.append(reinterpret_cast<const char*>(candidates[best].data()), length);
    std::swap(raw, previous);
  }
  Bytes packed;
  // A failing compressor makes the whole result empty, so callers must check for that before
  // writing a file.
  if (!gCompressor(filtered, packed)) return {};
  WriteChunk(out, "IDAT", packed);
  WriteChunk(out, "IEND", "");
  return out;
}

// Unlike EncodePng, this converts the image itself, so a bitmap of another depth has 24 bits
// afterwards.
Bytes TPNGImage::SaveToStream() {
  const int bits = BitsPerPixel();
  if (bits != 1 && bits != 4 && bits != 8) ConvertTo(24);
  return EncodePng(*this);
}

std::unique_ptr<TPNGImage> CreatePNGImage() { return std::make_unique<TPNGImage>(); }

}  // namespace qlx

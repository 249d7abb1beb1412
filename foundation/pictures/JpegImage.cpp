#include "foundation/pictures/JpegImage.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <jpeglib.h>

namespace qlx {

using platform::TBitmap;

namespace {

// libjpeg reports fatal errors through error_exit, which must not return: it jumps back to
// the decoder's setjmp. The functions that set the jump point hold no objects with
// destructors between setjmp and the last libjpeg call.
struct TErrorManager {
  jpeg_error_mgr Public;
  std::jmp_buf Jump;
  char Message[JMSG_LENGTH_MAX];
  bool Warned;
};

void ErrorExit(j_common_ptr info) {
  auto* manager = reinterpret_cast<TErrorManager*>(info->err);
  (*info->err->format_message)(info, manager->Message);
  std::longjmp(manager->Jump, 1);
}

// Warnings (for example premature end of data) are noted, not printed.
void EmitMessage(j_common_ptr info, int level) {
  if (level < 0) reinterpret_cast<TErrorManager*>(info->err)->Warned = true;
}

// A progressive file can hold thousands of tiny scans that each take a full pass over the
// coefficients; past this many the file is refused as hostile.
constexpr long kMaxScans = 1000;

void CheckScans(j_common_ptr info) {
  auto* decompress = reinterpret_cast<j_decompress_ptr>(info);
  if (decompress->input_scan_number > kMaxScans) {
    std::snprintf(reinterpret_cast<TErrorManager*>(info->err)->Message, JMSG_LENGTH_MAX, "too many scans");
    std::longjmp(reinterpret_cast<TErrorManager*>(info->err)->Jump, 1);
  }
}

uint8_t Clamp(int v) { return static_cast<uint8_t>(std::clamp(v, 0, 255)); }

}  // namespace

TDecodeResult DecodeJpeg(std::string_view data, TBitmap& bitmap, int64_t maxPixels) {
  bitmap.Clear();
  jpeg_decompress_struct info;
  TErrorManager errors;
  jpeg_progress_mgr progress;
  std::memset(&info, 0, sizeof info);
  std::memset(&errors, 0, sizeof errors);
  std::memset(&progress, 0, sizeof progress);
  info.err = jpeg_std_error(&errors.Public);
  errors.Public.error_exit = ErrorExit;
  errors.Public.emit_message = EmitMessage;
  progress.progress_monitor = CheckScans;
  // volatile: these change after setjmp and are read after a jump back.
  volatile bool started = false;
  volatile bool refusedSize = false;
  volatile int rowsRead = 0;
  if (setjmp(errors.Jump)) {
    jpeg_destroy_decompress(&info);
    if (refusedSize) return TDecodeResult::Refused("picture size refused");
    if (!started || rowsRead == 0) {
      bitmap.Clear();
      return TDecodeResult::Refused(std::string("bad JPEG data: ") + errors.Message);
    }
    return TDecodeResult::Truncated(std::string("JPEG data ends early: ") + errors.Message);
  }
  jpeg_create_decompress(&info);
  info.progress = &progress;
  jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(data.data()), static_cast<unsigned long>(data.size()));
  jpeg_read_header(&info, TRUE);
  if (!platform::IsAcceptableBitmapSize(info.image_width, info.image_height, maxPixels)) {
    refusedSize = true;
    std::longjmp(errors.Jump, 1);
  }
  // Adobe's CMYK and YCCK come out as (inverted) CMYK; everything else as RGB.
  const bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
  info.out_color_space = cmyk ? JCS_CMYK : JCS_RGB;
  jpeg_start_decompress(&info);
  if (!bitmap.Create(static_cast<int32_t>(info.output_width), static_cast<int32_t>(info.output_height), 24)) {
    refusedSize = true;
    std::longjmp(errors.Jump, 1);
  }
  started = true;
  const int components = info.output_components;
  // From the decoder's own pool: a failed allocation ends in the error exit above, and the
  // row goes with the decoder.
  JSAMPLE* const row = (*info.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&info), JPOOL_IMAGE,
                                                 info.output_width * static_cast<JDIMENSION>(components), 1)[0];
  while (info.output_scanline < info.output_height) {
    const int32_t y = static_cast<int32_t>(info.output_scanline);
    JSAMPROW rows[1] = {row};
    if (jpeg_read_scanlines(&info, rows, 1) != 1) break;
    uint8_t* out = bitmap.Row(y);
    for (uint32_t x = 0; x < info.output_width; ++x) {
      const JSAMPLE* p = row + static_cast<size_t>(x) * components;
      if (cmyk) {
        // Adobe stores the inks inverted: p = 255 - ink.
        const int k = p[3];
        out[x * 3 + 2] = Clamp(p[0] * k / 255);
        out[x * 3 + 1] = Clamp(p[1] * k / 255);
        out[x * 3] = Clamp(p[2] * k / 255);
      } else {
        out[x * 3 + 2] = p[0];
        out[x * 3 + 1] = p[1];
        out[x * 3] = p[2];
      }
    }
    rowsRead = rowsRead + 1;
  }
  const bool warned = errors.Warned;
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return warned ? TDecodeResult::Truncated("JPEG data is damaged or ends early") : TDecodeResult::Fine();
}

Bytes EncodeJpeg(const TBitmap& bitmap, int quality) {
  if (bitmap.IsEmpty()) return {};
  jpeg_compress_struct info;
  TErrorManager errors;
  std::memset(&info, 0, sizeof info);
  std::memset(&errors, 0, sizeof errors);
  info.err = jpeg_std_error(&errors.Public);
  errors.Public.error_exit = ErrorExit;
  errors.Public.emit_message = EmitMessage;
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  if (setjmp(errors.Jump)) {
    jpeg_destroy_compress(&info);
    std::free(buffer);
    return {};
  }
  jpeg_create_compress(&info);
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = static_cast<JDIMENSION>(bitmap.Width());
  info.image_height = static_cast<JDIMENSION>(bitmap.Height());
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, std::clamp(quality, 1, 100), TRUE);
  jpeg_start_compress(&info, TRUE);
  // From the encoder's pool: a failed allocation ends in the error exit above.
  JSAMPLE* const row = (*info.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&info), JPOOL_IMAGE,
                                                 static_cast<JDIMENSION>(bitmap.Width()) * 3, 1)[0];
  while (info.next_scanline < info.image_height) {
    const int32_t y = static_cast<int32_t>(info.next_scanline);
    for (int32_t x = 0; x < bitmap.Width(); ++x) {
      const platform::TRgb c = bitmap.GetPixel(x, y);
      row[x * 3] = platform::RedOf(c);
      row[x * 3 + 1] = platform::GreenOf(c);
      row[x * 3 + 2] = platform::BlueOf(c);
    }
    JSAMPROW rows[1] = {row};
    jpeg_write_scanlines(&info, rows, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  Bytes out(reinterpret_cast<const char*>(buffer), size);
  std::free(buffer);
  return out;
}

}  // namespace qlx

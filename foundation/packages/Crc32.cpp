#include "foundation/packages/Crc32.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define QLX_CRC32_FOLDING 1
#endif

namespace qlx {

namespace {

// zlib's CRC: the same register, presetting and final inversion, continued the same way.
uint32_t ZlibCrc32(uint32_t crc, const unsigned char* bytes, size_t size) {
  uLong c = crc;
  while (size > 0) {
    const auto chunk = static_cast<uInt>(std::min<size_t>(size, 1u << 30));
    c = crc32(c, bytes, chunk);
    bytes += chunk;
    size -= chunk;
  }
  return static_cast<uint32_t>(c);
}

#ifdef QLX_CRC32_FOLDING

// Below this many bytes the folding's set-up costs more than it saves.
constexpr size_t kFoldingMinimum = 256;

// Carry-less multiplication folds the input 64 bytes at a time into four 128-bit lanes, then
// the lanes into one, which has the same remainder modulo the polynomial as everything folded
// so far. The constants are x^k mod P for the distances each fold spans, bit-reflected as the
// register is. The last 16 bytes and the tail go through zlib, which also does the final
// inversion, so the result is exactly zlib's for the same bytes.
[[gnu::target("pclmul,sse4.1")]] inline __m128i Load16(const unsigned char* at) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
}

[[gnu::target("pclmul,sse4.1")]] inline __m128i Fold(__m128i lane, __m128i constants, __m128i next) {
  const __m128i low = _mm_clmulepi64_si128(lane, constants, 0x00);
  const __m128i high = _mm_clmulepi64_si128(lane, constants, 0x11);
  return _mm_xor_si128(_mm_xor_si128(low, high), next);
}

[[gnu::target("pclmul,sse4.1")]] uint32_t FoldingCrc32(uint32_t crc, const unsigned char* bytes, size_t size) {
  const __m128i fold4 = _mm_set_epi64x(0x1c6e41596, 0x154442bd4);  // 4 x 128 bits ahead
  const __m128i fold1 = _mm_set_epi64x(0x0ccaa009e, 0x1751997d0);  // 128 bits ahead
  const auto load = Load16;
  const auto fold = Fold;
  // The running CRC, inverted as zlib presets it, enters as the first four bytes' partner.
  __m128i x0 = _mm_xor_si128(load(bytes), _mm_cvtsi32_si128(static_cast<int>(~crc)));
  __m128i x1 = load(bytes + 16), x2 = load(bytes + 32), x3 = load(bytes + 48);
  bytes += 64;
  size -= 64;
  while (size >= 64) {
    x0 = fold(x0, fold4, load(bytes));
    x1 = fold(x1, fold4, load(bytes + 16));
    x2 = fold(x2, fold4, load(bytes + 32));
    x3 = fold(x3, fold4, load(bytes + 48));
    bytes += 64;
    size -= 64;
  }
  x0 = fold(x0, fold1, x1);
  x0 = fold(x0, fold1, x2);
  x0 = fold(x0, fold1, x3);
  while (size >= 16) {
    x0 = fold(x0, fold1, load(bytes));
    bytes += 16;
    size -= 16;
  }
  unsigned char folded[16];
  _mm_storeu_si128(reinterpret_cast<__m128i*>(folded), x0);
  // A register preset to zero over the folded lane: zlib's CRC continued from all ones.
  const uint32_t head = ZlibCrc32(0xFFFFFFFFu, folded, sizeof folded);
  return ZlibCrc32(head, bytes, size);
}

bool CanFold() {
  static const bool supported = __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse4.1");
  return supported;
}

#endif

}  // namespace

uint32_t UpdateCrc32(uint32_t crc, const void* data, size_t size) {
  const auto* bytes = static_cast<const unsigned char*>(data);
#ifdef QLX_CRC32_FOLDING
  // The parts of large packages are checked as they inflate; folding runs several times
  // faster than zlib's tables on them.
  if (size >= kFoldingMinimum && CanFold()) return FoldingCrc32(crc, bytes, size);
#endif
  return ZlibCrc32(crc, bytes, size);
}

}  // namespace qlx

// The engine-wide stack of scratch buffers that plain and ANSI paragraph text is handed out
// in. Each call takes the buffer at the current depth and raises the depth; the caller lowers
// it by one when done, so nested calls get distinct buffers and buffers are reused across
// calls. Also the two dedicated buffers that pin one paragraph's plain and ANSI text while
// the layout or a painter reads it character by character.
#pragma once

#include "foundation/text/Memory.h"

#include <cstddef>

namespace qlx {

class TPar;

// Takes the buffer at the current depth, grown to hold at least `bytes`, and raises the depth.
TMemory& AcquireTextBuffer(std::size_t bytes);
// Raises the depth without taking a buffer: a pinned text is handed out in place of one, and
// the caller's release must stay balanced.
void RaiseTextBufferDepth();
// Lowers the depth by one: the text last handed out may be overwritten from now on.
void ReleaseTextBuffer();
int TextBufferDepth();
// Frees every scratch buffer; called at shutdown when the depth is back at 0.
void FreeTextBuffers();

// Lowers the depth when it goes out of scope: `TTextBufferGuard g; auto* t = par.GetPlainText();`
// keeps the release next to the call whatever path leaves the block.
class TTextBufferGuard {
 public:
  TTextBufferGuard() = default;
  TTextBufferGuard(const TTextBufferGuard&) = delete;
  TTextBufferGuard& operator=(const TTextBufferGuard&) = delete;
  ~TTextBufferGuard() { ReleaseTextBuffer(); }
};

// The pinned paragraphs. The text itself is built by CacheParPlainText / CacheParAnsiText
// (Par.h); these hold which paragraph is pinned and its buffer.
struct TPinnedText {
  const TPar* Par = nullptr;
  TMemory Buffer;
};
TPinnedText& PinnedPlainText();
TPinnedText& PinnedAnsiText();
void ClearParPlainTextCache();
void ClearParAnsiTextCache();

}  // namespace qlx

#include "engine/model/paragraphs/TextBufferStack.h"

#include <cassert>
#include <memory>
#include <vector>

namespace qlx {

namespace {
// Module state of the GUI thread, like every engine pool. The buffers are held by pointer so
// that growing the list never moves a buffer that a caller still reads.
struct TStack {
  std::vector<std::unique_ptr<TMemory>> Buffers;
  int Depth = 0;
};
TStack& Stack() {
  static TStack stack;
  return stack;
}
TPinnedText gPinnedPlain;
TPinnedText gPinnedAnsi;
}  // namespace

TMemory& AcquireTextBuffer(std::size_t bytes) {
  TStack& s = Stack();
  const auto index = static_cast<std::size_t>(s.Depth);
  while (s.Buffers.size() <= index) s.Buffers.push_back(std::make_unique<TMemory>());
  TMemory& buffer = *s.Buffers[index];
  buffer.SetSize(bytes);
  ++s.Depth;
  return buffer;
}

void RaiseTextBufferDepth() { ++Stack().Depth; }

void ReleaseTextBuffer() {
  TStack& s = Stack();
  assert(s.Depth > 0 && "every text-buffer release matches one acquire");
  if (s.Depth > 0) --s.Depth;
}

int TextBufferDepth() { return Stack().Depth; }

void FreeTextBuffers() {
  TStack& s = Stack();
  assert(s.Depth == 0 && "no scratch text is in use at shutdown");
  s.Buffers.clear();
  s.Depth = 0;
  gPinnedPlain = {};
  gPinnedAnsi = {};
}

TPinnedText& PinnedPlainText() { return gPinnedPlain; }
TPinnedText& PinnedAnsiText() { return gPinnedAnsi; }
void ClearParPlainTextCache() { gPinnedPlain.Par = nullptr; }
void ClearParAnsiTextCache() { gPinnedAnsi.Par = nullptr; }

}  // namespace qlx

// Text fragments arrive from the clipboard, possibly from another program's copy: splitting
// one and reading its paragraphs must never go out of bounds, whatever the bytes.
#include "engine/model/paragraphs/Par.h"
#include "engine/model/paragraphs/TaggedText.h"
#include "engine/model/paragraphs/TextBufferStack.h"

#include <cstddef>
#include <cstdint>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 16) return 0;
  static const bool initialised = [] {
    qlx::InitFormatConstants(0x0409);
    return true;
  }();
  (void)initialised;
  qlx::SplitTextFragment(std::span<const uint8_t>(data, size), [](const qlx::TFragmentPiece& piece) {
    // Paragraphs are read as they are, well formed or not: every walk checks its bounds.
    qlx::TPar par(nullptr);
    par.Text.Append(piece.Text.data(), piece.Text.size());
    par.RecountLength();
    (void)qlx::IsWellFormedTaggedText(piece.Text);
    (void)par.GetLastChar();
    (void)par.GetSectionBreak();
    (void)par.BufferOffsetAfterChar(par.Length / 2);
    (void)par.GetChar(par.Length - 1);
    par.NormalizeTags();
    {
      qlx::TTextBufferGuard guard;
      (void)par.GetPlainText();
    }
    qlx::TTextBufferGuard guard;
    (void)par.GetAnsiText();
  });
  return 0;
}

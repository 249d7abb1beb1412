// Plain value types that every layer shares: UTF-16 strings, integer geometry and colours.
// Nothing here depends on the toolkit, so engine headers can use them freely.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qlx {

// Document text and file names are UTF-16 inside the program, UTF-8 at the OS boundary.
using String = std::u16string;
using StringView = std::u16string_view;
// Byte strings: settings values, file contents, ANSI text.
using Bytes = std::string;

struct TPoint {
  int32_t X = 0;
  int32_t Y = 0;
  friend bool operator==(const TPoint&, const TPoint&) = default;
};

struct TSize {
  int32_t Width = 0;
  int32_t Height = 0;
  friend bool operator==(const TSize&, const TSize&) = default;
};

// Right and bottom are exclusive, as in all of the program's pixel geometry.
struct TRect {
  int32_t Left = 0;
  int32_t Top = 0;
  int32_t Right = 0;
  int32_t Bottom = 0;

  int32_t Width() const { return Right - Left; }
  int32_t Height() const { return Bottom - Top; }
  bool IsEmpty() const { return Right <= Left || Bottom <= Top; }
  bool Contains(TPoint p) const { return p.X >= Left && p.X < Right && p.Y >= Top && p.Y < Bottom; }
  friend bool operator==(const TRect&, const TRect&) = default;
};

// A colour as stored in documents and settings: 0x00BBGGRR. The high byte marks special values.
using TColor = uint32_t;

}  // namespace qlx

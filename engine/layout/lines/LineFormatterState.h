// The working state of one FormatLine call, shared by the formatter's units (the line
// loop, special characters, band fitting, hyphenation, alignment): the working flags, the
// outcomes of adding a character and the record of the line being filled. Private to them.
#pragma once

#include "engine/layout/lines/Line.h"
#include "engine/layout/lines/LineFormatter.h"
#include "engine/model/formats/CharFormat.h"
#include "engine/model/document/ModelConstants.h"
#include "engine/model/paragraphs/Par.h"
#include "engine/model/formats/ParFormat.h"
#include "platform/Unicode.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace qlx {
namespace linefmt {


// Working flags of one FormatLine call.
constexpr uint32_t kReselect = 0x0001;
constexpr uint32_t kSnapshotPending = 0x0002;
constexpr uint32_t kHanging = 0x0004;
constexpr uint32_t kCharBreak = 0x0008;
constexpr uint32_t kHyphenMode = 0x0010;
constexpr uint32_t kFitted = 0x0020;
constexpr uint32_t kRuleObject = 0x0040;
constexpr uint32_t kSymbol = 0x0080;
constexpr uint32_t kMetricsChanged = 0x0100;
constexpr uint32_t kPageBreakAtEnd = 0x0200;
constexpr uint32_t kRightBlocked = 0x0400;
constexpr uint32_t kNoKern = 0x0800;

constexpr int32_t kMaxHyphenationWord = 48;

// Outcomes of adding a character: it went in; the line was rewound for hyphenation and goes
// on; the line ends (the caller finishes it); the line was finished already.
constexpr int kAdded = 0;
constexpr int kRestart = 1;
constexpr int kStop = 2;
constexpr int kFinished = 3;

// Metrics are 16-bit fields of the line: an object taller than that is cut to the field.
inline int16_t ClampMetric(int32_t v) { return static_cast<int16_t>(v < -32768 ? -32768 : v > 32767 ? 32767 : v); }

inline bool Defined(int32_t v) { return v != kUndefined32; }
inline int32_t PropOr(const TCharFormat& f, TCharProp p, int32_t fallback) {
  const int32_t v = f[p];
  return Defined(v) ? v : fallback;
}
inline int32_t ParProp(const TPar& par, TParProp p, int32_t fallback) {
  const int32_t v = GetParFormatField(par.Format, p);
  return Defined(v) ? v : fallback;
}

inline bool Meets(const TRect& a, const TRect& b) {
  return a.Left < b.Right && b.Left < a.Right && a.Top < b.Bottom && b.Top < a.Bottom;
}

using platform::IsHighSurrogate;
using platform::IsLowSurrogate;
inline bool IsControlBreak(char16_t c) { return c >= SpecialChar::ParagraphMark && c <= SpecialChar::PageBreak; }

// The glyphs of formatting marks, which the mark characters are measured with.
inline char16_t MarkGlyph(char16_t code) {
  switch (code) {
    case SpecialChar::ParagraphMark: return u'\u00B6';
    case SpecialChar::CellEnd:
    case SpecialChar::RowEnd: return u'\u00A4';
    default: return u' ';
  }
}


}  // namespace linefmt

struct TLineFormatter::TRun {
  TLine& L;
  TTaggedTextRest& Span;
  TWrapContext* Wrap;
  uint8_t* Data;
  const char16_t* Text;  // the paragraph's plain text
  std::size_t Pos = 0;   // bytes into the span
  uint32_t Flags = 0;
  int32_t LastBreak = 0;
  TField* BreakFootnote = nullptr;
  TField* BreakEndnote = nullptr;
  bool BreakHyphenated = false;  // the last opportunity is a hyphenation point
  struct {
    int16_t Ascent = 0, Descent = 0, TextAscent = 0;
    int32_t BandHeight = 0;
    TCharFormat Format{};
  } Snap;
  bool TabPending = false;
  int32_t TabCount = 0;
  int32_t TabDistance = 0;
  uint8_t TabAlign = 0;
  int32_t PendingKern = 0;
  int32_t SymbolRestoreFont = kNoFont;
  // The word being laid out again with its hyphenation points.
  int32_t WordStart = 0;
  std::vector<int32_t> Points;
  std::vector<int32_t> OptionalHyphens;  // paragraph offsets inside the word

  int32_t Pen() const { return L.Positions.back(); }
  void Advance(std::size_t bytes) {
    Span.Offset += bytes;
    Span.Left -= bytes;
  }
};

}  // namespace qlx

/*
 * Reads, writes and merges the paragraph format's packed fields, with a reserved bit pattern per
 * field width standing for "undefined". Single fields go through GetParFormatField and
 * SetParFormatField, which translate that marker to and from kUndefined32, while the fill and
 * apply merges move raw bytes without decoding. Whole formats are compared as 40 bytes, which
 * agrees with comparing field by field because the fields cover the record without gaps.
 * InitFormatConstants has to run first: until then the undefined constant is all zeros, and making
 * a format undefined would just clear it.
 */
#include "engine/model/formats/ParFormat.h"

#include <cstring>
#include <utility>

namespace qlx {

// Defined in CharFormat.cpp and declared here by hand, so the two signatures must be kept in step.
void InitCharFormatConstants(uint16_t defaultLanguage);

namespace {

TParFormat gDefaultParFormat;
TParFormat gDefaultTableParFormat;
TParFormat gUndefinedParFormat;
TParFormat gRtfBaseParFormat;
TParFormat gDocxBaseParFormat;

// Reads a little-endian field as an unsigned value of its width.
uint32_t ReadRaw(const TParFormat& f, int offset, int width) {
  uint32_t v = 0;
  // The highest byte is taken first, so bytes F0 00 give 0x00F0, which is 240.
  for (int i = width - 1; i >= 0; --i) v = (v << 8) | f.Bytes[static_cast<size_t>(offset + i)];
  return v;
}

void WriteRaw(TParFormat& f, int offset, int width, uint32_t v) {
  for (int i = 0; i < width; ++i) {
    f.Bytes[static_cast<size_t>(offset + i)] = static_cast<uint8_t>(v & 0xFF);
    v >>= 8;
  }
}

// The marker is the most negative value of the width, so -128 in one byte or -32768 in two can't
// be stored as a real value.
uint32_t MarkerOfWidth(int width) {
  switch (width) {
    case 1: return 0x80;
    case 2: return 0x8000;
    default: return 0x80000000u;
  }
}

}  // namespace

int32_t GetParFormatField(const TParFormat& f, int n) {
  const int offset = ParFormatFieldOffsets[static_cast<size_t>(n)];
  const int width = ParFormatFieldWidths[static_cast<size_t>(n)];
  const uint32_t raw = ReadRaw(f, offset, width);
  // The test comes before the sign extension, because 0x8000 would otherwise turn into the
  // ordinary number -32768. A stored 0xFFEC passes it and reads as -20.
  if (raw == MarkerOfWidth(width)) return kUndefined32;
  switch (width) {
    case 1: return static_cast<int8_t>(raw);
    case 2: return static_cast<int16_t>(raw);
    default: return static_cast<int32_t>(raw);
  }
}

void SetParFormatField(TParFormat& f, int n, int32_t v) {
  const int offset = ParFormatFieldOffsets[static_cast<size_t>(n)];
  const int width = ParFormatFieldWidths[static_cast<size_t>(n)];
  // Truncation can hit the marker: 32768 written to a two-byte field reads back as undefined.
  WriteRaw(f, offset, width, v == kUndefined32 ? MarkerOfWidth(width) : static_cast<uint32_t>(v));
}

bool IsParFormatFieldUndefined(const TParFormat& f, int n) { return GetParFormatField(f, n) == kUndefined32; }

void SetParFormatFieldUndefined(TParFormat& f, int n) { SetParFormatField(f, n, kUndefined32); }

// Goes through the decoded value, so an undefined source field makes the destination field
// undefined too.
void CopyParFormatField(TParFormat& dst, int n, const TParFormat& src) {
  SetParFormatField(dst, n, GetParFormatField(src, n));
}

namespace {

// Whether field N holds its width's marker, read from the bytes as they are, and its bytes
// copied: every reader merges formats once or twice per paragraph, and a field copied keeps
// its bytes, so nothing needs decoding. Each field's place and width are constants here.
template <size_t N>
bool ParFieldIsMarker(const TParFormat& f) {
  constexpr size_t offset = ParFormatFieldOffsets[N];
  constexpr size_t width = ParFormatFieldWidths[N];
  // The low bytes come first, so a two-byte marker is 00 80; a one-byte field skips the loop.
  for (size_t i = 0; i + 1 < width; ++i)
    if (f.Bytes[offset + i] != 0) return false;
  return f.Bytes[offset + width - 1] == 0x80;
}

template <size_t N>
void CopyParFieldBytes(TParFormat& dst, const TParFormat& src) {
  constexpr size_t offset = ParFormatFieldOffsets[N];
  constexpr size_t width = ParFormatFieldWidths[N];
  for (size_t i = offset; i < offset + width; ++i) dst.Bytes[i] = src.Bytes[i];
}

// The fold over N runs the test once per field, in index order.
template <size_t... N>
void FillUndefinedParFields(TParFormat& dst, const TParFormat& src, std::index_sequence<N...>) {
  ((ParFieldIsMarker<N>(dst) ? CopyParFieldBytes<N>(dst, src) : void()), ...);
}

template <size_t... N>
void ApplyDefinedParFields(TParFormat& dst, const TParFormat& src, std::index_sequence<N...>) {
  ((ParFieldIsMarker<N>(src) ? void() : CopyParFieldBytes<N>(dst, src)), ...);
}

}  // namespace

void FillUndefinedParProps(TParFormat& dst, const TParFormat& src) {
  FillUndefinedParFields(dst, src, std::make_index_sequence<kParPropCount>());
}

void ApplyDefinedParProps(TParFormat& dst, const TParFormat& src) {
  ApplyDefinedParFields(dst, src, std::make_index_sequence<kParPropCount>());
}

// A field undefined on one side counts as different, so dst keeps only the values both formats
// share.
void UndefineDifferingParProps(TParFormat& dst, const TParFormat& other) {
  for (int n = kParPropCount - 1; n >= 0; --n)
    if (GetParFormatField(dst, n) != GetParFormatField(other, n)) SetParFormatFieldUndefined(dst, n);
}

// The two indents and the two line-spacing fields only mean something together, so they
// are kept or dropped as pairs; the first-line indent alone is dropped when both are 0.
void UndefineEqualParProps(TParFormat& dst, const TParFormat& other) {
  const auto same = [&](TParProp p) { return GetParFormatField(dst, p) == GetParFormatField(other, p); };
  const int first = static_cast<int>(TParProp::FirstIndent);
  const int left = static_cast<int>(TParProp::LeftIndent);
  // With first -360 on both sides but left 720 against 360, neither is dropped: the left indent
  // includes the hanging part, so the pair must travel together.
  if (same(TParProp::FirstIndent) && same(TParProp::LeftIndent)) {
    SetParFormatFieldUndefined(dst, first);
    SetParFormatFieldUndefined(dst, left);
  } else if (GetParFormatField(dst, first) == 0 && GetParFormatField(other, first) == 0) {
    SetParFormatFieldUndefined(dst, first);
  }
  if (same(TParProp::LineSpacing) && same(TParProp::LineSpacingMultiple)) {
    SetParFormatFieldUndefined(dst, static_cast<int>(TParProp::LineSpacing));
    SetParFormatFieldUndefined(dst, static_cast<int>(TParProp::LineSpacingMultiple));
  }
  // Starts after the two pairs, which hold indexes 0 to 3, so that a half-equal pair isn't split
  // here.
  for (int n = static_cast<int>(TParProp::RightIndent); n < kParPropCount; ++n)
    if (GetParFormatField(dst, n) == GetParFormatField(other, n)) SetParFormatFieldUndefined(dst, n);
}

void MakeParFormatUndefined(TParFormat& f) { f = gUndefinedParFormat; }

bool IsParFormatUndefined(const TParFormat& f) { return ParFormatsEqual(f, gUndefinedParFormat); }

void SetDefaultParFormat(TParFormat& f) { f = gDefaultParFormat; }

bool ParFormatsEqual(const TParFormat& a, const TParFormat& b) {
  return std::memcmp(a.Bytes.data(), b.Bytes.data(), kParFormatSize) == 0;
}

const TParFormat& DefaultParFormat() { return gDefaultParFormat; }
const TParFormat& DefaultTableParFormat() { return gDefaultTableParFormat; }
const TParFormat& UndefinedParFormat() { return gUndefinedParFormat; }
const TParFormat& RtfBaseParFormat() { return gRtfBaseParFormat; }
const TParFormat& DocxBaseParFormat() { return gDocxBaseParFormat; }

void InitFormatConstants(uint16_t defaultLanguage) {
  InitCharFormatConstants(defaultLanguage);

  for (int n = 0; n < kParPropCount; ++n) SetParFormatFieldUndefined(gUndefinedParFormat, n);

  gDefaultParFormat = TParFormat{};
  SetParFormatField(gDefaultParFormat, TParProp::LineSpacing, 240);
  SetParFormatField(gDefaultParFormat, TParProp::LineSpacingMultiple, 1);
  SetParFormatField(gDefaultParFormat, TParProp::OutlineLevel, 9);
  SetParFormatField(gDefaultParFormat, TParProp::Shading, static_cast<int32_t>(kColorAuto));

  // The table and DOCX formats are copies, so each must be taken after its source is finished.
  gDefaultTableParFormat = gDefaultParFormat;
  SetParFormatField(gDefaultTableParFormat, TParProp::TableLevel, 1);

  gRtfBaseParFormat = TParFormat{};
  SetParFormatFieldUndefined(gRtfBaseParFormat, static_cast<int>(TParProp::FirstIndent));
  SetParFormatFieldUndefined(gRtfBaseParFormat, static_cast<int>(TParProp::LeftIndent));
  SetParFormatFieldUndefined(gRtfBaseParFormat, static_cast<int>(TParProp::RightIndent));
  SetParFormatFieldUndefined(gRtfBaseParFormat, static_cast<int>(TParProp::Alignment));
  SetParFormatField(gRtfBaseParFormat, TParProp::LineSpacing, 240);
  SetParFormatField(gRtfBaseParFormat, TParProp::LineSpacingMultiple, 1);
  SetParFormatField(gRtfBaseParFormat, TParProp::OutlineLevel, 9);

  gDocxBaseParFormat = gRtfBaseParFormat;
  SetParFormatField(gDocxBaseParFormat, TParProp::WidowControl, 1);
}

}  // namespace qlx

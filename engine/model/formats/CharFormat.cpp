/*
 * Merges, compares and hashes character formats property by property, treating kUndefined32 as "no
 * value here". The functions work on the caller's records; the two constant formats are shared
 * state, built by InitCharFormatConstants, and hold only zeros until it has run.
 */
#include "engine/model/formats/CharFormat.h"

#include <cstring>

namespace qlx {

namespace {
TCharFormat gDefaultCharFormat;
TCharFormat gWriterBaseCharFormat;
}  // namespace

bool CharFormatsEqual(const TCharFormat& a, const TCharFormat& b) {
  return std::memcmp(a.Props.data(), b.Props.data(), sizeof a.Props) == 0;
}

std::size_t TCharFormatHash::operator()(const TCharFormat& f) const {
  std::size_t hash = 1469598103934665603u;
  // The cast keeps a negative property from sign-extending into the upper half of a 64-bit hash.
  for (const int32_t value : f.Props) hash = (hash ^ static_cast<uint32_t>(value)) * 1099511628211u;
  return hash;
}

void FillUndefinedCharProps(TCharFormat& dst, const TCharFormat& src) {
  for (int i = 0; i < kCharPropCount; ++i)
    if (dst[i] == kUndefined32) dst[i] = src[i];
}

void ApplyDefinedCharProps(TCharFormat& dst, const TCharFormat& src) {
  for (int i = 0; i < kCharPropCount; ++i)
    if (src[i] != kUndefined32) dst[i] = src[i];
}

// Folded over several formats, this leaves the common format: bold 1 against 0 becomes undefined,
// and stays so against a later defined value.
void UndefineDifferingCharProps(TCharFormat& dst, const TCharFormat& other) {
  for (int i = 0; i < kCharPropCount; ++i)
    if (dst[i] != other[i]) dst[i] = kUndefined32;
}

// Reduces dst to its differences from other; applying those on top of other gives back a fully
// defined dst.
void UndefineEqualCharProps(TCharFormat& dst, const TCharFormat& other) {
  for (int i = 0; i < kCharPropCount; ++i)
    if (dst[i] == other[i]) dst[i] = kUndefined32;
}

void MakeCharFormatUndefined(TCharFormat& f) { f.Props.fill(kUndefined32); }

bool IsCharFormatUndefined(const TCharFormat& f) {
  for (int32_t v : f.Props)
    if (v != kUndefined32) return false;
  return true;
}

bool HasUndefinedCharProp(const TCharFormat& f) {
  for (int32_t v : f.Props)
    if (v == kUndefined32) return true;
  return false;
}

const TCharFormat& DefaultCharFormat() { return gDefaultCharFormat; }
const TCharFormat& WriterBaseCharFormat() { return gWriterBaseCharFormat; }
void SetDefaultCharFormat(TCharFormat& f) { f = gDefaultCharFormat; }

// Called from InitFormatConstants, which builds the paragraph constants too.
void InitCharFormatConstants(uint16_t defaultLanguage) {
  TCharFormat& d = gDefaultCharFormat;
  d.Props.fill(0);
  d[TCharProp::Font] = kNoFont;
  d[TCharProp::Size] = 24;
  d[TCharProp::UnderlineColor] = static_cast<int32_t>(kColorAuto);
  d[TCharProp::CharStyle] = -1;
  d[TCharProp::Color] = static_cast<int32_t>(kColorAuto);
  d[TCharProp::Highlight] = static_cast<int32_t>(kColorAuto);
  d[TCharProp::HScale] = 100;
  d[TCharProp::Language] = defaultLanguage;

  // Copied only once d is complete, since the base differs from it in just these three properties.
  gWriterBaseCharFormat = d;
  gWriterBaseCharFormat[TCharProp::Font] = kUndefined32;
  gWriterBaseCharFormat[TCharProp::Size] = kUndefined32;
  gWriterBaseCharFormat[TCharProp::Language] = 0;
}

}  // namespace qlx

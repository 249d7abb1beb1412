// Characters a face lacks are drawn and measured with another installed face that has them,
// the one fontconfig's fallback order for that face offers first, as the desktop does. What a
// face covers and which face stands in for each missing character are worked out once per
// face and code point, so text that the face covers pays only a bitmap test per character.
// Internal to the platform layer; GUI thread only, like the fonts.
#pragma once

#include <cstdint>
#include <string>

namespace qlx::platform::fontfallback {

// A face of a font file (UTF-8 path).
struct TFallbackFace {
  std::string FilePath;
  int32_t FaceIndex = 0;
};

// What one face covers and what stands in for the rest; lives as long as the process (or
// until ForgetFallbacks).
class TFaceCoverage {
 public:
  // The coverage of a face; never null (a face fontconfig cannot read covers everything, so
  // nothing is ever drawn with another face in its place).
  static TFaceCoverage& For(const std::string& utf8Path, int32_t faceIndex);

  // True when the face has a glyph for the code point, or falling back makes no sense for
  // it (controls, symbol faces, whose byte codes fontconfig does not list).
  bool Covers(char32_t code) const;
  // The face that draws a code point this face lacks; nullptr when no installed face has it.
  const TFallbackFace* FallbackFor(char32_t code);

  // Forgets the fallbacks chosen (the installed fonts changed).
  void Forget();

  struct TImpl;
  explicit TFaceCoverage(TImpl* impl) : Impl(impl) {}

 private:
  TImpl* Impl;
};

// Forgets every coverage and fallback (the installed fonts changed).
void ForgetFallbacks();

}  // namespace qlx::platform::fontfallback

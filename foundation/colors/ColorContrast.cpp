/*
 * Moves document colours onto another background and measures how well two colours can be told
 * apart. The mapping works channel by channel on ink amounts and may run twice, a carry linking
 * the passes. The measures build on one another: linear channel, luminance, ratio, and last the
 * choice of a readable colour.
 */
#include "foundation/colors/ColorContrast.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace qlx {

namespace {

constexpr TColor kWhite = 0xFFFFFF;
constexpr TColor kBlack = 0x000000;

// Channel shifts in the order the mapping visits them: blue, green, red.
constexpr std::array<int, 3> kChannelShifts = {16, 8, 0};

int Channel(TColor color, int shift) { return static_cast<int>((color >> shift) & 0xFF); }

// One pass over the three channels. The carry collects ink that a light channel could not
// take on a light background; the second pass spends it darkening the other channels.
TColor MapPass(TColor color, TColor background, bool dark, bool secondPass, int& carry) {
  TColor result = 0;
  for (const int shift : kChannelShifts) {
    const int ink = 255 - Channel(color, shift);
    const int b = Channel(background, shift);
    int mapped;
    // On a dark channel ink brightens instead of darkening. Below 32 it counts two and a half
    // times: ink 40 on 10 gives 110, not 50.
    if (dark && b + ink <= 255) {
      mapped = b >= 32 ? b + ink : std::min(255, b + ink * 250 / 100);
    } else if (ink <= b) {
      mapped = b - ink;
      if (secondPass && carry > 0 && mapped != 0) {
        const int d = std::min(mapped, carry);
        mapped -= d;
        carry -= d;
      }
    } else if (b > 128) {
      mapped = 0;
      carry += ink - b;
    } else {
      mapped = std::min(255, b + ink);
      carry += ink - (mapped - b);
    }
    result |= static_cast<TColor>(mapped) << shift;
  }
  return result;
}

}  // namespace

TColor MapColorToBackground(TColor color, TColor background) {
  // 384 is three times 128, so a background is dark when its channels average below 128.
  const bool dark = Channel(background, 0) + Channel(background, 8) + Channel(background, 16) < 384;
  int carry = 0;
  const TColor first = MapPass(color, background, dark, false, carry);
  if (carry <= 0) return first;
  return MapPass(color, background, dark, true, carry);
}

double SrgbToLinear(int value) {
  const double v = value / 255.0;
  // The curve has a straight piece near black: values up to 10 are divided, 11 and above take the
  // power.
  return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

double RelativeLuminance(TColor color) {
  return 0.2126 * SrgbToLinear(Channel(color, 0)) + 0.7152 * SrgbToLinear(Channel(color, 8)) +
         0.0722 * SrgbToLinear(Channel(color, 16));
}

double ContrastRatio(TColor a, TColor b) {
  const double la = RelativeLuminance(a);
  const double lb = RelativeLuminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

TColor EnsureContrastingColor(TColor color, TColor background) {
  const double own = ContrastRatio(color, background);
  if (own >= 3.0) return color;
  // The two ratios multiply to 21, so the better one is at least about 4.58, above the limit of 3.
  const double withWhite = ContrastRatio(kWhite, background);
  const double withBlack = ContrastRatio(kBlack, background);
  const TColor better = withWhite >= withBlack ? kWhite : kBlack;
  return std::max(withWhite, withBlack) > own ? better : color;
}

}  // namespace qlx

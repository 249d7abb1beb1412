// Paragraph border sets interned in one engine-wide table, so a paragraph format refers to
// its borders by a small index (property 22) and equal borders compare as equal indexes.
// Also the precedence rule for two borders that meet between neighbouring table cells.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace qlx {

inline constexpr int32_t kBorderStyleNone = 255;
inline constexpr int32_t kBorderStyleSingle = 1;
// Spaces between border and text are kept within this many twips.
inline constexpr int32_t kMaxBorderSpace = 620;

struct TBorder {
  int32_t Width = 0;  // twips
  int32_t Style = 0;  // 255 none; kUndefined32 mixed in a common format
  int32_t Color = 0;  // 0x00BBGGRR; 0xFF000000 automatic
  int32_t Space = 0;  // twips between border and text
  // Carried along for the readers and writers; never part of a comparison.
  std::array<int32_t, 3> Extra{};
};

static_assert(sizeof(TBorder) == 7 * 4, "a border is seven 32-bit words");

enum class TBorderSide : uint8_t { Left = 0, Top = 1, Right = 2, Bottom = 3, Between = 4 };

// Between is drawn between the paragraphs of a group with equal borders.
struct TBorderSet {
  std::array<TBorder, 5> Sides{};

  TBorder& operator[](TBorderSide s) { return Sides[static_cast<std::size_t>(s)]; }
  const TBorder& operator[](TBorderSide s) const { return Sides[static_cast<std::size_t>(s)]; }
};

static_assert(sizeof(TBorderSet) == 5 * sizeof(TBorder), "a border set is five borders back to back");

// Every field zero, then each border: no line, automatic colour, 80 twips from the text.
void InitBorderSet(TBorderSet& set);

// Entry 0 is the empty set (no borders). Entries are never removed or changed, so an index
// stays valid for the life of the program.
class TBorderSetTable {
 public:
  TBorderSetTable();
  // The index of an equal entry, else the set is stored with its spaces clamped to
  // 0..620 and the between border's space taken from the top border's.
  int32_t Intern(const TBorderSet& set);
  // Entry i; the empty set for an index the table never handed out, since indexes also
  // arrive in paragraph formats of pasted fragments.
  const TBorderSet& Get(int32_t index) const;
  int32_t Count() const { return static_cast<int32_t>(Sets_.size()); }

 private:
  std::vector<TBorderSet> Sets_;
};

// The engine-wide table.
TBorderSetTable& BorderSets();
int32_t InternBorderSet(const TBorderSet& set);
const TBorderSet& GetBorderSet(int32_t index);

// "1/4", "1 1/2", "6" (points); widths off the quarter-point grid as decimal points ("0.4").
// The border dialog's width list and the formatting descriptions say widths this way.
std::string FormatBorderWidth(int32_t twips);

// Which of two borders meeting between cells is drawn: 1 for a, -1 for b, 0 when equal.
// The cells' first flag bytes break a tie of style and width (the cell whose flag is 0 wins);
// pass nullptr when the borders do not come from cells.
int CompareBorders(const TBorder& a, const TBorder& b, const uint8_t* cellFlagA = nullptr,
                   const uint8_t* cellFlagB = nullptr);

}  // namespace qlx

/*
 * Stores paragraph border sets once each and hands out their indexes, decides which of two meeting
 * borders is drawn, and writes border widths as text. Intern compares a candidate in the form it
 * would be stored in, and appends it only when no entry matches. Get turns an index back into the
 * set. The free functions work on one shared table.
 */
#include "engine/model/formats/BorderSets.h"

#include "engine/model/document/ModelConstants.h"
#include "foundation/colors/ColorContrast.h"

#include <algorithm>
#include <cstdio>

namespace qlx {

namespace {

int32_t ClampSpace(int32_t space) { return std::clamp(space, 0, kMaxBorderSpace); }

// The stored border against a candidate whose space is given separately (clamped as it
// would be stored).
bool BorderMatches(const TBorder& stored, const TBorder& candidate, int32_t candidateSpace) {
  if (stored.Style != candidate.Style) return false;
  // Borders without a line are equal whatever their width, colour or space.
  if (stored.Style == kBorderStyleNone) return true;
  return stored.Width == candidate.Width && stored.Color == candidate.Color &&
         stored.Space == ClampSpace(candidateSpace);
}

bool SetMatches(const TBorderSet& stored, const TBorderSet& candidate) {
  for (int side = 0; side < 4; ++side) {
    const auto s = static_cast<TBorderSide>(side);
    if (!BorderMatches(stored[s], candidate[s], candidate[s].Space)) return false;
  }
  // The between border is stored with the top border's space, whatever the reader gave.
  return BorderMatches(stored[TBorderSide::Between], candidate[TBorderSide::Between],
                       candidate[TBorderSide::Top].Space);
}

// Automatic colour is drawn black.
double BorderLuminance(int32_t color) {
  const auto c = static_cast<uint32_t>(color);
  return c == kColorAuto ? 0.0 : RelativeLuminance(c & 0x00FFFFFF);
}

}  // namespace

void InitBorderSet(TBorderSet& set) {
  set = TBorderSet{};
  // A zeroed border has style 0, which is not the code for no line, so the style must be set
  // explicitly.
  for (TBorder& b : set.Sides) {
    b.Style = kBorderStyleNone;
    b.Color = static_cast<int32_t>(kColorAuto);
    b.Space = 80;
  }
}

TBorderSetTable::TBorderSetTable() {
  TBorderSet empty;
  InitBorderSet(empty);
  // Get falls back to the first entry, so the table must never be empty.
  Sets_.push_back(empty);
}

int32_t TBorderSetTable::Intern(const TBorderSet& set) {
  // A linear search that returns the lowest matching index; a set with no lines on any side gives
  // 0.
  for (std::size_t i = 0; i < Sets_.size(); ++i)
    if (SetMatches(Sets_[i], set)) return static_cast<int32_t>(i);
  TBorderSet stored = set;
  for (int side = 0; side < 4; ++side) {
    TBorder& b = stored[static_cast<TBorderSide>(side)];
    b.Space = ClampSpace(b.Space);
  }
  // Done after the loop so that the clamped space is copied: a top space of 700 stores 620 for
  // both borders.
  stored[TBorderSide::Between].Space = stored[TBorderSide::Top].Space;
  Sets_.push_back(stored);
  return static_cast<int32_t>(Sets_.size() - 1);
}

const TBorderSet& TBorderSetTable::Get(int32_t index) const {
  // The returned reference points into the vector, and a later Intern may move its contents. Keep
  // the index, not the reference, across such a call.
  if (index < 0 || static_cast<std::size_t>(index) >= Sets_.size()) return Sets_.front();
  return Sets_[static_cast<std::size_t>(index)];
}

TBorderSetTable& BorderSets() {
  // Built on the first call, so the table is ready even when other static initialisers use it.
  static TBorderSetTable table;
  return table;
}

int32_t InternBorderSet(const TBorderSet& set) { return BorderSets().Intern(set); }

const TBorderSet& GetBorderSet(int32_t index) { return BorderSets().Get(index); }

int CompareBorders(const TBorder& a, const TBorder& b, const uint8_t* cellFlagA, const uint8_t* cellFlagB) {
  const bool aMixed = a.Style == kUndefined32;
  const bool bMixed = b.Style == kUndefined32;
  // Tested first, so that the undefined marker is not compared as a style. A defined border wins
  // over a mixed one, even when it has no line.
  if (aMixed || bMixed) {
    if (aMixed && bMixed) return 0;
    return aMixed ? -1 : 1;
  }
  if (a.Style != b.Style) return a.Style == kBorderStyleSingle ? 1 : -1;
  if (a.Style == kBorderStyleNone) return 0;
  if (a.Width != b.Width) return a.Width > b.Width ? 1 : -1;
  if (cellFlagA && cellFlagB && *cellFlagA != *cellFlagB) return *cellFlagA != 0 ? -1 : 1;
  if (a.Color == b.Color) return 0;
  // The darker line wins.
  return BorderLuminance(b.Color) > BorderLuminance(a.Color) ? 1 : -1;
}

std::string FormatBorderWidth(int32_t twips) {
  char buffer[32];
  // Five twips are a quarter point. A width of 8 is off that grid and is written as 8 * 0.05,
  // "0.4".
  if (twips % 5 != 0) {
    std::snprintf(buffer, sizeof buffer, "%g", twips * 0.05);
    return buffer;
  }
  // Whole points are left out below one point, so 15 gives "3/4" and 30 gives "1 1/2".
  std::string text = twips >= 20 ? std::to_string(twips / 20) : std::string();
  const int32_t rest = twips % 20;
  std::string fraction;
  if (rest == 10) fraction = "1/2";
  else if (rest == 5 || rest == 15) fraction = std::to_string(rest / 5) + "/4";
  if (!fraction.empty()) text += (text.empty() ? "" : " ") + fraction;
  return text.empty() ? "0" : text;
}

}  // namespace qlx

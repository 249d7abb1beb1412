// The eBook's style sheet: the formats the text really uses, grouped by heading level (body
// text and the nine built-in headings), counted and numbered, so that each group's most used
// run format becomes its element's rule and every other format a class. Lengths are in em of
// the group's base size, so the reader's font size setting scales the book.
#pragma once

#include "engine/model/formats/CharFormat.h"
#include "engine/model/formats/ParFormat.h"
#include "platform/Types.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace qlx {

// Records of a fixed size, in order of first addition, each with a use count; the record
// that first reached the highest count is the most used. A record's index is its class.
template <class TRecord>
class TFrequencyList {
 public:
  int32_t Add(const TRecord& record, int64_t weight) {
    int32_t index = Find(record);
    if (index < 0) {
      index = static_cast<int32_t>(Records.size());
      Records.push_back(record);
      Counts.push_back(0);
    }
    Counts[static_cast<size_t>(index)] += weight;
    if (Best < 0 || Counts[static_cast<size_t>(index)] > Counts[static_cast<size_t>(Best)]) Best = index;
    return index;
  }
  int32_t Find(const TRecord& record) const {
    for (size_t i = 0; i < Records.size(); ++i)
      if (std::memcmp(&Records[i], &record, sizeof(TRecord)) == 0) return static_cast<int32_t>(i);
    return -1;
  }
  // Puts a record first (every index moves up by one) and makes it the most used.
  void InsertFront(const TRecord& record) {
    Records.insert(Records.begin(), record);
    Counts.insert(Counts.begin(), Counts.empty() ? 1 : Counts[static_cast<size_t>(Best)] + 1);
    Best = 0;
  }
  bool Empty() const { return Records.empty(); }
  int32_t Size() const { return static_cast<int32_t>(Records.size()); }
  int32_t MostUsed() const { return Best; }
  const TRecord& At(int32_t index) const { return Records[static_cast<size_t>(index)]; }

 private:
  std::vector<TRecord> Records;
  std::vector<int64_t> Counts;
  int32_t Best = -1;
};

inline constexpr int32_t kNoLineHeight = -32768;

// A run format and the line height of its paragraph (240ths of a line, or kNoLineHeight).
struct TEbookRunRecord {
  std::array<int32_t, kCharPropCount> Props{};
  int32_t LineHeight = kNoLineHeight;
};
struct TEbookListRecord {
  TParFormat Format{};
  int32_t NumberStyle = 0;
  int32_t Level = 0;
};

struct TEbookGroup {
  TFrequencyList<TParFormat> Pars;
  TFrequencyList<TEbookRunRecord> Runs;
  TCharFormat Base{};
  std::vector<bool> Excluded;  // by run index: nothing differs from the base
  int32_t BaseSize() const;    // half-points
};

struct TEbookStyles {
  std::array<TEbookGroup, 10> Groups;
  TFrequencyList<TEbookListRecord> Lists;
};

// The element of a group: "p" or "h1" ... "h9".
std::string GroupTag(int32_t group);

// Reductions applied to every format before it is counted or looked up.
void NormalizeEbookCharFormat(TCharFormat& format, bool keepFonts);
void KeepCssParProps(TParFormat& format);
void KeepCssListParProps(TParFormat& format);

// A paragraph class's format: what equals the default paragraph format dropped, except the
// indents, widow control and spaces.
TParFormat ParClassFormat(const TParFormat& record);

// Twips as em of a size in half-points: "0", "1.5em", ".5em", "-.25em".
std::string TwipsToEm(int64_t twips, int32_t halfPoints);
// CSS declarations, each ending with ';'.
std::string ParFormatToCss(const TParFormat& format, int32_t baseSize);
std::string CharFormatToCss(const TEbookRunRecord& record, bool relative, int32_t baseSize);
// The index of a CSS text (trailing ';' dropped) in the list, added when new.
int32_t InternCssText(std::vector<std::string>& list, std::string text);

struct TBorder;
std::string EbookBorderToCss(const TBorder& border, std::string_view name);
std::string EbookBorderSetToCss(const TBorder& left, const TBorder& right, const TBorder& top, const TBorder& bottom);
std::string EbookPaddingToCss(int32_t left, int32_t right, int32_t top, int32_t bottom);

}  // namespace qlx

/*
 * Rebuilds word lists in which a line stores only what differs from its predecessor. One column
 * helper does the decoding for both list forms. It needs the predecessor already expanded, so each
 * loop carries that forward and lines must be handled in order. The two-column form takes the
 * first line as it stands, while the comma form carries its last item across line ends.
 */
#include "foundation/text/FrontCodedList.h"

#include <algorithm>

namespace qlx {

namespace {

constexpr int kFirstShareCode = 14;
constexpr int kLastShareCode = 31;
constexpr int kShareBias = 13;

// One column: a leading share code takes that many characters of the previous column.
template <typename S>
S ExpandFrontCodedColumn(const S& stored, const S& previous) {
  if (stored.empty()) return stored;
  const auto code = static_cast<unsigned>(static_cast<typename S::value_type>(stored[0])) & 0xFFFFu;
  if (code < kFirstShareCode || code > kLastShareCode) return stored;
  // Code 17 shares 17 - 13 = 4 characters, so 17 followed by "ing" after "walked" gives "walking".
  // A shorter predecessor lends only what it has.
  const std::size_t shared = std::min<std::size_t>(code - kShareBias, previous.size());
  return previous.substr(0, shared) + stored.substr(1);
}

template <typename S>
void ExpandFrontCodedLines(std::vector<S>& lines) {
  if (lines.size() < 2) return;
  const auto tab = static_cast<typename S::value_type>(9);
  auto split = [tab](const S& line, S& left, S& right) {
    const std::size_t at = line.find(tab);
    if (at == S::npos) {
      left = line;
      right.clear();
      return false;
    }
    left = line.substr(0, at);
    right = line.substr(at + 1);
    return true;
  };
  S prevLeft, prevRight, left, right;
  split(lines[0], prevLeft, prevRight);
  for (std::size_t i = 1; i < lines.size(); ++i) {
    const bool hasTab = split(lines[i], left, right);
    // An empty column stays empty, so a line without a tab leaves the next line's right column
    // nothing to share.
    left = ExpandFrontCodedColumn(left, prevLeft);
    right = ExpandFrontCodedColumn(right, prevRight);
    lines[i] = hasTab ? left + tab + right : left;
    prevLeft = std::move(left);
    prevRight = std::move(right);
  }
}

}  // namespace

void ExpandFrontCodedItems(std::vector<std::string>& lines) {
  std::string previous;
  for (std::string& line : lines) {
    std::string expanded;
    std::size_t start = 0;
    // The <= makes an empty line, or the end after a trailing comma, count as one empty item,
    // which then becomes the predecessor.
    while (start <= line.size()) {
      std::size_t comma = line.find(',', start);
      if (comma == std::string::npos) comma = line.size();
      previous = ExpandFrontCodedColumn(line.substr(start, comma - start), previous);
      if (start > 0) expanded += ',';
      expanded += previous;
      start = comma + 1;
    }
    line = std::move(expanded);
  }
}

void ExpandFrontCodedList(std::vector<String>& lines) { ExpandFrontCodedLines(lines); }
void ExpandFrontCodedList(std::vector<std::string>& lines) { ExpandFrontCodedLines(lines); }

}  // namespace qlx

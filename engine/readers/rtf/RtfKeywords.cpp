#include "engine/readers/rtf/RtfKeywords.h"

namespace qlx {

namespace {

constexpr TRtfKeywordIndex kIndex = BuildRtfKeywordIndex();

constexpr bool IsLowerLetter(char c) { return c >= 'a' && c <= 'z'; }

}  // namespace

int FindRtfKeyword(std::string_view word) {
  if (word.empty() || !IsLowerLetter(word[0])) return kRtfUnknownKeyword;
  const auto first = static_cast<size_t>(word[0] - 'a');
  if (word.size() == 1) return kIndex.SingleLetter[first];
  if (!IsLowerLetter(word[1])) return kRtfUnknownKeyword;
  const auto& cell = kIndex.Pairs[first * 26 + static_cast<size_t>(word[1] - 'a')];
  if (word.size() == 2) return cell.TwoLetterId;
  if (cell.LowestId == kRtfUnknownKeyword || cell.HighestId < cell.LowestId) return kRtfUnknownKeyword;
  // Every id of the range is compared as a whole word: a word that stands away from the others
  // of its prefix in the list (\scrapobank among the "sc" words) widens the range but is still
  // found, and the words between that do not share the prefix never match.
  for (int id = cell.LowestId; id <= cell.HighestId; ++id) {
    const std::string_view candidate = RtfKeywords[static_cast<size_t>(id)];
    if (candidate.size() == word.size() && candidate.substr(2) == word.substr(2)) {
      if (candidate[0] == word[0] && candidate[1] == word[1]) return id;
    }
  }
  return kRtfUnknownKeyword;
}

}  // namespace qlx

// The system's hyphenation library as the independent reference for the program's pattern
// engine: the breaks it finds for a word with a Debian dictionary and that dictionary's own
// minima, as counts of UTF-16 units before each break. Shared by the agreement test, the
// agreement tool and the benchmark; the program itself never links the library.
#pragma once

#include "platform/CharClass.h"
#include "platform/Types.h"
#include "platform/Unicode.h"
#include "proofing/hyphenation/LangHyphData.h"

#include <hyphen.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace qlx::test {

class TLibhyphenReference {
 public:
  explicit TLibhyphenReference(const std::string& dictionary) : Dict(hnj_hyphen_load(dictionary.c_str())) {}
  ~TLibhyphenReference() {
    if (Dict) hnj_hyphen_free(Dict);
  }
  TLibhyphenReference(const TLibhyphenReference&) = delete;
  TLibhyphenReference& operator=(const TLibhyphenReference&) = delete;
  bool Loaded() const { return Dict != nullptr; }

  // The word must already be in lower case, as the patterns are.
  std::vector<int32_t> Breaks(StringView lowerWord) {
    std::vector<int32_t> points;
    const Bytes utf8 = platform::Utf16ToUtf8(lowerWord);
    Hyphens.assign(utf8.size() + 5, '\0');
    char** rep = nullptr;
    int* pos = nullptr;
    int* cut = nullptr;
    if (hnj_hyphen_hyphenate3(Dict, utf8.data(), static_cast<int>(utf8.size()), Hyphens.data(), nullptr, &rep, &pos,
                              &cut, 0, 0, 0, 0) == 0) {
      // For a UTF-8 dictionary the library answers per character, not per byte.
      std::size_t k = 0;
      for (std::size_t u = 0; u < lowerWord.size(); ++k) {
        u += platform::IsHighSurrogate(lowerWord[u]) && u + 1 < lowerWord.size() ? 2 : 1;
        if (u < lowerWord.size() && (Hyphens[k] & 1)) points.push_back(static_cast<int32_t>(u));
      }
    }
    if (rep) {
      for (std::size_t i = 0; i < utf8.size(); ++i) std::free(rep[i]);
      std::free(rep);
    }
    std::free(pos);
    std::free(cut);
    return points;
  }

 private:
  HyphenDict* Dict;
  std::string Hyphens;
};

// The program's breaks for a list entry as the line formatter asks for them: it hands the
// engine runs of letters, so "zoology's" is asked as "zoology" (and "s"); the library splits
// such words at the apostrophe itself.
inline std::vector<int32_t> BreaksAsLayoutAsks(const TLangHyphData& data, StringView word) {
  std::vector<int32_t> all, part;
  std::size_t start = 0;
  while (start < word.size()) {
    std::size_t end = start;
    while (end < word.size() && platform::IsCharAlphaNumeric(word[end])) ++end;
    if (end > start) {
      data.GetHyphenationPoints(word.substr(start, end - start), part);
      for (int32_t p : part) all.push_back(static_cast<int32_t>(start) + p);
    }
    start = end + 1;
  }
  return all;
}

}  // namespace qlx::test

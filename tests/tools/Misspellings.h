// The misspelling generator of the spelling agreement tool, its committed sample and the
// spelling benchmark: one typing slip (a letter left out, doubled, swapped with the next,
// replaced or added) per word, chosen by a fixed pseudo-random sequence, so that every run on
// the same word list gives the same misspellings. Words are UTF-8; slips touch ASCII letters.
#pragma once

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace qlx::test {

// xorshift64*: the same sequence on every compiler and library, unlike the standard engines'
// distributions.
class TSlipRandom {
 public:
  explicit TSlipRandom(uint64_t seed) : State(seed ? seed : 0x9E3779B97F4A7C15ull) {}
  uint64_t Next() {
    State ^= State >> 12;
    State ^= State << 25;
    State ^= State >> 27;
    return State * 0x2545F4914F6CDD1Dull;
  }
  std::size_t Below(std::size_t n) { return n == 0 ? 0 : static_cast<std::size_t>(Next() % n); }

 private:
  uint64_t State;
};

inline bool IsSlipLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// One slip in the word; the word unchanged when it has no ASCII letter to slip on.
inline std::string MakeSlip(const std::string& word, TSlipRandom& random) {
  std::vector<std::size_t> letters;
  for (std::size_t i = 0; i < word.size(); ++i) {
    if (IsSlipLetter(word[i])) letters.push_back(i);
  }
  if (letters.empty()) return word;
  const std::size_t at = letters[random.Below(letters.size())];
  const char other = static_cast<char>('a' + random.Below(26));
  std::string slip = word;
  switch (random.Below(5)) {
    case 0: slip.erase(at, 1); break;                                   // left out
    case 1: slip.insert(at, 1, slip[at]); break;                        // doubled
    case 2:                                                             // swapped
      if (at + 1 < slip.size() && IsSlipLetter(slip[at + 1])) std::swap(slip[at], slip[at + 1]);
      else slip.insert(at, 1, other);
      break;
    case 3: slip[at] = other; break;                                    // replaced
    default: slip.insert(at + 1, 1, other); break;                      // added
  }
  return slip.empty() ? word : slip;
}

// The lines of a word list file, in file order.
inline std::vector<std::string> ReadWordLines(const std::string& path) {
  std::vector<std::string> words;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) words.push_back(line);
  }
  return words;
}

}  // namespace qlx::test

// One language's hyphenation: the Liang patterns of its ".hyph" file with the shortest parts
// a break may leave before and after it, and the words the user hyphenated by hand (user
// patterns), which take the place of the computed breaks for those words.
#pragma once

#include "proofing/hyphenation/PatternTrie.h"

#include <cstdint>
#include <vector>

namespace qlx {

class TSettingsStorage;

// One user pattern: the word with "-" at every allowed break ("com-bi-na-tion"; a word
// without "-" is never broken), its key (the pattern without "-") and its place in the order
// the patterns were read or added.
struct TUserPattern {
  String Key;
  String Pattern;
  int32_t ReadOrder = 0;
};

class TLangHyphData {
 public:
  explicit TLangHyphData(int32_t language) : Language(language) {}
  // Reads a ".hyph" file (UTF-8 after a byte-order mark, else the system code page); false
  // when it cannot be read, which leaves no patterns.
  bool LoadPatternFile(const String& path);
  // The patterns of a file's text, already decoded.
  void LoadPatternText(StringView text);
  // The language's user patterns from a settings store, in whichever form its version wrote.
  void ReadUserPatterns(TSettingsStorage& store);

  // The breaks of the word as counts of characters before each, ascending: the user pattern
  // of the word when there is one (compared ignoring case), else the computed ones.
  void GetHyphenationPoints(StringView word, std::vector<int32_t>& points) const;
  // The word with "-" at every computed break (patterns only).
  String HyphenateWord(StringView word) const;
  bool HasPatterns() const { return !Trie.Empty(); }

  // The user patterns, kept sorted by key; the index of a key or -1.
  void SetUserPatterns(const std::vector<String>& patterns);
  int32_t FindUserKey(StringView key) const;
  // Where a key belongs in the sorted list.
  std::size_t UserKeyInsertionPoint(StringView key) const;

  int32_t Language = 0;
  int32_t LeftHyphenMin = 2;
  int32_t RightHyphenMin = 2;
  std::vector<String> PatternLines;
  std::vector<String> PatternKeys;
  std::vector<TUserPattern> UserPatterns;

 private:
  void ComputeBreaks(StringView lower, std::vector<int32_t>& points) const;
  TPatternTrie Trie;
};

// The key of a user pattern: the pattern without its hyphens.
String UserPatternKey(StringView pattern);
// The lower-case form the patterns are written in, one unit for one unit.
String HyphenationLowerCase(StringView word);
// Case-insensitive order of user-pattern keys.
int CompareUserPatternKeys(StringView a, StringView b);

}  // namespace qlx

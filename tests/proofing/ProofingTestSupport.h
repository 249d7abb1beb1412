// Shared by the proofing tests: small lexicons made with the program's own converter, a
// proofing folder of their own, and the checkers the program ships.
#pragma once

#include "proofing/spelling/SpellingCharset.h"

#include <string>
#include <vector>

namespace qlx::test {

// The lines of a UTF-8 file in the checker's text.
std::vector<std::string> ReadUtf8Lines(const std::string& path, const TSpellingCharset& charset);

// Runs the lexicon converter on the words (UTF-8) and returns the path of "<name>.zlx" in
// the folder; fails the test when the converter fails.
std::string ConvertWordList(const std::string& folder, const std::string& name, const std::vector<std::string>& words,
                            int language, int codePage, bool tabData = false);

}  // namespace qlx::test

namespace qlx {
class TSpellchecker;
}

namespace qlx::test {

// A spellcheck manager over the shipped checkers with a scratch proofing folder of its own;
// the manager and folder are made afresh for each fixture and removed after it.
class TShippedCheckers {
 public:
  TShippedCheckers();
  ~TShippedCheckers();
  // The open checker of the language.
  TSpellchecker& Checker(int language);
  const std::string& Folder() const { return Folder_; }

 private:
  std::string Folder_;
};

// The suggestions for a word, in the checker's text; the verdict goes to `result`.
std::vector<std::string> Suggest(TSpellchecker& checker, const std::string& word, int* result = nullptr);

}  // namespace qlx::test

namespace qlx::test {

// Writes a text file (bytes as given) below the folder, making its folders.
void WriteTextFile(const std::string& path, const std::string& bytes);
std::string ReadTextFile(const std::string& path);

}  // namespace qlx::test

// Hyphenation patterns of the installed dictionaries: a dictionary per language, loaded on
// first use from the system's hyphenation folder, tells where a word may take a hyphen.
// Positions are counted in UTF-16 units of the word, whatever encoding the patterns use.
#pragma once

#include "platform/Types.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace qlx::platform {

class THyphenDictionaryImpl;

class THyphenDictionary {
 public:
  // nullptr when the file is missing or not a pattern file.
  static std::unique_ptr<THyphenDictionary> Load(const String& path);
  // The dictionary installed for a Windows language identifier (the culture's own, else its
  // language's); nullptr when none is installed.
  static std::unique_ptr<THyphenDictionary> ForLanguage(uint16_t languageId);
  ~THyphenDictionary();
  THyphenDictionary(const THyphenDictionary&) = delete;
  THyphenDictionary& operator=(const THyphenDictionary&) = delete;

  // The number of units before each allowed hyphen, ascending, within the dictionary's
  // shortest first and last parts. Empty for a word it cannot hyphenate.
  std::vector<int32_t> Points(StringView word) const;

 private:
  explicit THyphenDictionary(std::unique_ptr<THyphenDictionaryImpl> impl);
  std::unique_ptr<THyphenDictionaryImpl> Impl;
};

// The folder the dictionaries are read from; tests point it at their own files.
void SetHyphenationFolder(const String& folder);

}  // namespace qlx::platform

// The program's hyphenation data: one TLangHyphData per spelling-language key, made the first
// time the language is asked for (its ".hyph" file sits beside its spelling checker's settings
// file) and kept until exit; the user patterns of every language are written with the options.
// Start-up installs the manager as the layout's hyphenator.
#pragma once

#include "proofing/hyphenation/LangHyphData.h"

#include <memory>
#include <vector>

namespace qlx {

class TSettingsStorage;

class THyphManager {
 public:
  // Never nullptr: a language without patterns gets data that only holds its user patterns.
  TLangHyphData& GetLangData(int32_t language);
  // Loads every language that has user patterns in the settings store read at start, then
  // writes section "Hyphenation" of the store being written.
  void LoadAndSaveUserPatterns(TSettingsStorage& ini);
  // Forgets every language (tests; the pattern folder changed).
  void Clear() { Languages.clear(); }

  std::vector<std::unique_ptr<TLangHyphData>> Languages;

 private:
  bool MessagesSuppressed = false;
};

THyphManager& GetHyphManager();

// The ".hyph" file of a spelling-language key: beside its checker's settings file, else in
// the program's shipped folder under the same name, else the desktop's hyphenation dictionary
// of the language; empty when the key has no checker.
String HyphenationPatternFile(int32_t key);

// The start-up procedure: installs the manager as the layout's hyphenator and its saver of
// user patterns into the options.
void InitHyphenation();
void DoneHyphenation();

}  // namespace qlx

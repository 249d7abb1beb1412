// The dictionaries the desktop keeps in the system's folders, as its packages install them
// (hunspell-xx for spelling, hyphen-xx for hyphenation, mythes-xx for the thesaurus): found by
// the locale their file names carry ("de_DE.dic", "hyph_de_DE.dic", "th_de_DE_v2.dat"), one
// per spelling-language key. The spellcheck manager offers a checker for each language the
// program ships none for; hyphenation and the thesaurus fall back to them the same way.
#pragma once

#include "platform/Types.h"

#include <cstdint>
#include <vector>

namespace qlx {

// A system spelling dictionary: its ".dic" file (the ".aff" file lies beside it) and the
// spelling-language key of the locale its name carries.
struct TSystemDictionary {
  int32_t Language = 0;
  String Dictionary;
};

// One dictionary per key, in key order of discovery: a dictionary whose locale is the key's
// own (de_DE for German) is taken before a dialect's (de_AT), the first folder before the next.
std::vector<TSystemDictionary> FindSystemSpellingDictionaries();
// The hyphenation dictionary (libhyphen's form) and the thesaurus data file (the thesaurus
// library's form) of a spelling-language key; empty when the system has none.
String SystemHyphenationFile(int32_t key);
String SystemThesaurusFile(int32_t key);
// The spelling folders, where lexicon names of saved settings are looked up too: those
// searched for dictionaries, then Debian's.
std::vector<String> SystemSpellingFolders();

// The folders searched (each ending in "/"); tests point them at folders of their own.
struct TSystemDictionaryFolders {
  std::vector<String> Spelling;
  std::vector<String> Hyphenation;
  std::vector<String> Thesaurus;
};
void SetSystemDictionaryFolders(const TSystemDictionaryFolders& folders);
void ResetSystemDictionaryFolders();

}  // namespace qlx

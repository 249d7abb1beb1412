// One language's thesaurus, loaded from its ".thes" file: the entries' words in a
// case-insensitive order for lookups and prefix searches, each with its meaning lines (a part
// of speech in parentheses, then synonyms, fields separated by "|") inside the decoded text.
#pragma once

#include "platform/Types.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace qlx {

struct TThesMeaning {
  String PartOfSpeech;           // "(noun)": from the first "(" to the first ")" of the first field
  String FirstField;             // the whole first field
  std::vector<String> Synonyms;  // the further fields, each with its remark in parentheses
};

class TThesData {
 public:
  // Reads the file; an invalid one keeps the entries parsed before the fault and says so.
  explicit TThesData(const String& path);
  TThesData(const String& path, std::string_view bytes);

  bool Valid() const { return Valid_; }
  std::size_t Count() const { return Entries.size(); }
  StringView Word(std::size_t index) const;
  // The entry's meaning lines, separated by line feeds.
  StringView MeaningText(std::size_t index) const;
  std::vector<TThesMeaning> Meanings(std::size_t index) const;

  // The entry of a word compared ignoring case, or -1.
  int32_t Find(StringView word) const;
  // The first entry at or after the case-folded prefix, in the entries' order; entries that
  // start with a prefix stand together from there.
  std::size_t LowerBound(StringView prefix) const;
  bool StartsWith(std::size_t index, StringView foldedPrefix) const;
  // Bytes held by the loaded data (the benchmark reports it).
  std::size_t MemoryBytes() const;

 private:
  struct TEntry {
    uint32_t Word = 0;       // into Text
    uint32_t WordLength = 0;
    uint32_t Folded = 0;     // into FoldedWords
    uint32_t Meanings = 0;   // into Text
    uint32_t MeaningsLength = 0;
  };
  void Parse(std::string_view bytes);
  StringView FoldedWord(const TEntry& e) const { return StringView(FoldedWords).substr(e.Folded, e.WordLength); }

  String Text;
  String FoldedWords;
  std::vector<TEntry> Entries;
  bool Valid_ = true;
};

// The case folding the thesaurus orders and compares words by (one unit for one unit).
String ThesaurusFold(StringView word);

// Primary languages with a thesaurus, and the file of a language's thesaurus in the proofing
// folder (the shipped folder when the user has none): empty when there is none.
bool IsThesaurusLanguage(int32_t language);
String GetThesaurusFileName(int32_t language);

// The loaded thesauri by path, kept from start-up to exit.
TThesData* CachedThesaurus(const String& path);
TThesData& LoadThesaurusIntoCache(const String& path);
void InitThesaurusCache();
void DoneThesaurusCache();

}  // namespace qlx

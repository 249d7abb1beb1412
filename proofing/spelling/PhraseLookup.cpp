// Checking a word together with its neighbours in the paragraph, so that lexicon entries of
// several words ("a priori", "ad hoc") are found, and the ending written in parentheses
// after a word ("word(s)").
#include "proofing/spelling/Spellchecker.h"

#include "engine/model/document/Doc.h"
#include "proofing/words/ScopedWordChars.h"
#include "proofing/spelling/SpellcheckManager.h"

#include <algorithm>

namespace qlx {

namespace {

// Paragraph characters that stand for objects and marks inside a word: stepped over.
bool IsInWordMarkChar(char16_t c) { return (c >= 2 && c <= 5) || c == 10 || c == 15 || c == 16; }

bool IsJoiningQuote(std::string_view word) {
  if (word.size() != 1) return false;
  switch (static_cast<uint8_t>(word[0])) {
    case 34: case 39: case 96: case 132: case 145: case 146: case 147: case 148: case 171: case 187: return true;
    default: return false;
  }
}

// Up to `count` words before `from` (nearest first) or after `to`, each the run of word
// characters between separators.
std::vector<String> NeighbourWords(StringView text, int32_t from, int32_t to, int32_t count, bool before) {
  std::vector<String> words;
  auto isWordChar = [&](int32_t i) { return IsWordSeparator(text[static_cast<std::size_t>(i)]) == 0; };
  const auto length = static_cast<int32_t>(text.size());
  if (before) {
    int32_t i = from - 1;
    while (static_cast<int32_t>(words.size()) < count && i >= 0) {
      while (i >= 0 && !isWordChar(i)) --i;
      if (i < 0) break;
      int32_t start = i;
      while (start > 0 && isWordChar(start - 1)) --start;
      words.emplace_back(text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(i - start + 1)));
      i = start - 1;
    }
  } else {
    int32_t i = to;
    while (static_cast<int32_t>(words.size()) < count && i < length) {
      while (i < length && !isWordChar(i) && !IsInWordMarkChar(text[static_cast<std::size_t>(i)])) ++i;
      if (i >= length) break;
      String word;
      while (i < length && (isWordChar(i) || IsInWordMarkChar(text[static_cast<std::size_t>(i)]))) {
        if (!IsInWordMarkChar(text[static_cast<std::size_t>(i)])) word += text[static_cast<std::size_t>(i)];
        ++i;
      }
      if (!word.empty()) words.push_back(word);
    }
  }
  return words;
}

// The parts joined by blanks, a quote glued to its neighbours, into `phrase` (whose buffer
// serves every phrase a check tries).
void JoinPhrase(const std::vector<std::string_view>& parts, std::string& phrase) {
  phrase.clear();
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const bool glue = i > 0 && (IsJoiningQuote(parts[i]) || IsJoiningQuote(parts[i - 1]));
    if (i > 0 && !glue) phrase += ' ';
    phrase += parts[i];
  }
}

// The phrase without `lead` leading and `trail` trailing hyphen-separated pieces (a view into
// it; empty when it has not that many).
std::string_view DropHyphenPieces(std::string_view phrase, int lead, int trail) {
  std::size_t start = 0, end = phrase.size();
  for (int k = 0; k < lead; ++k) {
    const std::size_t at = phrase.find('-', start);
    if (at == std::string_view::npos || at >= end) return {};
    start = at + 1;
  }
  for (int k = 0; k < trail; ++k) {
    const std::size_t at = phrase.rfind('-', end - 1);
    if (at == std::string_view::npos || at < start || end == 0) return {};
    end = at;
  }
  return phrase.substr(start, end - start);
}

int HyphenCount(std::string_view word) { return static_cast<int>(std::count(word.begin(), word.end(), '-')); }

}  // namespace

int TSpellchecker::CheckWordInContext(TDoc& doc, const TDocRange& range, int32_t language, TCandidateList* list,
                                      std::string_view word) {
  std::string w(word);
  for (char& c : w) {
    if (static_cast<uint8_t>(c) == 12) c = '-';
    else if (IsApostropheInLanguage(static_cast<uint8_t>(c), Language)) c = '\'';
  }
  if (range.Start.Par < 0 || range.Start.Par >= doc.ParagraphCount()) return SpellResult::Misspelt;
  // The paragraph text a reading pass holds serves here too.
  const StringView text = GetSpellcheckManager().ParagraphText(doc, range.Start.Par);
  const int32_t from = std::clamp<int32_t>(range.Start.Offset, 0, static_cast<int32_t>(text.size()));
  const int32_t to = range.End.Par == range.Start.Par
                         ? std::clamp<int32_t>(range.End.Offset, from, static_cast<int32_t>(text.size()))
                         : static_cast<int32_t>(text.size());
  int result = SpellResult::Misspelt;
  {
    const TScopedWordChars hyphens({u'-', u'\x0C'}, TWordCharClass::Word);
    std::vector<std::string> before, after;
    for (const String& n : NeighbourWords(text, from, to, MaxPhraseSpaces, true)) {
      before.push_back(NormalizeWordAnsi(ToAnsi(n), Language, false));
    }
    for (const String& n : NeighbourWords(text, from, to, MaxPhraseSpaces, false)) {
      after.push_back(NormalizeWordAnsi(ToAnsi(n), Language, false));
    }
    // Each phrase is the i nearest words before, the word and the j nearest after; the words'
    // hyphens are counted once for all the phrases that hold them.
    std::vector<int> hyphensBefore(before.size() + 1, 0), hyphensAfter(after.size() + 1, 0);
    for (std::size_t k = 0; k < before.size(); ++k) hyphensBefore[k + 1] = hyphensBefore[k] + HyphenCount(before[k]);
    for (std::size_t k = 0; k < after.size(); ++k) hyphensAfter[k + 1] = hyphensAfter[k] + HyphenCount(after[k]);
    std::vector<std::string_view> parts;
    std::string phrase;
    for (std::size_t i = 0; i <= before.size() && result != SpellResult::Correct; ++i) {
      for (std::size_t j = 0; j <= after.size() && result != SpellResult::Correct; ++j) {
        if (i == 0 && j == 0) continue;
        parts.clear();
        for (std::size_t k = i; k-- > 0;) parts.push_back(before[k]);
        parts.push_back(w);
        for (std::size_t k = 0; k < j; ++k) parts.push_back(after[k]);
        JoinPhrase(parts, phrase);
        const int leadingHyphens = hyphensBefore[i], trailingHyphens = hyphensAfter[j];
        for (int lead = 0; lead <= leadingHyphens && result != SpellResult::Correct; ++lead) {
          for (int trail = 0; trail <= trailingHyphens && result != SpellResult::Correct; ++trail) {
            const std::string_view candidate = DropHyphenPieces(phrase, lead, trail);
            if (candidate.empty()) continue;
            if (LookupAndSuggest(candidate, nullptr, nullptr, language) == SpellResult::Correct) result = SpellResult::Correct;
            else if ((Language & 0x3FF) == 9 && candidate.find('\'') != std::string::npos &&
                     LookupAndSuggest(NormalizeWordAnsi(candidate, Language, true), nullptr, nullptr, language) ==
                         SpellResult::Correct) {
              result = SpellResult::Correct;
            }
          }
        }
      }
    }
  }
  if (result == SpellResult::Correct || (Language & 0x3FF) != 9) return result;
  // word(s): the word before the parenthesis with the ending makes a word.
  const std::string lower = Charset_->Lower(w);
  if ((lower != "s" && lower != "es") || from < 2 || to >= static_cast<int32_t>(text.size()) ||
      text[static_cast<std::size_t>(from - 1)] != u'(' || text[static_cast<std::size_t>(to)] != u')') {
    return result;
  }
  int32_t start = from - 1;
  while (start > 0 && IsWordSeparator(text[static_cast<std::size_t>(start - 1)]) == 0) --start;
  if (start == from - 1) return result;
  const std::string previous = ToAnsi(text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(from - 1 - start)));
  if (LookupAndSuggest(previous + w, nullptr, nullptr, language) == SpellResult::Correct) return SpellResult::Correct;
  if (list) {
    const std::string other = w.size() == 2 ? w.substr(1) : (w == "S" ? "ES" : (w == "s" ? "es" : ""));
    if (!other.empty() && LookupAndSuggest(previous + other, nullptr, nullptr, language) == SpellResult::Correct) {
      list->Words = {other};
    }
  }
  return result;
}

bool IsParenthesisedEnding(TDoc& doc, const TDocRange& range, std::string_view word, int32_t language) {
  const int32_t primary = language & 0x3FF;
  const TSpellingCharset& charset = TSpellingCharset::ForLanguage(static_cast<uint16_t>(language));
  const std::string lower = charset.Lower(word);
  const bool ending = (primary == 9 && (lower == "s" || lower == "es")) || (primary == 12 && (lower == "e" || lower == "s"));
  if (!ending || range.Start.Par < 0 || range.Start.Par >= doc.ParagraphCount()) return false;
  const String text = doc.Paragraph(range.Start.Par).PlainText();
  const int32_t from = range.Start.Offset, to = range.End.Offset;
  return from >= 1 && to < static_cast<int32_t>(text.size()) && text[static_cast<std::size_t>(from - 1)] == u'(' &&
         text[static_cast<std::size_t>(to)] == u')';
}

}  // namespace qlx

// The word at the caret as the spelling pop-up menu, the status bar and the editing commands
// see it: its text, its checker, whether it is misspelt or doubled, and its suggestions.
#include "proofing/spelling/SpellcheckManager.h"

#include "engine/model/document/Doc.h"
#include "foundation/text/WordChars.h"

#include <algorithm>

namespace qlx {

namespace {

// Digits, points, commas and hyphens in any mix count as a number, so "1,000" and "-" do but "2nd"
// does not. Doubled-word detection uses this to let a repeated figure such as "10 10" stand.
bool IsNumberWord(std::string_view text) {
  if (text.empty()) return false;
  for (const char c : text) {
    if (!((c >= '0' && c <= '9') || c == '.' || c == ',' || c == '-')) return false;
  }
  return true;
}

}  // namespace

// The returned view points either into the text the manager holds or into `copy`, so the caller
// must keep `copy` alive and unchanged for as long as it reads the view.
StringView HeldOrCopiedParagraphText(TDoc& doc, int32_t par, String& copy) {
  if (SpellcheckManagerExists() && GetSpellcheckManager().HoldingParagraphTexts)
    return GetSpellcheckManager().ParagraphText(doc, par);
  copy = doc.Paragraph(par).PlainText();
  return copy;
}

std::string SpellWordText(TDoc& doc, const TPosLenRecord& word, int32_t language) {
  String copy;
  const StringView text = HeldOrCopiedParagraphText(doc, word.Par, copy);
  const auto from = static_cast<std::size_t>(std::clamp<int32_t>(word.Offset, 0, static_cast<int32_t>(text.size())));
  // A negative length gives an empty span, which leaves by the fast path, so the loop further down
  // never meets one. The clamped offset keeps substr from throwing when the record reaches past
  // the text.
  const StringView span = text.substr(from, static_cast<std::size_t>(std::max<int32_t>(word.Length, 0)));
  // Most words hold neither hyphen: their text converts as it stands, without a copy first.
  if (std::none_of(span.begin(), span.end(), [](char16_t c) { return c == 15 || c == 12; }))
    return TSpellingCharset::ForLanguage(static_cast<uint16_t>(language)).ToAnsi(span);
  String w;
  for (std::size_t i = from; i < text.size() && i < from + static_cast<std::size_t>(word.Length); ++i) {
    if (text[i] == 15) continue;  // optional hyphens are no part of the word
    w += text[i] == 12 ? u'-' : text[i];
  }
  return TSpellingCharset::ForLanguage(static_cast<uint16_t>(language)).ToAnsi(w);
}

// Decides from positions whether the two words are the same apart from case, with nothing but
// blanks between them. `phrase` is written only on success and keeps the real number of blanks, so
// that it matches the text in the paragraph.
bool IsDoubledWordPair(TDoc& doc, const TPosLenRecord& previous, const TPosLenRecord& word, std::string& phrase,
                       std::string_view wordText, std::string_view previousText, const TSpellingCharset& charset) {
  // Comparing sizes first spares most pairs the two lower-case conversions.
  if (wordText.size() != previousText.size() || charset.Lower(wordText) != charset.Lower(previousText)) return false;
  if (previous.Par != word.Par || IsNumberWord(previousText)) return false;
  String copy;
  const StringView text = HeldOrCopiedParagraphText(doc, word.Par, copy);
  int32_t blanks = 0;
  for (int32_t i = word.Offset - 1; i >= previous.Offset && i >= 0 && i < static_cast<int32_t>(text.size()) &&
                                    text[static_cast<std::size_t>(i)] == u' ';
       --i) {
    ++blanks;
  }
  // With "the" at offset 4 and the next "the" at 9, two blanks are counted and 4 + 3 + 2 = 9
  // holds. With a tab between them the count stops at 0, the sum falls short and the pair is
  // refused.
  if (previous.Offset + previous.Length + blanks != word.Offset) return false;
  phrase = std::string(previousText) + std::string(static_cast<std::size_t>(blanks), ' ') + std::string(wordText);
  return true;
}

// Finds the word, checks it alone, then with its neighbours, and tests for a doubled word only if
// it passed. The results stay in the Caret members for the callers to read.
void TSpellcheckManager::CheckWordAtCaret(TDoc& doc) {
  // Cleared before any return below, so that no verdict or suggestion from an earlier caret
  // survives.
  CaretWordMisspelt = false;
  CaretWordDoubled = false;
  CaretSuggestions.Words.clear();
  const TDocPos caret = doc.Caret;
  GetNextWord(doc, caret, CaretWord, CaretLanguage);
  if (CaretWord.Word.Length == 0 && caret.Par >= 0 && caret.Par < doc.ParagraphCount()) {
    // The word just before the separators the caret stands after.
    const String text = doc.Paragraph(caret.Par).PlainText();
    int32_t at = std::min<int32_t>(caret.Offset, static_cast<int32_t>(text.size()));
    while (at > 0 && IsWordSeparator(text[static_cast<std::size_t>(at - 1)])) --at;
    // In "word" followed by two blanks, a caret at 6 moves to 4, the end of the word. If nothing
    // was stepped over, asking again would repeat the same query.
    if (at != caret.Offset) {
      TDocPos moved;
      MakePos(caret.Par, at, moved);
      GetNextWord(doc, moved, CaretWord, CaretLanguage);
    }
  }
  if (CaretWord.Word.Length == 0) return;
  if (CaretWord.IsUrl) {
    CaretWord.Word.Length = 0;  // addresses are not checked
    return;
  }
  CaretWordText = SpellWordText(doc, CaretWord.Word, CaretLanguage);
  MakeRangeFromPosLen(CaretWord.Word, CaretWordRange);
  CaretNoSpellchecker = !HasSpellchecker(CaretLanguage);
  CaretSpellchecker = nullptr;
  if (!CaretNoSpellchecker) {
    CaretSpellchecker = GetSpellchecker(CaretLanguage, true);
    // A language can be reported as having a checker and still yield none here; the flag then ends
    // up set as well.
    CaretNoSpellchecker = CaretSpellchecker == nullptr;
  }
  if (!CaretSpellchecker) return;
  // The lookups below run with this range and document set. Both pointers are cleared at the end,
  // since the document and the local phrase range need not outlive the call.
  LookupRange = &CaretWordRange;
  LookupDoc = &doc;
  // The context check runs only when the word fails alone. It clears a word that is correct as
  // part of a phrase, as "priori" is in "a priori", and may replace the suggestions with another
  // ending for a word in parentheses.
  CaretWordMisspelt =
      CaretSpellchecker->CheckWord(CaretWordText, &CaretWordRange.Start, true, &CaretSuggestions, CaretLanguage) ==
          SpellResult::Misspelt &&
      CaretSpellchecker->CheckWordInContext(doc, CaretWordRange, CaretLanguage, &CaretSuggestions, CaretWordText) !=
          SpellResult::Correct;
  if (!CaretWordMisspelt && (SpellingOptions() & SpellOption::ReportDoubled)) {
    const String text = doc.Paragraph(CaretWord.Word.Par).PlainText();
    int32_t at = CaretWord.Word.Offset;
    while (at > 0 && text[static_cast<std::size_t>(at - 1)] == u' ') --at;
    // Needs at least one blank before the word and some text before that blank.
    if (at != CaretWord.Word.Offset && at > 0) {
      TSpellWord previous;
      int32_t previousLanguage = 0;
      TDocPos end;
      MakePos(CaretWord.Word.Par, at, end);
      GetNextWord(doc, end, previous, previousLanguage);
      // Both words are converted in the caret word's language, so that their bytes can be compared
      // in one charset.
      const std::string previousText = SpellWordText(doc, previous.Word, CaretLanguage);
      if (previous.Word.Length > 0 &&
          IsDoubledWordPair(doc, previous.Word, CaretWord.Word, DoubledPhraseText, CaretWordText, previousText,
                            CaretSpellchecker->Charset())) {
        TDocRange phraseRange;
        MakeRange(previous.Word.Par, previous.Word.Offset, CaretWord.Word.Par,
                  CaretWord.Word.Offset + CaretWord.Word.Length, phraseRange);
        LookupRange = &phraseRange;
        // A repeated pair that the lexicon accepts, by itself or within a longer phrase, is not
        // reported. No list is passed, so the lookups add no suggestions.
        if (CaretSpellchecker->LookupAndSuggest(DoubledPhraseText, nullptr, nullptr, CaretLanguage) ==
                SpellResult::Misspelt &&
            CaretSpellchecker->CheckWordInContext(doc, phraseRange, CaretLanguage, nullptr, DoubledPhraseText) !=
                SpellResult::Correct) {
          CaretWordMisspelt = true;
          CaretWordDoubled = true;
        }
      }
    }
  }
  LookupRange = nullptr;
  LookupDoc = nullptr;
}

}  // namespace qlx

/*
 * Adds the selected text to the typed words, from which completions are drawn.
 * AddSelectionToCompletion gets a checker from CompletionCheckerFor, which tells the user when
 * there is none, waits for the word cache and hands each selected range to AddEntry. AddEntry
 * raises the count of a known entry or chooses the form in which a new one is stored.
 */
#include "proofing/completion/CompletionCommands.h"

#include "engine/model/document/Doc.h"
#include "engine/operations/selection/SelectionQueries.h"
#include "engine/operations/text/TextBoundaries.h"
#include "engine/operations/text/Typing.h"
#include "foundation/forms/MessageDialogs.h"
#include "foundation/text/LangManager.h"
#include "proofing/completion/WordCache.h"
#include "proofing/spelling/SpellcheckManager.h"
#include "proofing/spelling/Spellchecker.h"

#include <string>

namespace qlx {

namespace {

// One selected text into the typed words, as the user would want it stored: a lower-case
// word as it is, a capitalised one in the lexicon's form, else the checker's first guess.
void AddEntry(TSpellchecker& checker, const std::string& text) {
  const TSpellingCharset& charset = checker.Charset();
  const std::ptrdiff_t found = checker.TypedWords.Find(text);
  if (found >= 0) {
    const auto at = static_cast<std::size_t>(found);
    const int32_t count = checker.TypedWords.Object(at);
    // When Find returns a longer entry for the text, the shorter form replaces it and inherits the
    // count: 4 becomes 5. The index is not used again after Delete.
    if (text.size() < checker.TypedWords.Word(at).size()) {
      checker.TypedWords.Delete(at);
      checker.TypedWords.Add(text, count + 1);
    } else {
      checker.TypedWords.SetObject(at, count + 1);
    }
    return;
  }
  if (charset.IsAllLower(text)) {
    checker.TypedWords.Add(text, 0);
    return;
  }
  const std::string lower = charset.Lower(text);
  TCandidateList suggestions;
  // The lower-case form is tested first, so "House" is stored as "house". If "paris" is rejected
  // and the first guess is "Paris", the two differ only in case and the text is kept as selected.
  const int verdict = checker.LookupAndSuggest(lower, nullptr, &suggestions, checker.Language);
  if (verdict == SpellResult::Correct)
    checker.TypedWords.Add(lower, 0);
  else if (suggestions.Words.empty() || charset.Lower(suggestions.Words.front()) == lower)
    checker.TypedWords.Add(text, 0);
  else
    checker.TypedWords.Add(suggestions.Words.front(), 0);
}

}  // namespace

TSpellchecker* CompletionCheckerFor(TDoc& doc) {
  const int32_t language = TypedTextLanguage(doc);
  TSpellchecker* checker = SpellcheckManagerExists() ? GetSpellcheckManager().GetSpellchecker(language, true) : nullptr;
  if (checker) return checker;
  if ((language & 0xFFFF) == kNoLanguage) {
    ShowInformation("Vurad Urar is not available for text fragments marked with the \"<none>\" language.");
  } else {
    ShowInformationFmtW("Vurad Urar is not available for the \"%s\" language because you do not have a spellchecker "
                        "for this language. Please install a spellchecker for \"%0:s\" first.",
                        GetLanguageName(language));
  }
  return nullptr;
}

bool AddSelectionToCompletion(TDoc& doc) {
  TSpellchecker* checker = CompletionCheckerFor(doc);
  if (!checker) return false;
  // AddEntry looks up and changes the lists, so loading has to be finished first.
  WaitForWordCache(*checker);
  bool added = false;
  const TCompoundFragment& selection = doc.Selection();
  for (int32_t r = selection.GetCount(); r-- > 0;) {
    std::string text = GetRangeTextAnsi(doc, selection.GetRange(r));
    const std::size_t first = text.find_first_not_of(' ');
    // Only leading blanks are cut. A range of nothing but blanks becomes empty and is passed over
    // below.
    text.erase(0, first == std::string::npos ? text.size() : first);
    if (static_cast<int32_t>(checker->Charset().CharCount(text)) > kLongestCompletionEntry) {
      ShowInformationFmtInt("The string that you want to add to Vurad Urar is overlong. The maximum allowed is %d "
                            "characters.",
                            kLongestCompletionEntry);
      // An overlong range ends the whole run. Ranges handled before it, which lie later in the
      // selection, stay added and still make the result true.
      break;
    }
    if (text.empty()) continue;
    AddEntry(*checker, text);
    checker->SettingsModified = true;
    added = true;
  }
  return added;
}

}  // namespace qlx

// User dictionaries and the checker's session lists: adding and ignoring words, editing a
// dictionary, and the Change All pairs.
#include "proofing/ProofingServices.h"
#include "proofing/spelling/SpellcheckManager.h"

#include "platform/Files.h"
#include "platform/Unicode.h"

namespace qlx {

namespace {

// The callback is optional: with none installed, changed word lists still take effect and the
// screen is just not repainted from here.
void RepaintSpellingMarksIfInstalled() {
  if (ProofingServices().RepaintSpellingMarks) ProofingServices().RepaintSpellingMarks();
}

// Keeps what follows the last slash, so "/home/My Dictionary 1.tlx" gives "My Dictionary 1.tlx"; a
// path without a slash comes back whole.
String UserDictionaryFileName(const String& path) {
  const std::size_t cut = path.rfind(u'/');
  return cut == String::npos ? path : path.substr(cut + 1);
}

}  // namespace

namespace {
// At namespace scope, so that its seams register before anything asks for them.
TProofingServices gProofingServices;
}  // namespace

TProofingServices& ProofingServices() { return gProofingServices; }

// Counts up from 1 until a name is free on disk. No file is created, so the name stays free until
// something writes it. The folder must end in a slash, as the name is simply appended.
String NewUserDictionaryFileName() {
  const String folder = ProofingFolder();
  for (int n = 1;; ++n) {
    const String path = folder + u"My Dictionary " + platform::Widen(std::to_string(n)) + u".tlx";
    if (!platform::FileExists(path)) return path;
  }
}

// An index outside the editable dictionaries means "make a new one", which is then taken as the
// last of the list. The word is stored without its clitic ending, so adding "John's" in English
// stores "John".
bool TSpellchecker::AddToUserDictionary(std::string_view word, int32_t index) {
  if (index < 0 || static_cast<std::size_t>(index) >= EditableLexiconFiles.size()) {
    AddLexicon(NewUserDictionaryFileName(), 1);
    UserDictionaryIndex = 0;
    index = static_cast<int32_t>(EditableLexiconFiles.size()) - 1;
  }
  std::string entry = NormalizeWordAnsi(word, Language, true);
  if (ProofingServices().AskWordCase && !ProofingServices().AskWordCase(*this, entry)) return false;
  const auto at = static_cast<std::size_t>(index);
  // Checked again because the slot may hold no lexicon even when the index is in range.
  if (at >= EditableLexicons.size() || !EditableLexicons[at]) return false;
  EditableLexicons[at]->AddWord(entry);
  NotePhraseLength(entry);
  GetSpellcheckManager().InvalidateSpelling();
  RepaintSpellingMarksIfInstalled();
  return true;
}

void TSpellchecker::IgnoreAll(std::string_view word) {
  if (!IgnoreAllLexicon) return;
  IgnoreAllLexicon->List.Add(NormalizeWordAnsi(word, Language, true));
  GetSpellcheckManager().InvalidateSpelling();
  RepaintSpellingMarksIfInstalled();
}

// Hands the whole list to the dialog as wide strings and writes it back only when the dialog
// returns true.
bool TSpellchecker::EditUserDictionary(int32_t index, const String& word) {
  if (index < 0 || static_cast<std::size_t>(index) >= EditableLexiconFiles.size()) {
    AddLexicon(NewUserDictionaryFileName(), 1);
    UserDictionaryIndex = 0;
    index = static_cast<int32_t>(EditableLexiconFiles.size()) - 1;
  }
  const auto at = static_cast<std::size_t>(index);
  if (!ProofingServices().EditWordList || at >= EditableLexicons.size() || !EditableLexicons[at]) return false;
  TSpellcheckLexicon& lexicon = *EditableLexicons[at];
  std::vector<String> words;
  for (const std::string& w : lexicon.List.Words()) words.push_back(ToWide(w));
  const String caption = u"Dictionary \"" + UserDictionaryFileName(EditableLexiconFiles[at]) + u"\"";
  if (!ProofingServices().EditWordList(words, caption, u"&Words:", word)) return false;
  std::vector<std::string> entries;
  for (const String& w : words) {
    entries.push_back(ToAnsi(w));
    NotePhraseLength(entries.back());
  }
  lexicon.List.Assign(std::move(entries));
  // The words were replaced through List itself, so the lexicon is marked as changed by hand.
  lexicon.Modified = true;
  GetSpellcheckManager().InvalidateSpelling();
  RepaintSpellingMarksIfInstalled();
  return true;
}

// Each listed word carries the index of its replacement; a known word gets its replacement
// overwritten in place. ChangeAllLexicon must exist.
void TSpellchecker::AddChangeAll(std::string_view word, std::string_view replacement) {
  const std::ptrdiff_t at = ChangeAllLexicon->List.Find(word);
  if (at >= 0) {
    const auto index = static_cast<std::size_t>(ChangeAllLexicon->List.Object(static_cast<std::size_t>(at)));
    if (index < ChangeAllLexicon->ReplacementList.size()) ChangeAllLexicon->ReplacementList[index] = std::string(replacement);
    return;
  }
  // The index is the size before the append, so this must come before the replacement is added.
  ChangeAllLexicon->List.Add(std::string(word), static_cast<int32_t>(ChangeAllLexicon->ReplacementList.size()));
  ChangeAllLexicon->ReplacementList.emplace_back(replacement);
}

}  // namespace qlx

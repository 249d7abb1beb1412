#include "proofing/spelling/SystemDictionaries.h"

#include "foundation/text/LanguageTags.h"
#include "platform/DirectoryWalk.h"
#include "platform/Files.h"
#include "platform/Unicode.h"
#include "proofing/spelling/ProofingLanguages.h"

#include <algorithm>
#include <optional>

namespace qlx {

namespace {

TSystemDictionaryFolders DebianDictionaryFolders() {
  // Debian's packages put hunspell dictionaries in the first folder; older and third-party
  // ones still use the myspell folders, which also hold links to the thesaurus data.
  return {{u"/usr/share/hunspell/", u"/usr/share/myspell/dicts/", u"/usr/share/myspell/"},
          {u"/usr/share/hyphen/", u"/usr/share/myspell/dicts/"},
          {u"/usr/share/mythes/", u"/usr/share/myspell/dicts/"}};
}

std::optional<TSystemDictionaryFolders>& DictionaryFolderOverride() {
  static std::optional<TSystemDictionaryFolders> folders;
  return folders;
}

const TSystemDictionaryFolders& DictionaryFolders() {
  static const TSystemDictionaryFolders debian = DebianDictionaryFolders();
  return DictionaryFolderOverride() ? *DictionaryFolderOverride() : debian;
}

// The language of a locale as file names carry it: "de_DE", "de", "en_US-large", "sr_Latn_RS".
// 0 when it names none.
int32_t LanguageOfLocaleName(const std::string& locale) {
  std::string tag = locale;
  std::replace(tag.begin(), tag.end(), '_', '-');
  // A variant after the region ("-large", "-frami") is not part of the culture name.
  for (std::string candidate = tag;;) {
    if (const int32_t language = LanguageFromTag(candidate); language != 0) return language;
    const std::size_t cut = candidate.rfind('-');
    if (cut == std::string::npos) break;
    candidate.resize(cut);
  }
  // A bare language code ("fr"): its primary language.
  const std::size_t first = tag.find('-');
  return LanguageFromTag(tag.substr(0, first) + "-");
}

struct TFoundDictionary {
  int32_t Key = 0;
  bool OwnLocale = false;  // the locale is the key's own language
  String Path;
};

// The files of the folders whose names are `prefix` + locale + one of `suffixes`, with the
// key of their locale; links count (Debian names dialects by links to one file).
std::vector<TFoundDictionary> FindLocaleFiles(const std::vector<String>& folders, const std::string& prefix,
                                              const std::vector<std::string>& suffixes) {
  std::vector<TFoundDictionary> found;
  for (const String& folder : folders) {
    for (const platform::TDirEntry& entry : platform::ListFolder(folder, u"*", platform::DotFiles::Skip)) {
      if (entry.Kind != platform::EntryKind::File && entry.Kind != platform::EntryKind::Link) continue;
      const std::string name = platform::Utf16ToUtf8(entry.Name);
      if (name.rfind(prefix, 0) != 0) continue;
      for (const std::string& suffix : suffixes) {
        if (name.size() <= prefix.size() + suffix.size() || name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
          continue;
        const std::string locale = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
        const int32_t language = LanguageOfLocaleName(locale);
        const String path = folder + entry.Name;
        if (language == 0 || !platform::FileExists(path)) break;
        const int32_t key = SpellingLanguageKey(language);
        found.push_back({key, language == key, path});
        break;
      }
    }
  }
  return found;
}

// One file per key: the key's own locale first, else the first found.
std::vector<TFoundDictionary> OnePerKey(const std::vector<TFoundDictionary>& found) {
  std::vector<TFoundDictionary> chosen;
  for (const TFoundDictionary& f : found) {
    auto same = std::find_if(chosen.begin(), chosen.end(), [&](const TFoundDictionary& c) { return c.Key == f.Key; });
    if (same == chosen.end()) chosen.push_back(f);
    else if (f.OwnLocale && !same->OwnLocale) *same = f;
  }
  return chosen;
}

String FileOfKey(const std::vector<TFoundDictionary>& found, int32_t key) {
  for (const TFoundDictionary& f : OnePerKey(found))
    if (f.Key == key) return f.Path;
  return {};
}

String WithAffixExtension(const String& dictionary) { return dictionary.substr(0, dictionary.size() - 4) + u".aff"; }

}  // namespace

std::vector<TSystemDictionary> FindSystemSpellingDictionaries() {
  std::vector<TFoundDictionary> found = FindLocaleFiles(DictionaryFolders().Spelling, "", {".dic"});
  // Without its affix file the engine cannot read a dictionary; thesaurus index files and
  // hyphenation dictionaries in the shared myspell folder are no spelling dictionaries.
  std::erase_if(found, [](const TFoundDictionary& f) {
    const std::string name = platform::Utf16ToUtf8(f.Path.substr(f.Path.rfind(u'/') + 1));
    return name.rfind("hyph_", 0) == 0 || name.rfind("th_", 0) == 0 || !platform::FileExists(WithAffixExtension(f.Path));
  });
  std::vector<TSystemDictionary> dictionaries;
  for (const TFoundDictionary& f : OnePerKey(found)) dictionaries.push_back({f.Key, f.Path});
  return dictionaries;
}

String SystemHyphenationFile(int32_t key) {
  return FileOfKey(FindLocaleFiles(DictionaryFolders().Hyphenation, "hyph_", {".dic"}), SpellingLanguageKey(key));
}

String SystemThesaurusFile(int32_t key) {
  std::vector<TFoundDictionary> found = FindLocaleFiles(DictionaryFolders().Thesaurus, "th_", {"_v2.dat", ".dat"});
  const std::vector<TFoundDictionary> older = FindLocaleFiles(DictionaryFolders().Thesaurus, "thes_", {".dat"});
  found.insert(found.end(), older.begin(), older.end());
  return FileOfKey(found, SpellingLanguageKey(key));
}

std::vector<String> SystemSpellingFolders() {
  // Saved settings may name a dictionary of any of the desktop's folders, whichever folders
  // the search for new ones is pointed at.
  std::vector<String> folders = DictionaryFolders().Spelling;
  for (const String& folder : DebianDictionaryFolders().Spelling)
    if (std::find(folders.begin(), folders.end(), folder) == folders.end()) folders.push_back(folder);
  return folders;
}

void SetSystemDictionaryFolders(const TSystemDictionaryFolders& folders) { DictionaryFolderOverride() = folders; }
void ResetSystemDictionaryFolders() { DictionaryFolderOverride().reset(); }

}  // namespace qlx

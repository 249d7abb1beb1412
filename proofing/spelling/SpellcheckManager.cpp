#include "proofing/spelling/SpellcheckManager.h"

#include "engine/model/document/Doc.h"
#include "engine/model/paragraphs/ParProofing.h"
#include "foundation/environment/AppFolders.h"
#include "foundation/environment/CommandLine.h"
#include "foundation/settings/IniFile.h"
#include "foundation/forms/MessageDialogs.h"
#include "foundation/settings/OptionRecords.h"
#include "platform/Files.h"
#include "platform/SpellEngine.h"
#include "proofing/ProofingServices.h"
#include "proofing/spelling/ProofingLanguages.h"
#include "proofing/spelling/SystemDictionaries.h"

#include <algorithm>

namespace qlx {

namespace {

std::unique_ptr<TSpellcheckManager>& ManagerSlot() {
  static std::unique_ptr<TSpellcheckManager> manager;
  return manager;
}

struct TSpellcheckLists {
  TCandidateList Scratch{{}, true};
};

TSpellcheckLists& SpellcheckLists() {
  static TSpellcheckLists lists;
  return lists;
}

// The settings files in a folder and its subfolders, in the scan's order.
void FindCheckerSettings(const String& folder, std::vector<String>& out) {
  if (folder.empty() || !platform::DirectoryExists(folder)) return;
  FindFilesRecursive(folder, u"*.qsc", out, false);
}

// The words a read-ahead step builds between two looks at the clock (well under a millisecond).
constexpr uint32_t kLexiconWordsPerStep = 4096;

}  // namespace

TCandidateList& SuggestionScratch() { return SpellcheckLists().Scratch; }

uint16_t SpellingOptions() { return GeneralOptions().SCFlags; }

TSpellcheckManager& GetSpellcheckManager() {
  auto& slot = ManagerSlot();
  if (!slot) {
    slot = std::make_unique<TSpellcheckManager>();
    slot->LoadSpellcheckers();
  }
  return *slot;
}

bool SpellcheckManagerExists() { return ManagerSlot() != nullptr; }

void InitSpellcheckLists() {
  SpellcheckLists() = TSpellcheckLists();
  // The checkers are ready before the first key. A run that only prints its files checks no
  // words while it prints, so there they load only if something asks for them: their word
  // lists and collation tables would add to the memory the printing needs.
  if (!StartedOnlyToPrint()) GetSpellcheckManager();
}

void DoneSpellcheckLists() {
  auto& slot = ManagerSlot();
  if (!slot) return;
  // The checkers hand their lexicons back to the manager as they close, so they go while
  // the manager is still the program's one.
  slot->Spellcheckers.clear();
  slot.reset();
}

TSpellcheckManager::TSpellcheckManager() = default;

TSpellcheckManager::~TSpellcheckManager() = default;

uint32_t TSpellcheckManager::Generation() const { return SpellingGeneration(); }

void TSpellcheckManager::LoadSpellcheckers() {
  // The shipped checkers first, the user's own after them: for a language with both, the
  // user's comes last in the scan and is the one lookups take.
  std::vector<String> files;
  FindCheckerSettings(ProgramLexiconFolder(), files);
  std::vector<String> users;
  FindCheckerSettings(ProofingFolder(), users);
  // A shipped checker the user changed keeps its settings in the proofing folder under the
  // same name: that copy stands in for the shipped file, so the checker is there once.
  std::erase_if(files, [&users](const String& shipped) {
    const String name = shipped.substr(shipped.rfind(u'/') + 1);
    return std::any_of(users.begin(), users.end(), [&name](const String& own) {
      return own.size() > name.size() && own.compare(own.size() - name.size(), name.size(), name) == 0 &&
             own[own.size() - name.size() - 1] == u'/';
    });
  });
  files.insert(files.end(), users.begin(), users.end());
  std::vector<int32_t> keys;
  for (const String& file : files) {
    if (const int32_t language = AddSpellcheckerFor(file); language != 0) keys.push_back(SpellingLanguageKey(language));
  }
  AddSystemSpellcheckers(keys);
}

void TSpellcheckManager::AddSystemSpellcheckers(const std::vector<int32_t>& servedKeys) {
  // The desktop's dictionaries serve the languages no settings file names, and stand before
  // the others in the list: a checker the program ships or the user set up keeps its
  // language, and lookups take the last checker of a language.
  std::vector<std::unique_ptr<TSpellchecker>> system;
  for (const TSystemDictionary& dictionary : FindSystemSpellingDictionaries()) {
    if (std::find(servedKeys.begin(), servedKeys.end(), dictionary.Language) != servedKeys.end()) continue;
    String name = dictionary.Dictionary.substr(dictionary.Dictionary.rfind(u'/') + 1);
    name.resize(name.size() - 4);
    system.push_back(std::make_unique<TSpellchecker>(ProofingFolder() + name + u".qsc", dictionary.Dictionary,
                                                     dictionary.Language));
  }
  Spellcheckers.insert(Spellcheckers.begin(), std::make_move_iterator(system.begin()),
                       std::make_move_iterator(system.end()));
}

bool TSpellcheckManager::HasSpellchecker(int32_t language) {
  const int32_t key = SpellingLanguageKey(language);
  for (auto it = Spellcheckers.rbegin(); it != Spellcheckers.rend(); ++it) {
    TSpellchecker& checker = **it;
    if (!checker.SettingsLoaded) checker.LoadSettings();
    if (checker.SettingsLoaded && checker.Language == key) return true;
  }
  return false;
}

TSpellchecker* TSpellcheckManager::GetSpellchecker(int32_t language, bool open) {
  const int32_t key = SpellingLanguageKey(language);
  for (std::size_t i = Spellcheckers.size(); i-- > 0;) {
    TSpellchecker* checker = Spellcheckers[i].get();
    if (!checker->SettingsLoaded) checker->LoadSettings();
    if (!checker->SettingsLoaded) {
      if (open) DiscardSpellchecker(checker);
      continue;
    }
    if (checker->Language != key) continue;
    if (!open) return checker;
    return OpenSpellchecker(*checker) ? checker : nullptr;
  }
  NoteMissingLanguage(key);
  return nullptr;
}

bool TSpellcheckManager::OpenSpellchecker(TSpellchecker& checker) {
  if (!checker.IsOpen) checker.Open();
  if (checker.IsOpen) return true;
  DiscardSpellchecker(&checker);
  return false;
}

bool TSpellcheckManager::ReadLexiconsAhead(TSpellchecker& checker, std::chrono::steady_clock::time_point deadline) {
  if (checker.IsOpen) return true;
  if (!ReadAhead || ReadAhead->Checker != &checker) {
    ReadAhead = std::make_unique<TLexiconReadAhead>();
    ReadAhead->Checker = &checker;
  }
  TLexiconReadAhead& ahead = *ReadAhead;
  // The external engine reads its dictionary in one call that takes far longer than a tick:
  // a worker thread reads it, and the ticks only look whether it is done.
  if (checker.UsesHunspell && checker.FixedLexiconFiles.size() == 1 && !checker.EngineMadeAhead) {
    if (!ahead.EngineStarted) {
      ahead.EngineStarted = true;
      ahead.Engine = std::async(std::launch::async, platform::TSpellEngine::Create, checker.EngineAffixFile(),
                                checker.FixedLexiconFiles[0]);
    }
    if (ahead.Engine.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return false;
    auto made = ahead.Engine.get();
    // A dictionary the engine refuses is Open's to report.
    if (!made) {
      ReadAhead.reset();
      return true;
    }
    checker.EngineMadeAhead = std::move(made);
  }
  const std::size_t fixed = checker.FixedLexiconFiles.size();
  // Unpacking a file and building its lexicon from the words read each take a good part of a
  // slice: either one starts a call, never follows other work in it, so that a call that
  // reaches its deadline just before one does not run that much past it.
  bool worked = false;
  while (ahead.File < fixed + checker.EditableLexiconFiles.size()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    const String path = ahead.File < fixed ? checker.FixedLexiconFiles[ahead.File] : checker.EditableLexiconFiles[ahead.File - fixed];
    // The engine's dictionary is the engine's to read (above).
    if (LexiconCache.count(path) || (checker.UsesHunspell && ahead.File < fixed)) {
      ahead.Reading = false;
      ++ahead.File;
      continue;
    }
    if (!ahead.Reading) {
      if (worked) return false;
      worked = true;
      // Word lists and damaged files are Open's, with its messages.
      const std::optional<Bytes> bytes = platform::ReadWholeFile(path);
      ahead.Reading = bytes && LooksLikeCompressedLexicon(*bytes) && ahead.Reader.Begin(*bytes);
      if (!ahead.Reading) ++ahead.File;
      continue;
    }
    if (!ahead.Reader.Done()) {
      worked = true;
      if (!ahead.Reader.Step(kLexiconWordsPerStep)) {
        ahead.Reading = false;
        ++ahead.File;
      }
      continue;
    }
    if (worked) return false;
    worked = true;
    auto lexicon = std::make_unique<TSpellcheckLexicon>(TLexiconKind::Compressed, static_cast<uint16_t>(checker.Language));
    ahead.Reader.Finish(*lexicon);
    lexicon->FileName = path;
    LexiconCache[path] = std::move(lexicon);
    ahead.Reading = false;
    ++ahead.File;
  }
  ReadAhead.reset();
  return true;
}

void TSpellcheckManager::DiscardSpellchecker(TSpellchecker* checker) {
  const String path = checker->SettingsFileName;
  // Renamed so that the next start does not find it again. A shipped settings file is the
  // installation's and stays; the checker is only left out of this run.
  if (path.compare(0, ProgramLexiconFolder().size(), ProgramLexiconFolder()) != 0) {
    String renamed = path;
    const std::size_t dot = renamed.rfind(u'.');
    if (dot != String::npos) renamed.resize(dot);
    platform::MoveFileTo(path, renamed + u"._sc", platform::ExistingTarget::Replace);
  }
  ShowErrorFmtW("Error initializing the \"%s\" spellchecker.", path);
  if (ForcedSpellchecker == checker) ForcedSpellchecker = nullptr;
  if (CaretSpellchecker == checker) CaretSpellchecker = nullptr;
  std::erase_if(Spellcheckers, [checker](const auto& c) { return c.get() == checker; });
}

void TSpellcheckManager::InvalidateSpelling() {
  RaiseSpellingGeneration();
  if (ProofingServices().OpenDocuments) {
    for (TDoc* doc : ProofingServices().OpenDocuments())
      if (doc->Spelling.State != SpellState::NotStarted) RestartBackgroundSpellcheck(*doc);
  }
  for (auto& checker : Spellcheckers) checker->ClearWordCaches();
}

void TSpellcheckManager::RescanSpellcheckers() {
  std::vector<String> files;
  FindCheckerSettings(ProgramLexiconFolder(), files);
  FindCheckerSettings(ProofingFolder(), files);
  for (const String& file : files) {
    const bool known = std::any_of(Spellcheckers.begin(), Spellcheckers.end(),
                                   [&](const auto& checker) { return checker->SettingsFileName == file; });
    if (!known) AddSpellcheckerFor(file);
  }
}

int32_t TSpellcheckManager::AddSpellcheckerFor(const String& settingsFile) {
  TIniFile ini(settingsFile, true, TIniFile::Mode::Read);
  ini.OpenKey("General");
  const int32_t language = ini.ReadInteger("Language", INT32_MIN, INT32_MAX, 0);
  if (language != 0) Spellcheckers.push_back(std::make_unique<TSpellchecker>(settingsFile));
  return language;
}

void TSpellcheckManager::ReloadSpellcheckers() {
  for (auto& checker : Spellcheckers) {
    if (checker->IsOpen) checker->Reopen();
  }
  InvalidateSpelling();
  if (ProofingServices().RepaintSpellingMarks) ProofingServices().RepaintSpellingMarks();
}

}  // namespace qlx

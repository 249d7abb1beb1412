/*
 * Loads and saves a checker's settings, finds the lexicon files they name, and opens and closes
 * those lexicons. LoadSettings fills the file lists and the language-dependent word lists; Open
 * then creates the engine if one is used and loads one lexicon per file entry. File lexicons live
 * in the manager's cache and are counted by RefCount, so checkers can share one; the last release
 * writes a modified word list back and drops it from the cache. FixedLexicons and EditableLexicons
 * run parallel to their file lists, while Lexicons also holds the two in-memory lists made by
 * Open.
 */
#include "proofing/spelling/Spellchecker.h"

#include "foundation/environment/AppEnvironment.h"
#include "foundation/environment/AppFolders.h"
#include "foundation/settings/IniFile.h"
#include "foundation/forms/MessageDialogs.h"
#include "platform/Files.h"
#include "platform/Folders.h"
#include "platform/SpellEngine.h"
#include "platform/Unicode.h"
#include "proofing/completion/WordCache.h"
#include "proofing/spelling/PriorityWords.h"
#include "proofing/spelling/SpellcheckManager.h"
#include "proofing/spelling/SystemDictionaries.h"

#include <algorithm>

namespace qlx {

namespace {

// An empty string means no override. The function returns a reference so that
// SetProgramLexiconFolder can assign through it.
String& ProgramLexiconFolderOverride() {
  static String folder;
  return folder;
}

String& ProofingFolderOverride() {
  static String folder;
  return folder;
}

// The folder path ending in "/".
String FolderWithSlash(String path) {
  IncludeTrailingBackslash(path);
  return path;
}

// The file name part of a stored lexicon name: the text after the last backslash, slash or
// colon, so that a settings file can never point outside the proofing folder.
String LexiconFileNamePart(const String& stored) {
  const std::size_t cut = stored.find_last_of(u"\\/:");
  return cut == String::npos ? stored : stored.substr(cut + 1);
}

// Cuts at "/" only, so a backslash or colon stays in the result; writeList in SaveSettings passes
// the result through LexiconFileNamePart as well.
String FileNameOf(const String& path) {
  const std::size_t cut = path.rfind(u'/');
  return cut == String::npos ? path : path.substr(cut + 1);
}

// Builds one single-byte string for each character that can occur in a word. The ASCII part is the
// same for every language, and the code page decides which bytes from 128 up are added.
std::vector<std::string> WordCharactersOfCodePage(int codePage, int32_t language) {
  std::vector<std::string> chars;
  auto add = [&](int b) { chars.emplace_back(1, static_cast<char>(b)); };
  auto addRange = [&](int from, int to) {
    for (int b = from; b <= to; ++b) add(b);
  };
  add(' ');
  add('\'');
  add('-');
  add('.');
  addRange('0', '9');
  addRange('A', 'Z');
  add('_');
  addRange('a', 'z');
  if (codePage == 1250 || codePage == 1257) {
    addRange(192, 222);
    addRange(224, 246);
    addRange(248, 254);
  } else if (codePage == 1252) {
    addRange(192, 221);
    addRange(224, 246);
    addRange(248, 253);
    add(255);
    // The low ten bits of a Windows language identifier are the primary language, and 7 is German:
    // 1031 & 0x3FF = 7. Byte 223 is the sharp s in this code page, so other languages do without
    // it.
    if ((language & 0x3FF) == 7) add(223);
  } else if (codePage != 65001) {
    addRange(128, 255);
  }
  return chars;
}

// An entry may be a phrase, such as "there is". The words are plain ASCII, so LoadSettings uses
// them without converting them to the code page.
const std::vector<std::string>& EnglishSingularDeterminers() {
  static const std::vector<std::string> words = {
      "a",     "an",   "eighth", "every", "everybody", "everyone", "fifth",    "first", "fourth", "little", "much",
      "ninth", "one",  "second", "seventh", "sixth",   "tenth",    "that",     "there is", "third", "this"};
  return words;
}

const std::vector<std::string>& EnglishPluralDeterminers() {
  static const std::vector<std::string> words = {
      "eight", "few",   "fewer", "five", "four",  "many", "nine",  "one of the", "seven",
      "six",   "ten",   "there are", "these", "those", "three", "twenty", "two"};
  return words;
}

// The French lists, in the code page of the checker. The stored table had six entries run
// together ("cent-unemille", "desès", "soixantecent", "toutesun", "trillions dedizaine de",
// "vingt-et-unetrente"); they are kept here as the separate entries they were meant to be.
const std::vector<std::string>& FrenchSingularDeterminers() {
  static const std::vector<std::string> words = {
      "au", "aucun", "aucune", "autre", "beau", "bel", "belle", "bon", "bonne", "bref", "brève", "ce", "centième",
      "certain", "certaine", "cette", "chaque", "cinquième", "court", "courte", "de la", "dernier", "dernière",
      "deuxième", "dixième", "douzième", "du", "énième", "gentil", "gentille", "grand", "grande", "haut", "haute",
      "huitième", "jeune", "joli", "jolie", "laquelle", "l", "lequel", "leur", "long", "longue", "ma", "maint",
      "mainte", "mauvaise", "méchant", "méchante", "meilleur", "meilleure", "même", "millième", "mon", "neuvième",
      "notre", "nouveau", "nouvel", "nouvelle", "nul", "nulle", "onzième", "petit", "petite", "premier", "première",
      "quatorzième", "quatrième", "quel", "quelconque", "quelle", "quinzième", "sa", "seizième", "septième", "seul",
      "seule", "sixième", "son", "ta", "tel", "telle", "ton", "treizième", "troisième", "un", "une", "unique",
      "vieil", "vieille", "vingtième", "votre", "vrai", "vraie"};
  return words;
}

const std::vector<std::string>& FrenchPluralDeterminers() {
  static const std::vector<std::string> words = {
      "autres", "aux", "billion de", "billions de", "centaine de", "centaines de", "cents", "cent-un", "cent-une",
      "mille", "ces", "cinq", "cinquantaine de", "cinquantaines de", "cinquante", "des", "ès", "deux", "dix",
      "dix-huit", "dix-neuf", "dix-sept", "dizaines de", "douzaine de", "douzaines de", "douze", "huit", "les",
      "leurs", "maintes", "maints", "mêmes", "mes", "milles", "milliard de", "milliards de", "millier de",
      "milliers de", "million de", "millions de", "neuf", "nos", "onze", "plusieurs", "quarantaine de",
      "quarantaines de", "quarante", "quatorze", "quatre", "quelles", "quelques", "quels", "quinze", "seize", "sept",
      "ses", "six", "soixantaine de", "soixantaines de", "soixante", "cent", "telles", "tels", "tes", "tous",
      "toutes", "un", "treize", "trentaine de", "trentaines de", "trillion de", "trillions de", "dizaine de",
      "trois", "vingt", "vingt-et-un", "vingt-et-une", "trente", "vos"};
  return words;
}

}  // namespace

// --- folders ---

String ProgramLexiconFolder() {
  // An override wins without a check that the folder exists.
  if (!ProgramLexiconFolderOverride().empty()) return ProgramLexiconFolderOverride();
  // Beside the program, in the build tree's data folder one level up, or in an installed
  // tree's share folder: all places only the installation writes to.
  const String program = FolderWithSlash(ProgramPaths.ProgramFolder.empty()
                                             ? platform::GetSpecialFolder(platform::SpecialFolder::ProgramFolder)
                                             : ProgramPaths.ProgramFolder);
  for (const String& candidate : {program + u"spellcheck/", program + u"../spellcheck/",
                                  program + u"../share/quillora/spellcheck/"}) {
    // The first existing candidate wins, so a folder beside the program hides the other two. Each
    // candidate ends in "/", which lets callers append a file name directly.
    if (platform::DirectoryExists(candidate)) return candidate;
  }
  // With no candidate on disk the caller still gets a usable path, though the folder does not
  // exist; file tests below it then simply fail.
  return program + u"spellcheck/";
}

void SetProgramLexiconFolder(const String& folder) { ProgramLexiconFolderOverride() = FolderWithSlash(folder); }

String ProofingFolder() {
  if (!ProofingFolderOverride().empty()) return ProofingFolderOverride();
  return GetAppFolder(TAppFolder::Spellcheck);
}

void SetProofingFolder(const String& folder) { ProofingFolderOverride() = FolderWithSlash(folder); }

// Any folder in the argument is dropped before the search, so only the file name counts. The order
// lets a user's copy replace a shipped lexicon of the same name.
String ResolveLexiconPath(const String& fileName) {
  const String name = LexiconFileNamePart(fileName);
  const String own = ProofingFolder() + name;
  if (platform::FileExists(own)) return own;
  const String shipped = ProgramLexiconFolder() + name;
  if (platform::FileExists(shipped)) return shipped;
  for (const String& folder : SystemSpellingFolders()) {
    const String system = folder + name;
    if (platform::FileExists(system)) return system;
  }
  // Nothing was found, so the result names a file that does not exist yet. For an editable entry,
  // OpenLexicon creates an empty word list at this place.
  return own;
}

// --- the checker ---

TSpellchecker::TSpellchecker(String settingsFileName)
    : SettingsFileName(std::move(settingsFileName)),
      ChangeAllLexicon(std::make_unique<TSpellcheckLexicon>(TLexiconKind::WordList, 0)),
      TypedWords(0),
      ChosenWords(0),
      PriorityWords(0),
      CanonicalForms(0),
      SingularDeterminers(0),
      PluralDeterminers(0),
      Charset_(&TSpellingCharset::ForLanguage(0)) {
  // The Change All list is replaced by a case-sensitive one, here and again in LoadSettings once
  // the language is known. Until then the lists are made for language 0.
  ChangeAllLexicon->List = TWordList(0, TWordList::TCase::Sensitive);
  AutocorrectReplacementLexicon = std::make_unique<TSpellcheckLexicon>(TLexiconKind::WordList, 0);
  CanonicalGeneration = SpellcheckManagerExists() ? GetSpellcheckManager().Generation() : 1;
}

TSpellchecker::TSpellchecker(String settingsFileName, String systemDictionary, int32_t language)
    : TSpellchecker(std::move(settingsFileName)) {
  SystemDictionary = std::move(systemDictionary);
  SystemLanguage = language;
}

TSpellchecker::~TSpellchecker() {
  // Closing comes first so that modified word lists reach their files. The word cache load that
  // LoadSettings starts is given this checker, so it is waited for before the fields are
  // destroyed.
  Close();
  if (SettingsModified) SaveSettings();
  WaitForWordCache(*this);
}

String TSpellchecker::ToWide(std::string_view text) const { return Charset_->ToWide(text); }
std::string TSpellchecker::ToAnsi(StringView text) const { return Charset_->ToAnsi(text); }

// Returns false, with SettingsLoaded false, when there is neither a settings file nor a system
// dictionary to stand in for it. Otherwise the order matters: the language selects the charset,
// and the word lists filled further down are converted with that charset.
bool TSpellchecker::LoadSettings() {
  SettingsLoaded = false;
  // A checker of the desktop's dictionary has the settings that dictionary implies until the
  // user changes them: then they are saved, and read from the file from then on.
  SettingsFromSystem = !SystemDictionary.empty() && !platform::FileExists(SettingsFileName);
  if (!SettingsFromSystem && !platform::FileExists(SettingsFileName)) return false;
  // For a system dictionary the file does not exist, so the reads below give their defaults; the
  // language, the engine and the fixed lexicon are set from the dictionary instead.
  TIniFile ini(SettingsFileName, true, TIniFile::Mode::Read);
  ini.OpenKey("General");
  Language = SettingsFromSystem ? SystemLanguage : ini.ReadInteger("Language", INT32_MIN, INT32_MAX, 0);
  const auto language = static_cast<uint16_t>(Language);
  Charset_ = &TSpellingCharset::ForLanguage(language);
  for (TWordList* list : {&TypedWords, &ChosenWords, &PriorityWords, &CanonicalForms, &SingularDeterminers,
                          &PluralDeterminers}) {
    // The lists were constructed for language 0, so they must learn the real language before words
    // are assigned to them.
    list->SetLanguage(language);
  }
  ChangeAllLexicon->List = TWordList(language, TWordList::TCase::Sensitive);
  AutocorrectReplacementLexicon = std::make_unique<TSpellcheckLexicon>(TLexiconKind::WordList, language);
  // The replacement lexicon has just been made anew and is empty, so the revision that goes with
  // it starts again at 0.
  AutocorrectRevision = 0;
  UsesHunspell = SettingsFromSystem || ini.ReadString("Engine", "") == "hunspell";
  EngineUsesUtf8 = ini.ReadInteger("UTF", INT32_MIN, INT32_MAX, 1) != 0;
  PriorityWords.Assign(LoadPriorityWords(language & 0x3FF, *Charset_));
  // In the lexicons' order, so that the wildcard search of word lists can bisect it.
  WordCharacters = TLexiconCollation::ForLanguage(language).SortedAlphabet(
      WordCharactersOfCodePage(Charset_->CodePage(), Language));
  VuradUrarCollectsWords = ini.ReadBool("VuradUrarCollectsWords", true);
  auto readList = [&ini](const char* section, std::vector<String>& files) {
    files.clear();
    ini.OpenKey(section);
    const int32_t count = ini.ReadInteger("Count", 0, 10000, 0);
    // Keys count from 1: a Count of 2 reads Lexicon1 and Lexicon2. An empty value is skipped and
    // the later files move up, so a position in the list need not match the number in its key.
    for (int32_t i = 1; i <= count; ++i) {
      const std::string value = ini.ReadString("Lexicon" + std::to_string(i), "");
      if (!value.empty()) files.push_back(ResolveLexiconPath(platform::Utf8ToUtf16(value)));
    }
  };
  readList("Fixed Lexicons", FixedLexiconFiles);
  readList("Editable Lexicons", EditableLexiconFiles);
  // The missing settings file left this list empty. Open requires exactly one fixed lexicon for
  // the engine, and this is it.
  if (SettingsFromSystem) FixedLexiconFiles = {SystemDictionary};
  // For US English (1033), British English (2057) and French (1036), the built-in lexicons take
  // the place of the fixed list that was read from the settings.
  if (!UsesHunspell) {
    std::vector<String> defaults;
    if (Language == 1033) defaults = {u"english.zlx", u"us.zlx"};
    if (Language == 2057) defaults = {u"english.zlx", u"uk.zlx"};
    if (Language == 1036) defaults = {u"fran\u00E7ais.zlx"};
    std::vector<String> paths;
    for (const String& name : defaults) paths.push_back(ResolveLexiconPath(name));
    // The replacement is all or nothing: if us.zlx is missing, the list from the settings stands
    // even though english.zlx exists. The test for an empty list is needed because all_of is true
    // for an empty range, which would wipe the fixed lexicons of every other language.
    if (!paths.empty() && std::all_of(paths.begin(), paths.end(), [](const String& p) { return platform::FileExists(p); })) {
      FixedLexiconFiles = paths;
    }
  }
  std::vector<std::string> singular, plural;
  // Compares the primary language only, so 1033 and 2057 both give 9, English; 12 is French. In
  // other languages both determiner lists end up empty.
  if ((Language & 0x3FF) == 9) {
    singular = EnglishSingularDeterminers();
    plural = EnglishPluralDeterminers();
  } else if ((Language & 0x3FF) == 12) {
    // The French words are held as UTF-8 and go through UTF-16 into the checker's code page. In
    // code page 1252 the "è" of "brève" thus shrinks from two bytes to one, as in the text it is
    // compared with.
    for (const std::string& w : FrenchSingularDeterminers()) singular.push_back(Charset_->ToAnsi(platform::Utf8ToUtf16(w)));
    for (const std::string& w : FrenchPluralDeterminers()) plural.push_back(Charset_->ToAnsi(platform::Utf8ToUtf16(w)));
  }
  SingularDeterminers.Assign(singular);
  PluralDeterminers.Assign(plural);
  SettingsLoaded = true;
  // The fields now match their source. Changes made from here on set the flag again, and the
  // destructor saves when it is set.
  SettingsModified = false;
  StartWordCacheLoad(*this);
  return true;
}

bool TSpellchecker::SettingsAreBuiltIn() const {
  const String shipped = ProgramLexiconFolder();
  // A plain prefix test on the text of the path: with the shipped folder "/app/spellcheck/", the
  // file "/app/spellcheck/en.qsc" is built in. A settings path shorter than the folder never
  // matches.
  return SettingsFileName.compare(0, shipped.size(), shipped) == 0;
}

bool TSpellchecker::SaveSettings() {
  // The shipped settings are the installation's: a changed checker keeps its settings in the
  // proofing folder under the same name, where the next start finds them after the shipped one.
  if (SettingsAreBuiltIn()) {
    ForceFolders(ProofingFolder());
    // From here on the checker belongs to the copy in the proofing folder, so a second save no
    // longer takes this branch.
    SettingsFileName = ProofingFolder() + FileNameOf(SettingsFileName);
  }
  if (SettingsFromSystem) ForceFolders(ProofingFolder());
  {
    TIniFile ini(SettingsFileName, true, TIniFile::Mode::Write);
    ini.OpenKey("General");
    ini.WriteInteger("Language", Language);
    // The engine, UTF and word-collecting keys are written only when they differ from what
    // LoadSettings assumes for a missing key. A change to a default there has to be made here too.
    if (UsesHunspell) ini.WriteString("Engine", "hunspell");
    if (!EngineUsesUtf8) ini.WriteInteger("UTF", 0);
    if (!VuradUrarCollectsWords) ini.WriteBool("VuradUrarCollectsWords", false);
    auto writeList = [&ini](const char* section, const std::vector<String>& files) {
      ini.OpenKey(section);
      ini.WriteInteger("Count", static_cast<int32_t>(files.size()));
      for (std::size_t i = 0; i < files.size(); ++i) {
        // Only the file name is stored. The folder is looked up again at each load by
        // ResolveLexiconPath, so the settings stay valid when the program or the user folder
        // moves.
        ini.WriteString("Lexicon" + std::to_string(i + 1), platform::Utf16ToUtf8(LexiconFileNamePart(FileNameOf(files[i]))));
      }
    };
    writeList("Fixed Lexicons", FixedLexiconFiles);
    writeList("Editable Lexicons", EditableLexiconFiles);
  }
  SettingsModified = false;
  // The braces above end the life of the ini object before the word cache is saved and the file's
  // existence is tested for the result.
  SaveWordCache(*this);
  return platform::FileExists(SettingsFileName);
}

String TSpellchecker::EngineAffixFile() const {
  if (FixedLexiconFiles.empty()) return {};
  String affix = FixedLexiconFiles[0];
  const std::size_t dot = affix.rfind(u'.');
  const std::size_t slash = affix.rfind(u'/');
  // Only a dot after the last slash starts an extension: "/d/en_US.dic" becomes "/d/en_US.aff",
  // but "/my.dir/en" becomes "/my.dir/en.aff".
  if (dot != String::npos && (slash == String::npos || dot > slash)) affix.resize(dot);
  return affix + u".aff";
}

// May be called on an open checker, which is closed first. Settings already loaded are not read
// again. The early returns come before any lexicon is opened, so on failure IsOpen stays false and
// there is nothing to release.
bool TSpellchecker::Open() {
  Close();
  if (!SettingsLoaded) LoadSettings();
  if (!SettingsLoaded) return false;
  if (UsesHunspell) {
    // The engine reads one dictionary: its ".dic" file and the ".aff" file beside it.
    if (FixedLexiconFiles.size() != 1) return false;
    // An engine prepared in advance is moved out and used once; a later Open creates its own,
    // because Close destroys the engine.
    Engine = EngineMadeAhead ? std::move(EngineMadeAhead)
                             : platform::TSpellEngine::Create(EngineAffixFile(), FixedLexiconFiles[0]);
    if (!Engine) return false;
    // The desktop's dictionaries say their encoding themselves; most are UTF-8.
    if (SettingsFromSystem) EngineUsesUtf8 = Engine->Encoding() == "UTF-8";
  }
  IsOpen = true;
  if ((Language & 0x3FF) == 9) {
    SplitSuffixes = {"able", "hood", "ion", "ling", "mania", "ness", "ology", "phobia", "ship", "some", "tropism"};
  }
  // The slots must exist before the loops below, since OpenLexicon writes to or erases the slot at
  // its index.
  FixedLexicons.assign(FixedLexiconFiles.size(), nullptr);
  EditableLexicons.assign(EditableLexiconFiles.size(), nullptr);
  // Runs from the last entry to the first because OpenLexicon may erase the entry it is given.
  // With three files, dropping entry 1 shifts only entry 2, which is already done, and entry 0
  // keeps its index.
  for (std::size_t i = FixedLexiconFiles.size(); i-- > 0;) OpenLexicon(false, i);
  for (std::size_t i = EditableLexiconFiles.size(); i-- > 0;) OpenLexicon(true, i);
  IgnoreAllLexicon = std::make_unique<TSpellcheckLexicon>(TLexiconKind::WordList, static_cast<uint16_t>(Language));
  // The in-memory lists are in Lexicons like the others but have no FileName, and that is how
  // ReleaseLexicon tells them from cached ones.
  Lexicons.push_back(IgnoreAllLexicon.get());
  AutocorrectExceptionLexicon =
      std::make_unique<TSpellcheckLexicon>(TLexiconKind::WordList, static_cast<uint16_t>(Language));
  Lexicons.push_back(AutocorrectExceptionLexicon.get());
  FillAutocorrectExceptions();
  return true;
}

// Fills the slot at index from the manager's cache or from the file. The entry must already be in
// the file list with a slot beside it. When the user gives up a file that cannot be loaded, both
// are erased, so callers must not rely on the index afterwards.
void TSpellchecker::OpenLexicon(bool editable, std::size_t index) {
  std::vector<String>& files = editable ? EditableLexiconFiles : FixedLexiconFiles;
  std::vector<TSpellcheckLexicon*>& loaded = editable ? EditableLexicons : FixedLexicons;
  const String path = files[index];
  TSpellcheckManager& manager = GetSpellcheckManager();
  TSpellcheckLexicon* lexicon = nullptr;
  if (auto cached = manager.LexiconCache.find(path); cached != manager.LexiconCache.end()) {
    lexicon = cached->second.get();
  } else {
    const auto language = static_cast<uint16_t>(Language);
    std::unique_ptr<TSpellcheckLexicon> made;
    // The engine reads its own dictionary (megabytes of it): the file is not read here.
    const bool engineDictionary = !editable && UsesHunspell;
    const std::optional<Bytes> bytes = engineDictionary ? std::nullopt : platform::ReadWholeFile(path);
    if (engineDictionary) {
      // An empty lexicon stands in for the engine's dictionary, so that slots and reference counts
      // work as for any other file. Its kind is not WordList, so releasing it never writes to the
      // dictionary.
      made = std::make_unique<TSpellcheckLexicon>(TLexiconKind::Compressed, language);
    } else if (bytes && LooksLikeCompressedLexicon(*bytes)) {
      made = std::make_unique<TSpellcheckLexicon>(TLexiconKind::Compressed, language);
      // A damaged file leaves made empty and so leads to the question below.
      if (!made->LoadCompressed(*bytes)) made.reset();
    } else if (bytes) {
      made = std::make_unique<TSpellcheckLexicon>(TLexiconKind::WordList, language);
      std::vector<std::string> lines = ReadWordListText(*bytes, *Charset_);
      const std::size_t before = lines.size();
      std::erase_if(lines, [](const std::string& l) { return l.empty() || l[0] == '#' || l[0] == ';'; });
      // Dropping blank or comment lines counts as a change, so the last release rewrites the file
      // without them.
      if (lines.size() != before) made->Modified = true;
      for (const std::string& l : lines) NotePhraseLength(l);
      made->List.Assign(std::move(lines));
    }
    // Only a missing file is created here. One that exists but could not be read is left alone and
    // reported below.
    if (!made && editable && !platform::FileExists(path)) {
      const std::size_t slash = path.rfind(u'/');
      if (slash != String::npos) ForceFolders(path.substr(0, slash + 1));
      platform::ReplaceFileAtomically(path, "");
      made = std::make_unique<TSpellcheckLexicon>(TLexiconKind::WordList, language);
    }
    if (!made) {
      const int answer = MessageDlgFmtW(
          "Error loading spellcheck dictionary \"%s\".\r\rDo you wish to retain this dictionary and make another "
          "attempt later?",
          path, TMsgDlgType::Error, MsgDlgButtons::Yes | MsgDlgButtons::No);
      if (answer != ModalResult::Yes) {
        files.erase(files.begin() + static_cast<std::ptrdiff_t>(index));
        loaded.erase(loaded.begin() + static_cast<std::ptrdiff_t>(index));
        // The entry is gone from the file list, so the settings must be saved or the same question
        // would return at the next start.
        SettingsModified = true;
        return;
      }
      // The entry of a fixed lexicon is kept with a nullptr slot, and the next Open tries the file
      // again.
      if (!editable) return;
      made = std::make_unique<TSpellcheckLexicon>(TLexiconKind::WordList, language);
    }
    made->FileName = path;
    // The plain pointer is taken before the move; from the next line on the cache owns the
    // lexicon.
    lexicon = made.get();
    manager.LexiconCache[path] = std::move(made);
  }
  // Counted for a cached lexicon as well as a new one: each checker using it holds one count,
  // which ReleaseLexicon gives back.
  ++lexicon->RefCount;
  Lexicons.push_back(lexicon);
  loaded[index] = lexicon;
}

void TSpellchecker::ReleaseLexicon(TSpellcheckLexicon* lexicon) {
  // Must happen in every case: Close releases the last element until Lexicons is empty and would
  // otherwise never finish.
  std::erase(Lexicons, lexicon);
  // A lexicon without a file belongs to this checker alone and is not counted; resetting its owner
  // destroys it.
  if (lexicon->FileName.empty()) {
    if (lexicon == IgnoreAllLexicon.get()) IgnoreAllLexicon.reset();
    if (lexicon == AutocorrectExceptionLexicon.get()) AutocorrectExceptionLexicon.reset();
    return;
  }
  // Another user still holds the lexicon, so its changes stay in memory and are written by whoever
  // releases it last.
  if (--lexicon->RefCount > 0) return;
  if (lexicon->Kind == TLexiconKind::WordList && lexicon->Modified) {
    if (!platform::ReplaceFileAtomically(lexicon->FileName, WordListFileText(lexicon->List.Words(), *Charset_))) {
      ShowErrorFmtW("Error writing file \"%s\".", lexicon->FileName);
    }
  }
  // This destroys the lexicon. Pointers left in the slots are invalid now, which is why Close
  // clears the slots and RemoveLexicon erases its own.
  GetSpellcheckManager().LexiconCache.erase(lexicon->FileName);
}

// Does nothing on a closed checker, so Open and the destructor can call it freely. The file lists,
// the loaded settings and the Change All list remain for the next Open.
void TSpellchecker::Close() {
  if (!IsOpen) return;
  while (!Lexicons.empty()) ReleaseLexicon(Lexicons.back());
  std::fill(FixedLexicons.begin(), FixedLexicons.end(), nullptr);
  std::fill(EditableLexicons.begin(), EditableLexicons.end(), nullptr);
  ClearWordCaches();
  Engine.reset();
  IsOpen = false;
}

void TSpellchecker::Reopen() {
  if (!IsOpen) return;
  // The words ignored since the checker opened survive a change of lexicons.
  std::erase(Lexicons, IgnoreAllLexicon.get());
  // Taken out of both the checker and Lexicons, the list is out of reach of the Close inside Open,
  // which would otherwise destroy it.
  std::unique_ptr<TSpellcheckLexicon> kept = std::move(IgnoreAllLexicon);
  Open();
  if (!IsOpen) return;
  // Open has made a fresh Ignore All list. Its pointer has to leave Lexicons before the assignment
  // below destroys it, or a dangling pointer would stay behind.
  std::erase(Lexicons, IgnoreAllLexicon.get());
  IgnoreAllLexicon = std::move(kept);
  Lexicons.push_back(IgnoreAllLexicon.get());
}

void TSpellchecker::AddLexicon(const String& path, int mode) {
  // Paths are compared as text. A path already in either list changes nothing, even if the mode
  // asks for the other list.
  if (std::find(FixedLexiconFiles.begin(), FixedLexiconFiles.end(), path) != FixedLexiconFiles.end() ||
      std::find(EditableLexiconFiles.begin(), EditableLexiconFiles.end(), path) != EditableLexiconFiles.end()) {
    return;
  }
  const bool editable = mode != 0;
  if (mode == 2 && !platform::FileExists(path)) {
    const std::size_t slash = path.rfind(u'/');
    if (slash != String::npos) ForceFolders(path.substr(0, slash + 1));
    platform::ReplaceFileAtomically(path, "");
  }
  std::vector<String>& files = editable ? EditableLexiconFiles : FixedLexiconFiles;
  std::vector<TSpellcheckLexicon*>& loaded = editable ? EditableLexicons : FixedLexicons;
  files.push_back(path);
  // Keeps the slots parallel to the files while the checker is closed too; Open sets them up
  // afresh.
  loaded.resize(files.size(), nullptr);
  // If the file cannot be loaded and the user declines to keep it, the entry just added is gone
  // again when this returns.
  if (IsOpen) OpenLexicon(editable, files.size() - 1);
  SettingsModified = true;
}

void TSpellchecker::RemoveLexicon(std::size_t index, bool editable) {
  std::vector<String>& files = editable ? EditableLexiconFiles : FixedLexiconFiles;
  std::vector<TSpellcheckLexicon*>& loaded = editable ? EditableLexicons : FixedLexicons;
  if (index >= files.size()) return;
  // The slot is nullptr when the checker is closed or the file was not loaded, and then there is
  // nothing to release. The release has to come before the slot with the pointer is erased.
  if (index < loaded.size() && loaded[index]) ReleaseLexicon(loaded[index]);
  files.erase(files.begin() + static_cast<std::ptrdiff_t>(index));
  if (index < loaded.size()) loaded.erase(loaded.begin() + static_cast<std::ptrdiff_t>(index));
  SettingsModified = true;
}

void TSpellchecker::NotePhraseLength(std::string_view entry) {
  const auto blanks = static_cast<int32_t>(std::count(entry.begin(), entry.end(), ' '));
  // The value only grows, from 3 up to a limit of 11: "ad hoc" has one blank and changes nothing,
  // five blanks raise it to 5, and fourteen give 11.
  if (blanks > MaxPhraseSpaces) MaxPhraseSpaces = std::min(11, blanks);
}

void TSpellchecker::ClearWordCaches() {
  // These answers were found with the lexicons open at the time, so Close drops them along with
  // the lexicons.
  CorrectWordCache.clear();
  MisspeltWordCache.clear();
  AcceptedCompounds.clear();
  RejectedCompounds.clear();
}

}  // namespace qlx

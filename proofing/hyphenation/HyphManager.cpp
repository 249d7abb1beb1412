/*
 * Hands the line formatter break points from per-language data built on first request. GetLangData
 * finds or makes the entry for a spelling-language key, with its pattern file and stored user
 * patterns, and the list keeps it for later calls. InitHyphenation hooks in the hyphenator and the
 * options saver; the saver first pulls in languages whose stored patterns nobody has asked for
 * yet, then writes the patterns out. DoneHyphenation takes both hooks out again.
 */
#include "proofing/hyphenation/HyphManager.h"

#include "engine/layout/lines/LineFormatter.h"
#include "foundation/forms/MessageDialogs.h"
#include "foundation/settings/OptionsHolder.h"
#include "foundation/settings/OptionsServices.h"
#include "foundation/settings/SettingsStorage.h"
#include "foundation/settings/SettingsVersion.h"
#include "foundation/text/LangManager.h"
#include "platform/Files.h"
#include "platform/Paths.h"
#include "platform/Unicode.h"
#include "proofing/spelling/SpellcheckManager.h"
#include "proofing/spelling/SystemDictionaries.h"

#include <string>

namespace qlx {

namespace {

constexpr uint8_t kUnsupportedHyphenationMessage = 21;

// Answers the line formatter from the program's pattern data.
class TProofingHyphenator final : public IHyphenator {
 public:
  // A language with nothing but user patterns also counts. The question itself may build the
  // language's data and queue the message about missing support.
  bool HasData(uint16_t language) const override {
    const TLangHyphData& data = GetHyphManager().GetLangData(language);
    return data.HasPatterns() || !data.UserPatterns.empty();
  }
  std::vector<int32_t> Hyphenate(StringView word, uint16_t language) const override {
    std::vector<int32_t> points;
    GetHyphManager().GetLangData(language).GetHyphenationPoints(word, points);
    return points;
  }
};

TProofingHyphenator& ProofingHyphenator() {
  static TProofingHyphenator hyphenator;
  return hyphenator;
}

String PatternFileNameOf(const String& settingsFile) {
  const std::size_t slash = settingsFile.rfind(u'/');
  String name = slash == String::npos ? settingsFile : settingsFile.substr(slash + 1);
  const std::size_t dot = name.rfind(u'.');
  if (dot != String::npos) name.resize(dot);
  return name + u".hyph";
}

// How many sublanguages the user-pattern scan of the save looks at for a primary language.
int HyphenationSublanguageCount(int primary) {
  // Sublanguages are numbered from 1, so primary 9 with a count of 2 is looked up as 1 * 1024 + 9
  // = 1033 and 2 * 1024 + 9 = 2057.
  if (primary == 9 || primary == 20 || primary == 22) return 2;
  if (primary == 26) return 3;
  return 1;
}

}  // namespace

THyphManager& GetHyphManager() {
  static THyphManager manager;
  return manager;
}

String HyphenationPatternFile(int32_t key) {
  TSpellchecker* checker = GetSpellcheckManager().GetSpellchecker(key, false);
  if (!checker) return {};
  const String name = PatternFileNameOf(checker->SettingsFileName);
  const std::size_t slash = checker->SettingsFileName.rfind(u'/');
  if (slash != String::npos) {
    const String beside = checker->SettingsFileName.substr(0, slash + 1) + name;
    if (platform::FileExists(beside)) return beside;
  }
  const String shipped = ProgramLexiconFolder() + name;
  if (platform::FileExists(shipped)) return shipped;
  // The desktop's hyphenation dictionary of the language, when its package is installed.
  return SystemHyphenationFile(key);
}

TLangHyphData& THyphManager::GetLangData(int32_t language) {
  const int32_t key = SpellingLanguageKey(language);
  for (const auto& data : Languages)
    if (data->Language == key) return *data;
  const bool hasChecker = GetSpellcheckManager().GetSpellchecker(key, false) != nullptr;
  // An entry for the key is made right after this, so the message comes once per key until the
  // list is cleared. Keys with zero in the low ten bits, such as 1024, get none.
  if (!hasChecker && !MessagesSuppressed && (key & 0x3FF) != 0 && key != 1024) {
    const std::string name = platform::Utf16ToUtf8(GetLanguageName(key));
    QueueMessageDlg("Sorry but the hyphenation module currently doesn't support the \"" + name + "\" language.",
                    TMsgDlgType::Information, MsgDlgButtons::OK, kUnsupportedHyphenationMessage);
  }
  // Made even without a checker or a pattern file, so the caller still gets a reference. The list
  // holds pointers, so that reference outlives growth of the list, but not Clear.
  auto data = std::make_unique<TLangHyphData>(key);
  if (hasChecker) {
    const String file = HyphenationPatternFile(key);
    if (!file.empty()) data->LoadPatternFile(file);
  }
  data->ReadUserPatterns(GetOptionsHolder().GetStorage());
  Languages.push_back(std::move(data));
  return *Languages.back();
}

void THyphManager::LoadAndSaveUserPatterns(TSettingsStorage& ini) {
  // The options file is written anew as a whole, so every language whose patterns are stored
  // must be loaded to be written again.
  TSettingsStorage& current = GetOptionsHolder().GetStorage();
  const int32_t version = SettingsVersion();
  // These two limits repeat the ones in ReadUserPatterns. If they drifted apart, the scan could
  // look under a key of the wrong form and a language's patterns would be missing from the new
  // file. Version 0 counts as the present form.
  const bool listForm = version != 0 && version <= 40200003;
  const bool primaryKeys = version != 0 && version <= 40304999;
  MessagesSuppressed = true;
  for (int primary = 0; primary <= 146; ++primary) {
    for (int sub = 1; sub <= HyphenationSublanguageCount(primary); ++sub) {
      const int32_t language = primary + sub * 1024;
      bool stored = false;
      if (listForm) {
        current.OpenKey("Hyphenation\\" + std::to_string(primary));
        stored = current.ReadIntegerDef("Count", 0) > 0;
      } else {
        current.OpenKey("Hyphenation");
        stored = !current.ReadString(std::to_string(primaryKeys ? primary : language), {}).empty();
      }
      // With primary keys, an entry stored under 9 is found for 1033 and again for 2057, so the
      // data of both is asked for.
      if (stored) GetLangData(language);
    }
  }
  MessagesSuppressed = false;
  ini.OpenKey("Hyphenation");
  for (const auto& data : Languages) {
    if (data->UserPatterns.empty()) continue;
    String joined;
    for (const TUserPattern& p : data->UserPatterns) {
      // SplitStoredUserPatterns cuts at the same mark: "ta-ble" and "win-dow" are stored as
      // "ta-ble||win-dow".
      if (!joined.empty()) joined += u"||";
      joined += p.Pattern;
    }
    ini.WriteWideString(std::to_string(data->Language), joined);
  }
}

void InitHyphenation() {
  LineLayoutServices().Hyphenator = &ProofingHyphenator();
  SetComponentSaver(TComponentSection::Hyphenation,
                    [](TSettingsStorage& ini) { GetHyphManager().LoadAndSaveUserPatterns(ini); });
}

void DoneHyphenation() {
  // A hyphenator that other code has installed since is left in place.
  if (LineLayoutServices().Hyphenator == &ProofingHyphenator()) LineLayoutServices().Hyphenator = nullptr;
  SetComponentSaver(TComponentSection::Hyphenation, nullptr);
}

}  // namespace qlx

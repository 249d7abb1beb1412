/*
 * Ties the language options of AutoCorrect to the services that lower units call, and unties them
 * again. The manager is created first and freed last, so the callbacks are installed only while
 * the options have an owner. Each callback looks the options up by language when it is called, so
 * a changed option takes effect without a new start.
 */
#include "proofing/autocorrect/AutocorrectStartup.h"

#include "engine/operations/formatting/InsertionFormat.h"
#include "engine/operations/text/SmartSpacing.h"
#include "engine/operations/text/TextBoundaries.h"
#include "proofing/autocorrect/AutocorrectEngine.h"
#include "proofing/autocorrect/AutocorrectOptions.h"
#include "proofing/autocorrect/AutocorrectText.h"
#include "proofing/autocorrect/AutocorrectRules.h"
#include "proofing/spelling/AutocorrectSource.h"

#include <map>

namespace qlx {

namespace {

// What the spelling checkers read of a language, rebuilt when its lists changed.
const TAutocorrectLanguageData* CheckerDataOf(int32_t language) {
  // The key is the language of the options found, so languages that share one set of options share
  // one entry. Map entries keep their address as others are added, which keeps the returned
  // pointers valid.
  static std::map<int32_t, TAutocorrectLanguageData> cache;
  TAutocorrectLangOptions& options = AutocorrectOptionsFor(language);
  TAutocorrectLanguageData& data = cache[options.Language];
  if (data.Revision != options.Revision) {
    data.Exceptions = options.CapSentEx;
    data.Exceptions.insert(data.Exceptions.end(), options.OtherEx.begin(), options.OtherEx.end());
    data.Replacements.clear();
    for (std::size_t i = 0; i < options.RplcTxt.size(); ++i) {
      const TReplacePair pair = options.GetPair(i);
      data.Replacements.emplace_back(pair.Key, pair.Value);
    }
    data.Revision = options.Revision;
  }
  // These three fields are copied on every call, outside the revision test, because they are cheap
  // and need no rebuilt list.
  data.FrenchCanadian = options.Language == AcLanguage::French && (options.Flags & 0x4) != 0;
  data.ReplaceStraightQuotes = options.AllowQuotes;
  data.QuoteStyle = options.Quotes;
  return &data;
}

const TSpacingOptions& SpacingOptionsAt(TDoc& doc, const TDocPos& pos) {
  return SpacingOptionsOf(AutocorrectOptionsFor(GetLanguageAt(doc, pos.Par, pos.Offset)));
}

}  // namespace

void StartAutocorrect() {
  CreateAutocorrectManager();
  RegisterAutocorrectOperations();
  AutocorrectDataSource() = CheckerDataOf;
  TextBoundaryServices().IsCapitalisationException = [](StringView word, uint16_t language) {
    return AutocorrectOptionsFor(language).IsAbbreviation(word);
  };
  SetSpacingOptionsProvider(SpacingOptionsAt);
}

void StopAutocorrect() {
  SetSpacingOptionsProvider(nullptr);
  TextBoundaryServices().IsCapitalisationException = nullptr;
  AutocorrectDataSource() = nullptr;
  FreeAutocorrectManager();
}

}  // namespace qlx

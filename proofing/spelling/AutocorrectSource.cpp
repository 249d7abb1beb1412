#include "proofing/spelling/AutocorrectSource.h"

namespace qlx {

namespace {
// At namespace scope, so that it registers before anything asks for it.
THook<TAutocorrectDataSource> gAutocorrectSource{"proofing: the autocorrect data of a language",
                                                 THookFiller::Program};
}  // namespace

THook<TAutocorrectDataSource>& AutocorrectDataSource() { return gAutocorrectSource; }

const TAutocorrectLanguageData* AutocorrectDataFor(int32_t language) {
  const THook<TAutocorrectDataSource>& source = AutocorrectDataSource();
  return source ? source(language) : nullptr;
}

}  // namespace qlx

#include "proofing/spelling/AutocorrectSource.h"

namespace qlx {

TAutocorrectDataSource& AutocorrectDataSource() {
  static TAutocorrectDataSource source;
  return source;
}

const TAutocorrectLanguageData* AutocorrectDataFor(int32_t language) {
  const TAutocorrectDataSource& source = AutocorrectDataSource();
  return source ? source(language) : nullptr;
}

}  // namespace qlx

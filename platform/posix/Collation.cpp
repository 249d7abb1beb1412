// Locale collation and case mapping through ICU: the part of platform/Locale.h that does
// not depend on glibc's locale data, so it behaves the same whatever locales are installed.
#include "platform/Locale.h"

#include "platform/Unicode.h"
#include "platform/posix/LocaleEnvironment.h"

#include <memory>
#include <unordered_map>

#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/ustring.h>

namespace qlx::platform {

namespace {

enum class CaseRule { Sensitive, Ignore };

// Collators are costly to build, so each thread keeps one per locale and strength. A
// collator that ICU cannot build is kept as nullptr, and comparisons fall back to code units.
const icu::Collator* CollatorFor(const std::string& tag, CaseRule rule) {
  thread_local std::unordered_map<std::string, std::unique_ptr<icu::Collator>> collators;
  const std::string key = tag + (rule == CaseRule::Ignore ? "|i" : "|s");
  auto found = collators.find(key);
  if (found != collators.end()) return found->second.get();
  UErrorCode status = U_ZERO_ERROR;
  const icu::Locale locale = tag.empty() ? icu::Locale::getRoot() : icu::Locale::forLanguageTag(tag, status);
  std::unique_ptr<icu::Collator> collator;
  if (U_SUCCESS(status)) collator.reset(icu::Collator::createInstance(locale, status));
  if (collator && U_SUCCESS(status)) {
    // Secondary strength ignores case but keeps accents; punctuation always counts, so that
    // "co-op" and "coop" never fall together.
    collator->setStrength(rule == CaseRule::Ignore ? icu::Collator::SECONDARY : icu::Collator::TERTIARY);
    collator->setAttribute(UCOL_ALTERNATE_HANDLING, UCOL_NON_IGNORABLE, status);
    collator->setAttribute(UCOL_NORMALIZATION_MODE, UCOL_ON, status);
  }
  if (U_FAILURE(status)) collator.reset();
  return collators.emplace(key, std::move(collator)).first->second.get();
}

int CodeUnitOrder(StringView a, StringView b) {
  const int order = a.compare(b);
  return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

int Compare(const std::string& tag, StringView a, StringView b, bool ignoreCase) {
  const icu::Collator* collator = CollatorFor(tag, ignoreCase ? CaseRule::Ignore : CaseRule::Sensitive);
  if (!collator) return CodeUnitOrder(a, b);
  UErrorCode status = U_ZERO_ERROR;
  const UCollationResult result = collator->compare(a.data(), static_cast<int32_t>(a.size()), b.data(),
                                                    static_cast<int32_t>(b.size()), status);
  if (U_FAILURE(status)) return CodeUnitOrder(a, b);
  if (result == UCOL_LESS) return -1;
  if (result == UCOL_GREATER) return 1;
  // Equal to the collator: canonically equivalent forms, or characters it ignores. Only a
  // case-insensitive comparison may call distinct strings equal.
  return ignoreCase ? 0 : CodeUnitOrder(a, b);
}

using CaseMapping = int32_t (*)(UChar*, int32_t, const UChar*, int32_t, const char*, UErrorCode*);

String MapCase(StringView text, CaseMapping mapping) {
  if (text.empty()) return {};
  String out(text.size() + 8, u'\0');
  UErrorCode status = U_ZERO_ERROR;
  // "" is ICU's root locale: the same mapping for every user, as a Turkish dotless i in a
  // style name must not depend on who opens the document.
  int32_t length = mapping(out.data(), static_cast<int32_t>(out.size()), text.data(),
                           static_cast<int32_t>(text.size()), "", &status);
  if (status == U_BUFFER_OVERFLOW_ERROR) {
    status = U_ZERO_ERROR;
    out.assign(static_cast<size_t>(length), u'\0');
    length = mapping(out.data(), static_cast<int32_t>(out.size()), text.data(), static_cast<int32_t>(text.size()),
                     "", &status);
  }
  if (U_FAILURE(status)) return String(text);
  out.resize(static_cast<size_t>(length));
  return out;
}

}  // namespace

int CompareStrings(StringView a, StringView b, bool ignoreCase) {
  return Compare(posix::LocaleNameToTag(posix::LocaleNameFor("LC_COLLATE")), a, b, ignoreCase);
}

int CompareStringsForLanguage(uint16_t languageId, StringView a, StringView b, bool ignoreCase) {
  return Compare(Narrow(LanguageTagFromId(languageId)), a, b, ignoreCase);
}

String ToUpper(StringView text) { return MapCase(text, u_strToUpper); }
String ToLower(StringView text) { return MapCase(text, u_strToLower); }

String LanguageDisplayName(uint16_t languageId) {
  const String tag = LanguageTagFromId(languageId);
  if (tag.empty()) return {};
  UErrorCode status = U_ZERO_ERROR;
  const icu::Locale locale = icu::Locale::forLanguageTag(Utf16ToUtf8(tag), status);
  if (U_FAILURE(status)) return {};
  icu::UnicodeString name;
  locale.getDisplayName(icu::Locale::getEnglish(), name);
  return String(reinterpret_cast<const char16_t*>(name.getBuffer()), size_t(name.length()));
}

}  // namespace qlx::platform

#include "platform/Hyphenation.h"

#include "platform/Locale.h"
#include "platform/Unicode.h"

#include <hyphen.h>

#include <cstdlib>
#include <string>

namespace qlx::platform {

namespace {

constexpr std::size_t kLongestWord = 100;  // UTF-8 bytes; longer words are never hyphenated

String& HyphenationFolder() {
  static String folder = u"/usr/share/hyphen";
  return folder;
}

std::string PathBytes(const String& path) {
  const Bytes utf8 = Utf16ToUtf8(path);
  return std::string(utf8.begin(), utf8.end());
}

}  // namespace

class THyphenDictionaryImpl {
 public:
  explicit THyphenDictionaryImpl(HyphenDict* dict) : Dict(dict) {}
  ~THyphenDictionaryImpl() { hnj_hyphen_free(Dict); }
  THyphenDictionaryImpl(const THyphenDictionaryImpl&) = delete;
  THyphenDictionaryImpl& operator=(const THyphenDictionaryImpl&) = delete;
  HyphenDict* const Dict;
};

THyphenDictionary::THyphenDictionary(std::unique_ptr<THyphenDictionaryImpl> impl) : Impl(std::move(impl)) {}
THyphenDictionary::~THyphenDictionary() = default;

void SetHyphenationFolder(const String& folder) { HyphenationFolder() = folder; }

std::unique_ptr<THyphenDictionary> THyphenDictionary::Load(const String& path) {
  HyphenDict* dict = hnj_hyphen_load(PathBytes(path).c_str());
  if (!dict) return nullptr;
  return std::unique_ptr<THyphenDictionary>(new THyphenDictionary(std::make_unique<THyphenDictionaryImpl>(dict)));
}

std::unique_ptr<THyphenDictionary> THyphenDictionary::ForLanguage(uint16_t languageId) {
  String tag = LanguageTagFromId(languageId);
  if (tag.empty()) return nullptr;
  for (char16_t& c : tag)
    if (c == u'-') c = u'_';
  // "de_DE" first, then the language alone ("de"), as the dictionaries are named.
  const String folder = HyphenationFolder() + u"/hyph_";
  if (auto d = Load(folder + tag + u".dic")) return d;
  const std::size_t underscore = tag.find(u'_');
  if (underscore != String::npos)
    if (auto d = Load(folder + tag.substr(0, underscore) + u".dic")) return d;
  return nullptr;
}

std::vector<int32_t> THyphenDictionary::Points(StringView word) const {
  std::vector<int32_t> points;
  HyphenDict* dict = Impl->Dict;
  // The patterns are lower case; a dictionary in a legacy 8-bit encoding cannot take the
  // word as UTF-8 and is not asked.
  if (!dict->utf8 || word.empty()) return points;
  String lower = ToLower(word);
  if (lower.size() != word.size()) lower = String(word);  // positions must stay the word's
  const Bytes utf8 = Utf16ToUtf8(lower);
  if (utf8.size() > kLongestWord) return points;
  const std::string bytes(utf8.begin(), utf8.end());
  std::string hyphens(bytes.size() + 5, '\0');
  char** rep = nullptr;
  int* pos = nullptr;
  int* cut = nullptr;
  const int lhmin = dict->lhmin > 0 ? dict->lhmin : 2;
  const int rhmin = dict->rhmin > 0 ? dict->rhmin : 2;
  if (hnj_hyphen_hyphenate3(dict, bytes.data(), static_cast<int>(bytes.size()), hyphens.data(), nullptr, &rep, &pos,
                            &cut, lhmin, rhmin, 0, 0) == 0) {
    // For a UTF-8 dictionary the library reports per character: hyphens[k] is odd when a
    // hyphen may follow the k-th code point. Positions are handed back in UTF-16 units.
    std::size_t k = 0;
    for (std::size_t u = 0; u < lower.size(); ++k) {
      const bool pair = IsHighSurrogate(lower[u]) && u + 1 < lower.size() && IsLowSurrogate(lower[u + 1]);
      u += pair ? 2 : 1;
      // Breaks that change the spelling (non-standard patterns) are not offered.
      if (u < lower.size() && (hyphens[k] & 1) && !(rep && rep[k])) points.push_back(static_cast<int32_t>(u));
    }
  }
  if (rep) {
    for (std::size_t i = 0; i < bytes.size(); ++i) free(rep[i]);
    free(rep);
  }
  free(pos);
  free(cut);
  return points;
}

}  // namespace qlx::platform

/*
 * Classifies files by name or format code alone, without opening them. The tables are indexed by
 * format code, while the Save As filter follows the order of kSavableFormats;
 * SaveFilterIndexOfFormat and FormatFromSaveFilterIndex convert between the two, so filter and
 * list must keep the same order. The extension tests share one comparison, EndsWithIgnoringCase.
 */
#include "foundation/environment/FileTypes.h"

#include "foundation/interface/UiTexts.h"
#include "platform/Paths.h"

#include <algorithm>

namespace qlx {

namespace {
char16_t FoldAscii(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + (u'a' - u'A')) : c; }

bool InFormatRange(int32_t code) { return code >= 0 && code < kFormatCount; }

template <size_t N>
bool EndsWithAny(StringView name, const std::array<std::u16string_view, N>& suffixes) {
  return std::any_of(suffixes.begin(), suffixes.end(), [&](std::u16string_view s) { return EndsWithIgnoringCase(name, s); });
}
}  // namespace

// The length check comes first because the subtraction is unsigned and would wrap for a name
// shorter than the suffix. An empty suffix matches every name.
bool EndsWithIgnoringCase(StringView name, StringView suffix) {
  if (suffix.size() > name.size()) return false;
  const StringView tail = name.substr(name.size() - suffix.size());
  return std::equal(tail.begin(), tail.end(), suffix.begin(),
                    [](char16_t a, char16_t b) { return FoldAscii(a) == FoldAscii(b); });
}

int32_t FormatCodeFromName(std::string_view name) {
  for (int32_t code = kFormatCount - 1; code >= 0; --code)
    if (kFormatShortNames[code] == name) return code;
  return kUnknownFormatCode;
}

bool IsSavableFormat(int32_t code) {
  return std::find(kSavableFormats.begin(), kSavableFormats.end(), code) != kSavableFormats.end();
}

int32_t SaveFilterIndexOfFormat(int32_t code) {
  const int32_t clamped = std::clamp(code, 0, kFormatCount - 1);
  int32_t index = clamped + 1;
  // COD (4) starts at 5 and loses one for ODT, giving 4; TXT (6) starts at 7 and loses two, for
  // ODT and Windows Write, giving 5.
  for (int32_t below = 0; below < clamped; ++below)
    if (!IsSavableFormat(below)) --index;
  return index;
}

int32_t FormatFromSaveFilterIndex(int32_t index) {
  if (index < 1 || index > static_cast<int32_t>(kSavableFormats.size())) return kFormatRtf;
  return kSavableFormats[index - 1];
}

std::u16string_view DocumentExtension(int32_t code) { return InFormatRange(code) ? kDocumentExtensions[code] : u""; }

String DefaultExtensionOfFormat(int32_t code) {
  const std::u16string_view ext = DocumentExtension(code);
  // The empty case is caught first because substr(1) throws on an empty view.
  return ext.empty() ? String() : String(ext.substr(1));
}

std::string_view FormatFilter(int32_t code) { return InFormatRange(code) ? DocFormatFilters[code] : ""; }

Bytes OpenDialogFilter() {
  Bytes filter;
  for (int32_t code = 0; code < kFormatCount; ++code) filter.append(FormatFilter(code)).append("|");
  // The missing dot in "*docx" is the program's own text; it still matches every ".docx" name.
  filter += "All Document Types|*.rtf;*.doc;*docx;*.dot;*.odt;*.cod;*.wri;*.txt|All Files (*.*)|*.*";
  return filter;
}

Bytes SaveAsDialogFilter() {
  Bytes filter;
  for (int32_t code : kSavableFormats) {
    // The separator goes before each pair but the first, so the filter does not end in an empty
    // entry.
    if (!filter.empty()) filter += '|';
    filter.append(FormatFilter(code));
  }
  return filter;
}

bool HasDocumentExtension(StringView name) { return EndsWithAny(name, kDocumentExtensions); }

uint8_t PictureTypeFromFileName(StringView name) {
  const String ext = platform::ExtensionOf(name);
  if (ext.empty()) return kNoPictureType;
  // Same length and same ending means equal, ignoring case.
  const auto is = [&](std::u16string_view known) { return ext.size() == known.size() && EndsWithIgnoringCase(ext, known); };
  // The table holds only ".jpg" for type 3, so the longer spelling is tested apart.
  if (is(u".jpeg")) return 3;
  for (size_t type = 0; type < kPictureExtensions.size(); ++type)
    if (is(kPictureExtensions[type])) return static_cast<uint8_t>(type);
  return kNoPictureType;
}

// Only the end of the name counts, so "page.html?x=1" does not match.
bool IsWebOrMediaFileName(StringView name) { return EndsWithAny(name, kWebAndMediaExtensions); }

}  // namespace qlx

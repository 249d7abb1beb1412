/*
 * Turns raw values from a file into the forms the readers work with: twips, language identifiers,
 * file paths, field instructions, based-on links and decoded text. A field instruction takes the
 * longest path: it is trimmed and stripped of control characters, its type is settled, and then
 * its keyword and its switch words are respelled in place. Most functions depend on their
 * arguments alone, and bad input gives a fallback such as an empty string, nullopt or index 0. The
 * code page accumulator does hold state between calls, and its bytes and units come out in the
 * order they arrived.
 */
#include "engine/readers/loader/ReaderSupport.h"

#include "foundation/packages/UnpackedZip.h"

#include "engine/readers/loader/ProbeInput.h"

#include "engine/readers/loader/LoadContext.h"

#include "engine/model/fields/FieldTypes.h"
#include "engine/model/paragraphs/Par.h"
#include "engine/model/paragraphs/TaggedText.h"
#include "foundation/text/NameTables.h"
#include "platform/CodePages.h"

#include <algorithm>
#include <limits>

namespace qlx {

namespace {

constexpr uint8_t kFieldTypeIndexEntry = 4;
constexpr uint8_t kFieldTypeToc = 13;
constexpr uint8_t kFieldTypeFormula = 34;
constexpr int32_t kDefaultSubLanguage = 1024;

bool IsAsciiLetter(char16_t c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); }
// Words of switches: capitals and everything above 96, which takes in small letters and
// the accented letters of the localized spellings.
bool IsSwitchWordChar(char16_t c) { return (c >= u'A' && c <= u'Z') || c > 96; }

String CleanInstruction(StringView instruction) {
  const size_t first = instruction.find_first_not_of(u' ');
  if (first == StringView::npos) return {};
  const size_t last = instruction.find_last_not_of(u' ');
  String cleaned;
  for (const char16_t c : instruction.substr(first, last - first + 1)) {
    // Control characters are dropped, also in the middle of the text, but a tab stays.
    if (c >= 32 || c == u'\t') cleaned.push_back(c);
  }
  return cleaned;
}

// The keyword in its table spelling: the run of letters at the start, or the "=" of a formula.
void NormalizeKeyword(String& instruction, uint8_t type) {
  const std::string_view keyword = FieldTypeKeyword(type);
  if (keyword == "?") return;
  size_t length = 0;
  // A formula has no letters to measure at its start, so its "=" counts as a keyword one character
  // long.
  if (type == kFieldTypeFormula && instruction.starts_with(u'=')) {
    length = 1;
  } else {
    while (length < instruction.size() && IsAsciiLetter(instruction[length])) ++length;
  }
  instruction.replace(0, length, String(keyword.begin(), keyword.end()));
}

// Switch words outside quotes, after the keyword; replaced from the end so that the
// positions of the words before stay valid.
void NormalizeSwitchWords(String& instruction) {
  struct TWord {
    size_t Start, Length;
  };
  std::vector<TWord> words;
  bool quoted = false;
  for (size_t i = 0; i < instruction.size();) {
    const char16_t c = instruction[i];
    if (c == u'"') quoted = !quoted;
    if (!IsSwitchWordChar(c)) {
      ++i;
      continue;
    }
    size_t end = i;
    while (end < instruction.size() && IsSwitchWordChar(instruction[end])) ++end;
    // A word at position 0 is the keyword, which has been respelled already. In `PAGE \* Upper`
    // only the word at 8 with length 5 is noted. Quoted words are the document's own text and must
    // stay as written.
    if (i > 0 && !quoted) words.push_back({i, end - i});
    i = end;
  }
  for (auto it = words.rbegin(); it != words.rend(); ++it) NormalizeFieldWord(instruction, it->Start, it->Length);
}

}  // namespace

int32_t PixelsToTwips(int64_t pixels) {
  const int64_t twips = pixels * kTwipsPerPixel;
  // The product is formed in 64 bits and clamped before it is narrowed: 200,000,000 pixels make
  // 3,000,000,000 twips and come back as 2,147,483,647. The lower limit is one above the smallest
  // int32_t, so the result can be negated without overflow.
  return static_cast<int32_t>(std::clamp<int64_t>(twips, std::numeric_limits<int32_t>::min() + 1,
                                                  std::numeric_limits<int32_t>::max()));
}

int32_t NormalizeLanguageId(int32_t value, int32_t defaultLanguage) {
  if (value == 0) return defaultLanguage;
  // For example 9 becomes 1033, while 300 and negative values fall through to 1024.
  if (value >= 1 && value <= 255) return value + kDefaultSubLanguage;
  if (value >= kDefaultSubLanguage) return value;
  return kDefaultSubLanguage;
}

String ZipPathToFilePath(StringView path) {
  String out;
  out.reserve(path.size());
  for (size_t i = 0; i < path.size(); ++i) {
    const char16_t c = path[i] == u'\\' ? u'/' : path[i];
    // The next character is mapped as well, so a mixed pair of backslash and slash also counts as
    // doubled.
    const char16_t next = i + 1 < path.size() ? (path[i + 1] == u'\\' ? u'/' : path[i + 1]) : 0;
    out.push_back(c);
    if (c == u'/' && next == u'/') ++i;  // a pair becomes one; a triple leaves two
  }
  return out;
}

void NormalizeFieldWord(String& instruction, size_t start, size_t length) {
  // A range that does not fit leaves the instruction untouched. A replacement may differ in
  // length, so positions behind it are no longer valid afterwards.
  if (start > instruction.size() || length > instruction.size() - start) return;
  const int kind = LocalizedFormatSwitchKind(StringView(instruction).substr(start, length));
  if (kind < 0) return;
  const std::string_view english = FormatSwitchEnglishWords[static_cast<size_t>(kind)];
  instruction.replace(start, length, String(english.begin(), english.end()));
}

std::optional<TPreparedField> PrepareField(StringView instruction, uint8_t type, bool skipIndexAndToc) {
  TPreparedField field;
  field.Instruction = CleanInstruction(instruction);
  if (field.Instruction.empty()) return std::nullopt;
  if (type == kFieldTypeFromWord) {
    const StringView text = field.Instruction;
    const int found = FieldTypeFromKeyword(text.substr(0, text.find(u' ')));
    if (found < 0) return std::nullopt;
    type = static_cast<uint8_t>(found);
  }
  // Tested only after the type is settled, so that an entry recognized by its first word is
  // skipped like one whose type was passed in.
  if (skipIndexAndToc && (type == kFieldTypeIndexEntry || type == kFieldTypeToc)) return std::nullopt;
  field.Type = type;
  NormalizeKeyword(field.Instruction, type);
  NormalizeSwitchWords(field.Instruction);
  return field;
}

String PhoneticGuideBaseText(StringView instruction) {
  const size_t first = instruction.find_first_not_of(u' ');
  if (first == StringView::npos || instruction.size() < first + 2) return {};
  const StringView keyword = instruction.substr(first, 2);
  if ((keyword[0] != u'E' && keyword[0] != u'e') || (keyword[1] != u'Q' && keyword[1] != u'q')) return {};
  // The overstrike switch, then its argument list: the raised guide first, the base last.
  size_t at = instruction.find(u"\\o", first + 2);
  if (at == StringView::npos) at = instruction.find(u"\\O", first + 2);
  if (at == StringView::npos) return {};
  const size_t open = instruction.find(u'(', at);
  if (open == StringView::npos) return {};
  int depth = 0;
  size_t lastComma = StringView::npos;
  for (size_t i = open; i < instruction.size(); ++i) {
    const char16_t c = instruction[i];
    if (c == u'\\' && i + 1 < instruction.size()) {
      ++i;  // an escaped character, such as "\,", separates nothing
      continue;
    }
    if (c == u'(') ++depth;
    if (c == u',' && depth == 1) lastComma = i;
    if (c == u')' && --depth == 0) {
      if (lastComma == StringView::npos) return {};
      String base(instruction.substr(lastComma + 1, i - lastComma - 1));
      while (!base.empty() && base.front() == u' ') base.erase(base.begin());
      while (!base.empty() && base.back() == u' ') base.pop_back();
      return base;
    }
  }
  return {};
}

size_t FindStyleIndexById(std::span<const int32_t> ids, int32_t id) {
  // Walks from the back so that the last of several equal identifiers wins. A result of 0 can mean
  // a match at 0 or no match; the caller cannot tell them apart.
  for (size_t i = ids.size(); i-- > 0;) {
    if (ids[i] == id) return i;
  }
  return 0;
}

int CutBasedOnCycles(std::vector<int32_t>& basedOn) {
  // 0 not seen, 1 on the chain being walked, 2 known to end without a loop. Marking finished
  // chains keeps the repair linear in the number of styles however long the chains are.
  const size_t count = basedOn.size();
  std::vector<uint8_t> state(count, 0);
  std::vector<size_t> chain;
  int cut = 0;
  // With links {1, 2, 0} the walk starts at 2 and goes on to 0 and 1. The link from 1 leads back
  // to 2, which is still on the chain, so it is cut and {1, -1, 0} remains.
  for (size_t s = count; s-- > 0;) {
    chain.clear();
    size_t at = s;
    while (state[at] == 0) {
      state[at] = 1;
      chain.push_back(at);
      const int32_t next = basedOn[at];
      if (next < 0 || static_cast<size_t>(next) >= count) break;
      // The current style is marked before this test, so a style based on itself is caught here
      // too. A link to a finished chain (state 2) is kept and ends the loop at its condition.
      if (state[static_cast<size_t>(next)] == 1) {
        basedOn[at] = -1;
        ++cut;
        break;
      }
      at = static_cast<size_t>(next);
    }
    for (const size_t done : chain) state[done] = 2;
  }
  return cut;
}

void TCodePageText::SetCodePage(int codePage) {
  // Setting the same code page again must not flush: that would split a double-byte character
  // whose first byte is still pending.
  if (codePage == CodePage) return;
  Flush();
  CodePage = codePage;
}

void TCodePageText::AddUnit(char16_t unit) {
  // Pending bytes came before this unit, so they are decoded first to keep the text in order.
  Flush();
  Text.push_back(unit);
}

String TCodePageText::Take() {
  Flush();
  String out = std::move(Text);
  // A moved-from string has no guaranteed content, so it is emptied explicitly. The code page
  // stays set for the text that follows.
  Text.clear();
  return out;
}

void TCodePageText::Flush() {
  if (Pending.empty()) return;
  Text += platform::DecodeCodePage(CodePage, Pending);
  Pending.clear();
}

// Whether the tags before the paragraph's first character hold the begin tag of `handle`.
bool ParStartHasFieldBegin(const TPar& par, TObjHandle handle) {
  bool found = false;
  ForEachTextItem(
      par.Text.Data(), par.Text.Size(), [](size_t, size_t, int32_t) { return false; },
      [&](size_t, const TTag& tag, int32_t) {
        if (tag.Kind == static_cast<uint8_t>(TTagKind::RangeBegin) && tag.Value == handle) {
          found = true;
          return false;
        }
        // Returning false ends the walk. Besides the first character, a tag of a kind above 22
        // that is not a range tag ends it, so a begin tag behind one is not found.
        return !(tag.Kind > 22 && !IsRangeTag(tag.Kind));
      });
  return found;
}

// The result points either to the probe's package or into `own`, so the caller must keep `own`
// alive as long as it uses the pointer. `own` is filled only when the probe has no package and the
// document is in memory.
TUnpackedZip* PackageForLoad(TLoadContext& c, std::unique_ptr<TUnpackedZip>& own) {
  TUnpackedZip* zip = c.Probe ? c.Probe->Zip() : nullptr;
  if (!zip && c.Options.FromMemory && c.Options.Data) {
    own = std::make_unique<TUnpackedZip>(
        std::string_view(reinterpret_cast<const char*>(c.Options.Data), c.Options.Size), String());
    zip = own.get();
  }
  return zip;
}

}  // namespace qlx

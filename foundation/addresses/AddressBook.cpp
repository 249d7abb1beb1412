/*
 * Reads books of postal addresses into lists and writes lists back as text. Loading sends the file
 * through ReadAddressFileLines, cuts the lines into records and normalises them; a failure there
 * becomes a message and leaves the list empty. Saving formats the list exactly as given, so
 * removing duplicates, numbering and sorting are up to the caller beforehand. The remaining
 * functions convert a text between its stored form, with CR LF between lines, and what a
 * multi-line box holds.
 */
#include "foundation/addresses/AddressBook.h"

#include "platform/DirectoryWalk.h"
#include "platform/Files.h"
#include "platform/Locale.h"
#include "platform/Paths.h"
#include "platform/Unicode.h"

#include <algorithm>

namespace qlx {

namespace {

constexpr std::string_view kAddressBookUtf8Mark = "\xEF\xBB\xBF";

bool SameAddressWords(StringView a, StringView b) { return platform::CompareStrings(a, b, true) == 0; }

// "Home (12)" -> "Home": the number a repeated title was given, taken off before a new one
// is looked for.
StringView TitleWithoutNumber(StringView title) {
  // The shortest numbered ending, " (2)", takes four units.
  if (title.size() < 4 || title.back() != u')') return title;
  // Walks back from the closing bracket to the first digit. For "Home (12)" it goes from 8 to 6,
  // so the bracket is looked for at 5, the space at 4, and four units remain.
  size_t open = title.size() - 1;
  while (open > 0 && title[open - 1] >= u'0' && title[open - 1] <= u'9') --open;
  const bool digits = open < title.size() - 1;
  if (!digits || open < 2 || title[open - 1] != u'(' || title[open - 2] != u' ') return title;
  return title.substr(0, open - 2);
}

// Looks only at the first `count` entries: during normalisation the entries behind them are
// moved-from or not yet examined.
bool TitleTaken(const TAddressList& earlier, size_t count, StringView title) {
  for (size_t i = 0; i < count; ++i)
    if (SameAddressWords(earlier[i].Title, title)) return true;
  return false;
}

// The first free "Title (n)" from 2 on, the base shortened so the whole stays within the
// title's length.
String NumberedAddressTitle(const TAddressList& earlier, size_t count, StringView title) {
  const StringView base = TitleWithoutNumber(title);
  // Numbers already in use are passed over: with "Home" and "Home (2)" kept, another "Home (2)"
  // with a different text is reduced to "Home" and becomes "Home (3)".
  for (size_t n = 2;; ++n) {
    const String suffix = platform::Widen(" (" + std::to_string(n) + ")");
    // The suffix counts towards the limit: " (2)" leaves 124 units for the base and " (10)" leaves
    // 123.
    String candidate = CutAddressField(base, kMaxAddressTitleLength - suffix.size()) + suffix;
    if (!TitleTaken(earlier, count, candidate)) return candidate;
  }
}

// Returns at least one line, and a break at the end adds an empty one: "a\r\n" gives "a" and "".
std::vector<String> SplitAddressText(StringView text) {
  std::vector<String> lines;
  size_t start = 0;
  while (true) {
    const size_t end = text.find_first_of(u"\r\n", start);
    if (end == StringView::npos) {
      lines.emplace_back(text.substr(start));
      return lines;
    }
    lines.emplace_back(text.substr(start, end - start));
    // CR LF is stepped over as one break; a lone CR or LF counts as one too.
    start = end + (text[end] == u'\r' && end + 1 < text.size() && text[end + 1] == u'\n' ? 2 : 1);
  }
}

String TrimTrailingLineBreaks(String text) {
  while (!text.empty() && (text.back() == u'\r' || text.back() == u'\n')) text.pop_back();
  return text;
}

}  // namespace

String CutAddressField(StringView text, size_t limit) {
  if (text.size() <= limit) return String(text);
  size_t length = limit;
  // A high surrogate in the last place would be parted from its other half, so it goes as well: a
  // limit of 128 may return 127 units.
  if (length > 0 && platform::IsHighSurrogate(text[length - 1])) --length;
  return String(text.substr(0, length));
}

// Works in place: list[0..kept) holds the accepted addresses, and `from` remembers the index each
// of them had in the input.
void NormaliseAddressList(TAddressList& list, std::vector<size_t>* origins) {
  std::vector<size_t> from;
  size_t kept = 0;
  for (size_t i = 0; i < list.size(); ++i) {
    // Taken out first, because list[kept] may be this same element.
    TEnvAddress address = std::move(list[i]);
    bool duplicate = false, titleSeen = false;
    // The search goes on after a matching title, since a later entry whose title compares equal
    // may still have the same text.
    for (size_t j = 0; j < kept && !duplicate; ++j) {
      if (!SameAddressWords(list[j].Title, address.Title)) continue;
      titleSeen = true;
      duplicate = SameAddressWords(list[j].Text, address.Text);
    }
    if (duplicate) continue;
    if (titleSeen) address.Title = NumberedAddressTitle(list, kept, address.Title);
    list[kept++] = std::move(address);
    from.push_back(i);
  }
  list.resize(kept);
  // Positions are sorted instead of addresses, so that `from` can still be looked up afterwards.
  // If the input is B, the same B again, then A, `from` is {0, 2}, the order is {1, 0} and the
  // origins are {2, 0}.
  std::vector<size_t> order(kept);
  for (size_t i = 0; i < kept; ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&list](size_t a, size_t b) {
    return platform::CompareStrings(list[a].Title, list[b].Title, true) < 0;
  });
  TAddressList sorted;
  sorted.reserve(kept);
  for (const size_t i : order) sorted.push_back(std::move(list[i]));
  list = std::move(sorted);
  if (origins) {
    origins->clear();
    for (const size_t i : order) origins->push_back(from[i]);
  }
}

// Empty lines at the end are dropped rather than kept as spaces: "A\n\nB\n" becomes "A\r\n \r\nB".
String KeepEmptyAddressLines(StringView text) {
  std::vector<String> lines = SplitAddressText(text);
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  String out;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) out += u"\r\n";
    out += lines[i].empty() ? String(u" ") : lines[i];
  }
  return out;
}

const TAddressFileLimits& AddressBookFileLimits() {
  // A record holds at most 128 + 512 units; a hundred thousand of them is no real book.
  static const TAddressFileLimits limits{64u << 20, 2'000'000, 4096};
  return limits;
}

TAddressList ParseAddressBook(const std::vector<String>& lines) {
  TAddressList list;
  size_t i = 0;
  while (i < lines.size()) {
    // Any number of empty lines may stand before a record.
    if (lines[i].empty()) {
      ++i;
      continue;
    }
    TEnvAddress address;
    address.Title = CutAddressField(lines[i++], kMaxAddressTitleLength);
    String text;
    for (; i < lines.size() && !lines[i].empty(); ++i) {
      if (!text.empty()) text += u"\r\n";
      // Lines past the text's length cannot be kept; reading them would only grow memory.
      if (text.size() <= kMaxAddressTextLength) text += lines[i];
    }
    // The cut can fall just after a line break or between its CR and LF; the outer trim removes
    // what is left of it.
    address.Text = TrimTrailingLineBreaks(CutAddressField(TrimTrailingLineBreaks(std::move(text)), kMaxAddressTextLength));
    if (!address.Text.empty()) list.push_back(std::move(address));
  }
  NormaliseAddressList(list);
  return list;
}

// The body is built first, because whether the mark is needed is known only after the last line is
// encoded. An empty list gives an empty file.
Bytes FormatAddressBook(const TAddressList& list) {
  Bytes body;
  bool ascii = true;
  const auto appendLine = [&](StringView line) {
    const Bytes bytes = platform::Utf16ToUtf8(line);
    for (const char c : bytes)
      if (static_cast<unsigned char>(c) >= 0x80) ascii = false;
    body += bytes;
    body += "\r\n";
  };
  for (size_t i = 0; i < list.size(); ++i) {
    if (i > 0) body += "\r\n";
    appendLine(list[i].Title);
    // An empty line written here would end the record at the next reading, so texts should have
    // been through KeepEmptyAddressLines.
    for (const String& line : SplitAddressText(list[i].Text)) appendLine(line);
  }
  return ascii ? body : Bytes(kAddressBookUtf8Mark) + body;
}

TAddressBookRead LoadAddressBook(const String& file) {
  TAddressBookRead read;
  if (!platform::FileExists(file)) return read;
  const TAddressFileLines lines = ReadAddressFileLines(file, AddressBookFileLimits());
  if (!lines.Ok()) {
    read.Error = AddressFileErrorMessage(lines, file, AddressBookFileLimits());
    return read;
  }
  read.Addresses = ParseAddressBook(lines.Lines);
  return read;
}

bool SaveAddressBook(const String& file, const TAddressList& list, String* reason) {
  // Cleared so that the error text fetched after a failure cannot stem from an earlier call.
  platform::ClearSystemError();
  platform::FileError error = platform::FileError::None;
  if (platform::ReplaceFileAtomically(file, FormatAddressBook(list), &error)) return true;
  if (reason) {
    *reason = platform::SystemErrorText();
    // The system may have no text to offer; the file layer's own error code then supplies the
    // reason.
    if (reason->empty()) *reason = platform::FileErrorText(error);
  }
  return false;
}

std::vector<String> ListAddressBooks(const String& folder) {
  return platform::FindFilesRecursive(folder, u"*.txt", platform::EmptyFolders::Omit, platform::DotFiles::Skip);
}

String AddressBookDisplayName(const String& file) {
  String name = platform::NamePart(file);
  // The length test keeps the subtraction from wrapping round on short names. The ending is
  // compared in lower case, so "Home.TXT" is shown as "Home".
  if (name.size() >= 4 && platform::ToLower(StringView(name).substr(name.size() - 4)) == u".txt")
    name.resize(name.size() - 4);
  return name;
}

// Dropping each CR turns CR LF into LF; this relies on the stored text having no CR on its own.
std::string AddressTextForBox(StringView text) {
  String shown;
  for (const char16_t c : text)
    if (c != u'\r') shown += c;
  return platform::Utf16ToUtf8(shown);
}

String AddressTextFromBox(std::string_view boxText) {
  const String raw = platform::Utf8ToUtf16(boxText);
  String text;
  for (size_t i = 0; i < raw.size(); ++i) {
    if (raw[i] == u'\r' || raw[i] == u'\n') {
      text += u"\r\n";
      // Skips the LF of a pair, which would otherwise count as a second break.
      if (raw[i] == u'\r' && i + 1 < raw.size() && raw[i + 1] == u'\n') ++i;
    } else {
      text += raw[i];
    }
  }
  return text;
}

// Without a line break the whole text is returned; a text that starts with one gives an empty
// string.
String FirstAddressLine(StringView text) {
  const size_t end = text.find_first_of(u"\r\n");
  return String(end == StringView::npos ? text : text.substr(0, end));
}

}  // namespace qlx

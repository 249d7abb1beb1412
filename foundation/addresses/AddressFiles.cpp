/*
 * Reads a whole text file into UTF-16 lines, or refuses it with an error code and, where one line
 * is at fault, its number. The bytes are cut into lines first, then one encoding is chosen for the
 * entire file, and each line is decoded and checked against the limits. The first fault ends the
 * work and discards the lines decoded so far. AddressFileErrorMessage later turns the code into a
 * sentence and must be given the same limits, as it quotes them.
 */
#include "foundation/addresses/AddressFiles.h"

#include "platform/CodePages.h"
#include "platform/Files.h"
#include "platform/Unicode.h"

namespace qlx {

namespace {

constexpr std::string_view kAddressFileUtf8Mark = "\xEF\xBB\xBF";

// Valid UTF-8 is exactly what survives the trip to UTF-16 and back unchanged: every
// malformed, overlong or surrogate sequence becomes U+FFFD on the way in.
bool IsValidUtf8Text(std::string_view bytes, String& decoded) {
  decoded = platform::Utf8ToUtf16(bytes);
  return platform::Utf16ToUtf8(decoded) == bytes;
}

// The lines of the raw bytes. CR and LF are single bytes in UTF-8 and in every ANSI code
// page (the double-byte pages use only bytes from 0x40 as trail bytes), so lines can be cut
// before decoding. Nothing follows the last line break.
std::vector<std::string_view> SplitAddressFileByteLines(std::string_view bytes) {
  // The views point into `bytes`, which must outlive them. Empty lines in between are kept:
  // "a\r\n\r\nb\r\n" gives "a", "" and "b".
  std::vector<std::string_view> lines;
  size_t start = 0;
  while (start < bytes.size()) {
    const size_t end = bytes.find_first_of("\r\n", start);
    if (end == std::string_view::npos) {
      lines.push_back(bytes.substr(start));
      break;
    }
    lines.push_back(bytes.substr(start, end - start));
    start = end + (bytes[end] == '\r' && end + 1 < bytes.size() && bytes[end + 1] == '\n' ? 2 : 1);
  }
  return lines;
}

TAddressFileLines AddressFileFailure(TAddressFileError error, size_t line) {
  TAddressFileLines result;
  result.Error = error;
  result.ErrorLine = line;
  return result;
}

std::string ReplaceFirstPlaceholder(std::string text, std::string_view placeholder, const std::string& value) {
  const size_t at = text.find(placeholder);
  if (at != std::string::npos) text.replace(at, placeholder.size(), value);
  return text;
}

}  // namespace

TAddressFileLines SplitAddressFileText(std::string_view bytes, const TAddressFileLimits& limits) {
  // Checked here too, as callers may pass bytes directly and the size may not have been known
  // before reading.
  if (bytes.size() > limits.MaxBytes) return AddressFileFailure(TAddressFileError::TooLarge, 0);
  const bool marked = bytes.substr(0, kAddressFileUtf8Mark.size()) == kAddressFileUtf8Mark;
  // Left in place, the mark would become the first character of the first line.
  if (marked) bytes.remove_prefix(kAddressFileUtf8Mark.size());
  const std::vector<std::string_view> raw = SplitAddressFileByteLines(bytes);
  if (raw.size() > limits.MaxLines) return AddressFileFailure(TAddressFileError::TooManyLines, 0);
  String ignored;
  // The choice is made once for the whole text: a single malformed sequence in an unmarked file
  // sends all its lines to the ANSI code page. InvalidUtf8 can therefore arise only for a marked
  // file.
  const bool utf8 = marked || IsValidUtf8Text(bytes, ignored);
  const int ansi = platform::SystemAnsiCodePage();
  TAddressFileLines result;
  result.Lines.reserve(raw.size());
  for (size_t i = 0; i < raw.size(); ++i) {
    const std::string_view line = raw[i];
    // A zero byte is valid UTF-8, so the encoding test would let it through.
    if (line.find('\0') != std::string_view::npos) return AddressFileFailure(TAddressFileError::NotText, i + 1);
    String text;
    if (utf8) {
      if (!IsValidUtf8Text(line, text)) return AddressFileFailure(TAddressFileError::InvalidUtf8, i + 1);
    } else {
      bool unmappable = false;
      text = platform::DecodeCodePage(ansi, line, &unmappable);
      if (unmappable) return AddressFileFailure(TAddressFileError::InvalidAnsi, i + 1);
    }
    // Measured after decoding, in UTF-16 units: a two-byte UTF-8 letter counts as one.
    if (text.size() > limits.MaxLineUnits) return AddressFileFailure(TAddressFileError::LineTooLong, i + 1);
    result.Lines.push_back(std::move(text));
  }
  return result;
}

// If the size cannot be determined the read goes ahead, and SplitAddressFileText applies the same
// limit to the bytes.
TAddressFileLines ReadAddressFileLines(const String& path, const TAddressFileLimits& limits) {
  // A file far too large is refused before it is read into memory.
  if (const std::optional<uint64_t> size = platform::FileSizeOf(path); size && *size > limits.MaxBytes)
    return AddressFileFailure(TAddressFileError::TooLarge, 0);
  const std::optional<Bytes> bytes = platform::ReadWholeFile(path);
  if (!bytes) return AddressFileFailure(TAddressFileError::CannotOpen, 0);
  return SplitAddressFileText(*bytes, limits);
}

std::string AddressFileErrorMessage(const TAddressFileLines& result, const String& path,
                                    const TAddressFileLimits& limits) {
  std::string text;
  switch (result.Error) {
    case TAddressFileError::None: return {};
    case TAddressFileError::CannotOpen: return "Cannot open file \"" + platform::Utf16ToUtf8(path) + "\".";
    case TAddressFileError::TooLarge:
      text = "Quillora cannot read \"%s\": the file is larger than %d KB.";
      // Uses up the only "%d", so the replacement of the line number below finds nothing to
      // change. A limit of 16 << 20 bytes is shown as 16384 KB.
      text = ReplaceFirstPlaceholder(text, "%d", std::to_string(limits.MaxBytes / 1024));
      break;
    case TAddressFileError::TooManyLines:
      text = "Quillora cannot read \"%s\": the file has more than %d lines.";
      text = ReplaceFirstPlaceholder(text, "%d", std::to_string(limits.MaxLines));
      break;
    case TAddressFileError::LineTooLong:
      text = "Quillora cannot read \"%s\": line %d is longer than %n characters.";
      // The limit has its own placeholder because "%d" stands for the line number in this message.
      text = ReplaceFirstPlaceholder(text, "%n", std::to_string(limits.MaxLineUnits));
      break;
    case TAddressFileError::NotText:
      text = "Quillora cannot read \"%s\": line %d holds a zero byte, so the file is not plain text.\r"
             "Save it as UTF-8 or ANSI text and try again.";
      break;
    case TAddressFileError::InvalidUtf8:
      text = "Quillora cannot read \"%s\": the file is marked as UTF-8, but line %d is not valid UTF-8.";
      break;
    case TAddressFileError::InvalidAnsi:
      text = "Quillora cannot read \"%s\": line %d holds bytes that are not characters of code page %c.";
      text = ReplaceFirstPlaceholder(text, "%c", std::to_string(platform::SystemAnsiCodePage()));
      break;
  }
  text = ReplaceFirstPlaceholder(text, "%d", std::to_string(result.ErrorLine));
  // The path goes in last: a file name containing "%d" or "%c" would otherwise be taken for a
  // placeholder.
  return ReplaceFirstPlaceholder(text, "%s", platform::Utf16ToUtf8(path));
}

}  // namespace qlx

/*
 * Builds typed reads and writes on the store's basic string and integer calls: packed bytes, wide
 * strings, relocatable paths, long strings and binary data as hex text. Reads adapt to the version
 * of the settings, both in how text is decoded and in how long values are laid out. Several
 * writers leave out a value that equals its default or is empty, so the matching read must be
 * given the same default to restore it.
 */
#include "foundation/settings/SettingsStorage.h"

#include "foundation/text/HexBytes.h"
#include "foundation/settings/RelocatablePaths.h"
#include "foundation/settings/SettingsVersion.h"
#include "platform/CodePages.h"
#include "platform/Unicode.h"

#include <algorithm>
#include <limits>

namespace qlx {

namespace {

constexpr int32_t kMinInt = std::numeric_limits<int32_t>::min();
constexpr int32_t kMaxInt = std::numeric_limits<int32_t>::max();

// Decodes UTF-8 one UTF-16 unit at a time. Older writers encoded each unit by itself, so a
// surrogate may arrive as its own three-byte sequence; a four-byte sequence from a standard
// encoder becomes a surrogate pair. A byte that starts no valid sequence becomes U+FFFD.
String DecodeSettingsUtf8(std::string_view text) {
  String out;
  out.reserve(text.size());
  size_t i = 0;
  const size_t n = text.size();
  // The bounds test makes a sequence cut off by the end of the text invalid instead of reading
  // past it. E2 82 at the end gives two U+FFFD, one for each byte, since a continuation byte
  // starts no sequence either.
  auto continuation = [&](size_t at) {
    return at < n && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80;
  };
  while (i < n) {
    const auto lead = static_cast<unsigned char>(text[i]);
    if (lead < 0x80) {
      out.push_back(lead);
      ++i;
    } else if ((lead & 0xE0) == 0xC0 && lead >= 0xC2 && continuation(i + 1)) {
      out.push_back(static_cast<char16_t>(((lead & 0x1F) << 6) | (text[i + 1] & 0x3F)));
      i += 2;
    } else if ((lead & 0xF0) == 0xE0 && continuation(i + 1) && continuation(i + 2)) {
      const uint32_t unit = ((lead & 0x0F) << 12) | ((text[i + 1] & 0x3F) << 6) | (text[i + 2] & 0x3F);
      // Surrogates pass unchanged, so ED A0 BD ED B8 80 yields D83D and DE00, a complete pair. An
      // overlong form below 0x800 becomes a single U+FFFD for its three bytes.
      out.push_back(unit >= 0x800 ? static_cast<char16_t>(unit) : u'\uFFFD');
      i += 3;
    } else if ((lead & 0xF8) == 0xF0 && continuation(i + 1) && continuation(i + 2) && continuation(i + 3)) {
      const uint32_t cp = ((lead & 0x07) << 18) | ((text[i + 1] & 0x3F) << 12) | ((text[i + 2] & 0x3F) << 6) |
                          (text[i + 3] & 0x3F);
      if (cp >= 0x10000 && cp <= 0x10FFFF) {
        // For F0 9F 98 80 the code point is 0x1F600; less 0x10000 that is 0xF600, whose upper bits
        // give D83D and lower ten bits DE00.
        out.push_back(static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10)));
        out.push_back(static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF)));
      } else {
        out.push_back(u'\uFFFD');
      }
      i += 4;
    } else {
      out.push_back(u'\uFFFD');
      ++i;
    }
  }
  return out;
}

uint8_t ByteOf(uint32_t value, int k) { return static_cast<uint8_t>(value >> (8 * k)); }

}  // namespace

// The version of the settings must be known before any wide string is read, because it selects
// between UTF-8 and the system code page.
String DecodeSettingsString(std::string_view bytes) {
  if (EffectiveSettingsVersion() >= kVersionUtf8Strings) return DecodeSettingsUtf8(bytes);
  return platform::DecodeCodePage(platform::SystemAnsiCodePage(), bytes);
}

// The default that a read passes to recognise an absent value. It contains line feeds, which a
// value kept on one line of the file cannot, so an absent value differs from an empty one.
const std::string& TSettingsStorage::MissingMarker() {
  static const std::string marker = "\n<missing>\n";
  return marker;
}

int32_t TSettingsStorage::ReadIntegerDef(const std::string& name, int32_t defaultValue) {
  return ReadInteger(name, kMinInt, kMaxInt, defaultValue);
}

int32_t TSettingsStorage::ReadIntegerOrZero(const std::string& name) { return ReadIntegerDef(name, 0); }

// Splits one stored integer into bytes, b0 the lowest, and checks each against the same byte of
// min and max. With min 0, max 0x0A0A and default 0x0102, a stored 0x0C05 gives b0 = 5, while b1 =
// 0x0C is too large and becomes 1.
void TSettingsStorage::ReadPackedBytes(const std::string& name, uint8_t* b0, uint8_t* b1, uint8_t* b2, uint8_t* b3,
                                       uint32_t min, uint32_t max, uint32_t defaultValue) {
  const auto value = static_cast<uint32_t>(ReadIntegerDef(name, static_cast<int32_t>(defaultValue)));
  uint8_t* targets[] = {b0, b1, b2, b3};
  // The first null target ends the list, so targets must be given without gaps from b0 on.
  for (int k = 0; k < 4 && targets[k]; ++k) {
    // Each byte falls back to the default's byte by itself.
    const uint8_t byte = ByteOf(value, k);
    *targets[k] = byte < ByteOf(min, k) || byte > ByteOf(max, k) ? ByteOf(defaultValue, k) : byte;
  }
}

std::string TSettingsStorage::ReadStringOrEmpty(const std::string& name) { return ReadString(name, {}); }

// A value stored as empty is returned as empty; the default applies only when the value is absent.
String TSettingsStorage::ReadWideString(const std::string& name, const String& defaultValue) {
  const std::string stored = ReadString(name, MissingMarker());
  if (stored == MissingMarker()) return defaultValue;
  return DecodeSettingsString(stored);
}

String TSettingsStorage::ReadWideStringOrEmpty(const std::string& name) { return ReadWideString(name, {}); }

String TSettingsStorage::ReadRelocatablePath(const std::string& name) {
  return ExpandRelocatablePath(ReadWideStringOrEmpty(name));
}

std::string TSettingsStorage::ReadLongString(const std::string& name, const std::string& defaultValue) {
  if (SettingsVersion() >= kVersionNewSections) return ReadString(name, defaultValue);
  // Older versions split long values into chunks "0", "1", ... of a section named after the
  // value. A missing chunk ends the value: a damaged count could otherwise ask for billions
  // of reads, and the old writer never left gaps.
  OpenKey(name);
  // An absent count gives the default, while a count of 0 gives an empty string. OpenKey has made
  // the value's section current, so a caller that reads on must open its own section again.
  const int32_t count = ReadIntegerDef("Count", -1);
  if (count < 0) return defaultValue;
  std::string value;
  for (int32_t i = 0; i < count; ++i) {
    const std::string chunk = ReadString(std::to_string(i), MissingMarker());
    if (chunk == MissingMarker()) break;
    value += chunk;
  }
  return value;
}

// Goes through ReadLongString, so hex text that older versions split into chunks is joined before
// it is decoded.
std::vector<uint8_t> TSettingsStorage::ReadBinary(const std::string& name) {
  return HexToBytes(ReadLongString(name, {}));
}

// Both destination and defaultValue must hold size bytes. The text must have exactly two digits
// per byte, 32 for a size of 16; with any other length, as when the value is absent, the whole
// default is copied.
void TSettingsStorage::ReadBinaryFixed(const std::string& name, void* destination, size_t size,
                                       const void* defaultValue) {
  auto* out = static_cast<uint8_t*>(destination);
  const std::string text = ReadString(name, {});
  if (text.size() != 2 * size) {
    std::copy_n(static_cast<const uint8_t*>(defaultValue), size, out);
    return;
  }
  const std::vector<uint8_t> bytes = HexToBytes(text);
  std::copy(bytes.begin(), bytes.end(), out);
}

void TSettingsStorage::WriteIntegerIfChanged(const std::string& name, int32_t value, int32_t defaultValue) {
  if (value != defaultValue) WriteInteger(name, value);
}

void TSettingsStorage::WriteIntegerIfNonZero(const std::string& name, int32_t value) {
  if (value != 0) WriteInteger(name, value);
}

// The counterpart of ReadPackedBytes: bytes 5 and 1 become 0x0105. Positions after the first null
// source count as 0, so the default must have 0 there too, or the comparison never matches.
void TSettingsStorage::WritePackedBytes(const std::string& name, const uint8_t* b0, const uint8_t* b1,
                                        const uint8_t* b2, const uint8_t* b3, uint32_t defaultValue) {
  const uint8_t* sources[] = {b0, b1, b2, b3};
  uint32_t value = 0;
  for (int k = 0; k < 4 && sources[k]; ++k) value |= static_cast<uint32_t>(*sources[k]) << (8 * k);
  if (value != defaultValue) WriteInteger(name, static_cast<int32_t>(value));
}

void TSettingsStorage::WriteWideString(const std::string& name, StringView value) {
  WriteString(name, platform::Utf16ToUtf8(value));
}

void TSettingsStorage::WriteStringIfChanged(const std::string& name, const std::string& value,
                                            const std::string& defaultValue) {
  if (value != defaultValue) WriteString(name, value);
}

void TSettingsStorage::WriteWideStringIfChanged(const std::string& name, StringView value, StringView defaultValue) {
  if (value != defaultValue) WriteWideString(name, value);
}

// An omitted empty value reads back as empty only if the reader's default is empty as well.
void TSettingsStorage::WriteStringIfNonEmpty(const std::string& name, const std::string& value) {
  if (!value.empty()) WriteString(name, value);
}

void TSettingsStorage::WriteWideStringIfNonEmpty(const std::string& name, StringView value) {
  if (!value.empty()) WriteWideString(name, value);
}

// With the user folder "/home/u/", the path "/home/u/Documents/a.rtf" is stored as
// "%Documents/a.rtf", which ReadRelocatablePath expands against the folder in force at that time.
void TSettingsStorage::WriteRelocatablePath(const std::string& name, StringView path) {
  WriteWideStringIfNonEmpty(name, MakeRelocatablePath(path));
}

// Writes the hex text as one string, never in chunks, the layout that ReadLongString expects from
// newer versions.
void TSettingsStorage::WriteBinary(const std::string& name, const void* data, size_t length) {
  WriteString(name, BytesToHex(data, length));
}

}  // namespace qlx

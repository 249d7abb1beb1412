// Test support for the office-suite interop tests: finding the suite, files in and out, and
// the normalisation both sides of a text comparison share.
#pragma once

#include "platform/Files.h"
#include "platform/Types.h"
#include "platform/Unicode.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace qlx::test {

// The suite starts slowly (a fresh profile the first time); the conversions themselves are quick.
inline constexpr int32_t kConversionTimeoutMs = 150'000;

// The suite's launcher on PATH, empty when it is not installed.
inline String FindOfficeSuite() {
  const char* path = std::getenv("PATH");
  std::string_view folders = path ? path : "/usr/bin:/bin";
  while (!folders.empty()) {
    const size_t colon = folders.find(':');
    const std::string_view folder = folders.substr(0, colon);
    folders = colon == std::string_view::npos ? std::string_view() : folders.substr(colon + 1);
    if (folder.empty()) continue;
    const String candidate = platform::Utf8ToUtf16(std::string(folder) + "/soffice");
    if (platform::FileExists(candidate)) return candidate;
  }
  return {};
}

inline std::string ReadFile(const std::string& path) {
  const auto bytes = platform::ReadWholeFile(platform::Utf8ToUtf16(path));
  return bytes ? std::string(bytes->begin(), bytes->end()) : std::string("<missing>");
}

inline void WriteFile(const std::string& path, std::string_view data) {
  ASSERT_TRUE(platform::ReplaceFileAtomically(platform::Utf8ToUtf16(path), data)) << path;
}

// What the two texts may differ in without either being wrong: the byte-order mark, the line
// ends and blank lines at the end.
inline std::vector<std::string> NormalizedLines(std::string text) {
  if (text.starts_with("\xEF\xBB\xBF")) text.erase(0, 3);
  std::vector<std::string> lines;
  std::string line;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      lines.push_back(line);
      line.clear();
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      continue;
    }
    line += c;
  }
  lines.push_back(line);
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  return lines;
}

// The suite gives the characters of symbol fonts in the private-use area (U+F020-U+F0FF);
// our writer gives the font's own code, the character as the file holds it.
inline std::string WithoutSymbolArea(const std::string& line) {
  std::string out;
  for (size_t i = 0; i < line.size(); ++i) {
    const auto b = [&](size_t k) { return static_cast<unsigned char>(line[k]); };
    if (i + 2 < line.size() && b(i) == 0xEF && b(i + 1) >= 0x80 && b(i + 1) <= 0x83 && b(i + 2) >= 0x80) {
      const unsigned code = ((b(i + 1) & 0x3Fu) << 6 | (b(i + 2) & 0x3Fu)) & 0xFFu;
      if (code >= 0x20) {
        out += platform::Utf16ToUtf8(String(1, static_cast<char16_t>(code)));
        i += 2;
        continue;
      }
    }
    out += line[i];
  }
  return out;
}

inline std::vector<std::string> SplitAt(const std::vector<std::string>& lines, char separator) {
  std::vector<std::string> out;
  for (const std::string& line : lines) {
    size_t from = 0;
    for (size_t at; (at = line.find(separator, from)) != std::string::npos; from = at + 1)
      out.push_back(line.substr(from, at - from));
    out.push_back(line.substr(from));
  }
  return out;
}

inline std::string TrimmedFront(std::string_view text) {
  const size_t first = text.find_first_not_of(" \t");
  return first == std::string_view::npos ? std::string() : std::string(text.substr(first));
}

}  // namespace qlx::test

// Reading the text files addresses come from: address books and CSV files exported by mail
// programs. Both are outside input, so a file is taken whole or not at all: its size, its
// number of lines and each line's length are bounded, and bytes that are not text in the
// file's encoding refuse the file with a message that names the file and the line.
#pragma once

#include "platform/Types.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qlx {

struct TAddressFileLimits {
  size_t MaxBytes = 0;
  size_t MaxLines = 0;
  size_t MaxLineUnits = 0;  // UTF-16 units of one line
};

enum class TAddressFileError : uint8_t {
  None,
  CannotOpen,
  TooLarge,
  TooManyLines,
  LineTooLong,
  NotText,       // a NUL byte: a binary file, or UTF-16 text
  InvalidUtf8,   // a file with the UTF-8 byte-order mark holds bytes that are not UTF-8
  InvalidAnsi,   // bytes the ANSI code page leaves undefined
};

struct TAddressFileLines {
  std::vector<String> Lines;  // every line, empty ones included; none after an error
  TAddressFileError Error = TAddressFileError::None;
  size_t ErrorLine = 0;  // 1-based, for the errors of one line
  bool Ok() const { return Error == TAddressFileError::None; }
};

// The text of the file split into lines at CR LF, LF or CR. The encoding: UTF-8 when the
// file starts with its byte-order mark or when every byte sequence is valid UTF-8, else the
// system's ANSI code page (a file written on this system needs no mark to be read right,
// while files from the other system read as they were written).
TAddressFileLines SplitAddressFileText(std::string_view bytes, const TAddressFileLimits& limits);
TAddressFileLines ReadAddressFileLines(const String& path, const TAddressFileLimits& limits);

// The message that tells the user why the file was refused (UTF-8, "\r" between lines).
std::string AddressFileErrorMessage(const TAddressFileLines& result, const String& path,
                                    const TAddressFileLimits& limits);

}  // namespace qlx

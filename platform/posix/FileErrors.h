// How the POSIX backend turns errno values into the program's file errors. Internal.
#pragma once

#include "platform/Files.h"

namespace qlx::platform::posix {

FileError FileErrorFromErrno(int code);

inline void SetError(FileError* error, FileError value) {
  if (error) *error = value;
}

}  // namespace qlx::platform::posix

// Builds a compound file (the structured storage that Word binary documents live in) in
// memory: named streams of the root storage, small ones packed into the mini stream, with the
// allocation tables, the directory and the header laid out as the reader beside it expects.
// The whole file is produced at once, so a failed save never leaves half a storage behind.
#pragma once

#include "platform/Types.h"

#include <string_view>
#include <vector>

namespace qlx {

class TCompoundFileWriter {
 public:
  // Adds or replaces the stream `name` (ASCII or control characters, at most 31 units).
  void SetStream(std::string_view name, Bytes data);
  // The stream's bytes so far, created empty on first use; writers fill it in place.
  Bytes& Stream(std::string_view name);
  bool HasStream(std::string_view name) const;

  // The complete file: header, sectors of the streams, mini stream, allocation tables and
  // directory (512-byte sectors).
  Bytes Build() const;

 private:
  struct TStream {
    std::string Name;
    Bytes Data;
  };
  std::vector<TStream> Streams;
};

}  // namespace qlx

// The directory of a zip package and the extraction of one small named part: what the format
// tests need to tell a DOCX from an ODT package by its content. Every offset and size comes
// from the file and is checked against the file before it is used; Zip64 packages are not
// read (no document part of the formats we read needs them for detection).
#pragma once

#include "engine/readers/ProbeInput.h"
#include "platform/Types.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qlx {

struct TZipEntry {
  std::string Name;  // as stored: '/' separates folders
  uint16_t Method = 0;  // 0 stored, 8 deflated
  uint32_t CompressedSize = 0;
  uint32_t Size = 0;
  uint32_t LocalHeaderOffset = 0;
};

class TZipDirectory {
 public:
  // Reads the central directory; nullopt when the input is not a zip package we can read.
  static std::optional<TZipDirectory> Read(const TProbeInput& input);

  const std::vector<TZipEntry>& Entries() const { return Items; }
  const TZipEntry* Find(std::string_view name) const;
  // The bytes of a part, when it exists, is stored or deflated, and is at most `maxSize`
  // bytes long; nullopt otherwise (also when its data are damaged).
  std::optional<Bytes> Extract(const TProbeInput& input, std::string_view name, uint32_t maxSize) const;

 private:
  std::vector<TZipEntry> Items;
};

// A zip package starts with a local file header.
bool HasZipLocalHeaderSignature(std::string_view head);

}  // namespace qlx

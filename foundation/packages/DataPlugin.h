// Data plugins: read-only container files of named elements (a 4-byte signature, then
// size-prefixed elements whose data may hold further elements). The sound schemes keep one
// element per sound in them. Listing reads only names and offsets; element data is read
// from the open file when it is asked for.
#pragma once

#include "platform/FileHandle.h"
#include "platform/Types.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace qlx {

class TDataPlugin;

class TDPElement {
 public:
  Bytes Name;
  uint8_t Kind = 0;         // kept with the element, not interpreted by the container
  uint64_t DataStart = 0;   // offset of the first data byte in the file
  uint64_t DataEnd = 0;     // offset of the byte after the data
  const TDataPlugin* Plugin = nullptr;

  uint64_t DataSize() const { return DataEnd - DataStart; }
  // Reads up to `count` data bytes from `offset` within the data (for readers that stream
  // it, such as a decompressor); the number read, 0 past the end or on a read error.
  size_t ReadDataAt(uint64_t offset, void* buffer, size_t count) const;
  // Reads the whole data into `buffer`, which holds DataSize() bytes; the number read.
  size_t ReadData(void* buffer) const;
  // The whole data; empty when it cannot be read.
  Bytes ReadDataAsString() const;
};

class TDPElementList {
 public:
  // Lists the elements found in [first, end) of the plugin's file. nullopt when an element
  // is cut off, claims a negative size, or runs past `end`.
  static std::optional<TDPElementList> Create(uint64_t first, uint64_t end, const TDataPlugin& plugin);
  // The elements held in an element's data.
  static std::optional<TDPElementList> Nested(const TDPElement& element);

  // The first element whose name is exactly `name` (case counts); null when none.
  const TDPElement* FindByName(std::string_view name) const;
  // The data of the named element, or `fallback` when there is none.
  Bytes ReadString(std::string_view name, std::string_view fallback) const;

  const std::vector<TDPElement>& Elements() const { return Items; }

 private:
  std::vector<TDPElement> Items;
};

class TDataPlugin {
 public:
  TDataPlugin() = default;
  TDataPlugin(const TDataPlugin&) = delete;  // elements point back at their plugin
  TDataPlugin& operator=(const TDataPlugin&) = delete;

  // Opens the file (others may read it but not write it), checks the signature and lists
  // the top-level elements. A failure is shown to the user ("Cannot open file ..." or
  // "... is not a valid data plugin.") and gives false.
  bool Open(const String& path, uint32_t signature);
  // The same for a container already in memory; `path` names it in messages.
  bool OpenBytes(const String& path, Bytes bytes, uint32_t signature);

  const String& Path() const { return FilePath; }
  uint64_t Size() const { return Length; }
  // The top-level elements; empty until Open succeeds.
  const TDPElementList& Elements() const { return TopLevel; }

  // Reads up to `count` bytes at `offset`; nullopt on a read error.
  std::optional<size_t> ReadAt(uint64_t offset, void* buffer, size_t count) const;

 private:
  bool ListTopLevel(uint32_t signature);

  String FilePath;
  platform::TFileHandle File;
  std::optional<Bytes> Memory;  // set when the container came from memory
  uint64_t Length = 0;
  TDPElementList TopLevel;
};

// The path as given when that file exists; otherwise the file of the same name in the
// user's documents folder when that exists; otherwise the path as given.
String ResolveDataPluginPath(const String& path);
String ResolveDataPluginPath(const String& path, const String& documentsFolder);

}  // namespace qlx

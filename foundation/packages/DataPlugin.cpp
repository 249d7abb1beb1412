/*
 * Opens a container from disk or from memory, checks its signature and turns its bytes into a list
 * of named elements. Both ways of opening record the source and its length, then share one listing
 * step that walks the size-prefixed records from byte 4 to the end. Elements keep only offsets and
 * a pointer to their plugin, so the plugin must outlive them, and later data reads go back through
 * it. The path functions at the end choose which file to open.
 */
#include "foundation/packages/DataPlugin.h"

#include "foundation/environment/AppFolders.h"
#include "foundation/forms/MessageDialogs.h"
#include "platform/Files.h"

#include <algorithm>
#include <cstring>

namespace qlx {

namespace {

constexpr char CannotOpenMessage[] = "Cannot open file \"%s\".";
constexpr char NotValidMessage[] = "File \"%s\" is not a valid data plugin.";

// Size field, kind byte and name length byte.
constexpr uint64_t ElementHeaderSize = 6;

// Treats a short read like a failed one, so callers never parse a partly filled buffer.
bool ReadExactly(const TDataPlugin& plugin, uint64_t offset, void* buffer, size_t count) {
  const auto read = plugin.ReadAt(offset, buffer, count);
  return read && *read == count;
}

}  // namespace

// ---- Elements -------------------------------------------------------------------------------

size_t TDPElement::ReadDataAt(uint64_t offset, void* buffer, size_t count) const {
  // This test comes first because the subtraction below would wrap for an offset past the end.
  // With 10 data bytes, offset 8 and count 5, only 2 bytes are asked for.
  if (!Plugin || offset >= DataSize()) return 0;
  const size_t wanted = static_cast<size_t>(std::min<uint64_t>(count, DataSize() - offset));
  return Plugin->ReadAt(DataStart + offset, buffer, wanted).value_or(0);
}

size_t TDPElement::ReadData(void* buffer) const { return ReadDataAt(0, buffer, static_cast<size_t>(DataSize())); }

Bytes TDPElement::ReadDataAsString() const {
  // The size was checked against the file when the element was listed, so this allocates
  // no more than the file holds.
  Bytes data(static_cast<size_t>(DataSize()), '\0');
  // A short read gives an empty result rather than data padded with zeros.
  if (ReadData(data.data()) != data.size()) return {};
  return data;
}

std::optional<TDPElementList> TDPElementList::Create(uint64_t first, uint64_t end, const TDataPlugin& plugin) {
  // With first <= end, the unsigned end - at below cannot wrap. An empty range gives an empty
  // list, not a failure.
  if (end > plugin.Size() || first > end) return std::nullopt;
  TDPElementList list;
  uint64_t at = first;
  while (at < end) {
    // Every element must lie wholly inside the range: a size that is negative, too small
    // for its own kind and name bytes, or that runs past the end would otherwise send the
    // walk backwards or outside the file.
    if (end - at < ElementHeaderSize) return std::nullopt;
    uint8_t head[ElementHeaderSize];
    if (!ReadExactly(plugin, at, head, sizeof head)) return std::nullopt;
    // The size is stored low byte first and read as signed.
    const int32_t size = static_cast<int32_t>(uint32_t{head[0]} | uint32_t{head[1]} << 8 | uint32_t{head[2]} << 16 |
                                              uint32_t{head[3]} << 24);
    const uint8_t nameLength = head[5];
    // The size counts the kind byte, the length byte, the name and the data, but not its own four
    // bytes. A negative size fails the first test, before the cast could make it huge.
    if (size < 2 + nameLength || static_cast<uint64_t>(size) > end - at - 4) return std::nullopt;

    TDPElement element;
    element.Kind = head[4];
    element.Name.resize(nameLength);
    if (!ReadExactly(plugin, at + ElementHeaderSize, element.Name.data(), nameLength)) return std::nullopt;
    // For a size of 10 and a 3-byte name, the data runs from at + 9 to at + 14, where the next
    // element starts.
    element.DataStart = at + ElementHeaderSize + nameLength;
    element.DataEnd = at + 4 + static_cast<uint64_t>(size);
    element.Plugin = &plugin;
    list.Items.push_back(std::move(element));
    at += 4 + static_cast<uint64_t>(size);
  }
  return list;
}

std::optional<TDPElementList> TDPElementList::Nested(const TDPElement& element) {
  if (!element.Plugin) return std::nullopt;
  return Create(element.DataStart, element.DataEnd, *element.Plugin);
}

const TDPElement* TDPElementList::FindByName(std::string_view name) const {
  // When names repeat, the first in file order wins.
  const auto found = std::find_if(Items.begin(), Items.end(), [&](const TDPElement& e) { return e.Name == name; });
  return found == Items.end() ? nullptr : &*found;
}

Bytes TDPElementList::ReadString(std::string_view name, std::string_view fallback) const {
  const TDPElement* element = FindByName(name);
  // The fallback stands in only for a missing element; one that is present but empty or unreadable
  // gives an empty result.
  return element ? element->ReadDataAsString() : Bytes(fallback);
}

// ---- Plugin ---------------------------------------------------------------------------------

std::optional<size_t> TDataPlugin::ReadAt(uint64_t offset, void* buffer, size_t count) const {
  // Memory takes precedence over the file, so Open must reset it.
  if (Memory) {
    if (offset >= Memory->size()) return size_t{0};
    const size_t n = static_cast<size_t>(std::min<uint64_t>(count, Memory->size() - offset));
    std::memcpy(buffer, Memory->data() + offset, n);
    return n;
  }
  if (!File.IsOpen()) return std::nullopt;
  return File.ReadAt(offset, buffer, count);
}

bool TDataPlugin::ListTopLevel(uint32_t signature) {
  uint8_t head[4];
  bool valid = ReadExactly(*this, 0, head, sizeof head) &&
               (uint32_t{head[0]} | uint32_t{head[1]} << 8 | uint32_t{head[2]} << 16 | uint32_t{head[3]} << 24) ==
                   signature;
  if (valid) {
    // Length must be set before this call, because Create checks the range against Size().
    auto list = TDPElementList::Create(4, Length, *this);
    valid = list.has_value();
    if (valid) TopLevel = std::move(*list);
  }
  if (!valid) {
    TopLevel = {};
    ShowErrorFmtW(NotValidMessage, FilePath);
  }
  return valid;
}

bool TDataPlugin::Open(const String& path, uint32_t signature) {
  FilePath = path;
  Memory.reset();
  TopLevel = {};
  File = platform::TFileHandle::Open(path, platform::FileAccess::Read, platform::FileShare::DenyWriters);
  const auto size = File.IsOpen() ? File.Size() : std::nullopt;
  if (!size) {
    File.Close();
    ShowErrorFmtW(CannotOpenMessage, path);
    return false;
  }
  Length = *size;
  return ListTopLevel(signature);
}

bool TDataPlugin::OpenBytes(const String& path, Bytes bytes, uint32_t signature) {
  FilePath = path;
  File.Close();
  // The length is taken before the bytes are moved away.
  Length = bytes.size();
  Memory = std::move(bytes);
  TopLevel = {};
  return ListTopLevel(signature);
}

// ---- Paths ----------------------------------------------------------------------------------

String ResolveDataPluginPath(const String& path, const String& documentsFolder) {
  if (path.empty() || platform::FileExists(path)) return path;
  const size_t slash = path.find_last_of(u'/');
  const String name = slash == String::npos ? path : path.substr(slash + 1);
  // The name is empty when the path ends in a slash, which leaves nothing to look for.
  if (name.empty() || documentsFolder.empty()) return path;
  String candidate = documentsFolder;
  if (candidate.back() != u'/') candidate += u'/';
  candidate += name;
  return platform::FileExists(candidate) ? candidate : path;
}

String ResolveDataPluginPath(const String& path) {
  // Tested here as well, so the user folder is looked up only when the path itself does not exist.
  if (path.empty() || platform::FileExists(path)) return path;
  return ResolveDataPluginPath(path, GetAppFolder(TAppFolder::UserFolder));
}

}  // namespace qlx

/*
 * Converts two maps keyed by document path to compact hex text for the settings and back. Saving
 * packs a map into bytes, then compresses and hex-encodes them; loading runs the same steps in
 * reverse. Paths are stored relative to the entry before, so writer and reader must keep the same
 * `previous` text and go through the entries in order. Loading yields both lists or neither, and
 * pruning drops entries whose file is gone or whose writing record is too old.
 */
#include "foundation/settings/DocumentDataBlobs.h"

#include "foundation/text/HexBytes.h"
#include "foundation/settings/RelocatablePaths.h"
#include "foundation/settings/SettingsStorage.h"
#include "foundation/packages/ZlibInflate.h"
#include "platform/Files.h"
#include "platform/Unicode.h"

#include <zlib.h>

#include <algorithm>

namespace qlx {

namespace {

constexpr uint16_t kWritingRecordSize = 12;
// The longest prefix gives code 13 + 18 = 31, the last one below the space character, so a code is
// not mistaken for printable text. A single shared character is not worth coding, as the code
// itself takes one.
constexpr size_t kMaxSharedPrefix = 18;
constexpr size_t kMinSharedPrefix = 2;
constexpr char16_t kPrefixCodeBase = 13;
// Far more than any settings file holds; an inflating stream stops here.
constexpr size_t kMaxInflatedSize = 64u << 20;

void PutInt32(Bytes& out, int32_t value) {
  for (int k = 0; k < 4; ++k) out.push_back(static_cast<char>(static_cast<uint32_t>(value) >> (8 * k)));
}

// Reads the packed form front to back; every read checks what is left.
class TReader {
 public:
  explicit TReader(std::string_view bytes) : Bytes_(bytes) {}
  bool AtEnd() const { return Position_ == Bytes_.size(); }
  // On failure the position stays where it was. The view returned points into the reader's input,
  // which must outlive it.
  bool Take(size_t count, std::string_view* out) {
    if (Bytes_.size() - Position_ < count) return false;
    *out = Bytes_.substr(Position_, count);
    Position_ += count;
    return true;
  }
  // Little-endian, matching PutInt32; width may be at most 4, the size of the result.
  bool Int(size_t width, uint32_t* value) {
    std::string_view bytes;
    if (!Take(width, &bytes)) return false;
    *value = 0;
    for (size_t k = 0; k < width; ++k) *value |= static_cast<uint32_t>(static_cast<uint8_t>(bytes[k])) << (8 * k);
    return true;
  }

 private:
  std::string_view Bytes_;
  size_t Position_ = 0;
};

// The path text of an entry: relocatable, its prefix shared with the previous entry's
// replaced by one character whose code tells the shared length.
String FrontCode(const String& path, const String& previous) {
  // After "Books/one.txt", the path "Books/two.txt" shares 6 characters and becomes code 19
  // followed by "two.txt".
  const size_t limit = std::min({path.size(), previous.size(), kMaxSharedPrefix});
  size_t shared = 0;
  while (shared < limit && path[shared] == previous[shared]) ++shared;
  if (shared < kMinSharedPrefix) return path;
  return static_cast<char16_t>(shared + kPrefixCodeBase) + path.substr(shared);
}

String ExpandFrontCode(const String& coded, const String& previous) {
  if (coded.empty() || coded[0] < 14 || coded[0] > 31) return coded;
  // Code 19 means 19 - 13 = 6 characters. The minimum guards against damaged data that claims more
  // than the previous path has.
  const size_t shared = std::min<size_t>(coded[0] - kPrefixCodeBase, previous.size());
  return previous.substr(0, shared) + coded.substr(1);
}

// Writes the entry's path; false when its text does not fit the 8-bit length (the entry is
// then left out rather than stored cut short).
bool PutPath(Bytes& out, const String& path, String& previous) {
  const String relocatable = MakeRelocatablePath(path);
  const Bytes text = platform::Utf16ToUtf8(FrontCode(relocatable, previous));
  // The limit applies to UTF-8 bytes after prefix coding, not to the characters of the full path.
  if (text.size() > 255) return false;
  out.push_back(static_cast<char>(text.size()));
  out += text;
  // Updated only once the entry is written: the reader never sees a skipped path, so the next one
  // must not be coded against it.
  previous = relocatable;
  return true;
}

bool TakePath(TReader& reader, String& previous, String* path) {
  uint32_t length = 0;
  std::string_view text;
  if (!reader.Int(1, &length) || !reader.Take(length, &text)) return false;
  // `previous` keeps the relocatable form, because that is what the writer compared; the caller
  // gets the expanded path.
  previous = ExpandFrontCode(platform::Utf8ToUtf16(text), previous);
  *path = ExpandRelocatablePath(previous);
  return true;
}

}  // namespace

Bytes PackEbookMeta(const std::map<String, Bytes>& list) {
  Bytes out;
  String previous;
  // The map's sorted order puts similar paths next to each other, which is what makes prefix
  // coding pay.
  for (const auto& [path, data] : list) {
    if (!PutPath(out, path, previous)) continue;
    PutInt32(out, static_cast<int32_t>(data.size()));
    out += data;
  }
  return out;
}

Bytes PackWritingData(const std::map<String, TWritingRecord>& list) {
  Bytes out;
  // The record size comes first, even for an empty list, and lets a reader step over fields it
  // does not know.
  out.push_back(static_cast<char>(kWritingRecordSize & 0xFF));
  out.push_back(static_cast<char>(kWritingRecordSize >> 8));
  String previous;
  for (const auto& [path, record] : list) {
    if (!PutPath(out, path, previous)) continue;
    PutInt32(out, record.SecondsWriting);
    PutInt32(out, record.Counter);
    PutInt32(out, record.LastUpdate);
  }
  return out;
}

std::optional<std::map<String, Bytes>> UnpackEbookMeta(std::string_view bytes) {
  std::map<String, Bytes> list;
  TReader reader(bytes);
  String previous;
  while (!reader.AtEnd()) {
    String path;
    uint32_t length = 0;
    std::string_view data;
    // One truncated entry rejects the whole list, so the caller never gets part of it. If a path
    // occurs twice, the later data wins.
    if (!TakePath(reader, previous, &path) || !reader.Int(4, &length) || !reader.Take(length, &data))
      return std::nullopt;
    list[path] = Bytes(data);
  }
  return list;
}

std::optional<std::map<String, TWritingRecord>> UnpackWritingData(std::string_view bytes) {
  std::map<String, TWritingRecord> list;
  TReader reader(bytes);
  uint32_t recordSize = 0;
  // Empty input means no data and is accepted, although it lacks the size field that the next
  // check demands.
  if (bytes.empty()) return list;
  if (!reader.Int(2, &recordSize) || recordSize < kWritingRecordSize) return std::nullopt;
  String previous;
  while (!reader.AtEnd()) {
    String path;
    std::string_view record;
    if (!TakePath(reader, previous, &path) || !reader.Take(recordSize, &record)) return std::nullopt;
    // Only the first 12 bytes are ours; a newer writer may append more.
    TReader fields(record);
    uint32_t seconds = 0, counter = 0, day = 0;
    // The results need no check, as the record has at least 12 bytes. With a stored size of 16,
    // the last 4 are skipped.
    fields.Int(4, &seconds), fields.Int(4, &counter), fields.Int(4, &day);
    list[path] = {static_cast<int32_t>(seconds), static_cast<int32_t>(counter), static_cast<int32_t>(day)};
  }
  return list;
}

Bytes EncodeDocumentDataBlob(std::string_view packed) {
  // `size` goes in as the worst-case capacity and comes back as the real length, so only that many
  // bytes are turned into hex.
  uLongf size = compressBound(static_cast<uLong>(packed.size()));
  Bytes compressed(size, '\0');
  if (compress2(reinterpret_cast<Bytef*>(compressed.data()), &size, reinterpret_cast<const Bytef*>(packed.data()),
                static_cast<uLong>(packed.size()), Z_DEFAULT_COMPRESSION) != Z_OK)
    return {};
  return BytesToHex(compressed.data(), size);
}

std::optional<Bytes> DecodeDocumentDataBlob(std::string_view hexText) {
  if (hexText.empty()) return Bytes();
  const std::vector<uint8_t> compressed = HexToBytes(hexText);
  return InflateZlibStream(std::string_view(reinterpret_cast<const char*>(compressed.data()), compressed.size()),
                           kMaxInflatedSize);
}

TDocumentDataLists LoadDocumentData(std::string_view ebookMetaText, std::string_view writingDataText) {
  TDocumentDataLists lists;
  const std::optional<Bytes> ebook = DecodeDocumentDataBlob(ebookMetaText);
  const std::optional<Bytes> writing = DecodeDocumentDataBlob(writingDataText);
  // Nothing is moved into `lists` until both texts have decoded and unpacked, so a fault in either
  // leaves both lists empty.
  if (!ebook || !writing) return lists;
  auto ebookList = UnpackEbookMeta(*ebook);
  auto writingList = UnpackWritingData(*writing);
  if (!ebookList || !writingList) return lists;
  lists.EbookMeta = std::move(*ebookList);
  lists.WritingData = std::move(*writingList);
  return lists;
}

void PruneDocumentData(TDocumentDataLists& lists, int32_t today) {
  auto gone = [](const String& path) { return path != kScratchDocumentName && !platform::FileExists(path); };
  std::erase_if(lists.EbookMeta, [&](const auto& entry) { return gone(entry.first); });
  std::erase_if(lists.WritingData, [&](const auto& entry) {
    // The scratch document is exempt from the file check but not from the age limit. Subtracting
    // in 64 bits avoids overflow with extreme stored days; a day in the future gives a negative
    // age.
    return gone(entry.first) || static_cast<int64_t>(today) - entry.second.LastUpdate >= kWritingDataMaxAge;
  });
}

}  // namespace qlx

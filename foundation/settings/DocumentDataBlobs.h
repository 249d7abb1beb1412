// Per-document data kept in the settings: the eBook data of a document ("EbookMeta") and its
// writing statistics ("WritingData"). Each is a list of document paths, sorted, every path
// carrying its data; it is stored as hex text of a zlib stream whose paths are relocatable,
// front-coded against the previous path and encoded as UTF-8.
#pragma once

#include "platform/Types.h"

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string_view>

namespace qlx {

// The writing statistics of one document.
struct TWritingRecord {
  int32_t SecondsWriting = 0;
  int32_t Counter = 0;    // kept by the document
  int32_t LastUpdate = 0;  // day count of the last update
  friend bool operator==(const TWritingRecord&, const TWritingRecord&) = default;
};

struct TDocumentDataLists {
  std::map<String, Bytes> EbookMeta;                // list 0
  std::map<String, TWritingRecord> WritingData;     // list 1
};

// The scratch document keeps its data although no file of that name exists.
inline constexpr const char16_t* kScratchDocumentName = u"Scrapo Bank";
// Writing statistics not updated for this many days are dropped at save.
inline constexpr int32_t kWritingDataMaxAge = 181;

// The uncompressed forms. Unpacking stops with nullopt at the first inconsistency.
Bytes PackEbookMeta(const std::map<String, Bytes>& list);
Bytes PackWritingData(const std::map<String, TWritingRecord>& list);
std::optional<std::map<String, Bytes>> UnpackEbookMeta(std::string_view bytes);
std::optional<std::map<String, TWritingRecord>> UnpackWritingData(std::string_view bytes);

// The stored hex text of the compressed forms ("" for an empty list).
Bytes EncodeDocumentDataBlob(std::string_view packed);
// nullopt when the text is not hex of a zlib stream, or the stream inflates beyond a cap.
std::optional<Bytes> DecodeDocumentDataBlob(std::string_view hexText);

// Reads both lists from their stored texts; a failure in either empties both.
TDocumentDataLists LoadDocumentData(std::string_view ebookMetaText, std::string_view writingDataText);
// Drops entries of documents that no longer exist (except the scratch document) and writing
// statistics `kWritingDataMaxAge` or more days old.
void PruneDocumentData(TDocumentDataLists& lists, int32_t today);

}  // namespace qlx

// Reading the drawing records that Word binary files keep their pictures and shapes in: a
// bounds-checked record walk, the property tables of a shape, the drawing group of a
// document (its picture store and every shape with its properties) and the decoding of a
// stored picture (blip) into the bytes and kind the document model keeps.
#pragma once

#include "engine/model/shapes/DocGraphic.h"
#include "platform/Types.h"

#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace qlx {

struct TArtRecord {
  uint16_t Version = 0;
  uint16_t Instance = 0;
  uint16_t Type = 0;
  std::string_view Body;  // the bytes after the header, as long as the header says
};

// The record at `at` of `data`; nullopt when its header or its body would leave `data`.
std::optional<TArtRecord> ArtRecordAt(std::string_view data, uint64_t at);

// Calls `onRecord` for each record that follows the other from the start of `data`, until
// the data ends, a record overruns it, or `onRecord` returns false.
template <typename F>
void ForEachArtRecord(std::string_view data, F&& onRecord) {
  uint64_t at = 0;
  while (at < data.size()) {
    const std::optional<TArtRecord> record = ArtRecordAt(data, at);
    if (!record || !onRecord(*record)) return;
    at += 8 + record->Body.size();
  }
}

// One entry of a property table: the id with its blip and complex flags, its value, and
// for a complex property its data.
struct TArtProperty {
  uint16_t Id = 0;
  uint32_t Value = 0;
  std::string_view Complex;
  uint16_t Key() const;  // the id without its flags
  bool IsBlip() const;
  bool IsComplex() const;
};

// The entries of a property table record body. A complex entry whose data would leave the
// record ends the table.
std::vector<TArtProperty> ReadArtProperties(std::string_view body);

// A shape of the drawing group: its id, its type, where it stands among all the shapes
// (its drawing order) and the properties of its property tables.
struct TArtShape {
  uint32_t Spid = 0;
  uint16_t Type = 0;
  int32_t Ordinal = 0;
  std::vector<TArtProperty> Props;
};

// The drawing group of a document: the picture store entries (their record bodies) in
// order, and the shapes of every drawing.
struct TArtDrawingGroup {
  std::vector<std::string_view> StoreEntries;
  std::vector<TArtShape> Shapes;
};
TArtDrawingGroup ParseArtDrawingGroup(std::string_view data);

// A decoded stored picture.
struct TArtPicture {
  TPictureKind Kind = TPictureKind::None;
  bool Wmf = false;  // a metafile picture in the Windows metafile format rather than EMF
  Bytes Data;
};
enum class TArtPictureResult : uint8_t { Picture, NoPicture, Damaged };

// Decodes the blip record that begins `space`, the bytes set aside for it. The picture's
// bytes run to the end of that space, which may be longer than the record says (some
// writers count only the picture bytes in the record's length). A compressed metafile
// that does not inflate is Damaged; a record of another kind, a bitmap that does not
// decode, or a record that overruns its space give NoPicture.
TArtPictureResult DecodeArtBlip(std::string_view space, TArtPicture& picture);

// The picture store entry's parts: the size of its blip, where the blip lies in the
// delay stream (0 for one that follows the entry) and the bytes after the entry's header
// and name, where an embedded blip is.
struct TArtStoreEntry {
  uint32_t Size = 0;
  uint32_t DelayOffset = 0;
  std::string_view Embedded;
};
std::optional<TArtStoreEntry> ReadArtStoreEntry(std::string_view body);

}  // namespace qlx

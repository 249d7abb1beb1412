/*
 * Holds the data file as one byte string and finds records by walking it from the front. Loading
 * cuts the string back to whole records, which the later walks and edits build on. Writing a
 * record changes memory only; Save puts the whole string on disk. LoadDataFiles creates the shared
 * instance and must run before anything uses it.
 */
#include "foundation/settings/DataFile.h"

#include "foundation/environment/AppFolders.h"
#include "foundation/text/DateTimeFormatting.h"
#include "platform/DateTime.h"
#include "platform/Files.h"

#include <cstring>
#include <ctime>
#include <limits>

namespace qlx {

std::unique_ptr<TSysData> UserDataFile;
int UIScalePercent = 100;

namespace {

constexpr size_t kHeaderSize = 8;

// Each char goes through uint8_t first, since a signed char of 0x80 or more would spread ones into
// the higher bytes. The caller ensures that four bytes are there.
uint32_t ReadU32(const Bytes& data, size_t offset) {
  return static_cast<uint32_t>(static_cast<uint8_t>(data[offset])) |
         static_cast<uint32_t>(static_cast<uint8_t>(data[offset + 1])) << 8 |
         static_cast<uint32_t>(static_cast<uint8_t>(data[offset + 2])) << 16 |
         static_cast<uint32_t>(static_cast<uint8_t>(data[offset + 3])) << 24;
}

void AppendU32(Bytes& data, uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) data += static_cast<char>((value >> shift) & 0xFF);
}

// The record length as stored: a signed 32-bit count.
int32_t LengthAt(const Bytes& data, size_t offset) { return static_cast<int32_t>(ReadU32(data, offset + 4)); }

}  // namespace

void TSysData::Load() {
  const auto bytes = platform::ReadWholeFile(Path);
  LoadFromBytes(bytes ? std::string_view(*bytes) : std::string_view());
}

void TSysData::LoadFromBytes(std::string_view bytes) {
  Data.assign(bytes);
  DropMalformedTail();
}

void TSysData::DropMalformedTail() {
  size_t offset = 0;
  while (Data.size() - offset >= kHeaderSize) {
    const int32_t length = LengthAt(Data, offset);
    // Compared against what remains, so no claimed length is ever added or allocated.
    if (length < 0 || static_cast<uint64_t>(length) > Data.size() - offset - kHeaderSize) break;
    // With 20 bytes and a first record of length 4, the offset becomes 12. If the second header
    // then claims 5 bytes where 0 remain, the data is cut to 12.
    offset += kHeaderSize + static_cast<size_t>(length);
  }
  Data.resize(offset);
}

size_t TSysData::FindRecord(uint32_t id) const {
  size_t offset = 0;
  while (Data.size() - offset >= kHeaderSize) {
    const int32_t length = LengthAt(Data, offset);
    if (length < 0 || static_cast<uint64_t>(length) > Data.size() - offset - kHeaderSize) break;
    // Looking up 1 also finds a stored id of 0x101.
    if ((ReadU32(Data, offset) & 0xFF) == (id & 0xFF)) return offset;
    offset += kHeaderSize + static_cast<size_t>(length);
  }
  return Bytes::npos;
}

Bytes TSysData::ReadRecord(uint32_t id) const {
  const size_t offset = FindRecord(id);
  if (offset == Bytes::npos) return {};
  return Data.substr(offset + kHeaderSize, static_cast<size_t>(LengthAt(Data, offset)));
}

bool TSysData::WriteRecord(uint32_t id, std::string_view data) {
  // Leaving room for the header keeps the full record size within a signed 32-bit count.
  if (data.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max()) - kHeaderSize) return false;
  const size_t offset = FindRecord(id);
  if (offset != Bytes::npos) {
    const size_t length = static_cast<size_t>(LengthAt(Data, offset));
    if (length == data.size()) {
      Data.replace(offset + kHeaderSize, length, data);
      return true;
    }
    // Erasing shifts all later records, so offsets found earlier are void, and `data` must not
    // point into Buffer().
    Data.erase(offset, kHeaderSize + length);
  }
  AppendU32(Data, id);
  AppendU32(Data, static_cast<uint32_t>(data.size()));
  Data.append(data);
  return true;
}

double TSysData::GetTimeStamp() const {
  const Bytes record = ReadRecord(SysDataRecord::TimeStamp);
  if (record.size() != sizeof(double)) return 0;
  // The file is little-endian, as is every machine this program is built for.
  double value = 0;
  std::memcpy(&value, record.data(), sizeof value);
  return value;
}

bool TSysData::Save() {
  const double now = CurrentLocalDateTime();
  char stamp[sizeof now];
  std::memcpy(stamp, &now, sizeof now);
  // The stamp is part of the bytes written, so it is set first; it stays in memory even if the
  // replacement fails.
  WriteRecord(SysDataRecord::TimeStamp, std::string_view(stamp, sizeof stamp));
  return platform::ReplaceFileAtomically(Path, Data);
}

int ScalePercentFromRecord(std::string_view digits) {
  // Nine digits at most give 999999999, which fits an int, so the loop cannot overflow. "125"
  // gives 125, while "90", "200" and "12x" all give 100.
  if (digits.empty() || digits.size() > 9) return 100;
  int value = 0;
  for (const char c : digits) {
    if (c < '0' || c > '9') return 100;
    value = value * 10 + (c - '0');
  }
  return value < 100 || value > 150 ? 100 : value;
}

void LoadDataFiles(const String& folder) {
  UserDataFile = std::make_unique<TSysData>(folder + u"qlx.dat");
  UserDataFile->Load();
  UIScalePercent = ScalePercentFromRecord(UserDataFile->ReadRecord(SysDataRecord::UIScale));
}

void LoadDataFiles() { LoadDataFiles(GetAppFolder(TAppFolder::UserData)); }

double CurrentLocalDateTime() {
  return SerialFromDateTime(platform::LocalDateTimeOf(static_cast<int64_t>(std::time(nullptr))));
}

}  // namespace qlx

// The program's small binary data file "qlx.dat": values that must be known before the
// settings can be opened (where the user folder is, a requested move of it, the interface
// scaling). The file is a plain list of records [32-bit id][32-bit length][bytes], kept
// whole in memory and written back atomically.
#pragma once

#include "platform/Types.h"

#include <cstdint>
#include <memory>
#include <string_view>

namespace qlx {

// Record identifiers the program writes; only the low byte counts when one is looked up.
namespace SysDataRecord {
inline constexpr uint32_t TimeStamp = 1;        // 8-byte double: local days since 1899-12-30
inline constexpr uint32_t UserFolder = 6;       // the user folder as UTF-8; empty: the default
inline constexpr uint32_t RequestedFolder = 7;  // the user folder asked for in the options
inline constexpr uint32_t UIScale = 8;          // the interface scaling percentage, as digits
}  // namespace SysDataRecord

class TSysData {
 public:
  explicit TSysData(String path) : Path(std::move(path)) {}

  // Reads the whole file at Path (a missing or unreadable file gives no records) and drops
  // a damaged tail.
  void Load();
  // Takes `bytes` as the file's contents and drops a damaged tail.
  void LoadFromBytes(std::string_view bytes);

  // Keeps the longest prefix of whole records: the walk stops at the first record whose
  // header is cut off, whose length is negative or whose data runs past the end.
  void DropMalformedTail();

  // The data of the first record whose id has the given low byte; empty when none.
  Bytes ReadRecord(uint32_t id) const;
  bool HasRecord(uint32_t id) const { return FindRecord(id) != Bytes::npos; }
  // Overwrites the record in place when the length is unchanged; otherwise removes it and
  // appends the new record at the end. Data longer than a 32-bit length can hold is refused.
  bool WriteRecord(uint32_t id, std::string_view data);

  // Record 1 as a date-time when it has exactly 8 bytes, else 0.
  double GetTimeStamp() const;

  // Stamps record 1 with the current local date-time and replaces the file atomically; a
  // failure leaves the old file and returns false (callers ignore it, as the values stay in
  // memory for the run).
  bool Save();

  const Bytes& Buffer() const { return Data; }
  const String Path;

 private:
  // Offset of the first record whose id has the given low byte, or npos.
  size_t FindRecord(uint32_t id) const;

  Bytes Data;
};

// The loaded "qlx.dat" of the run (null before LoadDataFiles) and the interface scaling
// percentage it holds (100..150).
extern std::unique_ptr<TSysData> UserDataFile;
extern int UIScalePercent;

// Loads "qlx.dat" from `folder` (a path ending in "/"; by default the user data folder) into
// UserDataFile and works out UIScalePercent.
void LoadDataFiles(const String& folder);
void LoadDataFiles();

// The scaling percentage record 8 gives: 100 when absent, not a number or outside 100..150.
int ScalePercentFromRecord(std::string_view digits);

// The current local date and time as days since 1899-12-30 with the time as the fraction.
double CurrentLocalDateTime();

}  // namespace qlx

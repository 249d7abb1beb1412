// A stand-in for a full or failing disk on the save path, so that tests can make a save fail
// at any byte and check that the user's file survives. Installed for a scope; while none is
// installed, saves reach the disk unchanged.
#pragma once

#include <cstdint>
#include <limits>
#include <optional>

namespace qlx {

struct TDiskFullStandIn {
  // Bytes the new file may hold. A write that crosses the limit lands up to it and then
  // fails, as on a disk that fills up in the middle of a block.
  uint64_t Capacity = std::numeric_limits<uint64_t>::max();
  // The new file cannot be created at all.
  bool FailCreate = false;
  // The last step fails: the flush to the disk before the rename.
  bool FailCommit = false;
  // After this many failures the disk has room again (the user freed space and chose
  // Retry); negative: it stays full.
  int FailuresBeforeSpace = -1;
  // Failures so far (written by the save path, read by tests).
  int Failures = 0;
};

// Installs the stand-in for the lifetime of the scope; the previous one comes back after it.
class TScopedDiskFullStandIn {
 public:
  explicit TScopedDiskFullStandIn(const TDiskFullStandIn& standIn);
  ~TScopedDiskFullStandIn();
  TScopedDiskFullStandIn(const TScopedDiskFullStandIn&) = delete;
  TScopedDiskFullStandIn& operator=(const TScopedDiskFullStandIn&) = delete;

  TDiskFullStandIn& StandIn() { return Current; }

 private:
  TDiskFullStandIn Current;
  TDiskFullStandIn* Previous = nullptr;
};

// The stand-in in force, or null.
TDiskFullStandIn* ActiveDiskFullStandIn();

// How many of `count` bytes at `offset` of the new file may land; counts a failure when
// fewer than all. All of them while no stand-in is installed.
uint64_t BytesTheDiskTakes(uint64_t offset, uint64_t count);
// False (and a failure counted) when the stand-in makes this step fail.
bool DiskLetsCreate();
bool DiskLetsCommit();

}  // namespace qlx

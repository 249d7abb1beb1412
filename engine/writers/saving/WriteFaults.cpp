/*
 * Simulates a full disk through one global pointer: each query passes everything while it is null,
 * and otherwise applies the installed limits and counts refusals.
 */
#include "engine/writers/saving/WriteFaults.h"

namespace qlx {

namespace {

TDiskFullStandIn* Installed = nullptr;

// A failure may be the last one the stand-in allows: then the disk has room again.
void CountFailure(TDiskFullStandIn& standIn) {
  ++standIn.Failures;
  // With FailuresBeforeSpace at 2, the second failure lifts all limits, yet the call being counted
  // still fails.
  if (standIn.FailuresBeforeSpace >= 0 && standIn.Failures >= standIn.FailuresBeforeSpace) {
    standIn.Capacity = std::numeric_limits<uint64_t>::max();
    standIn.FailCreate = false;
    standIn.FailCommit = false;
  }
}

}  // namespace

TScopedDiskFullStandIn::TScopedDiskFullStandIn(const TDiskFullStandIn& standIn)
    : Current(standIn), Previous(Installed) {
  Installed = &Current;
}

// Nested scopes must end in reverse order, since each restores the pointer it found.
TScopedDiskFullStandIn::~TScopedDiskFullStandIn() { Installed = Previous; }

TDiskFullStandIn* ActiveDiskFullStandIn() { return Installed; }

uint64_t BytesTheDiskTakes(uint64_t offset, uint64_t count) {
  if (!Installed) return count;
  // Testing the offset first prevents unsigned wraparound; Capacity 100 and offset 80 leave room
  // for 20.
  const uint64_t room = offset >= Installed->Capacity ? 0 : Installed->Capacity - offset;
  if (count <= room) return count;
  CountFailure(*Installed);
  return room;
}

bool DiskLetsCreate() {
  if (!Installed || !Installed->FailCreate) return true;
  CountFailure(*Installed);
  return false;
}

bool DiskLetsCommit() {
  if (!Installed || !Installed->FailCommit) return true;
  CountFailure(*Installed);
  return false;
}

}  // namespace qlx

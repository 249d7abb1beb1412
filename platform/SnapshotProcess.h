// Work run on a copy of the program taken at one instant: a child process that starts with
// the whole memory of the program as it was (the kernel shares the pages and copies only
// what either side changes later), runs one piece of work and ends. Writing a long document
// from such a copy takes no time from the program and sees one moment of the document, however
// the program changes it meanwhile, without any lock on the engine's single-threaded state.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace qlx::platform {

enum class TSnapshotPriority : uint8_t { Background, Awaited };

class TSnapshotProcess {
 public:
  // The result of a child that did not end by itself (a signal, an escaping error); the
  // work's own results lie between 0 and 124.
  static constexpr int kDied = -1;

  // Starts the copy, which runs `work` and ends with its result: at a lower priority than
  // the program's, unless the program waits for the answer. The work must not reach the
  // display or any other peer the program shares with it: it reads the memory and writes
  // files or pipes. nullptr when no child could be made.
  static std::unique_ptr<TSnapshotProcess> Start(const std::function<int()>& work,
                                                 TSnapshotPriority priority = TSnapshotPriority::Background);
  // A child still running is ended and reaped.
  ~TSnapshotProcess();
  TSnapshotProcess(const TSnapshotProcess&) = delete;
  TSnapshotProcess& operator=(const TSnapshotProcess&) = delete;

  // The work's result once the child has ended (kDied when it did not end by itself);
  // nullopt while it runs. Never waits.
  std::optional<int> Poll();
  // Waits for the child to end and returns its result.
  int Wait();

 private:
  explicit TSnapshotProcess(int pid) : Pid(pid) {}
  std::optional<int> Reap(bool wait);

  int Pid = -1;
  std::optional<int> Result;
};

}  // namespace qlx::platform

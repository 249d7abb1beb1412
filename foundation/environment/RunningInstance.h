// One window for the user: a copy started with files to open or print hands them to a copy
// that already runs and ends. This unit holds both ends of that exchange apart from the
// transport: the starting copy's search and order of requests, and the rules by which a
// running copy answers each request.
#pragma once

#include "foundation/environment/CommandLine.h"
#include "platform/Types.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace qlx {

namespace InstanceCmd {
inline constexpr uint8_t Restore = 0;             // come to the front
inline constexpr uint8_t MayHandOver = 1;         // may I hand you files?
inline constexpr uint8_t OpenFile = 2;            // open the file
inline constexpr uint8_t PrintFile = 3;           // open, print and close the file
inline constexpr uint8_t IsMinimized = 4;         // are you minimised?
inline constexpr uint8_t Minimize = 5;            // minimise yourself
inline constexpr uint8_t StartedWithoutSettings = 6;  // started with "dls" and "dss"?
}  // namespace InstanceCmd

// A conversation with one running copy; nullopt: it hung up or did not answer.
class IInstancePeer {
 public:
  virtual ~IInstancePeer() = default;
  virtual std::optional<uint8_t> Ask(uint8_t command, const String& path) = 0;
};

// The running copies, in the order they are asked.
class IInstanceDirectory {
 public:
  virtual ~IInstanceDirectory() = default;
  virtual size_t Count() = 0;
  // Null when that copy cannot be reached (it ended meanwhile).
  virtual std::unique_ptr<IInstancePeer> Connect(size_t index) = 0;
};

// The copies of this user, found through their sockets.
std::unique_ptr<IInstanceDirectory> MakeLocalInstanceDirectory();

enum class TInstanceSearch : uint8_t {
  Any,                    // the first reachable copy
  AcceptingFiles,         // the first that answers yes to MayHandOver
  StartedWithoutSettings, // the first that answers yes to StartedWithoutSettings
};
std::unique_ptr<IInstancePeer> FindRunningInstance(IInstanceDirectory& directory, TInstanceSearch search);
size_t CountRunningInstances(IInstanceDirectory& directory);

// The starting copy: true when the files of the command line were handed over and this
// process must end. Never for a command line without files, with a document project among
// them, or printing with "pt" or "npd".
bool HandOverToRunningInstance(const TCmdLineResult& commandLine, IInstanceDirectory& directory);

// What a running copy knows when it answers.
struct TInstanceReceiverState {
  bool Refusing = false;            // ending, closing a failed document, or started to print
  bool MainWindowEnabled = true;    // no modal window open
  int32_t OpenDocuments = 0;
  bool ActiveDocInMouseAction = false;
  bool Minimized = false;
  bool StartedWithoutSettings = false;  // both "dls" and "dss" were given
};

// What a running copy does for the requests.
struct TInstanceReceiverActions {
  std::function<void()> Restore;
  std::function<void()> Minimize;
  std::function<bool(const String&)> OpenDocument;
  std::function<void()> PrintAndCloseActive;
};

// The answer to one request; opens, prints, restores or minimises through the actions.
// Files travel only as absolute paths of regular files; anything else is refused.
uint8_t AnswerInstanceRequest(uint8_t command, const String& path, const TInstanceReceiverState& state,
                              const TInstanceReceiverActions& actions);

}  // namespace qlx

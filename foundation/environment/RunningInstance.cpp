/*
 * Lets a starting copy pass its files to a running one, and decides how a running copy answers.
 * HandOverToRunningInstance first rules out the command lines this copy must handle itself, then
 * searches the directory for a peer that takes files and sends its requests over that same
 * connection. On the other side AnswerInstanceRequest turns a command byte and a path into a call
 * of an action and an answer byte, 1 for yes and 0 for no. The two sides meet only in the
 * InstanceCmd values, so the search and the rules work with any directory and peer, not just the
 * socket classes here.
 */
#include "foundation/environment/RunningInstance.h"

#include "platform/Files.h"
#include "platform/InstanceChannel.h"
#include "platform/Paths.h"

#include <algorithm>

namespace qlx {
namespace {

// Fewer than this many open documents leave room for handed-over files.
constexpr int32_t kHandOverDocumentLimit = 100;
// A copy that does not say within this time whether it takes files is passed over.
constexpr int kQuestionTimeoutMs = 5000;

class TSocketPeer final : public IInstancePeer {
 public:
  explicit TSocketPeer(std::unique_ptr<platform::TInstanceConnection> connection)
      : Connection(std::move(connection)) {}
  // Quick questions get the time limit so that one hung copy cannot hold up the search for long.
  std::optional<uint8_t> Ask(uint8_t command, const String& path) override {
    // Opening and printing may show dialogs there, so those answers are awaited.
    const bool mayTakeLong = command == InstanceCmd::OpenFile || command == InstanceCmd::PrintFile;
    return Connection->Ask({command, path}, mayTakeLong ? -1 : kQuestionTimeoutMs);
  }

 private:
  std::unique_ptr<platform::TInstanceConnection> Connection;
};

class TSocketDirectory final : public IInstanceDirectory {
 public:
  // The list of sockets is taken once, here. A copy that ends later stays in the count and shows
  // up as a null peer in Connect; without an instance folder the list is empty and no copy is
  // found.
  TSocketDirectory() {
    const String folder = platform::InstanceFolder();
    if (!folder.empty()) Sockets = platform::ListInstanceSockets(folder);
  }
  size_t Count() override { return Sockets.size(); }
  std::unique_ptr<IInstancePeer> Connect(size_t index) override {
    if (index >= Sockets.size()) return nullptr;
    auto connection = platform::TInstanceConnection::Connect(Sockets[index]);
    if (!connection) return nullptr;
    return std::make_unique<TSocketPeer>(std::move(connection));
  }

 private:
  std::vector<String> Sockets;
};

// No answer counts as a no, so a copy that hung up or timed out is passed over like one that
// declined.
bool AnswersYes(IInstancePeer& peer, uint8_t command) {
  const std::optional<uint8_t> answer = peer.Ask(command, {});
  return answer && *answer == 1;
}

// Only A to Z are folded, which is enough to match ".QDPR" with the ASCII extension.
bool IsDocumentProject(const String& file) {
  String extension = platform::ExtensionOf(file);
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c; });
  return extension == u".qdpr";
}

// 99 open documents still leave room and 100 do not. The mouse flag concerns the active document,
// so it is ignored when none is open.
bool MayTakeFiles(const TInstanceReceiverState& state) {
  return state.MainWindowEnabled && state.OpenDocuments < kHandOverDocumentLimit &&
         (state.OpenDocuments == 0 || !state.ActiveDocInMouseAction);
}

void RunInstanceAction(const std::function<void()>& action) {
  if (action) action();
}

}  // namespace

std::unique_ptr<IInstanceDirectory> MakeLocalInstanceDirectory() { return std::make_unique<TSocketDirectory>(); }

// The peer returned is the connection that gave the yes, so the caller goes on talking to the same
// copy. Connections to copies that declined are closed as the loop moves on.
std::unique_ptr<IInstancePeer> FindRunningInstance(IInstanceDirectory& directory, TInstanceSearch search) {
  for (size_t i = 0; i < directory.Count(); ++i) {
    std::unique_ptr<IInstancePeer> peer = directory.Connect(i);
    if (!peer) continue;
    switch (search) {
      case TInstanceSearch::Any:
        return peer;
      case TInstanceSearch::AcceptingFiles:
        if (AnswersYes(*peer, InstanceCmd::MayHandOver)) return peer;
        break;
      case TInstanceSearch::StartedWithoutSettings:
        if (AnswersYes(*peer, InstanceCmd::StartedWithoutSettings)) return peer;
        break;
    }
  }
  return nullptr;
}

size_t CountRunningInstances(IInstanceDirectory& directory) {
  size_t count = 0;
  // Each connection is a temporary and closes as soon as it has been counted.
  for (size_t i = 0; i < directory.Count(); ++i)
    if (directory.Connect(i)) ++count;
  return count;
}

bool HandOverToRunningInstance(const TCmdLineResult& commandLine, IInstanceDirectory& directory) {
  if (commandLine.Mode == TCmdLineMode::NoFiles) return false;
  const bool printing = commandLine.Mode == TCmdLineMode::Print;
  // Printing to a named printer or without the dialog is this copy's own job.
  if (printing && (commandLine.PrintTo || HasCmdLineSwitch(TCmdLineSwitch::NoPrintDialog))) return false;
  if (std::any_of(commandLine.Files.begin(), commandLine.Files.end(), IsDocumentProject)) return false;
  std::unique_ptr<IInstancePeer> peer = FindRunningInstance(directory, TInstanceSearch::AcceptingFiles);
  if (!peer) return false;
  // This must be asked before Restore, which brings the window up and would change the answer. It
  // decides whether the window is minimised again after printing.
  const bool wasMinimized = AnswersYes(*peer, InstanceCmd::IsMinimized);
  peer->Ask(InstanceCmd::Restore, {});
  for (const String& file : commandLine.Files)
    peer->Ask(printing ? InstanceCmd::PrintFile : InstanceCmd::OpenFile, file);
  if (printing && wasMinimized) peer->Ask(InstanceCmd::Minimize, {});
  return true;
}

uint8_t AnswerInstanceRequest(uint8_t command, const String& path, const TInstanceReceiverState& state,
                              const TInstanceReceiverActions& actions) {
  // While refusing, even MayHandOver gets 0, so a starting copy moves on to the next one.
  if (state.Refusing) return 0;
  switch (command) {
    case InstanceCmd::Restore:
      RunInstanceAction(actions.Restore);
      return 0;
    case InstanceCmd::MayHandOver:
      return MayTakeFiles(state) ? 1 : 0;
    case InstanceCmd::OpenFile:
    case InstanceCmd::PrintFile: {
      // Only a plain document file is opened: never a device, a pipe or a folder.
      if (!platform::IsAbsolutePath(path) || !platform::FileExists(path)) return 0;
      // An unset OpenDocument action counts as a failed opening.
      const bool opened = actions.OpenDocument && actions.OpenDocument(path);
      RunInstanceAction(actions.Restore);
      // PrintAndCloseActive works on whichever document is active. Running it after a failed
      // opening would print and close a document the user already had open.
      if (opened && command == InstanceCmd::PrintFile) RunInstanceAction(actions.PrintAndCloseActive);
      return opened ? 1 : 0;
    }
    case InstanceCmd::IsMinimized:
      return state.Minimized ? 1 : 0;
    case InstanceCmd::Minimize:
      RunInstanceAction(actions.Minimize);
      return 0;
    case InstanceCmd::StartedWithoutSettings:
      return state.StartedWithoutSettings ? 1 : 0;
    // An unknown command gets the same 0 as a no.
    default:
      return 0;
  }
}

}  // namespace qlx

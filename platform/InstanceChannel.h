// Running copies of the program find and talk to each other through local sockets in a
// folder of the user's runtime directory that only the user may enter. Each running copy
// listens on a socket of its own; a starting copy connects, asks short questions and hands
// over file names. A message is a command byte and an optional path, bounded in size, and
// each is answered with one byte. Connections from another user are closed unanswered.
#pragma once

#include "platform/Types.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace qlx::platform {

// The largest path a message carries, in UTF-8 bytes; a longer message is refused.
inline constexpr size_t kInstanceMessageLimit = 4096;

struct TInstanceRequest {
  uint8_t Command = 0;
  String Path;  // empty for commands without a file
};

// "$XDG_RUNTIME_DIR/quillora", created with mode 0700 when missing. Empty (no hand-over at
// all) without a runtime directory, or when the folder is a link, belongs to another user or
// can be entered by anyone else.
String InstanceFolder();
// The sockets of the other running copies in the folder (never this process's own), sorted
// by name.
std::vector<String> ListInstanceSockets(const String& folder);

// The sending side of one conversation with a running copy.
class TInstanceConnection {
 public:
  // Null when nothing listens there (a copy that ended without removing its socket) or the
  // listener belongs to another user.
  static std::unique_ptr<TInstanceConnection> Connect(const String& socketPath);
  ~TInstanceConnection();
  TInstanceConnection(const TInstanceConnection&) = delete;
  TInstanceConnection& operator=(const TInstanceConnection&) = delete;

  // Sends the request and waits for the answer; `timeoutMs` < 0 waits as long as it takes
  // (opening and printing a file may show dialogs there). Nullopt when the peer hung up,
  // refused the connection or did not answer in time.
  std::optional<uint8_t> Ask(const TInstanceRequest& request, int timeoutMs = -1);

 private:
  explicit TInstanceConnection(int descriptor) : Descriptor(descriptor) {}
  int Descriptor;
};

// The receiving side: the socket of this copy and the conversations on it.
class TInstanceListener {
 public:
  using THandler = std::function<uint8_t(const TInstanceRequest&)>;
  // Whether a peer of this user id may talk to us; the default accepts only our own user.
  using TPeerCheck = std::function<bool(uint32_t peerUid)>;
  static bool SameUserAsUs(uint32_t peerUid);

  // Listens on "instance-<process id>.sock" in the folder. Null when it cannot.
  static std::unique_ptr<TInstanceListener> Listen(const String& folder, THandler handler,
                                                   TPeerCheck peerCheck = SameUserAsUs);
  ~TInstanceListener();  // removes the socket
  TInstanceListener(const TInstanceListener&) = delete;
  TInstanceListener& operator=(const TInstanceListener&) = delete;

  int Descriptor() const { return ListenDescriptor; }
  const String& SocketPath() const { return Path; }
  // Accepts a waiting connection (returns at once when none waits) and answers its requests
  // until the peer closes or sends nothing for a few seconds. A peer of another user, or a
  // message over the limit, ends the conversation unanswered.
  void ServeWaitingConnection();

 private:
  TInstanceListener(int descriptor, String path, THandler handler, TPeerCheck peerCheck);
  int ListenDescriptor;
  String Path;
  THandler Handler;
  TPeerCheck PeerCheck;
};

}  // namespace qlx::platform

/*
 * Passes short requests between running processes of the same user over Unix sequenced-packet
 * sockets kept in a private folder under XDG_RUNTIME_DIR. A process that wants to be reached
 * listens there under a name made from its process id; another lists the sockets, connects to one
 * and asks. A request is one packet, the command byte followed by the path in UTF-8, and its
 * answer is a packet of one byte. Both ends take the other's user id from the kernel before the
 * first request is sent or read.
 */
#include "platform/InstanceChannel.h"

#include "platform/Unicode.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace qlx::platform {
namespace {

constexpr const char* kInstanceFolderName = "quillora";
constexpr const char* kSocketPrefix = "instance-";
constexpr const char* kSocketSuffix = ".sock";
// How long a conversation may pause between two requests before the receiver gives up.
constexpr int kConversationPauseMs = 5000;

// Process 4242 gets "instance-4242.sock". Listen binds this name and ListInstanceSockets leaves it
// out, so a process does not find itself.
std::string OwnSocketName() {
  return kSocketPrefix + std::to_string(static_cast<long>(getpid())) + kSocketSuffix;
}

bool FillSocketAddress(const std::string& path, sockaddr_un& address) {
  std::memset(&address, 0, sizeof address);
  address.sun_family = AF_UNIX;
  // The path must leave room for the terminating null, which the zero fill above supplies: with
  // Linux's 108-byte field, 107 bytes fit and 108 are refused.
  if (path.size() >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, path.data(), path.size());
  return true;
}

// The folder is usable only when it is a real folder of ours that no one else may enter.
bool IsPrivateFolder(const std::string& folder) {
  // lstat does not follow links, so a symbolic link is refused even when it leads to a suitable
  // folder. The mask rejects permission bits of group or others: 0700 passes, while 0750 leaves
  // 0050 and fails.
  struct stat info{};
  if (lstat(folder.c_str(), &info) != 0) return false;
  return S_ISDIR(info.st_mode) && info.st_uid == geteuid() && (info.st_mode & 0077) == 0;
}

std::optional<uint32_t> PeerUidOf(int descriptor) {
  ucred credentials{};
  socklen_t size = sizeof credentials;
  if (getsockopt(descriptor, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0 || size != sizeof credentials)
    return std::nullopt;
  return static_cast<uint32_t>(credentials.uid);
}

// A hang-up or socket error also counts as ready, and the recv that follows reports it. A wait
// interrupted by a signal starts again with the full timeout.
bool WaitReadable(int descriptor, int timeoutMs) {
  pollfd entry{descriptor, POLLIN, 0};
  for (;;) {
    const int ready = poll(&entry, 1, timeoutMs);
    if (ready > 0) return true;
    if (ready == 0 || errno != EINTR) return false;
  }
}

bool SendAll(int descriptor, const std::string& message) {
  for (;;) {
    // MSG_NOSIGNAL turns a write to a closed peer into an error; without it SIGPIPE could end the
    // process. A packet goes out whole or not at all, so there is no remainder to send.
    const ssize_t sent = send(descriptor, message.data(), message.size(), MSG_NOSIGNAL);
    if (sent == static_cast<ssize_t>(message.size())) return true;
    if (sent < 0 && errno == EINTR) continue;
    return false;
  }
}

// One whole message (sequenced packets keep their bounds); nullopt for the end of the
// conversation, a failure or a message longer than the limit.
std::optional<std::string> ReceiveMessage(int descriptor, int timeoutMs) {
  if (!WaitReadable(descriptor, timeoutMs)) return std::nullopt;
  std::string buffer(kInstanceMessageLimit + 2, '\0');
  for (;;) {
    // MSG_TRUNC returns the packet's real length even when the buffer was too small, so an
    // overlong message is detected and not taken for a shorter one. The largest valid message is
    // the limit plus one, for the command byte before the path.
    const ssize_t received = recv(descriptor, buffer.data(), buffer.size(), MSG_TRUNC);
    if (received < 0 && errno == EINTR) continue;
    if (received <= 0 || static_cast<size_t>(received) > kInstanceMessageLimit + 1) return std::nullopt;
    buffer.resize(static_cast<size_t>(received));
    return buffer;
  }
}

}  // namespace

String InstanceFolder() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (!runtime || runtime[0] != '/' || !IsPrivateFolder(runtime)) return {};
  const std::string folder = std::string(runtime) + "/" + kInstanceFolderName;
  // A folder that already exists is accepted here, because the check below looks at its owner and
  // mode in either case.
  if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return {};
  if (!IsPrivateFolder(folder)) return {};
  return Utf8ToUtf16(folder);
}

// Sockets are listed without trying them, so one left by an ended process may be among them;
// Connect then returns null. The order is that of the text: "instance-10.sock" comes before
// "instance-9.sock".
std::vector<String> ListInstanceSockets(const String& folder) {
  std::vector<String> sockets;
  const std::string folderBytes = Utf16ToUtf8(folder);
  DIR* directory = opendir(folderBytes.c_str());
  if (!directory) return sockets;
  const std::string ownName = OwnSocketName();
  while (const dirent* entry = readdir(directory)) {
    const std::string_view name = entry->d_name;
    if (!name.starts_with(kSocketPrefix) || !name.ends_with(kSocketSuffix) || name == ownName) continue;
    const std::string path = folderBytes + "/" + std::string(name);
    struct stat info{};
    if (lstat(path.c_str(), &info) == 0 && S_ISSOCK(info.st_mode) && info.st_uid == geteuid())
      sockets.push_back(Utf8ToUtf16(path));
  }
  closedir(directory);
  std::sort(sockets.begin(), sockets.end());
  return sockets;
}

std::unique_ptr<TInstanceConnection> TInstanceConnection::Connect(const String& socketPath) {
  sockaddr_un address;
  if (!FillSocketAddress(Utf16ToUtf8(socketPath), address)) return nullptr;
  const int descriptor = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
  if (descriptor < 0) return nullptr;
  // A failed connection and unreadable credentials both leave the peer empty, so they share the
  // close below with a peer of another user.
  const std::optional<uint32_t> peer =
      connect(descriptor, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0
          ? PeerUidOf(descriptor)
          : std::nullopt;
  // Only a copy run by this user hears our file names.
  if (!peer || *peer != geteuid()) {
    close(descriptor);
    return nullptr;
  }
  return std::unique_ptr<TInstanceConnection>(new TInstanceConnection(descriptor));
}

TInstanceConnection::~TInstanceConnection() { close(Descriptor); }

// One request and its answer, to be repeated on the same connection as needed. An answer of 0 is a
// real answer; nullopt means that none of the right form arrived.
std::optional<uint8_t> TInstanceConnection::Ask(const TInstanceRequest& request, int timeoutMs) {
  const std::string path = Utf16ToUtf8(request.Path);
  // Checked before sending, since the receiver ends the conversation on a message over the limit.
  if (path.size() > kInstanceMessageLimit) return std::nullopt;
  if (!SendAll(Descriptor, std::string(1, static_cast<char>(request.Command)) + path)) return std::nullopt;
  const std::optional<std::string> answer = ReceiveMessage(Descriptor, timeoutMs);
  if (!answer || answer->size() != 1) return std::nullopt;
  return static_cast<uint8_t>((*answer)[0]);
}

bool TInstanceListener::SameUserAsUs(uint32_t peerUid) { return peerUid == geteuid(); }

// Takes ownership of the bound descriptor and of the socket file at the path; the destructor
// releases both.
TInstanceListener::TInstanceListener(int descriptor, String path, THandler handler, TPeerCheck peerCheck)
    : ListenDescriptor(descriptor), Path(std::move(path)), Handler(std::move(handler)),
      PeerCheck(std::move(peerCheck)) {}

std::unique_ptr<TInstanceListener> TInstanceListener::Listen(const String& folder, THandler handler,
                                                             TPeerCheck peerCheck) {
  const std::string folderBytes = Utf16ToUtf8(folder);
  // InstanceFolder returns an empty string on failure, which ends here without a socket being
  // created.
  if (folderBytes.empty() || !IsPrivateFolder(folderBytes)) return nullptr;
  const std::string path = folderBytes + "/" + OwnSocketName();
  sockaddr_un address;
  if (!FillSocketAddress(path, address)) return nullptr;
  // Non-blocking, so that accepting returns at once when no connection is waiting.
  const int descriptor = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (descriptor < 0) return nullptr;
  // A socket of this name was left by an earlier process of our process id.
  unlink(path.c_str());
  // bind fails if the name exists, hence the unlink before it. The mode is set before listen, as
  // no one can connect until listen has succeeded.
  if (bind(descriptor, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
      chmod(path.c_str(), 0600) != 0 || listen(descriptor, 8) != 0) {
    close(descriptor);
    unlink(path.c_str());
    return nullptr;
  }
  return std::unique_ptr<TInstanceListener>(
      new TInstanceListener(descriptor, Utf8ToUtf16(path), std::move(handler), std::move(peerCheck)));
}

TInstanceListener::~TInstanceListener() {
  close(ListenDescriptor);
  // Closing the descriptor does not remove the file, which would otherwise stay in the folder and
  // be listed by others.
  unlink(Utf16ToUtf8(Path).c_str());
}

// Serves at most one connection, on the calling thread, until the peer closes, fails or pauses for
// longer than kConversationPauseMs. The handler runs on this thread too. The accepted socket does
// not inherit the listener's non-blocking mode.
void TInstanceListener::ServeWaitingConnection() {
  const int connection = accept4(ListenDescriptor, nullptr, nullptr, SOCK_CLOEXEC);
  if (connection < 0) return;
  const std::optional<uint32_t> peer = PeerUidOf(connection);
  // Without a peer check everyone is refused; without a handler each request is answered with 0.
  if (peer && PeerCheck && PeerCheck(*peer)) {
    while (const std::optional<std::string> message = ReceiveMessage(connection, kConversationPauseMs)) {
      if (message->empty()) break;
      TInstanceRequest request;
      request.Command = static_cast<uint8_t>((*message)[0]);
      // The bytes 0x01 "/tmp/a" become command 1 and path "/tmp/a"; a packet of one byte gives an
      // empty path.
      request.Path = Utf8ToUtf16(std::string_view(*message).substr(1));
      const uint8_t answer = Handler ? Handler(request) : 0;
      if (!SendAll(connection, std::string(1, static_cast<char>(answer)))) break;
    }
  }
  close(connection);
}

}  // namespace qlx::platform

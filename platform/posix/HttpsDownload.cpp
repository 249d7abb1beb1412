// HTTPS over OpenSSL on a plain socket: TLS 1.2 or later, the peer's chain verified against
// the system's authorities (OpenSSL's default paths, which honour SSL_CERT_FILE and
// SSL_CERT_DIR) and the caller's extra ones, the host name checked against the certificate,
// HTTP/1.1 with Range for resuming, chunked or sized bodies, and redirects followed only to
// https addresses.
#include "platform/HttpsDownload.h"

#include "platform/Unicode.h"
#include "platform/posix/OpenSsl.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

namespace qlx::platform {

namespace {

// The longest single poll, so a cancel is noticed within about 50 ms while the connection is idle.
constexpr int kPollSliceMs = 50;
// Checked before each read, so the buffered head can pass 65536 bytes by up to one read of 4096
// before it is refused.
constexpr std::size_t kMaxHeaderBytes = 64 * 1024;

// After the scheme, "host:8443/a/b" gives host, 8443 and /a/b, while a bare "host" keeps the
// defaults 443 and "/". The port stays text because getaddrinfo takes it that way.
struct TUrl {
  std::string Host;
  std::string Port = "443";
  std::string Path = "/";
};

std::string Lower(std::string text) {
  // The cast matters: tolower is undefined for negative values other than EOF, and a plain char
  // above 0x7F can be negative.
  for (char& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// "https://host[:port]/path"; nothing else is accepted.
std::optional<TUrl> ParseHttpsUrl(const std::string& url) {
  constexpr std::string_view kScheme = "https://";
  // A text shorter than the scheme gives a shorter substring and fails the comparison, so the
  // eight characters skipped next are certain to exist.
  if (Lower(url.substr(0, kScheme.size())) != kScheme) return std::nullopt;
  const std::string rest = url.substr(kScheme.size());
  const std::size_t slash = rest.find('/');
  std::string authority = rest.substr(0, slash);
  TUrl parsed;
  if (slash != std::string::npos) parsed.Path = rest.substr(slash);
  // User details before an "@" would otherwise end up in Host, so such an address is refused, as
  // is one without an authority.
  if (authority.find('@') != std::string::npos || authority.empty()) return std::nullopt;
  const std::size_t colon = authority.rfind(':');
  if (colon != std::string::npos && authority.find(']') == std::string::npos) {
    parsed.Port = authority.substr(colon + 1);
    authority.resize(colon);
    if (parsed.Port.empty() || !std::all_of(parsed.Port.begin(), parsed.Port.end(), ::isdigit)) return std::nullopt;
  }
  parsed.Host = authority;
  // Path goes into the request line as it stands, where a space would split the line and a line
  // break would start another header.
  if (parsed.Host.empty() || parsed.Path.find_first_of(" \r\n") != std::string::npos) return std::nullopt;
  return parsed;
}

// A redirect's target: absolute, or a path on the same server.
std::optional<std::string> ResolveLocation(const TUrl& base, const std::string& location) {
  if (location.empty()) return std::nullopt;
  // One leading slash keeps the server and a port other than 443; two slashes name a new host and
  // take only the scheme from here. Other text passes through unchanged, and Run then refuses http
  // targets and paths without a leading slash, because ParseHttpsUrl does.
  if (location.front() == '/' && (location.size() < 2 || location[1] != '/'))
    return "https://" + base.Host + (base.Port == "443" ? "" : ":" + base.Port) + location;
  if (location.compare(0, 2, "//") == 0) return "https:" + location;
  return location;
}

using TSslContext = std::unique_ptr<SSL_CTX, void (*)(SSL_CTX*)>;
using TSsl = std::unique_ptr<SSL, void (*)(SSL*)>;

// Owns the descriptor; -1 means none is open. OpenSSL is only lent the number through SSL_set_fd
// and does not close it.
class TSocket {
 public:
  ~TSocket() {
    if (Fd >= 0) ::close(Fd);
  }
  int Fd = -1;
};

std::string SslErrorText(const TOpenSsl& tls) {
  // Takes the oldest entry off this thread's OpenSSL error queue; an empty queue gives the general
  // text.
  const unsigned long code = tls.ERR_get_error();
  if (code == 0) return "the secure connection failed";
  char text[256];
  tls.ERR_error_string_n(code, text, sizeof text);
  return text;
}

// One TLS connection for one request: Open first, then Write, then Read. The socket is
// non-blocking, so an OpenSSL call that cannot proceed waits in WaitFor and is repeated. Run makes
// a new connection for each redirect. Request and Tls are references and must outlive the object.
class TConnection {
 public:
  TConnection(const THttpsRequest& request, const TOpenSsl& tls)
      : Request(request), Tls(tls), Context(nullptr, tls.SSL_CTX_free), Ssl(nullptr, tls.SSL_free) {}

  // Connects and shakes hands; false with Status and Error set.
  bool Open(const TUrl& url) {
    Deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(Request.TimeoutMs);
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (::getaddrinfo(url.Host.c_str(), url.Port.c_str(), &hints, &found) != 0 || !found)
      return Fail(THttpsStatus::ConnectionFailed, "the host " + url.Host + " cannot be found");
    std::unique_ptr<addrinfo, decltype(&::freeaddrinfo)> addresses(found, ::freeaddrinfo);
    // Tries the addresses in the resolver's order and stops at the first that connects; a
    // descriptor that fails is closed before the next attempt.
    for (addrinfo* a = found; a && Socket.Fd < 0; a = a->ai_next) {
      const int fd = ::socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK, a->ai_protocol);
      if (fd < 0) continue;
      // A non-blocking connect usually reports EINPROGRESS. The socket turns writable when the
      // attempt ends, whether it succeeded or not, so SocketOk has to read the outcome.
      if (::connect(fd, a->ai_addr, a->ai_addrlen) == 0 || (errno == EINPROGRESS && WaitFor(fd, POLLOUT) && SocketOk(fd)))
        Socket.Fd = fd;
      else
        ::close(fd);
    }
    if (Socket.Fd < 0) return Fail(THttpsStatus::ConnectionFailed, "no connection to " + url.Host);
    Context.reset(Tls.SSL_CTX_new(Tls.TLS_client_method()));
    if (!Context) return Fail(THttpsStatus::ConnectionFailed, SslErrorText(Tls));
    Tls.SSL_CTX_set_min_proto_version(Context.get(), TLS1_2_VERSION);
    // In this mode SSL_connect itself fails on a chain that does not verify, so Run never gets to
    // send its request.
    Tls.SSL_CTX_set_verify(Context.get(), SSL_VERIFY_PEER, nullptr);
    Tls.SSL_CTX_set_default_verify_paths(Context.get());
    for (const String& file : Request.ExtraAuthorities)
      Tls.SSL_CTX_load_verify_locations(Context.get(), Utf16ToUtf8(file).c_str(), nullptr);
    Ssl.reset(Tls.SSL_new(Context.get()));
    if (!Ssl) return Fail(THttpsStatus::ConnectionFailed, SslErrorText(Tls));
    Tls.SSL_set_fd(Ssl.get(), Socket.Fd);
    // Names the host in the handshake, so that a server with several sites on one address can pick
    // the matching certificate.
    Tls.SSL_set_tlsext_host_name(Ssl.get(), url.Host.c_str());
    // The certificate must name this host: a valid certificate of another site is refused.
    X509_VERIFY_PARAM* params = Tls.SSL_get0_param(Ssl.get());
    // A wildcard must stand for a whole label: "*.site" can match, "w*.site" does not.
    Tls.X509_VERIFY_PARAM_set_hostflags(params, X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS);
    in_addr v4{};
    in6_addr v6{};
    // A numeric address is compared with the certificate's IP entries, a name with its host names;
    // OpenSSL has a separate call for each.
    if (::inet_pton(AF_INET, url.Host.c_str(), &v4) == 1 || ::inet_pton(AF_INET6, url.Host.c_str(), &v6) == 1)
      Tls.X509_VERIFY_PARAM_set1_ip_asc(params, url.Host.c_str());
    else
      Tls.X509_VERIFY_PARAM_set1_host(params, url.Host.c_str(), 0);
    for (;;) {
      const int done = Tls.SSL_connect(Ssl.get());
      if (done == 1) break;
      const int error = Tls.SSL_get_error(Ssl.get(), done);
      if ((error == SSL_ERROR_WANT_READ && WaitFor(Socket.Fd, POLLIN)) || (error == SSL_ERROR_WANT_WRITE && WaitFor(Socket.Fd, POLLOUT)))
        continue;
      // Tells a refused certificate from other handshake failures: the verify result is still
      // X509_V_OK when verification was not what failed.
      if (Tls.SSL_get_verify_result(Ssl.get()) != X509_V_OK)
        return Fail(THttpsStatus::CertificateError, Tls.X509_verify_cert_error_string(Tls.SSL_get_verify_result(Ssl.get())));
      return Fail(Status == THttpsStatus::Cancelled ? THttpsStatus::Cancelled : THttpsStatus::ConnectionFailed, SslErrorText(Tls));
    }
    return true;
  }

  bool Write(const std::string& data) {
    std::size_t sent = 0;
    while (sent < data.size()) {
      // After a wait the call is repeated with the same pointer and length, since sent has not
      // moved; OpenSSL expects that of a retried write.
      const int n = Tls.SSL_write(Ssl.get(), data.data() + sent, int(data.size() - sent));
      if (n > 0) {
        sent += std::size_t(n);
        continue;
      }
      const int error = Tls.SSL_get_error(Ssl.get(), n);
      if ((error == SSL_ERROR_WANT_READ && WaitFor(Socket.Fd, POLLIN)) || (error == SSL_ERROR_WANT_WRITE && WaitFor(Socket.Fd, POLLOUT)))
        continue;
      return Fail(THttpsStatus::ConnectionFailed, "the request could not be sent");
    }
    return true;
  }

  // Reads what arrives: >0 bytes, 0 at the end of the stream, -1 on failure.
  int Read(char* buffer, int size) {
    for (;;) {
      const int n = Tls.SSL_read(Ssl.get(), buffer, size);
      if (n > 0) return n;
      const int error = Tls.SSL_get_error(Ssl.get(), n);
      if (error == SSL_ERROR_ZERO_RETURN) return 0;
      // Reading can also wait for the socket to become writable, because TLS may have to send
      // records of its own before it can deliver more data.
      if ((error == SSL_ERROR_WANT_READ && WaitFor(Socket.Fd, POLLIN)) || (error == SSL_ERROR_WANT_WRITE && WaitFor(Socket.Fd, POLLOUT)))
        continue;
      // A server that just closes the socket ends the stream as well; the caller compares
      // what it got with what was announced.
      if (error == SSL_ERROR_SYSCALL && Tls.ERR_peek_error() == 0 && Status != THttpsStatus::Cancelled) return 0;
      Fail(Status == THttpsStatus::Cancelled ? THttpsStatus::Cancelled : THttpsStatus::ConnectionFailed, "the connection broke off");
      return -1;
    }
  }

  // Starts as a connection failure. WaitFor changes it to Cancelled when the caller asks to stop,
  // which is how Open and Read tell a cancel from a timeout.
  THttpsStatus Status = THttpsStatus::ConnectionFailed;
  std::string Error;

 private:
  bool Fail(THttpsStatus status, const std::string& error) {
    Status = status;
    Error = error;
    return false;
  }

  bool SocketOk(int fd) {
    int error = 0;
    socklen_t length = sizeof error;
    return ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0;
  }

  // Waits in short slices, so that a cancel is noticed and the deadline kept.
  bool WaitFor(int fd, short events) {
    for (;;) {
      if (Request.Cancelled && Request.Cancelled()) {
        Status = THttpsStatus::Cancelled;
        return false;
      }
      if (std::chrono::steady_clock::now() > Deadline) return false;
      pollfd p{fd, events, 0};
      const int ready = ::poll(&p, 1, kPollSliceMs);
      // Errors and hang-ups count as ready too; the call that follows the wait, OpenSSL's or
      // SocketOk, reports them.
      if (ready > 0) {
        // Readiness starts the full timeout again, so TimeoutMs limits the silence between two
        // events and not the whole download. With 30000, a transfer of several minutes continues
        // as long as no wait exceeds 30 seconds.
        Deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(Request.TimeoutMs);
        return true;
      }
      if (ready < 0 && errno != EINTR) return false;
    }
  }

  const THttpsRequest& Request;
  const TOpenSsl& Tls;
  // Members are destroyed in reverse order, the SSL object first, then its context, then the
  // socket, so the descriptor is still open while OpenSSL lets go of it.
  TSocket Socket;
  TSslContext Context;
  TSsl Ssl;
  std::chrono::steady_clock::time_point Deadline;
};

// Length is -1 when none was announced, as distinct from 0 for an empty body. If one of these
// headers comes twice, the last value stays.
struct TResponseHead {
  int32_t Code = 0;
  int64_t Length = -1;
  bool Chunked = false;
  std::string Location;
  std::string ContentRange;
  bool Close = false;
};

std::optional<TResponseHead> ParseHead(const std::string& head) {
  TResponseHead parsed;
  std::size_t at = head.find("\r\n");
  const std::string status = head.substr(0, at);
  if (status.compare(0, 5, "HTTP/") != 0) return std::nullopt;
  const std::size_t space = status.find(' ');
  if (space == std::string::npos) return std::nullopt;
  parsed.Code = std::atoi(status.c_str() + space + 1);
  // Here at is the position of the break that ends the previous line. In "A\r\nB: 1\r\n" it is 1,
  // the next break is at 7, and the line is the 7 - 1 - 2 = 4 characters "B: 1". Then at is 7,
  // nothing follows that break, and the loop ends.
  while (at != std::string::npos && at + 2 < head.size()) {
    const std::size_t next = head.find("\r\n", at + 2);
    const std::string line = head.substr(at + 2, next == std::string::npos ? std::string::npos : next - at - 2);
    at = next;
    const std::size_t colon = line.find(':');
    if (colon == std::string::npos) continue;
    const std::string name = Lower(line.substr(0, colon));
    std::string value = line.substr(colon + 1);
    // For a value of blanks only, find_first_not_of returns npos and erase empties the whole
    // value.
    value.erase(0, value.find_first_not_of(" \t"));
    while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) value.pop_back();
    if (name == "content-length") {
      char* end = nullptr;
      const long long length = std::strtoll(value.c_str(), &end, 10);
      // A length without digits or below zero refuses the whole head, since the end of the body
      // could not be told from it.
      if (end == value.c_str() || length < 0) return std::nullopt;
      parsed.Length = length;
    } else if (name == "transfer-encoding") {
      parsed.Chunked = Lower(value).find("chunked") != std::string::npos;
    } else if (name == "location") {
      parsed.Location = value;
    } else if (name == "content-range") {
      parsed.ContentRange = value;
    }
  }
  return parsed;
}

// "bytes 100-199/200": the first byte sent and the total.
std::optional<std::pair<int64_t, int64_t>> ParseContentRange(const std::string& text) {
  long long first = 0, last = 0, total = 0;
  if (std::sscanf(text.c_str(), "bytes %lld-%lld/%lld", &first, &last, &total) != 3) return std::nullopt;
  return std::make_pair(int64_t(first), int64_t(total));
}

// A peer that closes the connection while a request is written must not end the program:
// the broken pipe is held off for the attempt and any that arrived is taken back.
class TSigPipeBlock {
 public:
  TSigPipeBlock() {
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    // Changes the mask of the calling thread only, so the object must be destroyed on the thread
    // that made it.
    pthread_sigmask(SIG_BLOCK, &pipe, &Saved);
  }
  ~TSigPipeBlock() {
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    const timespec none{0, 0};
    // The zero timeout takes a pending signal without waiting. This must come before the old mask
    // returns, or a pending SIGPIPE could be delivered at that moment.
    while (sigtimedwait(&pipe, nullptr, &none) > 0) {
    }
    pthread_sigmask(SIG_SETMASK, &Saved, nullptr);
  }

 private:
  sigset_t Saved;
};

// One download from request to file: Run follows redirects, ReadHead splits the head from the
// stream, and ReadBody passes the rest through Store. Result collects the state on the way and is
// returned on success and failure alike. Request and Destination are references and must outlive
// the object.
class TAttempt {
 public:
  TAttempt(const THttpsRequest& request, const String& destination) : Request(request), Destination(destination) {}

  THttpsResult Run() {
    const TSigPipeBlock noBrokenPipe;
    const TOpenSsl* tls = OpenSsl();
    if (!tls) return Fail(THttpsStatus::ConnectionFailed, "the secure connection library (libssl 3) cannot be loaded");
    std::string url = Request.Url;
    // Counts the redirects already followed: with MaxRedirects at 5, five are followed and a sixth
    // fails.
    for (int32_t redirects = 0;; ++redirects) {
      const std::optional<TUrl> parsed = ParseHttpsUrl(url);
      if (!parsed) return Fail(THttpsStatus::NotHttps, "only https addresses are fetched");
      TConnection connection(Request, *tls);
      if (!connection.Open(*parsed)) return Fail(connection.Status, connection.Error);
      // The identity encoding asks for the file's own bytes, so that offsets on disk match those
      // used to resume. Closing the connection lets the end of the stream end a body of unknown
      // length.
      std::string get = "GET " + parsed->Path + " HTTP/1.1\r\nHost: " + parsed->Host + "\r\nUser-Agent: Quillora Word Processor\r\n"
                        "Accept-Encoding: identity\r\nConnection: close\r\n";
      if (Request.ResumeFrom > 0) get += "Range: bytes=" + std::to_string(Request.ResumeFrom) + "-\r\n";
      get += "\r\n";
      if (!connection.Write(get)) return Fail(connection.Status, connection.Error);
      // Holds body bytes that arrived together with the head; the body readers use them up before
      // or while reading more.
      std::string pending;
      const std::optional<TResponseHead> head = ReadHead(connection, pending);
      if (!head) return Result.Status == THttpsStatus::Cancelled ? Result : Fail(connection.Status, "the server's answer is not HTTP");
      Result.HttpCode = head->Code;
      if (head->Code >= 300 && head->Code < 400 && head->Code != 304) {
        if (redirects >= Request.MaxRedirects) return Fail(THttpsStatus::HttpError, "too many redirects");
        const std::optional<std::string> next = ResolveLocation(*parsed, head->Location);
        // Never from https to anything else.
        if (!next || !ParseHttpsUrl(*next)) return Fail(THttpsStatus::NotHttps, "a redirect left https");
        url = *next;
        continue;
      }
      if (head->Code >= 400 || head->Code < 200) return Fail(THttpsStatus::HttpError, "the server answered " + std::to_string(head->Code));
      return ReadBody(connection, *head, pending);
    }
  }

 private:
  THttpsResult Fail(THttpsStatus status, const std::string& error) {
    Result.Status = status;
    Result.Error = error;
    return Result;
  }

  std::optional<TResponseHead> ReadHead(TConnection& connection, std::string& pending) {
    char buffer[4096];
    for (;;) {
      const std::size_t end = pending.find("\r\n\r\n");
      if (end != std::string::npos) {
        // The head keeps one of the two line breaks, as ParseHead needs the end of its last line.
        // All four bytes leave pending, which then starts at the body.
        std::optional<TResponseHead> head = ParseHead(pending.substr(0, end + 2));
        pending.erase(0, end + 4);
        return head;
      }
      if (pending.size() > kMaxHeaderBytes) return std::nullopt;
      const int n = connection.Read(buffer, sizeof buffer);
      if (n <= 0) {
        if (connection.Status == THttpsStatus::Cancelled) Fail(THttpsStatus::Cancelled, "cancelled");
        return std::nullopt;
      }
      pending.append(buffer, std::size_t(n));
    }
  }

  bool OpenDestination(bool append) {
    // Appending keeps the bytes already on disk; "wb" empties the file first.
    File.reset(std::fopen(Utf16ToUtf8(Destination).c_str(), append ? "ab" : "wb"));
    return File != nullptr;
  }

  bool Store(const char* data, std::size_t size) {
    // Received includes the resumed part, so the limit holds for the whole file. A block that
    // would exceed it is refused before any of it is written.
    if (Result.Received + int64_t(size) > Request.MaxBytes) {
      Fail(THttpsStatus::TooLarge, "the file is larger than allowed");
      return false;
    }
    if (std::fwrite(data, 1, size, File.get()) != size) {
      Fail(THttpsStatus::WriteError, "the file could not be written");
      return false;
    }
    Result.Received += int64_t(size);
    if (Request.Progress) Request.Progress(Result.Received, Result.Total);
    return true;
  }

  THttpsResult ReadBody(TConnection& connection, const TResponseHead& head, std::string& pending) {
    bool append = false;
    if (head.Code == 206) {
      const auto range = ParseContentRange(head.ContentRange);
      // Only the rest of the same file is appended; anything else is no answer to the request.
      append = Request.ResumeFrom > 0 && range && range->first == Request.ResumeFrom &&
               (Request.ResumeTotal < 0 || range->second == Request.ResumeTotal);
      if (!append) return Fail(THttpsStatus::ConnectionFailed, "the server sent another part than the one asked for");
      Result.Total = range->second;
    } else {
      // A server may ignore the Range header and answer 200 with the whole file. Then append stays
      // false, the file is emptied and Received starts at 0 again.
      Result.Total = head.Chunked ? -1 : head.Length;
    }
    if (Result.Total > Request.MaxBytes) return Fail(THttpsStatus::TooLarge, "the file is larger than allowed");
    if (!OpenDestination(append)) return Fail(THttpsStatus::WriteError, "the file cannot be created");
    Result.Resumed = append;
    Result.Received = append ? Request.ResumeFrom : 0;
    const bool complete = head.Chunked ? ReadChunks(connection, pending) : ReadSized(connection, head, pending);
    // Buffered bytes may reach the file only now, so a full disk can first show here. If the body
    // had already failed, that earlier error is kept.
    if (std::fflush(File.get()) != 0 && complete) return Fail(THttpsStatus::WriteError, "the file could not be written");
    File.reset();
    // Both body readers set Complete when they start. If it is still there after a failure, the
    // connection failed and holds the reason; otherwise Result already has its own error.
    if (!complete) return Result.Status == THttpsStatus::Complete ? Fail(connection.Status, connection.Error) : Result;
    Result.Status = THttpsStatus::Complete;
    return Result;
  }

  bool ReadSized(TConnection& connection, const TResponseHead& head, std::string& pending) {
    Result.Status = THttpsStatus::Complete;
    if (!pending.empty() && !Store(pending.data(), pending.size())) return false;
    char buffer[32 * 1024];
    // Total and Received both count from the start of the file: resuming at 100 of 200 needs 100
    // more bytes. A negative Total reads until the stream ends.
    while (Result.Total < 0 || Result.Received < Result.Total) {
      const int n = connection.Read(buffer, sizeof buffer);
      if (n < 0) return false;
      if (n == 0) break;
      if (!Store(buffer, std::size_t(n))) return false;
    }
    // Too many bytes fail here as well as too few.
    if (Result.Total >= 0 && Result.Received != Result.Total) {
      Fail(THttpsStatus::ConnectionFailed, "the connection broke off");
      return false;
    }
    (void)head;
    return true;
  }

  // Chunks: a hexadecimal size line, the bytes, a line break; a size of 0 ends the body.
  bool ReadChunks(TConnection& connection, std::string& pending) {
    Result.Status = THttpsStatus::Complete;
    char buffer[32 * 1024];
    auto fill = [&](std::size_t needed) {
      while (pending.size() < needed) {
        const int n = connection.Read(buffer, sizeof buffer);
        if (n <= 0) return false;
        pending.append(buffer, std::size_t(n));
      }
      return true;
    };
    for (;;) {
      std::size_t line = pending.find("\r\n");
      while (line == std::string::npos) {
        // Asks for at least one more byte, whatever the read brings. A size line that has not
        // ended within 1024 bytes is given up.
        if (pending.size() > 1024 || !fill(pending.size() + 1)) return BrokeOff();
        line = pending.find("\r\n");
      }
      char* end = nullptr;
      // Parsing stops at the first character that is no hexadecimal digit, so "1a;x" gives 26 and
      // the extension is ignored.
      const unsigned long long size = std::strtoull(pending.c_str(), &end, 16);
      if (end == pending.c_str()) return BrokeOff();
      pending.erase(0, line + 2);
      if (size == 0) return true;
      // The whole chunk is collected in pending before it is stored, so this check limits memory
      // as well as the file. An overflowing size becomes the largest value and is refused here
      // too.
      if (size > uint64_t(Request.MaxBytes)) {
        Fail(THttpsStatus::TooLarge, "the file is larger than allowed");
        return false;
      }
      // The two extra bytes are the line break after the chunk; they are dropped with it and not
      // stored.
      if (!fill(std::size_t(size) + 2)) return BrokeOff();
      if (!Store(pending.data(), std::size_t(size))) return false;
      pending.erase(0, std::size_t(size) + 2);
    }
  }

  bool BrokeOff() {
    Fail(THttpsStatus::ConnectionFailed, "the connection broke off");
    return false;
  }

  const THttpsRequest& Request;
  const String& Destination;
  std::unique_ptr<FILE, int (*)(FILE*)> File{nullptr, std::fclose};
  THttpsResult Result;
};

}  // namespace

// Blocks the calling thread until the download ends. A partly written file is left in place on
// failure, so a later request can continue it through ResumeFrom.
THttpsResult HttpsGetToFile(const THttpsRequest& request, const String& destination) {
  TAttempt attempt(request, destination);
  return attempt.Run();
}

}  // namespace qlx::platform

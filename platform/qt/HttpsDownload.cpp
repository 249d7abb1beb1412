/*
 * Fetches one https address into a file, holding the caller in a local event loop until the
 * transfer finishes or is aborted. Each call makes one attempt object, whose run wires the network
 * reply's signals to its handlers. The answer's headers decide whether the file is opened for
 * appending or truncated, and must be handled before body data is written. The handlers share one
 * result: the first abort settles it and later callbacks leave it alone, otherwise the reply's
 * final error and the byte count decide the status.
 */
#include "platform/HttpsDownload.h"

#include "platform/Unicode.h"

#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QTimer>
#include <QUrl>

#include <memory>
#include <optional>

namespace qlx::platform {

namespace {

bool IsHttpsUrl(const QUrl& url) { return url.isValid() && url.scheme() == QLatin1String("https") && !url.host().isEmpty(); }

// The extra PEM authorities are added to the default ones, not put in their place, and the peer's
// certificate must verify against the combined list.
QSslConfiguration TrustedConfiguration(const std::vector<String>& extraAuthorities) {
  QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
  configuration.setPeerVerifyMode(QSslSocket::VerifyPeer);
  configuration.setProtocol(QSsl::TlsV1_2OrLater);
  QList<QSslCertificate> authorities = configuration.caCertificates();
  for (const String& file : extraAuthorities)
    authorities += QSslCertificate::fromPath(QString::fromStdU16String(file), QSsl::Pem);
  configuration.setCaCertificates(authorities);
  return configuration;
}

// "bytes 100-199/200": the first byte sent and the total, when the header reads so.
std::optional<std::pair<int64_t, int64_t>> ParseContentRange(const QByteArray& header) {
  const QByteArray text = header.trimmed();
  if (!text.startsWith("bytes ")) return std::nullopt;
  const qsizetype dash = text.indexOf('-'), slash = text.indexOf('/');
  // This also catches a missing slash, since -1 is less than any dash position found. In "bytes
  // 100-199/200" the dash is at 9 and the slash at 13, which gives 100 and 200; a total of "*"
  // fails to parse and yields nothing.
  if (dash < 0 || slash < dash) return std::nullopt;
  bool firstOk = false, totalOk = false;
  const int64_t first = text.mid(6, dash - 6).toLongLong(&firstOk);
  const int64_t total = text.mid(slash + 1).toLongLong(&totalOk);
  if (!firstOk || !totalOk) return std::nullopt;
  return std::make_pair(first, total);
}

// Good for one run only, since its flags and result are never reset. It keeps references to the
// request and the destination, so both must outlive it.
class TAttempt {
 public:
  TAttempt(const THttpsRequest& request, const String& destination) : Request(request), Destination(destination) {}

  THttpsResult Run() {
    const QUrl url(QString::fromStdString(Request.Url));
    if (!IsHttpsUrl(url)) return Fail(THttpsStatus::NotHttps, "only https addresses are fetched");
    QNetworkAccessManager manager;
    QNetworkRequest get(url);
    get.setSslConfiguration(TrustedConfiguration(Request.ExtraAuthorities));
    // A redirect may stay on https or go from http to https, never the other way.
    get.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    get.setMaximumRedirectsAllowed(Request.MaxRedirects);
    get.setTransferTimeout(Request.TimeoutMs);
    get.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("Quillora Word Processor"));
    if (Request.ResumeFrom > 0)
      get.setRawHeader("Range", "bytes=" + QByteArray::number(qlonglong(Request.ResumeFrom)) + "-");
    // The manager owns the reply and frees it when the attempt ends.
    Reply = manager.get(get);
    QEventLoop loop;
    QObject::connect(Reply, &QNetworkReply::redirected, [this](const QUrl& to) {
      if (!IsHttpsUrl(to)) Abort(THttpsStatus::NotHttps, "a redirect left https");
    });
    QObject::connect(Reply, &QNetworkReply::metaDataChanged, [this] { OnHeaders(); });
    QObject::connect(Reply, &QNetworkReply::readyRead, [this] { OnData(); });
    QObject::connect(Reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // Cancellation is a callback to be asked, not a signal, so a timer asks it every 50 ms while
    // the loop runs.
    QTimer cancelPoll;
    QObject::connect(&cancelPoll, &QTimer::timeout, [this] {
      if (Request.Cancelled && Request.Cancelled()) Abort(THttpsStatus::Cancelled, "cancelled");
    });
    cancelPoll.start(50);
    // A reply that has already finished will not emit finished again, and entering the loop then
    // would wait forever.
    if (!Reply->isFinished()) loop.exec();
    cancelPoll.stop();
    // Picks up bytes left since the last readyRead. It also runs the header step, so an answer
    // with an empty body still gets its file.
    if (!Aborted) OnData();
    // Must come before the close, because it flushes the file and reads the reply's error.
    THttpsResult result = Finish();
    if (File.isOpen()) File.close();
    Reply = nullptr;
    return result;
  }

 private:
  void Abort(THttpsStatus status, const std::string& error) {
    if (Aborted) return;
    // Set before the reply is aborted: that call can emit signals at once, and the handlers they
    // reach must already see the flag.
    Aborted = true;
    Result.Status = status;
    Result.Error = error;
    Reply->abort();
  }

  // Unlike Abort this leaves the reply alone; it serves before the request is sent and after it
  // has ended.
  THttpsResult Fail(THttpsStatus status, const std::string& error) {
    Result.Status = status;
    Result.Error = error;
    return Result;
  }

  // Called from both the header signal and the data handler; the flag lets the work happen once,
  // for the final answer rather than a redirect's.
  void OnHeaders() {
    if (HeadersSeen || Aborted) return;
    const QVariant code = Reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!code.isValid()) return;
    const int status = code.toInt();
    if (status >= 300 && status < 400) return;  // the redirect's own answer
    HeadersSeen = true;
    Result.HttpCode = status;
    if (!IsHttpsUrl(Reply->url())) return Abort(THttpsStatus::NotHttps, "a redirect left https");
    if (status >= 400) return Abort(THttpsStatus::HttpError, "the server answered " + std::to_string(status));
    bool append = false;
    // With ResumeFrom 100 and ResumeTotal 200, "bytes 100-199/200" is appended; a negative
    // ResumeTotal accepts any total. A server that ignores the range and answers 200 takes the
    // else branch, and the file is rewritten from the start.
    if (status == 206 && Request.ResumeFrom > 0) {
      const auto range = ParseContentRange(Reply->rawHeader("Content-Range"));
      // The rest of the same file: keep what came before; anything else starts over.
      append = range && range->first == Request.ResumeFrom && (Request.ResumeTotal < 0 || range->second == Request.ResumeTotal);
      if (append) Result.Total = range->second;
      else return Abort(THttpsStatus::ConnectionFailed, "the server sent another part than the one asked for");
    } else {
      const QVariant length = Reply->header(QNetworkRequest::ContentLengthHeader);
      Result.Total = length.isValid() ? length.toLongLong() : -1;
    }
    // An unknown total of -1 gets past this check, so the data handler applies the limit again as
    // bytes arrive.
    if (Result.Total > Request.MaxBytes) return Abort(THttpsStatus::TooLarge, "the file is larger than allowed");
    File.setFileName(QString::fromStdU16String(Destination));
    const QIODevice::OpenMode mode = append ? (QIODevice::WriteOnly | QIODevice::Append)
                                            : (QIODevice::WriteOnly | QIODevice::Truncate);
    if (!File.open(mode)) return Abort(THttpsStatus::WriteError, File.errorString().toStdString());
    Result.Resumed = append;
    // Counts the bytes already on disk, so it compares directly with the full total: resuming at
    // 100 of 200 needs 100 more.
    Result.Received = append ? Request.ResumeFrom : 0;
  }

  void OnData() {
    if (Aborted) return;
    OnHeaders();
    if (!HeadersSeen || !File.isOpen()) return;
    const QByteArray data = Reply->readAll();
    if (data.isEmpty()) return;
    // Checked before writing, so a chunk that would cross the limit never reaches the file.
    if (Result.Received + data.size() > Request.MaxBytes) return Abort(THttpsStatus::TooLarge, "the file is larger than allowed");
    if (File.write(data) != data.size()) return Abort(THttpsStatus::WriteError, File.errorString().toStdString());
    Result.Received += data.size();
    if (Request.Progress) Request.Progress(Result.Received, Result.Total);
  }

  THttpsResult Finish() {
    if (Aborted) return Result;
    const QNetworkReply::NetworkError error = Reply->error();
    if (error == QNetworkReply::NoError && HeadersSeen) {
      // Writes are buffered, so a full disk may show up only at this flush.
      if (!File.flush() && File.isOpen()) return Fail(THttpsStatus::WriteError, "the file could not be written");
      if (Result.Total >= 0 && Result.Received != Result.Total)
        return Fail(THttpsStatus::ConnectionFailed, "the connection broke off");
      Result.Status = THttpsStatus::Complete;
      return Result;
    }
    Result.Error = Reply->errorString().toStdString();
    // Errors without a case of their own, a transfer timeout among them, end as ConnectionFailed.
    if (error == QNetworkReply::SslHandshakeFailedError) Result.Status = THttpsStatus::CertificateError;
    else if (error == QNetworkReply::InsecureRedirectError || error == QNetworkReply::ProtocolUnknownError)
      Result.Status = THttpsStatus::NotHttps;
    else if (error == QNetworkReply::TooManyRedirectsError) Result.Status = THttpsStatus::HttpError;
    else if (Result.HttpCode >= 400) Result.Status = THttpsStatus::HttpError;
    else Result.Status = THttpsStatus::ConnectionFailed;
    return Result;
  }

  const THttpsRequest& Request;
  const String& Destination;
  QNetworkReply* Reply = nullptr;
  QFile File;
  THttpsResult Result;
  bool HeadersSeen = false;
  bool Aborted = false;
};

}  // namespace

// After a failure, whatever was written stays in the destination; nothing here deletes it.
THttpsResult HttpsGetToFile(const THttpsRequest& request, const String& destination) {
  TAttempt attempt(request, destination);
  return attempt.Run();
}

}  // namespace qlx::platform

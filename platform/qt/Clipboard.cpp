#include "platform/Clipboard.h"
#include "platform/HookRegistry.h"

#include <QByteArray>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QObject>
#include <QString>
#include <QStringList>

namespace qlx::platform {

namespace {

// Tests put a clipboard of their own here; the program uses the desktop's.
THook<IClipboard*> gInstalledClipboard{"clipboard: a stand-in for the desktop's", THookFiller::Optional};
THook<std::function<void()>> gChangedHandler{"clipboard: changes (the clipboard history)", THookFiller::Program};
QMetaObject::Connection gChangedConnection;

QString ToQString(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

class TQtClipboard final : public IClipboard {
 public:
  // Asking another program's clipboard is a round trip to that program, which may be busy
  // (the toolkit then waits seconds for it): the refresh pass asks for every paste command,
  // so the answer is kept until the clipboard changes.
  std::vector<std::string> Formats() override {
    WatchChanges();
    if (FormatsKnown) return KnownFormats;
    std::vector<std::string> out;
    const QMimeData* data = Mime();
    if (!data) return out;
    for (const QString& format : data->formats()) out.push_back(format.toStdString());
    KnownFormats = out;
    FormatsKnown = true;
    return out;
  }

  bool Read(std::string_view mimeType, Bytes& out) override {
    const QMimeData* data = Mime();
    const QString type = ToQString(mimeType);
    if (!data || !data->hasFormat(type)) return false;
    const QByteArray bytes = data->data(type);
    out.assign(bytes.constData(), static_cast<size_t>(bytes.size()));
    return true;
  }

  bool Write(const std::vector<TClipboardData>& content) override {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard) return false;
    auto data = std::make_unique<QMimeData>();
    for (const TClipboardData& item : content) {
      const QByteArray bytes(item.Data.data(), static_cast<qsizetype>(item.Data.size()));
      // Plain text goes in as a string too, so the toolkit offers every text target
      // (UTF8_STRING, STRING, text/plain;charset=utf-8) that other programs ask for.
      if (item.MimeType == "text/plain") data->setText(QString::fromUtf8(bytes));
      else data->setData(ToQString(item.MimeType), bytes);
    }
    FormatsKnown = false;
    clipboard->setMimeData(data.release(), QClipboard::Clipboard);
    return true;
  }

  void Clear() override {
    FormatsKnown = false;
    if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->clear(QClipboard::Clipboard);
  }

  bool OwnsContent() override {
    QClipboard* clipboard = QGuiApplication::clipboard();
    return clipboard && clipboard->ownsClipboard();
  }

 private:
  void WatchChanges() {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (Watched == clipboard || !clipboard) return;
    Watched = clipboard;
    QObject::connect(clipboard, &QClipboard::dataChanged, [this] { FormatsKnown = false; });
    QObject::connect(clipboard, &QObject::destroyed, [this] {
      Watched = nullptr;
      FormatsKnown = false;
    });
  }

  QClipboard* Watched = nullptr;
  bool FormatsKnown = false;
  std::vector<std::string> KnownFormats;

  static const QMimeData* Mime() {
    QClipboard* clipboard = QGuiApplication::clipboard();
    return clipboard ? clipboard->mimeData(QClipboard::Clipboard) : nullptr;
  }
};

}  // namespace

IClipboard& Clipboard() {
  if (gInstalledClipboard) return *gInstalledClipboard;
  static TQtClipboard system;
  return system;
}

void SetClipboard(IClipboard* clipboard) { gInstalledClipboard = clipboard; }

void SetClipboardChangedHandler(std::function<void()> handler) {
  gChangedHandler = std::move(handler);
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (!clipboard) return;
  if (gChangedHandler && !gChangedConnection) {
    gChangedConnection = QObject::connect(clipboard, &QClipboard::dataChanged, [] {
      if (gChangedHandler) gChangedHandler();
    });
  } else if (!gChangedHandler && gChangedConnection) {
    QObject::disconnect(gChangedConnection);
    gChangedConnection = {};
  }
}

}  // namespace qlx::platform

/*
 * Puts text with optional RTF on the desktop clipboard and reads either back. Each access first
 * gets the clipboard through one helper that needs an application object; without one, writing
 * does nothing and reading gives nullopt. Text crosses as UTF-16, RTF as raw bytes.
 */
#include "platform/DesktopClipboard.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>

#include <memory>

namespace qlx::platform {
namespace {

// The names other programs on the desktop offer RTF under.
constexpr const char* kRtfMimeTypes[] = {"text/rtf", "application/rtf", "text/richtext"};

QClipboard* DesktopClipboardObject() { return QApplication::instance() ? QApplication::clipboard() : nullptr; }

}  // namespace

void SetDesktopClipboard(const String& text, const std::string& rtf) {
  QClipboard* clipboard = DesktopClipboardObject();
  if (!clipboard) return;
  auto data = std::make_unique<QMimeData>();
  data->setText(QString::fromUtf16(text.data(), qsizetype(text.size())));
  // The same bytes go in under all three names, so a program that knows just one of them still
  // finds the RTF.
  if (!rtf.empty())
    for (const char* type : kRtfMimeTypes) data->setData(type, QByteArray(rtf.data(), qsizetype(rtf.size())));
  clipboard->setMimeData(data.release());
}

std::optional<String> DesktopClipboardText() {
  QClipboard* clipboard = DesktopClipboardObject();
  const QMimeData* data = clipboard ? clipboard->mimeData() : nullptr;
  if (!data || !data->hasText()) return std::nullopt;
  const QString text = data->text();
  return String(reinterpret_cast<const char16_t*>(text.utf16()), size_t(text.size()));
}

std::optional<std::string> DesktopClipboardRtf() {
  QClipboard* clipboard = DesktopClipboardObject();
  const QMimeData* data = clipboard ? clipboard->mimeData() : nullptr;
  if (!data) return std::nullopt;
  // The first name present wins, in the order of the table: text/rtf before application/rtf before
  // text/richtext.
  for (const char* type : kRtfMimeTypes)
    if (data->hasFormat(type)) {
      const QByteArray bytes = data->data(type);
      return std::string(bytes.constData(), size_t(bytes.size()));
    }
  return std::nullopt;
}

}  // namespace qlx::platform

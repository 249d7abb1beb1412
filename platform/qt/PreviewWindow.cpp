/*
 * Shows a picture in a modal, maximized dialog and blocks until it is closed, for instance by Esc
 * or a click on the picture. The surface is copied into an image and then a pixmap, which a label
 * inside a scroll area displays, so a picture larger than the window can be scrolled. The widgets
 * belong to the stack-allocated dialog and go with it.
 */
#include "platform/PreviewWindow.h"

#include "platform/Surface.h"
#include "platform/qt/ModalRun.h"

#include <QApplication>
#include <QDialog>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QPixmap>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>

namespace qlx::platform {
namespace {

// The label closes the window on a click, as the preview's picture does.
class TClosingLabel final : public QLabel {
 public:
  TClosingLabel(QDialog& window, QWidget* parent) : QLabel(parent), Window(window) {}

 protected:
  // Rejecting ends the dialog's exec, just as Esc does.
  void mousePressEvent(QMouseEvent*) override { Window.reject(); }

 private:
  QDialog& Window;
};

QImage ImageOfPreviewSurface(const TSurface& surface) {
  QImage image(surface.Width(), surface.Height(), QImage::Format_RGB32);
  for (int32_t y = 0; y < surface.Height(); ++y) {
    const TPixel* row = const_cast<TSurface&>(surface).Row(y);
    auto* out = reinterpret_cast<uint32_t*>(image.scanLine(y));
    // Format_RGB32 expects 0xFF in the top byte, so whatever the surface keeps there is replaced.
    for (int32_t x = 0; x < surface.Width(); ++x) out[x] = 0xFF000000u | (row[x] & 0x00FFFFFFu);
  }
  return image;
}

}  // namespace

void ShowPreviewWindow(const TSurface& picture, const std::string& caption, TColor background) {
  if (!picture.IsAllocated()) return;
  QDialog window(QApplication::activeWindow());
  window.setObjectName(QStringLiteral("PreviewWindow"));
  window.setWindowTitle(QString::fromUtf8(caption.data(), qsizetype(caption.size())));
  auto* layout = new QVBoxLayout(&window);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* scroll = new QScrollArea(&window);
  scroll->setObjectName(QStringLiteral("PreviewScroll"));
  scroll->setFrameStyle(QFrame::NoFrame);
  scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  // The background holds red in its lowest byte: 0x102030 becomes red 0x30, green 0x20, blue 0x10.
  const QColor colour(int(background & 0xFF), int((background >> 8) & 0xFF), int((background >> 16) & 0xFF));
  QPalette palette = scroll->palette();
  palette.setColor(QPalette::Window, colour);
  scroll->setPalette(palette);
  scroll->setBackgroundRole(QPalette::Window);
  auto* label = new TClosingLabel(window, scroll);
  label->setPixmap(QPixmap::fromImage(ImageOfPreviewSurface(picture)));
  scroll->setWidget(label);
  layout->addWidget(scroll);
  // The scroll area takes Page Up, Page Down, Home, End and the arrows; Esc closes.
  if (const QScreen* screen = window.screen() ? window.screen() : QApplication::primaryScreen())
    window.setGeometry(screen->availableGeometry());
  // Maximizing is a request to the window manager; without one, the geometry set above still fills
  // the available area.
  window.setWindowState(Qt::WindowMaximized);
  scroll->setFocus();
  RunModalDialog(window);
}

}  // namespace qlx::platform

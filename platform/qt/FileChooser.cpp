/*
 * Asks for one existing file to open and returns its path as UTF-16, or nullopt when the user
 * cancels, which the toolkit reports as an empty name. The dialog belongs to the owner's top-level
 * window, or to the active window when no owner widget is given.
 */
#include "platform/FileChooser.h"

#include "platform/Window.h"
#include "platform/qt/WindowWidget.h"

#include <QApplication>
#include <QFileDialog>

namespace qlx::platform {

std::optional<String> ChooseFileToOpen(const std::string& caption, const String& folder, const std::string& filter,
                                       TWindow* owner) {
  QWidget* parent = owner && owner->Private().Widget ? owner->Private().Widget->window() : QApplication::activeWindow();
  const QString chosen = QFileDialog::getOpenFileName(parent, QString::fromStdString(caption),
                                                      QString::fromUtf16(folder.data(), qsizetype(folder.size())),
                                                      QString::fromStdString(filter));
  if (chosen.isEmpty()) return std::nullopt;
  return String(reinterpret_cast<const char16_t*>(chosen.utf16()), size_t(chosen.size()));
}

}  // namespace qlx::platform

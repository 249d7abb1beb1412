/*
 * Asks the user for a folder, starting in the one passed in, and writes the choice back without
 * its trailing separator; folder keeps its value when nothing is chosen.
 */
#include "platform/FolderDialog.h"

#include "platform/Paths.h"
#include "platform/Window.h"
#include "platform/qt/ModalRun.h"
#include "platform/qt/WindowWidget.h"

#include <QApplication>
#include <QFileDialog>

namespace qlx::platform {

bool BrowseForFolder(StringView title, String& folder, TWindow* owner) {
  // Without an owner's widget the dialog belongs to the active window, so it still opens over the
  // program.
  QWidget* parent = owner && owner->Private().Widget ? owner->Private().Widget->window() : QApplication::activeWindow();
  const QString start = QString::fromStdU16String(ExcludeTrailingSeparator(folder));
  QFileDialog dialog(parent, QString::fromStdU16String(String(title)), start);
  dialog.setFileMode(QFileDialog::Directory);
  dialog.setOption(QFileDialog::ShowDirsOnly, true);
  if (RunModalDialog(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
  const String chosen = dialog.selectedFiles().front().toStdU16String();
  if (chosen.empty()) return false;
  folder = ExcludeTrailingSeparator(chosen);
  return true;
}

}  // namespace qlx::platform

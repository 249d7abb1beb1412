// The desktop's folder dialog on a real display (Xvfb): it opens on the folder it is given,
// hands back the folder the user picks, and leaves the folder alone on Cancel.
#include "platform/Application.h"
#include "platform/FolderDialog.h"
#include "platform/Unicode.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFileDialog>

#include <filesystem>
#include <functional>

namespace qlx {
namespace {

// Once the dialog is up, `answer` plays the user's part in it.
void AnswerFolderDialog(std::function<void(QFileDialog&)> answer) {
  platform::PostTask([answer = std::move(answer)] {
    for (int i = 0; i < 200; ++i) {
      if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
        answer(*dialog);
        return;
      }
      QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
  });
}

TEST(FolderDialog, ChoosesAFolderAndCancelKeepsTheOldOne) {
  const std::filesystem::path root = test::MakeScratchFolder();
  std::filesystem::create_directories(root / "Letters" / "Old");
  String folder = platform::Utf8ToUtf16((root / "Letters").string() + "/");
  QString shownAt;
  AnswerFolderDialog([&](QFileDialog& dialog) {
    shownAt = dialog.directory().absolutePath();
    dialog.setDirectory(QString::fromStdString((root / "Letters" / "Old").string()));
    static_cast<QDialog&>(dialog).accept();
  });
  ASSERT_TRUE(platform::BrowseForFolder(u"Backup folder", folder));
  EXPECT_EQ(shownAt.toStdString(), (root / "Letters").string());
  EXPECT_EQ(folder, platform::Utf8ToUtf16((root / "Letters" / "Old").string()));

  AnswerFolderDialog([](QFileDialog& dialog) { dialog.reject(); });
  EXPECT_FALSE(platform::BrowseForFolder(u"Backup folder", folder));
  EXPECT_EQ(folder, platform::Utf8ToUtf16((root / "Letters" / "Old").string()));
}

}  // namespace
}  // namespace qlx

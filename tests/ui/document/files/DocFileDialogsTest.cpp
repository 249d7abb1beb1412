// The document previews of the file dialogs, painted from real files: the readable preview
// is the panel's width with the text in it, the page-layout preview fits the whole first
// page into the panel, the properties preview lists the labels; a typed pattern or a file
// that cannot be read shows no preview. The folder combo's items follow the history.
#include "ui/document/files/DocFileDialogs.h"

#include "ui/dialogs/files/FolderHistoryDialog.h"

#include "platform/Files.h"
#include "platform/Surface.h"
#include "platform/Unicode.h"
#include "tests/support/FakeHome.h"
#include "tests/support/TestEnvironment.h"
#include "tests/ui/support/ShellTestSupport.h"
#include "ui/shell/startup/ShellStartup.h"

#include <gtest/gtest.h>

#include <memory>

namespace qlx {
namespace {

// Pixels dark enough to be text.
int32_t InkOf(platform::TSurface& surface) {
  surface.Flush();
  int32_t ink = 0;
  for (int32_t y = 0; y < surface.Height(); ++y)
    for (int32_t x = 0; x < surface.Width(); ++x) {
      const uint32_t p = surface.Row(y)[x];
      ink += (p & 0xFF) + ((p >> 8) & 0xFF) + ((p >> 16) & 0xFF) < 3 * 128;
    }
  return ink;
}

class DocFileDialogsTest : public testing::Test {
 protected:
  void SetUp() override {
    Session = test::StartTestShell({u"-dss"});
  }
  void TearDown() override {
    test::StopTestShell(std::move(Session));
  }
  test::TFakeHome Home;
  std::unique_ptr<TShellSession> Session;
};

TEST_F(DocFileDialogsTest, PreviewsOfARealDocument) {
  const String file = test::PrivateFixtureCopy("data/rtf/small_text.rtf");
  const TSize area{240, 300};
  {
    platform::TSurface readable;
    ASSERT_TRUE(PaintDocumentPreview(file, 7, TPreviewChoice::Readable, area, readable));
    EXPECT_LE(readable.Width(), area.Width);
    EXPECT_GE(readable.Width(), area.Width - 40);
    EXPECT_GT(InkOf(readable), 300);
  }
  {
    platform::TSurface page;
    ASSERT_TRUE(PaintDocumentPreview(file, 7, TPreviewChoice::PageLayout, area, page));
    EXPECT_LE(page.Width(), area.Width);
    EXPECT_LE(page.Height(), area.Height);
    EXPECT_GT(InkOf(page), 50);
  }
  {
    platform::TSurface properties;
    ASSERT_TRUE(PaintDocumentPreview(file, 7, TPreviewChoice::Properties, area, properties));
    EXPECT_GT(InkOf(properties), 200);
  }
  platform::TSurface none;
  EXPECT_FALSE(PaintDocumentPreview(file, 7, TPreviewChoice::None, area, none));
  EXPECT_FALSE(PaintDocumentPreview(u"/tmp/*.rtf", 7, TPreviewChoice::Readable, area, none));
  EXPECT_FALSE(PaintDocumentPreview(file + u".missing", 7, TPreviewChoice::Readable, area, none));
}

// Justified and right-aligned lines end at the column's edge, where the last letters' ink
// may reach past their advance: the preview keeps a little paper beside the column, so no
// ink touches the picture's edges and every line's last letter is whole.
TEST_F(DocFileDialogsTest, TheReadablePreviewKeepsTheLastLettersOfJustifiedLines) {
  const String file = test::PrivateFixtureCopy("data/rtf/justified_preview.rtf");
  platform::TSurface readable;
  ASSERT_TRUE(PaintDocumentPreview(file, 7, TPreviewChoice::Readable, {240, 300}, readable));
  EXPECT_LE(readable.Width(), 240);
  readable.Flush();
  const auto inkInColumn = [&](int32_t x) {
    int32_t ink = 0;
    for (int32_t y = 0; y < readable.Height(); ++y) {
      const uint32_t p = readable.Row(y)[x];
      ink += (p & 0xFF) + ((p >> 8) & 0xFF) + ((p >> 16) & 0xFF) < 3 * 200;
    }
    return ink;
  };
  for (const int32_t x : {0, 1, readable.Width() - 2, readable.Width() - 1}) EXPECT_EQ(inkInColumn(x), 0) << x;
  // The text still spans the column: the right-aligned line ends near the right edge.
  int32_t rightmost = 0;
  for (int32_t x = 0; x < readable.Width(); ++x)
    if (inkInColumn(x) > 0) rightmost = x;
  EXPECT_GE(rightmost, readable.Width() - 12);
}

TEST_F(DocFileDialogsTest, FolderComboItemsFollowTheHistory) {
  EXPECT_EQ(FolderHistoryItems({}), std::vector<String>{u"Edit History List..."});
  const std::vector<String> items = FolderHistoryItems({u"/home/a/", u"/srv/b/"});
  ASSERT_EQ(items.size(), 6u);
  EXPECT_EQ(items[0], u"/home/a/");
  EXPECT_EQ(items[1], u"/srv/b/");
  EXPECT_EQ(items[2].find_first_not_of(u'-'), String::npos);
  EXPECT_EQ(items[3], u"Remove Obsolete");
  EXPECT_EQ(items[4], u"Remove All");
  EXPECT_EQ(items[5], u"Edit History List...");
}

// The history editor: an added folder gets its trailing slash and is selected, one already
// there is only selected; Remove selects the entry at the same place, or the new last one.
TEST_F(DocFileDialogsTest, TheFolderHistoryEditorAddsRemovesAndLocks) {
  TFolderHistoryForm form({u"/a/", u"/b/", u"/c/"}, false);
  EXPECT_EQ(form.Form().Value("LstBx"), 0);
  form.AddFolder(u"/d");
  EXPECT_EQ(form.Folders().back(), u"/d/");
  EXPECT_EQ(form.Form().Value("LstBx"), 3);
  form.AddFolder(u"/b/");
  EXPECT_EQ(form.Folders().size(), 4u);
  EXPECT_EQ(form.Form().Value("LstBx"), 1);
  form.RemoveSelected();
  EXPECT_EQ(form.Folders(), (std::vector<String>{u"/a/", u"/c/", u"/d/"}));
  EXPECT_EQ(form.Form().Value("LstBx"), 1);
  form.Form().SetValue("LstBx", 2);
  form.RemoveSelected();
  EXPECT_EQ(form.Form().Value("LstBx"), 1);
  form.RemoveSelected();
  form.RemoveSelected();
  EXPECT_TRUE(form.Folders().empty());
  EXPECT_FALSE(form.Form().Enabled("RemoveBtn"));
  form.Form().SetValue("LockedChkBx", 1);
  EXPECT_TRUE(form.Locked());
}

}  // namespace
}  // namespace qlx

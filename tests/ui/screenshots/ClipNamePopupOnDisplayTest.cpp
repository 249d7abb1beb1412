// The clip-name list on a real display (Xvfb), typed with keys the X server makes on a library
// of documents, pictures and folders: a table of typed references and the clips or folders
// each lists; Enter putting the clip in place of the reference as one step that one Ctrl+Z
// takes back to what was typed; Esc removing the reference; Enter on a folder listing its
// clips, and on an empty one saying so; three asterisks listing the last clip's folder; the
// Preview button showing the highlighted clip enlarged while the list stays.
#include "engine/model/document/Doc.h"
#include "engine/model/paragraphs/Par.h"
#include "foundation/forms/MessageDialogs.h"
#include "foundation/settings/OptionsHolder.h"
#include "platform/Canvas.h"
#include "platform/Surface.h"
#include "platform/Unicode.h"
#include "tests/platform/screenshots/DialogInput.h"
#include "tests/platform/screenshots/ScreenTesting.h"
#include "tests/support/FakeHome.h"
#include "tests/support/ModelDump.h"
#include "tests/support/ScriptedBoxes.h"
#include "tests/support/SurfacePixels.h"
#include "tests/support/SurfacePng.h"
#include "tests/support/XServerInput.h"
#include "tests/ui/support/ClipPreviewOnDisplay.h"
#include "tests/ui/support/ShellTestSupport.h"
#include "tests/ui/support/UserOnDisplay.h"
#include "ui/document/files/DocDispatcher.h"
#include "ui/document/popups/ClipNamePopup.h"
#include "ui/document/window/DocForm.h"
#include "ui/shell/bars/IconStrip.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace qlx {
namespace {

namespace fs = std::filesystem;
using test::XModifier::Ctrl;
namespace XKey = test::XKey;

void WriteLibraryClip(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

std::string LibraryClipRtf(const std::string& text) {
  return "{\\rtf1\\ansi{\\fonttbl{\\f0 Liberation Serif;}}\\f0\\fs24 {\\b " + text + "}\\par}";
}

class ClipNamePopupOnDisplay : public testing::Test {
 protected:
  void SetUp() override {
    Session = test::StartTestShell({u"-dss"}, platform::ApplicationMode::Windowed);
    Library = platform::Utf16ToUtf8(GetOptionsHolder().ClipLib.Folder);
    WriteLibraryClip(Library / "Letters" / "Regards.rtf", LibraryClipRtf("Kind regards"));
    WriteLibraryClip(Library / "Letters" / "Reminder.rtf", LibraryClipRtf("A friendly reminder"));
    WriteLibraryClip(Library / "Letters" / "Formal" / "Faithfully.rtf", LibraryClipRtf("Yours faithfully"));
    WriteLibraryClip(Library / "Symbols" / "Regal.rtf", LibraryClipRtf("R"));
    fs::create_directories(Library / "Empty");
    GetOptionsHolder().ClipLib.Flags |= kClipFlagReplaceNamesAsYouType;
    InstallMessageBoxBackend(std::make_unique<test::TRecordedBoxes>(Boxes));
  }
  void TearDown() override { test::StopTestShell(std::move(Session)); }

  void TypeKeys(StringView keys) {
    for (char16_t c : keys) X.Type(StringView(&c, 1));
  }
  // The document the start-up made (or a new one) takes the keyboard and a click.
  TDoc* StartTyping() { return test::ClickIntoActiveDocument(X, Input); }
  void TypeAfresh(StringView keys) {
    X.Key('a', Ctrl);
    X.Key(XKey::Delete);
    TypeKeys(keys);
  }
  // The listed items as paths inside the library; empty while the list is hidden.
  std::vector<std::string> Listed() {
    std::vector<std::string> items;
    TClipNamePopup* list = ClipNamePopupIfMade();
    if (!list || !list->Shown()) return items;
    const size_t root = platform::Utf8ToUtf16(Library.string()).size() + 1;
    for (const TClipMatch& item : list->Items()) items.push_back(platform::Utf16ToUtf8(item.Path.substr(root)));
    return items;
  }
  static String FirstParagraph(TDoc& doc) {
    String text = doc.Paragraph(0).PlainText();
    if (!text.empty()) text.pop_back();
    return text;
  }

  test::TFakeHome Home;
  std::unique_ptr<TShellSession> Session;
  fs::path Library;
  std::vector<std::string> Boxes;
  test::TXServerInput X;
  test::TDialogInput Input;
};

TEST_F(ClipNamePopupOnDisplay, TypedReferencesListTheirClipsAndEnterPutsOneInAsOneStep) {
  TDoc* doc = StartTyping();
  ASSERT_NE(doc, nullptr);

  struct TListedCase {
    const char16_t* Typed;
    std::vector<std::string> Listed;
    bool Thumbnails = false;
  };
  const TListedCase cases[] = {
      {u"*re", {}},  // two letters are too few
      {u"Dear *REG", {"Letters/Regards.rtf", "Symbols/Regal.rtf"}, true},
      {u"*remi", {"Letters/Reminder.rtf"}},
      {u"****reg", {}},
      {u"**for", {"Letters/Formal/"}},
      {u"*nothing", {}},
  };
  for (const TListedCase& c : cases) {
    SCOPED_TRACE(platform::Utf16ToUtf8(c.Typed));
    TypeAfresh(c.Typed);
    EXPECT_EQ(Listed(), c.Listed);
    if (!c.Listed.empty()) {
      EXPECT_EQ(ClipNamePopup().ThumbnailRows(), c.Thumbnails);
    }
  }

  // Enter: the highlighted clip in place of the reference; one Ctrl+Z gives back what was typed.
  TypeAfresh(u"Dear *regar");
  ASSERT_EQ(Listed(), std::vector<std::string>{"Letters/Regards.rtf"});
  platform::TSurface shot;
  ASSERT_TRUE(test::CaptureFromScreen(ClipNamePopup(), shot));
  EXPECT_TRUE(test::MatchesExpectedImage(shot, "ui/screenshots/expected", "clip_name_list", 16));
  const std::string typed = test::DocumentPartOfDump(test::DumpModel(*doc));
  X.Key(XKey::Return);
  EXPECT_TRUE(Listed().empty());
  EXPECT_EQ(FirstParagraph(*doc).substr(0, 17), u"Dear Kind regards");
  X.Key('z', Ctrl);
  EXPECT_EQ(test::DocumentPartOfDump(test::DumpModel(*doc)), typed);

  // Esc takes the reference away.
  TypeAfresh(u"See *remi");
  ASSERT_FALSE(Listed().empty());
  X.Key(XKey::Escape);
  EXPECT_TRUE(Listed().empty());
  EXPECT_EQ(FirstParagraph(*doc), u"See ");

  // Enter on a folder lists its clips, Enter again inserts one.
  TypeAfresh(u"**form");
  ASSERT_EQ(Listed(), std::vector<std::string>{"Letters/Formal/"});
  X.Key(XKey::Return);
  EXPECT_EQ(Listed(), std::vector<std::string>{"Letters/Formal/Faithfully.rtf"});
  X.Key(XKey::Return);
  EXPECT_EQ(FirstParagraph(*doc).substr(0, 16), u"Yours faithfully");

  // Three asterisks: the clips of the folder of the clip inserted last.
  TypeAfresh(u"***");
  EXPECT_EQ(Listed(), std::vector<std::string>{"Letters/Formal/Faithfully.rtf"});

  // An empty folder says so and the list goes.
  TypeAfresh(u"**emp");
  ASSERT_EQ(Listed(), std::vector<std::string>{"Empty/"});
  X.Key(XKey::Return);
  EXPECT_TRUE(Listed().empty());
  EXPECT_EQ(Boxes, std::vector<std::string>{"This folder is empty."});
}

// The Preview button beside the label: a click shows the highlighted clip's page enlarged
// (closed with Esc) and leaves the list as it was; folders listed have no button.
TEST_F(ClipNamePopupOnDisplay, ThePreviewButtonShowsTheHighlightedClipEnlarged) {
  TDoc* doc = StartTyping();
  ASSERT_NE(doc, nullptr);
  TypeAfresh(u"**for");
  ASSERT_EQ(Listed(), std::vector<std::string>{"Letters/Formal/"});
  EXPECT_TRUE(ClipNamePopup().PreviewButtonRect().IsEmpty());
  TypeAfresh(u"Dear *remi");
  ASSERT_EQ(Listed(), std::vector<std::string>{"Letters/Reminder.rtf"});
  const TRect button = ClipNamePopup().PreviewButtonRect();
  ASSERT_FALSE(button.IsEmpty());
  EXPECT_GE(GetCommandImageIndex(1000000024), 0) << "the button shows the preview image";
  platform::TSurface shot;
  ASSERT_TRUE(test::CaptureFromScreen(ClipNamePopup(), shot));
  EXPECT_TRUE(test::MatchesExpectedImage(shot, "ui/screenshots/expected", "clip_name_list_preview_button", 16));

  platform::TSurface enlarged;
  ASSERT_TRUE(test::CaptureClipPreviewAndClose(
      [&] {
        X.Click(ClipNamePopup().ClientToScreen({(button.Left + button.Right) / 2, (button.Top + button.Bottom) / 2}));
        test::WaitForIdle();
      },
      enlarged));
  ASSERT_TRUE(enlarged.IsAllocated());
  EXPECT_GT(test::DarkPixels(enlarged), 100) << "the reminder's text on the enlarged page";
  test::WriteSurfacePng(enlarged, std::string(QLX_SCREENSHOT_OUTPUT) + "/clip_name_preview.png");
  EXPECT_EQ(Listed(), std::vector<std::string>{"Letters/Reminder.rtf"}) << "the list stays";
  EXPECT_EQ(FirstParagraph(*doc), u"Dear *remi");
}

}  // namespace
}  // namespace qlx

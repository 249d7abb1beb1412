// The Clip Library panel on the display (Xvfb), driven through the X server as a user drives
// it: View > Control Board > Show and the panel's tab bring it up on a library of documents,
// pictures and subfolders; a folder chosen in the tree lists its clips (thumbnails side by
// side in "Images", the files' icons elsewhere) and the chosen clip is previewed; the
// "Thumbnails" and "Show preview" boxes switch as they are clicked and the Preview button
// shows the clip enlarged; a clip dragged into the document goes in at the drop point as one
// step for Undo; a clip changed on disk is previewed anew.
#include "engine/model/document/Doc.h"
#include "engine/model/paragraphs/Par.h"
#include "engine/operations/formatting/InsertionFormat.h"
#include "foundation/controls/ListBoxControl.h"
#include "foundation/controls/TreeViewEx.h"
#include "foundation/settings/OptionsHolder.h"
#include "foundation/units/Scaling.h"
#include "platform/Canvas.h"
#include "platform/Surface.h"
#include "platform/Unicode.h"
#include "tests/platform/screenshots/OwnWindowsOnScreen.h"
#include "tests/platform/screenshots/ScreenTesting.h"
#include "tests/support/FakeHome.h"
#include "tests/support/ModelDump.h"
#include "tests/support/SurfacePixels.h"
#include "tests/support/SurfacePng.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/XServerInput.h"
#include "tests/ui/support/BoardOnDisplay.h"
#include "tests/ui/support/ClipPreviewOnDisplay.h"
#include "tests/ui/support/DialogsOnDisplayTest.h"
#include "tests/ui/support/DisplaySession.h"
#include "tests/ui/support/UserOnDisplay.h"
#include "ui/document/clipboard/ClipLibraryTree.h"
#include "ui/document/clipboard/ClipThumbnails.h"
#include "ui/document/files/DocDispatcher.h"
#include "ui/document/window/DocForm.h"
#include "ui/panels/board/ControlBoard.h"
#include "ui/panels/clips/ClipLibPanel.h"
#include "ui/shell/bars/CommandBar.h"
#include "ui/commands/CommandManager.h"
#include "ui/shell/startup/ShellStartup.h"
#include "ui/shell/window/MainForm.h"
#include "platform/Forms.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

namespace qlx {
namespace {

namespace fs = std::filesystem;

void WriteClip(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

std::string ClipRtf(const std::string& text) {
  return "{\\rtf1\\ansi{\\fonttbl{\\f0 Liberation Serif;}}\\f0\\fs24 {\\b " + text + "}\\par}";
}

// A picture of the size in one colour.
void WritePlainPng(const fs::path& path, TSize size, TColor colour) {
  platform::TSurface picture;
  ASSERT_TRUE(picture.Allocate(size.Width, size.Height));
  picture.Canvas().FillRect(picture.Bounds(), colour);
  picture.Flush();
  fs::create_directories(path.parent_path());
  ASSERT_TRUE(platform::SaveSurfaceAsPng(picture, path.string()));
}

// The screen point in the middle of a control of one of the panel's forms.
TPoint FormControlOnScreen(platform::TForm& form, const std::string& name) {
  const TRect r = form.ControlScreenBounds(name);
  return {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
}

// A picture of 100 x 50 pixels: a red left half and a blue right half.
void WriteTwoColourPng(const fs::path& path) {
  platform::TSurface picture;
  ASSERT_TRUE(picture.Allocate(100, 50));
  picture.Canvas().FillRect({0, 0, 50, 50}, 0x0000FF);
  picture.Canvas().FillRect({50, 0, 100, 50}, 0xFF0000);
  picture.Flush();
  fs::create_directories(path.parent_path());
  ASSERT_TRUE(platform::SaveSurfaceAsPng(picture, path.string()));
}

// The screen point of a folder's caption in the panel's tree.
std::optional<TPoint> FolderNodePoint(TClipLibPanel& panel, const std::string& name) {
  TTreeViewWindow& window = panel.FolderTree();
  TTreeViewEx& tree = window.Tree();
  const std::function<const TTreeNodeEx*(const TTreeNodeEx&)> find = [&](const TTreeNodeEx& node) -> const TTreeNodeEx* {
    if (node.Text == name) return &node;
    for (const auto& child : node.Children)
      if (const TTreeNodeEx* found = find(*child)) return found;
    return nullptr;
  };
  const TTreeNodeEx* node = find(tree.Root);
  if (!node) return std::nullopt;
  const int32_t row = tree.VisibleIndexOf(node->Id);
  if (row < 0) return std::nullopt;
  const int32_t line = tree.Box().GetLineHeight();
  const TRect box = tree.BoxRect();
  const int32_t y = row * line + line / 2;
  // The caption is the rightmost link of its row; the expand box stands left of it.
  for (int32_t x = box.Width() - 1; x >= 0; --x)
    if (tree.Box().LinkAtPoint(x, y)) return window.ClientToScreen({box.Left + x - 4, box.Top + y});
  return std::nullopt;
}

class ClipLibraryOnDisplayTest : public testing::Test {
 protected:
  void SetUp() override { SetCaretBlinkInterval(0); }
  void TearDown() override {
    if (Session) test::StopTestShell(std::move(Session));
    SetCaretBlinkInterval(530);
  }
  void AsUser(const std::function<void(test::TXServerInput&)>& steps) { test::RunAsUser(steps); }

  test::TFakeHome Home;
  std::unique_ptr<TShellSession> Session;
};

// The folder tree as its window draws itself now, at its size.
bool PaintedTree(TTreeViewWindow& tree, platform::TSurface& out) {
  const TSize size = tree.ClientSize();
  if (!out.Allocate(size.Width, size.Height)) return false;
  tree.OnPaint(out.Canvas(), {0, 0, size.Width, size.Height});
  out.Flush();
  return true;
}

// A folder made on disk while the panel shows: the panel's refresh with a rescan (what the
// main window asks for whenever it becomes active again) lists it in the tree, and the screen
// shows the tree as it holds it.
TEST_F(ClipLibraryOnDisplayTest, FoldersFoundByARescanAreDrawnInTheTree) {
  ASSERT_TRUE(test::TXServerInput().Ok());
  test::TDisplaySession started =
      test::StartDisplaySession(test::PrivateFixtureCopy("data/rtf/find_replace.rtf"), {980, 620}, {560, 420});
  Session = std::move(started.Session);
  const fs::path library = platform::Utf16ToUtf8(GetOptionsHolder().ClipLib.Folder);
  // Enough folders that the tree stands at its greatest height before and after.
  for (const char* folder : {"Alpha", "Bravo", "Charlie", "Delta", "Echo", "Foxtrot", "Golf", "Hotel", "India"})
    WriteClip(library / folder / "note.rtf", ClipRtf(folder));
  ASSERT_TRUE(test::ShowBoardPanelByItsTab(BoardPanel::ClipLibrary));
  ASSERT_TRUE(test::HandleEventsUntil([] { return ClipLibraryPanelIfMade(); }));
  TClipLibPanel& panel = *ClipLibraryPanelIfMade();
  ASSERT_TRUE(test::HandleEventsUntil([&] { return panel.SelectedFolder() != nullptr; }));
  ASSERT_TRUE(FolderNodePoint(panel, "Alpha"));

  // The pointer rests on the document, so that no hint stands over the tree.
  TDocForm& form = *GetDocDispatcher()->FormOf(*GetActiveDoc());
  AsUser([&](test::TXServerInput& user) {
    user.MoveTo(form.ClientToScreen({form.ClientSize().Width / 2, form.ClientSize().Height / 2}));
  });
  WriteClip(library / "Aardvark" / "note.rtf", ClipRtf("Aardvark"));
  RequestClipLibraryRefresh();
  panel.UpdateContent();
  ASSERT_TRUE(FolderNodePoint(panel, "Aardvark")) << "the rescan found the new folder";
  TTreeViewWindow& tree = panel.FolderTree();
  platform::TSurface painted, shown;
  const bool same = test::HandleEventsUntil([&] {
    return PaintedTree(tree, painted) && test::CaptureFromScreen(tree, shown) &&
           test::PixelsDiffering(painted, shown) == 0;
  });
  EXPECT_TRUE(same) << "the screen shows the tree as it was before the rescan";
  if (!same) {
    fs::create_directories(QLX_SCREENSHOT_OUTPUT);
    test::WriteSurfacePng(painted, std::string(QLX_SCREENSHOT_OUTPUT) + "/clip_tree_painted.png");
    test::WriteSurfacePng(shown, std::string(QLX_SCREENSHOT_OUTPUT) + "/clip_tree_shown.png");
  }
}

TEST_F(ClipLibraryOnDisplayTest, AClipIsChosenPreviewedAndDraggedIntoTheDocumentAsOneStep) {
  ASSERT_TRUE(test::TXServerInput().Ok());
  test::TDisplaySession started =
      test::StartDisplaySession(test::PrivateFixtureCopy("data/rtf/find_replace.rtf"), {980, 620}, {560, 420});
  Session = std::move(started.Session);
  const fs::path library = platform::Utf16ToUtf8(GetOptionsHolder().ClipLib.Folder);
  WriteClip(library / "Letters" / "Regards.rtf", ClipRtf("Kind regards"));
  WriteClip(library / "Letters" / "Formal" / "Faithfully.rtf", ClipRtf("Yours faithfully"));
  WriteTwoColourPng(library / "Images" / "flag.png");
  TDoc& doc = *GetActiveDoc();
  const std::string before = test::DocumentPartOfDump(test::DumpModel(doc));

  // View > Control Board > Show, then the board's Clip Library tab.
  ASSERT_TRUE(test::ShowBoardPanelByItsTab(BoardPanel::ClipLibrary));
  ASSERT_TRUE(test::HandleEventsUntil([] { return ClipLibraryPanelIfMade(); }));
  TControlBoard& board = *GetControlBoard();
  TClipLibPanel& panel = *ClipLibraryPanelIfMade();
  ASSERT_TRUE(test::HandleEventsUntil([&] { return panel.SelectedFolder() != nullptr; }));
  EXPECT_EQ(panel.SelectedFolder()->Name(), u"Clip Library");

  // Images: the picture as a thumbnail of 40 x 20 on its 40 x 40 cell, with its size as hint.
  std::optional<TPoint> images = FolderNodePoint(panel, "Images");
  ASSERT_TRUE(images);
  AsUser([&](test::TXServerInput& user) { user.Click(*images); });
  ASSERT_TRUE(test::HandleEventsUntil([&] { return panel.SelectedFolder()->Name() == u"Images" && panel.PreviewHasContent(); }));
  EXPECT_TRUE(panel.ThumbnailMode());
  const String flag = panel.SelectedFolder()->Path() + u"flag.png";
  EXPECT_EQ(GetOptionsHolder().ClipLib.RecentClip, flag);
  EXPECT_EQ(InlinePreviewCache().GetPictureHint(flag), u"flag.png\rSize: 100x50 pixels");
  const platform::TSurface& thumb = InlinePreviewCache().GetPreview(flag, *panel.SelectedFolder());
  EXPECT_EQ(thumb.PixelAt(20, 5) & 0xFFFFFF, 0xFFFFFFu) << "above the 20-pixel-high picture";
  EXPECT_EQ(platform::PixelToColor(thumb.PixelAt(10, 20)) & 0xFFFFFF, 0x0000FFu);
  EXPECT_EQ(platform::PixelToColor(thumb.PixelAt(30, 20)) & 0xFFFFFF, 0xFF0000u);
  test::WaitForIdle();
  platform::TSurface shot;
  ASSERT_TRUE(test::CaptureFromScreen(board, shot));
  EXPECT_TRUE(test::MatchesExpectedImage(shot, "ui/screenshots/expected", "clip_library_images", 24));

  // Letters: the document clip listed by its name and previewed by its text.
  std::optional<TPoint> letters = FolderNodePoint(panel, "Letters");
  ASSERT_TRUE(letters);
  AsUser([&](test::TXServerInput& user) { user.Click(*letters); });
  ASSERT_TRUE(test::HandleEventsUntil([&] { return panel.SelectedFolder()->Name() == u"Letters" && panel.PreviewHasContent(); }));
  EXPECT_FALSE(panel.ThumbnailMode());
  const String regards = panel.SelectedFolder()->Path() + u"Regards.rtf";
  EXPECT_EQ(panel.PreviewedPath(), regards);
  test::WaitForIdle();
  ASSERT_TRUE(test::CaptureFromScreen(board, shot));
  EXPECT_TRUE(test::MatchesExpectedImage(shot, "ui/screenshots/expected", "clip_library_letters", 24));

  // The clip dragged onto the start of the document's first line.
  TDocForm& form = *GetDocDispatcher()->FormOf(doc);
  const TPoint item = panel.ClipList().ClientToScreen(test::CentreOfRect(panel.ClipList().List().ItemRect(0)));
  const TPoint drop = form.ClientToScreen({form.ClientSize().Width / 2, form.ClientSize().Height / 2});
  AsUser([&](test::TXServerInput& user) {
    user.MoveTo(item);
    user.Press(1);
    user.MoveTo({item.X + 2, item.Y + 1});
    for (int step = 1; step <= 10; ++step) {
      user.MoveTo({item.X + (drop.X - item.X) * step / 10, item.Y + (drop.Y - item.Y) * step / 10});
    }
    user.Release(1);
  });
  ASSERT_TRUE(test::HandleEventsUntil([&] { return test::DocumentPartOfDump(test::DumpModel(doc)) != before; }))
      << "the drop inserted nothing";
  bool found = false;
  for (int32_t i = 0; i < doc.ParagraphCount() && !found; ++i) found = doc.Paragraph(i).PlainText().find(u"Kind regards") != String::npos;
  EXPECT_TRUE(found);
  ASSERT_TRUE(test::CaptureFromScreen(*GetMainForm(), shot));
  EXPECT_TRUE(test::MatchesExpectedImage(shot, "ui/screenshots/expected", "clip_library_dropped", 24));

  // One Undo takes the whole clip back out.
  AsUser([&](test::TXServerInput& user) {
    user.Focus(test::TopLevelWindowOf(*GetMainForm()));
    user.Key('z', test::XModifier::Ctrl);
  });
  EXPECT_TRUE(test::HandleEventsUntil([&] { return test::DocumentPartOfDump(test::DumpModel(doc)) == before; }));

  // The chosen clip rewritten on disk: the program activated again previews the new text.
  WriteClip(library / "Letters" / "Regards.rtf", ClipRtf("Best wishes and kind regards from all of us"));
  const int32_t oldWidth = panel.PreviewImage().Width();
  platform::TSurface oldPreview;
  ASSERT_TRUE(oldPreview.Allocate(panel.PreviewImage().Width(), panel.PreviewImage().Height()));
  oldPreview.Canvas().CopyFrom(oldPreview.Bounds(), panel.PreviewImage(), {0, 0});
  RequestClipLibraryRefresh();
  RequestUIUpdate();
  ASSERT_TRUE(test::HandleEventsUntil([&] {
    const platform::TSurface& now = panel.PreviewImage();
    if (now.Width() != oldWidth || now.Height() != oldPreview.Height()) return true;
    for (int32_t y = 0; y < now.Height(); ++y)
      for (int32_t x = 0; x < now.Width(); ++x)
        if (now.PixelAt(x, y) != oldPreview.PixelAt(x, y)) return true;
    return false;
  }));

  // Delete in the list asks, moves the clip to the trash and leaves the folder empty; the
  // clip commands then wait for a clip.
  const fs::path regardsFile = platform::Utf16ToUtf8(regards);
  started.Boxes->Script.push_back(ModalResult::Yes);
  const TPoint regardsItem = panel.ClipList().ClientToScreen(test::CentreOfRect(panel.ClipList().List().ItemRect(0)));
  AsUser([&](test::TXServerInput& user) {
    user.Click(regardsItem);
    user.Key(0xFFFF /* Delete */);
  });
  ASSERT_TRUE(test::HandleEventsUntil([&] { return !fs::exists(regardsFile) && GetOptionsHolder().ClipLib.RecentClip.empty(); }));
  ASSERT_EQ(started.Boxes->Shown.size(), 1u);
  EXPECT_EQ(started.Boxes->Shown[0].Text, "Are you sure that you want to delete the \"Regards\" clip?");
  ASSERT_TRUE(test::HandleEventsUntil([&] { return panel.ClipList().List().Count() == 1 && !panel.PreviewHasContent(); }));
  EXPECT_EQ(panel.ClipList().List().Items()[0].Text, u"(None)");
  EXPECT_FALSE(GetCommandManager()->IsEnabled(5205));
  EXPECT_EQ(GetCommandManager()->GetUnavailableReasonText().find("no clip selected in the Control Board above") != std::string::npos, true)
      << GetCommandManager()->GetUnavailableReasonText();
}

// A library of pictures, documents and subfolders: "Images" as thumbnails side by side, a
// document folder as names with their files' icons; the two boxes clicked as a user clicks
// them; the Preview button showing the chosen clip enlarged.
TEST_F(ClipLibraryOnDisplayTest, ThumbnailsStandSideBySideAndTheSwitchesAndPreviewButtonWork) {
  ASSERT_TRUE(test::TXServerInput().Ok());
  test::TDisplaySession started =
      test::StartDisplaySession(test::PrivateFixtureCopy("data/rtf/find_replace.rtf"), {980, 620}, {560, 420});
  Session = std::move(started.Session);
  const fs::path library = platform::Utf16ToUtf8(GetOptionsHolder().ClipLib.Folder);
  WriteTwoColourPng(library / "Images" / "flag.png");
  WritePlainPng(library / "Images" / "green.png", {30, 30}, 0x00A000);
  WritePlainPng(library / "Images" / "tall.png", {20, 80}, 0x0080FF);
  WritePlainPng(library / "Images" / "wide.png", {120, 12}, 0x800080);
  WritePlainPng(library / "Images" / "yellow.png", {36, 36}, 0x00E0E0);
  WritePlainPng(library / "Images" / "Arrows" / "right.png", {24, 24}, 0x404040);
  WriteClip(library / "Letters" / "Regards.rtf", ClipRtf("Kind regards"));
  WriteClip(library / "Letters" / "Notes.txt", "Plain notes");
  WriteClip(library / "Letters" / "Page.htm", "<p>A web page</p>");
  std::string longText;
  for (int line = 1; line <= 40; ++line) longText += "Line " + std::to_string(line) + " of a long clip\\par ";
  WriteClip(library / "Letters" / "Long.rtf", ClipRtf(longText));
  uint8_t& flags = GetOptionsHolder().ClipLib.Flags;
  ASSERT_EQ(flags & 3, 3) << "thumbnails and the preview are on for a new user";

  ASSERT_TRUE(test::ShowBoardPanelByItsTab(BoardPanel::ClipLibrary));
  ASSERT_TRUE(test::HandleEventsUntil([] { return ClipLibraryPanelIfMade(); }));
  TControlBoard& board = *GetControlBoard();
  TClipLibPanel& panel = *ClipLibraryPanelIfMade();
  ASSERT_TRUE(test::HandleEventsUntil([&] { return panel.SelectedFolder() != nullptr; }));

  // Images: five thumbnails in rows of whole 50-pixel columns, the first two side by side.
  std::optional<TPoint> images = FolderNodePoint(panel, "Images");
  ASSERT_TRUE(images);
  AsUser([&](test::TXServerInput& user) { user.Click(*images); });
  ASSERT_TRUE(test::HandleEventsUntil([&] { return panel.SelectedFolder()->Name() == u"Images" && panel.PreviewHasContent(); }));
  ASSERT_TRUE(panel.ThumbnailMode());
  TListBoxEx& list = panel.ClipList().List();
  EXPECT_EQ(list.Columns(), (panel.ClipList().ClientSize().Width - 2) / ScaleDesignPixels(50));
  ASSERT_GE(list.Columns(), 3);
  EXPECT_EQ(list.ItemRect(1).Top, list.ItemRect(0).Top);
  EXPECT_EQ(list.ItemRect(1).Left, list.ItemRect(0).Right);
  EXPECT_EQ(list.ItemRect(0).Height(), ScaleDesignPixels(42));
  EXPECT_TRUE(panel.ThumbnailsForm().Visible("ThumbChkBx"));
  EXPECT_EQ(panel.ThumbnailsForm().Value("ThumbChkBx"), 1);
  EXPECT_EQ(panel.PreviewForm().Value("ShowPrevChkBx"), 1);
  // The second thumbnail chosen by a click.
  const TPoint green = panel.ClipList().ClientToScreen(test::CentreOfRect(list.ItemRect(1)));
  AsUser([&](test::TXServerInput& user) { user.Click(green); });
  ASSERT_TRUE(test::HandleEventsUntil([&] { return GetOptionsHolder().ClipLib.RecentClip.ends_with(u"/green.png"); }));
  ASSERT_TRUE(test::HandleEventsUntil([&] { return panel.PreviewedPath().ends_with(u"/green.png") && panel.PreviewHasContent(); }));
  EXPECT_EQ(panel.ClipHintAt(test::CentreOfRect(list.ItemRect(1))), u"green.png\rSize: 30x30 pixels");
  test::WaitForIdle();
  platform::TSurface shot;
  ASSERT_TRUE(test::CaptureFromScreen(board, shot));
  EXPECT_TRUE(test::MatchesExpectedImage(shot, "ui/screenshots/expected", "clip_library_thumbnail_columns", 24));

  // "Thumbnails" off: the names one under the other, the chosen one kept; on again: the rows.
  AsUser([&](test::TXServerInput& user) { user.Click(FormControlOnScreen(panel.ThumbnailsForm(), "ThumbChkBx")); });
  ASSERT_TRUE(test::HandleEventsUntil([&] { return !panel.ThumbnailMode(); }));
  EXPECT_EQ(flags & 1, 0);
  EXPECT_EQ(panel.ClipList().List().Columns(), 1);
  EXPECT_EQ(panel.ClipList().List().ItemIndex(), 1);
  AsUser([&](test::TXServerInput& user) { user.Click(FormControlOnScreen(panel.ThumbnailsForm(), "ThumbChkBx")); });
  ASSERT_TRUE(test::HandleEventsUntil([&] { return panel.ThumbnailMode(); }));
  EXPECT_EQ(flags & 1, 1);
  EXPECT_GE(panel.ClipList().List().Columns(), 3);

  // "Show preview" off: the pane keeps its row with the box and the button, the picture goes
  // and the list takes its room; on again: the preview is back.
  const int32_t listHeight = panel.ClipList().ClientSize().Height;
  AsUser([&](test::TXServerInput& user) { user.Click(FormControlOnScreen(panel.PreviewForm(), "ShowPrevChkBx")); });
  ASSERT_TRUE(test::HandleEventsUntil([&] { return (flags & 2) == 0; }));
  test::WaitForIdle();
  EXPECT_TRUE(panel.PreviewPaneShown());
  EXPECT_GT(panel.ClipList().ClientSize().Height, listHeight);
  ASSERT_TRUE(test::CaptureFromScreen(board, shot));
  EXPECT_TRUE(test::MatchesExpectedImage(shot, "ui/screenshots/expected", "clip_library_preview_off", 24));
  AsUser([&](test::TXServerInput& user) { user.Click(FormControlOnScreen(panel.PreviewForm(), "ShowPrevChkBx")); });
  ASSERT_TRUE(test::HandleEventsUntil([&] { return (flags & 2) == 2 && panel.PreviewHasContent(); }));
  EXPECT_EQ(panel.ClipList().ClientSize().Height, listHeight);

  // A document folder: no "Thumbnails" box, the files' icons beside their names.
  std::optional<TPoint> letters = FolderNodePoint(panel, "Letters");
  ASSERT_TRUE(letters);
  AsUser([&](test::TXServerInput& user) { user.Click(*letters); });
  ASSERT_TRUE(test::HandleEventsUntil([&] { return panel.SelectedFolder()->Name() == u"Letters" && panel.PreviewHasContent(); }));
  EXPECT_FALSE(panel.ThumbnailMode());
  EXPECT_FALSE(panel.ThumbnailsForm().Visible("ThumbChkBx"));
  test::WaitForIdle();
  ASSERT_TRUE(test::CaptureFromScreen(board, shot));
  EXPECT_TRUE(test::MatchesExpectedImage(shot, "ui/screenshots/expected", "clip_library_icons", 24));

  // A clip longer than the pane: the wheel over the preview scrolls it.
  const TPoint longItem = panel.ClipList().ClientToScreen(test::CentreOfRect(panel.ClipList().List().ItemRect(0)));
  AsUser([&](test::TXServerInput& user) { user.Click(longItem); });
  ASSERT_TRUE(test::HandleEventsUntil([&] { return panel.PreviewedPath().ends_with(u"/Long.rtf") && panel.PreviewHasContent(); }));
  test::WaitForIdle();
  platform::TSurface top, scrolled;
  ASSERT_TRUE(test::CaptureFromScreen(panel.PreviewPicture(), top));
  const TPoint previewMiddle =
      panel.PreviewPicture().ClientToScreen({panel.PreviewPicture().ClientSize().Width / 2, panel.PreviewPicture().ClientSize().Height / 2});
  AsUser([&](test::TXServerInput& user) {
    user.Click(previewMiddle, 0, 5);
    user.Click(previewMiddle, 0, 5);
  });
  ASSERT_TRUE(test::CaptureFromScreen(panel.PreviewPicture(), scrolled));
  ASSERT_EQ(scrolled.Height(), top.Height());
  bool moved = false;
  for (int32_t y = 0; y < top.Height() && !moved; ++y)
    for (int32_t x = 0; x < top.Width() && !moved; ++x) moved = top.PixelAt(x, y) != scrolled.PixelAt(x, y);
  EXPECT_TRUE(moved) << "the wheel scrolled the preview";

  // The Preview button: the chosen document's page enlarged, closed with Esc.
  const TPoint notesItem = panel.ClipList().ClientToScreen(test::CentreOfRect(panel.ClipList().List().ItemRect(1)));
  AsUser([&](test::TXServerInput& user) { user.Click(notesItem); });
  ASSERT_TRUE(test::HandleEventsUntil([&] { return panel.PreviewedPath().ends_with(u"/Notes.txt"); }));
  platform::TSurface enlarged;
  ASSERT_TRUE(test::CaptureClipPreviewAndClose(
      [&] { AsUser([&](test::TXServerInput& user) { user.Click(FormControlOnScreen(panel.PreviewForm(), "PreviewBtn")); }); },
      enlarged));
  ASSERT_TRUE(enlarged.IsAllocated());
  EXPECT_GT(test::DarkPixels(enlarged), 100) << "the notes' text on the enlarged page";
  test::WriteSurfacePng(enlarged, std::string(QLX_SCREENSHOT_OUTPUT) + "/clip_library_enlarged.png");
}

class ClipLibraryOptionsOnDisplayTest : public test::TDialogsOnDisplayTest {
 protected:
  ClipLibraryOptionsOnDisplayTest() : TDialogsOnDisplayTest("data/rtf/find_replace.rtf") {}
  // The board that opens at the start is closed, so that the panel comes up by its menu and tab.
  void SetUp() override {
    TDialogsOnDisplayTest::SetUp();
    if (HasFatalFailure()) return;
    test::CloseControlBoardAtStart();
  }
};

// The options dialog from its command: the library folder shown read-only, and the switch
// taking effect as it is clicked, before Close.
TEST_F(ClipLibraryOptionsOnDisplayTest, TheSwitchTakesEffectAtOnceAndCloseKeepsIt) {
  uint8_t& flags = GetOptionsHolder().ClipLib.Flags;
  ASSERT_EQ(flags & 4, 0);
  TRun run;
  uint8_t flagsBeforeClose = 0;
  RunDialog(
      run, "OrganizeClipLibForm", [] { ExecuteCommand(5215); },
      [&] {
        Input.ClickChild("ReplaceChkBx");
        test::SettleEvents();
        flagsBeforeClose = flags;
      },
      [&] { Input.ClickChild("CloseBtn"); });
  ASSERT_TRUE(run.Scripted);
  EXPECT_EQ(flagsBeforeClose & 4, 4);
  EXPECT_EQ(flags & 4, 4);
  EXPECT_EQ(flags & 3, 3) << "the panel's own bits are left alone";
  test::WriteSurfacePng(run.Shot, std::string(QLX_SCREENSHOT_OUTPUT) + "/clip_library_options.png");
}

// Rename Clip from the panel's command: the one-line editor refuses the name of another clip
// in the folder and renames the file to the name typed, keeping its extension.
TEST_F(ClipLibraryOptionsOnDisplayTest, RenameClipRenamesTheChosenFileInItsFolder) {
  const fs::path library = platform::Utf16ToUtf8(GetOptionsHolder().ClipLib.Folder);
  WriteClip(library / "Greeting.rtf", ClipRtf("Hello"));
  WriteClip(library / "Farewell.rtf", ClipRtf("Bye"));
  ASSERT_TRUE(test::ShowBoardPanelByItsTab(BoardPanel::ClipLibrary));
  ASSERT_TRUE(test::HandleEventsUntil([] {
    return ClipLibraryPanelIfMade() && GetOptionsHolder().ClipLib.RecentClip.ends_with(u"/Farewell.rtf");
  }));
  Boxes->Boxes->Script.push_back(ModalResult::OK);
  TRun run;
  RunDialog(
      run, "StrEditForm", [] { ExecuteCommand(5212); },
      [&] {
        // The other clip's name is refused (the box is answered), then a new one is typed.
        Input.TypeIntoChild("Edt", "greeting");
        Input.Key(test::XKey::Return);
        test::SettleEvents();
        Input.TypeIntoChild("Edt", "Goodbye");
      },
      [&] { Input.Key(test::XKey::Return); });
  ASSERT_TRUE(run.Scripted);
  ASSERT_EQ(Boxes->Boxes->Shown.size(), 1u);
  EXPECT_EQ(Boxes->Boxes->Shown[0].Text,
            "A clip with same name (\"greeting.rtf\") is already present in the current clip folder. Please choose a "
            "different name.");
  Boxes->Boxes->Shown.clear();
  EXPECT_TRUE(fs::exists(library / "Goodbye.rtf"));
  EXPECT_FALSE(fs::exists(library / "Farewell.rtf"));
  EXPECT_TRUE(fs::exists(library / "Greeting.rtf"));
  EXPECT_TRUE(GetOptionsHolder().ClipLib.RecentClip.ends_with(u"/Goodbye.rtf"));
  test::WriteSurfacePng(run.Shot, std::string(QLX_SCREENSHOT_OUTPUT) + "/clip_library_rename.png");
}

// Copy to Clipboard from the panel's command: the chosen clip's text goes to the clipboard,
// and Ctrl+V in the document puts it in with its bold.
TEST_F(ClipLibraryOptionsOnDisplayTest, CopyToClipboardPutsTheChosenClipThere) {
  const fs::path library = platform::Utf16ToUtf8(GetOptionsHolder().ClipLib.Folder);
  WriteClip(library / "Greeting.rtf", ClipRtf("Hello there"));
  ASSERT_TRUE(test::ShowBoardPanelByItsTab(BoardPanel::ClipLibrary));
  ASSERT_TRUE(test::HandleEventsUntil([] {
    return ClipLibraryPanelIfMade() && GetOptionsHolder().ClipLib.RecentClip.ends_with(u"/Greeting.rtf");
  }));
  ASSERT_TRUE(GetCommandManager()->IsEnabled(5213));
  ExecuteCommand(5213);
  const TPoint inside = Form().ClientToScreen({Form().ClientSize().Width / 2, Form().ClientSize().Height / 2});
  Input.MoveTo(inside);
  Input.FocusUnderPointer();
  Input.Keys({{'a', test::XModifier::Ctrl}, {'v', test::XModifier::Ctrl}});
  ASSERT_TRUE(test::HandleEventsUntil([&] { return Doc().Paragraph(0).PlainText().starts_with(u"Hello there"); }))
      << platform::Utf16ToUtf8(Doc().Paragraph(0).PlainText());
  EXPECT_NE(GetCharFormatInParagraph(Doc(), 0, 1)[TCharProp::Bold], 0);
}

}  // namespace
}  // namespace qlx

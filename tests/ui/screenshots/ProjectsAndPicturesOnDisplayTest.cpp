// The selected-documents commands, the document bar's places, document projects and saving
// pictures, on a real display (Xvfb) through the toolkit's own event paths: documents chosen
// with Ctrl-clicks on their tabs are combined into a new document or written as a project
// that opens them again; the bar at the left edge stacks its tabs and scrolls the ones that
// do not fit; closing a project asks first; Save Picture As writes the picture's own bytes.
#include "engine/model/document/Doc.h"
#include "engine/model/shapes/DocGraphic.h"
#include "engine/model/paragraphs/Par.h"
#include "engine/model/shapes/Shape.h"
#include "engine/operations/undo/Operation.h"
#include "engine/operations/selection/SelectionModel.h"
#include "engine/operations/objects/ShapeOperations.h"
#include "foundation/forms/MessageDialogs.h"
#include "foundation/settings/OptionRecords.h"
#include "foundation/settings/RelocatablePaths.h"
#include "foundation/units/Scaling.h"
#include "platform/Files.h"
#include "platform/Process.h"
#include "platform/Surface.h"
#include "platform/Unicode.h"
#include "tests/ui/support/BoardOnDisplay.h"
#include "tests/platform/screenshots/ScreenTesting.h"
#include "tests/support/FakeHome.h"
#include "tests/support/ScriptedBoxes.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/PlainTextSamples.h"
#include "tests/ui/support/ShellTestSupport.h"
#include "ui/document/files/DocDispatcher.h"
#include "ui/document/window/DocForm.h"
#include "ui/document/files/DocProject.h"
#include "ui/document/files/ProjectCommands.h"
#include "ui/shell/bars/CommandBarBand.h"
#include "ui/commands/CommandManager.h"
#include "ui/shell/window/DocBar.h"
#include "ui/shell/window/MainForm.h"
#include "ui/shell/startup/ShellStartup.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace qlx {
namespace {

using test::TDisplayKey;
namespace Modifier = test::DisplayModifier;

constexpr uint32_t kF12KeyCode = 96;

// Design pixels at the display's density, n x dpi / 96.
int32_t DisplayPixels(int32_t n) { return n * ScaleDesignPixels(96) / 96; }

TPoint TabMiddle(const TRect& r) { return {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2}; }

class ProjectsAndPicturesOnDisplayTest : public testing::Test {
 protected:
  void SetUp() override {
    Folder = platform::Utf8ToUtf16(test::MakeScratchFolder());
    const String start = WriteRtf(u"start.rtf", "Start document.");
    Session = test::StartTestShell({u"-dss", start}, platform::ApplicationMode::Windowed);
    test::CloseControlBoardAtStart();  // the documents need the room
    SavedDocBar = ViewOptions().DocBar;
    SavedFlags = ViewOptions().Flags;
    ViewOptions().DocBar = {1, 1, 1};  // shown, at the top, one row
    Boxes = test::InstallHeadlessBoxes();
    test::SettleEvents();
  }
  void TearDown() override {
    test::StopTestShell(std::move(Session));
    ViewOptions().DocBar = SavedDocBar;
    ViewOptions().Flags = SavedFlags;
  }

  String WriteRtf(const String& name, const std::string& body) {
    const String path = Folder + u"/" + name;
    EXPECT_TRUE(platform::ReplaceFileAtomically(path, "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 " + body + "\\par}"));
    return path;
  }
  TDocBar& ShownBar() {
    GetMainForm()->RefreshDocBar();
    UpdateUI();
    test::SettleEvents();
    TDocBar& bar = GetMainForm()->DocBar();
    EXPECT_TRUE(test::WaitExposed(bar));
    return bar;
  }
  // Ctrl-clicks the tabs of the documents (the active one joins first, as a user sees it).
  void CtrlClickTabs(TDocBar& bar, const std::vector<size_t>& indexes) {
    for (size_t i : indexes) {
      const TPoint at = TabMiddle(bar.Layout().Buttons[i]);
      test::ClickAt(bar, at.X, at.Y, Modifier::Ctrl);
      test::SettleEvents();
    }
  }
  // The bar's pop-up menu opened with the right button, and one of its items clicked.
  bool ChooseBarMenuItem(TDocBar& bar, const std::string& item) {
    bool clicked = false;
    test::TOneShotTimer user(300, [&] {
      clicked = test::ClickPopupMenuItem(item);
      if (!clicked) test::ClosePopupMenu();
    });
    const TPoint at = TabMiddle(bar.Layout().Buttons[0]);
    test::PressAt(bar, at, test::TDisplayButton::Right);
    test::ReleaseAt(bar, at, test::TDisplayButton::Right);
    test::SettleEvents();
    return clicked;
  }
  // Runs `trigger` and types `path` into the save dialog it opens (after `delay`, which must
  // let a pop-up menu close first).
  bool AnswerSaveDialog(const String& path, const std::function<void()>& trigger, int delay = 150) {
    bool answered = false;
    test::TOneShotTimer guard(20000, [] { test::RejectModalDialog(); });
    test::TOneShotTimer step(delay, [&] {
      if (!test::WaitForModalDialog("SaveDialog")) return;
      test::TypeIntoModalChild("fileNameEdit", path);
      answered = test::PressKeyInModalChild("fileNameEdit", TDisplayKey::Return);
    });
    trigger();
    test::SettleEvents();
    return answered;
  }

  test::TFakeHome Home;
  std::unique_ptr<TShellSession> Session;
  THeadlessMessageBoxes* Boxes = nullptr;
  String Folder;
  std::array<uint8_t, 3> SavedDocBar{};
  uint32_t SavedFlags = 0;
};

TEST_F(ProjectsAndPicturesOnDisplayTest, CombiningTwoSelectedDocumentsMakesOneNewDocument) {
  TDocDispatcher& documents = *GetDocDispatcher();
  ASSERT_TRUE(documents.OpenDocument(WriteRtf(u"first.rtf", "First one.\\par First two.")));
  ASSERT_TRUE(documents.OpenDocument(WriteRtf(u"second.rtf", "Second {\\b bold} end.")));
  const std::vector<TDoc*> before = documents.Documents();
  ASSERT_EQ(before.size(), 3u);
  TDocBar& bar = ShownBar();
  // The active third document joins the selection with the first Ctrl-click on the second.
  CtrlClickTabs(bar, {1});
  ASSERT_EQ(bar.Selected(), (std::vector<TDoc*>{before[1], before[2]}));
  ASSERT_TRUE(ChooseBarMenuItem(bar, "Combine Into One Document"));

  ASSERT_EQ(documents.Documents().size(), 4u);
  TDoc& combined = *documents.ActiveDoc();
  EXPECT_EQ(documents.Documents().back(), &combined);
  EXPECT_TRUE(combined.ModeFlag(DocMode::Untitled));
  EXPECT_EQ(test::TrimmedMainTexts(combined), (std::vector<String>{u"First one.", u"First two.", u"Second bold end."}));
  EXPECT_FALSE(CanUndo(combined));
  // The sources are untouched.
  EXPECT_EQ(test::TrimmedMainTexts(*before[1]), (std::vector<String>{u"First one.", u"First two."}));
  EXPECT_FALSE(before[2]->Modified());
}

TEST_F(ProjectsAndPicturesOnDisplayTest, SelectedDocumentsSavedAsProjectOpenAgain) {
  TDocDispatcher& documents = *GetDocDispatcher();
  const String first = WriteRtf(u"alpha.rtf", "Alpha."), second = WriteRtf(u"b\u00fcro.rtf", "Buero.");
  ASSERT_TRUE(documents.OpenDocument(first));
  ASSERT_TRUE(documents.OpenDocument(second));
  const std::vector<TDoc*> open = documents.Documents();
  TDocBar& bar = ShownBar();
  CtrlClickTabs(bar, {1});  // büro, and alpha, which the click makes the active one
  ASSERT_EQ(bar.Selected().size(), 2u);
  const String project = Folder + u"/pair.qdpr";
  bool chosen = false;
  ASSERT_TRUE(AnswerSaveDialog(project, [&] { chosen = ChooseBarMenuItem(bar, "Save As Document Project..."); }, 1200));
  ASSERT_TRUE(chosen);

  // One line a document, the active one marked; the "ü" makes it UTF-8 after the mark.
  const Bytes expected = "\xEF\xBB\xBF" + platform::Utf16ToUtf8(u"*" + MakeRelocatablePath(first) + u"\r\n" +
                                                                  MakeRelocatablePath(second));
  EXPECT_EQ(platform::ReadWholeFile(project).value_or(""), expected);
  EXPECT_EQ(documents.CurrentProject(), nullptr);  // written, not opened

  // Opened, it closes the open documents and brings back the two, the marked one active.
  ASSERT_TRUE(documents.OpenDocument(project));
  ASSERT_EQ(documents.Documents().size(), 2u);
  EXPECT_EQ(documents.Documents()[0]->FileName, first);
  EXPECT_EQ(documents.Documents()[1]->FileName, second);
  EXPECT_EQ(documents.ActiveDoc()->FileName, first);
  ASSERT_NE(documents.CurrentProject(), nullptr);
  EXPECT_EQ(ProgramCaption(), String(kApplicationTitle) + u" - [Project \"pair\"]");
}

// Closing the project asks whether to save it first; No closes every document without
// asking about their changes, and the project file stays as it was.
TEST_F(ProjectsAndPicturesOnDisplayTest, ClosingAProjectAsksAndNoClosesEverything) {
  TDocDispatcher& documents = *GetDocDispatcher();
  const String project = Folder + u"/work.qdpr";
  const String a = WriteRtf(u"a.rtf", "A."), b = WriteRtf(u"b.rtf", "B.");
  const Bytes listed = platform::Utf16ToUtf8(MakeRelocatablePath(a) + u"\r\n*" + MakeRelocatablePath(b));
  ASSERT_TRUE(platform::ReplaceFileAtomically(project, listed));
  ASSERT_TRUE(documents.OpenDocument(project));
  ASSERT_EQ(documents.Documents().size(), 2u);
  documents.Documents()[0]->SetModified(true);

  Boxes->Shown.clear();
  Boxes->Script = {ModalResult::Cancel, ModalResult::No};
  ExecuteCommand(ProjectCmd::Close);  // Cancel: nothing happens
  EXPECT_EQ(documents.Documents().size(), 2u);
  EXPECT_NE(documents.CurrentProject(), nullptr);
  ExecuteCommand(ProjectCmd::Close);
  ASSERT_EQ(Boxes->Shown.size(), 2u);
  EXPECT_EQ(Boxes->Shown[1].Text, "Would you like to save the active document project \"work\" before closing?");
  EXPECT_TRUE(documents.Documents().empty());
  EXPECT_EQ(documents.CurrentProject(), nullptr);
  EXPECT_EQ(platform::ReadWholeFile(project).value_or(""), listed);
}

// The bar at the left edge: one tab a row beside the document area; the tabs that do not fit
// scroll between an up and a down arrow, and the down arrow clicked shows the next ones.
TEST_F(ProjectsAndPicturesOnDisplayTest, TheDocumentBarAtTheLeftScrollsItsTabs) {
  TDocDispatcher& documents = *GetDocDispatcher();
  for (int i = 1; i <= 24; ++i) {
    const std::string n = (i < 10 ? "0" : "") + std::to_string(i);
    ASSERT_TRUE(documents.OpenDocument(WriteRtf(platform::Utf8ToUtf16("tab" + n + ".rtf"), "Tab " + n + ".")));
  }
  documents.SetActiveDoc(documents.Documents()[0]);
  if (TDocForm* form = documents.FormOf(*documents.Documents()[0])) form->Activate();
  ViewOptions().Flags |= DocBarFlag::NoVerticalButtons;  // a tab a row, not turned tabs
  ExecuteCommand(6123);  // Left
  EXPECT_EQ(ViewOptions().DocBar[1], 3);
  TDocBar& bar = ShownBar();
  TMainForm& main = *GetMainForm();
  const TRect barBounds = bar.Bounds(), area = main.DocumentArea().Bounds();
  EXPECT_EQ(barBounds.Left, 0);
  EXPECT_EQ(barBounds.Right, area.Left);
  EXPECT_EQ(barBounds.Top, area.Top);
  EXPECT_EQ(barBounds.Bottom, area.Bottom);
  EXPECT_EQ(barBounds.Width(), DocBarSideWidth());

  // 25 tabs of 26 pixels do not fit: rows between two 32-pixel arrows, each tab a full row
  // (the design pixels scaled to the display).
  const TDocBarLayout& layout = bar.Layout();
  ASSERT_TRUE(layout.Arrows);
  const int32_t row = DisplayPixels(26), frame = DisplayPixels(4), margin = DisplayPixels(2);
  const int32_t rows = (barBounds.Height() - frame - 2 * DisplayPixels(32)) / row;
  ASSERT_GT(rows, 1);
  ASSERT_LT(rows, 25);
  EXPECT_EQ(layout.Shown, rows);
  // The window that took the focus last may have scrolled its tab into view: the up arrow
  // goes back to the first page, and a click on the first tab makes it the active one.
  for (int i = 0; i < 5 && bar.Layout().FirstVisible > 0; ++i) {
    test::ClickAt(bar, TabMiddle(layout.Back).X, TabMiddle(layout.Back).Y);
    test::SettleEvents();
  }
  test::ClickAt(bar, TabMiddle(layout.Buttons[0]).X, TabMiddle(layout.Buttons[0]).Y);
  test::SettleEvents();
  ASSERT_EQ(documents.ActiveDoc(), documents.Documents()[0]);
  EXPECT_EQ(layout.FirstVisible, 0);
  EXPECT_FALSE(layout.BackEnabled);
  EXPECT_TRUE(layout.ForwardEnabled);
  int32_t y = layout.Back.Bottom;
  for (int32_t k = 0; k < 25; ++k) {
    SCOPED_TRACE(k);
    const TRect r = layout.Buttons[static_cast<size_t>(k)];
    if (k >= rows) {
      EXPECT_LE(r.Right, r.Left);  // hidden
      continue;
    }
    EXPECT_EQ(r, (TRect{margin, y, margin + barBounds.Width() - frame - 1, y + row}));
    y += row;
  }
  EXPECT_EQ(layout.Forward.Top, y);
  platform::TSurface shot;
  ASSERT_TRUE(test::CaptureFromScreen(main, shot));
  EXPECT_TRUE(test::MatchesExpectedImage(shot, "ui/screenshots/expected", "document_bar_left", 8));

  // The down arrow scrolls by a page less one (no further than the last page), so the tabs
  // after the first page come into sight; a click on one of them activates its document.
  test::ClickAt(bar, TabMiddle(layout.Forward).X, TabMiddle(layout.Forward).Y);
  test::SettleEvents();
  // A refresh pass keeps the scrolled place (only a newly active document is brought back).
  GetMainForm()->RefreshDocBar();
  UpdateUI();
  const int32_t first = bar.Layout().FirstVisible;
  EXPECT_GE(first, std::min(rows - 1, 25 - rows));
  EXPECT_TRUE(bar.Layout().BackEnabled);
  const size_t later = static_cast<size_t>(std::max(first, rows));
  ASSERT_LT(later, static_cast<size_t>(first + rows));
  const TPoint tab = TabMiddle(bar.Layout().Buttons[later]);
  test::ClickAt(bar, tab.X, tab.Y);
  test::SettleEvents();
  EXPECT_EQ(documents.ActiveDoc(), documents.Documents()[later]);

  // Back at the top, the document area is below the bar again.
  ExecuteCommand(6121);
  ShownBar();
  EXPECT_EQ(bar.Bounds().Bottom, main.DocumentArea().Bounds().Top);
  EXPECT_EQ(bar.Bounds().Width(), main.DocumentArea().Bounds().Width());
}

// Embedded, the bar keeps one row of wide tabs inside the toolbar band; the documents it has
// no room for go to the overflow bar below the band, and a click on a tab there activates
// that document.
TEST_F(ProjectsAndPicturesOnDisplayTest, EmbeddedBarSpillsTabsIntoItsOverflowBar) {
  TDocDispatcher& documents = *GetDocDispatcher();
  for (int i = 1; i <= 11; ++i) {
    const std::string n = (i < 10 ? "0" : "") + std::to_string(i);
    ASSERT_TRUE(documents.OpenDocument(WriteRtf(platform::Utf8ToUtf16("doc" + n + ".rtf"), "Doc " + n + ".")));
  }
  ExecuteCommand(6120);  // Embedded in Toolbars
  TDocBar& bar = ShownBar();
  TMainForm& main = *GetMainForm();
  ASSERT_NE(bar.OverflowBar(), nullptr);
  TDocBar& overflow = *bar.OverflowBar();
  ASSERT_TRUE(test::WaitExposed(overflow));
  const int32_t width = bar.Bounds().Width();
  const size_t perRow = static_cast<size_t>(EmbeddedDocBarPerRow(width, ScaleDesignPixels(96)));
  const int32_t row = DisplayPixels(26), margin = DisplayPixels(2);
  // As many rows as the band's height holds (the design row height, scaled as the bar does).
  const size_t bandRows = static_cast<size_t>(std::max(1, bar.Bounds().Height() / ScaleDesignPixels(26)));
  const size_t inBar = perRow * bandRows;
  ASSERT_LT(inBar, 12u);
  // The bar: its first documents in rows of `perRow`; the overflow bar right below the band,
  // across the window, with the others in rows of the same buttons lined up under the bar's;
  // the document area below both.
  EXPECT_EQ(overflow.Bounds().Top, main.Band().Bounds().Bottom);
  EXPECT_EQ(overflow.Bounds().Width(), main.DocumentArea().Bounds().Width());
  const int32_t under = bar.Bounds().Left - overflow.Bounds().Left;
  EXPECT_EQ(main.DocumentArea().Bounds().Top, overflow.Bounds().Bottom);
  const std::vector<TDoc*>& all = documents.Documents();
  ASSERT_EQ(all.size(), 12u);
  EXPECT_EQ(overflow.Documents(), std::vector<TDoc*>(all.begin() + static_cast<std::ptrdiff_t>(inBar), all.end()));
  const int32_t buttonWidth = (width - 2 * margin) / static_cast<int32_t>(perRow);
  for (size_t i = 0; i < overflow.Documents().size(); ++i) {
    SCOPED_TRACE(i);
    const int32_t x = under + margin + static_cast<int32_t>(i % perRow) * buttonWidth;
    const int32_t y = margin + static_cast<int32_t>(i / perRow) * row;
    EXPECT_EQ(overflow.Layout().Buttons[i], (TRect{x, y, x + buttonWidth, y + row}));
  }
  const size_t rows = (12 - inBar + perRow - 1) / perRow;
  EXPECT_EQ(overflow.Bounds().Height(), static_cast<int32_t>(rows) * row + 2 * margin);
  platform::TSurface shot;
  ASSERT_TRUE(test::CaptureFromScreen(main, shot));
  EXPECT_TRUE(test::MatchesExpectedImage(shot, "ui/screenshots/expected", "document_bar_overflow", 8));

  const TPoint tab = TabMiddle(overflow.Layout().Buttons[1]);
  test::ClickAt(overflow, tab.X, tab.Y);
  test::SettleEvents();
  EXPECT_EQ(documents.ActiveDoc(), all[inBar + 1]);
}

// Save Picture As on the selected picture (its hot key): the file holds exactly the bytes the
// picture keeps, which are those of the PNG file it came from.
TEST_F(ProjectsAndPicturesOnDisplayTest, SavePictureAsWritesThePicturesOwnBytes) {
  platform::TSurface picture;
  ASSERT_TRUE(picture.Allocate(40, 30));
  for (int32_t yy = 0; yy < 30; ++yy)
    for (int32_t x = 0; x < 40; ++x) picture.Row(yy)[x] = x < 20 ? 0xFF2020u : 0x2020FFu;
  const std::string source = platform::Utf16ToUtf8(Folder) + "/source.png";
  ASSERT_TRUE(platform::SaveSurfaceAsPng(picture, source));
  const Bytes png = platform::ReadWholeFile(platform::Utf8ToUtf16(source)).value_or("");
  ASSERT_FALSE(png.empty());

  TDoc& doc = *GetActiveDoc();
  doc.Caret = TDocPos{0, 0};
  ASSERT_TRUE(InsertPictureFromBytes(doc, png, u"source.png", {}));
  SetSelection(doc, 0, 0, SelectFlag::ForgetOld, 1, 0);
  TDocForm& form = *GetDocDispatcher()->FormOf(doc);
  ASSERT_TRUE(test::WaitExposed(form));
  form.SetFocus();
  test::SettleEvents();

  const String target = Folder + u"/saved.png";
  ASSERT_TRUE(AnswerSaveDialog(target, [&] {
    test::SendKey(form, TDisplayKey::F12, Modifier::Ctrl | Modifier::Shift | Modifier::Alt, kF12KeyCode);
  }));
  EXPECT_EQ(platform::ReadWholeFile(target).value_or(""), png);
  std::string kind;
  ASSERT_EQ(test::RunTool("file -b '" + platform::Utf16ToUtf8(target) + "'", &kind), 0);
  EXPECT_EQ(kind.rfind("PNG image data, 40 x 30", 0), 0u) << kind;
}

}  // namespace
}  // namespace qlx

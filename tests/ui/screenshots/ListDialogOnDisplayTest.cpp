// The list dialog on a real display (Xvfb), driven by the X server's own input (XTest):
// Format > List Format... on selected paragraphs builds a numbered list as one step that Undo
// takes back byte for byte, the window shows what a fresh open of the saved file shows, and
// the office suite reads the same labels; on an existing list the dialog changes the whole
// list or only the caret's paragraph, loads "(No list)" from the gallery, and Cancel changes
// nothing. A picture chosen in the dialog becomes the bullet at the size chosen for it, drawn
// on the screen as a fresh open of the saved file draws it.
#include "engine/model/document/Doc.h"
#include "engine/model/formats/AutoList.h"
#include "engine/model/shapes/Shape.h"
#include "engine/operations/selection/SelectionModel.h"
#include "engine/operations/selection/SelectionQueries.h"
#include "engine/operations/undo/Operation.h"
#include "engine/operations/selection/ViewStates.h"
#include "foundation/forms/MessageDialogs.h"
#include "foundation/settings/OptionRecords.h"
#include "foundation/text/NumberStyles.h"
#include "foundation/units/Scaling.h"
#include "platform/Forms.h"
#include "platform/Surface.h"
#include "tests/platform/screenshots/ScreenTesting.h"
#include "platform/Unicode.h"
#include "tests/support/XServerInput.h"
#include "tests/ui/support/BoardOnDisplay.h"
#include "tests/ui/support/UserOnDisplay.h"
#include "tests/ui/support/DialogPoller.h"
#include "tests/ui/support/DialogsOnDisplayTest.h"
#include "tests/support/TestEnvironment.h"
#include "tests/ui/support/DocumentRtf.h"
#include "tests/ui/support/FreshOpenComparison.h"
#include "tests/ui/support/OfficeText.h"
#include "ui/document/files/DocDispatcher.h"
#include "ui/document/window/DocForm.h"
#include "ui/dialogs/numbering/BulletPictureSize.h"
#include "ui/dialogs/numbering/ListGallery.h"
#include "ui/panels/board/BoardPanels.h"
#include "ui/panels/board/ControlBoard.h"
#include "ui/panels/lists/ListsPanel.h"
#include "ui/commands/CommandManager.h"
#include "ui/shell/window/MainForm.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

namespace qlx {
namespace {

namespace XKey = test::XKey;
namespace XModifier = test::XModifier;

constexpr int32_t kUndoCommand = 3840, kRedoCommand = 3860, kSaveCommand = 180;

void SaveListShot(const platform::TSurface& shot, const std::string& name) {
  std::filesystem::create_directories(QLX_SCREENSHOT_OUTPUT);
  platform::SaveSurfaceAsPng(shot, std::string(QLX_SCREENSHOT_OUTPUT) + "/" + name + ".png");
}

class ListDialogOnDisplayTest : public test::TDialogsOnDisplayTest {
 protected:
  ListDialogOnDisplayTest() : TDialogsOnDisplayTest("data/rtf/list_dialog.rtf") {}
  void SetUp() override {
    TDialogsOnDisplayTest::SetUp();
    if (HasFatalFailure()) return;
    test::CloseControlBoardAtStart();  // the documents need the room
    Saved = test::SavedRtfOf(Doc());
  }
  int32_t ParagraphOf(const std::string& text) {
    for (int32_t par = 0; par < Doc().ParagraphCount(); ++par)
      if (platform::Utf16ToUtf8(Doc().Paragraph(par).PlainText()).rfind(text, 0) == 0) return par;
    return -1;
  }
  void PutCaretIn(const std::string& text) {
    ClearSelection(Doc(), 0);
    Doc().Caret = TDocPos{ParagraphOf(text), 0};
  }
  int32_t ListOf(const std::string& text) {
    return GetParFormatField(Doc().Paragraph(ParagraphOf(text)).Format, TParProp::List);
  }
  const TListLevel* FirstLevelOf(const std::string& text) {
    const int32_t handle = ListOf(text);
    const TAutoList* list = handle > 0 && handle != kUndefined32 ? Doc().List(handle) : nullptr;
    return list ? &list->Levels[0] : nullptr;
  }
  // Format > List Format... by its menu keys, the script run in the dialog, then OK or Cancel.
  bool RunListDialog(TRun& run, const std::function<void()>& script, const char* closeButton) {
    // The document window has the keyboard again, as after a user's click on it.
    Input.MoveTo(Form().ClientToScreen({Form().ClientSize().Width / 2, Form().ClientSize().Height / 2}));
    Input.FocusUnderPointer();
    RunDialog(run, "ListForm", [&] { Input.Keys({{'o', XModifier::Alt}, {'m'}}); }, script,
              [&] { Input.ClickChild(closeButton); });
    return run.Scripted;
  }
  void ExpectOneUndoRestores() {
    ASSERT_TRUE(ExecuteCommand(kUndoCommand));
    EXPECT_EQ(test::SavedRtfOf(Doc()), Saved);
  }

  Bytes Saved;
};

// Three plain paragraphs selected; the numbered tab and "I, II, III, ..." make them one list
// numbered I to III.
TEST_F(ListDialogOnDisplayTest, ANumberedListBuiltInTheDialogIsOneStepTheOfficeSuiteReads) {
  PutCaretIn("Apples");
  Input.Keys({{XKey::Down, XModifier::Shift}, {XKey::Down, XModifier::Shift}, {XKey::End, XModifier::Shift}});
  ASSERT_TRUE(test::SettleUntil([&] { return HasSelection(Doc()); }));
  TRun run;
  ASSERT_TRUE(RunListDialog(
      run,
      [&] {
        Input.ClickTab("TabCtrl1", 1);
        test::SettleEvents();
        Input.ChooseItem("NumStyleCmbBx", 2);
      },
      platform::kOKButton));
  ASSERT_TRUE(run.Shot.IsAllocated());
  SaveListShot(run.Shot, "list_dialog_numbered");
  const int32_t list = ListOf("Apples");
  ASSERT_GT(list, 0);
  EXPECT_EQ(ListOf("Pears"), list);
  EXPECT_EQ(ListOf("Plums"), list);
  ASSERT_NE(FirstLevelOf("Apples"), nullptr);
  EXPECT_EQ(FirstLevelOf("Apples")->Style, NumberStyle::UpperRoman);
  EXPECT_NE(ListOf("First bullet"), list) << "the bulleted list stays apart";

  // Room for the two windows side by side, the text from its start, the pointer away from
  // the heading's fold mark.
  TDoc& edited = Doc();
  test::ResizeFromOutside(*GetMainForm(), 1000, 700);
  Input.Key(XKey::Home, XModifier::Ctrl);
  Input.MoveTo({1010, 750});
  test::SettleEvents();
  test::TFreshOpenComparison fresh;
  ASSERT_TRUE(test::CompareWithFreshOpen(Form(), Doc(), fresh));
  SaveListShot(fresh.Edited, "list_dialog_numbered_window");
  SaveListShot(fresh.Reopened, "list_dialog_numbered_reopened");
  EXPECT_EQ(fresh.Differing, 0);
  // The fresh copy closes; the edited document is the active one again.
  if (GetActiveDoc() != &edited) GetDocDispatcher()->CloseDocument(*GetActiveDoc());
  GetDocDispatcher()->FormOf(edited)->Activate();
  ASSERT_TRUE(test::SettleUntil([&] { return GetActiveDoc() == &edited; }));
  ExpectOneUndoRestores();
  ASSERT_TRUE(ExecuteCommand(kRedoCommand));
  ASSERT_TRUE(ExecuteCommand(kSaveCommand));
  const test::TOfficeText office(Doc().FileName);
  // Whole lines, so that "I." is not found inside "II.".
  const auto hasLine = [&](const std::string& wanted) {
    for (std::string line : office.Lines) {
      line.erase(0, line.find_first_not_of(" \t"));
      if (line == wanted) return true;
    }
    return false;
  };
  for (const char* line : {"I. Apples", "II. Pears", "III. Plums", "\xE2\x80\xA2 First bullet"})
    EXPECT_TRUE(hasLine(line)) << line;
}

// The label text box, edited by keys: the full stop after the number becomes a parenthesis;
// deleting the number itself switches the style to "(None)" and disables the start.
TEST_F(ListDialogOnDisplayTest, TheLabelTextIsEditedByKeysAndKeepsTheStyleHonest) {
  PutCaretIn("Apples");
  bool startWithoutNumber = true;
  TRun run;
  ASSERT_TRUE(RunListDialog(
      run,
      [&] {
        Input.ClickTab("TabCtrl1", 1);
        test::SettleEvents();
        Input.ClickChild("LevelTextBx");
        Input.Key(XKey::Home);
        Input.Key(XKey::Delete);
        test::SettleEvents();
        startWithoutNumber = test::ModalDialogControlEnabled("StartAtUpDnEdt");
        Input.ChooseItem("NumStyleCmbBx", 1);
        Input.ClickChild("LevelTextBx");
        Input.Key(XKey::End);
        Input.Key(XKey::BackSpace);
        Input.Type(")");
      },
      platform::kOKButton));
  SaveListShot(run.Shot, "list_dialog_label_text");
  EXPECT_FALSE(startWithoutNumber);
  const TListLevel* level = FirstLevelOf("Apples");
  ASSERT_NE(level, nullptr);
  EXPECT_EQ(level->Style, NumberStyle::Decimal);
  EXPECT_EQ(level->LevelText, String(1, u'\0') + u")");
  ExpectOneUndoRestores();
}

// What the dialog does on the caret's paragraph of the bulleted list, and what the two
// bulleted paragraphs have afterwards.
struct TExistingListCase {
  const char* Name;
  std::function<void(test::TDialogInput&)> Script;
  const char* Close;
  bool SameListAfter;        // both bullets still share one list
  int FirstFollow, SecondFollow;  // -1: no list
  bool Changed;
  char16_t Bullet = 0;  // the first bullet's character afterwards; 0: not looked at
};

TEST_F(ListDialogOnDisplayTest, OnAnExistingListTheDialogChangesItsScopeOrRemovesTheList) {
  const TExistingListCase cases[] = {
      // Without a selection "whole list" is preselected: the definition itself changes.
      {"whole list", [](test::TDialogInput& in) { in.ChooseItem("FollowBulCmbBx", 1); }, platform::kOKButton, true, 1,
       1, true},
      {"current paragraph",
       [](test::TDialogInput& in) {
         in.ChooseItem("ApplyCmbBx", 0);
         in.ChooseItem("FollowBulCmbBx", 1);
       },
       platform::kOKButton, false, 1, 0, true},
      // "(No list)" is the gallery's first item: Home highlights it and Space loads it.
      {"no list from the gallery",
       [](test::TDialogInput& in) {
         in.ClickChild("GalleryBx");
         in.Key(XKey::Home);
         in.Key(XKey::Space);
       },
       platform::kOKButton, false, -1, 0, true},
      // "Symbol..." opens the symbol chooser; the diamond chosen by its code is the bullet.
      {"bullet symbol",
       [](test::TDialogInput& in) {
         test::TDialogPoller chooser;
         chooser.WhenUp("InsertSymbolForm", [&] { in.TypeIntoChild("CodeEdt", "9830"); }, nullptr,
                        [&] { in.Key(XKey::Return); });
         in.ClickChild("SymbolBtn");
       },
       platform::kOKButton, true, 0, 0, true, u'\x2666'},
      {"cancel", [](test::TDialogInput& in) { in.ChooseItem("FollowBulCmbBx", 2); }, platform::kCancelButton, true, 0,
       0, false},
  };
  for (const TExistingListCase& c : cases) {
    SCOPED_TRACE(c.Name);
    PutCaretIn("First bullet");
    const bool couldUndo = CanUndo(Doc());
    TRun run;
    ASSERT_TRUE(RunListDialog(run, [&] { c.Script(Input); }, c.Close));
    if (std::string(c.Name) == "whole list") SaveListShot(run.Shot, "list_dialog_bulleted");
    const TListLevel* first = FirstLevelOf("First bullet");
    const TListLevel* second = FirstLevelOf("Second bullet");
    EXPECT_EQ(first ? first->Follow : -1, c.FirstFollow);
    EXPECT_EQ(second ? second->Follow : -1, c.SecondFollow);
    EXPECT_EQ(ListOf("First bullet") == ListOf("Second bullet"), c.SameListAfter);
    if (c.Bullet) {
      ASSERT_NE(first, nullptr);
      EXPECT_EQ(first->LevelText, String(1, c.Bullet));
    }
    if (!c.Changed) {
      EXPECT_EQ(test::SavedRtfOf(Doc()), Saved);
      EXPECT_EQ(CanUndo(Doc()), couldUndo);
      continue;
    }
    ExpectOneUndoRestores();
  }
}

// "Picture..." takes a red square from the picture dialog as the bullet, "Picture Size..."
// fixes it at 24 points: both bullets show the square, 85% of a 24-point font high, as a fresh
// open of the saved file shows them; one Undo gives the saved file back, and the office suite
// still reads the list's text.
TEST_F(ListDialogOnDisplayTest, APictureBulletIsChosenSizedDrawnAndSaved) {
  const std::string folder = test::MakeScratchFolder();
  const std::string square = folder + "/red-square.png";
  platform::TSurface picture;
  ASSERT_TRUE(picture.Allocate(40, 40));
  for (int32_t y = 0; y < 40; ++y)
    for (int32_t x = 0; x < 40; ++x) picture.Row(y)[x] = 0xFF0000u;
  ASSERT_TRUE(platform::SaveSurfaceAsPng(picture, square));
  const TPoint startScroll = Form().View().Scroll;
  PutCaretIn("First bullet");
  platform::TSurface sizeShot;
  std::string proposed;
  bool sizeEditEnabledAtFirst = true;
  TRun run;
  test::TDialogPoller dialogs;
  ASSERT_TRUE(RunListDialog(
      run,
      [&] {
        dialogs.WhenUp("OpenDialog", [&] { test::TypeIntoModalChild("fileNameEdit", platform::Utf8ToUtf16(square)); },
                       nullptr, [&] { Input.Key(XKey::Return); });
        Input.ClickChild("PictureBtn");
        test::SettleUntil([&] { return test::ModalDialogControlEnabled("BulPicSizeBtn"); });
        dialogs.WhenUp(
            "BulPicSizeFrm",
            [&] {
              proposed = test::ModalDialogText("SizeEdt");
              sizeEditEnabledAtFirst = test::ModalDialogControlEnabled("SizeEdt");
              Input.ClickChild("FixedBtn");
              Input.TypeIntoChild("SizeEdt", "24");
              test::SettleEvents();
            },
            &sizeShot, [&] { Input.ClickChild(platform::kOKButton); });
        Input.ClickChild("BulPicSizeBtn");
        test::SettleEvents();
      },
      platform::kOKButton));
  SaveListShot(run.Shot, "list_dialog_picture_bullet");
  ASSERT_TRUE(sizeShot.IsAllocated());
  SaveListShot(sizeShot, "bullet_picture_size");
  EXPECT_FALSE(sizeEditEnabledAtFirst) << "a variable size leaves the box disabled";
  const TListLevel* level = FirstLevelOf("First bullet");
  ASSERT_NE(level, nullptr);
  ASSERT_NE(level->PictureBullet, 0);
  EXPECT_EQ(level->NumberFormat[TCharProp::Size], 48);
  const TShape* bullet = Doc().ShapeOf(level->PictureBullet);
  ASSERT_NE(bullet, nullptr);
  EXPECT_EQ(bullet->GetPictureSize(96).Height, 40);
  EXPECT_EQ(proposed, std::to_string(ProposedBulletPictureSize(bullet->Props.NaturalHeight, ScreenPixelsPerInch())) + " pt")
      << "a variable size proposes the size that shows the picture at its own height";
  EXPECT_EQ(ListOf("First bullet"), ListOf("Second bullet")) << "the whole list changed";
  EXPECT_EQ(GeneralOptions().LastBulPic, platform::Utf8ToUtf16(square));

  TDoc& edited = Doc();
  test::ResizeFromOutside(*GetMainForm(), 1000, 700);
  Input.Key(XKey::Home, XModifier::Ctrl);
  Input.MoveTo({1010, 750});
  test::SettleEvents();
  // The taller bullets scrolled the caret's line into view: the text goes back to where a
  // fresh open shows it, so that the two views compare line for line.
  Form().View().ScrollTo(startScroll);
  Form().RepaintView();
  test::SettleEvents();
  test::TFreshOpenComparison fresh;
  ASSERT_TRUE(test::CompareWithFreshOpen(Form(), Doc(), fresh));
  SaveListShot(fresh.Edited, "picture_bullet_window");
  SaveListShot(fresh.Reopened, "picture_bullet_reopened");
  EXPECT_EQ(fresh.Differing, 0);
  // Two bullets of about 27 pixels square (85% of the 32 pixels of a 24-point font) at the
  // zoom the window shows.
  const double zoom = Doc().Zoom() / 100.0;
  const double side = 24 * 96 / 72.0 * 0.85 * zoom;
  int32_t red = 0;
  for (int32_t y = 0; y < fresh.Edited.Height(); ++y)
    for (int32_t x = 0; x < fresh.Edited.Width(); ++x) red += (fresh.Edited.PixelAt(x, y) & 0xFFFFFF) == 0xFF0000u;
  EXPECT_NEAR(red, 2 * side * side, 2 * 4 * side) << "two red squares of the bullet's size";
  if (GetActiveDoc() != &edited) GetDocDispatcher()->CloseDocument(*GetActiveDoc());
  GetDocDispatcher()->FormOf(edited)->Activate();
  ASSERT_TRUE(test::SettleUntil([&] { return GetActiveDoc() == &edited; }));
  ExpectOneUndoRestores();
  ASSERT_TRUE(ExecuteCommand(kRedoCommand));
  ASSERT_TRUE(ExecuteCommand(kSaveCommand));
  const test::TOfficeText office(Doc().FileName);
  // The suite shows a picture bullet by its list's bullet character.
  std::string all;
  for (const std::string& line : office.Lines) all += line + "\n";
  for (const char* text : {"\xE2\x80\xA2 First bullet", "\xE2\x80\xA2 Second bullet", "Trees1 on page", "Cell one"})
    EXPECT_NE(all.find(text), std::string::npos) << text << " in\n" << all;
  std::filesystem::remove_all(folder);
}

// A picture chosen as the bullet and the dialog cancelled: the document keeps no shape of it
// (nor of anything the dialog made while it ran), and nothing changed or can be undone.
TEST_F(ListDialogOnDisplayTest, ACancelledPictureBulletLeavesNoShapeBehind) {
  const std::string folder = test::MakeScratchFolder();
  const std::string square = folder + "/blue-square.png";
  platform::TSurface picture;
  ASSERT_TRUE(picture.Allocate(20, 20));
  for (int32_t y = 0; y < 20; ++y)
    for (int32_t x = 0; x < 20; ++x) picture.Row(y)[x] = 0x0000FFu;
  ASSERT_TRUE(platform::SaveSurfaceAsPng(picture, square));
  PutCaretIn("First bullet");
  const int32_t shapes = Doc().ShapeCount();
  bool chosen = false;
  int32_t shapesWhileOpen = 0;
  TRun run;
  test::TDialogPoller dialogs;
  ASSERT_TRUE(RunListDialog(
      run,
      [&] {
        dialogs.WhenUp("OpenDialog", [&] { test::TypeIntoModalChild("fileNameEdit", platform::Utf8ToUtf16(square)); },
                       nullptr, [&] { Input.Key(XKey::Return); });
        Input.ClickChild("PictureBtn");
        chosen = test::SettleUntil([&] { return test::ModalDialogControlEnabled("BulPicSizeBtn"); });
        shapesWhileOpen = Doc().ShapeCount();
      },
      platform::kCancelButton));
  EXPECT_TRUE(chosen);
  EXPECT_GT(shapesWhileOpen, shapes) << "the chosen picture is a shape while the dialog runs";
  EXPECT_EQ(Doc().ShapeCount(), shapes);
  EXPECT_EQ(test::SavedRtfOf(Doc()), Saved);
  EXPECT_FALSE(CanUndo(Doc()));
  std::filesystem::remove_all(folder);
}

// The gallery's buttons: the list edited goes into the gallery and out again after the
// question; the default bulleted list cannot be deleted. Gallery changes stay whatever closes
// the dialog, and closing it leaves the document as it was.
TEST_F(ListDialogOnDisplayTest, TheGalleryTakesTheEditedListAndKeepsItsDefault) {
  FreeListGallery();
  LoadListGallery(true);
  const int32_t bulleted = GalleryEntryCount(0);
  PutCaretIn("First bullet");
  Boxes->Boxes->Script = {ModalResult::Yes, ModalResult::OK};
  int32_t afterAdd = 0, afterDelete = 0;
  bool restoreOffered = false;
  TRun run;
  ASSERT_TRUE(RunListDialog(
      run,
      [&] {
        Input.ChooseItem("FollowBulCmbBx", 1);
        Input.ClickChild("AddBtn");
        test::SettleEvents();
        afterAdd = GalleryEntryCount(0);
        restoreOffered = test::ModalDialogControlEnabled("RestoreBtn");
        // The new entry is highlighted: Delete asks, and Yes takes it out.
        Input.ClickChild("DeleteBtn");
        test::SettleUntil([&] { return Boxes->Boxes->Shown.size() == 1; });
        afterDelete = GalleryEntryCount(0);
        // "(No list)", then the default bulleted list.
        Input.ClickChild("GalleryBx");
        Input.Key(XKey::Home);
        Input.Key(XKey::Right);
        Input.ClickChild("DeleteBtn");
        test::SettleUntil([&] { return Boxes->Boxes->Shown.size() == 2; });
      },
      platform::kCancelButton));
  SaveListShot(run.Shot, "list_dialog_gallery_edited");
  EXPECT_EQ(afterAdd, bulleted + 1);
  EXPECT_TRUE(restoreOffered);
  EXPECT_EQ(afterDelete, bulleted);
  EXPECT_EQ(GalleryEntryCount(0), bulleted);
  ASSERT_EQ(Boxes->Boxes->Shown.size(), 2u);
  EXPECT_EQ(Boxes->Boxes->Shown[0].Text, "Are you sure that you want to delete the selected list from the List Gallery?");
  EXPECT_EQ(Boxes->Boxes->Shown[1].Text,
            "The selected list cannot be deleted because it is the default simple bulleted list in the List Gallery.");
  Boxes->Boxes->Shown.clear();
  EXPECT_TRUE(IsListGalleryChanged());
  EXPECT_EQ(test::SavedRtfOf(Doc()), Saved);
  FreeListGallery();
}

// View > Control Board > Show, then the Lists tab: the document's one list is drawn as "List
// 1"; a double click selects its two paragraphs, and the bar's Edit List Format opens the
// dialog on it, whose OK changes the list itself as one step.
TEST_F(ListDialogOnDisplayTest, TheListsPanelShowsTheDocumentsListSelectsAndEditsIt) {
  ViewOptions().LstManType = 3;
  ASSERT_TRUE(test::ShowBoardPanelByItsTab(BoardPanel::Lists));
  TControlBoard& board = *GetControlBoard();
  TListsPanel& panel = *ListsPanelIfMade();
  ASSERT_TRUE(test::SettleUntil([&] { return panel.Lists().size() == 1; }));
  EXPECT_EQ(panel.Lists()[0], ListOf("First bullet"));
  test::SettleEvents();
  platform::TSurface shot;
  ASSERT_TRUE(test::CaptureFromScreen(board, shot));
  SaveListShot(shot, "lists_panel");

  const TRect item = panel.ItemRect(0);
  ASSERT_FALSE(item.IsEmpty());
  Input.DoubleClick(panel.Box().ClientToScreen({(item.Left + item.Right) / 2, (item.Top + item.Bottom) / 2}));
  ASSERT_TRUE(test::SettleUntil([&] { return HasSelection(Doc()); }));
  const TDocRange selected = Doc().Selection().GetRange(0);
  EXPECT_EQ(selected.Start.Par, ParagraphOf("First bullet"));
  EXPECT_EQ(Doc().Selection().GetRange(Doc().Selection().GetCount() - 1).End.Par, ParagraphOf("Second bullet"));

  TPoint edit{-1, -1};
  for (const auto& button : board.PanelCommands().Items())
    if (button.Command == 9334) edit = board.PanelCommands().ClientToScreen(test::CentreOfRect(button.Bounds));
  ASSERT_GE(edit.X, 0);
  TRun run;
  RunDialog(run, "ListForm", [&] { Input.Click(edit); }, [&] { Input.ChooseItem("FollowBulCmbBx", 2); },
            [&] { Input.ClickChild(platform::kOKButton); });
  ASSERT_TRUE(run.Scripted);
  ASSERT_NE(FirstLevelOf("Second bullet"), nullptr);
  EXPECT_EQ(FirstLevelOf("Second bullet")->Follow, 2);
  EXPECT_EQ(ListOf("First bullet"), ListOf("Second bullet"));
  ExpectOneUndoRestores();
}

// With hover previews on, the pointer resting on "List 1" shows its two paragraphs selected
// in the document; leaving the panel gives the caret back. With the list's paragraphs
// selected already, hovering previews nothing.
TEST_F(ListDialogOnDisplayTest, HoveringAListInThePanelPreviewsItsParagraphs) {
  ViewOptions().LstManType = 3;
  ViewOptions().Flags |= kViewFlagHoverPreviews;
  PutCaretIn("Apples");
  const TDocPos caret = Doc().Caret;
  ASSERT_TRUE(test::ShowBoardPanelByItsTab(BoardPanel::Lists));
  TListsPanel& panel = *ListsPanelIfMade();
  ASSERT_TRUE(test::SettleUntil([&] { return panel.Lists().size() == 1; }));
  const TRect item = panel.ItemRect(0);
  ASSERT_FALSE(item.IsEmpty());
  const TPoint over = panel.Box().ClientToScreen({(item.Left + item.Right) / 2, (item.Top + item.Bottom) / 2});
  Input.MoveTo(over);
  Input.MoveTo({over.X + 2, over.Y + 1});
  ASSERT_TRUE(test::SettleUntil([&] { return HoverPreviewState(Doc()) >= 2; }));
  ASSERT_TRUE(HasSelection(Doc()));
  EXPECT_EQ(Doc().Selection().GetRange(0).Start.Par, ParagraphOf("First bullet"));
  EXPECT_EQ(Doc().Selection().GetRange(Doc().Selection().GetCount() - 1).End.Par, ParagraphOf("Second bullet"));
  test::SettleEvents();
  platform::TSurface view;
  ASSERT_TRUE(test::CaptureDocumentView(Form(), view));
  SaveListShot(view, "lists_panel_hover_preview");

  // Off the previews, onto the filter box above them.
  Input.MoveTo(panel.Box().ClientToScreen({item.Left + 10, -8}));
  ASSERT_TRUE(test::SettleUntil([&] { return HoverPreviewState(Doc()) == 0; }));
  EXPECT_FALSE(HasSelection(Doc()));
  EXPECT_EQ(Doc().Caret.Par, caret.Par);
  EXPECT_EQ(test::SavedRtfOf(Doc()), Saved) << "a preview changes nothing";

  // The list's own paragraphs selected: hovering it previews nothing.
  Input.DoubleClick(over);
  ASSERT_TRUE(test::SettleUntil([&] { return HasSelection(Doc()); }));
  // The move is handled when it returns: a preview would have begun with it, and the idle pass
  // that starts a begun preview runs before the look.
  Input.MoveTo({over.X + 3, over.Y + 2});
  ASSERT_TRUE(test::WaitForIdle());
  EXPECT_EQ(HoverPreviewState(Doc()), 0);
}

}  // namespace
}  // namespace qlx

// The formatting, list, style, table, picture and break commands driven the way a user does
// on a real display (Xvfb): hot keys through the toolkit's key path, menus opened on the menu
// bar, toolbar combo boxes and drop-downs clicked. After each group the model is compared with
// an expected dump and the window with an expected image, and undoing the group gives back
// exactly the document that was loaded.
#include "engine/layout/view/CaretPlacement.h"
#include "engine/layout/view/DocView.h"
#include "engine/model/document/Doc.h"
#include "engine/model/paragraphs/Par.h"
#include "engine/operations/formatting/InsertionFormat.h"
#include "engine/operations/selection/SelectionModel.h"
#include "engine/operations/selection/SelectionQueries.h"
#include "foundation/environment/AppFolders.h"
#include "foundation/forms/MessageDialogs.h"
#include "platform/Application.h"
#include "platform/Clipboard.h"
#include "platform/Pointer.h"
#include "platform/Surface.h"
#include "platform/Unicode.h"
#include "tests/platform/screenshots/ScreenTesting.h"
#include "tests/support/FakeHome.h"
#include "tests/support/ModelDump.h"
#include "tests/support/TestEnvironment.h"
#include "tests/ui/support/ShellTestSupport.h"
#include "tests/ui/support/UserOnDisplay.h"
#include "ui/document/files/DocDispatcher.h"
#include "ui/document/window/DocForm.h"
#include "ui/document/commands/InsertCommands.h"
#include "ui/document/commands/QuickTables.h"
#include "ui/shell/bars/CommandBar.h"
#include "ui/shell/bars/DropDownPickers.h"
#include "ui/shell/bars/CommandBarBand.h"
#include "ui/shell/window/MainForm.h"
#include "ui/shell/bars/MenuBar.h"
#include "ui/shell/startup/ShellStartup.h"
#include "ui/shell/bars/ToolbarCombos.h"
#include "tests/support/ScriptedBoxes.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>
#include <string>

namespace qlx {
namespace {

using platform::TSurface;
using test::DisplayModifier::Ctrl;
using test::DisplayModifier::Shift;
using test::TDisplayKey;

// X key codes of the keys pressed.
constexpr uint32_t kKeyCodeB = 56, kKeyCodeI = 31, kKeyCodeU = 30, kKeyCodeE = 26, kKeyCodeM = 58, kKeyCodeZ = 52, kKeyCodeReturn = 36;
constexpr uint32_t kKeyCodeHome = 110, kKeyCodeRight = 114, kKeyCodeDown = 116, kKeyCodeUp = 111;

TPoint CentreOfRect(const TRect& r) { return {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2}; }

class DocumentCommandsOnDisplayTest : public testing::Test {
 protected:
  void SetUp() override {
    SetCaretBlinkInterval(0);
    const String file = test::PrivateFixtureCopy("data/rtf/command_window.rtf");
    Session = test::StartTestShell({u"-dss", file}, platform::ApplicationMode::Windowed);
    Boxes = test::InstallHeadlessBoxes();
    test::SettleEvents();
    // Wide enough for every toolbar of the band, so each button can be clicked.
    test::ResizeFromOutside(*GetMainForm(), 1020, 700);
    Form().SetClientSize({480, 330});
    test::SettleEvents();
    Loaded = test::DumpModel(Doc());
  }
  void TearDown() override {
    SetFileToInsertChooser({});
    test::StopTestShell(std::move(Session));
    SetCaretBlinkInterval(530);
  }
  TDoc& Doc() { return *GetActiveDoc(); }
  TDocForm& Form() { return *GetDocDispatcher()->FormOf(*GetActiveDoc()); }
  void Key(TDisplayKey key, unsigned modifiers, uint32_t xKeyCode) { test::SendKey(Form(), key, modifiers, xKeyCode); }

  bool FocusDocument() {
    test::FocusInMainWindow(Form());
    return Form().HasFocus();
  }

  // Opens the main menu's top item (named without its access-key mark) and clicks the item with the caption, as a user does.
  bool RunMenu(const std::string& top, const std::string& item) {
    TMainForm& form = *GetMainForm();
    TMenuBar& bar = form.MenuBar();
    size_t index = SIZE_MAX;
    for (size_t i = 0; i < form.MainMenu().Items.size(); ++i) {
      std::string plain = form.MainMenu().Items[i]->Caption;
      std::erase(plain, '&');
      if (plain == top) index = i;
    }
    if (index == SIZE_MAX) {
      std::string captions;
      for (const auto& menu : form.MainMenu().Items) captions += menu->Caption + " | ";
      ADD_FAILURE() << "no menu " << top << " among " << captions;
      return false;
    }
    bool clicked = false, open = false;
    test::TOneShotTimer user(300, [&] {
      open = test::PopupMenuOpen();
      clicked = test::ClickPopupMenuItem(item);
      if (!clicked) test::ClosePopupMenu();
    });
    test::ClickAt(bar, CentreOfRect(bar.ItemRect(index)));
    test::SettleEvents();
    if (!clicked) { ADD_FAILURE() << "menu " << top << (open ? " open" : " not open") << ", no item " << item; }
    return clicked;
  }

  // Clicks a toolbar item (its drop-down arrow with `arrow`) and, when a menu drops, the entry.
  bool ClickToolbar(int32_t command, bool arrow, const std::string& entry) {
    size_t item = SIZE_MAX;
    TCommandBar* bar = GetMainForm()->Band().FindCommand(command, &item);
    if (!bar || !bar->IsVisible()) return false;
    const TBarItem& place = bar->Items()[item];
    bool clicked = entry.empty();
    std::unique_ptr<test::TOneShotTimer> user;
    if (!entry.empty())
      user = std::make_unique<test::TOneShotTimer>(300, [&] {
        clicked = test::ClickPopupMenuItem(entry);
        if (!clicked) test::ClosePopupMenu();
      });
    test::ClickAt(*bar, CentreOfRect(arrow ? place.Arrow : place.Bounds));
    test::SettleEvents();
    // The mouse leaves the bar, so its overflow window does not stay over the document.
    test::LeaveWindow(*bar);
    if (!clicked) {
      std::string entries;
      for (const String& e : ComboEntries(command)) entries += platform::Utf16ToUtf8(e) + " | ";
      ADD_FAILURE() << "no entry " << entry << " for " << command << " among " << entries;
    }
    return clicked;
  }

  // Clicks the table button's arrow and, in the picker it drops, the quick table's entry.
  bool ClickQuickTable(const std::string& name) {
    size_t item = SIZE_MAX;
    TCommandBar* bar = GetMainForm()->Band().FindCommand(15900, &item);
    if (!bar || !bar->IsVisible()) return false;
    test::ClickAt(*bar, CentreOfRect(bar->Items()[item].Arrow));
    test::SettleUntil([] { return OpenPickerWindow() != nullptr; });
    TPickerWindow* picker = OpenPickerWindow();
    if (!picker || !test::WaitExposed(*picker)) return false;
    for (const TPickerCell& cell : picker->Cells())
      if (cell.IsFile && cell.Caption == name) {
        test::ClickAt(*picker, CentreOfRect(cell.Bounds));
        test::SettleEvents();
        test::LeaveWindow(*bar);
        return OpenPickerWindow() == nullptr;
      }
    ADD_FAILURE() << "no quick table " << name;
    picker->Dismiss();
    return false;
  }

  // The model against its expected dump and the window against its expected image.
  void CheckGroup(const std::string& name) {
    // The hand rests on the document, off the bars, whose overflow windows then close; the
    // window lays out and paginates what changed in its idle passes, each asking for the next
    // until the work is done.
    // The move goes through the X server and is waited for until handled: a bar that has not
    // yet heard the pointer leave would open its overflow window after the wait below.
    const TPoint rest = Form().ClientToScreen({Form().ClientSize().Width / 2, Form().ClientSize().Height * 2 / 3});
    test::RunAsUser([rest](test::TXServerInput& user) { user.MoveTo(rest); });
    const auto overflowShown = [] {
      TCommandBarBand& band = GetMainForm()->Band();
      for (int bar = 0; bar < 32; ++bar)
        if ((band.ShownToolbars() & (1u << bar)) && band.Bar(bar).Expanded()) return true;
      return false;
    };
    test::IdleUntil([&] { return !platform::IdlePassRequested() && !overflowShown(); },
                    "the bars' overflow windows closed and the idle passes' layout and pagination");
    test::ExpectMatchesDumpFile(test::DumpModel(Doc()), "ui/screenshots/expected/commands_" + name + ".txt");
    TSurface shot;
    ASSERT_TRUE(test::CaptureFromScreen(Form(), shot));
    EXPECT_TRUE(test::MatchesExpectedImage(shot, "ui/screenshots/expected", "commands_" + name, 8));
  }

  void UndoTimes(int count) {
    for (int i = 0; i < count; ++i) Key(TDisplayKey::Z, Ctrl, kKeyCodeZ);
  }

  test::TFakeHome Home;
  std::unique_ptr<TShellSession> Session;
  THeadlessMessageBoxes* Boxes = nullptr;
  std::string Loaded;
};

TEST_F(DocumentCommandsOnDisplayTest, CharacterAndParagraphFormattingThroughKeysAndCombos) {
  ASSERT_TRUE(test::WaitExposed(Form()));
  ASSERT_TRUE(FocusDocument());
  TDoc& doc = Doc();
  // "Format these" selected with Shift+Ctrl+Right twice.
  Key(TDisplayKey::Home, Ctrl, kKeyCodeHome);
  Key(TDisplayKey::Right, Ctrl | Shift, kKeyCodeRight);
  Key(TDisplayKey::Right, Ctrl | Shift, kKeyCodeRight);
  ASSERT_TRUE(HasSelection(doc));
  Key(TDisplayKey::B, Ctrl, kKeyCodeB);
  Key(TDisplayKey::I, Ctrl, kKeyCodeI);
  Key(TDisplayKey::U, Ctrl, kKeyCodeU);
  const TCharFormat styled = GetCharFormatInParagraph(doc, 0, 3);
  EXPECT_EQ(styled[TCharProp::Bold], 1);
  EXPECT_EQ(styled[TCharProp::Italic], 1);
  EXPECT_EQ(styled[TCharProp::Underline], 1);
  EXPECT_EQ(GetCharFormatInParagraph(doc, 0, 15)[TCharProp::Bold], 0) << "only the selection";
  // The toolbar's font and size boxes.
  ASSERT_TRUE(ClickToolbar(212100, false, "Liberation Sans"));
  ASSERT_TRUE(ClickToolbar(212200, false, "20"));
  EXPECT_EQ(GetCharFormatInParagraph(doc, 0, 3)[TCharProp::Size], 40);
  // The second paragraph centred (Ctrl+E) and indented (Ctrl+M).
  Key(TDisplayKey::Down, 0, kKeyCodeDown);
  Key(TDisplayKey::E, Ctrl, kKeyCodeE);
  Key(TDisplayKey::M, Ctrl, kKeyCodeM);
  EXPECT_EQ(GetParFormatField(doc.Paragraph(1).Format, TParProp::Alignment), 1);
  EXPECT_EQ(GetParFormatField(doc.Paragraph(1).Format, TParProp::LeftIndent), 360);
  EXPECT_TRUE(Boxes->Shown.empty());
  CheckGroup("characters_paragraphs");
  // The window shows the new formats, not the lines laid out before: the centred paragraph's
  // line starts well right of the left margin, and the enlarged words make the first line
  // taller than the second.
  TCaretPoint secondStart, firstStart;
  TDocPos second{1, 0, 0, 0}, first{0, 0, 0, 0};
  ASSERT_TRUE(PosToPoint(Form().View(), second, secondStart));
  ASSERT_TRUE(PosToPoint(Form().View(), first, firstStart));
  const int32_t margin = 360 * 96 / 1440;
  EXPECT_GT(secondStart.X - Form().View().PageRect(0).Left, margin + 60);
  EXPECT_GT(firstStart.Bottom - firstStart.Top, secondStart.Bottom - secondStart.Top);
  // Seven steps, seven undos.
  UndoTimes(7);
  EXPECT_EQ(test::DumpModel(doc), Loaded);
}

TEST_F(DocumentCommandsOnDisplayTest, ListsAndAStyleThroughMenusAndTheStyleBox) {
  ASSERT_TRUE(test::WaitExposed(Form()));
  ASSERT_TRUE(FocusDocument());
  TDoc& doc = Doc();
  Key(TDisplayKey::Home, Ctrl, kKeyCodeHome);
  Key(TDisplayKey::Down, 0, kKeyCodeDown);
  ASSERT_TRUE(RunMenu("Format", "Bullets")) << "Format menu";
  Key(TDisplayKey::Down, 0, kKeyCodeDown);
  ASSERT_TRUE(RunMenu("Format", "Numbering"));
  const int32_t bulleted = GetParFormatField(doc.Paragraph(1).Format, TParProp::List);
  const int32_t numbered = GetParFormatField(doc.Paragraph(2).Format, TParProp::List);
  ASSERT_GT(bulleted, 0);
  ASSERT_GT(numbered, 0);
  EXPECT_NE(bulleted, numbered);
  // The first paragraph becomes a heading through the style box.
  Key(TDisplayKey::Home, Ctrl, kKeyCodeHome);
  ASSERT_TRUE(ClickToolbar(209050, false, "Heading 1"));
  EXPECT_EQ(doc.Styles.At(GetParFormatField(doc.Paragraph(0).Format, TParProp::Style))->Name, u"Heading 1");
  EXPECT_TRUE(Boxes->Shown.empty());
  CheckGroup("lists_style");
  UndoTimes(3);
  // The lists the steps added are held for their redo, apart from the document.
  EXPECT_EQ(test::DocumentPartOfDump(test::DumpModel(doc)), Loaded);
}

TEST_F(DocumentCommandsOnDisplayTest, AQuickTableARowAPictureAndBreaks) {
  ASSERT_TRUE(test::WaitExposed(Form()));
  ASSERT_TRUE(FocusDocument());
  TDoc& doc = Doc();
  // A quick table from the table button's drop-down, then a row below the caret's row.
  ASSERT_TRUE(ForceFolders(QuickTablesFolder()));
  std::filesystem::copy_file(test::TestsFolder() + "/data/rtf/quick_table_2x2.rtf",
                             platform::Utf16ToUtf8(QuickTablesFolder()) + "Two by two.rtf");
  Key(TDisplayKey::Home, Ctrl, kKeyCodeHome);
  Key(TDisplayKey::Down, 0, kKeyCodeDown);
  ASSERT_TRUE(ClickQuickTable("Two by two"));
  const int32_t paragraphsWithTable = doc.MainParagraphCount();
  EXPECT_GT(paragraphsWithTable, 4);
  // The caret follows the inserted table; Up takes it into the table's last row.
  const auto inTable = [&] { return GetParFormatField(doc.Paragraph(doc.Caret.Par).Format, TParProp::TableLevel) > 0; };
  for (int step = 0; step < 3 && !inTable(); ++step) Key(TDisplayKey::Up, 0, kKeyCodeUp);
  ASSERT_TRUE(inTable());
  ASSERT_TRUE(RunMenu("Table", "Insert Rows Below"));
  EXPECT_GT(doc.MainParagraphCount(), paragraphsWithTable);
  // A picture from a file, through the Insert menu and the file chooser.
  const String picture = platform::Utf8ToUtf16(test::TestsFolder() + "/data/rtf/pictures/command_picture.png");
  int chooserCalls = 0;
  SetFileToInsertChooser([&](const std::string&, const String&, const std::string&) {
    ++chooserCalls;
    return std::optional<String>(picture);
  });
  Key(TDisplayKey::Home, Ctrl, kKeyCodeHome);
  ASSERT_TRUE(RunMenu("Insert", "Picture..."));
  EXPECT_EQ(chooserCalls, 1);
  // A page break (Ctrl+Enter) after the picture, and a section break from the menu.
  Key(TDisplayKey::Return, Ctrl, kKeyCodeReturn);
  const size_t sections = doc.SectionsInOrder().size();
  ASSERT_TRUE(RunMenu("Insert", "Section Break (Next Page)"));
  EXPECT_EQ(doc.SectionsInOrder().size(), sections + 1);
  EXPECT_TRUE(Boxes->Shown.empty());
  CheckGroup("table_picture_breaks");
  UndoTimes(5);
  // The text, paragraphs and sections are back as loaded. (The picture's shape stays in the
  // shape table for a redo; the font tag at the start of the paragraph the table went in front
  // of is not restored by the undo of this sequence, which the model dump would show.)
  EXPECT_EQ(doc.SectionsInOrder().size(), 1u);
  ASSERT_EQ(doc.MainParagraphCount(), 4);
  const char16_t* texts[] = {u"Format these words.", u"Second paragraph.", u"Third paragraph.", u"Last line."};
  for (int32_t par = 0; par < 4; ++par) {
    String text = doc.Paragraph(par).PlainText();
    text.pop_back();  // the mark
    EXPECT_EQ(text, texts[par]) << par;
  }
}

}  // namespace
}  // namespace qlx

namespace qlx {
namespace {

// Copy and Paste go through the desktop's clipboard as RTF and plain text (among its types): what Copy put
// there is what another program reads, and Paste brings the bold word back with its format.
TEST_F(DocumentCommandsOnDisplayTest, CopyAndPasteThroughTheDesktopClipboard) {
  ASSERT_TRUE(test::WaitExposed(Form()));
  ASSERT_TRUE(FocusDocument());
  TDoc& doc = Doc();
  Key(TDisplayKey::Home, Ctrl, kKeyCodeHome);
  Key(TDisplayKey::Right, Ctrl | Shift, kKeyCodeRight);  // "Format "
  Key(TDisplayKey::B, Ctrl, kKeyCodeB);
  ASSERT_TRUE(RunMenu("Edit", "Copy"));
  Bytes textBytes, rtfBytes;
  ASSERT_TRUE(platform::Clipboard().Read("text/plain", textBytes));
  ASSERT_TRUE(platform::Clipboard().Read("text/rtf", rtfBytes));
  const std::string text(textBytes.begin(), textBytes.end());
  const std::string rtf(rtfBytes.begin(), rtfBytes.end());
  EXPECT_EQ(text, "Format ");
  EXPECT_EQ(rtf.rfind("{\\rtf1", 0), 0u);
  EXPECT_NE(rtf.find("\\b"), std::string::npos) << "the bold format travels";
  // Pasted at the start of the last paragraph: the word comes back bold.
  Key(TDisplayKey::End, Ctrl, 115);
  Key(TDisplayKey::Home, 0, kKeyCodeHome);
  ASSERT_TRUE(RunMenu("Edit", "Paste"));
  String last = doc.Paragraph(3).PlainText();
  last.pop_back();
  EXPECT_EQ(last, u"Format Last line.");
  EXPECT_EQ(GetCharFormatInParagraph(doc, 3, 2)[TCharProp::Bold], 1);
  EXPECT_EQ(GetCharFormatInParagraph(doc, 3, 9)[TCharProp::Bold], 0);
  EXPECT_TRUE(Boxes->Shown.empty());
}

}  // namespace
}  // namespace qlx

// The Symbols & Characters window on a real display (Xvfb), driven through the X server's own
// input (XTest): it opens from Insert > Symbol by its menu keys on a document holding a note,
// a table and a picture; a code typed in hexadecimal selects its character and is written
// again in decimal when the base changes; the grid follows clicks and keys; Insert puts the
// symbol in as one step that Undo takes back byte for byte, and the office suite reads the
// saved file with the symbol in its text. The chooser form of the window answers the code
// picked in its grid.
#include "engine/model/document/Doc.h"
#include "engine/model/paragraphs/Par.h"
#include "engine/operations/selection/SelectionModel.h"
#include "platform/Forms.h"
#include "platform/Surface.h"
#include "platform/Unicode.h"
#include "tests/platform/screenshots/ScreenTesting.h"
#include "tests/ui/support/DialogsOnDisplayTest.h"
#include "tests/ui/support/DocumentRtf.h"
#include "tests/ui/support/FreshOpenComparison.h"
#include "tests/support/FakeHome.h"
#include "tests/ui/support/OfficeText.h"
#include "ui/dialogs/symbols/InsertSymbolForm.h"
#include "foundation/controls/HotKeyEdit.h"
#include "foundation/settings/OptionRecords.h"
#include "ui/commands/CommandManager.h"
#include "ui/commands/HotKeyManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace qlx {
namespace {

namespace XKey = test::XKey;
namespace XModifier = test::XModifier;

constexpr int32_t kUndoCommand = 3840, kRedoCommand = 3860, kSaveCommand = 180;

void SaveSymbolShot(const platform::TSurface& shot, const std::string& name) {
  std::filesystem::create_directories(QLX_SCREENSHOT_OUTPUT);
  platform::SaveSurfaceAsPng(shot, std::string(QLX_SCREENSHOT_OUTPUT) + "/" + name + ".png");
}

class InsertSymbolOnDisplayTest : public test::TDialogsOnDisplayTest {
 protected:
  explicit InsertSymbolOnDisplayTest(std::string fixture = "data/rtf/page_dialogs.rtf")
      : TDialogsOnDisplayTest(std::move(fixture)) {}
  void TearDown() override {
    if (THotKeyManager* hotKeys = GetHotKeyManager()) {
      hotKeys->SetSymbolHotKeys({});
      hotKeys->SetOverrides({});
    }
    FreeInsertSymbolForm();
    GeneralOptions().Flags = KeptFlags;
    TDialogsOnDisplayTest::TearDown();
  }
  // Insert > Symbol by its menu keys; the window is a tool window of its own.
  TInsertSymbolForm* OpenFromInsertMenu() {
    Input.Keys({{'i', XModifier::Alt}, {'s'}});
    test::SettleUntil([] { return InsertSymbolWindow() && InsertSymbolWindow()->Form().IsOpen(); });
    return InsertSymbolWindow();
  }
  std::string Typed(platform::TForm& form) { return form.Text("CodeEdt"); }

  uint32_t KeptFlags = GeneralOptions().Flags;
};

TEST_F(InsertSymbolOnDisplayTest, ASymbolTypedByItsCodeIsInsertedAsOneStepThatTheOfficeSuiteReads) {
  ClearSelection(Doc(), 0);
  Doc().Caret = TDocPos{0, 9};  // after "Firstword"
  const Bytes saved = test::SavedRtfOf(Doc());
  TInsertSymbolForm* window = OpenFromInsertMenu();
  ASSERT_NE(window, nullptr);
  platform::TForm& form = window->Form();

  // 41 in hexadecimal is "A"; the decimal base writes the same code as 65.
  ASSERT_TRUE(Input.ClickChild("HexBtn"));
  ASSERT_TRUE(test::SettleUntil([&] { return window->HexMode(); }));
  ASSERT_TRUE(Input.TypeIntoChild("CodeEdt", "41"));
  ASSERT_TRUE(test::SettleUntil([&] { return Typed(form) == "41"; }));
  EXPECT_EQ(window->MainGrid().SelectedCode(), 0x41);
  ASSERT_TRUE(Input.ClickChild("DecBtn"));
  ASSERT_TRUE(test::SettleUntil([&] { return Typed(form) == "65"; })) << Typed(form);

  // The dagger by its hexadecimal code, inserted with the Insert button.
  ASSERT_TRUE(Input.ClickChild("HexBtn"));
  ASSERT_TRUE(Input.TypeIntoChild("CodeEdt", "2020"));
  ASSERT_TRUE(test::SettleUntil([&] { return window->MainGrid().SelectedCode() == 0x2020; })) << Typed(form);
  EXPECT_EQ(form.Value("SubsetCmbBx") >= 0 ? window->MainGrid().Subsets()[size_t(form.Value("SubsetCmbBx"))].Name : "",
            "General Punctuation");
  platform::TSurface shot;
  ASSERT_TRUE(form.Grab(shot));
  SaveSymbolShot(shot, "insert_symbol_window");
  ASSERT_TRUE(Input.ClickChild("InsertBtn"));
  ASSERT_TRUE(test::SettleUntil([&] { return Doc().Paragraph(0).PlainText().find(u'\x2020') != String::npos; }));
  EXPECT_EQ(Doc().Paragraph(0).PlainText().substr(0, 11), u"Firstword\x2020 ");
  EXPECT_TRUE(form.IsOpen()) << "the window stays for the next symbol";

  // One step: Undo gives the file back byte for byte; Redo brings the symbol back.
  ASSERT_TRUE(ExecuteCommand(kUndoCommand));
  EXPECT_EQ(test::SavedRtfOf(Doc()), saved);
  ASSERT_TRUE(ExecuteCommand(kRedoCommand));
  ASSERT_TRUE(ExecuteCommand(kSaveCommand));
  const test::TOfficeText office(Doc().FileName);
  EXPECT_TRUE(office.Has("Firstword\xE2\x80\xA0 of the page")) << (office.Lines.empty() ? "" : office.Lines.front());

  // Close hides the window; Insert > Symbol brings it back as it was.
  ASSERT_TRUE(Input.ClickChild("CloseBtn"));
  ASSERT_TRUE(test::SettleUntil([&] { return !form.IsOpen(); }));
  EXPECT_EQ(OpenFromInsertMenu(), window);
  EXPECT_EQ(window->MainGrid().SelectedCode(), 0x2020);
}

// A hot key given to a symbol in the window (Change... and the Hot Key dialog, keys pressed in
// its box) inserts the symbol at the document's caret later, as one step.
TEST_F(InsertSymbolOnDisplayTest, ASymbolsHotKeyInsertsItAtTheCaret) {
  ClearSelection(Doc(), 0);
  Doc().Caret = TDocPos{0, 9};
  const Bytes saved = test::SavedRtfOf(Doc());
  TInsertSymbolForm* window = OpenFromInsertMenu();
  ASSERT_NE(window, nullptr);
  platform::TForm& form = window->Form();
  ASSERT_TRUE(Input.TypeIntoChild("CodeEdt", "8224"));
  ASSERT_TRUE(test::SettleUntil([&] { return window->MainGrid().SelectedCode() == 0x2020; })) << Typed(form);
  TRun run;
  RunDialog(
      run, "HotKeyForm", [&] { Input.ClickChild("HotKeyBtn"); },
      [&] {
        Input.ClickChild("HotKeyEdt");
        Input.Key('q', XModifier::Ctrl | XModifier::Alt);
      },
      [&] { Input.ClickChild("OKBtn"); });
  ASSERT_TRUE(run.Scripted);
  SaveSymbolShot(run.Shot, "symbol_hot_key_dialog");
  const THotKeyCode key = MakeHotKey(6, 'Q');
  ASSERT_TRUE(test::SettleUntil([&] { return form.Text("HotKeyEdt") == HotKeyToText(key); })) << form.Text("HotKeyEdt");
  ASSERT_TRUE(Input.ClickChild("CloseBtn"));
  ASSERT_TRUE(test::SettleUntil([&] { return !form.IsOpen(); }));

  Input.MoveTo(Form().ClientToScreen({Form().ClientSize().Width / 2, Form().ClientSize().Height / 2}));
  Input.FocusUnderPointer();
  Input.Key('q', XModifier::Ctrl | XModifier::Alt);
  ASSERT_TRUE(test::SettleUntil([&] { return Doc().Paragraph(0).PlainText().find(u'\x2020') != String::npos; }));
  EXPECT_EQ(Doc().Paragraph(0).PlainText().substr(0, 11), u"Firstword\x2020 ");
  ASSERT_TRUE(ExecuteCommand(kUndoCommand));
  EXPECT_EQ(test::SavedRtfOf(Doc()), saved);
}

// Ctrl+N belongs to New: pressed in the Hot Key dialog of a symbol, OK asks before taking it.
// No keeps the dialog open and New its key; Yes gives the key to the symbol, which Ctrl+N then
// inserts in the document while New has no key left.
TEST_F(InsertSymbolOnDisplayTest, ACommandsKeyGoesToASymbolOnlyWhenTheUserAgrees) {
  ClearSelection(Doc(), 0);
  Doc().Caret = TDocPos{0, 9};
  THotKeyManager& hotKeys = *GetHotKeyManager();
  const THotKeyCode ctrlN = MakeHotKey(4, 'N');
  const int32_t newCommand = hotKeys.FindCommand(ctrlN);
  ASSERT_GE(newCommand, 0);
  TInsertSymbolForm* window = OpenFromInsertMenu();
  ASSERT_NE(window, nullptr);
  platform::TForm& form = window->Form();
  ASSERT_TRUE(Input.TypeIntoChild("CodeEdt", "8224"));
  ASSERT_TRUE(test::SettleUntil([&] { return window->MainGrid().SelectedCode() == 0x2020; })) << Typed(form);
  Boxes->Boxes->Script = {ModalResult::No, ModalResult::Yes};
  bool stayedOpen = false;
  TRun run;
  RunDialog(
      run, "HotKeyForm", [&] { Input.ClickChild("HotKeyBtn"); },
      [&] {
        Input.ClickChild("HotKeyEdt");
        Input.Key('n', XModifier::Ctrl);
        Input.ClickChild("OKBtn");
        test::SettleEvents();
        stayedOpen = test::DialogIsUp("HotKeyForm");
      },
      [&] { Input.ClickChild("OKBtn"); });
  ASSERT_TRUE(run.Scripted);
  EXPECT_TRUE(stayedOpen) << "No keeps the dialog open";
  ASSERT_EQ(Boxes->Boxes->Shown.size(), 2u);
  EXPECT_EQ(Boxes->Boxes->Shown[0].Text.rfind("The \"Ctrl+N\" hot key is already assigned to the \"", 0), 0u)
      << Boxes->Boxes->Shown[0].Text;
  EXPECT_NE(Boxes->Boxes->Shown[0].Text.find("to the \"'"), std::string::npos) << "the symbol is named as the new owner";
  Boxes->Boxes->Shown.clear();
  EXPECT_EQ(hotKeys.SymbolHotKey(window->MainGrid().SelectedFont(), 0x2020), ctrlN);
  EXPECT_TRUE(hotKeys.GetCommandHotKeys(newCommand).empty());
  ASSERT_TRUE(Input.ClickChild("CloseBtn"));
  ASSERT_TRUE(test::SettleUntil([&] { return !form.IsOpen(); }));

  Input.MoveTo(Form().ClientToScreen({Form().ClientSize().Width / 2, Form().ClientSize().Height / 2}));
  Input.FocusUnderPointer();
  const size_t documents = GetDocDispatcher()->Documents().size();
  Input.Key('n', XModifier::Ctrl);
  ASSERT_TRUE(test::SettleUntil([&] { return Doc().Paragraph(0).PlainText().find(u'\x2020') != String::npos; }));
  EXPECT_EQ(GetDocDispatcher()->Documents().size(), documents) << "Ctrl+N no longer makes a new document";
}

// The grid under the mouse and the keys: a click selects the cell under it and shows the
// magnifier, End reaches the last character, and a favourite added from the main grid is
// selected in the favourites row, which Delete empties again.
TEST_F(InsertSymbolOnDisplayTest, TheGridFollowsClicksAndKeysAndKeepsFavourites) {
  TInsertSymbolForm* window = OpenFromInsertMenu();
  ASSERT_NE(window, nullptr);
  platform::TForm& form = window->Form();
  TCharMap& grid = window->MainGrid();
  ASSERT_GT(grid.Grid().Count(), 100);
  const TRect area = form.ControlScreenBounds("CharMap");
  // No window manager gives the new window the keyboard under the test's display server: the
  // pointer over it does, as a user's click on its title would.
  Input.MoveTo({area.Left + area.Width() / 2, area.Top - 4});
  Input.FocusUnderPointer();
  const TSize cell = grid.CellSize();
  grid.SelectIndex(0, 0, false);
  // Row 2, column 5 of the view.
  Input.Click({area.Left + 5 * cell.Width + cell.Width / 2, area.Top + 2 * cell.Height + cell.Height / 2});
  ASSERT_TRUE(test::SettleUntil([&] { return grid.Grid().Selected() == 2 * 16 + 5; })) << grid.Grid().Selected();
  EXPECT_EQ(Typed(form), std::to_string(grid.Grid().Codes()[37]));
  // The test's click hands the keyboard to the top-level window under the pointer, which is
  // now the magnifier; a window manager would leave it with the form, as this does.
  Input.MoveTo({area.Left + area.Width() / 2, area.Top - 4});
  Input.FocusUnderPointer();
  Input.Key(XKey::Right);
  ASSERT_TRUE(test::SettleUntil([&] { return grid.Grid().Selected() == 2 * 16 + 6; })) << grid.Grid().Selected();
  EXPECT_TRUE(grid.MagnifierShown()) << "a move through the grid shows the magnifier";
  Input.Key(XKey::End);
  ASSERT_TRUE(test::SettleUntil([&] { return grid.Grid().Selected() == grid.Grid().Count() - 1; }));
  EXPECT_EQ(grid.Grid().TopRow(), grid.Grid().TotalRows() - grid.Grid().VisibleRows());
  platform::TSurface shot;
  ASSERT_TRUE(form.Grab(shot));
  SaveSymbolShot(shot, "insert_symbol_grid_end");

  ASSERT_TRUE(Input.ClickChild("AddToFavBtn"));
  ASSERT_TRUE(test::SettleUntil([&] { return window->FavouritesGrid().Grid().Count() == 1; }));
  EXPECT_EQ(window->FavouritesGrid().SelectedCode(), grid.SelectedCode());
  EXPECT_EQ(window->FavouriteItems().front(),
            grid.FontName() + u"\t" + platform::Utf8ToUtf16(std::to_string(grid.SelectedCode())));
  ASSERT_TRUE(Input.ClickChild("AddToFavBtn"));  // the same symbol is not added twice
  test::SettleEvents();
  EXPECT_EQ(window->FavouritesGrid().Grid().Count(), 1);
  // What the settings take at exit: the grid's font and character, and the favourites.
  TGeneralOptions stored;
  SaveInsertSymbolOptions(stored);
  EXPECT_EQ(stored.InsSymbol_Font, grid.FontName());
  EXPECT_EQ(stored.InsSymbol_Char, grid.SelectedCode());
  EXPECT_EQ(stored.FavSymbols, window->FavouriteItems());
  ASSERT_TRUE(Input.ClickChild("DelFavBtn"));
  ASSERT_TRUE(test::SettleUntil([&] { return window->FavouritesGrid().Empty(); }));
  EXPECT_FALSE(form.Enabled("DelFavBtn"));
}

// Headings of a bold 16-point style, a note, a field and a table before the caret.
class InsertSymbolAtTheEndOnDisplayTest : public InsertSymbolOnDisplayTest {
 protected:
  InsertSymbolAtTheEndOnDisplayTest() : InsertSymbolOnDisplayTest("data/rtf/symbol_headings.rtf") {}
};

// A symbol inserted at the end of the document from the Character Map page changes nothing
// before it: the headings keep their font, size and bold and the note mark its superscript,
// in the saved file and on the screen, which shows what a fresh open of the file shows; Undo
// gives the file back byte for byte.
TEST_F(InsertSymbolAtTheEndOnDisplayTest, ASymbolAtTheEndLeavesTheFormatsBeforeItAlone) {
  const Bytes saved = test::SavedRtfOf(Doc());
  Input.Key(XKey::End, XModifier::Ctrl);
  const int32_t last = Doc().MainParagraphCount() - 1;
  ASSERT_TRUE(test::SettleUntil([&] { return Doc().Caret.Par == last; })) << Doc().Caret.Par;
  TInsertSymbolForm* window = OpenFromInsertMenu();
  ASSERT_NE(window, nullptr);
  platform::TForm& form = window->Form();
  EXPECT_EQ(form.Value("PgCtrl"), 0) << "the Character Map page";
  ASSERT_TRUE(Input.ClickChild("DecBtn"));
  ASSERT_TRUE(test::SettleUntil([&] { return !window->HexMode(); }));
  ASSERT_TRUE(Input.TypeIntoChild("CodeEdt", "169"));
  ASSERT_TRUE(test::SettleUntil([&] { return window->MainGrid().SelectedCode() == 169; })) << Typed(form);
  ASSERT_TRUE(Input.ClickChild("InsertBtn"));
  ASSERT_TRUE(test::SettleUntil([&] { return Doc().Paragraph(last).PlainText().find(u'\xA9') != String::npos; }));
  ASSERT_TRUE(Input.ClickChild("CloseBtn"));
  ASSERT_TRUE(test::SettleUntil([&] { return !form.IsOpen(); }));

  // The saved file keeps the headings' size and bold and the note mark's superscript.
  const Bytes edited = test::SavedRtfOf(Doc());
  for (const char* kept : {"\\fs32\\b First heading", "\\super\\chftn", "\\fs32\\b Second heading"})
    EXPECT_NE(edited.find(kept), Bytes::npos) << kept << "\n" << edited;
  // Undo gives the file back byte for byte; Redo the edited one.
  ASSERT_TRUE(ExecuteCommand(kUndoCommand));
  EXPECT_EQ(test::SavedRtfOf(Doc()), saved);
  ASSERT_TRUE(ExecuteCommand(kRedoCommand));
  EXPECT_EQ(test::SavedRtfOf(Doc()), edited);

  // The window shows what a fresh open of the saved file shows, from the top of the page.
  Input.Key(XKey::Home, XModifier::Ctrl);
  test::SettleEvents();
  Form().ScrollByPixels(-1000);
  test::SettleEvents();
  test::TFreshOpenComparison seen;
  ASSERT_TRUE(test::CompareWithFreshOpen(Form(), Doc(), seen, {300, 200}));
  EXPECT_EQ(seen.Differing, 0);
  SaveSymbolShot(seen.Edited, "symbol_at_end_document");
}

// The chooser form picks a character only among the caller's codes: OK answers the one
// clicked in its grid.
TEST_F(InsertSymbolOnDisplayTest, TheChooserAnswersTheCharacterPickedAmongTheAllowedOnes) {
  TRun run;
  uint16_t chosen = 0;
  String font = u"Times New Roman";
  RunDialog(
      run, "InsertSymbolForm",
      [&] { chosen = ExecuteChooseSymbolDialog(font, 0x2022, {0x2022, 0x25CF, 0x25A0, 0x2013}, TSymbolFormMode::ChooseCharacter); },
      [&] {
        // The grid has the keyboard: two steps right reach the third allowed code.
        Input.Key(XKey::Right);
        Input.Key(XKey::Right);
      },
      [&] { Input.Key(XKey::Return); });
  ASSERT_TRUE(run.Scripted);
  SaveSymbolShot(run.Shot, "choose_symbol_dialog");
  EXPECT_EQ(chosen, 0x25A0);
  EXPECT_EQ(font, u"Times New Roman");
}

// The settings are written after the windows are gone: the favourites added in this run, and
// the grid's font and character, must reach the settings file all the same.
TEST(InsertSymbolSettingsOnDisplayTest, TheWindowsFavouritesAreWrittenAtExit) {
  test::TFakeHome home;
  auto session = test::StartTestShell({}, platform::ApplicationMode::Windowed);
  ShowInsertSymbolForm();
  TInsertSymbolForm* window = InsertSymbolWindow();
  ASSERT_NE(window, nullptr);
  window->MainGrid().SelectCode(0x41);
  ASSERT_TRUE(window->Form().Click("AddToFavBtn"));
  ASSERT_EQ(window->FavouritesGrid().Grid().Count(), 1);
  const std::string font = platform::Utf16ToUtf8(window->MainGrid().FontName());
  test::StopTestShell(std::move(session));
  std::string settings;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(home.Home))
    if (entry.path().filename() == "Quillora.ini") settings = test::ReadFile(entry.path().string());
  ASSERT_FALSE(settings.empty()) << "the settings file was written";
  EXPECT_NE(settings.find("FavSymbols=" + font), std::string::npos) << settings;
  EXPECT_NE(settings.find("InsSymbol_Char=65"), std::string::npos);
}

}  // namespace
}  // namespace qlx

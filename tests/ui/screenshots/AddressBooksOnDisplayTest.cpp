// The address-book dialogs on a real display (Xvfb), driven by keys and clicks the X server
// makes (its test extension), as a user drives them: the Address Books command with no
// document open, a new book through the save dialog, the book's editor, an address typed in
// the address dialog, and two CSV files (one in the ANSI code page with semicolons, one in
// UTF-8 with its mark and commas) imported through the open dialog and the import window,
// where a column's box is dragged to another line. The book saved by OK reads back as the
// editor showed it. Every dialog is captured and compared with its expected picture.
#include "foundation/addresses/AddressBook.h"
#include "foundation/forms/FormBase.h"
#include "foundation/forms/MessageDialogs.h"
#include "foundation/settings/OptionRecords.h"
#include "foundation/settings/OptionsHolder.h"
#include "platform/Canvas.h"
#include "platform/Files.h"
#include "platform/Surface.h"
#include "platform/Unicode.h"
#include "tests/platform/screenshots/ScreenTesting.h"
#include "tests/platform/screenshots/OwnWindowsOnScreen.h"
#include "tests/support/FakeHome.h"
#include "tests/support/TestEnvironment.h"
#include "tests/ui/support/ShellTestSupport.h"
#include "ui/dialogs/addresses/AddressBookEditor.h"
#include "ui/dialogs/addresses/AddressBooksDialog.h"
#include "ui/dialogs/addresses/AddressDialog.h"
#include "ui/dialogs/addresses/CsvImportDialog.h"
#include "ui/commands/CommandManager.h"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>

namespace qlx {
namespace {

namespace XKey = test::XKey;
using test::XModifier::Ctrl;

TPoint CentreOf(const TRect& r) { return {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2}; }

// Hands on the keyboard and the mouse: every action is made by the X server and then the
// program's events run, so the dialogs answer it before the next one.
struct TDialogHands {
  TDialogHands() {
    X.AfterInput = [this] { test::HandleOwnInput(X); };
  }
  void Click(platform::TForm& form, const std::string& name, unsigned modifiers = 0) {
    X.Click(CentreOf(form.ControlScreenBounds(name)), modifiers);
  }
  // A click into the edit, everything in it selected and replaced by typing.
  void TypeInto(platform::TForm& form, const std::string& name, std::u16string_view text) {
    Click(form, name);
    X.Key('a', Ctrl);
    X.Type(text);
  }
  void Ok(TStdDlgForm& form) { Click(form.Form(), form.DlgButtons().Button(TDlgButtonKind::OK)->Name); }

  test::TXServerInput X;
};

// The dialog's picture against its expected one; controls whose text differs from run to run
// (a scratch folder's name) are blanked in both.
void ExpectDialogPicture(platform::TForm& form, const std::string& name, const char* blanked = nullptr) {
  platform::TSurface shot;
  ASSERT_TRUE(form.Grab(shot));
  if (blanked) shot.Canvas().FillRect(form.ControlBounds(blanked), 0xFFFFFF);
  EXPECT_TRUE(test::MatchesExpectedImage(shot, "ui/screenshots/expected", name, 16));
}

std::string Utf8Of(const String& text) { return platform::Utf16ToUtf8(text); }

TEST(AddressBooksOnDisplayTest, ABookIsMadeFilledByHandAndFromCsvFilesAndReadsBackAsShown) {
  test::TFakeHome home;
  auto session = test::StartTestShell({u"-dss"}, platform::ApplicationMode::Windowed);
  auto boxes = std::make_unique<THeadlessMessageBoxes>();
  THeadlessMessageBoxes* shown = boxes.get();
  InstallMessageBoxBackend(std::move(boxes));
  const String folder = GetOptionsHolder().Envelope.AddressBooksFolder;
  ASSERT_FALSE(folder.empty());
  const std::string files = test::MakeScratchFolder();
  // Contacts as two mail programs export them.
  std::ofstream(files + "/ansi.csv", std::ios::binary)
      << "Name;Home Street;Home City;Home Postal Code;Home State;Home Country/Region;E-mail Address\r\n"
         "J\xFCrgen M\xFCller;K\xF6nigsallee 1;D\xFCsseldorf;40212;NRW;Germany;jm@example.com\r\n"
         "Jane Roe;1 Main Street;Springfield;62704;IL;USA;\r\n"
         "John Doe;;;;;;john@example.com\r\n";
  std::ofstream(files + "/utf8.csv", std::ios::binary)
      << "\xEF\xBB\xBFName,Home Street,Home City,Home Postal Code,Home State,Home Country/Region\r\n"
         "Zo\xC3\xAB Smith,10 Rue Haute,Paris,75001,,France\r\n"
         "Jane Roe,1 Main Street,Springfield,62704,IL,USA\r\n";
  test::TXServerInput probe;
  ASSERT_TRUE(probe.Ok());

  TDialogHands hands;
  std::optional<test::TOneShotTimer> fileStep;
  std::optional<test::TWhenTrue> menuStep;
  // A dialog the script did not expect is closed, so the test fails rather than waits.
  test::TOneShotTimer guard(120000, [] { test::RejectModalDialog(); });
  // The file dialogs take a name (or the one they propose) and Enter.
  const auto answerFileDialog = [&](const char* dialog, std::u16string name) {
    fileStep.emplace(100, [&hands, dialog, name] {
      if (!test::WaitForModalDialog(dialog)) return;
      hands.X.Focus(test::ModalDialogWindow());
      if (!name.empty()) {
        hands.X.Key('a', Ctrl);
        hands.X.Type(name);
      }
      hands.X.Key(XKey::Return);
    });
  };
  const auto importCsv = [&](TEditAddrBookFrm& editor, const std::string& file) {
    // "Import Addresses" drops down its menu; the second item reads a CSV file.
    menuStep.emplace([] { return test::PopupMenuOpen(); }, [&, file] {
      hands.X.Key(XKey::Down);
      hands.X.Key(XKey::Down);
      answerFileDialog("OpenDialog", platform::Utf8ToUtf16(file));
      hands.X.Key(XKey::Return);
    });
    hands.Click(editor.Form(), "AddBtn");
  };

  TAddressList shownAtOk;
  String book;
  int csvImports = 0;
  bool managed = false;
  SetModalFormObserver([&](TFormEx& formEx) {
    platform::TForm& f = formEx.Form();
    if (auto* manage = dynamic_cast<TManageAddrBookFrm*>(&formEx)) {
      ASSERT_TRUE(test::WaitForModalDialog("ManageAddrBookFrm"));
      managed = true;
      EXPECT_TRUE(manage->Books().empty());
      EXPECT_FALSE(f.Enabled("EditBtn"));
      EXPECT_EQ(f.Text("FldrEdt"), Utf8Of(folder));
      // New: the save dialog proposes "My Address Book 1.txt" in the folder; Enter takes it.
      answerFileDialog("SaveDialog", {});
      hands.Click(f, "NewBtn");
      ASSERT_EQ(manage->Books().size(), 1u);
      book = manage->Books().front();
      EXPECT_EQ(AddressBookDisplayName(book), u"My Address Book 1");
      EXPECT_EQ(f.Text("AvailLstBx"), "My Address Book 1");
      EXPECT_TRUE(f.Enabled("EditBtn"));
      ExpectDialogPicture(f, "address_books_dialog", "FldrEdt");
      hands.Click(f, "EditBtn");
      hands.Click(f, "CloseBtn");
    } else if (auto* editor = dynamic_cast<TEditAddrBookFrm*>(&formEx)) {
      ASSERT_TRUE(test::WaitForModalDialog("EditAddrBookFrm"));
      // Opened from the Address Books dialog, the editor does not offer to open it again.
      EXPECT_FALSE(f.Visible("EditMailListBtn"));
      // A new book: the list holds only the line saying so, and cannot be used.
      EXPECT_EQ(f.ItemCount("AddrLstBx"), 1);
      EXPECT_FALSE(f.Enabled("AddrLstBx"));
      hands.Click(f, "NewBtn");
      ASSERT_EQ(editor->Addresses().size(), 1u);
      importCsv(*editor, files + "/ansi.csv");
      importCsv(*editor, files + "/utf8.csv");
      ExpectDialogPicture(f, "address_book_editor");
      shownAtOk = editor->Addresses();
      hands.Ok(*editor);
    } else if (auto* address = dynamic_cast<TEditAddrForm*>(&formEx)) {
      ASSERT_TRUE(test::WaitForModalDialog("EditAddrForm"));
      EXPECT_FALSE(f.Visible("BookCmbBx"));
      hands.TypeInto(f, "AddrNameEdt", u"Home");
      hands.TypeInto(f, "AddrMemo", u"Jane Roe\n\n1 Main Street");
      ExpectDialogPicture(f, "address_dialog");
      hands.Ok(*address);
    } else if (auto* csv = dynamic_cast<TImportCSVForm*>(&formEx)) {
      ASSERT_TRUE(test::WaitForModalDialog("ImportCSVForm"));
      if (++csvImports == 1) {
        // The English contacts export is arranged without any choice: six columns, four lines.
        EXPECT_EQ(csv->Selection(), (TCsvSelection{{0, 1, 2, 3, 4, 5}, "011223"}));
        ExpectDialogPicture(f, "csv_import_dialog");
        // The country's box is dragged up behind the name.
        const TRect area = f.ControlScreenBounds("PaintBx");
        const std::vector<TRect> boxes = csv->ItemBoxes();
        ASSERT_EQ(boxes.size(), 6u);
        const TPoint from = CentreOf(boxes[5]);
        const TPoint to{boxes[0].Right + 6, (boxes[0].Top + boxes[0].Bottom) / 2};
        hands.X.Drag({area.Left + from.X, area.Top + from.Y}, {area.Left + to.X, area.Top + to.Y});
        EXPECT_EQ(csv->Selection(), (TCsvSelection{{0, 5, 1, 2, 3, 4}, "001122"}));
        EXPECT_EQ(f.Text("SampleMemo"), "J\u00FCrgen M\u00FCller Germany\nK\u00F6nigsallee 1 D\u00FCsseldorf\n40212 NRW");
      } else {
        // The arrangement made for the first file is remembered for the next.
        EXPECT_EQ(csv->Selection(), (TCsvSelection{{0, 5, 1, 2, 3, 4}, "001122"}));
      }
      hands.Ok(*csv);
    }
  });
  ASSERT_TRUE(ExecuteCommand(5105));
  SetModalFormObserver(nullptr);
  ASSERT_TRUE(managed);
  EXPECT_EQ(csvImports, 2);

  // Each import told how many addresses it brought; the second's Jane Roe was one already there.
  ASSERT_EQ(shown->Shown.size(), 2u);
  EXPECT_EQ(shown->Shown[0].Text, "Imported 2 address(es).");
  EXPECT_EQ(shown->Shown[1].Text, "Imported 2 address(es).");
  const TAddressList expected = {
      {u"Home", u"Jane Roe\r\n \r\n1 Main Street"},
      {u"Jane Roe USA", u"Jane Roe USA\r\n1 Main Street Springfield\r\n62704 IL"},
      {u"J\u00FCrgen M\u00FCller Germany", u"J\u00FCrgen M\u00FCller Germany\r\nK\u00F6nigsallee 1 D\u00FCsseldorf\r\n40212 NRW"},
      {u"Zo\u00EB Smith France", u"Zo\u00EB Smith France\r\n10 Rue Haute Paris\r\n75001"},
  };
  EXPECT_EQ(shownAtOk, expected);
  // Saved by OK, the book reads back as the editor showed it.
  const TAddressBookRead read = LoadAddressBook(book);
  ASSERT_TRUE(read.Ok()) << read.Error;
  EXPECT_EQ(read.Addresses, shownAtOk);
  const std::optional<Bytes> stored = platform::ReadWholeFile(book);
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->substr(0, 3), "\xEF\xBB\xBF");
  test::StopTestShell(std::move(session));
}

}  // namespace
}  // namespace qlx

// The address dialog and the offer to keep a delivery address, under the program's own
// start-up (headless): a blank title or address keeps the dialog open; a delivery address a
// book already holds (in any letter case) is not offered; a new one goes, on Yes, into the
// book chosen in the dialog, titled by its first line; without books nothing is stored.
// And the CSV import refuses a file that is no table before showing anything.
#include "ui/dialogs/addresses/AddressDialog.h"

#include "foundation/forms/FormBase.h"
#include "foundation/settings/OptionRecords.h"
#include "foundation/settings/OptionsHolder.h"
#include "platform/Files.h"
#include "platform/Unicode.h"
#include "tests/support/FakeHome.h"
#include "tests/support/ScriptedBoxes.h"
#include "tests/support/TestEnvironment.h"
#include "tests/ui/support/ShellTestSupport.h"
#include "ui/dialogs/addresses/CsvImportDialog.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace qlx {
namespace {

class AddressDialogTest : public testing::Test {
 protected:
  void SetUp() override {
    Session = test::StartTestShell({u"-dss"});
    Boxes = test::InstallHeadlessBoxes();
    Folder = GetOptionsHolder().Envelope.AddressBooksFolder;
  }
  void TearDown() override {
    SetModalFormObserver(nullptr);
    test::StopTestShell(std::move(Session));
  }
  void MakeBook(const String& name, const TAddressList& addresses) {
    std::filesystem::create_directories(platform::Utf16ToUtf8(Folder));
    ASSERT_TRUE(SaveAddressBook(Folder + u"/" + name, addresses));
  }
  static void ClickOk(TStdDlgForm& form) { form.Form().Click(form.DlgButtons().Button(TDlgButtonKind::OK)->Name); }

  test::TFakeHome Home;
  std::unique_ptr<TShellSession> Session;
  THeadlessMessageBoxes* Boxes = nullptr;
  String Folder;
};

TEST_F(AddressDialogTest, ABlankTitleOrAddressKeepsTheDialogOpen) {
  struct TCase {
    const char* Title;
    const char* Text;
    const char* Focus;  // empty: accepted
  };
  const TCase cases[] = {{"", "1 Main Street", "AddrNameEdt"}, {"Home", "\n\n", "AddrMemo"}, {"Home", "Jane\n\nRoad", ""}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Focus);
    Boxes->Shown.clear();
    std::string focus;
    SetModalFormObserver([&](TFormEx& form) {
      auto& dialog = dynamic_cast<TEditAddrForm&>(form);
      dialog.Form().SetText("AddrNameEdt", c.Title);
      dialog.Form().SetText("AddrMemo", c.Text);
      ClickOk(dialog);
      focus = dialog.Form().FocusedControl();
      if (dialog.IsOpen()) dialog.Form().EndModal(platform::FormResult::Cancel);
    });
    String title, text;
    const bool accepted = ExecuteEditAddressDialog(title, text, nullptr);
    EXPECT_EQ(accepted, !*c.Focus);
    if (*c.Focus) {
      ASSERT_EQ(Boxes->Shown.size(), 1u);
      EXPECT_EQ(Boxes->Shown[0].Text, "This value cannot be blank.");
      EXPECT_EQ(focus, c.Focus);
    } else {
      EXPECT_EQ(text, u"Jane\r\n \r\nRoad");
    }
  }
}

// The dialog says "New Address" for an entry still to be made, also when it comes with a
// title (the offer after an envelope names the address by its first line), and "Modify
// Address" for one a book holds.
TEST_F(AddressDialogTest, TheCaptionTellsANewEntryFromAModifiedOne) {
  MakeBook(u"Family.txt", {{u"Mum", u"Mum\r\n1 Home Lane"}});
  struct TCase {
    const char* Name;
    const char16_t* Title;
    bool ChooseBook;
    const char* Caption;
  };
  const TCase cases[] = {
      {"a new address in the book editor", u"", false, "New Address"},
      {"an address of the book, modified", u"Mum", false, "Modify Address"},
      {"a delivery address offered for a book", u"Jane Roe", true, "New Address"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    std::string caption;
    SetModalFormObserver([&](TFormEx& form) {
      caption = form.Form().Caption();
      form.Form().EndModal(platform::FormResult::Cancel);
    });
    String title = c.Title, text = u"Jane Roe\r\n3 New Street", book;
    EXPECT_FALSE(ExecuteEditAddressDialog(title, text, c.ChooseBook ? &book : nullptr));
    EXPECT_EQ(caption, c.Caption);
  }
}

TEST_F(AddressDialogTest, ANewDeliveryAddressIsOfferedAndStoredInTheChosenBook) {
  MakeBook(u"Family.txt", {{u"Mum", u"Mum\r\n1 Home Lane"}});
  MakeBook(u"Work.txt", {{u"Office", u"Acme Ltd\r\n2 Side Road"}});
  // Held already, in other letter case: no question.
  OfferToStoreDeliveryAddress(u"ACME LTD\r\n2 side road");
  EXPECT_TRUE(Boxes->Shown.empty());

  Boxes->Script = {ModalResult::Yes};
  bool dialog = false;
  SetModalFormObserver([&](TFormEx& form) {
    auto& address = dynamic_cast<TEditAddrForm&>(form);
    dialog = true;
    EXPECT_TRUE(address.Form().Visible("BookCmbBx"));
    EXPECT_EQ(address.Form().Text("AddrNameEdt"), "Jane Roe");
    address.Form().SetValue("BookCmbBx", 1);
    ClickOk(address);
  });
  OfferToStoreDeliveryAddress(u"Jane Roe\r\n3 New Street");
  EXPECT_TRUE(dialog);
  ASSERT_EQ(Boxes->Shown.size(), 1u);
  EXPECT_EQ(Boxes->Shown[0].OptionalMsgId, 9);
  EXPECT_NE(Boxes->Shown[0].Text.find("Jane Roe\r3 New Street"), std::string::npos) << Boxes->Shown[0].Text;
  const TAddressList work = LoadAddressBook(Folder + u"/Work.txt").Addresses;
  EXPECT_EQ(work, (TAddressList{{u"Jane Roe", u"Jane Roe\r\n3 New Street"}, {u"Office", u"Acme Ltd\r\n2 Side Road"}}));
  EXPECT_EQ(LoadAddressBook(Folder + u"/Family.txt").Addresses.size(), 1u);
}

TEST_F(AddressDialogTest, WithoutBooksTheUserIsOfferedTheAddressBooksDialogAndNothingIsStored) {
  Boxes->Script = {ModalResult::Yes, ModalResult::No};
  OfferToStoreDeliveryAddress(u"Jane Roe");
  ASSERT_EQ(Boxes->Shown.size(), 2u);
  EXPECT_NE(Boxes->Shown[1].Text.find("No address books are currently available."), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(platform::Utf16ToUtf8(Folder)) &&
               !std::filesystem::is_empty(platform::Utf16ToUtf8(Folder)));
}

TEST_F(AddressDialogTest, ACsvFileThatIsNoTableIsRefusedBeforeTheImportShows) {
  const std::string file = test::MakeScratchFolder() + "/names.csv";
  ASSERT_TRUE(platform::ReplaceFileAtomically(platform::Utf8ToUtf16(file), "Name\r\nJane\r\nJohn\r\n"));
  bool shown = false;
  SetModalFormObserver([&](TFormEx& form) {
    shown = true;
    form.Form().EndModal(platform::FormResult::Cancel);
  });
  EXPECT_FALSE(ImportCsvAddresses(platform::Utf8ToUtf16(file)));
  EXPECT_FALSE(shown);
  ASSERT_EQ(Boxes->Shown.size(), 1u);
  EXPECT_EQ(Boxes->Shown[0].Text, "Quillora cannot import addresses from \"" + file +
                                      "\" because it is not a valid CSV file, or it contains no information to import.");
}

}  // namespace
}  // namespace qlx

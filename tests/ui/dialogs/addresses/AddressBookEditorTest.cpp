// The address-book editor and chooser under the program's own start-up (headless): "Insert
// addresses" types the chosen addresses as one step; editing a book saves it only on OK;
// Delete asks first; a book that cannot be read is reported and never saved over.
#include "ui/dialogs/addresses/AddressBookEditor.h"

#include "engine/model/document/Doc.h"
#include "engine/model/paragraphs/Par.h"
#include "foundation/forms/FormBase.h"
#include "foundation/settings/OptionRecords.h"
#include "foundation/settings/OptionsHolder.h"
#include "platform/Files.h"
#include "platform/Unicode.h"
#include "tests/support/FakeHome.h"
#include "tests/support/ModelDump.h"
#include "tests/support/ScriptedBoxes.h"
#include "tests/support/TestEnvironment.h"
#include "tests/ui/support/ShellTestSupport.h"
#include "ui/document/files/DocDispatcher.h"
#include "ui/document/printing/EnvelopeCommands.h"
#include "ui/commands/CommandManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace qlx {
namespace {

// A paragraph's text without its mark.
String EditorTestText(const TPar& par) { return par.PlainText().substr(0, size_t(std::max(0, par.Length - 1))); }

class AddressBookEditorTest : public testing::Test {
 protected:
  void SetUp() override {
    Session = test::StartTestShell({u"-dss", u"-n"});
    Boxes = test::InstallHeadlessBoxes();
    Folder = GetOptionsHolder().Envelope.AddressBooksFolder;
    std::filesystem::create_directories(platform::Utf16ToUtf8(Folder));
    Book = Folder + u"/Friends.txt";
    ASSERT_TRUE(SaveAddressBook(Book, {{u"Ann", u"Ann Able\r\n1 First Road"},
                                       {u"Bob", u"Bob Baker\r\n2 Second Road"},
                                       {u"Cy", u"Cy Cole\r\n3 Third Road"}}));
  }
  void TearDown() override {
    SetModalFormObserver(nullptr);
    test::StopTestShell(std::move(Session));
  }
  // Runs `action` while `script` answers the editor (nested dialogs go to it as well).
  int RunEditor(const std::function<void()>& action, const std::function<void(TEditAddrBookFrm&)>& script) {
    int opened = 0;
    SetModalFormObserver([&](TFormEx& form) {
      ++opened;
      if (auto* editor = dynamic_cast<TEditAddrBookFrm*>(&form)) script(*editor);
      if (form.IsOpen()) form.Form().EndModal(platform::FormResult::Cancel);
    });
    action();
    SetModalFormObserver(nullptr);
    return opened;
  }
  static void ClickOk(TEditAddrBookFrm& editor) {
    editor.Form().Click(editor.DlgButtons().Button(TDlgButtonKind::OK)->Name);
  }

  test::TFakeHome Home;
  std::unique_ptr<TShellSession> Session;
  THeadlessMessageBoxes* Boxes = nullptr;
  String Folder, Book;
};

TEST_F(AddressBookEditorTest, InsertAddressesTypesTheChosenOnesAsOneStep) {
  // The books need no document; addresses need one to go into.
  EXPECT_TRUE(GetCommandManager()->IsEnabled(kAddressBooksCommand));
  EXPECT_FALSE(GetCommandManager()->IsEnabled(kInsertAddressesCommand));
  ASSERT_TRUE(GetDocDispatcher()->OpenDocument(test::PrivateFixtureCopy("data/rtf/small_text.rtf")));
  TDoc& doc = *GetActiveDoc();
  ASSERT_TRUE(GetCommandManager()->IsEnabled(kInsertAddressesCommand));
  doc.Caret = TDocPos{0, 0};
  const std::string before = test::DumpModel(doc);
  const String firstText = EditorTestText(doc.Paragraph(0));
  RunEditor([] { ExecuteCommand(kInsertAddressesCommand); },
            [](TEditAddrBookFrm& chooser) {
              EXPECT_EQ(chooser.Form().Text("BookCmbBx"), "Friends");
              chooser.SelectAddresses({0, 2});
              ClickOk(chooser);
            });
  // Each address ends with a line break, and one more stands between two addresses.
  const std::vector<String> expected = {u"Ann Able", u"1 First Road", u"", u"Cy Cole", u"3 Third Road"};
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(EditorTestText(doc.Paragraph(int32_t(i))), expected[i]) << i;
  EXPECT_EQ(EditorTestText(doc.Paragraph(int32_t(expected.size()))), firstText);
  ASSERT_TRUE(ExecuteCommand(3840));
  EXPECT_EQ(test::DumpModel(doc), before);
}

TEST_F(AddressBookEditorTest, ABookIsSavedOnlyByOkAndDeleteAsksFirst) {
  const std::optional<Bytes> original = platform::ReadWholeFile(Book);
  ASSERT_TRUE(original);
  struct TCase {
    const char* Name;
    int Answer;  // to "Are you sure ...?"
    bool Ok;
    std::vector<String> Titles;  // the book afterwards
  };
  const TCase cases[] = {
      {"deleted, then cancelled: the book stays", ModalResult::Yes, false, {u"Ann", u"Bob", u"Cy"}},
      {"not confirmed", ModalResult::No, true, {u"Ann", u"Bob", u"Cy"}},
      {"deleted and saved", ModalResult::Yes, true, {u"Ann", u"Cy"}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Boxes->Shown.clear();
    Boxes->Script = {c.Answer};
    RunEditor([&] { EditAddressBook(Book); },
              [&](TEditAddrBookFrm& editor) {
                editor.SelectAddresses({1});
                EXPECT_EQ(editor.Form().Text("AddrMemo"), "Bob Baker\n2 Second Road");
                editor.Form().Click("DelBtn");
                ASSERT_EQ(Boxes->Shown.size(), 1u);
                EXPECT_EQ(Boxes->Shown[0].OptionalMsgId, 16);
                if (c.Answer == ModalResult::Yes) {
                  // The choice moves to the place of the address deleted.
                  EXPECT_EQ(editor.Selection(), std::vector<size_t>{1});
                }
                if (c.Ok) ClickOk(editor);
              });
    std::vector<String> titles;
    for (const TEnvAddress& address : LoadAddressBook(Book).Addresses) titles.push_back(address.Title);
    EXPECT_EQ(titles, c.Titles);
  }
}

// A book the program cannot read would be saved over with what little it read: it is
// reported and not opened, and its file stays as it was.
TEST_F(AddressBookEditorTest, ABookThatCannotBeReadIsReportedAndLeftAlone) {
  const String broken = Folder + u"/Broken.txt";
  const Bytes bytes = "\xEF\xBB\xBFHome\r\nK\xF6ln\r\n";
  ASSERT_TRUE(platform::ReplaceFileAtomically(broken, bytes));
  const int opened = RunEditor([&] { EditAddressBook(broken); }, [](TEditAddrBookFrm& editor) { ClickOk(editor); });
  EXPECT_EQ(opened, 0);
  ASSERT_EQ(Boxes->Shown.size(), 1u);
  EXPECT_NE(Boxes->Shown[0].Text.find("line 2 is not valid UTF-8"), std::string::npos) << Boxes->Shown[0].Text;
  EXPECT_EQ(platform::ReadWholeFile(broken), bytes);
}

}  // namespace
}  // namespace qlx

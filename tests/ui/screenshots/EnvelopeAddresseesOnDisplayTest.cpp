// Envelopes for several addressees on a real display (Xvfb), driven by keys and clicks the X
// server makes: in the Envelopes dialog the user picks "multiple addressees", chooses all
// three addresses of a book in the chooser (Ctrl+A), and adds the envelopes to a document
// holding a note, a table and a list; one Undo (Ctrl+Z) gives back the document's RTF byte
// for byte. Then the three envelopes are printed to the PDF printer with a portrait feed in
// the middle of the sheet, and pdftotext finds every address where the feed puts it.
#include "engine/layout/view/DocView.h"
#include "engine/model/document/Doc.h"
#include "engine/model/sections/Section.h"
#include "foundation/addresses/AddressBook.h"
#include "foundation/forms/FormBase.h"
#include "foundation/forms/MessageDialogs.h"
#include "foundation/settings/OptionRecords.h"
#include "foundation/settings/OptionsHolder.h"
#include "platform/Printers.h"
#include "platform/Surface.h"
#include "platform/Unicode.h"
#include "tests/platform/screenshots/ScreenTesting.h"
#include "tests/platform/screenshots/OwnWindowsOnScreen.h"
#include "tests/support/FakeHome.h"
#include "tests/support/TestEnvironment.h"
#include "tests/ui/support/DocumentRtf.h"
#include "tests/ui/support/ShellTestSupport.h"
#include "ui/dialogs/addresses/AddressBookEditor.h"
#include "ui/dialogs/addresses/EnvelopeDialog.h"
#include "ui/document/files/DocDispatcher.h"
#include "ui/document/printing/PrintJob.h"
#include "ui/document/window/CaretLocation.h"
#include "ui/document/window/DocForm.h"
#include "ui/commands/CommandManager.h"
#include "ui/shell/window/MainForm.h"
#include "ui/shell/window/StatusBar.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <regex>

namespace qlx {
namespace {

using test::XModifier::Ctrl;

TPoint EnvelopeTestCentre(const TRect& r) { return {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2}; }


// The page sizes and the first word's place of each page of a PDF, in points.
struct TEnvelopePdfPage {
  double Width = 0, Height = 0;
  std::string FirstWord;
  double X = 0, Y = 0;
};

std::vector<TEnvelopePdfPage> EnvelopePdfPages(const std::string& pdf) {
  std::string boxes;
  EXPECT_EQ(test::RunTool("pdftotext -bbox '" + pdf + "' -", &boxes), 0);
  std::vector<TEnvelopePdfPage> pages;
  const std::regex item(
      R"re(<page width="([0-9.]+)" height="([0-9.]+)">|<word xMin="([0-9.]+)" yMin="([0-9.]+)"[^>]*>([^<]*)</word>)re");
  for (auto it = std::sregex_iterator(boxes.begin(), boxes.end(), item); it != std::sregex_iterator(); ++it) {
    const std::smatch& m = *it;
    if (m[1].matched) pages.push_back({std::stod(m[1]), std::stod(m[2]), {}, 0, 0});
    else if (!pages.empty() && pages.back().FirstWord.empty())
      pages.back() = {pages.back().Width, pages.back().Height, m[5], std::stod(m[3]), std::stod(m[4])};
  }
  return pages;
}

TEST(EnvelopeAddresseesOnDisplayTest, ThreeChosenAddresseesAreAddedAsOneStepAndPrintedWhereTheFeedPutsThem) {
  test::TFakeHome home;
  const String file = test::PrivateFixtureCopy("data/rtf/envelope_base.rtf");
  auto session = test::StartTestShell({u"-dss", file}, platform::ApplicationMode::Windowed);
  auto boxes = std::make_unique<THeadlessMessageBoxes>();
  THeadlessMessageBoxes* shown = boxes.get();
  InstallMessageBoxBackend(std::move(boxes));
  TEnvelopeOptions& options = GetOptionsHolder().Envelope;
  options.RetAddr.clear();
  // The book the user keeps, with three friends in it.
  const TAddressList friends = {{u"Ann", u"Ann Able\r\n1 First Road\r\nAshford"},
                                {u"Bob", u"Bob Baker\r\n2 Second Road\r\nBristol"},
                                {u"Cy", u"Cy Cole\r\n3 Third Road\r\nCrewe"}};
  ASSERT_TRUE(std::filesystem::create_directories(platform::Utf16ToUtf8(options.AddressBooksFolder)) ||
              std::filesystem::exists(platform::Utf16ToUtf8(options.AddressBooksFolder)));
  ASSERT_TRUE(SaveAddressBook(options.AddressBooksFolder + u"/Friends.txt", friends));
  test::SettleEvents();
  TDoc* doc = GetActiveDoc();
  ASSERT_NE(doc, nullptr);
  const Bytes before = test::SavedRtfOf(*doc);
  const size_t sectionsBefore = doc->SectionsInOrder().size();
  ASSERT_EQ(sectionsBefore, 1u);
  // The caret's section and the count of sections, as the user reads them in the status bar.
  ViewOptions().SBarPanels3 |= 1u << StatusPanel::Position;
  const auto positionText = [] { return GetMainForm()->StatusBar().PanelText(StatusPanel::Position); };

  test::TXServerInput x;
  ASSERT_TRUE(x.Ok());
  x.AfterInput = [&x] { test::HandleOwnInput(x); };
  const auto click = [&x](platform::TForm& f, const std::string& name) {
    x.Click(EnvelopeTestCentre(f.ControlScreenBounds(name)));
  };
  test::TOneShotTimer guard(120000, [] { test::RejectModalDialog(); });
  std::optional<test::TOneShotTimer> printStep;
  bool printing = false;
  int chosen = 0;
  SetModalFormObserver([&](TFormEx& formEx) {
    platform::TForm& f = formEx.Form();
    if (auto* chooser = dynamic_cast<TEditAddrBookFrm*>(&formEx)) {
      ASSERT_TRUE(test::WaitForModalDialog("EditAddrBookFrm"));
      ++chosen;
      EXPECT_EQ(f.Text("BookCmbBx"), "Friends");
      EXPECT_EQ(f.ItemCount("AddrLstBx"), 3);
      // A click on the first address, then Ctrl+A takes them all.
      const TRect list = f.ControlScreenBounds("AddrLstBx");
      x.Click({list.Left + 20, list.Top + 8});
      x.Key('a', Ctrl);
      EXPECT_EQ(chooser->Selection(), (std::vector<size_t>{0, 1, 2}));
      if (chosen == 1) {
        platform::TSurface shot;
        ASSERT_TRUE(f.Grab(shot));
        EXPECT_TRUE(test::MatchesExpectedImage(shot, "ui/screenshots/expected", "address_chooser", 16));
      }
      click(f, chooser->DlgButtons().Button(TDlgButtonKind::OK)->Name);
      return;
    }
    auto* envelope = dynamic_cast<TEnvelopeForm*>(&formEx);
    if (!envelope) return;
    ASSERT_TRUE(test::WaitForModalDialog("EnvelopeForm"));
    click(f, "AddresseeRadBtn2");
    EXPECT_EQ(envelope->Addressee(), TEnvelopeAddressee::Multiple);
    EXPECT_FALSE(f.Visible("DelivAddrMemo"));
    click(f, "MailListBtn");
    EXPECT_EQ(f.Text("MailListEdt"), "3 address(es) selected");
    EXPECT_TRUE(f.ReadOnly("MailListEdt"));
    click(f, "OmitChkBx");
    EXPECT_TRUE(f.ReadOnly("RetAddrMemo"));
    if (!printing) {
      platform::TSurface shot;
      ASSERT_TRUE(f.Grab(shot));
      EXPECT_TRUE(test::MatchesExpectedImage(shot, "ui/screenshots/expected", "envelope_dialog_multiple", 16));
      click(f, "AddToDocBtn");
      return;
    }
    // The second feed picture: portrait, the envelope in the middle of the sheet.
    click(f, "Feed2LstBx");
    EXPECT_EQ(options.FeedMethod, 1);
    printStep.emplace(100, [&] {
      if (!test::WaitForModalDialog("PrintEnvDlg")) return;
      x.Focus(test::ModalDialogWindow());
      x.Key(test::XKey::Return);
    });
    click(f, "PrintBtn");
  });

  // Added to the document: three envelope sections, one step; Ctrl+Z in the window undoes it.
  ASSERT_TRUE(ExecuteCommand(1200));
  EXPECT_EQ(chosen, 1);
  ASSERT_EQ(doc->SectionsInOrder().size(), sectionsBefore + 3);
  EXPECT_TRUE(shown->Shown.empty()) << shown->Shown[0].Text;
  TDocForm& window = *GetDocDispatcher()->FormOf(*doc);
  // The view goes to the envelopes: the caret stands in the last one, on a page in view, and
  // the status bar counts the new sections.
  const std::string sectionsAdded = "Sec 4/4";
  EXPECT_TRUE(test::IdleUntil([&] { return positionText().find(sectionsAdded) != std::string::npos; },
                              "the status bar's \"" + sectionsAdded + "\""))
      << "the status bar shows " << positionText();
  const TCaretLocation caret = LocateCaret(window.View(), false);
  ASSERT_TRUE(caret.Located);
  EXPECT_GE(caret.Page - 1, window.View().FirstVisiblePage());
  EXPECT_LE(caret.Page - 1, window.View().LastVisiblePage()) << "the envelopes are not in view";
  x.Focus(test::TopLevelWindowOf(window));
  const TRect page = test::ScreenRectOf(window);
  x.Click({page.Left + page.Width() / 2, page.Top + page.Height() / 2});
  x.Key('z', Ctrl);
  EXPECT_EQ(doc->SectionsInOrder().size(), sectionsBefore);
  EXPECT_EQ(test::SavedRtfOf(*doc), before);
  // The status bar counts the one section left.
  EXPECT_TRUE(test::IdleUntil([&] { return positionText().find("Sec 1/1") != std::string::npos; },
                              "the status bar's \"Sec 1/1\" after Undo"))
      << "the status bar shows " << positionText();

  // Printed on the PDF printer (the only one here): a portrait sheet per envelope, each with
  // the envelope across its top, in the middle; the address at 40 % and 50 % of the envelope.
  printing = true;
  options.OmitReturnAddress = 0;
  ASSERT_TRUE(ExecuteCommand(1200));
  SetModalFormObserver(nullptr);
  EXPECT_EQ(chosen, 2);
  const std::string pdf = platform::Utf16ToUtf8(file.substr(0, file.size() - 4)) + " - Envelopes.pdf";
  ASSERT_TRUE(std::filesystem::exists(pdf)) << pdf;
  const std::vector<TEnvelopePdfPage> pages = EnvelopePdfPages(pdf);
  ASSERT_EQ(pages.size(), 3u);
  const char* first[] = {"Ann", "Bob", "Cy"};
  for (size_t p = 0; p < pages.size(); ++p) {
    SCOPED_TRACE(first[p]);
    EXPECT_EQ(pages[p].FirstWord, first[p]);
    EXPECT_GT(pages[p].Height, pages[p].Width);
    EXPECT_NEAR(pages[p].X, (pages[p].Width - 468.0) / 2 + 468.0 * 0.40, 2.0);
    EXPECT_NEAR(pages[p].Y, 261.0 * 0.50, 8.0);
  }
  test::StopTestShell(std::move(session));
}

}  // namespace
}  // namespace qlx

// The Envelopes dialog on a document opened by the program's own start-up (headless), driven
// through command 1200: Add to Document appends the envelope with the dialog's size and
// places as one undoable step, the checks keep the dialog open, the size list finds the
// envelope entry of a size, and a document ending with envelopes opens on them.
#include "ui/dialogs/addresses/EnvelopeDialog.h"

#include "engine/layout/pagination/DocLayout.h"
#include "engine/layout/pagination/EnvelopePages.h"
#include "engine/model/document/Doc.h"
#include "engine/model/paragraphs/Par.h"
#include "engine/model/sections/Section.h"
#include "engine/model/formats/Style.h"
#include "engine/operations/formatting/EnvelopeOperations.h"
#include "engine/layout/pagination/Pagination.h"
#include "engine/operations/undo/Operation.h"
#include "foundation/forms/FormBase.h"
#include "foundation/forms/MessageDialogs.h"
#include "foundation/settings/OptionRecords.h"
#include "foundation/settings/OptionsHolder.h"
#include "foundation/units/PaperSizes.h"
#include "platform/Surface.h"
#include "platform/Unicode.h"
#include "tests/support/FakeHome.h"
#include "tests/support/ScriptedBoxes.h"
#include "tests/support/TestEnvironment.h"
#include "tests/ui/support/DocumentRtf.h"
#include "tests/ui/support/ShellTestSupport.h"
#include "ui/document/files/DocDispatcher.h"
#include "ui/commands/CommandManager.h"

#include <gtest/gtest.h>

namespace qlx {
namespace {

constexpr int32_t kEnvelopes = 1200;


class EnvelopeDialogTest : public testing::Test {
 protected:
  void SetUp() override {
    Session = test::StartTestShell({u"-dss"});
    Boxes = test::InstallHeadlessBoxes();
    GetOptionsHolder().Envelope = TEnvelopeOptions{};
    ASSERT_TRUE(GetDocDispatcher()->OpenDocument(test::PrivateFixtureCopy("data/rtf/small_text.rtf")));
    Doc = GetActiveDoc();
    ASSERT_NE(Doc, nullptr);
  }
  void TearDown() override {
    SetEnvelopeFormRunner(nullptr);
    test::StopTestShell(std::move(Session));
  }
  // Runs the command with the dialog answered by `fill`, which returns the button to press.
  void RunDialog(const std::function<std::string(TEnvelopeForm&)>& fill) {
    SetEnvelopeFormRunner([&](TEnvelopeForm& form) {
      const std::string button = fill(form);
      if (!button.empty()) { EXPECT_TRUE(form.Form().Click(button)) << button; }
      return form.ModalResult();
    });
    ASSERT_TRUE(GetCommandManager()->IsEnabled(kEnvelopes));
    ASSERT_TRUE(ExecuteCommand(kEnvelopes));
  }
  std::string StyleName(int32_t par) {
    const TStyle* s = Doc->Styles.At(GetParFormatField(Doc->Paragraph(par).Format, TParProp::Style));
    return s ? platform::Utf16ToUtf8(s->Name) : "?";
  }

  test::TFakeHome Home;
  std::unique_ptr<TShellSession> Session;
  THeadlessMessageBoxes* Boxes = nullptr;
  TDoc* Doc = nullptr;
};

TEST_F(EnvelopeDialogTest, AddToDocumentAppendsTheEnvelopeAsOneUndoableStep) {
  const size_t sectionsBefore = Doc->SectionsInOrder().size();
  const int32_t parsBefore = Doc->GetStoryEnd(TStory::Main) + 1;
  RunDialog([&](TEnvelopeForm& form) {
    platform::TForm& f = form.Form();
    EXPECT_EQ(form.Addressee(), TEnvelopeAddressee::Single);
    EXPECT_FALSE(f.Enabled("AddresseeRadBtn3"));
    f.SetText("DelivAddrMemo", "Jane Roe\n1 Main St");
    f.SetText("RetAddrMemo", "Me\nMy Street");
    f.SetValue("SizeCmbBx", 14 - kFirstEnvelopeSize);  // "#10 Envelope", 5940 x 13680
    f.SetText("DelivAddrLeftUpDnEdt", "30.00%");
    f.SetText("RetAddrTopUpDnEdt", "5.00%");
    return "AddToDocBtn";
  });
  const TEnvelopeOptions& options = GetOptionsHolder().Envelope;
  EXPECT_EQ(options.Width, 13680);
  EXPECT_EQ(options.Height, 5940);
  EXPECT_EQ(options.DA_Left, 3000);
  EXPECT_EQ(options.RA_Top, 500);
  EXPECT_EQ(options.RetAddr, u"Me||My Street");

  ASSERT_EQ(Doc->SectionsInOrder().size(), sectionsBefore + 1);
  const TSection* envelope = Doc->SectionsInOrder().back();
  EXPECT_EQ(envelope->PageFormat.PageWidth, 13680);
  EXPECT_EQ(envelope->PageFormat.PageHeight, 5940);
  EXPECT_EQ(envelope->PageFormat.Landscape, 1);
  // Return address, then the two delivery lines, at their places.
  const int32_t ret = envelope->FirstPar;
  EXPECT_EQ(StyleName(ret), "Envelope Return");
  EXPECT_EQ(GetParFormatField(Doc->Paragraph(ret).Format, TParProp::LeftIndent), 13680 / 10);
  EXPECT_EQ(GetParFormatField(Doc->Paragraph(ret).Format, TParProp::SpaceBefore), 5940 * 500 / 10000);
  EXPECT_EQ(StyleName(ret + 2), "Envelope Address");
  EXPECT_EQ(GetParFormatField(Doc->Paragraph(ret + 2).Format, TParProp::LeftIndent), 13680 * 3000 / 10000);
  EXPECT_EQ(StyleName(ret + 3), "Envelope Address");

  UndoStep(*Doc, true);
  EXPECT_EQ(Doc->SectionsInOrder().size(), sectionsBefore);
  EXPECT_EQ(Doc->GetStoryEnd(TStory::Main) + 1, parsBefore);
}

TEST_F(EnvelopeDialogTest, TheChecksKeepTheDialogOpenUntilTheEnvelopeCanBeMade) {
  struct TCase {
    const char* Name;
    const char* Delivery;
    const char* Return;
    bool Omit;
    const char* Message;  // empty: accepted
    const char* Focus;
  };
  const TCase cases[] = {
      {"no delivery address", "", "Me", false, "This value cannot be blank.", "DelivAddrMemo"},
      {"no return address", "Jane Roe", "", false, "Please specify return address, or check the \"Omit\" box.",
       "RetAddrMemo"},
      {"omitted return address", "Jane Roe", "", true, "", ""},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Boxes->Shown.clear();
    const size_t sectionsBefore = Doc->SectionsInOrder().size();
    int result = -1;
    std::string focus;
    RunDialog([&](TEnvelopeForm& form) {
      platform::TForm& f = form.Form();
      f.SetText("DelivAddrMemo", c.Delivery);
      f.SetText("RetAddrMemo", c.Return);
      if (c.Omit) f.Click("OmitChkBx");
      f.Click("AddToDocBtn");
      result = form.ModalResult();
      focus = f.FocusedControl();
      return std::string();
    });
    EXPECT_EQ(GetOptionsHolder().Envelope.OmitReturnAddress, c.Omit ? 1 : 0);
    GetOptionsHolder().Envelope.OmitReturnAddress = 0;
    if (*c.Message) {
      EXPECT_EQ(result, platform::FormResult::None);
      ASSERT_EQ(Boxes->Shown.size(), 1u);
      EXPECT_EQ(Boxes->Shown[0].Text, c.Message);
      EXPECT_EQ(Doc->SectionsInOrder().size(), sectionsBefore);
    } else {
      EXPECT_EQ(result, TEnvelopeForm::kAddResult);
      // The one box is the offer to keep the new delivery address in a book.
      ASSERT_EQ(Boxes->Shown.size(), 1u);
      EXPECT_EQ(Boxes->Shown[0].OptionalMsgId, 9);
      ASSERT_EQ(Doc->SectionsInOrder().size(), sectionsBefore + 1);
      // Only the delivery address: no paragraph in the return style.
      const TSection* envelope = Doc->SectionsInOrder().back();
      EXPECT_EQ(StyleName(envelope->FirstPar), "Envelope Address");
    }
  }
}

TEST_F(EnvelopeDialogTest, TheSizeListShowsTheEntryOfTheSizeOrCustom) {
  struct TCase {
    int32_t Width, Height;
    std::string Shown;
  };
  // The 6 3/4 entry's name gives its dimensions in landscape order.
  const TCase cases[] = {{9360, 5220, "6 3/4 Envelope, 6 1/2 x 3 5/8 in"}, {9000, 5000, "custom"}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Shown);
    GetOptionsHolder().Envelope.Width = c.Width;
    GetOptionsHolder().Envelope.Height = c.Height;
    RunDialog([&](TEnvelopeForm& form) {
      platform::TForm& f = form.Form();
      EXPECT_EQ(f.Text("SizeCmbBx"), c.Shown);
      return "CloseBtn";
    });
  }
}

TEST_F(EnvelopeDialogTest, ADocumentEndingWithEnvelopesOpensOnThem) {
  TEnvelopeContent content;
  content.Deliveries = {u"Ann", u"Bob", u"Cy"};
  content.HasReturn = true;
  content.Return = u"Me";
  const size_t sectionsBefore = Doc->SectionsInOrder().size();
  Doc->Selection().Clear();
  const int32_t last = Doc->GetStoryEnd(TStory::Main);
  Doc->Caret = TDocPos{last, Doc->Paragraph(last).Length - 1};
  ASSERT_TRUE(AddEnvelopesToDocument(*Doc, content, false));
  EXPECT_EQ(Doc->SectionsInOrder().size(), sectionsBefore + 3);
  EXPECT_EQ(CountTrailingEnvelopePages(*Doc), 3);

  // With the caret at the start and nothing selected, the dialog moves it to the envelopes.
  Doc->Selection().Clear();
  Doc->Caret = TDocPos{0, 0};
  RunDialog([&](TEnvelopeForm& form) {
    EXPECT_EQ(form.Addressee(), TEnvelopeAddressee::SelectedInDocument);
    EXPECT_TRUE(form.Form().Enabled("AddresseeRadBtn3"));
    EXPECT_FALSE(form.Form().Visible("AddToDocBtn"));
    EXPECT_FALSE(form.Form().Visible("RetAddrMemo"));
    EXPECT_TRUE(form.Form().Visible("Feed1LstBx"));
    return "CloseBtn";
  });
  EXPECT_EQ(Doc->Caret.Par, Doc->GetStoryEnd(TStory::Main));

  // The three envelopes go with one Undo.
  UndoStep(*Doc, true);
  EXPECT_EQ(Doc->SectionsInOrder().size(), sectionsBefore);
}

// The delivery font button opens the Font dialog on the "envelope address" style; OK keeps
// the address-font document in the options as one line of RTF, and the next envelope's
// delivery address takes the new size while the return address keeps its own.
TEST_F(EnvelopeDialogTest, TheAddressFontGoesIntoTheOptionsAndTheNextEnvelope) {
  int32_t fontDialogs = 0;
  SetModalFormObserver([&](TFormEx& form) {
    ++fontDialogs;
    form.Form().SetText("FontSizeEdt", "20");
    form.Form().Click(platform::kOKButton);
  });
  RunDialog([&](TEnvelopeForm& form) {
    form.Form().Click("DelivAddrFntBtn");
    form.Form().SetText("DelivAddrMemo", "Jane Roe");
    form.Form().SetText("RetAddrMemo", "Me");
    return "AddToDocBtn";
  });
  SetModalFormObserver(nullptr);
  EXPECT_EQ(fontDialogs, 1);
  const Bytes& text = GetOptionsHolder().Envelope.AddrFont;
  EXPECT_EQ(text.find_first_of("\r\n"), Bytes::npos);
  EXPECT_EQ(text.rfind("{\\rtf", 0), 0u) << text.substr(0, 40);
  const TSection* envelope = Doc->SectionsInOrder().back();
  const int32_t ret = envelope->FirstPar;
  ASSERT_EQ(StyleName(ret + 1), "Envelope Address");
  EXPECT_EQ(Doc->Paragraph(ret + 1).CharFormatAt(0)[TCharProp::Size], 40);
  EXPECT_EQ(Doc->Paragraph(ret).CharFormatAt(0)[TCharProp::Size], 20);
}

// The full preview is the envelope's page painted at the screen's size: the delivery address's
// ink starts at its share of the width and below its share of the height.
TEST_F(EnvelopeDialogTest, TheFullPreviewPaintsTheEnvelopePage) {
  TEnvelopeContent content;
  content.Deliveries = {u"Jane Roe\r\n1 Main St", u"Never Shown"};
  platform::TSurface picture;
  ASSERT_TRUE(PaintEnvelopePreview(content, picture));
  const int32_t gap = 16, width = 9360 / 15, height = 5220 / 15;  // twips at 96 dots per inch
  EXPECT_NEAR(picture.Width(), width + 2 * gap, 2);
  EXPECT_NEAR(picture.Height(), height + 2 * gap, 2);
  int32_t left = picture.Width(), top = picture.Height();
  for (int32_t y = gap; y < gap + height; ++y)
    for (int32_t x = gap; x < gap + width; ++x) {
      const uint32_t p = picture.PixelAt(x, y);
      if ((p & 0xFF) + ((p >> 8) & 0xFF) + ((p >> 16) & 0xFF) < 3 * 128) {
        left = std::min(left, x);
        top = std::min(top, y);
      }
    }
  EXPECT_NEAR(left, gap + width * 0.40, 4);
  EXPECT_GE(top, gap + height / 2);
  EXPECT_LE(top, gap + height / 2 + 12);
}

// Three envelopes added to a document with a note, a table and a list are one step: a single
// Undo gives back the document's RTF byte for byte.
TEST_F(EnvelopeDialogTest, SeveralAddresseesAreAddedAsOneStepThatUndoTakesBackWhole) {
  ASSERT_TRUE(GetDocDispatcher()->OpenDocument(test::PrivateFixtureCopy("data/rtf/envelope_base.rtf")));
  TDoc& doc = *GetActiveDoc();
  PaginateToEnd(doc);
  const Bytes before = test::SavedRtfOf(doc);
  const size_t sectionsBefore = doc.SectionsInOrder().size();
  TEnvelopeContent content;
  content.Deliveries = {u"Ann Able\r\n1 First Road", u"Bob Baker\r\n2 Second Road", u"Cy Cole\r\n3 Third Road"};
  content.HasReturn = true;
  content.Return = u"Sender";
  doc.Selection().Clear();
  const int32_t last = doc.GetStoryEnd(TStory::Main);
  doc.Caret = TDocPos{last, doc.Paragraph(last).Length - 1};
  ASSERT_TRUE(AddEnvelopesToDocument(doc, content, false));
  PaginateToEnd(doc);
  EXPECT_EQ(doc.SectionsInOrder().size(), sectionsBefore + 3);
  EXPECT_EQ(CountTrailingEnvelopePages(doc), 3);
  UndoStep(doc, true);
  PaginateToEnd(doc);
  EXPECT_EQ(doc.SectionsInOrder().size(), sectionsBefore);
  EXPECT_EQ(test::SavedRtfOf(doc), before);
}

}  // namespace
}  // namespace qlx

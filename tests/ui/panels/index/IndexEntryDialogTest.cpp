// The Mark Index Entry dialog on a document with entries and a bookmark: the XE code it
// builds from its parts, the refusals of Mark and Mark All in their order (Mark All with a
// page range is refused before anything else; blanks between colons make an empty level; a
// bookmark the document lacks is used only when the user agrees), modify mode's single OK,
// and the texts New index entry starts from and the panel shows.
#include "ui/dialogs/insert/IndexEntryDialog.h"

#include "engine/model/document/Doc.h"
#include "engine/model/fields/Field.h"
#include "engine/operations/objects/ContentsAndIndex.h"
#include "engine/operations/objects/RangeObjects.h"
#include "engine/operations/undo/OperationDispatcher.h"
#include "engine/operations/selection/SelectionModel.h"
#include "foundation/forms/MessageDialogs.h"
#include "platform/Forms.h"
#include "platform/Unicode.h"
#include "tests/support/ScriptedBoxes.h"
#include "tests/support/TestEnvironment.h"
#include "tests/ui/support/ShellTestSupport.h"
#include "ui/document/files/DocDispatcher.h"
#include "ui/panels/index/IndexEntryCommands.h"
#include "ui/panels/index/IndexPanel.h"

#include <gtest/gtest.h>

namespace qlx {
namespace {

TEST(IndexEntryCodes, PartsGoInTheirOrderEscaped) {
  struct TCase {
    TXEOptions Options;
    const char16_t* Code;
    const char16_t* ReadBack;  // the entry as the parser reads the code again
  };
  const TCase cases[] = {
      {{u"mammals:bears", u"", u"", 0, 0, u""}, u"XE \"mammals:bears\"", u"mammals:bears"},
      {{u" spaced ", u"", u"", 0, 0, u""}, u"XE \" spaced \"", u"spaced"},  // the entry as typed
      {{u"say \"hi\"", u"", u"", 1, 1, u"a\\b"}, u"XE \"say \\\"hi\\\"\" \\f \"a\\\\b\" \\b \\i", u"say \"hi\""},
      {{u"fruit", u"See apples", u"Harvest", 0, 0, u""}, u"XE \"fruit\" \\t \"See apples\"", u"fruit"},
      {{u"fruit", u"", u"Harvest", 0, 1, u"x"}, u"XE \"fruit\" \\f \"x\" \\r \"Harvest\" \\i", u"fruit"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(platform::Utf16ToUtf8(c.Code));
    EXPECT_EQ(BuildXEFieldCode(c.Options), c.Code);
    const TXEOptions back = ParseXEFieldCode(BuildXEFieldCode(c.Options));
    EXPECT_EQ(back.Entry, c.ReadBack);
    EXPECT_EQ(back.EntryType, c.Options.EntryType);
  }
}

TEST(IndexEntryCodes, PanelRowsShowTheEntryOnOneLine) {
  EXPECT_EQ(IndexEntryDisplayText(u"XE \"first\vsecond\" \\b"), u"first second");
  EXPECT_EQ(IndexEntryDisplayText(u"XE \"Banana:ripe\" \\f \"fruit\""), u"Banana:ripe");
}

class IndexEntryDialogTest : public testing::Test {
 protected:
  void SetUp() override {
    Session = test::StartTestShell({u"-dss", test::PrivateFixtureCopy("data/rtf/index_entries.rtf")});
    ASSERT_NE(GetActiveDoc(), nullptr);
  }
  void TearDown() override { test::StopTestShell(std::move(Session)); }
  TDoc& Doc() { return *GetActiveDoc(); }

  std::unique_ptr<TShellSession> Session;
};

// Each row: what the user typed and chose, the button, the answer to a question, and what
// follows: the message shown (none), whether the dialog closes and with which code.
TEST_F(IndexEntryDialogTest, MarkAndMarkAllCheckTheEntryInOrder) {
  struct TCase {
    const char* Entry;
    const char* Reference;  // "page", "cross", "range"
    const char* Text;       // the cross-reference or the bookmark
    bool MarkAll;
    int Answer;
    const char* Message;
    int Result;
    const char16_t* Code;
  };
  const char* markAllRefused = "This command is available only when the reference type is \"Current page\".";
  const char* unknown =
      "There is no bookmark with name \"Nowhere\" in the active document. Are you sure that you want the index entry "
      "to refer to this bookmark name?";
  const TCase cases[] = {
      {"", "range", "", true, 0, markAllRefused, 0, nullptr},
      {"pears", "cross", "See apples", true, 0, markAllRefused, 0, nullptr},
      {"  ", "page", "", false, 0, "The entry is empty.", 0, nullptr},
      {"mammals: :bears", "page", "", false, 0, "Invalid entry text.", 0, nullptr},
      {":bears", "page", "", false, 0, "Invalid entry text.", 0, nullptr},
      {"bears:", "page", "", false, 0, "Invalid entry text.", 0, nullptr},
      {"bears", "cross", "", false, 0, "The cross-reference is empty.", 0, nullptr},
      {"bears", "range", " ", false, 0, "No bookmark name.", 0, nullptr},
      {"bears", "range", "Nowhere", false, ModalResult::No, unknown, 0, nullptr},
      {"bears", "range", "Nowhere", false, ModalResult::Yes, unknown, XEResult::Mark, u"XE \"bears\" \\r \"Nowhere\""},
      {"bears", "range", "harvest", false, 0, nullptr, XEResult::Mark, u"XE \"bears\" \\r \"harvest\""},
      {"mammals:bears", "cross", "See fur", false, 0, nullptr, XEResult::Mark, u"XE \"mammals:bears\" \\t \"See fur\""},
      {"pears", "page", "", true, 0, nullptr, XEResult::MarkAll, u"XE \"pears\""},
  };
  test::TScriptedBoxes boxes;
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.Entry) + " / " + c.Reference + " / " + c.Text);
    boxes.Boxes->Shown.clear();
    boxes.Boxes->Script.clear();
    if (c.Answer) boxes.Boxes->Script.push_back(c.Answer);
    TXEForm form(Doc(), u"XE \"\"", false);
    platform::TForm& f = form.Form();
    f.SetText("XEEdt", c.Entry);
    const std::string reference = c.Reference;
    // The texts first: typing one chooses its kind of reference, which the click then sets.
    f.SetText(reference == "cross" ? "CrossRefEdt" : "BookmarkCmbBx", c.Text);
    f.Click(reference == "page" ? "Ref1Btn" : reference == "cross" ? "Ref2Btn" : "Ref3Btn");
    f.Click(c.MarkAll ? "MarkAllBtn" : "MarkBtn");
    if (c.Message) {
      ASSERT_EQ(boxes.Boxes->Shown.size(), 1u);
      EXPECT_EQ(boxes.Boxes->Shown[0].Text, c.Message);
    } else {
      EXPECT_TRUE(boxes.Boxes->Shown.empty());
    }
    EXPECT_EQ(form.ModalResult(), c.Result);
    if (c.Code) { EXPECT_EQ(platform::Utf16ToUtf8(form.BuildCode()), platform::Utf16ToUtf8(c.Code)); }
  }
}

// The code's parts come back in their controls; typing a cross-reference chooses its kind.
TEST_F(IndexEntryDialogTest, ACodeShowsInTheControlsAndModifyModeHasOnlyOK) {
  TXEForm form(Doc(), u"XE \"fruit:pears\" \\f \"fruit\" \\r \"Harvest\" \\b", true);
  platform::TForm& f = form.Form();
  EXPECT_EQ(f.Text("XEEdt"), "fruit:pears");
  EXPECT_EQ(f.Text("IDCmbBx"), "fruit");
  EXPECT_EQ(f.Value("Ref3Btn"), 1);
  EXPECT_EQ(f.Text("BookmarkCmbBx"), "Harvest");
  EXPECT_EQ(f.Text("CrossRefEdt"), "See ");
  EXPECT_EQ(f.Value("BChkBx"), 1);
  EXPECT_EQ(f.Value("IChkBx"), 0);
  // The document's identifiers and bookmarks are offered.
  EXPECT_EQ(f.ItemCount("IDCmbBx"), 1);
  EXPECT_EQ(f.ItemCount("BookmarkCmbBx"), 1);
  EXPECT_FALSE(f.Visible("MarkAllBtn"));
  EXPECT_EQ(f.ControlBounds("MarkBtn").Top, f.ControlBounds("MarkAllBtn").Top);
  f.SetText("CrossRefEdt", "See apples");
  EXPECT_EQ(f.Value("Ref2Btn"), 1);
  f.Click("MarkBtn");
  EXPECT_EQ(form.ModalResult(), XEResult::Mark);
  EXPECT_EQ(form.BuildCode(), u"XE \"fruit:pears\" \\f \"fruit\" \\t \"See apples\" \\b");
}

// New index entry starts from the selection within one paragraph, else from the word at the
// caret; a selection over two paragraphs gives an empty entry.
TEST_F(IndexEntryDialogTest, NewEntriesStartFromTheSelectionOrTheWord) {
  TDoc& doc = Doc();
  const int32_t pears = int32_t(doc.Paragraph(1).PlainText().find(u"pears"));
  ClearSelection(doc, 0);
  doc.Caret = TDocPos{1, pears + 2};
  EXPECT_EQ(NewIndexEntryCode(doc), u"XE \"pears\"");
  SetSelection(doc, 1, pears, 0, pears + 12, 1);
  EXPECT_EQ(NewIndexEntryCode(doc), u"XE \"pears follow\"");
  SetSelection(doc, 1, pears, 0, 3, 2);
  EXPECT_EQ(NewIndexEntryCode(doc), u"XE \"\"");
}

// The entry list comes in the order asked for, whichever order was asked for before.
TEST_F(IndexEntryDialogTest, TheEntryListFollowsTheOrderAskedFor) {
  TDoc& doc = Doc();
  const auto codes = [&doc](bool sorted) {
    std::vector<std::string> out;
    for (TObjHandle entry : CollectIndexEntries(doc, sorted)) out.push_back(platform::Utf16ToUtf8(doc.RangeObjectOf(entry)->Code));
    return out;
  };
  ClearSelection(doc, 0);
  doc.Caret = TDocPos{1, int32_t(doc.Paragraph(1).PlainText().find(u"pears"))};
  TMarkIndexEntryArgs mark;
  mark.Code = u"XE \"Zebra\"";
  PerformOperation(doc, OpCode::MarkIndexEntry, mark);
  const std::vector<std::string> byPlace = {"XE \"Apple\" \\f \"fruit\"", "XE \"Zebra\"", "XE \"Banana:ripe\"", "XE \"Cherry\""};
  const std::vector<std::string> byName = {"XE \"Apple\" \\f \"fruit\"", "XE \"Banana:ripe\"", "XE \"Cherry\"", "XE \"Zebra\""};
  EXPECT_EQ(codes(false), byPlace);
  EXPECT_EQ(codes(true), byName);
  EXPECT_EQ(codes(false), byPlace);
}

}  // namespace
}  // namespace qlx

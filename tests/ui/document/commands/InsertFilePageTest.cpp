// Insert File into a document with nothing in it yet, or over all of its text, brings the
// inserted document's page with it: size, orientation, margins, columns, headers and
// footers, page numbering, note numbering and the look of note references, as a file saved
// with all its section settings holds them. Into a document with text, or from a file that
// does not hold them, only the content comes. Undo gives back the start byte for byte.
#include "engine/model/document/Doc.h"
#include "engine/model/sections/Section.h"
#include "engine/operations/selection/SelectionModel.h"
#include "platform/FileDialog.h"
#include "tests/support/FakeHome.h"
#include "tests/support/ModelDump.h"
#include "tests/support/ScriptedBoxes.h"
#include "tests/support/TestEnvironment.h"
#include "tests/ui/support/ShellTestSupport.h"
#include "ui/document/files/DocDispatcher.h"
#include "ui/document/files/DocFileCommands.h"
#include "ui/document/keys/DocEditCommands.h"
#include "ui/commands/CommandManager.h"

#include <gtest/gtest.h>

#include <cctype>

namespace qlx {
namespace {

constexpr int32_t kInsertFile = 3620;

class InsertFilePageTest : public testing::Test {
 protected:
  void SetUp() override {
    Session = test::StartTestShell({u"-dss"});
    test::InstallHeadlessBoxes();
  }
  void TearDown() override {
    platform::SetFileDialogAnswerer(nullptr);
    if (Session) test::StopTestShell(std::move(Session));
  }
  static void AnswerInsertFileWith(const char* fixture) {
    const String file = test::PrivateFixtureCopy(fixture);
    platform::SetFileDialogAnswerer([file](const platform::TFileDialogSpec&) {
      platform::TFileDialogResult result;
      result.Accepted = true;
      result.Files = {file};
      return result;
    });
  }
  // A new document, as File > New gives it, or a fixture opened.
  TDoc& Start(const char* fixture) {
    if (fixture) {
      EXPECT_TRUE(GetDocDispatcher()->OpenDocument(test::PrivateFixtureCopy(fixture)));
    } else {
      EXPECT_TRUE(ExecuteCommand(FileCmd::NewDocument));
    }
    return *GetActiveDoc();
  }

  // The style group the writer gives a note reference's look, "{\\*\\cs... Name;}".
  static std::string StyleGroup(const std::string& rtf, const std::string& name) {
    const std::size_t end = rtf.find(" " + name + ";}");
    if (end == std::string::npos) return {};
    const std::size_t start = rtf.rfind("{\\*", end);
    return start == std::string::npos ? std::string() : rtf.substr(start, end - start);
  }
  // A control word standing whole in RTF text: "\\b" in "\\b\\super", not in "\\b0" or "\\box".
  static bool HasControlWord(const std::string& rtf, const std::string& word) {
    for (std::size_t at = rtf.find(word); at != std::string::npos; at = rtf.find(word, at + 1)) {
      const std::size_t after = at + word.size();
      if (after == rtf.size() || !std::isalnum(static_cast<unsigned char>(rtf[after]))) return true;
    }
    return false;
  }

  test::TFakeHome Home;
  std::unique_ptr<TShellSession> Session;
};

TEST_F(InsertFilePageTest, AnEmptyDocumentTakesTheInsertedPageAndUndoGivesItBack) {
  struct TCase {
    const char* Name;
    const char* Target;    // nullptr: a new, empty document
    const char* Inserted;
    bool SelectAll;  // the whole main text selected first (Ctrl+A)
    bool TakesPage;
  } cases[] = {
      {"a file saved in full into a new document", nullptr, "data/rtf/sweep/pages.rtf", false, true},
      // All of the text is replaced: the document becomes the inserted one.
      {"over the whole text selected", "data/rtf/sweep/fonts.rtf", "data/rtf/sweep/pages.rtf", true, true},
      // The page belongs to the document that has text already.
      {"into a document with text", "data/rtf/sweep/fonts.rtf", "data/rtf/sweep/pages.rtf", false, false},
      // A file without the mark may hold only some settings: the rest would reset to defaults.
      {"a file not saved in full", nullptr, "data/rtf/sweep/inserted.rtf", false, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TDoc& doc = Start(c.Target);
    ASSERT_EQ(&doc, GetActiveDoc());
    SetSelection(doc, 0, 0, 0, 0, 0);
    doc.Caret = TDocPos{0, 0};
    if (c.SelectAll) { ASSERT_TRUE(ExecuteCommand(EditCmd::SelectAll)); }
    const TPageFormat startPage = doc.SectionsInOrder().front()->PageFormat;
    const std::string startRtf = test::SavedRtf(doc);
    const std::string startDump = test::DumpModel(doc);
    AnswerInsertFileWith(c.Inserted);
    ASSERT_TRUE(ExecuteCommand(kInsertFile));
    const std::string afterRtf = test::SavedRtf(doc);
    const std::string afterDump = test::DumpModel(doc);
    ASSERT_NE(afterDump, startDump) << "nothing was inserted";

    const TSection& section = *doc.SectionsInOrder().back();
    if (c.TakesPage) {
      EXPECT_EQ(section.PageFormat.PageWidth, 16838);
      EXPECT_EQ(section.PageFormat.PageHeight, 11906);
      EXPECT_EQ(section.PageFormat.LeftMargin, 1134);
      EXPECT_EQ(section.PageFormat.TopMargin, 851);
      EXPECT_EQ(section.PageFormat.Landscape, 1);
      EXPECT_EQ(section.PageFormat.DifferentFirstPage, 1);
      EXPECT_EQ(section.Columns.ColumnCount, 2);
      EXPECT_EQ(section.Footnotes.NumberFormat, 2);  // lower roman
      EXPECT_EQ(section.Endnotes.NumberFormat, 1);   // upper roman
      EXPECT_EQ(section.PageNumberFormat, PageNumberStyle::UpperRoman);
      EXPECT_EQ(section.PageNumberStart, 3);
      EXPECT_EQ(doc.FootnoteReferenceFormat[TCharProp::Bold], 1);
      EXPECT_EQ(doc.EndnoteReferenceFormat[TCharProp::Italic], 1);
      const TSection& first = *doc.SectionsInOrder().front();
      for (THeaderFooterSlot slot : {THeaderFooterSlot::Header, THeaderFooterSlot::Footer, THeaderFooterSlot::FirstHeader})
        EXPECT_NE(doc.RangeObjectOf(first.Slot(slot)), nullptr) << static_cast<int>(slot);
      // The saved file says so as well, headers and note numbering included.
      for (const char* word : {"\\paperw16838", "\\paperh11906", "\\margl1134", "\\margt851", "\\lndscpsxn", "\\titlepg",
                               "\\cols2", "{\\header", "{\\footer", "{\\headerf", "\\sftnnrlc", "\\saftnnruc",
                               "\\pgnucrm", "\\pgnrestart", "\\pgnstarts3"})
        EXPECT_NE(afterRtf.find(word), std::string::npos) << word << "\n" << afterRtf;
      EXPECT_TRUE(HasControlWord(StyleGroup(afterRtf, "Footnote Reference"), "\\b")) << afterRtf;
      EXPECT_TRUE(HasControlWord(StyleGroup(afterRtf, "Endnote Reference"), "\\i")) << afterRtf;
      EXPECT_NE(afterRtf.find("A running header."), std::string::npos);
      EXPECT_NE(afterRtf.find("The first page's header."), std::string::npos);
    } else {
      EXPECT_EQ(section.PageFormat.PageWidth, startPage.PageWidth);
      EXPECT_EQ(section.PageFormat.PageHeight, startPage.PageHeight);
      EXPECT_EQ(section.PageFormat.LeftMargin, startPage.LeftMargin);
      EXPECT_EQ(section.Columns.ColumnCount, 1);
      EXPECT_EQ(section.PageNumberStart, -1);
      EXPECT_FALSE(HasControlWord(StyleGroup(afterRtf, "Footnote Reference"), "\\b"));
    }

    ASSERT_TRUE(ExecuteCommand(EditCmd::Undo));
    EXPECT_EQ(test::SavedRtf(doc), startRtf);
    EXPECT_EQ(test::DocumentPartOfDump(test::DumpModel(doc)), startDump);
    ASSERT_TRUE(ExecuteCommand(EditCmd::Redo));
    EXPECT_EQ(test::SavedRtf(doc), afterRtf);
    EXPECT_EQ(test::DumpModel(doc), afterDump);
    ASSERT_TRUE(ExecuteCommand(EditCmd::Undo));
    EXPECT_EQ(test::SavedRtf(doc), startRtf);
    GetDocDispatcher()->CloseDocument(doc);
  }
}

}  // namespace
}  // namespace qlx

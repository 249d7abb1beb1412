// What the program's start-up puts into the text boundaries, seen through the document: a
// sentence goes on after an abbreviation of the text's language, an address is one word, and
// a file name with a supported extension is one path. And what a selection change forgets:
// AutoCorrect's record of its last change.
#include "ui/shell/startup/ProgramSeams.h"

#include "engine/model/document/Doc.h"
#include "engine/operations/selection/SelectionModel.h"
#include "engine/operations/text/TextBoundaries.h"
#include "foundation/forms/MessageDialogs.h"
#include "proofing/autocorrect/AutocorrectEngine.h"
#include "tests/support/FakeHome.h"
#include "tests/ui/support/ShellTestSupport.h"
#include "ui/document/files/DocDispatcher.h"
#include "ui/document/window/DocForm.h"

#include <gtest/gtest.h>

namespace qlx {
namespace {

class ProgramSeamsTest : public testing::Test {
 protected:
  void SetUp() override {
    Session = test::StartTestShell({u"-dss"});
    ASSERT_EQ(Session->Documents->Documents().size(), 1u) << "no document was made at start";
  }
  void TearDown() override { test::StopTestShell(std::move(Session)); }
  // The start-up's new document, holding what was typed into its window.
  TDoc& Typed(const char16_t* text) {
    TDoc& doc = *Session->Documents->Documents()[0];
    for (const char16_t* c = text; *c; ++c) Session->Documents->FormOf(doc)->TypeChar(*c);
    return doc;
  }
  test::TFakeHome Home;
  std::unique_ptr<TShellSession> Session;
};

TEST_F(ProgramSeamsTest, SentencesGoOnAfterAbbreviationsOfTheLanguage) {
  TDoc& doc = Typed(u"Dear Mr. Smith wrote to me etc. and left. Then more.");
  const TDocRange sentence = GetSentenceRange(doc, TDocPos{0, 10});  // in "Smith"
  EXPECT_EQ(sentence.Start.Offset, 0);
  EXPECT_EQ(sentence.End.Offset, 41) << "the sentence ended at an abbreviation";
  EXPECT_TRUE(IsCapitalisationException(u"ETC.", 0x0409));
  EXPECT_FALSE(IsCapitalisationException(u"left.", 0x0409));
}

TEST_F(ProgramSeamsTest, AddressesAndFileNamesAreWholeWords) {
  TDoc& doc = Typed(u"Write to ann.lee@example.org or open report.docx today");
  const TTextSpan address = GetWordAtPos(doc, TDocPos{0, 14});
  EXPECT_EQ(address.Offset, 9);
  EXPECT_EQ(address.Length, 19);
  const TTextSpan path = GetFilePathAtPos(doc, TDocPos{0, 42});
  EXPECT_EQ(path.Offset, 37);
  EXPECT_EQ(path.Length, 11);
}

// The record of AutoCorrect's last change names text where it was made; a selection the user
// makes elsewhere forgets it, unless the document keeps AutoCorrect's context (the
// whole-document run, which selects each change it shows).
TEST_F(ProgramSeamsTest, ASelectionChangeForgetsAutoCorrectsLastChange) {
  TDoc& doc = Typed(u"I saw teh ");
  ASSERT_EQ(doc.Paragraph(0).PlainText().substr(0, 10), u"I saw the ") << "AutoCorrect did not change the typed word";
  const TDocRange changed = LastCorrection().Changed;
  ASSERT_NE(changed.End.Offset, 0) << "the change was not recorded";
  doc.PushModeFlagOn(SelectionMode::KeepTypingContext);
  SetSelection(doc, 0, 0, 0, 1, 0);
  doc.PopModeFlag();
  const auto same = [](const TDocRange& a, const TDocRange& b) {
    return ComparePos(a.Start, b.Start) == 0 && ComparePos(a.End, b.End) == 0;
  };
  EXPECT_TRUE(same(LastCorrection().Changed, changed)) << "the record went while the document kept AutoCorrect's context";
  SetSelection(doc, 0, 2, 0, 5, 0);
  EXPECT_TRUE(same(LastCorrection().Changed, TDocRange{})) << "the record of the change stayed after the selection changed";
  EXPECT_EQ(LastCorrection().MatchIndex, -1);
}

}  // namespace
}  // namespace qlx

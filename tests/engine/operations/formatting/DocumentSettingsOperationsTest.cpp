/*
 * Runs each document-wide setting through the operation dispatcher twice on a fresh document,
 * first asking for the value it already has and then for a new one. The first request must succeed
 * without leaving an undo entry; the second must leave exactly one, with the expected name, and
 * survive undo and redo. The operations are registered before each test and unregistered after it.
 */
#include "engine/operations/formatting/DocumentSettingsOperations.h"

#include "engine/model/document/EngineGlobals.h"
#include "engine/operations/undo/Operation.h"
#include "engine/operations/undo/OperationModes.h"
#include "tests/engine/operations/OperationTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

namespace qlx {
namespace {

using test::DumpDocState;
using test::MakeEditFixtureDoc;
using test::TEditFixtureDoc;

class DocumentSettingsOperationsTest : public testing::Test {
 protected:
  void SetUp() override {
    InitEngineGlobals(0x0409);
    RegisterDocumentSettingsOperations();
  }
  void TearDown() override {
    // Empties the whole operation table, so no handler carries over to another test.
    for (uint8_t code = 0; code < kOperationCodeCount; ++code) UnregisterOperation(code);
  }
};

struct TSettingCase {
  const char* Name;
  uint8_t Code;
  std::string_view UndoName;
  std::function<bool(TDoc&, bool same)> Perform;  // same: ask for the current value
};

TEST_F(DocumentSettingsOperationsTest, EachSettingIsOneUndoableStepAndNoChangeRecordsNothing) {
  const std::vector<TSettingCase> cases = {
      {"default language", OpCode::ChangeDefaultLanguage, "change default language",
       [](TDoc& d, bool same) {
         TDefaultLanguageArgs a;
         a.Language = same ? d.DefaultLanguage : 0x0407;
         return PerformOperation(d, OpCode::ChangeDefaultLanguage, a);
       }},
      {"section break", OpCode::ChangeSectionBreak, "change section break",
       [](TDoc& d, bool same) {
         TSectionBreakArgs a;
         a.Par = 1;
         // Paragraph 1 ends the first section of the fixture, so the current break kind is read
         // from section 0.
         a.Kind = same ? static_cast<uint8_t>(d.SectionsInOrder()[0]->Columns.BreakKind) : SectionBreak::EvenPage;
         return PerformOperation(d, OpCode::ChangeSectionBreak, a);
       }},
      {"hyphenation", OpCode::ChangeHyphenationOptions, "Hyphenation",
       [](TDoc& d, bool same) {
         THyphenationArgs a;
         a.Auto = same ? d.AutoHyphenation : 1;
         // The other options are filled with the document's own values, so Auto alone decides
         // whether the request changes anything.
         a.Capitals = d.HyphenationCapitals;
         a.Zone = d.HyphenationZone;
         a.Limit = d.HyphenationLimit;
         return PerformOperation(d, OpCode::ChangeHyphenationOptions, a);
       }},
      {"note separator", OpCode::SetNoteSeparator, "format sections",
       [](TDoc& d, bool same) {
         TNoteSeparatorArgs a;
         a.Separator = same ? d.NoteSeparator : 1;
         return PerformOperation(d, OpCode::SetNoteSeparator, a);
       }},
  };
  for (const TSettingCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TEditFixtureDoc f = MakeEditFixtureDoc();
    TDoc& doc = *f.Doc;
    // Only a document with a window keeps its history, and the checks below read that history.
    SetDocumentHasWindow(doc, true);
    // A caret away from the start shows that the setting leaves it where it was.
    doc.Caret = TDocPos{2, 3};
    const std::string before = DumpDocState(doc);

    // The request without a change comes first, while the history is still empty; after the real
    // change, a list of one entry proves that this one recorded nothing. It returns true all the
    // same, so the result does not tell whether the document changed.
    ASSERT_TRUE(c.Perform(doc, true));
    EXPECT_EQ(doc.ModeFlag(OpMode::LastOperationRecorded), 0);
    EXPECT_TRUE(History(doc).List.empty());

    ASSERT_TRUE(c.Perform(doc, false));
    EXPECT_EQ(doc.ModeFlag(OpMode::LastOperationRecorded), 1);
    ASSERT_EQ(History(doc).List.size(), 1u);
    EXPECT_EQ(UndoNameText(History(doc).List[0]->UndoName), c.UndoName);
    EXPECT_EQ(doc.Caret.Par, 2);
    EXPECT_EQ(doc.Caret.Offset, 3);
    test::ExpectUndoRedoRoundTrip(doc, before);
  }
}

}  // namespace
}  // namespace qlx

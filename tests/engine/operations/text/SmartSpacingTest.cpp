/*
 * Checks the two layers of automatic spacing: ClassifySpacingAt, which sorts what stands on either
 * side of an offset into classes, and FixSpacingAt, which inserts or removes spaces in a document
 * there. The classification runs on plain strings. The fix runs on a paragraph built by hand,
 * inside an explicitly opened and committed operation, so that its undo and redo can be compared
 * too. The options come from a provider set for the whole process, which each case puts back to
 * none.
 */
#include "engine/operations/text/SmartSpacing.h"

#include "engine/model/document/Doc.h"
#include "engine/model/document/EngineGlobals.h"
#include "engine/operations/undo/Operation.h"
#include "tests/engine/operations/OperationTestSupport.h"

#include <gtest/gtest.h>

namespace qlx {
namespace {

TEST(SmartSpacing, ClassesOfTheCharactersAroundAnOffset) {
  struct TCase {
    const char16_t* Text;
    int32_t Offset;
    uint8_t Before, After;
  } cases[] = {
      {u"ab(c", 2, SpacingClass::Word, SpacingClass::Opening},
      {u"a, b", 2, SpacingClass::Closing, SpacingClass::White},
      {u"abc\u0002", 0, SpacingClass::Opening, SpacingClass::Word},
      {u"abc\u0002", 3, SpacingClass::Word, SpacingClass::Closing},  // the paragraph's end
      {u"10:30", 3, SpacingClass::Opening, SpacingClass::Closing},   // a time stays together
      {u"x:y", 2, SpacingClass::Closing, SpacingClass::Word},
      {u"a \"b", 2, SpacingClass::White, SpacingClass::Opening},     // a straight quote after a space opens
      {u"a\"b", 1, SpacingClass::Word, SpacingClass::Closing},       // after a letter it closes
      {u"a-b", 1, SpacingClass::Word, SpacingClass::Separator},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "offset " << c.Offset);
    const TSpacingClasses got = ClassifySpacingAt(c.Text, c.Offset, DefaultSpacingOptions());
    EXPECT_EQ(got.Before, c.Before);
    EXPECT_EQ(got.After, c.After);
  }
}

TSpacingOptions TwoSpacesOptions() {
  TSpacingOptions o = DefaultSpacingOptions();
  o.TwoSpacesAfterSentence = true;
  return o;
}
// The provider hands out a reference, so the options live in a static that outlasts the call.
const TSpacingOptions& TwoSpaces(TDoc&, const TDocPos&) {
  static const TSpacingOptions o = TwoSpacesOptions();
  return o;
}

TEST(SmartSpacing, FixSpacingInsertsOrTrimsAsOneUndoableStep) {
  InitEngineGlobals(0x0409);
  // The numbers in Fix are spaces removed before the offset, removed after it, and inserted. With
  // three spaces in "a   b", offset 2 has one before and two after and gives up the two after,
  // while offset 3 has two before and one after and gives up one on each side. A bookmark mark at
  // the offset keeps the spacing as it is.
  struct TCase {
    const char16_t* Text;
    int32_t Offset;
    bool TwoSpacesOption;
    bool MarkAtOffset;  // a bookmark's begin mark right at the offset
    const char16_t* Expected;
    TSpacingFix Fix;
  } cases[] = {
      {u"word(x)", 4, false, false, u"word (x)", {0, 0, 1}},
      {u"word(x)", 4, false, true, u"word(x)", {0, 0, 0}},
      {u"end.  Next", 5, false, false, u"end. Next", {0, 1, 0}},
      {u"end.  Next", 5, true, false, u"end.  Next", {0, 0, 0}},
      {u"a   b", 1, false, false, u"a b", {0, 2, 0}},
      {u"a   b", 4, false, false, u"a b", {2, 0, 0}},
      {u"a   b", 2, false, false, u"a b", {0, 2, 0}},
      {u"a   b", 3, false, false, u"a b", {1, 1, 0}},
      {u"a  b", 2, false, true, u"a  b", {0, 0, 0}},
      {u"10:30", 3, false, false, u"10:30", {0, 0, 0}},
      {u"a -b", 2, false, false, u"a -b", {0, 0, 0}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "offset " << c.Offset << " two spaces " << c.TwoSpacesOption);
    std::unique_ptr<TDoc> doc = NewDoc();
    SetDocumentHasWindow(*doc, true);
    TPar& par = doc->Paragraph(0);
    par.Format = DefaultParFormat();
    const String text = c.Text;
    // The text goes in as two pieces so that the bookmark's marks can stand exactly at the offset
    // between them.
    par.AppendText(StringView(text).substr(0, static_cast<std::size_t>(c.Offset)));
    if (c.MarkAtOffset) {
      const TObjHandle mark = doc->AddRangeObject(NewBookmark(u"mark"));
      par.AppendTag(TTagKind::RangeBegin, mark);
      par.AppendTag(TTagKind::RangeEnd, mark);
    }
    par.AppendText(StringView(text).substr(static_cast<std::size_t>(c.Offset)));
    par.AppendTag(TTagKind::Special, SpecialChar::ParagraphMark);
    // The paragraph was filled piece by piece, so its length is counted anew before offsets in it
    // are used.
    par.RecountLength();
    const std::string before = test::DumpDocState(*doc);

    SetSpacingOptionsProvider(c.TwoSpacesOption ? TwoSpaces : nullptr);
    // FixSpacingAt is called directly, not through PerformOperation, so the test opens and commits
    // the operation itself.
    BeginOperation(*doc, 0);
    const TSpacingFix fix = FixSpacingAt(*doc, TDocPos{0, c.Offset});
    CommitOperation(*doc, EndOperation(*doc));
    SetSpacingOptionsProvider(nullptr);

    EXPECT_EQ(fix.RemovedBefore, c.Fix.RemovedBefore);
    EXPECT_EQ(fix.RemovedAfter, c.Fix.RemovedAfter);
    EXPECT_EQ(fix.Inserted, c.Fix.Inserted);
    EXPECT_EQ(doc->Paragraph(0).PlainText(), String(c.Expected) + u'\u0002');
    const bool changed = String(c.Expected) != text;
    // A fix that changes nothing must leave no entry, or the user would meet an undo step without
    // effect.
    ASSERT_EQ(History(*doc).List.size(), changed ? 1u : 0u);
    if (!changed) continue;
    const std::string after = test::DumpDocState(*doc);
    UndoStep(*doc, true);
    EXPECT_EQ(test::DumpDocState(*doc), before);
    RedoStep(*doc);
    EXPECT_EQ(test::DumpDocState(*doc), after);
  }
}

}  // namespace
}  // namespace qlx

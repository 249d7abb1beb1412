/*
 * Checks the index that maps each formatting value in a range to the places where it occurs, and
 * the features beside it: finding similar formatting, listing broken references and remembering
 * where a search began. Documents come from a small markup in which asterisks and tildes switch
 * formatting on and off, and results are compared as printed position ranges. The search reports
 * through a message box, so the fixture swaps in a headless backend whose log the tests read, and
 * puts the former one back afterwards.
 */
#include "engine/operations/formatting/RevealedFormatting.h"

#include "engine/model/document/Doc.h"
#include "engine/model/document/EngineGlobals.h"
#include "engine/model/fields/Field.h"
#include "engine/operations/formatting/FormattingOperations.h"
#include "engine/operations/objects/RangeObjects.h"
#include "foundation/forms/MessageDialogs.h"
#include "tests/engine/operations/TableTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qlx {
namespace {

// Paragraphs of plain text; "*x*" spans become bold, "~x~" spans German text.
std::unique_ptr<TDoc> MakeMarkedDoc(const std::vector<std::u16string>& texts) {
  // The markers are consumed and the tags they leave take up no position, so offsets count text
  // alone: in "ab*cd*e" the bold part runs from 2 to 4.
  auto doc = NewDoc();
  for (std::size_t i = 0; i < texts.size(); ++i) {
    std::unique_ptr<TPar> fresh;
    TPar* par = i == 0 ? &doc->Paragraph(0) : (fresh = doc->CreatePar()).get();
    par->Format = DefaultParFormat();
    std::u16string run;
    // Both flags start afresh in each paragraph, so a marker left open reaches no further than
    // that paragraph's mark.
    bool bold = false, german = false;
    for (char16_t c : texts[i]) {
      if (c != u'*' && c != u'~') {
        run += c;
        continue;
      }
      // The text gathered so far has to go in before the tag, or it would take on the formatting
      // that the tag switches. The run is empty when a marker opens the paragraph.
      par->AppendText(run);
      run.clear();
      if (c == u'*') {
        bold = !bold;
        par->AppendTag(static_cast<uint8_t>(TCharProp::Bold), bold ? 1 : 0);
      } else {
        german = !german;
        // 0x407 is the Windows language identifier for German. Switching off writes the default
        // language back, since a language has no zero state as bold does.
        par->AppendTag(static_cast<uint8_t>(TCharProp::Language), german ? 0x407 : DefaultCharFormat()[TCharProp::Language]);
      }
    }
    par->AppendText(run);
    // The mark takes the formatting in force at the end of the text. In "*gh*" bold is already off
    // there, so the mark counts as plain.
    par->AppendTag(TTagKind::Special, SpecialChar::ParagraphMark);
    par->RecountLength();
    if (fresh) doc->AppendParagraph(TStory::Main, std::move(fresh));
  }
  return doc;
}

std::string Ranges(const TCompoundFragment& f) {
  std::string out;
  for (int32_t i = 0; i < f.GetCount(); ++i) {
    const TDocRange& r = f.GetRange(i);
    out += std::to_string(r.Start.Par) + "." + std::to_string(r.Start.Offset) + "-" + std::to_string(r.End.Par) + "." +
           std::to_string(r.End.Offset) + " ";
  }
  return out;
}

class RevealedFormattingTest : public testing::Test {
 protected:
  void SetUp() override {
    InitEngineGlobals(0x0409);
    auto boxes = std::make_unique<THeadlessMessageBoxes>();
    // The pointer is taken before ownership moves to the installed backend, as boxes is empty
    // afterwards.
    Shown = boxes.get();
    Previous = InstallMessageBoxBackend(std::move(boxes));
  }
  // Hands the former backend back; the headless one is released with that, so Shown must not be
  // used from here on.
  void TearDown() override { InstallMessageBoxBackend(std::move(Previous)); }
  THeadlessMessageBoxes* Shown = nullptr;
  std::unique_ptr<IMessageBoxBackend> Previous;
};

TEST_F(RevealedFormattingTest, TheIndexHoldsTheRangesOfEveryValue) {
  auto doc = MakeMarkedDoc({u"ab*cd*e\tf", u"*gh*"});
  TCompoundFragment all;
  // The length includes the paragraph mark, so for "gh" the range ends at 3.
  all.SetSingleRange(0, 0, 1, doc->Paragraph(1).Length);
  const TRevealedFormatting index = CollectRevealedFormatting(*doc, all, false, true);
  const TRevealedEntry* bold = index.Find(RevealIndex::Chars, static_cast<int>(TCharProp::Bold), 1);
  ASSERT_NE(bold, nullptr);
  EXPECT_EQ(Ranges(bold->Ranges), "0.2-0.4 1.0-1.2 ");
  const TRevealedEntry* plain = index.Find(RevealIndex::Chars, static_cast<int>(TCharProp::Bold), 0);
  ASSERT_NE(plain, nullptr);
  // Plain runs on either side of "cd", and the second paragraph's mark after "gh".
  EXPECT_EQ(Ranges(plain->Ranges), "0.0-0.2 0.4-0.8 1.2-1.3 ");
  // 9 is the tab's character code. Five letters come before it, which puts it at 5 to 6.
  const TRevealedEntry* tab = index.Find(RevealIndex::Specials, 9, 9);
  ASSERT_NE(tab, nullptr);
  EXPECT_EQ(Ranges(tab->Ranges), "0.5-0.6 ");
  const TRevealedEntry* left = index.Find(RevealIndex::Paragraphs, 1, GetParFormatField(DefaultParFormat(), TParProp::LeftIndent));
  ASSERT_NE(left, nullptr);
  // Both paragraphs have the default indent, and touching ranges merge across the paragraph border
  // into one.
  EXPECT_EQ(Ranges(left->Ranges), "0.0-1.3 ");
}

// Every occurrence of a special character is one range of its kind's single entry, so the
// report counts them all; neighbours make one range.
TEST_F(RevealedFormattingTest, SpecialCharactersOfAKindShareOneEntry) {
  // Tabs sit at 1, 3 and 4 in the first paragraph and at 1 in the second. Those at 3 and 4 touch
  // and become 3 to 5, so four tabs give three ranges.
  auto doc = MakeMarkedDoc({u"a\tb\t\tc", u"d\te"});
  TCompoundFragment all;
  all.SetSingleRange(0, 0, 1, doc->Paragraph(1).Length);
  for (bool relative : {false, true}) {
    const TRevealedFormatting index = CollectRevealedFormatting(*doc, all, relative);
    const TRevealedEntry* tab = index.Find(RevealIndex::Specials, 9, 9);
    ASSERT_NE(tab, nullptr);
    EXPECT_EQ(Ranges(tab->Ranges), "0.1-0.2 0.3-0.5 1.1-1.2 ") << relative;
  }
}

TEST_F(RevealedFormattingTest, FindSimilarSelectsWhatIsFormattedAlike) {
  struct TCase {
    const char* Name;
    std::vector<std::u16string> Texts;
    TDocRange Selection;
    bool Font, Paragraph;
    std::string Expected;  // selected ranges, empty: the "no fragments" message
  };
  // In the first case the German passage still matches, so language does not count towards
  // similarity, and the selected passage is among the results. In the second case the selection is
  // the sole match, which is reported as finding nothing.
  const std::vector<TCase> cases = {
      {"bold passages, one of them in German", {u"a*bc*d", u"e*~fg~*h"}, {{0, 1}, {0, 3}}, true, false,
       "0.1-0.3 1.1-1.3 "},
      {"the only bold passage", {u"a*bc*d", u"efgh"}, {{0, 1}, {0, 3}}, true, false, ""},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // The log is shared by the cases, so it is emptied to let the check for exactly one message
    // hold in each.
    Shown->Shown.clear();
    auto doc = MakeMarkedDoc(c.Texts);
    doc->Selection().SetSingleRange(c.Selection.Start.Par, c.Selection.Start.Offset, c.Selection.End.Par,
                                    c.Selection.End.Offset);
    const int32_t found = FindSimilarFormatting(*doc, c.Font, c.Paragraph);
    ASSERT_EQ(Shown->Shown.size(), 1u);
    if (c.Expected.empty()) {
      EXPECT_EQ(found, 0);
      EXPECT_EQ(Shown->Shown[0].Text, "The document contains no fragments formatted similarly to the current selection.");
      continue;
    }
    EXPECT_EQ(Ranges(doc->Selection()), c.Expected);
    EXPECT_EQ(Shown->Shown[0].Text, std::to_string(found) + " similarly formatted fragment(s) found.");
  }
}

TEST_F(RevealedFormattingTest, ParagraphsWithOtherFirstLineIndentsAreNotSimilar) {
  auto doc = MakeMarkedDoc({u"one", u"two", u"three"});
  for (int32_t p : {0, 1, 2}) SetParFormatField(doc->Paragraph(p).Format, TParProp::LeftIndent, 720);
  // The left indents all agree, so this hanging indent of 360 twips is what sets paragraph 1
  // apart.
  SetParFormatField(doc->Paragraph(1).Format, TParProp::FirstIndent, -360);
  doc->Caret = TDocPos{0, 1};
  EXPECT_EQ(FindSimilarFormatting(*doc, false, true), 2);
  // Whole paragraphs are selected, marks included: "one" ends at 4 and "three" at 6. The caret's
  // own paragraph is part of the count of 2.
  EXPECT_EQ(Ranges(doc->Selection()), "0.0-0.4 2.0-2.6 ");
}

TEST_F(RevealedFormattingTest, AReferenceToAMissingBookmarkIsBroken) {
  auto doc = MakeMarkedDoc({u"see page x"});
  auto field = NewFieldOfType(37);
  field->Code = u"PAGEREF gone";
  const TObjHandle h = doc->AddRangeObject(std::move(field));
  // The field encloses the "x" at offset 9. No bookmark named "gone" is added, so the reference
  // has no target.
  InsertRangeObject(*doc, h, TDocPos{0, 9}, TDocPos{0, 10});
  TCompoundFragment all;
  all.SetSingleRange(0, 0, 0, doc->Paragraph(0).Length);
  EXPECT_EQ(CollectRevealedFormatting(*doc, all, false).BrokenReferences, std::vector<TObjHandle>{h});
}

TEST_F(RevealedFormattingTest, TheFindStartIsKeptUntilReset) {
  auto doc = MakeMarkedDoc({u"abc"});
  EXPECT_EQ(FindStartPosition(*doc).Start.Par, kUndefined32);
  doc->Caret = TDocPos{0, 2};
  RememberFindStartPosition(*doc);
  doc->Caret = TDocPos{0, 0};
  // A second call must not replace the position already held: the caret is now at 0, yet 2 is
  // still reported. An undefined paragraph number means that no start is held.
  RememberFindStartPosition(*doc);
  EXPECT_EQ(FindStartPosition(*doc).Start.Offset, 2);
  ResetFindStartPosition(*doc);
  EXPECT_EQ(FindStartPosition(*doc).Start.Par, kUndefined32);
}

}  // namespace
}  // namespace qlx

/*
 * Exercises character, paragraph, tab, brush, stepping and page-shrinking operations through the
 * dispatcher on a small three-paragraph document. Most tests dump the document, perform one
 * operation, and then have a shared helper check that exactly one named step was recorded and that
 * undo and redo restore both states. Requests that change nothing must leave both dump and history
 * as they were. Settings, page counter, list gallery and message boxes are global, so what a test
 * installs has to be put back afterwards.
 */
#include "engine/operations/formatting/FormattingOperations.h"

#include "engine/model/document/EngineGlobals.h"
#include "engine/operations/formatting/CharFormatRuns.h"
#include "engine/operations/formatting/FormatStepOperations.h"
#include "engine/operations/undo/Operation.h"
#include "engine/operations/undo/OperationModes.h"
#include "foundation/forms/MessageDialogs.h"
#include "foundation/text/NumberStyles.h"
#include "tests/engine/operations/OperationTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

namespace qlx {
namespace {

using test::DumpDocState;
using test::MakeEditFixtureDoc;
using test::TEditFixtureDoc;

// The offset names the character that starts there: after formatting 0 to 5, offset 4 has the new
// value and offset 5 still the old one.
int32_t CharProp(TDoc& doc, int32_t par, int32_t offset, TCharProp p) { return doc.Paragraph(par).CharFormatAt(offset)[p]; }
int32_t ParProp(TDoc& doc, int32_t par, TParProp p) { return GetParFormatField(doc.Paragraph(par).Format, p); }

// Formats outside any operation: applied and not recorded, so a test can prepare text.
void PrepareChars(TDoc& doc, int32_t par, int32_t from, int32_t to, TCharProp p, int32_t value) {
  // Properties left undefined in a request are not touched, so only p changes in the range.
  TCharFormat f = UndefinedCharRequest();
  f[p] = value;
  TDocRange r;
  MakeRangeInPar(par, from, to, r);
  FormatFontInRanges(doc, {r}, f, 0);
}

class FormattingOperationsTest : public testing::Test {
 protected:
  void SetUp() override {
    InitEngineGlobals(0x0409);
    RegisterFormattingOperations();
    // The settings are global and one test switches FormatWholeWordAtCaret, so they go back to the
    // defaults both before and after each test.
    FormattingSettings() = TFormattingSettings{};
  }
  void TearDown() override {
    for (uint8_t code = 0; code < kOperationCodeCount; ++code) UnregisterOperation(code);
    FormattingSettings() = TFormattingSettings{};
    // The page counter and the gallery provider are global hooks that tests point at functions of
    // their own; clearing them keeps later tests from calling those.
    SetPageCounter(nullptr);
    SetListGalleryProvider(nullptr);
  }

  // "Hello world¶" with "Hello" bold, "Second<tab>x<section break>" in the bold style
  // "Heading 1", "Third¶" with a hanging indent; the document has a window, so it keeps
  // its history.
  TEditFixtureDoc MakeDoc() {
    TEditFixtureDoc f = MakeEditFixtureDoc();
    TDoc& doc = *f.Doc;
    SetDocumentHasWindow(doc, true);
    PrepareChars(doc, 0, 0, 5, TCharProp::Bold, 1);
    // These fields are written straight into the formats, outside any operation, so the history is
    // still empty when a test takes its first dump.
    SetParFormatField(doc.Paragraph(2).Format, TParProp::FirstIndent, -360);
    SetParFormatField(doc.Paragraph(2).Format, TParProp::LeftIndent, 720);
    doc.Styles[1].CharFormat[TCharProp::Bold] = 1;
    SetParFormatField(doc.Paragraph(1).Format, TParProp::Style, 1);
    doc.Caret = TDocPos{0, 2};
    return f;
  }

  // The step recorded exactly one operation under the name; Undo gives back the document
  // byte for byte, Redo the changed one.
  void ExpectOneUndoableStep(TDoc& doc, const std::string& before, std::string_view undoName,
                             const std::function<void()>& check) {
    ASSERT_EQ(doc.ModeFlag(OpMode::LastOperationRecorded), 1);
    // This needs a history that was empty before the operation, so a test prepares its document
    // without recorded steps.
    ASSERT_EQ(History(doc).List.size(), 1u);
    EXPECT_EQ(UndoNameText(History(doc).List[0]->UndoName), undoName);
    check();
    test::ExpectUndoRedoRoundTrip(doc, before);
    // The round trip ends with the redone document, so the same check has to hold a second time.
    check();
  }
};

// One row of the table: Perform runs one operation on a fresh document, and Check runs twice,
// after the operation and again after redo, so it should only read.
struct TRangeCase {
  const char* Name;
  std::string_view UndoName;
  std::function<void(TDoc&)> Perform;
  std::function<void(TDoc&)> Check;
};

TEST_F(FormattingOperationsTest, RangeFormattingIsOneStepThatUndoesByteForByte) {
  const std::vector<TRangeCase> cases = {
      {"italic from inside one paragraph to inside another", "font format",
       [](TDoc& d) {
         TFormatFontArgs a;
         // The arguments are start paragraph and offset, then end paragraph and offset, with the
         // end left out: from "world" in paragraph 0 up to and including "Thi" in paragraph 2.
         a.Target = TFormatTarget::OfRange(0, 6, 2, 3);
         a.Format[TCharProp::Italic] = 1;
         PerformOperation(d, OpCode::FormatFont, a);
       },
       [](TDoc& d) {
         EXPECT_EQ(CharProp(d, 0, 5, TCharProp::Italic), 0);
         EXPECT_EQ(CharProp(d, 0, 6, TCharProp::Italic), 1);
         EXPECT_EQ(CharProp(d, 1, 0, TCharProp::Italic), 1);
         EXPECT_EQ(CharProp(d, 2, 2, TCharProp::Italic), 1);
         EXPECT_EQ(CharProp(d, 2, 3, TCharProp::Italic), 0);  // the text after keeps its format
         EXPECT_EQ(CharProp(d, 0, 4, TCharProp::Bold), 1);
       }},
      {"size with strike and double strike: double strike wins", "font format",
       [](TDoc& d) {
         TFormatFontArgs a;
         a.Target = TFormatTarget::OfRange(0, 0, 0, 5);
         a.Format[TCharProp::Size] = 40;
         a.Format[TCharProp::Strike] = 1;
         a.Format[TCharProp::DoubleStrike] = 1;
         PerformOperation(d, OpCode::FormatFont, a);
       },
       [](TDoc& d) {
         EXPECT_EQ(CharProp(d, 0, 0, TCharProp::Size), 40);
         EXPECT_EQ(CharProp(d, 0, 0, TCharProp::Strike), 0);
         EXPECT_EQ(CharProp(d, 0, 4, TCharProp::DoubleStrike), 1);
         // Offset 5 is the space after "Hello", the first character outside the range, and keeps
         // its 24 half-points.
         EXPECT_EQ(CharProp(d, 0, 5, TCharProp::Size), 24);
         EXPECT_EQ(CharProp(d, 0, 5, TCharProp::DoubleStrike), 0);
       }},
      {"alignment and spacing of the paragraphs a range touches", "format paragraph",
       [](TDoc& d) {
         TFormatParagraphsArgs a;
         // The range starts and ends inside paragraphs, yet paragraph properties go to the whole
         // of each one it touches: 0 and 1, but not 2.
         a.Target = TFormatTarget::OfRange(0, 3, 1, 2);
         SetParFormatField(a.Format, TParProp::Alignment, 1);
         SetParFormatField(a.Format, TParProp::SpaceAfter, 120);
         PerformOperation(d, OpCode::FormatParagraphs, a);
       },
       [](TDoc& d) {
         EXPECT_EQ(ParProp(d, 0, TParProp::Alignment), 1);
         EXPECT_EQ(ParProp(d, 1, TParProp::SpaceAfter), 120);
         EXPECT_EQ(ParProp(d, 2, TParProp::Alignment), 0);
       }},
      {"a new first-line indent keeps a hanging paragraph's left edge", "format paragraph",
       [](TDoc& d) {
         TFormatParagraphsArgs a;
         // An empty range still names its paragraph, which is enough for paragraph formatting.
         a.Target = TFormatTarget::OfRange(2, 1, 2, 1);
         SetParFormatField(a.Format, TParProp::FirstIndent, 0);
         PerformOperation(d, OpCode::FormatParagraphs, a);
       },
       [](TDoc& d) {
         // The first line stood at 720 - 360; it still does, now as the left indent.
         EXPECT_EQ(ParProp(d, 2, TParProp::FirstIndent), 0);
         EXPECT_EQ(ParProp(d, 2, TParProp::LeftIndent), 360);
       }},
      {"default tab width and a tab table for the selected paragraphs", "format tabs",
       [](TDoc& d) {
         // The tab request has no target and works on the selection. The tab table goes to the
         // selected paragraphs 1 and 2, while the default width belongs to the document as a
         // whole.
         d.Selection().SetSingleRange(1, 0, 2, 1);
         TFormatTabsArgs a;
         a.DefaultTabWidth = 360;
         a.TabTable = 3;
         PerformOperation(d, OpCode::FormatTabs, a);
       },
       [](TDoc& d) {
         EXPECT_EQ(d.DefaultTabInterval, 360);
         EXPECT_EQ(ParProp(d, 0, TParProp::TabTable), 0);
         EXPECT_EQ(ParProp(d, 1, TParProp::TabTable), 3);
         EXPECT_EQ(ParProp(d, 2, TParProp::TabTable), 3);
       }},
      {"character formatting reset to the style's", "font format",
       [](TDoc& d) {
         TResetFormattingArgs a;
         // Offset 12 takes in the eleven characters of "Hello world" and the paragraph mark.
         a.Target = TFormatTarget::OfRange(0, 0, 0, 12);
         a.Kind = 1;
         PerformOperation(d, OpCode::ResetFormatting, a);
       },
       [](TDoc& d) { EXPECT_EQ(CharProp(d, 0, 0, TCharProp::Bold), 0); }},
      {"character reset over paragraphs of two styles", "font format",
       [](TDoc& d) {
         TResetFormattingArgs a;
         // Each paragraph goes back to its own style, so the same reset clears bold in paragraphs
         // 0 and 2 and gives bold in paragraph 1.
         a.Target = TFormatTarget::OfRange(0, 3, 2, 2);
         a.Kind = 1;
         PerformOperation(d, OpCode::ResetFormatting, a);
       },
       [](TDoc& d) {
         EXPECT_EQ(CharProp(d, 0, 2, TCharProp::Bold), 1);  // before the range
         EXPECT_EQ(CharProp(d, 0, 3, TCharProp::Bold), 0);
         EXPECT_EQ(CharProp(d, 1, 0, TCharProp::Bold), 1);  // "Heading 1" is bold
         EXPECT_EQ(CharProp(d, 2, 0, TCharProp::Bold), 0);
       }},
      {"paragraph formatting reset to the style's", "format paragraph",
       [](TDoc& d) {
         TResetFormattingArgs a;
         a.Target = TFormatTarget::OfRange(1, 2, 2, 2);
         // Kind 0 resets paragraph formatting, where the character resets above use 1.
         a.Kind = 0;
         PerformOperation(d, OpCode::ResetFormatting, a);
       },
       [](TDoc& d) {
         EXPECT_EQ(ParProp(d, 2, TParProp::FirstIndent), 0);
         EXPECT_EQ(ParProp(d, 2, TParProp::LeftIndent), 0);
       }},
  };
  for (const TRangeCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TEditFixtureDoc f = MakeDoc();
    TDoc& doc = *f.Doc;
    const std::string before = DumpDocState(doc);
    c.Perform(doc);
    ExpectOneUndoableStep(doc, before, c.UndoName, [&] { c.Check(doc); });
  }
}

TEST_F(FormattingOperationsTest, RequestsThatChangeNothingRecordNothing) {
  // Each request does nothing for a different reason: no property set, a value already there, or a
  // value that cannot be used. None of them may leave an empty step for the user to undo.
  const std::vector<std::pair<const char*, std::function<void(TDoc&)>>> cases = {
      {"all undefined",
       [](TDoc& d) {
         TFormatFontArgs a;
         a.Target = TFormatTarget::OfRange(0, 0, 0, 5);
         PerformOperation(d, OpCode::FormatFont, a);
       }},
      {"bold on bold text",
       [](TDoc& d) {
         TFormatFontArgs a;
         a.Target = TFormatTarget::OfRange(0, 0, 0, 5);
         a.Format[TCharProp::Bold] = 1;
         PerformOperation(d, OpCode::FormatFont, a);
       }},
      {"the paragraph's own alignment",
       [](TDoc& d) {
         TFormatParagraphsArgs a;
         // The range reaches the start of paragraph 2, so all three paragraphs are asked for the
         // alignment 0 they already have.
         a.Target = TFormatTarget::OfRange(0, 0, 2, 0);
         SetParFormatField(a.Format, TParProp::Alignment, 0);
         PerformOperation(d, OpCode::FormatParagraphs, a);
       }},
      {"the document's own tab settings",
       [](TDoc& d) {
         TFormatTabsArgs a;
         a.DefaultTabWidth = d.DefaultTabInterval;
         PerformOperation(d, OpCode::FormatTabs, a);
       }},
      {"a default tab width of zero",
       [](TDoc& d) {
         TFormatTabsArgs a;
         // Zero is ignored rather than stored, so the document keeps its interval.
         a.DefaultTabWidth = 0;
         PerformOperation(d, OpCode::FormatTabs, a);
       }},
      {"a brush with a style the document lacks",
       [](TDoc& d) {
         TFormatBrushArgs a;
         a.Brush.StyleName = u"No Such Style";
         // The unknown style stops the whole brush: the italic that comes with it must not be
         // applied either.
         a.Brush.Chars[TCharProp::Italic] = 1;
         PerformOperation(d, OpCode::ApplyFormatBrush, a);
       }},
  };
  for (const auto& [name, perform] : cases) {
    SCOPED_TRACE(name);
    TEditFixtureDoc f = MakeDoc();
    const std::string before = DumpDocState(*f.Doc);
    perform(*f.Doc);
    EXPECT_EQ(f.Doc->ModeFlag(OpMode::LastOperationRecorded), 0);
    EXPECT_TRUE(History(*f.Doc).List.empty());
    EXPECT_EQ(DumpDocState(*f.Doc), before);
  }
}

TEST_F(FormattingOperationsTest, TheEndOfRowParagraphKeepsTheFixedFormat) {
  TEditFixtureDoc f = MakeDoc();
  TDoc& doc = *f.Doc;
  auto rowEnd = doc.CreatePar();
  rowEnd->Format = DefaultTableParFormat();
  // The row end starts with an alignment of 2, which is not the fixed format. The last check can
  // then tell a paragraph put back to the fixed format from one that was merely skipped.
  SetParFormatField(rowEnd->Format, TParProp::Alignment, 2);
  rowEnd->AppendTag(TTagKind::RowEnd, 0);
  rowEnd->RecountLength();
  doc.AppendParagraph(TStory::Main, std::move(rowEnd));
  // Reads the raw bytes of paragraph 3, tags included, so even a format tag added in front of the
  // row-end mark would show as a difference.
  auto bytes = [&] { return std::string(reinterpret_cast<const char*>(doc.Paragraph(3).Text.Data()), doc.Paragraph(3).Text.Size()); };
  const std::string rowEndText = bytes();

  TFormatFontArgs chars;
  // Offset 1 of paragraph 3 lies behind the row-end mark, so the mark itself is inside the range.
  chars.Target = TFormatTarget::OfRange(2, 0, 3, 1);
  chars.Format[TCharProp::Italic] = 1;
  PerformOperation(doc, OpCode::FormatFont, chars);
  EXPECT_EQ(CharProp(doc, 2, 0, TCharProp::Italic), 1);
  EXPECT_EQ(bytes(), rowEndText);

  TFormatParagraphsArgs pars;
  pars.Target = TFormatTarget::OfRange(2, 0, 3, 1);
  SetParFormatField(pars.Format, TParProp::Alignment, 1);
  PerformOperation(doc, OpCode::FormatParagraphs, pars);
  EXPECT_EQ(ParProp(doc, 2, TParProp::Alignment), 1);
  // Neither the 2 set above nor the requested 1 remains: formatting a range over a row end brings
  // back the fixed table format.
  EXPECT_TRUE(ParFormatsEqual(doc.Paragraph(3).Format, DefaultTableParFormat()));
}

TEST_F(FormattingOperationsTest, ResettingParagraphFormattingKeepsTheParagraphInItsTable) {
  TEditFixtureDoc f = MakeDoc();
  TDoc& doc = *f.Doc;
  // The level is set by hand without building a row; the reset needs no more than that to show
  // whether it keeps the field.
  SetParFormatField(doc.Paragraph(2).Format, TParProp::TableLevel, 1);
  TResetFormattingArgs a;
  a.Target = TFormatTarget::OfRange(2, 0, 2, 0);
  a.Kind = 0;
  PerformOperation(doc, OpCode::ResetFormatting, a);
  EXPECT_EQ(ParProp(doc, 2, TParProp::LeftIndent), 0);
  // The indent of 720 went to the style's 0, but the table level is not formatting in that sense:
  // clearing it would take the paragraph out of its table.
  EXPECT_EQ(ParProp(doc, 2, TParProp::TableLevel), 1);
}

TEST_F(FormattingOperationsTest, WithOnlyACaretTheWordOrTheTypingFormatChanges) {
  // With the setting on, the word is formatted only when the caret is strictly inside it: offsets
  // 2 and 8 are within "Hello" and "world", while 0 and 5 are the edges of "Hello" and change just
  // the typing format.
  struct TCase {
    bool WholeWord;
    int32_t Offset;
    bool WordFormatted;  // else only the typing format changes
  } cases[] = {{false, 2, false}, {true, 2, true}, {true, 0, false}, {true, 5, false}, {true, 8, true}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "whole word " << c.WholeWord << " offset " << c.Offset);
    FormattingSettings().FormatWholeWordAtCaret = c.WholeWord;
    TEditFixtureDoc f = MakeDoc();
    TDoc& doc = *f.Doc;
    doc.Caret = TDocPos{0, c.Offset};
    const std::string before = DumpDocState(doc);
    // No target is set and nothing is selected, so the operation falls back to the caret.
    TFormatFontArgs a;
    a.Format[TCharProp::Underline] = 1;
    PerformOperation(doc, OpCode::FormatFont, a);
    if (c.WordFormatted) {
      // "Hello" starts at 0 and "world" at 6. Both have five letters, so wordStart + 4 is the last
      // letter of either, and offset 5 is the space between them, which must stay plain.
      const int32_t wordStart = c.Offset < 5 ? 0 : 6;
      ExpectOneUndoableStep(doc, before, "font format", [&] {
        EXPECT_EQ(CharProp(doc, 0, wordStart, TCharProp::Underline), 1);
        EXPECT_EQ(CharProp(doc, 0, wordStart + 4, TCharProp::Underline), 1);
        EXPECT_EQ(CharProp(doc, 0, 5, TCharProp::Underline), 0);
      });
    } else {
      EXPECT_TRUE(History(doc).List.empty());
      EXPECT_EQ(DumpDocState(doc), before);
      ASSERT_TRUE(doc.TypingFormatChanged);
      // At offset 5 the typing format is still bold, so it follows the last letter of "Hello"
      // before the caret and not the plain space after it.
      EXPECT_EQ(doc.TypingFormat[TCharProp::Underline], 1);
      // The typing format keeps what the text at the caret has.
      EXPECT_EQ(doc.TypingFormat[TCharProp::Bold], c.Offset <= 5 ? 1 : 0);
    }
  }
}

TEST_F(FormattingOperationsTest, SteppedFontValues) {
  const std::vector<int32_t> sizes = {16, 18, 20, 22, 24, 28, 32, 36, 40, 44, 48, 52, 56, 72, 96, 144};
  // Sizes are in half-points and stay within 2 and 2000. A step is a plain difference (24 - 3 =
  // 21), a move along the size list (23 goes up to 24, and 24 to 28), or 2000 plus a percentage:
  // 2150 makes 20 * 150 % = 30, and 2050 makes 25 * 50 % = 12.5, rounded to 13. Past either end of
  // the list the size stays, as 16 and 200 do.
  struct TCase {
    int32_t Property, Value, Step, Expected;
  } cases[] = {
      {1, 20, 2, 22},       {1, 24, -3, 21},          {1, 24, kFontSizeStepUp, 28}, {1, 23, kFontSizeStepUp, 24},
      {1, 24, kFontSizeStepDown, 22}, {1, 16, kFontSizeStepDown, 16}, {1, 144, kFontSizeStepUp, 144},
      {1, 200, kFontSizeStepUp, 200}, {1, 20, 2150, 30}, {1, 25, 2050, 13}, {1, 2000, 2, 2000},
      {1, 3, -5, 2},        {1, 40, INT32_MIN, 2},    {1, 40, INT32_MAX, 2000},
      {19, 5, 10, 16},      {19, -5, 0, -6},          {19, 19999, 100, 20000},
      {20, 999, 5, 1000},   {20, -3, -2, -5},         {20, 0, -5000, -1000},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Property << " " << c.Value << " " << c.Step);
    // INT32_MIN and INT32_MAX have to end at the limits, so the sum must not overflow on the way.
    // Property 19 comes out even, rounded away from zero (5 + 10 = 15 gives 16, -5 gives -6), and
    // stops at 20000. Property 20 is held between -1000 and 1000.
    EXPECT_EQ(SteppedFontValue(c.Property, c.Value, c.Step, sizes), c.Expected);
  }
}

TEST_F(FormattingOperationsTest, StepFontSizeStepsEachRunFromItsOwnSize) {
  // Two runs of different size show that each is stepped from its own value: 2150 turns 20 into 30
  // and 24 into 36, where one common result would make them equal.
  struct TCase {
    int32_t Step;
    int32_t First, Second;  // "Hello" starts at 20 half-points, " world" at 24
  } cases[] = {{2, 22, 26}, {kFontSizeStepUp, 22, 28}, {kFontSizeStepDown, 18, 22}, {2150, 30, 36}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Step);
    TEditFixtureDoc f = MakeDoc();
    TDoc& doc = *f.Doc;
    PrepareChars(doc, 0, 0, 5, TCharProp::Size, 20);
    // The selection ends at 11, in front of the paragraph mark, which therefore keeps its 24.
    doc.Selection().SetSingleRange(0, 0, 0, 11);
    const std::string before = DumpDocState(doc);
    TStepFontArgs a;
    a.Property = 1;
    a.Step = c.Step;
    PerformOperation(doc, OpCode::StepFontProperty, a);
    ExpectOneUndoableStep(doc, before, "font format", [&] {
      EXPECT_EQ(CharProp(doc, 0, 0, TCharProp::Size), c.First);
      EXPECT_EQ(CharProp(doc, 0, 10, TCharProp::Size), c.Second);
      EXPECT_EQ(CharProp(doc, 0, 11, TCharProp::Size), 24);  // the mark was not selected
    });
  }
  // At the largest size a step up changes nothing and records nothing.
  TEditFixtureDoc f = MakeDoc();
  // Offset 12 includes the mark, so no character in the selection has room to grow.
  PrepareChars(*f.Doc, 0, 0, 12, TCharProp::Size, 2000);
  f.Doc->Selection().SetSingleRange(0, 0, 0, 12);
  TStepFontArgs a;
  a.Step = 2;
  PerformOperation(*f.Doc, OpCode::StepFontProperty, a);
  EXPECT_TRUE(History(*f.Doc).List.empty());
}

TEST_F(FormattingOperationsTest, FormatBrushAppliesItsFormatsOrItsStyle) {
  {
    SCOPED_TRACE("character and paragraph format");
    TEditFixtureDoc f = MakeDoc();
    TDoc& doc = *f.Doc;
    // Selects just "world": the brush's character format stays inside the selection, while its
    // alignment goes to all of paragraph 0.
    doc.Selection().SetSingleRange(0, 6, 0, 11);
    const std::string before = DumpDocState(doc);
    TFormatBrushArgs a;
    a.Brush.Chars[TCharProp::Italic] = 1;
    SetParFormatField(a.Brush.Pars, TParProp::Alignment, 2);
    PerformOperation(doc, OpCode::ApplyFormatBrush, a);
    ExpectOneUndoableStep(doc, before, "format brush", [&] {
      EXPECT_EQ(CharProp(doc, 0, 5, TCharProp::Italic), 0);
      EXPECT_EQ(CharProp(doc, 0, 6, TCharProp::Italic), 1);
      EXPECT_EQ(CharProp(doc, 0, 11, TCharProp::Italic), 0);
      EXPECT_EQ(ParProp(doc, 0, TParProp::Alignment), 2);
      EXPECT_EQ(ParProp(doc, 1, TParProp::Alignment), 0);
    });
  }
  {
    SCOPED_TRACE("a style by its display name, with character formatting reset");
    TEditFixtureDoc f = MakeDoc();
    TDoc& doc = *f.Doc;
    // The brush asks for this name in lower case, so the case also covers a match that ignores
    // case.
    doc.Styles[2].DisplayName = u"Block Quote";
    doc.Styles[2].CharFormat[TCharProp::Italic] = 1;
    // There is only a caret here, and the style still goes to the whole paragraph.
    doc.Caret = TDocPos{0, 3};
    const std::string before = DumpDocState(doc);
    TFormatBrushArgs a;
    a.Brush.StyleName = u"block quote";
    a.Brush.Chars[TCharProp::Underline] = 1;  // a brush with a style carries nothing else
    PerformOperation(doc, OpCode::ApplyFormatBrush, a);
    ExpectOneUndoableStep(doc, before, "format brush", [&] {
      EXPECT_EQ(ParProp(doc, 0, TParProp::Style), 2);
      EXPECT_EQ(ParProp(doc, 1, TParProp::Style), 1);
      EXPECT_EQ(CharProp(doc, 0, 0, TCharProp::Italic), 1);
      // "Hello" was bold by direct formatting; applying the style clears that, and only the
      // style's italic is left.
      EXPECT_EQ(CharProp(doc, 0, 0, TCharProp::Bold), 0);
      EXPECT_EQ(CharProp(doc, 0, 0, TCharProp::Underline), 0);
    });
  }
}

TEST_F(FormattingOperationsTest, StepParagraphPropertyTable) {
  // A left indent stops at the text width, 12240 - 1800 - 1800 = 8640, and where the first line
  // would cross the margin: 720 - 720 would put a -360 first line outside, so 360 is the result.
  // LeftIndentKeepFirst moves both fields so that the first line stays put: 720 - 360 and 1080 -
  // 720 are both 360. Space before changes by 60 and does not go below 0, but from -20 it rises to
  // 340, not to 40.
  struct TCase {
    uint8_t Kind;
    int32_t Step;
    int32_t First, Left, Before;                 // paragraph 0 before
    int32_t ExpFirst, ExpLeft, ExpBefore;        // after
  } cases[] = {
      {ParagraphStep::LeftIndent, 360, 0, 0, 0, 0, 360, 0},
      {ParagraphStep::LeftIndent, -720, -360, 720, 0, -360, 360, 0},  // the first line stays at the margin
      {ParagraphStep::LeftIndent, 100000, 0, 0, 0, 0, 12240 - 1800 - 1800, 0},
      {ParagraphStep::LeftIndentKeepFirst, 360, -360, 720, 0, -720, 1080, 0},
      {ParagraphStep::LessSpaceBefore, 0, 0, 0, 100, 0, 0, 40},
      {ParagraphStep::LessSpaceBefore, 0, 0, 0, 30, 0, 0, 0},
      {ParagraphStep::LessSpaceBefore, 0, 0, 0, -20, 0, 0, 0},
      {ParagraphStep::MoreSpaceBefore, 0, 0, 0, -20, 0, 0, 340},
      {ParagraphStep::MoreSpaceBefore, 0, 0, 0, 100, 0, 0, 160},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << int(c.Kind) << " step " << c.Step);
    TEditFixtureDoc f = MakeDoc();
    TDoc& doc = *f.Doc;
    // The page width and margins are fixed here because the limit for the 100000 step is worked
    // out from them.
    doc.SectionsInOrder()[0]->PageFormat.PageWidth = 12240;
    doc.SectionsInOrder()[0]->PageFormat.LeftMargin = 1800;
    doc.SectionsInOrder()[0]->PageFormat.RightMargin = 1800;
    TParFormat& pf = doc.Paragraph(0).Format;
    SetParFormatField(pf, TParProp::FirstIndent, c.First);
    SetParFormatField(pf, TParProp::LeftIndent, c.Left);
    SetParFormatField(pf, TParProp::SpaceBefore, c.Before);
    const std::string before = DumpDocState(doc);
    TStepParagraphArgs a;
    a.Target = TFormatTarget::OfRange(0, 1, 0, 1);
    a.Kind = c.Kind;
    // The space-before kinds carry a step of 0 in the table; their amount comes from the
    // operation.
    a.Step = c.Step;
    PerformOperation(doc, OpCode::StepParagraphProperty, a);
    ExpectOneUndoableStep(doc, before, "format paragraph", [&] {
      EXPECT_EQ(ParProp(doc, 0, TParProp::FirstIndent), c.ExpFirst);
      EXPECT_EQ(ParProp(doc, 0, TParProp::LeftIndent), c.ExpLeft);
      EXPECT_EQ(ParProp(doc, 0, TParProp::SpaceBefore), c.ExpBefore);
    });
  }
}

TEST_F(FormattingOperationsTest, IndentStepsStopAtEachSectionsTextWidth) {
  TEditFixtureDoc f = MakeDoc();
  TDoc& doc = *f.Doc;
  for (TObjHandle h : {f.FirstSection, f.SecondSection}) {
    TPageFormat& pf = doc.SectionOf(h)->PageFormat;
    pf.PageWidth = 12240;
    // The wider left margin gives the second section a narrower text: 12240 - 2880 - 1440 = 7920,
    // against 9360 in the first.
    pf.LeftMargin = h == f.FirstSection ? 1440 : 2880;
    pf.RightMargin = 1440;
  }
  // Clears the hanging indent of paragraph 2, so all three start at 0 and only the limit decides
  // where they end.
  for (int32_t p = 0; p < 3; ++p) {
    SetParFormatField(doc.Paragraph(p).Format, TParProp::FirstIndent, 0);
    SetParFormatField(doc.Paragraph(p).Format, TParProp::LeftIndent, 0);
  }
  const std::string before = DumpDocState(doc);
  TStepParagraphArgs a;
  a.Target = TFormatTarget::OfRange(0, 0, 2, 0);
  a.Kind = ParagraphStep::LeftIndent;
  a.Step = 100000;
  PerformOperation(doc, OpCode::StepParagraphProperty, a);
  ExpectOneUndoableStep(doc, before, "format paragraph", [&] {
    EXPECT_EQ(ParProp(doc, 0, TParProp::LeftIndent), 12240 - 2 * 1440);
    EXPECT_EQ(ParProp(doc, 1, TParProp::LeftIndent), 12240 - 2 * 1440);
    // A single limit taken from the first section would push this paragraph 1440 twips past its
    // own text width.
    EXPECT_EQ(ParProp(doc, 2, TParProp::LeftIndent), 12240 - 2880 - 1440);
  });
}

TEST_F(FormattingOperationsTest, ListLevelStepTakesTheLevelsIndentsUnderTheNameLists) {
  TEditFixtureDoc f = MakeDoc();
  TDoc& doc = *f.Doc;
  TAutoList& list = *doc.List(f.List);
  // With several levels in use, the step can take level 1 from the list itself and needs no
  // gallery.
  list.SingleLevel = 0;
  SetParFormatField(list.Levels[1].LevelFormat, TParProp::FirstIndent, -360);
  SetParFormatField(list.Levels[1].LevelFormat, TParProp::LeftIndent, 1440);
  // Paragraph 2 joins the same list but is not in the target, so it shows that only the named
  // paragraph changes level.
  for (int32_t p : {0, 2}) SetParFormatField(doc.Paragraph(p).Format, TParProp::List, f.List);
  const std::string before = DumpDocState(doc);
  TStepParagraphArgs a;
  a.Target = TFormatTarget::OfRange(0, 0, 0, 0);
  // The direction is in the kind, so no step value is given. "Down" means deeper: the level number
  // rises from 0 to 1.
  a.Kind = ParagraphStep::ListLevelDown;
  PerformOperation(doc, OpCode::StepParagraphProperty, a);
  ExpectOneUndoableStep(doc, before, "Lists", [&] {
    EXPECT_EQ(ParProp(doc, 0, TParProp::ListLevel), 1);
    EXPECT_EQ(ParProp(doc, 0, TParProp::FirstIndent), -360);
    EXPECT_EQ(ParProp(doc, 0, TParProp::LeftIndent), 1440);
    EXPECT_EQ(ParProp(doc, 2, TParProp::ListLevel), 0);
  });
}

// A gallery of two multi-level definitions: all bullets, then all numbered (level 2
// starting at 5, so the test can tell where the levels came from).
std::vector<const TAutoList*> TwoListGallery() {
  // The gallery hands out bare pointers, so the lists are kept in a static that owns them and
  // outlives every caller.
  static const std::vector<std::unique_ptr<TAutoList>> lists = [] {
    std::vector<std::unique_ptr<TAutoList>> out;
    for (int32_t style : {NumberStyle::Bullet, NumberStyle::Decimal}) {
      auto list = NewAutoList();
      list->SingleLevel = 0;
      for (TListLevel& l : list->Levels) l.Style = style;
      list->Levels[2].Start = 5;
      out.push_back(std::move(list));
    }
    return out;
  }();
  return {lists[0].get(), lists[1].get()};
}

TEST_F(FormattingOperationsTest, ASingleLevelListGoingDeeperTakesTheGallerysDefinitionOfItsKind) {
  SetListGalleryProvider(TwoListGallery);
  TEditFixtureDoc f = MakeDoc();
  TDoc& doc = *f.Doc;
  TAutoList& list = *doc.List(f.List);
  list.SingleLevel = 1;
  // The decimal style is what selects the second gallery list; the bullet list comes first there,
  // so simply taking the first one would fail the style check below.
  list.Levels[0].Style = NumberStyle::Decimal;
  list.Levels[0].LevelText = u"Art. ";
  SetParFormatField(doc.Paragraph(2).Format, TParProp::List, f.List);
  const std::string before = DumpDocState(doc);
  TStepParagraphArgs a;
  a.Target = TFormatTarget::OfRange(2, 0, 2, 0);
  a.Kind = ParagraphStep::ListLevelDown;
  PerformOperation(doc, OpCode::StepParagraphProperty, a);
  ExpectOneUndoableStep(doc, before, "Lists", [&] {
    // The list is looked up again by the same handle: its definition is replaced in place, and the
    // paragraph keeps its list number.
    const TAutoList& now = *doc.List(f.List);
    EXPECT_FALSE(now.IsSingleLevel());
    EXPECT_EQ(now.Levels[0].LevelText, u"Art. ");  // its own level 0 stays
    EXPECT_EQ(now.Levels[2].Start, 5);
    EXPECT_EQ(now.Levels[2].Style, NumberStyle::Decimal);
    // Level n is indented by 720 + n * 360, so level 2 is at 1440 and the paragraph, now on level
    // 1, at 1080.
    EXPECT_EQ(GetParFormatField(now.Levels[2].LevelFormat, TParProp::LeftIndent), 720 + 2 * 360);
    EXPECT_EQ(ParProp(doc, 2, TParProp::ListLevel), 1);
    EXPECT_EQ(ParProp(doc, 2, TParProp::FirstIndent), -360);
    EXPECT_EQ(ParProp(doc, 2, TParProp::LeftIndent), 720 + 360);
  });
}

// Pages as a layout would count them, roughly: one page per 300 half-point units of text.
int32_t CountPagesBySize(TDoc& doc) {
  // Adds up length times size over all format runs, so smaller letters do lower the count. As an
  // example, 27 characters at size 24 make 648 and 1 + 2 = 3 pages; at size 22 they make 594 and
  // only 2.
  int64_t total = 0;
  for (int32_t p = 0; p < doc.MainParagraphCount(); ++p)
    ForEachFormatRun(doc.Paragraph(p), 0, doc.Paragraph(p).Length,
                     [&](int32_t a, int32_t b, const TCharFormat& f) { total += int64_t{b - a} * f[TCharProp::Size]; });
  return static_cast<int32_t>(1 + total / 300);
}

// A layout that always finds one page, counting how often it was run.
int gSinglePageLayouts = 0;
int32_t CountOnePage(TDoc&) {
  ++gSinglePageLayouts;
  return 1;
}

TEST_F(FormattingOperationsTest, ShrinkPageCountStepsSizesDownUntilAPageGoes) {
  auto boxes = std::make_unique<THeadlessMessageBoxes>();
  // The backend is handed over below, but the test still has to read the recorded messages. This
  // pointer holds good only as long as that backend stays installed.
  THeadlessMessageBoxes* shown = boxes.get();
  auto previous = InstallMessageBoxBackend(std::move(boxes));
  SetPageCounter(CountPagesBySize);
  {
    SCOPED_TRACE("shrinks");
    TEditFixtureDoc f = MakeDoc();
    TDoc& doc = *f.Doc;
    // Only part of a word is selected, yet the whole text has to shrink: the check below looks at
    // offset 0, which is outside the selection.
    doc.Selection().SetSingleRange(0, 1, 0, 3);
    // Counted before the operation, because the check compares with this number again after redo.
    const int32_t pages = CountPagesBySize(doc);
    const std::string before = DumpDocState(doc);
    PerformOperation(doc, OpCode::ShrinkPageCount);
    ExpectOneUndoableStep(doc, before, "shrink page count", [&] {
      EXPECT_EQ(CountPagesBySize(doc), pages - 1);
      EXPECT_LT(CharProp(doc, 0, 0, TCharProp::Size), 24);
    });
    EXPECT_TRUE(shown->Shown.empty());
    EXPECT_EQ(doc.Selection().GetRange(0).End.Offset, 3);  // the user's selection is back
  }
  {
    SCOPED_TRACE("already at the smallest size");
    TEditFixtureDoc f = MakeDoc();
    TDoc& doc = *f.Doc;
    // Every character, marks included, is made so small that stepping down cannot save a page. The
    // operation then has to leave the sizes alone and tell the user.
    for (int32_t p = 0; p < doc.MainParagraphCount(); ++p)
      PrepareChars(doc, p, 0, doc.Paragraph(p).Length, TCharProp::Size, 3);
    const std::string before = DumpDocState(doc);
    PerformOperation(doc, OpCode::ShrinkPageCount);
    EXPECT_TRUE(History(doc).List.empty());
    EXPECT_EQ(DumpDocState(doc), before);
    // The successful run above showed no message, so this one is the first in the list.
    ASSERT_EQ(shown->Shown.size(), 1u);
    EXPECT_EQ(shown->Shown[0].Text, "Cannot shrink page count.");
  }
  {
    // One page cannot become fewer: the sizes are not stepped down through a layout each.
    SCOPED_TRACE("a single page");
    // The message of the previous block is still recorded and would spoil the count below.
    shown->Shown.clear();
    SetPageCounter(CountOnePage);
    gSinglePageLayouts = 0;
    TEditFixtureDoc f = MakeDoc();
    TDoc& doc = *f.Doc;
    const std::string before = DumpDocState(doc);
    PerformOperation(doc, OpCode::ShrinkPageCount);
    // One layout finds the single page, and the operation must stop there.
    EXPECT_EQ(gSinglePageLayouts, 1);
    EXPECT_TRUE(History(doc).List.empty());
    EXPECT_EQ(DumpDocState(doc), before);
    ASSERT_EQ(shown->Shown.size(), 1u);
    EXPECT_EQ(shown->Shown[0].Text, "Cannot shrink page count.");
    // Puts back the counter that the test installed at its start.
    SetPageCounter(CountPagesBySize);
  }
  // Gives the earlier backend back. The recording one is gone after this, so the messages have to
  // be read before.
  InstallMessageBoxBackend(std::move(previous));
}

}  // namespace
}  // namespace qlx

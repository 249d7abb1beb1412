/*
 * Checks which character and paragraph formats the engine reports for ranges, for single positions
 * and for text about to be typed. Paragraphs are built from pieces of text and tags, where a tag
 * sets a property for the text after it or marks the start or end of an object. Positions count
 * characters and not tags, so in "ab1cd" position 3 lies after the "1" however many tags stand
 * there. The selection services and the mouse tool are state shared by the tests, and the fixture
 * resets them around each one.
 */
#include "engine/operations/formatting/InsertionFormat.h"

#include "engine/model/document/Doc.h"
#include "engine/model/document/EngineGlobals.h"
#include "engine/model/fields/Field.h"
#include "engine/operations/selection/SelectionModel.h"
#include "tests/engine/operations/SelectionTestSupport.h"
#include "tests/engine/operations/TableTestSupport.h"

#include <gtest/gtest.h>

namespace qlx {
namespace {

// Character properties serve directly as tag kinds, so these constants are used both to build tags
// and to index a format.
constexpr uint8_t kBold = static_cast<uint8_t>(TCharProp::Bold);
constexpr uint8_t kItalic = static_cast<uint8_t>(TCharProp::Italic);
constexpr uint8_t kScript = static_cast<uint8_t>(TCharProp::Script);
constexpr uint8_t kUnderline = static_cast<uint8_t>(TCharProp::Underline);
constexpr uint8_t kColor = static_cast<uint8_t>(TCharProp::Color);
constexpr uint8_t kFont = static_cast<uint8_t>(TCharProp::Font);
constexpr uint8_t kSize = static_cast<uint8_t>(TCharProp::Size);
constexpr uint8_t kHighlight = static_cast<uint8_t>(TCharProp::Highlight);

// Paragraph text from pieces: literal text, or a tag (kind, value).
struct TPiece {
  // A piece with any text counts as text and its Kind and Value are ignored; an empty Text makes
  // it a tag.
  std::u16string Text;
  uint8_t Kind = 0;
  int32_t Value = 0;
};
TPiece T(std::u16string text) { return TPiece{std::move(text)}; }
TPiece Tag(uint8_t kind, int32_t value) { return TPiece{u"", kind, value}; }
// Object marks and character properties end up in the same byte, which lets one list mix both.
TPiece Tag(TTagKind kind, int32_t value) { return Tag(static_cast<uint8_t>(kind), value); }

// Replaces the whole content of a paragraph. The objects named by its begin and end tags must
// already be in the document, since the tags carry their handles.
void Fill(TPar& par, const std::vector<TPiece>& pieces) {
  // Clearing also removes the paragraph mark, which is why one is appended again after the pieces.
  par.Text.Clear();
  par.Format = DefaultParFormat();
  for (const TPiece& p : pieces) {
    if (!p.Text.empty()) par.AppendText(p.Text);
    else par.AppendTag(p.Kind, p.Value);
  }
  par.AppendTag(TTagKind::Special, SpecialChar::ParagraphMark);
  // The length is counted only after the mark is in place, so that the mark is included.
  par.RecountLength();
  par.NormalizeTags();
}

class InsertionFormatTest : public testing::Test {
 protected:
  void SetUp() override {
    InitEngineGlobals(0x0409);
    // Replaced by fresh values so that nothing set by an earlier test reaches this one.
    SelectionServices() = TSelectionServices{};
    MouseToolState() = TMouseToolState{};
  }
  // The last test leaves a tool chosen, and this keeps it from affecting tests of other fixtures
  // in the same process.
  void TearDown() override { MouseToolState() = TMouseToolState{}; }

  // Hands the new object to the document and returns the handle that the begin and end tags need.
  TObjHandle AddObject(TDoc& doc, TRangeKind kind, uint8_t type = 0) {
    auto f = NewField(kind);
    f->Type = type;
    // A drop cap carries a record of its own besides the common fields, so it is created here
    // before the object is handed over.
    if (kind == TRangeKind::DropCap) f->DropCap = std::make_unique<TDropCap>();
    return doc.AddRangeObject(std::move(f));
  }
};

TEST_F(InsertionFormatTest, CommonCharacterFormat) {
  auto doc = test::MakeTextDoc({u"", u""});
  // "ab" bold, a tag setting bold again, "cd", then "ef" not bold; the second paragraph italic.
  Fill(doc->Paragraph(0), {Tag(kBold, 1), T(u"ab"), Tag(kBold, 1), T(u"cd"), Tag(kBold, 0), T(u"ef")});
  Fill(doc->Paragraph(1), {Tag(kItalic, 1), T(u"gh")});
  // A property on which the characters of the range disagree is expected as kUndefined32.
  struct TCase {
    const char* Name;
    TDocRange Range;
    int32_t Bold, Italic;
  };
  // The end of a range is exclusive. From 2 to 6 the first paragraph gives "cd" bold and "ef"
  // plain, so bold is undefined, while from 4 on only plain text is left and bold is 0 into the
  // next paragraph.
  const std::vector<TCase> cases = {
      {"bold set again stays bold", {{0, 0}, {0, 4}}, 1, 0},
      {"bold and plain are mixed", {{0, 2}, {0, 6}}, kUndefined32, 0},
      {"over two paragraphs", {{0, 2}, {1, 2}}, kUndefined32, kUndefined32},
      {"tags start afresh in each paragraph", {{0, 4}, {1, 2}}, 0, kUndefined32},
      {"the end paragraph up to the end only", {{1, 0}, {1, 1}}, 0, 1},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // The text is given either as a compound fragment or as a range, with null for the other.
    const TCharFormat f = GetCommonCharFormat(*doc, nullptr, &c.Range);
    EXPECT_EQ(f[TCharProp::Bold], c.Bold);
    EXPECT_EQ(f[TCharProp::Italic], c.Italic);
  }
  TCompoundFragment two;
  // The pieces are "ab", bold and not italic, and "gh", italic and not bold, so the two disagree
  // on both properties.
  two.SetSingleRange(0, 0, 0, 2);
  two.AppendRange(TDocRange{{1, 0}, {1, 2}});
  const TCharFormat f = GetCommonCharFormat(*doc, &two, nullptr);
  EXPECT_EQ(f[TCharProp::Bold], kUndefined32);
  EXPECT_EQ(f[TCharProp::Italic], kUndefined32);
}

TEST_F(InsertionFormatTest, CommonParagraphFormat) {
  auto doc = test::MakeTableDoc({{0, {1000, 2000}, {"a", "b"}}});  // 0 before; 1 a, 2 b, 3 row end; 4 after
  // Covers paragraph 3 alone, which ends the row and holds no cell text.
  const TDocRange rowEndOnly{{3, 0}, {3, 1}};
  EXPECT_TRUE(ParFormatsEqual(GetCommonParagraphFormat(*doc, nullptr, &rowEndOnly), DefaultParFormat()))
      << "end-of-row marks alone give the default";
  // Runs from cell "a" through the end of the row; both cells are at level 1, so the common level
  // stays defined.
  const TDocRange cells{{1, 0}, {3, 1}};
  EXPECT_EQ(GetParFormatField(GetCommonParagraphFormat(*doc, nullptr, &cells), TParProp::TableLevel), 1)
      << "the row-end paragraph does not count";
  // Joins the paragraph before the table with the first cell, whose table levels differ.
  const TDocRange mixed{{0, 0}, {1, 1}};
  EXPECT_TRUE(IsParFormatFieldUndefined(GetCommonParagraphFormat(*doc, nullptr, &mixed), static_cast<int>(TParProp::TableLevel)));
}

TEST_F(InsertionFormatTest, FormatAtTheEdgesOfObjects) {
  auto doc = test::MakeTextDoc({u"", u"", u"", u""});
  // The four objects are added before any paragraph is filled, because the tags need their
  // handles.
  const TObjHandle note = AddObject(*doc, TRangeKind::NoteReference);
  const TObjHandle link = AddObject(*doc, TRangeKind::Field, static_cast<uint8_t>(TFieldType::Hyperlink));
  const TObjHandle cap = AddObject(*doc, TRangeKind::DropCap);
  const TObjHandle symbol = AddObject(*doc, TRangeKind::Field, static_cast<uint8_t>(TFieldType::Symbol));
  // "ab1cd": the reference "1" superscript.
  Fill(doc->Paragraph(0), {T(u"ab"), Tag(TTagKind::RangeBegin, note), Tag(kScript, 1), T(u"1"), Tag(kScript, 0),
                           Tag(TTagKind::RangeEnd, note), T(u"cd")});
  // "go link x": the link underlined and red, its bold carried on.
  Fill(doc->Paragraph(1), {T(u"go "), Tag(TTagKind::RangeBegin, link), Tag(kUnderline, 1), Tag(kColor, 255), Tag(kBold, 1),
                           T(u"link"), Tag(TTagKind::RangeEnd, link), Tag(kUnderline, 0), Tag(kColor, static_cast<int32_t>(kColorAuto)),
                           Tag(kBold, 0), T(u" x")});
  // "Big": a dropped capital at 48 points.
  Fill(doc->Paragraph(2), {Tag(TTagKind::RangeBegin, cap), Tag(kSize, 96), T(u"B"), Tag(kSize, 20),
                           Tag(TTagKind::RangeEnd, cap), T(u"ig")});
  // "a" then a symbol field in font 7.
  Fill(doc->Paragraph(3), {T(u"a"), Tag(TTagKind::RangeBegin, symbol), Tag(kFont, 7), T(u"\u00B7"), Tag(kFont, 0),
                           Tag(TTagKind::RangeEnd, symbol), T(u"b")});

  // Value is what the edge rules give at Pos, and Plain is the format of the character just before
  // it.
  struct TCase {
    const char* Name;
    TDocPos Pos;
    uint8_t Prop;
    int32_t Value;
    int32_t Plain;  // without the edge rules
  };
  // In "go link x" position 7 follows the "k", which is underlined, red and bold. The edge rules
  // take underline and colour from before the link but leave bold at 1, and at position 5, inside
  // the link, they change nothing.
  const std::vector<TCase> cases = {
      {"after a note reference: not superscript", {0, 3}, kScript, 0, 1},
      {"after a hyperlink: the underline from before it", {1, 7}, kUnderline, 0, 1},
      {"after a hyperlink: the colour from before it", {1, 7}, kColor, DefaultCharFormat()[TCharProp::Color], 255},
      {"after a hyperlink: other properties stay", {1, 7}, kBold, 1, 1},
      {"inside a hyperlink nothing changes", {1, 5}, kUnderline, 1, 1},
      {"after a drop cap: the letter after it", {2, 1}, kSize, 20, 96},
      {"after a symbol: the text's font", {3, 2}, kFont, DefaultCharFormat()[TCharProp::Font], 7},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(GetCharFormatAtPos(*doc, c.Pos)[c.Prop], c.Value);
    // The cases share one document, so the flag is cleared again after the second reading;
    // otherwise the next case would start without the edge rules.
    doc->SetModeFlag(SelectionMode::NoEdgeRules, true);
    EXPECT_EQ(GetCharFormatAtPos(*doc, c.Pos)[c.Prop], c.Plain);
    doc->SetModeFlag(SelectionMode::NoEdgeRules, false);
  }
  // The range holds only the "b", so the first format is that of "b" and the second that of the
  // "1" after it.
  const auto [first, after] = GetRangeEdgeFormats(*doc, TDocRange{{0, 1}, {0, 2}});
  EXPECT_EQ(first[TCharProp::Script], 0);
  EXPECT_EQ(after[TCharProp::Script], 1) << "the character after the end, the reference";
}

TEST_F(InsertionFormatTest, InsertionStateAroundTheCaret) {
  auto doc = test::MakeTextDoc({u"", u"next"});
  const TObjHandle note = AddObject(*doc, TRangeKind::NoteReference);
  // "ab1cd" with "cd" highlighted yellow.
  Fill(doc->Paragraph(0), {T(u"ab"), Tag(TTagKind::RangeBegin, note), Tag(kScript, 1), T(u"1"), Tag(kScript, 0),
                           Tag(TTagKind::RangeEnd, note), Tag(kHighlight, 0xFFFF), T(u"cd")});
  // A reference into the document's own state, so each update below shows through it without
  // fetching it again.
  TInsertionState& ins = SelectionStateOf(*doc).Insertion;

  // The caret right after the reference's end mark: before and after without edge rules.
  doc->Caret = TDocPos{0, 3};
  // The caret was written directly, so the change is announced before the insertion format is
  // worked out.
  NotifySelectionChanged(*doc);
  UpdateInsertionFormat(*doc, doc->Caret, false);
  EXPECT_EQ(ins.Format[TCharProp::Script], 0) << "typing after a reference is not superscript";
  // Before keeps the superscript of the "1" although Format drops it, so the two must not be taken
  // for the same value.
  EXPECT_EQ(ins.Before[TCharProp::Script], 1);
  EXPECT_EQ(ins.After[TCharProp::Highlight], 0xFFFF);

  // A set typing highlight follows the character after the caret, and goes at the end.
  ins.TypingHighlight = 0x00FF00;
  UpdateInsertionFormat(*doc, doc->Caret, false);
  // The colour set by hand gives way to the highlight of the "c" that follows the caret.
  EXPECT_EQ(ins.TypingHighlight, 0xFFFFu);
  // Position 5 is the end of "ab1cd", with only the paragraph mark after it, and the typing
  // highlight falls back to kColorAuto.
  doc->Caret = TDocPos{0, 5};
  NotifySelectionChanged(*doc);
  UpdateInsertionFormat(*doc, doc->Caret, false);
  EXPECT_EQ(ins.TypingHighlight, kColorAuto);

  // With a selection: the format at its start; before it the default at a paragraph start.
  SetSelection(*doc, 0, 0, 0, 2, 0);
  UpdateInsertionFormat(*doc, doc->Caret, false);
  // The selection starts at position 0, where no character stands before it to take a format from.
  EXPECT_TRUE(CharFormatsEqual(ins.Before, DefaultCharFormat()));
  EXPECT_EQ(ins.TypingHighlight, kColorAuto) << "the selection's format has no highlight";
  SetSelection(*doc, 0, 3, 0, 4, 0);
  UpdateInsertionFormat(*doc, doc->Caret, false);
  // A bare caret at this same position 3 had a superscript Before; with a selection starting here,
  // Before equals Format.
  EXPECT_TRUE(CharFormatsEqual(ins.Before, ins.Format));
  EXPECT_EQ(ins.Format[TCharProp::Script], 0);
  EXPECT_EQ(ins.After[TCharProp::Highlight], 0xFFFF) << "after the range: its next character";
  EXPECT_EQ(ins.TypingHighlight, 0xFFFFu) << "the selection is all highlighted";

  // The Format Brush lays its defined properties over the insertion format.
  MouseToolState().Tool = TMouseTool::FormatBrush;
  // Undefined properties are left alone by the brush, so all are made undefined first and only
  // italic is then set. That is why bold stays 0 below.
  MakeCharFormatUndefined(MouseToolState().Brush);
  MouseToolState().Brush[TCharProp::Italic] = 1;
  // The position passed in is used here, not the caret, which still belongs to the selection in
  // the first paragraph. The text "next" is plain, so the italic can only come from the brush.
  UpdateInsertionFormat(*doc, TDocPos{1, 2}, true);
  EXPECT_EQ(ins.Format[TCharProp::Italic], 1);
  EXPECT_EQ(ins.Format[TCharProp::Bold], 0);
  MouseToolState().Tool = TMouseTool::Highlighter;
  MouseToolState().HighlightColor = 0x123456;
  UpdateInsertionFormat(*doc, TDocPos{1, 2}, true);
  // With the highlighter chosen its colour becomes the typing highlight, although the text at this
  // position has none.
  EXPECT_EQ(ins.TypingHighlight, 0x123456u);
}

}  // namespace
}  // namespace qlx

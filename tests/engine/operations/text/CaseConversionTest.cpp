/*
 * Checks the text conversion command in two uses: changing letter case, and retyping text as if
 * another keyboard layout had been active. Each test loads a short RTF document, fills
 * TConvertTextArgs with a target range and a mode, and runs the command through PerformOperation.
 * The results are read back as text, character formats and undo history, where a conversion has to
 * appear as one named step. The layout tests must install their layouts before converting, because
 * source and target are given as indexes into that list.
 */
#include "engine/operations/text/CaseConversion.h"

#include "engine/model/document/Doc.h"
#include "foundation/text/KeyboardLayouts.h"
#include "tests/engine/operations/EditingEngineTest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qlx {
namespace {

class CaseConversionTest : public test::TEditingEngineTest {};

TEST_F(CaseConversionTest, EachModeRewritesTheRangeAndUndoesAsOneStep) {
  struct TCase {
    const char* Text;
    uint8_t Mode;
    const char* Expected;
    const char* UndoName;
  };
  // Heading mode raises first letters and leaves the capitals of NASA alone. Sentence mode lowers
  // a text that is all capitals, but in mixed text it only raises the first letter, so World and
  // ME stay. The last case runs across a change to bold, so the range covers more than one format.
  const TCase cases[] = {
      {"the NASA report", CaseMode::Heading, "The NASA Report", "change case (heading)"},
      {"THIS IS LOUD.", CaseMode::Sentence, "This is loud.", "change case (sentence)"},
      {"hello World from ME", CaseMode::Sentence, "Hello World from ME", "change case (sentence)"},
      {"MiXeD words", CaseMode::Invert, "mIxEd WORDS", "invert case"},
      {"small", CaseMode::Upper, "SMALL", "upper case"},
      {"BIG {\\b Bold}", CaseMode::Lower, "big bold", "lower case"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Text);
    auto doc = LoadEditable(std::string("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\pard ") + c.Text +
                            "\\par\\pard next\\par}");
    const std::string before = test::DumpDocState(*doc);
    TConvertTextArgs a;
    // From the start to just after the first paragraph's mark: the mark stays.
    a.Target = TFormatTarget::OfRange(0, 0, 1, 0);
    a.Mode = c.Mode;
    ASSERT_TRUE(PerformOperation(*doc, OpCode::ConvertSelectedText, a));
    // StoryText shows a paragraph mark as "#", so this also proves that the mark inside the range
    // survived and that the second paragraph was not touched.
    EXPECT_EQ(StoryText(*doc, TStory::Main), std::string(c.Expected) + "#\nnext#\n");
    ASSERT_EQ(History(*doc).List.size(), 1u);
    EXPECT_EQ(UndoNameText(History(*doc).List[0]->UndoName), c.UndoName);
    test::ExpectUndoRedoTwice(*doc, before, test::TDumpScope::AllObjects);
  }
}

TEST_F(CaseConversionTest, FormattingStaysWhereItWas) {
  auto doc = LoadEditable("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\pard ab{\\b cd}ef\\par}");
  TConvertTextArgs a;
  // Offsets 0 to 6 cover the six letters without the paragraph mark. Bold lies on offsets 2 and 3,
  // and the checks at 1, 2 and 4 look at both of its borders.
  a.Target = TFormatTarget::OfRange(0, 0, 0, 6);
  a.Mode = CaseMode::Upper;
  ASSERT_TRUE(PerformOperation(*doc, OpCode::ConvertSelectedText, a));
  EXPECT_EQ(StoryText(*doc, TStory::Main), "ABCDEF#\n");
  EXPECT_EQ(doc->Paragraph(0).CharFormatAt(1)[TCharProp::Bold], 0);
  EXPECT_EQ(doc->Paragraph(0).CharFormatAt(2)[TCharProp::Bold], 1);
  EXPECT_EQ(doc->Paragraph(0).CharFormatAt(4)[TCharProp::Bold], 0);
}

// Text typed with the wrong keyboard layout becomes what the same keys give in the other
// layout, takes that layout's language, and converts back the other way.
class KeyboardLayoutConversionTest : public test::TEditingEngineTest {
 protected:
  // The installed layouts are shared by all documents, so they are emptied here to keep one test's
  // list from reaching the next.
  void TearDown() override {
    SetInstalledKeyboardLayouts({});
    test::TEditingEngineTest::TearDown();
  }
  static std::unique_ptr<TDoc> LoadText(const char* text) {
    return LoadEditable(std::string("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\pard ") + text + "\\par}");
  }
  static bool Convert(TDoc& doc, int32_t kind, int32_t source, int32_t target) {
    TConvertTextArgs a;
    // Length counts the paragraph mark, so subtracting 1 keeps the mark out of the conversion.
    a.Target = TFormatTarget::OfRange(0, 0, 0, doc.Paragraph(0).Length - 1);
    a.Mode = CaseMode::KeyboardLayouts;
    a.Layouts.Kind = kind;
    // For an explicit request these are positions in the installed list, not language identifiers:
    // 0 and 1 mean from the first layout to the second. The tests pass 0 and 0 with
    // CurrentToPrevious.
    a.Layouts.Source = source;
    a.Layouts.Target = target;
    return PerformOperation(doc, OpCode::ConvertSelectedText, a);
  }
};

TEST_F(KeyboardLayoutConversionTest, KeysGiveTheOtherLayoutsCharacters) {
  struct TCase {
    std::vector<uint16_t> Layouts;
    const char* Typed;
    std::u16string Expected;
    uint16_t Language;
  };
  const TCase cases[] = {
      // Shifted keys keep their Shift: "?" is Shift+"/", which gives "," in Russian.
      {{0x0409, 0x0419}, "Ghbdtn? vbh!", u"\u041f\u0440\u0438\u0432\u0435\u0442, \u043c\u0438\u0440!", 0x0419},
      {{0x0409, 0x0407}, "yebra;", u"zebra\u00f6", 0x0407},
      {{0x0409, 0x040C}, "qwerty", u"azerty", 0x040C},
      // A character no key of the source layout gives stays as it is.
      {{0x0409, 0x0408}, "abc \\'80", u"\u03b1\u03b2\u03c8 \u20ac", 0x0408},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Typed);
    SetInstalledKeyboardLayouts(c.Layouts);
    auto doc = LoadText(c.Typed);
    const std::string before = test::DumpDocState(*doc);
    ASSERT_TRUE(Convert(*doc, LayoutRequestKind::Explicit, 0, 1));
    const String text = doc->Paragraph(0).PlainText();
    // PlainText includes the paragraph mark, which is cut off before comparing.
    EXPECT_EQ(text.substr(0, text.size() - 1), c.Expected);
    EXPECT_EQ(doc->Paragraph(0).CharFormatAt(1)[TCharProp::Language], c.Language);
    ASSERT_EQ(History(*doc).List.size(), 1u);
    EXPECT_EQ(UndoNameText(History(*doc).List[0]->UndoName), "convert between keyboard layouts");
    test::ExpectUndoRedoTwice(*doc, before, test::TDumpScope::AllObjects);
    // And back: the current layout to the one before it, which is the first.
    ASSERT_TRUE(Convert(*doc, LayoutRequestKind::CurrentToPrevious, 0, 0));
    EXPECT_EQ(LayoutManager().CurrentIndex(), 0);
  }
}

TEST_F(KeyboardLayoutConversionTest, OneLayoutIsNotEnough) {
  SetInstalledKeyboardLayouts({0x0409, 0x0487});  // no layout serves the second (Kinyarwanda)
  auto doc = LoadText("text");
  const std::string before = test::DumpDocState(*doc);
  // The return value is left unchecked. What counts is that no undo step is recorded and the
  // document's dump stays the same.
  Convert(*doc, LayoutRequestKind::CurrentToPrevious, 0, 0);
  EXPECT_TRUE(History(*doc).List.empty());
  EXPECT_EQ(test::DumpDocState(*doc), before);
}

}  // namespace
}  // namespace qlx

/*
 * Tests setting a paragraph's outline level, which acts differently on body text and on built-in
 * headings. Body text gets the level in its own format, while a heading changes to the style for
 * that level. The steps in the test build on one another: the paragraph starts as Normal, is made
 * a heading by hand, moves to "heading 2" and finally returns to Normal.
 */
#include "engine/operations/objects/ContentsAndIndex.h"

#include "engine/model/document/Doc.h"
#include "engine/model/document/EngineGlobals.h"
#include "engine/model/formats/Style.h"
#include "engine/operations/undo/EditingStartup.h"
#include "engine/operations/undo/Operation.h"
#include "platform/Unicode.h"
#include "tests/engine/operations/OperationTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace qlx {
namespace {

class OutlineLevelTest : public testing::Test {
 protected:
  void SetUp() override {
    InitEngineGlobals(0x0409);
    RegisterEditingOperations();
    Doc = NewDoc();
    for (const auto& [name, id] : {std::pair{u"Normal", 0}, std::pair{u"heading 1", 1}}) {
      auto style = std::make_unique<TStyle>(&Doc->Styles);
      style->Name = name;
      style->StyleId = id;
      // Normal is added first, so index 0 is a valid base for "heading 1", which takes index 1.
      style->BasedOn = id == 0 ? kNoStyle : 0;
      // With the other properties undefined, the outline level set below is the only paragraph
      // property each style defines itself.
      MakeParFormatUndefined(style->ParFormat);
      MakeCharFormatUndefined(style->CharFormat);
      // Levels count from 0, so "heading 1" has level 0 and "heading 2" level 1; 9 means body
      // text.
      SetParFormatField(style->ParFormat, TParProp::OutlineLevel, id == 0 ? 9 : 0);
      Doc->Styles.AddStyle(std::move(style));
    }
    TPar& par = Doc->Paragraph(0);
    par.Format = DefaultParFormat();
    par.AppendText(u"Title");
    par.AppendTag(TTagKind::Special, SpecialChar::ParagraphMark);
    par.RecountLength();
    SetDocumentHasWindow(*Doc, true);
  }
  void TearDown() override {
    for (uint8_t code = 0; code < kOperationCodeCount; ++code) UnregisterOperation(code);
  }
  std::string StyleOf(int32_t p) {
    const TStyle* s = Doc->Styles.At(GetParFormatField(Doc->Paragraph(p).Format, TParProp::Style));
    return s ? platform::Utf16ToUtf8(s->Name) : "?";
  }
  // Reads the level stored in the paragraph itself, not the one its style gives.
  int32_t OwnLevel(int32_t p) { return GetParFormatField(Doc->Paragraph(p).Format, TParProp::OutlineLevel); }
  std::unique_ptr<TDoc> Doc;
};

TEST_F(OutlineLevelTest, BodyTextGetsALevelDirectlyAndHeadingsChangeTheirStyle) {
  // Body text: the level is set directly.
  BeginOperation(*Doc, 0);
  SetParagraphOutlineLevel(*Doc, 0, 0, 2);
  CommitOperation(*Doc, EndOperation(*Doc));
  EXPECT_EQ(OwnLevel(0), 2);
  EXPECT_EQ(StyleOf(0), "Normal");

  // A built-in heading moves to the heading style of the new level, made when missing.
  SetParFormatField(Doc->Paragraph(0).Format, TParProp::Style, 1);
  // Gives the heading a level of its own that differs from its style's 0, so the check for 1 below
  // shows that the operation updated it.
  SetParFormatField(Doc->Paragraph(0).Format, TParProp::OutlineLevel, 9);
  const std::string before = test::DumpDocState(*Doc);
  BeginOperation(*Doc, 0);
  SetParagraphOutlineLevel(*Doc, 0, 0, 1);
  CommitOperation(*Doc, EndOperation(*Doc));
  EXPECT_EQ(StyleOf(0), "heading 2");
  EXPECT_EQ(OwnLevel(0), 1) << "a level of its own follows the new style";
  // "heading 2" was not among the styles set up, so this checks that the newly made style carries
  // level 1 itself.
  EXPECT_EQ(GetParFormatField(Doc->Styles.At(GetParFormatField(Doc->Paragraph(0).Format, TParProp::Style))->ParFormat,
                              TParProp::OutlineLevel),
            1);
  UndoStep(*Doc, true);
  EXPECT_EQ(test::DumpDocState(*Doc), before);
  RedoStep(*Doc);
  EXPECT_EQ(StyleOf(0), "heading 2");

  // Back to body text: the heading gives way to Normal.
  BeginOperation(*Doc, 0);
  SetParagraphOutlineLevel(*Doc, 0, 0, 9);
  CommitOperation(*Doc, EndOperation(*Doc));
  EXPECT_EQ(StyleOf(0), "Normal");
}

}  // namespace
}  // namespace qlx

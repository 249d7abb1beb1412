/*
 * Types text into a one-paragraph document through the undoable typing operations and checks what
 * AutoCorrect makes of it, both in the text and in the character formats. The fixture sets up the
 * engine globals, operations and AutoCorrect before it makes the document, and takes them down
 * after the document is gone. Type() joins each correction to the keystroke that caused it, and
 * the undo tests rest on that.
 */
#include "proofing/autocorrect/AutocorrectEngine.h"

#include "engine/model/document/Doc.h"
#include "engine/model/document/EngineGlobals.h"
#include "engine/model/paragraphs/Par.h"
#include "engine/operations/formatting/InsertionFormat.h"
#include "engine/operations/text/TextBoundaries.h"
#include "engine/operations/text/TextEditing.h"
#include "engine/operations/text/Typing.h"
#include "engine/operations/undo/Operation.h"
#include "platform/Unicode.h"
#include "proofing/autocorrect/AutocorrectOptions.h"
#include "proofing/autocorrect/AutocorrectStartup.h"
#include "tests/engine/operations/SelectionTestSupport.h"

#include <gtest/gtest.h>

namespace qlx {
namespace {

class AutocorrectEngineTest : public testing::Test {
 protected:
  void SetUp() override {
    InitEngineGlobals(0x0409);
    RegisterTextEditingOperations();
    RegisterTypingOperations();
    test::InstallBoundaryStandIns();
    StartAutocorrect();
    // Set here so that no test depends on the default flags; the last test clears single rules
    // from this same value.
    SetAutocorrectFlags(0x1BFF);
    Doc = test::MakeTextDoc({u""});
    // Edits keep an undo history only in a document with a window, so each document made later in
    // a test needs this call too.
    SetDocumentHasWindow(*Doc, true);
  }
  void TearDown() override {
    // The document goes first, while the services and operations its edits used are still there.
    Doc.reset();
    StopAutocorrect();
    test::ClearBoundaryServices();
    for (uint8_t code : {OpCode::DeleteText, OpCode::ReplaceTextRange, OpCode::InsertFormattedText, OpCode::TypeText,
                         OpCode::AutoCorrectAfterTypedChar, OpCode::AutoCorrectAtPosition})
      UnregisterOperation(code);
  }

  // Types as the window does: each character one step, AutoCorrect after a word's end
  // chained to it.
  void Type(StringView text) {
    // For "teh " this makes four typing steps; only the space sets off a correction, which is
    // chained to the space's own step. One undo then takes back both and leaves "teh".
    for (char16_t c : text) {
      TTypeTextArgs args;
      args.Text = String(1, c);
      ASSERT_TRUE(PerformOperation(*Doc, OpCode::TypeText, args));
      if (!TriggersAutocorrect(c)) continue;
      TAutoCorrectTypedCharArgs correction;
      correction.Typed = c;
      correction.Pos = Doc->Caret;
      // A correction that changes nothing leaves the id as it was. Chaining even then would tie
      // the typed character to the one before it, and one undo would remove both.
      const uint32_t before = LastOperationId(*Doc);
      PerformOperation(*Doc, OpCode::AutoCorrectAfterTypedChar, correction);
      if (LastOperationId(*Doc) != before) ChainLastOperation(*Doc);
    }
  }
  String Text(int32_t par = 0) {
    String text = Doc->Paragraph(par).PlainText();
    if (!text.empty()) text.pop_back();  // the paragraph mark
    return text;
  }
  // The format is read at the position behind a character, so offset 0 asks at position 1 and gets
  // the first character's script: 1 for raised, 2 for lowered, 0 for neither.
  int32_t ScriptAt(int32_t offset) { return GetCharFormatInParagraph(*Doc, 0, offset + 1)[TCharProp::Script]; }

  std::unique_ptr<TDoc> Doc;
};

struct TTypedCase {
  const char16_t* Typed;
  const char16_t* Expected;
  const char16_t* AfterUndo;  // the last character and its correction undone as one step
};

// Only the last keystroke and its own correction are undone. In "it ends. next " the capital of
// "It" came with an earlier space and stays, while "Next" goes back to "next". In the quotes case
// the final space corrects nothing, so the undo removes just that space.
TEST_F(AutocorrectEngineTest, CorrectsTypedTextAndOneUndoGivesBackWhatWasTyped) {
  const TTypedCase cases[] = {
      {u"teh ", u"The ", u"teh"},                                   // replacement pair, then a capital
      {u"THis ", u"This ", u"THis"},                                // two initial capitals
      {u"it ends. next ", u"It ends. Next ", u"It ends. next"},      // sentence capitals
      {u"Mr. smith ", u"Mr. smith ", u"Mr. smith"},                  // an abbreviation starts no sentence
      {u"a (c)", u"A \u00A9", u"A (c"},                             // a key ending in punctuation
      {u"say \"hi\" ", u"Say \u201Chi\u201D ", u"Say \u201Chi\u201D"},  // curly quotes
      {u"in '99 ", u"In \u201999 ", u"In \u201899"},                     // an apostrophe before a year
      {u"GHz ", u"GHz ", u"GHz"},                                   // an exception is never corrected
      {u"http://x.org/a ", u"http://x.org/a ", u"http://x.org/a"},  // no capital after an address
  };
  for (const TTypedCase& c : cases) {
    SCOPED_TRACE(platform::Narrow(c.Typed));
    // A new document gives each case a sentence start and an undo history of its own.
    Doc = test::MakeTextDoc({u""});
    SetDocumentHasWindow(*Doc, true);
    Type(c.Typed);
    EXPECT_EQ(Text(), String(c.Expected));
    UndoStep(*Doc, false);
    EXPECT_EQ(Text(), String(c.AfterUndo));
  }
}

TEST_F(AutocorrectEngineTest, OneUndoRestoresTheWordAsTyped) {
  Type(u"so teh");
  Type(u" ");
  EXPECT_EQ(Text(), u"So the ");
  // The space and the change to "the" go together; "So" was corrected by the earlier space and
  // stays.
  UndoStep(*Doc, false);
  EXPECT_EQ(Text(), u"So teh");
  RedoStep(*Doc);
  EXPECT_EQ(Text(), u"So the ");
}

TEST_F(AutocorrectEngineTest, OrdinalSuffixesAndFractionsAreFormatted) {
  Type(u"the 21st and 11th, not 11st ");
  // Offsets are looked up in the corrected text, as a correction may change its length.
  const String text = Text();
  const auto at = [&](StringView s) { return static_cast<int32_t>(text.find(s)); };
  // In "21st" the "s" at offset 2 is raised and the "1" before it is not; "11st" is no valid
  // ordinal and stays plain.
  EXPECT_EQ(ScriptAt(at(u"21st") + 2), 1);
  EXPECT_EQ(ScriptAt(at(u"21st") + 1), 0);
  EXPECT_EQ(ScriptAt(at(u"11th") + 2), 1);
  EXPECT_EQ(ScriptAt(at(u"11st") + 2), 0);
  Doc = test::MakeTextDoc({u""});
  SetDocumentHasWindow(*Doc, true);
  Type(u"3/7 and 3/70 ");
  EXPECT_EQ(ScriptAt(0), 1);
  // Position 2 gives the format of the slash, which turns italic between the raised 3 and the
  // lowered 7.
  EXPECT_EQ(GetCharFormatInParagraph(*Doc, 0, 2)[TCharProp::Italic], 1);
  EXPECT_EQ(ScriptAt(2), 2);
  EXPECT_EQ(ScriptAt(static_cast<int32_t>(Text().find(u"3/70")) + 1), 0);
}

TEST_F(AutocorrectEngineTest, SwitchedOffRulesLeaveTheTextAlone) {
  // All three rules must be off: "teh" is both a replacement key and the start of a sentence, and
  // "THis" has two initial capitals.
  SetAutocorrectFlags(0x1BFF & ~(AcFlag::ReplaceText | AcFlag::CapitalizeSentences | AcFlag::TwoInitialCaps));
  Type(u"teh. THis ");
  EXPECT_EQ(Text(), u"teh. THis ");
}

}  // namespace
}  // namespace qlx

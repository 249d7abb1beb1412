#include "engine/operations/undo/LinkedSteps.h"

#include "engine/model/document/Doc.h"
#include "engine/operations/undo/Operation.h"
#include "engine/operations/text/TextEditing.h"
#include "engine/operations/text/Typing.h"
#include "tests/engine/operations/EditingEngineTest.h"

#include <gtest/gtest.h>

namespace qlx {
namespace {

class LinkedStepsTest : public test::TEditingEngineTest {
 protected:
  static void Type(TDoc& doc, const char16_t* text) {
    doc.Selection().Clear();
    doc.Caret = TDocPos{0, 0};
    TTypeTextArgs args;
    args.Text = text;
    ASSERT_TRUE(PerformOperation(doc, OpCode::TypeText, args));
  }
};

constexpr std::string_view kSource = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\pard source\\par}";
constexpr std::string_view kTarget = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\pard target\\par}";

// Text moved from one document into another: the deletion in the source and the insertion
// in the target are one action. Undo (and Redo) in either document takes the other along;
// once the other document was edited since, or is gone, its step stays as it is.
TEST_F(LinkedStepsTest, LinkedStepsOfTwoDocumentsUndoAndRedoTogether) {
  auto source = LoadEditable(kSource);
  auto target = LoadEditable(kTarget);
  Type(*target, u"moved ");
  TOperation* insertion = LastAppliedStep(*target);
  ASSERT_NE(insertion, nullptr);
  TDeleteTextArgs del;
  del.Start = TDocPos{0, 0};
  del.End = TDocPos{0, 3};
  ASSERT_TRUE(PerformOperation(*source, OpCode::DeleteText, del));
  LinkSteps(*LastAppliedStep(*source), *insertion);
  const auto texts = [&] { return StoryText(*source, TStory::Main) + "|" + StoryText(*target, TStory::Main); };
  const std::string done = "rce#\n|moved target#\n";
  const std::string undone = "source#\n|target#\n";
  ASSERT_EQ(texts(), done);

  TakeDocumentToActivate();
  UndoStep(*source, true);
  EXPECT_EQ(texts(), undone) << "undo in the source";
  // The window the user acted in is to come back to the front, once.
  EXPECT_EQ(TakeDocumentToActivate(), source.get());
  EXPECT_EQ(TakeDocumentToActivate(), nullptr);
  RedoStep(*source);
  EXPECT_EQ(texts(), done) << "redo in the source";
  EXPECT_EQ(TakeDocumentToActivate(), source.get());
  UndoStep(*target, true);
  EXPECT_EQ(texts(), undone) << "undo in the target";
  EXPECT_EQ(TakeDocumentToActivate(), target.get());
  RedoStep(*target);
  EXPECT_EQ(texts(), done) << "redo in the target";
  EXPECT_EQ(TakeDocumentToActivate(), target.get());

  // An edit in the target since: only the source's step goes back.
  Type(*target, u"x");
  UndoStep(*source, true);
  EXPECT_EQ(texts(), "source#\n|xmoved target#\n");
  RedoStep(*source);

  // The target closed: the source's steps go on alone.
  TakeDocumentToActivate();
  target.reset();
  UndoStep(*source, true);
  EXPECT_EQ(StoryText(*source, TStory::Main), "source#\n");
  EXPECT_EQ(TakeDocumentToActivate(), nullptr) << "nothing else went along";
}

}  // namespace
}  // namespace qlx

#include "engine/writers/saving/SafeCopies.h"

#include "engine/model/document/Doc.h"
#include "engine/model/document/EngineGlobals.h"
#include "engine/operations/undo/Operation.h"
#include "engine/operations/undo/OperationDispatcher.h"
#include "engine/operations/undo/SubOperation.h"
#include "engine/readers/plaintext/PlainTextReader.h"
#include "engine/writers/plaintext/PlainTextDocSource.h"
#include "engine/writers/rtf/RtfWriter.h"
#include "engine/writers/saving/SaveDispatcher.h"
#include "engine/writers/saving/WriteFaults.h"
#include "foundation/environment/FormatCodes.h"
#include "foundation/forms/MessageDialogs.h"
#include "platform/FileHandle.h"
#include "platform/Files.h"
#include "platform/Unicode.h"
#include "tests/support/ScriptedBoxes.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace qlx {
namespace {

struct TSafeCopyIndentArgs final : TOperationArgs {
  int32_t Indent = 0;
};

void IndentForSafeCopyTest(TDoc& doc, const TSafeCopyIndentArgs& a) {
  auto sub = std::make_unique<TFormatParsOperation>(doc);
  sub->Entries = {{0, {{static_cast<uint8_t>(TParProp::LeftIndent), a.Indent}}}};
  Execute(std::move(sub));
}

class SafeCopiesTest : public testing::Test {
 protected:
  void SetUp() override {
    InitEngineGlobals(0x0409);
    RegisterRtfWriter();
    RegisterOperation<TSafeCopyIndentArgs>(OpCode::FormatParagraphs, IndentForSafeCopyTest);
    Folder = platform::Utf8ToUtf16(test::MakeScratchFolder());
    SetSafeCopyFolderForTesting(Folder + u"/copies");
    ASSERT_TRUE(platform::CreateDirectories(Folder + u"/copies"));
    Path = Folder + u"/letter.txt";
    ASSERT_TRUE(platform::ReplaceFileAtomically(Path, "Dear friend"));
    Doc = NewDoc();
    ASSERT_TRUE(LoadPlainTextFromMemory(*Doc, "Dear friend", {}).Read.Ok);
    Doc->FileName = Path;
    Doc->Format = kFormatTxt;
    SetDocumentHasWindow(*Doc, true);
  }
  void TearDown() override {
    if (Doc) ReleaseSafeCopy(*Doc, TSafeCopyDisposal::Delete);
    Doc.reset();
    SetSafeCopyFolderForTesting({});
    UnregisterOperation(OpCode::FormatParagraphs);
  }
  void Edit(int32_t indent) {
    TSafeCopyIndentArgs a;
    a.Indent = indent;
    ASSERT_TRUE(PerformOperation(*Doc, OpCode::FormatParagraphs, a));
  }
  std::vector<std::string> CopiesOnDisk() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(platform::Utf16ToUtf8(Folder + u"/copies")))
      names.push_back(e.path().filename().string());
    return names;
  }

  String Folder, Path;
  std::unique_ptr<TDoc> Doc;
};

// The life of one document's safe copy: none while unchanged, one RTF copy naming the
// document and its format after an edit, none again until the next edit, and gone once the
// document is saved under its own name. The document's own file never changes.
TEST_F(SafeCopiesTest, WrittenWhenDueHeldWhileOpenAndDroppedAfterASave) {
  test::TScriptedBoxes boxes;
  EXPECT_EQ(WriteSafeCopy(*Doc), TSafeCopyResult::NotDue);
  EXPECT_TRUE(CopiesOnDisk().empty());

  Edit(360);
  ASSERT_EQ(WriteSafeCopy(*Doc), TSafeCopyResult::Written);
  ASSERT_EQ(CopiesOnDisk().size(), 1u);
  const String copy = SafeCopyFileOf(*Doc);
  const std::string rtf = platform::ReadWholeFile(copy).value_or("");
  EXPECT_EQ(rtf.rfind("{\\rtf1", 0), 0u);
  EXPECT_NE(rtf.find("{\\*\\autosavedorigname " + platform::Utf16ToUtf8(Path) + "}"), std::string::npos);
  EXPECT_NE(rtf.find("Dear friend"), std::string::npos);
  EXPECT_EQ(SafeCopyOriginalName(copy), Path);
  EXPECT_EQ(Doc->FileName, Path);
  EXPECT_EQ(platform::ReadWholeFile(Path).value_or(""), "Dear friend");
  // Held: another instance would neither offer nor delete it.
  EXPECT_TRUE(FindSafeCopies(Folder + u"/copies").empty());

  EXPECT_EQ(WriteSafeCopy(*Doc), TSafeCopyResult::NotDue);
  Edit(720);
  ASSERT_EQ(WriteSafeCopy(*Doc), TSafeCopyResult::Written);
  EXPECT_EQ(SafeCopyFileOf(*Doc), copy);  // the same file, rewritten
  EXPECT_EQ(CopiesOnDisk().size(), 1u);

  TDocSavingOptions saving;
  saving.Format = kFormatTxt;
  saving.Range = WholeMainStoryRange(*Doc);
  ASSERT_EQ(WriteDocument(*Doc, saving), 0);
  EXPECT_FALSE(HasSafeCopy(*Doc));
  EXPECT_TRUE(CopiesOnDisk().empty());
  EXPECT_TRUE(boxes.Boxes->Shown.empty());
}

// A first safe copy that cannot be written (the disk is full) leaves no ".qad" behind; an
// emergency copy is written for a modified document even when one is not due.
TEST_F(SafeCopiesTest, AFailedFirstCopyLeavesNothingAndAnEmergencyCopyIsAlwaysWritten) {
  Edit(360);
  {
    test::TScriptedBoxes boxes;
    boxes.Boxes->Script = {ModalResult::Cancel};
    TDiskFullStandIn full;
    full.Capacity = 10;
    TScopedDiskFullStandIn disk(full);
    EXPECT_EQ(WriteSafeCopy(*Doc), TSafeCopyResult::Failed);
    EXPECT_FALSE(HasSafeCopy(*Doc));
    EXPECT_TRUE(CopiesOnDisk().empty());
  }
  ASSERT_EQ(WriteSafeCopy(*Doc), TSafeCopyResult::Written);
  EXPECT_EQ(WriteSafeCopy(*Doc), TSafeCopyResult::NotDue);
  EXPECT_EQ(WriteSafeCopy(*Doc, TSafeCopyWhen::Emergency), TSafeCopyResult::Written);
  // Released with Keep (an emergency close), the copy stays and is offered.
  const String copy = SafeCopyFileOf(*Doc);
  ReleaseSafeCopy(*Doc, TSafeCopyDisposal::Keep);
  EXPECT_EQ(FindSafeCopies(Folder + u"/copies"), std::vector<String>{copy});
}

}  // namespace
}  // namespace qlx

/*
 * Shared parts of the editing tests' fixture: they load RTF text into a document that counts as
 * having a window, render a story as plain ASCII lines that can be compared, and after each test
 * take out the registered operations and the installed hooks, so that one test's registrations
 * don't reach the next.
 */
#include "tests/engine/operations/EditingEngineTest.h"

#include "engine/model/sections/SectionFormatting.h"
#include "engine/operations/formatting/FormattingOperations.h"
#include "engine/operations/text/PasteEngine.h"
#include "engine/operations/objects/ShapeEditing.h"
#include "engine/operations/undo/SubOperation.h"

namespace qlx::test {

void TEditingEngineTest::TearDown() {
  for (uint8_t code = 0; code < kOperationCodeCount; ++code) UnregisterOperation(code);
  SetStyleApplier(nullptr);
  SetStyleReapplier(nullptr);
  SetListRenumberer(nullptr);
  SetShapeEditing(nullptr);
  SetPasteClipboard(nullptr);
  SetSectionEditing(nullptr);
}

std::unique_ptr<TDoc> TEditingEngineTest::LoadEditable(std::string_view rtf) {
  TLoaded loaded = Load(rtf);
  EXPECT_TRUE(loaded.Result.Ok);
  SetDocumentHasWindow(*loaded.Doc, true);
  return std::move(loaded.Doc);
}

std::string TEditingEngineTest::StoryText(TDoc& doc, TStory story) {
  std::string out;
  for (int32_t p = doc.GetStoryStart(story); p <= doc.GetStoryEnd(story); ++p) {
    // Control characters show as '#', so a paragraph mark stays visible ("source#"); characters
    // from 128 up show as '?'.
    for (char16_t c : doc.Paragraph(p).PlainText()) out += c < 32 ? '#' : c < 128 ? static_cast<char>(c) : '?';
    out += '\n';
  }
  return out;
}

}  // namespace qlx::test

// A test base for the editing operations that take content from other documents: the
// engine's registries and the document loader as the program has them, every editing
// operation registered, and everything installed taken out again after each test.
#pragma once

#include "engine/model/document/Doc.h"
#include "engine/operations/undo/EditingStartup.h"
#include "engine/operations/undo/Operation.h"
#include "engine/operations/undo/OperationDispatcher.h"
#include "tests/engine/operations/OperationTestSupport.h"
#include "tests/engine/readers/RtfReaderTestSupport.h"

#include <memory>
#include <string>
#include <string_view>

namespace qlx::test {

class TEditingEngineTest : public RtfReaderTest {
 protected:
  void SetUp() override { RegisterEditingOperations(); }
  void TearDown() override;

  // A document with a window (so it keeps its history) loaded from RTF.
  static std::unique_ptr<TDoc> LoadEditable(std::string_view rtf);
  // The plain text of a story's paragraphs, one line each, object characters as '#'.
  static std::string StoryText(TDoc& doc, TStory story);
};

}  // namespace qlx::test

/*
 * Tests marking index entries, both for the occurrences of given texts and at the start of each
 * selected range. Each test builds a small document, performs the operation through the registered
 * operation table, then compares the XE fields found in the text with "paragraph.offset code"
 * strings. Undo and redo are run on the same document, so the history must hold just the steps
 * made so far.
 */
#include "engine/operations/objects/ContentsAndIndex.h"

#include "engine/model/document/Doc.h"
#include "engine/model/document/EngineGlobals.h"
#include "engine/model/fields/Field.h"
#include "engine/operations/undo/EditingStartup.h"
#include "engine/operations/undo/Operation.h"
#include "engine/operations/undo/OperationModes.h"
#include "engine/operations/objects/RangeObjects.h"
#include "platform/Unicode.h"
#include "tests/engine/operations/OperationTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qlx {
namespace {

// Paragraph 0 already exists in a new document, so the first text fills it. Later paragraphs are
// held by fresh until they are finished, then their ownership moves to the document.
std::unique_ptr<TDoc> MakeEntryDoc(const std::vector<std::u16string>& texts) {
  auto doc = NewDoc();
  for (std::size_t i = 0; i < texts.size(); ++i) {
    std::unique_ptr<TPar> fresh;
    TPar* par = i == 0 ? &doc->Paragraph(0) : (fresh = doc->CreatePar()).get();
    par->Format = DefaultParFormat();
    par->AppendText(texts[i]);
    par->AppendTag(TTagKind::Special, SpecialChar::ParagraphMark);
    par->RecountLength();
    if (fresh) doc->AppendParagraph(TStory::Main, std::move(fresh));
  }
  SetDocumentHasWindow(*doc, true);
  return doc;
}

// "paragraph.offset code" of every XE field in the text, in order.
std::vector<std::string> Entries(TDoc& doc) {
  std::vector<std::string> out;
  // Rescans the marks first, so the offsets read below match the text after an operation, an undo
  // or a redo.
  UpdateRangeObjects(doc);
  for (TObjHandle h : CollectIndexEntries(doc, false)) {
    const TDocRange r = FieldRange(doc, h);
    out.push_back(std::to_string(r.Start.Par) + "." + std::to_string(r.Start.Offset) + " " +
                  platform::Utf16ToUtf8(doc.RangeObjectOf(h)->Code));
  }
  return out;
}

class IndexEntriesTest : public testing::Test {
 protected:
  void SetUp() override {
    InitEngineGlobals(0x0409);
    RegisterEditingOperations();
  }
  void TearDown() override {
    for (uint8_t code = 0; code < kOperationCodeCount; ++code) UnregisterOperation(code);
  }
};

TEST_F(IndexEntriesTest, MarkAllTakesTheFirstWholeWordOccurrenceOfEachParagraphOnce) {
  auto doc = MakeEntryDoc({u"cats and cat", u"bobcat cat", u"no match", u"cat"});
  const std::string before = test::DumpDocState(*doc);
  TMarkAllIndexEntriesArgs a;
  a.Texts = {u"cat"};
  a.Codes = {u"XE \"cat\""};
  // In "cats and cat" the whole word starts at offset 9, and in "bobcat cat" at 7, after six
  // letters and a space.
  PerformOperation(*doc, OpCode::MarkAllIndexEntries, a);
  // "cats" and "bobcat" are not the word; the paragraph holding only the word has it before its mark.
  EXPECT_EQ(Entries(*doc), (std::vector<std::string>{"0.9 XE \"cat\"", "1.7 XE \"cat\"", "3.0 XE \"cat\""}));
  EXPECT_EQ(UndoNameText(History(*doc).List.back()->UndoName), "index");
  // Marking again finds the entries already there.
  PerformOperation(*doc, OpCode::MarkAllIndexEntries, a);
  EXPECT_EQ(Entries(*doc).size(), 3u);
  // The second run adds no undo step, so the single undo below takes away all three entries.
  EXPECT_EQ(History(*doc).List.size(), 1u);
  UndoStep(*doc, true);
  EXPECT_TRUE(Entries(*doc).empty());
  // The paragraphs are back byte for byte (the fields stay known to the redo record).
  const std::string now = test::DumpDocState(*doc);
  // Only the part of the dump ahead of "sect: " is compared, since what follows may differ after
  // an undo.
  EXPECT_EQ(now.substr(0, now.find("sect: ")), before.substr(0, before.find("sect: ")));
}

TEST_F(IndexEntriesTest, MarkingPutsAnEntryAtEachSelectedRangeStart) {
  auto doc = MakeEntryDoc({u"alpha beta", u"gamma"});
  doc->Selection().SetSingleRange(0, 6, 0, 10);
  doc->Selection().AppendRange(TDocRange{{1, 0}, {1, 5}});
  const std::string before = test::DumpDocState(*doc);
  TMarkIndexEntryArgs a;
  a.Code = u"XE \"greek\"";
  PerformOperation(*doc, OpCode::MarkIndexEntry, a);
  // The first range covers "beta", offsets 6 to 10, so its entry sits at 0.6; the second starts
  // paragraph 1.
  EXPECT_EQ(Entries(*doc), (std::vector<std::string>{"0.6 XE \"greek\"", "1.0 XE \"greek\""}));
  // Zero-length: the text is unchanged.
  String t = doc->Paragraph(0).PlainText();
  EXPECT_EQ(platform::Utf16ToUtf8(t), std::string("alpha beta") + '\x02');
  UndoStep(*doc, true);
  EXPECT_TRUE(Entries(*doc).empty());
  RedoStep(*doc);
  EXPECT_EQ(Entries(*doc).size(), 2u);
}

}  // namespace
}  // namespace qlx

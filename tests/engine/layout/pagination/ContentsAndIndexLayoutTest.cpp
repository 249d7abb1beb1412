#include "engine/operations/objects/ContentsAndIndex.h"

#include "engine/layout/pagination/DocLayout.h"
#include "engine/layout/pagination/LayoutFieldPages.h"
#include "engine/layout/pagination/LayoutStartup.h"
#include "engine/layout/pagination/PageList.h"
#include "engine/model/document/EngineGlobals.h"
#include "engine/model/fields/Field.h"
#include "engine/model/fields/FieldCodes.h"
#include "engine/model/formats/Style.h"
#include "engine/operations/undo/EditingStartup.h"
#include "engine/operations/undo/Operation.h"
#include "engine/operations/undo/OperationModes.h"
#include "engine/operations/formatting/ParagraphCommands.h"
#include "engine/operations/objects/RangeObjects.h"
#include "platform/Unicode.h"
#include "tests/engine/layout/LayoutTestSupport.h"
#include "tests/engine/operations/OperationTestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace qlx::test {
namespace {

std::string GenU8(const String& s) { return platform::Utf16ToUtf8(s); }

// A multi-page document (five lines a page, ten characters a line): a first paragraph where
// the table or index goes, then chapters of a heading and a long body. The body paragraphs
// carry index entries.
class ContentsAndIndexLayoutTest : public PageLayoutTest {
 protected:
  void SetUp() override {
    InitEngineGlobals(0x0409);
    PageLayoutTest::SetUp();
    RegisterEditingOperations();
    // As in the program: after every step the layout lays the changed paragraphs out again.
    SetPostActionsHandler(&LayoutPostActionsHandler());
    for (const auto& [name, id] : {std::pair{u"Normal", 0}, std::pair{u"heading 1", 1}, std::pair{u"heading 2", 2}}) {
      auto style = std::make_unique<TStyle>(&Doc->Styles);
      style->Name = name;
      style->StyleId = id;
      style->BasedOn = Doc->Styles.Count() == 0 ? kNoStyle : 0;
      MakeParFormatUndefined(style->ParFormat);
      MakeCharFormatUndefined(style->CharFormat);
      SetParFormatField(style->ParFormat, TParProp::OutlineLevel, 9);
      if (id > 0) SetParFormatField(style->ParFormat, TParProp::OutlineLevel, id - 1);
      Doc->Styles.AddStyle(std::move(style));
    }
    AddText(u"Start", 0);
    for (const auto& [heading, level] : {std::pair{u"Mammals", 1}, std::pair{u"Bears", 2}, std::pair{u"Birds", 1},
                                         std::pair{u"Owls\tat night", 2}}) {
      Headings.push_back(AddText(heading, level));
      Bodies.push_back(AddParagraph(4));
    }
    AddText(u"", 0);
    // Index entries: "bears" twice (two pages), a sub-entry, and one in the last chapter.
    AddEntry(Bodies[0], 3, u"XE \"mammals:bears\"");
    AddEntry(Bodies[1], 2, u"XE \"mammals:bears\"");
    AddEntry(Bodies[1], 5, u"XE \"mammals:bears:brown bear\"");
    AddEntry(Bodies[3], 1, u"XE \"owls\" \\b");
    AddEntry(Bodies[2], 4, u"XE \"Birds\"");
    SetDocumentHasWindow(*Doc, true);
    Fields = std::make_unique<TLayoutFieldContext>(*Doc);
    Paginate();
  }
  void TearDown() override {
    Fields.reset();
    SetPostActionsHandler(nullptr);
    for (uint8_t code = 0; code < kOperationCodeCount; ++code) UnregisterOperation(code);
    PageLayoutTest::TearDown();
  }

  int32_t AddText(StringView text, int32_t headingLevel) {
    auto par = Doc->CreatePar();
    par->Format = DefaultParFormat();
    SetParFormatField(par->Format, TParProp::Shading, static_cast<int32_t>(kColorAuto));
    SetParFormatField(par->Format, TParProp::Style, headingLevel);
    std::u16string run;
    for (char16_t c : text) {
      if (c != u'\t') {
        run += c;
        continue;
      }
      par->AppendText(run);
      run.clear();
      par->AppendTag(TTagKind::Special, SpecialChar::Tab);
    }
    par->AppendText(run);
    par->AppendTag(TTagKind::Special, SpecialChar::ParagraphMark);
    par->RecountLength();
    return Doc->AppendParagraph(TStory::Main, std::move(par)).GetIndex();
  }
  void AddEntry(int32_t par, int32_t offset, StringView code) {
    auto field = NewFieldOfType(static_cast<uint8_t>(TFieldType::IndexEntry));
    field->Code = String(code);
    const TObjHandle h = Doc->AddRangeObject(std::move(field));
    InsertRangeObject(*Doc, h, TDocPos{par, offset}, TDocPos{par, offset});
  }

  // The page the layout shows a position on, counted from 1.
  int32_t PageShown(const TDocPos& pos) {
    TLayoutPageInfo pages(*Doc);
    return pages.PageOfPos(pos) + 1;
  }
  std::string ParText(int32_t p) {
    String t = Doc->Paragraph(p).PlainText();
    t.pop_back();
    return GenU8(t);
  }
  // A field of the type whose marks begin in the paragraph (objects out of the text do not count).
  TField* FieldOfTypeIn(int32_t par, TFieldType type) {
    UpdateRangeObjects(*Doc);
    std::vector<TField*> found;
    CollectFieldsInRange(*Doc, nullptr, TDocRange{TDocPos{par, 0}, TDocPos{par, Doc->Paragraph(par).Length}}, found,
                         static_cast<uint8_t>(type), static_cast<int>(TRangeKind::Field));
    for (TField* f : found)
      if (f->Range.Start.Par == par) return f;
    return nullptr;
  }
  std::string StyleName(int32_t p) {
    const TStyle* s = Doc->Styles.At(GetParFormatField(Doc->Paragraph(p).Format, TParProp::Style));
    return s ? GenU8(s->Name) : "?";
  }
  // The dump without the range-object lines: a generated field that Undo took out of the
  // text stays known to the redo record.
  std::string StateWithoutObjects() {
    const std::string dump = DumpDocState(*Doc);
    std::string out;
    std::size_t from = 0;
    while (from < dump.size()) {
      std::size_t to = dump.find('\n', from);
      if (to == std::string::npos) to = dump.size();
      if (dump.compare(from, 7, "field: ") != 0) out += dump.substr(from, to - from) + '\n';
      from = to + 1;
    }
    return out;
  }

  std::vector<int32_t> Headings;
  std::vector<int32_t> Bodies;
  std::unique_ptr<TLayoutFieldContext> Fields;
};

TEST_F(ContentsAndIndexLayoutTest, TheTableOfContentsLinksEveryHeadingWithThePageTheLayoutShowsIt) {
  Doc->Caret = TDocPos{0, 0};
  const std::string before = StateWithoutObjects();
  TTableOfContentsArgs args;
  args.Context = &Fields->Context;
  ASSERT_TRUE(PerformOperation(*Doc, OpCode::GenerateTableOfContents, args));
  Paginate();
  const int32_t n = static_cast<int32_t>(Headings.size());
  const std::vector<std::string> texts = {"Mammals", "Bears", "Birds", "Owls at night"};
  const std::vector<std::string> styles = {"TOC 1", "TOC 2", "TOC 1", "TOC 2"};
  // The entries stand where the caret was; every heading moved down by their number.
  for (int32_t i = 0; i < n; ++i) {
    SCOPED_TRACE(texts[static_cast<std::size_t>(i)]);
    const int32_t entry = i;
    const int32_t heading = Headings[static_cast<std::size_t>(i)] + n;
    EXPECT_EQ(StyleName(entry), styles[static_cast<std::size_t>(i)]);
    TField* link = FieldOfTypeIn(entry, TFieldType::Hyperlink);
    TField* pageRef = FieldOfTypeIn(entry, TFieldType::PageRef);
    ASSERT_NE(link, nullptr);
    ASSERT_NE(pageRef, nullptr);
    // The link and the page reference name the bookmark over the heading.
    const THyperlink target = ParseHyperlinkFieldCode(link->Code);
    TField* mark = FindBookmarkByName(*Doc, target.Bookmark);
    ASSERT_NE(mark, nullptr);
    EXPECT_EQ(FieldRange(*Doc, Doc->HandleOf(mark)).Start.Par, heading);
    EXPECT_NE(GenU8(pageRef->Code).find(GenU8(target.Bookmark)), std::string::npos);
    // The number shown is the page the layout put the heading on (after the table moved it).
    const std::string number = std::to_string(PageShown(TDocPos{heading, 0}));
    EXPECT_EQ(ParText(entry), texts[static_cast<std::size_t>(i)] + "\t" + number);
  }
  // The headings really are spread over several pages.
  EXPECT_LT(PageShown(TDocPos{Headings[0] + n, 0}), PageShown(TDocPos{Headings[3] + n, 0}));
  TField* toc = FieldOfTypeIn(0, TFieldType::Toc);
  ASSERT_NE(toc, nullptr);
  EXPECT_EQ(FieldRange(*Doc, Doc->HandleOf(toc)).End.Par, n - 1);
  EXPECT_NE(FindBookmarkByName(*Doc, u"_Table_Of_Contents"), nullptr);

  // One step under "Table Of Contents" (the page-number update chained to it).
  const std::string after = StateWithoutObjects();
  EXPECT_EQ(UndoNameText(History(*Doc).List.back()->UndoName), "Table Of Contents");
  UndoStep(*Doc, true);
  EXPECT_EQ(StateWithoutObjects(), before);
  RedoStep(*Doc);
  EXPECT_EQ(StateWithoutObjects(), after);

  // Generating again with the caret inside replaces the table instead of adding one.
  Doc->Caret = TDocPos{1, 0};
  ASSERT_TRUE(PerformOperation(*Doc, OpCode::GenerateTableOfContents, args));
  Paginate();
  EXPECT_EQ(ParText(n), "Start");
  EXPECT_EQ(FieldOfTypeIn(n, TFieldType::Toc), nullptr);
  EXPECT_EQ(ParText(3), "Owls at night\t" + std::to_string(PageShown(TDocPos{Headings[3] + n, 0})));

  // Deactivating leaves the text and takes the fields away.
  Doc->Caret = TDocPos{1, 0};
  const std::string active = DumpDocState(*Doc);
  ASSERT_TRUE(PerformOperation(*Doc, OpCode::DeactivateTableOfContents));
  EXPECT_EQ(UndoNameText(History(*Doc).List.back()->UndoName), "remove fields");
  EXPECT_EQ(FieldOfTypeIn(0, TFieldType::Toc), nullptr);
  EXPECT_EQ(FieldOfTypeIn(1, TFieldType::PageRef), nullptr);
  EXPECT_EQ(FieldOfTypeIn(1, TFieldType::Hyperlink), nullptr);
  EXPECT_EQ(ParText(0).rfind("Mammals\t", 0), 0u);
  ExpectUndoRedoRoundTrip(*Doc, active);
}

// TOC styles: those a formats template has replace the document's own, then the template
// of the document's format fills in what is still missing, and the rest come from the
// defaults, each level indented 240 twips more than the one above (copying its formats).
TEST_F(ContentsAndIndexLayoutTest, ContentsStylesComeFromTheTemplatesBeforeTheDefaults) {
  auto addStyle = [](TStyleList& styles, const char16_t* name, int32_t id, int32_t left, bool bold) {
    auto style = std::make_unique<TStyle>(&styles);
    style->Name = name;
    style->DisplayName = name;
    style->StyleId = id;
    style->BasedOn = styles.Count() == 0 ? kNoStyle : 0;
    MakeParFormatUndefined(style->ParFormat);
    MakeCharFormatUndefined(style->CharFormat);
    if (left != kUndefined32) SetParFormatField(style->ParFormat, TParProp::LeftIndent, left);
    if (bold) style->CharFormat[TCharProp::Bold] = 1;
    styles.AddStyle(std::move(style));
  };
  std::unique_ptr<TDoc> formatTemplate = NewDoc();
  addStyle(formatTemplate->Styles, u"Normal", 0, kUndefined32, false);
  addStyle(formatTemplate->Styles, u"TOC 1", 19, 300, true);
  std::unique_ptr<TDoc> fancy = NewDoc();
  addStyle(fancy->Styles, u"Normal", 0, kUndefined32, false);
  addStyle(fancy->Styles, u"TOC 1", 19, 900, false);
  auto leftOf = [&](const char16_t* name) {
    const int32_t index = Doc->Styles.IndexOfStyleName(name);
    return index < 0 ? -1 : GetParFormatField(Doc->Styles[index].ParFormat, TParProp::LeftIndent);
  };
  auto boldOf = [&](const char16_t* name) {
    const int32_t index = Doc->Styles.IndexOfStyleName(name);
    return index >= 0 && Doc->Styles[index].CharFormat[TCharProp::Bold] == 1;
  };
  struct TCase {
    const char* Name;
    bool Templates;       // the template source is installed
    int32_t OwnToc1;      // the document's own TOC 1 indent; kUndefined32: none
    const char16_t* FormatsFrom;
    std::array<int32_t, 3> Lefts;  // TOC 1 to TOC 3
    bool Bold;
  };
  const TCase cases[] = {
      {"defaults only", false, kUndefined32, u"", {0, 240, 480}, false},
      {"the format's template", true, kUndefined32, u"", {300, 540, 780}, true},
      {"the document's own stays", true, 50, u"", {50, 290, 530}, false},
      {"the formats template replaces it", true, 50, u"Fancy", {900, 1140, 1380}, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    std::vector<String> asked;
    if (c.Templates)
      SetTemplateStyleSource([&](TDoc&, const String& name, const std::function<void(const TDoc&)>& use) {
        asked.push_back(name);
        if (name.empty()) use(*formatTemplate);
        if (name == u"Fancy") use(*fancy);
      });
    if (c.OwnToc1 != kUndefined32) addStyle(Doc->Styles, u"TOC 1", 19, c.OwnToc1, false);
    const std::string before = StateWithoutObjects();
    Doc->Caret = TDocPos{0, 0};
    TTableOfContentsArgs args;
    args.Context = &Fields->Context;
    args.FormatsTemplate = c.FormatsFrom;
    ASSERT_TRUE(PerformOperation(*Doc, OpCode::GenerateTableOfContents, args));
    SetTemplateStyleSource(nullptr);
    EXPECT_EQ(leftOf(u"TOC 1"), c.Lefts[0]);
    EXPECT_EQ(leftOf(u"TOC 2"), c.Lefts[1]);
    EXPECT_EQ(leftOf(u"TOC 3"), c.Lefts[2]);
    EXPECT_EQ(boldOf(u"TOC 2"), c.Bold);
    EXPECT_GE(Doc->Styles.IndexOfStyleName(u"TOC Title"), 0);
    EXPECT_EQ(StyleName(0), "TOC 1");
    if (c.Templates) { EXPECT_EQ(asked.size(), c.FormatsFrom[0] != 0 ? 2u : 1u); }
    UndoStep(*Doc, true);
    EXPECT_EQ(StateWithoutObjects(), before);
    if (c.OwnToc1 != kUndefined32) Doc->Styles.DeleteStyle(Doc->Styles.IndexOfStyleName(u"TOC 1"));
  }
}

TEST_F(ContentsAndIndexLayoutTest, TheIndexListsEntriesInOrderWithThePagesTheLayoutShowsThem) {
  const int32_t last = Doc->ParagraphCount() - 1;
  Doc->Caret = TDocPos{last, 0};
  const std::string before = StateWithoutObjects();
  TIndexArgs args;
  args.Code = u"INDEX \\h";
  args.Context = &Fields->Context;
  ASSERT_TRUE(PerformOperation(*Doc, OpCode::GenerateIndex, args));
  Paginate();
  auto page = [&](int32_t body, int32_t offset) { return std::to_string(PageShown(TDocPos{body, offset})); };
  // Pages from the layout: the two "bears" entries lie in different chapters; "owls" is bold.
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"B", "Index Heading"},
      {"Birds, " + page(Bodies[2], 4), "Index 1"},
      {"M", "Index Heading"},
      {"mammals", "Index 1"},
      {"bears, " + page(Bodies[0], 3) + ", " + page(Bodies[1], 2), "Index 2"},
      {"brown bear, " + page(Bodies[1], 5), "Index 3"},
      {"O", "Index Heading"},
      {"owls, " + page(Bodies[3], 1), "Index 1"},
  };
  ASSERT_NE(page(Bodies[0], 3), page(Bodies[1], 2));
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(ParText(last + static_cast<int32_t>(i)), expected[i].first);
    EXPECT_EQ(StyleName(last + static_cast<int32_t>(i)), expected[i].second);
  }
  const int32_t owls = last + 7;
  const int32_t number = static_cast<int32_t>(Doc->Paragraph(owls).Length) - 2;
  EXPECT_EQ(Doc->Paragraph(owls).CharFormatAt(number)[TCharProp::Bold], 1);
  EXPECT_EQ(Doc->Paragraph(owls).CharFormatAt(0)[TCharProp::Bold], 0);
  TField* index = FieldOfTypeIn(last, TFieldType::Index);
  ASSERT_NE(index, nullptr);
  EXPECT_EQ(GenU8(index->Code), "INDEX \\h");

  const std::string after = StateWithoutObjects();
  EXPECT_EQ(UndoNameText(History(*Doc).List.back()->UndoName), "index");
  UndoStep(*Doc, true);
  EXPECT_EQ(StateWithoutObjects(), before);
  RedoStep(*Doc);
  EXPECT_EQ(StateWithoutObjects(), after);
}

// Run-in: a main entry's sub-entries share its paragraph, each with its own references; an
// accented entry files under its base letter's heading.
TEST_F(ContentsAndIndexLayoutTest, RunInSubEntriesShareTheirMainEntrysLine) {
  AddEntry(Bodies[2], 6, u"XE \"\u00C9mus\"");
  Paginate();
  const int32_t last = Doc->ParagraphCount() - 1;
  Doc->Caret = TDocPos{last, 0};
  TIndexArgs args;
  args.Code = u"INDEX \\r \\h";
  args.Context = &Fields->Context;
  ASSERT_TRUE(PerformOperation(*Doc, OpCode::GenerateIndex, args));
  Paginate();
  auto page = [&](int32_t body, int32_t offset) { return std::to_string(PageShown(TDocPos{body, offset})); };
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"B", "Index Heading"},
      {"Birds, " + page(Bodies[2], 4), "Index 1"},
      {"E", "Index Heading"},
      {"\u00C9mus, " + page(Bodies[2], 6), "Index 1"},
      {"M", "Index Heading"},
      {"mammals: bears, " + page(Bodies[0], 3) + ", " + page(Bodies[1], 2) + "; bears; brown bear, " +
           page(Bodies[1], 5),
       "Index 1"},
      {"O", "Index Heading"},
      {"owls, " + page(Bodies[3], 1), "Index 1"},
  };
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(ParText(last + static_cast<int32_t>(i)), expected[i].first);
    EXPECT_EQ(StyleName(last + static_cast<int32_t>(i)), expected[i].second);
  }
  EXPECT_EQ(Doc->Styles.IndexOfStyleName(u"Index 2"), -1);
}

TEST_F(ContentsAndIndexLayoutTest, AnIndexBeforeItsEntriesIsGeneratedAgainWhenItMovesThem) {
  // At the start, the index pushes every entry down a page or more: the second generation
  // in the same step shows the pages where the entries end up.
  Doc->Caret = TDocPos{0, 0};
  TIndexArgs args;
  args.Code = u"INDEX";
  args.Context = &Fields->Context;
  ASSERT_TRUE(PerformOperation(*Doc, OpCode::GenerateIndex, args));
  Paginate();
  int32_t birds = -1;
  for (int32_t p = 0; p < 8; ++p)
    if (ParText(p).rfind("Birds, ", 0) == 0) birds = p;
  ASSERT_GE(birds, 0);
  UpdateRangeObjects(*Doc);
  TDocPos entry{};
  for (TObjHandle h : CollectIndexEntries(*Doc, false))
    if (GenU8(Doc->RangeObjectOf(h)->Code) == "XE \"Birds\"") entry = FieldRange(*Doc, h).Start;
  EXPECT_EQ(ParText(birds), "Birds, " + std::to_string(PageShown(entry)));
  // Undo takes every generation of the step away at once.
  UndoStep(*Doc, true);
  EXPECT_EQ(ParText(0), "Start");
}

// An index in columns is a continuous section of its own between two breaks. Generating it
// again (twice) replaces it together with its breaks: the document keeps exactly the
// sections and paragraphs of the first generation.
TEST_F(ContentsAndIndexLayoutTest, AnIndexInColumnsIsASectionOfItsOwnAndRegeneratesCleanly) {
  const int32_t last = Doc->ParagraphCount() - 1;
  Doc->Caret = TDocPos{last, 0};
  const std::string before = StateWithoutObjects();
  const std::size_t sectionsBefore = Doc->SectionsInOrder().size();
  auto sectionBreaks = [&] {
    std::vector<int32_t> out;
    for (int32_t p = 0; p < Doc->MainParagraphCount(); ++p)
      if (Doc->Paragraph(p).GetSectionBreak() != kNoObject) out.push_back(p);
    return out;
  };
  const std::size_t breaksBefore = sectionBreaks().size();
  std::string firstText;
  for (int generation = 0; generation < 3; ++generation) {
    SCOPED_TRACE(generation);
    TIndexArgs args;
    args.Code = generation == 0 ? String(u"INDEX \\c \"2\" \\h") : String();
    args.Context = &Fields->Context;
    ASSERT_TRUE(PerformOperation(*Doc, OpCode::GenerateIndex, args));
    Paginate();
    const std::vector<int32_t> breaks = sectionBreaks();
    ASSERT_EQ(breaks.size(), breaksBefore + 2);
    EXPECT_EQ(Doc->SectionsInOrder().size(), sectionsBefore + 2);
    const int32_t opening = breaks[breaks.size() - 2], closing = breaks.back();
    EXPECT_EQ(opening, last);
    // The text before ends its section continuously; the index section has two equal columns.
    const TSection* beforeIndex = Doc->GetSectionOfParagraph(opening);
    const TSection* index = Doc->GetSectionOfParagraph(opening + 1);
    ASSERT_NE(beforeIndex, nullptr);
    ASSERT_NE(index, nullptr);
    EXPECT_EQ(beforeIndex->Columns.BreakKind, SectionBreak::Continuous);
    EXPECT_EQ(beforeIndex->Columns.ColumnCount, 1);
    EXPECT_EQ(index->Columns.ColumnCount, 2);
    EXPECT_EQ(index->Columns.EqualColumns, 1);
    EXPECT_EQ(Doc->GetSectionOfParagraph(closing), index);
    EXPECT_EQ(ParText(opening + 1), "B");
    EXPECT_EQ(StyleName(closing), "Normal");
    // The index field covers the breaks; the paragraph after it is the old last one.
    TField* field = FieldOfTypeIn(opening, TFieldType::Index);
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->Range.End.Par, closing);
    EXPECT_EQ(closing + 2, Doc->MainParagraphCount());
    std::string text;
    for (int32_t p = opening; p < Doc->MainParagraphCount(); ++p) text += ParText(p) + "|";
    if (generation == 0) firstText = text;
    EXPECT_EQ(text, firstText);
  }
  // Each generation is one step: three undos give the document back.
  for (int i = 0; i < 3; ++i) UndoStep(*Doc, true);
  EXPECT_EQ(StateWithoutObjects(), before);
}

}  // namespace
}  // namespace qlx::test

namespace qlx::test {
namespace {

class SplitParagraphsLayoutTest : public PageLayoutTest {
 protected:
  void SetUp() override {
    InitEngineGlobals(0x0409);
    PageLayoutTest::SetUp();
    RegisterEditingOperations();
    SetPostActionsHandler(&LayoutPostActionsHandler());
    SetLineStartsProvider(LaidOutLineStarts);
  }
  void TearDown() override {
    SetLineStartsProvider(nullptr);
    SetPostActionsHandler(nullptr);
    for (uint8_t code = 0; code < kOperationCodeCount; ++code) UnregisterOperation(code);
    PageLayoutTest::TearDown();
  }
};

TEST_F(SplitParagraphsLayoutTest, EveryLaidOutLineBecomesAParagraph) {
  // Ten characters a line: three lines, then one.
  const int32_t three = AddParagraph(3);
  const int32_t one = AddParagraph(1);
  SetDocumentHasWindow(*Doc, true);
  Paginate();
  ASSERT_EQ(Doc->Paragraph(three).Lines.size(), 3u);
  const std::string before = DumpDocState(*Doc);
  TParagraphSpanArgs a;
  a.First = three;
  a.Last = one;
  ASSERT_TRUE(PerformOperation(*Doc, OpCode::SplitParagraphs, a));
  EXPECT_EQ(UndoNameText(History(*Doc).List.back()->UndoName), "split paragraphs");
  ASSERT_EQ(Doc->ParagraphCount(), 4);
  for (int32_t p = 0; p < 3; ++p) EXPECT_EQ(Doc->Paragraph(p).Length, 10 + (p == 2 ? 0 : 1)) << p;
  ExpectUndoRedoRoundTrip(*Doc, before);

  // A paragraph of one line records nothing.
  UndoStep(*Doc, true);
  Paginate();
  a.First = a.Last = one;
  PerformOperation(*Doc, OpCode::SplitParagraphs, a);
  EXPECT_EQ(Doc->ModeFlag(OpMode::LastOperationRecorded), 0);
}

}  // namespace
}  // namespace qlx::test

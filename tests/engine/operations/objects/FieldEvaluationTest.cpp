/*
 * Checks how field results are computed, written into the text and undone. The fixture writes
 * paragraphs, range tags and old results straight into a new document, and a context supplies a
 * fixed clock, fixed outside values and, where a test sets it, a page list. EvaluateField yields a
 * value without touching the text, UpdateFields also writes results, and AutoUpdateFields first
 * decides whether an update is due. Tests that go through PerformOperation call
 * RegisterFieldOperations beforehand, and TearDown removes the handlers again. Tests that undo
 * give the document a window first, then compare state dumps or field texts.
 */
#include "engine/operations/objects/FieldEvaluation.h"

#include "engine/model/document/Doc.h"
#include "engine/model/document/EngineGlobals.h"
#include "engine/model/fields/Field.h"
#include "engine/model/paragraphs/TaggedText.h"
#include "engine/operations/undo/Operation.h"
#include "engine/operations/objects/RangeObjects.h"
#include "foundation/text/DateTimeFormatting.h"
#include "platform/Unicode.h"
#include "tests/engine/operations/OperationTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qlx {
namespace {

std::string Utf8(const String& s) { return platform::Utf16ToUtf8(s); }

// A fixed clock and fixed outside values, so results do not depend on the machine.
class TFixedSources final : public IFieldSources {
 public:
  // The date and time expectations below follow from this moment: 14 December 2026 is a Monday,
  // and the one-digit hour, minute and second show whether "HH:mm:ss" pads with zeros.
  platform::TLocalDateTime Now() const override {
    platform::TLocalDateTime t;
    t.Year = 2026;
    t.Month = 12;
    t.Day = 14;
    t.Hour = 9;
    t.Minute = 5;
    t.Second = 7;
    return t;
  }
  String UserName() const override { return u"Operator"; }
  // Day and month are both below ten, so "d/M/yy" must give "4/7/25" without padding.
  double PrintDate() const override {
    platform::TLocalDateTime t;
    t.Year = 2025;
    t.Month = 7;
    t.Day = 4;
    return SerialFromDateTime(t);
  }
  // Chosen so that the size switches have to cut off a fraction: 3000000 / 1024 is about 2929.7
  // and shows as 2929, and 3000000 / 1048576 is about 2.86 and shows as 2.
  std::optional<uint64_t> FileSize(const TDoc&) const override { return 3000000; }
  void CountWordsAndCharacters(TDoc&, int32_t& words, int32_t& characters) const override {
    words = 42;
    characters = 314;
  }
};

class FieldEvaluationTest : public testing::Test {
 protected:
  // Context keeps a plain pointer to Sources, which works because both are members of the same
  // fixture. A second call replaces the document but leaves First as it is, so a test that starts
  // over must set First itself.
  void SetUp() override {
    InitEngineGlobals(0x0409);
    Doc = NewDoc();
    // TITLE, SUBJECT, KEYWORDS and COMMENTS read the document's own properties.
    Doc->Title = u"Annual report";
    Doc->Keywords = u"One\rTwo";
    Context.Sources = &Sources;
  }
  // Handlers are registered outside the fixture object, so they are taken out for the whole code
  // range, whether or not the test registered some.
  void TearDown() override {
    for (uint8_t code = 0; code < kOperationCodeCount; ++code) UnregisterOperation(code);
  }

  // A new document already has one main paragraph. The first call for the main story fills that
  // one instead of appending, so paragraph numbers in the tests start at 0 with the first text
  // written. Calls for other stories append and leave First alone.
  TPar& NewPar(TStory story) {
    if (First && story == TStory::Main) {
      First = false;
      TPar& p = Doc->Paragraph(0);
      p.Format = DefaultParFormat();
      return p;
    }
    auto par = Doc->CreatePar();
    par->Format = DefaultParFormat();
    return Doc->AppendParagraph(story, std::move(par));
  }
  // Closes a paragraph with either a section break or an ordinary paragraph mark. Call it last,
  // after the text and tags are in.
  static void EndPar(TPar& p, TObjHandle sectionBreak = kNoObject) {
    if (sectionBreak != kNoObject)
      p.AppendTag(TTagKind::SectionBreak, sectionBreak);
    else
      p.AppendTag(TTagKind::Special, SpecialChar::ParagraphMark);
    // The text was appended piece by piece, so the length is counted again here; tests use it as
    // an end offset.
    p.RecountLength();
  }
  // Appends a field with its stored old result to the paragraph.
  TObjHandle AppendField(TPar& p, uint8_t type, StringView code, StringView oldResult) {
    auto field = NewFieldOfType(type);
    field->Code = String(code);
    field->StoredResult = String(oldResult);
    // The document takes over the object, and the handle it returns is what the two tags below
    // carry. The object therefore has to be added before its marks are written.
    const TObjHandle h = Doc->AddRangeObject(std::move(field));
    // The begin and end tags hold the same handle and enclose the old result. The field code is
    // kept in the object and does not appear in the paragraph text.
    p.AppendTag(TTagKind::RangeBegin, h);
    p.AppendText(oldResult);
    p.AppendTag(TTagKind::RangeEnd, h);
    return h;
  }
  TObjHandle FieldPar(TStory story, uint8_t type, StringView code, StringView oldResult) {
    TPar& p = NewPar(story);
    const TObjHandle h = AppendField(p, type, code, oldResult);
    EndPar(p);
    return h;
  }
  // A bookmark is marked in the same way as a field, with a pair of tags around its text, but it
  // has no stored result.
  TObjHandle BookmarkPar(StringView name, StringView text) {
    TPar& p = NewPar(TStory::Main);
    const TObjHandle h = Doc->AddRangeObject(NewBookmark(name));
    p.AppendTag(TTagKind::RangeBegin, h);
    p.AppendText(text);
    p.AppendTag(TTagKind::RangeEnd, h);
    EndPar(p);
    return h;
  }
  // Reads what now stands between the field's marks, so it shows whether a result really reached
  // the text, not just what was evaluated.
  std::string TextOf(TObjHandle field) { return Utf8(CurrentFieldText(*Doc, FieldRange(*Doc, field))); }
  void AddStyles() {
    for (const char16_t* name : {u"Normal", u"Heading 1", u"Quote"}) {
      auto style = std::make_unique<TStyle>(&Doc->Styles);
      style->Name = name;
      // The first style has no base and the later ones build on index 0. "Heading 1" gets index 1,
      // the number the heading paragraph uses further down.
      style->BasedOn = Doc->Styles.Count() == 0 ? kNoStyle : 0;
      Doc->Styles.AddStyle(std::move(style));
    }
  }

  std::unique_ptr<TDoc> Doc;
  // True until the document's own first paragraph has been used by NewPar.
  bool First = true;
  TFixedSources Sources;
  TFieldContext Context;
};

// Two sections over five pages: the first holds pages 1-2, the second restarts at 5 and
// holds pages 3-5 in upper-case Roman numerals. Pages begin at paragraphs 0, 1, 2, 3, 4.
struct TPagedDoc {
  // Holds "X" at first, which is shorter than the new result "VII" and so forces a rewrite of
  // another length.
  TObjHandle PageField = kNoObject;       // "PAGE" on the second section's third page
  // Its old text "xyz" is as long as the new result "vii", which allows replacement in place.
  TObjHandle RomanPageField = kNoObject;  // "PAGE \* roman" there
  int32_t HeaderPar = 0;
  TObjHandle Header[4]{};                 // PAGE, NUMPAGES, SECTION, SECTIONPAGES
};

class PagedFieldsTest : public FieldEvaluationTest {
 protected:
  // Writes six main paragraphs: four of plain text, one with the two page fields and a closing
  // one. The fifth page starts at paragraph 4 and so also holds paragraph 5. The header paragraph
  // comes last, in its own story.
  TPagedDoc Build() {
    TPagedDoc d;
    const TObjHandle first = Doc->HandleOf(Doc->SectionsInOrder()[0]);
    const TObjHandle second = Doc->AddSection();
    for (int i = 0; i < 4; ++i) {
      TPar& p = NewPar(TStory::Main);
      p.AppendText(u"page text");
      // The break that ends the first section sits at the end of paragraph 1, so that section
      // covers paragraphs 0 and 1 and the second begins at paragraph 2.
      EndPar(p, i == 1 ? first : kNoObject);
    }
    TPar& p = NewPar(TStory::Main);
    d.PageField = AppendField(p, 33, u"PAGE", u"X");
    p.AppendText(u" ");
    d.RomanPageField = AppendField(p, 33, u"PAGE \\* roman", u"xyz");
    EndPar(p);
    TPar& last = NewPar(TStory::Main);
    last.AppendText(u"end");
    EndPar(last);
    // The break was written as a bare tag, so the bounds are marked stale by hand before they are
    // computed again.
    Doc->MarkSectionBoundsStale();
    Doc->UpdateSectionBounds();
    TSection& s2 = *Doc->SectionOf(second);
    s2.PageNumberStart = 5;
    s2.PageNumberFormat = PageNumberStyle::UpperRoman;

    TPar& header = NewPar(TStory::HeadersFooters);
    const std::pair<uint8_t, const char16_t*> kinds[] = {
        {33, u"PAGE"}, {26, u"NUMPAGES"}, {65, u"SECTION"}, {66, u"SECTIONPAGES"}};
    for (int i = 0; i < 4; ++i) {
      if (i > 0) header.AppendText(u" ");
      d.Header[i] = AppendField(header, kinds[i].first, kinds[i].second, u"0");
    }
    EndPar(header);
    // Asked for once the header paragraph exists, as the position depends on how many paragraphs
    // the story order puts before it.
    d.HeaderPar = Doc->GetStoryStart(TStory::HeadersFooters);
    return d;
  }
  TStandInPageList Pages{{0, 1, 2, 3, 4}};
};

TEST_F(PagedFieldsTest, HeaderFieldsShowEachPagesNumbersAndCounts) {
  const TPagedDoc d = Build();
  Context.Pages = &Pages;
  // Taken after Build, when the main paragraphs are in place.
  Pages.MainParagraphs = Doc->MainParagraphCount();

  Doc->SetModeFlag(FieldMode::NeedsFieldUpdate, true);
  ASSERT_EQ(AutoUpdateFields(*Doc, true, Context), TAutoUpdateOutcome::Updated);
  EXPECT_EQ(Context.Cached.Pages, 5);
  // Pages 1 and 2 belong to the first section and pages 3 to 5 to the second.
  EXPECT_EQ(Context.Cached.SectionPages, (std::vector<int32_t>{2, 3}));
  EXPECT_EQ(Pages.Repaginations, 1);
  EXPECT_EQ(Doc->ModeFlag(FieldMode::NeedsFieldUpdate), 0);

  // In order: page number, pages in the document, section number, pages in the section. The second
  // section restarts at 5 in Roman numerals, so the third page shows V. The format applies to the
  // page number alone; the counts stay in Arabic digits.
  const char* expected[] = {"1 5 1 2", "2 5 1 2", "V 5 2 3", "VI 5 2 3", "VII 5 2 3"};
  TDocRange header;
  for (int32_t page = 0; page < 5; ++page) {
    SCOPED_TRACE(page);
    // The range is made anew for each page because results change in width, for example from "2"
    // to "V" to "VI", and the paragraph length with them.
    MakeRange(d.HeaderPar, 0, d.HeaderPar, Doc->Paragraph(d.HeaderPar).Length, header);
    UpdateHeaderFooterFieldsForPage(*Doc, header, page, Context);
    EXPECT_EQ(TextOf(d.Header[0]) + " " + TextOf(d.Header[1]) + " " + TextOf(d.Header[2]) + " " + TextOf(d.Header[3]),
              expected[page]);
    // The flag must be off again after each page, or later evaluations would still run as if a
    // page were being painted.
    EXPECT_EQ(Doc->ModeFlag(FieldMode::PaintingPage), 0);
  }
}

TEST_F(PagedFieldsTest, PageFieldUpdateIsOneUndoableStep) {
  const TPagedDoc d = Build();
  Context.Pages = &Pages;
  Pages.MainParagraphs = Doc->MainParagraphCount();
  RegisterFieldOperations();
  SetDocumentHasWindow(*Doc, true);
  Doc->Caret = {4, 5};  // "X xyz|": behind both fields
  // Dumped after the caret is set, so the comparison after Undo starts from the finished setup.
  const std::string before = test::DumpDocState(*Doc);

  TFieldUpdateReport report;
  TUpdateFieldsArgs args;
  args.Context = &Context;
  args.Report = &report;
  ASSERT_TRUE(PerformOperation(*Doc, OpCode::UpdateFields, args));
  // The section restarts at 5 on page 3, so its third page shows 7.
  EXPECT_EQ(TextOf(d.PageField), "VII");
  EXPECT_EQ(TextOf(d.RomanPageField), "vii");  // same length: replaced in place
  EXPECT_EQ(Doc->Caret.Par, 4);
  // "X xyz" has 5 characters and "VII vii" has 7. The first result grows by two and the second
  // keeps its length, so the caret moves from 5 to 7.
  EXPECT_EQ(Doc->Caret.Offset, 7) << "the caret keeps its place behind the longer result";
  const std::string after = test::DumpDocState(*Doc);

  UndoStep(*Doc, true);
  EXPECT_EQ(test::DumpDocState(*Doc), before);
  EXPECT_EQ(TextOf(d.PageField), "X");
  RedoStep(*Doc);
  // Redo must lead to the same state as the first run, with both fields rewritten in one step.
  EXPECT_EQ(test::DumpDocState(*Doc), after);
  EXPECT_EQ(TextOf(d.RomanPageField), "vii");
}

TEST_F(PagedFieldsTest, WithoutPageInformationPageFieldsKeepTheirResultsAndSaySo) {
  const TPagedDoc d = Build();
  // Context.Pages is not set in this test, so the page number cannot be worked out and the old "X"
  // has to stay.
  const TFieldUpdateReport report = UpdateFields(*Doc, nullptr, nullptr, StandardUpdateSet(), Context);
  EXPECT_EQ(TextOf(d.PageField), "X");
  // Without this flag the test would also pass if the report had no entry for the field.
  bool found = false;
  for (const TFieldOutcome& o : report)
    if (o.Field == d.PageField) {
      found = true;
      EXPECT_EQ(o.Status, TFieldResultStatus::NeedsPageInfo);
      EXPECT_FALSE(o.Rewritten);
    }
  EXPECT_TRUE(found);
}

struct TKindCase {
  uint8_t Type;
  const char16_t* Code;
  const char* Expected;
};

TEST_F(FieldEvaluationTest, EveryKindEvaluatedHereGivesItsResult) {
  AddStyles();
  Doc->Author = u"Anna";
  Doc->FileName = u"/home/u/report.rtf";
  platform::TLocalDateTime created;
  created.Year = 2020;
  created.Month = 2;
  created.Day = 29;
  Doc->CreationTime = SerialFromDateTime(created);
  {
    // The heading fills paragraph 0, ahead of the fields. That is why "PAGEREF top \p" gives
    // "above" and why STYLEREF finds its text when looking for the style.
    TPar& heading = NewPar(TStory::Main);
    SetParFormatField(heading.Format, TParProp::Style, 1);
    const TObjHandle top = Doc->AddRangeObject(NewBookmark(u"top"));
    heading.AppendTag(TTagKind::RangeBegin, top);
    heading.AppendText(u"Introduction");
    heading.AppendTag(TTagKind::RangeEnd, top);
    EndPar(heading);
  }
  // The fields become one paragraph each, in this order, and the results are matched by index.
  // Missing values are covered too: an empty property gives "(None)", while a missing bookmark or
  // style gives a text that depends on the field kind.
  const std::vector<TKindCase> cases = {
      {31, u"DATE \\@ \"dd.MM.yyyy\"", "14.12.2026"},
      {31, u"DATE \\@ \"dddd, MMMM d, yyyy\"", "Monday, December 14, 2026"},
      {32, u"TIME \\@ \"HH:mm:ss\"", "09:05:07"},
      {21, u"CREATEDATE \\@ \"yyyy-MM-dd\"", "2020-02-29"},
      {22, u"SAVEDATE \\@ \"yyyy\"", "(None)"},  // never saved
      {23, u"PRINTDATE \\@ \"d/M/yy\"", "4/7/25"},
      {15, u"TITLE", "Annual report"},
      {15, u"TITLE \\* Upper", "ANNUAL REPORT"},
      {16, u"SUBJECT", "(None)"},
      {18, u"KEYWORDS", "One"},  // cut before the carriage return
      {17, u"AUTHOR \\* Lower", "anna"},
      {20, u"LASTSAVEDBY", "Anna"},  // nobody saved it yet: the author
      {29, u"FILENAME", "report.rtf"},
      {29, u"FILENAME \\p", "/home/u/report.rtf"},
      {69, u"FILESIZE", "3000000"},
      {69, u"FILESIZE \\k", "2929"},
      {69, u"FILESIZE \\m", "2"},
      {27, u"NUMWORDS", "42"},
      {28, u"NUMCHARS \\* ROMAN", "CCCXIV"},
      {65, u"SECTION", "1"},
      {10, u"STYLEREF \"Heading 1\"", "Introduction"},
      {10, u"STYLEREF Quote", "No paragraph with style \"Quote\" could be found!"},
      {10, u"STYLEREF \"Heading 1\" \\n", "The closest paragraph with style \"Heading 1\" doesn't include numbering!"},
      {37, u"PAGEREF missing", "?"},
      {37, u"PAGEREF top \\p", "above"},
      {37, u"PAGEREF near \\p", "below"},
      {37, u"PAGEREF far \\p", "on page 2"},
      {37, u"PAGEREF far \\* alphabetic", "b"},
      {72, u"NOTEREF nowhere", "Note reference not found!"},
      {24, u"REVNUM", "(None)"},  // known to no evaluator here: empty
  };
  std::vector<TObjHandle> fields;
  for (const TKindCase& c : cases) fields.push_back(FieldPar(TStory::Main, c.Type, c.Code, u"old"));
  const TObjHandle toc = FieldPar(TStory::Main, 13, u"TOC \\o \"1-3\"", u"stored contents");
  // "near" and "far" are added after the fields, so they lie below them. "near" shares their page
  // and gives "below"; "far" is on another page and gives the page instead.
  BookmarkPar(u"near", u"below the fields");
  BookmarkPar(u"far", u"on the next page");
  // The second page starts at the last main paragraph, the one with "far". The index is therefore
  // taken after the paragraphs have been added; page 2 then reads "b" in the alphabetic format.
  TStandInPageList pages({0, Doc->MainParagraphCount() - 1});
  pages.MainParagraphs = Doc->MainParagraphCount();
  Context.Pages = &pages;

  TFieldTypeSet types = StandardUpdateSet();
  // REVNUM and the table of contents are named here so that the update takes them in. The first
  // has its text replaced by "(None)", while the second keeps its stored contents.
  types.Add(24);
  types.Add(13);
  const TFieldUpdateReport report = UpdateFields(*Doc, nullptr, nullptr, types, Context);
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(Utf8(cases[i].Code));
    EXPECT_EQ(TextOf(fields[i]), cases[i].Expected);
  }
  EXPECT_EQ(TextOf(toc), "stored contents");
  for (const TFieldOutcome& o : report)
    if (o.Field == toc) { EXPECT_EQ(o.Status, TFieldResultStatus::NotEvaluatedHere); }
}

TEST_F(FieldEvaluationTest, NestedOutdatedFieldsRewriteOnlyTheOuterOne) {
  Doc->Author = u"Anna";
  TPar& p = NewPar(TStory::Main);
  auto outer = NewFieldOfType(15);
  outer->Code = u"TITLE";
  const TObjHandle outerHandle = Doc->AddRangeObject(std::move(outer));
  p.AppendTag(TTagKind::RangeBegin, outerHandle);
  p.AppendText(u"x ");
  // The inner field lies within the outer field's old result, so both are out of date at the same
  // time.
  const TObjHandle inner = AppendField(p, 17, u"AUTHOR", u"old");
  p.AppendTag(TTagKind::RangeEnd, outerHandle);
  EndPar(p);
  const TFieldUpdateReport report = UpdateFields(*Doc, nullptr, nullptr, StandardUpdateSet(), Context);
  EXPECT_EQ(TextOf(outerHandle), "Annual report");
  // Writing the outer result replaces everything between its marks, the inner field included, so a
  // separate rewrite of the inner one would be lost. Both still appear in the report.
  for (const TFieldOutcome& o : report) EXPECT_EQ(o.Rewritten, o.Field == outerHandle);
  EXPECT_EQ(report.size(), 2u);
  (void)inner;
}

TEST_F(FieldEvaluationTest, ResultSpanningParagraphsBecomesOneLineAndUndoes) {
  RegisterFieldOperations();
  // "a[TITLE old¶ result]b¶": the stored result runs over a paragraph end.
  TPar& first = NewPar(TStory::Main);
  first.AppendText(u"a");
  auto field = NewFieldOfType(15);
  field->Code = u"TITLE";
  const TObjHandle h = Doc->AddRangeObject(std::move(field));
  first.AppendTag(TTagKind::RangeBegin, h);
  first.AppendText(u"old");
  EndPar(first);
  TPar& second = NewPar(TStory::Main);
  second.AppendText(u" result");
  second.AppendTag(TTagKind::RangeEnd, h);
  second.AppendText(u"b");
  EndPar(second);
  SetDocumentHasWindow(*Doc, true);
  // " result" has 7 characters and "b" one more, so offset 8 is just before the paragraph mark.
  Doc->Caret = {1, 8};  // after "b"
  const std::string before = test::DumpDocState(*Doc);

  TUpdateFieldsArgs args;
  args.Context = &Context;
  ASSERT_TRUE(PerformOperation(*Doc, OpCode::UpdateFields, args));
  // The end of the first paragraph lay inside the old result. Replacing that result removes it and
  // joins the two paragraphs.
  ASSERT_EQ(Doc->MainParagraphCount(), 1);
  // The byte 2 at the end is how the paragraph mark shows in the plain text.
  EXPECT_EQ(Utf8(Doc->Paragraph(0).PlainText()), "aAnnual reportb\x02");
  EXPECT_EQ(TextOf(h), "Annual report");
  UndoStep(*Doc, true);
  EXPECT_EQ(test::DumpDocState(*Doc), before);
}

TEST_F(FieldEvaluationTest, ARewrittenFieldKeepsItsObjectWithAndWithoutAHistory) {
  // A result of another length is rewritten by taking the marks out and putting the same
  // object back: with a history the records live on, without one they go at once.
  RegisterFieldOperations();
  for (const bool withWindow : {true, false}) {
    SCOPED_TRACE(withWindow ? "history" : "scratch");
    // Each round needs its own document. SetUp does not touch First, so the next line resets it;
    // otherwise the field would go into a second paragraph.
    SetUp();
    First = true;
    const TObjHandle h = FieldPar(TStory::Main, 15, u"TITLE", u"old");
    SetDocumentHasWindow(*Doc, withWindow);
    TUpdateFieldsArgs args;
    args.Context = &Context;
    ASSERT_TRUE(PerformOperation(*Doc, OpCode::UpdateFields, args));
    ASSERT_NE(Doc->RangeObjectOf(h), nullptr);
    EXPECT_EQ(TextOf(h), "Annual report");
    if (withWindow) {
      UndoStep(*Doc, true);
      EXPECT_EQ(TextOf(h), "old");
      RedoStep(*Doc);
    }
    // Dropping the records must not take the field object with them, since the text still refers
    // to it.
    ClearUndoHistory(*Doc);
    ASSERT_NE(Doc->RangeObjectOf(h), nullptr);
    EXPECT_EQ(TextOf(h), "Annual report");
  }
}

TEST_F(FieldEvaluationTest, StoredResultsAndPreviewModes) {
  Doc->Author = u"Anna Lind";
  const TObjHandle author = FieldPar(TStory::Main, 17, u"AUTHOR", u"Kept");
  // Pushed modes are popped again before the next case, so that one mode does not colour the
  // following evaluation.
  Doc->PushModeFlagOn(FieldMode::RestoreStoredResults);
  TFieldUpdatedValue info = EvaluateField(*Doc, author, Context);
  EXPECT_EQ(info.Status, TFieldResultStatus::StoredResult);
  EXPECT_EQ(Utf8(info.Result), "Kept");
  // The stored result equals the text in place, so there is nothing to rewrite.
  EXPECT_FALSE(CompareFieldResult(*Doc, info));
  Doc->PopModeFlag();

  Doc->PushModeFlagOn(FieldMode::Preview);
  info = EvaluateField(*Doc, author, Context);
  // In preview the AUTHOR field shows the user name from the sources instead of the document's
  // author.
  EXPECT_EQ(Utf8(info.Result), "Operator");
  Doc->PopModeFlag();
  info = EvaluateField(*Doc, author, Context);
  EXPECT_EQ(Utf8(info.Result), "Anna Lind");
  // EvaluateField has not written anything, so the text is still "Kept". "Anna Lind" has 9
  // characters against 4 and needs a full rewrite.
  EXPECT_TRUE(CompareFieldResult(*Doc, info));
  EXPECT_FALSE(info.Fast) << "different lengths are never replaced in place";
  // Four letters, like "Kept", so the same comparison now allows the quick replacement.
  Doc->Author = u"Anna";
  info = EvaluateField(*Doc, author, Context);
  EXPECT_TRUE(CompareFieldResult(*Doc, info));
  EXPECT_TRUE(info.Fast) << "same length, letters only";
}

// Drops the lines that begin with "field:" and keeps the others with their line ends, so
// "a\nfield:x\nb" becomes "a\nb". A last line without a line end is handled before the loop stops.
std::string WithoutObjects(const std::string& dump) {
  std::string out;
  std::size_t from = 0;
  while (from < dump.size()) {
    const std::size_t to = dump.find('\n', from);
    const std::string line = dump.substr(from, to == std::string::npos ? std::string::npos : to - from + 1);
    if (line.rfind("field:", 0) != 0) out += line;
    if (to == std::string::npos) break;
    from = to + 1;
  }
  return out;
}

struct TInsertCase {
  uint8_t Type;
  // Without a value the code is the bare keyword; with one, the arguments follow the keyword after
  // a space.
  std::optional<String> Arguments;
  const char* Code;
  const char* Text;
};

TEST_F(FieldEvaluationTest, InsertedFieldAndItsResultUndoAsOneStep) {
  RegisterFieldOperations();
  const std::vector<TInsertCase> cases = {
      {27, std::nullopt, "NUMWORDS", "42"},
      {15, String(u"\\* Upper"), "TITLE \\* Upper", "ANNUAL REPORT"},
      {24, std::nullopt, "REVNUM", "(None)"},
  };
  for (const TInsertCase& c : cases) {
    SCOPED_TRACE(c.Code);
    // Each case starts from a fresh document, and First is reset below so that "Hello" goes into
    // paragraph 0.
    Doc = NewDoc();
    Doc->Title = u"Annual report";
    First = true;
    TPar& p = NewPar(TStory::Main);
    p.AppendText(u"Hello");
    EndPar(p);
    SetDocumentHasWindow(*Doc, true);
    Doc->Caret = {0, 5};
    const std::string before = test::DumpDocState(*Doc);
    TInsertFieldArgs args;
    args.Type = c.Type;
    args.Arguments = c.Arguments;
    args.Context = &Context;
    ASSERT_TRUE(PerformOperation(*Doc, OpCode::InsertField, args));
    // The operation hands the new field's handle back through its arguments, which is why they are
    // a named variable.
    ASSERT_NE(args.Inserted, kNoObject);
    EXPECT_EQ(Utf8(Doc->RangeObjectOf(args.Inserted)->Code), c.Code);
    EXPECT_EQ(TextOf(args.Inserted), c.Text);
    EXPECT_EQ(Utf8(Doc->Paragraph(0).PlainText().substr(0, 5)), "Hello");
    // The caret ends up behind the result, ready for typing to go on after the field.
    EXPECT_EQ(Doc->Caret.Offset, FieldRange(*Doc, args.Inserted).End.Offset);
    // The last history entry carries the name of the insertion, even though the result was written
    // as part of it.
    EXPECT_EQ(UndoNameText(History(*Doc).List.back()->UndoName), "insert field");
    UndoStep(*Doc, true);
    // The field object stays in the document's table without marks; the text is as before.
    EXPECT_EQ(WithoutObjects(test::DumpDocState(*Doc)), WithoutObjects(before));
    EXPECT_EQ(Utf8(Doc->Paragraph(0).PlainText()), "Hello\x02");
  }
}

TEST_F(FieldEvaluationTest, ChangedTypesAndCodesAreUndoable) {
  RegisterFieldOperations();
  Doc->Author = u"Anna";
  const TObjHandle field = FieldPar(TStory::Main, 15, u"TITLE", u"old");
  const TObjHandle mark = BookmarkPar(u"first", u"text");
  const TObjHandle other = BookmarkPar(u"second", u"more");
  SetDocumentHasWindow(*Doc, true);
  const std::string before = test::DumpDocState(*Doc);

  TChangeFieldTypesArgs change;
  change.Fields = {field};
  change.Type = 17;
  change.Arguments = {u"\\* Upper"};
  change.Context = &Context;
  // The handle stays valid through the change: the same object gets a new type, a new code and a
  // new result.
  ASSERT_TRUE(PerformOperation(*Doc, OpCode::ChangeFieldTypes, change));
  EXPECT_EQ(Doc->RangeObjectOf(field)->Type, 17);
  EXPECT_EQ(Utf8(Doc->RangeObjectOf(field)->Code), "AUTHOR \\* Upper");
  EXPECT_EQ(TextOf(field), "ANNA");

  // Renaming a bookmark to a name in use takes the other bookmark away first.
  TSetFieldCodeArgs rename;
  rename.Object = mark;
  rename.Text = u"second";
  ASSERT_TRUE(PerformOperation(*Doc, OpCode::SetFieldCode, rename));
  // Compares object pointers, so the name must lead to the renamed bookmark and not to the one
  // that held it before.
  EXPECT_EQ(FindBookmarkByName(*Doc, u"second"), Doc->RangeObjectOf(mark));
  EXPECT_EQ(FindBookmarkByName(*Doc, u"first"), nullptr);
  (void)other;
  // A name no other bookmark has is found at once, and the old one again after Undo.
  rename.Text = u"third";
  ASSERT_TRUE(PerformOperation(*Doc, OpCode::SetFieldCode, rename));
  EXPECT_EQ(FindBookmarkByName(*Doc, u"third"), Doc->RangeObjectOf(mark));
  EXPECT_EQ(FindBookmarkByName(*Doc, u"second"), nullptr);
  // Takes back just the rename to "third". The two calls further down take back the rename to
  // "second", which also restores the bookmark it displaced, and then the change of type.
  UndoStep(*Doc, true);
  EXPECT_EQ(FindBookmarkByName(*Doc, u"second"), Doc->RangeObjectOf(mark));

  UndoStep(*Doc, true);
  UndoStep(*Doc, true);
  EXPECT_EQ(test::DumpDocState(*Doc), before);
  EXPECT_EQ(Doc->RangeObjectOf(field)->Type, 15);
  EXPECT_EQ(TextOf(field), "old");
}

TEST_F(FieldEvaluationTest, PreparedFieldGoesAfterTheMarksAtTheCaret) {
  RegisterFieldOperations();
  // [bookmark "xy"][TITLE "ab"]: at the caret between them the bookmark ends and the field begins.
  TPar& p = NewPar(TStory::Main);
  const TObjHandle bookmark = Doc->AddRangeObject(NewBookmark(u"here"));
  p.AppendTag(TTagKind::RangeBegin, bookmark);
  p.AppendText(u"xy");
  p.AppendTag(TTagKind::RangeEnd, bookmark);
  const TObjHandle title = AppendField(p, 15, u"TITLE", u"ab");
  EndPar(p);
  SetDocumentHasWindow(*Doc, true);
  // Offset 2 fits both the end of the bookmark and the start of TITLE, because tags do not count
  // towards offsets. The expected order below settles which side the new field takes.
  Doc->Caret = {0, 2};
  TInsertFieldObjectArgs args;
  args.Field = NewFieldOfType(57);
  ASSERT_TRUE(PerformOperation(*Doc, OpCode::InsertFieldObjectAtCaret, args));
  std::vector<std::pair<uint8_t, int32_t>> marks;
  // Walks the paragraph's raw text. The first callback passes over the characters, the second
  // collects range tags, and returning true keeps the walk going.
  ForEachTextItem(
      p.Text.Data(), p.Text.Size(), [](std::size_t, std::size_t, int32_t) { return true; },
      [&](std::size_t, const TTag& tag, int32_t) {
        if (IsRangeTag(tag.Kind)) marks.emplace_back(tag.Kind, tag.Value);
        return true;
      });
  const auto begin = static_cast<uint8_t>(TTagKind::RangeBegin);
  const auto end = static_cast<uint8_t>(TTagKind::RangeEnd);
  // The new field stands after both marks at the caret, so it lies inside TITLE and in front of
  // "ab", with its own begin and end side by side.
  EXPECT_EQ(marks, (std::vector<std::pair<uint8_t, int32_t>>{{begin, bookmark},
                                                             {end, bookmark},
                                                             {begin, title},
                                                             {begin, args.Inserted},
                                                             {end, args.Inserted},
                                                             {end, title}}));
}

TEST_F(FieldEvaluationTest, AutomaticUpdateWaitsWhereItMust) {
  TStandInPageList pages({0});
  Context.Pages = &pages;
  FieldPar(TStory::HeadersFooters, 33, u"PAGE", u"1");
  EXPECT_EQ(AutoUpdateFields(*Doc, false, Context), TAutoUpdateOutcome::NotDue) << "nothing flagged";
  Doc->SetModeFlag(FieldMode::NeedsFieldUpdate, true);
  // PAGE alone is drawn per page already: only the flag is cleared.
  EXPECT_EQ(AutoUpdateFields(*Doc, false, Context), TAutoUpdateOutcome::NothingToDo);
  EXPECT_EQ(Doc->ModeFlag(FieldMode::NeedsFieldUpdate), 0);

  FieldPar(TStory::HeadersFooters, 26, u"NUMPAGES", u"1");
  RangeBook(*Doc).Dirty = true;  // marks written straight into the text, not through an edit
  Doc->SetModeFlag(FieldMode::NeedsFieldUpdate, true);
  // A thousand pages make the update costly enough to wait for a pause in the input. One second
  // after the last input is too soon, 30 seconds is enough.
  pages.PageStarts.assign(1000, 0);
  Context.MillisecondsSinceInput = 1000;
  EXPECT_EQ(AutoUpdateFields(*Doc, false, Context), TAutoUpdateOutcome::Postponed);
  // A postponed update leaves the flag set, so a later call still finds the work to do.
  EXPECT_EQ(Doc->ModeFlag(FieldMode::NeedsFieldUpdate), 1);
  Context.MillisecondsSinceInput = 30000;
  EXPECT_EQ(AutoUpdateFields(*Doc, false, Context), TAutoUpdateOutcome::Updated);
  EXPECT_EQ(Context.Cached.Pages, 1000);
}

}  // namespace
}  // namespace qlx

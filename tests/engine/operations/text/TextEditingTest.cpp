#include "engine/operations/text/TextEditing.h"

#include "engine/model/document/Doc.h"
#include "engine/model/document/EngineGlobals.h"
#include "engine/model/fields/FieldCodes.h"
#include "engine/model/fonts/FontRegistry.h"
#include "engine/model/paragraphs/TaggedText.h"
#include "engine/operations/undo/Operation.h"
#include "engine/operations/undo/OperationModes.h"
#include "engine/operations/objects/RangeObjects.h"
#include "platform/Unicode.h"
#include "tests/engine/operations/OperationTestSupport.h"
#include "tests/engine/operations/TableTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace qlx {
namespace {

using test::DumpDocState;
using test::TFakeObjectStore;

class TextEditingTest : public testing::Test {
 protected:
  void SetUp() override {
    InitEngineGlobals(0x0409);
    RegisterTextEditingOperations();
  }
  void TearDown() override {
    UnregisterOperation(OpCode::DeleteText);
    UnregisterOperation(OpCode::ReplaceTextRange);
  }
};

// Builds paragraphs from pieces: text, or a tag.
struct TPiece {
  String Text;
  uint8_t Kind = 0xFF;  // 0xFF: text
  int32_t Value = 0;
};
TPiece T(const char16_t* text) { return {text}; }
TPiece Tag(TTagKind kind, int32_t value) { return {u"", static_cast<uint8_t>(kind), value}; }
TPiece Tag(uint8_t kind, int32_t value) { return {u"", kind, value}; }
TPiece Mark() { return Tag(TTagKind::Special, SpecialChar::ParagraphMark); }

void Fill(TPar& par, const std::vector<TPiece>& pieces, int32_t tableLevel = 0) {
  par.Text.Clear();
  par.Format = DefaultParFormat();
  SetParFormatField(par.Format, TParProp::TableLevel, tableLevel);
  for (const TPiece& p : pieces) {
    if (p.Kind == 0xFF) par.AppendText(p.Text);
    else par.AppendTag(p.Kind, p.Value);
  }
  par.RecountLength();
}

TPar& AddPar(TDoc& doc, const std::vector<TPiece>& pieces, int32_t tableLevel = 0) {
  TPar& par = doc.AppendParagraph(TStory::Main, doc.CreatePar());
  Fill(par, pieces, tableLevel);
  return par;
}

// "Alpha <bold>beta</bold> gamma", "Delta [epsilon", "Zeta {eta} theta] iota", "Kappa": a
// bookmark [..] from the second paragraph into the third, a field {..} inside the third.
struct TTextDoc {
  std::unique_ptr<TDoc> Doc;
  TObjHandle Bookmark = kNoObject;
  TObjHandle Field = kNoObject;
};

TTextDoc MakeTextDoc() {
  TTextDoc t;
  t.Doc = NewDoc();
  TDoc& doc = *t.Doc;
  t.Bookmark = doc.AddRangeObject(NewBookmark(u"place"));
  auto field = NewFieldOfType(TFieldType::Page);
  field->Code = u"PAGE";
  t.Field = doc.AddRangeObject(std::move(field));
  Fill(doc.Paragraph(0), {T(u"Alpha "), Tag(2, 1), T(u"beta"), Tag(2, 0), T(u" gamma"), Mark()});
  AddPar(doc, {T(u"Delta "), Tag(TTagKind::RangeBegin, t.Bookmark), T(u"epsilon"), Mark()});
  AddPar(doc, {T(u"Zeta "), Tag(TTagKind::RangeBegin, t.Field), T(u"eta"), Tag(TTagKind::RangeEnd, t.Field), T(u" theta"),
               Tag(TTagKind::RangeEnd, t.Bookmark), T(u" iota"), Mark()});
  AddPar(doc, {T(u"Kappa"), Mark()});
  SetDocumentHasWindow(doc, true);
  // Every query brings the tags to their canonical order first; states compare after it.
  UpdateRangeObjects(doc);
  return t;
}

bool IsTerminator(const TTag& tag) {
  return (tag.Kind == static_cast<uint8_t>(TTagKind::Special) && tag.Value == SpecialChar::ParagraphMark) ||
         tag.Kind == static_cast<uint8_t>(TTagKind::SectionBreak) || tag.Kind == static_cast<uint8_t>(TTagKind::CellEnd) ||
         tag.Kind == static_cast<uint8_t>(TTagKind::RowEnd);
}

// Well-formed tagged text, and one terminating mark per paragraph, as its last character.
void ExpectWellFormed(TDoc& doc) {
  for (int32_t i = 0; i < doc.ParagraphCount(); ++i) {
    SCOPED_TRACE("paragraph " + std::to_string(i));
    const TPar& p = doc.Paragraph(i);
    ASSERT_TRUE(IsWellFormedTaggedText({p.Text.Data(), p.Text.Size()}));
    int terminators = 0;
    bool lastIsTerminator = false;
    ForEachTextItem(
        p.Text.Data(), p.Text.Size(),
        [&](std::size_t, std::size_t, int32_t) {
          lastIsTerminator = false;
          return true;
        },
        [&](std::size_t, const TTag& tag, int32_t) {
          if (!IsObjectTag(tag.Kind)) return true;
          lastIsTerminator = IsTerminator(tag);
          terminators += lastIsTerminator ? 1 : 0;
          return true;
        });
    EXPECT_EQ(terminators, 1);
    EXPECT_TRUE(lastIsTerminator);
  }
}

// Every range object has both marks in the text, the begin first, or neither.
void ExpectObjectsWhole(TDoc& doc) {
  std::map<TObjHandle, std::vector<std::pair<uint8_t, TDocPos>>> marks;
  for (int32_t i = 0; i < doc.ParagraphCount(); ++i) {
    const TPar& p = doc.Paragraph(i);
    ForEachTextItem(
        p.Text.Data(), p.Text.Size(), [](std::size_t, std::size_t, int32_t) { return true; },
        [&](std::size_t, const TTag& tag, int32_t pos) {
          if (IsRangeTag(tag.Kind)) marks[tag.Value].push_back({tag.Kind, TDocPos{i, pos}});
          return true;
        });
  }
  for (const auto& [handle, list] : marks) {
    SCOPED_TRACE("object " + std::to_string(handle));
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].first, static_cast<uint8_t>(TTagKind::RangeBegin));
    EXPECT_EQ(list[1].first, static_cast<uint8_t>(TTagKind::RangeEnd));
    EXPECT_LE(ComparePos(list[0].second, list[1].second), 0);
  }
}

TDocPos P(int32_t par, int32_t offset) {
  TDocPos p;
  MakePos(par, offset, p);
  return p;
}

struct TEditCase {
  const char* Name;
  uint8_t Code;
  TDocPos Start, End;
  const char16_t* Text;  // code 17 only
  int32_t ParagraphsAfter;
};

// Deleting and replacing within and across paragraphs and through range-object marks:
// the text stays well formed, objects stay whole, and one Undo restores every byte.
TEST_F(TextEditingTest, EditsKeepTheTextWellFormedAndUndoAsOneStep) {
  const std::vector<TEditCase> cases = {
      {"within a paragraph over a bold run", OpCode::DeleteText, P(0, 3), P(0, 8), nullptr, 4},
      {"into the next paragraph over a bookmark's begin", OpCode::DeleteText, P(0, 3), P(1, 8), nullptr, 3},
      {"over a whole field", OpCode::DeleteText, P(2, 3), P(2, 11), nullptr, 4},
      {"over three paragraphs through a bookmark's end", OpCode::DeleteText, P(1, 2), P(3, 2), nullptr, 2},
      {"a whole paragraph with its mark", OpCode::DeleteText, P(1, 0), P(1, 14), nullptr, 3},
      {"to the end of the document", OpCode::DeleteText, P(2, 2), P(3, 6), nullptr, 3},
      {"replaced by two lines", OpCode::ReplaceTextRange, P(0, 6), P(2, 4), u"new\r\ntext", 3},
      {"inserted where a field begins", OpCode::ReplaceTextRange, P(2, 5), P(2, 5), u"xy", 4},
      {"replaced over a field's end", OpCode::ReplaceTextRange, P(2, 7), P(2, 10), u"Q", 4},
  };
  for (const TEditCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TTextDoc t = MakeTextDoc();
    TDoc& doc = *t.Doc;
    const std::string before = DumpDocState(doc);
    if (c.Code == OpCode::DeleteText) {
      TDeleteTextArgs args;
      args.Start = c.Start;
      args.End = c.End;
      ASSERT_TRUE(PerformOperation(doc, c.Code, args));
    } else {
      TReplaceTextArgs args;
      args.Start = c.Start;
      args.End = c.End;
      args.Text = c.Text;
      ASSERT_TRUE(PerformOperation(doc, c.Code, args));
    }
    ExpectWellFormed(doc);
    ExpectObjectsWhole(doc);
    EXPECT_EQ(doc.ParagraphCount(), c.ParagraphsAfter);
    const std::string after = DumpDocState(doc);
    ASSERT_NE(after, before);
    ASSERT_EQ(History(doc).List.size(), 1u);

    UndoStep(doc, true);
    EXPECT_EQ(DumpDocState(doc), before);
    RedoStep(doc);
    EXPECT_EQ(DumpDocState(doc), after);
    ExpectWellFormed(doc);
    UndoStep(doc, true);
    EXPECT_EQ(DumpDocState(doc), before);
    EXPECT_FALSE(doc.Modified());
  }
}

TEST_F(TextEditingTest, MarksAtTheEdgesMoveByTheirKind) {
  {
    SCOPED_TRACE("a deletion inside a bookmark only shrinks it");
    TTextDoc t = MakeTextDoc();
    TDeleteTextArgs args;
    args.Start = P(1, 3);
    args.End = P(2, 2);
    PerformOperation(*t.Doc, OpCode::DeleteText, args);
    const TDocRange r = FieldRange(*t.Doc, t.Bookmark);
    EXPECT_TRUE(SamePos(r.Start, P(1, 3)));  // its begin moved to the deletion point
    EXPECT_EQ(t.Doc->Paragraph(1).PlainText().substr(0, 3), u"Del");
  }
  {
    SCOPED_TRACE("text typed where a field begins goes in front of it");
    TTextDoc t = MakeTextDoc();
    BeginOperation(*t.Doc, 0);
    const TDocPos end = InsertPlainText(*t.Doc, u"xy", P(2, 5), 0);
    CommitOperation(*t.Doc, EndOperation(*t.Doc));
    EXPECT_TRUE(SamePos(end, P(2, 7)));
    EXPECT_TRUE(SamePos(FieldRange(*t.Doc, t.Field).Start, P(2, 7)));
    EXPECT_TRUE(SamePos(t.Doc->Caret, P(2, 7)));
  }
  {
    SCOPED_TRACE("a deletion over a whole field takes it along");
    TTextDoc t = MakeTextDoc();
    TDeleteTextArgs args;
    args.Start = P(2, 3);
    args.End = P(2, 11);
    PerformOperation(*t.Doc, OpCode::DeleteText, args);
    UpdateRangeObjects(*t.Doc);
    const auto& list = RangeBook(*t.Doc).RangeList;
    EXPECT_EQ(std::count(list.begin(), list.end(), t.Field), 0);
    EXPECT_NE(t.Doc->RangeObjectOf(t.Field), nullptr);  // the undo step still holds it
  }
}

TEST_F(TextEditingTest, LineEndsOfPlainTextBecomeParagraphs) {
  const std::vector<std::pair<const char16_t*, int32_t>> cases = {
      {u"a\r\nb", 1}, {u"a\n\rb", 1}, {u"a\r\rb", 2}, {u"a\nb\n", 2}, {u"\x01\x02", 0}};
  for (const auto& [text, added] : cases) {
    SCOPED_TRACE(testing::PrintToString(String(text)));
    TTextDoc t = MakeTextDoc();
    TReplaceTextArgs args;
    args.Start = args.End = P(0, 2);
    args.Text = text;
    PerformOperation(*t.Doc, OpCode::ReplaceTextRange, args);
    EXPECT_EQ(t.Doc->ParagraphCount(), 4 + added);
    ExpectWellFormed(*t.Doc);
  }
}

TEST_F(TextEditingTest, ControlCharactersBecomeTheDocumentsMarks) {
  TTextDoc t = MakeTextDoc();
  TReplaceTextArgs args;
  args.Start = args.End = P(3, 0);
  args.Text = u"a\tb\x0B" u"c\x0C" u"d\u00A0e\u00AD";
  PerformOperation(*t.Doc, OpCode::ReplaceTextRange, args);
  const String plain = t.Doc->Paragraph(3).PlainText();
  EXPECT_EQ(plain.substr(0, 10), String(u"a\x09" u"b\x07" u"c\x08" u"d\x0B" u"e\x0F"));
}

// Positions from a caller's stale state or a damaged selection are brought into the
// document; nothing crashes and the text stays well formed.
TEST_F(TextEditingTest, PositionsOutsideTheDocumentAreClamped) {
  const std::vector<std::pair<TDocPos, TDocPos>> cases = {
      {P(-3, 0), P(-1, 2)}, {P(0, -5), P(0, 400)}, {P(2, 3), P(99, 0)}, {P(3, 9), P(1, 2)}, {P(7, 0), P(8, 1)}};
  for (const auto& [a, b] : cases) {
    SCOPED_TRACE(std::to_string(a.Par) + "," + std::to_string(a.Offset) + " .. " + std::to_string(b.Par) + "," +
                 std::to_string(b.Offset));
    for (uint8_t code : {OpCode::DeleteText, OpCode::ReplaceTextRange}) {
      TTextDoc t = MakeTextDoc();
      const std::string before = DumpDocState(*t.Doc);
      if (code == OpCode::DeleteText) {
        TDeleteTextArgs args;
        args.Start = a;
        args.End = b;
        PerformOperation(*t.Doc, code, args);
      } else {
        TReplaceTextArgs args;
        args.Start = a;
        args.End = b;
        args.Text = u"z\r";
        PerformOperation(*t.Doc, code, args);
      }
      ExpectWellFormed(*t.Doc);
      ExpectObjectsWhole(*t.Doc);
      if (!History(*t.Doc).List.empty()) {
        UndoStep(*t.Doc, true);
        EXPECT_EQ(DumpDocState(*t.Doc), before);
      }
    }
  }
}

// A hyperlink that shows its own address follows edits of that text; one that shows other
// text keeps its address.
TEST_F(TextEditingTest, AHyperlinkShowingItsAddressFollowsTheText) {
  TTextDoc t = MakeTextDoc();
  TDoc& doc = *t.Doc;
  auto own = NewFieldOfType(TFieldType::Hyperlink);
  own->Code = BuildHyperlinkFieldCode(u"www.a.com", u"", u"www.a.com");
  const TObjHandle a = doc.AddRangeObject(std::move(own));
  auto other = NewFieldOfType(TFieldType::Hyperlink);
  other->Code = BuildHyperlinkFieldCode(u"www.b.com", u"", u"");
  const TObjHandle b = doc.AddRangeObject(std::move(other));
  Fill(doc.Paragraph(3), {T(u"see "), Tag(TTagKind::RangeBegin, a), T(u"www.a.com"), Tag(TTagKind::RangeEnd, a), T(u" or "),
                          Tag(TTagKind::RangeBegin, b), T(u"click"), Tag(TTagKind::RangeEnd, b), Mark()});
  RangeBook(doc).Request(kRescanWholeDocument, kRescanToEnd);
  UpdateRangeObjects(doc);
  const std::string before = DumpDocState(doc);

  TReplaceTextArgs typing;
  typing.Start = typing.End = P(3, 8);  // between "www." and "a"
  typing.Text = u"x";
  PerformOperation(doc, OpCode::ReplaceTextRange, typing);
  typing.Start = typing.End = P(3, 21);  // inside "click"
  PerformOperation(doc, OpCode::ReplaceTextRange, typing);
  const THyperlink followed = ParseHyperlinkFieldCode(doc.RangeObjectOf(a)->Code);
  EXPECT_EQ(followed.Target, u"www.xa.com");
  EXPECT_EQ(followed.Tooltip, u"www.xa.com");  // the tip showed the address too
  EXPECT_EQ(ParseHyperlinkFieldCode(doc.RangeObjectOf(b)->Code).Target, u"www.b.com");

  TDeleteTextArgs del;
  del.Start = P(3, 4);
  del.End = P(3, 8);  // "www." goes
  PerformOperation(doc, OpCode::DeleteText, del);
  EXPECT_EQ(ParseHyperlinkFieldCode(doc.RangeObjectOf(a)->Code).Target, u"xa.com");

  UndoAll(doc);
  EXPECT_EQ(DumpDocState(doc), before);

  // Replacing exactly the shown text of a link replaces the text and drops the link.
  TReplaceTextArgs replace;
  replace.Start = P(3, 17);
  replace.End = P(3, 22);  // "click"
  replace.Text = u"here";
  PerformOperation(doc, OpCode::ReplaceTextRange, replace);
  UpdateRangeObjects(doc);
  const auto& list = RangeBook(doc).RangeList;
  EXPECT_EQ(std::count(list.begin(), list.end(), b), 0);
  EXPECT_EQ(doc.Paragraph(3).PlainText().substr(17, 4), u"here");
  ExpectObjectsWhole(doc);
  UndoStep(doc, true);
  EXPECT_EQ(DumpDocState(doc), before);
}

// Deleting a note's reference deletes the note's text; the other note stays.
TEST_F(TextEditingTest, DeletingANoteReferenceDeletesItsText) {
  auto doc = NewDoc();
  TObjHandle refs[2], notes[2];
  for (int i = 0; i < 2; ++i) {
    auto container = NewField(TRangeKind::NoteContainer);
    auto mark = NewField(TRangeKind::NoteReference);
    LinkNoteObjects(*container, *mark);
    notes[i] = doc->AddRangeObject(std::move(container));
    refs[i] = doc->AddRangeObject(std::move(mark));
  }
  Fill(doc->Paragraph(0), {T(u"One "), Tag(TTagKind::RangeBegin, refs[0]), Tag(TTagKind::Special, SpecialChar::AutoNoteNumber),
                           Tag(TTagKind::RangeEnd, refs[0]), T(u" two"), Mark()});
  AddPar(*doc, {T(u"Three"), Tag(TTagKind::RangeBegin, refs[1]), Tag(TTagKind::Special, SpecialChar::AutoNoteNumber),
                Tag(TTagKind::RangeEnd, refs[1]), Mark()});
  for (int i = 0; i < 2; ++i) {
    TPar& note = doc->AppendParagraph(TStory::Footnotes, doc->CreatePar());
    Fill(note, {Tag(TTagKind::RangeBegin, notes[i]), T(i == 0 ? u"First note" : u"Second note"), Tag(TTagKind::RangeEnd, notes[i]),
                Mark()});
  }
  SetDocumentHasWindow(*doc, true);
  UpdateRangeObjects(*doc);
  const std::string before = DumpDocState(*doc);

  TDeleteTextArgs args;
  args.Start = P(0, 2);
  args.End = P(0, 7);
  PerformOperation(*doc, OpCode::DeleteText, args);
  ASSERT_EQ(doc->StorySize(TStory::Footnotes), 1);
  EXPECT_EQ(doc->Paragraph(doc->GetStoryStart(TStory::Footnotes)).PlainText().substr(0, 11), u"Second note");
  ExpectWellFormed(*doc);
  ExpectObjectsWhole(*doc);
  ASSERT_EQ(History(*doc).List.size(), 1u);
  UndoStep(*doc, true);
  EXPECT_EQ(DumpDocState(*doc), before);

  // With the flag that keeps note texts, only the reference goes.
  args.Flags = DeleteFlag::KeepNotes;
  PerformOperation(*doc, OpCode::DeleteText, args);
  EXPECT_EQ(doc->StorySize(TStory::Footnotes), 2);
}

// Deleting from inside the first section to the end of the text leaves one section, and
// it keeps the columns and page of the section the deletion started in, and every header
// and footer either section had.
TEST_F(TextEditingTest, TheSectionLeftAfterDeletingToTheEndKeepsTheFirstOnesPage) {
  test::TEditFixtureDoc f = test::MakeEditFixtureDoc();
  TDoc& doc = *f.Doc;
  SetDocumentHasWindow(doc, true);
  UpdateRangeObjects(doc);
  doc.SectionOf(f.FirstSection)->Slot(THeaderFooterSlot::Footer) = 5;
  doc.SectionOf(f.FirstSection)->Slot(THeaderFooterSlot::Header) = 4;
  const TSection first = *doc.SectionOf(f.FirstSection);
  ASSERT_NE(first.PageFormat.LeftMargin, doc.SectionOf(f.SecondSection)->PageFormat.LeftMargin);
  const std::string before = DumpDocState(doc);
  TDeleteTextArgs args;
  args.Start = P(0, 3);
  args.End = P(2, 6);
  PerformOperation(doc, OpCode::DeleteText, args);
  ASSERT_EQ(doc.SectionsInOrder().size(), 1u);
  const TSection& left = *doc.SectionsInOrder().front();
  EXPECT_EQ(left.PageFormat.LeftMargin, first.PageFormat.LeftMargin);
  EXPECT_EQ(left.Columns.ColumnCount, first.Columns.ColumnCount);
  // Its own header stays; the footer it lacked comes from the section that went.
  EXPECT_EQ(left.Slot(THeaderFooterSlot::Header), 9);
  EXPECT_EQ(left.Slot(THeaderFooterSlot::Footer), 5);
  UndoStep(doc, true);
  EXPECT_EQ(DumpDocState(doc), before);

  args.Flags = DeleteFlag::KeepSections;
  PerformOperation(doc, OpCode::DeleteText, args);
  EXPECT_EQ(doc.SectionsInOrder().front()->PageFormat.LeftMargin, 1800);
}

// A section that leaves with its break takes the header only it named along.
TEST_F(TextEditingTest, HeadersOfAVanishedSectionAreDeleted) {
  test::TEditFixtureDoc f = test::MakeEditFixtureDoc();
  TDoc& doc = *f.Doc;
  TObjHandle headers[2];
  for (int i = 0; i < 2; ++i) {
    headers[i] = doc.AddRangeObject(NewField(TRangeKind::HeaderFooter));
    TPar& par = doc.AppendParagraph(TStory::HeadersFooters, doc.CreatePar());
    Fill(par, {Tag(TTagKind::RangeBegin, headers[i]), T(i == 0 ? u"First header" : u"Second header"),
               Tag(TTagKind::RangeEnd, headers[i]), Mark()});
  }
  doc.SectionOf(f.FirstSection)->Slot(THeaderFooterSlot::Header) = headers[0];
  doc.SectionOf(f.SecondSection)->Slot(THeaderFooterSlot::Header) = headers[1];
  SetDocumentHasWindow(doc, true);
  UpdateRangeObjects(doc);
  const std::string before = DumpDocState(doc);

  TDeleteTextArgs args;
  args.Start = P(0, 3);
  args.End = P(2, 2);
  PerformOperation(doc, OpCode::DeleteText, args);
  ASSERT_EQ(doc.StorySize(TStory::HeadersFooters), 1);
  EXPECT_EQ(doc.Paragraph(doc.GetStoryStart(TStory::HeadersFooters)).PlainText().substr(0, 13), u"Second header");
  ExpectWellFormed(doc);
  ExpectObjectsWhole(doc);
  UndoStep(doc, true);
  EXPECT_EQ(DumpDocState(doc), before);
}

// A character the typing face cannot show gets an installed face that can; the next one
// the typing face shows switches back to it. Only the pinned test faces are installed, and
// of those only DejaVu Sans has the Braille patterns.
TEST_F(TextEditingTest, ACharacterTheTypingFontLacksGetsAFaceThatHasIt) {
  // A registry an earlier test installed stays for the tests after this one.
  const bool installedHere = GetFontManager() == nullptr;
  if (installedHere) InstallFontManager(std::make_unique<TFontManager>());
  TFontManager& fonts = *GetFontManager();
  const int32_t serif = fonts.FindFont(u"Liberation Serif");
  ASSERT_NE(serif, kNoFont);
  ASSERT_TRUE(fonts.Font(serif)->Installed);
  TTextDoc t = MakeTextDoc();
  TCharFormat typing = DefaultCharFormat();
  typing[TCharProp::Font] = serif;
  BeginOperation(*t.Doc, 0);
  InsertPlainText(*t.Doc, u"a⠁b", P(3, 0), 0, &typing);
  CommitOperation(*t.Doc, EndOperation(*t.Doc));
  const TPar& par = t.Doc->Paragraph(3);
  std::vector<int32_t> faces;
  ForEachTextItem(
      par.Text.Data(), par.Text.Size(), [](std::size_t, std::size_t, int32_t) { return true; },
      [&](std::size_t, const TTag& tag, int32_t) {
        if (tag.Kind == static_cast<uint8_t>(TCharProp::Font)) faces.push_back(tag.Value);
        return true;
      });
  const TRegFont* fallback = faces.size() >= 3 ? fonts.Font(faces[1]) : nullptr;
  const String fallbackName = fallback ? fallback->Name : String();
  if (installedHere) InstallFontManager(nullptr);
  ASSERT_GE(faces.size(), 3u);
  EXPECT_EQ(faces[0], serif);
  EXPECT_EQ(fallbackName, u"DejaVu Sans");
  EXPECT_EQ(faces[2], serif);
  EXPECT_EQ(t.Doc->Paragraph(3).PlainText().substr(0, 3), u"a⠁b");
}

// A character beyond the basic plane is one character of two units: coverage is asked of
// the whole code point, and no font tag may fall between its halves. Of the pinned faces
// only DejaVu Sans has the emoji; none has the musical clef.
TEST_F(TextEditingTest, ASurrogatePairTakesOneFaceAndStaysWhole) {
  // The registry of the binary, when one is installed, stays for the tests after this one.
  const bool own = GetFontManager() == nullptr;
  if (own) InstallFontManager(std::make_unique<TFontManager>());
  TFontManager& fonts = *GetFontManager();
  const int32_t serif = fonts.FindFont(u"Liberation Serif");
  ASSERT_NE(serif, kNoFont);
  const struct {
    const char16_t* Text;
    std::vector<String> Items;  // font tags as [face] ([] the typing face), then units
  } cases[] = {
      {u"a\U0001F600b", {u"[]", u"a", u"[DejaVu Sans]", u"\xD83D", u"\xDE00", u"[]", u"b"}},
      // No face shows it: the tag that sets it apart names the typing face and goes.
      {u"a\U0001D11Eb", {u"[]", u"a", u"\xD834", u"\xDD1E", u"b"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(platform::Utf16ToUtf8(c.Text));
    TTextDoc t = MakeTextDoc();
    TCharFormat typing = DefaultCharFormat();
    typing[TCharProp::Font] = serif;
    BeginOperation(*t.Doc, 0);
    InsertPlainText(*t.Doc, c.Text, P(3, 0), 0, &typing);
    CommitOperation(*t.Doc, EndOperation(*t.Doc));
    const TPar& par = t.Doc->Paragraph(3);
    // Items in order: "a", the face of each font tag, each literal unit.
    std::vector<String> items;
    ForEachTextItem(
        par.Text.Data(), par.Text.Size(),
        [&](std::size_t offset, std::size_t units, int32_t) {
          for (std::size_t i = 0; i < units; ++i) items.push_back(String(1, ReadUnitAt(par.Text.Data(), offset + 2 * i)));
          return true;
        },
        [&](std::size_t, const TTag& tag, int32_t) {
          if (tag.Kind == static_cast<uint8_t>(TCharProp::Font)) {
            const TRegFont* face = fonts.Font(tag.Value);
            items.push_back(u"[" + (face && tag.Value != serif ? face->Name : String()) + u"]");
          }
          return true;
        });
    EXPECT_EQ(std::vector<String>(items.begin(), items.begin() + std::min(items.size(), c.Items.size())), c.Items);
  }
  if (own) InstallFontManager(nullptr);
}

// With the flag that lets a deletion take the last mark of the main text, a whole final
// paragraph goes entirely in a one-section document; when it begins a section of its own,
// its mark stays.
TEST_F(TextEditingTest, TheWholeLastParagraphGoesOnlyWhenItBeginsNoSection) {
  {
    SCOPED_TRACE("one section");
    TTextDoc t = MakeTextDoc();
    const std::string before = DumpDocState(*t.Doc);
    TDeleteTextArgs args;
    args.Start = P(3, 0);
    args.End = P(3, 6);
    args.Flags = DeleteFlag::MayTakeLastMark;
    PerformOperation(*t.Doc, OpCode::DeleteText, args);
    EXPECT_EQ(t.Doc->ParagraphCount(), 3);
    EXPECT_TRUE(SamePos(t.Doc->Caret, P(2, t.Doc->Paragraph(2).Length - 1)));
    ExpectWellFormed(*t.Doc);
    const std::string after = DumpDocState(*t.Doc);
    UndoStep(*t.Doc, true);
    EXPECT_EQ(DumpDocState(*t.Doc), before);
    RedoStep(*t.Doc);
    EXPECT_EQ(DumpDocState(*t.Doc), after);
  }
  {
    SCOPED_TRACE("a section of its own");
    test::TEditFixtureDoc f = test::MakeEditFixtureDoc();
    SetDocumentHasWindow(*f.Doc, true);
    TDeleteTextArgs args;
    args.Start = P(2, 0);
    args.End = P(2, 6);
    args.Flags = DeleteFlag::MayTakeLastMark;
    PerformOperation(*f.Doc, OpCode::DeleteText, args);
    ASSERT_EQ(f.Doc->ParagraphCount(), 3);
    EXPECT_EQ(f.Doc->Paragraph(2).PlainText(), String(1, SpecialChar::ParagraphMark));
  }
}

// A table: "Intro", cells "A" and "B", the row end, "Outro".
struct TTableDoc {
  std::unique_ptr<TDoc> Doc;
};
TTableDoc MakeTableDoc() {
  TTableDoc t;
  t.Doc = NewDoc();
  TDoc& doc = *t.Doc;
  Fill(doc.Paragraph(0), {T(u"Intro"), Mark()});
  AddPar(doc, {T(u"Aa"), Tag(TTagKind::CellEnd, 0)}, 1);
  AddPar(doc, {T(u"Bb"), Tag(TTagKind::CellEnd, 0)}, 1);
  AddPar(doc, {Tag(TTagKind::RowEnd, 0)}, 1);
  AddPar(doc, {T(u"Outro"), Mark()});
  SetDocumentHasWindow(doc, true);
  UpdateRangeObjects(doc);
  return t;
}

TEST_F(TextEditingTest, TextBeforeATableCannotSwallowItsStart) {
  TTableDoc t = MakeTableDoc();
  const std::string before = DumpDocState(*t.Doc);
  TDeleteTextArgs args;
  args.Start = P(0, 2);
  args.End = P(1, 1);
  // The refusal is a failure, never reported as success.
  EXPECT_FALSE(PerformOperation(*t.Doc, OpCode::DeleteText, args));
  EXPECT_EQ(DumpDocState(*t.Doc), before);
  EXPECT_TRUE(History(*t.Doc).List.empty());
  EXPECT_EQ(t.Doc->ModeFlag(OpMode::LastOperationRecorded), 0);
}

TEST_F(TextEditingTest, DeletingWholeCellsEmptiesThem) {
  TTableDoc t = MakeTableDoc();
  const std::string before = DumpDocState(*t.Doc);
  TDeleteTextArgs args;
  args.Start = P(1, 0);
  args.End = P(2, 3);
  PerformOperation(*t.Doc, OpCode::DeleteText, args);
  EXPECT_EQ(t.Doc->Paragraph(1).PlainText(), String(1, SpecialChar::CellEnd));
  EXPECT_EQ(t.Doc->Paragraph(2).PlainText(), String(1, SpecialChar::CellEnd));
  ExpectWellFormed(*t.Doc);
  UndoStep(*t.Doc, true);
  EXPECT_EQ(DumpDocState(*t.Doc), before);
}

// Deleting across cells and rows leaves every table in its normal form, in one undo step;
// a table operation around the deletion suspends that and normalises once itself.
TEST_F(TextEditingTest, DeletionAcrossCellsAndRowsLeavesTheTableNormalised) {
  const struct {
    const char* Name;
    TDocPos Start, End;
    bool Deletes;
  } cases[] = {
      {"from a cell into the next row", P(1, 1), P(5, 1), true},
      // Text outside a table may not swallow the start of one.
      {"from inside text before the table into its second row: refused", P(0, 3), P(4, 1), false},
      {"from the last cell into the text after", P(5, 0), P(7, 2), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // before¶ | a | b | row | c | d | row | after¶, with a merged pair in the second column.
    std::unique_ptr<TDoc> doc = test::MakeTableDoc({{0, {1000, 2000}, {"a", "^b"}}, {0, {1000, 2000}, {"c", "~d"}}});
    SetDocumentHasWindow(*doc, true);
    UpdateRangeObjects(*doc);
    ASSERT_EQ(test::WellFormedFault(*doc), "");
    const std::string before = DumpDocState(*doc);
    const auto characters = [&] {
      int32_t n = 0;
      for (int32_t i = 0; i < doc->ParagraphCount(); ++i) n += doc->Paragraph(i).Length;
      return n;
    };
    const int32_t charactersBefore = characters();
    TDeleteTextArgs args;
    args.Start = c.Start;
    args.End = c.End;
    // A refused deletion reports failure.
    EXPECT_EQ(PerformOperation(*doc, OpCode::DeleteText, args), c.Deletes);
    ExpectWellFormed(*doc);
    EXPECT_EQ(test::WellFormedFault(*doc), "") << test::DumpTables(*doc);
    // A deletion that did nothing would leave the table well formed too.
    if (!c.Deletes) {
      EXPECT_EQ(DumpDocState(*doc), before);
      EXPECT_EQ(History(*doc).List.size(), 0u);
      continue;
    }
    EXPECT_LT(characters(), charactersBefore) << test::DumpTables(*doc);
    EXPECT_NE(DumpDocState(*doc), before);
    EXPECT_EQ(History(*doc).List.size(), 1u);
    UndoStep(*doc, true);
    EXPECT_EQ(DumpDocState(*doc), before);
  }
}

// Objects that only deleted text still names are freed with the undo step that holds it,
// and a record that still names them sees them gone.
TEST_F(TextEditingTest, ObjectsHeldOnlyByDeletedTextGoWithTheirStep) {
  TFakeObjectStore store;
  store.Install();
  store.Shapes[7] = {};
  TTextDoc t = MakeTextDoc();
  TDoc& doc = *t.Doc;
  Fill(doc.Paragraph(3), {T(u"Ka"), Tag(TTagKind::InlineObject, 7), T(u"ppa"), Mark()});
  RangeBook(doc).Request(kRescanWholeDocument, kRescanToEnd);
  UpdateRangeObjects(doc);

  TDeleteTextArgs args;
  args.Start = P(2, 0);
  args.End = P(3, 4);  // the field, the bookmark's end and the shape go
  PerformOperation(doc, OpCode::DeleteText, args);
  EXPECT_TRUE(store.Shapes[7].Deleted);
  ASSERT_NE(doc.RangeObjectOf(t.Field), nullptr);
  UndoStep(doc, true);
  EXPECT_FALSE(store.Shapes[7].Deleted);

  // Dropping the undone step frees nothing: its text is in the document again.
  TReplaceTextArgs typing;
  typing.Start = typing.End = P(0, 0);
  typing.Text = u"x";
  PerformOperation(doc, OpCode::ReplaceTextRange, typing);
  EXPECT_NE(doc.RangeObjectOf(t.Field), nullptr);
  EXPECT_TRUE(store.FreedShapes.empty());

  PerformOperation(doc, OpCode::DeleteText, args);
  ClearUndoHistory(doc);
  EXPECT_EQ(doc.RangeObjectOf(t.Field), nullptr);
  EXPECT_EQ(store.FreedShapes, std::vector<TObjHandle>{7});
  // A record that still names the freed field finds nothing to change.
  TEditFieldOperation edit(doc);
  edit.Field = t.Field;
  edit.Text = u"DATE";
  edit.Redo();
  EXPECT_EQ(doc.RangeObjectOf(t.Field), nullptr);
  ExpectWellFormed(doc);
  ExpectObjectsWhole(doc);
}

// Deleting with the selected floating shapes takes their anchors out; undo brings the
// shapes back, selected, in their place in the drawing order.
TEST_F(TextEditingTest, SelectedShapesGoWithTheirAnchors) {
  TFakeObjectStore store;
  store.Install();
  store.Shapes[3] = {0, false, false, 3, 0, 0};
  store.Shapes[4] = {1, false, false, 3, 0, 0};
  store.Selected = {3};
  TTextDoc t = MakeTextDoc();
  TDoc& doc = *t.Doc;
  auto anchor = NewField(TRangeKind::ShapeAnchor);
  anchor->Shape = 3;
  const TObjHandle a = doc.AddRangeObject(std::move(anchor));
  Fill(doc.Paragraph(3), {T(u"Ka"), Tag(TTagKind::RangeBegin, a), Tag(TTagKind::RangeEnd, a), T(u"ppa"), Mark()});
  RangeBook(doc).Request(kRescanWholeDocument, kRescanToEnd);
  UpdateRangeObjects(doc);
  const std::string before = DumpDocState(doc) + store.Dump();

  TDeleteTextArgs args;
  args.Start = args.End = P(0, 0);
  args.Flags = DeleteFlag::SelectedShapes;
  PerformOperation(doc, OpCode::DeleteText, args);
  ASSERT_EQ(History(doc).List.size(), 1u);
  EXPECT_TRUE(store.Selected.empty());
  EXPECT_TRUE(store.Shapes[3].Deleted);
  EXPECT_EQ(store.Shapes[4].Z, 0);  // the gap in the drawing order closed
  UpdateRangeObjects(doc);
  const auto& list = RangeBook(doc).RangeList;
  EXPECT_EQ(std::count(list.begin(), list.end(), a), 0);
  EXPECT_EQ(doc.Paragraph(3).PlainText(), u"Kappa\x02");

  UndoStep(doc, true);
  EXPECT_EQ(DumpDocState(doc) + store.Dump(), before);
}

// A document without a window keeps no history, so deleted objects go at once.
TEST_F(TextEditingTest, ScratchDocumentsFreeDeletedObjectsAtOnce) {
  TTextDoc t = MakeTextDoc();
  SetDocumentHasWindow(*t.Doc, false);
  TDeleteTextArgs args;
  args.Start = P(2, 3);
  args.End = P(2, 11);
  PerformOperation(*t.Doc, OpCode::DeleteText, args);
  EXPECT_EQ(t.Doc->RangeObjectOf(t.Field), nullptr);
  EXPECT_NE(t.Doc->RangeObjectOf(t.Bookmark), nullptr);
  ExpectObjectsWhole(*t.Doc);
}

// A replacement followed up by a chained deletion undoes and redoes as one step.
TEST_F(TextEditingTest, AFollowUpEditUndoesWithItsCommand) {
  TTextDoc t = MakeTextDoc();
  TDoc& doc = *t.Doc;
  const std::string before = DumpDocState(doc);
  TReplaceTextArgs replace;
  replace.Start = P(0, 0);
  replace.End = P(0, 5);
  replace.Text = u"Omega";
  PerformOperation(doc, OpCode::ReplaceTextRange, replace);
  TDeleteTextArgs del;
  del.Start = P(3, 0);
  del.End = P(3, 2);
  ASSERT_TRUE(PerformChained(doc, OpCode::DeleteText, del, 20));
  const std::string after = DumpDocState(doc);
  ASSERT_EQ(History(doc).List.size(), 2u);
  EXPECT_EQ(History(doc).List.back()->UndoName, 20);
  UndoStep(doc, true);
  EXPECT_EQ(DumpDocState(doc), before);
  EXPECT_EQ(History(doc).Current, -1);
  RedoStep(doc);
  EXPECT_EQ(DumpDocState(doc), after);
}

// A page break, a zero unit and a kind make a section break: a new section with the
// formatting of the one it splits ends there; in a table the same units make a line break.
TEST_F(TextEditingTest, ASectionBreakInPlainTextSplitsTheSection) {
  test::TEditFixtureDoc f = test::MakeEditFixtureDoc();
  TDoc& doc = *f.Doc;
  SetDocumentHasWindow(doc, true);
  UpdateRangeObjects(doc);
  const std::string before = DumpDocState(doc);
  String text = u"ab\x0C";
  text += char16_t(0);
  text += char16_t(SectionBreak::OddPage);
  text += u"cd";
  TReplaceTextArgs args;
  args.Start = args.End = P(2, 2);  // inside the second section, which has a header
  args.Text = text;
  PerformOperation(doc, OpCode::ReplaceTextRange, args);
  ExpectWellFormed(doc);
  const std::vector<TSection*>& sections = doc.SectionsInOrder();
  ASSERT_EQ(sections.size(), 3u);
  const TSection& added = *sections[1];
  const TSection& split = *doc.SectionOf(f.SecondSection);
  EXPECT_EQ(sections[2], &split);
  EXPECT_EQ(added.FirstPar, 2);
  EXPECT_EQ(added.LastPar, 2);
  EXPECT_EQ(added.Columns.BreakKind, SectionBreak::OddPage);
  EXPECT_EQ(added.Columns.ColumnCount, 2);
  EXPECT_EQ(added.PageFormat.LeftMargin, 1800);
  EXPECT_EQ(added.Slot(THeaderFooterSlot::Header), 9);  // the headers go to the first part
  EXPECT_EQ(split.Slot(THeaderFooterSlot::Header), 0);  // and the rest shows the same
  EXPECT_EQ(doc.Paragraph(3).PlainText().substr(0, 5), u"cdird");
  UndoStep(doc, true);
  EXPECT_EQ(DumpDocState(doc), before);
  RedoStep(doc);
  EXPECT_EQ(doc.SectionsInOrder().size(), 3u);

  TTableDoc table = MakeTableDoc();
  args.Start = args.End = P(1, 1);
  PerformOperation(*table.Doc, OpCode::ReplaceTextRange, args);
  EXPECT_EQ(table.Doc->ParagraphCount(), 5);
  EXPECT_EQ(table.Doc->Paragraph(1).PlainText().substr(0, 6), String(u"Aab\x07" u"cd"));
}

}  // namespace
}  // namespace qlx

// What the DOCX writer puts into a package, looked at part by part: relationship identifiers
// from one counter, media stored once per picture, the notes parts a hidden separator needs,
// style identifiers, properties written only when they say something, and range objects of
// the main text that stay open across a note.
#include "engine/writers/docx/DocxWriter.h"

#include "engine/model/document/Doc.h"
#include "engine/operations/statistics/EditingTime.h"
#include "engine/model/sections/Section.h"
#include "engine/model/formats/Style.h"
#include "engine/model/tables/TableRow.h"
#include "engine/model/paragraphs/TaggedText.h"
#include "foundation/packages/UnpackedZip.h"
#include "platform/Files.h"
#include "foundation/packages/XmlTree.h"
#include "platform/Unicode.h"
#include "tests/engine/readers/RtfReaderTestSupport.h"
#include "tests/engine/readers/docx/DocxReaderTestSupport.h"
#include "tests/engine/writers/RtfSaveSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace qlx {
namespace {

// A one-pixel PNG.
constexpr const char* kPixelPng =
    "89504e470d0a1a0a0000000d4948445200000001000000010802000000907753de0000000c49444154789c63f8cf"
    "c0000003010100c9fe92ef0000000049454e44ae426082";

// The package of a document, part by part.
class TPackage {
 public:
  // Members are initialised in the order they are declared, so Bytes_ must stay above Zip: the
  // archive is opened over the member, after the parameter has been moved into it. With the two
  // declarations swapped, Zip would be built from a string that does not exist yet.
  explicit TPackage(std::string bytes) : Bytes_(std::move(bytes)), Zip(Bytes_, String()) {}

  bool Has(const std::string& name) { return Zip.Find(platform::Utf8ToUtf16(name)) != nullptr; }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const TZipEntry& entry : Zip.Entries()) names.push_back(platform::Utf16ToUtf8(entry.Name));
    return names;
  }
  // A part that is missing, one that cannot be unpacked and one that is empty all come back as an
  // empty string, so a test that cares whether the part exists asks Has instead.
  std::string Text(const std::string& name) {
    const TZipEntry* entry = Zip.Find(platform::Utf8ToUtf16(name));
    if (!entry) return {};
    std::optional<Bytes> bytes = TUnpackedZip::Read(*entry);
    return bytes ? std::string(*bytes) : std::string();
  }
  // Each part is parsed on first use and then kept, so the returned reference, and the node
  // pointers collected from it, stay good as long as the package lives. A part that is missing or
  // gives no tree yields the shared empty node: searches in it find nothing, and a test fails on a
  // count instead of on a null pointer.
  const TXmlNode& Part(const std::string& name) {
    auto& slot = Trees[name];
    if (!slot) slot = ParseXml(Text(name)).Root;
    return slot ? *slot : TXmlNode::Empty();
  }

 private:
  std::string Bytes_;
  TUnpackedZip Zip;
  // Owns the parsed trees behind the references that Part hands out; dropping an entry would leave
  // the collected nodes dangling.
  std::map<std::string, TXmlTreePtr> Trees;
};

// Every element of a name below a node, in document order.
void CollectElements(const TXmlNode& node, std::string_view name, std::vector<const TXmlNode*>& out) {
  // A match is added before its own children are searched, which gives document order, and the
  // search goes on below a match, so nested elements of the same name are found too. The starting
  // node itself is not tested.
  for (const auto& child : node.Children) {
    if (child->Name == name) out.push_back(child);
    CollectElements(*child, name, out);
  }
}
// The pointers are borrowed from the tree, so the package must outlive the vector.
std::vector<const TXmlNode*> Elements(const TXmlNode& node, std::string_view name) {
  std::vector<const TXmlNode*> out;
  CollectElements(node, name, out);
  return out;
}

// An absent attribute reads as an empty string; the table test relies on this to print a dash for
// what was not written.
std::string Attr(const TXmlNode& node, std::string_view name) { return node.AttributeBytes(name); }

class DocxWriterTest : public test::RtfReaderTest {
 protected:
  // The load is checked with EXPECT because an ASSERT macro returns without a value, which a
  // function with a result cannot do. The document ends with this call, while the package keeps
  // its own copy of the bytes.
  static TPackage Save(const std::string& rtf) {
    TLoaded loaded = Load(rtf);
    EXPECT_TRUE(loaded.Result.Ok);
    return TPackage(test::SaveDocxToMemory(*loaded.Doc));
  }
  // Both goal sizes are in twips, so 300 is 15 points. The result is a complete group that can be
  // put anywhere in a paragraph, and repeated calls give identical pictures.
  static std::string Picture() { return std::string("{\\pict\\pngblip\\picwgoal300\\pichgoal300 ") + kPixelPng + "}"; }
};

// The two cases show the counter at work: without lists styles.xml gets rId1, and with a list
// numbering.xml takes rId1 and pushes styles.xml on to rId2.
TEST_F(DocxWriterTest, RelationshipsComeFromOneCounterAndListsOnlyWhenUsed) {
  struct TCase {
    const char* Name;
    std::string Rtf;
    std::vector<std::pair<std::string, std::string>> Relationships;  // target, identifier
    bool Numbering;
  };
  const TCase cases[] = {
      {"no lists", "{\\rtf1 Plain\\par}", {{"settings.xml", "rId0"}, {"styles.xml", "rId1"}}, false},
      {"a list",
       "{\\rtf1{\\*\\listtable{\\list\\listtemplateid1{\\listlevel\\levelnfc23{\\leveltext\\'01\\u8226 ?;}}\\listid1}}"
       "{\\*\\listoverridetable{\\listoverride\\listid1\\listoverridecount0\\ls1}}\\pard\\ls1 Item\\par}",
       {{"settings.xml", "rId0"}, {"numbering.xml", "rId1"}, {"styles.xml", "rId2"}},
       true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TPackage package = Save(c.Rtf);
    EXPECT_EQ(package.Has("word/numbering.xml"), c.Numbering);
    // Pairs are gathered in the order of the file and compared as a list, so the order of the
    // relationships is checked along with their targets and identifiers.
    std::vector<std::pair<std::string, std::string>> found;
    for (const TXmlNode* rel : Elements(package.Part("word/_rels/document.xml.rels"), "Relationship"))
      found.emplace_back(Attr(*rel, "Target"), Attr(*rel, "Id"));
    EXPECT_EQ(found, c.Relationships);
    // The package's own three are fixed.
    std::vector<std::string> packageIds;
    for (const TXmlNode* rel : Elements(package.Part("_rels/.rels"), "Relationship")) packageIds.push_back(Attr(*rel, "Id"));
    EXPECT_EQ(packageIds, (std::vector<std::string>{"rId1", "rId2", "rId3"}));
  }
}

TEST_F(DocxWriterTest, APictureShownTwiceIsStoredOnceWithOneRelationshipPerPart) {
  // The same picture is used three times, once in the header and twice in the body. That should
  // give one media file, one relationship in the header's part, one in the body's, and two
  // references in the body.
  const std::string rtf = "{\\rtf1{\\header " + Picture() + "\\par}Body " + Picture() + " and " + Picture() + "\\par}";
  TPackage package = Save(rtf);
  std::vector<std::string> media;
  for (const std::string& name : package.Names())
    if (name.starts_with("word/media/")) media.push_back(name);
  ASSERT_EQ(media.size(), 1u) << "equal pictures share one file";
  // Relationship targets are relative to the folder of the part that owns them, so an entry
  // word/media/x.png is looked for as media/x.png.
  const std::string target = "media/" + media.front().substr(std::string("word/media/").size());
  // Returns the identifiers of all relationships of a part that lead to the shared file, so a
  // duplicate relationship would show as a second element.
  const auto imageRelationships = [&](const std::string& rels) {
    std::vector<std::string> ids;
    for (const TXmlNode* rel : Elements(package.Part(rels), "Relationship"))
      if (Attr(*rel, "Target") == target) ids.push_back(Attr(*rel, "Id"));
    return ids;
  };
  const std::vector<std::string> body = imageRelationships("word/_rels/document.xml.rels");
  const std::vector<std::string> header = imageRelationships("word/_rels/header1.xml.rels");
  // Both sizes are asserted before front() is called on the vectors below.
  ASSERT_EQ(body.size(), 1u);
  ASSERT_EQ(header.size(), 1u);
  EXPECT_NE(body.front(), header.front()) << "identifiers are unique across the package";
  std::vector<std::string> embeds;
  for (const TXmlNode* blip : Elements(package.Part("word/document.xml"), "a:blip")) embeds.push_back(Attr(*blip, "r:embed"));
  // Both places in the body name the same identifier: showing a picture again reuses the
  // relationship instead of adding one.
  EXPECT_EQ(embeds, (std::vector<std::string>{body.front(), body.front()}));
}

TEST_F(DocxWriterTest, AHiddenSeparatorIsStoredInBothNotesParts) {
  struct TCase {
    uint8_t Separators;  // bit 0 footnotes, bit 1 endnotes shown
    bool NotesParts;
  };
  // With 3 both separators are shown and no notes part is needed. As soon as one bit is clear both
  // parts must appear, also the one whose separator is still shown, as with 1 for the footnotes.
  for (const TCase c : {TCase{3, false}, TCase{1, true}, TCase{2, true}, TCase{0, true}}) {
    SCOPED_TRACE(static_cast<int>(c.Separators));
    TLoaded loaded = Load("{\\rtf1 Text\\par}");
    // The setting is put straight into the model after loading, so the test does not depend on how
    // a reader would arrive at it.
    loaded.Doc->NoteSeparator = c.Separators;
    TPackage package(test::SaveDocxToMemory(*loaded.Doc));
    EXPECT_EQ(package.Has("word/footnotes.xml"), c.NotesParts);
    EXPECT_EQ(package.Has("word/endnotes.xml"), c.NotesParts);
    if (!c.NotesParts) continue;
    // Each part is paired with its note element and its bit. For the case 1, the footnotes test 1
    // & 1 and must contain the marks, while the endnotes test 1 & 2 and must not.
    for (const auto& [part, note, bit] : {std::tuple{"word/footnotes.xml", "w:footnote", 1},
                                          std::tuple{"word/endnotes.xml", "w:endnote", 2}}) {
      const std::vector<const TXmlNode*> notes = Elements(package.Part(part), note);
      // The text has no notes, so the two separator entries are all there is; the assertion also
      // guards the indexing below.
      ASSERT_EQ(notes.size(), 2u) << part;
      EXPECT_EQ(Attr(*notes[0], "w:type"), "separator");
      EXPECT_EQ(Attr(*notes[1], "w:type"), "continuationSeparator");
      const bool shown = c.Separators & bit;
      // A hidden separator keeps its entry with its type and merely loses the mark inside it, so
      // the entry is checked above and the mark is counted here.
      EXPECT_EQ(Elements(*notes[0], "w:separator").size(), shown ? 1u : 0u) << part;
      EXPECT_EQ(Elements(*notes[1], "w:continuationSeparator").size(), shown ? 1u : 0u) << part;
    }
  }
}

TEST_F(DocxWriterTest, StyleIdentifiersAreTheNamesLettersAssignedFromTheLastStyle) {
  // The third style's name is given as two Unicode escapes, each followed by a question mark as
  // the fallback character. The second and third styles differ only in the character between the
  // words, so their letters collide.
  TPackage package = Save(
      "{\\rtf1{\\stylesheet{\\s0 Normal;}{\\s1 My Style;}{\\s2 My-Style;}{\\s3 \\u1071?\\u1103?;}}"
      "\\pard\\s1 One\\par\\pard\\s2 Two\\par\\pard\\s3 Three\\par}");
  std::vector<std::pair<std::string, std::string>> styles;
  for (const TXmlNode* style : Elements(package.Part("word/styles.xml"), "w:style"))
    styles.emplace_back(platform::Utf16ToUtf8(style->ChildByName("w:name").WAttribute("val").value_or(u"")),
                        Attr(*style, "w:styleId"));
  // Assigned from the last style: "Я" has no ASCII letter (Style0), My-Style takes MyStyle,
  // so the earlier My Style gets the next counter.
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"Normal", "Normal"}, {"My Style", "Style1"}, {"My-Style", "MyStyle"}, {"\xD0\xAF\xD1\x8F", "Style0"}};
  EXPECT_EQ(styles, expected);
  // The paragraphs must refer to the styles by the same identifiers that styles.xml declares. A
  // writer that derived them again from the names would give the first two paragraphs the same
  // MyStyle.
  std::vector<std::string> used;
  for (const TXmlNode* p : Elements(package.Part("word/document.xml"), "w:pStyle")) used.push_back(Attr(*p, "w:val"));
  EXPECT_EQ(used, (std::vector<std::string>{"Style1", "MyStyle", "Style0"}));
}

TEST_F(DocxWriterTest, CoreDatesAndAuthorAreWrittenOnlyWhenTheySaySomething) {
  struct TCase {
    const char* Name;
    double Created, Modified;
    const char16_t* Author;
    const char16_t* LastSavedBy;
    std::vector<std::string> Children;
  };
  // The dates count days, with the time of day as the fraction: 45000.5 is noon and 45001.25 is
  // six in the morning of the next day but 18 hours later. Equal dates leave out the modified
  // element, and zero dates leave out both.
  const TCase cases[] = {
      {"modified equals created", 45000.5, 45000.5, u"", u"", {"dcterms:created"}},
      {"modified later", 45000.5, 45001.25, u"", u"", {"dcterms:created", "dcterms:modified"}},
      {"author without last saver", 0, 0, u"Ann", u"", {"dc:creator", "cp:lastModifiedBy"}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TLoaded loaded = Load("{\\rtf1 Text\\par}");
    TDoc& doc = *loaded.Doc;
    // Set after loading, so the case decides these values whatever the reader has put there.
    doc.CreationTime = c.Created;
    doc.ModificationTime = c.Modified;
    doc.Author = c.Author;
    TPackage package(test::SaveDocxToMemory(doc));
    std::vector<std::string> children;
    for (const auto& child : package.Part("docProps/core.xml").Children) children.emplace_back(child->Name);
    // The whole list of children is compared, which catches an extra element as well as a missing
    // one or a changed order.
    EXPECT_EQ(children, c.Children);
    if (!doc.Author.empty()) {
      // With just the author set, both the creator and the last saver must read Ann. The loop can
      // test each child this way because the case with an author has no dates.
      for (const auto& child : package.Part("docProps/core.xml").Children) EXPECT_EQ(child->Text, u"Ann");
    }
  }
}

// A field around a note reference: the note's own paragraphs end what they opened, never
// the field of the text around the reference, whose end stays in the main text.
TEST_F(DocxWriterTest, AFieldAroundANoteReferenceEndsInTheMainText) {
  TPackage package = Save(
      "{\\rtf1 Before {\\field{\\*\\fldinst HYPERLINK \"http://example.com/\"}{\\fldrslt link"
      "{\\super\\chftn}{\\footnote\\pard{\\super\\chftn} Note text.}more}} after\\par}");
  const TXmlNode& body = package.Part("word/document.xml");
  std::vector<std::string> fieldChars;
  for (const TXmlNode* c : Elements(body, "w:fldChar")) fieldChars.push_back(Attr(*c, "w:fldCharType"));
  // One begin, one separate and one end in the body, and none in the footnotes part, settle where
  // the field is closed. Had the note's paragraph ended it, the end would turn up in the wrong
  // part or twice.
  EXPECT_EQ(fieldChars, (std::vector<std::string>{"begin", "separate", "end"}));
  EXPECT_TRUE(Elements(package.Part("word/footnotes.xml"), "w:fldChar").empty());
  // The note has the first free identifier after the two separators.
  const std::vector<const TXmlNode*> references = Elements(body, "w:footnoteReference");
  ASSERT_EQ(references.size(), 1u);
  EXPECT_EQ(Attr(*references.front(), "w:id"), "2");
  // The reference's run has its mark's format: the note-reference style, superscript as that
  // style is, so nothing restated.
  std::vector<const TXmlNode*> runs = Elements(body, "w:r");
  // Picks the run that has the reference as a direct child, by relying on a lookup that gives an
  // empty node when there is no such child.
  const auto reference = std::find_if(runs.begin(), runs.end(),
                                      [](const TXmlNode* r) { return !r->ChildByName("w:footnoteReference").IsEmpty(); });
  // Must hold before the iterator is dereferenced in the next checks.
  ASSERT_NE(reference, runs.end());
  EXPECT_EQ(Attr((*reference)->Descendant({"w:rPr", "w:rStyle"}), "w:val"), "FootnoteReference");
  EXPECT_TRUE((*reference)->Descendant({"w:rPr", "w:vertAlign"}).IsEmpty());
}

// Opening this package takes out a row of merged-cell continuations, which moves the note's
// paragraphs; the note's object follows its marks lazily. Saved at once, with nothing laid
// out in between, the note's text must still reach the file, in every writer.
TEST_F(DocxWriterTest, ADocumentSavedRightAfterOpeningKeepsANoteMovedByTheOpening) {
  bool ok = false;
  auto doc = test::LoadDocxFixture("merge_continuation_first_row", &ok);
  ASSERT_TRUE(ok);
  // This save has to follow the opening directly. A layout, or any other step that brings the note
  // up to date, placed before it would let the test pass without covering the case.
  TPackage package(test::SaveDocxToMemory(*doc));
  EXPECT_EQ(Elements(package.Part("word/document.xml"), "w:footnoteReference").size(), 1u);
  // The reference in the main text can survive while the note's words are lost, so the text of the
  // footnotes part is checked separately.
  EXPECT_NE(package.Text("word/footnotes.xml").find("Note."), std::string::npos);
  const std::string rtf = test::SaveRtfToMemory(*doc);
  EXPECT_NE(rtf.find("{\\footnote"), std::string::npos) << rtf;
  EXPECT_NE(rtf.find(" Note."), std::string::npos) << rtf;
}

TEST_F(DocxWriterTest, ADropCapParagraphBecomesTheFramedLettersAndTheRest) {
  // The control words of the first paragraph give the values expected below: dropcapli3 the three
  // lines, dropcapt2 the placement in the margin, dxfrtext72 the horizontal space of 72, and phpg
  // the page as anchor.
  TPackage package = Save(
      "{\\rtf1\\pard\\sl-720\\slmult0\\li360\\keepn\\pvpara\\dropcapli3\\dropcapt2\\phpg\\dxfrtext72"
      "\\dfrmtxtx72\\dfrmtxty0\\fs72 O\\par\\pard\\li360\\qj\\fs24 nce upon a time\\par}");
  const std::vector<const TXmlNode*> paragraphs = Elements(package.Part("word/document.xml"), "w:p");
  ASSERT_EQ(paragraphs.size(), 2u);
  const TXmlNode& frame = paragraphs[0]->Descendant({"w:pPr", "w:framePr"});
  EXPECT_EQ(Attr(frame, "w:dropCap"), "margin");
  EXPECT_EQ(Attr(frame, "w:lines"), "3");
  EXPECT_EQ(Attr(frame, "w:hSpace"), "72");
  EXPECT_EQ(Attr(frame, "w:hAnchor"), "page");
  // Joins all text elements of a paragraph, since its text may be split over several runs.
  const auto text = [](const TXmlNode& p) {
    String all;
    for (const TXmlNode* t : Elements(p, "w:t")) all += t->Text;
    return platform::Utf16ToUtf8(all);
  };
  EXPECT_EQ(text(*paragraphs[0]), "O");
  EXPECT_EQ(text(*paragraphs[1]), "nce upon a time");
  // The frame belongs to the letter alone. If it were carried over to the second paragraph, the
  // rest of the text would be framed as well.
  EXPECT_TRUE(paragraphs[1]->Descendant({"w:pPr", "w:framePr"}).IsEmpty());
  EXPECT_EQ(Attr(paragraphs[1]->Descendant({"w:pPr", "w:jc"}), "w:val"), "both");
}

// The grid is every row's cell edges: a cell across several columns spans them, a row that
// starts further right says so, and cells merged down the rows keep their merge.
TEST_F(DocxWriterTest, TableRowsShareOneGridWithSpansAndVerticalMerges) {
  // The rows have edges at 0, 2000, 4000 and at 1000, 4000. Together that is 0, 1000, 2000, 4000,
  // which makes three columns of 1000, 1000 and 2000 twips.
  TLoaded loaded = Load(
      "{\\rtf1\\trowd\\trleft0\\cellx2000\\cellx4000\\pard\\intbl A\\cell B\\cell\\row"
      "\\trowd\\trleft1000\\cellx4000\\pard\\intbl C\\cell\\row"
      "\\trowd\\trleft0\\cellx2000\\cellx4000\\pard\\intbl \\cell D\\cell\\row\\pard After\\par}");
  ASSERT_TRUE(loaded.Result.Ok);
  // The first cells of rows one and three are merged down.
  std::vector<TTableRow*> tableRows;
  // Table rows are reached through the row-end tags in the text: the value of each such tag is
  // looked up in the document. Walking the paragraphs in order puts the rows into the vector from
  // top to bottom.
  for (int32_t i = 0; i < loaded.Doc->ParagraphCount(); ++i)
    ForEachTextItem(
        loaded.Doc->Paragraph(i).Text.Data(), loaded.Doc->Paragraph(i).Text.Size(),
        [](size_t, size_t, int32_t) { return true; },
        [&](size_t, const TTag& tag, int32_t) {
          if (tag.Kind == static_cast<uint8_t>(TTagKind::RowEnd)) tableRows.push_back(loaded.Doc->TableRowOf(tag.Value));
          return true;
        });
  ASSERT_EQ(tableRows.size(), 3u);
  // The merge is set on the model, not in the RTF. Merged together with MergeKind marks the cell
  // that starts the merge and is written as restart; Merged alone, as in row three, is written as
  // continue.
  tableRows[0]->Format.Cell(0).Merged = 1;
  tableRows[0]->Format.Cell(0).MergeKind = 1;
  tableRows[2]->Format.Cell(0).Merged = 1;
  TPackage package(test::SaveDocxToMemory(*loaded.Doc));
  const TXmlNode& body = package.Part("word/document.xml");
  const std::vector<const TXmlNode*> tables = Elements(body, "w:tbl");
  ASSERT_EQ(tables.size(), 1u);
  std::vector<std::string> grid;
  for (const TXmlNode* col : Elements(*tables[0], "w:gridCol")) grid.push_back(Attr(*col, "w:w"));
  EXPECT_EQ(grid, (std::vector<std::string>{"1000", "1000", "2000"}));
  // Per row: gridBefore/wBefore, then each cell's gridSpan/vMerge ("-" for none).
  std::vector<std::string> rows;
  const auto value = [](const std::string& v) { return v.empty() ? std::string("-") : v; };
  // Each row becomes one string, so a failure shows the whole row. In row one the first cell runs
  // from 0 to 2000 over two columns and gives 2/restart. Row two skips one column of 1000, giving
  // 1/1000, and its cell from 1000 to 4000 spans the other two.
  for (const TXmlNode* tr : Elements(*tables[0], "w:tr")) {
    std::string row = value(Attr(tr->Descendant({"w:trPr", "w:gridBefore"}), "w:val")) + "/" +
                      value(Attr(tr->Descendant({"w:trPr", "w:wBefore"}), "w:w"));
    for (const TXmlNode* tc : Elements(*tr, "w:tc"))
      row += " " + value(Attr(tc->Descendant({"w:tcPr", "w:gridSpan"}), "w:val")) + "/" +
             value(Attr(tc->Descendant({"w:tcPr", "w:vMerge"}), "w:val"));
    rows.push_back(row);
  }
  const std::vector<std::string> expected = {"-/- 2/restart -/-", "1/1000 2/-", "-/- 2/continue -/-"};
  EXPECT_EQ(rows, expected);
  // Rows after the first restate only what differs from the first row, and no table is
  // ever written inside a cell.
  EXPECT_EQ(Elements(*tables[0], "w:tblPrEx").size(), 2u);
  for (const TXmlNode* tc : Elements(*tables[0], "w:tc")) EXPECT_TRUE(Elements(*tc, "w:tbl").empty());
}

// What the vocabulary has no place for travels in the program's own records, and our reader
// restores it.
TEST_F(DocxWriterTest, TheProgramsOwnRecordsComeBack) {
  TLoaded loaded = Load(
      "{\\rtf1{\\stylesheet{\\s0 Normal;}{\\s1 Quick;}}\\trowd\\cellx2000\\cellx4000\\pard\\intbl A\\cell B\\cell"
      "\\row\\pard\\s1 After\\par}");
  ASSERT_TRUE(loaded.Result.Ok);
  TDoc& doc = *loaded.Doc;
  doc.DefaultLanguage = 1031;
  doc.WritingTarget = {1, 5000, 1200};
  doc.TableSelectionKind = 2;
  // 75 minutes and 20 seconds: the file holds whole minutes, so the seconds are dropped and 75 is
  // expected after reopening.
  EditingTimeOf(doc).Milliseconds = 75 * 60000 + 20000;
  doc.Styles[1].HotKey = 0x0C51;
  TTableRow* row = nullptr;
  // Stops at the first table row found; the text walk is done just for paragraphs that end in a
  // row-end character.
  for (int32_t i = 0; i < doc.ParagraphCount() && !row; ++i)
    if (doc.Paragraph(i).GetLastChar() == SpecialChar::RowEnd)
      ForEachTextItem(
          doc.Paragraph(i).Text.Data(), doc.Paragraph(i).Text.Size(), [](size_t, size_t, int32_t) { return true; },
          [&](size_t, const TTag& tag, int32_t) {
            if (tag.Kind == static_cast<uint8_t>(TTagKind::RowEnd)) row = doc.TableRowOf(tag.Value);
            return true;
          });
  ASSERT_NE(row, nullptr);
  row->Format.Cell(1).RelativeWidth = 1;

  const std::string package = test::SaveDocxToMemory(doc);
  const std::string path = test::MakeScratchFolder() + "/own.docx";
  // The package goes through a real file because it is reopened by name with the format left to
  // detection, as a user's file would be.
  ASSERT_TRUE(platform::ReplaceFileAtomically(platform::Utf8ToUtf16(path), package));
  auto back = NewDoc();
  back->SetModeFlag(DocMode::CompleteDocument, true);
  TDocOpeningOptions options;
  options.FileName = platform::Utf8ToUtf16(path);
  options.Format = kFormatDetect;
  ASSERT_TRUE(LoadDocument(*back, options));
  back->File.Close();
  EXPECT_EQ(back->DefaultLanguage, 1031);
  EXPECT_EQ(back->WritingTarget, (std::array<int32_t, 3>{1, 5000, 1200}));
  EXPECT_EQ(back->TableSelectionKind, 2);
  EXPECT_EQ(FileEditingMinutes(*back), 75) << "the extended properties' TotalTime";
  // Entry names stand uncompressed in a zip archive's headers, so the part can be found by
  // searching the raw bytes.
  EXPECT_NE(package.find("docProps/app.xml"), std::string::npos);
  EXPECT_EQ(back->Styles[1].HotKey, 0x0C51u);
  // Each row end overwrites the flag, so it ends up describing the last row; the document has a
  // single one.
  bool relative = false;
  for (int32_t i = 0; i < back->ParagraphCount(); ++i)
    ForEachTextItem(
        back->Paragraph(i).Text.Data(), back->Paragraph(i).Text.Size(), [](size_t, size_t, int32_t) { return true; },
        [&](size_t, const TTag& tag, int32_t) {
          if (tag.Kind == static_cast<uint8_t>(TTagKind::RowEnd))
            if (const TTableRow* r = back->TableRowOf(tag.Value)) relative = r->Format.Cell(1).RelativeWidth != 0;
          return true;
        });
  EXPECT_TRUE(relative);
}

// A save to a file goes through the safe save: the old file is replaced whole by the package.
TEST_F(DocxWriterTest, SavingToAFileReplacesItWithThePackage) {
  TLoaded loaded = Load("{\\rtf1 Saved as a package\\par}");
  ASSERT_TRUE(loaded.Result.Ok);
  const std::string path = test::MakeScratchFolder() + "/saved.docx";
  // The old file is much larger than the new package, so a save that wrote over it in place would
  // leave a tail of x characters and the old length.
  ASSERT_TRUE(platform::ReplaceFileAtomically(platform::Utf8ToUtf16(path), std::string(200000, 'x')));
  // WriteDocument finds the writer through a registration, which therefore has to come first.
  RegisterDocxWriter();
  TDocSavingOptions options;
  options.Format = kFormatDocx;
  options.Flags = SaveFlag::SaveCopy;
  options.Range = WholeMainStoryRange(*loaded.Doc);
  options.TargetFile = platform::Utf8ToUtf16(path);
  EXPECT_EQ(WriteDocument(*loaded.Doc, options), 0);
  // Puts an empty writer back, so that the registration does not carry over into tests that run
  // later in the same process.
  RegisterFormatWriter(TWriterKind::Docx, {});
  const std::string bytes = platform::ReadWholeFile(platform::Utf8ToUtf16(path)).value_or(Bytes());
  // A zip archive with entries begins with these two letters. A file that could not be read
  // becomes an empty string above and stops the test here, before it is opened as a package.
  ASSERT_TRUE(bytes.starts_with("PK"));
  EXPECT_LT(bytes.size(), 200000u) << "nothing of the old file is left behind";
  TPackage package(bytes);
  String text;
  for (const TXmlNode* t : Elements(package.Part("word/document.xml"), "w:t")) text += t->Text;
  EXPECT_EQ(text, u"Saved as a package");
}

}  // namespace
}  // namespace qlx

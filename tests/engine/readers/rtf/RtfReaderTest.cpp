/*
 * Checks what the RTF reader makes of well-formed and slightly wrong files, from character formats
 * to bookmarks. Short RTF strings or fixture files are turned into a document, by Read for the
 * reader alone or by Load for the whole loading path, and the tests then look at paragraphs,
 * formats and range objects. Whole models are compared through text dumps, single values through
 * offsets into a paragraph. Two tests call LoadDocument directly to cover memory, file and
 * encrypted sources.
 */
#include "engine/model/document/DocumentLoading.h"
#include "engine/model/fonts/FontRegistry.h"
#include "engine/model/paragraphs/TaggedText.h"
#include "engine/operations/objects/RangeObjects.h"
#include "platform/Files.h"
#include "platform/Unicode.h"
#include "tests/engine/readers/RtfReaderTestSupport.h"

#include <algorithm>

namespace qlx::test {
namespace {

// Each fixture shows one behaviour; its whole model is compared with the expected dump,
// and it lays out.
class RtfFixtureDump : public RtfReaderTest, public testing::WithParamInterface<const char*> {};

// The parameter names both the fixture and its expected dump, so a new entry in the list below
// needs a file of the same name in the expected folder.
TEST_P(RtfFixtureDump, MatchesExpectedDump) {
  const std::string name = GetParam();
  TLoaded loaded = LoadFixture(name);
  // The dump and the layout need a loaded document, so a failed load stops the test here.
  ASSERT_TRUE(loaded.Result.Ok);
  ExpectMatchesDumpFile(DumpModel(*loaded.Doc), "engine/readers/expected/" + name + ".txt");
  EXPECT_GE(LaidOutPages(*loaded.Doc), 1);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, RtfFixtureDump,
                         testing::Values("char_format", "par_format", "tabs_borders", "style_tables", "list_tables",
                                         "pn_numbering", "table_merged", "table_nested", "sections",
                                         "headers_footers", "notes", "fields", "bookmarks", "info", "unicode_uc",
                                         "codepages", "skipped_groups", "pictures_inline", "shapes_wrap", "picture_bullets"));

TEST_F(RtfReaderTest, AGroupRestoresTheFormatItChangedWithATag) {
  TLoaded loaded = Load("{\\rtf1{\\b bold} plain\\par}");
  const TPar& par = loaded.Doc->Paragraph(0);
  EXPECT_EQ(par.PlainText(), u"bold plain" + Mark());
  EXPECT_EQ(par.CharFormatAt(0)[TCharProp::Bold], 1);
  // "bold" fills offsets 0 to 3 and the space after the group is 4, so offset 5 is the p of
  // "plain".
  EXPECT_EQ(par.CharFormatAt(5)[TCharProp::Bold], 0);
  EXPECT_EQ(DumpTaggedText(par), "[b=1]bold[b=0] plain[par]");
}

// The \par stands after the closing brace, so the paragraph ends with the format from before the
// group, alignment 0, although its text was written under \qc.
TEST_F(RtfReaderTest, ParagraphFormatOfAGroupEndsWithTheGroup) {
  TLoaded loaded = Load("{\\rtf1\\pard{\\qc centred}\\par}");
  EXPECT_EQ(GetParFormatField(loaded.Doc->Paragraph(0).Format, TParProp::Alignment), 0);
}

// Some words ignore a bad number and others clamp it. \fs takes 2 to 2000, and 1 or 2001 leaves
// the default size, while \expnd stops at -31680. A colour index without a table entry gives the
// automatic colour. The smallest 32-bit number has no positive counterpart in 32 bits, so code
// that negates it for \dn must allow for that.
TEST_F(RtfReaderTest, OutOfRangeParametersAreIgnoredOrClamped) {
  constexpr int32_t kDefault = INT32_MAX;  // the engine's default value stays
  struct TCase {
    const char* Rtf;
    TCharProp Prop;
    int32_t Expected;
  } cases[] = {
      {"{\\rtf1\\fs1 x}", TCharProp::Size, kDefault},
      {"{\\rtf1\\fs2001 x}", TCharProp::Size, kDefault},
      {"{\\rtf1\\fs2 x}", TCharProp::Size, 2},
      {"{\\rtf1\\fs2000 x}", TCharProp::Size, 2000},
      {"{\\rtf1\\charscalex0 x}", TCharProp::HScale, kDefault},
      {"{\\rtf1\\charscalex601 x}", TCharProp::HScale, kDefault},
      {"{\\rtf1\\kerning1 x}", TCharProp::Kerning, kDefault},
      {"{\\rtf1\\cf99 x}", TCharProp::Color, static_cast<int32_t>(kColorAuto)},
      {"{\\rtf1\\cf-1 x}", TCharProp::Color, static_cast<int32_t>(kColorAuto)},
      {"{\\rtf1\\expnd-2147483648 x}", TCharProp::Spacing, -31680},
      {"{\\rtf1\\dn-2147483648 x}", TCharProp::Offset, 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Rtf);
    TLoaded loaded = Load(c.Rtf);
    // INT32_MAX is only a marker in the table; the real default is looked up here, so the cases
    // still hold if the engine's defaults change.
    const int32_t expected = c.Expected == kDefault ? DefaultCharFormat()[c.Prop] : c.Expected;
    EXPECT_EQ(loaded.Doc->Paragraph(0).CharFormatAt(0)[c.Prop], expected);
  }
}

// Several stored values differ from the number in the file. \sl0 and \sl1000 both give 240, a
// negative \sl is not a multiple even with \slmult1, and \hyphpar0 sets the opposite property,
// NoHyphenation, to 1. Outline levels 12 and -1 both become 9, whereas list level 40 is clamped to
// 8. \sbauto1 is kept as the special value -20.
TEST_F(RtfReaderTest, ParagraphWordsFollowTheirTables) {
  struct TCase {
    const char* Rtf;
    TParProp Prop;
    int32_t Expected;
  } cases[] = {
      {"{\\rtf1\\sl0 x\\par}", TParProp::LineSpacing, 240},
      {"{\\rtf1\\sl1000 x\\par}", TParProp::LineSpacing, 240},
      {"{\\rtf1\\sl-300\\slmult1 x\\par}", TParProp::LineSpacingMultiple, 0},
      {"{\\rtf1\\outlinelevel12 x\\par}", TParProp::OutlineLevel, 9},
      {"{\\rtf1\\outlinelevel-1 x\\par}", TParProp::OutlineLevel, 9},
      {"{\\rtf1\\ilvl40 x\\par}", TParProp::ListLevel, 8},
      {"{\\rtf1\\hyphpar0 x\\par}", TParProp::NoHyphenation, 1},
      {"{\\rtf1\\sbauto1 x\\par}", TParProp::SpaceBefore, -20},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Rtf);
    TLoaded loaded = Load(c.Rtf);
    EXPECT_EQ(GetParFormatField(loaded.Doc->Paragraph(0).Format, c.Prop), c.Expected);
  }
}

TEST_F(RtfReaderTest, UnicodeCharactersSkipTheirAlternatesByTheCount) {
  TLoaded loaded = Load("{\\rtf1{\\fonttbl{\\f0 Arial;}{\\f1\\fcharset2 Symbol;}}"
                        "\\uc1 a\\u8212?b {\\uc0 c\\u8212?d} {\\uc2 e\\u8364\\'80\\'80f}{\\f1 \\u-3913 ?}\\par}");
  EXPECT_EQ(Texts(*loaded.Doc)[0], u"a\u2014b c\u2014?d e\u20ACf\u00B7" + Mark());
}

TEST_F(RtfReaderTest, NonWesternFontsDecodeWithTheirOwnCodePages) {
  TLoaded loaded = LoadFixture("codepages");
  const std::vector<String> texts = Texts(*loaded.Doc);
  // The indexes below need all six paragraphs, so a wrong count stops the test before they are
  // used.
  ASSERT_EQ(texts.size(), 6u);
  EXPECT_EQ(texts[0], u"Привет" + Mark());
  EXPECT_EQ(texts[1], u"日本" + Mark());
  EXPECT_EQ(texts[2], u"Αλφα" + Mark());
  EXPECT_EQ(texts[3], u"Šš" + Mark());
  EXPECT_EQ(texts[4], u"中文" + Mark());
  EXPECT_EQ(texts[5], u"été" + Mark());
}

TEST_F(RtfReaderTest, ReadingInSmallPiecesGivesTheSameDocument) {
  for (const char* name : {"fields", "table_merged", "headers_footers", "codepages", "list_tables"}) {
    SCOPED_TRACE(name);
    const std::string rtf = ReadFixture(std::string("data/rtf/") + name + ".rtf");
    TLoaded whole = Read(rtf);
    // With pieces of one byte every control word, hex escape and multi-byte character is split, so
    // the reader has to carry its state across each boundary. The larger sizes put the splits at
    // other places.
    for (size_t chunk : {size_t{1}, size_t{7}, size_t{33}, size_t{4096}}) {
      TLoaded pieces = LoadInPieces(rtf, chunk);
      EXPECT_EQ(DumpModel(*pieces.Doc), DumpModel(*whole.Doc)) << chunk;
    }
  }
}

// The CR LF after "raw" leaves no space behind, giving "rawline". The backslash directly before a
// line end acts as \par, so "next" starts a new paragraph.
TEST_F(RtfReaderTest, RawLineEndsAreDroppedAndABackslashBeforeOneEndsTheParagraph) {
  TLoaded loaded = Load("{\\rtf1 raw\r\nline\\\nnext\\par}");
  EXPECT_EQ(Texts(*loaded.Doc), (std::vector<String>{u"rawline" + Mark(), u"next" + Mark()}));
}

// Only the \* makes the reader drop a group whose word it does not know. Without it the word alone
// is ignored and the text after it stays.
TEST_F(RtfReaderTest, UnknownStarredGroupsAreSkippedAndPlainUnknownGroupsKeepTheirText) {
  TLoaded loaded = Load("{\\rtf1{\\*\\unknownword hidden}{\\unknownword kept}\\par}");
  EXPECT_EQ(Texts(*loaded.Doc)[0], u"kept" + Mark());
}

TEST_F(RtfReaderTest, PicturesShapesAndObjectsArePassedOverAndTheTextGoesOn) {
  TLoaded loaded = LoadFixture("skipped_groups");
  const std::vector<String> texts = Texts(*loaded.Doc);
  ASSERT_EQ(texts.size(), 4u);
  // The words on both sides of the skipped group meet directly: it leaves neither a space nor a
  // placeholder.
  EXPECT_EQ(texts[0], u"Beforeafter." + Mark());
  EXPECT_EQ(texts[1], u"Shape skipped" + Mark());
  EXPECT_EQ(texts[2], u"Object skipped" + Mark());
  EXPECT_EQ(texts[3], u"kept" + Mark());
}

TEST_F(RtfReaderTest, DocumentInformationIsStoredAndNamedPathsStayText) {
  TLoaded loaded = ReadFixtureAlone("info");
  const TRtfReadInfo& info = loaded.Result.Info;
  EXPECT_EQ(info.Title, u"Café report");
  EXPECT_EQ(info.Author, u"Ann Writer");
  EXPECT_EQ(loaded.Doc->Author, u"Ann Writer");
  EXPECT_EQ(loaded.Doc->LastSavedBy, u"Last Editor");
  EXPECT_EQ(info.Keywords, u"rtf, reader");
  // 29 February 2024 13:30:15.
  EXPECT_NEAR(info.CreationTime, 45351.0 + (13 * 3600 + 30 * 60 + 15) / 86400.0, 1e-9);
  // 30 February does not exist: the read time stands in.
  EXPECT_GT(info.PrintTime, 45000.0);
  // A path found inside the file is stored as plain text and must not become the document's own
  // file name, which stays empty.
  EXPECT_EQ(info.AutosavedOriginalName, u"../../etc/passwd");
  EXPECT_TRUE(loaded.Doc->FileName.empty());
  EXPECT_EQ(loaded.Result.Settings.Pages, 3);
  EXPECT_EQ(loaded.Result.Settings.ViewZoomKind, 1);
  EXPECT_EQ(loaded.Doc->AutoHyphenation, 1);
  EXPECT_EQ(loaded.Doc->HyphenationCapitals, 0);
  EXPECT_EQ(loaded.Result.Settings.CaretPar, 1);
  EXPECT_EQ(GetParFormatField(loaded.Doc->Paragraph(0).Format, TParProp::WidowControl), 1);
}

// The reader puts the title and keywords in its info record; here they are looked up in the
// document, after the loader has taken them over.
TEST_F(RtfReaderTest, TheLoaderTakesOverTheDocumentInformation) {
  TLoaded loaded = LoadFixture("info");
  ASSERT_TRUE(loaded.Result.Ok);
  const TDoc& doc = *loaded.Doc;
  EXPECT_EQ(doc.Title, u"Café report");
  EXPECT_EQ(doc.Keywords, u"rtf, reader");
  EXPECT_EQ(doc.Author, u"Ann Writer");
  // Times are days with a fraction. 45351 is 29 February 2024 counted from 30 December 1899, and
  // 13:30:15 is 48615 of 86400 seconds, about 0.5627 of a day.
  EXPECT_NEAR(doc.CreationTime, 45351.0 + (13 * 3600 + 30 * 60 + 15) / 86400.0, 1e-9)
      << "the file's creation time is not replaced by the load's";
  EXPECT_TRUE(doc.FileName.empty());
}

TEST_F(RtfReaderTest, BreaksInsideATableCellBecomeLineBreaks) {
  // The same \page word is used inside and after the table: in the cell it becomes a line break,
  // and after \row and \pard it is a real page break.
  TLoaded loaded = Load("{\\rtf1\\trowd\\cellx1000\\intbl a\\page b\\column c\\cell\\row\\pard d\\page e\\par}");
  EXPECT_EQ(DumpTaggedText(loaded.Doc->Paragraph(0)), "a[line]b[line]c[cell]");
  // Paragraph 1 is the row end, so the text after the table is paragraph 2.
  EXPECT_EQ(DumpTaggedText(loaded.Doc->Paragraph(2)), "d[page]e[par]");
}

// \deleted0 switches the mode off only within its own group, so c is read and d, after that group
// closes, is dropped again. The outer brace ends the mode before e, which leaves "ace".
TEST_F(RtfReaderTest, DeletedTextIsNotReadAndTheModeEndsWithItsGroup) {
  TLoaded loaded = Load("{\\rtf1 a{\\deleted b{\\deleted0 c}d}e\\par}");
  EXPECT_EQ(Texts(*loaded.Doc)[0], u"ace" + Mark());
}

TEST_F(RtfReaderTest, MacintoshBytesAreTranslated) {
  // Byte 8E is é in the Macintosh character set. It comes once as a hex escape and once as a raw
  // byte, and both ways must be translated.
  TLoaded loaded = Load("{\\rtf1\\mac caf\\'8e \x8e\\par}");
  EXPECT_EQ(Texts(*loaded.Doc)[0], u"caf\u00E9 \u00E9" + Mark());
}

// In the file the drop cap is a paragraph of its own. The reader's W and the following "ord" end
// up as one paragraph, "Word", with a range around the W that keeps the lines, distance and line
// spacing of the removed paragraph.
TEST_F(RtfReaderTest, ADropCapWrapsItsLettersAndJoinsTheNextParagraph) {
  TLoaded loaded = Load("{\\rtf1\\pard\\dropcapt1\\dropcapli3\\dxfrtext72\\sl-600\\slmult0 W\\par"
                        "\\pard ord\\par}");
  ASSERT_EQ(loaded.Doc->MainParagraphCount(), 1);
  EXPECT_EQ(Texts(*loaded.Doc)[0], u"Word" + Mark());
  const TField* dropCap = loaded.Doc->RangeObjects().at(0).get();
  ASSERT_EQ(dropCap->Kind, TRangeKind::DropCap);
  EXPECT_EQ(dropCap->DropCap->Lines, 3);
  EXPECT_EQ(dropCap->DropCap->Distance, 72);
  EXPECT_EQ(dropCap->DropCap->LineSpacing, -600);
  EXPECT_EQ(DumpTaggedText(loaded.Doc->Paragraph(0)), "[<1]W[1>]ord[par]");
}

TEST_F(RtfReaderTest, HyperlinkStyleKeepsItsOwnFormatInsideATableOfContents) {
  const std::string rtf =
      "{\\rtf1{\\colortbl;\\red0\\green0\\blue255;}{\\stylesheet{\\*\\cs5\\ul\\cf1 Hyperlink;}}"
      "{\\field{\\*\\fldinst TOC \\\\o}{\\fldrslt {\\cs5\\ul\\cf1\\b x}}}"
      "{\\field{\\*\\fldinst PAGE}{\\fldrslt {\\cs5\\ul y}}}\\par}";
  TLoaded loaded = Load(rtf);
  const TPar& par = loaded.Doc->Paragraph(0);
  // Inside the TOC result the words the style itself holds add nothing; others apply.
  EXPECT_EQ(DumpTaggedText(par).find("[ul=1]x"), std::string::npos);
  EXPECT_EQ(par.CharFormatAt(0)[TCharProp::Bold], 1);
  EXPECT_EQ(par.CharFormatAt(0)[TCharProp::Underline], 0);
  EXPECT_EQ(par.CharFormatAt(1)[TCharProp::Underline], 1);
}

TEST_F(RtfReaderTest, CharacterStylesWrapNoteNumbersAndLeaveNoStyleNumbersInTheText) {
  // The style numbers are the file's own; the document keeps no character styles, so after
  // the note numbers are found by them nothing may still name one.
  const std::string rtf =
      "{\\rtf1{\\stylesheet{\\*\\cs7\\additive\\super Footnote Reference;}{\\*\\cs9\\b Strong;}}"
      "A{\\cs7\\super\\chftn{\\footnote\\pard{\\cs7\\super\\chftn} note}} {\\cs9\\b strong}\\par}";
  TLoaded loaded = Load(rtf);
  ASSERT_TRUE(loaded.Result.Ok);
  const TDoc& doc = *loaded.Doc;
  // The loop covers the paragraphs of every story, so the note's text is searched as well as the
  // main text.
  for (int32_t i = 0; i < doc.ParagraphCount(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(DumpTaggedText(doc.Paragraph(i)).find("[cs="), std::string::npos);
  }
  // The style's format is the document's reference format, and the number in the note got
  // its own mark.
  EXPECT_EQ(doc.FootnoteReferenceFormat[TCharProp::Script], 1);
  const auto& objects = doc.RangeObjects();
  EXPECT_EQ(std::count_if(objects.begin(), objects.end(),
                          [](const auto& f) { return f->Kind == TRangeKind::NoteOwnMark; }),
            1);
  // Offset 3 is the start of "strong", after the A, the note's mark and a space. The style number
  // is gone, but the bold written beside it stays.
  EXPECT_EQ(doc.Paragraph(0).CharFormatAt(3)[TCharProp::Bold], 1);
}

TEST_F(RtfReaderTest, TheLoaderReadsRtfFromMemoryAndFromFiles) {
  const std::string rtf = "{\\rtf1\\ansi Loaded\\par}";
  auto fromMemory = NewDoc();
  fromMemory->SetModeFlag(DocMode::CompleteDocument, true);
  TDocOpeningOptions options;
  // The options name no format, so the loader has to recognise the RTF from the bytes themselves.
  InitMemoryOpeningOptions(options, reinterpret_cast<const uint8_t*>(rtf.data()), rtf.size());
  ASSERT_TRUE(LoadDocument(*fromMemory, options));
  EXPECT_EQ(Texts(*fromMemory)[0], u"Loaded" + Mark());

  const std::string path = MakeScratchFolder() + "/doc.rtf";
  ASSERT_TRUE(platform::ReplaceFileAtomically(platform::Utf8ToUtf16(path), rtf));
  auto fromFile = NewDoc();
  fromFile->SetModeFlag(DocMode::CompleteDocument, true);
  TDocOpeningOptions fileOptions;
  fileOptions.FileName = platform::Utf8ToUtf16(path);
  ASSERT_TRUE(LoadDocument(*fromFile, fileOptions));
  EXPECT_EQ(fromFile->Format, kFormatRtf);
  EXPECT_EQ(Texts(*fromFile)[0], u"Loaded" + Mark());
  // Here the file name is the path that was opened, unlike a path that merely stands in the
  // document's information.
  EXPECT_EQ(fromFile->FileName, fileOptions.FileName);
}

TEST_F(RtfReaderTest, DecipheredTextOfAnEncryptedDocumentIsReadFromItsFirstByte) {
  // The loader's opener strips the encrypted header, so the reader must not skip anything.
  const std::string rtf = "{\\rtf1\\ansi Secret\\par}";
  auto doc = NewDoc();
  doc->SetModeFlag(DocMode::CompleteDocument, true);
  TDocOpeningOptions options;
  InitMemoryOpeningOptions(options, reinterpret_cast<const uint8_t*>(rtf.data()), rtf.size());
  // Only the format code says encrypted; the bytes are already plain RTF. Losing even the opening
  // brace would change what is read, so the exact text is compared.
  options.Format = kFormatEncrypted;
  ASSERT_TRUE(LoadDocument(*doc, options));
  EXPECT_EQ(Texts(*doc), (std::vector<String>{u"Secret" + Mark()}));
  EXPECT_EQ(doc->Format, kFormatEncrypted) << "the reader leaves the loader's format code";
}

// Files may hold thousands of bookmarks, open at once and closed in any order: each end
// finds its own bookmark, also past a field that closed in between.
TEST_F(RtfReaderTest, ManyBookmarksEndWhereTheirEndsStandInAnyOrder) {
  // With this many bookmarks open at once, each end has to be matched by name; taking the latest
  // or the earliest open one would fail at least one of the three orders.
  constexpr int kCount = 3000;
  const auto name = [](int i) { return "b" + std::to_string(i); };
  const struct {
    const char* Order;
    std::vector<int> Ends;  // bookmarks in the order their ends come
  } cases[] = {
      {"first opened first closed", [] { std::vector<int> v(kCount); for (int i = 0; i < kCount; ++i) v[i] = i; return v; }()},
      {"last opened first closed", [] { std::vector<int> v(kCount); for (int i = 0; i < kCount; ++i) v[i] = kCount - 1 - i; return v; }()},
      {"even ones, then odd ones", [] { std::vector<int> v; for (int i = 0; i < kCount; i += 2) v.push_back(i); for (int i = 1; i < kCount; i += 2) v.push_back(i); return v; }()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Order);
    // Bookmark i starts before character i; the k-th end stands before character kCount + k.
    // A field opened after bookmark 0 closes before any bookmark does, with a bookmark
    // opened inside it still open.
    std::string rtf = "{\\rtf1 ";
    for (int i = 0; i < kCount; ++i) {
      rtf += "{\\*\\bkmkstart " + name(i) + "}x";
      // The field's result adds one character, the 1 after the first x, which moves all later text
      // by one. The bookmark "inside" starts in this result and outlives the field.
      if (i == 0) rtf += "{\\field{\\*\\fldinst PAGE}{\\fldrslt {\\*\\bkmkstart inside}1}}";
    }
    for (int k = 0; k < kCount; ++k) rtf += "{\\*\\bkmkend " + name(c.Ends[size_t(k)]) + "}y";
    rtf += "{\\*\\bkmkend inside}\\par}";
    TLoaded loaded = Read(rtf);
    ASSERT_TRUE(loaded.Result.Ok);
    TDoc& doc = *loaded.Doc;
    // Turns the order of ends round, from position to bookmark into bookmark to position. With
    // even ones first, bookmark 1 is the first odd one and gets rank 1500.
    std::vector<int> endRank(kCount);
    for (int k = 0; k < kCount; ++k) endRank[size_t(c.Ends[size_t(k)])] = k;
    for (int i = 0; i < kCount; ++i) {
      const TField* mark = FindBookmarkByName(doc, platform::Utf8ToUtf16(name(i)));
      ASSERT_NE(mark, nullptr) << name(i);
      const int32_t start = i == 0 ? 0 : i + 1;  // the field's one-character result follows bookmark 0's x
      ASSERT_EQ(mark->Range.Start.Offset, start) << name(i);
      // The 3000 x and the field's result come before the first y, so the k-th end lies at 3001 +
      // k. Bookmark 5 ends at 3006 when closed in opening order, and at 3001 + 2994 = 5995 when
      // closed in reverse.
      ASSERT_EQ(mark->Range.End.Offset, kCount + 1 + endRank[size_t(i)]) << name(i);
    }
    const TField* inside = FindBookmarkByName(doc, u"inside");
    ASSERT_NE(inside, nullptr);
    // Its end comes last, after 3000 x, the field's one character and 3000 y, so it lies at 6001,
    // just before the paragraph mark. The field's closing must not have ended it earlier.
    EXPECT_EQ(inside->Range.End.Offset, 2 * kCount + 1);
  }
}

}  // namespace
}  // namespace qlx::test

#include "engine/readers/wordbinary/WordBinaryReader.h"

#include "engine/model/formats/AutoList.h"
#include "engine/model/fields/Field.h"
#include "engine/model/sections/Section.h"
#include "engine/operations/objects/RangeObjects.h"
#include "engine/model/shapes/Shape.h"
#include "engine/layout/shapes/ShapeLayoutSource.h"
#include "engine/layout/pagination/ModelTableSource.h"
#include "engine/readers/wordbinary/WordBinaryFormat.h"
#include "engine/readers/wordbinary/WordBinaryReaderState.h"
#include "foundation/startup/GlobalManagers.h"
#include "foundation/text/TabTables.h"
#include "platform/Files.h"
#include "platform/Unicode.h"
#include "tests/engine/readers/RtfReaderTestSupport.h"
#include "tests/engine/writers/WordSaveSupport.h"
#include "tests/support/ScriptedBoxes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace qlx::test {
namespace {

constexpr uint64_t kSector = 512;
constexpr uint64_t kMiniSector = 64;

// The documents are loaded as the program loads them: through the loader, from memory.
class WordBinaryReaderTest : public RtfReaderTest {
 public:
  static bool LoadAs(TDoc& doc, const std::string& bytes, int32_t format) {
    doc.SetModeFlag(DocMode::CompleteDocument, true);
    TDocOpeningOptions options;
    InitMemoryOpeningOptions(options, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    options.Format = format;
    options.FileName = u"fixture.doc";
    return LoadDocument(doc, options);
  }

  // A file on disk as the open command loads it: its format detected from its content.
  static bool LoadFile(TDoc& doc, const std::string& bytes, std::string& path) {
    path = MakeScratchFolder() + "/fixture.doc";
    EXPECT_TRUE(platform::ReplaceFileAtomically(platform::Utf8ToUtf16(path), bytes));
    doc.SetModeFlag(DocMode::CompleteDocument, true);
    TDocOpeningOptions options;
    options.FileName = platform::Utf8ToUtf16(path);
    options.Format = kFormatDetect;
    const bool loaded = LoadDocument(doc, options);
    doc.File.Close();
    return loaded;
  }

  // The main story as lines of text: tabs kept, other control characters left out.
  static std::vector<std::string> MainLines(const TDoc& doc) {
    std::vector<std::string> lines;
    for (int32_t i = doc.GetStoryStart(TStory::Main); i <= doc.GetStoryEnd(TStory::Main); ++i) {
      String text;
      for (const char16_t c : doc.Paragraph(i).PlainText())
        if (c == u'\t' || c >= 32) text.push_back(c);
      lines.push_back(platform::Utf16ToUtf8(text));
    }
    return NonEmpty(lines);
  }

  // The office suite's text export: a byte-order mark, line ends and empty lines aside.
  static std::vector<std::string> SuiteLines(const std::string& path) {
    std::string text = ReadFixture(path);
    if (text.starts_with("\xEF\xBB\xBF")) text.erase(0, 3);
    std::vector<std::string> lines;
    std::string line;
    for (const char c : text) {
      if (c == '\n') {
        lines.push_back(line);
        line.clear();
      } else if (c != '\r') {
        line += c;
      }
    }
    lines.push_back(line);
    return NonEmpty(lines);
  }

  static std::vector<std::string> NonEmpty(const std::vector<std::string>& lines) {
    std::vector<std::string> kept;
    for (const std::string& line : lines)
      if (!line.empty()) kept.push_back(line);
    return kept;
  }

  // Where the "WordDocument" stream starts in a fixture: the sector that begins with a Word
  // identifier (a 64-byte one of the small-stream area for a short document).
  static uint64_t WordStreamAt(const std::string& file) {
    for (uint64_t at = kSector; at + 4 <= file.size(); at += kMiniSector) {
      if ((file[at] == '\xEC' || file[at] == '\xDC') && file[at + 1] == '\xA5') return at;
    }
    ADD_FAILURE() << "no Word stream";
    return 0;
  }

  // The model dump without its style sheet, which a save reduces to the styles in use, and
  // with range objects numbered by where they begin rather than by when they were made.
  static std::string StoryDump(TDoc& doc) {
    std::string dump = DumpModel(doc);
    const size_t styles = dump.find("\nstyle ");
    const size_t ranges = dump.find("\nrange ");
    if (styles != std::string::npos) dump = dump.substr(0, styles) + (ranges == std::string::npos ? "\n" : dump.substr(ranges));
    std::map<std::string, std::string> order;
    const std::regex begin(R"(\[<(\d+)\])");
    for (auto it = std::sregex_iterator(dump.begin(), dump.end(), begin); it != std::sregex_iterator(); ++it)
      order.emplace((*it)[1].str(), std::to_string(order.size() + 1));
    const auto renumber = [&](const std::string& n) { return order.contains(n) ? order[n] : "?" + n; };
    const std::regex handle(R"((\[<|\[|range |linked )(\d+)(\]|>\]|\b))");
    std::string out;
    std::vector<std::string> rangeLines;
    std::istringstream lines(dump);
    for (std::string line; std::getline(lines, line);) {
      std::string renamed;
      if (line.starts_with("    headers ")) {
        std::istringstream slots(line.substr(12));
        renamed = "    headers";
        for (std::string slot; slots >> slot;) renamed += " " + (slot == "0" ? slot : renumber(slot));
      } else {
        auto last = line.cbegin();
        for (auto it = std::sregex_iterator(line.begin(), line.end(), handle); it != std::sregex_iterator(); ++it) {
          const std::smatch& m = *it;
          const bool isHandle = m[1] != "[" || m[3] == ">]";
          renamed.append(last, m[0].first);
          renamed += m[1].str() + (isHandle ? renumber(m[2].str()) : m[2].str()) + m[3].str();
          last = m[0].second;
        }
        renamed.append(last, line.cend());
      }
      if (line.starts_with("range ")) rangeLines.push_back(renamed);
      else out += renamed + "\n";
    }
    std::sort(rangeLines.begin(), rangeLines.end(), [](const std::string& a, const std::string& b) {
      return std::stoi(a.substr(6)) < std::stoi(b.substr(6));
    });
    for (const std::string& line : rangeLines) out += line + "\n";
    return out;
  }

  static void Put32Append(std::string& out, uint32_t value) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
  }

  static void Put32(std::string& file, uint64_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) file[at + static_cast<uint64_t>(i)] = static_cast<char>((value >> (8 * i)) & 0xFF);
  }
};

class WordBinaryFixtureTest : public WordBinaryReaderTest, public testing::WithParamInterface<const char*> {};

// Our text is the suite's text of the same file, and the model is the reviewed dump.
TEST_P(WordBinaryFixtureTest, ReadsTheTextTheSuiteReadsAndTheReviewedModel) {
  const std::string name = GetParam();
  auto doc = NewDoc();
  ASSERT_TRUE(LoadAs(*doc, ReadFixture("data/doc/" + name + ".doc"), kFormatDoc));
  // Where the suite's text export shows more than the document's text: it writes the note
  // numbers into the text, and drops the result of a field whose keyword it does not know.
  static const std::map<std::string, std::map<std::string, std::string>> kSuiteRendering = {
      {"notes", {{"Text1 morei.", "Text more."}, {"Custom*2", "Custom*"}}},
      {"fields", {{" and ", "plain result and "}}},
  };
  // The suite's text export leaves text boxes out; the reading of its ODT export puts their
  // paragraphs in the flow at their anchors, as the document model keeps them.
  const bool boxes = name == "drawings_textbox";
  std::vector<std::string> suite = SuiteLines("data/doc/" + name + (boxes ? ".flow.txt" : ".txt"));
  if (const auto rendering = kSuiteRendering.find(name); rendering != kSuiteRendering.end())
    for (std::string& line : suite)
      if (const auto ours = rendering->second.find(line); ours != rendering->second.end()) line = ours->second;
  // It also writes each list paragraph's label, indented, before its text.
  if (name == "list_tables")
    for (std::string& line : suite) {
      const size_t label = line.find_first_not_of(' ');
      if (label != 0 && label != std::string::npos) line = line.substr(line.find(' ', label) + 1);
    }
  // Old paragraph numbering: the label, when there is one, is the first word, ending in "." or ")".
  if (name == "word6_numbering")
    for (std::string& line : suite) {
      line = line.substr(std::min(line.find_first_not_of(' '), line.size()));
      const size_t space = line.find(' ');
      if (space != std::string::npos && space > 0 && (line[space - 1] == '.' || line[space - 1] == ')'))
        line = line.substr(space + 1);
    }
  EXPECT_EQ(MainLines(*doc), suite);
  ExpectMatchesDumpFile(DumpModel(*doc), "engine/readers/expected/doc_" + name + ".txt");
  EXPECT_GE(LaidOutPages(*doc), 1);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, WordBinaryFixtureTest,
                         testing::Values("char_format", "par_format", "style_tables", "codepages", "unicode_uc",
                                         "sections", "table_merged", "info", "bookmarks", "word6_basic",
                                         "word6_complex", "notes", "headers_footers", "fields", "list_tables",
                                         "word6_headers", "word6_numbering",
                                         "drawings_inline", "drawings_floating", "drawings_textbox", "par_borders",
                                         "drawings_crop", "word6_picture"));

// Notes, headers and footers and fields that our own writer saved come back as the RTF
// reader read them: the same stories, containers, links and field codes.
TEST_F(WordBinaryReaderTest, StoriesAndFieldsOfOurOwnSavesComeBackWhole) {
  for (const char* name : {"notes", "headers_footers", "fields", "bookmarks", "table_merged", "list_tables", "drop_caps",
                           "cell_borders", "list_tabs", "field_at_end"}) {
    SCOPED_TRACE(name);
    TLoaded original = LoadFixture(name);
    ASSERT_TRUE(original.Result.Ok);
    const std::string saved = SaveWordBinaryToMemory(*original.Doc);
    auto reread = NewDoc();
    ASSERT_TRUE(LoadWordBinary(*reread, saved));
    EXPECT_EQ(StoryDump(*reread), StoryDump(*original.Doc));
  }
}

// The summary property sets of the storage name the document; the suite writes them in UTF-8.
TEST_F(WordBinaryReaderTest, DocumentInformationComesFromTheSummaryProperties) {
  auto doc = NewDoc();
  ASSERT_TRUE(LoadAs(*doc, ReadFixture("data/doc/info.doc"), kFormatDoc));
  EXPECT_EQ(platform::Utf16ToUtf8(doc->Title), "Caf\xC3\xA9 report");
  EXPECT_EQ(platform::Utf16ToUtf8(doc->Subject), "Tests");
  EXPECT_EQ(platform::Utf16ToUtf8(doc->Author), "Ann Writer");
  EXPECT_EQ(platform::Utf16ToUtf8(doc->Keywords), "rtf, reader");
  EXPECT_EQ(platform::Utf16ToUtf8(doc->Comments), "A comment");

  // Texts in a code page other than the Central and Western European ones and UTF-8 are not
  // taken: the sets are written in UTF-8, here re-labelled as Japanese.
  std::string file = ReadFixture("data/doc/info.doc");
  const std::string utf8CodePage("\x02\x00\x00\x00\xE9\xFD\x00\x00", 8);
  for (size_t at = file.find(utf8CodePage); at != std::string::npos; at = file.find(utf8CodePage, at + 1))
    file.replace(at + 4, 2, "\xA4\x03");
  auto relabelled = NewDoc();
  ASSERT_TRUE(LoadAs(*relabelled, file, kFormatDoc));
  EXPECT_TRUE(relabelled->Title.empty());
  EXPECT_TRUE(relabelled->Author.empty());
}

TEST_F(WordBinaryReaderTest, Word6PropertiesStylesAndSectionsComeThrough) {
  auto doc = NewDoc();
  ASSERT_TRUE(LoadAs(*doc, ReadFixture("data/doc/word6_basic.doc"), kFormatDoc));
  // A built-in style takes its English name whatever the file calls it.
  ASSERT_GE(doc->Styles.Count(), 2);
  EXPECT_EQ(platform::Utf16ToUtf8(doc->Styles[1].Name), "Heading 1");
  EXPECT_EQ(doc->Styles[1].CharFormat[TCharProp::Bold], 1);
  EXPECT_EQ(doc->Styles[1].CharFormat[TCharProp::Size], 28);
  EXPECT_EQ(doc->DefaultTabInterval, 360);
  EXPECT_EQ(doc->AutoHyphenation, 1);
  EXPECT_EQ(doc->HyphenationCapitals, 0);
  EXPECT_EQ(doc->HyphenationZone, 200);
  EXPECT_EQ(doc->HyphenationLimit, 3);
  const TPar& centred = doc->Paragraph(2);
  EXPECT_EQ(GetParFormatField(centred.Format, TParProp::Alignment), 1);
  EXPECT_EQ(GetParFormatField(centred.Format, TParProp::LeftIndent), 720);
  // The page-break character at the section boundary ends the first section, and the second
  // section is landscape and continuous.
  const std::vector<TSection*>& sections = doc->SectionsInOrder();
  ASSERT_EQ(sections.size(), 2u);
  EXPECT_EQ(sections[0]->PageFormat.PageWidth, 11906);
  EXPECT_EQ(sections[0]->PageFormat.LeftMargin, 1440);
  EXPECT_EQ(sections[0]->Columns.BreakKind, SectionBreak::Continuous);
  EXPECT_EQ(sections[1]->PageFormat.Landscape, 1);
  EXPECT_EQ(sections[1]->PageFormat.PageWidth, 16838);
}

// A Word 6 file saved with a piece table reads its text through it, and a piece's own
// property applies to all of the piece's text.
TEST_F(WordBinaryReaderTest, Word6PieceTablesAndPiecePropertiesComeThrough) {
  auto doc = NewDoc();
  ASSERT_TRUE(LoadAs(*doc, ReadFixture("data/doc/word6_complex.doc"), kFormatDoc));
  EXPECT_EQ(doc->Paragraph(0).CharFormatAt(0)[TCharProp::Bold], 0);
  EXPECT_EQ(doc->Paragraph(2).CharFormatAt(0)[TCharProp::Bold], 1);
  EXPECT_EQ(doc->Paragraph(4).CharFormatAt(0)[TCharProp::Bold], 1);
}

// The Word 97 fixture stores its text in 16-bit pieces and its tables in "1Table".
TEST_F(WordBinaryReaderTest, Word97CharacterPropertiesAndStylesComeThrough) {
  auto doc = NewDoc();
  ASSERT_TRUE(LoadAs(*doc, ReadFixture("data/doc/char_format.doc"), kFormatDoc));
  const TPar& first = doc->Paragraph(0);
  const String text = first.PlainText();
  const auto bold = static_cast<int32_t>(text.find(u"bold"));
  ASSERT_GE(bold, 0);
  EXPECT_EQ(first.CharFormatAt(bold)[TCharProp::Bold], 1);
  EXPECT_EQ(first.CharFormatAt(0)[TCharProp::Bold], 0);
  EXPECT_EQ(first.CharFormatAt(static_cast<int32_t>(text.find(u"italic")))[TCharProp::Italic], 1);
  EXPECT_EQ(platform::Utf16ToUtf8(doc->Styles[0].Name), "Normal");
}

TEST_F(WordBinaryReaderTest, EncryptedDocumentsAreRefusedWithTheirMessage) {
  for (const char* name : {"char_format", "word6_basic"}) {
    SCOPED_TRACE(name);
    std::string file = ReadFixture(std::string("data/doc/") + name + ".doc");
    file[WordStreamAt(file) + 0x0B] |= 0x01;
    TScriptedBoxes boxes;
    auto doc = NewDoc();
    EXPECT_FALSE(LoadAs(*doc, file, kFormatDoc));
    ASSERT_EQ(boxes.Boxes->Shown.size(), 1u) << "one message, not also the loader's own";
    EXPECT_EQ(boxes.Boxes->Shown[0].Text,
              "Document \"fixture.doc\" cannot be opened because Quillora doesn't support MS Word encrypted documents.");
  }
}

// Offsets, lengths and counts of the file that leave their streams: nothing crashes and
// nothing is read past the data. A damaged table costs what it holds, and a story that breaks
// off keeps what came before the break, as other readers keep them; only a file whose text
// cannot be found at all fails the load, with the loader's message.
TEST_F(WordBinaryReaderTest, DamagedFilesAreReadAsFarAsTheyHold) {
  struct TCase {
    const char* Name;
    const char* Fixture;
    uint64_t FibOffset;  // in the Word stream
    uint32_t Value;
    const char* KeptText;  // a text the read keeps; null when the load fails
  };
  const TCase cases[] = {
      {"piece table beyond the table stream", "char_format", 0x1A2, 0x7FFFFFF0, nullptr},
      {"piece table longer than the table stream", "char_format", 0x1A6, 0x7FFFFFF0, nullptr},
      {"style sheet beyond the table stream", "char_format", 0xA2, 0xFFFFFF00, "bold"},
      {"character bin table beyond the table stream", "char_format", 0xFA, 0x7FFFFFF0, "bold"},
      {"font table longer than the table stream", "char_format", 0x116, 0x7FFFFFF0, "bold"},
      {"Word 6 text beyond the stream", "word6_basic", 0x18, 0x7FFFFFF0, nullptr},
      {"Word 6 paragraph bin table beyond the stream", "word6_basic", 0xC0, 0x7FFFFFF0, "Heading text"},
      {"Word 6 section table longer than the stream", "word6_basic", 0x8C, 0x7FFFFFF0, "after section"},
      {"footnote texts beyond the table stream", "notes", 0xB2, 0x7FFFFFF0, "Custom*"},
      {"endnote references longer than the table stream", "notes", 0x20E, 0x7FFFFFF0, "Custom*"},
      {"header table beyond the table stream", "headers_footers", 0xF2, 0x7FFFFFF0, "Body two"},
      {"main text field table longer than the table stream", "fields", 0x11E, 0x7FFFFFF0, "Apple"},
      {"story lengths beyond every position", "notes", 0x50, 0xFFFFFFF0, nullptr},
      {"Word 6 header table beyond the stream", "word6_headers", 0xB0, 0x7FFFFFF0, "Heading text"},
      {"Word 6 header story longer than the stream", "word6_headers", 0x3C, 0x7FFFFFF0, nullptr},
      {"drawing group beyond the table stream", "drawings_floating", 0x22A, 0x7FFFFFF0, "Square"},
      {"shape anchors longer than the table stream", "drawings_floating", 0x1DE, 0x7FFFFFF0, "Square"},
      {"text-box texts beyond the table stream", "drawings_textbox", 0x25A, 0x7FFFFFF0, "After box."},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    std::string file = ReadFixture(std::string("data/doc/") + c.Fixture + ".doc");
    Put32(file, WordStreamAt(file) + c.FibOffset, c.Value);
    TScriptedBoxes boxes;
    auto doc = NewDoc();
    std::string path;
    const bool loaded = LoadFile(*doc, file, path);
    EXPECT_EQ(doc->Format, kFormatDoc) << "still detected as a Word document";
    if (c.KeptText == nullptr) {
      EXPECT_FALSE(loaded);
      ASSERT_EQ(boxes.Boxes->Shown.size(), 1u);
      EXPECT_EQ(boxes.Boxes->Shown[0].Text, "Error opening document \"" + path + "\".");
      continue;
    }
    ASSERT_TRUE(loaded);
    EXPECT_TRUE(boxes.Boxes->Shown.empty());
    std::string text;
    for (const std::string& line : MainLines(*doc)) text += line + "\n";
    EXPECT_NE(text.find(c.KeptText), std::string::npos) << text;
  }
}

// Pictures that our own writer saved, inline and floating, come back as the RTF reader
// read them: the same pictures, sizes, scales, wrapping and anchors.
TEST_F(WordBinaryReaderTest, PicturesOfOurOwnSavesComeBackWhole) {
  for (const char* name : {"drawings_inline", "drawings_floating"}) {
    SCOPED_TRACE(name);
    TLoaded original = LoadFixture(name);
    ASSERT_TRUE(original.Result.Ok);
    ASSERT_FALSE(original.Doc->ShapesInOrder().empty());
    const std::string saved = SaveWordBinaryToMemory(*original.Doc);
    auto reread = NewDoc();
    ASSERT_TRUE(LoadWordBinary(*reread, saved));
    EXPECT_EQ(StoryDump(*reread), StoryDump(*original.Doc));
  }
}

// Inline pictures show as large as the suite shows them (its HTML export gives 48 x 24 and
// 40 x 30 pixels at 15 twips each), also the first, which the file keeps as a 2-pixel goal
// size scaled up 2400 and 1200 per cent, beyond what a shape's scale holds.
TEST_F(WordBinaryReaderTest, InlinePicturesShowAtTheSizeTheirFileGives) {
  auto doc = NewDoc();
  ASSERT_TRUE(LoadAs(*doc, ReadFixture("data/doc/drawings_inline.doc"), kFormatDoc));
  const std::vector<TShape*>& shapes = doc->ShapesInOrder();
  ASSERT_EQ(shapes.size(), 3u);
  const struct {
    size_t Shape;
    int32_t Width, Height;
    TPictureKind Kind;
  } cases[] = {{0, 720, 360, TPictureKind::Png}, {2, 600, 450, TPictureKind::Jpeg}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Shape);
    const TShape& shape = *shapes[c.Shape];
    EXPECT_EQ(shape.Graphic().Kind(), c.Kind);
    EXPECT_EQ(shape.Props.NaturalWidth * shape.Props.ScaleX / 100, c.Width);
    EXPECT_EQ(shape.Props.NaturalHeight * shape.Props.ScaleY / 100, c.Height);
    EXPECT_EQ(shape.AnchorField, kNoObject);
  }
}

// The picture header's crop (twips off each side; negative adds a margin) is kept with the
// picture. The suite writes none, so the first picture's header is given one.
TEST_F(WordBinaryReaderTest, InlinePicturesKeepTheirCrop) {
  std::string file = ReadFixture("data/doc/drawings_inline.doc");
  // The first picture header: its length 322, header size 68 and mapping mode 100.
  const size_t at = file.find(std::string("\x42\x01\x00\x00\x44\x00\x64\x00", 8));
  ASSERT_NE(at, std::string::npos);
  for (const auto& [offset, value] : {std::pair{36, -30}, {38, 60}, {40, 90}, {42, 120}}) {
    file[at + offset] = static_cast<char>(value & 0xFF);
    file[at + offset + 1] = static_cast<char>((value >> 8) & 0xFF);
  }
  auto doc = NewDoc();
  ASSERT_TRUE(LoadAs(*doc, file, kFormatDoc));
  const TShape& shape = *doc->ShapesInOrder()[0];
  EXPECT_EQ(shape.Crop.Left, -30);
  EXPECT_EQ(shape.Crop.Top, 60);
  EXPECT_EQ(shape.Crop.Right, 90);
  EXPECT_EQ(shape.Crop.Bottom, 120);
  EXPECT_EQ(doc->ShapesInOrder()[1]->Crop.Left, 0);
}

// Paragraph borders as the suite reads the same file (its ODT export): a box of single lines
// 40 twips from the text; double red above and dotted red below; none where the suite wrote
// no border; a blue bar of 2.25 points on the left 100 twips away. Table cells take their
// exact colours from the per-cell border property.
TEST_F(WordBinaryReaderTest, ParagraphBordersComeAsTheSuiteReadsThem) {
  auto doc = NewDoc();
  ASSERT_TRUE(LoadAs(*doc, ReadFixture("data/doc/par_borders.doc"), kFormatDoc));
  const auto side = [&](int32_t par, TBorderSide s) {
    const int32_t set = GetParFormatField(doc->Paragraph(par).Format, TParProp::Borders);
    const TBorder& b = GetBorderSet(set == kUndefined32 ? 0 : set)[s];
    if (b.Style == kBorderStyleNone) return std::string("none");
    std::ostringstream out;
    out << b.Width << "/" << b.Style << "/" << std::hex << b.Color << std::dec << "/" << b.Space;
    return out.str();
  };
  struct TCase {
    int32_t Par;
    TBorderSide Side;
    const char* Expected;
  };
  const TCase cases[] = {{1, TBorderSide::Top, "15/1/0/40"},      {1, TBorderSide::Left, "15/1/0/40"},
                         {1, TBorderSide::Bottom, "15/1/0/40"},   {2, TBorderSide::Top, "15/3/ff/20"},
                         {2, TBorderSide::Bottom, "10/6/ff/0"},   {2, TBorderSide::Left, "none"},
                         {3, TBorderSide::Top, "none"},           {4, TBorderSide::Left, "45/1/a06000/100"},
                         {4, TBorderSide::Top, "none"},           {5, TBorderSide::Left, "none"}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.Par) + " side " + std::to_string(static_cast<int>(c.Side)));
    EXPECT_EQ(side(c.Par, c.Side), c.Expected);
  }
  ASSERT_EQ(GetParFormatField(doc->Paragraph(3).Format, TParProp::Borders), 0);
  const TTableRow* row = doc->TableRowOf(1);
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->Format.Cell(0).Border(TCellSide::Top).Color, 0x0080FF);
  EXPECT_EQ(row->Format.Cell(1).Border(TCellSide::Left).Color, 0xA06000);
  EXPECT_EQ(row->Format.Cell(1).Border(TCellSide::Left).Style, 3);
}

// A floating picture's crop comes as fractions of the picture; it is kept in twips of the
// frame's size, as an inline picture's is, and shows the same part of the picture. The suite
// reads the first picture of this file cropped by a fifth at the top and bottom and a tenth
// left and right (its ODT export's clip), the second whole.
TEST_F(WordBinaryReaderTest, FloatingPicturesKeepTheirCrop) {
  auto doc = NewDoc();
  ASSERT_TRUE(LoadAs(*doc, ReadFixture("data/doc/drawings_crop.doc"), kFormatDoc));
  const std::vector<TShape*>& shapes = doc->ShapesInOrder();
  ASSERT_EQ(shapes.size(), 2u);
  const TShape& cropped = *shapes[0];
  ASSERT_NE(cropped.AnchorField, kNoObject);
  // The frame of 1152 x 864 twips, which the suite keeps a twip inside on the right and bottom.
  EXPECT_EQ(cropped.Props.NaturalWidth, 1151);
  EXPECT_EQ(cropped.Props.NaturalHeight, 863);
  EXPECT_EQ(cropped.Crop.Left, 115);
  EXPECT_EQ(cropped.Crop.Top, 172);
  EXPECT_EQ(cropped.Crop.Right, 115);
  EXPECT_EQ(cropped.Crop.Bottom, 172);
  const TRect shown = ShapeCropFractions(cropped);
  EXPECT_NEAR(shown.Left, 65536 / 10, 64);
  EXPECT_NEAR(shown.Top, 65536 / 5, 64);
  EXPECT_NEAR(shown.Right, 65536 - 65536 / 10, 64);
  EXPECT_NEAR(shown.Bottom, 65536 - 65536 / 5, 64);
  EXPECT_EQ(shapes[1]->Crop.Left, 0);
  EXPECT_EQ(shapes[1]->Crop.Bottom, 0);
}

// A piece's own picture scale replaces the picture header's for the pictures in that piece
// only. Both pictures share one header, 1440 x 720 twips at 100 per cent, the size the suite
// shows both at (it leaves the piece's scale alone).
TEST_F(WordBinaryReaderTest, PiecePictureScaleAppliesToItsPicturesOnly) {
  auto doc = NewDoc();
  ASSERT_TRUE(LoadAs(*doc, ReadFixture("data/doc/word6_picture.doc"), kFormatDoc));
  const std::vector<TShape*>& shapes = doc->ShapesInOrder();
  ASSERT_EQ(shapes.size(), 2u);
  const struct {
    size_t Shape;
    int32_t ScaleX, ScaleY;
  } cases[] = {{0, 200, 50}, {1, 100, 100}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Shape);
    const TShape& shape = *shapes[c.Shape];
    EXPECT_EQ(shape.Graphic().Kind(), TPictureKind::Metafile);
    EXPECT_EQ(shape.Props.NaturalWidth, 1440);
    EXPECT_EQ(shape.Props.NaturalHeight, 720);
    EXPECT_EQ(shape.Props.ScaleX, c.ScaleX);
    EXPECT_EQ(shape.Props.ScaleY, c.ScaleY);
  }
}

// Floating pictures of the main text and of a header, with every kind of wrapping and
// their wrap polygons, come back from our own save with their geometry. (The drawing order,
// the properties the reader does not take, such as a fill colour, and the size, which the
// file keeps only as the rectangle, are left out.)
TEST_F(WordBinaryReaderTest, FloatingPicturesOfOurOwnSavesKeepTheirWrapping) {
  const auto geometry = [](const TDoc& doc) {
    std::vector<std::string> shapes;
    for (const TShape* shape : doc.ShapesInOrder()) {
      const TShapeProps& p = shape->Props;
      std::ostringstream out;
      out << int(p.Placement) << " side " << int(p.WrapSide) << " layer " << int(shape->Layer) << " rect "
          << p.FloatRect.Left << "," << p.FloatRect.Top << "," << p.FloatRect.Right << "," << p.FloatRect.Bottom
          << " behind " << p.GetProp(ShapeProp::BehindDocument)
          << " posrelh " << p.GetProp(ShapeProp::PosRelH) << " anchored " << (shape->AnchorField != kNoObject);
      for (const TPoint& v : WrapPolygonFromBytes(p.WrapPolygon)) out << " (" << v.X << "," << v.Y << ")";
      shapes.push_back(out.str());
    }
    std::sort(shapes.begin(), shapes.end());
    return shapes;
  };
  TLoaded original = LoadFixture("shapes_wrap");
  ASSERT_TRUE(original.Result.Ok);
  auto reread = NewDoc();
  ASSERT_TRUE(LoadWordBinary(*reread, SaveWordBinaryToMemory(*original.Doc)));
  const std::vector<std::string> expected = geometry(*original.Doc);
  EXPECT_EQ(geometry(*reread), expected);
  const auto header = std::find_if(expected.begin(), expected.end(), [](const std::string& s) { return s.find("layer 3") != std::string::npos; });
  EXPECT_NE(header, expected.end()) << "the fixture has a floating picture in its header";
}

// Overlapping pictures keep their stacking through our own save: the file stores it as the
// order of the shape records, which need not be the order of the anchors in the text.
TEST_F(WordBinaryReaderTest, FloatingPicturesOfOurOwnSavesKeepTheirStacking) {
  const auto stacking = [](const TDoc& doc) {
    std::vector<std::pair<int32_t, std::string>> shapes;
    for (const TShape* shape : doc.ShapesInOrder()) {
      if (shape->Props.Placement == TPlacementKind::Inline || shape->Layer == 3) continue;
      const TRect& r = shape->Props.FloatRect;
      shapes.emplace_back(shape->Props.ZOrder, std::to_string(int(shape->Props.Placement)) + "/" +
                                                   std::to_string(int(shape->Props.WrapSide)) + " " +
                                                   std::to_string(r.Left) + "," + std::to_string(r.Top) + "," +
                                                   std::to_string(r.Right) + "," + std::to_string(r.Bottom));
    }
    std::stable_sort(shapes.begin(), shapes.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::string> order;
    for (const auto& shape : shapes) order.push_back(shape.second);
    return order;
  };
  TLoaded original = LoadFixture("shapes_wrap");
  ASSERT_TRUE(original.Result.Ok);
  // The last anchored picture goes to the bottom of the stack, the first to the top.
  std::vector<TShape*> shapes;
  for (TShape* shape : original.Doc->ShapesInOrder())
    if (shape->Props.Placement != TPlacementKind::Inline && shape->Layer != 3) shapes.push_back(shape);
  ASSERT_GE(shapes.size(), 2u);
  for (size_t i = 0; i < shapes.size(); ++i) shapes[i]->Props.ZOrder = static_cast<int32_t>(shapes.size() - i);
  auto reread = NewDoc();
  ASSERT_TRUE(LoadWordBinary(*reread, SaveWordBinaryToMemory(*original.Doc)));
  const std::vector<std::string> expected = stacking(*original.Doc);
  ASSERT_NE(expected.front(), stacking(*original.Doc).back());
  EXPECT_EQ(stacking(*reread), expected);
}

// The anchor entry of a floating picture says how text wraps around it: kind 0 puts the
// picture inline at its anchor, the others float with their kind, side and layer.
TEST_F(WordBinaryReaderTest, FloatingPicturesTakeTheirAnchorsWrapping) {
  const std::string file = ReadFixture("data/doc/drawings_floating.doc");
  // The first picture's anchor entry: its rectangle (the suite keeps the right and bottom
  // edges a twip inside the RTF source's), then its flags.
  std::string rect;
  for (const uint32_t v : {100u, 200u, 1539u, 1639u}) Put32Append(rect, v);
  const size_t at = file.find(rect);
  ASSERT_NE(at, std::string::npos);
  ASSERT_EQ(file.find(rect, at + 1), std::string::npos);
  // Behind the text: as the anchor says for a picture that text ignores (kind 3), always
  // for tight and through wrapping, never for the others (the document's shape rules).
  const struct {
    uint32_t Wrap, Side;
    bool BelowText;
    TPlacementKind Placement;
    bool Behind;
  } cases[] = {{0, 0, false, TPlacementKind::Inline, false},  {1, 0, false, TPlacementKind::TopAndBottom, false},
               {2, 3, true, TPlacementKind::Square, false},   {3, 0, true, TPlacementKind::None, true},
               {3, 0, false, TPlacementKind::None, false},    {4, 1, false, TPlacementKind::Tight, true},
               {5, 2, false, TPlacementKind::Through, true},  {9, 0, false, TPlacementKind::Square, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Wrap);
    std::string patched = file;
    const uint32_t flags = 1u << 1 | 2u << 3 | c.Wrap << 5 | c.Side << 9 | (c.BelowText ? 1u << 14 : 0u);
    patched[at + 16] = static_cast<char>(flags & 0xFF);
    patched[at + 17] = static_cast<char>(flags >> 8);
    auto doc = NewDoc();
    ASSERT_TRUE(LoadAs(*doc, patched, kFormatDoc));
    ASSERT_EQ(doc->ShapesInOrder().size(), 2u);
    const TShape& shape = *doc->ShapesInOrder()[0];
    EXPECT_EQ(shape.Props.Placement, c.Placement);
    EXPECT_EQ(shape.AnchorField == kNoObject, c.Placement == TPlacementKind::Inline);
    if (c.Placement == TPlacementKind::Inline) continue;
    EXPECT_EQ(static_cast<uint32_t>(shape.Props.WrapSide), c.Side);
    EXPECT_EQ(shape.Props.GetProp(ShapeProp::BehindDocument) > 0, c.Behind);
    EXPECT_EQ(shape.Props.GetProp(ShapeProp::PosRelH), 1);
    EXPECT_EQ(shape.Props.GetProp(ShapeProp::PosRelV), 2);
    EXPECT_EQ(shape.Props.FloatRect.Right, 1539);
  }
}

TEST_F(WordBinaryReaderTest, TruncatedFilesFailTheLoad) {
  const std::string file = ReadFixture("data/doc/char_format.doc");
  for (const size_t size : {size_t{0}, size_t{600}, file.size() / 2, file.size() - 1}) {
    SCOPED_TRACE(size);
    auto doc = NewDoc();
    TScriptedBoxes boxes;
    EXPECT_FALSE(LoadAs(*doc, file.substr(0, size), kFormatDoc));
  }
}

// A style sheet whose last style runs past the sheet's stated end gives up that style, not the
// file; a phonetic guide (an equation field without a result) shows its base text, as the
// suite shows it.
TEST_F(WordBinaryReaderTest, AStyleSheetPastItsEndAndAPhoneticGuideStillRead) {
  std::string file = ReadFixture("data/doc/style_tables.doc");
  const size_t fib = WordStreamAt(file);
  const auto lcbStshf = static_cast<uint32_t>(static_cast<uint8_t>(file[fib + 0xA6]) | static_cast<uint8_t>(file[fib + 0xA7]) << 8);
  ASSERT_GT(lcbStshf, 30u);
  Put32(file, fib + 0xA6, lcbStshf - 30);
  auto cut = NewDoc();
  ASSERT_TRUE(LoadAs(*cut, file, kFormatDoc));
  EXPECT_EQ(MainLines(*cut), SuiteLines("data/doc/style_tables.txt"));
  EXPECT_GT(cut->Styles.Count(), 1);
  EXPECT_GE(LaidOutPages(*cut), 1);

  auto guided = NewDoc();
  ASSERT_TRUE(LoadAs(*guided, ReadFixture("data/doc/ruby.doc"), kFormatDoc));
  EXPECT_EQ(MainLines(*guided), SuiteLines("data/doc/ruby.txt"));
}

// A continuous break before a section of another orientation starts a new page: the Word 6
// fixtures whose second section turns landscape page as the suite pages them.
TEST_F(WordBinaryReaderTest, ASectionOfAnotherOrientationStartsItsOwnPage) {
  for (const char* name : {"word6_basic", "word6_complex", "word6_headers"}) {
    SCOPED_TRACE(name);
    auto doc = NewDoc();
    ASSERT_TRUE(LoadAs(*doc, ReadFixture(std::string("data/doc/") + name + ".doc"), kFormatDoc));
    EXPECT_EQ(LaidOutPages(*doc), 2);
  }
}

TEST_F(WordBinaryReaderTest, OpenedFilesAreDetectedAndRead) {
  for (const char* name : {"char_format", "word6_basic"}) {
    SCOPED_TRACE(name);
    auto doc = NewDoc();
    std::string path;
    ASSERT_TRUE(LoadFile(*doc, ReadFixture(std::string("data/doc/") + name + ".doc"), path));
    EXPECT_EQ(doc->Format, kFormatDoc);
    EXPECT_EQ(MainLines(*doc), SuiteLines(std::string("data/doc/") + name + ".txt"));
  }
}

// The text of the range object in a header/footer slot: its paragraphs' characters, marks left
// out; empty for a slot without one.
std::string SlotText(TDoc& doc, const TSection& section, THeaderFooterSlot slot) {
  const int32_t handle = section.Slot(slot);
  if (handle == 0) return {};
  const TDocRange range = FieldRange(doc, handle);
  String text;
  for (int32_t p = range.Start.Par; p <= range.End.Par; ++p)
    for (const char16_t c : doc.Paragraph(p).PlainText())
      if (c >= 32) text.push_back(c);
  return platform::Utf16ToUtf8(text);
}

// The suite's file of drop_cap.docx: a letter dropped three lines with 144 twips to the text
// (the DOCX's lines and hSpace), one in a table cell, which stays a paragraph, and one the
// suite stores dropped two lines.
TEST_F(WordBinaryReaderTest, DropCapParagraphsJoinTheTextTheyOpen) {
  auto doc = NewDoc();
  ASSERT_TRUE(LoadAs(*doc, ReadFixture("data/doc/drop_cap.doc"), kFormatDoc));
  const std::vector<std::string> suite = SuiteLines("data/doc/drop_cap.txt");
  ASSERT_FALSE(suite.empty());
  EXPECT_EQ(MainLines(*doc).front(), suite.front());
  struct TExpected {
    int32_t Par;
    uint8_t Lines;
    int16_t Distance;
  };
  std::vector<TExpected> found;
  for (int32_t p = 0; p < doc->MainParagraphCount(); ++p) {
    const TField* dropCap = nullptr;
    for (const auto& field : doc->RangeObjects())
      if (field && field->Kind == TRangeKind::DropCap && FieldRange(*doc, doc->HandleOf(field.get())).Start.Par == p)
        dropCap = field.get();
    if (!dropCap) continue;
    const TDocRange range = FieldRange(*doc, doc->HandleOf(dropCap));
    EXPECT_EQ(range.Start.Offset, 0) << p;
    EXPECT_EQ(range.End.Offset, 1) << p;  // one letter each
    found.push_back({p, dropCap->DropCap->Lines, dropCap->DropCap->Distance});
  }
  ASSERT_EQ(found.size(), 2u) << "the letter in the cell is no drop cap";
  EXPECT_EQ(found[0].Par, 0);
  EXPECT_EQ(found[0].Lines, 3);
  EXPECT_EQ(found[0].Distance, 144);
  EXPECT_EQ(found[1].Lines, 2);
  // The joined paragraph has the format of the text after the letter: justified.
  EXPECT_EQ(GetParFormatField(doc->Paragraph(0).Format, TParProp::Alignment), 3);
  // The letter in the cell is a paragraph of its own.
  const std::vector<std::string> lines = MainLines(*doc);
  EXPECT_NE(std::find(lines.begin(), lines.end(), "I"), lines.end());
}

// A Word 6 header table lists only the texts the sections name (odd header and footer in the
// first section; odd and first-page header in the second); each lands in its own slot.
TEST_F(WordBinaryReaderTest, Word6HeadersAndFootersFillTheSlotsTheSectionsName) {
  auto doc = NewDoc();
  ASSERT_TRUE(LoadAs(*doc, ReadFixture("data/doc/word6_headers.doc"), kFormatDoc));
  const std::vector<TSection*>& sections = doc->SectionsInOrder();
  ASSERT_EQ(sections.size(), 2u);
  struct TCase {
    size_t Section;
    THeaderFooterSlot Slot;
    const char* Text;
  };
  for (const TCase& c : {TCase{0, THeaderFooterSlot::Header, "Odd header one"}, TCase{0, THeaderFooterSlot::Footer, "Footer one"},
                         TCase{0, THeaderFooterSlot::EvenHeader, ""}, TCase{0, THeaderFooterSlot::FirstHeader, ""},
                         TCase{1, THeaderFooterSlot::Header, "Odd header two"},
                         TCase{1, THeaderFooterSlot::FirstHeader, "First page header two"},
                         TCase{1, THeaderFooterSlot::Footer, ""}}) {
    SCOPED_TRACE(std::to_string(c.Section) + " slot " + std::to_string(static_cast<int>(c.Slot)));
    EXPECT_EQ(SlotText(*doc, *sections[c.Section], c.Slot), c.Text);
  }
  EXPECT_EQ(sections[1]->PageFormat.DifferentFirstPage, 1);
  // The main text is untouched by the header story after it.
  EXPECT_EQ(MainLines(*doc), SuiteLines("data/doc/word6_headers.txt"));
}

// A hostile section table may name a position in the header story: the page-break character
// there stays a page break in the header, and the document keeps its two sections.
TEST_F(WordBinaryReaderTest, SectionTablesCannotBreakStoriesOtherThanTheMainText) {
  std::string file = ReadFixture("data/doc/word6_headers.doc");
  const uint64_t word = WordStreamAt(file);
  const auto u32 = [&](uint64_t at) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<uint8_t>(file[at + static_cast<uint64_t>(i)]);
    return v;
  };
  const uint32_t fcMin = u32(word + 0x18);
  const uint32_t ccpText = u32(word + 0x34);
  const size_t header = file.find("Odd header one");
  ASSERT_NE(header, std::string::npos);
  file[header + 3] = '\x0c';
  const auto breakCp = static_cast<uint32_t>(header + 3 - word - fcMin);
  ASSERT_GT(breakCp, ccpText);
  // The section table's last position, the end of the main text, moves behind that character.
  std::string last;
  Put32Append(last, ccpText);
  const uint64_t sed = u32(word + 0x88);
  const size_t at = file.find(last, word + sed);
  ASSERT_NE(at, std::string::npos);
  ASSERT_LT(at, word + sed + 12);
  Put32(file, at, breakCp + 1);

  auto doc = NewDoc();
  ASSERT_TRUE(LoadAs(*doc, file, kFormatDoc));
  const std::vector<TSection*>& sections = doc->SectionsInOrder();
  ASSERT_EQ(sections.size(), 2u);
  EXPECT_EQ(SlotText(*doc, *sections[0], THeaderFooterSlot::Header), "Oddheader one");
  EXPECT_EQ(SlotText(*doc, *sections[0], THeaderFooterSlot::Footer), "Footer one");
  EXPECT_EQ(MainLines(*doc), SuiteLines("data/doc/word6_headers.txt"));
  const std::string dump = DumpModel(*doc);
  const size_t headers = dump.find("story headers and footers");
  ASSERT_NE(headers, std::string::npos);
  EXPECT_EQ(dump.find("[sect", headers), std::string::npos) << dump;
  EXPECT_NE(dump.find("Odd[page]header one", headers), std::string::npos) << dump;
}

// Word 6 paragraph numbering: each numbered paragraph's ANLD gives the number's format, the
// texts around it, its bold flag and indents; level 12 leaves a paragraph unnumbered. The
// suite reads the same file with the same labels.
// A Word 6/95 table row takes its cells' widths from the definition its row mark carries,
// with half the gap as each cell's margin.
TEST_F(WordBinaryReaderTest, Word6TablesKeepTheirCellWidths) {
  auto doc = NewDoc();
  ASSERT_TRUE(LoadAs(*doc, ReadFixture("data/doc/word6_table.doc"), kFormatDoc));
  const auto rows = Rows(*doc);
  ASSERT_EQ(rows.size(), 2u);
  for (const auto& seen : rows) {
    const TTableRowFormat& row = seen.Row->Format;
    ASSERT_EQ(row.Count(), 3);
    EXPECT_EQ(row.LeftEdge, 0);
    EXPECT_EQ(row.Cell(0).Right, 2000);
    EXPECT_EQ(row.Cell(1).Right, 5000);
    EXPECT_EQ(row.Cell(2).Right, 9000);
    EXPECT_EQ(row.DefaultMargins[0], 108);
  }
  EXPECT_EQ(MainLines(*doc).front(), "Before");
  EXPECT_EQ(MainLines(*doc).back(), "After");
}

// Word 95 tables as the program writes them: a two-column and a three-column table, each
// row's definition on its row mark. In the first file the bin table lists only the first of
// the two paragraph property pages, and the second, which holds the three-column table's row
// marks, follows it (a file saved in full); in the second, from a far-east build saved fast,
// the row marks' own properties say only that they end a row and the pieces that hold them
// carry the definitions. Either way the laid-out table has the widths the file states, and
// the few lines take one page.
TEST_F(WordBinaryReaderTest, Word95TablesHaveTheWidthsTheFileStates) {
  const std::vector<int32_t> two = {-108, 4212, 7092};
  const std::vector<int32_t> three = {-108, 2772, 4932, 8532};
  for (const char* fixture : {"data/doc/word6_table_pages.doc", "data/doc/word6_table_piece.doc"}) {
    SCOPED_TRACE(fixture);
    auto doc = NewDoc();
    ASSERT_TRUE(LoadAs(*doc, ReadFixture(fixture), kFormatDoc));
    EXPECT_EQ(Rows(*doc).size(), 4u);
    // Each row's boundaries as layout receives them, from the paragraph that ends the row.
    std::vector<std::vector<int32_t>> laidOut;
    for (int32_t i = doc->GetStoryStart(TStory::Main); i <= doc->GetStoryEnd(TStory::Main); ++i) {
      TTableInfo table;
      if (!ModelTableSource().GetTable(*doc, i, table)) continue;
      for (const TTableRowInfo& row : table.Rows) {
        if (row.RowEndPar != i) continue;
        std::vector<int32_t> bounds = {row.LeftEdge};
        for (const TTableCellInfo& cell : row.Cells) bounds.push_back(cell.RightBoundary);
        laidOut.push_back(bounds);
        EXPECT_EQ(row.DefaultMargins[0], 108);
      }
    }
    EXPECT_EQ(laidOut, (std::vector<std::vector<int32_t>>{two, two, three, three}));
    const std::vector<std::string> lines = MainLines(*doc);
    EXPECT_EQ(lines.front(), "Before the tables");
    EXPECT_EQ(lines.back(), "After the tables");
    EXPECT_EQ(LaidOutPages(*doc), 1);
  }
}

// Tables inside a cell, whose rows differ in their cell boundaries, keep their text as
// paragraphs of the outer cell: the table has the outer rows only, each cell keeps a width,
// the text reads as the suite's and takes the suite's one page.
TEST_F(WordBinaryReaderTest, NestedTablesKeepTheirTextInTheOuterCell) {
  auto doc = NewDoc();
  ASSERT_TRUE(LoadAs(*doc, ReadFixture("data/doc/table_nested.doc"), kFormatDoc));
  const auto rows = Rows(*doc);
  ASSERT_EQ(rows.size(), 2u);
  for (const auto& seen : rows) {
    EXPECT_EQ(seen.Level, 1);
    const TTableRowFormat& row = seen.Row->Format;
    ASSERT_EQ(row.Count(), 2);
    EXPECT_GT(row.Cell(0).Right, row.LeftEdge + 1000);
    EXPECT_GT(row.Cell(1).Right, row.Cell(0).Right + 1000);
  }
  for (int32_t i = doc->GetStoryStart(TStory::Main); i <= doc->GetStoryEnd(TStory::Main); ++i)
    EXPECT_LE(GetParFormatField(doc->Paragraph(i).Format, TParProp::TableLevel), 1) << i;
  EXPECT_EQ(MainLines(*doc), SuiteLines("data/doc/table_nested.txt"));
  EXPECT_EQ(LaidOutPages(*doc), 1);
}

TEST_F(WordBinaryReaderTest, Word6ParagraphNumberingBecomesLists) {
  auto doc = NewDoc();
  ASSERT_TRUE(LoadAs(*doc, ReadFixture("data/doc/word6_numbering.doc"), kFormatDoc));
  const std::vector<std::string> suite = SuiteLines("data/doc/word6_numbering.txt");
  const std::vector<std::string> ours = MainLines(*doc);
  ASSERT_EQ(ours.size(), suite.size());
  struct TCase {
    int32_t Par;
    int32_t Style;  // the level's number format; -1 for no list
    const char16_t* Before;
    const char16_t* After;
  };
  for (const TCase& c : {TCase{0, 0, u"", u"."}, TCase{1, 0, u"", u"."}, TCase{2, 4, u"(", u")"}, TCase{3, -1, u"", u""},
                         TCase{4, 0, u"", u"."}, TCase{5, -1, u"", u""}}) {
    SCOPED_TRACE(c.Par);
    const TParFormat& f = doc->Paragraph(c.Par).Format;
    const int32_t list = GetParFormatField(f, TParProp::List);
    if (c.Style < 0) {
      EXPECT_TRUE(list == kUndefined32 || list <= 0);
      continue;
    }
    ASSERT_TRUE(list != kUndefined32 && list > 0 && doc->List(list));
    const int32_t level = std::max(0, GetParFormatField(f, TParProp::ListLevel));
    const TListLevel& l = doc->List(list)->Levels[static_cast<size_t>(level)];
    EXPECT_EQ(l.Style, c.Style);
    EXPECT_EQ(l.LevelText, String(c.Before) + static_cast<char16_t>(level) + c.After);
    // The suite's line is a label and then the same text.
    EXPECT_TRUE(suite[static_cast<size_t>(c.Par)].ends_with(ours[static_cast<size_t>(c.Par)]));
  }
  const TParFormat& first = doc->Paragraph(0).Format;
  const TListLevel& top = doc->List(GetParFormatField(first, TParProp::List))->Levels[0];
  EXPECT_EQ(top.NumberFormat[TCharProp::Bold], 1);
  EXPECT_EQ(GetParFormatField(top.LevelFormat, TParProp::LeftIndent), 720);
  EXPECT_EQ(GetParFormatField(top.LevelFormat, TParProp::FirstIndent), -360);
}

// The tab change with tolerances: the style's stops at 1000 and 1040 lie within 30 of 1020
// and go, 3000 stays, a centred stop at 5000 comes; the next paragraph keeps the style's.
TEST_F(WordBinaryReaderTest, TabChangesWithTolerancesDeleteTheStopsNearby) {
  auto doc = NewDoc();
  ASSERT_TRUE(LoadAs(*doc, ReadFixture("data/doc/word6_tabs.doc"), kFormatDoc));
  EXPECT_EQ(MainLines(*doc), SuiteLines("data/doc/word6_tabs.txt"));
  const auto stopsOf = [&](int32_t par) {
    std::vector<std::string> stops;
    const int32_t index = GetParFormatField(doc->Paragraph(par).Format, TParProp::TabTable);
    if (index == kUndefined32 || index <= 0) return stops;
    for (const TTabStop stop : *GetTabManager()->TableAt(index))
      stops.push_back(std::to_string(TabStopPosition(stop)) + "/" + std::to_string(TabStopKind(stop)));
    return stops;
  };
  EXPECT_EQ(stopsOf(0), (std::vector<std::string>{"3000/0", "5000/1"}));
  EXPECT_EQ(stopsOf(1), (std::vector<std::string>{"1000/0", "1040/0", "3000/0"}));
}

// Borders of the three forms: width, line style, colour and space; zero and all-ones mean
// different things, and line styles past the known ones (picture borders) are single lines.
TEST(WordBorderTest, DecodesEveryForm) {
  const auto text = [](const TBorder& b) {
    std::ostringstream out;
    out << "w" << b.Width << " s" << b.Style << " c" << std::hex << static_cast<uint32_t>(b.Color) << std::dec << " sp" << b.Space;
    return out.str();
  };
  struct TCase {
    const char* Name;
    int Form;  // 2, 4 or 8 bytes
    std::string Bytes;
    const char* Expected;
  };
  const TCase cases[] = {
      {"4-byte zero", 4, std::string(4, '\0'), "w0 s0 c0 sp0"},
      {"4-byte none", 4, std::string(4, '\xFF'), "w0 s255 cff000000 sp0"},
      {"4-byte double red", 4, std::string("\x06\x03\x06\x02", 4), "w15 s3 cff sp40"},
      {"4-byte inset, the last style known", 4, std::string("\x0C\x1B\x01\x00", 4), "w30 s27 c0 sp0"},
      {"4-byte picture border", 4, std::string("\x0C\x40\x01\x00", 4), "w30 s1 c0 sp0"},
      {"8-byte exact colour", 8, std::string("\x00\x60\xA0\x00\x12\x01\x05\x00", 8), "w45 s1 ca06000 sp100"},
      {"8-byte zero keeps no colour", 8, std::string("\x00\x60\xA0\x00\x00\x00\x00\x00", 8), "w0 s0 c0 sp0"},
      {"8-byte none", 8, std::string("\x00\x60\xA0\x00\xFF\xFF\xFF\xFF", 8), "w0 s255 cff000000 sp0"},
      {"8-byte picture border", 8, std::string("\x00\x00\x00\x00\x08\xC0\x00\x00", 8), "w20 s1 c0 sp0"},
      {"Word 6 zero", 2, std::string(2, '\0'), "w0 s0 c0 sp0"},
      {"Word 6 none", 2, std::string(2, '\xFF'), "w0 s255 cff000000 sp0"},
      // Width 2 (1.5 points), kind 1, colour 6 (red), space 2 points.
      {"Word 6 single", 2, std::string("\x8A\x11", 2), "w30 s1 cff sp40"},
      {"Word 6 dotted hairline", 2, std::string("\x06\x00", 2), "w15 s6 cff000000 sp0"},
      {"Word 6 dashed hairline", 2, std::string("\x07\x00", 2), "w15 s22 cff000000 sp0"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const TByteView bytes(c.Bytes);
    const TBorder border = c.Form == 8 ? DecodeWordBrc(bytes, 0) : c.Form == 4 ? DecodeWordBrc80(bytes.U32(0)) : DecodeWordBrc6(bytes.U16(0));
    EXPECT_EQ(text(border), c.Expected);
  }
}

TEST(SprmLengthTest, MeasuresEveryOperandKind) {
  struct TCase {
    const char* Name;
    bool Word97;
    std::string Bytes;
    uint64_t Length;
  };
  const TCase cases[] = {
      {"toggle (spra 0)", true, std::string("\x35\x08\x01", 3), 3},
      {"two-byte operand (spra 2)", true, std::string("\x43\x4A\x18\x00", 4), 4},
      {"four-byte operand (spra 3)", true, std::string("\x12\x64\x00\x00\x00\x00", 6), 6},
      {"three-byte operand (spra 7)", true, std::string("\x00\xE0\x01\x02\x03", 5), 5},
      {"variable operand (spra 6)", true, std::string("\x0D\xC6\x02\x00\x00", 5), 5},
      {"table definition by its 16-bit count", true, std::string("\x08\xD6\x0A\x00", 4), 13},
      // One deletion (4 bytes) and two additions (3 bytes each) after the three count bytes.
      {"tab changes with length byte 255", true, std::string("\x15\xC6\xFF\x01\x00\x00\x00\x00\x02", 9), 15},
      {"Word 6 one-byte operand", false, std::string("\x55\x01", 2), 2},
      {"Word 6 two-byte operand", false, std::string("\x63\x18\x00", 3), 3},
      {"Word 6 four-byte operand", false, std::string("\x14\x00\x00\x00\x00", 5), 5},
      {"Word 6 length byte", false, std::string("\x44\x04", 2), 6},
      {"Word 6 table definition", false, std::string("\xBE\x0A\x00", 3), 12},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(SprmLength(TByteView(c.Bytes), 0, c.Word97), c.Length);
  }
}

}  // namespace
}  // namespace qlx::test

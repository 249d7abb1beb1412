// The Word binary writer: the fixtures of the Word reader saved as DOC and read back by our
// reader keep their model; the compound file, FIB, piece table and property runs are checked
// byte by byte where the format fixes them, and by an independent script where it does not.
#include "engine/writers/wordbinary/WordBinaryWriter.h"

#include "engine/EngineServices.h"
#include "engine/operations/statistics/EditingTime.h"
#include "engine/model/tables/TableRow.h"
#include "engine/model/paragraphs/TaggedText.h"
#include "engine/operations/formatting/ListNumbering.h"
#include "engine/operations/objects/RangeObjects.h"

#include "engine/readers/wordbinary/CompoundFile.h"
#include "engine/writers/wordbinary/CompoundFileWriter.h"
#include "engine/readers/loader/ProbeInput.h"
#include "engine/readers/wordbinary/WordBinaryFormat.h"
#include "engine/model/formats/BorderSets.h"
#include "engine/writers/wordbinary/WordBinarySprms.h"
#include "foundation/startup/GlobalManagers.h"
#include "foundation/settings/OptionRecords.h"
#include "foundation/text/TabTables.h"
#include "platform/Files.h"
#include "platform/Unicode.h"
#include "tests/engine/readers/RtfReaderTestSupport.h"
#include "tests/engine/readers/docx/DocxReaderTestSupport.h"
#include "tests/engine/writers/WordSaveSupport.h"
#include "tests/support/ModelDump.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

namespace qlx {
namespace {

using test::LoadWordBinary;
using test::SaveWordBinaryToMemory;

class WordBinaryWriterTest : public test::RtfReaderTest {};

// The streams of a saved file, read with the storage reader.
struct TSavedStreams {
  std::string Word, Table;
  bool HasData = false;
};

TSavedStreams StreamsOf(const std::string& file) {
  TSavedStreams out;
  TMemoryProbeInput input(file);
  const auto storage = TCompoundFile::Open(input);
  EXPECT_TRUE(storage.has_value());
  if (!storage) return out;
  out.Word = storage->ReadStream("WordDocument").value_or("");
  out.Table = storage->ReadStream("1Table").value_or("");
  out.HasData = storage->HasStream("Data");
  return out;
}

uint32_t U32At(const std::string& bytes, size_t at) {
  return ReadLe32(reinterpret_cast<const uint8_t*>(bytes.data()) + at);
}
uint16_t U16At(const std::string& bytes, size_t at) {
  return ReadLe16(reinterpret_cast<const uint8_t*>(bytes.data()) + at);
}

// The first line where two dumps part, with its neighbours, so a failure shows the place.
std::string FirstDifference(const std::string& a, const std::string& b) {
  std::istringstream ia(a), ib(b);
  std::string la, lb, before;
  for (int line = 1;; ++line) {
    const bool ha = static_cast<bool>(std::getline(ia, la));
    const bool hb = static_cast<bool>(std::getline(ib, lb));
    if (!ha && !hb) return "no difference";
    if (!ha || !hb || la != lb)
      return "line " + std::to_string(line) + " after \"" + before + "\":\n  got:  " + (ha ? la : "<end>") +
             "\n  want: " + (hb ? lb : "<end>");
    before = la;
  }
}

// Every fixture of the reader, read by our reader, saved as DOC and read again, gives the same
// model; saving that again gives the same bytes.
TEST_F(WordBinaryWriterTest, ReaderFixturesKeepTheirModelThroughADocSave) {
  for (const char* name : {"char_format", "par_format", "style_tables", "codepages", "unicode_uc", "sections",
                           "table_merged", "info", "bookmarks", "word6_basic", "word6_complex", "drop_cap",
                           "word6_headers"}) {
    SCOPED_TRACE(name);
    auto first = NewDoc();
    ASSERT_TRUE(LoadWordBinary(*first, test::ReadFixture(std::string("data/doc/") + name + ".doc")));
    const std::string saved = SaveWordBinaryToMemory(*first);
    auto second = NewDoc();
    ASSERT_TRUE(LoadWordBinary(*second, saved));
    const std::string want = test::DumpModel(*first);
    const std::string got = test::DumpModel(*second);
    EXPECT_TRUE(got == want) << FirstDifference(got, want);
    EXPECT_TRUE(SaveWordBinaryToMemory(*second) == saved) << "saving the reloaded document gives the same bytes";
  }
}

// A list whose override only reformats its level numbers on with its definition's other list
// ("1.", then "B.", "C."): its override (LFO) names that list's definition and carries its
// levels' own formats, and the file reads back with the same labels. The office suite cannot
// judge this one: it restarts the numbering of every override that carries formats, in files
// it writes itself as in ours, and writes such a list as a list of its own.
TEST_F(WordBinaryWriterTest, AFormatOnlyListOverrideNumbersOnWithItsList) {
  bool ok = false;
  auto source = test::LoadDocxFixture("list_format_override", &ok);
  ASSERT_TRUE(ok);
  const std::string saved = SaveWordBinaryToMemory(*source);
  auto back = NewDoc();
  ASSERT_TRUE(LoadWordBinary(*back, saved));
  const auto labels = [](TDoc& doc) {
    RenumberLists(doc);
    std::vector<std::string> out;
    for (int32_t i = 0; i < doc.MainParagraphCount(); ++i)
      if (const auto* label = doc.Paragraph(i).Label()) out.push_back(platform::Utf16ToUtf8(label->PlainText()).substr(0, 2));
    return out;
  };
  EXPECT_EQ(labels(*source), (std::vector<std::string>{"1.", "B.", "C."}));
  EXPECT_EQ(labels(*back), labels(*source));

  const TSavedStreams file = StreamsOf(saved);
  const uint32_t fc = U32At(file.Word, 154 + 74 * 8);  // PlfLfo
  ASSERT_EQ(U32At(file.Table, fc), 2u);
  EXPECT_EQ(U32At(file.Table, fc + 4 + 16), U32At(file.Table, fc + 4)) << "the second override names the first list";
  EXPECT_EQ(static_cast<uint8_t>(file.Table[fc + 4 + 12]), 0u);
  EXPECT_GT(static_cast<uint8_t>(file.Table[fc + 4 + 16 + 12]), 0u) << "with its levels' formats";
}

// The sprm lists of the FKP pages of one kind (CHPX: pair 12; PAPX: pair 13, after the style
// index), read from the bin table the FIB names.
std::vector<std::string> PropertyLists(const TSavedStreams& file, bool paragraphs) {
  std::vector<std::string> lists;
  const size_t pair = 154 + (paragraphs ? 13 : 12) * 8;
  const uint32_t fc = U32At(file.Word, pair), lcb = U32At(file.Word, pair + 4);
  const uint32_t pages = (lcb - 4) / 8;
  for (uint32_t i = 0; i < pages; ++i) {
    const std::string page = file.Word.substr(size_t{U32At(file.Table, fc + 4 * (pages + 1) + 4 * i)} * 512, 512);
    const uint8_t runs = static_cast<uint8_t>(page[511]);
    for (uint8_t r = 0; r < runs; ++r) {
      const size_t offset = size_t{static_cast<uint8_t>(page[(runs + 1) * 4 + r * (paragraphs ? 13 : 1)])} * 2;
      if (offset == 0) {
        lists.emplace_back();
      } else if (paragraphs) {
        lists.push_back(page.substr(offset + 2 + 2, size_t{static_cast<uint8_t>(page[offset + 1])} * 2 - 2));
      } else {
        lists.push_back(page.substr(offset + 1, static_cast<uint8_t>(page[offset])));
      }
    }
  }
  return lists;
}

// Whether a sprm list holds the sprm (walked by the reader's own measuring).
bool HasSprm(const std::string& list, uint16_t code) {
  bool found = false;
  ForEachSprm(list, true, [&](const TSprm& sprm) { found = found || sprm.Code == code; });
  return found;
}

std::string Hex(const std::string& bytes) {
  static const char* digits = "0123456789ABCDEF";
  std::string out;
  for (const char b : bytes) {
    if (!out.empty()) out += ' ';
    out += digits[static_cast<uint8_t>(b) >> 4];
    out += digits[static_cast<uint8_t>(b) & 15];
  }
  return out;
}

// The FIB of every file holds the fixed values, and the text is 8-bit exactly when every
// character has a Windows-1252 byte.
TEST_F(WordBinaryWriterTest, TextIsEightBitUnlessACharacterNeedsSixteen) {
  struct TCase {
    const char* Rtf;
    uint32_t PieceFc;
  };
  const TCase cases[] = {
      {R"({\rtf1\ansi Plain ASCII text.\par})", 0x40000C00},
      {R"({\rtf1\ansi Euro \u8364? and caf\'e9 stay 8-bit.\par})", 0x40000C00},
      {R"({\rtf1\ansi One Cyrillic \u1046? makes all of it 16-bit.\par})", 0x600},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Rtf);
    TLoaded loaded = Load(c.Rtf);
    ASSERT_TRUE(loaded.Result.Ok);
    const TSavedStreams file = StreamsOf(SaveWordBinaryToMemory(*loaded.Doc));
    ASSERT_GE(file.Word.size(), 1536u);
    EXPECT_EQ(U16At(file.Word, 0), 0xA5EC);
    EXPECT_EQ(U16At(file.Word, 32), 14);
    EXPECT_EQ(U16At(file.Word, 62), 22);
    EXPECT_EQ(U16At(file.Word, 152), 164);
    EXPECT_EQ(U16At(file.Word, 1468), 0x010C);
    EXPECT_EQ(U32At(file.Word, 64), file.Word.size()) << "cbMac";
    const uint32_t clx = U32At(file.Word, 154 + 33 * 8);
    EXPECT_EQ(U32At(file.Table, clx + 1), 16u) << "one piece";
    EXPECT_EQ(U32At(file.Table, clx + 5 + 8 + 2), c.PieceFc);
    EXPECT_FALSE(file.HasData);
    // Nothing to note, mark or number: those pairs stay empty.
    for (const int pair : {16, 21, 22, 23}) EXPECT_EQ(U32At(file.Word, 154 + pair * 8 + 4), 0u) << "pair " << pair;
  }
}

// Runs carry only what differs from their paragraph's style; the paragraph sprms follow the
// style in the same way, and automatic spacing is stored as 280 twips with its flag.
TEST_F(WordBinaryWriterTest, RunsAndParagraphsAreReducedAgainstTheirStyle) {
  TLoaded loaded = Load(R"({\rtf1\ansi{\fonttbl{\f0 Arial;}}{\stylesheet{\s0 Normal;}{\s1\b\fs28 heading 1;}})"
                        R"({\s1\b\fs28 Bold by style {\i and italic}\par}{\s0\sbauto1 Auto space\par}})");
  ASSERT_TRUE(loaded.Result.Ok);
  const TSavedStreams file = StreamsOf(SaveWordBinaryToMemory(*loaded.Doc));
  const std::vector<std::string> chpx = PropertyLists(file, false);
  ASSERT_GE(chpx.size(), 2u);
  EXPECT_FALSE(HasSprm(chpx[0], 0x0835)) << Hex(chpx[0]);
  EXPECT_FALSE(HasSprm(chpx[0], 0x4A43)) << Hex(chpx[0]);
  EXPECT_TRUE(HasSprm(chpx[1], 0x0836)) << Hex(chpx[1]);
  EXPECT_FALSE(HasSprm(chpx[1], 0x0835)) << Hex(chpx[1]);
  const std::vector<std::string> papx = PropertyLists(file, true);
  ASSERT_GE(papx.size(), 2u);
  EXPECT_NE(papx[1].find(std::string("\x13\xA4\x18\x01\x5B\x24\x01", 7)), std::string::npos) << Hex(papx[1]);
}

// The encoders' fixed forms: colours, highlights and borders.
TEST_F(WordBinaryWriterTest, EncodersWriteTheFixedForms) {
  struct TCase {
    const char* Name;
    TCharFormat Format;
    const char* Expected;
  };
  const auto with = [](TCharProp prop, int32_t value) {
    TCharFormat f;
    MakeCharFormatUndefined(f);
    f[prop] = value;
    return f;
  };
  const TCase cases[] = {
      {"yellow highlight", with(TCharProp::Highlight, 0x00FFFF), "0C 2A 07"},
      {"near-yellow highlight", with(TCharProp::Highlight, 0x00FFFE), "71 CA 0A 00 00 00 FF FE FF 00 00 00 00"},
      {"white highlight", with(TCharProp::Highlight, 0xFFFFFF), "0C 2A 08"},
      {"red text", with(TCharProp::Color, 0x0000FF), "42 2A 06 70 68 FF 00 00 00"},
      {"dark red text nearest", with(TCharProp::Color, 0x000070), "42 2A 0D 70 68 70 00 00 00"},
      {"raised 3 points", with(TCharProp::Offset, 3), "45 48 06 00"},
  };
  TWordSprmContext context;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Bytes out;
    EncodeCharFormat(context, c.Format, out);
    EXPECT_EQ(Hex(out), c.Expected);
  }
  TBorder none;
  none.Style = 255;
  EXPECT_EQ(EncodeBrc80(none), 0xFFFFFFFFu);
  TBorder single{15, 1, 0x0000FF, 40, {}};
  EXPECT_EQ(EncodeBrc80(single), 0x02060106u) << "width 6/8 pt, style 1, red, 2 pt from the text";
}

// Normal, a heading and a user style keep 0, the heading's number and 15; the fixed character
// styles take 10-12. Only the fonts in use follow Times New Roman and Symbol.
TEST_F(WordBinaryWriterTest, StylesAndFontsAreNumberedAsTheFormatExpects) {
  TLoaded loaded = Load(R"({\rtf1\ansi\deff0{\fonttbl{\f0 Arial;}{\f1 Courier New;}})"
                        R"({\stylesheet{\s0 Normal;}{\s1\sbasedon0 heading 1;}{\s2\sbasedon0 Quote;}})"
                        R"({\s1 Title\par}{\s2 Quoted\par}})");
  ASSERT_TRUE(loaded.Result.Ok);
  const TSavedStreams file = StreamsOf(SaveWordBinaryToMemory(*loaded.Doc));
  const uint32_t stshf = U32At(file.Word, 154 + 8);
  EXPECT_EQ(stshf, 0u) << "the style sheet starts the table stream";
  EXPECT_EQ(U16At(file.Table, 2), 16) << "cstd";
  // The names by istd.
  std::vector<std::string> names;
  size_t at = 2 + U16At(file.Table, 0);
  for (int istd = 0; istd < 16; ++istd) {
    const uint16_t size = U16At(file.Table, at);
    std::string name;
    if (size > 0)
      for (uint16_t u = 0; u < U16At(file.Table, at + 2 + 10); ++u) name += file.Table[at + 2 + 12 + u * 2];
    names.push_back(name);
    at += 2 + size;
  }
  EXPECT_EQ(names[0], "Normal");
  EXPECT_EQ(names[1], "Heading 1");
  EXPECT_EQ(names[10], "Default Paragraph Font");
  EXPECT_EQ(names[15], "Quote");
  const uint32_t ffn = U32At(file.Word, 154 + 15 * 8);
  EXPECT_EQ(U32At(file.Table, ffn), 3u) << "Times New Roman, Symbol and Arial; Courier New is not used";
}

// A row with more cells than a page entry holds keeps its properties in the "Data" stream,
// and the text reads back around it.
TEST_F(WordBinaryWriterTest, HugeParagraphPropertiesGoToTheDataStream) {
  std::string rtf = R"({\rtf1\ansi\deff0{\fonttbl{\f0 Arial;}}\trowd)";
  for (int i = 1; i <= 30; ++i) rtf += "\\cellx" + std::to_string(i * 300);
  rtf += "\\pard\\intbl";
  for (int i = 1; i <= 30; ++i) rtf += " c" + std::to_string(i) + "\\cell";
  rtf += R"(\row\pard After\par})";
  TLoaded loaded = Load(rtf);
  ASSERT_TRUE(loaded.Result.Ok);
  const std::string saved = SaveWordBinaryToMemory(*loaded.Doc);
  const TSavedStreams file = StreamsOf(saved);
  EXPECT_TRUE(file.HasData);
  bool huge = false;
  for (const std::string& list : PropertyLists(file, true)) huge = huge || HasSprm(list, 0x6646);
  EXPECT_TRUE(huge);
  auto again = NewDoc();
  ASSERT_TRUE(LoadWordBinary(*again, saved));
  // Every cell and the row come back, the row with all its cells.
  EXPECT_EQ(Texts(*again), Texts(*loaded.Doc));
  EXPECT_EQ(platform::Utf16ToUtf8(Texts(*again).back()), "After" + platform::Utf16ToUtf8(Mark()));
  const auto rows = Rows(*again);
  ASSERT_EQ(rows.size(), 1u);
  ASSERT_NE(rows[0].Row, nullptr);
  EXPECT_EQ(rows[0].Row->Format.CellCount, 30);
}

// What the document says about itself goes to the associated strings and both summary
// property sets, and comes back from them.
TEST_F(WordBinaryWriterTest, DocumentPropertiesComeBack) {
  TLoaded loaded = Load(R"({\rtf1\ansi Text\par})");
  ASSERT_TRUE(loaded.Result.Ok);
  TDoc& doc = *loaded.Doc;
  doc.Title = u"Caf\u00e9 report";
  doc.Subject = u"Tests";
  doc.Author = u"Ann Writer";
  doc.Keywords = u"doc, writer";
  doc.Comments = u"A comment";
  doc.Category = u"Reports";
  doc.Manager = u"Bo Boss";
  doc.Company = u"\u0416 Works";
  EditingTimeOf(doc).Milliseconds = 1234 * 60000 - 20000;
  auto again = NewDoc();
  ASSERT_TRUE(LoadWordBinary(*again, SaveWordBinaryToMemory(doc)));
  EXPECT_EQ(FileEditingMinutes(*again), 1234) << "the summary's editing time";
  for (const auto& [ours, theirs] : {std::pair{&doc.Title, &again->Title}, {&doc.Subject, &again->Subject},
                                     {&doc.Author, &again->Author}, {&doc.Keywords, &again->Keywords},
                                     {&doc.Comments, &again->Comments}, {&doc.Category, &again->Category},
                                     {&doc.Manager, &again->Manager}, {&doc.Company, &again->Company}})
    EXPECT_EQ(platform::Utf16ToUtf8(*theirs), platform::Utf16ToUtf8(*ours));
}

// Runs enough for several pages of each kind: the pages follow one another, identical
// property lists on a page are stored once, and the text reads back whole.
TEST_F(WordBinaryWriterTest, ManyRunsFillSeveralPages) {
  std::string rtf = R"({\rtf1\ansi\deff0{\fonttbl{\f0 Arial;}})";
  for (int i = 0; i < 200; ++i)
    rtf += std::string(i % 2 ? "{\\b bold}" : "{\\i italic}") + " plain " + std::to_string(i) +
           (i % 3 ? "\\par " : "\\par\\qc ");
  rtf += "}";
  TLoaded loaded = Load(rtf);
  ASSERT_TRUE(loaded.Result.Ok);
  const std::string saved = SaveWordBinaryToMemory(*loaded.Doc);
  const TSavedStreams file = StreamsOf(saved);
  EXPECT_GT(U32At(file.Word, 116), 1u) << "CHPX pages";
  EXPECT_GT(U32At(file.Word, 128), 1u) << "PAPX pages";
  // On the first CHPX page the two formats of the text are each stored once.
  const uint32_t bte = U32At(file.Word, 154 + 12 * 8);
  const std::string page = file.Word.substr(size_t{U32At(file.Table, bte + 4 * (U32At(file.Word, 116) + 1))} * 512, 512);
  std::vector<uint8_t> offsets;
  for (uint8_t r = 0; r < static_cast<uint8_t>(page[511]); ++r) {
    const auto offset = static_cast<uint8_t>(page[(static_cast<uint8_t>(page[511]) + 1) * 4 + r]);
    if (std::find(offsets.begin(), offsets.end(), offset) == offsets.end()) offsets.push_back(offset);
  }
  EXPECT_LE(offsets.size(), 4u) << "italic, bold, plain and none";
  auto again = NewDoc();
  ASSERT_TRUE(LoadWordBinary(*again, saved));
  EXPECT_EQ(Texts(*again), Texts(*loaded.Doc));
}

// A range that starts and ends inside paragraphs writes only its characters.
TEST_F(WordBinaryWriterTest, ARangeInsideParagraphsWritesOnlyItsText) {
  TLoaded loaded = Load(R"({\rtf1\ansi First paragraph\par Second {\b bold} words\par Third\par})");
  ASSERT_TRUE(loaded.Result.Ok);
  RegisterWordBinaryWriter();
  TMemory memory;
  TDocSavingOptions save;
  save.ToMemory = true;
  save.Target = &memory;
  save.Format = kFormatDoc;
  save.Range = {{0, 6}, {1, 11}};
  ASSERT_EQ(WriteDocument(*loaded.Doc, save), 0);
  RegisterFormatWriter(TWriterKind::WordBinary, {});
  auto again = NewDoc();
  ASSERT_TRUE(LoadWordBinary(*again, std::string(reinterpret_cast<const char*>(memory.Data()), memory.Size())));
  std::vector<std::string> texts;
  for (const String& text : Texts(*again)) texts.push_back(platform::Utf16ToUtf8(text));
  const std::string mark = platform::Utf16ToUtf8(Mark());
  EXPECT_EQ(texts, (std::vector<std::string>{"paragraph" + mark, "Second bold" + mark}));
}

// The caret (with the option that saves it) and the writing target travel in bookmarks of
// their own that the loader turns back into the document's state.
TEST_F(WordBinaryWriterTest, CaretAndWritingTargetComeBack) {
  TLoaded loaded = Load(R"({\rtf1\ansi One\par Two words\par})");
  ASSERT_TRUE(loaded.Result.Ok);
  loaded.Doc->Caret = {1, 3};
  loaded.Doc->WritingTarget = {1, 500, 2};
  const uint32_t flags = LoadSaveOptions().Flags;
  LoadSaveOptions().Flags = flags | 0x8;
  const std::string saved = SaveWordBinaryToMemory(*loaded.Doc);
  LoadSaveOptions().Flags = flags | 0x8;
  auto again = NewDoc();
  ASSERT_TRUE(LoadWordBinary(*again, saved));
  LoadSaveOptions().Flags = flags;
  EXPECT_EQ(again->Caret.Par, 1);
  EXPECT_EQ(again->Caret.Offset, 3);
  EXPECT_EQ(again->WritingTarget, (std::array<int32_t, 3>{1, 500, 2}));
  // Their marks are taken out of the text.
  for (int32_t i = 0; i < again->ParagraphCount(); ++i)
    EXPECT_EQ(test::DumpTaggedText(again->Paragraph(i), {}).find("[<"), std::string::npos) << "paragraph " << i;
}

constexpr const char* kTinyPng =
    "89504e470d0a1a0a0000000d4948445200000002000000020802000000fdd49a"
    "73000000124944415478da63f8cfc0c000c20cff8100001fee05fbf1abba7700"
    "00000049454e44ae426082";

std::string FloatingPictureRtf() {
  return std::string(R"({\shp{\*\shpinst\shpleft100\shptop200\shpright1540\shpbottom1640\shpwr3)") +
         R"({\sp{\sn shapeType}{\sv 75}}{\sp{\sn pib}{\sv {\pict\pngblip\picw2\pich2\picwgoal1440\pichgoal1440 )" +
         kTinyPng + "}}}}}";
}

// Two floating pictures of the main text make one drawing: its cluster, its shape ids and
// the pictures' numbers in the store follow the anchors.
TEST_F(WordBinaryWriterTest, FloatingPicturesMakeOneDrawingWithTheirIds) {
  TLoaded loaded = Load(R"({\rtf1\ansi First )" + FloatingPictureRtf() + " second " + FloatingPictureRtf() + "\\par}");
  ASSERT_TRUE(loaded.Result.Ok);
  const TSavedStreams file = StreamsOf(SaveWordBinaryToMemory(*loaded.Doc));
  EXPECT_NE(U16At(file.Word, 10) & 0x0008, 0) << "fHasPic";
  const uint32_t dgg = U32At(file.Word, 154 + 50 * 8);
  ASSERT_NE(U32At(file.Word, 154 + 50 * 8 + 4), 0u);
  EXPECT_EQ(U16At(file.Table, dgg + 2), 0xF000);
  EXPECT_EQ(U32At(file.Table, dgg + 20), 2u) << "cidcl";
  EXPECT_EQ(U32At(file.Table, dgg + 28), 1u) << "cdgSaved";
  EXPECT_EQ(U32At(file.Table, dgg + 32), 1u) << "the cluster's drawing";
  EXPECT_EQ(U32At(file.Table, dgg + 36), 4u) << "the cluster's next id";
  const size_t dg = dgg + 8 + U32At(file.Table, dgg + 4) + 1;
  EXPECT_EQ(U16At(file.Table, dg + 2), 0xF002);
  EXPECT_EQ(U32At(file.Table, dg + 16), 3u) << "csp";
  EXPECT_EQ(U32At(file.Table, dg + 20), 1027u) << "spidCur";
  // The anchors: two CPs, the text's end, then the FSPAs with ids 1026 and 1027.
  const uint32_t spa = U32At(file.Word, 154 + 40 * 8);
  ASSERT_EQ(U32At(file.Word, 154 + 40 * 8 + 4), 3 * 4 + 2 * 26u);
  EXPECT_EQ(U32At(file.Table, spa + 12), 1026u);
  EXPECT_EQ(U32At(file.Table, spa + 12 + 26), 1027u);
  EXPECT_EQ(static_cast<int32_t>(U32At(file.Table, spa + 16)), 100) << "xaLeft";
  EXPECT_EQ((U16At(file.Table, spa + 32) >> 5) & 15, 3) << "no wrapping";
}

// A picture larger than 22 inches keeps its proportions at that size, its scale grown by the
// same factor.
TEST_F(WordBinaryWriterTest, OversizedInlinePicturesAreStoredAtTwentyTwoInches) {
  TLoaded loaded =
      Load(std::string(R"({\rtf1\ansi {\pict\pngblip\picw2\pich2\picwgoal40000\pichgoal20000 )") + kTinyPng + "}\\par}");
  ASSERT_TRUE(loaded.Result.Ok);
  const std::string saved = SaveWordBinaryToMemory(*loaded.Doc);
  TMemoryProbeInput input(saved);
  const auto storage = TCompoundFile::Open(input);
  ASSERT_TRUE(storage.has_value());
  const std::string data = storage->ReadStream("Data").value_or("");
  ASSERT_GE(data.size(), 68u);
  EXPECT_EQ(U32At(data, 0), data.size()) << "the block's length";
  EXPECT_EQ(U16At(data, 4), 68);
  EXPECT_EQ(U16At(data, 28), 31680);
  EXPECT_EQ(U16At(data, 30), 15840);
  EXPECT_EQ(U16At(data, 32), 1263) << "100% grown by 40000 / 31680";
  // The blip's length is the picture's alone; the store entry counts the whole blip.
  const size_t png = std::string(kTinyPng).size() / 2;
  const size_t bse = data.size() - 8 - 36 - 8 - 17 - png;
  EXPECT_EQ(U16At(data, bse + 2), 0xF007);
  EXPECT_EQ(U32At(data, bse + 8 + 20), png + 25);
  EXPECT_EQ(U32At(data, bse + 8 + 36 + 4), png);
}

// A metafile picture is stored as the PNG rendering of it.
TEST_F(WordBinaryWriterTest, MetafilePicturesAreStoredAsPng) {
  TLoaded loaded = Load(R"({\rtf1\ansi {\pict\wmetafile8\picwgoal1440\pichgoal720 )"
                        "0100090000030c0000000000030000000000030000000000}\\par}");
  ASSERT_TRUE(loaded.Result.Ok);
  const std::string saved = SaveWordBinaryToMemory(*loaded.Doc);
  TMemoryProbeInput input(saved);
  const auto storage = TCompoundFile::Open(input);
  ASSERT_TRUE(storage.has_value());
  const std::string data = storage->ReadStream("Data").value_or("");
  const size_t png = data.find("\x89PNG");
  ASSERT_NE(png, std::string::npos);
  EXPECT_EQ(U16At(data, png - 17 - 8), 0x6E00) << "a PNG blip";
  EXPECT_EQ(U32At(data, png - 17 - 4), data.size() - png) << "the picture runs to the block's end";
}

// The pair `index` of the FIB: the structure it names in the table stream.
std::string TablePair(const TSavedStreams& file, int index) {
  const size_t at = 154 + static_cast<size_t>(index) * 8;
  return file.Table.substr(U32At(file.Word, at), U32At(file.Word, at + 4));
}

// The bookmarks of a saved file: name, start CP and end CP.
struct TSavedBookmark {
  std::string Name;
  uint32_t Start = 0, End = 0;
};
std::vector<TSavedBookmark> SavedBookmarks(const TSavedStreams& file) {
  std::vector<TSavedBookmark> marks;
  const std::string names = TablePair(file, 21), starts = TablePair(file, 22), ends = TablePair(file, 23);
  if (names.size() < 6) return marks;
  const uint16_t count = U16At(names, 2);
  size_t at = 6;
  for (uint16_t i = 0; i < count; ++i) {
    const uint16_t length = U16At(names, at);
    String name;
    for (uint16_t u = 0; u < length; ++u) name.push_back(static_cast<char16_t>(U16At(names, at + 2 + u * 2u)));
    at += 2 + length * 2u;
    const uint32_t endIndex = U32At(starts, (count + 1u) * 4 + i * 4u);
    marks.push_back({platform::Utf16ToUtf8(name), U32At(starts, i * 4u), U32At(ends, endIndex * 4)});
  }
  return marks;
}

// The sprm `code` of the first list that holds it, its operand bytes; empty when none does.
std::string SprmOperand(const std::vector<std::string>& lists, uint16_t code) {
  for (const std::string& list : lists) {
    std::string found;
    ForEachSprm(list, true, [&](const TSprm& sprm) {
      if (sprm.Code == code && found.empty()) found = std::string(sprm.Operand);
    });
    if (!found.empty()) return found;
  }
  return {};
}

// The row that the first row-end mark of the main text closes.
TTableRow* FirstTableRow(const TDoc& doc) {
  for (int32_t p = 0; p < doc.MainParagraphCount(); ++p) {
    const TPar& par = doc.Paragraph(p);
    TTableRow* row = nullptr;
    ForEachTextItem(
        par.Text.Data(), par.Text.Size(), [](size_t, size_t, int32_t) { return true; },
        [&](size_t, const TTag& tag, int32_t) {
          if (tag.Kind == static_cast<uint8_t>(TTagKind::RowEnd)) row = doc.TableRowOf(tag.Value);
          return row == nullptr;
        });
    if (row) return row;
  }
  return nullptr;
}

// Cell borders whose colour is none of the sixteen, and the line styles 26 and 27, go in the
// per-cell lists after the cell descriptors, and come back exactly.
TEST_F(WordBinaryWriterTest, CellBordersKeepTheirExactColoursAndNewerStyles) {
  TLoaded loaded = LoadFixture("cell_borders");
  ASSERT_TRUE(loaded.Result.Ok);
  TTableRow* row = FirstTableRow(*loaded.Doc);
  ASSERT_TRUE(row);
  row->Format.Cell(1).Border(TCellSide::Top).Style = 27;  // inset
  row->Format.Cell(0).Border(TCellSide::Left).Style = 26;  // outset
  const std::string saved = SaveWordBinaryToMemory(*loaded.Doc);
  const std::vector<std::string> papx = PropertyLists(StreamsOf(saved), true);
  // The colour table's first colour, red 18 green 52 blue 86, is the top border of cell 0.
  const std::string top = SprmOperand(papx, 0xD61A);
  ASSERT_EQ(top.size(), 8u);
  EXPECT_EQ(U32At(top, 0), 0x563412u);
  EXPECT_EQ(U32At(top, 4), 0x3264C8u) << "red 200 green 100 blue 50: an inset line";
  const std::string styles = SprmOperand(papx, 0xD662);
  ASSERT_EQ(styles.size(), 8u);
  EXPECT_EQ(static_cast<uint8_t>(styles[1]), 26) << "cell 0's left border is outset";
  EXPECT_EQ(static_cast<uint8_t>(styles[4]), 27) << "cell 1's top border is inset";
  auto reread = NewDoc();
  ASSERT_TRUE(LoadWordBinary(*reread, saved));
  const TTableRow* want = FirstTableRow(*loaded.Doc);
  const TTableRow* got = FirstTableRow(*reread);
  ASSERT_TRUE(want && got);
  ASSERT_EQ(got->Format.Count(), 2);
  for (int32_t c = 0; c < 2; ++c)
    for (const TCellSide side : {TCellSide::Top, TCellSide::Left, TCellSide::Bottom, TCellSide::Right}) {
      SCOPED_TRACE("cell " + std::to_string(c) + " side " + std::to_string(static_cast<int>(side)));
      EXPECT_EQ(got->Format.Cell(c).Border(side).Color, want->Format.Cell(c).Border(side).Color);
      EXPECT_EQ(got->Format.Cell(c).Border(side).Style, want->Format.Cell(c).Border(side).Style);
    }
}

// A drop cap's letters are a framed paragraph of their own whose properties name the drop:
// kind and lines, the distance to the text, the frame in the text or in the margin.
TEST_F(WordBinaryWriterTest, DropCapsAreWrittenAsFramedParagraphs) {
  TLoaded loaded = LoadFixture("drop_caps");
  ASSERT_TRUE(loaded.Result.Ok);
  const std::vector<std::string> papx = PropertyLists(StreamsOf(SaveWordBinaryToMemory(*loaded.Doc)), true);
  std::vector<std::string> drops;
  for (const std::string& list : papx)
    if (HasSprm(list, 0x442C)) drops.push_back(list);
  ASSERT_EQ(drops.size(), 2u);
  struct TCase {
    uint16_t Dcs;
    uint8_t Frame;
    int Distance;  // -1: no distance written
  };
  const TCase cases[] = {{1 | 3 << 3, 0x20, 144}, {2 | 2 << 3, 0xA0, -1}};
  for (size_t i = 0; i < drops.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(U16At(SprmOperand({drops[i]}, 0x442C), 0), cases[i].Dcs);
    EXPECT_EQ(static_cast<uint8_t>(SprmOperand({drops[i]}, 0x261B)[0]), cases[i].Frame);
    const std::string distance = SprmOperand({drops[i]}, 0x842F);
    EXPECT_EQ(distance.empty() ? -1 : U16At(distance, 0), cases[i].Distance);
    EXPECT_EQ(SprmOperand({drops[i]}, 0x2406), std::string("\x01", 1)) << "kept with the text";
  }
}

// The word and character counts stored with the file are those of the text as saved, not
// those it was opened with: five words, 19 characters without the blanks and 22 with them.
TEST_F(WordBinaryWriterTest, DocumentStatisticsAreCountedAtSave) {
  StartEngine();
  TLoaded loaded = Load(R"({\rtf1\ansi one two three\par four five\par})");
  ASSERT_TRUE(loaded.Result.Ok);
  loaded.Doc->FileStatistics.Words = 99;
  loaded.Doc->FileStatistics.Characters = 99;
  loaded.Doc->FileStatistics.CharactersWithSpaces = 99;
  const std::string saved = SaveWordBinaryToMemory(*loaded.Doc);
  const std::string dop = TablePair(StreamsOf(saved), 31);
  ASSERT_EQ(dop.size(), 500u);
  EXPECT_EQ(U32At(dop, 38), 5u) << "cWords";
  EXPECT_EQ(U32At(dop, 42), 19u) << "cCh";
  EXPECT_EQ(U32At(dop, 426), 22u) << "cChWS";
  auto reread = NewDoc();
  ASSERT_TRUE(LoadWordBinary(*reread, saved));
  EXPECT_EQ(reread->FileStatistics.Words, 5);
  EXPECT_EQ(reread->FileStatistics.Characters, 19);
}

// A collapsed heading is saved as an empty private bookmark at its start while the option
// saves collapsed headings to files, and comes back collapsed; otherwise nothing is written.
TEST_F(WordBinaryWriterTest, CollapsedHeadingsAreSavedAsPrivateBookmarks) {
  const std::string rtf = R"({\rtf1\ansi\pard Intro\par\pard\outlinelevel0\collapsedh1 Heading\par\pard Body\par)"
                          R"(\pard\outlinelevel0 Open heading\par\pard More\par})";
  const int32_t option = EditOptions().ColH;
  for (const int32_t setting : {0, 1}) {
    SCOPED_TRACE(setting);
    EditOptions().ColH = setting;
    TLoaded loaded = Load(rtf);
    ASSERT_TRUE(loaded.Result.Ok);
    ASSERT_EQ(GetParFormatField(loaded.Doc->Paragraph(1).Format, TParProp::Collapsed), 1);
    const std::string saved = SaveWordBinaryToMemory(*loaded.Doc);
    const std::vector<TSavedBookmark> marks = SavedBookmarks(StreamsOf(saved));
    auto reread = NewDoc();
    ASSERT_TRUE(LoadWordBinary(*reread, saved));
    const int32_t collapsed = GetParFormatField(reread->Paragraph(1).Format, TParProp::Collapsed);
    if (setting == 0) {
      ASSERT_EQ(marks.size(), 1u);
      EXPECT_EQ(marks[0].Name, "_collapsedh_1");
      EXPECT_EQ(marks[0].Start, 6u) << "after \"Intro\" and its mark";
      EXPECT_EQ(marks[0].End, 6u);
      EXPECT_EQ(collapsed, 1);
      EXPECT_TRUE(BookmarkNamesInOrder(*reread).empty()) << "the private bookmark is taken out";
    } else {
      EXPECT_TRUE(marks.empty());
      EXPECT_TRUE(collapsed == kUndefined32 || collapsed == 0);
    }
  }
  EditOptions().ColH = option;
}

// Picture bullets: each bullet picture is stored once, hidden, under the private bookmark at
// the end of the text, and the level's character properties name it by its index.
TEST_F(WordBinaryWriterTest, PictureBulletsAreStoredUnderTheirBookmark) {
  TLoaded loaded = LoadFixture("picture_bullets");
  ASSERT_TRUE(loaded.Result.Ok);
  const TSavedStreams file = StreamsOf(SaveWordBinaryToMemory(*loaded.Doc));
  const std::vector<TSavedBookmark> marks = SavedBookmarks(file);
  ASSERT_EQ(marks.size(), 1u);
  EXPECT_EQ(marks[0].Name, "_PictureBullets");
  EXPECT_EQ(marks[0].End, marks[0].Start + 1) << "one picture";
  const uint32_t ccpText = U32At(file.Word, 76);
  EXPECT_EQ(marks[0].End, ccpText - 1) << "just before the text's last mark";
  // The picture's run: a picture character, hidden.
  const std::vector<std::string> chpx = PropertyLists(file, false);
  const std::string hidden = SprmOperand(chpx, 0x083C);
  EXPECT_EQ(hidden, std::string("\x01", 1));
  EXPECT_FALSE(SprmOperand(chpx, 0x6A03).empty());
  // The level: picture bullet 0.
  const std::string lists = TablePair(file, 73);
  const std::string levels = file.Table.substr(U32At(file.Word, 154 + 73 * 8) + lists.size());
  const uint8_t chpxSize = static_cast<uint8_t>(levels[24]);
  const uint8_t papxSize = static_cast<uint8_t>(levels[25]);
  const std::string levelChpx = levels.substr(28 + papxSize, chpxSize);
  EXPECT_EQ(SprmOperand({levelChpx}, 0x6887), std::string("\0\0\0\0", 4));
  EXPECT_EQ(SprmOperand({levelChpx}, 0x4888), std::string("\x01\0", 2));
}

// A field that ends after the text's last paragraph mark: the mark's paragraph entry stops at
// the mark, the field end follows, and one more mark with the same properties closes the
// text; reading it back gives the document as it was.
TEST_F(WordBinaryWriterTest, FieldEndsAfterTheLastMarkAreClosedByOneMoreMark) {
  TLoaded loaded = LoadFixture("field_at_end");
  ASSERT_TRUE(loaded.Result.Ok);
  const std::string saved = SaveWordBinaryToMemory(*loaded.Doc);
  const TSavedStreams file = StreamsOf(saved);
  const uint32_t ccpText = U32At(file.Word, 76);
  const std::string text = file.Word.substr(1536, ccpText);
  EXPECT_TRUE(text.ends_with("1\r\x15\r")) << text;
  const std::vector<std::string> papx = PropertyLists(file, true);
  ASSERT_GE(papx.size(), 2u);
  EXPECT_EQ(papx[papx.size() - 1], papx[papx.size() - 2]) << "the closing mark repeats the paragraph's properties";
  auto reread = NewDoc();
  ASSERT_TRUE(LoadWordBinary(*reread, saved));
  EXPECT_EQ(reread->MainParagraphCount(), loaded.Doc->MainParagraphCount());
  EXPECT_EQ(test::DumpModel(*reread).find("[par]\n  par 2"), std::string::npos);
}

// A list level's own tab stops are written with the level and join the stops of its
// paragraphs when the file is read; paragraphs of other levels keep theirs.
TEST_F(WordBinaryWriterTest, ListLevelTabStopsJoinTheirParagraphsTabs) {
  TLoaded loaded = LoadFixture("list_tabs");
  ASSERT_TRUE(loaded.Result.Ok);
  const int32_t list = GetParFormatField(loaded.Doc->Paragraph(0).Format, TParProp::List);
  ASSERT_TRUE(list > 0 && loaded.Doc->List(list));
  TTabTable levelTabs;
  AddTabStopParts(levelTabs, 3000, 1, 2);  // centred, dotted leader
  SetParFormatField(loaded.Doc->List(list)->Levels[0].LevelFormat, TParProp::TabTable,
                    GetTabManager()->InternTable(levelTabs));
  auto reread = NewDoc();
  ASSERT_TRUE(LoadWordBinary(*reread, SaveWordBinaryToMemory(*loaded.Doc)));
  const auto stopsOf = [&](const TParFormat& format) {
    std::vector<std::string> stops;
    const int32_t index = GetParFormatField(format, TParProp::TabTable);
    if (index == kUndefined32 || index <= 0) return stops;
    for (const TTabStop stop : *GetTabManager()->TableAt(index))
      stops.push_back(std::to_string(TabStopPosition(stop)) + "/" + std::to_string(TabStopKind(stop)) + "/" +
                      std::to_string(TabStopLeader(stop)));
    return stops;
  };
  EXPECT_EQ(stopsOf(reread->Paragraph(0).Format), (std::vector<std::string>{"3000/1/2", "4320/0/0"}));
  EXPECT_TRUE(stopsOf(reread->Paragraph(1).Format).empty());
  const int32_t rereadList = GetParFormatField(reread->Paragraph(0).Format, TParProp::List);
  ASSERT_TRUE(rereadList > 0 && reread->List(rereadList));
  EXPECT_EQ(stopsOf(reread->List(rereadList)->Levels[0].LevelFormat), (std::vector<std::string>{"3000/1/2"}));
}

// Streams of every size come back from the storage reader as they went in: empty, inside
// the mini stream, at the cut-off, across sectors, and one so large that its allocation table
// needs sectors listed outside the header.
TEST_F(WordBinaryWriterTest, CompoundFilesReadBackWhole) {
  for (const std::vector<size_t>& sizes : {std::vector<size_t>{0, 1, 63, 64, 65, 4095, 4096, 4097, 70000},
                                           std::vector<size_t>{8u << 20, 100}}) {
    TCompoundFileWriter writer;
    std::vector<std::string> names;
    for (size_t i = 0; i < sizes.size(); ++i) {
      std::string data(sizes[i], '\0');
      for (size_t k = 0; k < data.size(); ++k) data[k] = static_cast<char>((k * 31 + i * 7) & 0xFF);
      names.push_back("Stream" + std::to_string(i));
      writer.SetStream(names.back(), data);
    }
    const std::string file = writer.Build();
    TMemoryProbeInput input(file);
    const auto storage = TCompoundFile::Open(input);
    ASSERT_TRUE(storage.has_value());
    for (size_t i = 0; i < sizes.size(); ++i) {
      SCOPED_TRACE(names[i]);
      const auto data = storage->ReadStream(names[i]);
      ASSERT_TRUE(data.has_value());
      ASSERT_EQ(data->size(), sizes[i]);
      for (size_t k = 0; k < data->size(); k += 997)
        ASSERT_EQ(static_cast<uint8_t>((*data)[k]), static_cast<uint8_t>((k * 31 + i * 7) & 0xFF));
    }
  }
}

// An independent reader of compound files (Python's olefile, through a committed script)
// finds the streams and the FIB, bin tables and text that the format asks for.
TEST_F(WordBinaryWriterTest, SavedFilesPassTheIndependentCheck) {
  struct TCase {
    const char* Fixture;
    std::vector<std::string> Expect;
  };
  const std::vector<TCase> cases = {
      {"data/doc/char_format.doc", {"WordDocument", "1Table", "\\x05SummaryInformation",
                                    "\\x05DocumentSummaryInformation", "!Data"}},
      {"data/doc/bookmarks.doc", {"WordDocument", "1Table", "!Data"}},
      {"data/doc/unicode_uc.doc", {"WordDocument", "1Table"}},
      {"data/rtf/notes.rtf", {"WordDocument", "1Table"}},
      {"data/rtf/headers_footers.rtf", {"WordDocument", "1Table"}},
      {"data/rtf/list_tables.rtf", {"WordDocument", "1Table"}},
  };
  const std::string folder = test::MakeScratchFolder();
  const std::string script = test::TestsFolder() + "/tools/check_doc.py";
  // The system's interpreter carries the distribution's olefile package.
  const std::string python = platform::FileExists(u"/usr/bin/python3") ? "/usr/bin/python3" : "python3";
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Fixture);
    auto doc = NewDoc();
    if (std::string_view(c.Fixture).ends_with(".rtf")) {
      TLoaded loaded = Load(test::ReadFixture(c.Fixture));
      ASSERT_TRUE(loaded.Result.Ok);
      doc = std::move(loaded.Doc);
    } else {
      ASSERT_TRUE(LoadWordBinary(*doc, test::ReadFixture(c.Fixture)));
    }
    const std::string path = folder + "/saved.doc";
    ASSERT_TRUE(platform::ReplaceFileAtomically(platform::Utf8ToUtf16(path), SaveWordBinaryToMemory(*doc)));
    // The main text as our model holds it, with paragraph marks as line ends.
    std::string text;
    for (int32_t i = doc->GetStoryStart(TStory::Main); i <= doc->GetStoryEnd(TStory::Main); ++i) {
      for (const char16_t ch : doc->Paragraph(i).PlainText()) {
        if (ch == u'\t' || ch >= 32) text += platform::Utf16ToUtf8(String(1, ch));
        else if (ch == SpecialChar::ParagraphMark) text += "\n";
        else if (ch == SpecialChar::SectionBreak) text += "\f";
        else if (ch == SpecialChar::AutoNoteNumber) text += "\x02";
      }
    }
    const std::string textPath = folder + "/saved.txt";
    ASSERT_TRUE(platform::ReplaceFileAtomically(platform::Utf8ToUtf16(textPath), text));
    std::string command = python + " '" + script + "' '" + path + "' 'text=" + textPath + "'";
    for (const std::string& expect : c.Expect) command += " '" + expect + "'";
    std::string report;
    EXPECT_EQ(test::RunTool(command, &report), 0) << report;
  }
}

}  // namespace
}  // namespace qlx

/*
 * Builds small documents in memory, runs them through the RTF writer and compares pieces of the
 * output with literal RTF. A test fills a builder, adds fields, lists, rows or sections directly
 * to the builder's document, and writes it through the save dispatcher to a memory block or a
 * scratch file. The expected strings fix the order of control words as well as their presence, so
 * a writer change that merely reorders them fails here too. The writer, the option flags and the
 * message box backend are process-wide, so the fixture installs them before a test and puts the
 * earlier flags and backend back afterwards. A few tests read the result back, through the
 * document loader or the decryption routine, where matching text would not prove enough.
 */
#include "engine/writers/rtf/RtfWriter.h"

#include "engine/model/formats/AutoList.h"
#include "engine/model/formats/BorderSets.h"
#include "engine/model/document/Doc.h"
#include "engine/model/document/EngineGlobals.h"
#include "engine/model/document/DocumentLoading.h"
#include "engine/model/fields/Field.h"
#include "engine/model/fonts/FontRegistry.h"
#include "engine/model/formats/ParFormat.h"
#include "engine/model/formats/Style.h"
#include "engine/model/tables/TableRow.h"
#include "engine/readers/loader/DocumentLoader.h"
#include "engine/operations/formatting/ListNumbering.h"
#include "engine/writers/plaintext/PlainTextDocSource.h"
#include "engine/writers/saving/SaveDispatcher.h"
#include "engine/writers/saving/WriteFaults.h"
#include "engine/writers/saving/WriterOutput.h"
#include "foundation/packages/EncryptedDocumentFile.h"
#include "foundation/packages/EncryptionManager.h"
#include "foundation/environment/FileTypes.h"
#include "foundation/startup/GlobalManagers.h"
#include "foundation/text/Memory.h"
#include "foundation/forms/MessageDialogs.h"
#include "foundation/settings/OptionRecords.h"
#include "foundation/text/TabTables.h"
#include "platform/Files.h"
#include "platform/Unicode.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qlx {
namespace {

// The bit of the load and save options that turns on compact output for files. SetUp clears it, so
// a test that wants the compact form sets it itself.
constexpr uint32_t kCompactRtf = 0x1;

// Builds documents paragraph by paragraph: text, property tags and object characters.
class TRtfDocBuilder {
 public:
  TRtfDocBuilder() : Doc(NewDoc()) {}

  // Starts a paragraph of the story (the document's first, empty one is reused).
  TRtfDocBuilder& Par(TStory story = TStory::Main) {
    // Only the first request for a main paragraph takes paragraph 0; later ones, and paragraphs of
    // other stories, are appended. In a document started with a footnote, paragraph 0 is therefore
    // still free for the first main text.
    if (!UsedFirst && story == TStory::Main) {
      UsedFirst = true;
      Cur = &Doc->Paragraph(0);
    } else {
      auto par = Doc->CreatePar();
      // An appended paragraph gets the default format explicitly, so the differences a test sees
      // come from its own Format calls.
      par->Format = DefaultParFormat();
      Cur = &Doc->AppendParagraph(story, std::move(par));
    }
    return *this;
  }
  // Appends to the paragraph chosen by the last Par call. Like the other chained calls it
  // dereferences Cur, so Par must come first.
  TRtfDocBuilder& Text(StringView text) {
    Cur->AppendText(text);
    return *this;
  }
  // A character property is a tag whose kind is the property's own number. It applies from this
  // point in the text on, which is why tests set a value, add text and then set the old value
  // again.
  TRtfDocBuilder& Prop(TCharProp p, int32_t value) {
    Cur->AppendTag(static_cast<uint8_t>(p), value);
    return *this;
  }
  TRtfDocBuilder& Tag(TTagKind kind, int32_t value) {
    Cur->AppendTag(kind, value);
    return *this;
  }
  // Object characters such as tabs and paragraph marks are tags carrying the character as their
  // value, not characters of the text.
  TRtfDocBuilder& Special(char16_t c) { return Tag(TTagKind::Special, c); }
  TRtfDocBuilder& Mark() { return Special(SpecialChar::ParagraphMark); }
  // Changes the paragraph's format rather than its text, so its place in the chain relative to
  // Text and Prop makes no difference.
  TRtfDocBuilder& Format(TParProp p, int32_t value) {
    SetParFormatField(Cur->Format, p, value);
    return *this;
  }
  // The current paragraph's position in the document, needed for ranges. Take it before the next
  // Par call moves on to another paragraph.
  int32_t Index() const { return Cur->GetIndex(); }

  std::unique_ptr<TDoc> Doc;
  // Points into Doc, which owns the paragraph; null until the first Par call.
  TPar* Cur = nullptr;
  bool UsedFirst = false;
};

// Copies by size and not up to a terminator, so enciphered output containing zero bytes survives
// whole.
std::string MemoryText(const TMemory& memory) {
  return std::string(reinterpret_cast<const char*>(memory.Data()), memory.Size());
}

// Sets up the process-wide services the writer depends on and offers the two ways of writing, to
// memory and to a file. What a test changes in the option flags or the document information source
// is undone in TearDown, so tests do not depend on their order.
class RtfWriterTest : public testing::Test {
 protected:
  void SetUp() override {
    // 0x0409 is 1033 in decimal, the same language number that the character property cases expect
    // after a reset, \lang1033.
    InitEngineGlobals(0x0409);
    // The shared registries (tab tables among them), made here when no other test made them.
    MadeManagers = !GetTabManager();
    if (MadeManagers) CreateGlobalManagers();
    // Installed only where none exists, so the registry can already be in place when a test
    // starts.
    if (!GetFontManager()) InstallFontManager(std::make_unique<TFontManager>());
    InstallListRenumberer();
    // The save dispatcher finds the RTF writer through this registration; TearDown replaces it
    // with an empty one.
    RegisterRtfWriter();
    // The whole flag word is kept before the compact bit is cleared, so TearDown restores that bit
    // along with any other.
    SavedLoadSaveFlags = LoadSaveOptions().Flags;
    LoadSaveOptions().Flags &= ~kCompactRtf;
    auto boxes = std::make_unique<THeadlessMessageBoxes>();
    // The plain pointer has to be taken before the next line moves ownership to the message box
    // module.
    Boxes = boxes.get();
    PreviousBoxes = InstallMessageBoxBackend(std::move(boxes));
  }
  void TearDown() override {
    // An empty writer takes the place of the registered one, leaving no RTF writer behind for
    // tests of other fixtures.
    RegisterFormatWriter(TWriterKind::Rtf, {});
    // Drops the callback that the document information test installs; otherwise later documents
    // would get its title and company.
    SetRtfDocumentInfoSource({});
    LoadSaveOptions().Flags = SavedLoadSaveFlags;
    InstallMessageBoxBackend(std::move(PreviousBoxes));
    // Managers that existed before SetUp belong to someone else and stay.
    if (MadeManagers) FreeGlobalManagers();
  }

  // Writes the document, or the given range of it, to memory and returns the bytes. A null range
  // means the whole main story. The result code is checked with EXPECT because a function that
  // returns a value cannot use ASSERT; after a failure the caller still gets whatever was written.
  static std::string ToMemory(TDoc& doc, uint8_t flags = 0, const TDocRange* range = nullptr,
                              int32_t format = kFormatRtf) {
    TMemory memory;
    TDocSavingOptions options;
    options.ToMemory = true;
    options.Target = &memory;
    options.Flags = flags;
    options.Format = format;
    options.Range = range ? *range : WholeMainStoryRange(doc);
    EXPECT_EQ(WriteDocument(doc, options), 0);
    return MemoryText(memory);
  }

  // Writes to a file and hands back the result code, 0 for success, instead of checking it, since
  // the full disk test expects a failure.
  uint8_t ToFile(TDoc& doc, const String& path, int32_t format = kFormatRtf, const TDocRange* range = nullptr) {
    TDocSavingOptions options;
    options.Format = format;
    options.Flags = SaveFlag::SaveCopy;
    options.TargetFile = path;
    options.Range = range ? *range : WholeMainStoryRange(doc);
    return WriteDocument(doc, options);
  }

  static String ScratchPath(const char* name) {
    return platform::Utf8ToUtf16(test::MakeScratchFolder()) + u"/" + platform::Utf8ToUtf16(name);
  }

  // The body of a one-paragraph document after the header groups.
  static std::string Body(const std::string& rtf) {
    // Cuts the output at the first \fet, so that a match cannot come from the font, colour or
    // style tables before it. Text without that word is returned whole.
    const size_t at = rtf.find("\\fet");
    return at == std::string::npos ? rtf : rtf.substr(at);
  }

  uint32_t SavedLoadSaveFlags = 0;
  // True when SetUp created the global managers, which makes TearDown responsible for freeing
  // them.
  bool MadeManagers = false;
  // Not owned; the installed backend belongs to the message box module until TearDown swaps it
  // out.
  THeadlessMessageBoxes* Boxes = nullptr;
  std::unique_ptr<IMessageBoxBackend> PreviousBoxes;
};

// Reports a missing piece together with the whole output and lets the test go on, so one run shows
// every mismatch.
void ExpectContains(const std::string& rtf, const std::string& snippet) {
  EXPECT_NE(rtf.find(snippet), std::string::npos) << "missing: " << snippet << "\nin: " << rtf;
}
void ExpectLacks(const std::string& rtf, const std::string& snippet) {
  EXPECT_EQ(rtf.find(snippet), std::string::npos) << "unexpected: " << snippet << "\nin: " << rtf;
}

// Each case surrounds an X with a property change and its reset, and looks for the control words
// on either side. The space after a control word in the expected strings is the RTF delimiter, not
// text.
TEST_F(RtfWriterTest, CharacterPropertiesBecomeTheirControlWords) {
  struct TCase {
    TCharProp Prop;
    int32_t Value;
    std::string Expected;  // around the text "X"; the property is reset after it
  };
  const TCase cases[] = {
      {TCharProp::Bold, 1, "a\\b X\\b0 z"},
      {TCharProp::Italic, 1, "\\i X\\i0 "},
      {TCharProp::Strike, 1, "\\strike X\\strike0 "},
      {TCharProp::DoubleStrike, 1, "\\striked1 X\\striked0 "},
      {TCharProp::Underline, 3, "\\uldb X\\ulnone "},
      {TCharProp::Underline, 55, "\\ulthldash X"},
      {TCharProp::Size, 28, "\\fs28 X\\fs24 "},
      {TCharProp::SmallCaps, 1, "\\scaps X\\scaps0 "},
      {TCharProp::Engrave, 1, "\\impr X"},
      {TCharProp::Script, 1, "\\super X\\nosupersub "},
      {TCharProp::Script, 2, "\\sub X"},
      {TCharProp::HScale, 150, "\\charscalex150 X\\charscalex100 "},
      {TCharProp::Spacing, 40, "\\expnd8\\expndtw40 X\\expnd0\\expndtw0 "},
      {TCharProp::Offset, -3, "\\dn6 X\\up0 "},
      {TCharProp::Offset, 2, "\\up4 X"},
      {TCharProp::Kerning, 16, "\\kerning16 X"},
      {TCharProp::Language, 1036, "\\lang1036 X\\lang1033 "},
      {TCharProp::Color, 0x0000FF, "\\cf1 X\\cf0 "},
      {TCharProp::UnderlineColor, 0x00FF00, "\\ulc1 X"},
      // Yellow is a highlight colour; another colour goes out as a shading pattern colour.
      {TCharProp::Highlight, 0x00FFFF, "\\chshdng0\\chcfpat0\\chcbpat0\\highlight1 X"},
      {TCharProp::Highlight, 0x123456, "\\chshdng0\\chcfpat0\\chcbpat1 X"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Expected);
    TRtfDocBuilder b;
    // The reset value is read from the default format, so the second tag returns exactly to the
    // state the text began in.
    const int32_t before = DefaultCharFormat()[c.Prop];
    b.Par().Text(u"a").Prop(c.Prop, c.Value).Text(u"X").Prop(c.Prop, before).Text(u"z").Mark();
    ExpectContains(ToMemory(*b.Doc), c.Expected);
  }
}

// Each case formats the second paragraph of a document whose first one is plain. The expected
// words must stand directly before the text, so a stray property written after them fails the
// case, while anything before them, such as a reset, is allowed.
TEST_F(RtfWriterTest, ParagraphPropertiesAreWrittenAsDifferencesOrAfterAReset) {
  TBorderSet box;
  InitBorderSet(box);
  for (const TBorderSide side : {TBorderSide::Top, TBorderSide::Left, TBorderSide::Bottom, TBorderSide::Right}) {
    box[side].Style = kBorderStyleSingle;
    box[side].Width = 10;
  }
  // One side differs in style and colour, which shows that the sides are written separately: only
  // the bottom one gets \brdrdb and \brdrcf1.
  box[TBorderSide::Bottom].Style = 3;
  box[TBorderSide::Bottom].Color = 0x0000FF;
  // A paragraph format stores a border set as a number, so the set has to be interned before the
  // case table can refer to it.
  const int32_t boxed = InternBorderSet(box);
  struct TCase {
    std::vector<std::pair<TParProp, int32_t>> Props;
    std::string Expected;
  };
  // A negative SpaceBefore stands for automatic spacing: -20 gives \sbauto1, with \sb280 as the
  // figure beside it. Border and shading colours appear as indexes into the colour table, where 1
  // is the first real colour.
  const TCase cases[] = {
      {{{TParProp::Alignment, 1}}, "\\qc"},
      {{{TParProp::Alignment, 3}}, "\\qj"},
      {{{TParProp::FirstIndent, -360}, {TParProp::LeftIndent, 720}, {TParProp::RightIndent, 144}},
       "\\fi-360\\li720\\ri144"},
      {{{TParProp::LineSpacing, 360}, {TParProp::LineSpacingMultiple, 1}}, "\\sl360\\slmult1"},
      {{{TParProp::SpaceBefore, -20}}, "\\sb280\\sbauto1"},
      {{{TParProp::SpaceAfter, 120}}, "\\sa120"},
      {{{TParProp::KeepWithNext, 1}, {TParProp::KeepTogether, 1}, {TParProp::PageBreakBefore, 1}},
       "\\keepn\\keep\\pagebb"},
      {{{TParProp::NoSpaceBetweenSameStyle, 1}}, "\\contextualspace"},
      {{{TParProp::OutlineLevel, 2}}, "\\outlinelevel2"},
      {{{TParProp::Borders, boxed}},
       "\\brdrt\\brdrs\\brdrw10\\brsp80\\brdrl\\brdrs\\brdrw10\\brsp80\\brdrb\\brdrdb\\brdrw10\\brdrcf1\\brsp80"
       "\\brdrr\\brdrs\\brdrw10\\brsp80"},
      {{{TParProp::Shading, 0x00FF00}}, "\\cbpat1"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Expected);
    TRtfDocBuilder b;
    b.Par().Text(u"plain").Mark().Par();
    for (const auto& [prop, value] : c.Props) b.Format(prop, value);
    b.Text(u"formatted").Mark();
    const std::string rtf = ToMemory(*b.Doc);
    // The space before the word ends the last control word, so the match also proves that nothing
    // comes between the properties and the text.
    ExpectContains(rtf, c.Expected + " formatted");
  }
}

TEST_F(RtfWriterTest, TabStopsAndTheResetWhenAStopIsLost) {
  TTabTable stops;
  // The parts of a stop are its position, its kind and its leader. In the output the kind and
  // leader words come before the position, as in \tqc\tldot\tx1440.
  AddTabStopParts(stops, 1440, static_cast<int32_t>(TTabKind::Center), static_cast<int32_t>(TTabLeader::Dots));
  AddTabStopParts(stops, 2880, static_cast<int32_t>(TTabKind::Decimal), 0);
  // A bar stop has its own word with the position in it, \tb4320, and takes no \tx.
  AddTabStopParts(stops, 4320, static_cast<int32_t>(TTabKind::Bar), 0);
  AddTabStopParts(stops, 5760, static_cast<int32_t>(TTabKind::Right), static_cast<int32_t>(TTabLeader::Underline));
  // A fatal check, because the next line dereferences the manager.
  ASSERT_NE(GetTabManager(), nullptr);
  // The paragraph format keeps the number of an interned table and not the stops themselves.
  const int32_t table = GetTabManager()->InternTable(stops);
  TRtfDocBuilder b;
  b.Par()
      .Format(TParProp::TabTable, table)
      .Format(TParProp::LeftIndent, 360)
      .Text(u"a")
      .Special(SpecialChar::Tab)
      .Text(u"b")
      .Mark();
  // Same indent as the paragraph before but no tab table, so the lost stops are the one difference
  // between the two.
  b.Par().Format(TParProp::LeftIndent, 360).Text(u"no tabs").Mark();
  const std::string rtf = ToMemory(*b.Doc);
  ExpectContains(rtf, "\\tqc\\tldot\\tx1440\\tqdec\\tx2880\\tb4320\\tqr\\tlul\\tx5760 a\\tab b");
  // A paragraph that only loses its stops starts from \pard with its differences.
  ExpectContains(rtf, "\\pard\\li360 no tabs");
}

TEST_F(RtfWriterTest, FontAndColourTablesHoldWhatTheTextUses) {
  TFontManager& fonts = *GetFontManager();
  const int32_t arial = fonts.ArialFont();
  TRtfDocBuilder b;
  // The text mixes Western and Cyrillic letters in one font, which forces two font table entries
  // for the same face. The plain word that follows needs neither set in particular and so stays
  // with the entry in use.
  b.Par()
      .Prop(TCharProp::Font, arial)
      .Text(u"Hello \u00E9 \u041F\u0440\u0438")
      .Text(u" back")
      .Prop(TCharProp::Color, 0x0000FF)
      .Text(u"red")
      .Mark();
  const std::string rtf = ToMemory(*b.Doc);
  // In registry order: Arial once with the Cyrillic set and once with the Western one, then
  // the default face.
  ExpectContains(rtf,
                 "{\\fonttbl{\\f0\\fcharset204 Arial;}{\\f1\\fcharset0 Arial;}{\\f2\\fcharset0 Times New Roman;}}");
  // Colours hold red in the lowest byte, so 0x0000FF gives \red255. The empty entry before the
  // first semicolon is index 0, the automatic colour, which makes red \cf1.
  ExpectContains(rtf, "{\\colortbl;\\red255\\green0\\blue0;}");
  // The text changes to the Cyrillic entry where the script changes, as 8-bit bytes.
  ExpectContains(rtf, "\\f1 Hello \\'e9 \\f0\\'cf\\'f0\\'e8 back\\cf1 red");

  // A document without colours still gets a colour table, holding just the automatic entry.
  TRtfDocBuilder plain;
  plain.Par().Text(u"no colour").Mark();
  ExpectContains(ToMemory(*plain.Doc), "{\\colortbl;}");
}

TEST_F(RtfWriterTest, StyleSheetWritesResolvedFormatsWithTheBasedOnChain) {
  TRtfDocBuilder b;
  TStyleList& styles = b.Doc->Styles;
  // Adds a style that defines at most one character property and leaves the rest undefined, that
  // is, inherited from the style it is based on. Passing kUndefined32 as the value gives a style
  // that defines nothing.
  const auto add = [&](const char16_t* name, int32_t basedOn, TCharProp prop, int32_t value) {
    auto style = std::make_unique<TStyle>(&styles);
    style->Name = name;
    style->DisplayName = name;
    style->BasedOn = basedOn;
    MakeCharFormatUndefined(style->CharFormat);
    MakeParFormatUndefined(style->ParFormat);
    if (value != kUndefined32) style->CharFormat[prop] = value;
    const int32_t index = styles.AddStyle(std::move(style));
    // The style's own index is known only once it has been added, so the link to itself as the
    // following style is set afterwards; it shows up as \snext.
    styles[index].Next = index;
    return index;
  };
  // Takes index 0, which the next style names as its base.
  add(u"Normal", kNoStyle, TCharProp::Size, kUndefined32);
  const int32_t base = add(u"Base", 0, TCharProp::Bold, 1);
  // The braces in the name check that names are escaped, since a bare brace would open or close a
  // group in the style sheet.
  const int32_t derived = add(u"Derived {x}", base, TCharProp::Italic, 1);
  // The low byte holds the modifier keys and the next byte the key code; 0x42 is the letter B and
  // 0x71 the second function key, written as \fn2.
  styles[base].HotKey = 0x04 | (0x42 << 8);     // Ctrl+B
  styles[derived].HotKey = 0x01 | (0x71 << 8);  // Shift+F2
  b.Par().Format(TParProp::Style, derived).Text(u"styled").Mark();
  const std::string rtf = ToMemory(*b.Doc);
  ExpectContains(rtf, "{\\stylesheet{\\snext0{\\*\\stloverrides}Normal;}");
  ExpectContains(rtf, "{\\s1{\\*\\keycode\\ctrl B}\\sbasedon0\\snext1\\b{\\*\\stloverrides\\b}Base;}");
  // The derived style carries what it inherits and, in its overrides, only its own.
  ExpectContains(rtf,
                 "{\\s2{\\*\\keycode\\shift\\fn2}\\sbasedon1\\snext2\\b\\i{\\*\\stloverrides\\i}Derived \\{x\\};}");
  // The character styles are numbered on from the paragraph styles: after 0, 1 and 2 come \cs3 and
  // \cs4. The test did not add them itself.
  ExpectContains(
      rtf, "{\\*\\cs3\\additive Default Paragraph Font;}{\\*\\cs4\\additive\\sbasedon3\\super Footnote Reference;}");
  ExpectContains(rtf, "\\s2 styled");
}

TEST_F(RtfWriterTest, ListTablesOverridesAndLabels) {
  TRtfDocBuilder b;
  auto numbered = NewAutoList();
  // A single level list is written as \listsimple with one \listlevel.
  numbered->SingleLevel = 1;
  numbered->Levels[0].Style = 0;  // decimal
  // The zero character marks where the level's number goes. The braced list of characters keeps it
  // in the string, where a literal would end at it. In RTF this becomes a length of 3, \'00 for
  // the number, the point and \'09, and \levelnumbers\'01 says the number is the first character.
  numbered->Levels[0].LevelText = String{u'\0', u'.', u'\t'};
  // With a start of 3 the two paragraphs are labelled 3. and 4. in the checks below.
  numbered->Levels[0].Start = 3;
  SetParFormatField(numbered->Levels[0].LevelFormat, TParProp::LeftIndent, 720);
  const TObjHandle list = b.Doc->AddList(std::move(numbered));
  auto unused = NewAutoList();
  b.Doc->AddList(std::move(unused));
  b.Par().Format(TParProp::List, list).Format(TParProp::ListLevel, 0).Text(u"first").Mark();
  // A hanging label gets a list tab stop at the text's indent, for the write only.
  b.Par()
      .Format(TParProp::List, list)
      .Format(TParProp::ListLevel, 0)
      .Format(TParProp::FirstIndent, -360)
      .Format(TParProp::LeftIndent, 720)
      .Text(u"second")
      .Mark();
  const std::string rtf = ToMemory(*b.Doc);
  // Only the used list, numbered 1; its level text holds the tab as a byte.
  ExpectContains(rtf,
                 "{\\*\\listtable{\\list\\listsimple{\\listlevel\\levelstartat3\\levelnfc0\\leveljc0"
                 "{\\leveltext\\'03\\'00.\\'09;}{\\levelnumbers\\'01;}\\levelfollow0\\li720}\\listid65536}}");
  ExpectContains(rtf, "{\\*\\listoverridetable{\\listoverride\\listid65536\\listoverridecount0\\ls1}}");
  // The unused list would have been the next number after 65536.
  ExpectLacks(rtf, "\\listid65537");
  // The label: the level text (with its own tab), then the tab that follows the number.
  ExpectContains(rtf, "{\\listtext\\pard\\plain\\f0\\fs24 3.\\tab \\tab }\\ls1 first");
  // The first line starts 360 left of the 720 indent, so the label hangs and a list tab at 720
  // carries the text to the indent.
  ExpectContains(rtf, "{\\listtext\\pard\\plain\\f0\\fs24 4.\\tab \\tab }\\fi-360\\li720\\jclisttab\\tx720 second");
  // The added tab stop must not remain in the document: the paragraph still refers to no tab table
  // after the write.
  EXPECT_EQ(GetParFormatField(b.Doc->Paragraph(1).Format, TParProp::TabTable), 0);
}

TEST_F(RtfWriterTest, SectionsWithColumnsAndPageSettings) {
  TRtfDocBuilder b;
  TDoc& doc = *b.Doc;
  // A new document already has one section; its handle goes into the break that ends it.
  const TObjHandle firstHandle = doc.HandleOf(doc.SectionsInOrder().front());
  // The first paragraph's break ends the first section.
  b.Par().Text(u"one").Tag(TTagKind::SectionBreak, firstHandle);
  b.Par().Text(u"two").Mark();
  const TObjHandle second = doc.AddSection();
  TSection& s2 = *doc.SectionOf(second);
  // Defaults go in before the changes below, so what the writer reports for this section is what
  // differs from them.
  s2.SetDefaults();
  s2.PageFormat.Landscape = 1;
  // The landscape flag does not turn the page by itself. The sizes are swapped too, and the output
  // shows the result, a width of 15840 and a height of 12240.
  std::swap(s2.PageFormat.PageWidth, s2.PageFormat.PageHeight);
  s2.Columns.ColumnCount = 2;
  s2.Columns.ColumnSpacing = 360;
  s2.Columns.SeparatorLine = 1;
  // A section's break kind is that of the break ending it; the second section is
  // continuous with the first, and its own (last) break is an even-page one that a reader
  // could not take back, so it must not be written.
  doc.SectionOf(firstHandle)->Columns.BreakKind = SectionBreak::Continuous;
  s2.Columns.BreakKind = SectionBreak::EvenPage;
  s2.PageNumberStart = 5;
  // The section and its break were put in directly, so the remembered section bounds have to be
  // worked out again before writing.
  doc.MarkSectionBoundsStale();
  const std::string rtf = ToMemory(doc);
  // The first section has the default page: no \paperw.
  ExpectLacks(rtf, "\\paperw");
  ExpectContains(rtf,
                 "\\sect\\sectd\\pgwsxn15840\\pghsxn12240\\lndscpsxn\\endnhere\\pgndec\\pgnrestart\\pgnstarts5"
                 "\\cols2\\colsx360\\linebetcol");
  ExpectContains(rtf, "\\sbknone");
  ExpectLacks(rtf, "\\sbkeven");
  ExpectContains(rtf, "\\sectfullsaved");

  // A field across the break: closing its groups undoes the section properties, so they
  // follow the field again.
  auto field = NewFieldOfType(TFieldType::Quote);
  field->Code = u"QUOTE";
  const TObjHandle quote = doc.AddRangeObject(std::move(field));
  // The paragraph is rebuilt from nothing to place the field's start before the text and its end
  // in the next section.
  doc.Paragraph(0).Text.Clear();
  doc.Paragraph(0).AppendTag(TTagKind::RangeBegin, quote);
  doc.Paragraph(0).AppendText(u"one");
  doc.Paragraph(0).AppendTag(TTagKind::SectionBreak, firstHandle);
  doc.Paragraph(1).Text.Clear();
  doc.Paragraph(1).AppendText(u"two");
  doc.Paragraph(1).AppendTag(TTagKind::RangeEnd, quote);
  doc.Paragraph(1).AppendTag(TTagKind::Special, SpecialChar::ParagraphMark);
  // The texts were changed behind the paragraphs' backs, so their stored lengths must be counted
  // anew before the document is written.
  doc.Paragraph(0).RecountLength();
  doc.Paragraph(1).RecountLength();
  const std::string across = ToMemory(doc);
  // The four braces close the text group, the result, the field and its outer group. The section
  // properties set inside them are lost to a reader at that point, so they have to be written a
  // second time.
  ExpectContains(across, "two}}}}\\sectd\\pgwsxn15840\\pghsxn12240\\lndscpsxn");
  // Searches from the closing braces on, because a \sbknone written before them would satisfy a
  // search of the whole text.
  ExpectContains(across.substr(across.find("two}}}}")), "\\sbknone");
}

TEST_F(RtfWriterTest, HeadersFootersAndFootnotes) {
  TRtfDocBuilder b;
  TDoc& doc = *b.Doc;
  // Main text with a footnote reference around its automatic number.
  auto container = NewField(TRangeKind::NoteContainer);
  container->NoteKind = kFootnote;
  // Plain pointers are kept because the document takes ownership below, while the ranges can be
  // filled in only once the paragraphs exist.
  TField* note = container.get();
  const TObjHandle noteHandle = doc.AddRangeObject(std::move(container));
  auto mark = NewField(TRangeKind::NoteReference);
  TField* reference = mark.get();
  const TObjHandle refHandle = doc.AddRangeObject(std::move(mark));
  // Ties the note's text to its mark in the main text, which is how the writer gets from the
  // reference to the text it must put in the \footnote group.
  LinkNoteObjects(*note, *reference);
  b.Par()
      .Text(u"Body")
      .Tag(TTagKind::RangeBegin, refHandle)
      .Special(SpecialChar::AutoNoteNumber)
      .Tag(TTagKind::RangeEnd, refHandle)
      .Text(u" after")
      .Mark();
  // The note's text is a paragraph of its own story, with the range end placed after the paragraph
  // mark so that the mark belongs to the note.
  b.Par(TStory::Footnotes)
      .Tag(TTagKind::RangeBegin, noteHandle)
      .Text(u"The note")
      .Mark()
      .Tag(TTagKind::RangeEnd, noteHandle);
  const int32_t notePar = b.Index();
  auto header = NewField(TRangeKind::HeaderFooter);
  TField* headerField = header.get();
  const TObjHandle headerHandle = doc.AddRangeObject(std::move(header));
  b.Par(TStory::HeadersFooters).Text(u"Page header").Mark();
  const int32_t headerPar = b.Index();
  MakeRange(notePar, 0, notePar, doc.Paragraph(notePar).Length, note->Range);
  // Offsets count characters and object characters but not range tags: Body fills 0 to 3, and the
  // automatic number stands at 4, so the reference runs from 4 to 5.
  MakeRange(0, 4, 0, 5, reference->Range);
  MakeRange(headerPar, 0, headerPar, doc.Paragraph(headerPar).Length, headerField->Range);
  doc.SectionsInOrder().front()->Slot(THeaderFooterSlot::Header) = headerHandle;

  const std::string rtf = ToMemory(doc);
  ExpectContains(rtf, "{\\header\\pard\\plain\\f0\\fs24 Page header\\par\r\n}");
  // One header serves all pages here, so no separate header for left pages is written.
  ExpectLacks(rtf, "\\headerl");
  ExpectContains(rtf, "\\fet0");
  // Without styles of its own the document's note styles are numbered from 0 (cs0 the default).
  ExpectContains(rtf, "Body\\cs1\\chftn{\\footnote\\pard\\plain\\f0\\fs24 The note\r\n}\\cs0  after\\par");
}

// A damaged note whose range covers the paragraph of its own reference, and a header that
// covers main text: neither is written, and the write ends.
TEST_F(RtfWriterTest, DamagedNoteAndHeaderRangesAreLeftOut) {
  TRtfDocBuilder b;
  TDoc& doc = *b.Doc;
  auto container = NewField(TRangeKind::NoteContainer);
  TField* note = container.get();
  doc.AddRangeObject(std::move(container));
  auto mark = NewField(TRangeKind::NoteReference);
  TField* reference = mark.get();
  const TObjHandle refHandle = doc.AddRangeObject(std::move(mark));
  LinkNoteObjects(*note, *reference);
  b.Par()
      .Text(u"Body")
      .Tag(TTagKind::RangeBegin, refHandle)
      .Special(SpecialChar::AutoNoteNumber)
      .Tag(TTagKind::RangeEnd, refHandle)
      .Mark();
  // Taking this range as the note's text would lead back to the reference inside it, and from
  // there to the same range again without end.
  MakeRange(0, 0, 0, doc.Paragraph(0).Length, note->Range);
  auto header = NewField(TRangeKind::HeaderFooter);
  MakeRange(0, 0, 0, doc.Paragraph(0).Length, header->Range);
  doc.SectionsInOrder().front()->Slot(THeaderFooterSlot::Header) = doc.AddRangeObject(std::move(header));
  const std::string rtf = ToMemory(doc);
  ExpectLacks(rtf, "{\\footnote");
  ExpectLacks(rtf, "{\\header");
  // Only the note's group is dropped; the automatic number in the main text is still written.
  ExpectContains(rtf, "Body\\cs1\\chftn\\cs0");
}

// Tags and format fields that name nothing (handles never given out, stray ends, indexes past
// their tables) are left out; the text around them is written.
TEST_F(RtfWriterTest, ReferencesToNothingAreSkipped) {
  struct TCase {
    const char* Name;
    TTagKind Kind;
    int32_t Value;
  };
  // Font and character style go through the same cast as in Prop, since properties and other tags
  // share one number space.
  const TCase tags[] = {{"range begin", TTagKind::RangeBegin, 9999},
                        {"range end", TTagKind::RangeEnd, 12345},
                        {"section break", TTagKind::SectionBreak, 777},
                        {"inline object", TTagKind::InlineObject, 5},
                        {"font", static_cast<TTagKind>(TCharProp::Font), 0x7FFFFFF0},
                        {"style", static_cast<TTagKind>(TCharProp::CharStyle), -5}};
  for (const TCase& c : tags) {
    SCOPED_TRACE(c.Name);
    TRtfDocBuilder b;
    b.Par().Text(u"before").Tag(c.Kind, c.Value).Text(u"after").Mark();
    // All four fields hold numbers that this document never handed out or that are meant to lie
    // past their tables, so each lookup has to cope on its own.
    b.Par()
        .Format(TParProp::List, 4242)
        .Format(TParProp::Style, 300)
        .Format(TParProp::TabTable, 30000)
        .Format(TParProp::Borders, 29999)
        .Text(u"odd format")
        .Mark();
    b.Par().Format(TParProp::TableLevel, 1).Text(u"cell").Tag(TTagKind::CellEnd, 0);
    // The row mark names a row that does not exist, yet the cell before it must keep its text and
    // its \cell.
    b.Par().Format(TParProp::TableLevel, 1).Tag(TTagKind::RowEnd, 4444);
    const std::string rtf = ToMemory(*b.Doc);
    ExpectContains(rtf, "after");
    ExpectContains(rtf, "odd format");
    ExpectContains(rtf, "cell\\cell");
    // A closing brace at the end shows that the writer reached the end of the document and did not
    // stop at the bad tag.
    EXPECT_EQ(rtf.back(), '}');
  }
  // An empty document still makes a whole RTF file.
  auto empty = NewDoc();
  const std::string rtf = ToMemory(*empty);
  EXPECT_EQ(rtf.substr(0, 15), "{\\rtf1\\ansi\\uc1");
  EXPECT_EQ(rtf.back(), '}');
}

TEST_F(RtfWriterTest, DropCapsWriteTheirFrameThenTheParagraph) {
  TRtfDocBuilder b;
  TDoc& doc = *b.Doc;
  auto dropCap = NewField(TRangeKind::DropCap);
  dropCap->DropCap = std::make_unique<TDropCap>();
  dropCap->DropCap->Lines = 3;
  dropCap->DropCap->Position = 2;
  dropCap->DropCap->Distance = 72;
  dropCap->DropCap->LineSpacing = -720;
  const TObjHandle handle = doc.AddRangeObject(std::move(dropCap));
  // The drop cap range covers the large letter alone. RTF needs a framed paragraph for it, so one
  // paragraph of the document becomes two in the output.
  b.Par()
      .Format(TParProp::LeftIndent, 360)
      .Format(TParProp::Alignment, 3)
      .Tag(TTagKind::RangeBegin, handle)
      .Prop(TCharProp::Size, 72)
      .Text(u"O")
      .Prop(TCharProp::Size, 24)
      .Tag(TTagKind::RangeEnd, handle)
      .Text(u"nce upon a time")
      .Mark();
  // The frame paragraph repeats the indent but not the justification, then ends with its own \par.
  // After \pard the real paragraph follows with \li360 and \qj, and the size returns from 72 to
  // 24.
  ExpectContains(ToMemory(doc),
                 "\\pard\\sl-720\\slmult0\\li360\\keepn\\pvpara\\dropcapli3\\dropcapt2\\phpg"
                 "\\dxfrtext72\\dfrmtxtx72\\dfrmtxty0\\fs72 O\\par\\pard\\li360\\qj\\fs24 nce upon");
}

TEST_F(RtfWriterTest, FieldsWithResultsAndBookmarks) {
  TRtfDocBuilder b;
  TDoc& doc = *b.Doc;
  auto page = NewFieldOfType(TFieldType::Page);
  // The instruction holds a single backslash, which has to be doubled in RTF because it would
  // otherwise start a control word.
  page->Code = u"PAGE \\* roman";
  const TObjHandle pageHandle = doc.AddRangeObject(std::move(page));
  auto symbol = NewFieldOfType(TFieldType::Symbol);
  symbol->Code = u"SYMBOL 183 \\f \"Symbol\"";
  const TObjHandle symbolHandle = doc.AddRangeObject(std::move(symbol));
  const TObjHandle mark = doc.AddRangeObject(NewBookmark(u"Here"));
  auto hidden = NewBookmark(u"_Hidden");
  // This flag, not the underscore in the name, is set here to mark the bookmark as internal.
  hidden->Flags |= FieldFlag::InternalBookmark;
  const TObjHandle hiddenMark = doc.AddRangeObject(std::move(hidden));
  // The bookmark is opened before the field and closed after it, so its start and end groups must
  // lie outside the field's groups.
  b.Par()
      .Text(u"p. ")
      .Tag(TTagKind::RangeBegin, mark)
      .Tag(TTagKind::RangeBegin, pageHandle)
      .Text(u"iv")
      .Tag(TTagKind::RangeEnd, pageHandle)
      .Tag(TTagKind::RangeEnd, mark)
      .Tag(TTagKind::RangeBegin, hiddenMark)
      .Tag(TTagKind::RangeBegin, symbolHandle)
      .Text(u"\uF0B7")
      .Tag(TTagKind::RangeEnd, symbolHandle)
      .Tag(TTagKind::RangeEnd, hiddenMark)
      .Mark();
  const std::string rtf = ToMemory(doc);
  ExpectContains(rtf,
                 "p. {\\*\\bkmkstart Here}{{\\field{\\*\\fldinst{\\f0  PAGE \\\\* roman }}{\\fldrslt{\\f0 iv}}}}"
                 "{\\*\\bkmkend Here}");
  // A symbol's result only repeats its instruction; hidden bookmarks stay out.
  ExpectContains(rtf, "{{\\field{\\*\\fldinst{\\f0  SYMBOL 183 \\\\f \"Symbol\" }}{\\fldrslt{\\f0}}}}");
  ExpectLacks(rtf, "_Hidden");
  // Without range objects only the text between them remains.
  const std::string bare = ToMemory(doc, SaveFlag::NoRangeObjects);
  // The field's result is ordinary text of the paragraph and stays, while the instruction belongs
  // to the field object and goes with it.
  ExpectContains(bare, "p. iv");
  ExpectLacks(bare, "\\field");
}

// A field whose result runs over paragraphs (a table of contents) opens its groups in the
// first paragraph and closes them before the last one's mark: that mark ended the paragraph
// with the first one's format, which the closed groups gave the reader back. So it must in
// every form of the output: in memory, in a file, and in a compact file (the program's saves).
TEST_F(RtfWriterTest, AParagraphAfterAFieldOverParagraphsKeepsItsFormat) {
  TRtfDocBuilder b;
  TDoc& doc = *b.Doc;
  auto toc = NewFieldOfType(TFieldType::Toc);
  toc->Code = u"TOC \\o \"1-3\"";
  const TObjHandle field = doc.AddRangeObject(std::move(toc));
  // Centred, while the next paragraph is only indented; the two formats share no setting, so a
  // leak from one to the other is visible.
  b.Par().Format(TParProp::Alignment, 1).Tag(TTagKind::RangeBegin, field).Text(u"Contents").Mark();
  b.Par().Format(TParProp::LeftIndent, 240).Text(u"An entry").Tag(TTagKind::RangeEnd, field).Mark();
  b.Par().Text(u"After.").Mark();
  // Reading the output back needs the loader, which the fixture does not install.
  InstallDocumentLoader();
  // The compact form has to come last: its option bit stays set for the rest of the loop and is
  // cleared only in TearDown.
  for (const char* form : {"memory", "file", "compact file"}) {
    SCOPED_TRACE(form);
    std::string rtf;
    if (form == std::string("memory")) {
      rtf = ToMemory(doc);
    } else {
      if (form == std::string("compact file")) LoadSaveOptions().Flags |= kCompactRtf;
      const String path = ScratchPath("fields.rtf");
      ASSERT_EQ(ToFile(doc, path), 0);
      rtf = platform::ReadWholeFile(path).value_or("<missing>");
    }
    auto read = NewDoc();
    TDocOpeningOptions options;
    // The options are given the address of the text, so the string must live and stay unchanged
    // until the document has been loaded.
    InitMemoryOpeningOptions(options, reinterpret_cast<const uint8_t*>(rtf.data()), rtf.size());
    ASSERT_TRUE(read->LoadDocument(options)) << rtf;
    ASSERT_GE(read->MainParagraphCount(), 3) << rtf;
    const TParFormat& entry = read->Paragraph(1).Format;
    // An alignment of 1 here would be the first paragraph's centring, given back to the reader
    // when the field's groups closed.
    EXPECT_EQ(GetParFormatField(entry, TParProp::Alignment), 0) << rtf;
    EXPECT_EQ(GetParFormatField(entry, TParProp::LeftIndent), 240) << rtf;
    EXPECT_EQ(GetParFormatField(read->Paragraph(0).Format, TParProp::Alignment), 1) << rtf;
  }
}

TEST_F(RtfWriterTest, DocumentInformation) {
  TRtfDocBuilder b;
  b.Par().Text(u"x").Mark();
  TDoc& doc = *b.Doc;
  doc.Author = u"Zo\u00EB";
  // Days are counted from the end of 1899 and the fraction is the time of day: 0.6041666667 of 24
  // hours is 14.5 hours, hence \hr14\min30.
  doc.CreationTime = 45356.6041666667;  // 2024-03-05 14:30
  // Equal to the creation time, which is why no \revtim is expected below.
  doc.ModificationTime = doc.CreationTime;
  // The title, company and word count reach the writer through this callback and not through the
  // document; the author and the times are taken from the document itself.
  SetRtfDocumentInfoSource([](const TDoc&) {
    TRtfDocumentInfo info;
    info.Title = u"A {title}";
    info.Company = u"Acme";
    info.Words = 12;
    return info;
  });
  const std::string rtf = ToMemory(doc, SaveFlag::SaveCopy);
  ExpectContains(rtf, "{\\*\\generator Quillora Word Processor ");
  ExpectContains(rtf, "{\\creatim\\yr2024\\mo3\\dy5\\hr14\\min30\\sec0}");
  ExpectLacks(rtf, "\\revtim");
  ExpectContains(rtf, "{\\title A \\{title\\}}");
  // A text beyond ASCII: the code-page form for old readers, the Unicode form for others.
  ExpectContains(rtf, "{\\upr{\\author Zo\\'eb}{\\*\\ud{\\author Zo\\u235?}}}");
  ExpectContains(rtf, "{\\*\\company Acme}");
  ExpectContains(rtf, "{\\nofwords12}");
  // Short fragments carry no information group.
  ExpectLacks(ToMemory(doc, SaveFlag::NoDocSettings), "\\info");
}

TEST_F(RtfWriterTest, UnicodeEscapesAndFallbacks) {
  struct TCase {
    String Text;
    std::string Expected;
  };
  const TCase cases[] = {
      {u"\u9C40", "\\u-25536?"},               // code 40,000 is negative in 16 bits
      {u"\u4E2D", "\\u20013?"},                // no code page holds it
      {u"caf\u00E9", "caf\\'e9"},              // Western in its code page
      {u"a{b}c\\d", "a\\{b\\}c\\\\d"},         // the three escaped characters
      {u"\U0001F600", "\\u-10179?\\u-8704?"},  // a surrogate pair, unit by unit
      {u"x\u00A0y", "x\\'a0y"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Expected);
    TRtfDocBuilder b;
    b.Par().Text(c.Text).Mark();
    const std::string rtf = ToMemory(*b.Doc);
    ExpectContains(rtf, "{\\rtf1\\ansi\\uc1");
    ExpectContains(Body(rtf), c.Expected);
  }
  // A symbol font's characters are its bytes.
  TRtfDocBuilder symbol;
  // Symbol characters sit at 0xF000 plus their byte, so U+F0B7 is written as \'b7 and U+F020 as
  // \'20, while the plain letter stays as it is.
  symbol.Par().Prop(TCharProp::Font, GetFontManager()->SymbolFont()).Text(u"\uF0B7a\uF020").Mark();
  const std::string rtf = ToMemory(*symbol.Doc);
  ExpectContains(rtf, "\\fcharset2 Symbol;");
  ExpectContains(Body(rtf), "\\f1\\'b7a\\'20\\par");
}

// Two rows of two cells; the first cell of the first row starts a vertical merge that the
// second row continues.
void BuildTable(TRtfDocBuilder& b) {
  TDoc& doc = *b.Doc;
  b.Par().Text(u"before").Mark();
  // With the paragraph before it, the table gives fixed paragraph numbers that the range tests
  // rely on: 0 is the text before, 1 and 2 the first row's cells, 3 its row end, 4 to 6 the second
  // row, and 7 the text after.
  for (int row = 0; row < 2; ++row) {
    auto r = std::make_unique<TTableRow>();
    r->Format = TemplateRowFormat(2);
    // Cell edges are measured from the row's start and not from the cell before, so the second
    // cell runs from 2000 to 5000 and ends with \cellx5000.
    r->Format.Cell(0).Right = 2000;
    r->Format.Cell(1).Right = 5000;
    r->Format.Cell(0).Merged = 1;
    // Both rows mark the cell as merged; 1 starts the merge and is written as \clvmgf, 0 continues
    // it as \clvmrg.
    r->Format.Cell(0).MergeKind = row == 0 ? 1 : 0;
    r->Format.Cell(1).Shading = 0x00FF00;
    const TObjHandle handle = doc.AddTableRow(std::move(r));
    for (int cell = 0; cell < 2; ++cell) {
      b.Par().Format(TParProp::TableLevel, 1).Text(row == 0 ? u"top" : u"low").Tag(TTagKind::CellEnd, 0);
    }
    // The row's definition hangs on the row end paragraph through this handle, although RTF wants
    // the definition before the cells.
    b.Par().Format(TParProp::TableLevel, 1).Tag(TTagKind::RowEnd, handle);
  }
  b.Par().Text(u"after").Mark();
}

TEST_F(RtfWriterTest, TablesWithMergedCells) {
  TRtfDocBuilder b;
  BuildTable(b);
  const std::string rtf = ToMemory(*b.Doc);
  const std::string cells =
      "\\trowd\\trgaph108\\trleft0\\trftsWidth2\\trwWidth5000\\trpaddfb3\\trpaddb0\\trpaddfl3\\trpaddl108\\trpaddfr3"
      "\\trpaddr108\\trpaddft3\\trpaddt0";
  ExpectContains(rtf, cells + "\\clvmgf\\clbrdrt\\brdrs\\brdrw10\\clbrdrl");
  ExpectContains(rtf, cells + "\\clvmrg\\clbrdrt");
  ExpectContains(rtf, "\\clcbpat1\\cellx5000");
  ExpectContains(rtf, "\\cellx2000");
  ExpectContains(rtf, "\\intbl top\\cell");
  ExpectContains(rtf, "\\row");

  // A range that starts inside the table without covering it: no row definitions, no \intbl.
  TDocRange inside;
  // Starts at the first row's second cell and runs to the end of the text after the table.
  MakeRange(2, 0, 7, 5, inside);
  const std::string part = ToMemory(*b.Doc, 0, &inside);
  ExpectLacks(part, "\\trowd");
  ExpectLacks(part, "\\intbl");
  ExpectContains(part, "\\cell");

  // A range that ends inside the second row's first cell: that row lists one cell only and
  // is closed.
  TDocRange head;
  // Paragraph 4 is the second row's first cell, cut after two of its three letters.
  MakeRange(0, 0, 4, 2, head);
  const std::string ending = ToMemory(*b.Doc, 0, &head);
  const size_t lastRow = ending.rfind("\\trowd");
  ASSERT_NE(lastRow, std::string::npos);
  // Looks for a second \cellx after the last row definition. If that row had none at all, the
  // inner search would give npos, the sum would wrap to 0 and the first row's \cellx would be
  // found, so the check holds for exactly one cell.
  EXPECT_EQ(ending.find("\\cellx", ending.find("\\cellx", lastRow) + 1), std::string::npos) << ending;
}

TEST_F(RtfWriterTest, SavingTwiceGivesIdenticalBytes) {
  TRtfDocBuilder b;
  BuildTable(b);
  // Adds a colour, a second font and Greek letters, so the tables a write builds have something in
  // them that could wrongly carry over to the next write.
  b.Par()
      .Prop(TCharProp::Color, 0x112233)
      .Prop(TCharProp::Font, GetFontManager()->ArialFont())
      .Text(u"\u0391\u03B2")
      .Mark();
  const std::string first = ToMemory(*b.Doc);
  EXPECT_EQ(ToMemory(*b.Doc), first);
  const String a = ScratchPath("a.rtf");
  const String c = ScratchPath("b.rtf");
  ASSERT_EQ(ToFile(*b.Doc, a), 0);
  ASSERT_EQ(ToFile(*b.Doc, c), 0);
  const auto fileA = platform::ReadWholeFile(a);
  // Two unreadable files would compare equal as empty optionals, so the first must be known to
  // exist.
  ASSERT_TRUE(fileA.has_value());
  EXPECT_EQ(fileA, platform::ReadWholeFile(c));
}

TEST_F(RtfWriterTest, RangesInsideOneParagraph) {
  TRtfDocBuilder b;
  b.Par().Text(u"Hello wide world").Mark();
  TDocRange range;
  // Offsets 6 to 10 are the word after "Hello " and before the next space; the end is exclusive.
  MakeRange(0, 6, 0, 10, range);
  const std::string memory = ToMemory(*b.Doc, SaveFlag::NoDocSettings, &range);
  ExpectContains(memory, "wide");
  ExpectLacks(memory, "Hello");
  ExpectLacks(memory, "world");
  // The last seven characters are the word, a line break and the closing brace, so no \par follows
  // a range cut inside a paragraph in memory.
  EXPECT_EQ(memory.substr(memory.size() - 7), "wide\r\n}") << memory;

  // Written to a file, the cut paragraph is closed with a paragraph mark.
  const String path = ScratchPath("range.rtf");
  ASSERT_EQ(ToFile(*b.Doc, path, kFormatRtf, &range), 0);
  const std::string file = platform::ReadWholeFile(path).value_or("<missing>");
  // Eleven characters here, the same ending with \par before the brace.
  EXPECT_EQ(file.substr(file.size() - 11), "wide\r\n\\par}") << file;
}

TEST_F(RtfWriterTest, CompactOutputUsesRawBytesAndBackslashReturnMarks) {
  LoadSaveOptions().Flags |= kCompactRtf;
  TRtfDocBuilder b;
  b.Par().Text(u"caf\u00E9").Mark().Par().Text(u"two").Mark();
  const String path = ScratchPath("compact.rtf");
  ASSERT_EQ(ToFile(*b.Doc, path), 0);
  const std::string file = platform::ReadWholeFile(path).value_or("<missing>");
  // In the compact form a paragraph mark is a backslash followed by a carriage return, and the
  // accented letter is its raw code page byte instead of an escape.
  ExpectContains(file, "caf\xE9\\\r");
  ExpectLacks(file, "\r\n");
  // Memory output is never compact.
  ExpectContains(ToMemory(*b.Doc), "caf\\'e9\\par\r\n");
}

TEST_F(RtfWriterTest, EncryptedOutputDecryptsToTheSameRtf) {
  LoadSaveOptions().Flags |= kCompactRtf;  // encrypted documents are always compact
  TRtfDocBuilder b;
  // Enough text to overflow the output buffer several times, so that enciphering must carry on
  // correctly from one block to the next.
  for (int i = 0; i < 3000; ++i)
    b.Par().Text(u"Paragraph with secret text \u00E9 ").Prop(TCharProp::Bold, i % 2).Text(u"bold").Mark();
  TDoc& doc = *b.Doc;
  TEncryptionManager& cipher = GetEncryptionManager();
  // The document holds its password only in scrambled form, under the session key, so the writer
  // has to recover it before it can encipher.
  doc.ScrambledPassword = cipher.EncryptWithSessionKey("pa55word");

  const String plainPath = ScratchPath("plain.rtf");
  const String codPath = ScratchPath("secret.cod");
  // The plain RTF format ignores the password, which gives the clear text that the decrypted file
  // is compared with.
  ASSERT_EQ(ToFile(doc, plainPath), 0);
  ASSERT_EQ(ToFile(doc, codPath, kFormatCod), 0);
  const std::string plain = platform::ReadWholeFile(plainPath).value_or("");
  const std::string cod = platform::ReadWholeFile(codPath).value_or("");
  ASSERT_GT(plain.size(), TWriterOutput::kBufferSize);  // several enciphered blocks
  // The enciphered body is exactly as long as the clear one; only the header and the check data
  // are added.
  EXPECT_EQ(cod.size(), TEncryptionManager::HeaderSize + plain.size() + EncryptedDocumentCheckSize);
  ExpectLacks(cod, "secret text");
  ExpectLacks(cod, "pa55word");
  Bytes body;
  ASSERT_EQ(DecryptDocument(cipher, cod, "pa55word", body), TDecryptResult::Opened);
  EXPECT_EQ(body, plain);

  // In memory too: the body is enciphered as it is written.
  const std::string memory = ToMemory(doc, 0, nullptr, kFormatCod);
  ASSERT_EQ(DecryptDocument(cipher, memory, "pa55word", body), TDecryptResult::Opened);
  EXPECT_EQ(body, ToMemory(doc));

  // Without a password nothing is written: an encrypted document never lands in the clear.
  doc.ScrambledPassword.clear();
  // The options are filled in by hand because ToMemory expects success.
  TMemory target;
  TDocSavingOptions options;
  options.ToMemory = true;
  options.Target = &target;
  options.Format = kFormatCod;
  options.Range = WholeMainStoryRange(doc);
  EXPECT_EQ(WriteDocument(doc, options), 2);
  EXPECT_EQ(target.Size(), 0u);
}

TEST_F(RtfWriterTest, AFullDiskLeavesTheOldFileIntact) {
  TRtfDocBuilder b;
  // Each paragraph has 39 letters and spaces, so 4000 of them come to at least 156,000 bytes, well
  // over the largest disk size tried below.
  for (int i = 0; i < 4000; ++i)
    b.Par().Text(u"A line of text that fills the disk ").Prop(TCharProp::Italic, 1).Text(u"soon").Mark();
  const String path = ScratchPath("full.rtf");
  // Puts a known file at the path, so a failed save that had already replaced or truncated it
  // would be noticed.
  ASSERT_TRUE(platform::ReplaceFileAtomically(path, "the old document"));
  // The sizes make the disk run out at the first byte, after a single byte and at several later
  // points of the write.
  for (const uint64_t capacity : {uint64_t{0}, uint64_t{1}, uint64_t{4096}, uint64_t{65536}, uint64_t{70000}}) {
    SCOPED_TRACE(capacity);
    // Lasts for one round of the loop, so the save after the loop meets a normal disk again.
    TScopedDiskFullStandIn full({.Capacity = capacity});  // no answer scripted: the user cancels
    EXPECT_NE(ToFile(*b.Doc, path), 0);
    EXPECT_EQ(platform::ReadWholeFile(path).value_or("<missing>"), "the old document");
  }
  // The same document and path succeed once there is room, which shows that the failures came from
  // the disk size alone and left nothing behind that blocks a later save.
  ASSERT_EQ(ToFile(*b.Doc, path), 0);
  EXPECT_EQ(platform::ReadWholeFile(path).value_or("").substr(0, 6), "{\\rtf1");
}

}  // namespace
}  // namespace qlx

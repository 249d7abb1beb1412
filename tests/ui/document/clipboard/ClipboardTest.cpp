/*
 * Runs the clipboard code against an in-memory desktop clipboard: real documents are loaded from
 * RTF strings or fixtures, a span is selected or a caret placed, a command is executed, and the
 * document's text and character formats are read back. The fixture sets up the engine once for the
 * suite, and for each test gives a new clipboard manager, registered editing operations and
 * restored global options. Content from other programs is simulated by putting MIME-typed data
 * straight on the memory clipboard. The later tests follow the same data into the scrapo bank, the
 * clipboard history, drag moves and the file-list form of Paste Special.
 */
#include "ui/document/clipboard/ClipboardManager.h"

#include "engine/EngineServices.h"
#include "engine/model/formats/CharFormat.h"
#include "engine/model/document/Doc.h"
#include "engine/model/document/EngineGlobals.h"
#include "engine/model/document/EngineStartup.h"
#include "engine/model/fonts/FontRegistry.h"
#include "engine/model/formats/StyleManager.h"
#include "engine/operations/undo/EditingStartup.h"
#include "engine/operations/undo/Operation.h"
#include "engine/operations/undo/OperationDispatcher.h"
#include "engine/readers/loader/DocumentLoader.h"
#include "foundation/startup/GlobalManagers.h"
#include "foundation/forms/MessageDialogs.h"
#include "foundation/settings/OptionRecords.h"
#include "platform/Clipboard.h"
#include "tests/ui/support/MemoryClipboard.h"
#include "ui/dialogs/edit/PasteSpecialDialog.h"
#include "ui/document/clipboard/ClipboardFiles.h"
#include "platform/Files.h"
#include "platform/TempFiles.h"
#include "platform/Unicode.h"
#include "tests/support/ScriptedBoxes.h"
#include "tests/support/TestEnvironment.h"
#include "ui/document/clipboard/ClipboardCommands.h"
#include "ui/document/mouse/DocDragDrop.h"
#include "ui/document/clipboard/ScrapoBank.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace qlx::test {
namespace {

// Offsets used throughout: paragraph 0 reads "Hello bold world", 16 characters with "bold" at 6 to
// 10, and paragraph 1 reads "second line" with "second" at 0 to 6. Changing this text shifts the
// ranges in most tests below.
constexpr std::string_view kSourceRtf =
    "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\pard\\plain Hello {\\b bold} world\\par second line\\par}";
// "one" is at 0 to 3 and "three" at 8 to 13, the two ranges the bank test selects.
constexpr std::string_view kTextThreeWords = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\pard one two three\\par}";
// Offset 5, where many tests place the caret, lies between "Start" and the space after it. A word
// pasted there needs a space added before it but none after it.
constexpr std::string_view kTargetRtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\pard\\plain Start here\\par}";

class ClipboardTest : public testing::Test {
 public:
  // Runs once before the suite's first test. The order matters: globals and start-up steps come
  // first, then the managers, because the style manager below is built with a font from the font
  // manager, and the engine is started last.
  static void SetUpTestSuite() {
    InitEngineGlobals(0x0409);
    RegisterEngineStartupSteps();
    // Managers an earlier test made without the engine's hooks hold no font registry.
    if (GlobalManagersExist() && !GetFontManager()) FreeGlobalManagers();
    if (!GlobalManagersExist()) CreateGlobalManagers();
    const TFontManager* fonts = GetFontManager();
    // With no font manager the style manager still gets made, with kNoFont as its font.
    InstallStyleManager(std::make_unique<TStyleManager>(fonts ? fonts->ArialFont() : kNoFont));
    // The readers, writers and operations as the program's start-up installs them.
    StartEngine();
  }

 protected:
  // The memory clipboard is installed before the clipboard manager is created. Operations are
  // registered for each test because TearDown unregisters them again.
  void SetUp() override {
    RegisterEditingOperations();
    platform::SetClipboard(&Desktop);
    CreateClipboardManager();
    // The option records are global and outlive the test, so the values that the history and bank
    // tests change are kept here and written back in TearDown.
    SavedEditFlags = EditOptions().Flags;
    SavedHistories = GeneralOptions().Histories;
  }
  void TearDown() override {
    // Reverse order of SetUp: the manager goes while its clipboard is still installed, and the
    // pointer to Desktop is withdrawn before the fixture object, which owns Desktop, is destroyed.
    FreeClipboardManager();
    platform::SetClipboard(nullptr);
    for (uint8_t code = 0; code < kOperationCodeCount; ++code) UnregisterOperation(code);
    EditOptions().Flags = SavedEditFlags;
    GeneralOptions().Histories = SavedHistories;
  }

  // Reads the RTF from memory into a new document. The mode flag is set before loading and the
  // window mark after it. A failed load is recorded with EXPECT, so the caller still gets the
  // document and the test goes on.
  static std::unique_ptr<TDoc> Load(std::string_view rtf) {
    auto doc = NewDoc();
    doc->SetModeFlag(DocMode::CompleteDocument, true);
    TDocOpeningOptions options;
    InitMemoryOpeningOptions(options, reinterpret_cast<const uint8_t*>(rtf.data()), rtf.size());
    EXPECT_TRUE(LoadDocument(*doc, options));
    SetDocumentHasWindow(*doc, true);
    return doc;
  }

  // Selects the characters from `from` up to but not including `to`, within one paragraph, and
  // puts the caret at the end of the range. For example, 6 to 10 in the source text selects
  // "bold".
  static void Select(TDoc& doc, int32_t par, int32_t from, int32_t to) {
    doc.Selection().Clear();
    doc.Selection().SetSingleRange(par, from, par, to);
    doc.Caret = TDocPos{par, to};
  }

  // The selection is cleared first, since a paste replaces selected ranges; with only a caret it
  // inserts.
  static void PlaceCaret(TDoc& doc, int32_t par, int32_t offset) {
    doc.Selection().Clear();
    doc.Caret = TDocPos{par, offset};
  }

  // Gives the main story as UTF-8 with one line feed per paragraph. Characters below 32 are
  // dropped, so paragraph, cell and row marks do not show and a table's row end appears as an
  // empty line.
  static std::string Text(const TDoc& doc) {
    std::string out;
    for (int32_t p = doc.GetStoryStart(TStory::Main); p <= doc.GetStoryEnd(TStory::Main); ++p) {
      for (char16_t c : doc.Paragraph(p).PlainText())
        if (c >= 32) out += platform::Utf16ToUtf8(String(1, c));
      out += '\n';
    }
    return out;
  }

  // Returns the format at the first character of the text. Paragraphs are tried from the start and
  // the first that holds the text is used, but within it the last occurrence counts. In "second
  // bold line" that is the pasted word. Text that is found nowhere fails the test and yields a
  // default format.
  static TCharFormat FormatOf(const TDoc& doc, const char16_t* text) {
    for (int32_t i = 0; i < doc.ParagraphCount(); ++i) {
      const TPar& par = doc.Paragraph(i);
      const size_t at = par.PlainText().rfind(text);
      if (at != String::npos) return par.CharFormatAt(static_cast<int32_t>(at));
    }
    ADD_FAILURE() << "missing " << platform::Utf16ToUtf8(text);
    return {};
  }

  // Stands in for the desktop clipboard. The tests read "<absent>" from Data as the sign that a
  // type was not offered.
  test::TMemoryClipboard Desktop;
  uint32_t SavedEditFlags = 0;
  int32_t SavedHistories = 0;
};

// A copy goes to the desktop in every text type, and pastes back, within the document and
// into another, as one step that undo takes back and redo puts again. Whole words pasted
// against a word get a space between them.
TEST_F(ClipboardTest, CopyAndPasteWithinAndBetweenDocuments) {
  // OtherDocument chooses which of the two loaded documents receives the paste; the copy is taken
  // from the source in both cases.
  struct TCase {
    const char* Name;
    bool OtherDocument;
    int32_t CaretPar, CaretOffset;
    std::string Expected;
  };
  const std::vector<TCase> cases = {
      {"within the document", false, 1, 6, "Hello bold world\nsecond bold line\n"},
      {"into another document", true, 0, 5, "Start bold here\n"},
  };
  // Both documents are loaded anew for each case, so the first case's paste cannot change the
  // offsets of the second.
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    auto source = Load(kSourceRtf);
    auto other = Load(kTargetRtf);
    Select(*source, 0, 6, 10);
    ASSERT_TRUE(CopySelectionToClipboard(*source));
    EXPECT_EQ(Desktop.Data(ClipMime::Text), "bold");
    EXPECT_NE(Desktop.Data(ClipMime::Rtf).find("\\b"), std::string::npos);
    EXPECT_NE(Desktop.Data(ClipMime::Html).find("bold"), std::string::npos);
    EXPECT_EQ(Desktop.Data(ClipMime::NonWholeWords), "<absent>") << "a whole word was copied";
    TDoc& target = c.OtherDocument ? *other : *source;
    // Taken after the copy and before the paste, so the Undo check compares with exactly the state
    // the paste started from.
    const std::string before = Text(target);
    PlaceCaret(target, c.CaretPar, c.CaretOffset);
    ExecuteClipboardCommand(target, ClipboardCmd::Paste);
    EXPECT_EQ(Text(target), c.Expected);
    // The text comparison alone would pass if the paste lost its formatting; this checks that the
    // bold came along.
    EXPECT_EQ(FormatOf(target, u"bold")[TCharProp::Bold], 1);
    UndoStep(target, true);
    EXPECT_EQ(Text(target), before);
    RedoStep(target);
    EXPECT_EQ(Text(target), c.Expected);
  }
}

// Cutting "ell" out of "Hello" leaves "Ho". The fragment is then pasted directly before "second"
// and must join it as "ellsecond", without the space a whole word would get.
TEST_F(ClipboardTest, CutRemovesTheSelectionAndMarksPartialWords) {
  auto doc = Load(kSourceRtf);
  Select(*doc, 0, 1, 4);  // "ell"
  ASSERT_TRUE(IsClipboardCommandEnabled(*doc, ClipboardCmd::Cut));
  ExecuteClipboardCommand(*doc, ClipboardCmd::Cut);
  EXPECT_EQ(Desktop.Data(ClipMime::Text), "ell");
  EXPECT_EQ(Desktop.Data(ClipMime::NonWholeWords), "");
  EXPECT_EQ(Text(*doc), "Ho bold world\nsecond line\n");
  PlaceCaret(*doc, 1, 0);
  ExecuteClipboardCommand(*doc, ClipboardCmd::PasteAsEnvironment);
  EXPECT_EQ(Text(*doc), "Ho bold world\nellsecond line\n");
}

// Each cell and each row end is a paragraph of its own: 0 "a", 1 "b", 2 row end, 3 "c", 4 "d", 5
// row end, 6 "after". The range from 0 to the start of 3 therefore covers the first row
// completely.
TEST_F(ClipboardTest, WholeTableRowsCarryTheirSelectionKind) {
  auto doc = Load(
      "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\trowd\\cellx2000\\cellx4000\\pard\\intbl a\\cell b\\cell\\row"
      "\\trowd\\cellx2000\\cellx4000\\pard\\intbl c\\cell d\\cell\\row\\pard after\\par}");
  doc->Selection().SetSingleRange(0, 0, 3, 0);  // the first row, its row end included
  ASSERT_TRUE(CopySelectionToClipboard(*doc));
  // The kind travels twice: as a single byte of value 2 in its own clipboard type, and as the
  // number in the RTF's \tblseltype2.
  EXPECT_EQ(Desktop.Data(ClipMime::TableSelectionType), std::string(1, '\x02'));
  EXPECT_NE(Desktop.Data(ClipMime::Rtf).find("\\tblseltype2"), std::string::npos);
  // Pasted with the caret in the second row, the copied row goes in above it, in one step.
  doc->Selection().Clear();
  doc->Caret = TDocPos{3, 0};
  ExecuteClipboardCommand(*doc, ClipboardCmd::Paste);
  EXPECT_EQ(Text(*doc), "a\nb\n\na\nb\n\nc\nd\n\nafter\n");
  UndoStep(*doc, true);
  EXPECT_EQ(Text(*doc), "a\nb\n\nc\nd\n\nafter\n");
  // A copy that does not take whole rows must carry the kind in neither place. It also shows that
  // nothing remains from the row copy made before.
  for (const auto& [par, what] : {std::pair{4, "text inside a cell"}, std::pair{6, "text after the table"}}) {
    SCOPED_TRACE(what);
    Select(*doc, par, 0, 1);
    ASSERT_TRUE(CopySelectionToClipboard(*doc));
    EXPECT_EQ(Desktop.Data(ClipMime::TableSelectionType), "<absent>");
    EXPECT_EQ(Desktop.Data(ClipMime::Rtf).find("tblseltype"), std::string::npos);
  }
}

// The clipboard holds the bare page, and BuildHtmlFormat puts the header with byte offsets before
// it. The test reads those offsets back and cuts the block at them to see that they fit.
TEST_F(ClipboardTest, TheHtmlTypeCarriesAFragmentWhoseHeaderOffsetsPointAtIt) {
  auto doc = Load(kSourceRtf);
  Select(*doc, 0, 0, 16);
  ASSERT_TRUE(CopySelectionToClipboard(*doc));
  const std::string page = Desktop.Data(ClipMime::Html);
  EXPECT_EQ(page.find("Version:"), std::string::npos) << "other programs get the page without the header";
  const std::string block = BuildHtmlFormat(page);
  // StartHTML equals the header's own length. Its lines, line ends included, take 13 + 22 + 20 +
  // 26 + 24 = 105 bytes, which works only because every offset is padded to ten digits.
  EXPECT_EQ(block.substr(0, 34), "Version:0.9\r\nStartHTML:0000000105\r");
  // Reads the ten digits after a field's name. A missing field gives 0, which the checks below
  // then reject.
  const auto field = [&](std::string_view name) {
    const size_t at = block.find(name);
    return at == std::string::npos ? size_t{0} : static_cast<size_t>(std::stoul(block.substr(at + name.size(), 10)));
  };
  EXPECT_EQ(field("EndHTML:"), block.size());
  const size_t start = field("StartFragment:"), end = field("EndFragment:");
  // These two must hold before the block is cut: end - start would wrap around if the order were
  // wrong, and substr throws when its start lies beyond the block.
  ASSERT_LT(start, end);
  ASSERT_LE(end, block.size());
  // The start marker with its line end is 22 bytes long, so it must end exactly where the fragment
  // begins. Likewise the 20 bytes from the fragment's end are a line end and the end marker.
  EXPECT_EQ(block.substr(start - 22, 22), "<!--StartFragment-->\r\n");
  EXPECT_EQ(block.substr(end, 20), "\r\n<!--EndFragment-->");
  EXPECT_NE(block.substr(start, end - start).find("bold"), std::string::npos);
  // One page: the writer's own, not wrapped in another.
  const auto count = [&](std::string_view what) {
    size_t n = 0;
    for (size_t at = page.find(what); at != std::string::npos; at = page.find(what, at + 1)) ++n;
    return n;
  };
  EXPECT_EQ(count("<html"), 1u);
  EXPECT_EQ(count("<body"), 1u);
}

// A picture copied alone goes as a picture, not as text; pasted back, it is the same picture.
TEST_F(ClipboardTest, APictureCopiedAloneIsOfferedAsAPicture) {
  auto doc = Load(ReadFixture("data/rtf/pictures_inline.rtf"));
  // -1 means not found yet; the loop stops at the first paragraph that holds an inline object.
  int32_t par = -1, at = -1;
  for (int32_t p = 0; p < doc->MainParagraphCount() && par < 0; ++p) {
    const String text = doc->Paragraph(p).PlainText();
    if (const size_t found = text.find(SpecialChar::InlineObject); found != String::npos) {
      par = p;
      at = static_cast<int32_t>(found);
    }
  }
  ASSERT_GE(par, 0) << "the fixture holds an inline picture";
  // An inline picture takes one character position in the text, so a range of length one selects
  // the picture alone.
  Select(*doc, par, at, at + 1);
  ASSERT_TRUE(CopySelectionToClipboard(*doc));
  const std::string png = Desktop.Data(ClipMime::Png);
  // Compares the eight-byte PNG signature, so the type has to hold encoded picture data and not
  // just something under that name.
  EXPECT_TRUE(png.starts_with("\x89PNG\r\n\x1A\n")) << png.size();
  EXPECT_EQ(Desktop.Data(ClipMime::Text), "<absent>");
  EXPECT_FALSE(Desktop.Data(ClipMime::Html).empty());
  EXPECT_FALSE(Desktop.Data(ClipMime::Rtf).empty());
}

// A page longer than the reader takes is pasted as far as it was read, and the user is told.
TEST_F(ClipboardTest, AnOverlongPastedPageSaysItWasCut) {
  std::string page = "<html><body><p>Beginning</p>";
  // Each piece is 8 bytes, so the page grows to about 1.68 million bytes and 210,000 elements,
  // with "The end" after all of them.
  for (size_t i = 0; i < 210'000; ++i) page += "<i>x</i>";
  page += "<p>The end</p></body></html>";
  auto target = Load(kTargetRtf);
  // The plain text "no" would show up if the paste turned to the other type instead of keeping the
  // part of the page it had read.
  Desktop.Put({{"text/html", page}, {"text/plain", "no"}});
  PlaceCaret(*target, 0, 0);
  // Must exist before the command runs, because it collects the message the paste shows.
  TScriptedBoxes boxes;
  ExecuteClipboardCommand(*target, ClipboardCmd::Paste);
  const std::string text = Text(*target);
  EXPECT_NE(text.find("Beginning"), std::string::npos);
  EXPECT_EQ(text.find("The end"), std::string::npos);
  ASSERT_EQ(boxes.Boxes->Shown.size(), 1u);
  EXPECT_NE(boxes.Boxes->Shown[0].Text.find("only its beginning was pasted"), std::string::npos);
}

// Content other programs put on the clipboard, by its MIME types.
TEST_F(ClipboardTest, PastesWhatOtherProgramsOffer) {
  const std::string browser = ReadFixture("data/html/browser_fragment.html");
  ASSERT_FALSE(browser.empty());
  struct TCase {
    const char* Name;
    std::vector<platform::TClipboardData> Content;
    std::string Expected;
  };
  // The richer cases also offer the plain text "no", which would appear in the result if the wrong
  // type were chosen. The UTF-16 string gives its length, 2 bytes of mark and 8 characters of 2
  // bytes each, because its zero bytes would otherwise end it. In the first case the line feed
  // becomes a paragraph break: "line" starts the new paragraph and is followed by the old " here".
  const std::vector<TCase> cases = {
      {"UTF-8 text with LF line ends", {{"text/plain", "caf\xC3\xA9\nline"}}, "Start caf\xC3\xA9\nline here\n"},
      {"RTF under its other name",
       {{"application/rtf", "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\pard {\\b R}\\par}"}, {"text/plain", "no"}},
       "Start R here\n"},
      {"HTML as UTF-16 with a byte-order mark",
       {{"text/html", std::string("\xFF\xFE<\0b\0>\0u\0<\0/\0b\0>\0", 18)}, {"text/plain", "no"}},
       "Start u here\n"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    auto target = Load(kTargetRtf);
    Desktop.Put(c.Content);
    PlaceCaret(*target, 0, 5);
    ASSERT_TRUE(IsClipboardCommandEnabled(*target, ClipboardCmd::Paste));
    ExecuteClipboardCommand(*target, ClipboardCmd::Paste);
    EXPECT_EQ(Text(*target), c.Expected);
  }

  // A browser's copy: the page alone, no header; its formatting comes across.
  auto target = Load(kTargetRtf);
  Desktop.Put({{"text/html", browser}, {"text/plain", "Weekly notes"}});
  PlaceCaret(*target, 0, 0);
  ExecuteClipboardCommand(*target, ClipboardCmd::Paste);
  const std::string text = Text(*target);
  for (const char* piece : {"Weekly notes", "Plain, bold, italic, red and a link.", "first item", "second code",
                            "cell one", "cell two"})
    EXPECT_NE(text.find(piece), std::string::npos) << piece << " in\n" << text;
  EXPECT_EQ(FormatOf(*target, u"bold")[TCharProp::Bold], 1);
  EXPECT_EQ(FormatOf(*target, u"italic")[TCharProp::Italic], 1);
  EXPECT_EQ(FormatOf(*target, u"red")[TCharProp::Color], 0x2530D9);
  // Searching for "Weekly" finds the heading, whose own weight has to override the bold a heading
  // has by default.
  EXPECT_EQ(FormatOf(*target, u"Weekly")[TCharProp::Bold], 0) << "the heading's weight 400 wins";
  EXPECT_NE(FormatOf(*target, u"code")[TCharProp::Font], FormatOf(*target, u"first")[TCharProp::Font])
      << "monospace text takes the fixed-pitch face; other families keep the target's";
}

TEST_F(ClipboardTest, PlainTextTakesTheLanguageItsCopyCameWith) {
  auto target = Load(kTargetRtf);
  // A bare primary language (Swedish) gets its default sub-language.
  Desktop.Put({{"text/plain", "hej"}, {std::string(ClipMime::Locale), std::string("\x1D\0\0\0", 4)}});
  PlaceCaret(*target, 0, 5);
  ExecuteClipboardCommand(*target, ClipboardCmd::Paste);
  EXPECT_EQ(Text(*target), "Start hej here\n");
  // The locale is four bytes, lowest first, so the data reads as 0x1D. The default sub-language is
  // 1 in the bits from the tenth up: 0x400 + 0x1D = 0x41D.
  EXPECT_EQ(FormatOf(*target, u"hej")[TCharProp::Language], 0x41D);
}

// Selections gathered in the bank, pasted into every range of a selection, kept in the
// bank's file for the next session, and emptied.
TEST_F(ClipboardTest, TheScrapoBankCollectsPastesIntoEachRangeAndKeepsItsFile) {
  const std::optional<String> folder = platform::CreateTempSubfolder();
  ASSERT_TRUE(folder);
  const String file = *folder + u"/Scrapo Bank.rtf";
  TClipboardManager& manager = *GetClipboardManager();
  // The manager takes ownership of the bank, so the test reaches it through GetScrapoBank from
  // here on.
  manager.SetScrapoBank(std::make_unique<TScrapoBank>(file));
  auto source = Load(kSourceRtf);
  Select(*source, 0, 6, 10);  // "bold"
  ExecuteClipboardCommand(*source, ClipboardCmd::AppendToScrapoBank);
  Select(*source, 1, 0, 6);  // "second"
  ExecuteClipboardCommand(*source, ClipboardCmd::CutToScrapoBank);
  EXPECT_EQ(Text(*source), "Hello bold world\n line\n") << "cut to the bank removes the selection";
  // Each addition stands in its own paragraph, in the order it was made, whether it was copied or
  // cut.
  EXPECT_EQ(Text(manager.GetScrapoBank().Doc()), "bold\nsecond\n");

  auto target = Load(kTextThreeWords);
  // AppendRange adds to what is selected, so the selection is emptied first.
  target->Selection().Clear();
  target->Selection().AppendRange(TDocRange{TDocPos{0, 0}, TDocPos{0, 3}});
  target->Selection().AppendRange(TDocRange{TDocPos{0, 8}, TDocPos{0, 13}});
  ASSERT_TRUE(IsClipboardCommandEnabled(*target, ClipboardCmd::PasteFromScrapoBank));
  ExecuteClipboardCommand(*target, ClipboardCmd::PasteFromScrapoBank);
  // Both ranges receive the whole bank: "one" and "three" each become "bold", a paragraph break
  // and "second", while " two " between them stays.
  EXPECT_EQ(Text(*target), "bold\nsecond two bold\nsecond\n");
  EXPECT_EQ(FormatOf(*target, u"bold")[TCharProp::Bold], 1);
  // A single Undo has to restore both ranges, so the pastes must be grouped as one step.
  UndoStep(*target, true);
  EXPECT_EQ(Text(*target), "one two three\n");

  // Saved before the bank is emptied below. A second bank opened on the same path then proves that
  // the content came from the file and not from memory.
  ASSERT_TRUE(manager.GetScrapoBank().Save());
  TScrapoBank reloaded(file);
  EXPECT_EQ(Text(reloaded.Doc()), "bold\nsecond\n");
  ExecuteClipboardCommand(*target, ClipboardCmd::EmptyScrapoBank);
  EXPECT_TRUE(manager.GetScrapoBank().IsEmpty());
  // With nothing in the bank the paste command is disabled, though the target could still take
  // text.
  EXPECT_FALSE(IsClipboardCommandEnabled(*target, ClipboardCmd::PasteFromScrapoBank));
}

// While the bank collects, each new clipboard content lands at its end in a paragraph of its
// own (one Undo in the bank takes a collection back) and the history takes nothing; what was
// on the clipboard when collecting began, repeats and secrets are never collected.
TEST_F(ClipboardTest, TheCollectingBankAppendsEachNewClipboardContent) {
  // History is switched on with room for five entries, so that finding it empty later shows the
  // collecting bank held it back, not the options.
  EditOptions().Flags |= kEditFlagsKeepClipboardHistory;
  GeneralOptions().Histories = 5;
  TClipboardManager& manager = *GetClipboardManager();
  manager.SetScrapoBank(std::make_unique<TScrapoBank>(String()));
  auto doc = Load(kTargetRtf);
  // Put on the clipboard before collecting starts. The ClipboardChanged call that follows must
  // recognise it as old content and leave the bank empty.
  Desktop.Put({{"text/plain", "before"}});
  ExecuteClipboardCommand(*doc, ClipboardCmd::ScrapoBankCollects);
  EXPECT_EQ(ClipboardCommandCheckState(ClipboardCmd::ScrapoBankCollects), 1);
  manager.ClipboardChanged();
  TDoc& bank = manager.GetScrapoBank().Doc();
  EXPECT_TRUE(manager.GetScrapoBank().IsEmpty()) << "what was there before is not collected";

  // The test reports the change itself after each new content; ClipboardChanged is the call that
  // leads to the bank or the history.
  const auto copy = [&](std::vector<platform::TClipboardData> content) {
    Desktop.Put(std::move(content));
    manager.ClipboardChanged();
  };
  copy({{"text/rtf", std::string(kSourceRtf)}});
  copy({{"text/rtf", std::string(kSourceRtf)}});
  copy({{"text/plain", "hunter2"}, {std::string(platform::kSecretClipboardHint), "secret"}});
  copy({{"text/plain", "plain"}});
  // Of four copies two arrive: the second is the same as the first and the third carries the
  // secret hint. "plain" starts a new paragraph.
  EXPECT_EQ(Text(bank), "Hello bold world\nsecond line\nplain\n");
  EXPECT_EQ(FormatOf(bank, u"bold")[TCharProp::Bold], 1);
  EXPECT_TRUE(manager.History().empty()) << "the history takes nothing while the bank collects";
  // The Undo runs on the bank's own document, not on the one the commands were given.
  UndoStep(bank, true);
  EXPECT_EQ(Text(bank), "Hello bold world\nsecond line\n") << "one Undo takes the break and the paste";

  // The same command switches collecting off again. The next copy then leaves the bank as it is
  // and becomes the history's first entry.
  ExecuteClipboardCommand(*doc, ClipboardCmd::ScrapoBankCollects);
  EXPECT_EQ(ClipboardCommandCheckState(ClipboardCmd::ScrapoBankCollects), 0);
  copy({{"text/plain", "after"}});
  EXPECT_EQ(Text(bank), "Hello bold world\nsecond line\n");
  EXPECT_EQ(manager.History().size(), 1u);
}

// Moving or copying a selection to a drop point keeps notes whole: a note's last paragraph
// mark cannot go, and a note reference cannot go into a note. Plain text moves as one step.
TEST_F(ClipboardTest, DraggedTextKeepsNotesWhole) {
  auto boxes = std::make_unique<THeadlessMessageBoxes>();
  // The reference is taken before ownership moves to the installed backend, so the test can still
  // read the boxes shown.
  THeadlessMessageBoxes& shown = *boxes;
  InstallMessageBoxBackend(std::move(boxes));
  auto doc = Load("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\pard Text{\\super\\chftn{\\footnote\\pard\\plain"
                  "{\\super\\chftn} A footnote.}} more words\\par}");
  // Notes live in a story of their own after the main text, so the note's first paragraph has an
  // index above 0.
  const int32_t note = doc->GetStoryStart(TStory::Footnotes);
  ASSERT_GT(note, 0);
  const std::string before = Text(*doc);
  struct TCase {
    const char* Name;
    TDocRange Selected;
    TDocPos Target;
    const char* Refusal;
  };
  // In the first case the range runs to the paragraph's full Length, which counts its mark. In the
  // second, 0 to 6 covers "Text" and the note reference behind it, and the target lies inside the
  // note.
  const TCase cases[] = {
      {"a note's last mark", {TDocPos{note, 2}, TDocPos{note, doc->Paragraph(note).Length}}, TDocPos{0, 0},
       "This operation is not possible when the selection includes the last paragraph mark of a footnote/endnote."},
      {"a note reference into a note", {TDocPos{0, 0}, TDocPos{0, 6}}, TDocPos{note, 3},
       "This operation is not possible on footnotes/endnotes."},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // Boxes shown accumulate, so the list is emptied to let each case count exactly one.
    shown.Shown.clear();
    doc->Selection().Clear();
    doc->Selection().SetSingleRange(c.Selected.Start.Par, c.Selected.Start.Offset, c.Selected.End.Par,
                                    c.Selected.End.Offset);
    EXPECT_FALSE(MoveOrCopySelection(*doc, c.Target, true));
    ASSERT_EQ(shown.Shown.size(), 1u);
    EXPECT_EQ(shown.Shown[0].Text, c.Refusal);
    // A refusal must come before anything is changed: the text is the same as before the attempt.
    EXPECT_EQ(Text(*doc), before);
  }
  Select(*doc, 0, 7, 12);  // "more "
  EXPECT_TRUE(MoveOrCopySelection(*doc, TDocPos{0, 0}, true));
  EXPECT_NE(Text(*doc), before);
  UndoStep(*doc, true);
  EXPECT_EQ(Text(*doc), before);
}

// The newest entry is at index 0. The test fills the history to its limit of two, goes one beyond
// it, then pastes an older entry and trims everything away.
TEST_F(ClipboardTest, HistoryKeepsPrivateFilesSkipsSecretsAndRepeatsAndHonoursItsLimit) {
  EditOptions().Flags |= kEditFlagsKeepClipboardHistory;
  GeneralOptions().Histories = 2;
  TClipboardManager& manager = *GetClipboardManager();
  // Calls the capture directly, without going through ClipboardChanged.
  const auto capture = [&](std::vector<platform::TClipboardData> content) {
    Desktop.Put(std::move(content));
    manager.CaptureHistoryItem();
  };
  capture({{"text/plain", "   \nHello world\nmore"}});
  ASSERT_EQ(manager.History().size(), 1u);
  EXPECT_EQ(manager.History()[0]->Caption, u"\"Hello world\"") << "the first line with text";
  capture({{"text/plain", "   \nHello world\nmore"}});
  EXPECT_EQ(manager.History().size(), 1u) << "the same content twice is one entry";
  capture({{"text/plain", "hunter2"}, {std::string(platform::kSecretClipboardHint), "secret"}});
  EXPECT_EQ(manager.History().size(), 1u) << "a password manager's copy is never kept";
  capture({{"text/plain", std::string(200, 'x')}});
  ASSERT_EQ(manager.History().size(), 2u);
  // Only the caption is shortened, to 75 characters and three dots inside the quotes; the paste
  // further down still brings all 200.
  EXPECT_EQ(manager.History()[0]->Caption, u"\"" + String(75, u'x') + u"...\"");

  const String folder = platform::PrivateTempFolder();
  std::vector<String> files;
  for (const auto& item : manager.History()) {
    // The paths are noted now because an entry that is dropped later takes its name with it. They
    // follow the history's order, so the last one belongs to the oldest entry, "Hello world".
    files.push_back(item->TempFileName);
    // rfind with position 0 can match only at the very start, which makes it a test for a prefix.
    EXPECT_EQ(item->TempFileName.rfind(folder, 0), 0u) << "kept in the private folder";
    struct stat info {};
    ASSERT_EQ(::stat(platform::Utf16ToUtf8(item->TempFileName).c_str(), &info), 0);
    // The mask removes the file type bits and leaves the permissions: reading and writing for the
    // owner, nothing for anyone else.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
  }
  capture({{"image/png", ReadFixture("data/html/browser_fragment.html")}});
  // The third entry exceeds the limit of two, so the size stays and the oldest goes. The caption
  // follows from the type offered; there is no text to quote.
  ASSERT_EQ(manager.History().size(), 2u);
  EXPECT_EQ(manager.History()[0]->Caption, u"Clip 1 (picture)");
  EXPECT_FALSE(platform::FileExists(files.back())) << "the oldest entry went with its file";

  auto target = Load(kTargetRtf);
  PlaceCaret(*target, 0, 5);
  // Different content on the clipboard shows that the paste takes the entry's stored data: index 1
  // is the 200 letters, behind the picture at 0, and "now" must not appear.
  Desktop.Put({{"text/plain", "now"}});
  manager.PasteHistoryItem(*target, 1);
  EXPECT_EQ(Text(*target), "Start " + std::string(200, 'x') + " here\n");
  EXPECT_EQ(manager.History()[0]->Caption.substr(0, 3), u"\"xx") << "a pasted entry becomes the newest";
  manager.TrimHistory(0);
  EXPECT_TRUE(manager.History().empty());
}

// Files a file manager copied: Paste Special offers its "Files" form only while the clipboard
// holds a file list, and only files of this computer are taken from it.
TEST_F(ClipboardTest, PasteSpecialOffersFilesForAFileList) {
  // Asks anew on each call, so the same check can follow each change of the clipboard.
  const auto captions = [] {
    std::vector<std::string> out;
    for (const TPasteSpecialItem& item : PasteSpecialItemsOnClipboard()) out.push_back(item.Caption);
    return out;
  };
  ASSERT_TRUE(Desktop.Write({{"text/plain", "words"}}));
  EXPECT_EQ(captions(), (std::vector<std::string>{"Plain Text"}));
  // A file list comes with a plain text form here, so both entries are offered, with the text
  // first.
  ASSERT_TRUE(Desktop.Write({{"text/uri-list", "file:///home/u/a.txt\r\n"}, {"text/plain", "/home/u/a.txt"}}));
  EXPECT_EQ(captions(), (std::vector<std::string>{"Plain Text", "Files"}));

  // Lines may end in CR LF, LF or nothing, and those starting with # are comments. Accepted are
  // file URIs with an empty host or localhost, with percent escapes decoded as UTF-8, so %20 gives
  // a space and %C3%A9 one letter. Web addresses, other hosts, relative forms, escapes cut short
  // and names with an encoded line feed or zero byte yield no entry.
  const struct {
    const char* List;
    std::vector<String> Files;
  } lists[] = {
      {"file:///home/u/a.txt\r\nfile:///home/u/My%20Notes.rtf\r\n", {u"/home/u/a.txt", u"/home/u/My Notes.rtf"}},
      {"# a comment\nfile://localhost/tmp/b.rtf\n", {u"/tmp/b.rtf"}},
      {"https://example.com/c.rtf\r\nfile://otherhost/d.rtf\r\nfile:relative\r\n", {}},
      {"file:///tmp/bad%0Aname\r\nfile:///tmp/cut%2\r\nfile:///tmp/zero%00\r\n", {}},
      {"file:///tmp/%C3%A9t%C3%A9.txt", {u"/tmp/\u00e9t\u00e9.txt"}},
  };
  for (const auto& c : lists) {
    SCOPED_TRACE(c.List);
    EXPECT_EQ(LocalFilesOfUriList(c.List), c.Files);
  }
}

}  // namespace
}  // namespace qlx::test

/*
 * Drives the paste operation and InsertFileContent against a one-paragraph document and checks the
 * resulting text, the undo history and, for a refused paste, the message shown. The fixture
 * installs an in-memory clipboard, loads "Start here" and puts the caret right after "Start", so
 * the expected text shows on which side a space was added. A source is described in TPasteArgs and
 * handed to PerformOperation, which fetches the content from a buffer, a file, a single character
 * or that clipboard. Clipboard contents belong to the fixture and outlast a single paste.
 */
#include "engine/operations/text/PasteEngine.h"

#include "engine/model/document/Doc.h"
#include "engine/model/fonts/FontRegistry.h"
#include "foundation/forms/MessageDialogs.h"
#include "platform/Unicode.h"
#include "tests/engine/operations/EditingEngineTest.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>

namespace qlx {
namespace {

constexpr std::string_view kPasteTargetRtf =
    "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\pard\\plain Start here\\par}";
constexpr std::string_view kTwoParagraphsRtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\pard one\\par two\\par}";

// A clipboard holding what a test puts in it, by format.
class TStandInClipboard final : public IPasteClipboard {
 public:
  bool Open(int32_t) override { return true; }
  void Close() override {}
  bool HasFormat(int32_t format) override { return Data.contains(format); }
  // A format that was not put in gives false and leaves out as it was. The check comes first
  // because Data[format] would otherwise add an empty entry, and HasFormat would then report it.
  bool Read(int32_t format, Bytes& out) override {
    if (!Data.contains(format)) return false;
    out = Data[format];
    return true;
  }
  // Clipboard content counts as whole words here, which is why the clipboard cases expect a space
  // after "Start".
  bool NotWholeWords() override { return false; }
  // Stores each UTF-16 unit as two bytes, low byte first and without a terminator: 'x' becomes 78
  // 00. Text put in earlier is replaced.
  void PutText(std::u16string_view text) {
    Bytes bytes;
    for (char16_t c : text) {
      bytes += static_cast<char>(c & 0xFF);
      bytes += static_cast<char>(c >> 8);
    }
    Data[ClipboardFormat::UnicodeText] = bytes;
  }
  std::map<int32_t, Bytes> Data;
};

class PasteEngineTest : public test::TEditingEngineTest {
 protected:
  void SetUp() override {
    TEditingEngineTest::SetUp();
    SetPasteClipboard(&Clipboard);
    Target = LoadEditable(kPasteTargetRtf);
    Target->Caret = TDocPos{0, 5};
    Target->Selection().Clear();
  }
  void TearDown() override {
    // When no file was written the path is empty, and remove then just returns false.
    std::filesystem::remove(RtfFile);
    TEditingEngineTest::TearDown();
  }
  // The process id in the name keeps test processes running side by side apart; a second call in
  // one process overwrites the file. The unnamed stream closes at the end of its statement, so the
  // text is written out before the path is returned.
  std::string WriteRtfFile(std::string_view rtf) {
    RtfFile = std::filesystem::temp_directory_path() / ("qlx-paste-" + std::to_string(::getpid()) + ".rtf");
    std::ofstream(RtfFile, std::ios::binary) << rtf;
    return RtfFile.string();
  }

  // SetUp does not empty this, so within one test the formats put in by one case are still there
  // for the next.
  TStandInClipboard Clipboard;
  std::unique_ptr<TDoc> Target;
  std::filesystem::path RtfFile;
};

TEST_F(PasteEngineTest, EachSourcePastesAsOneUndoableStep) {
  TMemory rtfBuffer;
  rtfBuffer.Append(kTwoParagraphsRtf.data(), kTwoParagraphsRtf.size());
  struct TCase {
    const char* Name;
    std::function<void(TPasteData&)> Fill;
    std::string Expected;
  };
  const std::vector<TCase> cases = {
      {"an RTF buffer of two paragraphs splits the target paragraph",
       [&](TPasteData& d) {
         d.SourceKind = PasteSource::RtfBuffer;
         d.Data = &rtfBuffer;
       },
       "Start one#\ntwo here#\n"},
      {"content cut from inside words goes in without a space",
       [&](TPasteData& d) {
         d.SourceKind = PasteSource::RtfBuffer;
         d.Data = &rtfBuffer;
         d.Flags = PasteFlag::NotWholeWords;
       },
       "Startone#\ntwo here#\n"},
      {"an RTF file the same way",
       [&](TPasteData& d) {
         d.SourceKind = PasteSource::File;
         d.FileName = platform::Utf8ToUtf16(WriteRtfFile(kTwoParagraphsRtf));
       },
       "Start one#\ntwo here#\n"},
      {"one character",
       [](TPasteData& d) {
         d.SourceKind = PasteSource::Character;
         d.Character = 'Q';
       },
       "StartQ here#\n"},
      {"a character that has a special character goes in as that",
       [](TPasteData& d) {
         d.SourceKind = PasteSource::Character;
         // StoryText prints the special character as '#', just like a paragraph mark. That no line
         // break follows it shows the paragraph was not split.
         d.Character = 9;
       },
       "Start# here#\n"},
      {"clipboard text with a line end",
       [&](TPasteData& d) {
         // Has to run before the cases that put RTF in, since Data is kept between cases and RTF
         // is preferred to text. The pair \r\n makes one paragraph break, not two.
         Clipboard.PutText(u"x\r\ny");
         d.SourceKind = PasteSource::Clipboard;
       },
       "Start x#\ny here#\n"},
      {"clipboard RTF",
       [&](TPasteData& d) {
         // SourceKind keeps its default, so this case also relies on the clipboard being the
         // default source.
         Clipboard.Data[ClipboardFormat::Rtf] = Bytes(kTwoParagraphsRtf);
         Clipboard.PutText(u"not this");
       },
       "Start one#\ntwo here#\n"},
      {"clipboard RTF that cannot be read pastes the text beside it",
       [&](TPasteData& d) {
         // The key is in the map, so HasFormat still answers yes for RTF; the paste has to go on
         // to the text after the RTF has failed.
         Clipboard.Data[ClipboardFormat::Rtf] = "";
         Clipboard.PutText(u"plain");
         d.SourceKind = PasteSource::Clipboard;
       },
       "Start plain here#\n"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // The cases share one TEST_F, so each needs its own fresh document. gtest has already called
    // SetUp once and calls TearDown once more at the end, so both must bear being run twice in a
    // row. Fill comes after SetUp because the file case writes a file that TearDown removes.
    SetUp();
    const std::string before = test::DumpDocState(*Target, test::TDumpScope::Shown);
    TPasteArgs a;
    c.Fill(a.Data);
    ASSERT_TRUE(PerformOperation(*Target, OpCode::PasteDocument, a));
    EXPECT_EQ(StoryText(*Target, TStory::Main), c.Expected);
    ASSERT_EQ(History(*Target).List.size(), 1u);
    EXPECT_EQ(UndoNameText(History(*Target).List[0]->UndoName), "paste");
    test::ExpectUndoRedoTwice(*Target, before, test::TDumpScope::Shown);
    TearDown();
  }
}

// A file's content is whole words and is spaced from the words beside it, except where it
// goes into the middle of a word: a dropped file must not split the word it lands in.
TEST_F(PasteEngineTest, AFileInsideAWordGetsNoSpaces) {
  const std::string file = WriteRtfFile("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\pard DROPPED\\par}");
  struct TCase {
    int32_t Offset;
    const char* Expected;
  };
  // A space is added only on a side where a word would touch the content. At 5 the space before
  // "here" already separates the right side, at 6 it separates the left, and at 2 letters on both
  // sides suppress spacing altogether.
  const TCase cases[] = {
      {2, "StDROPPEDart here#\n"},   // inside a word
      {5, "Start DROPPED here#\n"},  // at a word's end
      {6, "Start DROPPED here#\n"},  // at a word's start
      {0, "DROPPED Start here#\n"},  // at the paragraph's start
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Offset);
    // Only the document is reloaded; calling TearDown here would delete the file that the
    // remaining cases read.
    Target = LoadEditable(kPasteTargetRtf);
    Target->Selection().Clear();
    Target->Caret = TDocPos{0, c.Offset};
    InsertFileContent(*Target, platform::Utf8ToUtf16(file), 7);
    EXPECT_EQ(StoryText(*Target, TStory::Main), c.Expected);
  }
}

TEST_F(PasteEngineTest, APastedCharacterShowsInTheNamedFont) {
  TFontManager* fonts = GetFontManager();
  ASSERT_NE(fonts, nullptr);
  const int32_t courier = fonts->FindOrAddFont(u"Courier New", 0);
  TPasteArgs a;
  a.Data.SourceKind = PasteSource::Character;
  a.Data.Character = 0x263A;
  a.Data.FontName = u"Courier New";
  ASSERT_TRUE(PerformOperation(*Target, OpCode::PasteDocument, a));
  EXPECT_EQ(Target->Paragraph(0).GetChar(5), u'\u263A');
  EXPECT_EQ(Target->Paragraph(0).CharFormatAt(5)[TCharProp::Font], courier);
  // Offset 6 is the space that followed the caret, so the named font must end with the pasted
  // character.
  EXPECT_NE(Target->Paragraph(0).CharFormatAt(6)[TCharProp::Font], courier);
}

TEST_F(PasteEngineTest, NothingIsPastedOverTheLastMarkOfANote) {
  auto boxes = std::make_unique<THeadlessMessageBoxes>();
  // The backend takes ownership of the boxes, so this plain pointer is good only until the
  // previous backend is put back; the checks on it come before that.
  THeadlessMessageBoxes* shown = boxes.get();
  auto previous = InstallMessageBoxBackend(std::move(boxes));
  Target = LoadEditable("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\pard Text{\\chftn{\\footnote\\pard {\\chftn} Note}}\\par}");
  const int32_t note = Target->GetStoryStart(TStory::Footnotes);
  // Length counts the paragraph mark, so the range from offset 1 to Length takes in the note's
  // last mark, which is what makes the paste refuse.
  Target->Selection().SetSingleRange(note, 1, note, Target->Paragraph(note).Length);
  const std::string before = test::DumpDocState(*Target);
  TPasteArgs a;
  a.Data.SourceKind = PasteSource::Character;
  a.Data.Character = 'Q';
  // The refused paste still reports true; the refusal shows in the unchanged document, the empty
  // history and the one message.
  ASSERT_TRUE(PerformOperation(*Target, OpCode::PasteDocument, a));
  EXPECT_EQ(test::DumpDocState(*Target), before);
  EXPECT_TRUE(History(*Target).List.empty());
  ASSERT_EQ(shown->Shown.size(), 1u);
  EXPECT_EQ(shown->Shown[0].Text,
            "This operation is not possible when the selection includes the last paragraph mark of a footnote/endnote.");
  InstallMessageBoxBackend(std::move(previous));
}

}  // namespace
}  // namespace qlx

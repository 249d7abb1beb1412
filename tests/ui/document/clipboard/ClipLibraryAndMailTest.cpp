// Adding a selection to the clip library and sending documents by e-mail, inside the
// program's own start-up (headless), with the save dialog and the mail helper scripted.
#include "ui/document/clipboard/ClipLibrary.h"
#include "proofing/autocorrect/AutocorrectOptions.h"
#include "ui/document/files/MailDocuments.h"

#include "engine/model/document/Doc.h"
#include "engine/operations/undo/Operation.h"
#include "engine/operations/selection/SelectionModel.h"
#include "engine/operations/selection/SelectionQueries.h"
#include "engine/operations/text/TextBoundaries.h"
#include "foundation/environment/AppEnvironment.h"
#include "foundation/environment/MailFiles.h"
#include "foundation/forms/MessageDialogs.h"
#include "foundation/settings/OptionsHolder.h"
#include "platform/Paths.h"
#include "platform/Process.h"
#include "platform/Unicode.h"
#include "tests/support/FakeHome.h"
#include "tests/support/TestEnvironment.h"
#include "tests/ui/support/ShellTestSupport.h"
#include "ui/document/files/DocDispatcher.h"
#include "ui/document/window/DocForm.h"
#include "ui/document/files/DroppedFiles.h"
#include "ui/commands/CommandManager.h"
#include "ui/shell/startup/ShellStartup.h"
#include "tests/support/ScriptedBoxes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace qlx {
namespace {

namespace fs = std::filesystem;

// Reads in binary, so that two files can be compared byte for byte. A file that cannot be opened
// gives an empty string.
std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Gives each test its own home, session and message-box recorder. Library is the clip folder's
// path in UTF-8, for use with std::filesystem, while the program's own calls take the UTF-16 form.
class ClipAndMailTest : public testing::Test {
 protected:
  void SetUp() override {
    Session = test::StartTestShell({u"-dss", u"-n"});
    Boxes = test::InstallHeadlessBoxes();
    Library = platform::Utf16ToUtf8(GetOptionsHolder().ClipLib.Folder);
  }
  void TearDown() override {
    // Tests put lambdas here that capture their local variables by reference. Those variables are
    // gone once the test body ends, so the real launcher is put back before the session is
    // stopped.
    MailLauncher() = platform::LaunchProgram;
    test::StopTestShell(std::move(Session));
  }
  // The text as typed: AutoCorrect would capitalise it and curl its quotes.
  TDoc& NewDocumentWith(const std::u16string& text) {
    SetAutocorrectFlags(AutocorrectFlags() & ~AcFlag::AsYouType);
    EXPECT_TRUE(GetDocDispatcher()->NewDocument({}, 0, 0));
    TDoc& doc = *GetActiveDoc();
    for (char16_t c : text) {
      // A line feed is run as a command and the other characters are typed one at a time through
      // the document's form. The tests count on the command to start a new paragraph: in
      // "Intro\nMore text" the second line is addressed as paragraph 1.
      if (c == u'\n') ExecuteCommand(3000); else GetDocDispatcher()->FormOf(doc)->TypeChar(c);
    }
    return doc;
  }

  test::TFakeHome Home;
  std::unique_ptr<TShellSession> Session;
  THeadlessMessageBoxes* Boxes = nullptr;
  std::string Library;
};

TEST_F(ClipAndMailTest, ClipNameComesFromTheSelectedText) {
  // EndPar and EndOffset say where the selection ends; it starts at the very beginning of the
  // text.
  struct TCase {
    const char* Name;
    std::u16string Text;
    int32_t EndPar, EndOffset;
    std::u16string Suggestion;
  };
  // In the third case the text has 11 characters and each one not allowed in a name turns into a
  // blank. The question mark and the quote after it therefore leave two blanks before the e, while
  // the blank from the closing quote is trimmed off. The first case also loses its full stop, and
  // the last is cut from 60 characters to 50.
  const std::vector<TCase> cases = {
      {"heading with full stop", u"Chapter One.\nBody", 1, 2, u"Chapter One"},
      {"only the first paragraph", u"Intro\nMore text", 1, 4, u"Intro"},
      {"characters that cannot stand in names", u"a/b:c*d?\"e\"", 0, 11, u"a b c d  e"},
      {"only blanks", u"     \nx", 0, 5, u""},
      {"cut to fifty", std::u16string(60, u'w'), 0, 60, std::u16string(50, u'w')},
  };
  for (const TCase& test : cases) {
    SCOPED_TRACE(test.Name);
    TDoc& doc = NewDocumentWith(test.Text);
    // The end is passed as offset first and paragraph second, the reverse of their order in TCase.
    // Swapping them would select a different stretch without a compile error, as both are
    // integers.
    SetSelection(doc, 0, 0, SelectFlag::NoUiRefresh, test.EndOffset, test.EndPar);
    EXPECT_EQ(SuggestClipName(doc), test.Suggestion);
  }
}

TEST_F(ClipAndMailTest, ClipsStayInsideTheLibraryAndAreWritten) {
  const String library = GetOptionsHolder().ClipLib.Folder;
  struct TCase {
    String File;
    std::optional<String> Subfolder;
  };
  // An empty subfolder means the library itself, while nullopt means outside it. Two of the
  // refused paths begin with the library's path as plain text: one leaves it again through "..",
  // the other is in a neighbouring folder whose name only continues with " 2". A bare prefix
  // comparison would accept both.
  const std::vector<TCase> subfolders = {
      {library + u"/a.rtf", u""},
      {library + u"/Letters/Old/a.rtf", u"Letters/Old"},
      {library + u"/../a.rtf", std::nullopt},
      {library + u" 2/a.rtf", std::nullopt},
      {u"/tmp/a.rtf", std::nullopt},
  };
  for (const TCase& test : subfolders) EXPECT_EQ(ClipSubfolderOf(test.File, library), test.Subfolder);

  TDoc& doc = NewDocumentWith(u"Greeting words.\nSecond");
  // Offset 15 is just behind the full stop of "Greeting words.", so the second paragraph stays out
  // of the clip.
  SetSelection(doc, 0, 0, SelectFlag::NoUiRefresh, 15, 0);
  fs::create_directories(Library + "/Letters");
  std::vector<TClipSaveRequest> asked;
  // The scripted dialog first answers with a path outside the library, then with one in a
  // subfolder of it.
  std::vector<String> answers = {u"/tmp/outside.rtf", library + u"/Letters/Greeting words.rtf"};
  const bool added = AddTextClipToLibrary(doc, [&](const TClipSaveRequest& request) -> std::optional<TClipSaveAnswer> {
    asked.push_back(request);
    // When the answers run out the dialog counts as cancelled, so a name refused by mistake ends
    // the test with a failure and not in an endless loop. asked already holds the current request
    // here, which is why the answer is taken at size minus 1.
    if (asked.size() > answers.size()) return std::nullopt;
    return TClipSaveAnswer{answers[asked.size() - 1], request.Format};
  });
  ASSERT_TRUE(added);
  // The name outside the library was refused with its message, and the dialog came back.
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(asked[0].ProposedName, u"Greeting words.rtf");
  EXPECT_EQ(asked[0].Folder, library + u"/");
  ASSERT_EQ(Boxes->Shown.size(), 1u);
  EXPECT_NE(Boxes->Shown[0].Text.find("Clips must be saved to the"), std::string::npos);
  // The refused answer must not have left a file behind.
  EXPECT_FALSE(fs::exists("/tmp/outside.rtf"));
  // The test itself made only Letters; these two folders come from the program.
  EXPECT_TRUE(fs::is_directory(Library + "/Images"));
  EXPECT_TRUE(fs::is_directory(Library + "/Tables"));
  // The clip holds the selection only.
  const std::string clip = ReadBytes(Library + "/Letters/Greeting words.rtf");
  // rfind with position 0 can match only at the start, so this checks that the file begins as RTF.
  EXPECT_EQ(clip.rfind("{\\rtf", 0), 0u);
  EXPECT_NE(clip.find("Greeting words."), std::string::npos);
  EXPECT_EQ(clip.find("Second"), std::string::npos);
  // The folder is remembered relative to the library and without slashes at its ends, the clip by
  // its full path.
  EXPECT_EQ(GetOptionsHolder().ClipLib.AddTextClip_RecentFolder, u"Letters");
  EXPECT_EQ(GetOptionsHolder().ClipLib.RecentClip, library + u"/Letters/Greeting words.rtf");

  // Blank text: the first free "Clip n" in the folder used last.
  std::ofstream(Library + "/Letters/Clip 1.rtf") << "{\\rtf1}";
  SetSelection(doc, 0, 0, SelectFlag::NoUiRefresh, 0, 0);
  asked.clear();
  answers.clear();
  // The cancelled dialog makes the call return false. The request recorded before that shows what
  // would have been proposed.
  EXPECT_FALSE(AddTextClipToLibrary(doc, [&](const TClipSaveRequest& request) -> std::optional<TClipSaveAnswer> {
    asked.push_back(request);
    return std::nullopt;
  }));
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].Folder, library + u"/Letters/");
  EXPECT_EQ(asked[0].ProposedName, u"Clip 2.rtf");
}

TEST_F(ClipAndMailTest, MailAttachesSavedFilesAsTheyAreAndModifiedOnesAsFreshCopies) {
  const String saved = test::PrivateFixtureCopy("data/rtf/small_text.rtf");
  ASSERT_TRUE(GetDocDispatcher()->OpenDocument(saved));
  TDoc& unchanged = *GetActiveDoc();
  // This makes another document the active one, so the reference to the opened file had to be
  // taken first.
  TDoc& untitled = NewDocumentWith(u"Fresh text");
  std::vector<std::string> attached;
  MailLauncher() = [&](const String& program, const std::vector<String>& arguments) {
    EXPECT_EQ(program, u"xdg-email");
    // The arguments come in pairs with the path second, so the paths are at 1, 3 and so on; two
    // documents give two paths.
    for (size_t i = 1; i < arguments.size(); i += 2) attached.push_back(platform::Utf16ToUtf8(arguments[i]));
    return true;
  };
  std::vector<TMailFile> prepared;
  // The preparation is first tried by itself, which shows the paths and the Temporary marks that
  // the sending call below does not return.
  ASSERT_TRUE(PrepareMailFiles({&unchanged, &untitled}, prepared));
  ASSERT_EQ(prepared.size(), 2u);
  EXPECT_EQ(prepared[0].Path, saved);
  EXPECT_FALSE(prepared[0].Temporary);
  EXPECT_TRUE(prepared[1].Temporary);
  // Only entries marked Temporary are deleted. The saved document is listed under its own path, so
  // removing every listed file would delete the user's original.
  DeleteTemporaryCopies(prepared);
  EXPECT_FALSE(fs::exists(platform::Utf16ToUtf8(prepared[1].Path)));
  EXPECT_TRUE(fs::exists(platform::Utf16ToUtf8(saved)));

  ASSERT_TRUE(SendDocumentsByMail({&unchanged, &untitled}));
  ASSERT_EQ(attached.size(), 2u);
  // The attachments are read after the sending call has returned, so the files named to the mail
  // helper must outlive that call.
  EXPECT_EQ(ReadBytes(attached[0]), ReadBytes(platform::Utf16ToUtf8(saved)));
  EXPECT_NE(ReadBytes(attached[1]).find("Fresh text"), std::string::npos);
}

TEST_F(ClipAndMailTest, DocumentsZippedForMailAreReadBackByUnzip) {
  const String saved = test::PrivateFixtureCopy("data/rtf/small_text.rtf");
  ASSERT_TRUE(GetDocDispatcher()->OpenDocument(saved));
  TDoc& unchanged = *GetActiveDoc();
  TDoc& untitled = NewDocumentWith(u"Zipped words");
  std::string zipCopy;
  MailLauncher() = [&](const String&, const std::vector<String>& arguments) {
    // One archive is attached however many documents are sent, hence exactly two arguments. With
    // another number zipCopy stays empty and the name check below fails.
    if (arguments.size() == 2) zipCopy = platform::Utf16ToUtf8(arguments[1]);
    return true;
  };
  ASSERT_TRUE(SendDocumentsByMailZipped({&unchanged, &untitled}));
  ASSERT_EQ(fs::path(zipCopy).filename(), "Documents.zip");
  // The zip made for the mail is gone; the mail helper's own copy stays.
  EXPECT_FALSE(fs::exists(fs::path(platform::Utf16ToUtf8(GetTempFolder())) / "Documents.zip"));
  std::string listing, first, second;
  // The path is put in single quotes for the shell. The listing has one name per line in the order
  // in which the documents were passed, without folders.
  ASSERT_EQ(test::RunTool("unzip -Z1 '" + zipCopy + "'", &listing), 0) << listing;
  EXPECT_EQ(listing, "small_text.rtf\n" + platform::Utf16ToUtf8(platform::NamePart(untitled.FileName)) + "\n");
  ASSERT_EQ(test::RunTool("unzip -p '" + zipCopy + "' small_text.rtf", &first), 0);
  // The unmodified document has to come out of the archive byte for byte, while the untitled one
  // is only searched for its words.
  EXPECT_EQ(first, ReadBytes(platform::Utf16ToUtf8(saved)));
  ASSERT_EQ(test::RunTool("unzip -p '" + zipCopy + "' '" + platform::Utf16ToUtf8(platform::NamePart(untitled.FileName)) + "'", &second), 0);
  EXPECT_NE(second.find("Zipped words"), std::string::npos);
}

TEST_F(ClipAndMailTest, DroppedFilesGoIntoTheDocumentAsOneUndoStep) {
  const String first = test::PrivateFixtureCopy("data/rtf/small_text.rtf");
  const String second = test::PrivateFixtureCopy("data/rtf/par_format.rtf");
  const String third = test::PrivateFixtureCopy("data/rtf/char_format.rtf");
  TDoc& doc = NewDocumentWith(u"Before ");
  // Paragraph breaks are read as blanks, which lets the whole document be compared as one string.
  // The last paragraph's end counts too, hence the blank that closes the expected text.
  auto text = [&] { return GetFullRangeText(doc, GetWholeDocumentRange(doc), SpanTextFlag::BreaksAsSpaces); };
  const String original = text();

  // Links: one per file, a paragraph break between two, the selection left alone.
  SetSelection(doc, 0, 0, SelectFlag::NoUiRefresh, 7, 0);
  // The name made of blanks is passed over: three usable names give three links and two breaks
  // between them, so three paragraphs. The selected "Before " is still there afterwards.
  InsertDroppedFileLinks(doc, {first, u"  ", second, third});
  EXPECT_EQ(doc.MainParagraphCount(), 3);
  EXPECT_EQ(text(), u"Before " + first + u" " + second + u" " + third + u" ");
  // A single step has to take back all the links and breaks together.
  UndoStep(doc, true);
  EXPECT_EQ(text(), original);

  // Contents: both files' text at the caret, and one Undo takes both out again.
  const fs::path shortcut = fs::path(platform::Utf16ToUtf8(GetTempFolder())) / "Caf\xC3\xA9 page.url";
  // The accented letter is written as two UTF-8 bytes both in the file's name and in its address,
  // so reading either as single-byte text would garble it.
  std::ofstream(shortcut) << "[InternetShortcut]\r\nURL=https://example.org/caf\xC3\xA9\r\n";
  InsertDroppedFileContents(doc, {first, second, platform::Utf8ToUtf16(shortcut.string())});
  EXPECT_NE(text().find(u"Fifty thin lilies fill little tilted lofts."), String::npos);
  EXPECT_NE(text().find(u"Justified single"), String::npos);
  // The shortcut gives its address, not its lines; the accented letter survives.
  EXPECT_NE(text().find(u"https://example.org/caf\u00e9"), String::npos) << platform::Utf16ToUtf8(text());
  EXPECT_EQ(text().find(u"InternetShortcut"), String::npos);
  UndoStep(doc, true);
  EXPECT_EQ(text(), original);
}

TEST_F(ClipAndMailTest, DroppedFilesOpenInOrderUntilTheLimit) {
  const String first = test::PrivateFixtureCopy("data/rtf/small_text.rtf");
  const String second = test::PrivateFixtureCopy("data/rtf/par_format.rtf");
  const String third = test::PrivateFixtureCopy("data/rtf/char_format.rtf");
  // Blanks around a name are cut off, and names that are empty or blank are dropped without
  // changing the order of the rest.
  EXPECT_EQ(DroppedFileNames({u"  " + first + u" ", u"", u" \t", second}), (std::vector<String>{first, second}));
  // The count is right only if the session starts without an open document. With the limit of 100
  // named in the message, 98 are made here and two more fit.
  for (int i = 0; i < kMaxOpenDocuments - 2; ++i) ASSERT_TRUE(GetDocDispatcher()->NewDocument({}, 0, 0));
  // Two places are left: the third file is not opened, and the user hears why once.
  EXPECT_EQ(OpenDroppedFiles(*GetDocDispatcher(), {first, u" ", second, third}), 2);
  const auto& documents = GetDocDispatcher()->Documents();
  ASSERT_EQ(documents.size(), static_cast<size_t>(kMaxOpenDocuments));
  // The opened files are at the end of the list in the order in which they were dropped.
  EXPECT_EQ(documents[documents.size() - 2]->FileName, first);
  EXPECT_EQ(documents.back()->FileName, second);
  EXPECT_EQ(FindOpenDocument(third, true), nullptr);
  ASSERT_EQ(Boxes->Shown.size(), 1u);
  EXPECT_NE(Boxes->Shown[0].Text.find("No more than 100 documents"), std::string::npos) << Boxes->Shown[0].Text;
}

}  // namespace
}  // namespace qlx

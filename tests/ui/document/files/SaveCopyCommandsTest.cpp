// Save Copy As, Save As Template and Save Selection As inside the program's own start-up
// (headless), with the save dialog answered by a script: each file is read back by the
// loader and compared with what was meant to be written, while the document keeps its own
// name, file and unsaved state; names the commands must refuse make the dialog come back.
// The name a new document gets from its first sentence, and the commands' wiring.
#include "ui/document/files/SaveCopyCommands.h"

#include "engine/model/document/Doc.h"
#include "engine/model/document/DocumentLoading.h"
#include "engine/model/paragraphs/Par.h"
#include "engine/operations/undo/ObjectSubOperations.h"
#include "engine/operations/undo/Operation.h"
#include "engine/operations/undo/OperationDispatcher.h"
#include "engine/operations/selection/SelectionModel.h"
#include "engine/operations/text/Typing.h"
#include "foundation/environment/DocTemplates.h"
#include "foundation/environment/FileTypes.h"
#include "foundation/forms/MessageDialogs.h"
#include "foundation/settings/OptionRecords.h"
#include "foundation/settings/OptionsHolder.h"
#include "platform/Files.h"
#include "platform/Paths.h"
#include "platform/Unicode.h"
#include "tests/support/FakeHome.h"
#include "tests/support/TestEnvironment.h"
#include "tests/ui/support/ShellTestSupport.h"
#include "ui/document/clipboard/ClipLibrary.h"
#include "ui/document/files/DocDispatcher.h"
#include "ui/commands/CommandManager.h"
#include "ui/shell/startup/ShellStartup.h"
#include "tests/support/ScriptedBoxes.h"
#include "tests/support/PlainTextSamples.h"

#include <gtest/gtest.h>

#include <memory>

namespace qlx {
namespace {

// Reads a written file back through the document loader. The format is left to detection, so a
// test learns what was really written without telling the loader what to expect. Returns null when
// loading fails, and the file is closed before the document is handed over.
std::unique_ptr<TDoc> LoadWritten(const String& path) {
  auto doc = NewDoc();
  doc->SetModeFlag(DocMode::CompleteDocument, true);
  doc->SetModeFlag(DocMode::CopyLockedFile, true);
  TDocOpeningOptions opening;
  opening.FileName = path;
  opening.Format = kFormatDetect;
  if (!doc->LoadDocument(opening)) return nullptr;
  doc->File.Close();
  return doc;
}

// Test fixture that stands in for the user at the save dialog. Answer() queues replies, the runner
// installed in SetUp hands them out in order, and each request the commands make is kept in
// Requests for the tests to inspect.
class SaveCopyCommandsTest : public testing::Test {
 protected:
  void SetUp() override {
    Session = test::StartTestShell({u"-dss"});
    Boxes = test::InstallHeadlessBoxes();
    // The runner captures this, so it must not outlive the fixture. The previous runner is kept in
    // Before for TearDown to put back.
    Before = SetSaveAsDialogRunner([this](const TSaveAsRequest& request) {
      Requests.push_back(request);
      TSaveAsAnswer answer;
      // With no scripted reply left, a default-made answer goes back; front() on an empty vector
      // would be undefined.
      if (Answers.empty()) return answer;
      answer = Answers.front();
      Answers.erase(Answers.begin());
      return answer;
    });
    Folder = platform::Utf8ToUtf16(test::MakeScratchFolder());
  }
  void TearDown() override {
    // Restored before the session stops, since the installed runner refers to this fixture's
    // members.
    SetSaveAsDialogRunner(std::move(Before));
    test::StopTestShell(std::move(Session));
  }

  // The fixture as the program opens it, with one typed word, so it has unsaved changes.
  TDoc& OpenEdited() {
    const String file = test::PrivateFixtureCopy("data/rtf/small_text.rtf");
    EXPECT_TRUE(GetDocDispatcher()->OpenDocument(file));
    TDoc& doc = *GetActiveDoc();
    TTypeTextArgs typing;
    // Seven characters with the space, so the fixture's own first words begin at offset 7 of
    // paragraph 0. The selection offsets in the tests below count on this.
    typing.Text = u"Copied ";
    EXPECT_TRUE(PerformOperation(doc, OpCode::TypeText, typing));
    return doc;
  }
  // Queues one accepted dialog reply. The dialog reports a filter index and not a format, so the
  // format is translated first.
  void Answer(const String& name, int32_t format) {
    TSaveAsAnswer answer;
    answer.Accepted = true;
    answer.FileName = name;
    answer.FilterIndex = SaveFilterIndexOfFormat(format);
    Answers.push_back(answer);
  }

  // Declared first, so it is constructed before the other members and destroyed after them.
  test::TFakeHome Home;
  std::unique_ptr<TShellSession> Session;
  THeadlessMessageBoxes* Boxes = nullptr;
  TSaveAsDialogRunner Before;
  std::vector<TSaveAsRequest> Requests;
  std::vector<TSaveAsAnswer> Answers;
  String Folder;
};

TEST_F(SaveCopyCommandsTest, SaveCopyAsWritesEachFormatAndLeavesTheDocumentAsItWas) {
  TDoc& doc = OpenEdited();
  const String ownName = doc.FileName;
  // Taken from disk after the typing and before any copy is saved, so a later match proves that
  // saving a copy did not write the document's own file.
  const std::string ownBytes = platform::ReadWholeFile(ownName).value_or("");
  const std::vector<String> expected = test::TrimmedMainTexts(doc);
  // Thirteen characters: the seven of the typed word and space, then six of the fixture's text.
  // This confirms that the typing landed at the very start.
  ASSERT_EQ(expected.front().substr(0, 13), u"Copied If lit");
  for (const int32_t format : {kFormatRtf, kFormatDocx, kFormatDoc, kFormatTxt}) {
    SCOPED_TRACE(format);
    const String target = Folder + u"/copy" + String(DocumentExtension(format));
    Answer(target, format);
    // Assigned and not appended, so each round starts with exactly one reply even if the round
    // before asked nothing.
    Boxes->Script = {ModalResult::Yes};  // plain text: formatting may be lost
    ASSERT_EQ(SaveCopyAs(doc), TSaveResult::Saved);
    EXPECT_EQ(Requests.back().Title, kSaveCopyAsTitle);
    auto back = LoadWritten(target);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(test::TrimmedMainTexts(*back), expected);
    EXPECT_EQ(doc.FileName, ownName);
    EXPECT_EQ(doc.Format, kFormatRtf);
    // Must hold after each round: writing a copy does not count as saving the document.
    EXPECT_TRUE(doc.Modified());
    EXPECT_EQ(platform::ReadWholeFile(ownName).value_or(""), ownBytes);
  }
}

TEST_F(SaveCopyCommandsTest, CopyCommandsRefuseNamesTheyMustNotWriteAndAskAgain) {
  TDoc& doc = OpenEdited();
  const std::string ownBytes = platform::ReadWholeFile(doc.FileName).value_or("");
  // The accepted template name is appended to this without a separator, so the folder is relied on
  // to end with one.
  const String templates = GetTemplatesFolder();
  const struct {
    const char* Name;
    // A plain function pointer lets both commands run through the same loop.
    TSaveResult (*Command)(TDoc&);
    String Refused;
    String Accepted;
  } cases[] = {
      // The document's own file would be replaced behind its back.
      {"copy over own file", &SaveCopyAs, doc.FileName, Folder + u"/fine.rtf"},
      // Templates live only in the templates folder tree.
      {"template outside the folder", &SaveAsTemplate, Folder + u"/letter.rtf", templates + u"Letter.rtf"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    Requests.clear();
    Boxes->Shown.clear();
    // The refused name is queued before the accepted one, so a correct command shows the dialog
    // twice and one message in between, which the counts below check.
    Answer(c.Refused, kFormatRtf);
    Answer(c.Accepted, kFormatRtf);
    ASSERT_EQ(c.Command(doc), TSaveResult::Saved);
    EXPECT_EQ(Requests.size(), 2u);
    EXPECT_EQ(Boxes->Shown.size(), 1u);
    EXPECT_TRUE(platform::FileExists(c.Accepted));
    // In the first case the refused name is the document's own file, which rightly exists, so it
    // is exempted here and covered by the byte comparison that follows.
    EXPECT_FALSE(platform::FileExists(c.Refused) && c.Refused != doc.FileName);
    EXPECT_EQ(platform::ReadWholeFile(doc.FileName).value_or(""), ownBytes);
  }
  // Requests is cleared in each round, so its front is now the first dialog of the template case,
  // opened with a name inside the templates folder.
  EXPECT_EQ(Requests.front().Title, kSaveAsTemplateTitle);
  EXPECT_EQ(Requests.front().FileName.substr(0, templates.size()), templates);
}

TEST_F(SaveCopyCommandsTest, SaveSelectionAsWritesExactlyTheSelectedText) {
  TDoc& doc = OpenEdited();
  // Taken before any saving, because the written file gets a title from the selection and that
  // title must not reach the source document.
  const TDocProps ownProps = GetDocProps(doc);
  const struct {
    const char* Name;
    std::vector<std::array<int32_t, 4>> Ranges;  // start par, start offset, end par, end offset
    std::vector<String> Expected;
    int32_t Format;
    String Title;
  } cases[] = {
      {"within one paragraph", {{0, 7, 0, 27}}, {u"If little tiles fill"}, kFormatRtf, u"If little tiles fill"},
      {"across paragraphs, as DOCX",
       {{0, 41, 4, 17}},
       {u"till it fits, list it.", u"i  l  t  f  i  l  t  f  i  l  t  f  i  l  t  f  i  l  t  f",
        u"i  l  t  f  i  l  t  f  i  l  t  f  i  l  t  f  i  l  t  f", u"i  l  t  f  i  l  t  f  i  l  t  f",
        u"Fifty thin lilies"},
       kFormatDocx,
       u"till it fits, list it"},
      {"two ranges", {{0, 7, 0, 16}, {4, 0, 4, 5}}, {u"If little", u"Fifty"}, kFormatRtf, u"If little"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // SetSelection takes the end offset before the end paragraph, hence index 3 before index 2.
    // For {0, 7, 0, 27} it selects 27 - 7 = 20 characters, "If little tiles fill".
    SetSelection(doc, c.Ranges[0][0], c.Ranges[0][1], SelectFlag::ForgetOld, c.Ranges[0][3], c.Ranges[0][2]);
    // The first range replaced the old selection; the others are added to it.
    for (size_t i = 1; i < c.Ranges.size(); ++i) {
      const auto& r = c.Ranges[i];
      TDocRange range;
      range.Start = {r[0], r[1]};
      range.End = {r[2], r[3]};
      doc.Selection().AppendRange(range);
    }
    // Guards the case itself: if the ranges had been merged or dropped, the text comparison would
    // test something else.
    ASSERT_EQ(doc.Selection().GetCount(), static_cast<int32_t>(c.Ranges.size()));
    const String target = Folder + u"/selection" + String(DocumentExtension(c.Format));
    Answer(target, c.Format);
    ASSERT_EQ(SaveSelectionAs(doc), TSaveResult::Saved);
    EXPECT_EQ(Requests.back().Title, kSaveSelectionAsTitle);
    auto back = LoadWritten(target);
    ASSERT_NE(back, nullptr);
    // Separate ranges come back as separate paragraphs: "If little" and "Fifty" in the last case.
    EXPECT_EQ(test::TrimmedMainTexts(*back), c.Expected);
    // The title follows the first selected sentence without its full stop, as the second case
    // shows.
    EXPECT_EQ(back->Title, c.Title);
    // The format chosen is proposed next time; the document keeps its own properties.
    EXPECT_EQ(GeneralOptions().SaveSelAsFmt, c.Format);
    EXPECT_EQ(GetDocProps(doc).Texts, ownProps.Texts);
    EXPECT_TRUE(doc.Modified());
  }
}

TEST_F(SaveCopyCommandsTest, SuggestedNameComesFromTheFirstSentence) {
  // A sentence ends at its mark, so "Hello world!" gives "Hello world". An empty first paragraph
  // is passed over; in "A/B: c?" the slash and the colon each become a space, leaving two before
  // the c. Text of spaces alone keeps the given name, and 150 letters are cut to 100.
  const struct {
    std::vector<String> Paragraphs;
    String Expected;
  } cases[] = {
      {{u"Hello world! And more."}, u"/d/Hello world.rtf"},
      {{u"", u"A/B: c?"}, u"/d/A B  c.rtf"},
      {{u"   "}, u"/d/Doc01.rtf"},
      {{String(150, u'w')}, u"/d/" + String(100, u'w') + u".rtf"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(platform::Utf16ToUtf8(c.Expected));
    auto doc = NewDoc();
    for (size_t i = 0; i < c.Paragraphs.size(); ++i) {
      TTypeTextArgs typing;
      // A carriage return ends each paragraph except the last, so no extra empty paragraph is
      // typed.
      typing.Text = c.Paragraphs[i] + (i + 1 < c.Paragraphs.size() ? u"\r" : u"");
      if (!typing.Text.empty()) PerformOperation(*doc, OpCode::TypeText, typing);
    }
    EXPECT_EQ(SuggestFileNameFromText(*doc, u"/d/Doc01.rtf"), c.Expected);
  }
}

TEST_F(SaveCopyCommandsTest, SelectionCommandsRunThroughTheCommandManager) {
  TDoc& doc = OpenEdited();
  TCommandManager& commands = *GetCommandManager();
  ClearSelection(doc, 0);
  // 3680 saves the selection to a file and 5250 puts it into the clip library, as the dialog
  // titles below show. Both need a selection, while the next two commands stay enabled without
  // one.
  EXPECT_FALSE(commands.IsEnabled(3680));
  EXPECT_FALSE(commands.IsEnabled(5250));
  EXPECT_TRUE(commands.IsEnabled(203));
  EXPECT_TRUE(commands.IsEnabled(205));
  // Offsets 7 to 16 of paragraph 0 cover the nine characters of "If little".
  SetSelection(doc, 0, 7, SelectFlag::ForgetOld, 16, 0);
  ASSERT_TRUE(commands.IsEnabled(3680));
  ASSERT_TRUE(commands.IsEnabled(5250));
  const String selectionFile = Folder + u"/via-command.rtf";
  Answer(selectionFile, kFormatRtf);
  ExecuteCommand(3680);
  ASSERT_FALSE(Requests.empty());
  EXPECT_EQ(Requests.back().Title, kSaveSelectionAsTitle);
  auto back = LoadWritten(selectionFile);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(test::TrimmedMainTexts(*back), std::vector<String>{u"If little"});

  // The clip goes into the clip library under the selected words.
  const String library = platform::ExcludeTrailingSeparator(GetOptionsHolder().ClipLib.Folder);
  // With an empty folder the expected clip path would fall at the file system root.
  ASSERT_FALSE(library.empty());
  TSaveAsAnswer accept;
  accept.Accepted = true;
  Answers.clear();
  // This runner accepts whatever the command proposes, so the checks below test the proposed
  // folder and name themselves. It holds accept by reference, which must therefore outlive each
  // dialog shown through it.
  SetSaveAsDialogRunner([&](const TSaveAsRequest& request) {
    Requests.push_back(request);
    accept.FileName = request.FileName;
    accept.FilterIndex = request.FilterIndex;
    return accept;
  });
  ExecuteCommand(5250);
  EXPECT_EQ(Requests.back().Title, kClipLibraryTitle);
  EXPECT_EQ(Requests.back().FileName, library + u"/If little.rtf");
  auto clip = LoadWritten(library + u"/If little.rtf");
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(test::TrimmedMainTexts(*clip), std::vector<String>{u"If little"});
}

}  // namespace
}  // namespace qlx

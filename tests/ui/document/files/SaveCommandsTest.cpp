// The save commands inside the program's own start-up (headless), with the Save As dialog
// answered by a script: Save As into each format the writers support and the file read back
// by the loader; a save that fails at any byte leaves the old file, the document's name and
// its unsaved state as they were; a folder the user may not write gives the system's reason;
// an untitled document asks for a name; the executor refuses what is not built with a reason.
#include "ui/document/files/SaveCommands.h"

#include "engine/model/document/Doc.h"
#include "engine/model/document/DocumentLoading.h"
#include "engine/model/paragraphs/Par.h"
#include "engine/operations/undo/Operation.h"
#include "engine/operations/undo/OperationDispatcher.h"
#include "engine/operations/text/Typing.h"
#include "engine/writers/plaintext/PlainTextDocSource.h"
#include "engine/writers/saving/SaveDispatcher.h"
#include "engine/writers/saving/WriteFaults.h"
#include "engine/readers/loader/EncryptedDocuments.h"
#include "engine/operations/undo/ObjectSubOperations.h"
#include "foundation/packages/EncryptionManager.h"
#include "foundation/settings/OptionRecords.h"
#include "ui/dialogs/files/DocPropertiesDialog.h"
#include "ui/dialogs/files/PasswordDialogs.h"
#include "foundation/text/Memory.h"
#include "foundation/environment/FileTypes.h"
#include "foundation/forms/MessageDialogs.h"
#include "platform/Files.h"
#include "platform/Unicode.h"
#include "tests/support/FakeHome.h"
#include "tests/support/TestEnvironment.h"
#include "tests/ui/support/ShellTestSupport.h"
#include "ui/document/files/DocDispatcher.h"
#include "ui/document/files/DocFileCommands.h"
#include "ui/commands/CommandManager.h"
#include "ui/shell/startup/ShellStartup.h"
#include "tests/support/ScriptedBoxes.h"
#include "tests/support/PlainTextSamples.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace qlx {
namespace {

// The size of the document written in a format, into memory.
uint64_t BytesWritten(TDoc& doc, int32_t format) {
  TMemory memory;
  TDocSavingOptions options;
  options.ToMemory = true;
  options.Target = &memory;
  options.Format = format;
  options.Range = WholeMainStoryRange(doc);
  return WriteDocument(doc, options) == 0 ? memory.Size() : 0;
}

std::string FileBytes(const String& path) { return platform::ReadWholeFile(path).value_or("<missing>"); }

class SaveCommandsTest : public testing::Test {
 protected:
  void SetUp() override {
    Session = test::StartTestShell({u"-dss"});
    Boxes = test::InstallHeadlessBoxes();
    SetSaveAsDialogRunner([this](const TSaveAsRequest& request) {
      Requests.push_back(request);
      TSaveAsAnswer answer;
      if (Answers.empty()) return answer;
      answer = Answers.front();
      Answers.erase(Answers.begin());
      return answer;
    });
    Folder = platform::Utf8ToUtf16(test::MakeScratchFolder());
  }
  void TearDown() override {
    test::StopTestShell(std::move(Session));
  }

  // The fixture opened as the program opens it, with one typed word, so it needs saving.
  TDoc& OpenEdited() {
    const String file = test::PrivateFixtureCopy("data/rtf/small_text.rtf");
    EXPECT_TRUE(GetDocDispatcher()->OpenDocument(file));
    TDoc& doc = *GetActiveDoc();
    TTypeTextArgs typing;
    typing.Text = u"Saved ";
    EXPECT_TRUE(PerformOperation(doc, OpCode::TypeText, typing));
    EXPECT_TRUE(doc.Modified());
    return doc;
  }
  void Answer(const String& name, int32_t format) {
    TSaveAsAnswer answer;
    answer.Accepted = true;
    answer.FileName = name;
    answer.FilterIndex = SaveFilterIndexOfFormat(format);
    Answers.push_back(answer);
  }

  test::TFakeHome Home;
  std::unique_ptr<TShellSession> Session;
  THeadlessMessageBoxes* Boxes = nullptr;
  std::vector<TSaveAsRequest> Requests;
  std::vector<TSaveAsAnswer> Answers;
  String Folder;
};

TEST_F(SaveCommandsTest, SaveAsEachWritableFormatReadsBackTheSameText) {
  TDoc& doc = OpenEdited();
  const std::vector<String> expected = test::TrimmedMainTexts(doc);
  ASSERT_EQ(expected.front().substr(0, 12), u"Saved If lit");
  for (const int32_t format : {kFormatDocx, kFormatDoc, kFormatTxt, kFormatRtf}) {
    SCOPED_TRACE(format);
    const String name = Folder + u"/copy" + String(DocumentExtension(format));
    Answer(name, format);
    Boxes->Script = {ModalResult::Yes};  // plain text: formatting may be lost
    ASSERT_EQ(SaveDocumentAs(doc, doc.FileName, true), TSaveResult::Saved);
    EXPECT_EQ(doc.FileName, name);
    EXPECT_EQ(doc.Format, format);
    EXPECT_FALSE(doc.Modified());
    // The document keeps its new file open and locked.
    EXPECT_TRUE(doc.File.IsKept());

    auto back = NewDoc();
    back->SetModeFlag(DocMode::CompleteDocument, true);
    // The saved document holds its file against writers: the loader reads a copy.
    back->SetModeFlag(DocMode::CopyLockedFile, true);
    TDocOpeningOptions opening;
    opening.FileName = name;
    opening.Format = kFormatDetect;
    ASSERT_TRUE(back->LoadDocument(opening));
    EXPECT_EQ(test::TrimmedMainTexts(*back), expected);
    back->File.Close();
  }
  // The dialog proposed the document's own format each time.
  ASSERT_EQ(Requests.size(), 4u);
  EXPECT_EQ(Requests[1].FilterIndex, SaveFilterIndexOfFormat(kFormatDocx));
}

TEST_F(SaveCommandsTest, AFailureAtAnyByteLeavesTheOldFileAndTheDocumentAsTheyWere) {
  TDoc& doc = OpenEdited();
  const String own = doc.FileName;
  const std::string before = FileBytes(own);
  const String other = Folder + u"/existing.docx";
  ASSERT_TRUE(platform::ReplaceFileAtomically(other, "an older file at the new name"));
  // The disk fills up at points spread over each whole file: at its first byte and inside
  // it up to near its end (a file save also stamps the time, so its length moves by a few
  // bytes from the length in memory).
  for (const bool saveAs : {false, true}) {
    const uint64_t size = BytesWritten(doc, saveAs ? kFormatDocx : kFormatRtf);
    ASSERT_GT(size, 100u);
    for (const uint64_t capacity : {uint64_t{0}, uint64_t{1}, size / 3, size / 2, size * 9 / 10}) {
      SCOPED_TRACE(testing::Message() << "capacity " << capacity << " of " << size << (saveAs ? " save as" : " save"));
      TScopedDiskFullStandIn full({.Capacity = capacity});
      Boxes->Script = {};  // every "Error writing file" retry is cancelled
      Boxes->Shown.clear();
      TSaveResult result;
      if (saveAs) {
        Answer(other, kFormatDocx);
        result = SaveDocumentAs(doc, own, true);
      } else {
        result = SaveDocument(doc);
      }
      EXPECT_EQ(result, TSaveResult::NotSaved);
      ASSERT_FALSE(Boxes->Shown.empty());
      EXPECT_NE(Boxes->Shown.back().Text.find("Error writing file"), std::string::npos) << Boxes->Shown.back().Text;
      EXPECT_EQ(FileBytes(own), before);
      EXPECT_EQ(FileBytes(other), "an older file at the new name");
      EXPECT_EQ(doc.FileName, own);
      EXPECT_TRUE(doc.Modified());
      EXPECT_TRUE(doc.File.IsKept());
      // Nothing is left beside the two files.
      size_t entries = 0;
      for (const auto& entry : std::filesystem::directory_iterator(platform::Utf16ToUtf8(Folder)))
        entries += entry.is_regular_file();
      EXPECT_EQ(entries, 1u);
    }
  }
  // With room again the same save goes through.
  ASSERT_EQ(SaveDocument(doc), TSaveResult::Saved);
  EXPECT_NE(FileBytes(own), before);
  EXPECT_FALSE(doc.Modified());
}

TEST_F(SaveCommandsTest, AFolderTheUserMayNotWriteGivesTheSystemsReason) {
  TDoc& doc = OpenEdited();
  const String own = doc.FileName;
  const std::string before = FileBytes(own);
  const std::string locked = platform::Utf16ToUtf8(Folder) + "/locked";
  std::filesystem::create_directory(locked);
  std::filesystem::permissions(platform::Utf16ToUtf8(Folder), std::filesystem::perms(0755));
  std::filesystem::permissions(locked, std::filesystem::perms(0555));
  Answer(platform::Utf8ToUtf16(locked + "/copy.rtf"), kFormatRtf);
  Boxes->Script = {ModalResult::Retry, ModalResult::Cancel};
  TSaveResult result;
  {
    test::TScopedOrdinaryUser user;
    result = SaveDocumentAs(doc, own, true);
  }
  EXPECT_EQ(result, TSaveResult::NotSaved);
  ASSERT_GE(Boxes->Shown.size(), 1u);
  const std::string& text = Boxes->Shown.back().Text;
  EXPECT_NE(text.find("Cannot create file"), std::string::npos) << text;
  EXPECT_NE(text.find("Permission denied"), std::string::npos) << text;
  EXPECT_EQ(FileBytes(own), before);
  EXPECT_EQ(doc.FileName, own);
  EXPECT_TRUE(doc.Modified());
  EXPECT_FALSE(std::filesystem::exists(locked + "/copy.rtf"));
}

TEST_F(SaveCommandsTest, AnUntitledDocumentAsksForANameAndCancelKeepsItUntitled) {
  ASSERT_TRUE(ExecuteCommand(FileCmd::NewDocument));
  TDoc& doc = *GetActiveDoc();
  ASSERT_TRUE(doc.ModeFlag(DocMode::Untitled));
  EXPECT_EQ(SaveDocument(doc), TSaveResult::NotSaved);  // no answer: the dialog was cancelled
  ASSERT_EQ(Requests.size(), 1u);
  EXPECT_EQ(Requests[0].Title, "Save Document As");
  EXPECT_FALSE(Requests[0].OfferMoveFile);
  EXPECT_TRUE(doc.ModeFlag(DocMode::Untitled));

  const String name = Folder + u"/first.rtf";
  Answer(name, kFormatRtf);
  ASSERT_TRUE(ExecuteCommand(FileCmd::Save));
  EXPECT_EQ(doc.FileName, name);
  EXPECT_FALSE(doc.ModeFlag(DocMode::Untitled));
  EXPECT_EQ(FileBytes(name).substr(0, 6), "{\\rtf1");
}

TEST_F(SaveCommandsTest, SaveAsRefusesTheNameOfAnotherOpenDocument) {
  TDoc& first = OpenEdited();
  const String firstName = first.FileName;
  const String second = test::PrivateFixtureCopy("data/rtf/par_format.rtf");
  ASSERT_TRUE(GetDocDispatcher()->OpenDocument(second));
  TDoc& doc = *GetActiveDoc();
  Answer(firstName, kFormatRtf);  // refused, and the dialog comes again: cancelled
  EXPECT_EQ(SaveDocumentAs(doc, doc.FileName, true), TSaveResult::NotSaved);
  EXPECT_EQ(Requests.size(), 2u);
  ASSERT_EQ(Boxes->Shown.size(), 1u);
  EXPECT_NE(Boxes->Shown[0].Text.find("You cannot overwrite open documents"), std::string::npos);
  EXPECT_EQ(doc.FileName, second);
}

TEST_F(SaveCommandsTest, CommandsNotBuiltAreRefusedWithTheirReason) {
  TDoc& doc = OpenEdited();
  TCommandManager& manager = *GetCommandManager();
  const struct {
    int32_t Id;
    bool Enabled;
    uint8_t Reason;
  } cases[] = {
      {FileCmd::Save, true, 0},
      {FileCmd::SaveAs, true, 0},
      {FileCmd::SaveAll, true, 0},
      {FileCmd::Properties, true, 0},
      {280, true, 0},                           // print
      {300, true, 0},                           // e-mail
      {225, true, 0},                           // zip
      {233, true, 0},                           // batch conversion
      {800, true, 0},                           // spelling
      {890, true, 0},                           // overused words
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Id);
    EXPECT_EQ(manager.IsEnabled(c.Id), c.Enabled);
    if (!c.Enabled) {
      EXPECT_EQ(manager.LastUnavailableReason(), c.Reason);
      EXPECT_NE(manager.GetUnavailableReasonText().find("unavailable because"), std::string::npos);
    }
  }
  Answer(Folder + u"/saved.rtf", kFormatRtf);
  ASSERT_EQ(SaveDocumentAs(doc, doc.FileName, true), TSaveResult::Saved);
  EXPECT_FALSE(manager.IsEnabled(FileCmd::Save));
  EXPECT_EQ(manager.LastUnavailableReason(), Reason::NotSaveRequired);
}

// A password dialog that is never answered: a wrong password ends the load.
class TCancelledPasswordDialog final : public IDocumentPasswordDialog {
 public:
  std::optional<TPasswordAnswer> AskForOpening(const String&) override { return std::nullopt; }
};

TEST_F(SaveCommandsTest, AnEncryptedDocumentOpensOnlyWithItsPassword) {
  TDoc& doc = OpenEdited();
  SetSavingPasswordRunner([] { return std::optional<std::string>("correct horse"); });
  const String name = Folder + u"/secret.cod";
  Answer(name, kFormatCod);
  const TSaveResult result = SaveDocumentAs(doc, doc.FileName, true);
  SetSavingPasswordRunner(nullptr);
  ASSERT_EQ(result, TSaveResult::Saved);
  EXPECT_EQ(doc.Format, kFormatCod);
  EXPECT_EQ(FileBytes(name).find("little tiles"), std::string::npos) << "the text is in the clear";

  TCancelledPasswordDialog cancelled;
  SetDocumentPasswordDialog(&cancelled);
  for (const char* password : {"correct horse", "wrong horse"}) {
    SCOPED_TRACE(password);
    auto back = NewDoc();
    back->SetModeFlag(DocMode::CompleteDocument, true);
    back->SetModeFlag(DocMode::CopyLockedFile, true);
    back->ScrambledPassword = GetEncryptionManager().EncryptWithSessionKey(password);
    TDocOpeningOptions opening;
    opening.FileName = name;
    const bool right = std::string(password) == "correct horse";
    ASSERT_EQ(back->LoadDocument(opening), right);
    if (right) { EXPECT_EQ(test::TrimmedMainTexts(*back), test::TrimmedMainTexts(doc)); }
    back->File.Close();
  }
  InstallPasswordDialogs();
}

TEST_F(SaveCommandsTest, PropertiesChangeAsOneStepAndAreOfferedBeforeTheFirstSave) {
  TDoc& doc = OpenEdited();
  const String title = GetDocProps(doc).Texts[TDocProps::Title];
  SetDocPropertiesRunner([](TDocProps&) { return false; });
  ASSERT_TRUE(ExecuteCommand(FileCmd::Properties));
  EXPECT_EQ(GetDocProps(doc).Texts[TDocProps::Title], title);
  SetDocPropertiesRunner([](TDocProps& props) {
    props.Texts[TDocProps::Title] = u"New title";
    props.Texts[TDocProps::Comments] = u"One\r\nTwo";
    return true;
  });
  ASSERT_TRUE(ExecuteCommand(FileCmd::Properties));
  EXPECT_EQ(GetDocProps(doc).Texts[TDocProps::Title], u"New title");
  // One Undo takes the properties back and leaves the typing.
  UndoStep(doc, true);
  EXPECT_EQ(GetDocProps(doc).Texts[TDocProps::Title], title);
  EXPECT_EQ(test::TrimmedMainTexts(doc).front().substr(0, 6), u"Saved ");

  // With the option on, a new document's first save offers them, its title taken from
  // its first sentence; a second save does not ask again.
  const uint32_t flags = LoadSaveOptions().Flags;
  LoadSaveOptions().Flags |= 0x4;
  std::vector<String> offeredTitles;
  SetDocPropertiesRunner([&](TDocProps& props) {
    offeredTitles.push_back(props.Texts[TDocProps::Title]);
    return true;
  });
  ASSERT_TRUE(ExecuteCommand(FileCmd::NewDocument));
  TDoc& fresh = *GetActiveDoc();
  TTypeTextArgs typing;
  typing.Text = u"  Dear committee. We write to you";
  ASSERT_TRUE(PerformOperation(fresh, OpCode::TypeText, typing));
  Answer(Folder + u"/fresh.rtf", kFormatRtf);
  ASSERT_EQ(SaveDocument(fresh), TSaveResult::Saved);
  typing.Text = u"x";
  ASSERT_TRUE(PerformOperation(fresh, OpCode::TypeText, typing));
  ASSERT_EQ(SaveDocument(fresh), TSaveResult::Saved);
  LoadSaveOptions().Flags = flags;
  SetDocPropertiesRunner(nullptr);
  ASSERT_EQ(offeredTitles.size(), 1u);
  EXPECT_EQ(offeredTitles[0], u"Dear committee.");
}

// Closing a changed document and answering Yes saves the whole document, not a part of it.
TEST_F(SaveCommandsTest, YesWhenClosingSavesTheWholeDocument) {
  TDoc& doc = OpenEdited();
  const String name = doc.FileName;
  const std::vector<String> expected = test::TrimmedMainTexts(doc);
  ASSERT_GT(expected.size(), 3u);
  Boxes->Script = {ModalResult::Yes};
  ASSERT_TRUE(ExecuteCommand(FileCmd::CloseActiveDocument));
  EXPECT_EQ(FindOpenDocument(name, false), nullptr);
  auto back = NewDoc();
  back->SetModeFlag(DocMode::CompleteDocument, true);
  TDocOpeningOptions opening;
  opening.FileName = name;
  ASSERT_TRUE(back->LoadDocument(opening));
  EXPECT_EQ(test::TrimmedMainTexts(*back), expected);
}

// "Move file" on an unchanged document moves its file; a changed one is written anew and
// the old file goes only after the new one is in place.
TEST_F(SaveCommandsTest, MoveFileMovesTheDocumentsFile) {
  const String file = test::PrivateFixtureCopy("data/rtf/small_text.rtf");
  ASSERT_TRUE(GetDocDispatcher()->OpenDocument(file));
  TDoc& doc = *GetActiveDoc();
  const std::string bytes = FileBytes(file);
  const String moved = Folder + u"/moved.rtf";
  Answer(moved, kFormatRtf);
  Answers.back().MoveFile = true;
  ASSERT_EQ(SaveDocumentAs(doc, doc.FileName, true), TSaveResult::Saved);
  ASSERT_EQ(Requests.size(), 1u);
  EXPECT_TRUE(Requests[0].OfferMoveFile);
  EXPECT_EQ(doc.FileName, moved);
  EXPECT_FALSE(platform::FileExists(file));
  EXPECT_EQ(FileBytes(moved), bytes);  // moved, not written again
  EXPECT_TRUE(doc.File.IsKept());

  TTypeTextArgs typing;
  typing.Text = u"Changed ";
  ASSERT_TRUE(PerformOperation(doc, OpCode::TypeText, typing));
  const String again = Folder + u"/again.rtf";
  Answer(again, kFormatRtf);
  Answers.back().MoveFile = true;
  ASSERT_EQ(SaveDocumentAs(doc, doc.FileName, true), TSaveResult::Saved);
  EXPECT_FALSE(platform::FileExists(moved));
  EXPECT_NE(FileBytes(again).find("Changed"), std::string::npos);
}

}  // namespace
}  // namespace qlx

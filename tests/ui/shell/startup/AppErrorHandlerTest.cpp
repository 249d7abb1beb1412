#include "ui/shell/startup/AppErrorHandler.h"

#include "engine/model/document/Doc.h"
#include "engine/model/paragraphs/Par.h"
#include "engine/writers/saving/SafeCopies.h"
#include "foundation/forms/MessageDialogs.h"
#include "platform/Application.h"
#include "platform/Files.h"
#include "platform/Unicode.h"
#include "tests/support/FakeHome.h"
#include "tests/support/TestEnvironment.h"
#include "tests/ui/support/ShellTestSupport.h"
#include "ui/document/files/DocDispatcher.h"
#include "ui/document/window/DocForm.h"
#include "ui/shell/window/MainForm.h"
#include "ui/shell/startup/ShellStartup.h"

#include "ui/document/files/SaveCommands.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace qlx {
namespace {

// The program's start-up (headless, scratch home) with two documents the user typed into,
// each with its own marker text, and the safe copies going to a scratch folder.
class AppErrorHandlerTest : public testing::Test {
 protected:
  void SetUp() override {
    SafeCopies = platform::Utf8ToUtf16(test::MakeScratchFolder());
    SetSafeCopyFolderForTesting(SafeCopies);
    Paths = {test::PrivateFixtureCopy("data/rtf/char_format.rtf"), test::PrivateFixtureCopy("data/rtf/small_text.rtf")};
    Session = test::StartTestShell({u"-dss", Paths[0], Paths[1]});
    auto boxes = std::make_unique<THeadlessMessageBoxes>();
    Boxes = boxes.get();
    OldBoxes = InstallMessageBoxBackend(std::move(boxes));
    ASSERT_EQ(Session->Documents->Documents().size(), 2u);
    const char16_t* markers[] = {u"QZX", u"JKW"};
    for (size_t i = 0; i < 2; ++i) {
      TDoc& doc = *Session->Documents->Documents()[i];
      for (const char16_t* c = markers[i]; *c; ++c) Session->Documents->FormOf(doc)->TypeChar(*c);
      ASSERT_TRUE(doc.Modified());
    }
  }
  void TearDown() override {
    TShellOptions options;
    options.OwnsToolkit = false;
    options.RestorePlacement = false;
    StopShell(std::move(Session), options);
    SetSafeCopyFolderForTesting({});
    test::ForgetShellStartup();
  }

  // The fault as an event handler meets it: thrown from a task the event loop runs.
  void InjectFault(std::function<void()> before) {
    platform::PostTask([before = std::move(before)] {
      if (before) before();
      throw std::runtime_error("Injected fault");
    });
    platform::ProcessPendingEvents();
  }

  // Every ".qad" file in the folder (held or not) by the document name it records.
  std::map<String, std::string> SafeCopiesOnDisk() const {
    std::map<String, std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(platform::Utf16ToUtf8(SafeCopies))) {
      if (entry.path().extension() != ".qad") continue;
      const String path = platform::Utf8ToUtf16(entry.path().string());
      found[SafeCopyOriginalName(path)] = platform::ReadWholeFile(path).value_or("");
    }
    return found;
  }

  test::TFakeHome Home;
  String SafeCopies;
  std::vector<String> Paths;
  std::unique_ptr<TShellSession> Session;
  THeadlessMessageBoxes* Boxes = nullptr;
  std::unique_ptr<IMessageBoxBackend> OldBoxes;
};

// A fault outside any document operation is only reported, but both modified documents are
// on disk first: each safe copy holds its own typed text and names its document.
TEST_F(AppErrorHandlerTest, AnEscapedFaultLeavesAnEmergencySaveOfEveryModifiedDocument) {
  InjectFault({});
  ASSERT_EQ(Boxes->Shown.size(), 1u);
  EXPECT_EQ(Boxes->Shown[0].Text, "Injected fault");
  EXPECT_EQ(Session->Documents->Documents().size(), 2u);
  const auto copies = SafeCopiesOnDisk();
  ASSERT_EQ(copies.size(), 2u);
  ASSERT_TRUE(copies.count(Paths[0]) && copies.count(Paths[1]));
  EXPECT_NE(copies.at(Paths[0]).find("QZX"), std::string::npos);
  EXPECT_EQ(copies.at(Paths[0]).find("JKW"), std::string::npos);
  EXPECT_NE(copies.at(Paths[1]).find("JKW"), std::string::npos);
  // The program goes on: the next event is handled as usual.
  bool ran = false;
  platform::PostTask([&] { ran = true; });
  platform::ProcessPendingEvents();
  EXPECT_TRUE(ran);
}

// A fault inside a guarded operation of the first document: its safe copy is written, the
// user is told it closes and asked about saving it elsewhere, and it closes; the other
// document stays open. At the next start the failed document's copy is the one offered,
// since the open document still holds its own, and restoring it brings the typed text back.
TEST_F(AppErrorHandlerTest, AFaultInADocumentOperationClosesItAndKeepsItsSafeCopy) {
  TDoc* failing = Session->Documents->Documents()[0];
  Boxes->Script = {ModalResult::OK, ModalResult::No};
  InjectFault([failing] { failing->BeginGuardedOperation(); });
  ASSERT_EQ(Boxes->Shown.size(), 2u);
  EXPECT_EQ(Boxes->Shown[0].Text, "Injected fault. Document \"" + platform::Utf16ToUtf8(Paths[0]) + "\" will be closed.");
  EXPECT_EQ(Boxes->Shown[1].Text.rfind("Document \"" + platform::Utf16ToUtf8(Paths[0]) + "\" was modified.", 0), 0u);
  EXPECT_EQ(TDoc::GuardedOperationDepth(), 0);
  ASSERT_EQ(Session->Documents->Documents().size(), 1u);
  EXPECT_EQ(Session->Documents->Documents()[0]->FileName, Paths[1]);
  EXPECT_FALSE(EmergencyInProgress());

  const std::vector<String> offered = FindSafeCopies(SafeCopies);
  ASSERT_EQ(offered.size(), 1u);
  EXPECT_EQ(SafeCopyOriginalName(offered[0]), Paths[0]);
  ASSERT_EQ(Session->Documents->RestoreSafeCopies(offered), 1);
  TDoc& restored = *Session->Documents->Documents().back();
  EXPECT_EQ(restored.FileName, Paths[0]);
  EXPECT_TRUE(restored.Modified());
  EXPECT_TRUE(IsRestoredDocument(restored));
  String text;
  for (int32_t i = 0; i < restored.ParagraphCount(); ++i) text += restored.Paragraph(i).PlainText();
  EXPECT_NE(text.find(u"QZX"), String::npos);
  EXPECT_NE(platform::Utf16ToUtf8(Session->Documents->FormOf(restored)->CaptionText()).find("(restored)"),
            std::string::npos);
  // Now held again: no other instance would offer it.
  EXPECT_TRUE(FindSafeCopies(SafeCopies).empty());
  // Closing the restored document normally deletes its safe copy.
  const String copy = SafeCopyFileOf(restored);
  Session->Documents->CloseDocument(restored);
  EXPECT_FALSE(platform::FileExists(copy));
}

// Yes to the emergency question saves the failing document under the name the user picks in
// the Save As dialog, which shows the emergency's title; the document then closes.
TEST_F(AppErrorHandlerTest, YesToTheEmergencySaveWritesTheDocumentUnderTheChosenName) {
  const String chosen = platform::Utf8ToUtf16(test::MakeScratchFolder()) + u"/rescued.rtf";
  std::string dialogTitle;
  TSaveAsDialogRunner old = SetSaveAsDialogRunner([&](const TSaveAsRequest& request) {
    dialogTitle = request.Title;
    return TSaveAsAnswer{true, chosen, 1, false};
  });
  TDoc* failing = Session->Documents->Documents()[0];
  Boxes->Script = {ModalResult::OK, ModalResult::Yes};
  InjectFault([failing] { failing->BeginGuardedOperation(); });
  SetSaveAsDialogRunner(std::move(old));
  EXPECT_EQ(dialogTitle, "Emergency saving " + platform::Utf16ToUtf8(Paths[0]));
  const std::optional<std::string> saved = platform::ReadWholeFile(chosen);
  ASSERT_TRUE(saved.has_value()) << "nothing was saved";
  EXPECT_NE(saved->find("QZX"), std::string::npos);
  ASSERT_EQ(Session->Documents->Documents().size(), 1u);
}

// The desktop ends the session without letting the program ask: the session is asked to
// wait, and both modified documents are on disk as safe copies in case it ends anyway.
TEST_F(AppErrorHandlerTest, ASessionEndWithoutLeaveToAskSavesEveryModifiedDocument) {
  EXPECT_FALSE(GetMainForm()->QueryEndSession(false));
  EXPECT_TRUE(Boxes->Shown.empty());
  const auto copies = SafeCopiesOnDisk();
  ASSERT_EQ(copies.size(), 2u);
  EXPECT_NE(copies.at(Paths[0]).find("QZX"), std::string::npos);
  EXPECT_NE(copies.at(Paths[1]).find("JKW"), std::string::npos);
  EXPECT_EQ(Session->Documents->Documents().size(), 2u);
}

}  // namespace
}  // namespace qlx

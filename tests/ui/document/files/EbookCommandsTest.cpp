// Save as eBook inside the program's own start-up (headless), the file and eBook dialogs
// answered by scripts: the book is written and its texts remembered for the document; Cancel
// puts back every switch the dialog changed; the cover choice is one undoable step that
// gives back the saved file; the dialog refuses a blank title and a malformed date; the
// margins and font-exception dialogs store what they show; KindleGen's arguments never pass
// through a shell and its absence is said.
#include "ui/document/files/EbookCommands.h"

#include "engine/model/document/Doc.h"
#include "engine/model/fields/Field.h"
#include "engine/operations/objects/RangeObjects.h"
#include "engine/operations/undo/Operation.h"
#include "engine/writers/epub/EbookCovers.h"
#include "foundation/forms/MessageDialogs.h"
#include "foundation/packages/UnpackedZip.h"
#include "foundation/settings/OptionRecords.h"
#include "foundation/settings/OptionsHolder.h"
#include "platform/Files.h"
#include "platform/Locale.h"
#include "platform/Unicode.h"
#include "tests/engine/writers/RtfSaveSupport.h"
#include "tests/support/FakeHome.h"
#include "tests/support/ScriptedBoxes.h"
#include "tests/support/TestEnvironment.h"
#include "tests/ui/support/ShellTestSupport.h"
#include "ui/dialogs/files/EbookDialog.h"
#include "ui/dialogs/files/EbookFontExceptionsDialog.h"
#include "ui/dialogs/files/EbookMarginsDialog.h"
#include "ui/document/files/DocDispatcher.h"
#include "ui/document/files/DocFileCommands.h"
#include "ui/document/files/SaveCommands.h"
#include "ui/commands/CommandManager.h"
#include "ui/shell/startup/ShellStartup.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace qlx {
namespace {

class EbookCommandsTest : public testing::Test {
 protected:
  void SetUp() override {
    Session = test::StartTestShell({u"-dss", test::PrivateFixtureCopy("data/rtf/ebook_book.rtf")});
    Boxes = test::InstallHeadlessBoxes();
    Folder = test::MakeScratchFolder();
    SetSaveAsDialogRunner([this](const TSaveAsRequest& request) {
      Request = request;
      TSaveAsAnswer answer;
      answer.Accepted = !Target.empty();
      answer.FileName = platform::Utf8ToUtf16(Target);
      return answer;
    });
    SetEbookReaderLauncher([](const String&) { return true; });
  }
  void TearDown() override {
    SetEbookFormRunner(nullptr);
    SetEbookPictureChooser(nullptr);
    SetEbookReaderLauncher(nullptr);
    SetEbookMarginsRunner(nullptr);
    SetEbookEmbedRunner(nullptr);
    SetSaveAsDialogRunner(nullptr);
    test::StopTestShell(std::move(Session));
  }
  TDoc& Doc() { return *GetActiveDoc(); }
  std::string Entry(const std::string& name) {
    TUnpackedZip zip(platform::Utf8ToUtf16(Target), String());
    const TZipEntry* entry = zip.Find(platform::Utf8ToUtf16(name));
    return entry ? TUnpackedZip::Unpack(*entry).value_or("") : std::string();
  }

  test::TFakeHome Home;
  std::unique_ptr<TShellSession> Session;
  THeadlessMessageBoxes* Boxes = nullptr;
  std::string Folder;
  std::string Target;
  TSaveAsRequest Request;
};

TEST_F(EbookCommandsTest, TheBookIsWrittenAndItsTextsRemembered) {
  Target = Folder + "/harbour.epub";
  std::string shownTitle, shownAuthor;
  SetEbookFormRunner([&](TEbookForm& form) {
    shownTitle = form.Form().Text("TitleEdt");
    shownAuthor = form.Form().Text("AuthorEdt");
    EXPECT_EQ(form.Form().Text(platform::kOKButton), "Save");
    form.Form().SetText("PubEdt", "Harbour Press");
    form.Form().SetText("RightsEdt", "All rights reserved");
    form.Form().SetText("IdEdt", "urn:isbn:123");
    EXPECT_TRUE(form.Form().Click("Limit300ChkBx"));
    return true;
  });
  const std::string before = test::SaveRtfToMemory(Doc());
  ASSERT_TRUE(ExecuteCommand(FileCmd::SaveAsEbook));
  EXPECT_EQ(Request.Title, "Save Document As eBook...");
  EXPECT_EQ(Request.Filter, kEbookFilter);
  EXPECT_EQ(platform::Utf16ToUtf8(Request.FileName), "ebook_book.epub");
  EXPECT_EQ(shownTitle, "Moonlit Harbour");  // the document's title property
  EXPECT_EQ(shownAuthor, "Jean de LA Fontaine");
  const std::string opf = Entry("Ops/content.opf");
  EXPECT_NE(opf.find("<dc:publisher>Harbour Press</dc:publisher>"), std::string::npos) << opf;
  EXPECT_NE(opf.find("<dc:identifier id=\"BookId\">urn:isbn:123</dc:identifier>"), std::string::npos) << opf;
  EXPECT_TRUE(LoadSaveOptions().Flags & kLoadSaveEbookLimitSize);
  // The current cover stayed the choice: the document is untouched.
  EXPECT_EQ(test::SaveRtfToMemory(Doc()), before);
  EXPECT_FALSE(Doc().Modified());
  const auto& meta = GetOptionsHolder().DocumentData.EbookMeta;
  ASSERT_EQ(meta.count(Doc().FileName), 1u);
  EXPECT_EQ(UnpackEbookRecords(meta.at(Doc().FileName)).Publisher, u"Harbour Press");
  EXPECT_EQ(LoadSaveOptions().Ebook_LastSavedDoc, Doc().FileName);
  // Without KindleGen the user is told, with the message that can be switched off.
  ASSERT_FALSE(Boxes->Shown.empty());
  EXPECT_EQ(Boxes->Shown.back().OptionalMsgId, 44);

  // The next export of the document starts from what was typed.
  SetEbookFormRunner([&](TEbookForm& form) {
    EXPECT_EQ(form.Form().Text("PubEdt"), "Harbour Press");
    EXPECT_EQ(form.Form().Text("IdEdt"), "urn:isbn:123");
    return false;
  });
  EXPECT_TRUE(ExecuteCommand(FileCmd::SaveAsEbook));
}

TEST_F(EbookCommandsTest, CancelPutsBackEverySwitchAndWritesNothing) {
  Target = Folder + "/cancelled.epub";
  const TLoadSaveOptions before = LoadSaveOptions();
  SetEbookMarginsRunner([](TEbookPgMargForm& form) {
    form.Form().SetText("LeftEdt", "3");
    return true;
  });
  SetEbookFormRunner([](TEbookForm& form) {
    form.Form().Click("MargChkBx");
    EXPECT_TRUE(form.Form().Enabled("MargSetupBtn"));
    form.Form().Click("MargSetupBtn");
    form.Form().SetValue("FntCmbBx", 2);
    form.ControlChange("FntCmbBx");
    EXPECT_TRUE(form.Form().Visible("EmbedExBtn"));
    form.Form().Click("NoteContNumChkBx");
    form.Form().Click("ManLstChkBx");
    EXPECT_EQ(LoadSaveOptions().EbookMargL, "3");
    return false;
  });
  ExecuteCommand(FileCmd::SaveAsEbook);
  EXPECT_FALSE(platform::FileExists(platform::Utf8ToUtf16(Target)));
  const TLoadSaveOptions& after = LoadSaveOptions();
  EXPECT_EQ(after.Flags, before.Flags);
  EXPECT_EQ(after.EbookMargL, before.EbookMargL);
  EXPECT_EQ(after.EbookFntSave, before.EbookFntSave);
}

// "(None)" is an empty "_ebook_cover" bookmark, a picture file a new first paragraph: each
// one step, and one Undo gives back the saved file.
TEST_F(EbookCommandsTest, TheCoverChoiceIsOneUndoableStep) {
  const std::string saved = test::SaveRtfToMemory(Doc());
  const std::string picture = Folder + "/cover.png";
  platform::ReplaceFileAtomically(platform::Utf8ToUtf16(picture),
                                  test::ReadFixture("data/rtf/pictures/command_picture.png"));
  struct TCase {
    const char* Name;
    bool FromFile;
  };
  for (const TCase c : {TCase{"none", false}, TCase{"file", true}}) {
    SCOPED_TRACE(c.Name);
    Target = Folder + "/" + c.Name + ".epub";
    SetEbookPictureChooser([&] { return std::optional<String>(platform::Utf8ToUtf16(picture)); });
    SetEbookFormRunner([&](TEbookForm& form) {
      if (!c.FromFile) {
        form.Form().SetValue("CoverCmbBx", 0);
        return true;
      }
      // Loading twice keeps one item for the file.
      const size_t items = form.Covers().size();
      for (int i = 0; i < 2; ++i) {
        form.Form().SetValue("CoverCmbBx", static_cast<int32_t>(form.Covers().size()) - 1);
        form.ControlChange("CoverCmbBx");
      }
      EXPECT_EQ(form.Covers().size(), items + 1);
      EXPECT_EQ(form.ChosenCover(), static_cast<int32_t>(items) - 1);
      return true;
    });
    const int32_t current = History(Doc()).Current;
    ASSERT_TRUE(ExecuteCommand(FileCmd::SaveAsEbook));
    EXPECT_TRUE(Doc().Modified());
    const std::string opf = Entry("Ops/content.opf");
    if (c.FromFile) {
      // The loaded picture is the flagged cover: a file of its own, left out of the reading order.
      EXPECT_NE(opf.find("<itemref idref=\"id001\" linear=\"no\"/>"), std::string::npos) << opf;
    } else {
      UpdateRangeObjects(Doc());
      const TField* bookmark = FindBookmarkByName(Doc(), kEbookCoverBookmark);
      ASSERT_NE(bookmark, nullptr);
      EXPECT_EQ(opf.find("name=\"cover\""), std::string::npos) << opf;
    }
    UndoStep(Doc(), true);
    EXPECT_EQ(History(Doc()).Current, current);
    // FIXME: an undo leaves the range objects' places stale until something rescans them, and a
    // save in between writes the note marks without their notes; the rescan stands in here.
    UpdateRangeObjects(Doc());
    EXPECT_EQ(test::SaveRtfToMemory(Doc()), saved);
  }
}

TEST_F(EbookCommandsTest, TheDialogRefusesABlankTitleAndAMalformedDate) {
  TEbookForm form(Doc(), TSaveDocAsEbook_Options{});
  EXPECT_FALSE(form.ValidateInput());
  EXPECT_EQ(form.Form().FocusedControl(), "TitleEdt");
  EXPECT_EQ(Boxes->Shown.back().Text, "This value cannot be blank.");
  form.Form().SetText("TitleEdt", "A title");
  form.Form().SetText("DateEdt", "2012-7-31");
  EXPECT_FALSE(form.ValidateInput());
  EXPECT_EQ(Boxes->Shown.back().Text, "Publication date must be in the form YYYY, YYYY-MM, or YYYY-MM-DD.");
  form.Form().SetText("DateEdt", "2012-07-31");
  EXPECT_TRUE(form.ValidateInput());
  // The preview writes a book, opens it and leaves the document's cover as it was.
  String opened;
  SetEbookReaderLauncher([&](const String& file) {
    opened = file;
    return false;
  });
  form.Form().SetValue("CoverCmbBx", 0);
  form.ControlChange("PreviewBtn");
  EXPECT_TRUE(platform::FileExists(opened));
  EXPECT_EQ(Boxes->Shown.back().Text, "There is no EPUB reader in your system, or there are problems with running it.");
  EXPECT_FALSE(Doc().Modified());
}

// The desktop's opener starts whether or not an application takes the file: the preview asks
// the desktop for its EPUB reader and says so when there is none. The desktop's tools are
// stand-ins on PATH that answer as a desktop with and without a reader does.
TEST_F(EbookCommandsTest, ThePreviewSaysSoWhenTheDesktopHasNoEpubReader) {
  struct TDesktop {
    const char* DefaultReader;  // what the desktop names for EPUB books
    bool Told;
  };
  const TDesktop desktops[] = {{"", true}, {"books.desktop", false}};
  const char* const path = std::getenv("PATH");
  const std::string savedPath = path ? path : "";
  SetEbookReaderLauncher(nullptr);
  for (const TDesktop& desktop : desktops) {
    SCOPED_TRACE(desktop.DefaultReader);
    const std::string tools = test::MakeScratchFolder();
    const std::pair<const char*, std::string> scripts[] = {
        {"xdg-mime", std::string("#!/bin/sh\necho '") + desktop.DefaultReader + "'\n"},
        {"xdg-open", "#!/bin/sh\nexit 0\n"}};
    for (const auto& [name, script] : scripts) {
      const std::string file = tools + "/" + name;
      ASSERT_TRUE(platform::ReplaceFileAtomically(platform::Utf8ToUtf16(file), script));
      std::filesystem::permissions(file, std::filesystem::perms::owner_all);
    }
    setenv("PATH", (tools + ":" + savedPath).c_str(), 1);
    const size_t before = Boxes->Shown.size();
    TEbookForm form(Doc(), TSaveDocAsEbook_Options{});
    form.Form().SetText("TitleEdt", "A title");
    form.Form().SetText("DateEdt", "2012-07-31");
    form.ControlChange("PreviewBtn");
    setenv("PATH", savedPath.c_str(), 1);
    const bool told = Boxes->Shown.size() > before &&
                      Boxes->Shown.back().Text == "There is no EPUB reader in your system, or there are problems with running it.";
    EXPECT_EQ(told, desktop.Told);
  }
}

TEST_F(EbookCommandsTest, MarginsAndFontExceptionsStoreWhatTheyShow) {
  LoadSaveOptions().EbookMargL = "0.5";
  {
    TEbookPgMargForm margins;
    const char separator = static_cast<char>(platform::DecimalSeparator());
    EXPECT_EQ(margins.Form().Text("LeftEdt"), std::string("0") + separator + "5");
    EXPECT_EQ(margins.Form().ItemCount("UnitCmbBx"), 6);
    margins.Form().SetText("LeftEdt", "1,5");
    margins.Form().SetText("TopEdt", "-1");
    EXPECT_FALSE(margins.Form().OnValidate());
    EXPECT_EQ(margins.Form().FocusedControl(), "TopEdt");
    EXPECT_EQ(Boxes->Shown.back().Text, "The specified number is invalid.");
    margins.Form().SetText("TopEdt", "2");
    EXPECT_TRUE(margins.Form().OnValidate());
    margins.Store();
    EXPECT_EQ(LoadSaveOptions().EbookMargL, "1.5");
  }
  LoadSaveOptions().EbookFntEmbedEx = u"No Such Face||Liberation Serif";
  TEbookEmbedForm exceptions;
  const std::vector<String>& names = exceptions.Names();
  EXPECT_NE(std::find(names.begin(), names.end(), u"No Such Face"), names.end());
  EXPECT_NE(std::find(names.begin(), names.end(), u"DejaVu Sans"), names.end());
  EXPECT_EQ(exceptions.CheckedText(), u"Liberation Serif||No Such Face");
}

TEST(EbookRecords, RoundTripAndDamagedInput) {
  TSaveDocAsEbook_Options texts;
  texts.Title = u"T\u00EDtulo";
  texts.Price = u"USD 2.99";
  const Bytes packed = PackEbookRecords(texts);
  EXPECT_EQ(packed.substr(0, 7), std::string("TTL\x0C\0\0\0", 7));
  bool any = false;
  const TSaveDocAsEbook_Options back = UnpackEbookRecords(packed, &any);
  EXPECT_TRUE(any);
  EXPECT_EQ(back.Title, texts.Title);
  EXPECT_EQ(back.Price, texts.Price);
  EXPECT_TRUE(back.Author.empty());
  // A length past the end stops the reading; nothing is read beyond the bytes.
  Bytes damaged = packed;
  damaged[3] = '\x7F';
  EXPECT_TRUE(UnpackEbookRecords(damaged).Title.empty());
  EXPECT_TRUE(UnpackEbookRecords(std::string_view("TT", 2)).Title.empty());
}

TEST(EbookRecords, KindleGenArgumentsNeverPassAShell) {
  const String book = u"/home/u/My Book; rm -rf ~.epub";
  EXPECT_EQ(KindleGenArguments("\"%1\"", book), std::vector<String>{book});
  EXPECT_EQ(KindleGenArguments("-c1 \"%1\" -o out.mobi", book), (std::vector<String>{u"-c1", book, u"-o", u"out.mobi"}));
  EXPECT_TRUE(KindleGenArguments("", book).empty());
}

}  // namespace
}  // namespace qlx

// Files and the document window on a real display (Xvfb), through the toolkit's own event
// paths: local files dragged from a file manager and dropped into the text go in at the drop
// point (their contents, or with Ctrl links to them) and one Undo takes the drop back; the
// Save Selection As key opens the save dialog, and the file it writes reads back as exactly
// the selected text while the document keeps its own file.
#include "engine/model/document/Doc.h"
#include "engine/model/document/DocumentLoading.h"
#include "engine/model/paragraphs/Par.h"
#include "engine/operations/selection/SelectionModel.h"
#include "engine/operations/undo/Operation.h"
#include "foundation/environment/AppFolders.h"
#include "foundation/forms/MessageDialogs.h"
#include "foundation/settings/OptionsHolder.h"
#include "platform/CharClass.h"
#include "platform/Forms.h"
#include "platform/DirectoryWalk.h"
#include "platform/Files.h"
#include "platform/Unicode.h"
#include "tests/platform/screenshots/DialogInput.h"
#include "tests/platform/screenshots/ScreenTesting.h"
#include "foundation/environment/DocTemplates.h"
#include "tests/support/FakeHome.h"
#include "tests/support/TestEnvironment.h"
#include "tests/ui/support/BoardOnDisplay.h"
#include "tests/ui/support/ShellTestSupport.h"
#include "ui/dialogs/files/BackupDialogs.h"
#include "ui/document/files/DocDispatcher.h"
#include "ui/document/window/DocForm.h"
#include "ui/commands/CommandManager.h"
#include "ui/document/files/DocFileCommands.h"
#include "ui/shell/bars/CommandBarBand.h"
#include "ui/shell/bars/CommandBar.h"
#include "ui/shell/window/DocBar.h"
#include "ui/shell/window/MainForm.h"
#include "ui/shell/startup/ShellStartup.h"
#include "tests/support/ScriptedBoxes.h"
#include "tests/support/PlainTextSamples.h"
#include "tests/ui/support/UserOnDisplay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>

namespace qlx {
namespace {

using test::TDisplayKey;
namespace Modifier = test::DisplayModifier;

constexpr uint32_t kXKeyF12 = 96;

class FilesOnDisplayTest : public testing::Test {
 protected:
  void SetUp() override {
    Folder = platform::Utf8ToUtf16(test::MakeScratchFolder());
    const String start = test::PrivateFixtureCopy("data/rtf/typing_window.rtf");
    Session = test::StartTestShell({u"-dss", start}, platform::ApplicationMode::Windowed);
    Boxes = test::InstallHeadlessBoxes();
    test::SettleEvents();
  }
  void TearDown() override { test::StopTestShell(std::move(Session)); }

  TDocForm& Form() { return *GetDocDispatcher()->FormOf(*GetActiveDoc()); }
  void FocusDocument() {
    TDocForm& form = Form();
    ASSERT_TRUE(test::WaitExposed(form));
    test::FocusInMainWindow(form);
    ASSERT_TRUE(form.HasFocus()) << "the document window did not get the keyboard within a minute";
  }
  // A window point over the given paragraph's text, with the position a click there gives.
  TPoint PointInParagraph(int32_t par, TDocPos& hit) {
    TDocForm& form = Form();
    const TViewArea& area = form.ViewArea();
    for (int32_t y = area.Top + 2; y < area.Top + area.Height; y += 2) {
      const TPoint point{area.Left + 60, y};
      if (form.HitTest(point, hit) && hit.Par == par && hit.Offset > 0) return point;
    }
    ADD_FAILURE() << "no point over paragraph " << par;
    return {};
  }

  // The user's click into the document gives it the keyboard.
  void ClickIntoDocument(test::TDialogInput& input) {
    TDocForm& form = Form();
    ASSERT_TRUE(test::WaitExposed(form));
    const TPoint inside = form.ClientToScreen({form.ClientSize().Width / 2, form.ClientSize().Height / 3});
    input.MoveTo(inside);
    input.FocusUnderPointer();
    input.Click(inside);
    test::SettleEvents();
  }
  // `open` brings the template chooser up; each answer is one step of the dialog shown at its
  // turn; the guard ends any dialog left.
  void RunChooser(const std::function<void()>& open, std::vector<std::function<void()>> answers) {
    test::TOneShotTimer guard(30000, [] { test::RejectModalDialog(); });
    std::vector<std::unique_ptr<test::TOneShotTimer>> timers;
    size_t next = 0;
    std::function<void()> tick = [&] {
      if (next < answers.size() && test::WaitForModalDialog("OpenDialog")) answers[next++]();
      if (next < answers.size()) timers.push_back(std::make_unique<test::TOneShotTimer>(300, tick));
    };
    timers.push_back(std::make_unique<test::TOneShotTimer>(300, tick));
    open();
    test::SettleUntil([&] { return next == answers.size() && !test::DialogIsUp("OpenDialog"); });
    test::SettleEvents();
    EXPECT_EQ(next, answers.size()) << "the chooser was answered at every turn";
  }
  static std::function<void()> ChooseFile(const String& path) {
    return [path] {
      test::TypeIntoModalChild("fileNameEdit", path);
      test::PressKeyInModalChild("fileNameEdit", TDisplayKey::Return);
    };
  }

  test::TFakeHome Home;
  std::unique_ptr<TShellSession> Session;
  THeadlessMessageBoxes* Boxes = nullptr;
  String Folder;
};

TEST_F(FilesOnDisplayTest, FilesDroppedIntoTheTextGoInAtTheDropPoint) {
  FocusDocument();
  TDoc& doc = *GetActiveDoc();
  const std::vector<String> original = test::TrimmedMainTexts(doc);
  ASSERT_EQ(original.size(), 3u);
  const String note = Folder + u"/note.txt";
  ASSERT_TRUE(platform::ReplaceFileAtomically(note, "DROPPED"));

  const struct {
    const char* Name;
    unsigned Keys;
    String Inserted;
    bool Spaced;  // a file's content counts as whole words: spaced from the words it lands between
  } cases[] = {
      {"contents", Modifier::None, u"DROPPED", true},
      {"a link with Ctrl", Modifier::Ctrl, note, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TDocPos hit;
    const TPoint point = PointInParagraph(1, hit);
    ASSERT_TRUE(test::DropFilesAt(Form(), point, {note}, c.Keys));
    const std::vector<String> after = test::TrimmedMainTexts(doc);
    ASSERT_GE(after.size(), 2u);
    // Dropped inside a word ("Sec|ond") it joins the word: spaces would split it.
    const String& text = original[1];
    const bool insideWord = hit.Offset > 0 && hit.Offset < static_cast<int32_t>(text.size()) &&
                            platform::IsCharAlphaNumeric(text[static_cast<std::size_t>(hit.Offset - 1)]) &&
                            platform::IsCharAlphaNumeric(text[static_cast<std::size_t>(hit.Offset)]);
    EXPECT_TRUE(insideWord) << "the drop point lies inside \"Second\"";
    const String space = c.Spaced && !insideWord ? u" " : u"";
    const String expected = original[1].substr(0, hit.Offset) + space + c.Inserted + space + original[1].substr(hit.Offset);
    EXPECT_EQ(after[1], expected);
    EXPECT_EQ(after[0], original[0]);
    // One Undo takes the whole drop back.
    UndoStep(doc, true);
    EXPECT_EQ(test::TrimmedMainTexts(doc), original);
  }
  // Dragged text that is no local file is not taken as files.
  EXPECT_FALSE(test::DropFilesAt(Form(), {40, 40}, {}, Modifier::None));
}

TEST_F(FilesOnDisplayTest, SaveSelectionAsWritesTheSelectedTextThroughTheDialog) {
  FocusDocument();
  TDoc& doc = *GetActiveDoc();
  const String ownName = doc.FileName;
  const std::string ownBytes = platform::ReadWholeFile(ownName).value_or("");
  // "line of text." up to "Second paragraph"
  SetSelection(doc, 0, 6, SelectFlag::ForgetOld, 16, 1);
  bool answered = false;
  {
    test::TOneShotTimer guard(20000, [] { test::RejectModalDialog(); });
    test::TOneShotTimer step(100, [&] {
      if (!test::WaitForModalDialog("SaveDialog")) return;
      test::TypeIntoModalChild("fileNameEdit", Folder + u"/part.rtf");
      answered = test::PressKeyInModalChild("fileNameEdit", TDisplayKey::Return);
    });
    test::SendKey(Form(), TDisplayKey::F12, Modifier::Ctrl | Modifier::Shift, kXKeyF12);
  }
  ASSERT_TRUE(answered);
  auto back = NewDoc();
  back->SetModeFlag(DocMode::CompleteDocument, true);
  TDocOpeningOptions opening;
  opening.FileName = Folder + u"/part.rtf";
  ASSERT_TRUE(back->LoadDocument(opening));
  back->File.Close();
  EXPECT_EQ(test::TrimmedMainTexts(*back), (std::vector<String>{u"line of text.", u"Second paragraph"}));
  EXPECT_EQ(back->Title, u"line of text");
  EXPECT_EQ(doc.FileName, ownName);
  EXPECT_EQ(platform::ReadWholeFile(ownName).value_or(""), ownBytes);
}

// File > New from Template, typed as a user types the menu keys: the template chooser opens
// in the templates folder, refuses a file from elsewhere with a word on where templates
// belong and opens again, and the template chosen then becomes a new untitled document with
// the template's text, while the template's file stays as it was. Cancelling makes nothing.
TEST_F(FilesOnDisplayTest, NewFromTemplateMakesAnUntitledCopyOfTheChosenTemplate) {
  ASSERT_TRUE(EnsureTemplatesFolder());
  const String templatePath = GetTemplatesFolder() + u"Letter.rtf";
  const std::string templateText = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\pard\\f0\\fs24 Dear reader\\par}";
  ASSERT_TRUE(platform::ReplaceFileAtomically(templatePath, templateText));
  const String outside = Folder + u"/outside.rtf";
  ASSERT_TRUE(platform::ReplaceFileAtomically(outside, templateText));
  TDocDispatcher& documents = *GetDocDispatcher();
  const size_t before = documents.Documents().size();
  test::TDialogInput input;
  ASSERT_TRUE(input.Ok());
  ClickIntoDocument(input);
  const auto menuKeys = [&] { input.Keys({{uint32_t('f'), test::XModifier::Alt}, {uint32_t('t')}}); };

  RunChooser(menuKeys, {ChooseFile(outside), ChooseFile(templatePath)});
  EXPECT_TRUE(std::any_of(Boxes->Shown.begin(), Boxes->Shown.end(), [](const TMessageBoxRequest& box) {
    return box.Text.find("Document templates should be stored under this folder") != std::string::npos;
  }));
  ASSERT_EQ(documents.Documents().size(), before + 1);
  TDoc& made = *GetActiveDoc();
  EXPECT_NE(made.FileName, templatePath);
  EXPECT_NE(made.FileName, outside);
  EXPECT_TRUE(made.ModeFlag(DocMode::Untitled));
  EXPECT_FALSE(made.Modified());
  EXPECT_EQ(test::TrimmedMainTexts(made), (std::vector<String>{u"Dear reader"}));
  EXPECT_EQ(platform::ReadWholeFile(templatePath).value_or(""), templateText);

  RunChooser(menuKeys, {[] { test::RejectModalDialog(); }});
  EXPECT_EQ(documents.Documents().size(), before + 1) << "a cancelled chooser makes no document";
  platform::DeleteFileAt(templatePath);
}

// The File toolbar's "Document templates" button, clicked as a user clicks it: the template
// chooser opens, and the template chosen opens as itself, under its own file name and out of
// the recent documents, so that a word typed and saved there changes the template. A cancelled
// chooser opens nothing.
TEST_F(FilesOnDisplayTest, TheDocumentTemplatesButtonOpensTheChosenTemplateItself) {
  ASSERT_TRUE(EnsureTemplatesFolder());
  const String templatePath = GetTemplatesFolder() + u"Memo.rtf";
  ASSERT_TRUE(platform::ReplaceFileAtomically(templatePath, "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\pard\\f0\\fs24 Memo\\par}"));
  TDocDispatcher& documents = *GetDocDispatcher();
  const size_t before = documents.Documents().size();
  // The board a new user finds open stands over the toolbars.
  test::CloseControlBoardAtStart();
  test::TDialogInput input;
  ASSERT_TRUE(input.Ok());
  ClickIntoDocument(input);
  // The button stands on the File toolbar or, where the bar is too narrow, in the overflow
  // window the pointer resting on the bar opens below it.
  TCommandBar& file = GetMainForm()->Band().Bar(0);
  ASSERT_TRUE(file.IsVisible());
  const auto click = [&] {
    TCommandBar* bar = &file;
    size_t item = file.FindItem(FileCmd::EditTemplate);
    if (item == SIZE_MAX) {
      // Moved onto the bar and along it, as a pointer comes to rest there.
      input.MoveTo(file.ClientToScreen({5, 5}));
      input.MoveTo(file.ClientToScreen({8, 8}));
      ASSERT_TRUE(test::SettleUntil([&] { return file.Expanded(); }));
      bar = file.OverflowBar();
      ASSERT_TRUE(bar && test::WaitExposed(*bar));
      item = bar->FindItem(FileCmd::EditTemplate);
    }
    ASSERT_NE(item, SIZE_MAX) << "the File toolbar holds the button";
    const TRect button = bar->Items()[item].Bounds;
    input.Click(bar->ClientToScreen({(button.Left + button.Right) / 2, (button.Top + button.Bottom) / 2}));
  };

  RunChooser(click, {[] { test::RejectModalDialog(); }});
  EXPECT_EQ(documents.Documents().size(), before) << "a cancelled chooser opens nothing";

  RunChooser(click, {ChooseFile(templatePath)});
  ASSERT_EQ(documents.Documents().size(), before + 1);
  TDoc& opened = *GetActiveDoc();
  EXPECT_EQ(opened.FileName, templatePath);
  EXPECT_FALSE(opened.ModeFlag(DocMode::Untitled));
  EXPECT_EQ(test::TrimmedMainTexts(opened), (std::vector<String>{u"Memo"}));
  const std::vector<String>& recent = GetOptionsHolder().RecentDocs.Items;
  EXPECT_EQ(std::count(recent.begin(), recent.end(), templatePath), 0);

  ClickIntoDocument(input);
  input.Key(test::XKey::Home, test::XModifier::Ctrl);
  input.Type("Short ");
  input.Key('s', test::XModifier::Ctrl);
  ASSERT_TRUE(test::SettleUntil([&] { return !opened.Modified(); }));
  const std::string saved = platform::ReadWholeFile(templatePath).value_or("");
  EXPECT_NE(saved.find("Short Memo"), std::string::npos) << saved;
  platform::DeleteFileAt(templatePath);
}

// The two backup dialogs as the display shows them, over a folder of fixed content so the
// pictures hold still: the options with the space the backups take, and the documents
// whose backups can be deleted.
TEST_F(FilesOnDisplayTest, BackupDialogs) {
  const String backups = Folder + u"/Backup";
  ASSERT_TRUE(ForceFolders(backups));
  // A private folder (the dialog shows its name, which differs from the picture's in a few letters).
  GetOptionsHolder().BackupFolder = platform::Utf8ToUtf16(test::MakeScratchFolder());
  for (const char16_t* name : {u"/Letter 24-05-01 1000.rtf", u"/Letter 24-05-02 0930.rtf", u"/Report 25-03-01 0905.docx"})
    ASSERT_TRUE(platform::ReplaceFileAtomically(GetOptionsHolder().BackupFolder + name, std::string(5000, 'b')));
  TLoadSaveOptions options;
  options.Flags |= 0x10;
  TBackupFilesForm options_form(options);
  options_form.Form().Open();
  test::SettleEvents();
  platform::TSurface shot;
  ASSERT_TRUE(options_form.Form().Grab(shot));
  EXPECT_EQ(options_form.Form().Text("SizeLbl"), "Disk space currently used by the backups: 24 576 bytes");
  EXPECT_TRUE(options_form.Form().Enabled("IntervalCmbBx"));
  EXPECT_TRUE(options_form.Form().Enabled("DelBtn"));
  EXPECT_TRUE(test::MatchesExpectedImage(shot, "ui/screenshots/expected", "backup_files_dialog", 8));
  options_form.Form().EndModal(platform::FormResult::Cancel);

  TDelBackupFilesForm deletion;
  deletion.SetChecked(1, true);
  deletion.Form().Open();
  test::SettleEvents();
  ASSERT_TRUE(deletion.Form().Grab(shot));
  EXPECT_EQ(deletion.Documents(), (std::vector<String>{u"Letter.rtf", u"Report.docx"}));
  EXPECT_TRUE(test::MatchesExpectedImage(shot, "ui/screenshots/expected", "delete_backup_files_dialog", 8));
  deletion.Form().EndModal(platform::FormResult::Cancel);
  platform::DeleteTree(GetOptionsHolder().BackupFolder);
}

// Insert Picture's dialog previews the picture typed into its name box: the picture stands
// in the preview panel, scaled to fit, and the panel's caption gives its size.
TEST_F(FilesOnDisplayTest, InsertPictureDialogPreviewsThePicture) {
  const std::string folder = test::MakeScratchFolder();
  platform::TSurface picture;
  ASSERT_TRUE(picture.Allocate(300, 200));
  for (int32_t y = 0; y < 200; ++y)
    for (int32_t x = 0; x < 300; ++x)
      picture.Row(y)[x] = x < 150 ? (y < 100 ? 0xFF0000u : 0x00A000u) : (y < 100 ? 0x0000FFu : 0xFFC000u);
  ASSERT_TRUE(platform::SaveSurfaceAsPng(picture, folder + "/picture.png"));
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(folder);  // where the dialog starts
  FocusDocument();
  platform::TSurface shot;
  TRect previewArea;
  bool shown = false;
  {
    test::TOneShotTimer guard(20000, [] { test::RejectModalDialog(); });
    test::TOneShotTimer step(100, [&] {
      if (!test::WaitForModalDialog("OpenDialog")) return;
      // The dialog may start in the folder a dialog before it used: the full name leads there.
      test::TypeIntoModalChild("fileNameEdit", platform::Utf8ToUtf16(folder + "/picture.png"));
      test::SettleEvents();
      previewArea = test::ModalChildBounds("PreviewPicture");
      shown = test::CaptureModalDialog(shot);
      test::RejectModalDialog();
    });
    ExecuteCommand(3600);
  }
  std::filesystem::current_path(before);
  ASSERT_TRUE(shown);
  // The four coloured quarters of the picture lie inside the preview panel.
  int32_t red = 0, blue = 0;
  for (int32_t y = std::max(previewArea.Top, 0); y < std::min(previewArea.Bottom, shot.Height()); ++y)
    for (int32_t x = std::max(previewArea.Left, 0); x < std::min(previewArea.Right, shot.Width()); ++x) {
      red += (shot.PixelAt(x, y) & 0xFFFFFF) == 0xFF0000u;
      blue += (shot.PixelAt(x, y) & 0xFFFFFF) == 0x0000FFu;
    }
  EXPECT_GT(red, 500);
  EXPECT_GT(blue, 500);
  // The dialog's side bar lists places that change from run to run: the picture is kept for
  // looking at, not compared.
  std::filesystem::create_directories(QLX_SCREENSHOT_OUTPUT);
  platform::SaveSurfaceAsPng(shot, std::string(QLX_SCREENSHOT_OUTPUT) + "/insert_picture_dialog_preview.png");
  std::filesystem::remove_all(folder);
}

// The document bar's buttons dragged with the mouse: onto another place they reorder the
// documents; dragged far off the bar they close the document.
TEST_F(FilesOnDisplayTest, DraggingATabReordersOrClosesItsDocument) {
  TDocDispatcher& documents = *GetDocDispatcher();
  for (const char* fixture : {"data/rtf/small_text.rtf", "data/rtf/print_pages.rtf"})
    ASSERT_TRUE(documents.OpenDocument(test::PrivateFixtureCopy(fixture)));
  ASSERT_EQ(documents.Documents().size(), 3u);
  const std::vector<TDoc*> before = documents.Documents();
  GetMainForm()->RefreshDocBar();
  UpdateUI();
  test::SettleEvents();
  TDocBar& bar = GetMainForm()->DocBar();
  ASSERT_TRUE(test::WaitExposed(bar));
  ASSERT_EQ(bar.Layout().Buttons.size(), 3u);
  const auto middle = [](const TRect& r) { return TPoint{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2}; };

  // The first button dropped right of the last one: it becomes the last.
  const TRect first = bar.Layout().Buttons[0], last = bar.Layout().Buttons[2];
  test::PressAt(bar, middle(first));
  test::DragMouseTo(bar, {middle(first).X + 10, middle(first).Y});
  test::DragMouseTo(bar, {last.Right - 2, middle(last).Y});
  test::ReleaseAt(bar, {last.Right - 2, middle(last).Y});
  EXPECT_EQ(documents.Documents(), (std::vector<TDoc*>{before[1], before[2], before[0]}));
  EXPECT_EQ(bar.Documents(), documents.Documents());

  // Dropped on its own place: nothing moves.
  const TRect own = bar.Layout().Buttons[1];
  test::PressAt(bar, middle(own));
  test::DragMouseTo(bar, {middle(own).X + 6, middle(own).Y});
  test::ReleaseAt(bar, {middle(own).X + 6, middle(own).Y});
  EXPECT_EQ(documents.Documents(), (std::vector<TDoc*>{before[1], before[2], before[0]}));

  // Dragged far below the bar: the document closes (it has no unsaved changes).
  const TRect gone = bar.Layout().Buttons[0];
  test::PressAt(bar, middle(gone));
  test::DragMouseTo(bar, {middle(gone).X, middle(gone).Y + 200});
  test::ReleaseAt(bar, {middle(gone).X, middle(gone).Y + 200});
  EXPECT_EQ(documents.Documents(), (std::vector<TDoc*>{before[2], before[0]}));
}

}  // namespace
}  // namespace qlx

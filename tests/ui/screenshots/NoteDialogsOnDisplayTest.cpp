// The note dialogs on a real display (Xvfb), driven by the X server's own input (XTest):
// Footnote & Endnote and Note options open from their commands on a document holding notes
// of both kinds, a table and a picture. Settings applied to a scope are one step that Undo
// takes back byte for byte, and the office suite numbers the saved file's notes as chosen;
// inserting a note with new settings is one step too; Convert Notes swaps the kinds; Cancel
// leaves the file as it was.
#include "engine/model/document/Doc.h"
#include "engine/model/sections/Section.h"
#include "engine/operations/objects/RangeObjects.h"
#include "engine/operations/selection/SelectionModel.h"
#include "engine/operations/selection/SelectionQueries.h"
#include "engine/operations/undo/Operation.h"
#include "foundation/forms/FormBase.h"
#include "foundation/settings/OptionRecords.h"
#include "platform/Forms.h"
#include "platform/Surface.h"
#include "proofing/spelling/Spellchecker.h"
#include "tests/platform/screenshots/DialogInput.h"
#include "tests/platform/screenshots/ScreenTesting.h"
#include "tests/support/ModelDump.h"
#include "tests/ui/support/DialogPoller.h"
#include "tests/ui/support/DialogsOnDisplayTest.h"
#include "tests/ui/support/DocumentRtf.h"
#include "tests/ui/support/FreshOpenComparison.h"
#include "tests/ui/support/OfficePdf.h"
#include "tests/ui/support/ShellTestSupport.h"
#include "ui/commands/CommandManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace qlx {
namespace {

constexpr int32_t kUndoCommand = 3840, kRedoCommand = 3860, kSaveCommand = 180;
constexpr int32_t kFootnoteDialogCommand = 5050, kNoteOptionsCommand = 5074;
constexpr int kLastItem = 9;  // the box keeps its last item: "Whole document" in the scope box

void SaveNoteShot(const platform::TSurface& shot, const std::string& name) {
  std::filesystem::create_directories(QLX_SCREENSHOT_OUTPUT);
  platform::SaveSurfaceAsPng(shot, std::string(QLX_SCREENSHOT_OUTPUT) + "/" + name + ".png");
}

size_t NotesOf(TDoc& doc, TStory story) {
  UpdateRangeObjects(doc);
  return GetNotesOfStory(doc, story).size();
}

class NoteDialogsOnDisplayTest : public test::TDialogsOnDisplayTest {
 protected:
  NoteDialogsOnDisplayTest() : TDialogsOnDisplayTest("data/rtf/note_dialogs.rtf") {}
  void SetUp() override {
    TDialogsOnDisplayTest::SetUp();
    if (HasFatalFailure()) return;
    GeneralOptions().NoteKind = 1;
    ClearSelection(Doc(), 0);
    Doc().Caret = TDocPos{0, 0};
    Saved = test::SavedRtfOf(Doc());
    Footnotes = NotesOf(Doc(), TStory::Footnotes);
    Endnotes = NotesOf(Doc(), TStory::Endnotes);
    // The note dialog (not the ones it opens), so that the script can read what it shows.
    SetModalFormObserver([this](TFormEx& form) {
      if (form.Form().HasControl("NumFmtCmbBx")) Open = &form;
    });
  }
  void TearDown() override {
    SetModalFormObserver(nullptr);
    GeneralOptions().SCFlags = KeptSpelling;
    TDialogsOnDisplayTest::TearDown();
  }
  std::string Shown(const std::string& control) { return Open ? Open->Form().Text(control) : std::string(); }

  // One Undo gives back the file byte for byte, Redo the change, which is saved.
  void UndoRedoAndSave() {
    ASSERT_TRUE(ExecuteCommand(kUndoCommand));
    EXPECT_EQ(test::SavedRtfOf(Doc()), Saved);
    EXPECT_EQ(NotesOf(Doc(), TStory::Footnotes), Footnotes);
    EXPECT_EQ(NotesOf(Doc(), TStory::Endnotes), Endnotes);
    ASSERT_TRUE(ExecuteCommand(kRedoCommand));
    ASSERT_TRUE(ExecuteCommand(kSaveCommand));
  }

  const uint16_t KeptSpelling = GeneralOptions().SCFlags;
  Bytes Saved;
  size_t Footnotes = 0, Endnotes = 0;
  TFormEx* Open = nullptr;
};

// Footnotes numbered in lower-case roman from 3 over the whole document: every section takes
// it in one step; the start edit follows the format it is shown in; the window shows the new
// marks as a fresh open of the saved file does, and the office suite prints the saved file's
// two footnotes as iii and iv.
TEST_F(NoteDialogsOnDisplayTest, NoteOptionsNumberFootnotesAsChosenInOneStep) {
  // A fresh open shows no spelling marks until it is edited: the comparison is about the text.
  GeneralOptions().SCFlags &= uint16_t(~(SpellOption::AsYouType | SpellOption::Underline));
  std::vector<std::string> startTexts, formatTexts;
  TRun run;
  RunDialog(run, "FootnoteFrm", [] { ExecuteCommand(kNoteOptionsCommand); },
            [&] {
              // Each number format reads as the notes will be numbered.
              for (int item : {0, 2}) {
                Input.ChooseItem("NumFmtCmbBx", item);
                formatTexts.push_back(Shown("NumFmtCmbBx"));
              }
              Input.ChooseItem("NumFmtCmbBx", 1);  // upper roman
              Input.TypeIntoChild("StartAtUpDnEdt", "III");
              startTexts.push_back(Shown("StartAtUpDnEdt"));
              Input.ChooseItem("NumFmtCmbBx", 5);  // symbols
              startTexts.push_back(Shown("StartAtUpDnEdt"));
              Input.ChooseItem("NumFmtCmbBx", 2);  // lower roman
              startTexts.push_back(Shown("StartAtUpDnEdt"));
              Input.ChooseItem("ApplyCmbBx", kLastItem);
            },
            [&] { Input.Key(test::XKey::Return); });  // the settings-only dialog applies on Enter
  ASSERT_TRUE(run.Scripted);
  SaveNoteShot(run.Shot, "note_options");
  EXPECT_EQ(startTexts, (std::vector<std::string>{"III", "\xE2\x80\xA1", "iii"}));
  EXPECT_EQ(formatTexts, (std::vector<std::string>{"1, 2, 3, 4, 5, 6, 7, ...", "i, ii, iii, iv, v, vi, vii, ..."}));
  for (const TSection* s : Doc().SectionsInOrder()) {
    SCOPED_TRACE(s->Index);
    EXPECT_EQ(s->Footnotes.NumberFormat, 2);
    EXPECT_EQ(s->Footnotes.Start, 3);
  }
  EXPECT_EQ(History(Doc()).List.size(), 1u);
  UndoRedoAndSave();
  const test::TPdfPage printed = test::OfficePdfFirstPage(Doc().FileName);
  std::string words;
  for (const test::TPdfWord& w : printed.Words) words += w.Text + " ";
  EXPECT_NE(printed.Find("iii"), nullptr) << words;
  EXPECT_NE(printed.Find("iv"), nullptr) << words;

  TDoc& doc = Doc();
  test::TFreshOpenComparison seen;
  // Small enough for two windows side by side; the first line's note reference shows.
  ASSERT_TRUE(test::CompareWithFreshOpen(Form(), doc, seen, {300, 200}));
  EXPECT_EQ(seen.Differing, 0);
  SaveNoteShot(seen.Edited, "note_options_document");
}

// Footnote & Endnote inserts an endnote with a custom mark after restarting the endnotes in
// each section: the settings and the note are one step. Switching to endnotes takes "Restart
// each page" out of the numbering box.
TEST_F(NoteDialogsOnDisplayTest, InsertingANoteWithNewSettingsIsOneStep) {
  Doc().Caret = TDocPos{0, 4};  // after "Note"
  int footnoteNumberings = 0, endnoteNumberings = 0;
  TRun run;
  RunDialog(run, "FootnoteFrm", [] { ExecuteCommand(kFootnoteDialogCommand); },
            [&] {
              footnoteNumberings = Open ? Open->Form().ItemCount("NumberingCmbBx") : 0;
              Input.ClickChild("EndRadBtn");
              endnoteNumberings = Open ? Open->Form().ItemCount("NumberingCmbBx") : 0;
              Input.ChooseItem("NumberingCmbBx", 1);  // restart each section
              Input.ChooseItem("ApplyCmbBx", kLastItem);
              Input.TypeIntoChild("CustomMarkEdt", "Q");
            },
            [&] { Input.ClickChild(platform::kOKButton); });  // "Insert"
  ASSERT_TRUE(run.Scripted);
  SaveNoteShot(run.Shot, "footnote_endnote");
  EXPECT_EQ(footnoteNumberings, 3);
  EXPECT_EQ(endnoteNumberings, 2);
  EXPECT_EQ(GeneralOptions().NoteKind, 2);
  EXPECT_EQ(NotesOf(Doc(), TStory::Endnotes), Endnotes + 1);
  for (const TSection* s : Doc().SectionsInOrder()) EXPECT_EQ(s->Endnotes.Restart, 1) << s->Index;
  EXPECT_NE(test::DumpModel(Doc()).find("Q"), std::string::npos);
  UndoRedoAndSave();
  const test::TPdfPage printed = test::OfficePdfFirstPage(Doc().FileName);
  std::string words;
  int marks = 0;
  for (const test::TPdfWord& w : printed.Words) {
    words += w.Text + " ";
    marks += w.Text == "Q";
  }
  EXPECT_EQ(marks, 2) << "the reference and the note's own mark: " << words;
}

// "Symbol..." opens the symbol chooser: the character chosen there by its code becomes the
// custom mark; Cancel then leaves the document as it was.
TEST_F(NoteDialogsOnDisplayTest, TheSymbolButtonChoosesTheCustomMark) {
  std::string mark;
  bool chooserShown = false;
  TRun run;
  RunDialog(run, "FootnoteFrm", [] { ExecuteCommand(kFootnoteDialogCommand); },
            [&] {
              // The chooser runs its own loop inside the click: a poll of its own answers it.
              test::TDialogPoller chooser;
              chooser.WhenUp("InsertSymbolForm", [&] { chooserShown = Input.TypeIntoChild("CodeEdt", "169"); }, nullptr,
                             [&] { Input.Key(test::XKey::Return); });
              Input.ClickChild("SymbBtn");
              mark = test::ModalDialogText("CustomMarkEdt");
            },
            [&] { Input.ClickChild(platform::kCancelButton); });
  ASSERT_TRUE(run.Scripted);
  EXPECT_TRUE(chooserShown);
  EXPECT_EQ(mark, "\xC2\xA9");
  EXPECT_EQ(test::SavedRtfOf(Doc()), Saved);
  EXPECT_FALSE(CanUndo(Doc()));
}

// "Convert..." swaps the kinds of the notes: the footnotes become endnotes and the endnote a
// footnote in one step; Cancel then reads "Close" and closing keeps the conversion.
TEST_F(NoteDialogsOnDisplayTest, ConvertSwapsFootnotesAndEndnotes) {
  std::string cancelCaption;
  platform::TSurface convertShot;
  TRun run;
  RunDialog(run, "FootnoteFrm", [] { ExecuteCommand(kFootnoteDialogCommand); },
            [&] {
              test::TOneShotTimer convert(100, [&] {
                if (!test::WaitForModalDialog("ConvertNotesForm")) return;
                Input.ClickChild("SwapRadBtn");
                test::SettleEvents();
                test::CaptureModalDialog(convertShot);
                Input.ClickChild(platform::kOKButton);
              });
              Input.ClickChild("ConvertBtn");
              test::WaitForModalDialog("FootnoteFrm");
              cancelCaption = Shown(platform::kCancelButton);
            },
            [&] { Input.ClickChild(platform::kCancelButton); });
  ASSERT_TRUE(run.Scripted);
  SaveNoteShot(convertShot, "convert_notes");
  EXPECT_EQ(cancelCaption, "Close");
  EXPECT_EQ(NotesOf(Doc(), TStory::Footnotes), Endnotes);
  EXPECT_EQ(NotesOf(Doc(), TStory::Endnotes), Footnotes);
  EXPECT_EQ(History(Doc()).List.size(), 1u);
  ASSERT_TRUE(ExecuteCommand(kUndoCommand));
  EXPECT_EQ(test::SavedRtfOf(Doc()), Saved);
}

// Values changed in either form of the dialog and then Cancel: nothing changes and no step is
// left to undo.
TEST_F(NoteDialogsOnDisplayTest, CancelLeavesTheDocumentAsItWas) {
  for (const int32_t command : {kFootnoteDialogCommand, kNoteOptionsCommand}) {
    SCOPED_TRACE(command);
    // The keys go to the document again, as after the user clicks into it.
    Input.MoveTo(Form().ClientToScreen({Form().ClientSize().Width / 2, Form().ClientSize().Height / 2}));
    Input.FocusUnderPointer();
    TRun run;
    RunDialog(run, "FootnoteFrm", [command] { ExecuteCommand(command); },
              [&] {
                Input.ClickChild("EndRadBtn");
                Input.ChooseItem("EndLocatCmbBx", 0);
                Input.ChooseItem("NumFmtCmbBx", 3);
                Input.TypeIntoChild("StartAtUpDnEdt", "E");
              },
              [&] { Input.ClickChild(platform::kCancelButton); });
    ASSERT_TRUE(run.Scripted);
    EXPECT_EQ(test::SavedRtfOf(Doc()), Saved);
    EXPECT_FALSE(CanUndo(Doc()));
    EXPECT_EQ(GeneralOptions().NoteKind, 1);
  }
}

}  // namespace
}  // namespace qlx

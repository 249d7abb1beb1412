// The reference and insert dialogs on a real display (Xvfb), driven by the X server's own
// input (XTest): each opens from its command (menu keys or hot key where the program has
// them), takes clicks and typing, applies its choice as one undo step, and shows what it
// looked like. A table of contents and an index built through their dialogs are read back
// by the office suite from the saved file.
#include "engine/model/document/Doc.h"
#include "engine/model/formats/ParFormat.h"
#include "engine/model/paragraphs/Par.h"
#include "foundation/startup/GlobalManagers.h"
#include "foundation/text/TabTables.h"
#include "engine/model/fields/Field.h"
#include "engine/model/shapes/Shape.h"
#include "engine/model/shapes/ShapeProps.h"
#include "engine/operations/objects/RangeObjects.h"
#include "engine/operations/selection/SelectionModel.h"
#include "engine/operations/undo/Operation.h"
#include "engine/operations/undo/OperationDispatcher.h"
#include "foundation/settings/OptionRecords.h"
#include "foundation/settings/OptionsHolder.h"
#include "platform/Forms.h"
#include "platform/Process.h"
#include "platform/ProgramRun.h"
#include "platform/Surface.h"
#include "platform/Unicode.h"
#include "tests/interop/OfficeInteropSupport.h"
#include "tests/platform/screenshots/ScreenTesting.h"
#include "tests/platform/screenshots/DialogInput.h"
#include "tests/support/FakeHome.h"
#include "tests/support/ModelDump.h"
#include "tests/support/ScriptedBoxes.h"
#include "tests/support/TestEnvironment.h"
#include "tests/ui/support/DialogPoller.h"
#include "tests/ui/support/DialogsOnDisplayTest.h"
#include "tests/ui/support/OfficePdf.h"
#include "tests/ui/support/OfficeText.h"
#include "tests/ui/support/ShellTestSupport.h"
#include "ui/document/clipboard/ClipboardManager.h"
#include "ui/document/files/DocDispatcher.h"
#include "ui/document/window/DocForm.h"
#include "ui/commands/CommandManager.h"
#include "ui/shell/startup/ShellStartup.h"
#include "ui/shell/window/MainForm.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace qlx {
namespace {

namespace XKey = test::XKey;
namespace XModifier = test::XModifier;

constexpr int32_t kUndoCommand = 3840;

void SaveReferenceShot(const platform::TSurface& shot, const std::string& name) {
  std::filesystem::create_directories(QLX_SCREENSHOT_OUTPUT);
  platform::SaveSurfaceAsPng(shot, std::string(QLX_SCREENSHOT_OUTPUT) + "/" + name + ".png");
}

std::vector<const TField*> FieldsOfType(TDoc& doc, uint8_t type) {
  UpdateRangeObjects(doc);
  std::vector<const TField*> fields;
  for (const auto& object : doc.RangeObjects())
    if (object->Kind == TRangeKind::Field && object->Type == type) fields.push_back(object.get());
  return fields;
}

// The model as the text holds it: range objects and shapes whose marks left the text with an
// Undo stay with the redo step that can bring them back, so they are not part of the document
// (the dump lists such range objects apart, after the document).
std::string PlacedModel(TDoc& doc) {
  const std::string dump = test::DocumentPartOfDump(test::DumpModel(doc));
  std::string out;
  bool skipping = false;
  size_t start = 0;
  while (start < dump.size()) {
    size_t end = dump.find('\n', start);
    if (end == std::string::npos) end = dump.size();
    const std::string line = dump.substr(start, end - start);
    start = end + 1;
    if (skipping && line.rfind("    ", 0) == 0) continue;  // the skipped object's own lines
    skipping = false;
    const auto placed = [&](size_t prefix, const char* mark) {
      const std::string number = line.substr(prefix, line.find(' ', prefix) - prefix);
      return dump.find(std::string(mark) + number + "]") != std::string::npos;
    };
    if ((line.rfind("range ", 0) == 0 && !placed(6, "[<")) || (line.rfind("shape ", 0) == 0 && !placed(6, "[object "))) {
      skipping = true;
      continue;
    }
    out += line + "\n";
  }
  return out;
}

std::string CodeOf(const TField* field) { return field ? platform::Utf16ToUtf8(field->Code) : std::string("<none>"); }

class ReferenceDialogsOnDisplayTest : public test::TDialogsOnDisplayTest {
 protected:
  ReferenceDialogsOnDisplayTest() : TDialogsOnDisplayTest("data/rtf/reference_dialogs.rtf") {}
  void SetUp() override {
    TDialogsOnDisplayTest::SetUp();
    if (HasFatalFailure()) return;
    Loaded = PlacedModel(Doc());
  }
  void PutCaret(int32_t par, int32_t offset) {
    ClearSelection(Doc(), 0);
    Doc().Caret = TDocPos{par, offset};
  }

  // The step just taken goes back with one Undo, to the model the test started from.
  void ExpectOneUndoRestores() {
    ASSERT_TRUE(ExecuteCommand(kUndoCommand));
    EXPECT_EQ(PlacedModel(Doc()), Loaded);
  }

  std::string Loaded;
};

// Insert > Date & Time by its menu keys: a pattern and "Update automatically" make a DATE
// field with the picture.
TEST_F(ReferenceDialogsOnDisplayTest, DateAndTimeInsertsAFieldWithThePickedPattern) {
  PutCaret(1, 0);
  TRun run;
  RunDialog(run, "DateTimeForm", [&] { Input.Keys({{'i', XModifier::Alt}, {'d'}}); },
      [&] {
        Input.ChooseItem("FmtLstBx", 5);  // "yyyy-MM-dd" in the US English list
        Input.ClickChild("AutoUpdateChkBx");
      },
      [&] { Input.Key(XKey::Return); });
  ASSERT_TRUE(run.Scripted);
  SaveReferenceShot(run.Shot, "date_time_dialog");
  const std::vector<const TField*> dates = FieldsOfType(Doc(), 31);
  ASSERT_EQ(dates.size(), 1u);
  EXPECT_EQ(CodeOf(dates.front()), "DATE \\@ \"yyyy-MM-dd\"");
  ExpectOneUndoRestores();
  GetOptionsHolder().DateTime = {};
}


// The Field dialog from its command: a page number in lower-case roman numerals, and a note
// reference, whose note gets a hidden bookmark in the same undo step as the field.
TEST_F(ReferenceDialogsOnDisplayTest, TheFieldDialogInsertsTheChosenFieldAsOneStep) {
  struct TFieldCase {
    const char* Name;
    int Row;
    const char* OptionList;
    int OptionRow;
    uint8_t Type;
    const char* Code;
  };
  const TFieldCase cases[] = {
      {"page in roman", 18, "NumFmtLstBx", 3, 33, "PAGE \\* roman \\* MERGEFORMAT"},
      {"note reference", 24, "FootnoteLstBx", 0, 72, "NOTEREF \"_Ref1\" \\f \\* MERGEFORMAT"},
  };
  for (const TFieldCase& c : cases) {
    SCOPED_TRACE(c.Name);
    PutCaret(6, 5);
    TRun run;
    RunDialog(
        run, "FieldForm", [] { ExecuteCommand(3630); },
        [&] {
          Input.ChooseItem("FieldLstBx", c.Row);
          Input.ChooseItem(c.OptionList, c.OptionRow);
        },
        [&] { Input.ClickChild(platform::kOKButton); });
    ASSERT_TRUE(run.Scripted);
    SaveReferenceShot(run.Shot, std::string("field_dialog_") + (c.Type == 33 ? "page" : "noteref"));
    const std::vector<const TField*> fields = FieldsOfType(Doc(), c.Type);
    ASSERT_EQ(fields.size(), 1u);
    EXPECT_EQ(CodeOf(fields.front()), c.Code);
    ExpectOneUndoRestores();
  }
}

// The Field dialog's bookmark list, shown for a page reference, holds several whole rows, so
// that a user picks among the document's bookmarks without scrolling one row at a time.
TEST_F(ReferenceDialogsOnDisplayTest, TheFieldDialogsBookmarkListShowsSeveralWholeRows) {
  TRun run;
  int wholeRows = -1;
  RunDialog(
      run, "FieldForm", [] { ExecuteCommand(3630); },
      [&] {
        const std::vector<std::string> rows = test::ModalDialogListItems("FieldLstBx");
        const auto pageRef = std::find(rows.begin(), rows.end(), "Page Reference");
        ASSERT_NE(pageRef, rows.end());
        Input.ChooseItem("FieldLstBx", static_cast<int>(pageRef - rows.begin()));
        ASSERT_TRUE(test::ModalDialogControlVisible("BookmarkLstBx"));
        wholeRows = test::ModalDialogListWholeRows("BookmarkLstBx");
      },
      [&] { Input.ClickChild(platform::kCancelButton); });
  ASSERT_TRUE(run.Scripted);
  EXPECT_GE(wholeRows, 4);
}

// Insert > Hyperlink by its menu keys: a web address with its own text, and a bookmark of
// the document as "#" and its name.
TEST_F(ReferenceDialogsOnDisplayTest, TheHyperlinkDialogLinksTheTypedTarget) {
  struct TLinkCase {
    const char* Target;
    const char* Text;
    const char* Code;
  };
  const TLinkCase cases[] = {
      {"https://example.org/fruit", "Fruit site", "HYPERLINK \"https://example.org/fruit\""},
      {"#Intro", "", "HYPERLINK \\l \"Intro\""},
  };
  for (const TLinkCase& c : cases) {
    SCOPED_TRACE(c.Target);
    PutCaret(6, 0);
    TRun run;
    RunDialog(
        run, "HyperlinkForm", [&] { Input.Keys({{'i', XModifier::Alt}, {'h'}}); },
        [&] {
          Input.TypeIntoChild("URLEdt", c.Target);
          if (*c.Text) Input.TypeIntoChild("TextEdt", c.Text);
        },
        [&] { Input.ClickChild(platform::kOKButton); });
    ASSERT_TRUE(run.Scripted);
    if (*c.Text) SaveReferenceShot(run.Shot, "hyperlink_dialog");
    const std::vector<const TField*> links = FieldsOfType(Doc(), 88);
    ASSERT_EQ(links.size(), 1u);
    EXPECT_EQ(CodeOf(links.front()), c.Code);
    const std::string shown = platform::Utf16ToUtf8(Doc().Paragraph(6).PlainText());
    EXPECT_EQ(shown.rfind(*c.Text ? c.Text : "Intro", 0), 0u) << shown;
    ExpectOneUndoRestores();
  }
}

// A table of contents through its dialog (a hyphen leader chosen), saved, and read back by
// the office suite with every heading.
TEST_F(ReferenceDialogsOnDisplayTest, ATableOfContentsBuiltInItsDialogIsInTheSavedFile) {
  PutCaret(0, 0);
  TRun run;
  RunDialog(
      run, "TOCForm", [] { ExecuteCommand(4600); }, [&] { Input.ChooseItem("LeaderCmbBx", 2); },
      [&] { Input.ClickChild(platform::kOKButton); });
  ASSERT_TRUE(run.Scripted);
  SaveReferenceShot(run.Shot, "toc_dialog");
  const std::vector<const TField*> tocs = FieldsOfType(Doc(), 13);
  ASSERT_EQ(tocs.size(), 1u);
  EXPECT_NE(CodeOf(tocs.front()).find("\\r3"), std::string::npos) << CodeOf(tocs.front());
  ASSERT_TRUE(ExecuteCommand(180));
  const test::TOfficeText office(Doc().FileName);
  for (const char* line : {"Table Of Contents", "Introduction", "Details", "Summary"})
    EXPECT_TRUE(office.Has(line)) << line;
  ExpectOneUndoRestores();
}

// Where a paragraph's lines go and what its tab stops are: the alignment, then each stop's
// position, kind and leader.
std::string AlignmentAndTabs(const TPar& par) {
  std::string out = "align " + std::to_string(GetParFormatField(par.Format, TParProp::Alignment));
  const int32_t tabs = GetParFormatField(par.Format, TParProp::TabTable);
  const TTabTable* table = tabs > 0 && GetTabManager() ? GetTabManager()->TableAt(tabs) : nullptr;
  if (table)
    for (const TTabStop stop : *table) {
      const TTabStopParts parts = DecodeTabStop(stop);
      out += " tab " + std::to_string(parts.Position) + "/" + std::to_string(parts.Kind) + "/" +
             std::to_string(parts.Leader);
    }
  return out;
}

// A table of contents inserted through its dialog, saved and opened again: every entry, the
// last one too, keeps its alignment and its right tab with the dotted leader; the office suite
// prints the saved first and last entries, both of the first level, with their leaders between
// the same left and right edges.
TEST_F(ReferenceDialogsOnDisplayTest, ATableOfContentsOpenedAgainKeepsEveryEntrysTabAndAlignment) {
  PutCaret(0, 0);
  TRun run;
  RunDialog(
      run, "TOCForm", [] { ExecuteCommand(4600); }, [] {}, [&] { Input.ClickChild(platform::kOKButton); });
  ASSERT_TRUE(run.Scripted);
  const std::vector<const TField*> tocs = FieldsOfType(Doc(), 13);
  ASSERT_EQ(tocs.size(), 1u);
  const int32_t first = tocs.front()->Range.Start.Par, last = tocs.front()->Range.End.Par;
  ASSERT_GE(last, first + 2) << "three headings, three entries";
  std::vector<std::string> inserted;
  for (int32_t par = first; par <= last; ++par) inserted.push_back(AlignmentAndTabs(Doc().Paragraph(par)));
  EXPECT_NE(inserted.back().find(" tab "), std::string::npos) << "the last entry has its right tab";
  ASSERT_TRUE(ExecuteCommand(180));
  const String saved = Doc().FileName;
  const std::string copy = test::MakeScratchFolder() + "/toc.rtf";
  std::filesystem::copy_file(platform::Utf16ToUtf8(saved), copy);
  ASSERT_TRUE(GetDocDispatcher()->OpenDocument(platform::Utf8ToUtf16(copy)));
  TDoc& reopened = *GetActiveDoc();
  for (int32_t par = first; par <= last; ++par) {
    SCOPED_TRACE(platform::Utf16ToUtf8(reopened.Paragraph(par).PlainText()));
    EXPECT_EQ(AlignmentAndTabs(reopened.Paragraph(par)), inserted[size_t(par - first)]);
  }

  // The suite reads each entry as one word: its text, the dotted leader and the number.
  const test::TPdfPage printed = test::OfficePdfFirstPage(saved);
  const auto entry = [&](const std::string& text) -> const test::TPdfWord* {
    for (const test::TPdfWord& word : printed.Words)
      if (word.Text.rfind(text + "....", 0) == 0) return &word;
    return nullptr;
  };
  const test::TPdfWord* intro = entry("Introduction");
  const test::TPdfWord* summary = entry("Summary");
  ASSERT_TRUE(intro && summary) << "the suite prints both entries with their leaders";
  EXPECT_NEAR(intro->XMin, summary->XMin, 1.0) << "the last entry stands where the first does";
  EXPECT_NEAR(intro->XMax, summary->XMax, 1.0) << "the last page number is right-aligned too";
}

// The entries of a table of contents from custom styles: each style's row of the list has its
// own level drop-down beside it, so two styles get their levels without choosing each row
// first; the table's code collects them, the level-1 style first.
TEST_F(ReferenceDialogsOnDisplayTest, EachCustomStyleRowOfTheTocEntriesHasItsOwnLevelDropDown) {
  PutCaret(0, 0);
  test::TDialogPoller nested;
  platform::TSurface entriesShot;
  bool perRow = false;
  TRun run;
  RunDialog(
      run, "TOCForm", [] { ExecuteCommand(4600); },
      [&] {
        nested.WhenUp(
            "TOCEntryForm",
            [&] {
              Input.ClickChild("CustomRadBtn");
              perRow = test::ModalDialogControlVisible("LevelCmbBx1") && test::ModalDialogControlVisible("LevelCmbBx2");
              // The rows list the outline styles first, by name: Heading 1, then Heading 2.
              Input.ChooseItem("LevelCmbBx1", 2);
              Input.ChooseItem("LevelCmbBx2", 1);
            },
            &entriesShot, [&] { Input.ClickChild(platform::kOKButton); });
        Input.ClickChild("EntrBtn");
        test::SettleUntil([&] { return !nested.Seen.empty() && test::DialogIsUp("TOCForm"); }, 10000);
      },
      [&] { Input.ClickChild(platform::kOKButton); });
  ASSERT_TRUE(run.Scripted);
  SaveReferenceShot(entriesShot, "toc_entries_dialog");
  EXPECT_TRUE(perRow) << "a level drop-down on each of the first two rows";
  const std::vector<const TField*> tocs = FieldsOfType(Doc(), 13);
  ASSERT_EQ(tocs.size(), 1u);
  EXPECT_NE(CodeOf(tocs.front()).find("\\t \"Heading 2,1,Heading 1,2\""), std::string::npos) << CodeOf(tocs.front());
  ExpectOneUndoRestores();
}

// An index through its dialog, with letter headings, read back by the office suite.
TEST_F(ReferenceDialogsOnDisplayTest, AnIndexBuiltInItsDialogIsInTheSavedFile) {
  PutCaret(6, 38);
  TRun run;
  RunDialog(
      run, "IndexForm", [] { ExecuteCommand(5295); }, [&] { Input.ClickChild("HChkBx"); },
      [&] { Input.ClickChild(platform::kOKButton); });
  ASSERT_TRUE(run.Scripted);
  SaveReferenceShot(run.Shot, "index_dialog");
  const std::vector<const TField*> indexes = FieldsOfType(Doc(), 8);
  ASSERT_EQ(indexes.size(), 1u);
  EXPECT_NE(CodeOf(indexes.front()).find("\\h \"A\""), std::string::npos) << CodeOf(indexes.front());
  ASSERT_TRUE(ExecuteCommand(180));
  const test::TOfficeText office(Doc().FileName);
  for (const char* line : {"Apple", "Banana", "ripe", "Cherry"}) EXPECT_TRUE(office.Has(line)) << line;
  ExpectOneUndoRestores();
}

// Proportional font scaling by its hot key over the whole text: every size times 1.5.
TEST_F(ReferenceDialogsOnDisplayTest, ScalingFontsGrowsEverySizeAsOneStep) {
  Input.Key('a', XModifier::Ctrl);
  TRun run;
  RunDialog(
      run, "ScaleFontForm", [&] { Input.Key('s', XModifier::Shift | XModifier::Alt); },
      [&] { Input.TypeIntoChild("ScaleUpDnEdt", "150"); }, [&] { Input.Key(XKey::Return); });
  ASSERT_TRUE(run.Scripted);
  SaveReferenceShot(run.Shot, "scale_font_dialog");
  EXPECT_NE(test::DumpModel(Doc()).find("[size=48][b=1]Introduction"), std::string::npos);
  EXPECT_EQ(GeneralOptions().FntScale, 150);
  ExpectOneUndoRestores();
  GeneralOptions().FntScale = 200;
}

// A horizontal line half as wide as the text.
TEST_F(ReferenceDialogsOnDisplayTest, AHorizontalLineTakesTheDialogsWidth) {
  PutCaret(6, 0);
  TRun run;
  RunDialog(
      run, "HRForm", [] { ExecuteCommand(3590); }, [&] { Input.TypeIntoChild("WEdt", "50"); },
      [&] { Input.ClickChild(platform::kOKButton); });
  ASSERT_TRUE(run.Scripted);
  SaveReferenceShot(run.Shot, "horizontal_line_dialog");
  const std::vector<TShape*> shapes = Doc().ShapesInOrder();
  ASSERT_EQ(shapes.size(), 1u);
  EXPECT_TRUE(shapes.front()->IsHorizontalRule());
  EXPECT_EQ(shapes.front()->Props.GetProp(ShapeProp::PctHR), 500);
  ExpectOneUndoRestores();
}

// A drop cap two lines deep on the paragraph at the caret.
TEST_F(ReferenceDialogsOnDisplayTest, ADropCapTakesThePositionAndLines) {
  PutCaret(6, 0);
  TRun run;
  RunDialog(
      run, "DropCapForm", [] { ExecuteCommand(3595); },
      [&] {
        Input.ClickChild("DroppedBox");
        Input.TypeIntoChild("LineEdt", "2");
      },
      [&] { Input.ClickChild(platform::kOKButton); });
  ASSERT_TRUE(run.Scripted);
  SaveReferenceShot(run.Shot, "drop_cap_dialog");
  UpdateRangeObjects(Doc());
  const TField* cap = nullptr;
  for (const auto& object : Doc().RangeObjects())
    if (object->Kind == TRangeKind::DropCap) cap = object.get();
  ASSERT_NE(cap, nullptr);
  ASSERT_TRUE(cap->DropCap);
  EXPECT_EQ(cap->DropCap->Position, 1);
  EXPECT_EQ(cap->DropCap->Lines, 2);
  ExpectOneUndoRestores();
}

// Go To by its hot key: a paragraph by number, then "+7", held at the last paragraph.
TEST_F(ReferenceDialogsOnDisplayTest, GoToMovesTheCaretByNumberAndRelativeNumber) {
  PutCaret(0, 0);
  Input.Key('g', XModifier::Ctrl);
  ASSERT_TRUE(test::DialogIsUp("GoToForm"));
  Input.ChooseItem("GoToLstBx", 2);  // "Paragraph", after "Page" and "Section"
  Input.TypeIntoChild("NumUpDnEdt", "3");
  Input.ClickChild("GoToBtn");
  EXPECT_EQ(Doc().Caret.Par, 2) << "the third paragraph with text";
  EXPECT_TRUE(test::SettleUntil([&] { return CaretSeenOnScreen(); }))
      << "the document's caret shows at its new place while Go To has the keyboard";
  Input.TypeIntoChild("NumUpDnEdt", "+7");
  Input.ClickChild("GoToBtn");
  EXPECT_EQ(Doc().Caret.Par, 7) << "held at the last paragraph, the footnote's";
  platform::TSurface shot;
  ASSERT_TRUE(test::CaptureShownWindow("GoToForm", shot));
  SaveReferenceShot(shot, "goto_paragraph");
  Input.ClickChild("CloseBtn");
  EXPECT_FALSE(test::DialogIsUp("GoToForm"));
}

// Another program's copy while Paste Special is open changes its list: plain text first,
// then the page another program copies as HTML, which is pasted as one undo step.
TEST_F(ReferenceDialogsOnDisplayTest, PasteSpecialFollowsTheClipboardOfOtherPrograms) {
  const std::filesystem::path folder = std::filesystem::path(platform::Utf16ToUtf8(Doc().FileName)).parent_path();
  const auto offer = [&](const char* type, const std::string& name, const std::string& data) {
    const std::string path = (folder / name).string();
    test::WriteFile(path, data);
    ASSERT_TRUE(platform::LaunchProgram(u"/usr/bin/xclip", {u"-selection", u"clipboard", u"-t", platform::Utf8ToUtf16(type),
                                                             u"-i", platform::Utf8ToUtf16(path)}));
  };
  const auto items = [] { return test::ModalDialogListItems("LstBx"); };
  const auto waitFor = [&](const std::vector<std::string>& wanted) {
    test::SettleUntil([&] { return items() == wanted; });
    return items();
  };
  offer("UTF8_STRING", "plain.txt", "plain words");
  // Paste Special is offered once the program has seen the new content.
  test::SettleUntil([] { return GetClipboardManager()->GetContentKind() == TClipContentKind::PlainText; });
  ASSERT_EQ(GetClipboardManager()->GetContentKind(), TClipContentKind::PlainText);
  PutCaret(6, 0);
  std::vector<std::string> before, after;
  TRun run;
  RunDialog(
      run, "PasteSpecialForm", [&] {
        // The menu gives Paste Special the access key I (Paste Options took the S).
        Input.Keys({{'e', XModifier::Alt}, {'i'}});
      },
      [&] {
        before = waitFor({"Plain Text"});
        offer("text/html", "page.html", "<html><body><p><b>Bold words</b></p></body></html>");
        after = waitFor({"HTML"});
        Input.ChooseItem("LstBx", 0);
      },
      [&] { Input.ClickChild(platform::kOKButton); });
  ASSERT_TRUE(run.Scripted);
  SaveReferenceShot(run.Shot, "paste_special_from_other_program");
  EXPECT_EQ(before, (std::vector<std::string>{"Plain Text"}));
  EXPECT_EQ(after, (std::vector<std::string>{"HTML"}));
  EXPECT_NE(test::DumpModel(Doc()).find("Bold words"), std::string::npos);
  ExpectOneUndoRestores();
  // The dialog preselects the format chosen last for the rest of the run: plain text is
  // chosen once more, so later tests find the first item preselected, as a new run has it.
  offer("UTF8_STRING", "plain.txt", "plain words");
  TRun again;
  RunDialog(
      again, "PasteSpecialForm", [&] { Input.Keys({{'e', XModifier::Alt}, {'i'}}); },
      [&] { waitFor({"Plain Text"}); }, [&] { Input.ClickChild(platform::kOKButton); });
  ASSERT_TRUE(again.Scripted);
  EXPECT_NE(test::DumpModel(Doc()).find("plain words"), std::string::npos);
}

}  // namespace
}  // namespace qlx

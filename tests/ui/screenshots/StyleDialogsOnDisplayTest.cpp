// The style dialogs on a real display (Xvfb), driven by the X server's own input (XTest):
// Format > Style and the style editor from their commands, each OK one step that Undo takes
// back byte for byte, with the saved file read by the office suite under the same style
// names; Cancel changes nothing; the Import Styles dialog asks before replacing a style; the
// Format Palette's samples, its items applied by a double click and by their hot keys.
#include "engine/operations/selection/SelectionQueries.h"
#include "engine/model/document/Doc.h"
#include "engine/model/formats/AutoList.h"
#include "engine/model/formats/Style.h"
#include "engine/operations/selection/SelectionModel.h"
#include "engine/operations/undo/Operation.h"
#include "foundation/settings/OptionRecords.h"
#include "platform/CaptionWeight.h"
#include "platform/Forms.h"
#include "platform/ItemHints.h"
#include "platform/Process.h"
#include "platform/ProgramRun.h"
#include "platform/Surface.h"
#include "platform/Unicode.h"
#include "tests/interop/OfficeInteropSupport.h"
#include "tests/platform/screenshots/DialogInput.h"
#include "tests/platform/screenshots/ScreenTesting.h"
#include "tests/support/ScriptedBoxes.h"
#include "tests/support/TestEnvironment.h"
#include "tests/ui/support/BoardOnDisplay.h"
#include "tests/ui/support/DialogsOnDisplayTest.h"
#include "tests/ui/support/DocumentRtf.h"
#include "tests/ui/support/OfficeText.h"
#include "tests/ui/support/ShellTestSupport.h"
#include "ui/dialogs/styles/StyleCommands.h"
#include "ui/dialogs/styles/StyleEditor.h"
#include "ui/dialogs/styles/StyleListDialog.h"
#include "ui/dialogs/styles/ApplyTemplateDialog.h"
#include "ui/dialogs/styles/ImportStylesDialog.h"
#include "engine/find/FindSession.h"
#include "ui/panels/board/ControlBoard.h"
#include "engine/operations/formatting/InsertionFormat.h"
#include "ui/dialogs/format/FormatPalette.h"
#include "ui/panels/palette/FormatPalettePanel.h"
#include "ui/panels/styles/StylePanel.h"
#include "engine/model/formats/CharFormat.h"
#include "foundation/units/Scaling.h"
#include "ui/panels/lists/ListsPanel.h"
#include "engine/layout/pagination/Pagination.h"
#include "engine/layout/view/CaretPlacement.h"
#include "engine/layout/view/DocView.h"
#include "engine/operations/formatting/FormattingOperations.h"
#include "engine/operations/text/Typing.h"
#include "engine/operations/undo/OperationDispatcher.h"
#include "foundation/controls/HotKeyEdit.h"
#include "foundation/environment/DocTemplates.h"
#include "foundation/settings/OptionsHolder.h"
#include "tests/ui/support/UserOnDisplay.h"
#include "ui/dialogs/format/FormatPreview.h"
#include "ui/document/clipboard/ClipboardManager.h"
#include "ui/document/clipboard/ScrapoBank.h"
#include "ui/document/files/DocDispatcher.h"
#include "ui/document/window/DocForm.h"
#include "ui/commands/HotKeyManager.h"
#include "engine/operations/selection/ViewStates.h"
#include "ui/shell/bars/CommandBar.h"
#include "ui/shell/bars/CommandBarBand.h"
#include "ui/shell/bars/DropDownPickers.h"
#include "ui/commands/CommandManager.h"
#include "ui/shell/window/MainForm.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace qlx {
namespace {

namespace XKey = test::XKey;
namespace XModifier = test::XModifier;

constexpr int32_t kUndoCommand = 3840, kRedoCommand = 3860, kSaveCommand = 180;
// F9 as the X server names it; with Ctrl and Shift no command has it.
constexpr uint32_t kKeyF9 = 0xFFC6;

void SaveStyleShot(const platform::TSurface& shot, const std::string& name) {
  std::filesystem::create_directories(QLX_SCREENSHOT_OUTPUT);
  platform::SaveSurfaceAsPng(shot, std::string(QLX_SCREENSHOT_OUTPUT) + "/" + name + ".png");
}

// An attribute's value inside one XML element's text.
std::string StyleXmlAttribute(const std::string& element, const std::string& name) {
  const std::string key = " " + name + "=\"";
  const size_t at = element.find(key);
  if (at == std::string::npos) return {};
  const size_t start = at + key.size();
  return element.substr(start, element.find('"', start) - start);
}

// What the office suite makes of a saved document: its paragraph styles by the names users
// read, and the style each paragraph of a given text uses (an automatic style counts as its
// parent), from its flat document export.
class TOfficeStyles {
 public:
  explicit TOfficeStyles(const String& document) {
    const std::filesystem::path folder = std::filesystem::path(platform::Utf16ToUtf8(document)).parent_path();
    const String soffice = test::FindOfficeSuite();
    EXPECT_FALSE(soffice.empty()) << "scripts/install-deps installs the office suite";
    if (soffice.empty()) return;
    const std::vector<String> arguments = {
        u"-env:UserInstallation=file://" + platform::Utf8ToUtf16((folder / "profile").string()), u"--headless",
        u"--norestore", u"--convert-to", u"fodt", u"--outdir", platform::Utf8ToUtf16((folder / "out").string()), document};
    const platform::TProgramRun run = platform::RunProgram(soffice, arguments, test::kConversionTimeoutMs);
    EXPECT_TRUE(run.Started && !run.TimedOut && run.ExitCode == 0) << run.Output;
    const std::string name = std::filesystem::path(platform::Utf16ToUtf8(document)).stem().string() + ".fodt";
    Xml = test::ReadFile((folder / "out" / name).string());
  }

  // The name shown for the paragraph style of that internal name.
  std::string DisplayNameOf(const std::string& internal) const {
    const std::string element = StyleElement(internal);
    const std::string shown = StyleXmlAttribute(element, "style:display-name");
    return shown.empty() ? internal : shown;
  }
  bool HasParagraphStyle(const std::string& shown) const {
    for (size_t at = Xml.find("<style:style "); at != std::string::npos; at = Xml.find("<style:style ", at + 1)) {
      const std::string element = Xml.substr(at, Xml.find('>', at) - at);
      if (StyleXmlAttribute(element, "style:family") != "paragraph") continue;
      const std::string internal = StyleXmlAttribute(element, "style:name");
      const std::string display = StyleXmlAttribute(element, "style:display-name");
      if ((display.empty() ? internal : display) == shown) return true;
    }
    return false;
  }
  // The shown name of the style of the first paragraph that holds the text.
  std::string StyleOfParagraph(const std::string& text) const {
    const size_t found = Xml.find(text);
    if (found == std::string::npos) return "<no paragraph>";
    const size_t open = Xml.rfind("<text:p ", found);
    if (open == std::string::npos) return "<no paragraph>";
    std::string style = StyleXmlAttribute(Xml.substr(open, Xml.find('>', open) - open), "text:style-name");
    const std::string parent = StyleXmlAttribute(StyleElement(style), "style:parent-style-name");
    if (!parent.empty()) style = parent;
    return DisplayNameOf(style);
  }
  std::string Xml;

 private:
  std::string StyleElement(const std::string& internal) const {
    const size_t at = Xml.find("<style:style style:name=\"" + internal + "\"");
    return at == std::string::npos ? std::string() : Xml.substr(at, Xml.find('>', at) - at);
  }
};

// The ink of a gallery row: the box around the pixels that differ from the row's fill, inside
// its frame.
TRect StyleRowInk(const platform::TSurface& shot, const TRect& row) {
  // A row the gallery shows only in part is read as far as the capture goes.
  const TRect inside{row.Left + 2, row.Top + 2, std::min(row.Right, shot.Width()) - 2, std::min(row.Bottom, shot.Height()) - 2};
  const platform::TPixel fill = shot.Row(inside.Top)[inside.Right - 1];
  TRect ink{inside.Right, inside.Bottom, inside.Left, inside.Top};
  for (int32_t y = inside.Top; y < inside.Bottom; ++y)
    for (int32_t x = inside.Left; x < inside.Right; ++x)
      if ((shot.Row(y)[x] & 0xFFFFFF) != (fill & 0xFFFFFF)) {
        ink.Left = std::min(ink.Left, x);
        ink.Right = std::max(ink.Right, x + 1);
        ink.Top = std::min(ink.Top, y);
        ink.Bottom = std::max(ink.Bottom, y + 1);
      }
  return ink;
}

class StyleDialogsOnDisplayTest : public test::TDialogsOnDisplayTest {
 protected:
  explicit StyleDialogsOnDisplayTest(std::string fixture = "data/rtf/style_dialogs.rtf")
      : TDialogsOnDisplayTest(std::move(fixture)) {}
  void SetUp() override {
    TDialogsOnDisplayTest::SetUp();
    if (HasFatalFailure()) return;
    KeptFlags = GeneralOptions().Flags;
    PutCaretIn("Last line.");
    Saved = test::SavedRtfOf(Doc());
  }
  void TearDown() override {
    GeneralOptions().Flags = KeptFlags;
    TDialogsOnDisplayTest::TearDown();
  }
  // The last paragraph that begins with the text (0 when none does).
  int32_t ParagraphStartingWith(const std::string& text) {
    int32_t found = 0;
    for (int32_t par = 0; par < Doc().ParagraphCount(); ++par)
      if (platform::Utf16ToUtf8(Doc().Paragraph(par).PlainText()).rfind(text, 0) == 0) found = par;
    return found;
  }
  void PutCaretIn(const std::string& text) {
    ClearSelection(Doc(), 0);
    Doc().Caret = TDocPos{ParagraphStartingWith(text), 0};
  }
  int32_t CaretStyle() { return GetParFormatField(Doc().Paragraph(Doc().Caret.Par).Format, TParProp::Style); }
  const TStyle* StyleNamed(const char* name) {
    return Doc().Styles.At(Doc().Styles.IndexOfName(platform::Utf8ToUtf16(name)));
  }
  // One Undo gives back the file byte for byte.
  void ExpectOneUndoRestores() {
    ASSERT_TRUE(ExecuteCommand(kUndoCommand));
    EXPECT_EQ(test::SavedRtfOf(Doc()), Saved);
  }
  // Format > Style... by its menu keys.
  void OpenStyleDialog() { Input.Keys({{'o', XModifier::Alt}, {'y'}}); }
  // The paragraph's text (without its mark) selected.
  void SelectParagraphText(const std::string& text) {
    PutCaretIn(text);
    const int32_t par = Doc().Caret.Par;
    SetSelection(Doc(), par, 0, 0, Doc().Paragraph(par).Length - 1, par);
    test::SettleEvents();
  }
  // The document's window takes the keyboard, as a click into it gives it.
  void FocusDocument() {
    GetDocDispatcher()->FormOf(Doc())->SetFocus();
    test::SettleEvents();
  }
  // View > Control Board > Show by its menu keys, then a click on the panel's tab.
  void ShowBoardPanel(int panel) {
    GetMainForm()->SetClientSize({1000, 720});
    test::SettleEvents();
    Input.Keys({{'v', XModifier::Alt}, {'a'}, {'s'}});
    ASSERT_TRUE(test::SettleUntil([] { return GetControlBoard() && ControlBoardShown(); }));
    const TPoint tab = test::BoardTabOnScreen(*GetControlBoard(), panel);
    ASSERT_GE(tab.X, 0);
    Input.Click(tab);
    ASSERT_TRUE(test::SettleUntil([panel] { return ControlBoardPanelShown(panel); }));
    test::SettleEvents();
  }

  Bytes Saved;
  uint32_t KeptFlags = 0;
};

// Format > Style, New: the editor names the style and bases it on "Quote"; back in the Style
// dialog Apply gives the caret's paragraph the new style. The whole is one step, and the
// office suite reads the saved file with the same style names and the paragraph in "Memo".
TEST_F(StyleDialogsOnDisplayTest, ANewStyleAppliedFromTheStyleDialogIsOneStepTheOfficeSuiteReads) {
  GeneralOptions().Flags |= kGeneralFlagsStyleDialogList;
  TRun list, editor;
  RunDialog(list, "EditStyleListForm", [&] { OpenStyleDialog(); },
            [&] {
              RunDialog(editor, "EditStyleForm", [&] { Input.ClickChild("NewBtn"); },
                        [&] {
                          Input.TypeIntoChild("NameEdt", "Memo");
                          // The bases are "(None)" and the styles by name: Quote is the fourth.
                          Input.ChooseItem("BasedOnCmbBx", 3);
                        },
                        [&] { Input.ClickChild(platform::kOKButton); });
            },
            [&] { Input.ClickChild(platform::kApplyButton); });
  ASSERT_TRUE(list.Scripted && editor.Scripted);
  SaveStyleShot(list.Shot, "style_list_dialog");
  SaveStyleShot(editor.Shot, "style_editor_dialog");
  const TStyle* memo = StyleNamed("Memo");
  ASSERT_NE(memo, nullptr);
  EXPECT_EQ(memo->BasedOn, Doc().Styles.IndexOfName(u"Quote"));
  EXPECT_EQ(CaretStyle(), memo->Index());

  ExpectOneUndoRestores();
  EXPECT_EQ(StyleNamed("Memo"), nullptr);
  ASSERT_TRUE(ExecuteCommand(kRedoCommand));
  ASSERT_NE(StyleNamed("Memo"), nullptr);
  EXPECT_EQ(CaretStyle(), StyleNamed("Memo")->Index());

  ASSERT_TRUE(ExecuteCommand(kSaveCommand));
  const TOfficeStyles office(Doc().FileName);
  for (const char* name : {"Memo", "Quote", "Quote Small"}) EXPECT_TRUE(office.HasParagraphStyle(name)) << name;
  EXPECT_EQ(office.StyleOfParagraph("Last line."), "Memo");
  EXPECT_EQ(office.StyleOfParagraph("A quoted line."), "Quote");
}

// The editor from the Modify command on the caret's style: the name of another style and an
// empty name are refused with their messages and keep it open; Cancel then leaves the
// document as it was. A built-in style keeps its name and Normal has no base to choose.
TEST_F(StyleDialogsOnDisplayTest, TheEditorRefusesTakenAndEmptyNamesAndCancelChangesNothing) {
  PutCaretIn("A quoted line.");
  Boxes->Boxes->Script = {ModalResult::OK, ModalResult::OK};
  TRun run;
  RunDialog(run, "EditStyleForm", [] { ExecuteCommand(StyleCmd::ModifyStyle); },
            [&] {
              Input.TypeIntoChild("NameEdt", "Quote Small");
              Input.ClickChild(platform::kOKButton);
              test::SettleUntil([&] { return Boxes->Boxes->Shown.size() == 1; });
              Input.TypeIntoChild("NameEdt", "x");
              Input.Key(XKey::BackSpace);
              Input.ClickChild(platform::kOKButton);
              test::SettleUntil([&] { return Boxes->Boxes->Shown.size() == 2; });
            },
            [&] { Input.ClickChild(platform::kCancelButton); });
  ASSERT_TRUE(run.Scripted);
  ASSERT_EQ(Boxes->Boxes->Shown.size(), 2u);
  EXPECT_EQ(Boxes->Boxes->Shown[0].Text, "Style \"Quote Small\" is already present in the style list.");
  EXPECT_EQ(Boxes->Boxes->Shown[1].Text, "This value cannot be blank.");
  Boxes->Boxes->Shown.clear();
  EXPECT_EQ(test::SavedRtfOf(Doc()), Saved);
  EXPECT_FALSE(CanUndo(Doc()));

  PutCaretIn("Apples");
  const bool looked = test::ShowCommandDialog(StyleCmd::ModifyStyle, [](TFormEx& form) {
    EXPECT_FALSE(form.Form().Enabled("NameEdt"));
    EXPECT_FALSE(form.Form().Enabled("BasedOnCmbBx"));
    EXPECT_EQ(form.Form().Text("NameEdt"), "Normal");
  });
  EXPECT_TRUE(looked);
  EXPECT_EQ(test::SavedRtfOf(Doc()), Saved);
}

// The editor's List button opens the List dialog on the style's list: the numbered tab and OK
// give "Quote" a numbered list, and the editor's OK makes that one step.
TEST_F(StyleDialogsOnDisplayTest, TheEditorsListButtonGivesTheStyleAList) {
  PutCaretIn("A quoted line.");
  TRun editor, lists;
  RunDialog(editor, "EditStyleForm", [] { ExecuteCommand(StyleCmd::ModifyStyle); },
            [&] {
              RunDialog(lists, "ListForm", [&] { Input.ClickChild("ListBtn"); },
                        [&] { Input.ClickTab("TabCtrl1", 1); }, [&] { Input.ClickChild(platform::kOKButton); });
            },
            [&] { Input.ClickChild(platform::kOKButton); });
  ASSERT_TRUE(editor.Scripted && lists.Scripted);
  SaveStyleShot(lists.Shot, "style_list_format_dialog");
  const TStyle* quote = StyleNamed("Quote");
  ASSERT_NE(quote, nullptr);
  const int32_t list = GetParFormatField(quote->ParFormat, TParProp::List);
  ASSERT_GT(list, 0);
  ASSERT_NE(Doc().List(list), nullptr);
  EXPECT_EQ(Doc().List(list)->GetListKind(), TListKind::NumberedSingle);
  ExpectOneUndoRestores();
}

// Format > Style, "Quote" chosen and modified: Ctrl+Shift+F9 pressed in the editor's hot-key
// box becomes the style's key when both dialogs close with OK. A click into the text, Ctrl+End
// and the key give the last paragraph "Quote" as one step, which one Undo takes back byte for
// byte and which, redone, the office suite reads from the saved file.
TEST_F(StyleDialogsOnDisplayTest, AStylesHotKeyPressedInTheTextAppliesTheStyle) {
  GeneralOptions().Flags &= ~kGeneralFlagsStyleDialogList;
  const THotKeyCode key = MakeHotKeyValue(platform::ShiftState::Ctrl | platform::ShiftState::Shift, 0x78);
  ASSERT_LT(GetHotKeyManager()->FindCommand(key), 0);
  TRun list, editor;
  RunDialog(list, "EditStyleListForm", [&] { OpenStyleDialog(); },
            [&] {
              // The tree: Normal, heading 1, Quote and Quote Small below it.
              Input.ChooseItem("StyleTree", 2);
              RunDialog(editor, "EditStyleForm", [&] { Input.ClickChild("EditBtn"); },
                        [&] {
                          Input.ClickChild("HotKeyEdt");
                          Input.Key(kKeyF9, XModifier::Ctrl | XModifier::Shift);
                        },
                        [&] { Input.ClickChild(platform::kOKButton); });
            },
            [&] { Input.ClickChild(platform::kOKButton); });
  ASSERT_TRUE(list.Scripted && editor.Scripted);
  ASSERT_NE(StyleNamed("Quote"), nullptr);
  ASSERT_EQ(StyleNamed("Quote")->HotKey, key) << HotKeyToText(StyleNamed("Quote")->HotKey);
  const Bytes keyed = test::SavedRtfOf(Doc());

  // The closed dialogs gave the document the keyboard back; Ctrl+End takes the caret into the
  // last paragraph.
  PutCaretIn("Last line.");
  const int32_t lastLine = Doc().Caret.Par;
  PutCaretIn("A quoted line.");
  Input.Key(XKey::End, XModifier::Ctrl);
  ASSERT_TRUE(test::SettleUntil([&] { return Doc().Caret.Par == lastLine; })) << Doc().Caret.Par;
  Input.Key(kKeyF9, XModifier::Ctrl | XModifier::Shift);
  ASSERT_TRUE(test::SettleUntil([&] { return CaretStyle() == Doc().Styles.IndexOfName(u"Quote"); }))
      << CaretStyle();

  ASSERT_TRUE(ExecuteCommand(kUndoCommand));
  EXPECT_EQ(test::SavedRtfOf(Doc()), keyed);
  ASSERT_TRUE(ExecuteCommand(kRedoCommand));
  ASSERT_TRUE(ExecuteCommand(kSaveCommand));
  const TOfficeStyles office(Doc().FileName);
  EXPECT_EQ(office.StyleOfParagraph("Last line."), "Quote");
}

// A document whose "Steps" style numbers its paragraphs; "Tasks" has no list.
class StyleListFormatOnDisplayTest : public StyleDialogsOnDisplayTest {
 protected:
  StyleListFormatOnDisplayTest() : StyleDialogsOnDisplayTest("data/rtf/style_lists.rtf") {}
};

// Format > Style, "Tasks" modified: the editor's List button opens the List dialog with the
// "Style-controlled list formats" tab, which offers the list "Steps" uses. Associating
// "Tasks" with it (after a word of caution naming the style) and OK in all three dialogs
// make "Tasks" number its paragraphs in the same list as one step: one Undo gives the file
// back byte for byte, and after Redo the office suite reads the task numbered after the steps.
TEST_F(StyleListFormatOnDisplayTest, TheStyleEditorAssociatesAStyleWithAnotherStylesList) {
  GeneralOptions().Flags &= ~kGeneralFlagsStyleDialogList;
  Boxes->Boxes->Script = {ModalResult::OK};
  const int32_t stepsList = GetParFormatField(StyleNamed("Steps")->ParFormat, TParProp::List);
  ASSERT_GT(stepsList, 0);
  bool styleTab = false;
  TRun list, editor, lists;
  RunDialog(list, "EditStyleListForm", [&] { OpenStyleDialog(); },
            [&] {
              // The tree: Normal, then Steps and Tasks based on it.
              Input.ChooseItem("StyleTree", 2);
              RunDialog(editor, "EditStyleForm", [&] { Input.ClickChild("EditBtn"); },
                        [&] {
                          RunDialog(lists, "ListForm", [&] { Input.ClickChild("ListBtn"); },
                                    [&] {
                                      styleTab = test::ModalDialogControlEnabled("GalleryTabCtrl");
                                      Input.ClickTab("GalleryTabCtrl", 1);
                                      Input.ClickChild("GalleryBx");
                                      Input.Key(XKey::Home);
                                      Input.ClickChild("AssocBtn");
                                      test::SettleUntil([&] { return Boxes->Boxes->Shown.size() == 1; });
                                    },
                                    [&] { Input.ClickChild(platform::kOKButton); });
                        },
                        [&] { Input.ClickChild(platform::kOKButton); });
            },
            [&] { Input.ClickChild(platform::kOKButton); });
  ASSERT_TRUE(list.Scripted && editor.Scripted && lists.Scripted);
  SaveStyleShot(lists.Shot, "style_list_format_associated");
  EXPECT_TRUE(styleTab);
  ASSERT_EQ(Boxes->Boxes->Shown.size(), 1u);
  EXPECT_NE(Boxes->Boxes->Shown[0].Text.find("You have associated the \"Tasks\" style with the highlighted list format."),
            std::string::npos)
      << Boxes->Boxes->Shown[0].Text;
  Boxes->Boxes->Shown.clear();
  const TStyle* tasks = StyleNamed("Tasks");
  ASSERT_NE(tasks, nullptr);
  EXPECT_EQ(GetParFormatField(tasks->ParFormat, TParProp::List), stepsList);
  EXPECT_EQ(GetParFormatField(tasks->ParFormat, TParProp::ListLevel), 0);
  PutCaretIn("A task to list.");
  EXPECT_EQ(GetParFormatField(Doc().Paragraph(Doc().Caret.Par).Format, TParProp::List), stepsList);

  ASSERT_TRUE(ExecuteCommand(kUndoCommand));
  EXPECT_EQ(test::SavedRtfOf(Doc()), Saved);
  ASSERT_TRUE(ExecuteCommand(kRedoCommand));
  ASSERT_TRUE(ExecuteCommand(kSaveCommand));
  const test::TOfficeText office(Doc().FileName);
  std::string all;
  for (const std::string& line : office.Lines) all += line + "\n";
  EXPECT_NE(all.find("3. A task to list."), std::string::npos) << all;
}

// Deleting "Quote" from the Style dialog, answering No to the question about its derived
// style, keeps "Quote Small", now based on Normal; its paragraphs keep their looks.
TEST_F(StyleDialogsOnDisplayTest, DeletingAStyleAloneRebasesItsDerivedStyles) {
  GeneralOptions().Flags &= ~kGeneralFlagsStyleDialogList;
  Boxes->Boxes->Script = {ModalResult::No};
  TRun run;
  RunDialog(run, "EditStyleListForm", [&] { OpenStyleDialog(); },
            [&] {
              // The tree: Normal, heading 1 and Quote below it, Quote Small below Quote.
              Input.ChooseItem("StyleTree", 2);
              Input.ClickChild("DelBtn");
              test::SettleUntil([&] { return Boxes->Boxes->Shown.size() == 1; });
            },
            [&] { Input.ClickChild(platform::kOKButton); });
  ASSERT_TRUE(run.Scripted);
  SaveStyleShot(run.Shot, "style_tree_dialog");
  ASSERT_EQ(Boxes->Boxes->Shown.size(), 1u);
  EXPECT_NE(Boxes->Boxes->Shown[0].Text.find("The following styles are based on the \"Quote\" style:\r\r\rQuote Small"),
            std::string::npos)
      << Boxes->Boxes->Shown[0].Text;
  Boxes->Boxes->Shown.clear();
  EXPECT_EQ(StyleNamed("Quote"), nullptr);
  const TStyle* small = StyleNamed("Quote Small");
  ASSERT_NE(small, nullptr);
  EXPECT_EQ(small->BasedOn, Doc().Styles.IndexOfName(u"Normal"));
  ExpectOneUndoRestores();
}

// View > Control Board > Show, then the Styles tab: "Styles:" in bold; the gallery draws each style in its own
// formats (a heading's letters taller than a small quote's, a quote's indent shifting it
// right); the pointer resting on "Quote" previews its paragraph in the document, and a double
// click on "Quote Small" gives the caret's paragraph that style as one step.
TEST_F(StyleDialogsOnDisplayTest, TheStylesPanelDrawsTheStylesPreviewsAndAppliesThem) {
  GeneralOptions().Flags |= kGeneralFlagsStylePanelList;
  // The window made tall enough for the board to show the whole gallery under its tabs.
  GetMainForm()->SetClientSize({1000, 720});
  test::SettleEvents();
  Input.Keys({{'v', XModifier::Alt}, {'a'}, {'s'}});
  ASSERT_TRUE(test::SettleUntil([] { return GetControlBoard() && ControlBoardShown(); }));
  TControlBoard& board = *GetControlBoard();
  const TPoint tab = test::BoardTabOnScreen(board, BoardPanel::Styles);
  ASSERT_GE(tab.X, 0);
  Input.Click(tab);
  ASSERT_TRUE(test::SettleUntil([] { return ControlBoardPanelShown(BoardPanel::Styles); }));
  TStylePanel& panel = *StylePanelIfMade();
  ASSERT_TRUE(test::SettleUntil([&] { return panel.Rows().size() == 4; }));
  // The panel heads its gallery with "Styles:" in bold, as the board's panels head theirs.
  EXPECT_TRUE(platform::CaptionBold(panel.Form(), "StylesLbl"));
  auto rowOf = [&](const char* name) {
    for (size_t row = 0; row < panel.Rows().size(); ++row)
      if (platform::Utf16ToUtf8(panel.StyleOfRow(int32_t(row))->Name) == name) return int32_t(row);
    return -1;
  };
  test::SettleEvents();
  platform::TSurface shot;
  ASSERT_TRUE(test::CaptureFromScreen(board, shot));
  SaveStyleShot(shot, "styles_panel");
  platform::TSurface gallery;
  ASSERT_TRUE(test::CaptureFromScreen(panel.Gallery(), gallery));
  const auto& list = panel.Gallery().List();
  const TRect heading = StyleRowInk(gallery, list.ItemRect(rowOf("Heading 1")));
  const TRect small = StyleRowInk(gallery, list.ItemRect(rowOf("Quote Small")));
  const TRect normal = StyleRowInk(gallery, list.ItemRect(rowOf("Normal")));
  const TRect quote = StyleRowInk(gallery, list.ItemRect(rowOf("Quote")));
  EXPECT_GT(heading.Height(), small.Height() + 2);
  // Half an inch of indent is 48 pixels at 96 per inch.
  EXPECT_NEAR(quote.Left - normal.Left, 48, 3);

  // Hover previews: the pointer on "Quote" shows its one paragraph selected in the document.
  PutCaretIn("Last line.");
  const int32_t lastLine = Doc().Caret.Par;
  PutCaretIn("A quoted line.");
  const int32_t quotePar = Doc().Caret.Par;
  Doc().Caret = TDocPos{lastLine, 0};
  const TRect quoteRow = list.ItemRect(rowOf("Quote"));
  Input.MoveTo(panel.Gallery().ClientToScreen({quoteRow.Left + 20, (quoteRow.Top + quoteRow.Bottom) / 2}));
  ASSERT_TRUE(test::SettleUntil([&] {
    return HoverPreviewState(Doc()) == 2 && Doc().Selection().GetCount() == 1 && Doc().Selection().GetRange(0).Start.Par == quotePar;
  })) << int(HoverPreviewState(Doc())) << " " << Doc().Selection().GetCount() << " " << Doc().Selection().GetRange(0).Start.Par
            << " " << quotePar;
  Input.MoveTo(GetMainForm()->ClientToScreen({GetMainForm()->ClientSize().Width - 20, GetMainForm()->ClientSize().Height / 2}));
  ASSERT_TRUE(test::SettleUntil([&] { return HoverPreviewState(Doc()) == 0 && Doc().Caret.Par == lastLine; }));

  const TRect smallRow = list.ItemRect(rowOf("Quote Small"));
  Input.DoubleClick(panel.Gallery().ClientToScreen({smallRow.Left + 20, (smallRow.Top + smallRow.Bottom) / 2}));
  ASSERT_TRUE(test::SettleUntil([&] { return CaretStyle() == Doc().Styles.IndexOfName(u"Quote Small"); }));
  ExpectOneUndoRestores();
}

// The Styles panel's tree (Normal; heading 1 and Quote below it; Quote Small below Quote):
// "Quote Small" dragged onto "heading 1" takes it as its base as one step, and its paragraph
// follows; Undo gives the file back byte for byte. Drops onto the style itself, onto its
// present base and onto a style based on it are refused and change nothing.
TEST_F(StyleDialogsOnDisplayTest, AStyleDraggedOntoAnotherInThePanelsTreeIsRebased) {
  GeneralOptions().Flags &= ~kGeneralFlagsStylePanelList;
  ShowBoardPanel(BoardPanel::Styles);
  TStylePanel& panel = *StylePanelIfMade();
  ASSERT_TRUE(test::SettleUntil([&] { return panel.Rows().size() == 4; }));
  ASSERT_TRUE(panel.Form().Visible("StyleTree"));
  const int32_t heading = Doc().Styles.IndexOfName(u"heading 1"), quote = Doc().Styles.IndexOfName(u"Quote");
  const int32_t small = Doc().Styles.IndexOfName(u"Quote Small");
  ASSERT_GE(heading, 0);
  const struct {
    const char* Name;
    int From, To;  // tree rows
  } refused[] = {{"onto itself", 3, 3}, {"onto its own base", 3, 2}, {"onto a style based on it", 2, 3}};
  for (const auto& c : refused) {
    SCOPED_TRACE(c.Name);
    const TPoint from = test::TreeItemOnScreen("StyleTree", c.From), to = test::TreeItemOnScreen("StyleTree", c.To);
    ASSERT_GE(from.X, 0);
    Input.Drag(from, {to.X + 4, to.Y});
    test::SettleEvents();
    EXPECT_EQ(test::SavedRtfOf(Doc()), Saved);
    EXPECT_FALSE(CanUndo(Doc()));
  }

  Input.Drag(test::TreeItemOnScreen("StyleTree", 3), test::TreeItemOnScreen("StyleTree", 1));
  ASSERT_TRUE(test::SettleUntil([&] { return Doc().Styles[small].BasedOn == heading; }))
      << Doc().Styles[small].BasedOn;
  EXPECT_EQ(Doc().Styles[quote].BasedOn, 0);
  // The tree shows it below its new base: Normal, heading 1, Quote Small, Quote.
  ASSERT_TRUE(test::SettleUntil([&] { return panel.Rows().size() == 4 && panel.Rows()[2].Index == small; }));
  EXPECT_EQ(panel.Rows()[2].Depth, 2);
  ExpectOneUndoRestores();
}

// The Styles panel's tree with pop-up descriptions on: the pointer resting on a row ("heading
// 1") other than the highlighted one shows that row's style described in its hint, in lines
// no wider than 1.5 times the panel.
TEST_F(StyleDialogsOnDisplayTest, ThePanelsTreeDescribesTheStyleUnderThePointer) {
  GeneralOptions().Flags &= ~kGeneralFlagsStylePanelList;
  GeneralOptions().Flags |= kGeneralFlagsStylePopups;
  ShowBoardPanel(BoardPanel::Styles);
  TStylePanel& panel = *StylePanelIfMade();
  ASSERT_TRUE(test::SettleUntil([&] { return panel.Rows().size() == 4; }));
  const auto unwrapped = [](std::string text) {
    std::replace(text.begin(), text.end(), '\n', ' ');
    return text;
  };
  const int32_t widest = panel.ClientSize().Width * 3 / 2;
  const int row = 1;
  // The highlighted row is another one, so the hint cannot come from the highlight.
  ASSERT_NE(panel.Form().Value("StyleTree"), row);
  const std::string described = platform::Utf16ToUtf8(StyleDescription(*panel.StyleOfRow(row)));
  const TPoint at = test::TreeItemOnScreen("StyleTree", row);
  ASSERT_GE(at.X, 0);
  Input.MoveTo(at);
  Input.MoveTo({at.X + 2, at.Y + 1});
  ASSERT_TRUE(test::SettleUntil([&] { return unwrapped(test::ShownToolTip()) == described; }))
      << test::ShownToolTip() << " / " << described;
  const std::string shown = test::ShownToolTip();
  std::stringstream lines(shown);
  for (std::string line; std::getline(lines, line);)
    if (line.find(' ') != std::string::npos) { EXPECT_LE(platform::HintTextWidth(line), widest) << line; }
}

// Import from the Style dialog: the standard template's "heading 1" and "heading 2" are
// checked; the document already has a "heading 1", and answering Yes replaces it. OK installs
// both as one step.
TEST_F(StyleDialogsOnDisplayTest, ImportingStylesAsksBeforeReplacingAndIsOneStep) {
  Boxes->Boxes->Script = {ModalResult::Yes};
  const int32_t styles = Doc().Styles.Count();
  ASSERT_EQ(StyleNamed("heading 2"), nullptr);
  TRun list, import;
  RunDialog(list, "EditStyleListForm", [&] { OpenStyleDialog(); },
            [&] {
              RunDialog(import, "ImportStylesForm", [&] { Input.ClickChild("ImportBtn"); },
                        [&] {
                          // The templates come first, "Normal.rtf" at the top; its styles are
                          // Normal, heading 1, heading 2 and heading 3.
                          Input.ChooseItem("DocLstBx", 0);
                          for (int row : {1, 2}) {
                            Input.ChooseItem("StyleLstBx", row);
                            Input.Key(' ');
                          }
                        },
                        [&] { Input.ClickChild(platform::kOKButton); });
            },
            [&] { Input.ClickChild(platform::kOKButton); });
  ASSERT_TRUE(list.Scripted && import.Scripted);
  SaveStyleShot(import.Shot, "import_styles_dialog");
  ASSERT_EQ(Boxes->Boxes->Shown.size(), 1u);
  EXPECT_EQ(Boxes->Boxes->Shown[0].Text,
            "Replace style \"Heading 1\" in destination style list with corresponding style from source style list?");
  Boxes->Boxes->Shown.clear();
  EXPECT_EQ(Doc().Styles.Count(), styles + 1);
  ASSERT_NE(StyleNamed("heading 2"), nullptr);
  ExpectOneUndoRestores();
}

// The template of numbered headings, copied into the templates folder, and its place among
// the sources of the Import Styles dialog.
int CopyNumberedHeadingsTemplate(const TDoc& target) {
  if (!EnsureTemplatesFolder()) return -1;
  const String source = GetTemplatesFolder() + u"Numbered Headings.rtf";
  std::filesystem::copy_file(test::TestsFolder() + "/data/rtf/numbered_headings.rtf", platform::Utf16ToUtf8(source),
                             std::filesystem::copy_options::overwrite_existing);
  const std::vector<String> sources = StyleSourceCandidates(&target);
  const auto at = std::find(sources.begin(), sources.end(), source);
  return at == sources.end() ? -1 : int(at - sources.begin());
}

class StyleImportOnDisplayTest : public StyleDialogsOnDisplayTest {
 protected:
  // Format > Style, Import, the template's "heading 1" and "Numbered Section" checked (its
  // styles: Normal, heading 1, Numbered Section), the replacing of "heading 1" answered Yes,
  // and the Style dialog closed with the button.
  void ImportNumberedHeadings(TRun& list, TRun& import, const char* closeWith) {
    const int sourceRow = CopyNumberedHeadingsTemplate(Doc());
    ASSERT_GE(sourceRow, 0);
    Boxes->Boxes->Script = {ModalResult::Yes};
    RunDialog(list, "EditStyleListForm", [&] { OpenStyleDialog(); },
              [&] {
                RunDialog(import, "ImportStylesForm", [&] { Input.ClickChild("ImportBtn"); },
                          [&] {
                            Input.ChooseItem("DocLstBx", sourceRow);
                            for (int row : {1, 2}) {
                              Input.ChooseItem("StyleLstBx", row);
                              Input.Key(' ');
                            }
                          },
                          [&] { Input.ClickChild(platform::kOKButton); });
              },
              [&] { Input.ClickChild(closeWith); });
    ASSERT_TRUE(list.Scripted && import.Scripted);
    ASSERT_EQ(Boxes->Boxes->Shown.size(), 1u);
    Boxes->Boxes->Shown.clear();
  }
  TObjHandle ListOfStyle(const char* name) {
    const TStyle* style = StyleNamed(name);
    return style ? GetParFormatField(style->ParFormat, TParProp::List) : kUndefined32;
  }
};

// Import from the Style dialog out of a template whose "heading 1" and "Numbered Section" are
// numbered by the levels of one list: the list comes along, once for both, into the
// document's list table, and the document's heading is numbered from 4 as in the template.
// OK is one step that Undo takes back byte for byte and Redo brings back with its list; the
// office suite reads the label in the saved file.
TEST_F(StyleImportOnDisplayTest, ImportedStylesBringTheListsTheyNumberWith) {
  const int32_t listsBefore = Doc().ListHandleCount();
  TRun list, import;
  ImportNumberedHeadings(list, import, platform::kOKButton);
  if (HasFatalFailure()) return;
  SaveStyleShot(import.Shot, "import_styles_numbered_source");
  const TObjHandle headingList = ListOfStyle("heading 1");
  ASSERT_GT(headingList, listsBefore);
  EXPECT_EQ(ListOfStyle("Numbered Section"), headingList);
  const TAutoList* copied = Doc().ListInDocument(headingList);
  ASSERT_NE(copied, nullptr);
  EXPECT_EQ(copied->Levels[0].Start, 4);
  EXPECT_EQ(GetParFormatField(StyleNamed("Numbered Section")->ParFormat, TParProp::ListLevel), 1);

  ExpectOneUndoRestores();
  ASSERT_TRUE(ExecuteCommand(kRedoCommand));
  ASSERT_NE(Doc().ListInDocument(ListOfStyle("heading 1")), nullptr);
  ASSERT_TRUE(ExecuteCommand(kSaveCommand));
  const test::TOfficeText office(Doc().FileName);
  const auto heading = std::find_if(office.Lines.begin(), office.Lines.end(),
                                    [](const std::string& line) { return line.find("Orchard notes") != std::string::npos; });
  ASSERT_NE(heading, office.Lines.end());
  // The label, after the indent the suite writes as spaces.
  EXPECT_EQ(heading->substr(heading->find_first_not_of(' ')).rfind("4. Orchard notes", 0), 0u) << *heading;
}

// The same import, and Cancel in the Style dialog: the document is as it was, with nothing to
// undo, and the lists the import brought are gone again.
TEST_F(StyleImportOnDisplayTest, ACancelledImportLeavesNoListBehind) {
  const int32_t listsBefore = Doc().ListHandleCount();
  TRun list, import;
  ImportNumberedHeadings(list, import, platform::kCancelButton);
  if (HasFatalFailure()) return;
  EXPECT_EQ(test::SavedRtfOf(Doc()), Saved);
  EXPECT_FALSE(CanUndo(Doc()));
  EXPECT_GT(Doc().ListHandleCount(), listsBefore);
  for (TObjHandle h = listsBefore + 1; h <= Doc().ListHandleCount(); ++h) EXPECT_EQ(Doc().List(h), nullptr) << h;
}

// The Scrapo Bank, once it exists, is the last source of the Import Styles dialog, under its
// own name: its styles are listed, and its own style checked comes into the document as one
// step.
TEST_F(StyleDialogsOnDisplayTest, TheScrapoBankIsASourceOfStyles) {
  ASSERT_NE(GetClipboardManager(), nullptr);
  TStyleList& bankStyles = GetClipboardManager()->GetScrapoBank().Doc().Styles;
  auto quote = std::make_unique<TStyle>(&bankStyles);
  quote->Name = quote->DisplayName = u"Bank Quote";
  quote->BasedOn = 0;
  const int32_t bankRow = bankStyles.AddStyle(std::move(quote));
  const std::vector<String> sources = StyleSourceCandidates(&Doc());
  ASSERT_FALSE(sources.empty());
  EXPECT_EQ(sources.back(), u"Scrapo Bank");
  EXPECT_EQ(StyleSourceCaption(sources.back()), "Scrapo Bank");
  TRun list, import;
  RunDialog(list, "EditStyleListForm", [&] { OpenStyleDialog(); },
            [&] {
              RunDialog(import, "ImportStylesForm", [&] { Input.ClickChild("ImportBtn"); },
                        [&] {
                          Input.ChooseItem("DocLstBx", int(sources.size()) - 1);
                          test::SettleEvents();
                          Input.ChooseItem("StyleLstBx", bankRow);
                          Input.Key(' ');
                        },
                        [&] { Input.ClickChild(platform::kOKButton); });
            },
            [&] { Input.ClickChild(platform::kOKButton); });
  ASSERT_TRUE(list.Scripted && import.Scripted);
  SaveStyleShot(import.Shot, "import_styles_scrapo_bank");
  ASSERT_NE(StyleNamed("Bank Quote"), nullptr);
  ExpectOneUndoRestores();
}

// Apply Document Template with the preview on: three sources clicked one after the other
// each show in the document, and Cancel leaves the document as it was with nothing to undo
// or redo. With the preview off, OK applies the chosen template once, as one step: its page
// size and its styles.
TEST_F(StyleDialogsOnDisplayTest, ApplyingATemplatePreviewsEachSourceAndAppliesOneStep) {
  GeneralOptions().Flags |= kGeneralFlagsTemplatePreview;
  // The two standard templates; the document itself is no source.
  const std::vector<String> sources = StyleSourceCandidates(&Doc());
  ASSERT_EQ(sources.size(), 2u);
  EXPECT_EQ(std::count(sources.begin(), sources.end(), Doc().FileName), 0);
  const int32_t width = Doc().GetPageFormatSection(0)->PageFormat.PageWidth;
  int32_t previewWidth = 0;
  TRun preview;
  RunDialog(preview, "ApplyTemplateForm", [] { ExecuteCommand(StyleCmd::ApplyTemplate); },
            [&] {
              for (int row : {1, 0, 1}) Input.ChooseItem("LstBx", row);
              test::SettleEvents();
              previewWidth = Doc().GetPageFormatSection(0)->PageFormat.PageWidth;
            },
            [&] { Input.ClickChild(platform::kCancelButton); });
  ASSERT_TRUE(preview.Scripted);
  SaveStyleShot(preview.Shot, "apply_template_dialog");
  EXPECT_NE(previewWidth, width);
  EXPECT_EQ(test::SavedRtfOf(Doc()), Saved);
  EXPECT_FALSE(CanUndo(Doc()));
  EXPECT_FALSE(CanRedo(Doc()));

  GeneralOptions().Flags &= ~kGeneralFlagsTemplatePreview;
  TRun apply;
  RunDialog(apply, "ApplyTemplateForm", [] { ExecuteCommand(StyleCmd::ApplyTemplate); },
            [&] { EXPECT_EQ(test::SavedRtfOf(Doc()), Saved); },
            [&] { Input.ClickChild(platform::kOKButton); });
  ASSERT_TRUE(apply.Scripted);
  EXPECT_NE(Doc().GetPageFormatSection(0)->PageFormat.PageWidth, width);
  ExpectOneUndoRestores();
  EXPECT_FALSE(CanUndo(Doc()));
}

// The style-name dialog of the find format: a name the document lacks is refused and keeps
// the dialog open, a listed one is taken, and a cleared box means no style.
TEST_F(StyleDialogsOnDisplayTest, TheStyleNameDialogTakesListedNamesOrNone) {
  TFindFormat& format = FindSession().FindFormat;
  const struct {
    const char* Typed;
    const char* Taken;
    size_t Refusals;
  } cases[] = {{"Quote", "Quote", 0}, {"Nope", "Quote", 1}, {"", "", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Typed);
    format.StyleName = u"Quote";
    Boxes->Boxes->Shown.clear();
    TRun run;
    RunDialog(run, "StyleNameForm", [] { ExecuteCommand(9301); },
              [&] {
                Input.TypeIntoChild("Edt", *c.Typed ? c.Typed : "x");
                if (!*c.Typed) Input.Key(XKey::BackSpace);
                Input.ClickChild(platform::kOKButton);
                test::SettleEvents();
              },
              [&] { Input.ClickChild(platform::kCancelButton); });
    ASSERT_TRUE(run.Scripted);
    ASSERT_EQ(Boxes->Boxes->Shown.size(), c.Refusals);
    if (c.Refusals) {
      EXPECT_EQ(Boxes->Boxes->Shown[0].Text,
                "The \"Nope\" style is not present in the active document.\r\rPlease choose a style from the list, or clear "
                "the \"Style\" box.");
    }
    Boxes->Boxes->Shown.clear();
    EXPECT_EQ(platform::Utf16ToUtf8(format.StyleName), c.Taken);
  }
  format.StyleName.clear();
  FindSession().FindFormatOn = false;
}

// The ink of a gallery row's sample, found as StyleRowInk finds it, and the same text laid
// out in a document of its own: the sample starts 10 pixels in and is as wide as the text.
int32_t LaidOutTextWidth(const String& text, const TCharFormat& format) {
  std::unique_ptr<TDoc> doc = NewPreviewDocument(30000, 4 * 1440, 0);
  TTypeTextArgs typed;
  typed.Text = text;
  PerformOperation(*doc, OpCode::TypeText, typed);
  TFormatFontArgs font;
  font.Target = TFormatTarget::OfRange(0, 0, 0, int32_t(text.size()));
  font.Format = format;
  PerformOperation(*doc, OpCode::FormatFont, font);
  PaginateToEnd(*doc);
  TDocView view(*doc);
  view.Rearrange();
  TDocPos first{0, 0}, last{0, int32_t(text.size())};
  TCaretPoint start, end;
  EXPECT_TRUE(PosToPoint(view, first, start) && PosToPoint(view, last, end));
  return end.X - start.X;
}

// The Lists panel on a document whose outline list numbers "heading 1" (its first level) and
// "heading 2" (its second).
class ListsPanelPreviewOnDisplayTest : public StyleDialogsOnDisplayTest {
 protected:
  ListsPanelPreviewOnDisplayTest() : StyleDialogsOnDisplayTest("data/rtf/outline_styles.rtf") {}
};

// The grey bars a list preview draws for its items' text, top to bottom: where each starts
// (a run of the bar's grey reaching the right margin), and its middle row.
struct TPreviewBar {
  int32_t Top = 0, Bottom = 0, Start = 0;
};
std::vector<TPreviewBar> PreviewBars(const platform::TSurface& shot, const TRect& area) {
  constexpr uint32_t kBarGrey = 0xC0C0C0;
  const auto grey = [&](int32_t x, int32_t y) { return (shot.PixelAt(x, y) & 0xFFFFFF) == kBarGrey; };
  std::vector<TPreviewBar> bars;
  const int32_t end = area.Right - 9;
  for (int32_t y = area.Top; y < area.Bottom; ++y) {
    if (!grey(end, y)) continue;
    int32_t x = end;
    while (x > area.Left && grey(x - 1, y)) --x;
    if (end - x < 20) continue;
    if (!bars.empty() && bars.back().Bottom == y && bars.back().Start == x) {
      ++bars.back().Bottom;
      continue;
    }
    bars.push_back({y, y + 1, x});
  }
  return bars;
}
// The runs of ink left of a bar, across the rows of its line (gaps of up to 6 pixels, as
// between the letters of a word, join a run).
std::vector<std::pair<int32_t, int32_t>> InkBeforeBar(const platform::TSurface& shot, const TRect& area,
                                                     const TPreviewBar& bar, int32_t halfLine) {
  std::vector<std::pair<int32_t, int32_t>> runs;
  for (int32_t x = area.Left; x < bar.Start - 1; ++x) {
    bool ink = false;
    for (int32_t y = std::max(area.Top, bar.Top - halfLine); y < std::min(area.Bottom, bar.Bottom + halfLine) && !ink; ++y)
      ink = (shot.PixelAt(x, y) & 0xFFFFFF) != 0xFFFFFF;
    if (!ink) continue;
    if (!runs.empty() && x - runs.back().second <= 6) runs.back().second = x + 1;
    else runs.push_back({x, x + 1});
  }
  return runs;
}

// The panel's one list: beside the labels of its first and second levels its preview names
// their styles, as wide as the same names laid out in a document; the third level, with no
// style, has its label alone.
TEST_F(ListsPanelPreviewOnDisplayTest, APreviewNamesTheStylesLinkedToItsLevels) {
  ViewOptions().LstManType = 3;
  ShowBoardPanel(BoardPanel::Lists);
  TListsPanel& panel = *ListsPanelIfMade();
  ASSERT_TRUE(test::SettleUntil([&] { return panel.Lists().size() == 1; }));
  const TRect item = panel.ItemRect(0);
  ASSERT_FALSE(item.IsEmpty());
  test::SettleEvents();
  platform::TSurface shot;
  ASSERT_TRUE(test::CaptureFromScreen(*GetControlBoard(), shot));
  SaveStyleShot(shot, "lists_panel_style_names");
  ASSERT_TRUE(test::CaptureFromScreen(panel.Box(), shot));
  // Inside the preview's frame, which stands 4 pixels inside the item.
  const TRect area{item.Left + 5, item.Top + 1, item.Right - 5, item.Bottom - 5};
  const std::vector<TPreviewBar> bars = PreviewBars(shot, area);
  // Two bars an item (the labelled line and its continuation), for the first three levels.
  ASSERT_GE(bars.size(), 6u);
  const int32_t halfLine = (bars[1].Top - bars[0].Top) / 2;
  TCharFormat nameFormat = DefaultCharFormat();
  nameFormat[TCharProp::Size] = 16;
  for (int level : {0, 1, 2}) {
    SCOPED_TRACE(level);
    const std::vector<std::pair<int32_t, int32_t>> ink = InkBeforeBar(shot, area, bars[size_t(2 * level)], halfLine);
    if (level == 2) {
      EXPECT_EQ(ink.size(), 1u);
      continue;
    }
    ASSERT_EQ(ink.size(), 2u);
    const TStyle* style = Doc().Styles.At(Doc().Styles.IndexOfName(level == 0 ? u"heading 1" : u"heading 2"));
    ASSERT_NE(style, nullptr);
    EXPECT_NEAR(ink[1].second - ink[1].first, LaidOutTextWidth(style->DisplayName, nameFormat), 3);
  }
}

class FormatPaletteOnDisplayTest : public StyleDialogsOnDisplayTest {
 protected:
  void SetUp() override {
    StyleDialogsOnDisplayTest::SetUp();
    if (HasFatalFailure()) return;
    // The palette of the fixture: Plain, Big Bold, Red Italic (Ctrl+Shift+F9), Small and Boxed.
    FreeFormatPalette();
    GetOptionsHolder().Components.FormatPalette = test::ReadFixture("data/rtf/format_palette.rtf");
    HighlightPaletteItem(0);
    ShowBoardPanel(BoardPanel::FormatPalette);
    Panel = FormatPalettePanelIfMade();
    ASSERT_NE(Panel, nullptr);
    ASSERT_TRUE(test::SettleUntil([&] { return Panel->List().List().Count() == 5; }));
  }
  void TearDown() override {
    FreeFormatPalette();
    GetOptionsHolder().Components.FormatPalette.clear();
    StyleDialogsOnDisplayTest::TearDown();
  }
  TPoint RowOnScreen(int32_t row) {
    const TRect rect = Panel->List().List().ItemRect(row);
    return Panel->List().ClientToScreen({rect.Left + 40, (rect.Top + rect.Bottom) / 2});
  }
  // Read without touching the caret or the selection: the tests wait on it while the
  // double click they sent is still on its way.
  TCharFormat FormatAt(const std::string& text) {
    return Doc().Paragraph(ParagraphStartingWith(text)).CharFormatAt(1);
  }

  TFormatPalManager* Panel = nullptr;
};

// The palette panel from the board shows the fixture's items; each sample is the item's name
// drawn in its format: "Big Bold" starts 10 pixels in, as wide as the same text laid out in
// a document, and taller than "Small".
TEST_F(FormatPaletteOnDisplayTest, ThePanelDrawsEachItemAsItsTextIsLaidOut) {
  platform::TSurface shot;
  ASSERT_TRUE(test::CaptureFromScreen(*GetControlBoard(), shot));
  SaveStyleShot(shot, "format_palette_panel");
  platform::TSurface list;
  ASSERT_TRUE(test::CaptureFromScreen(Panel->List(), list));
  const auto& rows = Panel->List().List();
  const TRect bigRow = rows.ItemRect(1);
  const TRect big = StyleRowInk(list, bigRow);
  const TRect small = StyleRowInk(list, rows.ItemRect(3));
  EXPECT_GT(big.Height(), small.Height() + 3);
  EXPECT_NEAR(big.Left - bigRow.Left, 10, 2);
  TCharFormat bold = DefaultCharFormat();
  bold[TCharProp::Bold] = 1;
  bold[TCharProp::Size] = 28;
  EXPECT_NEAR(big.Width(), LaidOutTextWidth(u"Big Bold", bold), 3);
}

// The lines of a paragraph box drawn in a palette row's sample, read from the screen: a
// side counts when a line of ink runs along it, inside the row's frames and outside the text
// (which starts 10 pixels in): down at least 12 pixels near the left or right edge, or across
// all but 20 pixels of the width near the top or bottom.
struct TSampleBox {
  bool Left = false, Top = false, Right = false, Bottom = false;
  friend bool operator==(const TSampleBox&, const TSampleBox&) = default;
};

TSampleBox SampleBoxLines(const platform::TSurface& shot, const TRect& row) {
  const TRect inside{row.Left + 3, row.Top + 3, std::min(row.Right, shot.Width()) - 3, std::min(row.Bottom, shot.Height()) - 3};
  // The ground is the colour most of the row shows.
  std::map<platform::TPixel, int32_t> counts;
  for (int32_t y = inside.Top; y < inside.Bottom; ++y)
    for (int32_t x = inside.Left; x < inside.Right; ++x) ++counts[shot.Row(y)[x] & 0xFFFFFF];
  const platform::TPixel fill =
      std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) { return a.second < b.second; })->first;
  const auto inked = [&](int32_t x, int32_t y) { return (shot.Row(y)[x] & 0xFFFFFF) != fill; };
  const auto column = [&](int32_t x) {
    int32_t run = 0, longest = 0;
    for (int32_t y = inside.Top; y < inside.Bottom; ++y) longest = std::max(longest, run = inked(x, y) ? run + 1 : 0);
    return longest >= 12;
  };
  const auto line = [&](int32_t y) {
    int32_t run = 0, longest = 0;
    for (int32_t x = inside.Left; x < inside.Right; ++x) longest = std::max(longest, run = inked(x, y) ? run + 1 : 0);
    return longest >= inside.Width() - 20;
  };
  TSampleBox box;
  for (int32_t x = inside.Left; x < inside.Left + 7; ++x) box.Left = box.Left || column(x);
  for (int32_t x = inside.Right - 7; x < inside.Right; ++x) box.Right = box.Right || column(x);
  const int32_t middle = (inside.Top + inside.Bottom) / 2;
  for (int32_t y = inside.Top; y < middle - 4; ++y) box.Top = box.Top || line(y);
  for (int32_t y = middle + 4; y < inside.Bottom; ++y) box.Bottom = box.Bottom || line(y);
  return box;
}

// The sample of "Boxed", an item with paragraph borders on all four sides, shows the four
// lines of its box inside the row; "Plain" and "Big Bold" show none.
TEST_F(FormatPaletteOnDisplayTest, AnItemsParagraphBordersAreDrawnAroundItsSample) {
  platform::TSurface list;
  ASSERT_TRUE(test::CaptureFromScreen(Panel->List(), list));
  SaveStyleShot(list, "format_palette_boxed_sample");
  const struct {
    const char* Name;
    int32_t Row;
    TSampleBox Lines;
  } cases[] = {
      {"Boxed", 4, {true, true, true, true}},
      {"Plain", 0, {}},
      {"Big Bold", 1, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const TSampleBox seen = SampleBoxLines(list, Panel->List().List().ItemRect(c.Row));
    EXPECT_EQ(seen.Left, c.Lines.Left);
    EXPECT_EQ(seen.Top, c.Lines.Top);
    EXPECT_EQ(seen.Right, c.Lines.Right);
    EXPECT_EQ(seen.Bottom, c.Lines.Bottom);
  }
}

// The panel heads its list with "Formats:" in bold. "Boxed", an item with paragraph
// borders, double-clicked with "Last line." selected gives the paragraph those borders as
// one step.
TEST_F(FormatPaletteOnDisplayTest, TheLabelIsBoldAndAnItemsParagraphBordersAreApplied) {
  EXPECT_TRUE(platform::CaptionBold(Panel->Form(), "FormatsLbl"));
  SelectParagraphText("Last line.");
  const int32_t lastLine = Doc().Caret.Par;
  Input.DoubleClick(RowOnScreen(4));
  ASSERT_TRUE(test::SettleUntil(
      [&] { return GetParFormatField(Doc().Paragraph(lastLine).Format, TParProp::Borders) > 0; }));
  ExpectOneUndoRestores();
}

// "Last line." selected and "Big Bold" double-clicked: the text is bold at 14 points, one
// step that Undo takes back byte for byte. Ctrl+Shift+F9, "Red Italic"'s key, pressed in the
// document with the text selected makes it italic, again one step.
TEST_F(FormatPaletteOnDisplayTest, AnItemAppliedByDoubleClickOrHotKeyIsOneStep) {
  SelectParagraphText("Last line.");
  ASSERT_TRUE(HasSelection(Doc()));
  Input.DoubleClick(RowOnScreen(1));
  ASSERT_TRUE(test::SettleUntil([&] { return FormatAt("Last line.")[TCharProp::Bold] == 1; }))
      << "highlighted row " << HighlightedPaletteItem() << ", selection " << HasSelection(Doc()) << ", shapes selected "
      << Doc().SelectedShapes.size() << ", brush " << (MouseToolState().Tool == TMouseTool::FormatBrush) << ", last refusal: "
      << GetCommandManager()->GetUnavailableReasonText();
  EXPECT_EQ(FormatAt("Last line.")[TCharProp::Size], 28);
  ExpectOneUndoRestores();

  const THotKeyCode key = MakeHotKeyValue(platform::ShiftState::Ctrl | platform::ShiftState::Shift, 0x78);
  ASSERT_LT(GetHotKeyManager()->FindCommand(key), 0);
  SelectParagraphText("Last line.");
  FocusDocument();
  Input.Key(kKeyF9, XModifier::Ctrl | XModifier::Shift);
  ASSERT_TRUE(test::SettleUntil([&] { return FormatAt("Last line.")[TCharProp::Italic] == 1; }));
  EXPECT_NE(FormatAt("Last line.")[TCharProp::Bold], 1);
  ExpectOneUndoRestores();
}

// The arrow of the Format Brush button, clicked, drops the fixture's palette down below the
// button, each format drawn as its sample: "Big Bold" taller than "Small" and as wide as the
// same text laid out in a document, "Red Italic" with its hot key. "Big Bold" clicked with
// "Last line." selected makes the text bold at 14 points as one step. Clicked without a
// selection, "Red Italic" goes into the Format Brush, and the drop-down opened again marks
// it with red frames; "Big Bold" chosen from it then takes its place in the brush, the text
// untouched though selected.
TEST_F(FormatPaletteOnDisplayTest, TheFormatBrushDropDownDrawsThePaletteAndAppliesOrLoadsAnItem) {
  size_t item = SIZE_MAX;
  TCommandBar* bar = GetMainForm()->Band().FindCommand(702, &item);
  ASSERT_NE(bar, nullptr);
  ASSERT_TRUE(bar->IsVisible());
  const TRect arrow = bar->Items()[item].Arrow;
  ASSERT_GT(arrow.Right, arrow.Left);
  const TPoint arrowOnScreen = bar->ClientToScreen({(arrow.Left + arrow.Right) / 2, (arrow.Top + arrow.Bottom) / 2});
  const auto cellOnScreen = [](TPickerWindow& picker, size_t cell) {
    const TRect r = picker.Cells()[cell].Bounds;
    return picker.ClientToScreen({(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2});
  };
  // The arrow clicked, and the pointer taken down onto the drop-down's "Small" (so the bar's
  // overflow window, which the pointer on the bar opens, closes again).
  const auto openDropDown = [&]() -> TPickerWindow* {
    Input.ClickFocusingFirst(arrowOnScreen);
    if (!test::SettleUntil([] { return OpenPickerWindow() != nullptr; })) return nullptr;
    TPickerWindow* picker = OpenPickerWindow();
    if (!test::WaitExposed(*picker) || picker->Cells().size() != 5) return nullptr;
    Input.MoveTo(cellOnScreen(*picker, 3));
    if (!test::SettleUntil([&] { return picker->HotCell() == 3; })) return nullptr;
    // The pointer left the bar for the drop-down: the bar's overflow window closes.
    if (!test::SettleUntil([&] { return !bar->Expanded(); })) return nullptr;
    test::WaitForIdle();
    return picker;
  };

  SelectParagraphText("Last line.");
  TPickerWindow* picker = openDropDown();
  ASSERT_NE(picker, nullptr);
  EXPECT_EQ(picker->Kind(), TPickerKind::Palette);
  EXPECT_EQ(picker->Bounds().Top, bar->ClientToScreen({0, arrow.Bottom}).Y);
  ASSERT_EQ(picker->Cells().size(), 5u);
  test::SettleEvents();
  platform::TSurface shot;
  ASSERT_TRUE(test::CaptureFromScreen(*picker, shot));
  SaveStyleShot(shot, "format_brush_dropdown");
  const TRect big = StyleRowInk(shot, picker->Cells()[1].Bounds);
  const TRect small = StyleRowInk(shot, picker->Cells()[3].Bounds);
  EXPECT_GT(big.Height(), small.Height() + 3);
  EXPECT_NEAR(big.Left - picker->Cells()[1].Bounds.Left, 10, 2);
  TCharFormat bold = DefaultCharFormat();
  bold[TCharProp::Bold] = 1;
  bold[TCharProp::Size] = 28;
  EXPECT_NEAR(big.Width(), LaidOutTextWidth(u"Big Bold", bold), 3);
  // The hot key widens "Red Italic" past "Plain", whose column it shares.
  EXPECT_GT(StyleRowInk(shot, picker->Cells()[2].Bounds).Width(), 2 * StyleRowInk(shot, picker->Cells()[0].Bounds).Width());

  Input.Click(cellOnScreen(*picker, 1));
  ASSERT_TRUE(test::SettleUntil([&] { return FormatAt("Last line.")[TCharProp::Bold] == 1; }));
  EXPECT_EQ(OpenPickerWindow(), nullptr);
  EXPECT_EQ(FormatAt("Last line.")[TCharProp::Size], 28);
  EXPECT_NE(MouseToolState().Tool, TMouseTool::FormatBrush);
  ExpectOneUndoRestores();

  PutCaretIn("Last line.");
  picker = openDropDown();
  ASSERT_NE(picker, nullptr);
  Input.Click(cellOnScreen(*picker, 2));
  ASSERT_TRUE(test::SettleUntil([] { return MouseToolState().Tool == TMouseTool::FormatBrush; }));
  EXPECT_EQ(MouseToolState().Brush[TCharProp::Italic], 1);
  EXPECT_EQ(test::SavedRtfOf(Doc()), Saved);
  picker = openDropDown();
  ASSERT_NE(picker, nullptr);
  test::SettleEvents();
  ASSERT_TRUE(test::CaptureFromScreen(*picker, shot));
  SaveStyleShot(shot, "format_brush_dropdown_brush");
  const TRect marked = picker->Cells()[2].Bounds, plain = picker->Cells()[0].Bounds;
  EXPECT_EQ(shot.PixelAt(marked.Left, (marked.Top + marked.Bottom) / 2) & 0xFFFFFF, 0xFF0000u);
  EXPECT_NE(shot.PixelAt(plain.Left, (plain.Top + plain.Bottom) / 2) & 0xFFFFFF, 0xFF0000u);
  // In Format Brush mode a click loads the brush, even with text selected.
  SelectParagraphText("Last line.");
  Input.Click(cellOnScreen(*picker, 1));
  ASSERT_TRUE(test::SettleUntil([] { return MouseToolState().Brush[TCharProp::Bold] == 1; }));
  EXPECT_EQ(OpenPickerWindow(), nullptr);
  EXPECT_EQ(MouseToolState().Brush[TCharProp::Size], 28);
  EXPECT_NE(MouseToolState().Brush[TCharProp::Italic], 1);
  EXPECT_EQ(test::SavedRtfOf(Doc()), Saved);
  ASSERT_TRUE(ExecuteCommand(700));
}

// The Format Brush's arrow clicked, with the pointer left resting on its bar, whose overflow
// window the pointer on it would open: no overflow window opens over the drop-down, which
// stays open and applies "Big Bold" to the selection with a click, as one step.
TEST_F(FormatPaletteOnDisplayTest, NoOverflowWindowOpensOverAnOpenDropDown) {
  size_t item = SIZE_MAX;
  TCommandBar* bar = GetMainForm()->Band().FindCommand(702, &item);
  ASSERT_TRUE(bar && bar->IsVisible());
  ASSERT_TRUE(bar->OverflowBar() && !bar->OverflowBar()->Items().empty());
  const TRect arrow = bar->Items()[item].Arrow;
  const TPoint brushArrow = bar->ClientToScreen({(arrow.Left + arrow.Right) / 2, (arrow.Top + arrow.Bottom) / 2});
  SelectParagraphText("Last line.");
  Input.ClickFocusingFirst(brushArrow);
  ASSERT_TRUE(test::SettleUntil([] { return OpenPickerWindow() != nullptr; }));
  TPickerWindow* picker = OpenPickerWindow();
  ASSERT_TRUE(test::WaitExposed(*picker));
  // Time must pass here: the overflow window would open on a later tick of the bar's 50 ms
  // timer while the pointer rests, and nothing the program does tells that a window did not
  // open. A second holds many ticks; on a starved machine fewer would only let a fault pass.
  test::RunEventsFor(1000);
  EXPECT_FALSE(bar->Expanded());
  ASSERT_EQ(OpenPickerWindow(), picker);
  platform::TSurface shot;
  ASSERT_TRUE(test::CaptureFromScreen(*GetMainForm(), shot));
  SaveStyleShot(shot, "format_brush_dropdown_open_on_bar");
  const TRect big = picker->Cells()[1].Bounds;
  Input.Click(picker->ClientToScreen({(big.Left + big.Right) / 2, (big.Top + big.Bottom) / 2}));
  ASSERT_TRUE(test::SettleUntil([&] { return FormatAt("Last line.")[TCharProp::Bold] == 1; }));
  EXPECT_EQ(OpenPickerWindow(), nullptr);
  ExpectOneUndoRestores();
}

// The Styles panel's gallery draws "Steps", a numbered style, with its label: the label "1."
// at the style's first-line indent (a quarter inch, 24 pixels, right of where "Normal"
// starts), and the name where the text of a "Steps" paragraph of the document starts, as
// far right of a "Normal" paragraph's start as in the document. "Tasks", without a list,
// starts where "Normal" does.
TEST_F(StyleListFormatOnDisplayTest, TheStylesGalleryDrawsAStylesListLabel) {
  GeneralOptions().Flags |= kGeneralFlagsStylePanelList;
  ShowBoardPanel(BoardPanel::Styles);
  TStylePanel& panel = *StylePanelIfMade();
  ASSERT_TRUE(test::SettleUntil([&] { return panel.Rows().size() == 3; }));
  auto rowOf = [&](const char* name) {
    for (size_t row = 0; row < panel.Rows().size(); ++row)
      if (platform::Utf16ToUtf8(panel.StyleOfRow(int32_t(row))->Name) == name) return int32_t(row);
    return -1;
  };
  test::SettleEvents();
  platform::TSurface gallery;
  ASSERT_TRUE(test::CaptureFromScreen(panel.Gallery(), gallery));
  SaveStyleShot(gallery, "styles_gallery_list_label");
  const auto& list = panel.Gallery().List();
  const TRect steps = StyleRowInk(gallery, list.ItemRect(rowOf("Steps")));
  const TRect normal = StyleRowInk(gallery, list.ItemRect(rowOf("Normal")));
  const TRect tasks = StyleRowInk(gallery, list.ItemRect(rowOf("Tasks")));

  // Where the document puts the text of a "Steps" paragraph, right of a "Normal" one's.
  TDocView view(Doc());
  view.Rearrange();
  TDocPos stepText{ParagraphStartingWith("First step."), 0}, normalText{ParagraphStartingWith("Last line."), 0};
  TCaretPoint stepAt, normalAt;
  ASSERT_TRUE(PosToPoint(view, stepText, stepAt) && PosToPoint(view, normalText, normalAt));
  const int32_t textOffset = (stepAt.X - normalAt.X) * 100 / Doc().Zoom();
  ASSERT_GT(textOffset, 30);

  TCharFormat roman = DefaultCharFormat();
  roman[TCharProp::Font] = StyleNamed("Steps")->CharFormat[TCharProp::Font];
  roman[TCharProp::Size] = 24;
  const int32_t stepsTextLeft = steps.Right - LaidOutTextWidth(u"Steps", roman);
  EXPECT_NEAR(stepsTextLeft - normal.Left, textOffset, 3);
  EXPECT_NEAR(steps.Left - normal.Left, 24, 3);
  EXPECT_LT(steps.Left, stepsTextLeft - 10);
  EXPECT_NEAR(tasks.Left, normal.Left, 3);
}

}  // namespace
}  // namespace qlx

// The format dialogs inside the program's own start-up (headless): each Format command opens
// its dialog on the selection of a real document, the dialog is driven through its controls
// while its modal loop runs, and OK applies the change as one step that Undo takes back and
// Redo puts again (the model dump before and after tells). A selection with several formats
// opens with the differing properties shown as mixed.
#include "engine/model/formats/BorderSets.h"
#include "engine/model/document/Doc.h"
#include "engine/model/fonts/FontRegistry.h"
#include "engine/model/paragraphs/Par.h"
#include "engine/operations/formatting/InsertionFormat.h"
#include "engine/operations/selection/SelectionModel.h"
#include "foundation/colors/ColorManager.h"
#include "foundation/colors/ControlTheme.h"
#include "foundation/environment/DocTemplates.h"
#include "foundation/startup/GlobalManagers.h"
#include "foundation/units/MeasurementUnits.h"
#include "foundation/forms/MessageDialogs.h"
#include "foundation/settings/OptionRecords.h"
#include "foundation/text/TabTables.h"
#include "platform/Application.h"
#include "platform/PopupMenu.h"
#include "platform/Surface.h"
#include "platform/Unicode.h"
#include "tests/support/FakeHome.h"
#include "tests/support/ModelDump.h"
#include "tests/support/TestEnvironment.h"
#include "tests/ui/support/ShellTestSupport.h"
#include "ui/dialogs/format/BorderDialog.h"
#include "ui/dialogs/format/FontFormatDialog.h"
#include "ui/dialogs/format/FormatDialogCommands.h"
#include "ui/dialogs/format/ParFormatDialog.h"
#include "ui/dialogs/format/TabsDialog.h"
#include "ui/document/files/DocDispatcher.h"
#include "ui/document/keys/DocEditCommands.h"
#include "ui/commands/CommandManager.h"
#include "ui/shell/startup/ShellStartup.h"
#include "tests/support/ScriptedBoxes.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace qlx {
namespace {

using platform::kCancelButton;
using platform::kOKButton;

// What the text looks like: every paragraph's text and format, and the character format of
// each character. Two models that differ only in how their tags are written (order at one
// place, tags that repeat a value in force) read the same.
std::string FormattingOf(TDoc& doc) {
  std::string out;
  for (int32_t p = 0; p < doc.ParagraphCount(); ++p) {
    const TPar& par = doc.Paragraph(p);
    out += "par " + std::to_string(p) + ":";
    for (int n = 0; n < kParPropCount; ++n) out += " " + std::to_string(GetParFormatField(par.Format, n));
    out += "\n";
    for (int32_t offset = 0; offset < par.Length; ++offset) {
      const TCharFormat chars = GetCharFormatInParagraph(doc, p, offset + 1);
      out += "  " + std::to_string(offset) + ":";
      for (int n = 0; n < kCharPropCount; ++n) out += " " + std::to_string(chars[n]);
      out += "\n";
    }
  }
  return out;
}

// The fixture: paragraph 0 "Plain bold big" (12 pt, "bold" bold, "big" 16 pt), paragraph 1
// centred with left 1440 and first line -720, paragraph 2 right-aligned, paragraph 3 in the
// style "heading 1".
class FormatDialogsTest : public testing::Test {
 protected:
  void SetUp() override {
    Session = test::StartTestShell({u"-dss", test::PrivateFixtureCopy("data/rtf/format_dialogs.rtf")});
    InstallMessageBoxBackend(std::make_unique<THeadlessMessageBoxes>());
    UnitBefore = CurrentMeasurementUnit();
    SetCurrentMeasurementUnit(TMeasurementUnit::Inches);
    ASSERT_NE(GetActiveDoc(), nullptr);
  }
  void TearDown() override {
    SetModalFormObserver(nullptr);
    SetCurrentMeasurementUnit(UnitBefore);
    test::StopTestShell(std::move(Session));
  }

  TDoc& Doc() { return *GetActiveDoc(); }
  void Select(int32_t startPar, int32_t startOffset, int32_t endPar, int32_t endOffset) {
    SetSelection(Doc(), startPar, startOffset, 0, endOffset, endPar);
    if (startPar == endPar && startOffset == endOffset) Doc().Caret = TDocPos{startPar, startOffset};
  }

  // Runs the command while `script` drives each dialog that opens (nested ones too).
  void RunWithScript(int32_t command, std::function<void(TFormEx&)> script) {
    int opened = 0;
    SetModalFormObserver([&](TFormEx& form) {
      ++opened;
      script(form);
      // A dialog the script left open would hold the test forever.
      if (form.IsOpen()) {
        ADD_FAILURE() << "the dialog stayed open";
        form.Form().EndModal(platform::FormResult::Cancel);
      }
    });
    EXPECT_TRUE(ExecuteCommand(command));
    SetModalFormObserver(nullptr);
    EXPECT_GT(opened, 0) << "no dialog opened";
  }

  // The change is one step: Undo gives the first dump back exactly; Redo gives the formatting
  // of the second back (it may write the same formats with other tags).
  void ExpectOneUndoableStep(const std::string& before, const std::string& after) {
    EXPECT_NE(before, after);
    const std::string formattingAfter = FormattingOf(Doc());
    ASSERT_TRUE(ExecuteCommand(EditCmd::Undo));
    EXPECT_EQ(test::DumpModel(Doc()), before);
    EXPECT_NE(FormattingOf(Doc()), formattingAfter);
    ASSERT_TRUE(ExecuteCommand(EditCmd::Redo));
    EXPECT_EQ(FormattingOf(Doc()), formattingAfter);
    ASSERT_TRUE(ExecuteCommand(EditCmd::Undo));
    EXPECT_EQ(test::DumpModel(Doc()), before);
    EXPECT_FALSE(ExecuteCommand(EditCmd::Undo)) << "the change took more than one step";
  }

  TCharFormat CommonChars() { return GetCommonCharFormat(Doc(), &Doc().Selection(), nullptr); }

  test::TFakeHome Home;
  std::unique_ptr<TShellSession> Session;
  TMeasurementUnit UnitBefore = TMeasurementUnit::Inches;
};

// Each case changes one thing in the Font dialog over "Plain bold" and checks what the text
// then holds.
TEST_F(FormatDialogsTest, FontDialogAppliesItsChangeAsOneUndoableStep) {
  struct TCase {
    const char* What;
    std::function<void(platform::TForm&)> Change;
    TCharProp Prop;
    int32_t Expected;
  };
  const std::vector<TCase> cases = {
      {"bold box", [](platform::TForm& f) { f.Click("BChkBx"); }, TCharProp::Bold, 1},
      {"size typed", [](platform::TForm& f) { f.SetText("FontSizeEdt", "15"); }, TCharProp::Size, 30},
      {"size from the list", [](platform::TForm& f) { f.SetValue("FontSizeLstBx", 0); }, TCharProp::Size,
       GeneralOptions().FontSizes.front()},
      {"underline kind", [](platform::TForm& f) { f.SetValue("UStyleCmbBx", 3); }, TCharProp::Underline, 3},
      {"expanded spacing", [](platform::TForm& f) { f.SetValue("IntervalTypeCmbBx", 1); }, TCharProp::Spacing, 20},
      {"raised by 3", [](platform::TForm& f) { f.SetValue("LocatTypeCmbBx", 1); }, TCharProp::Offset, 3},
      {"emboss turns auto text white", [](platform::TForm& f) { f.Click("EmbossChkBx"); }, TCharProp::Color, 0xFFFFFF},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    Select(0, 0, 0, 5);  // "Plain": one format throughout
    const std::string before = test::DumpModel(Doc());
    RunWithScript(FormatDialogCmd::Font, [&](TFormEx& form) {
      c.Change(form.Form());
      form.Form().Click(kOKButton);
    });
    EXPECT_EQ(CommonChars()[c.Prop], c.Expected);
    ExpectOneUndoableStep(before, test::DumpModel(Doc()));
  }
}

TEST_F(FormatDialogsTest, FontDialogShowsMixedValuesAndCancelChangesNothing) {
  Select(0, 0, 0, 14);  // plain, bold and 16-point text
  const std::string before = test::DumpModel(Doc());
  RunWithScript(FormatDialogCmd::Font, [&](TFormEx& form) {
    platform::TForm& f = form.Form();
    EXPECT_EQ(f.Value("BChkBx"), 2) << "bold differs: grey";
    EXPECT_EQ(f.Value("IChkBx"), 0) << "italic is off throughout";
    EXPECT_EQ(f.Text("FontSizeEdt"), "") << "sizes differ: blank";
    EXPECT_EQ(f.Value("FontSizeLstBx"), -1);
    EXPECT_EQ(f.Text("FontEdt"), "Arial") << "one font throughout";
    f.Click(kCancelButton);
  });
  EXPECT_EQ(test::DumpModel(Doc()), before);
  EXPECT_FALSE(ExecuteCommand(EditCmd::Undo));
  // OK after changing only italic applies italic and leaves the mixed bold and sizes alone.
  RunWithScript(FormatDialogCmd::Font, [&](TFormEx& form) {
    form.Form().Click("IChkBx");
    form.Form().Click(kOKButton);
  });
  EXPECT_EQ(CommonChars()[TCharProp::Italic], 1);
  EXPECT_EQ(CommonChars()[TCharProp::Bold], kUndefined32);
  EXPECT_EQ(GetCharFormatInParagraph(Doc(), 0, 8)[TCharProp::Bold], 1);
  EXPECT_EQ(GetCharFormatInParagraph(Doc(), 0, 13)[TCharProp::Size], 32);
  const std::string after = test::DumpModel(Doc());
  ExpectOneUndoableStep(before, after);
}

// While the Format Brush is on, Font edits what the brush carries and the text stays as it is.
TEST_F(FormatDialogsTest, FontCommandEditsTheFormatBrushWhileItIsOn) {
  Select(0, 0, 0, 5);
  const std::string before = test::DumpModel(Doc());
  TMouseToolState& tool = MouseToolState();
  const TMouseToolState saved = tool;
  tool.Tool = TMouseTool::FormatBrush;
  MakeCharFormatUndefined(tool.Brush);
  RunWithScript(FormatDialogCmd::Font, [&](TFormEx& form) {
    EXPECT_EQ(form.Form().Value("BChkBx"), 2) << "the brush carries no bold: a pattern";
    form.Form().Click("BChkBx");  // grey -> unchecked
    form.Form().Click("BChkBx");  // -> checked
    form.Form().Click(kOKButton);
  });
  EXPECT_EQ(tool.Brush[TCharProp::Bold], 1);
  EXPECT_EQ(tool.Brush[TCharProp::Size], kUndefined32);
  EXPECT_EQ(test::DumpModel(Doc()), before);
  tool = saved;
}

TEST_F(FormatDialogsTest, FontDialogRulesBetweenControls) {
  TCharFormat format = DefaultCharFormat();
  format[TCharProp::Color] = int32_t(kColorAuto);
  TFontFormatForm form(format, 0, 9000);
  platform::TForm& f = form.Form();
  f.Click("EmbossChkBx");
  EXPECT_EQ(form.Working()[TCharProp::Color], 0xFFFFFF);
  f.Click("EmbossChkBx");  // unchecked
  EXPECT_EQ(form.Working()[TCharProp::Color], int32_t(kColorAuto));
  f.Click("EmbossChkBx");
  f.Click("ShadChkBx");  // shadow drops emboss and white text becomes automatic
  EXPECT_EQ(form.Working()[TCharProp::Emboss], 0);
  EXPECT_EQ(form.Working()[TCharProp::Color], int32_t(kColorAuto));
  f.Click("StrikeChkBx");
  f.Click("DblStrikeChkBx");
  EXPECT_EQ(form.Working()[TCharProp::Strike], 0);
  EXPECT_EQ(form.Working()[TCharProp::DoubleStrike], 1);
  // A spacing typed negative while "Expanded" shows switches the box to "Compressed".
  f.SetValue("IntervalTypeCmbBx", 1);
  EXPECT_EQ(form.Working()[TCharProp::Spacing], 20) << "expanded from nothing: 1 pt";
  f.SetText("IntervalValUpDnEdt", "-2");
  EXPECT_EQ(form.Working()[TCharProp::Spacing], -40);
  EXPECT_EQ(f.Value("IntervalTypeCmbBx"), 2);
  // An unreadable or out-of-range size changes nothing, and OK keeps the dialog open.
  const int32_t size = form.Working()[TCharProp::Size];
  for (const char* typed : {"abc", "0.5", "1001"}) {
    SCOPED_TRACE(typed);
    f.SetText("FontSizeEdt", typed);
    EXPECT_EQ(form.Working()[TCharProp::Size], size);
    f.Click(kOKButton);
    EXPECT_EQ(form.ModalResult(), platform::FormResult::None);
  }
}

// A pattern with every property undefined: blank edits, grey boxes, no choices; OK gives the
// pattern back unchanged but for the language, which always comes back undefined.
TEST_F(FormatDialogsTest, FontPatternOpensBlankAndComesBackUnchanged) {
  TCharFormat pattern;
  MakeCharFormatUndefined(pattern);
  TCharFormat result = pattern;
  result[TCharProp::Language] = 1033;
  SetModalFormObserver([](TFormEx& form) {
    platform::TForm& f = form.Form();
    for (const char* edit : {"FontEdt", "FontSizeEdt", "CharScaleUpDnEdt", "IntervalValUpDnEdt", "LocatValUpDnEdt", "KernEdt"})
      EXPECT_EQ(f.Text(edit), "") << edit;
    for (const char* box : {"BChkBx", "SubChkBx", "EngraveChkBx", "KernChkBx"}) EXPECT_EQ(f.Value(box), 2) << box;
    for (const char* list : {"FontLstBx", "FontSizeLstBx", "UStyleCmbBx", "IntervalTypeCmbBx", "LocatTypeCmbBx"})
      EXPECT_EQ(f.Value(list), -1) << list;
    f.Click(kOKButton);
  });
  ASSERT_TRUE(ExecuteFontFormatDialog(result, FontDialogFlag::AllowUndefined, 9100));
  EXPECT_TRUE(CharFormatsEqual(result, pattern));
  // Kerning checked while the size is undefined: 20 half-points.
  TFontFormatForm form(pattern, FontDialogFlag::AllowUndefined, 9100);
  form.Form().SetValue("KernChkBx", 0);
  form.Form().Click("KernChkBx");
  EXPECT_EQ(form.Working()[TCharProp::Kerning], 20);
  // A cleared size edit of a pattern is undefined again.
  form.Form().SetText("FontSizeEdt", "11");
  EXPECT_EQ(form.Working()[TCharProp::Size], 22);
  form.Form().SetText("FontSizeEdt", "");
  EXPECT_EQ(form.Working()[TCharProp::Size], kUndefined32);
  // "Clear" from a control's own menu undefines its property; a concrete format has no such menu.
  platform::SetPopupMenuChooser([](const std::vector<platform::TMenuItem>& items) {
    EXPECT_EQ(items.size(), 1u);
    return 1;
  });
  form.Form().SetValue("UStyleCmbBx", 3);
  EXPECT_EQ(form.Working()[TCharProp::Underline], 3);
  EXPECT_TRUE(form.Form().RequestContextMenu("UStyleCmbBx"));
  EXPECT_EQ(form.Working()[TCharProp::Underline], kUndefined32);
  EXPECT_EQ(form.Form().Value("UStyleCmbBx"), -1);
  TParFormat paragraph = DefaultParFormat();
  TParFormatForm parPattern(paragraph, ParDialogFlag::AllowUndefined, 10100);
  EXPECT_TRUE(parPattern.Form().RequestContextMenu("LSpBx"));
  EXPECT_EQ(parPattern.Field(TParProp::LineSpacing), kUndefined32);
  EXPECT_EQ(parPattern.Field(TParProp::LineSpacingMultiple), kUndefined32);
  TFontFormatForm concrete(DefaultCharFormat(), 0, 9000);
  EXPECT_FALSE(concrete.Form().RequestContextMenu("UStyleCmbBx"));
  platform::SetPopupMenuChooser(nullptr);
}

// Beside the open underline list, the highlighted kind is drawn by the shared sample painter:
// a double underline is two bars, a single one one bar.
TEST_F(FormatDialogsTest, UnderlineListShowsTheHighlightedKindsSample) {
  TFontFormatForm form(DefaultCharFormat(), 0, 9000);
  platform::TForm& f = form.Form();
  form.Open();
  auto barsOf = [&](int32_t row) {
    f.SetValue("UStyleCmbBx", row);
    f.ShowDropDown("UStyleCmbBx", true);
    platform::IdleHook()();
    TComboBoxHint* hint = form.UnderlineBox().Preview();
    EXPECT_NE(hint, nullptr);
    platform::TSurface surface(hint->PreviewSize().Width, hint->PreviewSize().Height);
    hint->OnPaint(surface.Canvas(), surface.Bounds());
    surface.Flush();
    f.ShowDropDown("UStyleCmbBx", false);
    // Runs of rows with ink down the middle column.
    int32_t bars = 0;
    bool inBar = false;
    for (int32_t y = 0; y < surface.Height(); ++y) {
      const bool ink = (surface.PixelAt(surface.Width() / 2, y) & 0xFFFFFF) != (platform::ColorToPixel(ControlTheme().Window) & 0xFFFFFF);
      if (ink && !inBar) ++bars;
      inBar = ink;
    }
    return bars;
  };
  EXPECT_EQ(barsOf(2), 1);  // kind 1, single
  EXPECT_EQ(barsOf(3), 2);  // kind 3, double
  f.EndModal(platform::FormResult::Cancel);
}

// "Default..." changes the default template's text after the user agrees, and writes it.
TEST_F(FormatDialogsTest, DefaultButtonsChangeTheDefaultTemplateOnlyAfterYes) {
  THeadlessMessageBoxes* answers = test::InstallHeadlessBoxes();
  const String name = GetTemplateNameForFormat(static_cast<int32_t>(TDocFormat::Rtf));
  const std::filesystem::path file(platform::Utf16ToUtf8(TemplatePathOfName(name)));
  auto fileText = [&] {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  const std::string before = fileText();
  TCharFormat format = DefaultCharFormat();
  format[TCharProp::Bold] = 1;
  TFontFormatForm font(format, 0, 9000);
  answers->Script = {ModalResult::No};
  EXPECT_TRUE(font.Form().Click("DefBtn"));
  ASSERT_EQ(answers->Shown.size(), 1u);
  EXPECT_NE(answers->Shown[0].Text.find("Do you want the current font settings to become the default font settings?"),
            std::string::npos);
  EXPECT_EQ(fileText(), before) << "No leaves the template alone";
  answers->Script = {ModalResult::Yes};
  EXPECT_TRUE(font.Form().Click("DefBtn"));
  TParFormat paragraph = DefaultParFormat();
  SetParFormatField(paragraph, TParProp::Alignment, 2);
  TParFormatForm par(paragraph, 0, 10000);
  answers->Script = {ModalResult::Yes};
  EXPECT_TRUE(par.Form().Click("DefBtn"));
  ASSERT_EQ(answers->Shown.size(), 3u);
  EXPECT_NE(answers->Shown[2].Text.find("Do you want the current paragraph settings to become the default paragraph settings?"),
            std::string::npos) << answers->Shown[2].Text;
  // The file itself says so (RTF bold and right alignment), and it reads back that way.
  const std::string written = fileText();
  auto hasControlWord = [&](const std::string& word) {
    for (size_t at = written.find("\\" + word); at != std::string::npos; at = written.find("\\" + word, at + 1)) {
      const size_t next = at + 1 + word.size();
      if (next < written.size() && !std::isalpha(static_cast<unsigned char>(written[next]))) return true;
    }
    return false;
  };
  EXPECT_EQ(before.find("\\qr"), std::string::npos) << "the template was right-aligned already";
  EXPECT_TRUE(hasControlWord("b"));
  EXPECT_TRUE(hasControlWord("qr"));
  TDoc* open = nullptr;
  std::unique_ptr<TDoc> reloaded = OpenTemplateDoc(name, &open);
  ASSERT_TRUE(reloaded);
  EXPECT_EQ(reloaded->Paragraph(0).CharFormatAt(0)[TCharProp::Bold], 1);
  EXPECT_EQ(GetParFormatField(reloaded->Paragraph(0).Format, TParProp::Alignment), 2);
}

// A face the program does not know is used only when the user answers Yes.
TEST_F(FormatDialogsTest, UnknownFontNameIsUsedOnlyAfterYes) {
  THeadlessMessageBoxes* answers = test::InstallHeadlessBoxes();
  TFontFormatForm form(DefaultCharFormat(), 0, 9000);
  form.Form().SetText("FontEdt", "No Such Face 42");
  answers->Script = {ModalResult::No};
  EXPECT_FALSE(form.ValidateValEdits());
  ASSERT_EQ(answers->Shown.size(), 1u);
  answers->Script = {ModalResult::Yes};
  EXPECT_TRUE(form.ValidateValEdits());
  const TRegFont* face = GetFontManager()->Font(form.Working()[TCharProp::Font]);
  ASSERT_NE(face, nullptr);
  EXPECT_EQ(face->Name, u"No Such Face 42");
}

TEST_F(FormatDialogsTest, ParagraphDialogShowsMixedAlignmentAndAppliesOneStep) {
  Select(1, 0, 2, 3);  // centred and right-aligned paragraphs
  const std::string before = test::DumpModel(Doc());
  RunWithScript(FormatDialogCmd::Paragraph, [&](TFormEx& form) {
    platform::TForm& f = form.Form();
    EXPECT_EQ(f.Value("AlignBx"), -1) << "alignments differ: no choice";
    EXPECT_EQ(f.Text("LIEdt"), "") << "left indents differ: blank";
    f.SetValue("AlignBx", 3);
    f.Click(kOKButton);
  });
  for (int32_t par : {1, 2}) {
    SCOPED_TRACE(par);
    const TDocRange range{{par, 0}, {par, 0}};
    const TParFormat format = GetCommonParagraphFormat(Doc(), nullptr, &range);
    EXPECT_EQ(GetParFormatField(format, TParProp::Alignment), 3);
  }
  // Only the alignment was applied: paragraph 1 keeps its indents.
  const TDocRange first{{1, 0}, {1, 0}};
  EXPECT_EQ(GetParFormatField(GetCommonParagraphFormat(Doc(), nullptr, &first), TParProp::LeftIndent), 1440);
  ExpectOneUndoableStep(before, test::DumpModel(Doc()));
  // A heading style fixes the outline level: the box shows it but cannot change it.
  Select(3, 0, 3, 0);
  RunWithScript(FormatDialogCmd::Paragraph, [&](TFormEx& form) {
    EXPECT_FALSE(form.Form().Enabled("OutlineBx"));
    EXPECT_EQ(form.Form().Value("OutlineBx"), 1);
    form.Form().Click(kCancelButton);
  });
  Select(2, 0, 2, 0);
  RunWithScript(FormatDialogCmd::Paragraph, [&](TFormEx& form) {
    EXPECT_TRUE(form.Form().Enabled("OutlineBx"));
    form.Form().Click(kCancelButton);
  });
}

TEST_F(FormatDialogsTest, ParagraphDialogIndentSpacingAndLineSpacingRules) {
  TParFormat format = DefaultParFormat();
  SetParFormatField(format, TParProp::LeftIndent, 1440);
  SetParFormatField(format, TParProp::FirstIndent, -720);
  SetParFormatField(format, TParProp::LineSpacing, 600);
  SetParFormatField(format, TParProp::LineSpacingMultiple, 1);
  TParFormatForm form(format, 0, 10000);
  platform::TForm& f = form.Form();
  // An outdent: "Left" shows where the first line starts.
  EXPECT_EQ(f.Value("FIBx"), 2);
  EXPECT_EQ(f.Text("LIEdt").substr(0, 3), "0.5");
  EXPECT_EQ(f.Text("FIEdt").substr(0, 3), "0.5");
  EXPECT_EQ(f.Value("LSpBx"), 5) << "600 twips as a multiple: 2.5 lines";
  EXPECT_EQ(f.Text("LSpEdt").substr(0, 3), "2.5");
  f.SetText("LIEdt", "0.75");
  EXPECT_EQ(form.Field(TParProp::LeftIndent), 1080 + 720);
  EXPECT_EQ(form.Field(TParProp::FirstIndent), -720);
  // "Indent" with the edit emptied gives half an inch; "Outdent" moves the stored left back.
  f.SetValue("FIBx", 0);
  EXPECT_EQ(form.Field(TParProp::FirstIndent), 0);
  EXPECT_EQ(form.Field(TParProp::LeftIndent), 1080);
  f.SetValue("FIBx", 2);
  EXPECT_EQ(form.Field(TParProp::FirstIndent), -720);
  EXPECT_EQ(form.Field(TParProp::LeftIndent), 1800);
  struct TSpacingCase {
    const char* Typed;
    int32_t Twips;
  };
  for (const TSpacingCase& c : {TSpacingCase{"0.5", 10}, TSpacingCase{"-0.5", -20}, TSpacingCase{"auto", -20},
                                TSpacingCase{"12", 240}}) {
    SCOPED_TRACE(c.Typed);
    f.SetText("SBEdt", c.Typed);
    EXPECT_EQ(form.Field(TParProp::SpaceBefore), c.Twips);
  }
  f.SetText("SAEdt", "-0.5");
  f.SetValue("AlignBx", 1);  // any other change shows the automatic spacing again
  EXPECT_EQ(f.Text("SAEdt"), "Auto");
  f.SetValue("LSpBx", 4);  // "Exactly"
  EXPECT_EQ(form.Field(TParProp::LineSpacing), -240);
  EXPECT_EQ(form.Field(TParProp::LineSpacingMultiple), 0);
  f.SetText("LSpEdt", "18");
  EXPECT_EQ(form.Field(TParProp::LineSpacing), -360);
}

TEST_F(FormatDialogsTest, ParagraphDialogCopyAndPaste) {
  // Copy in one dialog, paste in the next: the outline level and style are not pasted.
  TParFormat copied = DefaultParFormat();
  SetParFormatField(copied, TParProp::Alignment, 2);
  SetParFormatField(copied, TParProp::OutlineLevel, 3);
  SetParFormatField(copied, TParProp::SpaceAfter, 200);
  TParFormatForm source(copied, 0, 10000);
  EXPECT_TRUE(source.Form().Click("CopyBtn"));
  ASSERT_TRUE(ParFormatClipboard().Filled);
  TParFormat target = DefaultParFormat();
  SetParFormatField(target, TParProp::OutlineLevel, 9);
  TParFormatForm form(target, 0, 10000);
  EXPECT_TRUE(form.Form().Click("PasteBtn"));
  EXPECT_EQ(form.Field(TParProp::Alignment), 2);
  EXPECT_EQ(form.Field(TParProp::SpaceAfter), 200);
  EXPECT_EQ(form.Field(TParProp::OutlineLevel), 9);
  EXPECT_EQ(form.Form().Value("AlignBx"), 2);
}

// The More menu opens the tab and border dialogs on the working copy.
TEST_F(FormatDialogsTest, ParagraphMoreMenuReachesTabsAndBorders) {
  TParFormatForm form(DefaultParFormat(), 0, 10000);
  int32_t menuChoice = 1;
  platform::SetPopupMenuChooser([&](const std::vector<platform::TMenuItem>& items) {
    EXPECT_EQ(items.size(), 2u);
    return menuChoice;
  });
  SetModalFormObserver([](TFormEx& dialog) {
    platform::TForm& f = dialog.Form();
    if (dynamic_cast<TEditTabStopForm*>(&dialog)) {
      f.SetText("Edt", "2");
    } else if (dynamic_cast<TEditTabsForm*>(&dialog)) {
      EXPECT_FALSE(f.Visible("DefTabStopUpDnEdt")) << "the paragraph's dialog hides the default width";
      f.Click("AddTabStopBtn");
      f.Click("RightAlignRadBtn");
    } else if (dynamic_cast<TBorderForm*>(&dialog)) {
      f.Click("OutsideBordersBtn");
    }
    f.Click(kOKButton);
  });
  EXPECT_TRUE(form.Form().Click("MoreBtn"));
  const TTabTable* table = GetTabManager()->TableAt(form.Field(TParProp::TabTable));
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(*table, TTabTable{EncodeTabStop(2880, 2, 0)});
  menuChoice = 2;
  EXPECT_TRUE(form.Form().Click("MoreBtn"));
  const TBorderSet& set = GetBorderSet(form.Field(TParProp::Borders));
  EXPECT_EQ(set[TBorderSide::Left].Style, kBorderStyleSingle);
  EXPECT_EQ(set[TBorderSide::Between].Style, kBorderStyleNone);
  platform::SetPopupMenuChooser(nullptr);
  SetModalFormObserver(nullptr);
}

TEST_F(FormatDialogsTest, TabsCommandAddsAStopThroughBothDialogsAsOneStep) {
  Select(0, 0, 0, 0);
  const std::string before = test::DumpModel(Doc());
  RunWithScript(FormatDialogCmd::Tabs, [&](TFormEx& form) {
    platform::TForm& f = form.Form();
    if (dynamic_cast<TEditTabStopForm*>(&form)) {
      f.SetText("Edt", "1");
      f.Click(kOKButton);
      return;
    }
    EXPECT_FALSE(f.Enabled("DelTabStopBtn")) << "no stops yet";
    EXPECT_TRUE(f.Click("AddTabStopBtn"));  // opens "Tab position", scripted above
    EXPECT_EQ(f.ItemCount("TabStopLstBx"), 1);
    EXPECT_TRUE(f.Click("CenterAlignRadBtn"));
    EXPECT_TRUE(f.Click("DotsLeaderRadBtn"));
    f.Click(kOKButton);
  });
  const TDocRange caret{{0, 0}, {0, 0}};
  const int32_t index = GetParFormatField(GetCommonParagraphFormat(Doc(), nullptr, &caret), TParProp::TabTable);
  const TTabTable* table = GetTabManager()->TableAt(index);
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(*table, TTabTable{EncodeTabStop(1440, 1, 1)});
  ExpectOneUndoableStep(before, test::DumpModel(Doc()));
}

TEST_F(FormatDialogsTest, TabsDialogListRules) {
  TTabTable stops = {EncodeTabStop(720, 4, 2), EncodeTabStop(2160, 0, 0)};
  TTabSettings settings{720, GetTabManager()->InternTable(stops)};
  TEditTabsForm form(settings, 0, true);
  platform::TForm& f = form.Form();
  EXPECT_FALSE(f.Visible("DefTabStopUpDnEdt"));
  // The bar stop: no leader shown; made a left stop it keeps the leader it had.
  EXPECT_FALSE(f.Enabled("DotsLeaderRadBtn"));
  f.Click("LeftAlignRadBtn");
  EXPECT_EQ(form.Stops()[0], EncodeTabStop(720, 0, 2));
  // Moving a stop onto another's position deletes the moved one.
  SetModalFormObserver([](TFormEx& position) {
    position.Form().SetText("Edt", "1.5");
    position.Form().Click(kOKButton);
  });
  f.Click("EditTabStopBtn");
  EXPECT_EQ(form.Stops(), TTabTable{EncodeTabStop(2160, 0, 0)});
  // Adding a stop where one is selects it and adds nothing.
  f.Click("AddTabStopBtn");
  EXPECT_EQ(form.Stops().size(), 1u);
  EXPECT_EQ(f.Value("TabStopLstBx"), 0);
  SetModalFormObserver(nullptr);
  f.Click("DelTabStopBtn");
  EXPECT_TRUE(form.Stops().empty());
  // A full table: Add only says so; Modify still works.
  TTabTable full;
  for (int32_t i = 1; i <= 50; ++i) full.push_back(EncodeTabStop(i * 100, 0, 0));
  TEditTabsForm fullForm({720, GetTabManager()->InternTable(full)}, 0, false);
  THeadlessMessageBoxes* shown = test::InstallHeadlessBoxes();
  int opened = 0;
  SetModalFormObserver([&](TFormEx& position) {
    ++opened;
    position.Form().SetText("Edt", "4");
    position.Form().Click(kOKButton);
  });
  fullForm.Form().Click("AddTabStopBtn");
  EXPECT_EQ(opened, 0);
  ASSERT_EQ(shown->Shown.size(), 1u);
  EXPECT_EQ(shown->Shown[0].Text, kTooManyTabStops);
  EXPECT_EQ(fullForm.Stops().size(), 50u);
  fullForm.Form().Click("EditTabStopBtn");
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(fullForm.Stops().back(), EncodeTabStop(5760, 0, 0));
  SetModalFormObserver(nullptr);
  EXPECT_TRUE(form.Stops().empty());
  EXPECT_FALSE(f.Enabled("EditTabStopBtn"));
  f.Click(kOKButton);
  EXPECT_EQ(form.Settings().TabTable, 0) << "an empty list is index 0";
}

TEST_F(FormatDialogsTest, BordersCommandSetsAllBordersAsOneStep) {
  Select(0, 0, 0, 0);
  const std::string before = test::DumpModel(Doc());
  RunWithScript(FormatDialogCmd::BordersAndShading, [&](TFormEx& form) {
    EXPECT_TRUE(form.Form().Click("AllBordersBtn"));
    form.Form().Click(kOKButton);
  });
  const TDocRange caret{{0, 0}, {0, 0}};
  const TBorderSet& set = GetBorderSet(GetParFormatField(GetCommonParagraphFormat(Doc(), nullptr, &caret), TParProp::Borders));
  for (const TBorder& b : set.Sides) {
    EXPECT_EQ(b.Style, kBorderStyleSingle);
    EXPECT_EQ(b.Width, 10) << "half a point is chosen when there was no border";
    EXPECT_EQ(uint32_t(b.Color), kColorAuto);
  }
  ExpectOneUndoableStep(before, test::DumpModel(Doc()));
}

TEST_F(FormatDialogsTest, BorderClicksPresetsAndClipboard) {
  TBorderForm form(0, int32_t(kColorAuto), false);
  platform::TForm& f = form.Form();
  f.SetValue("BorderWidthCmbBx", 0);  // 1/4 pt, automatic colour
  form.ClickZone(1, false);
  EXPECT_EQ(form.Working()[TBorderSide::Top].Style, kBorderStyleSingle);
  EXPECT_EQ(form.Working()[TBorderSide::Top].Width, 5);
  form.ClickZone(1, false);  // the same line again: removed
  EXPECT_EQ(form.Working()[TBorderSide::Top].Style, kBorderStyleNone);
  form.ClickZone(1, false);
  EXPECT_EQ(form.Working()[TBorderSide::Top].Style, kBorderStyleSingle);
  // A long press over a 3-pt red line picks its width and colour and changes no border.
  f.SetValue("BorderWidthCmbBx", 6);
  f.SetValue("BorderColorCmbBx", 0x0000FF);
  form.ClickZone(0, false);
  f.SetValue("BorderWidthCmbBx", 1);
  f.SetValue("BorderColorCmbBx", int32_t(kColorAuto));
  const TBorderSet kept = form.Working();
  form.ClickZone(0, true);
  EXPECT_EQ(f.Value("BorderWidthCmbBx"), 6);
  EXPECT_EQ(f.Value("BorderColorCmbBx"), 0x0000FF);
  EXPECT_EQ(form.Working()[TBorderSide::Left].Width, kept[TBorderSide::Left].Width);
  // Presets.
  f.Click("InsideBordersBtn");
  EXPECT_EQ(form.Working()[TBorderSide::Between].Style, kBorderStyleSingle);
  EXPECT_EQ(form.Working()[TBorderSide::Left].Style, kBorderStyleNone);
  // Copy Border leaves "Paste All Borders" disabled.
  const TRect between = form.Zones()[4];
  form.MoveOver({(between.Left + between.Right) / 2, (between.Top + between.Bottom) / 2});
  ASSERT_EQ(form.HotZone(), 4);
  form.MenuCommand(1);
  const std::vector<platform::TMenuItem> items = form.MenuItems();
  EXPECT_FALSE(items[4].Enabled);
  EXPECT_TRUE(items[3].Enabled);

  // The hints over the sample.
  // (The long press above chose 3 pt and red, so the preset's between line is one.)
  EXPECT_EQ(form.ZoneHint(4), u"Width: 3 pt\nColor: " + TColorManager::GetColorName(0x0000FF));
  EXPECT_EQ(form.ZoneHint(0), u"No border");
  // A mixed selection: one click sets all five borders.
  TBorderForm mixed(kUndefined16, kUndefined32, true);
  EXPECT_EQ(mixed.ZoneHint(1), u"No border specified");
  mixed.ClickZone(2, false);
  for (const TBorder& b : mixed.Working().Sides) EXPECT_EQ(b.Style, kBorderStyleSingle);
}

TEST(FormatBorderWidthTest, QuarterPointsAsFractions) {
  struct TCase {
    int32_t Twips;
    const char* Text;
  };
  for (const TCase& c : {TCase{5, "1/4"}, TCase{30, "1 1/2"}, TCase{45, "2 1/4"}, TCase{120, "6"}, TCase{8, "0.4"},
                         TCase{10, "1/2"}, TCase{20, "1"}}) {
    EXPECT_EQ(FormatBorderWidth(c.Twips), c.Text) << c.Twips;
  }
}

// A row of the width list is the label, then a bar as thick as the width on screen: a
// quarter point and a half point take the least, a pixel; six points take eight.
TEST(FormatBorderWidthTest, WidthRowsDrawBarsAsThickAsTheWidth) {
  struct TCase {
    int32_t Index;
    int32_t Thickness;
  };
  for (const TCase& c : {TCase{0, 1}, TCase{1, 1}, TCase{3, 1}, TCase{4, 2}, TCase{6, 4}, TCase{8, 8}}) {
    SCOPED_TRACE(c.Index);
    platform::TSurface row;
    ASSERT_TRUE(row.Allocate(170, 18));
    DrawBorderWidthItem(row.Canvas(), c.Index, row.Bounds(), false);
    // The bar ends 10 pixels before the right edge; a column just inside it crosses only the bar.
    const int32_t x = row.Width() - 12;
    int32_t inked = 0;
    for (int32_t y = 0; y < row.Height(); ++y) inked += row.PixelAt(x, y) == platform::ColorToPixel(ControlTheme().Text);
    EXPECT_EQ(inked, c.Thickness);
    EXPECT_NE(row.PixelAt(row.Width() - 5, row.Height() / 2), platform::ColorToPixel(ControlTheme().Text));
  }
}

}  // namespace
}  // namespace qlx

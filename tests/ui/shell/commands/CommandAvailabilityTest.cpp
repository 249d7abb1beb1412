// The program-wide availability rules, asked through the program's own command manager after
// a real start-up: a table of commands against the states of the program (no document, a
// saved document, selections of several kinds, shapes selected, the Format Brush, other view
// modes), each with the reason the unavailability message shows.
#include "ui/commands/AvailabilityReasons.h"

#include "engine/model/document/Doc.h"
#include "engine/operations/formatting/InsertionFormat.h"
#include "engine/operations/selection/SelectionModel.h"
#include "foundation/forms/MessageDialogs.h"
#include "tests/support/FakeHome.h"
#include "tests/support/TestEnvironment.h"
#include "tests/ui/support/MemoryClipboard.h"
#include "tests/ui/support/ShellTestSupport.h"
#include "platform/Clipboard.h"
#include "ui/document/clipboard/ClipboardCommands.h"
#include "ui/document/clipboard/ClipboardManager.h"
#include "ui/dialogs/format/FontFormatDialog.h"
#include "ui/dialogs/format/ParFormatDialog.h"
#include "ui/document/files/DocDispatcher.h"
#include "ui/commands/CommandManager.h"
#include "engine/operations/statistics/EditingTime.h"
#include "foundation/pictures/PngImage.h"
#include "platform/Application.h"
#include "platform/Files.h"
#include "platform/Forms.h"
#include "platform/Screens.h"
#include "platform/Unicode.h"
#include "tests/support/DemoForm.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

namespace qlx {
namespace {

constexpr int kEnabled = -1;
// The program-wide rules let the command through; the executor of its area may still refuse
// it for its own reasons (a part this version does not carry out).
constexpr int kRulesPass = -2;

struct TAvailabilityCase {
  const char* Name;
  int32_t Command;
  int Expected;  // kEnabled, or the reason of the refusal
};

class CommandAvailabilityTest : public testing::Test {
 protected:
  void Start(std::vector<String> arguments) {
    // Format copies are program-wide: a test that ran before may have left one.
    ParFormatClipboard() = {};
    FontFormatClipboard() = {};
    Session = test::StartTestShell(std::move(arguments));
    InstallMessageBoxBackend(std::make_unique<THeadlessMessageBoxes>());
  }
  void TearDown() override {
    MouseToolState().Tool = TMouseTool::None;
    ParFormatClipboard() = {};
    FontFormatClipboard() = {};
    if (Session) test::StopTestShell(std::move(Session));
  }
  static void ExpectCases(std::initializer_list<TAvailabilityCase> cases) {
    TCommandManager& manager = *GetCommandManager();
    for (const TAvailabilityCase& c : cases) {
      SCOPED_TRACE(c.Name);
      const bool enabled = manager.IsEnabled(c.Command);
      if (c.Expected == kRulesPass) {
        EXPECT_TRUE(enabled || manager.LastUnavailableReason() == Reason::AreaNotAvailable)
            << manager.GetUnavailableReasonText();
      } else if (c.Expected == kEnabled) {
        EXPECT_TRUE(enabled) << manager.GetUnavailableReasonText();
      } else {
        EXPECT_FALSE(enabled);
        EXPECT_EQ(manager.LastUnavailableReason(), c.Expected) << manager.GetUnavailableReasonText();
      }
    }
  }
  test::TFakeHome Home;
  std::unique_ptr<TShellSession> Session;
};

TEST_F(CommandAvailabilityTest, WithoutADocument) {
  Start({u"-n"});
  ASSERT_EQ(GetActiveDoc(), nullptr);
  ExpectCases({
      {"Open", 120, kEnabled},
      {"Save", 180, Reason::NoActiveDocument},
      {"Save All", 220, Reason::NoDocumentNeedsSaving},
      {"Empty Scrapo Bank", 3460, Reason::ScrapoBankEmpty},
      {"Special Symbols", 6000, Reason::NoActiveDocument},
      {"Paragraph dialog", 9000, Reason::NoActiveDocument},
      {"Bold", 12120, Reason::NoActiveDocument},
      {"View Side by Side", 90400, Reason::FewerThanTwoDocuments},
      {"activate document 3", 90107, Reason::NoDocumentWithNumber},
      {"select all documents", 1420, Reason::FewerThanTwoDocuments},
      {"word count of the selected documents", 1426, Reason::FewerThanTwoDocuments},
      {"formatting argument", 209050, Reason::NoActiveDocument},
      {"font size argument", 212200, Reason::NoActiveDocument},
      {"information line", 810, Reason::NoActiveDocument},
  });
  EXPECT_EQ(GetCommandManager()->GetUnavailableReasonText(),
            "This command is currently unavailable because there is no active document.");
}

TEST_F(CommandAvailabilityTest, OnASavedDocumentInItsStates) {
  const String file = test::PrivateFixtureCopy("data/rtf/command_formats.rtf");
  Start({u"-dss", file});
  ASSERT_NE(GetActiveDoc(), nullptr);
  TDoc& doc = *GetActiveDoc();
  ASSERT_GE(doc.ParagraphCount(), 3);

  ExpectCases({
      {"Save, unchanged", 180, Reason::NotSaveRequired},
      {"Save All, nothing changed", 220, Reason::NoDocumentNeedsSaving},
      {"Undo, no history", 3840, 5},
      {"Redo, no history", 3860, 6},
      {"Join Paragraphs, nothing selected", 3920, Reason::NothingSelected},
      {"Paste Paragraph Format, nothing copied", 9040, Reason::NoParFormatCopied},
      {"Paste Font Format, nothing copied", 12040, Reason::NoFontFormatCopied},
      {"close Spotlight, off", 8122, Reason::SpotlightOff},
      {"header and footer command, none edited", 7310, Reason::NoHeaderFooterSelected},
  });

  // The conversions of text take the word at the caret when nothing is selected.
  SetSelection(doc, 0, 1, 0, 1, 0);
  ExpectCases({
      {"Convert Between Keyboard Layouts, caret in a word", 3960, kEnabled},
      {"Convert To Next Keyboard Layout, caret in a word", 3940, kEnabled},
      {"Uppercase, caret in a word", 3980, kEnabled},
      {"Change Case (sentences), caret in a word", 4025, kEnabled},
  });

  SetSelection(doc, 0, 0, 0, 3, 0);
  ExpectCases({{"Join Paragraphs inside one paragraph", 3920, Reason::SingleParagraph}});
  doc.Selection().AppendRange({{1, 0}, {1, 2}});
  ExpectCases({{"Join Paragraphs on a multiple selection", 3920, Reason::MultipleSelection}});

  SetSelection(doc, 0, 0, 0, 0, 0);
  doc.SelectedShapes = {1};
  ExpectCases({
      {"Uppercase with shapes selected", 3980, Reason::ObjectsSelected},
      {"Bold with shapes selected", 12120, Reason::ObjectsSelected},
      {"Insert Table with shapes selected", 15900, Reason::ObjectsSelected},
      {"zoom argument with shapes selected", 206100, kEnabled},
      {"font size argument with shapes selected", 212200, Reason::ObjectsSelected},
  });
  doc.SelectedShapes.clear();

  MouseToolState().Tool = TMouseTool::FormatBrush;
  ExpectCases({
      {"Copy Paragraph Format under the brush", 9020, Reason::FormatBrushOn},
      {"outline level under the brush", 209150, Reason::FormatBrushOn},
      {"pick format under the brush", 706, Reason::FormatBrushOn},
  });
  MouseToolState().Tool = TMouseTool::None;

  CopyToParFormatClipboard(doc.Paragraph(0).Format, u"");
  // What ties a paragraph to its style, list or table stays behind.
  for (const TParProp p : {TParProp::Style, TParProp::OutlineLevel, TParProp::List, TParProp::ListLevel,
                           TParProp::TableLevel, TParProp::Collapsed})
    EXPECT_TRUE(IsParFormatFieldUndefined(ParFormatClipboard().Format, static_cast<int>(p)));
  EXPECT_EQ(GetParFormatField(ParFormatClipboard().Format, TParProp::Alignment),
            GetParFormatField(doc.Paragraph(0).Format, TParProp::Alignment));
  ExpectCases({{"Paste Paragraph Format once copied", 9040, kEnabled}});

  doc.ViewMode = 1;
  ExpectCases({
      {"page margin borders in Draft", 6020, Reason::NotPrintLayout},
      {"zoom page width in Draft", 6170, Reason::NotPrintLayout},
  });
  doc.ViewMode = 2;
  ExpectCases({
      {"zoom text width in Draft wrapped", 6171, Reason::DraftWrapToWindow},
      {"horizontal ruler in Draft wrapped", 6060, Reason::DraftWrapToWindow},
  });
  doc.ViewMode = 0;
}

// The document bar's word count runs through the manager once two documents are selected.
// The table paste variants: cells copied by the program on the clipboard (their kind known),
// nothing selected, the caret in a table; new columns only from a column block or a table.
TEST_F(CommandAvailabilityTest, TablePasteVariantsNeedCopiedCellsAndTheCaretInATable) {
  const String file = test::PrivateFixtureCopy("data/rtf/quick_table_2x2.rtf");
  Start({u"-dss", file});
  ASSERT_NE(GetActiveDoc(), nullptr);
  TDoc& doc = *GetActiveDoc();
  ASSERT_GE(doc.ParagraphCount(), 7);  // Name, Value, row end, A, 1, row end, after
  test::TMemoryClipboard desktop;
  platform::SetClipboard(&desktop);
  struct TRestore {
    ~TRestore() { platform::SetClipboard(nullptr); }
  } restore;

  doc.Caret = TDocPos{3, 0};
  desktop.Put({{std::string(ClipMime::Text), "plain words"}});
  ExpectCases({
      {"Paste of plain text", 3360, kEnabled},
      {"new rows from plain text", 3381, Reason::NoClipboardData},
      {"cells from plain text", 3383, Reason::NoClipboardData},
      {"into a cell from plain text", 3384, Reason::NoClipboardData},
  });

  doc.Selection().SetSingleRange(0, 0, 3, 0);  // the first row, its row end included
  ASSERT_TRUE(CopySelectionToClipboard(doc));
  ASSERT_EQ(GetClipboardManager()->TableClipboardKind(), 2);
  doc.Selection().Clear();
  doc.Caret = TDocPos{3, 0};
  ExpectCases({
      {"new rows from copied rows", 3381, kEnabled},
      {"new columns from copied rows", 3382, Reason::NoClipboardData},
      {"cells from copied rows", 3383, kEnabled},
      {"into a cell from copied rows", 3384, kEnabled},
  });
  doc.Caret = TDocPos{6, 0};
  ExpectCases({{"cells with the caret after the table", 3383, Reason::NoTableSelected}});
  doc.Caret = TDocPos{2, 0};
  ExpectCases({{"cells with the caret on a row end", 3383, Reason::OnlyRowEnds}});
  doc.Selection().SetSingleRange(3, 0, 3, 1);
  ExpectCases({
      {"cells over a selection", 3383, Reason::NoActiveDocument},
      {"Paste over a selection", 3360, kEnabled},
  });
  doc.Selection().Clear();

  Bytes rtf;
  ASSERT_TRUE(desktop.Read(ClipMime::Rtf, rtf));
  desktop.Put({{std::string(ClipMime::Rtf), rtf}, {std::string(ClipMime::TableSelectionType), std::string(1, '\x01')}});
  doc.Caret = TDocPos{0, 0};
  ExpectCases({{"new columns from a column block", 3382, kEnabled}});
}

TEST_F(CommandAvailabilityTest, TheDocumentBarsWordCountNeedsTwoSelectedDocuments) {
  Start({u"-dss", test::PrivateFixtureCopy("data/rtf/command_formats.rtf"),
         test::PrivateFixtureCopy("data/rtf/bookmarks.rtf")});
  auto boxes = std::make_unique<THeadlessMessageBoxes>();
  THeadlessMessageBoxes& shown = *boxes;
  InstallMessageBoxBackend(std::move(boxes));
  ASSERT_EQ(GetDocDispatcher()->Documents().size(), 2u);
  ExpectCases({{"word count with one document chosen", 1426, Reason::FewerThanTwoDocuments}});
  EXPECT_FALSE(ExecuteCommand(1426));
  EXPECT_TRUE(shown.Shown.empty());
  ASSERT_TRUE(ExecuteCommand(1420));
  ASSERT_TRUE(ExecuteCommand(1426));
  ASSERT_EQ(shown.Shown.size(), 1u);
  EXPECT_EQ(shown.Shown[0].Caption, "Selected Documents Statistics");
}

// An RTF document of one paragraph per picture: each a PNG of a row of `colours` distinct
// colours, so what the colour reduction commands see is known from how it was made.
std::string PicturesRtf(std::initializer_list<int> colourCounts) {
  std::string rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\n";
  for (const int colours : colourCounts) {
    platform::TBitmap bitmap;
    EXPECT_TRUE(bitmap.Create(colours, 1, 24));
    for (int x = 0; x < colours; ++x) {
      uint8_t* pixel = bitmap.Row(0) + 3 * x;
      pixel[0] = static_cast<uint8_t>(x * 7);
      pixel[1] = static_cast<uint8_t>(255 - x * 3);
      pixel[2] = static_cast<uint8_t>(x * 11 % 256);
    }
    const Bytes png = EncodePng(bitmap);
    rtf += "\\pard {\\pict\\pngblip\\picw" + std::to_string(colours) + "\\pich1\n";
    char hex[3];
    for (const char byte : png) {
      std::snprintf(hex, sizeof hex, "%02x", static_cast<unsigned char>(byte));
      rtf += hex;
    }
    rtf += "}\\par\n";
  }
  return rtf + "\\pard after\\par}";
}

TEST_F(CommandAvailabilityTest, RowsThatFollowTheDocumentsObjectsAndViews) {
  const std::string folder = test::MakeScratchFolder();
  const String pictures = platform::Utf8ToUtf16(folder + "/pictures.rtf");
  ASSERT_TRUE(platform::ReplaceFileAtomically(pictures, PicturesRtf({2, 4, 40})));
  Start({u"-dss", test::PrivateFixtureCopy("data/rtf/quick_table_2x2.rtf"), pictures});
  ASSERT_EQ(GetDocDispatcher()->Documents().size(), 2u);
  TDoc& pictureDoc = *GetActiveDoc();
  ASSERT_EQ(pictureDoc.ParagraphCount(), 4);

  struct TPictureCase {
    const char* Name;
    int32_t Par;
    bool Select;
    int32_t Command;
    int Expected;
  } pictureCases[] = {
      {"2 colours, nothing selected", 0, false, 15050, Reason::NoPictureSelected},
      {"text selected, no picture in it", 3, true, 15050, Reason::NoPictureSelected},
      {"2-colour picture to 2 colours", 0, true, 15050, Reason::TooFewPictureColors},
      {"2-colour picture to 4 colours", 0, true, 15051, Reason::TooFewPictureColors},
      {"4-colour picture to 2 colours", 1, true, 15050, kRulesPass},
      {"4-colour picture to 4 colours", 1, true, 15051, Reason::TooFewPictureColors},
      {"40-colour picture to 32 colours", 2, true, 15054, kRulesPass},
      {"40-colour picture to 64 colours", 2, true, 15055, Reason::TooFewPictureColors},
  };
  for (const TPictureCase& c : pictureCases) {
    SCOPED_TRACE(c.Name);
    SetSelection(pictureDoc, c.Par, 0, 0, c.Select ? 1 : 0, c.Par);
    ExpectCases({{c.Name, c.Command, c.Expected}});
  }

  // The zoom fitted to the window's width leaves nothing to scroll sideways.
  struct TZoomCase {
    int32_t ZoomKind;
    int Expected;
  } zoomCases[] = {{0, kRulesPass}, {1, Reason::NoActiveDocument}, {2, kRulesPass}, {3, Reason::NoActiveDocument},
                   {4, Reason::NoActiveDocument}};
  for (const TZoomCase& c : zoomCases) {
    pictureDoc.ZoomKind = c.ZoomKind;
    ExpectCases({{("horizontal scroll bar, zoom kind " + std::to_string(c.ZoomKind)).c_str(), 6080, c.Expected}});
  }
  pictureDoc.ZoomKind = 0;

  // A writing time of zero has nothing to reset; the refusal keeps the range's first reason.
  EditingTimeOf(pictureDoc).Milliseconds = 0;
  ExpectCases({{"reset a zero writing time", 1400, Reason::NoActiveDocument}});
  EditingTimeOf(pictureDoc).Milliseconds = 60000;
  ExpectCases({{"reset a minute of writing time", 1400, kRulesPass}});

  // The automatic colour mode needs a desktop that tells its light or dark choice.
  ExpectCases({{"automatic colour mode", 8139, platform::SystemDarkMode() ? kRulesPass : Reason::NoActiveDocument}});

  ASSERT_TRUE(ExecuteCommand(90105));
  TDoc& table = *GetActiveDoc();
  ASSERT_NE(&table, &pictureDoc);
  // 0 Name, 1 Value, 2 the row's end; 3 A, 4 1, 5 the row's end; 6 after the table. A cell's
  // range ends after its cell mark.
  struct TMergeCase {
    const char* Name;
    std::vector<TDocRange> Ranges;  // one empty range: the caret
    int Expected;
  } mergeCases[] = {
      {"caret in one cell", {{{0, 1}, {0, 1}}}, Reason::NotMultipleCells},
      {"text inside one cell", {{{0, 0}, {0, 2}}}, Reason::NotMultipleCells},
      {"caret after the table", {{{6, 0}, {6, 0}}}, Reason::NotMultipleCells},
      {"the first row's two cells", {{{0, 0}, {1, 6}}}, kRulesPass},
      {"the first column's two cells", {{{0, 0}, {0, 5}}, {{3, 0}, {3, 2}}}, kRulesPass},
      {"a diagonal", {{{0, 0}, {0, 5}}, {{4, 0}, {4, 2}}}, Reason::CellsCannotBeMerged},
  };
  for (const TMergeCase& c : mergeCases) {
    SCOPED_TRACE(c.Name);
    const TDocRange& first = c.Ranges[0];
    SetSelection(table, first.Start.Par, first.Start.Offset, 0, first.End.Offset, first.End.Par);
    for (size_t i = 1; i < c.Ranges.size(); ++i) table.Selection().AppendRange(c.Ranges[i]);
    table.Selection().Normalize();
    ExpectCases({{c.Name, 16110, c.Expected}});
  }
}

// Exit is refused while a dialog is open over the main window.
TEST_F(CommandAvailabilityTest, ExitWaitsForTheOpenDialog) {
  Start({});
  ExpectCases({{"Exit, no dialog open", 360, kRulesPass}});
  platform::TForm form(test::DemoFormSpec());
  bool enabledInside = true;
  uint8_t reasonInside = 255;
  platform::PostTask([&] {
    enabledInside = GetCommandManager()->IsEnabled(360);
    reasonInside = GetCommandManager()->LastUnavailableReason();
    form.EndModal(1);
  });
  form.ShowModal();
  EXPECT_FALSE(enabledInside);
  EXPECT_EQ(reasonInside, Reason::NoActiveDocument);
  ExpectCases({{"Exit, the dialog closed", 360, kRulesPass}});
}

}  // namespace
}  // namespace qlx

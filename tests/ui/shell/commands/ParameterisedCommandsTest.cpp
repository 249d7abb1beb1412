// The argument commands that open windows or change the view, run through the program's own
// command manager after a real start-up: the zoom's fit modes measured against the window and
// the page, Go To by every kind of number, the Tabs dialog opened on a stop, pictures from a
// folder, favourites links; the position panels of the status bar, the section-break toolbar
// and the list a new style takes.
#include "engine/layout/view/CaretPlacement.h"
#include "engine/layout/pagination/DocLayout.h"
#include "engine/layout/view/DocView.h"
#include "engine/layout/pagination/Pagination.h"
#include "engine/layout/view/ViewGeometry.h"
#include "engine/model/formats/AutoList.h"
#include "engine/model/document/Doc.h"
#include "engine/model/formats/Style.h"
#include "engine/operations/selection/SelectionModel.h"
#include "foundation/forms/FormBase.h"
#include "foundation/units/MeasurementUnits.h"
#include "foundation/settings/OptionRecords.h"
#include "foundation/settings/OptionsHolder.h"
#include "foundation/units/Scaling.h"
#include "platform/Unicode.h"
#include "tests/support/FakeHome.h"
#include "tests/support/ScriptedBoxes.h"
#include "tests/support/TestEnvironment.h"
#include "tests/ui/support/ShellTestSupport.h"
#include "engine/operations/objects/BookmarkOperations.h"
#include "ui/dialogs/edit/GoToDialog.h"
#include "ui/document/commands/ArgumentWindowCommands.h"
#include "ui/document/window/CaretLocation.h"
#include "ui/document/files/DocDispatcher.h"
#include "ui/document/window/DocForm.h"
#include "ui/document/commands/InsertCommands.h"
#include "ui/commands/AvailabilityReasons.h"
#include "ui/shell/bars/CommandBarBand.h"
#include "ui/commands/CommandManager.h"
#include "ui/commands/CommandMenus.h"
#include "ui/shell/bars/DropDownPickers.h"
#include "ui/shell/window/MainForm.h"
#include "ui/shell/window/StatusBar.h"
#include "ui/shell/bars/ToolbarCombos.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <fstream>

namespace qlx {
namespace {

// The printing fixture: eight A4 pages (11906 × 16838 twips, margins of 1440) whose first
// paragraphs read "Alpha marks page 1 ...", "Bravo marks page 2 ..." and so on.
constexpr int32_t kA4Width = 11906, kA4Height = 16838, kMargin = 1440;

class ParameterisedCommandsTest : public testing::Test {
 protected:
  void Start(const char* fixture) {
    Session = test::StartTestShell({u"-dss", test::PrivateFixtureCopy(fixture)});
    Boxes = test::InstallHeadlessBoxes();
    ASSERT_NE(GetActiveDoc(), nullptr);
    Doc = GetActiveDoc();
    Form = GetDocDispatcher()->FormOf(*Doc);
    ASSERT_NE(Form, nullptr);
  }
  void TearDown() override {
    ViewOptions().SBarPanels3 = KeptPanels;
    SetModalFormObserver(nullptr);
    SetFileToInsertChooser({});
    if (Session) test::StopTestShell(std::move(Session));
  }
  TDocView& View() { return Form->View(); }
  // Where the word begins the text of a paragraph (after a page break character there).
  TDocPos WordStart(const char16_t* word) {
    for (int32_t par = 0; par < Doc->ParagraphCount(); ++par) {
      const size_t at = Doc->Paragraph(par).PlainText().find(word);
      if (at <= 1) return {par, int32_t(at)};
    }
    ADD_FAILURE() << "no paragraph starts with " << platform::Utf16ToUtf8(word);
    return {};
  }
  int32_t ParagraphStarting(const char16_t* word) { return WordStart(word).Par; }
  void PutCaret(int32_t par, int32_t offset) {
    SetCaretAtParChar(View(), par, offset, CaretSet::ClearSelection);
    Form->AfterCaretMove();
  }
  bool Run(int32_t id, int32_t number, String value = {}, String second = {}) {
    TVarCommandParam param;
    param.Number = number;
    param.Value = std::move(value);
    param.Second = std::move(second);
    return ExecuteCommandWithParam(id, param);
  }
  // The screen pixels of a length in twips at a zoom.
  static double Pixels(int32_t twips, int32_t zoom) { return twips / 1440.0 * ScreenPixelsPerInch() * zoom / 100.0; }

  test::TFakeHome Home;
  std::unique_ptr<TShellSession> Session;
  THeadlessMessageBoxes* Boxes = nullptr;
  TDoc* Doc = nullptr;
  TDocForm* Form = nullptr;
  const uint32_t KeptPanels = ViewOptions().SBarPanels3;
};

// Each fit mode gives the largest zoom whose page (or text, or two pages) still fits the
// window's view area with the margin the mode keeps; one percent more would not fit.
TEST_F(ParameterisedCommandsTest, ZoomFitModesFitThePageIntoTheWindow) {
  Start("data/rtf/print_pages.rtf");
  ASSERT_GT(View().Area.Width, 200);
  ASSERT_GT(View().Area.Height, 100);
  // How far what the mode fits passes the room the view area leaves for it at a zoom
  // (0 or less: it fits). The area is read after the zoom: a fitted page needs no scroll bar.
  using TExcess = std::function<double(int32_t zoom, const TViewArea& a)>;
  const struct {
    const char* Name;
    int32_t Fit;
    TExcess Excess;
  } cases[] = {
      {"page width", ZoomFit::PageWidth, [](int32_t z, const TViewArea& a) { return Pixels(kA4Width, z) - (a.Width - 20); }},
      {"text width", ZoomFit::TextWidth,
       [](int32_t z, const TViewArea& a) { return Pixels(kA4Width - 2 * kMargin, z) - (a.Width - 40); }},
      {"whole page", ZoomFit::WholePage,
       [](int32_t z, const TViewArea& a) {
         return std::max(Pixels(kA4Width, z) - (a.Width - 20), Pixels(kA4Height, z) - (a.Height - 20));
       }},
      {"two pages", ZoomFit::TwoPages,
       [](int32_t z, const TViewArea& a) {
         return std::max(2 * Pixels(kA4Width, z) - (a.Width - 33), Pixels(kA4Height, z) - (a.Height - 20));
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    ASSERT_TRUE(Run(206100, MakeZoomArgument(300, c.Fit)));
    const int32_t zoom = Doc->Zoom();
    const TViewArea area = View().Area;
    EXPECT_EQ(View().ZoomMode, c.Fit);
    EXPECT_EQ(Doc->ZoomKind, c.Fit);
    // The text width is fitted by a rounded division: it may pass the room by half a percent.
    const double slack = c.Fit == ZoomFit::TextWidth ? Pixels(kA4Width - 2 * kMargin, 1) / 2 + 1 : 1.0;
    EXPECT_LE(c.Excess(zoom, area), slack) << "zoom " << zoom;
    EXPECT_GT(c.Excess(zoom + 1, area), -1.0) << "zoom " << zoom << " is not the largest that fits";
  }
  // The laid-out page itself has the width the page-width zoom promised.
  ASSERT_TRUE(Run(206100, MakeZoomArgument(0, ZoomFit::PageWidth)));
  const TRect page = View().PageRect(0);
  EXPECT_LE(page.Right - page.Left, View().Area.Width - 20 + 1);
  EXPECT_GE(page.Right - page.Left, View().Area.Width - 20 - 9);
  // A percentage leaves the fit mode and is held within 10-500.
  for (const auto& [asked, got] : {std::pair{600, 500}, {5, 10}, {75, 75}}) {
    ASSERT_TRUE(Run(206100, MakeZoomArgument(asked, ZoomFit::Percent)));
    EXPECT_EQ(Doc->Zoom(), got);
    EXPECT_EQ(View().ZoomMode, ZoomFit::Percent);
  }
  // The zoom presets and the zoom box's named entries fit as they say.
  ASSERT_TRUE(ExecuteCommand(6172));
  EXPECT_EQ(View().ZoomMode, ZoomFit::WholePage);
  const std::vector<String> entries = ComboEntries(206100);
  ASSERT_EQ(entries.size(), 13u);
  EXPECT_EQ(entries[9], u"Page Width");
  EXPECT_EQ(entries[12], u"Two Pages");
  EXPECT_EQ(CommitComboValue(206100, u"Text Width"), TComboCommit::Ran);
  EXPECT_EQ(View().ZoomMode, ZoomFit::TextWidth);
}

TEST_F(ParameterisedCommandsTest, GoToMovesByNumberRelativeNumberAndStep) {
  Start("data/rtf/print_pages.rtf");
  ASSERT_TRUE(Run(203600, GoToKind::Page));
  TGoToForm* window = GoToDialog();
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->Form().IsOpen());
  EXPECT_EQ(window->Kind(), GoToKind::Page);
  EXPECT_EQ(window->Form().Text("NumLbl"), "&Enter page number:");
  platform::TForm& f = window->Form();
  const struct {
    const char* Typed;
    const char16_t* Lands;  // the paragraph the caret lands in; null: refused with the message
    const char* Message;
  } cases[] = {
      {"5", u"Echo", nullptr},      {"-2", u"Charlie", nullptr}, {"+1", u"Delta", nullptr},
      // Relative numbers within range are held at the first and the last page.
      {"+7", u"Hotel", nullptr},    {"-7", u"Alpha", nullptr},   {"", u"Bravo", nullptr},
      {"9", nullptr, "The number must be between 1 and 8."},     {"+9", nullptr, "The number must be between 1 and 8."},
      {"x1", nullptr, "The specified number is invalid."},       {"0", nullptr, "The number must be between 1 and 8."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Typed);
    const TDocPos before = Doc->Caret;
    Boxes->Shown.clear();
    f.SetText("NumUpDnEdt", c.Typed);
    ASSERT_TRUE(f.Click("GoToBtn"));
    if (c.Lands) {
      EXPECT_TRUE(Boxes->Shown.empty());
      EXPECT_EQ(Doc->Caret.Par, WordStart(c.Lands).Par);
      EXPECT_EQ(Doc->Caret.Offset, WordStart(c.Lands).Offset);
    } else {
      ASSERT_EQ(Boxes->Shown.size(), 1u);
      EXPECT_EQ(Boxes->Shown[0].Text, c.Message);
      EXPECT_EQ(Doc->Caret.Par, before.Par);
    }
  }
  // Previous steps back from the caret's page; the edit must be empty for it.
  f.SetText("NumUpDnEdt", "");
  PutCaret(ParagraphStarting(u"Delta"), 3);
  window->UpdateControls();
  ASSERT_TRUE(f.Click("PrevBtn"));
  EXPECT_EQ(Doc->Caret.Par, ParagraphStarting(u"Charlie"));
  // The line kind counts the lines of all pages: the eighth is the first of page 8.
  window->SelectKind(GoToKind::Line);
  EXPECT_EQ(f.Text("NumLbl"), "&Enter line number:");
  const TGoToCount lines = CountGoToObjects(View(), GoToKind::Line);
  EXPECT_GE(lines.Maximum, 8);
  f.SetText("NumUpDnEdt", "1");
  ASSERT_TRUE(f.Click("GoToBtn"));
  EXPECT_EQ(Doc->Caret.Par, 0);
  EXPECT_EQ(CountGoToObjects(View(), GoToKind::Line).Current, 0);
  // In a draft view there are no pages to go to: the list starts with sections.
  Doc->ViewMode = 1;
  window->UpdateControls();
  EXPECT_EQ(f.ItemCount("GoToLstBx"), 7);
  window->SelectKind(GoToKind::Page);
  EXPECT_EQ(window->Kind(), GoToKind::Section);
  Doc->ViewMode = 0;
  // A document without notes or tables has nothing to go to: Go stays off, even with a number.
  for (const int32_t kind : {GoToKind::Footnote, GoToKind::Endnote, GoToKind::Table}) {
    SCOPED_TRACE(kind);
    window->SelectKind(kind);
    f.SetText("NumUpDnEdt", "1");
    window->UpdateControls();
    EXPECT_FALSE(f.Enabled("GoToBtn"));
    EXPECT_EQ(f.Text("GoToBtn"), "&Next");
  }
}

// The fixture: footnote 1 after "Opening words", bookmark "zebra" over "striped text", a
// one-row table ("First A"), an endnote after "end", a two-row table ("Second A"), bookmark
// "apple" over "fruit" with footnote 2 after "note", and a third table ("Third A").
TEST_F(ParameterisedCommandsTest, GoToBookmarksNotesAndTables) {
  Start("data/rtf/goto_kinds.rtf");
  // Where a word's text stands (the note marks are characters of the text).
  auto at = [&](const char16_t* text, int32_t plus) -> TDocPos {
    for (int32_t par = 0; par < Doc->ParagraphCount(); ++par) {
      const size_t found = Doc->Paragraph(par).PlainText().find(text);
      if (found != String::npos) return {par, int32_t(found) + plus};
    }
    ADD_FAILURE() << "no paragraph holds " << platform::Utf16ToUtf8(text);
    return {};
  };
  ASSERT_TRUE(Run(203600, GoToKind::Footnote));
  TGoToForm& window = *GoToDialog();
  platform::TForm& f = window.Form();
  EXPECT_EQ(f.Text("NumLbl"), "&Enter footnote number:");
  const struct {
    int32_t Kind;
    const char* Typed;
    TDocPos From;
    TDocPos Lands;  // Par -1: refused with the message
    const char* Message;
  } cases[] = {
      // Next from the start goes to the first object, not past it.
      {GoToKind::Footnote, "", {0, 0}, at(u"Opening words", 13), nullptr},
      {GoToKind::Footnote, "", at(u"Opening words", 13), at(u"second note", 11), nullptr},
      {GoToKind::Footnote, "-1", at(u"second note", 11), at(u"Opening words", 13), nullptr},
      {GoToKind::Footnote, "3", {0, 0}, {-1, 0}, "The number must be between 1 and 2."},
      {GoToKind::Endnote, "1", {0, 0}, at(u"Between tables, end", 19), nullptr},
      {GoToKind::Table, "", {0, 0}, at(u"First A", 0), nullptr},
      {GoToKind::Table, "2", {0, 0}, at(u"Second A", 0), nullptr},
      {GoToKind::Table, "+1", at(u"Second C", 3), at(u"Third A", 0), nullptr},
      {GoToKind::Table, "+3", at(u"Second C", 3), at(u"Third A", 0), nullptr},
      {GoToKind::Table, "-1", at(u"Middle", 0), at(u"First A", 0), nullptr},
      {GoToKind::Table, "4", {0, 0}, {-1, 0}, "The number must be between 1 and 3."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.Kind) + " '" + c.Typed + "'");
    window.SelectKind(c.Kind);
    PutCaret(c.From.Par, c.From.Offset);
    f.SetText("NumUpDnEdt", c.Typed);
    window.UpdateControls();
    Boxes->Shown.clear();
    ASSERT_TRUE(f.Click("GoToBtn"));
    if (c.Lands.Par < 0) {
      ASSERT_EQ(Boxes->Shown.size(), 1u);
      EXPECT_EQ(Boxes->Shown[0].Text, c.Message);
      EXPECT_EQ(Doc->Caret.Par, c.From.Par);
      continue;
    }
    EXPECT_TRUE(Boxes->Shown.empty());
    EXPECT_EQ(Doc->Caret.Par, c.Lands.Par);
    EXPECT_EQ(Doc->Caret.Offset, c.Lands.Offset);
  }
  // On the last footnote Next has nowhere to go; Previous steps back.
  window.SelectKind(GoToKind::Footnote);
  f.SetText("NumUpDnEdt", "");
  PutCaret(at(u"second note", 11).Par, at(u"second note", 11).Offset);
  window.UpdateControls();
  EXPECT_FALSE(f.Enabled("GoToBtn"));
  ASSERT_TRUE(f.Click("PrevBtn"));
  EXPECT_EQ(Doc->Caret.Par, at(u"Opening words", 13).Par);

  // Bookmarks are chosen by name, by place or by name; going there selects the bookmark.
  window.SelectKind(GoToKind::Bookmark);
  EXPECT_EQ(f.Text("NumLbl"), "&Choose bookmark:");
  EXPECT_TRUE(f.Visible("NameCmbBx"));
  EXPECT_FALSE(f.Visible("NumUpDnEdt"));
  EXPECT_FALSE(f.Enabled("PrevBtn"));
  EXPECT_EQ(f.Text("GoToBtn"), "&Go");
  ASSERT_EQ(f.ItemCount("NameCmbBx"), 2);
  f.SetValue("NameCmbBx", 1);
  ASSERT_TRUE(f.Click("GoToBtn"));
  EXPECT_EQ(Doc->Caret.Par, at(u"fruit", 0).Par);
  EXPECT_EQ(Doc->Caret.Offset, at(u"fruit", 0).Offset);
  // The bookmark alone is selected, with no empty range left beside it.
  ASSERT_EQ(Doc->Selection().GetCount(), 1);
  EXPECT_EQ(Doc->Selection().GetRange(0).End.Offset, at(u"fruit", 5).Offset);
  ASSERT_TRUE(f.Click("SortByNameRadBtn"));
  f.SetValue("NameCmbBx", 1);
  ASSERT_TRUE(f.Click("GoToBtn"));
  EXPECT_EQ(Doc->Caret.Offset, at(u"striped text", 0).Offset) << "by name, zebra comes second";
  ASSERT_TRUE(f.Click("SortByLocatRadBtn"));
  f.SetValue("NameCmbBx", 1);
  ASSERT_TRUE(f.Click("GoToBtn"));
  EXPECT_EQ(Doc->Caret.Offset, at(u"fruit", 0).Offset);
  f.Click("CloseBtn");

  // The caret panels offer the bookmarks on a right click only while there are some.
  TStatusBar& status = GetMainForm()->StatusBar();
  const std::string offer = "\r\rRight-click to go to a bookmarked location.";
  for (const bool bookmarks : {true, false}) {
    SCOPED_TRACE(bookmarks);
    if (!bookmarks) {
      RemoveBookmark(*Doc, u"zebra");
      RemoveBookmark(*Doc, u"apple");
    }
    for (const int panel : {StatusPanel::Position, StatusPanel::Line}) {
      const std::string hint = status.PanelHint(panel, {0, 0});
      EXPECT_EQ(hint.ends_with(offer), bookmarks) << hint;
      EXPECT_TRUE(hint.starts_with("Caret position in document.\r\rClick to go to another document location."));
    }
  }
}

TEST_F(ParameterisedCommandsTest, GoToSectionsAndParagraphs) {
  Start("data/rtf/sections.rtf");
  ASSERT_TRUE(Run(203600, GoToKind::Section));
  platform::TForm& f = GoToDialog()->Form();
  f.SetText("NumUpDnEdt", "3");
  ASSERT_TRUE(f.Click("GoToBtn"));
  EXPECT_EQ(Doc->Caret.Par, ParagraphStarting(u"Third"));
  GoToDialog()->SelectKind(GoToKind::Paragraph);
  f.SetText("NumUpDnEdt", "2");
  ASSERT_TRUE(f.Click("GoToBtn"));
  EXPECT_EQ(Doc->Caret.Par, ParagraphStarting(u"Second section"));
  // Go To... (Ctrl+G) brings the window back with the kind it showed last.
  f.EndModal(platform::FormResult::Cancel);
  ASSERT_FALSE(f.IsOpen());
  ASSERT_TRUE(GetCommandManager()->IsEnabled(4500)) << GetCommandManager()->GetUnavailableReasonText();
  ASSERT_TRUE(ExecuteCommand(4500));
  EXPECT_TRUE(GoToDialog()->Form().IsOpen());
  EXPECT_EQ(GoToDialog()->Kind(), GoToKind::Paragraph);
}

// The panels name the caret's page, line and column as the fixture places them: the text of
// each page starts at the top margin, one inch below the page's top.
TEST_F(ParameterisedCommandsTest, PositionPanelsShowTheCaretsPageLineAndColumn) {
  Start("data/rtf/print_pages.rtf");
  ViewOptions().SBarPanels3 |= (1u << StatusPanel::Position) | (1u << StatusPanel::Line);
  PutCaret(ParagraphStarting(u"Charlie"), WordStart(u"Charlie").Offset + 4);
  // The count is of the pages laid out so far: let the background pagination finish.
  PaginateToEnd(*Doc);
  UpdateUI();
  TStatusBar& bar = GetMainForm()->StatusBar();
  EXPECT_EQ(bar.PanelText(StatusPanel::Position), "Page 3/8   Sec 1/1");
  EXPECT_EQ(bar.PanelText(StatusPanel::Line), "At " + FormatMeasurement(kMargin) + "  Line 1  Col 5");
  // In the draft view lines count from the start of the document: one per page before.
  ExecuteCommand(8100);
  UpdateUI();
  EXPECT_EQ(bar.PanelText(StatusPanel::Position), "Sec 1/1");
  EXPECT_EQ(bar.PanelText(StatusPanel::Line).rfind("Line ", 0), 0u) << bar.PanelText(StatusPanel::Line);
  EXPECT_NE(bar.PanelText(StatusPanel::Line).find("Col 5"), std::string::npos);
}

TEST_F(ParameterisedCommandsTest, LinesOfAParagraphCountOneByOne) {
  // Its first paragraph has five lines broken by line breaks; "uvwxyz" starts the third.
  Start("data/rtf/mouse_lists.rtf");
  PutCaret(0, 22);
  const TCaretLocation at = LocateCaret(View());
  ASSERT_TRUE(at.Located);
  EXPECT_EQ(at.Page, 1);
  EXPECT_EQ(at.LineOnPage, 3);
  EXPECT_EQ(at.LineInDocument, 3);
  EXPECT_EQ(at.Column, 1);
}

TEST_F(ParameterisedCommandsTest, TabsDialogOpensWithTheStopChosen) {
  Start("data/rtf/ruler_tabs.rtf");
  for (const int32_t stop : {2, 1, 0}) {
    SCOPED_TRACE(stop);
    int32_t shown = -2;
    SetModalFormObserver([&](TFormEx& form) {
      shown = form.Form().Value("TabStopLstBx");
      form.Form().Click(platform::kCancelButton);
    });
    ASSERT_TRUE(Run(209100, stop));
    EXPECT_EQ(shown, stop);
  }
}

TEST_F(ParameterisedCommandsTest, PicturesCommandOpensTheChooserInTheGivenFolder) {
  Start("data/rtf/small_text.rtf");
  const String picture = test::PrivateFixtureCopy("data/rtf/pictures/command_picture.png");
  String asked;
  int calls = 0;
  SetFileToInsertChooser([&](const std::string&, const String& folder, const std::string&) -> std::optional<String> {
    asked = folder;
    ++calls;
    return calls == 1 ? std::nullopt : std::optional<String>(picture);
  });
  const size_t objects = Doc->Paragraph(Doc->Caret.Par).PlainText().size();
  ASSERT_TRUE(Run(204500, 0, u"/tmp/pictures/"));
  EXPECT_EQ(asked, u"/tmp/pictures/");
  EXPECT_EQ(Doc->Paragraph(Doc->Caret.Par).PlainText().size(), objects) << "a cancelled choice inserts nothing";
  ASSERT_TRUE(Run(204500, 0));
  EXPECT_EQ(asked, u"") << "without a folder the dialog opens where pictures were last taken";
  EXPECT_EQ(Doc->Paragraph(Doc->Caret.Par).PlainText().size(), objects + 1);
}

TEST_F(ParameterisedCommandsTest, AddToFavoritesLinksTheFileInItsSubfolder) {
  Start("data/rtf/small_text.rtf");
  namespace fs = std::filesystem;
  const fs::path favorites = fs::path(Home.Home) / "Favorites";
  GetOptionsHolder().FavoritesFolder = platform::Utf8ToUtf16(favorites.string());
  const fs::path file = fs::path(Home.Home) / "report.rtf";
  std::ofstream(file) << "{\\rtf1 x}";
  CommandUnitFlags() &= ~CommandFlag::FavoritesChanged;
  ASSERT_TRUE(Run(200600, 0, platform::Utf8ToUtf16(file.string()), u"Work"));
  const fs::path link = favorites / "Work" / "report.rtf";
  ASSERT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(fs::read_symlink(link), file);
  EXPECT_TRUE(CommandUnitFlags() & CommandFlag::FavoritesChanged);
  // Without a subfolder the link goes into the favourites folder itself; a name that leaves
  // the folder is refused, and a file of the user's is never replaced by a link.
  ASSERT_TRUE(Run(200600, 0, platform::Utf8ToUtf16(file.string())));
  EXPECT_TRUE(fs::is_symlink(favorites / "report.rtf"));
  for (const char16_t* outside : {u"..", u"a/../../x"}) {
    ASSERT_TRUE(Run(200600, 0, platform::Utf8ToUtf16(file.string()), outside));
    EXPECT_FALSE(fs::is_symlink(fs::path(Home.Home) / "report.rtf"));
    EXPECT_FALSE(fs::exists(fs::path(Home.Home) / "x"));
  }
  // A subfolder deeper down the favourites tree takes the link too.
  ASSERT_TRUE(Run(200600, 0, platform::Utf8ToUtf16(file.string()), u"Work/Letters"));
  EXPECT_TRUE(fs::is_symlink(favorites / "Work" / "Letters" / "report.rtf"));
  fs::create_directories(favorites / "Keep");
  std::ofstream(favorites / "Keep" / "report.rtf") << "mine";
  ASSERT_TRUE(Run(200600, 0, platform::Utf8ToUtf16(file.string()), u"Keep"));
  EXPECT_FALSE(fs::is_symlink(favorites / "Keep" / "report.rtf"));
}

// The section-break toolbar comes with a caret in a paragraph that ends a section.
TEST_F(ParameterisedCommandsTest, SectionBreakToolbarFollowsTheCaret) {
  Start("data/rtf/sections.rtf");
  TCommandManager& manager = *GetCommandManager();
  // The paragraphs the two section breaks end, and the last one, which ends the text.
  std::vector<int32_t> ending;
  for (int32_t par = 0; par < Doc->ParagraphCount(); ++par)
    if (Doc->Paragraph(par).GetSectionBreak() != 0) ending.push_back(par);
  ASSERT_EQ(ending.size(), 2u);
  EXPECT_LT(ending[0], ParagraphStarting(u"Second section"));
  const int32_t first = ending[0];
  const int32_t last = ParagraphStarting(u"Third");
  PutCaret(first, 2);
  EXPECT_TRUE(manager.IsEnabled(15640)) << manager.GetUnavailableReasonText();
  EXPECT_TRUE(ContextToolbarConditions(*Doc) & (1u << kSectionBreakToolbar));
  PutCaret(last, 2);
  EXPECT_FALSE(manager.IsEnabled(15640));
  EXPECT_EQ(manager.LastUnavailableReason(), Reason::NoSectionBreak);
  EXPECT_FALSE(ContextToolbarConditions(*Doc) & (1u << kSectionBreakToolbar));
}

// A new style from the style box takes the selection's list; when other paragraphs use that
// list too, a copy of it, so those paragraphs keep theirs.
TEST_F(ParameterisedCommandsTest, NewStyleFromTheStyleBoxCopiesASharedList) {
  Start("data/rtf/mouse_lists.rtf");
  const int32_t item = ParagraphStarting(u"First item");
  const int32_t list = GetParFormatField(Doc->Paragraph(item).Format, TParProp::List);
  ASSERT_GT(list, 0);
  const struct {
    const char16_t* Name;
    int32_t From, To;  // the selected paragraphs
    bool Copied;
  } cases[] = {{u"Whole List", item, item + 4, false}, {u"One Item", item, item, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(platform::Utf16ToUtf8(c.Name));
    SetSelection(*Doc, c.From, 0, 0, 2, c.To);
    Boxes->Script = {ModalResult::Yes};
    ASSERT_TRUE(Run(209050, 0, c.Name));
    const int32_t index = Doc->Styles.IndexOfName(c.Name);
    ASSERT_GE(index, 0);
    const int32_t styleList = GetParFormatField(Doc->Styles[index].ParFormat, TParProp::List);
    if (c.Copied) {
      EXPECT_NE(styleList, list);
      ASSERT_NE(Doc->List(styleList), nullptr);
      EXPECT_TRUE(Doc->List(styleList)->IsEqualTo(*Doc->List(list), 0));
    } else {
      EXPECT_EQ(styleList, list);
    }
  }
}

TEST(DropDownPlacementTest, PalettesStayOnTheWorkArea) {
  const TRect work{0, 0, 1000, 700};
  const TSize size{200, 150};
  const struct {
    const char* Name;
    TRect Button;
    TPoint At;
  } cases[] = {
      {"under the button", {100, 50, 124, 74}, {100, 74}},
      {"moved left at the right edge", {900, 50, 924, 74}, {800, 74}},
      {"above the button at the bottom", {100, 600, 124, 624}, {100, 450}},
      {"both at the bottom right corner", {990, 650, 1000, 674}, {800, 500}},
      {"no desktop: under the button", {990, 650, 1000, 674}, {990, 674}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const TRect area = std::string(c.Name).rfind("no desktop", 0) == 0 ? TRect{} : work;
    const TPoint at = PlaceDropDown(c.Button, size, area);
    EXPECT_EQ(at.X, c.At.X);
    EXPECT_EQ(at.Y, c.At.Y);
  }
}

}  // namespace
}  // namespace qlx

// Find and replace on the display (Xvfb), driven as a user drives it: key presses made real
// by the X server's test extension reach the focused window through the toolkit. Ctrl+H opens
// the Find and Replace window, the boxes are typed into, Alt+A replaces every occurrence and
// the document window then shows what a fresh open of the saved text shows; Ctrl+F opens
// the find panel beside the documents, whose list and tinted matches are captured, whose
// results show in the document under the pointer and which offers the collapsed parts it
// passed over; Esc stops a search that would take long.
#include "engine/find/FindSession.h"
#include "engine/model/document/Doc.h"
#include "engine/model/document/DocSearchState.h"
#include "engine/model/paragraphs/Par.h"
#include "engine/operations/selection/CollapsedHeadings.h"
#include "engine/operations/selection/SelectionModel.h"
#include "engine/operations/selection/SelectionQueries.h"
#include "engine/operations/selection/ViewStates.h"
#include "foundation/controls/HyperBox.h"
#include "foundation/controls/ScrollBarEx.h"
#include "foundation/forms/MessageDialogs.h"
#include "foundation/settings/OptionRecords.h"
#include "platform/Surface.h"
#include "platform/Unicode.h"
#include "proofing/spelling/Spellchecker.h"
#include "tests/platform/screenshots/OwnWindowsOnScreen.h"
#include "tests/platform/screenshots/ScreenTesting.h"
#include "tests/support/FakeHome.h"
#include "tests/support/SurfacePng.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/XServerInput.h"
#include "tests/ui/support/BoardOnDisplay.h"
#include "tests/ui/support/DisplaySession.h"
#include "tests/ui/support/DocumentRtf.h"
#include "tests/ui/support/FreshOpenComparison.h"
#include "tests/ui/support/ShellTestSupport.h"
#include "ui/document/files/DocDispatcher.h"
#include "ui/document/window/DocForm.h"
#include "ui/panels/HyperBoxWindow.h"
#include "ui/panels/board/BoardPanels.h"
#include "ui/panels/find/FindPanel.h"
#include "ui/panels/find/FindReplaceForm.h"
#include "ui/shell/startup/ShellStartup.h"
#include "ui/shell/window/MainForm.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <mutex>
#include <string>
#include <thread>

namespace qlx {
namespace {

using platform::TSurface;

std::string FindShotText(TDoc& doc) {
  std::string out;
  for (int32_t par = 0; par < doc.ParagraphCount(); ++par) {
    String text = doc.Paragraph(par).PlainText();
    while (!text.empty() && text.back() < 32) text.pop_back();
    out += platform::Utf16ToUtf8(text) + "\n";
  }
  return out;
}

// The program's events and its idle passes (the find panel's steps among them), as its own
// loop runs them, until the condition holds; the minute only guards against a hang.
bool WaitUntil(const std::function<bool()>& done, int = 60000) {
  return test::IdleUntil(done, "the find window's or panel's awaited state");
}

// The find window is arranged from its texts' sizes: what it shows must fit in it, and no two
// of its controls may cover each other.
void ExpectControlsApart(platform::TForm& window, std::initializer_list<const char*> names) {
  const TSize client = window.ClientSize();
  std::vector<std::pair<std::string, TRect>> shown;
  for (const char* name : names)
    if (window.Visible(name)) shown.emplace_back(name, window.ControlBounds(name));
  for (std::size_t i = 0; i < shown.size(); ++i) {
    const TRect& a = shown[i].second;
    EXPECT_TRUE(a.Left >= 0 && a.Top >= 0 && a.Right <= client.Width && a.Bottom <= client.Height) << shown[i].first;
    for (std::size_t j = i + 1; j < shown.size(); ++j) {
      const TRect& b = shown[j].second;
      const bool apart = a.Right <= b.Left || b.Right <= a.Left || a.Bottom <= b.Top || b.Bottom <= a.Top;
      EXPECT_TRUE(apart) << shown[i].first << " covers " << shown[j].first;
    }
  }
}

void ExpectControlsApart(platform::TForm& window) {
  ExpectControlsApart(window, {"FindLbl", "FindCmbBx", "FindSymBtn", "FindFmtChkBx", "FindFontBtn", "FindParBtn", "FindStyleBtn",
                         "FindLangBtn", "ReplaceLbl", "ReplaceCmbBx", "ReplaceSymBtn", "RplcFmtChkBx", "FindNextBtn",
                         "FindAllBtn", "RplcBtn", "RplcAllBtn", "MoreLessBtn", "CloseBtn", "OptionsLbl", "WholeWordsChkBx",
                         "MatchChkBx", "WildcardChkBx", "DirectionLbl", "DirectionCmbBx", "SelRadBtn", "WholeDocRadBtn"});
}

class FindOnDisplayTest : public testing::Test {
 protected:
  void SetUp() override {
    SetCaretBlinkInterval(0);
    KeptEditFlags = EditOptions().Flags;
    Keys.AfterInput = [this] { test::HandleOwnInput(Keys); };
  }
  void TearDown() override {
    EditOptions().Flags = KeptEditFlags;
    GeneralOptions().SCFlags = KeptSpellingFlags;
    FindSession().Options = 0;
    FindSession().More = false;
    FindSession().FindText.clear();
    FindSession().ReplaceText.clear();
    if (Session) test::StopTestShell(std::move(Session));
    SetCaretBlinkInterval(530);
  }
  TDocForm& Start(const String& file) {
    test::TDisplaySession started = test::StartDisplaySession(file);
    Session = std::move(started.Session);
    Boxes = started.Boxes;
    // The document takes the whole room, as the saved text's fresh open it is compared with.
    test::CloseControlBoardAtStart();
    return *started.Form;
  }

  test::TFakeHome Home;
  std::unique_ptr<TShellSession> Session;
  THeadlessMessageBoxes* Boxes = nullptr;
  uint32_t KeptEditFlags = 0;
  uint16_t KeptSpellingFlags = GeneralOptions().SCFlags;
  test::TXServerInput Keys;
};

TEST_F(FindOnDisplayTest, TheReplaceWindowIsDrivenByKeys) {
  ASSERT_TRUE(Keys.Ok());
  TDocForm& docForm = Start(test::PrivateFixtureCopy("data/rtf/find_replace.rtf"));
  EditOptions().Flags &= ~kEditFlagFindPanelIsSearchTool;
  // A document just opened shows no spelling marks until it is edited, while the replaced
  // name would be underlined: the comparison with a fresh open is about the text's pixels.
  GeneralOptions().SCFlags &= uint16_t(~(SpellOption::AsYouType | SpellOption::Underline));
  TDoc& doc = *GetActiveDoc();
  Keys.Key('h', test::XModifier::Ctrl);
  ASSERT_TRUE(WaitUntil([] { return FindReplaceWindowIfMade() && FindReplaceWindowIfMade()->Visible(); }))
      << (Boxes->Shown.empty() ? std::string("no box") : Boxes->Shown.back().Text);
  platform::TForm& window = FindReplaceWindow().Form();
  ASSERT_TRUE(WaitUntil([&] { return window.FocusedControl() == "FindCmbBx"; }));
  // No window manager gives the new window the keyboard under the test's display server: the
  // test does, as a user's click on it would.
  Keys.Focus(test::WindowOfForm(window));
  Keys.Type(u"Smith");
  Keys.Key('r', test::XModifier::Alt);
  ASSERT_TRUE(WaitUntil([&] { return window.FocusedControl() == "ReplaceCmbBx"; }))
      << window.FocusedControl() << " [" << window.Text("FindCmbBx") << "]";
  Keys.Type(u"Smyth");
  // The typed keys come through the X server: wait for the last of them.
  WaitUntil([&] { return window.Text("ReplaceCmbBx") == "Smyth"; });
  EXPECT_EQ(window.Text("FindCmbBx"), "Smith");
  EXPECT_EQ(window.Text("ReplaceCmbBx"), "Smyth");
  TSurface shot;
  ASSERT_TRUE(window.Grab(shot));
  EXPECT_TRUE(test::MatchesExpectedImage(shot, "ui/screenshots/expected", "find_replace_window", 24));
  // More, with the find format's buttons: every control the window then shows lies inside it
  // and clear of the others.
  const TRect more = window.ControlScreenBounds("MoreLessBtn");
  Keys.Click({(more.Left + more.Right) / 2, (more.Top + more.Bottom) / 2});
  ASSERT_TRUE(WaitUntil([&] { return window.Visible("WildcardChkBx"); }));
  Keys.Key('m', test::XModifier::Alt);
  ASSERT_TRUE(WaitUntil([&] { return window.Visible("FindLangBtn"); }));
  ExpectControlsApart(window);
  ASSERT_TRUE(window.Grab(shot));
  EXPECT_TRUE(test::MatchesExpectedImage(shot, "ui/screenshots/expected", "find_replace_window_more", 24));
  Keys.Key('m', test::XModifier::Alt);
  const TRect less = window.ControlScreenBounds("MoreLessBtn");
  Keys.Click({(less.Left + less.Right) / 2, (less.Top + less.Bottom) / 2});
  ASSERT_TRUE(WaitUntil([&] { return !window.Visible("WildcardChkBx"); }));
  ExpectControlsApart(window);
  Keys.Key('a', test::XModifier::Alt);
  ASSERT_TRUE(WaitUntil([&] { return !Boxes->Shown.empty(); }));
  EXPECT_EQ(Boxes->Shown.back().Text, "Search complete. Replaced 1 occurrence(s).");
  EXPECT_NE(FindShotText(doc).find("Written by John Smyth on"), std::string::npos) << FindShotText(doc);
  // The window came back after the search; Esc closes it.
  test::WaitForIdle();
  Keys.Key(test::XKey::Escape);
  ASSERT_TRUE(WaitUntil([&] { return !window.IsOpen(); }));

  // What the window shows is what a fresh open of the saved text shows.
  test::TFreshOpenComparison seen;
  ASSERT_TRUE(test::CompareWithFreshOpen(docForm, doc, seen));
  EXPECT_EQ(seen.Differing, 0);
  EXPECT_TRUE(test::MatchesExpectedImage(seen.Edited, "ui/screenshots/expected", "find_replaced_document", 24));
}

// Replace All with back-references to groups of different formats, as a user types them into
// the Find and Replace window: every name is kept, each in its own format, as a single
// Replace keeps them; Undo gives the file back byte for byte, and the window shows what a
// fresh open of the saved text shows.
TEST_F(FindOnDisplayTest, ReplaceAllKeepsEveryGroupOfDifferentFormats) {
  ASSERT_TRUE(Keys.Ok());
  TDocForm& docForm = Start(test::PrivateFixtureCopy("data/rtf/find_groups.rtf"));
  EditOptions().Flags &= ~kEditFlagFindPanelIsSearchTool;
  GeneralOptions().SCFlags &= uint16_t(~(SpellOption::AsYouType | SpellOption::Underline));
  TDoc& doc = *GetActiveDoc();
  const Bytes saved = test::SavedRtfOf(doc);
  struct TCase {
    const char* Find;
    const char* Replace;
    const char* Expected;
    const char* Bold;    // the bold name's place in the result
    const char* Italic;  // the italic one's
  } cases[] = {
      {"(John) (Smith)", "\\2, \\1", "Smith, John met Mr. Smith.", "Smith, ", "Smith."},
      {"(Mr.) (Smith)", "\\2 \\1", "John Smith met Smith Mr..", "Smith met", "Smith Mr."},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Find);
    Keys.Key(test::XKey::Home, test::XModifier::Ctrl);
    Keys.Key('h', test::XModifier::Ctrl);
    ASSERT_TRUE(WaitUntil([] { return FindReplaceWindowIfMade() && FindReplaceWindowIfMade()->Visible(); }));
    platform::TForm& window = FindReplaceWindow().Form();
    ASSERT_TRUE(WaitUntil([&] { return window.FocusedControl() == "FindCmbBx"; }));
    Keys.Focus(test::WindowOfForm(window));
    if (!window.Visible("WildcardChkBx")) {
      const TRect more = window.ControlScreenBounds("MoreLessBtn");
      Keys.Click({(more.Left + more.Right) / 2, (more.Top + more.Bottom) / 2});
      ASSERT_TRUE(WaitUntil([&] { return window.Visible("WildcardChkBx"); }));
    }
    if (window.Value("WildcardChkBx") == 0) {
      Keys.Key('u', test::XModifier::Alt);
      ASSERT_TRUE(WaitUntil([&] { return window.Value("WildcardChkBx") == 1; }));
    }
    const TRect box = window.ControlScreenBounds("FindCmbBx");
    Keys.Click({box.Left + 20, (box.Top + box.Bottom) / 2});
    ASSERT_TRUE(WaitUntil([&] { return window.FocusedControl() == "FindCmbBx"; }));
    Keys.Key('a', test::XModifier::Ctrl);
    Keys.Type(platform::Utf8ToUtf16(c.Find));
    ASSERT_TRUE(WaitUntil([&] { return window.Text("FindCmbBx") == c.Find; })) << window.Text("FindCmbBx");
    Keys.Key('r', test::XModifier::Alt);
    ASSERT_TRUE(WaitUntil([&] { return window.FocusedControl() == "ReplaceCmbBx"; }));
    Keys.Key('a', test::XModifier::Ctrl);
    Keys.Type(platform::Utf8ToUtf16(c.Replace));
    ASSERT_TRUE(WaitUntil([&] { return window.Text("ReplaceCmbBx") == c.Replace; })) << window.Text("ReplaceCmbBx");
    Boxes->Shown.clear();
    Keys.Key('a', test::XModifier::Alt);
    ASSERT_TRUE(WaitUntil([&] { return !Boxes->Shown.empty(); }));
    EXPECT_EQ(Boxes->Shown.back().Text, "Search complete. Replaced 1 occurrence(s).");
    ASSERT_TRUE(WaitUntil([&] { return window.IsOpen(); }));
    Keys.Focus(test::WindowOfForm(window));
    Keys.Key(test::XKey::Escape);
    ASSERT_TRUE(WaitUntil([&] { return !window.IsOpen(); }));
    const std::string text = FindShotText(doc);
    EXPECT_EQ(text.substr(0, text.find('\n')), c.Expected);
    const std::string first = text.substr(0, text.find('\n'));
    const auto at = [&](const char* part) { return static_cast<int32_t>(first.find(part)); };
    ASSERT_GE(at(c.Bold), 0);
    ASSERT_GE(at(c.Italic), 0);
    EXPECT_EQ(doc.Paragraph(0).CharFormatAt(at(c.Bold))[TCharProp::Bold], 1);
    EXPECT_EQ(doc.Paragraph(0).CharFormatAt(at(c.Italic))[TCharProp::Italic], 1);
    EXPECT_NE(doc.Paragraph(0).CharFormatAt(at(c.Italic))[TCharProp::Bold], 1);
    const Bytes edited = test::SavedRtfOf(doc);
    // The closed window hands the keyboard back to the document before its keys are sent.
    ASSERT_TRUE(WaitUntil([&] { return GetDocDispatcher()->FormOf(doc)->HasFocus(); }))
        << "the document did not get the keyboard back";
    // Each key is waited for by its effect: the file it gives back.
    Keys.Key('z', test::XModifier::Ctrl);
    EXPECT_TRUE(WaitUntil([&] { return test::SavedRtfOf(doc) == saved; })) << "Undo did not give back the saved file";
    Keys.Key('y', test::XModifier::Ctrl);
    EXPECT_TRUE(WaitUntil([&] { return test::SavedRtfOf(doc) == edited; })) << "Redo did not give back the edited file";
    Keys.Key('z', test::XModifier::Ctrl);
    EXPECT_TRUE(WaitUntil([&] { return test::SavedRtfOf(doc) == saved; })) << "the second Undo did not give back the saved file";
  }
  Keys.Key('y', test::XModifier::Ctrl);
  Keys.Key(test::XKey::Home, test::XModifier::Ctrl);
  test::TFreshOpenComparison seen;
  ASSERT_TRUE(test::CompareWithFreshOpen(docForm, doc, seen));
  EXPECT_EQ(seen.Differing, 0);
}

// The find panel's Replace All does the same with groups of different formats.
TEST_F(FindOnDisplayTest, ThePanelsReplaceAllKeepsEveryGroupOfDifferentFormats) {
  ASSERT_TRUE(Keys.Ok());
  Start(test::PrivateFixtureCopy("data/rtf/find_groups.rtf"));
  EditOptions().Flags |= kEditFlagFindPanelIsSearchTool;
  GeneralOptions().SCFlags &= uint16_t(~(SpellOption::AsYouType | SpellOption::Underline));
  FindSession().Options = FindOption::Wildcards;
  TDoc& doc = *GetActiveDoc();
  const Bytes saved = test::SavedRtfOf(doc);
  Keys.Key('h', test::XModifier::Ctrl);
  ASSERT_TRUE(WaitUntil([] { return FindPanelShown(); }));
  TFindPanel& panel = *FindPanelIfMade();
  platform::TForm& form = panel.Form();
  ASSERT_TRUE(WaitUntil([&] { return form.FocusedControl() == "FindCmbBx"; }));
  Keys.Key('a', test::XModifier::Ctrl);
  Keys.Type(u"(John) (Smith)");
  ASSERT_TRUE(WaitUntil([&] { return form.Text("StatusLbl") == "Results (1):"; })) << form.Text("StatusLbl");
  const TRect box = form.ControlScreenBounds("ReplaceCmbBx");
  Keys.Click({box.Left + 20, (box.Top + box.Bottom) / 2});
  ASSERT_TRUE(WaitUntil([&] { return form.FocusedControl() == "ReplaceCmbBx"; }));
  Keys.Type(u"\\2, \\1");
  ASSERT_TRUE(WaitUntil([&] { return form.Text("ReplaceCmbBx") == "\\2, \\1" && form.Enabled("ReplaceAllBtn"); }));
  const TRect all = form.ControlScreenBounds("ReplaceAllBtn");
  Keys.Click({(all.Left + all.Right) / 2, (all.Top + all.Bottom) / 2});
  ASSERT_TRUE(WaitUntil([&] { return FindShotText(doc).rfind("Smith, ", 0) == 0; })) << FindShotText(doc);
  EXPECT_EQ(FindShotText(doc).substr(0, FindShotText(doc).find('\n')), "Smith, John met Mr. Smith.");
  Keys.Key('z', test::XModifier::Ctrl);
  EXPECT_EQ(test::SavedRtfOf(doc), saved);
}

// A pattern of nested repetitions typed into the find panel on ten pages of text: the panel
// searches in slices that end on time even inside one attempt, so the program keeps taking
// input meanwhile: Esc takes the keyboard back to the document and a typed letter arrives.
TEST_F(FindOnDisplayTest, ThePanelStaysLiveWhileABacktrackingPatternIsSearched) {
  ASSERT_TRUE(Keys.Ok());
  const std::string path = test::MakeScratchFolder() + "/pages.rtf";
  {
    std::ofstream out(path, std::ios::binary);
    out << "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 ";
    for (int line = 0; line < 400; ++line) out << "A banana at a bazaar and a vast area of data, a la carte.\\par ";
    out << "}";
  }
  Start(platform::Utf8ToUtf16(path));
  EditOptions().Flags |= kEditFlagFindPanelIsSearchTool;
  FindSession().Options = FindOption::Wildcards;
  TDoc& doc = *GetActiveDoc();
  Keys.Key('f', test::XModifier::Ctrl);
  ASSERT_TRUE(WaitUntil([] { return FindPanelShown(); }));
  TFindPanel& panel = *FindPanelIfMade();
  ASSERT_TRUE(WaitUntil([&] { return panel.Form().FocusedControl() == "FindCmbBx"; }));
  Keys.Key('a', test::XModifier::Ctrl);
  Keys.Type(u"a*a*a*a*#");
  ASSERT_TRUE(WaitUntil([&] { return panel.Form().Text("FindCmbBx") == "a*a*a*a*#"; })) << panel.Form().Text("FindCmbBx");
  ASSERT_TRUE(FindSession().Wildcards());
  // The panel starts searching a moment after the typing stops; its first slice has run.
  ASSERT_TRUE(WaitUntil([&] { return SearchStateOf(doc).HasPanelResults; }));
  // Esc gives the keyboard to the document, where the letter then goes.
  Keys.Key(test::XKey::Escape);
  Keys.Key(test::XKey::Home, test::XModifier::Ctrl);
  Keys.Type(u"Z");
  ASSERT_TRUE(WaitUntil([&] { return doc.Paragraph(0).PlainText().front() == u'Z'; }))
      << platform::Utf16ToUtf8(doc.Paragraph(0).PlainText());
  EXPECT_TRUE(panel.IsVisible());
}

TEST_F(FindOnDisplayTest, ThePanelIsDrivenByKeysAndTintsItsMatches) {
  ASSERT_TRUE(Keys.Ok());
  TDocForm& docForm = Start(test::PrivateFixtureCopy("data/rtf/find_replace.rtf"));
  EditOptions().Flags |= kEditFlagFindPanelIsSearchTool;
  TDoc& doc = *GetActiveDoc();
  Keys.Key('f', test::XModifier::Ctrl);
  ASSERT_TRUE(WaitUntil([] { return FindPanelShown(); }));
  TFindPanel& panel = *FindPanelIfMade();
  ASSERT_TRUE(WaitUntil([&] { return panel.Form().FocusedControl() == "FindCmbBx"; }));
  Keys.Type(u"by");
  ASSERT_TRUE(WaitUntil([&] { return panel.Form().Text("StatusLbl") == "Results (4):"; }))
      << panel.Form().Text("StatusLbl") << " box [" << panel.Form().Text("FindCmbBx") << "] session ["
      << platform::Utf16ToUtf8(FindSession().FindText) << "] results [" << platform::Utf16ToUtf8(panel.Results().Text()) << "]";
  EXPECT_NE(platform::Utf16ToUtf8(panel.Results().Text()).find("Written "), std::string::npos);
  EXPECT_TRUE(panel.ShowsResultsOf(doc));
  docForm.RepaintView();
  test::WaitForIdle();
  TSurface main;
  ASSERT_TRUE(test::CaptureFromScreen(*GetMainForm(), main));
  EXPECT_TRUE(test::MatchesExpectedImage(main, "ui/screenshots/expected", "find_panel_results", 24));
  // Enter in Find what finds the next occurrence; Esc goes back to the document.
  Keys.Key(test::XKey::Return);
  ASSERT_TRUE(WaitUntil([&] { return FoundBySearch(doc); }));
  const TDocRange found = doc.Selection().GetRange(0);
  EXPECT_EQ(found.End.Offset - found.Start.Offset, 2);
  Keys.Key(test::XKey::Escape);
  EXPECT_TRUE(panel.IsVisible());
}

// More results than the box has lines for: its scroll bar shows, and a click on the bar's
// lower arrow brings later results into view.
TEST_F(FindOnDisplayTest, ResultsLongerThanTheBoxScrollByTheirBar) {
  ASSERT_TRUE(Keys.Ok());
  const std::string path = test::MakeScratchFolder() + "/many.rtf";
  {
    std::ofstream out(path, std::ios::binary);
    out << "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 ";
    for (int line = 1; line <= 120; ++line) out << "Line " << line << " written by hand.\\par ";
    out << "}";
  }
  Start(platform::Utf8ToUtf16(path));
  EditOptions().Flags |= kEditFlagFindPanelIsSearchTool;
  Keys.Key('f', test::XModifier::Ctrl);
  ASSERT_TRUE(WaitUntil([] { return FindPanelShown(); }));
  TFindPanel& panel = *FindPanelIfMade();
  ASSERT_TRUE(WaitUntil([&] { return panel.Form().FocusedControl() == "FindCmbBx"; }));
  Keys.Type(u"by");
  // The panel opened with the word at the caret ("Line", as many matches): wait for the list
  // of what was typed.
  const String typedMatch = String(1, HyperCode::Bold) + u"by" + String(1, HyperCode::Bold);
  ASSERT_TRUE(WaitUntil([&] { return panel.Results().Text().find(typedMatch) != String::npos; }))
      << panel.Form().Text("StatusLbl");
  ASSERT_NE(panel.Results().VisibleScrollBar(), nullptr);
  const TScrollBarExControl& bar = *panel.Results().VisibleScrollBar();
  EXPECT_EQ(bar.Bounds().Right, panel.Results().ClientSize().Width);
  EXPECT_EQ(panel.Results().Box().TopLine, 0);
  const TRect arrow = const_cast<TScrollBarExControl&>(bar).Bar().PartRect(ScrollPart::SecondArrow);
  Keys.Click(bar.ClientToScreen({(arrow.Left + arrow.Right) / 2, (arrow.Top + arrow.Bottom) / 2}));
  ASSERT_TRUE(WaitUntil([&] { return panel.Results().Box().TopLine > 0; }));
  TSurface shot;
  ASSERT_TRUE(test::CaptureFromScreen(panel.Results(), shot));
  EXPECT_TRUE(test::MatchesExpectedImage(shot, "ui/screenshots/expected", "find_panel_scrolled_results", 24));
}

// The pointer resting on a result shows that match in the document and leaving the links
// gives the document its selection back. With a chapter collapsed, the search passes over
// it and says so: one link selects the parts it passed over, the other expands them and
// the search takes them in.
TEST_F(FindOnDisplayTest, APointedResultShowsInTheDocumentAndCollapsedPartsAreOffered) {
  ASSERT_TRUE(Keys.Ok());
  Start(test::PrivateFixtureCopy("data/rtf/document_map.rtf"));
  EditOptions().Flags |= kEditFlagFindPanelIsSearchTool;
  ASSERT_NE(ViewOptions().Flags & kViewFlagHoverPreviews, 0u);
  TDoc& doc = *GetActiveDoc();
  int32_t market = -1;
  for (int32_t par = 0; par < doc.ParagraphCount() && market < 0; ++par)
    if (platform::Utf16ToUtf8(doc.Paragraph(par).PlainText()).rfind("Market chapter", 0) == 0) market = par;
  ASSERT_GE(market, 0);
  // The chapter is collapsed as its heading's control collapses it.
  ASSERT_TRUE(ToggleCollapsedHeading(doc, market));
  ASSERT_EQ(CollapsedRanges(doc).size(), 1u);

  Keys.Key('f', test::XModifier::Ctrl);
  ASSERT_TRUE(WaitUntil([] { return FindPanelShown(); }));
  TFindPanel& panel = *FindPanelIfMade();
  ASSERT_TRUE(WaitUntil([&] { return panel.Form().FocusedControl() == "FindCmbBx"; }));
  Keys.Type(u"text");
  const String typedMatch = String(1, HyperCode::Bold) + u"text" + String(1, HyperCode::Bold);
  ASSERT_TRUE(WaitUntil([&] { return panel.Results().Text().find(typedMatch) != String::npos && panel.Form().Text("StatusLbl") == "Results (3):"; }))
      << panel.Form().Text("StatusLbl") << " " << platform::Utf16ToUtf8(panel.Results().Text());
  const std::string shown = platform::Utf16ToUtf8(panel.Results().Text());
  EXPECT_NE(shown.find("The search has omitted the "), std::string::npos) << shown;
  EXPECT_NE(shown.find("collapsed document parts (1)"), std::string::npos) << shown;
  EXPECT_NE(shown.find(" to include them in the search."), std::string::npos) << shown;
  test::WaitForIdle();
  TSurface shot;
  ASSERT_TRUE(test::CaptureFromScreen(panel, shot));
  std::filesystem::create_directories(QLX_SCREENSHOT_OUTPUT);
  test::WriteSurfacePng(shot, std::string(QLX_SCREENSHOT_OUTPUT) + "/find_panel_collapsed_parts.png");

  // Resting on the match shows it selected in the document; leaving gives the caret back.
  const TDocRange match = SearchStateOf(doc).PanelResults.GetRange(0);
  const TDocPos caret = doc.Caret;
  TPoint matchLink;
  ASSERT_TRUE(test::HyperBoxLinkPoint(panel.Results(), [](const THyperBoxHLink& link, const String&) { return link.Id == 1000; }, matchLink));
  Keys.MoveTo(matchLink);
  ASSERT_TRUE(WaitUntil([&] {
    return HoverPreviewState(doc) >= 2 && doc.Selection().GetCount() == 1 && SamePos(doc.Selection().GetRange(0).Start, match.Start);
  })) << int(HoverPreviewState(doc));
  const TPoint away = GetMainForm()->ClientToScreen({GetMainForm()->ClientSize().Width - 20, GetMainForm()->ClientSize().Height / 2});
  Keys.MoveTo(away);
  ASSERT_TRUE(WaitUntil([&] { return HoverPreviewState(doc) == 0 && SamePos(doc.Caret, caret); }));

  // The first link opens the collapsed chapter and selects the text the search passed over.
  TPoint skipped;
  ASSERT_TRUE(test::HyperBoxLinkPoint(panel.Results(), 12000, u"collapsed document parts", skipped));
  Keys.Click(skipped);
  ASSERT_TRUE(WaitUntil([&] { return doc.Selection().GetCount() == 1 && CollapsedRanges(doc).empty(); }));
  EXPECT_EQ(doc.Selection().GetRange(0).Start.Par, market + 1);
  EXPECT_EQ(doc.Selection().GetRange(0).End.Par, SearchStateOf(doc).SkippedCollapsedParts.GetRange(0).End.Par);

  // Collapsed again, as the user leaves it.
  ASSERT_TRUE(ToggleCollapsedHeading(doc, market));
  ASSERT_TRUE(WaitUntil([&] { return panel.Results().Text().find(u"collapsed document parts") != String::npos; }));

  // The second expands the chapter and the search takes it in.
  TPoint expand;
  ASSERT_TRUE(test::HyperBoxLinkPoint(panel.Results(), 12001, u"Expand all collapsed parts", expand));
  Keys.Click(expand);
  ASSERT_TRUE(WaitUntil([&] { return CollapsedRanges(doc).empty() && panel.Form().Text("StatusLbl") == "Results (5):"; }))
      << panel.Form().Text("StatusLbl");
  EXPECT_EQ(platform::Utf16ToUtf8(panel.Results().Text()).find("collapsed document parts"), std::string::npos);
  EXPECT_FALSE(HasSelection(doc));
}

// The saved-search editor and the batch editor, opened from their commands, are arranged
// from their texts: the lists, labels and buttons lie inside them and clear of each other.
TEST_F(FindOnDisplayTest, TheSavedSearchEditorsFitTheirTexts) {
  Start(test::PrivateFixtureCopy("data/rtf/find_replace.rtf"));
  const struct {
    int32_t Command;
    const char* Shot;
    std::initializer_list<const char*> Controls;
  } editors[] = {
      {3679, "saved_searches_dialog", {"LstLbl", "LstBx", "RenBtn", "DelBtn", "DescLbl", "DescMemo", "OKBtn", "CancelBtn"}},
      {3682, "batch_find_replace_dialog",
       {"LstLbl", "LstBx", "NewBtn", "RenBtn", "DupBtn", "DelBtn", "Lst2Lbl", "LstBx2", "AddBtn", "UpBtn", "DnBtn", "DelBtn2",
        "OKBtn", "CancelBtn"}},
  };
  for (const auto& editor : editors) {
    const bool shown = test::ShowCommandDialog(editor.Command, [&](TFormEx& form) {
      test::SettleEvents();
      ExpectControlsApart(form.Form(), editor.Controls);
      TSurface shot;
      ASSERT_TRUE(form.Form().Grab(shot));
      EXPECT_TRUE(test::MatchesExpectedImage(shot, "ui/screenshots/expected", editor.Shot, 24));
    });
    EXPECT_TRUE(shown) << editor.Command;
  }
}

TEST_F(FindOnDisplayTest, EscStopsASearchThatWouldTakeLong) {
  ASSERT_TRUE(Keys.Ok());
  // Many paragraphs of "a" and not one "z": "a*z" tries every "a" against the rest of the text.
  std::string rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\pard\\plain ";
  for (int i = 0; i < 1200; ++i) rtf += "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\\par ";
  rtf += "}";
  const std::string path = test::MakeScratchFolder() + "/many.rtf";
  std::ofstream(path) << rtf;
  Start(platform::Utf8ToUtf16(path));
  EditOptions().Flags &= ~kEditFlagFindPanelIsSearchTool;
  TDoc& doc = *GetActiveDoc();
  Keys.Key('h', test::XModifier::Ctrl);
  ASSERT_TRUE(WaitUntil([] { return FindReplaceWindowIfMade() && FindReplaceWindowIfMade()->Visible(); }));
  platform::TForm& window = FindReplaceWindow().Form();
  window.Click("MoreLessBtn");
  window.SetValue("WildcardChkBx", 1);
  window.SetText("FindCmbBx", "a*z");
  window.SetText("ReplaceCmbBx", "b");
  window.FocusControl("FindCmbBx");
  test::WaitForIdle();
  // Esc comes from the keyboard while the search holds the program's thread.
  // The window hides while every occurrence is visited; the keyboard then belongs to the
  // main window, as the window manager of a desktop would see to. The user presses Esc once
  // the search lets the program's loop run (its pump, which the test marks), and again after
  // each Esc the program handled until the search has stopped.
  // The pump tells the user's thread, which sleeps until then, that the search has begun.
  std::mutex searchBegan;
  std::condition_variable searchBeganSignal;
  bool searching = false;
  const std::function<void()> programsPump = FindSession().Cancel.Pump;
  FindSession().Cancel.Pump = [&searchBegan, &searchBeganSignal, &searching, programsPump] {
    {
      const std::lock_guard<std::mutex> lock(searchBegan);
      searching = true;
    }
    searchBeganSignal.notify_all();
    programsPump();
  };
  const uint32_t mainWindow = test::TopLevelWindowOf(*GetMainForm());
  std::atomic<bool> done{false};
  std::thread user([mainWindow, &done, &searchBegan, &searchBeganSignal, &searching] {
    // A connection of its own, which only waits after each key: this thread does not run
    // the toolkit's loop. The minute only guards against a search that never starts.
    test::TXServerInput user;
    {
      std::unique_lock<std::mutex> lock(searchBegan);
      searchBeganSignal.wait_for(lock, std::chrono::seconds(60), [&searching] { return searching; });
    }
    user.Focus(mainWindow);
    for (int i = 0; i < 20 && !FindSession().Cancel.Cancelled.load(); ++i) {
      user.Key(test::XKey::Escape);
      user.WaitForInputHandled(mainWindow);
    }
    done = true;
  });
  Keys.Key('a', test::XModifier::Alt);
  while (!done.load()) test::RunEventsFor(50);
  user.join();
  FindSession().Cancel.Pump = programsPump;
  test::WaitForIdle();
  EXPECT_TRUE(searching) << "the search never let the program's loop run";
  EXPECT_TRUE(FindSession().Cancel.Cancelled.load());
  EXPECT_EQ(FindShotText(doc).find('b'), std::string::npos);
  for (const TMessageBoxRequest& shown : Boxes->Shown) EXPECT_EQ(shown.Text.find("Search complete"), std::string::npos);
}

}  // namespace
}  // namespace qlx

// The Reveal Formatting panel's links that edit the document or its styles, on a fixture with
// unused styles (one based on another), direct character and paragraph formatting, two
// floating pictures and a header and footer: each editing link is one step that Undo takes
// back to the same model; the style links open the style editor on their style; the pictures
// links select the pictures; while a header or footer is edited the report and the scope
// chooser speak of it; a fragment link clicked again brings its next range into view.
#include "engine/layout/view/DocView.h"
#include "engine/model/document/Doc.h"
#include "engine/model/formats/Style.h"
#include "engine/model/paragraphs/Par.h"
#include "engine/operations/formatting/RevealState.h"
#include "engine/operations/selection/SelectionModel.h"
#include "engine/operations/selection/SelectionQueries.h"
#include "engine/operations/undo/Operation.h"
#include "foundation/controls/HyperBox.h"
#include "foundation/forms/FormBase.h"
#include "foundation/settings/OptionRecords.h"
#include "platform/Unicode.h"
#include "tests/support/ModelDump.h"
#include "tests/support/TestEnvironment.h"
#include "tests/ui/support/ShellTestSupport.h"
#include "ui/document/files/DocDispatcher.h"
#include "ui/document/mouse/HeaderFooterEditing.h"
#include "ui/document/window/DocForm.h"
#include "ui/panels/HyperBoxWindow.h"
#include "ui/panels/board/BoardPanels.h"
#include "ui/panels/board/ControlBoard.h"
#include "ui/panels/reveal/RevealPanel.h"
#include "ui/panels/reveal/RevealText.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <tuple>
#include <string>
#include <vector>

namespace qlx {
namespace {

struct TFoundLink {
  THyperBoxHLink Link;
  String Caption;
};

// The report's links as the box reads them: identifier, object and caption (codes dropped).
std::vector<TFoundLink> ReportLinks(const String& text) {
  std::vector<TFoundLink> links;
  for (std::size_t at = text.find(HyperCode::Link); at != String::npos; at = text.find(HyperCode::Link, at + 1)) {
    if (at + 1 >= text.size() || text[at + 1] != HyperCode::IdStart) continue;
    const std::size_t idEnd = text.find(HyperCode::IdEnd, at);
    const std::size_t close = text.find(HyperCode::Link, idEnd);
    if (idEnd == String::npos || close == String::npos) break;
    const std::string id = platform::Utf16ToUtf8(text.substr(at + 2, idEnd - at - 2));
    TFoundLink found;
    found.Link.StartPos = at;
    found.Link.EndPos = close;
    found.Link.Id = std::stoi(id);
    const std::size_t colon = id.find(':');
    found.Link.SubId = colon == std::string::npos ? -1 : std::stoi(id.substr(colon + 1));
    String caption = text.substr(idEnd + 1, close - idEnd - 1);
    if (!caption.empty() && caption[0] == HyperCode::Hint) caption = caption.substr(std::min(caption.size(), caption.find(HyperCode::Hint, 1) + 1));
    for (char16_t c : caption)
      if (c >= 32) found.Caption += c;
    links.push_back(found);
    at = close;
  }
  return links;
}

class RevealLinksTest : public test::THeadlessShellTest {
 protected:
  void SetUp() override {
    Session = test::StartTestShell({u"-dss", test::PrivateFixtureCopy(Fixture())});
    Boxes = test::InstallHeadlessBoxes();
    KeptFlags = GeneralOptions().Flags;
    // The whole document, direct formatting only: the report the panel shows a new user.
    GeneralOptions().Flags |= kRevealFlagWholeDocument | kRevealFlagDirectOnly;
    ShowControlBoardPanel(BoardPanel::Reveal);
    ASSERT_NE(RevealPanelIfMade(), nullptr);
  }
  void TearDown() override {
    GeneralOptions().Flags = KeptFlags;
    test::THeadlessShellTest::TearDown();
  }
  virtual std::string Fixture() const { return "data/rtf/reveal_links.rtf"; }
  TDoc& Doc() { return *GetActiveDoc(); }
  TRevealPanel& Panel() { return *RevealPanelIfMade(); }

  // The first link of the report with that identifier whose caption holds the text.
  std::optional<TFoundLink> FindLink(int32_t id, const std::u16string& caption = {}) {
    Panel().UpdateContent();
    for (const TFoundLink& found : ReportLinks(Panel().Report().Text()))
      if (found.Link.Id == id && found.Caption.find(caption) != String::npos) return found;
    return std::nullopt;
  }
  // Clicks it as the box does; false when the report has no such link.
  bool Click(int32_t id, const std::u16string& caption = {}) {
    const std::optional<TFoundLink> found = FindLink(id, caption);
    if (!found) return false;
    Panel().LinkClicked(found->Link, false);
    return true;
  }
  const TStyle* Style(const char16_t* name) { return Doc().Styles.At(Doc().Styles.IndexOfStyleName(name)); }
  int32_t CharAt(int32_t par, int32_t offset, TCharProp prop) { return Doc().Paragraph(par).CharFormatAt(offset)[prop]; }

  uint32_t KeptFlags = 0;
};

// Two bold words: the report's link to the bold fragments selects both, a second click keeps
// the selection and takes the caret (and the view) to the next of them, and once the user has
// selected something else the link selects them again from the first.
TEST_F(RevealLinksTest, AFragmentLinkClickedAgainShowsItsNextRange) {
  SetSelection(Doc(), 4, 2, 0, 9, 4);  // "centred"
  ASSERT_TRUE(ExecuteCommand(12120));
  // The report is built again after each click: its link to the bold words is looked up anew.
  const auto findBoldLink = [&](const TCompoundFragment* wanted) -> std::optional<TFoundLink> {
    Panel().UpdateContent();
    const TRevealLinkFragments& fragments = RevealStateOf(Doc()).LinkFragments;
    for (const TFoundLink& found : ReportLinks(Panel().Report().Text())) {
      if (found.Link.Id != RevealLink::SelectFragment || found.Link.SubId < 0 ||
          static_cast<std::size_t>(found.Link.SubId) >= fragments.size())
        continue;
      const TCompoundFragment& fragment = fragments[static_cast<std::size_t>(found.Link.SubId)];
      if (wanted ? fragment.Equals(*wanted) : fragment.GetCount() == 2) return found;
    }
    return std::nullopt;
  };
  const std::optional<TFoundLink> boldLink = findBoldLink(nullptr);
  ASSERT_TRUE(boldLink) << "no link stands for the two bold words\n" << platform::Utf16ToUtf8(Panel().Report().Text());
  const TCompoundFragment bold = RevealStateOf(Doc()).LinkFragments[static_cast<std::size_t>(boldLink->Link.SubId)];
  const auto expectShown = [&](int32_t range, const char* when) {
    SCOPED_TRACE(when);
    EXPECT_TRUE(Doc().Selection().Equals(bold)) << "the bold words are not the selection";
    EXPECT_EQ(ComparePos(Doc().Caret, bold.GetRange(range).Start), 0)
        << "the caret stands at " << Doc().Caret.Par << ":" << Doc().Caret.Offset << ", not at bold word " << range;
  };
  const auto clickBold = [&] {
    const std::optional<TFoundLink> link = findBoldLink(&bold);
    ASSERT_TRUE(link) << "the report lost its link to the bold words";
    Panel().LinkClicked(link->Link, false);
  };
  clickBold();
  expectShown(0, "the first click");
  clickBold();
  expectShown(1, "the second click");
  clickBold();
  expectShown(0, "the third click");
  clickBold();
  expectShown(1, "the fourth click");
  SetSelection(Doc(), 3, 0, 0, 4, 3);  // the user selects elsewhere
  clickBold();
  expectShown(0, "a click after the user's selection");
}

TEST_F(RevealLinksTest, EachEditingLinkIsOneStepThatUndoGivesBack) {
  struct TCase {
    const char* Name;
    int32_t Link;
    std::u16string Caption;  // of the link, or of the style line it stands on
    std::function<void()> CheckAfter;
  };
  const std::vector<TCase> cases = {
      {"Delete all unused styles", RevealLink::DeleteUnusedStyles, u"Delete all unused styles",
       [&] {
         EXPECT_EQ(Style(u"Quote"), nullptr);
         EXPECT_EQ(Style(u"Unused"), nullptr);
         EXPECT_EQ(Style(u"Unused child"), nullptr);
         ASSERT_NE(Style(u"heading 1"), nullptr);
         EXPECT_EQ(Style(u"heading 1")->Index(), GetParFormatField(Doc().Paragraph(0).Format, TParProp::Style));
       }},
      {"the delete icon of one unused style", RevealLink::DeleteStyle, u"",
       [&] {
         // The first unused style by name is "Quote"; the others stay.
         EXPECT_EQ(Style(u"Quote"), nullptr);
         EXPECT_NE(Style(u"Unused"), nullptr);
         EXPECT_NE(Style(u"Unused child"), nullptr);
       }},
      {"folding the bold word into the Normal style", RevealLink::IncludeChars, u"",
       [&] {
         const TStyle* normal = Style(u"Normal");
         ASSERT_NE(normal, nullptr);
         EXPECT_EQ(normal->CharFormat[TCharProp::Bold], 1);
         // Every Normal paragraph takes the style's new formatting.
         EXPECT_EQ(CharAt(4, 1, TCharProp::Bold), 1);
       }},
      {"folding the centred paragraph into the Normal style", RevealLink::IncludePars, u"",
       [&] {
         const TStyle* normal = Style(u"Normal");
         ASSERT_NE(normal, nullptr);
         EXPECT_EQ(GetParFormatField(normal->ParFormat, TParProp::Alignment), 1);
         EXPECT_EQ(GetParFormatField(Doc().Paragraph(4).Format, TParProp::Alignment), 1);
       }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::string before = test::DocumentPartOfDump(test::DumpModel(Doc()));
    const int32_t steps = History(Doc()).Current;
    ASSERT_TRUE(Click(c.Link, c.Caption)) << platform::Utf16ToUtf8(Panel().Report().Text());
    c.CheckAfter();
    EXPECT_EQ(History(Doc()).Current, steps + 1) << "one step";
    EXPECT_NE(test::DocumentPartOfDump(test::DumpModel(Doc())), before);
    UndoStep(Doc(), true);
    EXPECT_EQ(test::DocumentPartOfDump(test::DumpModel(Doc())), before);
  }
}

TEST_F(RevealLinksTest, UnusedStylesAreListedWithTheirDeleteLinksAndTheDerivedOneTakesTheBase) {
  const std::optional<TFoundLink> unused = FindLink(RevealLink::EditUnusedStyle, u"Unused");
  ASSERT_TRUE(unused);
  // Each unused style but Normal has its delete icon; the last line deletes them all.
  int32_t deletes = 0;
  for (const TFoundLink& found : ReportLinks(Panel().Report().Text())) deletes += found.Link.Id == RevealLink::DeleteStyle;
  EXPECT_EQ(deletes, 3);
  // Deleting "Unused" alone: its child is based on Normal then, and keeps its own look.
  std::optional<TFoundLink> deleteUnused;
  const std::vector<TFoundLink> links = ReportLinks(Panel().Report().Text());
  for (const TFoundLink& found : links)
    if (found.Link.Id == RevealLink::DeleteStyle && found.Link.SubId == unused->Link.SubId) deleteUnused = found;
  ASSERT_TRUE(deleteUnused);
  Panel().LinkClicked(deleteUnused->Link, false);
  ASSERT_EQ(Style(u"Unused"), nullptr);
  const TStyle* child = Style(u"Unused child");
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(child->BasedOn, Doc().Styles.IndexOfStyleName(u"Normal"));
}

TEST_F(RevealLinksTest, AStyleLinkOpensTheEditorOnThatStyleAndCancelChangesNothing) {
  const std::string before = test::SavedRtf(Doc());
  for (const auto& [id, name] : {std::pair{RevealLink::EditUnusedStyle, u"Quote"}, std::pair{RevealLink::EditUnusedStyle, u"Unused child"}}) {
    SCOPED_TRACE(platform::Utf16ToUtf8(name));
    const std::optional<TFoundLink> found = FindLink(id, name);
    ASSERT_TRUE(found);
    std::string shown;
    SetModalFormObserver([&](TFormEx& form) {
      shown = form.Form().Text("NameEdt");
      form.Form().Click(platform::kCancelButton);
      if (form.IsOpen()) form.Form().EndModal(platform::FormResult::Cancel);
    });
    Panel().LinkClicked(found->Link, false);
    SetModalFormObserver(nullptr);
    EXPECT_EQ(shown, platform::Utf16ToUtf8(name));
  }
  // The style of a pass opens on its own style too.
  std::optional<TFoundLink> normal = FindLink(RevealLink::EditStyleChars, u"Normal");
  ASSERT_TRUE(normal);
  std::string shown;
  SetModalFormObserver([&](TFormEx& form) {
    shown = form.Form().Text("NameEdt");
    form.Form().Click(platform::kCancelButton);
    if (form.IsOpen()) form.Form().EndModal(platform::FormResult::Cancel);
  });
  Panel().LinkClicked(normal->Link, false);
  SetModalFormObserver(nullptr);
  EXPECT_EQ(shown, "Normal");
  EXPECT_EQ(test::SavedRtf(Doc()), before);
  EXPECT_FALSE(CanUndo(Doc()));
}

TEST_F(RevealLinksTest, ThePicturesLinksSelectTheFloatingPictures) {
  const std::optional<TFoundLink> all = FindLink(RevealLink::FloatingPictures, u"floating pictures: 2");
  ASSERT_TRUE(all) << platform::Utf16ToUtf8(Panel().Report().Text());
  Panel().LinkClicked(all->Link, false);
  ASSERT_EQ(Doc().SelectedShapes.size(), 2u);
  EXPECT_FALSE(HasSelection(Doc()));
  // The list opens to one link per picture; each selects its picture alone.
  ASSERT_TRUE(Click(RevealLink::ExpandList));
  const std::optional<TFoundLink> second = FindLink(RevealLink::FloatingPicture, u"#2");
  ASSERT_TRUE(second) << platform::Utf16ToUtf8(Panel().Report().Text());
  Panel().LinkClicked(second->Link, false);
  ASSERT_EQ(Doc().SelectedShapes.size(), 1u);
  EXPECT_EQ(Doc().SelectedShapes[0], second->Link.SubId);
}

TEST_F(RevealLinksTest, AnEditedHeaderOrFooterIsTheScopeOfTheReport) {
  TDocForm& form = *GetDocDispatcher()->FormOf(Doc());
  for (const auto& [zone, subject, item] : {std::tuple{TPageZone::Header, "The active header", "of active header"},
                                            std::tuple{TPageZone::Footer, "The active footer", "of active footer"}}) {
    SCOPED_TRACE(item);
    TField* container = ContainerOfZone(form.View(), 0, zone);
    ASSERT_NE(container, nullptr);
    EditHeaderFooter(form, *container, 0);
    ASSERT_TRUE(form.View().EditingHeaderFooter());
    Panel().UpdateContent();
    const std::string report = platform::Utf16ToUtf8(Panel().Report().Text());
    EXPECT_NE(report.find(std::string(subject) + " includes:"), std::string::npos) << report;
    EXPECT_EQ(report.find("The document"), std::string::npos) << report;
    EXPECT_EQ(Panel().Form().Text("ScopeCmbBx"), item);
    LeaveHeaderFooterEditing(form);
  }
  // The header's bold word is its direct formatting; the footer is centred throughout.
  EditHeaderFooter(form, *ContainerOfZone(form.View(), 0, TPageZone::Footer), 0);
  const std::optional<TFoundLink> centred = FindLink(RevealLink::ParagraphOfStyleParagraphs, u"centered");
  ASSERT_TRUE(centred) << platform::Utf16ToUtf8(Panel().Report().Text());
  LeaveHeaderFooterEditing(form);
  Panel().UpdateContent();
  EXPECT_EQ(Panel().Form().Text("ScopeCmbBx"), "of whole document");
}

// Bold over "One two", italic over "two three"; two centred paragraphs, the second of them
// also indented. Each is its own line of the report, and each line's remove icon sets back
// only what that line lists: the overlapping word keeps the other line's formatting.
class RevealRemoveLinesTest : public RevealLinksTest {
 protected:
  std::string Fixture() const override { return "data/rtf/reveal_remove_lines.rtf"; }
  // The remove icon on the line whose description holds the text.
  std::optional<TFoundLink> RemoveIconOfLine(int32_t describeLink, int32_t removeLink, const std::u16string& description) {
    const std::optional<TFoundLink> line = FindLink(describeLink, description);
    if (!line) return std::nullopt;
    for (const TFoundLink& found : ReportLinks(Panel().Report().Text()))
      if (found.Link.Id == removeLink && found.Link.SubId == line->Link.SubId) return found;
    return std::nullopt;
  }
};

TEST_F(RevealRemoveLinesTest, ALinesRemoveIconSetsBackOnlyThePropertiesThatLineLists) {
  struct TCase {
    const char* Name;
    int32_t Describe, Remove;
    std::u16string Description;
    std::function<void()> CheckAfter;
  };
  const std::vector<TCase> cases = {
      {"the bold line", RevealLink::FontOfFragment, RevealLink::RemoveDirectChars, u"bold",
       [&] {
         EXPECT_EQ(CharAt(0, 1, TCharProp::Bold), 0) << "\"One\" stays bold";
         EXPECT_EQ(CharAt(0, 5, TCharProp::Bold), 0) << "\"two\" stays bold";
         EXPECT_EQ(CharAt(0, 5, TCharProp::Italic), 1) << "\"two\" lost the italic of the other line";
         EXPECT_EQ(CharAt(0, 9, TCharProp::Italic), 1);
       }},
      {"the italic line", RevealLink::FontOfFragment, RevealLink::RemoveDirectChars, u"italic",
       [&] {
         EXPECT_EQ(CharAt(0, 9, TCharProp::Italic), 0);
         EXPECT_EQ(CharAt(0, 5, TCharProp::Italic), 0);
         EXPECT_EQ(CharAt(0, 5, TCharProp::Bold), 1) << "\"two\" lost the bold of the other line";
         EXPECT_EQ(CharAt(0, 1, TCharProp::Bold), 1);
       }},
      {"the centred line", RevealLink::ParagraphOfFragment, RevealLink::RemoveDirectPars, u"centered",
       [&] {
         EXPECT_EQ(GetParFormatField(Doc().Paragraph(1).Format, TParProp::Alignment), 0);
         EXPECT_EQ(GetParFormatField(Doc().Paragraph(2).Format, TParProp::Alignment), 0);
         EXPECT_EQ(GetParFormatField(Doc().Paragraph(2).Format, TParProp::LeftIndent), 720)
             << "the indented paragraph lost the indent of the other line";
       }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::string before = test::DocumentPartOfDump(test::DumpModel(Doc()));
    const int32_t steps = History(Doc()).Current;
    const std::optional<TFoundLink> icon = RemoveIconOfLine(c.Describe, c.Remove, c.Description);
    ASSERT_TRUE(icon) << platform::Utf16ToUtf8(Panel().Report().Text());
    Panel().LinkClicked(icon->Link, false);
    c.CheckAfter();
    EXPECT_EQ(History(Doc()).Current, steps + 1) << "one step";
    UndoStep(Doc(), true);
    EXPECT_EQ(test::DocumentPartOfDump(test::DumpModel(Doc())), before);
  }
}

}  // namespace
}  // namespace qlx

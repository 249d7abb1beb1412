#include "foundation/controls/TreeViewEx.h"

#include "platform/Forms.h"
#include "platform/Surface.h"
#include "platform/Unicode.h"
#include "tests/support/SurfaceCheck.h"

#include <gtest/gtest.h>

#include <string>

namespace qlx {
namespace {

// Chapter 1 (1) > Section 1.1 (2) > Note (3); Chapter 2 (4); "100% done" (5).
struct TreeFixture : ::testing::Test {
  TreeFixture() : Tree(16) {
    TTreeNodeEx& chapter = Tree.Root.Add("Chapter 1", 1);
    chapter.Add("Section 1.1", 2).Add("Note", 3);
    Tree.Root.Add("Chapter 2", 4);
    Tree.Root.Add("100% done", 5);
    Tree.Width = 300;
    Tree.MaxHeight = 400;
    Tree.TopLineRef = &TopLine;
    Tree.OnSelectNode = [this](TPoint) { Log += "select "; };
    Tree.OnToggleNode = [this] { Log += "toggle "; };
    Tree.OnNodeDblClick = [this] { Log += "double "; };
  }
  // The point of a link's first character: scanned, as a user would aim at it.
  TPoint PointOf(int32_t id, bool expandBox) {
    const TRect box = Tree.BoxRect();
    for (int32_t y = box.Top; y < box.Bottom; y += 2)
      for (int32_t x = box.Left; x < box.Right; ++x) {
        const THyperBoxHLink* link = Tree.Box().LinkAtPoint(x - box.Left, y - box.Top);
        if (link && link->Id == id && (link->SubId == 1) == expandBox) return {x, y};
      }
    ADD_FAILURE() << "no link " << id;
    return {};
  }
  void Click(TPoint p) {
    Tree.MouseDown(p);
    Tree.MouseUp(p);
  }
  TTreeViewEx Tree;
  int32_t TopLine = 0;
  std::string Log;
};

TEST_F(TreeFixture, FindsNodesAndCountsShownRows) {
  EXPECT_EQ(Tree.Root.FindNode(3)->Text, "Note");
  EXPECT_EQ(Tree.Root.FindNode(9), nullptr);
  // Ids should be unique; with a duplicate the later sibling is found first.
  Tree.Root.Add("Again 4", 4);
  EXPECT_EQ(Tree.Root.FindNode(4)->Text, "Again 4");
  EXPECT_EQ(Tree.VisibleIndexOf(3), 2);
  EXPECT_EQ(Tree.VisibleIndexOf(5), 4);
  Tree.Root.FindNode(1)->Collapsed = true;
  EXPECT_EQ(Tree.VisibleIndexOf(3), -1);
  EXPECT_EQ(Tree.VisibleIndexOf(5), 2);
  Tree.Root.FindNode(3)->ExpandParents();
  EXPECT_EQ(Tree.VisibleIndexOf(3), 2);
}

TEST_F(TreeFixture, MarkupHighlightsTheSelectionAndBoldsItsAncestors) {
  Tree.SelectedId = 3;
  const std::string markup = Tree.BuildMarkup();
  // Lines are separated by unit 13; captions keep a percent sign as it is.
  EXPECT_EQ(std::count(markup.begin(), markup.end(), '\x0D'), 4);
  EXPECT_NE(markup.find("100% done"), std::string::npos);
  // Chapter 1 and its section are bold (unit 12 before and after the caption link).
  EXPECT_NE(markup.find("\x0C\x0E" + std::to_string(ControlTheme().Emphasis) + "\x0E\x01\x02" "1\x03"), std::string::npos);
  EXPECT_NE(markup.find("\x0C\x0E" + std::to_string(ControlTheme().Emphasis) + "\x0E\x01\x02" "2\x03"), std::string::npos);
  // The selected line begins with the selection's back and text colours.
  EXPECT_NE(markup.find("\x0D\x10" + std::to_string(ControlTheme().Selection) + "\x10\x0E" +
                        std::to_string(ControlTheme().SelectionText) + "\x0E"),
            std::string::npos);
  // An expanded node shows a collapse box (6), a leaf a box space (11) instead of a link.
  EXPECT_NE(markup.find("\x01\x02" "1:1\x03\x06\x01"), std::string::npos);
  Tree.Root.FindNode(1)->Collapsed = true;
  EXPECT_NE(Tree.BuildMarkup().find("\x01\x02" "1:1\x03\x07\x01"), std::string::npos);
}

TEST_F(TreeFixture, ClicksSelectToggleAndKeepTheSelectionVisible) {
  Tree.RebuildView();
  Click(PointOf(4, false));
  EXPECT_EQ(Tree.SelectedId, 4);
  Click(PointOf(4, false));  // the same node again: no new selection
  EXPECT_EQ(Log, "select ");
  Click(PointOf(3, false));
  EXPECT_EQ(Tree.SelectedId, 3);
  // Collapsing an ancestor of the selection selects that ancestor.
  Click(PointOf(2, true));
  EXPECT_TRUE(Tree.Root.FindNode(2)->Collapsed);
  EXPECT_EQ(Tree.SelectedId, 2);
  // Expanding it again keeps the selection where it is.
  Click(PointOf(2, true));
  EXPECT_EQ(Tree.SelectedId, 2);
  EXPECT_EQ(Log, "select select toggle toggle ");
  Tree.DoubleClick(PointOf(5, false));
  EXPECT_EQ(Tree.SelectedId, 5);
  EXPECT_EQ(Log, "select select toggle toggle select double ");
}

TEST_F(TreeFixture, TallTreesScrollWithTheThemedBar) {
  for (int32_t i = 10; i < 40; ++i) Tree.Root.Add("Node " + std::to_string(i), i);
  Tree.MaxHeight = 120;
  Tree.RebuildView();
  const int32_t lineHeight = Tree.Box().GetLineHeight();
  const int32_t visible = (120 - 2 * Tree.Box().TopMargin - 2) / lineHeight;
  EXPECT_TRUE(Tree.VertBarShown());
  EXPECT_FALSE(Tree.HorzBarShown());
  EXPECT_EQ(Tree.Box().VisibleLines, visible);
  EXPECT_EQ(Tree.Height(), lineHeight * visible + 2 * Tree.Box().TopMargin + 2);
  EXPECT_EQ(Tree.VertBar().PageSize, visible);
  EXPECT_EQ(Tree.VertBar().Max, 35);
  Tree.MakeNodeVisible(39);
  EXPECT_EQ(TopLine, 35 - visible);
  Tree.MakeNodeVisible(1);
  EXPECT_EQ(TopLine, 0);
  // The bar's down arrow moves the top line by one.
  const TRect bar = Tree.VertBarRect();
  Tree.MouseDown({bar.Left + 4, bar.Bottom - 4});
  Tree.MouseUp({bar.Left + 4, bar.Bottom - 4});
  EXPECT_EQ(TopLine, 1);
  EXPECT_EQ(Tree.Box().TopLine, 1);
}

// Every way down stops at the last full page: the bar's range reaches one position past it.
TEST_F(TreeFixture, TheBarStopsAtTheLastFullPage) {
  for (int32_t i = 10; i < 40; ++i) Tree.Root.Add("Node " + std::to_string(i), i);
  Tree.MaxHeight = 120;
  Tree.RebuildView();
  const int32_t visible = Tree.Box().VisibleLines;
  const int32_t last = 35 - visible;
  const TRect bar = Tree.VertBarRect();
  const struct {
    const char* Way;
    TPoint Press, Release;
    int Times;
  } ways[] = {
      {"down arrow", {bar.Left + 4, bar.Bottom - 4}, {bar.Left + 4, bar.Bottom - 4}, 40},
      {"page below the thumb", {bar.Left + 4, bar.Bottom - 20}, {bar.Left + 4, bar.Bottom - 20}, 40},
      {"thumb dragged past the end", {bar.Left + 4, bar.Top + 20}, {bar.Left + 4, bar.Bottom + 200}, 1},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.Way);
    TopLine = 0;
    Tree.RebuildView();
    for (int n = 0; n < way.Times; ++n) {
      Tree.MouseDown(way.Press);
      Tree.MouseMove(way.Release);
      Tree.MouseUp(way.Release);
    }
    EXPECT_EQ(TopLine, last);
    EXPECT_EQ(Tree.Box().TopLine, last);
    EXPECT_EQ(Tree.VertBar().Position(), last);
  }
}

TEST_F(TreeFixture, PaintsTheSelectedRowInTheSelectionColour) {
  Tree.SelectedId = 4;
  Tree.RebuildView();
  platform::TSurface surface(Tree.Width, Tree.Height());
  Tree.Paint(surface.Canvas());
  const int32_t lineHeight = Tree.Box().GetLineHeight();
  const int32_t rowTop = Tree.BoxRect().Top + Tree.Box().TopMargin + 3 * lineHeight;
  surface.Flush();
  EXPECT_EQ(surface.PixelAt(Tree.Width / 2, rowTop + lineHeight / 2), platform::ColorToPixel(ControlTheme().Selection));
  EXPECT_EQ(surface.PixelAt(Tree.Width / 2, rowTop - lineHeight / 2), platform::ColorToPixel(ControlTheme().Window));
  EXPECT_EQ(surface.PixelAt(0, 0), platform::ColorToPixel(ControlTheme().Frame));
}

TEST(TreeViewWindowTest, OnAFormTheSelectionIsTheValueByName) {
  platform::TFormSpec spec;
  spec.Name = "TreeFrm";
  spec.Controls = {{.Name = "Tree", .Kind = platform::TControlKind::Custom, .Bounds = {8, 8, 208, 68}}};
  platform::TForm form(spec);
  TTreeViewWindow window;
  window.Attach(form, "Tree");
  std::vector<std::string> log;
  form.OnChange = [&](const std::string& name) { log.push_back("change " + name); };
  form.OnDoubleClick = [&](const std::string& name) { log.push_back("double " + name); };
  TTreeNodeEx& chapter = window.Tree().Root.Add("Chapter 1", 1);
  chapter.Collapsed = true;
  for (int32_t i = 10; i < 20; ++i) chapter.Add("Section " + std::to_string(i), i);
  window.Tree().Root.Add("Chapter 2", 2);
  form.Open();
  EXPECT_EQ(form.Value("Tree"), -1);
  // Selecting by name opens the node's ancestors and scrolls it into view.
  form.SetValue("Tree", 19);
  EXPECT_EQ(form.Value("Tree"), 19);
  EXPECT_EQ(form.Text("Tree"), "Section 19");
  EXPECT_FALSE(chapter.Collapsed);
  EXPECT_GT(window.Tree().Box().TopLine, 0);
  form.SetValue("Tree", 99);
  EXPECT_EQ(form.Value("Tree"), -1);
  // The user's click and double click reach the form's handlers.
  window.Tree().LinkClick(2, false, {0, 0}, false);
  window.Tree().LinkClick(2, false, {0, 0}, true);
  EXPECT_EQ(form.Value("Tree"), 2);
  EXPECT_EQ(log, (std::vector<std::string>{"change Tree", "double Tree"}));
}

}  // namespace
}  // namespace qlx

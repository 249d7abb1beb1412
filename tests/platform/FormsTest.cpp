#include "platform/Forms.h"

#include "platform/Application.h"
#include "platform/PopupMenu.h"
#include "platform/Surface.h"
#include "tests/support/DemoForm.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace qlx::platform {
namespace {

// The record the demonstration dialog edits, as a dialog's handlers would fill it.
struct TPageNumbers {
  std::string Title;
  int32_t Start = 0;
  bool Bottom = false;
  bool OnFirstPage = false;
  int32_t Align = -1;
  int32_t Style = -1;
};

TPageNumbers ReadForm(const TForm& form) {
  return {form.Text("TitleEdt"), form.Value("StartEdt"), form.Value("BottomRb") == 1,
          form.Value("FirstChk") == 1, form.Value("AlignCmb"), form.Value("StyleLst")};
}

TEST(FormsTest, EveryControlOfTheDescriptionIsReachableByName) {
  TForm form(test::DemoFormSpec());
  for (const char* name : {"TitleLbl", "TitleEdt", "StartLbl", "StartEdt", "PosGrp", "TopRb", "BottomRb",
                           "FirstChk", "AlignCmb", "Pages", "StylePage", "StyleLst", "ChapterPage",
                           "ChapterTree", "ZoomBar", kOKButton, kApplyButton, kCancelButton, kHelpButton}) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(form.HasControl(name));
    EXPECT_TRUE(form.Visible(name));
    EXPECT_TRUE(form.Enabled(name));
  }
  EXPECT_FALSE(form.HasControl("NoSuchCtl"));
  EXPECT_EQ(form.Text("TitleEdt"), "Chapter");
  EXPECT_EQ(form.Text("TitleLbl"), "&Title:");
  EXPECT_EQ(form.Text("PosGrp"), "Position");
  EXPECT_EQ(form.ItemCount("AlignCmb"), 3);
  EXPECT_EQ(form.ItemCount("Pages"), 2);
  EXPECT_EQ(form.ItemCount("ChapterTree"), 4);
  EXPECT_EQ(form.Value("StartEdt"), 1);  // the range's floor
}

TEST(FormsTest, RowsPlaceControlsInDesignPixels) {
  TForm form(test::DemoFormSpec());
  // Unscaled: one design pixel is one pixel.
  EXPECT_EQ(form.ControlBounds("TitleLbl"), (TRect{8, 8, 312, 21}));
  EXPECT_EQ(form.ControlBounds("TitleEdt"), (TRect{8, 27, 312, 48}));
  // Same row: to the right of the previous control, top-aligned.
  const TRect start = form.ControlBounds("StartLbl");
  const TRect edit = form.ControlBounds("StartEdt");
  EXPECT_EQ(edit.Top, start.Top);
  EXPECT_EQ(edit.Left, start.Right + 8);
  // Radio buttons sit inside their group, below its caption, side by side.
  const TRect group = form.ControlBounds("PosGrp");
  const TRect top = form.ControlBounds("TopRb");
  const TRect bottom = form.ControlBounds("BottomRb");
  EXPECT_EQ(top.Top, group.Top + 16);
  EXPECT_EQ(bottom.Top, top.Top);
  EXPECT_GT(bottom.Left, top.Right);
  EXPECT_EQ(group.Bottom, top.Bottom + 8);  // the group grew to hold them
  // The standard buttons close the form at its bottom right, 74 x 22 each.
  const TRect help = form.ControlBounds(kHelpButton);
  EXPECT_EQ(help.Width(), 74);
  EXPECT_EQ(help.Height(), 22);
  EXPECT_EQ(help.Right, form.ClientSize().Width - 8);
  EXPECT_EQ(help.Bottom, form.ClientSize().Height - 8);
  EXPECT_LT(form.ControlBounds(kOKButton).Right, form.ControlBounds(kCancelButton).Left);
}

TEST(FormsTest, DesignPixelsScaleWithTheInstalledScale) {
  SetFormDesignScale([](int32_t n) { return n * 2; });
  TForm form(test::DemoFormSpec());
  SetFormDesignScale(nullptr);
  EXPECT_EQ(form.ControlBounds("TitleLbl"), (TRect{16, 16, 624, 42}));
  EXPECT_EQ(form.ControlBounds(kOKButton).Width(), 148);
}

TEST(FormsTest, DrivenByNameTheFormReturnsWhatWasEntered) {
  TForm form(test::DemoFormSpec());
  std::vector<std::string> changes;
  form.OnChange = [&](const std::string& name) { changes.push_back(name); };
  form.Open();
  form.SetText("TitleEdt", "Appendix");
  form.SetValue("StartEdt", 12);
  EXPECT_TRUE(form.Click("BottomRb"));
  EXPECT_TRUE(form.Click("FirstChk"));
  form.SetValue("AlignCmb", 2);
  form.SetValue("StyleLst", 1);
  form.SetValue("ZoomBar", 250);
  form.SetValue("Pages", 1);
  form.SetValue("ChapterTree", 2);
  EXPECT_EQ(form.Text("ChapterTree"), "Chapter 2");
  EXPECT_EQ(form.Text("AlignCmb"), "Right");
  EXPECT_EQ(form.Value("ZoomBar"), 250);
  EXPECT_EQ(form.Value("TopRb"), 0);  // radio buttons of a group exclude each other
  EXPECT_TRUE(form.Click(kOKButton));
  EXPECT_FALSE(form.IsOpen());
  EXPECT_EQ(form.Result(), FormResult::OK);
  const TPageNumbers got = ReadForm(form);
  EXPECT_EQ(got.Title, "Appendix");
  EXPECT_EQ(got.Start, 12);
  EXPECT_TRUE(got.Bottom);
  EXPECT_TRUE(got.OnFirstPage);
  EXPECT_EQ(got.Align, 2);
  EXPECT_EQ(got.Style, 1);
  for (const char* name : {"TitleEdt", "StartEdt", "BottomRb", "FirstChk", "AlignCmb", "StyleLst",
                           "ZoomBar", "Pages", "ChapterTree"}) {
    SCOPED_TRACE(name);
    EXPECT_NE(std::find(changes.begin(), changes.end(), name), changes.end());
  }
}

TEST(FormsTest, ValidationVetoKeepsTheFormOpen) {
  TForm form(test::DemoFormSpec());
  int applied = 0;
  form.OnValidate = [&] {
    if (form.Text("TitleEdt").empty()) {
      form.FocusControl("TitleEdt");
      return false;
    }
    return true;
  };
  form.OnApply = [&] { ++applied; };
  form.Open();
  form.SetText("TitleEdt", "");
  EXPECT_TRUE(form.Click(kOKButton));
  EXPECT_TRUE(form.IsOpen());
  EXPECT_EQ(form.Result(), FormResult::None);
  EXPECT_TRUE(form.Click(kApplyButton));
  EXPECT_EQ(applied, 0);  // Apply validates too
  form.SetText("TitleEdt", "Index");
  EXPECT_TRUE(form.Click(kApplyButton));
  EXPECT_EQ(applied, 1);
  EXPECT_TRUE(form.IsOpen());  // Apply never closes
  EXPECT_TRUE(form.Click(kOKButton));
  EXPECT_FALSE(form.IsOpen());
  EXPECT_EQ(form.Result(), FormResult::OK);
}

TEST(FormsTest, CancelCloseBoxAndHelp) {
  struct TCase {
    const char* What;
    void (*Act)(TForm&);
  };
  const TCase cases[] = {
      {"Cancel button", [](TForm& f) { f.Click(kCancelButton); }},
      {"close box", [](TForm& f) { f.CloseBox(); }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    TForm form(test::DemoFormSpec());
    bool validated = false;
    form.OnValidate = [&] { return validated = true; };
    form.Open();
    c.Act(form);
    EXPECT_FALSE(form.IsOpen());
    EXPECT_EQ(form.Result(), FormResult::Cancel);
    EXPECT_FALSE(validated);  // leaving without OK checks nothing
  }
  TForm form(test::DemoFormSpec());
  std::vector<int32_t> help;
  form.OnHelp = [&](int32_t context) { help.push_back(context); };
  form.Open();
  form.Help();
  EXPECT_TRUE(form.Click(kHelpButton));
  EXPECT_EQ(help, (std::vector<int32_t>{4711, 4711}));
  EXPECT_TRUE(form.IsOpen());
  // A close query may keep the form open against the close box.
  form.OnCloseQuery = [] { return false; };
  form.CloseBox();
  EXPECT_TRUE(form.IsOpen());
}

TEST(FormsTest, DisabledControlsCannotBeClicked) {
  TForm form(test::DemoFormSpec());
  form.Open();
  form.SetEnabled("FirstChk", false);
  EXPECT_FALSE(form.Click("FirstChk"));
  EXPECT_EQ(form.Value("FirstChk"), 0);
  EXPECT_FALSE(form.Click("TitleEdt"));  // not a clickable kind
  form.SetVisible("ZoomBar", false);
  EXPECT_FALSE(form.Visible("ZoomBar"));
  form.SetValue("FirstChk", 2);
  EXPECT_EQ(form.Value("FirstChk"), 2);
  form.SetValue("StyleLst", 7);  // out of range: no selection
  EXPECT_EQ(form.Value("StyleLst"), -1);
  form.SetItems("StyleLst", {"only"});
  EXPECT_EQ(form.ItemCount("StyleLst"), 1);
}

// A box that may be grey: clicks step unchecked, checked, grey and round again; one that
// may not steps between unchecked and checked only. An exclusive radio button can be shown
// unchecked, as dialogs with nothing to choose show them.
TEST(FormsTest, CheckBoxClicksStepThroughTheStatesItAllows) {
  TForm form(test::DemoFormSpec());
  form.Open();
  struct TCase {
    bool AllowGrey;
    std::vector<int32_t> AfterClicks;
  };
  for (const TCase& c : {TCase{true, {1, 2, 0, 1}}, TCase{false, {1, 0, 1, 0}}}) {
    SCOPED_TRACE(c.AllowGrey);
    form.SetValue("FirstChk", 0);
    form.SetAllowGrey("FirstChk", c.AllowGrey);
    std::vector<int32_t> seen;
    for (size_t i = 0; i < c.AfterClicks.size(); ++i) {
      EXPECT_TRUE(form.Click("FirstChk"));
      seen.push_back(form.Value("FirstChk"));
    }
    EXPECT_EQ(seen, c.AfterClicks);
  }
  form.SetValue("BottomRb", 1);
  form.SetValue("BottomRb", 0);
  EXPECT_EQ(form.Value("BottomRb"), 0);
  EXPECT_EQ(form.Value("TopRb"), 0);
}

// A control given a menu of the dialog's own reports the request with a point on it; the
// others keep the toolkit's menu and report nothing.
// A list of several choices reports them all and each change of them; a read-only edit keeps
// its text, and a caption's preferred size grows with the caption.
TEST(FormsTest, ListsChooseSeveralItemsAndEditsMayBeReadOnly) {
  TFormSpec spec;
  spec.Name = "ChoiceFrm";
  spec.Controls = {
      {.Name = "AddrLst", .Kind = TControlKind::ListBox, .Items = {"Home", "Office", "Shop", "Club"}, .MultiSelect = true},
      {.Name = "OneLst", .Kind = TControlKind::ListBox, .Items = {"a", "b"}},
      {.Name = "MemoEdt", .Kind = TControlKind::Edit, .Caption = "1 Main Street", .MultiLine = true, .ReadOnly = true},
      {.Name = "ShortBtn", .Kind = TControlKind::Button, .Caption = "OK"},
      {.Name = "LongBtn", .Kind = TControlKind::Button, .Caption = "&Manage Address Books..."},
  };
  TForm form(spec);
  std::vector<std::string> changes;
  form.OnChange = [&](const std::string& name) { changes.push_back(name); };
  form.SetSelectedItems("AddrLst", {3, 1});
  EXPECT_EQ(form.SelectedItems("AddrLst"), (std::vector<int32_t>{1, 3}));
  EXPECT_EQ(form.Value("AddrLst"), 1);
  EXPECT_NE(std::find(changes.begin(), changes.end(), "AddrLst"), changes.end());
  form.SetSelectedItems("AddrLst", {});
  EXPECT_TRUE(form.SelectedItems("AddrLst").empty());
  form.SetValue("OneLst", 1);
  EXPECT_EQ(form.SelectedItems("OneLst"), (std::vector<int32_t>{1}));

  EXPECT_TRUE(form.ReadOnly("MemoEdt"));
  form.SetText("MemoEdt", "2 Side Road");
  EXPECT_EQ(form.Text("MemoEdt"), "2 Side Road");
  form.SetReadOnly("MemoEdt", false);
  EXPECT_FALSE(form.ReadOnly("MemoEdt"));
  EXPECT_GT(form.PreferredSize("LongBtn").Width, form.PreferredSize("ShortBtn").Width);
}

TEST(FormsTest, OwnContextMenusReportTheControlAndWhere) {
  TForm form(test::DemoFormSpec());
  form.Open();
  std::vector<std::string> asked;
  TPoint where;
  form.OnContextMenu = [&](const std::string& name, TPoint point) {
    asked.push_back(name);
    where = point;
  };
  form.SetContextMenu("TitleEdt", true);
  EXPECT_TRUE(form.RequestContextMenu("TitleEdt"));
  EXPECT_FALSE(form.RequestContextMenu("AlignCmb"));
  EXPECT_EQ(asked, std::vector<std::string>{"TitleEdt"});
  const TRect bounds = form.ControlScreenBounds("TitleEdt");
  EXPECT_TRUE(where.X >= bounds.Left && where.X < bounds.Right && where.Y >= bounds.Top && where.Y < bounds.Bottom);
  form.SetContextMenu("TitleEdt", false);
  EXPECT_FALSE(form.RequestContextMenu("TitleEdt"));
  EXPECT_EQ(asked.size(), 1u);
}

TEST(FormsTest, ShowModalRunsALoopThatPostedWorkCanEnd) {
  TForm form(test::DemoFormSpec());
  PostTask([&] {
    form.SetValue("StartEdt", 42);
    form.Click(kOKButton);
  });
  EXPECT_EQ(form.ShowModal(), FormResult::OK);
  EXPECT_EQ(form.Value("StartEdt"), 42);
}

TEST(FormsTest, ModalLoopKeepsTheIdleHookRunning) {
  TForm form(test::DemoFormSpec());
  int idle = 0;
  SetIdleHook([&] {
    if (++idle == 1) form.EndModal(FormResult::OK);
  });
  const int result = form.ShowModal();
  SetIdleHook({});
  EXPECT_EQ(result, FormResult::OK);
  EXPECT_GE(idle, 1);
}

TEST(FormsTest, GrabbedFormShowsItsControls) {
  TForm form(test::DemoFormSpec());
  form.Open();
  TSurface surface;
  ASSERT_TRUE(form.Grab(surface));
  EXPECT_EQ(surface.Width(), form.ClientSize().Width);
  EXPECT_EQ(surface.Height(), form.ClientSize().Height);
  // The edit's field is drawn in another colour than the dialog around it.
  const TRect edit = form.ControlBounds("TitleEdt");
  EXPECT_NE(surface.PixelAt(edit.Left + edit.Width() / 2, edit.Top + 3), surface.PixelAt(2, 2));
}

TEST(PopupMenuTest, ChooserAnswersWithEnabledCommandsOnly) {
  const std::vector<TMenuItem> menu = {
      {.Command = 101, .Caption = "&Cut"},
      {.Command = 102, .Caption = "&Copy", .Enabled = false},
      {},
      {.Caption = "&More", .Submenu = {{.Command = 201, .Caption = "&Paste special"}}},
  };
  std::vector<int32_t> answers = {101, 102, 201, 999, 0};
  std::vector<int32_t> got;
  for (int32_t answer : answers) {
    SetPopupMenuChooser([answer](const std::vector<TMenuItem>&) { return answer; });
    got.push_back(TrackPopupMenu(menu, {10, 10}));
  }
  SetPopupMenuChooser({});
  EXPECT_EQ(got, (std::vector<int32_t>{101, 0, 201, 0, 0}));
}

// A menu with nothing to choose (no items, or separators alone) is offered as one disabled
// "(Empty)" line, never as a menu of no lines.
TEST(PopupMenuTest, AMenuOfNothingOffersOneDisabledEmptyLine) {
  const std::vector<std::vector<TMenuItem>> menus = {{}, {{}, {}}};
  for (const std::vector<TMenuItem>& menu : menus) {
    SCOPED_TRACE(menu.size());
    std::vector<TMenuItem> offered;
    SetPopupMenuChooser([&offered](const std::vector<TMenuItem>& items) {
      offered = items;
      return 0;
    });
    EXPECT_EQ(TrackPopupMenu(menu, {10, 10}), 0);
    SetPopupMenuChooser({});
    ASSERT_EQ(offered.size(), 1u);
    EXPECT_EQ(offered[0].Caption, "(Empty)");
    EXPECT_FALSE(offered[0].Enabled);
  }
}

}  // namespace
}  // namespace qlx::platform

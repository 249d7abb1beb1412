/*
 * Builds the description of a small dialog as plain data: first the form's own settings, then a
 * flat list of controls. Nesting is expressed by naming the parent, and each parent is added
 * before its children. Order matters for rows too, as a SameRow control follows the one it sits
 * beside.
 */
#include "tests/support/DemoForm.h"

namespace qlx::test {

using platform::TControlKind;
using platform::TControlSpec;

platform::TFormSpec DemoFormSpec() {
  platform::TFormSpec spec;
  spec.Name = "DemoDlg";
  spec.Caption = "Page Numbers";
  spec.ClientSize = {0, 0};  // fitted
  spec.Buttons = platform::FormButtons::OK | platform::FormButtons::Apply |
                 platform::FormButtons::Cancel | platform::FormButtons::Help;
  spec.HelpContext = 4711;
  auto add = [&spec](TControlSpec c) { spec.Controls.push_back(std::move(c)); };
  // Designated initialisers must keep the order in which TControlSpec declares its fields; those
  // left out take their defaults.
  add({.Name = "TitleLbl", .Kind = TControlKind::Label, .Caption = "&Title:"});
  add({.Name = "TitleEdt", .Kind = TControlKind::Edit, .Caption = "Chapter", .MaxLength = 40});
  add({.Name = "StartLbl", .Kind = TControlKind::Label, .Caption = "&Start at:", .Width = 60});
  add({.Name = "StartEdt", .Kind = TControlKind::NumericEdit, .Width = 60, .SameRow = true,
       .Min = 1, .Max = 999});
  add({.Name = "PosGrp", .Kind = TControlKind::GroupBox, .Caption = "Position"});
  // The letter after the ampersand differs in each caption that has one (T, S, p, B, f). T is
  // taken by the title label, hence the p here.
  add({.Name = "TopRb", .Kind = TControlKind::RadioButton, .Caption = "To&p of page", .Parent = "PosGrp",
       .Width = 130});
  add({.Name = "BottomRb", .Kind = TControlKind::RadioButton, .Caption = "&Bottom of page",
       .Parent = "PosGrp", .Width = 130, .SameRow = true});
  add({.Name = "FirstChk", .Kind = TControlKind::CheckBox, .Caption = "Show on &first page"});
  add({.Name = "AlignCmb", .Kind = TControlKind::ComboBox, .Items = {"Left", "Center", "Right"}});
  add({.Name = "Pages", .Kind = TControlKind::PageControl});
  add({.Name = "StylePage", .Kind = TControlKind::Page, .Caption = "Style", .Parent = "Pages"});
  add({.Name = "StyleLst", .Kind = TControlKind::ListBox, .Items = {"1, 2, 3", "i, ii, iii", "a, b, c"},
       .Parent = "StylePage", .Height = 50});
  add({.Name = "ChapterPage", .Kind = TControlKind::Page, .Caption = "Chapters", .Parent = "Pages"});
  // The leading space puts both chapters one level below "Part", while "Appendix" is back at the
  // top level.
  add({.Name = "ChapterTree", .Kind = TControlKind::Tree, .Items = {"Part", " Chapter 1", " Chapter 2", "Appendix"},
       .Parent = "ChapterPage", .Height = 50});
  add({.Name = "ZoomBar", .Kind = TControlKind::ScrollBar, .Min = 10, .Max = 500});
  return spec;
}

}  // namespace qlx::test

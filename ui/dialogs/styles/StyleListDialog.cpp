/*
 * Shows the document's styles as a tree or a flat list and lets the user create, modify, delete
 * and import them in a working copy of the style list. The form tracks the highlighted style by
 * its index in that list, while a row table translates between tree rows and indices. Each
 * accepted change updates the working list first and then rebuilds the rows, which also refreshes
 * the buttons and the description. The function that runs the dialog hands the edited list to its
 * caller on OK or Apply, and on Cancel restores the list definitions, which are edited in the
 * document itself.
 */
#include "ui/dialogs/styles/StyleListDialog.h"

#include "engine/model/document/Doc.h"
#include "engine/model/formats/Style.h"
#include "engine/operations/formatting/ListNumbering.h"
#include "engine/operations/undo/SubOperation.h"
#include "foundation/settings/OptionRecords.h"
#include "foundation/units/Scaling.h"
#include "platform/FormControls.h"
#include "platform/Unicode.h"
#include "ui/dialogs/layout/MeasuredLayout.h"
#include "ui/dialogs/styles/ImportStylesDialog.h"
#include "ui/dialogs/styles/StyleCommands.h"
#include "ui/dialogs/styles/StyleEditor.h"
#include "ui/dialogs/styles/StyleTree.h"
#include "ui/document/commands/DocCommandSupport.h"

#include <algorithm>

namespace qlx {

namespace {

using platform::TControlKind;

constexpr uint32_t kStyleListHelp = 12000;

platform::TFormSpec StyleListSpec() {
  platform::TFormSpec spec;
  spec.Name = "EditStyleListForm";
  spec.Caption = "Style";
  spec.HelpContext = kStyleListHelp;
  spec.Buttons = platform::FormButtons::OK | platform::FormButtons::Apply | platform::FormButtons::Cancel;
  spec.ClientSize = {460, 340};
  auto control = [](const char* name, TControlKind kind, const char* caption) {
    return platform::FormControl(name, kind, caption, {});
  };
  spec.Controls = {
      control("StylesLbl", TControlKind::Label, "&Styles:"),
      control("StyleTree", TControlKind::Tree, ""),
      control("ViewLbl", TControlKind::Label, "View as ..."),
      control("TreeBtn", TControlKind::RadioButton, "&tree"),
      control("ListBtn", TControlKind::RadioButton, "&list"),
      control("NewBtn", TControlKind::Button, "&New..."),
      control("EditBtn", TControlKind::Button, "&Modify..."),
      control("DelBtn", TControlKind::Button, "&Delete"),
      control("ImportBtn", TControlKind::Button, "&Import..."),
      control("DescLbl", TControlKind::Label, "Description"),
      control("DescLbl2", TControlKind::Label, ""),
  };
  for (platform::TControlSpec& c : spec.Controls)
    if (c.Name == "DescLbl2") c.WordWrap = true;
  return spec;
}

// The view is a bit of the general options rather than a field of the form, so the choice outlives
// the dialog.
bool StyleDialogShowsList() { return (GeneralOptions().Flags & kGeneralFlagsStyleDialogList) != 0; }

}  // namespace

TEditStyleListForm::TEditStyleListForm(TDoc& doc, TFormatStyleListInfo& info, int32_t highlighted)
    : TStdDlgForm(StyleListSpec()), Doc(doc), Info(info), FHighlighted(highlighted) {
  SetHelpTopic(kStyleListHelp);
  platform::TForm& f = Form();
  // The tree reports a row, not a style, so Rows must match the items shown. An invalid row leaves
  // the highlight as it was.
  f.OnChange = [this](const std::string& name) {
    if (Updating || name != "StyleTree") return;
    const int32_t row = Form().Value("StyleTree");
    if (row >= 0 && std::size_t(row) < Rows.size()) FHighlighted = Rows[std::size_t(row)].Index;
    UpdateControls();
  };
  // A double click applies the style, as Apply does.
  f.OnDoubleClick = [this](const std::string& name) {
    if (name != "StyleTree" || !Info.Styles.At(FHighlighted)) return;
    DlgButtons().PerformClick(TDlgButtonKind::Apply);
    // The click may have set the result without closing the form, so the modal loop is ended here
    // if it is still open.
    if (ModalResult() != platform::FormResult::None && IsOpen()) Form().EndModal(ModalResult());
  };
  Arrange();
  Rebuild();
  f.FocusControl("StyleTree");
}

TEditStyleListForm::~TEditStyleListForm() = default;

void TEditStyleListForm::Arrange() {
  platform::TForm& f = Form();
  TMeasuredLayout layout(f);
  const int32_t m = layout.Margin(), gap = layout.Gap(), h = layout.ButtonHeight();
  const int32_t treeWidth = ScaleDesignPixels(250), treeHeight = ScaleDesignPixels(257);
  // One width serves the whole right column, so it must fit the radio buttons and their label as
  // well as the push buttons.
  const int32_t buttonWidth = std::max(layout.ButtonWidth({"NewBtn", "EditBtn", "DelBtn", "ImportBtn"}),
                                       layout.WidestOf({"TreeBtn", "ListBtn", "ViewLbl"}));
  const int32_t y = layout.PlaceLabel("StylesLbl", m, m, treeWidth);
  layout.Place("StyleTree", m, y, treeWidth, treeHeight);
  const int32_t right = m + treeWidth + 2 * gap;
  int32_t by = layout.PlaceLabel("ViewLbl", right, y, buttonWidth);
  by = layout.Place("TreeBtn", right, by, buttonWidth).Bottom + gap;
  by = layout.Place("ListBtn", right, by, buttonWidth).Bottom + 3 * gap;
  for (const char* button : {"NewBtn", "EditBtn", "DelBtn", "ImportBtn"})
    by = layout.Place(button, right, by, buttonWidth, h).Bottom + gap;
  const int32_t contentWidth = right + buttonWidth - m;
  // The description goes below the longer column: with the tree ending at 290, the buttons at 250
  // and a gap of 6 it starts at 302.
  int32_t dy = layout.PlaceLabel("DescLbl", m, std::max(y + treeHeight, by) + 2 * gap, contentWidth);
  dy = layout.Place("DescLbl2", m, dy, contentWidth, 3 * layout.Height("DescLbl")).Bottom + 2 * gap;
  f.SetClientSize({contentWidth + 2 * m, dy + h + m});
  DlgButtons().CreateButtons();
}

// Must follow every change to the list, since Rows holds indices that adding or deleting styles
// can make stale.
void TEditStyleListForm::Rebuild() {
  platform::TForm& f = Form();
  const bool list = StyleDialogShowsList();
  Rows = StyleRows(Info.Styles, !list);
  // Without the flag, a change reported while the items are replaced could overwrite FHighlighted
  // before the lookup below uses it.
  Updating = true;
  f.SetValue(list ? "ListBtn" : "TreeBtn", 1);
  f.SetValue(list ? "TreeBtn" : "ListBtn", 0);
  f.SetItems("StyleTree", StyleTreeItems(Info.Styles, Rows));
  const auto at = std::find_if(Rows.begin(), Rows.end(), [this](const TStyleRow& row) { return row.Index == FHighlighted; });
  f.SetValue("StyleTree", at == Rows.end() ? -1 : int32_t(at - Rows.begin()));
  Updating = false;
  // A highlight that no row shows is dropped, so the commands cannot act on a style the user does
  // not see.
  if (at == Rows.end()) FHighlighted = -1;
  UpdateControls();
}

// An index of -1 gives no style, which disables Modify, Delete and Apply and empties the
// description; New and Import need no highlight and stay enabled.
void TEditStyleListForm::UpdateControls() {
  platform::TForm& f = Form();
  const TStyle* style = Info.Styles.At(FHighlighted);
  f.SetEnabled("EditBtn", style != nullptr);
  f.SetEnabled("DelBtn", style != nullptr);
  f.SetEnabled(platform::kApplyButton, style != nullptr);
  f.SetText("DescLbl2", style ? platform::Utf16ToUtf8(StyleDescription(*style)) : std::string());
}

void TEditStyleListForm::ControlClick(const std::string& name) {
  if (name == "TreeBtn" || name == "ListBtn") {
    uint32_t& flags = GeneralOptions().Flags;
    // Only this one bit changes; the other general options share the same word.
    flags = name == "ListBtn" ? flags | kGeneralFlagsStyleDialogList : flags & ~kGeneralFlagsStyleDialogList;
    Rebuild();
  } else if (name == "NewBtn") {
    NewStyle();
  } else if (name == "EditBtn") {
    ModifyStyle();
  } else if (name == "DelBtn") {
    DeleteStyle();
  } else if (name == "ImportBtn") {
    ImportStyles();
  }
}

// The style enters the list before the editor opens, because the editor needs an owner list and an
// index for its checks and combos. The editor gets a second copy, and Cancel removes the entry
// again.
void TEditStyleListForm::NewStyle() {
  TStyleList& styles = Info.Styles;
  auto style = std::make_unique<TStyle>(&styles);
  style->Name = style->DisplayName = styles.MakeUniqueStyleName();
  // A new style starts from the style at index 0, or without a base when the list is empty.
  style->BasedOn = styles.Count() > 0 ? 0 : kNoStyle;
  const int32_t index = styles.AddStyle(std::move(style));
  RecognizeBuiltInStyles(styles);
  std::unique_ptr<TStyle> copy = TStyle::CreateCopy(&styles, styles[index]);
  if (!ExecuteEditStyleDialog(Doc, *copy, true)) {
    styles.DeleteStyle(index);
    return;
  }
  styles[index].Assign(*copy);
  // Repeated after the edit because the name may now be a different one.
  RecognizeBuiltInStyles(styles);
  Info.AddChangedStyle(index);
  FHighlighted = index;
  Rebuild();
}

// The list entry is overwritten only after OK, so Cancel needs no clean-up here. The rows are
// rebuilt because a new name or base can move the style.
void TEditStyleListForm::ModifyStyle() {
  TStyleList& styles = Info.Styles;
  if (!styles.At(FHighlighted)) return;
  std::unique_ptr<TStyle> copy = TStyle::CreateCopy(&styles, styles[FHighlighted]);
  if (!ExecuteEditStyleDialog(Doc, *copy, false)) return;
  styles[FHighlighted].Assign(*copy);
  RecognizeBuiltInStyles(styles);
  Info.AddChangedStyle(FHighlighted);
  Rebuild();
}

void TEditStyleListForm::DeleteStyle() {
  // The index to delete and the highlight that follows the moved indices are passed separately;
  // the new highlight is taken over only when something was deleted.
  int32_t highlighted = FHighlighted;
  if (!DeleteStyleWithQuestion(Info, FHighlighted, false, highlighted)) return;
  FHighlighted = highlighted;
  Rebuild();
}

void TEditStyleListForm::ImportStyles() {
  // A negative result means nothing was imported, and the rows stay valid as they are.
  const int32_t first = ImportStylesIntoList(Doc, Info);
  if (first < 0) return;
  FHighlighted = first;
  Rebuild();
}

// Apply also ends with the result OK, so the kind of button is what tells the two apart.
void TEditStyleListForm::ButtonClick(const TDlgButton* button, TDlgButtonKind kind) {
  TStdDlgForm::ButtonClick(button, kind);
  if (ModalResult() != platform::FormResult::OK) return;
  // OK only installs the edited styles; Apply (and a double click) also applies the
  // highlighted one to the selected paragraphs.
  Info.StyleToApply = kind == TDlgButtonKind::Apply ? FHighlighted : -1;
}

// The caller owns the returned list; a null result means Cancel.
std::unique_ptr<TFormatStyleListInfo> ExecuteStyleListDialog(TDoc& doc) {
  auto info = std::make_unique<TFormatStyleListInfo>(&doc);
  // The style editor keeps its own snapshot for its own Cancel. This one also covers list edits
  // that were accepted there when the whole dialog is cancelled afterwards.
  std::vector<std::unique_ptr<TAutoList>> lists = CopyAutoLists(doc);
  const TObjHandle lastListBefore = doc.ListHandleCount();
  TEditStyleListForm form(doc, *info, HighlightedStyle(doc));
  if (form.ShowModal() != platform::FormResult::OK) {
    RestoreAutoLists(doc, std::move(lists));
    // Lists the dialog added (those imported styles brought along) go again with it.
    for (TObjHandle added = doc.ListHandleCount(); added > lastListBefore; --added) doc.DeleteList(added);
    return nullptr;
  }
  // The highlight is remembered only on OK, and by name, since indices may have moved. This must
  // precede the Clear below, which empties the list the chosen style is read from.
  if (const TStyle* chosen = info->Styles.At(form.Highlighted())) HighlightStyle(doc, chosen->Name);
  // Without a changed style only the chosen style is applied.
  if (info->ChangedNames.empty()) info->Styles.Clear();
  return info;
}

}  // namespace qlx

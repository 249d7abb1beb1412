/*
 * Runs the modal editor for one style, working on a copy whose entry in the style list stays
 * untouched until the caller assigns the copy back. Changes to the name, base and next style go
 * into the copy as they happen, the formatting dialogs write to it when they are accepted, and
 * each change rebuilds the description. The hot key is read only at OK, after the name has passed
 * its checks. List definitions are the exception to the copy: they are edited in the document
 * itself, so the function that runs the form saves them first and puts them back on Cancel. While
 * the form fills its own controls, a shared flag keeps the change handler from writing back to the
 * style.
 */
#include "ui/dialogs/styles/StyleEditor.h"

#include "ui/dialogs/numbering/ListForm.h"

#include "engine/find/FormatDescription.h"
#include "engine/model/document/BulletPictures.h"
#include "engine/model/document/Doc.h"
#include "engine/model/formats/Style.h"
#include "engine/operations/formatting/ListNumbering.h"
#include "foundation/forms/MessageDialogs.h"
#include "foundation/units/Scaling.h"
#include "platform/FormControls.h"
#include "platform/Unicode.h"
#include "ui/dialogs/format/BorderDialog.h"
#include "ui/dialogs/format/FontFormatDialog.h"
#include "ui/dialogs/layout/MeasuredLayout.h"
#include "ui/dialogs/format/ParFormatDialog.h"
#include "ui/dialogs/format/TabsDialog.h"
#include "ui/dialogs/hotkeys/HotKeyOwners.h"
#include "ui/dialogs/styles/StyleTree.h"
#include "ui/dialogs/format/FormatPalette.h"
#include "ui/commands/CommandHints.h"
#include "ui/commands/HotKeyManager.h"

#include <algorithm>

namespace qlx {

namespace {

using platform::TControlKind;

constexpr uint32_t kEditStyleHelp = 13000;
constexpr uint32_t kStyleFontHelp = 14000;
constexpr uint32_t kStyleParagraphHelp = 15000;
// Bits of the flags argument of the format dialogs; a heading's paragraph dialog gets both, 1 | 2
// = 3.
constexpr int32_t kUndefinedAllowed = 1, kOutlineLevelFixed = 2;
// Counted in UTF-16 units, so a character outside the basic plane uses two of the 255.
constexpr std::size_t kMaxStyleNameLength = 255;
// Always item 0 of the base combo, paired with kNoStyle at the front of BaseChoices.
constexpr const char* kNoBaseStyle = "(None)";

platform::TFormSpec EditStyleSpec(bool isNew) {
  platform::TFormSpec spec;
  spec.Name = "EditStyleForm";
  spec.Caption = isNew ? "New Style" : "Edit Style";
  spec.HelpContext = kEditStyleHelp;
  spec.ClientSize = {420, 300};
  auto control = [](const char* name, TControlKind kind, const char* caption) {
    return platform::FormControl(name, kind, caption, {});
  };
  spec.Controls = {
      control("NameLbl", TControlKind::Label, "&Name:"),
      control("NameEdt", TControlKind::Edit, ""),
      control("BasedOnLbl", TControlKind::Label, "&Based on style:"),
      control("BasedOnCmbBx", TControlKind::ComboBox, ""),
      control("NextLbl", TControlKind::Label, "Ne&xt paragraph style:"),
      control("NextCmbBx", TControlKind::ComboBox, ""),
      control("HotKeyLbl", TControlKind::Label, "&Hot key:"),
      control("HotKeyEdt", TControlKind::Custom, ""),
      control("FntBtn", TControlKind::Button, "&Font..."),
      control("ParBtn", TControlKind::Button, "&Paragraph..."),
      control("TabBtn", TControlKind::Button, "&Tabs..."),
      control("ListBtn", TControlKind::Button, "&List..."),
      control("BorderBtn", TControlKind::Button, "B&orders &&\nShading..."),
      control("DescLbl", TControlKind::Label, "Description"),
      control("Desc2Lbl", TControlKind::Label, ""),
  };
  for (platform::TControlSpec& c : spec.Controls) {
    if (c.Name == "Desc2Lbl") c.WordWrap = true;
    if (c.Name == "NameEdt") c.MaxLength = 0;  // the OK check names the limit
  }
  return spec;
}

}  // namespace

// The search resumes behind the inserted text, so a "%s" inside an argument is not taken for a
// marker. With "%s is %s" and the arguments "a%s" and "b", the first step gives "a%s is %s" and
// sets from to 3; the second finds the marker at 7 and gives "a%s is b". Surplus arguments are
// dropped and surplus markers stay in the text.
std::string FillStyleMessage(std::string format, const std::vector<std::string>& arguments) {
  std::size_t from = 0;
  for (const std::string& argument : arguments) {
    const std::size_t at = format.find("%s", from);
    if (at == std::string::npos) break;
    format.replace(at, 2, argument);
    from = at + argument.size();
  }
  return format;
}

// The formats are resolved in local copies, so describing a style never changes it. Only a style
// without a base is resolved; one with a base shows just what it sets itself, after the base's
// name. A style outside a list counts as having no base.
String StyleDescription(const TStyle& style) {
  const TStyleList* list = style.Owner;
  const TStyle* base = list ? list->At(style.BasedOn) : nullptr;
  TCharFormat charFormat = style.CharFormat;
  TParFormat parFormat = style.ParFormat;
  if (!base) ResolveStyleFormats(style, &charFormat, &parFormat, ResolveFlag::FromUndefined);
  const String formats = DescribeFormat(&charFormat, &parFormat, u", ", 0);
  if (!base) return formats;
  String text = base->DisplayName.empty() ? base->Name : base->DisplayName;
  // A style that adds nothing to its base is described by the base's name alone, without a
  // trailing plus sign.
  if (!formats.empty()) text += u" + " + formats;
  return text;
}

// The checks run in the order blank, too long, taken, and the first that fails gives the message.
// `index` is the style's own place in the list: during an edit the list still holds the style
// under its old name, and finding that entry must not count as a duplicate.
std::string StyleNameProblem(const TStyleList& styles, int32_t index, StringView name) {
  if (name.empty()) return "This value cannot be blank.";
  if (name.size() > kMaxStyleNameLength)
    return FillStyleMessage("Style name cannot be longer than %s characters.", {std::to_string(kMaxStyleNameLength)});
  const int32_t other = styles.IndexOfName(name);
  if (other >= 0 && other != index)
    return FillStyleMessage("Style \"%s\" is already present in the style list.", {platform::Utf16ToUtf8(name)});
  return {};
}

// Index comes from the copy and must match the place of the original in the owner list, because
// the name check, the hot key check and both combos use it to tell the style from the others.
// OpeningHotKey is kept to refill the key box after a refused key.
TEditStyleForm::TEditStyleForm(TDoc& doc, TStyle& style, bool isNew)
    : TStdDlgForm(EditStyleSpec(isNew)), Doc(doc), Style(style), Index(style.Index()), OpeningHotKey(style.HotKey) {
  SetHelpTopic(kEditStyleHelp);
  platform::TForm& f = Form();
  HotKeyBox.Attach(f, "HotKeyEdt");
  HotKeyBox.SetControlValue(int32_t(style.HotKey));
  Updating = true;
  f.SetText("NameEdt", StyleRowName(style));
  Updating = false;
  // Only a style with a negative StyleId can be renamed. For the others the name field is
  // disabled, which is why the focus then starts in the next-style combo.
  f.SetEnabled("NameEdt", style.StyleId < 0);
  f.SetEnabled("NameLbl", style.StyleId < 0);
  // The style at index 0 is Normal, which has no base, so the choice is closed to it.
  f.SetEnabled("BasedOnCmbBx", Index != 0);
  FillStyleCombos();
  // The hot key box has no branch here: its value reaches the style only through AcceptHotKey at
  // OK.
  f.OnChange = [this](const std::string& name) {
    if (Updating) return;
    if (name == "NameEdt") NameChanged();
    else if (name == "BasedOnCmbBx") BaseChanged();
    else if (name == "NextCmbBx") NextChanged();
  };
  Arrange();
  RefreshDescription();
  f.FocusControl(style.StyleId < 0 ? "NameEdt" : "NextCmbBx");
}

TEditStyleForm::~TEditStyleForm() = default;

// Two columns are laid out independently, with y following the labelled fields and by the buttons.
// With a margin of 8, labels of 100, a gap of 6 and fields of 200, the fields end at 314 and the
// buttons start at 326; buttons 80 wide then make the content 398 and the form 414 wide.
void TEditStyleForm::Arrange() {
  platform::TForm& f = Form();
  TMeasuredLayout layout(f);
  const int32_t m = layout.Margin(), gap = layout.Gap(), h = layout.ButtonHeight();
  const int32_t labelWidth = layout.WidestOf({"NameLbl", "BasedOnLbl", "NextLbl", "HotKeyLbl"});
  const int32_t fieldWidth = ScaleDesignPixels(200);
  const int32_t buttonWidth = layout.ButtonWidth({"FntBtn", "ParBtn", "TabBtn", "ListBtn", "BorderBtn"});
  const int32_t fieldsRight = m + labelWidth + gap + fieldWidth;
  int32_t y = m;
  for (auto [label, control] : {std::pair{"NameLbl", "NameEdt"}, std::pair{"BasedOnLbl", "BasedOnCmbBx"},
                                std::pair{"NextLbl", "NextCmbBx"}, std::pair{"HotKeyLbl", "HotKeyEdt"}})
    y = layout.PlaceLabelled(label, control, m, y, labelWidth, fieldWidth);
  const int32_t buttonsLeft = fieldsRight + 2 * gap;
  int32_t by = m;
  for (const char* button : {"FntBtn", "ParBtn", "TabBtn", "ListBtn"})
    by = layout.Place(button, buttonsLeft, by, buttonWidth, h).Bottom + gap;
  by = layout.Place("BorderBtn", buttonsLeft, by, buttonWidth, std::max(h, layout.Height("BorderBtn"))).Bottom;
  const int32_t contentWidth = buttonsLeft + buttonWidth - m;
  // The description starts below whichever column is longer, so neither can overlap it.
  y = std::max(y, by) + 2 * gap;
  // The description gets room for four lines of text.
  const int32_t descHeight = 4 * layout.Height("DescLbl");
  y = layout.PlaceLabel("DescLbl", m, y, contentWidth);
  y = layout.Place("Desc2Lbl", m, y, contentWidth, descHeight).Bottom + 2 * gap;
  // The extra h + m at the bottom is the strip for the dialog buttons.
  f.SetClientSize({contentWidth + 2 * m, y + h + m});
  DlgButtons().CreateButtons();
}

// Each combo has a parallel vector that turns an item number into a style index, so items and
// choices must be added in step. Styles derived from this one, and the style itself, are left out
// of the bases because choosing one would close a loop. With Normal at 0, A at 1 and B at 2 based
// on A, editing A offers only "(None)" and Normal as bases, while the next-style combo lists all
// three.
void TEditStyleForm::FillStyleCombos() {
  const TStyleList& styles = *Style.Owner;
  std::vector<int32_t> excluded = styles.CollectDerivedStyles(Index, true);
  excluded.push_back(Index);
  BaseChoices = {kNoStyle};
  NextChoices.clear();
  std::vector<std::string> bases = {kNoBaseStyle}, nexts;
  for (const TStyleRow& row : StyleRows(styles, false)) {
    const int32_t i = row.Index;
    // The style's own row is named from the copy, since the list entry does not have the edits
    // yet.
    const TStyle& candidate = i == Index ? Style : styles[i];
    nexts.push_back(StyleRowName(candidate));
    NextChoices.push_back(i);
    if (std::find(excluded.begin(), excluded.end(), i) != excluded.end()) continue;
    bases.push_back(StyleRowName(candidate));
    BaseChoices.push_back(i);
  }
  platform::TForm& f = Form();
  // Filling the combos must not reach BaseChanged or NextChanged, which would store a passing
  // selection in the style.
  Updating = true;
  f.SetItems("BasedOnCmbBx", bases);
  f.SetItems("NextCmbBx", nexts);
  const auto base = std::find(BaseChoices.begin(), BaseChoices.end(), Style.BasedOn);
  // A base that is not among the choices shows as "(None)", but Style.BasedOn keeps its value
  // until the user picks an item. An unknown next style leaves its combo without a selection.
  f.SetValue("BasedOnCmbBx", base == BaseChoices.end() ? 0 : int32_t(base - BaseChoices.begin()));
  const auto next = std::find(NextChoices.begin(), NextChoices.end(), Style.Next);
  f.SetValue("NextCmbBx", next == NextChoices.end() ? -1 : int32_t(next - NextChoices.begin()));
  Updating = false;
}

// The name is stored unchecked, even when it is blank or taken for a moment; ButtonClick refuses
// such a name at OK.
void TEditStyleForm::NameChanged() {
  const String name = platform::Utf8ToUtf16(Form().Text("NameEdt"));
  Style.Name = name;
  Style.DisplayName = name;
  // The style's own entry of the next-style list follows the name; the list is not resorted
  // while the user types.
  const auto own = std::find(NextChoices.begin(), NextChoices.end(), Index);
  if (own != NextChoices.end()) {
    std::vector<std::string> nexts;
    for (int32_t i : NextChoices) nexts.push_back(i == Index ? StyleRowName(Style) : StyleRowName((*Style.Owner)[i]));
    // The selection is read before the items are replaced and set again afterwards. The order of
    // NextChoices does not change here, so the same item number still means the same style.
    const int32_t chosen = Form().Value("NextCmbBx");
    Updating = true;
    Form().SetItems("NextCmbBx", nexts);
    Form().SetValue("NextCmbBx", chosen);
    Updating = false;
  }
  RefreshDescription();
}

// Only the link to the base changes; the formatting the style sets itself stays as it is. An item
// number outside BaseChoices, such as -1 for no selection, leaves the base alone.
void TEditStyleForm::BaseChanged() {
  const int32_t item = Form().Value("BasedOnCmbBx");
  if (item >= 0 && std::size_t(item) < BaseChoices.size()) Style.BasedOn = BaseChoices[std::size_t(item)];
  RefreshDescription();
}

void TEditStyleForm::NextChanged() {
  const int32_t item = Form().Value("NextCmbBx");
  if (item >= 0 && std::size_t(item) < NextChoices.size()) Style.Next = NextChoices[std::size_t(item)];
  RefreshDescription();
}

void TEditStyleForm::RefreshDescription() { Form().SetText("Desc2Lbl", platform::Utf16ToUtf8(StyleDescription(Style))); }

void TEditStyleForm::ControlClick(const std::string& name) {
  if (name == "FntBtn") EditFont();
  else if (name == "ParBtn") EditParagraph();
  else if (name == "TabBtn") EditTabs();
  else if (name == "BorderBtn") EditBorders();
  else if (name == "ListBtn") EditList();
}

// The dialog edits a local copy of the format, so Cancel leaves the style unchanged.
void TEditStyleForm::EditFont() {
  TCharFormat format = Style.CharFormat;
  if (!ExecuteFontFormatDialog(format, kUndefinedAllowed, kStyleFontHelp)) return;
  // A style's language follows the text it is applied to.
  format[TCharProp::Language] = kUndefined32;
  Style.CharFormat = format;
  RefreshDescription();
}

void TEditStyleForm::EditParagraph() {
  TParFormat format = Style.ParFormat;
  // The paragraph format also carries the style's own index. It is hidden from the dialog as
  // undefined and written back afterwards; without that the accepted format would lose its link to
  // the style.
  const int32_t ownIndex = GetParFormatField(format, TParProp::Style);
  SetParFormatFieldUndefined(format, static_cast<int>(TParProp::Style));
  // A heading's outline level belongs to the style itself, so the dialog is told to keep it fixed.
  const int32_t flags = Style.IsHeading() ? kUndefinedAllowed | kOutlineLevelFixed : kUndefinedAllowed;
  if (!ExecuteParFormatDialog(format, flags, kStyleParagraphHelp)) return;
  SetParFormatField(format, TParProp::Style, ownIndex);
  Style.ParFormat = format;
  RefreshDescription();
}

// The level the List dialog shows first: the style's list level, else a heading's own level,
// else the style's outline level.
int32_t TEditStyleForm::ListStartLevel() const {
  const int32_t level = GetParFormatField(Style.ParFormat, TParProp::ListLevel);
  // A stored level beyond the last list level is brought into range rather than passed on to the
  // dialog.
  if (level != kUndefined32) return std::clamp(level, 0, kListLevelCount - 1);
  // StyleId counts headings from 1 and list levels count from 0, so a heading with StyleId 3 opens
  // at level 2.
  if (Style.IsHeading()) return std::clamp(Style.StyleId - 1, 0, kListLevelCount - 1);
  const int32_t outline = GetParFormatField(Style.ParFormat, TParProp::OutlineLevel);
  return outline >= 0 && outline < kListLevelCount ? outline : 0;  // 9: body text
}

// The style's list in the List dialog, which also offers the lists the other styles use: the
// style takes the list chosen (an equal list of the document, else a new one) and the level
// shown, or no list. A list the style is associated with takes the edited definition, which
// the other styles of that list follow.
void TEditStyleForm::EditList() {
  const int32_t handle = GetParFormatField(Style.ParFormat, TParProp::List);
  // Handle 0 means no list and kUndefined32 means the style says nothing about lists; both open
  // the dialog with no list as its subject.
  const TAutoList* list = handle > 0 && handle != kUndefined32 ? Doc.List(handle) : nullptr;
  TListDialogRequest request;
  request.Flags = ListDialogFlag::ShowGallery | ListDialogFlag::GalleryNoListItem;
  request.Subject = list ? TListDialogSubject::List : TListDialogSubject::NoList;
  request.List = list;
  request.Level = ListStartLevel();
  request.StyleName = StyleRowName(Style);
  request.StyleLinkedLists = StyleLinkedLists(Doc, *Style.Owner, Index);
  request.AssociatedList = list ? handle : kNoObject;
  TListDialogResult result;
  if (!ExecuteListDialog(request, Doc, result)) return;
  TObjHandle chosen = 0;
  if (result.List) {
    TAutoList* associated = result.Associated != kNoObject ? Doc.List(result.Associated) : nullptr;
    // Assigning into the existing list keeps its handle, so whatever refers to that handle sees
    // the new definition at once. This changes the document before the editor is accepted, and
    // ExecuteEditStyleDialog undoes it on Cancel.
    if (associated) associated->Assign(*result.List);
    chosen = associated ? result.Associated : ListForDefinition(Doc, *result.List);
  }
  // Choosing no list stores handle 0 and level 0 as defined values, not kUndefined32.
  SetParFormatField(Style.ParFormat, TParProp::List, chosen);
  SetParFormatField(Style.ParFormat, TParProp::ListLevel, chosen ? result.Level : 0);
  RefreshDescription();
}

void TEditStyleForm::EditTabs() {
  // The document's default tab width is only handed in; of the result, just the tab table is taken
  // back.
  TTabSettings settings;
  settings.DefaultTabWidth = Doc.DefaultTabInterval;
  const int32_t table = GetParFormatField(Style.ParFormat, TParProp::TabTable);
  settings.TabTable = table == kUndefined32 ? 0 : table;
  if (!ExecuteTabsDialog(settings, -1, true)) return;
  SetParFormatField(Style.ParFormat, TParProp::TabTable, settings.TabTable);
  RefreshDescription();
}

void TEditStyleForm::EditBorders() {
  // Undefined values are replaced in the locals only, by 0 for borders and -1 for shading, so
  // Cancel leaves the style's fields undefined.
  int32_t borders = GetParFormatField(Style.ParFormat, TParProp::Borders);
  int32_t shading = GetParFormatField(Style.ParFormat, TParProp::Shading);
  if (borders == kUndefined32) borders = 0;
  if (shading == kUndefined32) shading = -1;
  if (!ExecuteBorderDialog(borders, shading, false)) return;
  SetParFormatField(Style.ParFormat, TParProp::Borders, borders);
  SetParFormatField(Style.ParFormat, TParProp::Shading, shading);
  RefreshDescription();
}

// The key a style takes must be free: reserved keys and other styles' keys are refused; a
// command's, a value binding's, a Format Palette item's or a symbol's key is taken from its
// owner when the user agrees.
bool TEditStyleForm::AcceptHotKey() {
  // Key 0 is no hot key: it clears the style's key and needs no check.
  const uint32_t key = uint32_t(HotKeyBox.ControlValue());
  if (key == 0) {
    Style.HotKey = 0;
    return true;
  }
  const std::string keyText = HotKeyToText(key);
  bool accepted = true;
  // The search covers the working list, so keys given to other styles earlier in the same session
  // count too. Finding the style itself is no conflict.
  const int32_t otherStyle = Style.Owner->IndexOfHotKey(key);
  THotKeyManager* keys = GetHotKeyManager();
  if (IsReservedHotKey(key)) {
    ShowWarning(FillStyleMessage("The \"%s\" hot key is reserved. Please choose another hot key.", {keyText}));
    accepted = false;
  } else if (otherStyle >= 0 && otherStyle != Index) {
    ShowWarning(FillStyleMessage("The \"%s\" hot key is already assigned to style \"%s\".",
                                 {keyText, StyleRowName((*Style.Owner)[otherStyle])}));
    accepted = false;
  } else if (const std::optional<THotKeyOwner> owner = keys ? OwnerOfHotKey(*keys, key) : std::nullopt) {
    const std::string question = FillStyleMessage(
        "The \"%s\" hot key is already assigned to the \"%s\" command.\rWould you like to reassign this hot key to "
        "style \"%s\"?",
        {keyText, owner->Name, StyleRowName(Style)});
    accepted = MessageDlg(question, TMsgDlgType::Confirm, MsgDlgButtons::Yes | MsgDlgButtons::No) == ModalResult::Yes;
    // GiveUp takes effect immediately, not when the edited list is installed, so it must come
    // after the user's consent and after the checks that can still refuse the key.
    if (accepted) owner->GiveUp();
  }
  if (!accepted) {
    // The box returns to the key the style had when the editor opened, not to the last one typed,
    // and Style.HotKey is not touched.
    HotKeyBox.SetControlValue(int32_t(OpeningHotKey));
    Form().FocusControl("HotKeyEdt");
    return false;
  }
  Style.HotKey = key;
  return true;
}

// The base class sets the modal result first; a failed check resets it to None, which keeps the
// form open.
void TEditStyleForm::ButtonClick(const TDlgButton* button, TDlgButtonKind kind) {
  TStdDlgForm::ButtonClick(button, kind);
  if (ModalResult() != platform::FormResult::OK) return;
  const String name = platform::Utf8ToUtf16(Form().Text("NameEdt"));
  const std::string problem = StyleNameProblem(*Style.Owner, Index, name);
  if (!problem.empty()) {
    ShowWarning(problem);
    Form().FocusControl("NameEdt");
    SetModalResult(platform::FormResult::None);
    return;
  }
  // The hot key comes last because accepting it may take the key from its owner; a refused name
  // must not have that effect.
  if (!AcceptHotKey()) SetModalResult(platform::FormResult::None);
}

bool ExecuteEditStyleDialog(TDoc& doc, TStyle& style, bool isNew) {
  // The list dialog edits list definitions in place: Cancel puts them back, and the lists and
  // bullet pictures added meanwhile go.
  std::vector<std::unique_ptr<TAutoList>> lists = CopyAutoLists(doc);
  // Handles count from 1, and both marks must be taken before the form runs. With 5 list handles
  // before and 8 after, Cancel deletes lists 8, 7 and 6.
  const TObjHandle firstNewList = doc.ListHandleCount() + 1, firstNewShape = doc.ShapeHandleCount() + 1;
  TEditStyleForm form(doc, style, isNew);
  // On OK the edited definitions and any new lists stay in the document, since the style in the
  // copy may refer to them.
  if (form.ShowModal() == platform::FormResult::OK) return true;
  RestoreAutoLists(doc, std::move(lists));
  for (TObjHandle list = doc.ListHandleCount(); list >= firstNewList; --list)
    if (doc.List(list)) doc.DeleteList(list);
  // All shape handles made during the edit are offered as candidates.
  std::vector<TObjHandle> shapes;
  for (TObjHandle shape = firstNewShape; shape <= doc.ShapeHandleCount(); ++shape) shapes.push_back(shape);
  FreeUnnamedBulletPictures(doc, shapes);
  return false;
}

}  // namespace qlx

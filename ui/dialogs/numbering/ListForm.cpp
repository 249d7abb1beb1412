/*
 * Edits a list format on working copies, one for each kind (bulleted, numbered, outline), and
 * hands the chosen one out after OK. Refresh carries the state into the controls and
 * OnControlChange carries user changes back into the current level; the Updating flag keeps the
 * first from triggering the second. A gallery pane loads ready lists into the working copies, and
 * its own edits go to the gallery at once, without waiting for OK. Pictures made in the document
 * meanwhile are removed by the destructor unless the result uses them, so the result must be taken
 * before the form is destroyed. Two free functions serve callers that look up lists in a document.
 */
#include "ui/dialogs/numbering/ListForm.h"

#include "engine/model/document/BulletPictures.h"
#include "engine/model/document/Doc.h"
#include "engine/model/formats/ParFormat.h"
#include "engine/model/formats/Style.h"
#include "engine/operations/text/Typing.h"
#include "foundation/colors/ControlTheme.h"
#include "foundation/forms/MessageDialogs.h"
#include "foundation/units/Scaling.h"
#include "foundation/text/NumberStyles.h"
#include "foundation/text/NumberTexts.h"
#include "foundation/text/NumberWords.h"
#include "foundation/units/MeasurementUnits.h"
#include "platform/Canvas.h"
#include "platform/CharClass.h"
#include "platform/FormControls.h"
#include "platform/Keys.h"
#include "platform/Unicode.h"
#include "ui/dialogs/layout/DialogMeasure.h"
#include "ui/dialogs/format/FontFormatDialog.h"
#include "engine/operations/formatting/ListNumbering.h"
#include "ui/dialogs/numbering/LevelTextEdit.h"
#include "ui/dialogs/numbering/ListGallery.h"
#include "ui/dialogs/numbering/BulletChoices.h"
#include "ui/dialogs/numbering/BulletPictureSize.h"
#include "ui/dialogs/numbering/ListPreview.h"
#include "ui/shell/window/FullListPreview.h"

#include <algorithm>

namespace qlx {

namespace {

using platform::TControlKind;

constexpr int32_t kListDialogHelp = 15010;
constexpr int32_t kListClientWidth = 584;
constexpr int32_t kListTopHeight = 300;
constexpr int32_t kGalleryTop = kListTopHeight + 8;
constexpr int32_t kGalleryCellHeight = 150;
constexpr int32_t kGalleryColumns = 4;
// The full-preview button stands this far (design pixels) in from a preview's bottom-right.
constexpr int32_t kFullPreviewButtonInset = 32;
constexpr int32_t kButtonRowHeight = 40;
constexpr int32_t kMaxListPosition = 31680;  // 22 inches
constexpr int32_t kMaxStartAt = 32767;
constexpr int32_t kPanelLeft = 76;
constexpr int32_t kFieldLeft = 200;
// The label font dialog: undefined values allowed, no highlight box.
constexpr int32_t kLabelFontDialogFlags = 5;
constexpr uint32_t kLabelFontDialogHelp = 9000;

// The position in this array is the kind used throughout: 0 bulleted, 1 numbered, 2 outline. The
// working lists, the gallery's kinds, the pages and the tab's value all count the same way.
constexpr std::array<const char*, 3> kKindTabs = {"  Simple bulleted  ", "  Simple numbered  ", "  Outline  "};
constexpr std::array<const char*, 3> kKindPages = {"BulletedPage", "NumberedPage", "OutlinePage"};
// The number style box: "(None)", the eight numbered styles, then two-digit decimal.
constexpr std::array<int32_t, 10> kStyleOfItem = {NumberStyle::None,         NumberStyle::Decimal,     NumberStyle::UpperRoman,
                                                  NumberStyle::LowerRoman,   NumberStyle::UpperLetter, NumberStyle::LowerLetter,
                                                  NumberStyle::Ordinal,      NumberStyle::CardinalText, NumberStyle::OrdinalText,
                                                  NumberStyle::DecimalLeadingZero};

// The gallery's commands: load, add the list edited, new, edit, delete, move, set as
// default, restore the built-in gallery.
struct TGalleryButton {
  const char* Name;
  const char* Caption;
  const char* Hint;
};
// This table drives the layout in Spec, the hints in the constructor and the switching between the
// gallery's tabs. GalleryCommand knows the commands by the names given here, so a renamed button
// needs a change there as well.
constexpr std::array<TGalleryButton, 9> kGalleryButtons = {{
    {"LoadBtn", "L&oad", "Load highlighted list format"},
    {"AddBtn", "Add to &Gallery", "Add to List Gallery"},
    {"NewBtn", "Ne&w...", "Add new list format"},
    {"EditBtn", "&Edit...", "Edit highlighted list format"},
    {"DeleteBtn", "&Delete", "Delete highlighted list format"},
    {"LeftBtn", "<", "Move highlighted item left"},
    {"RightBtn", ">", "Move highlighted item right"},
    {"DefaultBtn", "Defa&ult", "Set highlighted list format as default"},
    {"RestoreBtn", "Restore", "Restore default List Gallery"},
}};
constexpr const char* kKindNames[] = {"simple bulleted", "simple numbered", "outline"};
// The style tab's commands.
constexpr const char* kAssociateHint = "Associate style \"%s\" with highlighted list format";
constexpr const char* kDissociateHint = "Dissociate style \"%s\" from its associated list format";
constexpr uint8_t kAssociatedCautionMessage = 29;
constexpr const char* kAssociatedCaution =
    "A word of caution. You have associated the \"%s\" style with the highlighted list format. From now on, the "
    "list-formatting properties of the target style will automatically be used in combination with those of any "
    "other style(s) already associated with the chosen list format.\n\nOf course, you can use the top panel in this "
    "dialog to make changes to any level belonging to this list format. But be aware that such changes might affect "
    "other styles already associated with this list format.\n\nIf you want to adjust the list formatting options of "
    "the target style without affecting other related styles, you must first dissociate the target style from the "
    "highlighted list format. Use the dedicated buttons on the right (bottom half of this dialog).";
constexpr const char* kStyleWithoutListText =
    "This style currently has no list-formatting properties.\n\nList-formatting properties can be specified for this "
    "style in two ways:\n\n\n1) Click the relevant tab above and specify the desired properties manually.\n\n\n2) "
    "Load a preset list format from the Quillora List Gallery below.";
constexpr const char* kStyleWithLinkedListsText =
    "This style currently has no list-formatting properties.\nList-formatting properties can be specified for this "
    "style in three ways:\n\n1) Click the relevant tab above and specify the desired properties manually.\n\n2) Load "
    "a preset list format from the Quillora List Gallery below.\n\n3) Choose a list format from the \"Style-controlled "
    "list formats\" available below and associate it with the current style. From now on, the list-formatting "
    "properties of the current style will automatically be used in combination with those of any other style(s) "
    "already associated with the chosen list format.";
// Replaces the one "%s" of a text.
std::string WithStyleName(const char* format, const std::string& name) {
  std::string text = format;
  const size_t at = text.find("%s");
  if (at != std::string::npos) text.replace(at, 2, name);
  return text;
}
constexpr const char* kDuplicateQuestion =
    "The List Gallery already contains a list with identical formatting. Adding this list would create a duplicate "
    "entry in the List Gallery. Do you still want to add this list to the List Gallery?";
constexpr const char* kDefaultNotDeleted =
    "The selected list cannot be deleted because it is the default %s list in the List Gallery.";
constexpr const char* kDeleteQuestion = "Are you sure that you want to delete the selected list from the List Gallery?";
constexpr const char* kRestoreQuestion = "Are you sure that you want to restore the default List Gallery?";

constexpr const char* kNoListText =
    "The current specification is \"no list\".\n\n\nIf desired, you can define a list format manually.\nPlease, click "
    "the relevant tab above.\n\n\nYou can also load a preset list format from the Quillora List Gallery below.";
constexpr const char* kMixedListText =
    "The document selection contains multiple lists or a mix of lists\nand unlisted text.\n\n\nIf desired, you can "
    "define a list format manually.\nPlease, click the relevant tab above.\n\n\nYou can also load a preset list "
    "format from the Quillora List Gallery below.";

constexpr std::array<const char*, 5> kPositionEdits = {"IndentBulUpDnEdt", "IndentTextUpDnEdt", "NumAlignUpDnEdt",
                                                        "IndentParTextUpDnEdt", "StartAtUpDnEdt"};
// The edit for the text indent is not among these; Refresh shows and hides it by name under the
// same condition. The array's length has to equal the number of names, since a spare element would
// be a null pointer passed on as a control name.
constexpr std::array<const char*, 11> kBulletPanel = {"BulLbl",        "BulPntBx",     "SymbolBtn",
                                                       "BulFntBtn",     "PictureBtn",   "BulPicSizeBtn",
                                                       "FollowBulLbl",  "FollowBulCmbBx", "IndentBulLbl",
                                                       "IndentBulUpDnEdt", "IndentTextLbl"};
// The level-number box is left out because it needs a third condition, an outline list, on top of
// the one for this panel.
constexpr std::array<const char*, 16> kNumberPanel = {"NumFntBtn", "LevelTextLbl", "LevelTextBx",
    "NumStyleLbl",   "NumStyleCmbBx", "StartAtLbl",         "StartAtUpDnEdt", "FollowNumLbl",
    "FollowNumCmbBx", "RestartChkBx", "LegalNumChkBx",      "NumAlignCmbBx",  "NumAlignUpDnEdt",
    "IndentParTextLbl", "IndentParTextUpDnEdt", "NumPanelEnd"};

int32_t IndentOf(const TParFormat& format, TParProp prop) {
  // An undefined indent counts as zero, so positions can be added and subtracted without checking
  // for the marker value.
  const int32_t value = GetParFormatField(format, prop);
  return value == kUndefined32 ? 0 : value;
}

// A character of a level text that separates: not a placeholder and not part of a word.
bool IsLevelTextSeparator(char16_t c) {
  // Values up to 8 are level placeholders and so count as content, like letters and digits.
  return c > 8 && !platform::IsCharAlphaNumeric(c);
}

// Puts the level's own placeholder back: at the end, but before a lone trailing separator or
// one that follows another separator, so "." gives "#." and "()" gives "(#)".
void InsertOwnPlaceholder(String& text, char16_t placeholder) {
  // A single separator that closes a word stays in front of the number: "Chapter." becomes
  // "Chapter.#", because the character before the dot is a letter. An empty text becomes the
  // placeholder alone.
  size_t at = text.size();
  if (!text.empty() && IsLevelTextSeparator(text.back()) &&
      (text.size() == 1 || IsLevelTextSeparator(text[text.size() - 2])))
    at = text.size() - 1;
  text.insert(at, 1, placeholder);
}

// A level of the kind's default gallery entry, or a plain decimal or bullet level.
TListLevel GalleryLevel(int kind, int level) {
  const TAutoList& entry = DefaultGalleryEntry(kind);
  // A single-level entry has only its first level to offer, so that one serves for whatever level
  // is asked for. The picture handle is dropped because it names a shape in the gallery's document
  // and would mean nothing, or another shape, in the document edited here.
  TListLevel result = entry.Levels[static_cast<size_t>(entry.IsSingleLevel() ? 0 : level)];
  result.PictureBullet = 0;
  return result;
}

}  // namespace

void TListPaintBox::OnPaint(platform::TCanvas& canvas, const TRect&) {
  // The handlers are optional, so one class serves both the boxes that only paint and the gallery,
  // which also reacts to mouse and keys.
  if (Paint) Paint(canvas, ClientSize());
}

void TListPaintBox::OnMouseDown(platform::TMouseButton, platform::TShiftState, TPoint point) {
  if (OnClick) OnClick(point);
}

void TListPaintBox::OnDoubleClick(platform::TMouseButton, platform::TShiftState, TPoint point) {
  if (OnDoubleClickAt) OnDoubleClickAt(point);
}

bool TListPaintBox::OnKeyDown(const platform::TMappedKey& key, platform::TShiftState, bool) {
  // Without a handler the key counts as not handled.
  return OnKey && OnKey(key.Key);
}

platform::TFormSpec TListForm::Spec(uint32_t flags, bool styleTabs) {
  // Builds the controls from the flags alone, before the form exists. The bullet panel, the number
  // panel and the text for "no list" share the same area of the window, and Refresh shows one of
  // them at a time. Controls that a flag leaves out are truly absent, so later code asks
  // HasControl before it touches them.
  platform::TFormSpec spec;
  spec.Name = "ListForm";
  spec.Caption = "List";
  spec.HelpContext = kListDialogHelp;
  const bool gallery = (flags & ListDialogFlag::ShowGallery) != 0;
  // The standard buttons' row below everything.
  // The gallery pane's tabs take a row of their own.
  const int32_t tabRow = gallery && styleTabs ? 10 : 0;
  // The heights add up to the bottom of the gallery's buttons plus the standard row: 308 + 64 +
  // 150 is 522, which is where those buttons end, and 40 more make 562. The style tabs add 10, and
  // without the gallery the height is 340.
  spec.ClientSize = {kListClientWidth,
                     (gallery ? kGalleryTop + 64 + kGalleryCellHeight + tabRow : kListTopHeight) + kButtonRowHeight};
  // The returned pointer goes into the vector's storage and may dangle after the next control is
  // added, so callers set what they need right away and do not keep it.
  auto add = [&spec](const char* name, TControlKind kind, const char* caption, TRect bounds,
                     std::vector<std::string> items = {}) {
    platform::TControlSpec control = platform::FormControl(name, kind, caption, bounds);
    control.Items = std::move(items);
    spec.Controls.push_back(std::move(control));
    return &spec.Controls.back();
  };
  add("TabCtrl1", TControlKind::PageControl, "", {8, 8, 400, kListTopHeight - 4});
  for (size_t kind = 0; kind < kKindTabs.size(); ++kind) {
    platform::TControlSpec* page = add(kKindPages[kind], TControlKind::Page, kKindTabs[kind], {});
    page->Parent = "TabCtrl1";
  }
  add("PreviewLbl", TControlKind::Label, "Preview:", {416, 8, 576, 24});
  add("PreviewPntBx", TControlKind::Custom, "", {416, 26, 536, 196});
  // The level and its type (outline lists).
  add("LvlLbl", TControlKind::Label, "&Level:", {18, 40, 70, 56});
  add("LvlLstBx", TControlKind::ListBox, "", {18, 58, 62, 280}, {"1", "2", "3", "4", "5", "6", "7", "8", "9"});
  add("LvlTypeLbl", TControlKind::Label, "Level type:", {kPanelLeft, 40, 160, 56});
  add("BulLvlRadBtn", TControlKind::RadioButton, "&bulleted", {164, 38, 260, 58});
  add("NumLvlRadBtn", TControlKind::RadioButton, "&numbered", {264, 38, 390, 58});
  // The bullet panel.
  add("BulLbl", TControlKind::Label, "Bullet:", {kPanelLeft, 72, 160, 88});
  add("BulPntBx", TControlKind::Custom, "", {kFieldLeft, 70, kFieldLeft + 69, 139});
  add("SymbolBtn", TControlKind::Button, "&Symbol...", {kFieldLeft + 80, 70, 392, 92});
  add("BulFntBtn", TControlKind::Button, "&Font Properties...", {kFieldLeft + 80, 96, 392, 118});
  add("PictureBtn", TControlKind::Button, "&Picture...", {kFieldLeft + 80, 122, 392, 144});
  add("BulPicSizeBtn", TControlKind::Button, "Picture Si&ze...", {kFieldLeft + 80, 148, 392, 170});
  add("FollowBulLbl", TControlKind::Label, "Follo&w bullet with:", {kPanelLeft, 184, kFieldLeft - 4, 200});
  add("FollowBulCmbBx", TControlKind::ComboBox, "", {kFieldLeft, 180, kFieldLeft + 110, 202}, {"Tab", "Space", "Nothing"});
  add("IndentBulLbl", TControlKind::Label, "&Indent bullet at:", {kPanelLeft, 214, kFieldLeft - 4, 230});
  add("IndentBulUpDnEdt", TControlKind::Edit, "", {kFieldLeft, 210, kFieldLeft + 90, 232});
  add("IndentTextLbl", TControlKind::Label, "Indent te&xt at:", {kPanelLeft, 244, kFieldLeft - 4, 260});
  add("IndentTextUpDnEdt", TControlKind::Edit, "", {kFieldLeft, 240, kFieldLeft + 90, 262});
  // The number panel.
  add("NumStyleLbl", TControlKind::Label, "Number st&yle:", {kPanelLeft, 72, kFieldLeft - 4, 88});
  add("NumStyleCmbBx", TControlKind::ComboBox, "", {kFieldLeft, 68, 392, 90});
  add("StartAtLbl", TControlKind::Label, "&Start at:", {kPanelLeft, 100, kFieldLeft - 4, 116});
  add("StartAtUpDnEdt", TControlKind::Edit, "", {kFieldLeft, 96, kFieldLeft + 90, 118});
  add("LevelTextLbl", TControlKind::Label, "&Text:", {kPanelLeft, 128, kFieldLeft - 4, 144});
  add("LevelTextBx", TControlKind::Custom, "", {kFieldLeft, 124, kFieldLeft + 96, 146});
  platform::TControlSpec* levels =
      add("PrevLvlNumCmbBx", TControlKind::ComboBox, "Insert level numb&er:", {kFieldLeft + 100, 124, 392, 146});
  // A starting entry only; Refresh replaces the items with the levels that the current level may
  // refer to.
  levels->Items = {"Level 1"};
  add("FollowNumLbl", TControlKind::Label, "Follo&w text with:", {kPanelLeft, 156, kFieldLeft - 4, 172});
  add("FollowNumCmbBx", TControlKind::ComboBox, "", {kFieldLeft, 152, kFieldLeft + 110, 174}, {"Tab", "Space", "Nothing"});
  add("RestartChkBx", TControlKind::CheckBox, "&Restart after higher level", {kPanelLeft, 178, 392, 196});
  add("LegalNumChkBx", TControlKind::CheckBox, "Le&gal style numbering", {kPanelLeft, 198, 392, 216});
  add("NumAlignCmbBx", TControlKind::ComboBox, "", {kPanelLeft, 222, kFieldLeft + 60, 244},
      {"Number left-aligned at:", "Number center-aligned at:", "Number right-aligned at:"});
  add("NumAlignUpDnEdt", TControlKind::Edit, "", {kFieldLeft + 66, 222, kFieldLeft + 156, 244});
  add("IndentParTextLbl", TControlKind::Label, "Indent paragraph te&xt at:", {kPanelLeft, 254, kFieldLeft + 60, 270});
  add("IndentParTextUpDnEdt", TControlKind::Edit, "", {kFieldLeft + 66, 250, kFieldLeft + 156, 272});
  add("NumFntBtn", TControlKind::Button, "&Font...", {kFieldLeft + 96, 96, 392, 118});
  add("NumPanelEnd", TControlKind::Label, "", {kPanelLeft, 276, kPanelLeft + 1, 277});
  platform::TControlSpec* noList = add("NoListPanel", TControlKind::Label, "", {18, 40, 392, 290});
  noList->WordWrap = true;
  // The box is added empty. The constructor fills it, or hides it when no list was given.
  if (flags & ListDialogFlag::ShowScope) {
    add("ApplyLbl", TControlKind::Label, "&Apply changes to:", {416, 212, 576, 228});
    add("ApplyCmbBx", TControlKind::ComboBox, "", {416, 230, 576, 252});
  }
  if (gallery) {
    const int32_t boxTop = kGalleryTop + 20 + tabRow;
    if (styleTabs) {
      // The existence of this control is the later test for whether the dialog has the style tab
      // at all.
      add("GalleryTabCtrl", TControlKind::PageControl, "", {8, kGalleryTop, kListClientWidth - 8, boxTop - 2});
      add("GalleryPage", TControlKind::Page, "  List Gallery  ", {})->Parent = "GalleryTabCtrl";
      add("StylePage", TControlKind::Page, "  Style-controlled list formats  ", {})->Parent = "GalleryTabCtrl";
    } else {
      // Without style tabs a plain label takes the place of the tab control, and the gallery box
      // moves up by the height saved.
      add("GalleryLbl", TControlKind::Label, "List Gallery", {8, kGalleryTop, 400, kGalleryTop + 16});
    }
    add("GalleryBx", TControlKind::Custom, "", {8, boxTop, kListClientWidth - 8, boxTop + kGalleryCellHeight});
    add("GalleryScrl", TControlKind::ScrollBar, "",
        {8, boxTop + kGalleryCellHeight, kListClientWidth - 8, boxTop + 17 + kGalleryCellHeight});
    // The gallery's commands in one row under it, each as wide as its caption needs.
    const int32_t top = boxTop + 22 + kGalleryCellHeight;
    // Measured in the forms' own font, as the buttons draw their captions.
    TDialogMeasure measure;
    int32_t left = 8;
    for (const TGalleryButton& button : kGalleryButtons) {
      // Captions are measured because the buttons stand side by side: each one starts two units
      // after the end of the one before.
      const int32_t width = measure.Width(button.Caption) + 14;
      add(button.Name, TControlKind::Button, button.Caption, {left, top, left + width, top + 22});
      left += width + 2;
    }
    // The style tab's two commands stand in the same row while that tab shows.
    left = 8;
    if (styleTabs)
      for (const auto& [name, caption] : {std::pair{"AssocBtn", "Ass&ociate"}, std::pair{"DissocBtn", "Dissoc&iate"}}) {
        const int32_t width = measure.Width(caption) + 14;
        add(name, TControlKind::Button, caption, {left, top, left + width, top + 22});
        left += width + 2;
      }
  }
  return spec;
}

// Turns the request into working state, wires the controls to their handlers and ends with a
// Refresh that fills everything in. The first new shape handle is the one after those the document
// has now. Each picture made while the dialog runs, from gallery copies or from the picture
// dialog, therefore has a handle from there on, and the destructor can find it.
TListForm::TListForm(const TListDialogRequest& request, TDoc& doc)
    : Form_(std::make_unique<platform::TForm>([&request] {
        platform::TFormSpec spec = Spec(request.Flags, !request.StyleName.empty() && !request.StyleLinkedLists.empty());
        spec.Caption = request.Caption;
        return spec;
      }())),
      Doc(doc),
      FirstNewShape(doc.ShapeHandleCount() + 1),
      Request(request),
      Bound(*Form_) {
  platform::TForm& f = *Form_;
  // While this flag is set, OnControlChange and LevelTextChanged return at once, so values the
  // form writes into its own controls are not taken for edits by the user.
  Updating = true;
  Mixed = request.Subject == TListDialogSubject::Mixed;
  const TAutoList* given = request.Subject == TListDialogSubject::List ? request.List : nullptr;
  // Without a given list the kind is -1, which later means "no list": there is no current list and
  // the tabs' panels stay hidden. Working copies are made for the three kinds all the same, so any
  // tab can be opened at once.
  const int givenKind = given ? static_cast<int>(given->GetListKind()) : -1;
  // The working lists: the given list for its kind, the gallery's default for the others.
  for (int kind = 0; kind < 3; ++kind)
    Working[static_cast<size_t>(kind)] =
        kind == givenKind ? CloneAutoList(*given) : GalleryEntryCopyFor(DefaultGalleryEntry(kind), doc);
  // Prepares, for each outline level, what it turns into when its type is switched. The simple
  // defaults fill both templates first, and the outline default then replaces the one of its own
  // type.
  for (int level = 0; level < kListLevelCount; ++level) {
    NumberTemplates[static_cast<size_t>(level)] = GalleryLevel(1, 0);
    BulletTemplates[static_cast<size_t>(level)] = GalleryLevel(0, 0);
    const TListLevel outline = GalleryLevel(2, level);
    (IsBulletListStyle(outline.Style) ? BulletTemplates : NumberTemplates)[static_cast<size_t>(level)] = outline;
    // Both types take the indents of the outline level. A numbered level 3 switched to a bullet
    // thus gets the look of the simple bulleted default but stays indented as level 3.
    BulletTemplates[static_cast<size_t>(level)].LevelFormat = outline.LevelFormat;
    NumberTemplates[static_cast<size_t>(level)].LevelFormat = outline.LevelFormat;
  }
  // A given outline list overrides the defaults at its levels. Here the picture handles stay,
  // since the list belongs to the document being edited.
  if (givenKind == 2)
    for (int level = 0; level < kListLevelCount; ++level) {
      const TListLevel& own = given->Levels[static_cast<size_t>(level)];
      (IsBulletListStyle(own.Style) ? BulletTemplates : NumberTemplates)[static_cast<size_t>(level)] = own;
    }
  Current = givenKind;
  // The simple kinds are edited through their first level, so a requested level counts only for an
  // outline list, where it is brought into range.
  Level = givenKind == 2 ? std::clamp(request.Level, 0, kListLevelCount - 1) : 0;
  if (request.Flags & ListDialogFlag::OnlyGivenKind) {
    // Only the given kind's tab stays; the others' pages go.
    const int kept = std::max(givenKind, 0);
    // Pages are hidden and not removed, so a page's index remains its kind.
    for (int kind = 2; kind >= 0; --kind)
      if (kind != kept) f.SetVisible(kKindPages[static_cast<size_t>(kind)], false);
  }

  // The ordinal and word styles are shown in the language at the caret.
  Language = static_cast<uint16_t>(LanguageAtCaret(doc) & 0x3FF);
  const uint16_t language = Language;
  const auto sample = [](const String& a, const String& b, const String& c) {
    return platform::Utf16ToUtf8(a + u", " + b + u", " + c + u", ...");
  };
  // These texts follow the order of kStyleOfItem; inserting one here without the other would give
  // the styles below it the wrong names.
  std::vector<std::string> styles = {"(None)", "1, 2, 3, ...", "I, II, III, ...", "i, ii, iii, ...", "A, B, C, ...",
                                     "a, b, c, ..."};
  styles.push_back(sample(platform::Utf8ToUtf16(OrdinalNumberText(1, language)),
                          platform::Utf8ToUtf16(OrdinalNumberText(2, language)),
                          platform::Utf8ToUtf16(OrdinalNumberText(3, language))));
  styles.push_back(sample(NumberToWords(1, language), NumberToWords(2, language), NumberToWords(3, language)));
  styles.push_back(sample(OrdinalToWords(1, language), OrdinalToWords(2, language), OrdinalToWords(3, language)));
  styles.push_back("01, 02, 03, ...");
  f.SetItems("NumStyleCmbBx", styles);

  // The four position edits accept the range that TakePosition also clamps to, on either side of
  // the margin.
  for (TValEdit* edit : {&BulletAtEdit, &TextAtEdit, &NumberAtEdit, &ParTextAtEdit}) {
    edit->UseMeasurementUnitTail();
    edit->Min = -TwipsToUnitHundredths(kMaxListPosition);
    edit->Max = TwipsToUnitHundredths(kMaxListPosition);
  }
  // Whole numbers only. The lower limit is set by Refresh, because it depends on the number style.
  StartEdit.SetSepDigits(0);
  StartEdit.Max = kMaxStartAt;
  Bound.Bind("IndentBulUpDnEdt", BulletAtEdit);
  Bound.Bind("IndentTextUpDnEdt", TextAtEdit);
  Bound.Bind("NumAlignUpDnEdt", NumberAtEdit);
  Bound.Bind("IndentParTextUpDnEdt", ParTextAtEdit);
  Bound.Bind("StartAtUpDnEdt", StartEdit);

  if (request.Flags & ListDialogFlag::ShowScope) {
    // Item 0 means the paragraphs and item 1 the whole list, and TakeResult reads the choice by
    // that index. A list used by a style is fixed to 0 and a fully selected list to 1. Otherwise
    // the user may choose, starting from 0 with a selection and 1 without.
    if (given) {
      f.SetItems("ApplyCmbBx", {request.HasSelection ? "selected paragraphs" : "current paragraph", "whole list"});
      int32_t scope = request.HasSelection ? 0 : 1;
      bool fixed = false;
      if (request.ListUsedByStyle) {
        scope = 0;
        fixed = true;
      } else if (request.ListFullySelected) {
        scope = 1;
        fixed = true;
      }
      f.SetValue("ApplyCmbBx", scope);
      f.SetEnabled("ApplyCmbBx", !fixed);
    } else {
      // With no list given there is nothing for "whole list" to refer to. TakeResult checks
      // visibility and then leaves the scope at its default.
      f.SetVisible("ApplyLbl", false);
      f.SetVisible("ApplyCmbBx", false);
    }
  }

  Preview.Paint = [this](platform::TCanvas& canvas, TSize size) { PaintPreview(canvas, size); };
  Bullet.Paint = [this](platform::TCanvas& canvas, TSize size) { PaintBullet(canvas, size); };
  f.AttachWindow("PreviewPntBx", Preview);
  f.AttachWindow("BulPntBx", Bullet);
  // The text box knows nothing of lists: it asks here how a placeholder looks and reports edits,
  // and the form writes them into the level.
  LevelText.Display = [this](char16_t placeholder) { return PlaceholderDisplay(placeholder); };
  LevelText.OnChanged = [this] { LevelTextChanged(); };
  LevelText.SetTakesFocus(true);
  f.AttachWindow("LevelTextBx", LevelText);
  if (f.HasControl("GalleryBx")) {
    Gallery.Paint = [this](platform::TCanvas& canvas, TSize size) { PaintGallery(canvas, size); };
    Gallery.OnClick = [this](TPoint point) {
      Gallery.SetFocus();
      // A click beyond the last item gives -1, which clears the highlight.
      HighlightGalleryItem(GalleryItemAt(point));
    };
    Gallery.OnDoubleClickAt = [this](TPoint point) {
      // The highlight moves first because activation works on the highlighted item; on empty space
      // it becomes -1 and the activation does nothing.
      HighlightGalleryItem(GalleryItemAt(point));
      ActivateHighlightedItem();
    };
    Gallery.OnKey = [this](platform::TVirtualKey key) { return GalleryKey(key); };
    Gallery.SetTakesFocus(true);
    f.AttachWindow("GalleryBx", Gallery);
  }
  f.OnChange = [this](const std::string& name) { OnControlChange(name); };
  if (f.HasControl("LoadBtn"))
    for (const TGalleryButton& button : kGalleryButtons) f.SetHint(button.Name, button.Hint);
  if (f.HasControl("GalleryTabCtrl")) {
    f.SetHint("AssocBtn", WithStyleName(kAssociateHint, request.StyleName));
    f.SetHint("DissocBtn", WithStyleName(kDissociateHint, request.StyleName));
    // The indexes of this vector are also the indexes of the items shown on the style tab, an
    // agreement that RefillGallery keeps and the association code relies on.
    StyleItems = request.StyleLinkedLists;
    // The style's own list among the style-controlled ones is its association.
    const bool linked = std::find(StyleItems.begin(), StyleItems.end(), request.AssociatedList) != StyleItems.end();
    // A list that is not among the style-controlled ones does not count as an association, so the
    // dialog then opens on the gallery tab.
    Associated = linked ? request.AssociatedList : kNoObject;
    ShowingStyleTab = Associated != kNoObject;
    f.SetValue("GalleryTabCtrl", ShowingStyleTab ? 1 : 0);
  }
  f.OnClick = [this](const std::string& name) {
    // GalleryCommand ignores names it does not know, so the level's own buttons can be tested
    // after it.
    GalleryCommand(name);
    if (name == "SymbolBtn") ChooseBulletSymbol();
    if (name == "PictureBtn") ChooseBulletPicture();
    if (name == "BulPicSizeBtn") EditBulletPictureSize();
    if (name == "BulFntBtn" || name == "NumFntBtn") EditLabelFont();
  };
  // The form asks this when it validates, which keeps a bad number from being dropped silently:
  // such a number never reached the working list.
  f.OnValidate = [this] { return PositionEditsValid(); };
  // The provider refers to the preview box and to this form, so the destructor has to take it out
  // again.
  AddFullListPreviewProvider(
      {&Preview, [this](TPoint screen, TFullListPreviewHit& hit) { return CutOffPreviewAt(screen, hit); },
       [this](platform::TCanvas& canvas, const TFullListPreviewItem& item, TPoint origin) {
         PaintWholePreview(canvas, item, origin);
       }});
  if (f.HasControl("GalleryBx"))
    AddFullListPreviewProvider(
        {&Gallery, [this](TPoint screen, TFullListPreviewHit& hit) { return CutOffGalleryItemAt(screen, hit); },
         [this](platform::TCanvas& canvas, const TFullListPreviewItem& item, TPoint origin) {
           PaintWholeGalleryItem(canvas, item, origin);
         }});
  Updating = false;
  // The flag is cleared before this call because Refresh sets and clears it for itself.
  Refresh();
}

// The bullet pictures the dialog made in the document (a chosen picture, the gallery's lists
// copied in) belong to no list unless OK handed them out: they go with the dialog.
TListForm::~TListForm() {
  // The providers go before their paint boxes: the button must never paint through them.
  RemoveFullListPreviewProvider(Preview);
  RemoveFullListPreviewProvider(Gallery);
  // Every shape handle from the first new one to the document's current last was made while the
  // dialog was open. Those that TakeResult recorded belong to the list handed out and are kept;
  // after Cancel nothing was recorded and all of them are offered for removal.
  std::vector<TObjHandle> made;
  for (TObjHandle shape = FirstNewShape; shape <= Doc.ShapeHandleCount(); ++shape)
    if (std::find(HandedOutPictures.begin(), HandedOutPictures.end(), shape) == HandedOutPictures.end())
      made.push_back(shape);
  FreeUnnamedBulletPictures(Doc, made);
}

TAutoList* TListForm::CurrentList() const {
  // Null means "no list", and it is also the answer once TakeResult has moved the list out.
  // Callers therefore check the pointer before they index a level.
  return Current >= 0 ? Working[static_cast<size_t>(Current)].get() : nullptr;
}

// Simple lists use their first level whatever Level holds. The same number, cast to a character,
// is the placeholder for the level's own number in its text.
int TListForm::CurrentLevelIndex() const { return Current == 2 ? Level : 0; }

void TListForm::Refresh() {
  // Brings every control into line with the working state: which panel is visible, the values in
  // it, the gallery and the preview. Code that changes the kind, the level, the style or a whole
  // level calls this instead of setting single controls. It reads the working lists and does not
  // change them.
  platform::TForm& f = *Form_;
  Updating = true;
  TAutoList* list = CurrentList();
  const bool outline = Current == 2;
  const TListLevel* level = list ? &list->Levels[static_cast<size_t>(CurrentLevelIndex())] : nullptr;
  const bool bullet = level && IsBulletListStyle(level->Style);
  for (const char* name : {"LvlLbl", "LvlLstBx", "LvlTypeLbl", "BulLvlRadBtn", "NumLvlRadBtn"})
    f.SetVisible(name, list && outline);
  for (const char* name : kBulletPanel) f.SetVisible(name, list && bullet);
  f.SetVisible("IndentTextUpDnEdt", list && bullet);
  for (const char* name : kNumberPanel) f.SetVisible(name, list && !bullet);
  // The level-number box belongs to numbered outline levels (it would cover the bullet's buttons).
  f.SetVisible("PrevLvlNumCmbBx", list && !bullet && outline);
  f.SetVisible("NoListPanel", !list);
  if (!list) {
    const char* text = Mixed ? kMixedListText : kNoListText;
    // A style's dialog has its own texts, and they differ in whether there are style-controlled
    // formats to choose from.
    if (!Request.StyleName.empty()) text = Request.StyleLinkedLists.empty() ? kStyleWithoutListText : kStyleWithLinkedListsText;
    f.SetText("NoListPanel", text);
  }
  if (list) {
    // The first-line indent is relative to the left indent, while the boxes show positions from
    // the margin. With a left indent of 720 and a first-line indent of -360 the text stands at 720
    // and the label at 360. TakePosition does the reverse.
    const int32_t left = IndentOf(level->LevelFormat, TParProp::LeftIndent);
    const int32_t labelAt = left + IndentOf(level->LevelFormat, TParProp::FirstIndent);
    if (outline) {
      f.SetValue("LvlLstBx", Level);
      f.SetValue("BulLvlRadBtn", bullet ? 1 : 0);
      f.SetValue("NumLvlRadBtn", bullet ? 0 : 1);
    }
    if (bullet) {
      f.SetValue("FollowBulCmbBx", level->Follow);
      BulletAtEdit.SetValueTwips(labelAt);
      TextAtEdit.SetValueTwips(left);
      Bullet.Invalidate();
      // Font and size exclude each other here: a character takes its look from the font, a picture
      // has only the size dialog.
      f.SetEnabled("BulFntBtn", level->PictureBullet == 0);
      f.SetEnabled("BulPicSizeBtn", level->PictureBullet != 0);
    } else {
      const auto item = std::find(kStyleOfItem.begin(), kStyleOfItem.end(), level->Style);
      // A style that is not in the box shows as the second item, plain decimal; the level keeps
      // its own style until the user chooses another.
      f.SetValue("NumStyleCmbBx", item == kStyleOfItem.end() ? 1 : static_cast<int32_t>(item - kStyleOfItem.begin()));
      f.SetEnabled("NumStyleCmbBx", !outline || !level->Legal);
      // Letters and roman numerals have no zero.
      const bool fromOne = level->Style >= NumberStyle::UpperRoman && level->Style <= NumberStyle::OrdinalText;
      // The limit has to be set for the level's style before the value. A level that starts at 0
      // with a style that has no zero shows 1, and its stored start stays as it is until the box
      // is edited.
      StartEdit.Min = fromOne ? 1 : 0;
      StartEdit.SetValue(std::max(level->Start, StartEdit.Min));
      f.SetEnabled("StartAtUpDnEdt", level->Style != NumberStyle::None);
      f.SetValue("FollowNumCmbBx", level->Follow);
      const char16_t own = static_cast<char16_t>(CurrentLevelIndex());
      const size_t ownAt = level->LevelText.find(own);
      // The caret goes just before the level's own number, or to the start when the text has none.
      // Callers that want the user's caret kept must save it before Refresh and set it again
      // afterwards.
      LevelText.SetItems(level->LevelText, ownAt == String::npos ? 0 : static_cast<int32_t>(ownAt));
      f.SetVisible("PrevLvlNumCmbBx", outline);
      if (outline) {
        std::vector<std::string> levels;
        // A level can show its own number and those of the levels above it, so level 3 offers
        // "Level 1" to "Level 3". The item's index is the placeholder to insert.
        for (int32_t n = 1; n <= Level + 1; ++n) levels.push_back("Level " + std::to_string(n));
        f.SetItems("PrevLvlNumCmbBx", levels);
        // The box works as a command and not as a setting, so it goes back to -1, which is no
        // item's index.
        f.SetValue("PrevLvlNumCmbBx", -1);
      }
      // The first level has no higher level to restart after. The level stores the opposite of
      // what the box says, hence the reversed values here and in OnControlChange.
      f.SetVisible("RestartChkBx", outline && Level > 0);
      f.SetValue("RestartChkBx", level->NoRestart ? 0 : 1);
      f.SetVisible("LegalNumChkBx", outline);
      f.SetValue("LegalNumChkBx", level->Legal ? 1 : 0);
      f.SetValue("NumAlignCmbBx", level->Alignment);
      ParTextAtEdit.SetValueTwips(left);
      NumberAtEdit.SetValueTwips(labelAt);
    }
    // Tabs keep their places when others are hidden: the tab's index is the kind.
    f.SetValue("TabCtrl1", Current);
  }
  // Without the gallery, OK needs a list to hand out, unless the dialog is bound to one kind. With
  // the gallery "no list" is a possible result, and the button is left alone.
  if (f.HasControl("OKBtn") && !(Request.Flags & ListDialogFlag::ShowGallery))
    f.SetEnabled("OKBtn", (Request.Flags & ListDialogFlag::OnlyGivenKind) || list);
  // The guard ends before the gallery is refilled, because RefillGallery sets and clears the same
  // flag and would otherwise end it early for the code above.
  Updating = false;
  RefillGallery();
  Preview.Invalidate();
}

void TListForm::RefillGallery() {
  if (!Form_->HasControl("GalleryBx")) return;
  // The items are bare pointers to lists owned by the gallery or the document. They have to be
  // collected again after every change to the gallery, before anything reads them.
  GalleryItems.clear();
  if (ShowingStyleTab) {
    for (const TObjHandle handle : StyleItems) GalleryItems.push_back(Doc.List(handle));
    // On the style tab the associated format takes the highlight at each refill. With no
    // association the highlight stays where it was.
    const auto associated = std::find(StyleItems.begin(), StyleItems.end(), Associated);
    if (associated != StyleItems.end()) Highlighted = static_cast<int32_t>(associated - StyleItems.begin());
  } else {
    // A null pointer stands for the "no list" item, so code that walks the items has to allow for
    // null.
    if (Request.Flags & ListDialogFlag::GalleryNoListItem) GalleryItems.push_back(nullptr);
    for (int kind = 0; kind < kGalleryKindCount; ++kind) {
      // With a current kind only its entries are shown; with no list the entries of the kinds
      // follow one another.
      if (Current >= 0 && kind != Current) continue;
      for (int32_t i = 0; i < GalleryEntryCount(kind); ++i) GalleryItems.push_back(GalleryEntry(kind, i));
    }
  }
  // An empty pane gives -1, which is the value for no highlight.
  Highlighted = std::min(Highlighted, GalleryItemCount() - 1);
  UpdateGalleryButtons();
  Updating = true;
  Form_->SetRange("GalleryScrl", 0, std::max(0, GalleryItemCount() - kGalleryColumns));
  // The scroll position is the index of the first item shown. Seven items in four columns allow 0
  // to 3, and four or fewer allow only 0.
  GalleryScroll = std::clamp(GalleryScroll, 0, std::max(0, GalleryItemCount() - kGalleryColumns));
  Form_->SetValue("GalleryScrl", GalleryScroll);
  Updating = false;
  Gallery.Invalidate();
}

void TListForm::OnControlChange(const std::string& name) {
  // Changes made by the form itself end here; see the flag's use in Refresh.
  if (Updating) return;
  platform::TForm& f = *Form_;
  TAutoList* list = CurrentList();
  // The level is looked up before the name is examined, but the tabs and the scroll bar have to
  // work without a list. They are therefore handled above the null check.
  TListLevel* level = list ? &list->Levels[static_cast<size_t>(CurrentLevelIndex())] : nullptr;
  if (name == "TabCtrl1") {
    const int32_t kind = f.Value("TabCtrl1");
    if (kind >= 0 && kind < 3) ChooseKind(kind);
    return;
  }
  if (name == "GalleryTabCtrl") {
    ShowStyleTab(f.Value("GalleryTabCtrl") == 1);
    return;
  }
  if (name == "GalleryScrl") {
    GalleryScroll = f.Value("GalleryScrl");
    Gallery.Invalidate();
    return;
  }
  if (!level) return;
  if (name == "LvlLstBx") {
    Level = std::clamp(f.Value("LvlLstBx"), 0, kListLevelCount - 1);
    Refresh();
  } else if (name == "BulLvlRadBtn" || name == "NumLvlRadBtn") {
    const bool bullet = f.Value("BulLvlRadBtn") == 1;
    // Both radio buttons can report one click. Comparing with the level's present type makes the
    // switch happen once; a second run would put the other type's definition over the level again.
    if (bullet != IsBulletListStyle(level->Style)) SetLevelType(bullet);
  } else if (name == "FollowBulCmbBx" || name == "FollowNumCmbBx") {
    level->Follow = static_cast<uint8_t>(std::clamp(f.Value(name), 0, 2));
  } else if (name == "NumStyleCmbBx") {
    const int32_t item = f.Value(name);
    if (item >= 0 && item < static_cast<int32_t>(kStyleOfItem.size())) SetNumberStyle(kStyleOfItem[static_cast<size_t>(item)]);
    return;
  } else if (name == "PrevLvlNumCmbBx") {
    const int32_t item = f.Value(name);
    // The value -1, left by the reset, falls out here together with any index beyond the current
    // level.
    if (item >= 0 && item <= CurrentLevelIndex()) InsertLevelNumber(static_cast<char16_t>(item));
    return;
  } else if (name == "StartAtUpDnEdt") {
    // An unfinished or invalid number stays in the box and is not stored; PositionEditsValid
    // catches it when the dialog is confirmed.
    if (Bound.Changed(name) && StartEdit.IsValid()) level->Start = StartEdit.Value();
  } else if (name == "RestartChkBx") {
    level->NoRestart = f.Value(name) == 1 ? 0 : 1;
  } else if (name == "LegalNumChkBx") {
    level->Legal = f.Value(name) == 1 ? 1 : 0;
    // Refresh applies the same rule, but a full Refresh is not needed for this one dependency.
    f.SetEnabled("NumStyleCmbBx", !level->Legal);
  } else if (name == "NumAlignCmbBx") {
    level->Alignment = static_cast<uint8_t>(std::clamp(f.Value(name), 0, 2));
  } else if (std::find(kPositionEdits.begin(), kPositionEdits.end(), name) != kPositionEdits.end()) {
    if (!Bound.Changed(name)) return;
    // Only the indents of the level change, so the code goes on to the repaint below and leaves
    // the boxes as the user typed them.
    TakePosition(name);
  } else {
    return;
  }
  // The branches that arrive here changed the level without repainting; the ones that returned
  // earlier repaint through the method they called.
  Preview.Invalidate();
  Bullet.Invalidate();
}

void TListForm::ChooseKind(int kind) {
  // Choosing the open tab again must not reset the level that is being edited.
  if (kind == Current) return;
  // Each kind keeps its own working list, so edits made on one tab are still there when the user
  // comes back to it. Only the list that is current at OK is handed out.
  Current = kind;
  Level = 0;
  Mixed = false;
  Refresh();
}

// The style box: "(None)" takes the level's own number out of its text; any other style puts
// it back when it is missing.
void TListForm::SetNumberStyle(int32_t style) {
  // Keeps style and text in agreement: a level with a number style shows its own number. On
  // outline level 2, "1.2." turns into "1.." with "(None)", since only the level's own placeholder
  // goes. Choosing a number style again finds two separators at the end, inserts before the last
  // one and gives "1.2." back.
  TAutoList* list = CurrentList();
  if (!list) return;
  TListLevel& level = list->Levels[static_cast<size_t>(CurrentLevelIndex())];
  level.Style = style;
  const char16_t own = static_cast<char16_t>(CurrentLevelIndex());
  if (style == NumberStyle::None) std::erase(level.LevelText, own);
  else if (level.LevelText.find(own) == String::npos) InsertOwnPlaceholder(level.LevelText, own);
  Refresh();
}

// An outline level turned into the other type keeps its definition of this type for a later
// switch back.
void TListForm::SetLevelType(bool bullet) {
  TAutoList* list = CurrentList();
  // A simple list has its type from its kind, so only outline levels can be switched.
  if (!list || Current != 2) return;
  TListLevel& level = list->Levels[static_cast<size_t>(Level)];
  (bullet ? NumberTemplates : BulletTemplates)[static_cast<size_t>(Level)] = level;
  // The level has to be saved to the template of its old type before this line overwrites it.
  // Switching back then restores it with the changes made so far, including its indents and text.
  level = (bullet ? BulletTemplates : NumberTemplates)[static_cast<size_t>(Level)];
  Refresh();
}

// The label stays where it is when the text moves; the text stays when the label moves.
void TListForm::TakePosition(const std::string& name) {
  // Turns a position from the margin into the two stored indents. From a left indent of 720 and a
  // label at 360, moving the text to 1080 stores 1080 and -720, so the label remains at 360.
  // Moving the label to 180 instead stores a first-line indent of -540 and leaves the text at 720.
  TAutoList* list = CurrentList();
  if (!list) return;
  if (name == "StartAtUpDnEdt") return;
  TValEdit& edit = name == "IndentBulUpDnEdt"    ? BulletAtEdit
                   : name == "IndentTextUpDnEdt" ? TextAtEdit
                   : name == "NumAlignUpDnEdt"   ? NumberAtEdit
                                                 : ParTextAtEdit;
  if (!edit.IsValid()) return;
  TParFormat& format = list->Levels[static_cast<size_t>(CurrentLevelIndex())].LevelFormat;
  // Both old positions have to be read before either field is written, because the label's
  // position is derived from the two together.
  const int32_t left = IndentOf(format, TParProp::LeftIndent);
  const int32_t labelAt = left + IndentOf(format, TParProp::FirstIndent);
  // The value was converted from the user's unit, so it is held to the limit once more in twips.
  const int32_t value = std::clamp(edit.GetValueTwips(), -kMaxListPosition, kMaxListPosition);
  if (name == "IndentTextUpDnEdt" || name == "IndentParTextUpDnEdt") {
    SetParFormatField(format, TParProp::LeftIndent, value);
    SetParFormatField(format, TParProp::FirstIndent, labelAt - value);
  } else {
    SetParFormatField(format, TParProp::FirstIndent, value - left);
  }
}

void TListForm::ChooseBulletSymbol() {
  TAutoList* list = CurrentList();
  // The qualified name is needed because the method of the same name hides the free function. A
  // cancelled chooser returns false and nothing is redrawn.
  if (list && qlx::ChooseBulletSymbol(list->Levels[static_cast<size_t>(CurrentLevelIndex())])) Refresh();
}

void TListForm::ChooseBulletPicture() {
  TAutoList* list = CurrentList();
  // The picture becomes a shape of the document at once. If the user later picks another one or
  // cancels, the shape is left over and the destructor collects it.
  if (list && qlx::ChooseBulletPicture(list->Levels[static_cast<size_t>(CurrentLevelIndex())], Doc)) Refresh();
}

void TListForm::EditBulletPictureSize() {
  TAutoList* list = CurrentList();
  // The size dialog makes sense only for a picture, and it writes into the working list itself on
  // OK.
  if (list && list->Levels[static_cast<size_t>(CurrentLevelIndex())].PictureBullet != 0 &&
      ExecuteBulletPictureSizeDialog(*list, CurrentLevelIndex(), Doc))
    Refresh();
}

// The label's font in the font dialog, undefined properties allowed (they follow the text).
void TListForm::EditLabelFont() {
  TAutoList* list = CurrentList();
  if (!list) return;
  TListLevel& level = list->Levels[static_cast<size_t>(CurrentLevelIndex())];
  // The dialog works on a copy, so the level keeps its format when the user cancels.
  TCharFormat format = level.NumberFormat;
  if (!ExecuteFontFormatDialog(format, kLabelFontDialogFlags, kLabelFontDialogHelp)) return;
  level.NumberFormat = format;
  Refresh();
}

// A placeholder shows the sample number of its level on the level's colour.
std::pair<String, TColor> TListForm::PlaceholderDisplay(char16_t placeholder) const {
  // Called by the text box both to measure and to paint a placeholder, so it has to give the same
  // answer until the list changes.
  const TAutoList* list = CurrentList();
  const int level = std::clamp<int>(placeholder, 0, kListLevelCount - 1);
  String shown = u"#";
  if (list) {
    const TListLevel& source = list->Levels[static_cast<size_t>(level)];
    // A bullet level or one without a style has no number of its own to show, so a decimal number
    // stands in and the placeholder stays visible in the box.
    const int32_t style = IsBulletListStyle(source.Style) || source.Style == NumberStyle::None ? NumberStyle::Decimal
                                                                                              : source.Style;
    // A start of 0 is shown as 1, since some styles have no form for zero.
    shown = FormatListNumber(std::max(source.Start, 1), style, Language);
  }
  return {shown, LevelPlaceholderColor(level)};
}

// The text box's items are the level's text; losing the level's own number means no number
// style any more.
void TListForm::LevelTextChanged() {
  TAutoList* list = CurrentList();
  // Runs after edits by the user only, because the text box does not report calls such as SetItems
  // or InsertItem.
  if (!list || Updating) return;
  TListLevel& level = list->Levels[static_cast<size_t>(CurrentLevelIndex())];
  // The whole text is taken over each time, so the level and the box cannot drift apart over a
  // series of edits.
  level.LevelText = LevelText.Items();
  const char16_t own = static_cast<char16_t>(CurrentLevelIndex());
  // The style has to go with the number; otherwise the style box would name a numbering that the
  // text does not show.
  if (level.LevelText.find(own) == String::npos && level.Style != NumberStyle::None) {
    level.Style = NumberStyle::None;
    // Refresh reloads the box and would put the caret at the start, as the own number is now
    // missing. Saving it here lets the user go on typing in place.
    const int32_t caret = LevelText.Caret();
    Refresh();
    LevelText.SetCaret(caret);
    return;
  }
  Preview.Invalidate();
}

// The level-number box puts a level's number at the caret, once: an earlier occurrence goes.
void TListForm::InsertLevelNumber(char16_t placeholder) {
  TAutoList* list = CurrentList();
  if (!list) return;
  TListLevel& level = list->Levels[static_cast<size_t>(CurrentLevelIndex())];
  Updating = true;
  // Removing first makes this a move when the number is already in the text, and it frees the
  // place the insertion needs in a full row.
  LevelText.RemoveItem(placeholder);
  LevelText.InsertItem(placeholder);
  Form_->SetValue("PrevLvlNumCmbBx", -1);
  Updating = false;
  // The two calls above do not raise OnChanged, so the text has to be stored here. It must also be
  // stored before Refresh, which reloads the box from the level.
  level.LevelText = LevelText.Items();
  const int32_t caret = LevelText.Caret();
  if (placeholder == static_cast<char16_t>(CurrentLevelIndex()) && level.Style == NumberStyle::None) {
    // The reverse of the rule in LevelTextChanged: putting the level's own number back into a
    // level without a style makes it a decimal one.
    level.Style = NumberStyle::Decimal;
    Refresh();
    LevelText.SetCaret(caret);
  }
  Preview.Invalidate();
  // The choice was made in another control, so the focus returns to the text for further typing.
  LevelText.SetFocus();
}

bool TListForm::PositionEditsValid() {
  const TAutoList* list = CurrentList();
  if (!list) return true;
  // Only the edits of the visible panel are checked, because a message about a hidden box could
  // not be acted on. The checks stop at the first failure, which then has the focus.
  if (IsBulletListStyle(list->Levels[static_cast<size_t>(CurrentLevelIndex())].Style))
    return BulletAtEdit.ValidateAndFocus() && TextAtEdit.ValidateAndFocus();
  // With "(None)" the start number is disabled and its content does not count.
  const bool startShown = Form_->Enabled("StartAtUpDnEdt");
  return (!startShown || StartEdit.ValidateAndFocus()) && NumberAtEdit.ValidateAndFocus() &&
         ParTextAtEdit.ValidateAndFocus();
}

TListPreviewRequest TListForm::PreviewRequest() const {
  TListPreviewRequest request;
  request.List = CurrentList();
  // Without a list there are two cases, and the preview tells them apart: a mixed selection passes
  // None, while a paragraph outside any list passes NoList.
  request.Subject = request.List ? TListPreviewSubject::List : Mixed ? TListPreviewSubject::None
                                                                     : TListPreviewSubject::NoList;
  // Only an outline list has a current level to point out in the preview.
  request.Level = Current == 2 ? Level : kListPreviewNoLevel;
  return request;
}

void TListForm::PaintPreview(platform::TCanvas& canvas, TSize size) {
  // The painting also fills the stored measure, from which CutOffPreviewAt later learns whether
  // the list was cut off.
  GenerateListPreview(PreviewRequest(), Doc, &PreviewMeasure_, {0, 0, size.Width, size.Height}, canvas);
  canvas.FrameRect({0, 0, size.Width, size.Height}, ControlTheme().ButtonShadow);
}

void TListForm::PaintBullet(platform::TCanvas& canvas, TSize size) {
  canvas.FillRect({0, 0, size.Width, size.Height}, 0xFFFFFF);
  TListPreviewRequest request;
  request.List = CurrentList();
  // With no list the box stays an empty white field without a frame.
  if (!request.List) return;
  request.Level = CurrentLevelIndex();
  request.Mode = kListPreviewLabelOnly;
  request.Lines = 1;
  // The null measure is deliberate: the label box offers no full preview, so nobody would read it.
  GenerateListPreview(request, Doc, nullptr, {1, 1, size.Width - 1, size.Height - 1}, canvas);
  canvas.FrameRect({0, 0, size.Width, size.Height}, ControlTheme().Text);
}

int32_t TListForm::GalleryCellWidth() const {
  // The width is at least 1 because GalleryItemAt divides by it, even while the box has no size
  // yet.
  return std::max<int32_t>(1, Gallery.ClientSize().Width / kGalleryColumns);
}

int32_t TListForm::GalleryItemAt(TPoint point) const {
  // With cells 142 wide, a scroll position of 2 and a point at 300, the column is 2 and the item
  // 4. Space to the right of the last item gives -1.
  const int32_t item = GalleryScroll + point.X / GalleryCellWidth();
  return item < GalleryItemCount() ? item : -1;
}

TListPreviewRequest TListForm::GalleryRequest(int32_t item) const {
  // The item must be a valid index of the present items; the callers check that.
  const TAutoList* list = GalleryItems[static_cast<size_t>(item)];
  TListPreviewRequest request;
  request.List = list;
  request.Subject = list ? TListPreviewSubject::List : TListPreviewSubject::NoList;
  request.HideLabels = true;
  if (ShowingStyleTab) {
    // The associated format shows the definition being edited.
    if (StyleItems[static_cast<size_t>(item)] == Associated && CurrentList()) request.List = CurrentList();
  } else if (list) {
    const std::optional<TGalleryPlace> place = FindGalleryEntry(*list);
    // Only gallery entries can carry the default mark, so lists of the style tab never ask for it.
    if (place && DefaultGalleryIndex(place->Kind) == place->Index) request.Mode = kListPreviewDefaultMark;
  }
  return request;
}

// Picture handles in a list are valid only in the document the list belongs to, so the document
// has to change together with the items on show.
TDoc& TListForm::GalleryDocument() const { return ShowingStyleTab ? Doc : ListGalleryDocument(); }

void TListForm::PaintGallery(platform::TCanvas& canvas, TSize size) {
  const TControlThemeColors& theme = ControlTheme();
  canvas.FillRect({0, 0, size.Width, size.Height}, theme.Window);
  const int32_t width = GalleryCellWidth();
  // The measures are reset at each painting. A column without an item then keeps an empty measure
  // and is never taken for a preview that was cut off.
  GalleryMeasures.assign(kGalleryColumns, TListPreviewMeasure{});
  for (int32_t column = 0; column < kGalleryColumns; ++column) {
    const int32_t item = GalleryScroll + column;
    if (item >= GalleryItemCount()) break;
    const TRect cell{column * width, 0, column * width + width, size.Height};
    // Three pixels on each side stay free for the cell's border and the two rings of the
    // highlight.
    const TRect inner{cell.Left + 3, cell.Top + 3, cell.Right - 3, cell.Bottom - 3};
    TListPreviewMeasure& measure = GalleryMeasures[static_cast<size_t>(column)];
    measure.ItemIndex = item;
    GenerateListPreview(GalleryRequest(item), GalleryDocument(), &measure, inner, canvas);
    // An item without the highlight gets its rings in the background colour, so the same three
    // frames are drawn in either case.
    const TColor frame = item == Highlighted ? theme.Selection : theme.Window;
    canvas.FrameRect({cell.Left + 1, cell.Top + 1, cell.Right - 1, cell.Bottom - 1}, frame);
    canvas.FrameRect({cell.Left + 2, cell.Top + 2, cell.Right - 2, cell.Bottom - 2}, frame);
    canvas.FrameRect(cell, theme.ButtonFace);
  }
}

// The pane's preview cut off: the button at its bottom-right, the whole preview from its
// top-left.
bool TListForm::CutOffPreviewAt(TPoint screen, TFullListPreviewHit& hit) const {
  // Works from the measure of the last painting and the mouse position on the screen. The answer
  // is false when the pointer is outside the pane, when the list fitted, or when nothing was
  // measured.
  const TSize size = Preview.ClientSize();
  const TPoint origin = Preview.ClientToScreen({0, 0});
  if (!PreviewMeasure_.Truncated || PreviewMeasure_.Needed.IsEmpty() || screen.X < origin.X || screen.Y < origin.Y ||
      screen.X >= origin.X + size.Width || screen.Y >= origin.Y + size.Height)
    return false;
  const int32_t inset = ScaleDesignPixels(kFullPreviewButtonInset);
  // The inset is given in design pixels and scaled here, so the button keeps its place in the
  // corner at other screen resolutions.
  hit.ButtonPosition = Preview.ClientToScreen({size.Width - inset, size.Height - inset});
  hit.ItemOrigin = origin;
  hit.Item = {0, PreviewMeasure_.Needed, PreviewMeasure_.Offset, 0};
  return true;
}

// A gallery item cut off: as the pane, within its cell.
bool TListForm::CutOffGalleryItemAt(TPoint screen, TFullListPreviewHit& hit) const {
  const TPoint origin = Gallery.ClientToScreen({0, 0});
  const TPoint point{screen.X - origin.X, screen.Y - origin.Y};
  const TSize size = Gallery.ClientSize();
  if (point.X < 0 || point.Y < 0 || point.X >= size.Width || point.Y >= size.Height) return false;
  const int32_t item = GalleryItemAt(point);
  const int32_t column = item - GalleryScroll;
  if (item < 0 || column < 0 || static_cast<size_t>(column) >= GalleryMeasures.size()) return false;
  const TListPreviewMeasure& measure = GalleryMeasures[static_cast<size_t>(column)];
  // The measures belong to the items at the last painting. After scrolling, a column may hold
  // another item until the next painting, and comparing the index rejects such a stale measure.
  if (!measure.Truncated || measure.ItemIndex != item || measure.Needed.IsEmpty()) return false;
  const int32_t width = GalleryCellWidth();
  const TRect cell{column * width, 0, column * width + width, size.Height};
  const int32_t inset = ScaleDesignPixels(kFullPreviewButtonInset);
  hit.ButtonPosition = Gallery.ClientToScreen({cell.Right - inset, cell.Bottom - inset});
  // The offset of 3 repeats the inner margin in PaintGallery, so the whole preview starts exactly
  // where the cut one does. The two numbers have to change together.
  hit.ItemOrigin = Gallery.ClientToScreen({cell.Left + 3, cell.Top + 3});
  hit.Item = {item, measure.Needed, measure.Offset, 0};
  return true;
}

void TListForm::PaintWholePreview(platform::TCanvas& canvas, const TFullListPreviewItem& item, TPoint origin) {
  // The drawing moves up by the offset: an origin at 200 with an offset of 30 starts at 170. The
  // measure is null so that this larger drawing does not overwrite what was stored for the pane.
  const int32_t top = origin.Y - item.VerticalOffset;
  GenerateListPreview(PreviewRequest(), Doc, nullptr, {origin.X, top, origin.X + item.Rect.Width(), top + item.Rect.Height()},
                      canvas);
}

void TListForm::PaintWholeGalleryItem(platform::TCanvas& canvas, const TFullListPreviewItem& item, TPoint origin) {
  // The index was noted when the item was hit, and the gallery may have changed since, so it is
  // checked again.
  if (item.Index < 0 || item.Index >= GalleryItemCount()) return;
  const int32_t top = origin.Y - item.VerticalOffset;
  GenerateListPreview(GalleryRequest(item.Index), GalleryDocument(), nullptr,
                      {origin.X, top, origin.X + item.Rect.Width(), top + item.Rect.Height()}, canvas);
}

// The arrows, Home and End move the highlight; Space loads the highlighted list.
bool TListForm::GalleryKey(platform::TVirtualKey key) {
  // In an empty pane this is -1. Left then asks for item 0, which HighlightGalleryItem refuses,
  // and Right and End ask for -1, which clears the highlight.
  const int32_t last = GalleryItemCount() - 1;
  switch (key) {
    case platform::Vk::Left: HighlightGalleryItem(std::max(0, Highlighted - 1)); return true;
    case platform::Vk::Right: HighlightGalleryItem(std::min(last, Highlighted + 1)); return true;
    case platform::Vk::Home: HighlightGalleryItem(last >= 0 ? 0 : -1); return true;
    case platform::Vk::End: HighlightGalleryItem(last); return true;
    case platform::Vk::Space: ActivateHighlightedItem(); return true;
    default: return false;
  }
}

void TListForm::HighlightGalleryItem(int32_t item) {
  // The value -1 is accepted and means no highlight; other indexes outside the items leave
  // everything as it is.
  if (item < -1 || item >= GalleryItemCount()) return;
  Highlighted = item;
  if (item >= 0 && item < GalleryScroll) GalleryScroll = item;
  // Scrolls just far enough to show the item: from position 0, item 5 gives 5 - 4 + 1 = 2, so
  // items 2 to 5 are visible.
  if (item >= GalleryScroll + kGalleryColumns) GalleryScroll = item - kGalleryColumns + 1;
  Updating = true;
  Form_->SetValue("GalleryScrl", GalleryScroll);
  Updating = false;
  UpdateGalleryButtons();
  Gallery.Invalidate();
}

// Loads the highlighted gallery entry into the working list of its kind ("(No list)" leaves
// no list); an outline entry also becomes each level's template of its type.
void TListForm::LoadHighlightedGalleryItem() {
  if (Highlighted < 0 || Highlighted >= GalleryItemCount()) return;
  const TAutoList* entry = GalleryItems[static_cast<size_t>(Highlighted)];
  if (!entry) {
    // Only the choice of the current list changes. The working lists stay, and opening a tab
    // brings them back.
    Current = -1;
    Mixed = false;
    Refresh();
    return;
  }
  const int kind = static_cast<int>(entry->GetListKind());
  // The copy is made for this document, so its pictures do not depend on the gallery's document.
  // Edits to it leave the gallery entry unchanged.
  Working[static_cast<size_t>(kind)] = GalleryEntryCopyFor(*entry, Doc);
  if (kind == 2) TakeOutlineTemplates(*entry);
  // The comparison has to come before Current is changed. Loading another list of the same kind
  // keeps the level the user was looking at.
  const bool sameKind = kind == Current;
  Current = kind;
  Mixed = false;
  if (!sameKind) Level = 0;
  // The gallery keeps its items while the user loads from it.
  const int32_t highlighted = Highlighted;
  Refresh();
  HighlightGalleryItem(std::min(highlighted, GalleryItemCount() - 1));
}

// Each level of an outline list becomes the template of its type at that level.
void TListForm::TakeOutlineTemplates(const TAutoList& list) {
  // Fills one of the two templates per level and leaves the other as it was, so a switch of type
  // still finds a definition.
  for (int level = 0; level < kListLevelCount; ++level) {
    const TListLevel& own = list.Levels[static_cast<size_t>(level)];
    TListLevel& slot = (IsBulletListStyle(own.Style) ? BulletTemplates : NumberTemplates)[static_cast<size_t>(level)];
    slot = own;
    // The template must not carry a picture over, so a level switched to a bullet from here starts
    // with its character.
    slot.PictureBullet = 0;
  }
}

// A double click or Space: loads a gallery item, or associates the style with a
// style-controlled list format.
void TListForm::ActivateHighlightedItem() {
  if (ShowingStyleTab)
    AssociateHighlightedList();
  else
    LoadHighlightedGalleryItem();
}

// The highlighted style-controlled format becomes the style's association, and a copy of it
// the list edited; a word of caution follows, since its other styles change with it.
void TListForm::AssociateHighlightedList() {
  // Here Highlighted indexes StyleItems directly, which is correct only while the style tab is
  // showing.
  if (!ShowingStyleTab || Highlighted < 0 || Highlighted >= static_cast<int32_t>(StyleItems.size())) return;
  const TObjHandle handle = StyleItems[static_cast<size_t>(Highlighted)];
  const TAutoList* list = Doc.List(handle);
  // Associating the same format again would throw away the edits made to its working copy, so it
  // is ignored.
  if (!list || handle == Associated) return;
  const int kind = static_cast<int>(list->GetListKind());
  // The list already belongs to this document and its picture handles are valid, so a plain clone
  // is enough. Editing the clone leaves the document's list alone.
  Working[static_cast<size_t>(kind)] = CloneAutoList(*list);
  if (kind == 2) TakeOutlineTemplates(*list);
  if (kind != Current) Level = 0;
  Current = kind;
  Mixed = false;
  // Has to be set before Refresh, which highlights the associated item and draws it with the
  // definition being edited.
  Associated = handle;
  Refresh();
  OptionalMessageDlgFmtW(kAssociatedCaution, platform::Utf8ToUtf16(Request.StyleName), TMsgDlgType::Information,
                         kAssociatedCautionMessage);
}

void TListForm::DissociateList() {
  if (Associated == kNoObject) return;
  // Only the link goes. The working list stays as the one edited, so its formatting becomes the
  // style's own when the user confirms.
  Associated = kNoObject;
  ShowStyleTab(false);
}

void TListForm::ShowStyleTab(bool shown) {
  if (!Form_->HasControl("GalleryTabCtrl")) return;
  ShowingStyleTab = shown;
  // The two tabs show different items, so an index from one means nothing on the other. Refresh
  // sets the highlight again when the style tab has an association to show.
  Highlighted = -1;
  GalleryScroll = 0;
  Updating = true;
  Form_->SetValue("GalleryTabCtrl", shown ? 1 : 0);
  Updating = false;
  Refresh();
}

std::optional<TGalleryPlace> TListForm::HighlightedPlace() const {
  // An empty result covers no highlight and the "no list" item. On the style tab the items are
  // lists of the document, which the search by address below does not find in the gallery.
  if (Highlighted < 0 || Highlighted >= GalleryItemCount()) return std::nullopt;
  const TAutoList* entry = GalleryItems[static_cast<size_t>(Highlighted)];
  if (!entry) return std::nullopt;
  const int kind = static_cast<int>(entry->GetListKind());
  for (int32_t i = 0; i < GalleryEntryCount(kind); ++i)
    if (GalleryEntry(kind, i) == entry) return TGalleryPlace{kind, i};
  return std::nullopt;
}

void TListForm::UpdateGalleryButtons() {
  platform::TForm& f = *Form_;
  if (!f.HasControl("LoadBtn")) return;
  if (f.HasControl("GalleryTabCtrl")) {
    // The two sets of buttons share one row, so they have to be switched together.
    for (const TGalleryButton& button : kGalleryButtons) f.SetVisible(button.Name, !ShowingStyleTab);
    f.SetVisible("AssocBtn", ShowingStyleTab);
    f.SetVisible("DissocBtn", ShowingStyleTab);
    const bool item = ShowingStyleTab && Highlighted >= 0 && Highlighted < static_cast<int32_t>(StyleItems.size());
    f.SetEnabled("AssocBtn", item && StyleItems[static_cast<size_t>(Highlighted)] != Associated);
    // Dissociating does not depend on the highlight; it needs only an existing association.
    f.SetEnabled("DissocBtn", Associated != kNoObject);
    if (ShowingStyleTab) return;
  }
  const std::optional<TGalleryPlace> place = HighlightedPlace();
  // No place is found for the "no list" item, so it has to be recognised separately for the Load
  // button.
  const bool noListItem = Highlighted >= 0 && Highlighted < GalleryItemCount() && !GalleryItems[size_t(Highlighted)];
  const TAutoList* list = CurrentList();
  const TAutoList* entry = place ? GalleryEntry(place->Kind, place->Index) : nullptr;
  // Loading is offered only when it would change something: "no list" while there is a list, or an
  // entry that differs from the list being edited.
  f.SetEnabled("LoadBtn", (noListItem && list) || (entry && (!list || !entry->IsEqualTo(*list, 0))));
  f.SetEnabled("AddBtn", list != nullptr);
  f.SetEnabled("EditBtn", place.has_value());
  f.SetEnabled("DeleteBtn", place.has_value());
  f.SetEnabled("LeftBtn", place && place->Index > 0);
  // Moves stay within the entry's kind, so its index is compared with the number of entries of
  // that kind.
  f.SetEnabled("RightBtn", place && place->Index + 1 < GalleryEntryCount(place->Kind));
  f.SetEnabled("DefaultBtn", place && DefaultGalleryIndex(place->Kind) != place->Index);
  f.SetEnabled("RestoreBtn", IsListGalleryChanged());
}

// Highlights the entry at the place among the items shown.
void TListForm::HighlightPlace(const TGalleryPlace& place) {
  // An entry whose kind is not on show matches no item, and the highlight then stays as it is.
  const TAutoList* entry = GalleryEntry(place.Kind, place.Index);
  for (int32_t item = 0; item < GalleryItemCount(); ++item)
    if (GalleryItems[static_cast<size_t>(item)] == entry) HighlightGalleryItem(item);
}

// A gallery edit persists whatever closes the dialog, so Cancel now only closes it.
void TListForm::GalleryChanged(const std::optional<TGalleryPlace>& highlight) {
  Form_->SetText(platform::kCancelButton, "Close");
  // The item pointers may be out of date after the change, so they are collected again before the
  // place is looked up among them.
  RefillGallery();
  if (highlight) HighlightPlace(*highlight);
  UpdateGalleryButtons();
}

void TListForm::GalleryCommand(const std::string& name) {
  // The place is determined once, before a command changes the gallery. Commands that need an
  // entry test it and do nothing without one.
  const std::optional<TGalleryPlace> place = HighlightedPlace();
  if (name == "AssocBtn") {
    AssociateHighlightedList();
  } else if (name == "DissocBtn") {
    DissociateList();
  } else if (name == "LoadBtn") {
    LoadHighlightedGalleryItem();
  } else if (name == "AddBtn") {
    const TAutoList* list = CurrentList();
    // An invalid number in a box is not yet in the list, so adding now would store something other
    // than what the user sees.
    if (!list || !PositionEditsValid()) return;
    if (const std::optional<TGalleryPlace> same = FindGalleryEntry(*list)) {
      // The existing entry is highlighted before the question, so the user can see which one is
      // meant while deciding.
      HighlightPlace(*same);
      if (MessageDlg(kDuplicateQuestion, TMsgDlgType::Confirm, MsgDlgButtons::Yes | MsgDlgButtons::No) != ModalResult::Yes)
        return;
    }
    // The list's picture handles refer to the edited document, which is why it is passed along. A
    // nested dialog's result already lives in the gallery's document and is added without it.
    GalleryChanged(AddGalleryEntry(*list, &Doc));
  } else if (name == "NewBtn" || name == "EditBtn") {
    RunNestedGalleryDialog(name == "EditBtn" ? place : std::nullopt);
  } else if (name == "DeleteBtn" && place) {
    // Each kind needs its default entry, as the constructor and the New command start from it.
    // Another entry has to be made the default before this one can go.
    if (DefaultGalleryIndex(place->Kind) == place->Index) {
      MessageDlgFmt(kDefaultNotDeleted, kKindNames[place->Kind], TMsgDlgType::Information, MsgDlgButtons::OK);
      return;
    }
    if (MessageDlg(kDeleteQuestion, TMsgDlgType::Confirm, MsgDlgButtons::Yes | MsgDlgButtons::No) != ModalResult::Yes) return;
    // The old index now points at the entry that followed the deleted one, or at the last entry
    // when there was none after it.
    const int32_t item = Highlighted;
    DeleteGalleryEntry(*place);
    GalleryChanged(std::nullopt);
    HighlightGalleryItem(std::min(item, GalleryItemCount() - 1));
  } else if ((name == "LeftBtn" || name == "RightBtn") && place) {
    const int step = name == "LeftBtn" ? -1 : 1;
    // The highlight follows the moved entry to its new index; a move that is refused changes
    // nothing.
    if (MoveGalleryEntry(*place, step)) GalleryChanged(TGalleryPlace{place->Kind, place->Index + step});
  } else if (name == "DefaultBtn" && place) {
    SetDefaultGalleryEntry(*place);
    GalleryChanged(place);
  } else if (name == "RestoreBtn") {
    if (MessageDlg(kRestoreQuestion, TMsgDlgType::Confirm, MsgDlgButtons::Yes | MsgDlgButtons::No) != ModalResult::Yes) return;
    RestoreListGallery();
    // The restored gallery holds other entries, so no earlier highlight applies.
    Highlighted = -1;
    GalleryChanged(std::nullopt);
  }
}

// New and Edit run the dialog again on the gallery's own document, on a copy of the kind's
// default list or of the highlighted entry; OK adds the result or replaces the entry.
void TListForm::RunNestedGalleryDialog(const std::optional<TGalleryPlace>& place) {
  // Editing uses the entry's kind. New uses the current kind, or bulleted when there is no list.
  const int kind = place ? place->Kind : std::max(Current, 0);
  const TAutoList& source = place ? *GalleryEntry(place->Kind, place->Index) : DefaultGalleryEntry(kind);
  // The request holds only a pointer, so the copy has to live until the nested dialog has closed.
  // The gallery's entry itself is not touched before OK.
  const std::unique_ptr<TAutoList> copy = CloneAutoList(source);
  TListDialogRequest nested;
  nested.Subject = TListDialogSubject::List;
  nested.List = copy.get();
  nested.Level = Level;
  nested.Caption = place ? "Edit List Format" : "New List Format";
  // An edited entry must keep its kind, and so must a new one made from a tab. New without a
  // current kind leaves the tabs open. The gallery flag is never set, so a nested dialog cannot
  // open another one.
  nested.Flags = place || Current >= 0 ? ListDialogFlag::OnlyGivenKind : 0;
  TListDialogResult result;
  if (!ExecuteListDialog(nested, ListGalleryDocument(), result) || !result.List) return;
  if (place) {
    ReplaceGalleryEntry(*place, *result.List);
    GalleryChanged(place);
  } else {
    GalleryChanged(AddGalleryEntry(*result.List));
  }
}

TListDialogResult TListForm::TakeResult() {
  TListDialogResult result;
  // The list is moved out and not copied, so this is to be called once, when the dialog has
  // closed. A result without a list means the user chose "no list".
  if (Current >= 0) result.List = std::move(Working[static_cast<size_t>(Current)]);
  if (result.List) result.Associated = Associated;
  // Tells the destructor which pictures now belong to the result. Without this step it would offer
  // them for removal, and the list handed out would refer to missing shapes.
  if (result.List) HandedOutPictures = BulletPicturesOf(*result.List);
  result.Level = Current == 2 ? Level : 0;
  // The box is absent without the scope flag and hidden without a given list; in both cases the
  // scope keeps its default.
  if (Form_->HasControl("ApplyCmbBx") && Form_->Visible("ApplyCmbBx"))
    result.Scope = Form_->Value("ApplyCmbBx") == 1 ? TListApplyScope::WholeList : TListApplyScope::Selection;
  return result;
}

TObjHandle ListForDefinition(TDoc& doc, const TAutoList& definition) {
  // Looks for an equal list first, so confirming the same format twice does not fill the document
  // with duplicates. Pictures are compared by the supplied test, since equal pictures can have
  // different handles. Handles count from 1, and one without a list is skipped.
  const TBulletPicturesEqual samePictures = BulletPicturesEqualIn(doc);
  for (int32_t handle = 1; handle <= doc.ListHandleCount(); ++handle)
    if (const TAutoList* list = doc.ListInDocument(handle))
      if (list->IsEqualTo(definition, 0, samePictures)) {
        // The list found shows the same pictures: copies made for the definition go.
        FreeUnnamedBulletPictures(doc, BulletPicturesOf(definition));
        return handle;
      }
  // The document takes ownership of a clone, and the caller keeps its definition.
  return doc.AddList(CloneAutoList(definition));
}

std::vector<TObjHandle> StyleLinkedLists(TDoc& doc, const TStyleList& styles, int32_t styleIndex) {
  // Collects, in the order of the styles, each list that a style other than the given one refers
  // to, once. With the lists 5, 0, 7 and 5 on styles 0 to 3 and style 2 as the given one, the
  // result is just 5.
  std::vector<TObjHandle> lists;
  for (int32_t i = 0; const TStyle* style = styles.At(i); ++i) {
    const int32_t list = GetParFormatField(style->ParFormat, TParProp::List);
    // Leaves out styles with no list or an undefined one, and those whose handle no longer finds a
    // list in the document.
    if (i == styleIndex || list <= 0 || list == kUndefined32 || !doc.List(list)) continue;
    if (std::find(lists.begin(), lists.end(), list) == lists.end()) lists.push_back(list);
  }
  return lists;
}

bool ExecuteListDialog(const TListDialogRequest& request, TDoc& doc, TListDialogResult& result) {
  TListForm form(request, doc);
  if (form.Form().ShowModal() != platform::FormResult::OK) return false;
  // The result is taken while the form still exists; its destructor runs on return and removes the
  // pictures that are not in the result. After a cancel the caller's result stays untouched.
  result = form.TakeResult();
  return true;
}

}  // namespace qlx

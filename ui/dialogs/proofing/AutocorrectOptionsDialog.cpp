/*
 * Builds and runs a modal dialog over one language's live autocorrect options, the global flags
 * word and the shared file-extension list. ShowAutocorrectOptions copies all three, opens the
 * form, and writes the copies back unless the dialog ends with OK. A control change goes through
 * ControlChange, which stores the boxes and radios, and then UpdateControls, which redraws the
 * controls from the stored state. Row N of the list is entry N of Options_.RplcTxt, so
 * FillPairList must follow any change to that list. Ready_ mutes change notifications while code
 * sets controls, and ListClick_ keeps a chosen row from being moved.
 */
#include "ui/dialogs/proofing/AutocorrectOptionsDialog.h"

#include "foundation/colors/ControlTheme.h"
#include "foundation/controls/ListBoxControl.h"
#include "foundation/controls/RichTextFonts.h"
#include "foundation/forms/MessageDialogs.h"
#include "foundation/settings/OptionRecords.h"
#include "foundation/settings/OptionsHolder.h"
#include "foundation/text/LangManager.h"
#include "foundation/units/Scaling.h"
#include "platform/Canvas.h"
#include "platform/FormControls.h"
#include "platform/Unicode.h"
#include "proofing/autocorrect/AutocorrectLists.h"
#include "proofing/autocorrect/AutocorrectOptions.h"
#include "ui/dialogs/layout/MeasuredLayout.h"
#include "ui/dialogs/lists/StringListEditor.h"
#include "ui/dialogs/symbols/InsertSymbolForm.h"

#include <algorithm>
#include <cwctype>
#include <optional>

namespace qlx {

namespace {

using platform::TControlKind;

constexpr int32_t kLongestReplaceKey = 32;
constexpr const char* kCharMapGlyph = "\xCE\xA9";  // an omega: the character map
constexpr const char* kCharMapHint = "Character map";

// The check boxes that stand for bits of the flags word.
struct TFlagBox {
  const char* Name;
  uint16_t Bit;
};
// Read in both directions: UpdateControls sets the boxes from the bits, and ControlChange builds
// the word again from the boxes. Arrange also measures these names for the width of the check box
// column.
constexpr TFlagBox kFlagBoxes[] = {
    {"AsYouTypeChkBx", AcFlag::AsYouType},     {"InitCapsChkBx", AcFlag::TwoInitialCaps},
    {"CapSentChkBx", AcFlag::CapitalizeSentences}, {"CapsLockChkBx", AcFlag::CapsLock},
    {"RmvSpacesChkBx", AcFlag::SmartSpaces},   {"RplcChkBx", AcFlag::ReplaceText},
    {"OrdinalChkBx", AcFlag::Ordinals},        {"FractChkBx", AcFlag::Fractions},
    {"FmtUrlChkBx", AcFlag::Hyperlinks},       {"NumberingChkBx", AcFlag::AutomaticLists},
    {"SplchkChkBx", AcFlag::ChangeAllAddsPairs}, {"HRChkBx", AcFlag::HorizontalLines},
};
// The position in this array is the value stored in Options_.Quotes, so changing the order would
// change what saved options mean.
constexpr const char* kQuoteRadios[] = {"SmartQuotesRadBtn", "FrQuotesRadBtn", "GerQuotesRadBtn", "GerGuillQuotesRadBtn"};
// Languages whose ordinals the program knows without a list of the user's.
constexpr int32_t kFixedOrdinalLanguages[] = {5, 7, 10, 11, 16, 20, 22};

// The character picker offered beside an edit: a character of the font, the one picked last
// offered first.
std::optional<char16_t> PickAutocorrectCharacter() {
  // Static, so the last pick is shared by both character buttons and outlives the dialog. Zero
  // doubles as "nothing picked yet" here and as "no choice" in the result below.
  static uint16_t lastPicked = 0;
  String font = u"Times New Roman";
  const uint16_t code = ExecuteChooseSymbolDialog(font, lastPicked, {}, TSymbolFormMode::ChooseCharacter);
  if (code == 0) return std::nullopt;
  lastPicked = code;
  return char16_t(code);
}

// A tab counts as a control character. Entries are stored as key, tab, value, so a tab typed into
// either edit would blur where the key ends.
bool HasControlCharacter(const String& text) {
  return std::any_of(text.begin(), text.end(), [](char16_t c) { return c < 0x20; });
}

// Must give the same form as the lines in RplcTxt, because UpdateControls looks for the joined
// string there to tell whether a pair is already stored unchanged.
String EntryOf(const String& key, const String& value) { return key + u'\t' + value; }

platform::TFormSpec AutocorrectOptionsSpec(int32_t language) {
  platform::TFormSpec spec;
  spec.Name = "AutocorrectOptionsForm";
  spec.Caption = "AutoCorrect Options: " + platform::Utf16ToUtf8(GetLanguageName(language));
  spec.HelpContext = 20150;
  // No positions are given here: Arrange measures the captions and places the controls afterwards.
  // A control without a parent name stands directly on the form.
  auto control = [](const char* name, TControlKind kind, const char* caption, const char* parent = "") {
    return platform::FormControl(name, kind, caption, {}, parent);
  };
  platform::TControlSpec replaceEdit = control("RplcEdt", TControlKind::Edit, "", "RplcGrpBx");
  replaceEdit.MaxLength = kLongestReplaceKey;
  replaceEdit.ListKeys = true;
  spec.Controls = {
      control("AsYouTypeChkBx", TControlKind::CheckBox, "Autocorrect as you &type"),
      control("InitCapsChkBx", TControlKind::CheckBox, "Correct TWo INitial CApita&ls"),
      control("CapSentChkBx", TControlKind::CheckBox, "Capitalize first letter of &sentences"),
      control("CapSentExceptBtn", TControlKind::Button, "Except&ions..."),
      control("CapsLockChkBx", TControlKind::CheckBox, "Correct accidental use of &cAPS LOCK key"),
      control("RmvSpacesChkBx", TControlKind::CheckBox, "Smart space mana&gement"),
      control("RulesBtn", TControlKind::Button, "Rules..."),
      control("RplcQuotesChkBx", TControlKind::CheckBox, "Replace \"&quotes\" with"),
      control("SmartQuotesRadBtn", TControlKind::RadioButton, "\u201C \u201D"),
      control("FrQuotesRadBtn", TControlKind::RadioButton, "\u00AB \u00BB"),
      control("GerQuotesRadBtn", TControlKind::RadioButton, "\u201E \u201C"),
      control("GerGuillQuotesRadBtn", TControlKind::RadioButton, "\u00BB \u00AB"),
      control("FmtUrlChkBx", TControlKind::CheckBox, "Format Internet addresses with &hyperlinks"),
      control("OrdinalChkBx", TControlKind::CheckBox, "Format ordinals (&1st, 2nd, etc) with superscript"),
      control("OrdinalBtn", TControlKind::Button, "Ordi&nals..."),
      control("ExtBtn", TControlKind::Button, "Supp&orted File Extensions..."),
      control("FractChkBx", TControlKind::CheckBox, "Format fractions (1/2) with s&uperscript and subscript (\u00BD)"),
      control("OtherExBtn", TControlKind::Button, "Other E&xceptions..."),
      control("NumberingChkBx", TControlKind::CheckBox, "Replace manual &bulleting or numbering with automatic"),
      control("HRChkBx", TControlKind::CheckBox, "Replace h&yphens with horizontal line"),
      control("MoreOptBtn", TControlKind::Button, "More Options..."),
      control("RplcChkBx", TControlKind::CheckBox, "R&eplace text"),
      control("RplcGrpBx", TControlKind::GroupBox, ""),
      // Each label stands right before the box its access key moves into.
      control("RplcLbl", TControlKind::Label, "&Replace:", "RplcGrpBx"),
      replaceEdit,
      control("RplcCharBtn", TControlKind::Button, kCharMapGlyph, "RplcGrpBx"),
      control("WithLbl", TControlKind::Label, "&With:", "RplcGrpBx"),
      control("WithEdt", TControlKind::Edit, "", "RplcGrpBx"),
      control("WithCharBtn", TControlKind::Button, kCharMapGlyph, "RplcGrpBx"),
      control("RplcLstBx", TControlKind::Custom, "", "RplcGrpBx"),
      control("AddBtn", TControlKind::Button, "&Add", "RplcGrpBx"),
      control("RplcBtn", TControlKind::Button, "Re&place", "RplcGrpBx"),
      control("DelBtn", TControlKind::Button, "&Delete", "RplcGrpBx"),
      control("LoadBtn", TControlKind::Button, "Load Fro&m File...", "RplcGrpBx"),
      control("SaveBtn", TControlKind::Button, "Sa&ve To File...", "RplcGrpBx"),
      control("RestoreBtn", TControlKind::Button, "Restore De&fault...", "RplcGrpBx"),
      control("SplchkChkBx", TControlKind::CheckBox, "Spellchec&ker's \"Change All\" automatically adds associated words to this list"),
  };
  return spec;
}

// The text a pair shows in the list: the key, then the value in the With column. No-break
// spaces show as degree signs so that they can be told from ordinary ones.
std::string PairItemText(const TReplacePair& pair) {
  // Works on a copy, so the degree signs are for display; PairListClicked puts the real no-break
  // spaces into the edit.
  String value = pair.Value;
  std::replace(value.begin(), value.end(), u'\u00A0', u'\u00B0');
  return platform::Utf16ToUtf8(pair.Key) + "\t" + platform::Utf16ToUtf8(value);
}

// One pair of the list: the key at the left, the value under the With edit; no-break spaces
// show as degree signs, and what follows a "^^" in the value stands one point smaller and two
// pixels higher, as the superscript it becomes.
void DrawReplacementPair(platform::TCanvas& canvas, const TRect& rect, bool selected, const TReplacePair& pair,
                         int32_t valueOffset) {
  static TControlText plain;
  static TRichTextFonts smaller([] {
    platform::TFontDescription font = DefaultRichTextFont();
    // One point in pixels, rounded to the nearest: 132 / 72 gives 1 at 96 pixels per inch, and 180
    // / 72 gives 2 at 144.
    const int32_t point = std::max(1, (ScreenPixelsPerInch() + 36) / 72);
    // A font height may be negative (character height) or positive (cell height). Both move one
    // point towards zero and stop short of it, because zero would ask for a default size: at 96
    // pixels per inch, -13 becomes -12.
    font.Height = font.Height < 0 ? std::min(-1, font.Height + point) : std::max(1, font.Height - point);
    return font;
  }());
  const TControlThemeColors& theme = ControlTheme();
  const TColor color = selected ? theme.SelectionText : theme.Text;
  canvas.FillRect(rect, selected ? theme.Selection : theme.Window);
  const int32_t pad = ScaleDesignPixels(2);
  const int32_t y = rect.Top + (rect.Height() - plain.Height()) / 2;
  // The key's width is limited so that a long key does not run into the value column. With an
  // offset of 160 and a pad of 2 it gets 156 pixels; the lower bound of 1 covers a column narrower
  // than its padding.
  plain.Draw(canvas, rect.Left + pad, y, pair.Key, color, std::max(1, valueOffset - 2 * pad));
  String value = pair.Value;
  std::replace(value.begin(), value.end(), u'\u00A0', u'\u00B0');
  // Without a mark, find returns npos, substr(0, npos) yields the whole value, and drawing ends
  // after the base. For "1^^st" the base is "1" and the raised part "st".
  const std::size_t mark = value.find(u"^^");
  const String base = value.substr(0, mark);
  const int32_t x = rect.Left + valueOffset + pad;
  plain.Draw(canvas, x, y, base, color);
  if (mark == String::npos) return;
  const String raised = value.substr(mark + 2);
  std::vector<int32_t> advances;
  // The smaller font has its own widths, so the advances are measured with it unit by unit and
  // passed to DrawText along with the string.
  for (std::size_t i = 0; i < raised.size(); ++i) advances.push_back(smaller.UnitWidth(raised, i, {}));
  canvas.SetFont(smaller.CanvasFont({}));
  canvas.SetTextAlign(platform::TTextAlign::Top);
  canvas.SetTextColor(color);
  canvas.DrawText(x + plain.Width(base), y - 2, raised, advances);
}

// The length of the part two texts share at their start, ignoring case.
std::size_t SharedLeadLength(const String& a, const String& b) {
  std::size_t n = 0;
  while (n < a.size() && n < b.size() && std::towlower(a[n]) == std::towlower(b[n])) ++n;
  return n;
}

}  // namespace

// Looks at the first character alone: "txt" and "tar.gz" pass, while ".txt" and an empty entry
// fail.
bool IsValidFileExtension(const String& text) { return !text.empty() && text[0] != u'.'; }

// The last character must be an end mark, and the loop checks those before it. "etc." and "a.m."
// pass; "." is too short, "etc" has no end mark, and "et al." fails on its space. Characters from
// 0x80 up pass without a test of their class.
bool IsValidAbbreviation(const String& text) {
  if (text.size() < 2 || String(u"!.?").find(text.back()) == String::npos) return false;
  for (std::size_t i = 0; i + 1 < text.size(); ++i) {
    const char16_t c = text[i];
    if (std::iswalnum(c) || c == u'-' || c == u'.' || c == u'\'' || c >= 0x80) continue;
    return false;
  }
  return true;
}

// Defined here because the header only forward-declares TListBoxControl, and the unique_ptr needs
// the complete type to destroy it.
TAutocorrectOptionsForm::~TAutocorrectOptionsForm() = default;

// Ready_ is still false throughout, so filling the controls does not write back into the options.
// The order matters: visibility is set before Arrange, which asks which optional buttons are
// shown, and the list is filled before UpdateControls may select a row in it.
TAutocorrectOptionsForm::TAutocorrectOptionsForm(TAutocorrectLangOptions& options, int32_t language)
    : TStdDlgForm(AutocorrectOptionsSpec(language)), Options_(options), Language_(language) {
  SetHelpTopic(20150);
  platform::TForm& f = Form();
  PairList_ = std::make_unique<TListBoxControl>(ScaledListItemHeight());
  PairList_->Attach(f, "RplcLstBx");
  PairList_->List().OnDrawItem = [this](platform::TCanvas& canvas, int32_t index, const TRect& rect, bool selected) {
    // The painter can be asked for a row the option list does not have, such as when the two are
    // briefly out of step, so such a row is just filled with the window color.
    if (index < 0 || static_cast<std::size_t>(index) >= Options_.RplcTxt.size()) {
      canvas.FillRect(rect, ControlTheme().Window);
      return;
    }
    // Taken from the edits' current bounds at each draw, so the value column stays under the With
    // edit wherever Arrange put it.
    const int32_t offset = Form().ControlBounds("WithEdt").Left - Form().ControlBounds("RplcEdt").Left;
    DrawReplacementPair(canvas, rect, selected, Options_.GetPair(static_cast<std::size_t>(index)), offset);
  };
  f.SetHint("RplcCharBtn", kCharMapHint);
  f.SetHint("WithCharBtn", kCharMapHint);
  f.OnChange = [this](const std::string& name) {
    if (!Ready_) return;
    if (name == "RplcLstBx") PairListClicked();
    else ControlChange(name);
  };
  f.OnListKey = [this](const std::string&, platform::TListKey key) {
    // The keys first bring the list to the typed key; then they move in the list.
    const int32_t exact = Options_.FindExactKey(ReplaceText());
    const int32_t at = Form().Value("RplcLstBx");
    const int32_t count = static_cast<int32_t>(Options_.RplcTxt.size());
    if (count == 0) return;
    // If the typed key exists but another row is selected, the first key press goes to that pair.
    // For a typed key stored at row 12 with row 3 selected, the first press lands on 12 and the
    // next one moves on from there.
    const int32_t to = exact >= 0 && exact != at ? exact : ListKeyTarget(at, count, key);
    Form().SetValue("RplcLstBx", to);
  };
  // The button needs both conditions: the ordinals come from the settings, and the language is not
  // one of the fixed ones. Arrange leaves it out of its row when it is hidden.
  f.SetVisible("OrdinalBtn", options.OrdinalsFromSettings &&
                                 std::find(std::begin(kFixedOrdinalLanguages), std::end(kFixedOrdinalLanguages),
                                           options.Language) == std::end(kFixedOrdinalLanguages));
  f.SetVisible("MoreOptBtn", LanguageRulesOf(options.Language) != nullptr);
  Arrange();
  FillPairList();
  UpdateControls();
  Ready_ = true;
}

// Measures first, then places from top to bottom, with y as the running top of the next row.
// Widths come from the captions, so a longer text widens the dialog instead of being cut.
void TAutocorrectOptionsForm::Arrange() {
  platform::TForm& f = Form();
  TMeasuredLayout layout(f);
  const int32_t m = layout.Margin(), gap = layout.Gap(), h = layout.ButtonHeight();
  const int32_t row = std::max(h, layout.Height("AsYouTypeChkBx"));
  const int32_t sideWidth = layout.ButtonWidth({"CapSentExceptBtn", "RulesBtn", "OrdinalBtn", "ExtBtn", "OtherExBtn", "MoreOptBtn"});
  int32_t checkWidth = 0;
  // The spelling box is left out because it stands alone below the group with no button beside it;
  // its width counts towards contentWidth instead.
  for (const TFlagBox& box : kFlagBoxes)
    if (std::string(box.Name) != "SplchkChkBx") checkWidth = std::max(checkWidth, layout.Width(box.Name));
  int32_t quotesWidth = layout.Width("RplcQuotesChkBx");
  for (const char* radio : kQuoteRadios) quotesWidth += gap + layout.Width(radio);
  checkWidth = std::max(checkWidth, quotesWidth);
  const int32_t listButtons = layout.ButtonWidth({"AddBtn", "RplcBtn", "DelBtn", "LoadBtn", "SaveBtn", "RestoreBtn"});
  // The widest of three needs: a check box with its side button, the spelling box, and the
  // replacement group with room for the list and its button column.
  const int32_t contentWidth =
      std::max({checkWidth + gap + sideWidth, layout.Width("SplchkChkBx"), ScaleDesignPixels(300) + listButtons + 3 * gap});
  const int32_t sideLeft = m + contentWidth - sideWidth;
  int32_t y = m;
  // Each check box on its row; the button that edits its list at the right of the same row.
  auto checkRow = [&](const char* box, const char* button) {
    layout.Place(box, m, y + (row - layout.Height(box)) / 2, layout.Width(box));
    if (button) layout.Place(button, sideLeft, y, sideWidth, h);
    y += row + gap / 2;
  };
  checkRow("AsYouTypeChkBx", nullptr);
  checkRow("InitCapsChkBx", nullptr);
  checkRow("CapSentChkBx", "CapSentExceptBtn");
  checkRow("CapsLockChkBx", nullptr);
  checkRow("RmvSpacesChkBx", "RulesBtn");
  int32_t x = layout.Place("RplcQuotesChkBx", m, y + (row - layout.Height("RplcQuotesChkBx")) / 2, layout.Width("RplcQuotesChkBx")).Right;
  for (const char* radio : kQuoteRadios)
    x = layout.Place(radio, x + gap, y + (row - layout.Height(radio)) / 2, layout.Width(radio)).Right;
  y += row + gap / 2;
  checkRow("FmtUrlChkBx", "ExtBtn");
  checkRow("OrdinalChkBx", f.Visible("OrdinalBtn") ? "OrdinalBtn" : nullptr);
  checkRow("FractChkBx", nullptr);
  checkRow("NumberingChkBx", nullptr);
  checkRow("HRChkBx", f.Visible("MoreOptBtn") ? "MoreOptBtn" : nullptr);
  checkRow("RplcChkBx", "OtherExBtn");

  // The replacement group: its children are placed inside the group box.
  const int32_t groupTop = y;
  const int32_t inner = m, top = layout.Height("RplcLbl") + gap;
  const int32_t editsWidth = contentWidth - 2 * inner - gap - listButtons;
  // Integer division can lose a pixel, which the With side takes up. With editsWidth 300 and gap
  // 7, half is 146 and the With column gets 300 - 146 - 7 = 147.
  const int32_t half = (editsWidth - gap) / 2;
  layout.Place("RplcLbl", inner, top, half);
  layout.Place("WithLbl", inner + half + gap, top, editsWidth - half - gap);
  const int32_t editTop = top + layout.Height("RplcLbl") + layout.LabelGap();
  // Each edit takes half the list's width, its character-map button included.
  const int32_t charButton = layout.EditHeight() + ScaleDesignPixels(6);  // a square icon button
  layout.Place("RplcEdt", inner, editTop, half - charButton, layout.EditHeight());
  layout.Place("RplcCharBtn", inner + half - charButton, editTop, charButton, layout.EditHeight());
  layout.Place("WithEdt", inner + half + gap, editTop, editsWidth - half - gap - charButton, layout.EditHeight());
  layout.Place("WithCharBtn", inner + editsWidth - charButton, editTop, charButton, layout.EditHeight());
  const int32_t listTop = editTop + layout.EditHeight() + gap;
  const int32_t listHeight = 6 * h + 5 * gap;
  layout.Place("RplcLstBx", inner, listTop, editsWidth, listHeight);
  // The first three buttons start level with the edits, and the last three end at the bottom of
  // the list. With h 24, gap 6, editTop 40 and an edit height of 20, the list runs from 66 to 240;
  // the lower buttons start at 156, 186 and 216, and the last ends at 240.
  int32_t by = editTop;
  for (const char* button : {"AddBtn", "RplcBtn", "DelBtn"}) by = layout.Place(button, inner + editsWidth + gap, by, listButtons, h).Bottom + gap;
  by = std::max(by + gap, listTop + listHeight - 3 * h - 2 * gap);
  for (const char* button : {"LoadBtn", "SaveBtn", "RestoreBtn"}) by = layout.Place(button, inner + editsWidth + gap, by, listButtons, h).Bottom + gap;
  const int32_t groupHeight = listTop + listHeight + inner;
  layout.Place("RplcGrpBx", m, groupTop, contentWidth, groupHeight);
  y = groupTop + groupHeight + gap;
  layout.Place("SplchkChkBx", m, y, layout.Width("SplchkChkBx"));
  y += row + gap;
  // The extra h + m below the last row is the room for the standard buttons made next.
  f.SetClientSize({contentWidth + 2 * m, y + h + m});
  DlgButtons().CreateButtons();
}

String TAutocorrectOptionsForm::ReplaceText() const { return platform::Utf8ToUtf16(Form().Text("RplcEdt")); }
String TAutocorrectOptionsForm::WithText() const { return platform::Utf8ToUtf16(Form().Text("WithEdt")); }

// Rebuilds all rows and clears the selection, since an old index may now mean another pair;
// callers select again afterwards. The previous Ready_ is restored rather than set to true, so
// that a call from the constructor does not turn notifications on early.
void TAutocorrectOptionsForm::FillPairList() {
  std::vector<std::string> items;
  items.reserve(Options_.RplcTxt.size());
  for (std::size_t i = 0; i < Options_.RplcTxt.size(); ++i) items.push_back(PairItemText(Options_.GetPair(i)));
  const bool ready = Ready_;
  Ready_ = false;
  Form().SetItems("RplcLstBx", items);
  Form().SetValue("RplcLstBx", -1);
  Ready_ = ready;
}

// Reads the stored state, not the boxes, so a caller that changed a box must store it first, as
// ControlChange does. It may run while notifications are already muted, hence the saved Ready_.
void TAutocorrectOptionsForm::UpdateControls() {
  platform::TForm& f = Form();
  const bool ready = Ready_;
  Ready_ = false;
  const uint16_t flags = AutocorrectFlags();
  for (const TFlagBox& box : kFlagBoxes) f.SetValue(box.Name, (flags & box.Bit) ? 1 : 0);
  f.SetEnabled("CapSentExceptBtn", (flags & AcFlag::CapitalizeSentences) != 0);
  f.SetEnabled("RulesBtn", (flags & AcFlag::SmartSpaces) != 0);
  f.SetValue("RplcQuotesChkBx", Options_.AllowQuotes ? 1 : 0);
  for (int i = 0; i < 4; ++i) {
    f.SetValue(kQuoteRadios[i], Options_.Quotes == i ? 1 : 0);
    f.SetEnabled(kQuoteRadios[i], Options_.AllowQuotes);
  }
  f.SetEnabled("OrdinalChkBx", !Options_.Ordinals.empty());

  const String key = ReplaceText(), value = WithText();
  const bool clean = !HasControlCharacter(key) && !HasControlCharacter(value);
  const int32_t found = key.empty() ? -1 : Options_.FindKey(key);
  // Add and Replace exclude each other: Add needs a key that FindKey does not find, Replace one
  // that it does. With "teh" stored as "the", typing "teh" and "the" enables neither; changing the
  // value to "then" enables Replace.
  f.SetEnabled("AddBtn", clean && !key.empty() && found < 0);
  const bool sameEntry = found >= 0 && std::find(Options_.RplcTxt.begin(), Options_.RplcTxt.end(), EntryOf(key, value)) != Options_.RplcTxt.end();
  f.SetEnabled("RplcBtn", clean && found >= 0 && !sameEntry);
  f.SetEnabled("DelBtn", f.Value("RplcLstBx") >= 0);
  // Skipped after a choice in the list. Otherwise choosing a later key could jump back to an
  // earlier one that begins the same way, for instance from "Teh" to "teh".
  if (!ListClick_) FollowTypedText();
  Ready_ = ready;
}

// The list follows the edits: a value typed with no key finds the pair whose value is most
// alike (to find the key of a known value); else the first key beginning with the typed key.
void TAutocorrectOptionsForm::FollowTypedText() {
  const String key = ReplaceText(), value = WithText();
  int32_t select = -1;
  if (WithTyped_ && key.empty()) {
    if (value.empty()) return;
    // Starting at 0 with a strict comparison means that at least one character must match and that
    // the first of equal matches wins. For the typed value "the", the values "to", "then" and
    // "they" share 1, 3 and 3, so "then" is selected.
    std::size_t best = 0;
    for (std::size_t i = 0; i < Options_.RplcTxt.size(); ++i) {
      const std::size_t shared = SharedLeadLength(Options_.GetPair(i).Value, value);
      if (shared > best) best = shared, select = static_cast<int32_t>(i);
    }
  } else if (!key.empty()) {
    // A pair matches when the whole typed key is shared: "te" finds "teh". The empty key is kept
    // out by the condition above, since it would match the first pair.
    for (std::size_t i = 0; i < Options_.RplcTxt.size(); ++i)
      if (SharedLeadLength(Options_.GetPair(i).Key, key) == key.size()) {
        select = static_cast<int32_t>(i);
        break;
      }
  }
  // With no match the list keeps the selection it had.
  if (select < 0) return;
  // Relies on UpdateControls having cleared Ready_. A notification let through here would run
  // PairListClicked and overwrite what the user is typing.
  Form().SetValue("RplcLstBx", select);
  // UpdateControls set this button before the selection moved, so it has to be enabled again here.
  Form().SetEnabled("DelBtn", true);
}

void TAutocorrectOptionsForm::ControlChange(const std::string& name) {
  platform::TForm& f = Form();
  // Remembers that a value is being typed with no key, which makes FollowTypedText search the
  // values. Typing in the Replace edit switches the search back to keys.
  if (name == "WithEdt") WithTyped_ = ReplaceText().empty();
  if (name == "RplcEdt") WithTyped_ = false;
  // The word is built anew: bits in KeptByDialog survive, and the others come from the boxes. A
  // bit that is in neither that mask nor kFlagBoxes is cleared on the next change.
  uint16_t flags = AutocorrectFlags() & AcFlag::KeptByDialog;
  for (const TFlagBox& box : kFlagBoxes)
    if (f.Value(box.Name) == 1) flags |= box.Bit;
  SetAutocorrectFlags(flags);
  Options_.AllowQuotes = f.Value("RplcQuotesChkBx") == 1;
  // If no radio button is checked, the stored quote style stays as it was.
  for (int i = 0; i < 4; ++i)
    if (f.Value(kQuoteRadios[i]) == 1) Options_.Quotes = static_cast<uint8_t>(i);
  UpdateControls();
}

void TAutocorrectOptionsForm::PairListClicked() {
  platform::TForm& f = Form();
  const int32_t index = f.Value("RplcLstBx");
  const bool chosen = index >= 0 && static_cast<std::size_t>(index) < Options_.RplcTxt.size();
  // Without a valid selection the pair is empty, so both edits are cleared. DeletePair uses this
  // when the last pair has gone.
  const TReplacePair pair = chosen ? Options_.GetPair(static_cast<std::size_t>(index)) : TReplacePair{};
  ListClick_ = true;
  // Setting the two edits would otherwise run ControlChange between them, with the new key beside
  // the old value.
  Ready_ = false;
  f.SetText("RplcEdt", platform::Utf16ToUtf8(pair.Key));
  f.SetText("WithEdt", platform::Utf16ToUtf8(pair.Value));
  WithTyped_ = false;
  UpdateControls();
  Ready_ = true;
  ListClick_ = false;
  f.FocusControl("RplcEdt");
}

// The button's enabled state carries the checks made in UpdateControls: a key that is not empty,
// not yet known, and no control characters in either text.
void TAutocorrectOptionsForm::AddPair() {
  if (!Form().Enabled("AddBtn")) return;
  const String key = ReplaceText();
  Options_.SetPair(key, WithText());
  FillPairList();
  // The new pair is looked up by its key because its place in the list is not known beforehand.
  Form().SetValue("RplcLstBx", Options_.FindExactKey(key));
  UpdateControls();
}

void TAutocorrectOptionsForm::ReplacePair() {
  if (!Form().Enabled("RplcBtn")) return;
  // The index is valid because the button is enabled only when FindKey found the key. The key is
  // then taken as stored, which may be spelled otherwise than the typed one, so that SetPair
  // changes that pair.
  const int32_t index = Options_.FindKey(ReplaceText());
  const String key = Options_.GetPair(static_cast<std::size_t>(index)).Key;
  Options_.SetPair(key, WithText());
  FillPairList();
  Form().SetValue("RplcLstBx", Options_.FindExactKey(key));
  UpdateControls();
}

void TAutocorrectOptionsForm::DeletePair() {
  const int32_t index = Form().Value("RplcLstBx");
  if (index < 0 || static_cast<std::size_t>(index) >= Options_.RplcTxt.size()) return;
  Options_.DeletePair(static_cast<std::size_t>(index));
  FillPairList();
  // Selects the pair that moved into the deleted row, or the new last one. Deleting row 4 of five
  // pairs selects row 3; deleting row 1 selects row 1 again, which held row 2 before.
  if (!Options_.RplcTxt.empty()) Form().SetValue("RplcLstBx", std::min<int32_t>(index, static_cast<int32_t>(Options_.RplcTxt.size()) - 1));
  PairListClicked();
}

void TAutocorrectOptionsForm::LoadPairs() {
  const String file = ChooseListFile(false, {});
  if (file.empty()) return;
  std::vector<String> lines;
  // A file that cannot be read leaves the present pairs untouched.
  if (!ReadListFile(file, lines)) {
    ShowErrorFmtW("Cannot open file \"%s\".", file);
    return;
  }
  // Stored lists write a leading or trailing space as "^s^".
  for (String& line : lines)
    for (std::size_t at = line.find(u"^s^"); at != String::npos; at = line.find(u"^s^", at + 1)) line.replace(at, 3, u" ");
  // The loaded lines take the place of the whole list; nothing is merged with the pairs already
  // there.
  Options_.ReplaceAllPairs(std::move(lines));
  FillPairList();
  UpdateControls();
}

void TAutocorrectOptionsForm::SavePairs() {
  const String file = ChooseListFile(true, "AutoCorrect Options: " + platform::Utf16ToUtf8(GetLanguageName(Language_)));
  if (!file.empty() && !WriteListFile(file, Options_.RplcTxt)) ShowErrorFmtW("Cannot create file \"%s\".", file);
}

void TAutocorrectOptionsForm::RestoreDefaultPairs() {
  if (MessageDlg("Do you want to restore the default \"Replace With\" pairs?", TMsgDlgType::Confirm,
                 MsgDlgButtons::Yes | MsgDlgButtons::No) != ModalResult::Yes)
    return;
  // The built-in list is chosen by the language identifier of the options, while Language_ serves
  // for captions. Cancelling the dialog still brings the user's pairs back.
  Options_.ReplaceAllPairs(LoadBuiltInList(TBuiltInList::Replacements, Options_.Language));
  FillPairList();
  UpdateControls();
}

// Chooses the list, texts and entry check by the button's name, then lets the list editor work on
// the list through a pointer. The last branch stands for the ordinals, as ControlClick passes on
// just these four names.
void TAutocorrectOptionsForm::EditExceptionList(const std::string& button) {
  TStrListEditRequest request;
  request.Caption = "AutoCorrect Exceptions";
  request.HelpTopic = 20150;
  if (button == "CapSentExceptBtn") {
    request.List = &Options_.CapSentEx;
    request.Label = "Do&n't capitalize after:";
    request.EntryCheck = IsValidAbbreviation;
  } else if (button == "ExtBtn") {
    request.List = &GetOptionsHolder().Autocorrect.FileExts;
    request.Caption = "Supported File Extensions";
    request.Label = "File e&xtensions:";
    request.EntryCheck = IsValidFileExtension;
  } else if (button == "OtherExBtn") {
    request.List = &Options_.OtherEx;
    request.Label = "Do&n't correct:";
  } else {
    request.List = &Options_.Ordinals;
    request.Caption = "AutoCorrect Ordinals";
    request.Label = "&Superscript ordinals terminated with:";
    request.HelpTopic = 20200;
  }
  if (!ExecuteStrListEditDialog(request)) return;
  // The file extensions keep the order the user gave them; the other lists are sorted ignoring
  // case.
  if (request.List != &GetOptionsHolder().Autocorrect.FileExts) TAutocorrectLangOptions::SortCaseInsensitive(*request.List);
  // This sort may not be the order that the sorted mark promises, so the mark is taken back.
  if (request.List == &Options_.Ordinals) Options_.OrdinalsSorted = false;
  ++Options_.Revision;
  UpdateControls();
}

// Dispatches by control name, so a button renamed in AutocorrectOptionsSpec must be renamed here
// as well. The additional options go into Options_.Flags, which is separate from the word returned
// by AutocorrectFlags.
void TAutocorrectOptionsForm::ControlClick(const std::string& name) {
  if (name == "AddBtn") AddPair();
  else if (name == "RplcBtn") ReplacePair();
  else if (name == "DelBtn") DeletePair();
  else if (name == "LoadBtn") LoadPairs();
  else if (name == "SaveBtn") SavePairs();
  else if (name == "RestoreBtn") RestoreDefaultPairs();
  else if (name == "CapSentExceptBtn" || name == "OtherExBtn" || name == "OrdinalBtn" || name == "ExtBtn") EditExceptionList(name);
  else if (name == "RulesBtn") EditSmartSpaceRules(Options_);
  else if (name == "RplcCharBtn" || name == "WithCharBtn") InsertPickedCharacter(name == "RplcCharBtn" ? "RplcEdt" : "WithEdt");
  else if (name == "MoreOptBtn") {
    if (const TLanguageRules* rules = LanguageRulesOf(Options_.Language))
      EditLangSpecificFlags("AutoCorrect - Additional Options", rules->Names, Options_.Flags);
  }
}

void TAutocorrectOptionsForm::InsertPickedCharacter(const std::string& edit) {
  // One UTF-16 unit is picked and inserted; if the picker is left without a choice, the edit and
  // the focus stay as they are.
  const std::optional<char16_t> picked = PickAutocorrectCharacter();
  if (!picked) return;
  Form().FocusControl(edit);
  // The picked character takes the place of the edit's selection, as typing it would.
  Form().InsertText(edit, platform::Utf16ToUtf8(String(1, *picked)));
}

// The base class runs first and settles the modal result, which is why a "No" can take it back:
// setting it to None keeps the dialog open. An enabled Add button is the sign of a pending pair,
// such as "teh" typed with "the" but not added.
void TAutocorrectOptionsForm::ButtonClick(const TDlgButton* button, TDlgButtonKind kind) {
  TStdDlgForm::ButtonClick(button, kind);
  if (kind != TDlgButtonKind::OK || !Form().Enabled("AddBtn")) return;
  // A pair typed but not added is most likely meant to be in the list.
  if (MessageDlgFmtW("Are you sure that you want close this dialog without adding \"%s\" to the list?", ReplaceText(),
                     TMsgDlgType::Confirm, MsgDlgButtons::Yes | MsgDlgButtons::No) != ModalResult::Yes) {
    SetModalResult(platform::FormResult::None);
    Form().FocusControl("WithEdt");
  }
}

bool ShowAutocorrectOptions(int32_t language, const String& word) {
  TAutocorrectLangOptions& options = AutocorrectOptionsFor(language);
  // The dialog changes the live options as the user works; Cancel puts them all back.
  const TAutocorrectLangOptions saved = options;
  // The flags word and the file extensions live outside the language's options, so they need
  // copies of their own.
  const uint16_t savedFlags = AutocorrectFlags();
  const std::vector<String> savedExtensions = GetOptionsHolder().Autocorrect.FileExts;
  TAutocorrectOptionsForm form(options, language);
  if (!word.empty()) {
    form.Form().SetText("RplcEdt", platform::Utf16ToUtf8(word));
    // Called directly so that the buttons and the list selection match the word before the dialog
    // is shown.
    form.UpdateControls();
    form.Form().FocusControl("WithEdt");
  }
  if (form.ShowModal() == platform::FormResult::OK) {
    ++options.Revision;  // the spelling checkers rebuild their copies of the lists
    return true;
  }
  const uint32_t revision = options.Revision;
  options = saved;
  // The counter must not return to its old value, or code that compares revisions would miss the
  // change back. Saved at 5 and raised to 7 by two list edits, it becomes 8 after Cancel.
  options.Revision = std::max(revision, saved.Revision) + 1;
  options.ReplacementsChanged = true;
  SetAutocorrectFlags(savedFlags);
  GetOptionsHolder().Autocorrect.FileExts = savedExtensions;
  return false;
}

// Rule i owns bit i, so the order of ruleNames fixes the meaning of the bits. With three rules and
// flags 5, boxes 0 and 2 start checked; unchecking box 0 and pressing OK leaves 4. Bits beyond the
// last rule are kept.
bool EditLangSpecificFlags(const std::string& caption, const std::vector<String>& ruleNames, int32_t& flags) {
  platform::TFormSpec spec;
  spec.Name = "LangSpecificFlagsForm";
  spec.Caption = caption;
  std::vector<std::string> names;
  for (std::size_t i = 0; i < ruleNames.size(); ++i) {
    names.push_back("Rule" + std::to_string(i) + "ChkBx");
    spec.Controls.push_back(platform::FormControl(names.back().c_str(), TControlKind::CheckBox, "", {}));
    spec.Controls.back().Caption = platform::Utf16ToUtf8(ruleNames[i]);
  }
  TStdDlgForm form(spec);
  TMeasuredLayout layout(form.Form());
  const int32_t m = layout.Margin(), gap = layout.Gap();
  // All boxes share the width of the longest caption, with 220 design pixels as the minimum.
  int32_t width = ScaleDesignPixels(220), y = m;
  for (const std::string& name : names) width = std::max(width, layout.Width(name));
  for (std::size_t i = 0; i < names.size(); ++i) {
    y = layout.Place(names[i], m, y, width).Bottom + gap;
    form.Form().SetValue(names[i], (flags >> i) & 1);
  }
  form.Form().SetClientSize({width + 2 * m, y + layout.ButtonHeight() + m});
  form.DlgButtons().CreateButtons();
  // The flags are written after OK alone, so any other way of closing leaves them unchanged.
  if (form.ShowModal() != platform::FormResult::OK) return false;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (form.Form().Value(names[i]) == 1) flags |= 1 << i;
    else flags &= ~(1 << i);
  }
  return true;
}

}  // namespace qlx

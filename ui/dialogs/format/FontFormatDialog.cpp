/*
 * Builds and runs a modal editor for one character format. The form keeps a working copy of the
 * format, and its handlers follow one cycle: a control event changes the copy, then UpdateControls
 * writes the copy back to the controls and repaints the sample. A flag raised during that refresh
 * makes the handlers ignore events which the refresh itself causes. The typed font name is held
 * beside the copy, because a name may not yet match a known face; validation resolves it before
 * the format is copied, made the default or accepted. The caller's format changes only after OK.
 */
#include "ui/dialogs/format/FontFormatDialog.h"

#include "engine/model/document/Doc.h"
#include "engine/model/fonts/FontRegistry.h"
#include "engine/operations/formatting/FormattingOperations.h"
#include "engine/operations/undo/OperationDispatcher.h"
#include "engine/operations/text/TextBoundaries.h"
#include "engine/writers/plaintext/PlainTextDocSource.h"
#include "foundation/colors/ControlTheme.h"
#include "foundation/pictures/DrawingPrimitives.h"
#include "foundation/forms/MessageDialogs.h"
#include "foundation/settings/OptionRecords.h"
#include "foundation/controls/RichTextFonts.h"
#include "foundation/units/Scaling.h"
#include "foundation/interface/UiCommandTexts.h"
#include "platform/Canvas.h"
#include "platform/Fonts.h"
#include "platform/PopupMenu.h"
#include "platform/Surface.h"
#include "platform/Unicode.h"
#include "ui/dialogs/format/TemplateDefaults.h"
#include "ui/commands/CommandManager.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>

namespace qlx {

namespace {

using platform::TControlKind;
using platform::TControlSpec;

// Color values as the format stores them. CheckBoxClick swaps white and automatic when emboss or
// engrave is switched on or off.
constexpr int32_t kFontDlgWhite = 0xFFFFFF;
constexpr int32_t kFontDlgAuto = int32_t(kColorAuto);

// The underline kinds in the order the box lists them.
constexpr std::array<int32_t, 18> kFontDlgUnderlineOrder = {0, 2, 1, 3, 6, 4, 20, 7, 23, 39, 55, 9, 25, 10, 26, 11, 27, 43};

// The check boxes: the property each edits and the value "checked" stands for.
struct TFontDlgCheck {
  // The control's name in the form, and the key by which FindFontDlgCheck maps a click back to its
  // row.
  const char* Name;
  const char* Caption;
  TCharProp Prop;
  // Superscript and subscript share the Script property and differ only here, 1 against 2, so
  // storing one replaces the other.
  int32_t Checked;
};
// The order of the rows also sets the layout: FontFormatFormSpec fills the page column by column,
// four boxes to a column. Inserting a row moves the boxes after it.
constexpr std::array<TFontDlgCheck, 12> kFontDlgChecks = {{
    {"BChkBx", "&Bold", TCharProp::Bold, 1},
    {"IChkBx", "&Italic", TCharProp::Italic, 1},
    {"StrikeChkBx", "St&rikeout", TCharProp::Strike, 1},
    {"DblStrikeChkBx", "Db&l. strikeout", TCharProp::DoubleStrike, 1},
    {"SupChkBx", "Su&perscript", TCharProp::Script, 1},
    {"SubChkBx", "Subscrip&t", TCharProp::Script, 2},
    {"SmallCapsChkBx", "&Small caps", TCharProp::SmallCaps, 1},
    {"AllCapsChkBx", "&All caps", TCharProp::AllCaps, 1},
    {"ShadChkBx", "Shado&w", TCharProp::Shadow, 1},
    {"OutlChkBx", "&Outline", TCharProp::Outline, 1},
    {"EmbossChkBx", "&Emboss", TCharProp::Emboss, 1},
    {"EngraveChkBx", "En&grave", TCharProp::Engrave, 1},
}};

// Returns null for a name outside the table, which ControlClick uses to tell these check boxes
// from other controls. The pointer refers to the constant table and stays valid.
const TFontDlgCheck* FindFontDlgCheck(const std::string& name) {
  for (const TFontDlgCheck& c : kFontDlgChecks)
    if (name == c.Name) return &c;
  return nullptr;
}

// The property each value control edits (what "Clear" undefines).
TCharProp FontDlgControlProp(const std::string& name) {
  // An edit and its list share one property, so clearing either has the same effect.
  if (name == "FontEdt" || name == "FontLstBx") return TCharProp::Font;
  if (name == "FontSizeEdt" || name == "FontSizeLstBx") return TCharProp::Size;
  if (name == "ColorCmbBx") return TCharProp::Color;
  if (name == "HiliteCmbBx") return TCharProp::Highlight;
  if (name == "UStyleCmbBx") return TCharProp::Underline;
  if (name == "UColorCmbBx") return TCharProp::UnderlineColor;
  if (name == "CharScaleUpDnEdt") return TCharProp::HScale;
  if (name == "IntervalTypeCmbBx" || name == "IntervalValUpDnEdt") return TCharProp::Spacing;
  if (name == "LocatTypeCmbBx" || name == "LocatValUpDnEdt") return TCharProp::Offset;
  // The fallthrough is meant for "KernEdt", but an unlisted name lands here as well. A new control
  // with a "Clear" menu therefore needs its own line above, or clearing it would undefine the
  // kerning.
  return TCharProp::Kerning;
}

// Kinds 0 and 2 have fixed captions. The others take their text from the shared table, cut at the
// last " underline" and capitalized, so "double underline" would be listed as "Double". A kind
// missing from the table is shown as its number.
std::string UnderlineKindCaption(int32_t kind) {
  if (kind == 0) return "(None)";
  if (kind == 2) return "Words only";
  for (size_t i = 0; i < UnderlineKinds.size(); ++i) {
    if (UnderlineKinds[i] != kind) continue;
    std::string text(UnderlineKindTexts[i]);
    if (const size_t tail = text.rfind(" underline"); tail != std::string::npos) text.erase(tail);
    if (!text.empty()) text[0] = char(std::toupper(static_cast<unsigned char>(text[0])));
    return text;
  }
  return std::to_string(kind);
}

// Sizes are kept in half-points: 24 gives "12" and 21 gives "10.5".
std::string FontSizeItemText(int32_t halfPoints) {
  return halfPoints % 2 == 0 ? std::to_string(halfPoints / 2) : std::to_string(halfPoints / 2) + ".5";
}

// Describes the form as data. Control names are the keys used by the handlers, so renaming one
// here means renaming it there too. The rows of the font, size and underline lists keep the order
// of their sources, because ControlChange uses a row number as an index into those same sequences.
platform::TFormSpec FontFormatFormSpec(const std::vector<String>& fonts, const std::vector<int32_t>& sizes) {
  platform::TFormSpec spec;
  spec.Name = "FontFormatForm";
  spec.Caption = "Font Format";
  spec.ClientSize = {440, 420};
  auto add = [&spec](TControlSpec c) { spec.Controls.push_back(std::move(c)); };
  add({.Name = "Pages", .Kind = TControlKind::PageControl, .Bounds = {8, 8, 432, 298}});
  add({.Name = "FontPage", .Kind = TControlKind::Page, .Caption = "Font", .Parent = "Pages"});
  std::vector<std::string> fontItems, sizeItems, underlines;
  for (const String& f : fonts) fontItems.push_back(platform::Utf16ToUtf8(f));
  for (const int32_t s : sizes) sizeItems.push_back(FontSizeItemText(s));
  for (const int32_t k : kFontDlgUnderlineOrder) underlines.push_back(UnderlineKindCaption(k));
  add({.Name = "FontLbl", .Kind = TControlKind::Label, .Caption = "&Font:", .Parent = "FontPage", .Bounds = {8, 6, 200, 20}});
  // ListKeys goes with the form's OnListKey handler, which passes the keys typed in this edit to
  // MoveFontList.
  add({.Name = "FontEdt", .Kind = TControlKind::Edit, .Parent = "FontPage", .Bounds = {8, 22, 200, 43}, .ListKeys = true});
  add({.Name = "FontLstBx", .Kind = TControlKind::ListBox, .Items = fontItems, .Parent = "FontPage", .Bounds = {8, 46, 200, 150}});
  add({.Name = "FontSizeLbl", .Kind = TControlKind::Label, .Caption = "Si&ze:", .Parent = "FontPage", .Bounds = {208, 6, 276, 20}});
  add({.Name = "FontSizeEdt", .Kind = TControlKind::Edit, .Parent = "FontPage", .Bounds = {208, 22, 276, 43}});
  add({.Name = "FontSizeLstBx", .Kind = TControlKind::ListBox, .Items = sizeItems, .Parent = "FontPage", .Bounds = {208, 46, 276, 150}});
  add({.Name = "ColorLbl", .Kind = TControlKind::Label, .Caption = "Fo&nt color:", .Parent = "FontPage", .Bounds = {286, 6, 412, 20}});
  add({.Name = "ColorCmbBx", .Kind = TControlKind::Custom, .Parent = "FontPage", .Bounds = {286, 22, 412, 43}});
  add({.Name = "HiliteLbl", .Kind = TControlKind::Label, .Caption = "&Highlight:", .Parent = "FontPage", .Bounds = {286, 48, 412, 62}});
  add({.Name = "HiliteCmbBx", .Kind = TControlKind::Custom, .Parent = "FontPage", .Bounds = {286, 64, 412, 85}});
  add({.Name = "UStyleLbl", .Kind = TControlKind::Label, .Caption = "&Underline style:", .Parent = "FontPage", .Bounds = {286, 90, 412, 104}});
  add({.Name = "UStyleCmbBx", .Kind = TControlKind::ComboBox, .Items = underlines, .Parent = "FontPage", .Bounds = {286, 106, 412, 127}});
  add({.Name = "UColorLbl", .Kind = TControlKind::Label, .Caption = "Underline &color:", .Parent = "FontPage", .Bounds = {286, 132, 412, 146}});
  add({.Name = "UColorCmbBx", .Kind = TControlKind::Custom, .Parent = "FontPage", .Bounds = {286, 148, 412, 169}});
  // Four rows of effects under the lists; the page is tall enough for the last row with its
  // tab strip above it.
  for (size_t i = 0; i < kFontDlgChecks.size(); ++i) {
    // Entry 5, "SubChkBx", falls in column 1, row 1, which puts its left edge at 8 + 136 = 144 and
    // its top at 178 + 21 = 199.
    const int32_t column = int32_t(i / 4), row = int32_t(i % 4);
    const int32_t left = 8 + column * 136, top = 178 + row * 21;
    add({.Name = kFontDlgChecks[i].Name, .Kind = TControlKind::CheckBox, .Caption = kFontDlgChecks[i].Caption,
         .Parent = "FontPage", .Bounds = {left, top, left + 130, top + 19}});
  }
  add({.Name = "SpacingPage", .Kind = TControlKind::Page, .Caption = "Spacing", .Parent = "Pages"});
  add({.Name = "ScaleLbl", .Kind = TControlKind::Label, .Caption = "S&cale:", .Parent = "SpacingPage", .Bounds = {8, 14, 96, 28}});
  add({.Name = "CharScaleUpDnEdt", .Kind = TControlKind::Edit, .Parent = "SpacingPage", .Bounds = {100, 10, 190, 31}});
  add({.Name = "IntervalLbl", .Kind = TControlKind::Label, .Caption = "&Spacing:", .Parent = "SpacingPage", .Bounds = {8, 46, 96, 60}});
  // The row numbers have a meaning: 0 is no shift, 1 a positive value and 2 a negative one.
  // SpacingWithSign and the sign choice in UpdateControls rely on this order, as they do for the
  // location box.
  add({.Name = "IntervalTypeCmbBx", .Kind = TControlKind::ComboBox, .Items = {"Normal", "Expanded", "Compressed"},
       .Parent = "SpacingPage", .Bounds = {100, 42, 210, 63}});
  add({.Name = "IntervalValLbl", .Kind = TControlKind::Label, .Caption = "&by", .Parent = "SpacingPage", .Bounds = {218, 46, 240, 60}});
  add({.Name = "IntervalValUpDnEdt", .Kind = TControlKind::Edit, .Parent = "SpacingPage", .Bounds = {244, 42, 340, 63}});
  add({.Name = "LocatLbl", .Kind = TControlKind::Label, .Caption = "&Location:", .Parent = "SpacingPage", .Bounds = {8, 78, 96, 92}});
  add({.Name = "LocatTypeCmbBx", .Kind = TControlKind::ComboBox, .Items = {"Normal", "Upper", "Lower"},
       .Parent = "SpacingPage", .Bounds = {100, 74, 210, 95}});
  add({.Name = "LocatValLbl", .Kind = TControlKind::Label, .Caption = "b&y", .Parent = "SpacingPage", .Bounds = {218, 78, 240, 92}});
  add({.Name = "LocatValUpDnEdt", .Kind = TControlKind::Edit, .Parent = "SpacingPage", .Bounds = {244, 74, 340, 95}});
  add({.Name = "KernChkBx", .Kind = TControlKind::CheckBox, .Caption = "&Kerning:", .Parent = "SpacingPage", .Bounds = {8, 108, 96, 127}});
  add({.Name = "KernEdt", .Kind = TControlKind::Edit, .Parent = "SpacingPage", .Bounds = {100, 106, 190, 127}});
  add({.Name = "KernLbl", .Kind = TControlKind::Label, .Caption = "&points and greater", .Parent = "SpacingPage", .Bounds = {198, 110, 340, 124}});
  // The preview and the buttons name no parent page, and they lie below the page control's bottom
  // edge at 298, so they serve both pages.
  add({.Name = "PreviewLbl", .Kind = TControlKind::Label, .Caption = "Preview", .Bounds = {30, 304, 200, 318}});
  add({.Name = "PreviewImg", .Kind = TControlKind::Custom, .Bounds = {30, 320, 410, 386}});
  add({.Name = "DefBtn", .Kind = TControlKind::Button, .Caption = "&Default...", .Bounds = {8, 390, 84, 412}});
  add({.Name = "CopyBtn", .Kind = TControlKind::Button, .Caption = "Copy", .Bounds = {90, 390, 146, 412}});
  add({.Name = "PasteBtn", .Kind = TControlKind::Button, .Caption = "Paste", .Bounds = {152, 390, 208, 412}});
  return spec;
}

// Without a font manager the list is empty; the dialog still opens, with no faces to choose from.
std::vector<TFontListItem> FontDlgFontList() {
  std::vector<TFontListItem> list;
  if (TFontManager* fonts = GetFontManager()) fonts->FillFontList(list);
  return list;
}

std::vector<String> FontDlgFontNames(const std::vector<TFontListItem>& list) {
  std::vector<String> names;
  for (const TFontListItem& item : list) names.push_back(item.Name);
  return names;
}

// The face's name; a format without a face of its own is shown with the default face.
String FontDlgNameOf(int32_t handle) {
  // An undefined font gives an empty name, which UpdateControls shows as a blank edit with no list
  // row selected.
  if (handle == kUndefined32) return {};
  TFontManager* fonts = GetFontManager();
  if (!fonts) return {};
  return fonts->FontOrDefault(handle).Name;
}

// Ignores case for ASCII letters only; other characters must match exactly. The test against 128
// also keeps the argument of tolower within the range that function accepts.
bool FontDlgSameName(StringView a, StringView b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    const char16_t x = a[i] < 128 ? char16_t(std::tolower(int(a[i]))) : a[i];
    const char16_t y = b[i] < 128 ? char16_t(std::tolower(int(b[i]))) : b[i];
    if (x != y) return false;
  }
  return true;
}

// Strips plain spaces at both ends, leaving those inside. Text made of spaces alone becomes empty,
// which lets PaintPreview move on to its next source.
String TrimSampleBlanks(String text) {
  const size_t first = text.find_first_not_of(u' ');
  if (first == String::npos) return {};
  const size_t last = text.find_last_not_of(u' ');
  return text.substr(first, last - first + 1);
}

// The active document's first selected range, when something is selected.
String SelectionSampleText() {
  TDoc* doc = GetCommandTargetDoc();
  if (!doc || doc->Selection().GetCount() == 0) return {};
  const TDocRange& range = doc->Selection().GetRange(0);
  // A bare caret counts as no selection.
  if (ComparePos(range.Start, range.End) == 0) return {};
  // The range's start may lie after its end, so a copy is put in order before the text is read.
  // The document's own selection is not altered.
  TDocRange ordered = range;
  if (ComparePos(ordered.Start, ordered.End) > 0) std::swap(ordered.Start, ordered.End);
  return GetRangeText(*doc, ordered, 0);
}

// Applies the choice of a type box to an amount. Choice 0 drops the amount; the others keep its
// size and set its sign, so -20 with choice 1 becomes 20 and 20 with choice 2 becomes -20.
int32_t SpacingWithSign(int32_t value, int choice) {
  if (choice == 0) return 0;
  return choice == 2 ? -std::abs(value) : std::abs(value);
}

}  // namespace

// One string shared by the whole program, handed out by reference so that a caller can fill it and
// the dialog can empty it.
String& FontDialogPreviewText() {
  static String text;
  return text;
}

int32_t& TFontFormatForm::RememberedPage() {
  static int32_t page = 0;
  return page;
}

// The sample text is cleared before the result is tested, so a cancelled dialog does not leave it
// for the next one. The remembered page, in contrast, changes only on OK. The language is reset
// because the dialog has no control for it and the caller's value would otherwise come back as if
// it had been chosen.
bool ExecuteFontFormatDialog(TCharFormat& format, int32_t flags, uint32_t helpContext) {
  TFontFormatForm form(format, flags, helpContext);
  const bool ok = form.ShowModal() == platform::FormResult::OK;
  FontDialogPreviewText().clear();
  if (!ok) return false;
  format = form.Working();
  format[TCharProp::Language] = kUndefined32;
  TFontFormatForm::RememberedPage() = form.Form().Value("Pages");
  return true;
}

// The font list is fetched twice, once for the rows of the list box and once for FFontNames. Both
// must have the same order, since a row of the box is used as an index into FFontNames; the same
// holds for the sizes and FSizes.
TFontFormatForm::TFontFormatForm(const TCharFormat& format, int32_t flags, uint32_t helpContext)
    : TStdDlgForm(FontFormatFormSpec(FontDlgFontNames(FontDlgFontList()), GeneralOptions().FontSizes)),
      FWorking(format),
      FFlags(flags),
      FFontNames(FontDlgFontNames(FontDlgFontList())),
      FSizes(GeneralOptions().FontSizes),
      FBound(Form()) {
  SetHelpTopic(helpContext);
  FTypedName = FontDlgNameOf(FWorking[TCharProp::Font]);
  platform::TForm& form = Form();
  // A double click in either list selects and confirms in one go.
  form.OnDoubleClick = [this](const std::string& name) {
    if (name == "FontLstBx" || name == "FontSizeLstBx") Confirm();
  };

  // Limits are in units of the last shown digit. With one decimal, 10 to 10000 means 1.0 to 1000.0
  // points for size and kerning; with two, spacing runs from -1000.00 to 1000.00 points. Scale and
  // offset are whole numbers.
  FSizeEdt.Min = 10, FSizeEdt.Max = 10000, FSizeEdt.SetSepDigits(1);
  FScaleEdt.Min = 1, FScaleEdt.Max = 600, FScaleEdt.SetSepDigits(0), FScaleEdt.SetTailString("%");
  FSpacingEdt.Min = -100000, FSpacingEdt.Max = 100000, FSpacingEdt.SetSepDigits(2), FSpacingEdt.SetTailString(" pt");
  FOffsetEdt.Min = -1000, FOffsetEdt.Max = 1000, FOffsetEdt.SetSepDigits(0), FOffsetEdt.SetTailString(" pt");
  FKernEdt.Min = 10, FKernEdt.Max = 10000, FKernEdt.SetSepDigits(1);
  // The edits may stand blank, which is how an undefined property appears, and also a zero
  // spacing, offset or kerning. UpdateControls fills in the real values at the end of the
  // constructor.
  for (TValEdit* e : {&FSizeEdt, &FScaleEdt, &FSpacingEdt, &FOffsetEdt, &FKernEdt}) e->SetBlank(true);
  FBound.Bind("FontSizeEdt", FSizeEdt);
  FBound.Bind("CharScaleUpDnEdt", FScaleEdt);
  FBound.Bind("IntervalValUpDnEdt", FSpacingEdt);
  FBound.Bind("LocatValUpDnEdt", FOffsetEdt);
  FBound.Bind("KernEdt", FKernEdt);

  const TColor autoText = DialogSchemeColor(TPaletteEntry::AutoText);
  // The first special entry carries the automatic color in all three boxes. For the highlight the
  // same value reads as "(None)" and is shown with the page background.
  FColorBox.Palette().Specials[0] = {true, kColorAuto, autoText, u"Auto"};
  FHiliteBox.Palette().Specials[0] = {true, kColorAuto, DialogSchemeColor(TPaletteEntry::PageBackground), u"(None)"};
  if (flags & FontDialogFlag::AnyHighlight) FHiliteBox.Palette().Specials[1] = {true, TColor(kAnyHighlight), kNoSwatch, u"(Any)"};
  FUColorBox.Palette().Specials[0] = {true, kColorAuto, autoText, u"Auto"};
  // The buttons are built after the special entries are set. SetColorBoxes repeats the call
  // whenever it changes a swatch.
  for (TColorPalComboBox* box : {&FColorBox, &FHiliteBox, &FUColorBox}) box->Palette().BuildButtons();
  FColorBox.Attach(form, "ColorCmbBx");
  FHiliteBox.Attach(form, "HiliteCmbBx");
  FUColorBox.Attach(form, "UColorCmbBx");
  if (flags & FontDialogFlag::NoHighlight) form.SetEnabled("HiliteCmbBx", false);
  form.AttachWindow("PreviewImg", FPreview);
  FSampleFont = platform::TSystemFont::Create(DefaultRichTextFont());
  FUnderlineRules = std::make_unique<TFormAdvComboBox>(form, "UStyleCmbBx", false);
  FUnderlineRules->SetPreview(
      [this](platform::TCanvas& canvas, const TRect& area, int32_t index) {
        canvas.FillRect(area, ControlTheme().Window);
        // The index can be outside the list, for instance when no row is highlighted; the area is
        // then left as plain background.
        if (index < 0 || index >= int32_t(kFontDlgUnderlineOrder.size())) return;
        const TRect line{area.Left + 10, area.Top, area.Right - 10, area.Bottom};
        DrawUnderlineSample(canvas, line, kFontDlgUnderlineOrder[size_t(index)], true, ControlTheme().Text, FSampleFont.get());
      },
      {200, 30});
  // Every row of the underline list shows its line as well as its name.
  std::vector<platform::TSurface> samples(kFontDlgUnderlineOrder.size());
  for (size_t i = 0; i < samples.size(); ++i) {
    platform::TSurface& sample = samples[i];
    // Pictures are given for the full list or not at all: one failed allocation drops those
    // already drawn.
    if (!sample.Allocate(ScaleDesignPixels(40), ScaleDesignPixels(14))) {
      samples.clear();  // the rows keep their names only
      break;
    }
    sample.Canvas().FillRect(sample.Bounds(), ControlTheme().Window);
    // "(None)" and "Words only" are texts, which the row's name already says.
    const int32_t kind = kFontDlgUnderlineOrder[i];
    if (kind != 0 && kind != 2)
      DrawUnderlineSample(sample.Canvas(), {2, 0, sample.Width() - 2, sample.Height()}, kind, true, ControlTheme().Text,
                          FSampleFont.get());
  }
  form.SetItemPictures("UStyleCmbBx", samples);

  // Grey is offered in a pattern, and also in a concrete format whose property was undefined on
  // opening, so that a mixed value can be shown and chosen again. The decision is made once, from
  // the format passed in.
  for (const TFontDlgCheck& c : kFontDlgChecks)
    form.SetAllowGrey(c.Name, AllowsUndefined() || FWorking[c.Prop] == kUndefined32);
  form.SetAllowGrey("KernChkBx", AllowsUndefined() || FWorking[TCharProp::Kerning] == kUndefined32);

  if (AllowsUndefined()) {
    // A pattern's value controls offer "Clear": the property becomes undefined again.
    for (const char* name : {"FontEdt", "FontLstBx", "FontSizeEdt", "FontSizeLstBx", "ColorCmbBx", "HiliteCmbBx",
                             "UColorCmbBx", "UStyleCmbBx", "CharScaleUpDnEdt", "IntervalTypeCmbBx",
                             "IntervalValUpDnEdt", "LocatTypeCmbBx", "LocatValUpDnEdt", "KernEdt"})
      form.SetContextMenu(name, true);
    form.OnContextMenu = [this](const std::string& name, TPoint point) {
      // The menu's item has the id 1; a result other than 1, as when the menu is dismissed, clears
      // nothing.
      if (platform::TrackPopupMenu({{1, "&Clear"}}, point) == 1) ClearProperty(name);
    };
  }
  form.OnChange = [this](const std::string& name) { ControlChange(name); };
  form.OnListKey = [this](const std::string& name, platform::TListKey key) {
    if (name == "FontEdt") MoveFontList(key);
  };
  form.SetValue("Pages", RememberedPage());
  FPreview.FitBitmap();
  // An empty source means that no control is being edited, so none of the edits is skipped in this
  // first fill.
  UpdateControls({});
}

TFontFormatForm::~TFontFormatForm() = default;

void TFontFormatForm::SetColorBoxes() {
  FColorBox.SetColor(TColor(FWorking[TCharProp::Color]));
  FHiliteBox.SetColor(TColor(FWorking[TCharProp::Highlight]));
  FUColorBox.SetColor(TColor(FWorking[TCharProp::UnderlineColor]));
  const int32_t color = FWorking[TCharProp::Color];
  // The automatic entry of the underline color box shows the text color, because an automatic
  // underline takes the color of its text. An undefined or automatic text color falls back to the
  // scheme's text color.
  const TColor sample = color == kUndefined32 || color == kFontDlgAuto ? DialogSchemeColor(TPaletteEntry::AutoText) : TColor(color);
  // Comparing first avoids rebuilding the palette on each refresh, which would otherwise happen
  // with every typed character.
  if (FUColorBox.Palette().Specials[0].Swatch != sample) {
    FUColorBox.Palette().Specials[0].Swatch = sample;
    FUColorBox.Palette().BuildButtons();
    FUColorBox.Invalidate();
  }
}

// Writes the working format to the controls. The source is the control the user is changing: if it
// is an edit, its text is left alone, since rewriting it would reformat a half-typed value under
// the caret. FUpdating must be set before the first write and cleared after the last, or the
// writes would come back through ControlChange as user input.
void TFontFormatForm::UpdateControls(const std::string& source) {
  platform::TForm& form = Form();
  FUpdating = true;
  if (source != "FontEdt") form.SetText("FontEdt", platform::Utf16ToUtf8(FTypedName));
  // The row stays -1, no selection, while the typed name matches no listed face.
  int32_t fontRow = -1;
  for (size_t i = 0; i < FFontNames.size(); ++i)
    if (!FTypedName.empty() && FontDlgSameName(FFontNames[i], FTypedName)) fontRow = int32_t(i);
  form.SetValue("FontLstBx", fontRow);

  const int32_t size = FWorking[TCharProp::Size];
  if (source != "FontSizeEdt") {
    // Half-points times 5 are tenths of a point: 21 becomes 105, shown as 10.5. ControlChange
    // divides by the same factor.
    if (size == kUndefined32) FSizeEdt.SetBlank(true);
    else FSizeEdt.SetValue(size * 5);
  }
  // A size that is not in the list deselects the list, while the edit still shows it.
  const auto sizeRow = std::find(FSizes.begin(), FSizes.end(), size);
  form.SetValue("FontSizeLstBx", sizeRow == FSizes.end() ? -1 : int32_t(sizeRow - FSizes.begin()));

  SetColorBoxes();
  const int32_t underline = FWorking[TCharProp::Underline];
  const auto kindRow = std::find(kFontDlgUnderlineOrder.begin(), kFontDlgUnderlineOrder.end(), underline);
  form.SetValue("UStyleCmbBx", kindRow == kFontDlgUnderlineOrder.end() ? -1 : int32_t(kindRow - kFontDlgUnderlineOrder.begin()));
  // An underline color has no use without an underline, so the box is disabled for kind 0. A mixed
  // kind keeps it enabled, and in a pattern it stays available because the color may be set on its
  // own.
  form.SetEnabled("UColorCmbBx", underline != 0 || AllowsUndefined());

  for (const TFontDlgCheck& c : kFontDlgChecks) {
    const int32_t v = FWorking[c.Prop];
    // State 2 is grey. The comparison with Checked keeps the two Script boxes apart: value 2
    // checks subscript and leaves superscript unchecked, while an undefined value greys both.
    form.SetValue(c.Name, v == kUndefined32 ? 2 : (v == c.Checked && v != 0 ? 1 : 0));
  }

  const int32_t scale = FWorking[TCharProp::HScale];
  if (source != "CharScaleUpDnEdt") {
    if (scale == kUndefined32) FScaleEdt.SetBlank(true);
    else FScaleEdt.SetValue(scale);
  }
  // Turns a signed value into a type box row: -20 gives 2, 0 gives 0, 20 gives 1 and undefined
  // gives -1, no choice.
  auto signChoice = [](int32_t v) { return v == kUndefined32 ? -1 : v < 0 ? 2 : v == 0 ? 0 : 1; };
  const int32_t spacing = FWorking[TCharProp::Spacing];
  form.SetValue("IntervalTypeCmbBx", signChoice(spacing));
  if (source != "IntervalValUpDnEdt") {
    // Zero is shown blank because the type box already says "Normal". Otherwise the unit is a
    // twentieth of a point: 20 times 5 is 100, shown as 1.00 pt.
    if (spacing == kUndefined32 || spacing == 0) FSpacingEdt.SetBlank(true);
    else FSpacingEdt.SetValue(spacing * 5);
  }
  const int32_t offset = FWorking[TCharProp::Offset];
  form.SetValue("LocatTypeCmbBx", signChoice(offset));
  if (source != "LocatValUpDnEdt") {
    if (offset == kUndefined32 || offset == 0) FOffsetEdt.SetBlank(true);
    else FOffsetEdt.SetValue(offset);
  }
  const int32_t kerning = FWorking[TCharProp::Kerning];
  if (source != "KernEdt") {
    if (kerning == kUndefined32 || kerning == 0) FKernEdt.SetBlank(true);
    else FKernEdt.SetValue(kerning * 5);
  }
  form.SetValue("KernChkBx", kerning == kUndefined32 ? 2 : kerning != 0 ? 1 : 0);
  // Checked on each refresh, so Paste becomes available right after the first Copy.
  form.SetEnabled("PasteBtn", FontFormatClipboard().Filled);
  PaintPreview();
  FUpdating = false;
}

// The sample text comes from the first source that is not blank: the caller's text, the selection,
// the typed font name, then a fixed word. With a selection, the typed name is therefore not what
// the sample shows.
void TFontFormatForm::PaintPreview() {
  FPreview.FitBitmap();
  String sample = TrimSampleBlanks(FontDialogPreviewText());
  if (sample.empty()) sample = TrimSampleBlanks(SelectionSampleText());
  if (sample.empty()) sample = FTypedName;
  if (sample.empty()) sample = u"Preview";
  PaintFontSample(FPreview.Bitmap(), FWorking, sample);
  FPreview.Invalidate();
}

// The list keys typed in the font edit move the list's selection, which puts the chosen
// name into the edit.
void TFontFormatForm::MoveFontList(platform::TListKey key) {
  platform::TForm& form = Form();
  const int32_t count = int32_t(FFontNames.size());
  if (count == 0) return;
  constexpr int32_t kFontListPage = 8;  // the rows the list shows
  // The row is -1 when the typed name is not listed. Up and PageUp then go to the first face, and
  // Down reaches it too, as -1 + 1 is 0.
  const int32_t row = form.Value("FontLstBx");
  int32_t target = row;
  switch (key) {
    case platform::TListKey::Up: target = row < 0 ? 0 : row - 1; break;
    case platform::TListKey::Down: target = row + 1; break;
    case platform::TListKey::PageUp: target = row < 0 ? 0 : row - kFontListPage; break;
    case platform::TListKey::PageDown: target = row + kFontListPage; break;
    case platform::TListKey::First: target = 0; break;
    case platform::TListKey::Last: target = count - 1; break;
  }
  // Steps past either end stop at the end: with 20 faces, PageDown from row 17 aims at 25 and
  // lands on 19.
  target = std::clamp(target, 0, count - 1);
  if (target == row) return;
  form.SetValue("FontLstBx", target);
  // The new row takes effect through the "FontLstBx" branch of ControlChange, which sets both the
  // font and the typed name.
  form.NotifyChange("FontLstBx");
}

// Handles edits, lists and combo boxes; check boxes and buttons go through ControlClick. Branches
// that cannot use the input return early and leave the format and the controls as they are, while
// the rest end in UpdateControls with the control's name as the source.
void TFontFormatForm::ControlChange(const std::string& name) {
  if (FUpdating) return;
  platform::TForm& form = Form();
  // Number edits: a readable number is stored; an emptied edit of a pattern is undefined.
  struct TNumberTarget {
    const char* Control;
    TValEdit* Edit;
    TCharProp Prop;
    // Converts the edit's units to those of the property; it must mirror the factor UpdateControls
    // multiplies by.
    int Divisor;
  };
  const TNumberTarget numbers[] = {{"FontSizeEdt", &FSizeEdt, TCharProp::Size, 5},
                                   {"CharScaleUpDnEdt", &FScaleEdt, TCharProp::HScale, 1},
                                   {"IntervalValUpDnEdt", &FSpacingEdt, TCharProp::Spacing, 5},
                                   {"LocatValUpDnEdt", &FOffsetEdt, TCharProp::Offset, 1},
                                   {"KernEdt", &FKernEdt, TCharProp::Kerning, 5}};
  for (const TNumberTarget& n : numbers) {
    if (name != n.Control) continue;
    // The bound edit is told of the change before its text and validity are read below.
    FBound.Changed(name);
    if (!n.Edit->Text().empty() && n.Edit->IsValid()) {
      // Rounds to the nearest unit the property can hold: 10.3 points reads as 103, and 103 / 5 =
      // 20.6 is stored as 21 half-points. A signed spacing or offset also moves its type box, so
      // typing -1 selects "Compressed" or "Lower".
      FWorking[n.Prop] = int32_t(std::lround(double(n.Edit->Value()) / n.Divisor));
    } else if (n.Edit->Text().empty() && AllowsUndefined()) {
      n.Edit->SetBlank(true);
      FWorking[n.Prop] = kUndefined32;
    } else {
      return;  // an unreadable number changes nothing until it is corrected
    }
    UpdateControls(name);
    return;
  }
  if (name == "FontEdt") {
    FTypedName = platform::Utf8ToUtf16(form.Text("FontEdt"));
    // Emptying the name undefines the font only in a pattern. A name that is not listed leaves the
    // previous font in the format until ValidateValEdits deals with it.
    if (FTypedName.empty() && AllowsUndefined()) FWorking[TCharProp::Font] = kUndefined32;
    // A name of the list is the face itself: the sample follows the typing.
    for (const String& listed : FFontNames)
      if (!FTypedName.empty() && FontDlgSameName(listed, FTypedName))
        if (TFontManager* fonts = GetFontManager()) FWorking[TCharProp::Font] = fonts->FindFont(listed);
  } else if (name == "FontLstBx") {
    const int32_t row = form.Value(name);
    if (row < 0 || row >= int32_t(FFontNames.size())) return;
    FTypedName = FFontNames[size_t(row)];
    if (TFontManager* fonts = GetFontManager()) FWorking[TCharProp::Font] = fonts->FindFont(FTypedName);
  } else if (name == "FontSizeLstBx") {
    const int32_t row = form.Value(name);
    if (row < 0 || row >= int32_t(FSizes.size())) return;
    FWorking[TCharProp::Size] = FSizes[size_t(row)];
  } else if (name == "ColorCmbBx" || name == "HiliteCmbBx" || name == "UColorCmbBx") {
    // For these boxes the form's value is the color itself, not a row number.
    FWorking[FontDlgControlProp(name)] = form.Value(name);
  } else if (name == "UStyleCmbBx") {
    const int32_t row = form.Value(name);
    if (row < 0 || row >= int32_t(kFontDlgUnderlineOrder.size())) return;
    FWorking[TCharProp::Underline] = kFontDlgUnderlineOrder[size_t(row)];
  } else if (name == "IntervalTypeCmbBx" || name == "LocatTypeCmbBx") {
    const int choice = form.Value(name);
    if (choice < 0) return;
    const TCharProp prop = FontDlgControlProp(name);
    // The starting amount when there is none to keep: 20 is one point of spacing, 3 is three
    // points of offset. An existing amount survives a change of direction, so -40 turned to
    // "Expanded" becomes 40.
    const int32_t fallback = prop == TCharProp::Spacing ? 20 : 3;
    const int32_t old = FWorking[prop];
    FWorking[prop] = SpacingWithSign(old == kUndefined32 || old == 0 ? fallback : old, choice);
  } else {
    return;
  }
  UpdateControls(name);
}

// Stores the clicked state and then settles the properties that exclude each other. It changes the
// working format only; ControlClick refreshes the controls afterwards, which is how the losing
// boxes lose their check marks.
void TFontFormatForm::CheckBoxClick(const std::string& name) {
  const int state = Form().Value(name);
  TCharFormat& f = FWorking;
  if (name == "KernChkBx") {
    const int32_t size = f[TCharProp::Size];
    // Checking the box starts the kerning threshold at the current font size, or at 20
    // half-points, 10 points, when the size is undefined.
    f[TCharProp::Kerning] = state == 0 ? 0 : state == 1 ? (size == kUndefined32 ? 20 : size) : kUndefined32;
    return;
  }
  const TFontDlgCheck* check = FindFontDlgCheck(name);
  if (!check) return;
  const int32_t value = state == 0 ? 0 : state == 1 ? check->Checked : kUndefined32;
  const TCharProp p = check->Prop;
  f[p] = value;
  switch (p) {
    case TCharProp::Strike:
    case TCharProp::DoubleStrike: {
      const TCharProp other = p == TCharProp::Strike ? TCharProp::DoubleStrike : TCharProp::Strike;
      // Only a definite strikeout is replaced by the other kind; an undefined one stays undefined.
      if (value == 1 && f[other] == 1) f[other] = 0;
      break;
    }
    case TCharProp::SmallCaps:
    case TCharProp::AllCaps: {
      const TCharProp other = p == TCharProp::SmallCaps ? TCharProp::AllCaps : TCharProp::SmallCaps;
      // Checking one kind of capitals rules out the other. In a pattern, unchecking or greying one
      // carries over to the other, so both end up off or both undefined; in a concrete format the
      // other is left as it was.
      if (value == 1) f[other] = 0;
      else if (AllowsUndefined()) f[other] = value;
      break;
    }
    case TCharProp::Shadow:
    case TCharProp::Outline:
      // Shadow and outline may be combined with each other but not with emboss or engrave. Even
      // unchecking one of them switches the relief effects off; only the grey state leaves them
      // alone.
      if (value != kUndefined32) f[TCharProp::Emboss] = f[TCharProp::Engrave] = 0;
      // Undoes the white that emboss or engrave puts in place of automatic text.
      if (value == 1 && f[TCharProp::Color] == kFontDlgWhite) f[TCharProp::Color] = kFontDlgAuto;
      break;
    case TCharProp::Emboss:
    case TCharProp::Engrave: {
      const TCharProp other = p == TCharProp::Emboss ? TCharProp::Engrave : TCharProp::Emboss;
      // Emboss and engrave exclude each other as well as shadow and outline.
      if (value != kUndefined32) f[TCharProp::Shadow] = f[TCharProp::Outline] = f[other] = 0;
      // Raised or sunk letters are drawn as white text with shadows: automatic text turns white.
      if (value == 1 && f[TCharProp::Color] == kFontDlgAuto) f[TCharProp::Color] = kFontDlgWhite;
      else if (value != 1 && f[TCharProp::Color] == kFontDlgWhite) f[TCharProp::Color] = kFontDlgAuto;
      break;
    }
    default: break;
  }
}

void TFontFormatForm::ControlClick(const std::string& name) {
  if (FUpdating) return;
  if (name == "CopyBtn") {
    // Validation comes first because it resolves the typed name into the working font. If it
    // fails, the clipboard keeps what it had.
    if (!ValidateValEdits()) return;
    FontFormatClipboard() = {FWorking, true};
  } else if (name == "PasteBtn") {
    if (!FontFormatClipboard().Filled) return;
    FWorking = FontFormatClipboard().Format;
    // The paste replaces the entire format, so the typed name has to be derived again; otherwise
    // the old name would be validated against the new font.
    FTypedName = FontDlgNameOf(FWorking[TCharProp::Font]);
  } else if (name == "DefBtn") {
    if (!ValidateValEdits()) return;
    // A copy is used so that dropping the language does not touch the format still being edited.
    // The callback holds it by reference and so must run before this branch is left.
    TCharFormat format = FWorking;
    format[TCharProp::Language] = kUndefined32;
    ConfirmTemplateDefault("Do you want the current font settings to become the default font settings?",
                           [&format](TDoc& templateDoc) {
                             TFormatFontArgs args;
                             args.Target = TFormatTarget::OfRange(WholeMainStoryRange(templateDoc));
                             args.Format = format;
                             PerformOperation(templateDoc, OpCode::FormatFont, args);
                           });
    return;
  } else if (Form().HasControl(name) && (FindFontDlgCheck(name) || name == "KernChkBx")) {
    CheckBoxClick(name);
  } else {
    return;
  }
  UpdateControls(name);
}

void TFontFormatForm::ClearProperty(const std::string& control) {
  if (!AllowsUndefined()) return;
  const TCharProp prop = FontDlgControlProp(control);
  FWorking[prop] = kUndefined32;
  if (prop == TCharProp::Font) FTypedName.clear();
  // The empty source lets the cleared edit itself be blanked, which naming the control would
  // prevent.
  UpdateControls({});
}

bool TFontFormatForm::ValidateValEdits() {
  // The check works on a local handle, so a refused name leaves the working font unchanged and
  // puts the focus on the name edit. Without a font manager only the number edits are checked.
  if (TFontManager* fonts = GetFontManager()) {
    // An empty name keeps a mixed font; a name the program does not know is used only when
    // the user says so.
    int32_t entry = FWorking[TCharProp::Font];
    if (!fonts->CheckFontName(entry, FTypedName, [this] { Form().FocusControl("FontEdt"); })) return false;
    FWorking[TCharProp::Font] = entry;
  }
  return FBound.ValidateValEdits();
}

void TFontFormatForm::ButtonClick(const TDlgButton* button, TDlgButtonKind kind) {
  // The base class must run first, since it sets the modal result tested next. Resetting an OK to
  // None when validation fails keeps the dialog open for correction; the other results skip
  // validation, so Cancel works with unreadable input.
  TStdDlgForm::ButtonClick(button, kind);
  if (ModalResult() == platform::FormResult::OK && !ValidateValEdits()) SetModalResult(platform::FormResult::None);
}

}  // namespace qlx

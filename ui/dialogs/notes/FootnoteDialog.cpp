/*
 * Edits the note settings of a section and, on request, inserts a note. EditNoteOptions copies the
 * settings from the section and the document, ExecuteFootnoteDialog runs the form on those copies
 * and writes them back on OK, and EditNoteOptions then applies them and performs the insertion.
 * Inside the form, each handler stores one control's value in the copies and calls Refresh, which
 * sets the controls again from them. FUpdating marks changes the form makes itself, so that the
 * handlers ignore them. Convert is the exception: it works on the document at once, whatever
 * button closes the form.
 */
#include "ui/dialogs/notes/FootnoteDialog.h"

#include "engine/model/document/Doc.h"
#include "engine/model/sections/SectionFormatting.h"
#include "engine/operations/objects/NoteOperations.h"
#include "engine/operations/objects/RangeObjects.h"
#include "engine/operations/selection/SelectionQueries.h"
#include "engine/operations/undo/Operation.h"
#include "engine/operations/undo/OperationDispatcher.h"
#include "foundation/settings/OptionRecords.h"
#include "foundation/units/Scaling.h"
#include "platform/FormControls.h"
#include "platform/Unicode.h"
#include "ui/dialogs/layout/DialogMeasure.h"
#include "ui/dialogs/format/FontFormatDialog.h"
#include "ui/dialogs/layout/MeasuredLayout.h"
#include "ui/dialogs/page/PageSettingsDialog.h"
#include "ui/dialogs/notes/ConvertNotesDialog.h"
#include "ui/dialogs/symbols/InsertSymbolForm.h"

#include <algorithm>
#include <iterator>

namespace qlx {
namespace {

using platform::TControlKind;

constexpr uint32_t kFootnoteHelp = 37600;
constexpr uint32_t kNoteReferenceFontHelp = 14000;
constexpr int32_t kFontDialogUndefinedAllowed = 1;
constexpr int32_t kMaxNoteStart = 16383;
constexpr const char* kNoteFootRadio = "FootRadBtn";
constexpr const char* kNoteEndRadio = "EndRadBtn";
constexpr const char* kNoteFootPlace = "FootLocatCmbBx";
constexpr const char* kNoteEndPlace = "EndLocatCmbBx";
constexpr const char* kNoteFormat = "NumFmtCmbBx";
constexpr const char* kNoteMark = "CustomMarkEdt";
constexpr const char* kNoteSymbol = "SymbBtn";
constexpr const char* kNoteStart = "StartAtUpDnEdt";
constexpr const char* kNoteFont = "FntBtn";
constexpr const char* kNoteNumbering = "NumberingCmbBx";
constexpr const char* kNoteScope = "ApplyCmbBx";
constexpr const char* kNoteConvert = "ConvertBtn";
// The positions the two location boxes offer, in their order.
constexpr int32_t kFootnotePlaces[] = {1, 2};  // bottom of page, below text
constexpr int32_t kEndnotePlaces[] = {0, 3};   // end of section, end of document

platform::TFormSpec FootnoteSpec() {
  platform::TFormSpec spec;
  spec.Name = "FootnoteFrm";
  spec.Caption = "Footnote & Endnote";
  spec.ClientSize = {262, 303};
  spec.HelpContext = kFootnoteHelp;
  spec.Buttons = platform::FormButtons::OK | platform::FormButtons::Apply | platform::FormButtons::Cancel;
  // The bounds of 1 by 1 only fill the field; Arrange gives each control its real place once the
  // captions can be measured. The same goes for the client size above.
  auto control = [&spec](const char* name, TControlKind kind, const char* caption, const char* parent) {
    spec.Controls.push_back({.Name = name, .Kind = kind, .Caption = caption, .Parent = parent, .Bounds = {0, 0, 1, 1}});
  };
  control("LocationGrpBx", TControlKind::GroupBox, "Location", "");
  control(kNoteFootRadio, TControlKind::RadioButton, "&Footnotes:", "LocationGrpBx");
  control(kNoteFootPlace, TControlKind::ComboBox, "", "LocationGrpBx");
  control(kNoteEndRadio, TControlKind::RadioButton, "&Endnotes:", "LocationGrpBx");
  control(kNoteEndPlace, TControlKind::ComboBox, "", "LocationGrpBx");
  control("FormatGrpBx", TControlKind::GroupBox, "Format", "");
  control("NumFmtLbl", TControlKind::Label, "Number for&mat:", "FormatGrpBx");
  control(kNoteFormat, TControlKind::ComboBox, "", "FormatGrpBx");
  control("CustomMarkLbl", TControlKind::Label, "&Custom mark:", "FormatGrpBx");
  control(kNoteMark, TControlKind::Edit, "", "FormatGrpBx");
  control(kNoteSymbol, TControlKind::Button, "&Symbol...", "FormatGrpBx");
  control("StartAtLbl", TControlKind::Label, "S&tart at:", "FormatGrpBx");
  control(kNoteStart, TControlKind::Edit, "", "FormatGrpBx");
  control(kNoteFont, TControlKind::Button, "F&ont...", "FormatGrpBx");
  control("NumberingLbl", TControlKind::Label, "&Numbering:", "FormatGrpBx");
  control(kNoteNumbering, TControlKind::ComboBox, "", "FormatGrpBx");
  control("ApplyGrpBx", TControlKind::GroupBox, "Apply changes", "");
  control("ApplyLbl", TControlKind::Label, "Appl&y changes to:", "ApplyGrpBx");
  control(kNoteScope, TControlKind::ComboBox, "", "ApplyGrpBx");
  control(kNoteConvert, TControlKind::Button, "Con&vert...", "");
  return spec;
}

// Turns a stored value into the item of its box. In kEndnotePlaces the value 3 gives item 1; a
// value the box does not offer gives -1.
int32_t IndexOfNoteValue(const int32_t* first, const int32_t* last, int32_t value) {
  const int32_t* at = std::find(first, last, value);
  return at == last ? -1 : int32_t(at - first);
}

// The section whose note settings the dialog opens on: that of the first selected paragraph,
// or the caret's.
TSection* SectionForNoteDialog(TDoc& doc) {
  int32_t par = doc.Caret.Par;
  if (doc.Selection().GetCount() > 0) {
    const TDocRange& r = doc.Selection().GetRange(0);
    // A range may run backwards, with its start after its end, so the earlier of the two positions
    // is taken.
    par = ComparePos(r.Start, r.End) <= 0 ? r.Start.Par : r.End.Par;
  }
  return doc.GetSectionOfParagraph(par);
}

}  // namespace

std::string NoteNumberFormatSample(int32_t numberFormat) {
  TValEdit numbers;
  numbers.NumberStyle = numberFormat;
  // Note numbers are whole: no implied decimals.
  numbers.SetSepDigits(0);
  std::string text;
  for (int32_t n = 1; n <= 7; ++n) text += numbers.FormatValue(n) + ", ";
  return text + "...";
}

// The index of an item is also the stored Restart value: 0 continuous, 1 each section, 2 each
// page. ControlChange and Refresh use it without a table, so a new item may only go at the end.
std::vector<std::string> NoteNumberingItems(uint8_t kind) {
  std::vector<std::string> items = {"Continuous", "Restart each section"};
  if (kind == 1) items.emplace_back("Restart each page");
  return items;
}

TFootnoteFrm::TFootnoteFrm(const TNoteOptions& footnotes, const TNoteOptions& endnotes,
                           const TInsertNote_Options& options, const TNoteDialogFacts& facts, TNoteDialogMode mode,
                           TDoc* doc)
    : TStdDlgForm(FootnoteSpec()),
      FFootnotes(footnotes),
      FEndnotes(endnotes),
      FOptions(options),
      FFacts(facts),
      FMode(mode),
      FDoc(doc),
      FBound(Form()) {
  SetHelpTopic(kFootnoteHelp);
  platform::TForm& f = Form();
  // Everything but 2 counts as a footnote, so the rest of the form can rely on Kind being 1 or 2.
  if (FOptions.Kind != 2) FOptions.Kind = 1;
  // An endnote never restarts on each page.
  if (FEndnotes.Restart == 2) FEndnotes.Restart = 0;
  // These items and those of the next box must keep the order of kFootnotePlaces and
  // kEndnotePlaces, whose entries are looked up by item index.
  f.SetItems(kNoteFootPlace, {"Bottom of page", "Below text"});
  f.SetItems(kNoteEndPlace, {"End of section", "End of document"});
  std::vector<std::string> formats;
  for (int32_t format : kNoteNumberFormats) formats.push_back(NoteNumberFormatSample(format));
  f.SetItems(kNoteFormat, formats);
  FStartEdit.SetSepDigits(0);
  FStartEdit.Min = 1;
  FStartEdit.Max = kMaxNoteStart;
  FStartEdit.Increment = 1;
  // Once bound, the start edit's changes come through FBound.Changed, which ControlChange asks
  // before it looks at the other controls.
  FBound.Bind(kNoteStart, FStartEdit);
  FillApplyToBox(f, kNoteScope, FFacts.Scopes);
  f.SetText(kNoteMark, platform::Utf16ToUtf8(FOptions.CustomMark));

  DlgButtons().SetCaption(TDlgButtonKind::OK, FMode == TNoteDialogMode::OptionsOnly ? "&Apply" : "&Insert");
  if (FMode == TNoteDialogMode::OptionsOnly) {
    // Only the settings: the row's default button applies them.
    DlgButtons().Buttons = DlgButtonSet::OK | DlgButtonSet::Cancel;
    for (const char* name : {"CustomMarkLbl", kNoteMark, kNoteSymbol}) f.SetVisible(name, false);
  } else {
    DlgButtons().SetCaption(TDlgButtonKind::Apply, "&Apply");
    f.SetEnabled(kNoteConvert, FFacts.HasNotes);
    // Inside a note no other note can go.
    if (FFacts.SelectionInNotes) {
      for (const char* name : {"CustomMarkLbl", kNoteMark}) f.SetEnabled(name, false);
      if (const TDlgButton* insert = DlgButtons().Button(TDlgButtonKind::OK)) f.SetEnabled(insert->Name, false);
    }
  }
  f.SetVisible(kNoteConvert, FMode == TNoteDialogMode::Full);
  // The captions, the button set and the visible controls must be settled by now, because Arrange
  // measures them and creates the button row.
  Arrange();
  // Without Insert, Enter applies.
  if (FMode == TNoteDialogMode::Full && FFacts.SelectionInNotes) {
    f.SetDefaultButton(platform::kOKButton, false);
    if (const TDlgButton* apply = DlgButtons().Button(TDlgButtonKind::Apply)) f.SetDefaultButton(apply->Name, true);
  }
  // The handlers are set after the boxes and the mark have been filled. A change reported for the
  // mark would otherwise clear the symbol font that came in with the options.
  f.OnChange = [this](const std::string& name) { ControlChange(name); };
  // A double click on a kind of note inserts it straight away, but only where Insert is present
  // and enabled; in a note or in the options-only form it does nothing more than choose the kind.
  f.OnDoubleClick = [this](const std::string& name) {
    const TDlgButton* insert = DlgButtons().Button(TDlgButtonKind::OK);
    if ((name == kNoteFootRadio || name == kNoteEndRadio) && FMode == TNoteDialogMode::Full && insert &&
        Form().Enabled(insert->Name))
      DlgButtons().PerformClick(TDlgButtonKind::OK);
  };
  Refresh();
  f.FocusControl(FOptions.Kind == 1 ? kNoteFootRadio : kNoteEndRadio);
}

// Two columns of labels and boxes in three groups; every width follows from the measured
// captions and the widest sample of the number formats.
void TFootnoteFrm::Arrange() {
  platform::TForm& f = Form();
  TMeasuredLayout layout(f);
  TDialogMeasure measure;
  const int32_t m = layout.Margin(), gap = layout.Gap(), row = layout.EditHeight();
  // Controls in a group are placed relative to the group, and this leaves a line for its caption.
  const int32_t groupTop = measure.LineHeight() + gap;
  const bool markShown = FMode != TNoteDialogMode::OptionsOnly;

  int32_t labelWidth = layout.WidestOf({kNoteFootRadio, kNoteEndRadio, "NumFmtLbl", "StartAtLbl", "NumberingLbl"});
  if (markShown) labelWidth = std::max(labelWidth, layout.Width("CustomMarkLbl"));
  // The boxes are as wide as their widest text plus two row heights, which leaves room for the
  // frame and the drop-down arrow.
  int32_t boxWidth = measure.Widest({"Bottom of page", "End of document", "Restart each section", "Whole document",
                                     "This point forward", "Selected sections"}) +
                     2 * row;
  for (int32_t format : kNoteNumberFormats)
    boxWidth = std::max(boxWidth, measure.Width(NoteNumberFormatSample(format)) + 2 * row);
  const int32_t buttonWidth = layout.ButtonWidth({kNoteSymbol, kNoteFont});
  // The edit, a gap and the button beside it together fill exactly the width of a box, so the
  // right edges line up.
  const int32_t editWidth = boxWidth - buttonWidth - gap;
  const int32_t boxLeft = m + labelWidth + gap;
  const int32_t groupWidth = boxLeft + boxWidth + m;
  // Centres a lower control on the row of its box: with a row of 22 and a label of 16, the label
  // goes 3 below the row's top.
  const auto centred = [&](const char* name, int32_t top) { return top + (row - layout.Height(name)) / 2; };

  int32_t gy = groupTop;
  layout.Place(kNoteFootRadio, m, centred(kNoteFootRadio, gy), labelWidth);
  gy = layout.Place(kNoteFootPlace, boxLeft, gy, boxWidth, row).Bottom + gap;
  layout.Place(kNoteEndRadio, m, centred(kNoteEndRadio, gy), labelWidth);
  gy = layout.Place(kNoteEndPlace, boxLeft, gy, boxWidth, row).Bottom + gap;
  // After the last row gy already includes a gap. Taking it off and adding the margin leaves
  // exactly one margin below the last box; the other two groups do the same.
  int32_t y = layout.Place("LocationGrpBx", m, m, groupWidth, gy + m - gap).Bottom + gap;

  gy = layout.PlaceLabelled("NumFmtLbl", kNoteFormat, m, groupTop, labelWidth, boxWidth);
  if (markShown) {
    layout.Place("CustomMarkLbl", m, centred("CustomMarkLbl", gy), labelWidth);
    layout.Place(kNoteMark, boxLeft, gy, editWidth, row);
    gy = layout.Place(kNoteSymbol, boxLeft + editWidth + gap, gy, buttonWidth, row).Bottom + gap;
  }
  layout.Place("StartAtLbl", m, centred("StartAtLbl", gy), labelWidth);
  layout.Place(kNoteStart, boxLeft, gy, editWidth, row);
  gy = layout.Place(kNoteFont, boxLeft + editWidth + gap, gy, buttonWidth, row).Bottom + gap;
  gy = layout.PlaceLabelled("NumberingLbl", kNoteNumbering, m, gy, labelWidth, boxWidth);
  y = layout.Place("FormatGrpBx", m, y, groupWidth, gy + m - gap).Bottom + gap;

  const int32_t applyLabel = std::max(labelWidth, layout.Width("ApplyLbl"));
  // When the label is no wider than the shared column, this width comes out as boxWidth, because
  // groupWidth is the label, the box, a gap and two margins. A wider label takes its extra width
  // from the box.
  gy = layout.PlaceLabelled("ApplyLbl", kNoteScope, m, groupTop, applyLabel, groupWidth - applyLabel - gap - 2 * m);
  y = layout.Place("ApplyGrpBx", m, y, groupWidth, gy + m - gap).Bottom + 2 * gap;

  TDlgButtons& buttons = DlgButtons();
  // The row's buttons grow to the width of Convert so that all of them match. This has to come
  // before CreateButtons.
  buttons.ButtonWidth = std::max(buttons.ButtonWidth, layout.ButtonWidth({kNoteConvert}));
  // The options-only form has OK and Cancel, the full one Apply as well. Three buttons need two
  // gaps between them: with widths of 80 and gaps of 8 the row is 256 wide.
  const int32_t shown = FMode == TNoteDialogMode::OptionsOnly ? 2 : 3;
  const int32_t rowWidth = shown * buttons.ButtonWidth + (shown - 1) * buttons.Gap;
  // Convert stands at the left on the same row as the other buttons, so the client must hold both,
  // with two gaps to keep them apart.
  const int32_t convertWidth = FMode == TNoteDialogMode::Full ? buttons.ButtonWidth + 2 * gap : 0;
  const int32_t clientWidth = std::max(groupWidth, convertWidth + rowWidth) + 2 * m;
  f.SetClientSize({clientWidth, y + layout.ButtonHeight() + m});
  buttons.CreateButtons();
  if (FMode == TNoteDialogMode::Full) layout.Place(kNoteConvert, m, y, buttons.ButtonWidth, layout.ButtonHeight());
}

TApplyScope TFootnoteFrm::Scope() const { return ChosenApplyScope(Form(), kNoteScope, FFacts.Scopes.Scopes); }

// Refresh sets both radio buttons itself; the guard keeps those changes from being taken for
// clicks. A change of kind needs a full refresh, as the format, the start number and the numbering
// then come from the other set of options.
void TFootnoteFrm::ControlClick(const std::string& name) {
  if (FUpdating) return;
  if (name == kNoteFootRadio || name == kNoteEndRadio) {
    FOptions.Kind = Form().Value(kNoteFootRadio) == 1 ? 1 : 2;
    Refresh();
  } else if (name == kNoteFont) {
    RunFontDialog();
  } else if (name == kNoteConvert) {
    RunConvertDialog();
  } else if (name == kNoteSymbol) {
    ChooseMarkSymbol();
  }
}

// The custom mark from the symbol chooser: the chosen character in the chosen font.
void TFootnoteFrm::ChooseMarkSymbol() {
  String font = FOptions.CustomMarkFont.empty() ? String(u"Times New Roman") : FOptions.CustomMarkFont;
  const String shown = platform::Utf8ToUtf16(Form().Text(kNoteMark));
  // The chooser opens on the present mark only if that is a single character; a longer or empty
  // mark passes 0. A returned 0 leaves both the mark and its font as they were.
  const uint16_t code = ExecuteChooseSymbolDialog(font, shown.size() == 1 ? shown[0] : 0, {}, TSymbolFormMode::ChooseFontAndCharacter);
  if (code == 0) return;
  // Without the guard, ControlChange would treat the new text as typed and clear the mark's font.
  // The font is stored afterwards, together with the character it belongs to.
  FUpdating = true;
  Form().SetText(kNoteMark, platform::Utf16ToUtf8(String(1, char16_t(code))));
  FUpdating = false;
  FOptions.CustomMarkFont = font;
  Refresh(kNoteMark);
}

void TFootnoteFrm::ControlChange(const std::string& name) {
  if (FUpdating) return;
  platform::TForm& f = Form();
  // The name is passed on to Refresh so that it does not rewrite the start number while the user
  // is still typing it.
  if (FBound.Changed(name)) {
    // A number that cannot be read yet is ignored until it is corrected.
    if (name == kNoteStart && FStartEdit.IsValid()) Shown().Start = FStartEdit.Value();
    Refresh(name);
    return;
  }
  const int32_t item = f.Value(name);
  // The item is checked against the table before it is used as an index, since a box without a
  // selection can report a negative one. Such a change falls through to the end and is ignored.
  if (name == kNoteFootPlace && item >= 0 && item < int32_t(std::size(kFootnotePlaces))) {
    FFootnotes.Position = kFootnotePlaces[item];
  } else if (name == kNoteEndPlace && item >= 0 && item < int32_t(std::size(kEndnotePlaces))) {
    FEndnotes.Position = kEndnotePlaces[item];
  } else if (name == kNoteFormat && item >= 0 && item < int32_t(std::size(kNoteNumberFormats))) {
    // Shown gives the options of the chosen kind, so the format, the start number and the
    // numbering are kept apart for footnotes and endnotes and survive switching between them.
    Shown().NumberFormat = kNoteNumberFormats[item];
  } else if (name == kNoteNumbering && item >= 0) {
    Shown().Restart = uint8_t(item);
  } else if (name == kNoteMark) {
    // A typed mark is text in the note's own font.
    FOptions.CustomMarkFont.clear();
  } else {
    return;
  }
  Refresh(name);
}

// Brings the controls in line with the stored options. `typing` names the control whose change led
// here, or is empty; only the start edit is treated differently for it.
void TFootnoteFrm::Refresh(const std::string& typing) {
  platform::TForm& f = Form();
  FUpdating = true;
  const bool footnote = FOptions.Kind == 1;
  f.SetValue(kNoteFootRadio, footnote ? 1 : 0);
  f.SetValue(kNoteEndRadio, footnote ? 0 : 1);
  f.SetEnabled(kNoteFootPlace, footnote);
  f.SetEnabled(kNoteEndPlace, !footnote);
  f.SetValue(kNoteFootPlace, IndexOfNoteValue(std::begin(kFootnotePlaces), std::end(kFootnotePlaces), FFootnotes.Position));
  f.SetValue(kNoteEndPlace, IndexOfNoteValue(std::begin(kEndnotePlaces), std::end(kEndnotePlaces), FEndnotes.Position));
  const TNoteOptions& shown = Shown();
  f.SetValue(kNoteFormat,
             IndexOfNoteValue(std::begin(kNoteNumberFormats), std::end(kNoteNumberFormats), shown.NumberFormat));
  // Formats beyond the letters show as symbols.
  const int32_t format = shown.NumberFormat >= 0 && shown.NumberFormat <= 4 ? shown.NumberFormat : 9;
  // FShownFormat begins at -1, so the first call always sets the style. Later the edit is blanked
  // and restyled only when the format really changes, and the number is then written again in the
  // new style below.
  if (format != FShownFormat) {
    FStartEdit.SetBlank(true);
    FStartEdit.NumberStyle = format;
    FShownFormat = format;
  }
  // The texts are compared first, so an edit that already shows the right number is left alone.
  if (typing != kNoteStart && FStartEdit.Text() != FStartEdit.FormatValue(shown.Start))
    FStartEdit.SetValue(shown.Start);
  // The items depend on the kind, so they are replaced before one is selected. A Restart value
  // past the end shows as item 0: with the two endnote items, a 2 would appear as "Continuous".
  f.SetItems(kNoteNumbering, NoteNumberingItems(FOptions.Kind));
  f.SetValue(kNoteNumbering, shown.Restart < f.ItemCount(kNoteNumbering) ? shown.Restart : 0);
  FUpdating = false;
}

void TFootnoteFrm::RunFontDialog() {
  TCharFormat& reference = FOptions.Kind == 1 ? FOptions.FootnoteReference : FOptions.EndnoteReference;
  // The font dialog works on a copy, and the reference format takes it over only when that dialog
  // is accepted. The preview shows the start number as it stands in the edit.
  TCharFormat edited = reference;
  FontDialogPreviewText() = platform::Utf8ToUtf16(Form().Text(kNoteStart));
  if (ExecuteFontFormatDialog(edited, kFontDialogUndefinedAllowed, kNoteReferenceFontHelp)) reference = edited;
}

void TFootnoteFrm::RunConvertDialog() {
  if (!FDoc || !ExecuteConvertNotesDialog(*FDoc)) return;
  // The conversion is done and Cancel no longer takes it back.
  DlgButtons().SetCaption(TDlgButtonKind::Cancel, "Close");
}

// The base class handles the click first and sets the modal result; this only looks at a form
// about to close with OK. If the start number is not valid, the result is reset to None, the form
// stays open and FChosen is left as it was.
void TFootnoteFrm::ButtonClick(const TDlgButton* button, TDlgButtonKind kind) {
  TStdDlgForm::ButtonClick(button, kind);
  if (ModalResult() != platform::FormResult::OK) return;
  if (!FStartEdit.ValidateAndFocus()) {
    SetModalResult(platform::FormResult::None);
    return;
  }
  // In the options-only form the OK button carries the caption Apply, so the kind of button alone
  // does not mean an insertion; the mode has to be checked too.
  const bool insert = kind == TDlgButtonKind::OK && FMode == TNoteDialogMode::Full;
  FChosen = insert ? TNoteDialogResult::Insert : TNoteDialogResult::Apply;
}

TNoteDialogResult ExecuteFootnoteDialog(TNoteOptions& footnotes, TNoteOptions& endnotes, TApplyScope& scope,
                                        TNoteDialogMode mode, TInsertNote_Options& options, TDoc& doc) {
  TNoteDialogFacts facts;
  facts.Scopes = doc.FillApplyToList(kNoteOptionScopes);
  facts.SelectionInNotes = IsSelectionInNotes(doc);
  // Done before the notes are looked up, as in ExecuteConvertNotesDialog.
  UpdateRangeObjects(doc);
  facts.HasNotes =
      !GetNotesOfStory(doc, TStory::Footnotes).empty() || !GetNotesOfStory(doc, TStory::Endnotes).empty();
  TFootnoteFrm form(footnotes, endnotes, options, facts, mode, &doc);
  if (form.ShowModal() != platform::FormResult::OK) return TNoteDialogResult::Cancel;
  // The caller's values are touched only from here on, after the form has closed with OK.
  footnotes = form.Footnotes();
  endnotes = form.Endnotes();
  scope = form.Scope();
  // The assignment below overwrites the whole record, so the caller's mark and font are saved
  // first. The options-only form hides the mark and must hand both back unchanged.
  const String mark = options.CustomMark, markFont = options.CustomMarkFont;
  options = form.Options();
  if (mode == TNoteDialogMode::OptionsOnly) {
    options.CustomMark = mark;
    options.CustomMarkFont = markFont;
  } else {
    // The form does not store typed text in its options, only the mark's font, so the mark itself
    // is read from the edit.
    options.CustomMark = platform::Utf8ToUtf16(form.Form().Text(kNoteMark));
  }
  return form.Chosen();
}

void EditNoteOptions(TDoc& doc, TNoteDialogMode mode) {
  const TSection* section = SectionForNoteDialog(doc);
  if (!section) return;
  // These are copies: the section changes only through ApplySectionFormat below, not while the
  // dialog is open.
  TNoteOptions footnotes = section->Footnotes, endnotes = section->Endnotes;
  TInsertNote_Options options;
  options.FootnoteReference = doc.FootnoteReferenceFormat;
  options.EndnoteReference = doc.EndnoteReferenceFormat;
  options.Kind = GeneralOptions().NoteKind;
  TApplyScope scope = TApplyScope::WholeDocument;
  const TNoteDialogResult result = ExecuteFootnoteDialog(footnotes, endnotes, scope, mode, options, doc);
  if (result == TNoteDialogResult::Cancel) return;
  // The kind is remembered after Apply as well as Insert, and the next call starts from it.
  GeneralOptions().NoteKind = options.Kind;
  const TNoteFormatting notes{footnotes, endnotes, options.FootnoteReference, options.EndnoteReference};
  // Comparing the ids tells whether applying the settings recorded an operation of its own. With
  // ids 7, 8 and 9 before, after the settings and after the note, the two are chained. With 7, 7
  // and 8 the settings recorded nothing, and chaining would tie the note to whatever the user did
  // earlier.
  const uint32_t before = LastOperationId(doc);
  doc.ApplySectionFormat(scope, nullptr, nullptr, nullptr, TSectionApplyMode::Notes, &notes);
  if (result != TNoteDialogResult::Insert) return;
  const uint32_t afterSettings = LastOperationId(doc);
  TInsertNoteArgs insert;
  // The story takes the kind's number as it is, 1 for a footnote and 2 for an endnote.
  insert.Story = options.Kind;
  insert.CustomMark = options.CustomMark;
  insert.MarkFont = options.CustomMarkFont;
  // The settings and the note they number are one step for Undo.
  if (PerformOperation(doc, OpCode::InsertNote, insert) && afterSettings != before &&
      LastOperationId(doc) != afterSettings)
    ChainLastOperation(doc);
}

}  // namespace qlx

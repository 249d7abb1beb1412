/*
 * Runs the Field dialog and turns its result into one undoable change of the document. A command
 * notes the last operation id, ExecuteFieldDialog fills the form, loads existing codes if there
 * are any, shows it and builds the arguments after OK, and the command then performs the operation
 * and chains every step since that id. In the form, list positions index parallel vectors of
 * format indexes, names and notes, so lists and vectors have to be filled in the same order.
 * RowChosen is the central refresh: it shows the controls the row needs and updates OK and the
 * dates. The Updating flag keeps changes made by code from being handled as the user's.
 */
#include "ui/dialogs/insert/FieldDialog.h"

#include "engine/layout/pagination/DocLayout.h"
#include "engine/layout/pagination/LayoutFieldPages.h"
#include "engine/layout/pagination/Pagination.h"
#include "engine/layout/view/DocView.h"
#include "engine/model/document/Doc.h"
#include "engine/model/fields/Field.h"
#include "engine/model/fields/FieldCodes.h"
#include "engine/model/paragraphs/Par.h"
#include "engine/model/formats/Style.h"
#include "engine/operations/objects/BookmarkOperations.h"
#include "engine/operations/objects/FieldEvaluation.h"
#include "engine/operations/undo/Operation.h"
#include "engine/operations/undo/OperationDispatcher.h"
#include "engine/operations/objects/RangeObjects.h"
#include "engine/operations/selection/SelectionModel.h"
#include "engine/operations/text/Typing.h"
#include "foundation/text/DateTimeFormats.h"
#include "foundation/text/DateTimeFormatting.h"
#include "platform/DateTime.h"
#include "platform/FormControls.h"
#include "platform/Locale.h"
#include "platform/Unicode.h"
#include "ui/dialogs/insert/FieldCatalogue.h"
#include "ui/document/commands/DateTimeInsertion.h"
#include "ui/document/commands/RangeObjectCommands.h"

#include <algorithm>

namespace qlx {

namespace {

using platform::TControlKind;

// These have to equal the type numbers in the catalogue's rows, which are tested against them
// directly.
constexpr uint8_t kPageType = 33, kPageRefType = 37, kNoteRefType = 72, kCreateDateType = 21, kSaveDateType = 22,
                  kPrintDateType = 23, kDateFieldType = 31, kTimeFieldType = 32;
constexpr uint8_t kInsertFieldUndoName = 46;
// A mode flag of the document, unrelated to the undo name above although the number is the same.
constexpr uint8_t kInsertingDateMode = 46;
// Counted in UTF-16 units and without the three dots, so a shortened note text has up to 27.
constexpr size_t kNoteTextLength = 24;
constexpr int32_t kHeadingOneStyleId = 1;

// The catalogue row chosen with OK last, for the rest of the run.
int gLastFieldRow = 0;

// Controls each option shows.
constexpr const char* kCaseControls[] = {"FmtLbl", "CaseLstBx"};
constexpr const char* kNumberControls[] = {"NumFmtLbl", "NumFmtLstBx"};
constexpr const char* kDateControls[] = {"DateFmtLbl", "DateFmtLstBx"};
constexpr const char* kTimeControls[] = {"TimeFmtLbl", "TimeFmtLstBx"};
constexpr const char* kStyleControls[] = {"StyleLbl", "StyleLstBx"};
constexpr const char* kSearchControls[] = {"SearchPageLbl", "SearchFromTopRadBtn", "SearchFromBottomRadBtn"};
constexpr const char* kBookmarkControls[] = {"BookmarkLbl", "BookmarkLstBx"};
constexpr const char* kPageRefControls[] = {"HyperlinkChkBx", "RelPosChkBx"};
constexpr const char* kNoteControls[] = {"NoteRefLbl", "NoteRefCmbBx", "WhichNoteLbl", "FootnoteLstBx", "EndnoteLstBx",
                                         "NoteRefInsFormattedChkBx", "NoteRefInsHLinkChkBx"};

// Taking the array by reference lets the compiler work out its length, so the control groups above
// can grow without a count to maintain.
template <size_t N>
void ShowFieldControls(platform::TForm& form, const char* const (&names)[N], bool shown) {
  for (const char* name : names) form.SetVisible(name, shown);
}

std::string Utf8(const String& text) { return platform::Utf16ToUtf8(text); }

String TrimmedNoteText(String text) {
  // Everything up to the blank counts, which includes tabs, line ends and other control
  // characters. A text made only of these comes out empty.
  const auto blank = [](char16_t c) { return c <= u' '; };
  while (!text.empty() && blank(text.back())) text.pop_back();
  const auto first = std::find_if_not(text.begin(), text.end(), blank);
  return String(first, text.end());
}

// A note as the note lists show it: its text (without the mark), a custom mark in brackets,
// cut to 24 characters, and the page of its reference once the document is paginated.
std::string DescribeNote(TDoc& doc, TField& reference, TLayoutPageInfo& pages) {
  TField* container = reference.Linked();
  String text;
  if (container) {
    const TDocPos start = container->Range.Start;
    if (start.Par >= 0 && start.Par < doc.ParagraphCount()) {
      const String paragraph = doc.Paragraph(start.Par).PlainText();
      // Only the first paragraph of the note is used. The offset is held between 0 and the
      // paragraph's length, because substr throws when it starts beyond the end.
      text = paragraph.substr(std::min<size_t>(static_cast<size_t>(std::max(0, start.Offset)), paragraph.size()));
    }
  }
  // The note's text begins with its own mark; what the user wrote follows it.
  if (!reference.MarkText.empty() && text.compare(0, reference.MarkText.size(), reference.MarkText) == 0)
    text.erase(0, reference.MarkText.size());
  if (!text.empty() && text.back() == u'\r') text.pop_back();
  // Trimming comes after the brackets are added, so an empty note with the mark "*" reads "[*]"
  // without the blank behind it. Automatically numbered notes show their text alone.
  if (!(reference.Flags & FieldFlag::AutoNumbered)) text = u"[" + reference.MarkText + u"] " + text;
  text = TrimmedNoteText(text);
  if (text.size() > kNoteTextLength) text = text.substr(0, kNoteTextLength) + u"...";
  std::string described = Utf8(text);
  // Page indexes count from 0, so a reference on index 0 reads "(page 1)".
  if (pages.IsPaginationComplete())
    described += " (page " + std::to_string(pages.PageOfPos(reference.Range.Start) + 1) + ")";
  return described;
}

// The bookmark that covers a note reference already, if any.
std::optional<String> CoveringBookmark(TDoc& doc, TField& reference) {
  // The ranges are brought up to date before they are compared.
  UpdateRangeObjects(doc);
  for (const auto& object : doc.RangeObjects()) {
    if (object->Kind != TRangeKind::Bookmark) continue;
    // Both ends may coincide with those of the reference, so a bookmark set exactly on it
    // qualifies. If several cover it, the first in the document's object order is taken.
    if (ComparePos(object->Range.Start, reference.Range.Start) <= 0 &&
        ComparePos(reference.Range.End, object->Range.End) <= 0)
      return object->Code;
  }
  return std::nullopt;
}

std::vector<std::string> Utf8Items(const std::vector<String>& texts) {
  std::vector<std::string> items;
  for (const String& t : texts) items.push_back(Utf8(t));
  return items;
}

}  // namespace

// Many controls share the same place: number and time formats, then date, style and bookmark
// lists, and the note controls lie over the formatting list. This works because no catalogue row
// combines options whose controls overlap; a new row that did would need a new layout. No member
// is read here, since the constructor calls it while members are still being set up.
platform::TFormSpec TFieldForm::Spec() {
  platform::TFormSpec spec;
  spec.Name = "FieldForm";
  spec.Caption = "Field";
  spec.ClientSize = {513, 356};
  spec.HelpContext = 8050;
  const auto c = [](const char* name, TControlKind kind, const char* caption, TRect bounds) {
    return platform::FormControl(name, kind, caption, bounds);
  };
  // The bookmark list of a page reference shows four whole rows, its two check boxes below it.
  spec.Controls = {
      c("FieldLbl", TControlKind::Label, "&Fields:", {8, 8, 248, 22}),
      c("FieldLstBx", TControlKind::ListBox, "", {8, 24, 248, 348}),
      c("Desc2Lbl", TControlKind::Label, "", {256, 8, 505, 58}),
      c("FmtLbl", TControlKind::Label, "Formatting", {256, 62, 344, 76}),
      c("CaseLstBx", TControlKind::ListBox, "", {256, 78, 344, 174}),
      c("NumFmtLbl", TControlKind::Label, "&Number format:", {350, 62, 505, 76}),
      c("NumFmtLstBx", TControlKind::ListBox, "", {350, 78, 505, 174}),
      c("TimeFmtLbl", TControlKind::Label, "&Time format:", {350, 62, 505, 76}),
      c("TimeFmtLstBx", TControlKind::ListBox, "", {350, 78, 505, 174}),
      c("DateFmtLbl", TControlKind::Label, "&Date format:", {256, 180, 505, 194}),
      c("DateFmtLstBx", TControlKind::ListBox, "", {256, 196, 505, 258}),
      c("StyleLbl", TControlKind::Label, "&Style:", {256, 180, 505, 194}),
      c("StyleLstBx", TControlKind::ListBox, "", {256, 196, 505, 236}),
      c("SearchPageLbl", TControlKind::Label, "Search the page from", {256, 242, 386, 256}),
      c("SearchFromTopRadBtn", TControlKind::RadioButton, "&top", {388, 240, 432, 258}),
      c("SearchFromBottomRadBtn", TControlKind::RadioButton, "&bottom", {434, 240, 505, 258}),
      c("BookmarkLbl", TControlKind::Label, "&Bookmarks:", {256, 180, 505, 194}),
      c("BookmarkLstBx", TControlKind::ListBox, "", {256, 196, 505, 282}),
      c("HyperlinkChkBx", TControlKind::CheckBox, "Insert as &hyperlink", {256, 286, 505, 304}),
      c("RelPosChkBx", TControlKind::CheckBox, "Display &relative position", {256, 306, 505, 324}),
      c("NoteRefLbl", TControlKind::Label, "&Reference to:", {256, 62, 358, 76}),
      c("NoteRefCmbBx", TControlKind::ComboBox, "", {256, 78, 358, 99}),
      c("WhichNoteLbl", TControlKind::Label, "Select foot&note:", {256, 106, 505, 120}),
      c("FootnoteLstBx", TControlKind::ListBox, "", {256, 122, 505, 214}),
      c("EndnoteLstBx", TControlKind::ListBox, "", {256, 122, 505, 214}),
      c("NoteRefInsFormattedChkBx", TControlKind::CheckBox, "Insert for&matted", {256, 220, 505, 238}),
      c("NoteRefInsHLinkChkBx", TControlKind::CheckBox, "Insert as &hyperlink", {256, 240, 505, 258}),
  };
  // The description gets a box about 50 units high and wraps in it; the helper above has no
  // parameter for wrapping, so it is set afterwards.
  for (platform::TControlSpec& control : spec.Controls)
    if (control.Name == "Desc2Lbl") control.WordWrap = true;
  return spec;
}

// Formats is looked up with Language, so Language must be declared before it in the class: members
// are initialised in declaration order, not in the order written here. Formats is a pointer to the
// language's entry, which has to outlive the form.
TFieldForm::TFieldForm(TDoc& doc)
    : Form_(std::make_unique<platform::TForm>(Spec())),
      Doc(doc),
      Language(LanguageAtCaret(doc)),
      Formats(&DateTimeChoices().GetLanguageInfo(Language)) {
  // The lists are filled before the handlers are attached, and Fill ends by calling RowChosen
  // itself, so the first state does not depend on change events.
  Fill();
  platform::TForm& f = *Form_;
  f.OnChange = [this](const std::string& name) {
    // Without this test, a value set inside RowChosen or LoadFieldCodes could lead back into
    // RowChosen halfway through.
    if (Updating) return;
    if (name == "FieldLstBx" || name == "NoteRefCmbBx" || name == "FootnoteLstBx" || name == "EndnoteLstBx")
      RowChosen();
    // Remembers that the user picked a number format, after which RowChosen no longer selects the
    // default numbering by itself.
    if (name == "NumFmtLstBx") NumberListClicked = true;
  };
  // A double click in a list acts as OK, but only while OK is enabled, so it cannot get past the
  // checks in UpdateOk.
  f.OnDoubleClick = [this](const std::string& name) {
    static const std::string kLists[] = {"FieldLstBx",   "CaseLstBx",     "NumFmtLstBx",   "DateFmtLstBx",
                                         "TimeFmtLstBx", "StyleLstBx",    "BookmarkLstBx", "FootnoteLstBx",
                                         "EndnoteLstBx"};
    if (std::find(std::begin(kLists), std::end(kLists), name) != std::end(kLists) &&
        Form_->Enabled(platform::kOKButton))
      Form_->EndModal(platform::FormResult::OK);
  };
  // Enter while OK is disabled keeps the dialog open.
  f.OnValidate = [this] { return Form_->Enabled(platform::kOKButton); };
}

TFieldForm::~TFieldForm() = default;

// Meant to run once per form, as the index and name vectors are appended to and not cleared. Each
// list gets its items before its value.
void TFieldForm::Fill() {
  platform::TForm& f = *Form_;
  Updating = true;
  std::vector<std::string> rows;
  for (const TFieldCatalogueRow& row : FieldCatalogue()) rows.push_back(RowListName(row));
  f.SetItems("FieldLstBx", rows);
  f.SetItems("CaseLstBx", {FieldCaseCaptions().begin(), FieldCaseCaptions().end()});
  f.SetValue("CaseLstBx", 0);
  f.SetItems("NumFmtLstBx", {FieldNumberCaptions().begin(), FieldNumberCaptions().end()});
  f.SetValue("NumFmtLstBx", 0);

  // Dates are rendered for the row's own moment when a row is chosen; times show now.
  const TLocalDateTime now = platform::LocalNow();
  // Position i of the date list belongs to DateFormatIndexes[i], which translates a selected line
  // back to a format index; times work the same way.
  for (const TDateTimeFormatEntry& e : Formats->GetFormatList(DateTimeKinds::Dates, false)) DateFormatIndexes.push_back(e.Index);
  std::vector<std::string> times;
  for (const TDateTimeFormatEntry& e : Formats->GetFormatList(DateTimeKinds::Times, false)) {
    TimeFormatIndexes.push_back(e.Index);
    times.push_back(Utf8(FormatDateTimeForLanguage(e.Text, Language, now)));
  }
  // Blank lines hold the places, so that the default can be selected now and the texts filled in
  // by RenderDates.
  f.SetItems("DateFmtLstBx", std::vector<std::string>(DateFormatIndexes.size()));
  // Gives the list position of a format index, or the first line when the language's default is
  // not among the listed formats.
  const auto at = [](const std::vector<int32_t>& indexes, int32_t index) {
    const auto found = std::find(indexes.begin(), indexes.end(), index);
    return found == indexes.end() ? 0 : static_cast<int32_t>(found - indexes.begin());
  };
  f.SetValue("DateFmtLstBx", at(DateFormatIndexes, Formats->DefaultDate()));
  f.SetItems("TimeFmtLstBx", times);
  f.SetValue("TimeFmtLstBx", at(TimeFormatIndexes, Formats->DefaultTime()));

  std::vector<std::pair<String, int32_t>> styles = Doc.Styles.FillStyleNames();
  std::sort(styles.begin(), styles.end(),
            [](const auto& a, const auto& b) { return platform::CompareStrings(a.first, b.first, true) < 0; });
  // Stays at -1, meaning no selection, if the document has no style with the heading's id. The
  // position is taken before the name is added, so it is the index the name is about to get.
  int32_t heading = -1;
  for (const auto& [name, index] : styles) {
    if (Doc.Styles[index].StyleId == kHeadingOneStyleId) heading = static_cast<int32_t>(StyleNames.size());
    StyleNames.push_back(Utf8(name));
  }
  f.SetItems("StyleLstBx", StyleNames);
  f.SetValue("StyleLstBx", heading);
  BookmarkNames = Utf8Items(BookmarkNamesSorted(Doc));
  f.SetItems("BookmarkLstBx", BookmarkNames);
  f.SetValue("BookmarkLstBx", BookmarkNames.empty() ? -1 : 0);
  f.SetValue("SearchFromTopRadBtn", 1);
  f.SetValue("NoteRefInsFormattedChkBx", 1);
  f.SetItems("NoteRefCmbBx", {"footnote", "endnote"});
  f.SetValue("NoteRefCmbBx", 0);
  FillNotes();
  // Clamping keeps the remembered index inside the catalogue before it is used as a selection.
  f.SetValue("FieldLstBx", std::clamp(gLastFieldRow, 0, static_cast<int>(FieldCatalogue().size()) - 1));
  Updating = false;
  // Comes last because it reads the row, number and note lists filled above.
  RowChosen();
}

void TFieldForm::FillNotes() {
  // The notes are described with page numbers, and DescribeNote leaves those out as long as
  // pagination is incomplete.
  PaginateToEnd(Doc);
  TLayoutPageInfo pages(Doc);
  UpdateRangeObjects(Doc);
  std::vector<TField*> references;
  // References without a linked note are dropped here, which is what allows the loop below to read
  // Linked()->NoteKind without a test.
  for (const auto& object : Doc.RangeObjects())
    if (object->Kind == TRangeKind::NoteReference && object->Linked()) references.push_back(object.get());
  // The lists follow the text, not the order in which the objects are stored.
  std::stable_sort(references.begin(), references.end(),
                   [](const TField* a, const TField* b) { return ComparePos(a->Range.Start, b->Range.Start) < 0; });
  std::vector<std::string> footnotes, endnotes;
  for (TField* reference : references) {
    // The item keeps a plain pointer to the reference, so the field must stay alive as long as the
    // form. Line i of a list matches entry i of its vector, and the text is copied to the list
    // before the item is moved.
    TNoteItem item{reference, DescribeNote(Doc, *reference, pages)};
    const bool endnote = reference->Linked()->NoteKind == kEndnote;
    (endnote ? endnotes : footnotes).push_back(item.Text);
    (endnote ? Endnotes : Footnotes).push_back(std::move(item));
  }
  Form_->SetItems("FootnoteLstBx", footnotes);
  Form_->SetItems("EndnoteLstBx", endnotes);
}

int TFieldForm::Row() const {
  const int row = Form_->Value("FieldLstBx");
  // An empty selection of -1 becomes row 0, so callers may index the catalogue with the result
  // directly.
  return std::clamp(row, 0, static_cast<int>(FieldCatalogue().size()) - 1);
}

bool TFieldForm::IsNoteRow() const { return FieldCatalogue()[static_cast<size_t>(Row())].Type == kNoteRefType; }
// Anything but the second item counts as footnotes, including no selection at all.
bool TFieldForm::FootnotesShown() const { return Form_->Value("NoteRefCmbBx") != 1; }
const std::vector<TFieldForm::TNoteItem>& TFieldForm::ShownNotes() const { return FootnotesShown() ? Footnotes : Endnotes; }

// Runs when the field or the note kind changes and when a note is selected. Values in hidden
// controls are kept, so they are still there when the user returns to a row that shows them.
void TFieldForm::RowChosen() {
  platform::TForm& f = *Form_;
  const TFieldCatalogueRow& row = FieldCatalogue()[static_cast<size_t>(Row())];
  Updating = true;
  f.SetText("Desc2Lbl", std::string(row.Description) + ".");
  ShowFieldControls(f, kCaseControls, !(row.Options & FieldOption::NoCase));
  ShowFieldControls(f, kNumberControls, row.Options & FieldOption::Number);
  ShowFieldControls(f, kDateControls, row.Options & FieldOption::Date);
  ShowFieldControls(f, kTimeControls, row.Options & FieldOption::Time);
  ShowFieldControls(f, kStyleControls, row.Options & FieldOption::Style);
  ShowFieldControls(f, kSearchControls, row.Options & FieldOption::SearchDirection);
  ShowFieldControls(f, kBookmarkControls, row.Options & FieldOption::Bookmark);
  ShowFieldControls(f, kPageRefControls, row.Type == kPageRefType);
  // A page reference inside a header or footer has no position of its own to compare with.
  f.SetEnabled("RelPosChkBx", DocLayout(Doc).EditedHeaderFooter == nullptr);
  ShowFieldControls(f, kNoteControls, row.Type == kNoteRefType);

  // PAGE and PAGEREF may keep the numbering of their section: a sixth item that adds no switch.
  const bool pageNumbers = row.Type == kPageType || row.Type == kPageRefType;
  std::vector<std::string> numbers(FieldNumberCaptions().begin(), FieldNumberCaptions().end());
  // Read before the items are replaced, so that the choice can be put back afterwards.
  const int32_t number = f.Value("NumFmtLstBx");
  if (pageNumbers) numbers.emplace_back(kDefaultNumberingCaption);
  // The list is rebuilt only when its length changes between five and six items. Going from PAGE
  // with item 5 to a page count, 5 is no longer below the new length of 5, the selection becomes
  // -1, and the check further down turns it into 0.
  if (f.ItemCount("NumFmtLstBx") != static_cast<int32_t>(numbers.size())) {
    f.SetItems("NumFmtLstBx", numbers);
    f.SetValue("NumFmtLstBx", number < static_cast<int32_t>(numbers.size()) ? number : -1);
  }
  if (pageNumbers && !NumberListClicked) f.SetValue("NumFmtLstBx", kDefaultNumbering);
  if (f.Value("NumFmtLstBx") < 0) f.SetValue("NumFmtLstBx", 0);

  const bool footnotes = FootnotesShown();
  f.SetText("WhichNoteLbl", footnotes ? "Select foot&note:" : "Select end&note:");
  // Both note lists were just made visible with the other note controls, and they occupy the same
  // rectangle, so one has to be hidden again. Doing this earlier would have no lasting effect.
  if (row.Type == kNoteRefType) {
    f.SetVisible("FootnoteLstBx", footnotes);
    f.SetVisible("EndnoteLstBx", !footnotes);
  }
  Updating = false;
  UpdateOk();
  // RenderDates clears Updating when it finishes, so it is called after this method's own guarded
  // part is over.
  RenderDates();
}

void TFieldForm::UpdateOk() {
  const TFieldCatalogueRow& row = FieldCatalogue()[static_cast<size_t>(Row())];
  // A bookmark row needs only that bookmarks exist, not that one is selected, since an unset
  // choice keeps the name in the edited code.
  bool ok = !(row.Options & FieldOption::Bookmark) || !BookmarkNames.empty();
  if (row.Type == kNoteRefType) {
    // Several fields edited at once may each keep the note they name.
    const int32_t note = Form_->Value(FootnotesShown() ? "FootnoteLstBx" : "EndnoteLstBx");
    // With three note references edited and no note selected, OK stays enabled and each keeps its
    // note; with a single one, a note has to be selected.
    ok = (note >= 0 && note < static_cast<int32_t>(ShownNotes().size())) || EditedCount > 1;
  }
  Form_->SetEnabled(platform::kOKButton, ok);
}

// The date list shows each picture for the moment the row stands for: the creation, save or
// print date of the document (now when it has none), else now.
void TFieldForm::RenderDates() {
  const uint8_t type = FieldCatalogue()[static_cast<size_t>(Row())].Type;
  const double serial = type == kCreateDateType ? Doc.CreationTime
                        : type == kSaveDateType ? Doc.ModificationTime
                        : type == kPrintDateType ? Doc.PrintTime
                                                 : 0;
  // A stored time of 0 means there is none, and a serial that cannot be converted is treated
  // likewise: both fall back to the current time.
  const std::optional<TLocalDateTime> stored = serial != 0 ? DateTimeFromSerial(serial) : std::nullopt;
  const TLocalDateTime when = stored ? *stored : platform::LocalNow();
  std::vector<std::string> dates;
  for (int32_t index : DateFormatIndexes)
    dates.push_back(Utf8(FormatDateTimeForLanguage(Formats->FormatText(index), Language, when)));
  Updating = true;
  // The selection is carried over by position, which is valid because the texts are rebuilt from
  // the same indexes in the same order.
  const int32_t chosen = Form_->Value("DateFmtLstBx");
  Form_->SetItems("DateFmtLstBx", dates);
  Form_->SetValue("DateFmtLstBx", chosen);
  Updating = false;
}

// The count is set first because UpdateOk reads it during the calls to RowChosen. For a type
// without a catalogue row the form keeps the state Fill gave it.
void TFieldForm::LoadFieldCodes(uint8_t type, const std::vector<String>& codes) {
  EditedCount = codes.size();
  const TFieldPreset preset = PresetFromFieldCodes(type, codes, TStyleListNameLookup(Doc.Styles));
  if (preset.Row < 0) return;
  platform::TForm& f = *Form_;
  Updating = true;
  f.SetValue("FieldLstBx", preset.Row);
  Updating = false;
  // Has to run before the values are loaded: it gives the number list its sixth item for PAGE and
  // PAGEREF, without which index 5 could not be selected.
  RowChosen();
  const TFieldCatalogueRow& row = FieldCatalogue()[static_cast<size_t>(preset.Row)];
  Updating = true;
  // A name that is unset or not in the list gives -1. The list is then left without a selection,
  // Choices leaves the name unset, and BuildFieldArguments reads it from each code again.
  const auto indexOf = [](const std::vector<std::string>& items, const std::optional<String>& name) {
    if (!name) return -1;
    for (size_t i = 0; i < items.size(); ++i)
      if (platform::CompareStrings(platform::Utf8ToUtf16(items[i]), *name, true) == 0) return static_cast<int>(i);
    return -1;
  };
  if (row.Options & FieldOption::Style) {
    f.SetValue("StyleLstBx", indexOf(StyleNames, preset.Style));
    f.SetValue(preset.FromBottom ? "SearchFromBottomRadBtn" : "SearchFromTopRadBtn", 1);
  }
  if (row.Type == kPageRefType) {
    f.SetValue("HyperlinkChkBx", preset.PageRefHyperlink);
    f.SetValue("RelPosChkBx", preset.PageRefRelative);
    f.SetValue("BookmarkLstBx", indexOf(BookmarkNames, preset.Bookmark));
  }
  if (row.Type == kNoteRefType) {
    // Fields that name different notes, or a note that is not found, must not appear as a selected
    // note, so both lists start empty.
    f.SetValue("FootnoteLstBx", -1);
    f.SetValue("EndnoteLstBx", -1);
    if (preset.NoteBookmark) {
      // The code holds a bookmark name and not a note, so the note is found through the bookmark
      // covering its reference. The search does not stop at a match; if the same bookmark covers
      // several references, the last one found stays selected, with endnotes after footnotes.
      for (bool endnotes : {false, true}) {
        const std::vector<TNoteItem>& notes = endnotes ? Endnotes : Footnotes;
        for (size_t i = 0; i < notes.size(); ++i) {
          const std::optional<String> bookmark = CoveringBookmark(Doc, *notes[i].Reference);
          if (!bookmark || platform::CompareStrings(*bookmark, *preset.NoteBookmark, true) != 0) continue;
          f.SetValue("NoteRefCmbBx", endnotes ? 1 : 0);
          f.SetValue(endnotes ? "EndnoteLstBx" : "FootnoteLstBx", static_cast<int32_t>(i));
        }
      }
    }
    f.SetValue("NoteRefInsFormattedChkBx", preset.NoteFormatted);
    f.SetValue("NoteRefInsHLinkChkBx", preset.NoteHyperlink);
  }
  if (row.Options & (FieldOption::Date | FieldOption::Time)) {
    const bool time = row.Options & FieldOption::Time;
    const std::vector<int32_t>& indexes = time ? TimeFormatIndexes : DateFormatIndexes;
    // Without a picture the loop does not run, and the default format selected by Fill remains.
    for (size_t i = 0; i < indexes.size() && !preset.DatePicture.empty(); ++i)
      if (platform::CompareStrings(Formats->FormatText(indexes[i]), preset.DatePicture, true) == 0) {
        f.SetValue(time ? "TimeFmtLstBx" : "DateFmtLstBx", static_cast<int32_t>(i));
        break;
      }
  }
  if (row.Options & FieldOption::Number) f.SetValue("NumFmtLstBx", preset.Number ? *preset.Number : 0);
  f.SetValue("CaseLstBx", preset.Case);
  Updating = false;
  // The note kind and selection have changed since the first call, and they decide which note list
  // is shown and whether OK is enabled.
  RowChosen();
}

uint8_t TFieldForm::ChosenType() const { return FieldCatalogue()[static_cast<size_t>(Row())].Type; }

// Collects the values of all controls, including ones hidden for the row; BuildFieldArguments uses
// only those the row's options allow. The note's bookmark is missing on purpose, because obtaining
// it can change the document, and BuildCodes adds it.
TFieldChoices TFieldForm::Choices() {
  platform::TForm& f = *Form_;
  TFieldChoices choices;
  choices.Row = Row();
  const TFieldCatalogueRow& row = FieldCatalogue()[static_cast<size_t>(choices.Row)];
  choices.Case = std::max(0, f.Value("CaseLstBx"));
  choices.Number = f.Value("NumFmtLstBx");
  if (row.Options & (FieldOption::Date | FieldOption::Time)) {
    const bool time = row.Options & FieldOption::Time;
    const std::vector<int32_t>& indexes = time ? TimeFormatIndexes : DateFormatIndexes;
    const int32_t chosen = f.Value(time ? "TimeFmtLstBx" : "DateFmtLstBx");
    // The format's text may contain tokens that depend on the language; they are expanded now, so
    // the code carries the finished picture.
    if (chosen >= 0 && chosen < static_cast<int32_t>(indexes.size()))
      choices.DatePicture = ExpandDateFormatTokens(Formats->FormatText(indexes[static_cast<size_t>(chosen)]), Language);
  }
  const int32_t style = f.Value("StyleLstBx");
  if (style >= 0 && style < static_cast<int32_t>(StyleNames.size()))
    choices.Style = platform::Utf8ToUtf16(StyleNames[static_cast<size_t>(style)]);
  choices.FromBottom = f.Value("SearchFromBottomRadBtn") != 0;
  const int32_t bookmark = f.Value("BookmarkLstBx");
  if (bookmark >= 0 && bookmark < static_cast<int32_t>(BookmarkNames.size()))
    choices.Bookmark = platform::Utf8ToUtf16(BookmarkNames[static_cast<size_t>(bookmark)]);
  choices.PageRefHyperlink = f.Value("HyperlinkChkBx") == 1;
  // In a header or footer the box is disabled, and a tick left in it must not reach the code.
  choices.PageRefRelative = f.Value("RelPosChkBx") == 1 && f.Enabled("RelPosChkBx");
  choices.NoteFormatted = f.Value("NoteRefInsFormattedChkBx") == 1;
  choices.NoteHyperlink = f.Value("NoteRefInsHLinkChkBx") == 1;
  return choices;
}

// To be called only after OK, since GetNoteRefBookmark may insert a bookmark. That happens once,
// before the loop, so all built codes refer to the same one. One result is made per code passed
// in, in the same order.
std::vector<String> TFieldForm::BuildCodes(const std::vector<String>& codes) {
  TFieldChoices choices = Choices();
  if (IsNoteRow()) {
    const int32_t note = Form_->Value(FootnotesShown() ? "FootnoteLstBx" : "EndnoteLstBx");
    if (note >= 0 && note < static_cast<int32_t>(ShownNotes().size()))
      choices.NoteBookmark = GetNoteRefBookmark(Doc, *ShownNotes()[static_cast<size_t>(note)].Reference);
  }
  const TStyleListNameLookup styles(Doc.Styles);
  std::vector<String> built;
  for (const String& code : codes) built.push_back(BuildFieldArguments(choices, code, styles));
  gLastFieldRow = choices.Row;
  return built;
}

// A type of 0 means a new field, and the existing codes are not loaded. The meaning of the codes
// changes on the way: whole codes with their keyword go in, only the arguments come out. On Cancel
// both parameters keep their values.
bool ExecuteFieldDialog(TDoc& doc, uint8_t& type, std::vector<String>& codes) {
  TFieldForm form(doc);
  if (type != 0) form.LoadFieldCodes(type, codes);
  if (form.Form().ShowModal() != platform::FormResult::OK) return false;
  type = form.ChosenType();
  codes = form.BuildCodes(codes);
  return true;
}

// The name returned always belongs to a bookmark around the reference, and a second call for the
// same note finds the one made by the first.
String GetNoteRefBookmark(TDoc& doc, TField& noteReference) {
  if (std::optional<String> existing = CoveringBookmark(doc, noteReference)) return *existing;
  // Hidden bookmarks are not in the name lists, so the names are looked up one by one.
  String name;
  // Counts up to the first free name: with "_Ref1" and "_Ref2" in use, the new bookmark becomes
  // "_Ref3".
  for (int32_t n = 1;; ++n) {
    const std::string candidate = "_Ref" + std::to_string(n);
    name = platform::Utf8ToUtf16(candidate);
    if (!FindBookmarkByName(doc, name)) break;
  }
  // Range and caret are copied before the selection moves. The insert operation is given only a
  // name, so the reference must be selected for the bookmark to cover it; afterwards the selection
  // is set back to the saved caret, with both ends at that position.
  const TDocRange range = noteReference.Range;
  const TDocPos caret = doc.Caret;
  doc.PushModeFlagOn(ViewFlag::NoScrollToCaret);  // the passing selection is not scrolled to
  SetSelection(doc, range.Start.Par, range.Start.Offset, 0, range.End.Offset, range.End.Par);
  TBookmarkNameArgs args;
  args.Name = name;
  PerformOperation(doc, OpCode::InsertBookmark, args);
  SetSelection(doc, caret.Par, caret.Offset, 0, caret.Offset, caret.Par);
  // Every push of a mode flag needs its pop, so no return may be placed between the two.
  doc.PopModeFlag();
  return name;
}

namespace {

// Creation, save and print date are tested as one range, which relies on their numbers 21, 22 and
// 23 being consecutive.
bool IsDateOrTimeType(uint8_t type) {
  return type == kDateFieldType || type == kTimeFieldType || (type >= kCreateDateType && type <= kPrintDateType);
}

// Every step of the command is an "insert field" step, and the field's follows the bookmark a
// note reference may have needed, so one Undo takes both.
bool PerformFieldStep(TDoc& doc, uint32_t before, uint8_t code, const TOperationArgs& args) {
  // The steps are named and chained even if the operation reports failure, so a bookmark made just
  // before still carries the command's undo name.
  const bool done = PerformOperation(doc, code, args);
  NameAndChainStepsAfter(doc, before, kInsertFieldUndoName);
  return done;
}

}  // namespace

bool InsertFieldWithDialog(TDoc& doc) {
  uint8_t type = 0;
  // One empty code is needed, because BuildCodes returns as many results as it receives and the
  // first is read below.
  std::vector<String> codes{String()};
  // Taken before the dialog opens: a note's bookmark is inserted while the codes are built, and
  // only steps after this id are chained.
  const uint32_t before = LastOperationId(doc);
  if (!ExecuteFieldDialog(doc, type, codes)) return false;
  // The arguments hold a pointer into this object, so it has to live until the operation is done.
  TLayoutFieldContext fields(doc);
  TInsertFieldArgs args;
  args.Type = type;
  args.Arguments = codes.front();
  args.Context = &fields.Context;
  // A date takes the language of the text it goes into.
  const bool date = IsDateOrTimeType(type);
  if (date) doc.PushModeFlagOn(kInsertingDateMode);
  const bool done = PerformFieldStep(doc, before, OpCode::InsertField, args);
  if (date) doc.PopModeFlag();
  return done;
}

bool EditFieldsWithDialog(TDoc& doc) {
  const std::vector<TField*> selected = FieldsAtSelection(doc, kAnyFieldType);
  if (selected.empty()) return false;
  uint8_t type = selected.front()->Type;
  std::vector<TField*> fields;
  std::vector<String> codes;
  // The dialog handles one type at a time, so the first selected field sets it and fields of other
  // types are left alone. Both vectors grow together, which pairs each field with its code.
  for (TField* field : selected)
    if (field->Type == type) {
      fields.push_back(field);
      codes.push_back(field->Code);
    }
  const uint32_t before = LastOperationId(doc);
  if (!ExecuteFieldDialog(doc, type, codes)) return false;
  TLayoutFieldContext context(doc);
  TChangeFieldTypesArgs args;
  // Fields and arguments correspond by position: the argument built from code i belongs to field
  // i. The type may differ from the one the fields had, since the user can choose another row.
  for (TField* field : fields) args.Fields.push_back(doc.HandleOf(field));
  args.Type = type;
  args.Arguments = codes;
  args.Context = &context.Context;
  return PerformFieldStep(doc, before, OpCode::ChangeFieldTypes, args);
}

}  // namespace qlx

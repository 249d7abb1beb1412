/*
 * Turns the options of an index into an INDEX field code by way of a dialog, then has that code
 * generated in the document. EditIndexWithDialog settles which index is meant and the starting
 * code, ExecuteIndexDialog runs the form on it, and the GenerateIndex operation makes the change.
 * Inside the form, ShowOptions parses a code into the controls and BuildIndexCode reads them back,
 * so the controls hold the state in between. Control events meet in ControlChange, which the
 * Updating flag mutes while the form fills itself. The preview runs the same GenerateIndex on a
 * temporary sample document.
 */
#include "ui/dialogs/insert/IndexDialog.h"

#include "engine/layout/pagination/LayoutFieldPages.h"
#include "engine/layout/pagination/PageList.h"
#include "engine/layout/pagination/Pagination.h"
#include "engine/model/document/Doc.h"
#include "engine/model/document/DocumentLoading.h"
#include "engine/model/fields/Field.h"
#include "engine/model/fields/FieldCodes.h"
#include "engine/model/formats/Style.h"
#include "engine/model/sections/Section.h"
#include "engine/operations/formatting/SectionOperations.h"
#include "engine/operations/objects/BookmarkOperations.h"
#include "engine/operations/objects/ContentsAndIndex.h"
#include "engine/operations/objects/RangeObjects.h"
#include "engine/operations/selection/SelectionModel.h"
#include "engine/operations/tables/TableQueries.h"
#include "engine/operations/text/TextEditing.h"
#include "engine/operations/undo/OperationDispatcher.h"
#include "foundation/forms/MessageDialogs.h"
#include "foundation/interface/Resources.h"
#include "foundation/settings/OptionRecords.h"
#include "foundation/units/Scaling.h"
#include "platform/Canvas.h"
#include "platform/FormControls.h"
#include "platform/Locale.h"
#include "platform/Unicode.h"
#include "ui/dialogs/insert/BookmarkChooser.h"
#include "ui/dialogs/insert/IndexEntryDialog.h"
#include "ui/document/commands/RangeObjectCommands.h"

#include <algorithm>
#include <array>

namespace qlx {

namespace {

using platform::TControlKind;

constexpr int32_t kIndexHelp = 37655;
constexpr int32_t kIndexPreviewHeight = 31680;  // twips: 22 inches of index
constexpr int32_t kIndexPreviewMargin = 144;
constexpr int32_t kIndexPreviewInset = 10;  // pixels each side of the sample page
constexpr uint8_t kIndexType = static_cast<uint8_t>(TFieldType::Index);
constexpr int32_t kIndexSampleFormat = 0;  // the loader's code of RTF
constexpr std::array<const char*, 4> kIndexLeaderItems = {"(none)", "..........", "----------", "_____"};
constexpr const char* kMissingBookmark = "The \"%s\" bookmark could not be found in this document.";
constexpr const char* kExistingIndexQuestion =
    "This document already contains an index.\r\rClick \"Yes\" to modify the selected index.\r\rClick \"No\" to "
    "create a new index.";

String DecimalText(int32_t n) { return platform::Utf8ToUtf16(std::to_string(n)); }

// The INDEX field at the caret or selection start, else nullptr.
TField* IndexAtCaret(TDoc& doc) {
  // Where several INDEX fields touch the selection, the first one returned is taken.
  const std::vector<TField*> indexes = FieldsAtSelection(doc, kIndexType);
  return indexes.empty() ? nullptr : indexes.front();
}

TField* FirstIndexOf(TDoc& doc) {
  // The range objects are brought up to date before the walk. The pointer returned belongs to the
  // document's own object, so look it up again after an edit, as RenderPreview does.
  UpdateRangeObjects(doc);
  for (const auto& object : doc.RangeObjects())
    if (object->Kind == TRangeKind::Field && object->Type == kIndexType) return object.get();
  return nullptr;
}

void PlaceIndexCaret(TDoc& doc, const TDocPos& pos) {
  // The selection is dropped before the caret is set, which leaves a bare caret at `pos`.
  ClearSelection(doc, SelectFlag::NoUiRefresh);
  doc.Caret = pos;
}

}  // namespace

platform::TFormSpec TIndexForm::Spec() {
  platform::TFormSpec spec;
  spec.Name = "IndexForm";
  spec.Caption = "Index";
  spec.ClientSize = {592, 425};
  spec.HelpContext = kIndexHelp;
  const auto c = [](const char* name, TControlKind kind, const char* caption, TRect bounds) {
    return platform::FormControl(name, kind, caption, bounds);
  };
  spec.Controls = {
      c("TypeLbl", TControlKind::Label, "Type:", {8, 12, 60, 26}),
      c("IndentedBtn", TControlKind::RadioButton, "&indented", {64, 10, 160, 28}),
      c("RunInBtn", TControlKind::RadioButton, "&run-in", {168, 10, 280, 28}),
      c("AlignNumChkBx", TControlKind::CheckBox, "Right-&align page numbers", {8, 38, 280, 56}),
      c("TabLeaderLbl", TControlKind::Label, "&Tab leader:", {8, 68, 100, 82}),
      c("TabLeaderCmbBx", TControlKind::ComboBox, "", {104, 64, 280, 85}),
      c("ColLbl", TControlKind::Label, "&Columns:", {8, 98, 100, 112}),
      c("ColUpDnEdt", TControlKind::Edit, "", {104, 94, 170, 115}),
      c("LangLbl", TControlKind::Label, "&Language:", {8, 128, 100, 142}),
      c("LangCmbBx", TControlKind::ComboBox, "", {104, 124, 280, 145}),
      c("HChkBx", TControlKind::CheckBox, "Index &headings", {8, 156, 280, 174}),
      c("IDLbl", TControlKind::Label, "I&dentifier:", {8, 188, 100, 202}),
      c("IDCmbBx", TControlKind::ComboBox, "", {104, 184, 280, 205}),
      c("BookmarkLbl", TControlKind::Label, "&Bookmark:", {8, 218, 100, 232}),
      c("BookmarkCmbBx", TControlKind::ComboBox, "", {104, 214, 280, 235}),
      c("PreviewLbl", TControlKind::Label, "Preview:", {296, 8, 584, 22}),
      c("PreviewBox", TControlKind::Custom, "", {296, 24, 566, 387}),
      c("PreviewScrl", TControlKind::ScrollBar, "", {567, 24, 584, 387}),
  };
  // These two boxes also take names that are not in their lists, which is why OkAllowed has to
  // look the bookmark up.
  for (platform::TControlSpec& control : spec.Controls)
    if (control.Name == "IDCmbBx" || control.Name == "BookmarkCmbBx") control.Editable = true;
  return spec;
}

TIndexForm::TIndexForm(TDoc& doc, const String& code, bool columnsAllowed)
    : Form_(std::make_unique<platform::TForm>(Spec())),
      Doc(doc),
      ColumnsAllowed(columnsAllowed),
      Bound(*Form_),
      Languages(LanguageChoices()) {
  platform::TForm& f = *Form_;
  // Raised while the lists are filled. The handlers are attached only after ShowOptions, and the
  // closing RenderPreview is needed because the empty name ShowOptions passes to ControlChange
  // returns before any painting.
  Updating = true;
  f.AttachWindow("PreviewBox", Preview);
  ColumnsEdit.SetSepDigits(0);
  // Zero stands for automatic columns; 1 to 4 are explicit counts.
  ColumnsEdit.Min = 0;
  ColumnsEdit.Max = 4;
  // Automatic columns read "Auto", in any case, and show so.
  ColumnsEdit.OnParseText = [](const std::string& text, int32_t& value) {
    if (!IsAutoText(text)) return false;
    value = 0;
    return true;
  };
  Bound.Bind("ColUpDnEdt", ColumnsEdit);
  f.SetItems("TabLeaderCmbBx", {kIndexLeaderItems.begin(), kIndexLeaderItems.end()});
  f.SetItems("IDCmbBx", IndexEntryIdentifiers(doc));
  std::vector<std::string> items;
  for (const String& name : BookmarkNamesSorted(doc)) items.push_back(platform::Utf16ToUtf8(name));
  f.SetItems("BookmarkCmbBx", items);
  Updating = false;
  ShowOptions(code);
  f.OnChange = [this](const std::string& name) { ControlChange(name); };
  f.OnClick = [this](const std::string& name) { ControlChange(name); };
  f.OnValidate = [this] { return OkAllowed(); };
  RenderPreview();
}

TIndexForm::~TIndexForm() = default;

void TIndexForm::ShowOptions(const String& code) {
  platform::TForm& f = *Form_;
  // The code is parsed once and each control is set from the result. BuildIndexCode is the way
  // back, so an option added here needs its switch there too.
  const TIndexOptions options = ParseIndexFieldCode(code);
  Updating = true;
  f.SetValue(options.RunIn ? "RunInBtn" : "IndentedBtn", 1);
  f.SetValue("AlignNumChkBx", options.TabSeparator ? 1 : 0);
  f.SetValue("TabLeaderCmbBx", options.Leader);
  // Where columns may not be set, the count in the code is ignored and the disabled edit shows
  // "Auto".
  ColumnsEdit.SetValue(ColumnsAllowed ? options.Columns : 0);
  f.SetText("ColUpDnEdt", ColumnsEdit.Value() == 0 ? "Auto" : ColumnsEdit.Text());
  // The text goes back into the value edit so that it and the control agree, also on the word
  // "Auto".
  ColumnsEdit.SetText(f.Text("ColUpDnEdt"));
  f.SetEnabled("ColUpDnEdt", ColumnsAllowed);
  f.SetEnabled("ColLbl", ColumnsAllowed);
  // EnsureRow comes before SetItems, so the names handed to the box are those the returned row
  // refers to.
  const int32_t row = Languages.EnsureRow(options.Language);
  f.SetItems("LangCmbBx", Languages.Names);
  f.SetValue("LangCmbBx", row);
  f.SetDroppedWidth("LangCmbBx", ScaleDesignPixels(240));
  f.SetValue("HChkBx", options.Headings ? 1 : 0);
  f.SetText("IDCmbBx", platform::Utf16ToUtf8(options.EntryType));
  f.SetText("BookmarkCmbBx", platform::Utf16ToUtf8(options.Bookmark));
  Updating = false;
  // The empty name brings the enabled states in line with the new values without painting the
  // preview.
  ControlChange({});
}

int32_t TIndexForm::ChosenLanguage() const {
  // A row outside the list, such as -1 for no choice, gives language 0.
  const int32_t row = Form_->Value("LangCmbBx");
  return row >= 0 && row < static_cast<int32_t>(Languages.Languages.size()) ? Languages.Languages[static_cast<size_t>(row)]
                                                                          : 0;
}

// Switches are appended in a fixed order. Two columns, headings, right-aligned numbers with leader
// row 1 and language 0 give: INDEX \c "2" \h "A" \e "(tab)" \y2 \z "0", where (tab) is a real tab
// character.
String TIndexForm::BuildIndexCode(bool forPreview, bool forDefault) const {
  const platform::TForm& f = *Form_;
  String code = u"INDEX";
  if (ColumnsAllowed) {
    // Text that is no valid count is treated as automatic, and automatic writes no \c in the final
    // code.
    int32_t columns = ColumnsEdit.IsValid() ? ColumnsEdit.Value() : 0;
    // The sample document has sections of its own, so automatic columns are looked up here in the
    // real document and written as a number.
    if (forPreview && columns == 0)
      if (const TSection* section = Doc.GetSectionOfParagraph(Doc.Caret.Par)) columns = section->Columns.ColumnCount;
    if (columns > 0) code += u" \\c \"" + DecimalText(columns) + u"\"";
  }
  if (f.Value("HChkBx") == 1) code += u" \\h \"A\"";
  // Run-in wins over right alignment: the align box is only disabled by run-in and may still be
  // checked, so it must not be read first.
  if (f.Value("RunInBtn") == 1) {
    code += u" \\r";
  } else if (f.Value("AlignNumChkBx") == 1) {
    // The leader rows 0 to 3 are written as 1 to 4: row 2, the dashes, becomes \y3. The clamp
    // turns a missing choice of -1 into row 0, hence \y1.
    code += u" \\e \"\t\" \\y" + DecimalText(std::clamp(f.Value("TabLeaderCmbBx"), 0, 3) + 1);
  }
  // The identifier and the bookmark refer to entries and places of the real document, so they
  // would not fit the sample or the default for other documents.
  if (!forPreview && !forDefault) {
    if (const String id = NameOfControlText(f.Text("IDCmbBx")); !id.empty())
      code += u" \\f \"" + EscapeFieldCodeText(id) + u"\"";
    if (const String bookmark = NameOfControlText(f.Text("BookmarkCmbBx")); !bookmark.empty())
      code += u" \\b " + EscapeFieldCodeText(bookmark);
  }
  code += u" \\z \"" + DecimalText(ChosenLanguage()) + u"\"";
  return code;
}

// Serves both OnChange and OnClick. An empty name means that the whole form was refilled.
void TIndexForm::ControlChange(const std::string& name) {
  if (Updating) return;
  platform::TForm& f = *Form_;
  // Bound.Changed stands first in the condition so that the value edit learns of the change before
  // its validity is asked.
  if (Bound.Changed(name) && name == "ColUpDnEdt" && !ColumnsEdit.IsValid()) return;  // the old picture stays
  // Scrolling only moves the finished picture; the sample is not laid out again.
  if (name == "PreviewScrl") {
    Preview.SetImageTop(f.Value("PreviewScrl"));
    return;
  }
  const bool indented = f.Value("RunInBtn") != 1;
  f.SetEnabled("AlignNumChkBx", indented);
  f.SetEnabled("TabLeaderCmbBx", indented && f.Value("AlignNumChkBx") == 1);
  f.SetEnabled("TabLeaderLbl", indented && f.Value("AlignNumChkBx") == 1);
  // The identifier and the bookmark are not in the preview's code.
  if (name == "IDCmbBx" || name == "BookmarkCmbBx" || name.empty()) return;
  // While the column count is invalid, changes to other options keep the old picture as well.
  if (ColumnsEdit.IsValid()) RenderPreview();
}

bool TIndexForm::OkAllowed() {
  // The columns are checked only where they can be edited. Returning false from here refuses OK,
  // after the focus has gone to the control at fault.
  if (ColumnsAllowed && !ColumnsEdit.ValidateAndFocus()) return false;
  const String bookmark = NameOfControlText(Form_->Text("BookmarkCmbBx"));
  // An empty bookmark is accepted and simply writes no \b. The identifier is not checked at all.
  if (!bookmark.empty() && !FindBookmarkByName(Doc, bookmark)) {
    ShowWarningFmtW(kMissingBookmark, bookmark);
    Form_->FocusControl("BookmarkCmbBx");
    return false;
  }
  return true;
}

// The sample of index entries, laid out with the options as a real index: its entries fill
// thirty pages, the index goes after them and what comes before it is deleted, so that the
// index alone stands on one tall page, painted by the document's painters.
void TIndexForm::RenderPreview() {
  platform::TSurface& image = Preview.Bitmap();
  const TSize box = Preview.ClientSize();
  const int32_t ppi = ScreenPixelsPerInch();
  // Twips to pixels: at 96 pixels per inch, 31680 * 96 / 1440 makes a picture 2112 pixels high.
  const int32_t height = kIndexPreviewHeight * ppi / 1440;
  // A box no wider than its two insets would leave a page of zero or negative width.
  if (box.Width <= 2 * kIndexPreviewInset) return;
  // The surface is kept between calls and allocated anew only when its size changes.
  if (image.Width() != box.Width || image.Height() != height)
    if (!image.Allocate(box.Width, height)) return;
  // The picture is cleared and scrolled to the top before the sample is loaded, so a load that
  // fails leaves an empty background and not the index of earlier options.
  image.Canvas().FillRect(image.Bounds(), DialogSchemeColor(TPaletteEntry::PageBackground));
  Form_->SetValue("PreviewScrl", 0);
  Preview.SetImageTop(0);

  const std::optional<std::string_view> sampleText = FindResource("DOCTEMPLATE", "INDEXPREVIEW");
  std::unique_ptr<TDoc> sample = NewDoc();
  TDocOpeningOptions opening;
  if (!sampleText) return;
  InitMemoryOpeningOptions(opening, reinterpret_cast<const uint8_t*>(sampleText->data()), sampleText->size());
  opening.Format = kIndexSampleFormat;
  if (!sample->LoadDocument(opening)) return;
  // The sample takes the styles of the real document, so the preview shows the index in that
  // document's look.
  sample->Styles.AssignStyles(Doc.Styles);
  // Pixels to twips, without the insets: a box 270 pixels wide at 96 pixels per inch gives 250 *
  // 1440 / 96 = 3750.
  const int32_t pageWidth = (box.Width - 2 * kIndexPreviewInset) * 1440 / ppi;
  PerformOperation(*sample, OpCode::ChangePageSettings,
                   PreviewPageRequest(*sample, pageWidth, kIndexPreviewHeight,
                                      TRect{kIndexPreviewMargin, 0, kIndexPreviewMargin, kIndexPreviewMargin}));
  // The caret goes to the last paragraph, so the index is generated behind the entries it is made
  // from.
  PlaceIndexCaret(*sample, TDocPos{sample->ParagraphCount() - 1, 0});
  // `index.Context` points into this object, so it has to live until GenerateIndex has run.
  TLayoutFieldContext fields(*sample);
  TIndexArgs index;
  index.Code = BuildIndexCode(true, false);
  index.Context = &fields.Context;
  PerformOperation(*sample, OpCode::GenerateIndex, index);
  // The entries are deleted only after generation, because the index is built from them. An index
  // that starts in paragraph 0 has nothing before it to delete.
  if (const TField* generated = FirstIndexOf(*sample); generated && generated->Range.Start.Par > 0) {
    const int32_t first = generated->Range.Start.Par;
    TDeleteTextArgs before;
    before.Start = TDocPos{0, 0};
    // The deletion ends at the start of the index's first paragraph: with the index at paragraph
    // 40, paragraphs 0 to 39 go and the index moves to paragraph 0.
    before.End = TDocPos{first, 0};
    PerformOperation(*sample, OpCode::DeleteText, before);
  }
  // An index in columns sits in a section of its own: its columns are spaced as the preview
  // is narrow, with the separator line of the caret's section.
  if (const TField* generated = FirstIndexOf(*sample)) {
    // The field is looked up again, as its paragraph number changed with the deletion.
    const int32_t par = generated->Range.Start.Par;
    const TSection* section = sample->GetSectionOfParagraph(par);
    const TSection* target = Doc.GetSectionOfParagraph(Doc.Caret.Par);
    if (section && section->Columns.ColumnCount > 1) {
      TFormatSectionsArgs columns;
      columns.Range = TDocRange{{par, 0}, {par, 0}};
      // The request starts out as one that keeps every column setting, and only the three fields
      // below are overridden.
      columns.Request = KeepAllColumnsRequest();
      columns.Request.EqualColumns = 1;
      columns.Request.ColumnSpacing = kIndexPreviewMargin;
      columns.Request.SeparatorLine = target ? target->Columns.SeparatorLine : 0;
      PerformOperation(*sample, OpCode::FormatSections, columns);
    }
  }
  // A document without a window keeps the pages it had before the edits: they are made anew.
  FreeLayout(*sample);
  PaginateToEnd(*sample);
  PaintPreviewPage(*sample, image, kIndexPreviewInset, 0);
  // One scroll page is the visible height of the box.
  Form_->SetScrollPage("PreviewScrl", box.Height);
  Preview.Invalidate();
}

bool ExecuteIndexDialog(TDoc& doc, String& code, bool columnsAllowed, bool newIndex) {
  // Without OK, `code` and the remembered default both stay as they were.
  TIndexForm form(doc, code, columnsAllowed);
  if (form.Form().ShowModal() != platform::FormResult::OK) return false;
  code = form.BuildIndexCode(false, false);
  // Built a second time, without identifier and bookmark. EditIndexWithDialog starts the next new
  // index from this code.
  if (newIndex) GeneralOptions().INDEX_Instr = form.BuildIndexCode(false, true);
  return true;
}

bool EditIndexWithDialog(TDoc& doc, bool modify) {
  // Modify goes to the first index in the document wherever the caret is; the other command looks
  // only at the caret or selection.
  TField* index = modify ? FirstIndexOf(doc) : IndexAtCaret(doc);
  // Saved now because showing the existing index moves the caret.
  const TDocPos caret = doc.Caret;
  if (!modify && !index) {
    if (TField* existing = FirstIndexOf(doc)) {
      const TDocRange range = FieldRange(doc, doc.HandleOf(existing));
      // The index is selected so that the user sees which one the question is about.
      SetSelection(doc, range.Start.Par, range.Start.Offset, 0, range.End.Offset, range.End.Par);
      MoveCaretToSelectionStart(doc);
      const int answer = MessageDlg(kExistingIndexQuestion, TMsgDlgType::Confirm,
                                    MsgDlgButtons::Yes | MsgDlgButtons::No | MsgDlgButtons::Cancel);
      if (answer == ModalResult::Yes) {
        index = existing;
      } else {
        // Both No and Cancel bring the caret back. No goes on with `index` still null, which means
        // a new index, while any other answer ends the command.
        PlaceIndexCaret(doc, caret);
        if (answer != ModalResult::No) return false;
      }
    }
  }
  if (modify && !index) return false;
  // An existing index opens with its own code, a new one with the remembered default.
  String code = index ? index->Code : GeneralOptions().INDEX_Instr;
  // Asked after the question, since a Yes has moved the caret to the existing index. Columns
  // belong to a section, so an index in a table cannot set them.
  const bool columnsAllowed = !IsTableParagraph(doc, doc.Caret.Par);
  if (!ExecuteIndexDialog(doc, code, columnsAllowed, index == nullptr)) return false;
  // The index is generated where it stands when the caret is inside it.
  if (index) {
    const TDocRange range = FieldRange(doc, doc.HandleOf(index));
    // One past the field's start is inside it: a field starting at offset 0 puts the caret at
    // offset 1.
    PlaceIndexCaret(doc, TDocPos{range.Start.Par, range.Start.Offset + 1});
  }
  TLayoutFieldContext fields(doc);
  TIndexArgs args;
  args.Code = code;
  args.Context = &fields.Context;
  return PerformOperation(doc, OpCode::GenerateIndex, args);
}

}  // namespace qlx

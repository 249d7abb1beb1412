/*
 * Lets the user compose an index entry, checks it and packs it into an XE field code; the document
 * itself is not changed here. ExecuteXEDialog runs TXEForm, where ShowCode spreads a code over the
 * controls and BuildCode gathers them again once the dialog has closed. Between the two,
 * ControlClick lets Mark or Mark All close the dialog only if EntryAccepted agrees.
 * IndexEntryIdentifiers also serves the Index dialog, so both offer the same identifiers.
 */
#include "ui/dialogs/insert/IndexEntryDialog.h"

#include "engine/model/document/Doc.h"
#include "engine/model/fields/Field.h"
#include "engine/operations/objects/RangeObjects.h"
#include "foundation/forms/MessageDialogs.h"
#include "foundation/units/Scaling.h"
#include "platform/FormControls.h"
#include "platform/Locale.h"
#include "platform/Unicode.h"
#include "ui/dialogs/insert/BookmarkChooser.h"
#include "ui/dialogs/layout/MeasuredLayout.h"

#include <algorithm>

namespace qlx {
namespace {

using platform::TControlKind;

constexpr uint32_t kMarkIndexEntryHelp = 37650, kModifyIndexEntryHelp = 37651;
constexpr const char* kSeeText = "See ";
constexpr const char* kMarkAllNeedsCurrentPage =
    "This command is available only when the reference type is \"Current page\".";
constexpr const char* kEmptyEntry = "The entry is empty.";
constexpr const char* kInvalidEntry = "Invalid entry text.";
constexpr const char* kEmptyCrossReference = "The cross-reference is empty.";
constexpr const char* kNoBookmarkName = "No bookmark name.";
constexpr const char* kUnknownRangeBookmark =
    "There is no bookmark with name \"%s\" in the active document. Are you sure that you want the index entry to "
    "refer to this bookmark name?";

platform::TFormSpec XEFormSpec(bool modify) {
  platform::TFormSpec spec;
  spec.Name = "XEForm";
  spec.Caption = modify ? "Modify Index Entry" : "Mark Index Entry";
  // No standard buttons: the form brings its own Mark, Mark All and Cancel.
  spec.Buttons = 0;
  spec.HelpContext = int32_t(modify ? kModifyIndexEntryHelp : kMarkIndexEntryHelp);
  // The returned pointer refers into the vector and may dangle after the next push_back, so use it
  // only within the same statement. The bounds are placeholders until Arrange sets the real ones.
  const auto c = [&spec](const char* name, TControlKind kind, const char* caption) {
    spec.Controls.push_back(platform::FormControl(name, kind, caption, {0, 0, 1, 1}));
    return &spec.Controls.back();
  };
  c("XELbl", TControlKind::Label, "Index &entry:");
  c("XEEdt", TControlKind::Edit, "");
  c("XEHintLbl", TControlKind::Label,
    "Separate subentries with colons. For example, \"mammals:bears\" or \"mammals:bears:brown bear\"")
      ->WordWrap = true;
  c("IDLbl", TControlKind::Label, "I&dentifier:");
  c("IDCmbBx", TControlKind::ComboBox, "")->Editable = true;
  c("Ref1Btn", TControlKind::RadioButton, "Current &page");
  c("Ref2Btn", TControlKind::RadioButton, "&Cross-reference:");
  c("CrossRefEdt", TControlKind::Edit, "");
  c("Ref3Btn", TControlKind::RadioButton, "Page &range");
  c("BookmarkLbl", TControlKind::Label, "Book&mark:");
  c("BookmarkCmbBx", TControlKind::ComboBox, "")->Editable = true;
  c("FormatLbl", TControlKind::Label, "Format page number in");
  c("BChkBx", TControlKind::CheckBox, "&bold");
  c("IChkBx", TControlKind::CheckBox, "&italic");
  c("MarkBtn", TControlKind::Button, modify ? "OK" : "Mark")->Default = true;
  c("MarkAllBtn", TControlKind::Button, "Mark &All");
  // Cancel carries a fixed result, while Mark and Mark All get theirs from ControlClick after the
  // checks.
  c("CancelBtn", TControlKind::Button, "Cancel")->ModalResult = XEResult::Cancel;
  spec.CancelResult = XEResult::Cancel;
  return spec;
}

// Blanks do not separate levels: "a: :b" is as empty a level as "a::b".
bool EntryLevelsValid(const String& entry) {
  // Works on a copy without spaces and tabs. "mammals:bears" passes; ":bears", "bears:" and an
  // entry of blanks alone fail, since each would have a level without text.
  String packed;
  for (char16_t unit : entry)
    if (unit != u' ' && unit != u'\t') packed += unit;
  return !packed.empty() && packed.find(u"::") == String::npos && packed.front() != u':' && packed.back() != u':';
}

}  // namespace

// Collects the distinct identifiers of the document's index entries, sorted for display. Entries
// without an identifier add nothing.
std::vector<std::string> IndexEntryIdentifiers(TDoc& doc) {
  std::vector<String> identifiers;
  for (TObjHandle entry : CollectIndexEntries(doc, false))
    if (const TField* field = doc.RangeObjectOf(entry)) {
      const String type = ParseXEFieldCode(field->Code).EntryType;
      // Duplicates are found by exact comparison, so "a" and "A" are listed as two identifiers.
      if (!type.empty() && std::find(identifiers.begin(), identifiers.end(), type) == identifiers.end())
        identifiers.push_back(type);
    }
  std::sort(identifiers.begin(), identifiers.end(),
            [](const String& a, const String& b) { return platform::CompareStrings(a, b, true) < 0; });
  std::vector<std::string> items;
  for (const String& id : identifiers) items.push_back(platform::Utf16ToUtf8(id));
  return items;
}

// The entry "bears" with identifier "a" and bold gives: XE "bears" \f "a" \b. Each text passes
// through EscapeFieldCodeText before it is put between quotes.
String BuildXEFieldCode(const TXEOptions& options) {
  String code = u"XE \"" + EscapeFieldCodeText(options.Entry) + u"\"";
  if (!options.EntryType.empty()) code += u" \\f \"" + EscapeFieldCodeText(options.EntryType) + u"\"";
  // An entry has either a cross-reference or a page range. If both are filled in, the
  // cross-reference wins and the bookmark is left out.
  if (!options.CrossReference.empty()) code += u" \\t \"" + EscapeFieldCodeText(options.CrossReference) + u"\"";
  else if (!options.Bookmark.empty()) code += u" \\r \"" + EscapeFieldCodeText(options.Bookmark) + u"\"";
  if (options.Bold) code += u" \\b";
  if (options.Italic) code += u" \\i";
  return code;
}

// The order matters: the lists are filled before ShowCode sets their texts, and OnChange is
// attached last. Otherwise filling in the "See " text or a bookmark could switch the reference
// buttons as if the user had typed.
TXEForm::TXEForm(TDoc& doc, const String& code, bool modify) : TFormEx(XEFormSpec(modify)), Doc(doc), Modify(modify) {
  SetHelpTopic(modify ? kModifyIndexEntryHelp : kMarkIndexEntryHelp);
  platform::TForm& f = Form();
  f.SetItems("IDCmbBx", IndexEntryIdentifiers(doc));
  std::vector<std::string> bookmarks;
  for (const String& name : BookmarkNameList(doc)) bookmarks.push_back(platform::Utf16ToUtf8(name));
  f.SetItems("BookmarkCmbBx", bookmarks);
  // An existing entry is changed by itself, so Mark All is offered only when marking.
  f.SetVisible("MarkAllBtn", !modify);
  ShowCode(code);
  Arrange();
  // Choosing a kind of reference goes on to its text, and typing a text chooses its kind.
  f.OnChange = [this](const std::string& name) {
    if (name == "CrossRefEdt" && Form().Value("Ref2Btn") != 1) Form().SetValue("Ref2Btn", 1);
    if (name == "BookmarkCmbBx" && Form().Value("Ref3Btn") != 1) Form().SetValue("Ref3Btn", 1);
  };
  f.FocusControl("XEEdt");
}

void TXEForm::ShowCode(const String& code) {
  platform::TForm& f = Form();
  const TXEOptions options = ParseXEFieldCode(code);
  f.SetText("XEEdt", platform::Utf16ToUtf8(options.Entry));
  f.SetText("IDCmbBx", platform::Utf16ToUtf8(options.EntryType));
  // The cross-reference is tested first, the same precedence as in BuildXEFieldCode.
  if (!options.CrossReference.empty()) {
    f.SetValue("Ref2Btn", 1);
    f.SetText("CrossRefEdt", platform::Utf16ToUtf8(options.CrossReference));
  } else {
    // "See " is only a starting text for the user. It stays out of the code unless the
    // cross-reference button is chosen.
    f.SetText("CrossRefEdt", kSeeText);
    // With neither a cross-reference nor a bookmark, as in a plain entry, "Current page" is
    // selected.
    f.SetValue(options.Bookmark.empty() ? "Ref1Btn" : "Ref3Btn", 1);
    f.SetText("BookmarkCmbBx", platform::Utf16ToUtf8(options.Bookmark));
  }
  f.SetValue("BChkBx", options.Bold ? 1 : 0);
  f.SetValue("IChkBx", options.Italic ? 1 : 0);
}

// The fields on the left, one below the other, the buttons in a column on the right; in
// modify mode OK stands where Mark All would.
void TXEForm::Arrange() {
  platform::TForm& f = Form();
  TMeasuredLayout layout(f);
  const int32_t m = layout.Margin(), gap = layout.Gap(), row = layout.EditHeight(), h = layout.ButtonHeight();
  const int32_t indent = ScaleDesignPixels(18);
  // The column is as wide as its widest need: 260 design pixels, either of the two labels, or the
  // cross-reference button with at least 120 design pixels left for its edit.
  const int32_t fieldWidth = std::max({ScaleDesignPixels(260), layout.Width("XELbl"), layout.Width("FormatLbl"),
                                       layout.Width("Ref2Btn") + gap + ScaleDesignPixels(120)});
  // From here `y` runs down the left column: each placement returns where it ended, and the next
  // control starts from there.
  int32_t y = layout.PlaceLabel("XELbl", m, m, fieldWidth);
  // Taken below the label, so the button column starts level with the entry edit.
  const int32_t markTop = y;
  y = layout.Place("XEEdt", m, y, fieldWidth, row).Bottom + layout.LabelGap();
  y = layout.PlaceWrapped("XEHintLbl", m, y, fieldWidth).Bottom + 2 * gap;
  y = layout.PlaceLabel("IDLbl", m, y, fieldWidth);
  y = layout.Place("IDCmbBx", m, y, fieldWidth, row).Bottom + 2 * gap;
  y = layout.Place("Ref1Btn", m, y, fieldWidth).Bottom + gap;
  const int32_t crossWidth = layout.Width("Ref2Btn");
  // Centres the button on the edit beside it: a button 17 high in a row of 21 starts 2 pixels
  // lower.
  layout.Place("Ref2Btn", m, y + (row - layout.Height("Ref2Btn")) / 2, crossWidth);
  y = layout.Place("CrossRefEdt", m + crossWidth + gap, y, fieldWidth - crossWidth - gap, row).Bottom + gap;
  y = layout.Place("Ref3Btn", m, y, fieldWidth).Bottom + layout.LabelGap();
  const int32_t markWidth = layout.Width("BookmarkLbl");
  y = layout.PlaceLabelled("BookmarkLbl", "BookmarkCmbBx", m + indent, y, markWidth, fieldWidth - indent - markWidth - gap);
  y += gap;
  y = layout.PlaceLabel("FormatLbl", m, y, fieldWidth);
  const int32_t boldWidth = layout.Width("BChkBx") + gap;
  layout.Place("BChkBx", m + indent, y, boldWidth);
  y = layout.Place("IChkBx", m + indent + boldWidth + 2 * gap, y, layout.Width("IChkBx") + gap).Bottom + m;

  const int32_t buttonWidth = layout.ButtonWidth({"MarkBtn", "MarkAllBtn", "CancelBtn"});
  const int32_t x = m + fieldWidth + 2 * gap;
  // The buttons sit on steps of h + gap: with h 25 and gap 8, the second is 33 and Cancel 66 below
  // `markTop`. Mark All is placed even when it is hidden.
  layout.Place("MarkAllBtn", x, markTop + h + gap, buttonWidth, h);
  layout.Place("MarkBtn", x, Modify ? markTop + h + gap : markTop, buttonWidth, h);
  layout.Place("CancelBtn", x, markTop + 2 * (h + gap), buttonWidth, h);
  // The height fits the longer column. On the right that is three buttons, the two gaps between
  // them and a bottom margin.
  f.SetClientSize({x + buttonWidth + m, std::max(y, markTop + 3 * h + 2 * gap + m)});
}

// 0 is the current page, 1 a cross-reference and 2 a page range. 0 is also the answer when no
// button is set.
int TXEForm::ReferenceKind() const {
  if (Form().Value("Ref2Btn") == 1) return 1;
  if (Form().Value("Ref3Btn") == 1) return 2;
  return 0;
}

// The checks run in order and stop at the first failure, so the user sees one message at a time.
// Apart from the Mark All check, a refusal moves the focus to the control to correct.
bool TXEForm::EntryAccepted(bool markAll) {
  platform::TForm& f = Form();
  if (markAll && ReferenceKind() != 0) {
    ShowInformation(kMarkAllNeedsCurrentPage);
    return false;
  }
  const String entry = NameOfControlText(f.Text("XEEdt"));
  if (entry.empty() || !EntryLevelsValid(entry)) {
    ShowInformation(entry.empty() ? kEmptyEntry : kInvalidEntry);
    f.FocusControl("XEEdt");
    return false;
  }
  if (ReferenceKind() == 1 && f.Text("CrossRefEdt").empty()) {
    ShowInformation(kEmptyCrossReference);
    f.FocusControl("CrossRefEdt");
    return false;
  }
  if (ReferenceKind() == 2) {
    const String bookmark = NameOfControlText(f.Text("BookmarkCmbBx"));
    // The comma expression shows the message and then counts as refused. An empty name is refused
    // outright, but an unknown one is accepted if the user answers Yes, unlike in the Index
    // dialog; any other answer refuses.
    const bool refused =
        bookmark.empty() ? (ShowInformation(kNoBookmarkName), true)
                         : !FindBookmarkByName(Doc, bookmark) &&
                               MessageDlgFmtW(kUnknownRangeBookmark, bookmark, TMsgDlgType::Confirm,
                                              MsgDlgButtons::Yes | MsgDlgButtons::No) != qlx::ModalResult::Yes;
    if (refused) {
      f.FocusControl("BookmarkCmbBx");
      return false;
    }
  }
  return true;
}

void TXEForm::ControlClick(const std::string& name) {
  if (name != "MarkBtn" && name != "MarkAllBtn") return;
  const bool markAll = name == "MarkAllBtn";
  // The result None keeps the dialog open after a refusal. Other controls have returned above,
  // among them Cancel with its own result.
  SetModalResult(EntryAccepted(markAll) ? (markAll ? XEResult::MarkAll : XEResult::Mark) : platform::FormResult::None);
}

String TXEForm::BuildCode() const {
  const platform::TForm& f = Form();
  TXEOptions options;
  options.Entry = platform::Utf8ToUtf16(f.Text("XEEdt"));
  options.EntryType = NameOfControlText(f.Text("IDCmbBx"));
  // Only the text of the chosen reference kind is read, so what was left in the other fields does
  // not reach the code.
  if (ReferenceKind() == 1) options.CrossReference = platform::Utf8ToUtf16(f.Text("CrossRefEdt"));
  if (ReferenceKind() == 2) options.Bookmark = NameOfControlText(f.Text("BookmarkCmbBx"));
  options.Bold = f.Value("BChkBx") == 1 ? 1 : 0;
  options.Italic = f.Value("IChkBx") == 1 ? 1 : 0;
  return BuildXEFieldCode(options);
}

int ExecuteXEDialog(TDoc& doc, String& code, bool modify) {
  TXEForm form(doc, code, modify);
  const int result = form.ShowModal();
  // Every result other than the two marks is reported as Cancel, with `code` unchanged. The caller
  // tells Mark from Mark All by the value returned.
  if (result != XEResult::Mark && result != XEResult::MarkAll) return XEResult::Cancel;
  code = form.BuildCode();
  return result;
}

}  // namespace qlx

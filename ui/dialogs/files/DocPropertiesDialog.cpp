/*
 * Runs the modal form in which the eight property texts of a document are edited. One table of
 * rows drives the layout, the filling of the edits and the reading back, so the index of a text in
 * TDocProps is also its row. The texts are UTF-16 outside the form and UTF-8 inside it, and the
 * comment changes its line breaks on the way in and out. EditDocumentProperties lets the form work
 * on a copy and passes that copy on as one operation once the user has accepted it.
 */
#include "ui/dialogs/files/DocPropertiesDialog.h"

#include "engine/model/document/Doc.h"
#include "engine/operations/formatting/DocumentSettingsOperations.h"
#include "engine/operations/statistics/EditingTime.h"
#include "engine/operations/undo/OperationDispatcher.h"
#include "platform/FormControls.h"
#include "platform/Unicode.h"

#include <array>

namespace qlx {
namespace {

using platform::TControlKind;
using platform::TControlSpec;

// Empty until a runner is set; an empty runner means that the real window is shown.
TDocPropertiesRunner& PropertiesRunner() {
  static TDocPropertiesRunner runner;
  return runner;
}

struct TPropertyRow {
  const char* Label;
  const char* LabelName;
  const char* EditName;
};
// In the order of TDocProps' texts.
constexpr std::array<TPropertyRow, TDocProps::Count> kPropertyRows = {{
    {"&Title:", "TitleLbl", "TitleEdt"},
    {"&Subject:", "SubjLbl", "SubjEdt"},
    {"&Author:", "AuthorLbl", "AuthorEdt"},
    {"&Manager:", "ManagerLbl", "ManagerEdt"},
    {"C&ompany:", "CompanyLbl", "CompanyEdt"},
    {"Cat&egory:", "CategoryLbl", "CategoryEdt"},
    {"&Keywords:", "KeywordsLbl", "KeywordsEdt"},
    {"&Comments:", "CommentLbl", "CommentMemo"},
}};

// The document keeps a comment's line breaks as CR LF, the edit as LF.
std::string CommentForEdit(const String& text) {
  // Going byte by byte is sound in UTF-8, because the bytes of CR and LF never occur inside a
  // longer character.
  std::string out;
  const std::string utf8 = platform::Utf16ToUtf8(text);
  for (size_t i = 0; i < utf8.size(); ++i) {
    if (utf8[i] == '\r') {
      out += '\n';
      // Takes the LF of a pair together with its CR, so "a\r\nb" becomes "a\nb" with one break; a
      // CR on its own also becomes one LF.
      if (i + 1 < utf8.size() && utf8[i + 1] == '\n') ++i;
    } else {
      out += utf8[i];
    }
  }
  return out;
}

String CommentFromEdit(const std::string& text) {
  std::string out;
  for (char c : text) {
    // The reverse of CommentForEdit: "a\nb" becomes "a\r\nb". It counts on the edit holding bare
    // LF, since a CR already there would be doubled.
    if (c == '\n') out += '\r';
    out += c;
  }
  return platform::Utf8ToUtf16(out);
}

}  // namespace

platform::TFormSpec TDocPropertiesForm::Spec() {
  platform::TFormSpec spec;
  spec.Name = "DocPropertiesForm";
  spec.Caption = "Document Properties";
  spec.HelpContext = 204000;  // the page on saving, where the properties go with the file
  spec.ClientSize = {392, 324};
  spec.Buttons = platform::FormButtons::OK | platform::FormButtons::Cancel;
  constexpr int32_t kLabelLeft = 8, kEditLeft = 96, kEditWidth = 288, kRowStep = 27;
  int32_t top = 10;
  for (size_t i = 0; i < kPropertyRows.size(); ++i) {
    const TPropertyRow& row = kPropertyRows[i];
    spec.Controls.push_back(platform::FormControl(row.LabelName, TControlKind::Label, row.Label,
                                            {kLabelLeft, top + 4, kEditLeft - 4, top + 17}));
    const bool memo = i == TDocProps::Comments;
    TControlSpec edit = platform::FormControl(row.EditName, TControlKind::Edit, "",
                                        {kEditLeft, top, kEditLeft + kEditWidth, top + (memo ? 64 : 21)});
    edit.MaxLength = kDocPropertyMaxLength;
    edit.MultiLine = memo;
    spec.Controls.push_back(edit);
    // The step is the same after the tall comment box, so that box has to stay the last row.
    top += kRowStep;
  }
  // The comment box is taller than a row; the document's editing time stands below it.
  top += 64 - kRowStep + 8;
  // After eight rows top is 10 + 8 * 27 = 226, and the correction of 45 makes it 271. The comment
  // box spans 199 to 263, so this line starts 8 pixels below it.
  spec.Controls.push_back(platform::FormControl("EditTimeLbl", TControlKind::Label, "Editing time:",
                                                {kLabelLeft, top, kEditLeft - 4, top + 13}));
  spec.Controls.push_back(platform::FormControl("EditTimeVal", TControlKind::Label, "",
                                                {kEditLeft, top, kEditLeft + kEditWidth, top + 13}));
  return spec;
}

TDocPropertiesForm::TDocPropertiesForm(const TDocProps& props, platform::TWindow* owner, const std::string& editingTime)
    : Form_(std::make_unique<platform::TForm>(Spec(), owner)) {
  Form_->SetText("EditTimeVal", editingTime);
  for (size_t i = 0; i < kPropertyRows.size(); ++i) {
    const String& text = props.Texts[i];
    Form_->SetText(kPropertyRows[i].EditName,
                   i == TDocProps::Comments ? CommentForEdit(text) : platform::Utf16ToUtf8(text));
  }
  Form_->FocusControl("TitleEdt");
}

TDocProps TDocPropertiesForm::Texts() const {
  TDocProps props;
  for (size_t i = 0; i < kPropertyRows.size(); ++i) {
    const std::string text = Form_->Text(kPropertyRows[i].EditName);
    props.Texts[i] = i == TDocProps::Comments ? CommentFromEdit(text) : platform::Utf8ToUtf16(text);
  }
  return props;
}

// A runner works on the texts directly and no form is built. Otherwise props is written only after
// OK, so a cancelled dialog leaves the caller's texts alone.
bool ExecuteDocPropertiesDialog(TDocProps& props, const std::string& editingTime) {
  if (PropertiesRunner()) return PropertiesRunner()(props);
  TDocPropertiesForm form(props, nullptr, editingTime);
  if (form.Form().ShowModal() != platform::FormResult::OK) return false;
  props = form.Texts();
  return true;
}

void SetDocPropertiesRunner(TDocPropertiesRunner runner) { PropertiesRunner() = std::move(runner); }

bool EditDocumentProperties(TDoc& doc) {
  TDocPropertiesArgs args;
  args.Props = GetDocProps(doc);
  if (!ExecuteDocPropertiesDialog(args.Props, EditingTimeText(EditingTimeOf(doc)))) return false;
  return PerformOperation(doc, OpCode::ChangeDocumentProperties, args);
}

}  // namespace qlx

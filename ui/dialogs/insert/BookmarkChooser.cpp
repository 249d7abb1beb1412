/*
 * Runs a modal picker for one bookmark name, in which an edit box and a list steer each other.
 * Choosing a row writes its name into the edit box and typing moves the list to a matching row,
 * while Updating keeps one from setting off the other. Names mirrors the list row by row, so a row
 * number is an index into it until FillList rebuilds both. Result prefers the edit text to the
 * row, and OkAllowed checks that same name when the form validates.
 */
#include "ui/dialogs/insert/BookmarkChooser.h"

#include "engine/model/document/Doc.h"
#include "engine/operations/objects/RangeObjects.h"
#include "foundation/forms/MessageDialogs.h"
#include "foundation/settings/OptionRecords.h"
#include "platform/FormControls.h"
#include "platform/Locale.h"
#include "platform/Unicode.h"

#include <algorithm>

namespace qlx {

namespace {

using platform::TControlKind;

constexpr const char* kChooserMissingBookmark = "The \"%s\" bookmark could not be found in this document.";

bool NameStartsWith(const String& name, const String& prefix) {
  return name.size() >= prefix.size() && platform::CompareStrings(StringView(name).substr(0, prefix.size()), prefix, true) == 0;
}

}  // namespace

platform::TFormSpec TBookmarkForm::Spec() {
  platform::TFormSpec spec;
  spec.Name = "BookmarkForm";
  spec.Caption = "Bookmarks";
  spec.HelpContext = 8150;  // the page on hyperlinks
  spec.ClientSize = {307, 196};
  const auto c = [](const char* name, TControlKind kind, const char* caption, TRect bounds) {
    return platform::FormControl(name, kind, caption, bounds);
  };
  spec.Controls = {
      c("NameLbl", TControlKind::Label, "Bookmark &name:", {8, 8, 299, 22}),
      c("NameEdt", TControlKind::Edit, "", {8, 24, 299, 45}),
      c("NameLstBx", TControlKind::ListBox, "", {8, 50, 299, 158}),
      c("SortLbl", TControlKind::Label, "Sort by:", {8, 170, 60, 184}),
      c("NBtn", TControlKind::RadioButton, "Na&me", {62, 168, 124, 186}),
      c("LBtn", TControlKind::RadioButton, "&Location", {126, 168, 200, 186}),
  };
  for (platform::TControlSpec& control : spec.Controls)
    if (control.Name == "NameEdt") {
      control.MaxLength = 40;
      control.ListKeys = true;
    }
  return spec;
}

// The handlers are attached after the first values are in place, so filling the form does not run
// them. They capture this, so the object must stay at its address while the form can call them.
TBookmarkForm::TBookmarkForm(TDoc& doc) : Form_(std::make_unique<platform::TForm>(Spec())), Doc(doc) {
  platform::TForm& f = *Form_;
  Updating = true;
  f.SetValue((LoadSaveOptions().Flags & kLoadSaveSortBookmarksByName) ? "NBtn" : "LBtn", 1);
  Updating = false;
  FillList({});
  f.OnChange = [this](const std::string& name) {
    if (Updating) return;
    if (name == "NameEdt") NameTyped();
    if (name == "NameLstBx") {
      const int32_t row = Form_->Value("NameLstBx");
      if (row < 0 || row >= static_cast<int32_t>(Names.size())) return;
      // Without the flag this SetText could come back as a change of NameEdt and run NameTyped,
      // which takes the first name with that beginning: with "Note 2" listed before "Note",
      // choosing "Note" would jump to "Note 2".
      Updating = true;
      Form_->SetText("NameEdt", platform::Utf16ToUtf8(Names[static_cast<size_t>(row)]));
      Updating = false;
    }
  };
  f.OnClick = [this](const std::string& name) {
    if (!Updating && (name == "NBtn" || name == "LBtn")) SortChanged();
  };
  f.OnListKey = [this](const std::string&, platform::TListKey key) {
    const int32_t count = static_cast<int32_t>(Names.size());
    if (count == 0) return;
    int32_t row = Form_->Value("NameLstBx");
    switch (key) {
      case platform::TListKey::Up: --row; break;
      case platform::TListKey::Down: ++row; break;
      case platform::TListKey::PageUp: row -= 5; break;
      case platform::TListKey::PageDown: row += 5; break;
      case platform::TListKey::First: row = 0; break;
      case platform::TListKey::Last: row = count - 1; break;
    }
    // With 12 rows, PageDown from row 9 gives 14 and is held at 11. The early return on a count of
    // 0 is needed, since std::clamp must not get an upper bound of -1 below its lower bound of 0.
    Form_->SetValue("NameLstBx", std::clamp(row, 0, count - 1));
  };
  // A double click takes the name as it stands.
  f.OnDoubleClick = [this](const std::string& name) {
    if (name == "NameLstBx" && Form_->Value("NameLstBx") >= 0) Form_->EndModal(platform::FormResult::OK);
  };
  f.OnValidate = [this] { return OkAllowed(); };
  f.FocusControl("NameEdt");
}

void TBookmarkForm::FillList(const String& select) {
  Updating = true;
  Names = BookmarkNameList(Doc);
  std::vector<std::string> items;
  for (const String& name : Names) items.push_back(platform::Utf16ToUtf8(name));
  Form_->SetItems("NameLstBx", items);
  if (!Names.empty()) {
    // A name that is not in the new list falls back to row 0.
    const auto found = std::find(Names.begin(), Names.end(), select);
    Form_->SetValue("NameLstBx", found == Names.end() ? 0 : static_cast<int32_t>(found - Names.begin()));
  }
  Form_->SetEnabled(platform::kOKButton, !Names.empty());
  Updating = false;
}

// The first name that begins with what is typed comes into view and is chosen.
void TBookmarkForm::NameTyped() {
  const String typed = platform::Utf8ToUtf16(Form_->Text("NameEdt"));
  if (typed.empty()) return;
  for (size_t i = 0; i < Names.size(); ++i)
    if (NameStartsWith(Names[i], typed)) {
      // Keeps the list's change from writing the whole name over the few letters typed so far.
      Updating = true;
      Form_->SetValue("NameLstBx", static_cast<int32_t>(i));
      Updating = false;
      return;
    }
}

void TBookmarkForm::SortChanged() {
  if (Form_->Value("NBtn") == 1) LoadSaveOptions().Flags |= kLoadSaveSortBookmarksByName;
  else LoadSaveOptions().Flags &= ~kLoadSaveSortBookmarksByName;
  // The sort option is already stored, at the click and not at OK, because FillList passes
  // BookmarkNameList no order of its own. The current name must be read before FillList, while the
  // row still indexes the old Names.
  const int32_t row = Form_->Value("NameLstBx");
  const String current = row >= 0 && row < static_cast<int32_t>(Names.size()) ? Names[static_cast<size_t>(row)] : String();
  FillList(current);
  NameTyped();
}

bool TBookmarkForm::OkAllowed() {
  const String name = Result();
  if (name.empty()) {
    ShowWarning("This value cannot be blank.");
    Form_->FocusControl("NameEdt");
    return false;
  }
  // The beginning of a name is not enough here: the whole of it must match an entry, compared with
  // the same flag as in NameStartsWith.
  if (std::none_of(Names.begin(), Names.end(),
                   [&name](const String& n) { return platform::CompareStrings(n, name, true) == 0; })) {
    ShowWarningFmtW(kChooserMissingBookmark, name);
    Form_->FocusControl("NameEdt");
    return false;
  }
  return true;
}

String TBookmarkForm::Result() const {
  String typed = platform::Utf8ToUtf16(Form_->Text("NameEdt"));
  if (!typed.empty()) return typed;
  const int32_t row = Form_->Value("NameLstBx");
  return row >= 0 && row < static_cast<int32_t>(Names.size()) ? Names[static_cast<size_t>(row)] : String();
}

bool ExecuteBookmarkDialog(TDoc& doc, String& name) {
  TBookmarkForm form(doc);
  if (form.Form().ShowModal() != platform::FormResult::OK) return false;
  name = form.Result();
  return !name.empty();
}

String NameOfControlText(const std::string& text) {
  const String wide = platform::Utf8ToUtf16(text);
  const auto blank = [](char16_t c) { return c <= u' '; };
  const auto first = std::find_if_not(wide.begin(), wide.end(), blank);
  // base() turns the reverse position into one past the last character kept: for "  ab " first is
  // 2 and last is 4. Text of blanks alone gives first at the end and last at the beginning, so the
  // test below yields an empty name.
  const auto last = std::find_if_not(wide.rbegin(), wide.rend(), blank).base();
  return first < last ? String(first, last) : String();
}

}  // namespace qlx

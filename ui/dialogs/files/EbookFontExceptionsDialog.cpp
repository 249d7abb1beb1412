/*
 * Lets the user choose which fonts are kept out of eBooks and turns that choice to and from the
 * one string held in EbookFntEmbedEx. The constructor builds a single sorted name list from the
 * font manager and the stored string, fills the check list from it and ticks the stored names.
 * CheckedText goes the other way, so row numbers and positions in Names_ must stay the same for
 * the life of the form. EditEbookFontExceptions writes the setting only after acceptance.
 */
#include "ui/dialogs/files/EbookFontExceptionsDialog.h"

#include "engine/model/fonts/FontRegistry.h"
#include "foundation/settings/OptionRecords.h"
#include "foundation/settings/PipeLineBreaks.h"
#include "platform/FormControls.h"
#include "platform/Locale.h"
#include "platform/Unicode.h"
#include "ui/dialogs/layout/DialogMeasure.h"

#include <algorithm>

namespace qlx {
namespace {

using platform::TControlKind;

constexpr const char* kEmbedListCaption = "Check the boxes for the &fonts that should never be embedded in your eBooks:";

// Created on first use. While it is empty the real dialog is shown, so setting an empty runner
// brings that back.
TEbookEmbedRunner& EmbedRunner() {
  static TEbookEmbedRunner runner;
  return runner;
}

// Splits the setting into names after PipesToLineBreaksW. Both CR and LF end a name and empty
// pieces are dropped, so "Arial\r\nVerdana" gives two names, not three.
std::vector<String> StoredExceptions() {
  std::vector<String> names;
  const String text = PipesToLineBreaksW(LoadSaveOptions().EbookFntEmbedEx);
  size_t start = 0;
  // Runs one step past the last character so that a final name with no line break after it is
  // still stored.
  for (size_t i = 0; i <= text.size(); ++i) {
    if (i < text.size() && text[i] != u'\r' && text[i] != u'\n') continue;
    if (i > start) names.push_back(text.substr(start, i - start));
    start = i + 1;
  }
  return names;
}

platform::TFormSpec EmbedSpec() {
  TDialogMeasure measure;
  constexpr int32_t kMargin = 8;
  const int32_t width = std::max(260, measure.Width(kEmbedListCaption) + 4);
  const int32_t line = measure.LineHeight();
  const int32_t listTop = kMargin + line + 6;
  // Room for twelve rows. The line + 3 must match the row height the constructor gives
  // TCheckListBoxControl, or the last row is cut.
  const int32_t listHeight = 12 * (line + 3);
  platform::TFormSpec spec;
  spec.Name = "EbookEmbedForm";
  spec.Caption = "Font Embedding Exceptions";
  spec.HelpContext = 37610;  // the page on eBooks tells of this dialog too
  spec.ClientSize = {width + 2 * kMargin, 0};
  spec.Controls = {
      platform::FormControl("Lbl", TControlKind::Label, kEmbedListCaption, {kMargin, kMargin, kMargin + width, kMargin + line}),
      platform::FormControl("LstBx", TControlKind::Custom, "", {kMargin, listTop, kMargin + width, listTop + listHeight}),
      platform::FormControl("SelAllChkBx", TControlKind::CheckBox, "Select &all",
                            {kMargin, listTop + listHeight + 4, kMargin + measure.CheckWidth("Select &all"),
                             listTop + listHeight + 4 + measure.RowHeight()}),
  };
  return spec;
}

}  // namespace

TEbookEmbedForm::TEbookEmbedForm() {
  std::vector<TFontListItem> fonts;
  if (const TFontManager* manager = GetFontManager()) manager->FillFontList(fonts);
  for (const TFontListItem& font : fonts)
    if (std::find(Names_.begin(), Names_.end(), font.Name) == Names_.end()) Names_.push_back(font.Name);
  // A stored exception whose font is gone stays in the list, checked.
  const std::vector<String> stored = StoredExceptions();
  for (const String& name : stored)
    if (std::find(Names_.begin(), Names_.end(), name) == Names_.end()) Names_.push_back(name);
  // Sorting has to come before the rows are filled, because from then on row i stands for
  // Names_[i].
  std::sort(Names_.begin(), Names_.end(),
            [](const String& a, const String& b) { return platform::ToLower(a) < platform::ToLower(b); });
  Form_ = std::make_unique<platform::TForm>(EmbedSpec());
  TDialogMeasure measure;
  List_ = std::make_unique<TCheckListBoxControl>(measure.LineHeight() + 3);
  List_->Attach(*Form_, "LstBx");
  std::vector<std::string> items;
  for (const String& name : Names_) items.push_back(platform::Utf16ToUtf8(name));
  Form_->SetItems("LstBx", items);
  List_->AttachSelectAllBox("SelAllChkBx");
  for (size_t i = 0; i < Names_.size(); ++i)
    if (std::find(stored.begin(), stored.end(), Names_[i]) != stored.end())
      List_->Checks().SetState(static_cast<int32_t>(i), CheckState::Checked);
  List_->Checks().UpdateSelectAllBox();
  Form_->FocusControl("LstBx");
}

// Puts "||" only between names: Arial and Verdana give "Arial||Verdana", and with nothing checked
// the result is empty, which clears the setting.
String TEbookEmbedForm::CheckedText() {
  String text;
  for (size_t i = 0; i < Names_.size(); ++i) {
    if (List_->Checks().GetState(static_cast<int32_t>(i)) != CheckState::Checked) continue;
    if (!text.empty()) text += u"||";
    text += Names_[i];
  }
  return text;
}

void SetEbookEmbedRunner(TEbookEmbedRunner runner) { EmbedRunner() = std::move(runner); }

bool EditEbookFontExceptions() {
  TEbookEmbedForm form;
  const bool accepted = EmbedRunner() ? EmbedRunner()(form) : form.Form().ShowModal() == platform::FormResult::OK;
  if (accepted) LoadSaveOptions().EbookFntEmbedEx = form.CheckedText();
  return accepted;
}

}  // namespace qlx

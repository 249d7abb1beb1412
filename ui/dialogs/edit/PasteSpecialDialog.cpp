/*
 * Offers the clipboard's readable formats in a modal list and hands back the number of the one
 * picked. ExecutePasteSpecialDialog gives the form a function that asks the clipboard what it
 * holds; the form calls it when built and again on each change the clipboard manager reports. The
 * list rows and Items are filled together, so a row number is also an index into Items. The last
 * accepted format is kept in a file-level variable, which Refill reads and an accepted dialog
 * writes.
 */
#include "ui/dialogs/edit/PasteSpecialDialog.h"

#include "engine/operations/text/PasteEngine.h"
#include "platform/FormControls.h"
#include "ui/document/clipboard/ClipboardManager.h"

#include <utility>

namespace qlx {
namespace {

constexpr const char* kFormatList = "LstBx";

// The format chosen last, for the rest of the run.
int32_t gLastPasteSpecialFormat = 0;

}  // namespace

platform::TFormSpec TPasteSpecialForm::Spec() {
  using platform::TControlKind;
  platform::TFormSpec spec;
  spec.Name = "PasteSpecialForm";
  spec.Caption = "Paste Special";
  spec.HelpContext = 212000;  // the page on the clipboard
  spec.ClientSize = {270, 141};
  spec.Controls = {
      platform::FormControl("LstBxLbl", TControlKind::Label, "Paste contents of clipboard &as:", {8, 8, 262, 22}),
      platform::FormControl(kFormatList, TControlKind::ListBox, "", {8, 24, 262, 104}),
  };
  return spec;
}

TPasteSpecialForm::TPasteSpecialForm(std::function<std::vector<TPasteSpecialItem>()> available)
    : Form_(std::make_unique<platform::TForm>(Spec())), Available(std::move(available)) {
  // Testing the format against 0 keeps a double click with no row selected from ending the dialog
  // as OK.
  Form_->OnDoubleClick = [this](const std::string& name) {
    if (name == kFormatList && SelectedFormat() != 0) Form_->EndModal(platform::FormResult::OK);
  };
  Refill();
}

void TPasteSpecialForm::Refill() {
  // Calling an empty std::function would throw, so a missing source counts as an empty clipboard.
  Items = Available ? Available() : std::vector<TPasteSpecialItem>{};
  std::vector<std::string> captions;
  // With three items and the last choice at index 2, this goes from 0 to 2; if that format has
  // left the clipboard, it stays at the first row.
  int32_t selected = Items.empty() ? -1 : 0;
  for (size_t i = 0; i < Items.size(); ++i) {
    captions.push_back(Items[i].Caption);
    if (Items[i].Format == gLastPasteSpecialFormat) selected = int32_t(i);
  }
  Form_->SetItems(kFormatList, captions);
  Form_->SetValue(kFormatList, selected);
  Form_->SetEnabled(platform::kOKButton, !Items.empty());
}

int32_t TPasteSpecialForm::SelectedFormat() const {
  const int32_t selected = Form_->Value(kFormatList);
  return selected >= 0 && selected < int32_t(Items.size()) ? Items[size_t(selected)].Format : 0;
}

std::vector<TPasteSpecialItem> PasteSpecialItemsOnClipboard() {
  std::vector<TPasteSpecialItem> items;
  TClipboardManager* manager = GetClipboardManager();
  if (!manager) return items;
  // The HasFormat queries need this Open, and a return added before Close would leave the
  // clipboard open.
  manager->Open(0);
  const std::pair<int32_t, const char*> offered[] = {{ClipboardFormat::UnicodeText, "Plain Text"},
                                                     {ClipboardFormat::Rtf, "Rich Text Format"},
                                                     {ClipboardFormat::Html, "HTML"},
                                                     {ClipboardFormat::Picture, "Bitmap"},
                                                     {ClipboardFormat::Files, "Files"}};
  for (const auto& [format, caption] : offered)
    if (manager->HasFormat(format)) items.push_back({format, caption});
  manager->Close();
  return items;
}

bool ExecutePasteSpecialDialog(int32_t& format) {
  TPasteSpecialForm form(PasteSpecialItemsOnClipboard);
  // The list follows the clipboard while the dialog is open.
  TClipboardManager* manager = GetClipboardManager();
  if (manager) manager->OnClipboardChanged = [&form] { form.Refill(); };
  const int result = form.Form().ShowModal();
  // The callback holds a reference to the local form, so it must be gone before the form is
  // destroyed.
  if (manager) manager->OnClipboardChanged = nullptr;
  if (result != platform::FormResult::OK || form.SelectedFormat() == 0) return false;
  format = form.SelectedFormat();
  gLastPasteSpecialFormat = format;
  return true;
}

}  // namespace qlx

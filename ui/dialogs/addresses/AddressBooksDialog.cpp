/*
 * Runs a modal manager for the address book files under one folder taken from the options. The
 * disk decides what is listed: Refresh rereads the folder into FBooks and refills the list box,
 * whose rows match FBooks by index, so the two must change together. Clicks go through
 * ControlClick, which hands creating and deleting to helpers and then refreshes; returning to the
 * window refreshes as well. A flag held from constructor to destructor keeps
 * ExecuteManageAddressBooksDialog from opening a second manager.
 */
#include "ui/dialogs/addresses/AddressBooksDialog.h"

#include "foundation/environment/AppFolders.h"
#include "foundation/forms/MessageDialogs.h"
#include "foundation/settings/OptionRecords.h"
#include "foundation/settings/OptionsHolder.h"
#include "foundation/units/Scaling.h"
#include "foundation/addresses/AddressBook.h"
#include "platform/FileDialog.h"
#include "platform/FormControls.h"
#include "platform/Files.h"
#include "platform/Locale.h"
#include "platform/Paths.h"
#include "platform/Process.h"
#include "platform/Unicode.h"
#include "ui/dialogs/addresses/AddressBookEditor.h"
#include "ui/dialogs/layout/MeasuredLayout.h"

#include <algorithm>

namespace qlx {

namespace {

using platform::TControlKind;

constexpr int32_t kAddressBooksHelp = 36500;
constexpr const char* kNoAddressBooks = "(No Address Books available)";

bool gManageAddressBooksOpen = false;

platform::TFormSpec ManageAddressBooksSpec() {
  platform::TFormSpec spec;
  spec.Name = "ManageAddrBookFrm";
  spec.Caption = "Address Books";
  spec.Buttons = 0;
  spec.HelpContext = kAddressBooksHelp;
  spec.Controls = {
      platform::FormControl("FldrLbl", TControlKind::Label, "Address Book &folder:", {}),
      platform::FormControl("FldrEdt", TControlKind::Edit, "", {}),
      platform::FormControl("ViewFldrBtn", TControlKind::Button, "&View...", {}),
      platform::FormControl("AvailLbl", TControlKind::Label, "Available Address &Books:", {}),
      platform::FormControl("AvailLstBx", TControlKind::ListBox, "", {}),
      platform::FormControl("NewBtn", TControlKind::Button, "&New...", {}),
      platform::FormControl("EditBtn", TControlKind::Button, "&Edit...", {}),
      platform::FormControl("DelBtn", TControlKind::Button, "&Delete", {}),
      platform::FormControl("CloseBtn", TControlKind::Button, "Close", {}),
  };
  // Index 1 is FldrEdt and back() is CloseBtn, so both lines depend on the order above; a control
  // put before FldrEdt or after CloseBtn would take over these settings.
  spec.Controls[1].ReadOnly = true;
  spec.Controls.back().ModalResult = platform::FormResult::Cancel;
  return spec;
}

// Trailing separators and letter case do not count, so "/home/Books/" and "/home/books" are one
// folder.
bool SameFolderIgnoringCase(const String& a, const String& b) {
  return platform::CompareStrings(platform::ExcludeTrailingSeparator(a), platform::ExcludeTrailingSeparator(b), true) == 0;
}

}  // namespace

String AddressBooksFolder() { return GetOptionsHolder().Envelope.AddressBooksFolder; }

TManageAddrBookFrm::TManageAddrBookFrm() : TFormEx(ManageAddressBooksSpec()) {
  gManageAddressBooksOpen = true;
  platform::TForm& f = Form();
  f.SetText("FldrEdt", platform::Utf16ToUtf8(AddressBooksFolder()));
  // Books may have been added or removed in a file manager meanwhile.
  f.OnActivate = [this] { Refresh(); };
  Arrange();
  Refresh();
}

TManageAddrBookFrm::~TManageAddrBookFrm() { gManageAddressBooksOpen = false; }

bool TManageAddrBookFrm::IsOpen() { return gManageAddressBooksOpen; }

void TManageAddrBookFrm::Arrange() {
  TMeasuredLayout layout(Form());
  const int32_t m = layout.Margin(), gap = layout.Gap();
  const int32_t buttonWidth = layout.ButtonWidth({"ViewFldrBtn", "NewBtn", "EditBtn", "DelBtn", "CloseBtn"});
  const int32_t h = layout.ButtonHeight();
  const int32_t listWidth = std::max({ScaleDesignPixels(260), layout.Width("FldrLbl"), layout.Width("AvailLbl")});
  const int32_t right = m + listWidth + gap;
  int32_t y = layout.PlaceLabel("FldrLbl", m, m, listWidth);
  layout.Place("FldrEdt", m, y, listWidth, layout.EditHeight());
  layout.Place("ViewFldrBtn", right, y, buttonWidth, h);
  y += std::max(layout.EditHeight(), h) + 2 * gap;
  y = layout.PlaceLabel("AvailLbl", m, y, listWidth);
  const int32_t listHeight = ScaleDesignPixels(160);
  layout.Place("AvailLstBx", m, y, listWidth, listHeight);
  int32_t buttonTop = y;
  for (const char* button : {"NewBtn", "EditBtn", "DelBtn"}) buttonTop = layout.Place(button, right, buttonTop, buttonWidth, h).Bottom + gap;
  layout.Place("CloseBtn", right, y + listHeight - h, buttonWidth, h);
  Form().SetClientSize({right + buttonWidth + m, y + listHeight + m});
}

// An empty string means no book: row -1 fails the first test, and with no books the placeholder at
// row 0 fails the second, since 0 < 0 is false.
String TManageAddrBookFrm::SelectedBook() const {
  const int32_t index = Form().Value("AvailLstBx");
  return index >= 0 && size_t(index) < FBooks.size() ? FBooks[size_t(index)] : String();
}

// A book no longer listed falls back to row 0, and an empty FBooks clears the selection with -1.
// The match is on the exact string, case included.
void TManageAddrBookFrm::SelectBook(const String& book) {
  const auto at = std::find(FBooks.begin(), FBooks.end(), book);
  Form().SetValue("AvailLstBx", FBooks.empty() ? -1 : at == FBooks.end() ? 0 : int32_t(at - FBooks.begin()));
}

void TManageAddrBookFrm::Refresh() {
  // Must be read before FBooks is replaced, because the selected row only has a meaning against
  // the old list.
  const String kept = SelectedBook();
  ForceFolders(AddressBooksFolder());
  FBooks = ListAddressBooks(AddressBooksFolder());
  std::vector<std::string> names;
  for (const String& book : FBooks) names.push_back(platform::Utf16ToUtf8(AddressBookDisplayName(book)));
  if (names.empty()) names.push_back(kNoAddressBooks);
  platform::TForm& f = Form();
  f.SetItems("AvailLstBx", names);
  SelectBook(kept);
  for (const char* name : {"AvailLstBx", "EditBtn", "DelBtn"}) f.SetEnabled(name, !FBooks.empty());
}

// Viewing the folder, Edit without a selection and unknown names return early. The other paths end
// in Refresh, which keeps the selection that NewBook or DeleteBook has just set.
void TManageAddrBookFrm::ControlClick(const std::string& name) {
  if (name == "ViewFldrBtn") {
    ForceFolders(AddressBooksFolder());
    platform::LaunchProgram(u"xdg-open", {AddressBooksFolder()});
    return;
  }
  if (name == "NewBtn") {
    NewBook();
  } else if (name == "EditBtn") {
    const String book = SelectedBook();
    if (book.empty()) return;
    EditAddressBook(book);
  } else if (name == "DelBtn") {
    DeleteBook();
  } else {
    return;
  }
  Refresh();
}

void TManageAddrBookFrm::NewBook() {
  const String folder = AddressBooksFolder();
  ForceFolders(folder);
  String proposed;
  // Counts up from 1 to the first free name: with books 1 and 2 in the folder, 3 is proposed. A
  // gap left by a deleted book is used again.
  for (int32_t n = 1;; ++n) {
    proposed = platform::Widen("My Address Book " + std::to_string(n) + ".txt");
    if (!platform::FileExists(platform::JoinPath(folder, proposed))) break;
  }
  platform::TFileDialogSpec spec;
  spec.Save = true;
  spec.Title = "Create New Address Book";
  spec.Filter = "Text Files (*.txt)|*.txt";
  spec.Folder = folder;
  spec.FileName = proposed;
  spec.ShowPreview = false;
  // Asks again until the file lies directly in the folder or the user cancels; a subfolder is
  // refused too. spec.Folder stays as set, while the name last entered is carried over.
  while (true) {
    const platform::TFileDialogResult result = platform::RunFileDialog(spec, nullptr);
    if (!result.Accepted || result.Files.empty()) return;
    String file = result.Files.front();
    // "Friends" becomes "Friends.txt" and "Friends.csv" becomes "Friends.csv.txt", while
    // "Friends.TXT" stays as it is.
    if (platform::ToLower(platform::ExtensionOf(file)) != u".txt") file += u".txt";
    if (!SameFolderIgnoringCase(platform::FolderPart(file), folder)) {
      ShowInformationFmtW("All Address Books should be saved to their assigned folder:\r\"%s\"", folder);
      spec.FileName = platform::NamePart(file);
      continue;
    }
    // The empty file has to be on disk before Refresh lists the folder, and the list has to be
    // filled before SelectBook can find the new row.
    platform::ReplaceFileAtomically(file, {});
    Refresh();
    SelectBook(file);
    return;
  }
}

void TManageAddrBookFrm::DeleteBook() {
  const String book = SelectedBook();
  if (book.empty()) return;
  if (MessageDlg("Are you sure that you want to delete the selected Address Book?", TMsgDlgType::Confirm,
                 MsgDlgButtons::Yes | MsgDlgButtons::No) != ModalResult::Yes)
    return;
  // Taken before Refresh, which falls back to row 0 once the selected book is gone. With three
  // books, deleting row 1 selects the former third, now at row 1; deleting row 2 gives min(2, 1) =
  // 1, the new last row.
  const int32_t position = Form().Value("AvailLstBx");
  MoveToRecycleBin(book);
  Refresh();
  const int32_t count = int32_t(FBooks.size());
  Form().SetValue("AvailLstBx", count == 0 ? -1 : std::min(position, count - 1));
}

void ExecuteManageAddressBooksDialog() {
  // The editor may open this dialog again from its button: one is enough.
  if (TManageAddrBookFrm::IsOpen()) return;
  TManageAddrBookFrm form;
  form.ShowModal();
}

bool EnsureAddressBooksExist() {
  if (!ListAddressBooks(AddressBooksFolder()).empty()) return true;
  if (MessageDlg("No address books are currently available.\rCreating Address Books is easy with the Address Book "
                 "Editor.\rWould you like to launch the Address Book Editor right now?",
                 TMsgDlgType::Confirm, MsgDlgButtons::Yes | MsgDlgButtons::No) == ModalResult::Yes)
    ExecuteManageAddressBooksDialog();
  return false;
}

}  // namespace qlx

/*
 * Shows the addresses of an address book in one form with two uses: editing a given book, or
 * choosing addresses from a book picked in a combo box. LoadBook fills FAddresses, ShowAddresses
 * turns it into rows, and SelectAddresses and UpdateControls bring the address text and the
 * buttons into line. Edits and imports change FAddresses in memory, and additions go through
 * NormaliseAndSelect, which finds them again after the list is rearranged. The free functions at
 * the end run the form: the editing one saves after OK, the choosing one returns the picked
 * addresses and remembers the choice.
 */
#include "ui/dialogs/addresses/AddressBookEditor.h"

#include "foundation/forms/MessageDialogs.h"
#include "foundation/settings/OptionRecords.h"
#include "foundation/settings/OptionsHolder.h"
#include "foundation/units/Scaling.h"
#include "platform/FileDialog.h"
#include "platform/FormControls.h"
#include "platform/Keys.h"
#include "platform/Locale.h"
#include "platform/PopupMenu.h"
#include "platform/Unicode.h"
#include "ui/dialogs/addresses/AddressBooksDialog.h"
#include "ui/dialogs/addresses/AddressDialog.h"
#include "ui/dialogs/addresses/CsvImportDialog.h"
#include "ui/dialogs/layout/MeasuredLayout.h"

#include <algorithm>

namespace qlx {

namespace {

using platform::TControlKind;

constexpr uint8_t kDeleteAddressesMessage = 16;
constexpr int32_t kImportFromBook = 1, kImportFromCsv = 2;
// The page on address books, which tells of this dialog in both its uses.
constexpr int32_t kAddressBookEditorHelp = 218130;
// These two texts fill the single row of an empty list. They are not addresses, so code that
// handles rows checks FAddresses first.
constexpr const char* kNoAddressesInBook = "(No Addresses in this Address Book)";
constexpr const char* kNoBooksToChoose = "(No Address Books available)";

// The caption depends on the number of addresses to choose, unless a book is edited: then "%s"
// gives way to the book's display name. The controls are the same in both uses, and the
// constructor hides those that do not apply.
platform::TFormSpec AddressEditorSpec(TAddressBookUse use, bool several, const String& book) {
  platform::TFormSpec spec;
  spec.Name = "EditAddrBookFrm";
  spec.Caption = several ? "Choose Addresses" : "Choose Address From Address Book";
  if (use == TAddressBookUse::Edit) {
    spec.Caption = "Edit Address Book - %s";
    spec.Caption.replace(spec.Caption.find("%s"), 2, platform::Utf16ToUtf8(AddressBookDisplayName(book)));
  }
  spec.ClientSize = {480, 320};
  spec.HelpContext = kAddressBookEditorHelp;
  spec.Controls = {
      platform::FormControl("BookLbl", TControlKind::Label, "Address &Book:", {}),
      platform::FormControl("BookCmbBx", TControlKind::ComboBox, "", {}),
      platform::FormControl("AddrLbl", TControlKind::Label, "&Addresses:", {}),
      platform::FormControl("AddrLstBx", TControlKind::ListBox, "", {}),
      platform::FormControl("HintLbl", TControlKind::Label,
                            "Hold Ctrl then click addresses to make multiple selections. Press Ctrl+A to select all "
                            "addresses.",
                            {}),
      platform::FormControl("MemoLbl", TControlKind::Label, "&Selected Address:", {}),
      platform::FormControl("AddrMemo", TControlKind::Edit, "", {}),
      platform::FormControl("NewBtn", TControlKind::Button, "&New...", {}),
      platform::FormControl("EditBtn", TControlKind::Button, "&Modify...", {}),
      platform::FormControl("DelBtn", TControlKind::Button, "&Delete", {}),
      platform::FormControl("AddBtn", TControlKind::Button, "Import Addresses", {}),
      platform::FormControl("EditMailListBtn", TControlKind::Button, "&Manage Address Books...", {}),
  };
  for (platform::TControlSpec& control : spec.Controls) {
    if (control.Name == "AddrLstBx") control.MultiSelect = several;
    if (control.Name == "AddrMemo") control.MultiLine = control.ReadOnly = true;
  }
  return spec;
}

}  // namespace

// Arrange runs before the first load because it creates the button row, and UpdateControls looks
// there for the OK button to enable or disable it.
TEditAddrBookFrm::TEditAddrBookFrm(TAddressBookUse use, const String& book, bool several, const String& excludedBook)
    : TStdDlgForm(AddressEditorSpec(use, several, book)), Use(use), Several(several), FBook(book), Excluded(excludedBook) {
  platform::TForm& f = Form();
  Updating = true;
  const bool editing = Use == TAddressBookUse::Edit;
  for (const char* name : {"NewBtn", "EditBtn", "DelBtn", "AddBtn"}) f.SetVisible(name, editing);
  for (const char* name : {"BookLbl", "BookCmbBx"}) f.SetVisible(name, !editing);
  f.SetVisible("HintLbl", Several);
  // Not offered while the dialog for managing books is already open, so that it is not started a
  // second time from within itself.
  f.SetVisible("EditMailListBtn", !TManageAddrBookFrm::IsOpen());
  f.OnChange = [this](const std::string& name) {
    if (Updating) return;
    if (name == "BookCmbBx") {
      const int32_t index = Form().Value("BookCmbBx");
      // Combo rows follow the order of FBooks, so the row number is the index; -1, for no
      // selection, is ruled out first.
      if (index >= 0 && size_t(index) < FBooks.size()) LoadBook(FBooks[size_t(index)]);
      return;
    }
    if (name == "AddrLstBx") UpdateControls();
  };
  f.OnDoubleClick = [this](const std::string& name) {
    // With no addresses, the row clicked is the placeholder, which can be neither confirmed nor
    // modified.
    if (name != "AddrLstBx" || FAddresses.empty()) return;
    if (Use == TAddressBookUse::Choose) Confirm();
    else ModifyAddress();
  };
  Updating = false;
  Arrange();
  if (editing) {
    LoadBook(FBook);
  } else {
    ListBooks();
    // The list of books is reread when the user comes back from elsewhere.
    f.OnActivate = [this] { ListBooks(); };
  }
}

TEditAddrBookFrm::~TEditAddrBookFrm() = default;

// Works from top to bottom, with y as the top of the next row. Widths are settled first, because
// the combo box, the hint and the client size are all derived from them.
void TEditAddrBookFrm::Arrange() {
  platform::TForm& f = Form();
  TMeasuredLayout layout(f);
  const int32_t m = layout.Margin(), gap = layout.Gap(), h = layout.ButtonHeight();
  const bool editing = Use == TAddressBookUse::Edit;
  const int32_t buttonWidth = layout.ButtonWidth({"NewBtn", "EditBtn", "DelBtn", "AddBtn"});
  const int32_t listWidth = std::max(ScaleDesignPixels(200), layout.Width("AddrLbl"));
  int32_t memoWidth = std::max({ScaleDesignPixels(220), layout.Width("MemoLbl"), 2 * buttonWidth + gap});
  const int32_t hintWidth = Several ? layout.Width("HintLbl") : 0;
  // Widens the address box until the hint fits across both columns: with a hint of 500, a list of
  // 200 and a gap of 8, the box gets at least 292, and 200 + 8 + 292 is 500.
  memoWidth = std::max(memoWidth, hintWidth - listWidth - gap);
  const int32_t contentWidth = listWidth + gap + memoWidth;
  int32_t y = m;
  if (!editing) {
    const int32_t labelWidth = layout.Width("BookLbl");
    const int32_t comboHeight = layout.EditHeight();
    layout.Place("BookLbl", m, y + (comboHeight - layout.Height("BookLbl")) / 2, labelWidth);
    layout.Place("BookCmbBx", m + labelWidth + gap, y, contentWidth - labelWidth - gap, comboHeight);
    y += comboHeight + 2 * gap;
  }
  const int32_t memoLeft = m + listWidth + gap;
  layout.PlaceLabel("MemoLbl", memoLeft, y, memoWidth);
  y = layout.PlaceLabel("AddrLbl", m, y, listWidth);
  // Without the hint, the list takes two more rows in its place.
  const int32_t rows = ScaleDesignPixels(18);
  const int32_t listHeight = ScaleDesignPixels(180) + (Several ? 0 : 2 * rows);
  layout.Place("AddrLstBx", m, y, listWidth, listHeight);
  if (editing) {
    // Leaves room for two button rows with a gap above each, so the lower row ends level with the
    // list's bottom edge.
    const int32_t memoHeight = listHeight - 2 * (h + gap);
    layout.Place("AddrMemo", memoLeft, y, memoWidth, memoHeight);
    // The right-hand column takes what is left after halving, so an odd pixel is not lost: a width
    // of 221 with a gap of 8 gives 106 and 107.
    const int32_t half = (memoWidth - gap) / 2;
    const int32_t row1 = y + memoHeight + gap, row2 = row1 + h + gap;
    layout.Place("NewBtn", memoLeft, row1, half, h);
    layout.Place("EditBtn", memoLeft + half + gap, row1, memoWidth - half - gap, h);
    layout.Place("DelBtn", memoLeft, row2, half, h);
    layout.Place("AddBtn", memoLeft + half + gap, row2, memoWidth - half - gap, h);
  } else {
    layout.Place("AddrMemo", memoLeft, y, memoWidth, listHeight);
  }
  y += listHeight + gap;
  if (Several) y = layout.Place("HintLbl", m, y, contentWidth).Bottom + gap;
  y += gap;
  layout.Place("EditMailListBtn", m, y, std::max(layout.Width("EditMailListBtn"), buttonWidth), h);
  f.SetClientSize({contentWidth + 2 * m, y + h + m});
  DlgButtons().CreateButtons();
}

// Rebuilds the combo box from the address book folder, leaving out the excluded book. In the
// choosing use it runs at the start, whenever the form is activated and after the books were
// managed, so it has to cope with books that have come or gone.
void TEditAddrBookFrm::ListBooks() {
  FBooks.clear();
  for (const String& book : ListAddressBooks(AddressBooksFolder()))
    if (book != Excluded) FBooks.push_back(book);
  std::vector<std::string> names;
  for (const String& book : FBooks) names.push_back(platform::Utf16ToUtf8(AddressBookDisplayName(book)));
  // The book shown stays when it is still there; at first it is the last one chosen from.
  String wanted = FBook.empty() ? GetOptionsHolder().Envelope.LastAddrBook : FBook;
  auto at = std::find(FBooks.begin(), FBooks.end(), wanted);
  // When the wanted book is gone, the first one takes its place; with no books at all, the row is
  // -1 and the chosen name is empty.
  if (at == FBooks.end() && !FBooks.empty()) at = FBooks.begin();
  Updating = true;
  Form().SetItems("BookCmbBx", names);
  Form().SetValue("BookCmbBx", at == FBooks.end() ? -1 : int32_t(at - FBooks.begin()));
  Form().SetEnabled("BookCmbBx", !FBooks.empty());
  Updating = false;
  const String chosen = at == FBooks.end() ? String() : *at;
  // Reloads only for a different book or when nothing is loaded, so coming back to the form does
  // not disturb the selection. At first, with no books, this still calls LoadBook with an empty
  // name, which brings up the placeholder.
  if (chosen != FBook || FAddresses.empty()) LoadBook(chosen);
}

// Makes the book current and replaces the addresses. An empty name stands for no book and gives an
// empty list. After a failed read the error is shown, the addresses that came with the result are
// still displayed, and false is returned.
bool TEditAddrBookFrm::LoadBook(const String& book) {
  FBook = book;
  FAddresses.clear();
  bool read = true;
  if (!book.empty()) {
    TAddressBookRead loaded = LoadAddressBook(book);
    read = loaded.Ok();
    if (!read) ShowError(loaded.Error);
    FAddresses = std::move(loaded.Addresses);
  }
  ShowAddresses();
  if (Use == TAddressBookUse::Choose) {
    // The chooser starts on the address chosen alone the last time.
    const String& last = GetOptionsHolder().Envelope.LastAddr;
    size_t start = 0;
    // The loop does not stop at a match, so among equal titles the last one wins; without a match
    // the first address is selected.
    for (size_t i = 0; i < FAddresses.size(); ++i)
      if (FAddresses[i].Title == last) start = i;
    if (!FAddresses.empty()) SelectAddresses({start});
  } else if (!FAddresses.empty()) {
    SelectAddresses({0});
  }
  // SelectAddresses has already done this when there are addresses; an empty list needs it here.
  UpdateControls();
  return read;
}

// Row numbers equal indices into FAddresses, except for the placeholder row of an empty list.
// Refilling does not set a selection, so callers follow up with SelectAddresses or UpdateControls.
void TEditAddrBookFrm::ShowAddresses() {
  std::vector<std::string> titles;
  for (const TEnvAddress& address : FAddresses) titles.push_back(platform::Utf16ToUtf8(address.Title));
  if (titles.empty())
    titles.push_back(Use == TAddressBookUse::Choose && FBooks.empty() ? kNoBooksToChoose : kNoAddressesInBook);
  Updating = true;
  Form().SetItems("AddrLstBx", titles);
  Updating = false;
}

// Returns indices into FAddresses. The early return keeps a selected placeholder row from being
// taken for address 0.
std::vector<size_t> TEditAddrBookFrm::Selection() const {
  std::vector<size_t> chosen;
  if (FAddresses.empty()) return chosen;
  for (const int32_t i : Form().SelectedItems("AddrLstBx"))
    if (i >= 0 && size_t(i) < FAddresses.size()) chosen.push_back(size_t(i));
  return chosen;
}

// Without multiple selection the first index alone is used, and an empty list of indices clears
// the selection. Updating is set so that OnChange stays quiet, which is why UpdateControls is
// called directly.
void TEditAddrBookFrm::SelectAddresses(const std::vector<size_t>& indices) {
  std::vector<int32_t> rows(indices.begin(), indices.end());
  Updating = true;
  if (Several) Form().SetSelectedItems("AddrLstBx", rows);
  else Form().SetValue("AddrLstBx", rows.empty() ? -1 : rows.front());
  Updating = false;
  UpdateControls();
}

// The address text is shown only when exactly one address is selected. OK stays enabled for an
// empty book in the editing use, so that a book whose addresses were all deleted can be saved,
// while choosing needs at least one address in the list.
void TEditAddrBookFrm::UpdateControls() {
  platform::TForm& f = Form();
  const bool any = !FAddresses.empty();
  const std::vector<size_t> chosen = Selection();
  const bool one = chosen.size() == 1;
  f.SetEnabled("AddrLstBx", any);
  f.SetEnabled("AddrMemo", any && one);
  f.SetText("AddrMemo", one ? AddressTextForBox(FAddresses[chosen.front()].Text) : std::string());
  f.SetEnabled("EditBtn", any && one);
  f.SetEnabled("DelBtn", any);
  if (const TDlgButton* ok = DlgButtons().Button(TDlgButtonKind::OK))
    f.SetEnabled(ok->Name, any || Use == TAddressBookUse::Edit);
}

// Expects the new addresses at the end of FAddresses, as addedCount items from addedFrom. Each
// element of origins holds the earlier index of the address now in that position: with three old
// addresses, two added and origins {3, 0, 1, 4, 2}, rows 0 and 3 are selected.
void TEditAddrBookFrm::NormaliseAndSelect(size_t addedFrom, size_t addedCount) {
  std::vector<size_t> origins;
  NormaliseAddressList(FAddresses, &origins);
  std::vector<size_t> added;
  for (size_t i = 0; i < origins.size(); ++i)
    if (origins[i] >= addedFrom && origins[i] < addedFrom + addedCount) added.push_back(i);
  ShowAddresses();
  SelectAddresses(added);
}

void TEditAddrBookFrm::NewAddress() {
  String title, text;
  if (!ExecuteEditAddressDialog(title, text, nullptr)) return;
  FAddresses.push_back({title, text});
  NormaliseAndSelect(FAddresses.size() - 1, 1);
}

void TEditAddrBookFrm::ModifyAddress() {
  // A Ctrl or Shift double click only changes the choice of several addresses.
  if (platform::CurrentShiftState() & (platform::ShiftState::Ctrl | platform::ShiftState::Shift)) return;
  const std::vector<size_t> chosen = Selection();
  if (chosen.size() != 1) return;
  // Works on a copy, so cancelling the address dialog leaves the list as it was.
  TEnvAddress edited = FAddresses[chosen.front()];
  if (!ExecuteEditAddressDialog(edited.Title, edited.Text, nullptr)) return;
  // Taken out and appended, the address is found again after normalising as an added one.
  FAddresses.erase(FAddresses.begin() + std::ptrdiff_t(chosen.front()));
  FAddresses.push_back(std::move(edited));
  NormaliseAndSelect(FAddresses.size() - 1, 1);
}

void TEditAddrBookFrm::DeleteAddresses() {
  const std::vector<size_t> chosen = Selection();
  if (chosen.empty()) return;
  if (OptionalMessageDlg("Are you sure that you want to delete the selected address(es)?", TMsgDlgType::Confirm,
                         kDeleteAddressesMessage) != ModalResult::Yes)
    return;
  // Erases from the highest index down, because each removal shifts the later addresses; this
  // relies on Selection giving ascending indices.
  for (auto it = chosen.rbegin(); it != chosen.rend(); ++it) FAddresses.erase(FAddresses.begin() + std::ptrdiff_t(*it));
  ShowAddresses();
  // Selects the row at the last deleted index, or the new last row if the list has become too
  // short. Deleting rows 1 and 3 of five leaves three addresses, and min(3, 2) selects row 2.
  if (!FAddresses.empty()) SelectAddresses({std::min(chosen.back(), FAddresses.size() - 1)});
  else UpdateControls();
}

// The book being edited is itself among those listed, so fewer than two means there is nothing to
// import from. The choice is made in a second form of this same class, with the current book
// excluded.
void TEditAddrBookFrm::ImportFromBook() {
  if (ListAddressBooks(AddressBooksFolder()).size() < 2) {
    ShowInformation("No other Quillora Address Book is available. Note that you can only import addresses from "
                    "proprietary Quillora Address Books.");
    return;
  }
  TAddressList chosen;
  if (!ChooseAddressesFromBook(FBook, chosen, true)) return;
  const size_t from = FAddresses.size();
  FAddresses.insert(FAddresses.end(), chosen.begin(), chosen.end());
  NormaliseAndSelect(from, chosen.size());
}

void TEditAddrBookFrm::ImportFromCsv() {
  platform::TFileDialogSpec spec;
  spec.Title = "Open CSV File";
  spec.Filter = "Comma Separated Values Files (*.csv)|*.csv";
  spec.ShowPreview = false;
  const platform::TFileDialogResult result = platform::RunFileDialog(spec, nullptr);
  if (!result.Accepted || result.Files.empty()) return;
  const std::optional<TAddressList> imported = ImportCsvAddresses(result.Files.front());
  // No result ends the import with the list unchanged; an empty result still goes on to the report
  // below, with a count of 0.
  if (!imported) return;
  const size_t from = FAddresses.size();
  FAddresses.insert(FAddresses.end(), imported->begin(), imported->end());
  NormaliseAndSelect(from, imported->size());
  // The number is that of the addresses read from the file, not the growth of the list after
  // normalising.
  ShowInformationFmtInt("Imported %d address(es).", int(imported->size()));
}

void TEditAddrBookFrm::ControlClick(const std::string& name) {
  if (name == "NewBtn") {
    NewAddress();
  } else if (name == "EditBtn") {
    ModifyAddress();
  } else if (name == "DelBtn") {
    DeleteAddresses();
  } else if (name == "AddBtn") {
    // The menu opens at the button's lower left corner, in screen coordinates. A return value that
    // matches neither item starts no import.
    const TRect button = Form().ControlScreenBounds("AddBtn");
    const int32_t choice = platform::TrackPopupMenu(
        {{kImportFromBook, "From another &Quillora Address Book..."}, {kImportFromCsv, "From a CSV file..."}},
        {button.Left, button.Bottom});
    if (choice == kImportFromBook) ImportFromBook();
    if (choice == kImportFromCsv) ImportFromCsv();
  } else if (name == "EditMailListBtn") {
    ExecuteManageAddressBooksDialog();
    // Books may have been added, removed or renamed in the other dialog, so the combo box is read
    // again; the editing use has no such list to refresh.
    if (Use == TAddressBookUse::Choose) ListBooks();
  }
}

// The reason is optional and goes on a second line, after a carriage return; when it is empty, the
// message ends with the file name.
std::string AddressBookWriteError(const String& file, const String& reason) {
  std::string text = "Error writing file \"" + platform::Utf16ToUtf8(file) + "\".";
  if (!reason.empty()) text += "\r" + platform::Utf16ToUtf8(reason);
  return text;
}

void EditAddressBook(const String& file) {
  // A book that cannot be read would be saved over with what little was read: refused.
  const TAddressBookRead read = LoadAddressBook(file);
  if (!read.Ok()) {
    ShowError(read.Error);
    return;
  }
  // The form reads the book again for itself; the read above only decides whether to open it.
  // Changes stay in the form until OK, so leaving it in another way does not touch the file.
  TEditAddrBookFrm form(TAddressBookUse::Edit, file, true);
  if (form.ShowModal() != platform::FormResult::OK) return;
  String reason;
  if (!SaveAddressBook(file, form.Addresses(), &reason)) ShowError(AddressBookWriteError(file, reason));
}

// Leaves chosen as it was when the form is cancelled or nothing is selected; otherwise its former
// contents are replaced, not added to.
bool ChooseAddressesFromBook(const String& excludedBook, TAddressList& chosen, bool several) {
  TEditAddrBookFrm form(TAddressBookUse::Choose, {}, several, excludedBook);
  if (form.ShowModal() != platform::FormResult::OK) return false;
  const std::vector<size_t> picked = form.Selection();
  if (picked.empty()) return false;
  chosen.clear();
  for (const size_t i : picked) chosen.push_back(form.Addresses()[i]);
  TEnvelopeOptions& options = GetOptionsHolder().Envelope;
  options.LastAddrBook = form.Book();
  // Remembered for a single choice only, since LoadBook uses the title to start the next chooser
  // on one address; after a multiple choice the earlier title stays.
  if (chosen.size() == 1) options.LastAddr = chosen.front().Title;
  return true;
}

}  // namespace qlx

/*
 * Edits the title and text of one address and can file a delivery address into a book.
 * ExecuteEditAddressDialog fills the form from its arguments and writes them back only on OK; a
 * book pointer also brings up the book list. ListBooks then rereads the folder at the start and on
 * each activation, keeping Books, the combo box and Chosen in step. OfferToStoreDeliveryAddress
 * searches the existing books first, then asks, runs the dialog and appends the result to the
 * chosen book.
 */
#include "ui/dialogs/addresses/AddressDialog.h"

#include "foundation/forms/MessageDialogs.h"
#include "foundation/units/Scaling.h"
#include "foundation/addresses/AddressBook.h"
#include "platform/FormControls.h"
#include "platform/Locale.h"
#include "platform/Unicode.h"
#include "ui/dialogs/addresses/AddressBookEditor.h"
#include "ui/dialogs/addresses/AddressBooksDialog.h"
#include "ui/dialogs/layout/MeasuredLayout.h"

#include <algorithm>

namespace qlx {

namespace {

using platform::TControlKind;

constexpr uint8_t kStoreDeliveryAddressMessage = 9;
constexpr const char* kNoBooksForAddress = "(No Address Books available)";
// F1 opens the part of the address book page that tells of one address.
constexpr int32_t kAddressEntryHelp = 218131;

// The book chosen in the dialog the last time, for the next one in this run of the program.
String& LastBookForNewAddress() {
  // Empty at first and set only by an accepted dialog that offered books. Being static, it
  // outlives the call, so the returned reference stays valid.
  static String book;
  return book;
}

// newEntry: the address is still to be made (its title may already be proposed).
platform::TFormSpec AddressDialogSpec(bool newEntry) {
  platform::TFormSpec spec;
  spec.Name = "EditAddrForm";
  spec.Caption = newEntry ? "New Address" : "Modify Address";
  spec.ClientSize = {420, 260};
  spec.HelpContext = kAddressEntryHelp;
  spec.Controls = {
      platform::FormControl("AddrNameLbl", TControlKind::Label, "Address &Title", {}),
      platform::FormControl("AddrNameHintLbl", TControlKind::Label, "(e.g., \"Milky Way Co.\" or \"My Home Address\"):", {}),
      platform::FormControl("AddrNameEdt", TControlKind::Edit, "", {}),
      platform::FormControl("AddrMemoLbl", TControlKind::Label, "&Address:", {}),
      platform::FormControl("AddrMemo", TControlKind::Edit, "", {}),
      platform::FormControl("ExampleLbl", TControlKind::Label, "Example:", {}),
      platform::FormControl("ExampleTxtLbl", TControlKind::Label,
                            "Jane Doe\n1234 Elm Street, Apt. 5\nSpringfield, IL 62704\nUSA", {}),
      platform::FormControl("BookLbl", TControlKind::Label, "Address &Book:", {}),
      platform::FormControl("BookCmbBx", TControlKind::ComboBox, "", {}),
  };
  for (platform::TControlSpec& control : spec.Controls) {
    if (control.Name == "AddrNameEdt") control.MaxLength = int32_t(kMaxAddressTitleLength);
    if (control.Name == "AddrMemo") {
      control.MultiLine = true;
      control.MaxLength = int32_t(kMaxAddressTextLength);
    }
  }
  return spec;
}

// Message boxes break their lines at CR alone.
String MessageLinesOf(const String& text) {
  String lines;
  for (size_t i = 0; i < text.size(); ++i) {
    // Drops the LF of a CRLF pair, as its CR is already copied; a lone LF becomes a CR. "A\r\nB"
    // and "A\nB" both give "A\rB".
    if (text[i] == u'\n' && i > 0 && text[i - 1] == u'\r') continue;
    lines += text[i] == u'\n' ? u'\r' : text[i];
  }
  return lines;
}

// Only line breaks count as blank, so an empty text is blank but a single space is not.
bool AddressTextIsBlank(const String& text) { return text.find_first_not_of(u"\r\n") == String::npos; }

}  // namespace

TEditAddrForm::TEditAddrForm(const String& title, const String& text, bool chooseBook, const String& book)
    // An address stored into a book of the user's choice is a new entry there, also when it
    // comes titled (the offer after an envelope proposes its first line).
    : TStdDlgForm(AddressDialogSpec(title.empty() || chooseBook)), ChooseBook(chooseBook), Chosen(book) {
  platform::TForm& f = Form();
  f.SetText("AddrNameEdt", platform::Utf16ToUtf8(title));
  f.SetText("AddrMemo", AddressTextForBox(text));
  for (const char* name : {"BookLbl", "BookCmbBx"}) f.SetVisible(name, ChooseBook);
  if (ChooseBook) {
    // A book passed in wins over the remembered one. Chosen must be settled before ListBooks,
    // which uses it to pick the row.
    if (Chosen.empty()) Chosen = LastBookForNewAddress();
    ListBooks();
    f.OnChange = [this](const std::string& name) {
      const int32_t index = Form().Value("BookCmbBx");
      if (name == "BookCmbBx" && index >= 0 && size_t(index) < Books.size()) Chosen = Books[size_t(index)];
    };
    // Books made or removed meanwhile in a file manager show when the user comes back.
    f.OnActivate = [this] { ListBooks(); };
  }
  Arrange();
  f.FocusControl(title.empty() ? "AddrNameEdt" : "AddrMemo");
}

TEditAddrForm::~TEditAddrForm() = default;

void TEditAddrForm::Arrange() {
  platform::TForm& f = Form();
  TMeasuredLayout layout(f);
  const int32_t m = layout.Margin(), gap = layout.Gap();
  const int32_t exampleWidth = std::max(layout.Width("ExampleTxtLbl"), layout.Width("ExampleLbl"));
  const int32_t memoWidth = ScaleDesignPixels(240);
  const int32_t titleLabel = layout.Width("AddrNameLbl");
  const int32_t contentWidth = std::max({memoWidth + 2 * gap + exampleWidth, titleLabel + gap + layout.Width("AddrNameHintLbl")});
  int32_t y = m;
  layout.Place("AddrNameLbl", m, y, titleLabel);
  y = layout.PlaceLabel("AddrNameHintLbl", m + titleLabel + gap, y, contentWidth - titleLabel - gap);
  y = layout.Place("AddrNameEdt", m, y, contentWidth, layout.EditHeight()).Bottom + 2 * gap;
  const int32_t exampleLeft = m + memoWidth + 2 * gap;
  layout.PlaceLabel("ExampleLbl", exampleLeft, y, exampleWidth);
  y = layout.PlaceLabel("AddrMemoLbl", m, y, memoWidth);
  // At least as tall as the example plus two gaps, so the controls below, placed from the memo's
  // height, clear the example beside it too.
  const int32_t memoHeight = std::max(ScaleDesignPixels(110), layout.Height("ExampleTxtLbl") + 2 * gap);
  layout.Place("AddrMemo", m, y, memoWidth, memoHeight);
  layout.Place("ExampleTxtLbl", exampleLeft, y, exampleWidth);
  y += memoHeight + 2 * gap;
  if (ChooseBook) {
    const int32_t labelWidth = layout.Width("BookLbl");
    layout.Place("BookLbl", m, y + (layout.EditHeight() - layout.Height("BookLbl")) / 2, labelWidth);
    y = layout.Place("BookCmbBx", m + labelWidth + gap, y, contentWidth - labelWidth - gap, layout.EditHeight()).Bottom +
        2 * gap;
  }
  f.SetClientSize({contentWidth + 2 * m, y + layout.ButtonHeight() + m});
  DlgButtons().CreateButtons();
}

// Chosen survives a refresh while its book is still listed; otherwise the first book replaces it,
// or an empty string when there are none. In that last case the placeholder takes row 0 and OK is
// disabled, as there is nowhere to store the address.
void TEditAddrForm::ListBooks() {
  Books = ListAddressBooks(AddressBooksFolder());
  std::vector<std::string> names;
  for (const String& book : Books) names.push_back(platform::Utf16ToUtf8(AddressBookDisplayName(book)));
  if (names.empty()) names.push_back(kNoBooksForAddress);
  auto at = std::find(Books.begin(), Books.end(), Chosen);
  if (at == Books.end() && !Books.empty()) at = Books.begin();
  Chosen = at == Books.end() ? String() : *at;
  platform::TForm& f = Form();
  f.SetItems("BookCmbBx", names);
  f.SetValue("BookCmbBx", at == Books.end() ? 0 : int32_t(at - Books.begin()));
  f.SetEnabled("BookCmbBx", !Books.empty());
  // The constructor lists the books before Arrange creates the buttons, so OK may not be there
  // yet; the refresh on activation sets its state again.
  if (const TDlgButton* ok = DlgButtons().Button(TDlgButtonKind::OK)) f.SetEnabled(ok->Name, !Books.empty());
}

String TEditAddrForm::Title() const { return platform::Utf8ToUtf16(Form().Text("AddrNameEdt")); }

String TEditAddrForm::Text() const { return KeepEmptyAddressLines(AddressTextFromBox(Form().Text("AddrMemo"))); }

String TEditAddrForm::Book() const { return ChooseBook ? Chosen : String(); }

// The base class runs first because the check reads the modal result it leaves. On OK an empty
// title, then a blank text, is reported; setting the result back to None keeps the dialog open
// with the focus on that field.
void TEditAddrForm::ButtonClick(const TDlgButton* button, TDlgButtonKind kind) {
  TStdDlgForm::ButtonClick(button, kind);
  if (ModalResult() != platform::FormResult::OK) return;
  const char* blank = Title().empty() ? "AddrNameEdt"
                      : AddressTextIsBlank(AddressTextFromBox(Form().Text("AddrMemo"))) ? "AddrMemo"
                                                                                          : nullptr;
  if (!blank) return;
  ShowInformation("This value cannot be blank.");
  Form().FocusControl(blank);
  SetModalResult(platform::FormResult::None);
}

// title and text go in as starting values and, like *book, are overwritten only on OK. A null book
// hides the choice of a book and leaves the remembered one alone.
bool ExecuteEditAddressDialog(String& title, String& text, String* book) {
  TEditAddrForm form(title, text, book != nullptr, book ? *book : String());
  if (form.ShowModal() != platform::FormResult::OK) return false;
  title = form.Title();
  text = form.Text();
  if (book) {
    *book = form.Book();
    LastBookForNewAddress() = *book;
  }
  return true;
}

void OfferToStoreDeliveryAddress(const String& text) {
  const String stored = KeepEmptyAddressLines(text);
  // A match in one book ends the offer, whatever title it has there. Case is ignored, so "12 ELM
  // ST" matches "12 Elm St".
  for (const String& book : ListAddressBooks(AddressBooksFolder()))
    for (const TEnvAddress& address : LoadAddressBook(book).Addresses)
      if (platform::CompareStrings(address.Text, stored, true) == 0) return;
  if (OptionalMessageDlgFmtW("You have just created an envelope with the following delivery address:\r\r%s\r\rThis "
                             "address is absent from your Quillora Address Book(s).\rWould you like to add it to one "
                             "of your Address Books?",
                             MessageLinesOf(text), TMsgDlgType::Confirm, kStoreDeliveryAddressMessage) != ModalResult::Yes)
    return;
  // Ends the offer when no book existed, also if the user has just made one in the manager.
  if (!EnsureAddressBooksExist()) return;
  // The first line is proposed as title, cut to the length the title box takes. book stays empty
  // so that the dialog starts from the last one used.
  String title = CutAddressField(FirstAddressLine(stored), kMaxAddressTitleLength), address = stored, book;
  if (!ExecuteEditAddressDialog(title, address, &book) || book.empty()) return;
  // Loaded after the dialog closes, so the address joins what the book holds by then. The whole
  // list is saved, not just the new entry, and it is normalised after the entry is added.
  TAddressBookRead read = LoadAddressBook(book);
  // A book that cannot be read is not saved over with one address.
  if (!read.Ok()) {
    ShowError(read.Error);
    return;
  }
  read.Addresses.push_back({title, address});
  NormaliseAddressList(read.Addresses);
  String reason;
  if (!SaveAddressBook(book, read.Addresses, &reason)) ShowError(AddressBookWriteError(book, reason));
}

}  // namespace qlx

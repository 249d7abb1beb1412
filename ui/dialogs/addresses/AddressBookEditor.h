// The address-book editor, which doubles as the address chooser. Editing one book, it lists
// the book's addresses and adds, changes, deletes and imports them (from another book or a
// CSV file); OK saves the book, Cancel drops every change. Choosing, it offers the books in a
// list and returns the addresses picked from one of them, one or several.
#pragma once

#include "foundation/forms/FormBase.h"
#include "foundation/addresses/AddressBook.h"

#include <vector>

namespace qlx {

enum class TAddressBookUse : uint8_t { Edit, Choose };

class TEditAddrBookFrm : public TStdDlgForm {
 public:
  // book: the book edited, or the one to start choosing from (else the last one chosen from);
  // several: more than one address may be picked; excludedBook: a book the chooser leaves
  // out (the one being edited when addresses are imported from another).
  TEditAddrBookFrm(TAddressBookUse use, const String& book, bool several, const String& excludedBook = {});
  ~TEditAddrBookFrm() override;

  TAddressList& Addresses() { return FAddresses; }
  const String& Book() const { return FBook; }
  // The addresses picked, in list order.
  std::vector<size_t> Selection() const;
  void SelectAddresses(const std::vector<size_t>& indices);
  void UpdateControls();

 protected:
  void ControlClick(const std::string& name) override;

 private:
  void Arrange();
  void ListBooks();
  bool LoadBook(const String& book);
  void ShowAddresses();
  void NormaliseAndSelect(size_t addedFrom, size_t addedCount);
  void NewAddress();
  void ModifyAddress();
  void DeleteAddresses();
  void ImportFromBook();
  void ImportFromCsv();

  TAddressBookUse Use;
  bool Several;
  String FBook;
  String Excluded;
  std::vector<String> FBooks;
  TAddressList FAddresses;
  bool Updating = false;
};

// The editor on one book; OK saves it (a failure is reported). A book that cannot be read is
// reported and not opened, so it is never saved over.
void EditAddressBook(const String& file);

// The message of a book that could not be written, with the system's reason on a line of its own.
std::string AddressBookWriteError(const String& file, const String& reason);

// The chooser: on OK `chosen` holds copies of the picked addresses in list order, the book
// chosen from becomes the last one and, for one address, its title the last address. False
// when cancelled or nothing was picked.
bool ChooseAddressesFromBook(const String& excludedBook, TAddressList& chosen, bool several);

}  // namespace qlx

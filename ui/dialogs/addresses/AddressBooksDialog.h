// The "Address Books" dialog: the folder address books are kept in, the books found in it and
// below it, and the buttons that create a book, open one in the address-book editor and move
// one to the trash. Also the check made before addresses are chosen: without any book the
// user is offered this dialog.
#pragma once

#include "foundation/forms/FormBase.h"
#include "platform/Types.h"

#include <vector>

namespace qlx {

// The folder of the address books (the user folder's "Address Books").
String AddressBooksFolder();

class TManageAddrBookFrm : public TFormEx {
 public:
  TManageAddrBookFrm();
  ~TManageAddrBookFrm() override;

  // Creates the folder, lists the books again and keeps the one selected.
  void Refresh();
  const std::vector<String>& Books() const { return FBooks; }
  // True while the dialog is open: the address-book editor then hides its button that opens it.
  static bool IsOpen();

 protected:
  void ControlClick(const std::string& name) override;

 private:
  void Arrange();
  void NewBook();
  void DeleteBook();
  String SelectedBook() const;
  void SelectBook(const String& book);

  std::vector<String> FBooks;
};

void ExecuteManageAddressBooksDialog();

// True when the folder holds a book. Otherwise the user is asked whether to open the Address
// Books dialog (and it opens on Yes); the answer is still false, as no book was there.
bool EnsureAddressBooksExist();

}  // namespace qlx

// The address dialog ("New Address", "Modify Address"): an address's title and text, with an
// example beside it and, when the address is to be stored somewhere, the book it goes to.
// Also the offer made after an envelope for one addressee: a delivery address no book holds
// yet may be stored in one.
#pragma once

#include "foundation/forms/FormBase.h"
#include "platform/Types.h"

#include <vector>

namespace qlx {

class TEditAddrForm : public TStdDlgForm {
 public:
  // chooseBook: the book list is shown, starting on `book` (or the one chosen last).
  TEditAddrForm(const String& title, const String& text, bool chooseBook, const String& book);
  ~TEditAddrForm() override;

  String Title() const;
  // The text with every empty line kept as a line holding one space.
  String Text() const;
  // The chosen book's file (empty without a choice).
  String Book() const;

  void ButtonClick(const TDlgButton* button, TDlgButtonKind kind) override;

 private:
  void Arrange();
  void ListBooks();

  bool ChooseBook;
  String Chosen;
  std::vector<String> Books;
};

// Runs the dialog; on OK the title, the text and (with a book choice) the book are updated.
// book: null for no book choice.
bool ExecuteEditAddressDialog(String& title, String& text, String* book);

// After an envelope for a single addressee: when no book holds the text (letter case aside),
// the user may store it, titled by its first line, in a book of their choice.
void OfferToStoreDeliveryAddress(const String& text);

}  // namespace qlx

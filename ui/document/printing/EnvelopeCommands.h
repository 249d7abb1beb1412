// The "Envelopes" command (1200): the Envelopes dialog on the active document, or without one.
// And the address-book commands: "Address books" (5105) opens the Address Books dialog, with
// or without a document; "Insert addresses" (5100) types the addresses chosen from a book at
// the caret of the command's document, as one undoable step.
#pragma once

#include "foundation/addresses/AddressBook.h"
#include "ui/commands/CommandManager.h"

namespace qlx {

class TDoc;

inline constexpr int32_t kEnvelopesCommand = 1200;
inline constexpr int32_t kInsertAddressesCommand = 5100;
inline constexpr int32_t kAddressBooksCommand = 5105;

// The text "Insert addresses" types: each address followed by a line break, one line break
// more between two addresses.
String InsertedAddressesText(const TAddressList& addresses);
// Types the text at the caret (over the selection) as one step, keeping the typing language.
void TypeChosenAddresses(TDoc& doc, const TAddressList& addresses);

void InstallEnvelopeCommands(TCommandManager& manager);

}  // namespace qlx

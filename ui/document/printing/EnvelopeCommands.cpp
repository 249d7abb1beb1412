/*
 * Connects the envelope and address-book commands to their dialogs through two executors, each
 * claiming its own ids. For inserted addresses, the choice from the book becomes one text, which
 * goes into the target document as a single typing operation, after which the form is refreshed.
 */
#include "ui/document/printing/EnvelopeCommands.h"

#include "engine/model/document/Doc.h"
#include "engine/operations/text/Typing.h"
#include "engine/operations/undo/OperationDispatcher.h"
#include "ui/dialogs/addresses/AddressBookEditor.h"
#include "ui/dialogs/addresses/AddressBooksDialog.h"
#include "ui/dialogs/addresses/EnvelopeDialog.h"
#include "ui/document/commands/DocCommandSupport.h"
#include "ui/commands/ExecutorLayers.h"

namespace qlx {

namespace {

class TEnvelopeCommands final : public TFrontExecutor {
 public:
  using TFrontExecutor::TFrontExecutor;

 protected:
  bool Claims(int32_t id) const override { return id == kEnvelopesCommand; }
  // Envelopes need no document: Add to Document makes one when none is open.
  bool Allowed(int32_t) override { return true; }
  void Run(int32_t, const TVarCommandParam*) override { ExecuteEnvelopesDialog(); }
};

class TAddressBookCommands final : public TFrontExecutor {
 public:
  using TFrontExecutor::TFrontExecutor;

 protected:
  bool Claims(int32_t id) const override { return id == kInsertAddressesCommand || id == kAddressBooksCommand; }
  // The books are kept without any document; addresses are typed into one.
  bool Allowed(int32_t id) override { return id == kAddressBooksCommand || GetCommandTargetDoc() != nullptr; }
  void Run(int32_t id, const TVarCommandParam*) override {
    if (id == kAddressBooksCommand) {
      ExecuteManageAddressBooksDialog();
      return;
    }
    TDoc* doc = GetCommandTargetDoc();
    TAddressList chosen;
    // The tests run in this order so that no dialog opens without a document to type into, and a
    // cancelled choice leaves the document untouched.
    if (!doc || !EnsureAddressBooksExist() || !ChooseAddressesFromBook({}, chosen, true)) return;
    TypeChosenAddresses(*doc, chosen);
    RefreshFormAfterCommand(*doc);
  }
};

}  // namespace

String InsertedAddressesText(const TAddressList& addresses) {
  String text;
  for (size_t i = 0; i < addresses.size(); ++i) {
    // Addresses "A" and "B" give "A", a break, an empty line, "B" and a break; a single address
    // gets no empty line.
    if (i > 0) text += u"\r\n";
    text += addresses[i].Text + u"\r\n";
  }
  return text;
}

void TypeChosenAddresses(TDoc& doc, const TAddressList& addresses) {
  TTypeTextArgs args;
  args.Text = InsertedAddressesText(addresses);
  // Leaving before the flag is pushed keeps push and pop paired, and an empty list performs no
  // operation.
  if (args.Text.empty()) return;
  doc.PushModeFlagOn(TypingMode::KeepTypingLanguage);
  PerformOperation(doc, OpCode::TypeText, args);
  doc.PopModeFlag();
}

// The two executors go into different command ranges, so an id added to a Claims must belong to
// the range its executor is installed for.
void InstallEnvelopeCommands(TCommandManager& manager) {
  PutExecutorInFront<TEnvelopeCommands>(manager, TCommandRange::FileTools);
  PutExecutorInFront<TAddressBookCommands>(manager, TCommandRange::EditInsert);
}

}  // namespace qlx

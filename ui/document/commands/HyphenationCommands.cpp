/*
 * Answers two commands, the Hyphenation dialog and the automatic hyphenation toggle, from an
 * executor placed in front of the file and tools range. Both gather the document's four
 * hyphenation settings into one argument record, and both change the document through the same
 * operation. The dialog can instead end in manual hyphenation, which receives the record as the
 * dialog left it. The form is refreshed after either command, and installing the executor also
 * installs the manual hyphenation dialog.
 */
#include "ui/document/commands/HyphenationCommands.h"

#include "engine/layout/lines/ManualHyphenation.h"
#include "engine/model/document/Doc.h"
#include "engine/operations/formatting/DocumentSettingsOperations.h"
#include "engine/model/document/ModelConstants.h"
#include "engine/operations/undo/OperationDispatcher.h"
#include "ui/dialogs/proofing/HyphenationOptionsDialog.h"
#include "ui/dialogs/proofing/ManualHyphenationDialog.h"
#include "ui/document/commands/DocCommandSupport.h"
#include "ui/commands/ExecutorLayers.h"

namespace qlx {

namespace {

constexpr int32_t kHyphenationDialog = 870;
constexpr int32_t kToggleAutoHyphenation = 875;

class THyphenationCommands final : public TFrontExecutor {
 public:
  using TFrontExecutor::TFrontExecutor;

 protected:
  bool Claims(int32_t id) const override { return id == kHyphenationDialog || id == kToggleAutoHyphenation; }
  bool Allowed(int32_t) override { return GetCommandTargetDoc() != nullptr; }  // reason 0: no document
  void Run(int32_t id, const TVarCommandParam*) override {
    TDoc* doc = GetCommandTargetDoc();
    if (!doc) return;
    if (id == kHyphenationDialog)
      RunHyphenationDialog(*doc);
    else
      ToggleAutomaticHyphenation(*doc);
    RefreshFormAfterCommand(*doc);
  }
  int State(int32_t id) override {
    if (id != kToggleAutoHyphenation) return 0;
    const TDoc* doc = GetCommandTargetDoc();
    // Only bit 0 decides the check mark, the same bit the toggle flips.
    return doc && (doc->AutoHyphenation & 1) ? 1 : 0;
  }
};

THyphenationArgs HyphenationSettingsOf(const TDoc& doc) {
  THyphenationArgs args;
  args.Auto = doc.AutoHyphenation;
  args.Capitals = doc.HyphenationCapitals;
  args.Zone = doc.HyphenationZone;
  args.Limit = doc.HyphenationLimit;
  return args;
}

}  // namespace

uint16_t HyphenationLanguageOf(TDoc& doc) {
  // A typing format that names no language (undefined, or 0 before any was set) gives way.
  const int32_t typing = doc.TypingFormat[TCharProp::Language];
  // The upper half is masked off before the zero test, so 0x10000 counts as no language while
  // 0x10409 gives 0x0409.
  if (typing != kUndefined32 && (typing & 0xFFFF) != 0) return static_cast<uint16_t>(typing & 0xFFFF);
  const TDocPos caret = doc.Caret;
  return static_cast<uint16_t>(doc.Paragraph(caret.Par).CharFormatAt(caret.Offset)[TCharProp::Language] & 0xFFFF);
}

void RunHyphenationDialog(TDoc& doc) {
  // A local copy: what the dialog writes here reaches the document only through the operation or
  // manual hyphenation below.
  THyphenationArgs settings = HyphenationSettingsOf(doc);
  switch (ExecuteHyphenationOptionsDialog(settings, HyphenationLanguageOf(doc))) {
    case THyphenationDialogResult::OK:
      PerformOperation(doc, OpCode::ChangeHyphenationOptions, settings);
      break;
    case THyphenationDialogResult::Manual:
      HyphenateManually(doc, settings);
      break;
    case THyphenationDialogResult::Cancelled:
      break;
  }
}

void ToggleAutomaticHyphenation(TDoc& doc) {
  THyphenationArgs args;
  // XOR with 1 turns 0 into 1 and 1 into 0 and keeps the higher bits; the other three settings are
  // filled in because the record carries the whole set.
  args.Auto = doc.AutoHyphenation ^ 1;
  args.Capitals = doc.HyphenationCapitals;
  args.Zone = doc.HyphenationZone;
  args.Limit = doc.HyphenationLimit;
  PerformOperation(doc, OpCode::ChangeHyphenationOptions, args);
}

void InstallHyphenationCommands(TCommandManager& manager) {
  PutExecutorInFront<THyphenationCommands>(manager, TCommandRange::FileTools);
  InstallManualHyphenationDialog();
}

}  // namespace qlx

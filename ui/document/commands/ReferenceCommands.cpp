#include "ui/document/commands/ReferenceCommands.h"

#include "engine/model/document/Doc.h"
#include "engine/model/fields/Field.h"
#include "engine/model/fields/FieldTypes.h"
#include "engine/operations/objects/BookmarkOperations.h"
#include "engine/operations/objects/FieldEvaluation.h"
#include "engine/operations/objects/NoteOperations.h"
#include "engine/operations/undo/OperationDispatcher.h"
#include "engine/operations/objects/RangeObjects.h"
#include "engine/operations/selection/SelectionQueries.h"
#include "foundation/settings/OptionRecords.h"
#include "ui/dialogs/insert/FieldCatalogue.h"
#include "ui/dialogs/insert/FieldDialog.h"
#include "ui/dialogs/edit/GoToDialog.h"
#include "ui/dialogs/insert/HyperlinkDialog.h"
#include "ui/dialogs/insert/IndexDialog.h"
#include "ui/dialogs/insert/TocDialog.h"
#include "ui/dialogs/notes/FootnoteDialog.h"
#include "ui/document/clipboard/ClipLibrary.h"
#include "ui/dialogs/clips/ClipLibraryOptionsDialog.h"
#include "ui/panels/clips/ClipLibPanel.h"
#include "ui/document/commands/DocCommandSupport.h"
#include "ui/document/commands/RangeObjectCommands.h"
#include "ui/commands/ExecutorLayers.h"
#include "ui/document/window/RefreshRequest.h"

namespace qlx {
namespace {

constexpr int32_t kGoToWindowCommand = 4500;
constexpr int32_t kInsertHyperlinkCommand = 4540, kEditHyperlinkCommand = 4541;
constexpr int32_t kContentsCommand = 4600, kModifyContentsCommand = 4601;
constexpr int32_t kModifyFieldCommand = 4930;
constexpr int32_t kIndexCommand = 5295, kModifyIndexCommand = 5330;
constexpr int32_t kFootnoteDialogCommand = 5050, kNoteOptionsCommand = 5074;
constexpr uint8_t kHyperlinkFieldType = 88;
constexpr int32_t kGoToWithKindCommand = 203600;

bool IsReferenceCommandBuilt(int32_t id) {
  switch (id) {
    case 4510:
    case 4511:
    case 4546:
    case 4560:
    case 4561:
    case 4650:
    case 5000:
    case 5051:
    case 5052:
    case kFootnoteDialogCommand:
    case kNoteOptionsCommand:
    case 5334:
    case 5250:
    case 5351:
    case 4534:
    case 4535:
    case kInsertHyperlinkCommand:
    case kEditHyperlinkCommand:
    case kContentsCommand:
    case kModifyContentsCommand:
    case kModifyFieldCommand:
    case kIndexCommand:
    case kModifyIndexCommand:
    case kGoToWindowCommand: return true;
    default: return false;
  }
}

// Everything else of the reference range goes through a dialog, window or side panel: Go To,
// the Hyperlink, Table Of Contents, Field and Index
// dialogs and the Clip Library panel.
constexpr int32_t kClipLibraryOptionsCommand = 5215;
constexpr int32_t kDeleteClipCommand = 5205, kEditClipCommand = 5210, kRenameClipCommand = 5212, kCopyClipCommand = 5213;
// "no clip selected in the Control Board above"
constexpr uint8_t kNoClipChosenReason = 72;

bool IsClipPanelCommand(int32_t id) {
  return id == kClipLibraryOptionsCommand || id == kDeleteClipCommand || id == kEditClipCommand || id == kRenameClipCommand ||
         id == kCopyClipCommand;
}

constexpr int32_t kQuickTablesCommand = 5260;

void UpdateAllFields(TDoc& doc) {
  TFieldContext context;
  if (HasSelection(doc)) {
    UpdateFieldsAsOperation(doc, &doc.Selection(), nullptr, context);
    return;
  }
  const TDocRange body = GetBodyAndNotesRange(doc);
  UpdateFieldsAsOperation(doc, nullptr, &body, context);
}

void InsertNoteOfStory(TDoc& doc, uint8_t story) {
  TInsertNoteArgs args;
  args.Story = story;
  PerformOperation(doc, OpCode::InsertNote, args);
}

// The INDEX fields that meet the selection, or the caret's.
std::vector<TObjHandle> IndexesAtSelection(TDoc& doc) {
  std::vector<TObjHandle> out;
  for (TField* f : FieldsAtSelection(doc, static_cast<uint8_t>(TFieldType::Index))) out.push_back(doc.HandleOf(f));
  return out;
}

// Deactivate index: the indexes lose their fields and stay as text.
void DeactivateIndexes(TDoc& doc) {
  TRemoveFieldsArgs args;
  args.Objects = IndexesAtSelection(doc);
  PerformOperation(doc, OpCode::RemoveFields, args);
}

// The Go To window, with the kind of object it showed last (pages the first time); the
// window's own command leaves header or footer editing first.
void ShowGoToWindow() {
  TVarCommandParam kind;
  kind.Number = GoToDialog() ? GoToDialog()->Kind() : GoToKind::Page;
  ExecuteCommandWithParam(kGoToWithKindCommand, kind);
}

// The option both Go To and the bookmark chooser follow; the lists show the new order at the
// next refresh.
void SortBookmarksByName(bool byName) {
  if (byName) LoadSaveOptions().Flags |= kLoadSaveSortBookmarksByName;
  else LoadSaveOptions().Flags &= ~kLoadSaveSortBookmarksByName;
  RequestUIUpdate();
}

// The commands that work on an object at the selection need one: exactly one hyperlink to
// edit, a table of contents, an index, a field of a kind the Field dialog knows.
bool ReferenceObjectPresent(TDoc& doc, int32_t id) {
  switch (id) {
    case kEditHyperlinkCommand: return FieldsAtSelection(doc, kHyperlinkFieldType).size() == 1;
    case kModifyContentsCommand:
      return !FieldsAtSelection(doc, static_cast<uint8_t>(TFieldType::Toc)).empty() && !IsSelectionInNotes(doc);
    case kModifyIndexCommand:
      return !FieldsAtSelection(doc, static_cast<uint8_t>(TFieldType::Index)).empty() && !IsSelectionInNotes(doc);
    case kModifyFieldCommand: {
      const std::vector<TField*> fields = FieldsAtSelection(doc, kAnyFieldType);
      return !fields.empty() && FindFieldCatalogueRow(fields.front()->Type, fields.front()->Code) >= 0;
    }
    default: return true;
  }
}

void RunReferenceCommand(TDoc& doc, int32_t id) {
  switch (id) {
    case kGoToWindowCommand: ShowGoToWindow(); return;
    case 4510: GoToPreviousBookmark(doc); return;
    case 4511: GoToNextBookmark(doc); return;
    case 4546: LinkHistoryBack(doc); return;
    case 4560: PerformOperation(doc, OpCode::DeactivateSelectedHyperlinks); return;
    case 4561: PerformOperation(doc, OpCode::ShowHyperlinkAddresses); return;
    case 4650: PerformOperation(doc, OpCode::DeactivateTableOfContents); return;
    case 5000: UpdateAllFields(doc); return;
    case 5051: InsertNoteOfStory(doc, 1); return;
    case 5052: InsertNoteOfStory(doc, 2); return;
    case kFootnoteDialogCommand: EditNoteOptions(doc, TNoteDialogMode::Full); return;
    case kNoteOptionsCommand: EditNoteOptions(doc, TNoteDialogMode::OptionsOnly); return;
    case 5334: DeactivateIndexes(doc); return;
    case 5351: PerformOperation(doc, OpCode::LockSelection, TLockSelectionArgs{}); return;
    case 5250: AddToClipLibrary(doc); return;
    case 4534:
    case 4535: SortBookmarksByName(id == 4534); return;
    case kInsertHyperlinkCommand:
    case kEditHyperlinkCommand: EditHyperlinkWithDialog(doc, id == kEditHyperlinkCommand); return;
    case kContentsCommand:
    case kModifyContentsCommand: InsertTableOfContentsWithDialog(doc, id == kModifyContentsCommand); return;
    case kModifyFieldCommand: EditFieldsWithDialog(doc); return;
    case kIndexCommand:
    case kModifyIndexCommand: EditIndexWithDialog(doc, id == kModifyIndexCommand); return;
    default: return;
  }
}

class TReferenceCommands final : public TFrontExecutor {
 public:
  using TFrontExecutor::TFrontExecutor;

 protected:
  bool Claims(int32_t id) const override {
    return IsReferenceCommandBuilt(id) || id == kQuickTablesCommand || IsClipPanelCommand(id);
  }
  bool Allowed(int32_t id) override {
    // The library's commands need no document; the clip ones need a clip chosen in the panel.
    if (id == kClipLibraryOptionsCommand || id == kQuickTablesCommand) return true;
    if (id == kDeleteClipCommand || id == kEditClipCommand || id == kRenameClipCommand || id == kCopyClipCommand) {
      if (ClipChosenInPanel()) return true;
      RefuseCommand(kNoClipChosenReason);
      return false;
    }
    TDoc* doc = GetCommandTargetDoc();
    if (!doc) return false;  // reason 0: no document
    if (id == 4546 && !CanGoBackInLinkHistory(*doc)) {
      RefuseCommand(Reason::NoObjectAtSelection);
      return false;
    }
    // Notes are inserted in the main text, never inside another note.
    if ((id == 5051 || id == 5052) && IsSelectionInNotes(*doc)) {
      RefuseCommand(Reason::NoObjectAtSelection);
      return false;
    }
    if (!ReferenceObjectPresent(*doc, id)) {
      RefuseCommand(Reason::NoObjectAtSelection);
      return false;
    }
    if (id == 5334 && IndexesAtSelection(*doc).empty()) {
      RefuseCommand(Reason::NoObjectAtSelection);
      return false;
    }
    if (id == 5250 && !HasSelection(*doc)) {
      RefuseCommand(Reason::NoObjectAtSelection);
      return false;
    }
    return true;
  }
  void Run(int32_t id, const TVarCommandParam*) override {
    if (id == kClipLibraryOptionsCommand) {
      ExecuteClipLibraryOptions();
      return;
    }
    if (id == kQuickTablesCommand) {
      ShowQuickTablesInClipLibrary();
      return;
    }
    if (id == kDeleteClipCommand) {
      DeleteChosenClip();
      return;
    }
    if (id == kEditClipCommand) {
      EditChosenClip();
      return;
    }
    if (id == kCopyClipCommand) {
      // A clip that cannot be read leaves the clipboard as it was, without a message.
      CopyChosenClipToClipboard();
      return;
    }
    if (id == kRenameClipCommand) {
      RenameChosenClip();
      return;
    }
    TDoc* doc = GetCommandTargetDoc();
    if (!doc) return;
    RunReferenceCommand(*doc, id);
    RefreshFormAfterCommand(*doc);
  }
};

}  // namespace

void InstallReferenceCommands(TCommandManager& manager) {
  PutExecutorInFront<TReferenceCommands>(manager, TCommandRange::EditInsert);
}

}  // namespace qlx

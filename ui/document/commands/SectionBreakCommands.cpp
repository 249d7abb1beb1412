#include "ui/document/commands/SectionBreakCommands.h"

#include "engine/model/document/Doc.h"
#include "engine/model/paragraphs/Par.h"
#include "engine/model/sections/Section.h"
#include "engine/operations/undo/OperationDispatcher.h"
#include "engine/operations/formatting/SectionOperations.h"
#include "ui/document/commands/DocCommandSupport.h"
#include "ui/document/window/DocumentFrame.h"
#include "ui/shell/commands/BandDropDownCommands.h"
#include "ui/commands/ExecutorLayers.h"

namespace qlx {
namespace {

constexpr int32_t kMergeIntoPrevious = 15641, kMergeIntoNext = 15642, kInsertBreakMenu = 15670;

// The caret's paragraph ends in a section break (the program's rules let only such a caret
// through): the section it ends and the one after it become one. The section whose
// formatting is kept is the source; the section record that survives takes it over.
void DeleteSectionBreak(TDoc& doc, bool keepPrevious) {
  const int32_t par = doc.Caret.Par;
  if (par < 0 || par + 1 >= doc.MainParagraphCount()) return;
  TSection* before = doc.GetSectionOfParagraph(par);
  TSection* after = doc.GetSectionOfParagraph(par + 1);
  if (!before || !after || before == after) return;
  TMergeSectionsArgs args;
  args.Target = doc.HandleOf(keepPrevious ? after : before);
  args.Source = doc.HandleOf(keepPrevious ? before : after);
  PerformOperation(doc, OpCode::MergeSections, args);
}

void OpenInsertBreakMenu() {
  if (OpenBandDropDown(kInsertBreakMenu)) return;
  if (TDocumentHost* host = GetDocumentHost())
    host->ShowCommandDropDownMenu(kInsertBreakMenu, host->HostWindow().ClientToScreen({0, 0}));
}

class TSectionBreakCommands final : public TFrontExecutor {
 public:
  using TFrontExecutor::TFrontExecutor;

 protected:
  bool Claims(int32_t id) const override {
    return id == kMergeIntoPrevious || id == kMergeIntoNext || id == kInsertBreakMenu;
  }
  bool Allowed(int32_t) override { return GetCommandTargetDoc() != nullptr; }  // reason 0: no document
  void Run(int32_t id, const TVarCommandParam*) override {
    TDoc* doc = GetCommandTargetDoc();
    if (!doc) return;
    if (id == kInsertBreakMenu) {
      OpenInsertBreakMenu();
      return;
    }
    doc->OvertypeMulSelection = false;
    DeleteSectionBreak(*doc, id == kMergeIntoPrevious);
    RefreshFormAfterCommand(*doc);
  }
};

}  // namespace

void InstallSectionBreakCommands(TCommandManager& manager) {
  PutExecutorInFront<TSectionBreakCommands>(manager, TCommandRange::Object);
}

}  // namespace qlx

#include "ui/shell/startup/OptionsApplication.h"

#include "ui/shell/startup/ProgramSeams.h"

#include "engine/operations/formatting/InsertionFormat.h"
#include "foundation/colors/ColorManager.h"
#include "foundation/colors/ColorModes.h"
#include "foundation/settings/OptionsHolder.h"
#include "platform/Application.h"
#include "ui/document/files/DocDispatcher.h"
#include "ui/document/window/DocForm.h"
#include "ui/commands/CommandManager.h"
#include "ui/commands/CommandMenus.h"
#include "ui/shell/window/CursorRestore.h"
#include "ui/shell/window/MainForm.h"

namespace qlx {
namespace {

std::array<uint8_t, 4> gViewControls{};

}  // namespace


TViewBlock& GetViewBlockForDoc(const TDoc* doc) {
  TOptionsHolder& options = GetOptionsHolder();
  return IsInPrintPreview(doc) ? options.PreviewViewBlock : options.NormalViewBlock;
}

const std::array<uint8_t, 4>& ViewControls() { return gViewControls; }

void ApplyViewBlock(const TViewBlock& block) {
  gViewControls = block.Ctrls;
  // The mouse modes are commands 700-706; switching runs the command of the block's mode.
  if (block.MouseMode != uint8_t(MouseToolState().Tool)) ExecuteCommand(700 + block.MouseMode);
}

void ApplyDocumentViewOptions(const TDoc* doc) {
  SelectColorPaletteForDocument(doc);
  ApplyViewBlock(GetViewBlockForDoc(doc));
}

void ApplyOptionsToUI() {
  ApplyColorModeToUI();
  ApplyTextBoundaryOptions();
  TrimFileListsToOptions();
  // The menus that list files are built again: the options choose how their names show.
  CommandUnitFlags() |= CommandFlag::RecentChanged | CommandFlag::WindowsChanged;
  // The text cursor's shape follows its options.
  if (TDocDispatcher* dispatcher = GetDocDispatcher())
    for (TDoc* doc : dispatcher->Documents())
      if (TDocForm* docForm = dispatcher->FormOf(*doc)) docForm->RebuildCaret();
  // A pointer resting on a document keeps the cursor it was given at its last move: the idle
  // pass, woken for it, chooses it again under the new options (the slanted pointer over
  // italic text).
  RequestCursorRestore();
  platform::RequestIdlePassIn(std::chrono::milliseconds(0));
  if (TMainForm* form = GetMainForm()) {
    form->ApplyToolbarLayout();
    form->RefreshDocBar();
    form->RepaintInterface();
  }
  RequestUIUpdate();
}

}  // namespace qlx

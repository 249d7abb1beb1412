/*
 * Opens parts of the toolbar band for commands given away from the band, and moves the toolbars to
 * another side of the window. Both executors are placed in front of the ones a command range
 * already has and claim a few ids each. A drop-down command is first matched to its item on the
 * visible band. If that opens nothing, a command with a picker of its own shows it at the corner
 * of the main window. A position command stores the choice, then has the main window lay itself
 * out again.
 */
#include "ui/shell/commands/BandDropDownCommands.h"

#include "engine/model/document/Doc.h"
#include "engine/operations/selection/SelectionQueries.h"
#include "engine/operations/tables/TableQueries.h"
#include "foundation/settings/OptionRecords.h"
#include "foundation/settings/OptionsHolder.h"
#include "ui/shell/bars/CommandBarBand.h"
#include "ui/shell/bars/DropDownPickers.h"
#include "ui/commands/ExecutorLayers.h"
#include "ui/shell/window/MainForm.h"

#include <string>

namespace qlx {
namespace {

constexpr int32_t kStyleBoxCommand = 9060, kSpacingCommand = 9235, kFontBoxCommand = 12060,
                  kSizeBoxCommand = 12080, kUnderlineColourButton = 12150,
                  kCellShadingButton = 16180, kSectionBreakButton = 15640;
constexpr int32_t kToolbarsTopCommand = 6075, kToolbarsRightCommand = 6077;

// The band item a command opens: the combo box for the box commands, else the button itself.
int32_t BandItemOf(int32_t command) {
  // The three boxes stand on the band under their argument ids: 12060 looks for 212100, the id
  // that later carries the chosen font name. Commands such as 9235 look for themselves.
  switch (command) {
    case kStyleBoxCommand: return 209050;
    case kFontBoxCommand: return 212100;
    case kSizeBoxCommand: return 212200;
    default: return command;
  }
}

class TBandDropDownCommands final : public TFrontExecutor {
 public:
  using TFrontExecutor::TFrontExecutor;

 protected:
  bool Claims(int32_t id) const override {
    return id == kStyleBoxCommand || id == kSpacingCommand || id == kFontBoxCommand || id == kSizeBoxCommand ||
           id == kUnderlineColourButton || id == kCellShadingButton ||
           id == kSectionBreakButton;
  }
  bool Allowed(int32_t id) override {
    TDoc* doc = GetCommandTargetDoc();
    if (!doc) {
      RefuseCommand(Reason::NoActiveDocument);
      return false;
    }
    // Cell shading needs a table paragraph at the start of the selection, or at the caret when
    // nothing is selected.
    if (id == kCellShadingButton && !IsTableParagraph(*doc, GetSelectionStartOrCaret(*doc).Par)) {
      RefuseCommand(Reason::NoObjectAtSelection);
      return false;
    }
    return true;
  }
  void Run(int32_t id, const TVarCommandParam*) override {
    TDoc* doc = GetCommandTargetDoc();
    if (!doc) return;
    if (OpenBandDropDown(id)) return;
    // Without the band the colour palettes still open, at the main window's top left.
    if (PickerKindOf(id) != TPickerKind::None)
      if (TMainForm* form = GetMainForm()) {
        // Left equals right and top equals bottom, so the picker is anchored to a point instead of
        // a button's rectangle.
        const TPoint origin = form->ClientToScreen({0, 0});
        OpenPicker(id, {origin.X, origin.Y, origin.X, origin.Y});
      }
  }
};

// Top, left or right: where the toolbars stand (the classic style keeps them at the top).
class TToolbarPositionCommands final : public TFrontExecutor {
 public:
  using TFrontExecutor::TFrontExecutor;

 protected:
  bool Claims(int32_t id) const override { return id >= kToolbarsTopCommand && id <= kToolbarsRightCommand; }
  bool Allowed(int32_t) override { return true; }
  void Run(int32_t id, const TVarCommandParam*) override {
    // The ids are consecutive, so the offset is the stored position: 6075 gives 0, 6076 gives 1
    // and 6077 gives 2. It is stored before the layout is applied.
    ViewOptions().Toolbars[2] = uint8_t(id - kToolbarsTopCommand);
    if (TMainForm* form = GetMainForm()) form->ApplyToolbarLayout();
    RequestUIUpdate();
  }
  // The mark follows GetToolbarPosition, not the stored option, since the two can differ in the
  // classic style.
  int State(int32_t id) override { return GetToolbarPosition() == id - kToolbarsTopCommand ? 1 : 0; }
};

}  // namespace

bool OpenBandDropDown(int32_t command) {
  TMainForm* form = GetMainForm();
  if (!form || !form->Band().IsVisible()) return false;
  TCommandBarBand& band = form->Band();
  TCommandBar* bar = band.FindCommand(BandItemOf(command));
  // Finding a bar is not enough: the result is also false when that bar does not open the item.
  return bar && bar->OpenDropDownOf(BandItemOf(command));
}

// The claimed ids lie in three ranges, for example 9060 in Paragraph, 12060 in Font and 16180 in
// Object, so the same executor is installed once for each.
void InstallBandDropDownCommands(TCommandManager& manager) {
  PutExecutorInFront<TBandDropDownCommands>(manager, TCommandRange::Paragraph);
  PutExecutorInFront<TBandDropDownCommands>(manager, TCommandRange::Font);
  PutExecutorInFront<TBandDropDownCommands>(manager, TCommandRange::Object);
  PutExecutorInFront<TToolbarPositionCommands>(manager, TCommandRange::View);
}

}  // namespace qlx

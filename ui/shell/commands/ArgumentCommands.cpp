/*
 * Carries out font commands that arrive with a value, such as a face name or a size. The executor
 * hands ids 212000-214999 to one function, which sets a single property in a format request. While
 * the Format Brush takes the command, the request goes back into the shared mouse tool state and
 * no operation runs. Otherwise the request is reduced against the selection's current format and
 * performed on the target document as one font operation.
 */
#include "ui/shell/commands/ArgumentCommands.h"

#include "engine/model/document/Doc.h"
#include "engine/model/fonts/FontRegistry.h"
#include "engine/operations/formatting/FormattingOperations.h"
#include "engine/operations/formatting/InsertionFormat.h"
#include "foundation/forms/MessageDialogs.h"
#include "ui/document/commands/DocCommandSupport.h"
#include "ui/commands/CommandCheckStates.h"
#include "ui/shell/window/MainForm.h"

#include <algorithm>

namespace qlx {
namespace {

constexpr const char* kBlankValue = "This value cannot be blank.";

void RefuseArgument(uint8_t reason) {
  if (TCommandManager* manager = GetCommandManager()) manager->SetUnavailableReason(reason);
}

// The font property commands 212100-212500: one property, set on the brush or on the selection.
void ExecuteFontArgumentCommand(int32_t id, const TVarCommandParam& param) {
  TDoc* doc = GetCommandTargetDoc();
  if (!doc) return;
  TMouseToolState& tool = MouseToolState();
  const bool brush = tool.Tool == TMouseTool::FormatBrush && (id == 212100 || id == 212200 || id == 212400 || id == 212500);
  // The brush request starts from what the brush already holds, so its other properties survive.
  // The selection request starts undefined, so just the one property set below can change.
  TCharFormat request = brush ? tool.Brush : UndefinedCharRequest();
  switch (id) {
    case 212100: {
      if (param.Value.empty()) {
        // An empty name clears the font of the brush, but for a selection it is refused with a
        // warning.
        if (!brush) {
          ShowWarning(kBlankValue);
          return;
        }
        request[TCharProp::Font] = kUndefined32;
        break;
      }
      TFontManager* fonts = GetFontManager();
      if (!fonts) return;
      // A known face is looked up before one is added, and a name that yields no face either way
      // ends the command with nothing changed.
      int32_t face = fonts->FindFont(param.Value);
      if (face == kNoFont) face = fonts->FindOrAddFont(param.Value, 1);
      if (face == kNoFont) return;
      request[TCharProp::Font] = face;
      break;
    }
    case 212200: request[TCharProp::Size] = param.Number; break;
    // An argument of -1 becomes the undefined value, so no number is set for the property.
    case 212300: request[TCharProp::Color] = param.Number == -1 ? kUndefined32 : param.Number; break;
    case 212400: request[TCharProp::Underline] = param.Number == -1 ? kUndefined32 : param.Number; break;
    case 212500: request[TCharProp::UnderlineColor] = param.Number == -1 ? kUndefined32 : param.Number; break;
    default: return;
  }
  if (brush) {
    tool.Brush = request;
    RequestUIUpdate();
    return;
  }
  // Properties the whole selection already has are left out, so an unchanged value records
  // no step; the language stays as it is.
  const TCharFormat current = SelectionCharFormat(*doc);
  UndefineEqualCharProps(request, current);
  request[TCharProp::Language] = kUndefined32;
  TFormatFontArgs args;
  args.Format = request;
  PerformOperation(*doc, OpCode::FormatFont, args);
  // The new font or size shows at once, not at the next click into the text.
  RefreshFormAfterCommand(*doc);
}

class TArgumentCommands final : public ICommandExecutor {
 public:
  void Execute(int32_t id, const TVarCommandParam* param) override {
    if (!param) return;
    if (id >= 212000 && id <= 214999) ExecuteFontArgumentCommand(id, *param);
  }
  // Execute accepts a wider range than this: 213000 would get through there, but it matches no
  // case of the switch and does nothing.
  bool IsEnabled(int32_t id) override {
    if (id >= 212100 && id <= 212500) {
      if (GetCommandTargetDoc()) return true;
      RefuseArgument(Reason::NoActiveDocument);
      return false;
    }
    RefuseArgument(Reason::AreaNotAvailable);
    return false;
  }
};

}  // namespace

std::unique_ptr<ICommandExecutor> CreateArgumentCommands() { return std::make_unique<TArgumentCommands>(); }

}  // namespace qlx

/*
 * Works out whether a command shows as unchecked, checked or mixed, reading the current document
 * and settings at each call and keeping nothing of its own but the hook for the bars.
 * ShellCheckState tries the formatting commands first, which read the selection or the Format
 * Brush through FormatsFor, and then the settings. An empty optional means the id belongs to
 * neither group, while 0 is a real answer, so the two must not be confused.
 */
#include "ui/commands/CommandCheckStates.h"

#include "engine/model/document/Doc.h"
#include "engine/model/formats/ParFormat.h"
#include "engine/operations/formatting/InsertionFormat.h"
#include "engine/operations/selection/SelectionQueries.h"
#include "foundation/settings/OptionsHolder.h"
#include "platform/HookRegistry.h"
#include "ui/commands/CommandManager.h"

#include <algorithm>

namespace qlx {
namespace {

THook<TBarCheckStates> gBarCheckStates{"commands: the check states of the bars' own options", THookFiller::Program};

// FormatsFor reads the brush for these ids. An id that gains a formatting state below but is
// missing here would show the selection's formatting while the brush is on.
constexpr int32_t kFormatBrushCommands[] = {702,   9000,  9080,  9081,  9082,   9083,   9180,  9200,  9220,
                                            9270,  9271,  9272,  9273,  9274,   9285,   12000, 704,   705,
                                            12120, 12140, 12160, 12161, 12162,  12163,  12164, 12165, 12166,
                                            12167, 12168, 12169, 12170, 12171,  12180,  12200, 12210, 12215,
                                            12520, 12150, 212100, 212200, 12285, 209050, 212400, 212500};
static_assert(std::size(kFormatBrushCommands) == 44);

bool IsFormatBrushCommand(int32_t id) {
  return std::find(std::begin(kFormatBrushCommands), std::end(kFormatBrushCommands), id) != std::end(kFormatBrushCommands);
}

struct TFormats {
  bool Defined = false;  // false: no document, every formatting state reads 0
  TCharFormat Char{};
  TParFormat Par{};
};

// The formatting the states read: the Format Brush's for its commands while it is on, else the
// selection's common formats, else nothing.
TFormats FormatsFor(int32_t id) {
  TFormats formats;
  TDoc* doc = GetCommandTargetDoc();
  // The document is checked before the brush, so without a target document even the brush's
  // commands read 0.
  if (!doc) return formats;
  const TMouseToolState& tool = MouseToolState();
  if (tool.Tool == TMouseTool::FormatBrush && IsFormatBrushCommand(id)) {
    formats.Defined = true;
    formats.Char = tool.Brush;
    formats.Par = UndefinedParFormat();
    return formats;
  }
  formats.Defined = true;
  formats.Char = SelectionCharFormat(*doc);
  formats.Par = SelectionParFormat(*doc);
  return formats;
}

// The undefined value has to be tested first: it marks formatting that differs within the
// selection and would otherwise pass as nonzero and read as checked.
uint8_t OnOff(int32_t value) {
  if (value == kUndefined32) return 2;
  return value != 0 ? 1 : 0;
}

std::optional<uint8_t> CharacterState(int32_t id) {
  TCharProp prop;
  switch (id) {
    case 12120: prop = TCharProp::Bold; break;
    case 12140: prop = TCharProp::Italic; break;
    case 12170: prop = TCharProp::Strike; break;
    case 12171: prop = TCharProp::DoubleStrike; break;
    case 12210: prop = TCharProp::SmallCaps; break;
    case 12215: prop = TCharProp::AllCaps; break;
    case 12285: prop = TCharProp::Shadow; break;
    default: return std::nullopt;
  }
  const TFormats formats = FormatsFor(id);
  return formats.Defined ? OnOff(formats.Char[prop]) : 0;
}

std::optional<uint8_t> FormattingState(int32_t id) {
  if (auto state = CharacterState(id)) return state;
  const bool underline = id >= 12160 && id <= 12169;
  const bool script = id == 12180 || id == 12200;
  const bool alignment = id >= 9080 && id <= 9083;
  const bool spacing = id == 9180 || id == 9200 || id == 9220;
  const bool keeps = id >= 9270 && id <= 9274;
  // Other ids leave before FormatsFor, which spares them the reading of the selection's formats
  // and lets ShellCheckState go on to the settings.
  if (!underline && !script && !alignment && !spacing && !keeps) return std::nullopt;
  const TFormats f = FormatsFor(id);
  if (!f.Defined) return 0;
  if (underline) {
    const int32_t kind = f.Char[TCharProp::Underline];
    if (kind == kUndefined32) return 2;
    // Underlines act as a radio group: with kind 4 throughout the selection, 12163 is checked and
    // the other underline commands are not.
    return kind != 0 && kind == UnderlineKindOfCommand(id) ? 1 : 0;
  }
  if (script) {
    const int32_t position = f.Char[TCharProp::Script];
    if (position == kUndefined32) return 2;
    return position == (id == 12180 ? 1 : 2) ? 1 : 0;
  }
  if (alignment) {
    const int32_t value = GetParFormatField(f.Par, TParProp::Alignment);
    if (value == kUndefined32) return 2;
    return value == id - 9080 ? 1 : 0;
  }
  if (spacing) {
    // Rule and value count together: rule 1 with 360 checks 9200 alone, while 360 under another
    // rule checks none of the three. If either is undefined, all three show mixed.
    const int32_t rule = GetParFormatField(f.Par, TParProp::LineSpacingMultiple);
    const int32_t value = GetParFormatField(f.Par, TParProp::LineSpacing);
    if (rule == kUndefined32 || value == kUndefined32) return 2;
    const int32_t wanted = id == 9180 ? 240 : id == 9200 ? 360 : 480;
    return rule == 1 && value == wanted ? 1 : 0;
  }
  // The order follows the ids, since the index is the distance from 9270: 9272 takes entry 2,
  // PageBreakBefore.
  constexpr TParProp kKeepProps[] = {TParProp::KeepWithNext, TParProp::KeepTogether, TParProp::PageBreakBefore,
                                     TParProp::WidowControl, TParProp::NoSpaceBetweenSameStyle};
  return OnOff(GetParFormatField(f.Par, kKeepProps[id - 9270]));
}

// A radio group compares the stored value with the id's distance from the first id of the group,
// so Toolbars[0] equal to 1 checks 6071. The bars' own options read 0 until their hook is
// installed.
std::optional<uint8_t> SettingState(int32_t id) {
  const TViewOptions& view = ViewOptions();
  if (id >= 6070 && id <= 6072) return view.Toolbars[0] == id - 6070 ? 1 : 0;
  if (id >= 6075 && id <= 6077) return GetToolbarPosition() == id - 6075 ? 1 : 0;
  if (id == 6078 || id == 6079) return view.Toolbars[1] == id - 6078 ? 1 : 0;
  if (id == 6100) return view.DocBar[0] ? 1 : 0;
  if (id >= 6120 && id <= 6124) return view.DocBar[1] == id - 6120 ? 1 : 0;
  if ((id >= 6131 && id <= 6135) || (id >= 1500 && id <= 1506)) return gBarCheckStates ? gBarCheckStates(id) : uint8_t{0};
  return std::nullopt;
}

}  // namespace

int32_t UnderlineKindOfCommand(int32_t id) {
  switch (id) {
    case 12160: return 1;
    case 12161: return 2;
    case 12162: return 3;
    case 12163: return 4;
    case 12164: return 7;
    case 12165: return 9;
    case 12166: return 11;
    case 12167: return 39;
    case 12168: return 43;
    // 12169 lands here, and so would an id that is no underline command; callers settle the range
    // first, as FormattingState does.
    default: return 27;
  }
}

void SetBarCheckStates(TBarCheckStates states) { gBarCheckStates = states; }

std::optional<uint8_t> ShellCheckState(int32_t id) {
  if (auto state = FormattingState(id)) return state;
  return SettingState(id);
}

}  // namespace qlx

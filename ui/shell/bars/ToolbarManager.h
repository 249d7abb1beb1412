// The 32 built-in toolbars (names, kinds, default contents, the single toolbar of the classic
// style, split and menu buttons) and the manager that owns the two settings sets and decides
// which toolbars show, with the widths and rows the band gives them.
#pragma once

#include "ui/shell/bars/ToolbarSettings.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace qlx {

inline constexpr int32_t kToolbarSeparator = 150100, kToolbarRowBreak = 150101;
inline constexpr int kHelpToolbar = 30, kDocumentBarToolbar = 31, kClassicToolbar = 7;

// The toolbar's name; its line break is a carriage return.
std::string ToolbarName(int index);
bool IsContextToolbar(int index);
const std::vector<int32_t>& DefaultToolbarCommands(int index);
const std::vector<int32_t>& ClassicToolbarCommands();
bool IsSplitButton(int32_t id);
bool IsMenuButton(int32_t id);

// What the shown set depends on besides the settings.
struct TToolbarContext {
  bool Customizing = false;
  bool DocumentProjectOpen = false;
  bool DocumentBarInBand = false;
  bool HasTargetDocument = false;
  uint32_t ContextConditions = 0;  // bit i: the condition of context toolbar i holds
};

class TToolbarManager {
 public:
  TToolbarManager();
  TToolbarSettings BandSettings{TToolbarStyle::Bands};
  TToolbarSettings ClassicSettings{TToolbarStyle::Classic};
  TToolbarStyle Style = TToolbarStyle::Bands;
  int32_t DropDownCommand = 0;

  TToolbarSettings& GetCurrentSettings() { return Style == TToolbarStyle::Classic ? ClassicSettings : BandSettings; }
  // The toolbar's commands: its custom list, else the classic list for toolbar 7 in the
  // classic style, else its default list.
  const std::vector<int32_t>& ToolbarCommands(int index);
  // Bit i set: toolbar i shows.
  uint32_t ShownToolbars(const TToolbarContext& context);

  int32_t GetToolbarMinWidth(int index);
  int32_t GetToolbarWidth(int index);
  int32_t GetSidePanelWidth();
  int32_t GetToolbarSideRows(int index);
};

void CreateToolbarManager();
void FreeToolbarManager();
TToolbarManager* GetToolbarManager();

}  // namespace qlx

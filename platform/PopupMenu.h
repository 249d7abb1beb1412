// Popup menus built at run time: each item carries a command id, and showing the menu returns
// the id chosen (0 when the user dismissed it). Tests install a chooser that answers instead
// of the user, so no menu loop blocks them.
#pragma once

#include "platform/Types.h"

#include <functional>
#include <string>
#include <vector>

namespace qlx::platform {

class TWindow;

struct TMenuItem {
  int32_t Command = 0;     // 0 with an empty caption: a separator
  std::string Caption;     // UTF-8; "&" marks the access key; text after a tab shows at the right
  bool Checked = false;
  bool Enabled = true;
  bool Bold = false;       // the default item
  std::vector<TMenuItem> Submenu;
};

// Shows the menu at a screen point and returns the chosen command, 0 for none.
int32_t TrackPopupMenu(const std::vector<TMenuItem>& items, TPoint screenPoint, TWindow* owner = nullptr);

// Where a menu goes that must not cover a part of the screen (the word a menu is about): at
// the point when it fits below, else above the excluded rectangle; and whether its first item
// starts highlighted, as if the user had pressed Down once.
struct TPopupPlacement {
  TPoint At;
  TRect Exclude;
  bool HighlightFirst = false;
};
int32_t TrackPopupMenuPlaced(const std::vector<TMenuItem>& items, const TPopupPlacement& placement, TWindow* owner = nullptr);
// The top-left corner of a menu of the size for the placement on a screen's work area.
TPoint PopupMenuOrigin(TSize menu, const TPopupPlacement& placement, const TRect& workArea);

// While installed, TrackPopupMenu asks the chooser instead of showing anything; it gets the
// items and returns a command (an id that is no enabled item of the menu counts as 0).
using TPopupMenuChooser = std::function<int32_t(const std::vector<TMenuItem>&)>;
void SetPopupMenuChooser(TPopupMenuChooser chooser);

}  // namespace qlx::platform

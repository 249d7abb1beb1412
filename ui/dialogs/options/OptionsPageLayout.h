// The controls of the Options dialog's pages in reading order, as a description of the form
// and a plan of rows: each control starts a row or stands right of the one before it, and
// the dialog places the rows from the sizes their texts need.
#pragma once

#include "platform/Forms.h"
#include "ui/dialogs/options/OptionsPages.h"

#include <array>
#include <string>
#include <vector>

namespace qlx {

inline constexpr uint32_t kOptionsHelpTopic = 24000;  // + the page number

struct TOptionsRowItem {
  std::string Name;
  bool SameRow = false;
  int32_t Indent = 0;       // design pixels
  int32_t DesignWidth = 0;  // 0: as wide as its text needs
  int32_t DesignHeight = 0;
  platform::TControlKind Kind = platform::TControlKind::Label;
};

struct TOptionsLayoutPlan {
  platform::TFormSpec Spec;
  std::array<std::vector<TOptionsRowItem>, kOptionsPageCount> Rows;
};
const TOptionsLayoutPlan& OptionsLayoutPlan();

// The page control's name ("GeneralPage" ...) and the category list's caption of a page.
const char* OptionsPageName(int page);
const char* OptionsPageCaption(int page);

}  // namespace qlx

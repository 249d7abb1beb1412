// The tab-stop dialogs: "Tabs" lists the stops of one tab table with their alignment and
// leader (and, for the Tabs command, the document's default tab width), and "Tab position"
// asks for the position of one stop. The result is an interned tab-table index.
#pragma once

#include "foundation/forms/FormBase.h"
#include "foundation/forms/FormValEdits.h"
#include "foundation/text/TabTables.h"
#include "foundation/controls/ValEdit.h"

#include <cstdint>
#include <string>

namespace qlx {

// What the Tabs dialog edits.
struct TTabSettings {
  int32_t DefaultTabWidth = 720;  // twips
  int32_t TabTable = 0;           // interned table index, 0 = no stops
};

// On OK the default width (unless hidden) and the table index are replaced.
bool ExecuteTabsDialog(TTabSettings& settings, int32_t preselected, bool hideDefault);
// `stop` 0x80000000 asks for a new stop; on OK it becomes the position with alignment and
// leader 0.
bool ExecuteTabPositionDialog(TTabStop& stop);

inline constexpr const char* kTooManyTabStops = "Too many tab stops.";

class TEditTabsForm : public TStdDlgForm {
 public:
  TEditTabsForm(const TTabSettings& settings, int32_t preselected, bool hideDefault);

  const TTabTable& Stops() const { return FStops; }
  const TTabSettings& Settings() const { return FSettings; }
  void ButtonClick(const TDlgButton* button, TDlgButtonKind kind) override;

 protected:
  void ControlClick(const std::string& name) override;

 private:
  void FillList(int32_t selectPosition);
  void UpdateControls();
  void StoreTabStop();
  void AddStop();
  void ModifyStop();
  int32_t Selected() const;

  TTabSettings FSettings;
  TTabTable FStops;
  bool FHideDefault = false;
  bool FUpdating = false;
  TUpDownEdit FDefaultEdt;
  TFormValEdits FBound;
};

class TEditTabStopForm : public TStdDlgForm {
 public:
  explicit TEditTabStopForm(TTabStop stop);
  int32_t PositionTwips() const { return FEdit.GetValueTwips(); }
  void ButtonClick(const TDlgButton* button, TDlgButtonKind kind) override;

 private:
  TUpDownEdit FEdit;
  TFormValEdits FBound;
};

}  // namespace qlx

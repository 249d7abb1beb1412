// "Columns": the number of columns of the selection's sections, equal or individual widths,
// the spacing between them and a line between them, with five clickable patterns and a page
// miniature. Opened on sections that differ, the count shows blank and each section keeps its
// own columns while a changed line or equal-width setting still reaches all of them.
#pragma once

#include "engine/model/sections/PageFormat.h"
#include "engine/model/sections/Section.h"
#include "engine/model/sections/SectionList.h"
#include "foundation/controls/ValEdit.h"
#include "foundation/forms/FormBase.h"
#include "foundation/forms/FormValEdits.h"
#include "platform/Window.h"
#include "ui/dialogs/format/FormatPreview.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace qlx {

class TDoc;

// The scopes the Columns dialog prefers: the whole document, the selected text, this
// section, the selected sections.
inline constexpr uint32_t kColumnsScopes = (1u << 0) | (1u << 2) | (1u << 3) | (1u << 4);

// Whether two column blocks are the same layout: count, equal flag and spacing, and for
// individual columns every width and space after.
bool ColumnBlocksMatch(const TSectColumns& a, const TSectColumns& b);
// Stores, for every column of the block, the width and space after that equal columns of
// its count and spacing would have in the text width.
void FillEqualColumnGeometry(TSectColumns& block, int32_t textWidth);

// The five patterns ("One", "Two", "Three", "Left", "Right") for a text width.
std::array<TSectColumns, 5> ColumnPatterns(int32_t textWidth);

// One pattern's picture: bars of text across its columns, framed when it is the current one.
// Clicking loads it; a double click also confirms the dialog.
class TColumnPatternBox : public platform::TWindow {
 public:
  TColumnPatternBox(int pattern, std::function<bool()> isCurrent) : Pattern(pattern), IsCurrent(std::move(isCurrent)) {}
  std::function<void(int pattern)> OnChoose;
  std::function<void(int pattern)> OnConfirm;

  void OnPaint(platform::TCanvas& canvas, const TRect& updateRect) override;
  void OnMouseDown(platform::TMouseButton button, platform::TShiftState shift, TPoint point) override;
  void OnDoubleClick(platform::TMouseButton button, platform::TShiftState shift, TPoint point) override;

 private:
  int Pattern;
  std::function<bool()> IsCurrent;
};

class TColumnEditForm : public TStdDlgForm {
 public:
  // `block`: what the sections share; `page`: the page format at the caret, whose text
  // width bounds every value.
  TColumnEditForm(const TSectColumns& block, const TPageFormat& page, const TApplyScopeChoice& scopes);

  const TSectColumns& Working() const { return FWorking; }
  TApplyScope Scope() const;

  void ButtonClick(const TDlgButton* button, TDlgButtonKind kind) override;
  bool ValidateValEdits() override;

 protected:
  void ControlClick(const std::string& name) override;

 private:
  void Arrange();
  void ControlChange(const std::string& name);
  void LoadPattern(int pattern);
  void CountTyped();
  void RowTyped(int row, bool width);
  void Refresh(const std::string& typing = {});
  void RefreshRows(const std::string& typing);
  void PaintPreview();
  bool EqualMode() const { return FWorking.EqualColumns == 1; }
  TColumnGeometry ShownGeometry(int column) const;

  TSectColumns FWorking;
  TPageFormat FPage;
  std::array<TSectColumns, 5> FPatterns;
  std::vector<TApplyScope> FScopes;
  TValEdit FCountEdit;
  std::array<TValEdit, 3> FWidthEdits, FSpacingEdits;
  TFormValEdits FBound;
  std::array<std::unique_ptr<TColumnPatternBox>, 5> FPatternBoxes;
  TPreviewBox FPreview;
  int32_t FFirst = 0;  // the column the first row shows, from 0
  bool FUpdating = false;
};

// The Columns command: the dialog on the selection's sections; OK switches to Print Layout
// and applies the columns to the chosen scope as one undoable step. True on OK.
bool ExecuteColumnsDialog(TDoc& doc);

// While one lives, the Columns command works for the Sections panel on the caret's section:
// "This section" is the only scope and cannot be changed.
class TColumnsForSectionsPanel {
 public:
  TColumnsForSectionsPanel();
  ~TColumnsForSectionsPanel();
  TColumnsForSectionsPanel(const TColumnsForSectionsPanel&) = delete;
  TColumnsForSectionsPanel& operator=(const TColumnsForSectionsPanel&) = delete;
  static bool Active();

 private:
  bool Was;
};

}  // namespace qlx

// "Page Settings": paper size and orientation, the four margins, the header and footer
// distances, mirror margins, the header and footer flags, endnote suppression and line
// numbering of a page format, with a miniature of the page. Opened on several sections, a
// value they do not share shows blank (a check box grey) and stays as each section has it.
#pragma once

#include "engine/model/sections/PageFormat.h"
#include "engine/model/sections/Section.h"
#include "engine/model/sections/SectionList.h"
#include "foundation/controls/ValEdit.h"
#include "foundation/forms/FormBase.h"
#include "foundation/forms/FormValEdits.h"
#include "platform/Types.h"
#include "ui/dialogs/format/FormatPreview.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace qlx {

class TDoc;

// The scopes the page dialog prefers: the whole document, this section, selected sections.
inline constexpr uint32_t kPageSettingsScopes = (1u << 0) | (1u << 3) | (1u << 4);

// The "Apply to:" box of the page and section dialogs: the scopes' names with the default
// chosen, disabled when there is nothing to choose; and the scope it names now (the first
// one when none is chosen).
void FillApplyToBox(platform::TForm& form, const std::string& name, const TApplyScopeChoice& scopes);
TApplyScope ChosenApplyScope(const platform::TForm& form, const std::string& name, const std::vector<TApplyScope>& scopes);
// The miniature of a page in a preview box, on the button face: the page format, and the
// columns (none: one) drawn in the place the scope gives them.
void PaintPageMiniature(TPreviewBox& box, const TPageFormat& page, int scope, const TSectColumns* columns);

// The smallest margins a printer can print (left, top, right, bottom in twips) and whether
// pages show headers or footers, which then need their distances inside the printable area.
struct TPrintableArea {
  TRect MinMargins;
  bool HeadersShown = false;
};
// Whether every defined margin (and, with headers shown, each distance) is printable.
bool MarginsPrintable(const TPageFormat& format, const TPrintableArea& area);
// Raises what is not printable to the printer's minimum.
void RaiseMarginsToPrintable(TPageFormat& format, const TPrintableArea& area);
// What OK checks against: the printable area for the page format the dialog holds then (its
// paper and orientation) and the scope chosen in it.
using TPrintableAreaSource = std::function<TPrintableArea(const TPageFormat& working, TApplyScope scope)>;
// Whether the pages the scope reaches show a header or footer. A section without one of its
// own shows the one of the section before, so the sections up to the last one reached count.
bool PagesShowHeadersOrFooters(TDoc& doc, TApplyScope scope);

class TPageFormatForm : public TStdDlgForm {
 public:
  // `preview` supplies what an undefined value of `format` is drawn as.
  // `printable`: the area OK checks against, whatever the paper and scope (see AskPrintableArea).
  TPageFormatForm(const TPageFormat& format, const TPageFormat& preview, const TApplyScopeChoice& scopes,
                  const TPrintableArea& printable);
  // OK asks the source instead, for the page format and the scope chosen by then.
  void AskPrintableArea(TPrintableAreaSource source) { FPrintable = std::move(source); }

  const TPageFormat& Working() const { return FWorking; }
  TApplyScope Scope() const;
  const platform::TSurface& PreviewBitmap() { return FPreview.Bitmap(); }

  void ButtonClick(const TDlgButton* button, TDlgButtonKind kind) override;
  bool ValidateValEdits() override { return FBound.ValidateValEdits(); }

  // Kept for the rest of the program run: the page shown last and the "Copy" button's format.
  static int32_t& RememberedPage();
  struct TCopiedFormat {
    TPageFormat Format{};
    bool Filled = false;
  };
  static TCopiedFormat& CopiedFormat();

 protected:
  void ControlClick(const std::string& name) override;

 private:
  void Arrange();
  void ControlChange(const std::string& name);
  void ChoosePaper(int32_t index);
  void ChooseOrientation(int8_t landscape);
  void Refresh(const std::string& typing = {});
  void RefreshPaperBox();
  void PaintPreview();
  void PaintOrientationImages();
  bool CheckMargins();

  TPageFormat FWorking;
  TPageFormat FPreviewBase;
  std::vector<TApplyScope> FScopes;
  TPrintableAreaSource FPrintable;
  std::array<TValEdit, 8> FEdits;  // in the order of the form's edit table
  TFormValEdits FBound;
  TPreviewBox FPreview, FPortraitImage, FLandscapeImage;
  bool FUpdating = false;
  bool FCustomShown = false;
  bool FLandscapeNames = false;
};

// Runs the dialog on a page format; true on OK, with the edited format and the chosen scope.
bool ExecutePageSettingsDialog(TDoc& doc, TPageFormat& format, TApplyScope& scope);
// The same for one section's format (the Sections panel), that section the only scope
// offered, opening on a page of the dialog (0 margins, 1 paper format).
inline constexpr int32_t kPageSettingsMarginsPage = 0, kPageSettingsPaperPage = 1;
bool ExecuteSectionPageSettingsDialog(TDoc& doc, TPageFormat& format, int32_t page);
// The same for a template's defaults: the format of its first section, the whole template
// the only scope offered. True on OK, with the edited format.
bool ExecuteTemplatePageSettingsDialog(TDoc& templateDoc, TPageFormat& format);

// The page format the sections of the selection share (the caret's section without one);
// what they do not share is undefined.
TPageFormat SelectionPageFormat(TDoc& doc);

// Applies a page request (undefined fields keep each section's own) to a scope: the caret's
// section, the selected sections (each widened to the sections joined to it by continuous
// breaks) or the whole document, as one undoable step. True when the document changed.
bool ApplyPageSettings(TDoc& doc, TApplyScope scope, const TPageFormat& request);

// The Page Settings command: the dialog on the selection's sections, then the result applied
// as one undoable step. True when the document changed.
bool EditPageSettings(TDoc& doc);

}  // namespace qlx

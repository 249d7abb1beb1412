// "Table Of Contents" and "Entries Of Table Of Contents": the options of a table of contents
// (title, page numbers, their alignment and tab leader, the template whose TOC styles give
// its formats; the outline levels or the styles with their levels, each chosen in a drop-down
// beside its style's row, that make its entries, and
// a bookmark that limits them), with a live preview: a hidden document of sample headings
// whose table is generated and painted by the document's own painters. The options are the
// program's defaults of new tables, kept in the settings as a TOC code.
#pragma once

#include "engine/model/fields/FieldCodes.h"
#include "platform/Forms.h"
#include "platform/Types.h"
#include "ui/dialogs/format/FormatPreview.h"

#include <memory>
#include <string>
#include <vector>

namespace qlx {

class TDoc;
class TStyleList;

// The program's defaults: the "TOC" code of the settings and its formats template.
TTOC_Options DefaultTocOptions();
void SetDefaultTocOptions(const TTOC_Options& options);

class TTOCForm {
 public:
  TTOCForm(TDoc& doc, const TTOC_Options& options);
  ~TTOCForm();
  platform::TForm& Form() { return *Form_; }
  static platform::TFormSpec Spec();
  TTOC_Options& Working() { return Options; }
  const platform::TSurface& PreviewImage() { return Preview.Bitmap(); }
  // The templates the formats list offers after "This document" (paths relative to the
  // templates folder).
  const std::vector<String>& Templates() const { return TemplateNames; }

 private:
  void UpdateControls();
  void ControlChange(const std::string& name);
  void TakeFormatsFromTemplate(const String& name);
  void RenderPreview();

  std::unique_ptr<platform::TForm> Form_;
  TDoc& Doc;
  TTOC_Options Options;
  std::vector<String> TemplateNames;
  TPreviewBox Preview;
  bool Updating = false;
};

// Runs the Table Of Contents dialog on the options; OK writes them back. True on OK.
bool ExecuteTOCDialog(TDoc& doc, TTOC_Options& options);

class TTOCEntryForm {
 public:
  TTOCEntryForm(TDoc& doc, const TTOC_Options& options);
  platform::TForm& Form() { return *Form_; }
  static platform::TFormSpec Spec();
  // On OK: the custom styles, levels, direct levels and bookmark go into the options.
  void Commit(TTOC_Options& options) const;

 private:
  void FillStyles();
  void DrawStyleRows();
  int32_t StyleRowHeight() const;
  void PlaceLevelDropDowns();
  void ControlChange(const std::string& name);
  bool OkAllowed();

  std::unique_ptr<platform::TForm> Form_;
  TDoc& Doc;
  std::vector<int32_t> Rows;    // the style index of each list row
  int32_t OutlinedRows = 0;     // the first rows: the styles with an outline level
  std::vector<int32_t> Levels;  // per style of the document's list: 0 not collected, 1-9
  int32_t ShownDropDowns = 0;   // the level drop-downs beside rows, from the first
  int32_t SyncedTop = 0;        // the list's top row when they were placed
  bool Updating = false;
};

// Runs the entries dialog on the options and the document's styles; true on OK.
bool ExecuteTOCEntriesDialog(TDoc& doc, TTOC_Options& options);

// "name,level" pairs of the styles that have a level, level 1 first, each level's styles in
// the list's order.
String BuildTocStyleLevels(const TStyleList& styles, const std::vector<int32_t>& levels);

// The Table Of Contents command (new table) and Modify Table of Contents (the table at the
// caret, its options read first): the dialog, then the table generated as one undo step.
bool InsertTableOfContentsWithDialog(TDoc& doc, bool modify);

}  // namespace qlx

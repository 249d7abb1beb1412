// Quick Tables: ready-made tables kept as documents in the "Tables" folder of the clip
// library. The table button's drop-down lists them; choosing one inserts it at the caret
// through the Insert Clip command.
#pragma once

#include "platform/Surface.h"
#include "platform/Types.h"

#include <string>
#include <vector>

namespace qlx {

class TDoc;
struct TMenuNode;

// The folder the quick tables are kept in (ending in "/").
String QuickTablesFolder();
// Its table documents (.rtf, .doc, .docx, subfolders included), sorted.
std::vector<String> QuickTableFiles();
// The file's name without its folder and extension.
std::string QuickTableName(const String& path);
// Inserts the table document at the caret through Insert Clip.
void InsertQuickTable(const String& file);
// Fills the drop-down: one item per file, then "Edit Quick Tables..."; "(Empty)" without files.
void BuildQuickTablesMenu(TMenuNode& menu);

// The preview of a quick table as the drop-down shows it: the table as the file's first page
// paints it, its ink moved to the left edge, unscaled, 6 pixels down in a picture of 250 by
// 100 design pixels on the window colour, its bottom 40 rows fading into that colour. Kept
// per file until the file's time changes; an empty picture when the file cannot be read.
const platform::TSurface& QuickTablePreview(const String& file);
TSize QuickTablePreviewSize();

// The clip that Insert Clip (5200) inserts: chosen in the clip library or a quick table.
String& CurrentClip();
// Inserts a clip at the caret: a picture as a picture, any other file as its content.
void InsertClipIntoDocument(TDoc& doc, const String& clip);

}  // namespace qlx

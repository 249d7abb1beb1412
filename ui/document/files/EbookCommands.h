// Save as eBook: the file dialog, the book's texts remembered per document in the settings,
// the eBook dialog, the export, and the optional hand-over of the finished book to the
// KindleGen converter, which runs only when the user installed it, with an argument vector.
#pragma once

#include "engine/writers/epub/EbookExport.h"
#include "platform/Types.h"

#include <string_view>

namespace qlx {

class TDoc;

inline constexpr const char* kEbookFilter = "eBook (*.epub)|*.epub";

// The book's texts as the settings keep them per document: one record per non-empty text
// (a three-letter tag, a 32-bit little-endian byte length, the text in UTF-16LE).
Bytes PackEbookRecords(const TSaveDocAsEbook_Options& texts);
// Reads records; damaged or unknown records are skipped, and nothing is read past the end.
TSaveDocAsEbook_Options UnpackEbookRecords(std::string_view bytes, bool* anyRecord = nullptr);

// The texts the dialog starts with: the document's remembered ones, else its properties,
// the file name and today's date, with the publisher and rights of the book saved last.
TSaveDocAsEbook_Options InitialEbookTexts(TDoc& doc, const String& targetFile);

// The export of a document that may be shown in a window: the window's view is held in a
// temporary mode while the export changes the document and undoes the change, then laid out
// and painted afresh.
TEbookExportResult ExportShownEbook(TDoc& doc, const String& target, const TSaveDocAsEbook_Options& texts);

// The command: false when cancelled or when the book could not be written (the user is told).
bool SaveAsEbook(TDoc& doc);

// Hands a finished book to KindleGen ("kindlegen" in the program's or the user folder), its
// arguments from the "kindlegen_cmdline" template with "%1" the book. Without the tool the
// user is told (a message that can be switched off); nothing is ever downloaded.
void ConvertEbookToMobi(const String& epubFile);
// The template split into arguments (blanks separate, double quotes group) with "%1" replaced.
std::vector<String> KindleGenArguments(std::string_view commandLine, const String& epubFile);

}  // namespace qlx

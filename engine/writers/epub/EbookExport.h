// The eBook export: turns a document into an EPUB 2 book (an OCF zip holding the OPF
// package, the NCX table of contents, one style sheet, XHTML chapter files, the pictures and
// the embedded fonts). The document is prepared through one editing operation that is undone
// before the export returns, so its text, undo list and saved state are as they were.
#pragma once

#include "platform/Types.h"

#include <cstdint>
#include <string>
#include <vector>

namespace qlx {

class TDoc;

// The ten texts of a book, in the order the metadata records and the dialog keep them; an
// empty text is a field not given.
struct TSaveDocAsEbook_Options {
  String Title, Author, Subject, Description, Publisher, Identifier, Coverage, Rights, Price, Date;

  static constexpr int kFieldCount = 10;
  String& Field(int index);
  const String& Field(int index) const;
};

// The export's switches and settings, read from the load and save options unless a caller
// (a test, the batch conversion) gives its own.
struct TEbookSettings {
  bool SaveMargins = false;
  bool ContinuousNotes = false;
  bool NoteBrackets = false;
  bool ManualLists = false;
  bool LimitSize = false;
  uint8_t Fonts = 1;  // 0 don't save, 1 save but don't embed, 2 save and embed
  uint8_t MarginUnit = 2;
  std::string MarginLeft = "0.5", MarginRight = "0.5", MarginTop = "0.5", MarginBottom = "0.5";
  std::vector<String> EmbedExceptions;  // family names never embedded

  static TEbookSettings FromOptions();
};

struct TEbookExportResult {
  bool Written = false;
  int32_t Passes = 0;          // size-limit passes run
  int32_t ChapterFiles = 0;    // chapter files of the last pass
  int64_t LargestChapter = 0;  // bytes
};

// Writes the book to `target` (replaced atomically; nothing is left there on failure).
TEbookExportResult ExportEbook(TDoc& doc, const String& target, const TSaveDocAsEbook_Options& options,
                               const TEbookSettings& settings);
inline TEbookExportResult ExportEbook(TDoc& doc, const String& target, const TSaveDocAsEbook_Options& options) {
  return ExportEbook(doc, target, options, TEbookSettings::FromOptions());
}

// "opf:file-as" of an author: "Surname, First Middle", keeping "LA"/"LE" with the surname
// and "Jr"/"II"/"III" after the names.
String AuthorFileAs(StringView author);
// The two-letter code of a language identifier's primary language ("en" for any other).
std::string EbookLanguageCode(int32_t languageId);
// "%.3d.html".
std::string ChapterFileName(int32_t number);
// YYYY, YYYY-MM or YYYY-MM-DD with the month 1-12 and the day 1-31.
bool IsValidPublicationDate(StringView date);

}  // namespace qlx

// The RTF reader: reads a Rich Text Format byte stream into a document. It walks the groups
// with their formatting state, turns text into tagged UTF-16 paragraphs in the code page of
// each font, applies character, paragraph, table, section and document words, and reads the
// destinations: font, colour, style and list tables, old-style numbering, document
// information, fields, bookmarks, notes, headers and footers, index entries, pictures and
// drawing objects (RtfReaderPictures.cpp); embedded objects are passed over as whole groups.
// Every number the file gives is clamped or ignored before it reaches the model.
#pragma once

#include "engine/model/formats/Style.h"
#include "engine/readers/loader/InputBuffer.h"
#include "platform/Types.h"

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace qlx {

class TDoc;
struct TLoadContext;

struct TRtfReadOptions {
  // Where the text will be pasted; each restriction changes what the reader builds.
  bool PasteInNoteOrHeaderFooter = false;  // no notes, headers, footers or sections
  bool PasteInTable = false;               // no headers, footers or sections
  bool PasteInNoteStory = false;           // shapes are not selected
  bool TablesNotAllowed = false;           // cells become plain paragraphs
  bool PasteInHeaderFooterStory = false;   // no bookmarks
  // Collapsed headings are kept only while the option allows them.
  bool AllowCollapsedHeadings = true;
  // The language of text without a \lang; 0: the engine default's.
  int32_t DefaultLanguage = 0;
};

// What the file says about itself that the document object does not hold.
struct TRtfReadInfo {
  String Title, Subject, Author, Manager, Company, Category, Keywords, Comments, LastEditor;
  double CreationTime = 0, RevisionTime = 0, PrintTime = 0;
  // The name of the document a safe copy was made from: a name only, never opened here.
  String AutosavedOriginalName;
  bool HasAutosavedOriginalName = false;
  int32_t NewDocFormat = kUndefined32;  // from \autosavedorigfmt
};

// Document settings that have no field in the document object yet.
struct TRtfDocumentSettings {
  int32_t Characters = 0, CharactersWithSpaces = 0, Words = 0, Pages = 0;
  int32_t Version = 0;
  int32_t EditingMinutes = 0;
  int32_t ViewScale = 0;
  int32_t ViewZoomKind = 0;
  int32_t WritingTarget = 0, WritingTargetReference = 0, WritingTargetKind = 0;
  int32_t TableSelectionKind = 0;
  int32_t DefaultLanguageCoding = 0;
  int32_t CaretPar = 0, CaretOffset = 0;
  bool ClipBank = false;
  bool ShapeSelected = false;
  bool WidowControl = false;
  bool FootnoteSeparator = true;
  bool EndnoteSeparator = true;
  bool HasTables = false;
  bool HasCollapsedHeadings = false;
  bool HasListOverrides = false;
  // The styles hold only their differences from their based-on styles (no style sheet, or one
  // with \stloverrides), as the post-load style fix-ups need to know.
  bool StylesAreRelative = true;
};

struct TRtfReadResult {
  bool Ok = false;
  TRtfReadInfo Info;
  TRtfDocumentSettings Settings;
  // The file's character styles, by their numbers (SourceNumber), for the style fix-ups.
  std::unique_ptr<TStyleList> ImportStyles;
};

// Reads the whole input into `doc`, a new document (one empty paragraph, one section); table
// rows join the document's rows and their row-end tags hold the rows' handles. Ok is false
// only when the input layer failed; whatever was read stays in the document. The loader's
// own steps (the trailing paragraph, the final mark, section-wide settings, table
// normalisation, the style and list fix-ups) are not run here: documents are loaded through
// LoadDocument, which runs them.
TRtfReadResult ReadRtf(TDoc& doc, TInputBuffer& input, const TRtfReadOptions& options = {});
// The reader alone over bytes in memory (the reader's tests and fuzzing).
TRtfReadResult ReadRtfFromMemory(TDoc& doc, std::string_view bytes, const TRtfReadOptions& options = {});

// The loader's reader of formats 0 and 4: reads c.Input into c.Doc and hands what the file
// says about styles, lists, the caret, the creation time and tables to the context and the
// document. An encrypted document's input is already the deciphered text, header removed.
bool ReadRtfForLoad(TLoadContext& context);
// Registers ReadRtfForLoad with the loader for formats 0 and 4 (InstallDocumentLoader).
void RegisterRtfFormatReader();

}  // namespace qlx

// The writer of one eBook chapter file: an XHTML 1.1 document holding the paragraphs of one
// package entry, one block per line. Paragraphs become block elements with the style sheet's
// classes, runs spans, fields links and anchors, notes cross-links with the notes files, and
// lists, tables, pictures, symbol characters and horizontal rules their XHTML forms.
#pragma once

#include "engine/model/formats/CharFormat.h"
#include "platform/Types.h"

#include <cstdint>
#include <string>
#include <vector>

namespace qlx {

class TDoc;
class TEbookBuild;
class TField;
class TPar;
class TShape;

class TEbookChapterWriter {
 public:
  TEbookChapterWriter(TEbookBuild& build, size_t entry);
  // The file's text (UTF-8, CR LF after every line).
  std::string Write();

  // --- paragraphs and runs (EbookChapterFiles.cpp) ---
  void WriteParagraphs(int32_t first, int32_t last);
  void WriteParagraph(int32_t index);
  void FlushTextRun();

  // --- tables (EbookChapterTables.cpp) ---
  // Writes the table holding paragraph `first`; returns the paragraph after it.
  int32_t WriteTable(int32_t first, int32_t last);

  // --- pictures (EbookPictures.cpp) ---
  void WritePicture(TShape& shape);
  // The name of a picture of a symbol character in the running format.
  std::string SymbolGlyphImage(const TCharFormat& format, char16_t code);

  TEbookBuild& Build;
  TDoc& Doc;
  size_t Entry;
  std::vector<std::string> Lines;
  std::string Line;  // the block being written
  String PendingRun;  // markup in it is bracketed by U+0001
  TCharFormat Running{};
  std::vector<std::string> PendingAnchors;
  const TField* OpenLink = nullptr;
  const TField* SymbolField = nullptr;
  const TField* CurrentNote = nullptr;  // the note container whose text is being written
  bool InNoteMark = false;              // inside a note reference mark
  int32_t SymbolFont = 0;
  bool CoverFile = false;
  bool CoverEntry = false;
  bool InDropCap = false;
  bool InPicture = false;
  bool NotesFile = false;
  int32_t Blocks = 0;
  int32_t Group = 0;
  int32_t CurrentPar = 0;
  bool LineStart = true;
  // Open HTML lists: one entry per level, with the number style of the list.
  std::vector<int32_t> OpenLists;
  std::vector<int32_t> LastNumbers;  // the item number last written at each open level
  int32_t BorderGroup = 0;  // the border set of the open box, 0 for none

 private:
  void AddMarkup(const std::string& markup);
  void AddLiteralText(StringView text);
  void AddSpecial(char16_t code, char16_t next);
  void WriteRun(StringView text, const TCharFormat& format);
  void WriteRangeBegin(const TField& field, const TPar& par, size_t offset);
  void WriteRangeEnd(const TField& field);
  void OpenLinkOfField(const TField& field, const TPar& par, size_t offset);
  void ApplyMarkFormat(const TPar& par, size_t offset);
  void WriteNoteBackLink(const TField& reference, const TField* ownMark, const TPar& par, size_t offset);
  String NoteNumberText(const TField& reference) const;
  void CloseLists(size_t depth);
  void OpenListItem(int32_t index);
  void OpenBorderBox(int32_t index);
  void CloseBorderBox();
  void WriteRule(int32_t index, TShape& rule);
  void WriteContent(int32_t index, bool listItem);
  bool HasContent(int32_t index) const;
  void EndLine();
  std::string Brackets(bool open) const;
};

// Text for element content and attributes: '"', '&', '<', '>' as entities.
std::string EbookXmlEscape(StringView text);

}  // namespace qlx

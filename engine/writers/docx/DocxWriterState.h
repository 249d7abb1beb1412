// The state of one DOCX write and the steps that make it, shared by the writer's units: the
// package with its parts, relationships, properties, settings and media (DocxWriter), the
// stories with paragraphs, runs and pictures (DocxWriterBody), styles, numbering, sections,
// headers and footers (DocxWriterStyles), and fields, bookmarks, notes and tables
// (DocxWriterTables). Everything lives for one write only.
#pragma once

#include "engine/model/formats/CharFormat.h"
#include "engine/model/document/DocPos.h"
#include "engine/model/document/ModelConstants.h"
#include "engine/model/formats/ParFormat.h"
#include "foundation/packages/Xml.h"
#include "platform/Types.h"

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace qlx {

class TDoc;
class TField;
class TPar;
class TSection;
class TShape;
class TStyle;
struct TBorder;
struct TDropCap;
struct TNoteOptions;
struct TSaveContext;
struct TTableRowFormat;

// One XML file of the package: its path in the package ('/' separated), its tree and, once it
// has relationships, their tree.
struct TDocxWritePart {
  std::string Path;
  TXmlPtr Root;
  TXmlPtr Rels;
  // Texts that begin or end with a blank are marked to keep it.
  bool PreserveSpaces = false;
};

// A picture file of the package: copied from the picture's own stored file when the package
// is zipped (so pictures are never held in memory together), or bytes made for it (a
// metafile's PNG).
struct TDocxMedia {
  std::string Name;  // "image1.png"
  String SourceFile;
  Bytes Data;
  uint64_t Size = 0;
  uint32_t Crc = 0;
};

// The paragraph being written.
struct TDocxParState {
  TPar* Par = nullptr;
  int32_t Index = 0;
  TXml* P = nullptr;
  TXml* PPr = nullptr;
  TCharFormat Format{};  // in force at the text position being written
  TXml* Run = nullptr;   // the open run, or null
  bool HasStructureMark = false;
  bool LastOfRange = false;
};

// The story range being written.
struct TDocxStoryState {
  TDocRange Range{};
  TDocxWritePart* Part = nullptr;
  TStory Story = TStory::Main;
  int32_t TableDepth = 0;
  std::vector<TField*> Postponed;  // ends waiting for the next paragraph
};

class TDocxWriter {
 public:
  explicit TDocxWriter(TSaveContext& context);
  ~TDocxWriter();
  TDocxWriter(const TDocxWriter&) = delete;
  TDocxWriter& operator=(const TDocxWriter&) = delete;

  // Builds the package; nullopt when it could not be built.
  std::optional<Bytes> Run();

  // --- package (DocxWriter.cpp) ---
  TDocxWritePart& NewPart(std::string path, std::string_view rootName, bool preserveSpaces);
  void AddContentTypeDefault(int extensionIndex);
  void AddContentTypeOverride(std::string_view partName, std::string_view contentType);
  // The identifier of the owner's relationship to `target`, made when it has none yet.
  std::string AddRelationship(TDocxWritePart& owner, std::string_view type, std::string_view target);
  // The relationship to the media file of the shape's picture from the current part; empty
  // when the picture has no bytes to store.
  std::string AddMedia(TShape& shape);
  // The program's own "qlx:key=value" record as the last child of `parent`.
  static void AddOwnRecord(TXml& parent, std::string_view key, std::string_view value);
  static void AddBodyNamespaces(TXml& root);

  // --- stories, paragraphs, runs and pictures (DocxWriterBody.cpp) ---
  void WriteStory(const TDocRange& range, TDocxWritePart& part, TXml& parent);
  void WriteBlocks(TDocRange range, TXml& parent);
  void WriteParagraph(int32_t index, int32_t start, int32_t end, TXml& parent);
  // The children of a w:pPr for a paragraph format (nothing for an undefined one).
  void WriteParProps(const TParFormat& format, TXml& pPr, const TStyle* style);
  void WriteRunProps(const TCharFormat& format, TXml& parent);
  void WriteBorder(TXml& element, const TBorder& border);
  void WriteShape(TShape& shape, TXml& run);
  TXml& CurrentRun();
  TXml& CurrentText();
  void CloseRun() { ParState->Run = nullptr; }

  // --- styles, numbering, sections, headers and footers (DocxWriterStyles.cpp) ---
  void CollectUsedLists();
  void AssignStyleIds();
  void WriteNumbering();
  void WriteStyles();
  void RemoveTemporaryStyles();
  void WriteSectPr(const TSection& section, TXml& parent);
  void WriteHeaderFooter(const TSection& section, int slot, TXml& sectPr);
  void WriteNoteProps(const TNoteOptions& options, TXml& parent);
  void WriteVmlPicture(TShape& shape, TXml& parent);
  int32_t ListNumber(int32_t listHandle) const;
  const std::string& StyleId(int32_t index) const;

  // --- fields, bookmarks, notes and tables (DocxWriterTables.cpp) ---
  void WriteRangeTag(bool begin, int32_t handle);
  void EndRangeObject(TField& object);
  void EndOpenRangeObjects();
  void WriteNoteReference(TField& reference);
  void EnsureNotesPart(bool endnotes);
  // Writes the rows of the table that starts at the range's first paragraph; returns where
  // the range continues.
  TDocPos WriteTable(const TDocRange& range, TXml& parent);

  TSaveContext& Context;
  TDoc& Doc;
  TDocRange Range{};

  std::vector<std::unique_ptr<TDocxWritePart>> Parts;
  TDocxWritePart* ContentTypes = nullptr;
  TDocxWritePart* PackageRels = nullptr;
  TDocxWritePart* DocumentPart = nullptr;
  TDocxWritePart* FootnotesPart = nullptr;
  TDocxWritePart* EndnotesPart = nullptr;
  TDocxWritePart* CurrentPart = nullptr;
  int32_t RelCounter = 0;
  std::array<bool, 6> DefaultWritten{};
  int32_t PictureCounter = 0;
  int32_t DrawingCounter = 0;
  int32_t HeaderCounter = 1;
  int32_t FooterCounter = 1;
  int32_t NextFootnoteId = 2;
  int32_t NextEndnoteId = 2;
  std::vector<TDocxMedia> Media;
  std::vector<TField*> OpenRangeObjects;
  const TDropCap* DropCap = nullptr;
  int32_t FootnoteRefStyle = -1;
  int32_t EndnoteRefStyle = -1;
  TCharFormat DefaultChars{};
  bool StylesMode = false;
  bool BorderSpaceMode = false;
  bool FootnoteRefMode = false;
  bool EndnoteRefMode = false;
  bool FieldCodeMode = false;

  // Range objects by handle: their identifier (the index in the document's list).
  std::map<int32_t, int32_t> RangeObjectIds;
  // Used lists: handle -> number 1, 2, 3 ... in the document's order.
  std::map<int32_t, int32_t> ListNumbers;
  std::vector<int32_t> UsedLists;
  // Style identifiers by style index; the linked style of each list level.
  std::vector<std::string> StyleIds;
  std::map<std::pair<int32_t, int32_t>, int32_t> LevelStyles;
  // Picture-bullet numbers by shape handle.
  std::map<int32_t, int32_t> PictureBullets;
  std::vector<TSection*> Sections;

  // The main text's blocks as written so far: each finished paragraph or table of the body
  // leaves the tree for these bytes at once, so a long document never holds its whole tree.
  Bytes BodyBytes;
  TXml* Body = nullptr;
  void FlushBodyBlock(TXml& parent);

  TDocxParState* ParState = nullptr;
  TDocxStoryState* StoryState = nullptr;
  // The range is a selection export: no final section properties, an empty closing paragraph.
  bool SelectionExport = false;
};

// Text for XML: control characters other than tab, line feed and carriage return cannot
// appear in a well-formed part, so they are left out.
String DocxXmlText(StringView text);
// Colour as "RRGGBB" from 0x00BBGGRR, or "auto" for the automatic colour.
std::string DocxColorValue(uint32_t color);
// A property element that is on unless it says w:val="0".
void DocxOnOff(TXml& parent, std::string_view localName, bool on);
// A property element with a decimal w:val.
void DocxValElement(TXml& parent, std::string_view localName, int64_t value);
// A property element with a text w:val.
void DocxTextVal(TXml& parent, std::string_view localName, std::string_view value);

}  // namespace qlx

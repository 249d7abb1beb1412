// The DOCX reader's own state and its parts, shared by the units that read the package and
// its settings (DocxReadState.cpp), the property elements (DocxProps.cpp), the styles and
// numbering (DocxStyles.cpp), the body text with its fields, hyperlinks and bookmarks
// (DocxBody.cpp), the sections (DocxSections.cpp), notes, headers and footers
// (DocxStories.cpp), tables (DocxTables.cpp) and pictures and text boxes (DocxPictures.cpp).
// Internal to the reader. Every part the read needs is opened and parsed before the document
// is touched, so a damaged part fails the load with nothing half-loaded. The main document is
// the exception in form only: its body, the bulk of a package, is read as it is parsed, one
// paragraph or table at a time, from the part inflated again as the read goes
// (DocxBodyStream.cpp), after a first pass that checks the whole part's parse, keeping
// nothing but where each child of the body ends, so that it too fails before the document is
// touched.
#pragma once

#include "engine/model/formats/AutoList.h"
#include "engine/model/formats/CharFormat.h"
#include "engine/model/document/Doc.h"
#include "engine/model/formats/ParFormat.h"
#include "engine/model/sections/Section.h"
#include "engine/model/formats/Style.h"
#include "engine/model/tables/TableRow.h"
#include "engine/readers/docx/DocxNames.h"
#include "engine/readers/docx/DocxPackage.h"
#include "engine/readers/loader/ListOverrides.h"
#include "engine/readers/loader/LoadContext.h"
#include "foundation/packages/XmlTree.h"
#include "platform/Types.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace qlx {

class TShape;
class TXmlStream;

// Bounds on what one package can make the reader produce, however its elements repeat.
inline constexpr size_t kMaxDocxStyles = 16384;
inline constexpr size_t kMaxDocxLists = 4096;
inline constexpr size_t kMaxDocxSections = 4096;
inline constexpr int kMaxDocxFieldDepth = 16;
// Elements inside each other that the body follows (smart tags, content controls, fields in
// hyperlinks...); deeper content is not read.
inline constexpr int kMaxDocxNesting = 64;
// Every section may read its headers and footers again and every reference its note: their
// text is counted, and once this much is read the later ones are left out, so a small
// package that names one large part many times cannot grow the document without end.
inline constexpr uint64_t kMaxDocxSideStoryUnits = 16u << 20;
// Property elements read from one properties element: real ones hold a few dozen.
inline constexpr size_t kMaxDocxPropertyElements = 128;

// The drop cap the current paragraph asks for.
struct TDocxDropCap {
  uint8_t Kind = 0;  // 0 none, 1 drop, 2 in the margin
  uint8_t Lines = 0;
  int16_t Distance = 0;
};

// One open complex field: no field object while its instruction is read, or when none was made.
struct TDocxOpenField {
  TObjHandle Field = kNoObject;
  bool InCode = true;
  String Instruction;
  TPar* ResultPar = nullptr;  // where its result began
  int32_t ResultLength = 0;
};

// The paragraph and character properties a styled table's sources give its paragraphs for
// one selection of conditional formats, each lowest precedence first: every paragraph of the
// table's cells that selects the same ones takes them from here instead of reading the
// styles' elements again.
struct TDocxTableStyleFormats {
  std::vector<const TXmlNode*> Sources;
  TParFormat Par{};
  std::optional<TCharFormat> Char;
};

// Where a section's properties lie in a body read as it is parsed: in the body's child whose
// markup the first pass kept (the Markup-th), as the Index-th that CollectSectionPropsOf finds
// in it, or (Index -1) that child itself, the body's own last properties; Absent when the body
// has none.
struct TDocxSectionSource {
  size_t Markup = 0;
  int32_t Index = -1;
  bool Absent = false;
};

class TDocxReadState {
 public:
  TDocxReadState(TLoadContext& context, TDocxPackage& package);

  // Opens and parses every part the read uses; throws TDocxBroken for a damaged one. False
  // when the package has no main document.
  bool OpenParts();
  // Fills the document from the parts opened.
  void Read();

  // --- package and settings (DocxReadState.cpp) ---
  const TDocxPart* PartByType(std::string_view type, bool trim);
  void ReadNoteSeparators();
  void ReadSettings();
  void ReadTheme();
  void ReadDocProps();
  int32_t FontOfName(StringView name);

  // --- properties (DocxProps.cpp) ---
  void ReadParProps(TParFormat& format, const TXmlNode& pPr, bool applyList);
  void ReadRunProps(TCharFormat& format, const TXmlNode& rPr);
  void ReadBorder(const TXmlNode& node, TBorder& border) const;
  void ReadTabs(const TXmlNode& tabs, TParFormat& format);
  static void ReadNoteProps(TNoteOptions& props, const TXmlNode& node);
  static void MergeParFormat(TParFormat& target, const TParFormat& source);
  static void DropClearTabStops(TParFormat& format);
  // An on/off value. Inside a style "on" flips what the style inherits (129; 127 once it
  // lands in a paragraph byte) and is settled once the based-on chains are known; paragraphs
  // and runs state plain values.
  int32_t Toggle(const TXmlNode& node) const { return DocxToggle(node, ReadingStyle); }

  // --- styles and numbering (DocxStyles.cpp) ---
  static int32_t FindStyleById(const TStyleList& list, StringView id);
  TObjHandle FindList(int32_t numId) const;
  void ReadNumbering();
  void ReadListLevel(TAutoList& list, const TXmlNode& lvl);
  void ReadStyles();
  void ResolveStyles(const std::vector<bool>& chainTops, const TParFormat& defaultsPar, const TCharFormat& defaultsChar);
  // Settles the flipping on/off values of the paragraph styles along their based-on chains.
  void ResolveStyleToggles();
  // Character styles leave the read as plain records: a flipping "on" counts as on, as the
  // runs that named them took it.
  void SettleCharacterStyleToggles();

  // --- the main body, read as it is parsed (DocxBodyStream.cpp) ---
  // The first pass over the main part: parses it as the read will (throws TDocxBroken where
  // that fails) and finds its sections' properties; false when the part holds nothing. A part
  // whose namespaces need renaming is parsed into a tree instead, and read from that.
  bool SurveyMainPart();
  void ReadMainBody();
  // The properties the source names, parsed from its markup; valid until properties are
  // asked for from another markup.
  const TXmlNode& SectionPropsOf(const TDocxSectionSource& source);

  // --- body (DocxBody.cpp) ---
  void ReadContainer(const TXmlNode& container);
  // Fields do not run past the end of their story: those opened since `openFields` end here.
  void CloseStoryFields(size_t openFields);
  void ReadBody(const TXmlNode& element);
  void ReadChildren(const TXmlNode& element);
  void ReadParagraph(const TXmlNode& p);
  // Makes the paragraph's format; `restart` also starts its text's formatting afresh.
  void StartParagraphFormat(const TXmlNode& pPr, bool restart = true);
  void MergeStyleListLevel(TParFormat& format, const TStyle& style);
  void EndParagraph(const TXmlNode& pPr);
  void EndDropCapParagraph();
  void ReadRun(const TXmlNode& r);
  void ReadRunChild(const TXmlNode& child);
  void ReadText(StringView text);
  void ReadBreak(const TXmlNode& br);
  void ReadSymbol(const TXmlNode& sym);
  void ReadHyperlink(const TXmlNode& link);
  void ReadSimpleField(const TXmlNode& field);
  void ReadFieldChar(const TXmlNode& fldChar);
  TObjHandle StartField(StringView instruction);
  void EndField(TObjHandle handle, TPar* startPar, int32_t startLength);
  bool IsInFieldCode() const;
  bool IsInTocField() const;
  void ReadBookmarkStart(const TXmlNode& node);
  void ReadBookmarkEnd(const TXmlNode& node);
  void EmitRunFormat();
  void AppendSpecial(char16_t code);
  TPar& NewParagraph();
  TPar* PreviousPar();

  // --- notes, headers and footers (DocxStories.cpp) ---
  void ReadNoteReference(const TXmlNode& reference, bool endnote);
  // Makes the note of the reference with that id here.
  void MakeNote(StringView id, bool endnote, bool customMark);
  // The first note of the footnotes or endnotes part with the id; empty when there is none.
  const TXmlNode& NoteById(bool endnote, StringView id);
  void SettlePendingNote();
  void ReadHeaderFooter(const TXmlNode& reference, bool footer);
  // Reads a story's container into paragraphs of its own; the trailing empty paragraph the
  // last paragraph end opened is dropped.
  std::vector<std::unique_ptr<TPar>> ReadSideStory(const TXmlNode& container, const TDocxPart* part);

  // --- tables (DocxTables.cpp) ---
  void ReadTable(const TXmlNode& tbl);
  void ReadTableRow(const TXmlNode& tr, const TXmlNode& tblPr, size_t rowIndex, size_t rowCount);
  void ReadCellContent(const TXmlNode& tc);
  void FlattenTable(const TXmlNode& tbl);
  std::vector<const TXmlNode*> TableStyleChain(const TXmlNode& tblPr);
  void GatherConditionalNodes();
  // The table styles and the conditional formats a cnfStyle selects, lowest precedence first.
  std::vector<const TXmlNode*> StyleSources(const std::string& cnf) const;
  std::string MergeCnfStyle(std::string inForce, const TXmlNode& props) const;
  // What the table's styles and the conditional formats of `cnf` give a paragraph of a cell;
  // the character properties are read when first asked for.
  TDocxTableStyleFormats& TableStyleFormats(const std::string& cnf);
  const TCharFormat& TableStyleCharFormat(TDocxTableStyleFormats& formats);
  void ReadTableRowWords(const TXmlNode& props, TTableRowFormat& row);

  // --- pictures and text boxes (DocxPictures.cpp) ---
  // A picture shape of the image a relationship names; nullptr when there is none. An
  // external image becomes a linked-picture field instead, unless `forShape`.
  std::unique_ptr<TShape> PictureShape(const TXmlNode& node, int32_t widthTwips, int32_t heightTwips, bool forShape);
  void AppendInlineShape(std::unique_ptr<TShape> shape);
  void ExternalPicture(const String& target);
  void ReadDrawing(const TXmlNode& drawing);
  std::unique_ptr<TShape> VmlPicture(const TXmlNode& pict, bool asBullet);
  void ReadPictureBullets();
  void ReadAlternateContent(const TXmlNode& node);
  void ReadTextBox(const TXmlNode& txbxContent);

  // --- sections (DocxSections.cpp) ---
  void ReadSectPr(const TXmlNode& sectPr);
  void CollectSectionProps(const TXmlNode& container, int depth);
  // The section properties of one child of the body, or of a container in it, in order.
  static void CollectSectionPropsOf(const TXmlNode& node, int depth, std::vector<const TXmlNode*>& found);
  void StartNextSection();
  TSection& LastSection();
  TSection* AppendSection();

  TLoadContext& C;
  TDoc& Doc;
  TDocxPackage& Package;

  const TDocxPart* Main = nullptr;
  const TDocxPart* Current = nullptr;
  const TDocxPart* StylesPart = nullptr;
  const TDocxPart* NumberingPart = nullptr;
  const TDocxPart* SettingsPart = nullptr;
  const TDocxPart* ThemePart = nullptr;
  const TDocxPart* CorePart = nullptr;
  const TDocxPart* AppPart = nullptr;

  // Styles of type "numbering": they only link lists to each other.
  TStyleList NumberingStyles;
  String MinorFont, MajorFont, EastAsianFont;
  TNoteOptions FootnoteProps, EndnoteProps;

  bool ReadingStyle = false;
  bool ReadingBodyParProps = false;
  bool InParagraph = false;
  bool InHeaderFooter = false;
  bool InNote = false;
  bool InTextBox = false;
  size_t PicturesMade = 0;
  uint64_t SideStoryUnits = 0;
  // Picture bullets by their id in the numbering part.
  std::map<String, TObjHandle> PictureBullets;
  int Nesting = 0;
  TDocxDropCap DropCap;
  // The id of a note reference whose custom mark follows: the note is made once the mark's
  // text is read.
  std::optional<String> PendingNote;
  bool PendingNoteIsEndnote = false;

  // The paragraph being filled and its formats; Side holds the paragraphs of a note, header
  // or footer while one is read (null: the main story).
  TPar* CurPar = nullptr;
  std::vector<std::unique_ptr<TPar>>* Side = nullptr;
  const TDocxPart* Footnotes = nullptr;
  const TDocxPart* Endnotes = nullptr;
  // The notes of each part by their ids (footnotes, endnotes), gathered at the first
  // reference: a document's references would otherwise each search all its notes.
  std::array<std::optional<std::unordered_map<StringView, const TXmlNode*>>, 2> NotesById;
  TCharFormat RunFmt{};
  TCharFormat BaseFmt{};
  TCharFormat EmittedFmt{};
  std::vector<TDocxOpenField> Fields;
  // Fields nested deeper than the reader follows: their separators and ends are skipped.
  int IgnoredFieldDepth = 0;

  // Each paragraph style's formats along its based-on chain, without the document defaults:
  // in a table the table style lies between the two.
  std::vector<TParFormat> StyleChainPar;
  std::vector<TCharFormat> StyleChainChar;

  // The table being read: its grid, its styles (lowest precedence first) with their
  // conditional formats by kind, and the conditional formats the current cell selects.
  int TableDepth = 0;
  std::vector<int32_t> Grid;
  // Right boundaries of the previous row's vertically merged cells: a continuation needs one
  // of them above it.
  std::vector<int32_t> MergedRightsAbove;
  std::vector<const TXmlNode*> TableStyleNodes;
  std::array<std::vector<const TXmlNode*>, 12> ConditionalNodes;
  std::string CellCnf;
  // The formats of the current table's styles by the conditional formats that select them
  // (bit n: the n-th digit of a cnfStyle is "1").
  std::unordered_map<uint16_t, TDocxTableStyleFormats> TableStyleFormatsByCnf;
  std::optional<const TXmlNode*> DefaultTableStyle;
  // The paragraph that ends the cell being read, with a cell end instead of a paragraph mark.
  const TXmlNode* CellLastParagraph = nullptr;
  const TXmlNode* CurrentParagraph = nullptr;
  size_t TotalCells = 0;

  std::vector<TObjHandle> DocLists;
  TListOverrideBook ListOverrides;
  std::vector<TSection*> Sections;
  size_t SectionsMade = 0;
  // The body's section properties in order; each applies from the start of its section, so
  // its headers and footers are read before its text.
  std::vector<const TXmlNode*> SectionProps;
  size_t NextSectionProps = 0;
  // The main body read as it is parsed: whether it is (false: it is read from a tree), where
  // each section's properties lie, in the order of SectionProps, and the parse of the last
  // ones read. The first pass notes where the body's content starts and where each of its
  // children ends, so that the read takes in the part no further ahead than the child it
  // reads; it hands the part's bytes on to the read (MainPieces), which gives them back as it
  // passes them.
  bool BodyStreamed = false;
  TDocxPartPieces MainPieces;
  std::vector<TDocxSectionSource> SectionSources;
  // The markup of each child that holds section properties, kept once however many it holds;
  // the one parsed last, with the properties found in it.
  std::vector<std::string> SectionMarkups;
  TXmlTreePtr SectionPropsTree;
  std::optional<size_t> SectionPropsTreeOf;
  std::vector<const TXmlNode*> SectionPropsFound;
  size_t BodyContentStart = 0;
  std::vector<uint32_t> BodyChildEnds;  // a part is at most kMaxDocxXmlPartSize long
  std::vector<String> BookmarkNames;
  // Bookmarks begun and not yet ended, by their id in the package.
  std::vector<std::pair<String, TObjHandle>> OpenBookmarks;
};

}  // namespace qlx

// The RTF reader's own state and its parts, shared by the units that read groups and text
// (RtfReader.cpp), destinations (RtfReaderDestinations.cpp), tables (RtfReaderTables.cpp),
// sections and settings (RtfReaderSections.cpp) and fields, notes, headers and document
// information (RtfReaderFields.cpp). Internal to the reader.
#pragma once

#include "engine/model/formats/AutoList.h"
#include "engine/model/formats/BorderSets.h"
#include "engine/model/formats/CharFormat.h"
#include "engine/model/document/Doc.h"
#include "engine/model/formats/ParFormat.h"
#include "engine/model/formats/Style.h"
#include "engine/model/tables/TableRow.h"
#include "engine/readers/loader/ListOverrides.h"
#include "engine/readers/loader/ReaderSupport.h"
#include "engine/readers/rtf/RtfLexer.h"
#include "engine/readers/rtf/RtfReader.h"
#include "foundation/text/TabTables.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace qlx {

// A pending cell as a definition starts it: undefined boundary, margins and pattern colour,
// automatic border and shading colours, no shading percentage (-1).
TTableCell NewRtfTableCell();

// The number an override is known by. Writers number overrides from 1, but some number the
// first one 0 and then name it with \ls0 in every paragraph, so 0 stays 0; only a negative
// number, which no writer means, is read as 1.
constexpr int32_t RtfOverrideNumber(int32_t n) { return n < 0 ? 1 : n; }
// A row as \trowd starts it: automatic border and shading colours, undefined pattern colour
// and shading percentage, all else zero.
std::unique_ptr<TTableRow> NewRtfTableRow();

struct TRtfGroupState {
  TCharFormat Char;
  int32_t Charset = 0;
  TParFormat Par;
  bool SkipText = false;
};

struct TRtfFontEntry {
  int32_t Number = 0;
  int32_t Charset = 0;
  int32_t Font = kNoFont;
  String Name;
};

// Where the border words write: a paragraph side, a cell side or a row side.
struct TBorderTarget {
  TBorder* Border = nullptr;
};

// One level of table nesting: the row being defined, its pending cell and the cell ends
// the row has received.
struct TRtfTableLevel {
  std::unique_ptr<TTableRow> Row;
  TTableCell PendingCell = NewRtfTableCell();
  int32_t CellEnds = 0;
  // \trwwidth counts only after \trftswidth2 set percentages; the unit is the reader's alone.
  int32_t PreferredWidthUnit = 0;
};

// The body's table levels, put aside while a note or a header/footer is read.
struct TRtfSavedTables {
  std::vector<TRtfTableLevel> Levels;
  int32_t DefinitionNesting = 0;
};

// A paragraph list that is not the main story: a note's or a header's text.
struct TRtfSideStory {
  std::vector<std::unique_ptr<TPar>> Pars;
};

inline constexpr int kMaxTableNesting = 16;
// Cell records over all rows of one document: a row repeats its definition for four bytes of
// input, so without a bound a small file could ask for gigabytes of cell records.
inline constexpr size_t kMaxTotalCells = 1 << 20;
inline constexpr int32_t kMaxTwips = 31680;
inline int32_t ClampTwips(int32_t n, int32_t low = -kMaxTwips) { return std::clamp<int32_t>(n, low, kMaxTwips); }
inline constexpr int32_t kMaxListStart = 32767;
inline constexpr uint8_t kDocModeNoteText = 59;

class TRtfReader {
 public:
  TRtfReader(TDoc& doc, TInputBuffer& input, const TRtfReadOptions& options, TRtfReadResult& result);
  ~TRtfReader();
  void Run();

  // --- tokens and groups (RtfReader.cpp) ---
  const TRtfToken& Next();
  void PutBack(const TRtfToken& token);
  // Skips what is left of the group opened at `depth`.
  void SkipGroupAt(int depth);
  // After the "{" of a group at `depth`: a destination or a nested group.
  void OpenGroup(int depth);
  // Reads the body of the group at `depth` until its "}" or the end of the input.
  void ParseBody(int depth);
  // A token of a group body; false when the group at `depth` ended.
  bool HandleBodyToken(const TRtfToken& token, int depth);
  void PushState();
  void PopState();
  // Around a note or a header/footer: a fresh group state and table levels of its own.
  TRtfSavedTables EnterSideStory();
  void LeaveSideStory(TRtfSavedTables& saved);
  // Text of a destination up to its "}" (consumed) or the terminator (not consumed; then
  // GroupEnded stays false).
  String ReadText(int depth, char16_t terminator = 0);
  bool GroupEnded = false;

  // --- text ---
  void AppendTextBytes(std::string_view bytes);
  void AppendEscapedBytes(std::string_view bytes);
  void AppendUnicode(uint16_t code);
  void AppendSpecial(char16_t code);
  void AppendUnit(char16_t unit);
  int TextCodePage() const;
  // In a Mac file, the Mac page other than Roman that the text's bytes are in; 0 when the
  // bytes go through the Mac Roman table (or the file is no Mac file).
  int MacTextCodePage() const;

  // --- control words ---
  void HandleControlWord(const TRtfToken& token);
  bool HandleCharWord(int kw, const TRtfToken& token);
  bool HandleParWord(int kw, const TRtfToken& token);
  void SetCharProp(TCharProp prop, int32_t value, bool guarded, bool onlyWhenChanged = false);
  void ApplyPlain();
  void ApplyPard();
  void EndParagraph(bool bySection = false);
  void StartNewParagraph();
  void CommitPendingTabsAndBorders(TParFormat& format);
  int32_t ColorAt(int32_t index) const;
  bool HyperlinkGuardHolds(TCharProp prop, int32_t value) const;
  TCharFormat& CharTarget() { return CharOverride ? *CharOverride : CurChar; }
  TParFormat& ParTarget() { return ParOverride ? *ParOverride : CurPar->Format; }
  bool Overridden() const { return CharOverride != nullptr; }
  bool InTable() const;
  bool IsTablePar(const TPar& par) const;

  // --- destinations (RtfReaderDestinations.cpp) ---
  static bool IsDestination(int kw);
  void HandleDestination(int kw, int depth);
  void ReadFontTable(int depth);
  void FinishFontTable();
  const TRtfFontEntry& FontEntry(int32_t number) const;
  void ReadColorTable(int depth);
  void ReadStyleSheet(int depth);
  void ReadStyleEntry(int depth, TStyle& style, bool& isChar, bool& isSection, int32_t& charNumber);
  void ReadKeyCode(int depth, TStyle& style);
  void FinishStyleSheet();
  void ReadListTable(int depth);
  void ReadList(int depth);
  void ReadListLevel(int depth, TListLevel& level);
  void ReadListOverrideTable(int depth);
  void ReadListOverride(int depth);
  void ReadPn(int depth);
  int32_t StyleIndexOfNumber(int32_t number) const;
  TObjHandle ListOfOverride(int32_t number) const;
  TObjHandle AddDocList(std::unique_ptr<TAutoList> list);

  // --- tables (RtfReaderTables.cpp) ---
  bool HandleTableWord(int kw, const TRtfToken& token);
  bool HandleNestedTableWord(std::string_view word, const TRtfToken& token);
  TRtfTableLevel& DefinitionLevel();
  TRtfTableLevel& Level(int32_t level);
  void CellEnd(int32_t level);
  void RowEnd(int32_t level);
  void ResetRow(int32_t level);
  int32_t CurrentTableLevel() const;

  // --- sections and settings (RtfReaderSections.cpp) ---
  bool HandleSectionWord(int kw, const TRtfToken& token);
  bool HandleSettingWord(int kw, const TRtfToken& token);
  void SectionBreak();
  void ResetSection();
  TSection& CurSection();
  TSection* SectionBefore();

  // --- fields, notes, headers, information (RtfReaderFields.cpp) ---
  void ReadInfo(int depth);
  void ReadInfoDate(int depth, double& out);
  void ReadField(int depth);
  void ReadFieldInstruction(int depth);
  // The result of an INCLUDEPICTURE field whose file stored none.
  void AppendPlaceholderPicture();
  // \chpgn: the current page number, written as a control word in headers and footers.
  void AppendPageNumberField();
  // A HYPERLINK field with an empty result spans the inline object just before it, unless
  // another link spans that object already; false when there is no such object.
  bool SpanObjectBeforeLink(TObjHandle link);
  bool ObjectIsInOtherLink(size_t object, size_t begin, TObjHandle link) const;
  void FinishEmptyField(TField& field, TObjHandle handle, size_t beginOffset);
  void ReadBookmarkStart(int depth);
  void ReadBookmarkEnd(int depth);
  void ReadNote(int depth);
  void ReadNoteSeparator(int depth, bool endnote);
  void ReadHeaderFooter(int kw, int depth);
  void ReadIndexEntry(int depth);
  void ReadUnicodeAlternates(int depth);
  void ReadUd(int depth);
  void CloseOpenFields();
  // Takes the open field or bookmark at slot i out of OpenFields; the slots before it keep
  // their places, so bookmarks that close in any order are found without a search.
  void CloseOpenSlot(size_t i);
  TObjHandle AddRangeObject(std::unique_ptr<TField> field);
  bool BookmarkExists(StringView name) const;

  // --- pictures and shapes (RtfReaderPictures.cpp) ---
  void ReadPict(int depth);
  // The body of a \pict group into `shape`'s picture; false when it gave no picture.
  bool ReadRtfPicture(int depth, TShape& shape);
  void ReadShape(int depth);
  void ReadShapeText(int depth);
  void ReadShapePropName(int depth);
  void ReadShapePropValue(int depth);
  void ReadPicProps(int depth);
  void ReadJpegCopy(int depth);
  void ReadListPictures(int depth);
  // Joins the list levels' \levelpicture numbers to the pictures of the list-picture table.
  void ResolveListPictures();
  bool HandleShapeWord(int kw, const TRtfToken& token);
  bool InnermostFieldIsShape() const;
  bool InNoteStory() const { return InNote || Options.PasteInNoteStory; }

  // --- paragraph lists ---
  // Appends a paragraph to the list being filled (the main story or a side story).
  TPar& AppendPar(std::unique_ptr<TPar> par);
  TPar* PreviousPar();
  bool CurParIsOnly() const;

  TDoc& Doc;
  TRtfLexer Lex;
  const TRtfReadOptions& Options;
  TRtfReadResult& Result;
  TRtfToken Cur;
  TRtfToken Pending;
  bool HasPending = false;

  TPar* CurPar = nullptr;
  TRtfSideStory* Side = nullptr;  // null: the main story
  TCharFormat CurChar;
  int32_t Charset = 0;
  int32_t DocCodePage = 1252;
  bool SkipText = false;
  bool MacBytes = false;
  bool InStyleSheet = false;
  bool InNote = false;
  bool InHeaderFooter = false;
  bool NoteIsEndnote = false;
  bool HyperlinkGuard = false;
  bool FieldInstruction = false;
  bool InDestinationText = false;  // ReadText is collecting a destination's text
  bool InListTable = false;
  bool InListOverride = false;
  TCharFormat* CharOverride = nullptr;
  TParFormat* ParOverride = nullptr;
  std::vector<TRtfGroupState> Stack;

  std::vector<TRtfFontEntry> Fonts;  // sorted by number after the table
  TRtfFontEntry DefaultFont;
  std::vector<int32_t> Colors;
  int32_t ParShading = 0;
  int32_t ParPatternColor = static_cast<int32_t>(kColorAuto);
  int32_t CharShading = 0;
  int32_t CharPatternColor = static_cast<int32_t>(kColorAuto);
  TBorder* PendingBorder = nullptr;
  uint8_t BorderWritten = 0;  // the fields written since the border was selected
  void SelectBorder(TBorder* border) {
    PendingBorder = border;
    BorderWritten = 0;
  }
  TBorderSet PendingBorders{};
  bool BorderPending = false;
  int32_t PendingTabKind = 0;
  int32_t PendingTabLeader = 0;
  TTabTable Tabs;
  int32_t DefaultLanguage = 1033;
  bool WidowDefault = false;
  int32_t DropCapType = 0, DropCapLines = 0, DropCapDistance = 0;

  // Styles.
  std::unique_ptr<TStyleList> ImportStyles = std::make_unique<TStyleList>();
  std::vector<int32_t> StyleNumbers;  // the file's number of each document style, by index
  // Styles that name a list override (index, \ls number), resolved once the lists are read.
  std::vector<std::pair<int32_t, int32_t>> StyleListNumbers;
  int32_t EntryListNumber = kUndefined32;  // the style entry's \ls, kUndefined32 without one
  std::vector<TObjHandle> DocLists;  // the lists this read added to the document
  TListOverrideBook ListOverrides;
  // Lists: the file's definitions (entry 0 a placeholder) and the override being read.
  std::vector<std::unique_ptr<TAutoList>> ListDefs;
  std::array<TListLevel, kListLevelCount> OverrideLevels;
  int32_t OverrideLevel = 0;
  int32_t OverrideListId = kUndefined32;
  int32_t OverrideNumber = kUndefined32;  // the override's \ls, kUndefined32 before one is read
  bool OverrideStartAt = false;

  // Tables: one level per nesting depth, index 0 for the top level.
  std::vector<TRtfTableLevel> TableLevels;
  int32_t DefinitionNesting = 0;  // >0 inside \nesttableprops: the level being defined
  size_t TotalCells = 0;

  // Sections: those of the document in order, the last the current one.
  std::vector<TSection*> SectionList;
  int32_t CurrentColumn = 0;

  // Fields and bookmarks still open, innermost last; a closed one in the middle leaves
  // kNoObject in its slot until the slots after it are gone too.
  std::vector<TObjHandle> OpenFields;
  // The slot of each open bookmark by name (names are unique in a file's bookmarks).
  std::unordered_map<String, size_t> OpenBookmarkSlots;
  TField* StartedField = nullptr;
  TObjHandle StartedHandle = kNoObject;
  // Names of the bookmarks read so far: a file may hold many thousands.
  std::unordered_set<String> BookmarkNames;

  // Pictures and shapes: the shape a \shp group or a \pict is filling (owned by the reader
  // until the document takes it), the modes of the groups around it, the name of the last
  // \sn, the picture bytes being collected and the pictures of picture bullets.
  TShape* CurShape = nullptr;
  bool InShape = false;
  bool InPicProps = false;
  bool InListPicture = false;
  std::string ShapePropName;
  std::string PictureBytes;
  std::string JpegCopy;
  bool PictureTooLarge = false;
  std::vector<TObjHandle> ListPictures;
};

// A code page the reader decodes with: the symbol and UTF-8 pages and unsupported ones give 1252.
int RtfUsableCodePage(int cp);
// The reader's own last step over what it read: tags made canonical, section bounds recounted.
void FinishRtfDocument(TDoc& doc);

}  // namespace qlx

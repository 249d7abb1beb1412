// The Word binary reader's own state, shared by the units that read the text
// (WordBinaryReader.cpp), decode properties (WordBinaryProperties.cpp) and read the fonts,
// styles and settings (WordBinaryStyles.cpp). Internal to the reader.
#pragma once

#include "engine/model/formats/AutoList.h"
#include "engine/model/formats/BorderSets.h"
#include "engine/model/formats/CharFormat.h"
#include "engine/model/document/Doc.h"
#include "engine/model/formats/ParFormat.h"
#include "engine/model/tables/TableRow.h"
#include "engine/readers/loader/ListOverrides.h"
#include "engine/readers/loader/LoadContext.h"
#include "engine/readers/wordbinary/WordBinaryFormat.h"
#include "platform/Types.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string_view>
#include <vector>

namespace qlx {

// What a CHPX (or a character style) says, every property undefined unless it sets it.
// Toggle properties may hold 128 (the style's value) or 129 (the opposite of the value in force).
struct TWordRunRecord {
  TCharFormat Format;
  int32_t Special = kUndefined32;
  int32_t Deleted = kUndefined32;
  int32_t Symbol = kUndefined32;
  int32_t Charset = kUndefined32;
  // A list level's picture bullet: the flag and the picture's index among the bullets.
  int32_t PictureBullet = kUndefined32;
  int32_t PictureBulletIndex = kUndefined32;
  int64_t PicLocation = -1;  // where an inline picture's header lies in the picture stream
  int32_t Ole = kUndefined32;
};

// The run in force: a complete format and the flags that steer the character loop.
struct TWordRun {
  TCharFormat Format;
  bool Special = false;
  bool Deleted = false;
  int32_t Symbol = 0;  // font index in the low 16 bits, the character in the high 16 bits
  int32_t Charset = 0;
  int CodePage = 1252;
  int64_t PicLocation = -1;  // -1 none
  bool Ole = false;          // the character stands for an embedded object
};

// What the table properties of a row-end paragraph define: the cell boundaries (one more
// than the cells) and the row format they go into once the row ends.
struct TWordRowState {
  int32_t CellCount = kUndefined32;
  int32_t Gap = kUndefined32;
  std::array<int32_t, kMaxRowCells + 1> Bounds{};
  TTableRowFormat Format;
  TWordRowState();
};

// The paragraph in force: its format and the table marks of its PAPX.
struct TWordParState {
  TParFormat Format;
  int32_t InTable = 0;
  int32_t RowEnd = 0;
  // Nested tables: the nesting depth, and whether the paragraph mark ends an inner cell or an
  // inner row.
  int32_t Depth = 0;
  int32_t InnerCellEnd = 0;
  int32_t InnerRowEnd = 0;
  TWordRowState Row;
  // The drop-cap word (kind in bits 0-2, lines in bits 3-7) and the distance from the text.
  int32_t DropCap = kUndefined32;
  int32_t DropCapDistance = kUndefined32;
  // Word 6/95 paragraph numbering: the ANLD the paragraph carries, and whether its level
  // sprm asked to leave it out.
  std::string_view Anld;
  bool SkipAnld = false;
  // The paragraph's borders, as its border properties gave them (none given: not used).
  TBorderSet Borders;
  bool BordersGiven = false;
};

// A Word colour index (0 automatic, 1-16 the basic colours) as a colour; others are automatic.
int32_t WordIcoColor(uint32_t index);

// Borders as the three generations of the format store them: the 2-byte Word 6/95 form, the
// 4-byte form with a colour index and the 8-byte form with an exact colour (at `at`).
TBorder DecodeWordBrc6(uint16_t brc);
TBorder DecodeWordBrc80(uint32_t brc);
TBorder DecodeWordBrc(const TByteView& bytes, uint64_t at);

struct TWordFont {
  int32_t Handle = kNoFont;
  uint8_t Charset = 0;
};

// One slot of the style sheet, by its file identifier (istd).
struct TWordStyle {
  bool Present = false;
  uint8_t Kind = 0;  // 1 paragraph, 2 character
  int32_t Sti = -1;
  int32_t Base = -1;
  int32_t Next = -1;
  String Name;
  std::string_view ParUpx;   // the paragraph properties, after the style identifier
  std::string_view CharUpx;
  // Built on demand through the based-on chain.
  bool Resolved = false;
  bool Resolving = false;
  TCharFormat Char;
  TParFormat Par;
  int32_t DocIndex = 0;
};

// The run of an FKP page that holds an FC: its FC range and its property bytes.
struct TWordRunTracker {
  uint32_t Start = 1;
  uint32_t End = 0;  // an empty range: nothing found yet
  std::string_view Props;
  bool Found = false;
  uint32_t Page = 0;  // the FKP page the run was found on
  // Pages passed over past the bin table's last listed page, bounded by the stream's page count.
  uint64_t PagesWalked = 0;
};

struct TWordDrawingState;
// Frees the drawing state where its type is known (WordBinaryDrawings.cpp).
struct TWordDrawingStateDeleter {
  void operator()(TWordDrawingState* state) const;
};

struct TWordPiece {
  uint32_t CpStart = 0;
  uint32_t CpEnd = 0;
  uint64_t Fc = 0;
  int Shift = 1;
  std::string Grpprl;  // the properties of the whole piece
};

class TWordReader {
 public:
  TWordReader(TLoadContext& context, std::string_view word, std::string_view table);
  // Reads everything; throws TWordFileFault for a damaged file.
  void ReadDocument();

  const TWordFib& Fib() const { return FibData; }

  // --- fonts, styles and settings (WordBinaryStyles.cpp) ---
  void ReadDop();
  void ReadFontTable();
  void ReadStyleSheet();
  void ReadStyleEntry(const TByteView& std, uint16_t baseSize, TWordStyle& style);
  void ReadDocSummary();  // WordBinaryDocInfo.cpp

  // --- bookmarks (WordBinaryBookmarks.cpp) ---
  void ReadBookmarks();
  // Bookmarks that start or end at `cp` of the main text.
  void HandleBookmarksAt(uint32_t cp);
  // Bookmarks still open at the end of the text end there.
  void CloseOpenBookmarks();
  const TWordStyle* StyleOf(int32_t istd) const;
  TWordStyle* StyleOf(int32_t istd);
  void ResolveStyle(TWordStyle& style);
  // The character format and the paragraph format of the paragraph style `istd`.
  const TCharFormat& StyleChar(int32_t istd);
  const TParFormat& StylePar(int32_t istd);
  void ReadSectionTable();
  int32_t FillSection(TSection& section, uint64_t sed);

  // --- property decoding (WordBinaryProperties.cpp) ---
  void ApplyCharSprm(const TSprm& sprm, TWordRunRecord& record);
  void ApplyParSprm(const TSprm& sprm, TWordParState& state, bool styleMode);
  void ApplyChpxList(std::string_view list, TWordRunRecord& record);
  void ApplyParList(std::string_view list, TWordParState& state, bool styleMode);
  void ApplyOldNumberingSprm(const TSprm& sprm, TWordParState& state);
  void ApplyParBorderSprm(uint16_t code, std::string_view operand, TWordParState& state) const;
  // --- lists (WordBinaryLists.cpp) ---
  void ReadListTables();
  uint64_t ReadListLevel(const TByteView& data, uint64_t at, TListLevel& level, bool fromOverride);
  // A paragraph's list by the number of its override (1-based; 0 none).
  void ApplyListOverride(int32_t number, TWordParState& state);
  // Word 6/95: the paragraph's own numbering, a list definition of its own.
  void BuildAnldList(TWordParState& state);
  std::vector<TObjHandle> DocLists;  // the lists this document was given, in order
  TListOverrideBook ListOverrides;
  // --- tables (WordBinaryTables.cpp) ---
  // True when the sprm is a table property (applied to the row state).
  bool ApplyTableSprm(uint16_t code, std::string_view operand, TWordRowState& row);
  void CellEnd();
  void RowEnd();
  int32_t CellEndsInRow = 0;
  // Copies the defined properties of a record over a format; toggles resolve against
  // `styleFormat` (128) and the value in force (129).
  static void MergeRunRecord(TCharFormat& target, const TCharFormat& record, const TCharFormat& styleFormat);
  void SetFontOfIndex(int32_t index, TWordRunRecord& record) const;

  // --- text (WordBinaryReader.cpp) ---
  void ReadBinTable(const TFcLcb& where, std::vector<uint32_t>& fcs, std::vector<uint32_t>& pages) const;
  std::vector<TWordPiece> ReadPieces() const;
  void ReadPiece(const TWordPiece& piece);
  bool LookUpRun(const std::vector<uint32_t>& fcs, const std::vector<uint32_t>& pages, bool papx, uint32_t fc,
                 TWordRunTracker& tracker) const;
  std::optional<bool> FindRunOnPage(uint32_t pageNumber, bool papx, uint32_t fc, TWordRunTracker& tracker) const;
  std::optional<bool> FindRunOnFollowingPages(const std::vector<uint32_t>& pages, bool papx, uint32_t fc,
                                              TWordRunTracker& tracker) const;
  void ResetParagraph(const TWordPiece& piece);
  void ResetCharacters(const TWordPiece& piece);
  void WriteCharTags();
  void HandleCharacter(uint32_t code, uint32_t cp);
  void HandleSpecialCharacter(uint32_t code, uint32_t cp);
  void EndParagraph();
  void DropInnerRowEnd();
  void StartParagraph();
  // --- drop caps (WordBinaryDropCaps.cpp) ---
  // Turns the letters of a drop-cap paragraph into a drop-cap range at the start of the
  // paragraph that follows; false when the paragraph is not one.
  bool JoinDropCapParagraph();
  bool JoinedDropCap = false;  // the current paragraph continues after its drop cap
  void SectionBreak(uint32_t cp);
  bool IsSectionBoundary(uint32_t cp) const;
  void ApplyPieceProperties(const TWordPiece& piece, TWordParState* par, TWordRunRecord* run);
  // The picture scale a piece's own properties give its inline pictures (tenths of a per
  // cent, horizontal and vertical; 0 leaves a picture's own scale).
  void ApplyPiecePictureScale(const TWordPiece& piece);
  std::array<uint16_t, 2> PictureScale{};

  TLoadContext& C;
  TDoc& Doc;
  TByteView Word;
  TByteView Table;
  // The summary property sets of the storage, empty when it has none.
  std::string_view SummaryInfo;
  std::string_view DocSummaryInfo;
  // The "Data" stream (oversized paragraph property lists), empty when the file has none.
  std::string_view DataStream;
  bool InHugePapx = false;
  TWordFib FibData;
  bool W97 = true;

  std::vector<TWordFont> Fonts;
  std::vector<TWordStyle> Styles;       // by istd
  std::vector<int32_t> DocStyleIstds;   // the file identifier of each document style
  int32_t DefaultFontIndex = -1;

  std::vector<uint32_t> PapxFcs, PapxPages, ChpxFcs, ChpxPages;
  TWordRunTracker PapxRun, ChpxRun;
  TWordParState Par;
  TWordRun Run;
  TCharFormat PrevFormat;
  TCharFormat StyleCharFormat;
  int32_t ParIstd = 0;
  std::vector<uint32_t> SectionCps;  // cp[1..n] of the section table
  std::vector<uint32_t> SortedSectionCps;
  TSection* CurrentSection = nullptr;  // the document's last section, which the text fills
  TWordPiece CurrentPiece;

  // --- stories, notes, headers and fields (WordBinaryStories.cpp) ---
  // The story whose characters are being read, where its CPs start and end (the end
  // excluded), and the model story its paragraphs join.
  TWordStory StoryRead = kStoryMain;
  uint32_t StoryStart = 0;
  uint32_t StoryEnd = 0;
  TStory TargetStory = TStory::Main;
  uint32_t StoryBase(TWordStory story) const;
  void ReadStories(const std::vector<TWordPiece>& pieces);
  void BeginStory(TWordStory story);
  void EndStory();
  void ReadNoteTables();
  void ReadHeaderTable();
  void DropClosingMarkAfterFieldEnds();
  void ExpandWord6HeaderTable(std::vector<uint32_t>& cps) const;
  uint8_t Word6HeaderKinds(uint64_t sed) const;
  void ReadFieldTable(const TFcLcb& where);
  void ReadFieldTypes(const TFcLcb& where);
  // Everything that happens at `cp` before its character: bookmarks, notes, header texts.
  void HandleEventsAt(uint32_t cp);
  void HandleNoteReference(bool endnote, size_t index);
  void HandleNoteText(bool endnote, size_t entry);
  void HandleHeaderText(size_t entry);
  void CloseHeaderContainer();
  // The paragraph an end tag goes to when `CurPar` holds nothing yet: the one before it in
  // the same story.
  TPar* ParagraphBeforeCurrent();
  void FieldBegin(uint32_t cp);
  void FieldSeparator();
  void FieldEnd();
  void CloseStoryFields();
  bool EnclosingFieldInInstruction() const;
  TObjHandle CreateField(const String& instruction, uint8_t type);
  void AppendSymbolField(uint32_t character);
  void AppendSymbolFieldResult(TObjHandle handle);
  static constexpr uint32_t kNoEventCp = 0xFFFFFFFF;
  uint32_t LastEventCp = kNoEventCp;

  struct TNoteTable {
    std::vector<uint32_t> RefCps;     // in the main text, one per note
    std::vector<bool> RefAuto;        // numbered automatically rather than by a custom mark
    std::vector<uint32_t> TextCps;    // note text boundaries, relative to the note story
    std::vector<TObjHandle> Refs;     // the reference made at each position met (none when deleted)
  };
  TNoteTable Footnotes, Endnotes;
  TObjHandle PendingNoteEnd = kNoObject;
  uint32_t PendingNoteEndCp = 0;
  TObjHandle OpenNoteContainer = kNoObject;
  // Header and footer texts, six per section (relative to the header story), and the
  // container being filled with the paragraph it began in.
  std::vector<uint32_t> HeaderCps;
  TObjHandle OpenHeader = kNoObject;
  int32_t OpenHeaderPar = 0;

  // The field marks of the story: where each field begins and the type the file gives it.
  std::vector<std::pair<uint32_t, uint8_t>> FieldTypes;  // (CP in the story, type), sorted
  struct TFieldFrame {
    uint32_t BeginCp = 0;  // relative to the story
    String Instruction;
    bool InInstruction = true;
    bool Separated = false;
    TObjHandle Handle = kNoObject;
  };
  std::vector<TFieldFrame> FieldStack;
  bool InFieldInstruction() const { return !FieldStack.empty() && FieldStack.back().InInstruction; }
  bool SkipPlainFieldCode = false;

  // Bookmarks: name, where each starts and which end entry ends it; the range object once
  // its start was met, and the paragraph it began in.
  struct TBookmark {
    String Name;
    uint32_t EndLink = 0;
    TObjHandle Handle = kNoObject;
    const TPar* StartPar = nullptr;
    bool Open = false;
  };
  std::vector<TBookmark> Bookmarks;
  std::vector<std::pair<uint32_t, uint32_t>> BookmarkStarts;  // (cp, bookmark), sorted
  std::vector<std::pair<uint32_t, uint32_t>> BookmarkEnds;    // (cp, end entry), sorted
  std::vector<int32_t> BookmarkOfEnd;
  std::set<String> BookmarkNamesTaken;

  // --- pictures, drawn objects and text boxes (WordBinaryDrawings.cpp) ---
  // Character 1: the inline picture at the run's picture location.
  void ReadInlinePicture();
  // Character 8: the floating picture or text box anchored at `cp`.
  void ReadFloatingShape(uint32_t cp);
  // The text-box stories are read first; each box's paragraphs wait for its anchor.
  static bool IsTextBoxStory(TWordStory story) { return story == kStoryTextBoxes || story == kStoryHeaderTextBoxes; }
  void BeginTextBoxStory();
  void HandleTextBoxEnd(uint32_t cp);
  void EndTextBoxStory();
  std::unique_ptr<TWordDrawingState, TWordDrawingStateDeleter> Drawings;
  TWordDrawingState& DrawingState();

  TPar* CurPar = nullptr;
  int32_t DefaultLanguage = 1033;
  uint64_t CharactersRead = 0;
};

// Whether a paragraph's text holds a begin or end tag of any range object: such a paragraph
// is kept even when it looks like a surplus empty one.
bool WordParHoldsRangeTag(const TPar& par);

}  // namespace qlx

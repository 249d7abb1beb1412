// The state of one RTF write and the steps that make it, shared by the writer's units:
// emitting primitives and text escaping (RtfWriterText), property mapping (RtfWriterProps),
// the font, colour and list tables (RtfWriterTables), the header groups (RtfWriterHeader)
// and the body with its sections, tables and range objects (RtfWriterBody). The state lives
// for one write only, so writing the same document twice gives the same bytes.
#pragma once

#include "engine/model/formats/CharFormat.h"
#include "engine/model/document/DocPos.h"
#include "engine/model/document/ModelConstants.h"
#include "engine/model/formats/ParFormat.h"
#include "engine/writers/rtf/RtfWriter.h"
#include "platform/Types.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string_view>
#include <vector>

namespace qlx {

class TDoc;
class TField;
class TPar;
class TSection;
class TWriterOutput;
struct TBorder;
struct TDropCap;
struct TListLevel;
struct TSaveContext;
struct TTableRowFormat;

// Character-set classes 0-8 (symbol, Central European, Cyrillic, Western, Greek, Turkish,
// Hebrew, Arabic, Baltic) and their \fcharset values.
inline constexpr int kCharsetClassCount = 9;
inline constexpr int kWesternClass = 3;
inline constexpr std::array<int, kCharsetClassCount> kRtfCharsets = {2, 238, 204, 0, 161, 162, 177, 178, 186};
// The Windows code page of a class (0 for the symbol class).
inline int CodePageOfCharsetClass(int cls) { return cls == 0 ? 0 : 1249 + cls; }

class TRtfWriter {
 public:
  explicit TRtfWriter(TSaveContext& context);
  ~TRtfWriter();
  TRtfWriter(const TRtfWriter&) = delete;
  TRtfWriter& operator=(const TRtfWriter&) = delete;

  // The whole write after the encryption header: returns the writer's result.
  uint8_t Run();

  // --- primitives (RtfWriterText.cpp) ---
  void Literal(std::string_view bytes);
  // A literal run of control words: the next text needs a delimiter.
  void LiteralWords(std::string_view bytes);
  void Keyword(std::string_view word);
  void GroupKeyword(std::string_view word);
  void Destination(std::string_view word);
  void Toggle(std::string_view word, bool on);
  void KeywordNum(std::string_view word, int32_t value);
  void Unicode(char16_t code);
  void HexByte(uint8_t value);
  // A character above ASCII: its byte in the current code page (raw or as \'hh), or \u
  // when it has none (byte < 0).
  void EncodedChar(char16_t c, int byte);
  // Escaped text: with `wide`, characters from 128 go out as \u; otherwise as single bytes
  // of the Western code page when it holds them.
  void Text(StringView text, bool wide);
  void NumGroup(std::string_view word, int32_t value);
  void TextGroup(std::string_view word, StringView text, bool unicode);
  void StarTextGroup(std::string_view word, StringView text);
  void OpenGroup() { Literal("{"); }
  void CloseGroup() { Literal("}"); }
  // One character of paragraph text, in the current font's character set.
  void BodyChar(char16_t c);
  // `count` UTF-16 units of paragraph text, little-endian at `units`.
  void BodyRun(const uint8_t* units, size_t count);

  // --- properties (RtfWriterProps.cpp) ---
  void WriteCharProp(int prop, int32_t value);
  // Writes every property of `wanted` that differs from CurCharProps and adopts it.
  void SyncCharProps(const TCharFormat& wanted);
  void WriteBorder(std::string_view side, const TBorder& border, bool paragraphSide);
  void WriteParFormatDiff(const TParFormat& next, const TParFormat& reference);
  void WriteParagraphFormat(const TParFormat& next);
  void ResetToPlain();
  void PushRtfState();
  // The reader's state fell back to the saved one when the group closed.
  void PopRtfState();

  // Whether the innermost field whose begin was written and whose end was not is of this
  // type (RtfPictureWriter.cpp).
  bool InnermostOpenFieldIs(uint8_t type) const;

  // --- tables (RtfWriterTables.cpp) ---
  void CollectUsedResources();
  void WriteFontTable();
  void WriteColorTable();
  void WriteListTables();
  int32_t ColorIndex(uint32_t color) const;
  // Output number of a font for a character-set class.
  int32_t FontNumber(int32_t font, int cls) const;
  int32_t ListNumber(int32_t listHandle) const;
  // The registry handle a format's font draws with (the default face for none).
  int32_t EffectiveFont(int32_t font) const;
  bool IsSymbolFontHandle(int32_t font) const;

  // --- header (RtfWriterHeader.cpp) ---
  void WriteStyleSheet();
  void WriteInfoGroup();
  void WriteDocSettings();

  // --- body (RtfWriterBody.cpp) ---
  void WriteBody();
  void WriteSectionProps(const TSection& section, bool first);
  void WriteSectionBreak(const TSection& section);
  // Writes paragraph `index` from `start` to `end` (-1: its end).
  void WriteParagraph(int32_t index, int32_t start, int32_t end);

  TSaveContext& Context;
  TDoc& Doc;
  TWriterOutput& Out;

  // Writer state.
  TCharFormat CurCharProps{};
  int CurCharsetClass = kWesternClass;
  TParFormat CurParFormat{};
  bool Raw8Bit = false;
  bool InStyleSheet = false;
  bool InListTable = false;
  int32_t StyleCount = 0;
  bool TablesResolved = false;

 private:
  struct TSavedState {
    TCharFormat Chars;
    int CharsetClass;
    TParFormat Par;
  };
  struct TUsedFont {
    uint16_t Classes = 0;  // bit n: class n in use
    std::array<int32_t, kCharsetClassCount> Numbers{};
  };
  struct TOpenObject {
    TField* Object;
    int32_t Section;  // the section index where a field began
    bool SuppressResult;
  };

  void AddColor(uint32_t color);
  void MarkFont(int32_t font);
  void CollectFromBorders(int32_t borderSet);
  void CollectFromCharFormat(const TCharFormat& format);
  void CollectParagraph(const TPar& par);
  void WriteListLevel(const TListLevel& level, int32_t listHandle);
  void WriteDate(std::string_view word, double dateTime);
  void WriteKeyCode(uint32_t hotKey);

  void WriteRowDefinition(int32_t par);
  void WriteRowFormat(const TTableRowFormat& format, int32_t cells, bool wholeRow);
  void WriteNestedRowEnd(int32_t rowHandle);
  int32_t RowEndOf(int32_t par) const;
  bool IsRowStart(int32_t par) const;
  bool InNestedTable(int32_t par) const;
  void WriteListText(TPar& par);
  void WriteRangeTag(bool begin, int32_t handle);
  void WriteNote(TField& reference);
  void WriteHeaderFooter(const TSection& section, int slot, std::string_view word, bool first);
  void WriteStoryParagraphs(int32_t first, int32_t last, bool lastWithoutMark);
  void WriteObjectChar(int32_t par, uint8_t kind, int32_t value, bool lastInRange);
  int32_t SectionIndexOfPar(int32_t par);
  bool RangeCoversSectionEnd(const TSection& section) const;
  TParFormat WithListTab(const TParFormat& format) const;
  // The drop cap whose begin mark opens the paragraph, else null.
  const TField* LeadingDropCap(const TPar& par) const;
  void WriteDropCapFrame(const TPar& par, const TDropCap& dropCap);
  bool IsStoryRange(int32_t first, int32_t last, TStory story) const;
  void ComputeTablesResolved();
  uint8_t WriteShapesOnly();

  std::vector<uint32_t> UsedColors;
  std::map<int32_t, TUsedFont> UsedFonts;  // registry handle -> classes and numbers
  std::map<int32_t, int32_t> ListNumbers;  // list handle -> output number
  std::vector<int32_t> UsedLists;          // list handles in output order
  std::vector<int32_t> ListPictureShapes;  // picture-bullet shapes in \listpicture order
  std::vector<TSavedState> FormatStack;
  std::vector<TOpenObject> OpenObjects;
  TField* PendingNote = nullptr;
  int SuppressText = 0;                          // inside a SYMBOL field's result
  int NestedStory = 0;                           // inside a note, header or footer
  bool InDropCap = false;                        // the dropped letters' frame paragraph is open
  const TParFormat* CurrentParFormat = nullptr;  // the format of the paragraph being written
  int32_t CurrentPar = -1;                       // the paragraph being written
  // Index in Sections of the current paragraph's section; -1 outside the main story.
  int32_t CurrentSection();
  // Per class, the byte of each UTF-16 unit in its code page: -1 unknown yet, -2 none.
  std::array<std::unique_ptr<std::array<int16_t, 65536>>, kCharsetClassCount> ByteCache;
  int EncodeInClass(char16_t c, int cls);
  std::vector<TSection*> Sections;
  TDocRange Range{};
  bool SkipFinalRowMark = false;
};

}  // namespace qlx

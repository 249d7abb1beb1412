// The Word binary writer's own state for one write, shared by the units that write the text
// and its property runs (WordBinaryWriter.cpp) and the table-stream structures
// (WordBinaryWriterTables.cpp). Internal to the writer.
#pragma once

#include "engine/model/formats/CharFormat.h"
#include "engine/model/formats/ParFormat.h"
#include "engine/writers/wordbinary/WordBinarySprms.h"
#include "engine/writers/wordbinary/WordFkpPages.h"
#include "platform/Types.h"

#include <array>
#include <cstdint>
#include <map>
#include <vector>

namespace qlx {

class TDoc;
class TPar;
class TSection;
class TCompoundFileWriter;
struct TSaveContext;
struct TTag;

inline constexpr size_t kWordFibSize = 1536;

// Offsets of the FIB fields that the writer fills.
namespace WordFib {
inline constexpr size_t kCcpFtn = 80, kCcpHdd = 84, kCcpEdn = 96;
inline constexpr size_t kFcMin = 24, kFcMac = 28, kCbMac = 64, kCcpText = 76, kCpnBteChp = 116, kCpnBtePap = 128,
                        kCpnBteLvc = 140, kFlags = 10;
// The fc/lcb pairs by their index in the pair block that starts at offset 154.
enum TPair : int {
  Stshf = 1, PlcfSed = 6, PlcfBteChpx = 12, PlcfBtePapx = 13, SttbfFfn = 15, PlcfFldMom = 16, SttbfBkmk = 21,
  PlcffndRef = 2, PlcffndTxt = 3, PlcfHdd = 11, PlcfFldHdr = 17, PlcfFldFtn = 18, PlcfendRef = 46,
  PlcfendTxt = 47, PlcfFldEdn = 48, PlcfBkf = 22, PlcfBkl = 23, Dop = 31, SttbfAssoc = 32, Clx = 33, PlcSpaMom = 40, PlcSpaHdr = 41, DggInfo = 50, PlfLst = 73, PlfLfo = 74, PlcfBteLvc = 86,
  SttbListNames = 91,
};
}  // namespace WordFib

struct TDropCap;

class TWordBinaryWriter {
 public:
  explicit TWordBinaryWriter(TSaveContext& context);
  // The whole file.
  Bytes Write();

 private:
  // --- numbering (WordBinaryWriterTables.cpp) ---
  void AssignFontNumbers();
  void AssignStyleIndexes();
  void CollectLists();
  void CollectPictureBullets();
  // Writes the bullet pictures, hidden, under the bookmark that names them.
  void WritePictureBullets();
  uint16_t ListNumber(int32_t listHandle) const;
  uint16_t FontNumber(int32_t handle) const;
  uint16_t StyleIstd(int32_t styleIndex) const;

  // --- text (WordBinaryWriter.cpp) ---
  void DecideTextEncoding();
  void WriteMainText();
  void WriteParagraph(int32_t index, bool lastWritten);
  void WriteChar(char16_t c);
  void WriteSpecialRun(char16_t c, const Bytes& extraSprms);
  void FlushCharRun();
  Bytes RunSprms(const TCharFormat& format) const;
  void UseFormat(const TCharFormat& format);
  // Adds the paragraph's PAPX entry; `markEnd` is where its mark ended when field ends were
  // written after it (0 otherwise).
  void EndParagraph(const TPar& par, const Bytes& rowSprms, uint32_t markEnd = 0);
  Bytes ParagraphPapx(const Bytes& sprms);
  // --- drop caps and collapsed headings (WordBinaryWriterDropCaps.cpp) ---
  // The dropped letters end as a paragraph of their own, framed and marked as the drop cap.
  void EndDropCapParagraph(const TPar& par, const TDropCap& dropCap);
  void AddCollapsedHeadingBookmark(const TPar& par);
  bool DropCapEnded = false;  // the paragraph being written began with its drop cap's paragraph
  TCharFormat MarkFormat{};   // the format of the last paragraph mark written
  int32_t CollapsedHeadingNumber = 0;
  // Picture bullets: the shapes in the order of their index, and each shape's index.
  std::vector<int32_t> BulletPictures;
  std::map<int32_t, int32_t> BulletPictureIndex;
  // Document statistics counted for this save.
  int32_t StatWords = 0, StatChars = 0, StatCharsWithSpaces = 0, StatPages = 0;
  void WriteInlinePicture(int32_t shapeHandle, bool hidden = false);
  void WriteShapeAnchor(int32_t shapeHandle);
  void WriteDrawingContainer();
  void OnRangeBegin(int32_t handle);
  void OnRangeEnd(int32_t handle);
  uint32_t Cp() const { return (FcMac - kWordFibSize) >> (Unicode ? 1 : 0); }
  // The CP inside the story being written.
  uint32_t StoryCp() const { return Cp() - StoryStart; }
  // The other stories (WordBinaryWriterStories.cpp).
  void WriteNoteStory(bool endnotes);
  void WriteHeaderFooterStory();
  void WriteExtraMark(const TPar& par);
  void WriteNoteTables();
  void WriteHeaderFooterTable();
  bool WritesStoryParagraphs(const TField* container, int story) const;
  void StyleFormats(int32_t styleIndex, TCharFormat& chars, TParFormat& par) const;
  bool IsHeadingStyle(int32_t styleIndex) const;

  // --- after the text ---
  void WritePages();
  void WritePieceTable();

  // --- table stream (WordBinaryWriterTables.cpp) ---
  void WriteStyleSheet();
  void WriteSectionTable();
  void WriteBookmarkTables();
  void AddStateBookmarks();
  void WriteFieldTables();
  void WriteListTables();
  // One level record (LVL): its fixed part, paragraph and character properties and text.
  void AppendListLevel(Bytes& out, const TListLevel& level);
  void WriteFontTable();
  void CountStatistics();
  void WriteDop();
  void WriteAssociatedStrings();
  void WritePropertySets(TCompoundFileWriter& storage);
  Bytes SectionSprms(const TSection& section, const TSection* previous) const;

  void SetPair(int pair, uint32_t fc, uint32_t lcb);
  uint32_t U32OfFib(size_t at) const;
  // Every paragraph whose text may be written: the range of the main text, then the notes,
  // headers and footers.
  std::vector<int32_t> WrittenParagraphs() const;
  // Appends `bytes` to the table stream and records them as the pair's structure.
  void AppendTablePair(int pair, const Bytes& bytes);

  TSaveContext& Context;
  TDoc& Doc;
  TWordSprmContext Sprms;
  Bytes Fib = Bytes(kWordFibSize, '\0');
  Bytes Word;
  Bytes Table;
  Bytes DataStream;  // the "Data" stream: oversized paragraph property lists
  bool Unicode = false;
  uint32_t FcMac = kWordFibSize;
  bool HasTables = false;

  // Fonts: the file's order of font handles, and each handle's number.
  std::vector<int32_t> FontOrder;
  std::map<int32_t, uint16_t> FontNumbers;
  // Styles: each document style's istd; the largest istd in use.
  std::vector<uint16_t> Istds;
  uint16_t HighestIstd = 12;

  // Lists written: handles in the document's order; each one's output number (from 1).
  std::vector<int32_t> Lists;
  std::map<int32_t, uint16_t> ListNumbers;

  // Runs.
  TWordFkpPages ChpxPages{false};
  TWordFkpPages PapxPages{true};
  TCharFormat RunFormat{};
  TCharFormat Current{};
  uint32_t RunStart = kWordFibSize;
  uint32_t ParStart = kWordFibSize;
  int32_t ParStyle = 0;
  TCharFormat StyleChars{};
  TParFormat StylePar{};

  // Sections written, and the CP just after each one's end.
  std::vector<const TSection*> Sections;
  std::vector<uint32_t> SectionEnds;

  // Bookmarks: name, start CP, end CP (set when its end is met).
  struct TBookmarkOut {
    String Name;
    uint32_t Start = 0;
    uint32_t End = 0;
    bool Ended = false;
  };
  std::vector<TBookmarkOut> Bookmarks;
  std::map<int32_t, size_t> OpenBookmarks;  // range object handle -> bookmark
  uint32_t LastMarkCp = 0;  // where the written main text's last paragraph mark stands
  // Field characters of the main text: CP and the two FLD bytes.
  struct TFieldChar {
    uint32_t Cp = 0;
    uint8_t Ch = 0;
    uint8_t Flags = 0;
  };
  // Per story: main text, footnotes, endnotes, headers and footers.
  std::array<std::vector<TFieldChar>, 4> StoryFields;
  int Story = 0;
  uint32_t StoryStart = 0;
  // Note references of the main text in order, and the CPs of the note stories.
  struct TNoteRef {
    uint32_t Cp = 0;
    const TField* Container = nullptr;
    bool Automatic = false;
  };
  std::array<std::vector<TNoteRef>, 2> NoteRefs;
  std::array<std::vector<uint32_t>, 2> NoteTexts;
  std::array<uint32_t, 3> StoryLength{};  // footnotes, endnotes, headers and footers
  std::vector<uint32_t> HeaderCps;
  // Floating shapes by their anchors: main text (0) and headers and footers (1).
  struct TShapeAnchor {
    uint32_t Cp = 0;
    int32_t Shape = 0;
    Bytes Picture;
    uint8_t BlipType = 0;
  };
  std::array<std::vector<TShapeAnchor>, 2> ShapeAnchors;
  // The note mark being written: 0 none, 1 footnote, 2 endnote.
  int InNoteMark = 0;
  std::map<int32_t, bool> OpenFields;  // range object handle -> written with a separator
};

}  // namespace qlx

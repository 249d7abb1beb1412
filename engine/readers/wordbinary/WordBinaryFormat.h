// The file structures of Word binary documents that do not depend on the document being
// filled: a bounds-checked view of stream bytes, the file information block of both
// generations, and the measuring of property modifiers (sprms) and their lists.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string_view>

namespace qlx {

// A string table that begins with this marker holds UTF-16 strings.
inline constexpr uint16_t kExtendedStrings = 0xFFFF;

// Thrown inside the Word reader when the file contradicts itself (an offset or count that
// leaves its stream); the reader catches it and fails the load.
struct TWordFileFault {};

// A damaged table of the file costs what it holds, not the document: its reader stops at the
// fault, `passOver` forgets what it had half read, and the text is read without it.
template <class TRead, class TForget>
void ReadWordTableOrPassOver(TRead&& read, TForget&& passOver) {
  try {
    read();
  } catch (const TWordFileFault&) {
    passOver();
  }
}

// Little-endian reads from stream bytes; every read outside the bytes throws TWordFileFault.
class TByteView {
 public:
  TByteView() = default;
  explicit TByteView(std::string_view data) : Data(data) {}
  uint64_t Size() const { return Data.size(); }
  bool Holds(uint64_t at, uint64_t count) const { return at <= Data.size() && count <= Data.size() - at; }
  uint8_t U8(uint64_t at) const;
  uint16_t U16(uint64_t at) const;
  uint32_t U32(uint64_t at) const;
  int16_t S16(uint64_t at) const { return static_cast<int16_t>(U16(at)); }
  std::string_view Slice(uint64_t at, uint64_t count) const;

  std::string_view Data;
};

// A position and a length in the table stream.
struct TFcLcb {
  uint32_t Fc = 0;
  uint32_t Lcb = 0;
};

inline constexpr int kWordStoryCount = 7;
enum TWordStory : int { kStoryMain = 0, kStoryFootnotes, kStoryHeaders, kStoryAnnotations, kStoryEndnotes,
                        kStoryTextBoxes, kStoryHeaderTextBoxes };

struct TWordFib {
  bool Word97 = true;
  bool Complex = false;
  bool Encrypted = false;
  bool TableOne = false;  // the tables live in "1Table" rather than "0Table"
  uint32_t FcMin = 0;
  std::array<uint32_t, kWordStoryCount> StoryLength{};
  TFcLcb Stshf, PlcfSed, BteChpx, BtePapx, SttbfFfn, Dop, SttbfAssoc, Clx, SttbfBkmk, PlcfBkf, PlcfBkl;
  TFcLcb PlcffndRef, PlcffndTxt, PlcfendRef, PlcfendTxt, PlcfHdd;
  // The field tables of the main text, footnotes, headers and endnotes.
  TFcLcb PlcfFldMom, PlcfFldFtn, PlcfFldHdr, PlcfFldEdn;
  TFcLcb PlfLst, PlfLfo;  // the list definitions (their length does not cover the levels) and overrides
  // Drawings: the drawing records, the anchors of the main text's and the headers' floating
  // shapes, and the text-box texts with their field tables.
  TFcLcb DggInfo, PlcSpaMom, PlcSpaHdr;
  TFcLcb PlcftxbxTxt, PlcfHdrtxbxTxt, PlcfFldTxbx, PlcfFldHdrTxbx;
};

// The information block at the start of the "WordDocument" stream; the generation is told by
// its identifier (0xA5EC for 97-2003).
TWordFib ParseWordFib(const TByteView& word);

// The total length of the sprm at `at` of `list`, by the rules of the generation.
uint64_t SprmLength(const TByteView& list, uint64_t at, bool word97);

// One decoded sprm: its code (one byte for Word 6/95) and its operand bytes.
struct TSprm {
  uint16_t Code = 0;
  std::string_view Operand;
};
// Calls `onSprm` for each sprm of a property list, in order. A sprm whose measured length
// leaves the list ends the walk: the sprms before it stay applied.
void ForEachSprm(std::string_view list, bool word97, const std::function<void(const TSprm&)>& onSprm);

// The signed value of an operand of 1 to 4 bytes; 0 for an empty one.
int32_t OperandValue(std::string_view operand);
uint32_t OperandUnsigned(std::string_view operand);

}  // namespace qlx

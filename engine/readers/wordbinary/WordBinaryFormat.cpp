/*
 * Decodes the low-level layout of Word binary files: little-endian numbers at byte offsets, the
 * header's table of positions and lengths, and packed lists of sprms, each a code followed by its
 * operand. The TByteView reads here check bounds and throw TWordFileFault past the end, so the
 * parsers can read first and let a short input fail. ParseWordFib passes that fault to its caller,
 * while ForEachSprm takes it as the end of the list. SprmLength measures each entry for that walk,
 * and OperandUnsigned and OperandValue turn an operand into a number.
 */
#include "engine/readers/wordbinary/WordBinaryFormat.h"

#include <initializer_list>
#include <utility>

namespace qlx {

namespace {

constexpr uint16_t kWord97Ident = 0xA5EC;
constexpr uint8_t kVariable = 255;
constexpr uint16_t kSprmPChgTabs97 = 0xC615;
constexpr uint16_t kSprmTDefTable10 = 0xD606;
constexpr uint16_t kSprmTDefTable97 = 0xD608;
constexpr uint8_t kSprmPChgTabs6 = 23;
constexpr uint8_t kSprmTDefTable10W6 = 188;
constexpr uint8_t kSprmTDefTable6 = 190;

// Operand sizes of the one-byte sprm codes of Word 6/95; 255 means a length byte follows.
std::array<uint8_t, 256> BuildWord6OperandSizes() {
  // Codes that no range below names keep size 0, so SprmLength steps over the code byte alone.
  // Codes 23, 188 and 190 are among them, but SprmLength measures those before it looks at this
  // table.
  std::array<uint8_t, 256> sizes{};
  auto set = [&](uint8_t size, std::initializer_list<std::pair<int, int>> ranges) {
    for (const auto& [from, to] : ranges)
      for (int code = from; code <= to; ++code) sizes[static_cast<size_t>(code)] = size;
  };
  set(1, {{4, 11}, {13, 14}, {24, 25}, {29, 29}, {37, 37}, {44, 44}, {50, 51}, {65, 67}, {71, 71}, {75, 75},
          {85, 92}, {94, 94}, {98, 98}, {100, 102}, {104, 104}, {117, 119}, {138, 139}, {142, 143}, {146, 147},
          {150, 153}, {158, 159}, {162, 162}, {185, 186}});
  set(2, {{2, 2},     {16, 19},   {21, 22},   {26, 28},   {30, 36},   {38, 43},   {45, 49},   {69, 69},
          {72, 72},   {80, 80},   {93, 93},   {96, 97},   {99, 99},   {107, 107}, {109, 110}, {121, 124},
          {131, 132}, {140, 141}, {144, 145}, {148, 149}, {154, 157}, {160, 161}, {164, 171}, {182, 184},
          {189, 189}, {195, 195}, {197, 198}});
  set(3, {{73, 73}, {95, 95}, {136, 137}});
  set(4, {{20, 20}, {70, 70}, {192, 192}, {194, 194}, {196, 196}, {200, 200}});
  set(5, {{193, 193}, {199, 199}});
  set(12, {{187, 187}});
  set(kVariable, {{3, 3},     {12, 12},   {15, 15},   {68, 68},   {74, 74},   {81, 82},  {103, 103},
                  {105, 106}, {108, 108}, {120, 120}, {133, 133}, {191, 191}});
  return sizes;
}

const std::array<uint8_t, 256>& Word6OperandSizes() {
  static const std::array<uint8_t, 256> sizes = BuildWord6OperandSizes();
  return sizes;
}

// sprmPChgTabs with the length byte 255 measures its operand by its own counts.
uint64_t ChangeTabsLength(const TByteView& list, uint64_t lengthAt) {
  // The result includes the length byte itself. With length 255, 2 deleted and 3 added tabs it is
  // 2 * 4 + 3 * 3 + 3 = 20, where the last 3 are the length byte and the two counts. The added
  // count lies behind the deleted tabs, so the deleted count must be read first.
  const uint8_t length = list.U8(lengthAt);
  if (length != 255) return uint64_t{length} + 1;
  const uint8_t deleted = list.U8(lengthAt + 1);
  const uint8_t added = list.U8(lengthAt + 2 + uint64_t{deleted} * 4);
  return uint64_t{deleted} * 4 + uint64_t{added} * 3 + 3;
}

// Braced initialisation fills TFcLcb in order: the position first, then the length four bytes
// later.
TFcLcb PairAt(const TByteView& word, uint64_t at) { return {word.U32(at), word.U32(at + 4)}; }

}  // namespace

uint8_t TByteView::U8(uint64_t at) const {
  if (!Holds(at, 1)) throw TWordFileFault{};
  return static_cast<uint8_t>(Data[at]);
}

uint16_t TByteView::U16(uint64_t at) const {
  if (!Holds(at, 2)) throw TWordFileFault{};
  // The casts to uint8_t keep a byte of 0x80 or more from being sign-extended into the other half:
  // bytes EC A5 give 0xA5EC.
  return static_cast<uint16_t>(static_cast<uint8_t>(Data[at]) | (static_cast<uint8_t>(Data[at + 1]) << 8));
}

uint32_t TByteView::U32(uint64_t at) const {
  if (!Holds(at, 4)) throw TWordFileFault{};
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<uint8_t>(Data[at + static_cast<uint64_t>(i)]);
  return v;
}

std::string_view TByteView::Slice(uint64_t at, uint64_t count) const {
  // The check must come before substr, which would quietly shorten a count that reaches past the
  // end. The result is a view into the same bytes and lives no longer than they do.
  if (!Holds(at, count)) throw TWordFileFault{};
  return Data.substr(at, count);
}

TWordFib ParseWordFib(const TByteView& word) {
  TWordFib fib;
  // The identity word selects one of two sets of offsets; the flag bytes read next lie at the same
  // place in both.
  fib.Word97 = word.U16(0) == kWord97Ident;
  const uint8_t flags = word.U8(0x0A);
  const uint8_t flags2 = word.U8(0x0B);
  fib.Complex = (flags & 0x04) != 0;
  fib.Encrypted = (flags2 & 0x01) != 0;
  fib.TableOne = (flags2 & 0x02) != 0;
  if (fib.Word97) {
    // The order of the offsets is the order of the story indexes. They skip the four bytes at
    // 0x58, so they cannot be replaced by a start and a fixed step; the older layout below has the
    // same gap at 0x40.
    const std::array<uint64_t, kWordStoryCount> at = {0x4C, 0x50, 0x54, 0x5C, 0x60, 0x64, 0x68};
    for (int i = 0; i < kWordStoryCount; ++i) fib.StoryLength[static_cast<size_t>(i)] = word.U32(at[static_cast<size_t>(i)]);
    fib.Stshf = PairAt(word, 0xA2);
    fib.PlcfSed = PairAt(word, 0xCA);
    fib.BteChpx = PairAt(word, 0xFA);
    fib.BtePapx = PairAt(word, 0x102);
    fib.SttbfFfn = PairAt(word, 0x112);
    fib.Dop = PairAt(word, 0x192);
    fib.SttbfAssoc = PairAt(word, 0x19A);
    fib.SttbfBkmk = PairAt(word, 0x142);
    fib.PlcfBkf = PairAt(word, 0x14A);
    fib.PlcfBkl = PairAt(word, 0x152);
    fib.Clx = PairAt(word, 0x1A2);
    fib.PlcffndRef = PairAt(word, 0xAA);
    fib.PlcffndTxt = PairAt(word, 0xB2);
    fib.PlcfendRef = PairAt(word, 0x20A);
    fib.PlcfendTxt = PairAt(word, 0x212);
    fib.PlcfHdd = PairAt(word, 0xF2);
    fib.PlcfFldMom = PairAt(word, 0x11A);
    fib.PlcfFldHdr = PairAt(word, 0x122);
    fib.PlcfFldFtn = PairAt(word, 0x12A);
    fib.PlcfFldEdn = PairAt(word, 0x21A);
    fib.PlfLst = PairAt(word, 0x2E2);
    fib.PlfLfo = PairAt(word, 0x2EA);
    fib.PlcSpaMom = PairAt(word, 0x1DA);
    fib.PlcSpaHdr = PairAt(word, 0x1E2);
    fib.DggInfo = PairAt(word, 0x22A);
    fib.PlcftxbxTxt = PairAt(word, 0x25A);
    fib.PlcfFldTxbx = PairAt(word, 0x262);
    fib.PlcfHdrtxbxTxt = PairAt(word, 0x26A);
    fib.PlcfFldHdrTxbx = PairAt(word, 0x272);
  } else {
    // Fields assigned only in the Word 97 branch, such as the list and drawing tables, keep the
    // values a new TWordFib has.
    fib.FcMin = word.U32(0x18);
    const std::array<uint64_t, kWordStoryCount> at = {0x34, 0x38, 0x3C, 0x44, 0x48, 0x4C, 0x50};
    for (int i = 0; i < kWordStoryCount; ++i) fib.StoryLength[static_cast<size_t>(i)] = word.U32(at[static_cast<size_t>(i)]);
    fib.Stshf = PairAt(word, 0x60);
    fib.PlcfSed = PairAt(word, 0x88);
    fib.BteChpx = PairAt(word, 0xB8);
    fib.BtePapx = PairAt(word, 0xC0);
    fib.SttbfFfn = PairAt(word, 0xD0);
    fib.Dop = PairAt(word, 0x150);
    fib.SttbfAssoc = PairAt(word, 0x158);
    fib.SttbfBkmk = PairAt(word, 0x100);
    fib.PlcfBkf = PairAt(word, 0x108);
    fib.PlcfBkl = PairAt(word, 0x110);
    fib.Clx = PairAt(word, 0x160);
    fib.PlcffndRef = PairAt(word, 0x68);
    fib.PlcffndTxt = PairAt(word, 0x70);
    fib.PlcfendRef = PairAt(word, 0x1D2);
    fib.PlcfendTxt = PairAt(word, 0x1DA);
    fib.PlcfHdd = PairAt(word, 0xB0);
    fib.PlcfFldMom = PairAt(word, 0xD8);
    fib.PlcfFldHdr = PairAt(word, 0xE0);
    fib.PlcfFldFtn = PairAt(word, 0xE8);
    fib.PlcfFldEdn = PairAt(word, 0x1E2);
  }
  return fib;
}

// Gives the size of the whole entry, code included, and is at least 1, so a walk that adds it
// moves forward. It does not check that the operand fits in the list; ForEachSprm does.
uint64_t SprmLength(const TByteView& list, uint64_t at, bool word97) {
  if (word97) {
    const uint16_t code = list.U16(at);
    if (code == kSprmPChgTabs97) return 2 + ChangeTabsLength(list, at + 2);
    // The 16-bit count is one more than the number of bytes after it: a count of 10 means 2 code
    // bytes, 2 count bytes and 9 more, 13 in all.
    if (code == kSprmTDefTable10 || code == kSprmTDefTable97) return uint64_t{list.U16(at + 2)} + 3;
    // The top three bits of the code give the size class, and the results include the two code
    // bytes. Only class 6 reaches the default: code, length byte and as many bytes as that says.
    // The special codes above are of class 6 too, so they must be tested first.
    switch (code >> 13) {
      case 0:
      case 1: return 3;
      case 2:
      case 4:
      case 5: return 4;
      case 3: return 6;
      case 7: return 5;
      default: return uint64_t{list.U8(at + 2)} + 3;
    }
  }
  const uint8_t code = list.U8(at);
  if (code == kSprmPChgTabs6) return 1 + ChangeTabsLength(list, at + 1);
  // Counted as in Word 97, but with a one-byte code, hence 2 instead of 3.
  if (code == kSprmTDefTable10W6 || code == kSprmTDefTable6) return uint64_t{list.U16(at + 1)} + 2;
  const uint8_t size = Word6OperandSizes()[code];
  if (size == kVariable) return uint64_t{list.U8(at + 1)} + 2;
  return uint64_t{size} + 1;
}

void ForEachSprm(std::string_view data, bool word97, const std::function<void(const TSprm&)>& onSprm) {
  const TByteView list(data);
  // A Word 97 sprm needs at least its two code bytes.
  const uint64_t end = word97 ? (data.size() > 0 ? data.size() - 1 : 0) : data.size();
  uint64_t at = 0;
  // The handler covers onSprm as well: a TWordFileFault thrown by the callback also ends the walk
  // and does not reach the caller.
  try {
    while (at < end) {
      const uint64_t length = SprmLength(list, at, word97);
      // An entry cut off by the end of the list is not reported; those before it already have
      // been.
      if (!list.Holds(at, length)) return;
      TSprm sprm;
      sprm.Code = word97 ? list.U16(at) : list.U8(at);
      uint64_t operandAt = at + (word97 ? 2 : 1);
      // Operands whose size is given by a length byte start after it.
      const bool lengthByte = word97 ? ((sprm.Code >> 13) == 6 && sprm.Code != kSprmPChgTabs97 &&
                                        sprm.Code != kSprmTDefTable10 && sprm.Code != kSprmTDefTable97)
                                     : Word6OperandSizes()[sprm.Code] == kVariable;
      // For tab changes the operand starts at the deleted count, even when the length byte is 255.
      // Table definitions are not advanced, so their operand still begins with the 16-bit count.
      if (lengthByte || sprm.Code == (word97 ? kSprmPChgTabs97 : kSprmPChgTabs6)) ++operandAt;
      // A Word 97 entry at 10 with length byte 4 is 7 long; its operand starts at 13 and has 10 +
      // 7 - 13 = 4 bytes. The view points into data, so a callback that keeps it needs data to
      // live on.
      sprm.Operand = data.substr(operandAt, at + length - operandAt);
      onSprm(sprm);
      at += length;
    }
  } catch (const TWordFileFault&) {
    // A sprm measured past the list: the list ends there.
  }
}

uint32_t OperandUnsigned(std::string_view operand) {
  uint32_t v = 0;
  // Bytes after the fourth are ignored, and an empty operand gives 0.
  const size_t n = operand.size() < 4 ? operand.size() : 4;
  for (size_t i = n; i-- > 0;) v = (v << 8) | static_cast<uint8_t>(operand[i]);
  return v;
}

int32_t OperandValue(std::string_view operand) {
  const uint32_t v = OperandUnsigned(operand);
  // The operand's size decides which bit is the sign: a single byte FF is -1, while FF 00 is 255.
  switch (operand.size()) {
    case 0: return 0;
    case 1: return static_cast<int8_t>(v);
    case 2: return static_cast<int16_t>(v);
    // Shifting up by 8 brings bit 23 to the sign position and shifting back spreads it: FF FF FF
    // becomes 0xFFFFFF00, then -1.
    case 3: return static_cast<int32_t>(v << 8) >> 8;
    default: return static_cast<int32_t>(v);
  }
}

}  // namespace qlx

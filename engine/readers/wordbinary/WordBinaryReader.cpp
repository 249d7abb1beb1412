#include "engine/readers/wordbinary/WordBinaryReader.h"

#include "engine/model/sections/Section.h"
#include "engine/model/paragraphs/TaggedText.h"
#include "engine/readers/wordbinary/CompoundFile.h"
#include "engine/readers/loader/DocumentLoader.h"
#include "engine/readers/loader/ReaderSupport.h"
#include "engine/readers/wordbinary/WordBinaryReaderState.h"
#include "foundation/forms/MessageDialogs.h"
#include "platform/CodePages.h"

#include <algorithm>
#include <tuple>
#include <utility>
#include <array>
#include <map>
#include <optional>

namespace qlx {

namespace {

constexpr uint64_t kFkpPageSize = 512;
constexpr uint32_t kCompressedFcBit = 0x40000000;
constexpr uint8_t kClxPrc = 1;
constexpr uint8_t kClxPcdt = 2;
constexpr uint64_t kPcdSize = 8;

// Single-sprm piece properties of Word 97 name their sprm by a 7-bit index.
uint16_t Word97SprmOfIsprm(uint8_t isprm) {
  static const std::map<uint8_t, uint16_t> table = {
      {0x04, 0x2602}, {0x05, 0x2403}, {0x06, 0x2404}, {0x07, 0x2405}, {0x08, 0x2406}, {0x09, 0x2407},
      {0x0A, 0x2408}, {0x0B, 0x2409}, {0x0C, 0x260A}, {0x0E, 0x240C}, {0x18, 0x2416}, {0x19, 0x2417},
      {0x1D, 0x261B}, {0x25, 0x2423}, {0x2C, 0x242A}, {0x32, 0x2430}, {0x33, 0x2431}, {0x35, 0x2433},
      {0x36, 0x2434}, {0x37, 0x2435}, {0x38, 0x2436}, {0x39, 0x2437}, {0x3A, 0x2438}, {0x3D, 0x243B},
      {0x42, 0x0801}, {0x43, 0x0802}, {0x47, 0x0806}, {0x4B, 0x080A}, {0x4D, 0x2A0C}, {0x4E, 0x0858},
      {0x4F, 0x2859}, {0x53, 0x2A33}, {0x55, 0x0835}, {0x56, 0x0836}, {0x57, 0x0837}, {0x58, 0x0838},
      {0x59, 0x0839}, {0x5A, 0x083A}, {0x5B, 0x083B}, {0x5C, 0x083C}, {0x5E, 0x2A3E}, {0x62, 0x2A42},
      {0x64, 0x2A44}, {0x66, 0x2A46}, {0x68, 0x2A48}, {0x73, 0x2A53}, {0x74, 0x0854}, {0x75, 0x0855},
      {0x76, 0x0856}, {0x77, 0x2E00}, {0x78, 0x2640}};
  const auto it = table.find(isprm);
  return it == table.end() ? 0 : it->second;
}

// The special-character kind of a character that stands for one, 0 for the others.
char16_t SpecialKindOf(uint32_t code) {
  switch (code) {
    case 9: return SpecialChar::Tab;
    case 11: return SpecialChar::LineBreak;
    case 12: return SpecialChar::PageBreak;
    case 15: return SpecialChar::ColumnBreak;
    case 16:
    case 0x2011: return SpecialChar::NonBreakingHyphen;
    case 31:
    case 0xAD: return SpecialChar::OptionalHyphen;
    case 160: return SpecialChar::NonBreakingSpace;
    default: return 0;
  }
}

// Bytes 0x80-0xFF of a code page, decoded once per code page.
char16_t DecodeHighByte(int codePage, uint8_t byte) {
  static std::map<int, std::array<char16_t, 128>> tables;
  auto it = tables.find(codePage);
  if (it == tables.end()) {
    std::array<char16_t, 128> table{};
    for (int b = 0x80; b <= 0xFF; ++b) {
      const char c = static_cast<char>(b);
      const String decoded = platform::DecodeCodePage(codePage, std::string_view(&c, 1));
      table[static_cast<size_t>(b - 0x80)] = decoded.size() == 1 ? decoded[0] : u'\xFFFD';
    }
    it = tables.emplace(codePage, table).first;
  }
  return it->second[byte - 0x80u];
}

}  // namespace

TWordReader::TWordReader(TLoadContext& context, std::string_view word, std::string_view table)
    : C(context), Doc(context.Doc), Word(word), Table(table) {
  FibData = ParseWordFib(Word);
  W97 = FibData.Word97;
  DefaultLanguage = DefaultCharFormat()[TCharProp::Language];
  if (DefaultLanguage == kUndefined32) DefaultLanguage = 1033;
}

void TWordReader::ReadBinTable(const TFcLcb& where, std::vector<uint32_t>& fcs, std::vector<uint32_t>& pages) const {
  if (where.Lcb < 4) return;
  const TByteView plc(Table.Slice(where.Fc, where.Lcb));
  const uint64_t entrySize = W97 ? 8 : 6;
  const uint64_t count = (plc.Size() - 4) / entrySize;
  for (uint64_t i = 0; i <= count; ++i) fcs.push_back(plc.U32(i * 4));
  const uint64_t pagesAt = (count + 1) * 4;
  for (uint64_t i = 0; i < count; ++i)
    pages.push_back(W97 ? (plc.U32(pagesAt + i * 4) & 0x3FFFFF) : plc.U16(pagesAt + i * 2));
}

// Finds the property run that holds `fc` on one FKP page and makes it the tracker's run.
// Nothing when the page holds no such run; whether the run's properties differ from those in
// force otherwise.
std::optional<bool> TWordReader::FindRunOnPage(uint32_t pageNumber, bool papx, uint32_t fc, TWordRunTracker& tracker) const {
  const TByteView page(Word.Slice(uint64_t{pageNumber} * kFkpPageSize, kFkpPageSize));
  const uint8_t runs = page.U8(kFkpPageSize - 1);
  const uint64_t propIndexSize = papx ? (W97 ? 13 : 7) : 1;
  const uint64_t rgbAt = (uint64_t{runs} + 1) * 4;
  if (rgbAt + runs * propIndexSize > kFkpPageSize - 1) throw TWordFileFault{};
  for (uint64_t j = 0; j < runs; ++j) {
    const uint32_t start = page.U32(j * 4);
    const uint32_t end = page.U32(j * 4 + 4);
    if (fc < start || fc >= end) continue;
    const uint64_t offset = uint64_t{page.U8(rgbAt + j * propIndexSize)} * 2;
    std::string_view props;
    if (offset != 0) {
      if (offset >= kFkpPageSize - 1) throw TWordFileFault{};
      const uint8_t count = page.U8(offset);
      uint64_t at = offset + 1;
      uint64_t length = count;
      if (papx) {
        if (W97 && count == 0) {
          length = uint64_t{page.U8(at)} * 2;
          ++at;
        } else {
          length = W97 ? uint64_t{count} * 2 - 1 : uint64_t{count} * 2;
        }
      }
      length = std::min<uint64_t>(length, kFkpPageSize - 1 - std::min<uint64_t>(at, kFkpPageSize - 1));
      props = page.Slice(std::min<uint64_t>(at, kFkpPageSize - 1), length);
    }
    const bool changed = !tracker.Found || props.data() != tracker.Props.data() || props.size() != tracker.Props.size();
    tracker.Start = start;
    tracker.End = end;
    tracker.Props = props;
    tracker.Found = true;
    tracker.Page = pageNumber;
    return changed;
  }
  return std::nullopt;
}

// A file saved in full may list fewer property pages in its bin table than it holds: the
// pages after the last listed one follow in order, each going on where the one before ended.
// The search starts at the page in force, or after the last listed page when the FC lies
// before that page; it ends at a page that starts beyond the FC, at a page that is no property
// page, or at the end of the stream. Every story walks the pages once more from the start; the
// walks together pass over no more pages than the stories of a sound file need.
std::optional<bool> TWordReader::FindRunOnFollowingPages(const std::vector<uint32_t>& pages, bool papx, uint32_t fc,
                                                         TWordRunTracker& tracker) const {
  if (FibData.Complex || pages.empty()) return std::nullopt;
  const uint64_t pageCount = Word.Size() / kFkpPageSize;
  const uint64_t lastListed = *std::max_element(pages.begin(), pages.end());
  uint64_t page = tracker.Found && tracker.Page > lastListed && fc >= tracker.Start ? tracker.Page : lastListed + 1;
  for (; page < pageCount && tracker.PagesWalked <= kWordStoryCount * pageCount; ++page) {
    const TByteView view(Word.Slice(page * kFkpPageSize, kFkpPageSize));
    const uint8_t runs = view.U8(kFkpPageSize - 1);
    const uint64_t propIndexSize = papx ? (W97 ? 13 : 7) : 1;
    if (runs == 0 || (uint64_t{runs} + 1) * 4 + runs * propIndexSize > kFkpPageSize - 1) return std::nullopt;
    if (view.U32(0) > fc) return std::nullopt;
    if (fc >= view.U32(uint64_t{runs} * 4)) {
      ++tracker.PagesWalked;
      continue;
    }
    return FindRunOnPage(static_cast<uint32_t>(page), papx, fc, tracker);
  }
  return std::nullopt;
}

// Finds the property run that holds `fc` through the bin table and its FKP page, or on the
// pages a file saved in full lists no more. False when the run in force already holds it, or
// when no run does (the properties then stay).
bool TWordReader::LookUpRun(const std::vector<uint32_t>& fcs, const std::vector<uint32_t>& pages, bool papx,
                            uint32_t fc, TWordRunTracker& tracker) const {
  if (tracker.Found && tracker.Start <= fc && fc < tracker.End) return false;
  if (pages.empty()) return false;
  // The first entry whose end lies beyond the FC.
  const auto it = std::upper_bound(fcs.begin() + 1, fcs.end(), fc);
  std::optional<bool> changed;
  if (it != fcs.end()) {
    const auto entry = static_cast<size_t>(it - fcs.begin() - 1);
    if (entry < pages.size()) changed = FindRunOnPage(pages[entry], papx, fc, tracker);
  }
  if (!changed) changed = FindRunOnFollowingPages(pages, papx, fc, tracker);
  return changed.value_or(false);
}

std::vector<TWordPiece> TWordReader::ReadPieces() const {
  std::vector<TWordPiece> pieces;
  if (!W97 && !FibData.Complex) {
    // A Word 6 file saved in full has one piece of 8-bit text.
    TWordPiece piece;
    // It holds every story up to the endnotes.
    piece.CpEnd = StoryBase(kStoryTextBoxes);
    piece.Fc = FibData.FcMin;
    piece.Shift = 0;
    pieces.push_back(piece);
    return pieces;
  }
  const TByteView clx(Table.Slice(FibData.Clx.Fc, FibData.Clx.Lcb));
  std::vector<std::string_view> prcs;
  uint64_t at = 0;
  while (at < clx.Size() && clx.U8(at) == kClxPrc) {
    const uint16_t size = clx.U16(at + 1);
    prcs.push_back(clx.Slice(at + 3, size));
    at += 3 + uint64_t{size};
  }
  if (clx.U8(at) != kClxPcdt) throw TWordFileFault{};
  const uint32_t lcb = clx.U32(at + 1);
  if (lcb < 4) return pieces;
  const uint64_t plcAt = at + 5;
  const uint64_t count = (uint64_t{lcb} - 4) / 12;
  const uint64_t pcdAt = plcAt + (count + 1) * 4;
  for (uint64_t i = 0; i < count; ++i) {
    // A piece descriptor beyond the table ends the pieces.
    if (!clx.Holds(pcdAt + i * kPcdSize, kPcdSize)) break;
    TWordPiece piece;
    piece.CpStart = clx.U32(plcAt + i * 4);
    piece.CpEnd = clx.U32(plcAt + i * 4 + 4);
    const uint32_t fc = clx.U32(pcdAt + i * kPcdSize + 2);
    const uint16_t prm = clx.U16(pcdAt + i * kPcdSize + 6);
    if ((fc & kCompressedFcBit) != 0) {
      piece.Fc = (fc & ~kCompressedFcBit) / 2;
      piece.Shift = 0;
    } else {
      piece.Fc = fc;
      piece.Shift = W97 ? 1 : 0;
    }
    if ((prm & 1) != 0) {
      const size_t index = prm >> 1;
      if (index < prcs.size()) piece.Grpprl = std::string(prcs[index]);
    } else if (prm != 0) {
      const uint8_t isprm = (prm >> 1) & 0x7F;
      const char operand = static_cast<char>(prm >> 8);
      if (W97) {
        const uint16_t code = Word97SprmOfIsprm(isprm);
        // Only one-byte operands fit a single-sprm piece property.
        if (code != 0 && (code >> 13) <= 1) piece.Grpprl = {static_cast<char>(code & 0xFF), static_cast<char>(code >> 8), operand};
      } else {
        piece.Grpprl = {static_cast<char>(isprm), operand};
      }
    }
    pieces.push_back(std::move(piece));
  }
  return pieces;
}

void TWordReader::ApplyPieceProperties(const TWordPiece& piece, TWordParState* par, TWordRunRecord* run) {
  if (piece.Grpprl.empty()) return;
  if (par != nullptr) ApplyParList(piece.Grpprl, *par, false);
  if (run != nullptr) ApplyChpxList(piece.Grpprl, *run);
}

void TWordReader::ApplyPiecePictureScale(const TWordPiece& piece) {
  PictureScale = {0, 0};
  const uint16_t pictureScaleSprm = W97 ? 0xCE01 : 120;
  ForEachSprm(piece.Grpprl, W97, [&](const TSprm& sprm) {
    const TByteView bytes(sprm.Operand);
    if (sprm.Code != pictureScaleSprm || !bytes.Holds(0, 4)) return;
    PictureScale = {bytes.U16(0), bytes.U16(2)};
  });
}

void TWordReader::ResetParagraph(const TWordPiece& piece) {
  std::string_view data = PapxRun.Props;
  ParIstd = 0;
  if (data.size() >= 2) ParIstd = W97 ? TByteView(data).U16(0) : TByteView(data).U8(0);
  Par = {};
  Par.Format = StylePar(ParIstd);
  SetParFormatField(Par.Format, TParProp::Style, static_cast<int32_t>(FindStyleIndexById(DocStyleIstds, ParIstd)));
  ApplyParList(data.size() >= 2 ? data.substr(2) : std::string_view(), Par, false);
  ApplyPieceProperties(piece, &Par, nullptr);
  if (IsTextBoxStory(StoryRead)) Par.InTable = 0;  // a text box's table comes in as plain paragraphs
  if (Par.InTable == 0) Par.Depth = 0;
  // A table inside a cell keeps its text as paragraphs of the outer cell, however deep it is
  // nested: tables are laid out one level deep, and the rows of every level taken as one
  // table made cells of no width out of the inner tables' different boundaries.
  SetParFormatField(Par.Format, TParProp::TableLevel, Par.InTable != 0 ? 1 : 0);
  StyleCharFormat = StyleChar(ParIstd);
}

void TWordReader::ResetCharacters(const TWordPiece& piece) {
  Run = {};
  Run.Format = DefaultCharFormat();
  Run.Format[TCharProp::Size] = 20;
  Run.Format[TCharProp::Language] = DefaultLanguage;
  MergeRunRecord(Run.Format, StyleCharFormat, StyleCharFormat);
  TWordRunRecord record;
  MakeCharFormatUndefined(record.Format);
  ApplyChpxList(ChpxRun.Props, record);
  ApplyPieceProperties(piece, nullptr, &record);
  MergeRunRecord(Run.Format, record.Format, StyleCharFormat);
  Run.Special = record.Special != kUndefined32 && record.Special != 0;
  Run.Deleted = record.Deleted != kUndefined32 && record.Deleted != 0;
  Run.Symbol = record.Symbol == kUndefined32 ? 0 : record.Symbol;
  Run.PicLocation = record.PicLocation;
  Run.Ole = record.Ole != kUndefined32 && record.Ole != 0;
  if (record.Charset != kUndefined32) {
    Run.Charset = record.Charset;
  } else {
    // The character set of the font the style gave.
    for (const TWordFont& font : Fonts)
      if (font.Handle == Run.Format[TCharProp::Font]) {
        Run.Charset = font.Charset;
        break;
      }
  }
  const int codePage = Run.Charset == 2 ? 0 : platform::CodePageFromCharset(Run.Charset);
  Run.CodePage = codePage > 0 && platform::IsSupportedCodePage(codePage) ? codePage : platform::SystemAnsiCodePage();
}

void TWordReader::WriteCharTags() {
  for (int p = 0; p < kCharPropCount; ++p)
    if (Run.Format[p] != PrevFormat[p]) CurPar->AppendTag(static_cast<uint8_t>(p), Run.Format[p]);
  PrevFormat = Run.Format;
}

bool TWordReader::IsSectionBoundary(uint32_t cp) const {
  // Sections divide the main text only: a section table that names positions in the notes,
  // headers or text boxes is damaged, and those characters stay what they are.
  if (StoryRead != kStoryMain || cp >= StoryEnd) return false;
  return std::binary_search(SortedSectionCps.begin(), SortedSectionCps.end(), cp + 1);
}

void TWordReader::StartParagraph() {
  CurPar = &Doc.AppendParagraph(TargetStory, Doc.CreatePar());
  C.CurPar = CurPar;
  CurPar->Format = Par.Format;
  // The run's tags are written once the new paragraph's own properties are known.
  PrevFormat = DefaultCharFormat();
}

// The row mark of a table inside a cell: a paragraph that holds no text stays open for the
// next one (what tags it holds, bookmarks among them, go on with it); one with text ends as
// an ordinary paragraph.
void TWordReader::DropInnerRowEnd() {
  if (!CurPar->PlainText().empty()) EndParagraph();
}

void TWordReader::EndParagraph() {
  if (JoinDropCapParagraph()) return;
  CurPar->AppendTag(TTagKind::Special, SpecialChar::ParagraphMark);
  StartParagraph();
}

void TWordReader::SectionBreak(uint32_t cp) {
  TSection* ending = CurrentSection;
  if (ending == nullptr || Par.InTable != 0) {
    EndParagraph();
    return;
  }
  const auto next = static_cast<uint64_t>(std::find(SectionCps.begin(), SectionCps.end(), cp + 1) - SectionCps.begin()) + 1;
  FillSection(*ending, next - 1);
  if (next < SectionCps.size()) {
    TSection scratch(&Doc);
    switch (FillSection(scratch, next)) {
      case 0: ending->Columns.BreakKind = SectionBreak::Continuous; break;
      case 2: ending->Columns.BreakKind = SectionBreak::NewPage; break;
      case 3: ending->Columns.BreakKind = SectionBreak::EvenPage; break;
      case 4: ending->Columns.BreakKind = SectionBreak::OddPage; break;
      default: break;
    }
  }
  CurPar->AppendTag(TTagKind::SectionBreak, Doc.HandleOf(ending));
  CurrentSection = Doc.SectionOf(Doc.AddSection());
  Doc.MarkSectionBoundsStale();
  StartParagraph();
}

void TWordReader::HandleSpecialCharacter(uint32_t code, uint32_t cp) {
  switch (code) {
    case 2: CurPar->AppendTag(TTagKind::Special, SpecialChar::AutoNoteNumber); return;
    case 19: FieldBegin(cp); return;
    case 20: FieldSeparator(); return;
    case 21: FieldEnd(); return;
    default: break;
  }
  if (InFieldInstruction()) return;
  if (code == 1) {
    ReadInlinePicture();
    return;
  }
  if (code == 8) {
    ReadFloatingShape(cp);
    return;
  }
  const bool symbol = code == 9 || code == 13 || code == 17 || code == 18 || code == 31 || code == 32 || code == 40 ||
                      code > 41;
  if (!symbol) return;
  if (Run.Symbol != 0) {
    const uint32_t ch = (static_cast<uint32_t>(Run.Symbol) >> 16) != 0 ? static_cast<uint32_t>(Run.Symbol) >> 16 : code;
    if (ch >= 32) AppendSymbolField(ch);
    return;
  }
  if (CurrentPiece.Shift == 1) {
    if (const char16_t kind = SpecialKindOf(code); kind != 0) CurPar->AppendTag(TTagKind::Special, kind);
  }
}

void TWordReader::HandleCharacter(uint32_t code, uint32_t cp) {
  if (SkipPlainFieldCode) {
    if (code == 20 || code == 21) SkipPlainFieldCode = false;
    return;
  }
  switch (code) {
    case 7:
      // A cell mark outside a table means nothing.
      if (Par.InTable == 0) return;
      if (Par.RowEnd == 0) CellEnd();
      else RowEnd();
      return;
    case 9: CurPar->AppendTag(TTagKind::Special, SpecialChar::Tab); return;
    case 11: CurPar->AppendTag(TTagKind::Special, SpecialChar::LineBreak); return;
    case 12:
      if (IsSectionBoundary(cp)) SectionBreak(cp);
      else CurPar->AppendTag(TTagKind::Special, Par.InTable != 0 ? SpecialChar::LineBreak : SpecialChar::PageBreak);
      return;
    case 13:
      // In a nested table the paragraph mark ends the inner cells and rows; their text stays
      // in the outer cell, and an inner row's mark, which holds no text, leaves nothing.
      if (Par.InTable != 0 && Par.Depth > 1 && Par.InnerRowEnd != 0) DropInnerRowEnd();
      else EndParagraph();
      return;
    case 14:
      CurPar->AppendTag(TTagKind::Special, Par.InTable != 0 ? SpecialChar::LineBreak : SpecialChar::ColumnBreak);
      return;
    case 19: SkipPlainFieldCode = true; return;
    case 30: CurPar->AppendTag(TTagKind::Special, SpecialChar::NonBreakingHyphen); return;
    case 31: CurPar->AppendTag(TTagKind::Special, SpecialChar::OptionalHyphen); return;
    case 150: CurPar->AppendText(u"\u2013"); return;
    case 151: CurPar->AppendText(u"\u2014"); return;
    case 160: CurPar->AppendTag(TTagKind::Special, SpecialChar::NonBreakingSpace); return;
    default: break;
  }
  if (code < 32) return;
  if (const char16_t kind = SpecialKindOf(code); kind != 0) {
    CurPar->AppendTag(TTagKind::Special, kind);
    return;
  }
  CurPar->AppendText(String(1, static_cast<char16_t>(code)));
}

void TWordReader::ReadPiece(const TWordPiece& piece) {
  // Only the part of the piece that lies in the story being read.
  const uint32_t first = std::max(piece.CpStart, StoryStart);
  const uint32_t last = std::min(piece.CpEnd, StoryEnd);
  if (first >= last) return;
  const uint64_t characters = last - first;
  // Every character of a sound file takes at least one byte of its stream: more text than
  // that means pieces that overlap without end.
  CharactersRead += characters;
  if (CharactersRead > Word.Size()) throw TWordFileFault{};
  const uint64_t skipped = uint64_t{first - piece.CpStart} << piece.Shift;
  const uint64_t pieceFc = piece.Fc + skipped;
  const TByteView text(Word.Slice(pieceFc, characters << piece.Shift));
  CurrentPiece = piece;
  const auto firstFc = static_cast<uint32_t>(pieceFc);
  LookUpRun(PapxFcs, PapxPages, true, firstFc, PapxRun);
  LookUpRun(ChpxFcs, ChpxPages, false, firstFc, ChpxRun);
  ResetParagraph(piece);
  ResetCharacters(piece);
  ApplyPiecePictureScale(piece);
  const int32_t pageBreak = GetParFormatField(CurPar->Format, TParProp::PageBreakBefore);
  const bool hadText = CurPar->Length > 0;
  CurPar->Format = Par.Format;
  if (hadText) SetParFormatField(CurPar->Format, TParProp::PageBreakBefore, pageBreak);
  WriteCharTags();
  for (uint64_t i = 0; i < characters; ++i) {
    const uint64_t at = i << piece.Shift;
    const auto fc = static_cast<uint32_t>(pieceFc + at);
    const auto cp = static_cast<uint32_t>(first + i);
    if (LookUpRun(ChpxFcs, ChpxPages, false, fc, ChpxRun)) {
      ResetCharacters(piece);
      WriteCharTags();
    }
    HandleEventsAt(cp);
    const uint32_t raw = piece.Shift == 1 ? text.U16(at) : text.U8(at);
    const bool sectionEnd = raw == 12 && IsSectionBoundary(cp);
    if (Run.Deleted && !sectionEnd) continue;
    const TPar* before = CurPar;
    const uint32_t code = piece.Shift == 0 && raw >= 0x80 ? DecodeHighByte(Run.CodePage, static_cast<uint8_t>(raw)) : raw;
    if (Run.Special) {
      HandleSpecialCharacter(raw, cp);
    } else if (InFieldInstruction()) {
      // The instruction of a field: gathered until its separator or end. Tabs are kept as
      // the other readers keep them.
      if (code >= 32 || code == 9) FieldStack.back().Instruction.push_back(static_cast<char16_t>(code));
    } else {
      HandleCharacter(code, cp);
    }
    if (CurPar != before || JoinedDropCap) {
      // A new paragraph takes the properties of its own run; one that goes on after its drop
      // cap keeps the page break its letters had.
      const bool joined = std::exchange(JoinedDropCap, false);
      const int32_t letterPageBreak = GetParFormatField(CurPar->Format, TParProp::PageBreakBefore);
      const auto nextFc = static_cast<uint32_t>(pieceFc + ((i + 1) << piece.Shift));
      if (i + 1 < characters && LookUpRun(PapxFcs, PapxPages, true, nextFc, PapxRun)) {
        ResetParagraph(piece);
        ResetCharacters(piece);
        CurPar->Format = Par.Format;
        if (joined) SetParFormatField(CurPar->Format, TParProp::PageBreakBefore, letterPageBreak);
      }
      WriteCharTags();
    }
  }
  HandleEventsAt(last);
}

void TWordReader::ReadDocument() {
  CurPar = C.CurPar;
  const auto keepWhatWasRead = [] {};
  ReadWordTableOrPassOver([&] { ReadDop(); }, keepWhatWasRead);
  ReadWordTableOrPassOver([&] { ReadFontTable(); }, keepWhatWasRead);
  ReadWordTableOrPassOver([&] { ReadListTables(); }, keepWhatWasRead);
  ReadWordTableOrPassOver([&] { ReadDocSummary(); }, keepWhatWasRead);
  ReadWordTableOrPassOver([&] { ReadBookmarks(); }, keepWhatWasRead);
  ReadWordTableOrPassOver([&] { ReadStyleSheet(); }, keepWhatWasRead);
  for (auto [where, fcs, pages] : {std::tuple{&FibData.BtePapx, &PapxFcs, &PapxPages},
                                   std::tuple{&FibData.BteChpx, &ChpxFcs, &ChpxPages}})
    // The bindings are copied into the lambdas by name: the fuzzing build's compiler does not
    // let a lambda capture a structured binding itself.
    ReadWordTableOrPassOver([&, where = where, fcs = fcs, pages = pages] { ReadBinTable(*where, *fcs, *pages); },
                            [fcs = fcs, pages = pages] {
                              fcs->clear();
                              pages->clear();
                            });
  ReadWordTableOrPassOver([&] { ReadSectionTable(); }, keepWhatWasRead);
  SortedSectionCps = SectionCps;
  std::sort(SortedSectionCps.begin(), SortedSectionCps.end());
  CurrentSection = Doc.SectionsInOrder().empty() ? nullptr : Doc.SectionsInOrder().back();
  PrevFormat = DefaultCharFormat();
  ReadWordTableOrPassOver([&] { ReadNoteTables(); }, [&] { Footnotes = Endnotes = {}; });
  ReadWordTableOrPassOver([&] { ReadHeaderTable(); }, [&] { HeaderCps.clear(); });
  ReadStories(ReadPieces());
  for (int32_t i = 0; i < Doc.ParagraphCount(); ++i) Doc.Paragraph(i).NormalizeTags();
  Doc.MarkSectionBoundsStale();
  C.CurPar = &Doc.Paragraph(Doc.GetStoryEnd(TStory::Main));
}

namespace {

// The input as random-access bytes: the kept-open file, or the caller's memory.
std::unique_ptr<TProbeInput> InputOf(TLoadContext& c) {
  if (c.ProbeInput) return nullptr;
  if (c.Options.FromMemory)
    return std::make_unique<TMemoryProbeInput>(
        std::string_view(reinterpret_cast<const char*>(c.Options.Data), c.Options.Size));
  return nullptr;
}

}  // namespace

bool ReadWordBinaryForLoad(TLoadContext& c) {
  std::unique_ptr<TProbeInput> own = InputOf(c);
  const TProbeInput* input = own ? own.get() : c.ProbeInput.get();
  if (input == nullptr) return false;
  const auto storage = TCompoundFile::Open(*input);
  if (!storage) return false;
  std::optional<Bytes> word = storage->ReadStream("WordDocument");
  if (!word) return false;
  try {
    const TWordFib fib = ParseWordFib(TByteView(*word));
    if (fib.Encrypted) {
      ShowInformationFmtW(std::string(kWordEncryptedRefused), c.Options.FileName);
      c.Doc.SetModeFlag(DocMode::LoadErrorReported, true);
      return false;
    }
    std::optional<Bytes> table;
    if (fib.Word97) {
      table = storage->ReadStream(fib.TableOne ? "1Table" : "0Table");
      if (!table) return false;
    }
    TWordReader reader(c, *word, table ? std::string_view(*table) : std::string_view(*word));
    const std::optional<Bytes> summary = storage->ReadStream("\x05SummaryInformation");
    const std::optional<Bytes> docSummary = storage->ReadStream("\x05" "DocumentSummaryInformation");
    if (summary) reader.SummaryInfo = *summary;
    if (docSummary) reader.DocSummaryInfo = *docSummary;
    const std::optional<Bytes> data = fib.Word97 ? storage->ReadStream("Data") : std::nullopt;
    if (data) reader.DataStream = *data;
    reader.ReadDocument();
    return true;
  } catch (const TWordFileFault&) {
    DiscardPartialWordRead(c.Doc);
    return false;
  }
}

void DiscardPartialWordRead(TDoc& doc) {
  while (doc.ParagraphCount() > 1) doc.RemoveParagraph(doc.ParagraphCount() - 1);
  if (doc.ParagraphCount() == 1) {
    TPar& first = doc.Paragraph(0);
    first.Text.Clear();
    first.TextChanged();
    first.RecountLength();
  }
  std::vector<TObjHandle> objects;
  for (const auto& object : doc.RangeObjects()) objects.push_back(doc.HandleOf(object.get()));
  for (const TObjHandle handle : objects) doc.DeleteRangeObject(handle);
  std::vector<TObjHandle> shapes;
  for (const TShape* shape : doc.ShapesInOrder()) shapes.push_back(doc.HandleOf(shape));
  for (const TObjHandle handle : shapes) doc.DeleteShape(handle);
  for (TObjHandle handle = 1; handle <= doc.ListHandleCount(); ++handle)
    if (doc.List(handle)) doc.DeleteList(handle);
}

void RegisterWordBinaryFormatReader() {
  if (!FormatReaderFor(kFormatDoc)) SetFormatReader(kFormatDoc, &ReadWordBinaryForLoad);
}

}  // namespace qlx

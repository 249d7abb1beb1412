/*
 * Turns the bytes of a Write file into paragraphs, character tags and inline metafile shapes in
 * the loader's document. The entry function obtains one view of the whole file and passes it to a
 * TWriteReader, whose Run loads the font table first because character runs name fonts by index.
 * It then walks the text byte by byte from offset 128 while two cursors, one over paragraph runs
 * and one over character runs, move forward to keep up with Pos. Paragraph properties change at
 * paragraph boundaries, character properties after any byte, and only differences from what was
 * last written become tags.
 */
#include "engine/readers/write/WindowsWriteReader.h"

#include "engine/model/document/Doc.h"
#include "engine/model/shapes/DocGraphic.h"
#include "engine/model/fonts/FontRegistry.h"
#include "engine/model/shapes/Shape.h"
#include "engine/model/shapes/ShapeProps.h"
#include "engine/model/paragraphs/TaggedText.h"
#include "engine/readers/loader/LoadContext.h"
#include "engine/readers/loader/ProbeInput.h"
#include "foundation/startup/GlobalManagers.h"
#include "foundation/text/TabTables.h"
#include "platform/CodePages.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

namespace qlx {

namespace {

constexpr uint64_t kPageSize = 128;
constexpr size_t kParPropSize = 78;
constexpr size_t kCharPropSize = 6;
constexpr size_t kMaxFaceName = 33;
constexpr int kMaxTabs = 14;
constexpr uint8_t kHeaderParagraph = 1 << 1;
constexpr uint8_t kFooterParagraph = 1 << 2;
constexpr uint8_t kPictureParagraph = 1 << 4;
constexpr uint64_t kWritePictureHeader = 40;
constexpr uint16_t kWriteBitmapMode = 227;
constexpr uint16_t kWriteObjectMode = 228;

struct TWriteFont {
  int32_t Handle = kNoFont;
  int CodePage = 1252;
};

// A face name's suffix tells the code page of the text written in it.
int CodePageOfFaceName(std::string_view name) {
  // Compares without regard to ASCII case, so "Arial cyr" gives 1251. The blank that opens each
  // suffix demands a separate word: "Nice" does not count as " CE".
  auto endsWith = [&](std::string_view suffix) {
    if (name.size() < suffix.size()) return false;
    for (size_t i = 0; i < suffix.size(); ++i) {
      const char a = name[name.size() - suffix.size() + i];
      const char b = suffix[i];
      if ((a >= 'a' && a <= 'z' ? a - 32 : a) != (b >= 'a' && b <= 'z' ? b - 32 : b)) return false;
    }
    return true;
  };
  if (endsWith(" Baltic")) return 1257;
  if (endsWith(" Tur")) return 1254;
  if (endsWith(" Greek")) return 1253;
  if (endsWith(" Cyr")) return 1251;
  if (endsWith(" CE")) return 1250;
  return 1252;
}

// The position in one kind of property runs: page, entry and where the run ends.
struct TWriteRuns {
  uint64_t Page = 0;
  uint64_t Entry = 0;
  // File offset just past the run, in the same terms as Pos; the run applies while Pos is below
  // it.
  uint64_t End = 0;
  // Wider than the 16-bit offsets it is compared with, so -1 equals none of them and the first
  // entry always counts as changed.
  int64_t LastOffset = -1;
  bool Exhausted = false;
};

class TWriteReader {
 public:
  TWriteReader(TLoadContext& context, std::string_view file) : C(context), Doc(context.Doc), File(file) {}
  void Run();

 private:
  // Reads past the end give 0 instead of failing, and U16 and U32 inherit this, so a truncated
  // file yields zero fields. Both build their values low byte first.
  uint8_t U8(uint64_t at) const { return at < File.size() ? static_cast<uint8_t>(File[at]) : 0; }
  uint16_t U16(uint64_t at) const { return static_cast<uint16_t>(U8(at) | (U8(at + 1) << 8)); }
  uint32_t U32(uint64_t at) const { return U16(at) | (static_cast<uint32_t>(U16(at + 2)) << 16); }
  bool PageInFile(uint64_t page) const { return (page + 1) * kPageSize <= File.size(); }

  void ReadFontTable(uint16_t page, uint16_t pageCount);
  // Takes the next run of the kind; the property bytes, or nullopt when the offset did not
  // change. False when no run is left.
  bool AdvanceRun(TWriteRuns& runs, std::vector<uint8_t>& record, const std::vector<uint8_t>& defaults, bool& changed);
  void TakeParRun();
  void TakeCharRun();
  void SyncCharRuns();
  void PassSpecialParagraphs();
  void ReadPicture(uint64_t end);
  void StartParagraphTags();

  TLoadContext& C;
  TDoc& Doc;
  // A view only: the bytes belong to the caller and must outlive the reader.
  std::string_view File;
  uint64_t TextEnd = 0;
  uint64_t Pos = kPageSize;
  std::vector<TWriteFont> Fonts;
  TWriteRuns ParRuns, CharRuns;
  std::vector<uint8_t> ParRecord, CharRecord;
  TParFormat ParFormat = DefaultParFormat();
  TCharFormat CharFormat = DefaultCharFormat();
  // The character format that the tags appended to the current paragraph add up to; comparing it
  // with CharFormat tells which tags are still needed.
  TCharFormat Written = DefaultCharFormat();
  int CodePage = 1252;
  TPar* CurPar = nullptr;
};

const std::vector<uint8_t>& DefaultParRecord() {
  static const std::vector<uint8_t> record = [] {
    std::vector<uint8_t> r(kParPropSize, 0);
    r[0] = 61;
    r[2] = 30;
    r[10] = 240;
    return r;
  }();
  return record;
}

const std::vector<uint8_t>& DefaultCharRecord() {
  static const std::vector<uint8_t> record = {1, 0, 24, 0, 0, 0};
  return record;
}

void TWriteReader::ReadFontTable(uint16_t page, uint16_t pageCount) {
  // With no table Fonts stays empty, and character runs then keep the default font.
  if (page >= pageCount || !PageInFile(page)) return;
  TFontManager* manager = GetFontManager();
  uint64_t at = uint64_t{page} * kPageSize + 2;
  // Every entry moves forward, so the walk ends at the end of the file at the latest.
  while (at + 2 <= File.size()) {
    const uint16_t size = U16(at);
    if (size == 0) break;
    // This size marks the end of a page's entries; the walk goes on at the next page boundary, for
    // example from 300 to 384.
    if (size == 0xFFFF) {
      at = (at / kPageSize + 1) * kPageSize;
      continue;
    }
    // An entry is a two-byte size, one byte skipped here, then the name. The start is clamped
    // because substr throws when it lies beyond the end.
    std::string_view name = File.substr(std::min<uint64_t>(at + 3, File.size()));
    name = name.substr(0, std::min({name.find('\0'), name.size(), kMaxFaceName}));
    TWriteFont font;
    font.CodePage = CodePageOfFaceName(name);
    if (manager != nullptr && !name.empty())
      font.Handle = manager->FindOrAddFont(platform::DecodeCodePage(1252, name), 1);
    // Added even when the name is empty or there is no font manager: runs refer to fonts by
    // position, so a skipped entry would shift all later ones.
    Fonts.push_back(font);
    at += uint64_t{size} + 2;
  }
}

// Steps to the next entry, crossing to following pages when one is used up, and sets runs.End.
// Each pass advances the entry or the page, or marks the cursor exhausted, so callers that loop on
// it come to an end.
bool TWriteReader::AdvanceRun(TWriteRuns& runs, std::vector<uint8_t>& record, const std::vector<uint8_t>& defaults,
                              bool& changed) {
  changed = false;
  while (!runs.Exhausted) {
    if (!PageInFile(runs.Page)) {
      runs.Exhausted = true;
      break;
    }
    const uint64_t base = runs.Page * kPageSize;
    const uint8_t count = U8(base + kPageSize - 1);
    // Six-byte entries from byte 4 cannot reach the count byte.
    if (runs.Entry >= std::min<uint64_t>(count, (kPageSize - 5) / 6)) {
      ++runs.Page;
      runs.Entry = 0;
      continue;
    }
    const uint64_t entry = base + 4 + runs.Entry * 6;
    ++runs.Entry;
    runs.End = U32(entry);
    const uint16_t offset = U16(entry + 4);
    if (offset == runs.LastOffset) return true;
    runs.LastOffset = offset;
    changed = true;
    // Starting from the defaults matters because a block may be shorter than the record: bytes it
    // does not supply keep their default values.
    record = defaults;
    if (offset != 0xFFFF) {
      // Offsets count from byte 4 of the page. With the page at 256 and offset 100, the size byte
      // is at 360 and the properties start at 361; copying stops at 384, the page's end, or when
      // the record is full.
      const uint64_t block = base + 4 + offset;
      const uint8_t size = U8(block);
      for (uint64_t i = 0; i < size && i < record.size() && block + 1 + i < base + kPageSize; ++i)
        record[i] = U8(block + 1 + i);
    }
    return true;
  }
  return false;
}

void TWriteReader::TakeParRun() {
  bool changed = false;
  if (!AdvanceRun(ParRuns, ParRecord, DefaultParRecord(), changed)) {
    // With no runs left, the current properties are stretched over the remaining text.
    ParRuns.End = TextEnd;
    return;
  }
  if (!changed) return;
  // Signed, so that indents can be negative.
  const auto s16 = [&](size_t at) { return static_cast<int16_t>(ParRecord[at] | (ParRecord[at + 1] << 8)); };
  ParFormat = DefaultParFormat();
  SetParFormatField(ParFormat, TParProp::Alignment, ParRecord[1] & 3);
  SetParFormatField(ParFormat, TParProp::RightIndent, s16(4));
  SetParFormatField(ParFormat, TParProp::LeftIndent, s16(6));
  SetParFormatField(ParFormat, TParProp::FirstIndent, s16(8));
  SetParFormatField(ParFormat, TParProp::LineSpacing, s16(10));
  if (ParRecord[22] != 0 || ParRecord[23] != 0) {
    TTabTable tabs;
    for (int i = 0; i < kMaxTabs; ++i) {
      // Fourteen slots of four bytes from byte 22 end exactly at 78, the record's size, so raising
      // kMaxTabs alone would read past the record.
      const size_t at = 22 + static_cast<size_t>(i) * 4;
      const int16_t position = s16(at);
      // A zero position ends the list, even if later slots are filled.
      if (position == 0) break;
      AddTabStopParts(tabs, position, (ParRecord[at + 2] & 7) != 0 ? 3 : 0, 0);
    }
    SortTabStops(tabs);
    if (TTabManager* manager = GetTabManager()) SetParFormatField(ParFormat, TParProp::TabTable, manager->InternTable(tabs));
  }
}

void TWriteReader::TakeCharRun() {
  bool changed = false;
  if (!AdvanceRun(CharRuns, CharRecord, DefaultCharRecord(), changed)) {
    CharRuns.End = TextEnd;
    return;
  }
  if (!changed) return;
  CharFormat = DefaultCharFormat();
  // An entry without a property block takes the document's default format as it is, not the size
  // in the default record.
  if (CharRuns.LastOffset == 0xFFFF) {
    CodePage = 1252;
    return;
  }
  // The font number is split: the low six bits sit above the bold and italic bits, three more in
  // byte 4. Byte 1 = 13 and byte 4 = 1 give 3 + 64 = 67, with bold set.
  const size_t font = (CharRecord[1] >> 2) + static_cast<size_t>(CharRecord[4] & 7) * 64;
  if (font < Fonts.size()) {
    if (Fonts[font].Handle != kNoFont) CharFormat[TCharProp::Font] = Fonts[font].Handle;
    CodePage = Fonts[font].CodePage;
  }
  CharFormat[TCharProp::Size] = CharRecord[2];
  CharFormat[TCharProp::Bold] = CharRecord[1] & 1;
  CharFormat[TCharProp::Italic] = (CharRecord[1] >> 1) & 1;
  CharFormat[TCharProp::Underline] = CharRecord[3] & 1;
  // The sign selects the script: 6 gives 1, while 250 reads as -6 and gives 2.
  const auto position = static_cast<int8_t>(CharRecord[5]);
  CharFormat[TCharProp::Script] = position == 0 ? 0 : (position > 0 ? 1 : 2);
}

void TWriteReader::StartParagraphTags() {
  // Each paragraph's tags start from the default format, so whatever differs from it has to be
  // stated again here, even if the previous paragraph ended with the same format.
  Written = DefaultCharFormat();
  for (int p = 0; p < kCharPropCount; ++p)
    if (CharFormat[p] != Written[p]) CurPar->AppendTag(static_cast<uint8_t>(p), CharFormat[p]);
  Written = CharFormat;
}

void TWriteReader::SyncCharRuns() {
  // A run that reaches the end of the text covers everything left, so no further entry is looked
  // up.
  if (Pos < CharRuns.End || CharRuns.End >= TextEnd) return;
  while (Pos >= CharRuns.End && !CharRuns.Exhausted) TakeCharRun();
  for (int p = 0; p < kCharPropCount; ++p)
    if (CharFormat[p] != Written[p]) CurPar->AppendTag(static_cast<uint8_t>(p), CharFormat[p]);
  Written = CharFormat;
}

// Headers, footers and pictures are paragraphs of their own, passed over whole.
void TWriteReader::PassSpecialParagraphs() {
  while (Pos < TextEnd && (ParRecord[16] & (kHeaderParagraph | kFooterParagraph | kPictureParagraph)) != 0) {
    // A run that ends at or before Pos would move the reader backwards or leave it in place
    // forever.
    if (ParRuns.End <= Pos) break;
    if ((ParRecord[16] & kPictureParagraph) != 0) ReadPicture(std::min<uint64_t>(ParRuns.End, TextEnd));
    Pos = ParRuns.End;
    if (ParRuns.End < TextEnd) TakeParRun();
    // The jump may have passed several character runs; catching up here keeps them level with Pos.
    SyncCharRuns();
  }
}

// A metafile picture paragraph: a 40-byte header (mapping mode, sizes, scales, data length)
// and the metafile bits. Bitmaps and embedded objects are not read.
void TWriteReader::ReadPicture(uint64_t end) {
  // Also guarantees that dataAt is not beyond end, so the unsigned subtraction in the size check
  // below cannot wrap.
  if (Pos + kWritePictureHeader > end) return;
  const uint16_t mode = U16(Pos);
  if (mode == kWriteBitmapMode || mode == kWriteObjectMode) return;
  const uint32_t size = U32(Pos + 32);
  const uint64_t dataAt = Pos + kWritePictureHeader;
  // The bits lie inside the paragraph; a length beyond it is a damaged picture, left out.
  if (size == 0 || size > end - dataAt) return;
  auto shape = std::make_unique<TShape>(&Doc);
  if (!shape->Graphic().StoreData(File.substr(dataAt, size))) return;
  shape->Graphic().SetKind(TPictureKind::Metafile);
  TShapeProps& props = shape->Props;
  props.Placement = TPlacementKind::Inline;
  props.NaturalWidth = U16(Pos + 10);
  props.NaturalHeight = U16(Pos + 12);
  // The file holds tenths of a percent: 1000 becomes 100. A result of zero leaves the shape's own
  // default scale.
  const int32_t scaleX = U16(Pos + 36) / 10;
  const int32_t scaleY = U16(Pos + 38) / 10;
  if (scaleX > 0) props.ScaleX = scaleX;
  if (scaleY > 0) props.ScaleY = scaleY;
  CurPar->AppendTag(TTagKind::InlineObject, Doc.AddShape(std::move(shape)));
}

void TWriteReader::Run() {
  TextEnd = std::min<uint64_t>(U32(14), File.size());
  const uint16_t parPage = U16(18);
  const uint16_t fontPage = U16(28);
  const uint16_t pageCount = U16(96);
  ReadFontTable(fontPage, pageCount);
  ParRuns.Page = parPage;
  // Character pages begin at the first page boundary at or after the text's end: 300 gives page 3,
  // at byte 384, and 256 gives page 2.
  CharRuns.Page = (TextEnd + kPageSize - 1) / kPageSize;
  ParRecord = DefaultParRecord();
  CharRecord = DefaultCharRecord();
  CurPar = C.CurPar;
  TakeParRun();
  TakeCharRun();
  // Needs both first runs already taken, since it tests the paragraph flags and run ends. It comes
  // before the format is assigned because it may replace ParFormat.
  PassSpecialParagraphs();
  CurPar->Format = ParFormat;
  StartParagraphTags();
  while (Pos < TextEnd) {
    const uint8_t byte = U8(Pos);
    ++Pos;
    if (byte == 9) {
      CurPar->AppendTag(TTagKind::Special, SpecialChar::Tab);
    } else if (byte == 12) {
      CurPar->AppendTag(TTagKind::Special, SpecialChar::PageBreak);
    } else if (byte == 13) {
      CurPar->AppendTag(TTagKind::Special, SpecialChar::ParagraphMark);
      CurPar->Format = ParFormat;
      // Opened after every mark, so text that ends with one leaves an empty last paragraph.
      CurPar = &Doc.AppendParagraph(TStory::Main, Doc.CreatePar());
      // The line feed belongs to the mark and must be skipped before run ends are compared with
      // Pos.
      if (Pos < TextEnd && U8(Pos) == 10) ++Pos;
      while (Pos >= ParRuns.End && ParRuns.End < TextEnd && !ParRuns.Exhausted) TakeParRun();
      PassSpecialParagraphs();
      SyncCharRuns();
      CurPar->Format = ParFormat;
      StartParagraphTags();
      continue;
    } else if (byte >= 32) {
      const char c = static_cast<char>(byte);
      // Decoding one byte at a time works because the code pages chosen here are all single-byte.
      CurPar->AppendText(byte < 0x80 ? String(1, static_cast<char16_t>(byte))
                                     : platform::DecodeCodePage(CodePage, std::string_view(&c, 1)));
    }
    SyncCharRuns();
  }
  CurPar->Format = ParFormat;
  for (int32_t i = 0; i < Doc.ParagraphCount(); ++i) Doc.Paragraph(i).NormalizeTags();
  // The loader's pointer still refers to the paragraph where reading began; it is moved to the end
  // of the main story.
  C.CurPar = &Doc.Paragraph(Doc.GetStoryEnd(TStory::Main));
}

}  // namespace

bool ReadWindowsWriteForLoad(TLoadContext& c) {
  if (c.Options.FromMemory) {
    TWriteReader reader(c, std::string_view(reinterpret_cast<const char*>(c.Options.Data), c.Options.Size));
    reader.Run();
    return true;
  }
  if (!c.ProbeInput) return false;
  std::string_view whole = c.ProbeInput->WholeView();
  // Declared outside the branch because the view may point into it until Run is done.
  Bytes copy;
  // The view may cover less than the whole input; the runs and fonts lie behind the text, so
  // everything is then read into a copy.
  if (whole.size() != c.ProbeInput->Size()) {
    copy.resize(static_cast<size_t>(c.ProbeInput->Size()));
    if (!c.ProbeInput->ReadAt(0, copy.data(), copy.size())) return false;
    whole = copy;
  }
  TWriteReader reader(c, whole);
  reader.Run();
  return true;
}

void RegisterWindowsWriteFormatReader() {
  if (!FormatReaderFor(kFormatWrite)) SetFormatReader(kFormatWrite, &ReadWindowsWriteForLoad);
}

}  // namespace qlx

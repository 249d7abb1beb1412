// The Word binary writer's main sequence: the text of the main story with its character and
// paragraph runs, the formatted disk pages and their bin tables, the piece table and the FIB,
// all put into one compound file that goes to the output in one piece.
#include "engine/writers/wordbinary/WordBinaryWriter.h"

#include "engine/model/formats/AutoList.h"
#include "engine/model/document/Doc.h"
#include "engine/model/fields/Field.h"
#include "engine/model/fonts/FontRegistry.h"
#include "engine/model/sections/Section.h"
#include "engine/model/formats/Style.h"
#include "engine/model/tables/TableRow.h"
#include "engine/model/paragraphs/TaggedText.h"
#include "engine/writers/wordbinary/CompoundFileWriter.h"
#include "engine/readers/loader/ProbeInput.h"
#include "engine/writers/plaintext/PlainTextDocSource.h"
#include "engine/writers/saving/SaveDispatcher.h"
#include "engine/writers/wordbinary/WordBinaryWriterState.h"
#include "engine/writers/saving/WriterOutput.h"
#include "foundation/environment/FormatCodes.h"
#include "foundation/startup/GlobalManagers.h"
#include "foundation/text/TabTables.h"

#include <algorithm>
#include <new>

namespace qlx {

namespace {

constexpr uint16_t kWordIdent = 0xA5EC;
constexpr uint16_t kWordNFib = 0x00C1;
constexpr uint16_t kWordLid = 0x0409;
constexpr uint16_t kWordFibFlags = 0x1200;  // the table stream is "1Table"; extended characters
constexpr uint16_t kWordNFibBack = 101;
constexpr uint16_t kWordCsw = 14;
constexpr uint16_t kWordCslw = 22;
constexpr uint16_t kWordCbRgFcLcb = 164;
constexpr size_t kWordPairsAt = 154;
constexpr size_t kWordCswNewAt = 1466;
constexpr uint16_t kWordNFibNew = 0x010C;
constexpr uint32_t kWordCompressedFc = 0x40000000;
constexpr uint8_t kWordXeFieldType = 4;
// Longer paragraph property lists do not fit a page entry and go to the "Data" stream.
constexpr size_t kWordMaxInlinePapx = 480;
constexpr int32_t kWordListTabKind = 6;

// Word's 8-bit text is Windows-1252: the characters that code page puts at 0x80-0x9F.
constexpr char16_t kWordHighAnsi[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                        0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                        0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                        0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// The Windows-1252 byte of a character, or -1 when the code page lacks it.
int AnsiByteOf(char16_t c) {
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return c;
  for (int i = 0; i < 32; ++i)
    if (kWordHighAnsi[i] == c) return 0x80 + i;
  return -1;
}

// Literal control characters would read as structure (paragraph, cell or field marks): only
// the tab is kept, the others become blanks.
char16_t SafeLiteral(char16_t c) { return (c < 0x20 && c != u'\t') ? u' ' : c; }

// The Word character of a special character of the text; 0 for those written otherwise.
char16_t WordCharOfSpecial(int32_t code) {
  switch (code) {
    case SpecialChar::ParagraphMark: return 13;
    case SpecialChar::ColumnBreak: return 14;
    case SpecialChar::LineBreak: return 11;
    case SpecialChar::PageBreak: return 12;
    case SpecialChar::Tab: return 9;
    case SpecialChar::NonBreakingSpace: return 160;
    case SpecialChar::NonBreakingHyphen: return 30;
    case SpecialChar::OptionalHyphen: return 31;
    default: return 0;
  }
}

int32_t TableLevelOfPar(const TPar& par) {
  const int32_t level = GetParFormatField(par.Format, TParProp::TableLevel);
  return level == kUndefined32 ? 0 : level;
}

// A hanging list label needs a stop at the text's indent; readers that do not supply it
// themselves get one of the list-tab kind.
TParFormat WithWordListTab(const TParFormat& format) {
  const int32_t first = GetParFormatField(format, TParProp::FirstIndent);
  const int32_t left = GetParFormatField(format, TParProp::LeftIndent);
  const int32_t list = GetParFormatField(format, TParProp::List);
  TTabManager* tabs = GetTabManager();
  if (!tabs || list <= 0 || list == kUndefined32 || first == kUndefined32 || first >= 0 || left == kUndefined32 || left <= 0)
    return format;
  const TTabTable* own = tabs->TableAt(GetParFormatField(format, TParProp::TabTable));
  TTabTable stops = own ? *own : TTabTable{};
  if (HasTabStop(stops, left) || stops.size() >= kMaxTabStops) return format;
  AddTabStopParts(stops, left, kWordListTabKind, 0);
  SortTabStops(stops);
  TParFormat withTab = format;
  SetParFormatField(withTab, TParProp::TabTable, tabs->InternTable(stops));
  return withTab;
}

Bytes SpecSprm(bool vanish) {
  Bytes sprm;
  AppendWordU16(sprm, vanish ? 0x0802 : 0x0855);
  AppendWordU8(sprm, 1);
  return sprm;
}

}  // namespace

TWordBinaryWriter::TWordBinaryWriter(TSaveContext& context) : Context(context), Doc(context.Doc) {
  Sprms.FontNumber = [this](int32_t handle) { return FontNumber(handle); };
  Sprms.StyleIstd = [this](int32_t index) { return StyleIstd(index); };
  Sprms.ListNumber = [this](int32_t handle) { return ListNumber(handle); };
}

void TWordBinaryWriter::SetPair(int pair, uint32_t fc, uint32_t lcb) {
  StoreWordU32(Fib, kWordPairsAt + static_cast<size_t>(pair) * 8, fc);
  StoreWordU32(Fib, kWordPairsAt + static_cast<size_t>(pair) * 8 + 4, lcb);
}

uint32_t TWordBinaryWriter::U32OfFib(size_t at) const {
  return ReadLe32(reinterpret_cast<const uint8_t*>(Fib.data()) + at);
}

std::vector<int32_t> TWordBinaryWriter::WrittenParagraphs() const {
  std::vector<int32_t> pars;
  for (int32_t i = Context.Options.Range.Start.Par; i <= Context.Options.Range.End.Par; ++i) pars.push_back(i);
  for (const TStory story : {TStory::Footnotes, TStory::Endnotes, TStory::HeadersFooters})
    for (int32_t i = Doc.GetStoryStart(story); i <= Doc.GetStoryEnd(story); ++i) pars.push_back(i);
  return pars;
}

void TWordBinaryWriter::AppendTablePair(int pair, const Bytes& bytes) {
  if (bytes.empty()) return;
  SetPair(pair, static_cast<uint32_t>(Table.size()), static_cast<uint32_t>(bytes.size()));
  Table += bytes;
}

bool TWordBinaryWriter::IsHeadingStyle(int32_t styleIndex) const {
  const TStyle* style = Doc.Styles.At(styleIndex);
  return style && style->IsHeading();
}

void TWordBinaryWriter::StyleFormats(int32_t styleIndex, TCharFormat& chars, TParFormat& par) const {
  chars = DefaultCharFormat();
  par = DefaultParFormat();
  if (const TStyle* style = Doc.Styles.At(styleIndex)) ResolveStyleFormats(*style, &chars, &par, 0);
}

// 8-bit text halves the stream whenever every character has a Windows-1252 byte. Fonts of
// other character sets would have their 8-bit text read in their own code page, so text
// beyond ASCII in such a document is stored as UTF-16.
void TWordBinaryWriter::DecideTextEncoding() {
  bool beyondAscii = false;
  const auto check = [&](char16_t c) {
    if (c >= 0x80) beyondAscii = true;
    if (AnsiByteOf(c) < 0) Unicode = true;
  };
  for (const int32_t i : WrittenParagraphs()) {
    if (Unicode) break;
    const TPar& par = Doc.Paragraph(i);
    ForEachTextItem(
        par.Text.Data(), par.Text.Size(),
        [&](size_t offset, size_t units, int32_t) {
          for (size_t u = 0; u < units; ++u) check(ReadUnitAt(par.Text.Data(), offset + 2 * u));
          return !Unicode;
        },
        [&](size_t, const TTag& tag, int32_t) {
          if (tag.Kind == static_cast<uint8_t>(TTagKind::RangeBegin))
            if (const TField* field = Doc.RangeObjectOf(tag.Value); field && field->Kind == TRangeKind::Field)
              for (const char16_t c : field->Code) {
                check(c);
                if (c >= 0x100) Unicode = true;
              }
          return !Unicode;
        });
  }
  if (Unicode || !beyondAscii) return;
  for (const int32_t handle : FontOrder)
    if (const TRegFont* font = GetFontManager() ? GetFontManager()->Font(handle) : nullptr)
      if (font->CharSet > 2) Unicode = true;
}

void TWordBinaryWriter::WriteChar(char16_t c) {
  if (Unicode) {
    AppendWordU16(Word, c);
    FcMac += 2;
  } else {
    const int b = AnsiByteOf(c);
    AppendWordU8(Word, static_cast<uint32_t>(b < 0 ? '?' : b));
    FcMac += 1;
  }
}

// The CHPX of a run: what its format says beyond its paragraph style. A run without a face
// of its own draws with the engine's default face, which the file must name when the style
// brings another.
Bytes TWordBinaryWriter::RunSprms(const TCharFormat& format) const {
  TCharFormat reduced = format;
  if (reduced[TCharProp::Font] == kNoFont && GetFontManager())
    reduced[TCharProp::Font] = GetFontManager()->FontOrDefault(kNoFont).Handle;
  UndefineEqualCharProps(reduced, StyleChars);
  reduced[TCharProp::CharStyle] = kUndefined32;
  Bytes chpx;
  EncodeCharFormat(Sprms, reduced, chpx);
  return chpx;
}

void TWordBinaryWriter::FlushCharRun() {
  if (FcMac <= RunStart) return;
  ChpxPages.AddRun(RunStart, FcMac, RunSprms(RunFormat));
  RunStart = FcMac;
}

void TWordBinaryWriter::UseFormat(const TCharFormat& format) {
  if (CharFormatsEqual(format, RunFormat)) return;
  FlushCharRun();
  RunFormat = format;
}

// Field characters and other marks form runs of their own that carry their extra sprms.
void TWordBinaryWriter::WriteSpecialRun(char16_t c, const Bytes& extraSprms) {
  UseFormat(Current);
  FlushCharRun();
  WriteChar(c);
  Bytes chpx = RunSprms(RunFormat) + extraSprms;
  ChpxPages.AddRun(RunStart, FcMac, chpx);
  RunStart = FcMac;
}

void TWordBinaryWriter::OnRangeBegin(int32_t handle) {
  const TField* field = Doc.RangeObjectOf(handle);
  if (!field) return;
  if (field->Kind == TRangeKind::NoteReference || field->Kind == TRangeKind::NoteOwnMark) {
    const TField* container = field->Kind == TRangeKind::NoteReference ? field->Linked() : nullptr;
    const bool endnote = field->Kind == TRangeKind::NoteReference
                             ? container && container->NoteKind == kEndnote
                             : Story == static_cast<int>(TStory::Endnotes);
    InNoteMark = endnote ? 2 : 1;
    if (Story == static_cast<int>(TStory::Main) && container)
      NoteRefs[endnote ? 1 : 0].push_back({StoryCp(), container, (field->Flags & FieldFlag::AutoNumbered) != 0});
    return;
  }
  if (field->Kind == TRangeKind::ShapeAnchor) {
    WriteShapeAnchor(field->Shape);
    return;
  }
  if (field->Kind == TRangeKind::Bookmark) {
    // Bookmarks of the main text only: the tables name main-text positions.
    if ((field->Flags & FieldFlag::InternalBookmark) || Story != static_cast<int>(TStory::Main)) return;
    OpenBookmarks[handle] = Bookmarks.size();
    Bookmarks.push_back({field->Code, Cp(), 0, false});
    return;
  }
  if (field->Kind != TRangeKind::Field) return;
  const bool indexEntry = field->Type == kWordXeFieldType;
  if (!indexEntry) StoryFields[static_cast<size_t>(Story)].push_back({StoryCp(), 0x13, field->Type});
  WriteSpecialRun(19, SpecSprm(false) + (indexEntry ? SpecSprm(true) : Bytes()));
  // The code between blanks; an index entry's code is hidden with its marks.
  const TCharFormat saved = Current;
  UseFormat(Current);
  if (indexEntry) {
    FlushCharRun();
    const uint32_t codeStart = FcMac;
    for (const char16_t c : u" " + field->Code + u" ") WriteChar(SafeLiteral(c));
    ChpxPages.AddRun(codeStart, FcMac, RunSprms(RunFormat) + SpecSprm(true));
    RunStart = FcMac;
    WriteSpecialRun(21, SpecSprm(false) + SpecSprm(true));
    return;
  }
  for (const char16_t c : u" " + field->Code + u" ") WriteChar(SafeLiteral(c));
  Current = saved;
  StoryFields[static_cast<size_t>(Story)].push_back({StoryCp(), 0x14, 0xFF});
  WriteSpecialRun(20, SpecSprm(false));
  OpenFields[handle] = true;
}

void TWordBinaryWriter::OnRangeEnd(int32_t handle) {
  if (const TField* field = Doc.RangeObjectOf(handle);
      field && (field->Kind == TRangeKind::NoteReference || field->Kind == TRangeKind::NoteOwnMark)) {
    InNoteMark = 0;
    return;
  }
  if (const auto open = OpenBookmarks.find(handle); open != OpenBookmarks.end()) {
    Bookmarks[open->second].End = Cp();
    Bookmarks[open->second].Ended = true;
    OpenBookmarks.erase(open);
    return;
  }
  if (const auto field = OpenFields.find(handle); field != OpenFields.end()) {
    StoryFields[static_cast<size_t>(Story)].push_back({StoryCp(), 0x15, 0x80});
    WriteSpecialRun(21, SpecSprm(false));
    OpenFields.erase(field);
  }
}

void TWordBinaryWriter::EndParagraph(const TPar& par, const Bytes& rowSprms, uint32_t markEnd) {
  FlushCharRun();
  TParFormat own = par.Format;
  // The letters of a drop cap went first as a paragraph of their own, which took the page break.
  if (DropCapEnded) SetParFormatField(own, TParProp::PageBreakBefore, 0);
  TParFormat format = WithWordListTab(own);
  UndefineEqualParProps(format, StylePar);
  SetParFormatFieldUndefined(format, static_cast<int>(TParProp::Style));
  // The list level's own paragraph properties come between the style and the paragraph, so
  // the paragraph repeats its values of them.
  const int32_t list = GetParFormatField(own, TParProp::List);
  if (ListNumber(list) != 0) {
    const int32_t level = std::clamp(GetParFormatField(own, TParProp::ListLevel), 0, kListLevelCount - 1);
    const TAutoList* definition = Doc.List(list);
    const TParFormat& levelFormat = definition->Levels[static_cast<size_t>(definition->IsSingleLevel() ? 0 : level)].LevelFormat;
    for (int p = 0; p < kParPropCount; ++p)
      if (!IsParFormatFieldUndefined(levelFormat, p) && p != static_cast<int>(TParProp::Style))
        CopyParFormatField(format, p, WithWordListTab(own));
    SetParFormatField(format, TParProp::List, list);
    SetParFormatField(format, TParProp::ListLevel, level);
  } else {
    SetParFormatFieldUndefined(format, static_cast<int>(TParProp::List));
    SetParFormatFieldUndefined(format, static_cast<int>(TParProp::ListLevel));
  }
  if (!HasTables) SetParFormatFieldUndefined(format, static_cast<int>(TParProp::TableLevel));
  Bytes sprms;
  EncodeParFormat(Sprms, format, GetParFormatField(StylePar, TParProp::TabTable), IsHeadingStyle(ParStyle), sprms);
  sprms += rowSprms;
  const Bytes papx = ParagraphPapx(sprms);
  if (markEnd != 0 && markEnd < FcMac) {
    // Field ends written after the text's last mark: the paragraph's entry stops at its
    // mark, and one more mark with the same properties closes the text after them.
    PapxPages.AddRun(ParStart, markEnd, papx);
    ParStart = markEnd;
    UseFormat(MarkFormat);
    WriteChar(13);
    FlushCharRun();
  }
  PapxPages.AddRun(ParStart, FcMac, papx);
  ParStart = FcMac;
  DropCapEnded = false;
}

Bytes TWordBinaryWriter::ParagraphPapx(const Bytes& sprms) {
  Bytes papx;
  AppendWordU16(papx, StyleIstd(ParStyle));
  if (sprms.size() > kWordMaxInlinePapx) {
    // The list goes to "Data" (its length, then the sprms) and the entry points to it.
    const auto at = static_cast<uint32_t>(DataStream.size());
    AppendWordU16(DataStream, static_cast<uint32_t>(sprms.size()));
    DataStream += sprms;
    AppendWordU16(papx, 0x6646);
    AppendWordU32(papx, at);
  } else {
    papx += sprms;
  }
  return papx;
}

void TWordBinaryWriter::WriteParagraph(int32_t index, bool lastWritten) {
  const TPar& par = Doc.Paragraph(index);
  // The written range may start or end inside a paragraph of the main text: characters
  // outside it are passed over, their formatting still followed.
  const TDocRange& range = Context.Options.Range;
  const bool main = Story == static_cast<int>(TStory::Main);
  const int32_t from = main && index == range.Start.Par ? std::max(range.Start.Offset, 0) : 0;
  const int32_t to = main && index == range.End.Par ? std::clamp(range.End.Offset, from, par.Length) : par.Length;
  const auto inside = [&](int32_t position) { return position >= from && position < to; };
  ParStart = FcMac;
  const int32_t style = GetParFormatField(par.Format, TParProp::Style);
  ParStyle = style == kUndefined32 || !Doc.Styles.At(style) ? 0 : style;
  StyleFormats(ParStyle, StyleChars, StylePar);
  Current = DefaultCharFormat();
  bool ended = false;
  uint32_t markEnd = 0;
  Bytes rowSprms;
  const bool nested = HasTables && TableLevelOfPar(par) > 1;
  const uint8_t* data = par.Text.Data();
  if (main && from == 0) AddCollapsedHeadingBookmark(par);
  const TField* dropCap = main && from == 0 ? LeadingDropCapField(Doc, par) : nullptr;
  const auto endWith = [&](char16_t c) {
    if (lastWritten && main) WritePictureBullets();
    if (lastWritten && Story == static_cast<int>(TStory::Main)) LastMarkCp = StoryCp();
    UseFormat(Current);
    MarkFormat = Current;
    WriteChar(c);
    markEnd = FcMac;
    ended = true;
  };
  ForEachTextItem(
      data, par.Text.Size(),
      [&](size_t offset, size_t units, int32_t position) {
        if (ended) return true;
        UseFormat(Current);
        for (size_t u = 0; u < units; ++u)
          if (inside(position + static_cast<int32_t>(u))) WriteChar(SafeLiteral(ReadUnitAt(data, offset + 2 * u)));
        return true;
      },
      [&](size_t, const TTag& tag, int32_t position) {
        // After the paragraph's end only the bounds of range objects still count.
        if (ended && !IsRangeTag(tag.Kind)) return true;
        if (IsPropertyTag(tag.Kind)) {
          Current[tag.Kind] = tag.Value;
          return true;
        }
        // Objects outside the range are left out; bounds before it take its start, those
        // after it are closed at the end of the text.
        if ((IsObjectTag(tag.Kind) && !inside(position)) || (IsRangeTag(tag.Kind) && position > to)) return true;
        switch (static_cast<TTagKind>(tag.Kind)) {
          case TTagKind::Special:
            // The layout keeps a tab's stop kind and leader in the value's high byte.
            if (ObjectTagChar(tag) == SpecialChar::ParagraphMark) {
              endWith(13);
            } else if (ObjectTagChar(tag) == SpecialChar::AutoNoteNumber) {
              // A numbered note mark, in the reference or at the start of the note's text:
              // character 2 in the note-reference character style.
              const int noteKind = InNoteMark != 0                             ? InNoteMark
                                   : Story == static_cast<int>(TStory::Footnotes) ? 1
                                   : Story == static_cast<int>(TStory::Endnotes)  ? 2
                                                                                  : 0;
              if (noteKind != 0) {
                Bytes sprms = SpecSprm(false);
                AppendWordU16(sprms, 0x4A30);
                AppendWordU16(sprms, noteKind == 2 ? 12 : 11);
                WriteSpecialRun(2, sprms);
              }
            } else if (const char16_t c = WordCharOfSpecial(ObjectTagChar(tag)); c != 0) {
              UseFormat(Current);
              WriteChar(c);
            }
            break;
          case TTagKind::SectionBreak:
            endWith(lastWritten ? 13 : 12);
            if (const TSection* section = Doc.SectionOf(tag.Value)) {
              Sections.push_back(section);
              SectionEnds.push_back(Cp());
            }
            break;
          // A nested table's cells and rows end with paragraph marks that its properties
          // make cell and row ends; the cell mark character belongs to the outer table.
          case TTagKind::CellEnd:
            endWith(nested ? 13 : 7);
            if (nested) EncodeNestedCellEnd(rowSprms);
            break;
          case TTagKind::RowEnd:
            endWith(nested ? 13 : 7);
            if (const TTableRow* row = Doc.TableRowOf(tag.Value); row && HasTables)
              EncodeTableRow(row->Format, row->Format.Count(), true, nested ? TWordRowDepth::Nested : TWordRowDepth::Outer,
                             rowSprms);
            break;
          case TTagKind::RangeBegin: OnRangeBegin(tag.Value); break;
          case TTagKind::RangeEnd:
            if (dropCap && tag.Value == Doc.HandleOf(dropCap) && !ended) {
              EndDropCapParagraph(par, *dropCap->DropCap);
              dropCap = nullptr;
              break;
            }
            OnRangeEnd(tag.Value);
            break;
          case TTagKind::InlineObject: WriteInlinePicture(tag.Value); break;
          default: break;  // floating shapes are not written yet
        }
        return true;
      });
  if (!ended) endWith(13);
  // Only the last written paragraph can hold field ends after its mark.
  EndParagraph(par, rowSprms, lastWritten && main ? markEnd : 0);
}

void TWordBinaryWriter::WriteMainText() {
  const TDocRange& range = Context.Options.Range;
  for (int32_t i = range.Start.Par; i <= range.End.Par; ++i) HasTables = HasTables || TableLevelOfPar(Doc.Paragraph(i)) > 0;
  Sprms.DocumentHasTables = HasTables;
  RunFormat = DefaultCharFormat();
  for (int32_t i = range.Start.Par; i <= range.End.Par; ++i) {
    WriteParagraph(i, i == range.End.Par);
    ++Context.Out.ProgressCount;
    Context.Out.ReportWriteProgress();
  }
  // Range objects still open at the end of the written text end there.
  for (auto& [handle, index] : OpenBookmarks) {
    Bookmarks[index].End = Cp();
    Bookmarks[index].Ended = true;
  }
  OpenBookmarks.clear();
  AddStateBookmarks();
  // The last section ends with the text.
  if (SectionEnds.empty() || SectionEnds.back() != Cp()) {
    const TSection* last = Doc.GetSectionOfParagraph(range.End.Par);
    if (last) {
      Sections.push_back(last);
      SectionEnds.push_back(Cp());
    }
  }
}

// The character runs, the paragraph runs and the single LVC page, each series from a multiple
// of 512 in "WordDocument", with their bin tables in "1Table".
void TWordBinaryWriter::WritePages() {
  const auto writeSeries = [&](std::vector<Bytes> pages, int pair, size_t countAt) {
    Word.resize((Word.size() + kWordFkpPageSize - 1) / kWordFkpPageSize * kWordFkpPageSize, '\0');
    const auto first = static_cast<uint32_t>(Word.size());
    for (const Bytes& page : pages) Word += page;
    AppendTablePair(pair, TWordFkpPages::BinTable(pages, first));
    StoreWordU32(Fib, countAt, static_cast<uint32_t>(pages.size()));
  };
  writeSeries(ChpxPages.Finish(), WordFib::PlcfBteChpx, WordFib::kCpnBteChp);
  writeSeries(PapxPages.Finish(), WordFib::PlcfBtePapx, WordFib::kCpnBtePap);
  Bytes lvc(kWordFkpPageSize, '\0');
  StoreWordU32(lvc, 0, kWordFibSize);
  StoreWordU32(lvc, 4, FcMac);
  lvc[8] = static_cast<char>(0xFE);
  lvc[508] = 2;
  lvc[509] = 1;
  lvc[510] = 1;
  lvc[511] = 1;
  writeSeries({lvc}, WordFib::PlcfBteLvc, WordFib::kCpnBteLvc);
}

// The whole text is one piece: its CPs and one descriptor whose file position marks 8-bit
// text by doubling it and setting the compressed flag.
void TWordBinaryWriter::WritePieceTable() {
  Bytes clx;
  AppendWordU8(clx, 2);
  AppendWordU32(clx, 12 * 2 - 8);
  AppendWordU32(clx, 0);
  AppendWordU32(clx, Cp());
  AppendWordU16(clx, 0);
  AppendWordU32(clx, Unicode ? static_cast<uint32_t>(kWordFibSize) : (kWordFibSize * 2) | kWordCompressedFc);
  AppendWordU16(clx, 0);
  AppendTablePair(WordFib::Clx, clx);
}

Bytes TWordBinaryWriter::Write() {
  CollectLists();
  AssignFontNumbers();
  AssignStyleIndexes();
  DecideTextEncoding();
  StoreWordU16(Fib, 0, kWordIdent);
  StoreWordU16(Fib, 2, kWordNFib);
  StoreWordU16(Fib, 6, kWordLid);
  StoreWordU16(Fib, WordFib::kFlags, kWordFibFlags);
  StoreWordU16(Fib, 12, kWordNFibBack);
  StoreWordU16(Fib, 32, kWordCsw);
  StoreWordU16(Fib, 62, kWordCslw);
  StoreWordU16(Fib, 152, kWordCbRgFcLcb);
  for (const auto& [i, b] : {std::pair{0, 0x02}, std::pair{1, 0x00}, std::pair{2, 0xD9}, std::pair{3, 0x00}})
    Fib[1018 + static_cast<size_t>(i)] = static_cast<char>(b);
  StoreWordU16(Fib, kWordCswNewAt, 2);
  StoreWordU16(Fib, kWordCswNewAt + 2, kWordNFibNew);

  WriteStyleSheet();
  Word.assign(kWordFibSize, '\0');
  WriteMainText();
  const uint32_t ccpText = Cp();
  StoreWordU32(Fib, WordFib::kCcpText, ccpText);
  WriteNoteStory(false);
  WriteHeaderFooterStory();
  WriteNoteStory(true);
  // After other stories one more paragraph mark closes the text.
  if (Cp() != ccpText) WriteExtraMark(Doc.Paragraph(Context.Options.Range.End.Par));
  StoreWordU32(Fib, WordFib::kFcMin, kWordFibSize);
  StoreWordU32(Fib, WordFib::kFcMac, FcMac);
  WritePages();
  WriteDrawingContainer();
  WriteHeaderFooterTable();
  WriteSectionTable();
  WriteNoteTables();
  WriteBookmarkTables();
  WriteFieldTables();
  WriteListTables();
  WritePieceTable();
  WriteFontTable();
  CountStatistics();
  WriteDop();
  WriteAssociatedStrings();
  StoreWordU32(Fib, WordFib::kCbMac, static_cast<uint32_t>(Word.size()));
  std::copy(Fib.begin(), Fib.end(), Word.begin());

  TCompoundFileWriter storage;
  storage.SetStream("WordDocument", std::move(Word));
  storage.SetStream("1Table", std::move(Table));
  if (!DataStream.empty()) storage.SetStream("Data", std::move(DataStream));
  WritePropertySets(storage);
  return storage.Build();
}

uint8_t WriteWordBinary(TSaveContext& context) {
  const TDocRange& range = context.Options.Range;
  if (range.Start.Par < 0 || range.End.Par >= context.Doc.ParagraphCount() || range.Start.Par > range.End.Par) return 2;
  Bytes file;
  try {
    TWordBinaryWriter writer(context);
    file = writer.Write();
  } catch (const std::bad_alloc&) {
    return 2;
  }
  context.Out.WriteOutputBytes(file.data(), file.size());
  return context.Out.Failed() ? 2 : 0;
}

void RegisterWordBinaryWriter() { RegisterFormatWriter(TWriterKind::WordBinary, WriteWordBinary); }

}  // namespace qlx

// The table-stream structures of the Word binary writer: font and style numbering, the style
// sheet, the section table with its SEPX lists, bookmarks, field tables, the font table, the
// document properties (DOP), the associated strings and the summary property sets.
#include "engine/model/formats/AutoList.h"
#include "engine/model/document/Doc.h"
#include "engine/model/fonts/FontRegistry.h"
#include "engine/model/sections/Section.h"
#include "engine/model/formats/Style.h"
#include "engine/model/paragraphs/TaggedText.h"
#include "engine/operations/statistics/EditingTime.h"
#include "engine/writers/wordbinary/CompoundFileWriter.h"
#include "engine/readers/wordbinary/WordBinaryFormat.h"
#include "engine/writers/rtf/RtfWriter.h"
#include "engine/writers/saving/SaveDispatcher.h"
#include "engine/writers/wordbinary/WordBinaryWriterState.h"
#include "foundation/text/DateTimeFormatting.h"
#include "foundation/startup/GlobalManagers.h"
#include "foundation/settings/OptionRecords.h"
#include "foundation/text/TabTables.h"
#include "platform/Unicode.h"

#include <algorithm>
#include <set>

namespace qlx {

namespace {

// Document styles without a reserved number count up from here. WriteStyleSheet also uses it as
// the smallest table size, so indexes 0 to 14 have an entry even in a document with few styles.
constexpr uint16_t kFirstUserIstd = 15;
// Twelve one-bits, the width of the style fields that are shifted left by four in a style record.
// It stands for "no style", and AssignStyleIndexes also uses it as a temporary mark for styles
// still waiting for a number.
constexpr uint16_t kNoIstd = 0x0FFF;
constexpr uint16_t kUserSti = 0x0FFE;
constexpr int32_t kLastBuiltInSti = 90;
// The five 16-bit words that header() writes before the name. The style sheet's own header
// declares this size, so the two must change together.
constexpr size_t kStdBaseSize = 10;
constexpr size_t kDopSize = 500;
constexpr size_t kMaxBookmarkName = 255;
constexpr size_t kMaxAssocString = 256;
constexpr uint32_t kPropertyCodePage = 1;
constexpr uint16_t kUtf8CodePage = 65001;
constexpr uint32_t kVtI2 = 2, kVtI4 = 3, kVtLpstr = 30, kVtFiletime = 64;
// A duration as a FILETIME counts hundreds of nanoseconds.
constexpr uint64_t kFiletimeUnitsPerMinute = 600000000;
// "Save cursor &position to document files".
constexpr uint32_t kSaveCaretFlag = 0x8;
constexpr const char* kApplicationName = "Quillora Word Processor 1.0";

// The three character styles every file declares, at fixed file indexes.
struct TFixedCharStyle {
  uint16_t Istd;
  uint16_t Sti;
  const char16_t* Name;
  // When set, the style gets a three-byte character property list that turns superscript on.
  // Otherwise its list is empty, but it is still written, because the record announces one list.
  bool Superscript;
};
constexpr TFixedCharStyle kFixedCharStyles[] = {{10, 65, u"Default Paragraph Font", false},
                                                {11, 38, u"footnote reference", true},
                                                {12, 42, u"endnote reference", true}};

void AppendUtf16(Bytes& out, StringView text) {
  for (const char16_t c : text) AppendWordU16(out, c);
}

// A 16-bit count of UTF-16 units and the units.
void AppendCountedUtf16(Bytes& out, StringView text, size_t limit) {
  // The count is taken from the cut text, so the number written and the units that follow agree
  // even when the limit shortens the string.
  const StringView cut = text.substr(0, std::min(text.size(), limit));
  AppendWordU16(out, static_cast<uint32_t>(cut.size()));
  AppendUtf16(out, cut);
}

// The parity is that of the bytes added since from, not of the whole buffer, so a structure can be
// aligned relative to its own start.
void PadToEven(Bytes& out, size_t from) {
  if ((out.size() - from) % 2 != 0) out.push_back('\0');
}

// Packs a date serial into 32 bits: minute from bit 0, hour from bit 6, day from bit 11, month
// from bit 16 and years since 1900 from bit 20. A time of 09:30 fills the low bits with 9 * 64 +
// 30 = 606. Zero means no date.
uint32_t DttmOf(double serial) {
  if (serial == 0) return 0;
  const std::optional<TLocalDateTime> when = DateTimeFromSerial(serial);
  // The year has nine bits, so 511 years after 1900 is the last that fits. A later year would run
  // into the bits above it, so it is written as no date.
  if (!when || when->Year < 1900 || when->Year > 1900 + 511) return 0;
  return static_cast<uint32_t>(when->Minute) | static_cast<uint32_t>(when->Hour) << 6 |
         static_cast<uint32_t>(when->Day) << 11 | static_cast<uint32_t>(when->Month) << 16 |
         static_cast<uint32_t>(when->Year - 1900) << 20;
}

// Kinds not named here get 2, the code that SectionSprms leaves out of the list.
uint16_t BreakCodeOf(int32_t breakKind) {
  switch (breakKind) {
    case SectionBreak::Continuous: return 0;
    case SectionBreak::EvenPage: return 3;
    case SectionBreak::OddPage: return 4;
    default: return 2;
  }
}

// The width must be the operand size that belongs to the code. The list carries no separators, so
// a wrong width would make a reader take the following bytes for the wrong sprm.
void SepxSprm(Bytes& out, uint16_t code, int32_t value, int bytes) {
  AppendWordU16(out, code);
  if (bytes == 1) AppendWordU8(out, static_cast<uint32_t>(value));
  else AppendWordU16(out, static_cast<uint32_t>(value));
}

// One property set stream with one section: the code page and the given properties.
class TPropertySetBuilder {
 public:
  void Text(uint32_t id, const String& text) {
    // An empty text adds no entry at all, so the property is absent from the stream and is not
    // counted in Build.
    if (text.empty()) return;
    const std::string utf8 = platform::Utf16ToUtf8(text);
    Bytes value;
    AppendWordU32(value, kVtLpstr);
    // The length counts UTF-8 bytes and the closing zero, not characters: "Title" gives 6. The
    // padding that Build adds is not part of it.
    AppendWordU32(value, static_cast<uint32_t>(utf8.size() + 1));
    value += utf8;
    value.push_back('\0');
    Add(id, std::move(value));
  }
  void Number(uint32_t id, int32_t n) {
    Bytes value;
    AppendWordU32(value, kVtI4);
    AppendWordU32(value, static_cast<uint32_t>(n));
    Add(id, std::move(value));
  }
  // The 64-bit value goes out low half first. Ten minutes are 6000000000 units, written as
  // 1705032704 and then 1.
  void Duration(uint32_t id, uint64_t units) {
    Bytes value;
    AppendWordU32(value, kVtFiletime);
    AppendWordU32(value, static_cast<uint32_t>(units));
    AppendWordU32(value, static_cast<uint32_t>(units >> 32));
    Add(id, std::move(value));
  }
  Bytes Build(const uint8_t (&formatId)[16]) const {
    Bytes section;
    const size_t count = Values.size() + 1;
    // Offsets count from the start of the section: 8 bytes for size and count, then 8 per index
    // entry. With one property besides the code page, count is 2 and the values start at 24. The
    // code page value takes 8 bytes, so the next one is at 32.
    size_t at = 8 + count * 8;
    Bytes index, values;
    Bytes codePage;
    AppendWordU32(codePage, kVtI2);
    AppendWordU16(codePage, kUtf8CodePage);
    // Fills the two-byte code page value up to a multiple of four.
    AppendWordU16(codePage, 0);
    const auto addEntry = [&](uint32_t id, const Bytes& value) {
      AppendWordU32(index, id);
      // The offset is taken before the value is appended. Since each value is padded to four bytes
      // afterwards, the next offset is aligned too.
      AppendWordU32(index, static_cast<uint32_t>(at + values.size()));
      values += value;
      while (values.size() % 4 != 0) values.push_back('\0');
    };
    // The code page tells a reader how to decode the strings, which Text stores as UTF-8. It is
    // the extra one in count.
    addEntry(kPropertyCodePage, codePage);
    for (const auto& [id, value] : Values) addEntry(id, value);
    // The section size includes its own eight-byte head. The index is complete at this point, so
    // its length equals the count * 8 assumed for the offsets.
    AppendWordU32(section, static_cast<uint32_t>(8 + index.size() + values.size()));
    AppendWordU32(section, static_cast<uint32_t>(count));
    section += index;
    section += values;
    Bytes stream;
    // The byte-order mark of a property set stream.
    AppendWordU16(stream, 0xFFFE);
    AppendWordU16(stream, 0);
    AppendWordU32(stream, 0x00020006);  // the system that wrote it
    stream.append(16, '\0');
    AppendWordU32(stream, 1);
    stream.append(reinterpret_cast<const char*>(formatId), 16);
    // The offset of the section from the start of the stream: 2 + 2 + 4 + 16 + 4 + 16 + 4 bytes
    // come before it. Adding a field to this head means changing the number.
    AppendWordU32(stream, 48);
    return stream + section;
  }

 private:
  void Add(uint32_t id, Bytes value) { Values.emplace_back(id, std::move(value)); }
  std::vector<std::pair<uint32_t, Bytes>> Values;
};

constexpr uint8_t kSummaryFormatId[16] = {0xE0, 0x85, 0x9F, 0xF2, 0xF9, 0x4F, 0x68, 0x10,
                                          0xAB, 0x91, 0x08, 0x00, 0x2B, 0x27, 0xB3, 0xD9};
constexpr uint8_t kDocSummaryFormatId[16] = {0x02, 0xD5, 0xCD, 0xD5, 0x9C, 0x2E, 0x1B, 0x10,
                                             0x93, 0x97, 0x08, 0x00, 0x2B, 0x2C, 0xF9, 0xAE};

}  // namespace

// Times New Roman and Symbol come first whatever the text uses; then every font the text or
// the styles use, in the registry's order.
void TWordBinaryWriter::AssignFontNumbers() {
  // CollectLists must have run, because the number fonts of the lists are read from Lists.
  // Everything that writes a font number depends on FontOrder being final after this, as the
  // position in it is the number in the file.
  TFontManager* fonts = GetFontManager();
  const int32_t times = fonts ? fonts->TimesNewRomanFont() : kNoFont;
  const int32_t symbol = fonts ? fonts->SymbolFont() : kNoFont;
  // The two fixed places are filled even without a font manager, when both hold kNoFont.
  // WriteFontTable then supplies their names itself.
  FontOrder = {times, symbol};
  std::set<int32_t> used;
  // Undefined handles and handles the manager does not know are dropped, so the fonts collected
  // here can be looked up again when the table is written.
  const auto use = [&](int32_t handle) {
    if (handle != kNoFont && handle != kUndefined32 && fonts && fonts->Font(handle)) used.insert(handle);
  };
  use(DefaultCharFormat()[TCharProp::Font]);
  for (const int32_t handle : Lists) {
    const TAutoList& list = *Doc.List(handle);
    for (int level = 0; level < list.LevelsInUse(); ++level) use(list.Levels[static_cast<size_t>(level)].NumberFormat[TCharProp::Font]);
  }
  if (fonts) use(fonts->FontOrDefault(kNoFont).Handle);
  for (int32_t i = 0; i < Doc.Styles.Count(); ++i) {
    // The style is resolved on top of the default format, so a font it takes over from elsewhere
    // is counted as well as one it sets itself.
    TCharFormat chars = DefaultCharFormat();
    ResolveStyleFormats(Doc.Styles[i], &chars, nullptr, 0);
    use(chars[TCharProp::Font]);
  }
  for (const int32_t i : WrittenParagraphs()) {
    const TPar& par = Doc.Paragraph(i);
    ForEachTextItem(
        par.Text.Data(), par.Text.Size(), [](size_t, size_t, int32_t) { return true; },
        [&](size_t, const TTag& tag, int32_t) {
          // A font change inside a paragraph is a tag in its text, so the tags have to be walked
          // as well as the styles.
          if (tag.Kind == static_cast<uint8_t>(TCharProp::Font)) use(tag.Value);
          return true;
        });
  }
  for (const int32_t handle : used)
    if (handle != times && handle != symbol) FontOrder.push_back(handle);
  // emplace keeps the first number for a repeated handle. If both fixed places hold the same
  // handle, it maps to 0.
  for (size_t i = 0; i < FontOrder.size(); ++i) FontNumbers.emplace(FontOrder[i], static_cast<uint16_t>(i));
}

// An unknown handle falls back to 0, the Times New Roman entry, so the result is an existing place
// in the font table.
uint16_t TWordBinaryWriter::FontNumber(int32_t handle) const {
  const auto it = FontNumbers.find(handle);
  return it == FontNumbers.end() ? 0 : it->second;
}

// Normal and the headings keep their built-in numbers; 10-12 hold the fixed character styles;
// every other style counts on from 15.
void TWordBinaryWriter::AssignStyleIndexes() {
  // The fixed character styles reserve their places first, so no document style can be given 10,
  // 11 or 12.
  std::set<uint16_t> taken = {10, 11, 12};
  Istds.assign(static_cast<size_t>(Doc.Styles.Count()), 0);
  for (int32_t i = 0; i < Doc.Styles.Count(); ++i) {
    const int32_t id = Doc.Styles[i].StyleId;
    // The first style with an id from 0 to 9 gets that number; a second one with the same id fails
    // the insert and is numbered with the rest. Two styles with id 1 therefore become 1 and, if
    // nothing else is waiting, 15.
    if (id >= 0 && id <= 9 && taken.insert(static_cast<uint16_t>(id)).second) Istds[static_cast<size_t>(i)] = static_cast<uint16_t>(id);
    else Istds[static_cast<size_t>(i)] = kNoIstd;
  }
  // Numbers are handed out in a second pass, in the order of the document's style list, once the
  // built-in ones are settled.
  uint16_t next = kFirstUserIstd;
  for (uint16_t& istd : Istds) {
    if (istd != kNoIstd) continue;
    while (taken.count(next)) ++next;
    istd = next;
    taken.insert(next);
  }
  // WriteStyleSheet takes the size of its table from this maximum.
  for (const uint16_t istd : Istds) HighestIstd = std::max(HighestIstd, istd);
}

// An index outside the list gives 0. AssignStyleIndexes must have run first, otherwise every style
// would come out as 0.
uint16_t TWordBinaryWriter::StyleIstd(int32_t styleIndex) const {
  if (styleIndex < 0 || static_cast<size_t>(styleIndex) >= Istds.size()) return 0;
  return Istds[static_cast<size_t>(styleIndex)];
}

// Writes one length-prefixed record per file index, not per document style. It empties the table
// stream before adding the sheet, so it must run before any other method that appends a table, or
// that table would be lost.
void TWordBinaryWriter::WriteStyleSheet() {
  Bytes sheet;
  const uint16_t count = std::max<uint16_t>(kFirstUserIstd, static_cast<uint16_t>(HighestIstd + 1));
  // The header that follows is ten 16-bit words, hence 20 bytes.
  AppendWordU16(sheet, 20);
  for (const uint32_t v : {uint32_t{count}, uint32_t{kStdBaseSize}, 1u, 105u, 15u, 3u, 0u, 0u, 0u, 0u}) AppendWordU16(sheet, v);
  // Inverts Istds, so the records can be written in file order. Places that stay -1 are either
  // fixed character styles or gaps.
  std::vector<int32_t> styleOfIstd(count, -1);
  for (size_t i = 0; i < Istds.size(); ++i) styleOfIstd[Istds[i]] = static_cast<int32_t>(i);

  for (uint16_t istd = 0; istd < count; ++istd) {
    Bytes std;
    const auto header = [&](uint16_t sti, uint16_t kind, uint16_t base, uint16_t next, StringView name) {
      AppendWordU16(std, sti);
      // The kind sits in the low four bits and the base style in the twelve above. A paragraph
      // style without a base gives 0xFFF1.
      AppendWordU16(std, kind | static_cast<uint32_t>(base) << 4);
      // The low four bits announce how many property lists follow: two for a paragraph style
      // (paragraph, then character) and one for a character style. The calls to upx below must
      // match this number.
      AppendWordU16(std, (kind == 1 ? 2u : 1u) | static_cast<uint32_t>(next) << 4);
      AppendWordU16(std, 0);  // bchUpe, set below
      AppendWordU16(std, 0);
      AppendCountedUtf16(std, name, 0xFFFF);
      AppendWordU16(std, 0);
    };
    const auto upx = [&](const Bytes& content) {
      // Each list starts at an even offset within the record. The size word after the padding
      // gives the unpadded length of the list.
      PadToEven(std, 0);
      AppendWordU16(std, static_cast<uint32_t>(content.size()));
      std += content;
    };
    const auto fixed = std::find_if(std::begin(kFixedCharStyles), std::end(kFixedCharStyles),
                                    [&](const TFixedCharStyle& s) { return s.Istd == istd; });
    if (styleOfIstd[istd] >= 0) {
      const int32_t index = styleOfIstd[istd];
      const TStyle& style = Doc.Styles[index];
      // A style that names itself as its base is written as having none. Comparing it with itself
      // would also undefine all its properties.
      const TStyle* base = style.BasedOn != index ? Doc.Styles.At(style.BasedOn) : nullptr;
      // A built-in id is kept here even when the style had to take a file index from 15 upwards,
      // so the style can still be recognised by it.
      const uint16_t sti = style.StyleId >= 0 && style.StyleId <= kLastBuiltInSti ? static_cast<uint16_t>(0x4000 | style.StyleId) : kUserSti;
      const uint16_t kind = style.CharacterStyle ? 2 : 1;
      const TStyle* next = Doc.Styles.At(style.Next);
      // A style whose following style does not exist names itself as the next one.
      header(sti, kind, base ? StyleIstd(style.BasedOn) : kNoIstd, next ? StyleIstd(style.Next) : istd, style.Name);
      TCharFormat chars, baseChars;
      TParFormat par, basePar;
      StyleFormats(index, chars, par);
      if (base) {
        StyleFormats(style.BasedOn, baseChars, basePar);
        // Properties equal to the base style's are undefined again, so the record holds just the
        // differences and the rest is inherited. Without a base the full formats are written.
        UndefineEqualCharProps(chars, baseChars);
        UndefineEqualParProps(par, basePar);
      }
      // A style record must not refer to a character style of its own.
      chars[TCharProp::CharStyle] = kUndefined32;
      if (kind == 1) {
        for (const TParProp p : {TParProp::Style, TParProp::TableLevel})
          SetParFormatFieldUndefined(par, static_cast<int>(p));
        Bytes papx;
        // The paragraph list of a style begins with the style's own index, ahead of the sprms.
        AppendWordU16(papx, istd);
        EncodeParFormat(Sprms, par, base ? GetParFormatField(basePar, TParProp::TabTable) : 0, style.IsHeading(), papx);
        upx(papx);
      }
      Bytes chpx;
      EncodeCharFormat(Sprms, chars, chpx);
      upx(chpx);
    } else if (fixed != std::end(kFixedCharStyles)) {
      // The reference styles are based on "Default Paragraph Font" at index 10, which itself has
      // no base. Each names itself as the next style.
      header(static_cast<uint16_t>(0x4000 | fixed->Sti), 2, fixed->Istd == 10 ? kNoIstd : 10, fixed->Istd, fixed->Name);
      Bytes chpx;
      if (fixed->Superscript) {
        AppendWordU16(chpx, 0x2A48);
        AppendWordU8(chpx, 1);
      }
      upx(chpx);
    } else {
      // An unused index still takes a zero length word. Leaving it out would shift all later
      // styles to a lower index than the one the text refers to.
      AppendWordU16(sheet, 0);
      continue;
    }
    PadToEven(std, 0);
    // Fills in the word that header() left as zero. It follows three 16-bit words, so it sits at
    // offset 6, and the size is known once the last list has been padded.
    StoreWordU16(std, 6, static_cast<uint32_t>(std.size()));
    AppendWordU16(sheet, static_cast<uint32_t>(std.size()));
    sheet += std;
  }
  // The style sheet starts the table stream.
  Table.clear();
  AppendTablePair(WordFib::Stshf, sheet);
}

// Builds the property list of one section. Values equal to the defaults assumed here, such as 720
// for the header distance, are left out in several places; others are written whatever they hold.
// The previous section is needed for the break kind and is null for the first section.
Bytes TWordBinaryWriter::SectionSprms(const TSection& section, const TSection* previous) const {
  Bytes out;
  const TPageFormat& page = section.PageFormat;
  const TSectColumns& columns = section.Columns;
  if (page.Landscape) SepxSprm(out, 0x301D, 2, 1);
  SepxSprm(out, 0xB01F, page.PageWidth, 2);
  SepxSprm(out, 0xB020, page.PageHeight, 2);
  SepxSprm(out, 0xB021, page.LeftMargin, 2);
  SepxSprm(out, 0xB022, page.RightMargin, 2);
  SepxSprm(out, 0x9023, page.TopMargin, 2);
  SepxSprm(out, 0x9024, page.BottomMargin, 2);
  if (page.HeaderDistance != 720) SepxSprm(out, 0xB017, page.HeaderDistance, 2);
  if (page.FooterDistance != 720) SepxSprm(out, 0xB018, page.FooterDistance, 2);
  if (page.DifferentFirstPage) SepxSprm(out, 0x300A, 1, 1);
  if (page.EndnotesNotAtSectionEnd) SepxSprm(out, 0x3012, 0, 1);
  // The clamp also keeps the column loop below inside the fixed-size Columns array when the stored
  // count is out of range.
  const int32_t count = std::clamp(columns.ColumnCount, 1, kMaxSectionColumns);
  // The file stores the number of additional columns, so two columns are written as 1, and a
  // single column needs no entry.
  if (count != 1) SepxSprm(out, 0x500B, count - 1, 2);
  // The break that begins a section is stored with the section before it. The first section has
  // none before it and uses its own.
  const uint16_t breakCode = BreakCodeOf((previous ? previous : &section)->Columns.BreakKind);
  if (breakCode != 2) SepxSprm(out, 0x3009, breakCode, 1);
  if (count > 1) {
    if (columns.EqualColumns != 1) SepxSprm(out, 0x3005, columns.EqualColumns != 0 ? 1 : 0, 1);
    if (columns.ColumnSpacing != 720) SepxSprm(out, 0x900C, columns.ColumnSpacing, 2);
    // Column widths and spaces take a fixed 3-byte operand (the column, then twips): no
    // length byte, or every sprm after them is misread.
    for (int32_t i = 0; i < count; ++i) {
      const TColumnGeometry& column = columns.Columns[static_cast<size_t>(i)];
      AppendWordU16(out, 0xF203);
      AppendWordU8(out, static_cast<uint32_t>(i));
      AppendWordU16(out, static_cast<uint32_t>(column.Width));
      AppendWordU16(out, 0xF204);
      AppendWordU8(out, static_cast<uint32_t>(i));
      AppendWordU16(out, static_cast<uint32_t>(column.Gap));
    }
    if (columns.SeparatorLine) SepxSprm(out, 0x3019, 1, 1);
  }
  int32_t pageFormat = section.PageNumberFormat;
  // The formats 1 to 4 run in the opposite order in the file: 1 becomes 4, 2 becomes 3, and the
  // reverse. Other values pass unchanged.
  if (pageFormat >= 1 && pageFormat <= 4) pageFormat = 5 - pageFormat;
  SepxSprm(out, 0x300E, pageFormat, 1);
  // A negative start means that page numbers carry on from the section before, so neither the
  // restart switch nor a number is written.
  if (section.PageNumberStart >= 0) {
    SepxSprm(out, 0x3011, 1, 1);
    SepxSprm(out, 0x501C, section.PageNumberStart, 2);
  }
  SepxSprm(out, 0x303B, section.Footnotes.Position, 1);
  SepxSprm(out, 0x5040, section.Footnotes.NumberFormat, 2);
  SepxSprm(out, 0x503F, section.Footnotes.Start, 2);
  SepxSprm(out, 0x303C, section.Footnotes.Restart, 1);
  SepxSprm(out, 0x5042, section.Endnotes.NumberFormat, 2);
  SepxSprm(out, 0x5041, section.Endnotes.Start, 2);
  SepxSprm(out, 0x303E, section.Endnotes.Restart, 1);
  // Settings kept while numbering is off come back when it is turned on again.
  if (page.LineNumberingCountBy > 0 || page.LineNumberingDistance != 0 || page.LineNumberingRestart != 0 ||
      page.LineNumberingStart > 1) {
    SepxSprm(out, 0x5015, page.LineNumberingCountBy, 2);
    SepxSprm(out, 0x3013, page.LineNumberingRestart, 1);
    SepxSprm(out, 0x9016, page.LineNumberingDistance, 2);
    // The file counts the first line number from zero: a start of 1 is written as 0 and a start of
    // 5 as 4. Smaller values are held at 0.
    SepxSprm(out, 0x501B, std::max(page.LineNumberingStart - 1, 0), 2);
  }
  return out;
}

// PlcfSed: CP 0, the CP after each section's end, then one SED per section pointing at its
// SEPX in "WordDocument".
void TWordBinaryWriter::WriteSectionTable() {
  // Sections and SectionEnds run in parallel and must have the same length, because a reader
  // derives the number of entries from the table's size. Two sections give 3 * 4 + 2 * 12 = 36
  // bytes.
  if (Sections.empty()) return;
  Bytes plc;
  AppendWordU32(plc, 0);
  for (const uint32_t end : SectionEnds) AppendWordU32(plc, end);
  for (size_t i = 0; i < Sections.size(); ++i) {
    const Bytes sprms = SectionSprms(*Sections[i], i > 0 ? Sections[i - 1] : nullptr);
    // The list must begin at an even offset in the main stream. The padding comes before the
    // position is taken, so the descriptor points at the size word and not at the filler.
    if (Word.size() % 2 != 0) Word.push_back('\0');
    const auto at = static_cast<uint32_t>(Word.size());
    AppendWordU16(Word, static_cast<uint32_t>(sprms.size()));
    Word += sprms;
    AppendWordU16(plc, 0);
    AppendWordU32(plc, at);
    AppendWordU16(plc, 0);
    AppendWordU32(plc, 0);
  }
  AppendTablePair(WordFib::PlcfSed, plc);
}

// The document's state that the loader takes back from bookmarks of these names: the caret
// and the writing target, as empty bookmarks at the end of the written text. The document
// itself is not changed.
void TWordBinaryWriter::AddStateBookmarks() {
  // This has to run before WriteBookmarkTables, which writes whatever Bookmarks holds by then. The
  // state travels in the names themselves: paragraph 12 and offset 5 become "_CursorPos_12_5".
  ISaveHost& host = CurrentSaveHost();
  const bool copy = Context.Options.Flags & SaveFlag::SaveCopy;
  const bool safeCopy = host.WritingSafeCopy(Doc);
  const bool scrapoBank = host.IsScrapoBank(Doc) || Doc.ClipBank;
  const auto add = [&](const std::string& name) {
    Bookmarks.push_back({platform::Utf8ToUtf16(name), LastMarkCp, LastMarkCp, true});
  };
  // Safe copies and the scrapo bank keep the caret whatever the option says. Otherwise the option
  // must be on and the file must not be a copy. A caret at the very start needs no bookmark.
  const bool caretSaved = safeCopy || scrapoBank || ((LoadSaveOptions().Flags & kSaveCaretFlag) && !copy);
  if (caretSaved && (Doc.Caret.Par != 0 || Doc.Caret.Offset != 0))
    add("_CursorPos_" + std::to_string(Doc.Caret.Par) + "_" + std::to_string(Doc.Caret.Offset));
  // The target counts as set when either of its first two numbers is not zero. The third is
  // carried along in the name but does not decide.
  const bool targetSet = (Doc.WritingTarget[0] != 0 || Doc.WritingTarget[1] != 0) && !host.WritingTargetReached(Doc);
  if (targetSet && (!copy || safeCopy || host.WritingBackup(Doc) || scrapoBank))
    add("_WritingTarget_" + std::to_string(Doc.WritingTarget[0]) + "_" + std::to_string(Doc.WritingTarget[1]) + "_" +
        std::to_string(Doc.WritingTarget[2]));
}

void TWordBinaryWriter::WriteBookmarkTables() {
  if (Bookmarks.empty()) return;
  // The closing position of both position tables is the length of all the stories together: the
  // main text and the three in StoryLength.
  const uint32_t total = U32OfFib(WordFib::kCcpText) + StoryLength[0] + StoryLength[2] + StoryLength[1];
  // Ends in the order they occur; each start names its end's place.
  std::vector<size_t> byEnd(Bookmarks.size());
  for (size_t i = 0; i < byEnd.size(); ++i) byEnd[i] = i;
  // With ends at 50 and 20, byEnd is {1, 0} and endPlace is {1, 0}: the first bookmark's end is
  // second in the end table. The sort is stable, so bookmarks ending at the same place keep their
  // order.
  std::stable_sort(byEnd.begin(), byEnd.end(), [&](size_t a, size_t b) { return Bookmarks[a].End < Bookmarks[b].End; });
  std::vector<uint32_t> endPlace(Bookmarks.size());
  for (size_t k = 0; k < byEnd.size(); ++k) endPlace[byEnd[k]] = static_cast<uint32_t>(k);
  Bytes names, starts, ends;
  AppendWordU16(names, kExtendedStrings);
  AppendWordU16(names, static_cast<uint32_t>(Bookmarks.size()));
  AppendWordU16(names, 0);
  for (const TBookmarkOut& mark : Bookmarks) AppendCountedUtf16(names, mark.Name, kMaxBookmarkName);
  // Starts go out in the order of Bookmarks, the same as the names, without sorting. A name and
  // its start are matched by position alone.
  for (const TBookmarkOut& mark : Bookmarks) AppendWordU32(starts, mark.Start);
  AppendWordU32(starts, total);
  for (size_t i = 0; i < Bookmarks.size(); ++i) AppendWordU32(starts, endPlace[i]);
  for (const size_t i : byEnd) AppendWordU32(ends, Bookmarks[i].End);
  AppendWordU32(ends, total);
  AppendTablePair(WordFib::SttbfBkmk, names);
  AppendTablePair(WordFib::PlcfBkf, starts);
  AppendTablePair(WordFib::PlcfBkl, ends);
}

// One field table per story that has fields: the CPs of its field characters, the story's
// length, then the two FLD bytes of each.
void TWordBinaryWriter::WriteFieldTables() {
  // Pairs each story with its entry in the file header. Stories 1 to 3 take their length from
  // StoryLength at one place lower, as the selection below shows.
  static constexpr std::array<std::pair<int, int>, 4> kTables = {
      {{0, WordFib::PlcfFldMom}, {3, WordFib::PlcfFldHdr}, {1, WordFib::PlcfFldFtn}, {2, WordFib::PlcfFldEdn}}};
  for (const auto& [story, pair] : kTables) {
    const std::vector<TFieldChar>& chars = StoryFields[static_cast<size_t>(story)];
    if (chars.empty()) continue;
    const uint32_t length = story == 0 ? U32OfFib(WordFib::kCcpText)
                            : story == 1 ? StoryLength[0]
                            : story == 2 ? StoryLength[1]
                                         : StoryLength[2];
    Bytes plc;
    // Three field characters give four positions and three two-byte entries, 22 bytes in all. A
    // reader finds the count from that size, so both loops must cover the same characters.
    for (const TFieldChar& ch : chars) AppendWordU32(plc, ch.Cp);
    AppendWordU32(plc, length);
    for (const TFieldChar& ch : chars) {
      AppendWordU8(plc, ch.Ch);
      AppendWordU8(plc, ch.Flags);
    }
    AppendTablePair(pair, plc);
  }
}

// The lists that the written paragraphs and the styles use, numbered in the document's order.
void TWordBinaryWriter::CollectLists() {
  std::set<int32_t> used;
  const auto use = [&](const TParFormat& format) {
    // The list must be positive, defined and still present in the document. Handles that fail this
    // are skipped, so the later methods can dereference Doc.List for anything in Lists.
    const int32_t list = GetParFormatField(format, TParProp::List);
    if (list > 0 && list != kUndefined32 && Doc.List(list)) used.insert(list);
  };
  for (int32_t i = 0; i < Doc.Styles.Count(); ++i) use(Doc.Styles[i].ParFormat);
  for (const int32_t i : WrittenParagraphs()) use(Doc.Paragraph(i).Format);
  for (TObjHandle handle = 1; handle <= Doc.ListHandleCount(); ++handle)
    if (used.count(handle)) {
      Lists.push_back(handle);
      // Taken after the push, so numbers start at 1 and a list's number is its place in Lists plus
      // one. That leaves 0 free for "no list".
      ListNumbers.emplace(handle, static_cast<uint16_t>(Lists.size()));
    }
  CollectPictureBullets();
}

// The pictures of picture bullets, each once, numbered in the order the lists name them; they
// are stored in the text, under a private bookmark, at the end of the main text.
void TWordBinaryWriter::CollectPictureBullets() {
  // CollectLists calls this last, because it walks the finished Lists.
  for (const int32_t handle : Lists) {
    const TAutoList& list = *Doc.List(handle);
    for (int l = 0; l < list.LevelsInUse(); ++l) {
      const int32_t bullet = list.Levels[static_cast<size_t>(l)].PictureBullet;
      // Skips levels without a picture, pictures whose shape no longer exists, and those already
      // collected for another level or list.
      if (bullet == 0 || !Doc.ShapeOf(bullet) || BulletPictureIndex.count(bullet)) continue;
      BulletPictureIndex.emplace(bullet, static_cast<int32_t>(BulletPictures.size()));
      BulletPictures.push_back(bullet);
    }
  }
}

uint16_t TWordBinaryWriter::ListNumber(int32_t listHandle) const {
  const auto it = ListNumbers.find(listHandle);
  return it == ListNumbers.end() ? 0 : it->second;
}

// PlfLst (the definitions with their levels), PlfLfo (one override per list, naming it) and
// the empty list names; the list's output number is its override's.
void TWordBinaryWriter::WriteListTables() {
  if (Lists.empty()) return;
  Bytes lst, levels, lfo, names;
  AppendWordU16(lst, static_cast<uint32_t>(Lists.size()));
  for (size_t n = 1; n <= Lists.size(); ++n) {
    const TAutoList& list = *Doc.List(Lists[n - 1]);
    // Each definition gets an id above 0xFFFF: the first list has 0x10000, the second 0x10001. The
    // overrides below refer to definitions by the same sum.
    AppendWordU32(lst, static_cast<uint32_t>(n + 0xFFFF));
    AppendWordU32(lst, 0);
    // No level is linked to a paragraph style, so each of the slots holds the "no style" value.
    for (int i = 0; i < kListLevelCount; ++i) AppendWordU16(lst, kNoIstd);
    AppendWordU8(lst, list.IsSingleLevel() ? 1 : 0);
    AppendWordU8(lst, 0);
    for (int l = 0; l < list.LevelsInUse(); ++l) AppendListLevel(levels, list.Levels[static_cast<size_t>(l)]);
  }
  // A list that numbers on with another is an override of that one's definition that gives
  // every level its own format (LFOLVL with fFormatting and its LVL), so its labels count on
  // with the other's.
  const auto countsOnWith = [&](int32_t handle) -> uint16_t {
    const int32_t with = Doc.List(handle)->CountsWith;
    // A list that names itself counts on its own. If the other list is not among those written,
    // ListNumber returns 0 and this one also falls back to its own definition.
    return with != 0 && with != handle ? ListNumber(with) : 0;
  };
  AppendWordU32(lfo, static_cast<uint32_t>(Lists.size()));
  for (size_t n = 1; n <= Lists.size(); ++n) {
    const uint16_t with = countsOnWith(Lists[n - 1]);
    // List 3 counting on with list 1 refers to 0x10000 instead of 0x10002. Its own definition is
    // still written above, which keeps the numbering of the definitions regular.
    AppendWordU32(lfo, static_cast<uint32_t>((with != 0 ? with : n) + 0xFFFF));
    lfo.append(8, '\0');
    // The number of level overrides announced here must equal the number written by the loop
    // further down.
    AppendWordU8(lfo, with != 0 ? static_cast<uint32_t>(Doc.List(Lists[n - 1])->LevelsInUse()) : 0u);
    lfo.append(3, '\0');
  }
  for (size_t n = 1; n <= Lists.size(); ++n) {
    // Every override has this word in the second part, including those without levels. They follow
    // in the same order as the heads above.
    AppendWordU32(lfo, 0xFFFFFFFF);
    if (countsOnWith(Lists[n - 1]) == 0) continue;
    const TAutoList& list = *Doc.List(Lists[n - 1]);
    for (int l = 0; l < list.LevelsInUse(); ++l) {
      AppendWordU32(lfo, 0);                                   // iStartAt (no restart)
      AppendWordU32(lfo, static_cast<uint32_t>(l) | 0x20u);   // iLvl, fFormatting
      AppendListLevel(lfo, list.Levels[static_cast<size_t>(l)]);
    }
  }
  AppendWordU16(names, kExtendedStrings);
  AppendWordU16(names, static_cast<uint32_t>(Lists.size()));
  AppendWordU16(names, 0);
  for (size_t n = 1; n <= Lists.size(); ++n) AppendWordU16(names, 0);
  // The pair covers the definitions; their levels follow them.
  AppendTablePair(WordFib::PlfLst, lst);
  Table += levels;
  AppendTablePair(WordFib::PlfLfo, lfo);
  AppendTablePair(WordFib::SttbListNames, names);
}

void TWordBinaryWriter::AppendListLevel(Bytes& out, const TListLevel& level) {
  Bytes papx, chpx;
  TParFormat levelPar = level.LevelFormat;
  const int32_t tabIndex = GetParFormatField(levelPar, TParProp::TabTable);
  // A list level cannot carry a style, list membership or table level. The tab table is taken out
  // as well, because its stops are written explicitly below.
  for (const TParProp p : {TParProp::Style, TParProp::TabTable, TParProp::List, TParProp::ListLevel, TParProp::TableLevel})
    SetParFormatFieldUndefined(levelPar, static_cast<int>(p));
  EncodeParFormat(Sprms, levelPar, 0, false, papx);
  if (const TTabTable* stops = GetTabManager() && tabIndex > 0 && tabIndex != kUndefined32 ? GetTabManager()->TableAt(tabIndex) : nullptr;
      stops && !stops->empty()) {
    // The size byte holds two count bytes plus three bytes per stop. With 84 stops that is 2 + 3 *
    // 84 = 254; one more would not fit in a byte.
    const size_t count = std::min<size_t>(stops->size(), 84);
    AppendWordU16(papx, 0xC615);
    AppendWordU8(papx, static_cast<uint32_t>(2 + 3 * count));
    AppendWordU8(papx, 0);
    AppendWordU8(papx, static_cast<uint32_t>(count));
    // All positions come first, then all the descriptor bytes, one per stop in the same order. A
    // descriptor has the kind in its low three bits and the leader in the next three: kind 2 with
    // leader 1 gives 10.
    for (size_t i = 0; i < count; ++i) AppendWordU16(papx, static_cast<uint32_t>(TabStopPosition((*stops)[i])));
    for (size_t i = 0; i < count; ++i)
      AppendWordU8(papx, static_cast<uint32_t>((TabStopKind((*stops)[i]) & 7) | (TabStopLeader((*stops)[i]) & 7) << 3));
  }
  TCharFormat numberFormat = level.NumberFormat;
  numberFormat[TCharProp::CharStyle] = kUndefined32;
  EncodeCharFormat(Sprms, numberFormat, chpx);
  // A picture bullet is named by its place among the collected pictures, so CollectPictureBullets
  // must have run. A bullet that was not collected is written as an ordinary level.
  if (const auto bullet = BulletPictureIndex.find(level.PictureBullet);
      level.PictureBullet != 0 && bullet != BulletPictureIndex.end()) {
    AppendWordU16(chpx, 0x6887);
    AppendWordU32(chpx, static_cast<uint32_t>(bullet->second));
    AppendWordU16(chpx, 0x4888);
    AppendWordU16(chpx, 1);
  }
  // One byte for each number placeholder in the label text. The fixed row of slots below is filled
  // up with zeros.
  const std::string positions = LevelNumberPositions(level.LevelText);
  AppendWordU32(out, static_cast<uint32_t>(level.Start));
  AppendWordU8(out, static_cast<uint32_t>(level.Style));
  // Alignment takes the low two bits, with the legal and no-restart flags above it. Alignment 1
  // with legal numbering gives 5.
  AppendWordU8(out, static_cast<uint32_t>((level.Alignment & 3) | (level.Legal ? 4 : 0) | (level.NoRestart ? 8 : 0)));
  for (size_t i = 0; i < kListLevelCount; ++i)
    AppendWordU8(out, i < positions.size() ? static_cast<uint8_t>(positions[i]) : 0u);
  AppendWordU8(out, level.Follow);
  AppendWordU32(out, 0);
  AppendWordU32(out, 0);
  // Both lengths are a single byte, limited to 255, and the lists are cut at the same limit, so
  // length and content agree. The character length is stored first, although the paragraph list is
  // the first to follow.
  AppendWordU8(out, static_cast<uint32_t>(std::min<size_t>(chpx.size(), 255)));
  AppendWordU8(out, static_cast<uint32_t>(std::min<size_t>(papx.size(), 255)));
  AppendWordU8(out, 0);
  AppendWordU8(out, 0);
  out += papx.substr(0, 255);
  out += chpx.substr(0, 255);
  AppendCountedUtf16(out, level.LevelText, 0xFFFF);
}

void TWordBinaryWriter::WriteFontTable() {
  const TFontManager* fonts = GetFontManager();
  Bytes table;
  AppendWordU32(table, static_cast<uint32_t>(FontOrder.size()));
  // The order must stay that of FontOrder, because text and styles refer to a font by its position
  // here.
  for (size_t i = 0; i < FontOrder.size(); ++i) {
    const TRegFont* font = fonts ? fonts->Font(FontOrder[i]) : nullptr;
    // The two fixed fonts have names even when the manager does not know them. The character set
    // below has a matching fallback.
    const String name = font ? font->Name : String(i == 0 ? u"Times New Roman" : u"Symbol");
    Bytes ffn(40, '\0');
    // The size byte does not count itself: 39 remaining fixed bytes, two per character and two for
    // the closing zero. "Symbol" gives 41 + 12 = 53, for an entry of 54 bytes.
    ffn[0] = static_cast<char>(41 + 2 * name.size());
    ffn[4] = static_cast<char>(font ? font->CharSet : (i == 1 ? 2 : 0));
    AppendUtf16(ffn, name);
    AppendWordU16(ffn, 0);
    table += ffn;
  }
  AppendTablePair(WordFib::SttbfFfn, table);
}

// The counts stored with the document are those of its text as saved, counted now, not
// those the file was opened with.
void TWordBinaryWriter::CountStatistics() {
  // Must run before WriteDop and WritePropertySets, which both read these members.
  const TRtfDocumentInfo info = DocumentInfoForSaving(Doc);
  StatWords = info.Words;
  StatChars = info.Chars;
  StatCharsWithSpaces = info.CharsWithSpaces;
  StatPages = info.Pages;
}

void TWordBinaryWriter::WriteDop() {
  Bytes dop(kDopSize, '\0');
  const std::vector<TSection*>& sections = Doc.SectionsInOrder();
  const TSection* first = sections.empty() ? nullptr : sections.front();
  // The settings that the file keeps for the whole document are taken from the first section.
  // Without sections these fields stay zero.
  if (first) {
    dop[0] = static_cast<char>((first->PageFormat.FacingPages ? 1 : 0) | (first->Footnotes.Position & 3) << 5);
    // The restart rule takes the low two bits and the starting number the fourteen above: rule 1
    // with start 1 gives 5. Endnotes are packed the same way below.
    StoreWordU16(dop, 2, static_cast<uint32_t>((first->Footnotes.Restart & 3) | (first->Footnotes.Start & 0x3FFF) << 2));
    dop[6] = static_cast<char>(first->PageFormat.MirrorMargins ? 0x20 : 0);
    StoreWordU16(dop, 52, static_cast<uint32_t>((first->Endnotes.Restart & 3) | (first->Endnotes.Start & 0x3FFF) << 2));
    StoreWordU16(dop, 54, static_cast<uint32_t>(first->Endnotes.Position));
    StoreWordU16(dop, 492, static_cast<uint32_t>(first->Footnotes.NumberFormat));
    StoreWordU16(dop, 494, static_cast<uint32_t>(first->Endnotes.NumberFormat));
  }
  dop[5] = static_cast<char>((Doc.HyphenationCapitals ? 0x08 : 0) | (Doc.AutoHyphenation ? 0x10 : 0));
  StoreWordU16(dop, 10, static_cast<uint32_t>(Doc.DefaultTabInterval));
  StoreWordU16(dop, 14, static_cast<uint32_t>(Doc.HyphenationZone));
  StoreWordU16(dop, 16, static_cast<uint32_t>(Doc.HyphenationLimit));
  StoreWordU16(dop, 18, static_cast<uint32_t>(DefaultCharFormat()[TCharProp::Language]));
  StoreWordU32(dop, 20, DttmOf(Doc.CreationTime));
  StoreWordU32(dop, 24, DttmOf(Doc.ModificationTime));
  StoreWordU32(dop, 28, DttmOf(Doc.PrintTime));
  StoreWordU32(dop, 38, static_cast<uint32_t>(StatWords));
  StoreWordU32(dop, 42, static_cast<uint32_t>(StatChars));
  StoreWordU16(dop, 46, static_cast<uint32_t>(StatPages));
  // The percentage is held between 10 and 500 and moved above the low three bits; the kind of zoom
  // goes above that. 100 percent is 0x320, and with kind 1 it becomes 0x2320.
  uint32_t zoom = static_cast<uint32_t>(std::clamp(Doc.Zoom(), 10, 500)) << 3;
  if (Doc.ZoomKind == 1) zoom |= 0x2000;
  else if (Doc.ZoomKind == 3 || Doc.ZoomKind == 4) zoom |= 0x3000;
  else if (Doc.ZoomKind != 0) zoom |= 0x1000;
  StoreWordU16(dop, 82, zoom);
  StoreWordU16(dop, 410, 18);
  StoreWordU32(dop, 426, static_cast<uint32_t>(StatCharsWithSpaces));
  AppendTablePair(WordFib::Dop, dop);
}

void TWordBinaryWriter::WriteAssociatedStrings() {
  // A document that has not recorded who saved it last names its author instead. WritePropertySets
  // applies the same rule, so both places agree.
  const String& lastSavedBy = Doc.LastSavedBy.empty() ? Doc.Author : Doc.LastSavedBy;
  // The position in the array is the meaning of the string. The first two and those after the
  // eighth stay empty, but are still written as zero lengths to keep the announced count of 18.
  const String strings[18] = {{}, {}, Doc.Title, Doc.Subject, Doc.Keywords, Doc.Comments, Doc.Author, lastSavedBy};
  Bytes table;
  AppendWordU16(table, kExtendedStrings);
  AppendWordU16(table, 18);
  AppendWordU16(table, 0);
  for (const String& text : strings) AppendCountedUtf16(table, text, kMaxAssocString);
  AppendTablePair(WordFib::SttbfAssoc, table);
}

void TWordBinaryWriter::WritePropertySets(TCompoundFileWriter& storage) {
  const String& lastSavedBy = Doc.LastSavedBy.empty() ? Doc.Author : Doc.LastSavedBy;
  TPropertySetBuilder summary;
  summary.Text(2, Doc.Title);
  summary.Text(3, Doc.Subject);
  summary.Text(4, Doc.Author);
  summary.Text(5, Doc.Keywords);
  summary.Text(6, Doc.Comments);
  summary.Text(8, lastSavedBy);
  // An export copy does not carry the save count, so the property is left out rather than written
  // as zero.
  if (!CurrentSaveHost().IsExportCopy(Doc)) summary.Text(9, platform::Utf8ToUtf16(std::to_string(Doc.SaveCount)));
  // Without any editing time the property is omitted. The minutes are widened to 64 bits before
  // multiplying, since eight minutes already exceed 32 bits.
  if (const int32_t minutes = EditingMinutesForSaving(Doc); minutes > 0)
    summary.Duration(10, static_cast<uint64_t>(minutes) * kFiletimeUnitsPerMinute);
  summary.Text(18, platform::Utf8ToUtf16(kApplicationName));
  summary.Number(14, StatPages);
  summary.Number(15, StatWords);
  summary.Number(16, StatChars);
  storage.SetStream("\x05SummaryInformation", summary.Build(kSummaryFormatId));
  TPropertySetBuilder docSummary;
  docSummary.Text(2, Doc.Category);
  docSummary.Number(6, Doc.MainParagraphCount());
  docSummary.Text(14, Doc.Manager);
  docSummary.Text(15, Doc.Company);
  // The literal is split because D is a hexadecimal digit: in one piece, the escape would take it
  // in and the stream name would be wrong. The S of the other name is no such digit.
  storage.SetStream("\x05" "DocumentSummaryInformation", docSummary.Build(kDocSummaryFormatId));
}

}  // namespace qlx

// The table-stream structures a Word binary document is read against before its text: the
// document properties (DOP), the font table, the style sheet, and the page layout of the last
// section. Styles keep their file identifiers so that paragraph properties can find them.
#include "engine/model/fonts/FontRegistry.h"
#include "engine/model/sections/Section.h"
#include "engine/model/formats/Style.h"
#include "engine/model/formats/StyleManager.h"
#include "engine/readers/loader/ReaderSupport.h"
#include "engine/readers/wordbinary/WordBinaryReaderState.h"
#include "platform/CodePages.h"

#include <algorithm>
#include <array>

namespace qlx {

namespace {

// Turns parts of a Word table stream into document settings, fonts, styles and section layout.
// Fonts and styles land in reader-wide lists indexed by their file numbers, and the lookups by
// style number go through them. The style sheet is read in passes: raw entries first, then
// document styles, then complete formats and links, since a link may point forward. Resolving a
// style can take its font from the font list, so the font table has to be read before it.
// Likewise, section layout relies on the section count that the section table leaves behind.
constexpr size_t kDopBufferSize = 500;
// Fonts marked with this character set are registered under character set 0 instead.
constexpr uint32_t kMacCharset = 77;
constexpr size_t kMaxFontNameUnits = 64;
constexpr int32_t kUserStyleSti = 4094;
constexpr int32_t kNoBaseStyle = 4095;
constexpr int kMaxBasedOnDepth = 64;

// English names of the built-in styles, by their built-in identifier.
constexpr std::array<const char16_t*, 91> kBuiltInStyleNames = {
    u"Normal", u"Heading 1", u"Heading 2", u"Heading 3", u"Heading 4", u"Heading 5", u"Heading 6", u"Heading 7",
    u"Heading 8", u"Heading 9", u"Index 1", u"Index 2", u"Index 3", u"Index 4", u"Index 5", u"Index 6",
    u"Index 7", u"Index 8", u"Index 9", u"TOC 1", u"TOC 2", u"TOC 3", u"TOC 4", u"TOC 5", u"TOC 6", u"TOC 7",
    u"TOC 8", u"TOC 9", u"Normal Indent", u"Footnote Text", u"Annotation Text", u"Header", u"Footer",
    u"Index Heading", u"Caption", u"Table of Figures", u"Envelope Address", u"Envelope Return",
    u"Footnote Reference", u"Annotation Reference", u"Line Number", u"Page Number", u"Endnote Reference",
    u"Endnote Text", u"Table of Authorities", u"Macro Text", u"TOA Heading", u"List", u"List Bullet",
    u"List Number", u"List 2", u"List 3", u"List 4", u"List 5", u"List Bullet 2", u"List Bullet 3",
    u"List Bullet 4", u"List Bullet 5", u"List Number 2", u"List Number 3", u"List Number 4", u"List Number 5",
    u"Title", u"Closing", u"Signature", u"Default Paragraph Font", u"Body Text", u"Body Text Indent",
    u"List Continue", u"List Continue 2", u"List Continue 3", u"List Continue 4", u"List Continue 5",
    u"Message Header", u"Subtitle", u"Salutation", u"Date", u"Body Text First Indent",
    u"Body Text First Indent 2", u"Note Heading", u"Body Text 2", u"Body Text 3", u"Body Text Indent 2",
    u"Body Text Indent 3", u"Block Text", u"Hyperlink", u"FollowedHyperlink", u"Strong", u"Emphasis",
    u"Document Map", u"Plain Text"};

// Stops at the first zero unit or after `units` units, whichever comes first, so a zero-padded
// field gives just its text.
String Utf16At(const TByteView& bytes, uint64_t at, uint64_t units) {
  String out;
  for (uint64_t i = 0; i < units; ++i) {
    const char16_t c = bytes.U16(at + i * 2);
    if (c == 0) break;
    out.push_back(c);
  }
  return out;
}

// Cuts the bytes at the first zero before decoding. Without a zero, `find` gives npos and the
// minimum keeps the whole slice.
String BytesAt(const TByteView& bytes, uint64_t at, uint64_t count, int codePage) {
  std::string_view raw = bytes.Slice(at, count);
  raw = raw.substr(0, std::min(raw.find('\0'), raw.size()));
  return platform::DecodeCodePage(codePage, raw);
}

// A user style named "Heading 1,h1" keeps the name before its aliases.
String WithoutAliases(String name) {
  const size_t comma = name.find(u',');
  if (comma != String::npos && comma > 0) name.resize(comma);
  return name;
}

}  // namespace

// The block is copied into a zero-filled buffer of fixed size, so the fixed offsets below can be
// read even when an older or shorter block ends before them. Such fields then read as zero, and a
// longer block is cut at the buffer's end.
void TWordReader::ReadDop() {
  if (FibData.Dop.Lcb == 0) return;
  std::array<uint8_t, kDopBufferSize> dop{};
  const uint32_t count = std::min<uint32_t>(FibData.Dop.Lcb, kDopBufferSize);
  const std::string_view bytes = Table.Slice(FibData.Dop.Fc, count);
  std::copy(bytes.begin(), bytes.end(), dop.begin());
  const TByteView view(std::string_view(reinterpret_cast<const char*>(dop.data()), dop.size()));
  // Zero, which a short block also gives, leaves the document's own tab interval in place.
  if (const int32_t tab = view.U16(0x0A); tab != 0) Doc.DefaultTabInterval = tab;
  Doc.AutoHyphenation = (dop[5] >> 4) & 1;
  Doc.HyphenationCapitals = (dop[5] >> 3) & 1;
  Doc.HyphenationZone = view.U16(0x0E);
  Doc.HyphenationLimit = view.U16(0x10);
  const uint16_t zoomWord = view.U16(0x52);
  // The zoom is nine bits above the three lowest: a word of 0x0320 is 800, and 800 >> 3 gives 100.
  // A value outside 10 to 500, including the zero of a short block, becomes 100.
  int32_t zoom = (zoomWord >> 3) & 0x1FF;
  if (zoom < 10 || zoom > 500) zoom = 100;
  Doc.SetZoom(zoom);
  // The counts the file was saved with: words, characters, pages, characters with blanks.
  Doc.FileStatistics.Words = static_cast<int32_t>(view.U32(0x26));
  Doc.FileStatistics.Characters = static_cast<int32_t>(view.U32(0x2A));
  Doc.FileStatistics.Pages = view.U16(0x2E);
  // This offset is read for Word 97 files only; in others the field keeps the value it had.
  if (W97) Doc.FileStatistics.CharactersWithSpaces = static_cast<int32_t>(view.U32(0x1AA));
  // These two flags belong to the whole document in the file but to a section in the model. They
  // are set on the first section, and are dropped if no section exists yet.
  if (TSection* first = Doc.SectionsInOrder().empty() ? nullptr : Doc.SectionsInOrder().front()) {
    first->PageFormat.FacingPages = static_cast<int8_t>(dop[0] & 1);
    first->PageFormat.MirrorMargins = static_cast<int8_t>((dop[6] >> 5) & 1);
  }
}

void TWordReader::ReadFontTable() {
  if (FibData.SttbfFfn.Lcb == 0) return;
  const TByteView table(Table.Slice(FibData.SttbfFfn.Fc, FibData.SttbfFfn.Lcb));
  TFontManager* manager = GetFontManager();
  // Word 97 counts its entries; Word 6 runs them to the end of the table.
  const uint64_t count = W97 ? table.U32(0) : UINT64_MAX;
  // Skips the table's header: four bytes in Word 97, two in Word 6.
  uint64_t at = W97 ? 4 : 2;
  for (uint64_t i = 0; i < count && at < table.Size(); ++i) {
    // The length leaves out its own byte, so the entry is one byte longer. The slice includes that
    // byte, and the offsets below count from it.
    const uint8_t length = table.U8(at);
    const TByteView entry(table.Slice(at, uint64_t{length} + 1));
    // Moves on before the entry is examined, so that a `continue` below still goes forward to the
    // next entry.
    at += uint64_t{length} + 1;
    TWordFont font;
    String name;
    if (W97) {
      if (length < 40) continue;
      font.Charset = entry.U8(4) == kMacCharset ? 0 : entry.U8(4);
      // The name starts at byte 40 of an entry of length + 1 bytes, which leaves length - 39
      // bytes. A length of 51 leaves 12 bytes, or 6 units.
      name = Utf16At(entry, 40, std::min<uint64_t>((length - 39) / 2, kMaxFontNameUnits));
    } else {
      if (length < 6) continue;
      font.Charset = entry.U8(4);
      // Here the name starts at byte 6, leaving length - 5 bytes, in the system's code page and
      // not in Unicode.
      name = BytesAt(entry, 6, std::min<uint64_t>(length - 5, kMaxFontNameUnits), platform::SystemAnsiCodePage());
    }
    // A font without a name, or read without a font manager, gets no handle here but is still
    // appended, so that the entries after it keep their index.
    if (manager != nullptr && !name.empty()) font.Handle = manager->FindOrAddFont(name, font.Charset);
    Fonts.push_back(font);
  }
}

// Gives null for a negative number (a style without a base has -1), one past the list, and an
// entry that was not read as a paragraph or character style. Callers can pass numbers straight
// from the file.
const TWordStyle* TWordReader::StyleOf(int32_t istd) const {
  if (istd < 0 || static_cast<size_t>(istd) >= Styles.size() || !Styles[static_cast<size_t>(istd)].Present) return nullptr;
  return &Styles[static_cast<size_t>(istd)];
}

// Shares the checks of the const overload. The cast removes only the const added for that call, as
// this object is not const here.
TWordStyle* TWordReader::StyleOf(int32_t istd) {
  return const_cast<TWordStyle*>(static_cast<const TWordReader*>(this)->StyleOf(istd));
}

// A style's complete formats: its base's, with its own properties on top. A based-on chain
// that loops is cut where it comes back.
void TWordReader::ResolveStyle(TWordStyle& style) {
  // Each style is worked out once. Later calls, from styles based on it or from lookups while
  // reading text, use the stored formats.
  if (style.Resolved) return;
  // Marks the style as being on the current chain. If style 3 is based on 5 and 5 on 3, resolving
  // 3 goes to 5, which finds 3 marked, starts from the defaults and ends the recursion.
  style.Resolving = true;
  TCharFormat baseChar = DefaultCharFormat();
  baseChar[TCharProp::Size] = 20;
  baseChar[TCharProp::Language] = DefaultLanguage;
  TParFormat basePar = DefaultParFormat();
  TWordStyle* base = StyleOf(style.Base);
  // A base counts only if it is of the same kind, so a paragraph style does not inherit from a
  // character style.
  if (base != nullptr && !base->Resolving && base->Kind == style.Kind) {
    ResolveStyle(*base);
    baseChar = base->Char;
    basePar = base->Par;
  } else if (base == nullptr && style.Kind == 1) {
    // Widow control is on at the root of a paragraph style chain. Styles further down get it
    // through the base's format, so a base that turns it off passes that on.
    SetParFormatField(basePar, TParProp::WidowControl, 1);
  }
  TWordRunRecord record;
  // All fields start undefined so that, after the style's own properties are applied, a font it
  // sets can be told from one it would inherit. The standard font further down depends on that
  // difference.
  MakeCharFormatUndefined(record.Format);
  ApplyChpxList(style.CharUpx, record);
  style.Char = baseChar;
  MergeRunRecord(style.Char, record.Format, baseChar);
  // Styles without a base and without a font of their own take the document's standard font.
  if (base == nullptr && record.Format[TCharProp::Font] == kUndefined32 && DefaultFontIndex >= 0 &&
      static_cast<size_t>(DefaultFontIndex) < Fonts.size() && Fonts[static_cast<size_t>(DefaultFontIndex)].Handle != kNoFont)
    style.Char[TCharProp::Font] = Fonts[static_cast<size_t>(DefaultFontIndex)].Handle;
  TWordParState par;
  // Paragraph properties are applied directly over the inherited format, with no separate merge
  // step as for characters.
  par.Format = basePar;
  ApplyParList(style.ParUpx, par, true);
  style.Par = par.Format;
  style.Resolving = false;
  style.Resolved = true;
}

const TCharFormat& TWordReader::StyleChar(int32_t istd) {
  TWordStyle* style = StyleOf(istd);
  // A missing style, or one that is not a paragraph style, is replaced by style 0.
  if (style == nullptr || style->Kind != 1) style = StyleOf(0);
  if (style == nullptr) {
    // Static because the function returns a reference that must outlive the call. It is filled
    // again on each call because the language comes from the current document.
    static TCharFormat fallback;
    fallback = DefaultCharFormat();
    fallback[TCharProp::Size] = 20;
    fallback[TCharProp::Language] = DefaultLanguage;
    return fallback;
  }
  // Resolving on demand lets this be called for a style that no earlier step has completed.
  ResolveStyle(*style);
  return style->Char;
}

const TParFormat& TWordReader::StylePar(int32_t istd) {
  TWordStyle* style = StyleOf(istd);
  if (style == nullptr || style->Kind != 1) style = StyleOf(0);
  if (style == nullptr) return DefaultParFormat();
  ResolveStyle(*style);
  return style->Par;
}

// One style's entry (its length word left out): the kind, base and next style, the name and
// the property exceptions of its kind.
void TWordReader::ReadStyleEntry(const TByteView& std, uint16_t baseSize, TWordStyle& style) {
  // Offsets in the STD count its length word, which `std` leaves out.
  style.Sti = std.U16(0) & 0xFFF;
  // One word holds both the kind, in its low four bits, and the base, in the upper twelve. 0xFFF1
  // is kind 1 with base 4095, which means no base and is stored as -1.
  style.Kind = std.U16(2) & 0xF;
  const int32_t base = std.U16(2) >> 4;
  style.Base = base == kNoBaseStyle ? -1 : base;
  style.Next = std.U16(4) >> 4;
  // The name follows the fixed part, whose size the style sheet's header states. Using that size
  // instead of a constant skips fixed fields that are not read here.
  uint64_t pos = baseSize;
  if (W97) {
    const uint16_t units = std.U16(pos);
    style.Name = Utf16At(std, pos + 2, units);
    // Steps over the count word, the units and a closing zero unit: a name of 6 units takes 2 + 12
    // + 2 = 16 bytes.
    pos += 2 + uint64_t{units} * 2 + 2;
  } else {
    const uint8_t length = std.U8(pos);
    style.Name = BytesAt(std, pos + 1, length, 1252);
    pos += 1 + uint64_t{length} + 1;
  }
  // Each call returns the next property block and moves `pos` past it, so the calls below must
  // follow the order of the blocks in the file.
  auto nextUpx = [&]() -> std::string_view {
    // Blocks start at even offsets: 17 becomes 18, and 18 stays.
    pos += pos & 1;
    // An entry that ends before another block gives an empty one, and the style is kept with what
    // it has.
    if (!std.Holds(pos, 2)) return {};
    const uint16_t length = std.U16(pos);
    const std::string_view upx = std.Slice(pos + 2, length);
    pos += 2 + uint64_t{length};
    return upx;
  };
  if (style.Kind == 1) {
    const std::string_view parUpx = nextUpx();
    // The paragraph block opens with a two-byte style index, which is dropped to leave just the
    // properties. A block too short for it counts as empty.
    style.ParUpx = parUpx.size() >= 2 ? parUpx.substr(2) : std::string_view();
    style.CharUpx = nextUpx();
  } else if (style.Kind == 2) {
    style.CharUpx = nextUpx();
  } else {
    // Other kinds return before being marked present, so `StyleOf` treats them as missing.
    return;
  }
  // Set last, once all the fields have been read.
  style.Present = true;
}

void TWordReader::ReadStyleSheet() {
  C.StylesAreRelative = false;
  // A style sheet that starts outside the table stream is a damaged file; one whose styles run
  // past its stated end, or past the stream, still holds the styles before the break: they
  // are read, and the rest of the file with them.
  const uint64_t tableSize = Table.Size();
  if (FibData.Stshf.Lcb != 0 && FibData.Stshf.Fc > tableSize) throw TWordFileFault{};
  // The subtraction cannot wrap, because a start past the stream was refused above. With a stream
  // of 1000 bytes, a start of 900 and a stated size of 300, 100 bytes are read.
  const uint64_t stshSize = FibData.Stshf.Lcb != 0 ? std::min<uint64_t>(FibData.Stshf.Lcb, tableSize - FibData.Stshf.Fc) : 0;
  if (stshSize >= 6) {
    const TByteView stsh(Table.Slice(FibData.Stshf.Fc, stshSize));
    const uint16_t cbStshi = stsh.U16(0);
    const uint16_t count = stsh.U16(2);
    const uint16_t baseSize = stsh.U16(4);
    // The header size leaves out its own two bytes, so a header of 14 ends at offset 16 and just
    // covers the word at 14. A shorter header names no standard font.
    DefaultFontIndex = cbStshi >= 14 && stsh.Holds(14, 2) ? stsh.U16(14) : -1;
    // Every file number gets a slot up front. Slots the loop does not reach stay absent rather
    // than moving other styles.
    Styles.resize(count);
    uint64_t at = uint64_t{cbStshi} + 2;
    for (uint16_t istd = 0; istd < count && stsh.Holds(at, 2); ++istd) {
      const uint16_t size = stsh.U16(at);
      if (!stsh.Holds(at + 2, size)) break;
      const TByteView std(stsh.Slice(at + 2, size));
      at += uint64_t{size} + 2;
      // An empty entry still uses up its number, since `istd` advances with it. Closing the gap
      // would make later styles answer to the wrong identifiers.
      if (size == 0 || size < baseSize) continue;
      try {
        ReadStyleEntry(std, baseSize, Styles[istd]);
      } catch (const TWordFileFault&) {
        // A style whose own fields run past its entry is left out; the others stand.
        Styles[istd] = TWordStyle{};
      }
    }
  }
  // The document's styles are the paragraph styles, with complete formats.
  Doc.Styles.Clear();
  DocStyleIstds.clear();
  for (size_t istd = 0; istd < Styles.size(); ++istd) {
    TWordStyle& style = Styles[istd];
    if (!style.Present || style.Kind != 1) continue;
    auto made = std::make_unique<TStyle>(&Doc.Styles);
    made->SourceNumber = static_cast<int32_t>(istd);
    // Built-in styles take their name from the table above, so a localized name in the file does
    // not matter to them. Other identifiers keep the name stored in the file and get -1 as style
    // id.
    const bool builtIn = style.Sti != kUserStyleSti && style.Sti >= 0 &&
                         static_cast<size_t>(style.Sti) < kBuiltInStyleNames.size();
    made->StyleId = builtIn ? style.Sti : -1;
    made->Name = builtIn ? String(kBuiltInStyleNames[static_cast<size_t>(style.Sti)]) : WithoutAliases(style.Name);
    made->DisplayName = made->Name;
    // The count before adding is the index the style is about to get. `DocIndex` leads from file
    // number to document index, and `DocStyleIstds` leads back, so both must grow in step with
    // `AddStyle`.
    style.DocIndex = Doc.Styles.Count();
    DocStyleIstds.push_back(static_cast<int32_t>(istd));
    Doc.Styles.AddStyle(std::move(made));
  }
  // A second pass, because a base or next style may come later in the file and has its document
  // index only once the first pass is done.
  for (int32_t i = 0; i < Doc.Styles.Count(); ++i) {
    TStyle& made = Doc.Styles[i];
    TWordStyle& style = Styles[static_cast<size_t>(DocStyleIstds[static_cast<size_t>(i)])];
    ResolveStyle(style);
    made.CharFormat = style.Char;
    made.ParFormat = style.Par;
    // Set after the copy, as the index is that of this document style and not something to inherit
    // from its base.
    SetParFormatField(made.ParFormat, TParProp::Style, i);
    const TWordStyle* base = StyleOf(style.Base);
    // A base that is missing, of another kind or the style itself leaves the style without one.
    made.BasedOn = base != nullptr && base->Kind == 1 && base->DocIndex != i ? base->DocIndex : kNoStyle;
    const TWordStyle* next = StyleOf(style.Next);
    // Without a usable next style, the style follows itself.
    made.Next = next != nullptr && next->Kind == 1 ? next->DocIndex : i;
  }
  std::vector<int32_t> basedOn;
  for (int32_t i = 0; i < Doc.Styles.Count(); ++i) basedOn.push_back(Doc.Styles[i].BasedOn);
  // `ResolveStyle` breaks loops only while computing formats; the links stored in the document can
  // still form one, so they are cut here across the whole list.
  CutBasedOnCycles(basedOn);
  for (int32_t i = 0; i < Doc.Styles.Count(); ++i) Doc.Styles[i].BasedOn = basedOn[static_cast<size_t>(i)];
  // The document ends up with at least one style even when the sheet is absent or unreadable: a
  // copy of the first default style, or else a bare "Normal".
  if (Doc.Styles.Count() == 0) {
    const TStyleManager* manager = GetStyleManager();
    if (manager != nullptr && manager->DefaultStyles().Count() > 0) {
      Doc.Styles.AddStyle(TStyle::CreateCopy(&Doc.Styles, manager->DefaultStyles()[0]));
    } else {
      auto normal = std::make_unique<TStyle>(&Doc.Styles);
      normal->Name = u"Normal";
      normal->StyleId = 0;
      Doc.Styles.AddStyle(std::move(normal));
    }
    // Keeps the index list as long as the style list, with the substitute standing for file style
    // 0.
    DocStyleIstds.push_back(0);
  }
}

// A section's page layout from entry `sed` of the section table: Word's defaults for what the
// SEPX leaves unsaid, then its sprms. Returns the section's break kind (bkc, 2 when unsaid).
int32_t TWordReader::FillSection(TSection& section, uint64_t sed) {
  TPageFormat& page = section.PageFormat;
  // Measures are in twips, 1440 to the inch: 8.5 by 11 inches, with side margins of 1.25 inches
  // and 1 inch at top and bottom.
  page.PageWidth = 12240;
  page.PageHeight = 15840;
  page.LeftMargin = page.RightMargin = 1800;
  page.TopMargin = page.BottomMargin = 1440;
  page.HeaderDistance = page.FooterDistance = 720;
  page.DifferentFirstPage = 0;
  section.Columns.ColumnCount = 1;
  section.Columns.ColumnSpacing = 720;
  section.Columns.EqualColumns = 1;
  section.Columns.SeparatorLine = 0;
  // These values are gathered first and turned into section fields after all properties are read,
  // because some depend on each other or need a range check.
  int32_t orientation = 1;
  int32_t breakKind = 2;
  int32_t pageFormat = 0, pageStart = 1, pageRestart = 0, endnotesHere = 1;
  int32_t lineStep = 0, lineMode = 0, lineDistance = 0, lineStart = 0;
  // Note settings are those of the first section, where this one leaves them undefined.
  const std::vector<TSection*>& sections = Doc.SectionsInOrder();
  if (!sections.empty() && sections.front() != &section) {
    section.Footnotes = sections.front()->Footnotes;
    section.Endnotes = sections.front()->Endnotes;
  }
  const TByteView plc(Table.Slice(FibData.PlcfSed.Fc, FibData.PlcfSed.Lcb));
  const uint64_t count = SectionCps.size();
  // The table holds count + 1 positions of 4 bytes, then 12-byte entries with the offset of the
  // properties at byte 2. For entry 1 of 2 that is 12 + 12 + 2 = 26. The count comes from
  // `ReadSectionTable`, which must have run.
  const uint32_t fcSepx = plc.U32((count + 1) * 4 + sed * 12 + 2);
  // All bits set means the section has no properties of its own, and the defaults stand.
  if (fcSepx != 0xFFFFFFFF) {
    const uint16_t length = Word.U16(fcSepx);
    const std::string_view sepx = Word.Slice(uint64_t{fcSepx} + 2, length);
    ForEachSprm(sepx, W97, [&](const TSprm& sprm) {
      const int32_t value = OperandValue(sprm.Operand);
      const TByteView operand(sprm.Operand);
      // Word 6 codes are one byte: moved out of the way of the Word 97 ones.
      switch (W97 ? sprm.Code : static_cast<uint16_t>(sprm.Code + 0x1000)) {
        case 0x3009: case 0x1000 + 142: breakKind = value; break;
        case 0x301D: case 0x1000 + 162: orientation = value; break;
        case 0xB01F: case 0x1000 + 164: page.PageWidth = static_cast<uint16_t>(value); break;
        case 0xB020: case 0x1000 + 165: page.PageHeight = static_cast<uint16_t>(value); break;
        case 0xB021: case 0x1000 + 166: page.LeftMargin = value; break;
        case 0xB022: case 0x1000 + 167: page.RightMargin = value; break;
        case 0x9023: case 0x1000 + 168: page.TopMargin = value; break;
        case 0x9024: case 0x1000 + 169: page.BottomMargin = value; break;
        case 0xB017: case 0x1000 + 156: page.HeaderDistance = static_cast<uint16_t>(value); break;
        case 0xB018: case 0x1000 + 157: page.FooterDistance = static_cast<uint16_t>(value); break;
        case 0x300A: case 0x1000 + 143: page.DifferentFirstPage = static_cast<int8_t>(value != 0); break;
        // The file stores one less than the number of columns, so 1 means two columns. The result
        // is held to 1 to 64.
        case 0x500B: case 0x1000 + 144: section.Columns.ColumnCount = std::clamp(value + 1, 1, 64); break;
        case 0x900C: case 0x1000 + 145: section.Columns.ColumnSpacing = value; break;
        case 0x3005: case 0x1000 + 138: section.Columns.EqualColumns = value != 0 ? 1 : 0; break;
        case 0x3019: case 0x1000 + 158: section.Columns.SeparatorLine = value != 0 ? 1 : 0; break;
        case 0xF203: case 0x1000 + 136:
        case 0xF204: case 0x1000 + 137: {
          // A column's width or the space after it: the column's index, then the value.
          if (!operand.Holds(0, 3)) break;
          const uint8_t column = operand.U8(0);
          // The index comes from the file, so one past the column array is ignored.
          if (column >= kMaxSectionColumns) break;
          // `sprm.Code` is still the raw code here, so the Word 6 test compares with 136 without
          // the added 0x1000.
          const bool width = sprm.Code == 0xF203 || (!W97 && sprm.Code == 136);
          (width ? section.Columns.Columns[column].Width : section.Columns.Columns[column].Gap) = operand.S16(1);
          break;
        }
        case 0x300E: case 0x1000 + 147: pageFormat = value; break;
        case 0x3011: case 0x1000 + 150: pageRestart = value; break;
        case 0x501C: case 0x1000 + 161: pageStart = value; break;
        case 0x3012: case 0x1000 + 151: endnotesHere = value; break;
        case 0x5015: case 0x1000 + 154: lineStep = value; break;
        case 0x3013: case 0x1000 + 152: lineMode = value; break;
        case 0x9016: case 0x1000 + 155: lineDistance = value; break;
        case 0x501B: case 0x1000 + 160: lineStart = value; break;
        // The note settings have Word 97 codes only. They replace what was copied from the first
        // section.
        case 0x303B: section.Footnotes.Position = value; break;
        case 0x5040: section.Footnotes.NumberFormat = value; break;
        case 0x503F: section.Footnotes.Start = value; break;
        case 0x303C: section.Footnotes.Restart = static_cast<uint8_t>(value); break;
        case 0x5042: section.Endnotes.NumberFormat = value; break;
        case 0x5041: section.Endnotes.Start = value; break;
        case 0x303E: section.Endnotes.Restart = static_cast<uint8_t>(value); break;
        default: break;
      }
    });
  }
  page.Landscape = static_cast<int8_t>(orientation != 1);
  page.EndnotesNotAtSectionEnd = static_cast<int8_t>(endnotesHere == 0);
  switch (pageFormat) {
    case 1: section.PageNumberFormat = PageNumberStyle::UpperRoman; break;
    case 2: section.PageNumberFormat = PageNumberStyle::LowerRoman; break;
    case 3: section.PageNumberFormat = PageNumberStyle::UpperLetter; break;
    case 4: section.PageNumberFormat = PageNumberStyle::LowerLetter; break;
    default: section.PageNumberFormat = PageNumberStyle::Decimal; break;
  }
  // The start number counts only if the section restarts its numbering; -1 marks one that does
  // not.
  section.PageNumberStart = pageRestart != 0 ? pageStart : -1;
  // A step outside 0 to 100 is dropped to 0 rather than cut to the nearest limit, and the distance
  // below is treated the same way.
  page.LineNumberingCountBy = lineStep >= 0 && lineStep <= 100 ? lineStep : 0;
  page.LineNumberingRestart = static_cast<int8_t>(std::clamp(lineMode, 0, 2));
  page.LineNumberingDistance = lineDistance >= 0 && lineDistance <= 31680 ? lineDistance : 0;
  // The file stores the first line number less one, so 0 means 1. A result outside 1 to 32767
  // falls back to 1.
  page.LineNumberingStart = lineStart + 1 >= 1 && lineStart + 1 <= 32767 ? lineStart + 1 : 1;
  return breakKind;
}

void TWordReader::ReadSectionTable() {
  // The smallest useful table has one position and one 16-byte step: the section's end position
  // and its 12-byte entry.
  if (FibData.PlcfSed.Lcb < 4 + 16) return;
  const TByteView plc(Table.Slice(FibData.PlcfSed.Fc, FibData.PlcfSed.Lcb));
  // A table of n sections takes 4(n + 1) + 12n = 16n + 4 bytes, so 52 bytes hold 3 sections.
  const uint64_t count = (plc.Size() - 4) / 16;
  // Starts at position 1 because position 0 is where the first section begins; the list holds the
  // end of each section.
  for (uint64_t i = 1; i <= count; ++i) SectionCps.push_back(plc.U32(i * 4));
}

}  // namespace qlx

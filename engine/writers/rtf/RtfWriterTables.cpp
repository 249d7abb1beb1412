// What the document really uses (fonts with the character sets their text needs, colours,
// lists) and the RTF tables built from it. The marks live in the writer's own state, not in
// the shared registries, so two writes of one document never disturb each other.
#include "engine/writers/rtf/RtfWriterState.h"
#include "engine/writers/rtf/RtfPictureWriter.h"

#include "engine/model/formats/AutoList.h"
#include "engine/model/formats/BorderSets.h"
#include "engine/model/document/Doc.h"
#include "engine/model/fonts/FontRegistry.h"
#include "engine/model/tables/TableRow.h"
#include "engine/model/paragraphs/TaggedText.h"
#include "engine/writers/saving/SnapshotWrites.h"
#include "engine/writers/saving/WriterOutput.h"
#include "foundation/text/CodePageGroups.h"

#include <algorithm>

namespace qlx {

namespace {

// Gathers the fonts, character sets, colours and lists that styles, paragraphs, table rows and
// list levels use, writes the RTF tables for them and answers lookups of their numbers.
// CollectUsedResources has to run first. It settles colour and list numbers, while font numbers
// exist only after WriteFontTable, so whatever writes a font number, WriteListTables included, has
// to come later. A lookup of something that was not collected gives 0 and no error.
constexpr int32_t kListIdBase = 65535;
const char16_t* const kFallbackFaceName = u"Times New Roman";

}  // namespace

int32_t TRtfWriter::EffectiveFont(int32_t font) const {
  const TFontManager* fonts = GetFontManager();
  // Without a font manager the handle stands as it is, with kNoFont for an undefined one. Marking
  // and lookup both resolve through here, so a font is stored and found under the same key.
  if (!fonts) return font == kUndefined32 ? kNoFont : font;
  return fonts->FontOrDefault(font).Handle;
}

bool TRtfWriter::IsSymbolFontHandle(int32_t font) const {
  const TFontManager* fonts = GetFontManager();
  const TRegFont* entry = fonts ? fonts->Font(EffectiveFont(font)) : nullptr;
  return entry && entry->IsSymbol;
}

void TRtfWriter::AddColor(uint32_t color) {
  if (color == static_cast<uint32_t>(kUndefined32)) return;
  // The place in this vector becomes the colour's number, so each colour is kept once, in order of
  // first use.
  if (std::find(UsedColors.begin(), UsedColors.end(), color) == UsedColors.end()) UsedColors.push_back(color);
}

void TRtfWriter::MarkFont(int32_t font) {
  if (font == kUndefined32) return;
  // try_emplace leaves an existing entry alone, so character sets already gathered for the font
  // survive a second mark.
  UsedFonts.try_emplace(EffectiveFont(font));
}

void TRtfWriter::CollectFromBorders(int32_t borderSet) {
  if (borderSet == kUndefined32 || borderSet == 0) return;
  for (const TBorder& border : GetBorderSet(borderSet).Sides)
    if (border.Style != kBorderStyleNone) AddColor(static_cast<uint32_t>(border.Color));
}

void TRtfWriter::CollectFromCharFormat(const TCharFormat& format) {
  if (format[TCharProp::Font] != kUndefined32) MarkFont(format[TCharProp::Font]);
  for (const TCharProp p : {TCharProp::Color, TCharProp::Highlight, TCharProp::UnderlineColor})
    if (format[p] != kUndefined32) AddColor(static_cast<uint32_t>(format[p]));
}

void TRtfWriter::CollectParagraph(const TPar& par) {
  const TObjHandle list = GetParFormatField(par.Format, TParProp::List);
  // The 0 is a placeholder until CollectUsedResources hands out the numbers. A handle that leads
  // to no list is not entered, so ListNumber gives 0 and no \ls is written for it.
  if (list != 0 && list != kUndefined32 && Doc.List(list)) ListNumbers.try_emplace(list, 0);
  CollectFromBorders(GetParFormatField(par.Format, TParProp::Borders));
  const int32_t shading = GetParFormatField(par.Format, TParProp::Shading);
  if (shading >= 0) AddColor(static_cast<uint32_t>(shading));

  // Text before the first font tag counts for the default font. The two callbacks share `font` and
  // `symbol`: a font tag changes them, and the runs after it are charged to the new font.
  int32_t font = EffectiveFont(DefaultCharFormat()[TCharProp::Font]);
  bool symbol = IsSymbolFontHandle(font);
  const uint8_t* data = par.Text.Data();
  ForEachTextItem(
      data, par.Text.Size(),
      [&](size_t offset, size_t units, int32_t) {
        // A symbol font gets one fixed entry in WriteFontTable, so its characters need no sorting
        // into classes.
        if (symbol) return true;
        TUsedFont& used = UsedFonts[font];
        for (size_t i = 0; i < units; ++i) {
          const char16_t c = ReadUnitAt(data, offset + 2 * i);
          // ASCII asks for no particular character set. A character beyond it sets the bit of its
          // class: class 2, Cyrillic, sets 1 << 2 = 4.
          if (c < 128) continue;
          const int cls = CharCodePageGroup(c);
          if (cls > 0) used.Classes |= static_cast<uint16_t>(1u << cls);
        }
        return true;
      },
      [&](size_t, const TTag& tag, int32_t) {
        switch (static_cast<TCharProp>(tag.Kind)) {
          case TCharProp::Font:
            font = EffectiveFont(tag.Value);
            symbol = IsSymbolFontHandle(font);
            MarkFont(font);
            break;
          case TCharProp::Color:
          case TCharProp::Highlight:
          case TCharProp::UnderlineColor: AddColor(static_cast<uint32_t>(tag.Value)); break;
          default: break;
        }
        return true;
      });
}

void TRtfWriter::CollectUsedResources() {
  UsedColors.clear();
  UsedFonts.clear();
  ListNumbers.clear();
  UsedLists.clear();
  // The default font is marked even if no text uses it, because ResetToPlain writes its number.
  MarkFont(DefaultCharFormat()[TCharProp::Font]);

  for (int32_t i = 0; i < Doc.Styles.Count(); ++i) {
    const TStyle& style = Doc.Styles[i];
    CollectFromBorders(GetParFormatField(style.ParFormat, TParProp::Borders));
    const int32_t shading = GetParFormatField(style.ParFormat, TParProp::Shading);
    if (shading >= 0) AddColor(static_cast<uint32_t>(shading));
    CollectFromCharFormat(style.CharFormat);
    const TObjHandle list = GetParFormatField(style.ParFormat, TParProp::List);
    if (list != 0 && list != kUndefined32 && Doc.List(list)) ListNumbers.try_emplace(list, 0);
  }
  for (int32_t i = 0; i < Doc.ParagraphCount(); ++i) {
    // A pass over a long document: a write made in slices may hand the program back here.
    SnapshotWriteCheckpoint();
    const TPar& par = Doc.Paragraph(i);
    CollectParagraph(par);
    // Row formats are reached through their row-end marks, so only rows in the text count.
    if (par.Length == 1 && par.GetLastChar() == SpecialChar::RowEnd) {
      ForEachTextItem(
          par.Text.Data(), par.Text.Size(), [](size_t, size_t, int32_t) { return true; },
          [&](size_t, const TTag& tag, int32_t) {
            const TTableRow* row =
                tag.Kind == static_cast<uint8_t>(TTagKind::RowEnd) ? Doc.TableRowOf(tag.Value) : nullptr;
            if (!row) return true;
            for (int32_t c = 0; c < row->Format.Count(); ++c) {
              const TTableCell& cell = row->Format.Cell(c);
              for (const TBorder& b : cell.Borders)
                if (b.Style != kBorderStyleNone) AddColor(static_cast<uint32_t>(b.Color));
              // An undefined shading is dropped by AddColor; an automatic one is taken out at the
              // end with the rest.
              AddColor(cell.Shading);
            }
            for (const TBorder& b : row->Format.Borders)
              if (b.Style != 0 && b.Style != kBorderStyleNone) AddColor(static_cast<uint32_t>(b.Color));
            AddColor(row->Format.Shading);
            return true;
          });
    }
  }
  if (Context.Options.Flags & SaveFlag::AllLists)
    for (TObjHandle handle = 1; handle <= Doc.ListHandleCount(); ++handle)
      if (Doc.ListInDocument(handle)) ListNumbers.try_emplace(handle, 0);
  // Lists in the document's order get the output numbers 1, 2, 3 ...
  for (TObjHandle handle = 1; handle <= Doc.ListHandleCount(); ++handle) {
    // A list's number is its rank among the used handles: 2, 5 and 9 become 1, 2 and 3. The number
    // serves \ls directly and \listid with kListIdBase added.
    auto it = ListNumbers.find(handle);
    if (it == ListNumbers.end()) continue;
    UsedLists.push_back(handle);
    it->second = static_cast<int32_t>(UsedLists.size());
    const TAutoList& list = *Doc.List(handle);
    for (int level = 0; level < list.LevelsInUse(); ++level) {
      // Levels are visited only now, when the set of lists is final, so lists that are not written
      // add no fonts or colours.
      const TCharFormat& format = list.Levels[static_cast<size_t>(level)].NumberFormat;
      if (format[TCharProp::Font] != kUndefined32) MarkFont(format[TCharProp::Font]);
      for (const TCharProp p : {TCharProp::Color, TCharProp::UnderlineColor})
        if (format[p] != kUndefined32) AddColor(static_cast<uint32_t>(format[p]));
    }
  }
  std::erase_if(UsedColors, [](uint32_t c) { return c == static_cast<uint32_t>(kUndefined32) || c == kColorAuto; });
  // Automatic is removed wherever it turned up and put in front, so index 0 matches the empty
  // first entry of \colortbl. Red, automatic, blue becomes automatic, red, blue, with red as 1 and
  // blue as 2.
  UsedColors.insert(UsedColors.begin(), kColorAuto);
}

int32_t TRtfWriter::ColorIndex(uint32_t color) const {
  const auto it = std::find(UsedColors.begin(), UsedColors.end(), color);
  // A colour that was not collected comes out as 0, the automatic colour.
  return it == UsedColors.end() ? 0 : static_cast<int32_t>(it - UsedColors.begin());
}

int32_t TRtfWriter::FontNumber(int32_t font, int cls) const {
  const auto it = UsedFonts.find(EffectiveFont(font));
  if (it == UsedFonts.end()) return 0;
  // A class out of range is read as Western. The numbers are all 0 until WriteFontTable has filled
  // them.
  const int safe = (cls >= 0 && cls < kCharsetClassCount) ? cls : kWesternClass;
  return it->second.Numbers[static_cast<size_t>(safe)];
}

int32_t TRtfWriter::ListNumber(int32_t listHandle) const {
  const auto it = ListNumbers.find(listHandle);
  return it == ListNumbers.end() ? 0 : it->second;
}

void TRtfWriter::WriteFontTable() {
  GroupKeyword("fonttbl");
  int32_t next = 0;
  const TFontManager* fonts = GetFontManager();
  for (auto& [handle, used] : UsedFonts) {
    if (IsSymbolFontHandle(handle)) {
      used.Classes = 1;
    } else {
      // Bit 0 is kept for symbol fonts. A font whose text never left ASCII has no bits at all and
      // still needs an entry, so it gets the Western one.
      used.Classes &= static_cast<uint16_t>(~1u);
      if ((used.Classes & 0x1FF) == 0) used.Classes = 1u << kWesternClass;
    }
    const TRegFont* entry = fonts ? fonts->Font(handle) : nullptr;
    const String name = entry ? entry->Name : String(kFallbackFaceName);
    int32_t first = -1;
    // An RTF font entry carries one \fcharset, so a font takes one entry for each class in use.
    // With classes 2 and 3, the first font gets \f0 with charset 204 and \f1 with charset 0, and
    // the next font starts at \f2.
    for (int cls = 0; cls < kCharsetClassCount; ++cls) {
      if (!(used.Classes & (1u << cls))) continue;
      if (first < 0) first = next;
      used.Numbers[static_cast<size_t>(cls)] = next;
      OpenGroup();
      KeywordNum("f", next++);
      KeywordNum("fcharset", kRtfCharsets[static_cast<size_t>(cls)]);
      Literal(" ");
      Text(name, true);
      Literal(";}");
    }
    // Classes without an entry borrow the font's first number, so FontNumber has an answer for
    // them too: in a font with classes 2 and 3, class 4 gives the number of class 2. `first` is
    // set by now, because at least one bit was.
    for (int cls = 0; cls < kCharsetClassCount; ++cls)
      if (!(used.Classes & (1u << cls))) used.Numbers[static_cast<size_t>(cls)] = first;
  }
  CloseGroup();
}

void TRtfWriter::WriteColorTable() {
  // The semicolon ends an empty entry 0, the automatic colour, which is why the loop starts at 1.
  Literal("{\\colortbl;");
  for (size_t i = 1; i < UsedColors.size(); ++i) {
    const uint32_t c = UsedColors[i];
    // Red sits in the lowest byte: 0x800000 gives red 0, green 0, blue 128.
    KeywordNum("red", static_cast<int32_t>(c & 0xFF));
    KeywordNum("green", static_cast<int32_t>((c >> 8) & 0xFF));
    KeywordNum("blue", static_cast<int32_t>((c >> 16) & 0xFF));
    Literal(";");
  }
  CloseGroup();
}

void TRtfWriter::WriteListLevel(const TListLevel& level, int32_t) {
  GroupKeyword("listlevel");
  KeywordNum("levelstartat", level.Start);
  KeywordNum("levelnfc", level.Style);
  if (level.PictureBullet) {
    const auto found = std::find(ListPictureShapes.begin(), ListPictureShapes.end(), level.PictureBullet);
    // The number is the place in \listpicture, counted from 0; a level whose picture is not in
    // that table goes without the word.
    if (found != ListPictureShapes.end())
      KeywordNum("levelpicture", static_cast<int32_t>(found - ListPictureShapes.begin()));
  }
  KeywordNum("leveljc", level.Alignment);
  const bool raw = Raw8Bit;
  Raw8Bit = false;
  GroupKeyword("leveltext");
  // The text starts with its length in one byte, hence the cap at 255. Characters below 32 are
  // placeholders for level numbers and count as one each, so placeholder 0 and a full stop give
  // length 2, then byte 0, then the stop. \levelnumbers lists where the placeholders stand.
  HexByte(static_cast<uint8_t>(std::min<size_t>(level.LevelText.size(), 255)));
  for (const char16_t c : level.LevelText) {
    if (c < 32)
      HexByte(static_cast<uint8_t>(c));
    else if (c >= 128)
      Unicode(c);
    else
      Text(StringView(&c, 1), false);
  }
  Literal(";}");
  GroupKeyword("levelnumbers");
  for (const char position : LevelNumberPositions(level.LevelText)) HexByte(static_cast<uint8_t>(position));
  Literal(";}");
  // The caller's setting comes back here, so only the two groups above are written with Raw8Bit
  // off.
  Raw8Bit = raw;
  KeywordNum("levelfollow", level.Follow);
  if (level.NoRestart) Keyword("levelnorestart");
  if (level.Legal) Keyword("levellegal");
  for (int prop = 0; prop < kCharPropCount; ++prop) WriteCharProp(prop, level.NumberFormat[prop]);
  // A level stands alone, so its format is measured against the defaults and CurParFormat is
  // neither read nor changed.
  WriteParFormatDiff(level.LevelFormat, DefaultParFormat());
  CloseGroup();
}

void TRtfWriter::WriteListTables() {
  if (UsedLists.empty()) return;
  // While this is set, WriteParFormatDiff marks tab stops as list tabs. It has to be cleared at
  // the end, or tab stops in the body would be marked too.
  InListTable = true;
  // Picture bullets: each picture once, in the order of first use; a level names its
  // picture by its place in this table.
  ListPictureShapes.clear();
  for (const int32_t handle : UsedLists) {
    const TAutoList& list = *Doc.List(handle);
    for (int level = 0; level < list.LevelsInUse(); ++level) {
      const int32_t picture = list.Levels[static_cast<size_t>(level)].PictureBullet;
      const TShape* shape = picture ? Doc.ShapeOf(picture) : nullptr;
      if (!shape || std::find(ListPictureShapes.begin(), ListPictureShapes.end(), picture) != ListPictureShapes.end())
        continue;
      // A picture that yields no group is left out here, so each place counted has an entry in the
      // group written below.
      if (!RtfPictureGroup(*shape, true).empty()) ListPictureShapes.push_back(picture);
    }
  }
  Destination("listtable");
  if (!ListPictureShapes.empty()) {
    Destination("listpicture");
    for (const int32_t picture : ListPictureShapes) {
      Literal("{\\*\\shppict");
      Literal(RtfPictureGroup(*Doc.ShapeOf(picture), true));
      CloseGroup();
    }
    CloseGroup();
  }
  for (const int32_t handle : UsedLists) {
    const TAutoList& list = *Doc.List(handle);
    GroupKeyword("list");
    if (list.IsSingleLevel()) Keyword("listsimple");
    for (int level = 0; level < list.LevelsInUse(); ++level)
      WriteListLevel(list.Levels[static_cast<size_t>(level)], handle);
    // The override table refers back by this id, so both places have to add the same base: list 1
    // is 65536 in both.
    KeywordNum("listid", ListNumber(handle) + kListIdBase);
    CloseGroup();
  }
  Literal("}");
  Destination("listoverridetable");
  for (const int32_t handle : UsedLists) {
    const TAutoList& list = *Doc.List(handle);
    // A list that numbers on with another is an override of that one's definition that
    // gives every level its own format.
    const int32_t countsWith = list.CountsWith != handle ? ListNumber(list.CountsWith) : 0;
    GroupKeyword("listoverride");
    // If list 3 counts with list 1, its override names id 65536, and its own levels follow. A
    // partner that was not collected has number 0, and the list then refers to its own definition.
    KeywordNum("listid", (countsWith != 0 ? countsWith : ListNumber(handle)) + kListIdBase);
    KeywordNum("listoverridecount", countsWith != 0 ? list.LevelsInUse() : 0);
    if (countsWith != 0)
      for (int level = 0; level < list.LevelsInUse(); ++level) {
        GroupKeyword("lfolevel");
        KeywordNum("listoverrideformat", 1);
        WriteListLevel(list.Levels[static_cast<size_t>(level)], handle);
        CloseGroup();
      }
    // Paragraphs write this number, so it is the list's own even if the definition is another's;
    // lists that share a count stay distinct.
    KeywordNum("ls", ListNumber(handle));
    CloseGroup();
  }
  CloseGroup();
  InListTable = false;
}

}  // namespace qlx

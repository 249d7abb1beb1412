/*
 * Turns paragraph, run, tab, border and note property elements into the engine's formats. A format
 * is sparse: what the file does not name stays undefined, so that a list level or another source
 * can fill it later through MergeParFormat. ReadParProps walks the elements in file order, hands
 * tabs and borders to their readers, stores the interned results, and merges the list level last.
 * Some results land in shared state instead of the format: DropCap, and EastAsianFont, which later
 * runs use again.
 */
#include "engine/readers/docx/DocxReadState.h"
#include "engine/readers/loader/ReaderSupport.h"

#include "engine/model/formats/BorderSets.h"
#include "engine/model/fonts/FontRegistry.h"
#include "foundation/startup/GlobalManagers.h"
#include "foundation/text/LanguageTags.h"
#include "foundation/text/TabTables.h"

#include <algorithm>
#include <string_view>

namespace qlx {

namespace {

constexpr int32_t kMaxDocxTwips = 31680 * 4;

// Takes 64 bits, so a caller may pass a wider sum; the result can be negated without overflow.
int32_t ClampDocxTwips(int64_t value) {
  return static_cast<int32_t>(std::clamp<int64_t>(value, -kMaxDocxTwips, kMaxDocxTwips));
}

// A keyword of a small table; nullopt for one the table does not hold.
struct TDocxKeyword {
  std::string_view Name;
  int32_t Value;
};
template <size_t N>
std::optional<int32_t> DocxKeyword(const TDocxKeyword (&table)[N], std::string_view name) {
  for (const TDocxKeyword& entry : table)
    if (entry.Name == name) return entry.Value;
  return std::nullopt;
}

constexpr TDocxKeyword kDocxUnderlines[] = {
    {"none", 0},         {"single", 1},       {"words", 2},          {"double", 3},          {"dotted", 4},
    {"thick", 6},        {"dash", 7},         {"dotDash", 9},        {"dotDotDash", 10},     {"wave", 11},
    {"dottedHeavy", 20}, {"dashedHeavy", 23}, {"dashDotHeavy", 25},  {"dashDotDotHeavy", 26}, {"wavyHeavy", 27},
    {"dashLong", 39},    {"wavyDouble", 43},  {"dashLongHeavy", 55}};

// "nil" and "none" share one value. ReadBorder turns a word missing from this table into a single
// line.
constexpr TDocxKeyword kDocxBorderStyles[] = {
    {"single", 1},  {"thick", 2},  {"double", 3},  {"dotted", 6}, {"dashed", 7}, {"dotDash", 8}, {"dotDotDash", 9},
    {"triple", 10}, {"thinThickSmallGap", 11}, {"thickThinSmallGap", 12}, {"thinThickThinSmallGap", 13},
    {"thinThickMediumGap", 14}, {"thickThinMediumGap", 15}, {"thinThickThinMediumGap", 16},
    {"thinThickLargeGap", 17}, {"thickThinLargeGap", 18}, {"thinThickThinLargeGap", 19}, {"wave", 20},
    {"doubleWave", 21}, {"dashSmallGap", 22}, {"dashDotStroked", 23}, {"threeDEmboss", 24},
    {"threeDEngrave", 25}, {"outset", 26}, {"inset", 27}, {"nil", 255}, {"none", 255}};

// "start" and "end" are read as left and right without looking at the paragraph's direction, and
// "distribute" is treated as justified.
constexpr TDocxKeyword kDocxAlignments[] = {{"left", 0},  {"start", 0},  {"center", 1}, {"right", 2},
                                            {"end", 2},   {"both", 3},   {"distribute", 3}};

// Paragraph toggles go through MapToggleValue first, while ReadRunProps stores its toggles as
// Toggle returns them.
void SetDocxParToggle(TParFormat& format, TParProp prop, int32_t toggle) {
  SetParFormatField(format, prop, MapToggleValue(toggle));
}

}  // namespace

// Changes only what the element names, so the caller must have set up the border beforehand. An
// unknown style word still draws a single line, whereas a missing w:val keeps the style as it was.
void TDocxReadState::ReadBorder(const TXmlNode& node, TBorder& border) const {
  if (const auto style = DocxKeyword(kDocxBorderStyles, DocxVal(node))) border.Style = *style;
  else if (node.FindAttribute("w:val")) border.Style = kBorderStyleSingle;
  // Widths come in eighths of a point and are stored in twips: 4 gives 4 * 20 / 8 = 10.
  // Multiplying first keeps the precision, as 4 / 8 would already be 0. An unreadable width counts
  // as 4.
  if (node.FindAttribute("w:sz")) border.Width = std::clamp(DocxInt(node, "w:sz").value_or(4), 0, 800) * 20 / 8;
  if (node.FindAttribute("w:color")) border.Color = DocxColor(node.AttributeBytes("w:color"));
  // Given in points and stored in twips, so 4 becomes 80, up to kMaxBorderSpace.
  if (node.FindAttribute("w:space"))
    border.Space = std::min(std::max(DocxInt(node, "w:space").value_or(0), 0) * 20, kMaxBorderSpace);
}

void TDocxReadState::ReadTabs(const TXmlNode& tabs, TParFormat& format) {
  TTabTable table;
  // The limit counts all children, not only the tabs, which bounds the work on an oversized list;
  // the rest is ignored.
  const size_t count = std::min(tabs.Children.size(), kMaxDocxPropertyElements);
  for (size_t k = 0; k < count; ++k) {
    const TXmlNode& tab = *tabs.Children[k];
    if (tab.Name != "w:tab") continue;
    const std::optional<int32_t> position = DocxInt(tab, "w:pos");
    if (!position || *position < 0) continue;
    static constexpr TDocxKeyword kKinds[] = {{"left", 0}, {"start", 0},   {"center", 1}, {"right", 2},
                                              {"end", 2},  {"decimal", 3}, {"bar", 4},    {"clear", 5}};
    // A "clear" stop is kept as kind 5 and not dropped here, because MergeParFormat needs it to
    // hold off an inherited stop at the same position. Stops of an unknown kind are skipped.
    const std::optional<int32_t> kind = DocxKeyword(kKinds, DocxVal(tab));
    if (!kind) continue;
    const Bytes leader = tab.AttributeBytes("w:leader");
    const int32_t leaderKind = leader == "dot" || leader == "middleDot" ? 1
                               : leader == "hyphen"                      ? 2
                               : leader == "heavy" || leader == "underscore" ? 3
                                                                            : 0;
    // Stops beyond 31680 twips, or 22 inches, are moved to that position.
    AddTabStopParts(table, std::min(*position, 31680), *kind, leaderKind);
  }
  // Without a usable stop the property goes back to undefined, so stops from a list level can
  // still come through; an empty table would hide them.
  if (table.empty()) {
    SetParFormatFieldUndefined(format, static_cast<int>(TParProp::TabTable));
    return;
  }
  // Sorting first makes the same stops, written in another order, the same table when it is
  // interned.
  SortTabStops(table);
  TTabManager* manager = GetTabManager();
  SetParFormatField(format, TParProp::TabTable, manager ? manager->InternTable(table) : 0);
}

void TDocxReadState::ReadNoteProps(TNoteOptions& props, const TXmlNode& node) {
  for (const auto& child : node.Children) {
    const Bytes value = DocxVal(*child);
    switch (DocxElementOf(*child)) {
      case TDocxElement::NumFmt: {
        static constexpr TDocxKeyword kFormats[] = {
            {"upperRoman", 1}, {"lowerRoman", 2}, {"upperLetter", 3}, {"lowerLetter", 4}, {"chicago", 9}};
        // An unknown number format falls back to 0, while an unknown position below leaves the
        // earlier one in place. A missing or unreadable start counts as 1.
        props.NumberFormat = DocxKeyword(kFormats, value).value_or(0);
        break;
      }
      case TDocxElement::NumRestart:
        props.Restart = value == "eachSect" ? 1 : value == "eachPage" ? 2 : 0;
        break;
      case TDocxElement::NumStart:
        props.Start = std::clamp(DocxInt(*child, "w:val").value_or(1), 1, 16383);
        break;
      case TDocxElement::Pos: {
        static constexpr TDocxKeyword kPositions[] = {
            {"sectEnd", 0}, {"pageBottom", 1}, {"beneathText", 2}, {"docEnd", 3}};
        if (const auto position = DocxKeyword(kPositions, value)) props.Position = *position;
        break;
      }
      default: break;
    }
  }
}

// Fills the gaps of target from source; what target already has wins. Tab stops are the exception,
// since the two tables are joined. If target clears 720 and source has stops at 720 and 1440, the
// result holds the clear at 720 and the stop at 1440.
void TDocxReadState::MergeParFormat(TParFormat& target, const TParFormat& source) {
  const int32_t own = GetParFormatField(target, TParProp::TabTable);
  const int32_t theirs = GetParFormatField(source, TParProp::TabTable);
  TTabManager* manager = GetTabManager();
  // With no table of its own, target takes the index of the source as it is, undefined included.
  if (own == kUndefined32) {
    SetParFormatField(target, TParProp::TabTable, theirs);
  } else if (manager && theirs != kUndefined32 && theirs > 0 && own != theirs) {
    const TTabTable* ownTable = manager->TableAt(own);
    const TTabTable* sourceTable = manager->TableAt(theirs);
    if (sourceTable) {
      // Works on a copy, because an interned table may be in use by other formats. Target's stops
      // go in first, so when kMaxTabStops is reached it is the source's that are left out.
      TTabTable merged = ownTable ? *ownTable : TTabTable();
      for (const TTabStop stop : *sourceTable)
        if (!HasTabStop(merged, TabStopPosition(stop)) && merged.size() < kMaxTabStops) merged.push_back(stop);
      SortTabStops(merged);
      SetParFormatField(target, TParProp::TabTable, manager->InternTable(merged));
    }
  }
  // Comes after the tab stops are settled and fills only properties that are still undefined.
  FillUndefinedParProps(target, source);
}

// Clear stops do their work during merging, by blocking the stops of the source. Calling this
// before the last merge would let those stops back in.
void TDocxReadState::DropClearTabStops(TParFormat& format) {
  const int32_t index = GetParFormatField(format, TParProp::TabTable);
  TTabManager* manager = GetTabManager();
  if (index == kUndefined32 || index < 1 || !manager) return;
  const TTabTable* table = manager->TableAt(index);
  if (!table) return;
  TTabTable kept;
  for (const TTabStop stop : *table)
    if (TabStopKind(stop) != 5) kept.push_back(stop);
  // A new table is interned only if something was removed. If every stop was a clear one, the
  // format gets an empty table and not an undefined one, so later merges do not treat it as unset.
  if (kept.size() != table->size()) SetParFormatField(format, TParProp::TabTable, manager->InternTable(kept));
}

// Values are added to what format already holds, and a later element overrides an earlier one.
// With applyList set, the format of the list level then fills what is still undefined.
void TDocxReadState::ReadParProps(TParFormat& format, const TXmlNode& pPr, bool applyList) {
  const size_t count = std::min(pPr.Children.size(), kMaxDocxPropertyElements);
  for (size_t k = 0; k < count; ++k) {
    const TXmlNode& node = *pPr.Children[k];
    switch (DocxElementOf(node)) {
      case TDocxElement::ContextualSpacing: SetDocxParToggle(format, TParProp::NoSpaceBetweenSameStyle, Toggle(node)); break;
      case TDocxElement::KeepLines: SetDocxParToggle(format, TParProp::KeepTogether, Toggle(node)); break;
      case TDocxElement::KeepNext: SetDocxParToggle(format, TParProp::KeepWithNext, Toggle(node)); break;
      case TDocxElement::PageBreakBefore: SetDocxParToggle(format, TParProp::PageBreakBefore, Toggle(node)); break;
      case TDocxElement::SuppressAutoHyphens: SetDocxParToggle(format, TParProp::NoHyphenation, Toggle(node)); break;
      case TDocxElement::SuppressLineNumbers:
        SetDocxParToggle(format, TParProp::SuppressLineNumbers, Toggle(node));
        break;
      case TDocxElement::WidowControl:
        // Stored as a plain 0 or 1, without the mapping the other paragraph toggles go through.
        SetParFormatField(format, TParProp::WidowControl, Toggle(node) != 0 ? 1 : 0);
        break;
      case TDocxElement::FramePr: {
        const Bytes kind = node.AttributeBytes("w:dropCap");
        // The drop cap is kept in the reader's state and not in the format. A frame of another
        // kind resets Kind to 0 and leaves the other fields as they were, so Kind has to be tested
        // first.
        DropCap.Kind = kind == "drop" ? 1 : kind == "margin" ? 2 : 0;
        if (DropCap.Kind != 0) {
          DropCap.Lines = static_cast<uint8_t>(std::clamp(DocxInt(node, "w:lines").value_or(3), 1, 10));
          // The limit of 31680 also keeps the value within 16 bits.
          DropCap.Distance = static_cast<int16_t>(std::clamp(DocxInt(node, "w:hSpace").value_or(0), 0, 31680));
        }
        break;
      }
      case TDocxElement::Ind: {
        // The left and right names win over start and end when both are given.
        std::optional<int32_t> left = DocxInt(node, "w:left");
        if (!left) left = DocxInt(node, "w:start");
        std::optional<int32_t> right = DocxInt(node, "w:right");
        if (!right) right = DocxInt(node, "w:end");
        if (left) SetParFormatField(format, TParProp::LeftIndent, ClampDocxTwips(*left));
        if (right) SetParFormatField(format, TParProp::RightIndent, ClampDocxTwips(*right));
        if (const auto first = DocxInt(node, "w:firstLine"))
          SetParFormatField(format, TParProp::FirstIndent, ClampDocxTwips(*first));
        // A hanging indent is a negative first-line indent: 360 is stored as -360. It is read
        // after w:firstLine and so wins when both are present.
        if (const auto hanging = DocxInt(node, "w:hanging"))
          SetParFormatField(format, TParProp::FirstIndent, -ClampDocxTwips(*hanging));
        break;
      }
      case TDocxElement::Jc:
        if (const auto align = DocxKeyword(kDocxAlignments, DocxVal(node)))
          SetParFormatField(format, TParProp::Alignment, *align);
        break;
      case TDocxElement::NumPr: {
        const TXmlNode& level = node.ChildByName("w:ilvl");
        const TXmlNode& numId = node.ChildByName("w:numId");
        if (!level.IsEmpty())
          SetParFormatField(format, TParProp::ListLevel, std::clamp(DocxInt(level, "w:val").value_or(0), 0, 8));
        // A style may name a level alone; its list then stays undefined instead of being set to
        // none. Outside a style, a missing w:numId is looked up as number 0.
        if (ReadingStyle && numId.IsEmpty()) break;
        const TObjHandle list = FindList(DocxInt(numId, "w:val").value_or(0));
        SetParFormatField(format, TParProp::List, list);
        // A list without a level starts at the first one. Left undefined, the level would make the
        // merge at the end of this method skip the list's format.
        if (list != 0 && level.IsEmpty() && GetParFormatField(format, TParProp::ListLevel) == kUndefined32)
          SetParFormatField(format, TParProp::ListLevel, 0);
        break;
      }
      case TDocxElement::OutlineLvl:
        // Values out of range are ignored, not clamped, so a damaged level does not turn the
        // paragraph into a heading.
        if (const auto level = DocxInt(node, "w:val"); level && *level >= 0 && *level <= 9)
          SetParFormatField(format, TParProp::OutlineLevel, *level);
        break;
      case TDocxElement::PBdr: {
        // Starts from a fresh set, so the element replaces earlier borders as a whole; sides it
        // does not name keep what InitBorderSet gave them.
        TBorderSet set;
        InitBorderSet(set);
        const auto side = [&](std::string_view name, std::string_view alternative, TBorderSide target) {
          const TXmlNode& border = node.ChildByEitherName(name, alternative);
          if (!border.IsEmpty()) ReadBorder(border, set[target]);
        };
        side("w:left", "w:start", TBorderSide::Left);
        side("w:top", "w:top", TBorderSide::Top);
        side("w:right", "w:end", TBorderSide::Right);
        side("w:bottom", "w:bottom", TBorderSide::Bottom);
        side("w:between", "w:between", TBorderSide::Between);
        SetParFormatField(format, TParProp::Borders, InternBorderSet(set));
        break;
      }
      case TDocxElement::PStyle: {
        const int32_t style = FindStyleById(Doc.Styles, DocxValW(node));
        // A negative search result, for a style that is not there, becomes style 0.
        SetParFormatField(format, TParProp::Style, std::max(style, 0));
        break;
      }
      case TDocxElement::Shd: {
        // Begins with the shading the format already has and writes back only a real colour, so an
        // element without one does not wipe what was set before.
        int32_t color = GetParFormatField(format, TParProp::Shading);
        ReadDocxShading(node, color);
        if (color != kDocxNoColor) SetParFormatField(format, TParProp::Shading, color);
        break;
      }
      case TDocxElement::Spacing: {
        const TXmlNode& s = node;
        uint8_t autoBefore = 0, autoAfter = 0;
        DocxBoolAttr(s, "w:beforeAutospacing", autoBefore);
        DocxBoolAttr(s, "w:afterAutospacing", autoAfter);
        // Automatic spacing wins over a number given beside it; the number is then not read.
        if (autoBefore) SetParFormatField(format, TParProp::SpaceBefore, kAutoParagraphSpace);
        else if (const auto before = DocxInt(s, "w:before"))
          SetParFormatField(format, TParProp::SpaceBefore, std::clamp(*before, 0, 31680));
        if (autoAfter) SetParFormatField(format, TParProp::SpaceAfter, kAutoParagraphSpace);
        else if (const auto after = DocxInt(s, "w:after"))
          SetParFormatField(format, TParProp::SpaceAfter, std::clamp(*after, 0, 31680));
        if (const auto line = DocxInt(s, "w:line")) {
          int32_t value = std::clamp(*line, 0, 31680);
          // A line height of 0 would collapse the text, so it is read as 240, which is single
          // spacing when the rule is "auto".
          if (value == 0) value = 240;
          const Bytes rule = s.AttributeBytes("w:lineRule");
          const bool multiple = rule.empty() || rule == "auto";
          // The sign carries the "exact" rule. A line of 240 is stored as -240 when exact and as
          // 240 when it is a minimum; 360 with no rule is stored as 360 with the multiple flag
          // set, meaning one and a half lines.
          SetParFormatField(format, TParProp::LineSpacing, rule == "exact" ? -value : value);
          SetParFormatField(format, TParProp::LineSpacingMultiple, multiple ? 1 : 0);
        }
        break;
      }
      case TDocxElement::Tabs: ReadTabs(node, format); break;
      default:
        // Matched by name in the default branch, and stored only while ReadingBodyParProps is set
        // and the text is neither a note nor a header or footer.
        if (node.Name == "w15:collapsed" && ReadingBodyParProps && !InNote && !InHeaderFooter) {
          SetParFormatField(format, TParProp::Collapsed, 1);
        }
        break;
    }
  }
  // The list's format is merged after the loop because the elements may come in any order, and the
  // paragraph's own values must win. A paragraph with a left indent of its own keeps it and still
  // gets the first-line indent of the level.
  if (!applyList) return;
  const int32_t list = GetParFormatField(format, TParProp::List);
  const int32_t level = GetParFormatField(format, TParProp::ListLevel);
  if (list == kUndefined32 || list == 0 || level == kUndefined32) return;
  // The clamp guards the index into Levels, as the level may have been in the format before this
  // call. A list handle that Doc does not know adds nothing.
  if (const TAutoList* autoList = Doc.List(list))
    MergeParFormat(format, autoList->Levels[static_cast<size_t>(std::clamp(level, 0, 8))].LevelFormat);
}

// Elements apply in file order and overwrite one another. Shading and highlight share one
// property, so the later of the two can replace the earlier; properties not named keep the value
// they had on entry.
void TDocxReadState::ReadRunProps(TCharFormat& format, const TXmlNode& rPr) {
  const size_t count = std::min(rPr.Children.size(), kMaxDocxPropertyElements);
  for (size_t k = 0; k < count; ++k) {
    const TXmlNode& node = *rPr.Children[k];
    const auto value = [&] { return DocxInt(node, "w:val"); };
    switch (DocxElementOf(node)) {
      case TDocxElement::B: format[TCharProp::Bold] = Toggle(node); break;
      case TDocxElement::I: format[TCharProp::Italic] = Toggle(node); break;
      case TDocxElement::Strike: format[TCharProp::Strike] = Toggle(node); break;
      case TDocxElement::DStrike: format[TCharProp::DoubleStrike] = Toggle(node); break;
      case TDocxElement::Caps: format[TCharProp::AllCaps] = Toggle(node); break;
      case TDocxElement::SmallCaps: format[TCharProp::SmallCaps] = Toggle(node); break;
      case TDocxElement::Shadow: format[TCharProp::Shadow] = Toggle(node); break;
      case TDocxElement::Outline: format[TCharProp::Outline] = Toggle(node); break;
      case TDocxElement::Emboss: format[TCharProp::Emboss] = Toggle(node); break;
      case TDocxElement::Imprint: format[TCharProp::Engrave] = Toggle(node); break;
      case TDocxElement::Color: format[TCharProp::Color] = DocxColor(DocxVal(node)); break;
      case TDocxElement::Highlight: format[TCharProp::Highlight] = DocxHighlightColor(DocxVal(node)); break;
      case TDocxElement::Shd: ReadDocxShading(node, format[TCharProp::Highlight]); break;
      case TDocxElement::Sz:
        // w:sz counts half points and is stored unchanged, so 24 is 12 points. A size outside 2 to
        // 2000 is ignored and the earlier one stays.
        if (const auto size = value(); size && *size > 1 && *size <= 2000) format[TCharProp::Size] = *size;
        break;
      case TDocxElement::Kern:
      case TDocxElement::Kerning:
        // 0 is let through because it turns kerning off, which is not the same as leaving it
        // undefined.
        if (const auto kern = value(); kern && (*kern == 0 || (*kern > 1 && *kern <= 2000)))
          format[TCharProp::Kerning] = *kern;
        break;
      case TDocxElement::Lang:
        // 1024 is the value that w:noProof stores below, so a tag must give a number above it to
        // count as a language.
        if (const int32_t language = LanguageFromTag(DocxVal(node)); language > 1024)
          format[TCharProp::Language] = language;
        break;
      case TDocxElement::NoProof:
        if (Toggle(node) == 1) format[TCharProp::Language] = 1024;
        break;
      case TDocxElement::Position:
        // Half points become whole points, rounded toward zero: 6 gives 3 and -5 gives -2. An
        // unreadable position resets the offset to 0.
        format[TCharProp::Offset] = std::clamp(value().value_or(0), -3276, 3276) / 2;
        break;
      case TDocxElement::Spacing: format[TCharProp::Spacing] = ClampDocxTwips(value().value_or(0)); break;
      case TDocxElement::W:
        // A missing number means 100 percent; one that is zero, negative or above 600 leaves the
        // scale as it was.
        if (const auto scale = value().value_or(100); scale > 0 && scale <= 600) format[TCharProp::HScale] = scale;
        break;
      case TDocxElement::RStyle:
        // Looked up in C.ImportStyles, while the paragraph style above is looked up in Doc.Styles.
        format[TCharProp::CharStyle] = FindStyleById(*C.ImportStyles, DocxValW(node));
        break;
      case TDocxElement::U:
        // An unknown underline word changes nothing, but an element with no w:val at all counts as
        // a single underline.
        if (const auto kind = DocxKeyword(kDocxUnderlines, DocxVal(node))) format[TCharProp::Underline] = *kind;
        else if (!node.FindAttribute("w:val")) format[TCharProp::Underline] = 1;
        if (node.FindAttribute("w:color")) format[TCharProp::UnderlineColor] = DocxColor(node.AttributeBytes("w:color"));
        break;
      case TDocxElement::VertAlign: {
        const Bytes v = DocxVal(node);
        // Any other value, "baseline" among them, sets 0, so an inherited superscript is switched
        // off and not merely left alone.
        format[TCharProp::Script] = v == "superscript" ? 1 : v == "subscript" ? 2 : 0;
        break;
      }
      case TDocxElement::RFonts: {
        // The font is chosen in steps: w:ascii, then w:hAnsi, then the theme font, and an East
        // Asian hint overrides them all at the end.
        const StringView* ascii = node.FindAttribute("w:ascii");
        if (!ascii || ascii->empty()) ascii = node.FindAttribute("w:hAnsi");
        if (ascii && !ascii->empty()) format[TCharProp::Font] = FontOfName(*ascii);
        // The first East Asian name met is kept in the reader and used for later runs as well;
        // names that follow do not replace it.
        if (const StringView* eastAsia = node.FindAttribute("w:eastAsia"); eastAsia && EastAsianFont.empty())
          EastAsianFont = *eastAsia;
        if (!ascii || ascii->empty()) {
          const Bytes theme = node.AttributeBytes("w:asciiTheme");
          // A theme name starting with "major", such as "majorHAnsi", takes the heading font, and
          // any other takes the body font. If the chosen one is empty, the font stays as it was.
          const String& themeFont = theme.starts_with("major") ? MajorFont : MinorFont;
          if (!theme.empty() && !themeFont.empty()) format[TCharProp::Font] = FontOfName(themeFont);
        }
        // Comes last so that it replaces the font set above. The name may come from an earlier
        // run, as the hint often stands without one.
        if (node.AttributeBytes("w:hint") == "eastAsia" && !EastAsianFont.empty())
          format[TCharProp::Font] = FontOfName(EastAsianFont);
        break;
      }
      default:
        // The colour is an integer in the element's text, so it is not tied to the named highlight
        // colours. Text that is no number gives no colour.
        if (node.Name == "qlx:hilite")
          format[TCharProp::Highlight] = ParseXmlInteger(node.Text).value_or(kDocxNoColor);
        break;
    }
  }
}

}  // namespace qlx

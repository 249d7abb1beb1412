// Character, paragraph and border properties as RTF control words, and the state stack that
// keeps the writer's idea of the reader's state right across groups.
#include "engine/writers/rtf/RtfWriterState.h"

#include "engine/model/formats/BorderSets.h"
#include "engine/model/document/Doc.h"
#include "engine/model/fonts/FontRegistry.h"
#include "engine/model/formats/Style.h"
#include "engine/writers/saving/WriterOutput.h"
#include "foundation/startup/GlobalManagers.h"
#include "foundation/settings/OptionRecords.h"
#include "foundation/text/TabTables.h"

#include <algorithm>
#include <utility>

namespace qlx {

namespace {

// The 16 colours of the standard highlight palette, stored as 0x00BBGGRR.
constexpr std::array<uint32_t, 16> kHighlightPalette = {0x000000, 0xFF0000, 0xFFFF00, 0x00FF00, 0xFF00FF, 0x0000FF,
                                                        0x00FFFF, 0xFFFFFF, 0x800000, 0x808000, 0x008000, 0x800080,
                                                        0x000080, 0x008080, 0x808080, 0xC0C0C0};

// Turns character, paragraph and border properties into RTF control words, writing only what
// changed. SyncCharProps and WriteParagraphFormat compare the wanted format with CurCharProps and
// CurParFormat, which mirror what a reader holds at this point, and then adopt it. WriteCharProp
// and WriteParFormatDiff do the mapping and leave the mirror alone, so list levels can go through
// them too. The mirror stays right across groups only if PushRtfState goes with a group's start
// and PopRtfState with its end. Font, colour and list numbers come from the tables, which have to
// be built first.
std::string_view UnderlineWord(int32_t kind) {
  switch (kind) {
    case 0: return "ulnone";
    case 1: return "ul";
    case 2: return "ulw";
    case 3: return "uldb";
    case 4: return "uld";
    case 6: return "ulth";
    case 7: return "uldash";
    case 9: return "uldashd";
    case 10: return "uldashdd";
    case 11: return "ulwave";
    case 20: return "ulthd";
    case 23: return "ulthdash";
    case 25: return "ulthdashd";
    case 26: return "ulthdashdd";
    case 27: return "ulhwave";
    case 39: return "ulldash";
    case 43: return "ululdbwave";
    default: return "ulthldash";
  }
}

// A style without a case of its own falls back to brdrs, the single line. kBorderStyleNone needs
// its own case, because the fallback would draw a line where none is wanted.
std::string_view BorderStyleWord(int32_t style) {
  switch (style) {
    case 2: return "brdrth";
    case 3: return "brdrdb";
    case 5: return "brdrhair";
    case 6: return "brdrdot";
    case 7: return "brdrdash";
    case 8: return "brdrdashd";
    case 9: return "brdrdashdd";
    case 10: return "brdrtriple";
    case 11: return "brdrtnthsg";
    case 12: return "brdrthtnsg";
    case 13: return "brdrtnthtnsg";
    case 14: return "brdrtnthmg";
    case 15: return "brdrthtnmg";
    case 16: return "brdrtnthtnmg";
    case 17: return "brdrtnthlg";
    case 18: return "brdrthtnlg";
    case 19: return "brdrtnthtnlg";
    case 20: return "brdrwavy";
    case 21: return "brdrwavydb";
    case 22: return "brdrdashsm";
    case 23: return "brdrdashdotstr";
    case 24: return "brdremboss";
    case 25: return "brdrengrave";
    case 26: return "brdroutset";
    case 27: return "brdrinset";
    case kBorderStyleNone: return "brdrnone";
    default: return "brdrs";
  }
}

// The simple on/off character properties and their words.
std::string_view ToggleWord(int prop) {
  // The numbers are TCharProp values. An empty result tells WriteCharProp that the property is no
  // plain switch and has to go through its own list of cases.
  switch (prop) {
    case 2: return "b";
    case 3: return "i";
    case 4: return "strike";
    case 9: return "scaps";
    case 10: return "caps";
    case 11: return "shad";
    case 12: return "outl";
    case 13: return "embo";
    case 14: return "impr";
    default: return {};
  }
}

int32_t Field(const TParFormat& f, TParProp p) { return GetParFormatField(f, p); }
// Raw values are compared, so an undefined field differs from a defined one; code that must not
// write an undefined value tests Defined as well.
bool Differs(const TParFormat& a, const TParFormat& b, TParProp p) { return Field(a, p) != Field(b, p); }
bool Defined(const TParFormat& f, TParProp p) { return !IsParFormatFieldUndefined(f, static_cast<int>(p)); }

constexpr int32_t kPropsBodyTextLevel = 9;

// A nonzero option means off: \collapsedh is then not written, and a collapsed state in
// CurParFormat no longer forces a \pard.
bool CollapsedHeadingsOff() { return EditOptions().ColH != 0; }

}  // namespace

void TRtfWriter::WriteCharProp(int prop, int32_t value) {
  // An undefined value writes nothing, so a caller can loop over a whole format and get only the
  // properties it sets.
  if (value == kUndefined32) return;
  if (const std::string_view toggle = ToggleWord(prop); !toggle.empty()) {
    Toggle(toggle, value != 0);
    return;
  }
  switch (static_cast<TCharProp>(prop)) {
    case TCharProp::Font: KeywordNum("f", FontNumber(value, CurCharsetClass)); return;
    case TCharProp::Size: KeywordNum("fs", value); return;
    case TCharProp::DoubleStrike: KeywordNum("striked", value); return;
    case TCharProp::Underline: Keyword(UnderlineWord(value)); return;
    case TCharProp::UnderlineColor: KeywordNum("ulc", ColorIndex(static_cast<uint32_t>(value))); return;
    case TCharProp::CharStyle: return;  // character styles go out as \cs with the notes
    case TCharProp::Color: KeywordNum("cf", ColorIndex(static_cast<uint32_t>(value))); return;
    case TCharProp::Highlight: {
      // The pattern and its foreground are cleared first so that the background shows plain. A
      // palette colour goes out as \highlight, with \chcbpat0 to drop a background left by an
      // earlier colour; other colours go out as \chcbpat. 0x00FFFF, yellow in this byte order, is
      // in the palette, while 0x00FFFE is not.
      LiteralWords("\\chshdng0\\chcfpat0");
      const auto color = static_cast<uint32_t>(value);
      if (std::find(kHighlightPalette.begin(), kHighlightPalette.end(), color) != kHighlightPalette.end()) {
        Keyword("chcbpat0");
        KeywordNum("highlight", ColorIndex(color));
      } else {
        KeywordNum("chcbpat", ColorIndex(color));
      }
      return;
    }
    case TCharProp::Script:
      if (value == 0) Keyword("nosupersub");
      if (value == 1) Keyword("super");
      if (value == 2) Keyword("sub");
      return;
    case TCharProp::HScale: KeywordNum("charscalex", value); return;
    case TCharProp::Spacing:
      // \expnd counts quarter points and \expndtw twips. A value of 30 gives 30 * 4 / 20 = 6; the
      // division drops fractions, so 3 gives \expnd0 and only \expndtw3 keeps the exact spacing.
      KeywordNum("expnd", value * 4 / 20);
      KeywordNum("expndtw", value);
      return;
    case TCharProp::Offset:
      if (value < 0)
        KeywordNum("dn", -2 * value);
      else
        KeywordNum("up", 2 * value);
      return;
    case TCharProp::Kerning: KeywordNum("kerning", value); return;
    case TCharProp::Language: KeywordNum("lang", value); return;
    default: return;
  }
}

void TRtfWriter::SyncCharProps(const TCharFormat& wanted) {
  for (int prop = 0; prop < kCharPropCount; ++prop) {
    if (wanted[prop] == kUndefined32 || wanted[prop] == CurCharProps[prop]) continue;
    if (prop == static_cast<int>(TCharProp::Font)) {
      // A new font starts in the Western set; text switches the set where it needs another.
      CurCharsetClass = IsSymbolFontHandle(wanted[prop]) ? 0 : kWesternClass;
    }
    // The class has to be settled before this call, because WriteCharProp picks the font number by
    // it; a stale class could name the entry of another character set.
    WriteCharProp(prop, wanted[prop]);
    CurCharProps[prop] = wanted[prop];
  }
}

void TRtfWriter::WriteBorder(std::string_view side, const TBorder& border, bool paragraphSide) {
  Keyword(side);
  Keyword(BorderStyleWord(border.Style));
  if (border.Style == kBorderStyleNone) return;
  KeywordNum("brdrw", border.Width);
  // An automatic colour is left to the reader by writing no \brdrcf.
  if (static_cast<uint32_t>(border.Color) != kColorAuto)
    KeywordNum("brdrcf", ColorIndex(static_cast<uint32_t>(border.Color)));
  if (paragraphSide) KeywordNum("brsp", border.Space);
}

void TRtfWriter::WriteParFormatDiff(const TParFormat& next, const TParFormat& ref) {
  // A field is written only if `next` defines it and it differs from `ref`, so `ref` has to be
  // what the reader has in force at this point.
  const auto changed = [&](TParProp p) { return Defined(next, p) && Differs(next, ref, p); };
  if (changed(TParProp::FirstIndent)) KeywordNum("fi", Field(next, TParProp::FirstIndent));
  if (changed(TParProp::LeftIndent)) KeywordNum("li", Field(next, TParProp::LeftIndent));
  if (Defined(next, TParProp::LineSpacing) &&
      (Differs(next, ref, TParProp::LineSpacing) || Differs(next, ref, TParProp::LineSpacingMultiple))) {
    // The value and its multiple flag are read together, so a change in either writes both; an
    // undefined flag goes out as 0.
    KeywordNum("sl", Field(next, TParProp::LineSpacing));
    const int32_t multiple = Field(next, TParProp::LineSpacingMultiple);
    KeywordNum("slmult", multiple == kUndefined32 ? 0 : multiple);
  }
  if (changed(TParProp::RightIndent)) KeywordNum("ri", Field(next, TParProp::RightIndent));
  if (changed(TParProp::Alignment)) {
    static constexpr std::array<std::string_view, 4> kAlign = {"ql", "qc", "qr", "qj"};
    const int32_t a = Field(next, TParProp::Alignment);
    if (a >= 0 && a < 4) Keyword(kAlign[static_cast<size_t>(a)]);
  }
  if (changed(TParProp::KeepWithNext)) Keyword(Field(next, TParProp::KeepWithNext) ? "keepn" : "keepnoff");
  if (changed(TParProp::KeepTogether)) Keyword(Field(next, TParProp::KeepTogether) ? "keep" : "keepoff");
  if (changed(TParProp::PageBreakBefore)) Keyword(Field(next, TParProp::PageBreakBefore) ? "pagebb" : "pagebboff");
  if (changed(TParProp::WidowControl)) {
    const bool on = Field(next, TParProp::WidowControl) != 0;
    if (InStyleSheet) {
      Keyword(on ? "widctlpar" : "nowidctlpar");
    } else {
      Keyword("nowidctlpar");
      if (on) Keyword("widctlpar");
    }
  }
  // The property forbids hyphenation and the word allows it, so the test is turned round: 0
  // switches \hyphpar on.
  if (changed(TParProp::NoHyphenation)) Toggle("hyphpar", Field(next, TParProp::NoHyphenation) == 0);
  const auto space = [&](TParProp p, std::string_view word, std::string_view autoWord) {
    if (!changed(p)) return;
    const int32_t v = Field(next, p);
    // Automatic spacing is a flag beside a number, and 280 twips serve readers that ignore the
    // flag. Going from automatic to 120 has to give \sb120\sbauto0, or the flag still set would
    // override the number.
    if (v == kAutoParagraphSpace) {
      KeywordNum(word, 280);
      KeywordNum(autoWord, 1);
      return;
    }
    KeywordNum(word, v);
    if (Field(ref, p) == kAutoParagraphSpace) KeywordNum(autoWord, 0);
  };
  space(TParProp::SpaceBefore, "sb", "sbauto");
  space(TParProp::SpaceAfter, "sa", "saauto");
  if (changed(TParProp::NoSpaceBetweenSameStyle))
    Toggle("contextualspace", Field(next, TParProp::NoSpaceBetweenSameStyle) != 0);
  if (changed(TParProp::SuppressLineNumbers)) Toggle("noline", Field(next, TParProp::SuppressLineNumbers) != 0);
  if (changed(TParProp::Style)) KeywordNum("s", Field(next, TParProp::Style));
  if (changed(TParProp::OutlineLevel)) {
    // Heading styles imply their level; the level is written for the others only.
    const TStyle* style = Doc.Styles.At(Field(next, TParProp::Style));
    // A style that cannot be found and the style at index 0 count as no heading, so their level is
    // written.
    if (!style || style->Index() == 0 || !style->IsHeading())
      KeywordNum("outlinelevel", Field(next, TParProp::OutlineLevel));
  }
  if (changed(TParProp::TabTable)) {
    const TTabManager* tabs = GetTabManager();
    const TTabTable* table = tabs ? tabs->TableAt(Field(next, TParProp::TabTable)) : nullptr;
    if (table) {
      for (const TTabStop stop : *table) {
        if (InListTable) Keyword("jclisttab");
        const uint8_t kind = TabStopKind(stop);
        // Kind and leader words apply to the position that follows, so \tx comes last: a centred
        // stop at 1440 with dots gives \tqc\tldot\tx1440. A bar tab has its own position word and
        // takes no leader.
        if (kind == 4) {
          KeywordNum("tb", TabStopPosition(stop));
          continue;
        }
        if (kind == 1) Keyword("tqc");
        if (kind == 2) Keyword("tqr");
        if (kind == 3) Keyword("tqdec");
        if (kind == 6) Keyword("jclisttab");
        const uint8_t leader = TabStopLeader(stop);
        if (leader == 1) Keyword("tldot");
        if (leader == 2) Keyword("tlhyph");
        if (leader == 3) Keyword("tlul");
        KeywordNum("tx", TabStopPosition(stop));
      }
    }
  }
  if (changed(TParProp::List)) {
    const int32_t number = ListNumber(Field(next, TParProp::List));
    // A list that was not collected has number 0 and gets no \ls, since no override would answer
    // to it.
    if (number > 0) KeywordNum("ls", number);
  }
  if (changed(TParProp::ListLevel)) KeywordNum("ilvl", Field(next, TParProp::ListLevel));
  // Level 0 writes nothing here; leaving a table relies on the \pard that WriteParagraphFormat
  // puts first in that case.
  if (changed(TParProp::TableLevel) && Field(next, TParProp::TableLevel) > 0 && TablesResolved) {
    Keyword("intbl");
    // The nesting depth, wherever it is or was deeper than the outermost table.
    const int32_t before = Field(ref, TParProp::TableLevel);
    // \intbl alone means depth 1, so going from 0 to 1 needs no \itap. Going from 2 to 1 does, or
    // the reader would stay at depth 2.
    if (Field(next, TParProp::TableLevel) > 1 || (before > 1 && before != kUndefined32))
      KeywordNum("itap", Field(next, TParProp::TableLevel));
  }
  if (changed(TParProp::Collapsed) && Field(next, TParProp::Collapsed) > 0 && !CollapsedHeadingsOff())
    KeywordNum("collapsedh", Field(next, TParProp::Collapsed));
  if (changed(TParProp::Borders)) {
    const TBorderSet& set = GetBorderSet(Field(next, TParProp::Borders));
    static constexpr std::array<std::pair<TBorderSide, std::string_view>, 5> kSides = {
        {{TBorderSide::Top, "brdrt"},
         {TBorderSide::Left, "brdrl"},
         {TBorderSide::Bottom, "brdrb"},
         {TBorderSide::Right, "brdrr"},
         {TBorderSide::Between, "brdrbtw"}}};
    // Sides without a border get no word, so a side that lost its border is cleared only by the
    // \pard that WriteParagraphFormat writes when the set changes.
    for (const auto& [side, word] : kSides)
      if (set[side].Style != kBorderStyleNone) WriteBorder(word, set[side], true);
  }
  if (changed(TParProp::Shading) && Field(next, TParProp::Shading) >= 0)
    KeywordNum("cbpat", ColorIndex(static_cast<uint32_t>(Field(next, TParProp::Shading))));
}

void TRtfWriter::WriteParagraphFormat(const TParFormat& next) {
  if (next.Bytes == CurParFormat.Bytes) return;
  const TParFormat& def = DefaultParFormat();
  int fromCurrent = 0;
  int fromDefault = 0;
  // The counts pick the shorter way: 2 changes from the current format against 5 from the default
  // favour a diff, 5 against 2 favour \pard, and a tie goes to the diff.
  for (int p = 0; p < kParPropCount; ++p) {
    fromCurrent += GetParFormatField(next, p) != GetParFormatField(CurParFormat, p);
    fromDefault += GetParFormatField(next, p) != GetParFormatField(def, p);
  }
  // A difference can only add or change a property; what a reader cannot switch off by a
  // word of its own (a list, a tab stop, a border ...) needs \pard first.
  const auto sameOr = [&](TParProp p, bool allowed) { return !Differs(next, CurParFormat, p) || allowed; };
  // The diff is taken only if it is no longer and nothing has to be withdrawn. Tab stops may be
  // added only where the current table is 0, because \tx adds to the stops already set, and a
  // change of borders or shading forces \pard.
  const bool diffOnly =
      fromDefault >= fromCurrent && sameOr(TParProp::List, Field(next, TParProp::List) != 0) &&
      sameOr(TParProp::KeepWithNext, Field(next, TParProp::KeepWithNext) != 0) &&
      sameOr(TParProp::KeepTogether, Field(next, TParProp::KeepTogether) != 0) &&
      sameOr(TParProp::PageBreakBefore, Field(next, TParProp::PageBreakBefore) != 0) &&
      sameOr(TParProp::NoSpaceBetweenSameStyle, Field(next, TParProp::NoSpaceBetweenSameStyle) != 0) &&
      sameOr(TParProp::SuppressLineNumbers, Field(next, TParProp::SuppressLineNumbers) != 1) &&
      sameOr(TParProp::OutlineLevel, Field(next, TParProp::OutlineLevel) != kPropsBodyTextLevel) &&
      (!Differs(next, CurParFormat, TParProp::TabTable) || Field(CurParFormat, TParProp::TabTable) == 0) &&
      sameOr(TParProp::TableLevel, Field(next, TParProp::TableLevel) != 0) &&
      (Field(CurParFormat, TParProp::Collapsed) <= 0 || CollapsedHeadingsOff()) &&
      !Differs(next, CurParFormat, TParProp::Borders) && !Differs(next, CurParFormat, TParProp::Shading);
  if (diffOnly) {
    WriteParFormatDiff(next, CurParFormat);
  } else {
    // After \pard the reader holds the defaults, so the diff has to be against them; against
    // CurParFormat it would leave out properties that \pard has just cleared.
    Keyword("pard");
    WriteParFormatDiff(next, def);
  }
  CurParFormat = next;
}

void TRtfWriter::ResetToPlain() {
  // \plain falls back to the reader's defaults, which need not be this document's font and size,
  // so both are written out before the mirror is set to the defaults.
  LiteralWords("\\pard\\plain");
  const TCharFormat& def = DefaultCharFormat();
  CurCharsetClass = IsSymbolFontHandle(def[TCharProp::Font]) ? 0 : kWesternClass;
  KeywordNum("f", FontNumber(def[TCharProp::Font], CurCharsetClass));
  KeywordNum("fs", def[TCharProp::Size]);
  CurParFormat = DefaultParFormat();
  CurCharProps = def;
}

// The class is saved with the properties because the font number in force depends on both.
void TRtfWriter::PushRtfState() { FormatStack.push_back({CurCharProps, CurCharsetClass, CurParFormat}); }

void TRtfWriter::PopRtfState() {
  // A pop without a matching push leaves the state as it is.
  if (FormatStack.empty()) return;
  // The reader is back in the saved state; whatever the text next wants is written against
  // it as the writer goes on.
  const TSavedState saved = FormatStack.back();
  // The entry was copied out first, since a reference to it would dangle after this line.
  FormatStack.pop_back();
  CurCharProps = saved.Chars;
  CurCharsetClass = saved.CharsetClass;
  CurParFormat = saved.Par;
}

}  // namespace qlx

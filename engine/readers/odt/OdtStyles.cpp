// Styles and formatting properties of the ODT reader: the text and paragraph properties of
// styles, list levels and page layouts, the common and automatic styles with their parents,
// the note settings and the outline numbering of headings.
#include "engine/model/fonts/FontRegistry.h"
#include "engine/model/formats/StyleManager.h"
#include "engine/readers/odt/OdtReaderState.h"
#include "engine/readers/odt/OdtUnits.h"
#include "foundation/startup/GlobalManagers.h"
#include "foundation/text/LanguageTags.h"
#include "foundation/text/TabTables.h"
#include "platform/Unicode.h"

#include <algorithm>

namespace qlx {

namespace {

void SetOdtChar(TCharFormat& f, TCharProp p, int32_t v) { f[p] = v; }
void SetOdtPar(TParFormat& f, TParProp p, int32_t v) { SetParFormatField(f, p, v); }

// The underline kind of a "style:text-underline-style"; nullopt leaves the kind as it is.
std::optional<int32_t> OdtUnderlineKind(StringView style, bool bold, bool doubled) {
  if (style == u"none") return 0;
  if (style == u"solid") return doubled ? 3 : bold ? 6 : 1;
  if (style == u"dotted") return bold ? 20 : 4;
  if (style == u"dash") return bold ? 23 : 7;
  if (style == u"long-dash") return bold ? 55 : 39;
  if (style == u"dot-dash") return bold ? 25 : 9;
  if (style == u"dot-dot-dash") return bold ? 26 : 10;
  if (style == u"wave") return doubled ? 43 : bold ? 27 : 11;
  return std::nullopt;
}

// A whole number read from the start of the text ("3", "-2"); nullopt when there is none.
std::optional<int32_t> OdtLeadingInteger(StringView text) {
  return ParseXmlInteger(text);
}

String TrimOdtSpaces(StringView text) {
  size_t start = 0, end = text.size();
  while (start < end && text[start] == u' ') ++start;
  while (end > start && text[end - 1] == u' ') --end;
  return String(text.substr(start, end - start));
}

// The first family of a font face's "svg:font-family": quotes dropped, up to the first comma.
String FirstFontFamily(StringView families) {
  String unquoted;
  for (char16_t c : families)
    if (c != u'\'') unquoted += c;
  const size_t comma = unquoted.find(u',');
  String first = TrimOdtSpaces(StringView(unquoted).substr(0, comma));
  return first.empty() ? String(families) : first;
}

constexpr int32_t kMaxOdtFontHalfPoints = 3276;

}  // namespace

int32_t TOdtReader::FontOfFace(StringView faceName) {
  String family(faceName);
  for (const TXmlNode* root : {&StylesRoot, &Content}) {
    const TXmlNode& face =
        root->ChildByName("office:font-face-decls").ChildWithAttribute("style:font-face", "style:name", faceName);
    if (face.IsEmpty()) continue;
    if (const StringView* families = face.FindAttribute("svg:font-family")) family = FirstFontFamily(*families);
    break;
  }
  TFontManager* fonts = GetFontManager();
  if (!fonts || family.empty()) return kUndefined32;
  return fonts->FindOrAddFont(family, 1);
}

void TOdtReader::ReadProperties(const TXmlNode& properties, TParFormat& par, TCharFormat& chr) {
  const auto text = [&](std::string_view name) {
    const StringView* value = properties.FindAttribute(name);
    return value ? StringView(*value) : StringView();
  };
  for (const TXmlAttr& attribute : properties.Attributes) {
    const std::string_view name = attribute.Name;
    const StringView v = attribute.Value;
    if (name == "fo:background-color") {
      SetOdtChar(chr, TCharProp::Highlight, OdtColor(v));
    } else if (name == "fo:break-before") {
      SetOdtPar(par, TParProp::PageBreakBefore, v == u"page" ? 1 : 0);
    } else if (name == "fo:color") {
      SetOdtChar(chr, TCharProp::Color, OdtColor(v));
    } else if (name == "fo:font-size") {
      const TOdtMeasure m = OdtMeasure(v);
      if (m.Unit == TOdtUnit::Point)
        SetOdtChar(chr, TCharProp::Size, std::clamp(OdtRoundEven(m.Number * 2), 1, kMaxOdtFontHalfPoints));
      else if (m.Unit == TOdtUnit::Percent)
        // A size relative to the parent's, settled once the styles are all read.
        SetOdtChar(chr, TCharProp::Size, -std::clamp(OdtRoundEven(m.Number), 1, 10000));
      else if (m.Unit != TOdtUnit::None)  // another length: ten twips to the half-point
        SetOdtChar(chr, TCharProp::Size, std::clamp(OdtRatio(OdtMeasureToTwips(v), 1, 10), 1, kMaxOdtFontHalfPoints));
    } else if (name == "fo:font-style") {
      SetOdtChar(chr, TCharProp::Italic, v == u"normal" ? 0 : 1);
    } else if (name == "fo:font-variant") {
      const bool smallCaps = v == u"small-caps";
      SetOdtChar(chr, TCharProp::SmallCaps, smallCaps ? 1 : 0);
      if (smallCaps) SetOdtChar(chr, TCharProp::AllCaps, 0);
    } else if (name == "fo:font-weight") {
      SetOdtChar(chr, TCharProp::Bold, v == u"normal" ? 0 : 1);
    } else if (name == "fo:hyphenate") {
      SetOdtPar(par, TParProp::NoHyphenation, v == u"true" ? 0 : 1);
    } else if (name == "fo:keep-together") {
      SetOdtPar(par, TParProp::KeepTogether, v == u"always" ? 1 : 0);
    } else if (name == "fo:keep-with-next") {
      SetOdtPar(par, TParProp::KeepWithNext, v == u"always" ? 1 : 0);
    } else if (name == "fo:language") {
      if (v == u"zxx") {
        SetOdtChar(chr, TCharProp::Language, 1024);
      } else if (const StringView* country = properties.FindAttribute("fo:country")) {
        const int32_t id = LanguageFromTag(platform::Utf16ToUtf8(String(v) + u"-" + String(*country)));
        if (id > 1024) SetOdtChar(chr, TCharProp::Language, id);
      }
    } else if (name == "fo:letter-spacing") {
      SetOdtChar(chr, TCharProp::Spacing, v == u"normal" ? 0 : std::clamp(OdtMeasureToTwips(v), -31680, 31680));
    } else if (name == "fo:line-height") {
      const TOdtMeasure m = OdtMeasure(v);
      if (m.Unit == TOdtUnit::Percent) {
        const int32_t percent = std::clamp(OdtRoundEven(m.Number), 0, 10000);
        SetOdtPar(par, TParProp::LineSpacing, std::min(OdtRatio(240, percent, 100), 32767));
        SetOdtPar(par, TParProp::LineSpacingMultiple, 1);
      } else {
        SetOdtPar(par, TParProp::LineSpacing, -std::clamp(OdtMeasureToTwips(v), 0, 31680));
        SetOdtPar(par, TParProp::LineSpacingMultiple, 0);
      }
    } else if (name == "style:line-height-at-least") {
      SetOdtPar(par, TParProp::LineSpacing, std::clamp(OdtMeasureToTwips(v), 0, 31680));
      SetOdtPar(par, TParProp::LineSpacingMultiple, 0);
    } else if (name == "style:line-spacing") {
      SetOdtPar(par, TParProp::LineSpacing, std::clamp(OdtMeasureToTwips(v), -31680, 31680) + 240);
      SetOdtPar(par, TParProp::LineSpacingMultiple, 0);
    } else if (name == "fo:margin-top" || name == "fo:margin-bottom") {
      SetOdtPar(par, name == "fo:margin-top" ? TParProp::SpaceBefore : TParProp::SpaceAfter,
                std::clamp(OdtMeasureToTwips(v), -31680, 31680));
    } else if (name == "fo:margin-left" || name == "fo:margin-right") {
      SetOdtPar(par, name == "fo:margin-left" ? TParProp::LeftIndent : TParProp::RightIndent,
                std::clamp(OdtMeasureToTwips(v), -31680, 31680));
    } else if (name == "fo:text-indent") {
      SetOdtPar(par, TParProp::FirstIndent, std::clamp(OdtMeasureToTwips(v), -31680, 31680));
    } else if (name == "fo:orphans" || name == "fo:widows") {
      SetOdtPar(par, TParProp::WidowControl, OdtLeadingInteger(v).value_or(0) != 0 ? 1 : 0);
    } else if (name == "fo:text-align") {
      int32_t alignment = 0;
      if (v == u"center") alignment = 1;
      else if (v == u"end" || v == u"right") alignment = 2;
      else if (v == u"justify") alignment = 3;
      SetOdtPar(par, TParProp::Alignment, alignment);
    } else if (name == "fo:text-shadow") {
      const bool none = v == u"none";
      SetOdtChar(chr, TCharProp::Shadow, none ? 0 : 1);
      if (none) SetOdtChar(chr, TCharProp::Outline, 0);
    } else if (name == "fo:text-transform") {
      const bool upper = v == u"uppercase";
      SetOdtChar(chr, TCharProp::AllCaps, upper ? 1 : 0);
      if (upper) SetOdtChar(chr, TCharProp::SmallCaps, 0);
    } else if (name == "style:font-name") {
      const int32_t font = FontOfFace(v);
      if (font != kUndefined32) SetOdtChar(chr, TCharProp::Font, font);
    } else if (name == "style:font-relief") {
      SetOdtChar(chr, TCharProp::Emboss, v == u"embossed" ? 1 : 0);
      SetOdtChar(chr, TCharProp::Engrave, v == u"engraved" ? 1 : 0);
    } else if (name == "style:letter-kerning") {
      SetOdtChar(chr, TCharProp::Kerning, v == u"true" ? 20 : 0);
    } else if (name == "style:tab-stop-distance") {
      const int32_t width = OdtMeasureToTwips(v);
      if (width > 0) Doc.DefaultTabInterval = std::min(width, 31680);
    } else if (name == "style:text-line-through-style") {
      if (v == u"none") {
        SetOdtChar(chr, TCharProp::Strike, 0);
        SetOdtChar(chr, TCharProp::DoubleStrike, 0);
      } else {
        SetOdtChar(chr, TCharProp::Strike, 1);
      }
    } else if (name == "style:text-line-through-type") {
      SetOdtChar(chr, TCharProp::Strike, v == u"double" || v == u"none" ? 0 : 1);
      SetOdtChar(chr, TCharProp::DoubleStrike, v == u"double" ? 1 : 0);
    } else if (name == "style:text-outline") {
      const bool outline = v == u"true";
      SetOdtChar(chr, TCharProp::Outline, outline ? 1 : 0);
      if (outline) SetOdtChar(chr, TCharProp::Shadow, 0);
    } else if (name == "style:text-position") {
      int32_t script = 0;
      if (v.starts_with(u"super")) script = 1;
      else if (v.starts_with(u"sub")) script = 2;
      SetOdtChar(chr, TCharProp::Script, script);
    } else if (name == "style:text-scale") {
      SetOdtChar(chr, TCharProp::HScale, std::clamp(OdtRoundEven(OdtMeasure(v).Number), 1, 600));
    } else if (name == "style:text-underline-color") {
      SetOdtChar(chr, TCharProp::UnderlineColor, OdtColor(v));
    } else if (name == "style:text-underline-style") {
      const bool bold = text("style:text-underline-width") == u"bold";
      const bool doubled = text("style:text-underline-type") == u"double";
      if (const auto kind = OdtUnderlineKind(v, bold, doubled)) SetOdtChar(chr, TCharProp::Underline, *kind);
    } else if (name == "style:use-window-font-color") {
      if (v == u"true") SetOdtChar(chr, TCharProp::Color, static_cast<int32_t>(kColorAuto));
    }
  }
  const TXmlNode& tabStops = properties.ChildByName("style:tab-stops");
  if (!tabStops.IsEmpty()) ReadTabStops(tabStops, par);
}

void TOdtReader::ReadTabStops(const TXmlNode& tabStops, TParFormat& par) {
  TTabTable table;
  for (const auto& stop : tabStops.Children) {
    if (stop->Name != "style:tab-stop") continue;
    const StringView* position = stop->FindAttribute("style:position");
    const int32_t twips = position ? OdtMeasureToTwips(*position) : 0;
    if (twips <= 0) continue;
    const String type = stop->Attribute("style:type").value_or(String());
    int32_t kind = 0;
    if (type == u"center") kind = 1;
    else if (type == u"right") kind = 2;
    else if (type == u"char") kind = 3;
    const String leaderText = stop->Attribute("style:leader-text").value_or(String());
    int32_t leader = 0;
    if (!leaderText.empty()) {
      if (leaderText[0] == u'.') leader = 1;
      else if (leaderText[0] == u'-') leader = 2;
      else if (leaderText[0] == u'_') leader = 3;
    }
    AddTabStopParts(table, std::min(twips, 31680), kind, leader);
  }
  TTabManager* tabs = GetTabManager();
  SetParFormatField(par, TParProp::TabTable, tabs ? tabs->InternTable(table) : 0);
}

int32_t TOdtReader::FindStyle(const TStyleList& list, bool automatic, StringView name) const {
  if (name.empty()) return -1;
  String id(name);
  if (automatic && Mode == TOdtMode::HeaderFooter) id = String(kOdtStylePrefix) + id;
  TOdtStyleIndex& index = StyleIndexes[&list];
  if (index.Count != list.Count()) {
    index.ById.clear();
    for (int32_t i = 0; i < list.Count(); ++i) index.ById[list[i].ReaderId] = i;  // the last one wins
    index.Count = list.Count();
  }
  const auto found = index.ById.find(id);
  return found == index.ById.end() ? -1 : found->second;
}

void TOdtReader::ShiftTabsByIndent(TParFormat& par) const {
  if (!TabsRelativeToIndent) return;
  const int32_t tabIndex = GetParFormatField(par, TParProp::TabTable);
  const int32_t left = GetParFormatField(par, TParProp::LeftIndent);
  if (tabIndex == kUndefined32 || tabIndex < 1 || left == kUndefined32 || left == 0) return;
  TTabManager* tabs = GetTabManager();
  const TTabTable* table = tabs ? tabs->TableAt(tabIndex) : nullptr;
  if (!table) return;
  TTabTable shifted;
  for (const TTabStop stop : *table) {
    const TTabStopParts parts = DecodeTabStop(stop);
    AddTabStopParts(shifted, std::clamp(parts.Position + left, kMinTabPosition, 31680), parts.Kind, parts.Leader);
  }
  SetParFormatField(par, TParProp::TabTable, tabs->InternTable(shifted));
}

void TOdtReader::ReadStyle(const TXmlNode& element, bool automatic, bool prefixed) {
  const StringView* name = element.FindAttribute("style:name");
  const StringView* family = element.FindAttribute("style:family");
  if (!name || name->empty() || !family) return;
  TStyleList* list = nullptr;
  if (*family == u"paragraph") list = automatic ? &AutoParStyles : &Doc.Styles;
  else if (*family == u"text") list = automatic ? &AutoTextStyles : C.ImportStyles.get();
  if (!list || static_cast<size_t>(list->Count()) >= kMaxOdtStyles) return;
  auto style = std::make_unique<TStyle>(list);
  style->ReaderId = prefixed ? String(kOdtStylePrefix) + String(*name) : String(*name);
  style->Name = element.Attribute("style:display-name").value_or(String(*name));
  if (!automatic && list == &Doc.Styles && *name == kOdtDefaultParagraphStyle) {
    // The office suites' default paragraph style is this program's Normal style: mapped so,
    // the paragraphs that use it stay in Normal instead of a look-alike beside it.
    style->Name = u"Normal";
    style->StyleId = 0;
  }
  style->DisplayName = style->Name;
  style->ReaderBasedOnName = element.Attribute("style:parent-style-name").value_or(String());
  style->ReaderNextName = element.Attribute("style:next-style-name").value_or(String());
  style->BasedOn = kNoStyle;
  ReadProperties(element.ChildByName("style:paragraph-properties"), style->ParFormat, style->CharFormat);
  ReadProperties(element.ChildByName("style:text-properties"), style->ParFormat, style->CharFormat);
  if (const StringView* level = element.FindAttribute("style:default-outline-level")) {
    const std::optional<int32_t> n = ParseXmlInteger(*level);
    SetParFormatField(style->ParFormat, TParProp::OutlineLevel, n ? std::clamp(*n - 1, 0, 9) : 9);
  }
  style->MasterPageName = element.Attribute("style:master-page-name").value_or(String());
  style->ResolvedCharFormat = style->CharFormat;
  style->ResolvedParFormat = style->ParFormat;
  list->AddStyle(std::move(style));
}

void TOdtReader::ReadNoteConfiguration() {
  if (Sections.empty()) return;
  TSection& first = *Sections.front();
  const TXmlNode& styles = StylesRoot.ChildByName("office:styles");
  for (const bool endnote : {false, true}) {
    const TXmlNode& config =
        styles.ChildWithAttribute("text:notes-configuration", "text:note-class", endnote ? u"endnote" : u"footnote");
    if (config.IsEmpty()) continue;
    TNoteOptions& options = endnote ? first.Endnotes : first.Footnotes;
    const String format = config.Attribute("style:num-format").value_or(String());
    if (!format.empty()) {
      switch (format[0]) {
        case u'1': options.NumberFormat = 0; break;
        case u'A': options.NumberFormat = 3; break;
        case u'I': options.NumberFormat = 1; break;
        case u'a': options.NumberFormat = 4; break;
        case u'i': options.NumberFormat = 2; break;
        default: break;
      }
    }
    const String position = config.Attribute("text:footnotes-position").value_or(String());
    if (position == u"document") options.Position = 3;
    else if (position == u"page") options.Position = 1;
    else if (position == u"section") options.Position = 0;
    else if (position == u"text") options.Position = 2;
    const String restart = config.Attribute("text:start-numbering-at").value_or(String());
    if (restart == u"chapter") options.Restart = 1;
    else if (restart == u"document") options.Restart = 0;
    else if (restart == u"page") options.Restart = 2;
    if (const StringView* start = config.FindAttribute("text:start-value"))
      if (const auto n = ParseXmlInteger(*start)) options.Start = std::clamp(*n + 1, 1, 16383);
  }
}

void TOdtReader::ResolveCommonStyles() {
  TStyleList& styles = Doc.Styles;
  for (int32_t i = styles.Count(); i-- > 0;) {
    TStyle& s = styles[i];
    const int32_t base = FindStyle(styles, false, s.ReaderBasedOnName);
    s.BasedOn = base == i ? kNoStyle : base;
    const int32_t next = FindStyle(styles, false, s.ReaderNextName);
    s.Next = next < 0 ? 0 : next;
    SetParFormatField(s.ParFormat, TParProp::Style, i);
    SetParFormatField(s.ResolvedParFormat, TParProp::Style, i);
  }
  const int32_t defaultSize = C.CharFmt[TCharProp::Size];
  for (int32_t i = styles.Count(); i-- > 0;) {
    TStyle& s = styles[i];
    TCharFormat chr = s.CharFormat;
    TParFormat par = s.ParFormat;
    std::set<int32_t> visited = {i};
    for (int32_t b = s.BasedOn; b >= 0 && b < styles.Count() && visited.insert(b).second; b = styles[b].BasedOn) {
      const TStyle& ancestor = styles[b];
      const int32_t own = chr[TCharProp::Size];
      const int32_t theirs = ancestor.CharFormat[TCharProp::Size];
      if (own != kUndefined32 && own < 0 && theirs != kUndefined32) {
        // Percentages multiply until an absolute size is met.
        const int64_t scaled = theirs < 0 ? -OdtRatio(-own, -theirs, 100) : OdtRatio(theirs, -own, 100);
        chr[TCharProp::Size] = static_cast<int32_t>(std::clamp<int64_t>(scaled, -10000, kMaxOdtFontHalfPoints));
        if (chr[TCharProp::Size] == 0) chr[TCharProp::Size] = theirs < 0 ? -1 : 1;
      }
      FillUndefinedCharProps(chr, ancestor.CharFormat);
      FillUndefinedParProps(par, ancestor.ParFormat);
    }
    if (chr[TCharProp::Size] != kUndefined32 && chr[TCharProp::Size] < 0)
      chr[TCharProp::Size] = std::clamp(OdtRatio(defaultSize, -chr[TCharProp::Size], 100), 1, kMaxOdtFontHalfPoints);
    FillUndefinedCharProps(chr, C.CharFmt);
    FillUndefinedParProps(par, C.ParFmt);
    if (s.CharFormat[TCharProp::Size] != kUndefined32 && s.CharFormat[TCharProp::Size] < 0)
      s.CharFormat[TCharProp::Size] = chr[TCharProp::Size];
    s.ResolvedCharFormat = chr;
    s.ResolvedParFormat = par;
    SetParFormatField(s.ResolvedParFormat, TParProp::Style, i);
    const int32_t ownTabs = GetParFormatField(s.ParFormat, TParProp::TabTable);
    if (ownTabs != kUndefined32 && ownTabs > 0) {
      ShiftTabsByIndent(s.ResolvedParFormat);
      SetParFormatField(s.ParFormat, TParProp::TabTable, GetParFormatField(s.ResolvedParFormat, TParProp::TabTable));
    }
  }
}

void TOdtReader::ResolveAutomaticStyles() {
  for (int32_t i = AutoParStyles.Count(); i-- > 0;) {
    TStyle& s = AutoParStyles[i];
    const TOdtMode saved = Mode;
    // Automatic styles name their parents among the common styles, without a prefix.
    Mode = TOdtMode::Main;
    const int32_t base = FindStyle(Doc.Styles, false, s.ReaderBasedOnName);
    Mode = saved;
    s.BasedOn = base;
    const TStyle* parent = Doc.Styles.At(base);
    TCharFormat chr = s.CharFormat;
    TParFormat par = s.ParFormat;
    const TCharFormat& parentChar = parent ? parent->ResolvedCharFormat : C.CharFmt;
    // A relative size is relative to the parent's size, as in the common styles.
    if (chr[TCharProp::Size] != kUndefined32 && chr[TCharProp::Size] < 0) {
      const int32_t theirs = parentChar[TCharProp::Size] == kUndefined32 ? 20 : parentChar[TCharProp::Size];
      chr[TCharProp::Size] = std::clamp(OdtRatio(theirs, -chr[TCharProp::Size], 100), 1, kMaxOdtFontHalfPoints);
    }
    SetParFormatField(par, TParProp::Style, base < 0 ? 0 : base);
    FillUndefinedCharProps(chr, parentChar);
    FillUndefinedParProps(par, parent ? parent->ResolvedParFormat : C.ParFmt);
    s.ResolvedCharFormat = chr;
    s.ResolvedParFormat = par;
    const int32_t ownTabs = GetParFormatField(s.ParFormat, TParProp::TabTable);
    if (ownTabs != kUndefined32 && ownTabs > 0) ShiftTabsByIndent(s.ResolvedParFormat);
  }
}

void TOdtReader::ReadOutlineStyle() {
  const TXmlNode& outline = StylesRoot.Descendant({"office:styles", "text:outline-style"});
  if (outline.IsEmpty()) return;
  auto list = NewAutoList();
  TAutoList& raw = *list;
  const TObjHandle handle = AddDocList(std::move(list));
  if (handle == kNoObject) return;
  ReadListLevels(outline, raw, handle);
  TStyleList& styles = Doc.Styles;
  for (int32_t i = 0; i < styles.Count(); ++i) {
    TStyle& s = styles[i];
    const int32_t level = GetParFormatField(s.ParFormat, TParProp::OutlineLevel);
    if (level == kUndefined32 || level < 0 || level > 8) continue;
    SetParFormatField(s.ParFormat, TParProp::List, handle);
    SetParFormatField(s.ParFormat, TParProp::ListLevel, level);
    const TParFormat& levelFormat = raw.Levels[static_cast<size_t>(level)].LevelFormat;
    for (TParProp p : {TParProp::LeftIndent, TParProp::FirstIndent})
      if (!IsParFormatFieldUndefined(levelFormat, static_cast<int>(p)))
        CopyParFormatField(s.ResolvedParFormat, static_cast<int>(p), levelFormat);
  }
}

void TOdtReader::ReadStyles() {
  ReadNoteConfiguration();
  const TXmlNode& common = StylesRoot.ChildByName("office:styles");
  for (const auto& child : common.Children) {
    if (child->Name == "style:default-style") {
      if (child->Attribute("style:family") != u"paragraph") continue;
      ReadProperties(child->ChildByName("style:paragraph-properties"), C.ParFmt, C.CharFmt);
      ReadProperties(child->ChildByName("style:text-properties"), C.ParFmt, C.CharFmt);
      if (C.CharFmt[TCharProp::Size] < 0) C.CharFmt[TCharProp::Size] = DefaultCharFormat()[TCharProp::Size];
      ShiftTabsByIndent(C.ParFmt);
    } else if (child->Name == "style:style") {
      ReadStyle(*child, false, false);
    }
  }
  ResolveCommonStyles();
  if (Doc.Styles.Count() == 0) {
    if (const TStyleManager* manager = GetStyleManager()) manager->EnsureNormalStyle(Doc.Styles);
    for (int32_t i = 0; i < Doc.Styles.Count(); ++i) {
      Doc.Styles[i].ResolvedCharFormat = DefaultCharFormat();
      Doc.Styles[i].ResolvedParFormat = DefaultParFormat();
      SetParFormatField(Doc.Styles[i].ResolvedParFormat, TParProp::Style, i);
    }
  }
  for (const auto& [root, prefixed] : {std::pair{&Content, false}, std::pair{&StylesRoot, true}})
    for (const auto& child : root->ChildByName("office:automatic-styles").Children)
      if (child->Name == "style:style") ReadStyle(*child, true, prefixed);
  ResolveAutomaticStyles();
  ReadOutlineStyle();
}

}  // namespace qlx

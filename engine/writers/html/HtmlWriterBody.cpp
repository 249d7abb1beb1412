// The HTML page: head with the shared paragraph rule, the stories' paragraphs with their
// border groups, shading, list labels and runs, and the range objects that become links,
// anchors and note links.
#include "engine/writers/html/HtmlWriterState.h"
#include "foundation/text/SymbolFontCharacters.h"

#include "engine/model/formats/BorderSets.h"
#include "engine/model/document/Doc.h"
#include "engine/model/fields/Field.h"
#include "engine/model/fields/FieldCodes.h"
#include "engine/model/fonts/FontRegistry.h"
#include "engine/model/shapes/Shape.h"
#include "engine/model/tables/TableRow.h"
#include "engine/model/paragraphs/TaggedText.h"
#include "engine/writers/saving/SaveDispatcher.h"
#include "engine/writers/saving/WriterOutput.h"
#include "foundation/colors/ColorContrast.h"
#include "foundation/settings/OptionRecords.h"
#include "platform/Unicode.h"

#include <algorithm>
#include <filesystem>
#include <cstdio>
#include <map>

namespace qlx {

namespace {


bool Defined(int32_t value) { return value != kUndefined32; }
int32_t ParValue(const TParFormat& f, TParProp p) { return GetParFormatField(f, p); }

// Characters that would end a declaration, the rule or the style element are left out of
// font names, so a name from a file cannot add CSS or markup of its own.
std::string CssFontName(StringView name) {
  std::string out;
  for (const char c : platform::Utf16ToUtf8(name))
    if (c != ';' && c != '{' && c != '}' && c != '<' && c != '>' && c != '"' && c != '\\' && c != '\'') out += c;
  return out;
}

std::string FontNameOf(int32_t handle) {
  const TFontManager* fonts = GetFontManager();
  if (!fonts) return {};
  return CssFontName(fonts->FontOrDefault(handle).Name);
}

bool IsSymbolFont(int32_t handle) {
  const TFontManager* fonts = GetFontManager();
  if (!fonts || !Defined(handle)) return false;
  const TRegFont* font = fonts->Font(fonts->FontOrDefault(handle).Handle);
  return font && font->IsSymbol;
}

std::string Number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

void AddDeclaration(std::string& css, std::string_view name, const std::string& value) {
  css += name;
  css += ':';
  css += value;
  css += ';';
}

std::string WithoutLastSemicolon(std::string css) {
  if (!css.empty() && css.back() == ';') css.pop_back();
  return css;
}

// Counts values and remembers the one that first reached the highest count.
template <class TKey>
class TFrequency {
 public:
  void Add(const TKey& key, int64_t amount) {
    int64_t& count = Counts[key];
    count += amount;
    // Only a strictly higher count takes the lead, so on a tie the value that got there first
    // stays: after A, B, B, A the result is B.
    if (count > BestCount) {
      BestCount = count;
      Best = key;
    }
  }
  bool Empty() const { return BestCount == 0; }
  const TKey& Most() const { return Best; }

 private:
  std::map<TKey, int64_t> Counts;
  TKey Best{};
  int64_t BestCount = 0;
};

}  // namespace

// Returns a complete declaration with its semicolon, so results can be joined directly. Width 10,
// style 1 and automatic colour under the name border-top give "border-top:0.5pt solid black;".
std::string BorderCss(std::string_view name, const TBorder& border) {
  std::string css(name);
  if (border.Style == kBorderStyleNone) return css + ":none;";
  static constexpr const char* kStyles[28] = {
      "",       "solid",  "solid",  "double", "",       "solid",  "dotted", "dashed", "dashed", "dotted",
      "double", "dashed", "dashed", "dashed", "dashed", "dashed", "dashed", "dashed", "dashed", "dashed",
      "solid",  "double", "dashed", "dashed", "ridge",  "groove", "outset", "inset"};
  // A style number outside 0 to 27 is drawn dashed, and an empty table entry adds no style word.
  const char* style = border.Style >= 0 && border.Style < 28 ? kStyles[border.Style] : "dashed";
  css += ':';
  css += PtText(border.Width);
  if (*style) {
    css += ' ';
    css += style;
  }
  if (border.Style != 26 && border.Style != 27) {
    css += ' ';
    css += static_cast<uint32_t>(border.Color) == kColorAuto ? std::string("black") : HtmlColor(static_cast<uint32_t>(border.Color));
  }
  return css + ";";
}

std::string FourBordersCss(const TBorder& left, const TBorder& right, const TBorder& top, const TBorder& bottom) {
  if (BordersIdentical(left, right) && BordersIdentical(left, top) && BordersIdentical(left, bottom)) return BorderCss("border", left);
  return BorderCss("border-left", left) + BorderCss("border-right", right) + BorderCss("border-top", top) +
         BorderCss("border-bottom", bottom);
}

// Undefined lengths, spacing and page breaks produce nothing, so a caller that first undefines
// what equals a base gets just the differences, and an empty string when there are none.
std::string ParCss(const TParFormat& format) {
  std::string css;
  const auto length = [&](TParProp prop, std::string_view name) {
    const int32_t value = ParValue(format, prop);
    if (Defined(value)) AddDeclaration(css, name, PtText(value));
  };
  length(TParProp::FirstIndent, "text-indent");
  length(TParProp::LeftIndent, "margin-left");
  const int32_t spacing = ParValue(format, TParProp::LineSpacing);
  if (Defined(spacing) && spacing != 0) {
    const int32_t multiple = ParValue(format, TParProp::LineSpacingMultiple);
    // Multiples are in 240ths of a line: 360 gives 1.5. A negative value without the multiple flag
    // is a fixed height, so -240 gives 12pt.
    if (Defined(multiple) && multiple != 0) AddDeclaration(css, "line-height", Number(spacing / 240.0));
    else if (spacing < 0) AddDeclaration(css, "line-height", PtText(-spacing));
    else AddDeclaration(css, "line-height", "1");
  }
  length(TParProp::RightIndent, "margin-right");
  static constexpr const char* kAlignments[4] = {"left", "center", "right", "justify"};
  const int32_t alignment = ParValue(format, TParProp::Alignment);
  if (alignment >= 0 && alignment < 4) AddDeclaration(css, "text-align", kAlignments[alignment]);
  const int32_t pageBreak = ParValue(format, TParProp::PageBreakBefore);
  // Zero is written as auto so that a paragraph can cancel a page break that the shared rule asks
  // for.
  if (Defined(pageBreak)) AddDeclaration(css, "page-break-before", pageBreak ? "always" : "auto");
  length(TParProp::SpaceBefore, "margin-top");
  length(TParProp::SpaceAfter, "margin-bottom");
  return WithoutLastSemicolon(css);
}

// Turns a character format into markup in one of two forms. With cssOnly the bare declarations
// come back in Open, for the shared rule. Otherwise Open and Close hold a span for the CSS and
// nested elements for bold, italic, strike, underline and script. Undefined properties write
// nothing, so FlushRun passes in only what differs from the base.
TRunMarkup RunMarkup(const TCharFormat& source, bool cssOnly, int32_t baseSize) {
  TCharFormat f = source;
  const auto on = [&](TCharProp p) { return Defined(f[p]) && f[p] != 0; };
  // Shadow is shown as bold. A shadow explicitly switched off writes a normal weight, because the
  // base it differs from may owe its bold to a shadow.
  if (on(TCharProp::Shadow)) f[TCharProp::Bold] = 1;
  else if (Defined(f[TCharProp::Shadow]) && !Defined(f[TCharProp::Bold])) f[TCharProp::Bold] = 0;
  if (on(TCharProp::Emboss) || on(TCharProp::Engrave)) f[TCharProp::Color] = kUndefined32;

  std::string css;
  if (Defined(f[TCharProp::Font])) {
    const std::string name = FontNameOf(f[TCharProp::Font]);
    if (!name.empty()) AddDeclaration(css, "font-family", name);
  }
  if (Defined(f[TCharProp::Size])) AddDeclaration(css, "font-size", Number(f[TCharProp::Size] / 2.0) + "pt");
  // Bold that is on gets an element further down unless only CSS is wanted. Bold that is off needs
  // CSS, since no element can undo a bold shared rule. Italic works the same way.
  if (Defined(f[TCharProp::Bold]) && (f[TCharProp::Bold] == 0 || cssOnly))
    AddDeclaration(css, "font-weight", f[TCharProp::Bold] ? "bold" : "normal");
  if (Defined(f[TCharProp::Italic]) && (f[TCharProp::Italic] == 0 || cssOnly))
    AddDeclaration(css, "font-style", f[TCharProp::Italic] ? "italic" : "normal");
  if (Defined(f[TCharProp::SmallCaps])) AddDeclaration(css, "font-variant", on(TCharProp::SmallCaps) ? "small-caps" : "normal");
  if (Defined(f[TCharProp::AllCaps])) AddDeclaration(css, "text-transform", on(TCharProp::AllCaps) ? "uppercase" : "none");
  if (Defined(f[TCharProp::Color]) && static_cast<uint32_t>(f[TCharProp::Color]) != kColorAuto)
    AddDeclaration(css, "color", HtmlColor(static_cast<uint32_t>(f[TCharProp::Color])));
  if (Defined(f[TCharProp::Highlight]) && static_cast<uint32_t>(f[TCharProp::Highlight]) != kColorAuto)
    AddDeclaration(css, "background", HtmlColor(static_cast<uint32_t>(f[TCharProp::Highlight])));
  const int32_t script = f[TCharProp::Script];
  if (script == 0) AddDeclaration(css, "vertical-align", "baseline");
  else if (cssOnly && (script == 1 || script == 2)) AddDeclaration(css, "vertical-align", script == 1 ? "super" : "sub");
  if (Defined(f[TCharProp::Spacing])) AddDeclaration(css, "letter-spacing", PtText(f[TCharProp::Spacing]));
  const int32_t offset = f[TCharProp::Offset];
  if (offset == 0) AddDeclaration(css, "vertical-align", "baseline");
  else if (cssOnly && Defined(offset)) AddDeclaration(css, "vertical-align", std::to_string(offset) + "pt");

  TRunMarkup markup;
  if (cssOnly) {
    markup.Open = WithoutLastSemicolon(css);
    return markup;
  }
  if (!css.empty()) {
    markup.Open = "<span style=\"" + WithoutLastSemicolon(css) + "\">";
    markup.Close = "</span>";
  }
  // Openings are appended and closings put in front, so the elements nest: with bold and then
  // italic, italic closes first.
  const auto tag = [&](const std::string& open, const std::string& close) {
    markup.Open += open;
    markup.Close = close + markup.Close;
  };
  if (on(TCharProp::Bold)) tag("<b>", "</b>");
  if (on(TCharProp::Italic)) tag("<i>", "</i>");
  if (on(TCharProp::Strike) || on(TCharProp::DoubleStrike)) tag("<s>", "</s>");
  if (on(TCharProp::Underline)) tag("<u>", "</u>");
  if (script == 1 || script == 2) {
    // The size is undefined when it equals the base, hence baseSize. At 24 half-points the raised
    // or lowered text becomes 24 * 0.8 / 2 = 9.6pt.
    const int32_t size = Defined(f[TCharProp::Size]) ? f[TCharProp::Size] : baseSize;
    const std::string span = "<span style=\"font-size:" + Number(size * 0.8 / 2) + "pt;\">";
    tag(script == 1 ? "<sup>" + span : "<sub>" + span, script == 1 ? "</span></sup>" : "</span></sub>");
  }
  if (on(TCharProp::Offset)) tag(offset > 0 ? "<sup>" : "<sub>", offset > 0 ? "</sup>" : "</sub>");
  return markup;
}

THtmlWriter::THtmlWriter(TSaveContext& context, const THtmlPageInfo& info)
    : Context(context), Doc(context.Doc), Out(context.Out), Info(info) {}

void THtmlWriter::Write(std::string_view bytes) { Out.WriteOutputBytes(bytes.data(), bytes.size()); }

// Works on a copy, so the document keeps its automatic marker. ComputeSharedRule and
// WriteParagraph both go through here; if one of them read the raw format, the differences would
// be taken from a base counted with other spacing.
TParFormat THtmlWriter::LaidOutFormat(int32_t index) const {
  // Automatic spaces take what layout gives them; without a layout they count as none.
  TParFormat format = Doc.Paragraph(index).Format;
  IHtmlLayoutSource* layout = HtmlLayoutSource();
  for (const TParProp p : {TParProp::SpaceBefore, TParProp::SpaceAfter})
    if (ParValue(format, p) == kAutoParagraphSpace)
      SetParFormatField(format, p, layout ? layout->AutomaticSpacing(Doc, index, p == TParProp::SpaceBefore) : 0);
  return format;
}

// An automatic colour is settled by the nearest background: paragraph shading first, then the page
// colour, else black. CurrentShading must therefore be set before a paragraph's text is read. The
// page colour does not count in a fragment, where Run writes none.
uint32_t THtmlWriter::ResolvedColor(uint32_t color) const {
  if (color != kColorAuto) return color;
  if (CurrentShading >= 0) return EnsureContrastingColor(0, static_cast<TColor>(CurrentShading));
  if (Info.PageColor != kNoPageColor && !Info.Fragment) return EnsureContrastingColor(0, Info.PageColor);
  return 0;
}

// The index among the range objects serves as the anchor number, so a link and its target arrive
// at the same id without storing it: object 7 has the id _7. The list must therefore keep its
// order while the page is written. The result is -1 when the field is not in it.
int32_t THtmlWriter::AnchorOf(const TField* field) const {
  const auto& objects = Doc.RangeObjects();
  for (size_t i = 0; i < objects.size(); ++i)
    if (objects[i].get() == field) return static_cast<int32_t>(i);
  return -1;
}

// Finds the commonest paragraph format and the commonest character format and turns them into
// BaseCss. BaseParFormat and BaseCharFormat stay behind as the formats against which
// WriteParagraph and FlushRun take their differences, so this must run before text is written.
// Headers and footers are not counted, but the rest of the document is, even when only a part is
// saved.
void THtmlWriter::ComputeSharedRule() {
  TFrequency<std::array<uint8_t, kParFormatSize>> parFormats;
  TFrequency<std::array<int32_t, kCharPropCount>> charFormats;
  const int32_t last = std::min(Doc.GetStoryEnd(TStory::Endnotes), Doc.ParagraphCount() - 1);
  for (int32_t i = 0; i <= last; ++i) {
    if (Doc.GetStoryOfParagraph(i) == TStory::HeadersFooters) continue;
    parFormats.Add(LaidOutFormat(i).Bytes, 1);
    const TPar& par = Doc.Paragraph(i);
    // A paragraph's tags start from the default format, not from where the previous paragraph
    // ended. Automatic colour is counted as 0, the value ResolvedColor gives without shading or
    // page colour.
    TCharFormat current = DefaultCharFormat();
    current[TCharProp::Color] = 0;
    ForEachTextItem(
        par.Text.Data(), par.Text.Size(),
        [&](size_t, size_t units, int32_t) {
          // Formats are weighted by text length: one run of 300 units beats ten runs of 20.
          charFormats.Add(current.Props, static_cast<int64_t>(units));
          return true;
        },
        [&](size_t, const TTag& tag, int32_t) {
          if (IsPropertyTag(tag.Kind)) {
            current[tag.Kind] = tag.Kind == static_cast<uint8_t>(TCharProp::Color) && static_cast<uint32_t>(tag.Value) == kColorAuto
                                    ? 0
                                    : tag.Value;
          } else if (IsObjectTag(tag.Kind)) {
            charFormats.Add(current.Props, 1);
          }
          return true;
        });
  }
  BaseParFormat = parFormats.Empty() ? DefaultParFormat() : TParFormat{parFormats.Most()};
  TParFormat reduced = BaseParFormat;
  // Defaults are left out of the rule, but both spacings go back in even when they equal the
  // default, because browsers give paragraphs margins of their own.
  UndefineEqualParProps(reduced, DefaultParFormat());
  for (const TParProp p : {TParProp::SpaceBefore, TParProp::SpaceAfter}) CopyParFormatField(reduced, static_cast<int>(p), BaseParFormat);
  BaseCss = ParCss(reduced);

  BaseCharFormat = DefaultCharFormat();
  if (!charFormats.Empty()) BaseCharFormat.Props = charFormats.Most();
  // An underline or strike on the paragraph would be drawn through all its text, and no run could
  // switch it off. These and the highlight are kept out of the base, so a run that has them
  // differs from it and carries its own markup.
  BaseCharFormat[TCharProp::Underline] = 0;
  BaseCharFormat[TCharProp::Strike] = 0;
  BaseCharFormat[TCharProp::DoubleStrike] = 0;
  BaseCharFormat[TCharProp::Highlight] = static_cast<int32_t>(kColorAuto);
  TCharFormat chars = BaseCharFormat;
  UndefineEqualCharProps(chars, DefaultCharFormat());
  // Font and size are named even when they are the engine's defaults, since the browser's defaults
  // may be others.
  for (const TCharProp p : {TCharProp::Font, TCharProp::Size})
    if (!Defined(chars[p])) chars[p] = DefaultCharFormat()[p];
  const std::string css = RunMarkup(chars, true, BaseCharFormat[TCharProp::Size]).Open;
  if (!css.empty()) BaseCss += BaseCss.empty() ? css : ";" + css;
}

void THtmlWriter::WriteHead() {
  Write("<head>\r\n<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">\r\n");
  Write("<meta name=Generator content=\"Quillora Word Processor 1.0, https://quillora.example.org\">\r\n");
  if (!Info.Title.empty()) Write("<title>" + HtmlEscape(Info.Title) + "</title>\r\n");
  if (!Info.Author.empty()) Write("<meta name=\"Author\" content=\"" + HtmlAttrText(Info.Author) + "\">\r\n");
  if (!Info.Keywords.empty()) Write("<meta name=\"keywords\" content=\"" + HtmlAttrText(Info.Keywords) + "\">\r\n");
  // BaseCss holds no '<' (font names are cleaned), so it cannot close the style element.
  if (!BaseCss.empty()) Write("<style>p{" + BaseCss + "}</style>\r\n");
  Write("</head>\r\n");
}

// The shared rule reads spacing from the layout, the head prints the rule, and the body writes
// differences from it. Layout, ComputeSharedRule, WriteHead and WriteStory must therefore stay in
// this order.
void THtmlWriter::Run() {
  // Tab widths and spacing are read from the layout, so the whole text is laid out first.
  if (IHtmlLayoutSource* layout = HtmlLayoutSource()) layout->LayOutToEnd(Doc);
  ComputeSharedRule();
  PreparePictureFolder();
  if (!Info.Fragment) Write("<!DOCTYPE html>\r\n");
  Write("<html>\r\n");
  WriteHead();
  Write("<body");
  if (!Info.Fragment && Info.PageColor != kNoPageColor) Write(" bgcolor=\"" + HtmlColor(Info.PageColor) + "\"");
  if (!Info.Fragment) WriteBackgroundAttribute();
  Write(">\r\n");
  if (Info.Fragment) Write("<!--StartFragment-->\r\n\r\n");

  // Whole paragraphs of the range: a page of part of the text starts where the part does.
  const int32_t storyStart = Doc.GetStoryStart(TStory::Main);
  const int32_t storyEnd = Doc.GetStoryEnd(TStory::Main);
  // The end is clamped to the story first and the start then to that end, so the start cannot pass
  // the end: in a story of paragraphs 0 to 9, a range of 12 to 20 writes paragraph 9 alone.
  const int32_t mainEnd = std::clamp(Context.Options.Range.End.Par, storyStart, storyEnd);
  const int32_t mainStart = std::clamp(Context.Options.Range.Start.Par, storyStart, mainEnd);
  WriteStory(mainStart, mainEnd);
  for (const TStory notes : {TStory::Footnotes, TStory::Endnotes}) {
    // Notes are written whole, even when the range covers only part of the main text.
    if (Doc.StorySize(notes) <= 0) continue;
    Write("<p>&nbsp;</p>\r\n<hr align=\"left\" size=\"1\" width=\"33%\">\r\n");
    WriteStory(Doc.GetStoryStart(notes), Doc.GetStoryEnd(notes));
  }

  if (Info.Fragment) Write("\r\n<!--EndFragment-->\r\n");
  Write("</body>\r\n</html>");
}

// Consecutive paragraphs with the same border set share one box, whose set number BorderGroup
// holds; 0 means that none is open. For sets 3, 3 and 5 the calls open a box, keep it, then close
// it and open another.
void THtmlWriter::OpenBorderGroup(int32_t index) {
  const int32_t set = ParValue(Doc.Paragraph(index).Format, TParProp::Borders);
  const int32_t group = Defined(set) ? set : 0;
  if (group == BorderGroup) {
    // Inside a group, the line drawn between its paragraphs.
    const TBorder& between = group != 0 ? GetBorderSet(group)[TBorderSide::Between] : TBorder{};
    if (group != 0 && between.Style != kBorderStyleNone && between.Width > 0)
      Write("<div style=\"" + BorderCss("border-top", between) + "padding-bottom:" + PtText(between.Space) + "\"></div>\r\n");
    return;
  }
  if (BorderGroup != 0) Write("</div>\r\n");
  BorderGroup = group;
  if (group == 0) return;
  const TBorderSet& borders = GetBorderSet(group);
  const TBorder& left = borders[TBorderSide::Left];
  const TBorder& right = borders[TBorderSide::Right];
  const TBorder& top = borders[TBorderSide::Top];
  const TBorder& bottom = borders[TBorderSide::Bottom];
  // CSS reads four paddings as top, right, bottom, left. A top of 20 twips with 80 elsewhere gives
  // 1pt 4pt 4pt 4pt; equal spaces need one value.
  std::string padding = "padding:" + PtText(top.Space);
  if (!(top.Space == right.Space && top.Space == bottom.Space && top.Space == left.Space))
    padding += " " + PtText(right.Space) + " " + PtText(bottom.Space) + " " + PtText(left.Space);
  Write("<div style=\"" + FourBordersCss(left, right, top, bottom) + padding + ";\">\r\n");
}

// Both ends are included. WriteTable's return value is the next index to handle, so it must lie
// beyond the index passed in, or the loop would not end.
void THtmlWriter::WriteStory(int32_t first, int32_t last) {
  for (int32_t i = first; i <= last;) {
    const int32_t level = ParValue(Doc.Paragraph(i).Format, TParProp::TableLevel);
    if (Defined(level) && level > 0) {
      // The border box is closed before the table, and resetting the group makes a bordered
      // paragraph after it open a new one.
      if (BorderGroup != 0) Write("</div>\r\n");
      BorderGroup = 0;
      i = WriteTable(i, last);
      continue;
    }
    OpenBorderGroup(i);
    WriteParagraph(i++);
  }
  if (BorderGroup != 0) Write("</div>\r\n");
  BorderGroup = 0;
}

// Writes PendingText, which is already escaped, in the markup of CurrentFormat. The format is read
// only now, so callers must flush before they change it or write markup directly; otherwise the
// waiting text would take the new format or land after that markup.
void THtmlWriter::FlushRun() {
  if (PendingText.empty()) return;
  TCharFormat format = CurrentFormat;
  UndefineEqualCharProps(format, BaseCharFormat);
  if (Link) {
    // The link element already shows the usual link colour and underline, so a run that repeats
    // them needs no style. OpenLink styles the link itself where it differs.
    if (format[TCharProp::Color] == EditOptions().HLinkColor) format[TCharProp::Color] = kUndefined32;
    if (format[TCharProp::Underline] == EditOptions().HLinkULine) format[TCharProp::Underline] = kUndefined32;
  }
  if (InDropCap) format[TCharProp::Offset] = kUndefined32;
  // Symbol characters written as Unicode keep their face named; those that could not be drawn
  // were turned into the letters they show, which the face would garble.
  if (IsSymbolFont(CurrentFormat[TCharProp::Font]) && !PendingSymbolUnicode) format[TCharProp::Font] = kUndefined32;
  const TRunMarkup markup = RunMarkup(format, false, BaseCharFormat[TCharProp::Size]);
  Write(markup.Open);
  Write(PendingText);
  Write(markup.Close);
  PendingText.clear();
  PendingSymbolUnicode = false;
}

void THtmlWriter::AddText(StringView text, bool& lineStart) {
  size_t from = 0;
  if (lineStart) {
    // Browsers drop blanks at the start of a line, so these become no-break spaces. A text of
    // blanks alone leaves lineStart set, and the next run's leading blanks are treated alike.
    while (from < text.size() && text[from] == u' ') {
      PendingText += "&nbsp;";
      ++from;
    }
    if (from < text.size()) lineStart = false;
  }
  StringView rest = text.substr(from);
  if (IsSymbolFont(CurrentFormat[TCharProp::Font])) {
    AddSymbolText(rest);
    return;
  }
  PendingText += HtmlEscape(rest);
}

// Characters of a symbol face: those that stand for a character of Unicode are written as
// that character, so that every reader keeps the text; the others become pictures of their
// glyphs where the page has a folder for them, else the letters they stand for.
void THtmlWriter::AddSymbolText(StringView text) {
  const TFontManager* fonts = GetFontManager();
  const String face = fonts ? fonts->FontOrDefault(CurrentFormat[TCharProp::Font]).Name : String();
  size_t from = 0;
  while (from < text.size()) {
    size_t end = from;
    while (end < text.size() && UnicodeOfSymbolFontCode(face, text[end]) == 0) ++end;
    if (end > from) AddUndrawnSymbols(text.substr(from, end - from));
    if (end == text.size()) break;
    // The run of characters written as Unicode is one run of the named face.
    if (!PendingSymbolUnicode) FlushRun();
    PendingSymbolUnicode = true;
    PendingText += HtmlEscape(String(1, UnicodeOfSymbolFontCode(face, text[end])));
    from = end + 1;
  }
}

void THtmlWriter::AddUndrawnSymbols(StringView rest) {
  // Waiting Unicode symbols need their face named and the letters below must not have it, so the
  // two cannot share a run.
  if (PendingSymbolUnicode) FlushRun();
  if (HtmlLayoutSource() && !PageFolder.empty()) {
    AddSymbolGlyphs(rest);
    return;
  }
  // Symbol faces keep their glyphs at private codes; the page shows the letter they stand for.
  String mapped(rest);
  for (char16_t& c : mapped) {
    // For example, 0xF0B7 loses its high byte and, as 0xB7, becomes the bullet U+2022; 0xF041
    // becomes the letter A.
    if (c >= 0xF000 && c <= 0xF0FF) c = static_cast<char16_t>(c & 0xFF);
    if (c == 0xB7) c = 0x2022;
  }
  PendingText += HtmlEscape(mapped);
}

void THtmlWriter::AddSpecial(int32_t value, bool& lineStart) {
  const char16_t code = static_cast<char16_t>(value & 0xFF);
  switch (code) {
    case 6:
    case 7:
    case 8:
      // A break right after a break would collapse; the no-break space keeps the empty line.
      if (PendingText.ends_with("<br>")) PendingText += "&nbsp;";
      PendingText += "<br>";
      // The early return skips the reset at the end of the function, so AddText still sees the
      // start of a line.
      lineStart = true;
      return;
    case SpecialChar::Tab: AddTabFill(value); break;
    case SpecialChar::NonBreakingSpace: PendingText += "&nbsp;"; break;
    case SpecialChar::NonBreakingHyphen: PendingText += "\xE2\x80\x91"; break;
    case SpecialChar::OptionalHyphen: PendingText += "&shy;"; break;
    case SpecialChar::AutoNoteNumber:
      // Within a mark's range NoteMark names the mark to number. Otherwise, in a note's text, Note
      // leads to the reference. Link is tested because links cannot nest in HTML.
      if (NoteMark) {
        AddNoteNumber(*NoteMark, lineStart);
      } else if (Note && Note->Linked() && !Link) {
        // A note's own number links back to its reference.
        FlushRun();
        Write("<a href=\"#_" + std::to_string(AnchorOf(Note->Linked())) + "\">");
        AddNoteNumber(*Note->Linked(), lineStart);
        FlushRun();
        Write("</a>");
      }
      break;
    default: break;
  }
  lineStart = false;
}

void THtmlWriter::AddTabFill(int32_t value) {
  // Layout keeps the leader of the stop a tab reached in the tag's second byte.
  static constexpr char16_t kLeaders[] = {u'.', u'-', u'_'};
  // Bits 12 to 15 hold the leader: 0x2000 gives 2 and thus a hyphen. Values outside 1 to 3 fill
  // with blanks.
  const int32_t leader = (value >> 12) & 0x0F;
  const char16_t fill = leader >= 1 && leader <= 3 ? kLeaders[leader - 1] : u' ';
  IHtmlLayoutSource* layout = HtmlLayoutSource();
  // A negative count means that no laid-out width is known, and one blank stands for the tab. A
  // count of 0 adds nothing.
  const int32_t count = layout && TextPar ? layout->TabFillCount(Doc, *TextPar, TextPos, CurrentFormat, fill) : -1;
  if (count < 0) {
    PendingText += "&nbsp;";
    return;
  }
  for (int32_t i = 0; i < count; ++i) PendingText += fill == u' ' ? "&nbsp;" : std::string(1, static_cast<char>(fill));
}

void THtmlWriter::AddNoteNumber(const TField& mark, bool& lineStart) {
  // The number the note has now, as the page shows it.
  AddText(mark.MarkText.empty() ? platform::Utf8ToUtf16(std::to_string(mark.Number)) : mark.MarkText, lineStart);
}

// Walks a paragraph's (or list label's) text: runs, property tags and special characters;
// with `objects`, range tags and inline pictures too (a label has none of its own).
void THtmlWriter::WriteTaggedText(const TPar& par, bool objects) {
  bool lineStart = true;
  const uint8_t* data = par.Text.Data();
  // TextPar and TextPos tell AddTabFill which tab it is filling, so the position is stored before
  // a tag is handled. The last run is left pending for the caller to flush.
  TextPar = &par;
  ForEachTextItem(
      data, par.Text.Size(),
      [&](size_t offset, size_t units, int32_t) {
        String run(units, u' ');
        for (size_t k = 0; k < units; ++k) run[k] = ReadUnitAt(data, offset + 2 * k);
        AddText(run, lineStart);
        return true;
      },
      [&](size_t, const TTag& tag, int32_t position) {
        TextPos = position;
        if (IsPropertyTag(tag.Kind)) {
          FlushRun();
          CurrentFormat[tag.Kind] = tag.Kind == static_cast<uint8_t>(TCharProp::Color)
                                        ? static_cast<int32_t>(ResolvedColor(static_cast<uint32_t>(tag.Value)))
                                        : tag.Value;
        } else if (tag.Kind == static_cast<uint8_t>(TTagKind::Special)) {
          AddSpecial(tag.Value, lineStart);
        } else if (objects && IsRangeTag(tag.Kind)) {
          FlushRun();
          WriteRangeTag(tag.Kind == static_cast<uint8_t>(TTagKind::RangeBegin), tag.Value);
        } else if (objects && tag.Kind == static_cast<uint8_t>(TTagKind::InlineObject)) {
          WritePicture(tag.Value);
          lineStart = false;
        }
        return true;
      });
}

void THtmlWriter::WriteListLabel(TPar& par) {
  TPar* label = par.Label();
  if (!label) return;
  CurrentFormat = DefaultCharFormat();
  WriteTaggedText(*label, false);
  // The list's own bullet characters stand in a symbol face the page may not have.
  FlushRun();
}

// Writes the optional shading box, then the paragraph with only its differences from the shared
// rule, and in it the floating pictures, the label and the text. Whatever is still open is closed
// at the end, so a link or drop cap that runs on past the paragraph does not unbalance the page.
void THtmlWriter::WriteParagraph(int32_t index) {
  TPar& par = Doc.Paragraph(index);
  const int32_t shading = ParValue(par.Format, TParProp::Shading);
  CurrentShading = Defined(shading) && shading >= 0 ? shading : -1;
  if (CurrentShading >= 0) Write("<div style=\"background:" + HtmlColor(static_cast<uint32_t>(CurrentShading)) + "\">\r\n");
  TParFormat format = LaidOutFormat(index);
  UndefineEqualParProps(format, BaseParFormat);
  const std::string css = ParCss(format);
  Write(css.empty() ? std::string("<p>") : "<p style=\"" + css + "\">");

  for (const TObjHandle shape : par.Shapes)
    if (const TShape* floating = Doc.ShapeOf(shape); floating && floating->Props.IsFloating()) WritePicture(shape);
  InToc = false;
  InDropCap = false;
  NoteMark = nullptr;
  const bool hasLabel = par.HasNumberedLabel();
  if (hasLabel) {
    Doc.RefreshListNumbering();
    WriteListLabel(par);
  }
  // Set again here because the label's tags may have changed CurrentFormat.
  CurrentFormat = DefaultCharFormat();
  CurrentFormat[TCharProp::Color] = static_cast<int32_t>(ResolvedColor(kColorAuto));

  WriteTaggedText(par, true);
  FlushRun();
  if (Link) {
    Write("</a>");
    Link = nullptr;
  }
  if (InDropCap) Write("</span>");
  InDropCap = false;
  // Browsers give an empty paragraph no height, so a no-break space holds the line open in the
  // current size. The underline is dropped, as it would show under the blank.
  if (par.Length <= 1 && !hasLabel) {
    TCharFormat end = CurrentFormat;
    UndefineEqualCharProps(end, BaseCharFormat);
    end[TCharProp::Underline] = kUndefined32;
    const TRunMarkup markup = RunMarkup(end, false, BaseCharFormat[TCharProp::Size]);
    Write(markup.Open + "&nbsp;" + markup.Close);
  }
  Write("</p>\r\n");
  if (CurrentShading >= 0) Write("</div>\r\n");
  CurrentShading = -1;
  Out.ProgressCount++;
}

// Link is set only when an element is really opened, and WriteRangeTag closes it only when Link is
// the ending field. A refused target thus leaves no stray closing, and a link inside an open one
// is passed over.
void THtmlWriter::OpenLink(const TField& field) {
  if (Link) return;
  std::string href;
  std::string tooltip;
  if (field.FieldType() == TFieldType::Hyperlink) {
    const THyperlink link = ParseHyperlinkFieldCode(field.Code);
    // The file part is rebased before the bookmark is added; otherwise the bookmark would be taken
    // for part of the file name.
    String target = RebasedFileTarget(link.Target);
    if (!link.Bookmark.empty()) target += u"#" + link.Bookmark;
    href = LinkTarget(target);
    tooltip = HtmlAttrText(link.Tooltip);
  } else if (field.FieldType() == TFieldType::NoteRef) {
    // A note reference leads to the note whose reference mark the bookmark holds.
    const TField* mark = field.FindTargetField(Doc.RangeObjects());
    if (mark && mark->Kind == TRangeKind::NoteReference && mark->Linked())
      href = "#_" + std::to_string(AnchorOf(mark->Linked()));
  } else {
    const std::vector<String> tokens = TokenizeFieldCode(field.Code);
    if (!tokens.empty()) href = LinkTarget(u"#" + tokens.front());
  }
  if (href.empty()) return;  // no target, or one that must not be followed
  Link = &field;
  std::string open = "<a href=\"" + HtmlAttrText(platform::Utf8ToUtf16(href)) + "\"";
  if (!tooltip.empty()) open += " title=\"" + tooltip + "\"";
  TCharFormat current = CurrentFormat;
  if (InToc) {
    current[TCharProp::Color] = EditOptions().HLinkColor;
    current[TCharProp::Underline] = EditOptions().HLinkULine;
  }
  const bool colorDiffers = current[TCharProp::Color] != EditOptions().HLinkColor;
  const int32_t underline = Defined(current[TCharProp::Underline]) ? current[TCharProp::Underline] : 0;
  const bool struck = current[TCharProp::Strike] > 0 || current[TCharProp::DoubleStrike] > 0;
  const bool underlineDiffers = underline != EditOptions().HLinkULine;
  if (colorDiffers || underlineDiffers || struck) {
    open += " style=\"";
    if (colorDiffers) open += "color:" + HtmlColor(static_cast<uint32_t>(current[TCharProp::Color])) + ";";
    if (underlineDiffers || struck) {
      const bool underlined = underline > 0;
      open += "text-decoration:";
      // This declaration replaces the browser's link underline as a whole, so a link that is both
      // underlined and struck must name both lines.
      open += underlined && struck ? "underline line-through" : underlined ? "underline" : struck ? "line-through" : "none";
    }
    open += "\"";
  }
  Write(open + ">");
}

String THtmlWriter::RebasedFileTarget(const String& target) const {
  // Web and mail addresses, in-page targets and anything with a scheme stay as they are.
  const std::string text = platform::Utf16ToUtf8(target);
  if (text.empty() || text.front() == '#' || text.find(':') != std::string::npos || text.starts_with("www.") ||
      text.find('@') != std::string::npos)
    return target;
  // A file: made absolute against the source document's folder, then relative to the page.
  std::string slashed = text;
  // Backslashes separate folders only on Windows, so they become slashes before the path is split.
  std::replace(slashed.begin(), slashed.end(), '\\', '/');
  std::filesystem::path file(slashed);
  const std::filesystem::path source = std::filesystem::path(platform::Utf16ToUtf8(Doc.FileName)).parent_path();
  if (file.is_relative()) {
    if (source.empty()) return target;
    file = source / file;
  }
  // With no page folder, or in a fragment, there is no page to be relative to, so the normalised
  // path is returned.
  if (PageFolder.empty() || Info.Fragment) return platform::Utf8ToUtf16(file.lexically_normal().string());
  const std::filesystem::path page = std::filesystem::absolute(PageFolder).lexically_normal();
  // The comparison looks at names and not at the disk, so both sides must be absolute and
  // normalised. From the folder /out/site, /out/img/a.png becomes ../img/a.png. An empty result,
  // as between two drives, keeps the file's own path.
  const std::filesystem::path relative = std::filesystem::absolute(file).lexically_normal().lexically_relative(page);
  return platform::Utf8ToUtf16(relative.empty() ? file.string() : relative.string());
}

void THtmlWriter::CloseLink() {
  // Flushed while Link is still set, so that FlushRun leaves out the usual link look and the text
  // lands inside the element.
  FlushRun();
  Write("</a>");
  Link = nullptr;
}

// Acts on the begin and end tags of ranges and writes directly, which is why WriteTaggedText
// flushes first. Link, Note, NoteMark and InDropCap carry the state from a begin tag to its end. A
// handle without an object writes nothing.
void THtmlWriter::WriteRangeTag(bool begin, int32_t handle) {
  const TField* field = Doc.RangeObjectOf(handle);
  if (!field) return;
  const bool inLink = Link != nullptr;
  const auto anchor = [&](int32_t number) {
    const std::string id = "_" + std::to_string(number);
    // HTML forbids one link element inside another, so within an open link the anchor is an empty
    // span.
    Write(inLink ? "<span id=\"" + id + "\"></span>" : "<a id=\"" + id + "\"></a>");
  };
  switch (field->Kind) {
    case TRangeKind::Field: {
      const TFieldType type = field->FieldType();
      const bool linkType = type == TFieldType::Hyperlink ||
                            ((type == TFieldType::PageRef || type == TFieldType::NoteRef) && field->IsHyperlinkedReference());
      if (begin && type == TFieldType::Toc) InToc = true;
      if (begin && linkType) OpenLink(*field);
      if (!begin && linkType && Link == field) CloseLink();
      return;
    }
    case TRangeKind::Bookmark: {
      // A bookmark marks a point, so only its begin tag writes something. Its name becomes the id
      // that links to the bookmark use.
      if (!begin || (field->Flags & FieldFlag::InternalBookmark)) return;
      const std::string name = HtmlAttrText(field->Code);
      Write(inLink ? "<span id=\"" + name + "\"></span>" : "<a id=\"" + name + "\"></a>");
      return;
    }
    case TRangeKind::NoteContainer:
      if (begin) anchor(AnchorOf(field));
      // Note stays set through the note's text so that AddSpecial can link the note's number to
      // its reference.
      Note = begin ? field : nullptr;
      return;
    case TRangeKind::NoteReference:
    case TRangeKind::NoteOwnMark: {
      // A reference links to its note's text, a note's own mark back to its reference.
      const TField* target = nullptr;
      if (field->Kind == TRangeKind::NoteReference) {
        target = field->Linked();
        if (begin) anchor(AnchorOf(field));
      } else {
        // For a note's own mark, the walk up the parents finds the note container, whose linked
        // field is the reference.
        const TField* container = field->Parent;
        while (container && container->Kind != TRangeKind::NoteContainer) container = container->Parent;
        target = container ? container->Linked() : nullptr;
      }
      if (begin) {
        if (!inLink && target) {
          Write("<a href=\"#_" + std::to_string(AnchorOf(target)) + "\">");
          Link = field;
        }
        // Set even when no link was opened, because the number is shown in either case.
        NoteMark = field;
      } else {
        if (Link == field) CloseLink();
        if (NoteMark == field) NoteMark = nullptr;
      }
      return;
    }
    case TRangeKind::DropCap:
      if (begin && field->DropCap) {
        Write("<span style=\"float:left;margin-right:" + PtText(field->DropCap->Distance) + "\">");
        InDropCap = true;
      } else if (!begin && InDropCap) {
        // InDropCap records that a span is open. A begin tag without drop cap data opens none, and
        // the end tag then closes none.
        Write("</span>");
        InDropCap = false;
      }
      return;
    default: return;
  }
}

}  // namespace qlx

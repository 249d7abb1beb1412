#include "engine/readers/html/HtmlReader.h"

#include "engine/model/formats/AutoList.h"
#include "engine/model/document/Doc.h"
#include "engine/model/fields/Field.h"
#include "engine/model/fields/FieldCodes.h"
#include "engine/model/fields/FieldTypes.h"
#include "engine/model/fonts/FontRegistry.h"
#include "engine/model/formats/ParFormat.h"
#include "engine/model/shapes/Shape.h"
#include "engine/model/shapes/ShapeProps.h"
#include "engine/model/formats/Style.h"
#include "engine/model/formats/StyleManager.h"
#include "engine/model/tables/TableRow.h"
#include "engine/operations/objects/PictureFiles.h"
#include "engine/model/document/DocumentLoading.h"
#include "engine/operations/text/HtmlPasteTarget.h"
#include "engine/readers/html/HtmlPictureSources.h"
#include "engine/readers/loader/PictureFixups.h"
#include "engine/readers/loader/DocumentLoader.h"
#include "engine/readers/loader/FormatDetection.h"
#include "engine/readers/loader/InputBuffer.h"
#include "engine/readers/html/HtmlCss.h"
#include "engine/readers/html/HtmlTree.h"
#include "platform/CodePages.h"
#include "engine/readers/loader/LoadContext.h"
#include "engine/readers/loader/ReaderSupport.h"
#include "foundation/environment/FormatCodes.h"
#include "foundation/forms/MessageDialogs.h"
#include "foundation/text/NumberStyles.h"
#include "foundation/settings/OptionRecords.h"
#include "foundation/text/WordChars.h"
#include "platform/Unicode.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>

namespace qlx {

namespace {

constexpr uint32_t kNoBackground = 0xFF000000u;
constexpr int32_t kMaxHtmlPictures = 256;
constexpr int32_t kMaxHtmlRows = 20000;
constexpr int32_t kMaxHtmlSpan = 63;
constexpr int32_t kMinUndefinedColumn = 180;

// Named font sizes, half-points, smallest first.
constexpr std::pair<std::string_view, double> kNamedSizes[] = {
    {"xx-small", 15}, {"x-small", 20}, {"small", 24}, {"medium", 27}, {"large", 36}, {"x-large", 48}, {"xx-large", 72}};

constexpr int32_t kHtmlRuleColour = 0x808080;
constexpr int32_t kMaxHtmlRuleHeight = 1440 * 22;

bool IsHeading(int32_t tag) { return tag >= HtmlTag::H1 && tag <= HtmlTag::H9; }

// A number from the markup, limited before it becomes an integer: markup may write any size.
int32_t HtmlClampToInt(double value, int32_t low, int32_t high) {
  if (!(value >= low)) return low;  // NaN as well
  if (value >= high) return high;
  return static_cast<int32_t>(value);
}

std::string AsciiLower(StringView text) {
  std::string out;
  for (char16_t c : text) out += static_cast<char>(c < 0x80 ? (c >= u'A' && c <= u'Z' ? c + 32 : c) : '?');
  return out;
}

bool Base64Value(char16_t c, uint32_t& v) {
  if (c >= u'A' && c <= u'Z') v = c - u'A';
  else if (c >= u'a' && c <= u'z') v = c - u'a' + 26;
  else if (c >= u'0' && c <= u'9') v = c - u'0' + 52;
  else if (c == u'+' || c == u'-') v = 62;
  else if (c == u'/' || c == u'_') v = 63;
  else return false;
  return true;
}

std::string DecodeBase64(StringView text) {
  std::string out;
  uint32_t acc = 0;
  int bits = 0;
  for (char16_t c : text) {
    uint32_t v;
    if (!Base64Value(c, v)) continue;  // padding and line breaks
    acc = (acc << 6) | v;
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out += static_cast<char>((acc >> bits) & 0xFF);
    }
  }
  return out;
}

// One element while it is walked.
struct THtmlElement {
  const TXml* Node = nullptr;
  int32_t Tag = 0;
  size_t DeclStart = 0;
  size_t DeclEnd = 0;
  bool Block = false;
  bool Ignored = false;
  bool LineSeparated = false;
  bool StartsPar = false;
  TCharFormat Format{};
  uint32_t Background = kNoBackground;
  bool InsideLink = false;
};

// A cell of the table being read, beside the model's cell: what the markup said of it.
struct THtmlCellInfo {
  int32_t ColSpan = 1;
  int32_t RowSpan = 1;
  int32_t Width = kUndefined32;  // twips; negative: a percentage
};

struct THtmlRowInfo {
  TTableRow* Row = nullptr;  // owned by the document once closed
  std::vector<THtmlCellInfo> Cells;
};

// The row being read; `Owned` until it joins the document.
struct THtmlRow {
  std::unique_ptr<TTableRow> Owned;
  TTableRow* Row = nullptr;
  std::vector<THtmlCellInfo> Cells;
};

// The column a row has reached: the sum of its cells' spans.
int32_t HtmlSpanSum(const std::vector<THtmlCellInfo>& cells) {
  int32_t sum = 0;
  for (const THtmlCellInfo& c : cells) sum += c.ColSpan;
  return sum;
}

class THtmlWalker {
 public:
  THtmlWalker(TLoadContext& c, const THtmlTree& tree) : C(c), Doc(c.Doc), Tree(tree) {
    if (const THtmlPasteTarget* pasteTarget = CurrentHtmlPasteTarget()) Target = *pasteTarget;
    else Target.BaseFormat = DefaultCharFormat();
    Emitted = DefaultCharFormat();
    CurPar = c.CurPar ? c.CurPar : &Doc.Paragraph(Doc.GetStoryEnd(TStory::Main));
  }

  void Run() {
    const TXml& html = ChildOfTag(*Tree.Root, HtmlTag::Html);
    const TXml& body = html.IsEmpty() ? TXml::Empty() : ChildOfTag(html, HtmlTag::Body);
    const TXml* start = body.IsEmpty() ? nullptr : &body;
    if (start) WalkChildren(*start, nullptr);
    else WalkChildren(*Tree.Root, nullptr);
    if (LastBlock && CurPar->Length > 0) StartParagraph();
    C.CurPar = CurPar;
    if (MadeRows) Doc.SetModeFlag(DocMode::ReaderMetTable, true);
  }

 private:
  static const TXml& ChildOfTag(const TXml& node, int32_t tag) {
    for (const auto& child : node.Children)
      if (child->Tag == tag) return *child;
    return TXml::Empty();
  }

  bool HasChildOfTag(const TXml& node, std::initializer_list<int32_t> tags) const {
    for (const auto& child : node.Children)
      if (std::find(tags.begin(), tags.end(), child->Tag) != tags.end()) return true;
    return false;
  }

  int32_t ParentTag(const TXml& node) const {
    const TXml* parent = HtmlParentOf(node);
    return parent ? parent->Tag : HtmlTag::Root;
  }

  int EnclosingTables() const {
    int n = 0;
    for (const THtmlElement* e : Stack)
      if (e->Tag == HtmlTag::Table) ++n;
    return n;
  }

  bool HasAncestor(int32_t tag) const {
    for (const THtmlElement* e : Stack)
      if (e->Tag == tag) return true;
    return false;
  }

  // --- paragraphs and text ---

  void StartParagraph() {
    if (!EndedWithCell) CurPar->AppendTag(TTagKind::Special, SpecialChar::ParagraphMark);
    EndedWithCell = false;
    CurPar = &Doc.AppendParagraph(TStory::Main, Doc.CreatePar());
    CurPar->Format = DefaultParFormat();
    SetParFormatField(CurPar->Format, TParProp::TableLevel, RowOpen ? 1 : 0);
    Emitted = DefaultCharFormat();
    ++Paragraphs;
  }

  void EmitFormat(const THtmlElement& e) {
    static constexpr TCharProp kLeftOut[] = {TCharProp::DoubleStrike, TCharProp::CharStyle, TCharProp::Shadow,
                                             TCharProp::Outline, TCharProp::Emboss, TCharProp::Engrave,
                                             TCharProp::HScale, TCharProp::Offset, TCharProp::Kerning};
    for (int p = 0; p < kCharPropCount; ++p) {
      if (std::find(std::begin(kLeftOut), std::end(kLeftOut), static_cast<TCharProp>(p)) != std::end(kLeftOut))
        continue;
      if (p == static_cast<int>(TCharProp::Color) && e.Tag == HtmlTag::Hr) continue;
      const int32_t value = e.Format[p];
      if (value == kUndefined32 || value == Emitted[p]) continue;
      CurPar->AppendTag(static_cast<uint8_t>(p), value);
      Emitted[p] = value;
    }
  }

  void EmitText(StringView text, const THtmlElement& e) {
    EmitFormat(e);
    size_t runStart = 0;
    const auto flush = [&](size_t end) {
      if (end > runStart) CurPar->AppendText(text.substr(runStart, end - runStart));
    };
    for (size_t i = 0; i < text.size(); ++i) {
      const char16_t c = text[i];
      if (c == u'\r') {
        flush(i);
        StartParagraph();
        EmitFormat(e);
        runStart = i + 1;
        continue;
      }
      const uint8_t code = SpecialCharCode(c);
      if (code == 0 && c >= 32) continue;
      flush(i);
      if (code != 0) CurPar->AppendTag(TTagKind::Special, code);
      runStart = i + 1;
    }
    flush(text.size());
  }

  // --- declarations ---

  void AddDeclaration(int32_t property, StringView value) {
    if (property < 0 || Decls.size() >= 200000) return;
    Decls.push_back({property, String(value)});
  }

  void AddTagDefaults(THtmlElement& e) {
    using namespace HtmlTag;
    const int32_t t = e.Tag;
    if (t == A && HtmlAttribute(*e.Node, "href") && !e.InsideLink) {
      if (EditOptions().HLinkULine == 1) AddDeclaration(CssProp::TextDecoration, u"underline");
      const uint32_t color = static_cast<uint32_t>(EditOptions().HLinkColor);
      if (color != kColorAuto) {
        char hex[16];
        // The option keeps 0x00BBGGRR; CSS wants #rrggbb.
        std::snprintf(hex, sizeof hex, "#%02x%02x%02x", color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
        AddDeclaration(CssProp::Color, String(hex, hex + std::strlen(hex)));
      }
    }
    if (t == B || t == Strong || t == Th) AddDeclaration(CssProp::FontWeight, u"bold");
    if (t == Big) AddDeclaration(CssProp::FontSize, u"larger");
    if (t == Small) AddDeclaration(CssProp::FontSize, u"smaller");
    if (t == Code || t == Pre || t == Tt || t == Kbd || t == Samp) AddDeclaration(CssProp::FontFamily, u"monospace");
    if (t == Em || t == I || t == Cite || t == Var || t == Dfn) AddDeclaration(CssProp::FontStyle, u"italic");
    if (t == U || t == Ins) AddDeclaration(CssProp::TextDecoration, u"underline");
    if (t == S || t == Strike || t == Del) AddDeclaration(CssProp::TextDecoration, u"line-through");
    if (t == Img) AddDeclaration(CssProp::TextDecoration, u"none");
    if (IsHeading(t)) {
      static constexpr std::u16string_view kSizes[] = {u"2em", u"1.5em", u"1.17em", u"1em", u"0.83em",
                                                      u"0.67em", u"0.67em", u"0.67em", u"0.67em"};
      static constexpr std::u16string_view kMargins[] = {u"0.67em 0", u"0.83em 0", u"1em 0", u"1.33em 0", u"1.67em 0",
                                                        u"2.33em 0", u"2.33em 0", u"2.33em 0", u"2.33em 0"};
      const auto level = static_cast<size_t>(t - H1);
      AddDeclaration(CssProp::FontWeight, u"bold");
      AddDeclaration(CssProp::FontSize, kSizes[level]);
      if (!e.Ignored) AddDeclaration(CssProp::Margin, kMargins[level]);
    }
    if ((t == P || t == Pre) && !e.Ignored) AddDeclaration(CssProp::Margin, u"1em 0");
    if (t == Td || t == Th) {
      AddDeclaration(CssProp::VerticalAlign, u"middle");
      if (t == Th) AddDeclaration(CssProp::TextAlign, u"center");
    }
  }

  bool SelectorMatches(std::string_view selector, const THtmlElement& e) const {
    const std::string tagName(e.Node->Name.begin(), e.Node->Name.end());
    if (selector == "*") return true;
    if (selector.starts_with("#")) {
      const String* id = HtmlAttribute(*e.Node, "id");
      return id && AsciiLower(*id) == AsciiLower(platform::Utf8ToUtf16(selector.substr(1)));
    }
    const size_t dot = selector.find('.');
    std::string tagPart(selector.substr(0, dot));
    for (char& c : tagPart) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (dot == std::string_view::npos) return tagPart == tagName;
    if (!tagPart.empty() && tagPart != tagName) return false;
    const String* classes = HtmlAttribute(*e.Node, "class");
    if (!classes) return false;
    std::string wanted(selector.substr(dot + 1));
    for (char& c : wanted) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const String& word : SplitCssValue(*classes))
      if (AsciiLower(word) == wanted) return true;
    return false;
  }

  void ApplyStyleSheetRules(const THtmlElement& e) {
    for (const THtmlRule& rule : Tree.StyleSheet) {
      std::string_view rest = rule.Selectors;
      while (!rest.empty()) {
        const size_t comma = rest.find(',');
        std::string_view one = rest.substr(0, comma);
        rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
        while (!one.empty() && one.front() == ' ') one.remove_prefix(1);
        while (!one.empty() && one.back() == ' ') one.remove_suffix(1);
        if (one.empty() || one.find(' ') != std::string_view::npos) continue;
        if (!SelectorMatches(one, e)) continue;
        ParseDeclarationsInto(rule.Declarations);
        break;
      }
    }
  }

  void ParseDeclarationsInto(StringView block) {
    std::vector<TCssDeclaration> parsed;
    ParseCssDeclarations(block, parsed);
    for (const TCssDeclaration& d : parsed) AddDeclaration(d.Property, d.Value);
  }

  void AddAttributeDeclarations(const THtmlElement& e) {
    const bool font = e.Tag == HtmlTag::Font;
    for (const TXmlAttribute& a : e.Node->Attributes) {
      const std::string_view n(a.Name.data(), a.Name.size());
      if (n == "align") AddDeclaration(CssProp::TextAlign, a.Value);
      else if (n == "bgcolor") AddDeclaration(CssProp::BackgroundColor, a.Value);
      else if (n == "color" && font) AddDeclaration(CssProp::Color, a.Value);
      else if (n == "face" && font) AddDeclaration(CssProp::FontFamily, a.Value);
      else if (n == "height") AddDeclaration(CssProp::Height, a.Value);
      else if (n == "width") AddDeclaration(CssProp::Width, a.Value);
      else if (n == "style") ParseDeclarationsInto(a.Value);
    }
  }

  // --- formats ---

  double NearestNamedStep(double size, bool larger) const {
    size_t nearest = 0;
    for (size_t i = 1; i < std::size(kNamedSizes); ++i)
      if (std::abs(kNamedSizes[i].second - size) <= std::abs(kNamedSizes[nearest].second - size)) nearest = i;
    if (larger) {
      if (nearest + 1 >= std::size(kNamedSizes)) return size * 1.33;
      return size + kNamedSizes[nearest + 1].second - kNamedSizes[nearest].second;
    }
    if (nearest == 0) return size * 0.75;
    return size - (kNamedSizes[nearest].second - kNamedSizes[nearest - 1].second);
  }

  void ApplyFontSizeWord(StringView word, double& size) const {
    ApplyFontSizeRule(word, size);
    // Sizes compound from element to element; keep them where arithmetic stays finite.
    size = std::isfinite(size) ? std::clamp(size, 1.0, 100000.0) : 24.0;
  }

  void ApplyFontSizeRule(StringView word, double& size) const {
    const std::string lower = AsciiLower(word);
    for (const auto& [name, halfPoints] : kNamedSizes)
      if (lower == name) {
        size = halfPoints;
        return;
      }
    if (lower == "larger") size = NearestNamedStep(size, true);
    else if (lower == "smaller") size = NearestNamedStep(size, false);
    else if (const auto n = ParseCssNumber(word)) {
      switch (n->Unit) {
        case TCssUnit::Percent: size = size * n->Value / 100; break;
        case TCssUnit::Em: size = size * n->Value; break;
        case TCssUnit::Pt: size = n->Value * 2; break;
        case TCssUnit::Px: if (n->HasUnit) size = n->Value * 1.5; break;
        case TCssUnit::Rem: size = Target.RootHalfPoints * n->Value; break;
        default: break;
      }
    }
  }

  void ApplyFamilies(const std::vector<String>& words, size_t from, TCharFormat& f) const {
    String joined;
    for (size_t i = from; i < words.size(); ++i) joined += words[i] + u" ";
    size_t start = 0;
    while (start <= joined.size()) {
      size_t comma = joined.find(u',', start);
      if (comma == String::npos) comma = joined.size();
      std::string family = AsciiLower(joined.substr(start, comma - start));
      while (!family.empty() && (family.front() == ' ' || family.front() == '\'' || family.front() == '"')) family.erase(0, 1);
      while (!family.empty() && (family.back() == ' ' || family.back() == '\'' || family.back() == '"')) family.pop_back();
      if (family == "monospace" || family == "courier new") {
        // Courier New where it is installed, else the fixed-pitch faces this desktop has.
        if (const TFontManager* fonts = GetFontManager())
          for (const char16_t* face : {u"Courier New", u"Liberation Mono", u"DejaVu Sans Mono"}) {
            const int32_t found = fonts->FindFont(face);
            if (found == kNoFont) continue;
            f[TCharProp::Font] = found;
            break;
          }
        return;
      }
      start = comma + 1;
    }
  }

  // Line height as the paragraph's spacing: a bare number or a percentage is a multiple,
  // a length exact spacing.
  void ApplyLineHeight(StringView value, double fontHalfPoints) {
    int32_t spacing = 0;
    bool multiple = true;
    if (AsciiLower(value) == "normal") spacing = 240;
    else if (const auto n = ParseCssNumber(value)) {
      if (!n->HasUnit) spacing = HtmlClampToInt(std::round(240 * n->Value), 0, 31681);
      else if (n->Unit == TCssUnit::Percent) spacing = HtmlClampToInt(std::round(240 * n->Value / 100), 0, 31681);
      else if (const auto twips = CssLengthToTwips(*n, fontHalfPoints, Target.RootHalfPoints)) {
        spacing = *twips;
        multiple = false;
      }
    }
    if (spacing <= 0 || spacing > 31680) return;
    PendingLineSpacing = multiple ? spacing : -spacing;
    PendingLineMultiple = multiple;
  }

  void ApplyFontDeclaration(int32_t prop, StringView value, TCharFormat& f, double& size) {
    const std::vector<String> words = SplitCssValue(value);
    if (prop == CssProp::Font || prop == CssProp::FontFamily) f[TCharProp::Font] = Target.BaseFormat[TCharProp::Font];
    if (prop == CssProp::Font || prop == CssProp::FontStyle) f[TCharProp::Italic] = 0;
    if (prop == CssProp::Font || prop == CssProp::FontVariant) f[TCharProp::SmallCaps] = 0;
    if (prop == CssProp::Font || prop == CssProp::FontWeight) f[TCharProp::Bold] = 0;
    if (prop == CssProp::FontFamily) {
      ApplyFamilies(words, 0, f);
      return;
    }
    if (prop == CssProp::LineHeight) {
      ApplyLineHeight(value, size);
      return;
    }
    for (size_t i = 0; i < words.size(); ++i) {
      const String& word = words[i];
      const std::string lower = AsciiLower(word);
      if ((prop == CssProp::Font || prop == CssProp::FontStyle) && (lower == "italic" || lower == "oblique")) {
        f[TCharProp::Italic] = 1;
      } else if ((prop == CssProp::Font || prop == CssProp::FontVariant) && lower == "small-caps") {
        f[TCharProp::SmallCaps] = 1;
      } else if ((prop == CssProp::Font || prop == CssProp::FontWeight) &&
                 (lower.starts_with("bold") || (!lower.empty() && lower[0] >= '1' && lower[0] <= '9' &&
                                                ParseCssNumber(word) && !ParseCssNumber(word)->HasUnit))) {
        if (lower.starts_with("bold")) f[TCharProp::Bold] = 1;
        else f[TCharProp::Bold] = ParseCssNumber(word)->Value >= 500 ? 1 : 0;
      } else if (prop == CssProp::Font || prop == CssProp::FontSize) {
        const size_t slash = word.find(u'/');
        const StringView sizeWord = StringView(word).substr(0, slash);
        const bool isSize = ParseCssNumber(sizeWord).has_value() || lower.find("small") != std::string::npos ||
                            lower.find("large") != std::string::npos || lower == "medium";
        if (!isSize) continue;
        ApplyFontSizeWord(sizeWord, size);
        if (slash != String::npos) ApplyLineHeight(StringView(word).substr(slash + 1), size);
        if (prop == CssProp::Font) {
          ApplyFamilies(words, i + 1, f);
          return;
        }
      }
    }
  }

  void ApplyTextDecoration(int32_t prop, StringView value, TCharFormat& f) const {
    const std::vector<String> words = SplitCssValue(value);
    const bool resets = prop == CssProp::TextDecoration || prop == CssProp::TextDecorationLine;
    bool inherit = false;
    for (const String& w : words) inherit = inherit || AsciiLower(w) == "inherit";
    if (resets && !inherit) {
      f[TCharProp::Underline] = 0;
      f[TCharProp::Strike] = 0;
    }
    for (const String& w : words) {
      const std::string lower = AsciiLower(w);
      if (lower == "underline") f[TCharProp::Underline] = 1;
      else if (lower == "line-through") f[TCharProp::Strike] = 1;
      else if (f[TCharProp::Underline] > 0) {
        if (lower == "solid") f[TCharProp::Underline] = 1;
        else if (lower == "double") f[TCharProp::Underline] = 3;
        else if (lower == "dotted") f[TCharProp::Underline] = 4;
        else if (lower == "dashed") f[TCharProp::Underline] = 7;
        else if (lower == "wavy") f[TCharProp::Underline] = 11;
        else if (const auto color = ParseCssColor(w)) f[TCharProp::UnderlineColor] = static_cast<int32_t>(*color);
      }
    }
  }

  const THtmlElement* NearestBlock(const THtmlElement& e) const {
    if (e.Block) return &e;
    for (auto it = Stack.rbegin(); it != Stack.rend(); ++it)
      if ((*it)->Block) return *it;
    return nullptr;
  }

  // One to four CSS box values (top, right, bottom, left) into `box` (left, top, right, bottom).
  void ApplyBoxValues(StringView value, std::array<int32_t, 4>& box, double size) const {
    std::vector<int32_t> v;
    for (const String& w : SplitCssValue(value)) {
      const auto n = ParseCssNumber(w);
      const auto twips = n ? CssLengthToTwips(*n, size, Target.RootHalfPoints) : std::nullopt;
      v.push_back(twips && *twips >= 0 ? *twips : kUndefined32);
    }
    if (v.empty() || v.size() > 4) return;
    const int32_t top = v[0];
    const int32_t right = v.size() > 1 ? v[1] : top;
    const int32_t bottom = v.size() > 2 ? v[2] : top;
    const int32_t left = v.size() > 3 ? v[3] : right;
    box = {left, top, right, bottom};
  }

  void ApplyParagraphDeclarations(const THtmlElement& e, double size) {
    TParFormat& pf = CurPar->Format;
    std::array<int32_t, 4> margins{kUndefined32, kUndefined32, kUndefined32, kUndefined32};
    std::array<int32_t, 4> paddings = margins;
    if (const THtmlElement* block = NearestBlock(e)) {
      for (size_t i = block->DeclStart; i < block->DeclEnd && i < Decls.size(); ++i) {
        const TCssDeclaration& d = Decls[i];
        const auto one = [&](std::array<int32_t, 4>& box, size_t side) {
          const auto n = ParseCssNumber(d.Value);
          const auto twips = n ? CssLengthToTwips(*n, size, Target.RootHalfPoints) : std::nullopt;
          if (twips && *twips >= 0) box[side] = *twips;
        };
        switch (d.Property) {
          case CssProp::Margin: ApplyBoxValues(d.Value, margins, size); break;
          case CssProp::MarginLeft: one(margins, 0); break;
          case CssProp::MarginTop: one(margins, 1); break;
          case CssProp::MarginRight: one(margins, 2); break;
          case CssProp::MarginBottom: one(margins, 3); break;
          case CssProp::Padding: ApplyBoxValues(d.Value, paddings, size); break;
          case CssProp::PaddingLeft: one(paddings, 0); break;
          case CssProp::PaddingTop: one(paddings, 1); break;
          case CssProp::PaddingRight: one(paddings, 2); break;
          case CssProp::PaddingBottom: one(paddings, 3); break;
          default: break;
        }
      }
    }
    if (e.Tag == HtmlTag::Td || e.Tag == HtmlTag::Th) CellPaddings = paddings;
    for (size_t i = 0; i < e.DeclEnd && i < Decls.size(); ++i) {
      const TCssDeclaration& d = Decls[i];
      if (d.Property == CssProp::TextAlign) {
        const std::string v = AsciiLower(d.Value);
        if (v == "left") SetParFormatField(pf, TParProp::Alignment, 0);
        else if (v == "center") SetParFormatField(pf, TParProp::Alignment, 1);
        else if (v == "right") SetParFormatField(pf, TParProp::Alignment, 2);
        else if (v == "justify") SetParFormatField(pf, TParProp::Alignment, 3);
      } else if (d.Property == CssProp::TextIndent) {
        if (const auto n = ParseCssNumber(d.Value)) {
          if (n->Unit == TCssUnit::Percent) {
            if (n->Value >= 0)
              SetParFormatField(pf, TParProp::FirstIndent,
                                static_cast<int32_t>(std::min(100.0, n->Value) * Target.AvailableWidth / 100));
          } else if (const auto twips = CssLengthToTwips(*n, size, Target.RootHalfPoints)) {
            SetParFormatField(pf, TParProp::FirstIndent, std::clamp(*twips, -31680, 31680));
          }
        }
      }
    }
    const auto atLeastZero = [](int32_t v) { return v == kUndefined32 ? 0 : std::max(v, 0); };
    if (margins[0] != kUndefined32) SetParFormatField(pf, TParProp::LeftIndent, std::min(margins[0], 31680));
    SetParFormatField(pf, TParProp::SpaceBefore, std::min(atLeastZero(margins[1]) + atLeastZero(paddings[1]), 31680));
    SetParFormatField(pf, TParProp::SpaceAfter, std::min(atLeastZero(margins[3]) + atLeastZero(paddings[3]), 31680));
    if (PendingLineSpacing != 0) {
      SetParFormatField(pf, TParProp::LineSpacing, PendingLineSpacing);
      SetParFormatField(pf, TParProp::LineSpacingMultiple, PendingLineMultiple ? 1 : 0);
    }
    if (TAutoList* list = Doc.List(CurList)) {
      const int depth = std::clamp(ListDepth, 0, 8);
      SetParFormatField(pf, TParProp::List, CurList);
      SetParFormatField(pf, TParProp::ListLevel, depth);
      const TParFormat& level = list->Levels[static_cast<size_t>(depth)].LevelFormat;
      CopyParFormatField(pf, static_cast<int>(TParProp::LeftIndent), level);
      CopyParFormatField(pf, static_cast<int>(TParProp::FirstIndent), level);
    }
    SetParFormatField(pf, TParProp::TableLevel, RowOpen ? 1 : 0);
    int32_t heading = IsHeading(e.Tag) ? e.Tag : -1;
    for (auto it = Stack.rbegin(); it != Stack.rend() && heading < 0; ++it)
      if (IsHeading((*it)->Tag)) heading = (*it)->Tag;
    if (heading >= 0) {
      const int32_t level = heading - HtmlTag::H1;
      SetParFormatField(pf, TParProp::OutlineLevel, level);
      // A heading of the page becomes a heading of the document: its built-in style.
      if (const int32_t style = HeadingStyleIndex(level + 1); style >= 0) SetParFormatField(pf, TParProp::Style, style);
    }
  }

  // The index of the built-in style "Heading <level>" in the document, taken from the
  // program's default styles when the document has none yet; -1 when there is none.
  int32_t HeadingStyleIndex(int32_t level) {
    // Paragraphs without a style of their own take the first style: "Normal" stays first.
    if (Doc.Styles.Count() == 0 && ImportDefaultStyle(0) != 0) return -1;
    return ImportDefaultStyle(level);
  }

  int32_t ImportDefaultStyle(int32_t styleId) {
    const int32_t own = Doc.Styles.IndexOfStyleId(styleId);
    if (own >= 0) return own;
    const TStyleManager* manager = GetStyleManager();
    if (!manager) return -1;
    const int32_t source = manager->DefaultStyles().IndexOfStyleId(styleId);
    if (source < 0) return -1;
    TImportStylesInfo import;
    import.Source = &manager->DefaultStyles();
    import.Queue.push_back(source);
    Doc.Styles.ImportStyles(import, nullptr, false);
    return Doc.Styles.IndexOfStyleId(styleId);
  }

  void ApplyCellDeclarations(const THtmlElement& e) {
    if (!RowOpen || Row.Cells.empty()) return;
    TTableCell& cell = Row.Row->Format.Cells[Row.Cells.size() - 1];
    for (size_t i = e.DeclStart; i < e.DeclEnd && i < Decls.size(); ++i) {
      const TCssDeclaration& d = Decls[i];
      if (d.Property == CssProp::VerticalAlign) {
        const std::string v = AsciiLower(d.Value);
        if (v == "top") cell.VerticalAlign = 0;
        else if (v == "middle") cell.VerticalAlign = 1;
        else if (v == "bottom") cell.VerticalAlign = 2;
        continue;
      }
      if (d.Property < CssProp::Border || d.Property > CssProp::BorderWidth) continue;
      ApplyBorderDeclaration(d.Property, d.Value, cell);
    }
  }

  void ApplyBorderWord(StringView word, TBorder& border, int aspect) const {
    const std::string v = AsciiLower(word);
    if (aspect <= 0 || aspect == 1) {
      if (v == "none" || v == "hidden" || v == "initial") {
        border.Style = 255;
        return;
      }
      if (v == "dotted" || v == "dashed" || v == "solid" || v == "double" || v == "groove" || v == "ridge" ||
          v == "inset" || v == "outset") {
        border.Style = 1;
        if (border.Width <= 0) border.Width = 15;
        return;
      }
    }
    if (aspect <= 0 || aspect == 2)
      if (const auto color = ParseCssColor(word)) {
        border.Color = *color == 0 ? static_cast<int32_t>(kColorAuto) : static_cast<int32_t>(*color);
        return;
      }
    if (aspect <= 0 || aspect == 3)
      if (const auto n = ParseCssNumber(word))
        if (const auto twips = CssLengthToTwips(*n, 24, Target.RootHalfPoints); twips && *twips > 0)
          border.Width = std::min(*twips, 1440);
  }

  // aspect: 0 all (shorthand), 1 style, 2 colour, 3 width.
  void ApplyBorderDeclaration(int32_t prop, StringView value, TTableCell& cell) const {
    using namespace CssProp;
    const std::vector<String> words = SplitCssValue(value);
    const auto side = [&](TCellSide s) -> TBorder& { return cell.Border(s); };
    const auto all = [&](int aspect) {
      if (words.empty() || words.size() > 4) return;
      // top, right, bottom, left in CSS order
      const size_t n = words.size();
      const String* top = &words[0];
      const String* right = n > 1 ? &words[1] : top;
      const String* bottom = n > 2 ? &words[2] : top;
      const String* left = n > 3 ? &words[3] : right;
      ApplyBorderWord(*top, side(TCellSide::Top), aspect);
      ApplyBorderWord(*right, side(TCellSide::Right), aspect);
      ApplyBorderWord(*bottom, side(TCellSide::Bottom), aspect);
      ApplyBorderWord(*left, side(TCellSide::Left), aspect);
    };
    const auto each = [&](TBorder& b, int aspect) {
      for (const String& w : words) ApplyBorderWord(w, b, aspect);
    };
    switch (prop) {
      case Border:
        for (TCellSide s : {TCellSide::Left, TCellSide::Top, TCellSide::Right, TCellSide::Bottom}) each(side(s), 0);
        break;
      case BorderStyle: all(1); break;
      case BorderColor: all(2); break;
      case BorderWidth: all(3); break;
      case BorderTop: each(side(TCellSide::Top), 0); break;
      case BorderTopStyle: each(side(TCellSide::Top), 1); break;
      case BorderTopColor: each(side(TCellSide::Top), 2); break;
      case BorderTopWidth: each(side(TCellSide::Top), 3); break;
      case BorderRight: each(side(TCellSide::Right), 0); break;
      case BorderRightStyle: each(side(TCellSide::Right), 1); break;
      case BorderRightColor: each(side(TCellSide::Right), 2); break;
      case BorderRightWidth: each(side(TCellSide::Right), 3); break;
      case BorderBottom: each(side(TCellSide::Bottom), 0); break;
      case BorderBottomStyle: each(side(TCellSide::Bottom), 1); break;
      case BorderBottomColor: each(side(TCellSide::Bottom), 2); break;
      case BorderBottomWidth: each(side(TCellSide::Bottom), 3); break;
      case BorderLeft: each(side(TCellSide::Left), 0); break;
      case BorderLeftStyle: each(side(TCellSide::Left), 1); break;
      case BorderLeftColor: each(side(TCellSide::Left), 2); break;
      case BorderLeftWidth: each(side(TCellSide::Left), 3); break;
      default: break;
    }
  }

  void ComputeElementFormat(THtmlElement& e) {
    TCharFormat f = Target.BaseFormat;
    double size = f[TCharProp::Size] == kUndefined32 ? 24 : f[TCharProp::Size];
    uint32_t background = kNoBackground;
    PendingLineSpacing = 0;
    e.StartsPar = (e.Block && !e.LineSeparated && !e.Ignored) || CurPar->Length == 0;
    if (e.StartsPar) CurPar->Format = DefaultParFormat();
    for (size_t i = 0; i < e.DeclEnd && i < Decls.size(); ++i) {
      const TCssDeclaration& d = Decls[i];
      switch (d.Property) {
        case CssProp::Background:
          for (const String& w : SplitCssValue(d.Value))
            if (const auto c = ParseCssColor(w)) background = *c;
          break;
        case CssProp::BackgroundColor:
          if (const auto c = ParseCssColor(d.Value)) background = *c;
          break;
        case CssProp::Color:
          if (const auto c = ParseCssColor(d.Value)) f[TCharProp::Color] = static_cast<int32_t>(*c);
          break;
        case CssProp::Font: case CssProp::FontFamily: case CssProp::FontSize: case CssProp::FontStyle:
        case CssProp::FontVariant: case CssProp::FontWeight: case CssProp::LineHeight:
          ApplyFontDeclaration(d.Property, d.Value, f, size);
          break;
        case CssProp::TextDecoration: case CssProp::TextDecorationColor: case CssProp::TextDecorationLine:
        case CssProp::TextDecorationStyle:
          ApplyTextDecoration(d.Property, d.Value, f);
          break;
        case CssProp::TextTransform: f[TCharProp::AllCaps] = AsciiLower(d.Value) == "uppercase" ? 1 : 0; break;
        default: break;
      }
    }
    f[TCharProp::Size] = HtmlClampToInt(std::round(size), 2, 2000);
    const bool countingCell = (e.Tag == HtmlTag::Td || e.Tag == HtmlTag::Th) && !e.Ignored && RowOpen;
    if (countingCell) {
      if (background != kNoBackground && !Row.Cells.empty())
        Row.Row->Format.Cells[Row.Cells.size() - 1].Shading = background;
    } else if (background != kNoBackground) {
      const bool sameAsCell = RowOpen && !Row.Cells.empty() && Row.Row->Format.Cells[Row.Cells.size() - 1].Shading == background;
      if (!sameAsCell) f[TCharProp::Highlight] = static_cast<int32_t>(background);
    }
    if (e.Tag == HtmlTag::Sub || e.Tag == HtmlTag::Sup) {
      f[TCharProp::Script] = e.Tag == HtmlTag::Sup ? 1 : 2;
    } else {
      for (auto it = Stack.rbegin(); it != Stack.rend(); ++it)
        if ((*it)->Tag == HtmlTag::Sub || (*it)->Tag == HtmlTag::Sup) {
          f[TCharProp::Script] = (*it)->Tag == HtmlTag::Sup ? 1 : 2;
          break;
        }
    }
    if (f[TCharProp::Color] == 0xFFFFFF && (background == kNoBackground || background == 0xFFFFFF))
      f[TCharProp::Color] = static_cast<int32_t>(kColorAuto);
    e.Format = f;
    e.Background = background;
    if (e.StartsPar) ApplyParagraphDeclarations(e, size);
    if (countingCell) ApplyCellDeclarations(e);
  }

  // --- lists ---

  void SetBulletLevel(TListLevel& level, int depth) const {
    static constexpr char16_t kBullets[] = {u'\u00B7', u'\u00B0', u'\u00A7'};
    level.Style = NumberStyle::Bullet;
    level.LevelText = String(1, kBullets[depth % 3]);
    if (const TFontManager* fonts = GetFontManager())
      level.NumberFormat[TCharProp::Font] = depth % 3 == 2 ? fonts->WingdingsFont() : fonts->SymbolFont();
  }

  void SetNumberedLevel(TListLevel& level, int depth, int32_t style) const {
    level.Style = style;
    level.LevelText = String(1, static_cast<char16_t>(depth)) + u".";
  }

  void StartList(const THtmlElement& e) {
    const bool bullets = e.Tag == HtmlTag::Ul;
    TAutoList* current = Doc.List(CurList);
    if (current && ListDepth < 8 &&
        current->Levels[static_cast<size_t>(std::min(ListDepth + 1, 8))].Style != kUndefined32 &&
        IsBulletListStyle(current->Levels[static_cast<size_t>(std::min(ListDepth + 1, 8))].Style) == bullets) {
      ++ListDepth;
      return;
    }
    if (!current) {
      if (Doc.ListCount() >= 4096) return;
      ListDepth = 0;
      auto list = NewAutoList();
      for (int k = 0; k < kListLevelCount; ++k) {
        TListLevel& level = list->Levels[static_cast<size_t>(k)];
        level.Style = kUndefined32;
        SetParFormatField(level.LevelFormat, TParProp::LeftIndent, 360 * k + 720);
        SetParFormatField(level.LevelFormat, TParProp::FirstIndent, -360);
      }
      CurList = Doc.AddList(std::move(list));
      current = Doc.List(CurList);
    } else {
      ListDepth = std::min(ListDepth + 1, 8);
    }
    TListLevel& level = current->Levels[static_cast<size_t>(std::min(ListDepth, 8))];
    if (bullets) SetBulletLevel(level, ListDepth);
    else SetNumberedLevel(level, ListDepth, NumberStyle::Decimal);
  }

  void ApplyListStyleType(const THtmlElement& e) {
    TAutoList* list = Doc.List(CurList);
    if (!list) return;
    TListLevel& level = list->Levels[static_cast<size_t>(std::clamp(ListDepth, 0, 8))];
    for (size_t i = e.DeclStart; i < e.DeclEnd && i < Decls.size(); ++i) {
      if (Decls[i].Property != CssProp::ListStyle && Decls[i].Property != CssProp::ListStyleType) continue;
      for (const String& word : SplitCssValue(Decls[i].Value)) {
        const std::string w = AsciiLower(word);
        const int depth = std::clamp(ListDepth, 0, 8);
        if (w == "disc") SetBulletLevel(level, 0);
        else if (w == "circle") SetBulletLevel(level, 1);
        else if (w == "square") SetBulletLevel(level, 2);
        else if (w == "decimal") SetNumberedLevel(level, depth, NumberStyle::Decimal);
        else if (w == "decimal-leading-zero") SetNumberedLevel(level, depth, NumberStyle::DecimalLeadingZero);
        else if (w == "lower-alpha" || w == "lower-latin") SetNumberedLevel(level, depth, NumberStyle::LowerLetter);
        else if (w == "upper-alpha" || w == "upper-latin") SetNumberedLevel(level, depth, NumberStyle::UpperLetter);
        else if (w == "lower-roman") SetNumberedLevel(level, depth, NumberStyle::LowerRoman);
        else if (w == "upper-roman") SetNumberedLevel(level, depth, NumberStyle::UpperRoman);
        else if (w == "none") {
          level.Style = NumberStyle::None;
          level.LevelText.clear();
        }
      }
    }
  }

  void EndList(const THtmlElement& e) {
    if (TAutoList* list = Doc.List(CurList)) {
      for (int k = 0; k < kListLevelCount; ++k) {
        TListLevel& level = list->Levels[static_cast<size_t>(k)];
        if (level.Style != kUndefined32) continue;
        if (e.Tag == HtmlTag::Ol) SetNumberedLevel(level, k, NumberStyle::Decimal);
        else SetBulletLevel(level, std::max(ListDepth, 0));
      }
    }
    --ListDepth;
  }

  // --- tables ---

  void OpenRow() {
    Row = THtmlRow();
    auto row = std::make_unique<TTableRow>();
    Row.Owned = std::move(row);
    Row.Row = Row.Owned.get();
    RowOpen = true;
  }

  void AddCell(int32_t colSpan, int32_t rowSpan, uint8_t merged, uint8_t mergeKind, const TBorder* bottom) {
    TTableRowFormat& format = Row.Row->Format;
    const size_t index = Row.Cells.size();
    TTableCell cell;
    for (TBorder& b : cell.Borders) {
      b.Style = 255;
      b.Color = static_cast<int32_t>(kColorAuto);
    }
    cell.Merged = merged;
    cell.MergeKind = mergeKind;
    if (bottom) cell.Border(TCellSide::Bottom) = *bottom;
    format.Cells[index] = cell;
    format.CellCount = static_cast<int32_t>(index + 1);
    Row.Cells.push_back({colSpan, rowSpan, kUndefined32});
  }

  bool AddMergeContinuationCell() {
    if (TableRows.empty() || Row.Cells.size() >= kMaxTableRowCells) return false;
    const THtmlRowInfo& previous = TableRows.back();
    const int32_t column = HtmlSpanSum(Row.Cells);
    int32_t at = 0;
    for (size_t i = 0; i < previous.Cells.size(); ++i) {
      const THtmlCellInfo& above = previous.Cells[i];
      if (at == column) {
        if (above.RowSpan <= 1) return false;
        const TBorder bottom = previous.Row->Format.Cells[i].Border(TCellSide::Bottom);
        AddCell(above.ColSpan, above.RowSpan - 1, 1, 0, &bottom);
        CurPar->AppendTag(TTagKind::CellEnd, 0);
        EndedWithCell = true;
        StartParagraph();
        return true;
      }
      at += above.ColSpan;
      if (at > column) return false;
    }
    return false;
  }

  void CloseRow() {
    if (!RowOpen) return;
    if (CurPar->Length > 0) StartParagraph();
    Row.Row->Format.Shading = kColorAuto;
    if (Row.Cells.empty() || static_cast<int32_t>(TableRows.size()) >= kMaxHtmlRows) {
      RowOpen = false;
      return;
    }
    CurPar->AppendTag(TTagKind::RowEnd, static_cast<int32_t>(Doc.AddTableRow(std::move(Row.Owned))));
    EndedWithCell = true;
    TableRows.push_back({Row.Row, Row.Cells});
    MadeRows = true;
    RowOpen = false;
  }

  void FinishTableWidths() {
    if (TableRows.empty()) return;
    const int32_t available = std::max(Target.AvailableWidth, 720);
    const int32_t tableWidth = RequestedTableWidth < 1 ? available * std::min(100, -RequestedTableWidth) / 100
                                                       : std::min(RequestedTableWidth, available);
    int32_t columns = 0;
    for (const THtmlRowInfo& row : TableRows) columns = std::max(columns, HtmlSpanSum(row.Cells));
    columns = std::clamp(columns, 1, kMaxHtmlSpan * kMaxTableRowCells);
    std::vector<int32_t> widths(static_cast<size_t>(columns), kUndefined32);
    int32_t at = 0;
    for (const THtmlCellInfo& cell : TableRows.front().Cells) {
      for (int32_t k = 0; k < cell.ColSpan && at + k < columns; ++k)
        if (cell.Width != kUndefined32)
          widths[static_cast<size_t>(at + k)] = cell.Width < 0 ? -(tableWidth * -cell.Width / 100) / cell.ColSpan
                                                                : cell.Width / cell.ColSpan;
      at += cell.ColSpan;
    }
    int32_t used = 0, undefined = 0;
    for (int32_t& w : widths) {
      if (w == kUndefined32) ++undefined;
      else used += (w = std::abs(w));
    }
    const int32_t share = undefined ? std::max(kMinUndefinedColumn, (tableWidth - used) / undefined) : 0;
    for (int32_t& w : widths)
      if (w == kUndefined32) w = share;
    for (const THtmlRowInfo& row : TableRows) {
      int32_t column = 0, right = 0;
      for (size_t i = 0; i < row.Cells.size(); ++i) {
        for (int32_t k = 0; k < row.Cells[i].ColSpan && column < columns; ++k) right += widths[static_cast<size_t>(column++)];
        row.Row->Format.Cells[i].Right = std::min(right, 31680 * 2);
      }
    }
  }

  void StoreWidth(const THtmlElement& e) {
    int32_t width = kUndefined32;
    for (size_t i = e.DeclStart; i < e.DeclEnd && i < Decls.size(); ++i) {
      if (Decls[i].Property != CssProp::Width) continue;
      const auto n = ParseCssNumber(Decls[i].Value);
      if (!n) continue;
      if (n->Unit == TCssUnit::Percent) width = -static_cast<int32_t>(std::clamp(n->Value, 0.0, 100.0));
      else if (const auto twips = CssLengthToTwips(*n, e.Format[TCharProp::Size], Target.RootHalfPoints); twips && *twips > 0)
        width = std::min(*twips, 31680);
    }
    if (width == kUndefined32) return;
    if (e.Tag == HtmlTag::Table) RequestedTableWidth = width;
    else if (RowOpen && !Row.Cells.empty()) Row.Cells.back().Width = width;
  }

  // --- elements of their own ---

  void StartLink(const THtmlElement& e, TObjHandle& link) {
    const String* href = HtmlAttribute(*e.Node, "href");
    if (!href) return;
    const size_t hash = href->find(u'#');
    const String target = href->substr(0, hash);
    const String bookmark = hash == String::npos ? String() : href->substr(hash + 1);
    if (target.empty() && bookmark.empty()) return;
    // A link that would run script when followed is kept as its text only.
    const std::string scheme = AsciiLower(StringView(target).substr(0, std::min<size_t>(target.size(), 16)));
    if (scheme.starts_with("javascript:") || scheme.starts_with("vbscript:") || scheme.starts_with("data:")) return;
    const String* title = HtmlAttribute(*e.Node, "title");
    auto field = NewFieldOfType(TFieldType::Hyperlink);
    field->Code = BuildHyperlinkFieldCode(target, bookmark, title ? *title : String());
    link = Doc.AddRangeObject(std::move(field));
    CurPar->AppendTag(TTagKind::RangeBegin, link);
  }

  void AddBookmark(const THtmlElement& e) {
    const String* id = HtmlAttribute(*e.Node, "id");
    if (!id || id->empty() || id->size() > 40 || BookmarkNames.size() >= 10000) return;
    if (!BookmarkNames.insert(*id).second) return;
    const TObjHandle handle = Doc.AddRangeObject(NewBookmark(*id));
    CurPar->AppendTag(TTagKind::RangeBegin, handle);
    CurPar->AppendTag(TTagKind::RangeEnd, handle);
  }

  // The source of a picture: the widest srcset candidate, else src.
  String PictureSource(const TXml& node) const {
    if (const String* srcset = HtmlAttribute(node, "srcset")) {
      String best;
      double bestWidth = -1;
      size_t start = 0;
      while (start < srcset->size()) {
        size_t end = srcset->find(u',', start);
        // a data: URL holds a comma of its own
        if (StringView(*srcset).substr(start).starts_with(u"data:")) end = srcset->find(u", ", srcset->find(u',', start) + 1);
        if (end == String::npos) end = srcset->size();
        const std::vector<String> words = SplitCssValue(StringView(*srcset).substr(start, end - start));
        if (!words.empty()) {
          double width = 0;
          if (words.size() > 1 && words[1].size() > 1)
            if (const auto n = ParseCssNumber(StringView(words[1]).substr(0, words[1].size() - 1))) width = n->Value;
          if (width > bestWidth) {
            bestWidth = width;
            best = words[0];
          }
        }
        start = end + 1;
      }
      if (!best.empty()) return best;
    }
    const String* src = HtmlAttribute(node, "src");
    return src ? *src : String();
  }

  // A picture carried inside the markup (a base64 data address), else one the page names by
  // address, read as a linked picture is (a checked local file, or a download when allowed).
  std::string PictureBytes(const String& source) const {
    const std::string head = AsciiLower(StringView(source).substr(0, std::min<size_t>(source.size(), 64)));
    if (!head.starts_with("data:")) return ReadNamedHtmlPicture(source, PictureBase, MayDownloadPictures).value_or(std::string());
    const size_t marker = source.find(u";base64,");
    if (marker == String::npos || marker > 64) return {};
    return DecodeBase64(StringView(source).substr(marker + 8));
  }

  void ReadPicture(const THtmlElement& e) {
    if (Pictures >= kMaxHtmlPictures) return;
    const std::string bytes = PictureBytes(PictureSource(*e.Node));
    if (bytes.empty()) return;
    ++Pictures;
    const TObjHandle handle = CreatePictureShapeFromBytes(Doc, bytes, u"clip", PictureType::Detect, PictureFlag::Silent);
    TShape* shape = Doc.ShapeOf(handle);
    if (!shape) return;
    const auto natural = [](int32_t v) { return std::max(v, 1); };
    const int32_t naturalWidth = natural(shape->Props.NaturalWidth);
    const int32_t naturalHeight = natural(shape->Props.NaturalHeight);
    int32_t scaleX = kUndefined32, scaleY = kUndefined32;
    for (size_t i = e.DeclStart; i < e.DeclEnd && i < Decls.size(); ++i) {
      const TCssDeclaration& d = Decls[i];
      if (d.Property != CssProp::Width && d.Property != CssProp::Height) continue;
      const auto n = ParseCssNumber(d.Value);
      const auto twips = n ? CssLengthToTwips(*n, 24, Target.RootHalfPoints) : std::nullopt;
      if (!twips || *twips <= 0) continue;
      if (d.Property == CssProp::Width) scaleX = static_cast<int32_t>(int64_t{*twips} * 100 / naturalWidth);
      else scaleY = static_cast<int32_t>(int64_t{*twips} * 100 / naturalHeight);
    }
    if (scaleX == kUndefined32 && scaleY == kUndefined32) scaleX = scaleY = 100;
    else if (scaleX == kUndefined32) scaleX = scaleY;
    else if (scaleY == kUndefined32) scaleY = scaleX;
    const double fitX = static_cast<double>(Target.AvailableWidth) * 100 / naturalWidth;
    const double fitY = static_cast<double>(Target.AvailableHeight) * 100 / naturalHeight;
    const double ratio = std::min({1.0, fitX / std::max(scaleX, 1), fitY / std::max(scaleY, 1)});
    if (ratio < 1.0) {
      scaleX = std::max(5, static_cast<int32_t>(scaleX * ratio));
      scaleY = std::max(5, static_cast<int32_t>(scaleY * ratio));
    }
    shape->Props.ScaleX = std::clamp(scaleX, 1, 1000);
    shape->Props.ScaleY = std::clamp(scaleY, 1, 1000);
    const int32_t side = FloatSide(e);
    if (side == 0) {
      shape->Props.Placement = TPlacementKind::Inline;
      shape->Props.RemoveProp(ShapeProp::PosH);
      EmitFormat(e);
      CurPar->AppendTag(TTagKind::InlineObject, handle);
      return;
    }
    // A floating picture stands at the left or right of its column, anchored where it was.
    shape->Props.Placement = TPlacementKind::Square;
    shape->Props.SetProp(ShapeProp::PosH, side);
    shape->Props.SetProp(ShapeProp::PosRelH, 0);
    shape->Props.FloatRect = {0, 0, static_cast<int32_t>(int64_t{naturalWidth} * shape->Props.ScaleX / 100),
                              static_cast<int32_t>(int64_t{naturalHeight} * shape->Props.ScaleY / 100)};
    auto anchor = NewField(TRangeKind::ShapeAnchor);
    anchor->Shape = handle;
    const TObjHandle field = Doc.AddRangeObject(std::move(anchor));
    CurPar->AppendTag(TTagKind::RangeBegin, field);
    CurPar->AppendTag(TTagKind::RangeEnd, field);
  }

  // The float of an element: 1 left, 3 right (the picture's horizontal position), 0 none.
  int32_t FloatSide(const THtmlElement& e) const {
    int32_t side = 0;
    for (size_t i = e.DeclStart; i < e.DeclEnd && i < Decls.size(); ++i) {
      if (Decls[i].Property != CssProp::Float) continue;
      const std::string v = AsciiLower(Decls[i].Value);
      side = v == "left" ? 1 : v == "right" ? 3 : 0;
    }
    return side;
  }

  // A horizontal rule: grey, centred, the full width unless the element asks otherwise.
  void ReadHorizontalRule(const THtmlElement& e) {
    auto rule = std::make_unique<TShape>(&Doc);
    TShapeProps& props = rule->Props;
    props.Placement = TPlacementKind::Inline;
    props.SetProp(ShapeProp::PctHR, 1000);
    props.SetProp(ShapeProp::FillColor, kHtmlRuleColour);
    int32_t align = 1;
    if (const String* value = HtmlAttribute(*e.Node, "align")) {
      const std::string a = AsciiLower(*value);
      if (a == "left") align = 0;
      else if (a == "right") align = 2;
    }
    props.SetProp(ShapeProp::AlignHR, align);
    for (size_t i = e.DeclStart; i < e.DeclEnd && i < Decls.size(); ++i) {
      const TCssDeclaration& d = Decls[i];
      if (d.Property == CssProp::Color) {
        if (const auto colour = ParseCssColor(d.Value)) props.SetProp(ShapeProp::FillColor, static_cast<int32_t>(*colour));
        continue;
      }
      if (d.Property != CssProp::Width && d.Property != CssProp::Height) continue;
      const auto n = ParseCssNumber(d.Value);
      if (!n) continue;
      if (d.Property == CssProp::Height) {
        const auto twips = CssLengthToTwips(*n, 24, Target.RootHalfPoints);
        if (twips && *twips > 1 && *twips >= props.NaturalHeight) props.SetProp(ShapeProp::HeightHR, std::min(*twips, kMaxHtmlRuleHeight));
      } else if (n->Unit == TCssUnit::Percent) {
        const int32_t tenths = HtmlClampToInt(n->Value * 10, 0, 100000);
        if (tenths >= 10 && tenths <= 1000) props.SetProp(ShapeProp::PctHR, tenths);
      } else if (n->HasUnit) {
        if (const auto twips = CssLengthToTwips(*n, 24, Target.RootHalfPoints); twips && *twips > 0) {
          props.SetProp(ShapeProp::WidthHR, std::min(*twips, Target.AvailableWidth));
          props.SetProp(ShapeProp::PctHR, 0);
        }
      }
    }
    if (!rule->MakeFillColorPicture()) return;
    CurPar->AppendTag(TTagKind::InlineObject, Doc.AddShape(std::move(rule)));
  }

  // --- the walk ---

  void WalkChildren(const TXml& node, THtmlElement* parent) {
    for (const auto& child : node.Children) Walk(*child, parent);
  }

  bool StructureCounts(const THtmlElement& e) const {
    using namespace HtmlTag;
    const int32_t parent = ParentTag(*e.Node);
    switch (e.Tag) {
      case Li: return CurList != kNoObject && (parent == Ol || parent == Ul);
      case Ol:
      case Ul: return HasChildOfTag(*e.Node, {Li});
      case Table: return !RowOpen && !InTable;
      case Td:
      case Th: return RowOpen && CurList == kNoObject && parent == Tr && EnclosingTables() == 1 && InTable;
      case Tr: return CurList == kNoObject && HasChildOfTag(*e.Node, {Td, Th}) && EnclosingTables() == 1 && InTable && !RowOpen;
      default: return true;
    }
  }

  void Walk(const TXml& node, THtmlElement* parent) {
    using namespace HtmlTag;
    if (node.Tag == Text) {
      if (node.Text.empty() || (parent && parent->Tag == Img)) return;
      // Text that follows a block begins a line of its own.
      if (LastBlock && CurPar->Length > 0 && !EndedWithCell) {
        if (CurList != kNoObject && HasAncestor(Li)) CurPar->AppendTag(TTagKind::Special, SpecialChar::LineBreak);
        else StartParagraph();
      }
      EmitText(node.Text, *ElementOrBody(parent));
      // Text after a block is inline content: the next inline element continues its line.
      LastBlock = false;
      return;
    }
    if (node.Tag == Script || node.Tag == Style || node.Tag == Head || node.Tag == Title || node.Tag == Template ||
        node.Tag == Noscript || node.Tag == Iframe || node.Tag == Object || node.Tag == Svg || node.Tag == Select)
      return;
    THtmlElement e;
    e.Node = &node;
    e.Tag = node.Tag;
    e.DeclStart = Decls.size();
    e.InsideLink = HasAncestor(A);
    e.Block = IsHtmlBlockElement(e.Tag);
    const TObjHandle savedList = CurList;
    const int32_t savedDepth = ListDepth;
    if (e.Block && !StructureCounts(e)) e.Ignored = true;
    const bool counts = e.Block && !e.Ignored;
    if (counts) {
      if (e.Tag == Ol || e.Tag == Ul) StartList(e);
      if (e.Tag == Table) {
        if (Doc.MainParagraphCount() >= 2 && CurPar->Length == 0) {
          const TPar& before = Doc.Paragraph(Doc.GetStoryEnd(TStory::Main) - 1);
          if (GetParFormatField(before.Format, TParProp::TableLevel) > 0) StartParagraph();
        }
        TableRows.clear();
        RequestedTableWidth = -100;
        InTable = true;
      }
      if (e.Tag == Td || e.Tag == Th) {
        // A row holds at most 63 cells; the rest of the markup's row continues in a new one.
        if (Row.Cells.size() >= kMaxTableRowCells) {
          CloseRow();
          StartParagraph();
          OpenRow();
        }
        while (AddMergeContinuationCell()) {}
        if (Row.Cells.size() < kMaxTableRowCells) {
          int32_t colSpan = 1, rowSpan = 1;
          if (const String* v = HtmlAttribute(node, "colspan"))
            if (const auto n = ParseCssNumber(*v)) colSpan = HtmlClampToInt(n->Value, 1, kMaxHtmlSpan);
          if (const String* v = HtmlAttribute(node, "rowspan"))
            if (const auto n = ParseCssNumber(*v)) rowSpan = HtmlClampToInt(n->Value, 1, kMaxHtmlRows);
          AddCell(colSpan, rowSpan, rowSpan > 1 ? 1 : 0, rowSpan > 1 ? 1 : 0, nullptr);
        }
      }
    }
    if (e.Block || LastBlock) {
      if (counts && e.Tag == Tr) OpenRow();
      if (CurPar->Length > 0 && !EndedWithCell) {
        if (CurList != kNoObject && HasAncestor(Li)) {
          if (e.Tag == Li || e.Tag == Ol || e.Tag == Ul) StartParagraph();
          else if (e.Block) {
            CurPar->AppendTag(TTagKind::Special, SpecialChar::LineBreak);
            e.LineSeparated = true;
          }
        } else if (e.Block || LastBlock) {
          StartParagraph();
        }
      }
    }
    AddTagDefaults(e);
    ApplyStyleSheetRules(e);
    AddAttributeDeclarations(e);
    e.DeclEnd = Decls.size();
    ComputeElementFormat(e);
    if ((e.Tag == Li || e.Tag == Ol || e.Tag == Ul) && !e.Ignored) ApplyListStyleType(e);
    if (e.Tag == Q) EmitText(u"\"", e);
    TObjHandle link = kNoObject;
    if (e.Tag == A && !e.InsideLink) StartLink(e, link);
    AddBookmark(e);
    if (e.Tag == Br) {
      EmitFormat(e);
      CurPar->AppendTag(TTagKind::Special, SpecialChar::LineBreak);
    }
    if (e.Tag == Img) ReadPicture(e);
    if (e.Tag == Hr) ReadHorizontalRule(e);
    if ((e.Tag == Table || e.Tag == Td || e.Tag == Th) && counts) StoreWidth(e);
    const TPar* parBefore = CurPar;
    const int32_t lengthBefore = CurPar->Length;
    const int32_t parsBefore = Paragraphs;
    Stack.push_back(&e);
    WalkChildren(node, &e);
    Stack.pop_back();
    if (e.Tag == Q) EmitText(u"\"", e);
    const bool wroteNothing = Paragraphs == parsBefore && CurPar == parBefore && CurPar->Length == lengthBefore;
    if (wroteNothing) EmitFormat(e);
    if (link != kNoObject) {
      if (wroteNothing) CurPar->AppendText(u" ");
      CurPar->AppendTag(TTagKind::RangeEnd, link);
    }
    if (counts) {
      switch (e.Tag) {
        case Li:
          if (wroteNothing) StartParagraph();
          break;
        case Ol:
        case Ul: EndList(e); break;
        case Table:
          CloseRow();
          FinishTableWidths();
          TableRows.clear();
          InTable = false;
          break;
        case Td:
        case Th:
          if (!Row.Cells.empty()) {
            TTableCell& cell = Row.Row->Format.Cells[Row.Cells.size() - 1];
            cell.Margins = CellPaddings;
          }
          CurPar->AppendTag(TTagKind::CellEnd, 0);
          EndedWithCell = true;
          StartParagraph();
          break;
        case Tr:
          while (AddMergeContinuationCell()) {}
          CloseRow();
          StartParagraph();
          break;
        default: break;
      }
    }
    CurList = savedList;
    ListDepth = savedDepth;
    Decls.resize(e.DeclStart);
    if (e.Tag != Body) LastBlock = e.Block;
  }

  const THtmlElement* ElementOrBody(const THtmlElement* parent) {
    if (parent) return parent;
    if (!BodyElement) {
      BodyElement = std::make_unique<THtmlElement>();
      BodyElement->Tag = HtmlTag::Body;
      BodyElement->Node = Tree.Root.get();
      ComputeElementFormat(*BodyElement);
    }
    return BodyElement.get();
  }

  TLoadContext& C;
  TDoc& Doc;
  const THtmlTree& Tree;
  THtmlPasteTarget Target;
  TPar* CurPar = nullptr;
  TCharFormat Emitted{};
  std::vector<TCssDeclaration> Decls;
  std::vector<THtmlElement*> Stack;
  std::unique_ptr<THtmlElement> BodyElement;
  bool LastBlock = false;
  bool EndedWithCell = false;
  int32_t Paragraphs = 0;
  int32_t PendingLineSpacing = 0;
  bool PendingLineMultiple = true;
  TObjHandle CurList = kNoObject;
  int32_t ListDepth = -1;
  bool InTable = false;
  bool RowOpen = false;
  bool MadeRows = false;
  THtmlRow Row;
  std::vector<THtmlRowInfo> TableRows;
  int32_t RequestedTableWidth = -100;
  std::array<int32_t, 4> CellPaddings{kUndefined32, kUndefined32, kUndefined32, kUndefined32};
  std::set<String> BookmarkNames;
  int32_t Pictures = 0;

 public:
  THtmlPictureBase PictureBase;
  bool MayDownloadPictures = false;
};

}  // namespace

bool ReadHtmlForLoad(TLoadContext& c) {
  std::string_view item;
  if (c.Options.FromMemory && c.Options.Data) {
    item = std::string_view(reinterpret_cast<const char*>(c.Options.Data), c.Options.Size);
  } else if (c.ProbeInput) {
    item = c.ProbeInput->WholeView();
  }
  std::string_view markup;
  // A web page file is markup from its first byte; the clipboard's item has a header first.
  const bool pageFile = !c.Options.FromMemory && LooksLikeHtmlPage(item.substr(0, kInputBlockSize));
  std::string decoded;
  if (pageFile) {
    markup = item;
    // The tree reads UTF-8; a page in another character set is decoded from the one it names.
    const int codePage = platform::CodePageFromCharsetName(HtmlDeclaredCharset(item.substr(0, kInputBlockSize)));
    if (codePage != 0 && codePage != platform::kCodePageUtf8) {
      decoded = platform::Utf16ToUtf8(platform::DecodeCodePage(codePage, item));
      markup = decoded;
    }
  } else if (!HtmlMarkupOfClipboardItem(item, markup)) {
    return true;
  }
  const THtmlTree tree = ParseHtmlMarkup(markup);
  THtmlWalker walker(c, tree);
  walker.PictureBase = HtmlPictureBaseOf(item, c.Options.FromMemory ? String() : c.Options.FileName);
  // A preview shows what the page holds; it never reaches for other files or the network.
  const bool mayFetch = !(c.Options.Flags & kOpenPreview);
  if (!mayFetch) walker.PictureBase = THtmlPictureBase{};
  walker.MayDownloadPictures = mayFetch && (LoadSaveOptions().Flags & kLoadSaveFlagsDownloadImages) != 0;
  walker.Run();
  for (int32_t i = 0; i < c.Doc.ParagraphCount(); ++i) c.Doc.Paragraph(i).NormalizeTags();
  // A page past the reader's caps is pasted as far as it was read; the user is told.
  if (tree.Truncated)
    MessageDlg(std::string(pageFile ? kHtmlPageCut : kHtmlPasteCut), TMsgDlgType::Warning, MsgDlgButtons::OK);
  return true;
}

void RegisterHtmlFormatReader() {
  if (!FormatReaderFor(kFormatClipboardHtml)) SetFormatReader(kFormatClipboardHtml, &ReadHtmlForLoad);
}

}  // namespace qlx

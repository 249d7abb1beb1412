/*
 * Turns HTML bytes into a tree of TXml nodes and a list of style rules. ParseHtmlMarkup decodes
 * the bytes to UTF-16, lets THtmlParser build the tree in one forward scan, then runs passes that
 * decode character references, reduce white space and gather style sheets, each relying on the one
 * before. A node hangs in the Children of the element that was current when it was read, while its
 * Data holds its logical parent; the two differ where an end tag was implied. The remaining
 * functions classify tags, look up attributes, and find the charset or the markup in raw bytes.
 */
#include "engine/readers/html/HtmlTree.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <unordered_map>

namespace qlx {

namespace {

// A name's position here is its tag code, compared directly with the HtmlTag constants, so the
// order must match theirs and a new name needs its constant at the same place.
constexpr std::array<std::string_view, kHtmlTagCount> kHtmlTagNames = {
    "a", "abbr", "acronym", "address", "applet", "area", "article", "aside", "audio", "b", "base", "basefont", "bdi",
    "bdo", "big", "blockquote", "body", "br", "button", "canvas", "caption", "center", "cite", "code", "col",
    "colgroup", "data", "datalist", "dd", "del", "details", "dfn", "dialog", "dir", "div", "dl", "dt", "em", "embed",
    "fieldset", "figcaption", "figure", "font", "footer", "form", "frame", "frameset", "h1", "h2", "h3", "h4", "h5",
    "h6", "h7", "h8", "h9", "head", "header", "hr", "html", "i", "iframe", "img", "input", "ins", "kbd", "label",
    "legend", "li", "link", "main", "map", "mark", "meta", "meter", "nav", "noframes", "noscript", "object", "ol",
    "optgroup", "option", "output", "p", "param", "picture", "pre", "progress", "q", "rp", "rt", "ruby", "s", "samp",
    "script", "section", "select", "small", "source", "span", "strike", "strong", "style", "sub", "summary", "sup",
    "svg", "table", "tbody", "td", "template", "textarea", "tfoot", "th", "thead", "time", "title", "tr", "track",
    "tt", "u", "ul", "var", "video", "wbr"};

// Relies on the codes of h1 to h9 being consecutive.
bool IsHeadingTag(int32_t tag) { return tag >= HtmlTag::H1 && tag <= HtmlTag::H9; }

bool IsAsciiLetter(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }
bool IsAsciiDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
bool IsHtmlSpace(char16_t c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f'; }
char ToLowerAscii(char16_t c) { return static_cast<char>(c >= u'A' && c <= u'Z' ? c + 32 : c); }

// The input as UTF-16: UTF-8 sequences decoded (four-byte ones into surrogate pairs), any
// byte that starts no valid sequence read as "?"; reading stops at a zero byte.
String DecodeHtmlBytes(std::string_view bytes) {
  String out;
  out.reserve(bytes.size());
  const auto* p = reinterpret_cast<const uint8_t*>(bytes.data());
  const size_t n = bytes.size();
  const auto continuation = [&](size_t at) { return at < n && (p[at] & 0xC0) == 0x80; };
  for (size_t i = 0; i < n;) {
    const uint8_t b = p[i];
    if (b == 0) break;
    if (b < 0x80) {
      out += static_cast<char16_t>(b);
      ++i;
    } else if ((b & 0xE0) == 0xC0 && continuation(i + 1)) {
      out += static_cast<char16_t>(((b & 0x1F) << 6) | (p[i + 1] & 0x3F));
      i += 2;
    } else if ((b & 0xF0) == 0xE0 && continuation(i + 1) && continuation(i + 2)) {
      const char16_t c = static_cast<char16_t>(((b & 0x0F) << 12) | ((p[i + 1] & 0x3F) << 6) | (p[i + 2] & 0x3F));
      // A three-byte sequence can spell a surrogate half; it is replaced so that the surrogates in
      // the output come only from the pairs built below.
      out += (c >= 0xD800 && c <= 0xDFFF) ? u'?' : c;
      i += 3;
    } else if ((b & 0xF8) == 0xF0 && continuation(i + 1) && continuation(i + 2) && continuation(i + 3)) {
      const uint32_t v = ((b & 0x07u) << 18) | ((p[i + 1] & 0x3Fu) << 12) | ((p[i + 2] & 0x3Fu) << 6) | (p[i + 3] & 0x3Fu);
      if (v >= 0x10000 && v <= 0x10FFFF) {
        // U+1F600 minus 0x10000 is 0xF600: the upper ten bits, 0x3D, give 0xD83D and the lower
        // ten, 0x200, give 0xDE00.
        out += static_cast<char16_t>(0xD800 + ((v - 0x10000) >> 10));
        out += static_cast<char16_t>(0xDC00 + ((v - 0x10000) & 0x3FF));
      } else {
        out += u'?';
      }
      i += 4;
    } else {
      out += u'?';
      // Only the one byte is passed over, so a valid character right after a broken sequence is
      // still read.
      ++i;
    }
  }
  return out;
}

// Whether the parent's end is implied by a new child element.
bool EndImplied(int32_t parent, int32_t child) {
  using namespace HtmlTag;
  if ((parent == Dd || parent == Dt) && (child == Dd || child == Dt)) return true;
  if (parent == Li && child == Li) return true;
  if (parent == Tr && child == Tr) return true;
  if (parent == Option && (child == Option || child == Optgroup)) return true;
  if (parent == P && HtmlElementClosesP(child)) return true;
  if ((parent == Tbody || parent == Thead) && (child == Tbody || child == Tfoot)) return true;
  // A new tr ends an open cell as well as an open row, so CloseImpliedElements can climb from the
  // cell through its row.
  if ((parent == Td || parent == Th) && (child == Td || child == Th || child == Tr)) return true;
  return false;
}

// Elements whose content is raw text up to their end tag, never markup.
bool IsRawTextElement(int32_t tag) {
  return tag == HtmlTag::Script || tag == HtmlTag::Style || tag == HtmlTag::Textarea || tag == HtmlTag::Title;
}

// Builds the tree under Tree.Root while Current tracks the innermost open element. Going up
// follows HtmlParentOf, never the Children nesting, because CloseImpliedElements changes only the
// parent link.
class THtmlParser {
 public:
  explicit THtmlParser(THtmlTree& tree) : Tree(tree) {
    // Listed names take their index as code, which leaves the codes from kHtmlTagCount upwards to
    // names met in the page.
    for (int32_t i = 0; i < kHtmlTagCount; ++i) Codes.emplace(std::string(kHtmlTagNames[static_cast<size_t>(i)]), i);
  }

  void Parse(const String& in) {
    Input = &in;
    Current = Tree.Root.get();
    size_t i = 0;
    // Every reader called here returns a position beyond the "<", so the scan always advances; it
    // ends early once the node budget is spent.
    while (i < in.size() && !Tree.Truncated) {
      const char16_t c = in[i];
      if (c == u'<' && i + 1 < in.size()) {
        const char16_t next = in[i + 1];
        if (IsAsciiLetter(next)) {
          i = ReadStartTag(i + 1);
          continue;
        }
        if (next == u'/' && i + 2 < in.size() && IsAsciiLetter(in[i + 2])) {
          i = ReadEndTag(i + 2);
          continue;
        }
        if (next == u'!') {
          i = SkipCommentOrDeclaration(i + 2);
          continue;
        }
      }
      // A "<" that opens no tag, comment or declaration, as in "a < b", arrives here and stays as
      // text.
      AppendTextChar(c, i);
      ++i;
    }
  }

 private:
  int32_t TagCode(const std::string& name) {
    const auto found = Codes.find(name);
    if (found != Codes.end()) return found->second;
    // An unlisted name gets the next free code, so that its end tag can be matched to it later.
    // HtmlTagName gives an empty name for such codes.
    const int32_t code = static_cast<int32_t>(Codes.size());
    Codes.emplace(name, code);
    return code;
  }

  bool Spend() {
    // Elements and text nodes draw on the same budget. The call that finds it used up marks the
    // tree truncated, and what was built so far remains.
    if (Tree.NodeCount >= kMaxHtmlNodes) {
      Tree.Truncated = true;
      return false;
    }
    ++Tree.NodeCount;
    return true;
  }

  // Nesting in the tree as built: an element whose end was implied still holds what was
  // made inside it, so this can exceed the count of parent links.
  int Depth(const TXml* node) const {
    // The root is not in the map and counts as 0. The later passes recurse through Children, so
    // this is the depth that bounds their recursion.
    const auto found = Depths.find(node);
    return found == Depths.end() ? 0 : found->second;
  }

  void AppendTextChar(char16_t c, size_t at) {
    if (c == u'\r' && at + 1 < Input->size() && (*Input)[at + 1] == u'\n') return;  // CR LF is one break
    // Every line break becomes a single CR, which NormalizeLineBreaks looks for later; tabs and
    // other control characters become spaces.
    if (c == u'\n' || c == u'\r') c = u'\r';
    else if (c >= 1 && c <= 32) c = u' ';
    AppendText(StringView(&c, 1));
  }

  void AppendText(StringView text) {
    // Text goes on in the last child when that is a text node, so a comment in the middle of a
    // sentence does not split it.
    if (Current->Children.empty() || Current->Children.back()->Tag != HtmlTag::Text) {
      if (!Spend()) return;
      auto node = NewXmlNode();
      node->Tag = HtmlTag::Text;
      node->Data = reinterpret_cast<intptr_t>(Current);
      Current->Children.push_back(std::move(node));
    }
    Current->Children.back()->Text += text;
  }

  size_t ReadName(size_t i, std::string& name) const {
    const String& in = *Input;
    while (i < in.size() && (IsAsciiLetter(in[i]) || IsAsciiDigit(in[i]) || in[i] == u':' || in[i] == u'-')) {
      // Characters past the 64th are consumed but not kept. Start and end tags are both read here,
      // so long names are cut alike and still match.
      if (name.size() < 64) name += ToLowerAscii(in[i]);
      ++i;
    }
    return i;
  }

  // From the first letter of the name; returns the position after the tag.
  size_t ReadStartTag(size_t i) {
    const String& in = *Input;
    std::string name;
    i = ReadName(i, name);
    std::vector<TXmlAttribute> attributes;
    bool selfClosing = false;
    bool finished = false;
    while (i < in.size() && !finished) {
      const char16_t c = in[i];
      if (c == u'>') {
        ++i;
        finished = true;
      } else if (c == u'/' && i + 1 < in.size() && in[i + 1] == u'>') {
        i += 2;
        selfClosing = true;
        finished = true;
      } else if (IsAsciiLetter(c) || IsAsciiDigit(c) || c == u'-' || c == u'_' || c == u':') {
        i = ReadAttribute(i, attributes);
      } else {
        ++i;  // white space and characters no attribute name takes
      }
    }
    const int32_t code = TagCode(name);
    // Past the depth limit the tag is dropped without using up budget, and what follows it lands
    // in the current element.
    if (Depth(Current) >= kMaxHtmlDepth || !Spend()) return i;
    auto node = NewXmlNode();
    node->Name.assign(name);
    node->Tag = code;
    node->Attributes = std::move(attributes);
    node->Data = reinterpret_cast<intptr_t>(Current);
    TXml* element = node.get();
    // Taken from Current before implied ends are applied, since the node is stored inside Current
    // whatever its parent link becomes.
    Depths[element] = Depth(Current) + 1;
    Current->Children.push_back(std::move(node));
    // In "<p>a<p>b" the second p stays among the first one's Children, but its parent link is
    // moved to the first one's parent.
    CloseImpliedElements(*element);
    Current = element;
    if (code == HtmlTag::Img) {
      // A placeholder keeps the picture from counting as white space when spaces collapse.
      AppendText(u"\uFFFC");
    }
    if (selfClosing || IsHtmlVoidElement(code)) {
      // The parent is asked for again because it may have changed: in "<p>a<hr>b" the hr ends the
      // p, so "b" belongs to the p's parent and not to the p.
      Current = HtmlParentOf(*element);
      return i;
    }
    // Current must already be the element, because ReadRawText adds the text through AppendText.
    if (IsRawTextElement(code)) return ReadRawText(i, name, *element);
    return i;
  }

  size_t ReadRawText(size_t i, const std::string& name, TXml& element) {
    const String& in = *Input;
    size_t end = i;
    for (; end < in.size(); ++end) {
      // Only "</" followed by the element's own name, in any letter case, ends the content; other
      // tags inside are plain text. Without such an end tag the rest of the input belongs to the
      // element.
      if (in[end] != u'<' || end + 1 >= in.size() || in[end + 1] != u'/') continue;
      std::string closing;
      ReadName(end + 2, closing);
      if (closing == name) break;
    }
    // An empty element gets no text node and costs no budget for one.
    if (end > i) {
      String text = in.substr(i, end - i);
      for (char16_t& c : text)
        if (c == u'\n' || c == u'\r' || c == u'\t') c = u' ';
      AppendText(text);
    }
    Current = HtmlParentOf(element);
    if (end >= in.size()) return end;
    size_t after = end;
    while (after < in.size() && in[after] != u'>') ++after;
    return after < in.size() ? after + 1 : after;
  }

  // The caller makes sure that a name character stands at i, so at least one character is
  // consumed. A name without "=" is stored with an empty value.
  size_t ReadAttribute(size_t i, std::vector<TXmlAttribute>& attributes) {
    const String& in = *Input;
    std::string name;
    while (i < in.size() && (IsAsciiLetter(in[i]) || IsAsciiDigit(in[i]) || in[i] == u'-' || in[i] == u'_' || in[i] == u':')) {
      if (name.size() < 64) name += ToLowerAscii(in[i]);
      ++i;
    }
    size_t j = i;
    while (j < in.size() && IsHtmlSpace(in[j])) ++j;
    String value;
    if (j < in.size() && in[j] == u'=') {
      ++j;
      while (j < in.size() && IsHtmlSpace(in[j])) ++j;
      if (j < in.size() && (in[j] == u'"' || in[j] == u'\'')) {
        const char16_t quote = in[j];
        const size_t start = ++j;
        while (j < in.size() && in[j] != quote) ++j;
        // With no closing quote the value runs to the end of the input.
        value = in.substr(start, j - start);
        if (j < in.size()) ++j;
      } else {
        const size_t start = j;
        // A slash ends the value only directly before ">", so href=a/b stays whole while class=x/>
        // still closes the element.
        while (j < in.size() && !IsHtmlSpace(in[j]) && in[j] != u'>' &&
               !(in[j] == u'/' && j + 1 < in.size() && in[j + 1] == u'>'))
          ++j;
        value = in.substr(start, j - start);
      }
      i = j;
    }
    // Done here because DecodeAllCharRefs later touches only text nodes.
    DecodeHtmlCharRefs(value);
    // Attributes beyond 256 are still read past, so the scan stays in step, but they are not
    // stored.
    if (attributes.size() < 256) attributes.push_back({Bytes(name), std::move(value)});
    return i;
  }

  void CloseImpliedElements(TXml& element) {
    // A tr read inside a td ends the cell, then the row, and stops at the table part or table. An
    // li inside a nested ul meets the ul first and ends nothing.
    for (TXml* parent = HtmlParentOf(element); parent && parent != Tree.Root.get(); parent = HtmlParentOf(element)) {
      if (!EndImplied(parent->Tag, element.Tag)) break;
      element.Data = parent->Data;
    }
  }

  size_t ReadEndTag(size_t i) {
    const String& in = *Input;
    std::string name;
    i = ReadName(i, name);
    while (i < in.size() && in[i] != u'>') ++i;
    if (i < in.size()) ++i;
    // Looks the name up without registering it: a name that is neither listed nor seen in a start
    // tag cannot be open, so its end tag is ignored.
    const auto found = Codes.find(name);
    if (found == Codes.end()) return i;
    // Closes the nearest open element of that tag together with all opened inside it: after
    // "<b><i>x</b>" text goes to the parent of b. If none is open, Current stays as it is.
    for (TXml* open = Current; open && open != Tree.Root.get(); open = HtmlParentOf(*open)) {
      if (open->Tag != found->second) continue;
      Current = HtmlParentOf(*open);
      break;
    }
    return i;
  }

  size_t SkipCommentOrDeclaration(size_t i) {
    const String& in = *Input;
    if (i + 1 < in.size() && in[i] == u'-' && in[i + 1] == u'-') {
      // Starts after the opening dashes, so they cannot serve as part of the end mark. An unclosed
      // comment takes the rest of the input, as an unclosed declaration does.
      const size_t end = in.find(u"-->", i + 2);
      return end == String::npos ? in.size() : end + 3;
    }
    const size_t end = in.find(u'>', i);
    return end == String::npos ? in.size() : end + 1;
  }

  THtmlTree& Tree;
  // Points to the caller's string and is used only during Parse.
  const String* Input = nullptr;
  TXml* Current = nullptr;
  std::unordered_map<std::string, int32_t> Codes;
  // Keyed by node address, which stays the same while Children grows because the nodes are held
  // through pointers.
  std::unordered_map<const TXml*, int> Depths;
};

// --- white space ---

void NormalizeLineBreaks(TXml& node, int preDepth) {
  if (node.Tag == HtmlTag::Text) {
    // Inside pre the CRs stay in the text as line breaks.
    if (preDepth > 0) return;
    String& t = node.Text;
    String out;
    out.reserve(t.size());
    for (size_t i = 0; i < t.size(); ++i) {
      if (t[i] != u'\r') {
        out += t[i];
        continue;
      }
      while (!out.empty() && out.back() == u' ') out.pop_back();
      while (i + 1 < t.size() && (t[i + 1] == u' ' || t[i + 1] == u'\r')) ++i;
      // The break and the spaces and breaks around it leave one space: "a", two spaces, CR, space,
      // "b" becomes "a b".
      out += u' ';
    }
    t = std::move(out);
    return;
  }
  const int depth = preDepth + (node.Tag == HtmlTag::Pre ? 1 : 0);
  for (auto& child : node.Children) NormalizeLineBreaks(*child, depth);
}

bool ContainsBlock(const TXml& node) {
  if (node.Tag == HtmlTag::Text) return false;
  // Looks at the whole subtree, so an inline element that wraps a block also interrupts the line
  // around it.
  if (IsHtmlBlockElement(node.Tag)) return true;
  for (const auto& child : node.Children)
    if (ContainsBlock(*child)) return true;
  return false;
}

// One line of a run: its text nodes and breaks in document order (nullptr = a br).
void CollectLine(TXml& node, std::vector<TXml*>& line) {
  if (node.Tag == HtmlTag::Text) {
    line.push_back(&node);
    return;
  }
  if (node.Tag == HtmlTag::Br) {
    line.push_back(nullptr);
    return;
  }
  if (node.Tag == HtmlTag::Pre) return;
  for (auto& child : node.Children) CollectLine(*child, line);
}

void CollapseLine(const std::vector<TXml*>& line) {
  // A space goes when the kept character before it, or the character after it, is a space;
  // the run's ends and breaks count as spaces.
  const auto nextChar = [&](size_t item, size_t at) -> char16_t {
    // Looks on from the given character into later text nodes, passing over empty ones, so spaces
    // collapse across inline elements.
    for (size_t k = item; k < line.size(); ++k) {
      if (!line[k]) return u' ';
      const String& t = line[k]->Text;
      if (k == item) {
        if (at + 1 < t.size()) return t[at + 1];
      } else if (!t.empty()) {
        return t[0];
      }
    }
    return u' ';
  };
  // Starting as a space drops leading spaces; nextChar answering with a space at the end of the
  // line drops trailing ones.
  char16_t before = u' ';
  for (size_t k = 0; k < line.size(); ++k) {
    if (!line[k]) {
      before = u' ';
      continue;
    }
    const String& t = line[k]->Text;
    String kept;
    kept.reserve(t.size());
    for (size_t i = 0; i < t.size(); ++i) {
      // Of several spaces the last survives: "a " followed by " b" in the next node becomes "a"
      // and " b". No-break spaces are not compared and stay.
      if (t[i] == u' ' && (before == u' ' || nextChar(k, i) == u' ')) continue;
      kept += t[i];
      before = t[i];
    }
    // Stored only after the whole node was examined, because nextChar still reads the unreduced
    // text of this node.
    line[k]->Text = std::move(kept);
  }
}

void CollapseSpaces(TXml& node, bool isRoot) {
  // A pre is left untouched, which keeps its spacing.
  if (node.Tag == HtmlTag::Pre || node.Tag == HtmlTag::Text) return;
  if (!isRoot && !ContainsBlock(node)) return;
  std::vector<TXml*> line;
  for (auto& child : node.Children) {
    if (ContainsBlock(*child)) {
      // A block child ends the line collected so far, so spaces next to the block count as being
      // at a line's end and go.
      CollapseLine(line);
      line.clear();
      CollapseSpaces(*child, false);
    } else {
      CollectLine(*child, line);
    }
  }
  CollapseLine(line);
}

void DecodeAllCharRefs(TXml& node) {
  if (node.Tag == HtmlTag::Text) DecodeHtmlCharRefs(node.Text);
  for (auto& child : node.Children) DecodeAllCharRefs(*child);
}

void CollectStyleSheets(const TXml& node, std::vector<THtmlRule>& rules) {
  for (const auto& child : node.Children) {
    // Style elements are taken wherever they stand, in document order, so the rules keep the order
    // of the page.
    if (child->Tag == HtmlTag::Style) {
      for (const auto& text : child->Children)
        if (text->Tag == HtmlTag::Text) ParseHtmlStyleSheet(text->Text, rules);
    } else if (child->Tag != HtmlTag::Text) {
      CollectStyleSheets(*child, rules);
    }
  }
}

StringView TrimSpaces(StringView s) {
  while (!s.empty() && IsHtmlSpace(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsHtmlSpace(s.back())) s.remove_suffix(1);
  return s;
}

std::optional<uint32_t> NamedCharRef(StringView name) {
  // Names are matched with exact letter case. For any other name the caller leaves the reference
  // as it was written.
  if (name == u"nbsp") return 160;
  if (name == u"gt") return u'>';
  if (name == u"lt") return u'<';
  if (name == u"apos") return u'\'';
  if (name == u"amp") return u'&';
  if (name == u"quot") return u'"';
  return std::nullopt;
}

std::optional<uint32_t> NumericCharRef(StringView body) {
  // body without '#' and ';'
  const bool hex = !body.empty() && (body[0] == u'x' || body[0] == u'X');
  if (hex) body.remove_prefix(1);
  // Eight digits reach at most 0xFFFFFFFF in hexadecimal, so v cannot overflow. Whether the value
  // is a usable character is decided by the caller.
  if (body.empty() || body.size() > 8) return std::nullopt;
  uint32_t v = 0;
  for (char16_t c : body) {
    uint32_t d;
    if (IsAsciiDigit(c)) d = c - u'0';
    else if (hex && c >= u'a' && c <= u'f') d = c - u'a' + 10;
    else if (hex && c >= u'A' && c <= u'F') d = c - u'A' + 10;
    else return std::nullopt;
    v = v * (hex ? 16 : 10) + d;
  }
  return v;
}

}  // namespace

std::string_view HtmlTagName(int32_t code) {
  return code >= 0 && code < kHtmlTagCount ? kHtmlTagNames[static_cast<size_t>(code)] : std::string_view();
}

bool IsHtmlVoidElement(int32_t tag) {
  using namespace HtmlTag;
  switch (tag) {
    case Area: case Base: case Br: case Col: case Embed: case Hr: case Img: case Input: case Link: case Meta:
    case Param: case Source: case Track: case Wbr: return true;
    default: return false;
  }
}

bool HtmlElementClosesP(int32_t tag) {
  using namespace HtmlTag;
  if (IsHeadingTag(tag)) return true;
  switch (tag) {
    case Address: case Article: case Aside: case Blockquote: case Details: case Div: case Dl: case Fieldset:
    case Figcaption: case Figure: case Footer: case Form: case Header: case Hr: case Main: case Nav: case Ol: case P:
    case Pre: case Section: case Table: case Ul: return true;
    default: return false;
  }
}

// Decides where CollapseSpaces breaks lines. It is a different set from HtmlElementClosesP: li is
// a block but does not end a p, while details ends a p but is no block here.
bool IsHtmlBlockElement(int32_t tag) {
  using namespace HtmlTag;
  if (IsHeadingTag(tag)) return true;
  switch (tag) {
    case Address: case Article: case Aside: case Blockquote: case Body: case Canvas: case Dd: case Div: case Dl:
    case Dt: case Fieldset: case Figcaption: case Figure: case Footer: case Form: case Header: case Hr: case Li:
    case Main: case Nav: case Noscript: case Ol: case P: case Pre: case Section: case Table: case Td: case Tfoot:
    case Th: case Thead: case Tr: case Ul: case Video: return true;
    default: return false;
  }
}

void DecodeHtmlCharRefs(String& text) {
  if (text.find(u'&') == String::npos) return;
  String out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    if (text[i] != u'&') {
      out += text[i++];
      continue;
    }
    size_t j = i + 1;
    // The limit of 40 characters bounds the look ahead. Another "&" also stops it and is then
    // examined as the start of its own reference.
    while (j < text.size() && j - i < 40 &&
           (IsAsciiLetter(text[j]) || IsAsciiDigit(text[j]) || text[j] == u'#' || text[j] == u';')) {
      if (text[j++] == u';') break;
    }
    const StringView ref(text.data() + i + 1, j - i - 1);
    std::optional<uint32_t> code;
    // The semicolon is required: "&amp" without it stays as text.
    if (ref.size() > 1 && ref.back() == u';') {
      const StringView body = ref.substr(0, ref.size() - 1);
      code = !body.empty() && body[0] == u'#' ? NumericCharRef(body.substr(1)) : NamedCharRef(body);
    }
    // Control characters, surrogate halves and values above 0x10FFFF are refused, so "&#13;"
    // cannot bring in a CR that would later pass for a line break.
    const bool usable = code && *code >= 32 && *code <= 0x10FFFF && !(*code >= 0xD800 && *code <= 0xDFFF);
    if (!usable) {
      out.append(text, i, j - i);
    } else if (*code > 0xFFFF) {
      out += static_cast<char16_t>(0xD800 + ((*code - 0x10000) >> 10));
      out += static_cast<char16_t>(0xDC00 + ((*code - 0x10000) & 0x3FF));
    } else {
      out += static_cast<char16_t>(*code);
    }
    // Decoded output is not scanned again, so "&amp;lt;" becomes "&lt;" and not "<".
    i = j;
  }
  text = std::move(out);
}

void ParseHtmlStyleSheet(StringView text, std::vector<THtmlRule>& rules) {
  size_t i = 0;
  // The limit covers all style elements of the page, since they add to the same vector.
  while (i < text.size() && rules.size() < 10000) {
    const size_t open = text.find(u'{', i);
    if (open == StringView::npos) return;
    const size_t close = text.find(u'}', open + 1);
    const StringView selector = TrimSpaces(text.substr(i, open - i));
    // A last block without "}" takes the rest of the text.
    const StringView block = TrimSpaces(text.substr(open + 1, (close == StringView::npos ? text.size() : close) - open - 1));
    if (!selector.empty() && !block.empty()) {
      THtmlRule rule;
      // Selectors are kept as single bytes, with each UTF-16 unit outside ASCII turned into "?".
      for (char16_t c : selector) rule.Selectors += c < 0x80 ? static_cast<char>(c) : '?';
      rule.Declarations = String(block);
      rules.push_back(std::move(rule));
    }
    if (close == StringView::npos) return;
    i = close + 1;
  }
}

// The name must be given in lower case, as the parser stores it. If an attribute is repeated the
// first one counts. Null means absent, unlike an empty value, and the pointer refers into the
// node.
const String* HtmlAttribute(const TXml& node, std::string_view name) {
  for (const TXmlAttribute& a : node.Attributes)
    if (a.Name == name) return &a.Value;
  return nullptr;
}

namespace {

// The needle must already be lower case, since only the text is folded.
size_t FindAsciiCaseless(std::string_view text, std::string_view lowerNeedle, size_t from) {
  for (size_t at = from; at < text.size() && text.size() - at >= lowerNeedle.size(); ++at) {
    size_t i = 0;
    while (i < lowerNeedle.size() && ToLowerAscii(static_cast<unsigned char>(text[at + i])) == lowerNeedle[i]) ++i;
    if (i == lowerNeedle.size()) return at;
  }
  return std::string_view::npos;
}

bool IsCharsetNameCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
         c == ':' || c == '.';
}

}  // namespace

std::string_view HtmlDeclaredCharset(std::string_view head) {
  for (size_t at = FindAsciiCaseless(head, "<meta", 0); at != std::string_view::npos;
       at = FindAsciiCaseless(head, "<meta", at + 5)) {
    const size_t end = head.find('>', at);
    const std::string_view tag = head.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at);
    // Searching the whole tag finds both charset="utf-8" and a content value such as "text/html;
    // charset=utf-8". A meta tag without it is skipped and the next one tried.
    size_t name = FindAsciiCaseless(tag, "charset=", 0);
    if (name == std::string_view::npos) continue;
    name += 8;
    while (name < tag.size() && (tag[name] == '"' || tag[name] == '\'' || tag[name] == ' ')) ++name;
    size_t last = name;
    while (last < tag.size() && IsCharsetNameCharacter(tag[last])) ++last;
    // The result is a view into head and lives no longer than its bytes.
    if (last > name) return tag.substr(name, last - name);
  }
  return {};
}

bool HtmlMarkupOfClipboardItem(std::string_view item, std::string_view& markup) {
  // Cut before the offset is checked, so an offset pointing beyond the zero byte is refused.
  const size_t zero = item.find('\0');
  if (zero != std::string_view::npos) item = item.substr(0, zero);
  const size_t at = item.find("StartHTML:");
  if (at == std::string_view::npos) return false;
  uint64_t offset = 0;
  size_t i = at + 10;
  bool digits = false;
  // The bound stops the number before it can overflow; leading zeros do no harm, "0000000105"
  // gives 105. A value of "-1" has no digit at the start and fails below.
  while (i < item.size() && item[i] >= '0' && item[i] <= '9' && offset < 0x7FFFFFFF) {
    offset = offset * 10 + static_cast<uint64_t>(item[i++] - '0');
    digits = true;
  }
  if (!digits || offset >= item.size()) return false;
  // The offset counts from the start of the item, header included. On failure markup is left
  // unchanged.
  markup = item.substr(static_cast<size_t>(offset));
  return true;
}

THtmlTree ParseHtmlMarkup(std::string_view markup) {
  THtmlTree tree;
  tree.Root = NewXmlNode();
  tree.Root->Tag = HtmlTag::Root;
  // Input over the limit is not parsed at all: the result is a bare root marked truncated, whereas
  // running out of nodes keeps the part already built.
  if (markup.size() > kMaxHtmlInput) {
    tree.Truncated = true;
    return tree;
  }
  const String input = DecodeHtmlBytes(markup);
  THtmlParser parser(tree);
  parser.Parse(input);
  // Runs after parsing, so "&lt;b&gt;" stays text and never becomes a tag, and before the
  // collapsing, so a space written as "&#32;" collapses like any other.
  DecodeAllCharRefs(*tree.Root);
  NormalizeLineBreaks(*tree.Root, 0);
  CollapseSpaces(*tree.Root, true);
  CollectStyleSheets(*tree.Root, tree.StyleSheet);
  return tree;
}

}  // namespace qlx

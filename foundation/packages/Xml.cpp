#include "foundation/packages/Xml.h"

#include "platform/Unicode.h"

#include <algorithm>
#include <charconv>

namespace qlx {

namespace {

constexpr std::string_view kWPrefix = "w:";
constexpr std::string_view kMixedContentName = "content:qlx";
constexpr std::string_view kOwnCommentPrefix = "qlx:";

bool IsSpaceByte(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

void AppendCodePoint(String& out, uint32_t code) {
  if (code < 0x10000) {
    out.push_back(static_cast<char16_t>(code));
  } else {
    code -= 0x10000;
    out.push_back(static_cast<char16_t>(0xD800 + (code >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 + (code & 0x3FF)));
  }
}

// A character reference's value, when it names a character text may hold: controls (line
// breaks, tabs) and surrogate halves are dropped.
std::optional<uint32_t> ReferenceValue(std::string_view body) {
  static constexpr std::pair<std::string_view, char> kNamed[] = {
      {"lt", '<'}, {"gt", '>'}, {"amp", '&'}, {"apos", '\''}, {"quot", '"'}};
  for (const auto& [name, c] : kNamed)
    if (body == name) return static_cast<uint32_t>(c);
  if (body.size() < 2 || body[0] != '#') return std::nullopt;
  uint32_t value = 0;
  const bool hex = body[1] == 'x';
  const std::string_view digits = body.substr(hex ? 2 : 1);
  if (digits.empty() || digits.size() > 8) return std::nullopt;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value, hex ? 16 : 10);
  if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  if (value < 32 || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return std::nullopt;
  return value;
}

bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

class TParser {
 public:
  TParser(std::string_view input, const TXmlParseOptions& options) : In(input), Opt(options) {}

  TXmlParseResult Run() {
    TXmlParseResult result;
    while (!AtEnd() && Status == TXmlParseStatus::Ok) {
      TXmlPtr node = ParseStep(nullptr, 0);
      if (node) {
        if (Status == TXmlParseStatus::Ok) result.Root = std::move(node);
        break;
      }
    }
    result.Status = Status != TXmlParseStatus::Ok ? Status
                    : result.Root               ? TXmlParseStatus::Ok
                                                : TXmlParseStatus::NoElement;
    if (result.Status != TXmlParseStatus::Ok) result.Root.reset();
    return result;
  }

 private:
  // The input ends at its end or at the first zero byte.
  bool AtEnd() const { return Pos >= In.size() || In[Pos] == '\0'; }
  char Peek() const { return AtEnd() ? '\0' : In[Pos]; }
  void SkipSpaces() {
    while (!AtEnd() && IsSpaceByte(In[Pos])) ++Pos;
  }
  void SkipPast(char c) {
    while (!AtEnd() && In[Pos] != c) ++Pos;
    if (!AtEnd()) ++Pos;
  }
  bool CountNode() {
    if (++Nodes > Opt.MaxNodes) Status = TXmlParseStatus::TooManyNodes;
    return Status == TXmlParseStatus::Ok;
  }

  std::string_view ReadName(std::string_view stops) {
    const size_t start = Pos;
    while (!AtEnd() && !IsSpaceByte(In[Pos]) && stops.find(In[Pos]) == std::string_view::npos) ++Pos;
    return In.substr(start, Pos - start);
  }

  // Text up to `terminator` (not consumed), decoded and appended to `out`.
  void ReadText(String& out, char terminator) {
    const size_t before = out.size();
    while (!AtEnd() && In[Pos] != terminator) {
      const auto c = static_cast<unsigned char>(In[Pos]);
      if (c == '&') {
        const size_t semicolon = In.find(';', Pos);
        const size_t limit = std::min(semicolon, In.find(terminator, Pos));
        if (semicolon == std::string_view::npos || limit < semicolon) {
          ++Pos;  // an ampersand without its ';' before the text ends stands for nothing
          continue;
        }
        if (auto value = ReferenceValue(In.substr(Pos + 1, semicolon - Pos - 1))) AppendCodePoint(out, *value);
        Pos = semicolon + 1;
      } else if (c < 0x20) {
        if (c == '\t') out.push_back(u'\t');  // other controls, CR and LF included, never reach a text
        ++Pos;
      } else if (c < 0x80) {
        // A run of plain ASCII, the bulk of most documents' text, is widened at once.
        size_t end = Pos + 1;
        while (end < In.size()) {
          const auto d = static_cast<unsigned char>(In[end]);
          if (d < 0x20 || d >= 0x80 || d == '&' || d == static_cast<unsigned char>(terminator)) break;
          ++end;
        }
        const size_t at = out.size();
        out.resize(at + (end - Pos));
        for (size_t k = at; Pos < end; ++k, ++Pos) out[k] = static_cast<char16_t>(static_cast<unsigned char>(In[Pos]));
        TextUnits += out.size() - at - 1;  // the last one is counted below
      } else {
        ReadUtf8Sequence(out, c);
      }
      TextUnits += 1;
      if (TextUnits > Opt.MaxTextUnits) {
        Status = TXmlParseStatus::TooMuchText;
        return;
      }
    }
    (void)before;
  }

  // One multi-byte UTF-8 character; a broken sequence is dropped byte by byte.
  void ReadUtf8Sequence(String& out, unsigned char lead) {
    const size_t length = lead >= 0xF0 && lead <= 0xF4 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 && lead < 0xE0 ? 2 : 0;
    if (length == 0 || Pos + length > In.size()) {
      ++Pos;
      return;
    }
    uint32_t code = lead & (0xFF >> (length + 1));
    for (size_t k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(In[Pos + k]);
      if (!IsContinuation(next)) {
        ++Pos;
        return;
      }
      code = code << 6 | (next & 0x3F);
    }
    Pos += length;
    const uint32_t minimum = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
    if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return;
    AppendCodePoint(out, code);
  }

  static void TrimSpaces(String& text, size_t from) {
    size_t end = text.size();
    while (end > from && text[end - 1] == u' ') --end;
    size_t start = from;
    while (start < end && text[start] == u' ') ++start;
    text.erase(end);
    text.erase(from, start - from);
  }

  static bool OdtKeepsSpaces(std::string_view name) {
    if (name == "text:a" || name == "text:h" || name == "text:p" || name == "text:span") return true;
    if (name == "text:bookmark" || name.starts_with("text:bookmark-e") || name.starts_with("text:bookmark-s"))
      return true;
    if (name.size() >= 14 && name.starts_with("text:ref-poin")) return true;
    return name.size() == 11 && (name.starts_with("numb") || name.substr(4, 4) == "er:t");
  }

  bool TrimsText(const TXml& node) const {
    if (Opt.OdtMode) return !OdtKeepsSpaces(node.Name);
    return Opt.TrimTexts && !node.PreserveSpace;
  }

  // After "<": an element (returned), or a comment or other markup (handled, nullptr).
  TXmlPtr ParseStep(TXml* parent, size_t depth) {
    SkipPast('<');
    if (AtEnd()) return nullptr;
    const std::string_view name = ReadName("/>");
    if (name == "!--") {
      ReadComment(parent);
      return nullptr;
    }
    if (name.empty() || name[0] == '!' || name[0] == '?') {
      SkipMarkup();
      return nullptr;
    }
    if (depth >= Opt.MaxDepth) {
      Status = TXmlParseStatus::TooDeep;
      return nullptr;
    }
    if (!CountNode()) return nullptr;
    TXmlPtr node = NewXmlNode();
    node->Name.assign(name);
    node->PreserveSpace = parent ? parent->PreserveSpace : false;
    if (!ReadAttributes(*node)) return node;  // an empty-element tag
    ReadContent(*node, depth);
    return node;
  }

  // False when the tag closes itself.
  bool ReadAttributes(TXml& node) {
    for (;;) {
      SkipSpaces();
      if (AtEnd() || Status != TXmlParseStatus::Ok) return false;
      if (In[Pos] == '/') {
        SkipPast('>');
        return false;
      }
      if (In[Pos] == '>') {
        ++Pos;
        return true;
      }
      const std::string_view attrName = ReadName("/=>");
      while (!AtEnd() && (IsSpaceByte(In[Pos]) || In[Pos] == '=')) ++Pos;
      if (Peek() != '"') {
        // Single-quoted and unquoted values are not recognised; the tag must still move on.
        if (attrName.empty() && !AtEnd() && In[Pos] != '/' && In[Pos] != '>') ++Pos;
        continue;
      }
      ++Pos;
      String value;
      ReadText(value, '"');
      if (!AtEnd()) ++Pos;
      if (attrName.empty() || !CountNode()) continue;
      if (!Opt.OdtMode && attrName == "xml:space") node.PreserveSpace = value != u"default";
      node.Attributes.push_back({Bytes(attrName), std::move(value)});
    }
  }

  void ReadContent(TXml& node, size_t depth) {
    while (!AtEnd() && Status == TXmlParseStatus::Ok) {
      if (In[Pos] == '<') {
        if (Pos + 1 < In.size() && In[Pos + 1] == '/') {
          SkipPast('>');
          return;
        }
        if (auto child = ParseStep(&node, depth + 1)) node.Children.push_back(std::move(child));
        continue;
      }
      if (Opt.MixedContent) {
        if (!CountNode()) return;
        TXmlPtr run = NewXmlNode();
        run->Name.assign(kMixedContentName);
        ReadText(run->Text, '<');
        if (TrimsText(node)) TrimSpaces(run->Text, 0);
        node.Children.push_back(std::move(run));
      } else {
        const size_t from = node.Text.size();
        ReadText(node.Text, '<');
        if (TrimsText(node)) TrimSpaces(node.Text, from);
      }
    }
  }

  // "<!--" read; the program's own "qlx:name=value" comments become child nodes.
  void ReadComment(TXml* parent) {
    const size_t start = Pos;
    const size_t close = In.find("-->", Pos);
    const size_t end = close == std::string_view::npos ? In.size() : close;
    Pos = close == std::string_view::npos ? In.size() : close + 3;
    std::string_view body = In.substr(start, end - start);
    if (!parent || body.size() < 2 || body.substr(1, kOwnCommentPrefix.size()) != kOwnCommentPrefix) return;
    body = body.substr(1, body.size() - 2);
    const size_t equals = body.find('=');
    if (equals == std::string_view::npos || !CountNode()) return;
    TXmlPtr node = NewXmlNode();
    node->Name.assign(body.substr(0, equals));
    node->Text = platform::Utf8ToUtf16(body.substr(equals + 1));
    parent->Children.push_back(std::move(node));
  }

  // Declarations, document types and other markup: skipped by counting angle brackets, so an
  // internal subset is passed over whole and nothing in it is ever read or expanded.
  void SkipMarkup() {
    int count = 1;
    while (!AtEnd()) {
      const char c = In[Pos++];
      if (c == '<') {
        ++count;
      } else if (c == '>') {
        if (count == 1) return;
        --count;
      }
    }
  }

  std::string_view In;
  const TXmlParseOptions& Opt;
  size_t Pos = 0;
  size_t Nodes = 0;
  size_t TextUnits = 0;
  TXmlParseStatus Status = TXmlParseStatus::Ok;
};

// ---- writing ----

void Escape(Bytes& out, StringView text, bool attributeMode) {
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t unit = text[i];
    switch (unit) {
      case u'&': out += "&amp;"; continue;
      case u'<': out += "&lt;"; continue;
      case u'>': out += "&gt;"; continue;
      case u'"': out += attributeMode ? "&quot;" : "\""; continue;
      case u'\'': out += attributeMode ? "&apos;" : "'"; continue;
      default: break;
    }
    if (unit < 0x80) {
      out.push_back(static_cast<char>(unit));
      continue;
    }
    // A surrogate pair becomes one four-byte character; a lone half is dropped.
    size_t length = 1;
    if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF)
      length = 2;
    else if (unit >= 0xD800 && unit <= 0xDFFF)
      continue;
    out += platform::Utf16ToUtf8(text.substr(i, length));
    i += length - 1;
  }
}

void WriteNode(Bytes& out, const TXml& node, const TXmlWriteOptions& options) {
  if (options.NewlinePerNode) out += "\r\n";
  if (node.Tag != 0) {
    out += "<!-- ";
    out += node.Name;
    out += "=";
    out += platform::Utf16ToUtf8(node.Text);
    out += " -->";
    return;
  }
  out += "<";
  out += node.Name;
  for (const TXmlAttribute& attribute : node.Attributes) {
    out += " ";
    out += attribute.Name;
    out += "=\"";
    Escape(out, attribute.Value, true);
    out += "\"";
  }
  if (options.MarkPreservedSpaces && !node.Text.empty() && (node.Text.front() == u' ' || node.Text.back() == u' '))
    out += " xml:space=\"preserve\"";
  if (node.Text.empty() && node.Children.empty()) {
    out += "/>";
    return;
  }
  out += ">";
  Escape(out, node.Text, false);
  for (const auto& child : node.Children) WriteNode(out, *child, options);
  if (!node.Children.empty() && options.NewlinePerNode) out += "\r\n";
  out += "</";
  out += node.Name;
  out += ">";
}

Bytes WName(std::string_view localName) { return Bytes(kWPrefix) + Bytes(localName); }

}  // namespace

namespace {

// Released nodes waiting for the next parse. Strings and lists keep their room for reuse up
// to a size; beyond it they are given back, so the pool never holds a large part's text.
constexpr size_t kMaxPooledXmlNodes = size_t{1} << 18;
constexpr size_t kMaxKeptXmlTextRoom = 256;

struct TXmlNodePool {
  std::vector<TXml*> Nodes;
  bool Closed = false;
  ~TXmlNodePool() {
    for (TXml* node : Nodes) delete node;
    Nodes.clear();
    // Trees freed later (at exit) free their nodes at once.
    Closed = true;
  }
};

TXmlNodePool& XmlNodePool() {
  thread_local TXmlNodePool pool;
  return pool;
}

}  // namespace

void TXmlNodeRelease::operator()(TXml* node) const {
  if (!node) return;
  // The children go back first (each through its own release); the lists keep their room.
  node->Children.clear();
  node->Attributes.clear();
  if (node->Text.capacity() > kMaxKeptXmlTextRoom) String().swap(node->Text);
  else node->Text.clear();
  if (node->Name.capacity() > kMaxKeptXmlTextRoom) Bytes().swap(node->Name);
  else node->Name.clear();
  if (node->Children.capacity() > kMaxKeptXmlTextRoom) std::vector<TXmlPtr>().swap(node->Children);
  if (node->Attributes.capacity() > kMaxKeptXmlTextRoom) std::vector<TXmlAttribute>().swap(node->Attributes);
  node->PreserveSpace = false;
  node->Tag = 0;
  node->Data = 0;
  TXmlNodePool& pool = XmlNodePool();
  if (!pool.Closed && pool.Nodes.size() < kMaxPooledXmlNodes) pool.Nodes.push_back(node);
  else delete node;
}

TXmlPtr NewXmlNode() {
  std::vector<TXml*>& nodes = XmlNodePool().Nodes;
  if (nodes.empty()) return TXmlPtr(new TXml());
  TXml* node = nodes.back();
  nodes.pop_back();
  return TXmlPtr(node);
}

void ReleaseXmlNodePool() {
  std::vector<TXml*>& nodes = XmlNodePool().Nodes;
  for (TXml* node : nodes) delete node;
  std::vector<TXml*>().swap(nodes);
}

size_t PooledXmlNodeCount() { return XmlNodePool().Nodes.size(); }

const TXml& TXml::Empty() {
  static const TXml empty;
  return empty;
}

const TXml& TXml::ChildByName(std::string_view name) const {
  for (const auto& child : Children)
    if (child->Name == name) return *child;
  return Empty();
}

const TXml& TXml::ChildByEitherName(std::string_view first, std::string_view second) const {
  const TXml& found = ChildByName(first);
  return found.IsEmpty() ? ChildByName(second) : found;
}

const TXml& TXml::ChildWithAttribute(std::string_view name, std::string_view attribute, StringView value) const {
  for (const auto& child : Children) {
    if (child->Name != name) continue;
    const String* found = child->FindAttribute(attribute);
    if (found && *found == value) return *child;
  }
  return Empty();
}

const TXml& TXml::ChildByTag(int32_t tag) const {
  for (const auto& child : Children)
    if (child->Tag == tag) return *child;
  return Empty();
}

const TXml& TXml::Descendant(std::initializer_list<std::string_view> path) const {
  const TXml* node = this;
  for (std::string_view name : path) node = &node->ChildByName(name);
  return *node;
}

const String* TXml::FindAttribute(std::string_view name) const {
  for (const TXmlAttribute& attribute : Attributes)
    if (attribute.Name == name) return &attribute.Value;
  return nullptr;
}

std::optional<String> TXml::Attribute(std::string_view name) const {
  const String* found = FindAttribute(name);
  return found ? std::optional<String>(*found) : std::nullopt;
}

std::optional<String> TXml::WAttribute(std::string_view localName) const { return Attribute(WName(localName)); }

Bytes TXml::AttributeBytes(std::string_view name) const {
  const String* found = FindAttribute(name);
  return found ? platform::Utf16ToUtf8(*found) : Bytes();
}

int32_t TXml::TextAsInteger(int32_t fallback) const { return ParseXmlInteger(Text).value_or(fallback); }

TXml& TXml::AddChild(std::string_view name) {
  TXmlPtr child = NewXmlNode();
  child->Name.assign(name);
  Children.push_back(std::move(child));
  return *Children.back();
}

TXml& TXml::AddWChild(std::string_view localName) { return AddChild(WName(localName)); }

TXml& TXml::AddAttribute(std::string_view name, StringView value) {
  Attributes.push_back({Bytes(name), String(value)});
  return *this;
}

TXml& TXml::AddAttributeBytes(std::string_view name, std::string_view utf8Value) {
  return AddAttribute(name, platform::Utf8ToUtf16(utf8Value));
}

TXml& TXml::AddIntAttribute(std::string_view name, int64_t value) {
  return AddAttributeBytes(name, std::to_string(value));
}

TXml& TXml::AddWAttribute(std::string_view localName, StringView value) {
  return AddAttribute(WName(localName), value);
}

TXml& TXml::AddWIntAttribute(std::string_view localName, int64_t value) {
  return AddIntAttribute(WName(localName), value);
}

TXml& TXml::AddWVal(StringView value) { return AddWAttribute("val", value); }

void TXml::SetTextInteger(int64_t value) { Text = platform::Utf8ToUtf16(std::to_string(value)); }

std::optional<int32_t> ParseXmlInteger(StringView text) {
  if (text.empty() || text.size() > 12) return std::nullopt;
  std::string ascii;
  for (char16_t unit : text) {
    if (unit > 0x7F) return std::nullopt;
    ascii.push_back(static_cast<char>(unit));
  }
  const char* begin = ascii.data();
  if (*begin == '+') ++begin;
  int32_t value = 0;
  const auto [end, error] = std::from_chars(begin, ascii.data() + ascii.size(), value);
  if (error != std::errc() || end != ascii.data() + ascii.size()) return std::nullopt;
  return value;
}

TXmlParseResult ParseXml(std::string_view input, const TXmlParseOptions& options) {
  return TParser(input, options).Run();
}

Bytes WriteXml(const TXml& root, std::string_view header, const TXmlWriteOptions& options) {
  Bytes out(header);
  WriteNode(out, root, options);
  return out;
}

}  // namespace qlx

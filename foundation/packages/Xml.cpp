/*
 * Builds, searches and serialises XML trees, and recycles their nodes. Nodes made through
 * `AddChild` are drawn from a pool belonging to the calling thread, and `TXmlNodeRelease` resets
 * each one before it goes back, so the next taker finds it blank. Named lookups go through the
 * `xmllookup` templates, and a child search that fails yields the one shared empty node,
 * recognised by its address. `WriteXml` walks a finished tree depth first, escaping element text
 * and attribute values while converting UTF-16 to UTF-8.
 */
#include "foundation/packages/Xml.h"

#include "platform/Unicode.h"

#include <algorithm>
#include <charconv>

namespace qlx {

namespace {

constexpr std::string_view kWPrefix = "w:";

// ---- writing ----

void Escape(Bytes& out, StringView text, bool attributeMode) {
  // Each `continue` here moves on to the next unit of the loop, not just out of the switch. Quotes
  // need escaping only inside attribute values, where a double quote would end the value.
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
    // The loop's own `++i` supplies the last step, so a surrogate pair advances `i` by two in all.
    i += length - 1;
  }
}

// Recurses once per tree level. An element's text is written before its first child, so text that
// belongs between children has to be a node of its own.
void WriteNode(Bytes& out, const TXml& node, const TXmlWriteOptions& options) {
  if (options.NewlinePerNode) out += "\r\n";
  // A tagged node is written only as its name and text; its attributes and children do not appear.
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
  // Only U+0020 at either end counts; a leading tab or line break does not add the attribute.
  if (options.MarkPreservedSpaces && !node.Text.empty() && (node.Text.front() == u' ' || node.Text.back() == u' '))
    out += " xml:space=\"preserve\"";
  if (node.Text.empty() && node.Children.empty()) {
    out += "/>";
    return;
  }
  out += ">";
  Escape(out, node.Text, false);
  for (const auto& child : node.Children) WriteNode(out, *child, options);
  // The closing tag gets its own line only after children, so an element holding just text gains
  // no line break inside it, which would become part of the text.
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

// Pooled nodes have no children, so deleting them never runs `TXmlNodeRelease` and cannot change
// `Nodes` during the loop.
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
  // `clear()` keeps the capacity, so an oversized buffer is given up by swapping with an empty
  // temporary. For the two lists below the limit counts elements, not bytes.
  if (node->Text.capacity() > kMaxKeptXmlTextRoom) String().swap(node->Text);
  else node->Text.clear();
  if (node->Name.capacity() > kMaxKeptXmlTextRoom) Bytes().swap(node->Name);
  else node->Name.clear();
  if (node->Children.capacity() > kMaxKeptXmlTextRoom) std::vector<TXmlPtr>().swap(node->Children);
  if (node->Attributes.capacity() > kMaxKeptXmlTextRoom) std::vector<TXmlAttribute>().swap(node->Attributes);
  // Every field of `TXml` must be reset here, as `NewXmlNode` hands a pooled node out unchanged; a
  // field added later needs its line too.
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

// Affects only the calling thread's pool; the final swap also frees the list's own storage.
void ReleaseXmlNodePool() {
  std::vector<TXml*>& nodes = XmlNodePool().Nodes;
  for (TXml* node : nodes) delete node;
  std::vector<TXml*>().swap(nodes);
}

size_t PooledXmlNodeCount() { return XmlNodePool().Nodes.size(); }

// Must stay a single object, since `IsEmpty` compares addresses: a node that merely has no content
// is not "empty" in that sense.
const TXml& TXml::Empty() {
  static const TXml empty;
  return empty;
}

const TXml& TXml::ChildByName(std::string_view name) const { return xmllookup::ChildByName(*this, name); }

// `first` wins wherever it stands among the children; `second` is searched only when no child has
// the first name.
const TXml& TXml::ChildByEitherName(std::string_view first, std::string_view second) const {
  const TXml& found = ChildByName(first);
  return found.IsEmpty() ? ChildByName(second) : found;
}

const TXml& TXml::ChildWithAttribute(std::string_view name, std::string_view attribute, StringView value) const {
  return xmllookup::ChildWithAttribute(*this, name, attribute, value);
}

// Looks at direct children only; a tag of 0 matches the first ordinary element.
const TXml& TXml::ChildByTag(int32_t tag) const {
  for (const auto& child : Children)
    if (child->Tag == tag) return *child;
  return Empty();
}

const TXml& TXml::Descendant(std::initializer_list<std::string_view> path) const {
  return xmllookup::Descendant(*this, path);
}

// Points into the node, so the result holds only until its attributes change; `Attribute` returns
// a copy instead.
const String* TXml::FindAttribute(std::string_view name) const { return xmllookup::FindAttribute(*this, name); }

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

// Returns the new child, while the attribute builders return the node itself for chaining. The
// reference outlasts growth of `Children`, because the list moves pointers, not nodes.
TXml& TXml::AddChild(std::string_view name) {
  TXmlPtr child = NewXmlNode();
  child->Name.assign(name);
  Children.push_back(std::move(child));
  return *Children.back();
}

TXml& TXml::AddWChild(std::string_view localName) { return AddChild(WName(localName)); }

// Does not look for an existing attribute of that name: a second one is appended and written too,
// while lookups keep finding the first.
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

// No spaces are skipped, so " 12" is refused. The longest 32-bit value, "-2147483648", takes 11
// units and passes the length limit.
std::optional<int32_t> ParseXmlInteger(StringView text) {
  constexpr size_t kMaxUnits = 12;
  if (text.empty() || text.size() > kMaxUnits) return std::nullopt;
  // Most numbers are a few plain digits ("240", "2250"): up to nine of them always fit, and
  // are read at once.
  if (text.size() <= 9) {
    int32_t plain = 0;
    size_t i = 0;
    while (i < text.size() && text[i] >= u'0' && text[i] <= u'9') plain = plain * 10 + (text[i++] - u'0');
    // Nine digits reach at most 999999999, below 2147483647, so the sum cannot overflow. A sign or
    // other character stops the loop early and leaves the text to the general path.
    if (i == text.size()) return plain;
  }
  // Narrowed into a buffer on the stack: readers ask for every size, width and count of a
  // document, and building a string for each cost more than reading the number.
  char ascii[kMaxUnits];
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] > 0x7F) return std::nullopt;
    ascii[i] = static_cast<char>(text[i]);
  }
  const char* const last = ascii + text.size();
  const char* begin = ascii;
  // `std::from_chars` accepts a minus but not a plus, so the plus is stepped over first.
  if (*begin == '+') ++begin;
  int32_t value = 0;
  const auto [end, error] = std::from_chars(begin, last, value);
  // "2147483648" fails with a range error; "12.5" parses as 12 but stops at the point, short of
  // `last`, and is refused as well.
  if (error != std::errc() || end != last) return std::nullopt;
  return value;
}

Bytes WriteXml(const TXml& root, std::string_view header, const TXmlWriteOptions& options) {
  Bytes out(header);
  WriteNode(out, root, options);
  return out;
}

}  // namespace qlx

// A small XML model for the zip-based document formats: a tree of `TXml` nodes with their
// attributes and text, lookups that never fail (they hand back one shared empty node, so
// results can be chained), builders and a writer producing UTF-8. Parsed documents are the
// arena trees of XmlTree.h; the parser's switches and caps are declared here.
#pragma once

#include "platform/Types.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <type_traits>
#include <vector>

namespace qlx {

class TXml;

// Nodes come from the XML node pool and go back to it when their tree is freed, so that a
// reader parsing part after part of a large package does not allocate and free each of its
// millions of nodes separately. A node held by a TXmlPtr returns to the pool with its
// children.
struct TXmlNodeRelease {
  void operator()(TXml* node) const;
};
using TXmlPtr = std::unique_ptr<TXml, TXmlNodeRelease>;

// A node from the pool, or a new one when the pool is empty: no name, text, attributes or
// children, every field at its default.
TXmlPtr NewXmlNode();
// Frees every pooled node; the program calls it when it is idle.
void ReleaseXmlNodePool();
// Nodes waiting in the pool.
size_t PooledXmlNodeCount();

struct TXmlAttribute {
  Bytes Name;    // with its prefix as written ("w:val")
  String Value;
};

class TXml {
 public:
  Bytes Name;                // with its prefix as written ("w:p"); compared byte for byte
  String Text;               // the character data directly inside the element
  std::vector<TXmlAttribute> Attributes;
  std::vector<TXmlPtr> Children;
  bool PreserveSpace = false;  // the nearest xml:space says so
  int32_t Tag = 0;   // non-zero: written as the program's own key=value comment
  intptr_t Data = 0; // for the users' own use

  bool IsEmpty() const { return this == &Empty(); }
  // The shared node lookups return when they find nothing; it has no name, text or children.
  static const TXml& Empty();

  const TXml& ChildByName(std::string_view name) const;
  const TXml& ChildByEitherName(std::string_view first, std::string_view second) const;
  const TXml& ChildWithAttribute(std::string_view name, std::string_view attribute, StringView value) const;
  const TXml& ChildByTag(int32_t tag) const;
  // A path of child names, each step by ChildByName.
  const TXml& Descendant(std::initializer_list<std::string_view> path) const;

  const String* FindAttribute(std::string_view name) const;
  std::optional<String> Attribute(std::string_view name) const;
  // The attribute "w:" + local name.
  std::optional<String> WAttribute(std::string_view localName) const;
  // The attribute's value as UTF-8; empty when absent.
  Bytes AttributeBytes(std::string_view name) const;
  // The text read as a decimal integer, or `fallback` when it is not one.
  int32_t TextAsInteger(int32_t fallback) const;

  TXml& AddChild(std::string_view name);
  TXml& AddWChild(std::string_view localName);
  TXml& AddAttribute(std::string_view name, StringView value);
  TXml& AddAttributeBytes(std::string_view name, std::string_view utf8Value);
  TXml& AddIntAttribute(std::string_view name, int64_t value);
  TXml& AddWAttribute(std::string_view localName, StringView value);
  TXml& AddWIntAttribute(std::string_view localName, int64_t value);
  TXml& AddWVal(StringView value);
  void SetTextInteger(int64_t value);
};

// The lookups built and parsed nodes share: each node type keeps its children as something
// whose items point to nodes, and its attributes as items with a Name and a Value.
namespace xmllookup {

// Names are short ("w:val", "w:rPr") and mostly share their prefix: compared in place, byte
// by byte, they cost less than a call of the library's general comparison each.
inline bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = a.size(); i-- > 0;)
    if (a[i] != b[i]) return false;
  return true;
}

template <typename TNode>
const TNode& ChildByName(const TNode& node, std::string_view name) {
  for (const auto& child : node.Children)
    if (SameName(child->Name, name)) return *child;
  return TNode::Empty();
}

template <typename TNode>
const TNode& ChildWithAttribute(const TNode& node, std::string_view name, std::string_view attribute,
                                StringView value) {
  for (const auto& child : node.Children) {
    if (!SameName(child->Name, name)) continue;
    const auto* found = child->FindAttribute(attribute);
    if (found && *found == value) return *child;
  }
  return TNode::Empty();
}

template <typename TNode>
const TNode& Descendant(const TNode& node, std::initializer_list<std::string_view> path) {
  const TNode* at = &node;
  for (std::string_view name : path) at = &ChildByName(*at, name);
  return *at;
}

template <typename TNode>
auto FindAttribute(const TNode& node, std::string_view name)
    -> const std::remove_cvref_t<decltype(node.Attributes.front().Value)>* {
  for (const auto& attribute : node.Attributes)
    if (SameName(attribute.Name, name)) return &attribute.Value;
  return nullptr;
}

}  // namespace xmllookup

// Reads a decimal integer (optional sign, digits only, fits 32 bits); nullopt otherwise.
std::optional<int32_t> ParseXmlInteger(StringView text);

struct TXmlParseOptions {
  // Element text loses its leading and trailing spaces unless xml:space says otherwise.
  bool TrimTexts = false;
  // Each text run becomes a child "content:qlx" of its own, in order with the elements.
  bool MixedContent = false;
  // The trimming rules of ODT text elements; xml:space is then an ordinary attribute.
  bool OdtMode = false;
  // Caps for hostile input: nesting depth, number of elements and attributes, and bytes of
  // text and attribute values together. Input beyond any cap is refused whole.
  size_t MaxDepth = 256;
  size_t MaxNodes = 2'000'000;
  size_t MaxTextUnits = 64u << 20;
  // The reader's number for an element name, asked once per distinct name of a parse and kept
  // in every element so named (TXmlNode::Kind), so that readers dispatch on a number instead of
  // comparing names node by node.
  uint16_t (*ClassifyName)(std::string_view name) = nullptr;
};

enum class TXmlParseStatus : uint8_t { Ok, NoElement, TooDeep, TooManyNodes, TooMuchText };

struct TXmlWriteOptions {
  // Every node starts on a new line.
  bool NewlinePerNode = false;
  // Texts beginning or ending with a space get xml:space="preserve".
  bool MarkPreservedSpaces = false;
};

// The tree as UTF-8 text after `header` (the caller's XML declaration and line end).
Bytes WriteXml(const TXml& root, std::string_view header, const TXmlWriteOptions& options = {});

}  // namespace qlx

// A parsed XML document held in one arena: the input it was read from, every node, the
// children and attribute lists and the decoded texts live in a few large blocks that the tree
// owns and frees at once. Element and attribute names are slices of the input; reading a
// package part of millions of nodes allocates no node on its own and frees nothing node by
// node. The nodes answer the same lookups as the built nodes of Xml.h.
#pragma once

#include "foundation/packages/HeapBlock.h"
#include "foundation/packages/Xml.h"

#include <functional>
#include <memory>
#include <span>
#include <string_view>

namespace qlx {

struct TXmlAttr {
  std::string_view Name;  // with its prefix as written ("w:val")
  StringView Value;
};

class TXmlNode {
 public:
  std::string_view Name;  // with its prefix as written ("w:p"); compared byte for byte
  StringView Text;        // the character data directly inside the element
  std::span<TXmlAttr> Attributes;
  std::span<TXmlNode* const> Children;
  bool PreserveSpace = false;  // the nearest xml:space says so
  uint16_t Kind = 0;           // the parse's ClassifyName of the name; 0 without one

  bool IsEmpty() const { return this == &Empty(); }
  // The shared node lookups return when they find nothing; it has no name, text or children.
  static const TXmlNode& Empty();

  const TXmlNode& ChildByName(std::string_view name) const;
  const TXmlNode& ChildByEitherName(std::string_view first, std::string_view second) const;
  const TXmlNode& ChildWithAttribute(std::string_view name, std::string_view attribute, StringView value) const;
  // A path of child names, each step by ChildByName.
  const TXmlNode& Descendant(std::initializer_list<std::string_view> path) const;

  const StringView* FindAttribute(std::string_view name) const;
  std::optional<String> Attribute(std::string_view name) const;
  // The attribute "w:" + local name.
  std::optional<String> WAttribute(std::string_view localName) const;
  // The attribute's value as UTF-8; empty when absent.
  Bytes AttributeBytes(std::string_view name) const;
  // Whether the attribute is there with the ASCII text `value`: a keyword compared in place,
  // without converting the value.
  bool AttributeIs(std::string_view name, std::string_view value) const;
  // The text read as a decimal integer, or `fallback` when it is not one.
  int32_t TextAsInteger(int32_t fallback) const;
};

class TXmlTree;

// Whether `text` holds exactly the ASCII characters of `ascii`.
inline bool IsAsciiText(StringView text, std::string_view ascii) {
  if (text.size() != ascii.size()) return false;
  for (size_t i = 0; i < text.size(); ++i)
    if (text[i] != static_cast<unsigned char>(ascii[i])) return false;
  return true;
}

// A parsed document, handled as a pointer to its root node; empty when nothing was parsed.
class TXmlTreePtr {
 public:
  TXmlTreePtr();
  TXmlTreePtr(std::nullptr_t) : TXmlTreePtr() {}
  TXmlTreePtr(std::unique_ptr<TXmlTree> tree, TXmlNode* root);
  TXmlTreePtr(TXmlTreePtr&&) noexcept;
  TXmlTreePtr& operator=(TXmlTreePtr&&) noexcept;
  ~TXmlTreePtr();

  explicit operator bool() const { return Tree != nullptr; }
  TXmlNode& operator*() const { return *Root; }
  TXmlNode* operator->() const { return Root; }
  friend bool operator==(const TXmlTreePtr& tree, std::nullptr_t) { return !tree.Tree; }

  // A copy of a name in the tree's own storage, for readers that rename nodes.
  std::string_view Keep(std::string_view name) const;

 private:
  std::unique_ptr<TXmlTree> Tree;
  TXmlNode* Root = nullptr;
};

// Asks the memory system to bring in what the parse made of `node`: its nodes, lists and texts
// lie in the tree's storage between `node` and `next`, the element parsed right after all of
// `node`'s content (nullptr when there is none; a bounded stretch is asked for then, and when
// the two lie apart). A reader walking siblings asks for the next one while it reads the one
// before, so that a large part's tree, built long before, is read from the cache rather than
// from memory. Only a hint: nothing is read and no address is checked.
void PrefetchXmlSubtree(const TXmlNode* node, const TXmlNode* next);

// Reads an XML document element by element, parsing it exactly as ParseXml does (the same
// nodes, texts and caps) without keeping it whole: a reader walks the root's children one at a
// time, enters those whose children it wants one at a time too, and has each of the others
// parsed whole. A child handed out lives until the next call of NextStartTag; memory holds the
// elements entered and one child, however long the input. The texts of the elements entered
// are counted against the caps but not kept.
//
// The input is either read in place (it must outlive the stream) or pulled from a source a
// window at a time. A stream read through a window sees only what ReadThrough last let in:
// its reader knows from a first pass over the whole input (Offset after each child) how far
// each next step reads, and lets in exactly that much before it.
class TXmlStream {
 public:
  explicit TXmlStream(std::string_view input, const TXmlParseOptions& options = {});
  // A stream whose input comes from `source`, which fills up to the room it is given and
  // answers how much it wrote (0 at the end).
  TXmlStream(std::function<size_t(char*, size_t)> source, const TXmlParseOptions& options = {});
  ~TXmlStream();
  TXmlStream(const TXmlStream&) = delete;
  TXmlStream& operator=(const TXmlStream&) = delete;

  // The first element, its start tag read (name, attributes) and entered; nullptr when the
  // input holds none or a cap refused it.
  const TXmlNode* OpenRoot();
  // The next child of the innermost element entered, its start tag read: it is then entered
  // (Enter), read whole (FinishChild), or left, and read and dropped by the next call. nullptr
  // once the innermost element ends (the one around it is then the innermost), at the end of
  // the input, or when a cap is reached (Status says which).
  const TXmlNode* NextStartTag();
  // The child NextStartTag gave, with all its content.
  const TXmlNode& FinishChild();
  // Enters the child NextStartTag gave: the next calls walk its children. False, and nothing
  // entered, when it has none (an empty element).
  bool Enter();
  // Where the child NextStartTag gave starts in the input (its '<').
  size_t ChildOffset() const;
  // Where the parse stands in the input.
  size_t Offset() const;
  // A stream with a source: the window lets in the input up to `end` and no further, and no
  // longer holds what the parse has passed (nothing handed out before may be used after).
  void ReadThrough(size_t end);
  // From here on the children handed out are parsed only as far as the parse's result and
  // caps need: they have their names, but no attributes, texts or children. For a first pass
  // that checks a document and finds where its elements end, at a fraction of the cost. The
  // texts are then not decoded and so not counted: an input that could hold more text than
  // the cap (one longer than MaxTextUnits bytes) is parsed in full all the same, as is one
  // read through a window.
  void Skim();
  // Ok, or the cap that stopped the parse.
  TXmlParseStatus Status() const;

 private:
  struct TState;
  std::unique_ptr<TState> State;
};

struct TXmlParseResult {
  TXmlParseStatus Status = TXmlParseStatus::NoElement;
  TXmlTreePtr Root;  // set only when Status is Ok
};

// Parses UTF-8 input: the first element is the root, everything after its end is ignored.
// Malformed markup yields whatever tree the rules make of it (unclosed elements end at the end
// of the input, end tags are not compared with their start tags). The tree keeps the input:
// handing it over saves the copy.
TXmlParseResult ParseXml(Bytes&& input, const TXmlParseOptions& options = {});
// The same over a block of `size` bytes the tree takes over.
TXmlParseResult ParseXml(THeapBlock input, size_t size, const TXmlParseOptions& options = {});
TXmlParseResult ParseXml(std::string_view input, const TXmlParseOptions& options = {});
inline TXmlParseResult ParseXml(const char* input, const TXmlParseOptions& options = {}) {
  return ParseXml(std::string_view(input), options);
}

}  // namespace qlx

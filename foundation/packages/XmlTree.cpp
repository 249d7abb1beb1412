#include "foundation/packages/XmlTree.h"

#include "platform/Unicode.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cstring>
#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace qlx {

namespace {

constexpr std::string_view kMixedContentName = "content:qlx";
constexpr std::string_view kOwnCommentPrefix = "qlx:";

// Blocks the arena hands out memory from; a request larger than a quarter block gets a block
// of its own, so large texts never waste the rest of a shared one.
constexpr size_t kArenaBlockBytes = size_t{256} << 10;
constexpr size_t kStreamArenaBlockBytes = size_t{64} << 10;
// A small document's tree takes about twice its input: its blocks are sized to that, so that
// a reader holding many small parts (settings, styles, relationships) for a whole read does
// not hold a large, mostly empty block for each.
constexpr size_t kSmallestArenaBlockBytes = size_t{4} << 10;

size_t ArenaBlockBytesFor(size_t inputBytes) {
  if (inputBytes >= kArenaBlockBytes / 2) return kArenaBlockBytes;
  return std::max(kSmallestArenaBlockBytes, std::bit_ceil(inputBytes * 2));
}

}  // namespace

// The tree: the input it keeps and the arena of everything parsed from it. Every object in
// the arena is trivially destructible, so freeing the tree frees the blocks and nothing else.
class TXmlTree {
 public:
  // The size of the blocks allocations share: a stream, which holds one element at a time,
  // makes do with smaller ones than a whole tree.
  size_t BlockBytes = kArenaBlockBytes;

  // The input, held in one of two ways: a string handed over, or a block of its own.
  Bytes InputString;
  THeapBlock InputBlock;
  std::string_view Input;

  template <typename T>
  T* Make(size_t count) {
    static_assert(std::is_trivially_destructible_v<T>);
    return static_cast<T*>(Allocate(count * sizeof(T), alignof(T)));
  }
  TXmlNode* NewNode() { return new (Make<TXmlNode>(1)) TXmlNode(); }

  // Gives back the end of the last allocation (a text decoded into room reserved for it).
  void GiveBack(const void* end, size_t bytes) {
    if (static_cast<const std::byte*>(end) == Next) Next -= bytes;
  }

  // Where the arena stands: everything allocated after a mark is given back at once by
  // rolling back to it. Whole blocks given back are kept for reuse, so that a reader that
  // rolls back after every element does not ask the system for a block each time.
  struct TMark {
    size_t Blocks = 0;
    std::byte* Next = nullptr;
    std::byte* End = nullptr;
  };
  TMark Mark() const { return {Blocks.size(), Next, End}; }
  void Rollback(const TMark& mark) {
    while (Blocks.size() > mark.Blocks) {
      if (Blocks.back().Shared && !Spare) Spare = std::move(Blocks.back().Data);
      Blocks.pop_back();
    }
    Next = mark.Next;
    End = mark.End;
  }

  std::string_view Keep(std::string_view text) {
    char* copy = Make<char>(text.size());
    if (!text.empty()) std::memcpy(copy, text.data(), text.size());
    return {copy, text.size()};
  }

 private:
  // The common case, room in the current block, stays inline in the parser's loops.
  void* Allocate(size_t bytes, size_t align) {
    bytes += bytes == 0 ? 1 : 0;  // every allocation has an address of its own
    const uintptr_t aligned = (reinterpret_cast<uintptr_t>(Next) + align - 1) & ~(uintptr_t(align) - 1);
    if (Next && aligned + bytes <= reinterpret_cast<uintptr_t>(End)) [[likely]] {
      Next = reinterpret_cast<std::byte*>(aligned + bytes);
      return reinterpret_cast<void*>(aligned);
    }
    return AllocateInNewBlock(bytes, align);
  }

  [[gnu::noinline]] void* AllocateInNewBlock(size_t bytes, size_t align) {
    if (bytes > BlockBytes / 4) {
      Blocks.push_back({std::make_unique_for_overwrite<std::byte[]>(bytes + align), false});
      const auto start = reinterpret_cast<uintptr_t>(Blocks.back().Data.get());
      return reinterpret_cast<void*>((start + align - 1) & ~(uintptr_t(align) - 1));
    }
    Blocks.push_back({Spare ? std::move(Spare) : std::make_unique_for_overwrite<std::byte[]>(BlockBytes),
                      true});
    Next = Blocks.back().Data.get();
    End = Next + BlockBytes;
    const uintptr_t aligned = (reinterpret_cast<uintptr_t>(Next) + align - 1) & ~(uintptr_t(align) - 1);
    Next = reinterpret_cast<std::byte*>(aligned + bytes);
    return reinterpret_cast<void*>(aligned);
  }

  struct TBlock {
    std::unique_ptr<std::byte[]> Data;
    bool Shared = false;  // a block of BlockBytes that many allocations share
  };
  std::vector<TBlock> Blocks;
  std::unique_ptr<std::byte[]> Spare;
  std::byte* Next = nullptr;
  std::byte* End = nullptr;
};

TXmlTreePtr::TXmlTreePtr() = default;
TXmlTreePtr::TXmlTreePtr(std::unique_ptr<TXmlTree> tree, TXmlNode* root) : Tree(std::move(tree)), Root(root) {}
TXmlTreePtr::TXmlTreePtr(TXmlTreePtr&& other) noexcept : Tree(std::move(other.Tree)), Root(other.Root) {
  other.Root = nullptr;
}
TXmlTreePtr& TXmlTreePtr::operator=(TXmlTreePtr&& other) noexcept {
  Tree = std::move(other.Tree);
  Root = other.Root;
  other.Root = nullptr;
  return *this;
}
TXmlTreePtr::~TXmlTreePtr() = default;

std::string_view TXmlTreePtr::Keep(std::string_view name) const { return Tree->Keep(name); }

namespace {

// Byte classes the scanning loops test with one look-up each: what ends an element name, what
// ends an attribute name, plain text (printable ASCII but the ampersand), which is widened
// without decoding, white space, and what lies between an attribute's name and its value.
enum : uint8_t {
  kEndsElementName = 1,
  kEndsAttributeName = 2,
  kPlainTextByte = 4,
  kXmlSpace = 8,
  kBeforeAttributeValue = 16
};
constexpr std::array<uint8_t, 256> kXmlByteClasses = [] {
  std::array<uint8_t, 256> classes{};
  for (const char c : {'\0', ' ', '\t', '\n', '\r', '/', '>'})
    classes[static_cast<unsigned char>(c)] |= kEndsElementName | kEndsAttributeName;
  classes['='] |= kEndsAttributeName | kBeforeAttributeValue;
  for (const char c : {' ', '\t', '\n', '\r'}) classes[static_cast<unsigned char>(c)] |= kXmlSpace | kBeforeAttributeValue;
  for (int c = 0x20; c < 0x80; ++c)
    if (c != '&') classes[static_cast<size_t>(c)] |= kPlainTextByte;
  return classes;
}();

uint8_t XmlByteClass(char c) { return kXmlByteClasses[static_cast<unsigned char>(c)]; }


// Appends a code point as UTF-16 at `out`, returning the position after it.
char16_t* PutCodePoint(char16_t* out, uint32_t code) {
  if (code < 0x10000) {
    *out++ = static_cast<char16_t>(code);
  } else {
    code -= 0x10000;
    *out++ = static_cast<char16_t>(0xD800 + (code >> 10));
    *out++ = static_cast<char16_t>(0xDC00 + (code & 0x3FF));
  }
  return out;
}

// A character reference's value, when it names a character text may hold: controls (line
// breaks, tabs) and surrogate halves are dropped.
std::optional<uint32_t> XmlReferenceValue(std::string_view body) {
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

bool IsUtf8Continuation(unsigned char c) { return (c & 0xC0) == 0x80; }

template <typename T>
T LoadBytes(const char* at) {
  T value;
  std::memcpy(&value, at, sizeof value);
  return value;
}

// The hash of element names, taken a word at a time from every byte of the name: a byte by
// byte hash waits on a multiplication per byte, and every element's name is hashed. Loads
// stay inside the name.
uint32_t XmlNameHash(std::string_view name) {
  constexpr uint64_t kMix = 0x9E3779B97F4A7C15ull;
  const size_t n = name.size();
  const char* const p = name.data();
  uint64_t h = n * kMix;
  if (n >= 8) {
    for (size_t i = 0; i + 8 < n; i += 8) h = (h ^ LoadBytes<uint64_t>(p + i)) * kMix;
    h = (h ^ LoadBytes<uint64_t>(p + n - 8)) * kMix;
  } else if (n >= 4) {
    h = (h ^ (uint64_t{LoadBytes<uint32_t>(p)} << 32 | LoadBytes<uint32_t>(p + n - 4))) * kMix;
  } else {
    uint64_t bytes = 0;
    for (size_t i = 0; i < n; ++i) bytes = bytes << 8 | static_cast<unsigned char>(p[i]);
    h = (h ^ bytes) * kMix;
  }
  return static_cast<uint32_t>(h >> 32);
}

// Whether two names hold the same bytes, compared a word at a time: every element's name is
// compared with the one its classification was kept under, and names are a few bytes long.
// Every load stays inside both names.
bool SameNameBytes(std::string_view a, std::string_view b) {
  const size_t n = a.size();
  if (n != b.size()) return false;
  const char* const p = a.data();
  const char* const q = b.data();
  if (n >= 8) {
    for (size_t i = 0; i + 8 <= n; i += 8)
      if (LoadBytes<uint64_t>(p + i) != LoadBytes<uint64_t>(q + i)) return false;
    return LoadBytes<uint64_t>(p + n - 8) == LoadBytes<uint64_t>(q + n - 8);
  }
  if (n >= 4)
    return LoadBytes<uint32_t>(p) == LoadBytes<uint32_t>(q) && LoadBytes<uint32_t>(p + n - 4) == LoadBytes<uint32_t>(q + n - 4);
  for (size_t i = 0; i < n; ++i)
    if (p[i] != q[i]) return false;
  return true;
}

// Copies an element's children or attributes into the arena. Most elements have one to four:
// copied item by item, they cost less than a call of the library's copy.
template <typename T>
void CopyXmlItems(const T* from, size_t count, T* to) {
  if (count > 4) {
    std::memcpy(to, from, count * sizeof(T));
    return;
  }
  for (size_t i = 0; i < count; ++i) to[i] = from[i];
}

}  // namespace

// The parser has a name of its own rather than none: the stream's state holds one, and a
// class with a name outside this file may not hold a member of a nameless one.
namespace xmlarena {

class TArenaParser {
 public:
  TArenaParser(TXmlTree& tree, const TXmlParseOptions& options)
      : Tree(tree), In(tree.Input), Opt(options) {
    // The input ends at its end or at its first zero byte.
    if (const size_t zero = In.find('\0'); zero != std::string_view::npos) In = In.substr(0, zero);
  }

  TXmlNode* Run(TXmlParseStatus& status) {
    TXmlNode* root = nullptr;
    while (Pos < In.size() && Status == TXmlParseStatus::Ok) {
      root = ParseStep(nullptr, 0);
      if (root) break;
    }
    status = Status != TXmlParseStatus::Ok ? Status : root ? TXmlParseStatus::Ok : TXmlParseStatus::NoElement;
    return status == TXmlParseStatus::Ok ? root : nullptr;
  }

 private:
  bool AtEnd() const { return Pos >= In.size(); }
  // The scanning loops keep the position in a local: a byte read through the input could, as
  // far as the compiler knows, be the member itself, which would then be stored every step.
  void SkipSpaces() {
    size_t at = Pos;
    while (at < In.size() && (XmlByteClass(In[at]) & kXmlSpace) != 0) ++at;
    Pos = at;
  }
  void SkipPast(char c) {
    // Most often the byte is the very next one (a tag right after the one before).
    if (Pos < In.size() && In[Pos] == c) {
      ++Pos;
      return;
    }
    const size_t found = In.find(c, Pos);
    Pos = found == std::string_view::npos ? In.size() : found + 1;
  }
  bool CountNode() {
    if (++Nodes > Opt.MaxNodes) Status = TXmlParseStatus::TooManyNodes;
    return Status == TXmlParseStatus::Ok;
  }

  std::string_view ReadName(bool attribute) {
    const size_t start = Pos;
    const uint8_t stops = attribute ? kEndsAttributeName : kEndsElementName;
    size_t at = start;
    while (at < In.size() && (XmlByteClass(In[at]) & stops) == 0) ++at;
    Pos = at;
    return In.substr(start, at - start);
  }

  // An element's name with the hash its classification is found by.
  std::string_view ReadElementName(uint32_t& hash) {
    const std::string_view name = ReadName(false);
    hash = XmlNameHash(name);
    return name;
  }

  // Text up to `terminator` (not consumed), as ReadText reads it. Most attribute values are a
  // few plain ASCII bytes ("24", "single", "Heading1"): those are widened straight into the
  // arena from one look over them, without first searching for their end; anything else, and
  // anything longer, is decoded by ReadText. (Element texts are often long, and for them the
  // search is the cheaper first look.)
  StringView ReadShortText(char terminator) {
    constexpr size_t kShortTextBytes = 64;
    const size_t limit = std::min(In.size(), Pos + kShortTextBytes);
    size_t end = Pos;
    while (end < limit && In[end] != terminator && (XmlByteClass(In[end]) & kPlainTextByte) != 0) ++end;
    if (end == limit || In[end] != terminator) return ReadText(terminator, {});
    const size_t count = end - Pos;
    char16_t* const start = Tree.Make<char16_t>(count);
    for (size_t i = 0; i < count; ++i) start[i] = static_cast<char16_t>(In[Pos + i]);
    Pos = end;
    TextUnits += count;
    if (TextUnits > Opt.MaxTextUnits) Status = TXmlParseStatus::TooMuchText;
    return {start, count};
  }

  // Passes over text up to `terminator` (not consumed) as ReadText reads it, without decoding it.
  StringView SkipText(char terminator) {
    const size_t found = In.find(terminator, Pos);
    Pos = found == std::string_view::npos ? In.size() : found;
    return {};
  }

  // Text up to `terminator` (not consumed), decoded into the arena; appended to `before`
  // when that is not empty (text split by child elements).
  StringView ReadText(char terminator, StringView before) {
    const size_t found = In.find(terminator, Pos);
    const size_t end = found == std::string_view::npos ? In.size() : found;
    // Decoded text never has more units than its bytes.
    const size_t room = before.size() + (end - Pos);
    char16_t* const start = Tree.Make<char16_t>(room);
    if (!before.empty()) std::memcpy(start, before.data(), before.size() * sizeof(char16_t));
    char16_t* out = start + before.size();
    while (Pos < end) {
      const auto c = static_cast<unsigned char>(In[Pos]);
      if (c == '&') {
        const size_t semicolon = In.find(';', Pos);
        if (semicolon == std::string_view::npos || semicolon > end) {
          ++Pos;  // an ampersand without its ';' before the text ends stands for nothing
          continue;
        }
        if (auto value = XmlReferenceValue(In.substr(Pos + 1, semicolon - Pos - 1))) out = PutCodePoint(out, *value);
        Pos = semicolon + 1;
      } else if (c < 0x20) {
        if (c == '\t') *out++ = u'\t';  // other controls, CR and LF included, never reach a text
        ++Pos;
      } else if (c < 0x80) {
        // A run of plain ASCII, the bulk of most documents' text, is widened at once.
        size_t at = Pos;
        do {
          *out++ = static_cast<char16_t>(In[at++]);
        } while (at < end && (XmlByteClass(In[at]) & kPlainTextByte) != 0);
        Pos = at;
      } else {
        out = ReadUtf8Sequence(out, c, end);
      }
    }
    const size_t used = size_t(out - start);
    Tree.GiveBack(start + room, (room - used) * sizeof(char16_t));
    TextUnits += used - before.size();
    if (TextUnits > Opt.MaxTextUnits) Status = TXmlParseStatus::TooMuchText;
    return {start, used};
  }

  // One multi-byte UTF-8 character; a broken sequence is dropped byte by byte.
  char16_t* ReadUtf8Sequence(char16_t* out, unsigned char lead, size_t end) {
    const size_t length = lead >= 0xF0 && lead <= 0xF4 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 && lead < 0xE0 ? 2 : 0;
    if (length == 0 || Pos + length > end) {
      ++Pos;
      return out;
    }
    uint32_t code = lead & (0xFF >> (length + 1));
    for (size_t k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(In[Pos + k]);
      if (!IsUtf8Continuation(next)) {
        ++Pos;
        return out;
      }
      code = code << 6 | (next & 0x3F);
    }
    Pos += length;
    const uint32_t minimum = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
    if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return out;
    return PutCodePoint(out, code);
  }

  static StringView TrimmedSpaces(StringView text) {
    while (!text.empty() && text.back() == u' ') text.remove_suffix(1);
    while (!text.empty() && text.front() == u' ') text.remove_prefix(1);
    return text;
  }

  static bool OdtKeepsSpaces(std::string_view name) {
    if (name == "text:a" || name == "text:h" || name == "text:p" || name == "text:span") return true;
    if (name == "text:bookmark" || name.starts_with("text:bookmark-e") || name.starts_with("text:bookmark-s"))
      return true;
    if (name.size() >= 14 && name.starts_with("text:ref-poin")) return true;
    return name.size() == 11 && (name.starts_with("numb") || name.substr(4, 4) == "er:t");
  }

  bool TrimsText(const TXmlNode& node) const {
    if (Opt.OdtMode) return !OdtKeepsSpaces(node.Name);
    return Opt.TrimTexts && !node.PreserveSpace;
  }

  // After "<": an element (returned), or a comment or other markup (handled, nullptr). A
  // comment of the program's own becomes a child pushed on the child stack.
  TXmlNode* ParseStep(TXmlNode* parent, size_t depth) {
    bool content = false;
    TXmlNode* node = ParseStartTag(parent, depth, content);
    if (node && content) ReadContent(*node, depth);
    return node;
  }

 public:
  // ---- the stream's steps (TXmlStream): the same parse, handed out element by element ----

  // The next child of the innermost open element, its start tag read; nullptr at that
  // element's end, at the end of the input or once a cap is reached. The content of the child
  // handed out before, unless entered, is read (and dropped) first, and what it took in the
  // arena is given back.
  TXmlNode* NextStartTag() {
    FinishPending();
    if (Open.empty()) return nullptr;
    Tree.Rollback(Open.back().Mark);
    const TOpenElement open = Open.back();
    while (!AtEnd() && Status == TXmlParseStatus::Ok) {
      if (In[Pos] == '<') {
        if (Pos + 1 < In.size() && In[Pos + 1] == '/') {
          SkipPast('>');
          break;
        }
        const size_t start = Pos;
        const size_t kept = Children.size();
        bool content = false;
        TXmlNode* child = ParseStartTag(open.Node, open.Depth + 1, content);
        if (!child && Children.size() > kept) {  // the program's own comment, a child with no content
          child = Children.back();
          Children.resize(kept);
        }
        if (child) {
          Pending = child;
          PendingContent = content;
          PendingDepth = open.Depth + 1;
          PendingStart = start;
          return child;
        }
        continue;
      }
      // The open element's own text is counted as the whole parse counts it, and dropped.
      if (Opt.MixedContent && !CountNode()) break;
      ReadText('<', {});
    }
    Open.pop_back();
    return nullptr;
  }

  // The rest of the child NextStartTag gave: its attributes, children and text.
  TXmlNode& FinishChild() {
    FinishPending();
    return *Pending;
  }

  // The child NextStartTag gave becomes the innermost open element.
  // False when the child has no content to walk (an empty element).
  bool EnterChild() {
    if (!Pending || !PendingContent) return false;
    KeepNames(*Pending);
    Open.push_back({Pending, PendingDepth, Tree.Mark()});
    PendingContent = false;
    return true;
  }

  // The first element of the input, its start tag read and entered.
  TXmlNode* OpenRoot() {
    TXmlNode* root = nullptr;
    bool content = false;
    while (Pos < In.size() && Status == TXmlParseStatus::Ok && !root) root = ParseStartTag(nullptr, 0, content);
    if (!root || Status != TXmlParseStatus::Ok) return nullptr;
    KeepNames(*root);
    if (content) Open.push_back({root, 0, Tree.Mark()});
    return root;
  }

  TXmlParseStatus CurrentStatus() const { return Status; }
  size_t PendingOffset() const { return PendingStart; }
  size_t Position() const { return Pos; }

  // A first pass that only checks the parse: see TXmlStream::Skim.
  void Skim() {
    if (In.size() <= Opt.MaxTextUnits) Skimming = true;
  }

  // A stream that reads its input a window at a time: names are copied out of the input
  // wherever they outlive a window (the elements entered, the classifier's table).
  void KeepNamesOutOfInput() { CopyNames = true; }
  // The window now holds the input from where the old one began `dropped` bytes later.
  void MoveWindow(std::string_view in, size_t dropped) {
    In = in;
    Pos -= std::min(Pos, dropped);
    PendingStart -= std::min(PendingStart, dropped);
  }

 private:
  struct TOpenElement {
    TXmlNode* Node = nullptr;
    size_t Depth = 0;
    TXmlTree::TMark Mark;
  };

  void KeepNames(TXmlNode& node) {
    if (!CopyNames) return;
    node.Name = Tree.Keep(node.Name);
    for (TXmlAttr& attribute : node.Attributes) attribute.Name = Tree.Keep(attribute.Name);
  }

  void FinishPending() {
    if (!Pending || !PendingContent) return;
    PendingContent = false;
    ReadContent(*Pending, PendingDepth);
  }

  // After "<": an element with its attributes read (returned; `content` says whether content
  // and an end tag follow), or a comment or other markup (handled, nullptr). A comment of the
  // program's own becomes a child pushed on the child stack.
  TXmlNode* ParseStartTag(TXmlNode* parent, size_t depth, bool& content) {
    content = false;
    SkipPast('<');
    if (AtEnd()) return nullptr;
    uint32_t nameHash = 0;
    const std::string_view name = ReadElementName(nameHash);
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
    TXmlNode* node = Tree.NewNode();
    node->Name = name;
    node->Kind = Classify(name, nameHash);
    node->PreserveSpace = parent ? parent->PreserveSpace : false;
    content = ReadAttributes(*node);
    return node;
  }

  // False when the tag closes itself.
  bool ReadAttributes(TXmlNode& node) {
    const size_t first = Attributes.size();
    bool content = false;
    for (;;) {
      SkipSpaces();
      if (AtEnd() || Status != TXmlParseStatus::Ok) break;
      if (In[Pos] == '/') {
        SkipPast('>');
        break;
      }
      if (In[Pos] == '>') {
        ++Pos;
        content = true;
        break;
      }
      const std::string_view attrName = ReadName(true);
      size_t at = Pos;
      while (at < In.size() && (XmlByteClass(In[at]) & kBeforeAttributeValue) != 0) ++at;
      Pos = at;
      if (AtEnd() || In[Pos] != '"') {
        // Single-quoted and unquoted values are not recognised; the tag must still move on.
        if (attrName.empty() && !AtEnd() && In[Pos] != '/' && In[Pos] != '>') ++Pos;
        continue;
      }
      ++Pos;
      const StringView value = Skimming ? SkipText('"') : ReadShortText('"');
      if (!AtEnd()) ++Pos;
      if (attrName.empty() || !CountNode() || Skimming) continue;
      if (!Opt.OdtMode && attrName == "xml:space") node.PreserveSpace = value != u"default";
      Attributes.push_back({attrName, value});
    }
    if (const size_t count = Attributes.size() - first) {
      TXmlAttr* kept = Tree.Make<TXmlAttr>(count);
      CopyXmlItems(Attributes.data() + first, count, kept);
      node.Attributes = {kept, count};
      Attributes.resize(first);
    }
    return content;
  }

  void ReadContent(TXmlNode& node, size_t depth) {
    if (Skimming) {
      SkimContent(node, depth);
      return;
    }
    const size_t first = Children.size();
    while (!AtEnd() && Status == TXmlParseStatus::Ok) {
      if (In[Pos] == '<') {
        if (Pos + 1 < In.size() && In[Pos + 1] == '/') {
          SkipPast('>');
          break;
        }
        if (TXmlNode* child = ParseStep(&node, depth + 1)) Children.push_back(child);
        continue;
      }
      if (Skimming) {
        if (Opt.MixedContent && !CountNode()) break;
        SkipText('<');
        continue;
      }
      if (Opt.MixedContent) {
        if (!CountNode()) break;
        TXmlNode* run = Tree.NewNode();
        run->Name = kMixedContentName;
        run->Kind = MixedContentKind();
        run->Text = ReadText('<', {});
        if (TrimsText(node)) run->Text = TrimmedSpaces(run->Text);
        Children.push_back(run);
      } else {
        const size_t from = node.Text.size();
        const StringView text = ReadText('<', node.Text);
        // Only the run just read is trimmed; what came before it stays as it was.
        const StringView added = TrimsText(node) ? TrimmedSpaces(text.substr(from)) : text.substr(from);
        if (from == 0) {
          node.Text = added;
        } else if (added.data() != text.data() + from) {
          char16_t* joined = const_cast<char16_t*>(text.data());
          std::memmove(joined + from, added.data(), added.size() * sizeof(char16_t));
          node.Text = {joined, from + added.size()};
        } else {
          node.Text = {text.data(), from + added.size()};
        }
      }
    }
    if (Skimming) Children.resize(first);
    if (const size_t count = Children.size() - first) {
      TXmlNode** kept = Tree.Make<TXmlNode*>(count);
      CopyXmlItems(Children.data() + first, count, kept);
      node.Children = {kept, count};
      Children.resize(first);
    }
  }

  // The content of `node` as ReadContent parses it while skimming, in one flat loop: the
  // elements inside are counted, checked against the depth cap and passed over, and nothing is
  // made of them (no node, no name classified), so that a first pass over a large part costs
  // little more than finding its tags. `open` counts the elements entered inside `node`.
  void SkimContent(TXmlNode& node, size_t depth) {
    const size_t first = Children.size();
    size_t open = 0;
    while (!AtEnd() && Status == TXmlParseStatus::Ok) {
      if (In[Pos] != '<') {
        if (Opt.MixedContent && !CountNode()) break;
        SkipText('<');
        continue;
      }
      if (Pos + 1 < In.size() && In[Pos + 1] == '/') {
        Pos = SkimPast('>', Pos + 2);
        if (open == 0) break;
        --open;
        continue;
      }
      ++Pos;
      if (AtEnd()) break;
      const std::string_view name = ReadName(false);
      if (name == "!--") {
        ReadComment(&node);  // the program's own comments count as nodes
        continue;
      }
      if (name.empty() || name[0] == '!' || name[0] == '?') {
        SkipMarkup();
        continue;
      }
      if (depth + 1 + open >= Opt.MaxDepth) {
        Status = TXmlParseStatus::TooDeep;
        break;
      }
      if (!CountNode()) break;
      if (SkimAttributes()) ++open;
    }
    Children.resize(first);
  }

  // Where the first `c` at or after `at` ends, or the input's end; for the short stretches a
  // skim passes over (an end tag's name, an attribute's value) a look byte by byte costs less
  // than a call of the library's search.
  size_t SkimPast(char c, size_t at) const {
    const char* const data = In.data();
    const size_t size = In.size();
    while (at < size && data[at] != c) ++at;
    return at < size ? at + 1 : size;
  }

  // A start tag's attributes as ReadAttributes parses them while skimming, step for step:
  // each named one with a value is counted, none is kept. False when the tag closes itself.
  bool SkimAttributes() {
    const char* const data = In.data();
    const size_t size = In.size();
    size_t at = Pos;
    bool content = false;
    for (;;) {
      while (at < size && (XmlByteClass(data[at]) & kXmlSpace) != 0) ++at;
      if (at >= size || Status != TXmlParseStatus::Ok) break;
      if (data[at] == '/') {
        at = SkimPast('>', at);
        break;
      }
      if (data[at] == '>') {
        ++at;
        content = true;
        break;
      }
      const size_t nameStart = at;
      while (at < size && (XmlByteClass(data[at]) & kEndsAttributeName) == 0) ++at;
      const bool named = at > nameStart;
      while (at < size && (XmlByteClass(data[at]) & kBeforeAttributeValue) != 0) ++at;
      if (at >= size || data[at] != '"') {
        // Single-quoted and unquoted values are not recognised; the tag must still move on.
        if (!named && at < size && data[at] != '/' && data[at] != '>') ++at;
        continue;
      }
      at = SkimPast('"', at + 1);
      if (named) CountNode();
    }
    Pos = at;
    return content;
  }

  // "<!--" read; the program's own "qlx:name=value" comments become child nodes.
  void ReadComment(TXmlNode* parent) {
    const size_t start = Pos;
    const size_t close = In.find("-->", Pos);
    const size_t end = close == std::string_view::npos ? In.size() : close;
    Pos = close == std::string_view::npos ? In.size() : close + 3;
    std::string_view body = In.substr(start, end - start);
    if (!parent || body.size() < 2 || body.substr(1, kOwnCommentPrefix.size()) != kOwnCommentPrefix) return;
    body = body.substr(1, body.size() - 2);
    const size_t equals = body.find('=');
    if (equals == std::string_view::npos || !CountNode()) return;
    TXmlNode* node = Tree.NewNode();
    node->Name = body.substr(0, equals);
    node->Kind = Classify(node->Name);
    const String text = platform::Utf8ToUtf16(body.substr(equals + 1));
    char16_t* kept = Tree.Make<char16_t>(text.size());
    std::copy(text.begin(), text.end(), kept);
    node->Text = {kept, text.size()};
    Children.push_back(node);
  }

  uint16_t Classify(std::string_view name) {
    const uint32_t hash = XmlNameHash(name);
    return Classify(name, hash);
  }

  uint16_t MixedContentKind() {
    if (!MixedContentKind_) MixedContentKind_ = Classify(kMixedContentName);
    return *MixedContentKind_;
  }

  // The classifier's number for a name, from a small table of the names seen so far: a part
  // has few distinct names and millions of elements.
  uint16_t Classify(std::string_view name, uint32_t hash) {
    if (!Opt.ClassifyName) return 0;
    for (size_t probe = 0; probe < kNameSlots; ++probe) {
      TNameSlot& slot = NameSlots[(hash + probe) & (kNameSlots - 1)];
      if (slot.Name.data() == nullptr) {
        if (CopyNames) {
          // Only short names are kept, so that hostile names cannot make the table large.
          if (name.size() > kKeptNameBytes) return Opt.ClassifyName(name);
          KeptNames.emplace_back(name);
          slot = {KeptNames.back(), hash, Opt.ClassifyName(name)};
          return slot.Kind;
        }
        slot = {name, hash, Opt.ClassifyName(name)};
        return slot.Kind;
      }
      if (slot.Hash == hash && SameNameBytes(slot.Name, name)) return slot.Kind;
    }
    return Opt.ClassifyName(name);  // a full table: hostile input with endless names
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

  TXmlTree& Tree;
  std::string_view In;
  const TXmlParseOptions& Opt;
  size_t Pos = 0;
  size_t Nodes = 0;
  size_t TextUnits = 0;
  TXmlParseStatus Status = TXmlParseStatus::Ok;
  // The children and attributes of the elements still open, in order: each element takes
  // its own off the end into the arena when it closes.
  std::vector<TXmlNode*> Children;
  std::vector<TXmlAttr> Attributes;
  struct TNameSlot {
    std::string_view Name;
    uint32_t Hash = 0;
    uint16_t Kind = 0;
  };
  static constexpr size_t kNameSlots = 1024;
  std::optional<uint16_t> MixedContentKind_;
  std::vector<TNameSlot> NameSlots = std::vector<TNameSlot>(Opt.ClassifyName ? kNameSlots : 0);
  // The stream's state: the elements entered and not yet ended, and the child handed out last.
  std::vector<TOpenElement> Open;
  TXmlNode* Pending = nullptr;
  bool PendingContent = false;
  size_t PendingDepth = 0;
  size_t PendingStart = 0;
  bool CopyNames = false;
  bool Skimming = false;
  static constexpr size_t kKeptNameBytes = 64;
  std::deque<std::string> KeptNames;
};

}  // namespace xmlarena

namespace {

using xmlarena::TArenaParser;

TXmlParseResult ParseXmlTree(std::unique_ptr<TXmlTree> tree, const TXmlParseOptions& options) {
  tree->BlockBytes = ArenaBlockBytesFor(tree->Input.size());
  TXmlParseResult result;
  TXmlNode* root = TArenaParser(*tree, options).Run(result.Status);
  if (root) result.Root = TXmlTreePtr(std::move(tree), root);
  return result;
}

}  // namespace

TXmlParseResult ParseXml(Bytes&& input, const TXmlParseOptions& options) {
  auto tree = std::make_unique<TXmlTree>();
  tree->InputString = std::move(input);
  tree->Input = tree->InputString;
  return ParseXmlTree(std::move(tree), options);
}

TXmlParseResult ParseXml(THeapBlock input, size_t size, const TXmlParseOptions& options) {
  auto tree = std::make_unique<TXmlTree>();
  tree->InputBlock = std::move(input);
  tree->Input = std::string_view(tree->InputBlock.get(), size);
  return ParseXmlTree(std::move(tree), options);
}

TXmlParseResult ParseXml(std::string_view input, const TXmlParseOptions& options) {
  return ParseXml(Bytes(input), options);
}

// ---- the stream ----

namespace {

TXmlTree StreamTreeOver(std::string_view input) {
  TXmlTree tree;
  tree.BlockBytes = kStreamArenaBlockBytes;
  tree.Input = input;
  return tree;
}

}  // namespace

struct TXmlStream::TState {
  TState(std::string_view input, const TXmlParseOptions& options)
      : Options(options), Tree(StreamTreeOver(input)), Parser(Tree, Options) {}
  TXmlParseOptions Options;
  TXmlTree Tree;
  xmlarena::TArenaParser Parser;
  // A stream read through a window: where the bytes come from, the window's bytes and where
  // they begin in the input.
  std::function<size_t(char*, size_t)> Source;
  std::unique_ptr<char[]> Window;
  size_t Capacity = 0, Filled = 0, Base = 0;
  bool SourceEnded = false;
};

namespace {

// The least a window of a stream holds, and the most it asks its source for at once.
constexpr size_t kXmlWindowBytes = size_t{64} << 10;
constexpr size_t kXmlSourceStep = size_t{16} << 10;

}  // namespace

TXmlStream::TXmlStream(std::string_view input, const TXmlParseOptions& options)
    : State(std::make_unique<TState>(input, options)) {}
TXmlStream::TXmlStream(std::function<size_t(char*, size_t)> source, const TXmlParseOptions& options)
    : State(std::make_unique<TState>(std::string_view(), options)) {
  State->Source = std::move(source);
  State->Parser.KeepNamesOutOfInput();
}

TXmlStream::~TXmlStream() = default;

void TXmlStream::ReadThrough(size_t end) {
  TState& s = *State;
  if (!s.Source) return;
  const size_t need = end > s.Base ? end - s.Base : 0;
  size_t dropped = 0;
  if (need > s.Capacity) {
    // What the parse has passed is given up first; the window grows only for what is left.
    dropped = std::min(s.Parser.Position(), s.Filled);
    const size_t kept = s.Filled - dropped;
    const size_t wanted = std::max(need - dropped, kXmlWindowBytes);
    if (wanted > s.Capacity) {
      const size_t capacity = std::max(wanted, s.Capacity * 2);
      auto window = std::make_unique_for_overwrite<char[]>(capacity);
      if (kept) std::memcpy(window.get(), s.Window.get() + dropped, kept);
      s.Window = std::move(window);
      s.Capacity = capacity;
    } else if (kept) {
      std::memmove(s.Window.get(), s.Window.get() + dropped, kept);
    }
    s.Filled = kept;
    s.Base += dropped;
  }
  const size_t target = end > s.Base ? end - s.Base : 0;
  while (s.Filled < target && !s.SourceEnded) {
    const size_t got = s.Source(s.Window.get() + s.Filled, std::min(s.Capacity - s.Filled, std::max(target - s.Filled, kXmlSourceStep)));
    if (got == 0) s.SourceEnded = true;
    s.Filled += got;
  }
  s.Parser.MoveWindow(std::string_view(s.Window.get(), std::min(s.Filled, target)), dropped);
}

void TXmlStream::Skim() {
  if (!State->Source) State->Parser.Skim();
}

size_t TXmlStream::Offset() const { return State->Base + State->Parser.Position(); }

const TXmlNode* TXmlStream::OpenRoot() { return State->Parser.OpenRoot(); }
const TXmlNode* TXmlStream::NextStartTag() { return State->Parser.NextStartTag(); }
const TXmlNode& TXmlStream::FinishChild() { return State->Parser.FinishChild(); }
bool TXmlStream::Enter() { return State->Parser.EnterChild(); }
size_t TXmlStream::ChildOffset() const { return State->Base + State->Parser.PendingOffset(); }
TXmlParseStatus TXmlStream::Status() const { return State->Parser.CurrentStatus(); }

void PrefetchXmlSubtree(const TXmlNode* node, const TXmlNode* next) {
  // A subtree longer than this is most likely split across arena blocks; its start is asked
  // for alone.
  constexpr uintptr_t kMostBytes = uintptr_t{256} << 10;
  constexpr uintptr_t kStartBytes = uintptr_t{8} << 10;
  constexpr uintptr_t kLineBytes = 64;
  const uintptr_t start = reinterpret_cast<uintptr_t>(node) & ~(kLineBytes - 1);
  uintptr_t end = reinterpret_cast<uintptr_t>(next);
  if (!next || end <= start || end - start > kMostBytes) end = start + kStartBytes;
  for (uintptr_t at = start; at < end; at += kLineBytes) __builtin_prefetch(reinterpret_cast<const void*>(at), 0, 2);
}

// ---- lookups ----

const TXmlNode& TXmlNode::Empty() {
  static const TXmlNode empty;
  return empty;
}

const TXmlNode& TXmlNode::ChildByName(std::string_view name) const { return xmllookup::ChildByName(*this, name); }

const TXmlNode& TXmlNode::ChildByEitherName(std::string_view first, std::string_view second) const {
  const TXmlNode& found = ChildByName(first);
  return found.IsEmpty() ? ChildByName(second) : found;
}

const TXmlNode& TXmlNode::ChildWithAttribute(std::string_view name, std::string_view attribute,
                                             StringView value) const {
  return xmllookup::ChildWithAttribute(*this, name, attribute, value);
}

const TXmlNode& TXmlNode::Descendant(std::initializer_list<std::string_view> path) const {
  return xmllookup::Descendant(*this, path);
}

const StringView* TXmlNode::FindAttribute(std::string_view name) const { return xmllookup::FindAttribute(*this, name); }

std::optional<String> TXmlNode::Attribute(std::string_view name) const {
  const StringView* found = FindAttribute(name);
  return found ? std::optional<String>(String(*found)) : std::nullopt;
}

std::optional<String> TXmlNode::WAttribute(std::string_view localName) const {
  // "w:" and a local name: compared in two parts, so no name is built per lookup.
  for (const TXmlAttr& attribute : Attributes)
    if (attribute.Name.size() == localName.size() + 2 && attribute.Name.starts_with("w:") &&
        attribute.Name.substr(2) == localName)
      return String(attribute.Value);
  return std::nullopt;
}

Bytes TXmlNode::AttributeBytes(std::string_view name) const {
  const StringView* found = FindAttribute(name);
  return found ? platform::Utf16ToUtf8(*found) : Bytes();
}

bool TXmlNode::AttributeIs(std::string_view name, std::string_view value) const {
  const StringView* found = FindAttribute(name);
  return found && IsAsciiText(*found, value);
}

int32_t TXmlNode::TextAsInteger(int32_t fallback) const { return ParseXmlInteger(Text).value_or(fallback); }

}  // namespace qlx

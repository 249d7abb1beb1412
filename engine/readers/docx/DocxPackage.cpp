#include "engine/readers/docx/DocxPackage.h"

#include "platform/Unicode.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace qlx {

namespace {

constexpr std::string_view kDocxContentTypesPart = "[Content_Types].xml";

// The prefixes the reader looks names up by, for each namespace it reads (transitional and
// strict forms): a package may bind any prefix, or none, to them.
constexpr std::pair<std::string_view, std::string_view> kDocxNamespacePrefixes[] = {
    {"http://schemas.openxmlformats.org/wordprocessingml/2006/main", "w"},
    {"http://purl.oclc.org/ooxml/wordprocessingml/main", "w"},
    {"http://schemas.openxmlformats.org/officeDocument/2006/relationships", "r"},
    {"http://purl.oclc.org/ooxml/officeDocument/relationships", "r"},
    {"http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing", "wp"},
    {"http://purl.oclc.org/ooxml/drawingml/wordprocessingDrawing", "wp"},
    {"http://schemas.openxmlformats.org/drawingml/2006/main", "a"},
    {"http://purl.oclc.org/ooxml/drawingml/main", "a"},
    {"http://schemas.openxmlformats.org/drawingml/2006/picture", "pic"},
    {"http://purl.oclc.org/ooxml/drawingml/picture", "pic"},
    {"http://schemas.openxmlformats.org/officeDocument/2006/math", "m"},
    {"http://purl.oclc.org/ooxml/officeDocument/math", "m"},
    {"http://schemas.openxmlformats.org/markup-compatibility/2006", "mc"},
    {"http://schemas.microsoft.com/office/word/2010/wordprocessingShape", "wps"},
    {"urn:schemas-microsoft-com:vml", "v"},
    {"urn:schemas-microsoft-com:office:office", "o"},
};

// A prefix in scope (empty: the default namespace) and the reader's prefix for its namespace
// (empty: a namespace the reader does not know, whose names stay as written).
struct TDocxPrefixBinding {
  std::string Written;
  std::string_view Ours;
};

std::string_view OurPrefixFor(std::string_view uri) {
  for (const auto& [known, prefix] : kDocxNamespacePrefixes)
    if (known == uri) return prefix;
  return {};
}

// The name with the prefix the reader uses for its namespace, kept in the tree; false when
// it stays.
bool RebindDocxName(std::string_view& name, const std::vector<TDocxPrefixBinding>& scope, bool isAttribute,
                    const TXmlTreePtr& tree) {
  const size_t colon = name.find(':');
  // An unprefixed attribute belongs to no namespace; an unprefixed element to the default one.
  if (colon == std::string_view::npos && isAttribute) return false;
  const std::string_view written = colon == std::string_view::npos ? std::string_view() : name.substr(0, colon);
  for (auto it = scope.rbegin(); it != scope.rend(); ++it) {
    if (it->Written != written) continue;
    if (it->Ours.empty() || it->Ours == written) return false;
    name = tree.Keep(std::string(it->Ours) + ":" + std::string(name.substr(colon == std::string_view::npos ? 0 : colon + 1)));
    return true;
  }
  return false;
}

// Renames elements and attributes whose namespace the package binds to another prefix than
// the reader's, so that every lookup by name matches by namespace.
void RebindDocxPrefixes(TXmlNode& node, std::vector<TDocxPrefixBinding>& scope, const TXmlTreePtr& tree) {
  const size_t scopeSize = scope.size();
  for (const TXmlAttr& attribute : node.Attributes) {
    if (!attribute.Name.starts_with("xmlns")) continue;
    if (attribute.Name.size() == 5)
      scope.push_back({std::string(), OurPrefixFor(platform::Utf16ToUtf8(attribute.Value))});
    else if (attribute.Name[5] == ':')
      scope.push_back({std::string(attribute.Name.substr(6)), OurPrefixFor(platform::Utf16ToUtf8(attribute.Value))});
  }
  if (!scope.empty()) {
    if (RebindDocxName(node.Name, scope, false, tree)) node.Kind = ClassifyDocxName(node.Name);
    for (TXmlAttr& attribute : node.Attributes)
      if (!attribute.Name.starts_with("xmlns")) RebindDocxName(attribute.Name, scope, true, tree);
  }
  for (TXmlNode* child : node.Children) RebindDocxPrefixes(*child, scope, tree);
  scope.resize(scopeSize);
}

// Whether the part's root binds a namespace the reader reads to another prefix than the
// reader's. Packages declare their namespaces on the root; most use the reader's prefixes and
// are then left untouched, without a walk over the whole tree.
bool DocxPrefixesDiffer(const TXmlNode& root) {
  for (const TXmlAttr& attribute : root.Attributes) {
    if (!attribute.Name.starts_with("xmlns")) continue;
    const std::string_view ours = OurPrefixFor(platform::Utf16ToUtf8(attribute.Value));
    if (ours.empty()) continue;
    const std::string_view written = attribute.Name.size() > 6 ? attribute.Name.substr(6) : std::string_view();
    if (written != ours) return true;
  }
  return false;
}

int HexDigit(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

// Package names in relationships are URIs: "%20" and friends stand for their bytes.
std::string DecodePercents(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size()) {
      const int high = HexDigit(static_cast<char16_t>(static_cast<unsigned char>(text[i + 1])));
      const int low = HexDigit(static_cast<char16_t>(static_cast<unsigned char>(text[i + 2])));
      if (high >= 0 && low >= 0) {
        out.push_back(static_cast<char>(high << 4 | low));
        i += 2;
        continue;
      }
    }
    out.push_back(text[i]);
  }
  return out;
}

std::string RelsPathOf(const std::string& partPath) {
  const size_t slash = partPath.rfind('/');
  const std::string folder = slash == std::string::npos ? std::string() : partPath.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? partPath : partPath.substr(slash + 1);
  return folder + "_rels/" + name + ".rels";
}

}  // namespace

TDocxPackage::TDocxPackage(TUnpackedZip& zip) : Zip(zip) {}

std::optional<TZipBytes> TDocxPackage::Unpack(const std::string& path, uint32_t maxSize, bool mustExist) {
  TZipEntry* entry = Zip.Find(platform::Utf8ToUtf16(path));
  if (!entry) {
    if (mustExist) throw TDocxBroken{};
    return std::nullopt;
  }
  if (entry->UncompressedSize > maxSize || !Spending.Spend(*entry)) throw TDocxBroken{};
  std::optional<TZipBytes> bytes = TUnpackedZip::ReadBlock(*entry);
  if (!bytes) throw TDocxBroken{};
  return bytes;
}

bool TDocxPackage::ReadContentTypes() {
  std::optional<TZipBytes> bytes = Unpack(std::string(kDocxContentTypesPart), kMaxDocxXmlPartSize, false);
  if (!bytes) return false;
  TXmlParseResult parsed = ParseXml(std::move(bytes->Data), bytes->Size);
  if (!parsed.Root || parsed.Root->Children.empty()) return false;
  ContentTypes = std::move(parsed.Root);
  return true;
}

TXmlParseOptions TDocxPackage::PartParseOptions(bool trim) {
  TXmlParseOptions options;
  options.TrimTexts = trim;
  options.ClassifyName = ClassifyDocxName;
  return options;
}

bool TDocxPackage::PrefixesDiffer(const TXmlNode& root) { return DocxPrefixesDiffer(root); }

void TDocxPackage::ParseInto(TDocxPart& part, TZipBytes bytes) {
  TXmlParseResult parsed = ParseXml(std::move(bytes.Data), bytes.Size, PartParseOptions(part.Trim));
  if (!parsed.Root) throw TDocxBroken{};  // a part that is there must be readable
  if (DocxPrefixesDiffer(*parsed.Root)) {
    std::vector<TDocxPrefixBinding> scope;
    RebindDocxPrefixes(*parsed.Root, scope, parsed.Root);
  }
  part.Root = std::move(parsed.Root);
}

const TDocxPart* TDocxPackage::Load(const std::string& path, bool trim, bool unparsed) {
  auto found = Parts.find(path);
  if (found != Parts.end()) {
    // A part kept unparsed for its own read, named again (a relationship that points back at
    // it): it is read as a tree like any other.
    const TDocxPart& part = *found->second;
    if (!part.Root && (part.Unparsed.Data || part.Entry) && !unparsed) ParseNow(part);
    return found->second.get();
  }
  std::optional<TZipBytes> bytes = Unpack(path, kMaxDocxXmlPartSize, false);
  if (!bytes) return nullptr;
  auto part = std::make_unique<TDocxPart>();
  part->Path = path;
  part->Trim = trim;
  if (unparsed) {
    part->Unparsed = std::move(*bytes);
    part->Entry = Zip.Find(platform::Utf8ToUtf16(path));
  } else
    ParseInto(*part, std::move(*bytes));
  if (std::optional<TZipBytes> rels = Unpack(RelsPathOf(path), kMaxDocxXmlPartSize, false)) {
    TXmlParseResult parsedRels = ParseXml(std::move(rels->Data), rels->Size);
    if (parsedRels.Status == TXmlParseStatus::Ok)
      part->Rels = std::move(parsedRels.Root);
    else if (parsedRels.Status != TXmlParseStatus::NoElement)
      throw TDocxBroken{};
  }
  const TDocxPart* result = part.get();
  Parts.emplace(path, std::move(part));
  return result;
}

void TDocxPackage::ParseNow(const TDocxPart& constPart) {
  TDocxPart& part = *Parts.at(constPart.Path);
  if (part.Root) return;
  if (!part.Unparsed.Data) {
    // Its bytes were given back after the first pass: the entry, read and checked whole
    // then, is inflated again (and not counted again against the package's total).
    std::optional<TZipBytes> bytes = part.Entry ? TUnpackedZip::ReadBlock(*part.Entry) : std::nullopt;
    if (!bytes) throw TDocxBroken{};
    ParseInto(part, std::move(*bytes));
    return;
  }
  // The bytes stay for the pass that walks them still: the tree parses a copy.
  TZipBytes copy;
  copy.Data = NewHeapBlock(part.Unparsed.Size);
  copy.Size = part.Unparsed.Size;
  if (copy.Size) std::memcpy(copy.Data.get(), part.Unparsed.Data.get(), copy.Size);
  ParseInto(part, std::move(copy));
}

TDocxPartPieces TDocxPackage::TakeUnparsed(const TDocxPart& constPart) {
  constexpr size_t kPieceBytes = size_t{256} << 10;
  TDocxPartPieces pieces;
  auto found = Parts.find(constPart.Path);
  if (found == Parts.end() || !found->second->Unparsed.Data) return pieces;
  TZipBytes bytes = std::move(found->second->Unparsed);
  found->second->Unparsed = TZipBytes();
  pieces.Pieces.resize(bytes.Size / kPieceBytes + 1);
  // From the back: each piece is copied out of the block's end, which is then given back.
  for (size_t i = pieces.Pieces.size(); i-- > 1;) {
    const size_t start = i * kPieceBytes;
    TZipBytes& piece = pieces.Pieces[i];
    piece.Size = bytes.Size - start;
    piece.Data = NewHeapBlock(piece.Size);
    if (piece.Size) std::memcpy(piece.Data.get(), bytes.Data.get() + start, piece.Size);
    ShrinkHeapBlock(bytes.Data, start);
    bytes.Size = start;
  }
  pieces.Pieces[0] = std::move(bytes);
  return pieces;
}

size_t TDocxPartPieces::Read(char* out, size_t room) {
  size_t done = 0;
  while (done < room && Piece < Pieces.size()) {
    TZipBytes& piece = Pieces[Piece];
    const size_t count = std::min(room - done, piece.Size - At);
    if (count) std::memcpy(out + done, piece.Data.get() + At, count);
    done += count;
    At += count;
    if (At == piece.Size) {
      piece = TZipBytes();  // passed: given back now
      ++Piece;
      At = 0;
    }
  }
  return done;
}

void TDocxPackage::DropUnparsed(const TDocxPart& constPart) {
  auto found = Parts.find(constPart.Path);
  if (found != Parts.end()) found->second->Unparsed = TZipBytes();
}

std::optional<std::string> TDocxPackage::PathByType(std::string_view contentType) const {
  if (!ContentTypes) return std::nullopt;
  const TXmlNode& entry = ContentTypes->ChildWithAttribute("Override", "ContentType", platform::Utf8ToUtf16(contentType));
  const StringView* name = entry.FindAttribute("PartName");
  if (!name) return std::nullopt;
  return ResolveTarget(std::string(), *name);
}

const TDocxPart* TDocxPackage::PartByType(std::string_view contentType, bool trim, bool unparsed) {
  std::optional<std::string> path = PathByType(contentType);
  return path ? Load(*path, trim, unparsed) : nullptr;
}

std::optional<std::string> TDocxPackage::PathByRelationship(const TDocxPart& from, StringView id) const {
  std::optional<TDocxRelationship> rel = Relationship(from, id);
  if (!rel || rel->External) return std::nullopt;
  return ResolveTarget(from.Path, rel->Target);
}

bool TDocxPackage::PartsFit(const std::vector<std::string>& paths) const {
  std::vector<const TZipEntry*> entries;
  for (const std::string& path : paths) {
    if (Parts.count(path)) continue;
    const TZipEntry* entry = Zip.Find(platform::Utf8ToUtf16(path));
    if (entry && std::find(entries.begin(), entries.end(), entry) == entries.end()) entries.push_back(entry);
  }
  return Spending.Fits(entries);
}

const TDocxPart* TDocxPackage::PartByPath(const std::string& path, bool trim, bool unparsed) {
  return Load(path, trim, unparsed);
}

std::optional<TDocxRelationship> TDocxPackage::Relationship(const TDocxPart& from, StringView id) const {
  if (!from.Rels || id.empty()) return std::nullopt;
  const TXmlNode& rel = from.Rels->ChildWithAttribute("Relationship", "Id", id);
  if (rel.IsEmpty()) return std::nullopt;
  TDocxRelationship result;
  result.Target = rel.Attribute("Target").value_or(String());
  result.External = rel.Attribute("TargetMode") == u"External";
  result.Type = rel.AttributeBytes("Type");
  return result;
}

std::optional<std::string> TDocxPackage::ResolveTarget(const std::string& fromPath, StringView target) {
  const std::string decoded = DecodePercents(platform::Utf16ToUtf8(target));
  if (decoded.empty()) return std::nullopt;
  std::vector<std::string> parts;
  if (decoded[0] != '/') {
    size_t start = 0;
    for (size_t slash; (slash = fromPath.find('/', start)) != std::string::npos; start = slash + 1)
      parts.push_back(fromPath.substr(start, slash - start));
  }
  size_t start = 0;
  for (;;) {
    size_t slash = decoded.find_first_of("/\\", start);
    const std::string piece = decoded.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    if (piece == "..") {
      if (parts.empty()) return std::nullopt;  // above the package's root
      parts.pop_back();
    } else if (!piece.empty() && piece != ".") {
      if (piece.find(':') != std::string::npos) return std::nullopt;  // a scheme or a drive
      parts.push_back(piece);
    }
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  if (parts.empty()) return std::nullopt;
  std::string path;
  for (const std::string& piece : parts) {
    if (!path.empty()) path += '/';
    path += piece;
  }
  return path;
}

const TDocxPart* TDocxPackage::PartByRelationship(const TDocxPart& from, StringView id, bool trim) {
  std::optional<std::string> path = PathByRelationship(from, id);
  return path ? Load(*path, trim) : nullptr;
}

std::optional<Bytes> TDocxPackage::BytesByRelationship(const TDocxPart& from, StringView id) {
  std::optional<TDocxRelationship> rel = Relationship(from, id);
  if (!rel || rel->External) return std::nullopt;
  std::optional<std::string> path = ResolveTarget(from.Path, rel->Target);
  if (!path) return std::nullopt;
  TZipEntry* entry = Zip.Find(platform::Utf8ToUtf16(*path));
  // A missing or damaged picture is left out; the rest of the document still reads.
  if (!entry || entry->UncompressedSize > kMaxDocxPictureSize || !Spending.Spend(*entry)) return std::nullopt;
  return TUnpackedZip::Read(*entry);
}

}  // namespace qlx

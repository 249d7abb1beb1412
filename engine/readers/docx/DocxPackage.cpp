#include "engine/readers/docx/DocxPackage.h"

#include "platform/Unicode.h"

#include <vector>

namespace qlx {

namespace {

constexpr std::string_view kDocxContentTypesPart = "[Content_Types].xml";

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

std::optional<Bytes> TDocxPackage::Unpack(const std::string& path, uint32_t maxSize, bool mustExist) {
  TZipEntry* entry = Zip.Find(platform::Utf8ToUtf16(path));
  if (!entry) {
    if (mustExist) throw TDocxBroken{};
    return std::nullopt;
  }
  if (entry->UncompressedSize > maxSize || !Spend(*entry)) throw TDocxBroken{};
  std::optional<Bytes> bytes = TUnpackedZip::Read(*entry);
  if (!bytes) throw TDocxBroken{};
  return bytes;
}

bool TDocxPackage::Spend(const TZipEntry& entry) {
  if (entry.UncompressedSize > kMaxDocxUnpackedTotal - Unpacked) return false;
  Unpacked += entry.UncompressedSize;
  return true;
}

bool TDocxPackage::ReadContentTypes() {
  std::optional<Bytes> bytes = Unpack(std::string(kDocxContentTypesPart), kMaxDocxXmlPartSize, false);
  if (!bytes) return false;
  TXmlParseResult parsed = ParseXml(*bytes);
  if (!parsed.Root || parsed.Root->Children.empty()) return false;
  ContentTypes = std::move(parsed.Root);
  return true;
}

const TDocxPart* TDocxPackage::Load(const std::string& path, bool trim) {
  auto found = Parts.find(path);
  if (found != Parts.end()) return found->second.get();
  std::optional<Bytes> bytes = Unpack(path, kMaxDocxXmlPartSize, false);
  if (!bytes) return nullptr;
  TXmlParseOptions options;
  options.TrimTexts = trim;
  TXmlParseResult parsed = ParseXml(*bytes, options);
  if (!parsed.Root) throw TDocxBroken{};  // a part that is there must be readable
  auto part = std::make_unique<TDocxPart>();
  part->Path = path;
  part->Root = std::move(parsed.Root);
  part->Rels = std::make_unique<TXml>();
  if (std::optional<Bytes> rels = Unpack(RelsPathOf(path), kMaxDocxXmlPartSize, false)) {
    TXmlParseResult parsedRels = ParseXml(*rels);
    if (parsedRels.Status == TXmlParseStatus::Ok)
      part->Rels = std::move(parsedRels.Root);
    else if (parsedRels.Status != TXmlParseStatus::NoElement)
      throw TDocxBroken{};
  }
  const TDocxPart* result = part.get();
  Parts.emplace(path, std::move(part));
  return result;
}

const TDocxPart* TDocxPackage::PartByType(std::string_view contentType, bool trim) {
  if (!ContentTypes) return nullptr;
  const TXml& entry = ContentTypes->ChildWithAttribute("Override", "ContentType", platform::Utf8ToUtf16(contentType));
  const String* name = entry.FindAttribute("PartName");
  if (!name) return nullptr;
  std::optional<std::string> path = ResolveTarget(std::string(), *name);
  return path ? Load(*path, trim) : nullptr;
}

const TDocxPart* TDocxPackage::PartByPath(const std::string& path, bool trim) { return Load(path, trim); }

std::optional<TDocxRelationship> TDocxPackage::Relationship(const TDocxPart& from, StringView id) const {
  if (!from.Rels || id.empty()) return std::nullopt;
  const TXml& rel = from.Rels->ChildWithAttribute("Relationship", "Id", id);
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
  std::optional<TDocxRelationship> rel = Relationship(from, id);
  if (!rel || rel->External) return nullptr;
  std::optional<std::string> path = ResolveTarget(from.Path, rel->Target);
  return path ? Load(*path, trim) : nullptr;
}

std::optional<Bytes> TDocxPackage::BytesByRelationship(const TDocxPart& from, StringView id) {
  std::optional<TDocxRelationship> rel = Relationship(from, id);
  if (!rel || rel->External) return std::nullopt;
  std::optional<std::string> path = ResolveTarget(from.Path, rel->Target);
  if (!path) return std::nullopt;
  TZipEntry* entry = Zip.Find(platform::Utf8ToUtf16(*path));
  // A missing or damaged picture is left out; the rest of the document still reads.
  if (!entry || entry->UncompressedSize > kMaxDocxPictureSize || !Spend(*entry)) return std::nullopt;
  return TUnpackedZip::Read(*entry);
}

}  // namespace qlx

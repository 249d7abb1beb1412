// The parts of a DOCX package: found by content type or by relationship, unpacked from the
// zip reader with its caps, parsed into XML trees and kept for the read (the main document,
// read as it is parsed, is opened unparsed). Relationship targets
// are resolved inside the package only: a target that climbs out of it, or an external one,
// is never opened. A part that is listed but cannot be unpacked or parsed makes the package
// broken (TDocxBroken), so the read stops before anything reaches the document.
#pragma once

#include "foundation/packages/UnpackedZip.h"
#include "foundation/packages/XmlTree.h"
#include "platform/Types.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qlx {

// Thrown when a part the package names is damaged or refused by the parser's caps.
struct TDocxBroken {};

// XML parts larger than this are not parsed; pictures larger than this are dropped.
inline constexpr uint32_t kMaxDocxXmlPartSize = 256u << 20;
inline constexpr uint32_t kMaxDocxPictureSize = 128u << 20;
// All parts and pictures unpacked in one read together: a package cannot make the reader
// unpack more than this, however often its parts refer to the same large entry.
inline constexpr uint64_t kMaxDocxUnpackedTotal = 1024ull << 20;

struct TDocxPart {
  std::string Path;  // the part's name in the package, '/' separated, without a leading '/'
  TXmlTreePtr Root;
  TXmlTreePtr Rels;  // its relationships; empty when it has none
  // A part opened to be read as it is parsed (the main document) has no tree: it keeps its
  // bytes for the first pass over it (Unparsed, handed to the second pass after it, see
  // TakeUnparsed) and its entry, inflated again only when the part is wanted as a tree after
  // that. Trim says how its texts are parsed.
  TZipBytes Unparsed;
  const TZipEntry* Entry = nullptr;
  bool Trim = false;

  std::string_view UnparsedView() const { return Unparsed.View(); }

  const TXmlNode& Tree() const { return Root ? *Root : TXmlNode::Empty(); }
};

// A part's bytes handed from its first pass to the pass that reads it as it is parsed, in
// pieces that are given back one by one as the read passes them: the part is inflated once,
// and what the read builds meanwhile grows as the bytes shrink.
class TDocxPartPieces {
 public:
  // Up to `room` more bytes of the part into `out`; 0 at its end.
  size_t Read(char* out, size_t room);
  bool Empty() const { return Pieces.empty(); }

 private:
  friend class TDocxPackage;
  std::vector<TZipBytes> Pieces;
  size_t Piece = 0, At = 0;
};

struct TDocxRelationship {
  String Target;
  bool External = false;
  std::string Type;
};

class TDocxPackage {
 public:
  explicit TDocxPackage(TUnpackedZip& zip);

  // The content-type list; false when the package has none or it is empty.
  bool ReadContentTypes();
  // The part of that content type (the whole string), parsed (or, with `unparsed`, unpacked
  // only: see TDocxPart::Unparsed); nullptr when not declared.
  const TDocxPart* PartByType(std::string_view contentType, bool trim, bool unparsed = false);
  // The path of the part of that content type; nullopt when not declared.
  std::optional<std::string> PathByType(std::string_view contentType) const;
  // The path of the part a relationship of `from` points to; nullopt when there is none or
  // it is external.
  std::optional<std::string> PathByRelationship(const TDocxPart& from, StringView id) const;
  // Whether the parts at these paths, not read yet, fit the package's budgets together (see
  // TZipSpending::Fits); absent and already read parts weigh nothing.
  bool PartsFit(const std::vector<std::string>& paths) const;
  // The part at a fixed path; nullptr when absent.
  const TDocxPart* PartByPath(const std::string& path, bool trim, bool unparsed = false);
  // Parses a part opened unparsed into its tree, as any other part is; throws TDocxBroken
  // when it cannot be parsed.
  void ParseNow(const TDocxPart& part);
  // Gives back the bytes of a part opened unparsed once the first pass has read them.
  void DropUnparsed(const TDocxPart& part);
  // Takes the bytes of a part opened unparsed from it for a second pass, in pieces (split off
  // its end one at a time, so the bytes are never held twice); the part is then as after
  // DropUnparsed.
  TDocxPartPieces TakeUnparsed(const TDocxPart& part);
  // How the reader parses the parts: names classified, texts trimmed unless kept.
  static TXmlParseOptions PartParseOptions(bool trim);
  // Whether a part's root binds a namespace the reader reads to another prefix than the
  // reader's own: the part's names are then renamed in its tree.
  static bool PrefixesDiffer(const TXmlNode& root);
  // The relationship `id` of `from`; nullopt when there is none.
  std::optional<TDocxRelationship> Relationship(const TDocxPart& from, StringView id) const;
  // The part a relationship of `from` points to, parsed; nullptr when missing or external.
  const TDocxPart* PartByRelationship(const TDocxPart& from, StringView id, bool trim);
  // The raw bytes of the part a relationship points to (pictures); nullopt when missing,
  // external, outside the package, too large or damaged.
  std::optional<Bytes> BytesByRelationship(const TDocxPart& from, StringView id);

  // A target relative to the folder of `fromPath` as a package path; nullopt when it leaves
  // the package.
  static std::optional<std::string> ResolveTarget(const std::string& fromPath, StringView target);

 private:
  const TDocxPart* Load(const std::string& path, bool trim, bool unparsed = false);
  void ParseInto(TDocxPart& part, TZipBytes bytes);
  std::optional<TZipBytes> Unpack(const std::string& path, uint32_t maxSize, bool mustExist);
  TUnpackedZip& Zip;
  // What the read has unpacked, counted against its budgets before each entry is inflated.
  TZipSpending Spending{kMaxDocxUnpackedTotal};
  TXmlTreePtr ContentTypes;
  std::map<std::string, std::unique_ptr<TDocxPart>> Parts;
};

}  // namespace qlx

#include "engine/readers/loader/FormatDetection.h"

#include "foundation/interface/UiTexts.h"

#include "engine/readers/loader/InputBuffer.h"
#include "foundation/packages/EncryptedDocumentFile.h"
#include "platform/Unicode.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace qlx {

namespace {

// RTF, DOCX, encrypted document, Word binary, ODT, Windows Write: cheap and certain tests
// first, and the Word test (which reads a directory) after the zip tests, whose signature
// excludes it.
constexpr std::array<int32_t, 6> kDetectionOrder = {kFormatRtf,    kFormatDocx, kFormatEncrypted,
                                                    kFormatDoc,    kFormatOdt,  kFormatWrite};

constexpr std::string_view kRtfSignature = "{\\rtf";
// "{\rtf" and at least one byte more: five bytes alone are only the start of a word.
constexpr uint64_t kMinRtfSize = 6;

constexpr std::string_view kContentTypesPart = "[Content_Types].xml";
constexpr std::string_view kDocxMainType = "application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml";
constexpr std::string_view kDotxMainType = "application/vnd.openxmlformats-officedocument.wordprocessingml.template.main+xml";
// The macro-enabled document and template: read as DOCX, their macro project left unread.
constexpr std::string_view kDocmMainType = "application/vnd.ms-word.document.macroEnabled.main+xml";
constexpr std::string_view kDotmMainType = "application/vnd.ms-word.template.macroEnabledTemplate.main+xml";
constexpr std::string_view kMimetypePart = "mimetype";
constexpr std::string_view kOdtMimetype = "application/vnd.oasis.opendocument.text";
constexpr std::string_view kOttMimetype = "application/vnd.oasis.opendocument.text-template";
constexpr std::array<std::string_view, 4> kWordprocessingMainTypes = {kDocxMainType, kDotxMainType, kDocmMainType,
                                                                      kDotmMainType};
// The content-type list of a real package is a few kilobytes; a huge one is not inflated.
constexpr uint32_t kMaxContentTypesSize = 4u << 20;

// A zip package starts with a local file header.
constexpr std::string_view kZipLocalSignature = "PK\x03\x04";

constexpr uint16_t kWord6Ident = 0xA5DC;
constexpr uint16_t kWord97Ident = 0xA5EC;
// Word 6/95 as built for East Asian languages: the same file information block.
constexpr uint16_t kWord95FarEastIdent = 0xA699;
constexpr uint16_t kMinWordVersion = 100;  // the version word must be above it

constexpr uint64_t kWritePageSize = 128;
constexpr std::array<uint16_t, 2> kWriteIdents = {0xBE31, 0xBE32};
constexpr uint16_t kWriteTool = 0xAB00;
constexpr size_t kWritePageCountOffset = 96;

}  // namespace

std::string_view FormatDisplayName(int32_t format) {
  if (format < 0 || format >= static_cast<int32_t>(DocFormatNames.size())) return {};
  return DocFormatNames[static_cast<size_t>(format)];
}

TFormatProbe::TFormatProbe(const TProbeInput& input) : Input(input) {
  const size_t headSize = static_cast<size_t>(std::min<uint64_t>(input.Size(), kInputBlockSize));
  HeadBytes.resize(headSize);
  if (!input.ReadAt(0, HeadBytes.data(), headSize)) HeadBytes.clear();
}

bool TFormatProbe::Check(int32_t format) {
  switch (format) {
    case kFormatRtf: return IsRtf();
    case kFormatDoc: return IsWordStorage();
    case kFormatDocx: return IsDocxPackage();
    case kFormatOdt: return IsOdtPackage();
    case kFormatEncrypted: return IsEncrypted();
    case kFormatWrite: return IsWindowsWrite();
    default: return true;
  }
}

int32_t TFormatProbe::Detect() {
  for (const int32_t format : kDetectionOrder) {
    if (Check(format)) return format;
  }
  // A web page is text too: it is told apart last, so that no binary format is taken for one.
  if (IsHtmlPage()) return kFormatHtmlPage;
  return kFormatPlainText;
}

bool TFormatProbe::HasContainerSignature() const {
  return HasCompoundFileSignature(HeadBytes) || HeadBytes.starts_with(kZipLocalSignature);
}

bool TFormatProbe::IsEncryptedPackage() const {
  if (!HasCompoundFileSignature(HeadBytes)) return false;
  const auto storage = TCompoundFile::Open(Input);
  return storage && storage->HasStream("EncryptionInfo") && storage->HasStream("EncryptedPackage");
}

bool TFormatProbe::IsRtf() const {
  return Input.Size() >= kMinRtfSize && HeadBytes.starts_with(kRtfSignature);
}

bool TFormatProbe::IsWordStorage() {
  if (Word != TWordCheck::NotTested) return Word == TWordCheck::Confirmed;
  Word = TWordCheck::Refuted;
  if (!HasCompoundFileSignature(HeadBytes)) return false;
  const auto storage = TCompoundFile::Open(Input);
  if (!storage) return false;
  auto fib = storage->ReadStreamPrefix("WordDocument", kWordFibSize);
  if (!fib) return false;
  const auto* bytes = reinterpret_cast<const uint8_t*>(fib->data());
  const uint16_t ident = ReadLe16(bytes);
  const uint16_t version = ReadLe16(bytes + 2);
  if ((ident != kWord6Ident && ident != kWord95FarEastIdent && ident != kWord97Ident) || version <= kMinWordVersion)
    return false;
  Fib = std::move(*fib);
  Word = TWordCheck::Confirmed;
  return true;
}

// The package is read once and shared by the DOCX test, the ODT test and the reader.
bool TFormatProbe::OpenInputZip() {
  if (!ZipTried && HeadBytes.starts_with(kZipLocalSignature)) {
    ZipTried = true;
    const std::string_view whole = Input.WholeView();
    if (whole.size() == Input.Size()) {
      auto zip = std::make_unique<TUnpackedZip>(whole, String());
      if (!zip->Entries().empty()) Package = std::move(zip);
    }
  }
  return Package != nullptr;
}

// A part of that exact name (detection never matched names ignoring case), unpacked when it
// is at most `maxSize` bytes long; nullopt otherwise or when its data are damaged.
std::optional<Bytes> TFormatProbe::PackagePart(std::string_view name, uint32_t maxSize) {
  const String wanted = platform::Utf8ToUtf16(name);
  for (const TZipEntry& entry : Package->Entries()) {
    if (entry.Name != wanted) continue;
    if (entry.UncompressedSize > maxSize) return std::nullopt;
    return TUnpackedZip::Unpack(entry);
  }
  return std::nullopt;
}

bool TFormatProbe::IsDocxPackage() {
  if (!OpenInputZip()) return false;
  auto types = PackagePart(kContentTypesPart, kMaxContentTypesSize);
  if (!types) return false;
  // The list is searched as a zero-terminated text: nothing after a zero byte counts.
  const std::string_view text(types->data(), std::min(types->size(), types->find('\0')));
  return std::any_of(kWordprocessingMainTypes.begin(), kWordprocessingMainTypes.end(),
                     [&](std::string_view type) { return text.find(type) != std::string_view::npos; });
}

bool TFormatProbe::IsOdtPackage() {
  if (!OpenInputZip()) return false;
  // Exactly the text type or the text template: other ODF types are not text documents.
  const auto mimetype = PackagePart(kMimetypePart, static_cast<uint32_t>(kOttMimetype.size()));
  return mimetype && (*mimetype == kOdtMimetype || *mimetype == kOttMimetype);
}

bool TFormatProbe::IsEncrypted() const {
  return Input.Size() >= EncryptedDocumentMinSize && IsEncryptedDocument(HeadBytes);
}

bool TFormatProbe::IsWindowsWrite() const {
  const uint64_t size = Input.Size();
  if (size == 0 || size % kWritePageSize != 0 || HeadBytes.size() < kWritePageCountOffset + 2) return false;
  const auto* bytes = reinterpret_cast<const uint8_t*>(HeadBytes.data());
  const uint16_t ident = ReadLe16(bytes);
  return std::find(kWriteIdents.begin(), kWriteIdents.end(), ident) != kWriteIdents.end() &&
         ReadLe16(bytes + 4) == kWriteTool && ReadLe16(bytes + kWritePageCountOffset) != 0;
}

namespace {

bool StartsWithAsciiCaseless(std::string_view text, size_t at, std::string_view prefix) {
  if (at > text.size() || text.size() - at < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    const char c = text[at + i];
    if ((c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c) != prefix[i]) return false;
  }
  return true;
}

bool IsHtmlHeadBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f'; }

}  // namespace

bool LooksLikeHtmlPage(std::string_view head) {
  size_t at = head.starts_with("\xEF\xBB\xBF") ? 3 : 0;
  // Every comment or declaration skipped moves on past its end, so the loop ends.
  for (;;) {
    while (at < head.size() && IsHtmlHeadBlank(head[at])) ++at;
    std::string_view close;
    if (head.substr(at).starts_with("<!--")) close = "-->";
    else if (head.substr(at).starts_with("<?xml")) close = "?>";
    else break;
    const size_t end = head.find(close, at + 4);
    if (end == std::string_view::npos) return false;
    at = end + close.size();
  }
  for (const std::string_view opening : {std::string_view("<!doctype html"), std::string_view("<html")}) {
    if (!StartsWithAsciiCaseless(head, at, opening)) continue;
    const size_t after = at + opening.size();
    if (after < head.size() && (IsHtmlHeadBlank(head[after]) || head[after] == '>')) return true;
  }
  return false;
}

bool TFormatProbe::IsHtmlPage() const { return LooksLikeHtmlPage(HeadBytes); }

int32_t DetectFormatOfBytes(std::string_view bytes) {
  const TMemoryProbeInput input(bytes);
  TFormatProbe probe(input);
  return probe.Detect();
}

}  // namespace qlx

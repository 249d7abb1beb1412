// Tells a document's format by its content, never by its name: RTF, the zip packages DOCX
// and ODT, the program's encrypted documents, Word binary compound files, Windows Write and
// web pages, with plain text for everything else. The tests read the input through a probe and keep
// what the matching reader needs (the package directory, the Word file information block).
#pragma once

#include "engine/readers/wordbinary/CompoundFile.h"
#include "engine/readers/loader/ProbeInput.h"
#include "foundation/environment/FormatCodes.h"
#include "foundation/packages/UnpackedZip.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace qlx {

// The name the program shows for codes 0-6; empty for any other code.
std::string_view FormatDisplayName(int32_t format);

// Asked when a file named with a format fails that format's test (file name, format name);
// Yes runs detection, No abandons the load.
inline constexpr std::string_view kWrongFormatQuestion =
    "File \"%s\" is not a valid file in format \"%s\". Attempt to detect real format of the file?";

// Whether text starts as a web page does: after a byte-order mark, blanks, comments and an
// XML declaration, a document type of "html" or an "html" element (letter case aside).
bool LooksLikeHtmlPage(std::string_view head);

// The size of the Word file information block that the Word test reads and keeps.
inline constexpr size_t kWordFibSize = 1536;

enum class TWordCheck : uint8_t { NotTested, Confirmed, Refuted };

// The state of the tests for one load. The input must outlive the probe.
class TFormatProbe {
 public:
  explicit TFormatProbe(const TProbeInput& input);

  // Whether the input has the format; codes without a test (plain text, detection, HTML)
  // always pass.
  bool Check(int32_t format);
  // The first format of the detection order whose test passes; plain text when none does.
  int32_t Detect();

  // Whether the input starts like a compound file or a zip package. Such a file that no
  // reader takes is damaged, encrypted or of another program: read as text it would be pages
  // of garbage.
  bool HasContainerSignature() const;
  // A compound file holding an encrypted package (an office document sealed with a
  // password: its "EncryptionInfo" and "EncryptedPackage" streams).
  bool IsEncryptedPackage() const;

  // The first bytes of the input (at most one input block).
  std::string_view Head() const { return HeadBytes; }
  uint64_t Size() const { return Input.Size(); }

  // Left by the Word test: run at most once per load.
  TWordCheck WordCheck() const { return Word; }
  const Bytes& WordFib() const { return Fib; }
  // Left by the package tests: read at most once per load, also when the format finally
  // chosen is not a package.
  // Null when the input is no zip package or lists no usable part. Its entries point into
  // the input, which must outlive the probe's use of them.
  TUnpackedZip* Zip() const { return Package.get(); }

 private:
  bool IsRtf() const;
  bool IsWordStorage();
  bool OpenInputZip();
  bool IsDocxPackage();
  bool IsOdtPackage();
  std::optional<Bytes> PackagePart(std::string_view name, uint32_t maxSize);
  bool IsEncrypted() const;
  bool IsWindowsWrite() const;
  bool IsHtmlPage() const;

  const TProbeInput& Input;
  std::string HeadBytes;
  TWordCheck Word = TWordCheck::NotTested;
  Bytes Fib;
  bool ZipTried = false;
  std::unique_ptr<TUnpackedZip> Package;
};

// The format of bytes held in memory, detected as for a file with that content.
int32_t DetectFormatOfBytes(std::string_view bytes);

}  // namespace qlx

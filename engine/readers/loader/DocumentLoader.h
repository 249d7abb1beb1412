// The one way documents enter the program: files the user opens, templates, inserted files,
// clipboard data and built-in RTF. The loader opens and locks the file (or takes the
// caller's memory), settles the format, runs exactly one format reader, brings the result
// into a consistent state with the post-load fix-ups and leaves the caret where the file
// says. The kept-open file then stays with the document as its lock.
#pragma once

#include "engine/model/document/DocumentLoading.h"
#include "engine/readers/loader/LoadContext.h"
#include "platform/Types.h"

#include <cstdint>
#include <string_view>

namespace qlx {

// The status bar's progress display while a file loads; the main window installs its own.
class ILoadProgress {
 public:
  virtual ~ILoadProgress() = default;
  virtual void Begin(const String& text, uint64_t total) = 0;
  virtual void Position(uint64_t done) = 0;
  virtual void End() = 0;
  virtual void ClearStatusText() = 0;
};
// nullptr: no display (the default, and documents loaded without a main window).
void SetLoadProgress(ILoadProgress* progress);

// The messages of the loader, as the user sees them.
inline constexpr std::string_view kCannotOpenFile = "Cannot open file \"%s\".";
inline constexpr std::string_view kFileUsedMakeCopy = "File \"%s\" is used by another program. Make a copy?";
inline constexpr std::string_view kErrorMakingCopy = "Error making a copy of file \"%s\".";
inline constexpr std::string_view kErrorReadingFile = "Error reading file \"%s\".";
inline constexpr std::string_view kErrorOpeningDocument = "Error opening document \"%s\".";
inline constexpr std::string_view kLoadingDocument = "Loading document \"%s\" ...";
inline constexpr std::string_view kEncryptedNotSupported =
    "Document \"%s\" is encrypted. Encrypted documents cannot be opened yet.";
// Shown for an office package sealed with a password (such as an encrypted DOCX file).
inline constexpr std::string_view kEncryptedPackageRefused =
    "Document \"%s\" cannot be opened because it is encrypted with a password, and Quillora doesn't support "
    "encrypted MS Word DOCX files.";

// Sets up the input of an encrypted document (asks for the password, installs the
// deciphering source); false when the user gives up or the password is wrong, after telling
// the user. Without one installed, encrypted documents are refused with a message.
using TEncryptedInputOpener = bool (*)(TLoadContext& context);
void SetEncryptedInputOpener(TEncryptedInputOpener opener);

// Files a document could be opened only for reading for lack of rights (not for the file's
// own read-only attribute); the open-documents manager shows them.
const std::vector<String>& FilesOpenedReadOnlyForRights();
void ClearFilesOpenedReadOnlyForRights();

class TDocumentLoader final : public IDocumentLoader {
 public:
  bool LoadDocument(TDoc& doc, TDocOpeningOptions& options) override;
};

// Installs the loader and the readers built so far (at start-up; tests too).
void InstallDocumentLoader();

// The default zoom of the options given to a document that opens in a window: a percentage,
// or a fit that keeps the document's percentage; none when documents keep their own.
void ApplyDefaultZoom(TDoc& doc);

// The paragraph count and the final paragraph of a freshly read main story (exposed for the
// readers' tests): merges a trailing empty paragraph, gives a complete document its final
// paragraph mark, and counts the terminated paragraphs.
int32_t SettleLastParagraph(TLoadContext& context);

}  // namespace qlx

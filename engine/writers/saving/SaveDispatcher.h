// The one entry through which every write of a document passes, whole or in part, to a file
// or to memory: it picks the writer by format code, writes the document's file through the
// safe save (the old file survives any failure) and, after a save of the document's own
// file, updates its saved state, the recent files and the undo history. Writers that are
// built elsewhere register here; a format whose writer is missing refuses with a message.
#pragma once

#include "engine/model/document/DocPos.h"
#include "foundation/environment/DocTemplates.h"
#include "platform/Types.h"

#include <cstdint>
#include <functional>

namespace qlx {

class TDoc;
class TMemory;
class TWriterOutput;
class IKeptOpenFileOwner;

// Bits of TDocSavingOptions::Flags.
namespace SaveFlag {
inline constexpr uint8_t SaveCopy = 1;        // a copy: the document's saved state is kept
inline constexpr uint8_t SaveHtml = 2;        // an HTML page instead of Format
inline constexpr uint8_t NoFinalParMark = 4;  // RTF: no paragraph mark after a closing table
inline constexpr uint8_t OpenLastRow = 8;     // RTF: a final table row is left open
inline constexpr uint8_t NoRangeObjects = 16; // RTF: no fields, bookmarks, note references, anchors
inline constexpr uint8_t ShapesOnly = 32;     // RTF: only the floating shapes
inline constexpr uint8_t NoDocSettings = 64;  // RTF: short fragments without document settings
inline constexpr uint8_t AllLists = 128;       // RTF: every list definition, used or not (the list gallery)
}  // namespace SaveFlag

// What to write and where. Copied by the dispatcher; the caller's copy never changes.
struct TDocSavingOptions {
  bool ToMemory = false;  // true: into Target; false: into the document's file
  uint8_t LineEnds = 0;   // plain text: 0 CR LF, 1 CR, 2 LF, 3 LF CR
  uint8_t Flags = 0;      // SaveFlag bits
  TDocRange Range;
  int32_t Format = 0;     // format code, as the loader's
  int32_t Encoding = 0;   // plain text: encoding index 0-11
  TMemory* Target = nullptr;  // owned by the caller
  String DisplayName;     // the name the status text of backups and safe copies shows
  // The file written when it is not the document's own (copies and exports); empty for the
  // document's file. The safe save needs a name to put the new file beside.
  String TargetFile;
};

// The writer families the format codes lead to.
enum class TWriterKind : uint8_t { Html, Rtf, WordBinary, Docx, PlainText };
inline constexpr int kWriterKindCount = 5;

// HTML when the flag asks for it; RTF for 0, 3, 4 and 5; the Word binary writer for 1;
// DOCX for 2; plain text for 6 and every other code.
TWriterKind WriterForFormat(int32_t format, uint8_t flags);

// What a writer works with during one write.
struct TSaveContext {
  TDocSavingOptions Options;
  TDoc& Doc;
  TWriterOutput& Out;
  bool HasFootnotes = false;
  bool HasEndnotes = false;
  bool TablesResolved = false;
};

// A writer returns 0 when written; any other value is a failure (2: an error while writing).
using TFormatWriter = std::function<uint8_t(TSaveContext&)>;
// Registers the writer of a family (an empty function removes it). The plain-text writer
// is registered from the start.
void RegisterFormatWriter(TWriterKind kind, TFormatWriter writer);
bool IsFormatWriterRegistered(TWriterKind kind);

// What the document belongs to besides itself: the open-documents manager, the window, the
// recent files and the clip library. The windowing layer installs the real one; without
// one, the document keeps no file open and nothing outside it is told.
class ISaveHost {
 public:
  virtual ~ISaveHost() = default;
  // The holder of the document's kept-open file, or null when it keeps none.
  virtual IKeptOpenFileOwner* KeptOpenFileOwner(TDoc&) { return nullptr; }
  virtual bool IsScrapoBank(const TDoc&) { return false; }
  virtual bool IsRestored(const TDoc&) { return false; }
  virtual void ClearRestored(TDoc&) {}
  virtual bool WritingSafeCopy(const TDoc&) { return false; }
  virtual bool WritingBackup(const TDoc&) { return false; }
  virtual bool IsExportCopy(const TDoc&) { return false; }
  // The document's writing target was reached: the file no longer carries it, so opening
  // the file again does not announce the same target a second time.
  virtual bool WritingTargetReached(const TDoc&) { return false; }
  // A batch conversion or a selection export runs: no status text or progress.
  virtual bool QuietSave() { return false; }
  virtual String ClipLibraryFolder() { return {}; }
  virtual void MarkClipLibraryForRefresh() {}
  virtual void AddToRecentFiles(const String&) {}
  virtual void MarkAutoFieldsForUpdate(TDoc&) {}
  virtual void RequestUIUpdate() {}
  // Closes the document's kept-open file, if any, and forgets it.
  virtual void CloseDocumentFile(TDoc&) {}
};
// Installs the host; returns the one it replaces (not owned).
ISaveHost* InstallSaveHost(ISaveHost* host);
// The installed host, or the default one that answers every question with "no".
ISaveHost& CurrentSaveHost();

// The document mode set while a write runs.
inline constexpr uint8_t kWritingDocumentMode = 77;
// The file the Scrapo Bank keeps itself in is kScrapoBankFileName (foundation/environment/DocTemplates.h),
// one name for the writers and the templates folder alike.
// Shown when the writer of a format is not available; no file is touched.
inline constexpr const char* kNoWriterForFormat = "Documents cannot be saved as \"%s\" by this version.";

// Writes the document as `options` says. 0 when written; any other value is a failure, after
// which the document's file, saved state and undo history are as they were.
uint8_t WriteDocument(TDoc& doc, const TDocSavingOptions& options);

// The document's main story written in `format` into `out` with the SaveFlag bits `flags`:
// the form every in-memory copy (previews, settings values, hidden documents) takes. 0 when
// written, else WriteDocument's failure.
uint8_t WriteMainStoryToMemory(TDoc& doc, TMemory& out, int32_t format, uint8_t flags = 0);

// Told when a document was saved whole under its own name (not a copy, a safe copy or a
// backup): the crash copy it kept is no longer needed. The safe copies, which write through
// this dispatcher, install it when they first keep a copy, so a run that never kept one has
// nothing to let go.
using TSavedUnderOwnName = std::function<void(const TDoc& doc)>;
void SetSavedUnderOwnNameListener(TSavedUnderOwnName listener);

// Closes the document's kept-open file through the installed host.
void CloseDocumentFile(TDoc& doc);

// False when the range starts inside a table without covering it from its first paragraph
// to its last; cell widths are then left as they are.
bool IsTableStartCovered(TDoc& doc, const TDocRange& range);

// True when `file` lies inside `folder` (compared without regard to case).
bool IsInsideFolder(StringView file, StringView folder);

}  // namespace qlx

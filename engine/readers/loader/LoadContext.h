// The state one document load shares between the loader, its fix-ups and the format reader
// that runs inside it: the document being filled, the input, the running formats, the
// stories and tables a reader collects before they join the document, and what the reader
// leaves for the fix-ups. Readers are plain functions of this context, chosen by format code.
#pragma once

#include "engine/model/formats/AutoList.h"
#include "engine/model/formats/CharFormat.h"
#include "engine/model/document/Doc.h"
#include "engine/model/document/DocObjectTable.h"
#include "engine/model/document/DocumentLoading.h"
#include "engine/model/formats/ParFormat.h"
#include "engine/model/formats/Style.h"
#include "engine/readers/loader/FormatDetection.h"
#include "engine/readers/loader/InputBuffer.h"
#include "engine/readers/loader/InputSource.h"
#include "platform/Types.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace qlx {

// What the program is doing around a load; the commands that open, insert and paste set
// these for the time of their call.
struct TLoadActionFlags {
  bool OpenReadOnly = false;          // the open dialog's read-only box
  bool InsertingFile = false;         // the paste engine inserts a file into a document
  bool InsertingClip = false;         // a clip joins the text at the insertion point
  bool LoadingTemplate = false;
  bool KeepStatusText = false;
  bool BatchConversion = false;
  bool LoadingSavedSearches = false;  // the find panel's saved searches keep their languages
  bool ShuttingDown = false;          // started with "ShutDown": locked files are copied silently
};
TLoadActionFlags& LoadActionFlags();

// The stories a reader collects apart and the loader appends after the main story.
enum class TCollectedStory : uint8_t { Footnotes = 0, Endnotes = 1, HeadersFooters = 2 };
inline constexpr int kCollectedStoryCount = 3;

inline constexpr int32_t kFormatUnchanged = static_cast<int32_t>(0x80000000u);

struct TLoadContext {
  TLoadContext(TDoc& doc, TDocOpeningOptions& options) : Doc(doc), Options(options) {}
  TLoadContext(const TLoadContext&) = delete;
  TLoadContext& operator=(const TLoadContext&) = delete;

  TDoc& Doc;
  TDocOpeningOptions& Options;

  // The paragraph being built: the document's first at the start; a reader that starts a
  // paragraph appends one and makes it current.
  TPar* CurPar = nullptr;
  TCharFormat CharFmt;
  TParFormat ParFmt;

  // The input: a file source (the kept-open file) or the caller's memory, read in place.
  TInputBuffer Input;
  std::unique_ptr<TInputSource> Source;
  uint64_t FileSize = 0;
  String OpenedFileName;
  String TempCopyName;
  bool TempCopyMade = false;

  // The probe that settled the format; it keeps what the package and Word tests found.
  std::unique_ptr<TProbeInput> ProbeInput;
  std::unique_ptr<TFormatProbe> Probe;

  std::array<std::vector<std::unique_ptr<TPar>>, kCollectedStoryCount> StoryPars;
  int32_t NewDocFormat = kFormatUnchanged;
  // The file's list table, freed after the reader returns.
  std::vector<std::unique_ptr<TAutoList>> ListDefs;
  uint8_t PendingTabKind = 0;
  uint8_t PendingTabLeader = 0;
  // The reader's own style sheet, with the style numbers of the file.
  std::unique_ptr<TStyleList> ImportStyles = std::make_unique<TStyleList>();
  // Fields removed (their text kept) after reading, and fields still open.
  std::vector<TObjHandle> FieldsToDrop;
  std::vector<TObjHandle> OpenFields;
  // Styles hold only their differences from their bases; a reader that stores complete
  // formats clears it.
  bool StylesAreRelative = true;
  bool HasListOverrides = false;
  int32_t CaretPar = 0;
  int32_t CaretOffset = 0;
  std::unique_ptr<TDoc> TemplateDoc;
  bool Result = false;
  // Main-story paragraphs recorded by a reader that counts them itself (Word binary); -1
  // lets the loader count.
  int32_t ReaderParagraphCount = -1;
  // The creation date the reader found, 0 when none.
  double ReadCreationTime = 0;
};

using TFormatReader = bool (*)(TLoadContext& context);
// Installs the reader of a format code (0 and 4 share one); nullptr removes it. A code with
// no reader fails the load with the system's message.
void SetFormatReader(int32_t format, TFormatReader reader);
TFormatReader FormatReaderFor(int32_t format);

}  // namespace qlx

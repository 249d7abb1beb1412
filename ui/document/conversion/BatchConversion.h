// Batch conversion: every document of the chosen types in a folder (and, when asked, in its
// subfolders) is loaded without a window and written in one format under a target folder,
// keeping its path relative to the source folder. A target never leaves the target folder
// (no "..", no link followed), and a file already there is replaced only when the user says so.
#pragma once

#include "platform/Types.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace qlx {

// The source types, in the order of their check boxes: "RTF" takes "*.rtf" and so on.
inline constexpr std::array<const char*, 6> kBatchSourceTypes = {"RTF", "DOC", "DOCX", "ODT", "COD", "TXT"};

// A format the batch writes: its name in the list, the format code it saves with (none for
// the eBook) and the extension of its files.
struct TBatchTargetFormat {
  const char* Name;
  int32_t Format;  // -1: the eBook export
  const char16_t* Extension;
};
inline constexpr int32_t kBatchEbookFormat = -1;
const std::array<TBatchTargetFormat, 6>& BatchTargetFormats();
// The index of the format named, or 0 (the first) when the name is unknown.
int32_t BatchTargetFormatIndex(std::string_view name);

// The files of `folder` whose extension is one of `extensions` (given without their dot,
// compared ignoring case), the subfolders' first and depth first when `subfolders`; hidden
// files and folders, and links to folders, are left out. Sorted by path, each once.
std::vector<String> CollectBatchFiles(const String& folder, const std::vector<String>& extensions, bool subfolders);

// Where `file`, found below `sourceFolder`, goes under `targetFolder` with the extension
// given. Nothing when its relative path would leave the target folder.
std::optional<String> BatchTargetPath(const String& sourceFolder, const String& file, const String& targetFolder,
                                      StringView extension);

// What the user asked for in the dialog.
struct TBatchRequest {
  String SourceFolder, TargetFolder;
  int32_t TargetFormat = 0;  // index into BatchTargetFormats
};

// How a run ended.
struct TBatchResult {
  int32_t Converted = 0;
  bool Stopped = false;  // a load or save failed, or the user cancelled a question
};

// Converts the listed files one after the other, showing each in the status bar. The
// password of an encrypted target is asked once for the whole run; a target that exists is
// replaced, kept or the run stopped as the user answers; a target whose folder would lie
// through a link or outside the target folder is refused with a message and stops the run.
TBatchResult ConvertBatch(const TBatchRequest& request, const std::vector<String>& files);

}  // namespace qlx

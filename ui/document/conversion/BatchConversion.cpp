/*
 * Turns a list of source files into copies in one target format, one file at a time and with no
 * window. CollectBatchFiles makes the list, and ConvertBatch takes each path through the same
 * steps: work out the target, make its folders, settle what is already there, load, write. The
 * answers "Yes to All" and the password live in ConvertBatch for one run, while the batch flag it
 * raises is shared with the loading code and is put back at the end. A step that fails or is
 * cancelled ends the run, and the files written before it stay.
 */
#include "ui/document/conversion/BatchConversion.h"

#include "engine/layout/pagination/Pagination.h"
#include "engine/model/document/Doc.h"
#include "engine/model/document/DocumentLoading.h"
#include "engine/operations/formatting/ListNumbering.h"
#include "engine/readers/loader/LoadContext.h"
#include "engine/writers/epub/EbookExport.h"
#include "engine/writers/plaintext/PlainTextDocSource.h"
#include "engine/writers/saving/SafeFileSave.h"
#include "engine/writers/saving/SaveDispatcher.h"
#include "foundation/environment/AppEnvironment.h"
#include "foundation/environment/FormatCodes.h"
#include "foundation/forms/MessageDialogs.h"
#include "foundation/packages/EncryptionManager.h"
#include "foundation/settings/OptionRecords.h"
#include "platform/DirectoryWalk.h"
#include "platform/Paths.h"
#include "platform/Unicode.h"
#include "ui/dialogs/files/PasswordDialogs.h"
#include "ui/document/files/DocPreviewer.h"
#include "ui/document/window/DocumentFrame.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

namespace qlx {

namespace {

// Folds A to Z only, so u'R' becomes u'r', while accented and other letters must match exactly.
char16_t LowerAsciiForBatch(char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c - u'A' + u'a') : c; }

bool SameExtensionIgnoringCase(StringView a, StringView b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char16_t x, char16_t y) { return LowerAsciiForBatch(x) == LowerAsciiForBatch(y); });
}

// The dot is dropped first because the list holds bare extensions: ".RTF" becomes "RTF" and
// matches "rtf". A name without an extension gives an empty string, which matches only an empty
// list entry.
bool HasBatchExtension(const String& path, const std::vector<String>& extensions) {
  String ext = platform::ExtensionOf(path);
  if (!ext.empty() && ext.front() == u'.') ext.erase(0, 1);
  return std::any_of(extensions.begin(), extensions.end(), [&](const String& e) { return SameExtensionIgnoringCase(ext, e); });
}

std::filesystem::path FsPathForBatch(const String& path) { return std::filesystem::path(platform::Utf16ToUtf8(path)); }

// What stands at the path itself, a link not followed.
std::filesystem::file_type EntryTypeForBatch(const String& path) {
  // The error code keeps a failed lookup from throwing. A failure other than absence yields
  // neither not_found nor directory, so the callers refuse the path instead of writing there.
  std::error_code error;
  return std::filesystem::symlink_status(FsPathForBatch(path), error).type();
}

// The folders between the target folder and the file, made as needed. A part that exists as
// a link (or as anything but a folder) is refused: writing through it could reach outside.
bool MakeTargetFolders(const String& targetFolder, const String& relativeFolder) {
  String folder = platform::ExcludeTrailingSeparator(targetFolder);
  // The target folder may need several levels at once. Below it the parts are made singly, so that
  // each is checked before the next is created inside it.
  if (EntryTypeForBatch(folder) != std::filesystem::file_type::directory && !platform::CreateDirectories(folder))
    return false;
  std::size_t start = 0;
  // For "a/b" the parts are "a" (start 0, end 1) and "b" (start 2, end 3), then start is 4 and the
  // loop ends. An empty relative folder skips the loop, as for a file directly in the source
  // folder.
  while (start < relativeFolder.size()) {
    std::size_t end = relativeFolder.find(u'/', start);
    if (end == String::npos) end = relativeFolder.size();
    const String part = relativeFolder.substr(start, end - start);
    start = end + 1;
    if (part.empty()) continue;
    folder = platform::JoinPath(folder, part);
    const std::filesystem::file_type type = EntryTypeForBatch(folder);
    if (type == std::filesystem::file_type::not_found) {
      std::error_code error;
      // create_directory also returns false when something has appeared under that name since the
      // check, so such a folder counts as refused too.
      if (!std::filesystem::create_directory(FsPathForBatch(folder), error)) return false;
    } else if (type != std::filesystem::file_type::directory) {
      return false;
    }
  }
  return true;
}

enum class TReplaceAnswer { Replace, Keep, Stop };

// A target that is already there: the user decides, once for all with "Yes to All".
TReplaceAnswer AskReplaceTarget(const String& target, bool& replaceAll) {
  // The flag belongs to the caller's run, so one "Yes to All" silences the question for the files
  // after it.
  if (replaceAll) return TReplaceAnswer::Replace;
  const int answer = MessageDlgFmtW("File \"%s\" already exists.\nDo you want to replace it?", target,
                                    TMsgDlgType::Confirm,
                                    MsgDlgButtons::Yes | MsgDlgButtons::YesToAll | MsgDlgButtons::No | MsgDlgButtons::Cancel);
  if (answer == ModalResult::YesToAll) replaceAll = true;
  if (answer == ModalResult::Yes || answer == ModalResult::YesToAll) return TReplaceAnswer::Replace;
  // Cancel, or any answer other than the two kinds of yes and "No", stops the run.
  return answer == ModalResult::No ? TReplaceAnswer::Keep : TReplaceAnswer::Stop;
}

void ShowBatchStatus(const std::string& text) {
  TDocumentHost* host = GetDocumentHost();
  if (!host) return;
  // An empty text selects mode 0 instead of 2, which is how ConvertBatch ends its messages. The
  // bar is painted at once because the caller goes straight on to load and write.
  host->SetStatusText(text.empty() ? 0 : 2, text);
  host->PaintStatusBarNow();
}

// Returns null when loading fails; the caller takes that as the end of the run. The
// complete-document mode has to be set before LoadDocument runs.
TPreviewDoc LoadForBatch(const String& file) {
  TPreviewDoc doc(NewDoc().release());
  doc->SetModeFlag(DocMode::CompleteDocument, true);
  TDocOpeningOptions opening;
  opening.FileName = file;
  opening.Format = kFormatDetect;
  if (!LoadDocument(*doc, opening)) return nullptr;
  // The source stays free for other programs while the copy is written.
  doc->File.Close();
  RenumberLists(*doc);
  return doc;
}

std::string TodayIsoDate() {
  // The system clock counts in UTC, so near midnight this can differ from the local date. Month
  // and day are padded to two digits: month 3 gives "03".
  const std::chrono::year_month_day today(std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now()));
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02u-%02u", int(today.year()), unsigned(today.month()), unsigned(today.day()));
  return text;
}

bool WriteBatchEbook(TDoc& doc, const String& source, const String& target) {
  TSaveDocAsEbook_Options book;
  // The fallback title is the bare file name: "notes/plan.docx" gives "plan".
  const String stem = platform::ChangeExtension(platform::NamePart(source), u"");
  book.Title = doc.Title.empty() ? stem : doc.Title;
  book.Author = doc.Author.empty() ? GetWindowsUserName() : doc.Author;
  book.Subject = doc.Subject;
  book.Description = doc.Comments;
  book.Date = platform::Utf8ToUtf16(TodayIsoDate());
  // With no window to lay the document out, its pages are worked out to the end before the export
  // starts.
  PaginateToEnd(doc);
  return ExportEbook(doc, target, book).Written;
}

bool WriteBatchDocument(TDoc& doc, const String& target, int32_t format) {
  TDocSavingOptions options;
  options.Range = WholeMainStoryRange(doc);
  options.Format = format;
  // The encoding comes from the loaded document, the line ends from the user's save options.
  options.Encoding = doc.TextEncoding;
  options.LineEnds = LoadSaveOptions().TxtLineEnd;
  options.Flags = SaveFlag::SaveCopy;
  options.TargetFile = target;
  options.DisplayName = platform::NamePart(target);
  // WriteDocument reports success as 0, hence the comparison.
  return WriteDocument(doc, options) == 0;
}

}  // namespace

const std::array<TBatchTargetFormat, 6>& BatchTargetFormats() {
  // The order matters: TBatchRequest::TargetFormat is an index into these rows, and the first row
  // is the fallback for an unknown name.
  static const std::array<TBatchTargetFormat, 6> formats = {{{"RTF", kFormatRtf, u".rtf"},
                                                              {"DOC", kFormatDoc, u".doc"},
                                                              {"DOCX", kFormatDocx, u".docx"},
                                                              {"COD", kFormatCod, u".cod"},
                                                              {"TXT", kFormatTxt, u".txt"},
                                                              {"EPUB", kBatchEbookFormat, u".epub"}}};
  return formats;
}

// The comparison is exact, case included: "DOCX" gives 2, but "docx" falls back to 0, RTF.
int32_t BatchTargetFormatIndex(std::string_view name) {
  const auto& formats = BatchTargetFormats();
  for (std::size_t i = 0; i < formats.size(); ++i)
    if (name == formats[i].Name) return int32_t(i);
  return 0;
}

std::vector<String> CollectBatchFiles(const String& folder, const std::vector<String>& extensions, bool subfolders) {
  std::vector<String> files;
  if (subfolders) {
    for (String& path : platform::FindFilesRecursive(folder, u"*", platform::EmptyFolders::Omit, platform::DotFiles::Skip))
      if (HasBatchExtension(path, extensions) && platform::FileExists(path)) files.push_back(std::move(path));
  } else {
    for (const platform::TDirEntry& entry : platform::ListFolder(folder, u"*", platform::DotFiles::Skip))
      if (entry.Kind == platform::EntryKind::File && HasBatchExtension(entry.Name, extensions))
        files.push_back(platform::JoinPath(folder, entry.Name));
  }
  // unique drops only equal neighbours, so the sort has to come first.
  std::sort(files.begin(), files.end());
  files.erase(std::unique(files.begin(), files.end()), files.end());
  return files;
}

// With source "/in", target "/out/" and extension ".docx", the file "/in/a/b.rtf" goes to
// "/out/a/b.docx".
std::optional<String> BatchTargetPath(const String& sourceFolder, const String& file, const String& targetFolder,
                                      StringView extension) {
  const String relative = platform::MakeRelativePath(file, sourceFolder);
  if (relative.empty() || platform::IsAbsolutePath(relative)) return std::nullopt;
  // Every part of the relative path must be a plain name: "..", "." or an empty part would
  // place the file elsewhere than its source's place.
  for (std::size_t start = 0; start <= relative.size();) {
    // The loop also runs with start equal to the size, so a trailing slash is caught: "a/" yields
    // "a" and then an empty part, which is refused.
    std::size_t end = relative.find(u'/', start);
    if (end == String::npos) end = relative.size();
    const StringView part = StringView(relative).substr(start, end - start);
    if (part.empty() || part == u"." || part == u"..") return std::nullopt;
    start = end + 1;
  }
  return platform::JoinPath(platform::ExcludeTrailingSeparator(targetFolder), platform::ChangeExtension(relative, extension));
}

TBatchResult ConvertBatch(const TBatchRequest& request, const std::vector<String>& files) {
  TBatchResult result;
  // An index out of range is pulled to the nearest row: -1 gives RTF, 9 gives EPUB.
  const TBatchTargetFormat& format = BatchTargetFormats()[std::size_t(
      std::clamp<int32_t>(request.TargetFormat, 0, int32_t(BatchTargetFormats().size()) - 1))];
  TLoadActionFlags& flags = LoadActionFlags();
  // The former value is restored after the loop. Steps inside the loop therefore leave it by
  // break, not return, or the flag would stay set.
  const bool wasBatch = flags.BatchConversion;
  flags.BatchConversion = true;
  std::optional<Bytes> password;
  bool replaceAll = false;
  const String targetRoot = platform::ExcludeTrailingSeparator(request.TargetFolder);
  for (std::size_t i = 0; i < files.size() && !result.Stopped; ++i) {
    const String& file = files[i];
    // A file gone since the list was made is simply passed over.
    if (!platform::FileExists(file)) continue;
    ShowBatchStatus("Converting document " + std::to_string(i + 1) + " of " + std::to_string(files.size()) + " (" +
                    platform::Utf16ToUtf8(platform::NamePart(file)) + ") ...");
    // Two sources can share a target: "a.doc" and "a.rtf" both become "a.docx". The second then
    // finds the first one's output and goes through the replace question like any existing file.
    const std::optional<String> target = BatchTargetPath(request.SourceFolder, file, targetRoot, format.Extension);
    // Without a target path no folder is made, and the message names the source file instead.
    if (!target || !MakeTargetFolders(targetRoot, platform::FolderPart(platform::MakeRelativePath(file, request.SourceFolder)))) {
      ShowErrorFmtW(kCannotCreateFile, target.value_or(file));
      result.Stopped = true;
      break;
    }
    // Links are not followed here, so even a link pointing nowhere counts as existing and is
    // refused as not being a regular file.
    const std::filesystem::file_type existing = EntryTypeForBatch(*target);
    if (existing != std::filesystem::file_type::not_found) {
      if (existing != std::filesystem::file_type::regular) {
        ShowErrorFmtW(kCannotCreateFile, *target);
        result.Stopped = true;
        break;
      }
      const TReplaceAnswer answer = AskReplaceTarget(*target, replaceAll);
      if (answer == TReplaceAnswer::Keep) continue;
      if (answer == TReplaceAnswer::Stop) {
        result.Stopped = true;
        break;
      }
    }
    // Asked only once a file is really about to be written, after the replace question, so a run
    // whose targets are all kept asks for no password.
    if (format.Format == kFormatCod && !password) {
      std::optional<TSecretBytes> typed = ExecuteEncPswdForSavingDialog();
      if (!typed) {
        result.Stopped = true;
        break;
      }
      // Kept between files only in the encrypted form, which is also the form the document's
      // password field takes.
      password = GetEncryptionManager().EncryptWithSessionKey(typed->View());
    }
    TPreviewDoc doc = LoadForBatch(file);
    if (!doc) {
      result.Stopped = true;
      break;
    }
    if (password) doc->ScrambledPassword = *password;
    // The eBook's code -1 is no save format, so it must go to the exporter and not to
    // WriteDocument.
    const bool written = format.Format == kBatchEbookFormat ? WriteBatchEbook(*doc, file, *target)
                                                             : WriteBatchDocument(*doc, *target, format.Format);
    if (!written) {
      result.Stopped = true;
      break;
    }
    // Vanished and kept files are not counted: of three files, one gone and one kept, Converted is
    // 1 and Stopped stays false.
    ++result.Converted;
  }
  flags.BatchConversion = wasBatch;
  ShowBatchStatus({});
  return result;
}

}  // namespace qlx

/*
 * Saves the selection as a clip file inside the library folder. A picture selected alone goes to
 * the picture routine; other selections enter a loop that proposes a folder and name, asks the
 * dialog, and asks again until the answer lies in the library and names no open document. Only
 * then is the selection written, and only after a successful write are the clip and its subfolder
 * stored in the shared options, where the next call finds its starting folder.
 */
#include "ui/document/clipboard/ClipLibrary.h"

#include "engine/model/document/CompoundFragment.h"
#include "engine/model/document/Doc.h"
#include "engine/operations/text/TextBoundaries.h"
#include "engine/writers/saving/SaveDispatcher.h"
#include "foundation/environment/AppFolders.h"
#include "foundation/environment/FileTypes.h"
#include "foundation/forms/MessageDialogs.h"
#include "foundation/settings/OptionsHolder.h"
#include "foundation/text/WordChars.h"
#include "platform/Files.h"
#include "platform/Paths.h"
#include "ui/document/files/DocDispatcher.h"
#include "ui/document/files/PictureSaving.h"
#include "ui/document/files/SaveCommands.h"
#include "ui/sounds/SoundEvents.h"

#include <string>

namespace qlx {
namespace {

constexpr size_t kClipNameLimit = 50;
constexpr int32_t kClipSavedSound = 2060;

bool CannotStandInFileName(char16_t c) {
  return c < 0x20 || c == 0x7F || c == u'/' || c == u'\\' || c == u':' || c == u'*' || c == u'?' || c == u'"' ||
         c == u'<' || c == u'>' || c == u'|';
}

// Only the plain space is trimmed. Once a first other character is found, a last one must exist
// too, so the second search cannot fail.
String TrimBlanks(const String& text) {
  const size_t first = text.find_first_not_of(u' ');
  if (first == String::npos) return {};
  return text.substr(first, text.find_last_not_of(u' ') - first + 1);
}

// An empty folder stays empty; adding the slash would turn it into the root of the file system.
String WithTrailingSlash(const String& folder) {
  return folder.empty() || folder.back() == u'/' ? folder : folder + u'/';
}

String LibraryFolder() { return platform::ExcludeTrailingSeparator(GetOptionsHolder().ClipLib.Folder); }

}  // namespace

// The order matters: the cut to 50 and the replacing of forbidden characters can both leave blanks
// at an end, so trimming comes last. Only the first selected range is read.
String SuggestClipName(TDoc& doc) {
  if (doc.Selection().GetCount() == 0) return {};
  String text = GetRangeText(doc, doc.Selection().GetRange(0), SpanTextFlag::BreaksAsSpaces);
  while (!text.empty() && IsWordSeparator(text.back())) text.pop_back();
  if (text.size() > kClipNameLimit) text.resize(kClipNameLimit);
  for (char16_t& c : text)
    if (CannotStandInFileName(c)) c = u' ';
  return TrimBlanks(text);
}

// Counts up from 1 without an upper limit and returns the full path, not the bare name. The
// extension is appended as it stands, so it must bring its own dot.
String NextFreeClipName(const String& folder, StringView extension) {
  for (int number = 1;; ++number) {
    const std::string digits = std::to_string(number);
    const String name = platform::JoinPath(folder, u"Clip " + String(digits.begin(), digits.end()) + String(extension));
    // Links are looked at themselves rather than followed, so a link whose target is gone still
    // occupies its name.
    if (!platform::GetFileInfo(name, platform::LinkRule::DontFollow)) return name;
  }
}

std::optional<String> ClipSubfolderOf(const String& fileName, const String& libraryFolder) {
  // Both sides end in a slash before the prefix test, so that "/u/Clips2/a.rtf" is not taken to
  // lie in "/u/Clips". For "/u/Clips/Images/a.rtf" the result is "Images". The comparison is
  // case-sensitive.
  const String library = WithTrailingSlash(platform::AbsolutePath(libraryFolder));
  const String folder = WithTrailingSlash(platform::FolderPart(platform::AbsolutePath(fileName)));
  // A library path that is empty or just "/" would contain every file, so it is refused.
  if (library.size() <= 1 || !folder.starts_with(library)) return std::nullopt;
  return platform::ExcludeTrailingSeparator(folder.substr(library.size()));
}

bool AddTextClipToLibrary(TDoc& doc, const TClipSaveDialog& dialog) {
  TClipLibraryOptions& options = GetOptionsHolder().ClipLib;
  const String library = LibraryFolder();
  // These checks come before any folder is made, so a refused call leaves the disk untouched.
  if (library.empty() || !dialog || doc.Selection().GetCount() == 0) return false;
  ForceFolders(library + u"/Images");
  ForceFolders(library + u"/Tables");
  // A remembered subfolder that has since vanished is forgotten and the dialog starts at the
  // library itself. Images and Tables were ensured just above, so they survive this test if they
  // could be made.
  if (!options.AddTextClip_RecentFolder.empty() &&
      !FolderExists(platform::JoinPath(library, options.AddTextClip_RecentFolder)))
    options.AddTextClip_RecentFolder.clear();
  TClipSaveRequest request;
  request.Format = doc.Format;
  // Each round builds the proposal afresh, and the format picked in a rejected answer carries
  // over, so the next proposed extension follows it.
  for (;;) {
    request.Folder = WithTrailingSlash(platform::JoinPath(library, options.AddTextClip_RecentFolder));
    const String extension(DocumentExtension(request.Format));
    const String suggestion = SuggestClipName(doc);
    // NextFreeClipName gives a whole path, of which only the name is wanted here. A name taken
    // from the text is not checked against existing files.
    request.ProposedName = suggestion.empty() ? platform::NamePart(NextFreeClipName(request.Folder, extension))
                                              : suggestion + extension;
    const std::optional<TClipSaveAnswer> answer = dialog(request);
    if (!answer) return false;
    request.Format = answer->Format;
    const std::optional<String> subfolder = ClipSubfolderOf(answer->FileName, library);
    if (!subfolder) {
      ShowErrorFmtW(kClipOutsideLibraryFormat, library);
      continue;
    }
    if (IsDocumentOpen(answer->FileName)) {
      ShowErrorFmtW(kClipOverwritesOpenDocumentFormat, platform::NamePart(answer->FileName));
      continue;
    }
    TDocSavingOptions saving;
    saving.Flags = SaveFlag::SaveCopy;
    saving.Format = answer->Format;
    saving.Range = doc.Selection().GetRange(0);
    saving.TargetFile = answer->FileName;
    saving.DisplayName = platform::NamePart(answer->FileName);
    // Any result but zero is a failure: no sound is played and the remembered clip and folder stay
    // as they were.
    if (WriteDocument(doc, saving) != 0) return false;
    PlaySoundEvent(kClipSavedSound);
    options.RecentClip = answer->FileName;
    options.AddTextClip_RecentFolder = *subfolder;
    return true;
  }
}

bool AddToClipLibrary(TDoc& doc) {
  // One picture alone is kept as a picture file; anything else as a document.
  if (TShape* picture = SoleSelectedPicture(doc)) return AddPictureClipToLibrary(*picture, RunPictureSaveDialog);
  // Adapts the general Save As dialog to the clip request: the format becomes a filter index on
  // the way in and is read back from the chosen filter on the way out. An accepted answer without
  // a file name counts as cancelled.
  return AddTextClipToLibrary(doc, [](const TClipSaveRequest& request) -> std::optional<TClipSaveAnswer> {
    TSaveAsRequest dialog;
    dialog.Title = kClipLibraryTitle;
    dialog.FileName = request.Folder + request.ProposedName;
    dialog.FilterIndex = SaveFilterIndexOfFormat(request.Format);
    const TSaveAsAnswer answer = RunSaveAsDialog(dialog);
    if (!answer.Accepted || answer.FileName.empty()) return std::nullopt;
    return TClipSaveAnswer{platform::AbsolutePath(answer.FileName), FormatFromSaveFilterIndex(answer.FilterIndex)};
  });
}

}  // namespace qlx

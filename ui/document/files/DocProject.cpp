/*
 * Turns the bytes of a project file into a list of document paths and back, and reads and writes
 * such files. Parsing checks the raw bytes, decodes them and cuts them into lines; building goes
 * the other way, so the two have to agree on the star, the line breaks and the byte-order mark.
 * Saving builds the whole text first and compares it with the file before writing. Loading hands
 * over the raw bytes unparsed.
 */
#include "ui/document/files/DocProject.h"

#include "engine/model/document/Doc.h"
#include "engine/writers/saving/SafeCopies.h"
#include "engine/writers/saving/SaveDispatcher.h"
#include "foundation/forms/MessageDialogs.h"
#include "foundation/settings/RelocatablePaths.h"
#include "platform/CodePages.h"
#include "platform/Files.h"
#include "platform/Unicode.h"

namespace qlx {
namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

bool IsProjectByte(unsigned char c) { return c == 13 || c == 10 || c >= 32; }

// The slash is looked for in the expanded path, so only a name that still has none is put into the
// project's folder.
String ProjectEntryPath(StringView line, const String& projectFolder) {
  String path = ExpandRelocatablePath(line);
  if (path.find(u'/') == String::npos) path = projectFolder + u"/" + path;
  return path;
}

}  // namespace

bool IsProjectFile(StringView path) {
  const StringView ext = kProjectExtension;
  if (path.size() < ext.size()) return false;
  for (size_t i = 0; i < ext.size(); ++i) {
    char16_t c = path[path.size() - ext.size() + i];
    // Only the path is folded, and only A to Z, so kProjectExtension has to stay in lower case.
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
    if (c != ext[i]) return false;
  }
  return true;
}

std::optional<std::vector<TProjectEntry>> ParseProjectText(const Bytes& bytes, const String& projectFolder) {
  // One tab (9) is enough to refuse the whole file; the mark's bytes EF BB BF pass.
  for (const char c : bytes)
    if (!IsProjectByte(static_cast<unsigned char>(c))) return std::nullopt;
  const bool utf8 = bytes.size() > 2 && std::string_view(bytes).substr(0, 3) == kUtf8Mark;
  const String text = utf8 ? platform::Utf8ToUtf16(std::string_view(bytes).substr(3))
                           : platform::DecodeCodePage(platform::SystemAnsiCodePage(), bytes);
  std::vector<TProjectEntry> entries;
  size_t lines = 0, start = 0;
  // Empty lines count towards the limit too. At the last line end is text.size(), so start becomes
  // one more than that and the loop stops.
  while (start <= text.size() && lines < kMaxProjectLines) {
    size_t end = text.find_first_of(u"\r\n", start);
    if (end == String::npos) end = text.size();
    StringView line = StringView(text).substr(start, end - start);
    ++lines;
    // CR LF is one break, not two.
    start = end + ((end + 1 < text.size() && text[end] == u'\r' && text[end + 1] == u'\n') ? 2 : 1);
    TProjectEntry entry;
    if (!line.empty() && line.front() == u'*') {
      entry.Active = true;
      line.remove_prefix(1);
    }
    // Tested after the star is gone, so a line of just "*" gives no entry.
    if (line.empty()) continue;
    entry.Path = ProjectEntryPath(line, projectFolder);
    entries.push_back(std::move(entry));
  }
  return entries;
}

Bytes BuildProjectText(const std::vector<TProjectEntry>& entries) {
  String text;
  for (size_t i = 0; i < entries.size(); ++i) {
    if (i > 0) text += u"\r\n";
    if (entries[i].Active) text += u'*';
    text += MakeRelocatablePath(entries[i].Path);
  }
  bool ascii = true;
  for (const char16_t c : text) ascii = ascii && c < 0x80;
  const Bytes utf8 = platform::Utf16ToUtf8(text);
  // The parser reads unmarked bytes in the ANSI code page, so text beyond ASCII needs the mark to
  // come back unchanged.
  return ascii ? utf8 : Bytes(kUtf8Mark) + utf8;
}

bool TDocProject::LoadFromFile(const String& path, Bytes& bytes) {
  if (!platform::CanOpenForReading(path)) {
    ShowErrorFmtW("Cannot open file \"%s\".", path);
    return false;
  }
  const auto read = platform::ReadWholeFile(path);
  if (!read) {
    ShowErrorFmtW("Error reading file \"%s\".", path);
    return false;
  }
  bytes = *read;
  Path = path;
  return true;
}

Bytes ProjectTextOf(const std::vector<TDoc*>& documents, const TDoc* active) {
  std::vector<TProjectEntry> entries;
  for (const TDoc* doc : documents) {
    if (doc->ModeFlag(DocMode::Untitled) || CurrentSaveHost().IsScrapoBank(*doc)) continue;
    if (IsRestoredDocument(*doc) && !platform::FileExists(doc->FileName)) continue;
    entries.push_back({doc->FileName, doc == active});
  }
  return BuildProjectText(entries);
}

bool TDocProject::SaveToFile(const String& path, const std::vector<TDoc*>& documents, const TDoc* active) {
  const Bytes content = ProjectTextOf(documents, active);
  // A missing file reads as empty here, which equals the text of a project without entries; the
  // existence test makes sure that file is still created.
  if (platform::ReadWholeFile(path).value_or(Bytes()) == content && platform::FileExists(path)) return true;
  while (!platform::ReplaceFileAtomically(path, content)) {
    if (MessageDlgFmtW("Error writing file \"%s\".", path, TMsgDlgType::Error,
                       MsgDlgButtons::Retry | MsgDlgButtons::Cancel) != ModalResult::Retry)
      return false;
  }
  return true;
}

}  // namespace qlx

/*
 * Saves a document as an eBook and remembers the texts entered for it. SaveAsEbook runs the steps
 * in order: target name, starting texts, options dialog, export, remembering, converter. The texts
 * live in the settings as packed records under a key per document, and the key of the book saved
 * last lets another document start with its publisher and rights. Nothing is remembered unless the
 * export succeeded, and the converter starts only after that.
 */
#include "ui/document/files/EbookCommands.h"

#include "engine/layout/pagination/DocLayout.h"
#include "engine/model/document/Doc.h"
#include "engine/writers/html/HtmlWriter.h"
#include "foundation/environment/AppFolders.h"
#include "foundation/forms/MessageDialogs.h"
#include "foundation/settings/OptionRecords.h"
#include "foundation/settings/OptionsHolder.h"
#include "platform/Files.h"
#include "platform/Paths.h"
#include "platform/Process.h"
#include "platform/Unicode.h"
#include "ui/document/commands/DocumentDialogs.h"
#include "ui/document/files/DocDispatcher.h"
#include "ui/document/files/SaveCommands.h"
#include "ui/document/window/DocForm.h"

#include <array>
#include <cstring>
#include <ctime>

namespace qlx {
namespace {

// The position of a tag is the field number given to Field(), for packing and unpacking alike.
// Reordering the tags would put remembered texts into the wrong fields, and changing one would
// orphan the records stored under it.
constexpr std::array<const char*, TSaveDocAsEbook_Options::kFieldCount> kEbookRecordTags = {
    "TTL", "AUT", "SUB", "DSC", "PBL", "IDN", "CVR", "RHT", "PRC", "DAT"};
// Positions in kEbookRecordTags: 4 is "PBL" and 7 is "RHT".
constexpr int kPublisherField = 4, kRightsField = 7;
constexpr uint8_t kKindleGenMessage = 44;

// The clip bank goes by a fixed name; other documents go by their full path, so a document saved
// under a new name starts without its remembered texts.
String EbookMetaKey(const TDoc& doc) { return doc.ClipBank ? String(u"Scrapo Bank") : doc.FileName; }

// Only the last extension goes: "a/b.c.epub" gives "b.c". A name whose only dot comes first, such
// as ".notes", stays whole.
String FileStem(const String& path) {
  const size_t slash = path.find_last_of(u'/');
  String name = slash == String::npos ? path : path.substr(slash + 1);
  const size_t dot = name.find_last_of(u'.');
  return dot == String::npos || dot == 0 ? name : name.substr(0, dot);
}

String TodayIsoDate() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[16];
  std::strftime(text, sizeof text, "%Y-%m-%d", &local);
  return platform::Utf8ToUtf16(text);
}

// The program's folder wins over the user folder. Each folder is joined to the name as it is, so
// it must end in a slash. An empty folder is skipped, as the bare name would otherwise be looked
// up in the current directory.
String KindleGenTool() {
  const String programFolder = [] {
    const String exe = platform::ExecutablePath();
    const size_t slash = exe.find_last_of(u'/');
    return slash == String::npos ? String() : exe.substr(0, slash + 1);
  }();
  for (const String& folder : {programFolder, GetAppFolder(TAppFolder::UserFolder)}) {
    const String tool = folder + u"kindlegen";
    if (!folder.empty() && platform::FileExists(tool)) return tool;
  }
  return {};
}

}  // namespace

// A title "Hi" becomes 11 bytes: "TTL", the length 4 as 04 00 00 00, then 48 00 69 00. The length
// counts bytes, not characters, hence the doubling.
Bytes PackEbookRecords(const TSaveDocAsEbook_Options& texts) {
  Bytes out;
  for (int i = 0; i < TSaveDocAsEbook_Options::kFieldCount; ++i) {
    const String& text = texts.Field(i);
    if (text.empty()) continue;
    out.append(kEbookRecordTags[static_cast<size_t>(i)], 3);
    const uint32_t length = static_cast<uint32_t>(text.size() * 2);
    for (int b = 0; b < 4; ++b) out += static_cast<char>((length >> (8 * b)) & 0xFF);
    for (const char16_t unit : text) {
      out += static_cast<char>(unit & 0xFF);
      out += static_cast<char>(unit >> 8);
    }
  }
  return out;
}

TSaveDocAsEbook_Options UnpackEbookRecords(std::string_view bytes, bool* anyRecord) {
  TSaveDocAsEbook_Options texts;
  if (anyRecord) *anyRecord = false;
  size_t at = 0;
  // Seven bytes are the smallest record, a tag and its length. The position never passes the end,
  // because a length is checked against the remaining bytes before it is added, so the unsigned
  // subtraction cannot wrap.
  while (bytes.size() - at >= 7) {
    const std::string_view tag = bytes.substr(at, 3);
    uint32_t length = 0;
    for (int b = 0; b < 4; ++b) length |= uint32_t(uint8_t(bytes[at + 3 + size_t(b)])) << (8 * b);
    at += 7;
    if (length > bytes.size() - at) break;  // a record that runs past the end ends the list
    for (size_t i = 0; i < kEbookRecordTags.size(); ++i) {
      if (tag != kEbookRecordTags[i]) continue;
      String text;
      // Takes whole pairs only, so the last byte of an odd length is left out of the text but
      // still skipped below. When a tag occurs twice, the later record wins.
      for (size_t k = 0; k + 1 < length; k += 2)
        text += static_cast<char16_t>(uint8_t(bytes[at + k]) | (uint8_t(bytes[at + k + 1]) << 8));
      texts.Field(static_cast<int>(i)) = std::move(text);
      if (anyRecord) *anyRecord = true;
    }
    at += length;
  }
  return texts;
}

TSaveDocAsEbook_Options InitialEbookTexts(TDoc& doc, const String& targetFile) {
  const std::map<String, Bytes>& meta = GetOptionsHolder().DocumentData.EbookMeta;
  const auto own = meta.find(EbookMetaKey(doc));
  // Remembered texts are taken as a whole, their old date included; the document's present
  // properties are not mixed in.
  if (own != meta.end()) return UnpackEbookRecords(own->second);
  TSaveDocAsEbook_Options texts;
  texts.Title = doc.Title.empty() ? FileStem(targetFile) : doc.Title;
  texts.Author = doc.Author.empty() ? GeneralOptions().UsrName : doc.Author;
  texts.Subject = doc.Subject;
  texts.Description = doc.Comments;
  texts.Date = TodayIsoDate();
  const auto last = meta.find(LoadSaveOptions().Ebook_LastSavedDoc);
  if (last != meta.end()) {
    const TSaveDocAsEbook_Options previous = UnpackEbookRecords(last->second);
    texts.Publisher = previous.Field(kPublisherField);
    texts.Rights = previous.Field(kRightsField);
  }
  return texts;
}

// The window's view is in its temporary mode before the export touches the document and leaves it
// only afterwards. Without a window the export runs alone, and no layout is redone here.
TEbookExportResult ExportShownEbook(TDoc& doc, const String& target, const TSaveDocAsEbook_Options& texts) {
  TDocForm* form = GetDocDispatcher() ? GetDocDispatcher()->FormOf(doc) : nullptr;
  // A document laid out to its end is again afterwards: its page count is what a save
  // writes into the file's statistics.
  const bool wasComplete = doc.Layout && DocLayout(doc).Complete;
  if (form) form->View().BeginTemporaryViewMode(doc.ViewMode);
  const TEbookExportResult result = ExportEbook(doc, target, texts);
  if (form) {
    form->View().EndTemporaryViewMode(true);
    if (wasComplete)
      if (IHtmlLayoutSource* layout = HtmlLayoutSource()) layout->LayOutToEnd(doc);
    form->RepaintView();
  }
  return result;
}

bool SaveAsEbook(TDoc& doc) {
  TSaveAsRequest request;
  request.Title = "Save Document As eBook...";
  request.Filter = kEbookFilter;
  const String name = doc.FileName.substr(doc.FileName.find_last_of(u'/') == String::npos ? 0 : doc.FileName.find_last_of(u'/') + 1);
  request.FileName = FileStem(name) + u".epub";
  const TSaveAsAnswer answer = RunSaveAsDialog(request);
  if (!answer.Accepted || answer.FileName.empty()) return false;
  String target = platform::AbsolutePath(answer.FileName);
  if (!target.ends_with(u".epub")) target += u".epub";

  // The dialog changes the switches as the user clicks; Cancel puts every one back.
  const TLoadSaveOptions optionsBefore = LoadSaveOptions();
  TSaveDocAsEbook_Options texts = InitialEbookTexts(doc, target);
  // A dialog that is not installed counts as Cancel.
  if (!DocumentDialogs().EbookOptions || !DocumentDialogs().EbookOptions(doc, texts)) {
    LoadSaveOptions() = optionsBefore;
    return false;
  }
  const TEbookExportResult result = ExportShownEbook(doc, target, texts);
  if (!result.Written) {
    ShowErrorFmtW("Cannot create file \"%s\".", target);
    return false;
  }
  const String key = EbookMetaKey(doc);
  // The key stored as last saved is the one the texts are filed under, so InitialEbookTexts can
  // find them for the next book.
  GetOptionsHolder().DocumentData.EbookMeta[key] = PackEbookRecords(texts);
  LoadSaveOptions().Ebook_LastSavedDoc = key;
  ConvertEbookToMobi(target);
  return true;
}

// Splits first and puts the book's path in afterwards, so a path with blanks or quotes stays one
// argument: -c1 "%1" gives "-c1" and the path. Inserted text is not scanned again, so a "%1"
// within the path stays as it is.
std::vector<String> KindleGenArguments(std::string_view commandLine, const String& epubFile) {
  std::vector<String> arguments;
  std::string current;
  bool quoted = false, any = false;
  const auto finish = [&] {
    if (!any) return;
    String argument;
    const String text = platform::Utf8ToUtf16(current);
    for (size_t i = 0; i < text.size(); ++i) {
      if (text[i] == u'%' && i + 1 < text.size() && text[i + 1] == u'1') {
        argument += epubFile;
        ++i;
      } else {
        argument += text[i];
      }
    }
    arguments.push_back(std::move(argument));
    current.clear();
    any = false;
  };
  for (const char c : commandLine) {
    if (c == '"') {
      quoted = !quoted;
      // A quote alone starts an argument, so "" yields an empty one. A quote left open groups
      // everything up to the end.
      any = true;
    } else if ((c == ' ' || c == '\t') && !quoted) {
      finish();
    } else {
      current += c;
      any = true;
    }
  }
  finish();
  return arguments;
}

void ConvertEbookToMobi(const String& epubFile) {
  const String tool = KindleGenTool();
  if (tool.empty()) {
    const String folder = GetAppFolder(TAppFolder::UserFolder);
    const int answer = OptionalMessageDlgFmtW(
        "By default, Quillora creates eBooks in the EPUB format alone. To save your source documents to both the EPUB and "
        "the MOBI format, Quillora requires the KindleGen utility, which it does not find. Quillora never downloads "
        "programs: put \"kindlegen\" into %s and it converts every eBook you save.\r\rWould you like to open that folder now?",
        folder, TMsgDlgType::Information, kKindleGenMessage);
    if (answer == ModalResult::Yes) platform::LaunchProgram(u"xdg-open", {folder});
    return;
  }
  // The converter writes the MOBI file beside the book; the program does not wait for it.
  if (!platform::LaunchProgram(tool, KindleGenArguments(LoadSaveOptions().kindlegen_cmdline, epubFile)))
    ShowErrorFmtW("Cannot run \"%s\".", tool);
}

}  // namespace qlx

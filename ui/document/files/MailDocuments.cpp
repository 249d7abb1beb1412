/*
 * Hands open documents to the mail program or packs them into a zip, reading each one from its own
 * disk file or from a temporary copy. PrepareMailFiles builds a list parallel to the documents, so
 * index i means the same document in both; the senders take the visible name from the document and
 * the contents from the listed path. Once the list is built, it must go to DeleteTemporaryCopies
 * after the last use of its paths. Zipped sending goes through ZipDocuments and then deletes the
 * archive itself.
 */
#include "ui/document/files/MailDocuments.h"

#include "engine/model/document/Doc.h"
#include "engine/operations/selection/SelectionQueries.h"
#include "engine/writers/saving/SaveDispatcher.h"
#include "foundation/environment/AppEnvironment.h"
#include "foundation/environment/FileTypes.h"
#include "foundation/environment/MailFiles.h"
#include "foundation/packages/ZipFile.h"
#include "platform/Files.h"
#include "platform/Paths.h"

namespace qlx {
namespace {

// The document's own file name, or one made from its format for a document without a file.
String MailNameOf(const TDoc& doc) {
  const String name = platform::NamePart(doc.FileName);
  if (!name.empty()) return name;
  return u"Document" + String(DocumentExtension(doc.Format));
}

// A file of the document's name in the temporary folder, or a new temporary name with the
// same extension when that one is taken.
String TemporaryCopyName(const TDoc& doc) {
  const String name = MailNameOf(doc);
  const String beside = platform::JoinPath(GetTempFolder(), name);
  // PrepareMailFiles writes each copy before it names the next. Of two unnamed documents in one
  // format, the second therefore finds the first one's name taken and gets a generated one.
  if (!platform::GetFileInfo(beside, platform::LinkRule::DontFollow)) return beside;
  return MakeTempFileName(platform::ExtensionOf(name));
}

// The disk file is used only when it exists and the document has no changes; a document flagged
// Untitled or FromTempCopy is written out even when unmodified.
bool NeedsTemporaryCopy(const TDoc& doc) {
  return doc.FileName.empty() || doc.Modified() || doc.ModeFlag(DocMode::Untitled) ||
         doc.ModeFlag(DocMode::FromTempCopy) ||
         !platform::FileExists(doc.FileName);
}

}  // namespace

bool PrepareMailFiles(const std::vector<TDoc*>& documents, std::vector<TMailFile>& files) {
  files.clear();
  for (TDoc* doc : documents) {
    if (!NeedsTemporaryCopy(*doc)) {
      files.push_back({doc->FileName, false});
      continue;
    }
    TDocSavingOptions options;
    options.Flags = SaveFlag::SaveCopy;
    options.Format = doc->Format;
    options.Range = GetWholeDocumentRange(*doc);
    options.TargetFile = TemporaryCopyName(*doc);
    options.DisplayName = MailNameOf(*doc);
    // One failure gives up the whole batch, so a true result means exactly one entry per document.
    if (options.TargetFile.empty() || WriteDocument(*doc, options) != 0) {
      DeleteTemporaryCopies(files);
      files.clear();
      return false;
    }
    files.push_back({options.TargetFile, true});
  }
  return true;
}

void DeleteTemporaryCopies(const std::vector<TMailFile>& files) {
  for (const TMailFile& file : files)
    if (file.Temporary) platform::DeleteFileAt(file.Path);
}

bool SendDocumentsByMail(const std::vector<TDoc*>& documents) {
  std::vector<TMailFile> files;
  if (documents.empty() || !PrepareMailFiles(documents, files)) return false;
  std::vector<String> names, paths;
  for (size_t i = 0; i < documents.size(); ++i) {
    // The name comes from the document, not the path, so a generated temporary name does not
    // become the attachment's name.
    names.push_back(MailNameOf(*documents[i]));
    paths.push_back(files[i].Path);
  }
  const bool sent = SendFilesByMail(names, paths);
  DeleteTemporaryCopies(files);
  return sent;
}

bool ZipDocuments(const std::vector<TDoc*>& documents, const String& zipPath) {
  std::vector<TMailFile> files;
  if (documents.empty() || !PrepareMailFiles(documents, files)) return false;
  TZipFile zip;
  bool written = zip.CreateArchive(zipPath);
  // The first failed file ends the loop. CloseArchive stands before the && below, so the archive
  // is closed in that case too.
  for (size_t i = 0; written && i < documents.size(); ++i) written = zip.AddFile(files[i].Path, MailNameOf(*documents[i]));
  // Closing deletes the archive itself when anything failed.
  written = zip.CloseArchive() && written;
  if (!written) platform::DeleteFileAt(zipPath);
  DeleteTemporaryCopies(files);
  return written;
}

bool SendDocumentsByMailZipped(const std::vector<TDoc*>& documents) {
  if (documents.empty()) return false;
  // One document "Report.docx" gives "Report.zip"; several give "Documents.zip".
  const String stem = documents.size() == 1 ? platform::ChangeExtension(MailNameOf(*documents[0]), u"") : u"Documents";
  String zipPath = platform::JoinPath(GetTempFolder(), stem + u".zip");
  if (platform::GetFileInfo(zipPath, platform::LinkRule::DontFollow)) zipPath = MakeTempFileName(u".zip");
  if (zipPath.empty() || !ZipDocuments(documents, zipPath)) return false;
  const bool sent = SendFilesByMail({platform::NamePart(zipPath)}, {zipPath});
  platform::DeleteFileAt(zipPath);
  return sent;
}

}  // namespace qlx

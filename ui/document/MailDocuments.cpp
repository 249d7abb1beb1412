/*
 * Turns open documents into files that a mail program can attach. A document whose file on disk
 * matches what is open is attached as it stands; the others are written to temporary copies first.
 * Preparing yields one entry per document in the same order, sending pairs names with paths by
 * that order, and the copies are deleted afterwards.
 */
#include "ui/document/MailDocuments.h"

#include "engine/model/Doc.h"
#include "engine/operations/SelectionQueries.h"
#include "engine/writers/SaveDispatcher.h"
#include "foundation/AppEnvironment.h"
#include "foundation/FileTypes.h"
#include "foundation/MailFiles.h"
#include "platform/Files.h"
#include "platform/Paths.h"

namespace qlx {
namespace {

// The document's own file name, or one made from its format for a document without a file.
String MailNameOf(const TDoc& doc) {
  // The name is empty for a document without a file, which then gets "Document" and the extension
  // of its format.
  const String name = platform::NamePart(doc.FileName);
  if (!name.empty()) return name;
  return u"Document" + String(DocumentExtension(doc.Format));
}

// A file of the document's name in the temporary folder, or a new temporary name with the
// same extension when that one is taken.
String TemporaryCopyName(const TDoc& doc) {
  const String name = MailNameOf(doc);
  const String beside = platform::JoinPath(GetTempFolder(), name);
  // Links are not followed, so a link that bears the name counts as taken and the copy is not
  // written through it.
  if (!platform::GetFileInfo(beside, platform::LinkRule::DontFollow)) return beside;
  return MakeTempFileName(platform::ExtensionOf(name));
}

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
    // One failure undoes the whole batch: copies written so far are deleted and the list is left
    // empty, so the caller has nothing to clean up.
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
    // Taken from the document and not from the path, because a temporary copy may have had to take
    // another name.
    names.push_back(MailNameOf(*documents[i]));
    paths.push_back(files[i].Path);
  }
  const bool sent = SendFilesByMail(names, paths);
  // Done whether or not sending worked; files of the user's own are marked as not temporary and
  // stay.
  DeleteTemporaryCopies(files);
  return sent;
}

}  // namespace qlx

// Sending open documents by e-mail: each document is attached from its own file when that
// file holds exactly what the user sees, else from a fresh copy written to the temporary
// folder; the copies are deleted once the mail helper has its own. Documents can go zipped
// together, as a mail attachment or into a zip file of the user's.
#pragma once

#include "platform/Types.h"

#include <vector>

namespace qlx {

class TDoc;

struct TMailFile {
  String Path;
  bool Temporary = false;  // a copy written for the mail, deleted afterwards
};

// The files to attach, in the documents' order. False when a copy could not be written
// (the writer has told the user); the copies made so far are deleted.
bool PrepareMailFiles(const std::vector<TDoc*>& documents, std::vector<TMailFile>& files);
void DeleteTemporaryCopies(const std::vector<TMailFile>& files);

// One new message with every document attached under its own file name.
bool SendDocumentsByMail(const std::vector<TDoc*>& documents);

// Writes the documents into one zip file, each under its own file name. False, with no zip
// file left, when a document could not be prepared or the archive not written.
bool ZipDocuments(const std::vector<TDoc*>& documents, const String& zipPath);
// One new message with the documents zipped together; the zip is made in the temporary
// folder and deleted once the mail helper has its own copy.
bool SendDocumentsByMailZipped(const std::vector<TDoc*>& documents);

}  // namespace qlx

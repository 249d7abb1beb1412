// Commands on the documents chosen in the document bar: the word count over all of them
// (counts summed, pages only from documents in Print Layout, file sizes, and the formats
// named once each with their number when they differ), combining them into one new
// document, and writing them as a document project.
#pragma once

#include "platform/Types.h"

#include <string>
#include <vector>

namespace qlx {

class TDoc;

inline constexpr const char* kSelectedStatisticsCaption = "Selected Documents Statistics";

// The text of the statistics message for the documents, in their order.
std::string SelectedDocumentsStatisticsText(const std::vector<TDoc*>& documents);
// Shows it in an information box with its own caption.
void ShowSelectedDocumentsStatistics(const std::vector<TDoc*>& documents);

// A new document holding the text, footnotes and endnotes of each document in turn; links
// from one of them to a bookmark of another become links inside the new document. Its undo
// history starts empty. False when no new document could be made.
bool CombineSelectedDocuments(const std::vector<TDoc*>& documents);
// Asks for a project file, saves the untitled documents first (each asks for its name) and
// writes the list. The file does not become the open project. True when written.
bool SaveSelectedAsDocumentProject(const std::vector<TDoc*>& documents);

// Asks for a zip file (one document: its name with ".zip"; several: "N_Documents.zip") and
// writes the documents into it. True when written.
bool SaveDocumentsAsZipCommand(const std::vector<TDoc*>& documents);
// Closes the documents' windows, each asking about unsaved work as its close box does;
// stops at the first that stays open. True when all closed.
bool CloseSelectedDocuments(const std::vector<TDoc*>& documents);
// Of the documents, those Close & Delete may delete: those that hold their own file open for
// writing (not untitled, not read-only, not opened from a copy, not the Scrapo Bank).
std::vector<TDoc*> DeletableAmong(std::vector<TDoc*> documents);
// Asks once for all the documents (the deletable ones: see DeletableAmong), closes
// each and moves its file to the trash; names the files that could not be deleted.
bool CloseAndDeleteDocuments(const std::vector<TDoc*>& documents);

}  // namespace qlx

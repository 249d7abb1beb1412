// The set of open documents: opening files into new document windows, creating new
// documents from templates, closing documents, the document whose window is active, and the
// questions the rest of the program asks about open documents (is this file open, may one
// more be opened). It owns every document that has a window; the main window owns the
// windows themselves.
#pragma once

#include "platform/Types.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace qlx {

class TDoc;
class TDocForm;
class TDocProject;
class TDocumentHost;

// No more documents than this are open at a time, unless a caller bypasses the limit.
inline constexpr int32_t kMaxOpenDocuments = 100;
inline constexpr const char* kTooManyDocumentsFormat = "No more than %d documents can be opened at a time.";

// State flags shared by document management and the loader.
namespace DocState {
inline constexpr uint16_t StartupOpening = 0x1;
inline constexpr uint16_t LoadingFile = 0x2;
inline constexpr uint16_t ReopeningLastDocuments = 0x4;
inline constexpr uint16_t OpenReadOnly = 0x8;
inline constexpr uint16_t LoadingTemplate = 0x10;
inline constexpr uint16_t OpeningProject = 0x20;
inline constexpr uint16_t SideBySide = 0x40;
inline constexpr uint16_t LimitBypass = 0x80;
}  // namespace DocState
uint16_t& DocStateFlags();

// Flags of TDocDispatcher::OpenFile.
namespace OpenFlag {
inline constexpr uint32_t RestoringSafeCopy = 2;  // no limit test, marked restored, no recent entry
inline constexpr uint32_t NoRecentEntry = 4;
}  // namespace OpenFlag

class TDocDispatcher {
 public:
  // The windows go into the host's document area (the main window's); without one (headless
  // tools and tests) documents are kept without windows.
  explicit TDocDispatcher(TDocumentHost* host);
  ~TDocDispatcher();
  TDocDispatcher(const TDocDispatcher&) = delete;
  TDocDispatcher& operator=(const TDocDispatcher&) = delete;

  // Opens a file by name (command line, recent files): the limit, then OpenFile with format
  // detection. A project file (".qdpr") opens as a project instead.
  bool OpenDocument(const String& path);
  // Replaces the open documents with the project's: every open document is asked first
  // (one refusal leaves everything as it was), the current project is saved, the documents
  // close and the listed ones open, the "*" one activated.
  bool OpenProject(const String& path);
  TDocProject* CurrentProject() const { return Project.get(); }
  void SetCurrentProject(std::unique_ptr<TDocProject> project);
  // Opens one document file into a new window; false when it is already open (its window is
  // activated), the limit is reached or the load failed.
  bool OpenFile(const String& path, int32_t format, uint32_t flags);
  // A new untitled document from the template of the format (flags 0) or the template the
  // user chose (flags 1).
  bool NewDocument(const String& templateName, int32_t format, uint32_t flags);
  // Removes and frees a document and its window; its safe copy, if any, is deleted. A lent
  // document goes back to its owner instead of being freed.
  void CloseDocument(TDoc& doc);
  // Shows a document that belongs elsewhere (the Scrapo Bank's) in a window of its own;
  // closing the window hands the document back through `giveBack`.
  using TGiveBack = std::function<void(std::unique_ptr<TDoc>)>;
  TDoc& AddLentDocument(std::unique_ptr<TDoc> doc, TGiveBack giveBack);
  bool IsLentDocument(const TDoc& doc) const;
  // Opens each safe copy as a restored document: named as the document it was made of (an
  // untitled name when that file is gone), modified, holding the safe copy until it closes.
  // The number of documents restored.
  int RestoreSafeCopies(const std::vector<String>& safeCopies);

  const std::vector<TDoc*>& Documents() const { return Order; }
  TDocForm* FormOf(const TDoc& doc) const;
  int32_t OpenedCount() const { return Opened; }

  // The one way the user's document changes: its window comes to the front (restored when
  // minimised, maximised when the one before it was) and takes the keyboard, and it becomes
  // the document that commands, Undo, the caption and the status bar follow. So the view,
  // the keys and the commands never part ways, whatever brought the document forward.
  // A panel that brings a document forward while the user works in the panel (a hover over a
  // search result) leaves the keyboard there, unless another document's window holds it.
  enum class TKeyboard : uint8_t { Take, StayInPanel };
  void ActivateDocument(TDoc& doc, TKeyboard keyboard = TKeyboard::Take);
  // Set by the document window when it takes the keyboard (it is then already in front), and
  // by headless callers that have no windows.
  void SetActiveDoc(TDoc* doc) { Active = doc; }
  // Moves an open document to another place in the order (the document bar's drag).
  void MoveDocument(const TDoc& doc, int32_t newIndex);
  TDoc* ActiveDoc() const { return Active; }

 private:
  struct TEntry {
    std::unique_ptr<TDoc> Doc;
    TDocForm* Form = nullptr;  // owned by the main window
    TGiveBack GiveBack;        // set for a lent document
  };
  TDocumentHost* Host;
  std::vector<TEntry> Entries;
  std::vector<TDoc*> Order;
  TDoc* Active = nullptr;
  int32_t Opened = 0;
  std::unique_ptr<TDocProject> Project;
  TDoc& AddDocument(std::unique_ptr<TDoc> doc);
  void DropStartupDocument(const TDoc& opened);
};

// The one dispatcher of the program (created after the main window), or null.
TDocDispatcher* GetDocDispatcher();
void SetDocDispatcher(TDocDispatcher* dispatcher);
TDoc* GetActiveDoc();
// The open document whose path equals the name (paths compare case-sensitively here, as
// the file system does), searched from the last
// opened; with `expand` the name is made absolute first. Null when none.
TDoc* FindOpenDocument(const String& name, bool expand);
bool IsDocumentOpen(const String& name);
TDoc* FindDocumentById(int32_t number);
// True while fewer than the limit are open (or the bypass is set); otherwise tells the user.
bool CanOpenMoreDocuments();

// Template documents: the template of a name as a document (an open document of that path,
// else the file loaded, else the built-in template), and the new document made from it.
// The caller frees a template document only when it is not an open one.
std::unique_ptr<TDoc> OpenTemplateDoc(const String& name, TDoc** openDocument);
bool ApplyTemplateToNewDocument(TDoc& doc, int32_t format, const String& templateName, uint32_t flags);

}  // namespace qlx

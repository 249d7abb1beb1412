/*
 * Keeps the properties of new tables in an ordinary document stored at one path, the one
 * GetDefaultTableFilePath gives. Editing opens that document in a window and makes sure it has a
 * table to format; restoring deletes the file; saving builds a hidden document around one table
 * and writes it there. Open copies are found by that same path, and both restoring and saving ask
 * the user first and then deal with an open copy before they touch the file.
 */
#include "ui/dialogs/tables/DefaultTableProperties.h"

#include "engine/model/document/Doc.h"
#include "engine/model/document/ModelConstants.h"
#include "engine/operations/selection/SelectionModel.h"
#include "engine/operations/tables/DefaultTableFile.h"
#include "engine/operations/tables/TableBuilding.h"
#include "engine/operations/tables/TableQueries.h"
#include "engine/operations/undo/OperationDispatcher.h"
#include "foundation/environment/FormatCodes.h"
#include "foundation/forms/MessageDialogs.h"
#include "foundation/settings/OptionsHolder.h"
#include "platform/Files.h"
#include "ui/document/files/DocDispatcher.h"
#include "ui/document/window/DocForm.h"
#include "ui/dialogs/format/TemplateDefaults.h"

namespace qlx {

namespace {

constexpr int32_t kDefaultTableSize = 10;
constexpr const char* kEditDefaultTableText =
    "Use the \"Table | Table Properties...\" menu command to specify the desired default properties (borders, "
    "margins, align, shading, etc) for new tables.\r\rChoose the \"File | Save\" menu command to save changes to the "
    "default table properties.";
constexpr const char* kUseAsDefaultTableQuestion = "Do you want the current table properties to be used to create new tables?";
constexpr const char* kRestoreDefaultTableQuestion =
    "Do you want to revert to the built-in default properties for new tables?";

// The default-table document in a window: the open one, the file opened, or a new document
// that saves under the file's name.
TDoc* OpenDefaultTableDocument(TDocDispatcher& dispatcher, const String& path) {
  // An open copy wins over the file, so edits not yet saved in it stay in use.
  if (TDoc* open = FindOpenDocument(path, false)) return open;
  if (platform::FileExists(path)) {
    // OpenDocument only tells whether it worked, so the document itself is looked up by its path
    // afterwards.
    if (!dispatcher.OpenDocument(path)) return nullptr;
    return FindOpenDocument(path, false);
  }
  // The new document is fetched as the active one, so nothing may activate another document
  // between these two calls.
  if (!dispatcher.NewDocument({}, kFormatRtf, 0)) return nullptr;
  TDoc* doc = GetActiveDoc();
  if (!doc) return nullptr;
  // With the path set by hand and the untitled mode cleared, the document is recognised by its
  // name before any file exists.
  doc->FileName = path;
  doc->Format = static_cast<int32_t>(TDocFormat::Rtf);
  doc->SetModeFlag(DocMode::Untitled, false);
  // Nothing is on disk yet: Save must stay offered.
  doc->SetModified(true);
  if (TDocForm* form = dispatcher.FormOf(*doc)) form->UpdateTitle();
  return doc;
}

}  // namespace

void InstallDefaultTableProperties() {
  // The search runs anew at each call, so a copy opened or closed after start-up is taken into
  // account.
  SetDefaultTableOpenCopyFinder([](const String& path) { return FindOpenDocument(path, false); });
}

bool DefaultTableFileExists() { return platform::FileExists(GetDefaultTableFilePath()); }

bool IsDefaultTableDocument(const TDoc& doc) { return !doc.FileName.empty() && doc.FileName == GetDefaultTableFilePath(); }

void EditDefaultTableProperties() {
  TDocDispatcher* dispatcher = GetDocDispatcher();
  if (!dispatcher) return;
  TDoc* doc = OpenDefaultTableDocument(*dispatcher, GetDefaultTableFilePath());
  if (!doc) return;
  // A negative index means that the main text has no table. The selection is cleared and the caret
  // set to the start of the main story first, so the table goes in there.
  if (FirstMainTableParagraph(*doc) < 0) {
    ClearSelection(*doc, 0);
    doc->Caret = TDocPos{doc->GetStoryStart(TStory::Main), 0};
    TInsertTableArgs args;
    args.Rows = kDefaultTableSize;
    args.Columns = kDefaultTableSize;
    PerformOperation(*doc, OpCode::InsertTable, args);
  }
  // Looked up again because the insertion may just have made the table; if there is still none,
  // nothing is selected but the message is shown all the same.
  const int32_t first = FirstMainTableParagraph(*doc);
  if (first >= 0) {
    const TDocRange table = TableRangeOfParagraph(*doc, first);
    // The start is passed as paragraph, then offset, but the end as offset, then paragraph.
    SetSelection(*doc, table.Start.Par, table.Start.Offset, 0, table.End.Offset, table.End.Par);
  }
  ShowInformation(kEditDefaultTableText);
}

bool RestoreDefaultTableProperties() {
  if (MessageDlg(kRestoreDefaultTableQuestion, TMsgDlgType::Confirm, MsgDlgButtons::Yes | MsgDlgButtons::No) !=
      ModalResult::Yes)
    return false;
  const String path = GetDefaultTableFilePath();
  if (TDoc* open = FindOpenDocument(path, false))
    if (TDocDispatcher* dispatcher = GetDocDispatcher()) dispatcher->CloseDocument(*open);
  // A file that was never there counts as success.
  return !platform::FileExists(path) || platform::DeleteFileAt(path);
}

// Each entry of CellStarts is the index of a cell's first paragraph, and the format is read at its
// offset 0. A table of 2 rows with 3 cells each gives two vectors of three formats.
std::vector<std::vector<TCharFormat>> CellStartCharFormats(TDoc& doc, int32_t par) {
  std::vector<std::vector<TCharFormat>> formats;
  for (const TRowSpan& span : TableRowSpans(doc, par)) {
    std::vector<TCharFormat>& row = formats.emplace_back();
    for (int32_t cell : span.CellStarts) row.push_back(doc.Paragraph(cell).CharFormatAt(0));
  }
  return formats;
}

bool SaveAsDefaultTableProperties(const std::vector<TTableRowFormat>& rows,
                                  const std::vector<std::vector<TCharFormat>>& cellChars) {
  // With no rows there is nothing to save, so the question is not even asked.
  if (rows.empty() ||
      MessageDlg(kUseAsDefaultTableQuestion, TMsgDlgType::Confirm, MsgDlgButtons::Yes | MsgDlgButtons::No) != ModalResult::Yes)
    return false;
  const String path = GetDefaultTableFilePath();
  if (TDoc* open = FindOpenDocument(path, false))
    if (TDocDispatcher* dispatcher = GetDocDispatcher()) dispatcher->CloseDocument(*open);
  std::unique_ptr<TDoc> doc = NewDoc();
  doc->SetModeFlag(DocMode::CompleteDocument, true);
  TDocOpeningOptions options;
  // The smallest usable start: one empty paragraph for the table to go into.
  static constexpr std::string_view kEmpty = "{\\rtf1\\ansi\\pard\\par}";
  InitMemoryOpeningOptions(options, reinterpret_cast<const uint8_t*>(kEmpty.data()), kEmpty.size());
  if (!LoadDocument(*doc, options)) return false;
  ClearSelection(*doc, 0);
  doc->Caret = TDocPos{doc->GetStoryStart(TStory::Main), 0};
  TInsertTableArgs args;
  args.Rows = static_cast<int32_t>(rows.size());
  // The column count comes from the first row alone and is at least 1; the rows' own formats
  // travel in RowFormats.
  args.Columns = std::max<int32_t>(1, rows.front().CellCount);
  args.RowFormats = rows;
  args.CellCharFormats = cellChars;
  if (!PerformOperation(*doc, OpCode::InsertTable, args)) return false;
  return WriteHiddenDocument(doc, path);
}

}  // namespace qlx

/*
 * Supplies row formats from the first table in a document's main text. LoadRows asks the installed
 * finder for an open copy and otherwise loads the file into a temporary document; both ways end in
 * CopyFirstTableRows, which appends to the caller's lists. A missing file, a failed load or a text
 * without a table leaves the lists as they were, with no error reported.
 */
#include "engine/operations/tables/DefaultTableFile.h"

#include "engine/model/document/Doc.h"
#include "engine/model/document/DocumentLoading.h"
#include "engine/model/paragraphs/Par.h"
#include "engine/model/tables/TableRow.h"
#include "engine/operations/tables/TableQueries.h"
#include "foundation/settings/OptionsHolder.h"
#include "platform/Files.h"
#include "platform/HookRegistry.h"

#include <utility>

namespace qlx {

namespace {

THook<TOpenDocumentFinder> gOpenDefaultTableCopy{"tables: the open copy of the default-table document",
                                                  THookFiller::Program};

void CopyFirstTableRows(TDoc& doc, std::vector<std::unique_ptr<TTableRowFormat>>& rows,
                        std::vector<TCellStartFormat>* formats) {
  const int32_t first = FirstMainTableParagraph(doc);
  if (first < 0) return;
  for (const TRowSpan& span : TableRowSpans(doc, first)) {
    if (!span.Row) continue;
    auto row = std::make_unique<TTableRowFormat>(span.Row->Format);
    if (formats) {
      // The text and the row record may disagree on the number of cells; the smaller count keeps
      // both indexes in range.
      const auto cells = std::min<std::size_t>(span.CellStarts.size(), static_cast<std::size_t>(row->Count()));
      for (std::size_t c = 0; c < cells; ++c) {
        const TPar& par = doc.Paragraph(span.CellStarts[c]);
        // The size before the push is the index of the record added next: from an empty list, rows
        // of three and two cells get 0 to 2 and 3 to 4.
        row->Cells[c].Scratch = static_cast<int32_t>(formats->size());
        formats->push_back({par.Format, par.CharFormatAt(0)});
      }
    }
    rows.push_back(std::move(row));
  }
}

}  // namespace

int32_t FirstMainTableParagraph(const TDoc& doc) {
  for (int32_t i = doc.GetStoryStart(TStory::Main); i <= doc.GetStoryEnd(TStory::Main); ++i)
    if (IsTableParagraph(doc, i)) return i;
  return -1;
}

void SetDefaultTableOpenCopyFinder(TOpenDocumentFinder finder) { gOpenDefaultTableCopy = std::move(finder); }

void TDefaultTableFile::LoadRows(std::vector<std::unique_ptr<TTableRowFormat>>& rows,
                                 std::vector<TCellStartFormat>* formats) {
  const String path = GetDefaultTableFilePath();
  if (gOpenDefaultTableCopy) {
    if (TDoc* open = gOpenDefaultTableCopy(path)) {
      CopyFirstTableRows(*open, rows, formats);
      // An open copy without a table ends the search too; the file is not read instead.
      return;
    }
  }
  if (!platform::FileExists(path)) return;
  std::unique_ptr<TDoc> doc = NewDoc();
  doc->SetModeFlag(DocMode::QuietLoad, true);
  doc->SetModeFlag(DocMode::CompleteDocument, true);
  TDocOpeningOptions options;
  options.FileName = path;
  if (!LoadDocument(*doc, options)) return;
  // The temporary document is destroyed on return, which is why the rows are copies and not
  // pointers into it.
  CopyFirstTableRows(*doc, rows, formats);
}

TDefaultTableFile& DefaultTableFile() {
  static TDefaultTableFile source;
  return source;
}

}  // namespace qlx

#include "engine/operations/tables/DefaultTableFile.h"

#include "engine/model/document/Doc.h"
#include "engine/model/document/DocumentLoading.h"
#include "engine/model/paragraphs/Par.h"
#include "engine/model/tables/TableRow.h"
#include "engine/operations/tables/TableQueries.h"
#include "foundation/settings/OptionsHolder.h"
#include "platform/Files.h"

namespace qlx {

namespace {

int32_t FirstTableParagraph(const TDoc& doc) {
  for (int32_t i = doc.GetStoryStart(TStory::Main); i <= doc.GetStoryEnd(TStory::Main); ++i)
    if (IsTableParagraph(doc, i)) return i;
  return -1;
}

}  // namespace

void TDefaultTableFile::LoadRows(std::vector<std::unique_ptr<TTableRowFormat>>& rows,
                                 std::vector<TCellStartFormat>* formats) {
  // FIXME: an open copy of the document should be asked first; that needs the open-documents
  // manager of the document windows.
  const String path = GetDefaultTableFilePath();
  if (!platform::FileExists(path)) return;
  std::unique_ptr<TDoc> doc = NewDoc();
  doc->SetModeFlag(DocMode::QuietLoad, true);
  doc->SetModeFlag(DocMode::CompleteDocument, true);
  TDocOpeningOptions options;
  options.FileName = path;
  if (!LoadDocument(*doc, options)) return;
  const int32_t first = FirstTableParagraph(*doc);
  if (first < 0) return;
  for (const TRowSpan& span : TableRowSpans(*doc, first)) {
    if (!span.Row) continue;
    auto row = std::make_unique<TTableRowFormat>(span.Row->Format);
    if (formats) {
      const auto cells = std::min<std::size_t>(span.CellStarts.size(), static_cast<std::size_t>(row->Count()));
      for (std::size_t c = 0; c < cells; ++c) {
        const TPar& par = doc->Paragraph(span.CellStarts[c]);
        row->Cells[c].Scratch = static_cast<int32_t>(formats->size());
        formats->push_back({par.Format, par.CharFormatAt(0)});
      }
    }
    rows.push_back(std::move(row));
  }
}

TDefaultTableFile& DefaultTableFile() {
  static TDefaultTableFile source;
  return source;
}

}  // namespace qlx

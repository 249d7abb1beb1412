/*
 * Reads the rows of a two-column table into parallel lists of texts and XE codes, then passes both
 * lists to one operation on the target document. The reader walks the source table by table and
 * stops at the first one that qualifies. The command reads an already open document directly, or
 * else loads a copy from the file. The lists hold their own strings, so a loaded copy can be
 * dropped before the marking starts.
 */
#include "ui/panels/index/IndexAutoMark.h"

#include "engine/model/document/Doc.h"
#include "engine/model/fields/FieldCodes.h"
#include "engine/model/tables/TableRow.h"
#include "engine/operations/objects/ContentsAndIndex.h"
#include "engine/operations/objects/RangeObjects.h"
#include "engine/operations/selection/SelectionQueries.h"
#include "engine/operations/tables/TableQueries.h"
#include "engine/operations/undo/OperationDispatcher.h"
#include "foundation/environment/FormatCodes.h"
#include "foundation/forms/MessageDialogs.h"
#include "ui/document/commands/DocCommandSupport.h"
#include "ui/document/files/DocDispatcher.h"
#include "ui/document/files/DocFileDialogs.h"
#include "ui/document/files/DocPreviewer.h"
#include "ui/document/window/RefreshRequest.h"

#include <algorithm>

namespace qlx {
namespace {

constexpr uint8_t kAutoMarkUndoName = 63;  // "index"

// Strips spaces and tabs at both ends; a text of nothing else comes back empty, as the two ends
// meet.
String TrimmedConcordanceText(StringView text) {
  std::size_t first = 0, last = text.size();
  while (first < last && (text[first] == u' ' || text[first] == u'\t')) ++first;
  while (last > first && (text[last - 1] == u' ' || text[last - 1] == u'\t')) --last;
  return String(text.substr(first, last - first));
}

// A cell's text: its paragraph without the cell mark.
String ConcordanceCellText(const TDoc& doc, int32_t par) {
  const String text = doc.Paragraph(par).PlainText();
  // The mark counts as the last unit of the text. The test for an empty text keeps size() - 1 from
  // wrapping around.
  return TrimmedConcordanceText(StringView(text).substr(0, text.empty() ? 0 : text.size() - 1));
}

// The cells of the row that starts at `first`, each as the paragraphs it holds, up to its
// row-end paragraph (answered in `rowEnd`; -1 when the table ends before one).
std::vector<std::vector<int32_t>> ConcordanceRowCells(const TDoc& doc, int32_t first, int32_t last, int32_t& rowEnd) {
  // One cell is open from the start and each cell-end mark opens the next, so a complete row
  // finishes with one empty cell too many. With cell ends in paragraphs 5 and 6 and the row end in
  // 7, the list is {5}, {6}, {} before the pop and {5}, {6} after it.
  std::vector<std::vector<int32_t>> cells(1);
  rowEnd = -1;
  for (int32_t p = first; p <= last && IsTableParagraph(doc, p); ++p) {
    if (IsRowEndParagraph(doc, p)) {
      rowEnd = p;
      cells.pop_back();  // the row-end paragraph opens no cell
      return cells;
    }
    cells.back().push_back(p);
    if (FinalMarkOf(doc, p) == SpecialChar::CellEnd) cells.emplace_back();
  }
  return cells;
}

}  // namespace

TConcordance ReadConcordance(TDoc& source) {
  TConcordance out;
  const TDocRange text = GetBodyAndNotesRange(source);
  const int32_t last = std::min(text.End.Par, source.ParagraphCount() - 1);
  int32_t p = std::max(0, text.Start.Par);
  while (p <= last && !out.Found) {
    if (!IsTableParagraph(source, p)) {
      ++p;
      continue;
    }
    const int32_t tableEnd = std::min(TableRangeOfParagraph(source, p).End.Par, last);
    bool firstRow = true;
    for (int32_t row = p; row <= tableEnd;) {
      int32_t rowEnd = -1;
      const std::vector<std::vector<int32_t>> cells = ConcordanceRowCells(source, row, tableEnd, rowEnd);
      const TTableRow* format = rowEnd >= 0 ? RowOfRowEndParagraph(source, rowEnd) : nullptr;
      // The row's format and the cells found in its paragraphs must both say two; a row with no
      // row-end paragraph has no format and fails here.
      const bool twoCells = format != nullptr && format->Format.Count() == 2 && cells.size() == 2;
      // A first row of another shape rules out the whole table, and p then moves past its end.
      // Once the first row has passed, later rows of another shape are skipped without ending the
      // table.
      if (firstRow && !twoCells) break;  // not a concordance: look for the next table
      firstRow = false;
      out.Found = true;
      if (twoCells && cells[0].size() == 1 && cells[1].size() == 1) {
        const String word = ConcordanceCellText(source, cells[0][0]);
        const String entry = ConcordanceCellText(source, cells[1][0]);
        // A text seen before keeps the entry of its first row. Both lists grow together here, so
        // Codes[i] is the code for Texts[i].
        if (!word.empty() && !entry.empty() && std::find(out.Texts.begin(), out.Texts.end(), word) == out.Texts.end()) {
          out.Texts.push_back(word);
          out.Codes.push_back(u"XE \"" + EscapeFieldCodeText(entry) + u"\"");
        }
      }
      // Without a row end there is no telling where the next row starts.
      if (rowEnd < 0) break;
      row = rowEnd + 1;
    }
    p = tableEnd + 1;
  }
  return out;
}

int MarkConcordanceEntries(TDoc& doc, const TConcordance& concordance) {
  // The number added is the difference between two counts of the document's entries, so the first
  // must be taken before the operation runs.
  const std::size_t before = CollectIndexEntries(doc, false).size();
  if (!concordance.Texts.empty()) {
    TMarkAllIndexEntriesArgs args;
    args.Texts = concordance.Texts;
    args.Codes = concordance.Codes;
    SetPendingUndoName(doc, kAutoMarkUndoName);
    PerformOperation(doc, OpCode::MarkAllIndexEntries, args);
  }
  const std::size_t after = CollectIndexEntries(doc, false).size();
  // The counts are unsigned: a smaller second count answers 0 instead of wrapping to a huge
  // number.
  return static_cast<int>(after > before ? after - before : 0);
}

void IndexAutoMarkCommand(TDoc& doc) {
  const TOpenDialogAnswer answer = RunOpenDocumentDialog(nullptr, false);
  if (!answer.Accepted) return;
  const String& path = answer.Files.front();
  TDoc* source = nullptr;
  if (TDocDispatcher* dispatcher = GetDocDispatcher())
    for (TDoc* open : dispatcher->Documents())
      if (open->FileName == path) source = open;
  TPreviewDoc loaded;
  if (!source) {
    loaded = LoadPreviewDoc(path, kFormatDetect);
    if (!loaded) return;
    source = loaded.get();
  }
  const TConcordance concordance = ReadConcordance(*source);
  // After this, source may point to a document that is gone; what follows uses just the
  // concordance and the path.
  loaded.reset();
  if (!concordance.Found) {
    ShowInformationFmtW("The \"%s\" document doesn't contain a two-column table.", path);
    return;
  }
  const int added = MarkConcordanceEntries(doc, concordance);
  RefreshFormAfterCommand(doc);
  ShowInformationFmtInt("New entries added: %d", added);
  RequestUIUpdate();
}

}  // namespace qlx

// Rows whose cells never got boundaries (a table the layout has not fitted yet) are written
// with the cells spread evenly over the first section's text width, so every writer has
// real widths; a part that starts inside a table leaves the rows alone.
#include "engine/writers/saving/SaveDispatcher.h"

#include "engine/model/document/Doc.h"
#include "engine/model/document/DocumentLoading.h"
#include "engine/model/document/EngineGlobals.h"
#include "engine/model/paragraphs/Par.h"
#include "engine/model/paragraphs/TaggedText.h"
#include "engine/readers/loader/DocumentLoader.h"
#include "engine/writers/plaintext/PlainTextDocSource.h"
#include "engine/writers/rtf/RtfWriter.h"
#include "foundation/environment/FormatCodes.h"
#include "foundation/text/Memory.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace qlx {
namespace {

// The rows of the document, in paragraph order, with each row's cell boundaries.
std::vector<std::vector<int32_t>> RowBoundaries(TDoc& doc) {
  std::vector<std::vector<int32_t>> rows;
  for (int32_t par = 0; par < doc.ParagraphCount(); ++par) {
    const TPar& p = doc.Paragraph(par);
    const int32_t handle = LastTagValue(p.Text.Data(), p.Text.Size(), static_cast<uint8_t>(TTagKind::RowEnd));
    const TTableRow* row = handle ? doc.TableRowOf(handle) : nullptr;
    if (!row) continue;
    std::vector<int32_t> cells;
    for (int32_t c = 0; c < row->Format.Count(); ++c) cells.push_back(row->Format.Cell(c).Right);
    rows.push_back(cells);
  }
  return rows;
}

TEST(SaveCellWidths, UnfittedRowsAreSpreadOverTheTextWidthBeforeWriting) {
  InitEngineGlobals(0x0409);
  InstallDocumentLoader();
  RegisterRtfWriter();
  const std::string rtf =
      "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\paperw12240\\margl1440\\margr1440 "
      "\\pard Before.\\par\\trowd\\cellx3000\\cellx6000\\pard\\intbl A\\cell B\\cell\\row\\pard After.\\par}";
  auto doc = NewDoc();
  doc->SetModeFlag(DocMode::CompleteDocument, true);
  TDocOpeningOptions options;
  InitMemoryOpeningOptions(options, reinterpret_cast<const uint8_t*>(rtf.data()), rtf.size());
  ASSERT_TRUE(doc->LoadDocument(options));
  std::vector<std::vector<int32_t>> rows = RowBoundaries(*doc);
  ASSERT_EQ(rows.size(), 1u);
  ASSERT_EQ(rows[0].size(), 2u);
  // The row as a table the layout has not fitted yet: no boundaries.
  for (int32_t par = 0; par < doc->ParagraphCount(); ++par) {
    const TPar& p = doc->Paragraph(par);
    const int32_t handle = LastTagValue(p.Text.Data(), p.Text.Size(), static_cast<uint8_t>(TTagKind::RowEnd));
    if (TTableRow* row = handle ? doc->TableRowOf(handle) : nullptr)
      for (int32_t c = 0; c < row->Format.Count(); ++c) row->Format.Cell(c).Right = kUndefined32;
  }
  const auto write = [&](const TDocRange& range) {
    TMemory memory;
    TDocSavingOptions save;
    save.ToMemory = true;
    save.Target = &memory;
    save.Format = kFormatRtf;
    save.Range = range;
    EXPECT_EQ(WriteDocument(*doc, save), 0);
  };
  // A part starting in the table's second cell paragraph does not cover it: untouched.
  const TDocRange whole = WholeMainStoryRange(*doc);
  int32_t firstCell = -1;
  for (int32_t par = 0; par < doc->ParagraphCount() && firstCell < 0; ++par)
    if (GetParFormatField(doc->Paragraph(par).Format, TParProp::TableLevel) > 0) firstCell = par;
  ASSERT_GE(firstCell, 0);
  write(TDocRange{{firstCell + 1, 0}, whole.End});
  EXPECT_EQ(RowBoundaries(*doc)[0], (std::vector<int32_t>{kUndefined32, kUndefined32}));
  // The whole document: 12240 - 2 * 1440 = 9360 twips, half each.
  write(whole);
  EXPECT_EQ(RowBoundaries(*doc)[0], (std::vector<int32_t>{4680, 9360}));
  RegisterFormatWriter(TWriterKind::Rtf, {});
}

}  // namespace
}  // namespace qlx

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
#include "platform/Process.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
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

// Every row's boundaries set to none, as in a table the layout has not fitted yet.
void UnfitEveryRow(TDoc& doc) {
  for (int32_t par = 0; par < doc.ParagraphCount(); ++par) {
    const TPar& p = doc.Paragraph(par);
    const int32_t handle = LastTagValue(p.Text.Data(), p.Text.Size(), static_cast<uint8_t>(TTagKind::RowEnd));
    if (TTableRow* row = handle ? doc.TableRowOf(handle) : nullptr)
      for (int32_t c = 0; c < row->Format.Count(); ++c) row->Format.Cell(c).Right = kUndefined32;
  }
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
  UnfitEveryRow(*doc);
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

// A write made in slices (a timed backup between the keys) parks at the thread's slice
// point: the pass that spreads the rows over a long table reaches one before its last row,
// or the whole pass would run in one slice however long the table is.
std::optional<std::vector<int32_t>> gLastRowAtFirstSlicePoint;
TDoc* gDocWrittenInSlices = nullptr;

void NoteLastRowAtSlicePoint() {
  if (gLastRowAtFirstSlicePoint || !gDocWrittenInSlices) return;
  gLastRowAtFirstSlicePoint = RowBoundaries(*gDocWrittenInSlices).back();
}

TEST(SaveCellWidths, TheSpreadingOfALongTablesRowsHasSlicePointsOnTheWay) {
  InitEngineGlobals(0x0409);
  InstallDocumentLoader();
  RegisterRtfWriter();
  std::string rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\paperw12240\\margl1440\\margr1440 \\pard Before.\\par";
  for (int row = 0; row < 400; ++row) rtf += "\\trowd\\cellx3000\\cellx6000\\pard\\intbl A\\cell B\\cell\\row";
  rtf += "\\pard After.\\par}";
  auto doc = NewDoc();
  doc->SetModeFlag(DocMode::CompleteDocument, true);
  TDocOpeningOptions options;
  InitMemoryOpeningOptions(options, reinterpret_cast<const uint8_t*>(rtf.data()), rtf.size());
  ASSERT_TRUE(doc->LoadDocument(options));
  ASSERT_EQ(RowBoundaries(*doc).size(), 400u);
  UnfitEveryRow(*doc);

  gLastRowAtFirstSlicePoint.reset();
  gDocWrittenInSlices = doc.get();
  platform::SetSlicePointOfThisThread(&NoteLastRowAtSlicePoint);
  TMemory memory;
  TDocSavingOptions save;
  save.ToMemory = true;
  save.Target = &memory;
  save.Format = kFormatRtf;
  save.Range = WholeMainStoryRange(*doc);
  EXPECT_EQ(WriteDocument(*doc, save), 0);
  platform::SetSlicePointOfThisThread(nullptr);
  gDocWrittenInSlices = nullptr;

  ASSERT_TRUE(gLastRowAtFirstSlicePoint.has_value()) << "the write passed no slice point";
  EXPECT_EQ(*gLastRowAtFirstSlicePoint, (std::vector<int32_t>{kUndefined32, kUndefined32}));
  // And the pass went on to the end: the last row is spread like the first.
  EXPECT_EQ(RowBoundaries(*doc).back(), (std::vector<int32_t>{4680, 9360}));
  RegisterFormatWriter(TWriterKind::Rtf, {});
}

}  // namespace
}  // namespace qlx

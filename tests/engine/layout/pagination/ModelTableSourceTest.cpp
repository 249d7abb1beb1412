/*
 * Checks that a table is read correctly out of the flat paragraph list: its extent, rows, cells
 * and row properties. The test builds paragraphs whose closing tag ends a paragraph, a cell or a
 * row, stores a record for each row, and then asks the source for the table around one paragraph.
 * The order of the added paragraphs matters, because the expected ranges are paragraph indexes.
 */
#include "engine/layout/pagination/ModelTableSource.h"

#include "engine/model/document/Doc.h"
#include "engine/model/paragraphs/Par.h"
#include "engine/model/tables/TableRow.h"

#include <gtest/gtest.h>

namespace qlx::test {
namespace {

// The closing tag sets the paragraph's role: for RowEnd the value is what AddTableRow returned,
// otherwise it is a special character. Level 1 puts the paragraph in the table, level 0 outside
// it.
void AddPar(TDoc& doc, std::u16string_view text, int32_t level, uint8_t kind, int32_t value) {
  auto par = doc.CreatePar();
  par->Format = DefaultParFormat();
  SetParFormatField(par->Format, TParProp::TableLevel, level);
  par->AppendText(text);
  par->AppendTag(kind, value);
  par->RecountLength();
  doc.AppendParagraph(TStory::Main, std::move(par));
}

// Two rows of two cells (the first cell of the second row in two paragraphs) between plain
// paragraphs: rows, cells, boundaries, margins and flags come from the row records.
TEST(ModelTableSource, DescribesRowsAndCellsFromTheRowRecords) {
  auto doc = NewDoc();
  doc->Paragraph(0).AppendText(u"before");
  const auto special = static_cast<uint8_t>(TTagKind::Special);
  for (int32_t r = 0; r < 2; ++r) {
    auto row = std::make_unique<TTableRow>();
    row->Format = TemplateRowFormat(2);
    row->Format.LeftEdge = -108;
    row->Format.Cell(0).Right = 2000;
    row->Format.Cell(1).Right = 4000;
    row->Format.Cell(1).Margins[0] = 50;
    row->Format.HeaderRow = r == 0;
    row->Format.CannotSplit = r == 1;
    row->Format.Height = r == 1 ? -600 : 0;
    // The extra paragraph shifts the second row, giving 0 before, 1 a, 2 b, 3 row end, 4 x, 5 a, 6
    // b, 7 row end, 8 after.
    if (r == 1) AddPar(*doc, u"x", 1, special, SpecialChar::ParagraphMark);
    AddPar(*doc, u"a", 1, special, SpecialChar::CellEnd);
    AddPar(*doc, u"b", 1, special, SpecialChar::CellEnd);
    AddPar(*doc, u"", 1, static_cast<uint8_t>(TTagKind::RowEnd), doc->AddTableRow(std::move(row)));
  }
  AddPar(*doc, u"after", 0, special, SpecialChar::ParagraphMark);

  TModelTableSource source;
  TTableInfo table;
  EXPECT_FALSE(source.GetTable(*doc, 0, table)) << "a plain paragraph is in no table";
  EXPECT_FALSE(source.GetTable(*doc, 99, table)) << "an index past the end";
  // Paragraph 5 lies inside the second row, yet the answer covers the whole table, paragraphs 1 to
  // 7.
  ASSERT_TRUE(source.GetTable(*doc, 5, table));
  EXPECT_EQ(table.FirstPar, 1);
  EXPECT_EQ(table.LastPar, 7);
  ASSERT_EQ(table.Rows.size(), 2u);
  const TTableRowInfo& header = table.Rows[0];
  EXPECT_TRUE(header.RepeatAsHeader);
  EXPECT_FALSE(header.CannotSplit);
  EXPECT_EQ(header.RowEndPar, 3);
  EXPECT_EQ(header.LeftEdge, -108);
  ASSERT_EQ(header.Cells.size(), 2u);
  EXPECT_EQ(header.Cells[0].RightBoundary, 2000);
  EXPECT_EQ(header.Cells[1].RightBoundary, 4000);
  EXPECT_EQ(header.Cells[1].Margins[0], 50);
  // No margin was set on this cell, so it reports the marker value instead of a width.
  EXPECT_EQ(header.Cells[0].Margins[1], kCellMarginFromRow);
  const TTableRowInfo& second = table.Rows[1];
  EXPECT_TRUE(second.CannotSplit);
  EXPECT_EQ(second.Height, -600);
  ASSERT_EQ(second.Cells.size(), 2u);
  EXPECT_EQ(second.Cells[0].Range.Start.Par, 4);
  EXPECT_EQ(second.Cells[0].Range.End.Par, 5) << "a cell of two paragraphs";
  EXPECT_EQ(second.Cells[0].Range.End.Offset, doc->Paragraph(5).Length);
  EXPECT_EQ(second.Range.Start.Par, 4);
  EXPECT_EQ(second.Range.End.Par, 7);
}

}  // namespace
}  // namespace qlx::test

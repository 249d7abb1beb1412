// Helpers for layout tests. Line tests get a document with the pinned fonts and a private tab
// registry installed as the formatter's services, and a compact notation for paragraph text.
// Page tests get a stand-in paragraph line builder that cuts paragraphs into lines of a fixed
// number of characters and a fixed height, a small document builder (paragraphs, sections,
// headers, footnotes) on a small page, and golden layout dumps compared with files under
// tests/engine/layout/expected/ (QLX_REBASELINE=1 rewrites them).
#pragma once

#include "engine/layout/shapes/FloatingShapeSource.h"
#include "engine/layout/lines/LineFormatter.h"
#include "engine/layout/lines/ParagraphLineSource.h"
#include "engine/layout/pagination/TableSource.h"
#include "engine/model/document/Doc.h"
#include "engine/model/fonts/FontRegistry.h"
#include "foundation/text/TabTables.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>

namespace qlx::test {

// Text notation: '\t' tab, '~' non-breaking space (object 11), '=' non-breaking hyphen (12),
// '^' optional hyphen (15), '/' line break, '#' page break, '|' column break, "[k:v]" a tag of
// kind k and value v; everything else literal.
void AppendNotation(TPar& par, std::u16string_view text);

// Lines of CharsPerLine characters (a page or column break also ends a line), each
// LineHeight twips high unless the paragraph has its own height, every character 160 layout
// units wide. The paragraph's computed spacing goes into its first and last lines. A line
// that meets an excluded rectangle moves below it.
class TFixedLineBuilder final : public IParagraphLineBuilder {
 public:
  int32_t CharsPerLine = 10;
  int32_t LineHeight = 240;
  std::map<const TPar*, int32_t> Heights;  // per paragraph
  std::set<const TPar*> NoLines;          // paragraphs that yield no line at all
  int32_t Calls = 0;

  void BuildLines(TPar& par, int32_t from, int32_t width, const TLineExclusions& exclusions) override;
};

// A floating shape anchored at one character: a rectangle of a given size placed at the
// paragraph top. With Restless set, every pass reports a new shape at the same place, so it
// never settles.
class TStandInShapes final : public IFloatingShapes {
 public:
  const TPar* AnchorPar = nullptr;
  int32_t AnchorOffset = 0;
  TSize Size{};
  bool Restless = false;
  int32_t Placed = 0;

  bool HasShapes() const override { return AnchorPar != nullptr; }
  std::vector<int32_t> AnchoredIn(const TPar& par, int32_t start, int32_t count) override;
  TRect Place(int32_t shape, const TPage& page, int32_t paragraphTop, int32_t columnLeft) override;
  bool WrapsText(int32_t) const override { return true; }

 private:
  int32_t NextHandle = 1;
};

// Tables the tests describe as they build them.
class TStandInTables final : public ITableSource {
 public:
  std::vector<TTableInfo> Tables;
  bool GetTable(TDoc& doc, int32_t par, TTableInfo& out) override;
};

struct TTestRow {
  std::vector<int32_t> CellLines;  // lines of text of each cell, 1440 twips wide each
  int32_t Height = 0;
  bool CannotSplit = false;
  bool RepeatAsHeader = false;
  int32_t PreferredWidth = 0;  // fiftieths of a percent of the column
  bool BoundariesUnset = false;  // layout spreads the cells
  // Per cell when given: left, top, right, bottom borders; 'f' first cell of a vertical
  // merge, 'c' a continuation, anything else none.
  std::vector<std::array<TCellBorderInfo, 4>> Borders;
  std::string Merges;
  std::vector<int32_t> CellWidths;  // per cell when given, else 1440 twips each
};

struct TParOptions {
  bool KeepWithNext = false;
  bool KeepTogether = false;
  bool WidowControl = false;
  bool PageBreakBefore = false;
  int32_t SpaceBefore = 0;
  int32_t SpaceAfter = 0;
  int32_t TableLevel = 0;
  char16_t End = SpecialChar::ParagraphMark;  // the special character that ends the paragraph
  int32_t FootnoteLines = 0;  // > 0: the last line holds a reference to a footnote this long
  int32_t EndnoteLines = 0;   // likewise an endnote (not with a footnote)
  int32_t OutlineLevel = 9;   // 0-8 headings, 9 body text
  bool Collapsed = false;     // a heading shown collapsed
};

class LineLayoutTest : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A paragraph of the main story in the given face and size (half-points), ended by its mark.
  TPar& AddParagraph(std::u16string_view text, StringView face = u"Liberation Mono", int32_t size = 20);
  int32_t Face(StringView face) { return Fonts.FindFont(face); }
  // The advance of one character in a face and size, in layout units.
  int32_t Advance(char16_t c, StringView face = u"Liberation Mono", int32_t size = 20);

  TFontManager Fonts;
  TTabManager Tabs;
  std::unique_ptr<TDoc> Doc;
};

class PageLayoutTest : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A paragraph that the stand-in builder cuts into `lines` full lines, its mark last.
  // Returns its index.
  int32_t AddParagraph(int32_t lines, const TParOptions& options = {}, TStory story = TStory::Main);
  // A main-story paragraph of `lines` lines ending with a section break that ends `section`.
  int32_t AddSectionBreakParagraph(int32_t lines, TSection& section, const TParOptions& options = {});
  // A new last section (with the first section's page settings) and the first section.
  TSection& FirstSection();
  TSection& AddSection();
  // A header/footer container over a new paragraph of the header/footer story (made when the
  // main text is complete, before the first pagination).
  void AddHeaderFooter(TSection& section, THeaderFooterSlot slot, int32_t lines);
  // A table of one paragraph per cell and a row-end mark per row, known to Tables.
  void AddTable(const std::vector<TTestRow>& rows);
  // Adds the notes and headers asked for (once), then paginates.
  void Paginate(int32_t from = 0, int32_t to = 1000);

  std::string Dump();
  // Compares the dump with expected/<name>.txt; a missing file fails.
  void ExpectDump(const std::string& name);

  // From here on paragraphs are laid out by the real line builder with the pinned fonts:
  // each paragraph is words of five letters and a space in 10-point Liberation Mono, 24
  // characters to a full line of the small page (4 words), built to the same character
  // counts as for the stand-in builder. Call it after SetUp, before adding paragraphs.
  void UseRealLines();

  std::unique_ptr<TDoc> Doc;
  TFixedLineBuilder Builder;
  TStandInTables Tables;
  bool RealLines = false;
  TFontManager Fonts;
  TTabManager Tabs;

 private:
  std::unique_ptr<TPar> MakeParagraph(int32_t lines, const TParOptions& options);
  void AddNotesAndHeaders();
  struct TNoteRequest {
    TObjHandle Mark;
    int32_t Lines;
    uint8_t Kind;
  };
  struct THeaderRequest {
    TSection* Section;
    THeaderFooterSlot Slot;
    int32_t Lines;
  };
  std::vector<TNoteRequest> Notes;
  std::vector<THeaderRequest> Headers;
  bool Finished = false;
};

}  // namespace qlx::test

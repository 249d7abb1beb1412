#include "tests/engine/layout/LayoutTestSupport.h"

#include "engine/layout/pagination/Box.h"
#include "engine/layout/pagination/DocLayout.h"
#include "engine/layout/pagination/LayoutDump.h"
#include "engine/layout/lines/Line.h"
#include "engine/layout/lines/MeasuringFont.h"
#include "engine/layout/pagination/Pagination.h"
#include "engine/layout/lines/ParagraphLineBuilder.h"
#include "engine/layout/lines/ParagraphLines.h"
#include "engine/model/document/EnginePools.h"
#include "engine/model/fields/Field.h"
#include "engine/model/paragraphs/Par.h"
#include "engine/model/fonts/SharedFont.h"
#include "foundation/units/LayoutUnits.h"
#include "platform/Files.h"
#include "platform/Unicode.h"
#include "tests/support/TestEnvironment.h"

#include <algorithm>
#include <cstdlib>
#include <string>

namespace qlx::test {

// Plain characters are gathered into a run, which is written out before each tag so that text and
// tags keep their order. "ab[3:20]c" becomes the text "ab", a tag of kind 3 with value 20, and the
// text "c".
void AppendNotation(TPar& par, std::u16string_view text) {
  std::u16string run;
  auto flush = [&] {
    if (!run.empty()) par.AppendText(run);
    run.clear();
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (c == u'[') {
      // "[k:v]": a tag of kind k and value v.
      const std::size_t colon = text.find(u':', i);
      const std::size_t close = text.find(u']', i);
      flush();
      // The notation has to be complete, with a colon, a closing bracket and decimal numbers:
      // nothing here checks for a missing part, and std::stoi throws when it finds no digits.
      const int kind = std::stoi(std::string(text.begin() + i + 1, text.begin() + colon));
      const int value = std::stoi(std::string(text.begin() + colon + 1, text.begin() + close));
      par.AppendTag(static_cast<uint8_t>(kind), value);
      i = close;
      continue;
    }
    char16_t code = 0;
    switch (c) {
      case u'\t': code = SpecialChar::Tab; break;
      case u'~': code = SpecialChar::NonBreakingSpace; break;
      case u'=': code = SpecialChar::NonBreakingHyphen; break;
      case u'^': code = SpecialChar::OptionalHyphen; break;
      case u'/': code = SpecialChar::LineBreak; break;
      case u'#': code = SpecialChar::PageBreak; break;
      case u'|': code = SpecialChar::ColumnBreak; break;
      // This continue belongs to the outer loop: an ordinary character only joins the run and
      // skips the tag below.
      default: run += c; continue;
    }
    flush();
    par.AppendTag(TTagKind::Special, code);
  }
  flush();
}

void LineLayoutTest::SetUp() {
  InitFormatConstants(0x0409);
  TLineLayoutServices& s = LineLayoutServices();
  // The services are global. They are cleared first so that nothing set by an earlier test
  // remains, then pointed at this fixture's own fonts and tabs.
  s = TLineLayoutServices{};
  s.Fonts = &Fonts;
  s.Tabs = &Tabs;
  s.DecimalSeparator = u'.';
  // No space is added above paragraphs, so line heights come from the text alone.
  SetParSpaceBefore([](const TPar&) { return 0; });
  InitParagraphLines();
  Doc = NewDoc();
  // The new document's one paragraph stays empty; tests add their own after it.
}

void LineLayoutTest::TearDown() {
  // The lines go back first, while their paragraphs still exist; then the document goes, and the
  // line pool last.
  for (int32_t i = 0; i < Doc->ParagraphCount(); ++i) ResetLines(Doc->Paragraph(i), false, 0);
  Doc.reset();
  ReleaseLinePool();
  // The services still point at members of this fixture, which is about to be destroyed.
  LineLayoutServices() = TLineLayoutServices{};
  SetParSpaceBefore(nullptr);
}

// The font and size tags come before the text so that they apply to all of it. The size is in half
// points. The length is counted again at the end because the content was appended piece by piece.
TPar& LineLayoutTest::AddParagraph(std::u16string_view text, StringView face, int32_t size) {
  auto owned = Doc->CreatePar();
  TPar& par = *owned;
  par.Format = DefaultParFormat();
  par.AppendTag(static_cast<uint8_t>(TCharProp::Font), Fonts.FindFont(face));
  par.AppendTag(static_cast<uint8_t>(TCharProp::Size), size);
  AppendNotation(par, text);
  par.AppendTag(TTagKind::Special, SpecialChar::ParagraphMark);
  par.RecountLength();
  return Doc->AppendParagraph(TStory::Main, std::move(owned));
}

// Measures a character through the same font selection and zoom functions as the engine offers, so
// tests can compute expected positions without writing down font widths.
int32_t LineLayoutTest::Advance(char16_t c, StringView face, int32_t size) {
  TCharFormat f = DefaultCharFormat();
  f[TCharProp::Font] = Fonts.FindFont(face);
  f[TCharProp::Size] = ApplyZoomY(size, nullptr);
  const TMeasuringFont m = SelectMeasuringFont(nullptr, f, MeasureFlag::Script, Fonts, nullptr);
  return m.Font->GetCharWidth(c);
}

namespace {

// A line break is not among these: only page and column breaks cut a fixed line short.
bool EndsLine(char16_t c) { return c == SpecialChar::PageBreak || c == SpecialChar::ColumnBreak; }

// The buffer offset just past the first chars characters. For none it is 0, since there is no
// character before the first to ask about.
int32_t TagOffsetAfter(const TPar& par, int32_t chars) {
  return chars <= 0 ? 0 : static_cast<int32_t>(par.BufferOffsetAfterChar(chars - 1));
}

}  // namespace

// Lines before from are kept and the rest are built again from the character where the last kept
// line ends. Each line takes up to CharsPerLine characters.
void TFixedLineBuilder::BuildLines(TPar& par, int32_t from, int32_t width, const TLineExclusions& exclusions) {
  ++Calls;
  from = std::clamp(from, 0, static_cast<int32_t>(par.Lines.size()));
  // Removed lines are handed back to the pool from the end, which leaves the kept ones in place.
  while (static_cast<int32_t>(par.Lines.size()) > from) {
    ReleaseLine(par.Lines.back());
    par.Lines.pop_back();
  }
  // Set before the early return, so a paragraph listed in NoLines also counts as laid out.
  par.Flags |= ParFlag::LaidOut;
  if (NoLines.count(&par)) return;
  const auto custom = Heights.find(&par);
  const int32_t height = custom != Heights.end() ? custom->second : LineHeight;
  int32_t start = par.Lines.empty() ? 0 : par.Lines.back()->Start + par.Lines.back()->Count;
  // y of the next line relative to the flow box, for the exclusions.
  int32_t y = exclusions.ParagraphTop;
  for (const TLine* line : par.Lines) y += line->Height;
  while (start < par.Length) {
    int32_t count = 0;
    // CharsPerLine has to be above zero, or count stays 0 and the outer loop never advances.
    while (start + count < par.Length && count < CharsPerLine) {
      ++count;
      if (EndsLine(par.GetChar(start + count - 1))) break;
    }
    TLine* line = NewLine(par, 0);
    line->Start = start;
    line->Count = count;
    const bool last = start + count >= par.Length;
    // The last line reaches to the end of the buffer and so covers tags after the last character.
    // Other lines stop just past their own last character.
    line->TagLength = (last ? static_cast<int32_t>(par.Text.Size()) : TagOffsetAfter(par, start + count)) - line->TagStart;
    // The space before belongs to the first line and the space after to the last, and a one-line
    // paragraph gets both: a line of 240 with 120 before and 60 after is 420 high.
    line->Height = height + (line->Index == 0 ? ComputedSpaceBefore(par) : 0) + (last ? ComputedSpaceAfter(par) : 0);
    line->MaxWidth = width;
    // There is one position more than there are characters, for the right edge of the last one:
    // three characters give 0, 160, 320 and 480.
    line->Positions.resize(static_cast<std::size_t>(count) + 1);
    for (int32_t i = 0; i <= count; ++i) line->Positions[static_cast<std::size_t>(i)] = i * 160;
    // A line that overlaps a rectangle both ways is moved below it and given a fixed top. With y
    // at 0, a height of 240 and a rectangle from 100 to 500, the line goes to 500 and the next
    // starts at 740. Later rectangles are tested against the moved y.
    for (const TRect& r : exclusions.Rects)
      if (r.Top < y + line->Height && r.Bottom > y && r.Left < width && r.Right > 0) {
        y = r.Bottom;
        line->Flags |= LineFlag::FixedTop;
        line->Top = y;
      }
    y += line->Height;
    par.Lines.push_back(line);
    start += count;
  }
}

std::vector<int32_t> TStandInShapes::AnchoredIn(const TPar& par, int32_t start, int32_t count) {
  if (&par != AnchorPar || AnchorOffset < start || AnchorOffset >= start + count) return {};
  if (Restless) return {NextHandle++};
  return {1};
}

// The place depends only on the paragraph's top and the column's left edge. The calls are counted
// for tests to look at.
TRect TStandInShapes::Place(int32_t, const TPage&, int32_t paragraphTop, int32_t columnLeft) {
  ++Placed;
  return {columnLeft, paragraphTop, columnLeft + Size.Width, paragraphTop + Size.Height};
}

void PageLayoutTest::SetUp() {
  // A constant answer keeps the layout independent of how much memory the test process uses.
  SetHeapSizeProbe([]() -> std::size_t { return 0; });
  // Tests that loop over cases set the fixture up again.
  Notes.clear();
  Headers.clear();
  Finished = false;
  Builder = TFixedLineBuilder{};
  Tables = TStandInTables{};
  Doc = NewDoc();
  // The document starts with one empty paragraph; the tests build their own text.
  Doc->RemoveParagraph(0);
  TPageFormat& pf = FirstSection().PageFormat;
  // A small page: 2880 twips of text width, 1200 twips (five lines) of body height.
  pf.PageWidth = 4320;
  pf.PageHeight = 2640;
  // The margins take 1440 from each direction: 2640 - 1440 leaves the 1200 of body height and 4320
  // - 1440 the 2880 of text width. TextWidth is stored separately below, so it has to change
  // together with the page width or these margins.
  pf.LeftMargin = pf.RightMargin = 720;
  pf.TopMargin = pf.BottomMargin = 720;
  pf.HeaderDistance = pf.FooterDistance = 360;
  pf.TextWidth = 2880;
  FirstSection().Footnotes.Position = 1;
  FirstSection().Endnotes.Position = 3;
  DocLayout(*Doc).LineBuilder = &Builder;
}

// Call this after SetUp and before adding paragraphs, because MakeParagraph chooses its text by
// RealLines and CharsPerLine.
void PageLayoutTest::UseRealLines() {
  RealLines = true;
  // The fixed builder no longer makes the lines, but its count still sizes the text. A character
  // of 10-point Liberation Mono is 120 twips wide, so 2880 twips hold 24.
  Builder.CharsPerLine = 24;
  InitFormatConstants(0x0409);
  TLineLayoutServices& s = LineLayoutServices();
  s = TLineLayoutServices{};
  s.Fonts = &Fonts;
  s.Tabs = &Tabs;
  s.DecimalSeparator = u'.';
  InitParagraphLines();
  InstallLayoutSpacing();
  DocLayout(*Doc).LineBuilder = &DefaultParagraphLineBuilder();
}

void PageLayoutTest::TearDown() {
  if (Doc && RealLines)
    for (int32_t i = 0; i < Doc->ParagraphCount(); ++i) ResetLines(Doc->Paragraph(i), false, 0);
  // The document has to go before the box and line pools below are released.
  Doc.reset();
  if (RealLines) {
    LineLayoutServices() = TLineLayoutServices{};
    SetParLineBuilder(nullptr);
    RealLines = false;
  }
  ReleaseBoxPools();
  ReleaseLinePool();
  SetHeapSizeProbe(nullptr);
}

TSection& PageLayoutTest::FirstSection() { return *Doc->SectionsInOrder().front(); }

TSection& PageLayoutTest::AddSection() {
  TSection& first = FirstSection();
  // The new section starts with the first one's page format and settings. The section bounds are
  // marked stale because they were worked out without it.
  TSection& added = *Doc->SectionOf(Doc->AddSection());
  added.Assign(first);
  Doc->MarkSectionBoundsStale();
  return added;
}

// The first argument counts lines, as MakeParagraph takes it. That call leaves the paragraph
// without an ending, so the one chosen in the options, such as a paragraph mark or a cell end, is
// added here. Returns the paragraph's index.
int32_t PageLayoutTest::AddParagraph(int32_t chars, const TParOptions& options, TStory story) {
  auto par = MakeParagraph(chars, options);
  par->AppendTag(TTagKind::Special, options.End);
  SetParFormatField(par->Format, TParProp::TableLevel, options.TableLevel);
  SetParFormatField(par->Format, TParProp::KeepWithNext, options.KeepWithNext);
  SetParFormatField(par->Format, TParProp::KeepTogether, options.KeepTogether);
  SetParFormatField(par->Format, TParProp::WidowControl, options.WidowControl);
  SetParFormatField(par->Format, TParProp::PageBreakBefore, options.PageBreakBefore);
  SetParFormatField(par->Format, TParProp::SpaceBefore, options.SpaceBefore);
  SetParFormatField(par->Format, TParProp::SpaceAfter, options.SpaceAfter);
  SetParFormatField(par->Format, TParProp::OutlineLevel, options.OutlineLevel);
  SetParFormatField(par->Format, TParProp::Collapsed, options.Collapsed);
  TPar& added = Doc->AppendParagraph(story, std::move(par));
  return added.GetIndex();
}

std::unique_ptr<TPar> PageLayoutTest::MakeParagraph(int32_t lines, const TParOptions& options) {
  // The paragraph mark takes the last place of the last line.
  const int32_t notes = options.FootnoteLines > 0 || options.EndnoteLines > 0 ? 1 : 0;
  // Three lines of 24 give 71 characters plus the mark, or 70 when a note reference takes one more
  // place. Zero lines would go negative and are held at 0.
  const int32_t chars = std::max(0, lines * Builder.CharsPerLine - 1 - notes);
  auto par = Doc->CreatePar();
  // No shading, as in every paragraph the model makes (a zero colour would paint black).
  SetParFormatField(par->Format, TParProp::Shading, static_cast<int32_t>(kColorAuto));
  if (RealLines) {
    par->AppendTag(static_cast<uint8_t>(TCharProp::Font), Fonts.FindFont(u"Liberation Mono"));
    par->AppendTag(static_cast<uint8_t>(TCharProp::Size), 20);
    std::u16string words(static_cast<std::size_t>(chars), u'a');
    // A blank at every sixth place falls on the last place of each 24-character line, so real line
    // breaking fills the lines exactly as counted.
    for (std::size_t i = 5; i < words.size(); i += 6) words[i] = u' ';
    par->AppendText(words);
  } else {
    par->AppendText(std::u16string(static_cast<std::size_t>(chars), u'a'));
  }
  if (notes) {
    auto mark = std::make_unique<TField>();
    mark->Kind = TRangeKind::NoteReference;
    // Numbered by pagination like an automatic number; the text keeps a plain "1".
    mark->Flags = FieldFlag::AutoNumbered;
    // The document takes over the field, and the handle it returns ties the begin and end tags
    // around the "1" to it.
    const TObjHandle handle = Doc->AddRangeObject(std::move(mark));
    par->AppendTag(TTagKind::RangeBegin, handle);
    par->AppendText(u"1");
    par->AppendTag(TTagKind::RangeEnd, handle);
    // Only the request is kept here; the note's own text is made later. If both counts are given,
    // the footnote wins.
    if (options.FootnoteLines > 0)
      Notes.push_back({handle, options.FootnoteLines, kFootnote});
    else
      Notes.push_back({handle, options.EndnoteLines, kEndnote});
  }
  return par;
}

// The section break tag takes the place of the paragraph mark and carries the section's handle. Of
// the options only the note lines have an effect here.
int32_t PageLayoutTest::AddSectionBreakParagraph(int32_t lines, TSection& section, const TParOptions& options) {
  auto par = MakeParagraph(lines, options);
  par->AppendTag(TTagKind::SectionBreak, Doc->HandleOf(&section));
  TPar& added = Doc->AppendParagraph(TStory::Main, std::move(par));
  Doc->MarkSectionBoundsStale();
  return added.GetIndex();
}

bool TStandInTables::GetTable(TDoc&, int32_t par, TTableInfo& out) {
  for (const TTableInfo& t : Tables)
    if (par >= t.FirstPar && par <= t.LastPar) {
      out = t;
      return true;
    }
  return false;
}

// Each cell is one paragraph and each row ends with a paragraph of its own. Two rows of two cells
// starting at paragraph 3 give cells 3 and 4, row end 5, cells 6 and 7, row end 8.
void PageLayoutTest::AddTable(const std::vector<TTestRow>& rows) {
  TTableInfo table;
  table.FirstPar = Doc->MainParagraphCount();
  for (const TTestRow& r : rows) {
    TTableRowInfo row;
    row.Height = r.Height;
    row.CannotSplit = r.CannotSplit;
    row.RepeatAsHeader = r.RepeatAsHeader;
    row.PreferredWidth = r.PreferredWidth;
    const int32_t first = Doc->MainParagraphCount();
    int32_t right = 0;
    for (std::size_t i = 0; i < r.CellLines.size(); ++i) {
      const int32_t p = AddParagraph(r.CellLines[i], {.TableLevel = 1, .End = SpecialChar::CellEnd});
      TTableCellInfo cell;
      // Boundaries add up from the left, with 1440 for a cell whose width is not given: two such
      // cells end at 1440 and 2880.
      right += i < r.CellWidths.size() ? r.CellWidths[i] : 1440;
      cell.RightBoundary = r.BoundariesUnset ? kCellBoundaryUnset : right;
      cell.Range = {{p, 0}, {p, Doc->Paragraph(p).Length}};
      if (i < r.Borders.size()) cell.Borders = r.Borders[i];
      if (i < r.Merges.size()) {
        cell.MergeFirst = r.Merges[i] == 'f';
        cell.MergeContinuation = r.Merges[i] == 'c';
      }
      row.Cells.push_back(cell);
    }
    row.RowEndPar = AddParagraph(0, {.TableLevel = 1, .End = SpecialChar::RowEnd});
    // The row end paragraph holds nothing but its mark, so the row's range closes at offset 1.
    row.Range = {{first, 0}, {row.RowEndPar, 1}};
    table.LastPar = row.RowEndPar;
    table.Rows.push_back(row);
  }
  Tables.Tables.push_back(table);
  DocLayout(*Doc).Tables = &Tables;
}

void PageLayoutTest::AddHeaderFooter(TSection& section, THeaderFooterSlot slot, int32_t lines) {
  // Only the section's address is kept, so the section has to exist until the first pagination.
  Headers.push_back({&section, slot, lines});
}

void PageLayoutTest::AddNotesAndHeaders() {
  // A second pagination must not add the same notes and headers again. Requests made after the
  // first one are therefore not taken up.
  if (Finished) return;
  Finished = true;
  for (const TNoteRequest& n : Notes) {
    const int32_t p = AddParagraph(n.Lines, {}, n.Kind == kFootnote ? TStory::Footnotes : TStory::Endnotes);
    auto container = std::make_unique<TField>();
    container->Kind = TRangeKind::NoteContainer;
    container->NoteKind = n.Kind;
    container->Range = {{p, 0}, {p, Doc->Paragraph(p).Length}};
    // Linking needs the container while this function still owns it, so it comes before the move
    // into the document.
    LinkNoteObjects(*container, *Doc->RangeObjectOf(n.Mark));
    Doc->AddRangeObject(std::move(container));
  }
  for (const THeaderRequest& h : Headers) {
    const int32_t p = AddParagraph(h.Lines, {}, TStory::HeadersFooters);
    auto container = std::make_unique<TField>();
    container->Kind = TRangeKind::HeaderFooter;
    container->Range = {{p, 0}, {p, Doc->Paragraph(p).Length}};
    h.Section->Slot(h.Slot) = Doc->AddRangeObject(std::move(container));
  }
}

void PageLayoutTest::Paginate(int32_t from, int32_t to) {
  AddNotesAndHeaders();
  qlx::Paginate(*Doc, from, to);
}

std::string PageLayoutTest::Dump() { return DumpLayout(*Doc); }

void PageLayoutTest::ExpectDump(const std::string& name) {
  const std::string actual = Dump();
  const String path = platform::Utf8ToUtf16(TestsFolder() + "/engine/layout/expected/" + name + ".txt");
  // Being set is enough, whatever the value. The new dump is written first and then read back, so
  // the comparison below also covers the file just stored.
  if (std::getenv("QLX_REBASELINE")) {
    ASSERT_TRUE(platform::ReplaceFileAtomically(path, actual));
  }
  const auto expected = platform::ReadWholeFile(path);
  ASSERT_TRUE(expected.has_value()) << "no expected dump " << name << ".txt (run with QLX_REBASELINE=1)";
  EXPECT_EQ(std::string(expected->begin(), expected->end()), actual) << "layout dump " << name;
}

}  // namespace qlx::test

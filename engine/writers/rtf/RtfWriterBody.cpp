// The RTF body: section properties with their headers and footers, the paragraph stream with
// list labels, table rows, object characters, and the range objects (fields, bookmarks,
// notes) whose groups open and close inside it.
#include "engine/writers/rtf/RtfWriterState.h"
#include "engine/writers/plaintext/PlainTextDocSource.h"

#include "engine/model/document/Doc.h"
#include "engine/model/fields/Field.h"
#include "engine/model/sections/Section.h"
#include "engine/model/tables/TableRow.h"
#include "engine/model/paragraphs/TaggedText.h"
#include "engine/writers/saving/SaveDispatcher.h"
#include "engine/writers/saving/WriterOutput.h"
#include "foundation/startup/GlobalManagers.h"
#include "foundation/text/TabTables.h"

#include <algorithm>
#include <array>
#include <string>
#include <utility>

namespace qlx {

IRtfPictureWriter* ActiveRtfPictureWriter();

namespace {

// The width a row's cells share when their boundaries were never resolved: six and a half
// inches, a letter page less one-inch margins.
constexpr int32_t kFallbackRowWidth = 9360;
// The tab kind that marks a list's own stop (\jclisttab).
constexpr int32_t kListTabKind = 6;

int32_t TableLevelOf(const TPar& par) { return GetParFormatField(par.Format, TParProp::TableLevel); }
bool InTable(const TPar& par) {
  const int32_t level = TableLevelOf(par);
  return level > 0 && level != kUndefined32;
}
bool IsRowEndPar(const TPar& par) { return par.Length == 1 && par.GetLastChar() == SpecialChar::RowEnd; }

bool IsDateField(const TField& f) {
  switch (f.FieldType()) {
    case TFieldType::CreateDate:
    case TFieldType::SaveDate:
    case TFieldType::PrintDate:
    case TFieldType::Date:
    case TFieldType::Time: return true;
    default: return false;
  }
}

std::string NoteNumberingWord(std::string_view prefix, int32_t format) {
  switch (format) {
    case 0: return std::string(prefix) + "ar";
    case 1: return std::string(prefix) + "ruc";
    case 2: return std::string(prefix) + "rlc";
    case 3: return std::string(prefix) + "auc";
    case 4: return std::string(prefix) + "alc";
    case 9: return std::string(prefix) + "chi";
    default: return {};
  }
}

}  // namespace

TParFormat TRtfWriter::WithListTab(const TParFormat& format) const {
  // A hanging list label needs a stop at the text's indent; readers that do not supply it
  // themselves get one written for them. The document's own stops are left as they are.
  const int32_t list = GetParFormatField(format, TParProp::List);
  const int32_t first = GetParFormatField(format, TParProp::FirstIndent);
  const int32_t left = GetParFormatField(format, TParProp::LeftIndent);
  TTabManager* tabs = GetTabManager();
  if (list <= 0 || list == kUndefined32 || first == kUndefined32 || first >= 0 || left == kUndefined32 || left <= 0 ||
      !tabs)
    return format;
  const TTabTable* own = tabs->TableAt(GetParFormatField(format, TParProp::TabTable));
  TTabTable stops = own ? *own : TTabTable{};
  if (HasTabStop(stops, left)) return format;
  AddTabStopParts(stops, left, kListTabKind, 0);
  SortTabStops(stops);
  TParFormat withTab = format;
  SetParFormatField(withTab, TParProp::TabTable, tabs->InternTable(stops));
  return withTab;
}

int32_t TRtfWriter::CurrentSection() {
  if (CurrentPar < 0 || CurrentPar >= Doc.ParagraphCount() || Doc.GetStoryOfParagraph(CurrentPar) != TStory::Main)
    return -1;
  const TSection* section = Doc.GetSectionOfParagraph(CurrentPar);
  const auto it = std::find(Sections.begin(), Sections.end(), section);
  return it == Sections.end() ? -1 : static_cast<int32_t>(it - Sections.begin());
}

bool TRtfWriter::IsStoryRange(int32_t first, int32_t last, TStory story) const {
  if (first < 0 || last >= Doc.ParagraphCount() || first > last) return false;
  return Doc.GetStoryOfParagraph(first) == story && Doc.GetStoryOfParagraph(last) == story;
}

bool TRtfWriter::RangeCoversSectionEnd(const TSection& section) const {
  if (section.LastPar < Range.End.Par) return true;
  return section.LastPar == Range.End.Par && Range.End.Offset >= Doc.Paragraph(section.LastPar).Length;
}

void TRtfWriter::ComputeTablesResolved() {
  TablesResolved = false;
  bool anyTable = false;
  for (int32_t i = 0; i < Doc.ParagraphCount() && !anyTable; ++i) anyTable = InTable(Doc.Paragraph(i));
  if (!anyTable) return;
  const int32_t first = Range.Start.Par;
  if (!InTable(Doc.Paragraph(first))) {
    TablesResolved = true;
    return;
  }
  // A range that starts inside a table must cover it from its first paragraph to its end.
  int32_t top = first;
  while (top > 0 && InTable(Doc.Paragraph(top - 1))) --top;
  int32_t bottom = first;
  while (bottom + 1 < Doc.ParagraphCount() && InTable(Doc.Paragraph(bottom + 1))) ++bottom;
  TablesResolved = first == top && Range.Start.Offset == 0 && Range.End.Par >= bottom;
}

// Rows of nested tables are defined at their end instead (WriteNestedRowEnd), so only rows of
// the outermost level start with a definition; a nested table inside a row does not end it.
bool TRtfWriter::IsRowStart(int32_t par) const {
  const TPar& p = Doc.Paragraph(par);
  if (!InTable(p) || IsRowEndPar(p) || TableLevelOf(p) != 1) return false;
  if (par == Range.Start.Par || par == 0) return true;
  const TPar& before = Doc.Paragraph(par - 1);
  return !InTable(before) || (IsRowEndPar(before) && TableLevelOf(before) == 1);
}

// The row-end paragraph of the row that `par` (an outermost-level paragraph) lies in; the rows
// of tables nested in its cells are passed over. -1 when the row is not closed.
int32_t TRtfWriter::RowEndOf(int32_t par) const {
  const int32_t level = TableLevelOf(Doc.Paragraph(par));
  for (int32_t i = par; i < Doc.ParagraphCount(); ++i) {
    const TPar& p = Doc.Paragraph(i);
    if (!InTable(p) || TableLevelOf(p) < level) return -1;
    if (TableLevelOf(p) == level && IsRowEndPar(p)) return i;
  }
  return -1;
}

void TRtfWriter::WriteRowDefinition(int32_t par) {
  const int32_t rowEnd = RowEndOf(par);
  if (rowEnd < 0) return;
  const TTableRow* row = Doc.TableRowOf(ParLastTagValue(Doc.Paragraph(rowEnd), TTagKind::RowEnd));
  if (!row) return;
  const TTableRowFormat& f = row->Format;

  // The cells the range holds: every one when the row lies whole inside it, else those up
  // to the cell where the range ends.
  // The range is one of the main text: a note, header or footer is always written whole.
  const bool wholeRow = Doc.GetStoryOfParagraph(par) != TStory::Main || Range.End.Par > rowEnd ||
                        (Range.End.Par == rowEnd && Range.End.Offset > 0);
  int32_t cells = f.Count();
  if (!wholeRow) {
    int32_t ended = 0;
    for (int32_t i = par; i <= Range.End.Par && i < rowEnd; ++i) {
      const TPar& p = Doc.Paragraph(i);
      if (TableLevelOf(p) != 1) continue;  // the cells of a nested table
      const bool cellEnd = ParLastTagValue(p, TTagKind::CellEnd) != 0 || p.GetLastChar() == SpecialChar::CellEnd;
      if (cellEnd && (i < Range.End.Par || Range.End.Offset >= p.Length)) ++ended;
    }
    const TPar& last = Doc.Paragraph(Range.End.Par);
    const bool endsInCell = Range.End.Offset < last.Length;
    cells = std::min(cells, ended + (endsInCell ? 1 : 0));
  }

  WriteRowFormat(f, cells, wholeRow);
}

void TRtfWriter::WriteRowFormat(const TTableRowFormat& f, int32_t cells, bool wholeRow) {
  Keyword("trowd");
  if (f.HeaderRow) Keyword("trhdr");
  if (f.CannotSplit) Keyword("trkeep");
  if (f.Alignment == 1) Keyword("trqc");
  if (f.Alignment == 2) Keyword("trqr");
  KeywordNum("trgaph", f.DefaultMargins[0]);
  KeywordNum("trleft", f.LeftEdge);
  if (f.Height != 0) KeywordNum("trrh", f.Height);
  if (wholeRow && f.PreferredWidth > 0) {
    Keyword("trftsWidth2");
    KeywordNum("trwWidth", f.PreferredWidth);
  }
  if (f.Shading != kColorAuto) KeywordNum("trcbpat", ColorIndex(f.Shading));
  Keyword("trpaddfb3");
  KeywordNum("trpaddb", f.DefaultMargins[3]);
  Keyword("trpaddfl3");
  KeywordNum("trpaddl", f.DefaultMargins[0]);
  Keyword("trpaddfr3");
  KeywordNum("trpaddr", f.DefaultMargins[2]);
  Keyword("trpaddft3");
  KeywordNum("trpaddt", f.DefaultMargins[1]);
  // The row's own lines: reading gives them to the cells whose sides are unset, so they are
  // written as they stand (unset ones left out) for the row to come back the same.
  static constexpr std::array<std::pair<TTableBorder, std::string_view>, 6> kRowSides = {
      {{TTableBorder::Top, "trbrdrt"},
       {TTableBorder::Left, "trbrdrl"},
       {TTableBorder::Bottom, "trbrdrb"},
       {TTableBorder::Right, "trbrdrr"},
       {TTableBorder::InsideH, "trbrdrh"},
       {TTableBorder::InsideV, "trbrdrv"}}};
  for (const auto& [side, word] : kRowSides) {
    const TBorder& border = f.Borders[static_cast<size_t>(side)];
    if (border.Style != 0 || border.Width != 0) WriteBorder(word, border, false);
  }

  const int32_t origin = f.CellLeft(0);
  for (int32_t c = 0; c < cells; ++c) {
    const TTableCell& cell = f.Cell(c);
    if (cell.StartsMerge()) Keyword("clvmgf");
    if (cell.IsContinuation()) Keyword("clvmrg");
    if (cell.RelativeWidth) Keyword("clrltvwdth");
    // A side without a border is left out: written, it would come back as a single line.
    const auto cellBorder = [&](std::string_view word, TCellSide side) {
      const TBorder& border = cell.Border(side);
      if (border.Style != 0 || border.Width != 0) WriteBorder(word, border, false);
    };
    cellBorder("clbrdrt", TCellSide::Top);
    cellBorder("clbrdrl", TCellSide::Left);
    cellBorder("clbrdrb", TCellSide::Bottom);
    cellBorder("clbrdrr", TCellSide::Right);
    // Readers take \clpadt as the left margin and \clpadl as the top one, crosswise to the
    // words' names, so the two are written crosswise too.
    static constexpr std::array<std::pair<TCellSide, std::string_view>, 4> kPads = {{{TCellSide::Left, "clpadt"},
                                                                                     {TCellSide::Top, "clpadl"},
                                                                                     {TCellSide::Bottom, "clpadb"},
                                                                                     {TCellSide::Right, "clpadr"}}};
    bool padded = false;
    for (const auto& [side, word] : kPads) {
      const int32_t margin = cell.Margins[static_cast<size_t>(side)];
      if (margin == kUndefined32) continue;
      KeywordNum(word, margin);
      padded = true;
    }
    if (padded) LiteralWords("\\clpadfl3\\clpadft3\\clpadfb3\\clpadfr3");
    if (cell.VerticalAlign == 1) Keyword("clvertalc");
    if (cell.VerticalAlign == 2) Keyword("clvertalb");
    if (cell.Shading != kColorAuto) KeywordNum("clcbpat", ColorIndex(cell.Shading));
    // Boundaries the table-width pass never set are spread evenly, so a reader still gets
    // increasing cell edges.
    // Cell edges are on the same scale as \trleft (the row is written from its first cell),
    // which is how a reader takes \cellx back.
    const int32_t right = cell.Right != kUndefined32 ? cell.Right
                                                     : (origin == kUndefined32 ? 0 : origin) +
                                                           kFallbackRowWidth * (c + 1) / std::max(1, f.Count());
    KeywordNum("cellx", right);
  }
}

// A row of a nested table ends with its definition in a group of its own, followed by the
// flat text that readers without nested tables take instead (and those with them skip).
void TRtfWriter::WriteNestedRowEnd(int32_t rowHandle) {
  Destination("nesttableprops");
  if (const TTableRow* row = Doc.TableRowOf(rowHandle)) WriteRowFormat(row->Format, row->Format.Count(), true);
  Keyword("nestrow");
  CloseGroup();
  Literal("{\\nonesttables\\par}");
}

void TRtfWriter::WriteListText(TPar& par) {
  // The labels were numbered once when the write began (asking each paragraph for its label
  // text would number the whole document again for every list paragraph).
  const TPar* label = par.Label();
  if (!label || label->Length == 0) return;
  PushRtfState();
  GroupKeyword("listtext");
  ResetToPlain();
  TCharFormat want = DefaultCharFormat();
  const uint8_t* data = label->Text.Data();
  ForEachTextItem(
      data, label->Text.Size(),
      [&](size_t offset, size_t units, int32_t) {
        SyncCharProps(want);
        for (size_t i = 0; i < units; ++i) BodyChar(ReadUnitAt(data, offset + 2 * i));
        return true;
      },
      [&](size_t, const TTag& tag, int32_t) {
        if (IsPropertyTag(tag.Kind)) {
          want[tag.Kind] = tag.Value;
        } else if (tag.Kind == static_cast<uint8_t>(TTagKind::Special) && (tag.Value & 0xFF) == SpecialChar::Tab) {
          SyncCharProps(want);
          Literal("\\tab ");
        } else if (tag.Kind == static_cast<uint8_t>(TTagKind::InlineObject)) {
          // A picture bullet: readers that show the label text instead of the list see the
          // level's own bullet character.
          const TAutoList* list = Doc.List(GetParFormatField(par.Format, TParProp::List));
          if (list && par.ListLevel < list->Levels.size()) {
            for (const char16_t c : list->Levels[par.ListLevel].LevelText) {
              if (c < 32) continue;
              SyncCharProps(want);
              BodyChar(c);
              break;
            }
          }
        }
        return true;
      });
  CloseGroup();
  PopRtfState();
}

void TRtfWriter::WriteNote(TField& reference) {
  TField* container = reference.Linked();
  // Notes and headers hold no notes or headers of their own; a damaged document whose
  // note range covers its own reference must not send the writer round in circles.
  if (!container || NestedStory > 0) return;
  const int32_t first = container->Range.Start.Par;
  const int32_t last = container->Range.End.Par;
  if (!IsStoryRange(first, last, container->NoteKind == kEndnote ? TStory::Endnotes : TStory::Footnotes)) return;
  ++NestedStory;
  PushRtfState();
  GroupKeyword("footnote");
  if (container->NoteKind == kEndnote) Keyword("ftnalt");
  ResetToPlain();
  WriteStoryParagraphs(first, last, true);
  CloseGroup();
  PopRtfState();
  --NestedStory;
}

void TRtfWriter::WriteStoryParagraphs(int32_t first, int32_t last, bool lastWithoutMark) {
  for (int32_t i = first; i <= last && !Out.Failed(); ++i) {
    const TPar& par = Doc.Paragraph(i);
    int32_t end = par.Length;
    if (i == last && lastWithoutMark && end > 0 && par.GetLastChar() == SpecialChar::ParagraphMark) --end;
    WriteParagraph(i, 0, end);
  }
}

void TRtfWriter::WriteHeaderFooter(const TSection& section, int slot, std::string_view word, bool first) {
  (void)first;
  const int32_t handle = section.HeaderFooter[static_cast<size_t>(slot)];
  TField* container = handle ? Doc.RangeObjectOf(handle) : nullptr;
  if (!container || NestedStory > 0 || !RangeCoversSectionEnd(section)) return;
  const int32_t from = container->Range.Start.Par;
  const int32_t to = container->Range.End.Par;
  if (!IsStoryRange(from, to, TStory::HeadersFooters)) return;
  // An empty header or footer: one paragraph that holds only its mark.
  if (from == to && Doc.Paragraph(from).Length <= 1) return;
  ++NestedStory;
  PushRtfState();
  GroupKeyword(word);
  ResetToPlain();
  WriteStoryParagraphs(from, to, false);
  CloseGroup();
  PopRtfState();
  --NestedStory;
}

void TRtfWriter::WriteSectionProps(const TSection& section, bool first) {
  const TPageFormat& pf = section.PageFormat;
  TPageFormat ref;
  if (first) {
    SetDefaultPageFormat(ref);
  } else {
    const TSection* start = Doc.GetSectionOfParagraph(Range.Start.Par);
    if (start)
      ref = start->PageFormat;
    else
      SetDefaultPageFormat(ref);
  }
  const auto dimension = [&](int32_t value, int32_t base, std::string_view docWord, std::string_view sectWord) {
    if (value != base) KeywordNum(first ? docWord : sectWord, value);
  };
  dimension(pf.PageWidth, ref.PageWidth, "paperw", "pgwsxn");
  dimension(pf.PageHeight, ref.PageHeight, "paperh", "pghsxn");
  dimension(pf.LeftMargin, ref.LeftMargin, "margl", "marglsxn");
  dimension(pf.RightMargin, ref.RightMargin, "margr", "margrsxn");
  dimension(pf.TopMargin, ref.TopMargin, "margt", "margtsxn");
  dimension(pf.BottomMargin, ref.BottomMargin, "margb", "margbsxn");
  if (pf.Landscape) Keyword("lndscpsxn");
  if (first && pf.MirrorMargins) Keyword("margmirror");
  if (pf.HeaderDistance != 720) KeywordNum("headery", pf.HeaderDistance);
  if (pf.FooterDistance != 720) KeywordNum("footery", pf.FooterDistance);
  if (first && pf.FacingPages) Keyword("facingp");
  if (pf.DifferentFirstPage) Keyword("titlepg");
  if (!pf.EndnotesNotAtSectionEnd) Keyword("endnhere");

  switch (section.PageNumberFormat) {
    case 0: Keyword("pgndec"); break;
    case 2: Keyword("pgnucltr"); break;
    case 3: Keyword("pgnlcrm"); break;
    case 4: Keyword("pgnucrm"); break;
    default: Keyword("pgnlcltr"); break;
  }
  if (section.PageNumberStart < 0) {
    Keyword("pgncont");
  } else {
    Keyword("pgnrestart");
    KeywordNum("pgnstarts", section.PageNumberStart);
  }

  const TSectColumns& cols = section.Columns;
  if (cols.ColumnCount > 1 && cols.ColumnCount <= kMaxSectionColumns) {
    KeywordNum("cols", cols.ColumnCount);
    if (cols.ColumnSpacing != 720) KeywordNum("colsx", cols.ColumnSpacing);
    if (!cols.EqualColumns) {
      for (int32_t i = 0; i < cols.ColumnCount; ++i) {
        const TColumnGeometry& c = cols.Columns[static_cast<size_t>(i)];
        KeywordNum("colno", i + 1);
        KeywordNum("colw", c.Width);
        if (i + 1 < cols.ColumnCount) KeywordNum("colsr", c.Gap);
      }
    }
    if (cols.SeparatorLine) Keyword("linebetcol");
  }

  // Odd and even pages apart only when the left-page slot has a header or footer of its own.
  const auto hasOwn = [&](int slot) {
    const int32_t h = section.HeaderFooter[static_cast<size_t>(slot)];
    const TField* f = h ? Doc.RangeObjectOf(h) : nullptr;
    if (!f) return false;
    return !(f->Range.Start.Par == f->Range.End.Par && f->Range.Start.Par >= 0 &&
             f->Range.Start.Par < Doc.ParagraphCount() && Doc.Paragraph(f->Range.Start.Par).Length <= 1);
  };
  // The groups go out in slot order (left page, right page; headers, then footers; first
  // pages last), so that a reader creates the objects in the order they are stored and a
  // reloaded document numbers them as the saved one did.
  const auto pair = [&](int left, int right, std::string_view word) {
    if (!hasOwn(left)) {
      WriteHeaderFooter(section, right, word, first);
    } else {
      WriteHeaderFooter(section, left, std::string(word) + "l", first);
      WriteHeaderFooter(section, right, std::string(word) + "r", first);
    }
  };
  pair(0, 1, "header");
  pair(2, 3, "footer");
  WriteHeaderFooter(section, 4, "headerf", first);
  WriteHeaderFooter(section, 5, "footerf", first);

  const TNoteOptions& fn = section.Footnotes;
  if (fn.Position == 1) Keyword("sftnbj");
  if (fn.Position == 2) Keyword("sftntj");
  KeywordNum("sftnstart", fn.Start);
  Keyword(fn.Restart == 0 ? "sftnrstcont" : fn.Restart == 1 ? "sftnrestart" : "sftnrstpg");
  if (const std::string w = NoteNumberingWord("sftnn", fn.NumberFormat); !w.empty()) Keyword(w);
  const TNoteOptions& en = section.Endnotes;
  KeywordNum("saftnstart", en.Start);
  if (en.Restart == 0) Keyword("saftnrstcont");
  if (en.Restart == 1) Keyword("saftnrestart");
  if (const std::string w = NoteNumberingWord("saftnn", en.NumberFormat); !w.empty()) Keyword(w);

  // The distance is kept while numbering is off, so that it is there when it is turned on.
  if (pf.LineNumberingDistance != 0) KeywordNum("linex", pf.LineNumberingDistance);
  if (pf.LineNumberingCountBy > 0) {
    KeywordNum("linemod", pf.LineNumberingCountBy);
    if (pf.LineNumberingStart > 1) KeywordNum("linestarts", pf.LineNumberingStart);
    if (pf.LineNumberingRestart == 1) Keyword("linerestart");
    if (pf.LineNumberingRestart == 2) Keyword("linecont");
  }
  if (RangeCoversSectionEnd(section)) Keyword("sectfullsaved");
}

void TRtfWriter::WriteSectionBreak(const TSection& section) {
  switch (section.Columns.BreakKind) {
    case SectionBreak::Continuous: Keyword("sbknone"); break;
    case SectionBreak::EvenPage: Keyword("sbkeven"); break;
    case SectionBreak::OddPage: Keyword("sbkodd"); break;
    default: break;
  }
}

void TRtfWriter::WriteRangeTag(bool begin, int32_t handle) {
  if (Context.Options.Flags & SaveFlag::NoRangeObjects) return;
  TField* f = Doc.RangeObjectOf(handle);
  if (!f) return;
  const int32_t n = StyleCount;
  if (begin) {
    bool suppress = false;
    switch (f->Kind) {
      case TRangeKind::Field: {
        PushRtfState();
        OpenGroup();
        Literal("{\\field{\\*\\fldinst{");
        KeywordNum("f", FontNumber(CurCharProps[TCharProp::Font], CurCharsetClass));
        if (IsDateField(*f)) KeywordNum("lang", CurCharProps[TCharProp::Language]);
        Literal("  ");
        Text(f->Code, true);
        Literal(" }}{\\fldrslt{");
        KeywordNum("f", FontNumber(CurCharProps[TCharProp::Font], CurCharsetClass));
        // A symbol's character is its instruction; its result would only repeat it.
        suppress = f->FieldType() == TFieldType::Symbol;
        break;
      }
      case TRangeKind::Bookmark:
        if (!(f->Flags & FieldFlag::InternalBookmark)) {
          Literal("{\\*\\bkmkstart ");
          Text(f->Code, true);
          CloseGroup();
        }
        break;
      case TRangeKind::NoteReference:
        KeywordNum("cs", f->Linked() && f->Linked()->NoteKind == kEndnote ? n + 2 : n + 1);
        break;
      case TRangeKind::NoteOwnMark:
        KeywordNum("cs", Doc.GetStoryOfParagraph(f->Range.Start.Par) == TStory::Endnotes ? n + 2 : n + 1);
        break;
      case TRangeKind::ShapeAnchor:
        if (IRtfPictureWriter* pictures = ActiveRtfPictureWriter())
          pictures->WriteShape(*this, f->Shape, f->Range.Start.Par);
        break;
      case TRangeKind::DropCap:
        // Its frame was written with the paragraph; only its end needs remembering.
        if (!f->DropCap || !InDropCap) return;
        break;
      default: return;
    }
    OpenObjects.push_back({f, CurrentSection(), suppress});
    if (suppress) ++SuppressText;
    return;
  }
  const auto it =
      std::find_if(OpenObjects.rbegin(), OpenObjects.rend(), [&](const TOpenObject& o) { return o.Object == f; });
  if (it == OpenObjects.rend()) return;
  const bool suppress = it->SuppressResult;
  const int32_t beganIn = it->Section;
  OpenObjects.erase(std::next(it).base());
  if (suppress) --SuppressText;
  switch (f->Kind) {
    case TRangeKind::Field:
      Literal("}}}}");
      PopRtfState();
      // A section break inside the field's groups was undone when they closed: the section
      // the text is in now is written again.
      if (const int32_t now = CurrentSection(); NestedStory == 0 && now >= 0 && now != beganIn) {
        Keyword("sectd");
        WriteSectionProps(*Sections[static_cast<size_t>(now)], false);
        // A break kind belongs to the section the break ends, and a reader files it there.
        if (now > 0) WriteSectionBreak(*Sections[static_cast<size_t>(now - 1)]);
      }
      break;
    case TRangeKind::Bookmark:
      if (!(f->Flags & FieldFlag::InternalBookmark)) {
        Literal("{\\*\\bkmkend ");
        Text(f->Code, true);
        CloseGroup();
      }
      break;
    case TRangeKind::NoteReference:
      WriteNote(*f);
      KeywordNum("cs", n);
      break;
    case TRangeKind::NoteOwnMark: KeywordNum("cs", n); break;
    case TRangeKind::DropCap: {
      // The dropped letters end their own frame paragraph; the text goes on in the
      // paragraph's own format.
      InDropCap = false;
      if (Raw8Bit)
        Literal("\\\r");
      else
        Keyword("par");
      Keyword("pard");
      const TParFormat& own = CurrentParFormat ? *CurrentParFormat : DefaultParFormat();
      WriteParFormatDiff(own, DefaultParFormat());
      CurParFormat = own;
      break;
    }
    default: break;
  }
}

const TField* TRtfWriter::LeadingDropCap(const TPar& par) const { return LeadingDropCapField(Doc, par); }

void TRtfWriter::WriteDropCapFrame(const TPar& par, const TDropCap& dropCap) {
  Keyword("pard");
  KeywordNum("sl", dropCap.LineSpacing);
  KeywordNum("slmult", 0);
  const int32_t left = GetParFormatField(par.Format, TParProp::LeftIndent);
  KeywordNum("li", left);
  const bool pageBreak = GetParFormatField(par.Format, TParProp::PageBreakBefore) == 1;
  if (pageBreak) Keyword("pagebb");
  LiteralWords("\\keepn\\pvpara");
  KeywordNum("dropcapli", dropCap.Lines);
  KeywordNum("dropcapt", dropCap.Position);
  if (dropCap.Position == 2) Keyword("phpg");
  if (dropCap.Distance > 0) {
    KeywordNum("dxfrtext", dropCap.Distance);
    KeywordNum("dfrmtxtx", dropCap.Distance);
    KeywordNum("dfrmtxty", 0);
  }
  // What a reader now holds: the defaults with the frame's own settings.
  TParFormat frame = DefaultParFormat();
  SetParFormatField(frame, TParProp::LineSpacing, dropCap.LineSpacing);
  SetParFormatField(frame, TParProp::LineSpacingMultiple, 0);
  SetParFormatField(frame, TParProp::LeftIndent, left);
  SetParFormatField(frame, TParProp::KeepWithNext, 1);
  if (pageBreak) SetParFormatField(frame, TParProp::PageBreakBefore, 1);
  CurParFormat = frame;
  InDropCap = true;
}

void TRtfWriter::WriteObjectChar(int32_t index, uint8_t kind, int32_t value, bool lastInRange) {
  switch (static_cast<TTagKind>(kind)) {
    case TTagKind::Special:
      switch (static_cast<char16_t>(value & 0xFF)) {
        case SpecialChar::ParagraphMark:
          // A group opened in an earlier paragraph and closed before this mark (a field whose
          // result runs over several paragraphs, as a table of contents) gave the reader back
          // that paragraph's format: the mark must end this one with its own, in the compact
          // form of a file too.
          if (index >= 0 && CurrentParFormat && !InDropCap)
            WriteParagraphFormat(WithListTab(*CurrentParFormat));
          if (Raw8Bit)
            Literal("\\\r");
          else
            Keyword("par");
          return;
        case SpecialChar::ColumnBreak: Keyword("column"); return;
        case SpecialChar::LineBreak: Keyword("line"); return;
        case SpecialChar::PageBreak: Keyword("page"); return;
        case SpecialChar::Tab: Literal("\\tab "); return;
        case SpecialChar::NonBreakingSpace: Literal("\\~"); return;
        case SpecialChar::NonBreakingHyphen: Literal("\\_"); return;
        case SpecialChar::OptionalHyphen: Literal("\\-"); return;
        case SpecialChar::AutoNoteNumber: Keyword("chftn"); return;
        default: return;
      }
    case TTagKind::SectionBreak: {
      // Only the main story is divided into sections.
      if (NestedStory > 0) return;
      Keyword("sect");
      Keyword("sectd");
      const auto it =
          std::find_if(Sections.begin(), Sections.end(), [&](const TSection* s) { return Doc.HandleOf(s) == value; });
      if (it != Sections.end() && std::next(it) != Sections.end()) {
        WriteSectionProps(**std::next(it), false);
        // The kind of this break is the ending section's; a reader files it there too.
        WriteSectionBreak(**it);
      }
      return;
    }
    case TTagKind::CellEnd:
      if (InNestedTable(index)) {
        Keyword("nestcell");
        return;
      }
      Keyword("cell");
      if (lastInRange && !(Context.Options.Flags & SaveFlag::OpenLastRow) && index == Range.End.Par) {
        Keyword("row");
        Keyword("pard");
        CurParFormat = DefaultParFormat();
        if (!(Context.Options.Flags & SaveFlag::NoFinalParMark))
          WriteObjectChar(index, static_cast<uint8_t>(TTagKind::Special), SpecialChar::ParagraphMark, false);
      }
      return;
    case TTagKind::RowEnd:
      if (InNestedTable(index))
        WriteNestedRowEnd(value);
      else
        Keyword("row");
      return;
    case TTagKind::InlineObject:
      if (IRtfPictureWriter* pictures = ActiveRtfPictureWriter()) pictures->WriteInlinePicture(*this, value);
      return;
    default: return;
  }
}

// Nested tables are written as such only where the table's rows are defined at all.
bool TRtfWriter::InNestedTable(int32_t par) const {
  if (!TablesResolved || par < 0 || par >= Doc.ParagraphCount()) return false;
  const int32_t level = TableLevelOf(Doc.Paragraph(par));
  return level > 1 && level != kUndefined32;
}

void TRtfWriter::WriteParagraph(int32_t index, int32_t start, int32_t end) {
  TPar& par = Doc.Paragraph(index);
  if (end < 0 || end > par.Length) end = par.Length;
  if (start < 0) start = 0;
  const bool mainStory = Doc.GetStoryOfParagraph(index) == TStory::Main;
  // Tables in notes, headers and footers are defined as those of the main text are: without
  // the definition a reader would keep their text and lose their cells' widths and borders.
  if (TablesResolved && IsRowStart(index)) WriteRowDefinition(index);
  if (start == 0 && par.HasNumberedLabel()) WriteListText(par);
  const TField* dropCap = start == 0 ? LeadingDropCap(par) : nullptr;
  if (dropCap)
    WriteDropCapFrame(par, *dropCap->DropCap);
  else
    WriteParagraphFormat(WithListTab(par.Format));
  const TParFormat* outerParFormat = std::exchange(CurrentParFormat, &par.Format);
  const int32_t outerPar = std::exchange(CurrentPar, index);

  const bool lastInRange = index == Range.End.Par && mainStory;
  TCharFormat want = DefaultCharFormat();
  const uint8_t* data = par.Text.Data();
  ForEachTextItem(
      data, par.Text.Size(),
      [&](size_t offset, size_t units, int32_t pos) {
        const int32_t from = std::max(pos, start);
        const int32_t to = std::min(pos + static_cast<int32_t>(units), end);
        if (from >= to) return pos < end;
        if (SuppressText > 0) return true;
        SyncCharProps(want);
        BodyRun(data + offset + 2 * static_cast<size_t>(from - pos), static_cast<size_t>(to - from));
        return true;
      },
      [&](size_t, const TTag& tag, int32_t pos) {
        if (IsPropertyTag(tag.Kind)) {
          want[tag.Kind] = tag.Value;
          return true;
        }
        if (IsRangeTag(tag.Kind)) {
          const bool begin = tag.Kind == static_cast<uint8_t>(TTagKind::RangeBegin);
          if (begin && pos >= start && pos < end) {
            SyncCharProps(want);
            WriteRangeTag(true, tag.Value);
          } else if (!begin && pos >= start && pos <= end) {
            WriteRangeTag(false, tag.Value);
          }
          return true;
        }
        if (pos < start) return true;
        if (pos >= end) return false;
        SyncCharProps(want);
        WriteObjectChar(index, tag.Kind, tag.Value, lastInRange);
        return true;
      });
  if (!Raw8Bit) Out.WriteOutputWord(0x0A0D);  // CR LF, low byte first
  CurrentParFormat = outerParFormat;
  CurrentPar = outerPar;
}

void TRtfWriter::WriteBody() {
  const uint8_t flags = Context.Options.Flags;
  if (!(flags & SaveFlag::NoDocSettings)) {
    if (Doc.GetStoryOfParagraph(Range.Start.Par) == TStory::Main) {
      const TSection* section = Doc.GetSectionOfParagraph(Range.Start.Par);
      if (section && RangeCoversSectionEnd(*section)) WriteSectionProps(*section, true);
    }
    KeywordNum("fet", Context.HasEndnotes ? 1 : 0);
    const bool footnoteSeparator = Doc.NoteSeparator & 1;
    const bool endnoteSeparator = Doc.NoteSeparator & 2;
    if (Context.HasFootnotes || Context.HasEndnotes || !(footnoteSeparator && endnoteSeparator)) {
      const auto group = [&](std::string_view word, bool on, std::string_view mark) {
        Destination(word);
        LiteralWords("\\pard\\plain");
        if (on) Keyword(mark);
        WriteObjectChar(-1, static_cast<uint8_t>(TTagKind::Special), SpecialChar::ParagraphMark, false);
        CloseGroup();
      };
      group("ftnsep", footnoteSeparator, "chftnsep");
      group("ftnsepc", footnoteSeparator, "chftnsepc");
      group("aftnsep", endnoteSeparator, "chftnsep");
      group("aftnsepc", endnoteSeparator, "chftnsepc");
    }
  }
  ResetToPlain();
  const int32_t first = Range.Start.Par;
  const int32_t last = Range.End.Par;
  for (int32_t i = first; i <= last && !Out.Failed(); ++i) {
    WriteParagraph(i, i == first ? Range.Start.Offset : 0, i == last ? Range.End.Offset : -1);
    if (i != first && i != last) {
      ++Out.ProgressCount;
      Out.ReportWriteProgress();
    }
  }
  while (!OpenObjects.empty()) {
    TField* open = OpenObjects.back().Object;
    WriteRangeTag(false, Doc.HandleOf(open));
    if (!OpenObjects.empty() && OpenObjects.back().Object == open) OpenObjects.pop_back();
  }
  if (!Out.ToMemory() && Range.End.Offset < Doc.Paragraph(last).Length) Keyword("par");
}

}  // namespace qlx

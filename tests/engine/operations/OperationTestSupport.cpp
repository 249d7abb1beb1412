/*
 * Builds a small two-section document, writes whole documents out as text, and checks undo and
 * redo by comparing those texts. DumpDocState spells out stored bytes, settings and object
 * handles, while DumpDocContent resolves what the text shows, so that different tags for the same
 * formats compare equal. A round-trip check is given the dump made before a step, takes the dump
 * after it itself, then drives UndoStep and RedoStep and leaves the document in the redone state.
 * TFakeObjectStore answers the shape hook from a plain map, so shape operations can be checked
 * without real shapes.
 */
#include "tests/engine/operations/OperationTestSupport.h"

#include "engine/model/document/ModelConstants.h"
#include "engine/model/tables/TableRow.h"
#include "engine/model/paragraphs/TaggedText.h"
#include "engine/operations/objects/RangeObjects.h"
#include "engine/operations/tables/TableQueries.h"
#include "engine/operations/undo/Operation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <set>

namespace qlx::test {

namespace {

// The paragraph comes back without an end mark and without a counted length. The caller appends
// the tags and then calls RecountLength before handing it to the document.
std::unique_ptr<TPar> TextPar(TDoc& doc, StringView text) {
  auto par = doc.CreatePar();
  par->Format = DefaultParFormat();
  par->AppendText(text);
  return par;
}

// Writes two digits per byte and one space after the whole run: the bytes 0a ff become "0aff ".
// The buffer b holds the two digits and the terminating null. With n of zero p is not read, so it
// may be null, and the space alone still marks the empty run.
void Hex(std::string& out, const uint8_t* p, std::size_t n) {
  char b[3];
  for (std::size_t i = 0; i < n; ++i) {
    std::snprintf(b, sizeof b, "%02x", p[i]);
    out += b;
  }
  out += ' ';
}

// The comma after each number keeps neighbours apart: {1, 23} gives "1,23, " and {12, 3} gives
// "12,3, ". The list takes int64_t without narrowing, and scoped enums need a cast at the call.
void Words(std::string& out, std::initializer_list<int64_t> values) {
  for (int64_t v : values) out += std::to_string(v) + ',';
  out += ' ';
}

// Writes each code unit as a decimal number, so marks, line ends and letters beyond ASCII cannot
// break the dump's lines: "Hi" becomes "72.105. ". An empty string leaves just the space.
void Text(std::string& out, const String& s) {
  for (char16_t c : s) out += std::to_string(static_cast<int>(c)) + '.';
  out += ' ';
}

}  // namespace

TEditFixtureDoc MakeEditFixtureDoc() {
  TEditFixtureDoc f;
  f.Doc = NewDoc();
  TDoc& doc = *f.Doc;
  f.FirstSection = doc.HandleOf(doc.SectionsInOrder()[0]);
  f.SecondSection = doc.AddSection();

  // The new document already has its first paragraph, so this one is filled in place and the other
  // two are created and appended.
  TPar& first = doc.Paragraph(0);
  first.Format = DefaultParFormat();
  first.AppendText(u"Hello world");
  first.AppendTag(TTagKind::Special, SpecialChar::ParagraphMark);
  first.RecountLength();

  auto second = TextPar(doc, u"Second");
  second->AppendTag(TTagKind::Special, SpecialChar::Tab);
  second->AppendText(u"x");
  // The break carries the handle of the section it closes: paragraphs 0 and 1 belong to the first
  // section, and "Third" falls to the second.
  second->AppendTag(TTagKind::SectionBreak, f.FirstSection);
  second->RecountLength();
  doc.AppendParagraph(TStory::Main, std::move(second));

  auto third = TextPar(doc, u"Third");
  third->AppendTag(TTagKind::Special, SpecialChar::ParagraphMark);
  third->RecountLength();
  doc.AppendParagraph(TStory::Main, std::move(third));
  // The appended paragraphs moved the section limits, so they are marked stale and worked out
  // again before the document is handed out.
  doc.MarkSectionBoundsStale();
  doc.UpdateSectionBounds();

  TSection& s2 = *doc.SectionOf(f.SecondSection);
  s2.Columns.ColumnCount = 2;
  s2.Columns.ColumnSpacing = 360;
  s2.PageFormat.LeftMargin = 1800;
  s2.PageNumberFormat = PageNumberStyle::UpperRoman;
  s2.Slot(THeaderFooterSlot::Header) = 9;

  for (const char16_t* name : {u"Normal", u"Heading 1", u"Quote"}) {
    auto style = std::make_unique<TStyle>(&doc.Styles);
    style->Name = name;
    // Count is read before the style is added. In a still empty table "Normal" gets no base, and
    // the two later styles are based on index 0, which is "Normal".
    style->BasedOn = doc.Styles.Count() == 0 ? kNoStyle : 0;
    doc.Styles.AddStyle(std::move(style));
  }

  f.List = doc.AddList(NewAutoList());
  // The field and the note container are added to the document, but no tag in the text marks them.
  // A dump of AllObjects lists them, while Shown wants a mark in the text or a section slot that
  // names them.
  auto field = NewFieldOfType(33);
  field->Code = u"PAGE";
  f.Field = doc.AddRangeObject(std::move(field));
  f.Note = doc.AddRangeObject(NewField(TRangeKind::NoteContainer));
  return f;
}

// Each part begins with a label and ends its records with a line break, so a failed comparison
// shows which part differs. The scope matters just for lists and range objects; the other parts
// are the same in both scopes.
std::string DumpDocState(TDoc& doc, TDumpScope scope) {
  const bool shownOnly = scope == TDumpScope::Shown;
  std::string out = "stories: ";
  for (TStory s : {TStory::Main, TStory::Footnotes, TStory::Endnotes, TStory::HeadersFooters}) Words(out, {doc.StorySize(s)});
  out += '\n';
  // Rows live as long as the document; what counts is the rows the text names.
  for (int32_t i = 0; i < doc.ParagraphCount(); ++i) {
    const TTableRow* row = RowOfRowEndParagraph(doc, i);
    if (!row) continue;
    const TTableRowFormat& f = row->Format;
    out += "row: ";
    Words(out, {i, f.Alignment, f.LeftEdge, f.Height, f.CellCount, f.HeaderRow, f.CannotSplit});
    for (int32_t c = 0; c < f.Count(); ++c) Words(out, {f.Cell(c).Right, f.Cell(c).Merged, f.Cell(c).MergeKind});
    out += '\n';
  }
  for (int32_t i = 0; i < doc.ParagraphCount(); ++i) {
    const TPar& p = doc.Paragraph(i);
    out += "par" + std::to_string(i) + ": ";
    // The raw buffer goes out with its tags and their values, so text that looks the same but is
    // tagged differently, or names another handle, counts as a different state.
    Hex(out, p.Text.Data(), p.Text.Size());
    Hex(out, p.Format.Bytes.data(), p.Format.Bytes.size());
    Words(out, {p.Length});
    out += '\n';
  }
  for (const TSection* s : doc.SectionsInOrder()) {
    out += "sect: ";
    // The columns are written as the memory of the whole struct, so a new member is compared
    // without a change here. The page format is written member by member, and a new one has to be
    // added to the list by hand.
    Hex(out, reinterpret_cast<const uint8_t*>(&s->Columns), sizeof s->Columns);
    const TPageFormat& pf = s->PageFormat;
    Words(out, {pf.PageWidth, pf.PageHeight, pf.Landscape, pf.LeftMargin, pf.RightMargin, pf.TopMargin,
                pf.BottomMargin, pf.HeaderDistance, pf.FooterDistance, pf.MirrorMargins, pf.FacingPages,
                pf.DifferentFirstPage, pf.EndnotesNotAtSectionEnd, pf.LineNumberingCountBy,
                pf.LineNumberingDistance, pf.LineNumberingStart, pf.LineNumberingRestart});
    for (int32_t h : s->HeaderFooter) Words(out, {h});
    Words(out, {s->PageNumberFormat, s->PageNumberStart});
    for (const TNoteOptions* n : {&s->Footnotes, &s->Endnotes})
      Words(out, {n->Position, n->NumberFormat, n->Start, n->Restart});
    out += '\n';
  }
  // Gathers the list handles that paragraphs and styles name, which the Shown scope filters by.
  // The loop below starts at handle 1, so a 0 collected here matches nothing.
  std::set<TObjHandle> namedLists;
  for (int32_t i = 0; i < doc.ParagraphCount(); ++i)
    namedLists.insert(GetParFormatField(doc.Paragraph(i).Format, TParProp::List));
  for (int32_t i = 0; i < doc.Styles.Count(); ++i) namedLists.insert(GetParFormatField(doc.Styles[i].ParFormat, TParProp::List));
  for (int32_t h = 1; h <= doc.ListHandleCount(); ++h) {
    const TAutoList* list = doc.List(h);
    if (list == nullptr || (shownOnly && !namedLists.contains(h))) continue;
    // Handles above ListCount are left out of the AllObjects dump, even when a paragraph names
    // them. With a ListCount of 2 and a ListHandleCount of 3, list 3 appears just in a Shown dump,
    // and there if something names it.
    if (!shownOnly && h > doc.ListCount()) continue;
    out += "list: ";
    Words(out, {list->SingleLevel});
    for (const TListLevel& l : list->Levels) {
      Words(out, {l.Start, l.Style, l.Alignment, l.Follow});
      Hex(out, reinterpret_cast<const uint8_t*>(&l.NumberFormat), sizeof l.NumberFormat);
      Hex(out, l.LevelFormat.Bytes.data(), l.LevelFormat.Bytes.size());
      Text(out, l.LevelText);
    }
    out += '\n';
  }
  // Shapes and shape anchors out of the text are held only by undo records: the document
  // does not show or save them, so they are no part of its state.
  std::set<TObjHandle> marked, shown, named;
  // Collects, before anything is filtered, the handles that range-begin tags carry (marked) and
  // the shapes the text reaches (shown), either by an inline object tag or through a marked shape
  // anchor. The section slots then fill the third set, named.
  for (int32_t i = 0; i < doc.ParagraphCount(); ++i) {
    const TPar& p = doc.Paragraph(i);
    ForEachTextItem(
        p.Text.Data(), p.Text.Size(), [](std::size_t, std::size_t, int32_t) { return true; },
        [&](std::size_t, const TTag& tag, int32_t) {
          if (tag.Kind == static_cast<uint8_t>(TTagKind::InlineObject)) shown.insert(tag.Value);
          if (tag.Kind != static_cast<uint8_t>(TTagKind::RangeBegin)) return true;
          marked.insert(tag.Value);
          // A mark whose handle has no range object, or whose object is not a shape anchor, adds
          // no shape.
          if (const TField* f = doc.RangeObjectOf(tag.Value); f && f->Kind == TRangeKind::ShapeAnchor) shown.insert(f->Shape);
          return true;
        });
  }
  for (const TSection* s : doc.SectionsInOrder())
    for (int32_t h : s->HeaderFooter) named.insert(h);
  // Objects the history holds count too: a record must give back every object it held.
  std::vector<const TField*> objects;
  for (const auto* list : {&doc.RangeObjects(), &doc.HeldRangeObjects()})
    for (const auto& field : *list) objects.push_back(field.get());
  // Undo and redo can move an object between the live list and the held one. Sorting by handle
  // makes the output independent of which list an object is in and of its place there.
  std::sort(objects.begin(), objects.end(),
            [&](const TField* a, const TField* b) { return doc.HandleOf(a) < doc.HandleOf(b); });
  for (const TField* field : objects) {
    const TObjHandle handle = doc.HandleOf(field);
    // This test applies in both scopes: a shape anchor without a mark in the text is dropped even
    // from an AllObjects dump. Other kinds of object are dropped by the next test, under Shown
    // alone.
    if (field->Kind == TRangeKind::ShapeAnchor && !marked.contains(handle)) continue;
    if (shownOnly && !marked.contains(handle) && !named.contains(handle)) continue;
    out += "field: ";
    Words(out, {doc.HandleOf(field), static_cast<int>(field->Kind), field->Type, field->NoteKind, field->Flags,
                field->Shape, doc.HandleOf(field->Linked())});
    Text(out, field->Code);
    out += '\n';
  }
  out += "props: ";
  for (const String* t : {&doc.Title, &doc.Subject, &doc.Author, &doc.Manager, &doc.Company, &doc.Category,
                          &doc.Keywords, &doc.Comments})
    Text(out, *t);
  out += '\n';
  for (int32_t i = 0; i < doc.Styles.Count(); ++i) {
    const TStyle& st = doc.Styles[i];
    out += "style: ";
    Text(out, st.Name);
    Words(out, {st.StyleId, st.BasedOn, st.Next});
    Hex(out, reinterpret_cast<const uint8_t*>(&st.CharFormat), sizeof st.CharFormat);
    Hex(out, st.ParFormat.Bytes.data(), st.ParFormat.Bytes.size());
    out += '\n';
  }
  Words(out, {doc.DefaultTabInterval});
  Words(out, {doc.DefaultLanguage, doc.NoteSeparator, doc.AutoHyphenation, doc.HyphenationCapitals,
              doc.HyphenationZone, doc.HyphenationLimit, doc.OvertypeMulSelection});
  for (const TCharFormat* c : {&doc.FootnoteReferenceFormat, &doc.EndnoteReferenceFormat})
    Hex(out, reinterpret_cast<const uint8_t*>(c), sizeof *c);
  out += '\n';
  // Shapes: everything the shape operations exchange, the picture by its stored bytes.
  for (TObjHandle h = 1; h <= doc.ShapeHandleCount(); ++h) {
    const TShape* s = doc.ShapeOf(h);
    // Handles can have gaps, so a null shape is passed over, as is a shape the text does not
    // reach. The handle is printed too, so the same shape under another handle is a difference.
    if (s == nullptr || !shown.contains(h)) continue;
    const TShapeProps& p = s->Props;
    out += "shape: ";
    Words(out, {h, s->Layer, s->Deleted, p.NaturalWidth, p.NaturalHeight, p.ScaleX, p.ScaleY, p.AutoFit, p.FitScale,
                static_cast<int>(p.Placement), static_cast<int>(p.WrapSide), p.ZOrder, p.FloatRect.Left,
                p.FloatRect.Top, p.FloatRect.Right, p.FloatRect.Bottom});
    for (int32_t v : p.Pairs()) Words(out, {v});
    Hex(out, p.WrapPolygon.empty() ? nullptr : reinterpret_cast<const uint8_t*>(p.WrapPolygon.data()), p.WrapPolygon.size());
    Words(out, {static_cast<int>(s->Graphic().Kind())});
    // A graphic that yields no stored bytes is represented by its kind alone.
    if (const auto bytes = s->Graphic().ReadStoredBytes())
      Hex(out, reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size());
    out += '\n';
  }
  out += "selected shapes: ";
  // The selection is written in its stored order, so the same shapes selected in another order
  // give another dump.
  for (TObjHandle h : doc.SelectedShapes) Words(out, {h});
  return out;
}

// `before` must be a DumpDocState of the default scope, taken before the step.
void ExpectUndoRedoRoundTrip(TDoc& doc, const std::string& before) {
  const std::string after = DumpDocState(doc);
  // A step that changed nothing would pass a plain undo and redo comparison, so the change itself
  // is checked first.
  EXPECT_NE(after, before);
  UndoStep(doc, true);
  EXPECT_EQ(DumpDocState(doc), before);
  RedoStep(doc);
  EXPECT_EQ(DumpDocState(doc), after);
}

// `before` must have been dumped with the same scope as is passed here, or the texts differ for
// that reason alone. The second round shows that a redo leaves a record that can be undone again,
// with everything it held still in place.
void ExpectUndoRedoTwice(TDoc& doc, const std::string& before, TDumpScope scope) {
  const std::string after = DumpDocState(doc, scope);
  EXPECT_NE(after, before);
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round == 0 ? "first undo and redo" : "second undo and redo");
    UndoStep(doc, true);
    EXPECT_EQ(DumpDocState(doc, scope), before);
    RedoStep(doc);
    EXPECT_EQ(DumpDocState(doc, scope), after);
  }
}

// Writes one line per paragraph with its text, paragraph properties, character runs and row edges,
// then the range objects and the sections. Handles are not printed, so an object replaced by an
// equal one does not show.
std::string DumpDocContent(TDoc& doc) {
  std::string out;
  for (int32_t p = 0; p < doc.ParagraphCount(); ++p) {
    const TPar& par = doc.Paragraph(p);
    out += "par" + std::to_string(p) + ": ";
    // Each code unit below 0x20 or from 0x80 up becomes one '#', which keeps the number of
    // characters: "ab" with its paragraph mark prints as "ab#".
    for (char16_t c : par.PlainText()) out += c < 0x80 && c >= 0x20 ? static_cast<char>(c) : '#';
    out += " |";
    for (int k = 0; k < kParPropCount; ++k) out += " " + std::to_string(GetParFormatField(par.Format, k));
    TCharFormat previous{};
    for (int32_t o = 0; o < par.Length; ++o) {
      const TCharFormat f = par.CharFormatAt(o);
      // A format is written where a run starts. Offset 0 is exempt from the comparison because
      // `previous` holds no real format yet. Six characters with bold from offset 3 give one entry
      // at @0 and one at @3.
      if (o > 0 && CharFormatsEqual(f, previous)) continue;
      out += " @" + std::to_string(o) + ":";
      for (int k = 0; k < kCharPropCount; ++k) out += std::to_string(f[k]) + ",";
      previous = f;
    }
    if (const TTableRow* row = RowOfRowEndParagraph(doc, p)) {
      out += " row " + std::to_string(row->Format.LeftEdge);
      for (int32_t c = 0; c < row->Format.Count(); ++c)
        out += " " + std::to_string(row->Format.Cell(c).Right) + "/" + std::to_string(row->Format.Cell(c).Merged);
    }
    out += "\n";
  }
  // The spans printed below are read from each object's Range, so the range objects are brought up
  // to date before they are collected.
  UpdateRangeObjects(doc);
  std::vector<TField*> fields;
  // Without paragraphs `last` would be -1 and the range would point nowhere, so collection is
  // skipped.
  if (doc.ParagraphCount() > 0) {
    const int32_t last = doc.ParagraphCount() - 1;
    CollectFieldsInRange(doc, nullptr, TDocRange{TDocPos{0, 0}, TDocPos{last, doc.Paragraph(last).Length}}, fields,
                         kAnyFieldType, -1);
  }
  std::vector<std::string> lines;
  for (const TField* f : fields) {
    std::string code;
    for (char16_t c : f->Code) code += c < 0x80 ? static_cast<char>(c) : '?';
    lines.push_back("object " + std::to_string(static_cast<int>(f->Kind)) + "," + std::to_string(f->Type) + " " +
                    std::to_string(f->Range.Start.Par) + ":" + std::to_string(f->Range.Start.Offset) + "-" +
                    std::to_string(f->Range.End.Par) + ":" + std::to_string(f->Range.End.Offset) + " " + code + "\n");
  }
  // The lines are sorted as text to make the order of collection irrelevant. The order is not
  // numeric: "object 10" comes before "object 2".
  std::sort(lines.begin(), lines.end());
  for (const std::string& l : lines) out += l;
  for (const TSection* s : doc.SectionsInOrder()) {
    out += "section " + std::to_string(s->FirstPar) + "-" + std::to_string(s->LastPar) + " " +
           std::to_string(s->PageFormat.PageWidth) + "x" + std::to_string(s->PageFormat.PageHeight) + " columns " +
           std::to_string(s->Columns.ColumnCount) + " break " + std::to_string(s->Columns.BreakKind) + " slots";
    // A slot shows just whether it is filled, not which object fills it.
    for (int32_t slot : s->HeaderFooter) out += slot != 0 ? " +" : " 0";
    out += "\n";
  }
  return out;
}

// `before` must come from DumpDocContent. Undo may restore the text with other tags than it had,
// as long as the formats in effect are the same.
void ExpectContentUndoRedoTwice(TDoc& doc, const std::string& before) {
  const std::string after = DumpDocContent(doc);
  EXPECT_NE(after, before);
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round == 0 ? "first undo and redo" : "second undo and redo");
    UndoStep(doc, true);
    EXPECT_EQ(DumpDocContent(doc), before);
    RedoStep(doc);
    EXPECT_EQ(DumpDocContent(doc), after);
  }
}

// Clears the hook if it still points to this store. If another store was installed in the
// meantime, that one stays in place.
TFakeObjectStore::~TFakeObjectStore() {
  if (ShapeEditing() == this) SetShapeEditing(nullptr);
}

void TFakeObjectStore::Install() {
  SetShapeEditing(this);
}

// Shapes appear in handle order, as the map keeps them. Shape 4 with Z 2 and defaults elsewhere
// prints "4,2,0,0,0,0,0, ". FreedShapes is not part of the text, so a test reads it directly.
std::string TFakeObjectStore::Dump() const {
  std::string out = "shapes: ";
  for (const auto& [h, s] : Shapes) Words(out, {h, s.Z, s.BehindText, s.Deleted, s.Anchor, s.Graphic, s.Props});
  out += "selected: ";
  for (TObjHandle h : Selected) Words(out, {h});
  return out;
}

// An unknown handle gives -1, which cannot be mistaken for paragraph 0.
int32_t TFakeObjectStore::AnchorParagraph(TDoc&, TObjHandle shape) {
  auto at = Shapes.find(shape);
  return at == Shapes.end() ? -1 : at->second.Anchor;
}

// Swapping lets the same call serve undo and redo: a shape with picture 1 and a held 7 becomes 7
// with 1 held, and a second call puts both back. A null or foreign held state, or an unknown
// shape, leaves everything as it was.
void TFakeObjectStore::ExchangeGraphic(TDoc&, TObjHandle shape, std::unique_ptr<THeldShapeState>& held) {
  auto at = Shapes.find(shape);
  if (auto* h = dynamic_cast<THeld*>(held.get()); h && at != Shapes.end()) std::swap(at->second.Graphic, h->Value);
}

void TFakeObjectStore::ExchangeProps(TDoc&, TObjHandle shape, std::unique_ptr<THeldShapeState>& held) {
  auto at = Shapes.find(shape);
  if (auto* h = dynamic_cast<THeld*>(held.get()); h && at != Shapes.end()) std::swap(at->second.Props, h->Value);
}

// The entries start in handle order, and the stable sort keeps that order among equal Z values:
// handles 1, 2, 3 with Z 5, 2, 5 come out as 2, 1, 3. Deleted shapes are included with their flag
// set.
std::vector<TShapeOrderEntry> TFakeObjectStore::ShapesByZOrder(TDoc&) {
  std::vector<TShapeOrderEntry> out;
  for (const auto& [h, s] : Shapes) out.push_back({h, s.Z, true, s.BehindText, s.Deleted});
  std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.Z < b.Z; });
  return out;
}

// Looks the shape up with find, because operator[] would create a shape for an unknown handle.
void TFakeObjectStore::SetZOrder(TDoc&, TObjHandle shape, int32_t z) {
  if (auto at = Shapes.find(shape); at != Shapes.end()) at->second.Z = z;
}

// Sets the flag and keeps the shape in the map, so it can be brought back; DeleteShape is what
// removes it for good.
void TFakeObjectStore::SetDeleted(TDoc&, TObjHandle shape, bool deleted) {
  if (auto at = Shapes.find(shape); at != Shapes.end()) at->second.Deleted = deleted;
}

// The handle is recorded even if the map did not hold it, so a second release of the same shape
// shows up as a second entry.
void TFakeObjectStore::DeleteShape(TDoc&, TObjHandle shape) {
  Shapes.erase(shape);
  FreedShapes.push_back(shape);
}

std::vector<TObjHandle> TFakeObjectStore::SelectedShapes(TDoc&) { return Selected; }
// Replaces the whole selection in the given order, without checking the handles against Shapes.
void TFakeObjectStore::SetSelectedShapes(TDoc&, const std::vector<TObjHandle>& shapes) { Selected = shapes; }

}  // namespace qlx::test

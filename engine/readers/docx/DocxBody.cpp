/*
 * Turns the XML of a DOCX story into paragraphs of tagged text. ReadBody dispatches each element
 * and descends into wrappers it does not know; ReadParagraph sets up the formats, reads the runs
 * and closes the paragraph with the tag that fits its place. CurPar is the paragraph being filled,
 * and there must be one before reading starts. Three formats work together: BaseFmt is what the
 * paragraph gives its runs, RunFmt what the current run asks for, EmittedFmt what the tags written
 * so far have set. Fields and bookmarks become range objects held by the document, with begin and
 * end tags in the text carrying their handles.
 */
#include "engine/readers/docx/DocxReadState.h"
#include "engine/readers/loader/ReaderSupport.h"

#include "engine/model/fields/Field.h"
#include "engine/model/fields/FieldCodes.h"
#include "engine/model/fonts/FontRegistry.h"
#include "engine/model/paragraphs/TaggedText.h"
#include "foundation/text/WordChars.h"

#include <algorithm>
#include <charconv>

namespace qlx {

namespace {

// Keeps the nesting of the elements the body follows bounded; deeper content is not read.
class TDocxNestingGuard {
 public:
  // The counter goes up even when the limit is passed, so the destructor can lower it
  // unconditionally and each early return stays balanced.
  explicit TDocxNestingGuard(int& nesting) : Nesting(nesting) { ++Nesting; }
  ~TDocxNestingGuard() { --Nesting; }
  TDocxNestingGuard(const TDocxNestingGuard&) = delete;
  TDocxNestingGuard& operator=(const TDocxNestingGuard&) = delete;
  bool TooDeep() const { return Nesting > kMaxDocxNesting; }

 private:
  // Refers to the reader's own counter, so nested calls of ReadChildren and ReadRun add to one
  // depth.
  int& Nesting;
};

}  // namespace

// While Side is set, new paragraphs go to that list, otherwise to the end of the main story. The
// owner is the list or the document; CurPar merely points at the paragraph.
TPar& TDocxReadState::NewParagraph() {
  if (Side) {
    Side->push_back(Doc.CreatePar());
    CurPar = Side->back().get();
  } else {
    CurPar = &Doc.AppendParagraph(TStory::Main, Doc.CreatePar());
  }
  CurPar->Format = C.ParFmt;
  return *CurPar;
}

// Null when there is no earlier paragraph; callers then leave their end tag in the current one.
TPar* TDocxReadState::PreviousPar() {
  if (Side) return Side->size() >= 2 ? (*Side)[Side->size() - 2].get() : nullptr;
  const int32_t last = Doc.GetStoryEnd(TStory::Main);
  return last > Doc.GetStoryStart(TStory::Main) ? &Doc.Paragraph(last - 1) : nullptr;
}

void TDocxReadState::AppendSpecial(char16_t code) { CurPar->AppendTag(TTagKind::Special, code); }

// Writes tags just for the properties that differ from what is already in force. A value comes
// from the run itself, else from its character style, else from BaseFmt. With 24 from the style
// and 20 in both BaseFmt and EmittedFmt, a tag for 24 is written; the next plain run, back at 20,
// gets a tag for 20.
void TDocxReadState::EmitRunFormat() {
  const int32_t styleIndex = RunFmt[TCharProp::CharStyle];
  const TStyle* style = styleIndex >= 0 && styleIndex != kUndefined32 ? C.ImportStyles->At(styleIndex) : nullptr;
  const bool hyperlinkInToc = style && style->Name == u"Hyperlink" && IsInTocField();
  for (int p = 0; p < kCharPropCount; ++p) {
    int32_t value = RunFmt[p];
    if (value == kUndefined32 && style && p != static_cast<int>(TCharProp::CharStyle)) {
      const int32_t own = style->ResolvedCharFormat[p];
      // For these properties a style value counts as on or off, so whatever is not 0 is stored as
      // 1.
      const bool toggle = (p >= 2 && p <= 5) || (p >= 9 && p <= 14);
      // Inside a table of contents the Hyperlink style's underline and color are passed over, and
      // the paragraph's own values apply instead.
      const bool skipped = hyperlinkInToc && (p == static_cast<int>(TCharProp::Underline) ||
                                              p == static_cast<int>(TCharProp::Color));
      if (own != kUndefined32 && !skipped) value = toggle ? (own != 0 ? 1 : 0) : own;
    }
    if (value == kUndefined32) value = BaseFmt[p];
    if (value == kUndefined32 || value == EmittedFmt[p]) continue;
    CurPar->AppendTag(static_cast<uint8_t>(p), value);
    EmittedFmt[p] = value;
  }
}

void TDocxReadState::ReadContainer(const TXmlNode& container) {
  // Fields already open on entry belong to the caller. With 1 open here and 3 at the end, the two
  // opened inside are closed and the first stays open.
  const size_t openFields = Fields.size();
  // The body's paragraphs and tables were parsed long before they are read: each next one is
  // asked for from memory while the one before is read.
  const auto& children = container.Children;
  for (size_t i = 0; i < children.size(); ++i) {
    if (i + 1 < children.size()) PrefetchXmlSubtree(children[i + 1], i + 2 < children.size() ? children[i + 2] : nullptr);
    ReadBody(*children[i]);
  }
  CloseStoryFields(openFields);
}

void TDocxReadState::CloseStoryFields(size_t openFields) {
  while (Fields.size() > openFields) {
    TDocxOpenField& field = Fields.back();
    // A field still collecting its instruction has no begin tag in the text yet, so it is dropped
    // without an end tag.
    if (field.Field != kNoObject) {
      EndField(field.Field, field.ResultPar, field.ResultLength);
    }
    Fields.pop_back();
  }
}

void TDocxReadState::ReadChildren(const TXmlNode& element) {
  TDocxNestingGuard guard(Nesting);
  // The limit stops the recursion between ReadBody and ReadChildren, which follows the depth of
  // the XML and could otherwise exhaust the stack.
  if (guard.TooDeep()) return;
  for (const auto& child : element.Children) ReadBody(*child);
}

void TDocxReadState::ReadBody(const TXmlNode& element) {
  switch (DocxElementOf(element)) {
    case TDocxElement::P: ReadParagraph(element); break;
    case TDocxElement::R: ReadRun(element); break;
    case TDocxElement::T: ReadText(element.Text); break;
    case TDocxElement::Hyperlink: ReadHyperlink(element); break;
    case TDocxElement::FldSimple: ReadSimpleField(element); break;
    case TDocxElement::BookmarkStart: ReadBookmarkStart(element); break;
    case TDocxElement::BookmarkEnd: ReadBookmarkEnd(element); break;
    case TDocxElement::SectPr: break;  // applied where its section starts
    case TDocxElement::Tbl: ReadTable(element); break;
    case TDocxElement::PPr:
    case TDocxElement::RPr:
    case TDocxElement::TcPr: break;  // properties, read by their paragraph, run or row
    default:
      // An equation keeps its text, as the suite's text shows it.
      if (element.Name == "m:t") {
        ReadText(element.Text);
        break;
      }
      // Content controls, smart tags, insertions and the like hold readable content; deleted
      // text and proofing marks hold none that is read.
      if (element.Name == "w:del" || element.Name == "w:moveFrom" || element.Name == "w:sdtPr" ||
          element.Name == "w:delText" || element.Name == "mc:AlternateContent")
        break;
      // Unknown wrappers are transparent: their children are read as if they stood in the
      // wrapper's place.
      ReadChildren(element);
      break;
  }
}

// Builds the paragraph's format from the most specific source to the most general, each merge
// filling what is still undefined, then derives BaseFmt for the runs. The order of the merges is
// therefore the order of precedence. The caller must have set CurPar.
void TDocxReadState::StartParagraphFormat(const TXmlNode& pPr, bool restart) {
  TParFormat& format = CurPar->Format;
  MakeParFormatUndefined(format);
  DropCap = {};
  ReadingBodyParProps = true;
  // A body paragraph's own list level brings that level's indents under what it states.
  ReadParProps(format, pPr, true);
  ReadingBodyParProps = false;
  int32_t styleIndex = GetParFormatField(format, TParProp::Style);
  // A missing or out-of-range style falls back to style 0: with 12 styles, index 12 becomes 0.
  if (styleIndex == kUndefined32 || styleIndex < 0 || styleIndex >= Doc.Styles.Count()) styleIndex = 0;
  SetParFormatField(format, TParProp::Style, styleIndex);
  const TStyle* style = Doc.Styles.At(styleIndex);
  const bool hasChain = static_cast<size_t>(styleIndex) < StyleChainPar.size();
  // In a styled table, the table's styles and the conditional formats the row, the cell and
  // the paragraph select lie under the paragraph style's paragraph properties and over its
  // character properties.
  TDocxTableStyleFormats* tableFormats = nullptr;
  if (TableDepth > 0) {
    // Nested tables are not told apart here: a TableDepth of 1 or 3 gives level 1 alike.
    SetParFormatField(format, TParProp::TableLevel, 1);
    if (!TableStyleNodes.empty() && style) tableFormats = &TableStyleFormats(MergeCnfStyle(CellCnf, pPr));
  }
  if (style) {
    MergeParFormat(format, hasChain ? StyleChainPar[static_cast<size_t>(styleIndex)] : style->ResolvedParFormat);
    MergeStyleListLevel(format, *style);
    if (tableFormats) MergeParFormat(format, tableFormats->Par);
  }
  // The general defaults come last, so they reach just the properties that no style, list or table
  // has set. Clearing tab stops are dropped after this merge, while they can still act on the
  // inherited ones before it.
  MergeParFormat(format, C.ParFmt);
  DropClearTabStops(format);
  // Character properties go the other way from the paragraph merges: the table's defined values
  // are laid over the style's. The index was checked against StyleChainPar alone, so
  // StyleChainChar must be at least as long.
  if (style && hasChain) {
    BaseFmt = StyleChainChar[static_cast<size_t>(styleIndex)];
    if (tableFormats) ApplyDefinedCharProps(BaseFmt, TableStyleCharFormat(*tableFormats));
  } else {
    BaseFmt = style ? style->ResolvedCharFormat : C.CharFmt;
  }
  FillUndefinedCharProps(BaseFmt, C.CharFmt);
  // With a restart, the next tags are measured against the default format. Without one, EmittedFmt
  // keeps describing the text already in this paragraph.
  if (restart) EmittedFmt = DefaultCharFormat();
  RunFmt = BaseFmt;
  EmitRunFormat();
}

void TDocxReadState::MergeStyleListLevel(TParFormat& format, const TStyle& style) {
  // A style that numbers its paragraphs indents them as its list level does, unless the
  // paragraph or the style says otherwise.
  const int32_t list = GetParFormatField(style.ParFormat, TParProp::List);
  // These are the style's directly stated values, not the resolved ones. A list of 0 means no
  // numbering, and without a level there are no indents to take.
  const int32_t level = GetParFormatField(style.ParFormat, TParProp::ListLevel);
  if (list == kUndefined32 || list == 0 || level == kUndefined32) return;
  if (const TAutoList* autoList = Doc.List(list))
    MergeParFormat(format, autoList->Levels[static_cast<size_t>(std::clamp(level, 0, kListLevelCount - 1))].LevelFormat);
}

void TDocxReadState::ReadParagraph(const TXmlNode& p) {
  // A paragraph met while another is being read is skipped; reading it would reset CurPar's format
  // and end the outer paragraph early.
  if (InParagraph) return;
  InParagraph = true;
  CurrentParagraph = &p;
  const TXmlNode& pPr = p.ChildByName("w:pPr");
  // EndParagraph leaves an empty paragraph behind, whereas EndDropCapParagraph does not start a
  // new one. Text already present here is thus a drop cap's letters, and this paragraph goes on
  // after them.
  const bool continuesDropCap = CurPar->Length > 0;
  const int32_t breakBefore = GetParFormatField(CurPar->Format, TParProp::PageBreakBefore);
  if (continuesDropCap) {
    // The drop cap's letters take the format of the paragraph they start.
    const TParFormat kept = CurPar->Format;
    StartParagraphFormat(pPr);
    // The page break was asked for by the paragraph with the letters, which comes first, so its
    // setting outlives the new format.
    SetParFormatField(CurPar->Format, TParProp::PageBreakBefore, breakBefore);
    (void)kept;
  } else {
    StartParagraphFormat(pPr);
  }
  // StartParagraphFormat resets DropCap, so the value found for this paragraph is held here while
  // its content is read and put back before EndDropCapParagraph needs it.
  const TDocxDropCap dropCap = DropCap;
  ReadChildren(p);
  // A drop cap is made just for non-empty paragraphs of the main text outside tables; elsewhere
  // the letters end as an ordinary paragraph.
  const int32_t tableLevel = GetParFormatField(CurPar->Format, TParProp::TableLevel);
  if (dropCap.Kind != 0 && CurPar->Length > 0 && (tableLevel == kUndefined32 || tableLevel == 0) && !InNote &&
      !InHeaderFooter && Current == Main) {
    DropCap = dropCap;
    EndDropCapParagraph();
  } else {
    EndParagraph(pPr);
  }
  InParagraph = false;
}

// Encloses the letters in a drop cap range and leaves CurPar open, so that the next paragraph's
// text follows them in the same paragraph.
void TDocxReadState::EndDropCapParagraph() {
  auto field = NewField(TRangeKind::DropCap);
  field->DropCap = std::make_unique<TDropCap>();
  field->DropCap->Position = DropCap.Kind;
  field->DropCap->Lines = DropCap.Lines;
  field->DropCap->Distance = DropCap.Distance;
  const int32_t spacing = GetParFormatField(CurPar->Format, TParProp::LineSpacing);
  if (GetParFormatField(CurPar->Format, TParProp::LineSpacingMultiple) == 0 && spacing != kUndefined32 && spacing < 0)
    field->DropCap->LineSpacing = spacing;
  const TObjHandle handle = Doc.AddRangeObject(std::move(field));
  // The letters are already in the text, so the begin tag has to be inserted in front of them.
  // This edits Text directly, and TextChanged must follow before more is appended.
  InsertFormatTag(CurPar->Text, 0, static_cast<uint8_t>(TTagKind::RangeBegin), handle);
  CurPar->TextChanged();
  CurPar->AppendTag(TTagKind::RangeEnd, handle);
  const TCharFormat& defaults = DefaultCharFormat();
  // Returns the format to the defaults after the range. The next StartParagraphFormat can then
  // measure from the defaults, and the letters' size or font does not leak into the paragraph's
  // text.
  for (int p = 0; p < kCharPropCount; ++p) {
    if (EmittedFmt[p] == defaults[p]) continue;
    CurPar->AppendTag(static_cast<uint8_t>(p), defaults[p]);
  }
  EmittedFmt = defaults;
}

// Ends the paragraph with one of three closings: a cell end, a section break or a paragraph mark.
// Each path then calls NewParagraph, so CurPar is an empty paragraph afterwards.
void TDocxReadState::EndParagraph(const TXmlNode& pPr) {
  SettlePendingNote();
  // The mark has run properties of its own. Clearing RunFmt first keeps the last run's values off
  // it; what the mark leaves open comes from its character style or BaseFmt.
  MakeCharFormatUndefined(RunFmt);
  ReadRunProps(RunFmt, pPr.ChildByName("w:rPr"));
  EmitRunFormat();
  // The cell end takes the place of the paragraph mark in a cell's last paragraph; writing both
  // would leave an extra empty paragraph in the cell.
  if (TableDepth > 0 && CurrentParagraph == CellLastParagraph && CellLastParagraph) {
    CurPar->AppendTag(TTagKind::CellEnd, 0);
    NewParagraph();
    return;
  }
  const TXmlNode& sectPr = pPr.ChildByName("w:sectPr");
  // Sections are split in the main story alone, outside tables and side lists. Past the limit, or
  // when no section can be added, the paragraph gets a plain mark and the text runs on in the same
  // section.
  if (!sectPr.IsEmpty() && Current == Main && TableDepth == 0 && !Side &&
      SectionsMade < kMaxDocxSections) {
    // Taken before AppendSection, after which the last section is the new one; the break tag must
    // carry the section that ends here.
    TSection& ended = LastSection();
    if (TSection* next = AppendSection()) {
      CurPar->AppendTag(TTagKind::SectionBreak, Doc.HandleOf(&ended));
      next->SetDefaults();
      // Odd and even pages and mirrored margins are settings of the whole document.
      next->PageFormat.FacingPages = Sections.front()->PageFormat.FacingPages;
      next->PageFormat.MirrorMargins = Sections.front()->PageFormat.MirrorMargins;
      NewParagraph();
      StartNextSection();
      return;
    }
  }
  AppendSpecial(SpecialChar::ParagraphMark);
  NewParagraph();
}

void TDocxReadState::ReadRun(const TXmlNode& r) {
  // Runs do not inherit from one another: each starts again from the paragraph's format.
  RunFmt = BaseFmt;
  // A run that opens with its own properties is emitted once, from them: emitting the base
  // format first would only add tags that the run's own at once override. (A base character
  // style is emitted first all the same, as the run's properties replace it rather than
  // override each of its values.)
  const bool ownPropertiesFirst = !r.Children.empty() && DocxElementOf(*r.Children[0]) == TDocxElement::RPr &&
                                  BaseFmt[TCharProp::CharStyle] < 0;
  if (!ownPropertiesFirst) EmitRunFormat();
  TDocxNestingGuard guard(Nesting);
  if (guard.TooDeep()) return;
  for (const auto& child : r.Children) ReadRunChild(*child);
}

// Reads one child of a run. Run properties, text, breaks, field parts, notes and pictures are
// handled here; the rest goes to ReadBody, so wrappers inside a run still yield their content.
void TDocxReadState::ReadRunChild(const TXmlNode& child) {
  const bool mainText = Current == Main && !InNote && !InHeaderFooter;
  switch (DocxElementOf(child)) {
    case TDocxElement::RPr:
      // Unset properties must be undefined, not copies of BaseFmt, or the run's character style
      // would never supply a value in EmitRunFormat.
      MakeCharFormatUndefined(RunFmt);
      ReadRunProps(RunFmt, child);
      EmitRunFormat();
      break;
    case TDocxElement::T:
      // Text inside a field's instruction is not shown, so it is left out.
      if (!IsInFieldCode()) ReadText(child.Text);
      break;
    case TDocxElement::Tab:
    case TDocxElement::Ptab: AppendSpecial(SpecialChar::Tab); break;
    case TDocxElement::Br: {
      const Bytes type = child.AttributeBytes("w:type");
      char16_t code = SpecialChar::LineBreak;
      // Page and column breaks work in the main text; in notes, headers and footers they become
      // line breaks.
      if (mainText && type == "page") code = SpecialChar::PageBreak;
      else if (mainText && type == "column") code = SpecialChar::ColumnBreak;
      AppendSpecial(code);
      break;
    }
    case TDocxElement::SoftHyphen: AppendSpecial(SpecialChar::OptionalHyphen); break;
    case TDocxElement::NoBreakHyphen: AppendSpecial(SpecialChar::NonBreakingHyphen); break;
    case TDocxElement::Sym: ReadSymbol(child); break;
    case TDocxElement::PgNum: {
      // The page number becomes a PAGE field with the text 1 as its result. If no field can be
      // made, nothing is written.
      const TObjHandle field = StartField(u"PAGE");
      if (field != kNoObject) {
        CurPar->AppendText(u"1");
        CurPar->AppendTag(TTagKind::RangeEnd, field);
      }
      break;
    }
    case TDocxElement::FldChar: ReadFieldChar(child); break;
    case TDocxElement::InstrText:
      // An instruction may be split over several runs, so the pieces are joined: PA and GE give
      // PAGE. Pieces of an ignored inner field are dropped and do not corrupt the outer
      // instruction.
      if (!Fields.empty() && Fields.back().InCode && IgnoredFieldDepth == 0) Fields.back().Instruction += child.Text;
      break;
    case TDocxElement::FootnoteRef:
    case TDocxElement::EndnoteRef: AppendSpecial(SpecialChar::AutoNoteNumber); break;
    case TDocxElement::Drawing: ReadDrawing(child); break;
    case TDocxElement::Pict:
    case TDocxElement::Object: AppendInlineShape(VmlPicture(child, false)); break;
    case TDocxElement::FootnoteReference: ReadNoteReference(child, false); break;
    case TDocxElement::EndnoteReference: ReadNoteReference(child, true); break;
    default:
      if (child.Name == "w:cr") AppendSpecial(SpecialChar::LineBreak);
      else if (child.Name == "mc:AlternateContent") ReadAlternateContent(child);
      else ReadBody(child);
      break;
  }
}

// Appends ordinary characters in stretches and special ones as tags. For two letters, a special
// character and one more letter, it appends the first two, then the tag at index 2, sets runStart
// to 3 and appends the rest.
void TDocxReadState::ReadText(StringView text) {
  size_t runStart = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    // Printable ASCII, the bulk of text, is never a special character.
    if (text[i] >= 0x20 && text[i] < 0x7F) continue;
    const uint8_t code = SpecialCharCode(text[i]);
    if (code == 0) continue;
    if (i > runStart) CurPar->AppendText(text.substr(runStart, i - runStart));
    AppendSpecial(code);
    runStart = i + 1;
  }
  if (runStart < text.size()) CurPar->AppendText(text.substr(runStart));
  if (!text.empty()) SettlePendingNote();
}

void TDocxReadState::ReadSymbol(const TXmlNode& sym) {
  const StringView* font = sym.FindAttribute("w:font");
  const Bytes hex = sym.AttributeBytes("w:char");
  uint32_t code = 0;
  const auto [end, error] = std::from_chars(hex.data(), hex.data() + hex.size(), code, 16);
  // The whole attribute must be a hexadecimal number from 1 to FFFF. F0B7 passes; F0G7 stops at
  // the G and is refused, as is 10000, which does not fit one UTF-16 unit.
  if (hex.empty() || error != std::errc() || end != hex.data() + hex.size() || code == 0 || code > 0xFFFF) return;
  const char16_t unit = static_cast<char16_t>(code);
  if (!font || font->empty()) {
    CurPar->AppendText(StringView(&unit, 1));
    return;
  }
  const int32_t face = FontOfName(*font);
  // The symbol's font holds for one character. EmittedFmt is not changed, so the tag after the
  // symbol must restore exactly this value for later comparisons to stay right.
  const int32_t emitted = EmittedFmt[TCharProp::Font];
  CurPar->AppendTag(static_cast<uint8_t>(TCharProp::Font), face);
  CurPar->AppendText(StringView(&unit, 1));
  CurPar->AppendTag(static_cast<uint8_t>(TCharProp::Font), emitted);
}

// --- fields ---

bool TDocxReadState::IsInFieldCode() const {
  return std::any_of(Fields.begin(), Fields.end(), [](const TDocxOpenField& f) { return f.InCode; });
}

// Looks through all open fields, not just the innermost, since the entries of a table of contents
// are often hyperlinks or page references nested in it.
bool TDocxReadState::IsInTocField() const {
  for (const TDocxOpenField& open : Fields)
    if (const TField* field = Doc.RangeObjectOf(open.Field); field && field->FieldType() == TFieldType::Toc) return true;
  return false;
}

TObjHandle TDocxReadState::StartField(StringView instruction) {
  // An instruction that yields no field gives kNoObject and no begin tag. Callers must then not
  // write an end tag; the result is read as plain text.
  const std::optional<TPreparedField> prepared = PrepareField(instruction, kFieldTypeFromWord, InHeaderFooter);
  if (!prepared) return kNoObject;
  auto field = NewFieldOfType(prepared->Type);
  field->Code = prepared->Instruction;
  const TObjHandle handle = Doc.AddRangeObject(std::move(field));
  CurPar->AppendTag(TTagKind::RangeBegin, handle);
  return handle;
}

// A field whose result is empty keeps a space, so its range encloses something; an index
// entry shows nothing and encloses nothing.
void TDocxReadState::EndField(TObjHandle handle, TPar* startPar, int32_t startLength) {
  const TField* field = Doc.RangeObjectOf(handle);
  const bool indexEntry = field && field->FieldType() == TFieldType::IndexEntry;
  // Lengths are comparable only within one paragraph. If the field began here at length 5 and the
  // length is still 5, its result is empty.
  if (CurPar == startPar && CurPar->Length == startLength && !indexEntry) CurPar->AppendText(u" ");
  TPar* target = CurPar;
  // An empty current paragraph means the result ended with the previous one, so the end tag goes
  // there and the range does not spill over. If the field begins in this empty paragraph, the tag
  // stays, or the end would precede the begin.
  if (CurPar->Length == 0 && Doc.ParagraphCount() > 1) {
    if (!indexEntry && !ParStartHasFieldBegin(*CurPar, handle))
      if (TPar* previous = PreviousPar()) target = previous;
  }
  target->AppendTag(TTagKind::RangeEnd, handle);
}

void TDocxReadState::ReadSimpleField(const TXmlNode& element) {
  const TObjHandle field = StartField(element.Attribute("w:instr").value_or(String()));
  // Noted after StartField has written the begin tag, so that EndField measures the result alone.
  TPar* const startPar = CurPar;
  const int32_t startLength = CurPar->Length;
  ReadChildren(element);
  if (field != kNoObject) EndField(field, startPar, startLength);
}

void TDocxReadState::ReadFieldChar(const TXmlNode& fldChar) {
  const Bytes type = fldChar.AttributeBytes("w:fldCharType");
  if (type == "begin") {
    // A field inside another's instruction, or deeper than the reader follows, is not made.
    if (IgnoredFieldDepth > 0 || IsInFieldCode() || Fields.size() >= static_cast<size_t>(kMaxDocxFieldDepth)) {
      // Ignored fields are counted so that their end marks can be paired. For a field B inside A's
      // instruction, B's begin raises the count to 1, its separator is skipped and its end brings
      // the count to 0; the next separator is A's again.
      ++IgnoredFieldDepth;
      return;
    }
    Fields.push_back(TDocxOpenField{});
  } else if (type == "separate") {
    if (IgnoredFieldDepth > 0 || Fields.empty() || !Fields.back().InCode) return;
    TDocxOpenField& open = Fields.back();
    // From here on text is the field's result. The begin tag is written now because the type is
    // known only once the instruction is complete.
    open.InCode = false;
    open.Field = StartField(open.Instruction);
    open.ResultPar = CurPar;
    open.ResultLength = CurPar->Length;
  } else if (type == "end") {
    if (IgnoredFieldDepth > 0) {
      --IgnoredFieldDepth;
      return;
    }
    if (Fields.empty()) return;
    TDocxOpenField open = std::move(Fields.back());
    Fields.pop_back();
    // The begin tag is still due here; EndField then adds a space between the tags unless the
    // field is an index entry.
    if (open.InCode) {
      // A field without a result.
      open.Field = StartField(open.Instruction);
      open.ResultPar = CurPar;
      open.ResultLength = CurPar->Length;
    }
    if (open.Field != kNoObject) EndField(open.Field, open.ResultPar, open.ResultLength);
  }
}

void TDocxReadState::ReadHyperlink(const TXmlNode& link) {
  String target;
  if (const StringView* id = link.FindAttribute("r:id"))
    if (const auto relationship = Package.Relationship(*Current, *id)) target = relationship->Target;
  const String anchor = link.Attribute("w:anchor").value_or(String());
  // A link that leads nowhere makes no field, but its text is kept.
  if (target.empty() && anchor.empty()) {
    ReadChildren(link);
    return;
  }
  auto field = NewFieldOfType(TFieldType::Hyperlink);
  field->Code = BuildHyperlinkFieldCode(target, anchor, link.Attribute("w:tooltip").value_or(String()));
  const TObjHandle handle = Doc.AddRangeObject(std::move(field));
  CurPar->AppendTag(TTagKind::RangeBegin, handle);
  TPar* const startPar = CurPar;
  const int32_t startLength = CurPar->Length;
  ReadChildren(link);
  EndField(handle, startPar, startLength);
}

// --- bookmarks ---

void TDocxReadState::ReadBookmarkStart(const TXmlNode& node) {
  const StringView* name = node.FindAttribute("w:name");
  // The place the editor last edited at is no bookmark of the user's.
  if (InHeaderFooter || InNote || !name || name->empty() || *name == u"_GoBack") return;
  // The first bookmark of a name wins. A repeated one is not put in OpenBookmarks, so it gets
  // neither a begin nor an end tag.
  if (std::find(BookmarkNames.begin(), BookmarkNames.end(), *name) != BookmarkNames.end()) return;
  const TObjHandle handle = Doc.AddRangeObject(NewBookmark(*name));
  CurPar->AppendTag(TTagKind::RangeBegin, handle);
  BookmarkNames.push_back(String(*name));
  OpenBookmarks.emplace_back(node.Attribute("w:id").value_or(String()), handle);
}

void TDocxReadState::ReadBookmarkEnd(const TXmlNode& node) {
  const StringView* id = node.FindAttribute("w:id");
  if (InHeaderFooter || InNote || !id) return;
  // Bookmarks may overlap, so the end is matched by id and not simply to the last one opened. The
  // entry is removed, which keeps a second end mark with that id from closing it again.
  for (size_t i = OpenBookmarks.size(); i-- > 0;) {
    if (OpenBookmarks[i].first != *id) continue;
    const TObjHandle handle = OpenBookmarks[i].second;
    OpenBookmarks.erase(OpenBookmarks.begin() + static_cast<std::ptrdiff_t>(i));
    TPar* target = CurPar;
    // As with fields, an end at the start of an empty paragraph moves to the previous one, unless
    // the bookmark itself begins here.
    if (CurPar->Length == 0 && !ParStartHasFieldBegin(*CurPar, handle))
      if (TPar* previous = PreviousPar()) target = previous;
    target->AppendTag(TTagKind::RangeEnd, handle);
    return;
  }
}

}  // namespace qlx

// The text of a story range as WordprocessingML: paragraphs with their properties reduced
// against their style, runs that start anew at every property change, breaks, tabs and the
// other special characters, drop caps, and pictures as DrawingML (horizontal rules as VML).
#include "engine/writers/docx/DocxWriterState.h"
#include "engine/writers/plaintext/PlainTextDocSource.h"

#include "engine/model/formats/BorderSets.h"
#include "engine/model/document/Doc.h"
#include "engine/model/shapes/DocGraphic.h"
#include "engine/model/fields/Field.h"
#include "engine/model/fonts/FontRegistry.h"
#include "engine/model/sections/Section.h"
#include "engine/model/shapes/Shape.h"
#include "engine/model/formats/Style.h"
#include "engine/model/paragraphs/TaggedText.h"
#include "engine/writers/saving/SaveDispatcher.h"
#include "engine/writers/saving/WriterOutput.h"
#include "foundation/startup/GlobalManagers.h"
#include "foundation/text/LanguageTags.h"
#include "foundation/settings/OptionRecords.h"
#include "foundation/text/TabTables.h"
#include "platform/Unicode.h"

#include <algorithm>
#include <cstdio>
#include <set>
#include <span>

namespace qlx {

namespace {

// The language value that stands for no proofing. WriteRunProps writes it as noProof instead of a
// language tag.
constexpr int32_t kDocxNoProofLanguage = 1024;
// A marker in the space before or after a paragraph that asks for automatic spacing. It is not a
// measure, and WriteParProps replaces it.
constexpr int32_t kDocxAutoSpacing = -20;

int32_t DocxTableLevel(const TPar& par) {
  const int32_t level = GetParFormatField(par.Format, TParProp::TableLevel);
  // A paragraph that says nothing about tables counts as level 0, outside any table.
  return level == kUndefined32 ? 0 : level;
}

bool DocxDefined(const TParFormat& f, TParProp p) { return GetParFormatField(f, p) != kUndefined32; }
int32_t DocxField(const TParFormat& f, TParProp p) { return GetParFormatField(f, p); }

// "%g" with a point, whatever the locale.
std::string DocxPoints(double value) {
  char text[32];
  // Trailing zeros disappear and six significant digits remain: 4.5 gives "4.5" and 450 gives
  // "450".
  std::snprintf(text, sizeof text, "%g", value);
  std::string out = text;
  std::replace(out.begin(), out.end(), ',', '.');
  return out;
}

std::string_view DocxBorderStyleName(int32_t style) {
  switch (style) {
    case 1: return "single";
    case 2: return "thick";
    case 3: return "double";
    case 6: return "dotted";
    case 7: return "dashed";
    case 8: return "dotDash";
    case 9: return "dotDotDash";
    case 10: return "triple";
    case 11: return "thinThickSmallGap";
    case 12: return "thickThinSmallGap";
    case 13: return "thinThickThinSmallGap";
    case 14: return "thinThickMediumGap";
    case 15: return "thickThinMediumGap";
    case 16: return "thinThickThinMediumGap";
    case 17: return "thinThickLargeGap";
    case 18: return "thickThinLargeGap";
    case 19: return "thinThickThinLargeGap";
    case 20: return "wave";
    case 21: return "doubleWave";
    case 22: return "dashSmallGap";
    case 23: return "dashDotStroked";
    case 24: return "threeDEmboss";
    case 25: return "threeDEngrave";
    case 26: return "outset";
    case 27: return "inset";
    case kBorderStyleNone: return "nil";
    // WriteBorder leaves the style attribute out when the name is empty.
    default: return {};
  }
}

std::string_view DocxUnderlineName(int32_t kind) {
  switch (kind) {
    case 0: return "none";
    case 1: return "single";
    case 2: return "words";
    case 3: return "double";
    case 4: return "dotted";
    case 6: return "thick";
    case 7: return "dash";
    case 9: return "dotDash";
    case 10: return "dotDotDash";
    case 11: return "wave";
    case 20: return "dottedHeavy";
    case 23: return "dashedHeavy";
    case 25: return "dashDotHeavy";
    case 26: return "dashDotDotHeavy";
    case 27: return "wavyHeavy";
    case 39: return "dashLong";
    case 43: return "wavyDouble";
    case 55: return "dashLongHeavy";
    // An empty name makes WriteRunProps leave the kind out of the underline element.
    default: return {};
  }
}

// The highlight colour named by a background colour (0x00BBGGRR), if it is one.
std::string_view DocxHighlightName(uint32_t color) {
  static constexpr std::pair<uint32_t, std::string_view> kNames[] = {
      {0xFF000000, "none"},       {0x000000, "black"},      {0xFF0000, "blue"},      {0xFFFF00, "cyan"},
      {0x800000, "darkBlue"},     {0x808000, "darkCyan"},   {0x808080, "darkGray"},  {0x008000, "darkGreen"},
      {0x800080, "darkMagenta"},  {0x000080, "darkRed"},    {0x008080, "darkYellow"}, {0x00FF00, "green"},
      {0xC0C0C0, "lightGray"},    {0xFF00FF, "magenta"},    {0x0000FF, "red"},       {0xFFFFFF, "white"},
      {0x00FFFF, "yellow"}};
  for (const auto& [value, name] : kNames)
    if (value == color) return name;
  // The match is exact. For other colours the empty name makes WriteRunProps fall back to shading.
  return {};
}

std::string DocxFontName(int32_t handle) {
  const TFontManager* fonts = GetFontManager();
  const TRegFont* font = fonts ? fonts->Font(handle) : nullptr;
  // Without a font manager or a known font the name is empty, and no font element is written.
  return font ? platform::Utf16ToUtf8(font->Name) : std::string();
}

// The paragraph ends a cell of its table level.
bool DocxEndsCell(const TPar& par) { return par.GetLastChar() == SpecialChar::CellEnd; }

}  // namespace

// Writes one story, or a part of it, into the given parent. The current part and story state are
// swapped in here and put back at the end, so a story can be written while another is in progress.
// Pictures and links added meanwhile belong to the inner part.
void TDocxWriter::WriteStory(const TDocRange& range, TDocxWritePart& part, TXml& parent) {
  TDocxWritePart* outerPart = std::exchange(CurrentPart, &part);
  TDocxStoryState story;
  story.Range = range;
  story.Part = &part;
  story.Story = Doc.GetStoryOfParagraph(range.Start.Par);
  // A range inside one table cell is written as plain paragraphs, without a table.
  if (DocxTableLevel(Doc.Paragraph(range.Start.Par)) > 0) {
    // Looks for a cell or row end that the range really covers. In the last paragraph it counts
    // just when the range reaches the paragraph's full length. Without one the depth becomes -1,
    // and since WriteBlocks looks for tables at depth 0 alone, the text comes out as plain
    // paragraphs.
    bool cellEnds = false;
    for (int32_t i = range.Start.Par; i <= range.End.Par && !cellEnds; ++i) {
      const TPar& par = Doc.Paragraph(i);
      cellEnds = (DocxEndsCell(par) || par.GetLastChar() == SpecialChar::RowEnd) &&
                 (i < range.End.Par || range.End.Offset >= par.Length);
    }
    if (!cellEnds) story.TableDepth = -1;
  }
  TDocxStoryState* outerStory = std::exchange(StoryState, &story);
  // The number of objects open before this story marks how far the closing loop below may go. The
  // loop closes the newest first and relies on EndRangeObject to shorten the list.
  const size_t outerOpen = OpenRangeObjects.size();
  WriteBlocks(range, parent);
  // What began in this story ends in it; objects of the story around it stay open.
  while (OpenRangeObjects.size() > outerOpen) EndRangeObject(*OpenRangeObjects.back());
  StoryState = outerStory;
  CurrentPart = outerPart;

  // The last section has its properties at the end of the body, not in a paragraph. They are
  // written when the range reaches the end of that section. A paragraph ending in a section break
  // is excluded, because WriteParagraph puts the properties inside it.
  if (story.Story != TStory::Main || SelectionExport) return;
  TSection* section = Doc.GetSectionOfParagraph(range.End.Par);
  const TPar& last = Doc.Paragraph(range.End.Par);
  if (section && section->LastPar == range.End.Par && range.End.Offset >= last.Length &&
      last.GetLastChar() != SpecialChar::SectionBreak)
    WriteSectPr(*section, parent);
}

// Alternates between stretches of ordinary paragraphs and whole tables until the range is used up.
// The range is a copy, since its start moves forward after each piece.
void TDocxWriter::WriteBlocks(TDocRange range, TXml& parent) {
  const bool mainStory = StoryState->Story == TStory::Main;
  while (ComparePos(range.Start, range.End) < 0) {
    const int32_t first = range.Start.Par;
    // Tables are recognised at the outer level only: a table nested in a cell is its text.
    if (StoryState->TableDepth != 0 || DocxTableLevel(Doc.Paragraph(first)) == 0) {
      // The index outlives the loop: past the range's end it means that all is written, otherwise
      // it names the first paragraph of a table.
      int32_t i = first;
      for (; i <= range.End.Par; ++i) {
        if (i > first && StoryState->TableDepth == 0 && DocxTableLevel(Doc.Paragraph(i)) > 0) break;
        // The row end of a table nested in a cell holds no text: the nested table's
        // paragraphs join the cell without it.
        const TPar& candidate = Doc.Paragraph(i);
        if (StoryState->TableDepth > 0 && DocxTableLevel(candidate) > 1 && candidate.Length == 1 &&
            candidate.GetLastChar() == SpecialChar::RowEnd)
          continue;
        // Just the first and last paragraphs can be cut short by the range. Those between are
        // written in full.
        const int32_t from = i == first ? range.Start.Offset : 0;
        const int32_t to = i == range.End.Par ? range.End.Offset : Doc.Paragraph(i).Length;
        WriteParagraph(i, from, to, parent);
        FlushBodyBlock(parent);
        if (mainStory) {
          ++Context.Out.ProgressCount;
          Context.Out.ReportWriteProgress();
        }
      }
      if (i > range.End.Par) return;
      // The paragraph at this index opens a table, so the next round takes the other branch.
      range.Start = {i, 0};
      continue;
    }
    const TDocPos next = WriteTable(range, parent);
    FlushBodyBlock(parent);
    if (ComparePos(next, range.Start) <= 0) return;  // nothing written: never loop in place
    range.Start = next;
    if (range.Start.Par > range.End.Par) return;
  }
}

// Turns the finished blocks of the body into text and frees their nodes, so a long document is not
// held as one large tree. Other parents, such as table cells, are left alone. No reference to a
// body block may be used after this call. Run puts the collected text back into the document part.
void TDocxWriter::FlushBodyBlock(TXml& parent) {
  if (&parent != Body || parent.Children.empty()) return;
  TXmlWriteOptions options;
  // Must agree with the flag given to the document part in Run, because these blocks bypass the
  // options used there.
  options.MarkPreservedSpaces = true;
  for (const auto& block : parent.Children) BodyBytes += WriteXml(*block, {}, options);
  parent.Children.clear();
}

// Writes the characters from start up to end of one paragraph, or two paragraphs when it opens
// with a drop cap. It walks the tagged text once: property tags change the current format, text
// and special characters go into runs, and range tags open or close objects.
void TDocxWriter::WriteParagraph(int32_t index, int32_t start, int32_t end, TXml& parent) {
  TPar& par = Doc.Paragraph(index);
  // The end is limited first and the start then limited by it, so 0 <= start <= end <= length
  // holds. A reversed range writes a paragraph without text.
  end = std::clamp(end, 0, par.Length);
  start = std::clamp(start, 0, end);
  TDocxParState state;
  state.Par = &par;
  state.Index = index;
  state.LastOfRange = index == StoryState->Range.End.Par;
  // The state lives on the stack and the earlier one is put back on the way out, so paragraphs may
  // be written inside one another.
  TDocxParState* outer = std::exchange(ParState, &state);
  state.P = &parent.AddWChild("p");
  // A range that begins inside the paragraph does not get a drop cap frame, and its letters are
  // written as ordinary text.
  const TField* leadingDropCap = start == 0 ? LeadingDropCapField(Doc, par) : nullptr;
  const TDropCap* outerDropCap = std::exchange(DropCap, leadingDropCap ? leadingDropCap->DropCap.get() : nullptr);

  const int32_t styleIndex = GetParFormatField(par.Format, TParProp::Style);
  const TStyle* style = Doc.Styles.At(styleIndex == kUndefined32 ? 0 : styleIndex);
  // Removes what the style already says, then puts back the fields that must be written
  // regardless. The order matters: the reduction would strip restored values again. With the style
  // defining 720 left and 0 first line, a paragraph of 720 and 360 writes both indents.
  const auto reduced = [&](TParFormat format) {
    if (style) UndefineEqualParProps(format, style->ResolvedParFormat);
    // An indent is written as the pair, so the reader never mixes one with the style's other;
    // a numbered paragraph always says its own, which readers would take from its list level.
    const int32_t list = GetParFormatField(par.Format, TParProp::List);
    if (DocxDefined(format, TParProp::FirstIndent) || DocxDefined(format, TParProp::LeftIndent) ||
        (list != kUndefined32 && list != 0)) {
      CopyParFormatField(format, static_cast<int>(TParProp::FirstIndent), par.Format);
      CopyParFormatField(format, static_cast<int>(TParProp::LeftIndent), par.Format);
    }
    // The style index is set again after the reduction, so WriteParProps can name the style. An
    // unknown style becomes 0, for which no name is written.
    SetParFormatField(format, TParProp::Style, style ? styleIndex : 0);
    // Readers of the format keep widows and orphans from pages unless told otherwise, the
    // engine only when told to: every paragraph says which it is.
    const int32_t widow = GetParFormatField(par.Format, TParProp::WidowControl);
    SetParFormatField(format, TParProp::WidowControl, widow == kUndefined32 ? 0 : widow);
    return format;
  };
  TParFormat format = par.Format;
  if (DropCap) {
    // The frame paragraph starts from the default format instead of the paragraph's own, and takes
    // over just the indent and the page break. Keeping it with the next paragraph holds the
    // letters and their text on one page. The negative shading makes WriteParProps write none.
    format = DefaultParFormat();
    SetParFormatField(format, TParProp::LineSpacing, DropCap->LineSpacing);
    // With no multiple, the line spacing is written as a measure, exact or at least, according to
    // its sign.
    SetParFormatField(format, TParProp::LineSpacingMultiple, 0);
    CopyParFormatField(format, static_cast<int>(TParProp::LeftIndent), par.Format);
    CopyParFormatField(format, static_cast<int>(TParProp::PageBreakBefore), par.Format);
    SetParFormatField(format, TParProp::KeepWithNext, 1);
    SetParFormatField(format, TParProp::Shading, -1);
  }
  state.PPr = &state.P->AddWChild("pPr");
  WriteParProps(reduced(format), *state.PPr, style);
  // The dropped letters end their own frame paragraph; the rest of the text goes on in a
  // paragraph of the paragraph's own format, without its page break.
  const auto EndDropCapParagraph = [&] {
    // Cleared before the new properties are written, or the second paragraph would get a frame
    // too. The run must be closed as well, since it belongs to the paragraph just finished.
    DropCap = nullptr;
    CloseRun();
    TParFormat rest = par.Format;
    // The frame paragraph already carries the page break. Keeping it here would start another page
    // between the letters and their text.
    SetParFormatField(rest, TParProp::PageBreakBefore, 0);
    state.P = &parent.AddWChild("p");
    state.PPr = &state.P->AddWChild("pPr");
    WriteParProps(reduced(rest), *state.PPr, style);
  };

  state.Format = DefaultCharFormat();
  // Range ends put off earlier in this story are written now that this paragraph and its
  // properties exist. The list is emptied before it is walked.
  for (TField* postponed : std::exchange(StoryState->Postponed, {})) EndRangeObject(*postponed);

  // Remembers that this paragraph holds section properties, so that a second break does not add
  // more and the mark's properties can go before them.
  TXml* sectionProps = nullptr;
  // A note reference is written after the property tags that follow its begin at once, so
  // its run has the format of its mark.
  int32_t pendingReference = 0;
  const auto writePendingReference = [&] {
    if (pendingReference) WriteRangeTag(true, std::exchange(pendingReference, 0));
  };
  const uint8_t* data = par.Text.Data();
  ForEachTextItem(
      data, par.Text.Size(),
      [&](size_t offset, size_t units, int32_t pos) {
        // Clips the item to the wanted range. Five units at position 10 with a range of 12 to 14
        // leave the characters 12 and 13.
        const int32_t from = std::max(pos, start);
        const int32_t to = std::min(pos + static_cast<int32_t>(units), end);
        // An item before the start lets the walk go on, while one at or past the end stops it.
        if (from >= to) return pos < end;
        writePendingReference();
        String text;
        text.reserve(static_cast<size_t>(to - from));
        for (int32_t k = from; k < to; ++k) {
          // The offset counts bytes and positions count units of two bytes, so position 12 in an
          // item starting at 10 lies 4 bytes in.
          const char16_t c = ReadUnitAt(data, offset + 2 * static_cast<size_t>(k - pos));
          // Control characters and non-characters have no place in XML text.
          if (c >= 0x20 && c != 0xFFFE && c != 0xFFFF) text.push_back(c);
        }
        // Text that held nothing but dropped characters must not open a run.
        if (!text.empty()) CurrentText().Text += text;
        return true;
      },
      [&](size_t, const TTag& tag, int32_t pos) {
        if (IsPropertyTag(tag.Kind)) {
          // Property tags are followed even before the start of the range, so text cut from the
          // middle of a paragraph has the right format. A run is closed just when the value really
          // changes, which avoids splitting it for repeated tags.
          if (ParState->Format[tag.Kind] != tag.Value) CloseRun();
          ParState->Format[tag.Kind] = tag.Value;
          return true;
        }
        writePendingReference();
        if (IsRangeTag(tag.Kind)) {
          // A beginning counts from the start up to but not including the end, whereas an ending
          // also counts at the end position itself. An object that finishes with the last
          // character is therefore closed. This is why range tags are handled before the position
          // tests below.
          const bool begin = tag.Kind == static_cast<uint8_t>(TTagKind::RangeBegin);
          const TField* object = Doc.RangeObjectOf(tag.Value);
          if (begin && pos >= start && pos < end && object && object->Kind == TRangeKind::NoteReference)
            pendingReference = tag.Value;
          else if (begin && pos >= start && pos < end) WriteRangeTag(true, tag.Value);
          else if (!begin && pos >= start && pos <= end && object && object->Kind == TRangeKind::DropCap && DropCap)
            EndDropCapParagraph();
          else if (!begin && pos >= start && pos <= end) WriteRangeTag(false, tag.Value);
          return true;
        }
        if (pos < start) return true;
        // Items arrive in text order, so nothing further can belong to the range.
        if (pos >= end) return false;
        switch (static_cast<TTagKind>(tag.Kind)) {
          case TTagKind::Special:
            // The low byte of the value holds the character code.
            switch (static_cast<char16_t>(tag.Value & 0xFF)) {
              case SpecialChar::ParagraphMark:
              case SpecialChar::SectionBreak:
              case SpecialChar::CellEnd:
              // These characters have no element of their own. The flag just records that the
              // paragraph contained its closing mark.
              case SpecialChar::RowEnd: ParState->HasStructureMark = true; break;
              case SpecialChar::ColumnBreak: CurrentRun().AddWChild("br").AddAttributeBytes("w:type", "column"); break;
              case SpecialChar::LineBreak:
                CurrentRun().AddWChild("br").AddAttributeBytes("w:type", "textWrapping");
                break;
              case SpecialChar::PageBreak: CurrentRun().AddWChild("br").AddAttributeBytes("w:type", "page"); break;
              case SpecialChar::Tab: CurrentRun().AddWChild("tab"); break;
              case SpecialChar::NonBreakingSpace: CurrentText().Text += u'\u00A0'; break;
              case SpecialChar::NonBreakingHyphen: CurrentRun().AddWChild("noBreakHyphen"); break;
              case SpecialChar::OptionalHyphen: CurrentRun().AddWChild("softHyphen"); break;
              case SpecialChar::AutoNoteNumber:
                // The automatic number has an element in the text of a note. In other stories it
                // writes nothing.
                if (StoryState->Story == TStory::Footnotes) CurrentRun().AddWChild("footnoteRef");
                if (StoryState->Story == TStory::Endnotes) CurrentRun().AddWChild("endnoteRef");
                break;
              default: break;
            }
            break;
          case TTagKind::SectionBreak: {
            ParState->HasStructureMark = true;
            TSection* section = Doc.SectionOf(tag.Value);
            // WordprocessingML keeps the properties of a section in its last paragraph, so they go
            // into this paragraph's own properties. Stories other than the main text have no
            // sections of their own.
            if (section && StoryState->Story == TStory::Main && !sectionProps) {
              WriteSectPr(*section, *ParState->PPr);
              // WriteSectPr has just appended the element, so it is the last child.
              sectionProps = ParState->PPr->Children.back().get();
            }
            break;
          }
          case TTagKind::CellEnd:
          case TTagKind::RowEnd: ParState->HasStructureMark = true; break;
          case TTagKind::InlineObject:
            // The run is opened before the shape is written. If the shape has no picture to show,
            // the run can stay empty and is removed later.
            if (TShape* shape = Doc.ShapeOf(tag.Value); shape && !shape->Deleted) WriteShape(*shape, CurrentRun());
            break;
          default: break;
        }
        return true;
      });

  // A reference whose begin tag was the last item before the end is still waiting here.
  writePendingReference();
  // The paragraph mark keeps the format in force at the end, less its style's.
  TCharFormat markFormat = ParState->Format;
  UndefineEqualCharProps(markFormat, style ? style->ResolvedCharFormat : DefaultChars);
  // A character style is not written for the paragraph mark.
  markFormat[TCharProp::CharStyle] = kUndefined32;
  if (!IsCharFormatUndefined(markFormat)) {
    TXml& pPr = *ParState->PPr;
    // The schema puts the mark's properties before the section's.
    TXmlPtr sect;
    // The section element is taken off the end, and put back after the mark's properties. This
    // relies on nothing having been added behind it.
    if (sectionProps) {
      sect = std::move(pPr.Children.back());
      pPr.Children.pop_back();
    }
    WriteRunProps(markFormat, pPr);
    if (sect) pPr.Children.push_back(std::move(sect));
  }
  // An empty run left behind by property changes at the end is dropped.
  TXml& p = *ParState->P;
  if (!p.Children.empty() && p.Children.back()->Name == "w:r") {
    // A run that holds just its properties shows nothing. CurrentRun makes the same test before it
    // starts a new run, so this one covers the end of the paragraph.
    const TXml& last = *p.Children.back();
    if (last.Children.empty() || (last.Children.size() == 1 && last.Children[0]->Name == "w:rPr")) p.Children.pop_back();
  }
  DropCap = outerDropCap;
  ParState = outer;
}

// Returns the open run or starts one in the current format. Callers must ask again after each
// change of properties, because closing the run makes the next call create a new one.
TXml& TDocxWriter::CurrentRun() {
  TDocxParState& state = *ParState;
  if (state.Run) return *state.Run;
  TXml& p = *state.P;
  // The run before this one may have been closed without content, for instance when an object
  // wrote nothing. It is removed before another follows.
  if (!p.Children.empty() && p.Children.back()->Name == "w:r") {
    const TXml& last = *p.Children.back();
    if (last.Children.empty() || (last.Children.size() == 1 && last.Children[0]->Name == "w:rPr")) p.Children.pop_back();
  }
  TXml& run = p.AddWChild("r");
  const int32_t styleIndex = GetParFormatField(state.Par->Format, TParProp::Style);
  const TStyle* style = Doc.Styles.At(styleIndex == kUndefined32 ? 0 : styleIndex);
  // A run records just its differences from what readers already apply: the paragraph style and,
  // for a note reference, the reference style on top. If the style is bold and the text is bold,
  // no bold element appears.
  TCharFormat reference = style ? style->ResolvedCharFormat : DefaultChars;
  const int32_t noteStyle = FootnoteRefMode ? FootnoteRefStyle : EndnoteRefMode ? EndnoteRefStyle : -1;
  if (noteStyle >= 0 && Doc.Styles.At(noteStyle)) ApplyDefinedCharProps(reference, Doc.Styles[noteStyle].CharFormat);
  TCharFormat format = state.Format;
  UndefineEqualCharProps(format, reference);
  // The character style is written for note references alone. For other text the field is cleared,
  // and its direct properties carry the look.
  format[TCharProp::CharStyle] = noteStyle >= 0 ? noteStyle : kUndefined32;
  // Field codes are written without a font.
  if (FieldCodeMode) format[TCharProp::Font] = kUndefined32;
  WriteRunProps(format, run);
  state.Run = &run;
  return run;
}

// Text is added to the last text element as long as nothing came after it. Once a tab or break
// follows, a new element is needed to keep the order.
TXml& TDocxWriter::CurrentText() {
  TXml& run = CurrentRun();
  if (!run.Children.empty() && run.Children.back()->Name == "w:t") return *run.Children.back();
  return run.AddWChild("t");
}

void TDocxWriter::WriteBorder(TXml& element, const TBorder& border) {
  if (const std::string_view name = DocxBorderStyleName(border.Style); !name.empty())
    element.AddAttributeBytes("w:val", name);
  // Widths go from twips to eighths of a point: 10 twips are half a point and give 4. The wider
  // type keeps the product from overflowing, and the division drops any remainder.
  element.AddWIntAttribute("sz", int64_t{border.Width} * 8 / 20);
  // The space is in whole points, 20 twips each. WriteParProps turns the mode on for paragraph
  // borders.
  if (BorderSpaceMode) element.AddWIntAttribute("space", border.Space / 20);
  element.AddAttributeBytes("w:color", DocxColorValue(static_cast<uint32_t>(border.Color)));
}

// Writes the defined fields of a format. An undefined field means that the value is inherited and
// leaves no element, which is different from a zero that must override the style. Callers reduce
// the format beforehand.
void TDocxWriter::WriteParProps(const TParFormat& format, TXml& pPr, const TStyle* style) {
  // A drop cap still needs its frame when no other property is left.
  if (IsParFormatUndefined(format) && !DropCap) return;
  // Children in the schema's order.
  const int32_t styleIndex = DocxField(format, TParProp::Style);
  // A style's own definition must not name a paragraph style here. Index 0 needs no name because
  // readers use the default style, and the upper test keeps the lookup inside the list.
  if (!StylesMode && styleIndex != kUndefined32 && styleIndex > 0 && styleIndex < static_cast<int32_t>(StyleIds.size()))
    DocxTextVal(pPr, "pStyle", StyleIds[static_cast<size_t>(styleIndex)]);
  const auto onOff = [&](TParProp p, std::string_view name) {
    if (DocxDefined(format, p)) DocxOnOff(pPr, name, DocxField(format, p) != 0);
  };
  onOff(TParProp::KeepWithNext, "keepNext");
  onOff(TParProp::KeepTogether, "keepLines");
  onOff(TParProp::PageBreakBefore, "pageBreakBefore");
  if (DropCap) {
    TXml& frame = pPr.AddWChild("framePr");
    // Position 2 puts the letters in the margin and measures from the page. Other positions drop
    // them into the text.
    frame.AddAttributeBytes("w:dropCap", DropCap->Position == 2 ? "margin" : "drop");
    frame.AddWIntAttribute("lines", DropCap->Lines);
    if (DropCap->Distance > 0) frame.AddWIntAttribute("hSpace", DropCap->Distance);
    frame.AddAttributeBytes("w:wrap", "auto");
    frame.AddAttributeBytes("w:vAnchor", "text");
    frame.AddAttributeBytes("w:hAnchor", DropCap->Position == 2 ? "page" : "text");
  }
  onOff(TParProp::WidowControl, "widowControl");
  const int32_t list = DocxField(format, TParProp::List);
  const int32_t level = DocxField(format, TParProp::ListLevel);
  if (list != kUndefined32 || level != kUndefined32) {
    TXml& numPr = pPr.AddWChild("numPr");
    if (level != kUndefined32) DocxValElement(numPr, "ilvl", level);
    // The number 0 is the format's way to switch off numbering that a style brings, so it is
    // written and not left out. Other lists are translated to the number they have in the package.
    if (list != kUndefined32) DocxValElement(numPr, "numId", list == 0 ? 0 : ListNumber(list));
  }
  onOff(TParProp::SuppressLineNumbers, "suppressLineNumbers");
  const int32_t borders = DocxField(format, TParProp::Borders);
  if (borders != kUndefined32 && borders >= 0) {
    // WriteBorder reads this flag to add the distance from the text. It must be reset after the
    // loop, or borders written later would get that attribute too.
    BorderSpaceMode = true;
    const TBorderSet& set = GetBorderSet(borders);
    static constexpr std::pair<TBorderSide, std::string_view> kSides[] = {{TBorderSide::Top, "top"},
                                                                         {TBorderSide::Left, "left"},
                                                                         {TBorderSide::Bottom, "bottom"},
                                                                         {TBorderSide::Right, "right"},
                                                                         {TBorderSide::Between, "between"}};
    TXml* pBdr = nullptr;
    for (const auto& [side, name] : kSides) {
      const TBorder& border = set[side];
      // The explicit empty set writes every side as "nil", to clear the style's borders.
      if (borders != 0 && border.Style == kBorderStyleNone) continue;
      // The group is made for the first side that needs it, so a set without visible sides leaves
      // no empty element.
      if (!pBdr) pBdr = &pPr.AddWChild("pBdr");
      TBorder written = border;
      // Set 0 stands for no borders at all, so its sides are written whatever style they hold.
      if (borders == 0) written.Style = kBorderStyleNone;
      WriteBorder(pBdr->AddWChild(name), written);
    }
    BorderSpaceMode = false;
  }
  const int32_t shading = DocxField(format, TParProp::Shading);
  if (shading != kUndefined32 && shading >= 0)
    pPr.AddWChild("shd").AddAttributeBytes("w:fill", DocxColorValue(static_cast<uint32_t>(shading)));

  // Tab stops: the stops to clear, then the paragraph's own.
  const int32_t tabTable = DocxField(format, TParProp::TabTable);
  // Readers add a paragraph's tab stops to those of its style, so unwanted ones must be cleared by
  // name. If the style has stops at 720 and 1440 and the paragraph at 1440 and 2880, the output
  // clears 720, adds 2880 and leaves the equal stop at 1440 unsaid.
  TTabManager* tabs = GetTabManager();
  if (tabTable != kUndefined32 && tabs) {
    std::vector<int32_t> clear;
    const TTabTable* own = tabs->TableAt(tabTable);
    const TTabTable* inherited = nullptr;
    if (StylesMode && style) {
      // A style definition clears the stops of all styles it is based on, skipping itself, and
      // then lists its own in full. A position found in several ancestors is cleared once.
      std::vector<int32_t> chain;
      Doc.Styles.CollectBasedOnChain(style->Index(), chain);
      for (const int32_t ancestor : chain) {
        const TStyle* a = Doc.Styles.At(ancestor);
        if (!a || a == style) continue;
        if (const TTabTable* t = tabs->TableAt(GetParFormatField(a->ParFormat, TParProp::TabTable)))
          for (const TTabStop stop : *t)
            if (std::find(clear.begin(), clear.end(), TabStopPosition(stop)) == clear.end())
              clear.push_back(TabStopPosition(stop));
      }
    } else if (!StylesMode && style) {
      // Here a stop is cleared when the paragraph has none at that position. One at the same
      // position with another kind or leader is not cleared, but written again with its new
      // values.
      inherited = tabs->TableAt(GetParFormatField(style->ResolvedParFormat, TParProp::TabTable));
      if (inherited)
        for (const TTabStop stop : *inherited)
          if (!own || !HasTabStop(*own, TabStopPosition(stop))) clear.push_back(TabStopPosition(stop));
    }
    // Stops are compared whole, with kind and leader, and not just by position. Kinds above 4 have
    // no name in the table below and are left out.
    std::vector<TTabStop> stops;
    if (own)
      for (const TTabStop stop : *own)
        if (StylesMode || !inherited || std::find(inherited->begin(), inherited->end(), stop) == inherited->end())
          if (TabStopKind(stop) <= 4) stops.push_back(stop);
    // Without this test a paragraph equal to its style would get an empty element.
    if (!clear.empty() || !stops.empty()) {
      TXml& tabsNode = pPr.AddWChild("tabs");
      for (const int32_t position : clear) {
        TXml& tab = tabsNode.AddWChild("tab");
        tab.AddAttributeBytes("w:val", "clear");
        tab.AddWIntAttribute("pos", position);
      }
      static constexpr std::string_view kKinds[] = {"left", "center", "right", "decimal", "bar"};
      static constexpr std::string_view kLeaders[] = {"none", "dot", "hyphen", "underscore"};
      for (const TTabStop stop : stops) {
        const TTabStopParts parts = DecodeTabStop(stop);
        TXml& tab = tabsNode.AddWChild("tab");
        tab.AddAttributeBytes("w:val", kKinds[std::min<size_t>(parts.Kind, 4)]);
        tab.AddWIntAttribute("pos", parts.Position);
        // A leader beyond the four named ones is left out, and the stop itself is still written.
        if (parts.Leader <= 3) tab.AddAttributeBytes("w:leader", kLeaders[parts.Leader]);
      }
    }
  }
  if (DocxDefined(format, TParProp::NoHyphenation)) DocxOnOff(pPr, "suppressAutoHyphens", DocxField(format, TParProp::NoHyphenation) != 0);

  const int32_t before = DocxField(format, TParProp::SpaceBefore);
  const int32_t after = DocxField(format, TParProp::SpaceAfter);
  const int32_t line = DocxField(format, TParProp::LineSpacing);
  if (before != kUndefined32 || after != kUndefined32 || line != kUndefined32) {
    TXml& spacing = pPr.AddWChild("spacing");
    const auto space = [&](std::string_view name, std::string_view autoName, int32_t value) {
      if (value == kUndefined32) return;
      // Automatic spacing is written as 280 twips, 14 points, together with the flag "1", so
      // readers that ignore the flag still leave a gap. A fixed space says "0" to turn off
      // automatic spacing inherited from the style.
      spacing.AddWIntAttribute(name, value == kDocxAutoSpacing ? 280 : value);
      spacing.AddWAttribute(autoName, value == kDocxAutoSpacing ? u"1" : u"0");
    };
    space("before", "beforeAutospacing", before);
    space("after", "afterAutospacing", after);
    if (line != kUndefined32) {
      const int32_t multiple = DocxField(format, TParProp::LineSpacingMultiple);
      // A multiple is written as stored, in 240ths of a line as the "auto" rule expects. Otherwise
      // the sign selects the rule: -240 becomes exactly 240 twips, and 240 becomes at least 240.
      if (multiple == 1) {
        spacing.AddWIntAttribute("line", line);
        spacing.AddAttributeBytes("w:lineRule", "auto");
      } else {
        spacing.AddWIntAttribute("line", line < 0 ? -line : line);
        spacing.AddAttributeBytes("w:lineRule", line < 0 ? "exact" : "atLeast");
      }
    }
  }
  const int32_t first = DocxField(format, TParProp::FirstIndent);
  const int32_t left = DocxField(format, TParProp::LeftIndent);
  const int32_t right = DocxField(format, TParProp::RightIndent);
  if (first != kUndefined32 || left != kUndefined32 || right != kUndefined32) {
    TXml& ind = pPr.AddWChild("ind");
    if (left != kUndefined32) ind.AddWIntAttribute("left", left);
    // The file has no negative first-line indent. A value of -360 becomes a hanging indent of 360.
    if (first != kUndefined32) ind.AddWIntAttribute(first < 0 ? "hanging" : "firstLine", first < 0 ? -first : first);
    if (right != kUndefined32) ind.AddWIntAttribute("right", right);
  }
  onOff(TParProp::NoSpaceBetweenSameStyle, "contextualSpacing");
  const int32_t alignment = DocxField(format, TParProp::Alignment);
  // Just the four alignments in the table have a name. Other values write nothing.
  if (alignment >= 0 && alignment <= 3) {
    static constexpr std::string_view kAlignments[] = {"left", "center", "right", "both"};
    DocxTextVal(pPr, "jc", kAlignments[alignment]);
  }
  const int32_t outline = DocxField(format, TParProp::OutlineLevel);
  if (outline != kUndefined32) DocxValElement(pPr, "outlineLvl", outline);
  // The element belongs to the w15 namespace, so it is added with its full name. It depends on the
  // root having declared that prefix.
  if (DocxField(format, TParProp::Collapsed) > 0 && EditOptions().ColH == 0) pPr.AddChild("w15:collapsed");
}

// Writes the defined fields of a character format and adds no element when there are none. It
// serves runs as well as the paragraph mark, so the parent may be either a run or the paragraph's
// properties.
void TDocxWriter::WriteRunProps(const TCharFormat& format, TXml& parent) {
  if (IsCharFormatUndefined(format)) return;
  TXml& rPr = parent.AddWChild("rPr");
  const auto defined = [&](TCharProp p) { return format[p] != kUndefined32; };
  const auto onOff = [&](TCharProp p, std::string_view name) {
    if (defined(p)) DocxOnOff(rPr, name, format[p] != 0);
  };
  // Children in the schema's order.
  if (defined(TCharProp::CharStyle) && format[TCharProp::CharStyle] >= 0 &&
      format[TCharProp::CharStyle] < static_cast<int32_t>(StyleIds.size()))
    DocxTextVal(rPr, "rStyle", StyleIds[static_cast<size_t>(format[TCharProp::CharStyle])]);
  if (defined(TCharProp::Font)) {
    const std::string name = DocxFontName(format[TCharProp::Font]);
    if (!name.empty()) {
      TXml& fonts = rPr.AddWChild("rFonts");
      // The one font of the model is named for all three groups of characters, or readers would
      // take the others from the style.
      fonts.AddAttributeBytes("w:ascii", name);
      fonts.AddAttributeBytes("w:hAnsi", name);
      fonts.AddAttributeBytes("w:eastAsia", name);
    }
  }
  onOff(TCharProp::Bold, "b");
  onOff(TCharProp::Italic, "i");
  onOff(TCharProp::AllCaps, "caps");
  onOff(TCharProp::SmallCaps, "smallCaps");
  onOff(TCharProp::Strike, "strike");
  onOff(TCharProp::DoubleStrike, "dstrike");
  onOff(TCharProp::Outline, "outline");
  onOff(TCharProp::Shadow, "shadow");
  onOff(TCharProp::Emboss, "emboss");
  onOff(TCharProp::Engrave, "imprint");
  // No proofing replaces the language tag, which is skipped for this value further down.
  if (format[TCharProp::Language] == kDocxNoProofLanguage) rPr.AddWChild("noProof").AddWAttribute("val", u"1");
  if (defined(TCharProp::Color))
    rPr.AddWChild("color").AddAttributeBytes("w:val", DocxColorValue(static_cast<uint32_t>(format[TCharProp::Color])));
  if (defined(TCharProp::Spacing)) DocxValElement(rPr, "spacing", format[TCharProp::Spacing]);
  if (defined(TCharProp::HScale)) DocxValElement(rPr, "w", format[TCharProp::HScale]);
  if (defined(TCharProp::Kerning)) DocxValElement(rPr, "kern", format[TCharProp::Kerning]);
  // The file counts the shift in half points, so an offset of 3 becomes 6. The size below is
  // written without conversion.
  if (defined(TCharProp::Offset)) DocxValElement(rPr, "position", int64_t{format[TCharProp::Offset]} * 2);
  if (defined(TCharProp::Size)) DocxValElement(rPr, "sz", format[TCharProp::Size]);
  // Kept outside the block because the underline element has to come between the two ways of
  // writing a background. 0x00FFFF has the name "yellow" and becomes a highlight. 0x336699 has
  // none and becomes shading filled with "996633".
  std::string_view highlight;
  if (defined(TCharProp::Highlight)) {
    highlight = DocxHighlightName(static_cast<uint32_t>(format[TCharProp::Highlight]));
    if (!highlight.empty()) DocxTextVal(rPr, "highlight", highlight);
  }
  // An underline colour may be set without a kind. The element then carries just the colour, and
  // the kind is inherited.
  if (defined(TCharProp::Underline) || defined(TCharProp::UnderlineColor)) {
    TXml& u = rPr.AddWChild("u");
    if (defined(TCharProp::Underline))
      if (const std::string_view name = DocxUnderlineName(format[TCharProp::Underline]); !name.empty())
        u.AddAttributeBytes("w:val", name);
    if (defined(TCharProp::UnderlineColor))
      u.AddAttributeBytes("w:color", DocxColorValue(static_cast<uint32_t>(format[TCharProp::UnderlineColor])));
  }
  if (defined(TCharProp::Highlight) && highlight.empty())
    rPr.AddWChild("shd").AddAttributeBytes("w:fill", DocxColorValue(static_cast<uint32_t>(format[TCharProp::Highlight])));
  if (defined(TCharProp::Script)) {
    static constexpr std::string_view kScripts[] = {"baseline", "superscript", "subscript"};
    const int32_t script = format[TCharProp::Script];
    // The value 0 is written as "baseline", so that text can undo a raised or lowered style.
    // Values outside the table are left out.
    if (script >= 0 && script <= 2) DocxTextVal(rPr, "vertAlign", kScripts[script]);
  }
  if (defined(TCharProp::Language) && format[TCharProp::Language] != kDocxNoProofLanguage)
    DocxTextVal(rPr, "lang", LanguageToTag(format[TCharProp::Language]));
}

// Writes a horizontal rule as a VML rectangle and other shapes as a DrawingML picture, inline or
// anchored. The picture bytes go through AddMedia, which links them to the part being written.
// Child elements follow the order that the schema demands.
void TDocxWriter::WriteShape(TShape& shape, TXml& run) {
  const TShapeProps& props = shape.Props;
  if (shape.IsHorizontalRule()) {
    TXml& rect = run.AddWChild("pict").AddChild("v:rect");
    std::string style;
    const int32_t width = props.GetProp(ShapeProp::WidthHR);
    const int32_t height = props.GetProp(ShapeProp::HeightHR);
    // A twip is 0.05 points, so a width of 9000 gives "width:450pt". Missing or zero sizes are
    // left out of the style.
    if (width != kPropNone && width > 0) style = "width:" + DocxPoints(width * 0.05) + "pt";
    if (height != kPropNone && height > 0)
      style += (style.empty() ? "" : ";") + std::string("height:") + DocxPoints(height * 0.05) + "pt";
    if (!style.empty()) rect.AddAttributeBytes("style", style);
    const int32_t percent = props.GetProp(ShapeProp::PctHR);
    if (percent != kPropNone && percent >= 0) rect.AddIntAttribute("o:hrpct", percent);
    const int32_t align = props.GetProp(ShapeProp::AlignHR);
    // Left also serves for a missing or unknown alignment.
    rect.AddAttributeBytes("o:hralign", align == 1 ? "center" : align == 2 ? "right" : "left");
    rect.AddAttributeBytes("o:hrstd", "t");
    rect.AddAttributeBytes("o:hrnoshade", "t");
    rect.AddAttributeBytes("o:hr", "t");
    rect.AddAttributeBytes("fillcolor", "#" + DocxColorValue(static_cast<uint32_t>(props.GetProp(ShapeProp::FillColor))));
    rect.AddAttributeBytes("stroked", "f");
    return;
  }
  // Called before the drawing is created, so a shape without a picture leaves no half-built
  // element in the run.
  const std::string blip = AddMedia(shape);
  if (blip.empty()) return;  // a shape without picture bytes has nothing to show
  const bool anchored = props.Placement != TPlacementKind::Inline;
  TXml& frame = run.AddWChild("drawing").AddChild(anchored ? "wp:anchor" : "wp:inline");
  int64_t cx = 0;
  int64_t cy = 0;
  const TRect& rect = props.FloatRect;
  if (anchored) {
    // Properties that are not set count as 0, since the marker for a missing value must not reach
    // the file.
    const auto prop = [&](int32_t key) {
      const int32_t v = props.GetProp(key);
      return v == kPropNone ? 0 : v;
    };
    frame.AddIntAttribute("distL", prop(ShapeProp::WrapDistLeft));
    frame.AddIntAttribute("distT", prop(ShapeProp::WrapDistTop));
    frame.AddIntAttribute("distR", prop(ShapeProp::WrapDistRight));
    frame.AddIntAttribute("distB", prop(ShapeProp::WrapDistBottom));
    frame.AddAttributeBytes("simplePos", "0");
    frame.AddIntAttribute("relativeHeight", props.ZOrder);
    frame.AddIntAttribute("behindDoc", prop(ShapeProp::BehindDocument) != 0);
    frame.AddAttributeBytes("locked", "0");
    frame.AddIntAttribute("layoutInCell", prop(ShapeProp::LayoutInCell) != 0);
    frame.AddAttributeBytes("allowOverlap", "1");
    // The schema requires this child even though the attribute above says it is not used.
    TXml& simple = frame.AddChild("wp:simplePos");
    simple.AddAttributeBytes("x", "0");
    simple.AddAttributeBytes("y", "0");
    const int32_t left = rect.Left == kPropNone ? 0 : rect.Left;
    const int32_t top = rect.Top == kPropNone ? 0 : rect.Top;
    // Writes one axis of the position. A value from 1 to 5 selects an alignment such as "center"
    // for 2, and other values write the offset instead. With an offset of 1440 twips the file gets
    // 914400 EMU, one inch. The clamp keeps the base within the eight names.
    const auto position = [&](std::string_view name, int32_t relKey, int32_t posKey, std::span<const char* const> rels,
                              std::span<const char* const> aligns, int32_t offset) {
      TXml& node = frame.AddChild(name);
      const int32_t rel = prop(relKey);
      node.AddAttributeBytes("relativeFrom", rels[static_cast<size_t>(std::clamp(rel, 0, 7))]);
      const int32_t pos = prop(posKey);
      if (pos >= 1 && pos <= 5)
        node.AddChild("wp:align").Text = platform::Utf8ToUtf16(aligns[static_cast<size_t>(pos - 1)]);
      else
        node.AddChild("wp:posOffset").SetTextInteger(int64_t{offset} * kEmuPerTwip);
    };
    static constexpr const char* kRelH[] = {"margin", "page", "column", "character",
                                            "leftMargin", "rightMargin", "insideMargin", "outsideMargin"};
    static constexpr const char* kRelV[] = {"margin", "page", "paragraph", "line",
                                            "topMargin", "bottomMargin", "insideMargin", "outsideMargin"};
    static constexpr const char* kAlignH[] = {"left", "center", "right", "inside", "outside"};
    static constexpr const char* kAlignV[] = {"top", "center", "bottom", "inside", "outside"};
    position("wp:positionH", ShapeProp::PosRelH, ShapeProp::PosH, kRelH, kAlignH, left);
    position("wp:positionV", ShapeProp::PosRelV, ShapeProp::PosV, kRelV, kAlignV, top);
    // A missing right or bottom edge falls back to the opposite edge and gives a size of zero.
    const int32_t right = rect.Right == kPropNone ? left : rect.Right;
    const int32_t bottom = rect.Bottom == kPropNone ? top : rect.Bottom;
    // The sum is widened before subtracting, so extreme edges cannot overflow. A reversed
    // rectangle gives zero, because the format allows no negative size.
    cx = std::max<int64_t>(0, int64_t{right} - left) * kEmuPerTwip;
    cy = std::max<int64_t>(0, int64_t{bottom} - top) * kEmuPerTwip;
  } else {
    int32_t scaleX = props.ScaleX;
    int32_t scaleY = props.ScaleY;
    // A picture fitted to the page uses one scale for both directions, which replaces its own two.
    if (props.AutoFit && props.FitScale != 0) scaleX = scaleY = props.FitScale;
    // The scale is a percentage applied before the change of unit. 1440 twips at 50 give 720, or
    // 457200 EMU. Multiplying first keeps the fraction that dividing the scale would lose.
    cx = int64_t{props.NaturalWidth} * scaleX / 100 * kEmuPerTwip;
    cy = int64_t{props.NaturalHeight} * scaleY / 100 * kEmuPerTwip;
  }
  TXml& extent = frame.AddChild("wp:extent");
  extent.AddIntAttribute("cx", cx);
  extent.AddIntAttribute("cy", cy);
  if (anchored) {
    static constexpr const char* kWraps[] = {"", "wp:wrapTopAndBottom", "wp:wrapSquare", "wp:wrapNone",
                                             "wp:wrapTight", "wp:wrapThrough"};
    // The placement's number is the index into the names. The first entry is an empty place
    // holder, and the clamp starts at 1 so that it is never used as an element name.
    const int kind = std::clamp(static_cast<int>(props.Placement), 1, 5);
    TXml& wrap = frame.AddChild(kWraps[kind]);
    // Top-and-bottom wrapping and no wrapping have no side for the text to choose.
    if (kind == 2 || kind == 4 || kind == 5) {
      static constexpr const char* kSides[] = {"bothSides", "left", "right", "largest"};
      wrap.AddAttributeBytes("wrapText", kSides[std::clamp(static_cast<int>(props.WrapSide), 0, 3)]);
    }
    if (kind == 4 || kind == 5) {
      TXml& polygon = wrap.AddChild("wp:wrapPolygon");
      const bool own = props.HasWrapPolygon();
      polygon.AddAttributeBytes("edited", own ? "1" : "0");
      // Without a polygon of its own the shape gets the full square of 21600 units, the scale on
      // which wrap points are measured whatever the picture's size.
      const std::vector<TPoint> points =
          own ? props.WrapPolygonOrDefault()
              : std::vector<TPoint>{{21600, 0}, {21600, 21600}, {0, 21600}, {0, 0}};
      if (!points.empty()) {
        // The path starts at the last point and then visits each one, so it ends where it began.
        // The default square starts at (0, 0), goes round the other three corners and returns.
        TXml& startPoint = polygon.AddChild("wp:start");
        startPoint.AddIntAttribute("x", points.back().X);
        startPoint.AddIntAttribute("y", points.back().Y);
        for (const TPoint& point : points) {
          TXml& to = polygon.AddChild("wp:lineTo");
          to.AddIntAttribute("x", point.X);
          to.AddIntAttribute("y", point.Y);
        }
      }
    }
  }
  // Every drawing gets an identifier of its own: readers reject a package that repeats one.
  TXml& docPr = frame.AddChild("wp:docPr");
  // The counter belongs to the writer and not to a part, so drawings in different stories do not
  // repeat a number.
  docPr.AddIntAttribute("id", ++DrawingCounter);
  docPr.AddAttributeBytes("name", "");
  constexpr std::string_view kDrawingMain = "http://schemas.openxmlformats.org/drawingml/2006/main";
  constexpr std::string_view kDrawingPicture = "http://schemas.openxmlformats.org/drawingml/2006/picture";
  if (props.GetProp(ShapeProp::LockAspectRatio) > 0) {
    TXml& locks = frame.AddChild("wp:cNvGraphicFramePr").AddChild("a:graphicFrameLocks");
    // The prefix is declared here and again on the graphic element, since AddBodyNamespaces does
    // not declare it on the root.
    locks.AddAttributeBytes("xmlns:a", kDrawingMain);
    locks.AddAttributeBytes("noChangeAspect", "1");
  }
  TXml& graphic = frame.AddChild("a:graphic");
  graphic.AddAttributeBytes("xmlns:a", kDrawingMain);
  TXml& graphicData = graphic.AddChild("a:graphicData");
  graphicData.AddAttributeBytes("uri", kDrawingPicture);
  TXml& pic = graphicData.AddChild("pic:pic");
  pic.AddAttributeBytes("xmlns:pic", kDrawingPicture);
  TXml& nvPicPr = pic.AddChild("pic:nvPicPr");
  TXml& cNvPr = nvPicPr.AddChild("pic:cNvPr");
  cNvPr.AddAttributeBytes("id", "0");
  cNvPr.AddAttributeBytes("name", "");
  nvPicPr.AddChild("pic:cNvPicPr");
  TXml& blipFill = pic.AddChild("pic:blipFill");
  // The identifier is valid just within the part that AddMedia linked it to, which is the current
  // one.
  blipFill.AddChild("a:blip").AddAttributeBytes("r:embed", blip);
  blipFill.AddChild("a:srcRect");
  blipFill.AddChild("a:stretch").AddChild("a:fillRect");
  TXml& spPr = pic.AddChild("pic:spPr");
  spPr.AddAttributeBytes("bwMode", "auto");
  TXml& xfrm = spPr.AddChild("a:xfrm");
  TXml& off = xfrm.AddChild("a:off");
  off.AddAttributeBytes("x", "0");
  off.AddAttributeBytes("y", "0");
  TXml& ext = xfrm.AddChild("a:ext");
  // Repeats the size given in wp:extent. Both must come from the same values, or the frame and its
  // picture would differ.
  ext.AddIntAttribute("cx", cx);
  ext.AddIntAttribute("cy", cy);
  spPr.AddChild("a:prstGeom").AddAttributeBytes("prst", "rect").AddChild("a:avLst");
  spPr.AddChild("a:noFill");
  // The size above holds just the result of the fitting. This record keeps the fact that the
  // picture is to be fitted, which the format has no place for.
  if (props.AutoFit) AddOwnRecord(frame, "qlx:zoomToFitPage", "1");
}

}  // namespace qlx

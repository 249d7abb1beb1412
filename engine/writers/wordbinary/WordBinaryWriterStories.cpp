// The stories of a Word binary file after the main text: footnotes, the header/footer story
// (note separators, then six slots per section) and endnotes, each a run of paragraphs whose
// CPs count from the story's start, with the tables that place the notes and the headers.
#include "engine/model/document/Doc.h"
#include "engine/model/fields/Field.h"
#include "engine/model/sections/Section.h"
#include "engine/writers/saving/SaveDispatcher.h"
#include "engine/writers/wordbinary/WordBinaryWriterState.h"

namespace qlx {

namespace {

// Bit 0 of the document's separator flags draws the bar above footnotes, bit 1 above endnotes.
constexpr uint8_t kFootnoteBar = 1;
constexpr uint8_t kEndnoteBar = 2;
constexpr int kSeparatorStories = 6;

}  // namespace

bool TWordBinaryWriter::WritesStoryParagraphs(const TField* container, int story) const {
  if (!container) return false;
  const int32_t first = container->Range.Start.Par;
  const int32_t last = container->Range.End.Par;
  if (first < 0 || last < first || last >= Doc.ParagraphCount()) return false;
  const auto kind = static_cast<TStory>(story);
  if (Doc.GetStoryOfParagraph(first) != kind || Doc.GetStoryOfParagraph(last) != kind) return false;
  // An empty header or footer: one paragraph that holds only its mark.
  return !(kind == TStory::HeadersFooters && first == last && Doc.Paragraph(first).Length <= 1);
}

// A paragraph mark of its own with the properties of `par`'s end.
void TWordBinaryWriter::WriteExtraMark(const TPar& par) {
  ParStart = FcMac;
  const int32_t style = GetParFormatField(par.Format, TParProp::Style);
  ParStyle = style == kUndefined32 || !Doc.Styles.At(style) ? 0 : style;
  StyleFormats(ParStyle, StyleChars, StylePar);
  Current = par.Length > 0 ? par.CharFormatAt(par.Length - 1) : DefaultCharFormat();
  UseFormat(Current);
  WriteChar(13);
  EndParagraph(par, {});
}

// Each note's paragraphs in the order of their references; then a closing mark. The text
// table ends with the story's end and two beyond it, as the format counts them.
void TWordBinaryWriter::WriteNoteStory(bool endnotes) {
  const size_t kind = endnotes ? 1 : 0;
  if (NoteRefs[kind].empty()) return;
  const TStory story = endnotes ? TStory::Endnotes : TStory::Footnotes;
  Story = static_cast<int>(story);
  StoryStart = Cp();
  const TPar* last = &Doc.Paragraph(Context.Options.Range.End.Par);
  for (const TNoteRef& ref : NoteRefs[kind]) {
    NoteTexts[kind].push_back(StoryCp());
    if (!WritesStoryParagraphs(ref.Container, static_cast<int>(story))) {
      WriteExtraMark(*last);
      continue;
    }
    for (int32_t i = ref.Container->Range.Start.Par; i <= ref.Container->Range.End.Par; ++i) {
      WriteParagraph(i, false);
      last = &Doc.Paragraph(i);
    }
  }
  const uint32_t end = StoryCp();
  NoteTexts[kind].push_back(end);
  WriteExtraMark(*last);
  NoteTexts[kind].push_back(end + 3);
  StoryLength[kind] = end + 1;
  InNoteMark = 0;
  Story = static_cast<int>(TStory::Main);
}

// Six separator stories (empty ones where the document draws no bar above its notes), then
// for every written section its six slots: even header, header, even footer, footer,
// first-page header, first-page footer. The table holds where each story starts.
void TWordBinaryWriter::WriteHeaderFooterStory() {
  if (CurrentSaveHost().IsExportCopy(Doc) && Doc.GetStoryOfParagraph(Context.Options.Range.Start.Par) != TStory::Main)
    return;
  const int storyKind = static_cast<int>(TStory::HeadersFooters);
  bool needed = !(Doc.NoteSeparator & kFootnoteBar) || !(Doc.NoteSeparator & kEndnoteBar);
  for (const TSection* section : Sections)
    for (const int32_t handle : section->HeaderFooter)
      needed = needed || WritesStoryParagraphs(Doc.RangeObjectOf(handle), storyKind);
  if (!needed) return;
  Story = storyKind;
  StoryStart = Cp();
  const TPar& mainLast = Doc.Paragraph(Context.Options.Range.End.Par);
  HeaderCps.push_back(0);
  for (int step = 0; step < kSeparatorStories; ++step) {
    const bool footnoteStep = step < 3;
    if (!(Doc.NoteSeparator & (footnoteStep ? kFootnoteBar : kEndnoteBar))) {
      WriteExtraMark(mainLast);
      WriteExtraMark(mainLast);
    }
    HeaderCps.push_back(StoryCp());
  }
  for (const TSection* section : Sections)
    for (const int32_t handle : section->HeaderFooter) {
      const TField* container = Doc.RangeObjectOf(handle);
      if (WritesStoryParagraphs(container, storyKind)) {
        for (int32_t i = container->Range.Start.Par; i <= container->Range.End.Par; ++i) WriteParagraph(i, false);
        WriteExtraMark(Doc.Paragraph(container->Range.End.Par));
      }
      HeaderCps.push_back(StoryCp());
    }
  WriteExtraMark(mainLast);
  const uint32_t count = StoryCp();
  HeaderCps.push_back(count + 1);
  StoryLength[2] = count;
  Story = static_cast<int>(TStory::Main);
}

void TWordBinaryWriter::WriteHeaderFooterTable() {
  StoreWordU32(Fib, WordFib::kCcpFtn, StoryLength[0]);
  StoreWordU32(Fib, WordFib::kCcpEdn, StoryLength[1]);
  StoreWordU32(Fib, WordFib::kCcpHdd, StoryLength[2]);
  if (HeaderCps.empty()) return;
  Bytes plc;
  for (const uint32_t cp : HeaderCps) AppendWordU32(plc, cp);
  AppendTablePair(WordFib::PlcfHdd, plc);
}

// Where the references stand in the main text (with the numbering kind of each) and where
// each note's text starts in its story.
void TWordBinaryWriter::WriteNoteTables() {
  const uint32_t beyond = U32OfFib(WordFib::kCcpText) + StoryLength[0] + StoryLength[2] + 1;
  for (const size_t kind : {size_t{0}, size_t{1}}) {
    if (NoteRefs[kind].empty()) continue;
    Bytes refs, texts;
    for (const TNoteRef& ref : NoteRefs[kind]) AppendWordU32(refs, ref.Cp);
    AppendWordU32(refs, beyond);
    for (const TNoteRef& ref : NoteRefs[kind]) AppendWordU16(refs, ref.Automatic ? 1 : 0);
    for (const uint32_t cp : NoteTexts[kind]) AppendWordU32(texts, cp);
    AppendTablePair(kind == 0 ? WordFib::PlcffndRef : WordFib::PlcfendRef, refs);
    AppendTablePair(kind == 0 ? WordFib::PlcffndTxt : WordFib::PlcfendTxt, texts);
  }
}

}  // namespace qlx

/*
 * Reads the texts that stand beside the body: footnotes, endnotes, headers and footers.
 * ReadSideStory sets the reader's paragraph state aside, reads a container into a separate list of
 * paragraphs and puts the state back. MakeNote and ReadHeaderFooter then enclose those paragraphs
 * in the tags of a range object and move them to C.StoryPars. InNote, InHeaderFooter and Side keep
 * notes and headers from starting inside one another, and SideStoryUnits stops new ones once the
 * total is past its limit.
 */
#include "engine/readers/docx/DocxReadState.h"
#include "engine/readers/loader/ReaderSupport.h"

#include "engine/model/fields/Field.h"
#include "engine/model/paragraphs/TaggedText.h"

#include <utility>

namespace qlx {

namespace {

bool IsDocxOnValue(const StringView* value) { return value && (*value == u"1" || *value == u"true" || *value == u"on"); }

}  // namespace

// Everything overwritten here is kept in locals and restored at the end, so a call may come in the
// middle of a paragraph or of another side story. A new reader field that paragraph reading
// changes must be saved here too.
std::vector<std::unique_ptr<TPar>> TDocxReadState::ReadSideStory(const TXmlNode& container, const TDocxPart* part) {
  std::vector<std::unique_ptr<TPar>> pars;
  // What the story interrupts: the paragraph, its formats, its open fields and drop cap.
  TPar* const savedPar = CurPar;
  std::vector<std::unique_ptr<TPar>>* const savedSide = Side;
  const TCharFormat savedRun = RunFmt, savedBase = BaseFmt, savedEmitted = EmittedFmt;
  const bool savedInParagraph = InParagraph;
  const TDocxDropCap savedDropCap = DropCap;
  const TDocxPart* const savedCurrent = Current;
  std::vector<TDocxOpenField> savedFields = std::move(Fields);
  const int savedIgnored = IgnoredFieldDepth;
  // With no fields open, what the story begins or ends cannot touch the fields of the interrupted
  // paragraph.
  Fields.clear();
  IgnoredFieldDepth = 0;

  // pars is filled only through Side, so this has to be set before NewParagraph and ReadContainer
  // run.
  Side = &pars;
  Current = part;
  InParagraph = false;
  NewParagraph();
  CurPar->Format = DefaultParFormat();
  SetParFormatField(CurPar->Format, TParProp::WidowControl, 1);
  EmittedFmt = DefaultCharFormat();
  ReadContainer(container);
  // The paragraph the last paragraph end opened holds nothing of its own.
  if (pars.size() > 1 && pars.back()->Length == 0) pars.pop_back();
  // The callers here test the total before a story starts, so a single long story can still carry
  // it past the limit.
  for (const auto& par : pars) SideStoryUnits += par->Text.Size();

  Side = savedSide;
  CurPar = savedPar;
  RunFmt = savedRun;
  BaseFmt = savedBase;
  EmittedFmt = savedEmitted;
  InParagraph = savedInParagraph;
  DropCap = savedDropCap;
  Current = savedCurrent;
  Fields = std::move(savedFields);
  IgnoredFieldDepth = savedIgnored;
  return pars;
}

void TDocxReadState::ReadNoteReference(const TXmlNode& reference, bool endnote) {
  // Only the main part's own text makes notes; a reference met anywhere else is dropped.
  if (InNote || InHeaderFooter || Side || Current != Main || SideStoryUnits > kMaxDocxSideStoryUnits) return;
  if (IsDocxOnValue(reference.FindAttribute("w:customMarkFollows"))) {
    // There is one pending slot, so an earlier reference still waiting is finished first.
    SettlePendingNote();
    // The reference's element is gone once the body has read past it: its id is kept.
    PendingNote = reference.Attribute("w:id").value_or(u"-");
    PendingNoteIsEndnote = endnote;
    return;
  }
  // Without an id "-" is looked up; if no note has it, the note is still made and holds a single
  // space.
  MakeNote(reference.Attribute("w:id").value_or(u"-"), endnote, false);
}

// A custom mark is the text that follows its reference: the note waits for it, and takes the
// automatic number when the paragraph ends without one.
void TDocxReadState::SettlePendingNote() {
  if (!PendingNote) return;
  const String id = std::move(*PendingNote);
  // Cleared before MakeNote, whose story ends paragraphs of its own and must not find this note
  // still waiting.
  PendingNote.reset();
  MakeNote(id, PendingNoteIsEndnote, CurPar->Length > 0);
}

// The index of each kind is built on first use and kept, even when the part is absent. The first
// note with an id wins, and an unknown id yields the empty node.
const TXmlNode& TDocxReadState::NoteById(bool endnote, StringView id) {
  auto& index = NotesById[endnote ? 1 : 0];
  if (!index) {
    index.emplace();
    if (const TDocxPart* part = endnote ? Endnotes : Footnotes) {
      const std::string_view name = endnote ? "w:endnote" : "w:footnote";
      for (const TXmlNode* note : part->Tree().Children)
        if (note->Name == name)
          if (const StringView* noteId = note->FindAttribute("w:id")) index->emplace(*noteId, note);
    }
  }
  const auto found = index->find(id);
  return found != index->end() ? *found->second : TXmlNode::Empty();
}

void TDocxReadState::MakeNote(StringView id, bool endnote, bool customMark) {
  auto mark = NewField(TRangeKind::NoteReference);
  // Taken before the move, because the flags and LinkNoteObjects need the object after the
  // document has it.
  TField* const markField = mark.get();
  const TObjHandle markHandle = Doc.AddRangeObject(std::move(mark));
  // With paragraph text "abc*" the range begins at character 3, just before the asterisk, and ends
  // behind it. This needs at least one character, which SettlePendingNote checks.
  if (customMark) {
    // The mark encloses the custom mark's last character.
    InsertFormatTag(CurPar->Text, CurPar->BufferOffsetOfChar(CurPar->Length - 1),
                    static_cast<uint8_t>(TTagKind::RangeBegin), markHandle);
    CurPar->TextChanged();
  } else {
    markField->Flags |= FieldFlag::AutoNumbered;
    CurPar->AppendTag(TTagKind::RangeBegin, markHandle);
    AppendSpecial(SpecialChar::AutoNoteNumber);
  }
  CurPar->AppendTag(TTagKind::RangeEnd, markHandle);

  const TDocxPart* part = endnote ? Endnotes : Footnotes;
  const TXmlNode& note = NoteById(endnote, id);
  auto container = NewField(TRangeKind::NoteContainer);
  container->NoteKind = endnote ? kEndnote : kFootnote;
  LinkNoteObjects(*container, *markField);
  const TObjHandle containerHandle = Doc.AddRangeObject(std::move(container));

  // While set, references inside the note's own text are ignored.
  InNote = true;
  std::vector<std::unique_ptr<TPar>> pars = ReadSideStory(note, part ? part : Main);
  InNote = false;
  // A note without content still encloses a paragraph.
  if (pars.empty() || (pars.size() == 1 && pars.front()->Length == 0)) {
    if (pars.empty()) pars.push_back(Doc.CreatePar());
    pars.front()->AppendText(u" ");
  }
  TPar& first = *pars.front();
  InsertFormatTag(first.Text, 0, static_cast<uint8_t>(TTagKind::RangeBegin), containerHandle);
  first.TextChanged();
  TPar& last = *pars.back();
  // The paragraph that closes the container is put outside tables, even when the text ends in one.
  SetParFormatField(last.Format, TParProp::TableLevel, 0);
  // A paragraph mark already there is not doubled, and the range end always comes after it.
  if (last.GetLastChar() != SpecialChar::ParagraphMark) last.AppendTag(TTagKind::Special, SpecialChar::ParagraphMark);
  last.AppendTag(TTagKind::RangeEnd, containerHandle);
  const TStory story = endnote ? TStory::Endnotes : TStory::Footnotes;
  for (auto& par : pars) C.StoryPars[static_cast<size_t>(story == TStory::Endnotes ? TCollectedStory::Endnotes
                                                                                   : TCollectedStory::Footnotes)]
                             .push_back(std::move(par));
}

void TDocxReadState::ReadHeaderFooter(const TXmlNode& reference, bool footer) {
  if (InNote || InHeaderFooter || Side || SideStoryUnits > kMaxDocxSideStoryUnits) return;
  const Bytes type = reference.AttributeBytes("w:type");
  // Types other than "even" and "first" use the ordinary slot.
  THeaderFooterSlot slot = footer ? THeaderFooterSlot::Footer : THeaderFooterSlot::Header;
  if (type == "even") slot = footer ? THeaderFooterSlot::EvenFooter : THeaderFooterSlot::EvenHeader;
  else if (type == "first") slot = footer ? THeaderFooterSlot::FirstFooter : THeaderFooterSlot::FirstHeader;
  // The id is resolved among the main part's relationships, where the section properties stand.
  const TDocxPart* part = Package.PartByRelationship(*Main, reference.Attribute("r:id").value_or(String()), true);
  if (!part) return;
  // The container is made first, so the objects of its text come after it.
  const TObjHandle container = Doc.AddRangeObject(NewField(TRangeKind::HeaderFooter));
  InHeaderFooter = true;
  std::vector<std::unique_ptr<TPar>> pars = ReadSideStory(part->Tree(), part);
  InHeaderFooter = false;
  if (pars.empty() || (pars.size() == 1 && pars.front()->Length == 0)) {
    // Unlike an empty note, an empty header is not padded: its container is removed and the slot
    // stays as it was.
    Doc.DeleteRangeObject(container);
    return;
  }
  TPar& first = *pars.front();
  InsertFormatTag(first.Text, 0, static_cast<uint8_t>(TTagKind::RangeBegin), container);
  first.TextChanged();
  TPar& last = *pars.back();
  SetParFormatField(last.Format, TParProp::TableLevel, 0);
  if (last.GetLastChar() != SpecialChar::ParagraphMark) last.AppendTag(TTagKind::Special, SpecialChar::ParagraphMark);
  last.AppendTag(TTagKind::RangeEnd, container);
  // A later reference of the same type in this section replaces the handle.
  LastSection().Slot(slot) = container;
  for (auto& par : pars)
    C.StoryPars[static_cast<size_t>(TCollectedStory::HeadersFooters)].push_back(std::move(par));
}

}  // namespace qlx

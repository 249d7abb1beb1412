// The stories of Word binary documents after the main text: footnotes, endnotes and the
// header/footer texts, with the events that tie them to the text (note references, note and
// header containers) and the fields that the field characters 19, 20 and 21 delimit. A Word
// file keeps every story in one run of characters; each is read into the model story it
// belongs to, its texts wrapped in the range objects that the rest of the program uses.
#include "engine/model/fields/Field.h"
#include "engine/model/fields/FieldCodes.h"
#include "engine/model/fonts/FontRegistry.h"
#include "engine/model/sections/Section.h"
#include "engine/model/paragraphs/TaggedText.h"
#include "engine/readers/loader/ReaderSupport.h"
#include "engine/readers/wordbinary/WordBinaryReaderState.h"

#include <algorithm>

namespace qlx {

namespace {

constexpr size_t kHeaderSeparatorEntries = 6;  // the note separators before the sections' texts
constexpr uint32_t kTwoCharacterSeparator = 2;  // a separator text of its mark alone: none of its own
constexpr uint8_t kFieldBeginMark = 19;
constexpr uint16_t kSprmSGprfIhdt6 = 153;  // a Word 6/95 section's header and footer kinds
constexpr uint8_t kNoFieldType = kFieldTypeFromWord;

// The CPs of a position table of `count` entries, read from the start of `plc`.
std::vector<uint32_t> WordPlcCps(const TByteView& plc, uint64_t count) {
  std::vector<uint32_t> cps;
  cps.reserve(count);
  for (uint64_t i = 0; i < count; ++i) cps.push_back(plc.U32(i * 4));
  return cps;
}

bool HasCpAt(const std::vector<uint32_t>& cps, uint32_t base, uint32_t cp) {
  return cp >= base && std::find(cps.begin(), cps.end(), cp - base) != cps.end();
}

// Whether the begin tag of `handle` stands in the paragraph with no character after it.
bool WordRangeBeganAtParEnd(const TPar& par, TObjHandle handle) {
  bool began = false;
  ForEachTextItem(
      par.Text.Data(), par.Text.Size(),
      [&](size_t, size_t, int32_t) {
        began = false;
        return true;
      },
      [&](size_t, const TTag& tag, int32_t) {
        if (tag.Kind == static_cast<uint8_t>(TTagKind::RangeBegin) && tag.Value == handle) began = true;
        return true;
      });
  return began;
}

// Removes the begin tag of `handle` from the paragraph.
void RemoveRangeBegin(TPar& par, TObjHandle handle) {
  size_t found = std::string::npos;
  ForEachTextItem(
      par.Text.Data(), par.Text.Size(), [](size_t, size_t, int32_t) { return true; },
      [&](size_t offset, const TTag& tag, int32_t) {
        if (tag.Kind == static_cast<uint8_t>(TTagKind::RangeBegin) && tag.Value == handle) found = offset;
        return found == std::string::npos;
      });
  if (found == std::string::npos) return;
  par.Text.Delete(found, kTagSize);
  par.TextChanged();
}

}  // namespace

uint32_t TWordReader::StoryBase(TWordStory story) const {
  uint64_t base = 0;
  for (int k = 0; k < story; ++k) base += FibData.StoryLength[static_cast<size_t>(k)];
  // Story lengths whose sum leaves the CP range are a damaged file.
  if (base > 0x7FFFFFFF) throw TWordFileFault{};
  return static_cast<uint32_t>(base);
}

// The note references of the main text and the boundaries of the note texts. A note text
// table of n notes holds n + 2 CPs; the reference table one CP and one 2-byte FRD per note.
void TWordReader::ReadNoteTables() {
  auto read = [&](const TFcLcb& refs, const TFcLcb& texts, TNoteTable& table) {
    if (texts.Lcb < 8 || refs.Lcb < 4) return;
    const TByteView textPlc(Table.Slice(texts.Fc, texts.Lcb));
    const TByteView refPlc(Table.Slice(refs.Fc, refs.Lcb));
    const uint64_t notes = std::min<uint64_t>(texts.Lcb / 4 - 2, (refs.Lcb - 4) / 6);
    table.RefCps = WordPlcCps(refPlc, notes);
    for (uint64_t i = 0; i < notes; ++i) table.RefAuto.push_back(refPlc.U16((notes + 1) * 4 + i * 2) != 0);
    table.TextCps = WordPlcCps(textPlc, notes + 1);
  };
  read(FibData.PlcffndRef, FibData.PlcffndTxt, Footnotes);
  read(FibData.PlcfendRef, FibData.PlcfendTxt, Endnotes);
}

// The header table after its note separators: entry k is the text of slot k mod 6 of
// section k / 6. A separator of its mark alone means the document has none of its own.
void TWordReader::ReadHeaderTable() {
  if (FibData.StoryLength[kStoryHeaders] == 0 || FibData.PlcfHdd.Lcb < 8) return;
  const TByteView plc(Table.Slice(FibData.PlcfHdd.Fc, FibData.PlcfHdd.Lcb));
  std::vector<uint32_t> cps = WordPlcCps(plc, FibData.PlcfHdd.Lcb / 4);
  if (!W97) ExpandWord6HeaderTable(cps);
  if (cps.size() < kHeaderSeparatorEntries + 1) return;
  if (cps[1] - cps[0] == kTwoCharacterSeparator) Doc.NoteSeparator &= static_cast<uint8_t>(~1u);
  if (cps[4] - cps[3] == kTwoCharacterSeparator) Doc.NoteSeparator &= static_cast<uint8_t>(~2u);
  HeaderCps.assign(cps.begin() + kHeaderSeparatorEntries, cps.end());
}

// Word 6/95 lists only the header and footer texts that exist: the separators the document
// flags, then per section the kinds its properties name. Each missing text becomes an empty
// entry, so that the table has six entries for the separators and six per section.
void TWordReader::ExpandWord6HeaderTable(std::vector<uint32_t>& cps) const {
  if (cps.empty()) return;
  std::vector<uint8_t> groups;
  groups.push_back(FibData.Dop.Lcb >= 2 ? static_cast<uint8_t>(Table.U8(uint64_t{FibData.Dop.Fc} + 1) & 0xE0) : 0);
  for (uint64_t sed = 0; sed < SectionCps.size(); ++sed) groups.push_back(Word6HeaderKinds(sed));
  size_t at = 0;
  for (const uint8_t kinds : groups)
    for (size_t kind = 0; kind < kHeaderSeparatorEntries; ++kind, ++at) {
      if ((kinds & (1u << kind)) != 0) continue;
      const uint32_t cp = cps[std::min(at, cps.size() - 1)];
      cps.insert(cps.begin() + static_cast<std::ptrdiff_t>(std::min(at, cps.size())), cp);
    }
}

// The header and footer kinds a Word 6/95 section names (bit i for slot i), 0 without any.
uint8_t TWordReader::Word6HeaderKinds(uint64_t sed) const {
  const TByteView plc(Table.Slice(FibData.PlcfSed.Fc, FibData.PlcfSed.Lcb));
  const uint32_t fcSepx = plc.U32((SectionCps.size() + 1) * 4 + sed * 12 + 2);
  if (fcSepx == 0xFFFFFFFF) return 0;
  uint8_t kinds = 0;
  ForEachSprm(Word.Slice(uint64_t{fcSepx} + 2, Word.U16(fcSepx)), false, [&](const TSprm& sprm) {
    if (sprm.Code == kSprmSGprfIhdt6) kinds = static_cast<uint8_t>(OperandUnsigned(sprm.Operand));
  });
  return kinds;
}

// Field ends that follow the text's last paragraph mark are closed by one more mark, which
// holds no paragraph of the document: the paragraph it ends is taken out again.
void TWordReader::DropClosingMarkAfterFieldEnds() {
  const int32_t current = CurPar->GetIndex();
  if (CurPar->Length != 0 || current < Doc.GetStoryStart(TStory::Main) + 2) return;
  TPar& closing = Doc.Paragraph(current - 1);
  if (closing.Length != 1 || closing.GetLastChar() != SpecialChar::ParagraphMark || WordParHoldsRangeTag(closing)) return;
  const TPar& last = Doc.Paragraph(current - 2);
  bool afterMark = false;
  bool onlyFieldEnds = false;
  ForEachTextItem(
      last.Text.Data(), last.Text.Size(),
      [&](size_t, size_t, int32_t) {
        afterMark = onlyFieldEnds = false;
        return true;
      },
      [&](size_t, const TTag& tag, int32_t) {
        if (tag.Kind == static_cast<uint8_t>(TTagKind::Special)) {
          afterMark = tag.Value == SpecialChar::ParagraphMark;
          onlyFieldEnds = false;
        } else if (afterMark && tag.Kind == static_cast<uint8_t>(TTagKind::RangeEnd)) {
          const TField* field = Doc.RangeObjectOf(tag.Value);
          onlyFieldEnds = field != nullptr && field->Kind == TRangeKind::Field;
          afterMark = onlyFieldEnds;
        } else if (!IsPropertyTag(tag.Kind)) {
          afterMark = onlyFieldEnds = false;
        }
        return true;
      });
  if (!onlyFieldEnds) return;
  Doc.RemoveParagraph(current - 1);
  CurPar = &Doc.Paragraph(current - 1);
  C.CurPar = CurPar;
}

void TWordReader::ReadFieldTable(const TFcLcb& where) {
  FieldTypes.clear();
  // Without its table a field's marks still bound its code and result.
  ReadWordTableOrPassOver([&] { ReadFieldTypes(where); }, [&] { FieldTypes.clear(); });
}

void TWordReader::ReadFieldTypes(const TFcLcb& where) {
  if (where.Lcb < 4) return;
  const TByteView plc(Table.Slice(where.Fc, where.Lcb));
  const uint64_t count = (plc.Size() - 4) / 6;
  const uint64_t fldAt = (count + 1) * 4;
  for (uint64_t i = 0; i < count; ++i)
    if ((plc.U8(fldAt + i * 2) & 0x1F) == kFieldBeginMark) FieldTypes.emplace_back(plc.U32(i * 4), plc.U8(fldAt + i * 2 + 1));
  std::stable_sort(FieldTypes.begin(), FieldTypes.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
}

void TWordReader::ReadStories(const std::vector<TWordPiece>& pieces) {
  // Text boxes come first, so that their paragraphs are ready when their anchors are met.
  for (const TWordStory story : {kStoryTextBoxes, kStoryHeaderTextBoxes, kStoryMain, kStoryFootnotes, kStoryEndnotes,
                                 kStoryHeaders}) {
    if (story != kStoryMain && FibData.StoryLength[story] == 0) continue;
    if (IsTextBoxStory(story) && !W97) continue;  // older files anchor no drawn objects
    // A story whose text or tables break off keeps what was read before the break, as far
    // as the file holds; the document is refused only when its main text gave nothing.
    BeginStory(story);
    try {
      for (const TWordPiece& piece : pieces) ReadPiece(piece);
    } catch (const TWordFileFault&) {
      if (story == kStoryMain && Doc.GetStoryStart(TStory::Main) == Doc.GetStoryEnd(TStory::Main) &&
          Doc.Paragraph(Doc.GetStoryStart(TStory::Main)).Length == 0)
        throw;
    }
    EndStory();
  }
}

void TWordReader::BeginStory(TWordStory story) {
  StoryRead = story;
  StoryStart = StoryBase(story);
  const uint32_t length = FibData.StoryLength[story];
  // The closing paragraph mark of the note and header stories belongs to no text.
  StoryEnd = StoryStart + (story == kStoryMain ? length : length - 1);
  if (story == kStoryHeaders) StoryStart += HeaderCps.empty() ? length : std::min(HeaderCps[0], length);
  if (StoryStart > StoryEnd) StoryStart = StoryEnd;
  switch (story) {
    case kStoryFootnotes:
      TargetStory = TStory::Footnotes;
      ReadFieldTable(FibData.PlcfFldFtn);
      break;
    case kStoryEndnotes:
      TargetStory = TStory::Endnotes;
      ReadFieldTable(FibData.PlcfFldEdn);
      break;
    case kStoryHeaders:
      TargetStory = TStory::HeadersFooters;
      ReadFieldTable(FibData.PlcfFldHdr);
      break;
    case kStoryTextBoxes:
    case kStoryHeaderTextBoxes:
      TargetStory = TStory::Main;
      ReadFieldTable(story == kStoryTextBoxes ? FibData.PlcfFldTxbx : FibData.PlcfFldHdrTxbx);
      break;
    default:
      TargetStory = TStory::Main;
      ReadFieldTable(FibData.PlcfFldMom);
      break;
  }
  FieldStack.clear();
  SkipPlainFieldCode = false;
  LastEventCp = kNoEventCp;
  if (IsTextBoxStory(story)) {
    BeginTextBoxStory();
  } else if (story != kStoryMain) {
    // A story of its own starts from the defaults, not from where the last one stopped.
    Par = {};
    StartParagraph();
    CurPar->Format = DefaultParFormat();
  }
}

void TWordReader::EndStory() {
  CloseStoryFields();
  if (IsTextBoxStory(StoryRead)) {
    EndTextBoxStory();
    return;
  }
  if (PendingNoteEnd != kNoObject) {
    CurPar->AppendTag(TTagKind::RangeEnd, PendingNoteEnd);
    PendingNoteEnd = kNoObject;
  }
  if (StoryRead == kStoryMain) {
    if (!SectionCps.empty() && CurrentSection != nullptr) FillSection(*CurrentSection, SectionCps.size() - 1);
    DropClosingMarkAfterFieldEnds();
    CloseOpenBookmarks();
    return;
  }
  if (StoryRead == kStoryHeaders) CloseHeaderContainer();
  TPar* last = CurPar;
  if (OpenNoteContainer != kNoObject) {
    // A note text that runs to the story's end ends there.
    TPar* target = ParagraphBeforeCurrent();
    if (target->GetLastChar() != SpecialChar::ParagraphMark) target->AppendTag(TTagKind::Special, SpecialChar::ParagraphMark);
    target->AppendTag(TTagKind::RangeEnd, OpenNoteContainer);
    OpenNoteContainer = kNoObject;
  }
  // The paragraph the last mark opened holds nothing.
  const int32_t index = last->GetIndex();
  if (last->Length == 0 && index > Doc.GetStoryStart(TargetStory) && !WordParHoldsRangeTag(*last)) {
    Doc.RemoveParagraph(index);
    CurPar = &Doc.Paragraph(index - 1);
  } else if (last->GetLastChar() != SpecialChar::ParagraphMark) {
    last->AppendTag(TTagKind::Special, SpecialChar::ParagraphMark);
  }
}

TPar* TWordReader::ParagraphBeforeCurrent() {
  const int32_t index = CurPar->GetIndex();
  if (CurPar->Length == 0 && index > Doc.GetStoryStart(TargetStory)) return &Doc.Paragraph(index - 1);
  return CurPar;
}

void TWordReader::HandleEventsAt(uint32_t cp) {
  if (PendingNoteEnd != kNoObject && cp == PendingNoteEndCp) {
    CurPar->AppendTag(TTagKind::RangeEnd, PendingNoteEnd);
    PendingNoteEnd = kNoObject;
  }
  // The end of one piece and the start of the next are the same position.
  if (cp == LastEventCp) return;
  LastEventCp = cp;
  if (IsTextBoxStory(StoryRead)) {
    HandleTextBoxEnd(cp);
    return;
  }
  if (StoryRead != kStoryHeaders) HandleBookmarksAt(cp);
  if (StoryRead == kStoryMain) {
    for (const bool endnote : {false, true}) {
      const TNoteTable& table = endnote ? Endnotes : Footnotes;
      const auto it = std::lower_bound(table.RefCps.begin(), table.RefCps.end(), cp);
      // Reference tables are sorted by position; an unsorted one is searched in full.
      if (it != table.RefCps.end() && *it == cp) HandleNoteReference(endnote, static_cast<size_t>(it - table.RefCps.begin()));
      else if (!std::is_sorted(table.RefCps.begin(), table.RefCps.end())) {
        const auto found = std::find(table.RefCps.begin(), table.RefCps.end(), cp);
        if (found != table.RefCps.end()) HandleNoteReference(endnote, static_cast<size_t>(found - table.RefCps.begin()));
      }
    }
    return;
  }
  if (StoryRead == kStoryFootnotes || StoryRead == kStoryEndnotes) {
    const bool endnote = StoryRead == kStoryEndnotes;
    const TNoteTable& table = endnote ? Endnotes : Footnotes;
    const uint32_t base = StoryBase(StoryRead);
    for (size_t j = 0; j < table.TextCps.size(); ++j)
      if (cp >= base && table.TextCps[j] == cp - base) HandleNoteText(endnote, j);
    return;
  }
  if (StoryRead == kStoryHeaders && HasCpAt(HeaderCps, StoryBase(kStoryHeaders), cp)) {
    // Empty texts share their position with the next: the last entry there is the one that
    // begins.
    const uint32_t relative = cp - StoryBase(kStoryHeaders);
    size_t entry = 0;
    for (size_t k = 0; k + 1 < HeaderCps.size(); ++k)
      if (HeaderCps[k] == relative) entry = k + 1;
    // Texts at the story's end are empty: nothing follows them to hold.
    if (entry != 0 && cp < StoryEnd) HandleHeaderText(entry - 1);
  }
}

void TWordReader::HandleNoteReference(bool endnote, size_t index) {
  TNoteTable& table = endnote ? Endnotes : Footnotes;
  if (table.Refs.size() <= index) table.Refs.resize(index + 1, kNoObject);
  if (Run.Deleted || table.Refs[index] != kNoObject) return;
  auto mark = NewField(TRangeKind::NoteReference);
  if (table.RefAuto[index]) mark->Flags |= FieldFlag::AutoNumbered;
  const TObjHandle handle = Doc.AddRangeObject(std::move(mark));
  table.Refs[index] = handle;
  CurPar->AppendTag(TTagKind::RangeBegin, handle);
  // The mark is the one character at the reference.
  PendingNoteEnd = handle;
  PendingNoteEndCp = table.RefCps[index] + 1;
}

void TWordReader::HandleNoteText(bool endnote, size_t entry) {
  TNoteTable& table = endnote ? Endnotes : Footnotes;
  if (OpenNoteContainer != kNoObject) {
    ParagraphBeforeCurrent()->AppendTag(TTagKind::RangeEnd, OpenNoteContainer);
    OpenNoteContainer = kNoObject;
  }
  if (entry + 1 >= table.TextCps.size()) return;  // the end of the last note text
  // A note text whose reference was never met (deleted, or outside the text) has nothing to
  // belong to.
  TField* mark = entry < table.Refs.size() ? Doc.RangeObjectOf(table.Refs[entry]) : nullptr;
  if (mark == nullptr) throw TWordFileFault{};
  auto container = NewField(TRangeKind::NoteContainer);
  container->NoteKind = endnote ? kEndnote : kFootnote;
  LinkNoteObjects(*container, *mark);
  OpenNoteContainer = Doc.AddRangeObject(std::move(container));
  CurPar->AppendTag(TTagKind::RangeBegin, OpenNoteContainer);
}

void TWordReader::CloseHeaderContainer() {
  if (OpenHeader == kNoObject) return;
  // Every header text ends with a paragraph mark of its own after its last paragraph.
  const int32_t current = CurPar->GetIndex();
  if (current - OpenHeaderPar + 1 > 2 && CurPar->Length == 0) {
    TPar& extra = Doc.Paragraph(current - 1);
    if (extra.Length == 1 && extra.GetLastChar() == SpecialChar::ParagraphMark && !WordParHoldsRangeTag(extra))
      Doc.RemoveParagraph(current - 1);
    CurPar = &Doc.Paragraph(CurPar->GetIndex());
  }
  ParagraphBeforeCurrent()->AppendTag(TTagKind::RangeEnd, OpenHeader);
  OpenHeader = kNoObject;
}

void TWordReader::HandleHeaderText(size_t entry) {
  CloseHeaderContainer();
  const std::vector<TSection*>& sections = Doc.SectionsInOrder();
  const size_t section = entry / kHeaderFooterSlotCount;
  if (section >= sections.size()) return;
  OpenHeader = Doc.AddRangeObject(NewField(TRangeKind::HeaderFooter));
  OpenHeaderPar = CurPar->GetIndex();
  sections[section]->HeaderFooter[entry % kHeaderFooterSlotCount] = OpenHeader;
  CurPar->AppendTag(TTagKind::RangeBegin, OpenHeader);
}

// --- fields ---

bool TWordReader::EnclosingFieldInInstruction() const {
  for (size_t i = 0; i + 1 < FieldStack.size(); ++i)
    if (FieldStack[i].InInstruction) return true;
  return false;
}

void TWordReader::FieldBegin(uint32_t cp) {
  if (InFieldInstruction()) FieldStack.back().Instruction.push_back(u' ');
  TFieldFrame frame;
  frame.BeginCp = cp - StoryBase(StoryRead);
  FieldStack.push_back(std::move(frame));
}

TObjHandle TWordReader::CreateField(const String& instruction, uint8_t type) {
  const auto prepared = PrepareField(instruction, type, StoryRead == kStoryHeaders);
  if (!prepared) return kNoObject;
  auto field = NewFieldOfType(prepared->Type);
  field->Code = prepared->Instruction;
  const TObjHandle handle = Doc.AddRangeObject(std::move(field));
  CurPar->AppendTag(TTagKind::RangeBegin, handle);
  C.OpenFields.push_back(handle);
  return handle;
}

void TWordReader::FieldSeparator() {
  if (FieldStack.empty()) return;
  TFieldFrame& frame = FieldStack.back();
  frame.InInstruction = false;
  if (frame.Separated || EnclosingFieldInInstruction()) return;
  frame.Separated = true;
  // The type the file gives the field: its begin mark's entry, the last one at that place.
  uint8_t type = kNoFieldType;
  for (const auto& [at, flt] : FieldTypes)
    if (at == frame.BeginCp) type = flt;
  frame.Handle = CreateField(frame.Instruction, type);
}

void TWordReader::FieldEnd() {
  if (FieldStack.empty()) return;
  TFieldFrame frame = std::move(FieldStack.back());
  FieldStack.pop_back();
  if (EnclosingFieldInInstruction()) return;
  if (!frame.Separated) {
    uint8_t type = kNoFieldType;
    for (const auto& [at, flt] : FieldTypes)
      if (at == frame.BeginCp) type = flt;
    const bool symbol = type == static_cast<uint8_t>(TFieldType::Symbol) && FieldStack.empty();
    frame.Handle = CreateField(frame.Instruction, symbol ? type : kNoFieldType);
    if (symbol && frame.Handle != kNoObject) AppendSymbolFieldResult(frame.Handle);
  }
  if (frame.Handle == kNoObject) return;
  const TField* field = Doc.RangeObjectOf(frame.Handle);
  const bool indexEntry = field != nullptr && field->FieldType() == TFieldType::IndexEntry;
  const auto open = std::find(C.OpenFields.rbegin(), C.OpenFields.rend(), frame.Handle);
  if (open != C.OpenFields.rend()) C.OpenFields.erase(std::next(open).base());
  if (!indexEntry && WordRangeBeganAtParEnd(*CurPar, frame.Handle)) {
    const TFieldType type = field != nullptr ? field->FieldType() : TFieldType::Private;
    if (type == TFieldType::Hyperlink || type == TFieldType::Private) {
      // A link or a private field around nothing leaves no trace, as in the other formats.
      RemoveRangeBegin(*CurPar, frame.Handle);
      Doc.DeleteRangeObject(frame.Handle);
      return;
    }
    // A phonetic guide has no result: its base text is what the page shows. Any other field
    // without a result shows a space, so its range is not empty.
    const String base = field != nullptr ? PhoneticGuideBaseText(field->Code) : String();
    CurPar->AppendText(base.empty() ? String(u" ") : base);
  }
  TPar* target = CurPar;
  if (CurPar->Length == 0 && !indexEntry && Doc.ParagraphCount() > 1) target = ParagraphBeforeCurrent();
  target->AppendTag(TTagKind::RangeEnd, frame.Handle);
}

void TWordReader::CloseStoryFields() {
  // Fields the story leaves open end with it.
  while (!FieldStack.empty()) {
    FieldStack.back().InInstruction = false;
    for (TFieldFrame& frame : FieldStack) frame.InInstruction = false;
    FieldEnd();
  }
}

// The character of a symbol field in the font its instruction names, then the run's font again.
void TWordReader::AppendSymbolFieldResult(TObjHandle handle) {
  const TField* field = Doc.RangeObjectOf(handle);
  TFontManager* fonts = GetFontManager();
  if (field == nullptr) return;
  String face;
  const int32_t code = ParseSymbolFieldCode(field->Code, face, [](StringView) { return true; });
  const int32_t current = Run.Format[TCharProp::Font];
  const int32_t font = fonts != nullptr && !face.empty() ? fonts->FindOrAddFont(face, 1) : current;
  if (font != current) CurPar->AppendTag(static_cast<uint8_t>(TCharProp::Font), font);
  CurPar->AppendText(String(1, static_cast<char16_t>(code < 32 || code > 0xFFFF ? 32 : code)));
  if (font != current) CurPar->AppendTag(static_cast<uint8_t>(TCharProp::Font), current);
}

void TWordReader::AppendSymbolField(uint32_t character) {
  String face;
  const int32_t index = static_cast<int32_t>(static_cast<uint32_t>(Run.Symbol) & 0xFFFF);
  int32_t fontHandle = Run.Format[TCharProp::Font];
  if (Run.Symbol != 0 && index >= 0 && static_cast<size_t>(index) < Fonts.size()) fontHandle = Fonts[static_cast<size_t>(index)].Handle;
  if (const TFontManager* fonts = GetFontManager())
    if (const TRegFont* font = fonts->Font(fontHandle)) face = font->Name;
  auto field = NewFieldOfType(TFieldType::Symbol);
  field->Code = BuildSymbolFieldCode(static_cast<int32_t>(character), face);
  const TObjHandle handle = Doc.AddRangeObject(std::move(field));
  CurPar->AppendTag(TTagKind::RangeBegin, handle);
  CurPar->AppendText(String(1, static_cast<char16_t>(character)));
  CurPar->AppendTag(TTagKind::RangeEnd, handle);
}

bool WordParHoldsRangeTag(const TPar& par) {
  bool found = false;
  ForEachTextItem(
      par.Text.Data(), par.Text.Size(), [](size_t, size_t, int32_t) { return true; },
      [&](size_t, const TTag& tag, int32_t) {
        found = tag.Kind == static_cast<uint8_t>(TTagKind::RangeBegin) || tag.Kind == static_cast<uint8_t>(TTagKind::RangeEnd);
        return !found;
      });
  return found;
}

}  // namespace qlx

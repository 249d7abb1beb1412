/*
 * Inserts footnotes and endnotes and converts one kind into the other. A note has two halves, a
 * reference in the main text and a paragraph in the footnote or endnote story, held together by a
 * pair of linked range objects. Insertion writes the text of each half first and lays the objects
 * over it afterwards; conversion restyles the note's paragraphs, moves them to the other story and
 * then converts the notes in one step. Both finish with ReorderNotes and read positions again from
 * the objects, since paragraphs may have moved.
 */
#include "engine/operations/objects/NoteOperations.h"

#include "engine/model/document/Doc.h"
#include "engine/model/fields/Field.h"
#include "engine/model/fields/FieldCodes.h"
#include "engine/model/fonts/FontRegistry.h"
#include "engine/model/formats/StyleManager.h"
#include "engine/model/paragraphs/TaggedText.h"
#include "engine/operations/text/DocumentTransfer.h"
#include "engine/operations/undo/EditFixups.h"
#include "engine/operations/formatting/FormattingOperations.h"
#include "engine/operations/undo/Operation.h"
#include "engine/operations/objects/RangeObjects.h"
#include "engine/operations/formatting/StyleOperations.h"
#include "engine/operations/undo/SubOperation.h"
#include "engine/operations/text/TextEditing.h"
#include "engine/operations/undo/TextSubOperations.h"

#include <algorithm>

namespace qlx {

namespace {

constexpr uint8_t kStoryFootnotes = 1;

TStory NoteStory(uint8_t noteKind) { return noteKind == kFootnote ? TStory::Footnotes : TStory::Endnotes; }
int32_t NoteTextStyleId(uint8_t noteKind) { return noteKind == kFootnote ? kFootnoteTextStyleId : kEndnoteTextStyleId; }
const TCharFormat& ReferenceFormat(const TDoc& doc, uint8_t noteKind) {
  return noteKind == kFootnote ? doc.FootnoteReferenceFormat : doc.EndnoteReferenceFormat;
}

// The mark of the note: the custom mark or the automatic number. A custom mark in a symbol
// font shows in that font; the caller wraps it in a SYMBOL field.
int32_t MarkFont(const TInsertNoteArgs& options) {
  // Gives a font only when there is a custom mark, a font name and a font manager. AppendNoteMark
  // and WrapMarkInSymbolField both ask here, so the font tags and the SYMBOL field go by the same
  // test.
  TFontManager* fonts = GetFontManager();
  return options.CustomMark.empty() || options.MarkFont.empty() || !fonts ? kNoFont : fonts->FindFont(options.MarkFont);
}

void AppendNoteMark(TMemory& text, const TInsertNoteArgs& options, const TCharFormat& after) {
  if (options.CustomMark.empty()) {
    AppendFormatTag(text, TTagKind::Special, SpecialChar::AutoNoteNumber);
    return;
  }
  const int32_t font = MarkFont(options);
  if (font != kNoFont) AppendFormatTag(text, static_cast<uint8_t>(TCharProp::Font), font);
  AppendTextUnits(text, options.CustomMark);
  // Switches back to the font of the surrounding format, so that the mark's font does not run on
  // into the text behind it.
  if (font != kNoFont) AppendFormatTag(text, static_cast<uint8_t>(TCharProp::Font), after[TCharProp::Font]);
}

// A custom mark in a symbol font becomes a SYMBOL field over it.
void WrapMarkInSymbolField(TDoc& doc, const TInsertNoteArgs& options, const TDocPos& start, const TDocPos& end) {
  if (MarkFont(options) == kNoFont) return;
  auto symbol = NewFieldOfType(TFieldType::Symbol);
  // MarkFont finds no font for an empty mark, so the first character exists here.
  symbol->Code = BuildSymbolFieldCode(options.CustomMark[0], options.MarkFont);
  InsertRangeObject(doc, doc.AddRangeObject(std::move(symbol)), start, end);
}

int32_t MarkLength(const TInsertNoteArgs& options) {
  // An automatic number takes one position in the text, as a single special character; a custom
  // mark "**" takes two.
  return std::max<int32_t>(1, static_cast<int32_t>(options.CustomMark.size()));
}

}  // namespace

// Returns the style's index in the document, importing it from the style manager's default styles
// when the document lacks it. The result is -1 when there is no manager, the defaults lack the
// style or the import fails, and callers must allow for that.
int32_t EnsureBuiltInStyle(TDoc& doc, int32_t styleId) {
  const int32_t own = doc.Styles.IndexOfStyleId(styleId);
  if (own >= 0) return own;
  const TStyleManager* manager = GetStyleManager();
  if (!manager) return -1;
  const int32_t source = manager->DefaultStyles().IndexOfStyleId(styleId);
  if (source < 0) return -1;
  auto info = std::make_unique<TFormatStyleListInfo>(&doc);
  TImportStylesInfo import;
  import.Source = &manager->DefaultStyles();
  import.Queue.push_back(source);
  if (!info->Styles.ImportStyles(import, nullptr, false)) return -1;
  FormatDocumentStyles(doc, TFormatTarget{}, std::move(info));
  // Looked up again because the index in the default styles says nothing about the place the style
  // got in the document.
  return doc.Styles.IndexOfStyleId(styleId);
}

void InsertNote(TDoc& doc, const TInsertNoteArgs& options) {
  const uint8_t noteKind = options.Story == kStoryFootnotes ? kFootnote : kEndnote;
  TDocPos at = doc.Caret;
  if (doc.Selection().GetCount() > 0) {
    TCompoundFragment selection(doc.Selection());
    selection.Normalize();
    // Just the first range of the sorted selection is replaced by the note; text in further ranges
    // stays.
    if (selection.GetCount() > 0 && !IsRangeEmpty(selection.GetRange(0))) {
      const TDocRange first = selection.GetRange(0);
      at = first.Start;
      DeleteText(doc, nullptr, first.Start, first.End, 0);
    }
    doc.Selection().Clear();
  }
  if (at.Par < 0 || at.Par >= doc.ParagraphCount()) return;
  const TStory story = doc.GetStoryOfParagraph(at.Par);
  // Notes have no notes of their own, nor do headers and footers.
  if (story != TStory::Main) return;
  // Taken before anything is inserted, because it serves both as the base of the reference and as
  // the format to return to after it.
  const TCharFormat here = doc.Paragraph(at.Par).CharFormatAt(at.Offset);

  auto markObject = NewField(TRangeKind::NoteReference);
  if (options.CustomMark.empty()) markObject->Flags |= FieldFlag::AutoNumbered;
  auto containerObject = NewField(TRangeKind::NoteContainer);
  containerObject->NoteKind = noteKind;
  // The two objects are linked while both pointers are still held here; the moves below empty
  // them.
  LinkNoteObjects(*containerObject, *markObject);
  const TObjHandle mark = doc.AddRangeObject(std::move(markObject));
  const TObjHandle container = doc.AddRangeObject(std::move(containerObject));

  // The reference, in the text's format with the class's reference format over the mark;
  // the marks of the objects go in once the text stands.
  TMemory reference;
  AppendCharFormatTags(reference, here, nullptr);
  AppendCharFormatTags(reference, ReferenceFormat(doc, noteKind), nullptr);
  AppendNoteMark(reference, options, here);
  AppendCharFormatTags(reference, here, nullptr);
  // The reference goes in before its note paragraph exists, so reordering is held off until
  // ReorderNotes is called with both halves in place.
  doc.PushModeFlagOn(kNoNoteReorderingFlag);
  const TDocPos referenceEnd = InsertTextAt(doc, reference, at, InsertFlag::FormatRestored, story, 0);
  WrapMarkInSymbolField(doc, options, at, referenceEnd);
  InsertRangeObject(doc, mark, at, referenceEnd);
  doc.PopModeFlag();

  // The note: its number mark and a space, in the note text style.
  const int32_t style = EnsureBuiltInStyle(doc, NoteTextStyleId(noteKind));
  TCharFormat styleChars = DefaultCharFormat();
  TParFormat styleFormat = DefaultParFormat();
  if (const TStyle* s = doc.Styles.At(style)) ResolveStyleFormats(*s, &styleChars, &styleFormat, 0);
  // Without the style the paragraph keeps the default formats, and -1 must not be written as a
  // style index.
  if (style >= 0) SetParFormatField(styleFormat, TParProp::Style, style);
  SetParFormatField(styleFormat, TParProp::TableLevel, 0);
  TMemory note;
  AppendCharFormatTags(note, styleChars, nullptr);
  AppendCharFormatTags(note, ReferenceFormat(doc, noteKind), nullptr);
  AppendNoteMark(note, options, styleChars);
  AppendCharFormatTags(note, styleChars, nullptr);
  AppendTextUnits(note, u" ");
  AppendFormatTag(note, TTagKind::Special, SpecialChar::ParagraphMark);
  AppendParagraphBreak(note, styleFormat);
  const TStory noteStory = NoteStory(noteKind);
  // Has to be worked out before the append, which moves the story's end. If the story ends at
  // paragraph 12, the note becomes paragraph 13.
  const int32_t notePar = doc.GetStoryEnd(noteStory) + 1;
  AppendParagraphsToStory(doc, noteStory, note, 1);
  const int32_t markLength = MarkLength(options);
  // The note's own copy of the mark starts the paragraph, so its extent follows from its length
  // alone.
  WrapMarkInSymbolField(doc, options, TDocPos{notePar, 0}, TDocPos{notePar, markLength});
  InsertRangeObject(doc, doc.AddRangeObject(NewField(TRangeKind::NoteOwnMark)), TDocPos{notePar, 0},
                    TDocPos{notePar, markLength});
  // The container covers the whole paragraph with its mark. For an automatic number that is 0 to
  // 3: number, space and paragraph mark.
  InsertRangeObject(doc, container, TDocPos{notePar, 0}, TDocPos{notePar, doc.Paragraph(notePar).Length});
  ReorderNotes(doc);

  // Reordering may have moved the note, so its place is read from the container and not from
  // notePar.
  const TDocRange noteRange = FieldRange(doc, container);
  // Behind the mark and the space, where the note's text begins: offset 2 for an automatic number,
  // 3 for "**".
  doc.Caret = TDocPos{noteRange.Start.Par, MarkLength(options) + 1};
  doc.Selection().Clear();
}

void ConvertNotes(TDoc& doc, const std::vector<TObjHandle>& containers) {
  std::vector<TObjHandle> converted;
  UpdateRangeObjects(doc);
  // Each note goes to the start of the other story, so moving the last one first keeps their
  // order: C, then B before it, then A gives A, B, C.
  for (auto it = containers.rbegin(); it != containers.rend(); ++it) {
    const TField* container = doc.RangeObjectOf(*it);
    if (!container || container->Kind != TRangeKind::NoteContainer) continue;
    const uint8_t from = container->NoteKind;
    const uint8_t to = from == kFootnote ? kEndnote : kFootnote;
    const TDocRange r = FieldRange(doc, *it);
    // A container that does not stand in the story its kind calls for is passed over.
    if (doc.GetStoryOfParagraph(r.Start.Par) != NoteStory(from)) continue;
    const int32_t style = EnsureBuiltInStyle(doc, NoteTextStyleId(to));
    if (style >= 0) ApplyStyle(doc, TFormatTarget::OfRange(r.Start.Par, 0, r.End.Par, 0), style, false);
    // Read again after the style change, so that the move works with the present paragraphs.
    const TDocRange moved = FieldRange(doc, *it);
    auto move = std::make_unique<TMoveParsOperation>(doc);
    move->Start = moved.Start.Par;
    // Both ends are included: paragraphs 7 to 9 make a length of 3.
    move->Length = moved.End.Par - moved.Start.Par + 1;
    move->Dest = doc.GetStoryStart(NoteStory(to));
    move->StoryChange = true;
    move->FromStory = static_cast<uint8_t>(NoteStory(from));
    move->ToStory = static_cast<uint8_t>(NoteStory(to));
    Execute(std::move(move));
    converted.push_back(*it);
  }
  // When each handle was passed over, the caret and selection stay as they were.
  if (converted.empty()) return;
  auto convert = std::make_unique<TConvertNotesOperation>(doc);
  // The handles still name the notes after the moves, so all of them can be converted in a single
  // step.
  convert->Notes = converted;
  Execute(std::move(convert));
  ReorderNotes(doc);
  const TDocRange first = FieldRange(doc, containers.front());
  doc.Caret = first.Start;
  doc.Selection().Clear();
}

void RegisterNoteOperations() {
  RegisterOperation<TInsertNoteArgs>(OpCode::InsertNote, InsertNote);
  RegisterOperation<TConvertNotesArgs>(OpCode::ConvertNotes, [](TDoc& doc, const TConvertNotesArgs& a) {
    ConvertNotes(doc, a.Containers);
  });
}

}  // namespace qlx

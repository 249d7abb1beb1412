/*
 * Gives note reference marks their numbers and carries them over to the marks inside the notes.
 * NumberNotes walks the tags of one paragraph and moves two counters that the caller owns, so
 * numbering runs on from paragraph to paragraph. SyncNoteMarks then copies the finished mark text
 * into the note's paragraphs, and therefore has to run after the references are numbered.
 * NumberDocumentNotes does both passes for a whole document, and AutoNoteMarkText only reads what
 * they stored.
 */
#include "engine/model/fields/NoteNumbering.h"

#include "engine/model/document/Doc.h"
#include "engine/model/paragraphs/Par.h"
#include "engine/model/fields/Field.h"
#include "engine/model/sections/Section.h"
#include "engine/model/paragraphs/TaggedText.h"

namespace qlx {

namespace {

// A paragraph outside any section gets default-constructed formats, so its notes can still be
// numbered.
TNoteNumberingFormats FormatsOfSection(const TSection* section) {
  if (!section) return {};
  return {section->Footnotes.NumberFormat, section->Endnotes.NumberFormat};
}

// The note's paragraphs show the new number at their start: they are laid out again.
void RelayOutNote(TDoc& doc, const TField* container) {
  if (!container) return;
  // The range is clamped to the document's paragraphs; if nothing is left of it, first is above
  // last and the loop does not run.
  const int32_t first = std::max(container->Range.Start.Par, 0);
  const int32_t last = std::min(container->Range.End.Par, doc.ParagraphCount() - 1);
  for (int32_t p = first; p <= last; ++p) doc.Paragraph(p).Flags &= static_cast<uint16_t>(~ParFlag::LaidOut);
}

// A range's end tag leads to the same object as its begin tag, so counting both would number a
// note twice.
bool IsRangeBegin(const TTag& tag) { return tag.Kind == static_cast<uint8_t>(TTagKind::RangeBegin); }

}  // namespace

bool NumberNotes(TPar& par, std::size_t fromByte, int32_t& footnoteCounter, int32_t& endnoteCounter) {
  TDoc* doc = par.Doc();
  if (!doc) return false;
  const uint8_t* data = par.Text.Data();
  const std::size_t size = par.Text.Size();
  // An offset equal to the size is accepted: no text follows it, but the step back below may still
  // find tags that belong to the line.
  if (!data || fromByte > size) return false;
  // A reference that opens right where the line starts has its begin tag just before it.
  while (IsTagBefore(data, fromByte) && !IsObjectTag(ReadTagAt(data, fromByte - kTagSize).Kind)) fromByte -= kTagSize;
  const int32_t index = par.GetIndex();
  const TNoteNumberingFormats formats = FormatsOfSection(index >= 0 ? doc->GetSectionOfParagraph(index) : nullptr);
  bool changed = false;
  ForEachTextItem(
      data + fromByte, size - fromByte, [](std::size_t, std::size_t, int32_t) { return true; },
      [&](std::size_t, const TTag& tag, int32_t) {
        if (!IsRangeBegin(tag)) return true;
        TField* mark = doc->RangeObjectOf(tag.Value);
        if (!mark || mark->Kind != TRangeKind::NoteReference) return true;
        const TField* container = mark->Linked();
        // Bound by reference so that the raise below reaches the caller's counter. A mark without
        // a linked container counts as a footnote.
        int32_t& counter = container && container->NoteKind == kEndnote ? endnoteCounter : footnoteCounter;
        if (mark->Flags & FieldFlag::AutoNumbered) {
          // Only a reported change causes a new layout of the note, but the counter rises either
          // way, since an unchanged mark still uses up its number.
          if (mark->UpdateNoteMark(formats, counter)) {
            changed = true;
            RelayOutNote(*doc, container);
          }
          ++counter;
        } else {
          // A custom mark uses up no number: with the counter at 4 it records 3, and the next
          // automatic note still gets 4.
          mark->Number = counter - 1;
        }
        return true;
      });
  return changed;
}

// Depends on tag order: the begin tag of a note container sets the reference, and the own marks
// after it in the same paragraph copy from that reference until another container begins. Own
// marks met before any container are left alone.
bool SyncNoteMarks(TPar& par) {
  TDoc* doc = par.Doc();
  if (!doc || par.Text.Size() == 0) return false;
  const TField* reference = nullptr;
  bool changed = false;
  ForEachTextItem(
      par.Text.Data(), par.Text.Size(), [](std::size_t, std::size_t, int32_t) { return true; },
      [&](std::size_t, const TTag& tag, int32_t) {
        if (!IsRangeBegin(tag)) return true;
        TField* f = doc->RangeObjectOf(tag.Value);
        if (!f) return true;
        if (f->Kind == TRangeKind::NoteContainer) {
          reference = f->Linked();
          // Dropping a custom reference keeps the own marks of its note as they are.
          if (reference && !(reference->Flags & FieldFlag::AutoNumbered)) reference = nullptr;
        } else if (f->Kind == TRangeKind::NoteOwnMark && reference && f->MarkText != reference->MarkText) {
          f->MarkText = reference->MarkText;
          f->Number = reference->Number;
          changed = true;
        }
        return true;
      });
  return changed;
}

String AutoNoteMarkText(const TPar& par, std::size_t tagByte) {
  const TDoc* doc = par.Doc();
  const uint8_t* data = par.Text.Data();
  const std::size_t size = par.Text.Size();
  const TField* mark = nullptr;
  const int32_t index = par.GetIndex();
  // A paragraph with no index in the document skips this branch and is treated like body text.
  if (doc && data && index >= 0 && doc->IsInNoteStory(index)) {
    // In a note the number is the note's own: the container that starts in the paragraph.
    ForEachTextItem(
        data, size, [](std::size_t, std::size_t, int32_t) { return true; },
        [&](std::size_t, const TTag& tag, int32_t) {
          if (!IsRangeBegin(tag)) return true;
          const TField* f = doc->RangeObjectOf(tag.Value);
          if (f && f->Kind == TRangeKind::NoteContainer) {
            mark = f->Linked();
            // Ends the walk, so the first container that begins in the paragraph decides.
            return false;
          }
          return true;
        });
  } else if (doc && data) {
    // In the text the number stands inside its reference mark, which closes right after it.
    for (std::size_t o = tagByte + kTagSize; IsTagAt(data, size, o); o += kTagSize) {
      const TTag tag = ReadTagAt(data, o);
      // Only an unbroken run of tags after the number is searched. Other tags and ranges of other
      // kinds are stepped over, and the first tag of a note reference settles it: an end tag means
      // the number stands inside that mark, a begin tag means a mark opens after it, which leaves
      // "?".
      if (!IsRangeTag(tag.Kind)) continue;
      const TField* f = doc->RangeObjectOf(tag.Value);
      if (!f || f->Kind != TRangeKind::NoteReference) continue;
      if (tag.Kind == static_cast<uint8_t>(TTagKind::RangeEnd)) mark = f;
      break;
    }
  }
  return mark && !mark->MarkText.empty() ? mark->MarkText : String(u"?");
}

void NumberDocumentNotes(TDoc& doc) {
  // Without pages, numbers run on through the main text and restart where a section asks
  // for it; pagination numbers them again per page when a section restarts each page.
  const int32_t last = doc.GetStoryEnd(TStory::Main);
  const TSection* section = nullptr;
  int32_t footnotes = 1, endnotes = 1;
  for (int32_t p = doc.GetStoryStart(TStory::Main); p <= last; ++p) {
    const TSection* s = doc.GetSectionOfParagraph(p);
    if (s != section) {
      // The first section sets its start value whatever its restart setting; a later one does so
      // only when Restart is 1. After footnotes 1 to 3, a section with Restart 1 and Start 1
      // begins at 1 again, otherwise it goes on with 4. Endnotes are decided separately.
      if (s && (!section || s->Footnotes.Restart == 1)) footnotes = s->Footnotes.Start;
      if (s && (!section || s->Endnotes.Restart == 1)) endnotes = s->Endnotes.Start;
      section = s;
    }
    NumberNotes(doc.Paragraph(p), 0, footnotes, endnotes);
  }
  // Runs last because the own marks copy the texts that the loop above has just given to the
  // references.
  for (TStory story : {TStory::Footnotes, TStory::Endnotes})
    for (int32_t p = doc.GetStoryStart(story); p <= doc.GetStoryEnd(story); ++p) SyncNoteMarks(doc.Paragraph(p));
}

}  // namespace qlx

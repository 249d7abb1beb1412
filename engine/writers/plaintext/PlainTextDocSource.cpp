/*
 * Adapts a document to the paragraph-by-paragraph interface of the plain-text writer and runs the
 * save around it. The save picks the given range or the main story, then lets the writer pull text
 * and labels through the adapter while the safe file save supplies the output. Paragraph queries
 * outside the document answer with empty text, no label or false. The remaining functions are
 * small lookups on ranges and paragraph tags.
 */
#include "engine/writers/plaintext/PlainTextDocSource.h"

#include <algorithm>

#include "engine/model/formats/AutoList.h"
#include "engine/model/document/Doc.h"
#include "engine/model/fields/Field.h"
#include "engine/model/paragraphs/TaggedText.h"
#include "engine/model/formats/ParFormat.h"
#include "engine/writers/saving/WriterOutput.h"

namespace qlx {
namespace {

bool ValidIndex(const TDoc& doc, int32_t par) { return par >= 0 && par < doc.ParagraphCount(); }

// Whether the label of a list paragraph is a bullet: the level its label follows (level 0
// of a single-level list) has a bullet style.
bool IsBulletParagraph(const TDoc& doc, const TPar& par) {
  const TObjHandle handle = GetParFormatField(par.Format, TParProp::List);
  if (handle == kNoObject || handle == kUndefined32) return false;
  const TAutoList* list = doc.List(handle);
  if (!list) return false;
  int32_t level = GetParFormatField(par.Format, TParProp::ListLevel);
  // An unset or out-of-range level falls back to level 0, so the level passed on is within the
  // list's levels.
  if (level == kUndefined32 || level < 0 || level >= kListLevelCount) level = 0;
  return list->IsBulletLevel(level);
}

}  // namespace

int32_t TDocPlainTextSource::ParagraphCount() { return Doc.ParagraphCount(); }

StringView TDocPlainTextSource::ParagraphText(int32_t par) {
  // The view returned points into Current, so the next call for text overwrites what an earlier
  // view showed.
  Current = ValidIndex(Doc, par) ? Doc.Paragraph(par).PlainText() : String();
  return Current;
}

TListLabelKind TDocPlainTextSource::ListLabelKind(int32_t par) {
  if (!ValidIndex(Doc, par)) return TListLabelKind::None;
  const TPar& p = Doc.Paragraph(par);
  if (!p.HasNumberedLabel()) return TListLabelKind::None;
  return IsBulletParagraph(Doc, p) ? TListLabelKind::Bullet : TListLabelKind::Numbered;
}

String TDocPlainTextSource::ListLabelText(int32_t par) {
  return ValidIndex(Doc, par) ? Doc.Paragraph(par).GetListLabelText() : String();
}

bool TDocPlainTextSource::IsRowEndParagraph(int32_t par) {
  if (!ValidIndex(Doc, par)) return false;
  const TPar& p = Doc.Paragraph(par);
  return p.Length == 1 && p.GetLastChar() == SpecialChar::RowEnd;
}

TDocRange WholeMainStoryRange(const TDoc& doc) {
  const int32_t first = doc.GetStoryStart(TStory::Main);
  const int32_t last = doc.GetStoryEnd(TStory::Main);
  TDocRange range;
  // The end offset is the full length of the last paragraph, its mark included; file output drops
  // that mark later.
  MakeRange(first, 0, last, doc.Paragraph(last).Length, range);
  return range;
}

TPlainTextReport SaveDocAsPlainText(TDoc& doc, const String& target, const TPlainTextOptions& options,
                                    IKeptOpenFileOwner* owner, const TDocRange* range) {
  TDocPlainTextSource source(doc);
  const TDocRange written = range ? *range : WholeMainStoryRange(doc);
  TPlainTextReport report;
  const uint8_t result = WriteFileSafely(target, owner, [&](TWriterOutput& out) -> uint8_t {
    report = WritePlainText(out, source, written, options);
    return report.Result;
  });
  // The safe save has the last word on the result, while the unmappable counts stay those the
  // writer reported.
  report.Result = result;
  return report;
}

TDocRange ClampedSaveRange(const TDoc& doc, TDocRange range) {
  const int32_t last = doc.ParagraphCount() - 1;
  const auto clamp = [&](TDocPos& pos) {
    // The paragraph is clamped first because its length limits the offset. In a document of 10
    // paragraphs, paragraph 50 becomes 9, and the offset is then held to the length of paragraph
    // 9. The document needs at least one paragraph.
    pos.Par = std::clamp(pos.Par, 0, last);
    pos.Offset = std::clamp(pos.Offset, 0, doc.Paragraph(pos.Par).Length);
  };
  clamp(range.Start);
  clamp(range.End);
  // A reversed range collapses to an empty one at its start.
  if (ComparePos(range.End, range.Start) < 0) range.End = range.Start;
  return range;
}


int32_t ParLastTagValue(const TPar& par, TTagKind kind) {
  return LastTagValue(par.Text.Data(), par.Text.Size(), static_cast<uint8_t>(kind));
}

const TField* LeadingDropCapField(const TDoc& doc, const TPar& par) {
  const TField* found = nullptr;
  ForEachTextItem(
      par.Text.Data(), par.Text.Size(), [](size_t, size_t, int32_t) { return false; },
      [&](size_t, const TTag& tag, int32_t pos) {
        // Only tags ahead of the first character and object count; other tags and ranges that are
        // not drop caps are passed over, and the first drop cap found ends the search.
        if (pos > 0 || IsObjectTag(tag.Kind)) return false;
        if (tag.Kind != static_cast<uint8_t>(TTagKind::RangeBegin)) return true;
        const TField* f = doc.RangeObjectOf(tag.Value);
        if (f && f->Kind == TRangeKind::DropCap && f->DropCap) found = f;
        return found == nullptr;
      });
  return found;
}

}  // namespace qlx

/*
 * Finds how far a border box or shading rectangle reaches around a paragraph. The walk first fixes
 * the container that the group may not leave, then extends up and down from the paragraph while
 * neighbours match it. Both kinds of group share this walk and differ in one extra shading test.
 * Nothing is cached, so each call reads the current formats.
 */
#include "engine/operations/formatting/BorderGroups.h"

#include "engine/model/document/Doc.h"
#include "engine/model/fields/Field.h"
#include "engine/model/formats/ParFormat.h"
#include "engine/model/tables/TableWidths.h"
#include "engine/operations/objects/RangeObjects.h"
#include "engine/operations/tables/TableQueries.h"

#include <algorithm>

namespace qlx {

namespace {

int32_t Prop(const TDoc& doc, int32_t par, TParProp p) { return GetParFormatField(doc.Paragraph(par).Format, p); }

// The paragraphs a group may not leave.
TParGroup ContainerOf(TDoc& doc, int32_t par) {
  // A cell is the tightest limit, so it is tested before the story. Section and header or footer
  // ranges are clamped to the story's bounds.
  if (IsTableParagraph(doc, par)) {
    const TDocRange cell = CellRangeOfParagraph(doc, par);
    return {cell.Start.Par, cell.End.Par};
  }
  const TStory story = doc.GetStoryOfParagraph(par);
  TParGroup whole{doc.GetStoryStart(story), doc.GetStoryEnd(story)};
  if (story == TStory::Main) {
    if (const TSection* s = doc.GetSectionOfParagraph(par))
      return {std::max(s->FirstPar, whole.First), std::min(s->LastPar, whole.Last)};
    return whole;
  }
  if (story == TStory::HeadersFooters) {
    TDocPos at{};
    MakeParStartPos(par, at);
    if (const TField* f = FindFieldOfClassAt(doc, at, static_cast<uint8_t>(TRangeKind::HeaderFooter))) {
      const TDocRange r = FieldRange(doc, doc.HandleOf(f));
      return {std::max(r.Start.Par, whole.First), std::min(r.End.Par, whole.Last)};
    }
  }
  return whole;
}

bool Matches(const TDoc& doc, int32_t p, int32_t q, bool shading) {
  // A paragraph beside a table does not share a box with the paragraphs of its cells.
  if (IsTableParagraph(doc, p) != IsTableParagraph(doc, q)) return false;
  if (Prop(doc, p, TParProp::Borders) != Prop(doc, q, TParProp::Borders)) return false;
  if (!IsNearlyEqual(Prop(doc, p, TParProp::LeftIndent), Prop(doc, q, TParProp::LeftIndent))) return false;
  if (!IsNearlyEqual(Prop(doc, p, TParProp::RightIndent), Prop(doc, q, TParProp::RightIndent))) return false;
  const int32_t fp = Prop(doc, p, TParProp::FirstIndent);
  const int32_t fq = Prop(doc, q, TParProp::FirstIndent);
  // First-line indents of 200 and 400 agree, as do -200 and -202, but -200 and 0 do not.
  if (!(fp >= 0 && fq >= 0) && !IsNearlyEqual(fp, fq)) return false;
  return !shading || Prop(doc, q, TParProp::Shading) >= 0;
}

// Each neighbour is compared with par itself, not with the one before it, so the tolerance does
// not add up: from a left indent of 0 the walk takes in 3 but stops at 6. An index outside the
// document yields itself alone.
TParGroup GroupOf(TDoc& doc, int32_t par, bool shading) {
  if (par < 0 || par >= doc.ParagraphCount()) return {par, par};
  const TParGroup box = ContainerOf(doc, par);
  TParGroup g{par, par};
  while (g.First > box.First && Matches(doc, par, g.First - 1, shading)) --g.First;
  while (g.Last < box.Last && Matches(doc, par, g.Last + 1, shading)) ++g.Last;
  return g;
}

}  // namespace

TParGroup BorderGroupOfParagraph(TDoc& doc, int32_t par) { return GroupOf(doc, par, false); }

TParGroup ShadingGroupOfParagraph(TDoc& doc, int32_t par) { return GroupOf(doc, par, true); }

bool ParagraphsShareList(const TDoc& doc, int32_t a, int32_t b) {
  if (a < 0 || b < 0 || a >= doc.ParagraphCount() || b >= doc.ParagraphCount()) return false;
  const int32_t la = Prop(doc, a, TParProp::List);
  // Two paragraphs that both hold 0 or an undefined value are equal but share no list.
  return la != 0 && la != kUndefined32 && la == Prop(doc, b, TParProp::List);
}

}  // namespace qlx

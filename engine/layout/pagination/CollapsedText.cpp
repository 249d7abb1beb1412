/*
 * Works out which main-text paragraphs a collapsed heading hides, reading paragraph formats afresh
 * on every query. One query walks down from a heading to find where its block ends. The other
 * walks up from a paragraph to the outermost heading that hides it, then passes that heading to
 * the first query for the range. When the answer is false, first and last are left as they were.
 */
#include "engine/layout/pagination/CollapsedText.h"

#include "engine/model/document/Doc.h"
#include "engine/model/document/ModelConstants.h"
#include "engine/model/paragraphs/Par.h"
#include "engine/model/formats/ParFormat.h"

#include <algorithm>

namespace qlx {

namespace {

// Ranks below the heading levels 0 to 8, so a paragraph with an undefined outline level counts as
// body text.
constexpr int32_t kBodyTextLevel = 9;

int32_t Field(const TPar& par, TParProp prop, int32_t undefined) {
  const int32_t v = GetParFormatField(par.Format, static_cast<int>(prop));
  return v == kUndefined32 ? undefined : v;
}

int32_t OutlineLevel(const TPar& par) { return std::clamp(Field(par, TParProp::OutlineLevel, kBodyTextLevel), 0, kBodyTextLevel); }
bool InTable(const TPar& par) { return Field(par, TParProp::TableLevel, 0) > 0; }
bool CollapsedHeading(const TPar& par) {
  return !InTable(par) && OutlineLevel(par) < kBodyTextLevel && Field(par, TParProp::Collapsed, 0) != 0;
}

}  // namespace

bool MayHaveCollapsedText(const TDoc& doc) { return doc.ModeFlag(DocMode::HasCollapsedHeadings) != 0; }

bool HiddenUnderHeading(TDoc& doc, int32_t heading, int32_t& first, int32_t& last) {
  const int32_t end = doc.MainParagraphCount();
  if (!MayHaveCollapsedText(doc) || heading < 0 || heading + 1 >= end || !CollapsedHeading(doc.Paragraph(heading))) return false;
  const int32_t level = OutlineLevel(doc.Paragraph(heading));
  int32_t p = heading + 1;
  // Table paragraphs never end the walk: a table is hidden whole.
  while (p < end && (InTable(doc.Paragraph(p)) || OutlineLevel(doc.Paragraph(p)) > level)) ++p;
  // A heading followed at once by one of the same or a higher level hides nothing; the range would
  // otherwise end before it starts.
  if (p == heading + 1) return false;
  first = heading + 1;
  last = p - 1;
  return true;
}

bool CollapsedBlockOf(TDoc& doc, int32_t par, int32_t& first, int32_t& last) {
  if (!MayHaveCollapsedText(doc) || par <= 0 || par >= doc.MainParagraphCount()) return false;
  // A heading hides the paragraph when every paragraph outside tables from just after it up
  // to the paragraph ranks below it; the outermost such heading gives the block.
  const TPar& own = doc.Paragraph(par);
  // A table paragraph starts one below body text, so its own outline level plays no part.
  int32_t lowest = InTable(own) ? kBodyTextLevel + 1 : OutlineLevel(own);
  int32_t heading = -1;
  for (int32_t h = par - 1; h >= 0 && lowest > 0; --h) {
    const TPar& candidate = doc.Paragraph(h);
    if (InTable(candidate)) continue;
    const int32_t level = OutlineLevel(candidate);
    // Later finds overwrite earlier ones, so the outermost heading wins. For body text (9) under
    // collapsed headings of level 1 and then 2, the walk takes the 2, lowers the limit to 2, then
    // takes the 1.
    if (level < lowest && CollapsedHeading(candidate)) heading = h;
    // Expanded headings lower the limit too, since they end the block of any heading above them
    // that does not outrank them. At 0 nothing can outrank, and the walk stops.
    lowest = std::min(lowest, level);
  }
  return heading >= 0 && HiddenUnderHeading(doc, heading, first, last);
}

}  // namespace qlx

#include "engine/layout/lines/ParagraphLineBuilder.h"

#include "engine/layout/lines/Line.h"
#include "engine/layout/lines/ListLabelLayout.h"
#include "engine/layout/lines/ParagraphLines.h"
#include "engine/model/formats/BorderSets.h"
#include "engine/model/document/Doc.h"
#include "engine/model/document/ModelConstants.h"
#include "engine/model/paragraphs/Par.h"

#include <algorithm>

namespace qlx {

namespace {

int32_t BorderSetOf(const TPar& par) {
  const int32_t v = GetParFormatField(par.Format, TParProp::Borders);
  return v == kUndefined32 ? 0 : v;
}

}  // namespace

namespace {

// Before a paragraph is laid out from its first line: its tags are tidied (only then, since
// no line keeps offsets into the text) and its list label laid out, since the first line sits
// on the label's baseline and starts after it (the label has one line of its own: it never
// wraps).
void PrepareParagraphFromTop(TPar& par, int32_t width) {
  par.NormalizeTags();
  if (TPar* label = par.HasListLabel() ? par.Label() : nullptr) {
    label->NormalizeTags();
    BuildLabelLines(*label, width);
  }
}

}  // namespace

void TParagraphLineBuilder::BuildLines(TPar& par, int32_t from, int32_t width, const TLineExclusions& exclusions) {
  from = std::clamp(from, 0, static_cast<int32_t>(par.Lines.size()));
  if (from == 0) PrepareParagraphFromTop(par, width);
  if (exclusions.Rects.empty()) {
    qlx::BuildLines(par, from, width, nullptr);
  } else {
    // The formatter works in the paragraph's frame: y 0 is where line `from` starts.
    const int32_t top = exclusions.ParagraphTop;
    TWrapContext wrap;
    wrap.Exclusions.reserve(exclusions.Rects.size());
    for (TRect r : exclusions.Rects) {
      r.Top -= top;
      r.Bottom -= top;
      wrap.Exclusions.push_back(r);
    }
    // The formatter continues below the line before `from`; that line stands elsewhere (an
    // earlier page or column), so for the call it is made to end at the frame's top.
    TLine* previous = from > 0 ? par.Lines[static_cast<std::size_t>(from) - 1] : nullptr;
    const int32_t previousTop = previous ? previous->Top : 0;
    if (previous) previous->Top = -previous->Height;
    qlx::BuildLines(par, from, width, &wrap);
    if (previous) previous->Top = previousTop;
    for (std::size_t i = static_cast<std::size_t>(from); i < par.Lines.size(); ++i)
      if (par.Lines[i]->Has(LineFlag::FixedTop)) par.Lines[i]->Top += top;
  }
  par.Flags |= ParFlag::LaidOut;
}

void TParagraphLineBuilder::RebuildAfterTextEdit(TPar& par, int32_t width) {
  PrepareParagraphFromTop(par, width);
  RebuildLinesAfterTextEdit(par, width);
  par.Flags |= ParFlag::LaidOut;
}

int32_t TComputedParagraphSpacing::SpaceAfter(const TPar& par) const { return ComputedSpaceAfter(par); }

int32_t TComputedParagraphSpacing::BorderSpaceBelow(const TPar& par) const { return ParBorderSpaceBelow(par); }

int32_t ParBorderSpaceAbove(const TPar& par) {
  if (par.Flags & ParFlag::ListLabel) return 0;
  const int32_t borders = BorderSetOf(par);
  if (borders <= 0) return 0;
  const TDoc* doc = par.Doc();
  const int32_t index = par.GetIndex();
  if (doc && index > 0 && index < doc->ParagraphCount() &&
      doc->GetStoryOfParagraph(index) == doc->GetStoryOfParagraph(index - 1) &&
      BorderSetOf(doc->Paragraph(index - 1)) == borders)
    return 0;
  const TBorder& border = GetBorderSet(borders)[TBorderSide::Top];
  if (border.Style == kBorderStyleNone) return 0;
  return border.Width + border.Space;
}

int32_t LayoutSpaceBefore(const TPar& par) { return ComputedSpaceBefore(par) + ParBorderSpaceAbove(par); }

TParagraphLineBuilder& DefaultParagraphLineBuilder() {
  static TParagraphLineBuilder builder;
  return builder;
}

TComputedParagraphSpacing& ComputedParagraphSpacing() {
  static TComputedParagraphSpacing spacing;
  return spacing;
}

void InstallLayoutSpacing() {
  SetParSpaceBefore(LayoutSpaceBefore);
  LineLayoutServices().Spacing = &ComputedParagraphSpacing();
}

}  // namespace qlx

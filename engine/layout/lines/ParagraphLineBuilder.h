// The paragraph line builder pagination lays paragraphs out with: the line formatter's
// BuildLines behind the narrow IParagraphLineBuilder interface, and the spacing pagination
// works out (kept in each paragraph) handed to the formatter, so that every line's Height
// carries the paragraph's space before, space after and border space in one place only.
#pragma once

#include "engine/layout/lines/LineFormatter.h"
#include "engine/layout/lines/ParagraphLineSource.h"

namespace qlx {

// Builds lines with the line formatter. Exclusions come in the flow box's coordinates and go
// to the formatter in the paragraph's frame; lines pushed below a shape get their Top back in
// the flow box's coordinates with LineFlag::FixedTop. A paragraph's list label is laid out
// with its first line.
class TParagraphLineBuilder final : public IParagraphLineBuilder {
 public:
  void BuildLines(TPar& par, int32_t from, int32_t width, const TLineExclusions& exclusions) override;
  void RebuildAfterTextEdit(TPar& par, int32_t width) override;
};

// The spacing of a paragraph as the formatter adds it to line heights: the computed space
// after (merged with the next paragraph's space before) and the bottom or between border.
class TComputedParagraphSpacing final : public IParagraphSpacing {
 public:
  int32_t SpaceAfter(const TPar& par) const override;
  int32_t BorderSpaceBelow(const TPar& par) const override;
};

// The space a paragraph's first line gets: the computed space before plus the top border's
// width and spacing when the paragraph opens a run of paragraphs with the same border set
// (inside the run the between border is counted below the previous paragraph).
int32_t LayoutSpaceBefore(const TPar& par);
int32_t ParBorderSpaceAbove(const TPar& par);

// The engine-wide instances start-up installs.
TParagraphLineBuilder& DefaultParagraphLineBuilder();
TComputedParagraphSpacing& ComputedParagraphSpacing();

// Installs LayoutSpaceBefore as the lines' space-before source and the computed spacing into
// the formatter's services.
void InstallLayoutSpacing();

}  // namespace qlx

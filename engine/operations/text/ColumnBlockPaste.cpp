#include "engine/operations/text/ColumnBlockPaste.h"

#include "engine/model/document/CompoundFragment.h"
#include "engine/model/document/Doc.h"
#include "engine/model/paragraphs/Par.h"
#include "engine/model/paragraphs/TaggedText.h"
#include "engine/operations/tables/TablePaste.h"
#include "engine/operations/tables/TableQueries.h"
#include "engine/operations/text/TextEditing.h"
#include "engine/operations/text/Typing.h"
#include "platform/HookRegistry.h"

#include <algorithm>
#include <cstdlib>

namespace qlx {

namespace {

// The last paragraph a block started at par may reach: the end of the starting cell, or of
// the story.
int32_t ColumnBlockLastPar(TDoc& doc, int32_t par) {
  if (IsTableParagraph(doc, par)) return CellRangeOfParagraph(doc, par).End.Par;
  return doc.GetStoryEnd(doc.GetStoryOfParagraph(par));
}

THook<IColumnBlockLines*> gColumnBlockLines{"column blocks: the laid-out lines of a paragraph", THookFiller::Engine};

// The lines of a paragraph, laid out when they are not yet; empty without layout.
std::vector<TColumnBlockLine> ColumnBlockLinesOf(TDoc& doc, int32_t par) {
  if (!gColumnBlockLines) return {};
  return gColumnBlockLines->LinesOf(doc, par);
}

// The last offset a line takes a block's text at: before its paragraph mark or line break,
// and on a wrapped line before the character the next line follows.
int32_t ColumnBlockLineEnd(const TPar& par, const TColumnBlockLine& line) {
  const int32_t end = line.Start + line.Count;
  if (end >= par.Length) return std::max(line.Start, par.Length - 1);
  return std::max(line.Start, end - 1);
}

// The character boundary of the line nearest to x (layout units), the right one on a tie.
int32_t ColumnBlockOffsetAtX(const TPar& par, const TColumnBlockLine& line, int32_t x) {
  const int32_t last = ColumnBlockLineEnd(par, line);
  int32_t best = line.Start;
  int32_t bestDistance = -1;
  for (int32_t offset = line.Start; offset <= last; ++offset) {
    const std::size_t k = static_cast<std::size_t>(offset - line.Start);
    if (k >= line.Positions.size()) break;
    const int32_t distance = std::abs(line.Positions[k] - x);
    if (bestDistance < 0 || distance <= bestDistance) {
      best = offset;
      bestDistance = distance;
    }
  }
  return best;
}

bool ColumnBlockSkips(TDoc& doc, int32_t par) {
  return IsRowEndParagraph(doc, par) || (IsTableParagraph(doc, par) && IsMergedCellContinuation(doc, par));
}

// The paragraph's text without its paragraph break and final mark.
TMemory ColumnBlockPieceText(const TMemory& paragraph) {
  TMemory out;
  SplitTextFragment({paragraph.Data(), paragraph.Size()}, [&](const TFragmentPiece& p) {
    if (out.Size() == 0) out.Append(p.Text.data(), p.Text.size());
  });
  if (IsTagBefore(out.Data(), out.Size())) {
    const TTag tag = ReadTagAt(out.Data(), out.Size() - kTagSize);
    if (tag.Kind == static_cast<uint8_t>(TTagKind::Special) && tag.Value == SpecialChar::ParagraphMark)
      out.SetSize(out.Size() - kTagSize);
  }
  return out;
}

}  // namespace

void SetColumnBlockLines(IColumnBlockLines* lines) { gColumnBlockLines = lines; }

std::vector<TDocPos> ColumnBlockTargets(TDoc& doc, const TDocPos& start, int32_t count) {
  std::vector<TDocPos> out;
  if (count <= 0 || start.Par < 0 || start.Par >= doc.ParagraphCount()) return out;
  out.push_back(start);
  const int32_t lastPar = ColumnBlockLastPar(doc, start.Par);
  int32_t par = start.Par;
  std::vector<TColumnBlockLine> lines = ColumnBlockLinesOf(doc, par);
  // Without layout each paragraph stands for one line and the start's offset for its x.
  const int32_t startIndex = lines.empty() ? -1 : gColumnBlockLines->LineOfOffset(doc, par, start.Offset);
  const bool hasStartLine = startIndex >= 0 && startIndex < static_cast<int32_t>(lines.size()) &&
                            lines[static_cast<std::size_t>(startIndex)].Exists;
  int32_t lineIndex = hasStartLine ? startIndex : 0;
  int32_t x = start.Offset;
  if (hasStartLine) {
    const TColumnBlockLine& startLine = lines[static_cast<std::size_t>(startIndex)];
    const std::size_t k = static_cast<std::size_t>(std::max(0, start.Offset - startLine.Start));
    x = startLine.Positions.empty() ? 0 : startLine.Positions[std::min(k, startLine.Positions.size() - 1)];
  }
  while (static_cast<int32_t>(out.size()) < count) {
    if (lineIndex + 1 < static_cast<int32_t>(lines.size())) {
      ++lineIndex;
    } else {
      do {
        ++par;
      } while (par <= lastPar && ColumnBlockSkips(doc, par));
      if (par > lastPar) break;
      lines = ColumnBlockLinesOf(doc, par);
      lineIndex = 0;
    }
    const TPar& p = doc.Paragraph(par);
    const TColumnBlockLine* line = lines.empty() ? nullptr : &lines[static_cast<std::size_t>(lineIndex)];
    if (line == nullptr || !line->Exists) out.push_back(TDocPos{par, std::clamp(x, 0, std::max(0, p.Length - 1))});
    else out.push_back(TDocPos{par, ColumnBlockOffsetAtX(p, *line, x)});
  }
  return out;
}

namespace {

// The places of a block of `count` lines from the selection's start (or the caret), down the
// text; the lines the text runs out of are new paragraphs after the last one the block may
// reach. Empty when there is no place.
std::vector<TDocPos> ColumnBlockPlaces(TDoc& doc, int32_t count) {
  TCompoundFragment selection(doc.Selection());
  selection.Normalize();
  const TDocPos start = IsEmpty(&selection) ? doc.Caret : selection.GetRange(0).Start;
  doc.Selection().Clear();
  std::vector<TDocPos> targets = ColumnBlockTargets(doc, start, count);
  if (targets.empty()) return targets;
  const int32_t missing = count - static_cast<int32_t>(targets.size());
  if (missing > 0) {
    const int32_t lastPar = ColumnBlockLastPar(doc, start.Par);
    const TDocPos end{lastPar, std::max(0, doc.Paragraph(lastPar).Length - 1)};
    InsertPlainText(doc, String(static_cast<std::size_t>(missing), u'\r'), end, 0);
    for (int32_t k = 1; k <= missing; ++k) targets.push_back(TDocPos{lastPar + k, 0});
  }
  return targets;
}

}  // namespace

bool PasteColumnBlock(TDoc& doc, TDoc& source, int32_t separators) {
  const TPasteParagraphs paragraphs = SourceParagraphsFor(doc, source, separators);
  if (paragraphs.Pieces.empty()) return false;
  const int32_t count = static_cast<int32_t>(paragraphs.Pieces.size());
  const std::vector<TDocPos> targets = ColumnBlockPlaces(doc, count);
  if (targets.empty()) return false;
  // Last line first, so that the places above keep their offsets.
  for (int32_t i = count - 1; i >= 0; --i) {
    const TMemory text = ColumnBlockPieceText(paragraphs.Pieces[static_cast<std::size_t>(i)]);
    if (text.Size() == 0) continue;
    doc.Selection().Clear();
    doc.Caret = targets[static_cast<std::size_t>(i)];
    InsertFormattedText(doc, text, 0, 0);
  }
  return true;
}

bool PasteColumnBlockText(TDoc& doc, StringView text) {
  // The copied lines, whatever line ends the clipboard's text has; a final line end ends the
  // last line and opens none.
  std::vector<String> lines(1);
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (c == u'\r' || c == u'\n') {
      if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
      lines.emplace_back();
    } else {
      lines.back() += c;
    }
  }
  if (lines.size() > 1 && lines.back().empty()) lines.pop_back();
  const int32_t count = static_cast<int32_t>(lines.size());
  const std::vector<TDocPos> targets = ColumnBlockPlaces(doc, count);
  if (targets.empty()) return false;
  for (int32_t i = count - 1; i >= 0; --i) {
    const String& line = lines[static_cast<std::size_t>(i)];
    if (line.empty()) continue;
    doc.Selection().Clear();
    doc.Caret = targets[static_cast<std::size_t>(i)];
    InsertPlainText(doc, line, targets[static_cast<std::size_t>(i)], 0);
  }
  return true;
}

}  // namespace qlx

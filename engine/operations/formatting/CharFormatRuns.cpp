/*
 * Reads paragraph text as a stream of characters and format tags and answers questions about
 * stretches of it, without changing the document. A range is cut into one part per paragraph, each
 * part is cut into runs of one format, and the common format is folded together over those runs.
 * Spans are half-open, and offsets count characters from the start of their paragraph. The typing
 * format and the word lookup are separate queries that work on a single position.
 */
#include "engine/operations/formatting/CharFormatRuns.h"

#include "engine/model/document/Doc.h"
#include "engine/model/paragraphs/Par.h"
#include "engine/model/paragraphs/TaggedText.h"
#include "foundation/text/WordChars.h"

#include <algorithm>

namespace qlx {

void ForEachFormatRun(const TPar& par, int32_t from, int32_t to, const TFormatRunFn& fn) {
  if (from >= to) return;
  // Tags before `from` still shape the format inside the span, so the walk begins at the start of
  // the paragraph and `cover` drops the characters that lie outside.
  TCharFormat inForce = DefaultCharFormat();
  TCharFormat runFormat{};
  int32_t runStart = -1, runEnd = -1;
  auto flush = [&] {
    if (runStart >= 0 && runEnd > runStart) fn(runStart, runEnd, runFormat);
    runStart = runEnd = -1;
  };
  // Characters [a, b) carry the format in force; neighbouring pieces of one format join.
  auto cover = [&](int32_t a, int32_t b) {
    // With from 4 and to 7, text covering [0, 10) is reported as [4, 7).
    a = std::max(a, from);
    b = std::min(b, to);
    if (a >= b) return;
    // Formats are compared by value, so a tag that sets a property to what it already was does not
    // split a run.
    if (runStart >= 0 && runEnd == a && CharFormatsEqual(runFormat, inForce)) {
      runEnd = b;
      return;
    }
    flush();
    runStart = a;
    runEnd = b;
    runFormat = inForce;
  };
  ForEachTextItem(
      par.Text.Data(), par.Text.Size(),
      [&](std::size_t, std::size_t run, int32_t pos) {
        cover(pos, pos + static_cast<int32_t>(run));
        return pos + static_cast<int32_t>(run) < to;
      },
      [&](std::size_t, const TTag& tag, int32_t pos) {
        if (pos >= to) return false;
        // A property tag takes up no character and counts from here on; an object tag is itself
        // one character, so it belongs to a run.
        if (IsPropertyTag(tag.Kind)) inForce[tag.Kind] = tag.Value;
        else if (IsObjectTag(tag.Kind)) cover(pos, pos + 1);
        return true;
      });
  flush();
}

void ForEachRangePart(const TDoc& doc, const TDocRange& range, const TRangePartFn& fn) {
  const int32_t first = std::max(range.Start.Par, 0);
  const int32_t last = std::min(range.End.Par, doc.ParagraphCount() - 1);
  for (int32_t p = first; p <= last; ++p) {
    const TPar& par = doc.Paragraph(p);
    // Compared with the range's own start, not with the clamped `first`: if the range starts
    // before paragraph 0, that paragraph is taken from its beginning.
    const int32_t from = p == range.Start.Par ? std::max(range.Start.Offset, 0) : 0;
    const int32_t to = p == range.End.Par ? std::min(range.End.Offset, par.Length) : par.Length;
    if (from < to) fn(p, from, to);
  }
}

std::optional<TCharFormat> CommonCharFormat(const TDoc& doc, const std::vector<TDocRange>& ranges) {
  std::optional<TCharFormat> common;
  for (const TDocRange& r : ranges)
    ForEachRangePart(doc, r, [&](int32_t p, int32_t from, int32_t to) {
      ForEachFormatRun(doc.Paragraph(p), from, to, [&](int32_t, int32_t, const TCharFormat& f) {
        // The first run seeds the result; if no run is met, it stays empty.
        if (!common) common = f;
        else UndefineDifferingCharProps(*common, f);
      });
    });
  return common;
}

TCharFormat TypingFormatAt(const TDoc& doc) {
  if (doc.TypingFormatChanged) return doc.TypingFormat;
  const int32_t p = doc.Caret.Par;
  if (p < 0 || p >= doc.ParagraphCount()) return DefaultCharFormat();
  const TPar& par = doc.Paragraph(p);
  // Offset 5 reads character 4 and offset 0 reads character 0. The inner max keeps the upper bound
  // from falling below the lower one when the length is 0.
  const int32_t n = std::clamp(doc.Caret.Offset - 1, 0, std::max(par.Length - 1, 0));
  return par.CharFormatAt(n);
}

namespace {
// Object characters (paragraph marks, tabs, breaks, pictures) end words like separators.
bool IsWordChar(char16_t c) { return c > 32 && IsWordSeparator(c) == 0; }
}  // namespace

std::optional<TDocRange> WordAtPos(const TDoc& doc, const TDocPos& pos) {
  if (pos.Par < 0 || pos.Par >= doc.ParagraphCount()) return std::nullopt;
  const String text = doc.Paragraph(pos.Par).PlainText();
  const int32_t length = static_cast<int32_t>(text.size());
  const int32_t at = std::clamp(pos.Offset, 0, length);
  // Both ends grow outwards from the position, so a place just behind a word still finds it: in
  // "ab cd", offset 2 gives [0, 2) and offset 3 gives [3, 5).
  int32_t start = at, end = at;
  while (start > 0 && IsWordChar(text[static_cast<std::size_t>(start - 1)])) --start;
  while (end < length && IsWordChar(text[static_cast<std::size_t>(end)])) ++end;
  if (start == end) return std::nullopt;
  TDocRange r;
  MakeRangeInPar(pos.Par, start, end, r);
  return r;
}

}  // namespace qlx

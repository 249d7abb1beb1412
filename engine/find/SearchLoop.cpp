/*
 * Tries the matcher at one position after another until a match with a non-empty found part turns
 * up, the fragment is passed, the matcher is cancelled or the deadline comes. SearchFrom asks
 * NextCandidate for the next offset worth trying, tests it with MatchAt and reads the result from
 * LastMatch. FoundPartOf then cuts the match down to the part between the pipe signs, and
 * DropEdgeHyphens trims that when the pattern skips optional hyphens. When nothing is found,
 * Resume holds the position reached, so a search cut off by its deadline can go on from there.
 */
#include "engine/find/SearchLoop.h"

#include "engine/find/CaretCodes.h"
#include "engine/model/document/CompoundFragment.h"

#include <algorithm>
#include <vector>

namespace qlx {

// FoundAfter is the first element past the part: of five elements, FoundFirst 1 and FoundAfter 3
// give elements 1 and 2. An opening pipe behind the last element gives an empty part at the
// match's end, which SearchFrom does not report.
TDocRange FoundPartOf(const TPatternMatch& match) {
  const auto count = static_cast<int32_t>(match.Elements.size());
  TDocRange found = match.Whole;
  if (match.FoundFirst != kNoPipe && match.FoundFirst > 0)
    found.Start = match.FoundFirst >= count ? match.Whole.End : match.Elements[static_cast<std::size_t>(match.FoundFirst)].Range.Start;
  if (match.FoundAfter != kNoPipe && match.FoundAfter > 0)
    found.End = match.Elements[static_cast<std::size_t>(std::min(match.FoundAfter, count) - 1)].Range.End;
  return found;
}

namespace {

// The found part without the optional hyphens at its edges, which the matcher passed over.
void DropEdgeHyphens(TPatternMatcher& matcher, TDocRange& found) {
  while (ComparePos(found.Start, found.End) < 0) {
    const StringView text = matcher.ParagraphText(found.Start.Par);
    const auto at = static_cast<std::size_t>(found.Start.Offset);
    if (at < text.size() && text[at] == PatternCode::OptionalHyphen) {
      ++found.Start.Offset;
    } else if (at >= text.size() && found.Start.Par < found.End.Par) {
      // The next paragraph may begin with hyphens too, so the loop goes on there.
      found.Start = TDocPos{found.Start.Par + 1, 0};
    } else {
      break;
    }
  }
  while (ComparePos(found.Start, found.End) < 0 && found.End.Offset > 0) {
    const StringView text = matcher.ParagraphText(found.End.Par);
    const auto before = static_cast<std::size_t>(found.End.Offset - 1);
    if (before >= text.size() || text[before] != PatternCode::OptionalHyphen) break;
    --found.End.Offset;
  }
  // An end at offset 0 takes nothing of its paragraph, so it goes back to the end of the text
  // before.
  if (found.End.Offset == 0 && found.End.Par > found.Start.Par) {
    found.End.Par -= 1;
    found.End.Offset = static_cast<int32_t>(matcher.ParagraphText(found.End.Par).size());
  }
}

// The search fragment's ranges in order, for passing over what lies outside them.
std::vector<TDocRange> SortedRanges(const TCompoundFragment& fragment) {
  std::vector<TDocRange> ranges;
  for (int32_t i = 0; i < fragment.GetCount(); ++i) ranges.push_back(fragment.GetRange(i));
  std::sort(ranges.begin(), ranges.end(), [](const TDocRange& a, const TDocRange& b) { return ComparePos(a.Start, b.Start) < 0; });
  return ranges;
}

constexpr int32_t kAttemptsPerDeadlineCheck = 4096;

}  // namespace

TFindResult SearchFrom(TPatternMatcher& matcher, const TSearchRequest& request) {
  TFindResult out;
  const std::vector<TDocRange> ranges = request.Fragment ? SortedRanges(*request.Fragment) : std::vector<TDocRange>{};
  const int32_t firstPar = ranges.empty() ? 0 : ranges.front().Start.Par;
  int32_t lastPar = 0;
  // The ranges are sorted by start, so the last one need not have the greatest end.
  for (const TDocRange& r : ranges) lastPar = std::max(lastPar, r.End.Par);
  const bool backward = request.Backward;
  TDocPos pos = request.Start;
  int32_t currentPar = -1;
  int32_t attempts = 0;
  matcher.SetDeadline(request.Deadline);
  auto deadlinePassed = [&]() {
    return request.Deadline.has_value() && std::chrono::steady_clock::now() >= *request.Deadline;
  };
  while (!matcher.Cancelled()) {
    // Without a fragment, or with an empty one, nothing is searched.
    if (ranges.empty() || (!backward && pos.Par > lastPar) || (backward && pos.Par < firstPar) || pos.Par < 0) break;
    if (pos.Par != currentPar) {
      // The first paragraph is entered even when the deadline is already past, so a slice makes
      // some progress.
      if (currentPar >= 0 && deadlinePassed()) {
        out.DeadlinePassed = true;
        break;
      }
      currentPar = pos.Par;
      if (request.Progress) request.Progress(pos.Par);
    }
    const auto length = static_cast<int32_t>(matcher.ParagraphText(pos.Par).size());
    if (pos.Offset >= 0 && pos.Offset < length) {
      const int32_t candidate = matcher.NextCandidate(pos.Par, pos.Offset, backward);
      if (candidate < 0 || candidate >= length) {
        // With no candidate left, either offset makes the step at the loop's end leave the
        // paragraph.
        pos.Offset = backward ? -1 : length;
      } else {
        pos.Offset = candidate;
        if (++attempts % kAttemptsPerDeadlineCheck == 0 && deadlinePassed()) {
          out.DeadlinePassed = true;
          break;
        }
        if (matcher.IsPosSearchable(pos) && matcher.MatchAt(pos) && matcher.IsPosSearchable(matcher.LastMatch().Whole.Start) &&
            matcher.IsPosSearchable(matcher.LastMatch().Whole.End)) {
          const TPatternMatch& match = matcher.LastMatch();
          TDocRange found = FoundPartOf(match);
          if (matcher.Pattern().SkipOptionalHyphens) DropEdgeHyphens(matcher, found);
          // A part that is empty, or held nothing but optional hyphens, is no find; the search
          // steps on.
          if (ComparePos(found.Start, found.End) < 0) {
            out.Found = true;
            out.FoundPart = found;
            out.WholeMatch = match.Whole;
            out.Match = match;
            out.Resume = found.End;
            // The matcher outlives this call, so both ways out clear the deadline.
            matcher.SetDeadline(std::nullopt);
            return out;
          }
        }
        if (matcher.RanOutOfTime()) {
          // The deadline came inside the attempt. It is tried again in the next slice, unless
          // it alone took this whole one: then it would never end in time and is given up.
          out.DeadlinePassed = true;
          if (attempts > 1) break;
        }
      }
    }
    // The next attempt.
    if (!backward) {
      if (pos.Offset + 1 < length) {
        ++pos.Offset;
      } else {
        pos = TDocPos{pos.Par + 1, 0};
        if (pos.Par >= matcher.ParagraphCount()) break;
      }
    } else if (pos.Offset > 0) {
      // A start offset past the text is brought back into it: 50 in a paragraph of 10 becomes 9.
      pos.Offset = std::min(pos.Offset - 1, length - 1);
    } else {
      pos.Par -= 1;
      if (pos.Par < 0) break;
      // An empty paragraph gives -1, which skips the attempt and steps to the one before.
      pos.Offset = static_cast<int32_t>(matcher.ParagraphText(pos.Par).size()) - 1;
    }
  }
  out.Resume = pos;
  matcher.SetDeadline(std::nullopt);
  return out;
}

}  // namespace qlx

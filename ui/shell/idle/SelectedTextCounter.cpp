#include "ui/shell/idle/SelectedTextCounter.h"

#include "engine/model/document/CompoundFragment.h"
#include "engine/model/document/Doc.h"
#include "engine/model/document/ModelConstants.h"
#include "engine/model/paragraphs/Par.h"
#include "engine/operations/selection/ViewStates.h"
#include "foundation/controls/HyperBox.h"
#include "foundation/settings/OptionRecords.h"
#include "platform/Application.h"
#include "platform/Locale.h"
#include "ui/document/files/DocDispatcher.h"
#include "ui/document/window/DocForm.h"
#include "ui/shell/idle/IdleInput.h"
#include "ui/shell/window/MainForm.h"

#include <algorithm>
#include <chrono>

namespace qlx {
namespace {

constexpr int64_t kStepIntervalMs = 100, kSliceMs = 100, kAnimationIntervalMs = 300;
constexpr const char16_t* kMarkerPhases[] = {u"...   ", u" ...  ", u"  ... ", u" ...  "};
// The marker's colour code: red (stored as 0x0000FF), then back to the label's own.
constexpr const char16_t* kMarkerRed = u"\x0E" u"255\x0E";
constexpr const char16_t* kMarkerColourEnd = u"\x0E\x0E";

constexpr uint32_t kEditFlagsNoInstanceHighlight = 0x10000;

TSelectedTextCounter gCounter;
// The selection the count is for, and the instances found so far while the document's
// highlight of them waits for this count (the view tints them once it is handed over).
TDocRange gCountedRange{};
TCompoundFragment gFound;
// True when the count's start armed the document's highlight: a change that stops it (even
// one that ends on the same selection again) calls for a new count.
bool gHighlightArmed = false;

char16_t FoldCase(char16_t c) {
  if (c >= u'A' && c <= u'Z') return static_cast<char16_t>(c + 32);
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return static_cast<char16_t>(c + 32);
  return c;
}

// The selection's text when it lies within one paragraph and holds more than blanks.
String CountableSelection(const TDoc& doc) {
  TCompoundFragment& selection = const_cast<TDoc&>(doc).Selection();
  if (selection.GetCount() != 1) return {};
  const TDocRange& range = selection.GetRange(0);
  if (range.Start.Par != range.End.Par || range.Start.Par < 0 || range.Start.Par >= doc.ParagraphCount()) return {};
  const int32_t from = std::min(range.Start.Offset, range.End.Offset), to = std::max(range.Start.Offset, range.End.Offset);
  const String text = doc.Paragraph(range.Start.Par).PlainText();
  if (from < 0 || to <= from || static_cast<size_t>(to) > text.size()) return {};
  if (static_cast<size_t>(to - from) > SelectedTextCount::kLongestText) return {};
  String selected = text.substr(static_cast<size_t>(from), static_cast<size_t>(to - from));
  const bool blank = std::all_of(selected.begin(), selected.end(), [](char16_t c) { return c <= u' ' || c == 0xA0; });
  return blank ? String() : selected;
}

bool CountedStory(const TDoc& doc, int32_t par) { return doc.GetStoryOfParagraph(par) != TStory::HeadersFooters; }

void RepaintDocument(const TDoc& doc) {
  if (TDocDispatcher* dispatcher = GetDocDispatcher())
    if (TDocForm* form = dispatcher->FormOf(doc)) form->RepaintView();
}

TDocRange SelectedRange(TDoc& doc) {
  const TCompoundFragment& selection = doc.Selection();
  return selection.GetCount() == 1 ? selection.GetRange(0) : TDocRange{};
}

bool SameSpan(const TDocRange& a, const TDocRange& b) { return SamePos(a.Start, b.Start) && SamePos(a.End, b.End); }

void RestartCounting(TDoc& doc, String text) {
  gCounter = {};
  gCountedRange = SelectedRange(doc);
  gFound.SetCount(0);
  // Every selection change stopped the highlight of the former instances; this count brings
  // it back for the new selection when it qualifies.
  if (!text.empty()) StartMatchHighlight(doc);
  gHighlightArmed = MatchHighlightState(doc) != kMatchHighlightOff;
  gCounter.Doc = &doc;
  gCounter.Text = std::move(text);
  gCounter.Exact = MatchHighlightExact();
  gCounter.Cursor = gCounter.Text.empty() ? SelectedTextCount::Off : 0;
  gCounter.LastAnimation = IdleNow();
  RequestUIUpdate();
}

String GroupedDigits(int64_t number) {
  String digits;
  for (const char c : std::to_string(number)) digits += static_cast<char16_t>(c);
  const char16_t separator = platform::ThousandSeparator();
  for (size_t at = digits.size(); at > 3; at -= 3) digits.insert(at - 3, 1, separator);
  return digits;
}

}  // namespace

const TSelectedTextCounter& SelectedTextCounter() { return gCounter; }

void StopSelectedTextCount(TDoc& doc) {
  gCounter.Cursor = SelectedTextCount::Off;
  // The highlight goes with the count; the same selection brings neither back.
  gHighlightArmed = false;
  gFound.SetCount(0);
  StopMatchHighlight(doc);
  RequestUIUpdate();
}

namespace {

// Calls `found` with the start of every instance, overlapping ones included; capitals count
// only when the match is exact.
template <typename Found>
void ForEachInstanceIn(StringView paragraph, StringView text, bool exact, Found&& found) {
  if (text.empty() || text.size() > paragraph.size()) return;
  const auto same = [exact](char16_t a, char16_t b) { return exact ? a == b : FoldCase(a) == FoldCase(b); };
  for (size_t at = 0; at + text.size() <= paragraph.size(); ++at) {
    size_t i = 0;
    while (i < text.size() && same(paragraph[at + i], text[i])) ++i;
    if (i == text.size()) found(at);
  }
}

// Counts one paragraph's instances and, while the document's highlight waits for them,
// collects their ranges (overlapping ones left out: they would tint the same text twice).
void CountParagraph(TDoc& doc, int32_t par, bool collect) {
  const String text = doc.Paragraph(par).PlainText();
  const auto length = static_cast<int32_t>(gCounter.Text.size());
  int32_t lastEnd = 0;
  ForEachInstanceIn(text, gCounter.Text, gCounter.Exact, [&](size_t at) {
    ++gCounter.Instances;
    const auto start = static_cast<int32_t>(at);
    if (!collect || start < lastEnd) return;
    gFound.AppendRange(TDocRange{TDocPos{par, start}, TDocPos{par, start + length}});
    lastEnd = start + length;
  });
}

}  // namespace

int64_t CountInstancesIn(StringView paragraph, StringView text, bool exact) {
  int64_t found = 0;
  ForEachInstanceIn(paragraph, text, exact, [&found](size_t) { ++found; });
  return found;
}

void RunSelectedTextCounterStep(TDoc& doc) {
  // A hover preview lends the document another selection for a moment: the count goes on for
  // the selection the preview gives back.
  if (HoverPreviewState(doc) != 0) return;
  // The option "highlight instances of the selected text" is stored inverted: set is off.
  const String selected = EditOptions().Flags & kEditFlagsNoInstanceHighlight ? String() : CountableSelection(doc);
  // A selection the count was stopped for stays uncounted until it changes.
  const bool highlightStopped = gHighlightArmed && MatchHighlightState(doc) == kMatchHighlightOff;
  if (gCounter.Doc != &doc || selected != gCounter.Text || !SameSpan(SelectedRange(doc), gCountedRange) || highlightStopped ||
      gCounter.Exact != MatchHighlightExact())
    RestartCounting(doc, selected);
  if (gCounter.Cursor < 0) return;
  // Counting goes on in slices, one a step interval; the pass is asked back for each.
  if (const int64_t waited = MillisecondsSince(gCounter.LastStep); waited < kStepIntervalMs) {
    platform::RequestIdlePassIn(std::chrono::milliseconds(kStepIntervalMs - waited));
    return;
  }
  const auto sliceStart = IdleNow();
  // Positions are collected only while the highlight waits: any change since stopped it.
  const bool collect = MatchHighlightState(doc) >= 0;
  const int32_t last = doc.ParagraphCount() - 1;
  // At least one paragraph a slice, so that the count always gets on; the document may have
  // lost paragraphs since the last slice.
  while (gCounter.Cursor <= last) {
    if (CountedStory(doc, gCounter.Cursor)) CountParagraph(doc, gCounter.Cursor, collect);
    ++gCounter.Cursor;
    if (MillisecondsSince(sliceStart) >= kSliceMs) break;
  }
  gCounter.LastStep = IdleNow();
  if (gCounter.Cursor > last) {
    gCounter.Cursor = SelectedTextCount::Finished;
    if (collect) SetMatchHighlightResults(doc, gFound);
    gFound.SetCount(0);
    if (gCounter.Instances > 1) RepaintDocument(doc);
    RequestUIUpdate();
    return;
  }
  if (MillisecondsSince(gCounter.LastAnimation) >= kAnimationIntervalMs) {
    gCounter.LastAnimation = IdleNow();
    ++gCounter.Steps;
    RequestUIUpdate();
  }
  platform::RequestIdlePassIn(std::chrono::milliseconds(kStepIntervalMs));
}

namespace {

// "[...]", "[?]" and "[X]": a link each, its inner character emphasised.
String ContextLinks() {
  using namespace SelectedTextCountLink;
  const auto bracketed = [](int32_t id, StringView inner) {
    return FormatHyperBoxLinkId(id, u"[\f" + String(inner) + u"\f]");
  };
  return u"        " + bracketed(Options, u"...") + u"   " + bracketed(Help, u"?") + u"   " + bracketed(Close, u"X");
}

bool FindPanelShowsResultsOf(const TDoc& doc) {
  const auto& shows = ViewStateServices().FindPanelShowsResults;
  return shows && shows(const_cast<TDoc&>(doc));
}

}  // namespace

String SelectedTextCounterLabel(const TDoc& doc) {
  if (gCounter.Doc != &doc || FindPanelShowsResultsOf(doc)) return {};
  const bool finished = gCounter.Cursor == SelectedTextCount::Finished;
  const bool counting = gCounter.Cursor >= 0 && gCounter.Steps > 2;
  if (!(finished && gCounter.Instances > 0) && !counting) return {};
  String label;
  if (finished && gCounter.Instances == 1) {
    label = u"The document contains \f1\f instance of the selected text.";
  } else {
    String number = GroupedDigits(gCounter.Instances);
    // The total, once known, selects the instances it counts.
    if (finished) number = FormatHyperBoxLinkId(SelectedTextCountLink::SelectAll, number);
    else number += kMarkerRed + String(kMarkerPhases[gCounter.Steps % 4]) + kMarkerColourEnd;
    label = u"The document contains \f" + number + u"\f instances of the selected text.";
  }
  return label + ContextLinks();
}

}  // namespace qlx

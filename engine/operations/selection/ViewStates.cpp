/*
 * Keeps the passing view states of a document: the hover preview, the highlight of other instances
 * of the selected text, the split view and the spotlight's pending re-evaluation. They share one
 * TDocViewState per document, created on first use and held by the selection state. A preview goes
 * from BeginHoverPreview through timer ticks to EndHoverPreview, which puts the user's selection
 * back, or CommitHoverPreview, which does not. The highlight shares that path, since its matches
 * can themselves be previewed. Clock, scrolling and painting are reached through
 * ViewStateServices, whose callbacks are skipped when unset.
 */
#include "engine/operations/selection/ViewStates.h"

#include "platform/Application.h"

#include "engine/model/document/Doc.h"
#include "engine/operations/selection/CollapsedHeadings.h"
#include "engine/operations/selection/SelectionModel.h"
#include "engine/operations/tables/TableQueries.h"

#include <algorithm>
#include <cwctype>

namespace qlx {

// Per document, beside the selection state.
class TDocViewState {
 public:
  // Hover preview.
  TCompoundFragment Preview;
  // 0 is no preview and 1 is one asked for but not yet shown. 2 to 6 count the ticks while it is
  // shown, after which the count returns to 2.
  uint8_t PreviewState = 0;
  bool PreviewSymbols = false;
  // Whether special symbols were on before the preview, so that RestoreSymbols can go back to
  // that.
  bool RememberedSymbols = false;
  // Stays true when a new preview replaces one already on screen and PreviewState drops back to 1.
  // Without it, EndHoverPreview would take that 1 for a preview that changed nothing and skip
  // restoring the view.
  bool Shown = false;
  // Caret, selection and view origin are taken once, when a preview starts from state 0, and
  // describe the view before any preview.
  TDocPos RememberedCaret{};
  TCompoundFragment RememberedSelection;
  int32_t RememberedX = 0;
  int32_t RememberedY = 0;
  // Time in milliseconds of the last request or tick; HoverPreviewTimerStep measures the rest
  // between ticks from it.
  int64_t ChangedAt = 0;
  // The preview shows the highlighted instances: its selection change keeps their highlight.
  bool PreviewKeepsMatches = false;
  // Match highlight.
  int32_t MatchState = kMatchHighlightOff;
  int64_t MatchArmedAt = 0;
  String MatchText;
  TCompoundFragment Matches;
  // True between the two calls of SwapMatchHighlightIn, while SavedSelection holds the real
  // selection.
  bool MatchesSwapped = false;
  TDocRange SavedRange{};
  TCompoundFragment SavedSelection;
  // Split view.
  TSplitView Split;
  // Spotlight: a re-evaluation asked for and when (ms).
  bool SpotlightOn = false;
  bool SpotlightPending = false;
  int64_t SpotlightInvalidatedAt = 0;
};

namespace {

// Creates the state on first use, so asking about a document that never had a preview or highlight
// simply gives the defaults.
TDocViewState& ViewState(TDoc& doc) {
  TSelectionState& s = SelectionStateOf(doc);
  if (!s.ViewState) s.ViewState = std::make_shared<TDocViewState>();
  return *s.ViewState;
}

int64_t NowMs() { return ViewStateServices().Now ? ViewStateServices().Now() : 0; }

void RepaintView(TDoc& doc) {
  if (ViewStateServices().Repaint) ViewStateServices().Repaint(doc);
}

bool SymbolsShown(TDoc& doc) {
  return ViewStateServices().SpecialSymbolsShown ? ViewStateServices().SpecialSymbolsShown(doc) : false;
}

void ToggleSymbols(TDoc& doc) {
  if (ViewStateServices().ToggleSpecialSymbols) ViewStateServices().ToggleSpecialSymbols(doc);
}

// A range start hidden under a collapsed heading shows at the heading's mark.
void ShowHiddenAtHeadings(TDoc& doc, TCompoundFragment& f) {
  for (int32_t i = 0; i < f.GetCount(); ++i) {
    TDocRange& r = f.GetRange(i);
    if (IsParagraphHidden(doc, r.Start.Par)) {
      const int32_t shown = VisibleParagraphFor(doc, r.Start.Par);
      r.Start = TDocPos{shown, std::max(0, doc.Paragraph(shown).Length - 1)};
    }
    if (IsParagraphHidden(doc, r.End.Par)) {
      const int32_t shown = VisibleParagraphFor(doc, r.End.Par);
      // A hidden start moves to the heading's mark and a hidden end just behind it, so a range
      // hidden under one heading still covers one character. With the heading in paragraph 3 and a
      // length of 8, it becomes offsets 7 to 8 there.
      r.End = TDocPos{shown, doc.Paragraph(shown).Length};
    }
  }
  // Several hidden ranges may now lie on the same heading mark, so the fragment is normalised
  // again.
  f.Normalize();
}

void RestoreSymbols(TDoc& doc, TDocViewState& v) {
  if (SymbolsShown(doc) != v.RememberedSymbols) {
    // EndHoverPreview returns at once while mode flag 154 is on. Raising it around the toggle
    // keeps anything the toggle sets off from ending the preview halfway through.
    doc.PushModeFlagOn(154);
    ToggleSymbols(doc);
    doc.PopModeFlag();
  }
}

bool IsWordUnit(char16_t c) { return std::iswalnum(static_cast<wint_t>(c)) != 0 || c == u'_'; }

// Only a place with word characters on both sides is no boundary. In "ab cd" offset 1 is none,
// offset 2 is one, and both ends of the text are boundaries because the missing neighbour counts
// as no word character.
bool AtWordBoundary(const String& text, int32_t at) {
  const bool before = at > 0 && at - 1 < static_cast<int32_t>(text.size()) && IsWordUnit(text[static_cast<std::size_t>(at - 1)]);
  const bool after = at < static_cast<int32_t>(text.size()) && IsWordUnit(text[static_cast<std::size_t>(at)]);
  return !(before && after);
}

}  // namespace

TViewStateServices gViewStateServices;
TViewStateServices& ViewStateServices() { return gViewStateServices; }

// ---- hover preview ----

void BeginHoverPreview(TDoc& doc, const TCompoundFragment* fragment, const TDocRange& range, bool showSpecialSymbols) {
  TDocViewState& v = ViewState(doc);
  TCompoundFragment wanted;
  if (fragment != nullptr) wanted = *fragment;
  else wanted.SetSingleRange(range.Start.Par, range.Start.Offset, range.End.Par, range.End.Offset);
  // Done before the comparison below, because the stored preview was mapped in the same way.
  ShowHiddenAtHeadings(doc, wanted);
  // Asking again for the preview already running changes nothing, so its tick count and rest time
  // are not restarted.
  if (v.PreviewState != 0 && wanted.Equals(v.Preview)) return;
  v.Preview = wanted;
  // Only the first preview in a row saves the view. When one replaces another, the document may
  // already hold the preview's selection, and saving that would lose the user's own.
  if (v.PreviewState == 0) {
    v.RememberedCaret = doc.Caret;
    v.RememberedSelection = doc.Selection();
    if (ViewStateServices().ViewOrigin) ViewStateServices().ViewOrigin(doc, v.RememberedX, v.RememberedY);
    v.RememberedSymbols = SymbolsShown(doc);
  }
  v.PreviewSymbols = showSpecialSymbols;
  v.PreviewState = 1;
  v.ChangedAt = NowMs();
  // The main window's tick shows and moves the preview; the idle pass starts it, and a pass is
  // asked for so that it comes even while events keep the loop from waiting.
  platform::RequestIdlePassIn(std::chrono::milliseconds(0));
}

// The first tick puts the preview into the document as its real selection and caret and scrolls to
// it. Later ticks repaint and count up; four take the state from 2 to 6, and the fifth scrolls
// again and returns it to 2.
void HoverPreviewTick(TDoc& doc) {
  TDocViewState& v = ViewState(doc);
  if (v.PreviewState == 0) return;
  if (v.PreviewState == 1) {
    v.PreviewState = 2;
    doc.Selection() = v.Preview;
    if (v.Preview.GetCount() > 0) doc.Caret = v.Preview.GetRange(0).Start;
    NotifySelectionChanged(doc);
    if (ViewStateServices().ScrollToFragment) ViewStateServices().ScrollToFragment(doc, v.Preview);
    const bool shown = SymbolsShown(doc);
    // Symbols are switched on when the preview wants them, and off only when an earlier preview
    // had turned them on. If the user had them on before, they stay on.
    if ((v.PreviewSymbols && !shown) || (!v.PreviewSymbols && shown && !v.RememberedSymbols)) {
      doc.PushModeFlagOn(154);
      ToggleSymbols(doc);
      doc.PopModeFlag();
    }
    v.Shown = true;
    // Mode flag 155 is on while a preview is shown; ending or committing the preview clears it.
    doc.SetModeFlag(155, true);
    RepaintView(doc);
  } else if (v.PreviewState == 6) {
    // A preview of several parts moves on to the next one every five ticks.
    v.PreviewState = 2;
    if (ViewStateServices().ScrollToFragment) ViewStateServices().ScrollToFragment(doc, v.Preview);
  } else {
    ++v.PreviewState;
    RepaintView(doc);
  }
  v.ChangedAt = NowMs();
}

void EndHoverPreview(TDoc& doc) {
  if (doc.ModeFlag(154)) return;
  TDocViewState& v = ViewState(doc);
  // A preview still waiting for its first tick has changed nothing in the document, so there is
  // nothing to put back.
  if (v.PreviewState > 1 || v.Shown) {
    RestoreSymbols(doc, v);
    if (ViewStateServices().ScrollTo) ViewStateServices().ScrollTo(doc, v.RememberedX, v.RememberedY);
    doc.Caret = v.RememberedCaret;
    doc.Selection() = v.RememberedSelection;
    NotifySelectionChanged(doc);
    RepaintView(doc);
  }
  v.PreviewState = 0;
  v.Shown = false;
  v.PreviewKeepsMatches = false;
  doc.SetModeFlag(155, false);
}

// Ends the preview but keeps the selection and scroll position it reached; only the symbols go
// back. With caretToStart the selection is then dropped and the caret set to the start of its
// first range, unless the selection covers nothing.
void CommitHoverPreview(TDoc& doc, bool caretToStart) {
  TDocViewState& v = ViewState(doc);
  if (v.PreviewState > 1 || v.Shown) RestoreSymbols(doc, v);
  if (caretToStart && doc.Selection().GetCount() > 0) {
    TDocRange bounds;
    doc.Selection().GetBoundingRange(bounds);
    if (!IsRangeEmpty(bounds)) {
      doc.Caret = doc.Selection().GetRange(0).Start;
      doc.Selection().Clear();
      NotifySelectionChanged(doc);
    }
  }
  v.PreviewState = 0;
  v.Shown = false;
  v.PreviewKeepsMatches = false;
  doc.SetModeFlag(155, false);
}

// Ticks only once more than kHoverPreviewRestMs has passed since the last change. The result says
// whether a preview is still running, and so whether further steps are needed.
bool HoverPreviewTimerStep(TDoc& doc, int64_t nowMs) {
  TDocViewState& v = ViewState(doc);
  if (v.PreviewState == 0) return false;
  if (nowMs - v.ChangedAt > kHoverPreviewRestMs) HoverPreviewTick(doc);
  return v.PreviewState != 0;
}

uint8_t HoverPreviewState(TDoc& doc) { return ViewState(doc).PreviewState; }
const TCompoundFragment& HoverPreviewFragment(TDoc& doc) { return ViewState(doc).Preview; }
int64_t HoverPreviewChangedAt(TDoc& doc) { return ViewState(doc).ChangedAt; }

// ---- match highlight ----

bool& MatchHighlightDisabled() {
  static bool disabled = false;
  return disabled;
}

bool& MatchHighlightExact() {
  static bool exact = false;
  return exact;
}

bool& SpotlightOn(TDoc& doc) { return ViewState(doc).SpotlightOn; }

namespace {

// The selection's text whose other instances light up: one word-bounded range of at most 1024
// characters inside one paragraph, holding a letter or digit ("^" and the character after it
// count as one code), not a single object character; a final cell or row mark is left out.
// Empty when the selection does not qualify.
String InstanceSearchText(TDoc& doc) {
  if (doc.Selection().GetCount() != 1) return {};
  const TDocRange r = doc.Selection().GetRange(0);
  if (r.Start.Par != r.End.Par || IsRangeEmpty(r) || r.End.Offset - r.Start.Offset > 1024) return {};
  if (r.Start.Par < 0 || r.Start.Par >= doc.ParagraphCount()) return {};
  const String text = doc.Paragraph(r.Start.Par).PlainText();
  // The start must lie inside the text, but the end may lie beyond it and is cut back to the
  // text's size below.
  if (r.Start.Offset < 0 || r.Start.Offset >= static_cast<int32_t>(text.size())) return {};
  if (!AtWordBoundary(text, r.Start.Offset) || !AtWordBoundary(text, r.End.Offset)) return {};
  String selected = text.substr(static_cast<std::size_t>(r.Start.Offset),
                                static_cast<std::size_t>(std::min<int32_t>(r.End.Offset, static_cast<int32_t>(text.size())) - r.Start.Offset));
  if (selected.size() == 1 && selected[0] < 0x20) return {};  // a single object character
  if (!selected.empty() && (selected.back() == SpecialChar::CellEnd || selected.back() == SpecialChar::RowEnd)) selected.pop_back();
  bool hasWord = false;
  for (std::size_t i = 0; i < selected.size(); ++i) {
    // Skips the caret sign together with the character after it. "^t" alone therefore has no word
    // character and gives an empty result, while "a^t" qualifies through its "a".
    if (selected[i] == u'^') {
      ++i;
      continue;
    }
    hasWord = hasWord || IsWordUnit(selected[i]);
  }
  return hasWord ? selected : String();
}

}  // namespace

// Drops the old matches and arms a new search without running it. The state becomes the index of
// the main text's first paragraph; if the highlight is disabled, the spotlight is on or the
// selection does not qualify, it stays off.
void StartMatchHighlight(TDoc& doc) {
  TDocViewState& v = ViewState(doc);
  v.MatchState = kMatchHighlightOff;
  v.MatchArmedAt = NowMs();
  v.Matches.SetCount(0);
  v.MatchText.clear();
  if (MatchHighlightDisabled() || SpotlightOn(doc)) return;
  String selected = InstanceSearchText(doc);
  if (selected.empty()) return;
  v.MatchText = std::move(selected);
  v.MatchState = doc.GetStoryStart(TStory::Main);
}

int32_t MatchHighlightState(TDoc& doc) { return ViewState(doc).MatchState; }
const TCompoundFragment& MatchHighlightMatches(TDoc& doc) { return ViewState(doc).Matches; }
const String& MatchHighlightText(TDoc& doc) { return ViewState(doc).MatchText; }

void SetMatchHighlightResults(TDoc& doc, const TCompoundFragment& matches) {
  TDocViewState& v = ViewState(doc);
  // A negative state takes no results, whereas the paragraph index left by StartMatchHighlight
  // does.
  if (v.MatchState < 0) return;
  v.Matches = matches;
  v.MatchState = kMatchHighlightDone;
}

void SelectHighlightedMatches(TDoc& doc) {
  // Ends a running preview first. Otherwise a later EndHoverPreview would put the remembered
  // selection back over the matches chosen here.
  CommitHoverPreview(doc, false);
  TDocViewState& v = ViewState(doc);
  if (v.Matches.GetCount() > 0) {
    doc.Selection() = v.Matches;
    NotifySelectionChanged(doc);
  }
  v.MatchState = kMatchHighlightOff;
  RepaintView(doc);
}

void PreviewHighlightedMatches(TDoc& doc) {
  TDocViewState& v = ViewState(doc);
  if (v.MatchState != kMatchHighlightDone || v.Matches.GetCount() == 0) return;
  BeginHoverPreview(doc, &v.Matches, TDocRange{}, false);
  // Keeps StopMatchHighlight from dropping the matches when the preview itself changes the
  // selection. Ending or committing the preview clears it again.
  v.PreviewKeepsMatches = true;
}

void StopMatchHighlight(TDoc& doc) {
  if (doc.ModeFlag(161)) return;
  TDocViewState& v = ViewState(doc);
  if (v.PreviewKeepsMatches && v.PreviewState != 0) return;
  // Fewer than two matches were not shown as a highlight, so no repaint is needed to remove them.
  if (v.MatchState == kMatchHighlightDone && v.Matches.GetCount() > 1) RepaintView(doc);
  v.MatchState = kMatchHighlightOff;
}

bool IsMatchHighlightShown(TDoc& doc) {
  TDocViewState& v = ViewState(doc);
  const bool findResults = ViewStateServices().FindPanelShowsResults && ViewStateServices().FindPanelShowsResults(doc);
  // A single match is just the selection itself, so at least two are needed. The highlight also
  // gives way to results shown by the find panel.
  return v.MatchState == kMatchHighlightDone && v.Matches.GetCount() >= 2 && doc.Selection().GetCount() == 1 && !findResults;
}

// Calls must come in pairs: the first puts the matches into the document's selection, the second
// puts the real one back. Mode flag 156 is on in between, and no selection change is announced.
void SwapMatchHighlightIn(TDoc& doc) {
  TDocViewState& v = ViewState(doc);
  if (!v.MatchesSwapped) {
    v.SavedSelection = doc.Selection();
    v.SavedRange = doc.Selection().GetCount() > 0 ? doc.Selection().LastRange() : TDocRange{};
    TCompoundFragment shown;
    // Removes the blank range of a new fragment, which would otherwise stay in front of the
    // matches appended below.
    shown.SetCount(0);
    for (int32_t i = 0; i < v.Matches.GetCount(); ++i) {
      const TDocRange& m = v.Matches.GetRange(i);
      // Leaves out the match that covers the selection. With offsets 4 to 7 selected in a
      // paragraph, the match at 4 to 7 is dropped and the one at 12 to 15 stays.
      const bool holdsSelection = ComparePos(m.Start, v.SavedRange.Start) <= 0 && ComparePos(v.SavedRange.End, m.End) <= 0;
      if (!holdsSelection) shown.AppendRange(m);
    }
    doc.Selection() = shown;
  } else {
    doc.Selection() = v.SavedSelection;
  }
  v.MatchesSwapped = !v.MatchesSwapped;
  doc.SetModeFlag(156, v.MatchesSwapped);
}

// ---- split view ----

const TSplitView& SplitViewOf(TDoc& doc) { return ViewState(doc).Split; }

uint8_t& SplitOrientationOption() {
  static uint8_t orientation = 0;
  return orientation;
}

bool& ShowJumpsInOtherPane() {
  static bool on = false;
  return on;
}

void ToggleSplitView(TDoc& doc) {
  TSplitView& s = ViewState(doc).Split;
  s.Split = !s.Split;
  // The option is read only here, so changing it has no effect on an open split until the next
  // toggle.
  s.Orientation = SplitOrientationOption();
  if (s.Split) {
    // The second pane starts where the first is.
    s.Inactive.Selection = doc.Selection();
    s.Inactive.Caret = doc.Caret;
    int32_t x = 0, y = 0;
    if (ViewStateServices().ViewOrigin) ViewStateServices().ViewOrigin(doc, x, y);
    // Only the vertical origin is taken from the current view; the new pane starts at horizontal
    // 0.
    s.Inactive.OriginX = 0;
    s.Inactive.OriginY = y;
    s.Inactive.Zoom = doc.Zoom();
    s.Inactive.ZoomKind = static_cast<uint8_t>(doc.ZoomKind);
    s.Inactive.ViewMode = static_cast<uint8_t>(doc.ViewMode);
    if (ViewStateServices().PaintInactivePane) ViewStateServices().PaintInactivePane(doc);
  }
  RepaintView(doc);
}

// Exchanges the document's live view with the stored data of the other pane. With keepSelection
// only zoom, view mode and scroll position change over, and selection and caret stay as they are.
void SwapSplitPanes(TDoc& doc, bool keepSelection) {
  TSplitView& s = ViewState(doc).Split;
  if (!s.Split) return;
  TSplitPaneData active;
  active.Selection = doc.Selection();
  active.Caret = doc.Caret;
  if (ViewStateServices().ViewOrigin) ViewStateServices().ViewOrigin(doc, active.OriginX, active.OriginY);
  active.Zoom = doc.Zoom();
  active.ZoomKind = static_cast<uint8_t>(doc.ZoomKind);
  active.ViewMode = static_cast<uint8_t>(doc.ViewMode);
  // Must be a copy, because the next line overwrites the stored pane with the active one.
  const TSplitPaneData next = s.Inactive;
  s.Inactive = active;
  s.SecondActive = !s.SecondActive;
  if (!keepSelection) {
    doc.Selection() = next.Selection;
    doc.Caret = next.Caret;
    NotifySelectionChanged(doc);
  }
  doc.ZoomKind = next.ZoomKind;
  doc.ViewMode = next.ViewMode;
  if (next.Zoom != doc.Zoom()) doc.SetZoom(next.Zoom);
  if (ViewStateServices().ScrollTo) ViewStateServices().ScrollTo(doc, next.OriginX, next.OriginY);
  if (ViewStateServices().PaintInactivePane) ViewStateServices().PaintInactivePane(doc);
}

// Lets a jump land in the other pane. The selection is kept, so the swap alone does not move the
// caret.
void SwapPanesBeforeJump(TDoc& doc) {
  if (ViewState(doc).Split.Split && ShowJumpsInOtherPane()) SwapSplitPanes(doc, true);
}

void MirrorSplitPanes(TDoc& doc) {
  TSplitView& s = ViewState(doc).Split;
  // Mirrors the divider: a position of 3000 becomes 7000. The active side flips with it, and a
  // second call undoes both.
  s.Position = 10000 - s.Position;
  s.SecondActive = !s.SecondActive;
  RepaintView(doc);
}

// ---- spotlight ----

void InvalidateSpotlight(TDoc& doc, int64_t now) {
  if (!SpotlightOn(doc)) return;
  TDocViewState& v = ViewState(doc);
  v.SpotlightPending = true;
  // A further change while one is pending moves the time forward, so the delay runs from the
  // latest change.
  v.SpotlightInvalidatedAt = now;
}

// Gives the milliseconds until the re-evaluation is due, at least 1, or -1 when none is pending.
// Invalidated at 1000 with a delay of 300, at 1100 it gives 201. The extra 1 is there because
// TakeDueSpotlightReevaluation needs more than the delay to have passed, which first holds at
// 1301.
int64_t SpotlightReevaluationWait(TDoc& doc, int64_t now, int64_t delay) {
  const TDocViewState& v = ViewState(doc);
  if (!v.SpotlightPending) return -1;
  return std::max<int64_t>(1, v.SpotlightInvalidatedAt + delay + 1 - now);
}

bool TakeDueSpotlightReevaluation(TDoc& doc, int64_t now, int64_t delay) {
  TDocViewState& v = ViewState(doc);
  if (!v.SpotlightPending || now - v.SpotlightInvalidatedAt <= delay) return false;
  // Cleared on taking, so one request leads to one re-evaluation.
  v.SpotlightPending = false;
  return true;
}

namespace {

// Compares without regard to case. The caller must make sure that wanted fits into text from at
// on, since the index is not checked here.
bool SameLetters(const String& text, std::size_t at, const String& wanted) {
  for (std::size_t i = 0; i < wanted.size(); ++i)
    if (std::towlower(static_cast<wint_t>(text[at + i])) != std::towlower(static_cast<wint_t>(wanted[i]))) return false;
  return true;
}

}  // namespace

// Searches the whole document at once instead of arming a search. Old matches are dropped first,
// so a selection that does not qualify leaves none behind. The selected instance is found as well,
// so the result is true only when there is another one.
bool MarkSelectionInstances(TDoc& doc) {
  TDocViewState& v = ViewState(doc);
  v.Matches.SetCount(0);
  v.MatchState = kMatchHighlightOff;
  v.MatchText = InstanceSearchText(doc);
  const String& wanted = v.MatchText;
  if (wanted.empty()) return false;
  // The text the reader sees: headers and footers and text under collapsed headings are left out.
  for (int32_t par = 0; par < doc.ParagraphCount(); ++par) {
    if (doc.GetStoryOfParagraph(par) == TStory::HeadersFooters || IsParagraphHidden(doc, par)) continue;
    const String text = doc.Paragraph(par).PlainText();
    // Matches do not overlap: "aa" in "aaaa" is found at 0 and 2. Only the selection had to lie on
    // word boundaries, so instances inside longer words count too. The early return for empty text
    // guarantees that each step moves on.
    for (std::size_t at = 0; at + wanted.size() <= text.size();) {
      if (!SameLetters(text, at, wanted)) {
        ++at;
        continue;
      }
      const int32_t start = static_cast<int32_t>(at);
      v.Matches.AppendRange(TDocRange{TDocPos{par, start}, TDocPos{par, start + static_cast<int32_t>(wanted.size())}});
      at += wanted.size();
    }
  }
  v.MatchState = kMatchHighlightDone;
  return v.Matches.GetCount() > 1;
}

}  // namespace qlx

/*
 * Matches a compiled token tree against document text by backtracking. The constructor clones the
 * tree and flattens it into a linear program of atoms and group ends. An attempt walks that
 * program from one position: matching steps record spans in a slot array and push the alternatives
 * they leave open, and a failed step resumes the newest alternative after undoing the slots
 * written since. A successful attempt copies its slots into the last match. Paragraph text, story
 * and formats come from a small cache, so after an edit DocumentChanged has to run before further
 * matching. NextCandidate is a cheap filter for start positions that MatchAt then decides.
 */
#include "engine/find/PatternMatcher.h"

#include "engine/find/CaretCodes.h"
#include "engine/model/document/CompoundFragment.h"
#include "engine/model/document/Doc.h"
#include "engine/model/fields/Field.h"
#include "engine/model/paragraphs/Par.h"
#include "engine/model/paragraphs/TaggedText.h"
#include "engine/model/paragraphs/TextBufferStack.h"
#include "engine/operations/objects/RangeObjects.h"
#include "engine/operations/selection/SelectionQueries.h"
#include "foundation/units/MeasurementUnits.h"
#include "foundation/text/WordChars.h"

#include <algorithm>

namespace qlx {

// The flag is read before and after the pump, so a cancel raised while Pump runs is seen by this
// same call.
bool TSearchCancel::Poll() {
  if (Cancelled.load(std::memory_order_relaxed)) return true;
  if (Pump) {
    const auto now = std::chrono::steady_clock::now();
    if (now - LastPump >= PumpInterval) {
      Pump();
      // The clock is read again because Pump may take long; the interval counts from its end, so a
      // slow pump does not fall due again at once.
      LastPump = std::chrono::steady_clock::now();
    }
  }
  return Cancelled.load(std::memory_order_relaxed);
}

// Copies the wanted formats and notes which of them ask for anything. The two flags let the
// per-character format tests return at once when there is no condition.
void SetContextFormat(TSearchContext& context, TDoc& doc, const TFindFormat& format) {
  context.CharFormat = format.CharFormat;
  context.ParFormat = format.ParFormat;
  context.CharFormatSet = !IsCharFormatUndefined(format.CharFormat);
  context.StyleIndex = kUndefined32;
  if (!format.StyleName.empty()) {
    const int32_t index = doc.Styles.IndexOfDisplayName(format.StyleName);
    // A style name the document lacks gives -1, not the undefined value, so the style condition
    // stays in force instead of silently dropping out.
    context.StyleIndex = index >= 0 ? index : -1;
  }
  // A style alone switches the paragraph test on, even when no other paragraph property is asked
  // for.
  context.ParFormatSet = !IsParFormatUndefined(format.ParFormat) || context.StyleIndex != kUndefined32;
}

namespace {

// How often the matcher looks at the cancel flag and the clock: every this many steps.
constexpr uint32_t kStepsPerPoll = 4096;
// The most work one attempt may take. A pattern of nested repetitions tried against much text
// (a*a*a*a*# over pages of "a") would otherwise try every way of splitting that text, more
// than could be done in a lifetime, and a scan of a whole long document by one lazy * stays
// well below it.
constexpr uint64_t kMostStepsPerAttempt = uint64_t{1} << 20;
// Has to be a power of two, because Slot picks the entry by masking with this number less one:
// paragraph 70 shares entry 6 with paragraph 6.
constexpr int kCachedParagraphs = 64;

// The straight, grave and two curly single quotes. Whether one of them separates words depends on
// its surroundings, which IsSeparatorAt settles.
bool IsApostropheChar(char16_t c) { return c == 0x27 || c == 0x60 || c == 0x2018 || c == 0x2019; }

}  // namespace

// The matcher's program and the records of its state (named, since the matcher's state
// holds them).
enum class TMatchNodeKind : uint8_t { Atom, GroupOpen, GroupClose, Match };
// Char and Set consume one character for each occurrence, a BackReference consumes a stretch of
// text, and the last three consume nothing.
enum class TMatchAtomKind : uint8_t { Char, Set, BackReference, WordStart, WordEnd, ParagraphStart };

// One instruction of the program. Nodes refer to each other by program index, so the vector may
// grow while it is being built.
struct TMatchNode {
  TMatchNodeKind Kind = TMatchNodeKind::Match;
  TMatchAtomKind Atom = TMatchAtomKind::Char;
  int32_t Min = 1;
  int32_t Max = 1;
  // A greedy node takes as much as it can and gives back on backtracking; otherwise it takes Min
  // and grows on backtracking.
  bool Greedy = false;
  // Set for items outside the pipe signs: their text has to match, but the find formats are not
  // tested on it.
  bool Context = false;
  int32_t RootItem = -1;  // the root item the node matches for (atoms of the root, groups)
  int32_t Group = -1;     // group nodes: the group's number
  int32_t Partner = -1;   // the other end of a group
  TCharTest Char;
  int32_t SetIndex = -1;
  int32_t Reference = 0;  // back-references: the group number
  const TToken* Token = nullptr;
};

// Where a point of the match state lives in the slot array.
struct TMatchSlots {
  static constexpr int32_t PerItem = 5;   // start par, start offset, end par, end offset, matched
  static constexpr int32_t PerGroup = 7;  // start, end, iterations, iteration start (par, offset)
};

// LazyGrow tries one more occurrence, GreedyGiveBack one fewer; SkipGroup goes on behind a group
// and EnterGroup runs another iteration of it.
enum class TMatchChoiceKind : uint8_t { LazyGrow, GreedyGiveBack, SkipGroup, EnterGroup };

// An alternative to come back to. Trail and Ends hold stack heights, which is what lets Backtrack
// restore the state of that moment.
struct TMatchChoice {
  TMatchChoiceKind Kind;
  // The node to resume, except for SkipGroup, where it is the index to continue at.
  int32_t Node;
  int32_t Count;
  TDocPos Start;
  TDocPos End;
  std::size_t Trail;
  std::size_t Ends;  // greedy repetitions of back-references keep their ends on a stack
};

// The format holds from Offset up to the next run's Offset, or to the end of the paragraph for the
// last run.
struct TMatchFormatRun {
  int32_t Offset;
  TCharFormat Format;
};

// One cached paragraph; Par -1 marks an empty entry. Text is loaded at once, while the format
// verdict and the runs are worked out on first need.
struct TMatchParSlot {
  int32_t Par = -1;
  String Text;
  TStory Story = TStory::Main;
  bool InTable = false;
  int8_t ParFormatMatches = -1;  // -1 not decided yet
  bool RunsBuilt = false;
  std::vector<TMatchFormatRun> Runs;
};


// The context's document is held by reference, so it must not be null and must outlive the
// matcher.
struct TPatternMatcher::TImpl {
  // Declared before Root because members are initialized in declaration order and Root binds to
  // this clone. Program nodes also point into it, which frees the matcher from the lifetime of the
  // caller's tree.
  std::unique_ptr<TToken> OwnRoot;
  const TToken& Root;
  TSearchContext Context;
  TDoc& Doc;
  std::vector<TMatchNode> Program;
  std::vector<TSetTest> Sets;
  std::vector<TMatchParSlot> Cache = std::vector<TMatchParSlot>(kCachedParagraphs);
  // Sorted by start for the binary search in Searchable; empty means the search has no scope
  // limit.
  std::vector<TDocRange> ScopeRanges;
  int32_t ItemCount = 0;
  int32_t GroupCount = 0;
  std::vector<int32_t> ItemGroups;  // by root item: its group's number, or -1
  bool SkipHyphens = true;
  int32_t BodyEnd = 0;  // the last paragraph of the body and notes range

  // The state of one attempt.
  std::vector<int32_t> Slots;
  // Pairs of slot and previous value, in the order the slots were overwritten.
  std::vector<std::pair<int32_t, int32_t>> Trail;
  std::vector<TMatchChoice> Choices;
  std::vector<TDocPos> Ends;
  TDocPos AttemptStart{};
  TStory AttemptStory = TStory::Main;
  // Runs on across attempts, unlike AttemptSteps, so that many short attempts in a row still reach
  // a poll.
  uint32_t Steps = 0;
  // Run does not reset this: once the search is cancelled, later attempts fail straight away.
  bool Stopped = false;
  // The attempt under way: its work, and whether it ran out of room or of time.
  uint64_t AttemptSteps = 0;
  // Set by the step limit or by the deadline; OutOfTime is set for the deadline alone, which lets
  // a caller tell the two apart.
  bool AttemptOver = false;
  bool OutOfTime = false;
  std::optional<std::chrono::steady_clock::time_point> Deadline;

  // The last successful attempt's spans.
  TPatternMatch Match;

  TImpl(const TToken& root, const TSearchContext& context)
      : OwnRoot(root.Clone()), Root(*OwnRoot), Context(context), Doc(*context.Doc), SkipHyphens(root.SkipOptionalHyphens) {
    // Build comes first because it counts the items and groups that size the slot array.
    Build();
    ReadDocument();
    Slots.assign(static_cast<std::size_t>(ItemCount * TMatchSlots::PerItem + GroupCount * TMatchSlots::PerGroup), 0);
  }

  // The scope's ranges and the end of the body and notes range, read again after an edit.
  void ReadDocument() {
    // Text or formats may have changed, so every cached paragraph is dropped and loaded again when
    // next asked for.
    for (TMatchParSlot& s : Cache) s.Par = -1;
    ScopeRanges.clear();
    if (Context.Scope != nullptr) {
      for (int32_t i = 0; i < Context.Scope->GetCount(); ++i) ScopeRanges.push_back(Context.Scope->GetRange(i));
      std::sort(ScopeRanges.begin(), ScopeRanges.end(),
                [](const TDocRange& a, const TDocRange& b) { return ComparePos(a.Start, b.Start) < 0; });
    }
    BodyEnd = GetBodyAndNotesRange(Doc).End.Par;
  }

  // --- the program ---
  TMatchNode AtomNode(const TToken& t, bool exact) {
    TMatchNode n;
    n.Kind = TMatchNodeKind::Atom;
    n.Min = t.MinCount;
    n.Max = t.MaxCount;
    n.Greedy = t.Greedy;
    n.Token = &t;
    switch (t.Kind) {
      case TTokenKind::Char:
        n.Atom = TMatchAtomKind::Char;
        // A strict token is tested exactly even when the search as a whole is not exact.
        n.Char = TCharTest(t.Code, exact || t.Strict);
        break;
      case TTokenKind::Set:
      case TTokenKind::ExcludedSet:
        n.Atom = TMatchAtomKind::Set;
        // The index is taken before the set is appended. An index is kept rather than a pointer
        // because Sets may move its elements as it grows.
        n.SetIndex = static_cast<int32_t>(Sets.size());
        Sets.emplace_back(t, exact);
        break;
      case TTokenKind::BackReference:
        n.Atom = TMatchAtomKind::BackReference;
        n.Reference = t.GroupIndex;
        break;
      // Anchors consume nothing, so repeating one adds nothing and its counts are fixed at one.
      case TTokenKind::WordStart: n.Atom = TMatchAtomKind::WordStart; n.Min = n.Max = 1; break;
      case TTokenKind::WordEnd: n.Atom = TMatchAtomKind::WordEnd; n.Min = n.Max = 1; break;
      default: n.Atom = TMatchAtomKind::ParagraphStart; n.Min = n.Max = 1; break;
    }
    return n;
  }

  // With FoundFirst 1 and FoundAfter 3, items 0 and 3 are context while items 1 and 2 are the
  // found part. Without pipes no item is context.
  bool IsContextItem(int32_t i) const {
    if (Root.FoundFirst != kNoPipe && i < Root.FoundFirst) return true;
    return Root.FoundAfter != kNoPipe && i >= Root.FoundAfter;
  }

  // Lays the tree out in order: a(bc)d becomes atom a, open, atom b, atom c, close, atom d, Match
  // at indexes 0 to 6, with the nodes at 1 and 4 as partners. Inner tokens all become atoms, so a
  // group is expected to hold no other group.
  void Build() {
    ItemCount = static_cast<int32_t>(Root.Items.size());
    GroupCount = static_cast<int32_t>(Root.Groups.size());
    ItemGroups.assign(static_cast<std::size_t>(ItemCount), -1);
    for (int32_t i = 0; i < ItemCount; ++i) {
      const TToken& item = *Root.Items[static_cast<std::size_t>(i)];
      const bool context = IsContextItem(i);
      if (item.Kind != TTokenKind::Group) {
        TMatchNode n = AtomNode(item, Context.Exact);
        n.RootItem = i;
        n.Context = context;
        // A leading * (or ?@, ?{n,}) the user typed takes no more than it must: without
        // the limit it would reach back to wherever the attempt started.
        if (i == 0 && n.Atom == TMatchAtomKind::Char && item.Code == PatternCode::AnyChar && n.Max == kUnlimitedCount &&
            !Root.Generated)
          n.Max = std::max(n.Min, 1);
        Program.push_back(n);
        continue;
      }
      // The group is found by address; its index in Root.Groups is the number that back-references
      // use.
      const auto group = static_cast<int32_t>(std::find(Root.Groups.begin(), Root.Groups.end(), &item) - Root.Groups.begin());
      ItemGroups[static_cast<std::size_t>(i)] = group;
      TMatchNode open;
      open.Kind = TMatchNodeKind::GroupOpen;
      open.Min = item.MinCount;
      open.Max = item.MaxCount;
      open.Greedy = item.Greedy;
      open.RootItem = i;
      open.Group = group;
      open.Context = context;
      open.Token = &item;
      const auto openAt = static_cast<int32_t>(Program.size());
      Program.push_back(open);
      // Inner atoms keep RootItem at -1, so RecordAtom ignores them and the item's span comes from
      // the group itself.
      for (const auto& inner : item.Items) {
        TMatchNode n = AtomNode(*inner, Context.Exact);
        n.Context = context;
        n.Group = group;
        Program.push_back(n);
      }
      TMatchNode close;
      close.Kind = TMatchNodeKind::GroupClose;
      close.RootItem = i;
      close.Group = group;
      close.Partner = openAt;
      close.Context = context;
      // The closing node's index is known only now, after the inner atoms have been added.
      Program[static_cast<std::size_t>(openAt)].Partner = static_cast<int32_t>(Program.size());
      Program.push_back(close);
    }
    Program.push_back(TMatchNode{});  // Match
  }

  // --- paragraphs ---
  TMatchParSlot& Slot(int32_t par) {
    // Loading a paragraph replaces whatever shared its entry, so a returned reference holds only
    // until a paragraph with the same low six bits is asked for. Neighbouring paragraphs never
    // collide, and Advance relies on that.
    TMatchParSlot& s = Cache[static_cast<std::size_t>(par) & (kCachedParagraphs - 1)];
    if (s.Par == par) return s;
    s.Par = par;
    const TPar& p = Doc.Paragraph(par);
    {
      // The text is copied while the guard is in scope, so the entry does not depend on the
      // pointer obtained here.
      TTextBufferGuard guard;
      const char16_t* text = p.GetPlainText();
      s.Text.assign(text, static_cast<std::size_t>(p.Length));
    }
    s.Story = Doc.GetStoryOfParagraph(par);
    s.InTable = GetParFormatField(p.Format, TParProp::TableLevel) > 0;
    s.ParFormatMatches = -1;
    s.RunsBuilt = false;
    s.Runs.clear();
    return s;
  }

  int32_t Length(int32_t par) { return static_cast<int32_t>(Slot(par).Text.size()); }
  // Gives 0 outside the text, which lets callers look at the end position and stops the loops that
  // pass over optional hyphens.
  char16_t CharAt(const TDocPos& p) {
    const String& t = Slot(p.Par).Text;
    return p.Offset >= 0 && p.Offset < static_cast<int32_t>(t.size()) ? t[static_cast<std::size_t>(p.Offset)] : 0;
  }

  // A position at or past its paragraph's end moves to the start of the next paragraph, when
  // the match may go on there. False at the end of what the match may cover.
  bool Advance(TDocPos& p) {
    // The position is changed only when a move succeeds; Normalized depends on that. An empty next
    // paragraph is accepted here, so callers that need a character check the length again.
    if (p.Offset < Length(p.Par)) return true;
    const int32_t next = p.Par + 1;
    if (next >= Doc.ParagraphCount()) return false;
    const TMatchParSlot& following = Slot(next);
    if (following.Story != AttemptStory) return false;
    // Attempts outside headers and footers also stop at the end of the body and notes range.
    if (AttemptStory != TStory::HeadersFooters && next > BodyEnd) return false;
    // Text outside a table never runs on into the table's first cell.
    if (following.InTable && !Slot(p.Par).InTable) return false;
    p.Par = next;
    p.Offset = 0;
    return true;
  }

  bool IsSeparatorAt(const TDocPos& p) {
    const char16_t c = CharAt(p);
    if (IsWordSeparator(c) != 0) return true;
    if (!IsApostropheChar(c)) return false;
    return Context.ApostrophesSeparate || Doc.Paragraph(p.Par).IsWordBreakAt(c, p.Offset);
  }

  // In "an ox." offsets 0 and 3 are word starts. The start of a paragraph counts as if a separator
  // stood before it.
  bool IsWordStartAt(const TDocPos& p) {
    if (IsSeparatorAt(p)) return false;
    return p.Offset == 0 || IsSeparatorAt(TDocPos{p.Par, p.Offset - 1});
  }

  // The position is the one just behind the word: offsets 2 and 5 in "an ox.". It has to lie on a
  // character, so the very end of the text is no word end.
  bool IsWordEndAt(const TDocPos& p) {
    if (p.Offset < 1 || p.Offset >= Length(p.Par)) return false;
    return !IsSeparatorAt(TDocPos{p.Par, p.Offset - 1}) && IsSeparatorAt(p);
  }

  // --- formats ---
  bool ParFormatOk(int32_t par) {
    if (!Context.ParFormatSet) return true;
    TMatchParSlot& s = Slot(par);
    // The verdict is kept in the cache entry, so a paragraph is compared once while it stays
    // loaded, not for every character tried.
    if (s.ParFormatMatches < 0) s.ParFormatMatches = ComputeParFormatMatch(par) ? 1 : 0;
    return s.ParFormatMatches != 0;
  }

  // Properties left undefined in the wanted format are ignored; the first defined one that differs
  // rejects the paragraph.
  bool ComputeParFormatMatch(int32_t par) {
    const TParFormat& f = Doc.Paragraph(par).Format;
    if (Context.StyleIndex != kUndefined32 && GetParFormatField(f, TParProp::Style) != Context.StyleIndex) return false;
    for (int k = 0; k < kParPropCount; ++k) {
      if (IsParFormatFieldUndefined(Context.ParFormat, k)) continue;
      int32_t want = GetParFormatField(Context.ParFormat, k), have = GetParFormatField(f, k);
      // Indents compare as the dialog shows them, in hundredths of the interface unit.
      if (k == static_cast<int>(TParProp::FirstIndent) || k == static_cast<int>(TParProp::LeftIndent) ||
          k == static_cast<int>(TParProp::RightIndent)) {
        want = TwipsToUnitHundredths(want);
        have = TwipsToUnitHundredths(have);
      }
      if (want != have) return false;
    }
    return true;
  }

  // Turns the property tags into runs, beginning with the default format at offset 0. Two tags at
  // offset 0 and one at offset 5 give two runs, since tags at the same offset change the same run.
  void BuildRuns(TMatchParSlot& s) {
    s.RunsBuilt = true;
    s.Runs.clear();
    s.Runs.push_back({0, DefaultCharFormat()});
    const TPar& p = Doc.Paragraph(s.Par);
    ForEachTextItem(
        p.Text.Data(), p.Text.Size(), [](std::size_t, std::size_t, int32_t) { return true; },
        [&](std::size_t, const TTag& tag, int32_t pos) {
          if (!IsPropertyTag(tag.Kind)) return true;
          // The new run starts as a copy of the one before it, because a tag changes one property
          // and the others carry on.
          if (s.Runs.back().Offset != pos) s.Runs.push_back({pos, s.Runs.back().Format});
          s.Runs.back().Format[tag.Kind] = tag.Value;
          return true;
        });
  }

  bool CharFormatOk(const TDocPos& p) {
    if (!Context.CharFormatSet) return true;
    TMatchParSlot& s = Slot(p.Par);
    if (!s.RunsBuilt) BuildRuns(s);
    // Finds the first run that starts behind the character; the run before it covers the
    // character. With runs at 0, 5 and 9, offset 5 finds the run at 9 and steps back to the one at
    // 5.
    auto it = std::upper_bound(s.Runs.begin(), s.Runs.end(), p.Offset,
                               [](int32_t offset, const TMatchFormatRun& r) { return offset < r.Offset; });
    const TCharFormat& have = (it == s.Runs.begin() ? s.Runs.front() : *(it - 1)).Format;
    for (int k = 0; k < kCharPropCount; ++k) {
      const int32_t want = Context.CharFormat[k];
      if (want == kUndefined32) continue;
      // Any highlight will do here, so the value is tested against having none instead of for
      // equality.
      if (k == static_cast<int>(TCharProp::Highlight) && want == kFindAnyHighlight) {
        if (have[k] == static_cast<int32_t>(kColorAuto)) return false;  // no highlight
        continue;
      }
      if (have[k] != want) return false;
    }
    return true;
  }

  // --- scope ---
  bool Searchable(const TDocPos& p) const {
    if (ScopeRanges.empty()) return true;
    // Steps to the last range that starts at or before the position, the one range that can hold
    // it.
    auto it = std::upper_bound(ScopeRanges.begin(), ScopeRanges.end(), p,
                               [](const TDocPos& pos, const TDocRange& r) { return ComparePos(pos, r.Start) < 0; });
    while (it != ScopeRanges.begin()) {
      --it;
      // The end is inclusive because the matcher passes the position behind a character: with a
      // range ending at 7, the character at 6 may still be matched.
      if (ComparePos(p, it->End) <= 0) return true;
      // Ranges are disjoint once sorted; an earlier one ends before this one starts.
      break;
    }
    return false;
  }

  // --- note marks ---
  bool NoteMarkMatches(char16_t code, const TDocPos& p) {
    // Both kinds of note share one character in the text, so the kind is found from the story
    // first and then from the field at the mark.
    if (CharAt(p) != PatternCode::NoteMark) return false;
    const bool wantFootnote = code == PatternCode::FootnoteMark;
    const TStory story = Slot(p.Par).Story;
    const TStory own = wantFootnote ? TStory::Footnotes : TStory::Endnotes;
    const TStory other = wantFootnote ? TStory::Endnotes : TStory::Footnotes;
    if (story == own) return true;
    TField* mark = FindFieldOfClassAt(Doc, p, static_cast<uint8_t>(TRangeKind::NoteReference));
    // With no field, or a field without a linked container, the mark is accepted for either kind
    // unless it stands in the other kind's story.
    if (mark == nullptr) return story != other;
    const TField* container = mark->Linked();
    if (container == nullptr) return story != other;
    return container->NoteKind == (wantFootnote ? kFootnote : kEndnote);
  }

  // --- one occurrence of an atom ---
  // The search was cancelled, or this attempt may take no more work.
  bool Halted() const { return Stopped || AttemptOver; }

  // Counts one unit of work; false tells the caller to give up. The step limit is tested every
  // time, the costlier cancel poll and clock once in 4096 steps.
  bool Tick() {
    if (++AttemptSteps > kMostStepsPerAttempt) AttemptOver = true;
    if (++Steps % kStepsPerPoll != 0) return !Halted();
    if (Context.Cancel != nullptr && Context.Cancel->Poll()) Stopped = true;
    if (Deadline && std::chrono::steady_clock::now() >= *Deadline) AttemptOver = OutOfTime = true;
    return !Halted();
  }

  // In a backward search a character may be consumed only if it lies before the limit, so a match
  // cannot run past it.
  bool BeforeBackwardLimit(const TDocPos& p) const {
    return !Context.Backward || ComparePos(p, Context.BackwardLimit) < 0;
  }

  // On success the position is behind the character. On failure it may already have moved to
  // another paragraph or past hyphens, so callers hand in a copy or drop it.
  bool CharacterOccurrence(const TMatchNode& n, TDocPos& p) {
    if (!Advance(p)) return false;
    if (SkipHyphens)
      while (CharAt(p) == PatternCode::OptionalHyphen) ++p.Offset;
    if (!BeforeBackwardLimit(p)) return false;
    const char16_t c = CharAt(p);
    // Cell and row ends are never consumed, which keeps a match inside its cell. The length test
    // covers an empty paragraph and hyphens that ran up to the end.
    if (c == PatternCode::CellEnd || c == PatternCode::RowEnd || p.Offset >= Length(p.Par)) return false;
    bool ok;
    if (n.Atom == TMatchAtomKind::Char) {
      // The footnote and endnote codes stand for a kind of mark, not for a character in the text,
      // so they need the lookup.
      const char16_t code = n.Char.Code();
      ok = (code == PatternCode::FootnoteMark || code == PatternCode::EndnoteMark) ? NoteMarkMatches(code, p) : n.Char.Matches(c);
    } else {
      const TSetTest& set = Sets[static_cast<std::size_t>(n.SetIndex)];
      bool in = set.Contains(c);
      if (!in && c == PatternCode::NoteMark) {
        if (set.HasFootnoteEntry() && NoteMarkMatches(PatternCode::FootnoteMark, p)) in = true;
        if (set.HasEndnoteEntry() && NoteMarkMatches(PatternCode::EndnoteMark, p)) in = true;
      }
      // For an excluded set the result is turned round, after the note entries have been counted
      // in.
      ok = in != set.Excluded();
    }
    if (!ok) return false;
    if (!n.Context && (!ParFormatOk(p.Par) || !CharFormatOk(p))) return false;
    const TDocPos after{p.Par, p.Offset + 1};
    if (!Searchable(after)) return false;
    p = after;
    return true;
  }

  // Run zeroes the slots, so a group not reached yet reads as an empty span.
  TDocPos GroupStart(int32_t group) const { return SlotPos(GroupSlot(group)); }
  TDocPos GroupEnd(int32_t group) const { return SlotPos(GroupSlot(group) + 2); }

  // The text a group matched, read as the matcher reads text.
  bool BackReferenceOccurrence(const TMatchNode& n, TDocPos& p) {
    if (n.Reference < 0 || n.Reference >= GroupCount) return false;
    TDocPos from = GroupStart(n.Reference);
    const TDocPos to = GroupEnd(n.Reference);
    // At the end of what may be covered, only a group that matched nothing can be repeated.
    if (!Advance(p)) return ComparePos(from, to) >= 0;
    if (SkipHyphens)
      while (CharAt(p) == PatternCode::OptionalHyphen) ++p.Offset;
    if (!BeforeBackwardLimit(p)) return false;
    const char16_t here = CharAt(p);
    if (here == PatternCode::CellEnd || here == PatternCode::RowEnd) return false;
    // The group's leading anchors hold here as they held there; a trailing word end must
    // hold at the end.
    const TToken* group = Root.Groups[static_cast<std::size_t>(n.Reference)];
    for (const auto& item : group->Items) {
      if (!item->IsAnchor()) break;
      if (item->Kind == TTokenKind::WordStart && !IsWordStartAt(p)) return false;
      if (item->Kind == TTokenKind::WordEnd && !IsWordEndAt(p)) return false;
      if (item->Kind == TTokenKind::ParagraphStart && p.Offset != 0) return false;
    }
    TDocPos at = p;
    // Walks the group's text and the text here side by side; each position crosses paragraph ends
    // by itself, as the two need not break at the same offsets.
    while (ComparePos(from, to) < 0) {
      if (from.Offset >= Length(from.Par)) {
        if (!Advance(from)) break;
        continue;
      }
      if (at.Offset >= Length(at.Par) && !Advance(at)) return false;
      const char16_t want = CharAt(from), have = CharAt(at);
      const bool exact = Context.Exact;
      if (want != have && (exact || LowerCaseOf(want) != LowerCaseOf(have))) return false;
      if (!n.Context && (!ParFormatOk(at.Par) || !CharFormatOk(at))) return false;
      ++from.Offset;
      ++at.Offset;
      // The compared text can be of any length, so each character counts as work; otherwise one
      // long reference could delay a cancel.
      if (!Tick()) return false;
    }
    if (!group->Items.empty() && group->Items.back()->Kind == TTokenKind::WordEnd) {
      // The test uses a copy, because it may move on to the next paragraph while the reported end
      // should stay behind the last matched character.
      TDocPos end = at;
      if (!Advance(end) || !IsWordEndAt(end)) return false;
    }
    if (!Searchable(at)) return false;
    p = at;
    return true;
  }

  // Consumes nothing, but may move the position from a paragraph's end to the next one's start. A
  // word end is exempt from the backward limit and the cell test because it looks back at the word
  // and may sit right at either.
  bool AnchorHolds(const TMatchNode& n, TDocPos& p) {
    if (!Advance(p)) return false;
    if (n.Atom != TMatchAtomKind::WordEnd && !BeforeBackwardLimit(p)) return false;
    const char16_t c = CharAt(p);
    if (n.Atom != TMatchAtomKind::WordEnd && (c == PatternCode::CellEnd || c == PatternCode::RowEnd)) return false;
    switch (n.Atom) {
      case TMatchAtomKind::WordStart: return IsWordStartAt(p);
      case TMatchAtomKind::WordEnd: return IsWordEndAt(p);
      default: return p.Offset == 0;
    }
  }

  bool Occurrence(const TMatchNode& n, TDocPos& p) {
    if (!Tick()) return false;
    switch (n.Atom) {
      case TMatchAtomKind::Char:
      case TMatchAtomKind::Set: return CharacterOccurrence(n, p);
      case TMatchAtomKind::BackReference: return BackReferenceOccurrence(n, p);
      default: return AnchorHolds(n, p);
    }
  }

  // Occurrences of these can be given back by stepping back in the text; the others need their
  // ends stored.
  static bool SingleCharacter(const TMatchNode& n) { return n.Atom == TMatchAtomKind::Char || n.Atom == TMatchAtomKind::Set; }

  // The end of the occurrence before the last of a one-character element: the last consumed
  // character is just before `end`, with the optional hyphens it passed over before it.
  TDocPos EndBefore(const TDocPos& end, const TDocPos& start, int32_t remaining) {
    // No occurrence left means the repetition's own start, which stepping back might miss after
    // hyphens or a paragraph change.
    if (remaining == 0) return start;
    // With an optional hyphen at offset 1 between two letters and the end at 3, this gives 2 and
    // the loop below moves to 1, right behind the first letter.
    TDocPos q{end.Par, end.Offset - 1};
    if (SkipHyphens)
      while (q.Offset > 0 && CharAt(TDocPos{q.Par, q.Offset - 1}) == PatternCode::OptionalHyphen) --q.Offset;
    // A character at a paragraph's start was reached from the paragraph before, so the previous
    // occurrence ended at that paragraph's end.
    if (q.Offset == 0 && q.Par > 0) return TDocPos{q.Par - 1, Length(q.Par - 1)};
    return q;
  }

  // --- the state slots, undone on backtracking through the trail ---
  int32_t ItemSlot(int32_t item) const { return item * TMatchSlots::PerItem; }
  // Group records follow all item records: with 3 items, group 1 starts at slot 3*5 + 1*7 = 22.
  int32_t GroupSlot(int32_t group) const { return ItemCount * TMatchSlots::PerItem + group * TMatchSlots::PerGroup; }
  // During an attempt, changes go through here so that the old value reaches the trail; a direct
  // write would survive backtracking. Equal values are skipped to keep the trail short.
  void Set(int32_t slot, int32_t value) {
    int32_t& s = Slots[static_cast<std::size_t>(slot)];
    if (s == value) return;
    Trail.emplace_back(slot, s);
    s = value;
  }
  void SetPos(int32_t slot, const TDocPos& p) {
    Set(slot, p.Par);
    Set(slot + 1, p.Offset);
  }
  TDocPos SlotPos(int32_t slot) const {
    return TDocPos{Slots[static_cast<std::size_t>(slot)], Slots[static_cast<std::size_t>(slot) + 1]};
  }
  // Undoes the newest change first, so a slot that went from 0 to 3 to 5 passes through 3 and ends
  // at 0.
  void UndoTrail(std::size_t height) {
    while (Trail.size() > height) {
      Slots[static_cast<std::size_t>(Trail.back().first)] = Trail.back().second;
      Trail.pop_back();
    }
  }

  void RecordAtom(const TMatchNode& n, const TDocPos& start, const TDocPos& end) {
    if (n.RootItem < 0) return;
    const int32_t s = ItemSlot(n.RootItem);
    SetPos(s, start);
    SetPos(s + 2, end);
    Set(s + 4, 1);
  }

  // Where an element begins: at the start of the next paragraph when the position is at
  // a paragraph's end (and the match may go on there).
  TDocPos Normalized(TDocPos p) {
    TDocPos q = p;
    return Advance(q) ? q : p;
  }

  // Stores the stack heights as they are now, so a push has to come before the slot writes that
  // resuming should undo.
  void PushChoice(TMatchChoiceKind kind, int32_t node, int32_t count, const TDocPos& start, const TDocPos& end) {
    Choices.push_back(TMatchChoice{kind, node, count, start, end, Trail.size(), Ends.size()});
  }

  // --- running the program ---
  // Matches the atom at pc from pos, pushing its choice; false when it cannot match.
  bool EnterAtom(int32_t pc, TDocPos& pos) {
    const TMatchNode& n = Program[static_cast<std::size_t>(pc)];
    const TDocPos start = Normalized(pos);
    TDocPos cur = pos;
    int32_t count = 0;
    // With Min 2, Max 4 and five fitting characters, a greedy atom takes 4 and later falls back to
    // 3 and 2; a lazy one takes 2 and later grows to 3 and 4.
    if (n.Greedy) {
      const std::size_t endsBase = Ends.size();
      while (count < n.Max) {
        TDocPos next = cur;
        if (!Occurrence(n, next)) break;
        if (!SingleCharacter(n)) {
          // An occurrence that does not move would repeat up to Max without progress; it counts
          // only while Min is still to be reached.
          if (SamePos(next, cur) && count >= n.Min) break;  // empty occurrences add nothing
          Ends.push_back(next);
        }
        cur = next;
        ++count;
      }
      if (count < n.Min || Halted()) {
        Ends.resize(endsBase);
        return false;
      }
      // Built by hand because it needs the height of Ends from before this atom's entries, not the
      // present one.
      if (count > n.Min) Choices.push_back(TMatchChoice{TMatchChoiceKind::GreedyGiveBack, pc, count, start, cur, Trail.size(), endsBase});
    } else {
      while (count < n.Min) {
        if (!Occurrence(n, cur)) return false;
        ++count;
      }
      if (count < n.Max) PushChoice(TMatchChoiceKind::LazyGrow, pc, count, start, cur);
    }
    // With no occurrence the empty span stays at the incoming position and is not moved into the
    // next paragraph.
    RecordAtom(n, count == 0 ? pos : start, cur);
    pos = cur;
    return true;
  }

  // The group's start is set on the first iteration only, so two iterations over "abab" give one
  // span from 0 to 4, and a back-reference repeats all of it.
  void StartIteration(const TMatchNode& open, const TDocPos& pos) {
    const int32_t g = GroupSlot(open.Group);
    if (Slots[static_cast<std::size_t>(g + 4)] == 0) SetPos(g, Normalized(pos));
    // Kept unnormalized, so that CloseIteration can tell whether the iteration moved at all.
    SetPos(g + 5, pos);
  }

  // Enters the group at pc (its open node) from pos; returns the next pc.
  int32_t EnterGroup(int32_t pc, const TDocPos& pos) {
    const TMatchNode& open = Program[static_cast<std::size_t>(pc)];
    const int32_t g = GroupSlot(open.Group);
    // The group is first recorded as empty at this position; if it is then skipped, that is the
    // span it keeps.
    Set(g + 4, 0);
    SetPos(g, pos);
    SetPos(g + 2, pos);
    RecordGroup(open, pos, pos);
    if (open.Min > 0) {
      StartIteration(open, pos);
      return pc + 1;
    }
    // The group may be left out: a greedy one is entered first with skipping as the fallback, a
    // lazy one is skipped first with entering as the fallback.
    if (open.Greedy) {
      PushChoice(TMatchChoiceKind::SkipGroup, open.Partner + 1, 0, pos, pos);
      StartIteration(open, pos);
      return pc + 1;
    }
    PushChoice(TMatchChoiceKind::EnterGroup, pc, 0, pos, pos);
    return open.Partner + 1;
  }

  void RecordGroup(const TMatchNode& node, const TDocPos& start, const TDocPos& end) {
    const int32_t s = ItemSlot(node.RootItem);
    SetPos(s, start);
    SetPos(s + 2, end);
    Set(s + 4, 1);
  }

  // The group's iteration ended at pos; returns the next pc.
  int32_t CloseIteration(int32_t pc, const TDocPos& pos) {
    const TMatchNode& close = Program[static_cast<std::size_t>(pc)];
    const TMatchNode& open = Program[static_cast<std::size_t>(close.Partner)];
    const int32_t g = GroupSlot(open.Group);
    const int32_t iterations = Slots[static_cast<std::size_t>(g + 4)] + 1;
    const TDocPos iterationStart = SlotPos(g + 5);
    // Stored before any choice is pushed below, so resuming that choice still finds the right
    // number of iterations.
    Set(g + 4, iterations);
    SetPos(g + 2, pos);
    RecordGroup(open, SlotPos(g), pos);
    if (iterations < open.Min) {
      StartIteration(open, pos);
      return close.Partner + 1;
    }
    // An iteration that consumed nothing ends the repetition once Min is met; an unlimited group
    // would otherwise circle at the same position.
    if (iterations >= open.Max || SamePos(pos, iterationStart)) return pc + 1;
    if (open.Greedy) {
      PushChoice(TMatchChoiceKind::SkipGroup, pc + 1, 0, pos, pos);
      StartIteration(open, pos);
      return close.Partner + 1;
    }
    PushChoice(TMatchChoiceKind::EnterGroup, close.Partner, iterations, pos, pos);
    return pc + 1;
  }

  // Resumes at the most recent choice; false when none is left.
  bool Backtrack(int32_t& pc, TDocPos& pos) {
    while (!Choices.empty() && !Halted()) {
      TMatchChoice c = Choices.back();
      Choices.pop_back();
      // The slots go back to their state at the push before anything new is recorded.
      UndoTrail(c.Trail);
      const TMatchNode& n = Program[static_cast<std::size_t>(c.Node)];
      switch (c.Kind) {
        case TMatchChoiceKind::LazyGrow: {
          Ends.resize(c.Ends);
          TDocPos next = c.End;
          // When the extra occurrence fails, the loop goes on to the next older choice.
          if (!Occurrence(n, next)) continue;
          if (!SingleCharacter(n) && SamePos(next, c.End)) continue;
          if (c.Count + 1 < n.Max) PushChoice(TMatchChoiceKind::LazyGrow, c.Node, c.Count + 1, c.Start, next);
          RecordAtom(n, c.Start, next);
          pos = next;
          pc = c.Node + 1;
          return true;
        }
        case TMatchChoiceKind::GreedyGiveBack: {
          const int32_t count = c.Count - 1;
          TDocPos end;
          if (SingleCharacter(n)) {
            end = EndBefore(c.End, c.Start, count);
          } else {
            // Ends holds the end of occurrence k at base + k - 1: with base 10 and 3 occurrences
            // left, the end is entry 12.
            end = count == 0 ? c.Start : Ends[c.Ends + static_cast<std::size_t>(count) - 1];
            Ends.resize(c.Ends + static_cast<std::size_t>(count));
          }
          if (count > n.Min) Choices.push_back(TMatchChoice{TMatchChoiceKind::GreedyGiveBack, c.Node, count, c.Start, end, Trail.size(), c.Ends});
          RecordAtom(n, c.Start, end);
          pos = end;
          pc = c.Node + 1;
          return true;
        }
        case TMatchChoiceKind::SkipGroup:
          Ends.resize(c.Ends);
          pos = c.End;
          pc = c.Node;
          return true;
        case TMatchChoiceKind::EnterGroup:
          Ends.resize(c.Ends);
          pos = c.End;
          StartIteration(Program[static_cast<std::size_t>(c.Node)], pos);
          pc = c.Node + 1;
          return true;
      }
    }
    return false;
  }

  bool Run(const TDocPos& start) {
    Trail.clear();
    Choices.clear();
    Ends.clear();
    std::fill(Slots.begin(), Slots.end(), 0);
    AttemptStart = start;
    // Set before the start is normalized, because Advance compares stories with it.
    AttemptStory = Slot(start.Par).Story;
    AttemptSteps = 0;
    AttemptOver = OutOfTime = false;
    const TDocPos normalizedStart = Normalized(start);
    int32_t pc = 0;
    TDocPos pos = start;
    while (!Halted()) {
      const TMatchNode& n = Program[static_cast<std::size_t>(pc)];
      bool ok = true;
      switch (n.Kind) {
        case TMatchNodeKind::Atom:
          ok = EnterAtom(pc, pos);
          if (ok) ++pc;
          break;
        case TMatchNodeKind::GroupOpen: pc = EnterGroup(pc, pos); break;
        case TMatchNodeKind::GroupClose: pc = CloseIteration(pc, pos); break;
        case TMatchNodeKind::Match:
          // A match of nothing at all is no match.
          if (!SamePos(pos, start) && !SamePos(pos, normalizedStart)) return Finish(start, pos);
          ok = false;
          break;
      }
      // A failed step or an empty match goes back to the newest choice, which sets both the
      // program index and the position. Without one the attempt has failed.
      if (!ok && !Backtrack(pc, pos)) return false;
    }
    return false;
  }

  // Runs only on success, so a failed attempt leaves the spans of the previous match in place.
  bool Finish(const TDocPos& start, const TDocPos& end) {
    Match.Elements.resize(static_cast<std::size_t>(ItemCount));
    for (int32_t i = 0; i < ItemCount; ++i) {
      TMatchedElement& element = Match.Elements[static_cast<std::size_t>(i)];
      const int32_t s = ItemSlot(i);
      // An element never reached (the match ended before it) matched nothing there.
      element.Range = Slots[static_cast<std::size_t>(s + 4)] != 0 ? TDocRange{SlotPos(s), SlotPos(s + 2)} : TDocRange{end, end};
      element.Group = ItemGroups[static_cast<std::size_t>(i)];
    }
    Match.Groups.resize(static_cast<std::size_t>(GroupCount));
    for (int32_t g = 0; g < GroupCount; ++g) Match.Groups[static_cast<std::size_t>(g)] = TDocRange{GroupStart(g), GroupEnd(g)};
    // The match begins where its first element does; an attempt started at a paragraph's end may
    // really begin in the next paragraph.
    Match.Whole = TDocRange{ItemCount > 0 ? Match.Elements.front().Range.Start : Normalized(start), end};
    Match.FoundFirst = Root.FoundFirst;
    Match.FoundAfter = Root.FoundAfter;
    return true;
  }
};

TPatternMatcher::TPatternMatcher(const TToken& root, const TSearchContext& context)
    : Impl(std::make_unique<TImpl>(root, context)) {}

TPatternMatcher::~TPatternMatcher() = default;

// A paragraph out of range simply fails. An offset at a paragraph's end is allowed and goes on
// into the next paragraph where Advance permits it.
bool TPatternMatcher::MatchAt(const TDocPos& start) {
  if (start.Par < 0 || start.Par >= Impl->Doc.ParagraphCount()) return false;
  return Impl->Run(start);
}

// Returns the nearest offset from `from` on, in the search direction, where an attempt could
// succeed, or the length (-1 backward) when the paragraph has none. It may offer offsets that
// fail.
int32_t TPatternMatcher::NextCandidate(int32_t par, int32_t from, bool backward) {
  TImpl& m = *Impl;
  const String& text = m.Slot(par).Text;
  const auto length = static_cast<int32_t>(text.size());
  const auto& program = m.Program;
  const TMatchNode& n = program.front();
  // Skipping needs a first node that must consume a character and rejects some; for any other
  // pattern each offset is a candidate.
  const bool scan = n.Kind == TMatchNodeKind::Atom && n.Min >= 1 && (n.Atom == TMatchAtomKind::Char || n.Atom == TMatchAtomKind::Set) &&
                    !(n.Atom == TMatchAtomKind::Char && n.Char.MatchesAnything());
  // A single character followed by another: the second is looked at too, so that a common
  // first letter does not cost an attempt at every occurrence of it.
  const TMatchNode* second = nullptr;
  // The first node takes exactly one character and the second at least one, so the next character
  // has to fit the second node. For "th" over "to the" offset 0 is passed over and 3 is returned.
  if (scan && n.Atom == TMatchAtomKind::Char && n.Max == 1 && program.size() > 1) {
    const TMatchNode& next = program[1];
    const char16_t code = next.Char.Code();
    if (next.Kind == TMatchNodeKind::Atom && next.Atom == TMatchAtomKind::Char && next.Min >= 1 &&
        !next.Char.MatchesAnything() && code != PatternCode::FootnoteMark && code != PatternCode::EndnoteMark)
      second = &next;
  }
  const int32_t step = backward ? -1 : 1;
  for (int32_t at = from; at >= 0 && at < length; at += step) {
    if (!scan) return at;
    const char16_t c = text[static_cast<std::size_t>(at)];
    // Optional hyphens are passed over and note marks depend on the note: try there.
    if (c == PatternCode::OptionalHyphen || c == PatternCode::NoteMark) return at;
    if (n.Atom == TMatchAtomKind::Char) {
      if (!n.Char.Matches(c)) continue;
      // Behind the last character the match may go on in the next paragraph, which is not looked
      // at here, so the offset is offered.
      if (second == nullptr || at + 1 >= length) return at;
      const char16_t following = text[static_cast<std::size_t>(at) + 1];
      if (following == PatternCode::OptionalHyphen || following == PatternCode::NoteMark || second->Char.Matches(following))
        return at;
    } else {
      const TSetTest& set = m.Sets[static_cast<std::size_t>(n.SetIndex)];
      if (set.Contains(c) != set.Excluded()) return at;
    }
  }
  return backward ? -1 : length;
}

// Meaningful only after a successful MatchAt; the next success overwrites the object referred to.
const TPatternMatch& TPatternMatcher::LastMatch() const { return Impl->Match; }

const TToken& TPatternMatcher::Pattern() const { return Impl->Root; }

bool TPatternMatcher::IsPosSearchable(const TDocPos& pos) const { return Impl->Searchable(pos); }

bool TPatternMatcher::Cancelled() const { return Impl->Stopped; }

// An empty value removes the limit. The clock is read only at polls, so an attempt can run
// slightly past the deadline.
void TPatternMatcher::SetDeadline(std::optional<std::chrono::steady_clock::time_point> deadline) { Impl->Deadline = deadline; }

// Tells about the latest attempt only, since each new one clears it.
bool TPatternMatcher::RanOutOfTime() const { return Impl->OutOfTime; }

// The view points into the paragraph cache and is good only until that entry is loaded again or
// taken by another paragraph.
StringView TPatternMatcher::ParagraphText(int32_t par) { return Impl->Slot(par).Text; }

int32_t TPatternMatcher::ParagraphCount() const { return Impl->Doc.ParagraphCount(); }

void TPatternMatcher::DocumentChanged() { Impl->ReadDocument(); }

// The limit counts only while backward is set, and it applies from the next attempt on without
// rebuilding the program.
void TPatternMatcher::SetBackward(bool backward, const TDocPos& limit) {
  Impl->Context.Backward = backward;
  Impl->Context.BackwardLimit = limit;
}

}  // namespace qlx

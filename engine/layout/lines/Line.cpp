/*
 * Keeps the line records of paragraphs and answers questions about them. NewLine takes a record
 * from a shared pool and starts it where the paragraph's last line ended; ReleaseLine detaches it
 * from its box and hands it back. ResetLines drives this cycle for a whole paragraph, calling a
 * builder that must have been set beforehand. A placed line and its box point at one another
 * through Box, BoxIndex and the box's slot list, which is why release, unplacing and destruction
 * share one detaching step. The queries in between cover rows, breaks, note references, spacing,
 * caret positions and pixel height.
 */
#include "engine/layout/lines/Line.h"
#include "platform/HookRegistry.h"

#include "engine/layout/pagination/Box.h"
#include "engine/layout/painting/ZoomWidths.h"
#include "engine/model/document/CompoundFragment.h"
#include "engine/model/document/Doc.h"
#include "engine/model/sections/Section.h"
#include "engine/model/paragraphs/TaggedText.h"
#include "engine/model/document/EngineGlobals.h"
#include "engine/model/document/EnginePools.h"
#include "engine/model/document/ModelConstants.h"
#include "engine/model/paragraphs/Par.h"
#include "foundation/units/Scaling.h"
#include "platform/Unicode.h"

#include <algorithm>
#include <stdexcept>

namespace qlx {

namespace {

constexpr std::size_t kInitialLinePoolSlots = 32768;

// Capacity is the room to reserve, not the number of lines held. ReleaseLine doubles it when that
// many are held, so 32768 becomes 65536.
struct TLinePool {
  std::vector<TLine*> Held;  // a stack: the last released is reused first
  std::size_t Capacity = kInitialLinePoolSlots;
  bool Installed = false;
  // Lines still held when the process ends go with the pool: whoever exits without
  // releasing the engine's pools first must not leave them behind.
  ~TLinePool() {
    for (TLine* line : Held) delete line;
  }
};

TLinePool& Pool() {
  static TLinePool pool;
  return pool;
}

THook<TParLineBuilder> gLineBuilder{"lines: the formatter that builds a paragraph's lines", THookFiller::Engine};
TParSpaceBefore gSpaceBefore = nullptr;

// Runs backwards because the pool is a stack: the paragraph's first line is pushed last and so is
// the first that NewLine hands out again.
void ReleaseParLines(std::vector<TLine*>& lines) {
  for (auto it = lines.rbegin(); it != lines.rend(); ++it) ReleaseLine(*it);
  lines.clear();
}

// The slot is set to null rather than erased, since erasing would shift the later lines and make
// their BoxIndex wrong. It is cleared only if it still points at this line, as another line may
// have taken it. Code that walks a box's lines must therefore expect null slots.
void DetachFromBox(TLine& line) {
  if (!line.Box) return;
  auto& slots = line.Box->Lines;
  if (line.BoxIndex < slots.size() && slots[line.BoxIndex] == &line) slots[line.BoxIndex] = nullptr;
  line.Box = nullptr;
}

bool IsColumnOrPageBreak(char16_t c) { return c == SpecialChar::ColumnBreak || c == SpecialChar::PageBreak; }

using platform::IsHighSurrogate;
using platform::IsLowSurrogate;

}  // namespace

TLine::~TLine() { DetachFromBox(*this); }

char16_t TLine::CharAt(int32_t i) const { return Par ? Par->GetChar(Start + i) : 0; }

bool TLine::IsLastOfParagraph() const {
  return Par && !Par->Lines.empty() && Par->Lines.back() == this;
}

// Text before the line does not count if it is breaks alone, so the line after a leading page
// break can still be the first. A line that is itself just a column or page break is not.
bool TLine::IsFirstTextLine() const {
  if (Start > 0 && !Par->OnlyBreaksBefore(Start)) return false;
  if (Count <= 1 && Count > 0 && IsColumnOrPageBreak(CharAt(0))) return false;
  return true;
}

bool TLine::HasListLabel() const {
  const TPar* label = Par ? Par->Label() : nullptr;
  return label && !label->Lines.empty() && IsFirstTextLine() && !Has(LineFlag::DropCap);
}

// Lines with the same Row number stand in one row, and the walk relies on Row not falling as the
// index grows. With rows 0, 1, 1, 2, the line at index 2 gets the line at index 1. A line alone in
// its row gets itself.
const TLine* TLine::FirstOfRow() const {
  const TLine* found = this;
  for (int32_t i = Index - 1; i >= 0 && i < static_cast<int32_t>(Par->Lines.size()); --i) {
    const TLine* l = Par->Lines[static_cast<std::size_t>(i)];
    if (l->Row < Row) break;
    found = l;
  }
  return found;
}

const TLine* TLine::LastOfRow() const {
  const TLine* found = this;
  for (std::size_t i = static_cast<std::size_t>(Index) + 1; i < Par->Lines.size(); ++i) {
    const TLine* l = Par->Lines[i];
    if (l->Row > Row) break;
    found = l;
  }
  return found;
}

bool TLine::EndsWithBreak() const {
  if (Count <= 0) return false;
  const char16_t last = CharAt(Count - 1);
  if (last == SpecialChar::ColumnBreak || last == SpecialChar::LineBreak || last == SpecialChar::PageBreak) return true;
  // A page break may be followed by one more character on its line, such as the paragraph mark, so
  // the last but one is tested too.
  return Count > 1 && CharAt(Count - 2) == SpecialChar::PageBreak;
}

bool TLine::EndsWithPageBreak() const {
  if (Count <= 0) return false;
  const char16_t last = CharAt(Count - 1);
  if (IsColumnOrPageBreak(last)) return true;
  if (Count > 1 && CharAt(Count - 2) == SpecialChar::PageBreak) return true;
  if (last != SpecialChar::SectionBreak) return false;
  // A continuous section break does not end the page; next, even and odd page breaks do.
  TDoc* doc = Par->Doc();
  const TSection* section = doc ? doc->SectionOf(Par->GetSectionBreak()) : nullptr;
  if (!section) return false;
  if (section->Columns.BreakKind >= 1 && section->Columns.BreakKind <= 3) return true;
  // A page has one size: before a section of another size or orientation even a continuous
  // break starts a new page.
  const std::vector<TSection*>& sections = doc->SectionsInOrder();
  const auto at = std::find(sections.begin(), sections.end(), section);
  // The document's last section has no following section whose page size could differ.
  if (at == sections.end() || std::next(at) == sections.end()) return false;
  const TPageFormat& ended = section->PageFormat;
  const TPageFormat& next = (*std::next(at))->PageFormat;
  return ended.PageWidth != next.PageWidth || ended.PageHeight != next.PageHeight || ended.Landscape != next.Landscape;
}

bool TLine::IsOnlyPageBreak() const { return Count == 1 && EndsWithPageBreak(); }

namespace {

// A note that starts in the paragraph right after the last range's end extends that range:
// paragraphs 4 to 5 followed by a note in 6 become 4 to 6. Other notes get a range of their own.
void AddNoteRange(TCompoundFragment& fragment, const TDocRange& note) {
  if (IsEmpty(&fragment)) {
    fragment.SetSingleRange(note.Start.Par, note.Start.Offset, note.End.Par, note.End.Offset);
    return;
  }
  TDocRange& last = fragment.LastRange();
  if (note.Start.Par == last.End.Par + 1) {
    last.End = note.End;
    return;
  }
  fragment.AppendRange(note);
}

}  // namespace

// Appends to the given fragment, or to a newly acquired one if null, and returns it even when
// nothing was found, so the caller must take the result.
TCompoundFragment* TLine::CollectNoteRefs(uint8_t noteKind, TCompoundFragment* fragment, bool ownTextOnly) const {
  if (!fragment) fragment = AcquireFragment();
  TDoc* doc = Par ? Par->Doc() : nullptr;
  if (!doc) return fragment;
  // The first line of a paragraph that starts with a drop cap reads its items from the paragraph's
  // start instead of from TagStart, unless the caller wants the line's own text alone.
  const bool fromStart = Index == 0 && (Par->Flags & ParFlag::StartsWithDropCap) && !ownTextOnly;
  const std::size_t size = Par->Text.Size();
  const std::size_t begin = fromStart ? 0 : std::min<std::size_t>(static_cast<std::size_t>(std::max(TagStart, 0)), size);
  const std::size_t end = std::min<std::size_t>(static_cast<std::size_t>(std::max(TagStart, 0)) + static_cast<std::size_t>(std::max(TagLength, 0)), size);
  if (end <= begin) return fragment;
  ForEachTextItem(
      Par->Text.Data() + begin, end - begin, [](std::size_t, std::size_t, int32_t) { return true; },
      [&](std::size_t, const TTag& tag, int32_t) {
        // Matching the end tag alone counts a reference once, on the line where it ends, even if
        // its range began on an earlier line.
        if (tag.Kind != static_cast<uint8_t>(TTagKind::RangeEnd)) return true;
        const TField* mark = doc->RangeObjectOf(tag.Value);
        if (!mark || mark->Kind != TRangeKind::NoteReference) return true;
        const TField* note = mark->Linked();
        if (note && note->NoteKind == noteKind) AddNoteRange(*fragment, note->Range);
        return true;
      });
  return fragment;
}

void SetParSpaceBefore(TParSpaceBefore source) { gSpaceBefore = source; }

int32_t TLine::GetSpaceBefore() const {
  const TLine* line = this;
  const TPar* par = Par;
  if (!par) return 0;
  // A list label has no space of its own. While painting it takes that of the owner's line with
  // the same index; otherwise it gets 0.
  if (par->Flags & ParFlag::ListLabel) {
    const TPar* owner = par->LabelOwner();
    if (!Has(LineFlag::Painting) || !owner || Index < 0 || Index >= static_cast<int32_t>(owner->Lines.size())) return 0;
    par = owner;
    line = owner->Lines[static_cast<std::size_t>(Index)];
  }
  if (par->Lines.empty() || !line) return 0;
  // A line flagged JoinedPrev skips these tests and goes straight to the pagination's value.
  if (!line->Has(LineFlag::JoinedPrev)) {
    const char16_t first = line->Count > 0 ? line->CharAt(0) : 0;
    if (first == SpecialChar::SectionBreak || IsColumnOrPageBreak(first)) return 0;
    const TLine* line0 = par->Lines[0];
    // After a drop cap's own line, or a lone break, the text starts on line 1.
    const bool textStartsOnLine1 =
        line->Index == 1 && (line0->Has(LineFlag::DropCap) || (line0->Count == 1 && IsColumnOrPageBreak(line0->CharAt(0))));
    if (line->Index != 0 && !line->Has(LineFlag::FirstBand) && !textStartsOnLine1) return 0;
  }
  if (!gSpaceBefore) throw std::logic_error("the space before a paragraph comes from pagination");
  return gSpaceBefore(*par);
}

// Returns the character boundary nearest to x, the later one on a tie. With boundaries at 0, 100
// and 200, x = 140 gives 1 and x = 150 gives 2.
int32_t TLine::CharIndexAtX(int32_t x) {
  // Boundaries inside a surrogate pair are not places a caret may stand.
  auto interior = [this](int32_t k) {
    return k > 0 && k < Count && IsHighSurrogate(CharAt(k - 1)) && IsLowSurrogate(CharAt(k));
  };
  int32_t previous = 0;
  for (int32_t k = 0; k < Count; ++k) {
    if (interior(k)) continue;
    const int32_t xk = GetCharX(k);
    if (xk >= x) {
      if (k == 0) return 0;
      const int32_t xp = GetCharX(previous);
      return (x - xp < xk - x) ? previous : k;
    }
    previous = k;
  }
  // The paragraph mark cannot be passed.
  int32_t end = IsLastOfParagraph() ? Count - 1 : Count;
  if (end > 0 && interior(end)) --end;
  return std::max(end, 0);
}

// Turns two x limits, in either order, into the characters from first up to but not including
// last, each end at its nearest boundary. With boundaries every 10 pixels, limits 14 and 27 give 1
// and 3. Ties shrink the span: limits 15 and 25 give 2 and 2. Equal limits give 0 and 0.
void TLine::GetColumnSpan(int32_t limitA, int32_t limitB, int32_t& first, int32_t& last) {
  first = 0;
  last = 0;
  if (limitA == limitB) return;
  const int32_t a = std::max(limitA, limitB);
  const int32_t b = std::min(limitA, limitB);
  TDoc* doc = Par ? Par->Doc() : nullptr;
  // Boundaries are compared after zooming, so the limits must be in zoomed units as well.
  auto px = [&](int32_t k) {
    const int32_t x = GetCharX(k);
    return doc ? doc->ScaleByZoom(x) : x;
  };
  const int32_t n = IsLastOfParagraph() ? Count - 1 : Count;
  while (first < n && (px(first + 1) < b || (px(first) < b && b - px(first) >= px(first + 1) - b))) ++first;
  last = first;
  while (last < n && px(last) <= a && (px(last + 1) <= a || px(last + 1) - a < a - px(last))) ++last;
}

// Height and tops are rounded to pixels separately, so a line can come out a pixel short of the
// next one. If the height gives 16 and the tops 33 and 50, the gap is 17 and the line grows to 17.
// A wider gap still adds just one pixel.
int32_t TLine::GetPixelHeight() const {
  TDoc* doc = Par ? Par->Doc() : nullptr;
  int32_t h = doc ? doc->TwipsToPixelsY(Height) : TwipsToScreenPixels(Height);
  if (Box && !Has(LineFlag::DropCap)) {
    const auto& slots = Box->Lines;
    for (std::size_t i = static_cast<std::size_t>(BoxIndex) + 1; i < slots.size(); ++i) {
      const TLine* next = slots[i];
      if (!next) continue;
      const bool lastOfBox = i + 1 == slots.size();
      if (!lastOfBox && next->Has(LineFlag::BesideShapes) && !next->Has(LineFlag::BandStart)) continue;
      const int32_t gap = doc ? doc->TwipsToPixelsY(next->Top) - doc->TwipsToPixelsY(Top)
                              : TwipsToScreenPixels(next->Top) - TwipsToScreenPixels(Top);
      if (gap > h) ++h;
      break;
    }
  }
  return h == 0 ? 1 : h;
}

TPaginatedLineInfo TPaginatedLineInfo::Create(const TLine& line) {
  TPaginatedLineInfo info;
  info.Box = line.Box;
  info.Top = line.Top;
  info.BoxIndex = line.BoxIndex;
  info.Flags = static_cast<uint16_t>(line.Flags & 0xFFFF);
  info.Height = line.Height;
  info.LineNumber = line.LineNumber;
  return info;
}

// Writes the line's side of the placement alone: the box's slot list is not touched, and Height is
// not put back. The saved band marks are added to the line's flags without clearing those already
// set.
void RestoreLinePlacement(const TPaginatedLineInfo& info, TLine& line) {
  line.Box = info.Box;
  line.BoxIndex = info.BoxIndex;
  line.Top = info.Top;
  line.LineNumber = info.LineNumber;
  line.Flags |= info.Flags & LineFlag::RestoredBandMarks;
}

// The caller must append the line to par.Lines before asking for the next, because Start and
// TagStart follow from the last line there. After a line with Start 40 and Count 25, the new one
// starts at 65.
TLine* NewLine(TPar& par, int32_t formatIndex) {
  InitLineRecords();
  TLinePool& pool = Pool();
  TLine* line = nullptr;
  if (!pool.Held.empty()) {
    line = pool.Held.back();
    pool.Held.pop_back();
    *line = TLine{};  // a reused line carries nothing of its previous paragraph
  } else {
    line = new TLine;
  }
  if (!par.Lines.empty()) {
    const TLine* previous = par.Lines.back();
    line->Start = previous->Start + previous->Count;
    line->TagStart = previous->TagStart + previous->TagLength;
  }
  line->Index = static_cast<int32_t>(par.Lines.size());
  line->Row = line->Index;
  line->FormatIndex = formatIndex;
  line->Flags = LineFlag::MayHaveFields;
  line->Par = &par;
  return line;
}

void ReleaseLine(TLine* line) {
  if (!line) return;
  if (PoolsShouldFree()) {
    delete line;
    return;
  }
  DetachFromBox(*line);
  // Swapping with an empty vector gives the memory back; clear() would keep it allocated for as
  // long as the line waits in the pool.
  std::vector<int32_t>().swap(line->Positions);
  line->Par = nullptr;
  TLinePool& pool = Pool();
  if (pool.Held.size() == pool.Capacity) pool.Capacity *= 2;
  if (pool.Held.capacity() < pool.Capacity) pool.Held.reserve(pool.Capacity);
  pool.Held.push_back(line);
}

// Undoes the placement but keeps the formatting, such as Start, Count and Height, so the line can
// be placed again without being rebuilt.
void UnplaceLine(TLine& line) {
  DetachFromBox(line);
  line.Top = 0;
  line.BoxIndex = 0;
  line.LineNumber = 0;
  line.UnzoomedX = 0;
  line.Flags &= ~LineFlag::ZoomWidths;
}

int32_t PooledLineCount() { return static_cast<int32_t>(Pool().Held.size()); }
int32_t LinePoolCapacity() { return static_cast<int32_t>(Pool().Capacity); }

// Installed stays true, so the pool can fill again without registering its releasers twice.
void ReleaseLinePool() {
  TLinePool& pool = Pool();
  for (TLine* line : pool.Held) delete line;
  pool.Held.clear();
  pool.Held.shrink_to_fit();
  pool.Capacity = kInitialLinePoolSlots;
}

void InitLineRecords() {
  TLinePool& pool = Pool();
  if (pool.Installed) return;
  pool.Installed = true;
  SetLineReleaser(ReleaseParLines);
  AddEnginePoolReleaser(ReleaseLinePool);
}

void SetParLineBuilder(TParLineBuilder builder) { gLineBuilder = builder; }

// Drops the paragraph's lines, then rebuilds them if relayout is set. The old lines must go first,
// since NewLine continues from whatever is last in the list.
void ResetLines(TPar& par, bool relayout, int32_t width) {
  ReleaseParLines(par.Lines);
  if (!relayout) {
    // A paragraph left without lines may stay so for long (the pages before a printed one, a
    // long document's far pages): it gives back the room its line list had grown to.
    std::vector<TLine*>().swap(par.Lines);
    par.Flags &= static_cast<uint16_t>(~ParFlag::LaidOut);
    return;
  }
  if (!gLineBuilder) throw std::logic_error("paragraph re-layout needs the line builder");
  par.NormalizeTags();
  int32_t rightIndent = GetParFormatField(par.Format, TParProp::RightIndent);
  if (rightIndent == static_cast<int32_t>(kUndefined32)) rightIndent = 0;
  TDoc* doc = par.Doc();
  const bool draft = doc && (doc->ViewMode == 1 || doc->ViewMode == 2);
  // A negative right indent widens the line: width 9000 with indent -500 gives 9500. In view modes
  // 1 and 2 it counts as 0, so lines stay within the width.
  if (draft && rightIndent < 0) rightIndent = 0;
  gLineBuilder(par, 0, width - rightIndent);
  par.Flags |= ParFlag::LaidOut;
}

int32_t GetLineCount(const TPar& par) { return static_cast<int32_t>(par.Lines.size()); }

// The limit is in bytes and a character takes two, so 7 bytes allow 3 characters. A zero character
// ends the run earlier.
int32_t TextRunLength(const char16_t* span, int32_t bytes) {
  const int32_t units = std::max(bytes, 0) / 2;
  for (int32_t i = 0; i < units; ++i)
    if (span[i] == 0) return i;
  return units;
}

// Needs n + 1 positions for n widths. A step backwards becomes 0 and one above 65535 is capped,
// where a plain cast would wrap: positions 100, 350, 340 give 250 and 0.
void WidthsFromPositions(const int32_t* positions, uint16_t* widths, int32_t n) {
  for (int32_t i = 0; i < n; ++i) {
    const int64_t w = int64_t{positions[i + 1]} - positions[i];
    widths[i] = static_cast<uint16_t>(std::clamp<int64_t>(w, 0, 0xFFFF));
  }
}

void WidenWidths(const uint16_t* widths, int32_t* out, int32_t n) {
  for (int32_t i = 0; i < n; ++i) out[i] = widths[i];
}

}  // namespace qlx

// Line records: one laid-out line of a paragraph (which stretch of text it shows, the x after
// every character in layout units, its vertical metrics, height and placement), the saved
// placement that single-paragraph re-layout puts back, the engine-wide line pool and the line
// queries that painting, caret placement and hit testing share.
#pragma once

#include "platform/Types.h"

#include <cstdint>
#include <vector>

namespace qlx {

class TBox;
class TCompoundFragment;
class TField;
class TPar;

namespace LineFlag {
inline constexpr uint32_t Hyphenated = 0x00000001;
inline constexpr uint32_t Painting = 0x00000002;
inline constexpr uint32_t FittedPicture = 0x00000004;
inline constexpr uint32_t Rule = 0x00000008;
inline constexpr uint32_t MayHaveFields = 0x00000010;
inline constexpr uint32_t SectionBreak = 0x00000020;
inline constexpr uint32_t Highlight = 0x00000040;
inline constexpr uint32_t BesideShapes = 0x00000080;
inline constexpr uint32_t BandStart = 0x00000100;
inline constexpr uint32_t FirstBand = 0x00000200;
inline constexpr uint32_t LastBand = 0x00000400;
inline constexpr uint32_t FixedTop = 0x00000800;
inline constexpr uint32_t JoinedNext = 0x00001000;
inline constexpr uint32_t JoinedPrev = 0x00002000;
inline constexpr uint32_t PageBreakAtEnd = 0x00004000;
inline constexpr uint32_t ZoomWidths = 0x00008000;
inline constexpr uint32_t DropCap = 0x00010000;
// The band marks a saved placement carries back to a re-laid line.
inline constexpr uint32_t RestoredBandMarks = 0x00000F80;
}  // namespace LineFlag

class TLine {
 public:
  TLine() = default;
  TLine(const TLine&) = default;  // the zoom-width pass saves and restores a line's fields
  TLine& operator=(const TLine&) = default;
  // Leaves nullptr in the box's slot so the box never reaches a freed line.
  ~TLine();

  int32_t UnzoomedX = 0;      // screen pixels at 100%, set with the zoom widths
  TPar* Par = nullptr;
  int32_t MaxWidth = 0;       // twips from the flow box's left edge
  int32_t FormatIndex = 0;    // display-format index of the format at the line start
  int16_t Ascent = 0;         // layout units
  int16_t TextAscent = 0;
  int16_t Descent = 0;
  int32_t TagStart = 0;       // bytes into the tagged text
  int32_t TagLength = 0;
  int32_t Height = 0;         // twips
  int32_t Top = 0;            // twips within the box
  int32_t Start = 0;          // first character (UTF-16 unit of the plain text)
  int32_t Count = 0;          // characters; an object tag counts as one
  TBox* Box = nullptr;
  int32_t Index = 0;
  // The line's slot in its box: a box of exact tiny line heights may hold far more lines
  // than 16 bits count.
  uint32_t BoxIndex = 0;
  uint32_t Flags = 0;
  int32_t Row = 0;
  int32_t LineNumber = 0;
  TField* LastFootnoteRef = nullptr;  // not owned
  TField* LastEndnoteRef = nullptr;
  // Positions[0] is the x of the line start, Positions[k] the x after the first k characters
  // (layout units from the flow box's left edge). Empty while the line holds no positions.
  std::vector<int32_t> Positions;
  // A fingerprint of the tagged text the line shows and of whether only breaks stand before
  // it (which gives it the first-line indent), taken when it was laid out: laying the
  // paragraph out again after an edit keeps the lines whose text did not change.
  uint64_t TextKey = 0;

  bool Has(uint32_t flag) const { return (Flags & flag) != 0; }
  // The plain-text character at offset i of the line (0 <= i < Count).
  char16_t CharAt(int32_t i) const;

  bool IsFirstTextLine() const;
  bool HasListLabel() const;
  const TLine* FirstOfRow() const;
  const TLine* LastOfRow() const;
  bool EndsWithBreak() const;
  bool EndsWithPageBreak() const;
  bool IsOnlyPageBreak() const;
  bool IsLastOfParagraph() const;

  // Adds the ranges of the notes (0 footnotes, 1 endnotes) whose reference marks end in this
  // line to the fragment (one from the pool when nullptr, which is returned). Consecutive
  // notes extend one range. The first line of a paragraph with a drop cap scans from the
  // start of the text, since the drop cap's own line holds no references, unless the caller
  // asks for the line's own text only.
  TCompoundFragment* CollectNoteRefs(uint8_t noteKind, TCompoundFragment* fragment, bool ownTextOnly = false) const;

  // Twips above the line's text: the paragraph's space before and top (or between) border,
  // on the lines that start the paragraph's text. A list label's line has it only while it is
  // painted, and then takes its owner's.
  int32_t GetSpaceBefore() const;

  // x after the first k characters in screen pixels at 100%, as the line is drawn at the
  // document's zoom (ZoomWidths.h).
  int32_t GetCharX(int32_t k);
  // The character boundary nearest to x (pixels at 100%), the right one on a tie; never
  // past the paragraph mark and never between the halves of a surrogate pair.
  int32_t CharIndexAtX(int32_t x);
  // The characters a column-block selection between two pixel x limits (at the zoom) covers.
  void GetColumnSpan(int32_t limitA, int32_t limitB, int32_t& first, int32_t& last);
  // The line's height in pixels at the zoom, one more when the next line of the box starts
  // lower than the rounded height reaches, so that no pixel row is left unpainted.
  int32_t GetPixelHeight() const;
};

// A line's placement saved across single-paragraph re-layout.
struct TPaginatedLineInfo {
  TBox* Box = nullptr;
  int32_t Top = 0;
  uint32_t BoxIndex = 0;
  uint16_t Flags = 0;  // the low 16 bits of the line's flags
  int32_t Height = 0;  // recorded for comparison only; never written back
  int32_t LineNumber = 0;

  static TPaginatedLineInfo Create(const TLine& line);
};
// Puts box, slot, top and line number back and ORs the saved band marks into the flags.
void RestoreLinePlacement(const TPaginatedLineInfo& info, TLine& line);

// The space a paragraph's first line gets: its effective space before (which pagination
// works out, merging it with the previous paragraph's space after) plus the width and
// spacing of its top border, or of the between border inside a border group. Pagination
// installs it; GetSpaceBefore needs it (throws std::logic_error without one).
using TParSpaceBefore = int32_t (*)(const TPar& par);
void SetParSpaceBefore(TParSpaceBefore source);

// --- the line pool ---
// A line for the paragraph: the last released one, or a new one. It starts where the
// paragraph's last line ends (0 for the first), carries formatIndex and only MayHaveFields.
// The caller appends it to the paragraph's list.
TLine* NewLine(TPar& par, int32_t formatIndex);
// Takes the line out of its box, frees its positions and keeps it for reuse, or frees it
// when the process heap is large (EnginePools.h). nullptr is ignored.
void ReleaseLine(TLine* line);
// A line kept when its paragraph is laid out again: taken out of its box, with no placement,
// line number or zoom widths, as a line built anew has none until pagination places it.
void UnplaceLine(TLine& line);
int32_t PooledLineCount();
// The slots the pool has room for before it doubles.
int32_t LinePoolCapacity();
// Frees every pooled line (shutdown, tests).
void ReleaseLinePool();
// Installs the pool as the paragraphs' line releaser and the shutdown releaser. NewLine does
// it on first use; start-up calls it so that nothing depends on that order.
void InitLineRecords();

// --- paragraph lines ---
// Lays a paragraph out from line index `from` within `width` twips. The paragraph line
// builder installs it; ResetLines with relayout needs it.
using TParLineBuilder = void (*)(TPar& par, int32_t from, int32_t width);
void SetParLineBuilder(TParLineBuilder builder);
// Releases every line (last first). With relayout, normalises the tags and builds the lines
// again in width less the right indent; without, clears the laid-out flag.
void ResetLines(TPar& par, bool relayout, int32_t width);
int32_t GetLineCount(const TPar& par);

// --- small routines kept with the lines ---
// UTF-16 units before the first zero unit (the literal text before the next tag).
int32_t TextRunLength(const char16_t* span, int32_t bytes);
// n differences of consecutive positions; widths above 65535 or below 0 are clamped.
void WidthsFromPositions(const int32_t* positions, uint16_t* widths, int32_t n);
void WidenWidths(const uint16_t* widths, int32_t* out, int32_t n);

}  // namespace qlx

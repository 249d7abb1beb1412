// The line formatter: breaks a paragraph's tagged text into lines. FormatLine fills one line
// from where the previous one ended (measuring every character with the measuring font at 16
// times the screen size, applying property tags as it meets them, placing tab stops, sizing
// inline objects and choosing the break); FinishLine aligns or justifies it and works out its
// height. Beside floating shapes a wrap context carries the band the line pieces must fit.
#pragma once

#include "platform/HookRegistry.h"
#include "engine/model/formats/CharFormat.h"
#include "engine/model/document/DocObjectTable.h"
#include "foundation/units/LayoutUnits.h"
#include "platform/Types.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace qlx {

class TDoc;
class TField;
class TFontManager;
class TLine;
class TPar;
class TSharedFont;
class TTabManager;
struct TKerningPairs;
struct TTag;

// Finds where a word may be hyphenated. The pattern data of each language lives with the
// proofing tools; layout only asks.
class IHyphenator {
 public:
  virtual ~IHyphenator() = default;
  // False when the language has neither patterns nor exceptions.
  virtual bool HasData(uint16_t language) const = 0;
  // The hyphenation points of the word: numbers of characters before each allowed hyphen
  // (1 .. length - 1), ascending.
  virtual std::vector<int32_t> Hyphenate(StringView word, uint16_t language) const = 0;
};

// What the formatter needs to know of an inline object (picture, horizontal rule). Shapes
// live with their own unit; box layout installs the provider.
struct TInlineObjectInfo {
  int32_t Width = 0;            // twips, unscaled
  int32_t Height = 0;
  int32_t ScaleX = 100;         // percent
  int32_t ScaleY = 100;
  bool HorizontalRule = false;
  int32_t RulePercent = 0;      // pctHR: tenths of a percent of the available width
  int32_t RuleWidth = 0;        // dxWidthHR, twips
  int32_t RuleHeight = 0;       // dxHeightHR, twips
  int32_t RuleAlign = 0;        // alignHR: 0 left, 1 centre, 2 right
  bool FitToArea = false;       // scaled down to fit the width and LimitHeight
  int32_t LimitHeight = 0;      // twips: the page, exact row or header area it must fit
  int32_t LabelScale = 0;       // a list label's picture scale; 0 outside labels
};
class IInlineObjects {
 public:
  virtual ~IInlineObjects() = default;
  virtual TInlineObjectInfo Describe(const TPar& par, TObjHandle shape) const = 0;
  // The formatter stores the size it worked out for a rule or a fitted picture.
  virtual void StoreSize(TObjHandle shape, int32_t width, int32_t height, int32_t scaleX, int32_t scaleY) = 0;
};

// The spacing below a paragraph that pagination works out (the effective space after, which
// merges with the next paragraph's space before) and the space of its bottom border.
class IParagraphSpacing {
 public:
  virtual ~IParagraphSpacing() = default;
  virtual int32_t SpaceAfter(const TPar& par) const = 0;
  virtual int32_t BorderSpaceBelow(const TPar& par) const = 0;
};

// Services and options the formatter reads; one engine-wide instance.
struct TLineLayoutServices {
  TFontManager* Fonts = nullptr;  // nullptr: the application registry
  TTabManager* Tabs = nullptr;    // nullptr: the application registry
  // The proofing tools' start-up puts the shipped patterns here.
  THook<IHyphenator*> Hyphenator{"line layout: hyphenation points", THookFiller::Program};
  THook<IInlineObjects*> InlineObjects{"line layout: the sizes of inline objects", THookFiller::Engine};
  // None: no space after, ParBorderSpaceBelow.
  THook<IParagraphSpacing*> Spacing{"line layout: the space after and the bottom border", THookFiller::Engine};
  bool JustifyNonBreakingSpaces = false;
  bool JustifyLinesEndingWithLineBreak = false;
  char16_t DecimalSeparator = 0;  // 0: the user's locale
  // Box layout may force a line to end at a character of one paragraph.
  const TPar* ForcedBreakPar = nullptr;
  int32_t ForcedBreakPosition = -1;
};
TLineLayoutServices& LineLayoutServices();

// Lines beside floating shapes: the band being filled and the rectangles text must avoid.
// All values are twips in the paragraph's frame.
struct TWrapContext {
  std::vector<TRect> Exclusions;
  int32_t BandTop = 0;
  std::vector<TRect> Pieces;  // the pieces of the current band so far
  int32_t NextX = 0;          // where the next piece may start; kBandBlocked: move down
  int32_t RightLimit = 0;
  int32_t BandHeight = 0;
  int32_t MinWidth = 1;
};
inline constexpr int32_t kBandBlocked = 0x7FFFFFFF;

// The unconsumed rest of a paragraph's tagged text: a byte offset and the bytes left.
struct TTaggedTextRest {
  std::size_t Offset = 0;
  std::size_t Left = 0;
};

// Formats the lines of one paragraph. It holds the measuring state, which carries over from
// one line to the next: build one per paragraph (or per re-measured line).
class TLineFormatter {
 public:
  // zoom: nullptr lays out in layout units; a zoom-scaled state measures in pixels at the
  // zoom (then nothing overflows: the line is re-measured, not broken).
  explicit TLineFormatter(TPar& par, const TZoomState* zoom = nullptr);

  // Loads the format in force at the next line's start and prepares the tab stops.
  void Begin(const TCharFormat& startFormat);
  const TCharFormat& CurrentFormat() const { return Format; }

  // Fills the line from the span (see the unit comment); advances the span by what it took.
  void FormatLine(TLine& line, TTaggedTextRest& span, TWrapContext* wrap);
  void FinishLine(TLine& line);
  // FinishLine's last part alone: the line's Height from its metrics, with the paragraph's
  // spacing on its first and last lines (for a line kept from an earlier layout).
  void FinishLineHeight(TLine& line);

  // While set every character fits (drop-cap lines, re-measuring at the zoom).
  bool MeasureOnly = false;
  // When set, the x where the next line starts (re-measuring a piece beside shapes).
  std::optional<int32_t> OriginOverride;

  // The x of the line start in layout units (indent, band piece, list label).
  int32_t LineOriginX(const TLine& line, const TWrapContext* wrap) const;
  // Twips to layout units and back, at this formatter's zoom state.
  int32_t ToLayoutX(int32_t twips) const;
  int32_t ToTwipsX(int32_t layout) const;
  int32_t ToTwipsY(int32_t layout) const;
  // The full height rule of FinishLine for given metrics (used for band heights too).
  int32_t LineHeightFor(int32_t ascent, int32_t descent, int32_t textAscent) const;

 private:
  struct TRun;
  void SelectFont();
  void SelectFontWith(const TCharFormat& format, bool smallCapsReduced);
  int32_t CharWidth(uint32_t c);
  int AddChar(TRun& r, char16_t c, int32_t w, int32_t ascent, int32_t textAscent, int32_t descent, std::size_t unitBytes);
  int EndHere(TRun& r, char16_t c);
  int BreakAtLast(TRun& r);
  bool TryHyphenate(TRun& r);
  void Rewind(TRun& r);
  void TakeSnapshot(TRun& r);
  void FinishPendingTab(TRun& r);
  void FinishLineMetrics(TRun& r);
  void LineEndHyphen(TRun& r);
  bool WrapFits(TRun& r, int32_t x, int32_t ascent, int32_t descent, int32_t textAscent);
  bool BandBlockedFromLeft(const TRun& r) const;
  int AddBreak(TRun& r, char16_t code);
  int AddTab(TRun& r);
  int AddInlineObject(TRun& r, TObjHandle shape);
  int AddObjectChar(TRun& r, char16_t code);
  int AddLiteral(TRun& r, char16_t u);
  void ApplyTag(TRun& r, const TTag& tag);
  int32_t NoteMarkWidth(const TRun& r);
  void Justify(TLine& line, int32_t extra, int32_t end);
  int32_t RuleShapeAlign(const TLine& line) const;

  TPar& Par;
  TDoc* Doc = nullptr;
  TZoomState Zoom;
  const TZoomState* ZoomPtr = nullptr;
  TFontManager& Fonts;
  TLineLayoutServices& Services;
  TCharFormat Format{};            // the format in force, as the text stores it
  TSharedFont* Font = nullptr;     // the current measuring font
  const TKerningPairs* Kerning = nullptr;
  int32_t FontAscent = 0;          // of the full-size font, layout units
  int32_t FontDescent = 0;
  std::vector<uint32_t> TabStops;  // the paragraph's effective stops
  std::vector<uint32_t> OwnStops;  // the paragraph's own tab table
};

// Small capitals and capitals: the upper-case form of a character, and whether it is a
// lower-case letter (whose small capital is drawn reduced).
char16_t UpperCaseChar(char16_t c);
bool IsLowerCaseLetter(char16_t c);

// The character classes of line breaking.
bool IsBreakingBlank(char16_t c);   // the spaces and the tab
bool IsNonBreakingSpace(char16_t c);
bool IsHyphenChar(char16_t c);
bool IsIdeograph(char16_t c);

}  // namespace qlx

#include "engine/layout/LayoutDump.h"

#include "engine/layout/Line.h"
#include "engine/model/Par.h"
#include "platform/Unicode.h"

#include <sstream>

namespace qlx {

namespace {

// Control codes shown as the signs a dump reader knows: marks, breaks, tabs, objects.
char16_t VisibleCode(char16_t c) {
  switch (c) {
    case 2: return u'\u00B6';  // paragraph mark
    case 3: return u'\u00A7';  // section break
    case 4: case 5: return u'\u00A4';
    case 6: return u'|';
    case 7: return u'/';
    case 8: return u'#';
    case 9: return u'\u2192';
    case 10: return u'@';
    case 11: return u'\u00B0';  // non-breaking space
    case 12: return u'=';        // non-breaking hyphen
    case 15: return u'^';        // optional hyphen
    case 16: return u'*';        // note mark
    default: return u'?';
  }
}

}  // namespace

std::string DumpLine(const TLine& line) {
  std::ostringstream out;
  const int32_t origin = line.Positions.empty() ? 0 : line.Positions.front();
  const int32_t width = line.Positions.empty() ? 0 : line.Positions.back() - origin;
  out << '[' << line.Start << '+' << line.Count << "] x=" << origin << " w=" << width << " a=" << line.Ascent
      << " d=" << line.Descent << " h=" << line.Height;
  if (line.Has(LineFlag::Hyphenated)) out << " hyph";
  if (line.Has(LineFlag::Rule)) out << " rule";
  if (line.Has(LineFlag::BesideShapes)) out << " band" << line.Row;
  if (line.Has(LineFlag::FirstBand)) out << " first";
  if (line.Has(LineFlag::LastBand)) out << " last";
  if (line.Has(LineFlag::FixedTop)) out << " fixed@" << line.Top;
  if (line.Has(LineFlag::DropCap)) out << " dropcap";
  if (line.Has(LineFlag::PageBreakAtEnd)) out << " pbreak";
  return out.str();
}

std::string DumpLinePositions(const TLine& line) {
  std::ostringstream out;
  out << DumpLine(line) << " |";
  const int32_t origin = line.Positions.empty() ? 0 : line.Positions.front();
  for (std::size_t i = 1; i < line.Positions.size(); ++i) out << ' ' << line.Positions[i] - origin;
  return out.str();
}

std::string DumpParagraphLines(const TPar& par) {
  std::ostringstream out;
  const String text = par.PlainText();
  for (const TLine* line : par.Lines) {
    if (!line) continue;
    String piece;
    for (int32_t i = 0; i < line->Count && line->Start + i < static_cast<int32_t>(text.size()); ++i) {
      const char16_t c = text[static_cast<std::size_t>(line->Start + i)];
      piece += c < 32 ? VisibleCode(c) : c;
    }
    out << DumpLine(*line) << " \"" << platform::Utf16ToUtf8(piece) << "\"\n";
  }
  return out.str();
}

}  // namespace qlx

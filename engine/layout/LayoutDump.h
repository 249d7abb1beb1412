// Text dumps of laid-out lines for tests and golden files: one line per TLine with its
// character span, tagged-text span, x positions in layout units, width, metrics, height and
// marks, compact enough to write expected layouts by hand.
#pragma once

#include "platform/Types.h"

#include <string>

namespace qlx {

class TLine;
class TPar;

// "[start+count] x=<origin> w=<width> a=<ascent> d=<descent> h=<height>" followed by the
// marks that are set (hyph, rule, band, first, last, fixed@top, dropcap, pbreak).
std::string DumpLine(const TLine& line);
// DumpLine followed by "| <x after each character, from the origin>".
std::string DumpLinePositions(const TLine& line);
// One DumpLine per line, each followed by the line's text in quotes, '\n' after each.
std::string DumpParagraphLines(const TPar& par);

}  // namespace qlx

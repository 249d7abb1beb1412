// The find panel's display text of a match: its context on either side, and the paragraph
// break kept between a match and the paragraph beside it.
#include "engine/find/PanelResults.h"

#include "engine/model/document/Doc.h"
#include "engine/model/paragraphs/Par.h"
#include "platform/Unicode.h"
#include "tests/engine/operations/EditingEngineTest.h"

#include <gtest/gtest.h>

namespace qlx {
namespace {

using PanelResultTextTest = test::TEditingEngineTest;

// The display text with its marks made visible: [context] and {found}.
std::string ReadableResultText(const String& text) {
  std::string out;
  for (char16_t c : text) {
    if (c == kSnippetContextMark) out += '|';
    else if (c == kSnippetFoundMark) out += '#';
    else if (c == u'\r') out += "<br>";
    else out += platform::Utf16ToUtf8(String(1, c));
  }
  return out;
}

TEST_F(PanelResultTextTest, AMatchBesideAParagraphBreakKeepsTheBreakInItsContext) {
  auto doc = LoadEditable("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 Chapter One\\par The colour is red.\\par Chapter Two\\par}");
  struct TCase {
    TDocRange Found;
    const char* Expected;
  };
  const TCase cases[] = {
      // Starts its paragraph: the previous paragraph is the context before, then a break.
      {{{1, 0}, {1, 3}}, "|Chapter One<br>|#The#| colour is red.|"},
      // Ends its paragraph: a break, then the next paragraph is the context after.
      {{{1, 14}, {1, 18}}, "|The colour is |#red.#|<br>Chapter Two|"},
      // Inside a paragraph: its own text on either side, no break.
      {{{1, 4}, {1, 10}}, "|The |#colour#| is red.|"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Expected);
    EXPECT_EQ(ReadableResultText(BuildResultText(*doc, c.Found)), c.Expected);
  }
}

}  // namespace
}  // namespace qlx

/*
 * Pastes small RTF sources into small RTF documents and compares the main story's text after the
 * paste, after one undo and after one redo. Each case loads its own document, so no selection or
 * history carries over to the next. In the expected texts '#' stands for a closing mark, so
 * "a#\nb#\n#\n" is a row of two cells followed by its row end.
 */
#include "engine/model/Doc.h"
#include "engine/operations/PasteEngine.h"
#include "foundation/Memory.h"
#include "tests/engine/operations/EditingEngineTest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qlx {
namespace {

// The paragraphs are a, b, row end, c, d, row end, after, numbered 0 to 6. A caret at paragraph 3
// is therefore in the second row's first cell, and one at paragraph 1 in the first row's second
// cell.
constexpr std::string_view kTableTarget =
    "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}"
    "\\trowd\\cellx2000\\cellx4000\\pard\\intbl a\\cell b\\cell\\row"
    "\\trowd\\cellx2000\\cellx4000\\pard\\intbl c\\cell d\\cell\\row"
    "\\pard after\\par}";
constexpr std::string_view kTextTarget =
    "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\pard one two three\\par}";
constexpr std::string_view kRowSource =
    "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\trowd\\cellx2000\\cellx4000\\pard\\intbl X\\cell Y\\cell\\row}";
constexpr std::string_view kWordSource = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\pard {\\b Z}\\par}";

class PasteModesTest : public test::TEditingEngineTest {};

struct TPasteModeCase {
  const char* Name;
  std::string_view Target;
  std::string_view Source;
  int32_t Command;
  std::vector<TDocRange> Selection;  // empty: the caret alone
  TDocPos Caret;
  std::string Expected;
};

// Each mode in one step: what it makes, what undo takes back and what redo puts again.
TEST_F(PasteModesTest, ModesApplyUndoAndRedo) {
  // In "one two three" the words span offsets 0 to 3, 4 to 7 and 8 to 13, the end not included.
  // The caret at 4 in the last case stands just before "two", which is where the pasted rows split
  // the line.
  const std::vector<TPasteModeCase> cases = {
      {"rows go in above the caret's row", kTableTarget, kRowSource, PasteMode::AsNewRows, {}, TDocPos{3, 0},
       "a#\nb#\n#\nX#\nY#\n#\nc#\nd#\n#\nafter#\n"},
      {"rows with the caret in the first row's second cell", kTableTarget, kRowSource, PasteMode::AsNewRows, {},
       TDocPos{1, 0}, "X#\nY#\n#\na#\nb#\n#\nc#\nd#\n#\nafter#\n"},
      {"each range of a multiple selection", kTextTarget, kWordSource, PasteMode::Paste,
       {TDocRange{TDocPos{0, 0}, TDocPos{0, 3}}, TDocRange{TDocPos{0, 8}, TDocPos{0, 13}}}, TDocPos{0, 13},
       "Z two Z#\n"},
      {"three ranges, given out of order", kTextTarget, kWordSource, PasteMode::Paste,
       {TDocRange{TDocPos{0, 8}, TDocPos{0, 13}}, TDocRange{TDocPos{0, 0}, TDocPos{0, 3}},
        TDocRange{TDocPos{0, 4}, TDocPos{0, 7}}},
       TDocPos{0, 13}, "Z Z Z#\n"},
      {"rows asked for outside a table paste as text", kTextTarget, kRowSource, PasteMode::AsNewRows, {},
       TDocPos{0, 4}, "one X#\nY#\n#\ntwo three#\n"},
  };
  for (const TPasteModeCase& c : cases) {
    SCOPED_TRACE(c.Name);
    auto doc = LoadEditable(c.Target);
    const std::string before = StoryText(*doc, TStory::Main);
    // The loaded document's own selection is dropped first, and the ranges are then appended in
    // the order the case gives, unsorted.
    doc->Selection().Clear();
    for (const TDocRange& r : c.Selection) doc->Selection().AppendRange(r);
    doc->Caret = c.Caret;
    TMemory rtf;
    rtf.Append(c.Source.data(), c.Source.size());
    TPasteArgs args;
    args.Data.SourceKind = PasteSource::RtfBuffer;
    args.Data.Command = c.Command;
    // The arguments hold a pointer to the local buffer, which has to stay alive until
    // PerformOperation returns.
    args.Data.Data = &rtf;
    PerformOperation(*doc, OpCode::PasteDocument, args);
    EXPECT_EQ(StoryText(*doc, TStory::Main), c.Expected);
    UndoStep(*doc, true);
    EXPECT_EQ(StoryText(*doc, TStory::Main), before);
    RedoStep(*doc);
    EXPECT_EQ(StoryText(*doc, TStory::Main), c.Expected);
  }
}

}  // namespace
}  // namespace qlx

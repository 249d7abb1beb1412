// The desktop's dictionaries with the real program: German text, marked German in the file,
// is checked by the checker the system's German hunspell dictionary (hunspell-de-de, which
// scripts/install-deps installs) provides. What is looked at is what the user sees: the red
// wavy lines under the words on the screen.
#include "tests/support/ProgramOnDisplay.h"
#include "tests/support/ProgramScreenshots.h"
#include "tests/support/SurfacePng.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace qlx {
namespace {

using namespace std::chrono_literals;
using test::TProgramOnDisplay;
using test::TProgramWindow;

// The German dictionary the checker must come from; without it the test cannot show anything.
constexpr char kGermanDictionary[] = "/usr/share/hunspell/de_DE.dic";

// A point of the page's first line in the default layout on a 1280 x 800 screen (pinned fonts),
// with the Control Board open on the left; text lines lie below it at the line pitch.
constexpr int32_t kFirstLineX = 388, kFirstLineY = 268;

bool IsRed(platform::TPixel p) {
  const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
  return r >= 160 && g <= 90 && b <= 90;
}

// Text pixels: the letters' cores, and with `edges` their smoothed edges too.
bool IsInk(platform::TPixel p, bool edges = false) {
  const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
  const int limit = edges ? 200 : 110;
  return r < limit && g < limit && b < limit;
}

struct TSpan {
  int32_t From, To;  // columns, inclusive
};

// One line of text on the screen: the rows of its ink, its words (runs of inked columns
// separated by gaps wider than a letter's) and the spans of red below it.
struct TScreenLine {
  int32_t Top = 0, Bottom = 0;
  std::vector<TSpan> Words;
  std::vector<TSpan> Underlines;
};

// The page's text lines from the first line's row down: each band of rows with ink right of
// the page's left edge, with the red runs in the rows between it and the next band.
std::vector<TScreenLine> ReadPageLines(const platform::TSurface& shot) {
  // The page's text column (its right margin lies about 600 pixels right of the first line's
  // point; the page's edge further right is no text).
  const int32_t left = kFirstLineX - 40, right = std::min(shot.Width(), kFirstLineX + 600);
  // The caret, a line one or two pixels wide, is not text.
  auto rowHasInk = [&](int32_t y) {
    int32_t inked = 0;
    for (int32_t x = left; x < right; ++x)
      if (IsInk(shot.PixelAt(x, y)) && ++inked > 2) return true;
    return false;
  };
  std::vector<TScreenLine> lines;
  int32_t y = kFirstLineY - 14;
  while (y < shot.Height() - 60 && lines.size() < 8) {
    if (!rowHasInk(y)) {
      ++y;
      continue;
    }
    TScreenLine line;
    line.Top = y;
    while (y < shot.Height() && rowHasInk(y)) ++y;
    line.Bottom = y - 1;
    std::vector<bool> inked(static_cast<std::size_t>(right), false);
    for (int32_t x = left; x < right; ++x)
      for (int32_t r = line.Top; r <= line.Bottom; ++r)
        if (IsInk(shot.PixelAt(x, r), true)) inked[static_cast<std::size_t>(x)] = true;
    // Letters of a word leave up to three columns between them; a blank leaves six or more.
    for (int32_t x = left; x < right; ++x) {
      if (!inked[static_cast<std::size_t>(x)]) continue;
      if (!line.Words.empty() && x - line.Words.back().To <= 5) line.Words.back().To = x;
      else line.Words.push_back({x, x});
    }
    // The wavy line runs under the letters' cores, over the lowest rows of descenders.
    for (int32_t r = line.Top; r <= line.Bottom + 6 && r < shot.Height(); ++r) {
      for (int32_t x = left; x < right; ++x) {
        if (!IsRed(shot.PixelAt(x, r))) continue;
        auto joined = std::find_if(line.Underlines.begin(), line.Underlines.end(),
                                   [&](const TSpan& s) { return x >= s.From - 3 && x <= s.To + 3; });
        if (joined == line.Underlines.end()) line.Underlines.push_back({x, x});
        else {
          joined->From = std::min(joined->From, x);
          joined->To = std::max(joined->To, x);
        }
      }
    }
    lines.push_back(line);
  }
  return lines;
}

// The indexes of the words a red line runs under.
std::vector<std::size_t> UnderlinedWords(const TScreenLine& line) {
  std::vector<std::size_t> words;
  for (std::size_t w = 0; w < line.Words.size(); ++w) {
    for (const TSpan& u : line.Underlines) {
      const int32_t overlap = std::min(u.To, line.Words[w].To) - std::max(u.From, line.Words[w].From);
      if (overlap > (line.Words[w].To - line.Words[w].From) / 2) {
        words.push_back(w);
        break;
      }
    }
  }
  return words;
}

void SaveScreen(TProgramOnDisplay& program, const std::string& name) {
  test::SaveProgramScreen(program, QLX_SCREENSHOT_OUTPUT, name);
}

// A German paragraph with one misspelling ("Fehlr") among words no English dictionary knows,
// then an English one that holds a German word: each paragraph is checked by the checker of
// its own language, so only "Fehlr" and, in the English line, "Haus" are underlined.
TEST(DesktopDictionariesOnDisplay, GermanTextIsCheckedByTheDesktopsGermanDictionary) {
  ASSERT_TRUE(std::filesystem::exists(kGermanDictionary)) << "scripts/install-deps installs hunspell-de-de";
  const std::string folder = test::MakeScratchFolder();
  const std::string letter = folder + "/brief.rtf";
  std::ofstream(letter) << "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs24 "
                           "\\pard\\lang1031 Das Haus hat zwei sch\\'f6ne Zimmer und einen Fehlr.\\par "
                           "\\pard\\lang1033 The Haus is here.\\par}";
  TProgramOnDisplay program({.Arguments = {"-n"}});
  ASSERT_TRUE(program.Started());
  ASSERT_TRUE(program.WaitForMainWindow()) << program.Output();
  const test::TXWindow main = program.MainWindow();
  program.Keys("ctrl+o");
  ASSERT_TRUE(program.WaitForWindows([&](const auto& windows) {
    return std::any_of(windows.begin(), windows.end(), [&](const TProgramWindow& w) { return !w.Popup && w.Id != main; });
  })) << "Ctrl+O opened no dialog";
  program.Settle();
  program.Type(letter + "\n");
  if (!program.WaitForTitle("brief.rtf")) {
    SaveScreen(program, "GermanTextIsCheckedByTheDesktopsGermanDictionary");
    FAIL() << "the typed name opened nothing: " << program.Title(program.MainWindow());
  }
  // A document just opened is checked from its first edit on: a blank typed at its end and
  // taken away again.
  program.Keys("ctrl+End");
  program.Type(" ");
  program.Keys("BackSpace ctrl+Home");

  const std::vector<std::vector<std::size_t>> expected = {{8}, {1}};
  std::vector<TScreenLine> lines;
  std::vector<std::vector<std::size_t>> seen;
  const bool shown = test::WaitUntil(
      [&] {
        platform::TSurface shot;
        if (!program.Grab(program.MainWindow(), shot)) return false;
        lines = ReadPageLines(shot);
        seen.clear();
        for (const TScreenLine& line : lines) seen.push_back(UnderlinedWords(line));
        return lines.size() >= 2 && seen[0] == expected[0] && seen[1] == expected[1];
      },
      60s);
  if (!shown) SaveScreen(program, "GermanTextIsCheckedByTheDesktopsGermanDictionary");
  ASSERT_GE(lines.size(), 2u) << "the page's two lines were not found on the screen";
  EXPECT_EQ(lines[0].Words.size(), 9u) << "the German line's words as the screen shows them";
  EXPECT_EQ(lines[1].Words.size(), 4u) << "the English line's words as the screen shows them";
  EXPECT_TRUE(shown) << "underlined words: German line " << testing::PrintToString(seen[0]) << ", English line "
                     << testing::PrintToString(seen[1]) << "; expected Fehlr (word 8) and Haus (word 1) only";
  for (std::size_t l = 2; l < lines.size(); ++l)
    EXPECT_TRUE(lines[l].Underlines.empty()) << "an underline on line " << l << " of the page";
}

}  // namespace
}  // namespace qlx

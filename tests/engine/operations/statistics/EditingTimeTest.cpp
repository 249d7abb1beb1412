#include "engine/operations/statistics/EditingTime.h"

#include "engine/model/document/Doc.h"
#include "foundation/settings/OptionsHolder.h"
#include "tests/engine/operations/EditingEngineTest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace qlx {
namespace {

class EditingTimeTest : public test::TEditingEngineTest {};

TEST_F(EditingTimeTest, PausesOverThirtySecondsCountOneSecond) {
  auto doc = NewDoc();
  struct TStep {
    uint32_t Tick;
    double Total;
  };
  const TStep steps[] = {{1000, 1000}, {11000, 11000}, {41000, 41000}, {71001, 42000}, {75001, 46000}};
  for (const TStep& s : steps) {
    SCOPED_TRACE(s.Tick);
    AddEditingTime(*doc, s.Tick);
    EXPECT_EQ(EditingTimeOf(*doc).Milliseconds, s.Total);
  }
  EXPECT_EQ(EditingTimeText(EditingTimeOf(*doc)), "00:00:46");
  EXPECT_EQ(TypingSpeedText(EditingTimeOf(*doc)), "");
  EditingTimeOf(*doc).TypedCharacters = 230;
  EXPECT_EQ(TypingSpeedText(EditingTimeOf(*doc)), "300 chars/min");
  doc->FileName = u"/tmp/a.rtf";
  RememberEditingTime(*doc, 45000);
  EXPECT_EQ(EditingTimeMemory()[u"/tmp/a.rtf"].SecondsWriting, 46);
  EXPECT_EQ(EditingTimeMemory()[u"/tmp/a.rtf"].LastUpdate, 45000);
  // The memory is the settings' writing statistics, which the settings file keeps.
  const auto stored = GetOptionsHolder().DocumentData.WritingData.find(u"/tmp/a.rtf");
  ASSERT_NE(stored, GetOptionsHolder().DocumentData.WritingData.end());
  EXPECT_EQ(stored->second.SecondsWriting, 46);
  EXPECT_EQ(stored->second.Counter, 230);
  EditingTimeMemory().erase(u"/tmp/a.rtf");
}

// A document's counter goes on from the time its file says it was edited, or from the time
// remembered for the file when that is longer; a save keeps the counter in whole minutes.
TEST_F(EditingTimeTest, TheCounterStartsFromTheFilesTimeAndASaveKeepsIt) {
  struct TCase {
    int32_t FileMinutes;
    int32_t RememberedSeconds;  // -1: nothing remembered
    double Start;
  } cases[] = {{42, -1, 42 * 60000.0}, {0, -1, 0}, {42, 2500, 42 * 60000.0}, {42, 2555, 2555000.0}, {0, 75, 75000.0}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.FileMinutes << " " << c.RememberedSeconds);
    auto doc = LoadEditable("{\\rtf1\\ansi{\\info{\\edmins" + std::to_string(c.FileMinutes) + "}} Text\\par}");
    EXPECT_EQ(FileEditingMinutes(*doc), c.FileMinutes);
    doc->FileName = u"/tmp/edited.rtf";
    if (c.RememberedSeconds >= 0) EditingTimeMemory()[doc->FileName] = {c.RememberedSeconds, 9, 1};
    EXPECT_EQ(EditingTimeOf(*doc).Milliseconds, c.Start);
    EXPECT_EQ(EditingTimeOf(*doc).TypedCharacters, c.RememberedSeconds >= 0 ? 9 : 0);
    EditingTimeMemory().erase(doc->FileName);
    // Half a minute more rounds up to the next minute.
    EditingTimeOf(*doc).Milliseconds += 30000;
    EXPECT_EQ(EditingMinutesForSaving(*doc), static_cast<int32_t>(std::lround((c.Start + 30000) / 60000)));
  }
}

TEST_F(EditingTimeTest, ThePredominantLanguageIsTheOneMostParagraphsStartIn) {
  auto doc = LoadEditable(
      "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\pard\\lang1036 un\\par\\pard\\lang1033 one\\par"
      "\\pard\\lang1036 deux\\par\\pard\\lang1033 two\\par\\pard\\lang1031 drei\\par}");
  // French and English have two paragraphs each; English is met first from the end.
  EXPECT_EQ(GetPredominantLanguage(*doc), 1033);
}

}  // namespace
}  // namespace qlx

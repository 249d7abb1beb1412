#include "engine/operations/statistics/EditingTime.h"

#include "engine/model/document/Doc.h"
#include "tests/engine/operations/EditingEngineTest.h"

#include <gtest/gtest.h>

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
  EXPECT_EQ(EditingTimeMemory()[u"/tmp/a.rtf"].Seconds, 46);
  EXPECT_EQ(EditingTimeMemory()[u"/tmp/a.rtf"].SaveDay, 45000);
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

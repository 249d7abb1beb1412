#include "engine/layout/lines/ManualHyphenation.h"

#include "engine/model/document/Doc.h"
#include "engine/model/formats/ParFormat.h"
#include "engine/operations/undo/Operation.h"
#include "foundation/forms/MessageDialogs.h"
#include "platform/Unicode.h"
#include "tests/engine/operations/LaidOutEditingTest.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

namespace qlx {
namespace {

// Every word may break after each second character.
class TEveryTwoHyphenator final : public IHyphenator {
 public:
  bool HasData(uint16_t) const override { return true; }
  std::vector<int32_t> Hyphenate(StringView word, uint16_t) const override {
    std::vector<int32_t> points;
    for (int32_t k = 2; k + 1 < static_cast<int32_t>(word.size()); k += 2) points.push_back(k);
    return points;
  }
};

// The dialog as a script: each word shown is noted and answered by the next choice (the
// last one repeats).
class TScriptedHyphenationDialog final : public IManualHyphenationDialog {
 public:
  TManualHyphenChoice Choose(const String& word, const std::vector<int32_t>& points, uint16_t) override {
    Words.push_back(platform::Utf16ToUtf8(word));
    EXPECT_FALSE(points.empty());
    TManualHyphenChoice c = Script.front();
    if (Script.size() > 1) Script.pop_front();
    // A position of -1 takes the word's first point.
    if (c.Kind == TManualHyphenChoice::TKind::AtPosition && c.Position < 0) c.Position = points.front();
    return c;
  }
  std::deque<TManualHyphenChoice> Script;
  std::vector<std::string> Words;
};

// A page one inch wide: the long words run over the line ends.
constexpr std::string_view kNarrowText =
    "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\paperw3600\\margl1080\\margr1080"
    "\\pard\\plain\\fs24 a wonderfully extraordinary paragraph\\par"
    "\\pard\\plain\\fs24 a wonderfully extraordinary paragraph\\par"
    "\\pard\\plain\\fs24 a wonderfully extraordinary paragraph\\par}";

int32_t CountOptionalHyphens(const TDoc& doc, int32_t par) {
  const String text = doc.Paragraph(par).PlainText();
  return static_cast<int32_t>(std::count(text.begin(), text.end(), SpecialChar::OptionalHyphen));
}

class ManualHyphenationTest : public test::TLaidOutEditingTest {
 protected:
  void SetUp() override {
    TLaidOutEditingTest::SetUp();
    LineLayoutServices().Hyphenator = &Hyphenator;
    SetManualHyphenationDialog(&Dialog);
    auto boxes = std::make_unique<THeadlessMessageBoxes>();
    Shown = boxes.get();
    PreviousBoxes = InstallMessageBoxBackend(std::move(boxes));
  }
  void TearDown() override {
    InstallMessageBoxBackend(std::move(PreviousBoxes));
    SetManualHyphenationDialog(nullptr);
    TLaidOutEditingTest::TearDown();
  }
  static THyphenationArgs Settings() {
    THyphenationArgs s;
    s.Auto = 0;
    s.Capitals = 1;
    s.Zone = 180;
    s.Limit = 2;
    return s;
  }

  TEveryTwoHyphenator Hyphenator;
  TScriptedHyphenationDialog Dialog;
  THeadlessMessageBoxes* Shown = nullptr;
  std::unique_ptr<IMessageBoxBackend> PreviousBoxes;
};

// Three paragraphs, the middle one marked not to be hyphenated: the words at the line ends of
// the others get the chosen hyphens, the closing message counts the skipped paragraph, and
// one Undo takes back the settings and every hyphen.
TEST_F(ManualHyphenationTest, ARunHyphenatesTheLineEndsAndUndoesAsOneStep) {
  TDoc& doc = Load(kNarrowText);
  SetParFormatField(doc.Paragraph(1).Format, TParProp::NoHyphenation, 1);
  doc.Selection().Clear();
  doc.Caret = TDocPos{0, 0};
  const std::string before = test::DumpDocState(doc, test::TDumpScope::Shown);
  Dialog.Script = {{TManualHyphenChoice::TKind::AtPosition, -1}};

  EXPECT_TRUE(HyphenateManually(doc, Settings()));
  EXPECT_FALSE(Dialog.Words.empty());
  EXPECT_GT(CountOptionalHyphens(doc, 0), 0);
  EXPECT_EQ(CountOptionalHyphens(doc, 1), 0);
  EXPECT_EQ(CountOptionalHyphens(doc, 2), CountOptionalHyphens(doc, 0));
  EXPECT_EQ(doc.HyphenationZone, 180);
  ASSERT_EQ(Shown->Shown.size(), 1u);
  EXPECT_EQ(Shown->Shown[0].Text, ManualHyphenationMessage(1));
  EXPECT_NE(Shown->Shown[0].Text.find("skipped over 1 paragraph(s)"), std::string::npos);
  // The settings step and every change after it, chained into one step.
  const auto& list = History(doc).List;
  ASSERT_GT(list.size(), 1u);
  for (std::size_t i = 0; i < list.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(UndoNameText(list[i]->UndoName), "Hyphenation");
    EXPECT_EQ((list[i]->Flags & OpFlag::Chained) != 0, i > 0);
  }

  UndoStep(doc, true);
  EXPECT_EQ(test::DumpDocState(doc, test::TDumpScope::Shown), before);
  EXPECT_EQ(doc.HyphenationZone, 360);
}

// Choosing no point removes the optional hyphens a word already had; a cancel ends the run
// without the closing message, and what was done before it still undoes as one step.
TEST_F(ManualHyphenationTest, NoPointRemovesHyphensAndCancelEndsTheRun) {
  struct TCase {
    const char* Name;
    std::deque<TManualHyphenChoice> Script;
    int32_t HyphensLeft;
    bool Message;
  };
  const TCase cases[] = {
      {"no point for every word", {{TManualHyphenChoice::TKind::NoHyphen, 0}}, 1, true},
      {"no point, then cancel",
       {{TManualHyphenChoice::TKind::NoHyphen, 0}, {TManualHyphenChoice::TKind::Cancel, 0}}, 1, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Shown->Shown.clear();
    TDoc& doc = Load(
        "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\paperw3600\\margl1080\\margr1080"
        "\\pard\\plain\\fs24 a wonder\\-fully extra\\-ordinary paragraph\\par}");
    ASSERT_EQ(CountOptionalHyphens(doc, 0), 2);
    doc.Selection().SetSingleRange(0, 0, 0, doc.Paragraph(0).Length);
    const std::string before = test::DumpDocState(doc, test::TDumpScope::Shown);
    Dialog.Script = c.Script;
    Dialog.Words.clear();
    EXPECT_EQ(HyphenateManually(doc, Settings()), c.Message);
    // The word at the first line end is offered without its hyphen and loses it; the other
    // word's hyphen, inside a line, stays.
    ASSERT_FALSE(Dialog.Words.empty());
    EXPECT_EQ(Dialog.Words[0], "extraordinary");
    EXPECT_EQ(CountOptionalHyphens(doc, 0), c.HyphensLeft);
    EXPECT_EQ(Shown->Shown.size(), c.Message ? 1u : 0u);
    UndoStep(doc, true);
    EXPECT_EQ(test::DumpDocState(doc, test::TDumpScope::Shown), before);
  }
}

}  // namespace
}  // namespace qlx

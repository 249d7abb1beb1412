// The Overused Words window on a real display (Xvfb), opened from Tools by its menu keys and
// driven through the X server's own input: Next and Previous select the repeated phrase in
// both places (number pairs and the ignored "the ... the" left out), the Frequencies tab lists
// every word with the count an independent tokeniser finds in the fixture's text and walks an
// entry's occurrences, the overlong sentence is found with its word count, and Ctrl+PgDn steps
// through repetitions and overlong sentences as the window's buttons do.
#include "engine/model/document/Doc.h"
#include "engine/model/paragraphs/Par.h"
#include "engine/operations/selection/SelectionModel.h"
#include "engine/operations/text/TextBoundaries.h"
#include "platform/ProgramRun.h"
#include "platform/Surface.h"
#include "platform/Unicode.h"
#include "tests/platform/screenshots/DialogInput.h"
#include "tests/platform/screenshots/ScreenTesting.h"
#include "tests/support/FakeHome.h"
#include "tests/support/ScriptedBoxes.h"
#include "tests/support/TestEnvironment.h"
#include "tests/ui/support/ShellTestSupport.h"
#include "tests/ui/support/DialogPoller.h"
#include "ui/dialogs/proofing/OverusedWordsWindow.h"
#include "proofing/overused/OverusedWordsData.h"
#include "ui/document/files/DocDispatcher.h"
#include "ui/document/window/DocForm.h"
#include "ui/commands/CommandManager.h"
#include "ui/shell/startup/ShellStartup.h"
#include "ui/shell/window/MainForm.h"
#include "ui/shell/window/StatusBar.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <functional>
#include <memory>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace qlx {
namespace {

namespace XKey = test::XKey;
namespace XModifier = test::XModifier;

constexpr uint32_t kPageDownKey = 0xFF56;
constexpr int32_t kBrowseRepetitions = 4240, kBrowseOverlongSentences = 4241, kBrowseHeadings = 4232;
constexpr const char* kOverlongSentence =
    "Yesterday morning seven curious visitors from distant northern villages carefully climbed steep rocky slopes "
    "toward an ancient abandoned lighthouse overlooking grey restless waters beneath heavy clouds while gulls circled "
    "overhead.";

void SaveOverusedShot(const platform::TSurface& shot, const std::string& name) {
  std::filesystem::create_directories(QLX_SCREENSHOT_OUTPUT);
  platform::SaveSurfaceAsPng(shot, std::string(QLX_SCREENSHOT_OUTPUT) + "/" + name + ".png");
}

// The independent count: runs of ASCII letters and digits, lower-cased, over the text.
std::map<std::string, int> CountWordsIndependently(const std::string& text) {
  std::map<std::string, int> counts;
  std::string word;
  for (char c : text + " ") {
    if (std::isalnum(static_cast<unsigned char>(c))) {
      word += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    } else if (!word.empty()) {
      ++counts[word];
      word.clear();
    }
  }
  return counts;
}

int CountBlankSeparatedWords(const std::string& sentence) {
  std::istringstream in(sentence);
  int words = 0;
  for (std::string w; in >> w;) ++words;
  return words;
}

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

class OverusedWordsOnDisplayTest : public testing::Test {
 protected:
  void SetUp() override {
    SetCaretBlinkInterval(0);
    Session = test::StartTestShell({u"-dss", test::PrivateFixtureCopy("data/rtf/overused_words.rtf")},
                                   platform::ApplicationMode::Windowed);
    test::SettleEvents();
    ASSERT_TRUE(test::WaitExposed(Form()));
    Boxes = std::make_unique<test::TScriptedBoxes>();
    ASSERT_TRUE(Input.Ok()) << "the X server's test extension";
    FocusDocument();
  }
  void TearDown() override {
    if (Boxes)
      for (const TMessageBoxRequest& shown : Boxes->Boxes->Shown) ADD_FAILURE() << "message shown: " << shown.Text;
    Boxes.reset();
    Dialogs.Clear();
    ResetOverusedWordsData();
    ExecuteCommand(kBrowseHeadings);  // the browse kind lives for the run
    test::StopTestShell(std::move(Session));
    SetCaretBlinkInterval(530);
  }
  TDocForm& Form() { return *GetDocDispatcher()->FormOf(*GetActiveDoc()); }
  TDoc& Doc() { return *GetActiveDoc(); }
  void FocusDocument() {
    Input.MoveTo(Form().ClientToScreen({Form().ClientSize().Width / 2, Form().ClientSize().Height / 2}));
    Input.FocusUnderPointer();
    test::SettleEvents();
  }
  void PutCaret(int32_t par, int32_t offset) {
    ClearSelection(Doc(), 0);
    Doc().Caret = TDocPos{par, offset};
  }
  // The selected ranges as "paragraph:start-end text".
  std::vector<std::string> Selected() {
    std::vector<std::string> out;
    TCompoundFragment& selection = Doc().Selection();
    for (int32_t i = 0; i < selection.GetCount(); ++i) {
      const TDocRange r = selection.GetRange(i);
      if (ComparePos(r.Start, r.End) == 0) continue;
      out.push_back(std::to_string(r.Start.Par) + ":" + std::to_string(r.Start.Offset) + "-" +
                    std::to_string(r.End.Offset) + " " + platform::Utf16ToUtf8(GetRangeText(Doc(), r, 0)));
    }
    std::sort(out.begin(), out.end());
    return out;
  }
  // Where a text stands in a paragraph (its n-th occurrence), as Selected writes a range.
  std::string Place(int32_t par, const std::string& text, int nth = 0) {
    const std::string plain = platform::Utf16ToUtf8(Doc().Paragraph(par).PlainText());
    size_t at = plain.find(text);
    while (nth-- > 0 && at != std::string::npos) at = plain.find(text, at + 1);
    EXPECT_NE(at, std::string::npos) << text;
    return std::to_string(par) + ":" + std::to_string(at) + "-" + std::to_string(at + text.size()) + " " + text;
  }
  std::string DocumentText() {
    std::string text;
    for (int32_t p = 0; p < Doc().MainParagraphCount(); ++p) text += platform::Utf16ToUtf8(Doc().Paragraph(p).PlainText()) + "\n";
    return text;
  }
  void OpenFromToolsMenu() {
    Input.Keys({{'t', XModifier::Alt}, {'o'}});
    test::SettleEvents();
    for (int attempt = 0; attempt < 50 && !test::DialogIsUp("OverusedWordsForm"); ++attempt) test::SettleEvents();
  }

  // Once the modal dialog of the name is up (polling, as the click that opens it returns only
  // once it closes), runs the script on it, captures it and runs `closing`.
  void WhenDialogUp(const std::string& formName, std::function<void()> script, platform::TSurface* shot,
                    std::function<void()> closing) {
    Dialogs.WhenUp(formName, std::move(script), shot, std::move(closing));
  }

  test::TFakeHome Home;
  std::unique_ptr<TShellSession> Session;
  std::unique_ptr<test::TScriptedBoxes> Boxes;
  test::TDialogInput Input;
  test::TDialogPoller Dialogs;
};

TEST_F(OverusedWordsOnDisplayTest, TheWindowFindsRepetitionsCountsWordsAndFindsOverlongSentences) {
  PutCaret(0, 0);
  OpenFromToolsMenu();
  ASSERT_TRUE(test::DialogIsUp("OverusedWordsForm"));
  TOverusedWordsForm* window = OverusedWordsWindow();
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(Selected().empty()) << "opening the window selects nothing";
  EXPECT_EQ(Doc().ParagraphCount(), 3) << "no key reached the text";

  // Repetitions: "the ... the" is an ignored pair and does not start the phrase; the
  // repeated "garden path" is selected in both places.
  const std::vector<std::string> gardenPath = {Place(0, "garden path", 0), Place(0, "garden path", 1)};
  ASSERT_TRUE(Input.ClickChild("NextBtn"));
  test::SettleEvents();
  EXPECT_EQ(Selected(), gardenPath);
  platform::TSurface repetitions;
  ASSERT_TRUE(test::CaptureShownWindow("OverusedWordsForm", repetitions));
  SaveOverusedShot(repetitions, "overused_words_repetitions");
  // "12 or 12" are numbers, not a repetition; "echo, echo" is (the comma keeps it one word).
  ASSERT_TRUE(Input.ClickChild("NextBtn"));
  test::SettleEvents();
  EXPECT_EQ(Selected(), (std::vector<std::string>{Place(2, "echo", 0), Place(2, "echo", 1)}));
  ASSERT_TRUE(Input.ClickChild("PrevBtn"));
  test::SettleEvents();
  EXPECT_EQ(Selected(), gardenPath);

  // Frequencies: each word with the count the independent tokeniser finds; grouped forms
  // carry the sum of theirs; numerals are not reported; the repeated phrase is.
  Input.Key(XKey::Tab, XModifier::Ctrl);
  test::SettleEvents();
  ASSERT_EQ(window->Form().Value("PgCtrl"), 1);
  const std::map<std::string, int> counts = CountWordsIndependently(DocumentText());
  ASSERT_FALSE(window->Entries().empty());
  bool phraseListed = false;
  int row = -1, echoRow = -1;
  for (const TFrequencyEntry& entry : window->Entries()) {
    ++row;
    const std::string text = platform::Utf16ToUtf8(entry.Text);
    SCOPED_TRACE(text);
    EXPECT_FALSE(entry.Numeral);
    const int listed = static_cast<int>(entry.Occurrences.size());
    if (entry.Phrase) {
      if (Lower(text) == "garden path") phraseListed = listed == 2;
      continue;
    }
    int expected = 0;
    for (const String& part : FrequencyEntryParts(entry.Text)) {
      const auto found = counts.find(Lower(platform::Utf16ToUtf8(part)));
      expected += found == counts.end() ? 0 : found->second;
    }
    EXPECT_EQ(listed, expected);
    if (text == "echo") echoRow = row;
  }
  EXPECT_TRUE(phraseListed);
  EXPECT_EQ(counts.count("12"), 1u);
  ASSERT_GE(echoRow, 0);
  EXPECT_EQ(window->Entries().front().Occurrences.size(), 2u) << "the most frequent first";

  // Walking the occurrences of "echo": Next goes to the first after the caret, Previous back.
  PutCaret(0, 0);
  ASSERT_TRUE(Input.ChooseItem("WordLstBx", echoRow));
  ASSERT_TRUE(Input.ClickChild("NextOccurBtn"));
  test::SettleEvents();
  EXPECT_EQ(Selected(), std::vector<std::string>{Place(2, "echo", 0)});
  ASSERT_TRUE(Input.ClickChild("NextOccurBtn"));
  test::SettleEvents();
  EXPECT_EQ(Selected(), std::vector<std::string>{Place(2, "echo", 1)});
  ASSERT_TRUE(Input.ClickChild("SelAllBtn"));
  test::SettleEvents();
  EXPECT_EQ(Selected(), (std::vector<std::string>{Place(2, "echo", 0), Place(2, "echo", 1)}));
  platform::TSurface frequencies;
  ASSERT_TRUE(test::CaptureShownWindow("OverusedWordsForm", frequencies));
  SaveOverusedShot(frequencies, "overused_words_frequencies");

  // Overlong sentences: the one sentence of 25 words or more, with its count on the status bar.
  Input.Key(XKey::Tab, XModifier::Ctrl);
  test::SettleEvents();
  ASSERT_EQ(window->Form().Value("PgCtrl"), 2);
  PutCaret(0, 0);
  ASSERT_TRUE(Input.ClickChild("SentNextBtn"));
  test::SettleEvents();
  const std::vector<std::string> sentence = Selected();
  ASSERT_EQ(sentence.size(), 1u);
  EXPECT_NE(sentence.front().find(kOverlongSentence), std::string::npos) << sentence.front();
  EXPECT_EQ(GetMainForm()->StatusBar().StatusText(),
            "Words in sentence: " + std::to_string(CountBlankSeparatedWords(kOverlongSentence)));
  platform::TSurface sentences;
  ASSERT_TRUE(test::CaptureShownWindow("OverusedWordsForm", sentences));
  SaveOverusedShot(sentences, "overused_words_sentences");
  ASSERT_TRUE(Input.ClickChild("L"));
  test::SettleEvents();
  EXPECT_FALSE(test::DialogIsUp("OverusedWordsForm"));
}

// The six toggles over the frequency list are small picture buttons with their hints, each
// down while its option is on: "Report phrases" pressed up takes the repeated phrase "garden
// path" from the list, pressed down again brings it back.
TEST_F(OverusedWordsOnDisplayTest, TheListTogglesArePictureButtonsDownWhileTheirOptionIsOn) {
  PutCaret(0, 0);
  OpenFromToolsMenu();
  ASSERT_TRUE(test::DialogIsUp("OverusedWordsForm"));
  TOverusedWordsForm* window = OverusedWordsWindow();
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(Input.ClickTab("PgCtrl", 1));
  test::SettleEvents();
  ASSERT_EQ(window->Form().Value("PgCtrl"), 1);
  platform::TForm& f = window->Form();
  const std::pair<const char*, const char*> toggles[] = {
      {"SortAlphaBtn", "Sort in alphabetical order"}, {"SortFreqBtn", "Sort by frequency"},
      {"UnwantedTopBtn", "Bring unwanted words to top"}, {"GroupBtn", "Group inflected forms"},
      {"NumeralsBtn", "Report numerals"}, {"PhrasesBtn", "Report phrases"}};
  for (const auto& [name, hint] : toggles) {
    SCOPED_TRACE(name);
    EXPECT_EQ(f.Text(name), "") << "a caption stands where the picture belongs";
    EXPECT_EQ(f.Hint(name), hint);
  }
  EXPECT_NE(f.Value("SortAlphaBtn"), f.Value("SortFreqBtn")) << "one order is down";
  const auto listsPhrases = [&] {
    return std::any_of(window->Entries().begin(), window->Entries().end(), [](const TFrequencyEntry& e) { return e.Phrase; });
  };
  const bool phrasesAtFirst = f.Value("PhrasesBtn") == 1;
  EXPECT_EQ(listsPhrases(), phrasesAtFirst);
  for (const bool down : {!phrasesAtFirst, phrasesAtFirst}) {
    SCOPED_TRACE(down ? "pressed down" : "pressed up");
    ASSERT_TRUE(Input.ClickChild("PhrasesBtn"));
    test::SettleEvents();
    EXPECT_EQ(f.Value("PhrasesBtn"), down ? 1 : 0);
    EXPECT_EQ(listsPhrases(), down);
  }
  ASSERT_TRUE(Input.ClickChild("L"));
  test::SettleEvents();
}

// "Words to Ignore...": a pair typed into the list editor is no longer reported; the phrase it
// started shrinks to the words after it.
TEST_F(OverusedWordsOnDisplayTest, APairAddedToTheWordsToIgnoreIsNoLongerReported) {
  PutCaret(0, 0);
  OpenFromToolsMenu();
  ASSERT_TRUE(test::DialogIsUp("OverusedWordsForm"));
  test::TOneShotTimer guard(60000, [] { test::RejectModalDialog(); });
  platform::TSurface editor;
  WhenDialogUp("StrLstEditForm",
               [&] {
                 Input.TypeIntoChild("StrEdt", "garden,garden");
                 Input.ClickChild("AddBtn");
                 test::SettleEvents();
               },
               &editor, [&] { Input.ClickChild(platform::kOKButton); });
  ASSERT_TRUE(Input.ClickChild("IgnoredBtn"));
  test::SettleEvents();
  ASSERT_EQ(Dialogs.Seen, std::vector<std::string>{"StrLstEditForm"});
  SaveOverusedShot(editor, "overused_words_ignore_list");
  const std::vector<std::string>& pairs = GetOverusedWordsData(1033).IgnoredPairs;
  EXPECT_NE(std::find(pairs.begin(), pairs.end(), "garden,garden"), pairs.end());
  PutCaret(0, 0);
  ASSERT_TRUE(Input.ClickChild("NextBtn"));
  test::SettleEvents();
  EXPECT_EQ(Selected(), (std::vector<std::string>{Place(0, "path", 0), Place(0, "path", 1)}));
}

// Browsing by repetition and by overlong sentence with Ctrl+PgDn, the window closed: the same
// finds as its buttons, and no box when there is nothing more (the selection stays).
TEST_F(OverusedWordsOnDisplayTest, CtrlPageDownStepsThroughRepetitionsAndOverlongSentences) {
  // Each key goes through the X server: wait for the selection it makes, not a fixed time.
  const auto stepTo = [this](const std::vector<std::string>& expected) {
    Input.Key(kPageDownKey, XModifier::Ctrl);
    test::SettleUntil([&] { return Selected() == expected; });
    return Selected();
  };
  ASSERT_TRUE(ExecuteCommand(kBrowseRepetitions));
  PutCaret(0, 0);
  FocusDocument();
  const std::vector<std::string> garden = {Place(0, "garden path", 0), Place(0, "garden path", 1)};
  EXPECT_EQ(stepTo(garden), garden);
  const std::vector<std::string> echo = {Place(2, "echo", 0), Place(2, "echo", 1)};
  EXPECT_EQ(stepTo(echo), echo);
  Input.Key(kPageDownKey, XModifier::Ctrl);
  test::SettleEvents();
  EXPECT_EQ(Selected(), echo) << "the last repetition stays selected";

  ASSERT_TRUE(ExecuteCommand(kBrowseOverlongSentences));
  PutCaret(0, 0);
  Input.Key(kPageDownKey, XModifier::Ctrl);
  test::SettleUntil([&] { return Selected().size() == 1; });
  const std::vector<std::string> sentence = Selected();
  ASSERT_EQ(sentence.size(), 1u);
  EXPECT_NE(sentence.front().find(kOverlongSentence), std::string::npos) << sentence.front();
}

}  // namespace
}  // namespace qlx

/*
 * Checks when saving asks for a text encoding, what the dialog is shown and how much text its
 * preview holds. A scripted dialog records the proposed conversion, then answers from a preset
 * choice or cancels. The fixture installs it over a three-line document; the installed dialog and
 * the setting outlive a test, so both are restored afterwards.
 */
#include "engine/writers/plaintext/TextEncodingPrompt.h"

#include "engine/model/document/Doc.h"
#include "engine/readers/plaintext/PlainTextReader.h"
#include "foundation/settings/OptionRecords.h"

#include <gtest/gtest.h>

#include <optional>

namespace qlx {
namespace {

// Answers with a fixed choice, or cancels; keeps what it was shown.
class TScriptedDialog : public ITextSaveConversionDialog {
 public:
  bool Execute(TTextSaveConversion& conversion) override {
    // Recorded before the cancel check, so a test can see the proposal even when the dialog is
    // cancelled.
    Seen = conversion;
    if (!Choice) return false;
    conversion.Encoding = Choice->first;
    conversion.LineEnds = Choice->second;
    return true;
  }
  std::optional<std::pair<int32_t, uint8_t>> Choice;
  std::optional<TTextSaveConversion> Seen;
};

class TextEncodingPromptTest : public testing::Test {
 protected:
  void SetUp() override {
    SavedSetting = LoadSaveOptions().TxtEncoding;
    Previous = InstallTextSaveConversionDialog(&Dialog);
    ASSERT_TRUE(LoadPlainTextFromMemory(*Doc, "one\ntwo\nthree", {}).Read.Ok);
  }
  void TearDown() override {
    // Dialog is a member and dies with the fixture, so the installed pointer has to be replaced
    // before then.
    InstallTextSaveConversionDialog(Previous);
    LoadSaveOptions().TxtEncoding = SavedSetting;
  }

  TScriptedDialog Dialog;
  ITextSaveConversionDialog* Previous = nullptr;
  int32_t SavedSetting = -1;
  std::unique_ptr<TDoc> Doc = NewDoc();
};

TEST_F(TextEncodingPromptTest, AsksOnlyWhenTheSettingSaysAskEachTime) {
  int32_t encoding = 6;
  uint8_t lineEnds = 1;
  LoadSaveOptions().TxtEncoding = 0;
  Dialog.Choice = {{3, 2}};
  EXPECT_TRUE(AskTextEncoding(*Doc, nullptr, encoding, lineEnds));
  EXPECT_FALSE(Dialog.Seen);
  EXPECT_EQ(encoding, 6);

  LoadSaveOptions().TxtEncoding = -1;
  EXPECT_TRUE(AskTextEncoding(*Doc, nullptr, encoding, lineEnds));
  ASSERT_TRUE(Dialog.Seen);
  EXPECT_EQ(Dialog.Seen->Encoding, 6);  // the document's own proposed
  EXPECT_EQ(Dialog.Seen->LineEnds, 1);
  EXPECT_EQ(Dialog.Seen->Preview, u"one\rtwo\rthree\r");
  EXPECT_EQ(encoding, 3);
  EXPECT_EQ(lineEnds, 2);

  Dialog.Choice.reset();
  EXPECT_FALSE(AskTextEncoding(*Doc, nullptr, encoding, lineEnds));
  EXPECT_EQ(encoding, 3);  // a cancelled question changes nothing
  EXPECT_EQ(lineEnds, 2);
}

TEST_F(TextEncodingPromptTest, PreviewOfAFragmentAndItsLimit) {
  TDocRange range;
  MakeRange(0, 1, 1, 2, range);
  // The range runs from offset 1 of "one" to offset 2 of "two"; a paragraph cut short still gets
  // its \r.
  EXPECT_EQ(TextSavePreview(*Doc, &range), u"ne\rtw\r");

  auto big = NewDoc();
  std::string text;
  for (int i = 0; i < 5; ++i) text += std::string(50000, 'x') + "\n";
  ASSERT_TRUE(LoadPlainTextFromMemory(*big, text, {}).Read.Ok);
  // Each paragraph takes 50000 characters plus \r: two give 100002, and the third is kept whole,
  // for 150003.
  const String preview = TextSavePreview(*big, nullptr);
  // Three paragraphs pass the limit; the rest is left out.
  EXPECT_EQ(preview.size(), 3u * 50001u);
}

}  // namespace
}  // namespace qlx

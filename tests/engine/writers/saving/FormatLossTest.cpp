// Which documents lose formatting as plain text, read from RTF so that each case is a real
// document: differing character or paragraph properties, fields, tabs and breaks lose it;
// a difference in widow control or in language alone does not; formats that keep
// formatting never ask. The question comes once per document for whole-document saves.
#include "engine/writers/saving/FormatLoss.h"

#include "engine/model/document/Doc.h"
#include "engine/model/document/DocumentLoading.h"
#include "engine/model/document/EngineGlobals.h"
#include "engine/readers/loader/DocumentLoader.h"
#include "foundation/environment/FormatCodes.h"
#include "foundation/forms/MessageDialogs.h"
#include "platform/Unicode.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace qlx {
namespace {

std::unique_ptr<TDoc> DocFromRtf(const std::string& body) {
  const std::string rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}{\\f1 Courier New;}}" + body + "}";
  auto doc = NewDoc();
  doc->SetModeFlag(DocMode::CompleteDocument, true);
  TDocOpeningOptions options;
  InitMemoryOpeningOptions(options, reinterpret_cast<const uint8_t*>(rtf.data()), rtf.size());
  EXPECT_TRUE(doc->LoadDocument(options)) << body;
  return doc;
}

class FormatLossTest : public testing::Test {
 protected:
  void SetUp() override {
    InitEngineGlobals(0x0409);
    InstallDocumentLoader();
    auto boxes = std::make_unique<THeadlessMessageBoxes>();
    Boxes = boxes.get();
    PreviousBoxes = InstallMessageBoxBackend(std::move(boxes));
  }
  void TearDown() override { InstallMessageBoxBackend(std::move(PreviousBoxes)); }

  THeadlessMessageBoxes* Boxes = nullptr;
  std::unique_ptr<IMessageBoxBackend> PreviousBoxes;
};

TEST_F(FormatLossTest, PlainTextLosesOnlyWhatItCannotHold) {
  const struct {
    const char* Name;
    const char* Body;
    bool Loses;
  } cases[] = {
      {"uniform text", "\\pard\\f0\\fs24 One.\\par Two.\\par", false},
      {"bold word", "\\pard\\f0 One {\\b bold} word.\\par", true},
      {"larger word", "\\pard\\f0\\fs24 One {\\fs36 big} word.\\par", true},
      {"centred paragraph", "\\pard\\f0 Left.\\par\\pard\\qc\\f0 Centred.\\par", true},
      {"widow control differs", "\\pard\\widctlpar\\f0 One.\\par\\pard\\nowidctlpar\\f0 Two.\\par", false},
      {"language differs", "\\pard\\f0\\lang1033 One.\\par\\pard\\f0\\lang1031 Zwei.\\par", false},
      {"field", "\\pard\\f0 Page {\\field{\\*\\fldinst PAGE}{\\fldrslt 1}} here.\\par", true},
      {"tab", "\\pard\\f0 Name\\tab Value\\par", true},
      {"line break", "\\pard\\f0 One\\line Two\\par", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    auto doc = DocFromRtf(c.Body);
    EXPECT_EQ(WouldLoseFormatting(*doc, nullptr, kFormatTxt), c.Loses);
    // Formats that keep everything never lose anything.
    for (const int32_t keeping : {kFormatRtf, kFormatDoc, kFormatDocx, kFormatCod})
      EXPECT_FALSE(WouldLoseFormatting(*doc, nullptr, keeping)) << keeping;
  }
}

TEST_F(FormatLossTest, ARangeIsJudgedByItsWholeParagraphs) {
  auto doc = DocFromRtf("\\pard\\f0 Plain first.\\par\\pard\\f0 Second {\\b bold}.\\par");
  TDocRange first{{0, 2}, {0, 5}};
  TDocRange second{{1, 0}, {1, 3}};  // "Sec": the bold word lies outside, but in the paragraph
  EXPECT_FALSE(WouldLoseFormatting(*doc, &first, kFormatTxt));
  EXPECT_TRUE(WouldLoseFormatting(*doc, &second, kFormatTxt));
}

TEST_F(FormatLossTest, TheQuestionComesOncePerDocumentAndNoMeansChooseAnother) {
  auto doc = DocFromRtf("\\pard\\f0 One {\\b bold} word.\\par");
  doc->FileName = u"/tmp/letter.rtf";
  Boxes->Script = {ModalResult::No};
  EXPECT_TRUE(ConfirmFormatLoss(*doc, nullptr, kFormatTxt));
  ASSERT_EQ(Boxes->Shown.size(), 1u);
  const std::string& text = Boxes->Shown[0].Text;
  EXPECT_NE(text.find("\"/tmp/letter.rtf\" contains formatting"), std::string::npos) << text;
  EXPECT_NE(text.find("saving as \"Plain Text\""), std::string::npos) << text;
  EXPECT_NE(text.find("save in format \"Plain Text\""), std::string::npos) << text;
  // Asked once: the next whole-document save goes on without a question.
  EXPECT_FALSE(ConfirmFormatLoss(*doc, nullptr, kFormatTxt));
  EXPECT_EQ(Boxes->Shown.size(), 1u);

  // A part of the document asks each time and does not count as the document's question.
  auto other = DocFromRtf("\\pard\\f0 One {\\b bold} word.\\par");
  const TDocRange part{{0, 0}, {0, 3}};
  Boxes->Script = {ModalResult::Yes, ModalResult::Yes};
  EXPECT_FALSE(ConfirmFormatLoss(*other, &part, kFormatTxt));
  EXPECT_FALSE(ConfirmFormatLoss(*other, &part, kFormatTxt));
  EXPECT_EQ(Boxes->Shown.size(), 3u);
  EXPECT_EQ(other->ModeFlag(SaveMode::FormatLossAsked), 0);
}

}  // namespace
}  // namespace qlx

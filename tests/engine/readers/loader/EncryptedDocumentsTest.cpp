/*
 * Loads a password-encrypted document from disk and checks how passwords are asked for, reused,
 * refused and kept. SetUp encrypts a short text with the password "right" and swaps the RTF reader
 * for one that copies the decrypted bytes into the first paragraph, so the tests see exactly what
 * decryption delivered. Passwords come from a scripted dialog and the retry question is answered
 * by scripted message boxes. The reader, the dialog and the remembered password are shared by the
 * process, so TearDown resets them.
 */
#include "engine/readers/loader/EncryptedDocuments.h"

#include "engine/model/document/Doc.h"
#include "engine/model/document/EngineGlobals.h"
#include "engine/readers/loader/DocumentLoader.h"
#include "engine/readers/loader/LoadOptions.h"
#include "foundation/packages/EncryptedDocumentFile.h"
#include "platform/Files.h"
#include "platform/Unicode.h"
#include "tests/support/ScriptedBoxes.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>

namespace qlx {
namespace {

// Stands in for the RTF reader: the whole input becomes the first paragraph's text.
bool CopyInputIntoText(TLoadContext& c) {
  std::string text;
  // The input shows one buffer at a time. Each round takes what is available and steps past it
  // before asking for more; the loop ends at the end of input or when no refill comes.
  for (;;) {
    text.append(reinterpret_cast<const char*>(c.Input.Pos()), c.Input.Available());
    c.Input.Advance(c.Input.Available());
    if (c.Input.AtEnd() || !c.Input.Refill()) break;
  }
  c.CurPar->AppendText(platform::Utf8ToUtf16(text));
  return true;
}

// Hands out the queued passwords in order. An empty queue means that the user cancels.
class TScriptedPasswords : public IDocumentPasswordDialog {
 public:
  std::optional<TPasswordAnswer> AskForOpening(const String&) override {
    // Counted before the queue is looked at, so a cancelled dialog counts as asked too.
    ++Asked;
    if (Answers.empty()) return std::nullopt;
    // The answer is built before pop_front, which destroys the string it is made from.
    TPasswordAnswer answer{TSecretBytes(Answers.front()), UseForAll};
    Answers.pop_front();
    return answer;
  }
  std::deque<std::string> Answers;
  bool UseForAll = false;
  int Asked = 0;
};

class EncryptedDocumentsTest : public testing::Test {
 protected:
  void SetUp() override {
    InitEngineGlobals(0x0409);
    InstallDocumentLoader();
    // Read before the replacement below, so that TearDown can put the installed reader back.
    Previous = FormatReaderFor(kFormatRtf);
    SetFormatReader(kFormatRtf, &CopyInputIntoText);
    SetDocumentPasswordDialog(&Dialog);
    const std::optional<Bytes> bytes = EncryptDocument(GetEncryptionManager(), "secret text", "right");
    ASSERT_TRUE(bytes);
    File = *bytes;
    Path = platform::Utf8ToUtf16(test::MakeScratchFolder() + "/secret.cod");
    ASSERT_TRUE(platform::ReplaceFileAtomically(Path, File));
  }
  void TearDown() override {
    SetFormatReader(kFormatRtf, Previous);
    SetDocumentPasswordDialog(nullptr);
    ForgetPasswordForAll();
    SetReusePasswordForAll(false);
  }

  // Leaves the format to detection, so the encrypted file has to be recognized by its content on
  // the way to the password dialog.
  bool Load(TDoc& doc) {
    TDocOpeningOptions options;
    options.FileName = Path;
    options.Format = kFormatDetect;
    return LoadDocument(doc, options);
  }

  TFormatReader Previous = nullptr;
  TScriptedPasswords Dialog;
  test::TScriptedBoxes Boxes;
  // The bytes as written to disk, kept so that a test can alter them and write them again.
  Bytes File;
  String Path;
};

TEST_F(EncryptedDocumentsTest, TheRightPasswordOpensTheDocumentAndStaysScrambled) {
  Dialog.Answers = {"right"};
  auto doc = NewDoc();
  ASSERT_TRUE(Load(*doc));
  EXPECT_EQ(doc->Format, kFormatEncrypted);
  // "secret text" has 11 characters; whatever ends the paragraph after them is not compared.
  EXPECT_EQ(doc->Paragraph(0).PlainText().substr(0, 11), u"secret text");
  EXPECT_FALSE(doc->ScrambledPassword.empty());
  EXPECT_EQ(doc->ScrambledPassword.find("right"), std::string::npos) << "never kept in the clear";
  EXPECT_TRUE(Boxes.Boxes->Shown.empty());
}

// First wrong, Yes, right: the dialog is asked twice and one question is shown. Then wrong and No,
// which must end the load.
TEST_F(EncryptedDocumentsTest, AWrongTypedPasswordAsksWhetherToTryAnother) {
  Dialog.Answers = {"wrong", "right"};
  Boxes.Boxes->Script = {ModalResult::Yes};
  auto doc = NewDoc();
  EXPECT_TRUE(Load(*doc));
  // Frees the file for the second load of the same path.
  doc.reset();
  EXPECT_EQ(Dialog.Asked, 2);
  ASSERT_EQ(Boxes.Boxes->Shown.size(), 1u);
  EXPECT_EQ(Boxes.Boxes->Shown[0].Text, std::string(kIncorrectPasswordQuestion));

  Dialog.Answers = {"wrong"};
  Boxes.Boxes->Script = {ModalResult::No};
  auto other = NewDoc();
  EXPECT_FALSE(Load(*other));
  // One box from the first load and one from this load, so No brought no further message.
  EXPECT_EQ(Boxes.Boxes->Shown.size(), 2u) << "No fails the load without \"Error opening document\"";
  EXPECT_FALSE(other->File.IsKept());
}

TEST_F(EncryptedDocumentsTest, ARememberedPasswordOpensWithoutTheDialogAndAFailingOneIsDroppedSilently) {
  RememberPasswordForAll("right");
  SetReusePasswordForAll(true);
  auto doc = NewDoc();
  EXPECT_TRUE(Load(*doc));
  EXPECT_EQ(Dialog.Asked, 0);
  doc.reset();  // frees the file's lock

  // Reuse is still switched on, so the stale password is tried first. It fails without a box, the
  // dialog is asked once and its answer opens the file.
  RememberPasswordForAll("stale");
  Dialog.Answers = {"right"};
  auto other = NewDoc();
  EXPECT_TRUE(Load(*other));
  EXPECT_EQ(Dialog.Asked, 1);
  EXPECT_TRUE(Boxes.Boxes->Shown.empty()) << "a reused password that fails is not questioned";
}

TEST_F(EncryptedDocumentsTest, CancelAndAnAlteredCheckBlockFailQuietly) {
  // No answers are queued, so the dialog returns nothing, as on Cancel.
  auto doc = NewDoc();
  EXPECT_FALSE(Load(*doc)) << "Cancel";
  EXPECT_TRUE(Boxes.Boxes->Shown.empty());

  // XOR with 0x40 flips one bit and so changes the byte whatever its value was. It lies near the
  // end of the file, in the check block, so even the right password is now turned down.
  File[File.size() - 3] = static_cast<char>(File[File.size() - 3] ^ 0x40);
  ASSERT_TRUE(platform::ReplaceFileAtomically(Path, File));
  Dialog.Answers = {"right"};
  Boxes.Boxes->Script = {ModalResult::No};
  auto altered = NewDoc();
  EXPECT_FALSE(Load(*altered)) << "the check block proves the body";
  ASSERT_EQ(Boxes.Boxes->Shown.size(), 1u);
}

}  // namespace
}  // namespace qlx

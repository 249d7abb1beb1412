// What the "File Conversion" window previews: a file's bytes read in each kind of encoding,
// text as a code page would keep it once saved, and line breaks of every kind shown as
// breaks of their own, within the preview's length. A plain-text save that asks each time
// asks through the window: its choice of encoding and line ends is the save's, Cancel stops
// the save.
#include "engine/model/document/Doc.h"
#include "engine/readers/plaintext/PlainTextReader.h"
#include "engine/writers/plaintext/TextEncodingPrompt.h"
#include "foundation/settings/OptionRecords.h"
#include "platform/Unicode.h"
#include "tests/ui/support/ShellTestSupport.h"
#include "ui/dialogs/conversion/FileConversionDialog.h"

#include <gtest/gtest.h>

#include <string>

namespace qlx {
namespace {

using platform::Utf16ToUtf8;
using platform::Utf8ToUtf16;

TEST(FileConversionPreview, BytesReadAsEachKindOfEncoding) {
  const struct {
    std::string Bytes;
    int Encoding;
    std::string Shown;
  } cases[] = {
      {"caf\xC3\xA9", 0, "café"},
      {"\xEF\xBB\xBF" "caf\xC3\xA9", 1, "café"},  // the mark itself is not shown
      {std::string("c\0a\0f\0\xE9\0", 8), 2, "café"},
      {std::string("\0c\0a\0f\0\xE9", 8), 3, "café"},
      {std::string("\0c\0a\0f\0\xE9\0", 9), 3, "café"},  // an odd last byte is left out
      {"caf\xE9", 6, "café"},
      {"\xCF\xF0\xE8\xE2\xE5\xF2", 5, "Привет"},
      {"\xCF\xF0\xE8\xE2\xE5\xF2", 6, "Ïðèâåò"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Utf16ToUtf8(FileConversionOpenPreview(c.Bytes, c.Encoding)), c.Shown) << c.Encoding << " " << c.Shown;
}

TEST(FileConversionPreview, SavedTextShowsWhatTheCodePageKeeps) {
  const String text = Utf8ToUtf16("Ωmega € Привет");
  EXPECT_EQ(Utf16ToUtf8(FileConversionSavePreview(text, 0)), "Ωmega € Привет");
  EXPECT_EQ(Utf16ToUtf8(FileConversionSavePreview(text, 3)), "Ωmega € Привет");
  EXPECT_EQ(Utf16ToUtf8(FileConversionSavePreview(text, 6)), "?mega € ??????");
  EXPECT_EQ(Utf16ToUtf8(FileConversionSavePreview(text, 5)), "?mega € Привет");
  EXPECT_EQ(Utf16ToUtf8(FileConversionSavePreview(text, 7)), "Ωmega € ??????");
}

TEST(FileConversionPreview, EveryBreakBecomesCrLfAndTheLengthIsBounded) {
  const struct {
    std::u16string Text;
    std::u16string Shown;
  } cases[] = {
      {u"a\rb", u"a\r\nb"},         {u"a\nb", u"a\r\nb"},         {u"a\r\nb", u"a\r\nb"},
      {u"a\n\rb", u"a\r\nb"},       {u"a\r\rb", u"a\r\n\r\nb"},   {u"a\n\nb", u"a\r\n\r\nb"},
      {u"a\r\n\r\nb", u"a\r\n\r\nb"}, {u"\n", u"\r\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(FileConversionPreviewLines(c.Text), c.Shown) << Utf16ToUtf8(c.Text);
  EXPECT_EQ(FileConversionPreviewLines(String(70000, u'x')).size(), 64000u);
  // A break straddling the limit is not left half shown as a lone CR.
  EXPECT_EQ(FileConversionPreviewLines(String(63999, u'x') + u"\nyy"), String(63999, u'x'));
}

TEST(FileConversionDialog, APlainTextSaveThatAsksEachTimeTakesTheWindowsChoice) {
  // The program without a display: the window is installed by hand, as a windowed start does.
  std::unique_ptr<TShellSession> session = test::StartTestShell({u"-dss"});
  std::unique_ptr<TDoc> doc = NewDoc();
  ASSERT_TRUE(LoadPlainTextFromMemory(*doc, "\xCE\xA9mega", {}).Read.Ok);
  const int32_t setting = LoadSaveOptions().TxtEncoding;
  LoadSaveOptions().TxtEncoding = -1;
  InstallFileConversionDialogs();
  bool lineEndsShown = false, answer = true;
  std::string proposed, chosen;
  SetModalFormObserver([&](TFormEx& form) {
    auto* conversion = dynamic_cast<TFileConversionForm*>(&form);
    ASSERT_NE(conversion, nullptr);
    platform::TForm& f = conversion->Form();
    lineEndsShown = f.Visible("LineEndCmbBx");
    proposed = f.Text("PreviewMemo");
    f.SetValue("EncodingLstBx", 6);
    f.NotifyChange("EncodingLstBx");
    chosen = f.Text("PreviewMemo");
    f.SetValue("LineEndCmbBx", 2);
    f.Click(answer ? platform::kOKButton : platform::kCancelButton);
  });
  int32_t encoding = 0;
  uint8_t lineEnds = 0;
  EXPECT_TRUE(AskTextEncoding(*doc, nullptr, encoding, lineEnds));
  EXPECT_TRUE(lineEndsShown) << "a save chooses its line ends too";
  EXPECT_EQ(proposed, "Ωmega\n");  // the memo gives each break back as one line end
  EXPECT_EQ(chosen, "?mega\n") << "Windows-1252 has no Omega";
  EXPECT_EQ(encoding, 6);
  EXPECT_EQ(lineEnds, 2);
  answer = false;
  EXPECT_FALSE(AskTextEncoding(*doc, nullptr, encoding, lineEnds)) << "Cancel stops the save";
  SetModalFormObserver(nullptr);
  RemoveFileConversionDialogs();
  LoadSaveOptions().TxtEncoding = setting;
  test::StopTestShell(std::move(session));
}

}  // namespace
}  // namespace qlx

/*
 * Runs the document loader on files written to a scratch folder, and on bytes in memory, then
 * checks the document, the written-back options and the message boxes the user would see. The
 * fixture sets up the engine globals and the loader before each test. Tests then follow one path:
 * write bytes, make a document, fill TDocOpeningOptions, load, inspect. Message boxes are answered
 * from a script and recorded, so a refused load is judged by its return value together with the
 * boxes it raised. Several tests change process-wide settings and put the old values back at their
 * end.
 */
#include "engine/readers/loader/DocumentLoader.h"

#include "engine/model/formats/AutoList.h"
#include "engine/model/document/Doc.h"
#include "engine/model/document/EngineGlobals.h"
#include "engine/model/document/EngineStartup.h"
#include "engine/model/fonts/FontRegistry.h"
#include "engine/model/sections/Section.h"
#include "engine/operations/formatting/ListNumbering.h"
#include "engine/writers/wordbinary/CompoundFileWriter.h"
#include "engine/readers/plaintext/TextConversionDialog.h"
#include "foundation/environment/AppFolders.h"
#include "foundation/packages/ZipFile.h"
#include "foundation/startup/GlobalManagers.h"
#include "foundation/settings/OptionRecords.h"
#include "foundation/settings/OptionsHolder.h"
#include "platform/FileHandle.h"
#include "platform/Files.h"
#include "platform/Unicode.h"
#include "tests/engine/readers/FormatFixtures.h"
#include "tests/support/ScriptedBoxes.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qlx {
namespace {

using platform::Utf8ToUtf16;
using test::TScriptedBoxes;

// Common ground for the loader tests. InstallDocumentLoader runs in SetUp because
// doc->LoadDocument goes through the installed loader; the free function LoadDocument is called
// directly elsewhere.
class DocumentLoaderTest : public testing::Test {
 protected:
  void SetUp() override {
    InitEngineGlobals(0x0409);
    InstallDocumentLoader();
    Folder = test::MakeScratchFolder();
  }
  // The action flags outlive a test, so they go back to their defaults here. Otherwise the
  // OpenReadOnly choice that one test sets would make later tests open their files without a lock.
  void TearDown() override { LoadActionFlags() = {}; }

  // Returns the path in the UTF-16 form the options take. A failed write is reported by EXPECT and
  // does not stop the test, so the load that follows may then report a missing file as well.
  String WriteFile(const std::string& name, const std::string& bytes) {
    const String path = Utf8ToUtf16(Folder + "/" + name);
    EXPECT_TRUE(platform::ReplaceFileAtomically(path, bytes));
    return path;
  }

  // Leaves the format to detection unless one is given. Passing a format makes the loader check
  // the file against it, which is how the failed format check below is provoked.
  static TDocOpeningOptions FileOptions(const String& path, int32_t format = kFormatDetect) {
    TDocOpeningOptions options;
    options.FileName = path;
    options.Format = format;
    return options;
  }

  // Flattens the main story into one string for comparison, with '|' for each paragraph mark: two
  // lines "Dear Sir" and "Yours" become "Dear Sir|Yours|". A last paragraph without a mark shows
  // as a missing final '|'. Characters are narrowed to char, so this suits ASCII text.
  static std::string MainText(TDoc& doc) {
    std::string text;
    for (int32_t i = 0; i < doc.MainParagraphCount(); ++i) {
      for (char16_t c : doc.Paragraph(i).PlainText()) text += c == SpecialChar::ParagraphMark ? '|' : static_cast<char>(c);
    }
    return text;
  }

  // A UTF-8 path without a closing slash; users add "/" and the name themselves.
  std::string Folder;
  // Script holds the answers for the boxes to come and Shown records the boxes raised. Shown keeps
  // growing through a test, so counts are totals unless the test clears it first.
  TScriptedBoxes Boxes;
};

// Loads as a complete document, so the empty paragraph after the final line break is merged away
// and two paragraphs are counted. The document then keeps its file handle, which is what locks out
// the second open.
TEST_F(DocumentLoaderTest, AFileIsReadAndStaysLockedWithTheDocument) {
  const String path = WriteFile("letter.txt", "Dear Sir\nYours\n");
  auto doc = NewDoc();
  doc->SetModeFlag(DocMode::CompleteDocument, true);
  TDocOpeningOptions options = FileOptions(path);
  ASSERT_TRUE(doc->LoadDocument(options)) << "loads through the installed loader";

  EXPECT_EQ(options.Format, kFormatPlainText);
  EXPECT_EQ(doc->Format, kFormatPlainText);
  EXPECT_EQ(doc->FileName, path);
  EXPECT_EQ(MainText(*doc), "Dear Sir|Yours|");
  EXPECT_EQ(options.ParagraphCount, 2);
  // "Dear Sir\n" has 9 bytes and "Yours\n" 6, which makes 15.
  EXPECT_EQ(doc->File.RecordedSize, 15u);
  EXPECT_FALSE(doc->ModeFlag(DocMode::Loading));

  platform::FileError error = platform::FileError::None;
  // Asks for write access while the document still holds the file. The share conflict must come
  // back as InUse rather than as some other open error.
  platform::TFileHandle other = platform::TFileHandle::Open(path, platform::FileAccess::ReadWrite,
                                                            platform::FileShare::DenyWriters,
                                                            platform::FileCreation::OpenExisting, &error);
  EXPECT_FALSE(other.IsOpen()) << "nobody else may write the file while the document is open";
  EXPECT_EQ(error, platform::FileError::InUse);
  // The lock belongs to the document, so destroying it must release the file. The same request
  // that was refused above then succeeds.
  doc.reset();
  EXPECT_TRUE(platform::TFileHandle::Open(path, platform::FileAccess::ReadWrite, platform::FileShare::DenyWriters)
                  .IsOpen())
      << "closing the document frees the file";
  EXPECT_TRUE(Boxes.Boxes->Shown.empty());
}

// The four bytes written are too short for the RTF signature, so a load that insists on RTF fails
// its check. The three blocks use the same file with a fresh document each, and differ in the
// answer No, a quiet load and the answer Yes.
TEST_F(DocumentLoaderTest, AFailedFormatCheckAsksOnceOrAbandonsQuietly) {
  const String path = WriteFile("short.rtf", "{\\rt");
  {
    auto doc = NewDoc();
    Boxes.Boxes->Script = {ModalResult::No};
    TDocOpeningOptions options = FileOptions(path, kFormatRtf);
    EXPECT_FALSE(LoadDocument(*doc, options));
    // The outcome is written back into the caller's options, so a caller can tell a refusal by the
    // user from a load that broke.
    EXPECT_EQ(options.Format, kFormatAbandoned);
    ASSERT_EQ(Boxes.Boxes->Shown.size(), 1u) << "no \"Error opening document\" after the answer No";
    EXPECT_NE(Boxes.Boxes->Shown[0].Text.find("is not a valid file in format"), std::string::npos);
    EXPECT_FALSE(doc->File.IsKept());
  }
  {
    auto doc = NewDoc();
    doc->SetModeFlag(DocMode::QuietLoad, true);
    TDocOpeningOptions options = FileOptions(path, kFormatRtf);
    EXPECT_FALSE(LoadDocument(*doc, options));
    // Still the one box from the block above; the quiet load added none.
    EXPECT_EQ(Boxes.Boxes->Shown.size(), 1u) << "a quiet load asks nothing";
  }
  {
    auto doc = NewDoc();
    // Yes turns the failed check into a detection. The bytes match no known format, so the result
    // is plain text and the load goes on.
    Boxes.Boxes->Script = {ModalResult::Yes};
    TDocOpeningOptions options = FileOptions(path, kFormatRtf);
    EXPECT_TRUE(LoadDocument(*doc, options)) << "Yes detects the real format";
    EXPECT_EQ(options.Format, kFormatPlainText);
  }
}

// Zero bytes carry no signature, and the .rtf in the name does not count: detection goes by
// content and ends at plain text.
TEST_F(DocumentLoaderTest, AnEmptyFileIsDetectedAsPlainText) {
  const String path = WriteFile("empty.rtf", "");
  auto doc = NewDoc();
  TDocOpeningOptions options = FileOptions(path);
  EXPECT_TRUE(LoadDocument(*doc, options));
  EXPECT_EQ(options.Format, kFormatPlainText);
}

// A file that looks like a compound file or a zip package but that no reader can open (cut
// short, its directory damaged, a zip bomb) gives the loader's message,
// never pages of its bytes as text. Asked for as plain text, it is read as text.
TEST_F(DocumentLoaderTest, AnUnreadableContainerGivesTheLoadersMessage) {
  const std::string doc = test::ReadFixture("data/doc/list_tables.doc");
  std::string damagedDirectory = doc;
  // The compound file header keeps the number of the first directory sector at offset 48, low byte
  // first. Two bytes are enough for a fixture with fewer than 65536 sectors.
  const uint32_t directorySector = static_cast<uint8_t>(doc[48]) | static_cast<uint8_t>(doc[49]) << 8;
  // Sector n starts at 512 * (n + 1), because the header fills the first 512 bytes; sector 1, for
  // example, covers bytes 1024 to 1535. The whole directory sector is overwritten while the
  // signature stays, so the file still looks like a compound file.
  for (size_t i = 512 * (size_t{directorySector} + 1); i < 512 * (size_t{directorySector} + 2) && i < doc.size(); ++i)
    damagedDirectory[i] = '\xFF';
  // Three ways to be recognized by signature and still be unreadable: half of the file is gone,
  // the directory is overwritten, or the package inflates too far.
  const std::pair<const char*, std::string> cases[] = {
      {"truncated.doc", doc.substr(0, doc.size() / 2)},
      {"directory.doc", damagedDirectory},
      {"zip_bomb.docx", test::ReadFixture("data/docx/zip_bomb.docx")},
  };
  for (const auto& [name, bytes] : cases) {
    SCOPED_TRACE(name);
    // The boxes of the previous case would otherwise count towards the single box expected here.
    Boxes.Boxes->Shown.clear();
    const String path = WriteFile(name, bytes);
    auto loaded = NewDoc();
    TDocOpeningOptions options = FileOptions(path);
    EXPECT_FALSE(LoadDocument(*loaded, options));
    ASSERT_EQ(Boxes.Boxes->Shown.size(), 1u);
    EXPECT_NE(Boxes.Boxes->Shown[0].Text.find("Error opening document"), std::string::npos);
    // One empty paragraph is what a new document has, so this shows that the failed reader left no
    // text behind.
    EXPECT_EQ(loaded->ParagraphCount(), 1);
    EXPECT_EQ(loaded->Paragraph(0).Length, 0);
  }
  // These 2048 bytes still begin with the compound file signature. What sets this load apart from
  // the cases above is the format passed in, which makes the loader take the bytes as text.
  auto asText = NewDoc();
  TDocOpeningOptions options = FileOptions(WriteFile("named.txt", doc.substr(0, 2048)), kFormatPlainText);
  EXPECT_TRUE(LoadDocument(*asText, options));
}

// A DOCX file sealed with a password is a compound file of an encryption header and the
// enciphered package: the user is told that it is encrypted, once, and nothing is loaded.
TEST_F(DocumentLoaderTest, AnEncryptedDocxIsRefusedAsEncrypted) {
  TCompoundFileWriter encrypted;
  // Both streams hold filler, not a usable encryption header or cipher text. The message therefore
  // cannot depend on deciphering anything; the container with these two streams must be enough.
  encrypted.SetStream("EncryptionInfo", Bytes(200, '\x04'));
  encrypted.SetStream("EncryptedPackage", Bytes(5000, '\x5A'));
  const String path = WriteFile("encrypted.docx", encrypted.Build());
  auto loaded = NewDoc();
  TDocOpeningOptions options = FileOptions(path);
  EXPECT_FALSE(LoadDocument(*loaded, options));
  ASSERT_EQ(Boxes.Boxes->Shown.size(), 1u);
  // Compares the whole text, path included, so a general "Error opening document" in place of this
  // message would be caught, and the size check above catches one added to it.
  EXPECT_EQ(Boxes.Boxes->Shown[0].Text, "Document \"" + platform::Utf16ToUtf8(path) +
                                            "\" cannot be opened because it is encrypted with a password, and Quillora "
                                            "doesn't support encrypted MS Word DOCX files.");
  EXPECT_EQ(loaded->ParagraphCount(), 1);
  EXPECT_EQ(loaded->Paragraph(0).Length, 0);
}

// Kinds of valid documents that other word processors open: a macro-enabled document (its
// text read, its macro project left unread), an ODF text template, and a Word 95 file of an
// East Asian build, whose file information block is the Word 6 one under another identifier.
TEST_F(DocumentLoaderTest, MacroEnabledDocumentsTemplatesAndFarEastWord95FilesAreRead) {
  const std::string documentXml =
      R"(<?xml version="1.0"?><w:document xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main">)"
      R"(<w:body><w:p><w:r><w:t>Macro-enabled text</w:t></w:r></w:p></w:body></w:document>)";
  // Builds a minimal DOCX whose main part has a macro-enabled content type. The argument completes
  // "application/vnd.ms-word.", so one helper serves both the document and the template. The macro
  // project is 600 filler bytes, so a reader that tried to parse it would find nothing valid.
  const auto macroEnabled = [&](const std::string& type) {
    return test::MakeZip({{"[Content_Types].xml",
                           R"(<?xml version="1.0"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)"
                           R"(<Override PartName="/word/document.xml" ContentType="application/vnd.ms-word.)" +
                               type + R"("/></Types>)"},
                          {"word/document.xml", documentXml},
                          {"word/vbaProject.bin", std::string(600, '\x7F')}});
  };
  // The mimetype part comes first, as ODF packages have it, and its "text-template" ending is what
  // makes this a template. The styles part is present but empty.
  const std::string ott = test::MakeZip(
      {{"mimetype", "application/vnd.oasis.opendocument.text-template", false},
       {"content.xml",
        R"(<?xml version="1.0"?><office:document-content xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" )"
        R"(xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" office:version="1.2"><office:body><office:text>)"
        R"(<text:p>Template text</text:p></office:text></office:body></office:document-content>)"},
       {"styles.xml",
        R"(<?xml version="1.0"?><office:document-styles xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" )"
        R"(office:version="1.2"/>)"}});
  std::string word95 = test::ReadFixture("data/doc/word6_basic.doc");
  // Streams in a compound file begin on 64-byte boundaries at the least, so steps of 64 from the
  // end of the header reach the start of the Word stream. The identifier 0xA5DC is stored low byte
  // first as DC A5 and becomes 0xA699. Stopping at the first match keeps the rest of the file as
  // it was, and the equal length moves no offsets.
  for (size_t at = 512; at + 2 <= word95.size(); at += 64)
    if (word95.compare(at, 2, "\xDC\xA5") == 0) {
      word95.replace(at, 2, "\x99\xA6");
      break;
    }
  struct TCase {
    const char* Name;
    std::string Bytes;
    int32_t Format;
    // A piece of text that must occur somewhere in the main story, not the whole of it.
    const char* Text;
  };
  const TCase cases[] = {
      {"macros.docm", macroEnabled("document.macroEnabled.main+xml"), kFormatDocx, "Macro-enabled text"},
      {"macros.dotm", macroEnabled("template.macroEnabledTemplate.main+xml"), kFormatDocx, "Macro-enabled text"},
      {"template.ott", ott, kFormatOdt, "Template text"},
      {"far_east.doc", word95, kFormatDoc, "Heading text"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Boxes.Boxes->Shown.clear();
    auto loaded = NewDoc();
    TDocOpeningOptions options = FileOptions(WriteFile(c.Name, c.Bytes));
    EXPECT_TRUE(LoadDocument(*loaded, options));
    loaded->File.Close();
    // The streamed message is evaluated just when the check fails, that is when Shown has an
    // element, so indexing it here does not touch an empty list.
    EXPECT_TRUE(Boxes.Boxes->Shown.empty()) << Boxes.Boxes->Shown[0].Text;
    EXPECT_EQ(loaded->Format, c.Format);
    EXPECT_NE(MainText(*loaded).find(c.Text), std::string::npos) << MainText(*loaded);
  }
}

TEST_F(DocumentLoaderTest, AFileLockedByAnotherProgramIsOpenedThroughACopyOnlyWhenTheUserAgrees) {
  const String path = WriteFile("locked.txt", "text\n");
  // Stands for the other program. It stays open through both blocks, so the second load cannot
  // succeed by getting the file itself and has to go through the copy.
  platform::TFileHandle holder =
      platform::TFileHandle::Open(path, platform::FileAccess::ReadWrite, platform::FileShare::DenyWriters);
  ASSERT_TRUE(holder.IsOpen());
  {
    auto doc = NewDoc();
    // No must end the load at once: the count of one shows that no "Error opening document"
    // follows the question.
    Boxes.Boxes->Script = {ModalResult::No};
    TDocOpeningOptions options = FileOptions(path);
    EXPECT_FALSE(LoadDocument(*doc, options));
    ASSERT_EQ(Boxes.Boxes->Shown.size(), 1u) << "No refuses without a further message";
    EXPECT_NE(Boxes.Boxes->Shown[0].Text.find("is used by another program"), std::string::npos);
  }
  {
    auto doc = NewDoc();
    Boxes.Boxes->Script = {ModalResult::Yes};
    TDocOpeningOptions options = FileOptions(path);
    ASSERT_TRUE(LoadDocument(*doc, options));
    // A document read from a copy differs from a locked one in three ways: the mode flag is set,
    // no handle is kept and the recorded size stays 0. Its name is still the path the user chose,
    // not that of the copy.
    EXPECT_TRUE(doc->ModeFlag(DocMode::FromTempCopy));
    EXPECT_FALSE(doc->File.IsKept()) << "a document read from a copy keeps no lock";
    EXPECT_EQ(doc->File.RecordedSize, 0u);
    EXPECT_EQ(doc->FileName, path);
    EXPECT_EQ(MainText(*doc), "text|");
  }
}

TEST_F(DocumentLoaderTest, TheReadOnlyChoiceOpensWithoutALock) {
  const String path = WriteFile("readonly.txt", "a\n");
  // The choice travels through the global action flags rather than through the options, and it has
  // to be set before the load reads it.
  LoadActionFlags().OpenReadOnly = true;
  auto doc = NewDoc();
  TDocOpeningOptions options = FileOptions(path);
  ASSERT_TRUE(LoadDocument(*doc, options));
  EXPECT_TRUE(doc->ModeFlag(DocMode::OpenedReadOnly));
  EXPECT_FALSE(doc->File.IsKept());
}

// Nothing was written under this name, so the open itself fails. Cancel gives up after the one
// box, with no second message about the failed load.
TEST_F(DocumentLoaderTest, AMissingFileOffersRetryAndFailsOnCancel) {
  auto doc = NewDoc();
  Boxes.Boxes->Script = {ModalResult::Cancel};
  TDocOpeningOptions options = FileOptions(Utf8ToUtf16(Folder + "/missing.txt"));
  EXPECT_FALSE(LoadDocument(*doc, options));
  ASSERT_EQ(Boxes.Boxes->Shown.size(), 1u);
  EXPECT_NE(Boxes.Boxes->Shown[0].Text.find("Cannot open file"), std::string::npos);
}

// Loads from a buffer instead of a path. The document is not marked complete, so it is treated as
// a fragment: "one\ntwo" gives two paragraphs, the last has no mark, and the reported count is 1.
TEST_F(DocumentLoaderTest, MemorySourcesFailSilentlyAndUseTheGivenFormat) {
  static const char text[] = "one\ntwo";
  auto doc = NewDoc();
  TDocOpeningOptions options;
  options.FromMemory = 1;
  options.Format = kFormatPlainText;
  options.Data = reinterpret_cast<const uint8_t*>(text);
  // Leaves out the terminating zero of the literal, which would otherwise be handed to the reader
  // as an eighth byte.
  options.Size = sizeof text - 1;
  ASSERT_TRUE(LoadDocument(*doc, options));
  EXPECT_EQ(MainText(*doc), "one|two");
  EXPECT_EQ(options.ParagraphCount, 1) << "a fragment counts only its terminated paragraphs";

  // Without a reader the given format cannot be loaded. The options still point at the same plain
  // text, so the refusal also shows that a memory source is not detected again under another
  // format.
  SetFormatReader(kFormatDocx, nullptr);
  auto other = NewDoc();
  options.Format = kFormatDocx;
  EXPECT_FALSE(LoadDocument(*other, options)) << "no reader for the format";
  EXPECT_TRUE(Boxes.Boxes->Shown.empty()) << "memory sources fail silently";
}

// ---- the trailing paragraph ----

struct TTrailCase {
  const char* Name;
  // Becomes DocMode::CompleteDocument; false makes the document a fragment.
  bool Complete;
  bool SectionBreakBefore;  // the paragraph before the empty last one ends with a break
  // Paragraphs left in the main story afterwards.
  int32_t ExpectedPars;
  // What SettleLastParagraph returns, which for a fragment is lower than the number of paragraphs
  // left.
  int32_t ExpectedCount;
};

// Builds by hand the state a reader leaves, a paragraph of text followed by an empty one, and
// calls SettleLastParagraph without any file or reader.
TEST_F(DocumentLoaderTest, TheLastParagraphIsSettledByItsEnd) {
  // In the first case the empty paragraph is merged into "text", leaving one marked paragraph
  // counted as 1. In the second the section break must remain the end of its paragraph, so both
  // stay and count 2. The fragment also shrinks to one paragraph, but that one is unterminated, so
  // the count is 0.
  const TTrailCase cases[] = {
      {"empty paragraph after text is merged and gets a mark", true, false, 1, 1},
      {"empty paragraph after a section break stays", true, true, 2, 2},
      {"a fragment counts one paragraph fewer", false, false, 1, 0},
  };
  for (const TTrailCase& tc : cases) {
    SCOPED_TRACE(tc.Name);
    auto doc = NewDoc();
    doc->SetModeFlag(DocMode::CompleteDocument, tc.Complete);
    TPar& first = doc->Paragraph(0);
    first.AppendText(u"text");
    // The tag carries the handle of a section the document already has, so the break refers to an
    // existing section.
    if (tc.SectionBreakBefore)
      first.AppendTag(TTagKind::SectionBreak, static_cast<int32_t>(doc->HandleOf(doc->SectionsInOrder().front())));
    doc->AppendParagraph(TStory::Main, doc->CreatePar());
    TDocOpeningOptions options;
    TLoadContext context(*doc, options);
    const int32_t count = SettleLastParagraph(context);
    EXPECT_EQ(doc->MainParagraphCount(), tc.ExpectedPars);
    EXPECT_EQ(count, tc.ExpectedCount);
    const TPar& last = doc->Paragraph(doc->MainParagraphCount() - 1);
    if (tc.Complete) { EXPECT_EQ(last.GetLastChar(), SpecialChar::ParagraphMark); }
  }
}

// "Always show the "File conversion" dialog" reaches the plain-text reader: with it even a
// file of ASCII bytes is shown to the dialog.
TEST_F(DocumentLoaderTest, TheFileConversionOptionDecidesForASCIIFiles) {
  const String path = WriteFile("ascii.txt", "plain words\n");
  // The options belong to the whole process. The value is kept so that the last line can restore
  // it, and both passes derive their flags from it, which leaves the conversion bit as the one
  // difference between them.
  const uint32_t kept = GeneralOptions().FlagsDOff;
  THeadlessTextConversionDialog dialog;
  SetTextConversionDialog(&dialog);
  for (const bool always : {false, true}) {
    SCOPED_TRACE(always);
    // The dialog object serves both passes, so proposals of an earlier pass must not be counted
    // again.
    dialog.Proposals.clear();
    GeneralOptions().FlagsDOff = always ? kept | kFlagsDOffAlwaysShowFileConversion
                                        : kept & ~kFlagsDOffAlwaysShowFileConversion;
    auto doc = NewDoc();
    TDocOpeningOptions options = FileOptions(path);
    ASSERT_TRUE(LoadDocument(*doc, options));
    EXPECT_EQ(dialog.Proposals.size(), always ? 1u : 0u);
  }
  // The registration holds the address of a local object, so it is withdrawn while that object
  // still exists.
  SetTextConversionDialog(nullptr);
  GeneralOptions().FlagsDOff = kept;
}

// A plain-text file takes its formats from the text template of the templates folder; when
// that file is missing, from the built-in one.
TEST_F(DocumentLoaderTest, PlainTextTakesTheTemplateFromTheTemplatesFolder) {
  // The template's font names are read back through the font registry.
  RegisterEngineStartupSteps();
  if (GlobalManagersExist() && !GetFontManager()) FreeGlobalManagers();
  if (!GlobalManagersExist()) CreateGlobalManagers();
  ASSERT_NE(GetFontManager(), nullptr);
  const String keptFolder = UserFolderPath;
  UserFolderPath = Utf8ToUtf16(Folder + "/user");
  // Folder paths are cached, so a change of UserFolderPath takes effect after the cache is
  // cleared. The same pair of steps is repeated at the end to bring the old folder back.
  ClearAppFolderCache();
  ASSERT_TRUE(ForceFolders(UserFolderPath + u"/Templates"));
  const String text = WriteFile("notes.txt", "notes\n");
  struct TCase {
    const char* Name;
    const char* Template;  // the templates folder's "Plain.rtf"; null: none
    // In the template \fs40 means 40 half-points, or 20 points; the built-in template's 20 is 10
    // points. The two cases differ in both size and font, so neither can pass with the other's
    // template.
    int32_t Size;          // of the loaded text, half-points
    const char16_t* Font;
  } cases[] = {
      {"the folder's template", "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\pard\\plain\\f0\\fs40 x\\par}", 40, u"Arial"},
      {"the built-in one", nullptr, 20, u"Courier New"},
  };
  const String plain = UserFolderPath + u"/Templates/Plain.rtf";
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    if (c.Template) {
      ASSERT_TRUE(platform::ReplaceFileAtomically(plain, c.Template));
    } else {
      // The previous case left its Plain.rtf in the folder. It has to go, or this case would load
      // that template instead of the built-in one.
      platform::DeleteFileAt(plain);
    }
    auto doc = NewDoc();
    TDocOpeningOptions options = FileOptions(text);
    ASSERT_TRUE(LoadDocument(*doc, options));
    const TCharFormat format = doc->Paragraph(0).CharFormatAt(0);
    EXPECT_EQ(format[TCharProp::Size], c.Size);
    // The character format holds a reference to a font, not its name, so the name is looked up in
    // the font manager.
    EXPECT_EQ(GetFontManager()->FontOrDefault(format[TCharProp::Font]).Name, c.Font);
  }
  UserFolderPath = keptFolder;
  ClearAppFolderCache();
}

}  // namespace
}  // namespace qlx

namespace qlx {
namespace {

// An override the file numbers 0 keeps its list through the post-load fix-ups, and the
// paragraphs of the next override keep theirs. The styles the program starts with say "no
// list" as 0, which must not be taken for override 0.
TEST_F(DocumentLoaderTest, AnOverrideNumberedZeroKeepsItsListThroughLoading) {
  RegisterEngineStartupSteps();
  if (GlobalManagersExist() && !GetFontManager()) FreeGlobalManagers();
  if (!GlobalManagersExist()) CreateGlobalManagers();
  // Override 0 points to list 10, which is numbered, and override 1 to list 20, which has bullets.
  // The different list ids let the checks tell which override a paragraph ended up with. The outer
  // RTF group stays open here; the closing brace comes with each body.
  const std::string rtf =
      "{\\rtf1{\\*\\listtable{\\list\\listid10{\\listlevel\\levelnfc0{\\leveltext\\'02\\'00.;}}}"
      "{\\list\\listid20{\\listlevel\\levelnfc23{\\leveltext\\'01\\u8226 ?;}}}}"
      "{\\*\\listoverridetable{\\listoverride\\listid10\\ls0}{\\listoverride\\listid20\\ls1}}"
      "";
  // With and without a paragraph reset between them, in a paragraph of its own or after one
  // outside any list.
  for (const std::string body : {"\\ls0 a\\par\\pard\\ls1 b\\par}", "\\ls0 a\\par\\ls1 b\\par}",
                                 "\\pard\\ls0 a\\par\\pard\\ls1 b\\par\\pard c\\par}"}) {
    SCOPED_TRACE(body);
    const String path = WriteFile("lists.rtf", rtf + body);
    auto doc = NewDoc();
    TDocOpeningOptions options = FileOptions(path, kFormatRtf);
    ASSERT_TRUE(doc->LoadDocument(options));
    // Follows the paragraph's list property to the list object and gives the id written in the
    // file, such as 10, not the override number. A paragraph outside any list yields 0, which no
    // list in the file uses.
    const auto listIdOf = [&](int32_t par) {
      const TAutoList* list = doc->List(GetParFormatField(doc->Paragraph(par).Format, TParProp::List));
      return list ? list->ListId : 0;
    };
    EXPECT_EQ(listIdOf(0), 10);
    EXPECT_EQ(listIdOf(1), 20);
    // The paragraph "c" follows a \pard, which resets the list, so it must not inherit list 20
    // from "b".
    if (doc->ParagraphCount() > 3) { EXPECT_EQ(listIdOf(2), 0); }
  }
}


// A loaded document's lists are numbered for the first time while it loads; the label
// paragraphs that numbering builds leave no request to lay pages out again behind them
// (the document's layout is built whole afterwards), so the first edit only lays out what it
// changed.
TEST_F(DocumentLoaderTest, NumberingTheListsOfALoadedDocumentLeavesNoRelayoutPending) {
  // Gives the paragraphs "Before", "One", "Two" and "After". "Two" has no \pard before it and so
  // stays in the list with "One", while the \pard before "After" ends the list.
  const std::string rtf =
      "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}"
      "{\\*\\listtable{\\list\\listtemplateid1\\listid1{\\listlevel\\levelnfc0\\levelstartat1"
      "{\\leveltext\\'02\\'00.;}{\\levelnumbers\\'01;}\\fi-360\\li720}}}"
      "{\\*\\listoverridetable{\\listoverride\\listid1\\listoverridecount0\\ls1}}"
      "\\pard Before\\par\\pard\\ls1\\fi-360\\li720 One\\par Two\\par\\pard After\\par}";
  // Numbering during a load goes through this hook, which therefore has to be installed before the
  // load.
  InstallListRenumberer();
  auto doc = NewDoc();
  doc->SetModeFlag(DocMode::CompleteDocument, true);
  TDocOpeningOptions options = FileOptions(WriteFile("listed.rtf", rtf));
  ASSERT_TRUE(LoadDocument(*doc, options));
  // Paragraph 2 is "Two", an item of the list. Without a label nothing would have been numbered,
  // and the two checks below would prove nothing.
  ASSERT_NE(doc->Paragraph(2).Label(), nullptr) << "the lists were numbered";
  // kUndefined32 stands for no first paragraph and no first page waiting to be laid out again.
  EXPECT_EQ(doc->OuterPostActions.FirstParagraph, kUndefined32);
  EXPECT_EQ(doc->OuterPostActions.FirstPage, kUndefined32);
}

// Paragraphs of text that deflates as far as `run` makes it: each holds a run of one letter
// closed by numbers that change from paragraph to paragraph. A run of 1450 letters deflates
// about 137 to 1, a zip bomb; one of 300 about 35 to 1, as long generated documents do.
std::string ParagraphsOfRuns(std::string_view open, std::string_view close, size_t size, size_t run) {
  std::string text;
  // Room for the overshoot: the loop stops after the paragraph that reaches the size, so the
  // result can pass it by nearly one paragraph.
  text.reserve(size + run + 64);
  const std::string letters(run, 'a');
  // Whole paragraphs are appended, so the markup stays balanced. The remainders scatter the
  // numbers: n = 1 gives 7919 and 104729, n = 13 gives 2944 and 361494. Neighbouring paragraphs
  // thus share little but their run and tags, which holds the compression ratio down.
  for (int64_t n = 0; text.size() < size; ++n)
    text.append(open).append(letters + std::to_string(n * 7919 % 100003) + " " + std::to_string(n * 104729 % 999983)).append(close);
  return text;
}

// Zips the parts in the given order in memory. A caller that needs a part to come first, as ODF
// does with mimetype, puts it first in the list.
std::string DeflatedPackage(const std::vector<std::pair<std::string, std::string>>& parts) {
  TZipFile zip;
  zip.CreateInMemory();
  for (const auto& [name, bytes] : parts) {
    // Store is a setting of the archive and applies to the parts added after it, so it is set anew
    // for each part: mimetype is stored, the others are deflated.
    zip.Store = name == "mimetype";
    zip.AddData(bytes, Utf8ToUtf16(name));
  }
  // The archive has to be closed before its bytes are taken, because a zip file ends with its
  // central directory.
  EXPECT_TRUE(zip.CloseArchive());
  return zip.TakeArchive();
}

// A DOCX of the body's paragraphs, with a section and a header part of its own per header text.
std::string DocxOfParts(const std::string& body, const std::vector<std::string>& headers) {
  const std::string ns = "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
                         "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"";
  std::string types = "<Types><Override PartName=\"/word/document.xml\" ContentType=\"application/vnd.openxmlformats-"
                      "officedocument.wordprocessingml.document.main+xml\"/></Types>";
  std::string rels = "<Relationships>";
  std::string document = "<w:document " + ns + "><w:body>" + body;
  std::vector<std::pair<std::string, std::string>> parts;
  // Ties each header to the document by three names that must agree: the relationship id rIdH0,
  // its target header0.xml and the part word/header0.xml. A section has one default header, so
  // every header text gets an empty paragraph of its own that carries the section properties.
  for (size_t n = 0; n < headers.size(); ++n) {
    const std::string id = "rIdH" + std::to_string(n), name = "header" + std::to_string(n) + ".xml";
    rels += "<Relationship Id=\"" + id + "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
            "relationships/header\" Target=\"" + name + "\"/>";
    document += "<w:p><w:pPr><w:sectPr><w:headerReference w:type=\"default\" r:id=\"" + id +
                "\"/></w:sectPr></w:pPr></w:p>";
    parts.push_back({"word/" + name, "<w:hdr " + ns + ">" + headers[n] + "</w:hdr>"});
  }
  parts.push_back({"[Content_Types].xml", types});
  parts.push_back({"word/document.xml", document + "</w:body></w:document>"});
  parts.push_back({"word/_rels/document.xml.rels", rels + "</Relationships>"});
  return DeflatedPackage(parts);
}

// Places one text in the document body and the other among the master styles, so that the bulk is
// spread over two parts that are both inflated.
std::string OdtOfParts(const std::string& content, const std::string& styles) {
  const std::string ns = "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
                         "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" office:version=\"1.2\"";
  return DeflatedPackage({{"mimetype", "application/vnd.oasis.opendocument.text"},
                          {"content.xml", "<office:document-content " + ns + "><office:body><office:text>" + content +
                                              "</office:text></office:body></office:document-content>"},
                          {"styles.xml", "<office:document-styles " + ns + "><office:master-styles>" + styles +
                                             "</office:master-styles></office:document-styles>"}});
}

// Each part of a package inflates within its own budget, and the parts a reader takes from it
// within one budget together: a package of two zip bomb parts, each under what one part may
// reach, is refused whole with the loader's own message and nothing reaches the document,
// while long documents whose parts deflate as generated text does still open.
TEST_F(DocumentLoaderTest, PackagesPastTheirInflateBudgetAreRefusedWholeAndLongOnesRead) {
  // The run length alone decides between a bomb and a long document; the same generator writes
  // both.
  constexpr size_t kBombRun = 1450, kLongTextRun = 300;
  // 20u << 20 is 20 MiB, so the two parts of a bomb package come to 40 MiB together, against 24 +
  // 4 = 28 MiB for the long documents.
  const std::string docxBomb = ParagraphsOfRuns("<w:p><w:r><w:t>", "</w:t></w:r></w:p>", 20u << 20, kBombRun);
  const std::string odtBomb = ParagraphsOfRuns("<text:p>", "</text:p>", 20u << 20, kBombRun);
  const struct {
    const char* name;
    std::string bytes;
    bool loads;
  } cases[] = {
      {"two-bomb-headers.docx", DocxOfParts("<w:p/>", {docxBomb, docxBomb}), false},
      {"two-bomb-parts.odt", OdtOfParts(odtBomb, odtBomb), false},
      {"long.docx",
       DocxOfParts(ParagraphsOfRuns("<w:p><w:r><w:t>", "</w:t></w:r></w:p>", 24u << 20, kLongTextRun),
                   {ParagraphsOfRuns("<w:p><w:r><w:t>", "</w:t></w:r></w:p>", 4u << 20, kLongTextRun)}),
       true},
      {"long.odt",
       OdtOfParts(ParagraphsOfRuns("<text:p>", "</text:p>", 24u << 20, kLongTextRun),
                  ParagraphsOfRuns("<text:p>", "</text:p>", 4u << 20, kLongTextRun)),
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Boxes.Boxes->Shown.clear();
    auto doc = NewDoc();
    doc->SetModeFlag(DocMode::CompleteDocument, true);
    TDocOpeningOptions options = FileOptions(WriteFile(c.name, c.bytes));
    const bool loaded = LoadDocument(*doc, options);
    EXPECT_EQ(loaded, c.loads);
    if (c.loads) {
      EXPECT_TRUE(Boxes.Boxes->Shown.empty());
      // A DOCX paragraph takes about 345 bytes, made up of 300 letters, the numbers and 33 bytes
      // of tags, so 24 MiB hold some 73,000 of them; ODT's shorter tags give a few more. The bound
      // of 50,000 proves that the body was read through and not cut off early.
      EXPECT_GT(doc->MainParagraphCount(), 50000);
      continue;
    }
    EXPECT_EQ(Boxes.Boxes->Shown.size(), 1u);
    for (const auto& shown : Boxes.Boxes->Shown)
      EXPECT_NE(shown.Text.find("Error opening document"), std::string::npos) << shown.Text;
    EXPECT_EQ(doc->ParagraphCount(), 1);
    EXPECT_EQ(doc->Paragraph(0).Length, 0);
    // Together with the single empty paragraph this shows that the part read before the budget ran
    // out left nothing in the document.
    EXPECT_TRUE(doc->RangeObjects().empty());
  }
}

}  // namespace
}  // namespace qlx

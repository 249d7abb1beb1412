/*
 * Checks that a file's format is recognized from its bytes alone, without regard to its name. One
 * table of small synthetic files feeds two tests: the first expects the listed format for the
 * whole file, the second cuts the same files short and accepts that format or plain text. Further
 * tests look at the probe itself, which keeps the results of its Word and package tests for later
 * use, and at damaged zip and compound structures. Plain text is the answer whenever no other
 * format is confirmed.
 */
#include "engine/readers/loader/FormatDetection.h"

#include "platform/FileHandle.h"
#include "platform/Unicode.h"
#include "tests/engine/readers/FormatFixtures.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <fstream>

namespace qlx {
namespace {

using namespace qlx::test;

struct TDetectCase {
  const char* Name;
  std::string Bytes;
  int32_t Expected;
};

// Every case also runs through the truncation test, so a new one must fit both: none of its
// prefixes may be detected as a third format.
std::vector<TDetectCase> DetectionCases() {
  // Has both parts that the DOCX and ODT tests look for, but neither holds a matching type.
  std::string zipOfNeither = MakeZip({{"[Content_Types].xml", "<Types><Default Extension=\"xml\" "
                                                               "ContentType=\"application/xml\"/></Types>"},
                                      {"mimetype", "application/zip"}});
  // The explicit length 8 keeps the zero byte after the seven characters of "<Types>"; a plain
  // literal would end there. The right content type follows the zero and must not be found.
  std::string typesAfterZero = MakeZip({{"[Content_Types].xml", std::string("<Types>\0", 8) + kDocxContentTypes}});
  std::string dotx = MakeZip(
      {{"[Content_Types].xml",
        "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.template.main+xml\"", true}});
  const auto macroEnabled = [](const char* type) {
    return MakeZip({{"[Content_Types].xml", std::string("ContentType=\"application/vnd.ms-word.") + type + "\"", true}});
  };
  // One byte more than a valid Write file, whose size has to be a multiple of 128.
  std::string writeOddSize = MakeWrite(256);
  writeOddSize.push_back('x');
  // Several rows come in pairs on either side of a limit: "{\rtf1" with six bytes is RTF and
  // "{\rtf" with five is not; 59 bytes are enough for an encrypted file and 58 are not. Near
  // misses such as a workbook's content type or an <htmlx> element guard against tests that match
  // too loosely.
  return {
      {"rtf", "{\\rtf1\\ansi hello}", kFormatRtf},
      {"rtf of six bytes", "{\\rtf1", kFormatRtf},
      {"rtf signature of five bytes", "{\\rtf", kFormatPlainText},
      {"rtf look-alike without backslash", "{rtf1 not really}", kFormatPlainText},
      {"rtf look-alike with a space", "{ \\rtf1}", kFormatPlainText},
      {"rtf look-alike upper case", "{\\RTF1}", kFormatPlainText},
      {"text mentioning rtf", "This is {\\rtf1 inside text}", kFormatPlainText},
      {"empty", "", kFormatPlainText},
      {"one byte", "{", kFormatPlainText},
      {"docx deflated", MakeDocx(true), kFormatDocx},
      {"docx stored", MakeDocx(false), kFormatDocx},
      {"dotx", dotx, kFormatDocx},
      {"content type after a zero byte", typesAfterZero, kFormatPlainText},
      {"odt", MakeOdt(), kFormatOdt},
      {"docm", macroEnabled("document.macroEnabled.main+xml"), kFormatDocx},
      {"dotm", macroEnabled("template.macroEnabledTemplate.main+xml"), kFormatDocx},
      {"macro-enabled workbook", macroEnabled("sheet.macroEnabled.main+xml"), kFormatPlainText},
      {"odt template", MakeOdt("application/vnd.oasis.opendocument.text-template"), kFormatOdt},
      {"odt master document", MakeOdt("application/vnd.oasis.opendocument.text-master"), kFormatPlainText},
      {"odt template mimetype with more", MakeOdt("application/vnd.oasis.opendocument.text-templates"), kFormatPlainText},
      {"odf spreadsheet", MakeOdt("application/vnd.oasis.opendocument.spreadsheet"), kFormatPlainText},
      {"zip of neither", zipOfNeither, kFormatPlainText},
      {"zip signature only", "PK\x03\x04", kFormatPlainText},
      {"encrypted 59 bytes", MakeEncrypted(59), kFormatEncrypted},
      {"encrypted 58 bytes", MakeEncrypted(58), kFormatPlainText},
      {"word 97", MakeCompoundFile(MakeWordFib(0xA5EC, 193)), kFormatDoc},
      {"word 6", MakeCompoundFile(MakeWordFib(0xA5DC, 101)), kFormatDoc},
      {"word 95 far-east build", MakeCompoundFile(MakeWordFib(0xA699, 104)), kFormatDoc},
      {"word in the mini stream", MakeCompoundFile(MakeWordFib(0xA5EC, 193, 1600)), kFormatDoc},
      {"word version 100", MakeCompoundFile(MakeWordFib(0xA5EC, 100)), kFormatPlainText},
      {"word unknown ident", MakeCompoundFile(MakeWordFib(0x1234, 193)), kFormatPlainText},
      {"word stream shorter than the fib", MakeCompoundFile(MakeWordFib(0xA5EC, 193, 1000)), kFormatPlainText},
      {"storage without word stream", MakeCompoundFile(MakeWordFib(0xA5EC, 193), "Workbook"), kFormatPlainText},
      {"compound signature only", "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", kFormatPlainText},
      {"write", MakeWrite(256), kFormatWrite},
      {"write second ident", MakeWrite(128, 0xBE32), kFormatWrite},
      {"write size not a multiple of 128", writeOddSize, kFormatPlainText},
      {"write without pages", MakeWrite(256, 0xBE31, 0), kFormatPlainText},
      {"web page", "<!DOCTYPE html>\n<html><body><p>Hi</p></body></html>", kFormatHtmlPage},
      {"web page in capitals after a byte-order mark and a comment",
       "\xEF\xBB\xBF  <!-- made by hand -->\r\n<HTML>\n<BODY>x</BODY></HTML>", kFormatHtmlPage},
      {"xhtml page", "<?xml version=\"1.0\"?>\n<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Strict//EN\">\n<html>",
       kFormatHtmlPage},
      {"text mentioning html", "Save it as <html> later", kFormatPlainText},
      {"an element named like html", "<htmlx>not a page</htmlx>", kFormatPlainText},
      {"a comment never closed", "<!-- <html>", kFormatPlainText},
      {"a document type of another kind", "<!DOCTYPE svg>", kFormatPlainText},
      {"rtf that holds html", "{\\rtf1 <html>}", kFormatRtf},
  };
}

TEST(FormatDetectionTest, DetectsEveryFormatByContent) {
  for (const TDetectCase& c : DetectionCases()) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(DetectFormatOfBytes(c.Bytes), c.Expected);
  }
}

// Every prefix of a real file must be detected without reading past its end: it keeps its
// format while what the test needs is still there, else it falls back to plain text.
TEST(FormatDetectionTest, TruncatedFilesFallBackSafely) {
  for (const TDetectCase& c : DetectionCases()) {
    SCOPED_TRACE(c.Name);
    // The step grows with the length: 1 below 16 bytes, 2 from 16 and 11 at 160. Short prefixes,
    // where the signatures lie, are tried one by one, while larger files do not need thousands of
    // runs.
    for (size_t cut = 0; cut < c.Bytes.size(); cut += 1 + cut / 16) {
      const int32_t format = DetectFormatOfBytes(std::string_view(c.Bytes).substr(0, cut));
      EXPECT_TRUE(format == kFormatPlainText || format == c.Expected) << cut;
    }
  }
}

// A check against a named format is a yes or no for that format. Codes without a test of their
// own, even an unknown one such as -5, are accepted, since there is nothing to refute them.
TEST(FormatDetectionTest, NamedCheckAndCodesWithoutTest) {
  const std::string rtf = "{\\rtf1 x}";
  const TMemoryProbeInput input(rtf);
  TFormatProbe probe(input);
  EXPECT_TRUE(probe.Check(kFormatRtf));
  EXPECT_FALSE(probe.Check(kFormatDocx));
  EXPECT_FALSE(probe.Check(kFormatDoc));
  EXPECT_FALSE(probe.Check(kFormatWrite));
  for (const int32_t format : {kFormatPlainText, kFormatDetect, kFormatClipboardHtml, -5}) {
    EXPECT_TRUE(probe.Check(format)) << format;
  }
}

TEST(FormatDetectionTest, WordTestRunsOnceAndKeepsTheFib) {
  const std::string doc = MakeCompoundFile(MakeWordFib(0xA5EC, 193));
  const TMemoryProbeInput input(doc);
  TFormatProbe probe(input);
  // Nothing is tested on construction; the state changes with the first Detect or Check that needs
  // it.
  EXPECT_EQ(probe.WordCheck(), TWordCheck::NotTested);
  EXPECT_EQ(probe.Detect(), kFormatDoc);
  EXPECT_EQ(probe.WordCheck(), TWordCheck::Confirmed);
  ASSERT_EQ(probe.WordFib().size(), kWordFibSize);
  // The identifier 0xA5EC is stored low byte first, so the kept block begins with EC.
  EXPECT_EQ(static_cast<uint8_t>(probe.WordFib()[0]), 0xEC);
  EXPECT_TRUE(probe.Check(kFormatDoc));

  const std::string text = "plain";
  const TMemoryProbeInput other(text);
  TFormatProbe refuted(other);
  EXPECT_FALSE(refuted.Check(kFormatDoc));
  // Refuted is distinct from NotTested, so the probe can tell a negative answer from a test that
  // has not run.
  EXPECT_EQ(refuted.WordCheck(), TWordCheck::Refuted);
}

TEST(FormatDetectionTest, PackageIsReadOnceAndKeptForTheReader) {
  const std::string odt = MakeOdt();
  const TMemoryProbeInput input(odt);
  TFormatProbe probe(input);
  EXPECT_EQ(probe.Detect(), kFormatOdt);  // the DOCX test opened the package before
  // The probe still holds the opened package after detection, so a reader can find its parts
  // without opening the file again.
  ASSERT_NE(probe.Zip(), nullptr);
  const TZipEntry* content = probe.Zip()->Find(u"content.xml");
  ASSERT_NE(content, nullptr);
  EXPECT_EQ(TUnpackedZip::Unpack(*content), "<office:document-content/>");  // the fixture writes no CRCs
}

TEST(FormatDetectionTest, DetectsFromAFile) {
  const std::string folder = MakeScratchFolder();
  const std::string path = folder + "/letter.txt";  // the name says text; the content says DOCX
  {
    // Binary mode keeps line-end bytes as they are, and the inner scope closes the stream so that
    // its bytes are on disk before the file is opened for probing.
    std::ofstream out(path, std::ios::binary);
    const std::string docx = MakeDocx();
    out.write(docx.data(), static_cast<std::streamsize>(docx.size()));
  }
  auto file = platform::TFileHandle::Open(platform::Utf8ToUtf16(path), platform::FileAccess::Read,
                                          platform::FileShare::DenyNone);
  ASSERT_TRUE(file.IsOpen());
  const TFileProbeInput input(file);
  TFormatProbe probe(input);
  EXPECT_EQ(probe.Detect(), kFormatDocx);
}

TEST(FormatDetectionTest, FormatNames) {
  EXPECT_EQ(FormatDisplayName(kFormatRtf), "Rich Text Format");
  EXPECT_EQ(FormatDisplayName(kFormatOdt), "OpenDocument ODF");
  EXPECT_EQ(FormatDisplayName(kFormatPlainText), "Plain Text");
  // The codes for detection and for an abandoned load stand for no file format, so they have no
  // name to show.
  EXPECT_EQ(FormatDisplayName(kFormatDetect), "");
  EXPECT_EQ(FormatDisplayName(kFormatAbandoned), "");
}

// Damaged structures: sizes and offsets that point outside the file, chains that loop.
TEST(FormatDetectionTest, DamagedPackagesAndStoragesAreNotTrusted) {
  std::string bigPart = MakeDocx(false);
  // The central directory's size of the first part, far beyond the file.
  const size_t dir = bigPart.find("PK\x01\x02");
  ASSERT_NE(dir, std::string::npos);
  // In a central directory record offset 20 holds the compressed size and 24 the full size. Both
  // claim nearly 2 GiB for a part in a tiny file, so the part must be rejected before anything is
  // read by them.
  PutLe32(bigPart, dir + 20, 0x7FFFFFFF);
  PutLe32(bigPart, dir + 24, 0x7FFFFFFF);
  EXPECT_EQ(DetectFormatOfBytes(bigPart), kFormatPlainText);

  std::string badOffset = MakeOdt();
  const size_t end = badOffset.rfind("PK\x05\x06");
  // Offset 16 of the end record tells where the central directory starts. A value this close to
  // the 32-bit limit would wrap around when a size is added: 0xFFFFFF00 + 0x100 gives 0 in 32
  // bits.
  PutLe32(badOffset, end + 16, 0xFFFFFF00);
  EXPECT_EQ(DetectFormatOfBytes(badOffset), kFormatPlainText);

  // The allocation table follows the 512-byte header and has four bytes per sector, so the entry
  // for sector 2 lies at 512 + 2 * 4 = 520.
  std::string beyond = MakeCompoundFile(MakeWordFib(0xA5EC, 193));
  // The Word stream's first sector links to a sector far beyond the end of the file.
  PutLe32(beyond, 512 + 2 * 4, 0x00FFFFFF);
  EXPECT_EQ(DetectFormatOfBytes(beyond), kFormatPlainText);

  // Under the name "Other" the Word stream is not found at once, so the search has to follow the
  // sibling links. Directory entries are 128 bytes long with the left sibling at 0x44; entry 2 is
  // pointed back to entry 1, and a walk without a limit would never end.
  std::string cycle = MakeCompoundFile(MakeWordFib(0xA5EC, 193), "Other");
  // Sibling links that come back to the first child.
  PutLe32(cycle, 512 * 2 + 128 * 2 + 0x44, 1);
  EXPECT_EQ(DetectFormatOfBytes(cycle), kFormatPlainText);
}

}  // namespace
}  // namespace qlx

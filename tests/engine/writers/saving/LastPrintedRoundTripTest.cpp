// When a document was last printed travels with it: the RTF information group, the DOCX core
// properties and the ODT meta data carry it, each checked in the saved bytes and read back.
#include "engine/model/document/Doc.h"
#include "engine/readers/loader/DocumentLoader.h"
#include "fuzz/FuzzStoredZip.h"
#include "foundation/packages/UnpackedZip.h"
#include "platform/Unicode.h"
#include "tests/engine/readers/RtfReaderTestSupport.h"
#include "tests/engine/writers/RtfSaveSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace qlx {
namespace {

// 5 March 2024, 14:30 as days since 1899-12-30.
constexpr double kPrinted = 45356.0 + 14.5 / 24.0;

// Adds reading back from memory and a look inside the DOCX package, so a wrong value can be traced
// to the writer or the reader.
class LastPrintedRoundTrip : public test::RtfReaderTest {
 protected:
  // The options are given a pointer into the caller's bytes, so these must live until the load is
  // done. The format is named outright instead of being left to detection.
  static std::unique_ptr<TDoc> LoadBytes(const std::string& bytes, int32_t format) {
    auto doc = NewDoc();
    doc->SetModeFlag(DocMode::CompleteDocument, true);
    TDocOpeningOptions options;
    InitMemoryOpeningOptions(options, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    options.Format = format;
    EXPECT_TRUE(LoadDocument(*doc, options));
    return doc;
  }
  // Returns an empty string when the part is absent or cannot be read, so a search for an expected
  // element then fails instead of crashing.
  static std::string CoreProperties(const std::string& package) {
    TUnpackedZip zip(package, String());
    const TZipEntry* entry = zip.Find(u"docProps/core.xml");
    if (!entry) return {};
    const std::optional<Bytes> bytes = TUnpackedZip::Read(*entry);
    return bytes ? std::string(*bytes) : std::string();
  }
};

TEST_F(LastPrintedRoundTrip, SavedAndReadBackInRtfAndDocx) {
  // A print time of 0 means never printed, and then neither format may mention it. The DOCX text
  // ends in "Z" yet keeps 14:30, so the hours are written without a time zone shift.
  struct TCase {
    const char* Name;
    double Printed;
    const char* Rtf;   // in the saved RTF; empty: no \printim at all
    const char* Docx;  // in the core properties; empty: no cp:lastPrinted
  } cases[] = {
      {"printed", kPrinted, "{\\printim\\yr2024\\mo3\\dy5\\hr14\\min30\\sec0}",
       "<cp:lastPrinted>2024-03-05T14:30:00Z</cp:lastPrinted>"},
      {"never printed", 0, "", ""},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TLoaded loaded = Load("{\\rtf1 Text\\par}");
    // Set straight on the model, since the loaded text has no print time of its own.
    loaded.Doc->PrintTime = c.Printed;

    const std::string rtf = test::SaveRtfToMemory(*loaded.Doc);
    if (*c.Rtf)
      EXPECT_NE(rtf.find(c.Rtf), std::string::npos) << rtf.substr(0, 600);
    else
      EXPECT_EQ(rtf.find("\\printim"), std::string::npos);
    // Both formats hold whole seconds while the model holds a fraction of a day (14:30 is
    // 0.604167), so a difference of up to one second, 1/86400 of a day, is accepted.
    EXPECT_NEAR(LoadBytes(rtf, kFormatRtf)->PrintTime, c.Printed, 1.0 / 86400);

    const std::string docx = test::SaveDocxToMemory(*loaded.Doc);
    const std::string core = CoreProperties(docx);
    if (*c.Docx)
      EXPECT_NE(core.find(c.Docx), std::string::npos) << core;
    else
      EXPECT_EQ(core.find("lastPrinted"), std::string::npos) << core;
    EXPECT_NEAR(LoadBytes(docx, kFormatDocx)->PrintTime, c.Printed, 1.0 / 86400);
  }
}

// A file written by another program: its \printim without seconds, its meta print date.
TEST_F(LastPrintedRoundTrip, ReadFromOtherProgramsFiles) {
  // The tolerance of 1e-6 days is about 0.09 seconds, so the missing seconds must be read as zero.
  EXPECT_NEAR(Load("{\\rtf1{\\info{\\printim\\yr2024\\mo3\\dy5\\hr14\\min30}}Text\\par}").Doc->PrintTime, kPrinted, 1e-6);
  const std::string content =
      "<office:document-content xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
      "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\"><office:body><office:text><text:p>x</text:p>"
      "</office:text></office:body></office:document-content>";
  const std::string meta =
      "<office:document-meta xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
      "xmlns:meta=\"urn:oasis:names:tc:opendocument:xmlns:meta:1.0\"><office:meta>"
      "<meta:print-date>2024-03-05T14:30:00</meta:print-date></office:meta></office:document-meta>";
  // ODT is only read here, from a package built by hand with little more than the parts the case
  // needs; "mimetype" stands first, as the OpenDocument format wants it.
  const std::string odt = fuzz::StoredZip({{"mimetype", "application/vnd.oasis.opendocument.text"},
                                           {"content.xml", content},
                                           {"styles.xml", "<office:document-styles/>"},
                                           {"meta.xml", meta}});
  // The date has no zone, and its 14:30 must come back as 14:30 wherever the test runs.
  EXPECT_NEAR(LoadBytes(odt, kFormatOdt)->PrintTime, kPrinted, 1e-6);
}

}  // namespace
}  // namespace qlx

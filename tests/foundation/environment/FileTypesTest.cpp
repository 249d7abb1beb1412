/*
 * Pins down the document format table and the rules that classify files by name. Formats are known
 * by a code from 0 to 6, by an exact name and by a position in the Save dialog, and these
 * numberings differ because not every format can be saved. The name checks look at the last
 * extension of the last path component, ignoring case. The tests share no state and can run in any
 * order.
 */
#include "foundation/environment/FileTypes.h"

#include "platform/Unicode.h"

#include <gtest/gtest.h>

namespace qlx {
namespace {

TEST(FileTypesTest, FormatTableByCode) {
  struct Case {
    int32_t Code;
    const char* Name;
    const char16_t* Extension;
    const char16_t* DefaultExtension;
    const char* Filter;
    bool Savable;
  };
  const Case cases[] = {
      {0, "RTF", u".rtf", u"rtf", "Rich Text Format (*.rtf)|*.rtf", true},
      {1, "DOC", u".doc", u"doc", "MS Word DOC (*.doc)|*.doc", true},
      {2, "DOCX", u".docx", u"docx", "MS Word DOCX (*.docx)|*.docx", true},
      {3, "ODT", u".odt", u"odt", "OpenDocument ODF (*.odt)|*.odt", false},
      {4, "COD", u".cod", u"cod", "Encrypted Documents (*.cod)|*.cod", true},
      {5, "WRI", u".wri", u"wri", "Windows Write (*.wri)|*.wri", false},
      {6, "TXT", u".txt", u"txt", "Text Files (*.txt)|*.txt", true},
      // Outside the table: nothing to name, nothing to save.
      {7, nullptr, u"", u"", "", false},
      {-1, nullptr, u"", u"", "", false},
      {0xF000, nullptr, u"", u"", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Code);
    // A null Name marks a code outside the table. Such a code has no name to look up, but the
    // other lookups must still answer with empty text and "not savable".
    if (c.Name) {
      EXPECT_EQ(FormatCodeFromName(c.Name), c.Code);
      EXPECT_STREQ(FormatName(c.Code), c.Name) << "the settings use the same names";
    }
    EXPECT_EQ(DocumentExtension(c.Code), c.Extension);
    EXPECT_EQ(DefaultExtensionOfFormat(c.Code), c.DefaultExtension);
    EXPECT_EQ(FormatFilter(c.Code), c.Filter);
    EXPECT_EQ(IsSavableFormat(c.Code), c.Savable);
  }
}

TEST(FileTypesTest, FormatNamesCompareExactly) {
  // Case and trailing blanks matter here, unlike in the file extension checks.
  for (const char* name : {"rtf", "Rtf", "RTF ", "", "HTML", "DOCM"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(FormatCodeFromName(name), kUnknownFormatCode);
  }
  // This is the lowest 32-bit value, so it cannot clash with a format code or with -1.
  EXPECT_EQ(kUnknownFormatCode, static_cast<int32_t>(0x80000000u));
}

TEST(FileTypesTest, SaveFilterIndexesRoundTripOverSavableFormats) {
  // Indexes count from 1 over the savable formats only. Leaving out ODT (3) and WRI (5) makes
  // index 4 mean code 4 and index 5 mean code 6.
  const std::pair<int32_t, int32_t> cases[] = {{1, 0}, {2, 1}, {3, 2}, {4, 4}, {5, 6}};
  for (const auto& [index, code] : cases) {
    SCOPED_TRACE(index);
    EXPECT_EQ(FormatFromSaveFilterIndex(index), code);
    EXPECT_EQ(SaveFilterIndexOfFormat(code), index);
  }
  // An index that names no savable format must not fall through to the plain-text writer.
  for (int32_t index : {0, 6, -1, 255}) {
    SCOPED_TRACE(index);
    // With five savable formats, 0 and 6 lie just outside the valid range of 1 to 5.
    EXPECT_EQ(FormatFromSaveFilterIndex(index), kFormatRtf);
  }
}

TEST(FileTypesTest, DialogFiltersListFormatsInCodeOrder) {
  // The position of each pair is the index that FormatFromSaveFilterIndex decodes: Text Files
  // stands fifth, and index 5 gives TXT. Changing the order here means changing that mapping too.
  EXPECT_EQ(SaveAsDialogFilter(),
            "Rich Text Format (*.rtf)|*.rtf|MS Word DOC (*.doc)|*.doc|MS Word DOCX (*.docx)|*.docx|"
            "Encrypted Documents (*.cod)|*.cod|Text Files (*.txt)|*.txt");
  EXPECT_EQ(OpenDialogFilter(),
            "Rich Text Format (*.rtf)|*.rtf|MS Word DOC (*.doc)|*.doc|MS Word DOCX (*.docx)|*.docx|"
            "OpenDocument ODF (*.odt)|*.odt|Encrypted Documents (*.cod)|*.cod|Windows Write (*.wri)|*.wri|"
            "Text Files (*.txt)|*.txt|All Document Types|*.rtf;*.doc;*docx;*.dot;*.odt;*.cod;*.wri;*.txt|"
            "All Files (*.*)|*.*");
}

TEST(FileTypesTest, DocumentExtensionsIgnoreCase) {
  // "rtf" without a dot has no extension, "x.rtf.bak" ends in the wrong one, and a dot in a folder
  // name does not count.
  const std::pair<const char16_t*, bool> cases[] = {
      {u"/a/report.rtf", true},  {u"REPORT.RTF", true},  {u"x.Docx", true},   {u"x.doc", true},
      {u"x.odt", true},          {u"x.cod", true},       {u"x.WRI", true},    {u"notes.txt", true},
      {u"x.docm", false},        {u"x.rtf.bak", false},  {u"rtf", false},     {u"", false},
      {u"/a.rtf/readme", false}, {u"x.dot", false},      {u"x.qdpr", false},
  };
  for (const auto& [name, expected] : cases) {
    SCOPED_TRACE(platform::Utf16ToUtf8(name));
    EXPECT_EQ(HasDocumentExtension(name), expected);
  }
}

TEST(FileTypesTest, PictureTypesByExtension) {
  // 255 means no known picture type. "a.jpg" and "a.JPEG" share type 3, and ".png" alone is a name
  // without an extension.
  const std::pair<const char16_t*, int> cases[] = {
      {u"a.bmp", 0},   {u"a.EMF", 1},       {u"a.wmf", 2},        {u"a.jpg", 3},  {u"a.JPEG", 3},
      {u"a.gif", 4},   {u"/p/q.r/a.Png", 5}, {u"a", 255},          {u"a.", 255},   {u"a.tif", 255},
      {u"a.pngx", 255}, {u"a.xpng", 255},    {u"/p.png/a", 255},  {u".png", 255}, {u"", 255},
  };
  for (const auto& [name, type] : cases) {
    SCOPED_TRACE(platform::Utf16ToUtf8(name));
    EXPECT_EQ(PictureTypeFromFileName(name), type);
  }
}

TEST(FileTypesTest, WebAndMediaNames) {
  for (const char16_t* name : {u"a.htm", u"a.HTML", u"a.shtml", u"a.xml", u"cgi-bin/a.cgi", u"a.pl", u"a.php",
                               u"a.asp", u"a.wav", u"a.midi", u"a.wmv", u"a.avi", u"a.mp3", u"a.MPG", u"a.mpeg"}) {
    SCOPED_TRACE(platform::Utf16ToUtf8(name));
    EXPECT_TRUE(IsWebOrMediaFileName(name));
  }
  // The whole last extension must match: ".midi" is accepted but ".mid" is not, and "a.html.exe"
  // counts as an ".exe".
  for (const char16_t* name : {u"a.exe", u"a.htmx", u"a.mid", u"a.html.exe", u"a.sh", u"", u"a.png"}) {
    SCOPED_TRACE(platform::Utf16ToUtf8(name));
    EXPECT_FALSE(IsWebOrMediaFileName(name));
  }
}

}  // namespace
}  // namespace qlx

/*
 * Tests the built-in RTF templates, the templates folder on disk and the rules that join the two:
 * which paths count as standard, what gets installed, how a name becomes a path and what an open
 * falls back to. The embedded texts are the reference, so installed files are compared with what
 * LoadBuiltInTemplateText returns. Tests that touch the disk run in a fixture that points the
 * global user folder at a fresh scratch folder. The folder lookup is cached, so the cache has to
 * be cleared whenever that global changes.
 */
#include "foundation/environment/DocTemplates.h"

#include "foundation/environment/AppFolders.h"
#include "foundation/interface/Resources.h"
#include "platform/Files.h"
#include "platform/Unicode.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace qlx {
namespace {

using platform::Utf16ToUtf8;
using platform::Utf8ToUtf16;

// Whether every group of the RTF text closes and the outermost one closes at the very end.
// Escaped braces and backslashes are text, not groups.
bool HasBalancedOuterGroup(std::string_view rtf) {
  int depth = 0;
  // The depth rises and falls with each unescaped brace. The text must open with its group at
  // once: any other first character leaves the depth at 0 with more text to come, which fails.
  for (size_t i = 0; i < rtf.size(); ++i) {
    const char c = rtf[i];
    // Skips the character after a backslash, so "\{" and "\\" never count. A control word such as
    // "\rtf1" loses only its "r", which is no brace. A backslash at the very end just ends the
    // loop.
    if (c == '\\') {
      ++i;
      continue;
    }
    if (c == '{') ++depth;
    // The depth drops inside the condition. A text that opens with "}" reaches -1 and fails here;
    // a surplus "}" behind the outermost group is already refused by the next check, at the brace
    // before it.
    if (c == '}' && --depth < 0) return false;
    // Only trailing line ends may follow the outermost group.
    if (depth == 0 && rtf.substr(i + 1).find_first_not_of("\r\n") != std::string_view::npos) return false;
  }
  // Empty text also ends at depth 0 and passes, so callers check the "{\rtf1" start on their own.
  return depth == 0;
}

TEST(BuiltInTemplatesTest, EmbeddedTemplatesAreSmallValidRtf) {
  struct Case {
    const char* Name;
    // Pieces of RTF that the finished text must contain: fonts, styles, paper size and margins.
    std::vector<const char*> MustName;
  };
  const Case cases[] = {
      {"NORMAL",
       {"Times New Roman;", "\\deff0", "\\fs24", "Normal;", "heading 1;", "heading 2;", "heading 3;", "\\s1",
        "\\s2", "\\s3", "\\outlinelevel0", "\\outlinelevel2", "\\paperw12240\\paperh15840",
        "\\margl1440\\margr1440\\margt1440\\margb1440"}},
      {"PLAIN", {"Courier New;", "\\fmodern", "\\deff0", "Normal;", "\\paperw12240\\paperh15840"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const auto raw = FindResource("DOCTEMPLATE", c.Name);
    // ASSERT leaves the whole test, because the lines below dereference the optional.
    ASSERT_TRUE(raw.has_value());
    EXPECT_TRUE(raw->starts_with("{\\rtf1"));
    EXPECT_TRUE(HasBalancedOuterGroup(*raw));
    EXPECT_EQ(std::count(raw->begin(), raw->end(), '%'), 1) << "one slot for the default font";

    const auto text = LoadBuiltInTemplateText(c.Name);
    ASSERT_TRUE(text.has_value());
    EXPECT_TRUE(text->starts_with("{\\rtf1"));
    EXPECT_TRUE(HasBalancedOuterGroup(*text));
    EXPECT_EQ(text->find('%'), std::string::npos);
    EXPECT_NE(text->find(" Arial;}"), std::string::npos);
    // One character gives way to the five letters of "Arial", so the text grows by 5 - 1 = 4. Any
    // other change to the embedded text would show up here.
    EXPECT_EQ(text->size(), raw->size() + 4);
    for (const char* word : c.MustName) EXPECT_NE(text->find(word), std::string::npos) << word;
  }
  // An unknown name gives no text, and resource names compare case-sensitively: "NORMAL" loads,
  // "normal" does not.
  EXPECT_FALSE(LoadBuiltInTemplateText("ENVELOPE").has_value());
  EXPECT_FALSE(LoadBuiltInTemplateText("normal").has_value());
}

// The first text passes because its escaped braces are skipped and only line ends follow. Of the
// others, "{a}" leaves the depth at 1, "}}" and "}{b}" leave text behind the outermost group, and
// "\}" is text that closes nothing.
TEST(BuiltInTemplatesTest, BalanceCheckCatchesBrokenGroups) {
  EXPECT_TRUE(HasBalancedOuterGroup("{\\rtf1 a\\{b\\}\\\\{c}}\r\n"));
  EXPECT_FALSE(HasBalancedOuterGroup("{\\rtf1 {a}"));
  EXPECT_FALSE(HasBalancedOuterGroup("{\\rtf1 a}}"));
  EXPECT_FALSE(HasBalancedOuterGroup("{\\rtf1 a}{b}"));
  EXPECT_FALSE(HasBalancedOuterGroup("{\\rtf1 a\\}"));
}

// Only the last path component counts, as a whole and ignoring case. "MyNormal.rtf" and a folder
// called "Normal.rtf" therefore pick nothing, which the empty name stands for.
TEST(BuiltInTemplatesTest, StandardNamesPickTheBuiltInTemplate) {
  const std::pair<const char16_t*, std::string_view> cases[] = {
      {u"/t/Normal.rtf", "NORMAL"}, {u"NORMAL.RTF", "NORMAL"}, {u"/x/plain.Rtf", "PLAIN"},
      {u"Plain.rtf", "PLAIN"},      {u"/t/Normal.doc", ""},     {u"/t/MyNormal.rtf", ""},
      {u"/Normal.rtf/x", ""},       {u"", ""},
  };
  for (const auto& [path, resource] : cases) {
    SCOPED_TRACE(Utf16ToUtf8(path));
    EXPECT_EQ(BuiltInTemplateForPath(path), resource);
  }
}

TEST(BuiltInTemplatesTest, TemplateNameForEachFormat) {
  TDefDocTemplates templates;
  // There are five slots for seven format codes, in the order RTF, DOC, DOCX, COD, TXT. Code 4
  // thus reads slot 3 and code 6 reads slot 4, while ODT (3), WRI (5) and codes outside the table
  // use slot 0.
  templates.Templates = {u"Default.rtf", u"Word.doc", u"", u"Secret.cod", u"Text.txt"};
  const std::pair<int32_t, const char16_t*> cases[] = {
      {0, u"Default.rtf"}, {1, u"Word.doc"}, {2, u""},  // set but empty: stays empty
      {3, u"Default.rtf"}, {4, u"Secret.cod"}, {5, u"Default.rtf"}, {6, u"Text.txt"},
      {7, u"Default.rtf"}, {-1, u"Default.rtf"},
  };
  for (const auto& [code, name] : cases) {
    SCOPED_TRACE(code);
    EXPECT_EQ(GetTemplateNameForFormat(templates, code), name);
  }
}

// A scratch user folder, so the templates folder is scratch + "Templates/".
class TemplatesFolderTest : public testing::Test {
 protected:
  void SetUp() override {
    // Kept with its trailing slash, because the tests append names to it directly.
    UserFolder = Utf8ToUtf16(test::MakeScratchFolder()) + u"/";
    UserFolderPath = UserFolder;
    // Must follow the assignment: a folder cached earlier would otherwise still answer for the old
    // user folder.
    ClearAppFolderCache();
    Templates = UserFolder + u"Templates/";
  }
  void TearDown() override {
    // The path is global, so it is reset and the cache cleared again, lest later tests work in
    // this scratch folder.
    UserFolderPath.clear();
    ClearAppFolderCache();
  }
  void Write(const String& relative, std::string_view text) {
    const String path = Templates + relative;
    // Cuts behind the last slash, so "Letters/Deep/Memo.txt" first creates
    // Templates/Letters/Deep/. A failed ASSERT leaves only this helper; the calling test runs on.
    ASSERT_TRUE(ForceFolders(path.substr(0, path.rfind(u'/') + 1)));
    ASSERT_TRUE(platform::ReplaceFileAtomically(path, text));
  }
  String UserFolder;
  String Templates;
};

TEST_F(TemplatesFolderTest, FolderLiesInTheUserFolder) {
  // Asking for the path must not create the folder; only EnsureTemplatesFolder does that.
  EXPECT_EQ(GetTemplatesFolder(), Templates);
  EXPECT_FALSE(FolderExists(Templates));
  EXPECT_TRUE(EnsureTemplatesFolder());
  EXPECT_TRUE(FolderExists(Templates));
}

TEST_F(TemplatesFolderTest, InstallWritesOnlyMissingFiles) {
  InstallDefaultTemplates(/*dontSaveSettings=*/true);
  EXPECT_FALSE(FolderExists(Templates)) << "-dss leaves the disk alone";

  // Written before the install, so that one standard file already exists with content of its own
  // and must survive.
  Write(u"Plain.rtf", "my own plain template");
  InstallDefaultTemplates(false);
  EXPECT_EQ(platform::ReadWholeFile(Templates + u"Normal.rtf"), LoadBuiltInTemplateText("NORMAL"));
  EXPECT_EQ(platform::ReadWholeFile(Templates + u"Scrapo Bank.rtf"), LoadBuiltInTemplateText("NORMAL"));
  EXPECT_EQ(platform::ReadWholeFile(Templates + u"Plain.rtf"), Bytes("my own plain template"));

  // A deleted standard template comes back on the next start.
  ASSERT_TRUE(platform::DeleteFileAt(Templates + u"Normal.rtf"));
  InstallDefaultTemplates(false);
  EXPECT_EQ(platform::ReadWholeFile(Templates + u"Normal.rtf"), LoadBuiltInTemplateText("NORMAL"));
}

TEST_F(TemplatesFolderTest, InstallSkipsWhenTheFolderCannotBeMade) {
  // A file where the folder should be.
  ASSERT_TRUE(platform::ReplaceFileAtomically(UserFolder + u"Templates", "not a folder"));
  InstallDefaultTemplates(false);
  EXPECT_FALSE(EnsureTemplatesFolder());
  EXPECT_EQ(platform::ReadWholeFile(UserFolder + u"Templates"), Bytes("not a folder"));
}

TEST_F(TemplatesFolderTest, PathsInAndOutOfTheFolder) {
  struct Case {
    String Path;
    bool Standard;
    bool Inside;
    // The path below the templates folder, or the given path unchanged when it lies outside. "./"
    // is resolved first, so "./Normal.rtf" gives "Normal.rtf".
    String Relative;
  };
  const String outside = UserFolder + u"Other/Normal.rtf";
  const Case cases[] = {
      {Templates + u"Normal.rtf", true, true, u"Normal.rtf"},
      {Templates + u"Plain.rtf", true, true, u"Plain.rtf"},
      {Templates + u"./Normal.rtf", true, true, u"Normal.rtf"},
      {Templates + u"Letters/Normal.rtf", false, true, u"Letters/Normal.rtf"},
      {Templates + u"Fax.docx", false, true, u"Fax.docx"},
      {outside, false, false, outside},
      // Paths compare case-sensitively, as the file system does.
      {Templates + u"normal.rtf", false, true, u"normal.rtf"},
      {UserFolder + u"templates/Fax.rtf", false, false, UserFolder + u"templates/Fax.rtf"},
      // ".." leaves the folder even though the text starts with it.
      {Templates + u"../Fax.rtf", false, false, Templates + u"../Fax.rtf"},
      {UserFolder + u"TemplatesX/Fax.rtf", false, false, UserFolder + u"TemplatesX/Fax.rtf"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Utf16ToUtf8(c.Path));
    EXPECT_EQ(IsStandardTemplatePath(c.Path), c.Standard);
    EXPECT_EQ(IsInTemplatesFolder(c.Path), c.Inside);
    EXPECT_EQ(TemplateNameRelativeToFolder(c.Path), c.Relative);
  }
}

TEST_F(TemplatesFolderTest, NamesResolveInTheFolder) {
  // An empty name stands for the normal template, a relative one is appended to the folder, and an
  // absolute path is kept.
  EXPECT_EQ(TemplatePathOfName(u""), Templates + u"Normal.rtf");
  EXPECT_EQ(TemplatePathOfName(u"Plain.rtf"), Templates + u"Plain.rtf");
  EXPECT_EQ(TemplatePathOfName(u"Letters/Fax.docx"), Templates + u"Letters/Fax.docx");
  EXPECT_EQ(TemplatePathOfName(u"/elsewhere/Fax.docx"), u"/elsewhere/Fax.docx");
}

TEST_F(TemplatesFolderTest, OpenPlanFallsBackToTheBuiltInTemplates) {
  // Normal.rtf is left out on purpose: the first rows need it missing.
  Write(u"Fax.docx", "x");
  Write(u"Plain.rtf", "x");
  struct Case {
    String Name;
    String Path;
    bool Exists;
    // A missing standard template goes unreported only in the templates folder itself;
    // "/nowhere/Normal.rtf" has the right name but is reported.
    bool Report;
    String BuiltIn;
  };
  const String normal = Templates + u"Normal.rtf";
  const Case cases[] = {
      // An empty setting means "Normal.rtf"; its file is missing, which goes unsaid.
      {u"", normal, false, false, normal},
      {u"Normal.rtf", normal, false, false, normal},
      {u"Plain.rtf", Templates + u"Plain.rtf", true, false, Templates + u"Plain.rtf"},
      {u"Fax.docx", Templates + u"Fax.docx", true, false, normal},
      {u"Gone.rtf", Templates + u"Gone.rtf", false, true, normal},
      {u"/nowhere/Normal.rtf", u"/nowhere/Normal.rtf", false, true, normal},
      // A folder of that name is no template file.
      {u"Letters", Templates + u"Letters", false, true, normal},
  };
  ASSERT_TRUE(ForceFolders(Templates + u"Letters/"));
  for (const Case& c : cases) {
    SCOPED_TRACE(Utf16ToUtf8(c.Name));
    const TTemplateOpenPlan plan = PlanTemplateOpen(c.Name);
    EXPECT_EQ(plan.Path, c.Path);
    EXPECT_EQ(plan.FileExists, c.Exists);
    EXPECT_EQ(plan.ReportMissing, c.Report);
    EXPECT_EQ(plan.BuiltInPath, c.BuiltIn);
    // Whatever was asked for, the fallback path has to name a built-in template.
    EXPECT_FALSE(BuiltInTemplateForPath(plan.BuiltInPath).empty());
  }
}

TEST(BuiltInTemplatesTest, FormatOfANewDocument) {
  struct Case {
    uint32_t Flags;
    // Flags 0 keeps Given. Flags 1 takes Template if that format can be saved and otherwise
    // Default, so ODT with a DOC default gives DOC. Flags 2 gives Default.
    int32_t Given, Template, Default, Expected;
  };
  const Case cases[] = {
      {0, kFormatTxt, kFormatDocx, kFormatRtf, kFormatTxt},   // the caller's format stands
      {1, kFormatRtf, kFormatDocx, kFormatRtf, kFormatDocx},  // a chosen ".docx" template makes DOCX
      {1, kFormatRtf, kFormatCod, kFormatDoc, kFormatCod},
      {1, kFormatRtf, kFormatOdt, kFormatDoc, kFormatDoc},    // ODT cannot be saved
      {2, kFormatRtf, kFormatWri, kFormatTxt, kFormatTxt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Flags << " " << c.Template);
    EXPECT_EQ(FormatOfNewDocument(c.Flags, c.Given, c.Template, c.Default), c.Expected);
  }
}

TEST_F(TemplatesFolderTest, ListFindsTemplatesInSubfoldersSorted) {
  Write(u"Normal.rtf", "{\\rtf1}");
  Write(u"Fax.DOCX", "x");
  Write(u"Letters/Reply.doc", "x");
  Write(u"Letters/Deep/Memo.txt", "x");
  Write(u"Secret.cod", "x");
  Write(u"Old.wri", "x");
  Write(u"Skipped.odt", "x");     // OpenDocument files are never templates
  Write(u"Picture.png", "x");
  Write(u"Letters/notes.rtf.bak", "x");

  // The order is part of the check: "Letters/Deep" sorts before "Letters/Reply" because whole
  // paths are compared.
  const std::vector<String> expected = {
      Templates + u"Fax.DOCX",  Templates + u"Letters/Deep/Memo.txt", Templates + u"Letters/Reply.doc",
      Templates + u"Normal.rtf", Templates + u"Old.wri",              Templates + u"Plain.rtf",  // missing, still listed
      Templates + u"Secret.cod",
  };
  EXPECT_EQ(ListTemplateFiles(), expected);

  // Open documents follow the sorted templates in the order given, b before a. Secret.cod is
  // already listed and is not repeated.
  std::vector<String> withOpen = expected;
  withOpen.push_back(u"/docs/b.rtf");
  withOpen.push_back(u"/docs/a.rtf");
  EXPECT_EQ(ListTemplatesAndOpenDocuments({u"/docs/b.rtf", Templates + u"Secret.cod", u"/docs/a.rtf"}), withOpen);
}

TEST_F(TemplatesFolderTest, ListHoldsTheStandardTemplatesWithoutAFolder) {
  // The install also writes "Scrapo Bank.rtf", but that file is not listed while it is missing.
  EXPECT_EQ(ListTemplateFiles(), (std::vector<String>{Templates + u"Normal.rtf", Templates + u"Plain.rtf"}));
}

}  // namespace
}  // namespace qlx

/*
 * Checks the path helpers: splitting and joining, normalising, comparing, matching masks, finding
 * mount points and making relative paths. Much of this is pure text work driven by case tables,
 * with SCOPED_TRACE naming the failing row. The tests for links, the current directory and mount
 * points use the real file system, where realpath or getcwd supplies the expected value.
 */
#include "platform/Paths.h"

#include "platform/Unicode.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>
#include <unistd.h>

namespace qlx::platform {
namespace {

// Folder and name split at the last separator, and a run of separators there is dropped, except
// that the root keeps its slash. The extension includes its dot and starts at the last dot of the
// name, so b.tar.gz gives .gz.
TEST(Paths, SplitsFolderNameAndExtension) {
  struct Case {
    String path, folder, name, extension;
  } cases[] = {
      {u"/a/b.txt", u"/a", u"b.txt", u".txt"},
      {u"/b.txt", u"/", u"b.txt", u".txt"},
      {u"b.txt", u"", u"b.txt", u".txt"},
      {u"/a//b", u"/a", u"b", u""},
      {u"/a/", u"/a", u"", u""},
      {u"/", u"/", u"", u""},
      {u"a/b.tar.gz", u"a", u"b.tar.gz", u".gz"},
      {u"a/.profile", u"a", u".profile", u""},     // hidden, no extension
      {u"a/.list.rtf", u"a", u".list.rtf", u".rtf"},
      {u"a.dir/name", u"a.dir", u"name", u""},     // a dot in the folder is not an extension
      {u"/R\u00e9sum\u00e9.RTF", u"/", u"R\u00e9sum\u00e9.RTF", u".RTF"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Utf16ToUtf8(c.path));
    EXPECT_EQ(FolderPart(c.path), c.folder);
    EXPECT_EQ(NamePart(c.path), c.name);
    EXPECT_EQ(ExtensionOf(c.path), c.extension);
  }
}

TEST(Paths, ChangesExtension) {
  EXPECT_EQ(ChangeExtension(u"a/b.txt", u".rtf"), u"a/b.rtf");
  EXPECT_EQ(ChangeExtension(u"a/b", u".rtf"), u"a/b.rtf");
  EXPECT_EQ(ChangeExtension(u"a.d/b", u".rtf"), u"a.d/b.rtf");
  // The leading dot of a hidden name does not start an extension, so the new one is appended
  // instead of replacing .hidden.
  EXPECT_EQ(ChangeExtension(u"a/.hidden", u".bak"), u"a/.hidden.bak");
  EXPECT_EQ(ChangeExtension(u"a/b.tar.gz", u""), u"a/b.tar");
}

TEST(Paths, JoinsAndTrimsSeparators) {
  EXPECT_EQ(JoinPath(u"/a", u"b"), u"/a/b");
  EXPECT_EQ(JoinPath(u"/a/", u"b"), u"/a/b");
  EXPECT_EQ(JoinPath(u"", u"b"), u"b");
  // An absolute second part replaces the first instead of being appended to it.
  EXPECT_EQ(JoinPath(u"/a", u"/etc/x"), u"/etc/x");
  EXPECT_EQ(IncludeTrailingSeparator(u"/a"), u"/a/");
  EXPECT_EQ(IncludeTrailingSeparator(u"/a/"), u"/a/");
  EXPECT_EQ(IncludeTrailingSeparator(u""), u"");
  EXPECT_EQ(ExcludeTrailingSeparator(u"/a//"), u"/a");
  EXPECT_EQ(ExcludeTrailingSeparator(u"/"), u"/");
  // Trimming stops at the root: removing the last slash would turn an absolute path into no path.
  EXPECT_EQ(ExcludeTrailingSeparator(u"///"), u"/");
}

TEST(Paths, NormalisesWithoutResolvingLinks) {
  struct Case {
    String path, base, expected;
  } cases[] = {
      {u"/a/./b//c/", u"", u"/a/b/c"},
      {u"/a/b/../c", u"", u"/a/c"},
      {u"/..", u"", u"/"},
      {u"/a/../../b", u"", u"/b"},
      {u"x/../y", u"/base/dir", u"/base/dir/y"},
      {u"..", u"/base/dir", u"/base"},
      {u".", u"/base", u"/base"},
      {u"/../..", u"", u"/"},
      {u"/", u"", u"/"},
      {u"", u"", u""},  // no path stays no path, rather than becoming the current directory
      {u"", u"/base", u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Utf16ToUtf8(c.path));
    // The base matters just for relative paths: x/../y under /base/dir becomes /base/dir/x/../y
    // and then /base/dir/y. A .. at the root has nothing to remove and is dropped, so /a/../../b
    // gives /b.
    EXPECT_EQ(AbsolutePath(c.path, c.base), c.expected);
  }
  EXPECT_TRUE(IsAbsolutePath(u"/x"));
  EXPECT_FALSE(IsAbsolutePath(u"x/y"));
  EXPECT_FALSE(IsAbsolutePath(u""));
}

TEST(Paths, RelativePathsUseTheCurrentDirectory) {
  char cwd[4096];
  ASSERT_NE(::getcwd(cwd, sizeof cwd), nullptr);
  // With no base given, the working directory takes its place.
  EXPECT_EQ(AbsolutePath(u"sub/f"), Utf8ToUtf16(cwd) + u"/sub/f");
  EXPECT_EQ(AbsolutePath(u"x.rtf"), Utf8ToUtf16(cwd) + u"/x.rtf");
}

TEST(Paths, LinksAreResolvedOnlyWhenAsked) {
  const std::string folder = test::MakeScratchFolder();
  ASSERT_EQ(::mkdir((folder + "/real").c_str(), 0755), 0);
  ASSERT_EQ(::mkdir((folder + "/real/inner").c_str(), 0755), 0);
  ASSERT_EQ(::symlink((folder + "/real/inner").c_str(), (folder + "/link").c_str()), 0);
  // The two readings of .. differ here. As text, link/.. cancels out and leaves the scratch
  // folder; on disk, link leads to real/inner, whose parent is real.
  const String viaLink = Utf8ToUtf16(folder) + u"/link/..";
  EXPECT_EQ(AbsolutePath(viaLink), Utf8ToUtf16(folder));
  char real[4096];
  // The expected value goes through realpath too, since the scratch folder may itself lie behind a
  // link.
  ASSERT_NE(::realpath((folder + "/real").c_str(), real), nullptr);
  EXPECT_EQ(ResolvedPath(viaLink), Utf8ToUtf16(real));
}

TEST(Paths, ComparesCaseSensitively) {
  EXPECT_NE(ComparePaths(u"/a/File", u"/a/file"), 0);
  EXPECT_LT(ComparePaths(u"/a/B", u"/a/a"), 0);  // code units: upper case first
  EXPECT_EQ(ComparePaths(u"/a", u"/a"), 0);
  // Both sides normalise to /a/b before they are compared, but case still counts.
  EXPECT_TRUE(SamePath(u"/a/./b/", u"/a//b"));
  EXPECT_FALSE(SamePath(u"/a/B", u"/a/b"));
}

TEST(Paths, MatchesWindowsStyleMasks) {
  // A mask must cover the whole name. *.* also accepts names without a dot, name.* accepts plain
  // name, and *. accepts just names without a dot. Semicolons separate alternatives, and a space
  // after one is ignored. The row with many stars and no final c makes a matcher that retries each
  // star's choices do a great deal of work before it can say no.
  struct Case {
    const char16_t* name;
    const char16_t* mask;
    bool expected;
  } cases[] = {
      {u"a.txt", u"*", true},           {u"noext", u"*.*", true},
      {u"a.txt", u"*.*", true},         {u".hidden", u"*.*", true},
      {u"a.txt", u"*.txt", true},       {u"a.txtx", u"*.txt", false},
      {u"a.TXT", u"*.txt", false},      {u"a.b.txt", u"*.txt", true},
      {u"abc", u"a?c", true},           {u"ac", u"a?c", false},
      {u"abbbc", u"a*c", true},         {u"abbbd", u"a*c", false},
      {u"~Qor12.tmp", u"~Qor*", true},  {u"x~Qor", u"~Qor*", false},
      {u"name", u"name.*", true},       {u"name.rtf", u"name.*", true},
      {u"names", u"name.*", false},     {u"readme", u"*.", true},
      {u"readme.txt", u"*.", false},    {u"a.doc", u"*.rtf;*.doc", true},
      {u"a.odt", u"*.rtf; *.doc", false}, {u"a.doc", u"*.rtf; *.doc", true},
      {u"aaaaaaaaaaaaaaaaaaaab", u"*a*a*a*a*a*c", false},
      {u"x", u"", false},
      {u"a.rtf", u"*.rtf", true},       {u"A.RTF", u"*.rtf", false},
      {u"a.b.c", u"*.c", true},         {u"ab", u"a?", true},
      {u"a", u"a?", false},             {u"", u"*", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Utf16ToUtf8(c.name) + " ~ " + Utf16ToUtf8(c.mask));
    EXPECT_EQ(MatchesMask(c.name, c.mask), c.expected);
  }
  // Case counts unless the caller asks otherwise: the same kind of pair fails in the table above.
  EXPECT_TRUE(MatchesMask(u"A.TXT", u"*.txt", MaskCase::Insensitive));
}

TEST(Paths, MountPointHoldsThePath) {
  const String folder = Utf8ToUtf16(test::MakeScratchFolder());
  // The path does not exist yet, as with a file about to be saved, and still needs an answer.
  const String mount = MountPointOf(folder + u"/not/yet/there");
  ASSERT_FALSE(mount.empty());
  EXPECT_TRUE(IsAbsolutePath(mount));
  char real[4096];
  ASSERT_NE(::realpath(Utf16ToUtf8(folder).c_str(), real), nullptr);
  const String realFolder = Utf8ToUtf16(real);
  // The added slash makes the prefix end at a component: /tmp holds /tmp/x but not /tmpx. The root
  // is tested separately because adding a slash to it would give // and match nothing.
  EXPECT_TRUE(mount == u"/" || realFolder.compare(0, mount.size() + 1, mount + u"/") == 0)
      << Utf16ToUtf8(mount) << " does not hold " << real;
  EXPECT_EQ(MountPointOf(u"/"), u"/");
}

// Links to files are offered relative to the document's folder; a path with nothing but the
// root in common stays absolute.
TEST(Paths, RelativePathsFromAFolder) {
  const String base = Utf8ToUtf16(test::MakeScratchFolder());
  const struct {
    const char16_t* Path;
    const char16_t* Relative;  // nullptr: the path stays absolute
  } cases[] = {
      {u"/a.txt", u"a.txt"}, {u"/sub/b.txt", u"sub/b.txt"}, {u"/../c.txt", u"../c.txt"}, {u"/x/../d.txt", u"d.txt"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Utf16ToUtf8(c.Path));
    // The path is glued onto the base and must be normalised before comparison: /x/../d.txt comes
    // out as d.txt, while /../c.txt leaves the base and needs a leading .. step.
    EXPECT_EQ(MakeRelativePath(base + c.Path, base), c.Relative);
  }
  EXPECT_EQ(MakeRelativePath(u"/proc/version", base), u"/proc/version");
}

}  // namespace
}  // namespace qlx::platform

/*
 * Checks how user-dirs text is parsed and how special folders are looked up. The parser test works
 * on text alone. The lookup test changes HOME and the XDG variables for the whole process through
 * a guard object, then writes a user-dirs file and asks again, so a lookup has to notice changes
 * made between calls.
 */
#include "platform/Folders.h"

#include "platform/Files.h"
#include "platform/Unicode.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <optional>

namespace qlx::platform {
namespace {

// Sets environment variables for one test and puts the old values back.
class TScopedEnvironment {
 public:
  // The old value must be saved before setenv, or the new one would be restored later.
  void Set(const char* name, const std::string& value) {
    Remember(name);
    ::setenv(name, value.c_str(), 1);
  }
  void Unset(const char* name) {
    Remember(name);
    ::unsetenv(name);
  }
  // Also runs when a failed ASSERT leaves the test early. A variable that was not set before is
  // unset again, not left empty.
  ~TScopedEnvironment() {
    for (const auto& [name, value] : Saved)
      if (value) ::setenv(name.c_str(), value->c_str(), 1); else ::unsetenv(name.c_str());
  }

 private:
  void Remember(const char* name) {
    // Only the first call for a name saves it. XDG_CONFIG_HOME is set twice below; saving again
    // would restore "relative/is/ignored".
    if (Saved.count(name)) return;
    const char* value = std::getenv(name);
    // Copied into a string because a later setenv may invalidate getenv's pointer.
    Saved[name] = value ? std::optional<std::string>(value) : std::nullopt;
  }
  std::map<std::string, std::optional<std::string>> Saved;
};

TEST(Folders, ParsesUserDirsFile) {
  const std::string file =
      "# written by xdg-user-dirs-update\n"
      "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
      "  XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n"
      "XDG_PICTURES_DIR=\"/srv/pictures/\"\n"
      "XDG_MUSIC_DIR=\"relative/music\"\n"
      "XDG_VIDEOS_DIR=$HOME/unquoted\n"
      "XDG_TEMPLATES_DIR=\"$HOMEWORK/x\"\n"
      "XDG_PUBLICSHARE_DIR=\"$HOME/With \\\"quote\\\"\"\n";
  const String home = u"/home/ann";
  // An empty result means no usable value: relative or unquoted paths, $HOMEWORK, which merely
  // starts with $HOME, and an absent key. XDG_DOCUMENTS is only the front part of a key in the
  // file, so keys must match whole. A trailing slash is dropped and \" becomes a plain quote.
  const struct {
    const char* Key;
    const char16_t* Expected;
  } cases[] = {
      {"XDG_DESKTOP_DIR", u"/home/ann/Desktop"},
      {"XDG_DOCUMENTS_DIR", u"/home/ann/Dokumente"},
      {"XDG_PICTURES_DIR", u"/srv/pictures"},
      {"XDG_MUSIC_DIR", u""},
      {"XDG_VIDEOS_DIR", u""},
      {"XDG_TEMPLATES_DIR", u""},
      {"XDG_PUBLICSHARE_DIR", u"/home/ann/With \"quote\""},
      {"XDG_DOWNLOAD_DIR", u""},
      {"XDG_DOCUMENTS", u""},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.Key);
    EXPECT_EQ(ParseUserDirsValue(file, test.Key, home), test.Expected);
  }
}

TEST(Folders, SpecialFoldersFollowTheEnvironment) {
  const std::string home = test::MakeScratchFolder();
  TScopedEnvironment environment;
  environment.Set("HOME", home);
  environment.Unset("XDG_DATA_HOME");
  environment.Unset("XDG_STATE_HOME");
  // A relative path does not count, so UserConfig falls back to .config under the home.
  environment.Set("XDG_CONFIG_HOME", "relative/is/ignored");
  const String wideHome = Utf8ToUtf16(home);
  EXPECT_EQ(GetSpecialFolder(SpecialFolder::Home), wideHome);
  EXPECT_EQ(GetSpecialFolder(SpecialFolder::UserData), wideHome + u"/.local/share");
  EXPECT_EQ(GetSpecialFolder(SpecialFolder::UserState), wideHome + u"/.local/state");
  EXPECT_EQ(GetSpecialFolder(SpecialFolder::UserConfig), wideHome + u"/.config");
  EXPECT_EQ(GetSpecialFolder(SpecialFolder::UserFonts), wideHome + u"/.local/share/fonts");
  EXPECT_EQ(GetSpecialFolder(SpecialFolder::Documents), wideHome + u"/Documents");

  environment.Set("XDG_DATA_HOME", home + "/data");
  environment.Set("XDG_CONFIG_HOME", home + "/config");
  ASSERT_TRUE(CreateDirectories(wideHome + u"/config"));
  // Found through the XDG_CONFIG_HOME set just above, so the file has to lie in that folder.
  ASSERT_TRUE(ReplaceFileAtomically(wideHome + u"/config/user-dirs.dirs",
                                    "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\nXDG_PICTURES_DIR=\"$HOME\"\n"));
  EXPECT_EQ(GetSpecialFolder(SpecialFolder::UserData), wideHome + u"/data");
  EXPECT_EQ(GetSpecialFolder(SpecialFolder::Documents), wideHome + u"/Dokumente");
  // A user dir set to the home itself means "disabled": the default is used.
  EXPECT_EQ(GetSpecialFolder(SpecialFolder::Pictures), wideHome + u"/Pictures");
}

TEST(Folders, ProgramFolderHoldsTheRunningExecutable) {
  const String folder = GetSpecialFolder(SpecialFolder::ProgramFolder);
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ(folder[0], u'/');
  EXPECT_TRUE(DirectoryExists(folder));
}

}  // namespace
}  // namespace qlx::platform

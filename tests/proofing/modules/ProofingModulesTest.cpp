/*
 * Runs the installation of a downloadable proofing module from end to end against a local HTTPS
 * server. The suite makes its signing keys, served folder, server and Danish source files once,
 * and each installing test has a script build a signed module variant into a subfolder of its own.
 * A scratch data folder then plays the packager's part for as long as its object lives, deciding
 * which signer, server and authority the installer finds. The remaining tests need no server: they
 * check the manifest parser, the module file names and the tables that map languages to spelling
 * keys and modules.
 */
#include "proofing/modules/ProofingModules.h"

#include "foundation/forms/MessageDialogs.h"
#include "platform/Files.h"
#include "platform/Unicode.h"
#include "proofing/spelling/ProofingLanguages.h"
#include "proofing/spelling/SpellcheckManager.h"
#include "tests/proofing/ProofingTestSupport.h"
#include "tests/support/FakeHome.h"
#include "tests/support/HttpsTestServer.h"
#include "tests/support/ScriptedBoxes.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace qlx {
namespace {

// 0x0406 is 1030 in decimal, the form in which the same language appears in the checker's settings
// and in the arguments of the module script.
constexpr int32_t kDanish = 0x0406;

// The installation's read-only data folder as a packager fills it, found through the desktop's
// data folders: the signer's public key, the module server and its certificate authority.
class TPackagedTrust {
 public:
  // An empty key or authority path leaves that folder present but empty, which is how a test plays
  // an installation where the packager left that piece out.
  TPackagedTrust(const std::string& publicKey, const std::string& server, const std::string& authority)
      : Root(test::MakeScratchFolder()) {
    const char* saved = std::getenv("XDG_DATA_DIRS");
    // The value is copied because the pointer from getenv may no longer hold once setenv changes
    // the variable. An empty optional records that the variable was unset, which is different from
    // set but empty.
    Saved = saved ? std::optional<std::string>(saved) : std::nullopt;
    std::filesystem::create_directories(Root + "/quillora/proofing-keys");
    std::filesystem::create_directories(Root + "/quillora/proofing-authorities");
    if (!publicKey.empty()) std::filesystem::copy_file(publicKey, Root + "/quillora/proofing-keys/signer.pem");
    if (!authority.empty()) std::filesystem::copy_file(authority, Root + "/quillora/proofing-authorities/test.pem");
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before anything can look for it.
    std::ofstream(Root + "/quillora/proofing-modules.conf") << server << "\n";
    ::setenv("XDG_DATA_DIRS", Root.c_str(), 1);
  }
  // Puts the variable back as it was found, so objects used one after another each save the
  // original value. Two alive at once would have to end in reverse order of their making.
  ~TPackagedTrust() {
    if (Saved) ::setenv("XDG_DATA_DIRS", Saved->c_str(), 1);
    else ::unsetenv("XDG_DATA_DIRS");
  }

 private:
  std::string Root;
  std::optional<std::string> Saved;
};

class ProofingModulesTest : public testing::Test {
 protected:
  // Runs once before the first test of the suite. The folders must exist before the tools write
  // into them, and the served folder before the server that is given it.
  static void SetUpTestSuite() {
    Keys = new std::string(test::MakeScratchFolder());
    test::RunOpenSsl("genpkey -algorithm ed25519 -out " + *Keys + "/signer.key 2>&1");
    test::RunOpenSsl("pkey -in " + *Keys + "/signer.key -pubout -out " + *Keys + "/signer.pem 2>&1");
    // Only the private half of the stranger's key is made. A module signed with it carries a real
    // signature, but no test installs a public key that matches it.
    test::RunOpenSsl("genpkey -algorithm ed25519 -out " + *Keys + "/stranger.key 2>&1");
    Served = new std::string(test::MakeScratchFolder());
    Server = new test::THttpsTestServer(*Served);
    // A Danish checker: its settings and one small lexicon.
    Source = new std::string(test::MakeScratchFolder());
    // The word list must hold "kat" and must not hold "kta", since the installation test checks
    // one as correct and the other as misspelt.
    test::ConvertWordList(*Source, "dansk", {"hus", "bil", "og", "kat"}, kDanish, 1252);
    // The settings name the lexicon by its bare file name, so the two files have to arrive in the
    // same folder to work together.
    std::ofstream(*Source + "/Dansk.qsc") << "[General]\nLanguage=1030\n[Fixed Lexicons]\nCount=1\nLexicon1=dansk.zlx\n";
  }
  // The server goes first, before the string naming the folder it was made with.
  static void TearDownTestSuite() {
    delete Server;
    delete Served;
    delete Source;
    delete Keys;
  }
  // Builds the Danish module ("da") into a served folder of its own, with the given fault.
  static void MakeModule(const std::string& variant, const std::string& fault, const std::string& key = "signer.key") {
    // The module is packed from two files, each given as its name in the module, an equals sign
    // and its source path. For the variant "good" the result lies under good/da/ in the served
    // folder.
    std::string command = "/usr/bin/python3 '" + test::TestsFolder() + "/proofing/modules/make-module.py' '" + *Served +
                          "/" + variant + "' '" + *Keys + "/" + key + "' da 1030 " + fault + " Dansk.qsc=" + *Source +
                          "/Dansk.qsc dansk.zlx=" + *Source + "/dansk.zlx";
    std::string log;
    // A fatal assertion leaves only this helper, not the test that called it. The tool's output is
    // added to the message, so a failing script explains itself.
    ASSERT_EQ(test::RunTool(command, &log), 0) << log;
  }
  // The module server's base for a variant: the module of Danish is then variant/da/.
  std::string ServerBase(const std::string& variant) const { return "https://" + Server->Host() + "/files/" + variant + "/"; }
  bool Installed(const char* name) const {
    return platform::FileExists(platform::Utf8ToUtf16(Checkers.Folder() + "/" + name));
  }

  // The download is staged in the private temporary folder: a home of the test's own, since in
  // the user's real one another process's clean-up of leftover temporary entries may delete
  // the staging folder while the module is fetched into it.
  test::TFakeHome Home;
  // Declared after Home, so it is built once the substitute home is in place and destroyed before
  // that home goes.
  test::TShippedCheckers Checkers;
  // These four are shared by all tests of the suite and hold null until SetUpTestSuite has run.
  // Tests keep apart by using different variant names below the one served folder.
  static std::string* Keys;
  static std::string* Served;
  static std::string* Source;
  static test::THttpsTestServer* Server;
};
std::string* ProofingModulesTest::Keys = nullptr;
std::string* ProofingModulesTest::Served = nullptr;
std::string* ProofingModulesTest::Source = nullptr;
test::THttpsTestServer* ProofingModulesTest::Server = nullptr;

TEST_F(ProofingModulesTest, ASignedModuleIsInstalledAndItsCheckerUsed) {
  ASSERT_TRUE(Server->Ok());
  MakeModule("good", "");
  const TPackagedTrust trust(*Keys + "/signer.pem", ServerBase("good"), Server->AuthorityFile());
  TSpellcheckManager& manager = GetSpellcheckManager();
  // Checked before the installation, so that the checker found afterwards can only have come from
  // the module.
  EXPECT_FALSE(manager.HasSpellchecker(kDanish));
  std::string error;
  ASSERT_TRUE(InstallProofingModule(DownloadableLanguageIndex(kDanish), &error)) << error;
  EXPECT_TRUE(Installed("Dansk.qsc"));
  EXPECT_TRUE(Installed("dansk.zlx"));
  // The manager was fetched before the installation, so this also shows that a running program
  // picks up the new checker without a restart.
  TSpellchecker* checker = manager.GetSpellchecker(kDanish, true);
  ASSERT_NE(checker, nullptr);
  EXPECT_EQ(checker->CheckWord("kat", nullptr, false, nullptr, kDanish), SpellResult::Correct);
  EXPECT_EQ(checker->CheckWord("kta", nullptr, false, nullptr, kDanish), SpellResult::Misspelt);
}

TEST_F(ProofingModulesTest, AnythingNotAsSignedIsRefusedAndNothingInstalled) {
  ASSERT_TRUE(Server->Ok());
  MakeModule("fine", "");
  MakeModule("tampered", "--tamper");
  MakeModule("stranger", "", "stranger.key");
  // Each case breaks one link of the chain and names a part of the error it must give. The two
  // "fine" rows use an intact module, so their refusal comes from the packager's files alone:
  // first the signing key is missing, then the authority for the server's certificate.
  const struct {
    std::string Variant;
    bool Key, Authority;  // what the packager installed
    std::string Error;
  } cases[] = {
      {"tampered", true, true, "is not the file the manifest names"},
      {"stranger", true, true, "not signed by a trusted key"},
      {"fine", false, true, "no trusted signing key"},
      {"fine", true, false, "cannot be fetched"},  // the server's certificate is not trusted
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Variant + ": " + c.Error);
    // Made anew in each round and destroyed at its end, so no key or authority from one case is
    // left for the next.
    const TPackagedTrust trust(c.Key ? *Keys + "/signer.pem" : "", ServerBase(c.Variant),
                               c.Authority ? Server->AuthorityFile() : "");
    std::string error;
    EXPECT_FALSE(InstallProofingModule(DownloadableLanguageIndex(kDanish), &error));
    EXPECT_NE(error.find(c.Error), std::string::npos) << error;
    // The cases share one checker folder, so a file let through by an earlier case would show up
    // here as well.
    EXPECT_FALSE(Installed("Dansk.qsc"));
  }
}

TEST_F(ProofingModulesTest, AModuleIsOfferedOnlyWhereOneCanBeInstalled) {
  ASSERT_TRUE(Server->Ok());
  MakeModule("offered", "");
  test::TScriptedBoxes boxes;
  TMissingLanguages& missing = MissingLanguages();
  // This has to be a copy: missing refers to the program's shared list, which is overwritten twice
  // below and put back at the end.
  const TMissingLanguages saved = missing;
  // Without a signer's key nothing can be installed, so nothing is asked.
  missing = {{SpellingLanguageKey(kDanish)}, 0};
  {
    // The inner block ends this installation without a key before the second one is set up, so the
    // environment is restored in between.
    const TPackagedTrust trust("", ServerBase("offered"), Server->AuthorityFile());
    EXPECT_FALSE(OfferProofingModuleDownload());
    EXPECT_TRUE(boxes.Boxes->Shown.empty());
    // The language counts as offered although no box was shown. That is why the list is filled
    // again before the second half, which would otherwise have nothing left to offer.
    EXPECT_TRUE(missing.AllOffered()) << "each language is passed once per run";
  }
  // With one the user is asked, and Yes installs the module.
  missing = {{SpellingLanguageKey(kDanish)}, 0};
  const TPackagedTrust trust(*Keys + "/signer.pem", ServerBase("offered"), Server->AuthorityFile());
  // The scripted boxes answer in place of a user, so the offer runs through to the installation
  // without a real dialog.
  boxes.Boxes->Script = {ModalResult::Yes};
  EXPECT_TRUE(OfferProofingModuleDownload());
  // Fatal, because front() on an empty list is undefined.
  ASSERT_FALSE(boxes.Boxes->Shown.empty());
  EXPECT_NE(boxes.Boxes->Shown.front().Text.find("Would you like to download and install it now?"), std::string::npos);
  EXPECT_TRUE(Installed("Dansk.qsc"));
  missing = saved;
}

TEST_F(ProofingModulesTest, TheStrictExtractorRefusesWholeArchives) {
  // The last, empty fault is the control: a sound archive built the same way must unpack, which
  // shows that the others are refused for their fault and not for their general form.
  for (const std::string fault : {"symlink", "dotdot", "absolute", "device", "kind", "twice", "folder", ""}) {
    SCOPED_TRACE(fault);
    const std::string variant = "extract-" + fault;
    MakeModule(variant, fault.empty() ? "" : "--bad " + fault);
    // A new folder for each fault, so the count below covers one archive only. The extractor gets
    // it with a closing slash.
    const std::string staging = test::MakeScratchFolder() + "/";
    std::string error;
    const bool ok =
        ExtractModuleArchive(platform::Utf8ToUtf16(*Served + "/" + variant + "/da/da.zip"), platform::Utf8ToUtf16(staging), &error);
    EXPECT_EQ(ok, fault.empty()) << error;
    // Counts the entries directly inside the folder. The sound archive gives 2, Dansk.qsc and
    // dansk.zlx.
    const auto files = std::distance(std::filesystem::directory_iterator(staging), std::filesystem::directory_iterator());
    EXPECT_EQ(files, fault.empty() ? 2 : 0) << "a refused archive leaves nothing unpacked";
  }
}

TEST(ProofingModuleManifestTest, OnlyTheStrictFormIsRead) {
  // 64 characters is the accepted length: the case using substr(1) has 63 and is refused.
  const std::string digest(64, 'a');
  // The first text is the accepted form, and each one after it departs from that in a single line:
  // another version, a path or a foreign ending in the archive name, a short digest, a negative
  // size, an extra field, an unknown command in place of the archive, or no language.
  const struct {
    std::string Text;
    bool Ok;
  } cases[] = {
      {"Quillora proofing module 1\nlanguage 1030\nmodule da\narchive da.zip 10 " + digest + "\n", true},
      {"Quillora proofing module 2\nlanguage 1030\nmodule da\narchive da.zip 10 " + digest + "\n", false},
      {"Quillora proofing module 1\nlanguage 1030\nmodule da\narchive ../da.zip 10 " + digest + "\n", false},
      {"Quillora proofing module 1\nlanguage 1030\nmodule da\narchive da.exe 10 " + digest + "\n", false},
      {"Quillora proofing module 1\nlanguage 1030\nmodule da\narchive da.zip 10 " + digest.substr(1) + "\n", false},
      {"Quillora proofing module 1\nlanguage 1030\nmodule da\narchive da.zip -5 " + digest + "\n", false},
      {"Quillora proofing module 1\nlanguage 1030\nmodule da\narchive da.zip 10 " + digest + " extra\n", false},
      {"Quillora proofing module 1\nlanguage 1030\nmodule da\nrun setup.sh\n", false},
      {"Quillora proofing module 1\nmodule da\narchive da.zip 10 " + digest + "\n", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Text);
    EXPECT_EQ(ParseModuleManifest(c.Text).has_value(), c.Ok);
  }
  // A name is judged by its ending and its shape together: "lib.so" and "run.sh" fall by their
  // ending, "a/b.dic" has a separator, and ".hidden.dic" and "..dic" start with a dot.
  for (const auto& [name, ok] : std::vector<std::pair<std::string, bool>>{
           {"dansk.zlx", true}, {"Dansk.qsc", true}, {"da.aff", true}, {"LICENSE.txt", true}, {"lib.so", false},
           {".hidden.dic", false}, {"a/b.dic", false}, {"..dic", false}, {"run.sh", false}}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(IsModuleFileName(name), ok);
  }
}

TEST(ProofingLanguagesTest, DialectsShareKeysAndModules) {
  // Key is the language whose spelling a dialect shares, and Row its place in the table of
  // downloadable modules, -1 for none. Keys can differ while the row is shared: the Serbian
  // scripts have keys 0x041A and 0x0C1A, yet both lead to row 20.
  const struct {
    int32_t Language, Key, Row;
  } cases[] = {
      {0x0C09, 0x0809, 4},  // English (Australia) spells as the United Kingdom
      {0x1009, 0x0809, 4},  // English (Canada)
      {0x0809, 0x0809, 4},
      {0x3409, 0x0409, 4},  // English (Philippines) spells as the United States
      {0x0409, 0x0409, 4},
      {0x0414, 0x0414, 15},  // Norwegian (Bokmål) and (Nynorsk) keep their own keys and modules
      {0x0814, 0x0814, 16},
      {0x0816, 0x0816, 18},  // Portuguese keeps its sublanguage
      {0x081A, 0x041A, 20},  // Serbian (Latin) and (Cyrillic)
      {0x0C1A, 0x0C1A, 20},
      {0x080C, 0x040C, 6},   // French (Belgium)
      {0x0411, 0x0411, -1},  // Japanese: no module
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Language);
    EXPECT_EQ(SpellingLanguageKey(c.Language), c.Key);
    // The row is looked up from the key, not from the dialect itself: 0x0C09 first becomes 0x0809
    // and then gives row 4.
    EXPECT_EQ(DownloadableLanguageIndex(SpellingLanguageKey(c.Language)), c.Row);
  }
  // Ties a row number to a module code, so a row inserted higher up in the table would be noticed.
  EXPECT_EQ(ProofingModuleCode(15), "no_bokmal");
  // A missing language is listed once, and only when a module exists for it.
  NoteMissingLanguage(0x0415);
  NoteMissingLanguage(0x0415);
  NoteMissingLanguage(0x0411);
  // The list belongs to the whole process and may already hold entries from other tests, so single
  // keys are counted instead of comparing the complete list.
  const std::vector<int32_t>& keys = MissingLanguages().Keys;
  EXPECT_EQ(std::count(keys.begin(), keys.end(), 0x0415), 1);
  EXPECT_EQ(std::count(keys.begin(), keys.end(), 0x0411), 0);
}

}  // namespace
}  // namespace qlx

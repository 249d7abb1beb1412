/*
 * Drives the link launcher with real files and checks, for each kind of target, what it decides
 * and what it starts. The first test builds a scratch folder, replaces the two services in
 * LinkServices() with recorders, and runs a table of targets through OpenHyperlinkTarget. Real
 * files are needed because a verdict can turn on leading bytes or on where a symbolic link points,
 * not just on the name. The services are shared by the whole process, so they are replaced for
 * each row and cleared at the end. The second test checks the address rules on text alone.
 */
#include "foundation/environment/LinkLaunching.h"

#include "foundation/forms/MessageDialogs.h"
#include "platform/Unicode.h"
#include "tests/support/ScriptedBoxes.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace qlx {
namespace {

namespace fs = std::filesystem;

// The stream is a temporary that closes at the end of its statement, so the bytes are on disk
// before the permissions change. perm_options::add keeps the existing read and write bits; the
// default would replace them with execute alone.
void WriteLinkTarget(const std::string& path, const std::string& bytes, bool executable = false) {
  std::ofstream(path, std::ios::binary) << bytes;
  if (executable) fs::permissions(path, fs::perms::owner_exec, fs::perm_options::add);
}

// A folder of link targets of every kind the launcher must tell apart.
std::string MakeTargets() {
  const std::string folder = test::MakeScratchFolder();
  WriteLinkTarget(folder + "/letter.rtf", "{\\rtf1 x}");
  // Has the same bytes as letter.rtf and differs only in the execute bit, so the two rows together
  // show that this bit does not stop one of our documents from being read.
  WriteLinkTarget(folder + "/run-me.rtf", "{\\rtf1 x}", true);
  WriteLinkTarget(folder + "/photo.png", "\x89PNG");
  WriteLinkTarget(folder + "/report.pdf", "%PDF-1.4");
  WriteLinkTarget(folder + "/sheet.ods", "PK");
  WriteLinkTarget(folder + "/install.sh", "echo hi");
  // The literal is split because a hex escape takes every hex digit that follows: written in one
  // piece, the E of ELF would join \x7f. This file gets no execute bit, so its refusal cannot rest
  // on permissions.
  WriteLinkTarget(folder + "/tool", "\x7f" "ELF....");
  WriteLinkTarget(folder + "/invoice.pdf", "\x7f" "ELF....", true);
  WriteLinkTarget(folder + "/page.html", "#!/bin/sh\necho hi");
  WriteLinkTarget(folder + "/notes.xyz", "plain");
  WriteLinkTarget(folder + "/Editor.DESKTOP", "[Desktop Entry]\nExec=sh\n");
  fs::create_directory(folder + "/Pictures");
  // Both links carry a harmless extension but point to something that is refused, so judging by
  // the link's own name would give the wrong outcome.
  fs::create_symlink(folder + "/install.sh", folder + "/harmless.pdf");
  fs::create_symlink(folder + "/Editor.DESKTOP", folder + "/shortcut.png");
  return folder;
}

struct TLaunch {
  std::string Program, Argument;
};

// One row of the table: what goes in, how the user answers, and the effects expected. Launched and
// OpenedInProgram are checked separately, so a document opened here must not also reach the
// desktop.
struct TLinkCase {
  const char* Name;
  std::string Target;  // "@" stands for the folder of targets
  int Answer;          // the answer to the trust question when it is asked, else 0
  TLinkOutcome Outcome;
  std::string Launched;  // the argument xdg-open got; empty: nothing was launched
  bool OpenedInProgram;
  // The launch is still recorded before it reports failure, so the "browser missing" row expects
  // both an argument and LaunchFailed. The default lets the other rows leave it out.
  bool LaunchFails = false;
};

TEST(LinkLaunching, OnlyWebAddressesDocumentsAndFoldersAreOpened) {
  const std::string folder = MakeTargets();
  // Some rows fix the order of the checks. "@/gone.de" ends like a domain but is an absolute path,
  // so it is Missing and not a web page. "@/page.html" has Yes scripted and is still Refused, so
  // consent cannot override what the file contains.
  const std::vector<TLinkCase> cases = {
      {"web address", "https://example.org/a?b", 0, TLinkOutcome::WebPage, "https://example.org/a?b", false},
      {"www gets a scheme", "www.example.com", 0, TLinkOutcome::WebPage, "http://www.example.com", false},
      {"domain name", "example.de", 0, TLinkOutcome::WebPage, "http://example.de", false},
      {"mail address", "ann@example.com", 0, TLinkOutcome::MailAddress, "MAILTO:ann@example.com", false},
      {"mailto kept", "mailto:bob@example.org", 0, TLinkOutcome::MailAddress, "mailto:bob@example.org", false},
      {"browser missing", "https://example.org", 0, TLinkOutcome::LaunchFailed, "https://example.org", false, true},
      {"our document", "@/letter.rtf", 0, TLinkOutcome::OurDocument, "", true},
      {"relative document", "letter.rtf", 0, TLinkOutcome::OurDocument, "", true},
      {"file URL of our document", "file://@/letter.rtf", 0, TLinkOutcome::OurDocument, "", true},
      {"our document with execute bit is read, not run", "@/run-me.rtf", 0, TLinkOutcome::OurDocument, "", true},
      {"folder", "@/Pictures", 0, TLinkOutcome::DesktopFile, "@/Pictures", false},
      {"picture", "@/photo.png", 0, TLinkOutcome::DesktopFile, "@/photo.png", false},
      {"pdf", "@/report.pdf", 0, TLinkOutcome::DesktopFile, "@/report.pdf", false},
      {"other document, user agrees", "@/sheet.ods", ModalResult::Yes, TLinkOutcome::DesktopFile, "@/sheet.ods", false},
      {"other document, user declines", "@/sheet.ods", ModalResult::No, TLinkOutcome::Declined, "", false},
      {"script", "@/install.sh", 0, TLinkOutcome::Refused, "", false},
      {"executable without extension", "@/tool", 0, TLinkOutcome::Refused, "", false},
      {"executable named as pdf", "@/invoice.pdf", 0, TLinkOutcome::Refused, "", false},
      {"script named as web page", "@/page.html", ModalResult::Yes, TLinkOutcome::Refused, "", false},
      {"desktop entry in capitals", "@/Editor.DESKTOP", 0, TLinkOutcome::Refused, "", false},
      {"link named pdf to a script", "@/harmless.pdf", 0, TLinkOutcome::Refused, "", false},
      {"link named png to a desktop entry", "@/shortcut.png", 0, TLinkOutcome::Refused, "", false},
      {"unknown kind of file", "@/notes.xyz", 0, TLinkOutcome::Refused, "", false},
      {"absolute path ending in a domain", "@/gone.de", 0, TLinkOutcome::Missing, "", false},
      {"missing file", "@/gone.pdf", 0, TLinkOutcome::Missing, "", false},
      {"blank", "   ", 0, TLinkOutcome::Nothing, "", false},
  };
  auto expand = [&](std::string text) {
    for (size_t at; (at = text.find('@')) != std::string::npos && text.find("example") == std::string::npos;)
      text.replace(at, 1, folder);
    return text;
  };
  for (const TLinkCase& test : cases) {
    SCOPED_TRACE(test.Name);
    // Created anew for each row, so neither scripted answers nor recorded boxes carry over to the
    // next one.
    test::TScriptedBoxes boxes;
    if (test.Answer) boxes.Boxes->Script.push_back(test.Answer);
    std::vector<TLaunch> launches;
    bool opened = false;
    // The recorders capture locals of this iteration by reference, so each row has to install its
    // own pair before it calls the launcher.
    LinkServices().Launch = [&](const String& program, const std::vector<String>& arguments) {
      // Exactly one argument is expected. Any other number is recorded as "?", which then fails
      // the comparison with the expected argument.
      launches.push_back({platform::Utf16ToUtf8(program), arguments.size() == 1 ? platform::Utf16ToUtf8(arguments[0]) : "?"});
      return !test.LaunchFails;
    };
    // The assignment is also the return value: the call is noted and the document reported as
    // opened.
    LinkServices().OpenDocument = [&](const String&) { return opened = true; };
    // The folder is passed as the base too, which is what lets the bare "letter.rtf" be found.
    const TLinkOutcome outcome =
        OpenHyperlinkTarget(platform::Utf8ToUtf16(expand(test.Target)), platform::Utf8ToUtf16(folder));
    EXPECT_EQ(static_cast<int>(outcome), static_cast<int>(test.Outcome));
    EXPECT_EQ(opened, test.OpenedInProgram);
    // An empty expectation also covers our own documents, which must open without any launch.
    if (test.Launched.empty()) {
      EXPECT_TRUE(launches.empty());
    } else {
      // Has to hold before launches[0] is read; a second launch for one link would fail here as
      // well.
      ASSERT_EQ(launches.size(), 1u);
      EXPECT_EQ(launches[0].Program, "xdg-open");
      EXPECT_EQ(launches[0].Argument, expand(test.Launched));
    }
    // Every refusal and failure is told to the user.
    const bool told = outcome == TLinkOutcome::Refused || outcome == TLinkOutcome::Missing ||
                      outcome == TLinkOutcome::LaunchFailed;
    // Declined is not in the list, since there the user made the choice and needs no further
    // message.
    if (told) {
      EXPECT_FALSE(boxes.Boxes->Shown.empty());
    }
  }
  // The recorders refer to locals that are gone by now, so they must not stay installed for later
  // tests.
  LinkServices() = {};
}

// Only the text is judged here: "report.de" counts as an address because of its ending, while
// "report.txt" does not. Digits after the dot ("x.123", "version 1.5") are not taken for a domain,
// and a scheme in capitals is still recognised.
TEST(LinkLaunching, RecognisesAddresses) {
  struct TCase {
    const char16_t* Text;
    bool LooksLikeUrl;
  };
  const TCase cases[] = {
      {u"www.example.com", true}, {u"ann@example.xy", true}, {u"report.txt", false}, {u"report.de", true},
      {u"version 1.5", false},    {u"x.123", false},         {u"http://h.io", true}, {u"", false},
      {u"FTP://files.example.net", true},
  };
  for (const TCase& test : cases) {
    SCOPED_TRACE(platform::Utf16ToUtf8(test.Text));
    EXPECT_EQ(LooksLikeURL(test.Text), test.LooksLikeUrl);
  }
  // A scheme is added only where none is present; an https address must not be changed to http.
  EXPECT_EQ(EnsureURLScheme(u"example.org"), u"http://example.org");
  EXPECT_EQ(EnsureURLScheme(u"https://example.org"), u"https://example.org");
}

}  // namespace
}  // namespace qlx

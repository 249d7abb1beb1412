/*
 * Tests both ends of handing files to a copy of the program that is already running. On the asking
 * side, HandOverToRunningInstance works through a fake directory whose peers write every request
 * into a log, so the order of the conversation can be compared exactly. On the receiving side,
 * AnswerInstanceRequest gets a state and a set of actions directly, without any connection between
 * processes. The command line is shared by the whole process, so tests that set it clear it again.
 */
#include "foundation/environment/RunningInstance.h"

#include "platform/Unicode.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace qlx {
namespace {

// A running copy that answers from a fixed table and logs what it was asked.
struct TFakeCopy {
  // When false, Connect returns null, as for a copy that is listed but cannot be reached.
  bool Reachable = true;
  uint8_t MayHandOver = 1;
  uint8_t Minimized = 0;
  // Kept here and not in the peer, because the caller owns the peer and may destroy it before the
  // log is read.
  std::vector<std::string> Log;
};

class TFakePeer final : public IInstancePeer {
 public:
  explicit TFakePeer(TFakeCopy& copy) : Copy(copy) {}
  // Logs the command number, followed by the path if there is one, as in "2 /d/a.rtf". Opening and
  // printing are answered with 1; a command without a setting of its own gets 0.
  std::optional<uint8_t> Ask(uint8_t command, const String& path) override {
    Copy.Log.push_back(std::to_string(command) + (path.empty() ? "" : " " + platform::Utf16ToUtf8(path)));
    if (command == InstanceCmd::MayHandOver) return Copy.MayHandOver;
    if (command == InstanceCmd::IsMinimized) return Copy.Minimized;
    return command == InstanceCmd::OpenFile || command == InstanceCmd::PrintFile ? 1 : 0;
  }

 private:
  TFakeCopy& Copy;
};

// Holds plain pointers, so the copies must outlive the directory. Each Connect makes a new peer,
// but all peers of one copy write to the same log.
class TFakeDirectory final : public IInstanceDirectory {
 public:
  explicit TFakeDirectory(std::vector<TFakeCopy*> copies) : Copies(std::move(copies)) {}
  size_t Count() override { return Copies.size(); }
  std::unique_ptr<IInstancePeer> Connect(size_t index) override {
    if (!Copies[index]->Reachable) return nullptr;
    return std::make_unique<TFakePeer>(*Copies[index]);
  }

 private:
  std::vector<TFakeCopy*> Copies;
};

using TLog = std::vector<std::string>;

// The logs give whole conversations. "1" asks whether files may be handed over, "2" opens a file
// and "3" prints one; an empty log means that copy was never asked.
struct THandOverCase {
  const char* Name;
  std::vector<String> Arguments;
  uint8_t FirstMayHandOver;
  uint8_t SecondMinimized;
  bool HandedOver;
  TLog FirstLog;
  TLog SecondLog;
};

TEST(RunningInstance, HandOverAsksTheFirstAcceptingCopyAndSendsEachFileInOrder) {
  // A refusal ends the talk with that copy after the single "1", and the next one is tried. The
  // closing "5" appears only when printing to a minimised copy; after opening, the window stays
  // restored. The rows that stay here have empty logs, so that decision is made before anyone is
  // asked.
  const std::vector<THandOverCase> cases = {
      {"no files: nobody is asked", {}, 1, 0, false, {}, {}},
      {"open: the first copy takes both files", {u"/d/a.rtf", u"/d/b.rtf"}, 1, 0, true,
       {"1", "4", "0", "2 /d/a.rtf", "2 /d/b.rtf"}, {}},
      {"a busy copy is passed over for the next", {u"/d/a.rtf"}, 0, 0, true,
       {"1"}, {"1", "4", "0", "2 /d/a.rtf"}},
      {"print to a minimised copy minimises it again", {u"-p", u"/d/a.rtf"}, 0, 1, true,
       {"1"}, {"1", "4", "0", "3 /d/a.rtf", "5"}},
      {"open in a minimised copy leaves it restored", {u"/d/a.rtf"}, 0, 1, true,
       {"1"}, {"1", "4", "0", "2 /d/a.rtf"}},
      {"a document project is never handed over", {u"/d/a.rtf", u"/d/set.QDPR"}, 1, 0, false, {}, {}},
      {"print to a named printer stays here", {u"-pt", u"/d/a.rtf", u"printer"}, 1, 0, false, {}, {}},
      {"print without the dialog stays here", {u"-p", u"-npd", u"/d/a.rtf"}, 1, 0, false, {}, {}},
  };
  for (const THandOverCase& test : cases) {
    SCOPED_TRACE(test.Name);
    // The unreachable copy comes first in every row, so each handover also shows that a failed
    // connection is skipped. The second copy always accepts.
    TFakeCopy gone{.Reachable = false}, first{.MayHandOver = test.FirstMayHandOver},
        second{.Minimized = test.SecondMinimized};
    TFakeDirectory directory({&gone, &first, &second});
    SetCommandLineArguments(test.Arguments);
    EXPECT_EQ(HandOverToRunningInstance(ParseCommandLine(), directory), test.HandedOver);
    EXPECT_EQ(first.Log, test.FirstLog);
    EXPECT_EQ(second.Log, test.SecondLog);
  }
  // Later tests would otherwise parse the arguments of the last row.
  SetCommandLineArguments({});
}

TEST(RunningInstance, NoAcceptingCopyMeansThisCopyStartsItself) {
  TFakeCopy busy{.MayHandOver = 0};
  TFakeDirectory directory({&busy});
  SetCommandLineArguments({u"/d/a.rtf"});
  EXPECT_FALSE(HandOverToRunningInstance(ParseCommandLine(), directory));
  // The copy is asked once and gets no file after refusing.
  EXPECT_EQ(busy.Log, TLog{"1"});
  SetCommandLineArguments({});
}

struct TReceiverCase {
  const char* Name;
  uint8_t Command;
  TInstanceReceiverState State;
  uint8_t Answer;
};

// Each state differs from idle in what its row is about, so a changed answer points to one
// condition. The limit is 100 open documents: 99 still accepts, 100 refuses.
TEST(RunningInstance, ReceiverAnswersFromItsState) {
  const TInstanceReceiverState idle{};
  TInstanceReceiverState modal = idle, full = idle, almostFull = idle, dragging = idle, printing = idle,
                         minimized = idle, withoutSettings = idle;
  modal.MainWindowEnabled = false;
  full.OpenDocuments = 100;
  almostFull.OpenDocuments = 99;
  dragging.OpenDocuments = 1;
  dragging.ActiveDocInMouseAction = true;
  // The two flags set after this one would each give the answer 1 by themselves, so the zeros
  // expected from this state show that refusing comes before them.
  printing.Refusing = true;
  printing.Minimized = true;
  printing.StartedWithoutSettings = true;
  minimized.Minimized = true;
  withoutSettings.StartedWithoutSettings = true;
  const std::vector<TReceiverCase> cases = {
      {"idle copy takes files", InstanceCmd::MayHandOver, idle, 1},
      {"modal box open", InstanceCmd::MayHandOver, modal, 0},
      {"100 documents open", InstanceCmd::MayHandOver, full, 0},
      {"99 documents open", InstanceCmd::MayHandOver, almostFull, 1},
      {"active document in a mouse action", InstanceCmd::MayHandOver, dragging, 0},
      {"a printing copy refuses the question", InstanceCmd::MayHandOver, printing, 0},
      {"a printing copy refuses minimised", InstanceCmd::IsMinimized, printing, 0},
      {"a printing copy refuses settings", InstanceCmd::StartedWithoutSettings, printing, 0},
      {"minimised", InstanceCmd::IsMinimized, minimized, 1},
      {"not minimised", InstanceCmd::IsMinimized, idle, 0},
      {"started without settings", InstanceCmd::StartedWithoutSettings, withoutSettings, 1},
      {"one switch is not enough", InstanceCmd::StartedWithoutSettings, idle, 0},
      {"unknown command", 7, withoutSettings, 0},
      {"highest command", 255, minimized, 0},
  };
  for (const TReceiverCase& test : cases) {
    SCOPED_TRACE(test.Name);
    // No path and no actions are passed: these answers must come from the state alone. Command
    // numbers that are not known, up to the highest a byte can hold, are answered with 0.
    EXPECT_EQ(AnswerInstanceRequest(test.Command, {}, test.State, {}), test.Answer);
  }
}

// The log records the order of the actions: a document is opened first, then the window is brought
// to the front, and only a successful open leads to printing. Paths that are not accepted must
// leave the log empty, so nothing is opened and the window does not move.
TEST(RunningInstance, ReceiverOpensOnlyRegularFilesAndPrintsOnlyWhatOpened) {
  const std::string folder = test::MakeScratchFolder();
  const std::string document = folder + "/letter.rtf";
  std::ofstream(document) << "{\\rtf1 x}";
  struct TFileCase {
    const char* Name;
    uint8_t Command;
    String Path;
    bool OpenSucceeds;
    uint8_t Answer;
    std::string Log;
  };
  const String path = platform::Utf8ToUtf16(document);
  // /dev/zero exists and can be read without end, so checking for existence is not enough. The
  // relative name is refused because only full paths are accepted from another copy.
  const std::vector<TFileCase> cases = {
      {"open", InstanceCmd::OpenFile, path, true, 1, "open front "},
      {"print opens, prints and closes", InstanceCmd::PrintFile, path, true, 1, "open front print "},
      {"print of a file that fails to open prints nothing", InstanceCmd::PrintFile, path, false, 0, "open front "},
      {"folder", InstanceCmd::OpenFile, platform::Utf8ToUtf16(folder), true, 0, ""},
      {"device", InstanceCmd::OpenFile, u"/dev/zero", true, 0, ""},
      {"missing file", InstanceCmd::OpenFile, path + u".gone", true, 0, ""},
      {"relative name", InstanceCmd::OpenFile, u"letter.rtf", true, 0, ""},
  };
  for (const TFileCase& test : cases) {
    SCOPED_TRACE(test.Name);
    // Declared before the actions, which append to it by reference, and new for each row.
    std::string log;
    TInstanceReceiverActions actions;
    actions.Restore = [&] { log += "front "; };
    actions.OpenDocument = [&](const String&) {
      log += "open ";
      return test.OpenSucceeds;
    };
    actions.PrintAndCloseActive = [&] { log += "print "; };
    EXPECT_EQ(AnswerInstanceRequest(test.Command, test.Path, {}, actions), test.Answer);
    EXPECT_EQ(log, test.Log);
  }
}

}  // namespace
}  // namespace qlx

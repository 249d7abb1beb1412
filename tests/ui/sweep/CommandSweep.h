// The command sweep's shared parts: the small fixtures and the selection states the sweep
// walks, the commands it leaves out (each with its reason), the saved bytes and model dump it
// compares, and a watch that names the command and state when a run crashes or hangs. The
// sweep itself (CommandSweepTest) and the check of the window's pixels use them alike.
#pragma once

#include "engine/model/document/DocPos.h"
#include "tests/support/ModelDump.h"

#include <cstdint>
#include <string>
#include <vector>

namespace qlx {
class TDoc;
}

namespace qlx::test {

// Where the selection stands before each command.
enum class TSweepStateKind : uint8_t { CaretAtStart, CaretMidParagraph, Word, WholeParagraph, TableCell, Note };

struct TSweepState {
  TSweepStateKind Kind;
  // The paragraph of the main story (for a note: of the footnote story, counted from its
  // start) and the caret's offset in it; a word state finds `Word` in the paragraph's text.
  int32_t Par = 0;
  int32_t Offset = 0;
  const char* Word = nullptr;
};

struct TSweepFixture {
  const char* Name;
  const char* File;  // below tests/
  std::vector<TSweepState> States;
};

const std::vector<TSweepFixture>& SweepFixtures();
std::string SweepStateName(TSweepStateKind kind);

// Puts the selection (or the caret) where the state says, as the user would leave it: a
// caret has no selection, a selection has its caret at its end.
void ApplySweepState(TDoc& doc, const TSweepState& state);

// The named commands the sweep walks, in identifier order.
std::vector<int32_t> SweepCommands();
// Why the sweep leaves a command out (it opens or closes documents, prints, quits, acts on
// the program instead of the document, or is the sweep's own instrument); null when it runs.
const char* SweepSkipReason(int32_t id);

// Why a command's change is no undo step by design; null for the commands that must record one.
const char* SweepNoUndoReason(int32_t id);

// The view's settings a saved file keeps (zoom, zoom kind, view kind, and the page count,
// which the draft views do not count), and the file without them: commands that change the
// view change these without an undo step, as they should.
std::string ViewSettingsOf(const std::string& rtf);
std::string WithoutViewSettings(const std::string& rtf);

// Names the run in progress: a crash or a run that takes longer than the limit prints the
// name and ends the process with a failure.
class TSweepWatch {
 public:
  explicit TSweepWatch(unsigned limitSeconds);
  ~TSweepWatch();
  TSweepWatch(const TSweepWatch&) = delete;
  TSweepWatch& operator=(const TSweepWatch&) = delete;
  void Begin(const std::string& run);
  void End();
};

}  // namespace qlx::test

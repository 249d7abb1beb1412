/*
 * Supplies the data and helpers for running the program's commands one after another on fixture
 * documents. Static tables give the identifier ranges, the commands left out and the commands
 * whose change leaves no undo step, and small lookups answer from them by identifier. Fixtures
 * pair a document with selection states, which are applied to the loaded document before a command
 * acts on it. Saved RTF can be split into its view settings and the rest, so that the two can be
 * compared apart. A watch names the current run on standard error if the process hangs or crashes;
 * its name and time limit are file-level variables because signal handlers receive no context, so
 * one watch serves at a time.
 */
#include "tests/ui/sweep/CommandSweep.h"

#include "engine/model/document/Doc.h"
#include "engine/model/paragraphs/Par.h"
#include "engine/operations/selection/SelectionModel.h"
#include "engine/operations/selection/SelectionQueries.h"
#include "platform/Unicode.h"
#include "ui/commands/CommandHints.h"

#include <algorithm>
#include <cctype>
#include <csignal>
#include <cstring>
#include <dlfcn.h>
#include <unistd.h>

#if defined(__has_include)
#if __has_include(<sanitizer/common_interface_defs.h>) && defined(__SANITIZE_ADDRESS__)
#include <sanitizer/common_interface_defs.h>
// Set when the build has the address sanitizer and its header is present; the code below tests
// this one name, so other builds compile without the sanitizer calls.
#define QLX_SWEEP_SANITIZER_CALLBACK 1
#endif
#endif

namespace qlx::test {

namespace {

using K = TSweepStateKind;

// The identifier ranges of the executors that act on documents or the program.
constexpr std::pair<int32_t, int32_t> kSweptRanges[] = {{100, 17999}, {90000, 92999}, {100000, 102999}};

// Both ends belong to the range, so a single command is written with First equal to Last.
struct TSkippedRange {
  int32_t First, Last;
  const char* Why;
};

// Commands left out, each with why. A command that merely shows something (a view or a
// window) still runs: the sweep sees whether it changed the document.
// Commands whose change is by design no undo step, each with why: the sweep takes their
// change as it is and starts the next command from the fixture again.
constexpr TSkippedRange kSweepNoUndoByDesign[] = {
    {280, 280, "printing records when the document was printed in its information, which is no edit"},
    {5810, 5813, "collapsing and expanding headings is a view of the outline kept in the file, not an edit"},
    {6550, 6551, "collapsing and expanding headings is a view of the outline kept in the file, not an edit"},
    {6590, 6591, "collapsing and expanding headings is a view of the outline kept in the file, not an edit"},
};

// The ranges do not overlap, so their order here does not affect the answer. The last one covers
// the whole third swept range: those commands are still listed by SweepCommands, but each has a
// reason to be skipped.
constexpr TSkippedRange kSweepSkips[] = {
    {100, 105, "makes a new document: the swept one is not touched"},
    {120, 125, "opens another document, the backups or the templates folder"},
    {140, 170, "closes the document (Close and Delete also deletes its file)"},
    {180, 235, "writes files: the sweep compares the document saved into memory"},
    {300, 325, "hands the document to the mail program"},
    {345, 350, "tidies the program's lists of inserted files"},
    {360, 360, "ends the program"},
    {640, 647, "changes the program's settings, not the document"},
    {1000, 1006, "makes a new document: the swept one is not touched"},
    {1245, 1270, "changes the program's favourites, not the document"},
    {1311, 1316, "document projects open and close documents"},
    {1420, 1429, "acts on the list of open documents (closing, deleting, mailing, combining)"},
    {1500, 1506, "changes the toolbars' appearance, not the document"},
    {6420, 6510, "places and switches the Control Board's panels: the program's view, not the document"},
    {3840, 3840, "Undo: the sweep's own instrument"},
    {3860, 3860, "Redo: the sweep's own instrument"},
    {3880, 3900, "Undo all and Redo all: the sweep's own instruments"},
    {100000, 102999, "opens the help or a web page in another program"},
};

}  // namespace

// Built on the first call and kept until the program ends, so references into it stay valid. A
// state reads kind, paragraph, offset, word: {K::Word, 3, 0, "Two"} selects "Two" in paragraph 3.
// For a note the paragraph counts from the start of the footnotes.
const std::vector<TSweepFixture>& SweepFixtures() {
  static const std::vector<TSweepFixture> fixtures = {
      {"fonts", "data/rtf/sweep/fonts.rtf",
       {{K::CaretAtStart}, {K::CaretMidParagraph, 0, 8}, {K::Word, 0, 0, "words"}, {K::WholeParagraph, 1}}},
      {"notes", "data/rtf/sweep/notes.rtf",
       {{K::CaretAtStart},
        {K::CaretMidParagraph, 1, 5},
        {K::Word, 0, 0, "with"},
        {K::WholeParagraph, 0},
        {K::Note, 0, 3}}},
      {"table", "data/rtf/sweep/table.rtf",
       {{K::CaretAtStart},
        {K::CaretMidParagraph, 13, 5},
        {K::Word, 0, 0, "the"},
        {K::WholeParagraph, 2},
        {K::TableCell, 6, 1}}},
      {"lists", "data/rtf/sweep/lists.rtf",
       {{K::CaretAtStart}, {K::CaretMidParagraph, 2, 2}, {K::Word, 3, 0, "Two"}, {K::WholeParagraph, 1}}},
      {"objects", "data/rtf/sweep/objects.rtf",
       {{K::CaretAtStart}, {K::CaretMidParagraph, 1, 3}, {K::Word, 0, 0, "words"}, {K::WholeParagraph, 1}}},
      // Two tables of one shape with an empty paragraph between them: on that paragraph, in
      // the lower table, and with the paragraph selected.
      {"twotables", "data/rtf/sweep/twotables.rtf",
       {{K::CaretMidParagraph, 4, 0}, {K::TableCell, 5, 1}, {K::WholeParagraph, 4}}},
      // A column merged over three rows, a picture in the middle row's next cell.
      {"cellpicture", "data/rtf/sweep/cellpicture.rtf",
       {{K::TableCell, 6, 0}, {K::Word, 6, 0, "Picture"}, {K::WholeParagraph, 1}}},
      // Custom heading styles named by their level ("Chapter 1" to "Chapter 3").
      {"headings", "data/rtf/sweep/headings.rtf",
       {{K::CaretMidParagraph, 2, 3}, {K::WholeParagraph, 0}, {K::Word, 4, 0, "part"}}},
  };
  return fixtures;
}

std::string SweepStateName(TSweepStateKind kind) {
  switch (kind) {
    case K::CaretAtStart: return "caret at the start";
    case K::CaretMidParagraph: return "caret mid-paragraph";
    case K::Word: return "a word";
    case K::WholeParagraph: return "a whole paragraph";
    case K::TableCell: return "caret in a table cell";
    case K::Note: return "caret in a note";
  }
  // Reached only by a value outside the enumeration's cases. With no default label, a compiler can
  // warn when a new kind lacks a name.
  return "?";
}

void ApplySweepState(TDoc& doc, const TSweepState& state) {
  int32_t par = state.Par;
  // Note paragraphs are relative to the footnote story: if that starts at paragraph 20, state
  // paragraph 0 means document paragraph 20.
  if (state.Kind == K::Note) par += doc.GetStoryStart(TStory::Footnotes);
  switch (state.Kind) {
    case K::CaretAtStart:
    case K::CaretMidParagraph:
    case K::TableCell:
    case K::Note:
      // The end is passed as offset, then paragraph, the reverse of the start. Equal ends make an
      // empty selection, that is, a caret.
      SetSelection(doc, par, state.Offset, 0, state.Offset, par);
      doc.Caret = TDocPos{par, state.Offset};
      break;
    case K::Word: {
      const std::u16string text = doc.Paragraph(par).PlainText();
      const std::u16string word = platform::Utf8ToUtf16(state.Word);
      // The first occurrence counts; a word the paragraph lacks is taken as starting at offset 0.
      // Both strings are UTF-16, so the position and the length are in the same units.
      const size_t at = text.find(word);
      const int32_t from = at == std::u16string::npos ? 0 : static_cast<int32_t>(at);
      SetSelection(doc, par, from, 0, from + static_cast<int32_t>(word.size()), par);
      break;
    }
    case K::WholeParagraph: {
      const TDocRange range = GetParagraphRange(doc, par);
      SetSelection(doc, range.Start.Par, range.Start.Offset, 0, range.End.Offset, range.End.Par);
      break;
    }
  }
}

// Gives the identifiers in ascending order, since the ranges ascend. Numbers without a command
// name are dropped, which lets the ranges be generous; commands with a skip reason stay in the
// list, so the caller has to ask SweepSkipReason.
std::vector<int32_t> SweepCommands() {
  std::vector<int32_t> ids;
  for (const auto& [first, last] : kSweptRanges)
    for (int32_t id = first; id <= last; ++id)
      if (!GetCommandName(id).empty()) ids.push_back(id);
  return ids;
}

// Null means that the command is to run: 643 falls in 640 to 647 and gets the settings reason,
// while 648 gets null.
const char* SweepSkipReason(int32_t id) {
  for (const TSkippedRange& skip : kSweepSkips)
    if (id >= skip.First && id <= skip.Last) return skip.Why;
  return nullptr;
}

// Null means that no exemption applies: 5811 has a reason, 5814 has none.
const char* SweepNoUndoReason(int32_t id) {
  for (const TSkippedRange& range : kSweepNoUndoByDesign)
    if (id >= range.First && id <= range.Last) return range.Why;
  return nullptr;
}

namespace {

// Calls f(start, length) for each view-setting control word with its number.
template <class F>
void ForEachViewSettingWord(const std::string& rtf, F&& f) {
  // The text is searched once per word, so calls come grouped by word and not in the order of the
  // text.
  for (const char* word : {"\\viewscale", "\\viewzk", "\\viewkind", "{\\nofpages"}) {
    for (size_t at = rtf.find(word); at != std::string::npos; at = rtf.find(word, at + 1)) {
      size_t end = at + std::strlen(word);
      while (end < rtf.size() && (std::isdigit(static_cast<unsigned char>(rtf[end])) || rtf[end] == '-')) ++end;
      // The page count sits in a group of its own, so its closing brace goes with the opening one
      // to keep the braces balanced: "{\nofpages12}" is reported with length 13.
      if (word[0] == '{' && end < rtf.size() && rtf[end] == '}') ++end;
      f(at, end - at);
    }
  }
}

}  // namespace

// Joins the words in the search order, so "\viewkind4\viewscale100" gives
// "\viewscale100\viewkind4", and texts that differ merely in the order of different words compare
// equal.
std::string ViewSettingsOf(const std::string& rtf) {
  std::string words;
  ForEachViewSettingWord(rtf, [&](size_t at, size_t length) { words += rtf.substr(at, length); });
  return words;
}

std::string WithoutViewSettings(const std::string& rtf) {
  std::vector<std::pair<size_t, size_t>> cuts;
  ForEachViewSettingWord(rtf, [&](size_t at, size_t length) { cuts.emplace_back(at, length); });
  // Sorting through reverse iterators puts the last position first, so each erase leaves the
  // positions still to be cut valid. In "\viewkind4\viewscale100" the cut at 10 goes before the
  // cut at 0; the other way round, the text would have moved by 10 characters.
  std::sort(cuts.rbegin(), cuts.rend());
  std::string out = rtf;
  for (const auto& [at, length] : cuts) out.erase(at, length);
  return out;
}

namespace {

// A fixed buffer, so that a handler can read the name without allocating or touching a string
// object that was being changed.
char gRunName[512];

// Runs inside signal handlers, hence plain write to descriptor 2: buffered streams may hold a lock
// or be half updated when the signal arrives.
void WriteRunName(const char* what) {
  const char* parts[] = {"\ncommand sweep: ", what, " while running ", gRunName, "\n"};
  for (const char* part : parts) {
    const ssize_t ignored = ::write(2, part, std::strlen(part));
    (void)ignored;
  }
}

// Leaves through _exit, because destructors and exit handlers could block again in a process that
// is already stuck.
void OnSweepHang(int) {
  WriteRunName("hang");
#ifdef QLX_SWEEP_SANITIZER_CALLBACK
  // Where the program waits: the one clue a hang on a busy machine leaves.
  __sanitizer_print_stack_trace();
#endif
  ::_exit(3);
}

void OnSweepCrash(int signal) {
  WriteRunName("crash");
  // The default action must be back before the signal is raised again, or this handler would be
  // entered once more. The process then dies of the original signal, which its parent can see.
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

#ifdef QLX_SWEEP_SANITIZER_CALLBACK
// A sanitizer report can end the process without a signal, so the name is written from the death
// callback too.
void OnSanitizerDeath() { WriteRunName("crash"); }
#endif

}  // namespace

namespace {

// Copied from the watch for Begin to use; 0 sets no alarm, which turns the hang guard off.
unsigned gLimitSeconds = 0;

}  // namespace

// Installs process-wide handlers but starts no timer: the time runs from Begin.
TSweepWatch::TSweepWatch(unsigned limitSeconds) {
  gLimitSeconds = limitSeconds;
  std::signal(SIGALRM, OnSweepHang);
  std::signal(SIGSEGV, OnSweepCrash);
  std::signal(SIGABRT, OnSweepCrash);
#ifdef QLX_SWEEP_SANITIZER_CALLBACK
  __sanitizer_set_death_callback(OnSanitizerDeath);
  // The undefined-behaviour checks have a runtime library of their own, with its own death
  // callback, which the address checker's symbol of the same name hides.
  if (void* ubsan = ::dlopen("libubsan.so.1", RTLD_NOW | RTLD_NOLOAD))
    if (void* set = ::dlsym(ubsan, "__sanitizer_set_death_callback"))
      reinterpret_cast<void (*)(void (*)())>(set)(OnSanitizerDeath);
#endif
}

// The alarm is cancelled before its handler is removed, since SIGALRM's default action would end
// the process. The signals return to their default actions, not to handlers installed earlier.
TSweepWatch::~TSweepWatch() {
  ::alarm(0);
  std::signal(SIGALRM, SIG_DFL);
  std::signal(SIGSEGV, SIG_DFL);
  std::signal(SIGABRT, SIG_DFL);
#ifdef QLX_SWEEP_SANITIZER_CALLBACK
  __sanitizer_set_death_callback(nullptr);
#endif
}

// The name is stored before the alarm starts, so a hang is reported under the right run. A new
// alarm replaces the previous one, giving each run the full limit.
void TSweepWatch::Begin(const std::string& run) {
  std::strncpy(gRunName, run.c_str(), sizeof gRunName - 1);
  // strncpy writes no terminator when it truncates, so a name longer than 511 characters needs
  // this one.
  gRunName[sizeof gRunName - 1] = 0;
  ::alarm(gLimitSeconds);
}

void TSweepWatch::End() {
  ::alarm(0);
  // A crash between runs is then reported with an empty name instead of being blamed on the
  // finished run.
  gRunName[0] = 0;
}

}  // namespace qlx::test

/*
 * Reads and writes the tests' small files, has the lexicon converter turn word lists into
 * lexicons, and rebuilds the spellcheck lists around a fixture. A TShippedCheckers object must
 * exist before a checker is taken from it and handed to Suggest. The lists and the dictionary
 * folders are shared by the whole process, so its constructor replaces them and its destructor
 * clears them for the next test.
 */
#include "tests/proofing/ProofingTestSupport.h"

#include "platform/Files.h"
#include "platform/Unicode.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace qlx::test {

std::vector<std::string> ReadUtf8Lines(const std::string& path, const TSpellingCharset& charset) {
  std::ifstream in(path, std::ios::binary);
  // EXPECT notes the failure and goes on, so a missing file gives an empty list.
  EXPECT_TRUE(in) << "missing " << path;
  std::vector<std::string> lines;
  std::string line;
  while (std::getline(in, line)) {
    // The binary stream keeps the carriage return of a CRLF line and getline drops only "\n"; left
    // in, "word\r" would differ from "word".
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(charset.ToAnsi(platform::Utf8ToUtf16(line)));
  }
  return lines;
}

std::string ConvertWordList(const std::string& folder, const std::string& name, const std::vector<std::string>& words,
                            int language, int codePage, bool tabData) {
  const std::string input = folder + "/" + name + ".txt";
  {
    // The block closes the stream, so that all words are on the disk before the converter opens
    // the file.
    std::ofstream out(input, std::ios::binary);
    for (const std::string& w : words) out << w << "\n";
  }
  const std::string output = folder + "/" + name + ".zlx";
  std::ostringstream command;
  command << QLX_DEBIAN_PYTHON << " '" << QLX_LEXICON_SCRIPT << "' list '" << input << "' '" << output << "' "
          << language << " " << codePage << (tabData ? " --tab-data" : "");
  std::string log;
  EXPECT_EQ(RunTool(command.str(), &log), 0) << log;
  return output;
}

}  // namespace qlx::test

#include "proofing/spelling/SpellcheckManager.h"
#include "proofing/spelling/SystemDictionaries.h"

namespace qlx::test {

TShippedCheckers::TShippedCheckers() : Folder_(MakeScratchFolder()) {
  SetProofingFolder(platform::Utf8ToUtf16(Folder_));
  // The checkers are the program's own whatever dictionaries the machine has installed; the
  // tests of the desktop's dictionaries give folders of their own.
  SetSystemDictionaryFolders({});
  // Lists left by an earlier test go first, and the new ones are made only once both folder
  // settings are in place.
  DoneSpellcheckLists();
  InitSpellcheckLists();
}

TShippedCheckers::~TShippedCheckers() {
  DoneSpellcheckLists();
  ResetSystemDictionaryFolders();
}

TSpellchecker& TShippedCheckers::Checker(int language) {
  TSpellchecker* checker = GetSpellcheckManager().GetSpellchecker(language, true);
  EXPECT_NE(checker, nullptr) << "no checker for language " << language;
  // A reference cannot stand for a missing checker, so the process ends here, after the
  // expectation has named the language.
  if (!checker) std::abort();
  return *checker;
}

std::vector<std::string> Suggest(TSpellchecker& checker, const std::string& word, int* result) {
  TCandidateList list;
  const int verdict = checker.CheckWord(word, nullptr, false, &list, checker.Language);
  // The verdict is optional; callers that want only the suggestions pass no pointer.
  if (result) *result = verdict;
  return list.Words;
}

}  // namespace qlx::test

#include <filesystem>

namespace qlx::test {

void WriteTextFile(const std::string& path, const std::string& bytes) {
  // An output stream makes the file but not the folders above it.
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

std::string ReadTextFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // A file that cannot be opened reads as an empty string, the same as an empty file.
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace qlx::test

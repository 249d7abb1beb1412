// Developer tool: how often the program's English (United States) checker and the system's
// hunspell en_US dictionary give the same verdict, on every word of a word list and on one
// generated misspelling of each (tests/tools/Misspellings.h); and, for a share of the
// misspellings, whether each offers the intended word among its suggestions. With --sample
// it also writes a small sample with hunspell's verdicts, the fixture of the agreement test.
//
//   quillora_spell_agreement [--words /usr/share/dict/american-english] [--lexicons DIR]
//                            [--suggest-every N] [--sample OUT N] [--show]
#include "platform/SpellEngine.h"
#include "platform/Unicode.h"
#include "proofing/spelling/SpellcheckManager.h"
#include "tests/tools/Misspellings.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// Counts the four combinations of two verdicts, where true means the word was accepted. Agreement
// covers shared rejections as well as shared acceptances: with 90 both, 3 only ours, 2 only
// hunspell and 5 neither it is 95%. An empty tally gives 0 instead of dividing by zero.
struct TTally {
  long Both = 0, OnlyOurs = 0, OnlyHunspell = 0, Neither = 0;
  long Total() const { return Both + OnlyOurs + OnlyHunspell + Neither; }
  double Agreement() const { return Total() ? 100.0 * double(Both + Neither) / double(Total()) : 0.0; }
  void Add(bool ours, bool theirs) {
    if (ours && theirs) ++Both;
    else if (ours) ++OnlyOurs;
    else if (theirs) ++OnlyHunspell;
    else ++Neither;
  }
  void Print(const char* name) const {
    std::printf("%-22s %8ld words: agreement %.2f%% (both correct %ld, only ours %ld, only hunspell %ld, both wrong %ld)\n",
                name, Total(), Agreement(), Both, OnlyOurs, OnlyHunspell, Neither);
  }
};

std::string Joined(const std::vector<std::string>& words) {
  std::string out;
  for (const std::string& w : words) out += (out.empty() ? "" : ", ") + w;
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace qlx;
  std::string wordsPath = "/usr/share/dict/american-english";
  std::string lexicons;
  std::string samplePath;
  std::size_t sampleSize = 0;
  // Tries suggestions at every 50th word by default; 0 turns that part off.
  std::size_t suggestEvery = 50;
  bool showDifferences = false;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--words") && i + 1 < argc) wordsPath = argv[++i];
    else if (!std::strcmp(argv[i], "--lexicons") && i + 1 < argc) lexicons = argv[++i];
    else if (!std::strcmp(argv[i], "--show")) showDifferences = true;
    else if (!std::strcmp(argv[i], "--suggest-every") && i + 1 < argc) suggestEvery = std::stoul(argv[++i]);
    else if (!std::strcmp(argv[i], "--sample") && i + 2 < argc) {
      samplePath = argv[++i];
      sampleSize = std::stoul(argv[++i]);
    }
  }
  if (!lexicons.empty()) SetProgramLexiconFolder(platform::Utf8ToUtf16(lexicons));
  const std::string scratch = (std::filesystem::temp_directory_path() / "quillora-agreement").string();
  // An existing folder is accepted, so repeated runs share the same scratch folder.
  std::filesystem::create_directories(scratch);
  SetProofingFolder(platform::Utf8ToUtf16(scratch));
  InitSpellcheckLists();
  TSpellchecker* ours = GetSpellcheckManager().GetSpellchecker(1033, true);
  auto hunspell = platform::TSpellEngine::Create(u"/usr/share/hunspell/en_US.aff", u"/usr/share/hunspell/en_US.dic");
  if (!ours || !hunspell) {
    std::fprintf(stderr, "no checker (ours %p, hunspell %p)\n", static_cast<void*>(ours), static_cast<void*>(hunspell.get()));
    return 1;
  }
  const std::vector<std::string> words = test::ReadWordLines(wordsPath);
  // One generator serves the whole list, so a word's slip depends on the words before it: adding
  // or removing a line changes the misspellings that follow.
  test::TSlipRandom random(20261215);
  TTally listed, slipped;
  long suggestedOurs = 0, suggestedHunspell = 0, suggestTried = 0;
  std::ofstream sample;
  if (!samplePath.empty()) sample.open(samplePath);
  // A step of 0 means no sample. 100000 words and a size of 300 give a step of 333, which picks
  // 301 words, so the size is approximate. Each picked word can add two lines, itself and its
  // slip.
  const std::size_t sampleStep = sampleSize ? std::max<std::size_t>(1, words.size() / sampleSize) : 0;
  auto oursCorrect = [&](const std::string& utf8) {
    return ours->CheckWord(ours->ToAnsi(platform::Utf8ToUtf16(utf8)), nullptr, false, nullptr, 1033) ==
           SpellResult::Correct;
  };
  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::string& word = words[i];
    // Made for every word, whether or not it is sampled or tried for suggestions, so those options
    // don't shift the random sequence.
    const std::string slip = test::MakeSlip(word, random);
    const bool wordOurs = oursCorrect(word), wordTheirs = hunspell->Spell(word);
    listed.Add(wordOurs, wordTheirs);
    if (showDifferences && wordOurs != wordTheirs) std::printf("%s\tours %d\thunspell %d\n", word.c_str(), wordOurs, wordTheirs);
    const bool slipOurs = oursCorrect(slip), slipTheirs = hunspell->Spell(slip);
    // A slip can equal its word, as when the two o's of "book" are swapped or a letter is replaced
    // by itself; such cases are no misspelling and are left out. A slip can also form another real
    // word, so "both correct" in this tally needn't be a mistake.
    if (slip != word) slipped.Add(slipOurs, slipTheirs);
    if (showDifferences && slip != word && slipOurs != slipTheirs) {
      std::printf("%s (%s)\tours %d\thunspell %d\n", slip.c_str(), word.c_str(), slipOurs, slipTheirs);
    }
    if (sampleStep && i % sampleStep == 0) {
      // The verdict written is hunspell's alone, 1 for accepted and 0 for rejected, after a tab.
      sample << word << "\t" << (wordTheirs ? 1 : 0) << "\n";
      if (slip != word) sample << slip << "\t" << (slipTheirs ? 1 : 0) << "\n";
    }
    // Both checkers must reject the slip, so the two suggestion rates are measured on the same
    // misspellings. The zero test comes first because it guards the remainder.
    if (suggestEvery && i % suggestEvery == 0 && slip != word && !slipOurs && !slipTheirs) {
      ++suggestTried;
      TCandidateList list;
      ours->CheckWord(ours->ToAnsi(platform::Utf8ToUtf16(slip)), nullptr, false, &list, 1033);
      // Our candidates are compared in the checker's own encoding, so the intended word is
      // converted the same way; hunspell's suggestions are compared with the UTF-8 word directly.
      const std::string wanted = ours->ToAnsi(platform::Utf8ToUtf16(word));
      if (std::find(list.Words.begin(), list.Words.end(), wanted) != list.Words.end()) ++suggestedOurs;
      else if (showDifferences) std::printf("missed %s -> %s: %s\n", slip.c_str(), word.c_str(), Joined(list.Words).c_str());
      const std::vector<std::string> theirs = hunspell->Suggest(slip);
      if (std::find(theirs.begin(), theirs.end(), word) != theirs.end()) ++suggestedHunspell;
    }
  }
  listed.Print("word list");
  slipped.Print("generated misspellings");
  // Skipped when no misspelling qualified, which would otherwise divide by zero.
  if (suggestTried) {
    std::printf("intended word among the suggestions, %ld misspellings both reject: ours %.1f%%, hunspell %.1f%%\n",
                suggestTried, 100.0 * double(suggestedOurs) / double(suggestTried),
                100.0 * double(suggestedHunspell) / double(suggestTried));
  }
  DoneSpellcheckLists();
  // Disagreements don't affect the exit code; the result is in the printed figures.
  return 0;
}

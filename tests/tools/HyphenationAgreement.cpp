// Developer tool: how often the program's pattern engine, reading a shipped ".hyph" file,
// finds exactly the breaks the system's hyphenation library finds with the Debian dictionary
// the file was converted from, on every word of a word list (asked as the line formatter asks:
// runs of letters, so "dog's" is asked as "dog"; with --whole the engine gets the whole word,
// as the library does). With --sample it also writes an evenly spread sample of the list, the
// fixture of the agreement test.
//
//   quillora_hyphenation_agreement PATTERNS.hyph DICTIONARY.dic [--words LIST] [--limit N]
//                                  [--sample OUT N] [--show] [--whole]
#include "platform/Unicode.h"
#include "proofing/hyphenation/LangHyphData.h"
#include "tests/proofing/hyphenation/LibhyphenReference.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

int main(int argc, char** argv) {
  using namespace qlx;
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s PATTERNS.hyph DICTIONARY.dic [--words LIST] [--limit N] [--sample OUT N] [--show] [--whole]\n",
                 argv[0]);
    return 2;
  }
  std::string wordsPath = "/usr/share/dict/american-english";
  std::string samplePath;
  std::size_t sampleSize = 0, limit = 0;
  bool show = false, whole = false;
  for (int i = 3; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--words") && i + 1 < argc) wordsPath = argv[++i];
    else if (!std::strcmp(argv[i], "--limit") && i + 1 < argc) limit = std::stoul(argv[++i]);
    else if (!std::strcmp(argv[i], "--show")) show = true;
    else if (!std::strcmp(argv[i], "--whole")) whole = true;
    else if (!std::strcmp(argv[i], "--sample") && i + 2 < argc) {
      samplePath = argv[++i];
      sampleSize = std::stoul(argv[++i]);
    }
  }
  TLangHyphData ours(0);
  if (!ours.LoadPatternFile(platform::Utf8ToUtf16(argv[1]))) {
    std::fprintf(stderr, "cannot read %s\n", argv[1]);
    return 1;
  }
  test::TLibhyphenReference reference(argv[2]);
  if (!reference.Loaded()) {
    std::fprintf(stderr, "cannot load %s\n", argv[2]);
    return 1;
  }
  std::ifstream list(wordsPath);
  std::vector<String> words;
  for (std::string line; std::getline(list, line) && (limit == 0 || words.size() < limit);)
    if (!line.empty()) words.push_back(platform::Utf8ToUtf16(line));
  long same = 0, different = 0, broken = 0;
  std::vector<int32_t> points;
  for (const String& word : words) {
    const String lower = HyphenationLowerCase(word);
    if (whole)
      ours.GetHyphenationPoints(word, points);
    else
      points = test::BreaksAsLayoutAsks(ours, word);
    const std::vector<int32_t> theirs = reference.Breaks(lower);
    if (!theirs.empty()) ++broken;
    if (points == theirs) {
      ++same;
      continue;
    }
    ++different;
    if (show) {
      auto mark = [&](const std::vector<int32_t>& at) {
        String out = lower;
        for (auto it = at.rbegin(); it != at.rend(); ++it) out.insert(static_cast<std::size_t>(*it), 1, u'-');
        return platform::Utf16ToUtf8(out);
      };
      std::printf("%s: ours %s, library %s\n", platform::Utf16ToUtf8(word).c_str(), mark(points).c_str(), mark(theirs).c_str());
    }
  }
  std::printf("%zu words, %ld with breaks: identical %ld (%.3f%%), different %ld\n", words.size(), broken, same,
              words.empty() ? 0.0 : 100.0 * double(same) / double(words.size()), different);
  if (!samplePath.empty() && sampleSize > 0 && !words.empty()) {
    std::ofstream out(samplePath);
    const std::size_t step = std::max<std::size_t>(1, words.size() / sampleSize);
    for (std::size_t i = 0; i < words.size(); i += step) out << platform::Utf16ToUtf8(words[i]) << '\n';
  }
  return different == 0 ? 0 : 1;
}

// Replays a fuzz target's saved corpus without libFuzzer, so that ctest runs every saved
// input (seeds and past crashes) through the ordinary sanitizer build:
//   fuzz_replay <target> <corpus folder or file>...
#include "ReplayTargets.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string_view>
#include <vector>

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: fuzz_replay <target> <corpus>...\n");
    return 2;
  }
  int (*testOneInput)(const uint8_t*, size_t) = nullptr;
  for (const TReplayTarget& target : ReplayTargets())
    if (std::string_view(target.Name) == argv[1]) testOneInput = target.TestOneInput;
  if (!testOneInput) {
    std::fprintf(stderr, "no fuzz target named \"%s\"\n", argv[1]);
    return 2;
  }
  int replayed = 0;
  for (int i = 2; i < argc; ++i) {
    std::vector<std::filesystem::path> inputs;
    if (std::filesystem::is_directory(argv[i])) {
      for (const auto& entry : std::filesystem::recursive_directory_iterator(argv[i]))
        if (entry.is_regular_file()) inputs.push_back(entry.path());
    } else {
      inputs.emplace_back(argv[i]);
    }
    for (const auto& input : inputs) {
      std::ifstream in(input, std::ios::binary);
      std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      testOneInput(bytes.data(), bytes.size());
      ++replayed;
    }
  }
  std::printf("replayed %d inputs\n", replayed);
  if (replayed == 0) {
    std::fprintf(stderr, "no inputs to replay: a missing corpus is a failure\n");
    return 1;
  }
  return 0;
}

// A sound scheme: a data-plugin container (".qsn") holding, for each event it covers, the
// event's scheme name and a zlib-compressed wave file. Samples are listed when the scheme is
// opened and decompressed the first time they are played.
#pragma once

#include "foundation/packages/DataPlugin.h"
#include "platform/Types.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace qlx {

inline constexpr uint32_t kSoundSchemeSignature = 0xAFE54C04;
// The scheme the program ships (built from resources/soundscheme/), put into the user
// folder under this name.
inline constexpr char16_t kBasicSoundScheme[] = u"Basic.qsn";

class TSoundScheme {
 public:
  // No file: a scheme without samples.
  TSoundScheme() = default;
  // Opens the file (a missing one is looked for in the user folder by its name); null when
  // it is not a readable scheme, after the container has said why.
  static std::unique_ptr<TSoundScheme> Open(const String& path);
  // The same for a scheme in memory (the built-in one).
  static std::unique_ptr<TSoundScheme> OpenBytes(const String& name, Bytes bytes);

  bool HasSample(int32_t event) const;
  // The wave of the event's last sample, decompressed on first use; nullopt when there is
  // none or it does not decompress.
  std::optional<std::string_view> GetWave(int32_t event);

 private:
  struct TSample {
    int32_t Event = -1;
    TDPElement Wave;
    std::optional<Bytes> Decoded;
  };
  bool ListSamples();

  std::unique_ptr<TDataPlugin> Plugin;
  std::vector<TSample> Samples;
};

// Writes the built-in scheme into the user folder when no entry of that name is there (an
// existing file, or even a link, stays as it is).
void InstallBasicSoundScheme(const String& userFolder);

}  // namespace qlx

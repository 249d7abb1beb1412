#include "ui/sounds/SoundScheme.h"

#include "foundation/interface/Resources.h"
#include "foundation/packages/ZlibInflate.h"
#include "platform/Files.h"
#include "ui/sounds/SoundEvents.h"

#include <algorithm>

namespace qlx {
namespace {

// No event sound is anywhere near this long; the cap keeps a hostile scheme from filling
// memory with one sample.
constexpr size_t kMaxSchemeWaveBytes = size_t(32) << 20;

}  // namespace

std::unique_ptr<TSoundScheme> TSoundScheme::Open(const String& path) {
  auto scheme = std::make_unique<TSoundScheme>();
  scheme->Plugin = std::make_unique<TDataPlugin>();
  if (!scheme->Plugin->Open(ResolveDataPluginPath(path), kSoundSchemeSignature) || !scheme->ListSamples()) return nullptr;
  return scheme;
}

std::unique_ptr<TSoundScheme> TSoundScheme::OpenBytes(const String& name, Bytes bytes) {
  auto scheme = std::make_unique<TSoundScheme>();
  scheme->Plugin = std::make_unique<TDataPlugin>();
  if (!scheme->Plugin->OpenBytes(name, std::move(bytes), kSoundSchemeSignature) || !scheme->ListSamples()) return nullptr;
  return scheme;
}

bool TSoundScheme::ListSamples() {
  for (const TDPElement& element : Plugin->Elements().Elements()) {
    if (element.Name != "SOUND") continue;
    const auto parts = TDPElementList::Nested(element);
    if (!parts) return false;  // a sound that cannot be read spoils the scheme
    TSample sample;
    const TDPElement* wave = parts->FindByName("WAVE");
    if (wave) {
      sample.Event = LookupSoundEvent(parts->ReadString("EVENT", ""));
      sample.Wave = *wave;
    }
    Samples.push_back(std::move(sample));
  }
  return true;
}

bool TSoundScheme::HasSample(int32_t event) const {
  return event >= 0 && std::any_of(Samples.begin(), Samples.end(), [&](const TSample& s) { return s.Event == event; });
}

std::optional<std::string_view> TSoundScheme::GetWave(int32_t event) {
  if (event < 0) return std::nullopt;
  const auto found = std::find_if(Samples.rbegin(), Samples.rend(), [&](const TSample& s) { return s.Event == event; });
  if (found == Samples.rend()) return std::nullopt;
  if (!found->Decoded) {
    found->Decoded = InflateZlibStream(found->Wave.ReadDataAsString(), kMaxSchemeWaveBytes).value_or(Bytes());
  }
  if (found->Decoded->empty()) return std::nullopt;
  return std::string_view(*found->Decoded);
}

void InstallBasicSoundScheme(const String& userFolder) {
  if (userFolder.empty()) return;
  const String path = userFolder + (userFolder.back() == u'/' ? u"" : u"/") + kBasicSoundScheme;
  // Any entry of that name stays, even a dangling link: writing through it could create a
  // file somewhere else.
  if (platform::GetFileInfo(path, platform::LinkRule::DontFollow)) return;
  if (const auto bytes = FindResource("SOUNDSCHEME", "BASIC")) platform::ReplaceFileAtomically(path, *bytes);
}

}  // namespace qlx

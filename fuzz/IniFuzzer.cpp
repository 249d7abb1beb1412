// Parses arbitrary bytes as a settings file and reads every option from it, as the program
// does at start-up: the first byte picks the settings version, so that the old chunked long
// values and renamed sections are read too. Nothing may crash or hang.
#include "foundation/settings/IniFile.h"
#include "foundation/settings/OptionSections.h"
#include "foundation/settings/OptionsHolder.h"
#include "foundation/settings/SettingsVersion.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0 || size > 1 << 20) return 0;
  constexpr int32_t kVersions[] = {0, 40100000, 40200000, 40200003, 40200004, 40300000, qlx::kProgramSettingsVersion};
  const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);

  for (bool keepRawBytes : {true, false}) {
    auto ini = qlx::TIniFile::FromBytes(bytes, keepRawBytes);
    qlx::SetSettingsVersion(kVersions[data[0] % std::size(kVersions)]);
    if (data[0] & 0x80) qlx::ReadSettingsVersion(*ini);
    if (ini->KeyExists(std::string(qlx::kLegacyKeyPath) + "Internal")) ini->SetKeyPath(qlx::kLegacyKeyPath);
    ini->OpenKey("General");
    (void)ini->ReadBinary("FontSizes");
    (void)ini->ReadWideString("UsrName", u"x");
    uint8_t b[4];
    ini->ReadPackedBytes("ODlgData", &b[0], &b[1], &b[2], &b[3], 0, 0x5F5F0303, 0x4B4B0201);

    qlx::FreeOptionsHolder();
    qlx::TOptionsHolder& holder = qlx::GetOptionsHolder();
    qlx::LoadAllSections(holder, *ini);
  }
  qlx::FreeOptionsHolder();
  qlx::SetSettingsVersion(0);
  return 0;
}

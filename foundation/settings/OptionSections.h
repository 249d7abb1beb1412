// The sections of the settings file, each read from any store and written to an ini file in
// the order the options holder uses. Loading clamps every value to its bounds and falls back
// to the default for a missing or malformed one; saving follows each key's save rule.
#pragma once

#include "platform/Types.h"

#include <string>
#include <vector>

namespace qlx {

class TIniFile;
class TOptionsHolder;
class TSettingsStorage;
struct TGlobalDynamicOptions;

void LoadAllSections(TOptionsHolder& holder, TSettingsStorage& store);
// `current` is the store the settings were read from (some components copy old values from it).
void SaveAllSections(TOptionsHolder& holder, TGlobalDynamicOptions& set, TIniFile& ini, TSettingsStorage& current);

// Lists of UTF-16 lines are stored as one value with "||" between the lines.
std::vector<String> SplitStoredList(StringView text);
String JoinStoredList(const std::vector<String>& lines);

}  // namespace qlx

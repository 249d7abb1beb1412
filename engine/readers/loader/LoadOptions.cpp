/*
 * Answers the loader's questions about the user's choices by reading the shared option records at
 * each call, with nothing cached here, and writes back the one choice about reusing a password.
 */
#include "engine/readers/loader/LoadOptions.h"

#include "foundation/environment/DocTemplates.h"
#include "foundation/settings/OptionRecords.h"

namespace qlx {

namespace {
constexpr uint32_t kSaveCaretPositionFlag = 0x8;
}

bool KeepCaretPositionOfFiles() { return (LoadSaveOptions().Flags & kSaveCaretPositionFlag) != 0; }

bool AlwaysShowFileConversion() { return (GeneralOptions().FlagsDOff & kFlagsDOffAlwaysShowFileConversion) != 0; }

int32_t DefaultZoomOfOpenedDocuments() { return ViewOptions().DefZoom; }

bool ReusePasswordForAll() { return LoadSaveOptions().ReuseEncPass != 0; }
void SetReusePasswordForAll(bool on) { LoadSaveOptions().ReuseEncPass = on ? 1 : 0; }

std::optional<TTemplateOpenPlan> TemplateForLoadedFile(int32_t format, const String& fileName) {
  if (format != kFormatWri && format != kFormatTxt) return std::nullopt;
  // Tested before any plan is made, so a file opened from the templates folder keeps its own
  // formats.
  if (IsInTemplatesFolder(fileName)) return std::nullopt;
  return PlanTemplateOpen(GetTemplateNameForFormat(format));
}

}  // namespace qlx

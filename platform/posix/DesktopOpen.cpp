#include "platform/DesktopOpen.h"

#include "platform/Process.h"
#include "platform/ProgramRun.h"
#include "platform/Unicode.h"

#include <algorithm>
#include <cctype>

namespace qlx::platform {

namespace {

// The query answers at once; the limit only keeps a broken desktop set-up from hanging the
// program.
constexpr int32_t kDesktopQueryLimitMs = 10000;

}  // namespace

bool DesktopHasApplicationFor(const std::string& mediaType) {
  const TProgramRun run = RunProgram(u"xdg-mime", {u"query", u"default", Utf8ToUtf16(mediaType)}, kDesktopQueryLimitMs);
  if (!run.Started || run.TimedOut || run.ExitCode != 0) return false;
  // The answer is the desktop file's name, or nothing when no application is chosen.
  return std::any_of(run.Output.begin(), run.Output.end(), [](char c) { return !std::isspace(static_cast<unsigned char>(c)); });
}

bool OpenWithDesktopApplication(const String& file, const std::string& mediaType) {
  return DesktopHasApplicationFor(mediaType) && LaunchProgram(u"xdg-open", {file});
}

}  // namespace qlx::platform

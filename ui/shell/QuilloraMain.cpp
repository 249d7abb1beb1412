// The main block: start-up, message loop and shutdown of the program. For now it runs the
// start-up table with the steps that exist, one line per step, says what the foundation's
// steps found, and shuts down again.
#include "engine/layout/LayoutStartup.h"
#include "engine/model/EngineStartup.h"
#include "engine/operations/EditingStartup.h"
#include "engine/readers/DocumentLoader.h"
#include "engine/writers/HtmlWriter.h"
#include "engine/writers/RtfWriter.h"
#include "foundation/AppEnvironment.h"
#include "foundation/DataFile.h"
#include "foundation/FoundationStartup.h"
#include "foundation/GlobalManagers.h"
#include "foundation/MessageDialogs.h"
#include "foundation/SettingsVersion.h"
#include "foundation/StartupTable.h"
#include "foundation/WindowingStartup.h"
#include "platform/Application.h"
#include "platform/Process.h"
#include "platform/Unicode.h"

#include <cstdio>
#include <memory>
#include <string>

namespace {

int gArgc = 0;  // the toolkit keeps a reference to the argument count

// Until the windowing layer brings the real boxes, a message is printed and answered as a
// suppressed box is (Cancel), so that a start-up problem is still seen.
class TConsoleMessageBoxes : public qlx::IMessageBoxBackend {
 public:
  int Show(const qlx::TMessageBoxRequest& request) override {
    std::printf("Quillora: message: %s\n", request.Text.c_str());
    return qlx::ModalResult::Cancel;
  }
};

void Say(const char* what, const std::string& value) { std::printf("Quillora: %s: %s\n", what, value.c_str()); }
void Say(const char* what, const qlx::String& value) { Say(what, qlx::platform::Utf16ToUtf8(value)); }

const char* ModeName(qlx::TCmdLineMode mode) {
  switch (mode) {
    case qlx::TCmdLineMode::NoFiles: return "no files";
    case qlx::TCmdLineMode::Open: return "open";
    case qlx::TCmdLineMode::Print: return "print";
  }
  return "?";
}

void Report(const qlx::TFoundationStartup& startup) {
  using qlx::platform::Utf16ToUtf8;
  const qlx::TCmdLineResult& commandLine = startup.CommandLine;
  Say("command line", std::string("mode ") + ModeName(commandLine.Mode) + ", " +
                          std::to_string(commandLine.Files.size()) + " file(s), switches:" +
                          Utf16ToUtf8(qlx::SwitchText(commandLine.SwitchArguments)));
  Say("data file", startup.DataFile + u", interface scale " + qlx::platform::Widen(std::to_string(qlx::UIScalePercent)) + u"%");
  Say("user folder", startup.UserFolder);
  Say("settings file", startup.DontLoadSettings ? std::string("not read (-dls), defaults used")
                                                : Utf16ToUtf8(startup.SettingsFile));
  Say("settings version", startup.SettingsVersion ? std::to_string(startup.SettingsVersion)
                                                  : std::string("none recorded"));
  Say("options", "loaded; measurement unit and apostrophe class applied");
  Say("temporary folder", startup.TempFolder);
}

// "start-up 9 ControlsSetUp (StartApplication)": the slot, and the step's own name when the
// step is one of several a slot could hold.
void SayStep(const char* phase, const qlx::TStartupStep& step) {
  const char* slot = qlx::StartupSlotName(step.Slot);
  std::printf("Quillora: %s %d %s%s\n", phase, static_cast<int>(step.Slot), slot,
              step.Name == slot ? "" : (" (" + step.Name + ")").c_str());
}

// Whether this run shows windows; decided once, before the toolkit starts.
bool gOnDisplay = false;

// The toolkit belongs to the slot of the class library's controls set-up: every later step
// may measure text. With a display it starts windowed and the windowing layer takes over the
// message boxes (given back to the console before the toolkit goes); without one it starts
// off-screen, so the program runs the same on a machine that has no display.
void RegisterShellStartupSteps(char** argv) {
  gOnDisplay = qlx::platform::DisplayAvailable();
  const auto mode = gOnDisplay ? qlx::platform::ApplicationMode::Windowed : qlx::platform::ApplicationMode::Headless;
  qlx::GetStartupTable().Register({qlx::TStartupSlot::ControlsSetUp, "StartApplication",
                                   [argv, mode] { qlx::platform::StartApplication(gArgc, argv, mode); },
                                   qlx::platform::StopApplication});
  qlx::GetStartupTable().Register(
      {qlx::TStartupSlot::ControlsSetUp, "StartWindowing",
       [] { qlx::StartWindowing(gOnDisplay ? qlx::TWindowingMode::OnDisplay : qlx::TWindowingMode::Headless); },
       [] {
         if (gOnDisplay) qlx::InstallMessageBoxBackend(std::make_unique<TConsoleMessageBoxes>());
       }});
}

void ReportGlobalManagers() {
  const qlx::TPNGImage* strip = qlx::GetGlyphStrip();
  Say("global managers", "created; plain-text code " + std::to_string(qlx::DefaultPlainTextCode()) + ", glyph strip " +
                             (strip && !strip->IsEmpty() ? std::string("loaded") : std::string("missing (empty)")));
}

}  // namespace

int main(int argc, char** argv) {
  using namespace qlx;
  // One line per step, in order, even when the output goes to a pipe and a step fails hard.
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  InstallMessageBoxBackend(std::make_unique<TConsoleMessageBoxes>());
  gArgc = argc;
  RegisterEngineStartupSteps();
  InstallDocumentLoader();
  RegisterEditingOperations();
  InitLayout();
  RegisterRtfWriter();
  RegisterHtmlWriter();
  RegisterShellStartupSteps(argv);
  // Our arguments are taken before the toolkit sees argv, as it removes the ones it knows.
  const TFoundationStartup startup = StartFoundation(platform::ArgumentsFromArgv(argc, argv),
                                                     [](const TStartupStep& step) { SayStep("start-up", step); });
  Report(startup);
  ReportGlobalManagers();
  Say("windowing", gOnDisplay ? std::string("on the display; message boxes are windows")
                              : std::string("no display, toolkit off-screen; message boxes go to the console"));
  std::printf("Quillora: the main window is not built yet.\n");

  const TFoundationShutdown shutdown = StopFoundation([](const TStartupStep& step) {
    if (step.Stop) SayStep("shutdown", step);
  });
  Say("settings", shutdown.SettingsSaved ? startup.SettingsFile + u" written" : String(u"not saved (-dss)"));
  if (shutdown.PendingProgramRun) Say("pending program", std::string("started"));
  Say("temporary files", std::string(shutdown.TempFilesDeleted ? "leftovers deleted"
                                                               : "kept, another instance is running"));
  return 0;
}

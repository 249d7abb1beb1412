// The program's start-up and shutdown around the message loop: the engine's services, the
// start-up table with the shell's own steps (command manager), the main window, the files of
// the command line, and on the way out the close of every window, the saved settings and the
// table run backwards. The program and the start-up tests call the same functions.
#pragma once

#include "foundation/startup/FoundationStartup.h"
#include "platform/Application.h"

#include <memory>
#include <vector>

namespace qlx {

class TDoc;
class TDocDispatcher;
class TMainForm;

struct TShellOptions {
  platform::ApplicationMode Mode = platform::ApplicationMode::Windowed;
  bool Verbose = false;  // one line per start-up step on stdout
  // The start-up starts the toolkit and the shutdown stops it; tests that keep one toolkit
  // for the whole binary turn this off.
  bool OwnsToolkit = true;
  // The main window takes the stored placement (else it keeps its design size).
  bool RestorePlacement = true;
  // Other copies that the user starts with files hand them to this one.
  bool ReceiveFromOtherCopies = false;
  // On the first run the program offers the personalisation wizard once it is up (the
  // program's own start sets this; tests of other things start as a user who has been
  // through that already).
  bool OfferFirstRunSetup = false;
};

// What the start-up brought up; the shutdown takes it back.
class TInstanceReceiver;

struct TShellSession {
  TFoundationStartup Foundation;
  std::unique_ptr<TMainForm> MainForm;
  // The open documents (the files of the command line first); freed before the main window.
  std::unique_ptr<TDocDispatcher> Documents;
  std::unique_ptr<TInstanceReceiver> Instances;
  ~TShellSession();
};

// Before anything is shown: a command line with files goes to a copy of the program that
// already runs, when one takes them; true means this process ends.
bool HandFilesToRunningCopy(const std::vector<String>& arguments);

// Runs the start-up up to the shown main window (argc and argv must outlive the session, as
// the toolkit keeps them). `arguments` are the process arguments after the program name.
std::unique_ptr<TShellSession> StartShell(int& argc, char** argv, std::vector<String> arguments,
                                          const TShellOptions& options);
// Closes what the start-up opened, saves the settings and runs the table backwards.
TFoundationShutdown StopShell(std::unique_ptr<TShellSession> session, const TShellOptions& options);

// The whole program: start-up, message loop, shutdown. Returns the exit code.
int RunProgram(int& argc, char** argv);

}  // namespace qlx

/*
 * Listens in the instance folder for requests from other copies of the program and answers them on
 * behalf of this one. The descriptor watch reports a waiting connection, the listener serves it,
 * and Answer passes the request to AnswerInstanceRequest with a fresh state and a set of actions.
 * Those actions restore, minimise, open or print through the main form, the document dispatcher
 * and the command system.
 */
#include "ui/shell/startup/InstanceReceiver.h"

#include "foundation/environment/CommandLine.h"
#include "foundation/forms/MessageDialogs.h"
#include "foundation/environment/RunningInstance.h"
#include "platform/Application.h"
#include "platform/FrameWindow.h"
#include "platform/InstanceChannel.h"
#include "platform/Unicode.h"
#include "ui/document/files/DocDispatcher.h"
#include "ui/document/files/DocFileCommands.h"
#include "ui/document/window/DocForm.h"
#include "ui/commands/CommandManager.h"
#include "ui/shell/window/MainForm.h"

#include <cstdio>

namespace qlx {

namespace {
constexpr int32_t kPrintCommandId = 280;
}  // namespace

// Holds references to the main form and the dispatcher, so both must outlive the receiver.
struct TInstanceReceiver::TImpl {
  TMainForm& MainForm;
  TDocDispatcher& Documents;
  bool StartedToPrint = false;
  bool StartedWithoutSettings = false;
  std::unique_ptr<platform::TInstanceListener> Listener;
  // Declared after Listener so that it is destroyed first: its callback uses Listener.
  std::unique_ptr<platform::TDescriptorWatch> Watch;

  TImpl(TMainForm& mainForm, TDocDispatcher& documents) : MainForm(mainForm), Documents(documents) {}

  TInstanceReceiverState State() const {
    TInstanceReceiverState state;
    const auto& terminating = MessageBoxHooks().ApplicationTerminating;
    // The termination hook may be unset, so it is tested before it is called.
    state.Refusing = StartedToPrint || (terminating && terminating());
    state.MainWindowEnabled = !platform::ModalWindowOpen();
    state.OpenDocuments = static_cast<int32_t>(Documents.Documents().size());
    // A drag of the mouse in the active document must end before files arrive.
    if (TDoc* active = Documents.ActiveDoc())
      if (TDocForm* form = Documents.FormOf(*active))
        state.ActiveDocInMouseAction = (form->Flags() & DocFormFlag::DragSelecting) != 0;
    state.Minimized = platform::FrameState(MainForm) == platform::TFrameState::Minimized;
    state.StartedWithoutSettings = StartedWithoutSettings;
    return state;
  }

  void Restore() {
    // The frame state changes just when minimised, so a maximised window stays maximised.
    if (platform::FrameState(MainForm) == platform::TFrameState::Minimized)
      platform::SetFrameState(MainForm, platform::TFrameState::Normal);
    MainForm.Activate();
  }

  bool Open(const String& path) {
    const bool opened = Documents.OpenDocument(path);
    std::printf("Quillora: handed over %s, %s\n", platform::Utf16ToUtf8(path).c_str(),
                opened ? "opened" : "not opened");
    return opened;
  }

  uint8_t Answer(const platform::TInstanceRequest& request) {
    TInstanceReceiverActions actions;
    actions.Restore = [this] { Restore(); };
    actions.Minimize = [this] { platform::SetFrameState(MainForm, platform::TFrameState::Minimized); };
    actions.OpenDocument = [this](const String& path) { return Open(path); };
    // Printing comes before closing, as both commands act on the active document.
    actions.PrintAndCloseActive = [] {
      ExecuteCommand(kPrintCommandId);
      ExecuteCommand(FileCmd::CloseActiveDocument);
    };
    return AnswerInstanceRequest(request.Command, request.Path, State(), actions);
  }
};

TInstanceReceiver::TInstanceReceiver(std::unique_ptr<TImpl> impl) : Impl(std::move(impl)) {}
// Defined here, where TImpl is complete, as unique_ptr needs that to delete it.
TInstanceReceiver::~TInstanceReceiver() = default;

std::unique_ptr<TInstanceReceiver> StartInstanceReceiver(TMainForm& mainForm, TDocDispatcher& documents,
                                                         const TCmdLineResult& commandLine) {
  const String folder = platform::InstanceFolder();
  if (folder.empty()) return nullptr;
  auto impl = std::make_unique<TInstanceReceiver::TImpl>(mainForm, documents);
  impl->StartedToPrint = commandLine.Mode == TCmdLineMode::Print;
  // Both switches are required; either one alone leaves this false.
  impl->StartedWithoutSettings = HasCmdLineSwitch(TCmdLineSwitch::DontLoadSettings) &&
                                 HasCmdLineSwitch(TCmdLineSwitch::DontSaveSettings);
  // Moving the unique_ptr later does not move the object, so the callbacks can keep this pointer
  // for as long as the receiver lives.
  TInstanceReceiver::TImpl* raw = impl.get();
  impl->Listener = platform::TInstanceListener::Listen(
      folder, [raw](const platform::TInstanceRequest& request) { return raw->Answer(request); });
  // A failed listen also gives null, so callers must accept a missing receiver.
  if (!impl->Listener) return nullptr;
  impl->Watch = std::make_unique<platform::TDescriptorWatch>(impl->Listener->Descriptor(),
                                                             [raw] { raw->Listener->ServeWaitingConnection(); });
  // The constructor is private, which rules out make_unique; this function is a friend. Destroying
  // the result ends the listening.
  return std::unique_ptr<TInstanceReceiver>(new TInstanceReceiver(std::move(impl)));
}

}  // namespace qlx

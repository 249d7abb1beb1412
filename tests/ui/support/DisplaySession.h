// The program started on the display as the display tests start it: windowed, with message
// boxes answered headless, the main window and the document window at the sizes the tests'
// pictures were taken at, and the keyboard in the document window.
#pragma once

#include "foundation/forms/MessageDialogs.h"
#include "tests/platform/screenshots/ScreenTesting.h"
#include "tests/ui/support/ShellTestSupport.h"
#include "ui/document/files/DocDispatcher.h"
#include "ui/document/window/DocForm.h"
#include "ui/shell/window/MainForm.h"

#include <memory>

namespace qlx::test {

struct TDisplaySession {
  std::unique_ptr<TShellSession> Session;
  THeadlessMessageBoxes* Boxes = nullptr;
  TDocForm* Form = nullptr;
};

inline TDisplaySession StartDisplaySession(const String& file, TSize mainClient = {980, 620}, TSize docClient = {400, 250}) {
  TDisplaySession started;
  started.Session = StartTestShell({u"-dss", file}, platform::ApplicationMode::Windowed);
  auto boxes = std::make_unique<THeadlessMessageBoxes>();
  started.Boxes = boxes.get();
  InstallMessageBoxBackend(std::move(boxes));
  GetMainForm()->SetClientSize(mainClient);
  SettleEvents();
  started.Form = GetDocDispatcher()->FormOf(*GetActiveDoc());
  started.Form->SetClientSize(docClient);
  SettleEvents();
  EXPECT_TRUE(WaitExposed(*started.Form));
  GetMainForm()->Activate();
  started.Form->SetFocus();
  EXPECT_TRUE(SettleUntil([&] { return started.Form->HasFocus(); })) << "the document window never took the keyboard";
  WaitForIdle();
  return started;
}

}  // namespace qlx::test

// Acts on a modal dialog once it is up. The keys or clicks that open a dialog return only when
// it closes, so the test arms a poll first: every 100 ms it looks for the dialog by object
// name, and once it is up runs the test's script on it, captures it and closes it.
#pragma once

#include "platform/Surface.h"
#include "tests/platform/screenshots/DialogInput.h"
#include "tests/platform/screenshots/ScreenTesting.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace qlx::test {

class TDialogPoller {
 public:
  // Once the dialog of the name is up, runs `script`, captures it into `shot` (when given) and
  // runs `closing`; the name joins Seen.
  void WhenUp(const std::string& formName, std::function<void()> script, platform::TSurface* shot,
              std::function<void()> closing) {
    Steps.push_back(std::make_unique<std::function<void()>>());
    std::function<void()>* poll = Steps.back().get();
    *poll = [this, formName, script, shot, closing, poll] {
      if (!DialogIsUp(formName)) {
        Timers.push_back(std::make_unique<TOneShotTimer>(100, *poll));
        return;
      }
      WaitForModalDialog(formName);
      script();
      if (shot) CaptureModalDialog(*shot);
      Seen.push_back(formName);
      closing();
    };
    Timers.push_back(std::make_unique<TOneShotTimer>(100, *poll));
  }
  // Stops every poll still armed.
  void Clear() {
    Timers.clear();
    Steps.clear();
  }

  // The dialogs acted on, in order.
  std::vector<std::string> Seen;

 private:
  std::vector<std::unique_ptr<TOneShotTimer>> Timers;
  std::vector<std::unique_ptr<std::function<void()>>> Steps;
};

}  // namespace qlx::test

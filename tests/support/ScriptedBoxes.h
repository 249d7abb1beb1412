// Installs the headless message boxes for one test and puts the earlier backend back: the
// test scripts the answers and reads what was shown.
#pragma once

#include "foundation/forms/MessageDialogs.h"

#include <memory>

namespace qlx::test {

// Installs the headless message boxes for the rest of the test binary's run (or until the
// next install) and hands back the backend, whose answers a test scripts.
inline THeadlessMessageBoxes* InstallHeadlessBoxes() {
  auto boxes = std::make_unique<THeadlessMessageBoxes>();
  THeadlessMessageBoxes* installed = boxes.get();
  InstallMessageBoxBackend(std::move(boxes));
  return installed;
}


class TScriptedBoxes {
 public:
  TScriptedBoxes() {
    auto boxes = std::make_unique<THeadlessMessageBoxes>();
    Boxes = boxes.get();
    Previous = InstallMessageBoxBackend(std::move(boxes));
  }
  ~TScriptedBoxes() { InstallMessageBoxBackend(std::move(Previous)); }
  TScriptedBoxes(const TScriptedBoxes&) = delete;
  TScriptedBoxes& operator=(const TScriptedBoxes&) = delete;

  THeadlessMessageBoxes* Boxes;

 private:
  std::unique_ptr<IMessageBoxBackend> Previous;
};

}  // namespace qlx::test

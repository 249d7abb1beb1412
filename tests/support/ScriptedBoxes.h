// Installs the headless message boxes for one test and puts the earlier backend back: the
// test scripts the answers and reads what was shown.
#pragma once

#include "foundation/forms/MessageDialogs.h"

#include <memory>
#include <string>
#include <vector>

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

// Boxes answered with OK at once, their texts kept in the test's list: for runs whose
// questions all take the default and whose messages the test reads afterwards.
class TRecordedBoxes final : public IMessageBoxBackend {
 public:
  explicit TRecordedBoxes(std::vector<std::string>& texts) : Texts(texts) {}
  int Show(const TMessageBoxRequest& request) override {
    Texts.push_back(request.Text);
    return ModalResult::OK;
  }

 private:
  std::vector<std::string>& Texts;
};

}  // namespace qlx::test

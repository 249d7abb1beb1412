// Chaining a helper's handler in front of a form's: controls that drive a form through its
// shared handlers (drop-down, close-up, click) add their part and pass every event on. The
// helper may go before the form does, so its part runs only while the helper's guard lives;
// the handler that was there before always runs.
#pragma once

#include <functional>
#include <memory>
#include <utility>

namespace qlx {

// Owned by the helper: its destruction switches off every part chained with it.
class THandlerGuard {
 public:
  std::weak_ptr<const int> Watch() const { return Token_; }

 private:
  std::shared_ptr<const int> Token_ = std::make_shared<const int>(0);
};

template <class... Args, class Part>
void ChainHandler(std::function<void(Args...)>& slot, const THandlerGuard& guard, Part part) {
  slot = [alive = guard.Watch(), part = std::move(part), previous = slot](Args... args) {
    if (!alive.expired()) part(args...);
    if (previous) previous(args...);
  };
}

}  // namespace qlx
